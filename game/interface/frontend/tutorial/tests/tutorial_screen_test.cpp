// The tutorial on the sample world: the lesson files' reading with its
// limits, the menu's buttons and the game a lesson button prepares, and
// lessons run by the in-game screen: the commands a page sends, a page that
// ends by its condition, an interactive page that switches to its success
// window, the pause rule, a lesson started over another, the return to the
// front end, and the shipped lessons walked page by page from the menu. A
// page's window is compared with its stored picture.

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/textbox.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/frontend/tutorial/tutorial.h"
#include "game/interface/frontend/tutorial/tutorialmenu.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/panels/buildview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

void Press(CFixedWindow* window, const char* name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

// The screen the last launch built.
CTestInGameIdler* g_launched = nullptr;

// A front end whose launch builds the tests' screen.
class CTutorialFrontEnd final : public CFrontEnd
{
public:
    explicit CTutorialFrontEnd(CTarnApplication& application)
        : CFrontEnd(*application.GetGraphics(), *application.GetGuiManager(), application), m_application(application)
    {
    }
    void Update() override
    {
        if (beforeFrame)
            beforeFrame(frames);
        CFrontEnd::Update();
        if (++frames >= frameLimit)
            m_application.GetMessageQueue().PostQuitMessage(0);
    }
    std::function<void(int32_t frame)> beforeFrame;
    int32_t frames = 0;
    int32_t frameLimit = 1;
    // The main loop's end leaves the front end entered for the test.
    void Leave() override
    {
        if (!holdLeave)
            CFrontEnd::Leave();
    }
    bool holdLeave = true;

protected:
    std::unique_ptr<CInGameIdler> CreateGameScreen() override
    {
        CGameLaunchRecord launch;
        auto screen = std::make_unique<CTestInGameIdler>(*m_application.GetGraphics(), *m_application.GetGuiManager(),
                                                         m_application, false, launch);
        screen->application = &m_application;
        screen->frameLimit = 3;
        g_launched = screen.get();
        return screen;
    }
    void WaitFor(std::chrono::steady_clock::duration) override {}

private:
    CTarnApplication& m_application;
};

class TutorialTest : public InGameScreenTest
{
protected:
    void SetUp() override
    {
        InGameScreenTest::SetUp();
        InstallTutorial();
    }
    void TearDown() override
    {
        CInGameIdler::SetTutorialMaker(nullptr);
        InGameScreenTest::TearDown();
    }

    // The tutorial folder holds only these lessons, by file name.
    void WriteLessons(const std::map<std::string, std::string>& lessons)
    {
        const std::filesystem::path folder = m_root / "tutorial";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] : lessons)
            std::ofstream(folder / name) << text;
    }

    // The game plays lesson `number` as the screen enters.
    CTestInGameIdler& EnterLesson(int32_t number)
    {
        PrepareGame();
        GetGameState()->SetTutorial(true);
        GetGameState()->SetTutorialNumber(number);
        CTestInGameIdler& screen = InstallScreen();
        RunFrames(1);
        return screen;
    }
    CTutorial& Runner(CTestInGameIdler& screen)
    {
        auto* runner = dynamic_cast<CTutorial*>(screen.GetTutorial());
        EXPECT_NE(runner, nullptr);
        return *runner;
    }
    CTutorialPage& CurrentPage(CTestInGameIdler& screen)
    {
        CTutorial& runner = Runner(screen);
        CTutorialLesson& lesson = *runner.GetLesson(runner.GetCurrentLesson() + 1);
        return lesson.GetPage(lesson.GetCurrentPage());
    }
    // The main loop runs once a test: the frames after it are the screen's
    // updates alone.
    void Frame() { m_screen->Update(); }
    // The space bar, as the window hands it to the screen, and a frame.
    void PressSpace()
    {
        CGuiEvent space(CInputEvent{' ', WM_CHAR});
        m_screen->HandleInput(space);
        Frame();
    }
    // The commands given since the last call.
    std::vector<std::string> TakeCommands(CTestInGameIdler& screen)
    {
        return std::exchange(screen.namedCommands, {});
    }
};

