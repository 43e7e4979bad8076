// Game days as the game state runs them: twenty years of a new game on the
// sample world, and one year of the playable world and of its larger kin of
// about 3,000 provinces (written into the build tree by scripts/make_world.py
// --provinces, beside the same kind at 1,500 and 6,000), without and with
// computer players; what each year showed (wars, battles, sieges, provinces
// changing owner, trade routes, missions) is printed after it.
// Reported in game days per second, with the average day, the average month
// end, the number of days above one frame, the slowest day and that day's
// time in each step of the day's, the month's and the year's processing.
// Goal on the development machine: an average large-world day (month and
// year ends included) within 0.8 ms, and no day above 16.7 ms (one frame at
// 60 frames per second), so that the fastest speed never costs a frame.
//
// The war year and the crowded province run on the brick world of
// scripts/make_map.py --large with sixty countries of forty provinces each
// and six characters at each court, generated here.
//
// The war year: the large world with twenty wars under way, each with a
// battle, a siege and (where the coast allows) a fight at sea at its start,
// and the battles and sieges that follow. Reported: the combat step's share
// of an average day against the goal of a tenth of the 0.83 ms day budget,
// and the slowest day with combat against one frame.
//
// The computer players' year: the large world with every country run by the
// computer, in replay, so that each day's computer-player jobs run inside
// that day and the commands they post are carried out at its end (each only
// when valid, as the host would). Reported: the computer players' share of
// an average day (the daily jobs and the monthly pass) beside the other
// steps, the commands' share, and the slowest day with its steps, against
// the goals of an average day within 0.83 ms and no day above one frame.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "game/ai/aiagent.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/military/combatmanager.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/map/provincetemplate.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/worlddatabases.h"

#include "app/determinism/worldtally.h"
#include "bench/worldrun.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t kSeed = 2024;
constexpr int32_t kDaysPerYear = 365;
// One frame at 60 frames per second.
constexpr double kFrameMs = 1000.0 / 60.0;

// Where the time of one day went: each step of the day's, the month's and
// the year's processing, in the game state's order of the steps.
struct SDay
{
    std::vector<double> day;
    std::vector<double> month;
    std::vector<double> year;
    // The units the day queued for deletion, deleted after the steps.
    double deletions = 0.0;
    // The countries whose refresh was due refreshed at the day's end, last.
    double refresh = 0.0;
    // How many countries that refresh took.
    int32_t refreshed = 0;
    // The time the day held the processor: the wall time less what the
    // system gave to other work meanwhile (on a shared virtual machine,
    // mostly other guests).
    double processor = 0.0;

    static double Sum(const std::vector<double>& steps)
    {
        double sum = 0.0;
        for (const double step : steps)
            sum += step;
        return sum;
    }
    double Total() const { return Sum(day) + Sum(month) + Sum(year) + deletions + refresh; }
};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// This thread's processor time so far, in milliseconds.
double ThreadProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// FNV-1a over the text save blocks of every country, province and living
// character, after the date and the number of draws: the same figure before
// and after a change shows that the change kept every result of the run.
uint64_t StateDigest()
{
    uint64_t value = 0xCBF29CE484222325ull;
    const auto add = [&value](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            value = (value ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001B3ull;
    };
    const auto addBlock = [&add](const CPersistent& object) {
        CByteBuffer bytes;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&bytes, true, FILE_KIND_TEXT));
            object.Write(writer);
        }
        add(bytes.GetBytes().data(), bytes.GetBytes().size());
    };
    const int64_t counts[] = {GetGameState()->GetDate().GetHours(), int64_t{GetSystem()->GetRandomCount()}};
    add(counts, sizeof(counts));
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        addBlock(*countries.GetCountry(index));
    const CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        addBlock(*map.GetProvince(id));
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        addBlock(*character);
    return value;
}

// A world of scripts/make_world.py a run uses, and its name in the report.
struct SWholeWorld
{
    fs::path folder;
    std::string name;
    int32_t provinces = 0;
};

