// The ledger's pages that visit the whole world: the current wars (every
// ordered pair of countries) and the national comparison (every country),
// built on the large generated world of about 3,000 provinces and on its
// kin of about 6,000, which has twice the countries. The wars page should
// take less than one frame at 60 Hz (16.7 ms) on the large world; the
// ratio of the two worlds' times shows how its cost grows with the square
// of the countries. Each is reported by its minimum and median of ten
// repetitions (the median is the library's own).
#include "bench/reported.h"
#include "bench/worldrun.h"

#include "game/country/countrydatabase.h"
#include "game/interface/ledger/ledgerworldpages.h"
#include "game/military/war.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kSeed = 7;

// One world at a time: a run holds the game's singletons. The last one
// is left to the process's end, since the game's own statics may go first.
benchworld::CWorldRun& World(const std::string& provinces)
{
    static std::string current;
    static auto& run = *new std::unique_ptr<benchworld::CWorldRun>();
    static auto& wars = *new std::vector<std::unique_ptr<CWar>>();
    if (current != provinces) {
        wars.clear();
        run.reset();
        run = std::make_unique<benchworld::CWorldRun>(
            benchworld::CWorldRun::SWholeWorld{fs::path(TARN_GENERATED_WORLDS) / provinces}, kSeed);
        current = provinces;
        // A war between every tenth country and the next, so that the
        // page has rows to build as well as pairs to ask.
        const CCountryDatabase& countries = GetCountryDatabase();
        int32_t countriesThatExist = 0;
        for (int32_t i = 1; i + 1 < countries.GetCount(); i += 10) {
            CCountry* attacker = countries.GetCountry(i);
            CCountry* defender = countries.GetCountry(i + 1);
            if (attacker == nullptr || defender == nullptr || !attacker->Exists() || !defender->Exists())
                continue;
            wars.push_back(std::make_unique<CWar>());
            wars.back()->SetName("Bench war " + std::to_string(i));
            wars.back()->AddAttacker(attacker->GetTag());
            wars.back()->AddDefender(defender->GetTag());
        }
        for (int32_t i = 0; i < countries.GetCount(); ++i)
            countriesThatExist += countries.GetCountry(i) != nullptr && countries.GetCountry(i)->Exists() ? 1 : 0;
        std::printf("the world of about %s provinces: %d countries, %d existing, %zu wars\n", provinces.c_str(),
                    countries.GetCount(), countriesThatExist, wars.size());
    }
    return *run;
}

template <typename Build>
void BuildPage(benchmark::State& state, const std::string& provinces, Build build)
{
    World(provinces);
    for (auto _ : state) {
        SLedgerTablePage page = build();
        benchmark::DoNotOptimize(page.data);
    }
}

void BM_CurrentWarsPage_Large(benchmark::State& state)
{
    BuildPage(state, "3008", [] { return BuildCurrentWarsTable(); });
}
void BM_CurrentWarsPage_TwiceTheCountries(benchmark::State& state)
{
    BuildPage(state, "6016", [] { return BuildCurrentWarsTable(); });
}
void BM_ComparisonPage_Large(benchmark::State& state)
{
    BuildPage(state, "3008", [] { return BuildComparisonTable(); });
}
void BM_ComparisonPage_TwiceTheCountries(benchmark::State& state)
{
    BuildPage(state, "6016", [] { return BuildComparisonTable(); });
}
} // namespace

BENCHMARK(BM_CurrentWarsPage_Large)->Apply(ReportedInMilliseconds);
BENCHMARK(BM_ComparisonPage_Large)->Apply(ReportedInMilliseconds);
BENCHMARK(BM_CurrentWarsPage_TwiceTheCountries)->Apply(ReportedInMilliseconds);
BENCHMARK(BM_ComparisonPage_TwiceTheCountries)->Apply(ReportedInMilliseconds);
