// The city view on the sample scene (data/gfx/cityview, written by
// scripts/make_sample_cityview.py): which frames become models and of which
// types, the dressing by building, terrain, houses and fort, the camera's
// one-second flights with the fog's ramps, picking the nearer building, and
// the picture.

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "engine/platform/os/keys.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/terrain.h"
#include "game/render/cityview.h"
#include "game/render/gamegraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{

constexpr int32_t GREEK = 1;
constexpr int32_t ROMAN = 2;

class CTestMouse final : public CInputHandler
{
public:
    void SetCursor(int32_t) override {}
    void LoadCursors(const std::vector<std::string>&) override {}
    bool HandleMouseMessage(uint32_t, uint32_t, uint32_t) override { return true; }
    bool Update() override { return false; }
    void SetMouseSpeed(int32_t) override {}
    void SetWheelFactor(int32_t) override {}
    bool IsRightButtonDown() const override { return false; }
    bool IsLeftButtonDown() const override { return left; }
    bool IsMiddleButtonDown() const override { return false; }
    void SetMousePosition(const CPoint& point) override { position = point; }
    void SetScreenSize(int32_t, int32_t) override {}
    void ClearEventFlag() override {}
    CPoint GetMouseDelta() const override { return {}; }
    CPoint GetCursorPosInWindow() const override { return position; }
    int32_t GetWheelTotal() const override { return 0; }
    int32_t GetWheelDelta() const override { return 0; }
    bool HasEvent() const override { return false; }
    void ClampPosition() override {}

    CPoint position;
    bool left = false;
};

class CClickRecorder final : public CCityViewObserver
{
public:
    void OnBuildingClicked(const std::string& key) override { keys.push_back(key); }
    std::vector<std::string> keys;
};

CTerrain MakeTerrain(const std::string& name, const std::string& tree)
{
    CTerrain terrain(name);
    if (!tree.empty())
        scripttest::ReadText(terrain, "tree = \"" + tree + "\"\n");
    return terrain;
}

class CityViewTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        Create();
        m_graphics->ReadDefinitionFile("interface\\core.gfx");
        m_graphics->LoadAllObjectTypes();
        CByteBuffer cultures;
        const std::string names = "greekgfx romangfx\n";
        cultures.AppendData(names.data(), static_cast<int>(names.size()));
        GetGraphicalCultureTypeDatabase().Load(*scripttest::MakeReader(cultures, false));
        m_view = std::make_unique<CCityView>(*m_graphics);
        m_view->SetClock([this] { return m_now; });
        m_view->SetBuildingTest([](const std::string& key) { return key == "forum" || key == "temple"; });
        m_log = std::make_unique<platformtest::CLogCapture>();
        m_view->LoadScene(CCityView::ROOT, "greekgfx", GREEK);
        m_view->LoadScene(CCityView::ROOT, "romangfx", ROMAN);
        m_view->SetScene(ROMAN);
    }

    void TearDown() override
    {
        m_view.reset();
        m_log.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    std::vector<std::string> NamedModels() const
    {
        std::vector<std::string> names;
        for (const CCityView::SNamedModel& entry : m_view->GetNamedModels(ROMAN))
            names.push_back(entry.name);
        return names;
    }

    bool Shown(const std::string& name) const
    {
        const CMeshObject* model = m_view->FindModel(name);
        EXPECT_NE(model, nullptr) << name;
        return model != nullptr && model->IsShown();
    }

    // The screen pixel of a world point seen through the view's camera.
    CPoint ScreenPoint(const CVector3& point)
    {
        CViewport& viewport = m_view->GetViewport();
        const CCamera& camera = viewport.GetCamera();
        const CMatrix4 matrix = camera.GetViewMatrix() * camera.GetProjectionMatrix();
        const CVector4 clip = CVector4{point.x, point.y, point.z, 1.0f}.TransformedBy(matrix);
        const CViewportRect& rect = viewport.GetViewport();
        return {static_cast<int32_t>(static_cast<float>(rect.x) + (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(rect.width)),
                static_cast<int32_t>(static_cast<float>(rect.y) + (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(rect.height))};
    }

    void Mouse(const CPoint& at, bool left)
    {
        m_mouse.position = at;
        m_mouse.left = left;
        m_view->HandleMouse(CGuiEvent(&m_mouse, MOUSE_ACTION_MOVE, MOUSE_BUTTON_LEFT), &m_mouse);
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CCityView> m_view;
    std::unique_ptr<platformtest::CLogCapture> m_log;
    CTestMouse m_mouse;
    double m_now = 100.0;
};

TEST_F(CityViewTest, TheSampleSceneLoadsItsModelFrames)
{
    ASSERT_TRUE(m_view->HasScene(ROMAN));
    // A scene without its positions file stays absent.
    EXPECT_FALSE(m_view->HasScene(GREEK));
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Failed to find city for greekgfx"));
    EXPECT_TRUE(m_log->Contains(LOG_SETUP, "Loading cityscfene romangfx"));
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Did not find type for cityview model nounderscore"));

    // The frames that are no models, the duplicate name (in another case)
    // and the name without a mesh are left out; "antiwater_0" is a model.
    const std::vector<std::string> expected = {
        "forum_0",          "temple_0",          "add0_temple_0",    "add2_temple_0",  "replace_temple_0",
        "houses0_0",        "houses1_0",         "houses2_0",        "fort1_0",        "fort2_0",
        "terrain_farmland_0", "terrain_forest_0", "trees_farmland_0", "trees_forest_0", "shore_farmland_0",
        "antiwater_0",      "seaplane_0",        "skybox_0"};
    EXPECT_EQ(NamedModels(), expected);
    const std::vector<std::string>& frames = m_view->GetModelNames();
    for (const char* excluded : {"SCENE_ROOT", "persp", "top", "water_0", "groundPlane_transform", "Forum_0"})
        EXPECT_EQ(std::count(frames.begin(), frames.end(), excluded), 0) << excluded;
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "wall_0"), 1);

    // The first of the two frames named alike keeps its matrix, found
    // whatever the case.
    CMatrix4 forum;
    ASSERT_TRUE(m_view->FindTransform("FORUM_0", ROMAN, forum));
    EXPECT_FLOAT_EQ(forum.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(forum.m[3][2], -1000.0f);

    // The scene's own mesh comes before the common one.
    EXPECT_NE(m_graphics->FindMapObjectType("romangfxforum"), nullptr);
    EXPECT_EQ(m_graphics->FindMapObjectType("forum"), nullptr);
    const std::vector<std::string>& common = m_view->GetCommonTypes();
    EXPECT_NE(std::find(common.begin(), common.end(), "houses0"), common.end());
    EXPECT_EQ(std::find(common.begin(), common.end(), "forum"), common.end());
    // Only the common sea plane gets the water effect and its textures.
    const auto* sea = dynamic_cast<const CMeshType*>(m_graphics->FindMapObjectType("seaplane"));
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->GetEffectFile(), "gfx/FX/city_water.fx");
    const auto* temple = dynamic_cast<const CMeshType*>(m_graphics->FindMapObjectType("romangfxtemple"));
    ASSERT_NE(temple, nullptr);
    EXPECT_EQ(temple->GetEffectFile(), "gfx/FX/highlight.fx");

    // The water plane stands in the water group, everything else in the
    // scene group; every model is shown after loading.
    EXPECT_EQ(m_view->GetWaterGroup(ROMAN)->GetMembers().size(), 1u);
    EXPECT_EQ(m_view->GetSceneGroup(ROMAN)->GetMembers().size(), expected.size() - 1);
    for (const CCityView::SNamedModel& entry : m_view->GetNamedModels(ROMAN))
        EXPECT_TRUE(entry.model->IsShown()) << entry.name;
    const auto* sky = dynamic_cast<const CCityViewModel*>(m_view->FindModel("skybox_0"));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetSecondaryResourceName(), "NoLighting");
    auto* forumModel = dynamic_cast<CCityViewModel*>(m_view->FindModel("forum_0"));
    ASSERT_NE(forumModel, nullptr);
    EXPECT_EQ(forumModel->GetSecondaryResourceName(), "NoGlow");
    forumModel->SetHighlight(true);
    EXPECT_EQ(forumModel->GetSecondaryResourceName(), "TGlowAndTexture");

    // The sets by part of the name, in file order.
    EXPECT_EQ(m_view->GetTerrainSet(ROMAN),
              (std::vector<CMeshObject*>{m_view->FindModel("terrain_farmland_0"), m_view->FindModel("terrain_forest_0")}));
    EXPECT_EQ(m_view->GetShoreSet(ROMAN), std::vector<CMeshObject*>{m_view->FindModel("shore_farmland_0")});
    EXPECT_EQ(m_view->GetTreeSet(ROMAN),
              (std::vector<CMeshObject*>{m_view->FindModel("trees_farmland_0"), m_view->FindModel("trees_forest_0")}));
    EXPECT_EQ(m_view->GetFortSet(ROMAN),
              (std::vector<CMeshObject*>{m_view->FindModel("fort1_0"), m_view->FindModel("fort2_0")}));
}

