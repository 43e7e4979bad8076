// The front end on the sample world, driven as a player drives it: the main
// menu after entering, "single_player_button" to the game set-up, a click on
// the map taking the province owner's country, "play_button" launching the
// game (its lines in the game log) into the in-game screen, and "RESIGN"
// from the in-game menu back to the main menu. The main loop runs the
// screens as the program does; one driver counts the frames of whichever
// screen is current and stops the loop after the frames asked for.

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/textbox.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/gameenddialogs.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

namespace
{
using ingametest::InGameScreenTest;

// Counts the frames of the current screen and stops the main loop after the
// last one asked for; knows the screens alive.
struct SDriver
{
    CTarnApplication* application = nullptr;
    int32_t frames = 0;
    int32_t limit = 0;
    class CDrivenFrontEnd* frontEnd = nullptr;
    class CDrivenGameScreen* game = nullptr;

    void AfterFrame()
    {
        if (++frames >= limit)
            application->GetMessageQueue().PostQuitMessage(0);
    }
};

class CDrivenGameScreen final : public CInGameIdler
{
public:
    CDrivenGameScreen(SDriver& driver, CTarnApplication& application, bool multiplayer,
                      const CGameLaunchRecord& launch)
        : CInGameIdler(*application.GetGraphics(), *application.GetGuiManager(), application, multiplayer, launch),
          m_driver(driver)
    {
        m_driver.game = this;
    }
    ~CDrivenGameScreen() override
    {
        if (m_driver.game == this)
            m_driver.game = nullptr;
    }
    void Update() override
    {
        CInGameIdler::Update();
        m_driver.AfterFrame();
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}

private:
    SDriver& m_driver;
};

class CDrivenFrontEnd final : public CFrontEnd
{
public:
    CDrivenFrontEnd(SDriver& driver, CTarnApplication& application)
        : CFrontEnd(*application.GetGraphics(), *application.GetGuiManager(), application), m_driver(driver)
    {
        m_driver.frontEnd = this;
    }
    ~CDrivenFrontEnd() override
    {
        if (m_driver.frontEnd == this)
            m_driver.frontEnd = nullptr;
    }
    void Update() override
    {
        CFrontEnd::Update();
        m_driver.AfterFrame();
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}
    std::unique_ptr<CInGameIdler> CreateGameScreen() override
    {
        return std::make_unique<CDrivenGameScreen>(m_driver, GetApplication(), IsMultiplayer(), GetLaunchInfo());
    }
    std::unique_ptr<CApplicationIdler> CreateFrontEndAgain() override
    {
        return std::make_unique<CDrivenFrontEnd>(m_driver, GetApplication());
    }

private:
    SDriver& m_driver;
};

void Click(CFixedWindow* window, const std::string& name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

class FrontEndTest : public InGameScreenTest
{
protected:
    void InstallFrontEnd()
    {
        m_driver.application = m_application.get();
        m_application->SetIdler(std::make_unique<CDrivenFrontEnd>(m_driver, *m_application));
    }
    void Run(int32_t frames)
    {
        m_driver.limit = m_driver.frames + frames;
        m_application->Run();
    }
    CFixedWindow* SubWindow(const std::string& name) const
    {
        return m_driver.frontEnd->GetMainWindow()->GetWindow(name);
    }
    // The first screen point, row by row on a coarse grid outside the
    // set-up's window, whose province has an owner; the front end's panel
    // gets it.
    bool ClickFirstOwnedProvince()
    {
        for (int32_t y = 200; y < 740; y += 24)
            for (int32_t x = 12; x < 1012; x += 24)
                if (m_driver.frontEnd->ClickMap({x, y}))
                    return true;
        return false;
    }

    // The local player's country, as the current screen sees it.
    CCountryTag Player() const
    {
        const CIdler* screen = m_driver.frontEnd != nullptr ? static_cast<const CIdler*>(m_driver.frontEnd)
                                                            : static_cast<const CIdler*>(m_driver.game);
        return screen != nullptr ? screen->GetPlayerTag() : CCountryTag();
    }

    SDriver m_driver;
};

TEST(FrontEndLaunchText, TheLaunchLines)
{
    struct SCase
    {
        bool multiplayer;
        bool host;
        const char* expected;
    };
    const SCase cases[] = {
        {false, false, "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n\tStart-date: 453.1.1\n\tCountry: Aldmark\n\n"},
        {false, true, "\n\n\t\t[[ Launching SINGLEPLAYER-game ]]\n\tStart-date: 453.1.1\n\tCountry: Aldmark\n\n"},
        {true, true,
         "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: yes\n\tStart-date: 453.1.1\n\tCountry: Aldmark\n\n"},
        {true, false,
         "\n\n\t\t[[ Launching MULTIPLAYER-game ]]\n\tServer: no\n\tStart-date: 453.1.1\n\tCountry: Aldmark\n\n"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CFrontEnd::LaunchText(c.multiplayer, c.host, "453.1.1", "Aldmark"), c.expected)
            << c.multiplayer << c.host;
}

TEST_F(FrontEndTest, FromTheMainMenuIntoAGameAndBack)
{
    InstallFrontEnd();
    Run(1);
    CDrivenFrontEnd* frontEnd = m_driver.frontEnd;
    ASSERT_NE(frontEnd, nullptr);
    ASSERT_NE(frontEnd->GetMainWindow(), nullptr);
    EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    CFixedWindow* menu = SubWindow("mainmenu_panel");
    CFixedWindow* lobby = SubWindow("lobby");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(menu->IsShown());
    EXPECT_FALSE(lobby->IsShown());
    EXPECT_FALSE(menu->GetButton("nudge_button")->IsShown());
    EXPECT_FALSE(Player().IsValid());

    // The panels that do not exist yet are logged and passed over.
    Click(menu, "settings_button");
    Click(menu, "credits_button");
    EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "Front end: no settings panel yet; passed over.\n"));
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "Front end: no credits panel yet; passed over.\n"));

    // Single player: the set-up at the defines' start date, no country yet.
    SetFrontEndGameMode(FRONT_END_MULTIPLAYER);
    Click(menu, "single_player_button");
    EXPECT_EQ(GetFrontEndGameMode(), FRONT_END_SINGLE_PLAYER);
    EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_GAME_SETUP);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(lobby->IsShown());
    Run(2);
    EXPECT_EQ(lobby->GetTextBox("start_date")->GetText(), GetDefines().GetStartDate().ToString());
    EXPECT_EQ(lobby->GetTextBox("selected_country")->GetText(), "Click a country on the map");

    // Play without a country waits.
    Click(lobby, "play_button");
    Run(2);
    EXPECT_EQ(m_driver.game, nullptr);
    EXPECT_FALSE(frontEnd->IsLaunchRequested());

    // A click on the map takes the owner of the province under it.
    ASSERT_TRUE(ClickFirstOwnedProvince());
    Run(1);
    const CCountryTag chosen = Player();
    ASSERT_TRUE(chosen.IsValid());
    EXPECT_EQ(GetGameState()->GetControllers()[static_cast<size_t>(chosen.GetIndex())],
              CGameState::CONTROLLER_LOCAL_HUMAN);
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "Local player will control " + chosen.GetLetters() + "\n"));
    Run(1);
    EXPECT_EQ(lobby->GetTextBox("selected_country")->GetText(), chosen.GetName());

    // Play: the launch is logged and the in-game screen takes over.
    dynamic_cast<CGameSetup*>(frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP))->SetSeed(SEED);
    Click(lobby, "play_button");
    Run(4);
    ASSERT_EQ(m_driver.frontEnd, nullptr) << "the main loop deleted the front end";
    ASSERT_NE(m_driver.game, nullptr);
    CDrivenGameScreen& game = *m_driver.game;
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "\n"));
    EXPECT_TRUE(m_log->Contains(LOG_GAME, CFrontEnd::LaunchText(false, false, GetDefines().GetStartDate().ToString(),
                                                                chosen.GetName())));
    EXPECT_EQ(Player(), chosen);
    EXPECT_TRUE(GetGameState()->IsInGame());
    ASSERT_NE(game.GetHudWindow(), nullptr);
    EXPECT_TRUE(game.GetHudWindow()->IsShown());

    // What the launched screen shows: the top bar and the lower right
    // corner (the map's water moves, so the middle is not stored).
    CGraphics& graphics = *m_application->GetGraphics();
    graphics.BeginScene(false);
    game.DrawScene();
    graphics.EndScene();
    CDevice& device = graphics.GetDevice();
    std::shared_ptr<CSurface> backBuffer;
    device.GetBackBuffer(backBuffer);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    ExpectScreenshot(pixels, 1024, {0, 0, 1024, 60}, "launched_topbar", 8, 40);
    ExpectScreenshot(pixels, 1024, {660, 580, 364, 188}, "launched_corner", 8, 40);

    // "RESIGN" from the menu: declining stays, agreeing returns to the
    // main menu.
    game.OpenMenu();
    Click(game.GetMenuWindow()->GetWindow("menu_panel"), "menu_resign_button");
    ASSERT_EQ(game.GetPopupCount(), 1u);
    auto* resign = dynamic_cast<CLeaveGameDialog*>(game.GetPopups().front().get());
    ASSERT_NE(resign, nullptr);
    EXPECT_EQ(resign->GetKey(), "RESIGN");
    EXPECT_EQ(resign->GetWindow()->GetTextBox("Title")->GetText(), "Resign");
    Click(resign->GetWindow(), "DeclineButton");
    Run(1);
    EXPECT_EQ(game.GetPopupCount(), 0u);
    ASSERT_EQ(m_driver.game, &game);
    EXPECT_FALSE(game.IsReturnRequested());

    Click(game.GetMenuWindow()->GetWindow("menu_panel"), "menu_resign_button");
    auto* again = dynamic_cast<CLeaveGameDialog*>(game.GetPopups().front().get());
    ASSERT_NE(again, nullptr);
    Click(again->GetWindow(), "AgreeButton");
    Run(3);
    EXPECT_EQ(m_driver.game, nullptr);
    ASSERT_NE(m_driver.frontEnd, nullptr);
    EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    EXPECT_TRUE(SubWindow("mainmenu_panel")->IsShown());
    EXPECT_FALSE(SubWindow("lobby")->IsShown());
    EXPECT_FALSE(Player().IsValid()) << "the front end lets go of the players";
    EXPECT_FALSE(GetGameState()->IsInGame());
}

