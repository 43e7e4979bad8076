// The running game's state, one object reached through GetGameState, which
// makes it on first use: today's date, the game speed and the random state
// recorded at the last daily tick, the provinces by id, the players and who
// controls which country, the hordes, and the rules the countries and
// characters of a running game follow (the court, the construction rules,
// the diplomatic actions). It starts a new game from the loaded world and runs it day by
// day: the daily tick of the clock's commands, or AdvanceDay for a run
// without a screen.
//
// While it exists the game state is the session game (sessiongame.h), which
// the commands that every machine executes in the same order reach, and the
// game link (game/map/gamelink.h) through which provinces, countries and
// characters read the running game and ask it for what lies above them; its
// province table is the one FindProvince reads.
//
// The active wars are the war list of game/military (GetActiveWars); the
// world's databases are loaded before a game starts (worlddatabases.h).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/session/commandauthority.h"
#include "engine/session/sessiongame.h"
#include "game/country/countrytag.h"
#include "game/map/gamelink.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CConstructionRules;
class CCountryAI;
class CScriptReader;
class CScriptWriter;
class CCourt;
class CHordes;
class CWar;

// One player of the game: his name, his machine in the network game (-1 for
// none) and the country he plays (the null tag while he plays none).
struct CPlayerEntry
{
    std::string name;
    int32_t playerId = -1;
    CCountryTag country;
};

class CGameState final : public CSessionGame, public CGameLink, public CPersistent
{
public:
    // Who controls a country (SetController).
    enum EController : int32_t
    {
        CONTROLLER_COMPUTER = 0,
        CONTROLLER_LOCAL_HUMAN = 1,
        CONTROLLER_REMOTE_HUMAN = 2,
    };

    // Installs itself as the session game and the game link.
    CGameState();
    ~CGameState() override;

    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // One game day: the date moves on by 24 hours, then the seed and draw
    // count that the posting machine recorded are compared with this
    // machine's record. On a difference the game is out of step: both lines
    // are logged ("Games out of synch: ...") and the synchronised generator
    // takes the command's seed and draw count. Either way the generator's
    // state is recorded again for the next tick; then the day is processed
    // (RunDay).
    void DailyTick(int32_t seed, int32_t drawCount) override;
    int32_t GetSpeed() const override { return m_speed; }
    // Above 4 stores 4, below 0 stores 0.
    int32_t SetSpeed(int32_t speed) override;
    // Copies the synchronised generator's seed and draw count.
    void StoreRandomState() override;

    void SetDate(const CDate& date) { m_date = date; }
    int32_t GetRandomSeedCopy() const { return m_randomSeedCopy; }
    int32_t GetRandomCountCopy() const { return m_randomCountCopy; }

    // --- The game link ---
    CDate GetDate() const override { return m_date; }
    // While a game runs (StartNewGame until Reset).
    bool IsInGame() const override { return m_inGame; }
    int32_t GetPlayerTagIndex() const override { return m_playerTagIndex; }
    // True when no human controls the country: its index lies past the
    // controller table or its entry is the computer.
    bool IsAIControlled(const CCountryTag& tag) const override;
    // The game's difficulty: the user settings' choice (kept to 0 to 4)
    // when the game state was made or last reset (a new game starts with a
    // reset), or what a game's block read since carried.
    int32_t GetDifficulty() const override { return m_difficulty; }
    // The revolts' independence and defection pass over the country's
    // provinces held by rebels.
    void CheckRebelProvinces(const CCountryTag& tag) override;
    // The on-action lists (game/events/onactiondatabase.h) hold no effects
    // yet: nothing runs.
    void TriggerOnAction(const std::string& name, CScope& scope) override;
    // The game's battles and sieges keep nothing to examine again for a
    // country: nothing changes.
    void RecheckCountryCombats(const CCountryTag& tag) override;
    // The game state moves nothing of its own between the tags: its
    // controllers and generated names stay with the tags.
    void ChangeTag(const CCountryTag& a, const CCountryTag& b) override;

    // --- The game ---
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    // The province of the id, as FindProvince gives it; null for an id
    // outside the province table.
    CProvince* GetProvince(int32_t id) const;
    // Copies the map's provinces into the province table, which FindProvince
    // then reads (SetProvinceTable).
    void SetProvinces();
    // The controller of the country: 0 the computer, 1 this machine's
    // player (who then plays it), 2 a player elsewhere.
    void SetController(const CCountryTag& tag, int32_t controller);

    // --- The players ---
    // The game state is the host's player directory (commandauthority.h)
    // while a game is set up or runs: a machine plays a country when its
    // player holds the country and the controller table gives the country
    // to a human. It installs itself whenever a game starts and whenever a
    // player joins, leaves, or takes or leaves a country, and removes itself
    // when it is destroyed.
    //
    // Appends the player.
    void AddPlayer(const CPlayerEntry& entry);
    // Removes the first player of the machine; false when none plays there.
    bool RemovePlayer(int32_t playerId);
    // The first player of the machine; the null player (id -1) when none plays there.
    const CPlayerEntry& FindPlayerEntry(int32_t playerId) const;
    // The machine's player takes the country, or leaves his country for the
    // null tag. The country he played goes to the computer unless another
    // player holds it; the country he takes gets controller 1 when `local`
    // (he plays at this machine), else 2. False, changing nothing, when
    // nobody plays at the machine.
    bool SetPlayerCountry(int32_t playerId, const CCountryTag& tag, bool local);

