/*
 * Checks how the console's lines are placed on the screen, how a choice group keeps to one chosen
 * item, and how a typed line becomes words and numbers. The layout tests pass a placement, the
 * screen's size and the lines' sizes to static functions and compare the points that come back.
 * The line tests run table cases through Trim and then SplitWords, while ReadNumber has a table of
 * its own. No state is shared between the tests, so they can run in any order.
 */
#include "game/tools/consolelist.h"

#include "engine/gui/choice.h"
#include "engine/platform/exception.h"
#include "game/tools/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Fields not named here keep their defaults, and the layout test relies on two of them: lines
// stack vertically and have no spacing.
CConsoleList::SPlacement Placement(int32_t orientation, CPoint position, int32_t border)
{
    CConsoleList::SPlacement placement;
    placement.position = position;
    placement.border = border;
    placement.orientation = orientation;
    return placement;
}

// The casts cut to 16 bits without a warning, so the arguments must lie between -32768 and 32767.
CPoint Point(int32_t x, int32_t y)
{
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
} // namespace

TEST(ConsoleListLayoutTest, LinesStackDownFromTheBorderedAnchor)
{
    // The anchor (5, 7) plus the border 2 gives (7, 9). Each height then moves the next line down:
    // 9 + 10 = 19, 19 + 12 = 31. The last height, 14, moves nothing.
    const std::vector<CPoint> sizes = {Point(40, 10), Point(40, 12), Point(40, 14)};
    EXPECT_EQ(CConsoleList::LayoutPositions(Placement(0, Point(5, 7), 2), 1024, 768, sizes),
              (std::vector<CPoint>{Point(7, 9), Point(7, 19), Point(7, 31)}));
    // The first line taken out: the others move up by its height.
    EXPECT_EQ(CConsoleList::LayoutPositions(Placement(0, Point(5, 7), 2), 1024, 768, {sizes[1], sizes[2]}),
              (std::vector<CPoint>{Point(7, 9), Point(7, 21)}));
    // A spacing goes before every line.
    CConsoleList::SPlacement spaced = Placement(0, Point(5, 7), 2);
    // The first line is moved too: 9 + 3 = 12, then 12 + 10 + 3 = 25 and 25 + 12 + 3 = 40.
    spaced.spacing = 3;
    EXPECT_EQ(CConsoleList::LayoutPositions(spaced, 1024, 768, sizes),
              (std::vector<CPoint>{Point(7, 12), Point(7, 25), Point(7, 40)}));
    // Side by side, each after the one before's width.
    CConsoleList::SPlacement horizontal = Placement(0, Point(5, 7), 2);
    horizontal.vertical = false;
    EXPECT_EQ(CConsoleList::LayoutPositions(horizontal, 1024, 768, {Point(20, 10), Point(30, 10)}),
              (std::vector<CPoint>{Point(7, 9), Point(27, 9)}));
}

TEST(ConsoleListLayoutTest, TheOrientationMovesTheAnchorWithinTheScreen)
{
    struct SCase
    {
        int32_t orientation;
        CPoint expected;
    };
    // Position (-200, -100) on a screen of 1024 x 768.
    const SCase cases[] = {
        {0, Point(-200, -100)}, {1, Point(824, -100)}, {2, Point(-200, 668)},
        {3, Point(824, 668)},   {4, Point(312, 284)},
        // The centre words above 4 and any other value count as the upper
        // left corner.
        {5, Point(-200, -100)}, {6, Point(-200, -100)}, {-1, Point(-200, -100)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CConsoleList::Anchor(c.orientation, Point(-200, -100), 1024, 768), c.expected)
            << "orientation " << c.orientation;
}

TEST(ConsoleChoiceTest, SingleChoiceRefusesTwoChosenItemsAndKeepsItsMode)
{
    CSelectableItem first;
    CSelectableItem second;
    CChoice choice;
    choice.AddItem(&first);
    choice.AddItem(&second);
    first.Select();
    choice.SetSingleChoice(true);
    EXPECT_TRUE(choice.IsSingleChoice());
    // In single choice, choosing the second unchooses the first.
    second.Select();
    EXPECT_FALSE(first.IsSelected());

    choice.SetSingleChoice(false);
    first.Select();
    // Both items are chosen by now. The refusal must leave the mode and both choices as they were,
    // which the next two checks confirm.
    EXPECT_THROW(choice.SetSingleChoice(true), CChoiceException);
    EXPECT_FALSE(choice.IsSingleChoice());
    EXPECT_EQ(choice.GetSelectedItems().size(), 2u);
    choice.RemoveAllItems();
}

TEST(ConsoleLineTest, TheLineIsTrimmedAndSplitAtEveryBlank)
{
    struct SCase
    {
        const char* typed;
        std::vector<std::string> words;
    };
    // Trimming comes first, so outer blanks make no words, but two blanks inside leave an empty
    // word between them. An empty line still gives one empty word, never an empty list.
    const SCase cases[] = {
        {"help ", {"help"}},
        {" help", {"help"}},
        {"\thelp\n", {"help"}},
        {"help  x", {"help", "", "x"}},
        {"", {""}},
        {"   ", {""}},
        // Only the blank separates words.
        {"revolt\t5", {"revolt\t5"}},
        {"luado local y = 2", {"luado", "local", "y", "=", "2"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CConsole::SplitWords(CConsole::Trim(c.typed)), c.words) << '"' << c.typed << '"';
}

TEST(ConsoleLineTest, NumbersAreReadAsCReadsThem)
{
    struct SCase
    {
        const char* word;
        int32_t number;
    };
    // Reading stops at the first character that is no digit, and a word without a leading number
    // gives 0. Values beyond 32 bits stop at the nearest limit instead of wrapping round.
    const SCase cases[] = {
        {"12", 12},   {"-5", -5},          {"+7", 7},          {"12abc", 12},
        {"QQQ", 0},   {"", 0},             {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CConsole::ReadNumber(c.word), c.number) << '"' << c.word << '"';
}
