// The playable world that scripts/make_world.py writes (into the build tree
// for the tests): it loads in the application's order without an error of
// its own, its countries stand where its history puts them, and the map's
// caches its first load writes are what its second load reads.
#include "game/state/tests/worldsupport.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class PlayableWorldTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The sample's folders make way for the playable world's, whose
        // links are copied as the files they name.
        for (const char* folder : {"common", "events", "localisation", "history", "missions", "decisions", "map"}) {
            fs::remove_all(m_root / folder);
            fs::copy(fs::path(TARN_PLAYABLE_WORLD) / folder, m_root / folder, fs::copy_options::recursive);
        }
        SetTextDatabase(nullptr);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    }
};

// The errors the shared data gives every world: the null culture group has
// no barbarian names and one sample event, fired only by scripts, has no
// texts or options.
const std::vector<std::string> SHARED_ERRORS = {
    "Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n",
    "Event #6004 is missing a title in events\\sample_events.txt\n",
    "Event #6004 is missing a desc in events\\sample_events.txt\n",
    "Event #6004 has no options in events\\sample_events.txt\n"};

TEST_F(PlayableWorldTest, LoadsWithoutErrorsAndStartsWithItsCountriesInPlace)
{
    const CMap& map = LoadWorld();
    EXPECT_EQ(m_log->ErrorLines(), SHARED_ERRORS);
    EXPECT_EQ(map.GetWidth(), 2048);
    EXPECT_EQ(map.GetHeight(), 1024);
    int32_t land = 0;
    int32_t ports = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince& province = *map.GetProvince(id);
        land += province.IsLand() ? 1 : 0;
        ports += province.GetPort() != nullptr ? 1 : 0;
    }
    EXPECT_GE(land, 300);
    EXPECT_GE(map.GetProvinceCount() - 1 - land, 50);
    EXPECT_GE(ports, 100);

    StartHeadlessGame(GetDefines().GetStartDate(), 84);
    EXPECT_EQ(m_log->ErrorLines(), SHARED_ERRORS);
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t playable = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.Exists())
            continue;
        ++playable;
        SCOPED_TRACE(country.GetTag().GetLetters());
        // Its capital is its own, and it has people to rule and lead it.
        ASSERT_GT(country.GetCapital(), 0);
        EXPECT_EQ(map.GetProvince(country.GetCapital())->GetOwner(), country.GetTag());
        EXPECT_GE(country.GetCharacters().size(), 4u);
        EXPECT_GT(country.GetUnits().GetCount(), 0);
    }
    EXPECT_GE(playable, 15);
    EXPECT_LE(playable, 30);
}

// The cache files with their bytes.
std::map<std::string, std::string> ReadCache(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    return files;
}

TEST_F(PlayableWorldTest, TheMapCachesTheFirstLoadWritesAreReadBackUnchanged)
{
    ASSERT_FALSE(fs::exists(m_root / "map" / "cache"));
    std::vector<int64_t> distances;
    const auto measure = [&distances](const CMap& map) {
        distances.clear();
        for (int32_t a = 1; a < map.GetProvinceCount(); a += 37)
            for (int32_t b = 2; b < map.GetProvinceCount(); b += 53) {
                distances.push_back(map.GetProvince(a)->GetDistanceTo(b).GetThousandths());
                distances.push_back(map.GetProvince(a)->GetNavalDistanceTo(b).GetThousandths());
            }
    };
    {
        const CMap& map = LoadWorld();
        measure(map);
        // The table built on threads is the one searched pair by pair.
        std::vector<float> inOrder;
        map.SearchNavalDistancesInOrder(inOrder);
        EXPECT_TRUE(map.GetNavalDistanceTable() == inOrder);
        // As the map display does once it has built its own caches.
        map.CheckCacheVersion();
    }
    const std::vector<int64_t> first = distances;
    const std::map<std::string, std::string> written = ReadCache(m_root / "map" / "cache");
    ASSERT_TRUE(written.count("navaldist.bin") == 1 && written.count("time") == 1);
    std::map<std::string, fs::file_time_type> times;
    for (const auto& [name, bytes] : written)
        times[name] = fs::last_write_time(m_root / "map" / "cache" / name);

    UnloadWorld();
    m_log->lines.clear();
    measure(LoadWorld());
    EXPECT_EQ(m_log->ErrorLines(), SHARED_ERRORS);
    EXPECT_EQ(distances, first);
    EXPECT_EQ(ReadCache(m_root / "map" / "cache"), written);
    for (const auto& [name, time] : times)
        EXPECT_EQ(fs::last_write_time(m_root / "map" / "cache" / name), time) << name << " was written again";
}
// On the playable world, for armies of every country at the start: where
// the reach of an army's place says no path leads, the land searches the
// computer players and hordes make find none, and where it says one may,
// they find one, for every goal; the sea paths kept for trade are those a
// fresh search finds.
TEST_F(PlayableWorldTest, TheReachOfAnArmyAnswersAsItsSearchesDoOverTheWholeMap)
{
    const CMap& map = LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), 84);
    CPathFinder plain;
    CCautiousPathFinder cautious;
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t armies = 0;
    int32_t reachable = 0;
    int32_t unreachable = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.Exists())
            continue;
        for (const CUnit* unit : country.GetUnits()) {
            const CProvince* here = unit->GetLocationProvince();
            if (!unit->IsArmy() || here == nullptr)
                continue;
            ++armies;
            const CUnitPathView view(*unit);
            for (CPathFinder* rules : {&plain, static_cast<CPathFinder*>(&cautious)}) {
                SPathReach reach;
                ASSERT_TRUE(rules->MapReach(view, *here, reach));
                for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
                    CList<int32_t> path;
                    const bool found = rules->FindPath(view, *here, *map.GetProvince(id), path);
                    ASSERT_EQ(rules->MayReach(view, reach, *map.GetProvince(id)), found)
                        << country.GetTag().GetLetters() << " from " << here->GetId() << " to " << id;
                    (found ? reachable : unreachable) += 1;
                }
            }
            break;
        }
    }
    EXPECT_GE(armies, 15);
    EXPECT_GT(reachable, 0);
    EXPECT_GT(unreachable, 0);

    int32_t sailed = 0;
    for (int32_t from = 1; from < map.GetProvinceCount(); from += 7)
        for (int32_t to = 2; to < map.GetProvinceCount(); to += 11) {
            CList<int32_t> fresh;
            CList<int32_t> kept;
            const bool found = plain.FindSeaPath(*map.GetProvince(from), *map.GetProvince(to), fresh);
            for (int32_t round = 0; round < 2; ++round) {
                ASSERT_EQ(plain.FindKeptSeaPath(*map.GetProvince(from), *map.GetProvince(to), kept = {}), found);
                EXPECT_TRUE(std::equal(kept.begin(), kept.end(), fresh.begin(), fresh.end())) << from << " to " << to;
            }
            sailed += found ? 1 : 0;
        }
    EXPECT_GT(sailed, 0);
}
} // namespace
