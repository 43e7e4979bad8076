// Reading a mean time to happen and its value for a scope.
#include "game/script/meantimetohappen.h"

void CMeanTimeToHappenModifier::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_FACTOR)
        reader.ReadFixedPoint(m_factor);
    else
        m_conditions.HandleToken(reader, keyId);
}

CFixedPoint CMeanTimeToHappen::GetValue(const CScope& scope) const
{
    int64_t value = int64_t{m_days} * 1000;
    for (const auto& modifier : m_modifiers)
        if (modifier->IsTrue(scope))
            value = value * modifier->GetFactor().GetThousandths() / 1000;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(value));
}

void CMeanTimeToHappen::HandleToken(CScriptReader& reader, int32_t keyId)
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
