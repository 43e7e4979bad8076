// Game days as the game state runs them: twenty years of a new game on the
// sample world, and one year of the large generated world (written into the
// build tree by scripts/make_map.py --large) with sixty countries of forty
// provinces each and six characters at each court, generated here.
// Reported in game days per second, with the average day, the average month
// end, the number of days above one frame, the slowest day and that day's
// time in each step of the day's, the month's and the year's processing.
// Goal on the development machine: an average large-world day (month and
// year ends included) within 0.8 ms, and no day above 16.7 ms (one frame at
// 60 frames per second), so that the fastest speed never costs a frame.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/military/combatmanager.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/worlddatabases.h"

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
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    double Total() const { return Sum(day) + Sum(month) + Sum(year); }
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
    day.processor = ThreadProcessorMs() - processorStart;
    return day;
}

void RunWorld(benchmark::State& state, const fs::path& mapFolder, bool large, int32_t years)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<benchworld::CWorldRun> run(std::in_place, mapFolder, large, kSeed);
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
        run.reset();
        state.counters["days_per_second"] = days / (total / 1000.0);
        state.counters["average_day_ms"] = total / days;
        state.counters["slowest_day_ms"] = slowest.Total();
        state.counters["average_day_processor_ms"] = processor / days;
        state.counters["slowest_day_processor_ms"] = slowestProcessor;
        std::printf("%s: %d days, average day %.4f ms, average month end %.3f ms, %d days above %.1f ms; "
                    "slowest day %.3f ms (day %d of the run): %s",
                    large ? "large world" : "sample world", days, total / days,
                    months > 0 ? monthEnds / months : 0.0, overFrame, kFrameMs, slowest.Total(), slowestDay + 1,
                    StepsText("the day's", slowest.day, CGameState::GetDaySteps()).c_str());
        for (const std::string& text : {StepsText("the month's", slowest.month, CGameState::GetMonthSteps()),
                                        StepsText("the year's", slowest.year, CGameState::GetYearSteps())})
            if (!text.empty())
                std::printf(", %s", text.c_str());
        std::printf("\n%s on the processor: average day %.4f ms, slowest day %.3f ms\n",
                    large ? "large world" : "sample world", processor / days, slowestProcessor);
        std::printf("%s state digest %016llx\n", large ? "large world" : "sample world",
                    static_cast<unsigned long long>(digest));
        state.ResumeTiming();
    }
}

void BM_SampleWorldTwentyYears(benchmark::State& state)
{
    RunWorld(state, fs::path(TARN_DATA_DIR) / "map", false, 20);
}
BENCHMARK(BM_SampleWorldTwentyYears)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LargeWorldYear(benchmark::State& state)
{
    RunWorld(state, fs::path(TARN_LARGE_WORLD) / "map", true, 1);
}
BENCHMARK(BM_LargeWorldYear)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
