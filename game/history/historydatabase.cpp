/*
 * Reads the history folders into one root per character, province, country and war, with a single
 * root for diplomacy, and replays them between dates. Load fills the roots, Execute runs their
 * entries and sorts the wars into active and other by their sides, and ExecuteUpTo then hands the
 * entries and wars up to a date over to the game's own objects. The order matters: ExecuteUpTo
 * takes the monarchs and the war lists as the last Execute left them. Wars are owned here until
 * that handover, while the shared war root refers to them, so it is emptied before they are
 * destroyed.
 */
#include "game/history/historydatabase.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/directorysettings.h"
#include "game/history/countryhistory.h"
#include "game/history/diplomatichistory.h"
#include "game/history/provincehistory.h"
#include "game/history/warhistory.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/war.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{
std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The name of the file the path ends with.
std::string FileName(const std::string& path)
{
    // Both kinds of slash are accepted; a path without one is already a file name and comes back
    // whole.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the file into the history.
void ReadFile(const std::string& path, CPersistent& history)
{
    CScriptReader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION").Read(history);
}
} // namespace

namespace
{
// A war with an empty side has either not begun or is over. The two cases look alike here, so one
// list holds both.
bool HasBothSides(const CWar& war)
{
    return !war.GetAttackers().empty() && !war.GetDefenders().empty();
}
} // namespace

CHistoryDatabase::CHistoryDatabase()
    : m_diplomacy(std::make_unique<CDiplomaticHistoryRoot>()), m_warRoot(std::make_unique<CWarHistoryRoot>(nullptr))
{
}

CHistoryDatabase::~CHistoryDatabase()
{
    // Reset empties the shared war root before the wars go, whatever the order in which the
    // members are declared.
    Reset();
}

// Gives the base files first and then the mod's, each group sorted by lower-cased name. A mod file
// hides a base file of the same name: with "A.txt" and "B.txt" in the base and "b.txt" in the mod,
// the result is the base's "A.txt" and the mod's "b.txt". MOD_MODE_NONE leaves out the mod,
// MOD_MODE_REPLACE the base.
std::vector<std::string> CHistoryDatabase::ListFiles(const std::string& baseFolder, const std::string& modFolder,
                                                     int32_t mode, const std::string& subFolder)
{
    // Lower-cased name and path, kept in order of the name.
    using Names = std::vector<std::pair<std::string, std::string>>;
    const auto insert = [](Names& names, const std::string& name, std::string path) {
        const auto at = std::lower_bound(names.begin(), names.end(), name,
                                         [](const auto& known, const std::string& key) { return known.first < key; });
        // Of names that differ only in case, the first one found stays. Inserting at the lower
        // bound keeps the list sorted, which the binary search for hidden files relies on.
        if (at == names.end() || at->first != name)
            names.insert(at, {name, std::move(path)});
    };
    Names modNames;
    Names baseNames;
    if (mode != MOD_MODE_NONE) {
        const std::string folder = modFolder + "\\" + subFolder;
        for (const std::string& file : FileSystem::GetFiles(folder, ".txt", false))
            insert(modNames, Lower(file), folder + "\\" + file);
    }
    if (mode != MOD_MODE_REPLACE) {
        const std::string folder = baseFolder + "\\" + subFolder;
        for (const std::string& file : FileSystem::GetFiles(folder, ".txt", false)) {
            const std::string name = Lower(file);
            // Only the names are compared; the empty path just completes the pair.
            const bool hidden = std::binary_search(modNames.begin(), modNames.end(), std::pair(name, std::string()),
                                                   [](const auto& a, const auto& b) { return a.first < b.first; });
            if (!hidden)
                insert(baseNames, name, folder + "\\" + file);
        }
    }
    std::vector<std::string> paths;
    for (const Names* names : {&baseNames, &modNames})
        for (const auto& [name, path] : *names)
            paths.push_back(path);
    return paths;
}

void CHistoryDatabase::Load()
{
    const CDirectorySettings& directories = GetDirectorySettings();
    Load(directories.GetBaseDirectory(DIRECTORY_HISTORY), directories.GetModDirectory(DIRECTORY_HISTORY),
         directories.GetMode(DIRECTORY_HISTORY));
}

