// The events on the large generated world (bench/worldrun.h) with the sample
// events repeated to 500 (new ids, the same blocks): the monthly rebuild of
// every country's, character's and province's candidates, and the daily
// pass over one kind's candidates, on successive days so that the three
// kinds take their turns. The computer's choices run after each pass,
// outside the time.
// Goal on the development machine: the daily pass within 0.08 ms on
// average (a tenth of the large world's day) and a rebuild within 5 ms, so
// that a month end stays under a frame. The pass tests every candidate of
// the day's kind and makes one synchronised draw for each that holds, as
// every machine must; "candidates_per_pass" says how many that is (some
// 55,000 here, 132,000 on a province day), so the pass cannot go below
// that many tests and draws.
//
// Beside them, on the sample world, an event that fires itself from its
// option year after year: the memory it leaves behind (see below).
#include "engine/session/command.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/history/countryhistory.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include "bench/worldrun.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kSeed = 2024;
constexpr int32_t kEvents = 500;
constexpr int32_t kFirstId = 100000;

// The sample events file written again and again with fresh ids until it
// holds kEvents events.
void WriteEvents(const fs::path& root)
{
    std::ifstream in(fs::path(TARN_DATA_DIR) / "events" / "sample_events.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string sample = text.str();
    const std::regex id(R"(\bid = \d+)");
    const auto perCopy = std::distance(std::sregex_iterator(sample.begin(), sample.end(), id), std::sregex_iterator());
    fs::create_directories(root / "events");
    std::ofstream out(root / "events" / "bench_events.txt");
    int32_t next = kFirstId;
    for (int32_t written = 0; written + perCopy <= kEvents; written += static_cast<int32_t>(perCopy)) {
        std::string copy;
        auto last = sample.cbegin();
        for (std::sregex_iterator it(sample.begin(), sample.end(), id), end; it != end; ++it) {
            copy.append(last, sample.cbegin() + it->position());
            copy += "id = " + std::to_string(next++);
            last = sample.cbegin() + it->position() + it->length();
        }
        copy.append(last, sample.cend());
        out << copy << "\n";
    }
}

// The candidates of every country, province and character: the checks of
// three days' passes.
int64_t CountCandidates(const CEventManager& manager)
{
    int64_t count = 0;
    CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 0; i < countries.GetCount(); ++i)
        if (const CCountry* country = countries.GetCountry(i))
            count += static_cast<int64_t>(manager.GetCandidates(*country).size());
    const CGameState& game = *GetGameState();
    for (int32_t i = 0; i < game.GetProvinceCount(); ++i)
        if (const CProvince* province = game.GetProvince(i))
            count += static_cast<int64_t>(manager.GetCandidates(*province).size());
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        count += static_cast<int64_t>(manager.GetCandidates(*character).size());
    return count;
}

// The host of a game without a network: it chooses for every country and
// keeps the choices for after the pass.
class CQueuedOptions final : public CEventPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { queued.push_back(std::move(command)); }
    bool IsEventShown(const CEvent&) const override { return false; }
    void ShowEvent(const CEvent&, const CScope&) override {}

    void RunQueued()
    {
        std::vector<std::unique_ptr<CCommand>> due = std::move(queued);
        queued.clear();
        for (const auto& command : due)
            if (command->IsValid())
                command->Execute();
    }

    std::vector<std::unique_ptr<CCommand>> queued;
};

struct SEventsRun
{
    SEventsRun() : run(fs::path(TARN_LARGE_WORLD) / "map", true, kSeed, WriteEvents)
    {
        GetEventManager().SetEventPoster(&options);
        GetEventManager().SetChoiceSource([] { return 42; });
    }
    ~SEventsRun() { GetEventManager().SetEventPoster(nullptr); }

    benchworld::CWorldRun run;
    CQueuedOptions options;
};

void BM_LargeWorldUpdateCandidates(benchmark::State& state)
{
    SEventsRun events;
    for (auto _ : state)
        GetEventManager().UpdateCandidates();
    state.counters["events"] = kEvents;
}
BENCHMARK(BM_LargeWorldUpdateCandidates)->Unit(benchmark::kMillisecond);

