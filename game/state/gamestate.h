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

#include "engine/graphics/color.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/platform/random.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "engine/session/commandauthority.h"
#include "engine/session/sessiongame.h"
#include "game/country/countrytag.h"
#include "game/country/provincelists.h"
#include "game/history/statistics.h"
#include "game/map/gamelink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CCharacter;
class CConstructionRules;
class CCountry;
class CCountryAI;
class CCourt;
class CHorde;
class CHordes;
class CScriptReader;
class CScriptWriter;
class CSubunitType;
class CUnit;
class CWar;
class CSessionDiplomacyPoster;
class CSessionUnitOrders;
class IGameIdler;

// What the rebels and the pirates order: the session's side of the game
// builds the "move_order" and "buildunit" commands from these and posts
// them, so that they take effect on every machine in command order (and
// count only from the host). It installs itself while its session has
// started; without one the rebels and the pirates order nothing.
class CWorldOrderPoster
{
public:
    CWorldOrderPoster() = default;
    virtual ~CWorldOrderPoster() = default;

    CWorldOrderPoster(const CWorldOrderPoster&) = delete;
    CWorldOrderPoster& operator=(const CWorldOrderPoster&) = delete;

    // The unit's movement is replaced by a path to the province.
    virtual void PostMoveOrder(const CUnit& unit, const CProvince& target) = 0;
    // A unit of one subunit of the type is raised for the country in the
    // province (the command carries two new run-time ids, the subunit's
    // first).
    virtual void PostBuildUnit(const CCountryTag& country, const CSubunitType& type, const CProvince& province,
                               bool mercenary) = 0;
};

