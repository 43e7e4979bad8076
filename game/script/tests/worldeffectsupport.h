// Test helpers of the effects that change the world: the history entries a
// statement files today, and one row of a table of statements run in a
// prepared scope of the sample world.
#pragma once

#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/history/tests/historysupport.h"
#include "game/map/gamelink.h"
#include "game/script/effect.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace effecttest
{
// Every statement the history holds under today's date.
inline std::vector<historytest::SStatement> TodaysEntries(const CHistoryEntry& history)
{
    return historytest::StatementsOf(history, GetToday());
}

// The statements filed today while the action ran.
inline std::vector<historytest::SStatement> EntriesFiledBy(const CHistoryEntry& history,
                                                           const std::function<void()>& action)
{
    const size_t before = TodaysEntries(history).size();
    action();
    std::vector<historytest::SStatement> entries = TodaysEntries(history);
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(before));
    return entries;
}
} // namespace effecttest
