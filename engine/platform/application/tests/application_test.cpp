/*
 * Runs a real application object and its window against recorders and checks the order and number
 * of calls its main loop makes. The test application replaces the pause of a pass with a record of
 * its length; that record counts the passes, runs a per-pass hook and in the end posts the quit
 * message. The recorders write into vectors and a counter owned by the fixture, which must outlive
 * them. Messages go in through WindowProc, which answers at once, or through the message queue,
 * which the running loop empties. The rest wait and the mouse speed are static functions, tested
 * without a window.
 */
#include "engine/platform/application/application.h"

#include "engine/graphics/graphicssettings.h"
#include "engine/platform/application/emptyidler.h"
#include "engine/platform/applicationsettings.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "engine/platform/os/window.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/session/gameversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The values are public fields behind the getters, so a test can change one while the loop runs
// and see the next pass pick it up.
class CTestSettings final : public CApplicationSettings
{
public:
    CTestSettings()
    {
        graphics.SetSize(CPoint(320, 240));
        graphics.SetFullScreen(false);
    }

    const CGraphicsSettings& GetGraphicsSettings() const override { return graphics; }
    float GetMasterVolume() const override { return master; }
    float GetSoundFxVolume() const override { return effects; }
    float GetMusicVolume() const override { return music; }
    float GetMouseSpeed() const override { return mouseSpeed; }

    CGraphicsSettings graphics;
    float master = 100.0f;
    float effects = 100.0f;
    float music = 100.0f;
    float mouseSpeed = 50.0f;
};

// Records the volumes and updates the main loop hands over.
class CRecordingSoundManager final : public CSilentSoundManager
{
public:
    // Holds references because the manager itself is given away to SetSoundManager; the fixture
    // reads the results without reaching into it.
    explicit CRecordingSoundManager(std::vector<float>& volumes, int& updates) : m_volumes(volumes), m_updates(updates) {}

    void SetVolume(float volume) override { m_volumes.push_back(volume); }
    void Update(float) override { ++m_updates; }

private:
    std::vector<float>& m_volumes;
    int& m_updates;
};

// Only SetVolume records anything. The other calls report failure, zero or "not playing", so no
// track ever seems to run or end.
class CRecordingMusicPlayer final : public CMusicPlayer
{
public:
    explicit CRecordingMusicPlayer(std::vector<float>& volumes) : m_volumes(volumes) {}

    bool PlayFile(std::string) override { return false; }
    bool Play() override { return false; }
    bool Stop() override { return false; }
    bool TogglePause() override { return false; }
    bool SetVolumeLevel(int32_t) override { return false; }
    void SetVolume(float volume) override { m_volumes.push_back(volume); }
    int32_t GetVolumeLevel() override { return 0; }
    bool SetBalance(int32_t) override { return false; }
    int32_t GetBalance() override { return 0; }
    bool CheckTrackEnd() override { return false; }
    void PlayNext() override {}
    void PlayFirst() override {}
    bool IsPlaying() override { return false; }

private:
    std::vector<float>& m_volumes;
};

