// What the entered in-game screen shows on the sample world: the map over
// the player's capital with the top bar, the folded toolpane's buttons, the
// minimap's tools and map-mode buttons and the minimap, each clear of the
// others on the smallest and on a wide screen; what it draws over the map: a dragged
// selection box and the notice of a screenshot; and the windows a player
// opens: the menu, its message settings page, the unfolded message log, the
// characters view and the government view.

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/linestrip.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "game/interface/minimap.h"
#include "engine/gui/widget.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/messagelog.h"
#include "game/interface/ingame/selection.h"
#include "game/state/messagehandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// What a player clicks along the bottom and in the corner: the toolpane's
// buttons, its shield and the barbarians', the minimap's buttons and the
// minimap itself. Each lies inside the screen and none over another, the
// toolpane folded in and out.
void ExpectTheToolsFit(CTestInGameIdler& screen, int32_t width, int32_t height)
{
    struct SPlace
    {
        std::string name;
        CPoint at;
        CPoint size;
    };
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "unfolded" : "folded");
        if (screen.IsToolpaneExpanded() != expanded) {
            screen.ToggleToolpane();
            screen.CInGameIdler::Update();
        }
        ASSERT_EQ(screen.IsToolpaneExpanded(), expanded);
        std::vector<SPlace> places;
        for (const char* name : {"toolpane", "toolpane_right", "minimap"}) {
            const CFixedWindow* window = main->GetWindow(name);
            ASSERT_NE(window, nullptr) << name;
            for (const CWidget* child : window->GetOrderedChildren()) {
                const auto* button = dynamic_cast<const CButton*>(child);
                if (button == nullptr || !button->IsShown() || button->GetVisual() == nullptr)
                    continue;
                const std::string& type = button->GetTypeName();
                // Of the icons, the shields and the buttons; not the bands.
                if (dynamic_cast<const CIcon*>(button) != nullptr && type != "shield" && type.rfind("icon_", 0) != 0)
                    continue;
                const SObjectSize size = button->GetVisual()->GetSize();
                places.push_back({type, button->GetScreenPosition(), {size.width, size.height}});
            }
        }
        ASSERT_NE(screen.GetMinimap(), nullptr);
        places.push_back({"minimap_pic", screen.GetMinimap()->GetScreenPosition(), screen.GetMinimap()->GetSize()});
        EXPECT_GE(places.size(), 24u);
        for (size_t i = 0; i < places.size(); ++i) {
            const SPlace& a = places[i];
            EXPECT_GT(a.size.x, 0) << a.name;
            EXPECT_GE(a.at.x, 0) << a.name;
            EXPECT_GE(a.at.y, 0) << a.name;
            EXPECT_LE(a.at.x + a.size.x, width) << a.name;
            EXPECT_LE(a.at.y + a.size.y, height) << a.name;
            for (size_t j = i + 1; j < places.size(); ++j) {
                const SPlace& b = places[j];
                const bool apart = a.at.x + a.size.x <= b.at.x || b.at.x + b.size.x <= a.at.x ||
                                   a.at.y + a.size.y <= b.at.y || b.at.y + b.size.y <= a.at.y;
                EXPECT_TRUE(apart) << a.name << " (" << a.at.x << "," << a.at.y << " " << a.size.x << "x" << a.size.y
                                   << ") and " << b.name << " (" << b.at.x << "," << b.at.y << " " << b.size.x << "x"
                                   << b.size.y << ")";
            }
        }
    }
}

TEST_F(InGameScreenTest, TheToolsFitTheSmallestScreen)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    ExpectTheToolsFit(screen, 1024, 768);
}

TEST_F(InGameScreenTest, TheEnteredScreen)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    RestMouse(screen, mouse, {560, 745});
    RunFrames(3);
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    graphics.BeginScene(false);
    screen.DrawScene();
    graphics.EndScene();
    CDevice& device = graphics.GetDevice();
    std::shared_ptr<CSurface> backBuffer;
    device.GetBackBuffer(backBuffer);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
    // The display against the stored pictures: the top bar with its figures,
    // and the lower right corner with the toolpane's buttons, the minimap's
    // tools and map-mode buttons and the minimap.
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 0, 1024, 60}, "ingame_topbar", 8, 40);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {360, 556, 664, 212}, "ingame_corner", 8, 40);
    // The map's water moves with the clock, so its picture is not stored:
    // the map fills the middle of the screen over the player's capital.
    size_t lit = 0;
    const SScreenRect map{400, 240, 200, 100};
    for (uint32_t y = map.y; y < map.y + map.height; ++y)
        for (uint32_t x = map.x; x < map.x + map.width; ++x)
            if ((pixels[static_cast<size_t>(y) * static_cast<uint32_t>(width) + x] & 0xFFFFFFu) != 0)
                ++lit;
    EXPECT_GT(lit, static_cast<size_t>(map.width) * map.height * 9 / 10);
}

