// The family database completes the characters once history has made them.
#include "game/character/character.h"
#include "game/character/family.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

namespace
{
// The characters of the list now, so that a step that changes the list does
// not change the walk.
std::vector<CCharacter*> Snapshot(const CList<CCharacter*>& list)
{
    std::vector<CCharacter*> characters;
    // Nodes marked as removed can still be linked in the list, so they are filtered out here and
    // the copy holds only current entries.
    for (const auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved())
            characters.push_back(node->GetValue());
    return characters;
}
} // namespace

void CFamilyDatabase::FinishHistory(const CDate& today)
{
    for (CCharacter* character : Snapshot(m_dead)) {
        character->CheckSpouse(today);
        character->LeaveCountry();
    }
    for (CCharacter* character : Snapshot(m_living))
        character->CheckSpouse(today);
    for (CCharacter* character : Snapshot(m_pending))
        character->SetCountry(CCountryTag(), false);
}

void CFamilyDatabase::ApplyDna()
{
    const std::vector<CCharacter*> dead = Snapshot(m_dead);
    const std::vector<CCharacter*> living = Snapshot(m_living);
    // This pass must finish for both lists before the next one starts. A relative who receives
    // genes here already has them below and keeps the family's instead of getting new ones. HasDna
    // is asked at each visit, so someone given genes earlier in this walk passes them on when his
    // own turn comes.
    for (const std::vector<CCharacter*>* list : {&dead, &living})
        for (CCharacter* character : *list)
            if (character->HasDna())
                character->GenerateFamilyDna();
    for (const std::vector<CCharacter*>* list : {&dead, &living})
        for (CCharacter* character : *list)
            if (!character->HasDna())
                character->GenerateDna(4);
}

CCharacter* CFamilyDatabase::AddHistoryCharacter(const std::string& file)
{
    // The number stands at the front of the name, before the extension or
    // a blank.
    uint32_t number = 0;
    // from_chars stops at the first character that is no digit: "1000 - Aulus.txt" gives 1000 with
    // end on the blank, while "12b.txt" stops on the b and is refused. A number too large for 32
    // bits comes back as an error.
    const auto [end, error] = std::from_chars(file.data(), file.data() + file.size(), number);
    const bool named = error == std::errc() && number > 0 && number <= MAX_ID_NUMBER &&
                       (end == file.data() + file.size() || *end == '.' || *end == ' ' || *end == '-');
    if (!named) {
        TARN_LOG(LOG_ERROR) << "Character file '" << file << "' is not named by an id number\n";
        return nullptr;
    }
    const CId id(CCharacter::ID_TYPE, number);
    // The id is tested before the character is constructed, so a duplicate file creates nothing
    // that would have to be undone.
    if (FindObjectById(id) != nullptr) {
        TARN_LOG(LOG_ERROR) << "Character file '" << file << "' names an id already taken\n";
        return nullptr;
    }
    auto* character = new CCharacter(id);
    AddPendingCharacter(*character);
    character->SetHistorical();
    return character;
}
