// Conditions on the scope's country: its income, the share of the world
// its state religion holds, which country it is, and how it stands toward
// one other country (a neighbour, a war, an alliance, trade).
//
//     trigger = { monthly_income = 12.5 religion_power = 0.2 }
//     trigger = { tag = this neighbour = EAS war_with = from }
//
// The country tested is the country of the scope's own tag; a scope
// without one tests the null country at index 0 ("XXX"). The other
// country is named by its letters (letters no country has name the null
// country), "this" or "from", both taken from the root of the scope:
// - "tag" takes "this" as the root's own tag and "from" as the root's
//   from-country;
// - "neighbour" takes "this" as the root's own tag and has no "from" (the
//   word is looked up as letters);
// - "war_with", "alliance_with" and "trading_with" take "this" as the
//   root's country with its fallbacks (the owner of the root's province,
//   the country of its character) and "from" as the root's from-country.
// A computer player reading "war_with" or "alliance_with" learns the
// country to fight or befriend when it is one of the two sides.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CAIStrategy;
class CScope;

// "monthly_income": the country's estimated monthly income is at least
// the value.
class CMonthlyIncomeTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "religion_power": the share of the world held by the country's state
// religion is at least the value (1 the whole world); false for a scope
// without a real country, whatever the value.
class CReligionPowerTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "tag": the scope's own tag is the country named ("this": the root's own
// tag, "from": the root's from-country).
class CTagTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "neighbour": the country named borders the scope's country.
class CNeighbourTrigger final : public CTrigger
{
public:
    const CCountryTag& GetStoredTag() const { return m_tag; }
    // "this" marks the node; any other word, "from" included, is looked up
    // as a country's letters.
    void HandleValue(CToken value) override;

    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

    // The country named: "this" is the root's own tag.
    CCountryTag GetTarget(const CScope& scope) const;

private:
    CCountryTag m_tag;
};

// "war_with": the scope's country is at war with the country named (always
// with the rebels and the barbarians, never with itself).
class CWarWithTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // The other side is a country to oppose; "not at war" asks nothing.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;
};

// "alliance_with": the scope's country is allied with the country named.
class CAllianceWithTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // The other side is a country to befriend and not to oppose; under
    // "not" the other way round.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;
};

// "trading_with": the scope's country trades with the country named.
class CTradingWithTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of an economy or relation keyword; null for any other key.
std::unique_ptr<CTrigger> CreateEconomyTrigger(int32_t keyId);