void CHistoryDatabase::Load(const std::string& baseFolder, const std::string& modFolder, int32_t mode)
{
    // What an earlier reading left goes first: its wars' battles name the
    // characters that the files now make anew.
    Reset();
    // The characters first: the countries' rulers and governors name them.
    CFamilyDatabase::GetInstance().DeleteAllCharacters();
    for (const std::string& path : ListFiles(baseFolder, modFolder, mode, "characters"))
        LoadCharacterHistory(path);
    LoadProvinces(ListFiles(baseFolder, modFolder, mode, "provinces"));
    LoadCountries(ListFiles(baseFolder, modFolder, mode, "countries"));
    for (const std::string& path : ListFiles(baseFolder, modFolder, mode, "diplomacy")) {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
        m_diplomacy->ReadFile(reader);
    }
    LoadWars(ListFiles(baseFolder, modFolder, mode, "wars"));
}

bool CHistoryDatabase::LoadCharacterHistory(const std::string& path)
{
    const std::string file = FileName(path);
    // The file name decides the character. Without one the file is not read and no root is added.
    CCharacter* character = CFamilyDatabase::GetInstance().AddHistoryCharacter(file);
    if (character == nullptr)
        return false;
    auto root = std::make_unique<CCharacterHistoryRoot>(character);
    ReadFile(path, *root);
    TARN_LOG(LOG_SETUP) << "History loaded for #" << file << " entries = " << root->GetChildCount() << "\n";
    m_characters.push_back(std::move(root));
    return true;
}

// Unlike Load, this clears nothing: the characters read are added to those already held. The count
// leaves out files that gave no character.
int32_t CHistoryDatabase::LoadCharacters(const std::string& historyFolder)
{
    int32_t read = 0;
    for (const std::string& path : ListFiles(historyFolder, "", MOD_MODE_NONE, "characters"))
        if (LoadCharacterHistory(path))
            ++read;
    return read;
}

void CHistoryDatabase::LoadWars(const std::vector<std::string>& files)
{
    for (const std::string& path : files) {
        SWar war;
        war.war = std::make_unique<CWar>();
        // The history keeps a plain pointer to the war. Moving an SWar between the lists does not
        // disturb it, since the war itself stays at its place in memory.
        war.history = std::make_shared<CWarHistoryRoot>(war.war.get(), m_warRoot.get());
        war.war->SetHistory(war.history);
        ReadFile(path, *war.history);
        TARN_LOG(LOG_SETUP) << "History loaded for #" << path << " entries = " << war.history->GetChildCount()
                            << "\n";
        // Each war starts among the others, even one whose file is full of battles; Execute moves
        // it once both sides have members.
        m_otherWars.push_back(std::move(war));
    }
}

void CHistoryDatabase::LoadProvinces(const std::vector<std::string>& files)
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return;
    const int32_t count = map->GetProvinceCount();
    m_provinces.clear();
    // Every province gets a root, with or without a file, so that the position in the list equals
    // the province's id.
    for (int32_t id = 0; id < count; ++id)
        m_provinces.push_back(std::make_unique<CProvinceHistoryRoot>(map->GetProvince(id)));
    for (const std::string& path : files) {
        // The leading number of the name is the id: "12 - Name.txt" gives 12. A name without one
        // gives 0, which is passed over like an id beyond the map.
        const int32_t id = std::atoi(FileName(path).c_str());
        if (id <= 0 || id >= count)
            continue;
        CProvinceHistoryRoot& root = *m_provinces[static_cast<size_t>(id)];
        // Two files with the same number but different names both go into this root, the mod's
        // after the base's.
        ReadFile(path, root);
        TARN_LOG(LOG_SETUP) << "History loaded for #" << id << " filename = " << path
                            << " entires = " << root.GetChildCount() << "\n";
    }
}

void CHistoryDatabase::LoadCountries(const std::vector<std::string>& files)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    m_countries.clear();
    // One root per country in the order of the country database, so that a tag's index finds its
    // root.
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        m_countries.push_back(std::make_unique<CCountryHistoryRoot>(countries.GetCountry(index)));
    for (const std::string& path : files) {
        // The first three letters in upper case are the tag: "ald - aldmoor.txt" gives "ALD".
        const CCountryTag tag = countries.FindTag(Upper(FileName(path)).substr(0, 3));
        if (!tag.IsValid() || tag.GetIndex() >= static_cast<int32_t>(m_countries.size())) {
            TARN_LOG(LOG_ERROR) << "Unknown history file in country database - " << path << "\n";
            continue;
        }
        CCountryHistoryRoot& root = *m_countries[static_cast<size_t>(tag.GetIndex())];
        ReadFile(path, root);
        TARN_LOG(LOG_SETUP) << "History loaded for #" << tag.GetLetters() << " filename = " << path
                            << " entires = " << root.GetChildCount() << "\n";
    }
}

