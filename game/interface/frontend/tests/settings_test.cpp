// The settings menu and the credits of the front end, and the settings menu
// of the running game, on the sample world: the steps and their wrap, the
// screen modes of a display that offered none, Apply with and without a
// restart and with a settings file that cannot be written, the volumes heard
// at once and put back by Back, the difficulty's tooltip and the credits'
// scroll.

#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/log.h"
#include "game/interface/frontend/creditswindow.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendsettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/staticmodifier.h"
#include "game/interface/frontend/tests/ingamescreentest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
using ingametest::InGameScreenTest;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Click(CFixedWindow* window, const std::string& name)
{
    ASSERT_NE(window, nullptr) << name;
    CButton* button = window->GetButton(name);
    ASSERT_NE(button, nullptr) << name;
    button->GetListeners().NotifyClick();
}

TEST(SettingsMenuSteps, TheStepsWrapAtBothEnds)
{
    struct SCase
    {
        int32_t index;
        int32_t step;
        int32_t count;
        int32_t expected;
    };
    const SCase cases[] = {
        {4, 1, 5, 0},  // difficulty up from VERY_HARD: VERY_EASY
        {0, -1, 5, 4}, // autosave down from NEVER: FIVE_YEAR
        {2, 1, 5, 3},  {0, -1, 3, 2}, {2, 1, 3, 0}, {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, 0, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CSettingsMenu::Wrap(c.index, c.step, c.count), c.expected)
            << c.index << " + " << c.step << " over " << c.count;
}

TEST(SettingsMenuSteps, MultisamplingPassesThroughOff)
{
    CGraphicsSettings device;
    for (const int32_t samples : {2, 4, 8})
        device.SetMultisampleSupport(samples, true, 1);
    struct SCase
    {
        int32_t level;
        int32_t step;
        int32_t expected;
    };
    const SCase cases[] = {
        {0, 1, 2}, {2, 1, 4}, {4, 1, 8}, {8, 1, 0}, {0, -1, 8}, {8, -1, 4}, {2, -1, 0},
        // A level the device does not support moves to the next that it does.
        {3, 1, 4}, {16, 1, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CSettingsMenu::NextMultiSampling(device, c.level, c.step), c.expected)
            << c.level << " by " << c.step;

    const CGraphicsSettings none;
    EXPECT_EQ(CSettingsMenu::NextMultiSampling(none, 0, 1), 0);
    EXPECT_EQ(CSettingsMenu::NextMultiSampling(none, 0, -1), 0);
}

TEST(SettingsMenuModes, AnEmptyModeListGivesTheScreensMode)
{
    const CGraphicsSettings empty;
    const std::vector<CSettingsMenu::SMode> fallback = CSettingsMenu::MakeModes(empty, 1280, 1024, 75);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].width, 1280);
    EXPECT_EQ(fallback[0].height, 1024);
    EXPECT_EQ(fallback[0].rates, std::vector<int32_t>{75});
    // No stored rate: 60.
    EXPECT_EQ(CSettingsMenu::MakeModes(empty, 1024, 768, 0)[0].rates, std::vector<int32_t>{60});

    CGraphicsSettings listed;
    listed.AddMode(1024, 768, 60);
    listed.AddMode(1280, 1024, 60);
    listed.AddMode(1024, 768, 75);
    const std::vector<CSettingsMenu::SMode> modes = CSettingsMenu::MakeModes(listed, 800, 600, 60);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].rates, (std::vector<int32_t>{60, 75}));
    EXPECT_EQ(modes[1].width, 1280);
}

TEST(CreditsLines, LinesBoldMarksAndCuts)
{
    const std::vector<CCreditsWindow::SLine> lines = CCreditsWindow::ReadLines("\xA7Title\nplain\r\n\nlast");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Title");
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[1].text, "plain");
    EXPECT_FALSE(lines[1].bold);
    EXPECT_EQ(lines[2].text, "");
    EXPECT_EQ(lines[3].text, "last");
    // A line break at the end gives one last empty line.
    EXPECT_EQ(CCreditsWindow::ReadLines("a\nb\n").size(), 3u);
    // Long lines are cut for display; a lone mark is an empty bold line.
    const std::vector<CCreditsWindow::SLine> cut = CCreditsWindow::ReadLines(std::string(300, 'x') + "\n\xA7");
    EXPECT_EQ(cut[0].text.size(), CCreditsWindow::MAX_LINE_BYTES);
    EXPECT_TRUE(cut[1].bold);
    EXPECT_EQ(cut[1].text, "");
}

