// The message records of the window layer. The engine's window procedure
// switches on these message kinds and reads its arguments from the two
// parameter words exactly as the numbers below lay them out, so the values
// are fixed: they are the ones the engine's input code was written against.
#pragma once

#include <cstdint>

// Message kinds.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_NCLBUTTONUP = 0x00A2;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr uint32_t WM_NCRBUTTONDOWN = 0x00A4;
constexpr uint32_t WM_NCRBUTTONUP = 0x00A5;
constexpr uint32_t WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr uint32_t WM_NCMBUTTONDOWN = 0x00A7;
constexpr uint32_t WM_NCMBUTTONUP = 0x00A8;
constexpr uint32_t WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;

// WM_ACTIVATE's wParam.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
constexpr uint32_t WA_CLICKACTIVE = 2;

// lParam of key messages: bit 29 is set while Alt is held, bit 30 when the key
// was already down (an auto-repeat); the low word is the repeat count (1).
constexpr uint32_t KEY_ALT_CONTEXT_BIT = 0x20000000;
constexpr uint32_t KEY_PREVIOUS_STATE_BIT = 0x40000000;

// WM_NCLBUTTONDOWN's wParam for a press on the caption.
constexpr uint32_t HIT_CAPTION = 2;

// One wheel notch, as WM_MOUSEWHEEL's delta counts it.
constexpr int32_t WHEEL_NOTCH = 120;

// A message: its kind and two parameter words.
struct SOsMessage
{
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;

    friend constexpr bool operator==(const SOsMessage&, const SOsMessage&) = default;
};

// The two 16-bit halves of a parameter word, as mouse messages pack positions
// (x low, y high) and the wheel its signed delta (high word of wParam).
constexpr uint32_t MakeParam(uint32_t low, uint32_t high)
{
    return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}
constexpr uint32_t LowWord(uint32_t param) { return param & 0xFFFFu; }
constexpr uint32_t HighWord(uint32_t param) { return param >> 16; }