// The large world: the generated world of about 3,000 provinces, or, when
// TARN_WORLD_PROVINCES says 1504 or 6016, the one of about that size beside
// it.
SWholeWorld SelectedLargeWorld()
{
    std::string size = "3008";
    if (const char* wanted = std::getenv("TARN_WORLD_PROVINCES"); wanted != nullptr)
        if (const std::string given = wanted; given == "1504" || given == "6016")
            size = given;
    return {fs::path(TARN_GENERATED_WORLDS) / size, "large world", std::stoi(size)};
}

SWholeWorld PlayableWorld()
{
    return {fs::path(TARN_GENERATED_WORLDS) / "playable", "playable world", 0};
}

// The world begun as a new game without a screen, or, when TARN_WORLD_ENTRY
// says "screen", entered as the in-game screen enters it, so that its first
// day is the one a player meets (the digest is then another).
std::unique_ptr<benchworld::CWorldRun> StartWholeWorld(const SWholeWorld& world)
{
    const char* entry = std::getenv("TARN_WORLD_ENTRY");
    const bool asScreen = entry != nullptr && std::string(entry) == "screen";
    return std::make_unique<benchworld::CWorldRun>(benchworld::CWorldRun::SWholeWorld{world.folder, asScreen}, kSeed);
}

// The countries that exist.
int32_t LivingCountries()
{
    int32_t living = 0;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        living += countries.GetCountry(index)->Exists() ? 1 : 0;
    return living;
}

// Counts the day's figures outside what callgrind counts.
void CountDay(CWorldTally& tally)
{
    CALLGRIND_STOP_INSTRUMENTATION;
    tally.CountDay();
    CALLGRIND_START_INSTRUMENTATION;
}

// The computer players and their commands are the run's own to count.
void PrintFigures(const char* what, CWorldTally& tally, size_t players = 0, size_t done = 0, size_t refused = 0)
{
    SPlayableWorldFigures figures = tally.Finish();
    figures.computerPlayers = static_cast<int32_t>(players);
    figures.commandsDone = static_cast<int32_t>(done);
    figures.commandsRefused = static_cast<int32_t>(refused);
    std::printf("%s showed:\n%s", what, FormatPlayableWorldFigures(figures).c_str());
}

// The provinces the countries own.
int32_t OwnedProvinces()
{
    int32_t owned = 0;
    const CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        owned += map.GetProvince(id)->GetOwner().GetIndex() != 0 ? 1 : 0;
    return owned;
}

// Runs the steps one by one, as the game state's processing does, and gives
// the time of each.
std::vector<double> RunSteps(CGameState& game, std::span<const CGameState::SStep> steps)
{
    std::vector<double> times;
    for (const CGameState::SStep& step : steps) {
        const Clock::time_point start = Clock::now();
        (game.*step.run)();
        times.push_back(Milliseconds(start, Clock::now()));
    }
    return times;
}

// "<what> 1.234 ms (<step> 0.123, <step> 1.111)", or "" when the
// processing did not run that day.
std::string StepsText(const char* what, const std::vector<double>& times, std::span<const CGameState::SStep> steps)
{
    if (times.empty())
        return std::string();
    char number[32];
    std::snprintf(number, sizeof(number), "%.3f", SDay::Sum(times));
    std::string text = std::string(what) + " " + number + " ms (";
    for (size_t i = 0; i < times.size() && i < steps.size(); ++i) {
        std::snprintf(number, sizeof(number), "%.3f", times[i]);
        text += std::string(i > 0 ? ", " : "") + steps[i].name + " " + number;
    }
    return text + ")";
}

// A world copied into a scratch folder that is the working directory, with
// its databases loaded and a new game started.
// One day as the game state runs it (CGameState::RunDay), each step timed.
SDay RunDay()
{
    CGameState& game = *GetGameState();
    const CDate previous = game.GetDate();
    const double processorStart = ThreadProcessorMs();
    game.SetDate(CDate::FromHours(previous.GetHours() + CDate::kHoursPerDay));
    SDay day;
    day.day = RunSteps(game, CGameState::GetDaySteps());
    const bool newYear = game.GetDate().GetYear() != previous.GetYear();
    if (newYear || game.GetDate().GetMonth() != previous.GetMonth())
        day.month = RunSteps(game, CGameState::GetMonthSteps());
    if (newYear)
        day.year = RunSteps(game, CGameState::GetYearSteps());
    const Clock::time_point start = Clock::now();
    CGameState::DeletePendingUnits();
    const Clock::time_point deleted = Clock::now();
    day.deletions = Milliseconds(start, deleted);
    day.refreshed = game.RefreshDueCountries();
    day.refresh = Milliseconds(deleted, Clock::now());
    day.processor = ThreadProcessorMs() - processorStart;
    return day;
}

