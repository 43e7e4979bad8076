// The province path finder on the sample world, its open list and the
// integer square root of its estimate.
#include "game/map/tests/mapsupport.h"

#include "game/map/binaryheap.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <algorithm>
#include <map>
#include <set>

using namespace maptest;

namespace
{
class CTestUnit final : public IPathUnit
{
public:
    explicit CTestUnit(bool navy) : m_navy(navy) {}
    bool IsNavy() const override { return m_navy; }
    bool CanEnter(const CProvince& province) const override
    {
        ++asked[province.GetId()];
        return !barred.count(province.GetId());
    }
    bool IsSeaZoneClosed(const CProvince& seaZone) const override { return closed.count(seaZone.GetId()) != 0; }
    int64_t GetTotalStrength() const override { return 1000; }
    int64_t GetHostileStrength(const CProvince& province) const override
    {
        const auto found = hostile.find(province.GetId());
        return found != hostile.end() ? found->second : 0;
    }
    std::set<int32_t> barred;
    std::set<int32_t> closed;
    std::map<int32_t, int64_t> hostile;
    // How often each province was put to CanEnter.
    mutable std::map<int32_t, int32_t> asked;

private:
    bool m_navy;
};

class CTestCountry final : public IPathCountry
{
public:
    bool CanEnterProvince(const CProvince& province) const override { return !barred.count(province.GetId()); }
    bool IsAtWarWithOwnerOf(const CProvince& province) const override { return enemies.count(province.GetId()) != 0; }
    bool Owns(const CProvince& province) const override { return owned.count(province.GetId()) != 0; }
    bool CanTradeThrough(const CProvince& province, const CProvince&, const CProvince&) const override
    {
        return !barred.count(province.GetId());
    }
    bool HasTradeTransit(const CProvince& province) const override { return transit.count(province.GetId()) != 0; }
    std::set<int32_t> barred;
    std::set<int32_t> enemies;
    std::set<int32_t> owned;
    std::set<int32_t> transit;
};

std::vector<int32_t> ToVector(const CList<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

class PathFinderTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        m_map = &Load();
    }
    const CProvince& P(int32_t id) const { return *m_map->GetProvince(id); }
    // The path of a search, or {-1} when it found none.
    template <typename Search>
    std::vector<int32_t> Run(Search search)
    {
        CList<int32_t> path;
        return search(path) ? ToVector(path) : std::vector<int32_t>{-1};
    }
    bool IsLand(int32_t id) const { return m_map->GetProvinceTemplate(id)->IsLand(); }

    CMap* m_map = nullptr;
    CPathFinder m_finder;
};

struct SNode
{
    int32_t key;
    char name;
};
struct SNodeKey
{
    int32_t operator()(const SNode& node) const { return node.key; }
};
} // namespace

TEST(IntegerSquareRootTest, FloorOfTheRoot)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1},   {2, 1},      {3, 1},   {4, 2}, {8, 2},
                                                 {9, 3}, {99, 9},  {100, 10},   {-5, -5}, {2147395600, 46340},
                                                 {2147395599, 46339}, {2147483647, 46340}};
    for (const auto& [a, root] : cases)
        EXPECT_EQ(IntegerSquareRoot(a), root) << a;
}

