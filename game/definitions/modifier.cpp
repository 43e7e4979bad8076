#include "game/definitions/modifier.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/ratedprovince.h"

#include <algorithm>
#include <bit>
#include <cstddef>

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

constexpr size_t kBlockValues = CModifier::kBlockValues;
constexpr int kLastBlock = CModifier::kLastBlock;
static_assert(kBlockValues * sizeof(CFixedPoint) == 64);

size_t PaddedCount(size_t count)
{
    return (count + kBlockValues - 1) / kBlockValues * kBlockValues;
}

uint64_t BlockOf(size_t index)
{
    return uint64_t{1} << std::min(index / kBlockValues, size_t{kLastBlock});
}

// Calls visit(begin, end) for index ranges that together cover the blocks in
// the mask below `end`, once each. Runs of neighbouring blocks of a bit below
// the last that lie whole below the end (most often all of them) go as one
// range each, which the compiler goes through a few values at a time; the
// rest (the last bit's blocks, or the part of a block two modifiers made
// with different kinds tables both hold) block by block.
template <typename TVisit>
void ForEachRange(uint64_t blocks, size_t end, TVisit visit)
{
    const uint64_t wholeBlocks = (uint64_t{1} << std::min(end / kBlockValues, size_t{kLastBlock})) - 1;
    for (uint64_t whole = blocks & wholeBlocks; whole != 0;) {
        const int first = std::countr_zero(whole);
        const int run = std::countr_one(whole >> first);
        visit(static_cast<size_t>(first) * kBlockValues, static_cast<size_t>(first + run) * kBlockValues);
        whole &= ~(((uint64_t{1} << run) - 1) << first);
    }
    CModifier::ForEachBlock(blocks & ~wholeBlocks, end, visit);
}

// value = combine(value, other) in thousandths.
template <typename TCombine>
void CombineValue(CFixedPoint& value, CFixedPoint other, TCombine combine)
{
    value = CFixedPoint::FromThousandths(combine(value.GetThousandths(), other.GetThousandths()));
}

// values[i] = combine(values[i], others[i]) for i in [begin, end). The
// arrays may be one (a modifier combined with itself): each value depends on
// the values at its own index only.
template <typename TCombine>
void CombineRange(CFixedPoint* values, const CFixedPoint* others, size_t begin, size_t end, TCombine combine)
{
    for (size_t i = begin; i < end; ++i)
        CombineValue(values[i], others[i], combine);
}

