#include "engine/script/keywordids.h"
#include "game/character/character.h"

const HistoryKeys& GetCharacterHistoryKeys()
{
    // A spouse is recorded by his id number; birth and death by "yes".
    static const HistoryKeys keys = {
        {KEYWORD_WHO, HISTORY_TEXT},           {KEYWORD_GIVE_TITLE, HISTORY_TEXT},
        {KEYWORD_REMOVE_TITLE, HISTORY_TEXT},  {KEYWORD_ADD_SPOUSE, HISTORY_INTEGER},
        {KEYWORD_REMOVE_SPOUSE, HISTORY_INTEGER}, {KEYWORD_MILITARY, HISTORY_INTEGER},
        {KEYWORD_CHARISMA, HISTORY_INTEGER},   {KEYWORD_FINESSE, HISTORY_INTEGER},
        {KEYWORD_FAMILY_NAME, HISTORY_TEXT},   {KEYWORD_BIRTH, HISTORY_NAME},
        {KEYWORD_DEATH, HISTORY_NAME},
    };
    return keys;
}

void CCharacter::AddHistoryEntry(int32_t keyId, CHistoryChange::Value value, const CDate& date)
{
    m_history.AddEntry(CHistoryChange(keyId, std::move(value)), date);
}

bool CCharacter::HasDivorced(const CCharacter& other) const
{
    const auto number = static_cast<int32_t>(other.GetId().GetNumber());
    for (const CHistoryBlock& block : m_history.GetBlocks())
        for (const CHistoryChange& entry : block.GetEntries())
            if (entry.GetKeyId() == KEYWORD_REMOVE_SPOUSE && entry.GetValue() == CHistoryChange::Value(number))
                return true;
    return false;
}
