/*
 * Checks how SDL events become Windows-style messages and in which order the queue hands them out.
 * Small builders fill in SDL events by hand, and Translate passes one through the static
 * translation, so these tests need neither a window nor a running SDL. The key table is also
 * tested directly, one key at a time. Only the last test uses a queue object together with SDL's
 * own event queue, and its fixture starts and stops SDL around it.
 */
#include "engine/platform/os/keys.h"
#include "engine/platform/os/messagequeue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Starts from a zeroed event, so fields not set here, such as the window's id, are 0.
SDL_Event KeyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event TextInput(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the field holds; the zeroed event supplies the ending
    // null. Longer text would be cut, perhaps within a character.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, Sint32 x, Sint32 y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL counts y as positive away from the user; a flipped direction means that the signs are
// reversed.
SDL_Event Wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

SDL_Event WindowEvent(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

// One event can give no message, one or several, in the order they are to be handled, hence the
// list.
std::vector<SOsMessage> Translate(const SDL_Event& event)
{
    std::vector<SOsMessage> messages;
    COsMessageQueue::TranslateEvent(event, messages);
    return messages;
}

TEST(MessageTranslationTest, LetterKeyIsKeyDownWithUpperCaseCode)
{
    // SDL's code for the key is the small letter, 97; the message carries the capital, 65. The
    // final 1 is the repeat count in the low bits of lParam.
    EXPECT_EQ(Translate(KeyDown(SDLK_a, SDL_SCANCODE_A)),
              (std::vector<SOsMessage>{{WM_KEYDOWN, 65, 1}}));
}

TEST(MessageTranslationTest, CtrlLetterIsTheSameKeyDown)
{
    const auto messages = Translate(KeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL));
    // One message only: with Control held, the key adds no character.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_KEYDOWN);
    EXPECT_EQ(messages[0].wParam, 65u);
}

TEST(MessageTranslationTest, AltReturnIsSystemKeyWithAltBitAndNoCharacter)
{
    const auto messages = Translate(KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT));
    // Return without Alt gives a WM_CHAR as well; with Alt that must not appear.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(messages[0].wParam, VK_RETURN);
    EXPECT_NE(messages[0].lParam & KEY_ALT_CONTEXT_BIT, 0u);
}

// SDL reports no text for these keys, so the translation has to add the WM_CHAR itself. The key
// codes 8, 9 and 13 are also the character codes, so one value serves both checks. Enter on the
// keypad counts as Return.
TEST(MessageTranslationTest, BackspaceTabAndReturnAlsoTypeTheirCharacter)
{
    for (const auto& [key, scancode, code] : {std::tuple{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
                                               std::tuple{SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
                                               std::tuple{SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
                                               std::tuple{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN}}) {
        const auto messages = Translate(KeyDown(key, scancode));
        ASSERT_EQ(messages.size(), 2u) << code;
        EXPECT_EQ(messages[0].message, WM_KEYDOWN);
        EXPECT_EQ(messages[0].wParam, code);
        EXPECT_EQ(messages[1].message, WM_CHAR);
        EXPECT_EQ(messages[1].wParam, code);
    }
}

// The place of the key (its scancode) and the character its layout gives (its key code) are both
// looked at. If the layout already gives 0xA7, a message from the key as well would type the sign
// twice.
TEST(MessageTranslationTest, TheKeyLeftOfOneAlsoTypesTheSectionSign)
{
    // A layout that types another character there: the key, then the sign
    // (its own character follows as text).
    EXPECT_EQ(Translate(KeyDown(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE)),
              (std::vector<SOsMessage>{{WM_KEYDOWN, VK_OEM_3, 1}, {WM_CHAR, 0xA7, 1}}));
    // A layout with the sign there types it as text only.
    EXPECT_EQ(Translate(KeyDown(0xA7, SDL_SCANCODE_GRAVE)), std::vector<SOsMessage>{});
    // With Control or Alt it is no typing.
    EXPECT_EQ(Translate(KeyDown(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_LCTRL)),
              (std::vector<SOsMessage>{{WM_KEYDOWN, VK_OEM_3, 1}}));
    EXPECT_EQ(Translate(KeyDown(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_LALT)).size(), 1u);
}

// The bit tells a key held down from a fresh press; the message itself stays WM_KEYDOWN.
TEST(MessageTranslationTest, RepeatSetsPreviousStateBit)
{
    const auto messages = Translate(KeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 1));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].lParam & KEY_PREVIOUS_STATE_BIT, 0u);
}

