#include "game/state/gamestate.h"
#include "game/state/unitdeletion.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/globals.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/ai/aiagent.h"
#include "game/ai/countryai.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/definitions/unitcounters.h"
#include "game/economy/trademanager.h"
#include "game/events/eventmanager.h"
#include "game/events/onactiondatabase.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/constructionrules.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/revolts.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/state/gameidler.h"
#include "game/state/unitorders.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kSlowestSpeed = 0;
constexpr int32_t kFastestSpeed = 4;

// The history folders a new game reads.

constinit CSingletonOwner<CGameState> g_gameState;

// Each country of the database from the first index on, in index order; the
// count is read again at every step, as a step may add countries.
template <typename Step>
void ForEachCountry(int32_t first, Step step)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = first; index < countries.GetCount(); ++index)
        step(*countries.GetCountry(index));
}

// The user settings' difficulty, kept to the levels there are.
int32_t SettingsDifficulty()
{
    return std::clamp(GetSettings().GetDifficulty(), DIFFICULTY_VERY_EASY, DIFFICULTY_VERY_HARD);
}

} // namespace

CGameState::CGameState() : m_difficulty(SettingsDifficulty())
{
    SetSessionGame(this);
    SetGameLink(this);
    m_unitOrders = std::make_unique<CSessionUnitOrders>(*this);
    SetUnitOrders(m_unitOrders.get());
    m_diplomacyPoster = std::make_unique<CSessionDiplomacyPoster>(*this);
    if (GetDiplomacyPoster() == nullptr)
        SetDiplomacyPoster(m_diplomacyPoster.get());
}

CGameState::~CGameState()
{
    if (GetPlayerDirectory() == &m_directory)
        SetPlayerDirectory(nullptr);
    // The routes leave the provinces and countries while they live.
    DestroyTradeManager();
    // The rules and hordes go with their owners; the game's other objects
    // belong to singletons of their own, which the end of the program
    // deletes in its own order.
    if (GetGameLink() == this)
        SetGameLink(nullptr);
    if (!m_provinces.empty())
        SetProvinceTable({});
    if (GetSessionGame() == this)
        SetSessionGame(nullptr);
    if (GetUnitOrders() == m_unitOrders.get())
        SetUnitOrders(nullptr);
    if (GetDiplomacyPoster() == m_diplomacyPoster.get())
        SetDiplomacyPoster(nullptr);
}

void CGameState::DailyTick(int32_t seed, int32_t drawCount, const SStateChecksum* checksum)
{
    const CDate previousDay = MoveDateOn();
    TARN_LOG(LOG_RANDOM) << "Daily tick on " << m_date.ToString() << std::endl;

    CheckRandomState(seed, drawCount);
    CheckStateChecksum(checksum);
    // The copies the next tick carries: where every machine stands before
    // the day's draws.
    StoreRandomState();
    RunDay(previousDay);
    if (m_date.GetMonth() != previousDay.GetMonth() || m_date.GetYear() != previousDay.GetYear())
        RecordStateChecksum();
}

int32_t CGameState::SetSpeed(int32_t speed)
{
    m_speed = std::clamp(speed, kSlowestSpeed, kFastestSpeed);
    return m_speed;
}

void CGameState::StoreRandomState()
{
    const CSystem* system = GetSystem();
    m_randomCountCopy = system->GetRandomCount();
    m_randomSeedCopy = system->GetRandomSeed();
}

// --- The game link ---

namespace
{
// The barbarian name key the hordes gave the tag; empty for none ("x").
std::string BarbarianNameKey(const CHordes* hordes, const CCountryTag& tag)
{
    if (hordes == nullptr)
        return std::string();
    const std::vector<std::string>& keys = hordes->GetBarbarianNameKeys();
    const auto index = static_cast<size_t>(tag.GetIndex());
    return index < keys.size() && keys[index] != "x" ? keys[index] : std::string();
}
} // namespace

