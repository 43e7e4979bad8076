// Scroll bar groups: linked bars that share one total.

#include "engine/gui/guibutton.h"
#include "engine/gui/scrollbargroup.h"
#include "engine/gui/tests/widgettest.h"

#include <gtest/gtest.h>

namespace {

using namespace guitest;

class ScrollbarGroupTest : public WidgetGuiTest
{
};

// Two bars of 0 to 100 share half their ranges: 100 in all.
TEST_F(ScrollbarGroupTest, TheMembersStartSharingHalfTheirRanges)
{
    CScrollbarGroup* group = m_gui->CreateScrollbarGroup("widget_test_budget");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetScrollbars().size(), 2u);
    EXPECT_EQ(group->GetDistributor().GetTotal(), 100000);
    EXPECT_FLOAT_EQ(group->GetValue("widget_test_share_a"), 50.0f);
    EXPECT_FLOAT_EQ(group->GetValue("widget_test_share_b"), 50.0f);
    EXPECT_EQ(group->GetScrollbar("widget_test_share_b")->GetUserValue(), 1);
    EXPECT_EQ(group->GetScrollbar("nobody"), nullptr);
    EXPECT_FLOAT_EQ(group->GetValue("nobody"), 0.0f);
    EXPECT_TRUE(m_gui->Contains(group->GetScrollbar("widget_test_share_a")));
}

// The group's own writes reach it again; they start no distribution of
// their own, so a move ends with both bars set once.
TEST_F(ScrollbarGroupTest, MovingOneBarMovesTheOtherTheOppositeWay)
{
    CScrollbarGroup* group = m_gui->CreateScrollbarGroup("widget_test_budget");
    ASSERT_NE(group, nullptr);
    CScrollbar* a = group->GetScrollbar("widget_test_share_a");
    CScrollbar* b = group->GetScrollbar("widget_test_share_b");
    a->Show();
    b->Show();
    struct SCase
    {
        CScrollbar* moved;
        int32_t delta;
        float a, b;
    };
    for (const SCase& c : {SCase{a, 1000, 51.0f, 49.0f}, SCase{b, 10000, 41.0f, 59.0f},
                           SCase{a, -100000, 0.0f, 100.0f}, SCase{b, 5000, 0.0f, 100.0f}}) {
        c.moved->ChangeValue(c.delta, true);
        EXPECT_FLOAT_EQ(a->GetValue(), c.a) << c.delta;
        EXPECT_FLOAT_EQ(b->GetValue(), c.b) << c.delta;
    }
    // An arrow of one bar takes the step from the other.
    m_mouse.left = true;
    At({a->GetRightButton()}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_mouse.left = false;
    At({a->GetRightButton()}, {Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_FLOAT_EQ(a->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(b->GetValue(), 99.0f);
}

TEST_F(ScrollbarGroupTest, AMemberWithoutATypeIsSkippedAndTakesNoIndex)
{
    m_gui->ReadInterfaceFile(std::string(TARN_TEST_FIXTURES) + "/widgets/boxes.gui");
    m_gui->ResolveTypes();
    platformtest::CLogCapture log;
    CScrollbarGroup* group = m_gui->CreateScrollbarGroup("group_with_a_gap");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetScrollbars().size(), 1u);
    EXPECT_EQ(group->GetScrollbar("present")->GetUserValue(), 0);
    EXPECT_EQ(group->GetScrollbar("missing"), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "\"missing\""));
    EXPECT_FLOAT_EQ(group->GetDepth(), 3.0f);
    // One bar alone keeps half its range.
    EXPECT_FLOAT_EQ(group->GetValue("present"), 5.0f);
}

} // namespace
