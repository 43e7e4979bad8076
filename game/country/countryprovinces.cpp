// The country's provinces: its lists, its capital, the sums over its
// provinces and the change of its tag.
#include "game/country/country.h"
#include "game/history/countryhistory.h"
#include "game/country/countrydatabase.h"

#include "engine/script/keywordids.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/technologygroup.h"
#include "game/map/construction.h"
#include "game/country/territory.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>
#include <variant>

namespace
{
// The distance to a place no ship of the country can reach.
constexpr int32_t kUnreachable = 2000000;

// Keeps an id from being listed twice, which would make the sums over the provinces count it
// twice.
void AddOnce(CList<int32_t>& list, int32_t id)
{
    if (!list.Contains(id))
        list.PushBack(id);
}
} // namespace

// The change is noted after the list is updated, even if the id was already held. GetOwnedPorts
// and GetOwnedRegions keep their results while the economy revision stays, so a change to the list
// without the note could leave them out of date.
void CCountry::AddOwnedProvince(int32_t provinceId)
{
    AddOnce(m_ownedProvinces, provinceId);
    CProvince::NoteCountryEconomyChanged(m_tag);
}

void CCountry::RemoveOwnedProvince(int32_t provinceId)
{
    m_ownedProvinces.RemoveItem(provinceId);
    CProvince::NoteCountryEconomyChanged(m_tag);
}

void CCountry::AddControlledProvince(int32_t provinceId)
{
    AddOnce(m_controlledProvinces, provinceId);
    CProvince::NoteCountryEconomyChanged(m_tag);
}

void CCountry::RemoveControlledProvince(int32_t provinceId)
{
    m_controlledProvinces.RemoveItem(provinceId);
    CProvince::NoteCountryEconomyChanged(m_tag);
}

// Any value other than the controlled and core lists falls back to the owned provinces.
CList<int32_t>& CCountry::ProvinceList(EProvinceList list)
{
    switch (list) {
    case PROVINCE_LIST_CONTROLLED: return m_controlledProvinces;
    case PROVINCE_LIST_CORES: return m_coreProvinces;
    default: return m_ownedProvinces;
    }
}

// The cast only lets both versions share one switch; ProvinceList itself changes nothing.
const CList<int32_t>& CCountry::GetProvinceList(EProvinceList list) const
{
    return const_cast<CCountry&>(*this).ProvinceList(list);
}

// Changes the order of a list but not which provinces it holds. Ids named in the order come first,
// the held ones it does not name follow in their old order, and ids the list does not hold are
// ignored. Held 5, 9, 7 with the order 7, 4, 5 becomes 7, 5, 9. Duplicates are dropped.
void CCountry::OrderProvinceList(EProvinceList list, std::span<const int32_t> order)
{
    CList<int32_t>& target = ProvinceList(list);
    const std::vector<int32_t> held(target.begin(), target.end());
    // The held ids once each, sorted, and whether each was taken yet.
    std::vector<int32_t> ids = held;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<bool> taken(ids.size(), false);
    std::vector<int32_t> ordered;
    ordered.reserve(ids.size());
    // The place of the id in the sorted list is also its place in taken, so each id is appended at
    // most once.
    const auto take = [&](int32_t id) {
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        if (at == ids.end() || *at != id)
            return;
        const auto index = static_cast<size_t>(at - ids.begin());
        if (taken[index])
            return;
        taken[index] = true;
        ordered.push_back(id);
    };
    for (const int32_t id : order)
        take(id);
    for (const int32_t id : held)
        take(id);
    target.Clear();
    for (const int32_t id : ordered)
        target.PushBack(id);
}

int32_t CCountry::GetHistoricalCapital() const
{
    const int32_t* found = nullptr;
    // The walk goes through all statements, so the test for found keeps the first capital and
    // ignores later ones. The pointer leads into the history entry and is read only while the
    // history is unchanged.
    m_history->ForEachStatement([&found](const CHistoryEntry& entry) {
        if (const auto* capital = dynamic_cast<const CCountryHistoryCapital*>(&entry); found == nullptr && capital)
            found = &capital->GetProvinceId();
    });
    return found != nullptr ? *found : m_capital;
}

