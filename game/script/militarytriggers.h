// Conditions on the scope's country's forces and on the scope's province:
// regiments and ships, their share of the force limits, units without a
// commander, the regional cohorts around a province, its controller and
// owner, its empty neighbours and its id.
//
//     trigger = { army = 10 navy = this army_size_percentage = 0.8 }
//     limit = { controlled_by = owner has_empty_adjacent_province = yes }
//
// Regiments and ships count 1000 thousandths each. "this" compares with the
// root scope's country, "from" with the scope's from-country, where a kind
// gives them a meaning. The counts hold from the value on (at least the
// value).
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CScope;

// "army": the scope's country has at least as many regiments in its armies
// as the value, or as the root's country ("this") or the from-country
// ("from") has.
class CArmyTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "navy": the same in ships; another country's fleet counts in whole ships.
class CNavyTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "navy_size_percentage": the fleet is at least the value's share of the
// naval force limit (1 is the whole limit).
class CNavySizePercentageTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "army_size_percentage": the regiments are at least the value's share of
// the land force limit.
class CArmySizePercentageTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_unassigned_unit": some unit of the scope's country without a
// commander has at least the value's subunits. Its line is the same under a
// "not".
class CHasUnassignedUnitTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "regional_cohorts": the armies raised for a region that stand in the
// scope's province's first region, in provinces of its owner and serving
// its owner, hold at least the value's regiments.
class CRegionalCohortsTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "controlled_by": the scope's province's controller is the country named:
// the root's ("this"), the from-country ("from"), the province's own owner
// ("owner"), else the country of the letters. False without a province.
class CControlledByTrigger final : public CTrigger
{
public:
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    CCountryTag m_country;
    bool m_owner = false;
};

// "has_owner": whether the scope's province has an owner.
class CHasOwnerTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_empty_adjacent_province": some land neighbour of the scope's province
// has no owner. The value is not looked at: "no" asks the same as "yes".
class CHasEmptyAdjacentProvinceTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "province_id": the scope's province is the one of the value's id ("this"
// and "from" read 0: no province). Its line names the province ("?" for an
// id the game does not hold).
class CProvinceIdTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateMilitaryTrigger(int32_t keyId);
