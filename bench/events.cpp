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
#include "engine/session/command.h"
#include "game/events/eventmanager.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include "bench/worldrun.h"

#include <benchmark/benchmark.h>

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
} // namespace
