// The front end on the sample world, driven as a player drives it: the main
// menu after entering, "single_player_button" to the game set-up, a click on
// the map taking the province owner's country, "play_button" launching the
// game (its lines in the game log) into the in-game screen, and "RESIGN"
// from the in-game menu back to the main menu. The main loop runs the
// screens as the program does; one driver counts the frames of whichever
// screen is current and stops the loop after the frames asked for.

#include "engine/graphics/device/device.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/gui/icon.h"
#include "engine/gui/editfield.h"
#include "engine/gui/listbox.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/session/chatmessage.h"
#include "engine/gui/popupdialog.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/defines.h"
#include "game/state/bookmarks.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/interface/frontend/gamesetup.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/gameenddialogs.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

namespace
{
using ingametest::InGameScreenTest;

// Runs the test's steps before the frames they are due at, whichever
// screen is current, and stops the main loop after the last; knows the
// screens alive. The main loop runs once per test.
struct SDriver
{
    CTarnApplication* application = nullptr;
    int32_t frames = 0;
    // The steps by the frame they run before.
    std::map<int32_t, std::function<void()>> steps;
    class CDrivenFrontEnd* frontEnd = nullptr;
    class CDrivenGameScreen* game = nullptr;
    // Set once the last step has run: the main loop then leaves the current
    // screen, which the test still looks at (each screen's destructor
    // leaves it in the end).
    bool stopping = false;