TEST(BinaryHeapTest, PopsInKeyOrderAndEqualKeysByTheSiftRules)
{
    SNode nodes[] = {{5, 'a'}, {3, 'b'}, {8, 'c'}, {1, 'd'}, {9, 'e'}, {3, 'f'}, {0, 'g'}};
    CBinaryHeap<SNode, SNodeKey> heap;
    EXPECT_EQ(heap.Pop(), nullptr);
    for (SNode& node : nodes)
        heap.Push(&node);
    EXPECT_EQ(heap.GetCount(), 7);
    EXPECT_EQ(heap.Top()->name, 'g');
    std::string visited;
    heap.ForEach([&](const SNode* node) { visited += node->name; });
    EXPECT_EQ(visited, "gbaedcf") << "pre-order: node, left, right";
    std::string order;
    while (SNode* node = heap.Pop())
        order += node->name;
    EXPECT_EQ(order, "gdbface");
    EXPECT_TRUE(heap.IsEmpty());

    // Equal keys: a pushed node never rises above an equal one, and the
    // sift takes the left child on a tie.
    SNode equal[] = {{1, 'A'}, {2, 'B'}, {2, 'C'}, {2, 'D'}};
    for (SNode& node : equal)
        heap.Push(&node);
    order.clear();
    while (SNode* node = heap.Pop())
        order += node->name;
    EXPECT_EQ(order, "ADCB");

    for (SNode& node : nodes)
        heap.Push(&node);
    heap.Clear();
    EXPECT_EQ(heap.GetCount(), 0);
    EXPECT_EQ(heap.Top(), nullptr);
    EXPECT_EQ(nodes[0].key, 5) << "values are left alone";
}

