/*
 * Reads the keys that object types share and gates the loading of their resources. A key enters at
 * the most derived HandleToken and is passed up the base classes until one knows it, ending at
 * CPersistent. LoadResources and UnloadResources go by m_loaded, so through them Load and Unload
 * run strictly in turn. The remaining methods are defaults that do nothing or give a neutral
 * answer.
 */
#include "engine/graphics/objecttype.h"

#include "engine/graphics/graphicalobject.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CObjectType::ReadFrameCount(CScriptReader& reader, uint32_t& frameCount)
{
    reader.ReadUnsigned(frameCount);
    if (frameCount == 0)
        frameCount = 1;
}

void CObjectType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_LOADTYPE: {
        std::string value;
        reader.ReadString(value);
        m_loadType = value == "FRONTEND" ? LOAD_TYPE_FRONTEND : value == "INGAME" ? LOAD_TYPE_INGAME : LOAD_TYPE_ANY;
        break;
    }
    case KEYWORD_NOREFCOUNT:
        reader.ReadBool(m_noRefCount);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

void CObjectType::DrawInstance(CGraphics&, CDevice&, const CMatrix4&, float, int16_t, CBaseTexture*) {}

void CObjectType::PrepareInstance(CGraphics&, bool) {}

void CObjectType::AddRef()
{
    ++m_refCount;
}

void CObjectType::Release()
{
    // Without the floor an extra release would leave -1, and the next AddRef would count 0 with
    // one object shown.
    m_refCount = m_refCount > 0 ? m_refCount - 1 : 0;
}

void CObjectType::OnDeviceLost() {}

void CObjectType::OnDeviceReset() {}

bool CObjectType::LoadResources(CGraphics& graphics, int32_t loadType)
{
    // A type of load type 2 asked for 1 is left alone. A type of load type 0 loads at whichever
    // request comes first and answers false to the next, being loaded by then.
    if (m_loaded || (m_loadType != LOAD_TYPE_ANY && m_loadType != loadType))
        return false;
    // Set before Load runs, so a nested request for the same type during loading returns at once.
    // Load reports nothing back: true means that it ran, not that every resource was found.
    m_loaded = true;
    Load(graphics);
    return true;
}

bool CObjectType::UnloadResources(CGraphics& graphics, int32_t loadType)
{
    // The load type given need not be the one used for loading: a type of load type 0 loaded for 1
    // is also released by a request for 2.
    if (!m_loaded || (m_loadType != LOAD_TYPE_ANY && m_loadType != loadType))
        return false;
    m_loaded = false;
    Unload(graphics);
    return true;
}

bool C2DObjectType::HitTest(uint16_t, uint16_t, int16_t, int16_t, float) const
{
    return false;
}

std::pair<int32_t, int32_t> C2DObjectType::GetTextureSize() const
{
    return {0, 0};
}

bool C2DObjectType::IsTransparentAt(const CPoint&, int16_t) const
{
    return false;
}

int32_t C2DObjectType::GetEffectIndex() const
{
    return -1;
}

void C2DObjectType::SetTransparenceCheck(bool) {}

void C2DObjectType::SetAlwaysTransparent(bool) {}

void C3DObjectType::CollectRenderParts(std::vector<CRenderPart*>&) {}

void CSpriteTypeBase::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    case KEYWORD_NOOFFRAMES:
        // Goes through the helper so that a count of 0 in the block is stored as 1.
        ReadFrameCount(reader, m_frameCount);
        break;
    case KEYWORD_DEFAULTANIMATIONTIME:
        reader.ReadFloat(m_defaultAnimationTime);
        break;
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_CLICKSOUND:
        reader.ReadString(m_clickSound);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}
