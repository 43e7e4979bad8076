/*
 * Loads what a text sprite type provides and creates its sprites. A type with m_noRefCount takes
 * one texture reference in Load and gives it back in Unload or the destructor, whichever comes
 * first, so the graphics manager must outlive the type.
 */
#include "engine/graphics/textspritetype.h"

#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/spritetype.h"
#include "engine/graphics/textsprite.h"
#include "engine/graphics/texturehandler.h"

CTextSpriteType::~CTextSpriteType()
{
    ReleaseBackground();
}

void CTextSpriteType::Load(CGraphics& graphics)
{
    if (!m_effectFile.empty())
        m_effectIndex = static_cast<int32_t>(
            graphics.GetEffectHandler().GetEffect(m_effectFile, BUTTON_EFFECT_NAME, graphics.GetDevice()));
    if (m_noRefCount && !m_textureFile.empty() && m_textureIndex < 0)
        m_textureIndex = graphics.GetTextureHandler().GetTexture(m_textureFile, true);
}

void CTextSpriteType::Unload(CGraphics&)
{
    ReleaseBackground();
}

void CTextSpriteType::ReleaseBackground()
{
    if (m_noRefCount && m_textureIndex >= 0) {
        m_graphics.GetTextureHandler().Release(m_textureIndex);
        // Marks the reference as returned, so a destructor that runs after Unload does not release
        // it twice.
        m_textureIndex = -1;
    }
}

std::unique_ptr<CGraphicalObject> CTextSpriteType::CreateObject(uint32_t packedScreenSize)
{
    return std::make_unique<CTextSprite>(packedScreenSize, *this);
}