void BM_LargeWorldDailyEventPass(benchmark::State& state)
{
    SEventsRun events;
    CEventManager& manager = GetEventManager();
    manager.UpdateCandidates();
    CGameState& game = *GetGameState();
    const CDate start = game.GetDate();
    int32_t day = 0;
    int64_t fired = 0;
    for (auto _ : state) {
        manager.CheckEvents();
        state.PauseTiming();
        fired += static_cast<int64_t>(events.options.queued.size());
        events.options.RunQueued();
        // The next day, and a fresh month's candidates every thirty days.
        ++day;
        game.SetDate(CDate::FromHours(start.GetHours() + day * CDate::kHoursPerDay));
        if (day % 30 == 0)
            manager.UpdateCandidates();
        state.ResumeTiming();
    }
    state.counters["fired_per_pass"] = benchmark::Counter(static_cast<double>(fired) / static_cast<double>(day));
    // Each candidate is one trigger test and, while it holds, one
    // synchronised draw: the floor of the pass.
    state.counters["candidates_per_pass"] = static_cast<double>(CountCandidates(manager)) / 3.0;
}
BENCHMARK(BM_LargeWorldDailyEventPass)->Unit(benchmark::kMicrosecond);

// An event that every country may have, which fires itself again from its
// one option: each time the computer chooses it, it fires once more. It
// draws from its scope's generator as it fires.
constexpr const char* kSelfFiringEvent = R"(
country_event = {
	id = 9801
	title = "EVT6001T"
	desc = "EVT6001D"
	mean_time_to_happen = { days = 1 }
	immediate = { random = { chance = 50 change_variable = { which = heads value = 1 } } }
	option = { name = "EVT6001A" country_event = 9801 }
}
)";

// The bytes the process's heap holds in use, the large blocks included.
double HeapMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

size_t CountEntries(const CHistoryEntry& entry)
{
    size_t count = entry.GetChildCount();
    for (const auto& child : entry.GetChildren())
        count += CountEntries(*child);
    return count;
}

// The sample world with its own events and the self-firing one, four years
// day by day, the choices of each day carried out at its end as the session
// carries them out. Reported after each year: the heap in use, the
// countries' history entries and the events fired so far. Goal: what the
// game holds stays flat while the loop goes on, the fourth year's heap
// within 2 MB of the first's.
void BM_SampleWorldSelfFiringEventYears(benchmark::State& state)
{
    constexpr int32_t kYears = 4;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> heap;
        {
            benchworld::CWorldRun run(fs::path(TARN_DATA_DIR) / "map", false, kSeed, [](const fs::path& root) {
                fs::copy(fs::path(TARN_DATA_DIR) / "events", root / "events", fs::copy_options::recursive);
                std::ofstream(root / "events" / "self_firing.txt") << kSelfFiringEvent;
            });
            CQueuedOptions options;
            GetEventManager().SetEventPoster(&options);
            GetEventManager().SetChoiceSource([] { return 42; });
            CGameState& game = *GetGameState();
            int64_t fired = 0;
            state.ResumeTiming();
            for (int32_t year = 0; year < kYears; ++year) {
                for (int32_t day = 0; day < 365; ++day) {
                    game.AdvanceDay();
                    fired += static_cast<int64_t>(options.queued.size());
                    options.RunQueued();
                }
                state.PauseTiming();
                size_t entries = 0;
                CCountryDatabase& countries = GetCountryDatabase();
                for (int32_t i = 0; i < countries.GetCount(); ++i)
                    if (const CCountry* country = countries.GetCountry(i))
                        entries += CountEntries(country->GetHistory());
                heap.push_back(HeapMegabytes());
                std::printf("self-firing event, year %d: heap %.1f MB, %zu country history entries, %lld choices "
                            "made\n",
                            year + 1, heap.back(), entries, static_cast<long long>(fired));
                state.ResumeTiming();
            }
            state.PauseTiming();
            GetEventManager().SetEventPoster(nullptr);
            GetEventManager().SetChoiceSource(nullptr);
        }
        state.counters["first_year_heap_mb"] = heap.front();
        state.counters["last_year_heap_mb"] = heap.back();
        std::printf("self-firing event: the heap grew %.1f MB from the first year's end to the fourth's (goal below "
                    "2 MB)\n",
                    heap.back() - heap.front());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SampleWorldSelfFiringEventYears)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
