/*
 * Collects screen points and draws them as a line of constant width built from triangles. AddPoint
 * and ClearPoints only change the stored points; Draw rebuilds all vertices from them on every
 * call, so changes of points, colour or width show at the next draw. Draw saves the device states,
 * transforms and vertex format it changes, draws from memory and puts them back, so that later
 * drawing does not inherit them.
 */
#include "engine/graphics/linestrip.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The layout has to match D3DFVF_XYZ | D3DFVF_DIFFUSE, which Draw sets: three position floats,
// then the packed colour, with no gap.
struct SLineVertex
{
    float x, y, z;
    uint32_t colour;
};

// Render and texture-stage states the line sets for its draw, put back after.
constexpr std::pair<D3DRENDERSTATETYPE, uint32_t> LINE_RENDER_STATES[] = {
    {D3DRS_ZENABLE, 0},
    {D3DRS_ALPHABLENDENABLE, 1},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_LIGHTING, 0},
    {D3DRS_FOGENABLE, 0},
};

// Colour and alpha both come from the vertex alone, so a texture still bound to stage 0 does not
// show in the line.
constexpr std::pair<D3DTEXTURESTAGESTATETYPE, uint32_t> LINE_STAGE_STATES[] = {
    {D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {D3DTSS_COLORARG1, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
};

// Pixels of the current viewport to clip space, depth kept.
CMatrix4 PixelProjection(const CViewportRect& viewport)
{
    // Starts from identity, so depth passes through. The y scale is negative because pixels count
    // downwards and clip space upwards. In an 800 x 600 viewport pixel (0, 0) goes to (-1, 1) and
    // (400, 300) to (0, 0).
    CMatrix4 projection;
    projection.m[0][0] = 2.0f / static_cast<float>(viewport.width);
    projection.m[1][1] = -2.0f / static_cast<float>(viewport.height);
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    return projection;
}

} // namespace

CLineStrip::CLineStrip(uint32_t packedScreenSize, CGraphics* graphics)
    : CSprite(packedScreenSize), m_graphics(graphics)
{
    // The manager keeps this pointer until the destructor removes it, so the manager must outlive
    // the strip.
    m_graphics->AddDeviceListener(this);
}

CLineStrip::~CLineStrip()
{
    m_graphics->RemoveDeviceListener(this);
}

void CLineStrip::AddPoint(int32_t x, int32_t y)
{
    if (m_pointCount == MAX_POINTS)
        return;
    m_points[m_pointCount++] = CVector2{static_cast<float>(x), static_cast<float>(y)};
}

void CLineStrip::ClearPoints()
{
    // The old points stay in the array; only the count decides which are drawn, and AddPoint
    // overwrites from the start.
    m_pointCount = 0;
}

void CLineStrip::SetColor(const CColor& colour)
{
    m_lineColour = colour;
}

void CLineStrip::SetLineWidth(float width)
{
    m_width = width;
}

// The world matrix, value, frame and texture override have no effect on a line: its points are
// already screen pixels and its colour is its own.
void CLineStrip::Draw(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    if (m_pointCount < 2)
        return;
    // Each segment becomes a quad of the line's width around it; the quads
    // are one strip, joined by repeating the last vertex of one and the
    // first of the next.
    const uint32_t colour = m_lineColour.ToArgb();
    const float half = m_width * 0.5f;
    std::vector<SLineVertex> strip;
    // The first segment takes 4 vertices and each further one 6, so this is always enough and the
    // strip is never reallocated.
    strip.reserve(static_cast<size_t>(m_pointCount - 1) * 6);
    for (uint32_t i = 0; i + 1 < m_pointCount; ++i) {
        const CVector2 from = m_points[i];
        const CVector2 to = m_points[i + 1];
        const CVector2 along = Vec2Normalize({to.x - from.x, to.y - from.y});
        // The direction turned by a quarter and scaled to half the width. From (10, 20) to (110,
        // 20) with width 3, along is (1, 0) and side (0, 1.5), so the quad spans y 18.5 to 21.5.
        const CVector2 side{-along.y * half, along.x * half};
        const SLineVertex quad[4] = {{from.x + side.x, from.y + side.y, 0.0f, colour},
                                     {from.x - side.x, from.y - side.y, 0.0f, colour},
                                     {to.x + side.x, to.y + side.y, 0.0f, colour},
                                     {to.x - side.x, to.y - side.y, 0.0f, colour}};
        // The repeated vertices make triangles without area, which draw nothing. Adding two keeps
        // the start of each quad at an even index and so its winding the same.
        if (!strip.empty()) {
            strip.push_back(strip.back());
            strip.push_back(quad[0]);
        }
        strip.insert(strip.end(), std::begin(quad), std::end(quad));
    }

    // Old values are saved in table order; the restoring loops walk the same tables and rely on
    // it.
    std::vector<uint32_t> renderStates;
    for (const auto& [state, value] : LINE_RENDER_STATES) {
        renderStates.push_back(device.GetRenderState(state));
        device.SetRenderState(state, value);
    }
    std::vector<uint32_t> stageStates;
    for (const auto& [state, value] : LINE_STAGE_STATES) {
        stageStates.push_back(device.GetTextureStageState(0, state));
        device.SetTextureStageState(0, state, value);
    }
    const CMatrix4 world = device.GetTransform(D3DTS_WORLD);
    const CMatrix4 view = device.GetTransform(D3DTS_VIEW);
    const CMatrix4 projection = device.GetTransform(D3DTS_PROJECTION);
    const uint32_t fvf = device.GetFVF();
    const std::shared_ptr<CVertexDeclaration> declaration = device.GetVertexDeclaration();
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    device.SetTransform(D3DTS_VIEW, CMatrix4{});
    device.SetTransform(D3DTS_PROJECTION, PixelProjection(device.GetViewport()));
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    // A strip of n vertices has n - 2 triangles. Three points give two quads and 10 vertices,
    // hence 8 triangles, 4 of them the empty ones of the joint.
    device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(strip.size() - 2), strip.data(),
                           sizeof(SLineVertex));

    // Setting the FVF replaced whatever vertex format was active. If that was a declaration it
    // goes back as one; otherwise the old FVF code does.
    if (declaration)
        device.SetVertexDeclaration(declaration);
    else
        device.SetFVF(fvf);
    device.SetTransform(D3DTS_WORLD, world);
    device.SetTransform(D3DTS_VIEW, view);
    device.SetTransform(D3DTS_PROJECTION, projection);
    size_t index = 0;
    for (const auto& [state, value] : LINE_RENDER_STATES)
        device.SetRenderState(state, renderStates[index++]);
    index = 0;
    for (const auto& [state, value] : LINE_STAGE_STATES)
        device.SetTextureStageState(0, state, stageStates[index++]);
}
