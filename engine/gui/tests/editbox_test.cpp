// The edit box on a font of 8-pixel glyphs (the width of "O", the margin, is
// 8 too) and 16-pixel lines: wrapping, the cursor and word moves, selection
// and the clipboard, the limits of length and height, and its listeners.

#include "engine/gui/callback.h"
#include "engine/gui/editbox.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/tests/testfont.h"
#include "engine/platform/guievent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using guitest::CTestFont;
using SPosition = CEditBox::SPosition;

CInputEvent KeyDown(uint32_t code)
{
    return {code, WM_KEYDOWN};
}

CInputEvent Character(char c)
{
    return {static_cast<uint8_t>(c), WM_CHAR};
}

// Counts what the box tells.
struct SCounter final : CEditCallbackBase
{
    void Notify() override {}
    void OnTextChanged() override { ++changes; }
    void OnReturn() override { ++returns; }
    int changes = 0;
    int returns = 0;
};

class EditBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { m_box.AddListener(&m_counter); }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    void Type(const std::string& text)
    {
        for (char c : text)
            m_box.HandleKey(Character(c));
    }

    CTestFont m_font;
    std::string m_clipboard;
    CEditBox m_box{&m_clipboard, &m_font};
    SCounter m_counter;
};

struct SWrapCase
{
    const char* label;
    int32_t width;
    bool singleLine;
    std::string text;
    std::string wrapped;
    std::vector<bool> addedBreaks;
};

TEST_F(EditBoxTest, WrapsAtTheLastFittingSpaceAndCutsWordsTooWideForALine)
{
    const std::vector<SWrapCase> cases = {
        {"three words, two fit", 72, false, "aaa bbb ccc", "aaa bbb\nccc", {false, false}},
        {"one long word", 64, false, "abcdefghijkl", "abcdefg\nhijkl", {true, false}},
        {"a short word, then a long one", 64, false, "ab cdefghijk", "ab\ncdefghi\njk", {false, true, false}},
        {"typed line feeds are kept", 256, false, "ab\ncd\n", "ab\ncd\n", {false, false, false}},
        {"a short hard line first", 72, false, "aaa\nbbb ccc ddd", "aaa\nbbb ccc\nddd", {false, false, false}},
        {"single line: feeds only", 40, true, "aaaa bbbb\ncc", "aaaa bbbb\ncc", {false, false}},
    };
    for (const SWrapCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_box.SetMaxSize(c.width, 2000);
        m_box.SetSingleLine(c.singleLine);
        m_box.SetText(c.text);
        EXPECT_EQ(m_box.GetText(), c.wrapped);
        EXPECT_EQ(m_box.GetRawText(), c.text);
        std::vector<bool> flags;
        for (const CEditBox::SLine& line : m_box.SplitLines(c.text))
            flags.push_back(line.addedBreak);
        EXPECT_EQ(flags, c.addedBreaks);
        EXPECT_EQ(m_box.GetLineCount(), static_cast<int32_t>(c.addedBreaks.size()));
    }
}

TEST_F(EditBoxTest, AnAddedBreakStandsForNoCharacterOfTheText)
{
    m_box.SetMaxSize(64, 2000);
    m_box.SetText("ab cdefghijk");
    // "ab\n" stands for "ab ", "cdefghi\n" for seven characters only.
    EXPECT_EQ(m_box.GetCharAt({0, 1}), 'c');
    EXPECT_EQ(m_box.GetCharAt({0, 2}), 'j');
    EXPECT_EQ(m_box.GetCharAt({1, 2}), 'k');
    EXPECT_EQ(m_box.GetCharAt({0, 3}), '\0');
    EXPECT_EQ(m_box.GetCursor(), (SPosition{2, 2}));
}

