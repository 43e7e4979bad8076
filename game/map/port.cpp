/*
 * Keeps the list of fleets lying in a port and answers clicks and tooltips from the one at its
 * front.
 */
#include "game/map/port.h"

#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

#include <algorithm>

void CPort::AddFleet(CPortFleet& fleet)
{
    if (std::find(m_fleets.begin(), m_fleets.end(), &fleet) == m_fleets.end())
        m_fleets.push_back(&fleet);
}

void CPort::RemoveFleet(const CPortFleet& fleet)
{
    std::erase(m_fleets, &fleet);
}

int32_t CPort::CountShips() const
{
    // Summed as unsigned, so a total past the 32-bit range wraps instead of being undefined signed
    // overflow.
    int32_t ships = 0;
    for (const CPortFleet* fleet : m_fleets)
        ships = static_cast<int32_t>(static_cast<uint32_t>(ships) + static_cast<uint32_t>(fleet->GetSubunitCount()));
    return ships;
}

bool CPort::Test() const
{
    return !m_fleets.empty() && m_fleets.front()->Test();
}

std::string CPort::GetTooltipText() const
{
    if (!m_fleets.empty())
        return m_fleets.front()->GetTooltipText();
    return Localise("PORT");
}

void CPort::Select(CMapSelection& selection)
{
    selection.Remove(*this);
    SetSelected(false);
    if (m_fleets.empty())
        return;
    // With the player's P1 and P2 and a foreign E1 listed as P1, E1, P2, a click gives P2, P1, E1
    // and selects P2; the next selects P1. E1 comes up only where the player has no fleet.
    if (m_fleets.size() > 1) {
        // The first goes to the back, then every other country's fleet
        // follows it, keeping their order.
        std::rotate(m_fleets.begin(), m_fleets.begin() + 1, m_fleets.end());
        const int32_t player = GetPlayerTagIndex();
        std::stable_partition(m_fleets.begin(), m_fleets.end(), [player](const CPortFleet* fleet) {
            return fleet->GetCountryTag().GetIndex() == player;
        });
    }
    selection.Add(*m_fleets.front());
}
