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

namespace
{
// Fills a list with values in the order given, over the nodes it already
// has: the refresh that finds the same neighbours, allies and tributaries
// again frees and allocates no node.
template <typename T>
class CListRefill
{
public:
    explicit CListRefill(CList<T>& list) : m_list(list), m_next(list.GetHead()) {}
    ~CListRefill()
    {
        while (m_next != nullptr) {
            typename CList<T>::Node* after = m_next->GetNext();
            m_list.RemoveNode(m_next);
            m_next = after;
        }
    }
    CListRefill(const CListRefill&) = delete;
    CListRefill& operator=(const CListRefill&) = delete;

    void Add(const T& value)
    {
        if (m_next == nullptr) {
            m_list.PushBack(value);
            return;
        }
        m_next->GetValue() = value;
        m_next = m_next->GetNext();
    }

private:
    CList<T>& m_list;
    typename CList<T>::Node* m_next;
};

// The lists of the status as a fresh one: refilled in place where no walk is
// over them and none of their nodes waits for a purge, emptied otherwise.
template <typename T>
bool CanRefill(CList<T>& list)
{
    if (list.IsIterating())
        return false;
    for (const auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
        if (node->IsRemoved())
            return false;
    return true;
}

template <typename T>
void PrepareRefill(CList<T>& list)
{
    if (!CanRefill(list))
        list = CList<T>();
}

// The real buildings of the database and their indexes, picked out once per
// refresh so that each province only compares its slots.
struct SRealBuilding
{
    const CBuilding* building;
    size_t index;
};
} // namespace

namespace
{
// A twelfth of the year's taxes, as the refresh keeps it.
CFixedPoint MonthlyTaxIncome(const CCountry& country)
{
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(int64_t{country.GetTotalTaxIncome().GetThousandths()} * 1000 / 12000));
}

const CTerritory* CapitalTerritory(int32_t capital)
{
    const CProvince* province = FindProvince(capital);
    return province != nullptr ? province->GetTerritory() : nullptr;
}
} // namespace

void CCountry::NoteRefreshDue(const CCountryTag& tag)
{
    if (tag.IsValid())
        if (CCountry* country = PeekCountry(tag))
            country->NoteRefreshDue();
}

void CCountry::NoteSumsRefreshDue(const CCountryTag& tag)
{
    if (tag.IsValid())
        if (CCountry* country = PeekCountry(tag))
            country->m_refreshSumsDue = true;
}

CCountry::ERefreshDue CCountry::GetRefreshDue() const
{
    // The territory is compared by address: a territory made anew where an
    // old one stood moves every province that changed territory, and those
    // mark their owners.
    const bool beyondSums =
        m_refreshDue || !m_refreshEconomy.HoldsBeyondSums(m_tag) ||
        m_refreshCountries != GetCountryDatabase().GetCount() ||
        m_refreshCountryMoves != CCountryDatabase::GetCountryMoves() || m_tieWalkChanges != m_tieRecordChanges ||
        m_tieWalkRecords != std::min(m_refreshCountries, GetRelationCount()) ||
        m_refreshCapitalTerritory != CapitalTerritory(m_capital) ||
        GetToday().GetYear() - m_aiStrategy.GetDate().GetYear() >= 20;
    if (beyondSums)
        return ERefreshDue::WHOLE;
    // The economy revision beside the holdings' (which every change of the
    // holdings moves too).
    if (m_refreshSumsDue || !m_refreshEconomy.Holds(m_tag))
        return ERefreshDue::SUMS;
    return ERefreshDue::NONE;
}

bool CCountry::IsRefreshDue() const
{
    return GetRefreshDue() != ERefreshDue::NONE;
}

bool CCountry::RefreshIfDue()
{
    // Most months rebuild every province's summed modifiers, move some
    // provinces' civilization and the countries' tax modifiers, and change
    // nothing else the refresh reads.
    switch (GetRefreshDue()) {
    case ERefreshDue::NONE: return false;
    case ERefreshDue::SUMS: RefreshSums(); break;
    case ERefreshDue::WHOLE: Refresh(); break;
    }
    return true;
}

void CCountry::RefreshSums()
{
    m_refreshSumsDue = false;
    m_refreshEconomy.Take(m_tag, false);
    m_monthlyTaxIncome = MonthlyTaxIncome(*this);
    m_status.totalProvinceValue = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id))
            m_status.totalProvinceValue += province->GetValue();
}

