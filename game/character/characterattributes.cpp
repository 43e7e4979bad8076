/*
 * Keeps a character's attributes in one array and moves them to and from script files by keyword.
 * Get, Set and the name lookup share one index order and tolerate an index outside it, while
 * reading maps each keyword to its index and then goes through a single bounded read.
 */
#include "game/character/characterattributes.h"

#include "engine/script/keywordids.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

const char* GetAttributeName(int32_t index)
{
    // The order must follow ECharacterAttribute, which is not the order Write uses.
    static constexpr const char* NAMES[ATTRIBUTE_COUNT] = {"martial", "charisma", "finesse"};
    return index >= 0 && index < ATTRIBUTE_COUNT ? NAMES[index] : "";
}

int32_t CCharacterAttributes::Get(int32_t index) const
{
    return index >= 0 && index < ATTRIBUTE_COUNT ? m_values[static_cast<size_t>(index)] : 0;
}

void CCharacterAttributes::Set(int32_t index, int32_t value)
{
    if (index >= 0 && index < ATTRIBUTE_COUNT)
        m_values[static_cast<size_t>(index)] = value;
}

void CCharacterAttributes::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_MARTIAL, m_values[ATTRIBUTE_MARTIAL]);
    writer.WriteInt(KEYWORD_FINESSE, m_values[ATTRIBUTE_FINESSE]);
    writer.WriteInt(KEYWORD_CHARISMA, m_values[ATTRIBUTE_CHARISMA]);
}

void CCharacterAttributes::HandleToken(CScriptReader& reader, int32_t keyId)
{
    int32_t index = 0;
    switch (keyId) {
    case KEYWORD_MARTIAL: index = ATTRIBUTE_MARTIAL; break;
    case KEYWORD_CHARISMA: index = ATTRIBUTE_CHARISMA; break;
    case KEYWORD_FINESSE: index = ATTRIBUTE_FINESSE; break;
    // Returns at once, so the read below runs only with an index set by one of the three keys.
    default: CPersistent::HandleToken(reader, keyId); return;
    }
    ReadIntInRange(reader, GetAttributeName(index), m_values[static_cast<size_t>(index)], -ATTRIBUTE_LIMIT,
                   ATTRIBUTE_LIMIT);
}