// value x factor / 1000 as MultiplyFixed does; a value of 0 skips the
// division.
int32_t ScaledValue(int32_t value, CFixedPoint factor)
{
    return value != 0 ? MultiplyFixed(CFixedPoint::FromThousandths(value), factor).GetThousandths() : 0;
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

CModifier::CModifier()
    : m_count(static_cast<size_t>(GetModifierKindCount())), m_values(PaddedCount(m_count))
{
}

size_t CModifier::SharedEnd(const CModifier& other) const
{
    return m_count == other.m_count ? m_values.size() : std::min(m_count, other.m_count);
}

void CModifier::List(size_t index)
{
    if (!IsListed())
        return;
    const auto listedEnd = m_listed.begin() + m_listedCount;
    if (std::find(m_listed.begin(), listedEnd, static_cast<int32_t>(index)) != listedEnd)
        return;
    if (m_listedCount == kListedValues)
        m_listedCount = kUnlisted;
    else
        m_listed[m_listedCount++] = static_cast<int32_t>(index);
}

template <typename TCombine>
void CModifier::CombineWith(const CModifier& other, TCombine combine)
{
    if (!other.IsListed()) {
        ForEachRange(other.m_blocks, SharedEnd(other),
                     [values = m_values.data(), others = other.m_values.data(), combine](size_t begin, size_t end) {
                         CombineRange(values, others, begin, end, combine);
                     });
        return;
    }
    const size_t shared = std::min(m_count, other.m_count);
    CFixedPoint* values = m_values.data();
    const CFixedPoint* others = other.m_values.data();
    for (size_t n = 0; n < other.m_listedCount; ++n)
        if (const auto i = static_cast<size_t>(other.m_listed[n]); i < shared)
            CombineValue(values[i], others[i], combine);
}

void CModifier::TakePlaces(const CModifier& other)
{
    m_blocks = other.m_blocks;
    // A list of another table's indices may name values this one lacks.
    m_listed = other.m_listed;
    m_listedCount = m_count == other.m_count ? other.m_listedCount : kUnlisted;
}

void CModifier::ZeroValues()
{
    if (IsListed())
        for (size_t n = 0; n < m_listedCount; ++n)
            m_values[static_cast<size_t>(m_listed[n])] = CFixedPoint();
    else
        ForEachRange(m_blocks, m_values.size(), [values = m_values.data()](size_t begin, size_t end) {
            std::fill(values + begin, values + end, CFixedPoint());
        });
    m_blocks = 0;
    m_listedCount = 0;
}

void CModifier::Reset()
{
    ZeroValues();
    m_children.clear();
}

void CModifier::ResetToSumOf(const CModifier& other)
{
    // The plain way where the two differ in their kinds, where the other
    // is listed (its list is short) or is this one, and where Add adds
    // nothing.
    if (&other == this || m_count != other.m_count || other.IsListed() || other.m_empty) {
        Reset();
        Add(other);
        return;
    }
    // Zero plus a value is the value: the other's marked blocks are copied,
    // and only this one's blocks that the other leaves out are zeroed.
    const uint64_t stale = IsListed() ? 0 : m_blocks & ~other.m_blocks;
    if (IsListed())
        ZeroValues();
    ForEachRange(stale, m_values.size(), [values = m_values.data()](size_t begin, size_t end) {
        std::fill(values + begin, values + end, CFixedPoint());
    });
    ForEachRange(other.m_blocks, m_values.size(),
                 [values = m_values.data(), others = other.m_values.data()](size_t begin, size_t end) {
                     std::copy(others + begin, others + end, values + begin);
                 });
    m_blocks = other.m_blocks;
    m_listedCount = kUnlisted;
    m_children.clear();
    m_children.push_back(&other);
    m_empty = false;
}

void CModifier::CopyValues(const CModifier& other)
{
    m_empty = other.m_empty;
    if (&other == this)
        return;
    ZeroValues();
    CombineWith(other, [](int32_t /*mine*/, int32_t theirs) { return theirs; });
    TakePlaces(other);
}

// Built into Add and Remove: a sum is made of many small adds, and one call
// less for each is worth the room.
[[gnu::always_inline]] inline void CModifier::AddValues(const CModifier& other, bool subtract)
{
    // Each value combines with the other's value at its own index, so the
    // other may be this modifier. The other's values past the end of its
    // list are 0 and change nothing.
    if (subtract)
        CombineWith(other, [](int32_t mine, int32_t theirs) { return WrappingSubtract(mine, theirs); });
    else
        CombineWith(other, [](int32_t mine, int32_t theirs) { return WrappingAdd(mine, theirs); });
    m_blocks |= other.m_blocks;
    m_listedCount = kUnlisted;
}

void CModifier::Add(const CModifier& other)
{
    m_empty = false;
    if (other.m_empty)
        return;
    AddValues(other, false);
    m_children.push_back(&other);
}

void CModifier::Remove(const CModifier& other)
{
    AddValues(other, true);
    if (const auto record = std::ranges::find(m_children, &other); record != m_children.end())
        m_children.erase(record);
}

void CModifier::Multiply(CFixedPoint factor)
{
    const auto scale = [this, factor](size_t i) {
        m_values[i] = CFixedPoint::FromThousandths(ScaledValue(m_values[i].GetThousandths(), factor));
    };
    if (IsListed())
        for (size_t n = 0; n < m_listedCount; ++n)
            scale(static_cast<size_t>(m_listed[n]));
    else
        ForEachRange(m_blocks, m_values.size(), [&scale](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                scale(i);
        });
}

void CModifier::CopyScaled(const CModifier& other, CFixedPoint factor)
{
    if (&other == this) {
        const CModifier copy(other);
        CopyScaled(copy, factor);
        return;
    }
    // What a new modifier, CopyValues and Multiply would do, writing only
    // the values this modifier and the other may hold.
    if (const auto count = static_cast<size_t>(GetModifierKindCount()); m_count != count) {
        m_count = count;
        m_values.assign(PaddedCount(count), CFixedPoint());
        m_blocks = 0;
        m_listedCount = 0;
    }
    ZeroValues();
    CombineWith(other, [factor](int32_t /*mine*/, int32_t theirs) { return ScaledValue(theirs, factor); });
    TakePlaces(other);
    m_children.clear();
    m_icon = 0;
    m_empty = other.m_empty;
}

void CModifier::PrefetchValues() const
{
    if (IsListed())
        for (size_t n = 0; n < m_listedCount; ++n)
            __builtin_prefetch(&m_values[static_cast<size_t>(m_listed[n])]);
    else
        ForEachBlock(m_blocks, m_values.size(),
                     [this](size_t begin, size_t /*end*/) { __builtin_prefetch(&m_values[begin]); });
}

void CModifier::SetValue(int32_t kindIndex, CFixedPoint value)
{
    m_empty = false;
    if (kindIndex >= 0 && static_cast<size_t>(kindIndex) < m_count) {
        m_values[static_cast<size_t>(kindIndex)] = value;
        m_blocks |= BlockOf(static_cast<size_t>(kindIndex));
        List(static_cast<size_t>(kindIndex));
    }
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
    if (kind != nullptr && static_cast<size_t>(kind->GetIndex()) < m_count) {
        reader.ReadFixedPoint(m_values[static_cast<size_t>(kind->GetIndex())]);
        m_blocks |= BlockOf(static_cast<size_t>(kind->GetIndex()));
        List(static_cast<size_t>(kind->GetIndex()));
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
    ForEachMarkedValue([&](int32_t index, int32_t value) {
        if (value == 0 || index >= GetModifierKindCount())
            return;
        if (text.size() != mark)
            text += "\n";
        mark = text.size();
        const CModifierKind& kind = GetModifierKind(index);
        text += kind.GetLocalisedName() + ": " + GetModifierValueEntry(kind, value);
    });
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
    if (m_children.empty() && GetValue(kindIndex).GetThousandths() != 0)
        text = GetValueText(kindIndex, factor);
    for (const CModifier* source : m_children) {
        if (text.size() > mark)
            text += "\n";
        mark = text.size();
        const CModifier& child = *source;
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
