#include "game/map/seagraph.h"

#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/provincetemplate.h"

#include <algorithm>

bool IsOpenSea(const CProvinceTemplate& province)
{
    return !province.IsLand() && !province.IsEnclosedSea();
}

CSeaGraph::CSeaGraph(const CMap& map)
{
    const int32_t count = map.GetProvinceCount();
    const auto at = [](int32_t id) { return static_cast<size_t>(id); };
    m_open.assign(at(count), 0);
    m_centres.resize(at(count));
    for (int32_t id = 0; id < count; ++id) {
        const CProvinceTemplate& place = *map.GetProvinceTemplate(id);
        m_open[at(id)] = IsOpenSea(place) ? 1 : 0;
        m_centres[at(id)] = place.GetCentre();
    }
    std::vector<std::vector<int32_t>> into(at(count));
    m_all.first.reserve(at(count) + 1);
    m_toOpen.first.reserve(at(count) + 1);
    for (int32_t id = 0; id < count; ++id) {
        const CProvinceTemplate& place = *map.GetProvinceTemplate(id);
        m_all.first.push_back(static_cast<int32_t>(m_all.steps.size()));
        m_toOpen.first.push_back(static_cast<int32_t>(m_toOpen.steps.size()));
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = place.GetAdjacency(i);
            if (adjacency.kind == ADJACENCY_IMPASSABLE)
                continue;
            const int32_t to = adjacency.neighbour >= 0 && adjacency.neighbour < count ? adjacency.neighbour : 0;
            const SStep step{to, place.GetPathCost(i)};
            m_all.steps.push_back(step);
            if (m_open[at(to)] != 0)
                m_toOpen.steps.push_back(step);
            into[at(to)].push_back(id);
        }
    }
    m_all.first.push_back(static_cast<int32_t>(m_all.steps.size()));
    m_toOpen.first.push_back(static_cast<int32_t>(m_toOpen.steps.size()));
    m_into.first.reserve(at(count) + 1);
    for (const std::vector<int32_t>& sources : into) {
        m_into.first.push_back(static_cast<int32_t>(m_into.steps.size()));
        m_into.steps.insert(m_into.steps.end(), sources.begin(), sources.end());
    }
    m_into.first.push_back(static_cast<int32_t>(m_into.steps.size()));
}

CSeaRouteSearch::CSeaRouteSearch(const CSeaGraph& graph)
    : m_graph(graph), m_visited(static_cast<size_t>(graph.GetCount()), 0),
      m_besideGoal(static_cast<size_t>(graph.GetCount()), 0)
{
    m_nodes.reserve(static_cast<size_t>(graph.GetCount()) + 1);
}

bool CSeaRouteSearch::Settle(const SNode& reached, std::vector<int32_t>& route)
{
    for (const SNode* step = &reached; step->parent != nullptr; step = step->parent)
        route.push_back(step->id);
    std::reverse(route.begin(), route.end());
    m_open.Clear();
    return true;
}

bool CSeaRouteSearch::Find(int32_t start, int32_t goal, std::vector<int32_t>& route)
{
    route.clear();
    if (++m_search == 0) {
        std::fill(m_visited.begin(), m_visited.end(), 0);
        std::fill(m_besideGoal.begin(), m_besideGoal.end(), 0);
        m_search = 1;
    }
    // Only open sea and the goal are stepped into: a province without a
    // step into the goal looks at its steps into open sea alone, which are
    // the ones it pushes, in the same order.
    for (const int32_t source : m_graph.GetStepsInto(goal))
        m_besideGoal[static_cast<size_t>(source)] = m_search;
    m_nodes.clear();
    m_open.Clear();
    const CPoint goalCentre = m_graph.GetCentre(goal);
    m_visited[static_cast<size_t>(start)] = m_search;
    m_nodes.push_back(SNode{start, 0, 0, nullptr});
    m_open.Push(&m_nodes.back());
    while (const SNode* node = m_open.Pop()) {
        // The start alone is pushed before it is seen to be the goal.
        if (node->id == goal)
            return Settle(*node, route);
        const bool besideGoal = m_besideGoal[static_cast<size_t>(node->id)] == m_search;
        for (const CSeaGraph::SStep& step :
             besideGoal ? m_graph.GetSteps(node->id) : m_graph.GetStepsToOpenSea(node->id)) {
            uint32_t& visited = m_visited[static_cast<size_t>(step.to)];
            if (visited == m_search || (step.to != goal && !m_graph.IsOpen(step.to)))
                continue;
            visited = m_search;
            if (step.cost < 0) {
                // Never taken in; the goal, marked, then from nowhere else.
                if (step.to == goal) {
                    m_open.Clear();
                    return false;
                }
                continue;
            }
            const CPoint& centre = m_graph.GetCentre(step.to);
            const int32_t dx = goalCentre.x - centre.x;
            const int32_t dy = goalCentre.y - centre.y;
            const int64_t root = IntegerSquareRoot(dx * dx + dy * dy);
            const int64_t estimate = root * 1000 * PATH_DISTANCE_WEIGHT / 1000;
            const int32_t total = static_cast<int32_t>(int64_t{node->cost} + step.cost);
            m_nodes.push_back(SNode{step.to, static_cast<int32_t>(total + estimate), total, node});
            // A province is taken in from the first node that reaches it
            // alone, so the goal's route is settled here: the search would
            // go on only until it took this node off the open list.
            if (step.to == goal)
                return Settle(m_nodes.back(), route);
            m_open.Push(&m_nodes.back());
        }
    }
    return false;
}
