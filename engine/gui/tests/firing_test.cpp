// Which listener operations a button fires, in which order, for each mouse
// and key event and each frame's update; and a click that comes in the same
// frame as the mouse's move onto the button, through the graphics engine's
// own picking.

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/tests/samplegui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace guitest;

// Writes down every operation it hears, in order.
class CRecordingListener final : public CMemberCallbackBase
{
public:
    void OnClicked(CWidget*) override { heard.push_back("click-widget"); }
    void OnClick() override { heard.push_back("click"); }
    void OnPress() override { heard.push_back("press"); }
    void OnRelease() override { heard.push_back("release"); }
    void OnDoubleClicked(CWidget*) override { heard.push_back("double-widget"); }
    void OnDoubleClick() override { heard.push_back("double"); }
    void OnRightClicked(CWidget*) override { heard.push_back("right-widget"); }
    void OnHeld() override { heard.push_back("hold"); }
    void OnMouseEnter() override { heard.push_back("enter"); }

    std::vector<std::string> heard;
};

class CPlainButton final : public CButton
{
public:
    explicit CPlainButton(CGuiManager* manager) : CButton(nullptr, manager) { m_shown = true; }
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    void UpdateVisual(CInputHandler*) override {}
};

// One frame: where the mouse is, which buttons it holds at the update, and
// the events that came in the frame.
struct SFrame
{
    bool over = true;
    bool left = false;
    bool right = false;
    std::vector<std::pair<int32_t, int32_t>> events; // action, button; action 0 is the shortcut key
};

struct SFiringCase
{
    const char* name;
    std::vector<SFrame> frames;
    std::vector<std::string> heard;
    int32_t state;
    bool disabled = false;
};

constexpr int32_t PRESS = MOUSE_ACTION_PRESS;
constexpr int32_t RELEASE = MOUSE_ACTION_RELEASE;
constexpr int32_t DOUBLE = MOUSE_ACTION_DOUBLE_CLICK;
constexpr int32_t LEFT = MOUSE_BUTTON_LEFT;
constexpr int32_t RIGHT = MOUSE_BUTTON_RIGHT;

TEST(FiringTableTest, EachEventFiresItsOperationsInOrder)
{
    const std::vector<SFiringCase> cases = {
        {"press and release over the button",
         {{true, true, false, {{PRESS, LEFT}}}, {true, false, false, {{RELEASE, LEFT}}}},
         {"press", "press", "click", "click-widget", "release"},
         CButton::STATE_OVER},
        {"press and release in one frame",
         {{true, false, false, {{PRESS, LEFT}, {RELEASE, LEFT}}}},
         {"press", "click", "click-widget", "release"},
         CButton::STATE_OVER},
        // Every update with the mouse off the button lets it go, so a press
        // carried off and back is no longer the one that clicks.
        {"release outside after a press over it",
         {{true, true, false, {{PRESS, LEFT}}}, {false, false, false, {}}, {true, false, false, {{RELEASE, LEFT}}}},
         {"press", "press", "release"},
         CButton::STATE_OVER},
        {"press, move off held, let go off",
         {{true, true, false, {{PRESS, LEFT}}}, {false, true, false, {}}, {false, false, false, {{RELEASE, LEFT}}}},
         {"press", "press", "release", "release"},
         CButton::STATE_UP},
        {"press, move off held and back, let go over",
         {{true, true, false, {{PRESS, LEFT}}}, {false, true, false, {}}, {true, true, false, {}},
          {true, false, false, {{RELEASE, LEFT}}}},
         {"press", "press", "release", "press", "click", "click-widget", "release"},
         CButton::STATE_OVER},
        {"release without a press", {{true, false, false, {{RELEASE, LEFT}}}}, {}, CButton::STATE_OVER},
        {"a release lost to another widget: the update completes the click",
         {{true, true, false, {{PRESS, LEFT}}}, {true, false, false, {}}},
         {"press", "press", "click"},
         CButton::STATE_OVER},
        {"the left button held while the mouse comes over the button presses it",
         {{false, true, false, {}}, {true, true, false, {}}, {true, false, false, {{RELEASE, LEFT}}}},
         {"release", "press", "click", "click-widget", "release"},
         CButton::STATE_OVER},
        {"double click", {{true, false, false, {{DOUBLE, LEFT}}}}, {"double", "double-widget"}, CButton::STATE_OVER},
        {"double click of the right button", {{true, false, false, {{DOUBLE, RIGHT}}}}, {"double", "double-widget"},
         CButton::STATE_OVER},
        {"right press and release over the button",
         {{true, false, true, {{PRESS, RIGHT}}}, {true, false, false, {{RELEASE, RIGHT}}}},
         {"right-widget"},
         CButton::STATE_OVER},
        {"right release outside forgets the right press",
         {{true, false, true, {{PRESS, RIGHT}}}, {false, false, false, {}}, {true, false, false, {{RELEASE, RIGHT}}}},
         {"release"},
         CButton::STATE_OVER},
        {"the shortcut key over the button", {{true, false, false, {{0, 0}}}}, {"click", "click-widget"},
         CButton::STATE_OVER},
        {"the shortcut key with the mouse elsewhere", {{false, false, false, {{0, 0}}}},
         {"click", "click-widget", "release"}, CButton::STATE_UP},
        {"the mouse resting elsewhere lets go on every update", {{false, false, false, {}}, {false, false, false, {}}},
         {"release", "release"}, CButton::STATE_UP},
        {"a disabled button",
         {{true, true, true, {{PRESS, LEFT}, {RELEASE, LEFT}, {DOUBLE, LEFT}, {PRESS, RIGHT}, {RELEASE, RIGHT}, {0, 0}}}},
         {},
         CButton::STATE_DISABLED,
         true},
    };
    for (const SFiringCase& test : cases) {
        SCOPED_TRACE(test.name);
        CTestGuiManager manager(nullptr);
        CFakeMouse mouse;
        auto* button = manager.Adopt(std::make_unique<CPlainButton>(&manager));
        button->SetShortcut(CInputEvent{VK_RETURN, WM_KEYDOWN});
        CRecordingListener listener;
        button->AddListener(&listener);
        if (test.disabled)
            button->Disable();
        for (const SFrame& frame : test.frames) {
            manager.picked = frame.over ? std::vector<CWidget*>{button} : std::vector<CWidget*>{};
            mouse.left = frame.left;
            mouse.right = frame.right;
            std::vector<CGuiEvent> events;
            for (const auto& [action, which] : frame.events)
                events.push_back(action == 0 ? Key(VK_RETURN) : Mouse(mouse, action, which));
            manager.Frame(mouse, std::move(events));
        }
        EXPECT_EQ(listener.heard, test.heard);
        EXPECT_EQ(button->GetState(), test.state);
    }
}

