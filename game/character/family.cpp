/*
 * Keeps the families and owns the characters, each of whom belongs in one of three lists: living,
 * pending or dead. Load builds the families from the family files and then from the cultures'
 * names; reading a save then updates those families and adds or refreshes characters. The lists
 * and the families' member lists hold bare pointers, so a character who goes away has to be taken
 * out of them through Forget. Deleting therefore empties the lists first and destroys the
 * characters afterwards.
 */
#include "game/character/family.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/definitions/culture.h"
#include "game/definitions/directorysettings.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace
{
constinit CSingletonOwner<CFamilyDatabase> g_familyDatabase;
// The database while it exists. Characters that outlive it (the null
// character lives until the program's end) must not reach it through the
// singleton, whose own destruction order at exit is not fixed.
CFamilyDatabase* g_liveFamilyDatabase = nullptr;

// A removed node can still be linked in the list, so its value does not count.
bool Contains(const CList<CCharacter*>& list, const CCharacter& character)
{
    for (const auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue() == &character)
            return true;
    return false;
}

// Ranks the kinds of post for GetLeadingMember; the gaps are small beside the bonuses for sex, age
// and rule, so a post mostly decides between near equals.
int32_t JobScore(const CJob& job)
{
    if (!job.IsValid())
        return 0;
    if (job.IsCountryJob())
        return 100;
    if (job.IsProvinceJob())
        return 75;
    if (job.IsUnitJob())
        return 50;
    return job.IsDiploJob() ? 25 : 0;
}

// The family files of one folder, lower-cased, in name order.
std::vector<std::string> FamilyFiles(const std::string& folder)
{
    std::vector<std::string> names;
    const CList<std::string> files = FileSystem::GetFiles(folder + "\\families", ".txt", false);
    for (const auto* node = files.GetHead(); node != nullptr; node = node->GetNext()) {
        std::string name = node->GetValue();
        // The file name becomes the family's name, and AddCultureFamilies looks names up in lower
        // case; without this a family could be added a second time.
        MakeLower(name);
        names.push_back(std::move(name));
    }
    return names;
}
} // namespace

// --- Families ---

int32_t CFamily::AddPrestige(int32_t amount)
{
    // Added as unsigned so that an overflow wraps round instead of being undefined: 2147483647
    // plus 1 gives -2147483648. The return value is the amount added, not the new total.
    m_prestige = static_cast<int32_t>(static_cast<uint32_t>(m_prestige) + static_cast<uint32_t>(amount));
    return amount;
}

std::string CFamily::GetDisplayName() const
{
    // Works on a copy, since the stored name is also the lookup key and must keep its lower case.
    std::string display = m_name;
    CapitalizeFirst(display);
    return display;
}

std::string CFamily::GetMarkedName(const std::string& playerRulerFamily) const
{
    // Tested first, as a nameless family would otherwise match a player ruler without a family and
    // be marked.
    if (m_name.empty())
        return std::string();
    return m_name == playerRulerFamily ? "(*) " + GetDisplayName() : GetDisplayName();
}

void CFamily::RemoveMember(const CCharacter& character)
{
    for (auto* node = m_members.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue() == &character) {
            m_members.RemoveNode(node);
            // Stops at once, so the walk never steps on from the node just removed.
            return;
        }
}

// Scores each living, born member and keeps the highest; on a tie the earlier in the list stays. A
// ruling man of 40 without a post and with a wealth of 1000.000 scores 40 + 500 + 700 + 1000 + 5 =
// 2245. Null when nobody qualifies.
CCharacter* CFamily::GetLeadingMember(const CDate& today) const
{
    CCharacter* best = nullptr;
    // Below zero, so that a newborn girl who scores 0 can still be chosen.
    int64_t bestScore = -1;
    for (const auto* node = m_members.GetHead(); node != nullptr; node = node->GetNext()) {
        CCharacter* member = node->GetValue();
        // A character can be registered before his birth date; he does not count until he is born.
        if (node->IsRemoved() || !member->IsValid() || !member->IsLiving(today) || today < member->GetBirthDate())
            continue;
        int64_t score = member->GetAge();
        score += member->IsFemale() ? 0 : 500;
        score += member->GetAge() >= CCharacter::GetAdultAge() ? 700 : 0;
        score += member->IsRuler() ? 1000 : 0;
        // One point for each full 200 of wealth; the first division turns thousandths into whole
        // units.
        score += member->GetWealth().GetThousandths() / 1000 / 200;
        score += JobScore(member->GetJob());
        if (score > bestScore) {
            best = member;
            bestScore = score;
        }
    }
    return best;
}