TEST_F(InGameScreenTest, ADraggedBoxAndTheScreenshotNotice)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 1)
            screen.RequestScreenshot();
    };
    RunFrames(3);
    ASSERT_TRUE(screen.IsScreenshotNoticeSet());
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // Over a black screen (the map's water moves with the clock): the box
    // from (300, 200) to (500, 330), and the notice.
    graphics.BeginScene(false);
    graphics.Clear();
    screen.GetSelectionControl().Press(300.0f, 200.0f);
    screen.DrawSelectionBox(CPoint(500, 330));
    screen.DrawNotices();
    graphics.EndScene();
    CDevice& device = graphics.GetDevice();
    std::shared_ptr<CSurface> backBuffer;
    device.GetBackBuffer(backBuffer);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {280, 180, 240, 170}, "ingame_selection_box", 8, 40);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 640, 1024, 128}, "ingame_screenshot_notice", 8, 40);
    // The line runs along the box's four sides; inside and outside it is
    // dark.
    const auto bright = [&, width = width](uint32_t x, uint32_t y) {
        return (pixels[static_cast<size_t>(y) * static_cast<uint32_t>(width) + x] & 0xFFu) > 0xC0u;
    };
    EXPECT_TRUE(bright(400, 200));
    EXPECT_TRUE(bright(400, 330));
    EXPECT_TRUE(bright(300, 265));
    EXPECT_TRUE(bright(500, 265));
    EXPECT_FALSE(bright(400, 265));
    EXPECT_FALSE(bright(400, 190));
    ASSERT_NE(screen.GetMapLine(), nullptr);
    EXPECT_EQ(screen.GetMapLine()->GetPointCount(), 5u);
}

CMessage LogLine(const std::string& text)
{
    CTextVariables variables;
    variables.Add("TEXT", text);
    return CMessage("CHATMESSAGE", std::move(variables), CCountryTag(), CCountryTag(), 0, text);
}

// Over a black screen: the menu with its buttons, then its message settings
// page, and the unfolded toolpane's message log with a few rows and its bar.
TEST_F(InGameScreenTest, TheMenuItsMessageSettingsAndTheMessageLog)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame != 1)
            return;
        for (CMessageType* type : CMessageHandler::GetInstance().GetMessageTypes())
            type->SetLog(type->GetName() == "CHATMESSAGE");
        for (const char* text : {"Aldmoor sends greetings", "A trade route was made", "The harvest is in",
                                 "Westmere passed a law", "The envoy has returned", "A fair in the capital",
                                 "Rain along the coast", "The treasury is counted", "A new month begins",
                                 "The roads are mended"})
            screen.AddMessageLogEntry(LogLine(text));
        screen.ToggleToolpane();
        screen.OpenMenu();
    };
    RunFrames(4);
    ASSERT_TRUE(screen.IsToolpaneExpanded());
    ASSERT_NE(screen.GetMenuWindow(), nullptr);
    ASSERT_TRUE(screen.GetMenuWindow()->IsShown());
    const std::vector<uint32_t> menu = ReadInterfaceOverBlack(true);
    ExpectScreenshot(menu, 1024, {412, 250, 200, 200}, "ingame_menu", 8, 40);
    // The log under the expanded toolpane's band.
    ExpectScreenshot(menu, 1024, {0, 768 - 176, 280, 176}, "ingame_message_log", 8, 40);

    screen.beforeFrame = nullptr;
    screen.OpenMessageSettingsMenu();
    RunFrames(1);
    CFixedWindow* settings = screen.GetMenuWindow()->GetWindow("menu_message_settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->IsShown());
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {312, 250, 400, 200}, "ingame_message_settings", 8, 40);
}
// Over a black screen: the characters view as the top bar's button opens
// it, its rows the sample country's characters, employed ones first.
TEST_F(InGameScreenTest, TheCharactersView)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CButton* open = screen.GetHudWindow()->GetButton("icon_topbar_characters");
    ASSERT_NE(open, nullptr);
    open->GetListeners().NotifyClick();
    ASSERT_TRUE(screen.IsDomesticViewShown());
    RunFrames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {0, 48, 860, 572}, "ingame_characters_view", 8, 40);
}
// Over a black screen: the government view of the sample republic, its
// senate's seats by party and its laws.
TEST_F(InGameScreenTest, TheGovernmentView)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CButton* open = screen.GetHudWindow()->GetButton("icon_topbar_government");
    ASSERT_NE(open, nullptr);
    open->GetListeners().NotifyClick();
    ASSERT_TRUE(screen.IsDomesticViewShown());
    RunFrames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {0, 48, 860, 560}, "ingame_government_view", 8, 40);
}
// Over a black screen: the dynastic view on the sample republic's consul,
// as the top bar's button opens it.
TEST_F(InGameScreenTest, TheDynasticView)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CButton* open = screen.GetHudWindow()->GetButton("icon_topbar_dynastic");
    ASSERT_NE(open, nullptr);
    open->GetListeners().NotifyClick();
    ASSERT_TRUE(screen.IsDomesticViewShown());
    RunFrames(1);
    ExpectScreenshot(ReadInterfaceOverBlack(true), 1024, {0, 48, 860, 572}, "ingame_dynastic_view", 8, 40);
}
// The screen in a window larger than the smallest one, 1280 x 1024: the top
// bar and the toolpane run along its whole width, the toolpane at its lower
// edge, and the toolpane's buttons, the map-mode buttons and the minimap
// stand in its lower right corner; the menu opens in its middle.
class InGameLargeWindowTest : public InGameScreenTest
{
protected:
    InGameLargeWindowTest() { m_delayStart = true; }
};

