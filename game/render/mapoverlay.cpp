/*
 * Writes the fog mask on the processor and draws the two colour tables as render targets, both
 * from an Update that acts only while the dirty flag is up. The table passes gather texels from
 * the province nodes and templates, and RenderTable turns each texel into a small quad. The flag
 * starts down, so the nodes must be set and MarkDirty called before a first Update does anything.
 * A lost device drops all three textures; the mask returns at the reset and the tables at the next
 * draw.
 */
#include "game/render/mapoverlay.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/graphics.h"
#include "game/map/provincetemplate.h"
#include "game/render/provincemapnode.h"

#include <cmath>
#include <cstring>

namespace
{
struct SColourVertex
{
    float x;
    float y;
    float z;
    uint32_t colour;
};
// The stride handed to DrawPrimitiveUP must match the vertex format set there: three floats of
// position and a packed colour, 3 * 4 + 4 = 16 bytes.
static_assert(sizeof(SColourVertex) == 16);
} // namespace

CMapOverlay::CMapOverlay(CGraphics& graphics, int32_t tableSize, int32_t mapWidth, int32_t mapHeight, FogLookup fog,
                         TemplateLookup templates)
    : m_graphics(graphics), m_tableSize(tableSize), m_mapWidth(mapWidth), m_mapHeight(mapHeight),
      m_fog(std::move(fog)), m_templates(std::move(templates))
{
    m_graphics.AddDeviceListener(this);
    CreateFogMask();
}

CMapOverlay::~CMapOverlay()
{
    m_graphics.RemoveDeviceListener(this);
    m_fogMask.reset();
    m_neighbourColours.reset();
    m_cornerColours.reset();
}

void CMapOverlay::CreateFogMask()
{
    m_graphics.GetDevice().CreateTexture(FOG_WIDTH, FOG_HEIGHT, 1, D3DUSAGE_DYNAMIC, D3DFMT_L8, D3DPOOL_DEFAULT,
                                         m_fogMask);
}

void CMapOverlay::CreateTables()
{
    // One missing table is enough to create both again, so they are filled together afterwards.
    if (m_neighbourColours != nullptr && m_cornerColours != nullptr)
        return;
    CDevice& device = m_graphics.GetDevice();
    const uint32_t side = static_cast<uint32_t>(m_tableSize);
    device.CreateTexture(side, side, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, m_neighbourColours);
    device.CreateTexture(side, side, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, m_cornerColours);
}

// Direct3D 9 refuses to reset a device while default-pool resources are alive, so the references
// held here have to go first. The getters return null from here until the textures are made again.
void CMapOverlay::OnLostDevice()
{
    m_neighbourColours.reset();
    m_cornerColours.reset();
    m_fogMask.reset();
}

void CMapOverlay::OnResetDevice()
{
    CreateFogMask();
    m_dirty = true;
}

void CMapOverlay::Update()
{
    if (!m_dirty)
        return;
    RenderNeighbourColours();
    UpdateFogMask();
    m_dirty = false;
}

// Replaces the table's whole content: it is cleared to 0 and then gets the listed texels, so a
// pair or corner left out of the list reads as 0.
void CMapOverlay::RenderTable(CTexture& table, const std::vector<STexel>& texels)
{
    CDevice& device = m_graphics.GetDevice();
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // Colour and alpha both come straight from the vertex, and with blending and the alpha test
    // off the 32 bits reach the table unchanged, even where alpha is low.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);

    std::shared_ptr<CSurface> kept;
    std::shared_ptr<CSurface> depth;
    device.GetRenderTarget(0, kept);
    device.GetDepthStencilSurface(depth);
    std::shared_ptr<CSurface> surface = table.GetSurfaceLevel(0);
    device.SetRenderTarget(0, surface);
    // Direct3D 9 wants a depth surface at least as large as the render target, which the current
    // one need not be beside a large table; the quads need no depth.
    device.SetDepthStencilSurface(nullptr);
    // Inside another scene the tables are drawn in that one.
    const bool began = device.BeginScene() == D3D_OK;
    device.Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);

    const CMatrix4 identity = MatrixTranslation(0.0f, 0.0f, 0.0f);
    const float side = static_cast<float>(m_tableSize);
    device.SetTransform(D3DTS_WORLD, identity);
    device.SetTransform(D3DTS_VIEW, identity);
    device.SetTransform(D3DTS_PROJECTION, MatrixOrthoOffCenterLH(0.0f, side, 0.0f, side, 0.0f, 1.0f));
    device.SetTexture(0, nullptr);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Texel (column, row counted from the top) lies at x column .. column +
    // 1 and y side - 1 - row .. side - row. Its quad is that square moved
    // half a texel left and up, so that the texel's centre lies inside it
    // and not on its edge, where which of two texels a rasteriser fills is
    // its own choice.
    std::vector<SColourVertex> vertices;
    vertices.reserve(texels.size() * 6);
    for (const STexel& texel : texels) {
        // With side 512, column 3 and row 0 the quad spans x 2.5 to 3.5 and y 511.5 to 512.5.
        // Direct3D 9 puts pixel centres at whole coordinates, so exactly the texel (3, 0) is
        // filled.
        const float left = static_cast<float>(texel.column) - 0.5f;
        const float bottom = side - 1.0f - static_cast<float>(texel.row) + 0.5f;
        const SColourVertex a{left, bottom, 0.0f, texel.colour};
        const SColourVertex b{left, bottom + 1.0f, 0.0f, texel.colour};
        const SColourVertex c{left + 1.0f, bottom + 1.0f, 0.0f, texel.colour};
        const SColourVertex d{left + 1.0f, bottom, 0.0f, texel.colour};
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    }
    // An empty list leaves the table cleared.
    if (!vertices.empty())
        device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                               sizeof(SColourVertex));

    if (began)
        device.EndScene();
    device.SetRenderTarget(0, kept);
    device.SetDepthStencilSurface(depth);

    // These are fixed values, not the ones found on entry. Lighting, the transforms, the vertex
    // format and the empty texture stage 0 stay as set above, so later drawing has to set its own.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