void CFamily::Write(CScriptWriter& writer) const
{
    // The members are not written; a family's block holds only its name and prestige.
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_PRESTIGE, m_prestige);
}

void CFamily::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_PRESTIGE:
        reader.ReadInt(m_prestige);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

// --- The database ---

CFamilyDatabase::CFamilyDatabase()
{
    g_liveFamilyDatabase = this;
}

CFamilyDatabase::~CFamilyDatabase()
{
    // Done while the live pointer is still set, so a character that calls Forget as it is
    // destroyed still finds the database whole.
    DeleteAllCharacters();
    g_liveFamilyDatabase = nullptr;
}

CFamilyDatabase& CFamilyDatabase::GetInstance()
{
    return g_familyDatabase.Get();
}

void CFamilyDatabase::Destroy()
{
    g_familyDatabase.Destroy();
}

void CFamilyDatabase::Forget(const CCharacter& character)
{
    if (g_liveFamilyDatabase == nullptr)
        return;
    CFamilyDatabase& database = *g_liveFamilyDatabase;
    // Remove takes out one entry a call, so it is repeated until it finds none; a leftover entry
    // would point to a destroyed character.
    for (CList<CCharacter*>* list : {&database.m_living, &database.m_pending, &database.m_dead})
        while (Remove(*list, character)) {
        }
    for (auto& [name, family] : database.m_families)
        family.RemoveMember(character);
    database.m_nullFamily.RemoveMember(character);
    // A character destroyed during a read must not be reached by the pass over this list that ends
    // ReadBlock.
    std::erase(database.m_justRead, &character);
}

bool CFamilyDatabase::Remove(CList<CCharacter*>& list, const CCharacter& character)
{
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue() == &character)
            return list.RemoveNode(node);
    return false;
}

// An unknown name gives the shared family of those without one and adds nothing. Prestige given to
// that result is therefore pooled among all of them.
CFamily& CFamilyDatabase::GetFamily(const std::string& name)
{
    const auto found = m_families.find(name);
    return found != m_families.end() ? found->second : m_nullFamily;
}

CFamily& CFamilyDatabase::GetOrAddFamily(const std::string& name)
{
    // A family made here has an empty name and is not in m_familyNames; HandleToken tells a new
    // family from a known one by that empty name.
    return m_families[name];
}

CFamily& CFamilyDatabase::AddFamily(const std::string& name)
{
    CFamily& family = m_families[name];
    // Overwrites a family that already has this name, members included, so callers look the name
    // up first.
    family = CFamily(name);
    m_familyNames.push_back(name);
    return family;
}

void CFamilyDatabase::ReadFamilyFile(CScriptReader& reader, const std::string& name)
{
    CFamily read(name);
    reader.Read(read);
    m_families[name] = read;
}

void CFamilyDatabase::Load()
{
    m_families.clear();
    m_familyNames.clear();
    // The characters of no family share one that no file or save holds:
    // what they gained in the game before is not the next game's.
    m_nullFamily.SetPrestige(0);
    const CDirectorySettings& directories = GetDirectorySettings();
    const int32_t mode = directories.GetMode(DIRECTORY_COMMON);
    const std::string base = directories.GetBaseDirectory(DIRECTORY_COMMON);
    const std::string mod = directories.GetModDirectory(DIRECTORY_COMMON);

    std::vector<std::pair<std::string, std::string>> files; // path, family name
    auto list = [&](const std::string& folder) {
        // The last four characters are the ".txt" that the file search asked for: "julii.txt"
        // gives "julii".
        for (const std::string& file : FamilyFiles(folder))
            files.emplace_back(folder + "\\families\\" + file, file.substr(0, file.size() - 4));
    };
    // The base game's files are listed before the mod's, so where both hold a family the mod's is
    // read later and replaces it. In replace mode only the mod's are read, and without a mod only
    // the base game's.
    if (mode != MOD_MODE_REPLACE)
        list(base);
    if (mode != MOD_MODE_NONE)
        list(mod);
    for (const auto& [path, name] : files) {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
        ReadFamilyFile(reader, name);
        m_familyNames.push_back(name);
    }
    // Comes after the files, so that the cultures only fill gaps and a family with a file keeps
    // what the file gave it.
    AddCultureFamilies();
}

