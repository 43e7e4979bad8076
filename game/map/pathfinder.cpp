#include "game/map/pathfinder.h"

#include "game/map/binaryheap.h"
#include "game/map/map.h"
#include "game/map/mapprovince.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/seagraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace
{
struct SSearchNode
{
    const CProvince* province = nullptr;
    int32_t estimate = 0;
    int32_t cost = 0;
    const SSearchNode* parent = nullptr;
};

struct SSearchNodeKey
{
    int32_t operator()(const SSearchNode& node) const { return node.estimate; }
};

// What one search works in: its nodes (one per province reached, so the
// vector never moves them), its visited marks and its open list. Kept from
// one search to the next so that a search allocates nothing once the space
// has grown to the map. A province is visited when its mark is the current
// search's number, so a new search need not clear the marks.
struct SSearchSpace
{
    std::vector<SSearchNode> nodes;
    std::vector<uint32_t> visited;
    // The unit's entry test of each province, asked in the search whose
    // number entryAsked holds (see CSearchUnit).
    std::vector<uint32_t> entryAsked;
    std::vector<uint8_t> entryAllowed;
    uint32_t search = 0;
    CBinaryHeap<SSearchNode, SSearchNodeKey> open;
    int64_t nodeCount = 0;
};

SSearchSpace& GetSpace()
{
    thread_local SSearchSpace space;
    return space;
}

SSearchSpace& GetSearchSpace(int32_t provinceCount)
{
    SSearchSpace& space = GetSpace();
    space.nodes.clear();
    space.nodes.reserve(static_cast<size_t>(provinceCount) + 1);
    ++space.search;
    if (space.visited.size() != static_cast<size_t>(provinceCount) || space.search == 0) {
        space.visited.assign(static_cast<size_t>(provinceCount), 0);
        space.entryAsked.assign(static_cast<size_t>(provinceCount), 0);
        space.entryAllowed.assign(static_cast<size_t>(provinceCount), 0);
        space.search = 1;
    }
    space.open.Clear();
    return space;
}

const CProvinceTemplate& TemplateOf(const CProvince& province)
{
    return *GetMap()->GetProvinceTemplate(province.GetId());
}

bool IsSeaZone(const CProvince& province)
{
    return !TemplateOf(province).IsLand();
}

// The search every finder runs. `canPass(from, to, adjacency)` decides each
// step, `isGoal(province)` the end; `expand(province)` whether a province's
// neighbours are looked at at all.
template <typename CanPass, typename IsGoal>
bool Search(const CProvince& start, const CProvince& goal, CList<int32_t>& path, CanPass canPass, IsGoal isGoal)
{
    const CMap& map = *GetMap();
    SSearchSpace& space = GetSearchSpace(map.GetProvinceCount());
    const CPoint goalCentre = map.GetProvinceTemplate(goal.GetId())->GetCentre();
    // The map's tables and the space's marks keep their storage while a
    // search runs (the passage rules only read the world), so they are
    // looked up once.
    const std::span<CMapProvince* const> provinces(map.GetProvinces());
    uint32_t* const visitedMarks = space.visited.data();
    const uint32_t search = space.search;
    space.visited[static_cast<size_t>(start.GetId())] = space.search;
    space.nodes.push_back(SSearchNode{&start, 0, 0, nullptr});
    space.open.Push(&space.nodes.back());

    CList<int32_t> found;
    bool reached = false;
    while (const SSearchNode* node = space.open.Pop()) {
        if (isGoal(*node->province)) {
            // Every step but the start, which is not part of the path.
            for (const SSearchNode* step = node; step->parent != nullptr; step = step->parent)
                found.PushFront(step->province->GetId());
            reached = true;
            break;
        }
        const CProvinceTemplate& from = *map.GetProvinceTemplate(node->province->GetId());
        const std::span<const CAdjacency> adjacencies(from.GetAdjacencies());
        for (size_t i = 0; i < adjacencies.size(); ++i) {
            const CAdjacency& adjacency = adjacencies[i];
            const auto neighbour = static_cast<uint32_t>(adjacency.neighbour);
            const CProvince& to =
                neighbour < provinces.size() ? *provinces[neighbour] : *map.GetMapProvince(adjacency.neighbour);
            // The passage rules only answer questions, so a province already
            // reached need not be put to them again.
            uint32_t& visited = visitedMarks[static_cast<size_t>(to.GetId())];
            if (visited == search || adjacency.kind == ADJACENCY_IMPASSABLE ||
                !canPass(*node->province, to, adjacency))
                continue;
            // The province's movement cost of the step (CProvince::GetMovementCost).
            const int32_t cost = from.GetPathCost(static_cast<int32_t>(i));
            if (cost >= 0) {
                const CPoint centre = map.GetProvinceTemplate(to.GetId())->GetCentre();
                const int32_t dx = goalCentre.x - centre.x;
                const int32_t dy = goalCentre.y - centre.y;
                const int64_t root = IntegerSquareRoot(dx * dx + dy * dy);
                const int64_t estimate = root * 1000 * PATH_DISTANCE_WEIGHT / 1000;
                const int32_t total = static_cast<int32_t>(int64_t{node->cost} + cost);
                space.nodes.push_back(
                    SSearchNode{&to, static_cast<int32_t>(total + estimate), total, node});
                space.open.Push(&space.nodes.back());
            }
            visited = search;
        }
    }
    space.open.Clear();
    space.nodeCount += static_cast<int64_t>(space.nodes.size());
    if (!reached)
        return false;
    path = std::move(found);
    return true;
}

// The unit as one FindPath search sees it: its entry test of a province is
// asked once per search, and its strength and kind once. A province the
// rules refused is put to them again from each further neighbour that
// reaches it, and nothing these answers read changes while a search runs
// (a search only reads the world, and no search runs inside another, as
// they share one search space).
class CSearchUnit final : public IPathUnit
{
public:
    explicit CSearchUnit(const IPathUnit& unit) : m_unit(unit), m_space(GetSpace()), m_navy(unit.IsNavy()) {}

    bool IsNavy() const override { return m_navy; }
    bool CanEnter(const CProvince& province) const override
    {
        const size_t id = static_cast<size_t>(province.GetId());
        if (id >= m_space.entryAsked.size())
            return m_unit.CanEnter(province);
        if (m_space.entryAsked[id] != m_space.search) {
            m_space.entryAllowed[id] = m_unit.CanEnter(province) ? 1 : 0;
            m_space.entryAsked[id] = m_space.search;
        }
        return m_space.entryAllowed[id] != 0;
    }
    bool IsSeaZoneClosed(const CProvince& seaZone) const override { return m_unit.IsSeaZoneClosed(seaZone); }
    int64_t GetTotalStrength() const override
    {
        if (!m_strengthKnown) {
            m_strength = m_unit.GetTotalStrength();
            m_strengthKnown = true;
        }
        return m_strength;
    }
    int64_t GetHostileStrength(const CProvince& province) const override
    {
        return m_unit.GetHostileStrength(province);
    }

private:
    const IPathUnit& m_unit;
    SSearchSpace& m_space;
    bool m_navy;
    mutable bool m_strengthKnown = false;
    mutable int64_t m_strength = 0;
};
} // namespace