// --- Reading -----------------------------------------------------------------------

TEST_F(TutorialTest, LessonFilesAreNumberedByteWiseAndReadWithTheirLimits)
{
    std::string windows;
    for (int i = 1; i <= 11; ++i)
        windows += " window = \"w" + std::to_string(i) + "\"";
    std::string arguments;
    for (int i = 1; i <= 11; ++i)
        arguments += " K" + std::to_string(i) + " = \"V" + std::to_string(i) + "\"";
    WriteLessons({
        {"a_second.txt", "country = ZZZ title = \"SECOND\"\n"},
        {"Z_first.txt",
         "country = ALD title = \"FIRST\" tutorial_window = \"tw\" exclusive = yes\n"
         "page = { text = \"BEFORE\" window_size = { 5 5 } window = \"one\" window = \"two\" window_size = { 300 200 }"
         " text = \"SECOND_TEXT\" goto = 0 args = { \"\" = \"EMPTY\" NAME = \"KEY\" } text3 = \"P3\" select_army = 4 }\n"
         "exclusive = no interactive = yes\n"
         "page = { goto = 100000" + windows + " args = {" + arguments + "} }\n"
         "page = { exclusive = yes interactive = no tutorial_window = \"own\" }\n"},
        {"notes.text", "country = ALD\n"},
    });
    const CTutorial tutorial;
    ASSERT_EQ(tutorial.GetLessonCount(), 2);
    // "Z" (0x5A) comes before "a" (0x61).
    const CTutorialLesson& first = *tutorial.GetLesson(1);
    EXPECT_EQ(first.GetTitle(), "FIRST");
    EXPECT_EQ(tutorial.GetLesson(2)->GetTitle(), "SECOND");
    EXPECT_EQ(tutorial.GetLesson(0), nullptr);
    EXPECT_EQ(tutorial.GetLesson(3), nullptr);
    // A tag the database does not hold.
    EXPECT_EQ(tutorial.GetLesson(2)->GetCountry().GetLetters(), "---");
    EXPECT_EQ(first.GetCountry().GetLetters(), "ALD");
    ASSERT_EQ(first.GetPageCount(), 3);

    const CTutorialPage& one = first.GetPage(0);
    // The lesson's settings as they stood at the page; later ones do not
    // reach back.
    EXPECT_TRUE(one.IsExclusive());
    EXPECT_FALSE(one.IsInteractive());
    EXPECT_EQ(one.GetTutorialWindowName(), "tw");
    EXPECT_EQ(one.GetWindowCount(), 2);
    EXPECT_EQ(one.GetWindowText(0), "");
    EXPECT_EQ(one.GetWindowSize(0), CPoint(0, 0));
    EXPECT_EQ(one.GetWindowSize(1), CPoint(300, 200));
    EXPECT_EQ(one.GetWindowText(1), "SECOND_TEXT");
    EXPECT_EQ(one.GetGotoProvince(), 1);
    EXPECT_EQ(one.GetParagraph(2), "P3");
    EXPECT_EQ(one.GetArgument(0).key, "");
    EXPECT_EQ(one.GetArgument(1).key, "NAME");
    EXPECT_EQ(one.GetArgument(1).value, "KEY");

    const CTutorialPage& two = first.GetPage(1);
    EXPECT_FALSE(two.IsExclusive());
    EXPECT_TRUE(two.IsInteractive());
    EXPECT_EQ(two.GetGotoProvince(), GetGameState()->GetProvinceCount() - 1);
    EXPECT_EQ(two.GetWindowCount(), 10);
    EXPECT_EQ(two.GetWindowName(9), "w10");
    EXPECT_EQ(two.GetArgument(9).key, "K10");

    const CTutorialPage& three = first.GetPage(2);
    EXPECT_TRUE(three.IsExclusive());
    EXPECT_FALSE(three.IsInteractive());
    EXPECT_EQ(three.GetTutorialWindowName(), "own");
}

// --- The menu ------------------------------------------------------------------------

