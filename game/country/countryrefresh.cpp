// People sent to a province of the country, and the derived
// status that the refresh rebuilds from its provinces and relation records.
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace
{
void Count(std::vector<int32_t>& counts, int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < counts.size())
        ++counts[static_cast<size_t>(index)];
}

int32_t CountAt(const std::vector<int32_t>& counts, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < counts.size() ? counts[static_cast<size_t>(index)] : 0;
}

const CTerritory* TerritoryOf(int32_t provinceId)
{
    const CProvince* province = FindProvince(provinceId);
    return province != nullptr ? province->GetTerritory() : nullptr;
}
} // namespace

void CCountry::AddPopulation(int32_t populationClass, CFixedPoint amount, int32_t provinceId)
{
    if (CProvince* province = FindProvince(provinceId))
        province->AddPopulation(populationClass, amount);
}

CFixedPoint CCountry::GetBorderShare(const CCountryTag& other) const
{
    const auto index = static_cast<size_t>(other.GetIndex());
    return index < m_status.borderShares.size() ? m_status.borderShares[index] : CFixedPoint();
}

int32_t CCountry::GetBuildingCount(int32_t buildingIndex) const
{
    return CountAt(m_status.buildings, buildingIndex);
}

int32_t CCountry::GetTradeGoodsCount(int32_t goodsIndex) const
{
    return CountAt(m_status.tradeGoods, goodsIndex);
}

void CCountry::Refresh()
{
    const CCountryDatabase& database = GetCountryDatabase();
    const auto countryCount = static_cast<size_t>(database.GetCount());
    m_status = SStatus();
    m_status.neighbourFlags.assign(countryCount, 0);
    m_status.borderShares.assign(countryCount, CFixedPoint());
    m_status.buildings.assign(GetBuildingDatabase().GetElements().size(), 0);
    m_status.tradeGoods.assign(GetTradeGoodsDatabase().GetElements().size(), 0);
    m_totalPopulation = CFixedPoint();
    m_monthlyTaxIncome = CFixedPoint();
    m_numOfPorts = 0;
    m_numOfOverseasProvinces = 0;
    m_numOfCities = 0;
    m_provincesOfReligion.assign(static_cast<size_t>(GetReligionDatabase().GetReligionCount()), 0);

    // The owners of our core provinces, found in one walk of the cores
    // rather than one per country.
    std::vector<int32_t> coreOwners;
    for (const int32_t id : m_coreProvinces)
        if (const CProvince* province = FindProvince(id))
            coreOwners.push_back(province->GetOwner().GetIndex());
    std::sort(coreOwners.begin(), coreOwners.end());
    coreOwners.erase(std::unique(coreOwners.begin(), coreOwners.end()), coreOwners.end());

    for (int32_t i = 0; i < database.GetCount() && i < GetRelationCount(); ++i) {
        if (i == m_tag.GetIndex())
            continue;
        const CCountryTag other = database.GetTagAt(i);
        CCountryRelation& relation = GetRelation(i);
        if (relation.HasAlliance()) {
            ++m_status.alliances;
            m_status.allies.PushBack(other);
        }
        if (relation.HasRoyalMarriage())
            ++m_status.royalMarriages;
        if (relation.OtherPaysTribute()) {
            ++m_status.vassals;
            m_status.tributaries.PushBack(other);
        }
        relation.SetCoreClaim(std::binary_search(coreOwners.begin(), coreOwners.end(), other.GetIndex()));
    }

    m_monthlyTaxIncome =
        CFixedPoint::FromThousandths(static_cast<int32_t>(int64_t{GetTotalTaxIncome().GetThousandths()} * 1000 / 12000));

    const CProvince* capital = FindProvince(m_capital);
    const CContinent* capitalContinent = capital != nullptr ? capital->GetContinent() : nullptr;
    const CTerritory* capitalTerritory = TerritoryOf(m_capital);
    const CMap* map = GetMap();
    std::set<const CRegion*> regions;
    int64_t borderTotal = 0;
    std::vector<int64_t> borders(countryCount, 0);
    int64_t population = 0;
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        population += province->GetTotalPopulation().GetThousandths();
        const CCountryTag& controller = province->GetController();
        if (controller.IsRebel())
            ++m_status.revolts;
        else if (controller.IsBarbarian())
            ++m_status.barbarianProvinces;
        else if (controller == m_tag && province->HasPopulation())
            ++m_status.ownHeldCities;
        if (province->HasPopulation())
            ++m_numOfCities;
        if (!province->GetRegions().empty())
            regions.insert(province->GetRegions().front());
        if (province->GetContinent() != capitalContinent)
            ++m_numOfOverseasProvinces;
        if (province->HasOwnedPort()) {
            ++m_status.coastalProvinces;
            if (province->GetTerritory() == capitalTerritory)
                ++m_numOfPorts;
        }
        m_status.totalProvinceValue += province->GetValue();
        for (const CBuilding* building : GetBuildingDatabase().GetElements())
            if (province->HasBuilding(*building))
                Count(m_status.buildings, building->GetIndex());
        if (province->GetTradeGoods().IsValid())
            Count(m_status.tradeGoods, province->GetTradeGoods().GetIndex());
        if (province->GetReligion().IsValid())
            Count(m_provincesOfReligion, province->GetReligion().GetIndex());

        if (map == nullptr)
            continue;
        const CProvinceTemplate& provinceTemplate = *map->GetProvinceTemplate(id);
        for (int32_t i = 0; i < provinceTemplate.GetAdjacencyCount(); ++i) {
            const CProvince* neighbour = FindProvince(provinceTemplate.GetNeighbourId(i));
            if (neighbour == nullptr)
                continue;
            const CCountryTag neighbourOwner = neighbour->GetOwner();
            if (neighbourOwner.GetIndex() == 0 || neighbourOwner.IsNull())
                continue;
            const auto owner = static_cast<size_t>(neighbourOwner.GetIndex());
            if (owner >= countryCount)
                continue;
            if (m_status.neighbourFlags[owner] == 0)
                m_status.neighbours.PushBack(neighbourOwner);
            m_status.neighbourFlags[owner] = 1;
            borders[owner] += 1000;
            borderTotal += 1000;
        }
    }
    m_totalPopulation = CFixedPoint::FromThousandths(static_cast<int32_t>(std::min<int64_t>(population, INT32_MAX)));
    if (borderTotal > 0)
        for (size_t i = 0; i < countryCount; ++i)
            m_status.borderShares[i] = CFixedPoint::FromThousandths(static_cast<int32_t>(borders[i] * 1000 / borderTotal));
    m_status.governedRegions = static_cast<int32_t>(regions.size());

    // The working strategy is rebuilt once twenty years have passed since
    // its last recalculation, counted in year numbers.
    if (GetToday().GetYear() - m_aiStrategy.GetDate().GetYear() >= 20)
        m_aiStrategy.Recalculate();
}