    void BeforeFrame()
    {
        const auto step = steps.find(frames);
        if (step != steps.end())
            step->second();
    }
    void AfterFrame()
    {
        ++frames;
        if (steps.empty() || frames > steps.rbegin()->first) {
            stopping = true;
            application->GetMessageQueue().PostQuitMessage(0);
        }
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
        m_driver.BeforeFrame();
        CInGameIdler::Update();
        m_driver.AfterFrame();
    }
    void Leave() override
    {
        if (!m_driver.stopping)
            CInGameIdler::Leave();
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}

private:
    SDriver& m_driver;
};

// What the main menu's editor button installs in the tests: a screen that
// only counts its frames.
class CDrivenEditor final : public CIdler
{
public:
    CDrivenEditor(SDriver& driver, CTarnApplication& application)
        : CIdler(*application.GetGraphics(), *application.GetGuiManager()), m_driver(driver)
    {
    }
    void Enter() override {}
    void Update() override
    {
        m_driver.BeforeFrame();
        CIdler::Update();
        m_driver.AfterFrame();
    }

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
        m_driver.BeforeFrame();
        CFrontEnd::Update();
        m_driver.AfterFrame();
    }
    void Leave() override
    {
        if (!m_driver.stopping)
            CFrontEnd::Leave();
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}
    std::unique_ptr<CInGameIdler> CreateGameScreen() override
    {
        return std::make_unique<CDrivenGameScreen>(m_driver, GetApplication(), IsMultiplayer(), GetLaunchInfo());
    }
    CInGameIdler::FrontEndFactory CreateReturnFactory() override
    {
        return [&driver = m_driver, &application = GetApplication()] {
            return std::make_unique<CDrivenFrontEnd>(driver, application);
        };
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
    // The main loop with the steps, until the last has run.
    void Run() { m_application->Run(); }
    void At(int32_t frame, std::function<void()> step) { m_driver.steps[frame] = std::move(step); }
    CFixedWindow* SubWindow(const std::string& name) const
    {
        if (m_driver.frontEnd == nullptr || m_driver.frontEnd->GetMainWindow() == nullptr) {
            ADD_FAILURE() << "no front end at frame " << m_driver.frames;
            return nullptr;
        }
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

TEST_F(FrontEndTest, TheEditorButtonShowsWithAnEditorAndInstallsItInPlaceOfAGame)
{
    CIdler* editor = nullptr;
    CFrontEnd::SetEditorMaker([&](CTarnApplication& application) -> std::unique_ptr<CIdler> {
        auto made = std::make_unique<CDrivenEditor>(m_driver, application);
        editor = made.get();
        return made;
    });
    InstallFrontEnd();
    At(1, [&] {
        CFixedWindow* menu = SubWindow("mainmenu_panel");
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->GetButton("nudge_button")->IsShown());
        Click(menu, "nudge_button");
    });
    At(3, [&] {
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(m_application->GetIdler(), editor);
        EXPECT_EQ(m_driver.frontEnd, nullptr) << "the front end is gone";
        EXPECT_EQ(m_driver.game, nullptr) << "no game was launched";
    });
    Run();
    CFrontEnd::SetEditorMaker(nullptr);
}

TEST_F(FrontEndTest, FromTheMainMenuIntoAGameAndBack)
{
    InstallFrontEnd();
    CCountryTag chosen;
    At(1, [&] {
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
        // What the player sees first: the main menu's window and buttons.
        ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {392, 200, 240, 330}, "frontend_main_menu", 8, 40);

        // Every label of the menu and the set-up fits inside its button's
        // frame, clear of the frame's border on either side.
        constexpr int32_t FRAME_BORDER = 8;
        for (CFixedWindow* panel : {menu, lobby})
            for (const char* name : {"single_player_button", "multi_player_button", "tutorial_button",
                                     "settings_button", "credits_button", "exit_button", "back_button",
                                     "play_button"}) {
                auto* button = dynamic_cast<CGuiButton*>(panel->GetButton(name));
                if (button == nullptr || button->GetText().empty())
                    continue;
                auto* font = dynamic_cast<CFont*>(m_application->GetGraphics()->FindObjectType(button->GetFontName()));
                ASSERT_NE(font, nullptr) << name;
                ASSERT_NE(button->GetVisual(), nullptr) << name;
                EXPECT_LE(font->GetTextWidth(button->GetText()),
                          static_cast<int32_t>(button->GetVisual()->GetSize().width) - 2 * FRAME_BORDER)
                    << name << ": \"" << button->GetText() << "\"";
            }

        // The tutorial menu opens, and its "back_button" returns.
        Click(menu, "tutorial_button");
        EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_TUTORIAL);
        EXPECT_FALSE(menu->IsShown());
        ASSERT_TRUE(SubWindow("tutorial_panel")->IsShown());
        Click(SubWindow("tutorial_panel"), "back_button");
        EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
        EXPECT_FALSE(m_log->Contains(LOG_GAME, "Front end: no tutorial panel yet"));
        // Multiplayer opens its menu, whose "back" returns.
        Click(menu, "multi_player_button");
        EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MULTIPLAYER);
        EXPECT_FALSE(menu->IsShown());
        ASSERT_TRUE(SubWindow("multiplayer_menu")->IsShown());
        Click(SubWindow("multiplayer_menu"), "back");
        EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
        EXPECT_TRUE(menu->IsShown());
        EXPECT_FALSE(SubWindow("multiplayer_menu")->IsShown());

        // Single player: the set-up at the defines' start date.
        dynamic_cast<CGameSetup*>(frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP))->SetSeed(SEED);
        SetFrontEndGameMode(FRONT_END_MULTIPLAYER);
        Click(menu, "single_player_button");
        EXPECT_EQ(GetFrontEndGameMode(), FRONT_END_SINGLE_PLAYER);
        EXPECT_EQ(frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_GAME_SETUP);
        EXPECT_FALSE(menu->IsShown());
        EXPECT_TRUE(lobby->IsShown());
    });
    At(3, [&] {
        CFixedWindow* lobby = SubWindow("lobby");
        EXPECT_EQ(lobby->GetWindow("datewidget")->GetTextBox("year")->GetText(),
                  std::to_string(GetDefines().GetStartDate().GetYear()));
        EXPECT_TRUE(lobby->GetWindow("no_player")->IsShown());
        EXPECT_FALSE(lobby->GetWindow("singleplayer")->IsShown());
        // The tabs' labels fit their buttons whole.
        auto* font = dynamic_cast<CFont*>(m_application->GetGraphics()->FindObjectType("sans_14"));
        ASSERT_NE(font, nullptr);
        for (const char* tab : {"newgame_tab", "savedgame_tab"}) {
            CButton* button = lobby->GetButton(tab);
            ASSERT_NE(button, nullptr) << tab;
            ASSERT_NE(button->GetVisual(), nullptr) << tab;
            EXPECT_LE(font->GetTextWidth(button->GetText()) + 8, static_cast<int32_t>(button->GetVisual()->GetSize().width))
                << button->GetText() << " is cut";
        }
        // Play without a country does nothing: the button is disabled.
        EXPECT_TRUE(lobby->GetButton("play_button")->IsDisabled());
        Click(lobby, "play_button");
    });
    At(5, [&] {
        ASSERT_NE(m_driver.frontEnd, nullptr);
        EXPECT_FALSE(m_driver.frontEnd->IsLaunchRequested());
        // A click on the map takes the owner of the province under it.
        ASSERT_TRUE(ClickFirstOwnedProvince());
    });
    At(7, [&] {
        chosen = Player();
        ASSERT_TRUE(chosen.IsValid());
        EXPECT_EQ(GetGameState()->GetControllers()[static_cast<size_t>(chosen.GetIndex())],
                  CGameState::CONTROLLER_LOCAL_HUMAN);
        EXPECT_TRUE(m_log->Contains(LOG_GAME, "Local player will control " + chosen.GetLetters() + "\n"));
        CFixedWindow* lobby = SubWindow("lobby");
        CFixedWindow* summary = lobby->GetWindow("singleplayer");
        EXPECT_TRUE(summary->IsShown());
        EXPECT_EQ(summary->GetTextBox("selected_nation_label")->GetText(), chosen.GetName());
        // The set-up with the chosen country: the column of the dates and
        // the summary in the corners beside the map.
        const std::vector<uint32_t> picture = ReadInterfaceOverBlack(true);
        ExpectScreenshot(picture, 1024, {16, 16, 300, 520}, "frontend_setup", 8, 40);
        ExpectScreenshot(picture, 1024, {708, 16, 300, 340}, "frontend_setup_summary", 8, 40);
        // Play: the launch is logged and the in-game screen takes over.
        Click(lobby, "play_button");
    });
    At(12, [&] {
        ASSERT_EQ(m_driver.frontEnd, nullptr) << "the main loop deleted the front end";
        ASSERT_NE(m_driver.game, nullptr);
        CDrivenGameScreen& game = *m_driver.game;
        EXPECT_TRUE(m_log->Contains(LOG_GAME, CFrontEnd::LaunchText(false, false,
                                                                    GetDefines().GetStartDate().ToString(),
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
        ExpectScreenshot(pixels, 1024, {360, 556, 664, 212}, "launched_corner", 8, 40);

        // "RESIGN" from the menu; declining plays on.
        game.OpenMenu();
        Click(game.GetMenuWindow()->GetWindow("menu_panel"), "menu_resign_button");
        ASSERT_EQ(game.GetPopupCount(), 1u);
        auto* resign = dynamic_cast<CLeaveGameDialog*>(game.GetPopups().front().get());
        ASSERT_NE(resign, nullptr);
        EXPECT_EQ(resign->GetKey(), "RESIGN");
        EXPECT_EQ(resign->GetWindow()->GetTextBox("Title")->GetText(), "Resign");
        Click(resign->GetWindow(), "DeclineButton");
    });
    At(14, [&] {
        ASSERT_NE(m_driver.game, nullptr);
        CDrivenGameScreen& game = *m_driver.game;
        EXPECT_EQ(game.GetPopupCount(), 0u);
        EXPECT_FALSE(game.IsReturnRequested());
        // Agreeing returns to the main menu.
        Click(game.GetMenuWindow()->GetWindow("menu_panel"), "menu_resign_button");
        ASSERT_EQ(game.GetPopupCount(), 1u);
        Click(dynamic_cast<CPopupDialog&>(*game.GetPopups().front()).GetWindow(), "AgreeButton");
    });
    At(18, [&] {
        EXPECT_EQ(m_driver.game, nullptr);
        ASSERT_NE(m_driver.frontEnd, nullptr);
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
        EXPECT_TRUE(SubWindow("mainmenu_panel")->IsShown());
        EXPECT_FALSE(SubWindow("lobby")->IsShown());
        EXPECT_FALSE(Player().IsValid()) << "the front end lets go of the players";
        EXPECT_FALSE(GetGameState()->IsInGame());
    });
    Run();
    EXPECT_GE(m_driver.frames, 19);
    // Nothing the player passed through showed a raw key.
    const std::vector<std::string>& missing = GetTextDatabase().GetMissingKeys();
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys without a text, the first " << missing.front();
}

TEST_F(FrontEndTest, AProvinceClickReachesOnlyTheGameSetup)
{
    InstallFrontEnd();
    At(1, [&] {
        // Before the set-up the world has no owners: nothing to pick.
        EXPECT_FALSE(ClickFirstOwnedProvince());
        Click(SubWindow("mainmenu_panel"), "single_player_button");
    });
    At(3, [&] {
        // Back in the main menu the provinces have their owners, but the
        // click reaches the menu, which does nothing with it.
        Click(SubWindow("lobby"), "back_button");
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
        EXPECT_TRUE(ClickFirstOwnedProvince());
    });
    At(5, [&] {
        EXPECT_FALSE(Player().IsValid());
        Click(SubWindow("mainmenu_panel"), "single_player_button");
    });
    At(7, [&] {
        // Far outside the sample world the click finds no province.
        EXPECT_FALSE(m_driver.frontEnd->ClickMap({1020, 4}));
    });
    At(9, [&] { EXPECT_FALSE(Player().IsValid()); });
    Run();
}

TEST_F(FrontEndTest, ExitDisablesTheMenuAndEndsTheLoop)
{
    InstallFrontEnd();
    At(1, [&] {
        CFixedWindow* menu = SubWindow("mainmenu_panel");
        Click(menu, "exit_button");
        EXPECT_TRUE(m_driver.frontEnd->IsQuitRequested());
        for (const char* name : {"exit_button", "settings_button", "single_player_button", "multi_player_button",
                                 "credits_button", "tutorial_button"})
            EXPECT_TRUE(menu->GetButton(name)->IsDisabled()) << name;
        m_driver.stopping = true;
    });
    // Steps far later never run: the posted quit ends the loop.
    At(100, [] {});
    Run();
    EXPECT_LT(m_driver.frames, 5);
}

// A music player that keeps what it is asked.
class CRecordingMusicPlayer final : public CMusicPlayer
{
public:
    explicit CRecordingMusicPlayer(std::vector<std::string>& calls) : m_calls(calls) {}
    bool PlayFile(std::string path) override { return Note("file " + path); }
    bool Play() override { return Note("play"); }
    bool Stop() override { return Note("stop"); }
    bool TogglePause() override { return Note("pause"); }
    bool SetVolumeLevel(int32_t) override { return true; }
    void SetVolume(float) override {}
    int32_t GetVolumeLevel() override { return 0; }
    bool SetBalance(int32_t) override { return true; }
    int32_t GetBalance() override { return 0; }
    bool CheckTrackEnd() override { return false; }
    void PlayNext() override {}
    void PlayFirst() override {}
    bool IsPlaying() override { return false; }

private:
    bool Note(std::string call)
    {
        m_calls.push_back(std::move(call));
        return true;
    }
    std::vector<std::string>& m_calls;
};

TEST_F(FrontEndTest, TheFrontEndsMusicAndItsMapTooltip)
{
    std::vector<std::string> music;
    SetMusicPlayer(std::make_unique<CRecordingMusicPlayer>(music));
    InstallFrontEnd();
    // The first province found on a coarse grid (outside the set-up's
    // window) whose tooltip has the text, with the point.
    const auto findTooltip = [this](const std::string& text, CPoint& at) {
        for (int32_t y = 200; y < 740; y += 24)
            for (int32_t x = 12; x < 1012; x += 24) {
                const CTooltipText tooltip = m_driver.frontEnd->BuildMapTooltip({x, y}, nullptr);
                if (!tooltip.GetHeader().empty() && tooltip.GetHeader().find(text) != std::string::npos) {
                    at = {x, y};
                    return tooltip;
                }
            }
        return CTooltipText();
    };
    At(1, [&] {
        // Entering started the front end's track; the first frame let it play.
        EXPECT_EQ(music, (std::vector<std::string>{"stop", "file music\\legionsoftarn.mp3", "play"}));
        EXPECT_TRUE(GetSoundManager().IsEnabled());
        // No map tooltip behind the main menu.
        CPoint at;
        EXPECT_TRUE(findTooltip("", at).GetHeader().empty());
        dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP))->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
    });
    At(3, [&] {
        // Behind the set-up: the province's name; nobody plays it yet.
        CPoint at;
        const CTooltipText tooltip = findTooltip("", at);
        ASSERT_FALSE(tooltip.GetHeader().empty());
        EXPECT_EQ(tooltip.GetHeader().find('\n'), std::string::npos) << tooltip.GetHeader();
        EXPECT_EQ(tooltip.GetFirstValue(), at.x);
        EXPECT_EQ(tooltip.GetSecondValue(), at.y + 64);
        EXPECT_TRUE(tooltip.GetFlag());
        ASSERT_TRUE(ClickFirstOwnedProvince());
    });
    At(6, [&] {
        // The player's line under the names of his country's provinces.
        const std::string line = "\n\xA7YMrHuman\xA7W";
        CPoint at;
        const CTooltipText tooltip = findTooltip(line, at);
        ASSERT_FALSE(tooltip.GetHeader().empty());
        const std::string& header = tooltip.GetHeader();
        EXPECT_EQ(header.size() - header.find(line), line.size()) << header;
        EXPECT_EQ(header.find('\n'), header.find(line)) << "one line per player";
        // In the lowest fifth the tooltip stays at the mouse, above it.
        for (int32_t y = 740; y > 614; y -= 6) {
            const CTooltipText low = m_driver.frontEnd->BuildMapTooltip({at.x, y}, nullptr);
            if (low.GetHeader().empty())
                continue;
            EXPECT_EQ(low.GetSecondValue(), y);
            EXPECT_FALSE(low.GetFlag());
            break;
        }
        // No tooltip while the camera moves.
        CMapCamera& camera = m_driver.frontEnd->GetMapCamera();
        camera.CenterOn(camera.GetTargetPoint().x + 40.0f, camera.GetTargetPoint().z);
        EXPECT_TRUE(findTooltip("", at).GetHeader().empty());
    });
    Run();
}

