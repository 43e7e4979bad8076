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
    bool IsTrue(const CScope& scope) const { return m_conditions.IsTrue(scope); }

    // "factor" reads the factor; every other key is a condition.
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_FACTOR)
            reader.ReadFixedPoint(m_factor);
        else
            m_conditions.HandleToken(reader, keyId);
    }

private:
    CFixedPoint m_factor = CFixedPoint::FromThousandths(1000);
    CTriggerAnd m_conditions;
};

class CMeanTimeToHappen final : public CPersistent
{
public:
    // The days times 1000, then times each factor whose conditions hold, in
    // block order (64-bit products, truncated).
    CFixedPoint GetValue(const CScope& scope) const
    {
        int64_t value = int64_t{m_days} * 1000;
        for (const auto& modifier : m_modifiers)
            if (modifier->IsTrue(scope))
                value = value * modifier->GetFactor().GetThousandths() / 1000;
        return CFixedPoint::FromThousandths(static_cast<int32_t>(value));
    }

    // "days" and "factor" set the days, "months" thirty, "years" 365 each,
    // the later key winning; "modifier" adds a modifier. Other keys are
    // logged and passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        int32_t value = 0;
        switch (keyId) {
        case KEYWORD_DAYS:
        case KEYWORD_FACTOR:
            if (reader.ReadInt(value))
                m_days = value;
            break;
        case KEYWORD_MONTHS:
            if (reader.ReadInt(value))
                m_days = static_cast<int32_t>(static_cast<uint32_t>(value) * 30u);
            break;
        case KEYWORD_YEARS:
            if (reader.ReadInt(value))
                m_days = static_cast<int32_t>(static_cast<uint32_t>(value) * 365u);
            break;
        case KEYWORD_MODIFIER: {
            auto modifier = std::make_unique<CMeanTimeToHappenModifier>();
            if (ReadObjectBlock(reader, *modifier))
                m_modifiers.push_back(std::move(modifier));
            break;
        }
        default:
            TARN_LOG(LOG_ERROR) << "unknown command '" << reader.GetKey().GetTextView() << "' for MTTH in file "
                                << reader.GetFileName() << std::endl;
            reader.SkipBlock();
            break;
        }
    }

private:
    int32_t m_days = 1;
    std::vector<std::unique_ptr<CMeanTimeToHappenModifier>> m_modifiers;
};
