#include "game/definitions/typeobject.h"

#include "engine/platform/localisation.h"
#include "engine/script/token.h"
#include "game/definitions/gamesettings.h"

#include <utility>

CTypeObject::CTypeObject(std::string key, int32_t index)
    : m_key(std::move(key)), m_index(index), m_keywordId(::GetKeywordId(m_key)),
      m_localisedName(GetText(TARN_SOURCE_LOCATION, m_key).GetString(GetSettings().GetTextFormat()))
{
}
