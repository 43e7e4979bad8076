// Virtual-key codes: the layout-independent key numbers that key messages
// carry and that the keyboard object indexes its tables with. Letters and
// digits are their upper-case ASCII codes ('A' is 65, '0' is 48).
#pragma once

#include <bitset>
#include <cstdint>

constexpr uint32_t VK_BACK = 8;
constexpr uint32_t VK_TAB = 9;
constexpr uint32_t VK_RETURN = 13;
constexpr uint32_t VK_SHIFT = 16;
constexpr uint32_t VK_CONTROL = 17;
constexpr uint32_t VK_MENU = 18; // Alt
constexpr uint32_t VK_PAUSE = 19;
constexpr uint32_t VK_CAPITAL = 20;
constexpr uint32_t VK_ESCAPE = 27;
constexpr uint32_t VK_SPACE = 32;
constexpr uint32_t VK_PRIOR = 33; // Page Up
constexpr uint32_t VK_NEXT = 34;  // Page Down
constexpr uint32_t VK_END = 35;
constexpr uint32_t VK_HOME = 36;
constexpr uint32_t VK_LEFT = 37;
constexpr uint32_t VK_UP = 38;
constexpr uint32_t VK_RIGHT = 39;
constexpr uint32_t VK_DOWN = 40;
constexpr uint32_t VK_SNAPSHOT = 44;
constexpr uint32_t VK_INSERT = 45;
constexpr uint32_t VK_DELETE = 46;
constexpr uint32_t VK_LWIN = 91;
constexpr uint32_t VK_RWIN = 92;
constexpr uint32_t VK_APPS = 93;
constexpr uint32_t VK_NUMPAD0 = 96; // to VK_NUMPAD0 + 9
constexpr uint32_t VK_MULTIPLY = 106;
constexpr uint32_t VK_ADD = 107;
constexpr uint32_t VK_SUBTRACT = 109;
constexpr uint32_t VK_DECIMAL = 110;
constexpr uint32_t VK_DIVIDE = 111;
constexpr uint32_t VK_F1 = 112; // to VK_F24 = 135
constexpr uint32_t VK_F4 = 115;
constexpr uint32_t VK_F24 = 135;
constexpr uint32_t VK_NUMLOCK = 144;
constexpr uint32_t VK_SCROLL = 145;
constexpr uint32_t VK_OEM_1 = 186;      // ;:
constexpr uint32_t VK_OEM_PLUS = 187;   // =+
constexpr uint32_t VK_OEM_COMMA = 188;  // ,<
constexpr uint32_t VK_OEM_MINUS = 189;  // -_
constexpr uint32_t VK_OEM_PERIOD = 190; // .>
constexpr uint32_t VK_OEM_2 = 191;      // /?
constexpr uint32_t VK_OEM_3 = 192;      // `~
constexpr uint32_t VK_OEM_4 = 219;      // [{
constexpr uint32_t VK_OEM_5 = 220;      // backslash |
constexpr uint32_t VK_OEM_6 = 221;      // ]}
constexpr uint32_t VK_OEM_7 = 222;      // '"

// The number of virtual-key codes; every code is below it.
constexpr uint32_t VIRTUAL_KEY_COUNT = 256;

// Whether the key is held now, as far as the events pumped so far tell.
// VK_SHIFT, VK_CONTROL and VK_MENU answer for either key of the pair.
bool IsVirtualKeyHeld(uint32_t virtualKey);

// Every held key at once, indexed by virtual-key code.
std::bitset<VIRTUAL_KEY_COUNT> GetHeldVirtualKeys();

// The virtual-key code of an SDL key (SDL_Keycode, SDL_Scancode), 0 for keys
// without one. Letters and digits follow the keyboard layout where it gives
// Latin characters and the key's position otherwise.
uint32_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode);
