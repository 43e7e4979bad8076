// Test helpers of the effects that change the world: the history entries a
// statement files today, and one row of a table of statements run in a
// prepared scope of the sample world.
#pragma once

#include "game/map/datedhistory.h"
#include "game/map/gamelink.h"
#include "game/script/effect.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace effecttest
{
// Every entry the history holds under today's date.
inline std::vector<CHistoryChange> TodaysEntries(const CDatedHistory& history)
{
    std::vector<CHistoryChange> entries;
    for (const CHistoryBlock& block : history.GetBlocks())
        if (block.GetDate() == GetToday())
            entries.insert(entries.end(), block.GetEntries().begin(), block.GetEntries().end());
    return entries;
}

// The entries filed today while the action ran.
inline std::vector<CHistoryChange> EntriesFiledBy(const CDatedHistory& history, const std::function<void()>& action)
{
    const size_t before = TodaysEntries(history).size();
    action();
    std::vector<CHistoryChange> entries = TodaysEntries(history);
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(before));
    return entries;
}
} // namespace effecttest
