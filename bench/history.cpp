// The history of the large generated world (bench/worldrun.h): every
// province's, country's and character's file read with the start-up's
// replay (-1.1.1 to 2.1.1 to the start), and a bookmark replay across fifty
// years and back. Beside the files the large world writes, each province has
// a second file of dated changes and each country a file of rulers, so that
// the fifty years hold work.
// Goal on the development machine: load plus the start-up replay within
// 0.5 s; a bookmark replay across 50 years within 100 ms.
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"

#include "bench/worldrun.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kSeed = 2024;
constexpr int32_t kFirstYear = 470;
constexpr int32_t kYears = 50;

// Each province a block every five years (people and unrest, and a change of
// controller and back for every seventh), each country a ruler every twenty
// years from its court's men.
void WriteDatedHistory(const fs::path& root)
{
    for (int32_t number = 0; number < benchworld::kLargeCountries; ++number) {
        const std::string tag = benchworld::LargeTag(number);
        const std::string other = benchworld::LargeTag((number + 1) % benchworld::kLargeCountries);
        const int32_t first = 1 + number * benchworld::kProvincesPerCountry;
        for (int32_t id = first; id < first + benchworld::kProvincesPerCountry; ++id) {
            std::ofstream file(root / ("history/provinces/" + std::to_string(id) + " - later.txt"));
            for (int32_t year = kFirstYear; year <= kFirstYear + kYears + 5; year += 5) {
                file << year << ".3.1 = { population = " << 20 + (id + year) % 23 << " revolt_risk = " << year % 4;
                if (id % 7 == 0)
                    file << " controller = " << (year % 10 == 0 ? other : tag);
                file << " }\n";
            }
        }
        const uint32_t court = static_cast<uint32_t>(number * benchworld::kCharactersPerCountry);
        std::ofstream file(root / ("history/countries/" + tag + " - rulers.txt"));
        file << "440.1.1 = { ruler = " << court + 1 << " }\n"
             << "480.6.1 = { ruler = " << court + 4 << " }\n"
             << "500.6.1 = { ruler = " << court + 3 << " }\n";
    }
}

struct SHistoryRun
{
    SHistoryRun() : run(fs::path(TARN_LARGE_WORLD) / "map", true, kSeed, WriteDatedHistory) {}

    benchworld::CWorldRun run;
};

void BM_LargeWorldHistoryLoadAndStartUpReplay(benchmark::State& state)
{
    SHistoryRun history;
    CHistoryDatabase& database = GetHistoryDatabase();
    const CDate start = GetDefines().GetStartDate();
    for (auto _ : state) {
        database.Reset();
        database.Load();
        database.Execute(g_historyBeforeStart, g_historyYearTwo);
        database.Execute(g_historyYearTwo, start);
    }
    state.counters["characters"] = static_cast<double>(database.GetCharacterHistories().size());
}
BENCHMARK(BM_LargeWorldHistoryLoadAndStartUpReplay)->Unit(benchmark::kMillisecond);

// Forward fifty years, then back, one direction per iteration.
void BM_LargeWorldHistoryFiftyYearBookmark(benchmark::State& state)
{
    SHistoryRun history;
    CHistoryDatabase& database = GetHistoryDatabase();
    const CDate from(std::to_string(kFirstYear) + ".1.1");
    const CDate to(std::to_string(kFirstYear + kYears) + ".1.1");
    database.Execute(GetDefines().GetStartDate(), from);
    bool forward = true;
    for (auto _ : state) {
        database.Execute(forward ? from : to, forward ? to : from);
        forward = !forward;
    }
}
BENCHMARK(BM_LargeWorldHistoryFiftyYearBookmark)->Unit(benchmark::kMillisecond);
} // namespace
