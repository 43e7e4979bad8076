// List boxes: row mode and bounded mode, their scroll bar and the wheel,
// and what the list owns.

#include "engine/gui/listbox.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/tests/widgettest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace guitest;

class ListBoxTest : public WidgetGuiTest
{
protected:
    void SetUp() override
    {
        WidgetGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_window = OpenWindow();
        ASSERT_NE(m_window, nullptr);
        m_list = m_window->GetListBox("widget_test_list");
        ASSERT_NE(m_list, nullptr);
    }

    // The list's rows as shown (true) or hidden.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (const CListEntry* row : m_list->GetRows())
            shown.push_back(row->IsShown());
        return shown;
    }

    std::vector<CListEntry*> AddRows(int32_t count)
    {
        std::vector<CListEntry*> rows;
        for (int32_t i = 0; i < count; ++i) {
            rows.push_back(Row());
            m_list->AddRow(rows.back());
        }
        return rows;
    }

    // Notches of the wheel over the list (negative: toward the user).
    void Wheel(int32_t notches, std::vector<CWidget*> picked)
    {
        m_mouse.wheel = notches;
        At(std::move(picked), {Mouse(m_mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL)});
        m_mouse.wheel = 0;
    }

    CFixedWindow* m_window = nullptr;
    CListBox* m_list = nullptr;
};

TEST_F(ListBoxTest, RowsThatFitShowNoScrollBar)
{
    const std::vector<CListEntry*> rows = AddRows(2);
    EXPECT_EQ(m_list->GetVisibleRows(), 3);
    EXPECT_EQ(m_list->GetScrollbar()->GetRange().maximum, 0);
    EXPECT_FALSE(m_list->GetScrollbar()->IsShown());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
    EXPECT_EQ(rows[0]->GetPosition(), (CPoint{4, 4}));
    EXPECT_EQ(rows[1]->GetPosition(), (CPoint{4, 34}));
}

// 100 pixels hold three rows of 30; five rows scroll over two.
TEST_F(ListBoxTest, TheWheelScrollsRowModeByWholeRowsWithinTheRange)
{
    const std::vector<CListEntry*> rows = AddRows(5);
    CScrollbar* bar = m_list->GetScrollbar();
    EXPECT_EQ(bar->GetRange().maximum, 2000);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
    struct SCase
    {
        int32_t notches;
        float value;
        std::vector<bool> shown;
    };
    for (const SCase& c : {SCase{-1, 1.0f, {false, true, true, true, false}},
                           SCase{-5, 2.0f, {false, false, true, true, true}},
                           SCase{2, 0.0f, {true, true, true, false, false}}}) {
        Wheel(c.notches, {m_list});
        EXPECT_TRUE(m_gui->left.empty());
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value) << c.notches;
        EXPECT_EQ(Shown(), c.shown) << c.notches;
    }
    EXPECT_EQ(rows[2]->GetPosition(), (CPoint{4, 64}));

    // Taken out without being deleted, then a new start from 0.
    m_list->RemoveAllRows();
    for (CListEntry* row : rows)
        delete row;
    AddRows(1);
    EXPECT_EQ(bar->GetRange().maximum, 0);
    EXPECT_EQ(m_list->GetCounted(), 1);
}

TEST_F(ListBoxTest, TheWheelIsTakenOverAnEmptyListAndLeftWithoutAScrollBar)
{
    Wheel(-1, {m_list});
    EXPECT_TRUE(m_gui->left.empty());
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetValue(), 0.0f);

    CFixedWindow* sample = m_gui->CreateWindow("sample_window");
    sample->Show();
    CListBox* bare = sample->GetListBox("sample_rows");
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetScrollbar(), nullptr);
    bare->AddRow(Row());
    Wheel(-1, {bare});
    EXPECT_EQ(m_gui->left.size(), 1u);
}

// Only a list, or a row of it, that is the topmost thing under the mouse
// takes the wheel: a window lying over the list (a popup) keeps the turn
// from the list below it.
TEST_F(ListBoxTest, TheWheelOverAWindowLyingOnTheListLeavesTheList)
{
    const std::vector<CListEntry*> rows = AddRows(5);
    CScrollbar* bar = m_list->GetScrollbar();
    CFixedWindow* popup = m_gui->CreateWindow("sample_window");
    ASSERT_NE(popup, nullptr);
    popup->Show();
    CFixedWindow* row = rows[1]->GetWindow();
    ASSERT_NE(row, nullptr);
    CWidget* rowElement = row->GetBackground();
    CWidget* popupElement = popup->GetBackground();
    ASSERT_NE(rowElement, nullptr);
    ASSERT_NE(popupElement, nullptr);
    struct SCase
    {
        const char* what;
        std::vector<CWidget*> picked;
        bool scrolls;
    };
    const SCase cases[] = {
        {"the list", {m_list, m_window}, true},
        {"a row", {row, m_list, m_window}, true},
        {"a row's element", {rowElement, row, m_list, m_window}, true},
        {"the popup over the list", {popup, m_list, m_window}, false},
        {"the popup over a row", {popupElement, popup, rowElement, row, m_list}, false},
    };
    for (const SCase& c : cases) {
        bar->SetValue(0.0f);
        Wheel(-1, c.picked);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.scrolls ? 1.0f : 0.0f) << c.what;
    }

    // The same where the drawing finds what lies under the mouse: the first
    // row runs from (264, 44) to (444, 74), the popup covers it up to x 400.
    const auto [width, height] = m_graphics->GetResolution();
    m_graphics->CreateViewport(0, PackPoint(width, height), {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, false, 0.785f,
                               static_cast<float>(width) / static_cast<float>(height), 1.0f, 100.0f, true);
    m_gui->picked.reset();
    const struct
    {
        const char* what;
        CPoint mouse;
        bool scrolls;
    } drawn[] = {{"a row beside the popup", {420, 50}, true}, {"the popup over a row", {300, 50}, false}};
    for (const auto& c : drawn) {
        bar->SetValue(0.0f);
        m_mouse.cursor = c.mouse;
        Input();
        Frame();
        m_mouse.wheel = -1;
        Input({Mouse(m_mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL)});
        m_mouse.wheel = 0;
        EXPECT_FLOAT_EQ(bar->GetValue(), c.scrolls ? 1.0f : 0.0f) << c.what;
    }
}

