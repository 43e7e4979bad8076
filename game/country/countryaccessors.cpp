#include "game/country/country.h"

#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>

bool CCountry::HasTimedModifier(const CStaticModifier& modifier) const
{
    return std::any_of(m_timedModifiers.begin(), m_timedModifiers.end(),
                       [&](const CTimedModifier& held) { return held.GetModifier() == &modifier; });
}

bool CCountry::HasActiveInvention(const CInvention& invention) const
{
    const auto& active = m_inventions[0];
    return std::find(active.begin(), active.end(), &invention) != active.end();
}

CProvince* CCountry::GetCapitalProvince() const
{
    // Province 0 is the null province, no capital.
    return m_capital != 0 ? FindProvince(m_capital) : nullptr;
}

CTerritory* CCountry::GetCapitalTerritory() const
{
    const CProvince* capital = GetCapitalProvince();
    return capital != nullptr ? capital->GetTerritory() : nullptr;
}

void CCountry::AddPendingDiplomaticAction(std::unique_ptr<CDiplomaticAction> action)
{
    action->SetDate(GetToday());
    m_pendingActions.push_back(std::move(action));
}