// An idler that writes every call into a journal shared by the test.
class CJournalIdler final : public CApplicationIdler
{
public:
    CJournalIdler(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {}
    // The name with a tilde marks destruction, which lets a test tell an idler that was left and
    // destroyed from one destroyed without ever being entered.
    ~CJournalIdler() override { m_journal.push_back(m_name + "~"); }

    void Update() override
    {
        // The entry is written before the hook runs, so whatever the hook sets off is journalled
        // after this update.
        m_journal.push_back(m_name + ".Update");
        if (onUpdate)
            onUpdate();
    }
    void SetContext(CInputHandler* inputHandler, CDirectInput* keyboard) override
    {
        // The base class stores the handler; without this call GetContextHandler would stay null.
        CApplicationIdler::SetContext(inputHandler, keyboard);
        m_journal.push_back(m_name + ".SetContext");
    }
    void Enter() override { m_journal.push_back(m_name + ".Enter"); }
    void Leave() override { m_journal.push_back(m_name + ".Leave"); }
    void AfterEnter() override { m_journal.push_back(m_name + ".AfterEnter"); }
    // Events are copied into their own list and kept out of the journal, which therefore shows the
    // life cycle only.
    void HandleInput(CGuiEvent& event) override { events.push_back(event); }

    std::function<void()> onUpdate;
    std::vector<CGuiEvent> events;
    CInputHandler* GetContextHandler() const { return m_inputHandler; }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

// The application with its pause recorded instead of taken; after
// `passLimit` passes it asks to quit.
class CTestApplication final : public CApplication
{
public:
    CTestApplication(CSystem* system, CTestSettings* settings) : CApplication(system, settings, "Tarn", "Tarn v2.2") {}

    using CApplication::GetFirstVersion;

    // One entry for each pass in which the loop paused, so its size doubles as the number of the
    // current pass.
    std::vector<uint32_t> sleeps;
    size_t passLimit = 10;
    std::function<void(size_t pass)> onPass;
    bool deviceLost = false;

protected:
    // Stands in for the real pause, so the tests take no time over it. The hook runs before the
    // limit is checked and thus still sees the last pass.
    void Sleep(uint32_t milliseconds) override
    {
        // Recording first makes the pass numbers handed to the hook start at 1.
        sleeps.push_back(milliseconds);
        if (onPass)
            onPass(sleeps.size());
        // At least, not exactly: a limit set below the count already reached still ends the loop.
        if (sleeps.size() >= passLimit)
            GetMessageQueue().PostQuitMessage(0);
    }
    bool IsDeviceLost() const override { return deviceLost; }
};

// Shares the idlers' journal, so that the end of the run can be placed relative to the last Leave.
class CEndObserver final : public CApplicationObserver
{
public:
    explicit CEndObserver(std::vector<std::string>& journal) : m_journal(journal) {}
    void OnRunEnd() override { m_journal.push_back("observer"); }

private:
    std::vector<std::string>& m_journal;
};

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window needs a display. A skip here also skips the test body, but TearDown still
        // runs, with m_application still null.
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no display";
        // The recorders go in before the application is made, so that no volume it hands over can
        // miss them.
        SetSoundManager(std::make_unique<CRecordingSoundManager>(m_effectsVolumes, m_soundUpdates));
        SetMusicPlayer(std::make_unique<CRecordingMusicPlayer>(m_musicVolumes));
        m_application = std::make_unique<CTestApplication>(&m_system, &m_settings);
    }
    void TearDown() override
    {
        // The application goes first: destroying it destroys its idler, which still writes to the
        // journal.
        m_application.reset();
        SetSoundManager(nullptr);
        SetMusicPlayer(nullptr);
    }

    // Shows the window and installs a journal idler through two passes of
    // the main loop; the loop has ended when this returns.
    CJournalIdler& ShowWithIdler()
    {
        m_application->ShowAppWindow();
        auto idler = std::make_unique<CJournalIdler>("A", m_journal);
        // Taken before the move, since the application owns the idler afterwards; the reference is
        // good for as long as that idler stays current.
        CJournalIdler& installed = *idler;
        m_application->SetIdler(std::move(idler));
        // The first pass enters the idler, the second is ended by the quit message.
        m_application->passLimit = 2;
        m_application->Run();
        // The idler has been left but is still the current one, so later messages sent to
        // WindowProc reach it. Clearing both lists leaves a test only what it causes itself.
        installed.events.clear();
        m_journal.clear();
        return installed;
    }

    // Calls the window procedure directly, past the queue, so the effect and the return value can
    // be checked without a running loop.
    uint32_t Send(uint32_t message, uint32_t wParam = 0, uint32_t lParam = 0)
    {
        return m_application->WindowProc(message, wParam, lParam);
    }

    // A mouse event among the recorded ones fails the test here instead of passing as an empty
    // key.
    static std::vector<CInputEvent> Keys(const CJournalIdler& idler)
    {
        std::vector<CInputEvent> keys;
        for (const CGuiEvent& event : idler.events) {
            EXPECT_TRUE(event.IsKeyEvent());
            keys.push_back(event.GetKey());
        }
        return keys;
    }

    // Members are destroyed in reverse order, so the system, the settings and the vectors outlive
    // the application that points to them.
    CWinSystem m_system;
    CTestSettings m_settings;
    std::vector<float> m_effectsVolumes;
    std::vector<float> m_musicVolumes;
    int m_soundUpdates = 0;
    std::vector<std::string> m_journal;
    std::unique_ptr<CTestApplication> m_application;
};

