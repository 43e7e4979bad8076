/*
 * Copies a province's name, figures and id into a plain row, and reorders vectors of such rows in
 * place for the lists that show them.
 */
#include "game/interface/diplomacy/provincelistitem.h"

#include "game/definitions/tradegoods.h"
#include "game/map/province.h"

#include <algorithm>

CProvinceListItem CProvinceListItem::Of(const CProvince& province)
{
    CProvinceListItem item;
    item.name = province.GetName();
    item.citizens = province.GetPopulation(0);
    item.freedmen = province.GetPopulation(1);
    item.slaves = province.GetPopulation(2);
    item.goods = province.GetTradeGoods().GetIndex();
    item.provinceId = province.GetId();
    return item;
}

// The rows of equal keys keep their order, so that every machine lists alike.
void SortProvinceItemsByName(std::vector<CProvinceListItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const CProvinceListItem& a, const CProvinceListItem& b) { return a.name < b.name; });
}

void SortProvinceItemsByGoods(std::vector<CProvinceListItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const CProvinceListItem& a, const CProvinceListItem& b) { return a.goods < b.goods; });
}

// Ties turn round as well: rows A1, A2, B, where A1 and A2 share a key, become B, A2, A1, which a
// stable descending sort would not give.
void ReverseProvinceItems(std::vector<CProvinceListItem>& items)
{
    std::reverse(items.begin(), items.end());
}