void RunWorld(benchmark::State& state, const std::function<std::unique_ptr<benchworld::CWorldRun>()>& start,
              const char* what, int32_t years)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<benchworld::CWorldRun> run = start();
        CWorldTally tally;
        const int32_t owned = OwnedProvinces();
        const double newGame = run->GetNewGameSeconds();
        const double loaded = run->GetLoadSeconds();
        state.ResumeTiming();
        const int32_t days = years * kDaysPerYear;
        double total = 0.0;
        double processor = 0.0;
        double slowestProcessor = 0.0;
        double monthEnds = 0.0;
        int32_t months = 0;
        int32_t overFrame = 0;
        SDay slowest;
        int32_t slowestDay = 0;
        // Under "valgrind --tool=callgrind --instr-atstart=no" only the days
        // are counted, not the loading of the world.
        CALLGRIND_START_INSTRUMENTATION;
        for (int32_t day = 0; day < days; ++day) {
            SDay spent = RunDay();
            CountDay(tally);
            total += spent.Total();
            processor += spent.processor;
            slowestProcessor = std::max(slowestProcessor, spent.processor);
            if (!spent.month.empty()) {
                monthEnds += spent.Total();
                ++months;
            }
            overFrame += spent.Total() > kFrameMs ? 1 : 0;
            if (spent.Total() > slowest.Total()) {
                slowest = std::move(spent);
                slowestDay = day;
            }
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        const uint64_t digest = StateDigest();
        PrintFigures(what, tally);
        run.reset();
        state.counters["days_per_second"] = days / (total / 1000.0);
        state.counters["average_day_ms"] = total / days;
        state.counters["slowest_day_ms"] = slowest.Total();
        state.counters["average_day_processor_ms"] = processor / days;
        state.counters["slowest_day_processor_ms"] = slowestProcessor;
        std::printf("%s: %d days, average day %.4f ms, average month end %.3f ms, %d days above %.1f ms; "
                    "slowest day %.3f ms (day %d of the run; countries' refresh %.3f): %s",
                    what, days, total / days,
                    months > 0 ? monthEnds / months : 0.0, overFrame, kFrameMs, slowest.Total(), slowestDay + 1,
                    slowest.refresh,
                    StepsText("the day's", slowest.day, CGameState::GetDaySteps()).c_str());
        for (const std::string& text : {StepsText("the month's", slowest.month, CGameState::GetMonthSteps()),
                                        StepsText("the year's", slowest.year, CGameState::GetYearSteps())})
            if (!text.empty())
                std::printf(", %s", text.c_str());
        std::printf("\n%s on the processor: average day %.4f ms, slowest day %.3f ms\n",
                    what, processor / days, slowestProcessor);
        std::printf("%s: %d owned provinces, %lld owned province-days; the databases loaded in %.3f s, "
                    "the new game took %.3f s\n",
                    what, owned, static_cast<long long>(owned) * days, loaded, newGame);
        std::printf("%s state digest %016llx\n", what, static_cast<unsigned long long>(digest));
        state.ResumeTiming();
    }
}

// A unit of the country in the province: so many subunits of the type at
// full morale, the combat manager told it arrived.
CUnit& RaiseAt(const std::string& letters, bool navy, int32_t province, const char* type, int32_t count)
{
    CCountry& country = *GetCountryDatabase().FindTag(letters).GetCountry();
    std::unique_ptr<CUnit> unit;
    if (navy)
        unit = std::make_unique<CNavy>(CId());
    else
        unit = std::make_unique<CArmy>(CId());
    const CSubunitType& kind = *CSubunitTypeDatabase::GetInstance().Find(type);
    for (int32_t i = 0; i < count; ++i)
        unit->AddSubunit(MakeSubunit(kind, CId())).SetMorale(CFixedPoint::FromThousandths(3000));
    CUnit& raised = *unit;
    country.AddUnit(std::move(unit));
    raised.SetLocation(province);
    return raised;
}

