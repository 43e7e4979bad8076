// Linked values that always add up to one total (the sliders of a scroll bar
// group splitting a budget): moving one takes the difference from the others
// or gives it to them, each within its own minimum, maximum and step. All
// values are integers in the sliders' own units.
//
// Moves are spread: the entry that gave (or took) last is passed over once
// before it is asked again, so that repeated moves of one slider draw on the
// others in turn.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CValueDistributor
{
public:
    struct SEntry
    {
        int32_t value = 0;
        int32_t minimum = 0;
        int32_t maximum = 0;
        // Greater than 0.
        int32_t step = 1;
        // Carried along for the owner.
        int32_t extra = 0;
        // A locked entry never gives or takes.
        bool locked = false;
    };

    virtual ~CValueDistributor() = default;

    void AddEntry(const SEntry& entry) { m_entries.push_back(entry); }
    // Scales the values to the total, each to its step, then moves whole
    // steps until the sum meets the total or no entry can move a step.
    virtual void Distribute();
    virtual void SetTotal(int32_t total);
    // Grows or shrinks the entry toward the value, the others making up the
    // difference; answers the entry's resulting value.
    virtual int32_t SetValue(int32_t index, int32_t value);
    virtual int32_t Grow(int32_t index, int32_t amount);
    virtual int32_t Shrink(int32_t index, int32_t amount);

    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    SEntry& GetEntry(int32_t index) { return m_entries.at(static_cast<size_t>(index)); }
    int32_t GetTotal() const { return m_total; }
    int32_t GetLastGiver() const { return m_lastGiver; }

private:
    void ScaleToTotal();
    // The others give (or take) up to the amount; answers what is left.
    int32_t Spread(int32_t index, int32_t amount, bool give);

    std::vector<SEntry> m_entries;
    int32_t m_total = 0;
    int32_t m_lastGiver = -1;
};
