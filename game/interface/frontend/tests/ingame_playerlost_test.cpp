// The window of lost machines on the sample world: made when the game of
// several machines starts, hidden until the session tells of a loss. Two
// players lost at once give one window naming both, the host takes both out
// and hands their countries to the computer, pauses a running game once and
// tells the chat; a lost host stops the game for good. The window's buttons,
// and its stored picture.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/dialogwindow.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/widget.h"
#include "engine/session/session.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/ingame/gameenddialogs.h"
#include "game/interface/ingame/playerlostwindow.h"
#include "game/render/flagobjects.h"

#include <gtest/gtest.h>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

void Click(CFixedWindow* window, const std::string& name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

std::string Shown(CFixedWindow& window, const std::string& name)
{
    CInstantTextBox* box = window.GetInstantTextBox(name);
    return box != nullptr ? box->GetText() : "<no " + name + ">";
}

bool ButtonShown(CFixedWindow& window, const std::string& name)
{
    CButton* button = window.GetButton(name);
    return button != nullptr && button->IsShown();
}

class PlayerLostTest : public InGameScreenTest
{
protected:
    // Three players: the tester here (Aldmoor), Livia at machine 2
    // (Eastfold), Cato at machine 3 (Northreach).
    void PrepareThreePlayers()
    {
        CGameState* game = GetGameState();
        for (auto [name, machine, letters] : {std::tuple{"Livia", 2, "EAS"}, std::tuple{"Cato", 3, "NOR"}}) {
            const CCountryTag tag = GetCountryDatabase().FindTag(letters);
            ASSERT_TRUE(tag.IsValid()) << letters;
            game->AddPlayer({name, machine, tag});
            game->SetController(tag, CGameState::CONTROLLER_REMOTE_HUMAN);
        }
        PrepareGame();
        ASSERT_FALSE(game->IsAIControlled(GetCountryDatabase().FindTag("EAS")));
    }

    // The session of the screen, which the game of one machine hosts.
    CSession& Session()
    {
        CSession* session = m_screen->GetSession();
        EXPECT_NE(session, nullptr);
        return *session;
    }

    // One more frame of the entered screen. (The main loop runs once per
    // test: its quit message stays.)
    void Frames(int32_t count)
    {
        for (int32_t frame = 0; frame < count; ++frame)
            m_screen->CInGameIdler::Update();
    }

    // The rows of the chat list, run together.
    std::string ChatText() const
    {
        std::string text;
        for (const std::string& row : m_screen->GetChat()->GetShownLines())
            text += (text.empty() ? "" : " ") + row;
        return text;
    }

    // The machines leave the session and it tells its listeners.
    void LoseMachines(std::initializer_list<int32_t> machines)
    {
        for (int32_t machine : machines)
            Session().AddMachine(machine);
        for (int32_t machine : machines)
            Session().RemoveMachine(machine);
        Session().NotifyListeners(SESSION_NOTIFY_MACHINE_LEFT);
    }
};

TEST_F(PlayerLostTest, TwoPlayersLostAtOnceGiveOneWindowAndTheHostActsOnceForEach)
{
    PrepareThreePlayers();
    CTestInGameIdler& screen = InstallScreen();
    CPlayerLostWindow* lost = nullptr;
    size_t playersBefore = 0;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 1) {
            // The game starts paused; the player lets it run.
            ASSERT_TRUE(screen.IsPaused());
            screen.RequestPauseToggle();
            // Nothing watches the session before the game of several
            // machines starts.
            EXPECT_EQ(screen.GetPlayerLostWindow(), nullptr);
            screen.GetSession()->PostCommand(std::make_unique<CStartGameCommand>());
        }
        if (frame == 2) {
            lost = screen.GetPlayerLostWindow();
            ASSERT_NE(lost, nullptr) << "the start makes the window";
            ASSERT_NE(lost->GetWindow(), nullptr);
            EXPECT_FALSE(lost->IsShown());
            // Another code of the session does nothing.
            Session().NotifyListeners(SESSION_NOTIFY_MACHINE_SYNCHRONISED);
            EXPECT_FALSE(lost->IsShown());
            playersBefore = GetGameState()->GetPlayers().size();
            LoseMachines({2, 3});
            ASSERT_TRUE(lost->IsShown());
            CFixedWindow& window = *lost->GetWindow();
            EXPECT_EQ(Shown(window, "Title"), "A player is gone");
            EXPECT_EQ(Shown(window, "Description"),
                      "The connection to LiviaCato was lost. The computer takes over the country.");
            EXPECT_TRUE(ButtonShown(window, CPlayerLostWindow::CONTINUE_BUTTON));
            // The session's list of lost machines is taken.
            EXPECT_TRUE(Session().TakeDepartedMachines().empty());
        }
    };
    RunFrames(4);
    ASSERT_NE(lost, nullptr);

    // The posted commands have run: both players are out of the game, their
    // countries played by the computer, the game paused once, and everybody
    // told.
    CGameState& game = *GetGameState();
    EXPECT_EQ(playersBefore, 3u);
    ASSERT_EQ(game.GetPlayers().size(), 1u);
    EXPECT_EQ(game.GetPlayers()[0].name, "Tester");
    for (const char* letters : {"EAS", "NOR"})
        EXPECT_TRUE(game.IsAIControlled(GetCountryDatabase().FindTag(letters))) << letters;
    EXPECT_FALSE(game.IsAIControlled(PlayerTag()));
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_FALSE(screen.IsForcedPause());
    EXPECT_EQ(ChatText(), "Tester(Aldmoor): The connection to LiviaCato was lost. The computer takes over the country.");

    // "continue_button" lifts the pause and hides the window.
    Click(lost->GetWindow(), CPlayerLostWindow::CONTINUE_BUTTON);
    EXPECT_FALSE(lost->IsShown());
    Frames(1);
    EXPECT_FALSE(screen.IsPaused());
    // While the game runs, continuing only hides the window.
    lost->GetWindow()->Show();
    Click(lost->GetWindow(), CPlayerLostWindow::CONTINUE_BUTTON);
    Frames(1);
    EXPECT_FALSE(lost->IsShown());
    EXPECT_FALSE(screen.IsPaused());

    // A later loss of the same game, with the game running: one pause.
    game.AddPlayer({"Livia", 2, CCountryTag()});
    LoseMachines({2});
    Frames(2);
    EXPECT_TRUE(lost->IsShown());
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_EQ(game.GetPlayers().size(), 1u);

    // A machine without a player shows nothing.
    Click(lost->GetWindow(), CPlayerLostWindow::CONTINUE_BUTTON);
    LoseMachines({4});
    EXPECT_FALSE(lost->IsShown());
}