TEST_F(ListBoxTest, AddRowsCountsTheRowsAndSetsTheRange)
{
    std::vector<CListEntry*> rows;
    for (int32_t i = 0; i < 6; ++i)
        rows.push_back(Row());
    m_list->AddRows(rows);
    EXPECT_EQ(m_list->GetCounted(), 6);
    EXPECT_EQ(m_list->GetScrollbar()->GetRange().maximum, 3000);
    Wheel(-3, {m_list});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, true, true}));
}

TEST_F(ListBoxTest, ABoundedListMovesAPixelWindowOverItsRows)
{
    m_list->SetBounded();
    const std::vector<CListEntry*> rows = AddRows(2);
    EXPECT_FALSE(m_list->GetScrollbar()->IsShown());
    EXPECT_EQ(rows[1]->GetPosition(), (CPoint{4, 34}));
    AddRows(3);
    // 150 pixels of rows in 92: the fourth would reach below the area.
    EXPECT_TRUE(m_list->GetScrollbar()->IsShown());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
    m_list->ScrollToEnd();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(m_list->GetRows()[2]->GetPosition(), (CPoint{4, 4}));
    EXPECT_EQ(m_list->GetHiddenRows().size(), 2u);
    // One notch of five rows moves a fifth of the way.
    Wheel(1, {m_list});
    EXPECT_FLOAT_EQ(m_list->GetScrollbar()->GetValue(), 0.8f);
}

TEST_F(ListBoxTest, ABoundedListDeletesTheOldestRowBeyondItsBound)
{
    m_list->SetBounded();
    m_list->SetMaxRows(3);
    const std::vector<CListEntry*> rows = AddRows(4);
    EXPECT_EQ(m_list->GetRowCount(), 4);
    CFixedWindow* oldest = rows[0]->GetWindow();
    AddRows(1);
    EXPECT_EQ(m_list->GetRowCount(), 4);
    EXPECT_EQ(m_list->GetRows().front(), rows[1]);
    EXPECT_EQ(m_list->GetCounted(), 4);
    // The dropped row's window goes with the next frame.
    EXPECT_TRUE(oldest->IsClosed());
    Input();
    EXPECT_FALSE(m_gui->Contains(oldest));
}

// The bound holds for rows added together and for a row put in front of
// the one the bound drops.
TEST_F(ListBoxTest, TheBoundHoldsForEveryWayInto)
{
    m_list->SetBounded();
    m_list->SetMaxRows(3);
    std::vector<CListEntry*> batch;
    for (int32_t i = 0; i < 6; ++i)
        batch.push_back(Row());
    m_list->AddRows(batch);
    EXPECT_EQ(m_list->GetRowCount(), 4);
    EXPECT_EQ(m_list->GetCounted(), 4);
    EXPECT_EQ(m_list->GetRows().front(), batch[2]);
    CListEntry* row = Row();
    m_list->InsertRowAt(row, m_list->GetRows().front());
    EXPECT_EQ(m_list->GetRowCount(), 4);
    EXPECT_EQ(m_list->GetRows().front(), row);
    EXPECT_EQ(m_list->GetRows()[1], batch[3]);
}

// A chat that takes a thousand lines keeps four and holds on to nothing
// more (the sanitizer's leak check covers the rows themselves).
TEST_F(ListBoxTest, AThousandLinesInABoundedListLeaveFourRows)
{
    m_list->SetBounded();
    m_list->SetMaxRows(3);
    AddRows(4);
    Input();
    const int32_t widgets = CWidget::GetLiveCount();
    for (int32_t i = 0; i < 1000; ++i) {
        m_list->AddRow(Row());
        if (i % 100 == 99)
            Input();
    }
    Input();
    EXPECT_EQ(m_list->GetRowCount(), 4);
    EXPECT_EQ(m_list->GetCounted(), 4);
    EXPECT_EQ(CWidget::GetLiveCount(), widgets);
}

TEST_F(ListBoxTest, ASingleChoiceOverTwoSelectedRowsKeepsTheFirst)
{
    const std::vector<CListEntry*> rows = AddRows(3);
    rows[2]->Select();
    rows[1]->Select();
    platformtest::CLogCapture log;
    m_list->SetSingleChoice(true);
    EXPECT_TRUE(m_list->IsSingleChoice());
    EXPECT_EQ(m_list->GetSelectedItems(), (std::vector<CSelectableItem*>{rows[1]}));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "list box"));
    rows[0]->Select();
    EXPECT_EQ(m_list->GetSelectedItems(), (std::vector<CSelectableItem*>{rows[0]}));
}

TEST_F(ListBoxTest, TheListOwnsItsRowsWindowsAndHidesThemWithItself)
{
    const std::vector<CListEntry*> rows = AddRows(2);
    EXPECT_TRUE(m_list->IsSame(rows[1]->GetWindow()));
    EXPECT_TRUE(m_window->IsSame(m_list));
    m_window->Hide();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(m_list->GetScrollbar()->IsShown());
    m_window->Show();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
    m_list->DestroyAllRows();
    EXPECT_EQ(m_list->GetRowCount(), 0);
}

} // namespace
