// What the game does with armies and navies beyond the units themselves, as
// far as hordes and revolts need it: the units standing in a province, the
// unit as the path search sees it, and deleting units at once or after the
// current step.
//
// Thread use: the main thread only.
#pragma once

#include "game/map/pathfinder.h"

#include <cstdint>
#include <string>
#include <vector>

class CProvince;
class CSubunit;
class CUnit;
struct CAdjacency;

// What the units order of themselves (a navy leaving a port it may not use,
// an empty navy or a broken mercenary regiment disbanded): posted as the
// commands "move_order", "disband_unit" and "disband_regiment", so that
// every machine carries them out in command order. The session side of the
// game installs it; without one the units order nothing.
class IUnitOrders
{
public:
    IUnitOrders() = default;
    virtual ~IUnitOrders() = default;

    IUnitOrders(const IUnitOrders&) = delete;
    IUnitOrders& operator=(const IUnitOrders&) = delete;

    // This machine holds the game's authority (the host): the orders of
    // computer-played units are given here only.
    virtual bool IsMaster() const = 0;
    // The unit's path is replaced by one to the province.
    virtual void PostMoveOrder(const CUnit& unit, const CProvince& target) = 0;
    virtual void PostDisbandUnit(const CUnit& unit) = 0;
    virtual void PostDisbandRegiment(const CSubunit& subunit) = 0;
    // The player's orders on the map: a path to the province, replacing the
    // held one or appended to it; the march stopped.
    virtual void PostPlayerMoveOrder(const CUnit& unit, const CProvince& target, bool replacePath) = 0;
    virtual void PostCancelMovement(const CUnit& unit) = 0;
};
void SetUnitOrders(IUnitOrders* orders);
IUnitOrders* GetUnitOrders();

// A sea zone with land on some border.
bool IsCoastalSea(const CProvince& province);
// A crossing over the sea whose strait holds a navy with ships of a country
// at war with the unit's, neither retreating nor in battle.
bool IsCrossingBlocked(const CUnit& unit, const CAdjacency& adjacency);

// The units of every country that stand in the province, by country index,
// each country's in the order it lists them.
std::vector<CUnit*> FindUnitsIn(int32_t provinceId);

// A quick march for the horde and disorder checks: every unit with orders,
// by country index and each country's unit order, enters the next province
// of its path at once, and the combat manager is told it arrived. The
// game's own movement is the units' day (CUnit::DailyUpdate).
void MarchAllUnits();

// The game's unit deletion (CGameState::DeleteUnit, DeleteUnitNext and
// DeletePendingUnits): the unit is destroyed at once; or it is queued and
// deleted by the next DeleteScheduledUnits (the end of the day's tick),
// unless it is gone by then.
void DeleteUnit(CUnit& unit);
void DeleteUnitNext(CUnit& unit);
void DeleteScheduledUnits();

// The most regiments one army raised at once may have (a horde, the warriors
// it recruits, rebels), and the most rounds of attrition one pillage deals:
// the counts come from the data (barbarian power, people, the amounts of
// effects) and are cut to it.
constexpr int32_t MAX_RAISED_REGIMENTS = 200;
// The count cut to MAX_RAISED_REGIMENTS; a cut is logged with what was
// counted and where or for whom.
int32_t BoundRaisedCount(int64_t count, const char* what, const std::string& where);

// The unit as the path search sees it. Hostile navies closing the sea and
// hostile strength in the way come with the combat subsystem: none is seen.
class CUnitPathView final : public IPathUnit
{
public:
    explicit CUnitPathView(const CUnit& unit) : m_unit(unit) {}

    bool IsNavy() const override;
    bool CanEnter(const CProvince& province) const override;
    bool IsSeaZoneClosed(const CProvince&) const override { return false; }
    int64_t GetTotalStrength() const override;
    int64_t GetHostileStrength(const CProvince&) const override { return 0; }

private:
    const CUnit& m_unit;
};