TEST_F(ApplicationTest, ConstructionOpensTheWindowAndShowInstallsTheRealInputObjects)
{
    EXPECT_EQ(GetApplication(), m_application.get());
    ASSERT_NE(m_application->GetWindow(), nullptr);
    EXPECT_TRUE(m_application->GetWindow()->IsOpen());
    // Until the window is shown the input objects are null objects, not null pointers, so callers
    // need no check.
    EXPECT_NE(dynamic_cast<CNullInputHandler*>(m_application->GetInputHandler()), nullptr);
    EXPECT_NE(dynamic_cast<CNullDirectInput*>(m_application->GetKeyboard()), nullptr);

    m_application->ShowAppWindow();
    auto* handler = dynamic_cast<CWinInputHandler*>(m_application->GetInputHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetPosition(), CPoint(0, 0));
    EXPECT_NE(dynamic_cast<CWinDirectInput*>(m_application->GetKeyboard()), nullptr);
    int32_t width = 0;
    int32_t height = 0;
    m_application->GetWindow()->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

TEST_F(ApplicationTest, ShowingTheWindowStampsTheVersionRecordOnly)
{
    const auto record = [](const CGameVersion& version) {
        return std::tuple(version.GetName(), version.GetExecutableChecksum(), version.GetDataChecksum());
    };
    EXPECT_EQ(record(m_application->GetVersion()), std::tuple("Tarn v2.2", 0, 0));
    // The 12 marks the first record: had showing the window overwritten that record as well, the
    // mark would be gone below.
    m_application->GetFirstVersion().SetDataChecksum(12);

    m_application->ShowAppWindow();
    EXPECT_EQ(record(m_application->GetVersion()), std::tuple("vyr3 1.0", 668, 667));
    EXPECT_EQ(record(m_application->GetFirstVersion()), std::tuple("Tarn v2.2", 0, 12));
}

TEST_F(ApplicationTest, AsAScriptObjectItReadsItsNameAndPassesOverOtherKeys)
{
    platformtest::CLogCapture log;
    // The unknown keys stand on both sides of the name, and one holds a table, which has to be
    // skipped as a whole for the name to be found. Neither may log a line.
    scripttest::ReadText(*m_application, "speed = { 3 } name = \"Tarn II\" size = 4");
    EXPECT_EQ(m_application->GetName(), "Tarn II");
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_EQ(scripttest::WriteText(*m_application), "");
}

TEST_F(ApplicationTest, CtrlLetterIsKeyDownAndItsCharacterIsDropped)
{
    CJournalIdler& idler = ShowWithIdler();
    EXPECT_EQ(Send(WM_KEYDOWN, VK_CONTROL), 0u);
    EXPECT_EQ(Send(WM_KEYDOWN, 'A'), 0u);
    // With Ctrl held, Windows turns the letter A into control character 1. That character and a
    // plain 'a' are both dropped, because the key-down has already reported the key.
    EXPECT_EQ(Send(WM_CHAR, 1), 0u);
    EXPECT_EQ(Send(WM_CHAR, 'a'), 0u);
    EXPECT_EQ(Keys(idler), (std::vector<CInputEvent>{{VK_CONTROL, WM_KEYDOWN}, {'A', WM_KEYDOWN}}));
    EXPECT_TRUE(m_application->GetKeyboard()->IsCtrlDown());
    // The key state goes by the code of the message: 'A' is 65, 'a' is 97, and only the first was
    // pressed.
    EXPECT_TRUE(m_application->GetKeyboard()->IsKeyDown('A'));
    EXPECT_FALSE(m_application->GetKeyboard()->IsKeyDown('a'));
}

TEST_F(ApplicationTest, PlainLetterIsCharacterOnly)
{
    CJournalIdler& idler = ShowWithIdler();
    // No event comes of this key-down, since the character that follows reports the key; otherwise
    // one stroke would arrive twice.
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, 'a');
    EXPECT_EQ(Keys(idler), (std::vector<CInputEvent>{{'a', WM_CHAR}}));
    EXPECT_FALSE(m_application->GetKeyboard()->IsKeyDown('A'));
    EXPECT_TRUE(m_application->GetKeyboard()->WasKeyPressed('a'));
}