// One player of the game: his name, his machine in the network game (-1 for
// none) and the country he plays (the null tag while he plays none).
struct CPlayerEntry
{
    std::string name;
    int32_t playerId = -1;
    CCountryTag country;
    // Whether the local player addresses him in the chat.
    bool chatRecipient = true;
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
    // takes the command's seed and draw count; the first difference of a
    // game also shows the screen's warning ("OOS_TITLE", "OOS_DESC") and
    // posts a pause in the local player's name. Either way the generator's
    // state is recorded again for the next tick; then the day is processed
    // (RunDay). A tick that carries the poster's checksum of the game state
    // (ComputeStateChecksum) for the date of this machine's last check is
    // compared with it too: on a difference "Games out of synch: Checksum
    // is ..." is logged, and the first difference of a game warns and
    // pauses as above; the state is not repaired. Either difference is
    // reported to every machine (CStateReportCommand). After the day of a
    // new month every machine computes the checksum, which the next tick
    // this machine posts carries.
    void DailyTick(int32_t seed, int32_t drawCount, const SStateChecksum* checksum) override;
    using CSessionGame::DailyTick;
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
    // Some entry of the controller table is not the computer. The entries
    // that are not are counted at every change of the table: each King asks
    // every day.
    bool MayHaveHumanPlayers() const override { return m_humanControllers > 0; }
    // The game's difficulty: the user settings' choice (kept to 0 to 4)
    // when the game state was made or last reset (a new game starts with a
    // reset), or what a game's block read since carried.
    int32_t GetDifficulty() const override { return m_difficulty; }
    // The "setdifficulty" command's level, 0 to 4 (the caller checks it).
    void SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }
    // The revolts' independence and defection pass over the country's
    // provinces held by rebels.
    void CheckRebelProvinces(const CCountryTag& tag) override;
    // Draws and fires an event of the on-action's list
    // (COnActionDatabase::Trigger).
    void TriggerOnAction(const std::string& name, CScope& scope) override;
    // The game's battles and sieges keep nothing to examine again for a
    // country: nothing changes.
    void RecheckCountryCombats(const CCountryTag& tag) override;
    // The country known as `a` takes the tag `b`, and the country of `b`
    // the tag `a` (civilwars.cpp).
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
    // Removes the first player of the machine; false when none plays there
    // (and for no machine, -1).
    bool RemovePlayer(int32_t playerId);
    // The first player of the machine; the null player (id -1) when none plays there.
    const CPlayerEntry& FindPlayerEntry(int32_t playerId) const;
    // The machine's player takes the country, or leaves his country for the
    // null tag. The country he played goes to the computer unless another
    // player holds it; the country he takes gets controller 1 when `local`
    // (he plays at this machine), else 2. False, changing nothing, when
    // nobody plays at the machine or another player holds the country.
    bool SetPlayerCountry(int32_t playerId, const CCountryTag& tag, bool local);

    // Whether the game is still being prepared: from the preparation of a
    // game (ResetControllers, Setup) until a "startgame" runs
    // (EndPreparation). Every machine passes both at the same place of the
    // command order, so that what the commands may do is decided alike
    // everywhere.
    bool IsInPreparation() const { return m_inPreparation; }
    void EndPreparation() { m_inPreparation = false; }
    // Why the machine's player may not take the country now; empty when he
    // may. Leaving a country (the null tag) is always allowed; a country
    // another player holds, never; while the game is prepared any player
    // takes a free country, once it has begun only the host's (his console
    // changes the country he plays). Read from the players and the
    // preparation alone, the same on every machine.
    std::string GetCountryRefusal(int32_t playerId, const CCountryTag& tag) const;
    // Why the player may not take a seat now; empty when he may: a player
    // with a name, at a machine where nobody plays yet, whose name no player
    // holds, while the game is prepared.
    std::string GetSeatRefusal(const std::string& name, int32_t playerId) const;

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

    // Ends the running game: the hordes, the wars, the rules, the computer
    // players, the regions' colours and the characters made during it go,
    // the province table is emptied, and the random copies return to their
    // defaults. The date, the players, the controller table and the
    // player's country stay.
    void Reset();
    // A new game at the date: the game is reset; every province and country
    // goes back to what loading the world gave it (ResetWorldObjects); the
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
    // previous day: the day; when the month changed, the month and the
    // screen's month; when the year changed, after the month, the year and
    // the screen's year; last, the units queued for deletion go.
    void RunDay(const CDate& previousDay);
    // The day: the white peace of the wars that no longer move, the
    // pirates, the civil wars, every country's day, then every province's
    // (both from index 0), each horde's, the events' daily pass, the
    // rebels' moves, the screen's day, and the computer players' jobs of the
    // day are queued.
    void ProcessDay();
    // The month: the religions' shares of the world, the building counts,
    // then every province's month and every country's (both from index 1),
    // then the computer players' month, last the events' candidates.
    void ProcessMonth();
    // The year: every province's year, then every country's ledger starts
    // its new year (both from index 1), then the statistics get every
    // country's point of the year (from index 0).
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

    // --- The day, the month and the year (gameday.cpp) ---
    // A new game is entered (the in-game screen's first step for a game not
    // read from a save, and a new game without a screen): the map's searches
    // are prepared (PrepareMapSearches), every religion takes its share of
    // the world at once, then one month is processed, so that the provinces
    // and countries start with their modifiers summed; then the statistics
    // take their first points (SetInGame).
    void EnterNewGame();
    // The game is entered for play (the in-game screen's entry, and a game
    // without a screen that is to run as the screen runs it): a new game's
    // provinces take the winter steps of the start month
    // (StartWinterSteps); the countries (SetUpCountriesForPlay) and then
    // the provinces (SetUpProvincesForPlay) are made ready; every country is
    // refreshed and sums its modifier again, and every existing country
    // other than the null country, the rebels, pirates and barbarians whose
    // computer player has no plan yet makes one; then a new game is entered
    // (EnterNewGame), a loaded one has the map's searches prepared and is
    // marked in game.
    void EnterGame();
    // What the searches read of the map alone is read now, on the thread the
    // days run on, so that the first day spends no time on it.
    void PrepareMapSearches();
    // The countries made ready for play as the game is entered, in the
    // country table's order: every normal country checks its cores
    // (logging what it gains or loses rather than telling the player), its
    // capital and, when it exists, its triggered modifiers, then sums its
    // modifier, its manpower and its war status, and marks its units that
    // stand where it may not go as expelled; an existing country
    // without a living ruler gets a new random one; every country gets its
    // court posts (CCourt::InitTitles), which in a loaded game find their
    // holders among the titles the characters hold; then every country but
    // the null one checks its party leaders (CCourt::ValidatePartyLeaders).
    void SetUpCountriesForPlay();
    // The provinces made ready for a new game, in index order: each fort's
    // garrison is full, and the history entry that gave a rebel-held
    // province to the rebels is dated today (DateControllerEntryToday).
    void SetUpProvincesForPlay();
    // The first dated block of the province's history with an entry of its
    // controller: the entry and its block take today's date.
    void DateControllerEntryToday(CProvince& province);
    // The winter steps a province of the climate's severity (0 none, 1
    // mild, 2 normal, 3 severe) takes when a game starts in the month (0
    // January to 11).
    static int32_t StartWinterSteps(int32_t severity, int32_t month);
    // Each religion's share of the world moves one thousandth toward its
    // target while a game runs (it takes the target at once before), and
    // its omen chance follows the share. The target is the religion's
    // averaged province weight (owned provinces' religious prestige plus
    // 0.100, at most 2.000, over at least one province) against the sum
    // over every religion; the shares stay as they are when that sum is not
    // positive.
    void UpdateReligionShares();

    // --- Civil wars (civilwars.cpp) ---
    // The faction of the tag has won its civil war (CCountry::CivilWarFactionWins).
    void CivilWarFactionWins(const CCountryTag& winner);

    // --- Rebels, pirates, barbarians and hordes (rebels.cpp) ---
    // The poster of the rebels' and pirates' orders; null for none.
    void SetWorldOrderPoster(CWorldOrderPoster* poster) { m_orderPoster = poster; }
    CWorldOrderPoster* GetWorldOrderPoster() const { return m_orderPoster; }
    // Each idle rebel army standing in a province the rebels hold is
    // ordered to the best neighbouring land province that has an owner and
    // that they do not hold: (a draw of 0 to 3) x 1000 + 1000, plus 5000 for
    // every core of a country that owns nothing, plus 10000 for every core
    // the army's own province shares.
    void MoveRebelArmies();
    // Now and then, when the pirates' navy is smaller than they want
    // (PirateNavyWanted over the ports of every country), a ship is raised
    // in the sea zone ChoosePirateSeaZone gives; that zone joins the recent
    // ones, of which the last 10 are kept.
    void UpdatePirates();
    // 1.000 of navy per 20 ports, at least 1.000.
    static CFixedPoint PirateNavyWanted(int32_t ports);
    // The rebels' and pirates' generator: a new game seeds it from the
    // game's seed, a save carries its seed and the draws made since, and a
    // loaded game goes on from there (an older save without them starts it
    // from the game's seed). It is not the synchronised generator: only
    // the host's decisions count, through the orders posted.
    void SeedWorldOrders(int32_t gameSeed);
    int32_t DrawWorldOrders();
    int32_t GetWorldOrdersSeed() const { return m_worldOrdersSeed; }
    int32_t GetWorldOrdersDraws() const { return m_worldOrdersDraws; }
    // The sea zone before the richest unwatched port: each owned port whose
    // sea zone holds no unit and was not chosen lately scores its province's
    // people, plus a draw of 0 to 9 thousand, plus its owner's pirate spawn
    // chance, divided by the fleets in port and by the fort level; null when
    // none qualifies. The draws do not come from the synchronised generator.
    CProvince* ChoosePirateSeaZone();
    // A pirate ship of the first trireme type the sea zone's coasts' owners
    // raise (else the pirates' own) is ordered in the zone.
    void SpawnPirateShip(CProvince* seaZone);
    const std::vector<CProvince*>& GetRecentPirateZones() const { return m_recentPirateZones; }
    // A horde of the tag rises in the province: the province's barbarian
    // power becomes 1.000 and its mercenaries country define 21 x 0.100; the
    // player hears of it when the province or a neighbour is his.
    void SpawnHorde(CProvince* province, const CCountryTag& tag, CFixedPoint sizeFactor);
    // A horde under the first free horde tag; with none free, a rebel army
    // named after the province, which fights or besieges there at once.
    void SpawnHordeOrArmy(CProvince* province, CFixedPoint sizeFactor);
    // The victor beat the horde: he takes 0.200 of its treasury, plus his
    // corruption when positive (at most the whole), his country the rest as
    // income, and country define 13 x the horde's strength in slaves (0.300
    // to the capital, 0.700 over its provinces).
    void DefeatHorde(CCharacter* victor, CHorde* horde);

    // --- The clock, the computer players' jobs and the sync check ---
    // (gameclock.cpp)
    //
    // The screen that runs, or none; not owned. Its session carries the
    // days the clock posts, and it hears of every new day, month and year.
    void SetIdler(IGameIdler* idler) { m_idler = idler; }
    IGameIdler* GetIdler() const { return m_idler; }
    // The in-game screen calls both once per frame: the clock (unless the
    // game is paused) with the real seconds since the screen's previous
    // frame, then the jobs (paused or not).
    //
    // The seconds gather toward the next day, whose length the speed gives
    // (5, 2, 1, 0.5 and 0.001 s at speeds 0 to 4). A day that is due waits
    // while the session is not started, while computer players' jobs are
    // queued, and on a machine that does not host the game (the host's days
    // alone count there); once it can go, the gathered time is dropped and
    // one daily tick goes out with the random state of the last tick, so at
    // most one day is posted per frame.
    void UpdateGameClock(float seconds);
    float GetClockAccumulator() const { return m_clockAccumulator; }
    // The queued jobs, first in first out, until more than 0.02 s of real
    // time passed since the call began; at least one job runs, and a job is
    // never cut short.
    void RunAIJobs();
    // The job joins the end of the queue; the queue does not own it.
    void QueueAIJob(CCountryAI* ai) { m_aiJobQueue.push_back(ai); }
    int32_t GetAIJobCount() const { return static_cast<int32_t>(m_aiJobQueue.size() - m_aiJobNext); }
    // While queued jobs (or the computer players' month) run.
    bool IsAIRunning() const { return m_aiRunning; }
    // The clock that times the jobs, in seconds; the engine's clock
    // (CSystem::GetTime) unless set. For the tests.
    void SetAIClock(std::function<double()> clock) { m_aiClock = std::move(clock); }
    // Replay mode: the day processing runs every queued job itself, so that
    // a run does not depend on the frames' timing (tests, the determinism
    // check). Off by default.
    void SetAIReplay(bool replay) { m_aiReplay = replay; }
    bool IsAIReplay() const { return m_aiReplay; }
    // Every queued job, first in first out, without a time budget.
    void RunAllAIJobs();
    // This machine runs the computer players: its session has started and
    // holds the authority (the host, or a game on one machine).
    bool HoldsAIAuthority() const;
    // Whether the out-of-step warning was shown in this game.
    bool WasOutOfSyncShown() const { return m_outOfSyncShown; }

    // --- The state check (statecheck.cpp) ---
    // A fold of what every machine of a game must hold alike: the date, the
    // countries' treasuries, stability, manpower and relations, their units'
    // places and their subunits' strength and morale, the provinces' owners
    // and controllers, the living characters' places and values. The same
    // on every machine and build for the same game; cheap enough for every
    // month.
    uint32_t ComputeStateChecksum() const;
    // The checksum of this machine's last check, until a tick has carried
    // it; null when none is held.
    const SStateChecksum* GetHeldStateChecksum() const
    {
        return m_stateChecksumHeld ? &m_stateChecksum : nullptr;
    }
    // A difference reported by the machine (the line it logged): every
    // machine logs it, warns its player once a game with the line and the
    // file, and at the first report of a game writes its state beside its
    // logs (GetStateFilePath), so that the machines' files can be compared.
    void ReportOutOfSynch(int32_t machine, const std::string& line);
    // With this set, every game of the process writes its state at every
    // check as well ("logs\\state_<date>.tarn"), so that runs can compare the
    // machines' games month by month. Off by default.
    static void SetStateFileAtEveryCheck(bool write) { s_stateFileAtEveryCheck = write; }
    // "logs\<stem>_<year>_<month>_<day>.tarn".
    static std::string GetStateFilePath(const std::string& stem, const CDate& date);
    // The path of the state file the first report of the game wrote; empty
    // while none was written.
    const std::string& GetOutOfSynchFile() const { return m_outOfSynchFile; }

    // --- White peace (whitepeace.cpp) ---
    // Every active war, in list order, that is three years old or has lost
    // a side, and in which neither side holds a province of the other, ends
    // in a white peace: its members leave it, attackers first, the player
    // is told (when both sides had members), and it joins the previous
    // wars.
    void CheckWhitePeace();
    // Whether some province owned by a country of the owners is controlled
    // by a country of the occupiers (and not by its owner).
    static bool IsOccupiedBy(const std::vector<CCountryTag>& owners, const std::vector<CCountryTag>& occupiers);

    // --- Unit deletion (unitdeletion.cpp) ---
    // Destroys the unit at once: it leaves the selection, its siege, its
    // country and province, its commander's post and its transport; a navy
    // deletes the armies it carries first. The unit is gone on return.
    static void DeleteUnit(CUnit* unit);
    // The unit is deleted at the end of the day's tick, unless it is gone by
    // then; a unit may be queued more than once.
    static void DeleteUnitNext(CUnit& unit);
    // Deletes the queued units, the first queued first; what is queued
    // meanwhile is deleted too, and ids that no longer name a unit are
    // dropped.
    static void DeletePendingUnits();
    static size_t GetPendingDeletionCount();
    // Forgets the queued units (a game that ends).
    static void DropPendingUnits();

    // --- Statistics ---
    // The ledger's series: every country's yearly income and number of
    // owned provinces, one point per year.
    const CStatisticsSet& GetIncomeStatistics() const { return m_incomeStatistics; }
    const CStatisticsSet& GetNationSizeStatistics() const { return m_nationSizeStatistics; }
    CStatisticsSet& GetIncomeStatistics() { return m_incomeStatistics; }
    CStatisticsSet& GetNationSizeStatistics() { return m_nationSizeStatistics; }
    // The in-game screen is entered (true) or left (false). A set that holds
    // no series yet gets every country's first point, the null country's
    // included.
    void SetInGame(bool inGame);
    // The year of the date for the statistics: whole 365-day years since
    // year 0.
    static int32_t GetStatisticsYear(const CDate& date);

    // --- The game's block: saves and the game a joining machine receives ---
    // A save is outside input (a file, or the host's block): what it may
    // hold is bounded, and a statement beyond a bound is logged and skipped.
    static constexpr int32_t MAX_SAVED_HORDES = 10'000;
    static constexpr int32_t MAX_SAVED_WARS = 100'000;
    static constexpr int32_t MAX_SAVED_OBJECTIVES = 1'000'000;
    static constexpr int32_t MAX_SAVED_ID_STATEMENTS = 4711;
    // Armies and fleets, those carried aboard fleets included.
    static constexpr int32_t MAX_SAVED_UNITS = 20'000;
    // Counts a unit block of the game being read: true while the block is
    // within MAX_SAVED_UNITS; beyond it the block is skipped, with the bound
    // logged once.
    bool AdmitReadUnit(CScriptReader& reader);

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
    // tables, every controller the computer, the regions' colours, the horde
    // tags; no game runs.
    void Setup();
    // The colours of "region_colors.txt" in the common folder (the mod's
    // when it has its own), in file order, after those read before; other
    // statements are passed over. Without the file nothing is added.
    void LoadRegionColors();
    const std::vector<CColor>& GetRegionColors() const { return m_regionColors; }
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
    // Every country refreshes whose refresh is due (CCountry::IsRefreshDue),
    // index 0 upward: what a refresh of every country gives. Answers how
    // many did.
    int32_t RefreshDueCountries();

    // --- Who plays which country, when a game is prepared or starts ---
    // Every country to the computer, no players, no player country.
    void ResetControllers();
    // Every country to the computer; the players stay, each with no
    // country ("clear_all_controllers").
    void ClearAllControllers();
    // A human controller with no player entry behind it goes back to the
    // computer, with an error line ("Human controller set for ...").
    void DropMissingHumans();
    // Once a game, when the in-game screen is built and its session has
    // started: a computer player for every country the computer runs (the
    // null country, the rebels, pirates and barbarians, and countries that
    // own nothing included), each told of the wars already fought. Nothing
    // on a machine that does not hold the authority (HoldsAIAuthority).
    void StartAI();
    // The computer players go, and new ones start from the game as it
    // stands, as those of a game loaded from a save of this moment start:
    // what they planned, held and were waiting for is forgotten, and their
    // own generator goes on where it stood. Nothing on a machine that does
    // not hold the authority.
    void RestartAI();
    // The computer players, in country table order.
    const std::vector<std::unique_ptr<CCountryAI>>& GetCountryAIs() const { return m_countryAIs; }
    // Logs every inconsistency of the provinces' owners and controllers,
    // the countries' definitions and rulers and their relations; repairs
    // nothing.
    void CheckConsistency() const;
    // The controller table, one entry per country of the table.
    const std::vector<int32_t>& GetControllers() const { return m_controllers; }
    const std::vector<CPlayerEntry>& GetPlayers() const { return m_players; }
    // The entries, for the chat's recipient flags.
    std::vector<CPlayerEntry>& GetChatPlayers() { return m_players; }
    // Takes the players-changed flag: true once after a change.
    bool TakePlayersChanged();

    // --- The rest of the running game ---
    bool IsTutorial() const { return m_tutorial; }
    void SetTutorial(bool tutorial) { m_tutorial = tutorial; }
    int32_t GetTutorialNumber() const { return m_tutorialNumber; }
    void SetTutorialNumber(int32_t number) { m_tutorialNumber = number; }
    // The tags "B" and two digits, in table order: the candidates for new hordes.
    const std::vector<CCountryTag>& GetHordeTags() const { return m_hordeTags; }
    // The war that books battles fought outside every war; there is one
    // while a game runs.
    CWar* GetUnattachedBattlesWar() const { return m_unattachedBattlesWar.get(); }

