// Scroll bars: snapping, notification, the arrows (with Shift and held
// down), dragging, locking and placement, built from the widget test
// window's file.

#include "engine/gui/guibutton.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/scrollbartype.h"
#include "engine/gui/tests/widgettest.h"
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace guitest;

// Keeps the values in the order they arrive, in thousandths (0.7 comes as 700), and counts the
// call without a value separately, so a test can see how often a bar tells its listeners.
class CRecordingValueListener final : public CValueListener
{
public:
    void OnValueChanged(CValueControl&, int32_t value) override { values.push_back(value); }
    void OnChanged() override { ++changes; }
    std::vector<int32_t> values;
    int changes = 0;
};

// A keyboard whose Shift the test holds.
class CShiftKeyboard final : public CDirectInput
{
public:
    bool shift = false;
    bool HandleKeyMessage(uint32_t, uint32_t, uint32_t) override { return true; }
    bool Update() override { return true; }
    bool WasKeyPressed(uint32_t) const override { return false; }
    bool WasKeyPressedEx(uint32_t, uint32_t) const override { return false; }
    bool AnyKeyPressed() const override { return false; }
    // Agrees with IsShiftDown, so the answer is the same whichever way Shift is asked for.
    bool IsKeyDown(uint32_t key) const override { return shift && key == VK_SHIFT; }
    bool IsShiftDown() const override { return shift; }
    bool IsAltDown() const override { return false; }
    bool IsCtrlDown() const override { return false; }
    // The leading :: is needed: without it the name would find this member and call itself without
    // end.
    CInputEvent KeyFromName(const std::string& name) const override { return ::KeyFromName(name); }
};

class ScrollbarTest : public WidgetGuiTest
{
protected:
    // The window's horizontal slider: 0 to 1 in steps of 0.1 from 0.5, 160 x
    // 16 at (20, 100) of the window at (20, 20); the arrows and the slider
    // 32 x 16, so the slider travels 64 pixels from x 72 on the screen.
    CScrollbar* Slider()
    {
        CFixedWindow* window = OpenWindow();
        // May return null after a failed expectation, so callers check the bar before they use it.
        CScrollbar* bar = window != nullptr ? window->GetScrollbar("widget_test_slider") : nullptr;
        EXPECT_NE(bar, nullptr);
        return bar;
    }

    // One frame of input through the widgets named, then drawn, so that the
    // parts' screen places are current.
    void Step(std::vector<CWidget*> picked, std::vector<CGuiEvent> events = {})
    {
        At(std::move(picked), std::move(events));
        Frame();
    }