// Picks the owned province with the highest score, the earlier in the list on a tie, or 0 when
// there is none. A core with a base tax of 4.000 scores (4000 + 1000) x 100 = 500000, but only
// 2500 when another country controls or besieges it. The added 1000 lets a province without tax
// still beat the starting score of 0. The present capital is not excluded as long as it is owned.
int32_t CCountry::PickNewCapital() const
{
    const int32_t historical = GetHistoricalCapital();
    int32_t best = 0;
    int64_t bestScore = 0;
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        int64_t score = int64_t{province->GetBaseTax().GetThousandths()} + 1000;
        if (province->IsCore(m_tag))
            score *= 100;
        if (id == historical)
            score *= 200;
        if (!(province->GetControllerOrBesieger() == m_tag))
            score /= 200;
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

// The capital is the fallback, not a competitor: the search starts at 0, so any owned province in
// the list with a positive value replaces it, even if the capital's own value is higher. Without a
// list the capital is returned, which may be null.
const CProvince* CCountry::PickMostCivilizedProvince(const CList<int32_t>* provinceIds) const
{
    const CProvince* best = GetCapitalProvince();
    int32_t bestValue = 0;
    if (provinceIds == nullptr)
        return best;
    for (const int32_t id : *provinceIds)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->GetOwner() == m_tag &&
                                                          province->GetCivilizationValue().GetThousandths() > bestValue) {
            best = province;
            bestValue = province->GetCivilizationValue().GetThousandths();
        }
    return best;
}

void CCountry::AddPopulation(int32_t populationClass, CFixedPoint amount)
{
    if (CProvince* capital = GetCapitalProvince())
        capital->AddPopulation(populationClass, MultiplyFixed(FixedFromThousandths(300), amount));
    const CFixedPoint each =
        DivideFixed(MultiplyFixed(FixedFromThousandths(700), amount), FixedFromThousandths(int64_t{m_ownedProvinces.GetCount()} * 1000));
    for (const int32_t id : m_ownedProvinces)
        if (CProvince* province = FindProvince(id))
            province->AddPopulation(populationClass, each);
}

// The modifier is applied to the whole sum and the fraction is dropped only at the end: 12.600 at
// a modifier of 0.500 is 6.300 and gives 6.
int32_t CCountry::GetManpowerStrength() const
{
    int64_t sum = 0;
    for (const CProvince* province : GetHeldProvinces())
        sum += province->GetBaseManpower().GetThousandths();
    return MultiplyFixed(FixedFromThousandths(sum), m_technologyGroup->GetModifier()).GetThousandths() / 1000;
}

// Weighs provinces by population, not by number: 5.000 people out of 20.000 give 0.250. Cultures
// are compared by address, so the argument must be the same object the provinces refer to.
CFixedPoint CCountry::GetCultureShare(const CCulture& culture) const
{
    int64_t total = 0;
    int64_t part = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id)) {
            total += province->GetTotalPopulation().GetThousandths();
            if (&province->GetCulture() == &culture)
                part += province->GetTotalPopulation().GetThousandths();
        }
    // A country of empty provinces has no share of any culture.
    return total > 0 ? FixedFromThousandths(part * 1000 / total) : CFixedPoint();
}

bool CCountry::CanRecruitAnywhere(const CSubunitType& type) const
{
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr &&
                                                          province->CanRecruitUnitType(type.GetCategory(), false))
            return true;
    return false;
}

const std::vector<int32_t>& CCountry::GetOwnedPorts() const
{
    // Kept while the country's economy revision stays.
    if (!m_ownedPortsStamp.HoldsBeyondSums(m_tag)) {
        // The list is refilled in place, so a reference returned earlier shows the new content. A
        // stray is a listed province that does not belong to this tag; the stamp is told of it
        // along with the tag.
        m_ownedPorts.clear();
        bool stray = false;
        for (const int32_t id : m_ownedProvinces)
            if (const CProvince* province = FindProvince(id)) {
                stray = stray || !province->IsOwnedBy(m_tag);
                if (province->GetPort() != nullptr)
                    m_ownedPorts.push_back(id);
            }
        m_ownedPortsStamp.Take(m_tag, stray);
    }
    return m_ownedPorts;
}

