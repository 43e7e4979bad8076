/*
 * Draws a small province map on the screen from a table of colours indexed by province id.
 * ComputeCells samples the map on a coarse grid, RenderTexture paints those cells into an
 * off-screen texture, and Draw puts that texture on a quad through an effect. The painting is done
 * on creation, on new colours and after a device reset, so Draw reads neither the map nor the
 * table. The widget keeps the colours because the texture is lost with the device and has to be
 * painted again.
 */
#include "game/interface/diplomacy/mapwidget.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/platform/log.h"
#include "game/definitions/directorysettings.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr const char* EFFECT_FILE = "/FX/mapwidget.fx";
constexpr const char* EFFECT_NAME = "MapWidget";

// Must match D3DFVF_XYZ | D3DFVF_TEX1, which the device reads by position: 12 bytes of
// coordinates, then 8 of texture coordinates, 20 in all.
struct SQuadVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
};
static_assert(sizeof(SQuadVertex) == 20);

// Must match D3DFVF_XYZ | D3DFVF_DIFFUSE: 12 bytes of coordinates and a 4-byte colour, 16 in all.
struct SCellVertex
{
    float x;
    float y;
    float z;
    uint32_t colour;
};
static_assert(sizeof(SCellVertex) == 16);

// The graphics folder's file: the mod's when it replaces the base game's,
// for an extending mod the mod's where it has the file.
std::string EffectPath()
{
    const CDirectorySettings& folders = GetDirectorySettings();
    const std::string base = folders.GetBaseDirectory(DIRECTORY_GFX);
    switch (folders.GetMode(DIRECTORY_GFX)) {
    case MOD_MODE_REPLACE:
        return folders.GetModDirectory(DIRECTORY_GFX) + EFFECT_FILE;
    case MOD_MODE_EXTEND:
        return ResolveDataFilePath(folders.GetModDirectory(DIRECTORY_GFX), base, EFFECT_FILE);
    default:
        return base + EFFECT_FILE;
    }
}
} // namespace

