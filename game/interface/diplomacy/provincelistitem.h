// One row of a list of provinces (the trade-route proposal, the country
// overview): the province's name, its three population values, the index
// of its trade goods and its id, which is looked up again at each use.
//
// The orderings: by name (byte by byte, upper case before lower case), by
// the goods' index, and the current order reversed.
#pragma once

#include "engine/platform/fixedpoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CProvince;

struct CProvinceListItem
{
    std::string name;
    CFixedPoint citizens;
    CFixedPoint freedmen;
    CFixedPoint slaves;
    int32_t goods = 0;
    int32_t provinceId = 0;

    static CProvinceListItem Of(const CProvince& province);
};

void SortProvinceItemsByName(std::vector<CProvinceListItem>& items);
void SortProvinceItemsByGoods(std::vector<CProvinceListItem>& items);
void ReverseProvinceItems(std::vector<CProvinceListItem>& items);
