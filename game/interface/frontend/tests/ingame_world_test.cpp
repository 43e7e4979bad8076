// The in-game screen on the playable world (scripts/make_world.py, written
// into the build tree): over the player's capital as the game enters and at
// the closest zoom, the map fills the screen between the top and bottom
// bars; the screen's edge, the arrow keys, the wheel and a click on the
// minimap steer the camera over a map larger than its margins, and the
// minimap outlines what the camera sees (a stored picture); the top bar
// opens the overview, economy and diplomacy views filled for the player's
// country within the screen. The entered screen is a stored picture, drawn
// with the map's clock held; the other frames are measured, as the water
// moves with the clock; TARN_WORLD_SCREENSHOTS=<folder> writes them there as
// PPM pictures to look at.

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/input.h"
#include "engine/platform/os/keys.h"
#include "engine/platform/os/messages.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "engine/gui/listbox.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/interface/domestic/countryview.h"
#include "game/interface/domestic/diplomaticview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/minimap.h"
#include "game/map/map.h"
#include "game/render/mapcamera.h"
#include "game/render/mapinstance.h"
#include "game/render/mapobjects.h"
#include "game/render/mapquad.h"
#include "game/render/provincemanager.h"
#include "engine/platform/clock.h"
#include "game/render/unitmapview.h"
#include "engine/graphics/emfxactor.h"
#include "game/interface/ingame/selection.h"
#include "game/military/unit.h"
#include <cstdio>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

class PlayableWorldScreenTest : public InGameScreenTest
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        m_now = 0.0;
        if (AdoptSharedWorld("playable"))
            return;
        PrepareFolder();
        // The playable world's own folders over the sample's; its links are
        // copied as the files they name.
        for (const char* folder : {"common", "history", "localisation", "map", "gfx/flags"}) {
            fs::remove_all(m_root / folder);
            fs::copy(fs::path(TARN_PLAYABLE_WORLD) / folder, m_root / folder, fs::copy_options::recursive);
        }
        SetTextDatabase(nullptr);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        BeforeStart();
        StartApplication();
        m_worldKind = "playable";
    }

    // What a test sets before the game starts (its screen's size).
    virtual void BeforeStart() {}

    // The frame of the screen as the player sees it.
    std::vector<uint32_t> Frame(CTestInGameIdler& screen, const char* name)
    {
        CGraphics& graphics = *m_application->GetGraphics();
        graphics.BeginScene(false);
        screen.DrawScene();
        graphics.EndScene();
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        if (const char* folder = std::getenv("TARN_WORLD_SCREENSHOTS")) {
            const auto [width, height] = graphics.GetResolution();
            const uint32_t w = static_cast<uint32_t>(width);
            const uint32_t h = static_cast<uint32_t>(height);
            const std::vector<uint8_t> rgb = CropToRgb(pixels, w, {0, 0, w, h});
            std::ofstream out(fs::path(folder) / (std::string(name) + ".ppm"), std::ios::binary);
            out << "P6\n" << w << " " << h << "\n255\n";
            out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        }
        return pixels;
    }

    // The map's updates of the frames that give the names in view their
    // places, one a frame, until no more takes one (the frames' drawing
    // changes no place, and at a large screen it is slow); then a whole
    // frame with the map's clock past their fading. Gives the number placed.
    static int64_t PlaceTheNames(CTestInGameIdler& screen, double& mapNow)
    {
        CMapObjects& objects = *screen.GetMapObjects();
        const CProvinceManager& manager = *objects.GetProvinceManager();
        const auto placed = [&manager] {
            const auto& slots = manager.GetTextSlots();
            return std::count_if(slots.begin(), slots.end(), [](const auto& slot) { return slot.used; });
        };
        CViewport* viewport = screen.GetViewport();
        for (int32_t frame = 0; frame < CProvinceManager::TEXT_SLOTS && viewport != nullptr; ++frame) {
            const auto before = placed();
            objects.Update(screen.GetMapCamera(), *viewport);
            if (placed() == before)
                break;
        }
        mapNow += 2.0 * CProvinceManager::TEXT_FADE_SECONDS;
        screen.Update();
        return placed();
    }
};

