// The country's trade routes: its list of them and their month's income.
#include "game/country/country.h"

#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"

#include <algorithm>
#include <limits>

void CCountry::AddTradeRoute(CTradeRoute& route)
{
    // Routes are told apart by address and held as plain pointers, so a route must be removed here
    // before it is destroyed.
    if (std::find(m_tradeRoutes.begin(), m_tradeRoutes.end(), &route) == m_tradeRoutes.end())
        m_tradeRoutes.push_back(&route);
}

void CCountry::RemoveTradeRoute(const CTradeRoute& route)
{
    const auto found = std::find(m_tradeRoutes.begin(), m_tradeRoutes.end(), &route);
    if (found != m_tradeRoutes.end())
        m_tradeRoutes.erase(found);
}

void CCountry::RemoveAllTradeRoutes()
{
    // The trade manager is given the tag and does the removing; the list is not touched here.
    GetTradeManager().RemoveAllRoutes(m_tag);
}

CFixedPoint CCountry::GetTradeIncome() const
{
    // Summed in 64 bits and clamped once at the end, so large incomes cannot overflow on the way.
    int64_t income = 0;
    for (const CTradeRoute* route : m_tradeRoutes)
        if (route->IsSetUp() && !route->IsBlockaded())
            income += route->CalculateIncome(m_tag).GetThousandths();
    return CFixedPoint::FromThousandths(static_cast<int32_t>(
        std::clamp<int64_t>(income, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}