TEST_F(InGameLargeWindowTest, TheToolsFitAWideScreen)
{
    std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no size = { x = 1920 y = 1080 } }\n";
    m_settings->Load("settings.txt");
    StartApplication();
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, 1920);
    ASSERT_EQ(height, 1080);
    ExpectTheToolsFit(screen, 1920, 1080);
}

TEST_F(InGameLargeWindowTest, TheScreenFillsA1280By1024Window)
{
    std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no size = { x = 1280 y = 1024 } }\n";
    m_settings->Load("settings.txt");
    StartApplication();
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    RestMouse(screen, mouse, {600, 1000});
    RunFrames(3);
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 1024);
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSize(), (CPoint{1280, 1024}));
    // The first element of each window, at its place in the window.
    struct SPlace
    {
        const char* window;
        const char* element;
        CPoint place;
    };
    const SPlace places[] = {
        {"toolpane", "toolpane_1", {0, 1024 - 48}},
        {"toolpane", "toolpane_8", {1792, 1024 - 48}},
        {"toolpane_right", "icon_toolpane_home", {1280 - 340, 1024 - 40 + 8}},
        {"minimap", "mapmode_1", {1280 - 204, 1024 - 182 + 2}},
        {"minimap", "zoom_in", {1280 - 204, 1024 - 206 + 2}},
        {"minimap", "menu_button", {1280 - 204 + 170, 1024 - 206 + 2}},
        {"toolpane_right", "icon_toolpane_dynastic", {1280 - 340 - 312, 1024 - 40 + 8}},
    };
    for (const SPlace& place : places) {
        CFixedWindow* window = main->GetWindow(place.window);
        ASSERT_NE(window, nullptr) << place.window;
        CWidget* element = window->GetIcon(place.element);
        if (element == nullptr)
            element = window->GetButton(place.element);
        ASSERT_NE(element, nullptr) << place.element;
        EXPECT_EQ(element->GetScreenPosition(), place.place) << place.element;
    }
    ASSERT_NE(screen.GetMinimap(), nullptr);
    EXPECT_EQ(screen.GetMinimap()->GetScreenPosition(), (CPoint{1280 - 204, 1024 - 156}));

    screen.OpenMenu();
    RunFrames(1);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(true);
    ExpectScreenshot(pixels, 1280, {0, 0, 1280, 60}, "ingame_large_topbar", 8, 40);
    ExpectScreenshot(pixels, 1280, {0, 1024 - 60, 1280, 60}, "ingame_large_toolpane", 8, 40);
    ExpectScreenshot(pixels, 1280, {1280 - 664, 1024 - 212, 664, 212}, "ingame_large_corner", 8, 40);
    ExpectScreenshot(pixels, 1280, {540, 378, 200, 200}, "ingame_large_menu", 8, 40);
}
} // namespace
