// The GUI manager's frame: which widget hears an event, in what order,
// focus and Tab, closing and deleting, without any drawing.

#include "engine/gui/tests/guitest.h"

#include <gtest/gtest.h>

namespace {

using namespace guitest;

class DispatchTest : public ::testing::Test
{
protected:
    // Adds a shown widget as the newest one and returns a plain pointer; the manager owns it. By
    // default it takes no events and can have the focus.
    CCountingWidget* Add(bool consumes = false, bool focusable = true)
    {
        return m_manager.Adopt(std::make_unique<CCountingWidget>(&m_manager, consumes, focusable));
    }

    CTestGuiManager m_manager{nullptr};
    CFakeMouse m_mouse;
};

TEST_F(DispatchTest, KeyEventsGoToTheNewestShownWidgetFirstUntilOneConsumesThem)
{
    CCountingWidget* oldest = Add();
    CCountingWidget* consuming = Add(true);
    CCountingWidget* hidden = Add();
    hidden->Hide();
    CCountingWidget* newest = Add();
    m_manager.Frame(m_mouse, {Key('A'), Key('B')});
    // Each key passes from the newest widget down: the newest hears it without taking it, the
    // hidden one is passed over, and the consuming one ends the walk before the oldest.
    EXPECT_EQ(newest->received, (std::vector<int32_t>{'A', 'B'}));
    EXPECT_EQ(consuming->received, (std::vector<int32_t>{'A', 'B'}));
    EXPECT_TRUE(hidden->received.empty());
    EXPECT_TRUE(oldest->received.empty());
    EXPECT_TRUE(m_manager.left.empty());
    // Every shown widget is updated once a frame, the hidden one not.
    EXPECT_EQ(newest->updates, 1);
    EXPECT_EQ(hidden->updates, 0);
}

TEST_F(DispatchTest, TheFocusHearsKeysFirstAndMouseEventsGoOnlyToPickedWidgets)
{
    CCountingWidget* focus = Add(true);
    CCountingWidget* newest = Add(true);
    // The focus goes to the oldest widget, while newer ones could hear or take the key. That only
    // the focused one receives 'K' shows that focus comes before age.
    m_manager.SetFocus(focus);
    CCountingWidget* below = Add(false);
    CCountingWidget* top = Add(false);
    m_manager.picked = std::vector<CWidget*>{top, below};
    m_manager.Frame(m_mouse, {Key('K'), Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    EXPECT_EQ(focus->received, (std::vector<int32_t>{'K'}));
    EXPECT_TRUE(newest->received.empty());
    // Mouse actions are recorded as negative numbers, which keeps them apart from the key codes in
    // the same list.
    EXPECT_EQ(top->received, (std::vector<int32_t>{-MOUSE_ACTION_PRESS}));
    EXPECT_EQ(below->received, (std::vector<int32_t>{-MOUSE_ACTION_PRESS}));
    // Nobody consumed the press: it is left over.
    ASSERT_EQ(m_manager.left.size(), 1u);
    EXPECT_TRUE(top->WasHovered());
}

TEST_F(DispatchTest, OnlyTheTopmostWidgetThatTakesTheMouseIsHovered)
{
    struct SCase
    {
        const char* name;
        bool topLetsThrough;
        bool middleLetsThrough;
        bool middleHovered;
        bool bottomHovered;
        int hovered; // 0 top, 1 middle, 2 bottom
    };
    // Hovering runs down from the top and stops at the first widget that does not let the mouse
    // through. In the second case the top one lets it through, so the top and the middle are
    // hovered, the middle is the manager's hovered widget, and the bottom is not reached.
    for (const SCase& test : {SCase{"a window over another", false, false, false, false, 0},
                              SCase{"a text over a button", true, false, true, false, 1},
                              SCase{"texts over a background", true, true, true, true, 2}}) {
        CCountingWidget* bottom = Add();
        CCountingWidget* middle = Add();
        CCountingWidget* top = Add();
        top->letsMouseThrough = test.topLetsThrough;
        middle->letsMouseThrough = test.middleLetsThrough;
        m_manager.picked = std::vector<CWidget*>{top, middle, bottom};
        m_manager.Frame(m_mouse, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
        EXPECT_TRUE(top->WasHovered()) << test.name;
        EXPECT_EQ(middle->WasHovered(), test.middleHovered) << test.name;
        EXPECT_EQ(bottom->WasHovered(), test.bottomHovered) << test.name;
        const CWidget* widgets[] = {top, middle, bottom};
        EXPECT_EQ(m_manager.GetHovered(), widgets[test.hovered]) << test.name;
        // The press is still offered to every widget under the mouse.
        EXPECT_EQ(bottom->received, (std::vector<int32_t>{-MOUSE_ACTION_PRESS})) << test.name;
        // Runs outside a frame, so the widgets are deleted at once and the next case starts from
        // an empty list.
        m_manager.DestroyAll();
    }
}

TEST_F(DispatchTest, AClosedWidgetIsDeletedAtTheStartOfTheNextFrameAndLosesTheFocus)
{
    int destroyed = 0;
    CCountingWidget* widget = Add();
    widget->destroyed = &destroyed;
    m_manager.SetFocus(widget);
    m_manager.picked = std::vector<CWidget*>{};
    // The handler closes the very widget whose input is being handled. Deleting it at once would
    // destroy it under its own call, so the deletion waits for the next frame.
    widget->onInput = [widget] { widget->Close(); };
    m_manager.Frame(m_mouse, {Key('X')});
    // Closed by its own handler: still there until the next frame.
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(m_manager.Contains(widget));
    m_manager.Frame(m_mouse);
    EXPECT_EQ(destroyed, 1);
    // The manager drops its focus pointer along with the widget; otherwise it would point to a
    // deleted object.
    EXPECT_EQ(m_manager.GetFocus(), nullptr);
    EXPECT_TRUE(m_manager.GetObjects().empty());
}

// The frames skip the search for closed widgets while none closed and none
// joined: a widget closed after quiet frames, one that joins the list
// already closed, and one that a deleted widget's destructor closes during
// the search still go at the start of the next frame.
TEST_F(DispatchTest, EveryClosedWidgetGoesAtTheNextFrameAlsoAfterQuietFrames)
{
    int destroyed = 0;
    CCountingWidget* older = Add();
    CCountingWidget* newer = Add();
    older->destroyed = &destroyed;
    newer->destroyed = &destroyed;
    // Three frames without a close or a new widget, so that the manager has reached the state in
    // which it skips the search.
    for (int frame = 0; frame < 3; ++frame)
        m_manager.Frame(m_mouse);
    older->Close();
    m_manager.Frame(m_mouse);
    EXPECT_EQ(destroyed, 1) << "closed after quiet frames";
    EXPECT_EQ(m_manager.GetObjects(), (std::vector<CWidget*>{newer}));

    m_manager.Frame(m_mouse);
    auto closedAlready = std::make_unique<CCountingWidget>(&m_manager);
    closedAlready->destroyed = &destroyed;
    // Closed before the manager knows it, so the close cannot be noticed there; joining the list
    // has to start a search by itself.
    closedAlready->Close();
    m_manager.Adopt(std::move(closedAlready));
    m_manager.Frame(m_mouse);
    EXPECT_EQ(destroyed, 2) << "joined closed";

    // The search goes from the newest: an older widget closed by a newer
    // one's destructor goes in the same search, a newer one closed by an
    // older one's destructor (passed already) at the next frame.
    CCountingWidget* closing = Add();
    closing->destroyed = &destroyed;
    closing->onDestroyed = [newer] { newer->Close(); };
    m_manager.Frame(m_mouse);
    closing->Close();
    m_manager.Frame(m_mouse);
    // Two more than before: the closing widget is the newest and is met first, and its destructor
    // closes the older one while that still lies ahead.
    EXPECT_EQ(destroyed, 4) << "closed by a destructor ahead of the search";
    EXPECT_TRUE(m_manager.GetObjects().empty());

    CCountingWidget* first = Add();
    CCountingWidget* second = Add();
    first->destroyed = &destroyed;
    second->destroyed = &destroyed;
    first->onDestroyed = [second] { second->Close(); };
    m_manager.Frame(m_mouse);
    first->Close();
    m_manager.Frame(m_mouse);
    // Only the older widget has gone, making 5. Its destructor closed the newer one after the
    // search had passed it, so that one is still held and makes 6 a frame later.
    EXPECT_EQ(destroyed, 5);
    EXPECT_TRUE(m_manager.Contains(second));
    m_manager.Frame(m_mouse);
    EXPECT_EQ(destroyed, 6) << "closed by a destructor behind the search";
    EXPECT_TRUE(m_manager.GetObjects().empty());
}

TEST_F(DispatchTest, DestroyAllFromAHandlerEndsTheFrameAndDeletesEverythingNextFrame)
{
    int destroyed = 0;
    CCountingWidget* last = Add();
    CCountingWidget* first = Add();
    last->destroyed = &destroyed;
    first->destroyed = &destroyed;
    // DestroyAll is called from within a widget's input, while the frame is still walking the
    // list, so the deletion has to be put off.
    first->onInput = [this] { m_manager.DestroyAll(); };
    m_manager.Frame(m_mouse, {Key('A'), Key('B')});
    // The first key ends the event round: 'B' is not delivered even to the widget that heard 'A',
    // and the older widget hears neither.
    EXPECT_EQ(first->received, (std::vector<int32_t>{'A'}));
    EXPECT_TRUE(last->received.empty());
    EXPECT_EQ(destroyed, 0);
    m_manager.Frame(m_mouse);
    EXPECT_EQ(destroyed, 2);
    // Outside a frame everything goes at once.
    Add()->destroyed = &destroyed;
    m_manager.DestroyAll();
    // Counted at once, without another frame: 2 from before and the new widget make 3.
    EXPECT_EQ(destroyed, 3);
}

TEST_F(DispatchTest, TabMovesTheFocusToTheNextNewerWidgetAndWrapsToTheOldest)
{
    CCountingWidget* oldest = Add();
    // Lies between the oldest and the middle one in age, so a Tab that did not skip it would stop
    // here on the second press.
    Add(false, false); // cannot take the focus
    CCountingWidget* middle = Add();
    CCountingWidget* newest = Add();
    m_manager.picked = std::vector<CWidget*>{};
    m_manager.Frame(m_mouse, {Key(VK_TAB)});
    // With no focus to start from, Tab begins at the oldest widget.
    EXPECT_EQ(m_manager.GetFocus(), oldest);
    m_manager.Frame(m_mouse, {Key(VK_TAB)});
    EXPECT_EQ(m_manager.GetFocus(), middle);
    m_manager.Frame(m_mouse, {Key(VK_TAB)});
    EXPECT_EQ(m_manager.GetFocus(), newest);
    m_manager.Frame(m_mouse, {Key(VK_TAB)});
    EXPECT_EQ(m_manager.GetFocus(), oldest);
    // The wrap to the oldest takes the focus from the newest, its single loss. The Tab keys count
    // as consumed, so none are left over.
    EXPECT_EQ(newest->losses, 1);
    EXPECT_TRUE(m_manager.left.empty());
}

TEST_F(DispatchTest, TheOlderOfTwoRequestsWinsAndALockedFocusStays)
{
    CCountingWidget* older = Add();
    CCountingWidget* newer = Add();
    older->RequestFocus();
    newer->RequestFocus();
    m_manager.Frame(m_mouse);
    EXPECT_EQ(m_manager.GetFocus(), older);
    // The request that lost was used up in the same frame; it does not wait and take the focus
    // later.
    EXPECT_FALSE(newer->TakeFocusRequest());

    older->SetFocusLock(true);
    newer->RequestFocus();
    m_manager.Frame(m_mouse);
    EXPECT_EQ(m_manager.GetFocus(), older);
    older->SetFocusLock(false);
    // Asked again after the unlocking, so the test does not depend on what became of the request
    // made under the lock.
    newer->RequestFocus();
    m_manager.Frame(m_mouse);
    EXPECT_EQ(m_manager.GetFocus(), newer);
    EXPECT_EQ(older->losses, 1);
}

// Held or already released when the frame reads the mouse, a left press on
// nothing takes the focus away; a release or another button does not.
TEST_F(DispatchTest, ALeftPressOnNothingTakesTheFocusAway)
{
    struct SCase
    {
        const char* name;
        bool leftHeld;
        std::vector<std::pair<int32_t, int32_t>> events; // action, button
        bool kept;
    };
    const std::vector<SCase> cases = {
        {"press held", true, {{MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT}}, false},
        {"press and release in one frame",
         false,
         {{MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT}, {MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT}},
         false},
        {"release alone", false, {{MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT}}, true},
        {"right press", false, {{MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT}}, true},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Widgets of earlier cases stay in the manager. Each case gives the focus to a new one,
        // whose losses start at 0, so the cases do not disturb each other's counts.
        CCountingWidget* widget = Add();
        m_manager.SetFocus(widget);
        m_manager.picked = std::vector<CWidget*>{};
        m_mouse.left = test.leftHeld;
        std::vector<CGuiEvent> events;
        for (const auto& [action, button] : test.events)
            events.push_back(Mouse(m_mouse, action, button));
        m_manager.Frame(m_mouse, std::move(events));
        EXPECT_EQ(m_manager.GetFocus() == widget, test.kept);
        EXPECT_EQ(widget->losses, test.kept ? 0 : 1);
    }
}

TEST_F(DispatchTest, ListOrderAndLayers)
{
    // An empty manager answers -1. With widgets, the layer is that of the greatest depth, here the
    // 3.5 set below.
    EXPECT_EQ(m_manager.GetTopLayer(), -1.0f);
    CCountingWidget* first = Add();
    CCountingWidget* second = Add();
    second->SetDepth(3.5f);
    EXPECT_EQ(m_manager.GetTopLayer(), 3.5f);
    // The list runs from the newest to the oldest; moving a widget to the front or the back
    // changes its place in this same list.
    EXPECT_EQ(m_manager.GetObjects(), (std::vector<CWidget*>{second, first}));
    m_manager.BringToFront(first);
    EXPECT_EQ(m_manager.GetObjects(), (std::vector<CWidget*>{first, second}));
    m_manager.SendToBack(first);
    EXPECT_EQ(m_manager.GetObjects(), (std::vector<CWidget*>{second, first}));
}

TEST_F(DispatchTest, DeletingTheHoveredWidgetLeavesNoHoveredWidget)
{
    CCountingWidget* widget = Add();
    m_manager.picked = std::vector<CWidget*>{widget};
    m_manager.Frame(m_mouse);
    EXPECT_EQ(m_manager.GetHovered(), widget);
    widget->Close();
    // With nothing under the mouse in the second frame, no other widget replaces the hovered one.
    // The null therefore shows that the deletion itself cleared the pointer.
    m_manager.picked = std::vector<CWidget*>{};
    m_manager.Frame(m_mouse);
    EXPECT_EQ(m_manager.GetHovered(), nullptr);
}

} // namespace

namespace {

// The same key code is tried with different messages: the down key counts only as a key-down and
// the space only as a character, while Tab is also accepted as a character.
TEST(KeyRecordTest, TestsReadTheCodeAndTheMessage)
{
    // Nothing is held on the keyboard of a test.
    const CInputEvent down{VK_DOWN, WM_KEYDOWN};
    const CInputEvent downCharacter{VK_DOWN, WM_CHAR};
    EXPECT_TRUE(down.IsDownKey());
    EXPECT_FALSE(downCharacter.IsDownKey());
    EXPECT_TRUE(CInputEvent{}.IsEmpty());
    EXPECT_FALSE(down.IsEmpty());
    EXPECT_TRUE((CInputEvent{VK_LEFT, WM_KEYDOWN}.IsPlainLeft()));
    EXPECT_FALSE((CInputEvent{VK_LEFT, WM_KEYDOWN}.IsControlLeft()));
    EXPECT_TRUE((CInputEvent{VK_DELETE, WM_KEYDOWN}.IsPlainDelete()));
    EXPECT_TRUE((CInputEvent{VK_TAB, WM_CHAR}.IsTab()));
    // Function keys run from F1 to F24: 23 past the first is the last of them, and 24 past it is
    // already outside the range.
    EXPECT_TRUE((CInputEvent{VK_F1 + 23, WM_KEYDOWN}.IsFunctionKey()));
    EXPECT_FALSE((CInputEvent{VK_F1 + 24, WM_KEYDOWN}.IsFunctionKey()));
    EXPECT_TRUE((CInputEvent{' ', WM_CHAR}.IsSpaceCharacter()));
    EXPECT_FALSE((CInputEvent{' ', WM_KEYDOWN}.IsSpaceCharacter()));
    EXPECT_TRUE((CInputEvent{VK_NEXT, WM_KEYDOWN}.IsPageDown()));
    EXPECT_TRUE((CInputEvent{VK_HOME, WM_KEYDOWN}.IsHomeKey()));
}

} // namespace

namespace {

TEST(ReadingManagerTest, AManagerWithoutGraphicsBuildsNothing)
{
    // With null graphics each creation returns null instead of failing, and nothing joins the list
    // of objects.
    CGuiManager manager(nullptr);
    EXPECT_EQ(manager.CreateWindow("any"), nullptr);
    EXPECT_EQ(manager.CreateTextBox("any"), nullptr);
    EXPECT_EQ(manager.CreateButton("any"), nullptr);
    EXPECT_TRUE(manager.GetObjects().empty());
}

} // namespace
