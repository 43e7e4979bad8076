// The map caches a first start builds, on the playable world and on the
// large generated world of about 3,000 provinces (both written into the
// build tree by scripts/make_world.py): the pixel paths and naval distances
// of the map, the heights, waves and borders of the map cache, then what
// the world's creation builds (the province meshes and textures, the trees
// and the rivers), each step timed, once on one thread and once on the
// threads the build uses (GetBuildWorkers). Each run starts in a scratch
// folder without caches that sees the world through links, and ends with a
// digest of every cache file but the time stamp: the same digest on one
// thread and on many shows that the files are the same bytes. On the large
// world the trees are thinned to one forest pixel in fifty, as in
// bench_map_frame: at the sample densities its trees' buffers take about
// 10 GB, which a shared machine cannot spare for each run. Run under a
// display at 1280 x 1024 (xvfb-run -a -s "-screen 0 1280x1024x24").
// The worlds of about 3,000 and 6,000 provinces are also started once at
// their own tree densities, on the build's threads. Each run reports the
// peak of the process's resident memory over the first start ("peak_GB",
// the high-water mark set back before the run).
//
// Goals on the development machine: the playable world's caches within
// 15 s, so that its first start does not keep a player waiting; the first
// start of the worlds of about 3,000 and 6,000 provinces at their own
// densities within 2 GB.
#include "engine/graphics/graphicssettings.h"
#include "engine/platform/bytebuffer.h"
#include "engine/graphics/objectgroup.h"
#include "engine/platform/localisation.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/platform/point.h"
#include "engine/platform/system.h"
#include "engine/platform/thread.h"
#include "game/definitions/directorysettings.h"
#include "game/map/map.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcache.h"
#include "game/render/mapquad.h"
#include "game/render/provincemanager.h"

#include "bench/texts.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// FNV-1a over the names and bytes of every file under the cache folder but
// the time stamp, in name order.
uint64_t CacheDigest(const fs::path& cache)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(cache))
        if (entry.is_regular_file() && entry.path().filename() != "time")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    uint64_t value = 0xCBF29CE484222325ull;
    const auto add = [&value](const std::string& bytes) {
        for (const char c : bytes)
            value = (value ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    };
    // A block at a time: the tree cache of a large forested world is
    // gigabytes.
    std::string block(1 << 20, '\0');
    for (const fs::path& file : files) {
        add(fs::relative(file, cache).string());
        std::ifstream in(file, std::ios::binary);
        while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
            add(block.substr(0, static_cast<size_t>(in.gcount())));
    }
    return value;
}

// The world in a scratch folder that is the working directory: its map
// folder holds links to the world's map files and a cache folder of its
// own; the other folders are links.
class CScratchWorld
{
public:
    CScratchWorld(const fs::path& world, bool thinTrees) : m_previous(fs::current_path())
    {
        m_root = fs::temp_directory_path() / ("tarn_bench_map_cache." + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "map");
        for (const auto& entry : fs::directory_iterator(world / "map"))
            if (entry.path().filename() != "cache" && (!thinTrees || entry.path().filename() != "trees.txt"))
                fs::create_symlink(fs::absolute(entry.path()), m_root / "map" / entry.path().filename());
        if (thinTrees)
            std::ofstream(m_root / "map" / "trees.txt", std::ios::binary)
                << "textureFile = \"gfx/models/leaf_color.tga\"\n"
                   "pine = { texture = \"pine.dds\" xFile = \"pine.x\" tree_density = 0.02 }\n"
                   "oak = { texture = \"oak.dds\" xFile = \"oak.x\" tree_density = 0.02 }\n";
        for (const char* folder : {"common", "gfx", "interface", "localisation"})
            fs::create_directory_symlink(fs::absolute(world / folder), m_root / folder);
        fs::current_path(m_root);
    }
    ~CScratchWorld()
    {
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    CScratchWorld(const CScratchWorld&) = delete;
    CScratchWorld& operator=(const CScratchWorld&) = delete;

    fs::path GetCache() const { return m_root / "map" / "cache"; }

private:
    fs::path m_root;
    fs::path m_previous;
};

const std::array<const char*, 4> kWorlds = {"playable", "3008", "3008", "6016"};

// Sets the process's resident high-water mark back to what it holds now.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's resident high-water mark in bytes (0 when unknown).
double PeakMemoryBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
    return 0.0;
}