TEST_F(CityViewTest, AnotherViewOfTheSameGraphicsSharesTheTypes)
{
    const int32_t types = m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).GetCount();
    CCityView again(*m_graphics);
    again.LoadScene(CCityView::ROOT, "romangfx", ROMAN);
    EXPECT_EQ(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).GetCount(), types);
    EXPECT_EQ(again.GetNamedModels(ROMAN).size(), m_view->GetNamedModels(ROMAN).size());
}

TEST_F(CityViewTest, ChainsStopAtTheFirstGap)
{
    m_view->HideModel("temple");
    EXPECT_FALSE(Shown("temple_0"));
    EXPECT_FALSE(Shown("add0_temple_0"));
    // No add1: add2 is not reached.
    EXPECT_TRUE(Shown("add2_temple_0"));
    m_view->ShowModel("replace_temple");
    EXPECT_TRUE(Shown("replace_temple_0"));
    // A building without its model switches nothing.
    m_view->HideModel("granary");
    EXPECT_TRUE(Shown("forum_0"));
    // Upper case reaches the lower-case names.
    m_view->HideModel("FORUM");
    EXPECT_FALSE(Shown("forum_0"));
}

TEST_F(CityViewTest, HousesAndFortFollowTheirLevels)
{
    m_view->SetHouses(2);
    EXPECT_TRUE(Shown("houses0_0"));
    EXPECT_TRUE(Shown("houses1_0"));
    EXPECT_FALSE(Shown("houses2_0"));
    m_view->SetHouses(0);
    EXPECT_FALSE(Shown("houses0_0"));
    m_view->SetHouses(3);
    EXPECT_TRUE(Shown("houses2_0"));

    m_view->SetFort(0);
    EXPECT_FALSE(Shown("fort1_0"));
    EXPECT_FALSE(Shown("fort2_0"));
    m_view->SetFort(2);
    EXPECT_FALSE(Shown("fort1_0"));
    EXPECT_TRUE(Shown("fort2_0"));
}

