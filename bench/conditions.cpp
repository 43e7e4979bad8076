// Conditions as the game tests them. A block of ten threshold conditions on
// a country's numbers (each holds, so all ten are tested), against the same
// comparisons written in plain C++: goal within 3 times the plain test. And
// the monthly pass of the triggered modifiers over the large world's
// countries (each country asks each modifier whether its condition holds
// today): goal within 1 ms.
#include "bench/worldrun.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/script/countrytriggers.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
constexpr int32_t kSeed = 2024;

// Bounds every country meets.
const char* const kThresholds = "treasury = -1000 tyranny = -1000 stability = -3 war_exhaustion = -1000\n"
                                "blockade = -1000 manpower = -1000 max_manpower = -1000\n"
                                "land_maintenance = -1000 naval_maintenance = -1000 badboy = -1000\n";

std::unique_ptr<CTriggerAnd> ReadBlock(const std::string& text)
{
    CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)), "bench");
    auto block = std::make_unique<CTriggerAnd>();
    reader.Read(*block);
    return block;
}

// The block's test in plain C++: the scope's country, then its numbers.
[[gnu::noinline]] bool PlainThresholds(const CScope& scope)
{
    const CCountry* country = scope.GetThis().GetCountry();
    if (country == nullptr)
        return false;
    const CCountry& c = *country;
    return c.GetTreasury().GetThousandths() >= -1000000 && c.GetTyranny().GetThousandths() >= -1000000 &&
           c.GetStability().GetThousandths() >= -3000 && c.GetWarExhaustion().GetThousandths() >= -1000000 &&
           c.GetBlockadeShare().GetThousandths() >= -1000000 && c.GetManpower().GetThousandths() >= -1000000 &&
           c.GetMaxManpower().GetThousandths() >= -1000000 && c.GetLandMaintenance().GetThousandths() >= -1000000 &&
           c.GetNavalMaintenance().GetThousandths() >= -1000000 &&
           CBadboyTrigger::GetRatio(c.GetBadboy().GetThousandths(), c.GetBadboyLimit().GetThousandths()) >=
               -1000000;
}

void BM_TenThresholdsAsABlock(benchmark::State& state)
{
    const benchworld::CWorldRun run(fs::path(TARN_DATA_DIR) / "map", false, kSeed);
    const std::unique_ptr<CTriggerAnd> block = ReadBlock(kThresholds);
    if (block->GetChildren().size() != 10)
        state.SkipWithError("the block does not read ten conditions");
    CScope scope(0);
    scope.SetThis(GetCountryDatabase().GetCountry(4)->GetTag());
    for (auto _ : state) {
        benchmark::DoNotOptimize(&scope);
        benchmark::DoNotOptimize(block->Evaluate(scope));
    }
}
BENCHMARK(BM_TenThresholdsAsABlock);

void BM_TenThresholdsInPlainCode(benchmark::State& state)
{
    const benchworld::CWorldRun run(fs::path(TARN_DATA_DIR) / "map", false, kSeed);
    CScope scope(0);
    scope.SetThis(GetCountryDatabase().GetCountry(4)->GetTag());
    for (auto _ : state) {
        benchmark::DoNotOptimize(&scope);
        benchmark::DoNotOptimize(PlainThresholds(scope));
    }
}
BENCHMARK(BM_TenThresholdsInPlainCode);

void BM_LargeWorldTriggeredModifierPass(benchmark::State& state)
{
    const benchworld::CWorldRun run(fs::path(TARN_LARGE_WORLD) / "map", true, kSeed);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (auto _ : state)
        for (int32_t index = 1; index < countries.GetCount(); ++index)
            countries.GetCountry(index)->UpdateTriggeredModifiers();
    state.counters["countries"] = countries.GetCount() - 1;
}
BENCHMARK(BM_LargeWorldTriggeredModifierPass)->Unit(benchmark::kMicrosecond);
} // namespace