// The share of black pixels in the band of the screen the map shows: below
// the top bar, above the bottom bar, left of the minimap's corner.
double BlackShare(const std::vector<uint32_t>& pixels)
{
    size_t black = 0;
    size_t all = 0;
    for (uint32_t y = 80; y < 660; y += 2)
        for (uint32_t x = 0; x < 1024; x += 2) {
            if (x >= 780 && y >= 560)
                continue;
            ++all;
            black += (pixels[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFFu) == 0 ? 1 : 0;
        }
    return static_cast<double>(black) / static_cast<double>(all);
}

// The share of pixels of the band that differ between two frames.
double ChangedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t changed = 0;
    size_t all = 0;
    for (uint32_t y = 80; y < 660; y += 2)
        for (uint32_t x = 0; x < 780; x += 2) {
            ++all;
            const size_t at = static_cast<size_t>(y) * 1024 + x;
            changed += (a[at] & 0xFFFFFFu) != (b[at] & 0xFFFFFFu) ? 1 : 0;
        }
    return static_cast<double>(changed) / static_cast<double>(all);
}

// The map's clock of the water, the waves and the names' fading, held by
// the test.
class CHeldClock final : public CClock
{
public:
    explicit CHeldClock(const double& now) : m_now(now) {}
    void Start() override {}
    void Stop() override {}
    void Pause() override {}
    void Restart() override {}
    double GetTime() const override { return m_now; }
    bool IsRunning() const override { return true; }

private:
    const double& m_now;
};

TEST_F(PlayableWorldScreenTest, TheEnteredMapIsThePictureTheGameShows)
{
    // The screen as the player first sees it over his capital: the map with
    // its names faded in and the figures standing on it, the top and bottom
    // bars, the alerts, the minimap and the tooltip of the sea under the
    // mouse. Every run draws one picture: the game's clock and the map's
    // stand still, and the mouse rests over the sea off the capital.
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    mouse.cursor = {40, 120};
    double mapNow = 100.0;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 0) {
            screen.SetContext(&mouse, m_application->GetKeyboard());
            screen.GetMapObjects()->GetProvinceManager()->SetClock(std::make_unique<CHeldClock>(mapNow));
        }
    };
    RunFrames(2);
    // A frame places one name of the quads in view, which fades in over its
    // own time. The main loop ran its course: the next frames are the
    // screen's own, until every name in view has its place.
    EXPECT_GT(PlaceTheNames(screen, mapNow), 0);
    const std::vector<uint32_t> entered = Frame(screen, "world_entered");
    EXPECT_LT(BlackShare(entered), 0.01);
    ExpectScreenshot(entered, 1024, {0, 0, 1024, 768}, "ingame_world_entered", 4, 20);
}