TEST_F(CityViewTest, TerrainChoosesItsGroundAndTrees)
{
    struct Case
    {
        const char* terrain;
        const char* tree;
        bool coastal;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {"farmland", "", false, {"terrain_farmland_0", "trees_farmland_0"}},
        {"forest", "", false, {"terrain_forest_0", "trees_forest_0"}},
        // A forest kind with trees takes the forest ground; without trees
        // its own ground, missing here, falls back to farmland.
        {"deep_forest", "trees", false, {"terrain_forest_0", "trees_forest_0"}},
        {"deep_forest", "", false, {"terrain_farmland_0", "trees_farmland_0"}},
        {"plains", "", false, {"terrain_farmland_0", "trees_farmland_0"}},
        // By the coast: the shore, and no inland trees.
        {"farmland", "", true, {"shore_farmland_0"}},
        // No shore of its own: farmland, then the first shore model.
        {"plains", "", true, {"shore_farmland_0", "trees_farmland_0"}},
    };
    const std::vector<std::string> grounds = {"terrain_farmland_0", "terrain_forest_0", "trees_farmland_0",
                                              "trees_forest_0", "shore_farmland_0"};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.terrain) + (test.coastal ? " by the coast" : ""));
        const CTerrain terrain = MakeTerrain(test.terrain, test.tree);
        if (test.coastal)
            m_view->SetCoastalTerrain(terrain);
        else
            m_view->SetTerrain(terrain);
        for (const std::string& ground : grounds)
            EXPECT_EQ(Shown(ground), test.shown.count(ground) == 1) << ground;
    }
}

TEST_F(CityViewTest, TheCameraFliesInOneSecondWithTheFogRamps)
{
    m_view->Show();
    m_view->ResetCamera();
    const CCamera& camera = m_view->GetViewport().GetCamera();
    EXPECT_EQ(camera.GetEye(), (CVector3{0.0f, 1800.0f, -5000.0f}));
    EXPECT_EQ(camera.GetTarget(), (CVector3{0.0f, 300.0f, 0.0f}));
    using Fog = std::pair<float, float>;
    EXPECT_EQ(m_view->ComputeFogRange(), (Fog{2500.0f, 8000.0f}));

    m_view->MoveCameraTo("temple");
    ASSERT_TRUE(m_view->IsMoving());
    EXPECT_EQ(m_view->GetFocus(), "temple");
    EXPECT_EQ(m_view->ComputeFogRange(), (Fog{2500.0f, 8000.0f}));
    m_now = 100.5;
    m_view->Update();
    EXPECT_EQ(camera.GetEye(), (CVector3{0.0f, 1600.0f, -3200.0f}));
    EXPECT_EQ(camera.GetTarget(), (CVector3{0.0f, 450.0f, 550.0f}));
    EXPECT_EQ(m_view->ComputeFogRange(), (Fog{1450.0f, 6000.0f}));
    // A move under way ignores further ones.
    m_view->MoveCameraTo("main");
    EXPECT_EQ(m_view->GetFocus(), "temple");
    m_now = 101.0;
    m_view->Update();
    EXPECT_FALSE(m_view->IsMoving());
    EXPECT_EQ(camera.GetEye(), (CVector3{0.0f, 1400.0f, -1400.0f}));
    EXPECT_EQ(camera.GetTarget(), (CVector3{0.0f, 600.0f, 1100.0f}));
    EXPECT_EQ(m_view->ComputeFogRange(), (Fog{400.0f, 4000.0f}));

    // Back out, from where the last flight ended.
    m_view->MoveCameraTo("main");
    EXPECT_EQ(m_view->GetFocus(), "");
    m_now = 101.25;
    m_view->Update();
    EXPECT_EQ(m_view->ComputeFogRange(), (Fog{925.0f, 5000.0f}));
    EXPECT_EQ(camera.GetEye(), (CVector3{0.0f, 1500.0f, -2300.0f}));
    m_now = 102.5;
    m_view->Update();
    EXPECT_EQ(camera.GetEye(), (CVector3{0.0f, 1800.0f, -5000.0f}));
    EXPECT_EQ(m_view->ComputeFogRange(), (Fog{2500.0f, 8000.0f}));

    // The wharf shares the university's camera and target.
    m_view->MoveCameraTo("warf");
    EXPECT_EQ(m_view->GetFocus(), "warf");
    m_now = 104.0;
    m_view->Update();
    EXPECT_EQ(camera.GetEye(), (CVector3{-2000.0f, 1200.0f, -2500.0f}));
    EXPECT_EQ(camera.GetTarget(), (CVector3{-2600.0f, 200.0f, 600.0f}));

    // Without its camera the camera stays, and says so.
    m_view->ResetCamera();
    m_view->MoveCameraTo("forum");
    EXPECT_FALSE(m_view->IsMoving());
    EXPECT_EQ(m_view->GetFocus(), "");
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Failed to find camera camera_forum"));
}

