// The trade manager: every trade route of the running game. It answers
// whether two provinces may be joined and what a route would earn, makes
// routes with their messages, lists each route with its two provinces and
// the countries that own them (and marks the two countries as trading),
// removes routes with their messages, closes a country's routes that can no
// longer run, and keeps the routes in the save game:
//
//     trade_routes = {
//         route = { from = 12 to = 15 date = "480.2.1" }
//     }
//
// Two commands make and remove routes, each acting for a country (the host
// takes it only from the machine whose player plays that country):
//
//     create_traderoute = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         trade_goods="grain" from=12 to=15
//     }
//     remove_traderoute = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         from=12 to=15 country="ALD"
//     }
//
// create_traderoute acts for the source's owner. remove_traderoute acts for
// its "country", which must own one end of the route (the source's owner
// when the block names none). A "from" or "to" that names no province of the
// game makes either command invalid.
//
// Ownership: the manager owns its routes. It is made on first use and must
// be destroyed (DestroyTradeManager) while the game's provinces and
// countries live: the game state does so when it resets and when it goes.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CProvince;
class CTradeGoods;
class CTradeRoute;

class CTradeManager final : public CPersistent
{
public:
    CTradeManager();
    // Every route leaves its provinces and countries, without messages.
    ~CTradeManager() override;

    CTradeManager(const CTradeManager&) = delete;
    CTradeManager& operator=(const CTradeManager&) = delete;

    // The routes, in the order made or read.
    const std::vector<std::unique_ptr<CTradeRoute>>& GetRoutes() const { return m_routes; }

    // Whether a way leads from a to b over land (for b's owner) or by sea.
    bool HasLandPath(CProvince& a, CProvince& b) const;
    bool HasSeaPath(CProvince& a, CProvince& b) const;
    // Both are held by their owners, both have a free slot, and a way joins
    // them. Neither the goods nor the routes already there are compared.
    bool CanCreateRoute(CProvince& a, CProvince& b) const;
    // What a route from a to b would bring b's owner each month, whether or
    // not it could be made; at least 0.010.
    CFixedPoint EstimateRouteIncome(CProvince& a, CProvince& b) const;
    // At least what EstimateRouteIncome answers, found without a search
    // for the way.
    CFixedPoint EstimateMostRouteIncome(CProvince& a, CProvince& b) const;
    // EstimateRouteIncome in whole units, its fraction dropped; the way is
    // searched only where the most the pair could earn reaches one unit.
    int32_t EstimateRouteIncomeUnits(CProvince& a, CProvince& b) const;
    // EstimateRouteIncome and CanCreateRoute of one pair at once, from one
    // search of its way (what the two ask of the world does not change
    // between them).
    struct SRouteEstimate
    {
        CFixedPoint income;
        bool canCreate = false;
    };
    SRouteEstimate EstimateRoute(CProvince& a, CProvince& b) const;

    // Makes the route from a to b and lists it, with the message of its
    // opening; or tells why it cannot be made (no free slot, no way, the
    // same goods). With the flag clear the way is not searched, and the
    // route fails for want of one.
    void CreateRoute(CProvince& a, CProvince& b, bool search);
    // Appends the route and lists it with its provinces and countries.
    void AddRoute(std::unique_ptr<CTradeRoute> route);
    // Takes the route off every list, tells the players and deletes it. A
    // route the manager does not hold is left alone.
    void RemoveRoute(CTradeRoute& route);
    // Removes the country's routes whose way is closed or whose owners are
    // at war.
    void CloseBrokenRoutes(const CCountryTag& tag);
    // Removes every route of the country.
    void RemoveAllRoutes(const CCountryTag& tag);

    // One "route" block per route.
    void Write(CScriptWriter& writer) const override;
    // Every statement is read as a route, whatever its key; a route that is
    // not valid is logged and dropped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // Lists the route with its provinces, countries and trade flags.
    void Attach(CTradeRoute& route);
    // Takes the route off those lists again.
    void Detach(CTradeRoute& route);

    std::vector<std::unique_ptr<CTradeRoute>> m_routes;
};

// The game's trade manager, made on first use.
CTradeManager& GetTradeManager();
// Whether the manager exists.
bool HasTradeManager();
void DestroyTradeManager();

// "create_traderoute": a route from the source to the destination. Valid
// with real trade goods (the source's own, as the province view sends them)
// and two provinces of the game that one country owns (a route to another
// country's province is the trade-route diplomatic action, which its owner
// answers); the slots and the way are judged when it runs.
class CCreateTradeRouteCommand final : public CCommand, public CCountryActor
{
public:
    CCreateTradeRouteCommand();
    CCreateTradeRouteCommand(int32_t source, int32_t destination, const CTradeGoods* goods);

    int32_t GetSource() const { return m_source; }
    int32_t GetDestination() const { return m_destination; }
    const CTradeGoods* GetTradeGoods() const { return m_goods; }

    // The source's owner.
    std::string GetActingCountry() const override;
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_source = -1;
    int32_t m_destination = -1;
    const CTradeGoods* m_goods = nullptr;
};

// "remove_traderoute": removes the first route of the destination that
// leads from the source to it; none, nothing happens.
class CRemoveTradeRouteCommand final : public CCommand, public CCountryActor
{
public:
    CRemoveTradeRouteCommand();
    // The route's ends, for the country that closes it.
    CRemoveTradeRouteCommand(const CTradeRoute& route, const CCountryTag& country);
    CRemoveTradeRouteCommand(int32_t source, int32_t destination, const CCountryTag& country);

    int32_t GetSource() const { return m_source; }
    int32_t GetDestination() const { return m_destination; }
    const CCountryTag& GetCountry() const { return m_country; }

    // The country named, else the source's owner.
    std::string GetActingCountry() const override;
    bool KeepsCopy() const override { return false; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    // Two provinces of the game, and the acting country owns one of them.
    bool IsValid() const override;
    void Execute() override;

private:
    int32_t m_source = -1;
    int32_t m_destination = -1;
    CCountryTag m_country;
};