// The entered screen in a window of the size.
class PlayableWorldSizeTest : public PlayableWorldScreenTest, public ::testing::WithParamInterface<CPoint>
{
protected:
    PlayableWorldSizeTest() { m_delayStart = true; }
    void BeforeStart() override
    {
        std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no size = { x = "
                                      << GetParam().x << " y = " << GetParam().y << " } }\n";
        m_settings->Load("settings.txt");
    }
};

// Over the capital as the game enters, every province whose name point lies
// on the map's band of the screen has its name placed and faded in, on a
// screen wider than the pictures' (one name a frame: on a slow frame they
// take their time).
TEST_P(PlayableWorldSizeTest, EveryNameOnTheEnteredScreenIsPlaced)
{
    const CPoint size = GetParam();
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    double mapNow = 100.0;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 0)
            screen.GetMapObjects()->GetProvinceManager()->SetClock(std::make_unique<CHeldClock>(mapNow));
    };
    RunFrames(2);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, size.x);
    ASSERT_EQ(height, size.y);
    PlaceTheNames(screen, mapNow);
    Frame(screen, ("world_entered_" + std::to_string(width) + "x" + std::to_string(height)).c_str());
    const CProvinceManager& manager = *screen.GetMapObjects()->GetProvinceManager();
    CViewport* viewport = screen.GetViewport();
    ASSERT_NE(viewport, nullptr);
    const CMatrix4 transform = viewport->GetCamera().GetViewMatrix() * viewport->GetCamera().GetProjectionMatrix();
    std::vector<std::string> missing;
    int32_t onScreen = 0;
    for (const CMapQuad& quad : manager.GetQuads())
        for (const SProvinceText& text : quad.texts) {
            const CVector3 at = Vec3TransformCoord(text.position, transform);
            const float x = (at.x + 1.0f) * 0.5f * static_cast<float>(width);
            const float y = (1.0f - at.y) * 0.5f * static_cast<float>(height);
            // The map's band: below the top bar, above the bottom bar.
            if (at.z < 0.0f || at.z > 1.0f || x < 0.0f || x >= static_cast<float>(width) || y < 40.0f ||
                y >= static_cast<float>(height) - 60.0f)
                continue;
            ++onScreen;
            const bool shown = text.slot >= 0 && manager.GetTextSlots()[static_cast<size_t>(text.slot)].alpha == 255;
            if (!shown)
                missing.push_back(text.name + " at " + std::to_string(static_cast<int32_t>(x)) + "," +
                                  std::to_string(static_cast<int32_t>(y)));
        }
    EXPECT_GT(onScreen, 10);
    EXPECT_EQ(missing, std::vector<std::string>()) << onScreen << " names on the screen";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayableWorldSizeTest,
                         ::testing::Values(CPoint{1920, 1080}),
                         [](const ::testing::TestParamInfo<CPoint>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

TEST_F(PlayableWorldScreenTest, TheMapFillsTheScreenOverTheCapitalAndAtTheClosestZoom)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(3);
    const std::vector<uint32_t> entered = Frame(screen, "world_entered");
    EXPECT_LT(BlackShare(entered), 0.01);
    CMapCamera& camera = screen.GetMapCamera();
    for (int32_t step = 0; step < 40; ++step)
        camera.ZoomIn();
    EXPECT_EQ(camera.GetEyeHeight(), static_cast<float>(CMapCamera::MIN_HEIGHT));
    // The view as the next frame draws it.
    if (CViewport* viewport = screen.GetViewport()) {
        viewport->CopyCamera(camera);
        viewport->Update();
    }
    RunFrames(1);
    const std::vector<uint32_t> closest = Frame(screen, "world_closest");
    EXPECT_LT(BlackShare(closest), 0.01);
    // The zoom moved the view: the two frames are not one picture.
    EXPECT_GT(ChangedShare(entered, closest), 0.5);
}

// A step of the frame that moves the camera after the frame's start (a
// lesson's page that goes to a province or zooms) is drawn in that frame:
// the map is not drawn from one place with the provinces seen from another.
TEST_F(PlayableWorldScreenTest, AJumpIsDrawnInTheFrameThatMakesIt)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(3);
    CMapCamera& camera = screen.GetMapCamera();
    const CMap& map = *GetMap();
    struct SJump
    {
        const char* name;
        float x;
        float z;
        float height;
    };
    const SJump jumps[] = {
        {"to the south edge", static_cast<float>(map.GetWidth()) / 2.0f, static_cast<float>(map.GetHeight()), 0.0f},
        {"to the north-west", 300.0f, 200.0f, 0.0f},
        {"to the farthest zoom", 1000.0f, 500.0f, static_cast<float>(CMapCamera::MAX_HEIGHT)},
    };
    for (const SJump& jump : jumps) {
        camera.MoveTargetTo(jump.x, jump.z);
        if (jump.height > 0.0f)
            camera.SetEyeHeight(jump.height);
        screen.DrawFrame();
        EXPECT_LT(BlackShare(ReadBackBuffer()), 0.5) << jump.name;
    }
}