// Every mouse record the screen hands over picks (the screen's own moved
// record each frame, the window's presses and releases, the wheel); a key
// leaves the hover as it was.
TEST_F(CityViewTest, EveryMouseRecordPicksAndAKeyDoesNot)
{
    m_view->Show();
    m_view->ResetCamera();
    const CPoint forum = ScreenPoint({0.0f, 650.0f, -1000.0f});
    const CPoint sky = ScreenPoint({0.0f, 3000.0f, 16000.0f});
    struct SCase
    {
        const char* what;
        CGuiEvent event;
        const char* hovered;
    };
    const SCase cases[] = {
        {"moved", CGuiEvent(&m_mouse, MOUSE_ACTION_MOVE, MOUSE_BUTTON_LEFT), "forum"},
        {"wheel", CGuiEvent(&m_mouse, MOUSE_ACTION_WHEEL, MOUSE_BUTTON_LEFT), "forum"},
        {"right press", CGuiEvent(&m_mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT), "forum"},
        {"left release", CGuiEvent(&m_mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT), "forum"},
        {"double click", CGuiEvent(&m_mouse, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_LEFT), "forum"},
        {"a key", CGuiEvent(CInputEvent{VK_RETURN, WM_KEYDOWN}), ""},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        Mouse(sky, false);
        ASSERT_EQ(m_view->GetHoveredBuilding(), "");
        m_mouse.position = forum;
        m_view->HandleMouse(test.event, &m_mouse);
        EXPECT_EQ(m_view->GetHoveredBuilding(), test.hovered);
    }
}

TEST_F(CityViewTest, TheNearerBuildingIsPickedAndAClickFliesThere)
{
    m_view->Show();
    m_view->ResetCamera();
    CClickRecorder clicks;
    m_view->AddObserver(&clicks);
    // The line of sight through the forum's roof goes on to the temple.
    const CPoint point = ScreenPoint({0.0f, 650.0f, -1000.0f});
    Mouse(point, false);
    EXPECT_EQ(m_view->GetHoveredBuilding(), "forum");
    ASSERT_NE(m_view->GetHighlightedModel(), nullptr);
    EXPECT_EQ(m_view->GetHighlightedModel(), m_view->FindModel("forum_0"));
    EXPECT_TRUE(m_view->GetHighlightedModel()->IsHighlighted());

    auto* forum = dynamic_cast<CCityViewModel*>(m_view->FindModel("forum_0"));
    forum->Hide();
    Mouse(point, false);
    EXPECT_EQ(m_view->GetHoveredBuilding(), "temple");
    EXPECT_FALSE(forum->IsHighlighted());
    EXPECT_EQ(m_view->GetHighlightedModel(), m_view->FindModel("temple_0"));

    // Nothing that is a building under the sky.
    Mouse(ScreenPoint({0.0f, 3000.0f, 16000.0f}), false);
    EXPECT_EQ(m_view->GetHoveredBuilding(), "");
    EXPECT_EQ(m_view->GetHighlightedModel(), nullptr);
    // A cursor that leaves the viewport leaves nothing hovered.
    Mouse(point, false);
    EXPECT_EQ(m_view->GetHoveredBuilding(), "temple");
    Mouse({5, 5}, false);
    m_view->Update();
    EXPECT_EQ(m_view->GetHoveredBuilding(), "");

    // A click flies in; holding the button acts once.
    Mouse(point, true);
    Mouse(point, true);
    EXPECT_EQ(clicks.keys, std::vector<std::string>{"temple"});
    EXPECT_EQ(m_view->GetFocus(), "temple");
    m_now = 101.0;
    m_mouse.left = false;
    m_view->Update();
    // Zoomed in: hovering names the building but lights nothing.
    const CPoint closer = ScreenPoint({0.0f, 700.0f, 1100.0f});
    Mouse(closer, false);
    EXPECT_EQ(m_view->GetHoveredBuilding(), "temple");
    EXPECT_EQ(m_view->GetHighlightedModel(), nullptr);
    // A click there flies back out.
    Mouse(closer, true);
    EXPECT_EQ(clicks.keys, (std::vector<std::string>{"temple", "temple"}));
    EXPECT_EQ(m_view->GetFocus(), "");
    EXPECT_TRUE(m_view->IsMoving());
    EXPECT_EQ(m_view->GetHoveredBuilding(), "");
    m_view->RemoveObserver(&clicks);
}

