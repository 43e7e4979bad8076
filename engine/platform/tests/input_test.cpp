/*
 * Checks keyboard and mouse input by feeding window messages into the handlers and asking for the
 * resulting state. Test subclasses replace the reads of the held keys, the system cursor and the
 * window origin with plain fields, so a test sets a field, calls Update and looks at the answers.
 * Button and wheel messages notify listeners at once, whereas moves are noticed only in Update, by
 * comparing the cursor with the last position. The cursor tests write small cursor files to a
 * temporary folder and record each step that the handler shows.
 */
#include "engine/platform/input.h"

#include "engine/platform/log.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/os/tests/cursorfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keyboard with the held keys under the test's control.
class CTestDirectInput final : public CWinDirectInput
{
public:
    std::bitset<VIRTUAL_KEY_COUNT> held;

protected:
    // Update takes the held keys from here, so the real keyboard has no influence on the test.
    std::bitset<VIRTUAL_KEY_COUNT> ReadHeldKeys() const override { return held; }
};

TEST(DirectInputTest, KeyStaysDownWhileHeldButIsPressedOnlyUntilUpdate)
{
    CTestDirectInput keyboard;
    EXPECT_TRUE(keyboard.HandleKeyMessage(WM_KEYDOWN, 65, 0));
    EXPECT_TRUE(keyboard.IsKeyDown(65));
    EXPECT_TRUE(keyboard.WasKeyPressed(65));
    // The second argument does not change the answer for a key that was just pressed.
    EXPECT_TRUE(keyboard.WasKeyPressedEx(65, 7));
    EXPECT_TRUE(keyboard.AnyKeyPressed());

    // Update replaces the "down" state with what is held at that moment. Without this line key 65
    // would already count as released after the first Update.
    keyboard.held.set(65);
    EXPECT_TRUE(keyboard.Update());
    EXPECT_TRUE(keyboard.IsKeyDown(65));
    EXPECT_FALSE(keyboard.WasKeyPressed(65));
    EXPECT_FALSE(keyboard.AnyKeyPressed());

    keyboard.held.reset(65);
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsKeyDown(65));
}

TEST(DirectInputTest, AltReturnMarksAltAndReturn)
{
    CTestDirectInput keyboard;
    // The context bit says that Alt was held, so this one message marks two keys: Return and Alt.
    keyboard.HandleKeyMessage(WM_SYSKEYDOWN, VK_RETURN, KEY_ALT_CONTEXT_BIT);
    EXPECT_TRUE(keyboard.IsKeyDown(VK_RETURN));
    EXPECT_TRUE(keyboard.WasKeyPressed(VK_RETURN));
    EXPECT_TRUE(keyboard.IsKeyDown(VK_MENU));
    EXPECT_TRUE(keyboard.WasKeyPressed(VK_MENU));
    EXPECT_TRUE(keyboard.IsAltDown());
}

TEST(DirectInputTest, SystemKeyWithoutAltBitMarksOnlyItsKey)
{
    CTestDirectInput keyboard;
    // VK_F1 + 9 is F10 (112 + 9 = 121), which Windows sends as a system key even without Alt. The
    // message type alone must therefore not mark Alt.
    keyboard.HandleKeyMessage(WM_SYSKEYDOWN, VK_F1 + 9, 0);
    EXPECT_TRUE(keyboard.IsKeyDown(VK_F1 + 9));
    EXPECT_FALSE(keyboard.IsAltDown());
}

TEST(DirectInputTest, CharactersShareTheTableAndOtherMessagesChangeNothing)
{
    CTestDirectInput keyboard;
    // A character is stored under its own code, 97 here, in the table that also holds the virtual
    // key codes.
    keyboard.HandleKeyMessage(WM_CHAR, 'a', 0);
    EXPECT_TRUE(keyboard.IsKeyDown('a'));
    keyboard.HandleKeyMessage(WM_KEYUP, 'B', 0);
    EXPECT_FALSE(keyboard.IsKeyDown('B'));
    EXPECT_FALSE(keyboard.WasKeyPressed('B'));
}