class TutorialMenuTest : public TutorialTest
{
protected:
    void SetUp() override
    {
        TutorialTest::SetUp();
        if (IsSkipped())
            return;
        PrepareGame();
    }
    // The front end on the tutorial menu. With a step for the frames the
    // main loop runs until a launched screen ends it; without one, one
    // frame.
    void OpenMenu(std::function<void(int32_t)> step = {})
    {
        g_launched = nullptr;
        auto frontEnd = std::make_unique<CTutorialFrontEnd>(*m_application);
        m_frontEnd = frontEnd.get();
        if (step) {
            m_frontEnd->frameLimit = 1000;
            m_frontEnd->beforeFrame = [this, step](int32_t frame) {
                if (frame == 0)
                    m_frontEnd->ShowPanel(CFrontEnd::PANEL_TUTORIAL);
                step(frame);
            };
        }
        m_application->SetIdler(std::move(frontEnd));
        m_application->Run();
        if (!step)
            m_frontEnd->ShowPanel(CFrontEnd::PANEL_TUTORIAL);
    }
    void TearDown() override
    {
        if (m_frontEnd != nullptr)
            m_frontEnd->holdLeave = false;
        TutorialTest::TearDown();
    }
    CTutorialMenu& Menu() const
    {
        return dynamic_cast<CTutorialMenu&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_TUTORIAL));
    }
    CTutorialFrontEnd* m_frontEnd = nullptr;
};

TEST_F(TutorialMenuTest, TheButtonsStartTheirLessonsAndOnlyTheBoundOnesShow)
{
    const std::pair<const char*, int32_t> buttons[] = {
        {"tutorial_button_1a", 1}, {"tutorial_button_1d", 4}, {"tutorial_button_3a", 5},
        {"tutorial_button_2a", 6}, {"tutorial_button_2c", 8}, {"back_button", 0},
    };
    for (const auto& [name, lesson] : buttons)
        EXPECT_EQ(CTutorialMenu::LessonOfButton(name), lesson) << name;

    WriteLessons({{"1.txt", "country = ALD title = \"TUT1_TITLE\"\n"},
                  {"2.txt", "country = ALD\n"},
                  {"3.txt", "country = ALD\n"},
                  {"4.txt", "country = ALD\n"}});
    OpenMenu();
    ASSERT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_TUTORIAL);
    CFixedWindow* window = Menu().GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetButton("tutorial_button_1a")->GetText(), ingametest::Text("TUT1_TITLE"));
    EXPECT_TRUE(window->GetButton("tutorial_button_1d")->IsShown());
    for (const char* hidden : {"tutorial_button_3a", "tutorial_button_2a", "tutorial_button_2b", "tutorial_button_2c"})
        EXPECT_FALSE(window->GetButton(hidden)->IsShown()) << hidden;
    EXPECT_TRUE(window->GetButton("back_button")->IsShown());

    // Four lessons: "3a" (lesson 5) does nothing.
    Press(window, "tutorial_button_3a");
    EXPECT_FALSE(GetGameState()->IsTutorial());
    EXPECT_FALSE(m_frontEnd->IsLaunchRequested());

    GetGameState()->SetTutorial(true);
    GetGameState()->SetTutorialNumber(3);
    Press(window, "back_button");
    EXPECT_FALSE(GetGameState()->IsTutorial());
    EXPECT_EQ(GetGameState()->GetTutorialNumber(), 0);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
}

