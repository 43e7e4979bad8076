// Doubles for the interface tests: a mouse whose cursor and buttons the test
// sets, a clock the test winds on, a GUI manager whose widgets under the
// mouse the test names (or the graphics engine's picking when it names
// none), widgets that count what reaches them, and helpers for events.
#pragma once

#include "engine/gui/guimanager.h"
#include "engine/gui/widget.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace guitest
{

class CFakeMouse final : public CInputHandler
{
public:
    CPoint cursor;
    bool left = false;
    bool right = false;
    bool middle = false;
    // Notches of the wheel the frame reports.
    int32_t wheel = 0;
    // What the frame's poll answers: whether the cursor moved.
    bool moved = false;

    void SetCursor(int32_t) override {}
    void LoadCursors(const std::vector<std::string>&) override {}
    bool HandleMouseMessage(uint32_t, uint32_t, uint32_t) override { return false; }
    bool Update() override { return moved; }
    void SetMouseSpeed(int32_t) override {}
    void SetWheelFactor(int32_t) override {}
    bool IsRightButtonDown() const override { return right; }
    bool IsLeftButtonDown() const override { return left; }
    bool IsMiddleButtonDown() const override { return middle; }
    void SetMousePosition(const CPoint& position) override { cursor = position; }
    void SetScreenSize(int32_t, int32_t) override {}
    void ClearEventFlag() override {}
    CPoint GetMouseDelta() const override { return {}; }
    CPoint GetCursorPosInWindow() const override { return cursor; }
    int32_t GetWheelTotal() const override { return 0; }
    int32_t GetWheelDelta() const override { return wheel; }
    bool HasEvent() const override { return false; }
    void ClampPosition() override {}
};

// Reads the time the test sets; Stop holds 0 until the next Start.
class CFakeClock final : public CClock
{
public:
    explicit CFakeClock(const double& now) : m_now(now) {}
    void Start() override
    {
        m_start = m_now;
        m_running = true;
    }
    void Stop() override { m_running = false; }
    void Pause() override { m_running = false; }
    void Restart() override { Start(); }
    double GetTime() const override { return m_running ? m_now - m_start : 0.0; }
    bool IsRunning() const override { return m_running; }

private:
    const double& m_now;
    double m_start = 0.0;
    bool m_running = false;
};

class CTestGuiManager : public CGuiManager
{
public:
    explicit CTestGuiManager(CGraphics* graphics) : CGuiManager(graphics)
    {
        SetClockFactory([this] { return std::make_unique<CFakeClock>(now); });
    }

    // The widgets under the mouse, topmost first; unset: the graphics
    // engine's picking.
    std::optional<std::vector<CWidget*>> picked;
    double now = 0.0;

    // One frame with the events.
    void Frame(CInputHandler& mouse, std::vector<CGuiEvent> events = {})
    {
        DispatchEvents(&mouse, nullptr, events);
        left = events;
    }
    std::vector<CGuiEvent> left;

protected:
    std::vector<CWidget*> PickWidgets(float x, float y) override
    {
        return picked ? *picked : CGuiManager::PickWidgets(x, y);
    }
};

// A shown widget that counts the events it gets and can take the focus.
class CCountingWidget final : public CWidget
{
public:
    explicit CCountingWidget(CGuiManager* manager, bool consumes = false, bool focusable = true)
        : CWidget(nullptr, manager), m_consumes(consumes), m_focusable(focusable)
    {
        m_shown = true;
    }
    ~CCountingWidget() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
        if (onDestroyed)
            onDestroyed();
    }

    void HandleInput(CGuiEvent& event, CInputHandler*) override
    {
        received.push_back(event.IsKeyEvent() ? static_cast<int32_t>(event.GetKey().code) : -event.GetAction());
        if (onInput)
            onInput();
        if (m_consumes)
            event.Consume();
    }
    void Update(CInputHandler*) override { ++updates; }
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    bool CanTakeFocus() const override { return m_focusable; }
    bool LetsMouseThrough() const override { return letsMouseThrough; }
    void OnGainFocus() override { ++gains; }
    void OnLoseFocus() override { ++losses; }

    std::vector<int32_t> received;
    std::function<void()> onInput;
    std::function<void()> onDestroyed;
    int updates = 0;
    int gains = 0;
    int losses = 0;
    int* destroyed = nullptr;
    // Like a text box: the mouse over it reaches what it covers too.
    bool letsMouseThrough = false;

private:
    bool m_consumes;
    bool m_focusable;
};

// Counts every notification of a button.
class CCountingListener final : public CMemberCallbackBase
{
public:
    void OnClicked(CWidget*) override { ++clicked; }
    void OnClick() override { ++clicks; }
    void OnPress() override { ++presses; }
    void OnRelease() override { ++releases; }
    void OnDoubleClicked(CWidget*) override { ++doubleClicked; }
    void OnDoubleClick() override { ++doubleClicks; }
    void OnRightClicked(CWidget*) override { ++rightClicked; }
    void OnMouseEnter() override { ++entered; }
    void OnHeld() override { ++held; }

    int clicked = 0;
    int clicks = 0;
    int presses = 0;
    int releases = 0;
    int doubleClicked = 0;
    int doubleClicks = 0;
    int rightClicked = 0;
    int entered = 0;
    int held = 0;
};

inline CGuiEvent Mouse(CInputHandler& handler, int32_t action, int32_t button = MOUSE_BUTTON_LEFT)
{
    return CGuiEvent(&handler, action, button);
}

inline CGuiEvent Key(uint32_t code, uint32_t message = WM_KEYDOWN)
{
    return CGuiEvent(CInputEvent{code, message});
}

} // namespace guitest