TEST(FrontEndTooltipAnchor, BelowTheElementOrAboveInTheLowestFifth)
{
    struct SCase
    {
        int32_t y;
        int32_t expectedY;
        bool flag;
    };
    // The screen is 768 high: its lowest fifth begins below 614.4.
    const SCase cases[] = {{100, 164, true}, {614, 678, true}, {615, 615, false}, {760, 760, false}};
    for (const SCase& c : cases) {
        CTooltipText tooltip;
        CFrontEnd::AnchorTooltip(tooltip, {40, c.y}, 768);
        EXPECT_EQ(tooltip.GetFirstValue(), 40);
        EXPECT_EQ(tooltip.GetSecondValue(), c.expectedY) << c.y;
        EXPECT_EQ(tooltip.GetFlag(), c.flag) << c.y;
    }
}

// The front end on the application, entered, its frames run by the test.
class CSteppedFrontEnd final : public CFrontEnd
{
public:
    CSteppedFrontEnd(CTarnApplication& application)
        : CFrontEnd(*application.GetGraphics(), *application.GetGuiManager(), application)
    {
    }
    std::function<void(int32_t)> beforeFrame;
    int32_t frames = 0;
    int32_t frameLimit = 1;
    CTarnApplication* application = nullptr;
    bool holdLeave = true;

    void Update() override
    {
        if (beforeFrame)
            beforeFrame(frames);
        CFrontEnd::Update();
        if (++frames >= frameLimit)
            application->GetMessageQueue().PostQuitMessage(0);
    }
    void Leave() override
    {
        if (!holdLeave)
            CFrontEnd::Leave();
    }

protected:
    void WaitFor(std::chrono::steady_clock::duration) override {}
};

class FrontEndSettingsTest : public InGameScreenTest
{
protected:
    void Install()
    {
        auto frontEnd = std::make_unique<CSteppedFrontEnd>(*m_application);
        frontEnd->application = m_application.get();
        m_frontEnd = frontEnd.get();
        m_application->SetIdler(std::move(frontEnd));
    }
    // The first call runs the main loop, which enters the front end; the
    // main loop runs once per application, so later frames are the front
    // end's own passes.
    void Frames(int32_t count)
    {
        if (!m_ran) {
            m_ran = true;
            m_frontEnd->frameLimit = m_frontEnd->frames + count;
            m_application->Run();
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            m_frontEnd->Update();
    }
    void TearDown() override
    {
        if (m_frontEnd != nullptr)
            m_frontEnd->holdLeave = false;
        m_frontEnd = nullptr;
        InGameScreenTest::TearDown();
    }
    CSettingsMenu& Menu() const { return dynamic_cast<CSettingsMenu&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_SETTINGS)); }
    CFixedWindow* Tab(const char* name) const { return Menu().GetWindow()->GetWindow(name); }
    CFixedWindow* MainMenu() const { return m_frontEnd->GetMainWindow()->GetWindow("mainmenu_panel"); }
    std::string Value(const char* tab, const char* name) const { return Tab(tab)->GetTextBox(name)->GetText(); }
    // The title of the screen's one popup; empty without one.
    std::string PopupTitle() const
    {
        if (m_frontEnd->GetPopupCount() != 1)
            return {};
        const auto* popup = dynamic_cast<const CPopupDialog*>(m_frontEnd->GetPopups().front().get());
        return popup != nullptr ? popup->GetWindow()->GetTextBox("Title")->GetText() : std::string();
    }

    // The popups answered, as the player's OK does, and gone at the next
    // frame.
    void DismissPopups()
    {
        for (const auto& dialog : m_frontEnd->GetPopups())
            if (auto* popup = dynamic_cast<CPopupDialog*>(dialog.get()))
                popup->Agree();
        Frames(1);
        ASSERT_EQ(m_frontEnd->GetPopupCount(), 0u);
    }

    CSteppedFrontEnd* m_frontEnd = nullptr;
    bool m_ran = false;
};