TEST_F(ApplicationTest, ControlKeysArriveAsKeyDownAndOtherKeysAsCharacters)
{
    CJournalIdler& idler = ShowWithIdler();
    // Left and the percent sign share the code 37, so the message kept in the event is all that
    // tells them apart.
    Send(WM_KEYDOWN, VK_LEFT);
    Send(WM_CHAR, '%'); // the code of Left, typed as a character
    // Tab and Return also produce characters, but each is reported once: Tab by its key-down,
    // Return by its character.
    Send(WM_KEYDOWN, VK_TAB);
    Send(WM_CHAR, VK_TAB);
    Send(WM_KEYDOWN, VK_RETURN);
    Send(WM_CHAR, VK_RETURN);
    // F12, the last of the twelve function keys counted from F1.
    Send(WM_KEYDOWN, VK_F1 + 11);
    EXPECT_EQ(Keys(idler), (std::vector<CInputEvent>{{VK_LEFT, WM_KEYDOWN},
                                                    {'%', WM_CHAR},
                                                    {VK_TAB, WM_KEYDOWN},
                                                    {VK_RETURN, WM_CHAR},
                                                    {VK_F1 + 11, WM_KEYDOWN}}));
}

TEST_F(ApplicationTest, AltReturnIsTheOnlySystemKeyTheIdlerSees)
{
    CJournalIdler& idler = ShowWithIdler();
    // Alt+X and a Return without the Alt bit give no event, yet all three messages return 0, as
    // handled. The bit in lParam decides, not the key state.
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X', KEY_ALT_CONTEXT_BIT), 0u);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, 0), 0u);
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, KEY_ALT_CONTEXT_BIT), 0u);
    EXPECT_EQ(Keys(idler), (std::vector<CInputEvent>{{VK_RETURN, WM_SYSKEYDOWN}}));
    EXPECT_TRUE(m_application->GetKeyboard()->IsAltDown());
    EXPECT_TRUE(m_application->GetKeyboard()->IsKeyDown(VK_RETURN));
}

// One message and the event expected of it. In the table action 3 is a press, 4 a release and 5 a
// double click; buttons 1 to 3 are left, right and middle, and the wheel counts as a press of
// button 4.
struct SMouseCase
{
    const char* name;
    uint32_t message;
    uint32_t wParam;
    int32_t action; // 0: no event
    int32_t button;
};

// GoogleTest finds this by the type's namespace and prints the case name in failures; without it
// the raw bytes of the struct would appear.
void PrintTo(const SMouseCase& value, std::ostream* out)
{
    *out << value.name;
}

class ApplicationMouseTest : public ApplicationTest, public ::testing::WithParamInterface<SMouseCase>
{
};

TEST_P(ApplicationMouseTest, MessageGivesMouseEvent)
{
    const SMouseCase& param = GetParam();
    CJournalIdler& idler = ShowWithIdler();
    EXPECT_EQ(Send(param.message, param.wParam, MakeParam(5, 6)), 0u);
    // Even a message that gives no event must have returned 0 above.
    if (param.action == 0) {
        EXPECT_TRUE(idler.events.empty());
        return;
    }
    ASSERT_EQ(idler.events.size(), 1u);
    const CGuiEvent& event = idler.events[0];
    EXPECT_FALSE(event.IsKeyEvent());
    // A mouse event carries an empty key, so code that reads the key without asking for the kind
    // finds none.
    EXPECT_EQ(event.GetKey(), CInputEvent{});
    EXPECT_EQ(event.GetInputHandler(), m_application->GetInputHandler());
    EXPECT_EQ(event.GetAction(), param.action);
    EXPECT_EQ(event.GetButton(), param.button);
}