std::string CGameState::GetGeneratedCountryName(const CCountryTag& tag) const
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index < m_generatedNames.size() && !m_generatedNames[index].first.empty())
        return m_generatedNames[index].first;
    // The name a horde's rise gave the tag.
    if (!BarbarianNameKey(m_hordes.get(), tag).empty())
        return m_hordes->GetBarbarianName(tag);
    return tag.GetLetters();
}

std::string CGameState::GetGeneratedCountryAdjective(const CCountryTag& tag) const
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index < m_generatedNames.size() && !m_generatedNames[index].second.empty())
        return m_generatedNames[index].second;
    if (!BarbarianNameKey(m_hordes.get(), tag).empty())
        return m_hordes->GetBarbarianAdjective(tag);
    return tag.GetLetters();
}

bool CGameState::IsAIControlled(const CCountryTag& tag) const
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    return index >= m_controllers.size() || m_controllers[index] == CONTROLLER_COMPUTER;
}

void CGameState::CountHumanControllers()
{
    m_humanControllers = static_cast<int32_t>(std::count_if(
        m_controllers.begin(), m_controllers.end(), [](int32_t controller) { return controller != CONTROLLER_COMPUTER; }));
}

void CGameState::WriteDifficulty(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_DIFFICULTY, m_difficulty);
}

bool CGameState::ReadDifficulty(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_DIFFICULTY)
        return false;
    int32_t difficulty = m_difficulty;
    if (!reader.ReadInt(difficulty)) {
        // The reader has recorded the malformed value.
        reader.SkipBlock();
        return true;
    }
    if (difficulty < DIFFICULTY_VERY_EASY || difficulty > DIFFICULTY_VERY_HARD) {
        TARN_LOG(LOG_ERROR) << "No difficulty " << difficulty << " (file " << reader.GetFileName() << ", line "
                            << reader.GetLine() << "); the game stays at " << m_difficulty << "\n";
        return true;
    }
    m_difficulty = difficulty;
    return true;
}

void CGameState::CheckRebelProvinces(const CCountryTag& tag)
{
    if (CCountry* country = tag.GetCountry())
        GetRevolts().CheckRebelProvinces(*country, true);
}

// --- The game ---

CProvince* CGameState::GetProvince(int32_t id) const
{
    return id >= 0 && id < GetProvinceCount() ? m_provinces[static_cast<size_t>(id)] : nullptr;
}

void CGameState::SetProvinces()
{
    m_provinces.clear();
    if (const CMap* map = GetMap())
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
            m_provinces.push_back(map->GetProvince(id));
    SetProvinceTable(m_provinces);
}

void CGameState::SetController(const CCountryTag& tag, int32_t controller)
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index >= m_controllers.size())
        m_controllers.resize(index + 1, CONTROLLER_COMPUTER);
    m_controllers[index] = controller;
    CountHumanControllers();
    m_playersChanged = true;
    if (controller == CONTROLLER_LOCAL_HUMAN)
        m_playerTagIndex = tag.GetIndex();
    else if (m_playerTagIndex == tag.GetIndex())
        m_playerTagIndex = -1;
    InstallPlayerDirectory();
}

// --- The players ---

namespace
{
// Why the machine's player may not take the country because another player
// holds it (a seat of a saved game whose player has not come back holds its
// country too); empty when none does.
std::string HolderRefusal(const std::vector<CPlayerEntry>& players, int32_t playerId, const CCountryTag& tag)
{
    if (!tag.IsValid())
        return std::string();
    for (const CPlayerEntry& entry : players)
        if (entry.playerId != playerId && entry.country.IsValid() && entry.country.GetIndex() == tag.GetIndex())
            return entry.name + " plays " + tag.GetLetters();
    return std::string();
}
} // namespace

void CGameState::AddPlayer(const CPlayerEntry& entry)
{
    m_players.push_back(entry);
    m_playersChanged = true;
    InstallPlayerDirectory();
}