void CFamilyDatabase::AddCultureFamilies()
{
    for (const CCultureGroup* group : GetCultureDatabase().GetElements())
        for (const auto& [masculine, feminine] : group->GetFamilies()) {
            std::string name = masculine;
            MakeLower(name);
            // Turns the clan name into its plural, as in "cornelius" to "cornelii". The pattern is
            // lower case, so the name must be lowered first.
            if (group->GetName() == "latin")
                ReplaceFirst(name, "ius", "ii");
            if (m_families.find(name) == m_families.end())
                AddFamily(name);
        }
}

// Keeps the highest id number seen and never lowers it; only DeleteAllCharacters sets it back.
void CFamilyDatabase::RaiseCounter(uint32_t number)
{
    if (number > m_counter)
        m_counter = number;
}

void CFamilyDatabase::AddPendingCharacter(CCharacter& character)
{
    if (!Contains(m_pending, character))
        m_pending.PushBack(&character);
    RaiseCounter(character.GetId().GetNumber());
}

void CFamilyDatabase::AddCharacter(CCharacter& character)
{
    // Unlike AddPendingCharacter this does not look for an earlier entry, so a character must be
    // added only once.
    m_living.PushBack(&character);
    RaiseCounter(character.GetId().GetNumber());
}

void CFamilyDatabase::MarkDead(CCharacter& character)
{
    // He is expected in one list at most, so pending is searched only when living did not hold
    // him. Calling this twice leaves a single entry among the dead.
    if (!Remove(m_living, character))
        Remove(m_pending, character);
    if (!Contains(m_dead, character))
        m_dead.PushBack(&character);
}

void CFamilyDatabase::ActivateCharacter(CCharacter& character)
{
    Remove(m_pending, character);
    m_living.PushBack(&character);
}

void CFamilyDatabase::DeactivateCharacter(CCharacter& character)
{
    Remove(m_living, character);
    m_pending.PushBack(&character);
}

void CFamilyDatabase::ReviveCharacter(CCharacter& character)
{
    Remove(m_dead, character);
    m_living.PushBack(&character);
}

void CFamilyDatabase::AddLoadedCharacter(CCharacter& character, const CDate& today)
{
    // The age is brought up to date first, whichever list he ends in.
    character.UpdateAge(today);
    Remove(m_pending, character);
    // One already among the living or the dead keeps his place, which prevents a second entry.
    if (Contains(m_living, character) || Contains(m_dead, character))
        return;
    if (character.IsLiving(today))
        m_living.PushBack(&character);
    else
        m_dead.PushBack(&character);
}

void CFamilyDatabase::DeleteAllCharacters()
{
    // The pointers are gathered and the lists emptied before anything is deleted, because a
    // destructor that calls Forget would otherwise change a list during the walk.
    std::vector<CCharacter*> owned;
    for (CList<CCharacter*>* list : {&m_living, &m_pending, &m_dead}) {
        for (const auto* node = list->GetHead(); node != nullptr; node = node->GetNext())
            owned.push_back(node->GetValue());
        list->Clear();
    }
    m_justRead.clear();
    for (CCharacter* character : owned)
        delete character;
    m_counter = 0;
}