int32_t SeaNeighbourOf(int32_t land)
{
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(land);
    for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
        if (place.GetNeighbourId(i) >= GetMap()->GetSeaStart())
            return place.GetNeighbourId(i);
    return 0;
}

constexpr int32_t kWars = 20;

// Twenty wars between neighbours of the large world (countries 2w and
// 2w + 1 hold consecutive rows of provinces): in the defender's first
// province both armies meet, in its second the attacker besieges, and in a
// sea zone beside the defender's provinces two fleets meet.
void StartWars()
{
    CCombatManager& combats = CCombatManager::GetInstance();
    std::vector<CUnit*> raised;
    for (int32_t w = 0; w < kWars; ++w) {
        const std::string attacker = benchworld::LargeTag(2 * w);
        const std::string defender = benchworld::LargeTag(2 * w + 1);
        CWar& war = GetActiveWars().Add(std::make_unique<CWar>());
        war.AddAttacker(GetCountryDatabase().FindTag(attacker));
        war.AddDefender(GetCountryDatabase().FindTag(defender));
        war.SetStartDate(GetGameState()->GetDate());
        const int32_t first = 1 + (2 * w + 1) * benchworld::kProvincesPerCountry;
        raised.push_back(&RaiseAt(defender, false, first, "hoplites", 8));
        raised.push_back(&RaiseAt(attacker, false, first, "hoplites", 10));
        raised.push_back(&RaiseAt(attacker, false, first + 1, "levy_spearmen", 6));
        for (int32_t id = first; id < first + benchworld::kProvincesPerCountry; ++id)
            if (const int32_t sea = SeaNeighbourOf(id); sea != 0) {
                raised.push_back(&RaiseAt(defender, true, sea, "triremes", 4));
                raised.push_back(&RaiseAt(attacker, true, sea, "triremes", 5));
                break;
            }
    }
    for (CUnit* unit : raised)
        if (CProvince* here = unit->GetLocationProvince(); here != nullptr && !unit->IsInCombat() && !unit->IsInSiege())
            combats.UnitArrived(*unit, *here);
}

void BM_LargeWorldWarYear(benchmark::State& state)
{
    const std::span<const CGameState::SStep> steps = CGameState::GetDaySteps();
    size_t combatStep = steps.size();
    for (size_t i = 0; i < steps.size(); ++i)
        if (std::string(steps[i].name) == "combats")
            combatStep = i;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<benchworld::CWorldRun> run(std::in_place, fs::path(TARN_LARGE_WORLD) / "map", true, kSeed);
        StartWars();
        const size_t started = CCombatManager::GetInstance().GetCombats().size();
        state.ResumeTiming();
        double total = 0.0;
        double combat = 0.0;
        double slowestCombatDay = 0.0;
        double slowestCombatDayCombat = 0.0;
        int32_t slowestCombatDayNumber = 0;
        int32_t combatDays = 0;
        int32_t overFrame = 0;
        size_t peak = started;
        size_t combatDaysTotal = 0;
        for (int32_t day = 0; day < kDaysPerYear; ++day) {
            const bool fighting = !CCombatManager::GetInstance().GetCombats().empty();
            const SDay spent = RunDay();
            const double spentCombat = combatStep < spent.day.size() ? spent.day[combatStep] : 0.0;
            total += spent.Total();
            combat += spentCombat;
            const size_t alive = CCombatManager::GetInstance().GetCombats().size();
            peak = std::max(peak, alive);
            combatDaysTotal += alive;
            if (fighting) {
                ++combatDays;
                overFrame += spent.Total() > kFrameMs ? 1 : 0;
                if (spent.Total() > slowestCombatDay) {
                    slowestCombatDay = spent.Total();
                    slowestCombatDayCombat = spentCombat;
                    slowestCombatDayNumber = day + 1;
                }
            }
        }
        state.PauseTiming();
        size_t battles = 0;
        for (const auto& war : GetActiveWars().GetWars())
            battles += war->GetBattles().size();
        for (const auto& war : GetPreviousWars().GetWars())
            battles += war->GetBattles().size();
        const double averageDay = total / kDaysPerYear;
        const double averageCombat = combat / kDaysPerYear;
        // The day budget of 0.83 ms; the combats may take a tenth of it.
        constexpr double kDayBudgetMs = 0.83;
        state.counters["average_day_ms"] = averageDay;
        state.counters["average_combat_ms"] = averageCombat;
        state.counters["slowest_combat_day_ms"] = slowestCombatDay;
        std::printf("large world at war: %d wars, %zu combats at the start, at most %zu at once, %.1f on an average "
                    "day, %zu battles recorded in the wars, %d days with combat\n",
                    kWars, started, peak, static_cast<double>(combatDaysTotal) / kDaysPerYear, battles, combatDays);
        std::printf("combat step %.4f ms of an average day of %.4f ms (%.1f %% of the day, %.1f %% of the %.2f ms "
                    "budget; goal below 10 %%)\n",
                    averageCombat, averageDay, averageDay > 0.0 ? 100.0 * averageCombat / averageDay : 0.0,
                    100.0 * averageCombat / kDayBudgetMs, kDayBudgetMs);
        std::printf("slowest day with combat %.3f ms (day %d, its combat step %.3f ms; goal below %.1f ms), "
                    "%d days with combat above a frame\n",
                    slowestCombatDay, slowestCombatDayNumber, slowestCombatDayCombat, kFrameMs, overFrame);
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LargeWorldWarYear)->Iterations(1)->Unit(benchmark::kMillisecond);