TEST_F(PathFinderTest, ArmiesWalkOverLandAndEndInTheSeaAtMost)
{
    CTestUnit army(false);
    const auto find = [&](int32_t from, int32_t to) {
        return Run([&](CList<int32_t>& path) { return m_finder.FindPath(army, P(from), P(to), path); });
    };
    EXPECT_EQ(find(1, 3), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(find(1, 1), std::vector<int32_t>{});
    EXPECT_EQ(find(1, 17), std::vector<int32_t>{17}) << "across the seam";
    EXPECT_EQ(find(1, 31), std::vector<int32_t>{31}) << "a sea zone as the goal";
    EXPECT_EQ(find(4, 14), std::vector<int32_t>{14}) << "over the strait";

    // Never through a sea zone, never across the Jarnpeak range.
    for (const auto& [from, to] : {std::pair{1, 4}, std::pair{8, 10}, std::pair{13, 28}, std::pair{3, 24}}) {
        const std::vector<int32_t> path = find(from, to);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(path.back(), to);
        for (const int32_t id : path)
            EXPECT_TRUE(IsLand(id)) << id;
        EXPECT_NE(path.front(), from == 8 ? 10 : -2);
    }

    // A barred goal stops the search at once and leaves the list alone.
    army.barred = {3};
    CList<int32_t> path;
    path.PushBack(99);
    EXPECT_FALSE(m_finder.FindPath(army, P(1), P(3), path));
    EXPECT_EQ(ToVector(path), std::vector<int32_t>{99});
    // A barred province on the way is walked round.
    army.barred = {2};
    EXPECT_EQ(find(1, 6), (std::vector<int32_t>{5, 6}));

    // A hostile navy in the narrows closes the strait to every unit.
    army.barred.clear();
    army.closed = {33};
    const std::vector<int32_t> round = find(4, 14);
    EXPECT_GT(round.size(), 1u);
    EXPECT_EQ(round.back(), 14);
}

// A search keeps the unit's answer for each province, a refused one too,
// and the next search asks afresh.
TEST_F(PathFinderTest, EachProvinceIsPutToTheEntryTestOncePerSearch)
{
    CTestUnit army(false);
    army.barred = {2, 5};
    CList<int32_t> path;
    ASSERT_TRUE(m_finder.FindPath(army, P(1), P(28), path));
    ASSERT_FALSE(army.asked.empty());
    for (const auto& [id, count] : army.asked)
        EXPECT_EQ(count, id == 28 ? 2 : 1) << id << " (the goal is asked once more before the search)";
    EXPECT_EQ(std::count(path.begin(), path.end(), 2) + std::count(path.begin(), path.end(), 5), 0);

    army.barred.clear();
    army.asked.clear();
    ASSERT_TRUE(m_finder.FindPath(army, P(1), P(3), path = {}));
    EXPECT_EQ(ToVector(path), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(army.asked[2], 1);
}

TEST_F(PathFinderTest, NaviesSailBetweenSeaZonesAndTheirOwnPorts)
{
    CTestUnit navy(true);
    const auto find = [&](int32_t from, int32_t to) {
        return Run([&](CList<int32_t>& path) { return m_finder.FindPath(navy, P(from), P(to), path); });
    };
    EXPECT_EQ(find(4, 32), (std::vector<int32_t>{33, 32})) << "out through the port's own sea zone";
    EXPECT_EQ(find(31, 1), std::vector<int32_t>{1}) << "into Aldmoor's port";
    EXPECT_EQ(find(32, 3), std::vector<int32_t>{-1}) << "Colvane has no port";
    EXPECT_EQ(find(1, 2), std::vector<int32_t>{-1});
    const std::vector<int32_t> across = find(1, 28);
    ASSERT_EQ(across.back(), 28);
    for (size_t i = 0; i + 1 < across.size(); ++i)
        EXPECT_FALSE(IsLand(across[i])) << across[i];
}

TEST_F(PathFinderTest, CautiousSearchesAvoidStrongerEnemiesAndUnownedLand)
{
    CTestUnit army(false);
    CCautiousPathFinder cautious;
    army.hostile = {{2, 5000}};
    CList<int32_t> path;
    ASSERT_TRUE(cautious.FindPath(army, P(1), P(3), path));
    EXPECT_EQ(std::count(path.begin(), path.end(), 2), 0);
    army.hostile = {{2, 1000}};
    ASSERT_TRUE(cautious.FindPath(army, P(1), P(3), path = {}));
    EXPECT_EQ(ToVector(path), (std::vector<int32_t>{2, 3})) << "an equal strength passes";
    army.hostile = {{3, -1}, {2, 5000}};
    EXPECT_TRUE(cautious.FindPath(army, P(1), P(3), path = {})) << "the goal is always taken";

    // Every province of the sample world is unowned: only the goal or the sea.
    CCautiousOwnedPathFinder owned;
    army.hostile.clear();
    EXPECT_TRUE(owned.FindPath(army, P(1), P(2), path = {}));
    EXPECT_FALSE(owned.FindPath(army, P(1), P(3), path = {}));
}

TEST_F(PathFinderTest, FixedSearches)
{
    CTestCountry country;
    CTestCountry target;
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindCountryPath(country, P(1), P(3), path); }),
              (std::vector<int32_t>{2, 3}));
    country.enemies = {2};
    const std::vector<int32_t> detour =
        Run([&](CList<int32_t>& path) { return m_finder.FindCountryPath(country, P(1), P(3), path); });
    EXPECT_EQ(std::count(detour.begin(), detour.end(), 2), 0);
    EXPECT_EQ(detour.back(), 3);

    // Over land only; the target's land is open even where the country may
    // not go.
    country.barred = {2, 5, 17, 31};
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindLandPath(country, P(1), P(3), path, target); }),
              std::vector<int32_t>{-1});
    target.owned = {2};
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindLandPath(country, P(1), P(3), path, target); }),
              (std::vector<int32_t>{2, 3}));
    country.barred.clear();
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindLandPath(country, P(4), P(14), path, target); }),
              std::vector<int32_t>{14}) << "the strait is a land border";

    const std::vector<int32_t> sea =
        Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(31), P(36), path); });
    ASSERT_NE(sea, std::vector<int32_t>{-1});
    for (const int32_t id : sea)
        EXPECT_FALSE(IsLand(id));
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(31), P(38), path); }),
              std::vector<int32_t>{-1}) << "the lake is reached by no sea route";
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(32), P(4), path); }),
              std::vector<int32_t>{4});

    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindTradePath(country, P(1), P(3), path); }),
              std::vector<int32_t>{-1});
    country.transit = {2};
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindTradePath(country, P(1), P(3), path); }),
              (std::vector<int32_t>{2, 3}));
    country.barred = {2};
    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindTradePath(country, P(1), P(3), path); }),
              std::vector<int32_t>{-1});
}

