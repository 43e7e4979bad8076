// The map as the sea searches walk it, and the sea route search over it: the
// naval distance table's rows and CPathFinder::FindSeaPath run this one
// search, which looks at the steps into open sea alone, and at every step
// only out of a province that borders the goal.
//
// Thread use: a graph is only read once built, so threads may share one; a
// search is one thread's.
#pragma once

#include "engine/platform/point.h"
#include "game/map/binaryheap.h"

#include <cstdint>
#include <span>
#include <vector>

class CMap;
class CProvinceTemplate;

// Whether a sea route may go on from the province: an open sea zone (no lake).
bool IsOpenSea(const CProvinceTemplate& province);

// Each province's adjacency entries but the impassable ones, in their order,
// with the step's cost; the same into open sea alone; which provinces are
// open sea, and the provinces with a step into each. A neighbour outside the
// map is the map's first province, as CMap::GetMapProvince answers for it.
class CSeaGraph
{
public:
    struct SStep
    {
        int32_t to = 0;
        int32_t cost = 0;
    };

    explicit CSeaGraph(const CMap& map);

    int32_t GetCount() const { return static_cast<int32_t>(m_open.size()); }
    std::span<const SStep> GetSteps(int32_t id) const { return m_all.Of(id); }
    std::span<const SStep> GetStepsToOpenSea(int32_t id) const { return m_toOpen.Of(id); }
    // The provinces with a step into the province, each once per step.
    std::span<const int32_t> GetStepsInto(int32_t id) const { return m_into.Of(id); }
    bool IsOpen(int32_t id) const { return m_open[static_cast<size_t>(id)] != 0; }
    const CPoint& GetCentre(int32_t id) const { return m_centres[static_cast<size_t>(id)]; }

private:
    // Lists by province id, one after another: the province's entries
    // run from first[id] to first[id + 1].
    template <typename T>
    struct SLists
    {
        std::vector<int32_t> first;
        std::vector<T> steps;
        std::span<const T> Of(int32_t id) const
        {
            const auto at = static_cast<size_t>(id);
            return std::span<const T>(steps).subspan(static_cast<size_t>(first[at]),
                                                     static_cast<size_t>(first[at + 1] - first[at]));
        }
    };

    SLists<SStep> m_all;
    SLists<SStep> m_toOpen;
    SLists<int32_t> m_into;
    std::vector<uint8_t> m_open;
    std::vector<CPoint> m_centres;
};

// CPathFinder's best-first search over the sea graph (the cost so far plus
// 1.25 times the straight line to the goal, each province taken in from the
// first node that reaches it, the same open list and so the same order among
// equal estimates), through open sea to the goal, so that it finds the very
// route FindSeaPath's rules lead to. As the goal's route is settled when a
// node first reaches it, the search stops there, where the general search
// goes on until it takes that node off its open list. Its space is kept from
// one search to the next.
class CSeaRouteSearch
{
public:
    explicit CSeaRouteSearch(const CSeaGraph& graph);

    // The route's steps from `start`, the goal last, the start not in it;
    // false (the route left empty) when no route leads there.
    bool Find(int32_t start, int32_t goal, std::vector<int32_t>& route);
    // The nodes the last search made.
    size_t GetNodeCount() const { return m_nodes.size(); }

private:
    struct SNode
    {
        int32_t id = 0;
        int32_t estimate = 0;
        int32_t cost = 0;
        const SNode* parent = nullptr;
    };
    struct SNodeKey
    {
        int32_t operator()(const SNode& node) const { return node.estimate; }
    };
    // The route to the reached goal, start left out, into the route; true.
    bool Settle(const SNode& reached, std::vector<int32_t>& route);

    const CSeaGraph& m_graph;
    // A province is reached in the search whose number its mark holds, and
    // has a step into the goal of the search whose number its mark holds.
    std::vector<uint32_t> m_visited;
    std::vector<uint32_t> m_besideGoal;
    uint32_t m_search = 0;
    // One node per province reached, so the vector never moves them.
    std::vector<SNode> m_nodes;
    CBinaryHeap<SNode, SNodeKey> m_open;
};
