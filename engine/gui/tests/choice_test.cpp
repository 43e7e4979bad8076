// The selection model: single and multiple choice, its listeners and the
// refusal to switch to single choice over several selected items.

#include "engine/gui/choice.h"
#include "engine/platform/exception.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class CCountingChoiceListener final : public CChoiceListener
{
public:
    void OnChoiceChanged(CChoice&) override { ++changes; }
    int changes = 0;
};

class ChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (CSelectableItem& item : m_items)
            m_choice.AddItem(&item);
        m_choice.AddListener(&m_listener);
    }

    // Declared before the choice, which keeps pointers to the items: members are destroyed in
    // reverse order, so the items outlive it.
    std::array<CSelectableItem, 3> m_items;
    CChoice m_choice;
    CCountingChoiceListener m_listener;
};

TEST_F(ChoiceTest, ASingleChoiceKeepsOneItemSelected)
{
    m_choice.SetSingleChoice(true);
    m_items[0].Select();
    m_items[2].Select();
    EXPECT_EQ(m_choice.GetSelectedItems(), (std::vector<CSelectableItem*>{&m_items[2]}));
    // Selecting the third item also drops the first, yet that counts as one change: 2 after two
    // selections, and 3 once the last item is deselected.
    EXPECT_EQ(m_listener.changes, 2);
    m_items[2].Deselect();
    EXPECT_TRUE(m_choice.GetSelectedItems().empty());
    EXPECT_EQ(m_listener.changes, 3);
}

TEST_F(ChoiceTest, AMultipleChoiceKeepsEverySelectionInListOrder)
{
    // The mode is not set here, so the choice starts out as a multiple one. The items are selected
    // out of order to show that the result follows the list.
    m_items[2].Select();
    m_items[0].Select();
    EXPECT_EQ(m_choice.GetSelectedItems(), (std::vector<CSelectableItem*>{&m_items[0], &m_items[2]}));
    // A removed item is no longer heard.
    m_choice.RemoveItem(&m_items[1]);
    m_items[1].Select();
    // Still the 2 changes of the first two selections; the removed item added none.
    EXPECT_EQ(m_listener.changes, 2);
    EXPECT_EQ(m_choice.GetCount(), 2);
    CSelectableItem front;
    m_choice.InsertItemBefore(&front, &m_items[0]);
    EXPECT_EQ(m_choice.GetItems().front(), &front);
    // The item is a local and the choice holds its address, so it is removed before it goes out of
    // scope.
    m_choice.RemoveItem(&front);
}

TEST_F(ChoiceTest, SwitchingOverSeveralSelectedItemsThrowsAndKeepsTheMode)
{
    m_items[0].Select();
    m_items[1].Select();
    // Even false throws, although the choice is already multiple: the number of selected items
    // decides, not whether the mode would change.
    for (const bool on : {true, false}) {
        try {
            m_choice.SetSingleChoice(on);
            ADD_FAILURE() << "no exception for " << on;
        } catch (const CChoiceException& exception) {
            EXPECT_EQ(exception.GetSourceFile(), "choice");
            EXPECT_EQ(exception.GetLine(), 229);
            EXPECT_EQ(exception.GetDescription(), "Error: Single Choice set while multiple choices selected.");
        }
        EXPECT_FALSE(m_choice.IsSingleChoice());
    }
    // With one selected the switch is made.
    m_items[1].Deselect();
    m_choice.SetSingleChoice(true);
    EXPECT_TRUE(m_choice.IsSingleChoice());
}

// The widgets' form keeps the first selected item instead, with a log line.
TEST_F(ChoiceTest, TheWidgetsFormKeepsTheFirstSelection)
{
    m_items[1].Select();
    m_items[2].Select();
    // Opened before the call, so that the line it logs is caught.
    platformtest::CLogCapture log;
    SetSingleChoiceKeepingOne(m_choice, true, "test list");
    // Unlike SetSingleChoice itself, this form makes the switch: of the second and third items the
    // second, first in the list, stays selected.
    EXPECT_TRUE(m_choice.IsSingleChoice());
    EXPECT_EQ(m_choice.GetSelectedItems(), (std::vector<CSelectableItem*>{&m_items[1]}));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Single Choice set while multiple choices selected"));
}

} // namespace
