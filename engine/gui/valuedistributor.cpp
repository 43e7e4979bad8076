/*
 * Keeps a set of stepped values in line with one total. Distribute works on the whole set:
 * ScaleToTotal sets the proportions, then single steps work off the difference that rounding left.
 * SetValue works on one entry: it turns the new value into a difference for Grow or Shrink, which
 * let Spread collect it from the other entries or hand it out to them. m_lastGiver outlives the
 * call, so a move also depends on the one before it.
 */
#include "engine/gui/valuedistributor.h"

#include <algorithm>

// Shares are whole thousandths. Values 30 and 10 with a total of 100 have shares 750 and 250 and
// targets 75 and 25; with a step of 10 they become 70 and 20, and Distribute hands out the missing
// 10. Minimum and maximum are not looked at here.
void CValueDistributor::ScaleToTotal()
{
    int64_t sum = 0;
    for (const SEntry& entry : m_entries)
        sum += entry.value;
    for (SEntry& entry : m_entries) {
        const int64_t share = sum == 0 ? -1 : static_cast<int64_t>(entry.value) * 1000 / sum;
        const int64_t target = static_cast<int64_t>(m_total) * share / 1000;
        const int64_t r = target % entry.step;
        // Half a step, rounded down: with a step of 5 it is 2, so a remainder of 2 goes down and
        // one of 3 goes up.
        const int64_t half = static_cast<int64_t>(entry.step) * 1000 / 2000;
        entry.value = static_cast<int32_t>(r > half ? target + (entry.step - r) : target - r);
    }
}

// Each pass moves one step per entry that can; a pass that moves nothing
// ends the loop even when some difference is left (no entry can move a
// whole step then).
void CValueDistributor::Distribute()
{
    ScaleToTotal();
    int64_t sum = 0;
    int64_t roomDown = 0;
    int64_t roomUp = 0;
    for (const SEntry& entry : m_entries) {
        sum += entry.value;
        roomDown += static_cast<int64_t>(entry.value) - entry.minimum;
        roomUp += static_cast<int64_t>(entry.maximum) - entry.value;
    }
    if (sum > m_total) {
        int64_t toTake = std::min(sum - m_total, roomDown);
        while (toTake > 0) {
            bool moved = false;
            for (SEntry& entry : m_entries) {
                if (toTake <= 0)
                    break;
                if (static_cast<int64_t>(entry.value) >= static_cast<int64_t>(entry.minimum) + entry.step) {
                    entry.value -= entry.step;
                    toTake -= entry.step;
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    } else {
        int64_t toGive = std::min(m_total - sum, roomUp);
        while (toGive > 0) {
            bool moved = false;
            for (SEntry& entry : m_entries) {
                if (toGive <= 0)
                    break;
                if (static_cast<int64_t>(entry.value) <= static_cast<int64_t>(entry.maximum) - entry.step) {
                    entry.value += entry.step;
                    toGive -= entry.step;
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }
}

void CValueDistributor::SetTotal(int32_t total)
{
    // Stored first, because the scaling and the stepping both read it.
    m_total = total;
    Distribute();
}

int32_t CValueDistributor::SetValue(int32_t index, int32_t value)
{
    const int32_t d = value - GetEntry(index).value;
    if (d > 0)
        return Grow(index, d);
    if (d < 0)
        return Shrink(index, -d);
    return GetEntry(index).value;
}

int32_t CValueDistributor::Spread(int32_t index, int32_t amount, bool give)
{
    std::vector<bool> exhausted(m_entries.size(), false);
    const auto othersLeft = [&] {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (static_cast<int32_t>(i) != index && !exhausted[i])
                return true;
        return false;
    };
    while (amount > 0 && othersLeft()) {
        for (size_t i = 0; i < m_entries.size() && amount > 0; ++i) {
            if (static_cast<int32_t>(i) == index || exhausted[i])
                continue;
            SEntry& other = m_entries[i];
            const bool can = !other.locked && (give ? other.value - other.step >= other.minimum
                                                    : other.value + other.step <= other.maximum);
            if (!can) {
                exhausted[i] = true;
                continue;
            }
            // Clearing the mark is what makes this a single pass-over. If it stayed, a last giver
            // that is the only other entry would be skipped forever and the loop would not end.
            if (m_lastGiver == static_cast<int32_t>(i)) {
                m_lastGiver = -1;
                continue;
            }
            const int32_t moved = std::min(amount, other.step);
            other.value += give ? -moved : moved;
            amount -= moved;
            m_lastGiver = static_cast<int32_t>(i);
        }
    }
    return amount;
}

int32_t CValueDistributor::Grow(int32_t index, int32_t amount)
{
    SEntry& entry = GetEntry(index);
    amount = std::min(amount, m_total);
    // Rounded down to the entry's own step: 27 with a step of 10 asks the others for 20.
    amount -= amount % entry.step;
    if (entry.locked || amount <= 0 || static_cast<int64_t>(entry.value) + entry.step > entry.maximum)
        return entry.value;
    const int32_t left = Spread(index, amount, true);
    // Only what the others really gave is added, so the sum stays as it was.
    entry.value += amount - left;
    return entry.value;
}

int32_t CValueDistributor::Shrink(int32_t index, int32_t amount)
{
    SEntry& entry = GetEntry(index);
    amount -= amount % entry.step;
    if (entry.locked || amount <= 0 || static_cast<int64_t>(entry.value) - entry.step < entry.minimum)
        return entry.value;
    const int32_t left = Spread(index, amount, false);
    // What the others had no room for stays with this entry.
    entry.value -= amount - left;
    return entry.value;
}