void CHistoryDatabase::Execute(const CDate& from, const CDate& to)
{
    // With equal dates nothing is replayed and no war changes its list, but the territories below
    // are still rebuilt.
    if (!(from == to)) {
        TARN_LOG(LOG_GAME) << "Executing History from " << from.ToString() << " to  " << to.ToString() << "\n";
        for (const auto& province : m_provinces)
            province->ExecuteBetween(from, to);
        for (const auto& country : m_countries)
            country->ExecuteBetween(from, to);
        m_diplomacy->ExecuteBetween(from, to);
        m_warRoot->ExecuteBetween(from, to);
        // The wars follow their sides: those just begun first, then those
        // that ended.
        std::vector<SWar> begun;
        // The sides are looked at only after the replay above has changed them. Wars that now have
        // both wait in a separate list, so the scan of the active wars does not test them again.
        for (auto war = m_otherWars.begin(); war != m_otherWars.end();)
            if (HasBothSides(*war->war)) {
                begun.push_back(std::move(*war));
                war = m_otherWars.erase(war);
            } else {
                ++war;
            }
        // This runs after the scan of the other wars, so a war that has just ended is not looked
        // at twice.
        for (auto war = m_activeWars.begin(); war != m_activeWars.end();)
            if (!HasBothSides(*war->war)) {
                m_otherWars.push_back(std::move(*war));
                war = m_activeWars.erase(war);
            } else {
                ++war;
            }
        for (SWar& war : begun)
            m_activeWars.push_back(std::move(war));
        for (const auto& root : m_characters) {
            root->ExecuteBetween(from, to);
            // The age follows the end of the replayed span; a root whose owner is gone is still
            // run but has no one to update.
            if (CCharacter* character = root->GetOwner())
                character->UpdateAge(to);
        }
    }
    if (GetMap() != nullptr)
        RebuildTerritories();
}

// Execute must have run to the same date first. Straight after Load every war still stands among
// the others, and each one begun by the date would be filed as a previous war. The replay itself
// is not repeated here.
void CHistoryDatabase::ExecuteUpTo(const CDate& date)
{
    // Each character's own history takes what the files tell up to the
    // date, with its dates.
    for (const auto& root : m_characters) {
        CCharacter* character = root->GetOwner();
        if (character == nullptr)
            continue;
        for (const CHistoryEntry::Pointer& child : root->GetChildren()) {
            // Stopping at the first later entry relies on the children being in date order. The
            // date itself counts: for 480.1.1, an entry of that day is taken and one of 480.1.2
            // ends the loop.
            if (date < child->GetDate())
                break;
            if (child->IsCharacterEntry())
                character->AppendToHistory(child);
        }
    }
    // Each province's and country's own history takes what the files tell up
    // to the date: the same entries, with their dates.
    for (const auto& root : m_provinces) {
        CProvince* province = root->GetProvince();
        if (province == nullptr)
            continue;
        for (const CHistoryEntry::Pointer& child : root->GetChildren()) {
            if (date < child->GetDate())
                break;
            if (child->IsProvinceEntry())
                province->AppendToHistory(child);
        }
    }
    for (const auto& root : m_countries) {
        CCountry* country = root->GetCountry();
        if (country == nullptr)
            continue;
        for (const CHistoryEntry::Pointer& child : root->GetChildren()) {
            if (date < child->GetDate())
                break;
            if (child->IsCountryEntry())
                country->AppendToHistory(child);
            // A ruler may stand alone or inside a dated block, so the entry and its children are
            // both tested. The cast rests on the token: an entry with the ruler keyword must be a
            // CCountryHistoryRuler.
            const auto record = [&](const CHistoryEntry& entry) {
                if (entry.GetToken() == KEYWORD_RULER)
                    country->AddRulerByDate(static_cast<const CCountryHistoryRuler&>(entry).GetRuler(),
                                            entry.GetDate());
            };
            record(*child);
            for (const CHistoryEntry::Pointer& statement : child->GetChildren())
                record(*statement);
        }
        // The ruler the history left on the throne knows it.
        if (CCharacter* ruler = country->GetMonarch().Get<CCharacter>())
            ruler->SetRuler(true);
    }

    // The game's diplomacy keeps the relations' entries up to the date.
    CDiplomacy& diplomacy = GetDiplomacy();
    for (const CHistoryEntry::Pointer& child : m_diplomacy->GetChildren()) {
        if (date < child->GetDate())
            break;
        if (child->IsDiplomacyEntry())
            diplomacy.AppendToHistory(child);
    }

    // The wars begun by the date are the game's; an active one without
    // what lies after the date.
    for (auto war = m_otherWars.begin(); war != m_otherWars.end();) {
        const CDate begun = war->history->GetStartDate();
        // A war that begins after the date has not happened yet. It stays here and is not handed
        // over.
        if (date < begun) {
            ++war;
            continue;
        }
        war->war->SetStartDate(begun);
        // The battles are recorded while the war is still held here; after the move below the
        // pointer is null.
        RecordHistoricalBattles(*war->war);
        ::GetPreviousWars().Add(std::move(war->war));
        war = m_otherWars.erase(war);
    }
    for (SWar& war : m_activeWars) {
        war.war->SetStartDate(war.history->GetStartDate());
        // The cut comes before the battles are recorded, so entries after the date are gone by
        // then.
        war.history->DropAfter(date);
        RecordHistoricalBattles(*war.war);
        ::GetActiveWars().Add(std::move(war.war));
    }
    // The slots left have null wars, which the next Execute would dereference, so they must go.
    m_activeWars.clear();
}