// Argument 0: the world (0 the playable world, 1 the large one with its
// trees thinned, 2 and 3 the worlds of about 3,000 and 6,000 provinces at
// their own densities); argument 1: the workers (0 the build's own
// number).
void BM_FirstStartCaches(benchmark::State& state)
{
    const char* world = kWorlds[static_cast<size_t>(state.range(0))];
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display");
        return;
    }
    SetBuildWorkers(static_cast<int32_t>(state.range(1)));
    const int32_t workers = GetBuildWorkers();
    for (auto _ : state) {
        CScratchWorld scratch(fs::path(TARN_GENERATED_WORLDS) / world, state.range(0) == 1);
        ResetPeakMemory();
        SetSystem(std::make_unique<CWinSystem>());
        benchtexts::InstallTexts("localisation");
        CreateDirectorySettings();
        COsMessageQueue queue;
        std::string error;
        COsWindow::SDescription description;
        description.title = "map cache benchmark";
        description.width = 1280;
        description.height = 1024;
        std::unique_ptr<COsWindow> window =
            COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
        if (window == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        CGraphicsSettings settings;
        settings.SetFullScreen(false);
        settings.SetSize(CPoint(1280, 1024));
        auto graphics = std::make_unique<CGameGraphics>(window.get(), &settings);
        graphics->ReadDefinitionFile("interface\\core.gfx");
        graphics->ReadDefinitionFile("interface\\map.gfx");
        graphics->ReadDefinitionFile(CProvinceManager::TREE_LIGHT_FILE);
        graphics->LoadAllObjectTypes();
        std::array<std::unique_ptr<CObjectGroup>, 5> groups;
        for (auto& group : groups)
            group = std::make_unique<CObjectGroup>();

        Clock::time_point start = Clock::now();
        CMap& map = *CreateMap(graphics.get());
        map.CheckCacheVersion();
        const double paths = SecondsSince(start);
        // The naval table searched pair by pair on one thread, as it was
        // built before its rows ran apart: the same table.
        start = Clock::now();
        std::vector<float> inOrder;
        if (workers == 1)
            map.SearchNavalDistancesInOrder(inOrder);
        const double searchedInOrder = SecondsSince(start);
        if (workers == 1)
            std::printf("naval distances searched in order in %.2f s: %s the table built\n", searchedInOrder,
                        inOrder == map.GetNavalDistanceTable() ? "the same as" : "NOT the same as");
        start = Clock::now();
        const int32_t across = (map.GetWidth() + QUAD_SIZE - 1) / QUAD_SIZE;
        const int32_t down = (map.GetHeight() + QUAD_SIZE - 1) / QUAD_SIZE;
        std::make_unique<CMapCache>(QUAD_SIZE, QUAD_SIZE, across, down).reset();
        const double heights = SecondsSince(start);
        start = Clock::now();
        {
            CProvinceManager manager(*graphics,
                                     map,
                                     CProvinceManager::ObjectGroups{groups[0].get(), groups[1].get(), groups[2].get(),
                                                                    groups[3].get(), groups[4].get()});
            manager.CreateWorld();
        }
        const double created = SecondsSince(start);
        const double peak = PeakMemoryBytes();
        const int32_t width = map.GetWidth();
        const int32_t height = map.GetHeight();
        const uint64_t digest = CacheDigest(scratch.GetCache());
        for (auto& group : groups)
            group.reset();
        graphics.reset();
        window.reset();
        DestroyMap();
        DestroyDirectorySettings();
        SetTextDatabase(nullptr);
        DeleteSystem();
        const double total = paths + heights + created;
        state.counters["total_s"] = total;
        state.counters["peak_GB"] = peak / 1e9;
        const char* names[] = {"playable", "large (trees thinned)", "3008", "6016"};
        std::printf("%s world of %d x %d pixels on %d threads: caches in %.2f s (pixel paths and naval distances "
                    "%.2f s, heights, waves and borders %.2f s, province meshes and textures, trees and rivers "
                    "%.2f s), peak memory %.2f GB; cache digest %016llx\n",
                    names[state.range(0)], width, height, workers, total, paths, heights, created, peak / 1e9,
                    static_cast<unsigned long long>(digest));
    }
    SetBuildWorkers(0);
}
BENCHMARK(BM_FirstStartCaches)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Args({2, 0})
    ->Args({3, 0})
    ->ArgNames({"world", "workers"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace
