// A mean time to happen: a number of days, scaled by the factors of the
// modifiers whose conditions hold in a scope. Events turn it into the chance
// of happening within a few days; objectives, missions and decisions weigh
// their choices with its value in thousandths.
//
//     mean_time_to_happen = {
//         months = 12
//         modifier = { factor = 2 land_tech = 1 }
//     }
//
// An event option's "ai_chance" block (CAiChance) has the same keys, except
// that its "factor" is a multiplier of the option's weight, not days.
//
// The chances are single-precision floats computed step by step in a fixed
// order, each step rounded to float: every machine of a game must draw
// against the very same number, so keep the explicit float temporaries (the
// build turns off contracting them into fused operations).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "game/map/valueblock.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <vector>

// One "modifier" block: a factor (1.000 unless read) and the conditions
// under which it applies; it holds when all its conditions hold.
class CMeanTimeToHappenModifier final : public CTriggerAnd
{
public:
    CFixedPoint GetFactor() const { return m_factor; }

    // "factor" reads the factor; every other key is a condition.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CFixedPoint m_factor = CFixedPoint::FromThousandths(1000);
};

class CMeanTimeToHappen : public CPersistent
{
public:
    // The days times 1000, then times each factor whose conditions hold, in
    // block order (64-bit products, truncated).
    CFixedPoint GetValue(const CScope& scope) const;

    // The chance that the thing happens within `days` days: d is the days
    // scaled by the factors that hold, p = 1 - 0.5^(1/d) the chance per day,
    // and the result 1 - (1 - p)^days; d not above 0 gives 1.0.
    float GetChance(const CScope& scope, int32_t days) const;

    // "days" sets the days, "months" thirty, "years" 365 each, and
    // "factor" the days to the thousandth (0.5 is half a day), the later
    // key winning; "modifier" adds a modifier. Other keys are
    // logged and passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // The days, in thousandths.
    int64_t m_thousandths = 1000;
    std::vector<std::unique_ptr<CMeanTimeToHappenModifier>> m_modifiers;
    // The last chance worked out, for its median and days (a median of 0
    // never comes this far, so the first call always works it out).
    mutable float m_lastMedian = 0.0f;
    mutable int32_t m_lastDays = 0;
    mutable float m_lastChance = 0.0f;
};

// The weight of an event option when the computer chooses: the chance of a
// mean time to happen within one day, times the factor. With the defaults
// (one day, no modifiers, factor 1) the weight is 0.5.
class CAiChance final : public CMeanTimeToHappen
{
public:
    float GetFactor() const { return m_factor; }
    float GetChance(const CScope& scope) const;

    // "factor" reads the multiplier; every other key is read as in a mean
    // time to happen.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    float m_factor = 1.0f;
};
