// The family database completes the characters once history has made them.
#include "game/character/character.h"
#include "game/character/family.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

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
    for (const std::vector<CCharacter*>* list : {&dead, &living})
        for (CCharacter* character : *list)
            if (character->HasDna())
                character->GenerateFamilyDna();
    for (const std::vector<CCharacter*>* list : {&dead, &living})
        for (CCharacter* character : *list)
            if (!character->HasDna())
                character->GenerateDna(4);
}

int32_t CFamilyDatabase::ReadHistoryCharacters(const std::string& folder)
{
    int32_t read = 0;
    for (const std::string& file : FileSystem::GetFiles(folder, ".txt", false))
        if (ReadHistoryCharacter(folder + "\\" + file))
            ++read;
    return read;
}

bool CFamilyDatabase::ReadHistoryCharacter(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string stem = file.substr(0, file.size() - std::min<size_t>(file.size(), 4));
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), number);
    const CId id(CCharacter::ID_TYPE, number);
    if (error != std::errc() || end != stem.data() + stem.size() || number == 0) {
        TARN_LOG(LOG_ERROR) << "Character file '" << file << "' is not named by an id number\n";
        return false;
    }
    if (FindObjectById(id) != nullptr) {
        TARN_LOG(LOG_ERROR) << "Character file '" << file << "' names an id already taken\n";
        return false;
    }
    auto* character = new CCharacter(id);
    AddPendingCharacter(*character);
    character->SetHistorical();
    CScriptReader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION").Read(*character);
    return true;
}