TEST(DirectInputTest, ModifiersAreTheirOwnKeys)
{
    CTestDirectInput keyboard;
    keyboard.HandleKeyMessage(WM_KEYDOWN, VK_SHIFT, 0);
    keyboard.HandleKeyMessage(WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_TRUE(keyboard.IsShiftDown());
    EXPECT_TRUE(keyboard.IsCtrlDown());
    EXPECT_FALSE(keyboard.IsAltDown());
}

TEST(DirectInputTest, CodesOutsideTheTableAreRefused)
{
    CTestDirectInput keyboard;
    // The return value says that the message was a key message, not that a key was marked: 256 is
    // just past the table and is dropped. The queries check the same range, so they answer false
    // and do not read outside it.
    EXPECT_TRUE(keyboard.HandleKeyMessage(WM_KEYDOWN, 256, 0));
    EXPECT_TRUE(keyboard.HandleKeyMessage(WM_CHAR, 0xFFFFFFFF, 0));
    EXPECT_FALSE(keyboard.AnyKeyPressed());
    EXPECT_FALSE(keyboard.IsKeyDown(256));
    EXPECT_FALSE(keyboard.WasKeyPressed(100000));
}

struct SKeyName
{
    const char* name;
    CInputEvent key;
};

// Called by GoogleTest to print the parameter; it shows the name in place of the raw bytes of the
// struct.
void PrintTo(const SKeyName& value, std::ostream* out)
{
    *out << '"' << value.name << '"';
}

class KeyFromNameTest : public ::testing::TestWithParam<SKeyName>
{
};

TEST_P(KeyFromNameTest, GivesTheKey)
{
    // The free function and the keyboard's method must agree, so each name is looked up through
    // both.
    EXPECT_EQ(KeyFromName(GetParam().name), GetParam().key);
    EXPECT_EQ(CTestDirectInput().KeyFromName(GetParam().name), GetParam().key);
}

// A key's event carries the message that will report it: SPACE, ENTER and single characters arrive
// as WM_CHAR, the other names as WM_KEYDOWN. Names match exactly, so "right" gives the empty event
// {0, 0}, as do "F9" and "AB". The byte 0xE9 must come out as 233, not as the negative number a
// signed char would give.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyFromNameTest,
    ::testing::Values(SKeyName{"RIGHT", {39, WM_KEYDOWN}}, SKeyName{"LEFT", {37, WM_KEYDOWN}},
                      SKeyName{"UP", {38, WM_KEYDOWN}}, SKeyName{"DOWN", {40, WM_KEYDOWN}},
                      SKeyName{"ESCAPE", {27, WM_KEYDOWN}}, SKeyName{"SPACE", {32, WM_CHAR}},
                      SKeyName{"ENTER", {13, WM_CHAR}}, SKeyName{"PAGE_UP", {33, WM_KEYDOWN}},
                      SKeyName{"PAGE_DOWN", {34, WM_KEYDOWN}}, SKeyName{"F1", {112, WM_KEYDOWN}},
                      SKeyName{"F8", {119, WM_KEYDOWN}}, SKeyName{"F9", {0, 0}}, SKeyName{"right", {0, 0}},
                      SKeyName{"a", {97, WM_CHAR}}, SKeyName{"\xE9", {0xE9, WM_CHAR}}, SKeyName{"", {0, 0}},
                      SKeyName{"AB", {0, 0}}));

TEST(NullInputTest, PlaceholdersAnswerNothing)
{
    CNullDirectInput keyboard;
    EXPECT_FALSE(keyboard.HandleKeyMessage(WM_KEYDOWN, 65, 0));
    EXPECT_FALSE(keyboard.IsKeyDown(65));
    EXPECT_EQ(keyboard.KeyFromName("SPACE"), CInputEvent{});

    CNullInputHandler handler;
    EXPECT_FALSE(handler.HandleMouseMessage(WM_LBUTTONDOWN, 0, 0));
    EXPECT_FALSE(handler.IsLeftButtonDown());
    // The null handler does not remember the index, so the cursor stays 0.
    handler.SetCursor(3);
    EXPECT_EQ(handler.GetCursor(), 0);
    EXPECT_EQ(handler.GetCursorPosInWindow(), CPoint());
}