// A press on the caption gives no event, while one elsewhere on the frame counts like a press
// inside the window. The wheel turn is in the high word of wParam, 120 being one notch. The names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Messages, ApplicationMouseTest,
    ::testing::Values(SMouseCase{"LeftDown", WM_LBUTTONDOWN, 0, 3, 1}, SMouseCase{"LeftUp", WM_LBUTTONUP, 0, 4, 1},
                      SMouseCase{"LeftDouble", WM_LBUTTONDBLCLK, 0, 5, 1},
                      SMouseCase{"RightDown", WM_RBUTTONDOWN, 0, 3, 2}, SMouseCase{"RightUp", WM_RBUTTONUP, 0, 4, 2},
                      SMouseCase{"RightDouble", WM_RBUTTONDBLCLK, 0, 5, 2},
                      SMouseCase{"MiddleDown", WM_MBUTTONDOWN, 0, 3, 3}, SMouseCase{"MiddleUp", WM_MBUTTONUP, 0, 4, 3},
                      SMouseCase{"MiddleDouble", WM_MBUTTONDBLCLK, 0, 5, 3},
                      SMouseCase{"Wheel", WM_MOUSEWHEEL, MakeParam(0, 120), 3, 4},
                      SMouseCase{"CaptionPress", WM_NCLBUTTONDOWN, HIT_CAPTION, 0, 0},
                      SMouseCase{"FramePress", WM_NCLBUTTONDOWN, 20, 3, 1},
                      SMouseCase{"FrameRightUp", WM_NCRBUTTONUP, 20, 4, 2},
                      SMouseCase{"FrameMiddleDouble", WM_NCMBUTTONDBLCLK, 20, 5, 3},
                      SMouseCase{"Move", WM_MOUSEMOVE, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, MouseMessagesReachTheInputHandlerFirst)
{
    ShowWithIdler();
    Send(WM_LBUTTONDOWN, 0, MakeParam(5, 6));
    EXPECT_TRUE(m_application->GetInputHandler()->IsLeftButtonDown());
    // The cast keeps the bits of the negative turn, which is read back from the high word as
    // signed: -240 / 120 gives -2 notches.
    Send(WM_MOUSEWHEEL, MakeParam(0, static_cast<uint32_t>(-240)));
    EXPECT_EQ(m_application->GetInputHandler()->GetWheelDelta(), -2);
}

TEST_F(ApplicationTest, ActivationFollowsWParam)
{
    EXPECT_TRUE(m_application->IsActive());
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_FALSE(m_application->IsActive());
    Send(WM_ACTIVATE, 0x10000); // inactive and minimised: left as it is
    EXPECT_FALSE(m_application->IsActive());
    // 2 is WA_CLICKACTIVE, activation by a mouse click, and counts as active like WA_ACTIVE.
    Send(WM_ACTIVATE, 2);
    EXPECT_TRUE(m_application->IsActive());
    Send(WM_ACTIVATE, 0x10001);
    EXPECT_TRUE(m_application->IsActive());
}

TEST_F(ApplicationTest, SleepIsZeroWhileActiveFiftyWhileInactiveHundredWhileTheDeviceIsLost)
{
    m_application->passLimit = 6;
    // A pause is recorded before the message posted during it is handled, so each change shows one
    // pass later. The second pass still records 0 and the third 50. From the fifth on the lost
    // device gives 100, although the window is active again.
    m_application->onPass = [&](size_t pass) {
        if (pass == 2)
            m_application->GetMessageQueue().PostMessage({WM_ACTIVATE, WA_INACTIVE, 0});
        if (pass == 4) {
            m_application->deviceLost = true;
            m_application->GetMessageQueue().PostMessage({WM_ACTIVATE, WA_ACTIVE, 0});
        }
    };
    m_application->Run();
    EXPECT_EQ(m_application->sleeps, (std::vector<uint32_t>{0, 0, 50, 50, 100, 100}));
}

// A still screen with no input for a second is drawn once per rest frame,
// after five seconds once per four; input, a moving screen, or rest frames
// left off draw every pass.
TEST(ApplicationRest, APassWaitsOnlyOnAStillScreenWithNoInput)
{
    // The two "since" times are in seconds, the rest frame and the expected wait in milliseconds.
    // A deep rest lasts four rest frames: 4 * 250 = 1000, and 600 ms after the last frame 400
    // remain. Both thresholds, one and five seconds, belong to the longer wait. A negative time
    // since the last frame counts as zero; otherwise the wait would grow to 1250.
    struct SCase
    {
        uint32_t restFrameMs;
        bool atRest;
        double sinceInput;
        double sinceFrame;
        uint32_t wait;
    };
    const SCase cases[] = {
        {250, true, 2.0, 0.0, 250},    // a whole rest frame after a pass
        {250, true, 2.0, 0.1, 150},    // what is left of it
        {250, true, 2.0, 0.3, 0},      // overdue: drawn at once
        {250, true, 2.0, -1.0, 250},   // a clock that went back waits no longer
        {250, true, 0.5, 0.0, 0},      // input half a second ago
        {250, true, 1.0, 0.0, 250},    // a second ago
        {250, true, 5.0, 0.0, 1000},   // five seconds: the deep rest
        {250, true, 60.0, 0.6, 400},   // what is left of it
        {250, false, 60.0, 0.0, 0},    // something moves
        {0, true, 60.0, 0.0, 0},       // rest frames off (the tests' screens)
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CApplication::ChooseRestWait(c.restFrameMs, c.atRest, c.sinceInput, c.sinceFrame), c.wait)
            << c.restFrameMs << " " << c.atRest << " " << c.sinceInput << " " << c.sinceFrame;
}

TEST_F(ApplicationTest, TheEmptyScreenIsCurrentUntilTheFirstScreenAndDropsItsEvents)
{
    m_application->ShowAppWindow();
    CApplicationIdler* const empty = m_application->GetIdler();
    ASSERT_NE(dynamic_cast<CEmptyIdler*>(empty), nullptr);
    auto idler = std::make_unique<CJournalIdler>("A", m_journal);
    const CJournalIdler& first = *idler;
    bool emptyUntilSet = false;
    m_application->onPass = [&](size_t pass) {
        // The idler is moved away below, so this may happen in one pass only.
        if (pass != 2)
            return;
        // Input of the first passes reaches the empty screen only.
        EXPECT_EQ(Send(WM_KEYDOWN, VK_RETURN), 0u);
        EXPECT_EQ(Send(WM_LBUTTONDOWN), 0u);
        // Read before SetIdler, to show that the empty screen was current when the two messages
        // arrived.
        emptyUntilSet = m_application->GetIdler() == empty;
        m_application->SetIdler(std::move(idler));
    };
    m_application->passLimit = 4;
    m_application->Run();
    EXPECT_TRUE(emptyUntilSet);
    EXPECT_EQ(m_application->GetIdler(), &first);
    EXPECT_TRUE(first.events.empty());
    // The maker's result is a temporary that lives to the end of this statement, long enough for
    // the cast.
    EXPECT_NE(dynamic_cast<CEmptyIdler*>(CreateEmptyIdler().get()), nullptr);
}

TEST_F(ApplicationTest, IdlerSwitchLeavesDestroysThenEntersInOrder)
{
    m_application->ShowAppWindow();
    auto a = std::make_unique<CJournalIdler>("A", m_journal);
    CJournalIdler* first = a.get();
    // The switch is asked for from inside A's own update. A must not be destroyed until that call
    // has returned, or the running hook would go with it; the journal shows A.Leave and A~ only
    // after A.Update.
    first->onUpdate = [&] {
        if (m_application->sleeps.size() == 2)
            m_application->SetIdler(std::make_unique<CJournalIdler>("B", m_journal));
    };
    m_application->SetIdler(std::move(a));
    m_application->passLimit = 3;
    m_application->Run();
    // Pass 1 enters A without updating it, pass 2 updates it and brings the switch, and pass 3
    // ends by quitting, so B is entered and left with no update.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"A.SetContext", "A.Enter", "A.AfterEnter", "A.Update", "A.Leave",
                                                   "A~", "B.SetContext", "B.Enter", "B.AfterEnter", "B.Leave"}));
    auto* current = dynamic_cast<CJournalIdler*>(m_application->GetIdler());
    ASSERT_NE(current, nullptr);
    // B is entered later than A but receives the same real context.
    EXPECT_EQ(current->GetContextHandler(), m_application->GetInputHandler());
}

