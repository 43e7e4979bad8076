// The path search over provinces: a best-first search along the provinces'
// adjacency entries, its open list ordered by an estimate (the movement cost
// so far plus 1.25 times the straight-line distance between province
// centres, both in thousandths). FindPath asks three exchangeable passage
// rules (CanStart, CanPass, IsGoal) that the derived finders override; the
// four fixed searches (country, land, sea, trade) carry their rules built in.
// No search ever crosses an impassable border, and each province enters a
// search at most once, from the first node that reached it.
//
// The finder sees what moves through two small interfaces: IPathUnit for
// the unit that moves (a unit's view of itself, unitrules.h, or a test's
// free army) and IPathCountry for the country a fixed search runs for, so
// that the searches can be run on a map alone.
//
// A path is a list of province ids, first step first, ending with the goal;
// the start is not in it. Every search answers true when it found a path
// (the list then holds it) and false otherwise (the list is left as it was).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"

#include <cstdint>
#include <span>
#include <vector>

class CMap;
class CProvince;
struct CAdjacency;

// The unit whose move is planned.
class IPathUnit
{
public:
    virtual ~IPathUnit() = default;
    virtual bool IsNavy() const = 0;
    // The unit's own test of whether it may enter the province.
    virtual bool CanEnter(const CProvince& province) const = 0;
    // True when the sea zone holds a navy whose owner is at war with the
    // unit's owner, which is neither retreating nor in combat and has at
    // least one ship: such a navy closes the sea crossings over the zone.
    virtual bool IsSeaZoneClosed(const CProvince& seaZone) const = 0;
    // The unit's total strength.
    virtual int64_t GetTotalStrength() const = 0;
    // The strength of the units in the province hostile to the unit's owner
    // (hostile navies for a navy, armies of countries at war with the owner
    // for an army); -1 when a hostile rebel army stands in a province the
    // owner does not own, which closes it.
    virtual int64_t GetHostileStrength(const CProvince& province) const = 0;
};

// The country a fixed search runs for.
class IPathCountry
{
public:
    virtual ~IPathCountry() = default;
    // The country's test of whether it may enter the province.
    virtual bool CanEnterProvince(const CProvince& province) const = 0;
    // The country is at war with the province's owner.
    virtual bool IsAtWarWithOwnerOf(const CProvince& province) const = 0;
    // The country owns the province.
    virtual bool Owns(const CProvince& province) const = 0;
    // A trade route of the country between start and goal may pass the
    // province: its controller owns the start or the goal, or else the
    // country's trade-passage test of the province passes.
    virtual bool CanTradeThrough(const CProvince& province, const CProvince& start, const CProvince& goal) const = 0;
    // The province carries trade through it: one of its timed modifiers is
    // the trade transit modifier, or else its "trade_transit_capacity" is
    // above 0.
    virtual bool HasTradeTransit(const CProvince& province) const = 0;
};

// The provinces a unit's searches from one start may reach: what
// CPathFinder::MapReach or StartReach found, for MayReach to answer from.
// A reach begun by StartReach is mapped outwards, nearest steps first, only
// as far as MayReach's questions need.
struct SPathReach
{
    const CProvince* start = nullptr;
    // By province id: 1 where the search may step in on its way to any goal
    // (of the part mapped so far).
    std::vector<uint8_t> reached;
    // The provinces reached, in the order reached; those from `expanded` on
    // have not had their steps asked yet.
    std::vector<int32_t> order;
    size_t expanded = 0;
    // The unit's entry test by province id (0 not asked yet, 1 it may enter,
    // 2 it may not) and its total strength, each asked once for the reach.
    std::vector<uint8_t> entry;
    bool strengthKnown = false;
    int64_t strength = 0;

    // Every province the searches may step into is mapped.
    bool IsComplete() const { return start != nullptr && expanded == order.size(); }
    // CPathFinder::MayReach answers for the goal as the search would, not
    // only "maybe".
    bool Answers(const CProvince& goal) const;
};

class CPathFinder
{
public:
    CPathFinder() = default;
    virtual ~CPathFinder() = default;

