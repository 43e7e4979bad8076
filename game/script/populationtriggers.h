// Conditions on the scope's province: the units standing there and what
// they do, whether it is land, its barbarian power and the make-up of its
// people in citizens, freedmen and slaves.
//
//     trigger = { units_in_province = 2 unit_in_battle = yes }
//     trigger = { is_land = yes slaves = 0.3 citizens = 0.25 }
//
// The province is the one whose id the scope holds, looked up in the game's
// province table (FindProvince); a scope without a province reads province
// 0. A province the game does not hold counts as one without units, people
// or barbarians. The counts and amounts hold from the value on (at least
// the value). A share is the class's part of the people in thousandths,
// -0.001 in a province without people, so that it stays below every value
// of 0 or more. "is_land" alone also works in a character's scope, through
// the place where the character serves.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CProvince;
class CScope;

// "units_in_province": the armies and navies there, of any owner.
class CUnitsInProvinceTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "infantry_in_province": the land cohorts of the armies there, of every
// land category; only those of the root scope's own country while the root
// scope names one, those of every owner otherwise. Ships never count.
class CInfantryInProvinceTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // The land cohorts counted in the scope.
    static int32_t CountLandCohorts(const CScope& scope);
};

// The unit conditions take no value: "unit_in_battle = no" asks the same as
// "unit_in_battle = yes"; only a "not" turns them round.

// "unit_in_battle": some unit there is held in a battle.
class CUnitInBattleTrigger final : public CTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "unit_in_siege": some unit there besieges.
class CUnitInSiegeTrigger final : public CTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "unit_has_leader": some unit there has a commander (an army raised for a
// region has its governor).
class CUnitHasLeaderTrigger final : public CTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "is_land": whether the place is land ("no" asks for a sea zone). Without
// a province in the scope, the place of the scope's real character: the
// location of the unit he commands, the most civilised province his
// governorship's country owns in the region (its capital when it owns none
// there), else his country's capital. False for a scope with neither;
// where his place cannot be found, only "no" holds.
class CIsLandTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // The place of the character, as above; null when none is found.
    static const CProvince* PlaceOf(const CCharacter& character);
};

// "barbarian_power": the province's barbarian power.
class CBarbarianPowerTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "slaves": below 1.000 the slaves' share of the people; from 1.000 on the
// slave population itself, as the province counts it. Its line shows the
// value as a per cent in both cases.
class CSlavesTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "freedmen": the freedmen's share of the people.
class CFreedmenTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "citizens": the citizens' share of the people.
class CCitizensTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of a province, population or unit condition keyword; null for
// any other key.
std::unique_ptr<CTrigger> CreatePopulationTrigger(int32_t keyId);
