// What the diplomacy's route search reads of a country's provinces alone,
// whoever searches: whether each may trade at all, its goods, the goods its
// routes bring in already, its route slots and whether it reaches out; and,
// for the search for distant countries, whether the list's provinces all
// have the country for their owner and stand on the map at their ids. Every
// computer player walks every other country's provinces for trade routes;
// the facts are gathered once for all of them, and gathered again when the
// country's economy revision (CProvince::GetCountryEconomyRevision) moves
// past them.
//
// Thread use: the main thread only.
#pragma once

#include "game/map/economystamp.h"

#include <cstdint>
#include <utility>
#include <vector>

class CCountry;
class CProvince;
class CTradeGoods;

struct SAITradeFacts
{
    CProvince* province = nullptr;
    const CTradeGoods* goods = nullptr;
    int32_t id = 0;
    // Land, unbesieged, held by its owner: a province that may trade.
    bool held = false;
    // Owned by another country than the one whose list holds it: the owner's
    // part of the slots is not that country's.
    bool strayOwner = false;
    // CAITradeFacts::ReachesOut.
    bool reachesOut = false;
    // The province's own part of its route slots, in thousandths; the
    // owner's part is read afresh by the reader, as the countries' modifiers
    // have no revision.
    int32_t localSlots = 0;
    int32_t routes = 0;
    // Where the goods that the routes' far ends make, each once, lie in
    // SAICountryTradeFacts::barred.
    uint32_t barredBegin = 0;
    uint32_t barredEnd = 0;
};

struct SAICountryTradeFacts
{
    const CCountry* country = nullptr;
    // When they were gathered; never kept where strayOwners is set.
    CCountryEconomyStamp stamp;
    // One for each owned province found on the map, in the list's order.
    std::vector<SAITradeFacts> provinces;
    // One of them has another owner (SAITradeFacts::strayOwner).
    bool strayOwners = false;
    // Each of them is the map's own province of its id, none province 0.
    bool atMapIds = true;
    // The goods' indices.
    std::vector<int32_t> barred;
};

// The provinces of a country's facts that may open a route (held, with a
// free route slot, of the country itself), counted by their goods: what a
// search that passes over every one of them draws, whoever searches, found
// without walking them. Made for one part of the owner's route slots.
struct SAITradeGoodsGroup
{
    const CTradeGoods* goods = nullptr;
    uint32_t count = 0;
    // Those of them that reach out.
    uint32_t reaching = 0;
    // Where the goods their routes bring in already, with the number of the
    // provinces barring each, lie in SAITradeSummary::barred.
    uint32_t barredBegin = 0;
    uint32_t barredEnd = 0;
};

struct SAITradeSummary
{
    int64_t ownerSlots = 0;
    // By the goods' index, rising.
    std::vector<SAITradeGoodsGroup> groups;
    // The barred goods' index and the number of provinces barring them.
    std::vector<std::pair<int32_t, uint32_t>> barred;
};

class CAITradeFacts
{
public:
    // The facts of the country's owned provinces, gathered again when the
    // country's economy revision moved since they were.
    static const SAICountryTradeFacts& Of(const CCountry& country);
    // The owner's part of its provinces' route slots, in thousandths.
    static int64_t OwnerSlots(const CCountry& country);
    // The free route slots of the province of the facts, with the owner's
    // part given (as CProvince::GetFreeTradeRoutes).
    static int32_t FreeRoutes(const SAITradeFacts& facts, int64_t ownerSlots)
    {
        return static_cast<int32_t>((ownerSlots + facts.localSlots) / 1000) - facts.routes;
    }
    // The province may reach a route's far end by sea or by trade transit.
    static bool ReachesOut(const CProvince& province);
    // The summary of the facts of Of(country) for the owner's route slots
    // given, made again when the facts are gathered again or the slots
    // differ; null where a province of the list has another owner.
    static const SAITradeSummary* SummaryOf(const CCountry& country, int64_t ownerSlots);
    // The same made afresh from the facts.
    static void Summarise(const SAICountryTradeFacts& facts, int64_t ownerSlots, SAITradeSummary& summary);

private:
    static void Gather(const CCountry& country, SAICountryTradeFacts& facts);
};