// The set-up's arithmetic: the date steps, the spacing of the shield rows,
// the shortcut row's start and the difficulty bar.
TEST(GameSetupLayout, DateStepsShieldRowsAndBars)
{
    struct SStep
    {
        const char* from;
        const char* button;
        const char* to;
    };
    const SStep steps[] = {
        {"474.1.1", "month_down", "473.12.1"}, {"474.1.31", "day_up", "474.2.1"},
        {"474.12.31", "day_up", "475.1.1"},    {"474.3.5", "year_up1", "574.3.5"},
        {"474.3.5", "year_down2", "464.3.5"},  {"474.3.5", "year_up3", "475.3.5"},
        {"474.12.1", "month_up", "475.1.1"},   {"474.3.5", "no_such_button", "474.3.5"},
    };
    for (const SStep& step : steps) {
        CDate from;
        ASSERT_TRUE(from.Parse(step.from));
        EXPECT_EQ(CGameSetup::StepDate(from, step.button).ToString(), step.to) << step.from << " " << step.button;
    }
    // Far steps at the ends of the date type stop there rather than wrap.
    const CDate last = CDate::FromHours(std::numeric_limits<int32_t>::max() - 10);
    EXPECT_GT(CGameSetup::StepDate(last, "year_up1"), last);

    struct SRow
    {
        int32_t offset;
        size_t count;
        bool allies;
        int32_t spacing;
    };
    const SRow rows[] = {
        {40, 9, false, 20}, {40, 60, false, 2}, {40, 9, true, 26}, {40, 6, false, 40},
        {40, 0, false, 40}, {0, 3, false, 1},   {-5, 3, true, 1},  {1, 300, false, 0},
        {1, 300, true, 0},  {7, 300, true, 4},  {7, 300, false, 3},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(CGameSetup::FitShieldSpacing(row.offset, row.count, row.allies), row.spacing)
            << row.offset << " " << row.count << " " << row.allies;

    for (size_t n = 0; n < 6; ++n)
        EXPECT_EQ(CGameSetup::ShortcutStartX(0, 1024, 40, n), 512 - 20 * static_cast<int32_t>(n)) << n;
    const int32_t bars[] = {16, 33, 50, 66, 83, 100};
    for (int32_t rating = 1; rating <= 6; ++rating)
        EXPECT_EQ(CGameSetup::DifficultyBarValue(rating), bars[rating - 1]) << rating;
}

// A player's way through the set-up: a bookmark before the defines' start
// starts at the start date and offers its countries as shields; a shield
// takes its country, whose summary shows; a date step clears the bookmark
// and moves the world; play starts the game at that date with that country.
TEST_F(FrontEndTest, BookmarkShieldDateAndPlay)
{
    InstallFrontEnd();
    CCountryTag chosen;
    CDate moved;
    CGameSetup* setup = nullptr;
    At(1, [&] {
        setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
        ASSERT_NE(setup, nullptr);
        setup->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
    });
    At(2, [&] {
        CFixedWindow* lobby = SubWindow("lobby");
        CListBox* list = lobby->GetWindow("bookmarks")->GetListBox("bookmarks_list");
        ASSERT_EQ(list->GetRows().size(), GetBookmarkList().GetCount());
        // The play button waits for a country; its tooltip says why.
        EXPECT_TRUE(lobby->GetButton("play_button")->IsDisabled());
        EXPECT_EQ(setup->GetTooltip(*lobby->GetButton("play_button")).GetHeader(),
                  "A player has not chosen a country");
        // The last bookmark lies before the start date; chosen twice, its
        // row of shields is built once.
        Click(list->GetRows().back()->GetWindow(), "bookmark");
        Click(list->GetRows().back()->GetWindow(), "bookmark");
    });
    At(4, [&] {
        const CBookmark& exile = GetBookmarkList().GetBookmarks().back();
        ASSERT_LT(exile.GetDate(), GetDefines().GetStartDate());
        EXPECT_EQ(GetGameState()->GetDate(), GetDefines().GetStartDate());
        EXPECT_EQ(setup->GetSelectedBookmarkName(), exile.GetName());
        EXPECT_EQ(SubWindow("lobby")->GetTextBox("scenario_description")->GetText(), exile.GetDescription());
        const auto& shortcuts = setup->GetShortcuts();
        ASSERT_EQ(shortcuts.size(), exile.GetCountries().size());
        const int32_t first = CGameSetup::ShortcutStartX(0, 1024, 40, shortcuts.size());
        for (size_t i = 0; i < shortcuts.size(); ++i) {
            EXPECT_EQ(shortcuts[i].second, exile.GetCountries()[i]);
            EXPECT_EQ(shortcuts[i].first->GetPosition().x, first + 40 * static_cast<int32_t>(i)) << i;
            EXPECT_TRUE(shortcuts[i].first->IsShown());
        }
        chosen = shortcuts.front().second;
        EXPECT_EQ(setup->GetTooltip(*shortcuts.front().first).GetHeader(), "Play " + chosen.GetName());
        // The mouse over a shield's middle finds the shield first, above the
        // map and the windows around it.
        CIcon& shield = *shortcuts.front().first;
        ASSERT_NE(shield.GetVisual(), nullptr);
        const SObjectSize size = shield.GetVisual()->GetSize();
        const CPoint corner = shield.GetScreenPosition();
        // The topmost widget at a point of the screen.
        const auto widgetAt = [this](int32_t x, int32_t y) -> CWidget* {
            for (const auto& [listener, object] :
                 m_application->GetGraphics()->PickAtMouse(static_cast<float>(x), static_cast<float>(y)))
                if (auto* widget = dynamic_cast<CWidget*>(listener))
                    return widget;
            return nullptr;
        };
        EXPECT_EQ(widgetAt(corner.x + size.width / 2, corner.y + size.height / 2), &shield)
            << corner.x << ", " << corner.y << " size " << size.width << "x" << size.height;
        // Wherever the shield is hit it is drawn: over a black screen the
        // points of its box that pick it show its frame or its flag (a
        // shield drawn smaller than it is hit lets clicks on its own picture
        // fall through to the map).
        const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(true);
        const int32_t width = m_application->GetGraphics()->GetResolution().first;
        int32_t hits = 0;
        int32_t dark = 0;
        for (int32_t y = corner.y + 1; y < corner.y + size.height; y += 2)
            for (int32_t x = corner.x + 1; x < corner.x + size.width; x += 2) {
                if (widgetAt(x, y) != &shield)
                    continue;
                ++hits;
                if ((pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu) == 0)
                    ++dark;
            }
        EXPECT_GT(hits, size.width * size.height / 8);
        EXPECT_LE(dark, hits / 10) << dark << " of " << hits << " points that pick the shield show nothing";
        shield.GetListeners().NotifyClick();
    });
    At(6, [&] {
        EXPECT_EQ(Player(), chosen);
        CFixedWindow* summary = SubWindow("lobby")->GetWindow("singleplayer");
        ASSERT_TRUE(summary->IsShown());
        EXPECT_FALSE(SubWindow("lobby")->GetWindow("no_player")->IsShown());
        EXPECT_EQ(summary->GetTextBox("selected_nation_label")->GetText(), chosen.GetName());
        const CCharacter* ruler = chosen.GetCountry()->GetMonarch().Get<CCharacter>();
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(summary->GetTextBox("selected_ruler")->GetText(), ruler->GetName());
        EXPECT_EQ(setup->GetDifficultyBar(),
                  CGameSetup::DifficultyBarValue(chosen.GetCountry()->GetDifficultyRating()));
        EXPECT_TRUE(SubWindow("lobby")->GetButton("play_button")->IsDisabled() == false);
        EXPECT_TRUE(setup->GetTooltip(*SubWindow("lobby")->GetButton("play_button")).GetHeader().empty());
        // A year on: the bookmark goes, the world follows.
        CFixedWindow* dates = SubWindow("lobby")->GetWindow("datewidget");
        CButton* step = dates->GetButton("year_up3");
        step->GetListeners().NotifyClick();
        moved = CGameSetup::StepDate(GetDefines().GetStartDate(), "year_up3");
    });
    At(10, [&] {
        EXPECT_EQ(GetGameState()->GetDate(), moved);
        EXPECT_TRUE(setup->GetShortcuts().empty());
        EXPECT_TRUE(setup->GetSelectedBookmarkName().empty());
        EXPECT_EQ(SubWindow("lobby")->GetWindow("datewidget")->GetTextBox("year")->GetText(),
                  std::to_string(moved.GetYear()));
        // Down past the start limit: back to the start date.
        CButton* down = SubWindow("lobby")->GetWindow("datewidget")->GetButton("year_down1");
        down->GetListeners().NotifyClick();
    });
    At(14, [&] {
        EXPECT_EQ(GetGameState()->GetDate(), GetDefines().GetStartDate());
        CButton* up = SubWindow("lobby")->GetWindow("datewidget")->GetButton("year_up3");
        up->GetListeners().NotifyClick();
    });
    At(18, [&] {
        EXPECT_EQ(GetGameState()->GetDate(), moved);
        Click(SubWindow("lobby"), "play_button");
    });
    At(24, [&] {
        ASSERT_EQ(m_driver.frontEnd, nullptr);
        ASSERT_NE(m_driver.game, nullptr);
        EXPECT_EQ(GetGameState()->GetDate(), moved);
        EXPECT_EQ(Player(), chosen);
        CSession* session = m_application->GetSession();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetName(), CGameSetup::LAUNCH_SESSION);
    });
    Run();
}

