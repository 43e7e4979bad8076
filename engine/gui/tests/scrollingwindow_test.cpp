// The scrolling window: its scroll bars, the cut of its children at the
// view, moving and resizing it with the mouse, and what it refuses to build.

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/scrollingwindow.h"
#include "engine/gui/tests/widgettest.h"

#include <gtest/gtest.h>

namespace {

using namespace guitest;

// The fixture adds the types of boxes.gui to the base fixture's manager. Tests build a window with
// Open and then play the mouse one frame at a time. A drag is the distance between the cursors of
// two successive frames, so the order of the Mouse calls matters.
class ScrollingWindowTest : public WidgetGuiTest
{
protected:
    void SetUp() override
    {
        WidgetGuiTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the manager is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gui->ReadInterfaceFile(std::string(TARN_TEST_FIXTURES) + "/widgets/boxes.gui");
        m_gui->ResolveTypes();
    }

    // The view of 200 x 160 at (100, 100): "widget_test_inside" (32 x 16) at
    // (10, 10), "widget_test_beyond" at (188, 40), 20 pixels past the right.
    CScrollingWindow* Open(const std::string& name = "widget_test_scrolling")
    {
        CScrollingWindow* window = m_gui->CreateScrollingWindow(name);
        // An ASSERT needs a function returning void, so this only records the failure; callers
        // assert the pointer again before using it.
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Show();
        return window;
    }

    // A frame with the mouse at the point, the left button as given, over
    // the widgets named.
    void Mouse(const CPoint& at, bool left, std::vector<CWidget*> picked = {})
    {
        // The position stays in m_mouse, so the next call moves from here. The button is given as
        // state only, with no press or release event.
        m_mouse.cursor = at;
        m_mouse.left = left;
        At(std::move(picked));
    }
};

TEST_F(ScrollingWindowTest, ContentThatFitsShowsNoBarAndCutsNothing)
{
    CScrollingWindow* window = Open("fitting_scrolling");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->NeedsHorizontalScroll());
    EXPECT_FALSE(window->NeedsVerticalScroll());
    EXPECT_FALSE(window->GetHorizontalScrollbar()->IsShown());
    EXPECT_FALSE(window->GetVerticalScrollbar()->IsShown());
    EXPECT_EQ(window->GetCut(window->GetButton("only_button")), (std::pair<CPoint, CPoint>{}));
}

TEST_F(ScrollingWindowTest, AChildPastTheEdgeShowsTheBarAndIsCutAndScrolls)
{
    CScrollingWindow* window = Open();
    ASSERT_NE(window, nullptr);
    CGuiButton* inside = window->GetButton("widget_test_inside");
    CGuiButton* beyond = window->GetButton("widget_test_beyond");
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(beyond, nullptr);
    EXPECT_TRUE(window->NeedsHorizontalScroll());
    EXPECT_FALSE(window->NeedsVerticalScroll());
    EXPECT_TRUE(window->GetHorizontalScrollbar()->IsShown());
    // The first point of a cut counts pixels lost at the right and bottom: 188 + 32 = 220, which
    // is 20 more than the view's 200.
    EXPECT_EQ(window->GetCut(beyond).first, (CPoint{20, 0}));
    EXPECT_EQ(window->GetCut(inside), (std::pair<CPoint, CPoint>{}));
    EXPECT_EQ(beyond->GetPosition(), (CPoint{288, 140}));
    // The content runs from the leftmost child's left edge to the rightmost child's right edge, so
    // the empty 10 pixels before the first child do not count.
    EXPECT_EQ(window->GetContentWidth(), 188 + 32 - 10);
    EXPECT_EQ(window->GetContentHeight(), 40 + 16 - 10);

    // Scrolled by 30 every child moves 30 to the left and is cut again.
    window->GetHorizontalScrollbar()->SetValue(30.0f);
    EXPECT_EQ(window->GetScrollOffset(), (CPoint{30, 0}));
    EXPECT_EQ(inside->GetPosition(), (CPoint{80, 110}));
    EXPECT_EQ(beyond->GetPosition(), (CPoint{258, 140}));
    // The second point counts pixels lost at the left and top: the child now starts at 10 - 30 =
    // -20. The other child ends at 258 + 32 = 290, inside the view's edge at 300, and is whole
    // again.
    EXPECT_EQ(window->GetCut(inside).second, (CPoint{20, 0}));
    EXPECT_EQ(window->GetCut(beyond), (std::pair<CPoint, CPoint>{}));
}