TEST_F(EditBoxTest, ALimitedHeightKeepsFiveLinesOfSixteenPixelsInSixtyFour)
{
    m_box.SetMaxSize(256, 64);
    m_box.SetUnlimitedHeight(false);
    m_box.SetText("a\nb\nc\nd\ne");
    EXPECT_EQ(m_box.GetLineCount(), 5);
    // 64 / 16 = 4 is not less than 5 - 1: the sixth line goes, character by
    // character from the end.
    m_box.InsertText("\nf");
    EXPECT_EQ(m_box.GetRawText(), "a\nb\nc\nd\ne");
    EXPECT_EQ(m_box.GetLineCount(), 5);
    EXPECT_EQ(m_box.GetCursor(), (SPosition{1, 4}));

    m_box.SetUnlimitedHeight(true);
    m_box.InsertText("\nf");
    EXPECT_EQ(m_box.GetLineCount(), 6);
}

TEST_F(EditBoxTest, NoInsertionTakesTheTextBeyondTheMaximumCharacters)
{
    m_box.SetMaxCharacters(5);
    m_box.SetText("abcdefgh");
    EXPECT_EQ(m_box.GetRawText(), "abcde");
    m_box.SetText("abc");
    m_clipboard = "defghij";
    m_box.Paste();
    EXPECT_EQ(m_box.GetRawText(), "abcde");
    EXPECT_EQ(m_box.GetCursor(), (SPosition{5, 0}));
    m_box.MoveToTextStart();
    Type("x");
    EXPECT_EQ(m_box.GetRawText(), "abcde");
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 0}));
}

TEST_F(EditBoxTest, ListenersHearOfInsertionsBackspacesAndEnter)
{
    m_box.SetText("abc");
    EXPECT_EQ(m_counter.changes, 1);
    // Backspace at the start changes nothing but is told.
    m_box.MoveToTextStart();
    m_box.HandleKey(Character('\b'));
    EXPECT_EQ(m_box.GetRawText(), "abc");
    EXPECT_EQ(m_counter.changes, 2);
    // An empty clipboard pastes nothing and is told.
    m_box.Paste();
    EXPECT_EQ(m_box.GetRawText(), "abc");
    EXPECT_EQ(m_counter.changes, 3);
    // Delete and the moves tell nobody.
    m_box.HandleKey(KeyDown(VK_DELETE));
    m_box.MoveToTextEnd();
    EXPECT_EQ(m_box.GetRawText(), "bc");
    EXPECT_EQ(m_counter.changes, 3);

    m_box.HandleKey(Character('\r'));
    EXPECT_EQ(m_counter.returns, 1);
    EXPECT_EQ(m_box.GetRawText(), "bc");
    m_box.SetNewlineOnEnter(true);
    m_box.HandleKey(Character('\r'));
    EXPECT_EQ(m_counter.returns, 2);
    EXPECT_EQ(m_box.GetRawText(), "bc\n");
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 1}));
}

TEST_F(EditBoxTest, EnterWithASelectedTextDoesNothing)
{
    m_box.SetText("abc");
    m_box.SelectLeft();
    const int changes = m_counter.changes;
    m_box.SetNewlineOnEnter(true);
    m_box.HandleKey(Character('\r'));
    EXPECT_EQ(m_counter.returns, 0);
    EXPECT_EQ(m_counter.changes, changes);
    EXPECT_EQ(m_box.GetRawText(), "abc");
}

TEST_F(EditBoxTest, ARefusedCharacterAloneIsIgnoredWithoutANotification)
{
    m_box.RefuseCharacter('x');
    Type("axb");
    EXPECT_EQ(m_box.GetRawText(), "ab");
    EXPECT_EQ(m_counter.changes, 2);
    m_box.InsertText("xx");
    EXPECT_EQ(m_box.GetRawText(), "abxx");
}