const std::vector<CCountry::SOwnedRegion>& CCountry::GetOwnedRegions() const
{
    // Kept while the country's economy revision stays.
    if (!m_ownedRegionsStamp.HoldsBeyondSums(m_tag)) {
        m_ownedRegions.clear();
        bool stray = false;
        // An id without a province stays in the list with a null region, so there is one entry for
        // each owned id, in the same order.
        for (const int32_t id : m_ownedProvinces) {
            const CProvince* province = FindProvince(id);
            stray = stray || (province != nullptr && !province->IsOwnedBy(m_tag));
            m_ownedRegions.push_back({id, province != nullptr ? province->GetFirstRegion() : nullptr});
        }
        m_ownedRegionsStamp.Take(m_tag, stray);
    }
    return m_ownedRegions;
}

bool CCountry::HasAnyPort() const
{
    // Only a province with a port can pass. The computer players ask it of
    // every country for each of theirs, and the list outlasts their turn.
    for (const int32_t id : GetOwnedPorts())
        if (const CProvince* province = FindProvince(id); province != nullptr && province->HasOwnedPort())
            return true;
    return false;
}

// The trireme stands for ships in general; no other type is tried. The port must also be under the
// country's own control and free of a siege.
bool CCountry::CanBuildShips() const
{
    // Only a province with a port can pass.
    for (const int32_t id : GetOwnedPorts())
        if (const CProvince* province = FindProvince(id);
            province != nullptr && province->HasOwnedPort() && province->GetController() == m_tag &&
            !province->HasSiege() && province->CanRecruitUnitType(SUBUNIT_TRIREME))
            return true;
    return false;
}

void CCountry::ReturnControlTo(const CCountryTag& tag)
{
    // The list shrinks as control goes back.
    const CList<int32_t> controlled = m_controlledProvinces;
    for (const int32_t id : controlled)
        if (CProvince* province = FindProvince(id); province != nullptr && province->GetOwner() == tag)
            province->SetController(tag, GetToday(), true);
}

// Only ports on the capital's territory or continent count, so a blockade elsewhere has no effect.
// 1 of 4 such ports blockaded gives 0.250. Without a capital or such a port the share is zero.
CFixedPoint CCountry::UpdateBlockadeShare()
{
    const CProvince* capital = GetCapitalProvince();
    int32_t ports = 0;
    int32_t blockaded = 0;
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (capital == nullptr || province == nullptr || !province->HasOwnedPort())
            continue;
        const bool home = (province->GetTerritory() != nullptr && province->GetTerritory() == capital->GetTerritory()) ||
                          (province->GetContinent() != nullptr && province->GetContinent() == capital->GetContinent());
        if (home) {
            ++ports;
            blockaded += province->IsBlockaded() ? 1 : 0;
        }
    }
    m_blockadeShare = ports > 0 ? FixedFromThousandths(int64_t{blockaded} * 1000 / ports) : CFixedPoint();
    return m_blockadeShare;
}

// On the capital's own territory or continent the distance is measured directly. Elsewhere it is
// the naval distance between a port of departure and one of arrival, and if either is missing the
// fixed unreachable distance is returned. In both port searches 0 stands for no port.
CFixedPoint CCountry::GetDistanceFromCapital(const CProvince& province) const
{
    const CMap* map = GetMap();
    const CProvince* capital = GetCapitalProvince();
    if (map == nullptr || capital == nullptr)
        return FixedFromThousandths(kUnreachable);
    const CTerritory* home = capital->GetTerritory();
    if ((home != nullptr && province.GetTerritory() == home) ||
        (capital->GetContinent() != nullptr && province.GetContinent() == capital->GetContinent()))
        return map->GetDistance(m_capital, province.GetId());
    // A territory's main province stands for it at sea, when it has a port.
    const auto portOf = [](const CTerritory* territory) {
        if (territory == nullptr)
            return 0;
        const CProvince* main = FindProvince(territory->GetMainProvince());
        return main != nullptr && main->HasOwnedPort() ? main->GetId() : 0;
    };
    // A capital on the coast is its own port of departure; an inland one relies on the main
    // province of its territory.
    const int32_t departure = map->GetProvinceTemplate(m_capital)->GetPortIndex() >= 0 ? m_capital : portOf(home);
    if (departure == 0)
        return FixedFromThousandths(kUnreachable);
    int32_t arrival = 0;
    // An owned province is reached through its territory's main port, whoever owns it. An unowned
    // coastal province is its own port. An unowned inland one is reached through the first
    // neighbour of this country whose territory has a main port; if that is also the port of
    // departure, no voyage is needed and the distance is measured directly from there.
    if (province.HasOwner()) {
        arrival = portOf(province.GetTerritory());
    } else if (map->GetProvinceTemplate(province.GetId())->GetPortIndex() < 0) {
        const CProvinceTemplate& place = *map->GetProvinceTemplate(province.GetId());
        for (int32_t i = 0; i < place.GetAdjacencyCount() && arrival == 0; ++i) {
            const CProvince* neighbour = FindProvince(place.GetNeighbourId(i));
            if (neighbour != nullptr && neighbour->GetOwner() == m_tag)
                arrival = portOf(neighbour->GetTerritory());
        }
        if (arrival == departure)
            return map->GetDistance(departure, province.GetId());
    } else {
        arrival = province.GetId();
    }
    return arrival != 0 ? map->GetNavalDistance(departure, arrival) : FixedFromThousandths(kUnreachable);
}