TEST_F(ScrollingWindowTest, ButtonsNamedLikeTheBackgroundOrABorderAreNoChildren)
{
    CScrollingWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetButton("widget_test_view"), nullptr);
    EXPECT_EQ(window->GetButton("widget_test_border_h"), nullptr);
    EXPECT_EQ(window->GetButton("widget_test_border_v"), nullptr);
    EXPECT_EQ(window->FindElement("widget_test_inside"), window->GetButton("widget_test_inside"));
    EXPECT_EQ(m_gui->GetObjects().front(), window);
}

// A width or height of 140 or less is refused; the window keeps 5 pixels
// inside the screen.
TEST_F(ScrollingWindowTest, ResizingByTheBorderKeepsAMinimumSize)
{
    CScrollingWindow* window = Open();
    ASSERT_NE(window, nullptr);
    // The right border changes the height as well as the width, as the second case below shows.
    CWidget* border = window->GetRightBorder();
    struct SCase
    {
        CPoint to;
        CPoint size;
    };
    // From (300, 200): 139 x 300, then 141 x 300.
    for (const SCase& c : {SCase{{239, 340}, {200, 160}}, SCase{{241, 340}, {141, 300}}}) {
        // The frame with the button up ends the drag of the case before and sets the point from
        // which the next one is measured.
        Mouse({300, 200}, false);
        Mouse(c.to, true, {border});
        // In the first case the width would be 200 - 61 = 139. The height of 160 + 140 = 300 is
        // refused along with it, so a resize applies whole or not at all.
        EXPECT_EQ(window->GetSize(), c.size) << c.to.x;
    }
    Mouse({300, 200}, false);
    // Past the screen's bottom.
    const int32_t height = static_cast<int32_t>(CGraphicsSettings::MIN_HEIGHT);
    Mouse({300, 200 + height}, true, {window->GetBottomBorder()});
    EXPECT_EQ(window->GetSize(), (CPoint{141, 300}));
    // The bars' ranges follow the content against the new view.
    Mouse({300, 200}, false);
    // Ranges are held in thousandths of a pixel: 210 of content less 141 of view leaves 69 to
    // scroll, or 69000.
    EXPECT_EQ(window->GetHorizontalScrollbar()->GetRange().maximum, (188 + 32 - 10 - 141) * 1000);
}

TEST_F(ScrollingWindowTest, DraggingTheBackgroundStopsAtTheScreensEdges)
{
    CScrollingWindow* window = Open();
    ASSERT_NE(window, nullptr);
    CWidget* background = window->GetBackground();
    Mouse({150, 150}, false);
    Mouse({170, 160}, true, {background});
    EXPECT_EQ(window->GetPosition(), (CPoint{120, 110}));
    EXPECT_EQ(window->GetButton("widget_test_inside")->GetPosition(), (CPoint{130, 120}));
    // No widget is picked any more, yet the drag goes on while the button stays down, even with
    // the cursor off the screen.
    Mouse({-500, -500}, true);
    EXPECT_EQ(window->GetPosition(), (CPoint{0, 0}));
    Mouse({5000, 5000}, true);
    const auto [width, height] = m_graphics->GetResolution();
    EXPECT_EQ(window->GetPosition(), (CPoint{width - 5, height - 5}));
    // The release ends the drag without applying this frame's jump to (0, 0), and the free move
    // after it leaves the window alone too.
    Mouse({0, 0}, false);
    Mouse({100, 100}, false);
    EXPECT_EQ(window->GetPosition(), (CPoint{width - 5, height - 5}));
}

TEST_F(ScrollingWindowTest, ATypeWithoutItsBarsOrBordersBuildsNothing)
{
    platformtest::CLogCapture log;
    EXPECT_EQ(m_gui->CreateScrollingWindow("lacking_scrolling"), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "builds no scrolling window"));
    // Both names come from the single call above, so the build does not stop reporting at the
    // first part it lacks.
    EXPECT_TRUE(log.Contains(LOG_ERROR, "\"Scroll2\""));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "\"nowhere\""));
    EXPECT_EQ(m_gui->CreateScrollingWindow("widget_test_hbar"), nullptr);
}

TEST_F(ScrollingWindowTest, ClosingTakesEveryPartAway)
{
    const size_t before = m_gui->GetObjects().size();
    CScrollingWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_GT(m_gui->GetObjects().size(), before);
    window->Close();
    // A frame of input runs before the count, so the parts need not be gone the moment Close
    // returns.
    Input();
    EXPECT_EQ(m_gui->GetObjects().size(), before);
}

} // namespace