TEST_F(EditBoxTest, AListenerMayRemoveItselfWhileItIsTold)
{
    struct SLeaving final : CEditCallbackBase
    {
        CEditBox* box = nullptr;
        int changes = 0;
        void Notify() override {}
        void OnTextChanged() override
        {
            ++changes;
            box->RemoveListener(this);
        }
        void OnReturn() override {}
    };
    CEditBox box(&m_clipboard, &m_font);
    SLeaving leaving;
    leaving.box = &box;
    SCounter after;
    box.AddListener(&leaving);
    box.AddListener(&after);
    box.SetText("a");
    box.SetText("b");
    EXPECT_EQ(leaving.changes, 1);
    EXPECT_EQ(after.changes, 2);
}

TEST_F(EditBoxTest, WordMovesStopAfterSpacesAndAtExclamationMarks)
{
    m_box.SetText("one two!three");
    m_box.MoveToTextStart();
    std::vector<int32_t> right;
    for (int i = 0; i < 3; ++i) {
        m_box.MoveWordRight();
        right.push_back(m_box.GetCursor().column);
    }
    EXPECT_EQ(right, (std::vector<int32_t>{4, 8, 13}));
    std::vector<int32_t> left;
    for (int i = 0; i < 4; ++i) {
        m_box.MoveWordLeft();
        left.push_back(m_box.GetCursor().column);
    }
    EXPECT_EQ(left, (std::vector<int32_t>{8, 7, 4, 0}));
}

TEST_F(EditBoxTest, WordMovesCrossWrappedLinesAndFollowABrokenWordToItsStart)
{
    m_box.SetMaxSize(72, 2000);
    m_box.SetText("aaa bbb ccc");
    m_box.SetCursor({0, 1});
    m_box.MoveWordLeft();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{4, 0}));
    m_box.MoveWordRight();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 1}));

    m_box.SetMaxSize(64, 2000);
    m_box.SetText("ab cdefghijk");
    m_box.MoveWordLeft();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 1}));
}

TEST_F(EditBoxTest, CursorMovesFollowTheDisplayLines)
{
    m_box.SetMaxSize(72, 2000);
    m_box.SetText("aaa bbb ccc");
    EXPECT_EQ(m_box.GetCursor(), (SPosition{3, 1}));
    m_box.MoveUp();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{3, 0}));
    m_box.MoveRight();
    m_box.MoveRight();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{5, 0}));
    m_box.MoveToLineEnd();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{7, 0}));
    // Right from a line's end goes past the space the line was wrapped at.
    m_box.MoveRight();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 1}));
    m_box.MoveLeft();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{7, 0}));
    m_box.MoveDown();
    EXPECT_EQ(m_box.GetCursor(), (SPosition{3, 1}));
    // End on a line before any edit; Home.
    m_box.SetCursor({1, 0});
    m_box.HandleKey(KeyDown(VK_END));
    EXPECT_EQ(m_box.GetCursor(), (SPosition{7, 0}));
    m_box.HandleKey(KeyDown(VK_HOME));
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 0}));
}

TEST_F(EditBoxTest, BackspaceAcrossAWrapPutsTheCursorWhereTheTextJoined)
{
    m_box.SetMaxSize(72, 2000);
    m_box.SetText("aaa bbb ccc");
    m_box.SetCursor({0, 1});
    m_box.Backspace();
    EXPECT_EQ(m_box.GetRawText(), "aaa bbbccc");
    EXPECT_EQ(m_box.GetText(), "aaa\nbbbccc");
    // Right between "bbb" and "ccc", on the line they now share.
    EXPECT_EQ(m_box.GetCursor(), (SPosition{3, 1}));
    Type("-");
    EXPECT_EQ(m_box.GetRawText(), "aaa bbb-ccc");
}