bool CPathFinder::FindPath(const IPathUnit& unit, const CProvince& start, const CProvince& goal, CList<int32_t>& path)
{
    if (!CanStart(unit, start, goal))
        return false;
    const CSearchUnit searchUnit(unit);
    return Search(
        start, goal, path,
        [&](const CProvince& from, const CProvince& to, const CAdjacency& adjacency) {
            return CanPass(searchUnit, goal, from, to, adjacency);
        },
        [&](const CProvince& current) { return IsGoal(searchUnit, goal, current); });
}

bool CPathFinder::FindCountryPath(const IPathCountry& country, const CProvince& start, const CProvince& goal,
                                  CList<int32_t>& path)
{
    if (!country.CanEnterProvince(goal))
        return false;
    return Search(
        start, goal, path,
        [&](const CProvince&, const CProvince& to, const CAdjacency&) {
            return country.CanEnterProvince(to) && !country.IsAtWarWithOwnerOf(to);
        },
        [&](const CProvince& current) { return &current == &goal; });
}

bool CPathFinder::FindLandPath(const IPathCountry& country, const CProvince& start, const CProvince& goal,
                               CList<int32_t>& path, const IPathCountry& target)
{
    if (!country.CanEnterProvince(goal) && !target.Owns(goal))
        return false;
    return Search(
        start, goal, path,
        [&](const CProvince& from, const CProvince& to, const CAdjacency&) {
            return !IsSeaZone(from) && (country.CanEnterProvince(to) || target.Owns(to));
        },
        [&](const CProvince& current) { return &current == &goal; });
}