TEST_F(FrontEndSettingsTest, DifficultyUpAndApplyWritesTheFile)
{
    Install();
    Frames(1);
    Click(MainMenu(), "settings_button");
    ASSERT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_SETTINGS);
    CSettingsMenu& menu = Menu();
    EXPECT_TRUE(menu.IsShown());
    EXPECT_FALSE(MainMenu()->IsShown());
    // The video tab first; the other tabs hidden.
    EXPECT_EQ(menu.GetCurrentTab(), Tab("menu_settings_VIDEO"));
    EXPECT_FALSE(Tab("menu_settings_GAME")->IsShown());
    Click(menu.GetWindow(), "settings_tab_1");
    EXPECT_TRUE(Tab("menu_settings_GAME")->IsShown());
    EXPECT_FALSE(Tab("menu_settings_VIDEO")->IsShown());
    EXPECT_EQ(Value("menu_settings_GAME", "difficulty_value"), "Normal");
    EXPECT_EQ(Value("menu_settings_GAME", "autosave_value"), "Every year");

    // The difficulty's tooltip follows the pending choice.
    CTextBox* value = Tab("menu_settings_GAME")->GetTextBox("difficulty_value");
    EXPECT_EQ(m_frontEnd->GetTooltip(*value).GetHeader(), "nothing happens");
    Click(Tab("menu_settings_GAME"), "increase_difficulty_button");
    EXPECT_EQ(Value("menu_settings_GAME", "difficulty_value"), "Hard");
    const CTooltipText hard = m_frontEnd->GetTooltip(*value);
    EXPECT_EQ(hard.GetHeader().rfind("For you:\n", 0), 0u) << hard.GetHeader();
    EXPECT_NE(hard.GetHeader().find("\n\nFor the computer players:\n"), std::string::npos) << hard.GetHeader();
    EXPECT_EQ(hard.GetSecondValue(), value->GetScreenPosition().y + 64);
    EXPECT_TRUE(hard.GetFlag());
    // Nothing is stored before Apply.
    EXPECT_EQ(GetSettings().GetDifficulty(), DIFFICULTY_NORMAL);

    Click(menu.GetWindow(), "ApplyButton");
    EXPECT_EQ(GetSettings().GetDifficulty(), DIFFICULTY_HARD);
    EXPECT_NE(ReadFile("settings.txt").find("difficulty=\"HARD\""), std::string::npos) << ReadFile("settings.txt");
    EXPECT_FALSE(std::filesystem::exists("settings.txt.tmp"));
    // No restart: no dialog, back in the main menu.
    EXPECT_EQ(m_frontEnd->GetPopupCount(), 0u);
    EXPECT_FALSE(menu.IsShown());
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    EXPECT_TRUE(MainMenu()->IsShown());
}

// The tests of one process share the user settings: what one applied is
// gone when the next starts (as the next test of a shuffled run would).
TEST_F(FrontEndSettingsTest, TheNextTestStartsFromTheDefaultSettings)
{
    const std::string defaults = scripttest::WriteText(CGameSettings());
    GetSettings().SetDifficulty(DIFFICULTY_HARD);
    GetSettings().SetAutosave(AUTOSAVE_NEVER);
    GetSettings().SetMasterVolume(30.0f);
    GetSettings().GetGraphicsSettings().SetMultisampling(2);
    GetSettings().GetOutliner().PushBack(3);
    TearDown();
    SetUp();
    EXPECT_EQ(scripttest::WriteText(GetSettings()), defaults);
    EXPECT_EQ(GetSettings().GetDifficulty(), DIFFICULTY_NORMAL);
}

