/*
 * Answers size and hit questions for textured screen objects through the CSpriteTexture that
 * GetTexture returns, testing the frame's rectangle first and the single texel under the point
 * second.
 */
#include "engine/graphics/sprite.h"

SObjectSize CSprite::GetSize() const
{
    const CSpriteTexture* const texture = GetTexture();
    return texture != nullptr ? texture->GetFrameSize() : SObjectSize{};
}

float CSprite::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    const CSpriteTexture* const texture = GetTexture();
    if (texture == nullptr)
        return 0.0f;
    const CVector2 corner = GetDrawnScreenPosition();
    const CPoint position{static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y)};
    const CPoint point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    const float scale = GetScale();
    if (!texture->Contains(point, position, scale))
        return 0.0f;
    // The texel under the point: a sprite drawn scaled covers each of its
    // texels with scale x scale pixels.
    CPoint pixel = point - position;
    // At position 100 and scale 2, a point at 110 lies 10 pixels in and reads texel 5. The first
    // condition also keeps a scale of 0 out of the division.
    if (scale > 0.0f && scale != 1.0f)
        pixel = CPoint{static_cast<int32_t>(static_cast<float>(pixel.x) / scale),
                       static_cast<int32_t>(static_cast<float>(pixel.y) / scale)};
    return texture->IsTransparentPixel(pixel, GetFrame()) ? 0.0f : 1.0f;
}