    // --- The game's block ---
    // The difficulty statement of the game's block (a save game, and the
    // game a joining machine receives), so that every machine plays at the
    // host's difficulty.
    void WriteDifficulty(CScriptWriter& writer) const;
    // Reads the statement when the reader's key is "difficulty"; false,
    // reading nothing, for any other key. A value that is no difficulty
    // index (0 to 4) is logged and leaves the difficulty as it was.
    bool ReadDifficulty(CScriptReader& reader, int32_t keyId);

    // The names of a country made during the game.
    void SetGeneratedCountryNames(const CCountryTag& tag, std::string name, std::string adjective);
    // The names kept for a country made during the game, which its tag
    // gives (CCountryTag::GetName): those set here, else the localised
    // barbarian name the hordes gave its tag; its letters while it has
    // neither.
    std::string GetGeneratedCountryName(const CCountryTag& tag) const;
    std::string GetGeneratedCountryAdjective(const CCountryTag& tag) const;
    // The hordes of the running game; null while none runs.
    CHordes* GetHordes() const { return m_hordes.get(); }

    // Ends the running game: the hordes, the wars, the rules and the
    // characters made during it go, the province table and the controllers
    // are emptied, and the date and the random copies return to their
    // defaults. The players and the countries they hold stay.
    void Reset();
    // A new game at the date on a freshly loaded world (the countries and
    // provinces are taken as their files left them): the game is reset; the
    // families are read again; the provinces' history and the historical
    // characters are applied up to the date, the characters who live then
    // joining their countries' courts, and the family database completes
    // them; the territories are built; every country is refreshed and set
    // up for the start (CCountry::InitGameStart); the courts are filled and
    // their heirs ranked. The game then runs, every country under the
    // computer but those the players hold, which keep their controllers, and
    // the generator's state is recorded for the first tick; the game state
    // is the host's player directory.
    void StartNewGame(const CDate& start);
    // The date moves on by a day and the day is processed (RunDay), as the
    // daily tick does without the synchronisation check.
    void AdvanceDay();
    // The processing of the day that began when the date moved on from the
    // previous day: the day; when the month changed, the month; when the
    // year changed, after the month, the year.
    void RunDay(const CDate& previousDay);
    // The day: every country's day, then every province's (both from index
    // 0), then each horde's.
    void ProcessDay();
    // The month: the building counts, then every province's month and every
    // country's (both from index 1).
    void ProcessMonth();
    // The year: every province's year, then every country's ledger starts
    // its new year (both from index 1).
    void ProcessYear();

    // --- The steps of the processing ---
    // ProcessDay, ProcessMonth and ProcessYear run the steps of their lists
    // in order; each step is named, so that a measurement can time the
    // steps one by one (bench/world_year) and still run what the game runs.
    struct SStep
    {
        const char* name;
        void (CGameState::*run)();
    };
    static std::span<const SStep> GetDaySteps();
    static std::span<const SStep> GetMonthSteps();
    static std::span<const SStep> GetYearSteps();

    // --- The game's block: saves and the game a joining machine receives ---
    // A save is outside input (a file, or the host's block): what it may
    // hold is bounded, and a statement beyond a bound is logged and skipped.
    static constexpr int32_t MAX_SAVED_HORDES = 10'000;
    static constexpr int32_t MAX_SAVED_WARS = 100'000;
    static constexpr int32_t MAX_SAVED_OBJECTIVES = 1'000'000;
    static constexpr int32_t MAX_SAVED_ID_STATEMENTS = 4711;

    // The statements of the game's block, in their fixed order: the date,
    // the player, the rebel, horde and unit counters, the characters and
    // their objectives, the hordes, the id counters, the religions, every
    // province and country under its number or tag, the diplomacy, the
    // combats, the wars, the barbarian names, the trade routes and the
    // difficulty.
    void Write(CScriptWriter& writer) const override;
    // One statement of the block. A key that names no statement, province,
    // religion or country of this game's data is logged and its value
    // skipped whole, block included.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Once, when the world's databases are loaded: the province and country
    // tables, every controller the computer, the horde tags; no game runs.
    void Setup();
    // Reads a game's block into a fresh game on the loaded world: the
    // running game is ended, the provinces, countries, families, religions,
    // diplomacy and wars start empty, and the block fills them; the players
    // and their controllers stay. The game then runs. A file that cannot be
    // read is logged ("Failed to load save file File exception: ...") and
    // answered false, the loaded-game flag still set: the caller starts a
    // clean game again (StartNewGame) rather than play a half-read one.
    bool LoadGame(CScriptReader& reader);
    // The save game in the file (text, or the binary token form).
    bool LoadGameFile(const std::string& path, bool binary = false);
    // Writes the game's block to the file; an existing save is replaced only
    // once the new one is complete on disc. Throws CFileException when the
    // file cannot be written; the old save then stays.
    void SaveGameFile(const std::string& path, bool binary = false) const;
    bool IsLoadedGame() const { return m_loadedGame; }
    void ClearLoadedGame() { m_loadedGame = false; }
    // Every country refreshes its derived state (index 0 upward); answers
    // the country count.
    int32_t RefreshAllCountries();

