// The armies and fleets in a province, and the blockade of its port.
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
// Keeps each province's units in two lists, one in arrival order and one grouped by owner, and
// refreshes blockades when fleets move. Every arrival gets a rising place number, which both lists
// are sorted by and which the unit carries in its listing, so removal can find it by halving.
// Removal only empties the entry in the owner groups; the holes are swept out later, at the latest
// before the groups are handed out. Entering and leaving a sea province makes its neighbours check
// their blockade again.
std::vector<CProvince::SOwnerUnits>::iterator FindOwnerGroup(std::vector<CProvince::SOwnerUnits>& groups,
                                                             int32_t owner)
{
    return std::find_if(groups.begin(), groups.end(),
                        [owner](const CProvince::SOwnerUnits& group) { return group.owner == owner; });
}

// Puts the unit into its owner's group at its place in the arrival order.
void InsertIntoGroup(std::vector<CProvince::SOwnerUnits>& groups, CUnit& unit, uint64_t place)
{
    const int32_t owner = unit.GetOwner().GetIndex();
    auto group = FindOwnerGroup(groups, owner);
    if (group == groups.end()) {
        groups.push_back({owner, {}});
        // The push may move the groups in memory, so the iterator is taken again instead of
        // reusing the one found.
        group = groups.end() - 1;
    }
    auto& units = group->units;
    // Looks only at the place numbers, never at the unit pointers, since an entry may be an
    // emptied one holding null.
    const auto at = std::upper_bound(units.begin(), units.end(), place,
                                     [](uint64_t value, const auto& held) { return value < held.first; });
    units.insert(at, {place, &unit});
}

// Takes every entry of the unit out of the group; drops an emptied group.
// The places the entries had, in order.
std::vector<uint64_t> EraseFromGroup(std::vector<CProvince::SOwnerUnits>& groups,
                                     std::vector<CProvince::SOwnerUnits>::iterator group, const CUnit& unit)
{
    std::vector<uint64_t> places;
    std::erase_if(group->units, [&](const auto& held) {
        if (held.second != &unit)
            return false;
        places.push_back(held.first);
        return true;
    });
    // Erasing the group invalidates the caller's iterator and those after it, so a caller must
    // stop walking the groups after this call.
    if (group->units.empty())
        groups.erase(group);
    return places;
}

// The unit's entry at its place in its owner's group, found by halving, is
// left empty; false when it is not there.
bool EmptyListedEntry(std::vector<CProvince::SOwnerUnits>& groups, const CUnit& unit, uint64_t place)
{
    const auto group = FindOwnerGroup(groups, unit.GetOwner().GetIndex());
    if (group == groups.end())
        return false;
    auto& units = group->units;
    const auto at = std::lower_bound(units.begin(), units.end(), place,
                                     [](const auto& held, uint64_t value) { return held.first < value; });
    if (at == units.end() || at->second != &unit)
        return false;
    // The place number stays in the emptied entry, so the group remains sorted and later searches
    // by halving still work.
    at->second = nullptr;
    return true;
}

// The unit's entry at its place in the arrival order, found by halving;
// false when it is not there.
bool EraseListed(std::vector<CUnit*>& units, const CUnit& unit, uint64_t place)
{
    // Reads the place from each unit's own listing, so the units in the list must keep their
    // listing for as long as they stand here.
    const auto at = std::lower_bound(units.begin(), units.end(), place,
                                     [](const CUnit* held, uint64_t value) { return held->GetListing().place < value; });
    if (at == units.end() || *at != &unit)
        return false;
    units.erase(at);
    return true;
}
} // namespace

void CProvince::AddUnit(CUnit& unit)
{
    // Places are handed out in rising order, so pushing to the back of m_units keeps that list
    // sorted without a search.
    const uint64_t place = m_nextUnitPlace++;
    InsertIntoGroup(m_unitsByOwner, unit, place);
    if (unit.IsArmy())
        m_armyStrength += unit.SumSubunitStrengths();
    if (CProvinceTemplate* figures = GetFigureTemplate())
        figures->OnUnitEntered(unit);
    m_units.push_back(&unit);
    if (unit.IsNavy() == m_land) {
        // A fleet in a harbour, or an army carried at sea.
        unit.SetListing({this, place, false});
        return;
    }
    // The display flag is settled here, on entry, by comparing the unit's tag with the player's.
    unit.SetListing({this, place, unit.GetCountryTag().GetIndex() == GetPlayerTagIndex()});
    UpdateNeighbourBlockades();
}