namespace
{
// By province id: 1 for a sea zone that is no enclosed sea, and the group
// of open sea zones it belongs to (-1 for no open sea zone): two zones are
// of one group when a chain of passable borders between open sea zones
// joins them, whichever way each border leads. And, by province id, the
// groups with a zone that steps into the province over a passable border.
// Kept for the map and the template revision it was read on (an enclosed
// sea and the borders depend on the adjacencies, which bump the revision).
struct SOpenSeas
{
    const CMap* map = nullptr;
    uint64_t revision = 0;
    std::vector<uint8_t> open;
    std::vector<int32_t> group;
    // The groups stepping into province id are entered[first[id]] up to
    // entered[first[id + 1]].
    std::vector<uint32_t> first;
    std::vector<int32_t> entered;
    // The groups are exactly where a search goes: every border between open
    // sea zones that may be crossed may be crossed back, no step costs less
    // than nothing (a search takes in whatever such a step reaches) and
    // every neighbour is on the map. MayHaveSeaPath is then false exactly
    // where FindSeaPath finds no path.
    bool exact = false;
    // The sea searches' graph of the same map, and the search over it.
    std::unique_ptr<CSeaGraph> graph;
    std::unique_ptr<CSeaRouteSearch> search;
};

int32_t FindGroup(std::vector<int32_t>& parent, int32_t id)
{
    while (parent[static_cast<size_t>(id)] != id) {
        int32_t& up = parent[static_cast<size_t>(id)];
        up = parent[static_cast<size_t>(up)];
        id = up;
    }
    return id;
}

// Whether the groups just read are exact (see SOpenSeas::exact).
bool AreGroupsExact(const CMap& map, const SOpenSeas& seas)
{
    const auto count = static_cast<int32_t>(seas.open.size());
    const auto crossesBack = [&](int32_t from, int32_t to) {
        const std::vector<CAdjacency>& back = map.GetProvinceTemplate(to)->GetAdjacencies();
        return std::any_of(back.begin(), back.end(), [from](const CAdjacency& adjacency) {
            return adjacency.neighbour == from && adjacency.kind != ADJACENCY_IMPASSABLE;
        });
    };
    for (int32_t id = 0; id < count; ++id) {
        const CProvinceTemplate& place = *map.GetProvinceTemplate(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = place.GetAdjacency(i);
            if (adjacency.kind == ADJACENCY_IMPASSABLE)
                continue;
            const int32_t to = adjacency.neighbour;
            if (to < 0 || to >= count || place.GetPathCost(i) < 0)
                return false;
            if (seas.open[static_cast<size_t>(id)] != 0 && seas.open[static_cast<size_t>(to)] != 0 &&
                !crossesBack(id, to))
                return false;
        }
    }
    return true;
}

void ReadOpenSeas(const CMap& map, SOpenSeas& seas)
{
    const auto count = static_cast<size_t>(map.GetProvinceCount());
    seas.open.assign(count, 0);
    for (size_t id = 0; id < count; ++id) {
        const CProvinceTemplate* place = map.GetProvinceTemplate(static_cast<int32_t>(id));
        seas.open[id] = place != nullptr && !place->IsLand() && !place->IsEnclosedSea() ? 1 : 0;
    }
    // The passable borders out of open sea zones, to any province.
    const auto eachStep = [&](auto&& visit) {
        for (size_t id = 0; id < count; ++id)
            if (seas.open[id] != 0)
                for (const CAdjacency& adjacency : map.GetProvinceTemplate(static_cast<int32_t>(id))->GetAdjacencies())
                    if (adjacency.kind != ADJACENCY_IMPASSABLE && static_cast<size_t>(adjacency.neighbour) < count)
                        visit(id, static_cast<size_t>(adjacency.neighbour));
    };
    seas.group.assign(count, -1);
    for (size_t id = 0; id < count; ++id)
        if (seas.open[id] != 0)
            seas.group[id] = static_cast<int32_t>(id);
    eachStep([&](size_t from, size_t to) {
        if (seas.open[to] == 0)
            return;
        const int32_t a = FindGroup(seas.group, static_cast<int32_t>(from));
        const int32_t b = FindGroup(seas.group, static_cast<int32_t>(to));
        seas.group[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    });
    for (size_t id = 0; id < count; ++id)
        if (seas.open[id] != 0)
            seas.group[id] = FindGroup(seas.group, static_cast<int32_t>(id));
    std::vector<std::pair<uint32_t, int32_t>> steps;
    eachStep([&](size_t from, size_t to) { steps.emplace_back(static_cast<uint32_t>(to), seas.group[from]); });
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    seas.first.assign(count + 1, 0);
    seas.entered.clear();
    seas.entered.reserve(steps.size());
    for (const auto& [to, group] : steps) {
        ++seas.first[to + 1];
        seas.entered.push_back(group);
    }
    for (size_t id = 0; id < count; ++id)
        seas.first[id + 1] += seas.first[id];
    seas.exact = AreGroupsExact(map, seas);
    seas.search.reset();
    seas.graph = std::make_unique<CSeaGraph>(map);
    seas.search = std::make_unique<CSeaRouteSearch>(*seas.graph);
}

SOpenSeas& GetOpenSeas(const CMap& map)
{
    thread_local SOpenSeas kept;
    const uint64_t revision = CProvinceTemplate::GetRevision();
    if (kept.map != &map || kept.revision != revision ||
        kept.open.size() != static_cast<size_t>(map.GetProvinceCount())) {
        kept.map = &map;
        kept.revision = revision;
        ReadOpenSeas(map, kept);
    }
    return kept;
}

// False only where no sea path leads from the start to the goal: a path
// steps from the start into the goal, or into an open sea zone, then only
// through open sea zones of its group, and from one of them into the goal.
bool MayHaveSeaPath(const CMap& map, const SOpenSeas& seas, const CProvince& start, const CProvince& goal)
{
    const size_t count = seas.open.size();
    const auto goalId = static_cast<size_t>(goal.GetId());
    if (goalId >= count)
        return true;
    const std::span<const int32_t> into(seas.entered.data() + seas.first[goalId],
                                        seas.first[goalId + 1] - seas.first[goalId]);
    for (const CAdjacency& adjacency : map.GetProvinceTemplate(start.GetId())->GetAdjacencies()) {
        const auto to = static_cast<size_t>(adjacency.neighbour);
        if (adjacency.kind == ADJACENCY_IMPASSABLE)
            continue;
        if (to == goalId || to >= count)
            return true;
        if (seas.open[to] == 0)
            continue;
        if (std::find(into.begin(), into.end(), seas.group[to]) != into.end())
            return true;
    }
    return false;
}

// The path list of a sea route's steps.
void SetPath(std::span<const int32_t> steps, CList<int32_t>& path)
{
    CList<int32_t> list;
    for (const int32_t step : steps)
        list.PushBack(step);
    path = std::move(list);
}

// FindSeaPath's search, its steps into `route`: over the sea graph, which
// finds the route the search by the sea rules finds, with the same nodes.
// False where no path leads there.
bool SearchSeaRoute(const CProvince& start, const CProvince& goal, std::vector<int32_t>& route)
{
    const CMap& map = *GetMap();
    SOpenSeas& seas = GetOpenSeas(map);
    route.clear();
    // No step leads into a province outside the map's tables, nor out of one.
    const auto count = static_cast<size_t>(seas.graph->GetCount());
    if (static_cast<size_t>(start.GetId()) >= count || static_cast<size_t>(goal.GetId()) >= count ||
        (&start != &goal && !MayHaveSeaPath(map, seas, start, goal)))
        return false;
    const bool found = seas.search->Find(start.GetId(), goal.GetId(), route);
    GetSpace().nodeCount += static_cast<int64_t>(seas.search->GetNodeCount());
    return found;
}
} // namespace

bool CPathFinder::FindSeaPath(const CProvince& start, const CProvince& goal, CList<int32_t>& path)
{
    thread_local std::vector<int32_t> route;
    if (!SearchSeaRoute(start, goal, route))
        return false;
    SetPath(route, path);
    return true;
}

namespace
{
// The sea paths one thread found, by start and goal, for the map and the
// template revision they were found on.
struct SKeptSeaPaths
{
    struct SAnswer
    {
        bool found = false;
        std::vector<int32_t> steps;
    };
    const CMap* map = nullptr;
    uint64_t revision = 0;
    std::unordered_map<uint64_t, SAnswer> answers;
};
} // namespace

const std::vector<int32_t>* CPathFinder::KeptSeaPath(const CProvince& start, const CProvince& goal)
{
    thread_local SKeptSeaPaths kept;
    const CMap* map = GetMap();
    const uint64_t revision = CProvinceTemplate::GetRevision();
    if (kept.map != map || kept.revision != revision || kept.answers.size() >= SEA_PATHS_KEPT) {
        kept.answers.clear();
        kept.map = map;
        kept.revision = revision;
    }
    const uint64_t key = (uint64_t{static_cast<uint32_t>(start.GetId())} << 32) | static_cast<uint32_t>(goal.GetId());
    auto [entry, added] = kept.answers.try_emplace(key);
    SKeptSeaPaths::SAnswer& answer = entry->second;
    if (added)
        answer.found = SearchSeaRoute(start, goal, answer.steps);
    return answer.found ? &answer.steps : nullptr;
}

bool CPathFinder::FindKeptSeaPath(const CProvince& start, const CProvince& goal, CList<int32_t>& path)
{
    const std::vector<int32_t>* kept = KeptSeaPath(start, goal);
    if (kept == nullptr)
        return false;
    SetPath(*kept, path);
    return true;
}

void CPathFinder::PrepareSeaSearches(const CMap& map)
{
    GetOpenSeas(map);
}

bool CPathFinder::HasKeptSeaPath(const CProvince& start, const CProvince& goal)
{
    // Where the groups are exact they answer without a search, and leave
    // the kept table to the paths asked for.
    const CMap& map = *GetMap();
    const SOpenSeas& seas = GetOpenSeas(map);
    if (seas.exact && static_cast<size_t>(goal.GetId()) < seas.open.size())
        return &start == &goal || MayHaveSeaPath(map, seas, start, goal);
    return KeptSeaPath(start, goal) != nullptr;
}

bool CPathFinder::FindTradePath(const IPathCountry& country, const CProvince& start, const CProvince& goal,
                                CList<int32_t>& path)
{
    return Search(
        start, goal, path,
        [&](const CProvince&, const CProvince& to, const CAdjacency&) {
            return &to == &goal || (!IsSeaZone(to) && country.CanTradeThrough(to, start, goal) &&
                                    country.HasTradeTransit(to));
        },
        [&](const CProvince& current) { return &current == &goal; });
}

bool CPathFinder::CanStart(const IPathUnit& unit, const CProvince&, const CProvince& goal) const
{
    return unit.CanEnter(goal);
}

bool CPathFinder::IsOpenRoute(const IPathUnit& unit, const CProvince& start, const CProvince& goal,
                              std::span<const int32_t> steps) const
{
    const CMap* map = GetMap();
    if (map == nullptr || map->HasNegativeMovementCost() || steps.empty() || !CanStart(unit, start, goal))
        return false;
    const CProvince* from = &start;
    for (const int32_t step : steps) {
        const CProvinceTemplate* place = map->GetProvinceTemplate(from->GetId());
        const CProvince* next = nullptr;
        for (int32_t i = 0; place != nullptr && next == nullptr && i < place->GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = place->GetAdjacency(i);
            if (adjacency.neighbour != step || adjacency.kind == ADJACENCY_IMPASSABLE)
                continue;
            const CProvince& to = *map->GetMapProvince(adjacency.neighbour);
            if (CanPass(unit, goal, *from, to, adjacency))
                next = &to;
        }
        if (next == nullptr)
            return false;
        from = next;
    }
    return from == &goal;
}

namespace
{
// The unit as a reach sees it: its entry test of a province and its
// strength asked once for the whole reach, which is used only while nothing
// they read changes.
class CReachUnit final : public IPathUnit
{
public:
    CReachUnit(const IPathUnit& unit, SPathReach& reach) : m_unit(unit), m_reach(reach) {}

