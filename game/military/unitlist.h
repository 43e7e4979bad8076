// The lists of armies and navies that countries, provinces and combat sides
// hold, and the questions the game asks of them: counts of regiments and
// ships, strengths (all, by category, of the part hostile to a country),
// weighted averages, whether every unit would fight a given one; and the
// few bulk operations (expelling, earmarking, removing broken subunits).
// The list does not own its units; no query changes it.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"

#include <cstdint>
#include <vector>

class CCountryTag;
class CUnit;

class CUnitList : public CList<CUnit*>
{
public:
    CUnitList() = default;
    // A list of the units, in their order.
    explicit CUnitList(const std::vector<CUnit*>& units);

    int32_t CountRegimentsOfArmies() const;
    int32_t CountEarmarkedOfArmies() const;
    int32_t CountShips() const;
    int32_t CountEarmarkedOfNavies() const;
    int32_t CountEarmarked() const;
    int32_t CountSubunits() const;
    int32_t CountSubunitsWalked() const;
    int32_t CountCategory(int32_t category) const;
    CFixedPoint GetStrengthOfCategory(int32_t category) const;
    CFixedPoint GetInfantryStrength() const;
    CFixedPoint GetTotalStrength() const;
    CFixedPoint GetEarmarkedStrength() const;
    // Units that are not navies (or not armies) whose owner is at war with
    // the country of the tag.
    CFixedPoint GetHostileArmyStrength(const CCountryTag& tag) const;
    CFixedPoint GetHostileNavyStrength(const CCountryTag& tag) const;
    int32_t CountHostileRegiments(const CCountryTag& tag) const;
    int32_t CountHostileSubunits(const CCountryTag& tag) const;
    // Weighted by the units' subunit counts; 0 without subunits.
    CFixedPoint GetAverageMorale() const;
    CFixedPoint GetMercenaryShareOfArmies() const;
    CFixedPoint ApplyDamage() const;

    // False for a null unit or an empty list; else whether every unit of
    // the list finds the unit a valid opponent.
    bool AreAllValidOpponents(const CUnit* unit) const;
    // Every unit whose owner may not enter its location is marked expelled.
    void ExpelUnits() const;
    // Broken subunits leave their units; navies then drown the regiments
    // they can no longer carry.
    void RemoveBrokenSubunits(bool keepBrokenRegiments) const;
    void EarmarkAll() const;
    void ClearEarmarkedAll() const;
};

// The total strength of the armies of the list.
CFixedPoint SumArmyStrength(const CUnitList& units);
int32_t CountRegimentsOfArmies(const CUnitList& units);
// CUnitList::CountHostileRegiments of the units, without building a list.
int32_t CountHostileRegiments(const std::vector<CUnit*>& units, const CCountryTag& tag);