// The mouse handler with the system cursor and the shown cursor under the
// test's control.
class CTestInputHandler final : public CWinInputHandler
{
public:
    // Built without a window; the overrides below supply what would otherwise be read from one.
    CTestInputHandler() : CWinInputHandler(nullptr, false) {}

    CPoint systemCursor;
    CPoint clientOrigin;
    int activations = 0;
    // The step of each activation in order, so a test can tell what was shown as well as how
    // often.
    std::vector<size_t> shownSteps;

protected:
    CPoint ReadSystemCursor() const override { return systemCursor; }
    CPoint ReadClientOrigin() const override { return clientOrigin; }
    void ActivateCursor(const COsCursor&, size_t step) override { shownSteps.push_back(step); ++activations; }
};

// A single object for all five kinds of listener. The shared list of calls keeps the order across
// the kinds, so a test can also see that no other kind was notified.
class CRecordingListener final : public CMousePressListener,
                                 public CMouseReleaseListener,
                                 public CMouseDoubleClickListener,
                                 public CMouseMoveListener,
                                 public CMouseWheelListener
{
public:
    std::vector<std::string> calls;
    std::vector<CMouseButtonRecord> records;
    // Filled by two kinds of call: a move adds x and then y, a wheel message adds one number.
    std::vector<int32_t> values;

    void OnMousePressed(const CMouseButtonRecord& record) override { Record("press", record); }
    void OnMouseReleased(const CMouseButtonRecord& record) override { Record("release", record); }
    void OnMouseDoubleClick(const CMouseButtonRecord& record) override { Record("double", record); }
    void OnMouseMoved(int32_t x, int32_t y) override
    {
        calls.push_back("move");
        values.push_back(x);
        values.push_back(y);
    }
    void OnMouseWheel(int32_t delta) override
    {
        calls.push_back("wheel");
        values.push_back(delta);
    }

private:
    void Record(const char* call, const CMouseButtonRecord& record)
    {
        calls.push_back(call);
        records.push_back(record);
    }
};

// AddObserver is overloaded by listener type, and this object converts to all five. Without the
// casts the calls would be ambiguous.
void AddToAllLists(CInputHandler& handler, CRecordingListener& listener)
{
    handler.AddObserver(static_cast<CMousePressListener*>(&listener));
    handler.AddObserver(static_cast<CMouseReleaseListener*>(&listener));
    handler.AddObserver(static_cast<CMouseDoubleClickListener*>(&listener));
    handler.AddObserver(static_cast<CMouseMoveListener*>(&listener));
    handler.AddObserver(static_cast<CMouseWheelListener*>(&listener));
}

// Windows carries the wheel delta in the upper 16 bits. A negative delta keeps its bit pattern
// through the cast: -240 is 0xFFFFFF10, and its lower half 0xFF10 is again -240 when read as a
// signed 16-bit number.
uint32_t WheelParam(int32_t delta)
{
    return MakeParam(0, static_cast<uint32_t>(delta));
}

struct SButtonMessage
{
    uint32_t message;
    const char* call;
    int button; // 0 left, 1 right, 2 middle
    int down;   // button byte after the message: 1, 0, or -1 for unchanged
};

void PrintTo(const SButtonMessage& value, std::ostream* out)
{
    *out << "message " << value.message;
}

class MouseButtonTest : public ::testing::TestWithParam<SButtonMessage>
{
};