    bool IsNavy() const override { return m_unit.IsNavy(); }
    bool CanEnter(const CProvince& province) const override
    {
        const auto id = static_cast<size_t>(province.GetId());
        if (id >= m_reach.entry.size())
            return m_unit.CanEnter(province);
        uint8_t& entry = m_reach.entry[id];
        if (entry == 0)
            entry = m_unit.CanEnter(province) ? 1 : 2;
        return entry == 1;
    }
    bool IsSeaZoneClosed(const CProvince& seaZone) const override { return m_unit.IsSeaZoneClosed(seaZone); }
    int64_t GetTotalStrength() const override
    {
        if (!m_reach.strengthKnown) {
            m_reach.strength = m_unit.GetTotalStrength();
            m_reach.strengthKnown = true;
        }
        return m_reach.strength;
    }
    int64_t GetHostileStrength(const CProvince& province) const override
    {
        return m_unit.GetHostileStrength(province);
    }

private:
    const IPathUnit& m_unit;
    SPathReach& m_reach;
};

// Asks the steps out of the reach's provinces not yet expanded, in the order
// they were reached (so the nearest steps come first), until `stop` answers
// true for a province newly reached (the steps out of the province being
// expanded are all asked first) or none is left. True when stopped.
template <typename Stop>
bool ExtendReach(const CPathFinder& rules, const IPathUnit& unit, SPathReach& reach, Stop stop)
{
    const CMap& map = *GetMap();
    const CReachUnit reachUnit(unit, reach);
    bool stopped = false;
    while (!stopped && reach.expanded < reach.order.size()) {
        const CProvince& from = *map.GetMapProvince(reach.order[reach.expanded++]);
        const std::span<const CAdjacency> adjacencies(map.GetProvinceTemplate(from.GetId())->GetAdjacencies());
        for (const CAdjacency& adjacency : adjacencies) {
            const CProvince& to = *map.GetMapProvince(adjacency.neighbour);
            uint8_t& reached = reach.reached[static_cast<size_t>(to.GetId())];
            if (reached != 0 || adjacency.kind == ADJACENCY_IMPASSABLE ||
                !rules.CanPass(reachUnit, *reach.start, from, to, adjacency))
                continue;
            reached = 1;
            reach.order.push_back(to.GetId());
            stopped = stop(to) || stopped;
        }
    }
    return stopped;
}
} // namespace

bool CPathFinder::StartReach(const IPathUnit&, const CProvince& start, SPathReach& reach) const
{
    reach = SPathReach{};
    const CMap* map = GetMap();
    if (map == nullptr || map->HasNegativeMovementCost() || !map->HasSymmetricAdjacencies())
        return false;
    // With no step below nothing a search puts every step the rules pass on
    // its open list, so it reaches the closure of those steps, in any order.
    // Steps into the start are never asked (the search marks it first), so
    // the start stands for a goal that no step leads into.
    reach.start = &start;
    reach.reached.assign(static_cast<size_t>(map->GetProvinceCount()), 0);
    reach.entry.assign(static_cast<size_t>(map->GetProvinceCount()), 0);
    reach.reached.at(static_cast<size_t>(start.GetId())) = 1;
    reach.order.push_back(start.GetId());
    return true;
}

bool CPathFinder::MapReach(const IPathUnit& unit, const CProvince& start, SPathReach& reach) const
{
    if (!StartReach(unit, start, reach))
        return false;
    ExtendReach(*this, unit, reach, [](const CProvince&) { return false; });
    return true;
}

bool SPathReach::Answers(const CProvince& goal) const
{
    return start != nullptr && static_cast<size_t>(goal.GetId()) < reached.size();
}

bool CPathFinder::MayReach(const IPathUnit& unit, SPathReach& reach, const CProvince& goal) const
{
    const CMap* map = GetMap();
    const auto id = static_cast<size_t>(goal.GetId());
    if (map == nullptr || !reach.Answers(goal))
        return true;
    if (!CanStart(unit, *reach.start, goal))
        return false;
    if (&goal == reach.start || reach.reached[id] != 0)
        return true;
    // Outside the reach the goal is found only over a step into it from
    // inside; the adjacencies are symmetric, so the goal's own list names
    // every such step.
    const CReachUnit reachUnit(unit, reach);
    const auto stepsIn = [&](const CProvince& inside) {
        const CProvinceTemplate& place = *map->GetProvinceTemplate(inside.GetId());
        const int32_t index = place.FindNeighbourIndex(goal.GetId());
        if (index < 0)
            return false;
        const CAdjacency& step = place.GetAdjacency(index);
        return step.kind != ADJACENCY_IMPASSABLE && CanPass(reachUnit, goal, inside, goal, step);
    };
    for (const CAdjacency& back : map->GetProvinceTemplate(goal.GetId())->GetAdjacencies()) {
        const auto from = static_cast<size_t>(back.neighbour);
        if (from < reach.reached.size() && reach.reached[from] != 0 && stepsIn(*map->GetMapProvince(back.neighbour)))
            return true;
    }
    // Neither is mapped yet: the reach grows until it takes in the goal or a
    // province that steps into it, or has no more steps.
    return ExtendReach(*this, unit, reach, [&](const CProvince& to) { return &to == &goal || stepsIn(to); });
}

bool CPathFinder::CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                          const CAdjacency& adjacency) const
{
    if (adjacency.kind == ADJACENCY_IMPASSABLE || &from == &to)
        return false;
    if (adjacency.kind == ADJACENCY_SEA && adjacency.through != 0 &&
        unit.IsSeaZoneClosed(*GetMap()->GetProvince(adjacency.through)))
        return false;
    const bool toSea = IsSeaZone(to);
    if (unit.IsNavy()) {
        const bool fromSea = IsSeaZone(from);
        if (!fromSea && !toSea)
            return false;
        if (!fromSea && TemplateOf(from).GetPortSeaZone() != to.GetId())
            return false;
        if (fromSea && !toSea && TemplateOf(to).GetPortSeaZone() != from.GetId())
            return false;
    } else if (toSea && &to != &goal) {
        return false;
    }
    return unit.CanEnter(to);
}

