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
        group = groups.end() - 1;
    }
    auto& units = group->units;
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
    if (group->units.empty())
        groups.erase(group);
    return places;
}
} // namespace

void CProvince::AddUnit(CUnit& unit)
{
    InsertIntoGroup(m_unitsByOwner, unit, m_nextUnitPlace++);
    if (CProvinceTemplate* place = GetFigureTemplate())
        place->OnUnitEntered(unit);
    if (unit.IsNavy() == m_land) {
        // A fleet in a harbour, or an army carried at sea.
        m_units.push_back(&unit);
        m_displayUnits.push_back(&unit);
        return;
    }
    if (unit.GetCountryTag().GetIndex() == GetPlayerTagIndex())
        m_displayUnits.insert(m_displayUnits.begin(), &unit);
    else
        m_displayUnits.push_back(&unit);
    m_units.push_back(&unit);
    UpdateNeighbourBlockades();
}

void CProvince::RemoveUnit(CUnit& unit)
{
    std::erase(m_units, &unit);
    std::erase(m_displayUnits, &unit);
    for (auto group = m_unitsByOwner.begin(); group != m_unitsByOwner.end(); ++group)
        if (std::any_of(group->units.begin(), group->units.end(), [&](const auto& held) { return held.second == &unit; })) {
            EraseFromGroup(m_unitsByOwner, group, unit);
            break;
        }
    if (m_selectedUnit == &unit)
        m_selectedUnit = nullptr;
    if (CProvinceTemplate* place = GetFigureTemplate())
        place->OnUnitLeft(unit);
    UpdateNeighbourBlockades();
}

CProvinceTemplate* CProvince::GetFigureTemplate() const
{
    const CMap* map = GetMap();
    return map != nullptr && m_id >= 0 && m_id < map->GetProvinceCount() ? map->GetProvinceTemplate(m_id) : nullptr;
}

void CProvince::OnUnitOwnerChanged(CUnit& unit, int32_t previousOwner)
{
    const auto holds = [&](const SOwnerUnits& group) {
        return std::any_of(group.units.begin(), group.units.end(), [&](const auto& held) { return held.second == &unit; });
    };
    auto group = FindOwnerGroup(m_unitsByOwner, previousOwner);
    if (group == m_unitsByOwner.end() || !holds(*group))
        group = std::find_if(m_unitsByOwner.begin(), m_unitsByOwner.end(), holds);
    if (group == m_unitsByOwner.end())
        return;
    for (const uint64_t place : EraseFromGroup(m_unitsByOwner, group, unit))
        InsertIntoGroup(m_unitsByOwner, unit, place);
}

int32_t CProvince::CountBlockadingShips() const
{
    int32_t ships = 0;
    if (const CProvince* sea = FindProvince(m_port->GetSeaZone()))
        for (const CUnit* unit : sea->m_units)
            if (unit->IsBlockading(*this))
                ships += unit->GetSubunitCount();
    return ships;
}

void CProvince::UpdateNeighbourBlockades()
{
    const CMap* map = GetMap();
    if (m_land || map == nullptr)
        return;
    const CProvinceTemplate& provinceTemplate = *map->GetProvinceTemplate(m_id);
    for (int32_t i = 0; i < provinceTemplate.GetAdjacencyCount(); ++i)
        if (CProvince* neighbour = FindProvince(provinceTemplate.GetNeighbourId(i)))
            neighbour->UpdateBlockade();
}