TEST_F(TutorialMenuTest, ALessonWhoseSaveIsMissingOrNoBareNameStartsFromTheGameAsItIs)
{
    WriteLessons({{"1.txt", "country = EAS save_game = \"missing.tarn\"\n"},
                  {"2.txt", "country = EAS save_game = \"..\\\\save games\\\\x.tarn\"\n"}});
    OpenMenu();
    // A day on from the start: a lesson without a save would go back.
    CGameState* game = GetGameState();
    game->AdvanceDay();
    const CDate date = game->GetDate();
    for (const char* button : {"tutorial_button_1a", "tutorial_button_1b"}) {
        SCOPED_TRACE(button);
        const std::string before = GameDigest("before.tarn");
        Press(Menu().GetWindow(), button);
        EXPECT_EQ(game->GetDate(), date);
        EXPECT_EQ(GameDigest("after.tarn").size(), before.size());
        EXPECT_TRUE(game->IsTutorial());
        EXPECT_EQ(game->GetTutorialNumber(), CTutorialMenu::LessonOfButton(button));
        // "Mr Human" plays the lesson's country at this machine.
        const CPlayerEntry& player = game->FindPlayerEntry(m_frontEnd->GetSession()->GetLocalPlayer());
        EXPECT_EQ(player.name, "Mr Human");
        EXPECT_EQ(player.country.GetLetters(), "EAS");
        EXPECT_EQ(game->GetPlayerTagIndex(), GetCountryDatabase().FindTag("EAS").GetIndex());
        EXPECT_TRUE(m_frontEnd->IsLaunchRequested());
    }
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Tutorial: no save tutorial\\missing.tarn"));
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "is no file name of the tutorial folder"));
}

// The shipped first lesson from the menu, as a player clicks through it.
TEST_F(TutorialMenuTest, TheFirstLessonRunsFromTheMenuPageByPageBackToTheFrontEnd)
{
    // The main loop: the menu, a click on the first lesson's button, and the
    // launched screen's first frames.
    OpenMenu([this](int32_t frame) {
        if (frame == 1)
            Press(Menu().GetWindow(), "tutorial_button_1a");
    });
    CTestInGameIdler* screen = g_launched;
    ASSERT_NE(screen, nullptr);
    m_screen = screen;
    m_frontEnd = nullptr;
    // The way back the launch gave, watched.
    bool returned = false;
    screen->SetFrontEndFactory([this, &returned]() -> std::unique_ptr<CApplicationIdler> {
        returned = true;
        return std::make_unique<CTutorialFrontEnd>(*m_application);
    });
    ASSERT_EQ(GetGameState()->GetPlayers().size(), 1u);
    EXPECT_EQ(GetGameState()->GetPlayers().front().name, "Mr Human");
    EXPECT_EQ(screen->GetPlayerTag().GetLetters(), "ALD");
    EXPECT_TRUE(GetGameState()->IsTutorial());
    ASSERT_TRUE(screen->HasTutorial());
    CTutorial& runner = Runner(*screen);
    EXPECT_EQ(runner.GetCurrentLesson(), 0);
    const CTutorialLesson& lesson = *runner.GetLesson(1);
    for (int32_t page = 0; page < lesson.GetPageCount() - 1; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(lesson.GetCurrentPage(), page);
        CFixedWindow* window = CurrentPage(*screen).GetTutorialWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->GetTextBox("Text1")->GetText(),
                  ingametest::Text(CurrentPage(*screen).GetParagraph(0).c_str()));
        Press(window, "NextButton");
        Frame();
    }
    // The last page waits for February; its success window's Next ends it.
    CTutorialPage& last = CurrentPage(*screen);
    ASSERT_TRUE(last.IsInteractive());
    GetGameState()->SetDate(CDate("474.2.1"));
    Frame();
    ASSERT_NE(last.GetWindow(2), nullptr);
    EXPECT_TRUE(last.GetWindow(2)->IsShown());
    Press(last.GetWindow(2), "NextButton");
    Frame();
    EXPECT_FALSE(screen->HasTutorial());
    EXPECT_TRUE(returned);
}

// --- Running pages -----------------------------------------------------------------

