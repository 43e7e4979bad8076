// The keyboard object (CDirectInput) and the mouse and cursor object
// (CInputHandler) that the screens read their input from.
//
// Input is driven by the window's messages and completed by a poll once per
// frame: the application's window procedure hands every key message it
// accepts to CDirectInput::HandleKeyMessage and every mouse button and wheel
// message to CInputHandler::HandleMouseMessage; the running screen calls
// CInputHandler::Update at the start of its frame (cursor position) and
// CDirectInput::Update at its end (forgets the keys pressed during the frame,
// releases the keys no longer held). The main loop calls
// CInputHandler::AnimateCursor once per pass with the time, which moves an
// animated cursor on to its next frame.
//
// The system object makes the real objects (CWinDirectInput,
// CWinInputHandler) when the window is shown; until then, and under the
// default system object, the placeholders CNullDirectInput and
// CNullInputHandler stand in. Main thread only.
#pragma once

#include "engine/platform/guievent.h"
#include "engine/platform/observable.h"
#include "engine/platform/os/keys.h"
#include "engine/platform/point.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class COsCursor;
class COsWindow;

// Keyboard listeners. The keyboard object keeps one list of each; nothing in
// the engine notifies them yet.
class CKeyDownListener
{
public:
    virtual ~CKeyDownListener() = default;
};
class CKeyCharListener
{
public:
    virtual ~CKeyCharListener() = default;
};

// The positions of a button message: the pair of the button concerned holds
// the message's position, the other four values are -1.
struct CMouseButtonRecord
{
    int32_t leftX = -1;
    int32_t leftY = -1;
    int32_t rightX = -1;
    int32_t rightY = -1;
    int32_t middleX = -1;
    int32_t middleY = -1;

    friend constexpr bool operator==(const CMouseButtonRecord&, const CMouseButtonRecord&) = default;
};

// Mouse listeners, one interface per kind of event.
class CMousePressListener
{
public:
    virtual ~CMousePressListener() = default;
    virtual void OnMousePressed(const CMouseButtonRecord& record) = 0;
};
class CMouseReleaseListener
{
public:
    virtual ~CMouseReleaseListener() = default;
    virtual void OnMouseReleased(const CMouseButtonRecord& record) = 0;
};
class CMouseDoubleClickListener
{
public:
    virtual ~CMouseDoubleClickListener() = default;
    virtual void OnMouseDoubleClick(const CMouseButtonRecord& record) = 0;
};
class CMouseMoveListener
{
public:
    virtual ~CMouseMoveListener() = default;
    virtual void OnMouseMoved(int32_t x, int32_t y) = 0;
};
class CMouseWheelListener
{
public:
    virtual ~CMouseWheelListener() = default;
    // Receives the wheel delta held before the wheel message.
    virtual void OnMouseWheel(int32_t delta) = 0;
};

// The keyboard object. Key codes index 256 entries: virtual-key codes from
// key-down and system-key-down messages and character codes from character
// messages share them. Codes of 256 and above are refused (false, no change).
class CDirectInput : public CObservable<CKeyDownListener>, public CObservable<CKeyCharListener>
{
public:
    using CObservable<CKeyDownListener>::AddObserver;
    using CObservable<CKeyDownListener>::RemoveObserver;
    using CObservable<CKeyCharListener>::AddObserver;
    using CObservable<CKeyCharListener>::RemoveObserver;

    CDirectInput() = default;
    virtual ~CDirectInput() = default;

    // Records a WM_KEYDOWN, WM_CHAR or WM_SYSKEYDOWN message; always true.
    virtual bool HandleKeyMessage(uint32_t message, uint32_t key, uint32_t lParam) = 0;
    // End of frame: forgets the pressed keys and releases keys no longer
    // held; always true.
    virtual bool Update() = 0;
    virtual bool WasKeyPressed(uint32_t key) const = 0;
    virtual bool WasKeyPressedEx(uint32_t key, uint32_t other) const = 0;
    virtual bool AnyKeyPressed() const = 0;
    virtual bool IsKeyDown(uint32_t key) const = 0;
    virtual bool IsShiftDown() const = 0;
    virtual bool IsAltDown() const = 0;
    virtual bool IsCtrlDown() const = 0;
    // The key that a key name of a data file stands for.
    virtual CInputEvent KeyFromName(const std::string& name) const = 0;
};

// The key a data file names: "RIGHT", "LEFT", "UP", "DOWN", "ESCAPE",
// "PAGE_UP", "PAGE_DOWN" and "F1" to "F8" are key-down events, "SPACE" and
// "ENTER" and any other one-character name are character events; anything
// else (the empty name too) is the empty key. Case counts.
CInputEvent KeyFromName(const std::string& name);