TEST(FiringTableTest, ListenersRunInTheOrderAddedAndOneAddedTwiceRunsTwice)
{
    CTestGuiManager manager(nullptr);
    CFakeMouse mouse;
    auto* button = manager.Adopt(std::make_unique<CPlainButton>(&manager));
    manager.picked = std::vector<CWidget*>{button};
    std::vector<std::string> order;
    CMemberCallback first;
    first.onClick = [&order] { order.push_back("first"); };
    CMemberCallback second;
    second.onClick = [&order] { order.push_back("second"); };
    button->AddListener(&first);
    button->AddListener(&second);
    button->AddListener(&first);
    const auto click = [&] {
        manager.Frame(mouse, {Mouse(mouse, PRESS), Mouse(mouse, RELEASE)});
    };
    click();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first"}));
    order.clear();
    button->RemoveListener(&first);
    click();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

TEST(FiringTableTest, EveryHandlerPlaceRunsItsOwnOperationAndAnUnsetPlaceNothing)
{
    std::vector<std::string> heard;
    CMemberCallback callback;
    callback.onClick = [&] { heard.push_back("1"); };
    callback.onPress = [&] { heard.push_back("2"); };
    callback.onRelease = [&] { heard.push_back("3"); };
    callback.onHold = [&] { heard.push_back("4"); };
    callback.onMouseEnter = [&] { heard.push_back("5"); };
    callback.onDoubleClick = [&] { heard.push_back("6"); };
    callback.onClicked = [&](CWidget*) { heard.push_back("7"); };
    callback.onRightClicked = [&](CWidget*) { heard.push_back("8"); };
    callback.onDoubleClicked = [&](CWidget*) { heard.push_back("9"); };
    callback.onActivate = [&] { heard.push_back("10"); };
    CMemberCallbackBase& base = callback;
    base.OnClick();
    base.OnPress();
    base.OnRelease();
    base.OnHeld();
    base.OnMouseEnter();
    base.OnDoubleClick();
    base.OnClicked(nullptr);
    base.OnRightClicked(nullptr);
    base.OnDoubleClicked(nullptr);
    base.OnActivate();
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    callback.Reset();
    base.OnClick();
    base.OnDoubleClicked(nullptr);
    base.OnActivate();
    EXPECT_EQ(heard.size(), 10u);
}

TEST(FiringTableTest, AnActivationReachesTheListenersAfterOneThatLeavesTheList)
{
    CCallbackList listeners;
    std::vector<std::string> heard;
    CMemberCallback first;
    CMemberCallback second;
    first.onActivate = [&] {
        heard.push_back("first");
        listeners.Remove(&first);
    };
    second.onActivate = [&] { heard.push_back("second"); };
    listeners.Add(&first);
    listeners.Add(&second);
    listeners.NotifyActivate();
    listeners.NotifyActivate();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_EQ(listeners.GetCount(), 1u);
}

class FirstClickTest : public SampleGuiTest
{
};

// The mouse moves onto a button and clicks it before the next picture is
// drawn (a quick player, or a script driving the mouse): the click counts.
TEST_F(FirstClickTest, AClickInTheFrameOfTheMoveOntoTheButtonClicksIt)
{
    CFixedWindow* window = m_gui->CreateWindow("sample_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    CButton* agree = window->GetButton("agreebutton");
    ASSERT_NE(agree, nullptr);
    CRecordingListener listener;
    agree->AddListener(&listener);
    // Picking looks through the screen's viewport, as a screen makes it.
    const auto [width, height] = m_graphics->GetResolution();
    m_graphics->CreateViewport(0, PackPoint(width, height), {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, false, 0.785f,
                               static_cast<float>(width) / static_cast<float>(height), 1.0f, 100.0f, true);
    m_gui->picked.reset();

    m_mouse.cursor = {700, 500};
    Input();
    Frame();
    Input();
    Frame();
    ASSERT_FALSE(agree->WasHovered());

    const CPoint corner = agree->GetScreenPosition();
    m_mouse.cursor = {corner.x + 4, corner.y + 4};
    Input({Mouse(m_mouse, PRESS), Mouse(m_mouse, RELEASE)});
    // The frame's update then shows the button under the mouse; the two
    // frames before, with the mouse elsewhere, let it go.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"release", "release", "press", "click", "click-widget",
                                                        "release", "enter"}));

    // And away again: the button is no longer under the mouse in that frame,
    // and the press elsewhere does not reach it.
    m_mouse.cursor = {700, 500};
    Input({Mouse(m_mouse, PRESS)});
    EXPECT_FALSE(agree->WasHovered());
    EXPECT_EQ(listener.heard.size(), 8u);
    EXPECT_EQ(listener.heard.back(), "release");
}

} // namespace
