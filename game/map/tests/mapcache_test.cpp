// The map's caches: written on the first start, read on the next, rebuilt
// when an input changes, and never trusted when damaged.
#include "game/map/tests/mapsupport.h"

#include "engine/platform/thread.h"
#include "game/map/provincetemplate.h"

#include <cstring>
#include <limits>
#include <map>

using namespace maptest;

namespace
{
// Every naval distance and every pixel path with its cost.
struct SMapResults
{
    std::vector<int32_t> naval;
    std::vector<std::vector<CPoint>> paths;
    std::vector<int32_t> costs;
    bool operator==(const SMapResults&) const = default;
};

SMapResults Collect(const CMap& map)
{
    SMapResults results;
    for (int32_t a = 0; a < map.GetProvinceCount(); ++a) {
        for (int32_t b = 0; b < map.GetProvinceCount(); ++b)
            results.naval.push_back(map.GetNavalDistance(a, b).GetThousandths());
        const CProvinceTemplate& province = *map.GetProvinceTemplate(a);
        for (int32_t i = 0; i < province.GetAdjacencyCount(); ++i) {
            const CPixelPath* path = province.GetPath(i);
            results.paths.push_back(path != nullptr ? path->pixels : std::vector<CPoint>{});
            results.costs.push_back(path != nullptr ? path->cost.GetThousandths() : -1);
            // The searches read the cost from the template's own copy.
            EXPECT_EQ(province.GetPathCost(i), path != nullptr ? path->cost.GetThousandths() : 0) << a << " " << i;
        }
        EXPECT_EQ(province.GetPathCost(province.GetAdjacencyCount()), 0);
        EXPECT_EQ(province.GetPathCost(-1), 0);
    }
    return results;
}
} // namespace

TEST_F(MapTest, FirstStartWritesTheCachesAndTheNextReadsThem)
{
    const SMapResults computed = Collect(LoadAndStamp());
    EXPECT_EQ(m_graphics.drawn, std::vector<std::string>{"Calculating paths..."});
    EXPECT_TRUE(std::filesystem::exists(MapFile("cache/time")));
    EXPECT_TRUE(std::filesystem::exists(MapFile("cache/navaldist.bin")));
    EXPECT_TRUE(std::filesystem::exists(MapFile("cache/1-paths.bin")));
    EXPECT_FALSE(std::filesystem::exists(MapFile("cache/0-paths.bin")));

    CMap& map = Load();
    EXPECT_FALSE(map.IsCacheOutdated());
    EXPECT_TRUE(m_graphics.drawn.empty());
    EXPECT_EQ(Collect(map), computed);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    // Distances along the sea and a province without port.
    EXPECT_GT(map.GetNavalDistance(1, 42).GetThousandths(), 0);
    EXPECT_EQ(map.GetNavalDistance(1, 42), map.GetNavalDistance(42, 1));
    EXPECT_EQ(map.GetNavalDistance(2, 31).GetThousandths(), 0);
}

TEST_F(MapTest, ChangedInputsRebuildTheCaches)
{
    const SMapResults computed = Collect(LoadAndStamp());
    for (const char* input : {"adjacencies.csv", "terrain.txt", "rivers.bmp", "default.map"}) {
        SCOPED_TRACE(input);
        Touch(input);
        CMap& map = LoadAndStamp();
        EXPECT_TRUE(map.IsCacheOutdated());
        EXPECT_EQ(m_graphics.drawn.size(), 1u);
        EXPECT_EQ(Collect(map), computed);
        EXPECT_FALSE(Load().IsCacheOutdated());
    }
    // A change of content with an older time is caught by the checksum.
    const auto time = std::filesystem::last_write_time(MapFile("terrain.txt"));
    WriteMapFile("terrain.txt", ReadMapFile("terrain.txt") + "\n");
    std::filesystem::last_write_time(MapFile("terrain.txt"), time - std::chrono::hours(1));
    EXPECT_TRUE(Load().IsCacheOutdated());

    // The regions are not an input of the caches.
    LoadAndStamp();
    Touch("region.txt");
    EXPECT_FALSE(Load().IsCacheOutdated());
}

TEST_F(MapTest, DamagedCacheFilesAreComputedAgain)
{
    const SMapResults computed = Collect(LoadAndStamp());
    const std::string paths = ReadMapFile("cache/5-paths.bin");
    const std::string naval = ReadMapFile("cache/navaldist.bin");
    const std::string damaged[] = {"", paths.substr(0, paths.size() / 2), "garbage", paths + "x",
                                   std::string(paths.size(), '\xFF')};
    for (const std::string& bytes : damaged) {
        WriteMapFile("cache/5-paths.bin", bytes);
        WriteMapFile("cache/navaldist.bin", naval.substr(0, naval.size() - 4));
        CMap& map = Load();
        EXPECT_FALSE(map.IsCacheOutdated());
        EXPECT_EQ(Collect(map), computed);
        EXPECT_EQ(ReadMapFile("cache/5-paths.bin"), paths) << "the computed paths are written again";
        EXPECT_EQ(ReadMapFile("cache/navaldist.bin"), naval);
    }
    // A cache file of another province is not taken for this one's.
    WriteMapFile("cache/5-paths.bin", ReadMapFile("cache/6-paths.bin"));
    EXPECT_EQ(Collect(Load()), computed);
}

