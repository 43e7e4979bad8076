/*
 * Fills a type's identity; the key is stored first because the later members read m_key.
 */
#include "game/definitions/typeobject.h"

#include "engine/script/token.h"
#include "game/definitions/localise.h"

#include <utility>

CTypeObject::CTypeObject(std::string key, int32_t index)
    : m_key(std::move(key)), m_index(index), m_keywordId(::GetKeywordId(m_key)),
      m_localisedName(Localise(m_key))
{
}
