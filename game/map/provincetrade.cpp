// The province's trade routes: its list of them, the step costs of their
// ways and whether it may open a new one.
#include "game/map/province.h"

#include "engine/script/keywordids.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

#include <algorithm>

// Prices one step of a trade route's way, keeps the province's list of route pointers and decides
// whether a new route may open. Adding or removing a listed route ends in RecalculateModifiers, so
// the modifiers keep up with the list. Closing all routes goes through the trade manager, whose
// removals come back to this list.
int32_t CProvince::GetStepCost(int32_t neighbourId) const
{
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(m_id) : nullptr;
    const int32_t index = place != nullptr ? place->FindNeighbourIndex(neighbourId) : -1;
    if (index < 0)
        return 1000;
    // Widened to 64 bits before multiplying: a cost of 500 with a modifier of -0.200 gives 500 *
    // 800 / 1000 = 400.
    const int64_t cost = int64_t{GetMovementCost(index)} *
                         (1000 + int64_t{ModifierValue(KEYWORD_MOVEMENT_COST).GetThousandths()}) / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(cost, 0, INT32_MAX));
}

void CProvince::AddTradeRoute(CTradeRoute& route)
{
    m_tradeRoutes.push_back(&route);
    RecalculateModifiers();
}

void CProvince::RemoveTradeRoute(const CTradeRoute& route)
{
    const auto found = std::find(m_tradeRoutes.begin(), m_tradeRoutes.end(), &route);
    if (found == m_tradeRoutes.end())
        return;
    m_tradeRoutes.erase(found);
    RecalculateModifiers();
}

bool CProvince::CanTradeWith(const CProvince& other) const
{
    // Goods are compared by address, so two provinces match only when they share the same goods
    // object.
    if (!IsLand() || &other.GetTradeGoods() == m_tradeGoods || HasSiege() || other.HasSiege())
        return false;
    // One route per kind of goods: a route whose other end already has the other province's goods
    // rules out a new one.
    return std::none_of(m_tradeRoutes.begin(), m_tradeRoutes.end(), [&](const CTradeRoute* route) {
        const CProvince* end = route->GetOtherEnd(*this);
        return end != nullptr && &end->GetTradeGoods() == &other.GetTradeGoods();
    });
}

void CProvince::CloseTradeRoutes()
{
    // Each removal takes the route off this list: walk a copy.
    const std::vector<CTradeRoute*> routes = m_tradeRoutes;
    CTradeManager& manager = GetTradeManager();
    for (CTradeRoute* route : routes)
        manager.RemoveRoute(*route);
}