    // The search by the passage rules below.
    bool FindPath(const IPathUnit& unit, const CProvince& start, const CProvince& goal, CList<int32_t>& path);
    // For a country: it may enter every province on the way and is at war
    // with none of their owners.
    bool FindCountryPath(const IPathCountry& country, const CProvince& start, const CProvince& goal,
                         CList<int32_t>& path);
    // Over land only: through provinces the country may enter or the target
    // country owns.
    bool FindLandPath(const IPathCountry& country, const CProvince& start, const CProvince& goal,
                      CList<int32_t>& path, const IPathCountry& target);
    // Through open sea zones only (no lake), ending at the goal. Searched
    // over the sea graph (seagraph.h), which finds the path FindPath finds
    // by these rules.
    bool FindSeaPath(const CProvince& start, const CProvince& goal, CList<int32_t>& path);
    // FindSeaPath's answer, remembered: a sea path depends on the map alone,
    // so the answer for a start and a goal is kept (per thread, at most
    // SEA_PATHS_KEPT pairs, all dropped when full) until the map or a
    // province template changes (CProvinceTemplate::GetRevision).
    bool FindKeptSeaPath(const CProvince& start, const CProvince& goal, CList<int32_t>& path);
    // Whether FindKeptSeaPath finds a path: from the groups of open sea
    // zones that borders join where they answer exactly (no search, nothing
    // kept), else from the same kept answers.
    bool HasKeptSeaPath(const CProvince& start, const CProvince& goal);
    static constexpr size_t SEA_PATHS_KEPT = 1 << 16;
    // Reads the map's open sea zones and its sea graph for this thread's
    // sea searches now, as the first of them would read them: a game reads
    // them as it is entered, not on its first day.
    static void PrepareSeaSearches(const CMap& map);
    // Over land that carries the country's trade.
    bool FindTradePath(const IPathCountry& country, const CProvince& start, const CProvince& goal,
                       CList<int32_t>& path);

    // Whether a search may start: the unit may enter the goal.
    virtual bool CanStart(const IPathUnit& unit, const CProvince& start, const CProvince& goal) const;
    // The movement rules: never across an impassable border or into the
    // province itself; not over a sea crossing closed by a hostile navy; a
    // navy only between sea zones and between a port and its own sea zone;
    // an army into a sea zone only when it is the goal; and the unit must
    // be able to enter the province.
    virtual bool CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                         const CAdjacency& adjacency) const;
    virtual bool IsGoal(const IPathUnit& unit, const CProvince& goal, const CProvince& current) const;

    // Whether the route, its steps from `start` first step first, leads to
    // the goal by these rules today: the search may start, and every step
    // passes. As long as no step of the map costs less than nothing, the
    // search reaches every province such a chain leads to (a province is
    // taken in from the first step that reaches it), so FindPath would find
    // a path as well. False for an empty route or a map with such a step.
    bool IsOpenRoute(const IPathUnit& unit, const CProvince& start, const CProvince& goal,
                     std::span<const int32_t> steps) const;

    // Maps where searches from the start could lead, for many goals to be
    // weighed while nothing the rules read changes: every province the
    // rules let the unit step into on its way to a goal other than that
    // province, from the start outwards. False when the map cannot be
    // mapped so (a step costs less than nothing, or an adjacency lacks its
    // way back); the reach is then left empty. The rules must answer for a
    // step into any province but the goal alike for every goal, and let at
    // least as much into the goal as into any other province, as all of
    // this file's finders do.
    bool MapReach(const IPathUnit& unit, const CProvince& start, SPathReach& reach) const;
    // MapReach's reach with nothing but the start mapped yet: MayReach maps
    // the rest as far as each goal needs. The same answer as MapReach's.
    bool StartReach(const IPathUnit& unit, const CProvince& start, SPathReach& reach) const;
    // False only when FindPath from the reach's start would find no path to
    // the goal; true when it would, and whenever the reach does not answer
    // for the goal (SPathReach::Answers). Maps
    // more of a reach StartReach began until the answer is known; the unit
    // and the finder's rules must be those the reach was begun with.
    bool MayReach(const IPathUnit& unit, SPathReach& reach, const CProvince& goal) const;

    // The search nodes every search of this thread has made so far: a
    // measure of the work done, for benchmarks.
    static int64_t GetNodeCount();

private:
    // The kept answer of FindKeptSeaPath, searched when new: its steps, or
    // null for no path.
    const std::vector<int32_t>* KeptSeaPath(const CProvince& start, const CProvince& goal);
};

// The movement rules, then: the goal, or a province whose hostile strength
// is not above the unit's own.
class CCautiousPathFinder : public CPathFinder
{
public:
    bool CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                 const CAdjacency& adjacency) const override;
};

// The cautious rules, then: the goal, a sea zone, or a province with an
// owner.
class CCautiousOwnedPathFinder : public CCautiousPathFinder
{
public:
    bool CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                 const CAdjacency& adjacency) const override;
};

// The movement rules, for trade routes.
class CTradePathFinder : public CPathFinder
{
};

// Diplomatic reach: whether a country could carry its war to a province.
// The mover stands for the country, its CanEnter for the country's own test
// of each province; no step crosses an impassable border or leads into the
// province itself, and no other movement rule applies (sea zones are open
// where the country's test lets it pass).
class CReachPathFinder : public CPathFinder
{
public:
    bool CanPass(const IPathUnit& unit, const CProvince& goal, const CProvince& from, const CProvince& to,
                 const CAdjacency& adjacency) const override;
};

// The floor of the square root for a >= 0; a itself for a <= 1.
int32_t IntegerSquareRoot(int32_t a);
// The weight of the straight-line distance in the searches' estimate, in
// thousandths.
constexpr int64_t PATH_DISTANCE_WEIGHT = 1250;