CMapWidget::CMapWidget(CGraphics& graphics, int32_t x, int32_t y, int32_t quadWidth, int32_t quadHeight,
                       int32_t mapWidth, int32_t mapHeight, std::vector<uint32_t> colours)
    : m_graphics(graphics), m_quadWidth(quadWidth), m_quadHeight(quadHeight), m_x(x), m_mapHeight(mapHeight),
      m_gridWidth(mapWidth / CELL), m_gridHeight(mapHeight / CELL), m_colours(std::move(colours))
{
    graphics.AddDeviceListener(this);
    CDevice& device = graphics.GetDevice();
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_effect = effects.GetEffectByIndex(effects.GetEffect(EffectPath(), EFFECT_NAME, device));
    if (m_effect == nullptr)
        TARN_LOG(LOG_ERROR) << "The map widget has no effect " << EFFECT_FILE << "\n";
    // The given y counts from the top of the screen, the projection in Draw from the bottom: with
    // a height of 768, y 100 becomes 668, and the quad hangs down from there.
    m_y = graphics.GetResolution().second - y;

    const auto w = static_cast<float>(quadWidth);
    const auto h = static_cast<float>(quadHeight);
    const std::array<SQuadVertex, 6> corners = {{{0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
                                                 {0.0f, -h, 0.5f, 0.0f, 1.0f},
                                                 {w, -h, 0.5f, 1.0f, 1.0f},
                                                 {w, -h, 0.5f, 1.0f, 1.0f},
                                                 {w, 0.0f, 0.5f, 1.0f, 0.0f},
                                                 {0.0f, 0.0f, 0.5f, 0.0f, 0.0f}}};
    m_quad = std::make_unique<CPrimitivesContainer>(true, PRIMITIVE_TRIANGLE_LIST);
    m_quad->CreateVertexBuffer(device, static_cast<int32_t>(corners.size()), sizeof(SQuadVertex),
                               D3DFVF_XYZ | D3DFVF_TEX1, false, false);
    if (void* memory = m_quad->LockVertices()) {
        std::memcpy(memory, corners.data(), sizeof(corners));
        m_quad->UnlockVertices();
    }
    // The order matters, as RenderTexture returns at once when there is no texture.
    CreateTexture();
    RenderTexture();
}

CMapWidget::~CMapWidget()
{
    // Unregistered first, so that no device notification reaches a widget being destroyed; the
    // graphics object must outlive the widget.
    m_graphics.RemoveDeviceListener(this);
    m_texture.reset();
}

void CMapWidget::CreateTexture()
{
    // A render target has to live in the default pool, which is why the widget listens for device
    // loss. A failed creation leaves m_texture null, which RenderTexture and Draw test.
    m_texture.reset();
    if (m_graphics.GetDevice().CreateTexture(TEXTURE_SIZE, TEXTURE_SIZE, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                             D3DPOOL_DEFAULT, m_texture) != D3D_OK)
        m_texture.reset();
}

void CMapWidget::SetColours(const std::vector<uint32_t>& colours)
{
    m_colours = colours;
    RenderTexture();
}

// Returns the cells row by row, from the highest y down, so cell (i, j) stands at i * gridWidth +
// j, which RenderTexture relies on. Row 0 samples y = mapHeight, just outside the map, and is
// black; row 1 is the first to ask for a province, at mapHeight - CELL. A grid with no positive
// size gives no cells.
std::vector<uint32_t> CMapWidget::ComputeCells(int32_t gridWidth, int32_t gridHeight, int32_t mapHeight,
                                               const std::vector<uint32_t>& colours,
                                               const std::function<int32_t(int32_t x, int32_t y)>& province)
{
    std::vector<uint32_t> cells;
    cells.reserve(static_cast<size_t>(std::max(gridWidth, 0)) * static_cast<size_t>(std::max(gridHeight, 0)));
    for (int32_t i = 0; i < gridHeight; ++i)
        for (int32_t j = 0; j < gridWidth; ++j) {
            const int32_t x = CELL * j;
            const int32_t y = mapHeight - CELL * i;
            uint32_t colour = BLACK;
            if (y >= 0 && y < mapHeight) {
                const int32_t id = province(x, y);
                // A province beyond the table draws black, as none does.
                if (id > 0 && static_cast<size_t>(id) < colours.size())
                    colour = colours[static_cast<size_t>(id)] | BLACK;
            }
            cells.push_back(colour);
        }
    return cells;
}

void CMapWidget::RenderTexture()
{
    if (m_texture == nullptr)
        return;
    ++m_renders;
    const CMap* map = GetMap();
    const std::vector<uint32_t> cells =
        ComputeCells(m_gridWidth, m_gridHeight, m_mapHeight, m_colours, [map](int32_t x, int32_t y) {
            const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplateAt({x, y}) : nullptr;
            return place != nullptr ? place->GetId() : 0;
        });
    CDevice& device = m_graphics.GetDevice();
    std::shared_ptr<CSurface> kept;
    std::shared_ptr<CSurface> depth;
    // The current target and depth surface are kept to be put back below. Depth is unbound because
    // Direct3D 9 does not accept a depth surface smaller than the render target, and the flat
    // cells need no depth test.
    device.GetRenderTarget(0, kept);
    device.GetDepthStencilSurface(depth);
    device.SetRenderTarget(0, m_texture->GetSurfaceLevel(0));
    device.SetDepthStencilSurface(nullptr);
    // BeginScene fails when a scene is already open; EndScene is then left to whoever opened it.
    const bool began = device.BeginScene() == D3D_OK;
    device.Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);

    const CMatrix4 identity = MatrixTranslation(0.0f, 0.0f, 0.0f);
    device.SetTransform(D3DTS_WORLD, identity);
    device.SetTransform(D3DTS_VIEW, identity);
    device.SetTransform(D3DTS_PROJECTION,
                        MatrixOrthoOffCenterLH(0.0f, static_cast<float>(m_gridWidth), 0.0f,
                                               static_cast<float>(m_gridHeight), 0.0f, 1.0f));
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // At stage 0 the current colour is the vertex colour, so each cell is painted with the value
    // from ComputeCells.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTexture(0, nullptr);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Each cell a unit square centred on (j, grid height - i).
    std::vector<SCellVertex> vertices;
    vertices.reserve(cells.size() * 6);
    for (int32_t i = 0; i < m_gridHeight; ++i)
        for (int32_t j = 0; j < m_gridWidth; ++j) {
            const uint32_t colour = cells[static_cast<size_t>(i) * static_cast<size_t>(m_gridWidth) +
                                          static_cast<size_t>(j)];
            // The squares are centred on whole units, so the edges cut them: column 0 spans -0.5
            // to 0.5 and shows its right half, and the black row 0, centred on the grid height,
            // shows its lower half.
            const auto cx = static_cast<float>(j);
            const auto cy = static_cast<float>(m_gridHeight - i);
            const SCellVertex a{cx - 0.5f, cy - 0.5f, 0.0f, colour};
            const SCellVertex b{cx - 0.5f, cy + 0.5f, 0.0f, colour};
            const SCellVertex c{cx + 0.5f, cy + 0.5f, 0.0f, colour};
            const SCellVertex d{cx + 0.5f, cy - 0.5f, 0.0f, colour};
            vertices.insert(vertices.end(), {a, b, c, a, c, d});
        }
    // The call takes a count of triangles, not vertices: a 10 by 10 grid gives 600 vertices and so
    // 200 triangles. An empty grid leaves the texture as cleared.
    if (!vertices.empty())
        device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                               sizeof(SCellVertex));
    if (began)
        device.EndScene();
    device.SetRenderTarget(0, kept);
    device.SetDepthStencilSurface(depth);

    // These are fixed values, not the ones found on entry; code that needs other states must set
    // them after a repaint.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

