/*
 * Keeps two caches for each country, both indexed by its tag's index: facts gathered from its
 * owned provinces, and a summary counting by goods the provinces that can open a route. Of()
 * refills the facts when their stamp no longer holds and marks the summary as unmade; SummaryOf()
 * goes through Of() first, so it does not hand out counts of older facts. Both return places
 * inside growing vectors, so a result should be used before the next call, which may move or
 * refill it.
 */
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
#include <tuple>

namespace
{
// By the countries' index.
std::vector<SAICountryTradeFacts> g_countryFacts;
// Beside them: the summaries, and whether each is of the facts as they are.
struct SKeptSummary
{
    bool made = false;
    SAITradeSummary summary;
};
std::vector<SKeptSummary> g_summaries;
} // namespace

const SAICountryTradeFacts& CAITradeFacts::Of(const CCountry& country)
{
    const auto index = static_cast<size_t>(country.GetTag().GetIndex());
    if (g_countryFacts.size() <= index)
        g_countryFacts.resize(index + 1);
    SAICountryTradeFacts& facts = g_countryFacts[index];
    // A new entry has a null country, so it fails the first test and is gathered.
    if (facts.country != &country || !facts.stamp.Holds(country.GetTag())) {
        // The summaries grow only in SummaryOf(), so this country may have no entry there yet.
        if (index < g_summaries.size())
            g_summaries[index].made = false;
        Gather(country, facts);
        facts.country = &country;
        // Taken after Gather(), which is what finds out strayOwners.
        facts.stamp.Take(country.GetTag(), facts.strayOwners);
    }
    return facts;
}

const SAITradeSummary* CAITradeFacts::SummaryOf(const CCountry& country, int64_t ownerSlots)
{
    const SAICountryTradeFacts& facts = Of(country);
    // ownerSlots is one country's part, so it cannot be applied to a province of another owner.
    if (facts.strayOwners)
        return nullptr;
    const auto index = static_cast<size_t>(country.GetTag().GetIndex());
    if (g_summaries.size() <= index)
        g_summaries.resize(index + 1);
    SKeptSummary& kept = g_summaries[index];
    // One summary is kept for each country; calls that alternate between two slot values rebuild
    // it each time.
    if (!kept.made || kept.summary.ownerSlots != ownerSlots) {
        Summarise(facts, ownerSlots, kept.summary);
        kept.made = true;
    }
    return &kept.summary;
}

void CAITradeFacts::Summarise(const SAICountryTradeFacts& facts, int64_t ownerSlots, SAITradeSummary& summary)
{
    summary.ownerSlots = ownerSlots;
    summary.groups.clear();
    summary.barred.clear();
    if (facts.strayOwners)
        return;
    // The goods' index and the barred goods' index (-1 for the province
    // itself), one for each province and each goods it bars.
    static std::vector<std::tuple<int32_t, int32_t, const SAITradeFacts*>> marks;
    // Static to reuse its memory; the pointers in it are good only during this call.
    marks.clear();
    for (const SAITradeFacts& province : facts.provinces) {
        // The two parts are added before the division, so their fractions join: 1500 and 700
        // thousandths give 2 slots, and with 1 route 1 is free.
        if (!province.held || FreeRoutes(province, ownerSlots) < 1)
            continue;
        const int32_t goods = province.goods->GetIndex();
        // -1 sorts before the barred indices, so a group's own count comes first.
        marks.emplace_back(goods, -1, &province);
        // A barred goods of no index bars no entry.
        for (uint32_t at = province.barredBegin; at < province.barredEnd; ++at)
            if (facts.barred[at] >= 0)
                marks.emplace_back(goods, facts.barred[at], &province);
    }
    // The order of the provinces within a goods matters not: each mark is
    // counted alone.
    std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    // Each run of equal pairs becomes one count. Two provinces of goods 4, one barring 7 and the
    // other 7 and 9, give (4,-1) twice, (4,7) twice and (4,9) once: count 2, barred (7,2) and
    // (9,1).
    for (size_t at = 0; at < marks.size();) {
        const auto [goods, barred, province] = marks[at];
        if (summary.groups.empty() || summary.groups.back().goods->GetIndex() != goods) {
            SAITradeGoodsGroup& group = summary.groups.emplace_back();
            group.goods = province->goods;
            // Starts as an empty range, which stays so if no province of the group bars anything.
            group.barredBegin = group.barredEnd = static_cast<uint32_t>(summary.barred.size());
        }
        SAITradeGoodsGroup& group = summary.groups.back();
        size_t end = at;
        uint32_t reaching = 0;
        while (end < marks.size() && std::get<0>(marks[end]) == goods && std::get<1>(marks[end]) == barred) {
            reaching += std::get<2>(marks[end])->reachesOut ? 1 : 0;
            ++end;
        }
        // Gather() lists a barred goods once for each province, so the run's length counts
        // provinces, not routes.
        const auto count = static_cast<uint32_t>(end - at);
        if (barred < 0) {
            group.count = count;
            group.reaching = reaching;
        } else {
            summary.barred.emplace_back(barred, count);
            group.barredEnd = static_cast<uint32_t>(summary.barred.size());
        }
        at = end;
    }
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
        // The id is checked as positive before the cast, and one failure keeps the flag false for
        // the whole list.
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
                // Searches only this province's part, so another province may list the same goods
                // again. Taken anew for each route, as push_back may move the vector.
                const auto first = facts.barred.begin() + made.barredBegin;
                if (std::find(first, facts.barred.end(), goods) == facts.barred.end())
                    facts.barred.push_back(goods);
            }
        made.barredEnd = static_cast<uint32_t>(facts.barred.size());
    }
}
