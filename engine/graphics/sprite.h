// The textured screen object: a screen object that draws a frame of its
// sprite type's texture. Its size is the size of a frame, and a point hits it
// only where the frame's pixel under the point is not transparent.
#pragma once

#include "engine/graphics/textelement.h"

#include <string>

// What a sprite asks of its sprite type's texture.
class CSpriteTexture
{
public:
    virtual ~CSpriteTexture() = default;

    // The size of one frame in pixels.
    virtual SObjectSize GetFrameSize() const = 0;
    // Whether the point lies on the frame's rectangle drawn with its upper-
    // left corner at the position and the scale.
    virtual bool Contains(const CPoint& point, const CPoint& position, float scale) const = 0;
    // Whether the pixel (relative to the frame's corner) of the frame
    // (counted from 1) is transparent.
    virtual bool IsTransparentPixel(const CPoint& pixel, int16_t frame) const = 0;
};

class CSprite : public CTextElement
{
public:
    explicit CSprite(uint32_t packedScreenSize) : CTextElement(packedScreenSize) {}

    // The frame size of the texture; (0, 0) without one.
    SObjectSize GetSize() const override;
    // 0.0 without a texture, outside the frame's rectangle at the object's
    // screen position and scale, or on a transparent pixel of the current
    // frame; 1.0 otherwise.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void SetFloatValue2(float value) override { m_floatValue2 = value; }
    float GetFloatValue2() const override { return m_floatValue2; }

    // The texture of the sprite's type, or null.
    virtual const CSpriteTexture* GetTexture() const = 0;

protected:
    float m_floatValue2 = 0.0f;
    std::string m_textureName;
};
