// A mean time to happen: a number of days, scaled by the factors of the
// modifiers whose conditions hold in a scope. Missions weigh their targets
// with its value in thousandths.
//
//     chance = {
//         months = 12
//         modifier = { factor = 2 land_tech = 1 }
//     }
//
// So far the value for a scope; the chance per day that the events use
// comes with them.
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
// under which it applies.
class CMeanTimeToHappenModifier final : public CPersistent
{
public:
    CFixedPoint GetFactor() const { return m_factor; }
    bool IsTrue(const CScope& scope) const { return m_conditions.Evaluate(scope); }

    // "factor" reads the factor; every other key is a condition.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CFixedPoint m_factor = CFixedPoint::FromThousandths(1000);
    CTriggerAnd m_conditions;
};

class CMeanTimeToHappen final : public CPersistent
{
public:
    // The days times 1000, then times each factor whose conditions hold, in
    // block order (64-bit products, truncated).
    CFixedPoint GetValue(const CScope& scope) const;

    // "days" and "factor" set the days, "months" thirty, "years" 365 each,
    // the later key winning; "modifier" adds a modifier. Other keys are
    // logged and passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    int32_t m_days = 1;
    std::vector<std::unique_ptr<CMeanTimeToHappenModifier>> m_modifiers;
};
