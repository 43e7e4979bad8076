// CProvince::AnyPassableNeighbour, for the province's own files: a template,
// so that each test is called in place.
#pragma once

#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

template <typename Test>
bool CProvince::AnyPassableNeighbour(const Test& test) const
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return false;
    const CProvinceTemplate& provinceTemplate = *map->GetProvinceTemplate(m_id);
    for (const CAdjacency& adjacency : provinceTemplate.GetAdjacencies()) {
        if (adjacency.kind == ADJACENCY_IMPASSABLE)
            continue;
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (neighbour != nullptr && test(*neighbour))
            return true;
    }
    return false;
}
