#include "game/definitions/modifier.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/ratedprovince.h"

namespace
{
// Sums are 32-bit and wrap around, the same way on every machine.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrappingSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// value x factor / 1000 through a 64-bit product, truncated toward zero and
// kept in 64 bits for the texts.
int64_t Scale(int32_t value, CFixedPoint factor)
{
    return int64_t{value} * factor.GetThousandths() / 1000;
}

// The number as single precision in fixed notation. The value is taken in 64
// bits so that a percentage (100 times the value) cannot overflow.
std::string NumberText(int64_t thousandths, int decimals)
{
    return FloatToStringFixed(static_cast<float>(static_cast<double>(thousandths) / 1000.0), decimals);
}
} // namespace

CModifier::CModifier() : m_values(static_cast<size_t>(GetModifierKindCount()))
{
}

CFixedPoint CModifier::GetValue(int32_t kindIndex) const
{
    if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= m_values.size())
        return CFixedPoint();
    return m_values[static_cast<size_t>(kindIndex)];
}

CFixedPoint CModifier::GetKeywordValue(int32_t keywordId) const
{
    const CModifierKind* kind = FindModifierKind(keywordId);
    return kind != nullptr ? GetValue(kind->GetIndex()) : CFixedPoint();
}

void CModifier::Reset()
{
    for (CFixedPoint& value : m_values)
        value = CFixedPoint();
    m_children.Clear();
}

void CModifier::CopyValues(const CModifier& other)
{
    m_empty = other.m_empty;
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = other.GetValue(static_cast<int32_t>(i));
}

void CModifier::Add(const CModifier& other)
{
    m_empty = false;
    if (other.m_empty)
        return;
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = CFixedPoint::FromThousandths(
            WrappingAdd(m_values[i].GetThousandths(), other.GetValue(static_cast<int32_t>(i)).GetThousandths()));
    m_children.PushBack(&other);
}

void CModifier::Remove(const CModifier& other)
{
    for (size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = CFixedPoint::FromThousandths(WrappingSubtract(
            m_values[i].GetThousandths(), other.GetValue(static_cast<int32_t>(i)).GetThousandths()));
    m_children.RemoveItem(&other);
}

void CModifier::Multiply(CFixedPoint factor)
{
    for (CFixedPoint& value : m_values)
        value = MultiplyFixed(value, factor);
}

void CModifier::SetValue(int32_t kindIndex, CFixedPoint value)
{
    m_empty = false;
    if (kindIndex >= 0 && static_cast<size_t>(kindIndex) < m_values.size())
        m_values[static_cast<size_t>(kindIndex)] = value;
}

void CModifier::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const CModifierKind* kind = FindModifierKind(keyId);
    // A number was expected: a block must not be read as statements of this
    // modifier, nor its end taken for the modifier's.
    if ((keyId == KEYWORD_ICON || kind != nullptr) && reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportUnexpected();
        return;
    }
    if (keyId == KEYWORD_ICON) {
        m_icon = reader.GetValue().ToInt();
        return;
    }
    if (kind != nullptr && static_cast<size_t>(kind->GetIndex()) < m_values.size()) {
        reader.ReadFixedPoint(m_values[static_cast<size_t>(kind->GetIndex())]);
        m_empty = false;
        return;
    }
    TARN_LOG(LOG_ERROR) << "unknown modifier '" << reader.GetKey().GetText() << "' in file "
                        << reader.GetFileName() << "\n";
    // A block value must not be read as statements of this modifier.
    reader.SkipBlock();
}

std::string CModifier::GetName() const
{
    return std::string();
}

std::string CModifier::GetDescription() const
{
    std::string text;
    size_t mark = 0;
    for (int32_t i = 0; i < GetModifierKindCount(); ++i) {
        const int32_t value = GetValue(i).GetThousandths();
        if (value == 0)
            continue;
        if (text.size() != mark)
            text += "\n";
        mark = text.size();
        const CModifierKind& kind = GetModifierKind(i);
        text += kind.GetLocalisedName() + ": " + GetModifierValueEntry(kind, value);
    }
    return text;
}

std::string CModifier::GetValueText(int32_t kindIndex, CFixedPoint factor) const
{
    const int64_t value = Scale(GetValue(kindIndex).GetThousandths(), factor);
    return GetName() + ": " + GetModifierValueEntry(GetModifierKind(kindIndex), value);
}

std::string CModifier::GetBreakdownText(int32_t kindIndex, CFixedPoint factor) const
{
    std::string text;
    size_t mark = 0;
    if (m_children.IsEmpty() && GetValue(kindIndex).GetThousandths() != 0)
        text = GetValueText(kindIndex, factor);
    for (const CListNode<const CModifier*>* node = m_children.GetHead(); node != nullptr;
         node = node->GetNext()) {
        if (text.size() > mark)
            text += "\n";
        mark = text.size();
        const CModifier& child = *node->GetValue();
        const std::string contribution = child.GetBreakdownText(kindIndex, factor);
        if (child.HasOwner() && !contribution.empty())
            if (const auto* owned = dynamic_cast<const COwnedModifier*>(&child))
                text += owned->GetOwner().GetName() + ": ";
        text += Trim(contribution);
    }
    return text;
}

bool CModifier::HasOwner() const
{
    return false;
}

CFixedPoint CModifier::GetSum() const
{
    int32_t sum = 0;
    for (const CFixedPoint value : m_values)
        sum = WrappingAdd(sum, value.GetThousandths());
    return CFixedPoint::FromThousandths(sum);
}

std::string GetModifierValueEntry(const CModifierKind& kind, int64_t thousandths)
{
    const bool good = kind.IsPositiveGood() ? thousandths > 0 : thousandths < 0;
    std::string text = thousandths == 0 ? "\xA7Y" : (good ? "\xA7G" : "\xA7R");
    if (thousandths > 0)
        text += "+";
    if (kind.IsPercent())
        text += NumberText(thousandths * 100, 1) + "%";
    else
        text += NumberText(thousandths, 2);
    text += "\xA7W";
    if (kind.IsMonthly())
        text += " (" + Localise("MOD_MONTHLY") + ")";
    return text;
}