// Hands units, parties, provinces and cores over to the new tag. Until the end m_tag still holds
// the old one, because the dates of ownership and control are looked up by it.
void CCountry::ChangeTag(const CCountryTag& tag)
{
    // Runs over a copy, so the loop does not depend on m_units staying the same while units change
    // owner.
    for (CUnit* unit : std::vector<CUnit*>(m_units.begin(), m_units.end())) {
        unit->SetOwner(tag);
        // The map shows it anew in the new owner's colours, its march too;
        // it enters its province again as the new owner's.
        unit->SetMapView(nullptr);
        unit->SetLocation(unit->GetLocation());
        // The battle or siege the unit fights lists its side's owners anew.
        for (CCombat* combat : {static_cast<CCombat*>(unit->GetCombat()), static_cast<CCombat*>(unit->GetSiege())})
            if (combat != nullptr)
                for (CCombatSide* side : {&combat->GetAttacker(), &combat->GetDefender()})
                    if (side->HasUnit(*unit))
                        side->RebuildCountries();
    }
    for (CParty& party : m_parties)
        party.SetCountry(tag);
    // The history files the new holder under the date the old tag took the
    // province (today when it never did).
    const auto since = [](CDate date) { return date.GetYear() < 2 ? GetToday() : date; };
    for (const int32_t id : m_ownedProvinces)
        if (CProvince* province = FindProvince(id)) {
            province->SetOwner(tag, since(province->FindOwnerSince(m_tag)), true, true);
            for (const auto& item : province->GetConstructions())
                item->SetCountry(tag);
        }
    for (const int32_t id : m_controlledProvinces)
        if (CProvince* province = FindProvince(id))
            province->SetController(tag, since(province->FindControllerSince(m_tag)), true, true);
    for (const int32_t id : m_coreProvinces)
        if (CProvince* province = FindProvince(id); province != nullptr && !province->IsCore(tag))
            province->AddCore(tag);
    // Replaced only after all lookups by the old tag are done, and before the database is told.
    m_tag = tag;
    CCountryDatabase::NoteCountriesMoved();
}

// Capitals in bordering territories are measured directly, even when they lie on different
// continents, where GetDistanceFromCapital would go by sea. All other pairs are left to that
// function. A tag without a country, or a country without a capital province, counts as
// unreachable.
CFixedPoint CCountry::GetCapitalDistanceTo(const CCountryTag& other) const
{
    const CCountry* country = GetCountryDatabase().GetCountry(other);
    const CProvince* capital = FindProvince(m_capital);
    const CProvince* otherCapital = country != nullptr ? FindProvince(country->GetCapital()) : nullptr;
    if (otherCapital == nullptr)
        return FixedFromThousandths(kUnreachable);
    if (capital != nullptr && capital->GetTerritory() != nullptr && otherCapital->GetTerritory() != nullptr) {
        const auto& borders = capital->GetTerritory()->GetBorders();
        const bool bordering = std::any_of(borders.begin(), borders.end(), [&](const CTerritory::CBorder& border) {
            return border.territory == otherCapital->GetTerritory();
        });
        if (bordering && GetMap() != nullptr)
            return GetMap()->GetDistance(m_capital, otherCapital->GetId());
    }
    return GetDistanceFromCapital(*otherCapital);
}