TEST_P(MouseButtonTest, SetsTheButtonAndNotifiesWithThePosition)
{
    const SButtonMessage& param = GetParam();
    CTestInputHandler handler;
    CRecordingListener listener;
    AddToAllLists(handler, listener);
    // Captured by reference, so the same question can be put before and after the message.
    const auto buttonDown = [&] {
        return param.button == 0 ? handler.IsLeftButtonDown()
               : param.button == 1 ? handler.IsRightButtonDown()
                                   : handler.IsMiddleButtonDown();
    };
    const bool before = buttonDown();

    // The position is packed as two 16-bit halves, x in the lower one: 70000 & 0xFFFF is 4464.
    EXPECT_TRUE(handler.HandleMouseMessage(param.message, 0, MakeParam(70000 & 0xFFFF, 12)));
    EXPECT_TRUE(handler.HasEvent());
    // Exactly one call, although the listener is in all five lists. The assertion also guards the
    // access to the first record below.
    ASSERT_EQ(listener.calls, std::vector<std::string>{param.call});
    // Starts from the default record and sets only the coordinates of the button concerned, so the
    // comparison also shows that the other two pairs were left alone.
    CMouseButtonRecord expected;
    const int32_t x = 70000 & 0xFFFF;
    if (param.button == 0)
        expected.leftX = x, expected.leftY = 12;
    else if (param.button == 1)
        expected.rightX = x, expected.rightY = 12;
    else
        expected.middleX = x, expected.middleY = 12;
    EXPECT_EQ(listener.records[0], expected);
    // A double click has -1: it notifies but does not change whether the button counts as down.
    EXPECT_EQ(buttonDown(), param.down < 0 ? before : param.down == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MouseButtonTest,
    ::testing::Values(SButtonMessage{WM_LBUTTONDOWN, "press", 0, 1}, SButtonMessage{WM_LBUTTONUP, "release", 0, 0},
                      SButtonMessage{WM_LBUTTONDBLCLK, "double", 0, -1},
                      SButtonMessage{WM_RBUTTONDOWN, "press", 1, 1}, SButtonMessage{WM_RBUTTONUP, "release", 1, 0},
                      SButtonMessage{WM_RBUTTONDBLCLK, "double", 1, -1},
                      SButtonMessage{WM_MBUTTONDOWN, "press", 2, 1}, SButtonMessage{WM_MBUTTONUP, "release", 2, 0},
                      SButtonMessage{WM_MBUTTONDBLCLK, "double", 2, -1}));

TEST(InputHandlerTest, OtherMessagesAreNotHandled)
{
    CTestInputHandler handler;
    EXPECT_FALSE(handler.HandleMouseMessage(WM_NCLBUTTONDOWN, 0, 0));
    // Moves are not taken from messages; Update finds them by reading the system cursor.
    EXPECT_FALSE(handler.HandleMouseMessage(WM_MOUSEMOVE, 0, 0));
    EXPECT_FALSE(handler.HasEvent());
    EXPECT_FALSE(handler.IsLeftButtonDown());
}

TEST(InputHandlerTest, WheelCountsStepsOfOneHundredAndKeepsDeltaForOneUpdate)
{
    CTestInputHandler handler;
    CRecordingListener listener;
    AddToAllLists(handler, listener);

    handler.HandleMouseMessage(WM_MOUSEWHEEL, WheelParam(120), 0);
    EXPECT_EQ(handler.GetWheelDelta(), 1);
    EXPECT_EQ(handler.GetWheelTotal(), 1);
    // The delta is divided by 100 and cut towards zero: 120 gives 1, -240 gives -2, 60 gives 0 and
    // 600 gives 6. The delta holds the last message only, while the total adds up: 1 - 2 + 0 + 6 =
    // 5.
    handler.HandleMouseMessage(WM_MOUSEWHEEL, WheelParam(-240), 0);
    EXPECT_EQ(handler.GetWheelDelta(), -2);
    EXPECT_EQ(handler.GetWheelTotal(), -1);
    handler.HandleMouseMessage(WM_MOUSEWHEEL, WheelParam(60), 0);
    EXPECT_EQ(handler.GetWheelDelta(), 0);
    handler.HandleMouseMessage(WM_MOUSEWHEEL, WheelParam(600), 0);
    EXPECT_EQ(handler.GetWheelDelta(), 6);
    // The listeners receive the delta held before each message.
    EXPECT_EQ(listener.values, (std::vector<int32_t>{0, 1, -2, 0}));

    // The delta outlives the first Update, so code that runs after it can still read the movement.
    // The next Update without a wheel message clears it; the total stays.
    handler.Update();
    EXPECT_EQ(handler.GetWheelDelta(), 6);
    handler.Update();
    EXPECT_EQ(handler.GetWheelDelta(), 0);
    EXPECT_EQ(handler.GetWheelTotal(), 5);
}

TEST(InputHandlerTest, WheelFactorMultipliesBothAnswers)
{
    CTestInputHandler handler;
    handler.SetWheelFactor(3);
    for (int i = 0; i < 3; ++i)
        handler.HandleMouseMessage(WM_MOUSEWHEEL, WheelParam(120), 0);
    // Three messages of one step each make a total of 3, times the factor 3. The delta covers the
    // last message alone: 1 times 3.
    EXPECT_EQ(handler.GetWheelTotal(), 9);
    EXPECT_EQ(handler.GetWheelDelta(), 3);
}

TEST(InputHandlerTest, PositionIsClampedToTheScreenBoundsIncluded)
{
    CTestInputHandler handler;
    handler.SetScreenSize(800, 600);
    handler.SetMousePosition(CPoint(-5, 9000));
    // The limits themselves are valid positions: 9000 becomes 600, and 800 is kept as it is, not
    // reduced to 799.
    EXPECT_EQ(handler.GetPosition(), CPoint(0, 600));
    handler.SetMousePosition(CPoint(800, 0));
    EXPECT_EQ(handler.GetPosition(), CPoint(800, 0));
}

TEST(InputHandlerTest, UpdateFollowsTheSystemCursorAndNotifiesMoves)
{
    CTestInputHandler handler;
    CRecordingListener listener;
    AddToAllLists(handler, listener);
    handler.SetScreenSize(800, 600);
    // The press sets the event flag, which the next Update must clear. Its notification is removed
    // from the list so that only moves are counted below.
    handler.HandleMouseMessage(WM_LBUTTONDOWN, 0, 0);
    listener.calls.clear();

    handler.systemCursor = CPoint(100, 50);
    EXPECT_TRUE(handler.Update());
    EXPECT_FALSE(handler.HasEvent());
    EXPECT_EQ(handler.GetMouseDelta(), CPoint(100, 50));
    EXPECT_EQ(handler.GetPosition(), CPoint(100, 50));
    EXPECT_EQ(listener.values, (std::vector<int32_t>{100, 50}));

    // The cursor has not moved since, so Update returns false, the delta is zero and no listener
    // is called.
    EXPECT_FALSE(handler.Update());
    EXPECT_EQ(handler.GetMouseDelta(), CPoint(0, 0));

    // Outside the screen every update finds a difference.
    handler.systemCursor = CPoint(900, 50);
    EXPECT_TRUE(handler.Update());
    EXPECT_EQ(handler.GetPosition(), CPoint(800, 50));
    EXPECT_TRUE(handler.Update());
    // The cursor is compared with the clamped position: 900 - 800 = 100, again on each call. That
    // is why this second Update reports a move although the cursor stood still.
    EXPECT_EQ(handler.GetMouseDelta(), CPoint(100, 0));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"move", "move", "move"}));
}