TEST_F(PlayerLostTest, ALostHostStopsTheGameAndLeavesOnlySavingOrLeaving)
{
    PrepareThreePlayers();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    screen.RequestPauseToggle();
    ASSERT_FALSE(screen.IsPaused());
    screen.OpenPlayerLostDialog();
    CPlayerLostWindow* lost = screen.GetPlayerLostWindow();
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(lost->GetWindow(), nullptr);
    CFixedWindow& window = *lost->GetWindow();

    Session().NotifyListeners(SESSION_NOTIFY_SERVER_LOST);
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_TRUE(screen.IsForcedPause());
    ASSERT_TRUE(lost->IsShown());
    EXPECT_EQ(Shown(window, "Title"), "The host is gone");
    EXPECT_EQ(Shown(window, "Description"),
              "The connection to the host of the game was lost. The game stands still: you may save it or leave.");
    EXPECT_FALSE(ButtonShown(window, CPlayerLostWindow::CONTINUE_BUTTON));
    EXPECT_TRUE(ButtonShown(window, CPlayerLostWindow::SAVE_BUTTON));
    EXPECT_TRUE(ButtonShown(window, CPlayerLostWindow::QUIT_BUTTON));
    // Nothing is posted: the players and the pause stay as they are.
    Frames(2);
    EXPECT_EQ(GetGameState()->GetPlayers().size(), 3u);
    EXPECT_TRUE(screen.IsPaused());

    // The picture of the window, over a black screen.
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(true);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {312, 250, 400, 170}, "player_lost_window", 8, 40);

    // "save_button": the menu on its save page; the window stays.
    Click(&window, CPlayerLostWindow::SAVE_BUTTON);
    ASSERT_NE(screen.GetMenuWindow(), nullptr);
    EXPECT_TRUE(screen.GetMenuWindow()->IsShown());
    CFixedWindow* savePage = screen.GetMenuWindow()->GetWindow("menu_save");
    ASSERT_NE(savePage, nullptr);
    EXPECT_TRUE(savePage->IsShown());
    EXPECT_TRUE(lost->IsShown());
    // "quit_button": the question whether to resign.
    Click(&window, CPlayerLostWindow::QUIT_BUTTON);
    ASSERT_EQ(screen.GetPopupCount(), 1u);
    auto* resign = dynamic_cast<CLeaveGameDialog*>(screen.GetPopups().front().get());
    ASSERT_NE(resign, nullptr);
    EXPECT_EQ(resign->GetKey(), "RESIGN");

    // Leaving deletes the window, which no longer listens.
    screen.holdLeave = false;
    screen.Leave();
    EXPECT_EQ(screen.GetPlayerLostWindow(), nullptr);
    Session().NotifyListeners(SESSION_NOTIFY_SERVER_LOST);
}
// The menu's quit button says what its question does: it ends the
// program (resigning is the way back to the main menu).
TEST_F(InGameScreenTest, TheMenusQuitButtonNamesTheQuestionItOpens)
{
    CTestInGameIdler& screen = Enter();
    screen.OpenMenu();
    ASSERT_NE(screen.GetMenuWindow(), nullptr);
    CButton* quit = screen.GetMenuWindow()->GetWindow("menu_panel")->GetButton("menu_quit_button");
    ASSERT_NE(quit, nullptr);
    const auto* type = dynamic_cast<const CGuiButtonType*>(quit->GetType());
    ASSERT_NE(type, nullptr);
    const std::string tooltip = ingametest::Text(type->GetTooltipTextKey().c_str());
    Click(screen.GetMenuWindow()->GetWindow("menu_panel"), "menu_quit_button");
    ASSERT_EQ(screen.GetPopupCount(), 1u);
    auto* question = dynamic_cast<CLeaveGameDialog*>(screen.GetPopups().front().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetKey(), "QUIT");
    EXPECT_EQ(tooltip, question->GetWindow()->GetTextBox("Title")->GetText());
}