private:
    // StartAI's work; with keepGenerator, what starting them draws from
    // their generator is put back.
    void StartCountryAIs(bool keepGenerator);
    // Every computer player goes; the job queue and the agents' event table
    // are emptied.
    void DropAI();
    // The next queued job, taken off the queue; the queue must hold one.
    CCountryAI* TakeAIJob();
    // Takes the job off the queue where it waits; false when it does not.
    bool RemoveAIJob(const CCountryAI* ai);
    void ClearAIJobs();

    // The comparison of the daily tick: on a difference both lines are
    // logged and the generator takes the poster's state; the first
    // difference of a game also warns the player and pauses the game.
    void CheckRandomState(int32_t seed, int32_t drawCount);
    // The comparison of the poster's checksum with the one held for the
    // same date; the held one is given up either way.
    void CheckStateChecksum(const SStateChecksum* checksum);
    // After a difference: the first of a game warns the player and pauses
    // the game; every one is reported to every machine.
    void OnOutOfSynch(const std::string& line);
    // The check after the day of a new month.
    void RecordStateChecksum();
    // Both sets get every country's point of the year (the year steps).
    void AddYearlyStatistics();
    // The screen hears of the new day (the day steps).
    void NotifyNewDay();
    // Moves the date on by 24 hours; gives the date before.
    CDate MoveDateOn();

    // The steps (see ProcessDay, ProcessMonth and ProcessYear).
    void EndCivilWars();
    void RunPirates();
    void RunRebelMoves();
    // Every computer player whose country owns a province, and the
    // barbarians', joins the job queue (not in a tutorial).
    void QueueCountryAIs();
    // In a tutorial, instead: every country the computer runs accepts each
    // request of its inbox that waits for an answer (the answers are posted
    // by the machine that answers for the computer), and its inbox is
    // emptied.
    void AcceptTutorialProposals();
    // The computer players' month, on the machine holding the authority
    // (not in a tutorial), for the countries that own a province.
    void UpdateCountryAIs();
    // The event manager's daily pass and its monthly candidates, both
    // passed over while the tutorial runs.
    void CheckEvents();
    void UpdateEventCandidates();
    // The country's computer player goes, and a new one runs it when the
    // computer controls it (a tag that changed hands).
    void RebuildCountryAI(const CCountryTag& tag);
    // The religion shares: moving a step while the game runs, or at once.
    void UpdateReligionShares(bool step);
    // Each religion's omen chance from its share (after the shares moved,
    // and after a save gave them).
    static void UpdateOmenChances();
    // The sums of modifiers a loaded save held go back to the provinces,
    // countries and characters, and the countries' manpower limits follow.
    void RestoreSavedModifierSums();
    // The main provinces of the territories a save held, taken back by the
    // territories the load builds.
    void ReadTerritoryMains(CScriptReader& reader);
    void RestoreTerritoryMains();
    // The order of the territories' members a save held, taken back by the
    // territories the load builds.
    void ReadTerritoryMembers(CScriptReader& reader);
    void RestoreTerritoryMembers();
    // The order of the countries' province lists, which a load that reads
    // the provinces one by one would not build: the lists whose order is
    // not that of their ids, and the countries' lists taking it back.
    void WriteProvinceOrders(CScriptWriter& writer) const;
    void ReadProvinceOrders(CScriptReader& reader);
    void RestoreProvinceOrders();
    // The country of a loaded game was read from a save that kept its
    // triggered modifiers in force and its sums.
    bool IsCountryAsSaved(const CCountry& country) const;
    void RunReligionShares();
    void RunCountryDays();
    // Every combat's day (after the countries' days, whose units may start new
    // ones).
    void RunCombatDays();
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
    // Read from a save until its territories are built.
    std::vector<int32_t> m_savedTerritoryMains;
    std::vector<int32_t> m_savedTerritoryMembers;
    // Read from a save until the load is done: a country's province lists
    // (owned, controlled, cores) in the order the game held them.
    struct SSavedProvinceOrder
    {
        CCountryTag tag;
        std::array<std::vector<int32_t>, PROVINCE_LIST_COUNT> lists;
    };
    std::vector<SSavedProvinceOrder> m_savedProvinceOrders;
    // Read from a save until the load is done: the manpower limits that
    // differed from the provinces' when it was written.
    std::vector<std::pair<CCountryTag, CFixedPoint>> m_savedMaxManpowers;
    // The entries of m_controllers that are not the computer.
    int32_t m_humanControllers = 0;
    std::vector<CProvince*> m_provinces;
    std::vector<CColor> m_regionColors;
    std::vector<std::pair<std::string, std::string>> m_generatedNames;
    std::unique_ptr<CHordes> m_hordes;
    std::unique_ptr<CCourt> m_court;
    std::unique_ptr<CConstructionRules> m_constructionRules;
    // The sea zones most recently chosen for pirates, the oldest first.
    std::vector<CProvince*> m_recentPirateZones;
    CWorldOrderPoster* m_orderPoster = nullptr;
    CRandom m_worldOrdersRandom;
    int32_t m_worldOrdersSeed = 0;
    int32_t m_worldOrdersDraws = 0;

    // What the host reads of the players: the game state's own list and
    // controller table, read when it asks.
    class CPlayers final : public CPlayerDirectory
    {
    public:
        explicit CPlayers(const CGameState& game) : m_game(game) {}
        std::string GetPlayerName(int32_t machineId) const override;
        bool PlaysCountry(int32_t machineId, const std::string& countryTag) const override;
        int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_game.m_players.size()); }

    private:
        const CGameState& m_game;
    };
    void InstallPlayerDirectory() const { SetPlayerDirectory(&m_directory); }

    std::vector<CPlayerEntry> m_players;
    CPlayers m_directory{*this};
    bool m_inPreparation = true;

    // The clock and the computer players' jobs.
    float m_clockAccumulator = 0.0f;
    IGameIdler* m_idler = nullptr;
    // The units' automatic orders, through the idler's session.
    std::unique_ptr<CSessionUnitOrders> m_unitOrders;
    // The diplomacy's and the computer players' commands, the same way.
    std::unique_ptr<CSessionDiplomacyPoster> m_diplomacyPoster;
    std::vector<std::unique_ptr<CCountryAI>> m_countryAIs;
    // The queued jobs: those from m_aiJobNext on are still to run. The
    // queue empties once its last job is taken, keeping its room for the
    // next day's jobs.
    std::vector<CCountryAI*> m_aiJobQueue;
    size_t m_aiJobNext = 0;
    bool m_aiRunning = false;
    bool m_aiReplay = false;
    std::function<double()> m_aiClock;
    bool m_outOfSyncShown = false;
    SStateChecksum m_stateChecksum;
    bool m_stateChecksumHeld = false;
    static inline bool s_stateFileAtEveryCheck = false;
    bool m_outOfSynchReported = false;
    std::string m_outOfSynchFile;
    CStatisticsSet m_incomeStatistics;
    CStatisticsSet m_nationSizeStatistics;

    // Reading the game's block (gamesave.cpp).
    void ReadActiveObjective(CScriptReader& reader);
    void ReadWar(CScriptReader& reader, bool active);
    void ReadWorldOrders(CScriptReader& reader);
    void ReadBarbarianNames(CScriptReader& reader);
    // The keys that are no statement: a province number, a religion, a tag.
    void ReadKeyedBlock(CScriptReader& reader);
    // The game of a load, empty, on the world's tables.
    // Counts the controller table's entries that are not the computer
    // again, after the table changed.
    void CountHumanControllers();
    void PrepareLoad();
    // Every province reset, then every country, then the provinces again
    // (resetting a country leaves the provinces' lists of it).
    void ResetProvincesAndCountries();
    // The provinces and countries as loading the world left them: reset,
    // then the countries read again from countries.txt and
    // country_colors.txt. A new game builds on this, so that a second game
    // in one process starts from what the first one did.
    void ResetWorldObjects();

    bool m_loadedGame = false;
    bool m_tutorial = false;
    int32_t m_tutorialNumber = 0;
    bool m_playersChanged = false;
    std::vector<CCountryTag> m_hordeTags;
    std::unique_ptr<CWar> m_unattachedBattlesWar;
    // What one read of a block has taken so far, against the bounds.
    int32_t m_readHordes = 0;
    int32_t m_readWars = 0;
    int32_t m_readObjectives = 0;
    int32_t m_readIds = 0;
    int32_t m_readUnits = 0;
};

// The countries' names as one text: "A", "A AND B", "A ,B AND C" (with the
// localised "AND"). The list holds at least one tag.
std::string FormatCountryNames(const std::vector<CCountryTag>& tags);

// The game state; made on the first call, never null.
CGameState* GetGameState();
// The game state, or null before the first GetGameState.
CGameState* PeekGameState();
// Ends the running game (Reset) and destroys the game state; the next
// GetGameState makes a new one.
void DestroyGameState();