TEST(InputHandlerTest, CursorPositionInWindowIsRelativeToTheClientArea)
{
    CTestInputHandler handler;
    handler.systemCursor = CPoint(130, 70);
    handler.clientOrigin = CPoint(30, 30);
    // The client area's origin is subtracted: 130 - 30 = 100 and 70 - 30 = 40.
    EXPECT_EQ(handler.GetCursorPosInWindow(), CPoint(100, 40));
}

TEST(InputHandlerTest, MouseSpeedAcceptsOneToFour)
{
    CTestInputHandler handler;
    // The initial speed of 5 lies outside the range that the setter accepts, so once changed it
    // cannot be set again. Refused values leave the last accepted one in place.
    EXPECT_EQ(handler.GetMouseSpeed(), 5);
    handler.SetMouseSpeed(2);
    EXPECT_EQ(handler.GetMouseSpeed(), 2);
    handler.SetMouseSpeed(0);
    handler.SetMouseSpeed(5);
    EXPECT_EQ(handler.GetMouseSpeed(), 2);
}

TEST(InputHandlerTest, ListenerMayRemoveItselfWhileBeingTold)
{
    class CLeavingListener final : public CMousePressListener
    {
    public:
        explicit CLeavingListener(CInputHandler& handler) : m_handler(handler) {}
        int calls = 0;
        void OnMousePressed(const CMouseButtonRecord&) override
        {
            ++calls;
            // Changes the list while the handler is going through it. The cast selects the list to
            // leave.
            m_handler.RemoveObserver(static_cast<CMousePressListener*>(this));
        }

    private:
        CInputHandler& m_handler;
    };

    CTestInputHandler handler;
    CLeavingListener first(handler);
    CLeavingListener second(handler);
    handler.AddObserver(static_cast<CMousePressListener*>(&first));
    handler.AddObserver(static_cast<CMousePressListener*>(&second));
    handler.HandleMouseMessage(WM_LBUTTONDOWN, 0, 0);
    handler.HandleMouseMessage(WM_LBUTTONDOWN, 0, 0);
    // A count of 1 for both says two things: the second listener was not skipped when the first
    // one left, and the second press found neither of them.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

class CursorLoadingTest : public CTempFolderTest
{
protected:
    // Writes a valid 2 by 2 cursor into the temporary folder and returns its full path, ready for
    // LoadCursors.
    std::string WriteCursor(const std::string& name)
    {
        const auto bytes = cursorfile::Make(2, 2, 0, 0, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0});
        WriteBytes(name, std::string(bytes.begin(), bytes.end()));
        return At(name);
    }

    // A member, so that logging is captured before the test body starts to load anything.
    platformtest::CLogCapture m_log;
};

