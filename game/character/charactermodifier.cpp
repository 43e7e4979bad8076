/*
 * Builds a character modifier from its key; an empty key registers no keyword and keeps id 0, and
 * the one-argument form then looks up no name.
 */
#include "game/character/charactermodifier.h"

#include "engine/script/token.h"
#include "game/definitions/localise.h"

CCharacterModifier::CCharacterModifier(std::string key) : m_key(std::move(key))
{
    if (m_key.empty())
        return;
    m_keywordId = ::GetKeywordId(m_key);
    m_displayName = Localise(m_key);
}

CCharacterModifier::CCharacterModifier(std::string key, std::string displayName)
    : m_key(std::move(key)), m_displayName(std::move(displayName))
{
    if (!m_key.empty())
        m_keywordId = ::GetKeywordId(m_key);
}
