#include "engine/platform/os/messagequeue.h"

#include "engine/platform/os/keys.h"
#include "engine/platform/os/text.h"
#include "engine/platform/os/window.h"

#include <SDL.h>

#include <algorithm>

namespace {

// "\xA7" in Windows-1252 and as SDL's key code.
constexpr uint32_t SECTION_SIGN = 0xA7;

void TranslateKeyDown(const SDL_KeyboardEvent& key, std::vector<SOsMessage>& out)
{
    const uint32_t virtualKey = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    if (virtualKey == 0)
        return;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    uint32_t lParam = 1;
    if (key.repeat != 0)
        lParam |= KEY_PREVIOUS_STATE_BIT;
    if (alt)
        lParam |= KEY_ALT_CONTEXT_BIT;
    out.push_back({alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, lParam});

    // The desktop's text input carries printable characters only; these keys
    // type their control character as well.
    if (!alt && (virtualKey == VK_BACK || virtualKey == VK_TAB || virtualKey == VK_RETURN))
        out.push_back({WM_CHAR, virtualKey, lParam});
    // The key left of "1" types the section sign the developer console
    // opens on also where the layout gives it another character (it types
    // that one as well); a layout with the sign there types only the sign.
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (!alt && !ctrl && key.keysym.scancode == SDL_SCANCODE_GRAVE && key.keysym.sym != SECTION_SIGN)
        out.push_back({WM_CHAR, SECTION_SIGN, lParam});
}

void TranslateText(const SDL_TextInputEvent& text, std::vector<SOsMessage>& out)
{
    // Left Alt with a letter is a system key, not typing. AltGr (right Alt)
    // types the characters of its layout.
    if ((SDL_GetModState() & KMOD_LALT) != 0)
        return;
    for (const char byte : Utf8ToWindows1252(text.text))
        out.push_back({WM_CHAR, static_cast<unsigned char>(byte), 1});
}

void TranslateButton(const SDL_MouseButtonEvent& button, std::vector<SOsMessage>& out)
{
    uint32_t down = 0;
    switch (button.button) {
    case SDL_BUTTON_LEFT: down = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: down = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: down = WM_MBUTTONDOWN; break;
    default: return;
    }
    // Each button's messages are ordered down, up, double click. Every second
    // click of a quick series is a double click, the next one a new press.
    uint32_t message = down;
    if (button.type == SDL_MOUSEBUTTONUP)
        message = down + 1;
    else if (button.clicks >= 2 && button.clicks % 2 == 0)
        message = down + 2;
    // The screens place their widgets on the picture, which may be
    // stretched over a window of another size.
    int32_t x = button.x;
    int32_t y = button.y;
    if (const COsWindow* window = COsWindow::FromSdlWindow(SDL_GetWindowFromID(button.windowID)))
        window->ToDrawing(x, y);
    out.push_back({message, 0, MakeParam(static_cast<uint32_t>(std::max(x, 0)), static_cast<uint32_t>(std::max(y, 0)))});
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<SOsMessage>& out)
{
    int32_t notches = wheel.y;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (notches == 0)
        return;
    // The delta travels as a signed 16-bit word.
    const int32_t delta = std::clamp(notches * WHEEL_NOTCH, -32768, 32767);
    out.push_back({WM_MOUSEWHEEL, MakeParam(0, static_cast<uint32_t>(delta)), 0});
}

void TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<SOsMessage>& out)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back({WM_ACTIVATEAPP, 1, 0});
        out.push_back({WM_ACTIVATE, WA_ACTIVE, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back({WM_ACTIVATE, WA_INACTIVE, 0});
        out.push_back({WM_ACTIVATEAPP, 0, 0});
        break;
    default:
        break;
    }
}

} // namespace

bool COsMessageQueue::PeekMessage(SOsMessage& message)
{
    if (m_messages.empty())
        PullEvents();
    if (m_messages.empty() && m_quitPending) {
        m_quitPending = false;
        message = {WM_QUIT, static_cast<uint32_t>(m_exitCode), 0};
        return true;
    }
    if (m_messages.empty())
        return false;
    message = m_messages.front();
    m_messages.pop_front();
    return true;
}

bool COsMessageQueue::WaitForEvent(uint32_t milliseconds)
{
    if (!m_messages.empty() || m_quitPending)
        return true;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds)) != 0;
}

void COsMessageQueue::PostMessage(const SOsMessage& message)
{
    m_messages.push_back(message);
}

void COsMessageQueue::PostQuitMessage(int32_t exitCode)
{
    m_quitPending = true;
    m_exitCode = exitCode;
}

void COsMessageQueue::TranslateEvent(const SDL_Event& event, std::vector<SOsMessage>& out)
{
    switch (event.type) {
    case SDL_QUIT:
        // The window's close box, or the desktop asking the program to end.
        out.push_back({WM_CLOSE, 0, 0});
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_KEYDOWN:
        TranslateKeyDown(event.key, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel, out);
        break;
    default:
        break;
    }
}

void COsMessageQueue::PullEvents()
{
    std::vector<SOsMessage> translated;
    SDL_Event event;
    while (translated.empty() && SDL_PollEvent(&event) != 0) {
        ++m_eventCount;
        TranslateEvent(event, translated);
    }
    m_messages.insert(m_messages.end(), translated.begin(), translated.end());
}
