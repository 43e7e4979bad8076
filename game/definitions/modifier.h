// A modifier: one fixed-point value per modifier kind, at the kind's index.
// Static data that changes a country, a province, a character or a unit is a
// modifier or derives from one (named, event and triggered modifiers,
// buildings, trade goods, governments, ideas, omens, inventions, traits,
// titles, jobs). Provinces, countries and characters keep a modifier of their
// own that they rebuild by adding up the modifiers that apply to them; the sum
// remembers what went into it, so that the interface can explain a total.
//
// A modifier block in a script file names kinds by their keywords:
//
//     build_cost = -0.1
//     local_revolt_risk = 2
//     icon = 3
//
// Every modifier is made after the kinds table is complete, so all modifiers
// have the same number of values; a value past the end of a modifier's list
// reads as 0.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"
#include "game/definitions/modifierkind.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

class CModifierKind;
class CRatedCountry;
class CRatedProvince;

class CModifier : public CPersistent
{
public:
    // Every value 0, icon 0, empty.
    CModifier();
    // Copies the values, the icon, the empty flag and the list of the
    // modifiers added into the other one (the same modifiers, not copies).
    CModifier(const CModifier& other) = default;
    CModifier& operator=(const CModifier& other) = default;
    ~CModifier() override = default;

    // The value of a kind; 0 past the end of the values. Here, so that the
    // many readers of a value make no call.
    CFixedPoint GetValue(int32_t kindIndex) const
    {
        if (kindIndex < 0 || static_cast<size_t>(kindIndex) >= m_count)
            return CFixedPoint();
        return m_values[static_cast<size_t>(kindIndex)];
    }
    // The value of the kind of the keyword; 0 when no kind has it.
    CFixedPoint GetKeywordValue(int32_t keywordId) const { return GetValue(FindModifierKindIndex(keywordId)); }
    int32_t GetValueCount() const { return static_cast<int32_t>(m_count); }
    // The icon number read from script; 0 by default.
    int32_t GetIcon() const { return m_icon; }
    // True until a value is read into the modifier or a modifier is added to
    // it; Reset leaves it as it is.
    bool IsEmpty() const { return m_empty; }
    // The modifiers added into this one, in the order of adding (not owned).
    // Only this modifier's own operations change the list: a walk over it
    // must not add to or remove from this modifier.
    const std::vector<const CModifier*>& GetChildren() const { return m_children; }

    // Every value 0 and the list of added modifiers emptied.
    void Reset();
    // Reset, then Add(other), in one pass: the other's values written over
    // the values this modifier held rather than zeroed and added to.
    void ResetToSumOf(const CModifier& other);
    // Room for this many added modifiers, so that a sum rebuilt from up to
    // that many allocates nothing; nothing else changes.
    void ReserveChildren(size_t count) { m_children.reserve(count); }
    // As a new modifier (one value per kind of the table, icon 0, nothing
    // added into it) given the other's values by CopyValues, then multiplied
    // by the factor (Multiply); keeps its memory.
    void CopyScaled(const CModifier& other, CFixedPoint factor);
    // The other's values at this modifier's positions, and its empty flag.
    void CopyValues(const CModifier& other);
    // Adds the other's values and records it, unless it is empty; either way
    // this modifier is no longer empty.
    void Add(const CModifier& other);
    // Subtracts the other's values and removes its first record, if any.
    void Remove(const CModifier& other);
    // value = value x factor / 1000 for every value, truncated toward zero.
    void Multiply(CFixedPoint factor);
    // Sets the value of a kind the modifier holds (none past the end of its
    // values); the modifier is no longer empty.
    void SetValue(int32_t kindIndex, CFixedPoint value);

    // Calls visit(kind index, value in thousandths) for the kinds whose
    // value may not be 0, in rising order of kind: the listed values, or else
    // those of the marked blocks (a marked block may hold zeros too). Every
    // kind it passes over has the value 0.
    template <typename TVisit>
    void ForEachMarkedValue(TVisit visit) const;

    // The values lie in blocks of this many, one cache line each; the last
    // bit of a block mask stands for every block from this one on.
    static constexpr size_t kBlockValues = 16;
    static constexpr int kLastBlock = 63;
    // Calls visit(begin, end) for the index range of every block in the
    // mask, below `end`, in rising order.
    template <typename TVisit>
    static void ForEachBlock(uint64_t blocks, size_t end, TVisit visit);