bool CGameState::RemovePlayer(int32_t playerId)
{
    const auto found = std::find_if(m_players.begin(), m_players.end(),
                                    [playerId](const CPlayerEntry& entry) { return entry.playerId == playerId; });
    InstallPlayerDirectory();
    m_playersChanged = true;
    // No machine names no seat: the seats of a saved game whose players have
    // not come back are all at no machine.
    if (playerId == -1 || found == m_players.end())
        return false;
    m_players.erase(found);
    return true;
}

const CPlayerEntry& CGameState::FindPlayerEntry(int32_t playerId) const
{
    static const CPlayerEntry kNoPlayer;
    for (const CPlayerEntry& entry : m_players)
        if (entry.playerId == playerId)
            return entry;
    return kNoPlayer;
}

bool CGameState::SetPlayerCountry(int32_t playerId, const CCountryTag& tag, bool local)
{
    const auto found = std::find_if(m_players.begin(), m_players.end(),
                                    [playerId](const CPlayerEntry& entry) { return entry.playerId == playerId; });
    if (playerId == -1 || found == m_players.end()) {
        TARN_LOG(LOG_GAME) << "Attempted to assign " << tag.GetLetters() << " to nonextistant human " << playerId
                           << std::endl;
        return false;
    }
    if (const std::string held = HolderRefusal(m_players, playerId, tag); !held.empty()) {
        TARN_LOG(LOG_ERROR) << "Machine " << playerId << " not seated on " << tag.GetLetters() << ": " << held
                            << std::endl;
        return false;
    }
    const CCountryTag former = found->country;
    found->country = tag;
    if (former.IsValid() && !(former == tag)) {
        const bool held = std::any_of(m_players.begin(), m_players.end(), [&former](const CPlayerEntry& entry) {
            return entry.playerId != -1 && entry.country == former;
        });
        if (!held) {
            SetController(former, CONTROLLER_COMPUTER);
            TARN_LOG(LOG_GAME) << "AI will control " << former.GetLetters() << std::endl;
        }
    }
    if (tag.IsValid()) {
        SetController(tag, local ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_REMOTE_HUMAN);
        TARN_LOG(LOG_GAME) << (local ? "Local" : "Remote") << " player will control " << tag.GetLetters()
                           << std::endl;
    }
    InstallPlayerDirectory();
    return true;
}

std::string CGameState::GetCountryRefusal(int32_t playerId, const CCountryTag& tag) const
{
    if (!tag.IsValid())
        return std::string();
    if (std::string held = HolderRefusal(m_players, playerId, tag); !held.empty())
        return held;
    if (!m_inPreparation && playerId != kHostMachineId)
        return "the game has begun, and only the host's player changes country in it";
    return std::string();
}

std::string CGameState::GetSeatRefusal(const std::string& name, int32_t playerId) const
{
    if (name.empty())
        return "the player has no name";
    if (playerId == -1)
        return "the player plays at no machine";
    for (const CPlayerEntry& entry : m_players) {
        // Names are compared exactly.
        if (entry.name == name)
            return "a player of the name " + name + " is in the game";
        if (entry.playerId == playerId)
            return "machine " + std::to_string(playerId) + " has its player, " + entry.name;
    }
    if (!m_inPreparation)
        return "the game has begun";
    return std::string();
}

std::string CGameState::CPlayers::GetPlayerName(int32_t machineId) const
{
    return machineId == -1 ? std::string() : m_game.FindPlayerEntry(machineId).name;
}

bool CGameState::CPlayers::PlaysCountry(int32_t machineId, const std::string& countryTag) const
{
    if (machineId == -1)
        return false;
    // The rebels' and pirates' orders come from the host's own day alone,
    // whoever holds their tags.
    const CCountryTag tag = GetCountryDatabase().FindTag(countryTag);
    if (tag.IsRebel() || tag.IsPirate())
        return false;
    for (const CPlayerEntry& entry : m_game.m_players)
        if (entry.playerId == machineId && entry.country.IsValid() && entry.country.GetLetters() == countryTag &&
            !m_game.IsAIControlled(entry.country))
            return true;
    return false;
}