    // A press and a release of the left button on the widget.
    void Click(CWidget* widget)
    {
        // The button's state is set along with the event, so that both tell the same story in the
        // frame. The cursor stays where the test last put it, which matters for a click on the
        // track.
        m_mouse.left = true;
        At({widget}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
        m_mouse.left = false;
        At({widget}, {Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    }
};

TEST_F(ScrollbarTest, ValuesSnapToTheNearestStepAndTheLowerOfTwo)
{
    CScrollbar* bar = Slider();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    // Both ends count: 0 to 1 in steps of 0.1 makes ten steps and eleven positions.
    EXPECT_EQ(bar->GetRange().count, 11);
    struct SCase
    {
        float in, out;
    };
    // The cases cover both sides of a midpoint, the midpoint itself (0.45 goes down to 0.4),
    // values beyond either end, and one just below the maximum.
    for (const SCase& c : {SCase{0.449f, 0.4f}, SCase{0.45f, 0.4f}, SCase{0.46f, 0.5f}, SCase{1.3f, 1.0f},
                           SCase{-2.0f, 0.0f}, SCase{0.999f, 1.0f}}) {
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.out) << c.in;
    }
    // Positions of 0.3 up to 1: 0, 0.3, 0.6, 0.9.
    const CScrollRange thirds = CScrollRange::Make(0, 1000, 300);
    EXPECT_EQ(thirds.count, 4);
    bar->SetRange(thirds.minimum, thirds.maximum, thirds.step, thirds.count);
    // The maximum is no position of this range, since 0.9 + 0.3 would pass it; SetValue therefore
    // lands on 0.9, the nearest one.
    bar->SetValue(1.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.9f);
    // Outside the range a change stops at the bound, unsnapped.
    bar->ChangeValue(5000, true);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
}

TEST_F(ScrollbarTest, AHorizontalBarTellsItsListenersTwiceAVerticalOneOnce)
{
    CScrollbar* horizontal = Slider();
    CScrollbar* vertical = m_gui->CreateScrollbar("widget_test_list_scroll");
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    ASSERT_FALSE(vertical->IsHorizontal());
    CRecordingValueListener across;
    CRecordingValueListener down;
    horizontal->AddListener(&across);
    vertical->AddListener(&down);
    horizontal->SetValue(0.7f);
    vertical->SetValue(1.0f);
    // Both kinds of call come twice for the one SetValue: two values of 700 and two changes.
    EXPECT_EQ(across.values, (std::vector<int32_t>{700, 700}));
    EXPECT_EQ(across.changes, 2);
    EXPECT_EQ(down.values, (std::vector<int32_t>{1000}));
    // Above the maximum: the maximum, in thousandths.
    across.values.clear();
    horizontal->SetValue(4.0f);
    EXPECT_EQ(across.values, (std::vector<int32_t>{1000, 1000}));
    // Asking clears the mark: the two values set above give one true, and the next call gives
    // false.
    EXPECT_TRUE(horizontal->TakeChanged());
    EXPECT_FALSE(horizontal->TakeChanged());
}

TEST_F(ScrollbarTest, ArrowsStepTheValueAndShiftStepsTenTimesFurther)
{
    CScrollbar* bar = Slider();
    ASSERT_NE(bar, nullptr);
    Click(bar->GetRightButton());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f);
    Click(bar->GetLeftButton());
    // Two clicks from 0.6 pass the starting value, so the left arrow is seen to lower it and not
    // merely to undo the right one.
    Click(bar->GetLeftButton());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.4f);

    // With a step of one thousandth an arrow moves by 0.01, with Shift 0.1.
    const CScrollRange fine = CScrollRange::Make(0, 1000, 1);
    bar->SetRange(fine.minimum, fine.maximum, fine.step, fine.count);
    bar->SetValue(0.457f);
    // With 1001 positions a thousandth apart, 0.457 is itself a position and is not moved by
    // snapping.
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.457f);
    Click(bar->GetRightButton());
    EXPECT_NEAR(bar->GetValue(), 0.467f, 1e-6);
    CShiftKeyboard keyboard;
    keyboard.shift = true;
    // Click cannot be used here, because the test manager's Frame passes no keyboard. The events
    // go to DispatchEvents directly, with the picked widget set by hand.
    m_gui->picked = std::vector<CWidget*>{bar->GetRightButton()};
    m_mouse.left = true;
    std::vector<CGuiEvent> press{Mouse(m_mouse, MOUSE_ACTION_PRESS)};
    m_gui->DispatchEvents(&m_mouse, &keyboard, press);
    m_mouse.left = false;
    std::vector<CGuiEvent> release{Mouse(m_mouse, MOUSE_ACTION_RELEASE)};
    // The keyboard goes with the release as well, as an arrow clicks on release. From 0.467 the
    // step with Shift is 0.1, which gives 0.567.
    m_gui->DispatchEvents(&m_mouse, &keyboard, release);
    EXPECT_NEAR(bar->GetValue(), 0.567f, 1e-6);
}

