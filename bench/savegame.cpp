// Writing and reading the game's block of the large generated world (sixty
// countries of forty provinces, six characters at each court; written into
// the build tree by scripts/make_map.py --large) after a year of play, in
// the text and the binary token form. Goals on the development machine: a
// write within three frames at 60 frames per second (50 ms), so that an
// autosave does not stall the game; a load within 0.5 s; reading the binary
// form at least twice as fast as the text (BM_ReadBlock: the tokens alone,
// without what the game does with them). The block's size is reported with
// each.
//
// The save of the generated world of about 3,000 provinces (written into the
// build tree by scripts/make_world.py --provinces 3008) a month into a new
// game, as the game saves it: the text written to a file beside its target,
// synced and renamed over it. Goal: within three frames (50 ms). Reported
// beside it: the same bytes written and synced in one go, the floor of any
// save of that size.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/state/gamefile.h"

#include "bench/worldrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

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

// The bytes written to a new file in one go and synced.
bool WriteAndSync(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    bool written = ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    written = ::fsync(descriptor) == 0 && written;
    return ::close(descriptor) == 0 && written;
}

void BM_SaveGeneratedWorld(benchmark::State& state)
{
    const benchworld::CWorldRun run(benchworld::CWorldRun::SWholeWorld{fs::path(TARN_GENERATED_WORLDS) / "3008"},
                                    kSeed);
    for (int32_t day = 0; day < 30; ++day)
        GetGameState()->AdvanceDay();
    // The block in memory has the file's bytes.
    const CByteBuffer block = WriteGame(false);
    double floor = 0.0;
    for (auto _ : state) {
        std::string error;
        if (!WriteGameFile("bench_save.txt", *GetGameState(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!WriteAndSync("bench_floor.txt", block.GetBytes()))
            state.SkipWithError("the save's bytes do not write");
        floor += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    std::remove("bench_save.txt");
    std::remove("bench_floor.txt");
    state.counters["bytes"] = static_cast<double>(block.GetBytes().size());
    state.counters["floor_ms"] = benchmark::Counter(floor, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveGeneratedWorld)->Unit(benchmark::kMillisecond);
} // namespace