void CMapWidget::Draw()
{
    if (m_effect == nullptr || m_texture == nullptr)
        return;
    CDevice& device = m_graphics.GetDevice();
    // One unit per pixel with the origin at the lower left, matching the flip of m_y; the size is
    // read anew at each draw.
    const auto [width, height] = m_graphics.GetResolution();
    const CMatrix4 world = MatrixTranslation(static_cast<float>(m_x), static_cast<float>(m_y), 0.0f);
    const CMatrix4 projection =
        MatrixOrthoOffCenterLH(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), 0.0f, 1.0f);
    const std::array<D3DRENDERSTATETYPE, 4> keptStates = {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_SRCBLEND,
                                                          D3DRS_DESTBLEND};
    std::array<uint32_t, keptStates.size()> kept{};
    for (size_t i = 0; i < keptStates.size(); ++i)
        kept[i] = device.GetRenderState(keptStates[i]);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);

    m_effect->SetTechnique(EFFECT_NAME);
    uint32_t passes = 0;
    m_effect->Begin(&passes, 0);
    m_effect->BeginPass(0);
    m_effect->SetFloat("Zoom", m_zoom);
    m_effect->SetTexture("tex0", m_texture);
    m_effect->SetMatrix("WorldViewProjectionMatrix", world * projection);
    // The parameters are set inside the pass, so they reach the device only with this call;
    // without it the quad would be drawn with earlier values.
    m_effect->CommitChanges();
    m_quad->Draw(device);
    m_effect->EndPass();
    m_effect->End();

    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    m_graphics.SetDefaultRenderStates();
    // Written last, so that the defaults set just above cannot override the states the caller had.
    for (size_t i = 0; i < keptStates.size(); ++i)
        device.SetRenderState(keptStates[i], kept[i]);
}

void CMapWidget::OnLostDevice()
{
    // A resource in the default pool must be released before the device can be reset. Until
    // OnResetDevice, Draw finds no texture and skips.
    m_texture.reset();
}

void CMapWidget::OnResetDevice()
{
    CreateTexture();
    RenderTexture();
}
