// The map on the large generated world (about 3,000 provinces on 4096 x
// 2048, written into the build tree by scripts/make_map.py --large): loading
// it from its caches and with its caches computed, the pixel-path search, and
// province path searches, each beside a baseline measured in the same run:
// reading the map files' bytes into memory for the loads, and a plain
// Dijkstra with std::priority_queue over the same province graph and costs
// for the searches.
// Goals on the development machine: loading from the caches within 5 times
// the time to read the files' bytes; the path finder at least as fast per
// search as the plain Dijkstra.
#include "app/determinism/workload.h"
#include "engine/platform/list.h"
#include "game/definitions/directorysettings.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <queue>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A copy of the large world in a scratch folder that is the working
// directory, with its caches computed once.
class CLargeWorld
{
public:
    CLargeWorld()
    {
        m_root = fs::temp_directory_path() / ("tarn_bench_map." + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        fs::copy(fs::path(TARN_LARGE_WORLD) / "map", m_root / "map", fs::copy_options::recursive);
        fs::current_path(m_root);
        CreateDirectorySettings();
        CreateMap(nullptr)->CheckCacheVersion();
    }
    ~CLargeWorld()
    {
        DestroyMap();
        DestroyDirectorySettings();
        fs::remove_all(m_root);
    }
    // The files the map reads.
    std::vector<fs::path> GetFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_root / "map"))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        return files;
    }

private:
    fs::path m_root;
};

CLargeWorld& GetWorld()
{
    static CLargeWorld world;
    return world;
}

// Pairs of provinces for the searches, from a fixed sequence.
std::vector<std::pair<int32_t, int32_t>> SearchPairs(int32_t count)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>(1 + (state >> 8) % static_cast<uint32_t>(GetMap()->GetSeaStart() - 1));
    };
    for (int32_t i = 0; i < count; ++i)
        pairs.emplace_back(next(), next());
    return pairs;
}

void BM_ReadMapFiles(benchmark::State& state)
{
    const std::vector<fs::path> files = GetWorld().GetFiles();
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(in), {}};
            bytes += static_cast<int64_t>(content.size());
            benchmark::DoNotOptimize(content.data());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadMapFiles)->Unit(benchmark::kMillisecond);

void BM_LoadFromCaches(benchmark::State& state)
{
    GetWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateMap(nullptr));
}
BENCHMARK(BM_LoadFromCaches)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadComputingCaches(benchmark::State& state)
{
    GetWorld();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove("map/cache/time");
        state.ResumeTiming();
        benchmark::DoNotOptimize(CreateMap(nullptr));
        state.PauseTiming();
        GetMap()->CheckCacheVersion();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadComputingCaches)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PixelPathSearch(benchmark::State& state)
{
    GetWorld();
    CMap& map = *CreateMap(nullptr);
    int64_t paths = 0;
    for (auto _ : state) {
        for (int32_t id = 1; id <= 100; ++id) {
            CProvinceTemplate& province = *map.GetProvinceTemplate(id);
            province.CalculatePaths(true);
            paths += province.GetAdjacencyCount();
        }
    }
    state.counters["paths/s"] = benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PixelPathSearch)->Unit(benchmark::kMillisecond);

void BM_FindPath(benchmark::State& state)
{
    GetWorld();
    const CMap& map = *CreateMap(nullptr);
    const auto pairs = SearchPairs(200);
    CPathFinder finder;
    CFreeArmy army;
    int64_t searches = 0;
    const int64_t nodesBefore = CPathFinder::GetNodeCount();
    for (auto _ : state) {
        for (const auto& [from, to] : pairs) {
            CList<int32_t> path;
            benchmark::DoNotOptimize(finder.FindPath(army, *map.GetProvince(from), *map.GetProvince(to), path));
            ++searches;
        }
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(CPathFinder::GetNodeCount() - nodesBefore),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMillisecond);

// The baseline: Dijkstra over the same adjacency and movement costs, ending
// when the goal is settled.
void BM_PlainDijkstra(benchmark::State& state)
{
    GetWorld();
    const CMap& map = *CreateMap(nullptr);
    const auto pairs = SearchPairs(200);
    const int32_t count = map.GetProvinceCount();
    std::vector<int64_t> distance(static_cast<size_t>(count));
    std::vector<int32_t> parent(static_cast<size_t>(count));
    int64_t searches = 0;
    int64_t nodes = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : pairs) {
            std::fill(distance.begin(), distance.end(), INT64_MAX);
            using SEntry = std::pair<int64_t, int32_t>;
            std::priority_queue<SEntry, std::vector<SEntry>, std::greater<>> open;
            distance[static_cast<size_t>(from)] = 0;
            open.emplace(0, from);
            while (!open.empty()) {
                const auto [cost, id] = open.top();
                open.pop();
                ++nodes;
                if (id == to)
                    break;
                if (cost > distance[static_cast<size_t>(id)])
                    continue;
                const CProvinceTemplate& province = *map.GetProvinceTemplate(id);
                const CProvince& source = *map.GetProvince(id);
                for (int32_t i = 0; i < province.GetAdjacencyCount(); ++i) {
                    const CAdjacency& adjacency = province.GetAdjacency(i);
                    if (adjacency.kind == ADJACENCY_IMPASSABLE)
                        continue;
                    const int64_t next = cost + source.GetMovementCost(i);
                    if (next < distance[static_cast<size_t>(adjacency.neighbour)]) {
                        distance[static_cast<size_t>(adjacency.neighbour)] = next;
                        parent[static_cast<size_t>(adjacency.neighbour)] = id;
                        open.emplace(next, adjacency.neighbour);
                    }
                }
            }
            benchmark::DoNotOptimize(parent.data());
            ++searches;
        }
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainDijkstra)->Unit(benchmark::kMillisecond);
} // namespace