// Redraws the corner table as well, at its end. Each texel is written from its column's side only:
// node 7 with neighbour 12 fills column 7, row 12, while column 12, row 7 comes from node 12's own
// map.
void CMapOverlay::RenderNeighbourColours()
{
    CreateTables();
    if (m_neighbourColours != nullptr) {
        std::vector<STexel> texels;
        for (size_t i = 1; i < m_nodes.size(); ++i) {
            if (m_nodes[i] == nullptr || static_cast<int32_t>(i) >= m_tableSize)
                continue;
            // The node's map is ordered by neighbour id: the same texels in
            // the same order as a walk over every id.
            for (const auto& [neighbour, colour] : m_nodes[i]->GetNeighbourColours())
                if (colour != 0 && neighbour >= 1 && neighbour < static_cast<int32_t>(m_nodes.size()) &&
                    neighbour < m_tableSize)
                    texels.push_back({static_cast<int32_t>(i), neighbour, colour});
        }
        RenderTable(*m_neighbourColours, texels);
    }
    RenderCornerColours();
}

// Numbers a province's corners by walking its neighbours n and, for each, those neighbours m of n
// that also border the province. If 8 and 9 border province 5 and list each other, the pair (8, 9)
// comes at row 1 and (9, 8) at row 2, so one corner takes two rows. Row 0 stays clear.
void CMapOverlay::RenderCornerColours()
{
    CreateTables();
    if (m_cornerColours == nullptr)
        return;
    std::vector<STexel> texels;
    for (size_t i = 1; i < m_nodes.size() && static_cast<int32_t>(i) < m_tableSize; ++i) {
        const CProvinceMapNode* node = m_nodes[i];
        if (node == nullptr)
            continue;
        const CProvinceTemplate& province = node->GetTemplate();
        int32_t row = 1;
        for (int32_t a = 0; a < province.GetAdjacencyCount(); ++a) {
            const int32_t n = province.GetNeighbourId(a);
            const CProvinceTemplate* next = m_templates ? m_templates(n) : nullptr;
            if (next == nullptr)
                continue;
            for (int32_t b = 0; b < next->GetAdjacencyCount(); ++b) {
                const int32_t m = next->GetNeighbourId(b);
                if (!province.IsNeighbour(m))
                    continue;
                const uint32_t colour = node->GetPairColour(n, m);
                if (colour != 0 && row < m_tableSize)
                    texels.push_back({static_cast<int32_t>(i), row, colour});
                // The row advances for a pair without a colour too, so a corner's ordinal depends
                // on the templates alone and does not shift when colours change.
                ++row;
            }
        }
    }
    RenderTable(*m_cornerColours, texels);
}

// Blends four neighbouring map pixels by the fractions of u and v. At u 2.25, v 0, with fog 0 at x
// 2 and 1 at x 3, the result is 0.25 * 255 = 63.75, floored to 63. Fog values must stay within 0
// to 1, as casting a result outside the byte's range is undefined.
uint8_t CMapOverlay::FogTexel(const FogLookup& fog, double u, double v)
{
    const auto at = [&fog](double x, double y) {
        return static_cast<double>(fog(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))));
    };
    const double a = at(u + 0.5, v + 0.5);
    const double b = at(u + 1.5, v + 0.5);
    const double c = at(u + 0.5, v + 1.5);
    const double d = at(u + 1.5, v + 1.5);
    const double fu = u - std::floor(u);
    const double fv = v - std::floor(v);
    const double top = a + (b - a) * fu;
    const double bottom = c + (d - c) * fu;
    return static_cast<uint8_t>(std::floor(255.0 * (top + (bottom - top) * fv)));
}

// Without a mask or a fog lookup nothing is written.
void CMapOverlay::UpdateFogMask()
{
    if (m_fogMask == nullptr || !m_fog)
        return;
    SLockedRect locked;
    // Discarding gives up the old content, so the loops below must write every texel, not just
    // changed ones.
    if (m_fogMask->LockRect(0, locked, nullptr, D3DLOCK_DISCARD) != D3D_OK || locked.bits == nullptr)
        return;
    // Map pixels per texel, kept as a fraction: a map 2560 wide gives 2.5. At 1024 wide the last
    // column also asks for x 1024, one past the map, which is why the lookup has to clamp.
    const double sx = static_cast<double>(m_mapWidth) / FOG_WIDTH;
    const double sy = static_cast<double>(m_mapHeight) / FOG_HEIGHT;
    auto* bits = static_cast<uint8_t*>(locked.bits);
    for (int32_t r = 0; r < FOG_HEIGHT; ++r) {
        // Rows are stepped by the locked pitch, which may be larger than the mask's width.
        uint8_t* row = bits + static_cast<ptrdiff_t>(r) * locked.pitch;
        for (int32_t c = 0; c < FOG_WIDTH; ++c)
            row[c] = FogTexel(m_fog, c * sx, r * sy);
    }
    m_fogMask->UnlockRect(0);
}