TEST_F(PlayableWorldScreenTest, TheScreenEdgeKeysWheelAndMinimapSteerTheCamera)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    mouse.cursor = {512, 384};
    CMapCamera& camera = screen.GetMapCamera();
    const float width = static_cast<float>(GetMap()->GetWidth());
    const float height = static_cast<float>(GetMap()->GetHeight());
    ASSERT_GT(width, 2.0f * CMapCamera::EDGE_MARGIN);
    ASSERT_GT(height, 2.0f * CMapCamera::EDGE_MARGIN);
    CDirectInput& keyboard = *m_application->GetKeyboard();
    // A key as the window delivers it: to the screen and to the keyboard.
    const auto key = [&](uint32_t code) {
        return [&, code] {
            CGuiEvent event(CInputEvent{code, WM_KEYDOWN});
            screen.HandleInput(event);
            keyboard.HandleKeyMessage(WM_KEYDOWN, code, 0);
        };
    };
    const auto cursorAt = [&](int32_t x, int32_t y) {
        return [&mouse, x, y] { mouse.cursor = {x, y}; };
    };
    const auto wheel = [&] {
        mouse.wheel = 1;
        CGuiEvent event(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL);
        screen.HandleInput(event);
    };

    // Each way of moving for one frame from the map's middle, then a frame
    // without input: the arrows and the screen's band of 5 pixels pan the
    // target (the eye follows), the sixth pixel does not; let go, the camera
    // rests.
    struct SCase
    {
        const char* name;
        std::function<void()> input;
        int32_t sx; // the sign of the move in x and z
        int32_t sz;
    };
    const SCase cases[] = {
        {"right arrow", key(VK_RIGHT), 1, 0},  {"left arrow", key(VK_LEFT), -1, 0},
        {"up arrow", key(VK_UP), 0, 1},        {"down arrow", key(VK_DOWN), 0, -1},
        {"left edge", cursorAt(5, 384), -1, 0}, {"right edge", cursorAt(1024 - 5, 384), 1, 0},
        {"top edge", cursorAt(512, 5), 0, 1},   {"bottom edge", cursorAt(512, 768 - 5), 0, -1},
        {"six from the left", cursorAt(6, 384), 0, 0},  {"six from the right", cursorAt(1024 - 6, 384), 0, 0},
    };
    constexpr int32_t FIRST = 3;
    const int32_t caseCount = static_cast<int32_t>(std::size(cases));
    // The target, eye and turning before each frame from FIRST on, and
    // where each case starts.
    std::vector<CVector3> targets;
    std::vector<CVector3> eyes;
    std::vector<bool> rotating;
    std::vector<CVector3> startTargets;
    std::vector<CVector3> startEyes;
    float distanceBefore = 0.0f;
    float distanceAfter = 0.0f;
    screen.beforeFrame = [&](int32_t frame) {
        // The screen's clock runs 20 ms a frame; the mouse is the screen's
        // from the first frame that steers.
        m_now += 0.02;
        if (frame < FIRST)
            return;
        if (frame == FIRST)
            screen.SetContext(&mouse, &keyboard);
        const int32_t step = frame - FIRST;
        mouse.cursor = {512, 384};
        mouse.wheel = 0;
        targets.push_back(camera.GetTargetPoint());
        eyes.push_back(camera.GetEyePoint());
        rotating.push_back(camera.IsRotating());
        if (step < 2 * caseCount && step % 2 == 0) {
            camera.CenterOn(width / 2.0f, height / 2.0f);
            startTargets.push_back(camera.GetTargetPoint());
            startEyes.push_back(camera.GetEyePoint());
            cases[step / 2].input();
        } else if (step == 2 * caseCount) {
            distanceBefore = Length(camera.GetEyePoint() - camera.GetTargetPoint());
            wheel();
        } else if (step == 2 * caseCount + 1)
            distanceAfter = Length(camera.GetEyePoint() - camera.GetTargetPoint());
    };
    RunFrames(FIRST + 2 * caseCount + 2);
    ASSERT_EQ(targets.size(), static_cast<size_t>(2 * caseCount + 2));
    ASSERT_EQ(startTargets.size(), std::size(cases));
    const auto sign = [](float v) { return v > 0.01f ? 1 : v < -0.01f ? -1 : 0; };
    for (int32_t k = 0; k < caseCount; ++k) {
        const SCase& test = cases[k];
        const size_t at = static_cast<size_t>(2 * k);
        const CVector3 moved = targets[at + 1] - startTargets[static_cast<size_t>(k)];
        EXPECT_EQ(sign(moved.x), test.sx) << test.name << ": " << moved.x;
        EXPECT_EQ(sign(moved.z), test.sz) << test.name << ": " << moved.z;
        const CVector3 eyeMoved = eyes[at + 1] - startEyes[static_cast<size_t>(k)];
        EXPECT_NEAR(eyeMoved.x, moved.x, 0.01f) << test.name;
        EXPECT_NEAR(eyeMoved.z, moved.z, 0.01f) << test.name;
        EXPECT_EQ(eyeMoved.y, 0.0f) << test.name;
        // A key is down only while it is held, and no Ctrl was pressed: the
        // frame after rests and the view does not turn.
        const CVector3 rest = targets[at + 2] - targets[at + 1];
        EXPECT_EQ(rest.x, 0.0f) << test.name << " let go";
        EXPECT_EQ(rest.z, 0.0f) << test.name << " let go";
        EXPECT_FALSE(rotating[at + 1]) << test.name;
    }
    // A wheel step towards the map brings the eye closer to the target.
    EXPECT_LT(distanceAfter, distanceBefore);
}