// Leaves the object empty but usable: the diplomacy root is made anew and the shared war root is
// kept and emptied, so neither is ever null for the next Load.
void CHistoryDatabase::Reset()
{
    m_characters.clear();
    m_provinces.clear();
    m_countries.clear();
    m_diplomacy = std::make_unique<CDiplomaticHistoryRoot>();
    // The shared root lets go first; the wars' own histories and the wars
    // follow.
    m_warRoot->Reset();
    m_activeWars.clear();
    m_otherWars.clear();
}

// The first step may destroy the war, so from there on only its address is compared. A war already
// handed to the game is not in the lists, but its entries are still taken out of the shared root.
void CHistoryDatabase::ForgetWar(const CWar& war)
{
    for (std::vector<SWar>* wars : {&m_activeWars, &m_otherWars})
        wars->erase(std::remove_if(wars->begin(), wars->end(), [&war](const SWar& held) { return held.war.get() == &war; }),
                    wars->end());
    // Its entries must not reach it again.
    std::vector<CHistoryEntry::Pointer> kept;
    // The cast requires that the shared root holds nothing but war entries.
    for (const CHistoryEntry::Pointer& child : m_warRoot->GetChildren())
        if (static_cast<const CWarHistory&>(*child).GetWar() != &war)
            kept.push_back(child);
    // Nothing was left out, so the root is not rebuilt.
    if (kept.size() == m_warRoot->GetChildCount())
        return;
    // The pointers in the kept list hold the entries alive while the root is emptied; they go back
    // in their old order.
    m_warRoot->Reset();
    for (const CHistoryEntry::Pointer& child : kept)
        m_warRoot->InsertChild(child);
}

// The pointers are borrowed. The wars stay owned here, so Reset or ForgetWar makes them invalid.
std::vector<const CWar*> CHistoryDatabase::GetActiveWars() const
{
    std::vector<const CWar*> wars;
    for (const SWar& war : m_activeWars)
        wars.push_back(war.war.get());
    return wars;
}

// Holds both the wars still to come and those that are over; right after Load, that is every war
// read.
std::vector<const CWar*> CHistoryDatabase::GetOtherWars() const
{
    std::vector<const CWar*> wars;
    for (const SWar& war : m_otherWars)
        wars.push_back(war.war.get());
    return wars;
}

const CProvinceHistoryRoot* CHistoryDatabase::GetProvinceHistory(int32_t id) const
{
    // Before Load the list is empty, so each id gives null.
    if (id < 0 || id >= static_cast<int32_t>(m_provinces.size()))
        return nullptr;
    return m_provinces[static_cast<size_t>(id)].get();
}

const CCountryHistoryRoot* CHistoryDatabase::GetCountryHistory(int32_t index) const
{
    // The index is the country's place in the country database, the same one its tag carries.
    if (index < 0 || index >= static_cast<int32_t>(m_countries.size()))
        return nullptr;
    return m_countries[static_cast<size_t>(index)].get();
}
