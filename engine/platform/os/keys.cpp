/*
 * Turns SDL's keycodes and scancodes into virtual-key codes and reports which of them are held.
 * The keycode, which follows the layout, is tried first, through contiguous ranges and then a
 * table; the scancode, which is a position on the keyboard, is the fallback. The held-key queries
 * pass SDL's keyboard state through this same translation and then settle the modifiers
 * separately. No state is kept here: each answer is computed from SDL's at the time of the call.
 */
#include "engine/platform/os/keys.h"

#include <SDL.h>

namespace {

// Covers letters and digits only. SDL orders its digit scancodes 1 to 9 and then 0, so 0 needs a
// test of its own.
uint32_t VirtualKeyFromScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

} // namespace

// A keycode that matches no range or case falls back to its position: on a French layout the
// unshifted 1 key gives '&', and its scancode then yields '1' (49).
uint32_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode)
{
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<uint32_t>(keycode);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return VK_F1 + (keycode - SDLK_F1);
    // SDL's codes for F13 and up do not follow on from F12, hence a second range: F13 gives 112 +
    // 12 = 124.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return VK_F1 + 12 + (keycode - SDLK_F13);
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (keycode - SDLK_KP_1);

    switch (keycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: break;
    }
    // Layouts whose letter keys give other scripts: the key's position.
    return VirtualKeyFromScancode(static_cast<SDL_Scancode>(scancode));
}

bool IsVirtualKeyHeld(uint32_t virtualKey)
{
    // The bitset's operator[] does not check its index, so codes from 256 up must be stopped here.
    if (virtualKey >= VIRTUAL_KEY_COUNT)
        return false;
    return GetHeldVirtualKeys()[virtualKey];
}

std::bitset<VIRTUAL_KEY_COUNT> GetHeldVirtualKeys()
{
    std::bitset<VIRTUAL_KEY_COUNT> held;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (state[scancode] == 0)
            continue;
        const auto code = static_cast<SDL_Scancode>(scancode);
        // Keys that share a code merge: Return and keypad Enter both set bit 13. A result of 0
        // means no code and sets nothing.
        if (const uint32_t key = VirtualKeyFromSdl(SDL_GetKeyFromScancode(code), code); key != 0)
            held.set(key);
    }
    // Shift, Ctrl and Alt answer from the modifier state SDL keeps with its
    // key events, so that they agree with the modifiers of those events.
    const SDL_Keymod modifiers = SDL_GetModState();
    // This overwrites the scan's result both ways: a Shift bit set above is cleared again when the
    // modifier state lacks it.
    held.set(VK_SHIFT, (modifiers & KMOD_SHIFT) != 0);
    held.set(VK_CONTROL, (modifiers & KMOD_CTRL) != 0);
    held.set(VK_MENU, (modifiers & KMOD_ALT) != 0);
    return held;
}
