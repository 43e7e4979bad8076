// Reading a mean time to happen, its value and its chances for a scope.
#include "game/script/meantimetohappen.h"

#include "engine/platform/floatmath.h"

void CMeanTimeToHappenModifier::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_FACTOR)
        reader.ReadFixedPoint(m_factor);
    else
        CTriggerAnd::HandleToken(reader, keyId);
}

CFixedPoint CMeanTimeToHappen::GetValue(const CScope& scope) const
{
    int64_t value = m_thousandths;
    for (const auto& modifier : m_modifiers)
        if (modifier->Evaluate(scope))
            value = value * modifier->GetFactor().GetThousandths() / 1000;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(value));
}

float CMeanTimeToHappen::GetChance(const CScope& scope, int32_t days) const
{
    // Every line rounds to float; the order of the steps is part of the
    // result.
    // Whole days as they are; a fraction of a day through double precision.
    float median = m_thousandths % 1000 == 0 ? static_cast<float>(m_thousandths / 1000)
                                             : static_cast<float>(static_cast<double>(m_thousandths) / 1000.0);
    for (const auto& modifier : m_modifiers) {
        if (!modifier->Evaluate(scope))
            continue;
        const double exact = static_cast<double>(modifier->GetFactor().GetThousandths()) / 1000.0;
        const float factor = static_cast<float>(exact);
        median = median * factor;
    }
    // A factor of 0 (or a negative time) makes the thing certain.
    if (!(median > 0.0f))
        return 1.0f;
    // The rest depends on the median and the days alone. Most scopes of one
    // event come to the same median, so the last result is kept: the daily
    // checks of every candidate then cost a comparison, not four series.
    if (median == m_lastMedian && days == m_lastDays)
        return m_lastChance;
    const float half = SyncLogf(0.5f);
    const float exponent = half / median;
    const float notToday = SyncExpf(exponent);
    const float perDay = 1.0f - notToday;
    const float notPerDay = 1.0f - perDay;
    const float logNot = SyncLogf(notPerDay);
    const float span = logNot * static_cast<float>(days);
    const float never = SyncExpf(span);
    const float chance = 1.0f - never;
    m_lastMedian = median;
    m_lastDays = days;
    m_lastChance = chance;
    return chance;
}

void CMeanTimeToHappen::HandleToken(CScriptReader& reader, int32_t keyId)
{
    int32_t value = 0;
    CFixedPoint factor;
    const auto setDays = [this](int32_t days) {
        m_thousandths = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(days))) * 1000;
    };
    switch (keyId) {
    case KEYWORD_DAYS:
        if (reader.ReadInt(value))
            setDays(value);
        break;
    case KEYWORD_FACTOR:
        // A weight such as "factor = 0.5" of "ai_will_do": to the thousandth.
        if (reader.ReadFixedPoint(factor))
            m_thousandths = factor.GetThousandths();
        break;
    case KEYWORD_MONTHS:
        if (reader.ReadInt(value))
            setDays(static_cast<int32_t>(static_cast<uint32_t>(value) * 30u));
        break;
    case KEYWORD_YEARS:
        if (reader.ReadInt(value))
            setDays(static_cast<int32_t>(static_cast<uint32_t>(value) * 365u));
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

float CAiChance::GetChance(const CScope& scope) const
{
    const float daily = CMeanTimeToHappen::GetChance(scope, 1);
    const float weight = daily * m_factor;
    return weight;
}

void CAiChance::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_FACTOR)
        reader.ReadFloat(m_factor);
    else
        CMeanTimeToHappen::HandleToken(reader, keyId);
}