// A vertical bar's top arrow is its right button and lowers the value.
TEST_F(ScrollbarTest, AVerticalBarGrowsDownward)
{
    CScrollbar* bar = m_gui->CreateScrollbar("widget_test_list_scroll");
    ASSERT_NE(bar, nullptr);
    const CScrollRange range = CScrollRange::Make(0, 5000, 1000);
    bar->SetRange(range.minimum, range.maximum, range.step, range.count);
    bar->Show();
    // The left button is the bottom arrow here and raises the value by one step of 1000
    // thousandths, from 0 to 1.
    Click(bar->GetLeftButton());
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    Click(bar->GetRightButton());
    // The second click comes at the minimum already and must leave the value at 0.
    Click(bar->GetRightButton());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    // At the minimum the slider sits right under the top arrow.
    Frame();
    const CPoint top = bar->GetRightButton()->GetScreenPosition();
    EXPECT_EQ(bar->GetSlider()->GetScreenPosition(), (CPoint{top.x, top.y + 16}));
    bar->SetValue(5.0f);
    Frame();
    const CPoint bottom = bar->GetLeftButton()->GetScreenPosition();
    // The slider is 16 high, so at the maximum its lower edge meets the top of the bottom arrow.
    EXPECT_EQ(bar->GetSlider()->GetScreenPosition(), (CPoint{bottom.x, bottom.y - 16}));
}

