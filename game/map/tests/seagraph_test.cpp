// The sea searches over the sea graph, on the sample world and on the
// playable one: FindSeaPath, the kept paths and the yes/no of
// HasKeptSeaPath are what the general search finds by the sea rules, for
// each start and goal, and follow every change of the borders at once.
#include "game/map/tests/mapsupport.h"

#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/seagraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct SWorld
{
    const char* name;
    // The map folder; empty for the sample world.
    const char* folder;
    // Every how many provinces a start is taken (the goals are all of them).
    int32_t startEvery;
};

void PrintTo(const SWorld& world, std::ostream* out)
{
    *out << world.name;
}

// The sea rules put to the general search: every start, then into the goal
// or into a sea zone that is no enclosed sea, over any border but an
// impassable one.
class CSeaRulesFinder final : public CPathFinder
{
public:
    bool CanStart(const IPathUnit&, const CProvince&, const CProvince&) const override { return true; }
    bool CanPass(const IPathUnit&, const CProvince& goal, const CProvince&, const CProvince& to,
                 const CAdjacency& adjacency) const override
    {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(to.GetId());
        return adjacency.kind != ADJACENCY_IMPASSABLE && (&to == &goal || (!place.IsLand() && !place.IsEnclosedSea()));
    }
};

class CAnyUnit final : public IPathUnit
{
public:
    bool IsNavy() const override { return true; }
    bool CanEnter(const CProvince&) const override { return true; }
    bool IsSeaZoneClosed(const CProvince&) const override { return false; }
    int64_t GetTotalStrength() const override { return 0; }
    int64_t GetHostileStrength(const CProvince&) const override { return 0; }
};

std::vector<int32_t> ToVector(const CList<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

class SeaGraphTest : public maptest::MapTest, public ::testing::WithParamInterface<SWorld>
{
protected:
    void SetUp() override
    {
        maptest::MapTest::SetUp();
        if (GetParam().folder[0] != '\0')
            UseMapOf(GetParam().folder);
        m_map = &Load();
    }

    const CProvince& P(int32_t id) const { return *m_map->GetProvince(id); }
    CProvinceTemplate& T(int32_t id) const { return *m_map->GetProvinceTemplate(id); }
    bool IsOpen(int32_t id) const { return !T(id).IsLand() && !T(id).IsEnclosedSea(); }

    // The path of a search, or {-1} when it found none.
    template <typename Search>
    static std::vector<int32_t> Run(Search search)
    {
        CList<int32_t> path;
        return search(path) ? ToVector(path) : std::vector<int32_t>{-1};
    }

    struct SCount
    {
        int32_t found = 0;
        int32_t missing = 0;
    };
    // Every sea search against the general one, from the world's starts to
    // every goal (the start itself among them).
    SCount CompareAll(const std::string& stage)
    {
        SCount count;
        const int32_t provinces = m_map->GetProvinceCount();
        for (int32_t from = 1; from < provinces; from += GetParam().startEvery)
            for (int32_t to = 1; to < provinces; ++to) {
                const std::vector<int32_t> plain =
                    Run([&](CList<int32_t>& path) { return m_rules.FindPath(m_unit, P(from), P(to), path); });
                const bool found = plain != std::vector<int32_t>{-1};
                (found ? count.found : count.missing) += 1;
                const std::string where = stage + ": " + std::to_string(from) + " to " + std::to_string(to);
                EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(from), P(to), path); }), plain)
                    << where;
                EXPECT_EQ(m_finder.HasKeptSeaPath(P(from), P(to)), found) << where;
                EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindKeptSeaPath(P(from), P(to), path); }),
                          plain)
                    << where;
            }
        return count;
    }

    bool PlainFinds(int32_t from, int32_t to)
    {
        CList<int32_t> path;
        return m_rules.FindPath(m_unit, P(from), P(to), path);
    }
    // A strait: a border between two open sea zones, with one back, that is
    // the only sea way between them; as {zone, index of the border}.
    std::pair<int32_t, int32_t> FindStrait()
    {
        for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id)
            for (int32_t i = 0; IsOpen(id) && i < T(id).GetAdjacencyCount(); ++i) {
                const CAdjacency there = T(id).GetAdjacency(i);
                const int32_t back = T(there.neighbour).FindNeighbourIndex(id);
                if (there.kind == ADJACENCY_IMPASSABLE || !IsOpen(there.neighbour) || back < 0 ||
                    T(there.neighbour).GetAdjacency(back).kind == ADJACENCY_IMPASSABLE)
                    continue;
                const CAdjacency wasBack = T(there.neighbour).GetAdjacency(back);
                T(id).SetAdjacency(i, ADJACENCY_IMPASSABLE, 0);
                T(there.neighbour).SetAdjacency(back, ADJACENCY_IMPASSABLE, 0);
                const bool only = !PlainFinds(id, there.neighbour) && !PlainFinds(there.neighbour, id);
                T(id).SetAdjacency(i, there.kind, there.through);
                T(there.neighbour).SetAdjacency(back, wasBack.kind, wasBack.through);
                if (only)
                    return {id, i};
            }
        return {0, -1};
    }

    CMap* m_map = nullptr;
    CPathFinder m_finder;
    CSeaRulesFinder m_rules;
    CAnyUnit m_unit;
};
} // namespace