// Back from the set-up with a country chosen: the main menu, no player, the
// world at the start date; the set-up's shields go with it.
TEST_F(FrontEndTest, BackLeavesNothingBehind)
{
    InstallFrontEnd();
    CGameSetup* setup = nullptr;
    At(1, [&] {
        setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
        setup->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
    });
    At(2, [&] {
        CListBox* list = SubWindow("lobby")->GetWindow("bookmarks")->GetListBox("bookmarks_list");
        Click(list->GetRows().front()->GetWindow(), "bookmark");
    });
    At(4, [&] {
        ASSERT_FALSE(setup->GetShortcuts().empty());
        ASSERT_TRUE(ClickFirstOwnedProvince());
    });
    At(6, [&] {
        EXPECT_TRUE(Player().IsValid());
        Click(SubWindow("lobby"), "back_button");
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    });
    At(8, [&] {
        EXPECT_FALSE(Player().IsValid());
        EXPECT_TRUE(GetGameState()->GetPlayers().empty());
        EXPECT_EQ(GetGameState()->GetDate(), GetDefines().GetStartDate());
        EXPECT_FALSE(SubWindow("lobby")->IsShown());
        for (const auto& [shield, tag] : setup->GetShortcuts())
            EXPECT_FALSE(shield->IsShown());
        // In again: a new visit, no bookmark, no shields.
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        EXPECT_TRUE(setup->GetShortcuts().empty());
        EXPECT_TRUE(setup->GetWarIcons().empty() || !Player().IsValid());
    });
    Run();
}