TEST_F(FrontEndSettingsTest, VolumesAreHeardAtOnceAndBackPutsThemBack)
{
    GetSettings().SetMasterVolume(80.0f);
    GetSettings().SetMusicVolume(60.0f);
    Install();
    Frames(1);
    Click(MainMenu(), "settings_button");
    CScrollbar* master = Tab("menu_settings_AUDIO")->GetScrollbar("mastervolume_slider");
    CScrollbar* music = Tab("menu_settings_AUDIO")->GetScrollbar("musicvolume_slider");
    ASSERT_NE(master, nullptr);
    EXPECT_FLOAT_EQ(master->GetValue(), 80.0f);
    EXPECT_FALSE(master->IsLocked());
    master->SetValue(30.0f);
    music->SetValue(10.0f);
    EXPECT_FLOAT_EQ(master->GetValue(), 30.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(master->GetValue(), 30.0f);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_SETTINGS);
    EXPECT_FLOAT_EQ(GetSettings().GetMasterVolume(), 30.0f);
    EXPECT_FLOAT_EQ(GetSettings().GetMusicVolume(), 10.0f);
    Click(Menu().GetWindow(), "BackButton");
    EXPECT_FLOAT_EQ(GetSettings().GetMasterVolume(), 80.0f);
    EXPECT_FLOAT_EQ(GetSettings().GetMusicVolume(), 60.0f);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);

    // Sound turned off for the run: the sliders are locked on every show.
    GetSettings().SetMasterVolume(-1.0f);
    Click(MainMenu(), "settings_button");
    for (const char* name : {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"})
        EXPECT_TRUE(Tab("menu_settings_AUDIO")->GetScrollbar(name)->IsLocked()) << name;
}

TEST_F(FrontEndSettingsTest, TheVideoTabAndTheRestartRule)
{
    // The device offers 2, 4 and 8 samples.
    CGraphicsSettings& device = m_application->GetGraphics()->GetSettings();
    for (const int32_t samples : {2, 4, 8})
        device.SetMultisampleSupport(samples, true, 1);
    const bool listed = !device.GetModes().empty();
    Install();
    Frames(1);
    Click(MainMenu(), "settings_button");
    CSettingsMenu& menu = Menu();
    CFixedWindow* video = Tab("menu_settings_VIDEO");
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    // The display's modes (the screen's own when it offers none) full
    // screen, then each again in a window; the test's window is one.
    const size_t fullScreenModes = listed ? device.GetModes().size() : 1u;
    ASSERT_EQ(menu.GetModes().size(), 2 * fullScreenModes);
    for (size_t i = 0; i < menu.GetModes().size(); ++i)
        EXPECT_EQ(menu.GetModes()[i].windowed, i >= fullScreenModes) << i;
    const CSettingsMenu::SMode& inUse = menu.GetModes()[static_cast<size_t>(menu.GetSelectedMode())];
    EXPECT_TRUE(inUse.windowed);
    EXPECT_EQ(Value("menu_settings_VIDEO", "resolution_value"),
              std::to_string(inUse.width) + "x" + std::to_string(inUse.height) + " window");
    EXPECT_FALSE(video->GetButton("increase_resolution_button")->IsDisabled());
    if (!listed)
        EXPECT_TRUE(video->GetButton("decrease_refreshrate_button")->IsDisabled());
    EXPECT_EQ(Value("menu_settings_VIDEO", "multisample_value"), "0");
    EXPECT_FALSE(video->GetButton("increase_multisample_button")->IsDisabled());

    // Trees toggled, gamma moved, then Back: nothing stored.
    const bool trees = GetSettings().GetMapRenderingOptions().GetRenderTrees();
    EXPECT_EQ(menu.GetTreesFlag(), trees);
    menu.OnTreesToggled();
    video->GetScrollbar("gamma_slider")->SetValue(0.0f);
    EXPECT_EQ(m_application->GetGraphics()->GetDevice().GetGammaRamp().red[255],
              static_cast<uint16_t>(static_cast<int32_t>(0.1f * 65535.0f)));
    Click(menu.GetWindow(), "BackButton");
    EXPECT_EQ(GetSettings().GetMapRenderingOptions().GetRenderTrees(), trees);
    EXPECT_FLOAT_EQ(GetSettings().GetGraphicsSettings().GetGamma(), 50.0f);

    // Apply untouched: no restart.
    Click(MainMenu(), "settings_button");
    Click(menu.GetWindow(), "ApplyButton");
    EXPECT_EQ(m_frontEnd->GetPopupCount(), 0u);

    // A full-screen mode asks for a restart and is stored with the window
    // mode; back in a window of the first size, the next start draws in one.
    const CPoint sizeBefore = GetSettings().GetGraphicsSettings().GetSize();
    Click(MainMenu(), "settings_button");
    const int32_t steps = menu.GetSelectedMode() >= static_cast<int32_t>(fullScreenModes)
                              ? menu.GetSelectedMode() - static_cast<int32_t>(fullScreenModes) + 1
                              : 0;
    for (int32_t step = 0; step < steps; ++step)
        Click(video, "decrease_resolution_button");
    ASSERT_FALSE(menu.GetModes()[static_cast<size_t>(menu.GetSelectedMode())].windowed);
    const CSettingsMenu::SMode fullScreen = menu.GetModes()[static_cast<size_t>(menu.GetSelectedMode())];
    EXPECT_EQ(Value("menu_settings_VIDEO", "resolution_value"),
              std::to_string(fullScreen.width) + "x" + std::to_string(fullScreen.height));
    Click(menu.GetWindow(), "ApplyButton");
    EXPECT_EQ(PopupTitle(), "Restart required");
    EXPECT_TRUE(GetSettings().GetGraphicsSettings().IsFullScreen());
    EXPECT_EQ(GetSettings().GetGraphicsSettings().GetSize(), CPoint(fullScreen.width, fullScreen.height));
    EXPECT_NE(ReadFile("settings.txt").find("fullScreen=yes"), std::string::npos) << ReadFile("settings.txt");
    DismissPopups();
    // The screen keeps its window until the restart: the menu shows it.
    Click(MainMenu(), "settings_button");
    EXPECT_TRUE(menu.GetModes()[static_cast<size_t>(menu.GetSelectedMode())].windowed);
    Click(menu.GetWindow(), "BackButton");
    GetSettings().GetGraphicsSettings().SetFullScreen(false);
    GetSettings().GetGraphicsSettings().SetSize(sizeBefore);

    // A new multisampling level asks for a restart and is stored.
    Click(MainMenu(), "settings_button");
    Click(video, "increase_multisample_button");
    EXPECT_EQ(Value("menu_settings_VIDEO", "multisample_value"), "2");
    Click(menu.GetWindow(), "ApplyButton");
    EXPECT_EQ(PopupTitle(), "Restart required");
    EXPECT_EQ(GetSettings().GetGraphicsSettings().GetMultisampling(), 2);
    EXPECT_NE(ReadFile("settings.txt").find("multi_sampling=2"), std::string::npos) << ReadFile("settings.txt");
    EXPECT_FALSE(menu.IsShown());
    // The dialog is drawn over the menu's place.
    Frames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), static_cast<uint32_t>(width), {362, 300, 300, 140},
                     "settings_restart_dialog", 8, 40);
}