TEST_F(ScrollbarTest, HoldingAnArrowRepeatsOnlyAfterAPauseAndFasterTheLonger)
{
    CScrollbar* bar = Slider();
    ASSERT_NE(bar, nullptr);
    // One step is 1.0 and the maximum 1000, so each repeat adds 1 to the value and no bound cuts
    // the count short.
    const CScrollRange range = CScrollRange::Make(0, 1'000'000, 1000);
    bar->SetRange(range.minimum, range.maximum, range.step, range.count);
    bar->SetValue(0.0f);
    CGuiButton* more = bar->GetRightButton();
    m_mouse.left = true;
    At({more}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    struct SCase
    {
        double now;
        float value;
    };
    // From 0.15 s every frame repeats ceil(t / 0.15) - 1 times.
    for (const SCase& c : {SCase{0.05, 0.0f}, SCase{0.1, 0.0f}, SCase{0.2, 1.0f}, SCase{0.35, 3.0f},
                           SCase{0.5, 6.0f}, SCase{0.51, 9.0f}}) {
        // The fake clock holds a reference to now, so setting it winds on a clock that is already
        // running.
        m_gui->now = c.now;
        At({more});
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value) << "at " << c.now;
    }
    // The release clicks once more and stops the clock.
    m_mouse.left = false;
    At({more}, {Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_FLOAT_EQ(bar->GetValue(), 10.0f);
    m_gui->now = 2.0;
    m_mouse.left = true;
    At({more}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_gui->now = 2.1;
    At({more});
    // Only 0.1 s after the second press nothing repeats yet. Had the clock run on from the first
    // press, 2.1 s would have brought many repeats.
    EXPECT_FLOAT_EQ(bar->GetValue(), 10.0f);
}

TEST_F(ScrollbarTest, DraggingTheSliderSnapsToStepsAndStopsAtTheEnds)
{
    CScrollbar* bar = Slider();
    ASSERT_NE(bar, nullptr);
    // Draws once before anything is read, since the parts' screen places come from the drawing.
    Step({});
    // 160 pixels less two arrows and the slider, each 32 wide, leave 64.
    EXPECT_FLOAT_EQ(bar->GetTravel(), 64.0f);
    CQuadButton* slider = bar->GetSlider();
    EXPECT_EQ(slider->GetScreenPosition(), (CPoint{72 + 32, 120}));
    // Six pixels inside the slider, whose left edge is at 104. The cases below show that this
    // distance is not kept: the value follows the mouse's own distance from x 72.
    m_mouse.cursor = {110, 128};
    m_mouse.left = true;
    Step({slider}, {Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    struct SCase
    {
        int32_t mouseX;
        float value;
    };
    // 40 of 64 pixels is 0.625, snapped to 0.6.
    for (const SCase& c : {SCase{112, 0.6f}, SCase{300, 1.0f}, SCase{0, 0.0f}, SCase{72 + 19, 0.3f}}) {
        m_mouse.cursor = {c.mouseX, 128};
        // Nothing is under the mouse here, yet the drag goes on: once pressed, the slider follows
        // the mouse until the release.
        Step({});
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value) << "mouse at " << c.mouseX;
        Step({});
        // The slider stands at the snapped value, not under the mouse: 0.6 * 64 = 38.4 rounds to
        // 38, so it is at x 110 while the mouse is at 112.
        EXPECT_EQ(slider->GetScreenPosition().x, 72 + static_cast<int32_t>(std::lround(c.value * 64.0f)));
    }
    m_mouse.left = false;
    Step({slider}, {Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    // 78 pixels from the start would give 1.0 if the drag were still on, so the 0.3 below shows
    // that the release ended it.
    m_mouse.cursor = {150, 128};
    Step({});
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.3f);
    // A click on the track jumps there: 58 of 64 pixels.
    m_mouse.cursor = {72 + 58, 128};
    // Click leaves the cursor alone, so the place set above decides the value: 58 / 64 is about
    // 0.906, which snaps to 0.9.
    Click(bar->GetTrack());
    Frame();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.9f);
}

TEST_F(ScrollbarTest, ALockableSliderIsSwitchedByARightClickUnlessLocked)
{
    CScrollbar* bar = Slider();
    ASSERT_NE(bar, nullptr);
    CQuadButton* slider = bar->GetSlider();
    // Press and release both go to the slider, as the switch takes a full click. The events alone
    // carry the right button here; the mouse's state for it stays unset.
    const auto rightClick = [&] {
        At({slider}, {Mouse(m_mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT)});
        At({slider}, {Mouse(m_mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT)});
    };
    rightClick();
    EXPECT_TRUE(slider->IsDisabled());
    // While the slider is disabled the arrows do nothing.
    Click(bar->GetRightButton());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f);
    rightClick();
    EXPECT_FALSE(slider->IsDisabled());
    Click(bar->GetRightButton());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f);
    // Lock disables the slider as a right click does, but the right click that follows must no
    // longer enable it.
    bar->Lock();
    EXPECT_TRUE(slider->IsDisabled());
    rightClick();
    EXPECT_TRUE(slider->IsDisabled());
}

TEST_F(ScrollbarTest, ABarSizedThenPlacedStandsOnOneLine)
{
    CScrollbar* bar = m_gui->CreateScrollbar("widget_test_hbar");
    ASSERT_NE(bar, nullptr);
    bar->SetSize(200, -1);
    // Comes after SetSize, and the right arrow has to end at the new width: 300 + 200 - 32 = 468.
    bar->SetBarPosition(300, 400);
    bar->Show();
    Frame();
    const std::vector<CWidget*> parts{bar->GetLeftButton(), bar->GetTrack(), bar->GetSlider(), bar->GetRightButton()};
    for (CWidget* part : parts)
        EXPECT_EQ(part->GetScreenPosition().y, 400);
    EXPECT_EQ(bar->GetLeftButton()->GetScreenPosition().x, 300);
    EXPECT_EQ(bar->GetRightButton()->GetScreenPosition().x, 300 + 200 - 32);
    // Hiding and showing again must not send the slider back to a place from before the bar was
    // moved.
    bar->Hide();
    bar->Show();
    Frame();
    EXPECT_EQ(bar->GetSlider()->GetScreenPosition().y, 400);
}

// A range without width has its one value at the start of the track.
TEST_F(ScrollbarTest, ARangeWithoutWidthPutsTheSliderAtTheStart)
{
    CScrollbar* bar = Slider();
    ASSERT_NE(bar, nullptr);
    // Minimum and maximum are equal, so the value's share of the range would be 0 / 0. The offset
    // has to come out as 0; a NaN would fail the comparison below.
    bar->SetRange(0, 0, 1000, 1);
    bar->SetValue(0.0f);
    EXPECT_FLOAT_EQ(bar->GetSliderOffset(), 0.0f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    Frame();
    EXPECT_EQ(bar->GetSlider()->GetScreenPosition().x, 72);
}

TEST_F(ScrollbarTest, ABarWithoutItsButtonTypesIsRefusedNothingButItsParts)
{
    // Set up before the bar is created, because creating it is what logs the error.
    platformtest::CLogCapture log;
    CScrollbar* bar = m_gui->CreateScrollbar("sample_scrollbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSlider(), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "has no nested button type"));
    // With no slider to move, setting the value and showing the bar must still work: the bar
    // exists and counts as shown without its parts.
    bar->SetValue(0.5f);
    bar->Show();
    EXPECT_TRUE(bar->IsShown());
}

} // namespace