// Historical characters survive, reset, and all wait in the pending list whichever list held them;
// the others are deleted once the lists are empty. The counter keeps its value, as the kept
// characters keep their numbers.
void CFamilyDatabase::ResetForNewGame()
{
    std::vector<CCharacter*> kept;
    std::vector<CCharacter*> dropped;
    for (CList<CCharacter*>* list : {&m_living, &m_pending, &m_dead}) {
        for (const auto* node = list->GetHead(); node != nullptr; node = node->GetNext()) {
            if (node->IsRemoved())
                continue;
            CCharacter* character = node->GetValue();
            character->Reset();
            (character->IsHistorical() ? kept : dropped).push_back(character);
        }
        list->Clear();
    }
    m_justRead.clear();
    for (CCharacter* character : dropped)
        delete character;
    for (CCharacter* character : kept)
        m_pending.PushBack(character);
}

void CFamilyDatabase::Write(CScriptWriter& writer) const
{
    // Pending characters are not saved. Each of the others is keyed by his id number in decimal,
    // which ReadCharacter parses back.
    for (const CList<CCharacter*>* list : {&m_living, &m_dead})
        for (const auto* node = list->GetHead(); node != nullptr; node = node->GetNext())
            if (!node->IsRemoved())
                writer.WriteNamedObject(std::to_string(node->GetValue()->GetId().GetNumber()), *node->GetValue());
    for (const std::string& name : m_familyNames) {
        const auto found = m_families.find(name);
        if (found != m_families.end())
            writer.WriteObject(KEYWORD_FAMILY, found->second);
    }
}

void CFamilyDatabase::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Character blocks have numbers for keys, so anything but a family is handed on, and
    // ReadCharacter refuses what is not a number.
    if (keyId != KEYWORD_FAMILY) {
        ReadCharacter(reader);
        return;
    }
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    CFamily read;
    read.ReadBlock(reader);
    if (std::find(m_familyNames.begin(), m_familyNames.end(), read.GetName()) == m_familyNames.end())
        m_familyNames.push_back(read.GetName());
    CFamily& family = GetOrAddFamily(read.GetName());
    // A family that is already known only takes the saved prestige; assigning the whole object
    // would lose its member list. One just added by the lookup still has no name and takes
    // everything.
    if (!family.GetName().empty())
        family.SetPrestige(read.GetPrestige());
    else
        family = read;
}

void CFamilyDatabase::ReadCharacter(CScriptReader& reader)
{
    // The key is the character's id number: anything else, a number out of
    // range, a block that is not one, or more characters than a save may
    // hold is refused.
    const std::string_view key = reader.GetKey().GetTextView();
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // Parsing stops at the first character that is not a digit: "12a" yields 12 without an error,
    // and only the test of the end refuses it.
    if (error != std::errc() || end != key.data() + key.size() || number == 0 || number > MAX_ID_NUMBER ||
        !reader.GetValue().Is(TOKEN_OPEN_BRACE) || m_readCharacters >= MAX_SAVED_CHARACTERS) {
        reader.ReportUnexpected();
        return;
    }
    ++m_readCharacters;
    RaiseCounter(number);
    const CId id(CCharacter::ID_TYPE, number);
    // A character already registered is reset and read again in place, so pointers to him held
    // elsewhere stay good.
    CCharacter* character = FindObjectById<CCharacter>(id);
    if (character != nullptr) {
        character->Reset();
    } else {
        character = new CCharacter(id);
        // Listed before his block is read, so the database owns him from the start;
        // AddLoadedCharacter then moves him on.
        m_pending.PushBack(character);
    }
    character->ReadBlock(reader);
    // Sorted into living or dead by m_today, which must hold the save's date before the characters
    // are read.
    AddLoadedCharacter(*character, m_today);
    m_justRead.push_back(character);
}

void CFamilyDatabase::ReadBlock(CScriptReader& reader)
{
    m_justRead.clear();
    m_readCharacters = 0;
    CPersistent::ReadBlock(reader);
    // Only now are all characters known. A block may name a relative who stands later in the save,
    // and checking each one as it was read would drop such references.
    for (CCharacter* character : m_justRead)
        character->DropUnknownReferences();
    m_justRead.clear();
    m_readCharacters = 0;
}