TEST_F(ApplicationTest, SecondSetIdlerInOnePassDestroysTheFirstUnentered)
{
    // Nothing is entered before the loop runs, so B simply replaces the waiting A, which goes
    // without Enter or Leave. The null after it changes nothing: B still comes in.
    m_application->SetIdler(std::make_unique<CJournalIdler>("A", m_journal));
    m_application->SetIdler(std::make_unique<CJournalIdler>("B", m_journal));
    m_application->SetIdler(nullptr);
    m_application->passLimit = 2;
    m_application->Run();
    EXPECT_EQ(m_journal, (std::vector<std::string>{"A~", "B.SetContext", "B.Enter", "B.AfterEnter", "B.Leave"}));
}

TEST_F(ApplicationTest, QuitEndsThePassBeforeTheIdlerUpdateAndTheIdlerStillLeaves)
{
    CEndObserver observer(m_journal);
    m_application->AddObserver(&observer);
    m_application->SetIdler(std::make_unique<CJournalIdler>("A", m_journal));
    m_application->onPass = [&](size_t pass) {
        // The close request of the desktop, as the queue delivers it.
        if (pass == 3)
            m_application->GetMessageQueue().PostMessage({WM_CLOSE, 0, 0});
    };
    m_application->Run();
    // The pass limit is 10, so three pauses prove that the close request ended the loop. The
    // single A.Update belongs to pass 2; pass 3 stops before its own.
    EXPECT_EQ(m_application->sleeps.size(), 3u);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"A.SetContext", "A.Enter", "A.AfterEnter", "A.Update", "A.Leave",
                                                   "observer"}));
    EXPECT_FALSE(m_application->GetWindow()->IsOpen());
}