void CGameState::SetGeneratedCountryNames(const CCountryTag& tag, std::string name, std::string adjective)
{
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index >= m_generatedNames.size())
        m_generatedNames.resize(index + 1);
    m_generatedNames[index] = {std::move(name), std::move(adjective)};
}

void CGameState::Reset()
{
    m_inGame = false;
    // The routes leave the provinces and countries they are listed with.
    DestroyTradeManager();
    DropAI();
    m_regionColors.clear();
    m_aiRunning = false;
    m_clockAccumulator = 0.0f;
    m_outOfSyncShown = false;
    m_stateChecksumHeld = false;
    m_outOfSynchReported = false;
    m_outOfSynchFile.clear();
    m_incomeStatistics.Clear();
    m_nationSizeStatistics.Clear();
    // The armies and navies of the game that ends, before the battles and
    // provinces they stand in.
    DeleteAllUnits();
    m_hordes.reset();
    m_recentPirateZones.clear();
    // The history's entries forget the wars before they go.
    for (CWarList* wars : {&GetActiveWars(), &GetPreviousWars()})
        for (const std::unique_ptr<CWar>& war : wars->GetWars())
            GetHistoryDatabase().ForgetWar(*war);
    GetActiveWars().Clear();
    GetPreviousWars().Clear();
    // A new record for the battles fought outside every war.
    m_unattachedBattlesWar = std::make_unique<CWar>();
    m_loadedGame = false;
    m_outOfSyncShown = false;
    m_aiRunning = false;
    CCombatManager::Destroy();
    m_court.reset();
    m_constructionRules.reset();
    m_provinces.clear();
    SetProvinceTable(m_provinces);
    m_generatedNames.clear();
    m_randomCountCopy = 0;
    m_randomSeedCopy = 0;
    // The difficulty of a new game is this machine's choice; a game read
    // afterwards brings its own.
    m_difficulty = SettingsDifficulty();
    SetRebelCounter(1);
    SetNextHordeId(0);
    SetSubunitCounter(1);
    // The ids this machine gives out (the computer players', the units'
    // raised) start again as in a program that played no game before: the
    // units and computer players of the game that ends are gone by now.
    RestartIdCounter();
    // A game starts from no share of the world and no omen chance, as the
    // first of the program does, whatever the game before left: the sums
    // made before the shares are first told take them in.
    for (CReligion* religion : GetReligionDatabase().GetReligions())
        religion->SetShare(CFixedPoint());
    UpdateOmenChances();
}

void CGameState::StartNewGame(const CDate& start)
{
    // The countries the players took while the game was set up stay theirs.
    std::vector<std::pair<CCountryTag, int32_t>> held;
    for (const CPlayerEntry& entry : m_players)
        if (entry.country.IsValid() && !IsAIControlled(entry.country))
            held.emplace_back(entry.country, m_controllers[static_cast<size_t>(entry.country.GetIndex())]);
    Reset();
    GetEventManager().RestartChoices();
    // Everyone else's country goes to the computer.
    m_controllers.assign(static_cast<size_t>(GetCountryDatabase().GetCount()), CONTROLLER_COMPUTER);
    CountHumanControllers();
    m_playerTagIndex = -1;
    for (const auto& [tag, controller] : held)
        SetController(tag, controller);
    m_date = start;
    SetProvinces();
    ResetWorldObjects();
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    families.DeleteAllCharacters();
    families.Load();

    // The court, then the history up to the start.
    m_court = std::make_unique<CCourt>();
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Reset();
    // The relations of an earlier game end: the history's come into force.
    CDiplomacy& diplomacy = GetDiplomacy();
    while (!diplomacy.GetRelations().empty())
        diplomacy.EndRelation(diplomacy.GetRelations().back().get());
    diplomacy.ResetHistory();
    history.Load();
    history.Execute(g_historyBeforeStart, g_historyYearTwo);
    history.Execute(g_historyYearTwo, start);
    history.ExecuteUpTo(start);
    // History has brought the characters born by the start to life; those
    // born later wait.
    for (CCharacter* character : std::vector(families.GetLiving().begin(), families.GetLiving().end())) {
        const CCountryTag& tag = character->GetCountryTag();
        if (CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr)
            country->AddCharacter(*character);
    }
    families.FinishHistory(start);
    families.ApplyDna();
    BuildTerritories();

    // The rules of a running game.
    m_constructionRules = std::make_unique<CConstructionRules>();
    m_hordes = std::make_unique<CHordes>();
    m_hordes->SetDefeatHandler([this](CHorde& horde, CCharacter* victor) { DefeatHorde(victor, &horde); });
    m_inGame = true;

    ForEachCountry(0, [](CCountry& country) {
        country.GetTechnology().RebuildAllowed();
        country.Refresh();
        country.RecalculateModifier();
        country.RecalculateMaxManpower();
    });
    ForEachCountry(0, [](CCountry& country) { country.InitGameStart(); });
    CCourt::EnterGame();
    StoreRandomState();
    // The computer players, the rebels and the pirates decide from the
    // game's seed.
    SeedAIRandom(static_cast<uint32_t>(m_randomSeedCopy));
    SeedWorldOrders(m_randomSeedCopy);
    InstallPlayerDirectory();
}