void CProvince::RemoveUnit(CUnit& unit)
{
    // A unit listed here is found by its place; every list keeps its order.
    const CUnit::SListing listing = unit.GetListing();
    const bool listed = listing.province == this;
    // Without a listing here, or when halving misses, the whole list is searched instead.
    if (!listed || !EraseListed(m_units, unit, listing.place))
        std::erase(m_units, &unit);
    if (listed && EmptyListedEntry(m_unitsByOwner, unit, listing.place)) {
        // Sweeping only when holes outnumber the units left spreads its cost over many removals:
        // with 3 units left, the fourth hole starts it. When the last unit leaves, the first hole
        // is enough.
        if (++m_groupHoles > m_units.size())
            DropEmptyEntries();
    } else {
        for (auto group = m_unitsByOwner.begin(); group != m_unitsByOwner.end(); ++group)
            if (std::any_of(group->units.begin(), group->units.end(),
                            [&](const auto& held) { return held.second == &unit; })) {
                EraseFromGroup(m_unitsByOwner, group, unit);
                break;
            }
    }
    // Strength and listing are undone only for a unit listed here. The listing is cleared after
    // both searches, because they depend on its place.
    if (listed) {
        if (unit.IsArmy())
            m_armyStrength -= unit.SumSubunitStrengths();
        unit.SetListing({});
    }
    if (m_selectedUnit == &unit)
        m_selectedUnit = nullptr;
    if (CProvinceTemplate* figures = GetFigureTemplate())
        figures->OnUnitLeft(unit);
    UpdateNeighbourBlockades();
}

const std::vector<CProvince::SOwnerUnits>& CProvince::GetUnitsByOwner() const
{
    // Callers must not meet null units, so the holes go first. The sweep may shift or drop groups,
    // so references into an earlier result do not survive a later call.
    DropEmptyEntries();
    return m_unitsByOwner;
}

void CProvince::DropEmptyEntries() const
{
    if (m_groupHoles == 0)
        return;
    for (SOwnerUnits& group : m_unitsByOwner)
        std::erase_if(group.units, [](const auto& held) { return held.second == nullptr; });
    std::erase_if(m_unitsByOwner, [](const SOwnerUnits& group) { return group.units.empty(); });
    m_groupHoles = 0;
}

std::vector<CUnit*> CProvince::GetDisplayUnits() const
{
    std::vector<CUnit*> shown;
    shown.reserve(m_units.size());
    // Units flagged as shown first come newest first, the rest oldest first. If A, B and C arrive
    // in that order and A and C are flagged, the result is C, A, B.
    for (auto unit = m_units.rbegin(); unit != m_units.rend(); ++unit)
        if ((*unit)->GetListing().shownFirst)
            shown.push_back(*unit);
    for (CUnit* unit : m_units)
        if (!unit->GetListing().shownFirst)
            shown.push_back(unit);
    return shown;
}

CProvinceTemplate* CProvince::GetFigureTemplate() const
{
    const CMap* map = GetMap();
    return map != nullptr && m_id >= 0 && m_id < map->GetProvinceCount() ? map->GetProvinceTemplate(m_id) : nullptr;
}

// Call it once the unit already has its new owner, because InsertIntoGroup reads the owner from
// the unit. The place number is kept: a unit with place 5 lands between places 3 and 9 in the new
// group.
void CProvince::OnUnitOwnerChanged(CUnit& unit, int32_t previousOwner)
{
    const auto holds = [&](const SOwnerUnits& group) {
        return std::any_of(group.units.begin(), group.units.end(), [&](const auto& held) { return held.second == &unit; });
    };
    auto group = FindOwnerGroup(m_unitsByOwner, previousOwner);
    // The previous owner's group is tried first; if the unit is not in it, all groups are
    // searched.
    if (group == m_unitsByOwner.end() || !holds(*group))
        group = std::find_if(m_unitsByOwner.begin(), m_unitsByOwner.end(), holds);
    if (group == m_unitsByOwner.end())
        return;
    // The places are returned as a copy, so inserting, which may reallocate the groups, cannot
    // disturb this loop.
    for (const uint64_t place : EraseFromGroup(m_unitsByOwner, group, unit))
        InsertIntoGroup(m_unitsByOwner, unit, place);
}

int32_t CProvince::CountBlockadingShips() const
{
    int32_t ships = 0;
    // The port is used without a check, so the province must have one. The fleets counted stand in
    // the port's sea zone, not in this province.
    if (const CProvince* sea = FindProvince(m_port->GetSeaZone()))
        for (const CUnit* unit : sea->m_units)
            if (unit->IsBlockading(*this))
                ships += unit->GetSubunitCount();
    return ships;
}

void CProvince::UpdateNeighbourBlockades()
{
    const CMap* map = GetMap();
    // Only sea provinces pass on the news; for a land province the call ends here.
    if (m_land || map == nullptr)
        return;
    const CProvinceTemplate& provinceTemplate = *map->GetProvinceTemplate(m_id);
    for (int32_t i = 0; i < provinceTemplate.GetAdjacencyCount(); ++i)
        if (CProvince* neighbour = FindProvince(provinceTemplate.GetNeighbourId(i)))
            neighbour->UpdateBlockade();
}