TEST_F(ApplicationTest, VolumesAreHandedOverOnlyWhenTheyChange)
{
    m_settings.master = 100.0f;
    m_settings.effects = 50.0f;
    m_settings.music = 80.0f;
    m_application->passLimit = 6;
    m_application->onPass = [&](size_t pass) {
        if (pass == 3)
            m_settings.master = 0.0f;
    };
    m_application->Run();
    // The vectors are compared exactly, so the expected values repeat the float multiplications
    // instead of using rounded results such as 0.5.
    const float master = 100.0f * 0.01f;
    EXPECT_EQ(m_effectsVolumes, (std::vector<float>{50.0f * 0.01f * master, 0.0f}));
    EXPECT_EQ(m_musicVolumes, (std::vector<float>{80.0f * 0.01f * master, 0.0f}));
    // Six passes give five updates, because the quitting pass ends before it reaches the sound.
    EXPECT_EQ(m_soundUpdates, 5);
}

TEST_F(ApplicationTest, SilentMasterVolumeIsHandedOverOnce)
{
    // Zero is the awkward first value: if the loop took 0 as the volume last handed over, it would
    // see no change and the players would never be told to be silent.
    m_settings.master = 0.0f;
    m_application->passLimit = 4;
    m_application->Run();
    EXPECT_EQ(m_effectsVolumes, std::vector<float>{0.0f});
    EXPECT_EQ(m_musicVolumes, std::vector<float>{0.0f});
}

TEST_F(ApplicationTest, MouseSpeedSettingReachesTheInputHandler)
{
    m_application->ShowAppWindow();
    // The default of 50 gives speed 2, so a 3 below can only come from this change.
    m_settings.mouseSpeed = 51.0f;
    m_application->passLimit = 2;
    m_application->Run();
    auto* handler = dynamic_cast<CWinInputHandler*>(m_application->GetInputHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetMouseSpeed(), 3);
}

TEST(MouseSpeedTest, SettingGivesOneToFour)
{
    // Each quarter of the range is one step and includes its upper end: 25 gives 1, 26 gives 2.
    // Zero still gives 1, while the negative setting gives 0.
    const std::vector<std::pair<float, int32_t>> cases = {{0.0f, 1},  {25.0f, 1}, {26.0f, 2},  {50.0f, 2},
                                                          {51.0f, 3}, {75.0f, 3}, {76.0f, 4},  {100.0f, 4},
                                                          {-50.0f, 0}};
    for (const auto& [setting, speed] : cases)
        EXPECT_EQ(CApplication::MouseSpeedFromSetting(setting), speed) << setting;
    // Values no mouse speed can come from stay defined.
    EXPECT_EQ(CApplication::MouseSpeedFromSetting(1e30f), 0);
    // Converting NaN or a float beyond the integer range to an integer is undefined in C++, so
    // both have to be caught before the conversion.
    EXPECT_EQ(CApplication::MouseSpeedFromSetting(std::numeric_limits<float>::quiet_NaN()), 0);
}

} // namespace
