// Writing and reading the game's block of the large generated world (sixty
// countries of forty provinces, six characters at each court; written into
// the build tree by scripts/make_map.py --large) after a year of play, in
// the text and the binary token form. Goals on the development machine: a
// write within three frames at 60 frames per second (50 ms), so that an
// autosave does not stall the game; a load within 0.5 s; reading the binary
// form at least twice as fast as the text (BM_ReadBlock: the tokens alone,
// without what the game does with them). The block's size is reported with
// each.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include "bench/worldrun.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kSeed = 2024;
constexpr int32_t kDaysPerYear = 365;

// The large world after a year, for one measurement; it goes with the
// measurement, before the program's own objects do.
class CYearOfTheLargeWorld
{
public:
    CYearOfTheLargeWorld() : m_run(fs::path(TARN_LARGE_WORLD) / "map", true, kSeed)
    {
        for (int32_t day = 0; day < kDaysPerYear; ++day)
            GetGameState()->AdvanceDay();
    }

private:
    benchworld::CWorldRun m_run;
};

std::unique_ptr<CScriptReader> MakeReader(CByteBuffer& buffer, bool binary)
{
    auto file = std::make_unique<CMemoryFile>(&buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
    std::unique_ptr<CTokenSource> source;
    if (binary)
        source = std::make_unique<CBinaryTokenSource>(std::move(file));
    else
        source = std::make_unique<CTextTokenSource>(std::move(file));
    return std::make_unique<CScriptReader>(std::move(source), "UNNAMED_SESSION");
}

// Passes over every statement, blocks included: the reading alone.
class CSkipEverything final : public CPersistent
{
public:
    void HandleToken(CScriptReader& reader, int32_t) override { reader.SkipBlock(); }
};

CByteBuffer WriteGame(bool binary)
{
    CByteBuffer buffer;
    CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
    writer.WriteTopLevel(*GetGameState());
    return buffer;
}

void BM_WriteGame(benchmark::State& state)
{
    const CYearOfTheLargeWorld world;
    const bool binary = state.range(0) != 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const CByteBuffer buffer = WriteGame(binary);
        bytes = buffer.GetBytes().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(binary ? "binary" : "text");
}
BENCHMARK(BM_WriteGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole load: the running game ended, the block read into the world,
// what follows from it rebuilt.
void BM_LoadGame(benchmark::State& state)
{
    const CYearOfTheLargeWorld world;
    const bool binary = state.range(0) != 0;
    CByteBuffer saved = WriteGame(binary);
    for (auto _ : state) {
        const std::unique_ptr<CScriptReader> reader = MakeReader(saved, binary);
        if (!GetGameState()->LoadGame(*reader))
            state.SkipWithError("the game does not load");
    }
    state.counters["bytes"] = static_cast<double>(saved.GetBytes().size());
    state.SetLabel(binary ? "binary" : "text");
}
BENCHMARK(BM_LoadGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The block's tokens read, every statement passed over.
void BM_ReadBlock(benchmark::State& state)
{
    const bool binary = state.range(0) != 0;
    CByteBuffer saved;
    {
        const CYearOfTheLargeWorld world;
        saved = WriteGame(binary);
    }
    for (auto _ : state) {
        CSkipEverything skipped;
        MakeReader(saved, binary)->Read(skipped);
    }
    state.counters["bytes"] = static_cast<double>(saved.GetBytes().size());
    state.SetLabel(binary ? "binary" : "text");
}
BENCHMARK(BM_ReadBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
