/*
 * Holds one texture slot per type and one size per object, and moves the object's size into the
 * type before drawing. The type's m_width and m_height are shared working values, so
 * CSizedSprite::Draw runs Update first and DrawInstance second. TakeTexture and ReleaseTexture
 * form a pair around the slot index, where a negative value means that nothing is held.
 */
#include "engine/graphics/sizedscreentype.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

CSizedScreenType::~CSizedScreenType()
{
    if (m_textureIndex >= 0)
        m_graphics.GetTextureHandler().Release(m_textureIndex);
}

void CSizedScreenType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NOOFFRAMES:
        ReadFrameCount(reader, m_frameCount);
        break;
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    case KEYWORD_SIZE:
        reader.ReadPoint(m_defaultSize);
        // The default also becomes the current size. SetSize clamps only that current size;
        // m_defaultSize keeps the values as read.
        SetSize(m_defaultSize.x, m_defaultSize.y);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CSizedScreenType::SetSize(int32_t width, int32_t height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

bool CSizedScreenType::TakeTexture(CGraphics& graphics)
{
    CTextureHandler& textures = graphics.GetTextureHandler();
    m_textureIndex = textures.GetTexture(m_textureFile, true);
    // The negative index stays stored, so the destructor and ReleaseTexture both skip their
    // release after a failure.
    if (m_textureIndex < 0)
        return false;
    m_texture = textures.GetTextureByIndex(m_textureIndex);
    std::tie(m_textureWidth, m_textureHeight) = textures.GetSize(m_textureIndex);
    return true;
}

void CSizedScreenType::ReleaseTexture(CGraphics& graphics)
{
    if (m_textureIndex >= 0)
        graphics.GetTextureHandler().Release(m_textureIndex);
    // Without this reset the destructor would release the same slot a second time.
    m_textureIndex = -1;
    m_texture.reset();
}

CSizedSprite::CSizedSprite(uint32_t packedScreenSize, CSizedScreenType& type)
    : CSprite(packedScreenSize),
      m_sizedType(type),
      m_width(static_cast<uint16_t>(type.GetDefaultSize().x)),
      m_height(static_cast<uint16_t>(type.GetDefaultSize().y))
{
    m_type = &type;
}

void CSizedSprite::Update()
{
    m_sizedType.SetSize(m_width, m_height);
}

void CSizedSprite::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                        CBaseTexture* textureOverride)
{
    // Another object of the same type may have drawn in between and left its own size in the type.
    Update();
    m_sizedType.DrawInstance(graphics, device, world, value, frame, textureOverride);
}

SObjectSize CSizedSprite::GetSize() const
{
    return {static_cast<int16_t>(m_width), static_cast<int16_t>(m_height)};
}

void CSizedSprite::SetSize(uint32_t packedSize)
{
    // For example, 0x00200040 gives a width of 64 and a height of 32.
    m_width = static_cast<uint16_t>(packedSize & 0xFFFFu);
    m_height = static_cast<uint16_t>(packedSize >> 16);
}

float CSizedSprite::HitTestAt(float x, float y, const CPoint& corner) const
{
    // A point left of or above the sprite wraps to a far coordinate, which
    // misses it (a negative float has no unsigned value of its own).
    return m_sizedType.HitTest(static_cast<uint16_t>(static_cast<int32_t>(x)), static_cast<uint16_t>(static_cast<int32_t>(y)),
                               static_cast<int16_t>(corner.x),
                               static_cast<int16_t>(corner.y), 1.0f)
               ? 1.0f
               : 0.0f;
}
