// The input records the application hands to the current screen: a key record
// (CInputEvent) and the event that wraps either a key or a mouse action
// (CGuiEvent), plus IsControlKey, the test that decides which keys reach the
// screens as key-down events and which as characters.
#pragma once

#include "engine/platform/os/keys.h"
#include "engine/platform/os/messages.h"

#include <cstdint>
#include <string>

class CInputHandler;

// A key: its code and the message that carried it (WM_KEYDOWN, WM_CHAR or
// WM_SYSKEYDOWN). Key-down codes are virtual-key codes, character codes are
// Windows-1252 bytes. Both words 0 is the empty key of mouse events.
struct CInputEvent
{
    uint32_t code = 0;
    uint32_t message = 0;

    friend constexpr bool operator==(const CInputEvent&, const CInputEvent&) = default;

    bool IsCharacter() const { return message == WM_CHAR; }

    bool IsEmpty() const { return code == 0 && message == 0; }

    // Keys of key messages (Shift and Control read from the keyboard when
    // asked).
    bool IsPlainLeft() const { return code == VK_LEFT && !IsControlHeld() && !IsShiftHeld(); }
    bool IsPlainRight() const { return code == VK_RIGHT && !IsControlHeld() && !IsShiftHeld(); }
    bool IsControlLeft() const { return code == VK_LEFT && IsControlHeld(); }
    bool IsControlRight() const { return code == VK_RIGHT && IsControlHeld(); }
    bool IsControlInsert() const { return code == VK_INSERT && IsControlHeld(); }
    bool IsShiftInsert() const { return code == VK_INSERT && IsShiftHeld(); }
    bool IsPlainDelete() const { return code == VK_DELETE && !IsShiftHeld(); }
    // Tab, Escape, the function keys and the page keys of any message.
    bool IsTab() const { return code == VK_TAB; }
    bool IsEscape() const { return code == VK_ESCAPE; }
    bool IsFunctionKey() const { return code >= VK_F1 && code <= VK_F24; }
    bool IsPageDown() const { return code == VK_NEXT; }
    bool IsPageUp() const { return code == VK_PRIOR; }
    // Keys that a character message would make something else of.
    bool IsDownKey() const { return code == VK_DOWN && !IsCharacter(); }
    bool IsUpKey() const { return code == VK_UP && !IsCharacter(); }
    bool IsShiftKey() const { return code == VK_SHIFT && !IsCharacter(); }
    bool IsPauseKey() const { return code == VK_PAUSE && !IsCharacter(); }
    bool IsHomeKey() const { return code == VK_HOME && !IsCharacter(); }
    bool IsSpaceCharacter() const { return code == ' ' && IsCharacter(); }
    // End on a key message.
    bool IsEndKey() const { return code == VK_END && !IsCharacter(); }
    // Right or Left on a key message while Shift is held.
    bool IsShiftRight() const { return code == VK_RIGHT && !IsCharacter() && IsVirtualKeyHeld(VK_SHIFT); }
    bool IsShiftLeft() const { return code == VK_LEFT && !IsCharacter() && IsVirtualKeyHeld(VK_SHIFT); }

    static bool IsShiftHeld() { return IsVirtualKeyHeld(VK_SHIFT); }
    static bool IsControlHeld() { return IsVirtualKeyHeld(VK_CONTROL); }

    // The character of a character event as a one-byte string; empty otherwise.
    std::string GetCharacterText() const
    {
        return IsCharacter() ? std::string(1, static_cast<char>(code & 0xFFu)) : std::string();
    }
};

// True for the navigation, editing and function keys that the screens take as
// key-down events rather than as characters: Tab in any form, and on key
// messages Up, Down, Left, Right, Home, End, Page Up, Page Down, Escape, Pause,
// Shift, Control, F1 to F24, Delete without Shift and Insert with Control or
// Shift. Shift and Control are read from the keyboard when the test runs.
inline bool IsControlKey(const CInputEvent& key)
{
    if (key.code == VK_TAB)
        return true;
    if (key.IsCharacter())
        return false;
    switch (key.code) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_PAUSE:
    case VK_SHIFT:
    case VK_CONTROL:
        return true;
    case VK_DELETE:
        return !IsVirtualKeyHeld(VK_SHIFT);
    case VK_INSERT:
        return IsVirtualKeyHeld(VK_CONTROL) || IsVirtualKeyHeld(VK_SHIFT);
    default:
        return key.code >= VK_F1 && key.code <= VK_F24;
    }
}

// Mouse actions and buttons of a mouse event. A screen adds a moved and a
// wheel record of its own once a frame, from its poll of the mouse, both
// with the left button; the others come from the window's messages.
constexpr int32_t MOUSE_ACTION_MOVE = 1;
constexpr int32_t MOUSE_ACTION_WHEEL = 2;
constexpr int32_t MOUSE_ACTION_PRESS = 3;
constexpr int32_t MOUSE_ACTION_RELEASE = 4;
constexpr int32_t MOUSE_ACTION_DOUBLE_CLICK = 5;
constexpr int32_t MOUSE_BUTTON_LEFT = 1;
constexpr int32_t MOUSE_BUTTON_RIGHT = 2;
constexpr int32_t MOUSE_BUTTON_MIDDLE = 3;
constexpr int32_t MOUSE_BUTTON_WHEEL = 4;

// One keyboard or mouse event for a screen; a screen collects the events of
// a frame and hands them to the GUI manager at once.
class CGuiEvent
{
public:
    // A key event.
    explicit CGuiEvent(const CInputEvent& key) : m_key(key), m_isKey(true) {}
    // A mouse event: the handler holds the buttons, position and wheel.
    CGuiEvent(CInputHandler* inputHandler, int32_t action, int32_t button)
        : m_inputHandler(inputHandler), m_action(action), m_button(button)
    {
    }

    const CInputEvent& GetKey() const { return m_key; }
    bool IsKeyEvent() const { return m_isKey; }
    CInputHandler* GetInputHandler() const { return m_inputHandler; }
    int32_t GetAction() const { return m_action; }
    int32_t GetButton() const { return m_button; }

    // Set by the widget that takes the event; it is then offered to no other.
    bool IsConsumed() const { return m_consumed; }
    void Consume() { m_consumed = true; }

private:
    CInputEvent m_key;
    bool m_isKey = false;
    CInputHandler* m_inputHandler = nullptr;
    int32_t m_action = 0;
    int32_t m_button = 0;
    bool m_consumed = false;
};