TEST_F(FrontEndSettingsTest, TheDifficultyTooltipLeavesOutEmptyParts)
{
    Install();
    Frames(1);
    const CStaticModifier empty;
    const CModifier* player = GetModifierDatabase().GetModifier("hard_player");
    const CModifier* computer = GetModifierDatabase().GetModifier("hard_ai");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(computer, nullptr);
    const std::string p = player->GetDescription();
    const std::string a = computer->GetDescription();
    ASSERT_FALSE(p.empty());
    struct SCase
    {
        const CModifier* player;
        const CModifier* computer;
        std::string expected;
    };
    const SCase cases[] = {
        {player, computer, "For you:\n" + p + "\n\nFor the computer players:\n" + a},
        {&empty, computer, "For the computer players:\n" + a},
        {player, &empty, "For you:\n" + p + "\n"},
        {&empty, &empty, ""},
        {nullptr, nullptr, ""},
    };
    for (const SCase& c : cases) {
        const CTooltipText tooltip = m_frontEnd->GetDifficultyTooltip(c.player, c.computer);
        EXPECT_EQ(tooltip.GetHeader(), c.expected);
        EXPECT_EQ(tooltip.GetBody(), "");
    }
}

TEST_F(FrontEndSettingsTest, AnUnwritableFileKeepsTheMenuOpen)
{
    Install();
    Frames(1);
    // "settings.txt" is a folder: it cannot be written.
    std::filesystem::remove("settings.txt");
    std::filesystem::create_directory("settings.txt");
    Click(MainMenu(), "settings_button");
    Click(Tab("menu_settings_GAME"), "decrease_autosave_button");
    EXPECT_EQ(Value("menu_settings_GAME", "autosave_value"), "Every half year");
    Click(Menu().GetWindow(), "ApplyButton");
    EXPECT_TRUE(Menu().LastApplyFailed());
    EXPECT_EQ(PopupTitle(), "The settings were not saved");
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_SETTINGS);
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "The settings were not saved"));
    // The choice stays pending in the menu.
    EXPECT_EQ(Value("menu_settings_GAME", "autosave_value"), "Every half year");
    EXPECT_TRUE(std::filesystem::is_directory("settings.txt"));
}