TEST_F(CursorLoadingTest, TenPathsFillTenEntriesAndTheRestIsTheArrow)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back(WriteCursor("cursor" + std::to_string(i) + ".cur"));
    // Three of the ten valid paths are replaced, one for each way to have no cursor: a missing
    // file, an empty path and a file with unusable content.
    paths[4] = At("missing.cur");
    paths[6] = "";
    WriteBytes("broken.cur", "not a cursor");
    paths[7] = At("broken.cur");

    CTestInputHandler handler;
    handler.LoadCursors(paths);
    for (int32_t i = 0; i < CInputHandler::CURSOR_COUNT; ++i) {
        const COsCursor* cursor = handler.GetCursorEntry(i);
        ASSERT_NE(cursor, nullptr) << i;
        // Entries 10 to 15 had no path and hold the arrow, just like the three that failed. No
        // entry in the table is null; only an index outside it gives null.
        const bool fromFile = i < 10 && i != 4 && i != 6 && i != 7;
        EXPECT_EQ(cursor->IsArrow(), !fromFile) << i;
    }
    EXPECT_EQ(handler.GetCursorEntry(16), nullptr);

    // One line for each path that did not load; none for the empty path.
    ASSERT_EQ(m_log.GetLines().size(), 2u);
    EXPECT_EQ(m_log.GetLines()[0].channel, LOG_KERNEL_RELEASE);
    EXPECT_EQ(m_log.GetLines()[0].text, "Error loading cursor: " + At("missing.cur") + "\n");
    EXPECT_EQ(m_log.GetLines()[1].text, "Error loading cursor: " + At("broken.cur") + "\n");
}

TEST_F(CursorLoadingTest, PathsBeyondTheSixteenthAreIgnored)
{
    std::vector<std::string> paths(20, At("missing.cur"));
    CTestInputHandler handler;
    handler.LoadCursors(paths);
    // The table has 16 entries and each failed load logs one line, so the last four of the 20
    // paths were not even tried.
    EXPECT_EQ(m_log.GetLines().size(), 16u);
}