// The routes and yes/no answers as loaded, then after each change of the
// borders: a strait between two open sea zones closed both ways, crossed
// one way only (where a way there is no way back), the other way, opened
// again, and an enclosed sea joined to the open sea.
TEST_P(SeaGraphTest, TheSeaSearchesFindWhatTheGeneralSearchFindsBySeaRules)
{
    const SCount loaded = CompareAll("as loaded");
    EXPECT_GT(loaded.found, 0);
    EXPECT_GT(loaded.missing, 0);

    const auto [zone, index] = FindStrait();
    ASSERT_NE(zone, 0);
    const CAdjacency was = T(zone).GetAdjacency(index);
    const int32_t other = was.neighbour;
    const int32_t back = T(other).FindNeighbourIndex(zone);
    const CAdjacency wasBack = T(other).GetAdjacency(back);
    struct SStage
    {
        const char* name;
        int32_t there;
        int32_t backAgain;
        // Whether a sea path leads from the zone to the other, and back.
        bool leadsThere;
        bool leadsBack;
    };
    const SStage stages[] = {
        {"the strait closed", ADJACENCY_IMPASSABLE, ADJACENCY_IMPASSABLE, false, false},
        {"the strait one way", was.kind, ADJACENCY_IMPASSABLE, true, false},
        {"the strait the other way", ADJACENCY_IMPASSABLE, wasBack.kind, false, true},
        {"the strait open again", was.kind, wasBack.kind, true, true},
    };
    for (const SStage& stage : stages) {
        T(zone).SetAdjacency(index, stage.there, was.through);
        T(other).SetAdjacency(back, stage.backAgain, wasBack.through);
        CompareAll(stage.name);
        EXPECT_EQ(m_finder.HasKeptSeaPath(P(zone), P(other)), stage.leadsThere) << stage.name;
        EXPECT_EQ(m_finder.HasKeptSeaPath(P(other), P(zone)), stage.leadsBack) << stage.name;
        const auto direct = [&](int32_t from, int32_t to) {
            return Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(from), P(to), path); });
        };
        EXPECT_EQ(direct(zone, other), stage.leadsThere ? std::vector<int32_t>{other} : std::vector<int32_t>{-1})
            << stage.name;
        EXPECT_EQ(direct(other, zone), stage.leadsBack ? std::vector<int32_t>{zone} : std::vector<int32_t>{-1})
            << stage.name;
    }

    // An enclosed sea joined to the open sea is sailed through at once.
    int32_t lake = 0;
    for (int32_t id = m_map->GetSeaStart(); id < m_map->GetProvinceCount() && lake == 0; ++id)
        if (T(id).IsEnclosedSea())
            lake = id;
    if (lake == 0)
        return;
    T(lake).AddAdjacency(CAdjacency{ADJACENCY_PLAIN, zone, 0});
    T(zone).AddAdjacency(CAdjacency{ADJACENCY_PLAIN, lake, 0});
    ASSERT_FALSE(T(lake).IsEnclosedSea());
    EXPECT_GT(CompareAll("the enclosed sea joined").found, loaded.found);
}

// One route search asked one start and goal after another keeps its space
// from each search to the next: in a shuffled order of starts and goals
// (each start left over from searches that reached it at a cost, or from
// no search at all, the same pair asked again, a start asked as its own
// goal) it answers each as the general search by the sea rules does.
TEST_P(SeaGraphTest, TheRouteSearchAnswersAlikeInAnyOrder)
{
    const int32_t provinces = m_map->GetProvinceCount();
    // Half as many starts as the test above, with their goals.
    const int32_t every = GetParam().startEvery * 2;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t from = 1; from < provinces; from += every)
        for (int32_t to = 1; to < provinces; to += every) {
            pairs.emplace_back(from, to);
            pairs.emplace_back(to, from);
        }
    std::shuffle(pairs.begin(), pairs.end(), std::mt19937(7));
    const std::vector<std::pair<int32_t, int32_t>> repeated(pairs.begin(), pairs.begin() + pairs.size() / 8);
    pairs.insert(pairs.end(), repeated.begin(), repeated.end());

    const CSeaGraph graph(*m_map);
    CSeaRouteSearch search(graph);
    int32_t found = 0;
    for (const std::pair<int32_t, int32_t>& pair : pairs) {
        const int32_t from = pair.first;
        const int32_t to = pair.second;
        const std::vector<int32_t> plain =
            Run([&](CList<int32_t>& path) { return m_rules.FindPath(m_unit, P(from), P(to), path); });
        std::vector<int32_t> route{-2};
        const bool reached = search.Find(from, to, route);
        EXPECT_EQ(reached ? route : std::vector<int32_t>{-1}, plain) << from << " to " << to;
        EXPECT_TRUE(reached || route.empty()) << from << " to " << to;
        found += reached && from != to ? 1 : 0;
    }
    EXPECT_GT(found, 0);
}

INSTANTIATE_TEST_SUITE_P(Worlds, SeaGraphTest,
                         ::testing::Values(SWorld{"Sample", "", 1}, SWorld{"Playable", TARN_PLAYABLE_WORLD, 23}),
                         [](const ::testing::TestParamInfo<SWorld>& info) { return std::string(info.param.name); });