// The table is built on threads, each naval node's searches apart, and holds
// what searching the pairs one after another leaves: each pair searched
// unless an earlier route gave it, the later route's value kept.
TEST_F(MapTest, TheNavalTableBuiltOnThreadsIsTheOneSearchedInOrder)
{
    for (const int32_t workers : {1, 3, 8}) {
        SCOPED_TRACE(workers);
        std::filesystem::remove_all(MapFile("cache"));
        SetBuildWorkers(workers);
        const CMap& map = LoadAndStamp();
        std::vector<float> inOrder;
        map.SearchNavalDistancesInOrder(inOrder);
        EXPECT_EQ(map.GetNavalDistanceTable(), inOrder);
        EXPECT_GT(std::count_if(inOrder.begin(), inOrder.end(), [](float d) { return d > 0.0f; }), 100);
    }
    SetBuildWorkers(0);
}

// The searches of a first start run on several threads; the files they
// leave are byte for byte those of a one-thread build, whatever the order the
// threads took the provinces in.
TEST_F(MapTest, AManyThreadBuildWritesTheBytesOfAOneThreadBuild)
{
    const auto cacheFiles = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(MapFile("cache")))
            files[entry.path().filename().string()] = ReadMapFile("cache/" + entry.path().filename().string());
        return files;
    };
    SetBuildWorkers(1);
    const SMapResults computed = Collect(LoadAndStamp());
    const std::map<std::string, std::string> single = cacheFiles();
    EXPECT_GT(single.size(), 40u);
    for (const int32_t workers : {2, 3, 8}) {
        SCOPED_TRACE(workers);
        std::filesystem::remove_all(MapFile("cache"));
        SetBuildWorkers(workers);
        EXPECT_EQ(Collect(LoadAndStamp()), computed);
        std::map<std::string, std::string> built = cacheFiles();
        // The time stamp holds the moment of the build.
        built.erase("time");
        std::map<std::string, std::string> expected = single;
        expected.erase("time");
        EXPECT_EQ(built, expected);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    }
    SetBuildWorkers(0);
}

// A cache file under another case is the province's (data copied from a
// case-blind file system); a missing one is searched and written under the
// exact name.
TEST_F(MapTest, PathCacheFilesAreFoundIgnoringCase)
{
    const SMapResults computed = Collect(LoadAndStamp());
    const std::string paths = ReadMapFile("cache/5-paths.bin");
    std::filesystem::rename(MapFile("cache/5-paths.bin"), MapFile("cache/5-PATHS.BIN"));
    std::filesystem::remove(MapFile("cache/6-paths.bin"));
    EXPECT_EQ(Collect(Load()), computed);
    EXPECT_EQ(ReadMapFile("cache/5-PATHS.BIN"), paths);
    EXPECT_FALSE(std::filesystem::exists(MapFile("cache/5-paths.bin")));
    EXPECT_TRUE(std::filesystem::exists(MapFile("cache/6-paths.bin")));
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(MapTest, NavalDistancesOutsideTheirRangeMakeTheCacheComputedAgain)
{
    const SMapResults computed = Collect(LoadAndStamp());
    const std::string naval = ReadMapFile("cache/navaldist.bin");
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, -1.0f, 2'000'001.0f};
    for (const float value : values) {
        SCOPED_TRACE(value);
        // The last two entries: the last port's distance to the one before it
        // and to itself, in a cache stamped current.
        std::string word(4, '\0');
        std::memcpy(word.data(), &value, 4); // the file's order is the machine's here (little-endian)
        WriteMapFile("cache/navaldist.bin", naval.substr(0, naval.size() - 8) + word + word);
        CMap& map = Load();
        EXPECT_FALSE(map.IsCacheOutdated());
        EXPECT_EQ(Collect(map), computed);
        EXPECT_EQ(ReadMapFile("cache/navaldist.bin"), naval) << "the computed table is written again";
        ASSERT_EQ(ErrorLines().size(), 1u);
        EXPECT_NE(ErrorLines()[0].find("The naval distance cache holds "), std::string::npos) << ErrorLines()[0];
    }
}

TEST_F(MapTest, AModMapKeepsItsCachesInItsOwnFolder)
{
    LoadAndStamp();
    std::filesystem::create_directories(m_root / "mod" / "isles" / "map");
    std::ofstream(m_root / "mod" / "isles.mod") << "name = \"Isles\"\nextend = map\n";
    std::filesystem::copy_file(MapFile("adjacencies.csv"), m_root / "mod" / "isles" / "map" / "adjacencies.csv");
    ASSERT_TRUE(GetDirectorySettings().LoadMod("isles"));
    const auto baseTime = std::filesystem::last_write_time(MapFile("cache/time"));

    CMap& map = LoadAndStamp();
    EXPECT_TRUE(map.IsCacheOutdated()) << "the mod has no caches of its own yet";
    EXPECT_TRUE(std::filesystem::exists(m_root / "mod" / "isles" / "map" / "cache" / "navaldist.bin"));
    EXPECT_EQ(std::filesystem::last_write_time(MapFile("cache/time")), baseTime);
    EXPECT_FALSE(Load().IsCacheOutdated());
}