TEST_F(FrontEndTest, AClickOnTheSeaOrOnTheMenuChangesNothing)
{
    InstallFrontEnd();
    Run(1);
    // While the main menu shows, a click on a province reaches the menu,
    // which does nothing with it.
    ClickFirstOwnedProvince();
    Run(1);
    EXPECT_FALSE(Player().IsValid());

    Click(SubWindow("mainmenu_panel"), "single_player_button");
    Run(2);
    // The upper left corner of the screen shows the map's sea around the
    // sample world (or nothing at all): nothing is chosen there.
    EXPECT_FALSE(m_driver.frontEnd->ClickMap({1010, 10}));
    Run(1);
    EXPECT_FALSE(Player().IsValid());
}

TEST_F(FrontEndTest, ExitDisablesTheMenuAndEndsTheLoop)
{
    InstallFrontEnd();
    Run(1);
    CFixedWindow* menu = SubWindow("mainmenu_panel");
    Click(menu, "exit_button");
    EXPECT_TRUE(m_driver.frontEnd->IsQuitRequested());
    for (const char* name : {"exit_button", "settings_button", "single_player_button", "multi_player_button",
                             "credits_button", "tutorial_button"})
        EXPECT_TRUE(menu->GetButton(name)->IsDisabled()) << name;
    // The posted quit ends the next run at once.
    m_driver.limit = m_driver.frames + 100;
    m_application->Run();
    EXPECT_LT(m_driver.frames, 5);
}
} // namespace