TEST_F(EditBoxTest, ShiftSelectsControlInsertCopiesShiftInsertPastes)
{
    m_box.SetText("hello world");
    SDL_SetModState(KMOD_LSHIFT);
    for (int i = 0; i < 5; ++i)
        m_box.HandleKey(KeyDown(VK_LEFT));
    EXPECT_TRUE(m_box.HasSelection());
    EXPECT_EQ(m_box.GetSelection(), "world");
    EXPECT_EQ(m_box.GetCursor(), (SPosition{6, 0}));
    SDL_SetModState(KMOD_LCTRL);
    m_box.HandleKey(KeyDown(VK_INSERT));
    EXPECT_EQ(m_clipboard, "world");
    SDL_SetModState(KMOD_NONE);
    // Backspace with a selected text deletes the selection.
    m_box.HandleKey(Character('\b'));
    EXPECT_EQ(m_box.GetRawText(), "hello ");
    EXPECT_FALSE(m_box.HasSelection());
    SDL_SetModState(KMOD_LSHIFT);
    m_box.HandleKey(KeyDown(VK_INSERT));
    m_box.HandleKey(KeyDown(VK_INSERT));
    EXPECT_EQ(m_box.GetRawText(), "hello worldworld");
}

TEST_F(EditBoxTest, CutTakesTheSelectionToTheClipboardAndAMoveEndsIt)
{
    m_box.SetText("one two");
    m_box.MoveToTextStart();
    m_box.SelectRight();
    m_box.SelectRight();
    m_box.SelectRight();
    EXPECT_EQ(m_box.GetSelection(), "one");
    const int changes = m_counter.changes;
    m_box.Cut();
    EXPECT_EQ(m_clipboard, "one");
    EXPECT_EQ(m_box.GetRawText(), " two");
    EXPECT_EQ(m_box.GetCursor(), (SPosition{0, 0}));
    EXPECT_EQ(m_counter.changes, changes);

    // A selection left by a move is no selection: Backspace deletes one
    // character, not the old range.
    m_box.MoveToTextEnd();
    m_box.SelectLeft();
    m_box.MoveUp();
    EXPECT_FALSE(m_box.HasSelection());
    m_box.Backspace();
    EXPECT_EQ(m_box.GetRawText(), " to");
}

TEST_F(EditBoxTest, PositionsAndRangesFromOutsideAreClamped)
{
    m_box.SetText("ab\ncd");
    m_box.SetCursor({50, 9});
    EXPECT_EQ(m_box.GetCursor(), (SPosition{2, 1}));
    EXPECT_EQ(m_box.GetLines(1, 99), "cd");
    EXPECT_EQ(m_box.GetLines(-3, 1), "ab\n");
    EXPECT_EQ(m_box.GetLines(2, 1), "");
    EXPECT_EQ(m_box.GetLastLines(1), "cd");
    EXPECT_EQ(m_box.GetLastLines(5), "ab\ncd");
}

TEST_F(EditBoxTest, TheCursorPixelPositionIsMeasuredOnItsLine)
{
    m_box.SetMaxSize(72, 2000);
    m_box.SetText("abc");
    EXPECT_EQ(m_box.GetCursorPixelPos(), (std::pair<int32_t, int32_t>{3 * 8 + 3, 0}));
    m_box.SetText("aaa bbb ccc");
    EXPECT_EQ(m_box.GetCursorPixelPos(), (std::pair<int32_t, int32_t>{3 * 8 + 3, 16}));
    m_box.SetCursor({1, 1});
    EXPECT_EQ(m_box.GetCursorPixelPos(), (std::pair<int32_t, int32_t>{8 + 3, 16}));
    EXPECT_EQ(m_box.GetPixelPosIn("*"), (std::pair<int32_t, int32_t>{8 + 3, 16}));
    EXPECT_EQ(m_box.GetPixelPosIn(""), (std::pair<int32_t, int32_t>{3, 16}));
}

TEST(EditBoxTool, TheManagersEditBoxWorksOnItsClipboard)
{
    CGuiManager manager(nullptr);
    std::unique_ptr<CEditBox> box = manager.CreateEditBox();
    ASSERT_NE(box, nullptr);
    box->SetText("copied");
    box->SelectToTextStart();
    box->Copy();
    EXPECT_EQ(manager.GetClipboard(), "copied");
    manager.SetClipboard("pasted ");
    box->Paste();
    EXPECT_EQ(box->GetRawText(), "pasted copied");
}

} // namespace