// A click on the minimap moves the camera's target to the spot of the map
// it stands for, and the outline drawn in the same frame surrounds that
// spot.
TEST_F(PlayableWorldScreenTest, AClickOnTheMinimapMovesTheCameraAndItsOutline)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    mouse.cursor = {512, 384};
    CMinimap* minimap = nullptr;
    CPoint spot;
    std::pair<float, float> wanted{-1.0f, -1.0f};
    screen.beforeFrame = [&](int32_t frame) {
        m_now += 0.02;
        if (frame != 3)
            return;
        screen.SetContext(&mouse, m_application->GetKeyboard());
        minimap = screen.GetMinimap();
        if (minimap == nullptr)
            return;
        // A fifth in from the picture's left and its bottom.
        const CPoint corner = minimap->GetScreenPosition();
        const CPoint size = minimap->GetSize();
        spot = {corner.x + size.x / 5, corner.y + size.y * 4 / 5};
        if (!minimap->ToMapPoint(spot.x - corner.x, spot.y - corner.y, wanted))
            return;
        mouse.cursor = spot;
        CGuiEvent press(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
        screen.HandleInput(press);
    };
    RunFrames(4);
    ASSERT_NE(minimap, nullptr);
    ASSERT_GE(wanted.first, 0.0f);
    const CMapCamera& camera = screen.GetMapCamera();
    EXPECT_NEAR(camera.GetTargetPoint().x, std::max(wanted.first, CMapCamera::MIN_TARGET_X), 0.5f);
    EXPECT_NEAR(camera.GetTargetPoint().z, wanted.second, 0.5f);
    const std::vector<CPoint>& outline = minimap->GetOutline();
    ASSERT_GE(outline.size(), 5u);
    CPoint low = outline.front();
    CPoint high = outline.front();
    for (const CPoint& point : outline) {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    EXPECT_LT(low.x, spot.x);
    EXPECT_GT(high.x, spot.x);
    EXPECT_LT(low.y, spot.y);
    EXPECT_GT(high.y, spot.y);
    // A part of the picture, not all of it.
    EXPECT_LT(high.x - low.x, minimap->GetSize().x / 2);
    // As the player sees it: the world in small with the outline over it.
    const CPoint corner = minimap->GetScreenPosition();
    const CPoint size = minimap->GetSize();
    ExpectScreenshot(Frame(screen, "world_minimap"), 1024,
                     {static_cast<uint32_t>(corner.x), static_cast<uint32_t>(corner.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "world_minimap_outline", 8, 16);
}
TEST_F(PlayableWorldScreenTest, TheTopBarOpensTheCountryViewsFilledForThePlayer)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    const CCountry& player = *PlayerTag().GetCountry();
    for (const auto& [button, index] : {std::pair{"icon_topbar_nation", CDomesticView::OVERVIEW},
                                        {"icon_topbar_economy", CDomesticView::ECONOMY},
                                        {"icon_topbar_diplomacy", CDomesticView::DIPLOMACY}}) {
        // The flag stands on the toolpane, the others on the top bar.
        CButton* open = screen.GetHudWindow()->GetButton(button);
        if (open == nullptr)
            open = screen.GetHudWindow()->GetWindow("toolpane")->GetButton(button);
        ASSERT_NE(open, nullptr) << button;
        open->GetListeners().NotifyClick();
        RunFrames(1);
        const CDomesticView* view = screen.GetDomesticView(index);
        ASSERT_NE(view, nullptr) << button;
        ASSERT_TRUE(view->IsShown()) << button;
        // Within the screen, below the top bar.
        const CPoint at = view->GetWindow()->GetPosition();
        const CPoint size = view->GetWindow()->GetSize();
        EXPECT_GE(at.y, 48) << button;
        EXPECT_LE(at.x + size.x, 1024) << button;
        EXPECT_LE(at.y + size.y, 768) << button;
        Frame(screen, button);
    }
    // Filled for the player's country: its provinces, every nation.
    const auto* overview = dynamic_cast<const CCountryView*>(screen.GetDomesticView(CDomesticView::OVERVIEW));
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetIdeaSlots().size(), static_cast<size_t>(player.GetGovernment().GetIdeaSlotTotal()));
    const auto* diplomacy = dynamic_cast<const CDiplomaticView*>(screen.GetDomesticView(CDomesticView::DIPLOMACY));
    ASSERT_NE(diplomacy, nullptr);
    EXPECT_GT(diplomacy->GetNationList()->GetRowCount(), 1);
    EXPECT_EQ(diplomacy->GetSelectedNation().GetIndex(), PlayerTag().GetIndex());
}

} // namespace

