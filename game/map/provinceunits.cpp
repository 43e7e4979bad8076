// The armies and fleets in a province, and the blockade of its port.
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"

#include <algorithm>

void CProvince::AddUnit(CUnit& unit)
{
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
    if (m_selectedUnit == &unit)
        m_selectedUnit = nullptr;
    UpdateNeighbourBlockades();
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