// Stands in before the window is shown: records nothing, answers false.
class CNullDirectInput final : public CDirectInput
{
public:
    bool HandleKeyMessage(uint32_t, uint32_t, uint32_t) override { return false; }
    bool Update() override { return false; }
    bool WasKeyPressed(uint32_t) const override { return false; }
    bool WasKeyPressedEx(uint32_t, uint32_t) const override { return false; }
    bool AnyKeyPressed() const override { return false; }
    bool IsKeyDown(uint32_t) const override { return false; }
    bool IsShiftDown() const override { return false; }
    bool IsAltDown() const override { return false; }
    bool IsCtrlDown() const override { return false; }
    CInputEvent KeyFromName(const std::string&) const override { return {}; }
};

// The keyboard object of the window: a key is "down" from its message until
// an Update finds it no longer held, and "pressed" until the next Update.
class CWinDirectInput : public CDirectInput
{
public:
    CWinDirectInput() = default;

    bool HandleKeyMessage(uint32_t message, uint32_t key, uint32_t lParam) override;
    bool Update() override;
    bool WasKeyPressed(uint32_t key) const override;
    bool WasKeyPressedEx(uint32_t key, uint32_t other) const override;
    bool AnyKeyPressed() const override;
    bool IsKeyDown(uint32_t key) const override;
    bool IsShiftDown() const override;
    bool IsAltDown() const override;
    bool IsCtrlDown() const override;
    CInputEvent KeyFromName(const std::string& name) const override;

protected:
    // The keys the keyboard holds now, by virtual-key code.
    virtual std::bitset<VIRTUAL_KEY_COUNT> ReadHeldKeys() const;

private:
    std::bitset<VIRTUAL_KEY_COUNT> m_down;
    std::bitset<VIRTUAL_KEY_COUNT> m_pressed;
};