// The question whether to resign shows the player's shield on both sides.
TEST_F(InGameScreenTest, TheResignQuestionShowsThePlayersShieldOnBothSides)
{
    CTestInGameIdler& screen = Enter();
    screen.OpenResignDialog();
    ASSERT_EQ(screen.GetPopupCount(), 1u);
    auto* resign = dynamic_cast<CLeaveGameDialog*>(screen.GetPopups().front().get());
    ASSERT_NE(resign, nullptr);
    const auto* window = dynamic_cast<const CTq3DialogWindow*>(resign->GetWindow());
    ASSERT_NE(window, nullptr);
    for (const char* name : {"LeftShield", "RightShield"}) {
        CIcon* shield = window->GetShield(name);
        ASSERT_NE(shield, nullptr) << name;
        const auto* flag = dynamic_cast<const CMaskedShield*>(shield->GetVisual());
        ASSERT_NE(flag, nullptr) << name << " shows no country";
        EXPECT_EQ(flag->GetCountryIndex(), PlayerTag().GetIndex()) << name;
    }
    screen.CInGameIdler::Update();
    const CPoint at = resign->GetWindow()->GetPosition();
    const CPoint size = resign->GetWindow()->GetSize();
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024,
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_resign_question", 8, 40);
}
} // namespace