namespace
{
// The player's army stands in its province as a figure the player sees:
// centred on it at the closest zoom, the frame with the figure differs from
// the same frame with it hidden around the screen's middle, where it stands.
TEST_F(PlayableWorldScreenTest, ThePlayersArmyStandsOnTheMapAsAFigure)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(3);
    CUnit* army = nullptr;
    for (CUnit* unit : Player().GetUnits())
        if (unit->IsArmy() && army == nullptr)
            army = unit;
    ASSERT_NE(army, nullptr) << "the player starts with an army";
    auto* view = dynamic_cast<CUnitMapView*>(army->GetMapView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAvatar(), nullptr);
    ASSERT_NE(view->GetAvatar()->GetInstance(), nullptr) << "the figure is played by the animation kit";
    CMapCamera& camera = screen.GetMapCamera();
    for (int32_t step = 0; step < 40; ++step)
        camera.ZoomIn();
    const CMatrix4 at = view->GetAvatar()->GetWorldTransform();
    camera.CenterOn(at.m[3][0], at.m[3][2]);
    if (CViewport* viewport = screen.GetViewport()) {
        viewport->CopyCamera(camera);
        viewport->Update();
    }
    RunFrames(2);
    ASSERT_TRUE(view->IsAvatarVisible());
    const std::vector<uint32_t> shown = Frame(screen, "world_army");
    view->Hide();
    const std::vector<uint32_t> hidden = Frame(screen, "world_army_hidden");
    view->Show();
    size_t changed = 0;
    for (uint32_t y = 384 - 80; y < 384 + 40; ++y)
        for (uint32_t x = 512 - 60; x < 512 + 60; ++x) {
            const size_t pixel = static_cast<size_t>(y) * 1024 + x;
            changed += (shown[pixel] & 0xFFFFFFu) != (hidden[pixel] & 0xFFFFFFu) ? 1 : 0;
        }
    EXPECT_GT(changed, 60u) << "the figure, its banner and its shield";
}
} // namespace

