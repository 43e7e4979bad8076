// Conditions on how the scope's country stands toward another country: the
// other country is among its rivals or its threats, as its computer
// player's strategy weighs them, or it holds a casus belli against it.
//
//     trigger = { is_rival_country = EAS }
//     trigger = { is_threat_country = from casus_belli = this }
//
// The country tested is the country of the scope's own tag (no fallback to
// the province's owner); a tag outside the country database holds nothing.
// The other country is named by its letters, "this" or "from", both taken
// from the root of the scope. For the rival and threat kinds "this" is the
// root's country with its fallbacks (the owner of the root's province, the
// country of its character); for "casus_belli" it is the root's own tag
// only. Letters no country has name the null country at index 0.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CScope;

// "is_rival_country": the strategy lists the other country among its
// rivals with a value above 0.
class CIsRivalCountryTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "is_threat_country": the strategy lists the other country among its
// threats with a value above 0.
class CIsThreatCountryTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "casus_belli": the country's relation record with the other country
// holds a casus belli (a core claim counts as one). "this" is the root's own
// tag, without fallbacks.
class CCasusBelliTrigger final : public CTriggerTag
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of a country relation keyword; null for any other key.
std::unique_ptr<CTrigger> CreateCountryRelationTrigger(int32_t keyId);