// The reach of a country: its own test of each province alone, sea zones
// included, and never an impassable border.
TEST_F(PathFinderTest, TheReachSearchGoesWhereverTheCountryMayEnter)
{
    CReachPathFinder reach;
    CTestUnit country(false);
    country.barred = {3, 6};
    const std::vector<int32_t> path =
        Run([&](CList<int32_t>& out) { return reach.FindPath(country, P(2), P(7), out); });
    ASSERT_NE(path, std::vector<int32_t>{-1});
    EXPECT_EQ(path.back(), 7);
    EXPECT_TRUE(std::any_of(path.begin(), path.end() - 1, [&](int32_t id) { return !IsLand(id); }));
    for (const int32_t id : path)
        EXPECT_EQ(country.barred.count(id), 0u) << id;
    // 8 and 10 share only an impassable border once their other ways are
    // closed.
    country.barred = {5, 6, 11, 29, 38};
    EXPECT_EQ(Run([&](CList<int32_t>& out) { return reach.FindPath(country, P(8), P(10), out); }),
              std::vector<int32_t>{-1});
    // A goal the country may not enter is never reached.
    country.barred = {7};
    EXPECT_EQ(Run([&](CList<int32_t>& out) { return reach.FindPath(country, P(2), P(7), out); }),
              std::vector<int32_t>{-1});
}

TEST_F(PathFinderTest, NoSearchCrossesAnImpassableBorder)
{
    CTestUnit army(false);
    CTestCountry country;
    CList<int32_t> path;
    for (int32_t to = 1; to < m_map->GetProvinceCount(); ++to) {
        for (const int32_t from : {8, 10}) {
            CList<int32_t> found;
            if (!m_finder.FindPath(army, P(from), P(to), found))
                continue;
            int32_t previous = from;
            for (const int32_t id : found) {
                EXPECT_FALSE((previous == 8 && id == 10) || (previous == 10 && id == 8));
                previous = id;
            }
        }
    }
    EXPECT_FALSE(m_finder.FindCountryPath(country, P(8), P(10), path) && ToVector(path) == std::vector<int32_t>{10});
}

// A kept sea path is the one a fresh search finds, for every start and goal
// of the map and after a border changes; a failed search leaves the list
// alone as FindSeaPath does.
TEST_F(PathFinderTest, KeptSeaPathsAreWhatAFreshSearchFindsUntilABorderChanges)
{
    const auto compareAll = [&]() {
        int32_t found = 0;
        for (int32_t from = 1; from < m_map->GetProvinceCount(); ++from)
            for (int32_t to = 1; to < m_map->GetProvinceCount(); ++to) {
                const std::vector<int32_t> fresh =
                    Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(from), P(to), path); });
                // Whether there is one, asked first: the path below is read
                // from what this answer kept.
                EXPECT_EQ(m_finder.HasKeptSeaPath(P(from), P(to)), fresh != std::vector<int32_t>{-1})
                    << from << " to " << to;
                // Asked twice: the second answer comes from what was kept.
                for (int32_t round = 0; round < 2; ++round)
                    EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindKeptSeaPath(P(from), P(to), path); }),
                              fresh)
                        << from << " to " << to << ", round " << round;
                found += fresh != std::vector<int32_t>{-1} ? 1 : 0;
            }
        return found;
    };
    const int32_t before = compareAll();
    EXPECT_GT(before, 0);

    CList<int32_t> untouched;
    untouched.PushBack(99);
    EXPECT_FALSE(m_finder.FindKeptSeaPath(P(31), P(38), untouched)) << "the lake is reached by no sea route";
    EXPECT_EQ(ToVector(untouched), std::vector<int32_t>{99});

    // Closing every border of a sea zone with a neighbour changes the routes
    // through it, and the kept answers follow at once.
    const std::vector<int32_t> through =
        Run([&](CList<int32_t>& path) { return m_finder.FindKeptSeaPath(P(31), P(36), path); });
    ASSERT_GE(through.size(), 2u);
    CProvinceTemplate& zone = *m_map->GetProvinceTemplate(through.front());
    for (int32_t i = 0; i < zone.GetAdjacencyCount(); ++i) {
        zone.SetAdjacency(i, ADJACENCY_IMPASSABLE, 0);
        CProvinceTemplate& back = *m_map->GetProvinceTemplate(zone.GetNeighbourId(i));
        if (const int32_t index = back.FindNeighbourIndex(zone.GetId()); index >= 0)
            back.SetAdjacency(index, ADJACENCY_IMPASSABLE, 0);
    }
    EXPECT_NE(Run([&](CList<int32_t>& path) { return m_finder.FindKeptSeaPath(P(31), P(36), path); }), through);
    EXPECT_LT(compareAll(), before);
}

