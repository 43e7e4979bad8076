// What the choice of a character's objective asks of the countries and the
// map: the conditions and weights of the types, the governorships a
// character may seek and the neighbours his country may deal with.
#include "game/character/court.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/scope.h"

namespace
{
// The name of the first region of the province; empty when it has none.
const std::string& FirstRegionName(const CProvince* province)
{
    static const std::string none;
    return province != nullptr && !province->GetRegions().empty() ? province->GetRegions().front()->GetName() : none;
}
} // namespace

bool CCourtObjectives::IsAllowed(const CObjectiveType& type, CScope& scope)
{
    return type.GetAllow().Evaluate(scope);
}

CFixedPoint CCourtObjectives::GetWeight(const CObjectiveType& type, CScope&)
{
    return type.GetChanceFactor();
}

std::vector<CProvince*> CCourtObjectives::GetGovernorshipProvinces(const CCountryTag& tag)
{
    std::vector<CProvince*> provinces;
    const CCountry* country = CountryOf(tag);
    if (country == nullptr)
        return provinces;
    const std::string& capitalRegion = FirstRegionName(country->GetCapitalProvince());
    for (const auto& governorship : country->GetGovernorRecords()) {
        if (governorship->GetKey() == capitalRegion)
            continue;
        for (const auto* node = country->GetOwnedProvinces().GetHead(); node != nullptr; node = node->GetNext())
            if (CProvince* province = FindProvince(node->GetValue());
                province != nullptr && FirstRegionName(province) == governorship->GetKey()) {
                provinces.push_back(province);
                break;
            }
    }
    return provinces;
}

std::vector<CCountryTag> CCourtObjectives::GetNeighbours(const CCountryTag& tag)
{
    std::vector<CCountryTag> neighbours;
    const CCountry* country = CountryOf(tag);
    if (country == nullptr)
        return neighbours;
    for (const auto* node = country->GetNeighbours().GetHead(); node != nullptr; node = node->GetNext()) {
        const CCountry* neighbour = CountryOf(node->GetValue());
        if (neighbour != nullptr && neighbour->Exists() && node->GetValue().GetIndex() != tag.GetIndex())
            neighbours.push_back(node->GetValue());
    }
    return neighbours;
}
