// The history database: the history of the whole period as the files of the
// history folder tell it, one history per province and per country, read
// once at start-up, and its replay. Execute moves the live world forward or
// back from one date to another by applying or undoing the entries dated
// between them; the start-up replays from -1.1.1 to 2.1.1 (every statement
// outside a dated block) and on to the start date, a bookmark from the old
// date to its own.
//
// The sub-folders are read in the order "characters", "provinces",
// "countries", "diplomacy", "wars". A character file is named beginning
// with his id number ("1000 - Aulus.txt") and makes that character, who
// waits unborn until his birth entry runs. A province file is named beginning with its province's id
// ("7 - Greyhill.txt"), a country file with its tag ("ALD - Aldmoor.txt");
// several files may fill one history. A mod that replaces the history folder
// is read alone; one that extends it hides each base file of the same name,
// whatever its case. Each war file makes a war; a war is active while it
// has an attacker and a defender at the history's date, and a new game takes
// the active wars and those begun by its start.
//
// A singleton made on first use and deleted at exit. Thread use: the main
// thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/globals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacterHistoryRoot;
class CCountryHistoryRoot;
class CDiplomaticHistoryRoot;
class CProvinceHistoryRoot;
class CWar;
class CWarHistoryRoot;

class CHistoryDatabase
{
public:
    CHistoryDatabase();
    ~CHistoryDatabase();
    CHistoryDatabase(const CHistoryDatabase&) = delete;
    CHistoryDatabase& operator=(const CHistoryDatabase&) = delete;

    // Reads the history folder of the directory settings, in place of what
    // the database held; the character files make their characters anew,
    // in place of every character of the family database.
    void Load();
    // Reads the history of these folders: the base one, the mod's and the
    // mod's mode (0 the base only, 1 the mod only, 2 the mod over the base).
    void Load(const std::string& baseFolder, const std::string& modFolder, int32_t mode);

    // The character of one character file, made and registered by the
    // file's name (his id number), and the file read into his history;
    // false when the name gives no character.
    bool LoadCharacterHistory(const std::string& path);
    // Only the character files of a history folder (its "characters"
    // sub-folder, as Load reads it); gives the number read.
    int32_t LoadCharacters(const std::string& historyFolder);

    // Replays every history from one date to the other, either way; the
    // countries' territories are rebuilt afterwards.
    void Execute(const CDate& from, const CDate& to);
    // A new game begins at the date: each character's own history takes
    // the entries of his file dated up to it; the countries' rulers by date
    // follow the history's ruler entries up to it; the active wars, without
    // their blocks after the date, become the game's, and the other wars
    // begun by then its previous ones, each keeping its own history and
    // giving its battles to their leaders' histories.
    void ExecuteUpTo(const CDate& date);
    // Empties the database.
    void Reset();
    // The war, about to be destroyed by the game, leaves the lists and its
    // entries leave the shared war root.
    void ForgetWar(const CWar& war);

    bool IsEmpty() const { return m_provinces.empty() && m_countries.empty(); }
    // The history of the province id or the country index; null outside.
    const CProvinceHistoryRoot* GetProvinceHistory(int32_t id) const;
    const CCountryHistoryRoot* GetCountryHistory(int32_t index) const;
    const CDiplomaticHistoryRoot& GetDiplomaticHistory() const { return *m_diplomacy; }
    // One per character file, in the order they were read.
    const std::vector<std::unique_ptr<CCharacterHistoryRoot>>& GetCharacterHistories() const { return m_characters; }
    // Every war's entries, in date order.
    const CWarHistoryRoot& GetWarHistory() const { return *m_warRoot; }
    // The wars with both sides at the history's date, and the others.
    std::vector<const CWar*> GetActiveWars() const;
    std::vector<const CWar*> GetOtherWars() const;

    // The files of one sub-folder to read, as paths, under the mode: the
    // base files that the mod lacks by lower-cased name, then the mod's,
    // each group by lower-cased name.
    static std::vector<std::string> ListFiles(const std::string& baseFolder, const std::string& modFolder,
                                              int32_t mode, const std::string& subFolder);

private:
    void LoadProvinces(const std::vector<std::string>& files);
    void LoadCountries(const std::vector<std::string>& files);
    void LoadWars(const std::vector<std::string>& files);

    // A war of the files with its own history.
    struct SWar
    {
        std::unique_ptr<CWar> war;
        // Also the war's own, which it keeps in the game.
        std::shared_ptr<CWarHistoryRoot> history;
    };

    std::vector<std::unique_ptr<CProvinceHistoryRoot>> m_provinces;
    std::vector<std::unique_ptr<CCountryHistoryRoot>> m_countries;
    std::vector<std::unique_ptr<CCharacterHistoryRoot>> m_characters;
    std::unique_ptr<CDiplomaticHistoryRoot> m_diplomacy;
    std::unique_ptr<CWarHistoryRoot> m_warRoot;
    std::vector<SWar> m_activeWars;
    std::vector<SWar> m_otherWars;
};

inline constinit CSingletonOwner<CHistoryDatabase> g_historyDatabase;

inline CHistoryDatabase& GetHistoryDatabase()
{
    return g_historyDatabase.Get();
}

inline void DestroyHistoryDatabase()
{
    g_historyDatabase.Destroy();
}