TEST_F(TutorialTest, ANonInteractivePageSendsItsCommandsInOrderAndEndsWhenItsConditionHolds)
{
    WriteLessons({{"1.txt", "country = ALD tutorial_window = \"tutorial_window\"\n"
                            "page = { close_window = ledger close_window = all goto = 2 select_province = 3 zoom = 400"
                            " mapmode = \"political\" select_units = 3 panel = \"economy\" province_panel = \"build_army\""
                            " domestic_panel = \"hre\" panel = \"nosuchview\" window = \"tut_hint\" window = \"no_such_window\""
                            " trigger = { month = 1 } text1 = \"TUT1_MAP_1\" }\n"
                            "page = { text1 = \"TUT1_MAP_2\" }\n"}});
    CTestInGameIdler& screen = EnterLesson(1);
    ASSERT_TRUE(screen.HasTutorial());
    EXPECT_EQ(TakeCommands(screen), (std::vector<std::string>{
                                        "close_all|||0", "province|open||3", "zoom|||400", "mapmode|political||0",
                                        "units|||3", "economy|||0", "province|tab|build_army|0", "hre|||0",
                                        "exclusive|no||0"}));
    EXPECT_NE(std::find(screen.goneTo.begin(), screen.goneTo.end(), 2), screen.goneTo.end());
    CTutorialPage& page = CurrentPage(screen);
    ASSERT_NE(page.GetTutorialWindow(), nullptr);
    EXPECT_EQ(page.GetTutorialWindow()->GetTextBox("Text1")->GetText(), ingametest::Text("TUT1_MAP_1"));
    EXPECT_EQ(page.GetTutorialWindow()->GetTextBox("Text2")->GetText(), "");
    EXPECT_FALSE(page.GetTutorialWindow()->GetBackground()->IsShown());
    ASSERT_NE(page.GetWindow(0), nullptr);
    EXPECT_EQ(page.GetWindow(1), nullptr);
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Tutorial: no window type \"no_such_window\""));

    // The pause key does nothing while the page holds the game.
    ASSERT_TRUE(screen.IsPaused());
    PressSpace();
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_EQ(Runner(screen).GetLesson(1)->GetCurrentPage(), 0);

    // February: the page ends by itself, its windows closed.
    CFixedWindow* window = page.GetTutorialWindow();
    ASSERT_EQ(page.GetCondition().GetChildren().size(), 1u);
    GetGameState()->SetDate(CDate("474.2.1"));
    Frame();
    EXPECT_EQ(Runner(screen).GetLesson(1)->GetCurrentPage(), 1);
    EXPECT_EQ(page.GetTutorialWindow(), nullptr);
    EXPECT_FALSE(m_application->GetGuiManager()->Contains(window) && window->IsShown());

    // The last page's Next ends the lesson: the views close and the game
    // goes back to the front end.
    TakeCommands(screen);
    Press(CurrentPage(screen).GetTutorialWindow(), "NextButton");
    Frame();
    EXPECT_FALSE(screen.HasTutorial());
    EXPECT_TRUE(screen.IsReturnRequested());
}

TEST_F(TutorialTest, AnInteractivePageSwitchesToItsSuccessWindowAndEndsOnlyByItsNextButton)
{
    WriteLessons({{"1.txt", "country = ALD interactive = yes\n"
                            "page = { window = \"tut_task\" text = \"TUT1_TIME_TASK\" window_size = { 300 200 }"
                            " window = \"tut_hint\" text = \"TUT1_TIME_HINT\" window = \"tut_done\" text = \"TUT1_TIME_DONE\""
                            " args = { MONTH = \"TUT1_FEBRUARY\" } trigger = { month = 1 } }\n"
                            "page = { }\n"}});
    CTestInGameIdler& screen = EnterLesson(1);
    CTutorialPage& page = CurrentPage(screen);
    CFixedWindow* task = page.GetWindow(0);
    CFixedWindow* hint = page.GetWindow(1);
    CFixedWindow* done = page.GetWindow(2);
    ASSERT_TRUE(task != nullptr && hint != nullptr && done != nullptr);
    EXPECT_TRUE(task->IsShown());
    EXPECT_FALSE(hint->IsShown());
    EXPECT_FALSE(done->IsShown());
    EXPECT_EQ(task->GetSize(), CPoint(300, 200));
    // The argument's value is a text key of its own.
    EXPECT_NE(task->GetTextBox("Text1")->GetText().find(ingametest::Text("TUT1_FEBRUARY")), std::string::npos);

    // The hint shows and hides; the pause works on this page.
    Press(task, "HintButton");
    EXPECT_TRUE(hint->IsShown());
    Press(hint, "CloseButton");
    EXPECT_FALSE(hint->IsShown());
    PressSpace();
    EXPECT_FALSE(screen.IsPaused());

    GetGameState()->SetDate(CDate("474.2.1"));
    Frame();
    Frame();
    EXPECT_FALSE(task->IsShown());
    EXPECT_TRUE(done->IsShown());
    EXPECT_EQ(Runner(screen).GetLesson(1)->GetCurrentPage(), 0);
    Press(done, "NextButton");
    Frame();
    EXPECT_EQ(Runner(screen).GetLesson(1)->GetCurrentPage(), 1);
    EXPECT_FALSE(m_application->GetGuiManager()->Contains(done) && done->IsShown());
}