TEST_F(FrontEndSettingsTest, TheMenuAndTheCreditsAsThePlayerSeesThem)
{
    // The screen-mode text shows the display's first mode (the test's window
    // is of no size the display lists), or the window's own size when the
    // display lists none: the picture is of a display that offers 1280x1024
    // alone, whatever the X server answered at the start.
    m_application->GetGraphics()->GetSettings().SetModes({{1280, 1024, {60}}});
    Install();
    Frames(1);
    Click(MainMenu(), "settings_button");
    Frames(1);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, 1024);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {292, 184, 440, 400}, "settings_menu_video", 8, 60);
    Click(Menu().GetWindow(), "settings_tab_3");
    Frames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {292, 184, 440, 400}, "settings_menu_audio", 8, 60);
    Click(Menu().GetWindow(), "BackButton");

    Click(MainMenu(), "credits_button");
    ASSERT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_CREDITS);
    auto& credits = dynamic_cast<CCreditsWindow&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_CREDITS));
    ASSERT_GT(credits.GetLines().size(), 35u) << "the sample credits fill the pool";
    // A shown line's box (24 high) ends a few pixels above the Back
    // button, from the first line's entry on.
    CButton* back = credits.GetWindow()->GetButton("back_button");
    ASSERT_NE(back, nullptr);
    const int32_t buttonTop = credits.GetWindow()->GetPosition().y + back->GetPosition().y;
    const int32_t middle = height / 2;
    for (int32_t step = 0; step < 40; ++step) {
        credits.Scroll(0.25f);
        for (int32_t i = 0; i < CCreditsWindow::ELEMENTS; ++i) {
            const CTextBox* line = credits.GetElement(i);
            if (line == nullptr || !line->IsShown())
                continue;
            EXPECT_LE(middle + static_cast<int32_t>(credits.GetElementY(i)) + 24 + 6, buttonTop)
                << line->GetText() << " over the Back button";
        }
    }
    // Ten seconds of scrolling bring the first lines into the band.
    Frames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {292, 184, 440, 424}, "credits", 8, 60);
    Click(credits.GetWindow(), "back_button");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    EXPECT_FALSE(credits.GetWindow()->IsShown());
}

TEST_F(FrontEndSettingsTest, TheCreditsScrollRefillAndRest)
{
    // A file of three lines, the first bold.
    std::ofstream("interface/credits.txt", std::ios::binary) << "\xA7" "Makers\nthe world\nthe art";
    Install();
    Frames(1);
    Click(MainMenu(), "credits_button");
    auto& credits = dynamic_cast<CCreditsWindow&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_CREDITS));
    ASSERT_EQ(credits.GetLines().size(), 3u);
    EXPECT_EQ(credits.GetElement(0)->GetTypeName(), "CreditsTextBold");
    EXPECT_EQ(credits.GetElement(0)->GetText(), "Makers");
    EXPECT_EQ(credits.GetElement(1)->GetTypeName(), "CreditsText");
    // The slots past the last line have no text and stay hidden.
    EXPECT_EQ(credits.GetElement(3)->GetText(), "");
    EXPECT_FLOAT_EQ(credits.GetElementY(0), 190.0f);
    EXPECT_FLOAT_EQ(credits.GetElementY(1), 210.0f);

    // Half a second: ten units up.
    credits.Scroll(0.5f);
    EXPECT_FLOAT_EQ(credits.GetElementY(0), 180.0f);
    // Into the band: the lines show, the empty slots do not.
    credits.Scroll(3.0f);
    EXPECT_TRUE(credits.GetElement(0)->IsShown());
    EXPECT_FALSE(credits.GetElement(4)->IsShown());
    // Long after the last line: every box rests at -236, hidden.
    for (int32_t i = 0; i < 100; ++i)
        credits.Scroll(1.0f);
    for (int32_t slot = 0; slot < CCreditsWindow::ELEMENTS; ++slot) {
        EXPECT_GE(credits.GetElementY(slot), static_cast<float>(CCreditsWindow::PARK)) << slot;
        EXPECT_FALSE(credits.GetElement(slot)->IsShown()) << slot;
    }

    // A second opening starts from the first line with new boxes; the old
    // ones are gone.
    Click(credits.GetWindow(), "back_button");
    CTextBox* old = credits.GetElement(0);
    Click(MainMenu(), "credits_button");
    EXPECT_EQ(credits.GetLines().size(), 3u);
    EXPECT_EQ(credits.GetElement(0)->GetText(), "Makers");
    EXPECT_FLOAT_EQ(credits.GetElementY(0), 190.0f);
    EXPECT_FALSE(m_application->GetGuiManager()->Contains(old) && !old->IsClosed());
    Frames(2);
}

