/*
 * Checks the text helpers of the outliner against fixed strings: siege progress, battle strengths,
 * days, group marks and the height of the list. Each test calls free functions and shares no state
 * with the others. Expected texts carry their colour codes, so a changed colour fails a test just
 * as a changed number does.
 */
#include "game/interface/outliner/outlinertexts.h"

#include "engine/platform/fixedpoint.h"
#include "game/military/unit.h"

#include <gtest/gtest.h>

#include <utility>

// Eight steps make a full siege, so each is worth 12.5 percent: 3 gives 37.5 and prints 38, while
// 5 gives 62.5 and prints 62.
TEST(OutlinerTextsTest, SiegePercentagesInTheSidesColours)
{
    struct SCase
    {
        int32_t progress;
        bool enemy;
        const char* text;
    };
    const SCase cases[] = {
        {0, false, "\xA7G" "0%\xA7W"},
        {0, true, "\xA7R" "0%\xA7W"},
        {4, false, "\xA7G" "50%\xA7W"},
        {8, true, "\xA7R" "100%\xA7W"},
        // Halves go to the even neighbour, as the C library writes them.
        {1, false, "\xA7G" "12%\xA7W"},
        {3, false, "\xA7G" "38%\xA7W"},
        {5, true, "\xA7R" "62%\xA7W"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SiegeProgressText(c.progress, c.enemy), c.text) << c.progress;
}

// Values outside the range share the end keys: -2 reads like 0, and 14 like 6.
TEST(OutlinerTextsTest, SiegeStatesByProgress)
{
    const std::pair<int32_t, const char*> cases[] = {
        {-2, "CRBSIEGE1"}, {0, "CRBSIEGE1"}, {1, "CRBSIEGE2"}, {2, "CRBSIEGE2"}, {3, "CRBSIEGE3"},
        {4, "CRBSIEGE4"},  {5, "CRBSIEGE5"}, {6, "CRBSIEGE6"}, {7, "CRBSIEGE6"}, {14, "CRBSIEGE6"},
    };
    for (const auto& [progress, key] : cases)
        EXPECT_STREQ(SiegeStateKey(progress), key) << progress;
}

TEST(OutlinerTextsTest, AmountsAndBattleSides)
{
    const std::pair<int32_t, const char*> amounts[] = {
        {999, "999"}, {1001, "1,001"}, {12345, "12,345"}, {150000, "150K"}};
    for (const auto& [thousandths, text] : amounts) {
        // A strength shown as full regiments comes back to the same figure.
        const float regiments = static_cast<float>(thousandths) / 1000.0f;
        EXPECT_EQ(FormatAmount(CFixedPoint::FromThousandths(AmountToThousandths(regiments))), text) << thousandths;
    }
    // Land strengths print in thousandths, 12.345 as 12,345, while ships print as whole numbers.
    // The flag swaps the two colours, not the order.
    EXPECT_EQ(LandCombatText(12.345f, 2.0f, true), " \xA7G" "12,345\xA7W - \xA7R" "2,000\xA7W");
    EXPECT_EQ(LandCombatText(12.345f, 2.0f, false), " \xA7R" "12,345\xA7W - \xA7G" "2,000\xA7W");
    EXPECT_EQ(NavalCombatText(5.0f, 3.0f, false), " \xA7R" "5\xA7W - \xA7G" "3\xA7W");
}

TEST(OutlinerTextsTest, DaysGroupMarksAndListHeights)
{
    EXPECT_EQ(DaysText(12), "12d");
    // Group 0 is a real group and gets a mark; -1 stands for no group.
    EXPECT_EQ(UnitGroupMark(0), "(\xA7Y" "0\xA7W) ");
    EXPECT_EQ(UnitGroupMark(9), "(\xA7Y" "9\xA7W) ");
    EXPECT_EQ(UnitGroupMark(-1), "");
    const std::pair<int32_t, int32_t> heights[] = {{0, 0}, {341, 341}, {342, 342}, {400, 342}};
    for (const auto& [total, shown] : heights)
        EXPECT_EQ(OutlinerListHeight(total, 342), shown) << total;
}