// The lake is an enclosed sea: ships end in it but never sail through it.
// Joined to a sea zone it opens at once, and a lakeside province that only
// the lake leads to is reached through it.
TEST_F(PathFinderTest, ALakeJoinedToTheSeaIsSailedThroughAtOnce)
{
    constexpr int32_t lake = 38;
    CProvinceTemplate& shore = *m_map->GetProvinceTemplate(lake);
    ASSERT_TRUE(shore.IsEnclosedSea());
    int32_t sea = 0;
    for (int32_t id = m_map->GetSeaStart(); id < m_map->GetProvinceCount() && sea == 0; ++id)
        if (id != lake && !m_map->GetProvinceTemplate(id)->IsEnclosedSea())
            sea = id;
    ASSERT_NE(sea, 0);
    // The lakeside provinces no sea route reaches before the lake is joined.
    std::vector<int32_t> closed;
    for (int32_t i = 0; i < shore.GetAdjacencyCount(); ++i)
        if (Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(sea), P(shore.GetNeighbourId(i)), path); }) ==
            std::vector<int32_t>{-1})
            closed.push_back(shore.GetNeighbourId(i));
    ASSERT_FALSE(closed.empty());

    shore.AddAdjacency(CAdjacency{ADJACENCY_PLAIN, sea, 0});
    m_map->GetProvinceTemplate(sea)->AddAdjacency(CAdjacency{ADJACENCY_PLAIN, lake, 0});
    EXPECT_FALSE(shore.IsEnclosedSea());
    for (const int32_t land : closed)
        EXPECT_EQ(Run([&](CList<int32_t>& path) { return m_finder.FindSeaPath(P(sea), P(land), path); }),
                  (std::vector<int32_t>{lake, land}))
            << land;
}

// Whether a sea path leads from the start to the goal, by a plain walk of
// the rules: into the goal, or into a sea zone that is no enclosed sea, over
// any border but an impassable one.
bool PlainSeaWalkLeads(const CMap& map, int32_t start, int32_t goal)
{
    std::vector<uint8_t> reached(static_cast<size_t>(map.GetProvinceCount()), 0);
    std::vector<int32_t> open{start};
    reached[static_cast<size_t>(start)] = 1;
    while (!open.empty()) {
        const int32_t from = open.back();
        open.pop_back();
        if (from == goal)
            return true;
        for (const CAdjacency& adjacency : map.GetProvinceTemplate(from)->GetAdjacencies()) {
            const CProvinceTemplate& to = *map.GetProvinceTemplate(adjacency.neighbour);
            if (reached[static_cast<size_t>(adjacency.neighbour)] != 0 || adjacency.kind == ADJACENCY_IMPASSABLE ||
                (adjacency.neighbour != goal && (to.IsLand() || to.IsEnclosedSea())))
                continue;
            reached[static_cast<size_t>(adjacency.neighbour)] = 1;
            open.push_back(adjacency.neighbour);
        }
    }
    return false;
}