    // --- Memory asked for ahead of use ---
    // Asks the processor for the cache lines of the values that may not be
    // 0 (the listed values, or else the marked blocks). A hint only:
    // nothing changes.
    void PrefetchValues() const;

    // Kind keywords and "icon"; any other key is logged and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The holder's display name: empty for a plain modifier.
    virtual std::string GetName() const;
    // One line per non-zero value: the kind's name, ": " and the value.
    virtual std::string GetDescription() const;
    // The holder's name, ": " and the value of one kind scaled by factor /
    // 1000; a zero value is shown too.
    virtual std::string GetValueText(int32_t kindIndex, CFixedPoint factor) const;
    // Explains one kind of a sum through the modifiers added into it, one
    // line per contribution.
    virtual std::string GetBreakdownText(int32_t kindIndex, CFixedPoint factor) const;
    // True for a province's own modifier (COwnedModifier).
    virtual bool HasOwner() const;
    // What the modifier is worth to a country: the mean, over the kinds it
    // changes, of the country's need of each kind.
    virtual CFixedPoint EvaluateForCountry(const CRatedCountry& country) const;
    // What the modifier is worth to a province: a weighted sum of its values.
    virtual CFixedPoint EvaluateForProvince(const CRatedProvince& province) const;
    // The sum of all values.
    virtual CFixedPoint GetSum() const;

protected:
    // Counts as empty again, its values kept: for a holder that fills in its
    // own values and starts over.
    void MarkEmpty() { m_empty = true; }

private:
    // --- The values, by blocks of a cache line ---
    // Most modifiers hold a few values among the many kinds, and a sum is
    // rebuilt every month. The values lie in blocks of sixteen, each block
    // one cache line, padded with zeros to whole blocks, and a bit per block
    // says which blocks may hold a value that is not 0: a clear bit means
    // every value of its block is 0. The last bit stands for every block from
    // the 64th on. Adding, removing, resetting, copying and multiplying go
    // over the marked blocks only (or the listed values, below), with no
    // test per value, so a sum of a few sparse modifiers touches a few cache
    // lines; the results are those of a pass over every value.
    //
    // The values' memory starts on a cache line, so that a block is a line.
    // The aligned form of operator new costs the allocator several times a
    // plain one, and every character made brings a dozen modifiers: the
    // memory is a plain allocation a line longer, its start rounded up to
    // the next line, with the allocation's own address kept in the word
    // before the values.
    template <typename T>
    struct SCacheLineAllocator
    {
        using value_type = T;
        static constexpr size_t kLine = 64;
        static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= sizeof(void*) && kLine % alignof(T) == 0);
        SCacheLineAllocator() = default;
        template <typename U>
        SCacheLineAllocator(const SCacheLineAllocator<U>& /*other*/)
        {
        }
        T* allocate(size_t n)
        {
            auto* raw = static_cast<std::byte*>(::operator new(n * sizeof(T) + kLine));
            // At least the default alignment, and so a pointer's room, ahead.
            std::byte* line = raw + (kLine - reinterpret_cast<uintptr_t>(raw) % kLine);
            std::memcpy(line - sizeof(void*), &raw, sizeof(void*));
            return reinterpret_cast<T*>(line);
        }
        void deallocate(T* p, size_t /*n*/)
        {
            void* raw = nullptr;
            std::memcpy(&raw, reinterpret_cast<std::byte*>(p) - sizeof(void*), sizeof(void*));
            ::operator delete(raw);
        }
        friend bool operator==(SCacheLineAllocator, SCacheLineAllocator) { return true; }
    };

    // --- The places of a few values ---
    // A modifier read from script holds a handful of values. While at most
    // kListedValues of them may be non-zero, their indices are listed (every
    // value not listed is 0), and adding it, copying it and zeroing or
    // multiplying it go by the list, value by value. Setting a value extends
    // the list; adding into the modifier, or one value too many, ends it.
    static constexpr size_t kListedValues = 6;
    static constexpr uint8_t kUnlisted = 0xFF;
    // Lists the index of a value being set.
    void List(size_t index);
    bool IsListed() const { return m_listedCount != kUnlisted; }
    // values[i] = combine(values[i], other's values[i]) in thousandths over
    // the other's listed values, or else over its marked blocks.
    template <typename TCombine>
    void CombineWith(const CModifier& other, TCombine combine);
    // Takes the other's marks and list, after its values were copied.
    void TakePlaces(const CModifier& other);

    // Where an operation with the other stops: the padded end when both hold
    // the same number of values (the padding is 0 in both and stays 0), else
    // the end of the values both hold.
    size_t SharedEnd(const CModifier& other) const;
    // Every value 0, by the list or the marked blocks; then no block is
    // marked and the list is empty.
    void ZeroValues();
    // Adds (or subtracts) the other's values; the other may be this one.
    void AddValues(const CModifier& other, bool subtract);

    // The number of kinds the modifier holds values for; the values are
    // padded to whole blocks.
    size_t m_count;
    std::vector<CFixedPoint, SCacheLineAllocator<CFixedPoint>> m_values;
    // Bit b set: block b (from the 64th on, for bit 63) may hold a value
    // that is not 0.
    uint64_t m_blocks = 0;
    // The listed indices; the count is kUnlisted when there is no list.
    std::array<int32_t, kListedValues> m_listed{};
    uint8_t m_listedCount = 0;
    std::vector<const CModifier*> m_children;
    int32_t m_icon = 0;
    bool m_empty = true;
};