CDate CGameState::MoveDateOn()
{
    const CDate previousDay = m_date;
    m_date = CDate::FromHours(static_cast<int32_t>(static_cast<uint32_t>(m_date.GetHours()) + CDate::kHoursPerDay));
    return previousDay;
}

void CGameState::AdvanceDay()
{
    RunDay(MoveDateOn());
}

void CGameState::RunDay(const CDate& previousDay)
{
    ProcessDay();
    const bool newYear = m_date.GetYear() != previousDay.GetYear();
    if (newYear || m_date.GetMonth() != previousDay.GetMonth()) {
        ProcessMonth();
        if (m_idler != nullptr)
            m_idler->OnNewMonth();
    }
    if (newYear) {
        ProcessYear();
        if (m_idler != nullptr)
            m_idler->OnNewYear();
    }
    // Last, the units the day queued for deletion.
    DeletePendingUnits();
    // The countries' facts that their refresh sums (their people, their tax
    // income, their cities ...) are brought up to the day's end, as a game
    // loaded on this day finds them: what the day changed outside the moves
    // that refresh a country at once is in them too. A country none of
    // whose refresh's inputs changed since its last refresh holds them.
    RefreshDueCountries();
}

void CGameState::TriggerOnAction(const std::string& name, CScope& scope)
{
    GetOnActionDatabase().Trigger(name, scope);
}

void CGameState::CheckEvents()
{
    if (!m_tutorial)
        GetEventManager().CheckEvents();
}

void CGameState::UpdateEventCandidates()
{
    if (!m_tutorial)
        GetEventManager().UpdateCandidates();
}

void CGameState::RecheckCountryCombats(const CCountryTag& tag)
{
    if (CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr)
        CCombatManager::GetInstance().RecheckCountryCombats(*country);
}

void CGameState::RunCombatDays()
{
    CCombatManager::GetInstance().DailyUpdate();
}

namespace
{
void RunSteps(CGameState& game, std::span<const CGameState::SStep> steps)
{
    for (const CGameState::SStep& step : steps)
        (game.*step.run)();
}
} // namespace

std::span<const CGameState::SStep> CGameState::GetDaySteps()
{
    static constexpr std::array<SStep, 11> kSteps = {{
        {"white peace", &CGameState::CheckWhitePeace},
        {"pirates", &CGameState::RunPirates},
        {"civil wars", &CGameState::EndCivilWars},
        {"countries and courts", &CGameState::RunCountryDays},
        {"combats", &CGameState::RunCombatDays},
        {"provinces", &CGameState::RunProvinceDays},
        {"hordes", &CGameState::RunHordeDays},
        {"events", &CGameState::CheckEvents},
        {"rebels", &CGameState::RunRebelMoves},
        {"screen's day", &CGameState::NotifyNewDay},
        {"computer players", &CGameState::QueueCountryAIs},
    }};
    return kSteps;
}