void CCountry::Refresh()
{
    const CCountryDatabase& database = GetCountryDatabase();
    const auto countryCount = static_cast<size_t>(database.GetCount());
    // What this refresh reads at, taken before it reads: a change it makes
    // itself leaves the next one due.
    m_refreshDue = false;
    m_refreshSumsDue = false;
    m_refreshEconomy.Take(m_tag, false);
    m_refreshCountries = database.GetCount();
    m_refreshCountryMoves = CCountryDatabase::GetCountryMoves();
    m_refreshCapitalTerritory = CapitalTerritory(m_capital);
    // The status starts afresh; its vectors keep their room.
    m_status.totalProvinceValue = 0;
    m_status.revolts = 0;
    m_status.barbarianProvinces = 0;
    m_status.ownHeldCities = 0;
    m_status.governedRegions = 0;
    m_status.coastalProvinces = 0;
    m_status.alliances = 0;
    m_status.royalMarriages = 0;
    m_status.vassals = 0;
    // Only the last refresh's neighbours hold a flag or a border share.
    if (m_status.neighbourFlags.size() == countryCount && m_status.borderShares.size() == countryCount) {
        for (const CCountryTag& neighbour : m_status.neighbours)
            if (const auto index = static_cast<size_t>(neighbour.GetIndex()); index < countryCount) {
                m_status.neighbourFlags[index] = 0;
                m_status.borderShares[index] = CFixedPoint();
            }
    } else {
        m_status.neighbourFlags.assign(countryCount, 0);
        m_status.borderShares.assign(countryCount, CFixedPoint());
    }
    PrepareRefill(m_status.neighbours);
    PrepareRefill(m_status.allies);
    PrepareRefill(m_status.tributaries);
    const std::vector<CBuilding*>& buildingTypes = GetBuildingDatabase().GetElements();
    m_status.buildings.assign(buildingTypes.size(), 0);
    m_status.tradeGoods.assign(GetTradeGoodsDatabase().GetElements().size(), 0);
    m_totalPopulation = CFixedPoint();
    m_monthlyTaxIncome = CFixedPoint();
    m_numOfPorts = 0;
    m_numOfOverseasProvinces = 0;
    m_numOfCities = 0;
    m_provincesOfReligion.assign(static_cast<size_t>(GetReligionDatabase().GetReligionCount()), 0);

    // The owners of our core provinces, found in one walk of the cores
    // rather than one per country, and marked by index where the index is
    // that of a country.
    thread_local std::vector<int32_t> coreOwners;
    thread_local std::vector<uint8_t> coreOwnerFlags;
    // Only the owners of the last refresh's cores are marked.
    if (coreOwnerFlags.size() == countryCount) {
        for (const int32_t owner : coreOwners)
            if (owner >= 0 && static_cast<size_t>(owner) < countryCount)
                coreOwnerFlags[static_cast<size_t>(owner)] = 0;
    } else {
        coreOwnerFlags.assign(countryCount, 0);
    }
    coreOwners.clear();
    for (const int32_t id : m_coreProvinces)
        if (const CProvince* province = FindProvince(id))
            coreOwners.push_back(province->GetOwner().GetIndex());
    std::sort(coreOwners.begin(), coreOwners.end());
    coreOwners.erase(std::unique(coreOwners.begin(), coreOwners.end()), coreOwners.end());
    for (const int32_t owner : coreOwners)
        if (owner >= 0 && static_cast<size_t>(owner) < countryCount)
            coreOwnerFlags[static_cast<size_t>(owner)] = 1;
    const auto ownsOurCore = [](int32_t index) {
        if (index >= 0 && static_cast<size_t>(index) < coreOwnerFlags.size())
            return coreOwnerFlags[static_cast<size_t>(index)] != 0;
        return std::binary_search(coreOwners.begin(), coreOwners.end(), index);
    };

    {
        CListRefill<CCountryTag> allies(m_status.allies);
        CListRefill<CCountryTag> tributaries(m_status.tributaries);
        static const CCountryTag none;
        const int32_t records = std::min(database.GetCount(), GetRelationCount());
        const int32_t own = m_tag.GetIndex();
        const auto countTies = [&](const CCountryTag& other, const CCountryRelation& relation) {
            if (relation.HasAlliance()) {
                ++m_status.alliances;
                allies.Add(other);
            }
            if (relation.HasRoyalMarriage())
                ++m_status.royalMarriages;
            // A record with no union or tribute holds no tribute paid to us.
            if (relation.HasUnionOrTribute() && relation.OtherPaysTribute()) {
                ++m_status.vassals;
                tributaries.Add(other);
            }
        };
        if (m_tieWalkRecords != records || m_tieWalkChanges != m_tieRecordChanges ||
            !database.EveryCountryAtOwnIndex()) {
            // Every record, noting the tied and the claimed ones.
            m_tiedRecords.clear();
            m_claimedRecords.clear();
            for (int32_t i = 0; i < records; ++i) {
                if (i == own)
                    continue;
                // The tag as GetTagAt gives it, without a copy.
                const CCountry* at = database.GetCountry(i);
                const CCountryTag& other = at != nullptr ? at->GetTag() : none;
                CCountryRelation& relation = m_relations[static_cast<size_t>(i)];
                countTies(other, relation);
                if (relation.HasAlliance() || relation.HasRoyalMarriage() || relation.HasUnionOrTribute())
                    m_tiedRecords.push_back(i);
                // Written only when it changes: most records stay untouched.
                if (const bool claim = ownsOurCore(other.GetIndex()); relation.HasCoreClaim() != claim)
                    relation.SetCoreClaim(claim);
                if (relation.HasCoreClaim())
                    m_claimedRecords.push_back(i);
            }
        } else {
            // No tie changed since the last walk and every country stands at
            // its own index: the ties lie where that walk found them, and the
            // claims are those records' and the present core owners'.
            for (const int32_t i : m_tiedRecords)
                countTies(database.GetCountry(i)->GetTag(), m_relations[static_cast<size_t>(i)]);
            for (const int32_t i : m_claimedRecords)
                if (!ownsOurCore(i))
                    m_relations[static_cast<size_t>(i)].SetCoreClaim(false);
            m_claimedRecords.clear();
            for (const int32_t owner : coreOwners)
                if (owner >= 0 && owner < records && owner != own) {
                    CCountryRelation& relation = m_relations[static_cast<size_t>(owner)];
                    if (!relation.HasCoreClaim())
                        relation.SetCoreClaim(true);
                    m_claimedRecords.push_back(owner);
                }
        }
        // The claims written here are this walk's own.
        m_tieWalkRecords = records;
        m_tieWalkChanges = m_tieRecordChanges;
    }

    m_monthlyTaxIncome = MonthlyTaxIncome(*this);

    thread_local std::vector<SRealBuilding> realBuildings;
    realBuildings.clear();
    for (const CBuilding* building : buildingTypes)
        if (building->IsValid())
            realBuildings.push_back({building, static_cast<size_t>(building->GetIndex())});

    const CProvince* capital = FindProvince(m_capital);
    const CContinent* capitalContinent = capital != nullptr ? capital->GetContinent() : nullptr;
    const CTerritory* capitalTerritory = TerritoryOf(m_capital);
    const CMap* map = GetMap();
    // The first region of each province; how many differ is counted after
    // the walk.
    thread_local std::vector<const CRegion*> regions;
    regions.clear();
    int64_t borderTotal = 0;
    // The border per owner, 0 between refreshes: only the owners met are
    // set, and set back after.
    thread_local std::vector<int64_t> borders;
    thread_local std::vector<size_t> bordered;
    if (borders.size() != countryCount)
        borders.assign(countryCount, 0);
    bordered.clear();
    int64_t population = 0;
    CListRefill<CCountryTag> neighbours(m_status.neighbours);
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
            regions.push_back(province->GetRegions().front());
        if (province->GetContinent() != capitalContinent)
            ++m_numOfOverseasProvinces;
        if (province->HasOwnedPort()) {
            ++m_status.coastalProvinces;
            if (province->GetTerritory() == capitalTerritory)
                ++m_numOfPorts;
        }
        m_status.totalProvinceValue += province->GetValue();
        for (const SRealBuilding& real : realBuildings)
            if (province->HoldsRealBuilding(*real.building, real.index))
                Count(m_status.buildings, static_cast<int32_t>(real.index));
        if (province->GetTradeGoods().IsValid())
            Count(m_status.tradeGoods, province->GetTradeGoods().GetIndex());
        if (province->GetReligion().IsValid())
            Count(m_provincesOfReligion, province->GetReligion().GetIndex());

        if (map == nullptr)
            continue;
        for (const CAdjacency& adjacency : map->GetProvinceTemplate(id)->GetAdjacencies()) {
            const CProvince* neighbour = FindProvince(adjacency.neighbour);
            if (neighbour == nullptr)
                continue;
            const CCountryTag& neighbourOwner = neighbour->GetOwner();
            if (neighbourOwner.GetIndex() == 0 || neighbourOwner.IsNull())
                continue;
            const auto owner = static_cast<size_t>(neighbourOwner.GetIndex());
            if (owner >= countryCount)
                continue;
            if (m_status.neighbourFlags[owner] == 0) {
                neighbours.Add(neighbourOwner);
                bordered.push_back(owner);
            }
            m_status.neighbourFlags[owner] = 1;
            borders[owner] += 1000;
            borderTotal += 1000;
        }
    }
    m_totalPopulation = CFixedPoint::FromThousandths(static_cast<int32_t>(std::min<int64_t>(population, INT32_MAX)));
    // The countries we share no border with keep the share of none.
    for (const size_t owner : bordered) {
        m_status.borderShares[owner] =
            CFixedPoint::FromThousandths(static_cast<int32_t>(borders[owner] * 1000 / borderTotal));
        borders[owner] = 0;
    }
    std::sort(regions.begin(), regions.end());
    m_status.governedRegions =
        static_cast<int32_t>(std::unique(regions.begin(), regions.end()) - regions.begin());

    // The working strategy is rebuilt once twenty years have passed since
    // its last recalculation, counted in year numbers.
    if (GetToday().GetYear() - m_aiStrategy.GetDate().GetYear() >= 20)
        m_aiStrategy.Recalculate();
}
