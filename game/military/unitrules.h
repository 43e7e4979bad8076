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
class CUnit;

// The units of every country that stand in the province, by country index,
// each country's in the order it lists them.
std::vector<CUnit*> FindUnitsIn(int32_t provinceId);

// The day's march of every unit with orders, by country index and each
// country's unit order: it enters the next province of its path at once,
// and the combat manager is told it arrived. The movement code (speed,
// progress over the pixel path, attrition on the way) will take its place.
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