// The set-up hears its session from Enter on: an unknown event is logged
// and changes nothing, the host's loss ends the connection once, and a
// refusal shows a popup whose button leaves the set-up as "back" does.
// The chat's last rows joined (the "\xA7W" of the rows after a
// line's first dropped) and its blanks left out, as a wide line wraps at
// any blank.
std::string LastChatLine(const CGameSetup& setup, size_t rows)
{
    const std::vector<std::string> shown = setup.GetChatRows();
    std::string line;
    for (size_t i = shown.size() - std::min(rows, shown.size()); i < shown.size(); ++i)
        line += shown[i].rfind("\xA7W", 0) == 0 ? shown[i].substr(2) : shown[i];
    std::erase(line, ' ');
    return line;
}

std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

TEST_F(FrontEndTest, TheSetUpAnswersItsSessionsEvents)
{
    InstallFrontEnd();
    CGameSetup* setup = nullptr;
    At(1, [&] {
        setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
        ASSERT_NE(setup, nullptr);
        setup->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        EXPECT_TRUE(setup->IsConnected());
        EXPECT_FALSE(m_driver.frontEnd->GetSession()->GetName().empty());
        // Through the session: the set-up listens to it.
        m_driver.frontEnd->GetSession()->NotifyListeners(7);
        EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Unhandled network notification 7\n"));
        EXPECT_TRUE(setup->IsConnected());
        for (int32_t kind : {0, 8}) {
            setup->OnSessionEvent(kind);
            EXPECT_TRUE(setup->IsConnected()) << kind;
        }
        EXPECT_EQ(m_driver.frontEnd->GetPopupCount(), 0u);
        // Machines lost: the seat of one goes on every machine; one without
        // a seat is passed over.
        CSession& session = *m_driver.frontEnd->GetSession();
        GetGameState()->AddPlayer({"Bert", 7, CCountryTag()});
        for (int32_t machine : {7, 8}) {
            session.AddMachine(machine);
            session.RemoveMachine(machine);
        }
        session.NotifyListeners(SESSION_NOTIFY_MACHINE_LEFT);
        session.ExecuteCommands();
        EXPECT_EQ(GetGameState()->FindPlayerEntry(7).playerId, -1);
        EXPECT_EQ(GetGameState()->GetPlayers().size(), 1u);
        EXPECT_TRUE(session.TakeDepartedMachines().empty());
        EXPECT_TRUE(LastChatLine(*setup, 3).ends_with(WithoutBlanks(CGameSetup::LocalText("LOST_PLR") + " Bert")));
        setup->OnSessionEvent(SESSION_NOTIFY_SERVER_LOST);
        EXPECT_FALSE(setup->IsConnected());
        EXPECT_TRUE(LastChatLine(*setup, 3).ends_with(WithoutBlanks(CGameSetup::LocalText("SERVER_LOST"))));
        // Lost once: a second loss says nothing more.
        const size_t rows = setup->GetChatRows().size();
        setup->OnSessionEvent(SESSION_NOTIFY_SERVER_LOST);
        EXPECT_EQ(setup->GetChatRows().size(), rows);
    });
    At(3, [&] {
        // In again: connected; then refused by the host.
        Click(SubWindow("lobby"), "back_button");
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        EXPECT_TRUE(setup->IsConnected());
        setup->OnSessionEvent(SESSION_NOTIFY_KICKED);
        EXPECT_FALSE(setup->IsConnected());
        EXPECT_TRUE(LastChatLine(*setup, 3).ends_with(WithoutBlanks(CGameSetup::LocalText("YOUKICKED"))));
        ASSERT_EQ(m_driver.frontEnd->GetPopupCount(), 1u);
        auto* popup = dynamic_cast<CPopupDialog*>(m_driver.frontEnd->GetPopups().front().get());
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetAgreeButton(), nullptr);
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_GAME_SETUP);
        popup->GetAgreeButton()->GetListeners().NotifyClick();
        EXPECT_EQ(m_driver.frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
        EXPECT_TRUE(GetGameState()->GetPlayers().empty());
    });
    At(5, [&] {
        EXPECT_EQ(m_driver.frontEnd->GetPopupCount(), 0u);
        // Out of the set-up it hears nothing more.
        m_driver.frontEnd->GetSession()->NotifyListeners(7);
        const std::vector<std::string> errors = m_log->GetTexts(LOG_ERROR);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::string& text) {
                                    return text.find("Unhandled network notification 7\n") != std::string::npos;
                                }),
                  1);
    });
    Run();
}