TEST_F(TutorialTest, ALessonStartedOverAnotherClosesTheFirstAndALessonWithoutPagesEndsAtOnce)
{
    WriteLessons({{"1.txt", "country = ALD tutorial_window = \"tutorial_window\" page = { text1 = \"TUT1_MAP_1\" }\n"},
                  {"2.txt", "country = ALD\n"}});
    // A number past the count starts the last lesson, one below 1 the first.
    CTestInGameIdler& screen = EnterLesson(1);
    CTutorial& runner = Runner(screen);
    CFixedWindow* window = CurrentPage(screen).GetTutorialWindow();
    ASSERT_NE(window, nullptr);
    TakeCommands(screen);
    runner.StartLesson(7);
    EXPECT_EQ(runner.GetCurrentLesson(), 1);
    EXPECT_EQ(TakeCommands(screen), std::vector<std::string>{"close_all|||0"});
    EXPECT_EQ(runner.GetLesson(1)->GetPage(0).GetTutorialWindow(), nullptr);
    EXPECT_FALSE(m_application->GetGuiManager()->Contains(window) && window->IsShown());
    EXPECT_TRUE(runner.IsInteractive());
    EXPECT_TRUE(runner.Update());
    runner.StartLesson(-3);
    EXPECT_EQ(runner.GetCurrentLesson(), 0);
    EXPECT_FALSE(runner.IsInteractive());
    EXPECT_FALSE(runner.Update());
}

// The commands a lesson gives the in-game screen beyond those of its own
// menu and keys.
TEST_F(TutorialTest, TheScreenAnswersTheLessonsCommands)
{
    CTestInGameIdler& screen = Enter();
    CMapCamera& camera = screen.GetMapCamera();
    screen.HandleCommand("exclusive", "yes", "", 0);
    EXPECT_TRUE(screen.IsExclusive());
    EXPECT_TRUE(camera.IsScrollLocked());
    screen.HandleCommand("exclusive", "maybe", "", 0);
    EXPECT_TRUE(screen.IsExclusive());
    screen.HandleCommand("exclusive", "no", "", 0);
    EXPECT_FALSE(camera.IsScrollLocked());

    screen.HandleCommand("court", "", "", 0);
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::CHARACTERS);
    // A tab opens its panel and leaves an open one open.
    for (int i = 0; i < 2; ++i) {
        screen.HandleCommand("province", "tab", "build_army", 0);
        ASSERT_NE(screen.GetArmyBuildView(), nullptr);
        EXPECT_TRUE(screen.GetArmyBuildView()->IsShown());
    }
    // Views the game does not have are logged once.
    for (const char* view : {"hre", "hre", "papacy", "leader"})
        screen.HandleCommand(view, "", "", 0);
    size_t logged = 0;
    for (const std::string& line : m_log->GetTexts(LOG_ERROR))
        logged += line.find("has no view hre") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "has no view papacy"));
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "has no view leader"));
}

TEST_F(TutorialTest, APageOfTheFirstLessonLooksAsStored)
{
    CTestInGameIdler& screen = EnterLesson(1);
    ASSERT_TRUE(screen.HasTutorial());
    CFixedWindow* window = CurrentPage(screen).GetTutorialWindow();
    ASSERT_NE(window, nullptr);
    const CPoint corner = window->GetPosition();
    const CPoint size = window->GetSize();
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    const uint32_t width = static_cast<uint32_t>(m_application->GetGraphics()->GetResolution().first);
    ExpectScreenshot(pixels, width,
                     {static_cast<uint32_t>(corner.x), static_cast<uint32_t>(corner.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "tutorial_welcome_page", 8, 200);
}
} // namespace