// The crowded province: 2,500 to 20,000 armies of one regiment each, of one
// country, standing in one of its provinces on the large world, for 31
// days with a month's end among them, then leaving it one after another for
// a neighbour. Every day each of them looks for a fight there; at the
// month's end each suffers its attrition, which weighs all the armies
// there. Reported: the average day, the month's end, the opponent checks of
// a day (owner groups and units examined) and the time of all the armies'
// leaving. The checks and the month's end grow with the armies, not with
// their square; the leaving nearly so (each army leaving shifts the
// province's list of the later arrivals once).
// Goals at 20,000 armies: the month's end within two frames (33 ms), all
// leaving within 50 ms.
void BM_LargeWorldCrowdedProvince(benchmark::State& state)
{
    const auto armies = static_cast<int32_t>(state.range(0));
    // Any 31 days hold a month's end.
    constexpr int32_t kDays = 31;
    constexpr int32_t kProvince = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<benchworld::CWorldRun> run(std::in_place, fs::path(TARN_LARGE_WORLD) / "map", true, kSeed);
        const std::string owner = benchworld::LargeTag(0);
        std::vector<CUnit*> raised;
        raised.reserve(static_cast<size_t>(armies));
        for (int32_t i = 0; i < armies; ++i)
            raised.push_back(&RaiseAt(owner, false, kProvince, "hoplites", 1));
        const int64_t checksBefore = CCombatManager::GetInstance().GetOpponentChecks();
        state.ResumeTiming();
        double total = 0.0;
        double slowest = 0.0;
        double monthEnd = 0.0;
        for (int32_t day = 0; day < kDays; ++day) {
            const SDay spent = RunDay();
            total += spent.Total();
            slowest = std::max(slowest, spent.Total());
            if (!spent.month.empty())
                monthEnd = spent.Total();
        }
        state.PauseTiming();
        const double checksPerDay =
            static_cast<double>(CCombatManager::GetInstance().GetOpponentChecks() - checksBefore) / kDays;
        // Every army steps out into the next province, in the order raised.
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(kProvince);
        int32_t neighbour = kProvince;
        for (int32_t i = 0; i < place.GetAdjacencyCount() && neighbour == kProvince; ++i)
            if (place.GetNeighbourId(i) < GetMap()->GetSeaStart())
                neighbour = place.GetNeighbourId(i);
        const Clock::time_point leaving = Clock::now();
        for (CUnit* unit : raised)
            unit->SetLocation(neighbour);
        const double left = Milliseconds(leaving, Clock::now());
        state.counters["average_day_ms"] = total / kDays;
        state.counters["month_end_ms"] = monthEnd;
        state.counters["leaving_ms"] = left;
        state.counters["opponent_checks_per_day"] = checksPerDay;
        std::printf("crowded province: %d armies in one province, average day %.3f ms, month end %.3f ms (goal "
                    "at 20000 armies below 33 ms), slowest %.3f ms, %.0f opponent checks a day; all leaving %.3f ms "
                    "(goal at 20000 below 50 ms)\n",
                    armies, total / kDays, monthEnd, slowest, checksPerDay, left);
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LargeWorldCrowdedProvince)
    ->Arg(2'500)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SampleWorldTwentyYears(benchmark::State& state)
{
    RunWorld(
        state, [] { return std::make_unique<benchworld::CWorldRun>(fs::path(TARN_DATA_DIR) / "map", false, kSeed); },
        "sample world", 20);
}
BENCHMARK(BM_SampleWorldTwentyYears)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayableWorldYear(benchmark::State& state)
{
    RunWorld(state, [] { return StartWholeWorld(PlayableWorld()); }, "playable world", 1);
}
BENCHMARK(BM_PlayableWorldYear)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LargeWorldYear(benchmark::State& state)
{
    const SWholeWorld world = SelectedLargeWorld();
    std::printf("the large world of about %d provinces\n", world.provinces);
    RunWorld(state, [&world] { return StartWholeWorld(world); }, "large world", 1);
}
BENCHMARK(BM_LargeWorldYear)->Iterations(1)->Unit(benchmark::kMillisecond);

// The index of the named step; the count of steps when there is none.
size_t FindStep(std::span<const CGameState::SStep> steps, const char* name)
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (std::string(steps[i].name) == name)
            return i;
    return steps.size();
}

