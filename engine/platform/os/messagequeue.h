// The message queue of the main thread: desktop events (from SDL) arrive as
// message records in the order they happened, interleaved with the messages
// the program posts itself. Typed text arrives as one WM_CHAR per
// Windows-1252 byte; Backspace, Tab and Return also give their character
// (8, 9, 13) after their key-down, as the screens expect; a key pressed while
// Alt is held is a WM_SYSKEYDOWN with the Alt bit (29) set in lParam.
#pragma once

#include "engine/platform/os/messages.h"

#include <cstdint>
#include <deque>
#include <vector>

union SDL_Event;

class COsMessageQueue
{
public:
    // Removes the next message into `message`; false when none waits. Posted
    // messages come first, then the desktop's events; WM_QUIT (once, after
    // PostQuitMessage) only when nothing else waits, so it ends a pump.
    bool PeekMessage(SOsMessage& message);

    // Appends a message behind those already waiting.
    void PostMessage(const SOsMessage& message);
    // Asks for a WM_QUIT with the exit code in wParam.
    void PostQuitMessage(int32_t exitCode);

    // Waits up to `milliseconds` for a desktop event (a mouse move counts)
    // or a posted message, and leaves it waiting; true when one waits.
    bool WaitForEvent(uint32_t milliseconds);
    // How many desktop events of any kind (mouse moves too) were read.
    uint64_t GetEventCount() const { return m_eventCount; }

    // The messages that one SDL event stands for, appended to `out`.
    static void TranslateEvent(const SDL_Event& event, std::vector<SOsMessage>& out);

private:
    // Translates desktop events until one gives a message or none is left.
    void PullEvents();

    std::deque<SOsMessage> m_messages;
    bool m_quitPending = false;
    int32_t m_exitCode = 0;
    uint64_t m_eventCount = 0;
};