std::span<const CGameState::SStep> CGameState::GetMonthSteps()
{
    static constexpr std::array<SStep, 6> kSteps = {{
        {"religion shares", &CGameState::RunReligionShares},
        {"building counts", &CGameState::CountBuildings},
        {"provinces", &CGameState::RunProvinceMonths},
        {"countries and courts", &CGameState::RunCountryMonths},
        {"computer players", &CGameState::UpdateCountryAIs},
        {"event candidates", &CGameState::UpdateEventCandidates},
    }};
    return kSteps;
}

std::span<const CGameState::SStep> CGameState::GetYearSteps()
{
    static constexpr std::array<SStep, 3> kSteps = {{
        {"provinces", &CGameState::RunProvinceYears},
        {"ledgers", &CGameState::StartLedgerYears},
        {"statistics", &CGameState::AddYearlyStatistics},
    }};
    return kSteps;
}

void CGameState::ProcessDay()
{
    RunSteps(*this, GetDaySteps());
}

void CGameState::ProcessMonth()
{
    RunSteps(*this, GetMonthSteps());
}

void CGameState::ProcessYear()
{
    RunSteps(*this, GetYearSteps());
}

void CGameState::EndCivilWars()
{
    // The civil wars first: a faction whose opponent lost everything wins,
    // and long stalemates end.
    ForEachCountry(0, [](CCountry& country) { country.CheckCivilWarEnd(); });
}

void CGameState::RunCountryDays()
{
    // The country's day runs its court's: marriages, successions and every
    // member's day.
    ForEachCountry(0, [](CCountry& country) { country.DailyUpdate(); });
}

void CGameState::RunProvinceDays()
{
    const CDate today = GetToday();
    for (CProvince* province : m_provinces)
        province->DailyUpdate(today);
}

void CGameState::RunHordeDays()
{
    if (m_hordes != nullptr)
        m_hordes->DailyUpdate();
}

void CGameState::CountBuildings()
{
    // The real buildings are picked out once, so that each province only
    // compares its slots.
    struct SCounted
    {
        CBuilding* building;
        size_t index;
    };
    std::vector<SCounted> counted;
    for (CBuilding* building : GetBuildingDatabase().GetElements()) {
        building->ResetCount();
        if (building->IsValid())
            counted.push_back({building, static_cast<size_t>(building->GetIndex())});
    }
    for (const CProvince* province : m_provinces)
        for (const SCounted& entry : counted)
            if (province->HoldsRealBuilding(*entry.building, entry.index))
                entry.building->IncrementCount();
}

void CGameState::RunProvinceMonths()
{
    for (size_t id = 1; id < m_provinces.size(); ++id) {
        if (id + 3 < m_provinces.size())
            m_provinces[id + 3]->PrefetchObject();
        if (id + 2 < m_provinces.size())
            m_provinces[id + 2]->PrefetchMonthData();
        if (id + 1 < m_provinces.size())
            m_provinces[id + 1]->PrefetchTradeRoutes();
        m_provinces[id]->MonthlyUpdate();
    }
}

void CGameState::RunCountryMonths()
{
    ForEachCountry(1, [this](CCountry& country) {
        // The country's month keeps up its court and ranks its heirs; the
        // members' ages follow it.
        country.MonthlyUpdate();
        if (m_court != nullptr)
            CCourt::UpdateAges(country);
    });
}

void CGameState::RunProvinceYears()
{
    for (size_t id = 1; id < m_provinces.size(); ++id)
        m_provinces[id]->YearlyUpdate();
}

void CGameState::StartLedgerYears()
{
    ForEachCountry(1, [](CCountry& country) { country.NewLedgerYear(); });
}

CGameState* GetGameState()
{
    return &g_gameState.Get();
}

CGameState* PeekGameState()
{
    return g_gameState.IsCreated() ? &g_gameState.Get() : nullptr;
}

void DestroyGameState()
{
    if (g_gameState.IsCreated())
        g_gameState.Get().Reset();
    g_gameState.Destroy();
}