    // --- Who plays which country, when a game is prepared or starts ---
    // Every country to the computer, no players, no player country.
    void ResetControllers();
    // A human controller with no player entry behind it goes back to the
    // computer, with an error line ("Human controller set for ...").
    void DropMissingHumans();
    // Logs every inconsistency of the provinces' owners and controllers,
    // the countries' definitions and rulers and their relations; repairs
    // nothing.
    void CheckConsistency() const;
    // The controller table, one entry per country of the table.
    const std::vector<int32_t>& GetControllers() const { return m_controllers; }
    const std::vector<CPlayerEntry>& GetPlayers() const { return m_players; }
    // Takes the players-changed flag: true once after a change.
    bool TakePlayersChanged();

    // --- The rest of the running game ---
    bool IsTutorial() const { return m_tutorial; }
    void SetTutorial(bool tutorial) { m_tutorial = tutorial; }
    int32_t GetTutorialNumber() const { return m_tutorialNumber; }
    void SetTutorialNumber(int32_t number) { m_tutorialNumber = number; }
    // The units to delete at the end of the daily tick; the same id may
    // stand twice.
    const std::vector<CId>& GetPendingDeletions() const { return m_pendingDeletions; }
    // The sea zones most recently given pirates.
    const std::vector<CProvince*>& GetRecentPirateZones() const { return m_recentPirateZones; }
    // The tags "B" and two digits, in table order: the candidates for new hordes.
    const std::vector<CCountryTag>& GetHordeTags() const { return m_hordeTags; }
    // The war that books battles fought outside every war; there is one
    // while a game runs.
    CWar* GetUnattachedBattlesWar() const { return m_unattachedBattlesWar.get(); }

private:
    // Moves the date on by 24 hours; gives the date before.
    CDate MoveDateOn();

    // The steps (see ProcessDay, ProcessMonth and ProcessYear).
    void EndCivilWars();
    void RunCountryDays();
    void RunProvinceDays();
    void RunHordeDays();
    void CountBuildings();
    void RunProvinceMonths();
    void RunCountryMonths();
    void RunProvinceYears();
    void StartLedgerYears();

    CDate m_date;
    int32_t m_speed = 0;
    int32_t m_randomCountCopy = 0;
    int32_t m_randomSeedCopy = 0;
    int32_t m_difficulty;

    bool m_inGame = false;
    int32_t m_playerTagIndex = -1;
    std::vector<int32_t> m_controllers;
    std::vector<CProvince*> m_provinces;
    std::vector<std::pair<std::string, std::string>> m_generatedNames;
    std::unique_ptr<CHordes> m_hordes;
    std::unique_ptr<CCourt> m_court;
    std::unique_ptr<CConstructionRules> m_constructionRules;

    // What the host reads of the players: the game state's own list and
    // controller table, read when it asks.
    class CPlayers final : public CPlayerDirectory
    {
    public:
        explicit CPlayers(const CGameState& game) : m_game(game) {}
        std::string GetPlayerName(int32_t machineId) const override;
        bool PlaysCountry(int32_t machineId, const std::string& countryTag) const override;

    private:
        const CGameState& m_game;
    };
    void InstallPlayerDirectory() const { SetPlayerDirectory(&m_directory); }

    std::vector<CPlayerEntry> m_players;
    CPlayers m_directory{*this};

    // Reading the game's block (gamesave.cpp).
    void ReadActiveObjective(CScriptReader& reader);
    void ReadWar(CScriptReader& reader, bool active);
    void ReadBarbarianNames(CScriptReader& reader);
    // The keys that are no statement: a province number, a religion, a tag.
    void ReadKeyedBlock(CScriptReader& reader);
    // The game of a load, empty, on the world's tables.
    void PrepareLoad();

    bool m_loadedGame = false;
    bool m_tutorial = false;
    int32_t m_tutorialNumber = 0;
    bool m_playersChanged = false;
    bool m_outOfSyncShown = false;
    bool m_aiRunning = false;
    std::vector<CCountryTag> m_hordeTags;
    std::vector<CProvince*> m_recentPirateZones;
    std::vector<CId> m_pendingDeletions;
    std::vector<CCountryAI*> m_aiJobQueue;
    std::unique_ptr<CWar> m_unattachedBattlesWar;
    // What one read of a block has taken so far, against the bounds.
    int32_t m_readHordes = 0;
    int32_t m_readWars = 0;
    int32_t m_readObjectives = 0;
    int32_t m_readIds = 0;
};

// The game state; made on the first call, never null.
CGameState* GetGameState();
// The game state, or null before the first GetGameState.
CGameState* PeekGameState();
// Ends the running game (Reset) and destroys the game state; the next
// GetGameState makes a new one.
void DestroyGameState();