// The set-up's chat: its own notice on joining, a typed line through the
// session (blanks only send nothing), a wide line over several rows, a
// line's own breaks, and a reader scrolled up who keeps his place.
TEST_F(FrontEndTest, TheSetUpsChatLog)
{
    InstallFrontEnd();
    CGameSetup* setup = nullptr;
    CEditField* edit = nullptr;
    At(1, [&] {
        setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
        ASSERT_NE(setup, nullptr);
        setup->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        EXPECT_EQ(setup->GetChatRows(), std::vector<std::string>{CGameSetup::LocalText("CONNECTED")});
        // A game of one machine shows no chat.
        EXPECT_FALSE(SubWindow("lobby")->GetWindow("chat")->IsShown());
        edit = SubWindow("lobby")->GetWindow("chat")->GetEditBox("lobby_chat_edit");
        ASSERT_NE(edit, nullptr);
        edit->SetText("  \t ");
        setup->OnChatEnter();
        EXPECT_EQ(edit->GetText(), "  \t ");
        edit->SetText(" hello  ");
        setup->OnChatEnter();
        EXPECT_EQ(edit->GetText(), "");
        // The line shows once it comes back through the session.
        EXPECT_EQ(setup->GetChatRows().size(), 1u);
    });
    At(3, [&] {
        std::vector<std::string> rows = setup->GetChatRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1], "\xA7YMrHuman\xA7W:  hello  ");
        std::string wide;
        for (int32_t word = 0; word < 40; ++word)
            wide += "word ";
        setup->AddChatLine(CStandardChatMessage(wide, "Bert"));
        rows = setup->GetChatRows();
        ASSERT_GT(rows.size(), 3u);
        EXPECT_EQ(rows[2].rfind("\xA7YBert\xA7W: word", 0), 0u) << rows[2];
        for (size_t i = 3; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].rfind("\xA7W", 0), 0u) << rows[i];
        const size_t before = rows.size();
        setup->AddChatNotice("one\n\ntwo");
        rows = setup->GetChatRows();
        ASSERT_EQ(rows.size(), before + 3);
        EXPECT_EQ(std::vector<std::string>(rows.end() - 3, rows.end()),
                  (std::vector<std::string>{"one", "\xA7W", "\xA7Wtwo"}));

        // More rows than the log shows: at its end it follows a new line;
        // scrolled up it stays.
        CListBox* log = SubWindow("lobby")->GetWindow("chat")->GetListBox("chatlog");
        ASSERT_NE(log, nullptr);
        while (log->GetRowCount() <= log->GetVisibleRows() + 2)
            setup->AddChatNotice("more");
        CScrollbar* bar = log->GetScrollbar();
        ASSERT_NE(bar, nullptr);
        const float end = bar->GetValue();
        EXPECT_GT(end, 0.0f);
        setup->AddChatNotice("at the end");
        EXPECT_GT(bar->GetValue(), end);
        bar->SetValue(0.0f);
        setup->AddChatNotice("scrolled up");
        EXPECT_EQ(bar->GetValue(), 0.0f);
        // A new visit starts with an empty log.
        Click(SubWindow("lobby"), "back_button");
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        EXPECT_EQ(setup->GetChatRows(), std::vector<std::string>{CGameSetup::LocalText("CONNECTED")});
    });
    Run();
}

