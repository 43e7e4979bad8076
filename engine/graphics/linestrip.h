// A polyline on the screen of up to 500 points, drawn in one colour and
// width as one triangle strip (a quad per segment, joined by degenerate
// triangles), without depth test and with alpha blending. The minimap and the
// graphs of the views draw with it. Points are screen pixels, origin at the
// upper-left corner.
//
// The strip is told of device loss and reset like every holder of device
// resources; it holds none, since it draws from its own memory.
#pragma once

#include "engine/graphics/devicelistener.h"
#include "engine/graphics/sprite.h"

#include <array>
#include <cstdint>

class CGraphics;

class CLineStrip : public CSprite, public CDeviceListener
{
public:
    static constexpr uint32_t MAX_POINTS = 500;

    // Registers with the graphics manager as a device listener; white, 3
    // pixels wide, no points.
    CLineStrip(uint32_t packedScreenSize, CGraphics* graphics);
    ~CLineStrip() override;

    // Appends the point; once MAX_POINTS are held, further points are
    // ignored.
    void AddPoint(int32_t x, int32_t y);
    void ClearPoints();
    uint32_t GetPointCount() const { return m_pointCount; }
    using CSprite::SetColor;
    // The colour of the line.
    void SetColor(const CColor& colour);
    void SetLineWidth(float width);

    // Draws the points as one connected line; nothing with fewer than two.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // A line has no texture.
    const CSpriteTexture* GetTexture() const override { return nullptr; }

    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    CGraphics* m_graphics;
    std::array<CVector2, MAX_POINTS> m_points{};
    uint32_t m_pointCount = 0;
    CColor m_lineColour;
    float m_width = 3.0f;
};
