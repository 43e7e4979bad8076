// Conditions on the scope's province: who owns it, sieges, ports, flags,
// modifiers, buildings, trade goods, continent and region, and its
// civilization, population, revolt risk and mercenaries.
//
//     trigger = { owned_by = this port = yes has_building = temple }
//     limit = { continent = europe population = 5 revolt_risk = 3 }
//
// The province is the one whose id the scope holds, looked up in the game's
// province table (FindProvince). Without one (id 0) the ownership, siege,
// port, empty, can_build and quantity kinds are false; the flag, modifier,
// building, goods, continent and region kinds test province 0. A name that
// nothing bears is kept as none: the condition does not hold and its line
// names "?". Only "owned_by" and "has_building" tell the computer players
// what to aim at.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CBuilding;
class CContinent;
class CProvince;
class CRegion;
class CTradeGoods;

// "owned_by": the province's owner is the country named: the root scope's
// country for "this", the scope's own from-country for "from", else the
// tag read.
class COwnedByTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // With a province: outside a "not" when the strategy's own country is
    // named and lacks it, inside one when another country named owns it;
    // an owned province to conquer, an unowned one to colonise.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

private:
    CCountryTag Target(const CScope& scope) const;
};

// A yes/no condition on the scope's province, false without one.
class CProvinceBoolTrigger : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const final;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

protected:
    // The condition, before it is compared with the value.
    virtual bool Holds(const CProvince& province) const = 0;
    // The text when the line says yes (true) or no.
    virtual const char* GetTextKey(bool yes) const = 0;
};

// "has_siege": the province is besieged.
class CHasSiegeTrigger final : public CProvinceBoolTrigger
{
protected:
    bool Holds(const CProvince& province) const override;
    const char* GetTextKey(bool yes) const override { return yes ? "HAVE_SIEGE_IN" : "HAVE_NOT_SIEGE_IN"; }
};

// "port": the province has a port and an owner.
class CPortTrigger final : public CProvinceBoolTrigger
{
protected:
    bool Holds(const CProvince& province) const override;
    const char* GetTextKey(bool yes) const override { return yes ? "HAVE_A_PORT_IN" : "HAVE_NOT_A_PORT_IN"; }
};

// "empty": the province has no owner (none, or "XXX"). Its line puts the
// province's name first.
class CEmptyTrigger final : public CProvinceBoolTrigger
{
public:
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

protected:
    bool Holds(const CProvince& province) const override;
    const char* GetTextKey(bool yes) const override { return yes ? "IS_EMPTY" : "IS_NOT_EMPTY"; }
};

// "has_province_flag": the province's flag of the name is set. Asking
// never adds the name to the province's flags.
class CHasProvinceFlagTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_province_modifier": one of the province's timed modifiers is the
// static or event modifier of the name.
class CHasProvinceModifierTrigger final : public CTriggerModifier
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_building": the province has the building of the name.
class CHasBuildingTrigger final : public CTrigger
{
public:
    // Null when no building type has the name.
    const CBuilding* GetBuilding() const { return m_building; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Outside a "not", while the province lacks it: the building wanted
    // there.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

private:
    const CBuilding* m_building = nullptr;
};

// "can_build": the province's owner may build the building of the name in
// it. A fort's second step needs the first built, its third the second.
class CCanBuildTrigger final : public CTrigger
{
public:
    // Null when no building type has the name.
    const CBuilding* GetBuilding() const { return m_building; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // "fort3" below fort level 2, or "fort2" below level 1.
    static bool IsFortStepMissing(const CBuilding& building, const CProvince& province);

private:
    const CBuilding* m_building = nullptr;
};

// "trade_goods": the province produces the goods of the name.
class CTradeGoodsTrigger final : public CTrigger
{
public:
    // Null when no goods have the name.
    const CTradeGoods* GetTradeGoods() const { return m_goods; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CTradeGoods* m_goods = nullptr;
};

// "continent": the province lies on the continent of the name. A name no
// continent has asks for a province on no continent.
class CContinentTrigger final : public CTrigger
{
public:
    const CContinent* GetContinent() const { return m_continent; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CContinent* m_continent = nullptr;
};

// "region": one of the province's regions is the region of the name.
class CRegionTrigger final : public CTrigger
{
public:
    // Null when no region has the name.
    const CRegion* GetRegion() const { return m_region; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CRegion* m_region = nullptr;
};

// "civilization_value": the province's civilization is at least the value.
class CCivilizationValueTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// A whole-number condition on a quantity of the province: the quantity is
// strictly above the value.
class CProvinceAboveTrigger : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const final;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const final;

protected:
    virtual CFixedPoint GetQuantity(const CProvince& province) const = 0;
    virtual const char* GetTextKey(bool first) const = 0;
};

// "population": the province's people, in thousands, above the value.
class CPopulationTrigger final : public CProvinceAboveTrigger
{
protected:
    CFixedPoint GetQuantity(const CProvince& province) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "POPULATION_GREATER_THAN" : "POPULATION_LESS_THAN";
    }
};

// "pure_revolt_risk": the province's revolt risk before its modifiers.
class CPureRevoltRiskTrigger final : public CProvinceAboveTrigger
{
protected:
    CFixedPoint GetQuantity(const CProvince& province) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "PURE_REVOLT_RISK_HIGHER_THAN" : "PURE_REVOLT_RISK_LOWER_THAN";
    }
};

// "revolt_risk": the province's revolt risk.
class CRevoltRiskTrigger final : public CProvinceAboveTrigger
{
protected:
    CFixedPoint GetQuantity(const CProvince& province) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "REVOLT_RISK_HIGHER_THAN" : "REVOLT_RISK_LOWER_THAN";
    }
};

// "mercenary_fraction": the share of mercenaries among the armies standing
// in the province is at least the value.
class CMercenaryFractionTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "can_recruit_mercenaries": the province offers at least the value of
// mercenaries.
class CCanRecruitMercenariesTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateProvinceTrigger(int32_t keyId);
