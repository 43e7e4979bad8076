// Land taken back from occupiers: leaving every war, reclaiming or ceding
// occupied provinces, handing back foreign provinces, and the checks every
// country makes afterwards. A collapse under rebels and a barbarian takeover
// both go this way.
#include "game/country/country.h"

#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/war.h"

#include <vector>

namespace
{
// A copy of the list, for loops whose steps change it.
std::vector<int32_t> Snapshot(const CList<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}
} // namespace

void CCountry::LeaveAllWars()
{
    for (const auto& war : GetActiveWars().GetWars()) {
        if (war->IsAttacker(m_tag))
            war->RemoveAttacker(m_tag, true);
        else if (war->IsDefender(m_tag))
            war->RemoveDefender(m_tag, true);
    }
}

void CCountry::ReclaimFromOccupier(const CCountryTag& occupier, const std::function<void(CProvince&)>& visit)
{
    const CDate today = GetToday();
    for (const int32_t id : Snapshot(m_ownedProvinces)) {
        CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        const CCountryTag controller = province->GetController();
        if ((occupier.IsValid() && controller == occupier) || id == m_capital)
            province->SetController(m_tag, today, true);
        else if (!(controller == m_tag) && controller.IsValid())
            province->ChangeOwner(controller, today, true, true);
        visit(*province);
    }
}

void CCountry::ReturnForeignControl()
{
    const CDate today = GetToday();
    for (const int32_t id : Snapshot(m_controlledProvinces))
        if (CProvince* province = FindProvince(id); province != nullptr && !(province->GetOwner() == m_tag))
            province->SetController(province->GetOwner(), today, true);
}

void CCountry::OnWarsChanged()
{
    if (CGameLink* game = GetGameLink())
        game->RecheckCountryCombats(m_tag);
    OnWarStatusChanged();
}

void CCountry::RecheckAllCountries()
{
    CGameLink* game = GetGameLink();
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        CCountry* country = database.GetCountry(index);
        if (country == nullptr)
            continue;
        if (game != nullptr)
            game->RecheckCountryCombats(country->GetTag());
        country->OnWarStatusChanged();
    }
}