// The scratch folder's data gets a bookmark file of its own before the start.
class FrontEndBookmarkTest : public FrontEndTest
{
protected:
    FrontEndBookmarkTest() { m_delayStart = true; }
};

TEST_F(FrontEndBookmarkTest, TheSetUpStartsAtTheFirstBookmark)
{
    // A bookmark file whose first date lies after the defines' start date.
    std::ofstream("common/bookmarks.txt") << "later = { name = \"BM_SUCCESSION\" date = 484.1.1 country = EAS }\n"
                                             "first = { name = \"BM_FOUNDING\" date = 474.1.1 country = ALD }\n";
    StartApplication();
    InstallFrontEnd();
    At(1, [&] {
        dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP))->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
    });
    At(2, [&] {
        // Every visit starts at the defines' start date, the bookmarks
        // listed in the file's order.
        EXPECT_EQ(GetGameState()->GetDate(), GetDefines().GetStartDate());
        CListBox* list = SubWindow("lobby")->GetWindow("bookmarks")->GetListBox("bookmarks_list");
        ASSERT_EQ(list->GetRows().size(), 2u);
        EXPECT_EQ(list->GetRows()[0]->GetWindow()->GetTextBox("title")->GetText(), "The new kings");
    });
    Run();
}

// A saved game of the scratch folder with its modification time: the
// seconds and the nanoseconds after a fixed moment.
void WriteSave(const std::string& name, const std::string& text, int64_t seconds, int64_t nanoseconds)
{
    std::filesystem::create_directories("save games");
    const std::string path = "save games/" + name;
    if (!text.empty())
        std::ofstream(path, std::ios::binary) << text;
    const timespec times[2] = {{1700000000 + seconds, nanoseconds}, {1700000000 + seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::vector<CSaveGameEntry*> SaveRows(const CGameSetup& setup)
{
    std::vector<CSaveGameEntry*> rows;
    for (CListEntry* row : setup.GetSaveRows()->GetRows())
        rows.push_back(dynamic_cast<CSaveGameEntry*>(row));
    return rows;
}

TEST_F(FrontEndTest, TheSavedGameTabListsTheSavesNewestFirst)
{
    struct SSave
    {
        const char* file;
        const char* text;
        int64_t seconds;
        int64_t nanoseconds;
        // What the row shows; null: not listed.
        const char* title;
        const char* date;
        const char* player;
    };
    // Apart by nanoseconds only, or not at all (then by name); a file
    // without the extension, and one whose second statement is no player.
    const SSave saves[] = {
        {"b.tarn", "date = \"480.2.3\"\nplayer = \"ALD\"\n", 10, 500, "b", "480.2.3", "ALD"},
        {"a.tarn", "date = \"480.2.4\"\nplayer = \"EAS\"\n", 10, 500, "a", "480.2.4", "EAS"},
        {"my.game.tarn", "date = \"481.5.6\"\nplayer = \"ALD\"\n", 10, 900, "my.game", "481.5.6", "ALD"},
        {"xtarn", "date = \"482.1.1\"\nseed = 4\n", 11, 0, "xtarn", "482.1.1", nullptr},
        {"notes.txt", "date = \"482.1.1\"\n", 12, 0, nullptr, nullptr, nullptr},
    };
    for (const SSave& save : saves)
        WriteSave(save.file, save.text, save.seconds, save.nanoseconds);
    InstallFrontEnd();
    At(1, [&] {
        auto* setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
        ASSERT_NE(setup, nullptr);
        setup->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        CFixedWindow* lobby = SubWindow("lobby");
        Click(lobby, "savedgame_tab");
        EXPECT_TRUE(lobby->GetWindow("save_games")->IsShown());
        EXPECT_FALSE(lobby->GetWindow("bookmarks")->IsShown());
        EXPECT_FALSE(lobby->GetWindow("datewidget")->IsShown());
        const std::vector<CSaveGameEntry*> rows = SaveRows(*setup);
        const std::vector<std::string> order = {"xtarn", "my.game.tarn", "a.tarn", "b.tarn"};
        ASSERT_EQ(rows.size(), order.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(order[i]);
            ASSERT_NE(rows[i], nullptr);
            EXPECT_EQ(rows[i]->GetFileName(), order[i]);
            const SSave& save = *std::find_if(std::begin(saves), std::end(saves),
                                              [&](const SSave& s) { return s.file == order[i]; });
            CFixedWindow* row = rows[i]->GetWindow();
            EXPECT_EQ(row->GetTextBox("title")->GetText(), save.title);
            CDate date;
            ASSERT_TRUE(date.Parse(save.date));
            EXPECT_EQ(rows[i]->GetDate(), date);
            EXPECT_EQ(row->GetTextBox("date")->GetText(), date.ToLongText(false, GetSettings().GetTextFormat()));
            EXPECT_EQ(rows[i]->HasPlayer(), save.player != nullptr);
            const int32_t index = save.player != nullptr ? GetCountryDatabase().FindTag(save.player).GetIndex() : 0;
            EXPECT_EQ(rows[i]->GetTag().GetIndex(), index);
            EXPECT_EQ(row->GetIcon("shield")->GetIndex(), index);
        }
        // Written again, the oldest lists first the next time.
        WriteSave("b.tarn", "", 20, 0);
        Click(lobby, "savedgame_tab");
        ASSERT_FALSE(SaveRows(*setup).empty());
        EXPECT_EQ(SaveRows(*setup).front()->GetFileName(), "b.tarn");
        EXPECT_EQ(SaveRows(*setup).size(), order.size());
        // Back to a new game: the bookmarks again.
        Click(lobby, "newgame_tab");
        EXPECT_FALSE(lobby->GetWindow("save_games")->IsShown());
        EXPECT_TRUE(lobby->GetWindow("bookmarks")->IsShown());
    });
    Run();
}

TEST_F(FrontEndTest, AChosenSavedGameLoadsWithItsCountry)
{
    InstallFrontEnd();
    CGameSetup* setup = nullptr;
    const CCountryTag saved = GetCountryDatabase().FindTag("ALD");
    CDate savedDate;
    At(1, [&] {
        setup = dynamic_cast<CGameSetup*>(m_driver.frontEnd->GetPanel(CFrontEnd::PANEL_GAME_SETUP));
        ASSERT_NE(setup, nullptr);
        setup->SetSeed(SEED);
        Click(SubWindow("mainmenu_panel"), "single_player_button");
        // The world of the start date saved with its player's country, then
        // the set-up moved on ten years.
        ASSERT_EQ(GetGameState()->GetPlayers().size(), 1u);
        GetGameState()->SetPlayerCountry(GetGameState()->GetPlayers()[0].playerId, saved, true);
        savedDate = GetGameState()->GetDate();
        std::filesystem::create_directories("save games");
        GetGameState()->SaveGameFile("save games/real.tarn");
        WriteSave("real.tarn", "", 10, 0);
        GetGameState()->SetPlayerCountry(GetGameState()->GetPlayers()[0].playerId, CCountryTag(), true);
        WriteSave("gone.tarn", "date = \"480.1.1\"\nplayer = \"EAS\"\n", 11, 0);
        setup->OnDateButton(*SubWindow("lobby")->GetWindow("datewidget")->GetButton("year_up2"));
    });
    At(3, [&] {
        ASSERT_NE(GetGameState()->GetDate(), savedDate);
        Click(SubWindow("lobby"), "savedgame_tab");
        std::vector<CSaveGameEntry*> rows = SaveRows(*setup);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0]->GetFileName(), "gone.tarn");
        // A save that went after the listing: nothing half-read, the start
        // date's world again.
        std::filesystem::remove("save games/gone.tarn");
        rows[0]->GetCheckbox()->CheckAndNotify();
        EXPECT_FALSE(setup->IsSaveLoaded());
        EXPECT_FALSE(GetGameState()->IsLoadedGame());
        EXPECT_EQ(GetGameState()->GetDate(), GetDefines().GetStartDate());
        EXPECT_TRUE(LastChatLine(*setup, 2).ends_with(WithoutBlanks(CGameSetup::LocalText("LOAD_GAME_FAILED"))));
        // The saved game: loaded, the one row checked.
        rows[1]->GetCheckbox()->CheckAndNotify();
        EXPECT_TRUE(setup->IsSaveLoaded());
        EXPECT_TRUE(GetGameState()->IsLoadedGame());
        EXPECT_EQ(setup->GetSelectedSaveName(), "real.tarn");
        EXPECT_EQ(GetGameState()->GetDate(), savedDate);
        EXPECT_TRUE(LastChatLine(*setup, 2).ends_with(WithoutBlanks(CGameSetup::LocalText("SAVE_LOADED"))));
        EXPECT_TRUE(rows[1]->IsChosen());
        EXPECT_FALSE(rows[0]->IsChosen());
        EXPECT_TRUE(rows[1]->GetCheckbox()->IsChecked());
        EXPECT_FALSE(rows[0]->GetCheckbox()->IsChecked());
    });
    At(5, [&] {
        // The saved country is this player's once the session ran the
        // selection.
        EXPECT_EQ(Player(), saved);
        EXPECT_TRUE(setup->CanLaunch());
        // A new game gives the save up.
        Click(SubWindow("lobby"), "newgame_tab");
    });
    At(7, [&] {
        EXPECT_FALSE(GetGameState()->IsLoadedGame());
        EXPECT_TRUE(setup->GetSelectedSaveName().empty());
        EXPECT_FALSE(setup->IsSaveLoaded());
    });
    Run();
}
} // namespace