bool CPathFinder::IsGoal(const IPathUnit&, const CProvince& goal, const CProvince& current) const
{
    return &current == &goal;
}

bool CCautiousPathFinder::CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from,
                                  const CProvince& to, const CAdjacency& adjacency) const
{
    if (!CPathFinder::CanPass(unit, goal, from, to, adjacency))
        return false;
    if (&to == &goal)
        return true;
    const int64_t hostile = unit.GetHostileStrength(to);
    return hostile >= 0 && hostile <= unit.GetTotalStrength();
}

bool CCautiousOwnedPathFinder::CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from,
                                       const CProvince& to, const CAdjacency& adjacency) const
{
    if (!CCautiousPathFinder::CanPass(unit, goal, from, to, adjacency))
        return false;
    return &to == &goal || IsSeaZone(to) || to.HasOwner();
}

bool CReachPathFinder::CanPass(const IPathUnit& unit, const CProvince&, const CProvince& from, const CProvince& to,
                               const CAdjacency& adjacency) const
{
    return adjacency.kind != ADJACENCY_IMPASSABLE && &from != &to && unit.CanEnter(to);
}

int64_t CPathFinder::GetNodeCount()
{
    return GetSpace().nodeCount;
}

int32_t IntegerSquareRoot(int32_t a)
{
    if (a <= 1)
        return a;
    // The double's square root is correctly rounded, and the root of no
    // int32_t lies close enough below an integer to be rounded up to it, so
    // the truncation is the floor.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(a)));
}