// The days of the computer players' year to run: all of them, or, when
// TARN_WORLD_DAYS gives a smaller number, only the first so many (to count
// the first days alone under callgrind; the digest is then another).
int32_t ComputerPlayerDays()
{
    if (const char* wanted = std::getenv("TARN_WORLD_DAYS"); wanted != nullptr)
        if (const int32_t given = std::atoi(wanted); given > 0 && given < kDaysPerYear)
            return given;
    return kDaysPerYear;
}

void ComputerPlayersYear(benchmark::State& state, const SWholeWorld& world)
{
    const int32_t runDays = ComputerPlayerDays();
    const std::span<const CGameState::SStep> daySteps = CGameState::GetDaySteps();
    const std::span<const CGameState::SStep> monthSteps = CGameState::GetMonthSteps();
    const size_t dayAI = FindStep(daySteps, "computer players");
    const size_t monthAI = FindStep(monthSteps, "computer players");
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<benchworld::CWorldRun> run = StartWholeWorld(world);
        const int32_t owned = OwnedProvinces();
        const int32_t countries = LivingCountries();
        const double newGame = run->GetNewGameSeconds();
        const double loaded = run->GetLoadSeconds();
        // The program's commands, so that what goes through the session, such
        // as the computer players' event choices, is carried out.
        InstallGameCommandTypes();
        CHeadlessHost host;
        CGameState& game = *GetGameState();
        host.StartComputerPlayers(kSeed);
        const size_t players = game.GetCountryAIs().size();
        CWorldTally tally;
        state.ResumeTiming();
        std::vector<double> dayTotals(daySteps.size(), 0.0);
        std::vector<double> monthTotals(monthSteps.size(), 0.0);
        double total = 0.0;
        double commandsTotal = 0.0;
        double refreshTotal = 0.0;
        int64_t refreshedTotal = 0;
        double slowestRefresh = 0.0;
        double slowestCommands = 0.0;
        SDay slowest;
        double slowestTotal = 0.0;
        int32_t slowestDay = 0;
        int32_t overFrame = 0;
        double firstDay = 0.0;
        double firstDayProcessor = 0.0;
        // Day 2, when most computer players make their first diplomacy
        // round.
        double secondDayProcessor = 0.0;
        double slowestLaterProcessor = 0.0;
        int32_t laterOverFrame = 0;
        // The later days above a frame on the processor: the day's number,
        // its time and whether it ended a month.
        struct SOverFrame
        {
            int32_t day;
            double processor;
            bool monthEnd;
        };
        std::vector<SOverFrame> laterOverFrameDays;
        // Every later month's end: its day's number and its processor time.
        std::vector<SOverFrame> monthEnds;
        // The slowest later day on the processor, with its steps.
        SDay slowestLater;
        int32_t slowestLaterDay = 0;
        size_t posted = 0;
        size_t refused = 0;
        // The refused commands by type.
        std::map<int32_t, int32_t> refusedTypes;
        CALLGRIND_START_INSTRUMENTATION;
        for (int32_t day = 0; day < runDays; ++day) {
            SDay spent = RunDay();
            const Clock::time_point start = Clock::now();
            const std::vector<CHeadlessHost::SPosted> due = host.TakePosted();
            for (const CHeadlessHost::SPosted& posted : due) {
                const std::unique_ptr<CCommand>& command = posted.command;
                if (command->IsValid()) {
                    command->Execute();
                } else {
                    ++refused;
                    ++refusedTypes[command->GetType()];
                }
            }
            posted += due.size();
            const double carried = Milliseconds(start, Clock::now());
            CountDay(tally);
            const double whole = spent.Total() + carried;
            total += whole;
            commandsTotal += carried;
            refreshTotal += spent.refresh;
            refreshedTotal += spent.refreshed;
            slowestRefresh = std::max(slowestRefresh, spent.refresh);
            for (size_t i = 0; i < spent.day.size() && i < dayTotals.size(); ++i)
                dayTotals[i] += spent.day[i];
            for (size_t i = 0; i < spent.month.size() && i < monthTotals.size(); ++i)
                monthTotals[i] += spent.month[i];
            overFrame += whole > kFrameMs ? 1 : 0;
            if (day == 0) {
                firstDay = whole;
                firstDayProcessor = spent.processor;
            } else {
                if (day == 1)
                    secondDayProcessor = spent.processor;
                if (spent.processor > slowestLaterProcessor) {
                    slowestLaterProcessor = spent.processor;
                    slowestLater = spent;
                    slowestLaterDay = day;
                }
                laterOverFrame += spent.processor > kFrameMs ? 1 : 0;
                if (spent.processor > kFrameMs)
                    laterOverFrameDays.push_back({day + 1, spent.processor, !spent.month.empty()});
                if (!spent.month.empty())
                    monthEnds.push_back({day + 1, spent.processor, true});
            }
            if (whole > slowestTotal) {
                slowestTotal = whole;
                slowest = std::move(spent);
                slowestCommands = carried;
                slowestDay = day;
            }
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        state.PauseTiming();
        const uint64_t digest = StateDigest();
        const double days = runDays;
        const double ai = ((dayAI < dayTotals.size() ? dayTotals[dayAI] : 0.0) +
                           (monthAI < monthTotals.size() ? monthTotals[monthAI] : 0.0)) /
                          days;
        state.counters["average_day_ms"] = total / days;
        state.counters["average_ai_ms"] = ai;
        state.counters["slowest_day_ms"] = slowestTotal;
        std::printf("%s run by %zu computer players: %d days, %zu commands posted, %zu refused", world.name.c_str(),
                    players, runDays, posted, refused);
        for (const auto& [type, count] : refusedTypes)
            std::printf("%s type %d x%d", type == refusedTypes.begin()->first ? " (" : ",", type, count);
        std::printf("%s\n", refusedTypes.empty() ? "" : ")");
        std::printf("average day %.4f ms (goal within 0.83 ms): computer players %.4f ms (%.1f %%; daily jobs "
                    "%.4f, monthly pass %.4f), commands %.4f ms",
                    total / days, ai, total > 0.0 ? 100.0 * ai * days / total : 0.0,
                    dayAI < dayTotals.size() ? dayTotals[dayAI] / days : 0.0,
                    monthAI < monthTotals.size() ? monthTotals[monthAI] / days : 0.0, commandsTotal / days);
        std::printf(", countries' refresh %.4f (slowest %.3f; %.1f of %d countries a day)", refreshTotal / days,
                    slowestRefresh, static_cast<double>(refreshedTotal) / days, GetCountryDatabase().GetCount());
        for (size_t i = 0; i < daySteps.size(); ++i)
            if (i != dayAI)
                std::printf(", %s %.4f", daySteps[i].name, dayTotals[i] / days);
        for (size_t i = 0; i < monthSteps.size(); ++i)
            if (i != monthAI)
                std::printf(", month's %s %.4f", monthSteps[i].name, monthTotals[i] / days);
        std::printf("\n%d days above %.1f ms; slowest day %.3f ms (day %d; commands %.3f, units deleted %.3f, "
                    "countries' refresh %.3f): %s",
                    overFrame, kFrameMs, slowestTotal, slowestDay + 1, slowestCommands, slowest.deletions,
                    slowest.refresh,
                    StepsText("the day's", slowest.day, daySteps).c_str());
        for (const std::string& text : {StepsText("the month's", slowest.month, monthSteps),
                                        StepsText("the year's", slowest.year, CGameState::GetYearSteps())})
            if (!text.empty())
                std::printf(", %s", text.c_str());
        std::printf("\nthe %s of %d provinces and %d countries: %d owned provinces, %lld owned "
                    "province-days; the databases loaded in %.3f s, the new game took %.3f s (goal within 5 s at 3,008 "
                    "provinces); day 1 %.3f ms, "
                    "%.3f ms on the processor (goal within three frames, %.1f ms); day 2 %.3f ms on the processor; "
                    "after day 1 the slowest day %.3f ms on the processor, %d days above a frame on the processor "
                    "(goal none)\n",
                    world.name.c_str(), GetMap()->GetProvinceCount() - 1, countries, owned,
                    static_cast<long long>(owned) * runDays, loaded, newGame,
                    firstDay, firstDayProcessor, 3.0 * kFrameMs, secondDayProcessor, slowestLaterProcessor,
                    laterOverFrame);
        if (!laterOverFrameDays.empty()) {
            std::printf("the later days above a frame on the processor:");
            for (const SOverFrame& entry : laterOverFrameDays)
                std::printf("%s day %d %.1f ms%s", &entry == laterOverFrameDays.data() ? "" : ",", entry.day,
                            entry.processor, entry.monthEnd ? " (a month's end)" : "");
            std::printf("\n");
        }
        if (!monthEnds.empty()) {
            std::printf("the later months' ends on the processor:");
            for (const SOverFrame& entry : monthEnds)
                std::printf("%s day %d %.1f ms", &entry == monthEnds.data() ? "" : ",", entry.day, entry.processor);
            std::printf("\n");
        }
        std::printf("the slowest later day on the processor, day %d: %.3f ms (countries' refresh %.3f): %s",
                    slowestLaterDay + 1, slowestLater.Total(), slowestLater.refresh,
                    StepsText("the day's", slowestLater.day, daySteps).c_str());
        for (const std::string& text : {StepsText("the month's", slowestLater.month, monthSteps),
                                        StepsText("the year's", slowestLater.year, CGameState::GetYearSteps())})
            if (!text.empty())
                std::printf(", %s", text.c_str());
        std::printf("\n");
        std::printf("%s run by the computer players: state digest %016llx\n", world.name.c_str(),
                    static_cast<unsigned long long>(digest));
        PrintFigures((world.name + " run by the computer players").c_str(), tally, players, posted - refused, refused);
        game.SetAIReplay(false);
        game.SetIdler(nullptr);
        SetDiplomacyPoster(nullptr);
        run.reset();
        CAIAgentClearSubscriptions();
        ClearCommandRegistry();
        state.ResumeTiming();
    }
}

void BM_PlayableWorldComputerPlayersYear(benchmark::State& state)
{
    ComputerPlayersYear(state, PlayableWorld());
}
BENCHMARK(BM_PlayableWorldComputerPlayersYear)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LargeWorldComputerPlayersYear(benchmark::State& state)
{
    ComputerPlayersYear(state, SelectedLargeWorld());
}
BENCHMARK(BM_LargeWorldComputerPlayersYear)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
