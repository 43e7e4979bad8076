/*
 * Draws a button by loading its own rotation, alpha and colour into a sprite type that other
 * sprites can share, then letting that type draw. The type holds one set of these values, so Draw
 * hands them over each time, while the crops go over in their setters and in Rebuild. A state
 * stored by SetFrame reaches the technique at the next Refresh. Show and Hide hold at most one
 * reference on the type.
 */
#include "engine/graphics/buttonsprite.h"

#include "engine/graphics/spritetype.h"

CButtonSprite::CButtonSprite(uint32_t packedScreenSize, CSpriteType& type)
    : CSprite(packedScreenSize), m_spriteType(type), m_technique(&GetButtonStateTechnique(1))
{
    m_type = &type;
}

const std::string& CButtonSprite::GetResourceName() const
{
    return m_spriteType.GetClickSound();
}

void CButtonSprite::SetIntProperty(int32_t check)
{
    m_spriteType.SetTransparenceCheck(check != 0);
}

void CButtonSprite::Refresh()
{
    m_technique = &GetButtonStateTechnique(m_state);
}

void CButtonSprite::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                         CBaseTexture* textureOverride)
{
    Update();
    m_spriteType.SetRotation(m_rotation);
    m_spriteType.SetAlpha(m_alpha);
    m_spriteType.SetColor(GetColor());
    CMatrix4 scaled = world;
    // The scale travels in the last element of a copy, so the caller's matrix stays unchanged.
    scaled.m[3][3] = GetScale();
    m_spriteType.Draw(graphics, device, scaled, value, frame, textureOverride, static_cast<int16_t>(GetTag()));
    // Back to opaque, so this sprite's fade does not carry over to the next user of the type.
    m_spriteType.SetAlpha(1.0f);
}

void CButtonSprite::Show()
{
    if (m_shown)
        return;
    m_spriteType.AddRef();
    SetPosition(CPoint{static_cast<int32_t>(m_screenX), static_cast<int32_t>(m_screenY)});
    m_shown = true;
}

void CButtonSprite::Hide()
{
    if (!m_shown)
        return;
    m_spriteType.Release();
    m_shown = false;
}

SObjectSize CButtonSprite::GetSize() const
{
    const auto [width, height] = m_spriteType.GetTextureSize();
    const float scale = GetScale();
    // Frames lie side by side, so only the width is divided: a 400 x 50 texture with 4 frames at
    // scale 1.5 gives 150 x 75.
    return {static_cast<int16_t>(scale * static_cast<float>(width) / static_cast<float>(m_spriteType.GetFrameCount())),
            static_cast<int16_t>(scale * static_cast<float>(height))};
}

void CButtonSprite::SetCornerSize(int16_t right, int16_t bottom)
{
    m_cropRight = static_cast<uint16_t>(right);
    m_cropBottom = static_cast<uint16_t>(bottom);
    m_spriteType.SetCropRightBottom(m_cropRight, m_cropBottom);
}

void CButtonSprite::SetCornerSize2(int16_t left, int16_t top)
{
    m_cropLeft = static_cast<uint16_t>(left);
    m_cropTop = static_cast<uint16_t>(top);
    m_spriteType.SetCropLeftTop(m_cropLeft, m_cropTop);
}

void CButtonSprite::Rebuild()
{
    m_spriteType.SetRotation(m_rotation);
    m_spriteType.SetCropRightBottom(m_cropRight, m_cropBottom);
    m_spriteType.SetCropLeftTop(m_cropLeft, m_cropTop);
}

void CButtonSprite::SetAlwaysTransparent(bool alwaysTransparent)
{
    m_spriteType.SetAlwaysTransparent(alwaysTransparent);
}

const CSpriteTexture* CButtonSprite::GetTexture() const
{
    return &m_spriteType;
}
