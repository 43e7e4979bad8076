#include "engine/graphics/objecttype.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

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
    m_refCount = m_refCount > 0 ? m_refCount - 1 : 0;
}

void CObjectType::OnDeviceLost() {}

void CObjectType::OnDeviceReset() {}

bool CObjectType::LoadResources(CGraphics& graphics, int32_t loadType)
{
    if (m_loaded || (m_loadType != LOAD_TYPE_ANY && m_loadType != loadType))
        return false;
    m_loaded = true;
    Load(graphics);
    return true;
}

bool CObjectType::UnloadResources(CGraphics& graphics, int32_t loadType)
{
    if (!m_loaded || (m_loadType != LOAD_TYPE_ANY && m_loadType != loadType))
        return false;
    m_loaded = false;
    Unload(graphics);
    return true;
}
