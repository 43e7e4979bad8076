// The resizeable sprite ("resizeableSpriteType"): a rectangle of any size
// filled with copies of one frame of a texture, side by side and downwards;
// with no frame number given, the draw value runs through the frames once per
// animation time. Cells overlap their neighbours by one pixel; the last row
// of each column shows the top of the frame over what height is left (at
// least two pixels), and the strip to the right of the last whole column gets
// one cell of the strip's width at the top. No border, effect or colour; the
// cells are built at every draw, at most 1666 of them (10000 vertices).
#pragma once

#include "engine/graphics/sizedscreentype.h"
#include "engine/graphics/spritetype.h"

#include <vector>

class CResizeableSpriteType final : public CSizedScreenType
{
public:
    static constexpr size_t MAX_VERTICES = 10000;

    using CSizedScreenType::CSizedScreenType;

    // The shared keys and "defaultAnimationTime".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;

    // origin < point < origin + size, both ends excluded.
    bool HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const override;
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    // The frame a draw shows.
    uint32_t ChooseFrame(float value, int16_t frame) const;
    // The cells of a draw of the frame, as a triangle list.
    std::vector<SSpriteVertex> BuildCells(uint32_t frame) const;

private:
    float m_animationTime = 1.0f;
};

class CResizeableSprite final : public CSizedSprite
{
public:
    using CSizedSprite::CSizedSprite;

    // The value drives the animation.
    void SetValue(float value) override { m_value = value; }
    float GetValue() const override { return m_value; }
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

private:
    float m_value = 0.0f;
};