TEST_F(CityViewTest, TheViewShowsTheCity)
{
    m_view->SetHouses(3);
    m_view->SetFort(1);
    m_view->HideModel("replace_temple");
    m_view->SetTerrain(MakeTerrain("farmland", ""));
    m_view->Show();
    m_view->ResetCamera();
    // Hidden, nothing is drawn.
    m_view->Hide();
    m_graphics->BeginScene(false);
    m_graphics->GetDevice().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    m_view->Render();
    m_graphics->EndScene();
    std::shared_ptr<CSurface> backBuffer;
    std::vector<uint32_t> pixels;
    m_graphics->GetDevice().GetBackBuffer(backBuffer);
    ASSERT_EQ(m_graphics->GetDevice().GetRenderTargetData(*backBuffer, pixels), D3D_OK);
    EXPECT_EQ(pixels[static_cast<size_t>(100) * CGraphicsSettings::MIN_WIDTH + 100] | 0xFF000000u, 0xFF202020u);

    m_view->Show();
    m_graphics->BeginScene(false);
    m_view->Render();
    m_graphics->EndScene();
    m_graphics->GetDevice().GetBackBuffer(backBuffer);
    ASSERT_EQ(m_graphics->GetDevice().GetRenderTargetData(*backBuffer, pixels), D3D_OK);
    ExpectScreenshot(pixels, CGraphicsSettings::MIN_WIDTH,
                     {CCityView::VIEWPORT_X, CCityView::VIEWPORT_Y, CCityView::VIEWPORT_WIDTH,
                      CCityView::VIEWPORT_HEIGHT},
                     "city_view", 6, 200);
    // Outside the viewport the back buffer stays as it was.
    EXPECT_EQ(pixels[static_cast<size_t>(400) * CGraphicsSettings::MIN_WIDTH + 700] | 0xFF000000u, 0xFF202020u);
}

// The game's graphics system makes the view hidden; without the setting to
// show every city and without a player, no scene is loaded.
TEST_F(CityViewTest, TheGameGraphicsMakesAHiddenViewOfThePlayersCultureOnly)
{
    m_view.reset();
    m_graphics.reset();
    CGameGraphics game(m_window.get(), &m_settings);
    game.ReadDefinitionFile("interface\\core.gfx");
    game.LoadAllObjectTypes();
    CCityView* view = game.CreateCityView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(game.GetCityView(), view);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(view->GetViewport().GetCamera().IsShown());
    EXPECT_NE(view->GetLight(), nullptr);
    EXPECT_FALSE(view->HasScene(GREEK));
    EXPECT_FALSE(view->HasScene(ROMAN));
    // Nothing to draw, update or pick without the scene.
    view->Show();
    view->ResetCamera();
    view->Update();
    game.BeginScene(false);
    view->Render();
    game.EndScene();
    game.DestroyCityView();
    EXPECT_EQ(game.GetCityView(), nullptr);
}

} // namespace