TEST_F(CursorLoadingTest, TheSelectedAnimatedCursorShowsItsStepsInTurn)
{
    // Three steps of 0.1 s, 0.2 s and 0.1 s over two frames.
    const auto frame = cursorfile::Make(1, 1, 0, 0, {0xFFFF0000});
    // The rates count sixtieths of a second: 6, 12 and 6 give 0.1 s, 0.2 s and 0.1 s. The sequence
    // shows frame 0, then 1, then 0 again, so steps and frames are different counts.
    const auto animated = cursorfile::Riff({cursorfile::AnimationHeader(2, 3, 0, 3),
                                            cursorfile::Values("rate", {6, 12, 6}),
                                            cursorfile::Values("seq ", {0, 1, 0}), cursorfile::Frames({frame, frame})});
    WriteBytes("busy.ani", std::string(animated.begin(), animated.end()));
    // The same file without its last byte; it must be refused as a whole and leave the arrow.
    WriteBytes("cut.ani", std::string(animated.begin(), animated.end() - 1));

    CTestInputHandler handler;
    handler.LoadCursors({WriteCursor("normal.cur"), At("busy.ani"), At("cut.ani")});
    ASSERT_EQ(handler.GetCursorEntry(1)->GetStepCount(), 3u);
    EXPECT_TRUE(handler.GetCursorEntry(2)->IsArrow());
    ASSERT_EQ(m_log.GetLines().size(), 1u);
    EXPECT_EQ(m_log.GetLines()[0].text, "Error loading cursor: " + At("cut.ani") + "\n");

    handler.SetCursor(1);
    // Selecting the cursor shows its first step at once, before any call to AnimateCursor.
    EXPECT_EQ(handler.shownSteps, (std::vector<size_t>{0}));
    // The first call after the selection starts the animation; each step is
    // shown once, when it becomes due.
    for (const double seconds : {8.0, 8.05, 8.15, 8.25, 8.32, 8.45})
        handler.AnimateCursor(seconds);
    // Started at 8.0, step 1 is due at 8.1, step 2 at 8.3 and step 0 again at 8.4. So 8.15, 8.32
    // and 8.45 each show a step, while 8.05 and 8.25 fall between and show nothing.
    EXPECT_EQ(handler.shownSteps, (std::vector<size_t>{0, 1, 2, 0}));

    // Selected again it goes on; selected after another cursor it starts
    // again from its first step. A still cursor is not animated.
    handler.SetCursor(1);
    handler.SetCursor(0);
    handler.AnimateCursor(9.0);
    handler.SetCursor(1);
    handler.AnimateCursor(20.0);
    handler.AnimateCursor(20.15);
    // Three entries are new: 0 for the still cursor, 0 for the animated one selected again, and 1
    // at 20.15. The repeated selection of cursor 1 and the call at 9.0 add nothing.
    EXPECT_EQ(handler.shownSteps, (std::vector<size_t>{0, 1, 2, 0, 0, 0, 1}));

    // A clock that went back starts the animation again.
    handler.AnimateCursor(5.0);
    handler.AnimateCursor(5.15);
    // The call at 5.0 shows step 0 again, and step 1 follows 0.1 s later by the new start time.
    EXPECT_EQ(handler.shownSteps, (std::vector<size_t>{0, 1, 2, 0, 0, 0, 1, 0, 1}));

    // Loading the table again starts the selected cursor's animation anew.
    handler.LoadCursors({WriteCursor("normal.cur"), At("busy.ani")});
    handler.AnimateCursor(30.0);
    handler.AnimateCursor(30.15);
    EXPECT_EQ(handler.shownSteps.back(), 1u);
    // Nine entries before and one now: neither loading the table nor the call at 30.0 shows a
    // step, only the one at 30.15 does.
    EXPECT_EQ(handler.shownSteps.size(), 10u);
}

TEST(InputHandlerTest, SetCursorSetsAgainOnlyForIndexZero)
{
    CTestInputHandler handler;
    // Even an empty list of paths fills the table, so the selections below have a cursor to show.
    handler.LoadCursors({});
    handler.SetCursor(0);
    handler.SetCursor(0);
    // Index 0 is activated on each call, even when it is already selected. Index 3 is activated
    // once for its two calls, which makes 2 + 1 = 3 below.
    EXPECT_EQ(handler.activations, 2);
    handler.SetCursor(3);
    handler.SetCursor(3);
    EXPECT_EQ(handler.activations, 3);
    EXPECT_EQ(handler.GetCursor(), 3);

    // Indexes outside the table are refused.
    handler.SetCursor(16);
    handler.SetCursor(-1);
    EXPECT_EQ(handler.GetCursor(), 3);
    EXPECT_EQ(handler.activations, 3);
}

TEST(InputHandlerTest, SetCursorBeforeLoadingChangesOnlyTheIndex)
{
    CTestInputHandler handler;
    handler.SetCursor(2);
    EXPECT_EQ(handler.GetCursor(), 2);
    // The table is still empty, so there is nothing to show, but the chosen index is kept.
    EXPECT_EQ(handler.activations, 0);
}

} // namespace