// The sea search finds a path exactly where the plain walk leads, for every
// start and goal, and follows each change of the borders at once: a sea
// zone closed off, the lake joined to the sea, and a border that leads one
// way only.
TEST_F(PathFinderTest, TheSeaSearchFindsAPathExactlyWhereAPlainWalkOfTheSeaLeads)
{
    const auto compareAll = [&](const char* stage) {
        int32_t found = 0;
        for (int32_t from = 1; from < m_map->GetProvinceCount(); ++from)
            for (int32_t to = 1; to < m_map->GetProvinceCount(); ++to) {
                CList<int32_t> path;
                path.PushBack(99);
                const bool searched = m_finder.FindSeaPath(P(from), P(to), path);
                EXPECT_EQ(searched, PlainSeaWalkLeads(*m_map, from, to)) << stage << ": " << from << " to " << to;
                if (!searched)
                    EXPECT_EQ(ToVector(path), std::vector<int32_t>{99}) << stage << ": " << from << " to " << to;
                found += searched ? 1 : 0;
            }
        return found;
    };
    const int32_t before = compareAll("as loaded");
    EXPECT_GT(before, 0);

    constexpr int32_t lake = 38;
    int32_t sea = 0;
    for (int32_t id = m_map->GetSeaStart(); id < m_map->GetProvinceCount() && sea == 0; ++id)
        if (id != lake && !m_map->GetProvinceTemplate(id)->IsEnclosedSea())
            sea = id;
    ASSERT_NE(sea, 0);
    CProvinceTemplate& zone = *m_map->GetProvinceTemplate(sea);
    struct SBorder
    {
        CProvinceTemplate* place;
        int32_t index;
        CAdjacency was;
    };
    std::vector<SBorder> changed;
    for (int32_t i = 0; i < zone.GetAdjacencyCount(); ++i) {
        CProvinceTemplate& back = *m_map->GetProvinceTemplate(zone.GetNeighbourId(i));
        changed.push_back({&zone, i, zone.GetAdjacency(i)});
        if (const int32_t index = back.FindNeighbourIndex(zone.GetId()); index >= 0)
            changed.push_back({&back, index, back.GetAdjacency(index)});
    }
    for (const SBorder& border : changed)
        border.place->SetAdjacency(border.index, ADJACENCY_IMPASSABLE, 0);
    const int32_t closed = compareAll("a sea zone closed off");
    EXPECT_LT(closed, before);
    for (const SBorder& border : changed)
        border.place->SetAdjacency(border.index, border.was.kind, border.was.through);
    EXPECT_EQ(compareAll("opened again"), before);

    m_map->GetProvinceTemplate(lake)->AddAdjacency(CAdjacency{ADJACENCY_PLAIN, sea, 0});
    m_map->GetProvinceTemplate(sea)->AddAdjacency(CAdjacency{ADJACENCY_PLAIN, lake, 0});
    const int32_t joined = compareAll("the lake joined");
    EXPECT_GT(joined, before);

    // A border from the sea into an inland province, with none back.
    int32_t inland = 0;
    for (int32_t id = 1; id < m_map->GetSeaStart() && inland == 0; ++id)
        if (!PlainSeaWalkLeads(*m_map, sea, id))
            inland = id;
    ASSERT_NE(inland, 0);
    zone.AddAdjacency(CAdjacency{ADJACENCY_PLAIN, inland, 0});
    EXPECT_GT(compareAll("a border one way"), joined);
    CList<int32_t> path;
    EXPECT_TRUE(m_finder.FindSeaPath(P(sea), P(inland), path));
    EXPECT_EQ(ToVector(path), std::vector<int32_t>{inland});
}

