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
    const CVector2 corner = GetScreenPosition();
    const CPoint position{static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y)};
    const CPoint point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    if (!texture->Contains(point, position, GetScale()))
        return 0.0f;
    return texture->IsTransparentPixel(point - position, GetFrame()) ? 0.0f : 1.0f;
}