struct SKeyCase
{
    SDL_Keycode key;
    SDL_Scancode scancode;
    uint32_t virtualKey;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SKeyCase; without
// it a failure would print the raw bytes.
void PrintTo(const SKeyCase& value, std::ostream* out)
{
    *out << "key " << value.key << " -> " << value.virtualKey;
}

class VirtualKeyTest : public ::testing::TestWithParam<SKeyCase>
{
};

TEST_P(VirtualKeyTest, MapsToVirtualKey)
{
    EXPECT_EQ(VirtualKeyFromSdl(GetParam().key, GetParam().scancode), GetParam().virtualKey);
}

// Left and right Shift share code 16, and both Control keys 17. Letters and digits have the codes
// of their capital or digit character. A key code with no match falls back on the scancode, so
// 0x0444 at the place of A gives 65; when neither is known the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(SKeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, SKeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
                      SKeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, 32}, SKeyCase{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
                      SKeyCase{SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34}, SKeyCase{SDLK_END, SDL_SCANCODE_END, 35},
                      SKeyCase{SDLK_HOME, SDL_SCANCODE_HOME, 36}, SKeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
                      SKeyCase{SDLK_UP, SDL_SCANCODE_UP, 38}, SKeyCase{SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
                      SKeyCase{SDLK_DOWN, SDL_SCANCODE_DOWN, 40}, SKeyCase{SDLK_a, SDL_SCANCODE_A, 65},
                      SKeyCase{SDLK_z, SDL_SCANCODE_Z, 90}, SKeyCase{SDLK_0, SDL_SCANCODE_0, 48},
                      SKeyCase{SDLK_9, SDL_SCANCODE_9, 57}, SKeyCase{SDLK_F1, SDL_SCANCODE_F1, 112},
                      SKeyCase{SDLK_F12, SDL_SCANCODE_F12, 123}, SKeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
                      SKeyCase{SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16}, SKeyCase{SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
                      SKeyCase{SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17}, SKeyCase{SDLK_LALT, SDL_SCANCODE_LALT, 18},
                      SKeyCase{SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
                      // A layout whose letter key gives another script: the key's position.
                      SKeyCase{0x0444, SDL_SCANCODE_A, 65}, SKeyCase{SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0}));

// One text event gives a WM_CHAR for each character kept. The dropped one leaves no gap, and the
// 'x' after it still arrives.
TEST(MessageTranslationTest, TypedTextBecomesWindows1252Characters)
{
    // e acute, euro sign, a CJK character (dropped), 'x'.
    EXPECT_EQ(Translate(TextInput("\xC3\xA9\xE2\x82\xAC\xE4\xB8\xADx")),
              (std::vector<SOsMessage>{{WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x80, 1}, {WM_CHAR, 'x', 1}}));
}

TEST(MessageTranslationTest, MouseButtonsClicksAndPositions)
{
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20)),
              (std::vector<SOsMessage>{{WM_LBUTTONDOWN, 0, MakeParam(10, 20)}}));
    // SDL counts clicks in a row. The second is the double click, in place of a button down; the
    // third is a plain button down again, and a release ignores the count.
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20))[0].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 10, 20))[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 10, 20))[0].message, WM_LBUTTONUP);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 0, 0))[0].message, WM_RBUTTONDOWN);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 0, 0))[0].message, WM_RBUTTONUP);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 0, 0))[0].message, WM_RBUTTONDBLCLK);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 0, 0))[0].message, WM_MBUTTONDOWN);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 0, 0))[0].message, WM_MBUTTONUP);
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 0, 0))[0].message, WM_MBUTTONDBLCLK);
    // The extra side buttons have no message here.
    EXPECT_TRUE(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0)).empty());
}

TEST(MessageTranslationTest, WheelIs120PerNotchInTheHighWord)
{
    const auto delta = [](const SDL_Event& event) {
        const auto messages = Translate(event);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, WM_MOUSEWHEEL);
        // The amount is signed but travels in 16 unsigned bits: -240 is stored as 0xFF10, which
        // would read as 65296 without the cast.
        return static_cast<int16_t>(HighWord(messages[0].wParam));
    };
    EXPECT_EQ(delta(Wheel(1)), 120);
    EXPECT_EQ(delta(Wheel(-2)), -240);
    EXPECT_EQ(delta(Wheel(1, SDL_MOUSEWHEEL_FLIPPED)), -120);
    // 1000 notches would be 120000, which does not fit in 16 signed bits, so the amount stops at
    // the largest value and does not wrap.
    EXPECT_EQ(delta(Wheel(1000)), 32767);
    EXPECT_TRUE(Translate(Wheel(0)).empty());
}

TEST(MessageTranslationTest, QuitAndFocus)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A quit from the desktop is only a request to close. WM_QUIT comes from PostQuitMessage, so
    // the program can still decide.
    EXPECT_EQ(Translate(quit), (std::vector<SOsMessage>{{WM_CLOSE, 0, 0}}));
    // The order is mirrored: on gaining focus the application is told before the window, on losing
    // it the window before the application.
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)),
              (std::vector<SOsMessage>{{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}}));
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)),
              (std::vector<SOsMessage>{{WM_ACTIVATE, WA_INACTIVE, 0}, {WM_ACTIVATEAPP, 0, 0}}));
}

// SDL_PushEvent needs the event system running. SDL_Quit drops events still waiting, so none reach
// a later test.
class MessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(MessageQueueTest, PostedMessagesThenQuitOnceThenDesktopEvents)
{
    COsMessageQueue queue;
    SDL_Event key = KeyDown(SDLK_b, SDL_SCANCODE_B);
    // Pushed before the messages are posted, yet received after the WM_CLOSE: posted messages go
    // ahead of desktop events.
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    queue.PostMessage({WM_CLOSE, 0, 0});
    queue.PostQuitMessage(3);

    std::vector<SOsMessage> received;
    SOsMessage message;
    while (queue.PeekMessage(message))
        received.push_back(message);

    // The desktop's key arrives before the quit: a quit is handed out only
    // once nothing else waits.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], (SOsMessage{WM_CLOSE, 0, 0}));
    EXPECT_EQ(received[1].message, WM_KEYDOWN);
    EXPECT_EQ(received[1].wParam, 'B');
    // The exit code given to PostQuitMessage arrives in wParam.
    EXPECT_EQ(received[2], (SOsMessage{WM_QUIT, 3, 0}));
    // The quit is handed out once; asking again finds the queue empty.
    EXPECT_FALSE(queue.PeekMessage(message));
}

} // namespace
