/*
 * Draws a pie chart as untextured, coloured triangle fans and tests whether a point lies on it.
 * The slices follow one another from angle 0 round a rim of 100 steps, so one step is one percent,
 * or 3.6 degrees. The type supplies one size, which becomes both radii of each chart it creates.
 */
#include "engine/graphics/piechart.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct SPieVertex
{
    // Order and sizes must match the vertex format set in Draw: position, then colour.
    float x, y, z;
    uint32_t colour;
};

constexpr int32_t PIE_STEPS = 100;

void DrawFan(CDevice& device, const std::vector<SPieVertex>& fan)
{
    // A fan of n vertices has n - 2 triangles; with fewer than two vertices the unsigned
    // subtraction would wrap to a huge count.
    if (fan.size() < 3)
        return;
    device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<uint32_t>(fan.size() - 2), fan.data(), sizeof(SPieVertex));
}

} // namespace

CPieChart::CPieChart(CGraphics& graphics, CPieChartType* type) : m_graphics(graphics)
{
    SetType(type);
}

void CPieChart::SetSize(uint32_t packedSize)
{
    m_radiusX = static_cast<int16_t>(packedSize & 0xFFFFu);
    m_radiusY = static_cast<int16_t>(packedSize >> 16);
}

void CPieChart::Draw(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    // The first slice is read without a check below. Leaving here also comes before any device
    // state is changed.
    if (m_slices.empty())
        return;
    // In stage 0 the current colour is the vertex's diffuse colour, so a texture still set does
    // not show.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    const float radiusX = static_cast<float>(m_radiusX);
    const float radiusY = static_cast<float>(m_radiusY);
    const auto rim = [&](int32_t step, uint32_t colour) {
        const float angle = static_cast<float>(step) * 2.0f * std::numbers::pi_v<float> / PIE_STEPS;
        return SPieVertex{radiusX * std::cos(angle), radiusY * std::sin(angle), 1.0f, colour};
    };
    size_t slice = 0;
    int32_t used = m_slices[0].percentage;
    uint32_t colour = m_slices[0].colour.ToArgb();
    std::vector<SPieVertex> fan{{0.0f, 0.0f, 1.0f, colour}, rim(0, colour)};
    for (int32_t step = 1; step < PIE_STEPS; ++step) {
        // With slices of 25 and 75, steps 1 to 25 go to the first. At step 26 its fan of 27
        // vertices, the centre and rim points 0 to 25, is drawn as 25 triangles, and used rises to
        // 100.
        if (used < step) {
            size_t next = slice + 1;
            if (next < m_slices.size() && m_slices[next].percentage < 1) {
                used += m_slices[next].percentage;
                ++next;
            }
            // Without a next slice the last fan is closed below, drawn once.
            if (next >= m_slices.size())
                break;
            DrawFan(device, fan);
            slice = next;
            used += m_slices[slice].percentage;
            colour = m_slices[slice].colour.ToArgb();
            // Starts at the previous rim point, where the last fan ended, so no gap opens between
            // the slices.
            fan = {{0.0f, 0.0f, 1.0f, colour}, rim(step - 1, colour)};
        }
        fan.push_back(rim(step, colour));
    }
    // Step 100 is the start of the rim; using point 0 itself closes the circle without a rounding
    // difference.
    fan.push_back(rim(0, colour));
    DrawFan(device, fan);

    CGraphics::SetModulatingStage(device);
}

float CPieChart::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    // The world translation has its origin at the screen's centre, y upward.
    // Whole pixels of 16 bits, wrapping rather than overflowing.
    const auto pixel = [](float value) {
        // The clamp comes first because converting a float beyond the range of int32_t is
        // undefined. After it 40000 wraps to -25536.
        return static_cast<int32_t>(static_cast<int16_t>(static_cast<int32_t>(std::clamp(value, -1.0e9f, 1.0e9f))));
    };
    const auto [width, height] = m_graphics.GetResolution();
    // At 800 by 600 a translation of (100, 50) puts the centre at pixel (500, 250); y is
    // subtracted because pixels count downward.
    const int32_t centreX = pixel(static_cast<float>(width / 2) + GetWorldTransform().m[3][0]);
    const int32_t centreY = pixel(static_cast<float>(height / 2) - GetWorldTransform().m[3][1]);
    const int32_t dx = pixel(x) - centreX;
    const int32_t dy = pixel(y) - centreY;
    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    // A point exactly on the rim misses, and a radius of 0 is never hit.
    return distance < static_cast<float>(m_radiusX) ? 1.0f : 0.0f;
}

void CPieChartType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_SIZE)
        reader.ReadInt(m_size);
    else
        CObjectType::HandleToken(reader, keyId);
}

std::unique_ptr<CGraphicalObject> CPieChartType::CreateObject(uint32_t)
{
    auto chart = std::make_unique<CPieChart>(m_graphics, this);
    // Multiplying by 65537 copies the size into both 16-bit halves: 50 gives 0x00320032, which
    // SetSize splits into two radii of 50.
    chart->SetSize(static_cast<uint32_t>(m_size) * 65537u);
    return chart;
}