// The mouse and cursor object. Listeners of the five kinds are told in list
// order. Cursor indexes run from 0 to CURSOR_COUNT - 1.
class CInputHandler : public CObservable<CMousePressListener>,
                      public CObservable<CMouseReleaseListener>,
                      public CObservable<CMouseDoubleClickListener>,
                      public CObservable<CMouseMoveListener>,
                      public CObservable<CMouseWheelListener>
{
public:
    static constexpr int32_t CURSOR_COUNT = 16;

    using CObservable<CMousePressListener>::AddObserver;
    using CObservable<CMousePressListener>::RemoveObserver;
    using CObservable<CMouseReleaseListener>::AddObserver;
    using CObservable<CMouseReleaseListener>::RemoveObserver;
    using CObservable<CMouseDoubleClickListener>::AddObserver;
    using CObservable<CMouseDoubleClickListener>::RemoveObserver;
    using CObservable<CMouseMoveListener>::AddObserver;
    using CObservable<CMouseMoveListener>::RemoveObserver;
    using CObservable<CMouseWheelListener>::AddObserver;
    using CObservable<CMouseWheelListener>::RemoveObserver;

    CInputHandler() = default;
    virtual ~CInputHandler() = default;

    virtual void SetCursor(int32_t index) = 0;
    // The current cursor index, 0 at construction.
    int32_t GetCursor() const { return m_cursor; }
    // Loads up to CURSOR_COUNT cursor files (still ".cur" or animated ".ani"
    // files, told apart by their content); a missing or empty path, or a
    // file that does not load, gives the arrow.
    virtual void LoadCursors(const std::vector<std::string>& paths) = 0;
    // Shows the frame of the selected animated cursor that is due at the
    // time (seconds of a steadily rising clock); its animation starts at the
    // first call after the cursor was selected. Still cursors are left alone;
    // a handler without cursors does nothing.
    virtual void AnimateCursor(double) {}
    // A mouse button or wheel message; true when handled.
    virtual bool HandleMouseMessage(uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
    // Start of frame: follows the system cursor; true when it moved.
    virtual bool Update() = 0;
    virtual void SetMouseSpeed(int32_t speed) = 0;
    virtual void SetWheelFactor(int32_t factor) = 0;
    virtual bool IsRightButtonDown() const = 0;
    virtual bool IsLeftButtonDown() const = 0;
    virtual bool IsMiddleButtonDown() const = 0;
    virtual void SetMousePosition(const CPoint& position) = 0;
    virtual void SetScreenSize(int32_t width, int32_t height) = 0;
    virtual void ClearEventFlag() = 0;
    virtual CPoint GetMouseDelta() const = 0;
    virtual CPoint GetCursorPosInWindow() const = 0;
    virtual int32_t GetWheelTotal() const = 0;
    virtual int32_t GetWheelDelta() const = 0;
    // True when a mouse message was handled since the flag was last cleared.
    virtual bool HasEvent() const = 0;
    virtual void ClampPosition() = 0;

protected:
    int32_t m_cursor = 0;
};

// Stands in before the window is shown: does nothing, answers false or zero.
class CNullInputHandler final : public CInputHandler
{
public:
    void SetCursor(int32_t) override {}
    void LoadCursors(const std::vector<std::string>&) override {}
    bool HandleMouseMessage(uint32_t, uint32_t, uint32_t) override { return false; }
    bool Update() override { return false; }
    void SetMouseSpeed(int32_t) override {}
    void SetWheelFactor(int32_t) override {}
    bool IsRightButtonDown() const override { return false; }
    bool IsLeftButtonDown() const override { return false; }
    bool IsMiddleButtonDown() const override { return false; }
    void SetMousePosition(const CPoint&) override {}
    void SetScreenSize(int32_t, int32_t) override {}
    void ClearEventFlag() override {}
    CPoint GetMouseDelta() const override { return {}; }
    CPoint GetCursorPosInWindow() const override { return {}; }
    int32_t GetWheelTotal() const override { return 0; }
    int32_t GetWheelDelta() const override { return 0; }
    bool HasEvent() const override { return false; }
    void ClampPosition() override {}
};

// The mouse and cursor object of the window. The position follows the system
// cursor in screen coordinates and is kept within 0..width, 0..height (both
// bounds included); wheel messages count one step per 100 units of delta.
class CWinInputHandler : public CInputHandler
{
public:
    // The window may be null (no window yet); its client area is then taken
    // to start at the screen's corner. The window layer finds the client area
    // itself in both modes, so the full-screen flag is not needed.
    CWinInputHandler(COsWindow* window, bool fullScreen, int32_t x = 0, int32_t y = 0, int32_t width = 0,
                     int32_t height = 0);
    ~CWinInputHandler() override;

    void SetCursor(int32_t index) override;
    void LoadCursors(const std::vector<std::string>& paths) override;
    void AnimateCursor(double seconds) override;
    bool HandleMouseMessage(uint32_t message, uint32_t wParam, uint32_t lParam) override;
    bool Update() override;
    void SetMouseSpeed(int32_t speed) override;
    void SetWheelFactor(int32_t factor) override;
    bool IsRightButtonDown() const override { return m_rightDown; }
    bool IsLeftButtonDown() const override { return m_leftDown; }
    bool IsMiddleButtonDown() const override { return m_middleDown; }
    void SetMousePosition(const CPoint& position) override;
    void SetScreenSize(int32_t width, int32_t height) override;
    void ClearEventFlag() override { m_event = false; }
    CPoint GetMouseDelta() const override { return m_delta; }
    CPoint GetCursorPosInWindow() const override;
    int32_t GetWheelTotal() const override;
    int32_t GetWheelDelta() const override;
    bool HasEvent() const override { return m_event; }
    void ClampPosition() override;

    // The stored mouse speed (1 to 4; 5 until set). The cursor itself moves at
    // the desktop's speed.
    int32_t GetMouseSpeed() const { return m_mouseSpeed; }
    // The mouse position as the last Update or SetMousePosition left it.
    CPoint GetPosition() const { return m_position; }
    // The cursor of a table entry; null before LoadCursors and for indexes
    // outside the table.
    const COsCursor* GetCursorEntry(int32_t index) const;

protected:
    // The system cursor in screen coordinates.
    virtual CPoint ReadSystemCursor() const;
    // The screen position of the window's client area.
    virtual CPoint ReadClientOrigin() const;
    // Makes the cursor's step the current cursor on screen.
    virtual void ActivateCursor(const COsCursor& cursor, size_t step);

private:
    // One bounded cursor file, or null when it cannot be read or decoded.
    static std::unique_ptr<COsCursor> LoadCursorFile(const std::string& path);
    // Shows the selected cursor's first frame; its animation starts anew.
    void RestartAnimation();

    COsWindow* m_window;
    CPoint m_delta;
    int32_t m_wheelDelta = 0;
    CPoint m_position;
    int32_t m_wheelTotal = 0;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_middleDown = false;
    int32_t m_mouseSpeed = 5;
    int32_t m_wheelFactor = 1;
    int32_t m_width;
    int32_t m_height;
    bool m_wheelPending = false;
    bool m_event = false;
    std::array<std::unique_ptr<COsCursor>, CURSOR_COUNT> m_cursors;
    // The time the selected cursor's animation started (none until the
    // first AnimateCursor after its selection) and the step it shows.
    std::optional<double> m_animationStart;
    size_t m_shownStep = 0;
};
