#include "game/ai/aitradefacts.h"

#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/definitions/modifier.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/mapprovince.h"
#include "game/map/province.h"

#include <algorithm>
#include <cstddef>

namespace
{
// By the countries' index.
std::vector<SAICountryTradeFacts> g_countryFacts;
} // namespace

const SAICountryTradeFacts& CAITradeFacts::Of(const CCountry& country)
{
    const auto index = static_cast<size_t>(country.GetTag().GetIndex());
    if (g_countryFacts.size() <= index)
        g_countryFacts.resize(index + 1);
    SAICountryTradeFacts& facts = g_countryFacts[index];
    if (facts.country != &country || !facts.stamp.Holds(country.GetTag())) {
        Gather(country, facts);
        facts.country = &country;
        facts.stamp.Take(country.GetTag(), facts.strayOwners);
    }
    return facts;
}

int64_t CAITradeFacts::OwnerSlots(const CCountry& country)
{
    return country.GetModifier().GetKeywordValue(KEYWORD_GLOBAL_TRADE_ROUTES).GetThousandths();
}

bool CAITradeFacts::ReachesOut(const CProvince& province)
{
    return province.HasOwnedPort() ||
           province.GetModifiers().GetKeywordValue(KEYWORD_TRADE_TRANSIT_CAPACITY).GetThousandths() != 0;
}

void CAITradeFacts::Gather(const CCountry& country, SAICountryTradeFacts& facts)
{
    facts.provinces.clear();
    facts.barred.clear();
    facts.strayOwners = false;
    facts.atMapIds = true;
    const CMap* map = GetMap();
    for (const int32_t id : country.GetOwnedProvinces()) {
        CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // Read only: the modifiers handed out for change would move the
        // revision.
        const CProvince& read = *province;
        SAITradeFacts& made = facts.provinces.emplace_back();
        made.province = province;
        made.goods = &read.GetTradeGoods();
        made.id = id;
        made.held = read.IsLand() && !read.HasSiege() && read.GetController() == read.GetOwner();
        made.strayOwner = !(read.GetOwner() == country.GetTag());
        facts.strayOwners = facts.strayOwners || made.strayOwner;
        facts.atMapIds = facts.atMapIds && map != nullptr && id > 0 &&
                         static_cast<size_t>(id) < map->GetProvinces().size() &&
                         map->GetProvinces()[static_cast<size_t>(id)] == province;
        made.reachesOut = ReachesOut(read);
        made.localSlots = read.GetModifiers().GetKeywordValue(KEYWORD_LOCAL_TRADE_ROUTES).GetThousandths();
        made.routes = static_cast<int32_t>(read.GetTradeRoutes().size());
        made.barredBegin = static_cast<uint32_t>(facts.barred.size());
        for (const CTradeRoute* route : read.GetTradeRoutes())
            if (const CProvince* end = route->GetOtherEnd(read)) {
                const int32_t goods = end->GetTradeGoods().GetIndex();
                const auto first = facts.barred.begin() + made.barredBegin;
                if (std::find(first, facts.barred.end(), goods) == facts.barred.end())
                    facts.barred.push_back(goods);
            }
        made.barredEnd = static_cast<uint32_t>(facts.barred.size());
    }
}
