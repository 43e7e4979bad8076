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
#include "engine/platform/list.h"
#include "engine/script/persistent.h"

#include <cstdint>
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

    // The value of a kind; 0 past the end of the values.
    CFixedPoint GetValue(int32_t kindIndex) const;
    // The value of the kind of the keyword; 0 when no kind has it.
    CFixedPoint GetKeywordValue(int32_t keywordId) const;
    int32_t GetValueCount() const { return static_cast<int32_t>(m_values.size()); }
    // The icon number read from script; 0 by default.
    int32_t GetIcon() const { return m_icon; }
    // True until a value is read into the modifier or a modifier is added to
    // it; Reset leaves it as it is.
    bool IsEmpty() const { return m_empty; }
    // The modifiers added into this one, in the order of adding (not owned).
    const CList<const CModifier*>& GetChildren() const { return m_children; }

    // Every value 0 and the list of added modifiers emptied.
    void Reset();
    // As a new modifier (one value per kind of the table, icon 0, nothing
    // added into it) given the other's values by CopyValues, then multiplied
    // by the factor (Multiply); keeps its memory.
    void CopyScaled(const CModifier& other, CFixedPoint factor);
    // The other's values at this modifier's positions, and its empty flag.
    void CopyValues(const CModifier& other);
    // Adds the other's values and records it, unless it is empty; either way
    // this modifier is no longer empty.
    void Add(const CModifier& other);
    // Subtracts the other's values and removes its first record, if any
    // (only marks it while the list is walked).
    void Remove(const CModifier& other);
    // value = value x factor / 1000 for every value, truncated toward zero.
    void Multiply(CFixedPoint factor);
    // Sets the value of a kind the modifier holds (none past the end of its
    // values); the modifier is no longer empty.
    void SetValue(int32_t kindIndex, CFixedPoint value);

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

private:
    CList<const CModifier*> m_children;
    std::vector<CFixedPoint> m_values;
    int32_t m_icon = 0;
    bool m_empty = true;

    // --- Where the values that are not 0 lie ---
    // Most modifiers hold a few values among the many kinds. While
    // m_nonZeroKnown holds, every value whose index is not in m_nonZero
    // (ascending) is 0; a change of a value that may break this clears the
    // flag, and the list is found again when the modifier is next added,
    // removed or copied scaled, so that those touch the listed values only.
    // The results are the same as over every value.
    static constexpr size_t kSparseShare = 4;
    const std::vector<int32_t>& GetNonZeroIndices() const;
    // Every value 0, by the list when it is known.
    void ZeroValues();
    // Adds (or subtracts) the other's values.
    void AddValues(const CModifier& other, bool subtract);
    mutable std::vector<int32_t> m_nonZero;
    mutable bool m_nonZeroKnown = false;
};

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