TEST_F(FrontEndSettingsTest, WithoutACreditsFileOnlyTheWindowShows)
{
    std::filesystem::remove("interface/credits.txt");
    Install();
    Frames(1);
    Click(MainMenu(), "credits_button");
    auto& credits = dynamic_cast<CCreditsWindow&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_CREDITS));
    EXPECT_TRUE(credits.GetLines().empty());
    EXPECT_EQ(credits.GetElement(0), nullptr);
    ASSERT_NE(credits.GetWindow(), nullptr);
    EXPECT_TRUE(credits.GetWindow()->IsShown());
    credits.Scroll(1.0f);
    Frames(1);
}

TEST_F(FrontEndSettingsTest, EnteringLogsTheMemoryAndTheLoadTime)
{
    Install();
    Frames(1);
    for (const char* line : {"Used RAM Map before Flags [", "Used video memory  before Flags: ",
                             "Used RAM after flags [", "Used RAM Map before first restore device [",
                             "Used RAM after first restore device [", "Used RAM after second restore device [",
                             "Used video memory after secon restore device: "})
        EXPECT_TRUE(m_log->Contains(LOG_MEMORY, line)) << line;
    EXPECT_TRUE(m_log->Contains(LOG_TIMING, "\n\n\nTotal loadtime was ")) << "the load time";
    // An empty slot is logged when opened.
    m_frontEnd->ShowPanel(CFrontEnd::PANEL_LOBBY_CLIENT);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_MAIN_MENU);
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "Front end: no lobby client panel yet; passed over.\n"));
}

// A panel another library brings for the lobby client's slot.
class CMadePanel final : public CFrontEndPanel
{
public:
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    bool shown = false;
};

TEST_F(FrontEndSettingsTest, AnInstalledMakerFillsTheLobbySlot)
{
    CFrontEnd::SetPanelMaker(CFrontEnd::PANEL_LOBBY_CLIENT, [](CFrontEnd&) { return std::make_unique<CMadePanel>(); });
    Install();
    Frames(1);
    m_frontEnd->ShowPanel(CFrontEnd::PANEL_LOBBY_CLIENT);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), CFrontEnd::PANEL_LOBBY_CLIENT);
    EXPECT_TRUE(dynamic_cast<CMadePanel&>(*m_frontEnd->GetPanel(CFrontEnd::PANEL_LOBBY_CLIENT)).shown);
    CFrontEnd::SetPanelMaker(CFrontEnd::PANEL_LOBBY_CLIENT, nullptr);
}

// The running game's copy.
class InGameSettingsTest : public InGameScreenTest
{
};

TEST_F(InGameSettingsTest, TheOptionsButtonOpensTheMenuWithoutDifficulty)
{
    PrepareGame();
    ingametest::CTestInGameIdler& screen = InstallScreen();
    screen.SetSettingsMenuFactory([](CInGameIdler& game) { return std::make_unique<CInGameSettingsMenu>(game); });
    RunFrames(1);
    auto* menu = dynamic_cast<CInGameSettingsMenu*>(screen.GetSettingsMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsShown());
    screen.OpenMenu();
    CFixedWindow* panel = screen.GetMenuWindow()->GetWindow("menu_panel");
    Click(panel, "menu_options_button");
    EXPECT_TRUE(menu->IsShown());
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(screen.GetMenuWindow()->IsShown());
    CFixedWindow* game = menu->GetWindow()->GetWindow("menu_settings_GAME");
    EXPECT_TRUE(game->GetButton("increase_difficulty_button")->IsDisabled());
    EXPECT_TRUE(game->GetButton("decrease_difficulty_button")->IsDisabled());

    // Back: the game's menu again on its main panel.
    Click(menu->GetWindow(), "BackButton");
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(screen.GetMenuWindow()->IsShown());
    EXPECT_TRUE(panel->IsShown());

    // Apply without a restart closes twice: the settings, then the menu.
    Click(panel, "menu_options_button");
    EXPECT_TRUE(game->GetButton("increase_difficulty_button")->IsDisabled()) << "on every show";
    Click(menu->GetWindow(), "ApplyButton");
    EXPECT_FALSE(menu->IsShown());
    EXPECT_FALSE(screen.GetMenuWindow()->IsShown());
}
} // namespace
