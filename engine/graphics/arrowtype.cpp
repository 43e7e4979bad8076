/*
 * Fills an arrow type from script keys, takes its texture references and effect in Load, and gives
 * the references back through one helper shared by Load, Unload and the destructor. An index of -1
 * marks a texture that is not held, so that helper can run repeatedly.
 */
#include "engine/graphics/arrowtype.h"

#include "engine/graphics/3dobject.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

CArrowType::~CArrowType()
{
    ReleaseTextures();
}

void CArrowType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    case KEYWORD_BODYTEXTURE:
        reader.ReadString(m_bodyTexture);
        break;
    case KEYWORD_EFFECT:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_COLOR:
        m_color.ReadBlock(reader);
        break;
    case KEYWORD_COLORTWO:
        m_colorTwo.ReadBlock(reader);
        break;
    case KEYWORD_SIZE:
        reader.ReadFloat(m_size);
        break;
    case KEYWORD_ENDAT:
        reader.ReadFloat(m_endAt);
        break;
    case KEYWORD_HEIGHT:
        reader.ReadFloat(m_height);
        break;
    case KEYWORD_HEADING:
        reader.ReadFloat(m_heading);
        break;
    case KEYWORD_TYPE:
        reader.ReadInt(m_type);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CArrowType::Load(CGraphics& graphics)
{
    CTextureHandler& textures = graphics.GetTextureHandler();
    // Drops the references of an earlier Load first; otherwise a second Load would overwrite the
    // indices and those references could not be given back.
    ReleaseTextures();
    m_textureIndex = textures.GetTexture(m_textureFile, true);
    m_bodyTextureIndex = textures.GetTexture(m_bodyTexture, true);
    // Without an effect file the effect fields keep their values: null and -1 on a type that has
    // not loaded one.
    if (!m_effectFile.empty()) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        const uint32_t index = effects.GetEffect(m_effectFile, ARROW_EFFECT_NAME, graphics.GetDevice());
        m_effectIndex = static_cast<int32_t>(index);
        m_arrowEffect = effects.GetEffectByIndex(index);
        m_effect = m_arrowEffect;
    }
}

void CArrowType::Unload(CGraphics&)
{
    ReleaseTextures();
}

void CArrowType::ReleaseTextures()
{
    // Taken from the stored graphics, since the destructor has no argument to pass on.
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    if (m_bodyTextureIndex != -1)
        textures.Release(m_bodyTextureIndex);
    if (m_textureIndex != -1)
        textures.Release(m_textureIndex);
    // Back to -1, so the destructor running after Unload releases nothing twice.
    m_bodyTextureIndex = -1;
    m_textureIndex = -1;
}

std::unique_ptr<CGraphicalObject> CArrowType::CreateObject()
{
    auto object = std::make_unique<C3DObject>();
    object->SetType(this);
    return object;
}