// The reach of a start answers "no path" exactly where the search finds
// none, for every start and goal of the map, each finder's rules and units
// barred, closed in or outnumbered in places (the Jarnpeak range, the lake
// and the strait make goals out of reach).
TEST_F(PathFinderTest, TheReachOfAStartSaysNoPathExactlyWhereTheSearchFindsNone)
{
    CPathFinder plain;
    CCautiousPathFinder cautious;
    CCautiousOwnedPathFinder owned;
    CReachPathFinder reachRules;
    struct SCase
    {
        const char* name;
        CPathFinder* rules;
        bool navy;
        std::set<int32_t> barred;
        std::set<int32_t> closed;
        std::map<int32_t, int64_t> hostile;
    };
    const std::vector<SCase> cases = {
        {"army", &plain, false, {}, {}, {}},
        {"army, barred", &plain, false, {2, 5, 17, 14}, {}, {}},
        {"army, strait closed", &plain, false, {}, {33}, {}},
        {"navy", &plain, true, {}, {}, {}},
        {"navy, barred", &plain, true, {32, 1}, {}, {}},
        {"cautious", &cautious, false, {3}, {}, {{2, 5000}, {6, -1}, {14, 900}}},
        {"cautious owned", &owned, false, {}, {}, {}},
        {"reach", &reachRules, false, {3, 6, 31}, {}, {}},
    };
    int32_t unreachable = 0;
    int32_t reachable = 0;
    for (const SCase& entry : cases) {
        CTestUnit unit(entry.navy);
        unit.barred = entry.barred;
        unit.closed = entry.closed;
        unit.hostile = entry.hostile;
        const int32_t count = m_map->GetProvinceCount();
        for (int32_t from = 1; from < count; ++from) {
            // The whole reach, and two begun empty and mapped as far as
            // their goals need, asked nearest first and farthest first.
            SPathReach reach;
            SPathReach upwards;
            SPathReach downwards;
            ASSERT_TRUE(entry.rules->MapReach(unit, P(from), reach));
            ASSERT_TRUE(entry.rules->StartReach(unit, P(from), upwards));
            ASSERT_TRUE(entry.rules->StartReach(unit, P(from), downwards));
            std::vector<bool> found(static_cast<size_t>(count), false);
            for (int32_t to = 1; to < count; ++to) {
                CList<int32_t> path;
                found[static_cast<size_t>(to)] = entry.rules->FindPath(unit, P(from), P(to), path);
                EXPECT_EQ(entry.rules->MayReach(unit, reach, P(to)), found[static_cast<size_t>(to)])
                    << entry.name << ": " << from << " to " << to;
                EXPECT_EQ(entry.rules->MayReach(unit, upwards, P(to)), found[static_cast<size_t>(to)])
                    << entry.name << ", mapped as asked: " << from << " to " << to;
                (found[static_cast<size_t>(to)] ? reachable : unreachable) += 1;
            }
            for (int32_t to = count - 1; to >= 1; --to)
                EXPECT_EQ(entry.rules->MayReach(unit, downwards, P(to)), found[static_cast<size_t>(to)])
                    << entry.name << ", mapped as asked from the far end: " << from << " to " << to;
        }
    }
    EXPECT_GT(unreachable, 0);
    EXPECT_GT(reachable, 0);

    // An empty reach leaves every goal to the search.
    CTestUnit army(false);
    army.barred = {3};
    SPathReach none;
    EXPECT_TRUE(plain.MayReach(army, none, P(3)));

    // A reach begun empty maps no farther than its goal needs: a neighbour
    // of the start is answered with the far side of the map still unmapped.
    CTestUnit open(false);
    SPathReach near;
    ASSERT_TRUE(plain.StartReach(open, P(1), near));
    const CProvinceTemplate& first = *m_map->GetProvinceTemplate(1);
    for (int32_t i = 0; i < first.GetAdjacencyCount(); ++i) {
        const CAdjacency& step = first.GetAdjacency(i);
        CList<int32_t> path;
        if (step.kind != ADJACENCY_IMPASSABLE && plain.FindPath(open, P(1), P(step.neighbour), path)) {
            EXPECT_TRUE(plain.MayReach(open, near, P(step.neighbour)));
            break;
        }
    }
    EXPECT_FALSE(near.IsComplete());
    SPathReach whole;
    ASSERT_TRUE(plain.MapReach(open, P(1), whole));
    EXPECT_LT(near.order.size(), whole.order.size());
}