template <typename TVisit>
void CModifier::ForEachMarkedValue(TVisit visit) const
{
    if (IsListed()) {
        std::array<int32_t, kListedValues> listed = m_listed;
        std::sort(listed.begin(), listed.begin() + m_listedCount);
        for (size_t n = 0; n < m_listedCount; ++n)
            if (const auto kind = static_cast<size_t>(listed[n]); kind < m_count)
                visit(listed[n], m_values[kind].GetThousandths());
        return;
    }
    ForEachBlock(m_blocks, m_count, [&](size_t begin, size_t end) {
        for (size_t kind = begin; kind < end; ++kind)
            visit(static_cast<int32_t>(kind), m_values[kind].GetThousandths());
    });
}

template <typename TVisit>
void CModifier::ForEachBlock(uint64_t blocks, size_t end, TVisit visit)
{
    for (; blocks != 0; blocks &= blocks - 1) {
        const int block = std::countr_zero(blocks);
        const size_t begin = static_cast<size_t>(block) * kBlockValues;
        if (begin >= end)
            return;
        visit(begin, block == kLastBlock ? end : std::min(begin + kBlockValues, end));
    }
}

// A province's summed modifier: it knows its province, so that a country's
// breakdown can name the province a contribution comes from.
class COwnedModifier final : public CModifier
{
public:
    explicit COwnedModifier(const CRatedProvince& owner) : m_owner(&owner) {}

    bool HasOwner() const override { return true; }
    const CRatedProvince& GetOwner() const { return *m_owner; }

private:
    const CRatedProvince* m_owner;
};

// A modifier that carries a name of its own, shown as it is: the layers of a
// trait or title, the sums a character keeps and the technology leaders'
// shares of a country's sum, named after their holder.
class CNamedModifier : public CModifier
{
public:
    CNamedModifier() = default;
    explicit CNamedModifier(std::string name) : m_name(std::move(name)) {}

    void SetName(std::string name)
    {
        m_name = std::move(name);
        m_nameOf = nullptr;
    }
    // Shows the holder's name, as the holder gives it when asked (a static
    // modifier's text in the language of the moment); the holder must live
    // as long as this modifier links it, as a sum links what it adds.
    void SetNameOf(const CModifier& holder) { m_nameOf = &holder; }
    std::string GetName() const override { return m_nameOf != nullptr ? m_nameOf->GetName() : m_name; }

private:
    std::string m_name;
    const CModifier* m_nameOf = nullptr;
};

// The text of one value of a kind, in thousandths: the colour code, "+" for a
// positive value, the number (a percentage with one decimal for a percent
// kind, else two decimals), "\xA7W", and for a monthly kind the monthly
// suffix.
std::string GetModifierValueEntry(const CModifierKind& kind, int64_t thousandths);