namespace
{
// The tooltips a player reads on the playable world, over the capital's
// panel and in the overview, military and economy views: each has a header,
// and every text key they use is in the world's tables (a missing one shows
// as its key, in capitals with underscores). TARN_WORLD_SCREENSHOTS=<folder>
// writes them into tooltips.txt there, to read.
TEST_F(PlayableWorldScreenTest, TheTooltipsOfThePanelsAndViewsReadAsThePlayerReadsThem)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    std::string read;
    const auto hover = [&](CWidget* element, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_NE(element, nullptr);
        const CTooltipText tooltip = screen.GetTooltip(*element);
        read += "== " + name + "\n" + tooltip.GetHeader() + "\n--\n" + tooltip.GetBody() + "\n";
        EXPECT_FALSE(tooltip.GetHeader().empty());
        for (const std::string& text : {tooltip.GetHeader(), tooltip.GetBody()}) {
            size_t run = 0;
            bool underscore = false;
            for (size_t i = 0; i <= text.size(); ++i) {
                const char c = i < text.size() ? text[i] : ' ';
                if ((c >= 'A' && c <= 'Z') || (run > 0 && (c == '_' || (c >= '0' && c <= '9')))) {
                    ++run;
                    underscore = underscore || c == '_';
                    continue;
                }
                EXPECT_FALSE(run > 3 && underscore) << "a key shows: " << text;
                run = 0;
                underscore = false;
            }
            // Nor a name of the scripts ("title_land_tech"), in small letters.
            for (size_t i = 0, start = 0; i <= text.size(); ++i) {
                const char c = i < text.size() ? text[i] : ' ';
                if ((c >= 'a' && c <= 'z') || c == '_')
                    continue;
                const std::string word = text.substr(start, i - start);
                EXPECT_FALSE(word.find('_') != std::string::npos && word.size() > 3) << "a script name shows: " << text;
                start = i + 1;
            }
        }
    };
    screen.ShowProvincePanel(*PlayerTag().GetCountry()->GetCapitalProvince());
    RunFrames(1);
    CFixedWindow* panel = screen.GetColonizedPanel()->GetWindow();
    for (const char* name : {"supply_limit", "maxattrition", "civilization", "fort_level", "research", "manpower",
                             "popgrowth", "tax", "revoltrisk", "culture", "religion"})
        hover(panel->FindElement(name), name);
    // The panel's breakdowns hold a line for each source, none empty.
    for (const char* name : {"research", "manpower", "tax"}) {
        const std::string body = screen.GetTooltip(*panel->FindElement(name)).GetBody();
        EXPECT_EQ(body.find("\n\n"), std::string::npos) << name << ": " << body;
        EXPECT_FALSE(!body.empty() && body.back() == '\n') << name << ": " << body;
    }
    for (const char* name : {"governor", "strip_tradegoods"})
        hover(panel->GetIcon(name), name);
    screen.CloseProvincePanels();
    struct SView
    {
        const char* button;
        int32_t index;
        std::vector<const char*> elements;
    };
    const SView views[] = {
        {"icon_topbar_nation", CDomesticView::OVERVIEW,
         {"overview_religion_icon", "domestictext_reputation", "label_reputation", "domestictext_culture"}},
        {"icon_topbar_military", CDomesticView::MILITARY,
         {"domestic_military_morale_value", "domestic_military_morale_value_naval"}},
        {"icon_topbar_economy", CDomesticView::ECONOMY, {"domestictext_taxes_modifier"}},
    };
    for (const SView& view : views) {
        CButton* open = screen.GetHudWindow()->GetButton(view.button);
        if (open == nullptr)
            open = screen.GetHudWindow()->GetWindow("toolpane")->GetButton(view.button);
        ASSERT_NE(open, nullptr) << view.button;
        open->GetListeners().NotifyClick();
        RunFrames(1);
        CFixedWindow* window = screen.GetDomesticView(view.index)->GetWindow();
        for (const char* name : view.elements) {
            CWidget* element = window->FindElement(name);
            if (element == nullptr)
                element = window->GetIcon(name);
            if (element == nullptr)
                element = window->GetInstantTextBox(name);
            hover(element, name);
        }
    }
    if (const char* folder = std::getenv("TARN_WORLD_SCREENSHOTS"))
        std::ofstream(fs::path(folder) / "tooltips.txt", std::ios::binary) << read;
}
} // namespace
