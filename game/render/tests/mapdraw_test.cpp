// Drawing the world map: the water's and waves' values and the terrain's
// detail bias, the quads the camera sees, picking the province under a
// screen point, the owner colours, the passes each map rendering bit
// switches, the trees in their texture's colours, the map objects building
// the world of the loaded map and picking and drawing through it, and the
// sample world's picture from two fixed cameras in the terrain and political
// modes, again after a lost and reset device.

#include "engine/graphics/camera.h"
#include "engine/graphics/color.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/script/floatpoint.h"
#include "game/definitions/gamesettings.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/tests/mapsupport.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcamera.h"
#include "game/render/mapobjects.h"
#include "game/render/mapoverlay.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/render/riverset.h"
#include "game/render/treeset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr uint32_t WIDTH = CGraphicsSettings::MIN_WIDTH;
constexpr uint32_t HEIGHT = CGraphicsSettings::MIN_HEIGHT;
// A map picture drawn here again matches its stored one to the pixel within
// the channel tolerance (the renderer is deterministic, also under load); the
// allowance leaves room for a few pixels of an edge rounded otherwise.
constexpr int PICTURE_TOLERANCE = 8;
constexpr size_t PICTURE_OUTLIERS = 16;

// A clock the test moves by hand.
class CHandClock final : public CClock
{
public:
    void Start() override {}
    void Stop() override {}
    void Pause() override {}
    void Restart() override {}
    double GetTime() const override { return seconds; }
    bool IsRunning() const override { return true; }
    double seconds = 0.0;
};

// A camera fixed in place: looks from an eye at a map point.
class CFixedMapCamera final : public IMapViewCamera
{
public:
    explicit CFixedMapCamera(CViewport& viewport) : m_viewport(viewport) {}

    void Place(const CVector3& eye, const CVector3& target)
    {
        CCamera& camera = m_viewport.GetCamera();
        camera.SetAspect(static_cast<float>(WIDTH) / static_cast<float>(HEIGHT));
        camera.SetFarPlane(5000.0f);
        camera.SetEye(eye);
        camera.SetTarget(target);
        m_viewport.Update();
        m_x = target.x;
        m_z = target.z;
        m_height = eye.y;
    }

    // Looks elsewhere, keeping the map point and height it reports.
    void Turn(const CVector3& target)
    {
        m_viewport.GetCamera().SetTarget(target);
        m_viewport.Update();
    }

    CCamera& GetFrustumCamera() override { return m_viewport.GetCamera(); }
    float GetMapX() const override { return m_x; }
    float GetMapZ() const override { return m_z; }
    float GetHeight() const override { return m_height; }
    int32_t GetMaxHeight() const override { return 1000; }

private:
    CViewport& m_viewport;
    float m_x = 0.0f;
    float m_z = 0.0f;
    float m_height = 0.0f;
};

class MapDrawTest : public maptest::MapTest
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        maptest::MapTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* folder : {"gfx", "interface"})
            fs::create_directory_symlink(maptest::DATA_DIR + "/" + folder, m_root / folder);
        std::string error;
        m_window = OpenTestWindow("map draw test", WIDTH, HEIGHT, m_queue, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_settings.SetFullScreen(false);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
        m_game->ReadDefinitionFile("interface\\core.gfx");
        m_game->ReadDefinitionFile("interface\\map.gfx");
        m_game->ReadDefinitionFile(CProvinceManager::TREE_LIGHT_FILE);
        m_game->LoadAllObjectTypes();
        // The map takes its textures (the trees') from the game's graphics,
        // as at start-up, and the map objects build its world as the game
        // does, the borders coloured from the owners.
        m_log->Clear();
        CreateMap(m_game.get());
        m_objects = std::make_unique<CMapObjects>(*m_game);
        m_manager = m_objects->GetProvinceManager();
        ASSERT_NE(m_manager, nullptr);
        m_viewport = std::make_unique<CViewport>(WIDTH, HEIGHT);
        m_camera = std::make_unique<CFixedMapCamera>(*m_viewport);
        Options() = CMapRenderingOptions();
    }

    void TearDown() override
    {
        Options() = CMapRenderingOptions();
        m_camera.reset();
        m_viewport.reset();
        m_manager = nullptr;
        m_objects.reset();
        m_game.reset();
        m_window.reset();
        if (!m_root.empty())
            maptest::MapTest::TearDown();
    }

    static CMapRenderingOptions& Options() { return GetSettings().GetMapRenderingOptions(); }

    // Above the middle of the map, looking down at a slant.
    void LookAt(float x, float z, float height)
    {
        m_camera->Place(CVector3{x, height, z - height * 0.5f}, CVector3{x, 0.0f, z});
    }

    // The screen point of a map point on the ground.
    CPoint ScreenPointOf(float x, float z) const
    {
        const CCamera& camera = m_viewport->GetCamera();
        const CVector4 clip =
            Vec3Transform(CVector3{x, 0.0f, z}, camera.GetViewMatrix() * camera.GetProjectionMatrix());
        const float sx = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(WIDTH);
        const float sy = (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(HEIGHT);
        return CPoint(static_cast<int32_t>(std::lround(sx)), static_cast<int32_t>(std::lround(sy)));
    }

    // The map's clock, from now on moved by hand.
    CHandClock& HoldClock()
    {
        auto clock = std::make_unique<CHandClock>();
        CHandClock& hand = *clock;
        m_manager->SetClock(std::move(clock));
        return hand;
    }

    // Updates and draws one frame and reads it back; what `after` draws
    // goes over the map's passes.
    std::vector<uint32_t> DrawFrame(const std::function<void()>& after = {})
    {
        m_manager->Update(*m_camera, *m_viewport, false);
        CDevice& device = m_game->GetDevice();
        device.BeginScene();
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        m_manager->Draw(*m_camera, *m_viewport);
        if (after)
            after();
        device.EndScene();
        std::shared_ptr<CSurface> back;
        device.GetBackBuffer(back);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
        return pixels;
    }

    // The pixels of two frames whose channels differ by more than the
    // tolerance (every pixel of the larger when their sizes differ).
    static size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance)
    {
        size_t count = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += ColourNear(a[i], b[i], tolerance) ? 0 : 1;
        return count;
    }

    // Every texel of the texture's level 0 given by the colour at its column
    // and row.
    static void Paint(CTexture& texture, const std::function<uint32_t(uint32_t, uint32_t)>& colourAt)
    {
        SSurfaceDesc desc;
        ASSERT_EQ(texture.GetLevelDesc(0, desc), D3D_OK);
        ASSERT_EQ(desc.format, D3DFMT_A8R8G8B8);
        SLockedRect locked;
        ASSERT_EQ(texture.LockRect(0, locked, nullptr, 0), D3D_OK);
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x) {
                const uint32_t texel = colourAt(x, y);
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &texel, 4);
            }
        ASSERT_EQ(texture.UnlockRect(0), D3D_OK);
    }

    // The map's terrain texture in the slot, of one colour, with that
    // colour's texel.
    std::shared_ptr<CTexture> OneColourTerrainTexture(size_t slot, uint32_t& texel) const
    {
        const auto texture = std::dynamic_pointer_cast<CTexture>(
            m_game->GetTextureHandler().GetTextureByIndex(m_manager->GetTerrainTextures()[slot]));
        CVector4 colour;
        if (texture == nullptr || !texture->GetOneColour(colour))
            return nullptr;
        SLockedRect locked;
        if (texture->LockRect(0, locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return nullptr;
        std::memcpy(&texel, locked.bits, 4);
        texture->UnlockRect(0);
        return texture;
    }

    bool DrewPass(const char* name) const
    {
        const std::vector<std::string>& passes = m_manager->GetDrawnPasses();
        return std::find(passes.begin(), passes.end(), name) != passes.end();
    }

    // Of a highlight: the pixels it lights over the plain frame drawn
    // without the depth test, and those of them it leaves unlit with it.
    struct SHighlightCover
    {
        size_t lit = 0;
        size_t missed = 0;
    };
    static SHighlightCover CoverOf(const std::vector<uint32_t>& plain, const std::vector<uint32_t>& overAll,
                                   const std::vector<uint32_t>& onSurface)
    {
        SHighlightCover cover;
        for (size_t i = 0; i < plain.size() && i < overAll.size() && i < onSurface.size(); ++i) {
            if (overAll[i] == plain[i])
                continue;
            ++cover.lit;
            cover.missed += onSurface[i] == plain[i] ? 1 : 0;
        }
        return cover;
    }

    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGameGraphics> m_game;
    std::unique_ptr<CMapObjects> m_objects;
    CProvinceManager* m_manager = nullptr;
    std::unique_ptr<CViewport> m_viewport;
    std::unique_ptr<CFixedMapCamera> m_camera;
};

} // namespace

TEST(MapDrawValues, WaterWavesAndDetailFollowTheCameraAndTheMapMode)
{
    struct SAlpha
    {
        float height;
        float alpha;
    };
    for (const SAlpha& c : {SAlpha{0.0f, 0.6f}, SAlpha{20.0f, 0.6733f}, SAlpha{36.6f, 0.9f}, SAlpha{300.0f, 0.9f},
                            SAlpha{-50.0f, 0.6f}})
        EXPECT_NEAR(CProvinceManager::WaterAlpha(c.height), c.alpha, 1e-3f) << c.height;

    // The waves roll below 330 and stand still above.
    EXPECT_FLOAT_EQ(CProvinceManager::WaveTime(2.0, 331.0f), 0.75f);
    EXPECT_FLOAT_EQ(CProvinceManager::WaveTime(2.0, 330.0f), static_cast<float>(std::sin(7.0) * 0.3 - 0.33));
    EXPECT_NE(CProvinceManager::WaveTime(2.0, 100.0f), CProvinceManager::WaveTime(3.0, 100.0f));
    EXPECT_FLOAT_EQ(CProvinceManager::WaterTime(8.0), 2.0f);

    EXPECT_FLOAT_EQ(CProvinceManager::TerrainLodBias(0), -1.5f);
    for (const int32_t mode : {2, 3, 4, 6, 8})
        EXPECT_FLOAT_EQ(CProvinceManager::TerrainLodBias(mode), -2.5f) << mode;
}

// A shore texture is taken as a ramp only when every texel has its colour,
// the rows are alike and the alpha rises by one step along them.
TEST(MapShoreRamp, OnlyAShoreOfOneColourWhoseAlphaRisesByEqualStepsIsARamp)
{
    const CVector4 white{1.0f, 1.0f, 1.0f, 0.0f};
    // A texture of the width and height whose texel (x, y) has the colour
    // and the alpha the function gives.
    const auto texture = [](uint32_t width, uint32_t height, CVector4 colour,
                            const std::function<float(uint32_t, uint32_t)>& alphaAt) {
        std::vector<CVector4> texels;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                texels.push_back(CVector4{colour.x, colour.y, colour.z, alphaAt(x, y)});
        return texels;
    };
    const auto rising = [](uint32_t x, uint32_t) { return static_cast<float>(x * 32) / 255.0f; };

    // The worlds' shore: eight texels from 0 to 224 of 255, white.
    CProvinceManager::SShoreRamp ramp;
    ASSERT_TRUE(CProvinceManager::FindShoreRamp(texture(8, 8, white, rising), 8, 8, ramp));
    EXPECT_FLOAT_EQ(ramp.texels, 8.0f);
    EXPECT_FLOAT_EQ(ramp.first, 0.0f);
    EXPECT_FLOAT_EQ(ramp.step, 32.0f / 255.0f);
    EXPECT_EQ(ramp.colour, (CVector4{1.0f, 1.0f, 1.0f, 1.0f}));
    // A ramp from an alpha above nothing, of another colour, one row high.
    const CVector4 blue{0.2f, 0.4f, 0.8f, 0.0f};
    ASSERT_TRUE(CProvinceManager::FindShoreRamp(
        texture(4, 1, blue, [](uint32_t x, uint32_t) { return static_cast<float>(100 + x * 50) / 255.0f; }), 4, 1,
        ramp));
    EXPECT_FLOAT_EQ(ramp.texels, 4.0f);
    EXPECT_FLOAT_EQ(ramp.first, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(ramp.step, 50.0f / 255.0f);
    EXPECT_EQ(ramp.colour, (CVector4{0.2f, 0.4f, 0.8f, 1.0f}));

    struct SCase
    {
        const char* name;
        uint32_t width;
        uint32_t height;
        std::vector<CVector4> texels;
    };
    std::vector<CVector4> twoColours = texture(8, 8, white, rising);
    twoColours[13].x = 0.5f;
    const SCase cases[] = {
        {"one texel of a step more", 8, 8, texture(8, 8, white, [&](uint32_t x, uint32_t y) {
             return rising(x, y) + (x == 3 && y == 5 ? 1.0f / 255.0f : 0.0f);
         })},
        {"rows unlike", 8, 2, texture(8, 2, white, [&](uint32_t x, uint32_t y) { return rising(x, y) * (y + 1); })},
        {"two colours", 8, 8, twoColours},
        {"falling", 8, 8, texture(8, 8, white, [&](uint32_t x, uint32_t y) { return 1.0f - rising(x, y); })},
        {"of one alpha", 8, 8, texture(8, 8, white, [](uint32_t, uint32_t) { return 0.5f; })},
        {"one column", 1, 8, texture(1, 8, white, rising)},
        {"texels short of the size", 8, 8, texture(8, 7, white, rising)},
    };
    for (const SCase& c : cases)
        EXPECT_FALSE(CProvinceManager::FindShoreRamp(c.texels, c.width, c.height, ramp)) << c.name;
}

TEST(MapOverlayFog, TexelsBlendThePixelsHalfAPixelOn)
{
    // Fog on the two left columns of the map.
    const CMapOverlay::FogLookup fog = [](int32_t x, int32_t) { return x < 2 ? 1.0f : 0.0f; };
    struct SCase
    {
        double u;
        double v;
        uint8_t value;
    };
    for (const SCase& c : {SCase{0.0, 0.0, 255}, SCase{1.0, 0.0, 255}, SCase{0.5, 0.0, 127}, SCase{0.75, 3.0, 63},
                           SCase{1.5, 0.0, 0}, SCase{2.0, 3.5, 0}})
        EXPECT_EQ(CMapOverlay::FogTexel(fog, c.u, c.v), c.value) << c.u << " " << c.v;
}

TEST(MapQuadCulling, QuadsTheFrustumTouchesAreSeenTheFirst500Kept)
{
    // The large world's size: 35 x 18 quads.
    const CQuadGrid grid(4096, 2048);
    ASSERT_GT(grid.GetCount(), CProvinceManager::MAX_VISIBLE_QUADS);
    CCamera camera(false, 0.8f, 4.0f / 3.0f, 1.0f, 20000.0f);

    // Low over the map: some quads inside, some crossing the frustum's edge
    // (kept), the rest out.
    camera.SetEye(CVector3{1000.0f, 150.0f, 900.0f});
    camera.SetTarget(CVector3{1000.0f, 0.0f, 1000.0f});
    camera.UpdateFrustum();
    const std::vector<int32_t> near = CProvinceManager::FindVisibleQuads(grid, camera);
    ASSERT_FALSE(near.empty());
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    int32_t crossing = 0;
    for (int32_t q = 0; q < grid.GetCount(); ++q) {
        const CPoint origin = grid.GetOrigin(q);
        const EFrustumTest test = camera.ClassifyBox(
            CVector3{static_cast<float>(origin.x), -10.0f, static_cast<float>(origin.y)},
            CVector3{static_cast<float>(origin.x + QUAD_SIZE), 50.0f, static_cast<float>(origin.y + QUAD_SIZE)});
        crossing += test == FRUSTUM_CROSSING ? 1 : 0;
        EXPECT_EQ(std::binary_search(near.begin(), near.end(), q), test != FRUSTUM_OUTSIDE) << q;
    }
    EXPECT_GT(crossing, 0);
    EXPECT_LT(near.size(), 100u);

    // High above the whole map: every quad is seen, the 500 of lowest index
    // are kept.
    camera.SetEye(CVector3{2048.0f, 6000.0f, 1023.0f});
    camera.SetTarget(CVector3{2048.0f, 0.0f, 1024.0f});
    camera.UpdateFrustum();
    EXPECT_EQ(CProvinceManager::FindVisibleQuads(grid, camera, false).size(), static_cast<size_t>(grid.GetCount()));
    const std::vector<int32_t> far = CProvinceManager::FindVisibleQuads(grid, camera);
    ASSERT_EQ(far.size(), static_cast<size_t>(CProvinceManager::MAX_VISIBLE_QUADS));
    EXPECT_EQ(far.front(), 0);
    EXPECT_EQ(far.back(), CProvinceManager::MAX_VISIBLE_QUADS - 1);
}

TEST_F(MapDrawTest, TheUpdateCullsOnlyWhenTheCameraMoves)
{
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 150.0f);
    m_manager->Update(*m_camera, *m_viewport, false);
    ASSERT_EQ(m_manager->GetVisibleQuads(), std::vector<int32_t>{0});
    EXPECT_TRUE(m_manager->GetQuads()[0].visible);
    for (const CProvinceMapNode* node : m_manager->GetQuads()[0].homeProvinces)
        EXPECT_TRUE(node->IsInView());

    // The camera turns away without moving its map point or height: the
    // list of the last culling stays.
    m_camera->Turn(CVector3{map.GetWidth() / 2.0f, 300.0f, -5000.0f});
    m_manager->Update(*m_camera, *m_viewport, false);
    EXPECT_EQ(m_manager->GetVisibleQuads(), std::vector<int32_t>{0});
    // Moved: the map is behind it now.
    LookAt(-3000.0f, -3000.0f, 150.0f);
    m_manager->Update(*m_camera, *m_viewport, false);
    EXPECT_TRUE(m_manager->GetVisibleQuads().empty());
    EXPECT_FALSE(m_manager->GetQuads()[0].visible);
    for (const CProvinceMapNode* node : m_manager->GetQuads()[0].homeProvinces)
        EXPECT_FALSE(node->IsInView());
}

TEST_F(MapDrawTest, AClickOnAProvinceCentrePicksItAndOffTheMapPicksNone)
{
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f);
    m_manager->Update(*m_camera, *m_viewport, false);

    // The first land province whose centre lies on its own pixel.
    const CProvinceTemplate* chosen = nullptr;
    for (int32_t id = 1; id < map.GetProvinceCount() && chosen == nullptr; ++id) {
        const CProvinceTemplate* province = map.GetProvinceTemplate(id);
        if (province->IsLand() && map.GetProvinceTemplateAt(province->GetCentre()) == province &&
            m_manager->GetProvinceNodes()[static_cast<size_t>(id)] != nullptr)
            chosen = province;
    }
    ASSERT_NE(chosen, nullptr);
    const CPoint centre = ScreenPointOf(chosen->GetCentre().x + 0.5f, chosen->GetCentre().y + 0.5f);
    bool noProvince = false;
    const CProvinceMapNode* picked = m_manager->PickProvince(&centre, *m_viewport, noProvince);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(&picked->GetTemplate(), chosen);
    EXPECT_FALSE(noProvince);

    EXPECT_EQ(m_manager->PickProvince(nullptr, *m_viewport, noProvince), nullptr);

    // A ray that meets the ground exactly at the map's right edge passes the
    // bounds test, finds no terrain there and says so.
    LookAt(static_cast<float>(map.GetWidth()), map.GetHeight() / 2.0f, 100.0f);
    const CPoint edge = ScreenPointOf(static_cast<float>(map.GetWidth()) + 0.25f, map.GetHeight() / 2.0f + 0.5f);
    noProvince = false;
    EXPECT_EQ(m_manager->PickProvince(&edge, *m_viewport, noProvince), nullptr);
    EXPECT_TRUE(noProvince);
    // Beyond it nothing is looked up at all.
    const CPoint beyond = ScreenPointOf(static_cast<float>(map.GetWidth()) + 5.5f, map.GetHeight() / 2.0f + 0.5f);
    noProvince = false;
    EXPECT_EQ(m_manager->PickProvince(&beyond, *m_viewport, noProvince), nullptr);
    EXPECT_FALSE(noProvince);
}

TEST_F(MapDrawTest, AClickOnAHillsidePicksTheRaisedProvinceNotTheOneUnderTheFlatGroundPoint)
{
    // A raised pixel of one land province seen at a slant: the ray passes
    // its surface and reaches the flat ground in a neighbour. Searched for
    // where the ray's ground track crosses only those two provinces.
    const CMap& map = *GetMap();
    constexpr float SLANT = 3.0f; // map units forward per unit down
    const CProvinceTemplate* raised = nullptr;
    const CProvinceTemplate* below = nullptr;
    CVector3 hill;
    for (int32_t y = 1; y + 1 < map.GetHeight() && raised == nullptr; ++y)
        for (int32_t x = 1; x + 1 < map.GetWidth() && raised == nullptr; ++x) {
            const CProvinceTemplate* b = map.GetProvinceTemplateAt(CPoint(x, y));
            const float px = static_cast<float>(x) + 0.5f;
            const float pz = static_cast<float>(y) + 0.5f;
            const float h = m_manager->GetHeightAt(px, pz);
            if (b == nullptr || !b->IsLand() || h < 2.0f || m_manager->GetProvinceNode(b->GetId()) == nullptr)
                continue;
            const float groundZ = pz + h * SLANT;
            if (groundZ >= static_cast<float>(map.GetHeight()) - 1.0f)
                continue;
            const CProvinceTemplate* a = map.GetProvinceTemplateAt(
                CPoint(static_cast<int32_t>(px), static_cast<int32_t>(groundZ)));
            if (a == nullptr || a == b || !a->IsLand() || m_manager->GetProvinceNode(a->GetId()) == nullptr)
                continue;
            bool clean = true;
            bool adjacent = false;
            for (int32_t n = 0; n < a->GetAdjacencyCount(); ++n)
                adjacent = adjacent || a->GetNeighbourId(n) == b->GetId();
            for (float z = pz; z <= groundZ + 1.0f && clean; z += 0.25f) {
                const CProvinceTemplate* on =
                    map.GetProvinceTemplateAt(CPoint(static_cast<int32_t>(px), static_cast<int32_t>(z)));
                clean = on == a || on == b;
            }
            if (adjacent && clean) {
                raised = b;
                below = a;
                hill = CVector3{px, h, pz};
            }
        }
    ASSERT_NE(raised, nullptr) << "the sample world has no hillside to look at";

    m_camera->Place(CVector3{hill.x, hill.y + 20.0f, hill.z - 20.0f * SLANT}, hill);
    m_manager->Update(*m_camera, *m_viewport, false);
    const CCamera& camera = m_viewport->GetCamera();
    const CVector4 clip = Vec3Transform(hill, camera.GetViewMatrix() * camera.GetProjectionMatrix());
    const CPoint point(static_cast<int32_t>(std::lround((clip.x / clip.w * 0.5f + 0.5f) * WIDTH)),
                       static_cast<int32_t>(std::lround((0.5f - clip.y / clip.w * 0.5f) * HEIGHT)));
    bool noProvince = false;
    const CProvinceMapNode* picked = m_manager->PickProvince(&point, *m_viewport, noProvince);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(&picked->GetTemplate(), raised) << "the flat ground point lies in " << below->GetId();

    // The province object's own hit test gives the distance to the hill and
    // the hill's place on the map.
    const CProvinceMapNode* node = m_manager->GetProvinceNode(raised->GetId());
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    const CMatrix4& projection = camera.GetProjectionMatrix();
    const CVector3 ray{(2.0f * x / WIDTH - 1.0f) / projection.m[0][0], -(2.0f * y / HEIGHT - 1.0f) / projection.m[1][1],
                       1.0f};
    CVector3 at;
    EXPECT_GT(node->GetObject()->HitTest(x, y, camera.GetViewMatrix(), ray, &at, false), 0.0f);
    EXPECT_NEAR(at.x, hill.x, 1.0f);
    EXPECT_NEAR(at.y, hill.y, 1.0f);
    EXPECT_NEAR(at.z, hill.z, 1.5f);
}

TEST_F(MapDrawTest, TheMapObjectsBuildTheWorldOfTheLoadedMapPickOnItAndDrawItsTreesAndRivers)
{
    // The map objects made their own province manager on the loaded map.
    CMapObjects& objects = *m_objects;
    CProvinceManager* manager = objects.GetProvinceManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetTrees(), nullptr);
    ASSERT_NE(manager->GetRivers(), nullptr);
    const CMap& map = *GetMap();
    EXPECT_EQ(objects.GetMapWidth(), map.GetWidth());
    EXPECT_EQ(objects.GetMapHeight(), map.GetHeight());

    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f);
    manager->Update(*m_camera, *m_viewport, false);
    int32_t picks = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvinceTemplate* province = map.GetProvinceTemplate(id);
        const CProvinceMapNode* node = manager->GetProvinceNodes()[static_cast<size_t>(id)].get();
        if (!province->IsLand() || node == nullptr || map.GetProvinceTemplateAt(province->GetCentre()) != province)
            continue;
        const CPoint centre = ScreenPointOf(province->GetCentre().x + 0.5f, province->GetCentre().y + 0.5f);
        if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<int32_t>(WIDTH) ||
            centre.y >= static_cast<int32_t>(HEIGHT))
            continue;
        bool noProvince = false;
        // Each pick leaves the province picked before.
        EXPECT_EQ(objects.PickProvince(&centre, *m_viewport, noProvince), node) << id;
        EXPECT_FALSE(noProvince) << id;
        // The province itself is what is picked there, as long as the
        // province has no models.
        CMapItem* item = objects.PickObject(&centre, *m_viewport, noProvince);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->GetItemKind(), MAP_ITEM_PROVINCE) << id;
        EXPECT_EQ(item->GetItemName(), map.GetProvince(id)->GetName()) << id;
        EXPECT_EQ(objects.PickObject(&centre, *m_viewport, noProvince), item) << id;
        if (++picks == 3)
            break;
    }
    EXPECT_GT(picks, 0);
    // Off the map, past the province picked last, nothing is picked.
    const CPoint corner(0, 0);
    bool noProvince = false;
    EXPECT_EQ(objects.PickProvince(&corner, *m_viewport, noProvince), nullptr);
    EXPECT_EQ(objects.PickObject(&corner, *m_viewport, noProvince), nullptr);

    // The relations button's colouring reaches the world: no owners, grey.
    objects.ShowMapMode6();
    const uint32_t grey = CColor(0.5f, 0.5f, 0.5f, 1.0f).ToArgb();
    for (const auto& node : manager->GetProvinceNodes())
        if (node != nullptr)
            EXPECT_EQ(node->GetFirstColour(), grey);

    // A frame through the map objects runs the world's passes, the trees'
    // and the rivers' among them.
    Options().SetUserFlags(0xffff);
    CDevice& device = m_game->GetDevice();
    device.BeginScene();
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    objects.Draw(*m_camera, *m_viewport);
    device.EndScene();
    const std::vector<std::string>& passes = manager->GetDrawnPasses();
    for (const char* pass : {"TerrainShader_Graphical", "RiverShader", "TreeShader"})
        EXPECT_NE(std::find(passes.begin(), passes.end(), pass), passes.end()) << pass;
}

TEST_F(MapDrawTest, UnownedProvincesTakeTheGreyOfNoOwner)
{
    // The owner mode's grey of no owner, the trade and relations modes'
    // plain grey.
    const uint32_t grey = CColor(0.5f, 0.5f, 0.5f, 1.0f).ToArgb();
    struct SCase
    {
        const char* mode;
        void (CProvinceManager::*colour)();
        uint32_t expected;
    };
    const SCase cases[] = {
        {"owners", &CProvinceManager::ColourByOwner, CProvinceManager::UNOWNED_COLOUR},
        {"trade", &CProvinceManager::ColourByTradeRoutes, grey},
        {"relations", static_cast<void (CProvinceManager::*)()>(&CProvinceManager::ColourByRelations), grey},
    };
    for (const SCase& c : cases) {
        (m_manager->*c.colour)();
        int32_t coloured = 0;
        for (const auto& node : m_manager->GetProvinceNodes()) {
            if (node == nullptr)
                continue;
            EXPECT_EQ(node->GetFirstColour(), c.expected) << c.mode;
            EXPECT_EQ(node->GetSecondColour(), c.expected) << c.mode;
            ++coloured;
        }
        EXPECT_GT(coloured, 0) << c.mode;
    }
    EXPECT_EQ(m_manager->GetProvinceNode(-1), nullptr);
    EXPECT_EQ(m_manager->GetProvinceNode(static_cast<int32_t>(m_manager->GetProvinceNodes().size())), nullptr);
}

TEST_F(MapDrawTest, ClearedNodesAreLetGoOfByTheQuadsTheOverlayAndThePick)
{
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 200.0f);
    Options().SetUserFlags(0xffff);
    DrawFrame();
    m_manager->ClearProvinceNodes();
    ASSERT_EQ(m_manager->GetProvinceNodes().size(), 1u);
    EXPECT_EQ(m_manager->GetProvinceNodes()[0], nullptr);
    // Frames from where the camera was and from elsewhere touch no node.
    m_manager->GetOverlay().MarkDirty();
    DrawFrame();
    LookAt(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 90.0f);
    DrawFrame();
    const CPoint centre = ScreenPointOf(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f);
    bool noProvince = false;
    EXPECT_EQ(m_manager->PickProvince(&centre, *m_viewport, noProvince), nullptr);
}

TEST_F(MapDrawTest, TheRenderingBitsSwitchThePassesInTheirOrder)
{
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 200.0f);
    struct SCase
    {
        int32_t flags;
        int32_t mapMode;
        int32_t mask;
        std::vector<std::string> passes;
    };
    const SCase cases[] = {
        {0, 0, 0xffff, {"TerrainShader_Graphical", "PTIShader"}},
        {0, 2, 0xffbe, {"TerrainShader_General", "PTIShader"}},
        {0xffff, 0, 0xffff,
         {"TerrainShader_Graphical", "PTIShader", "WaterShader", "WavesShader", "TerrainShader_Border:water",
          "RiverShader", "TerrainShader_Border:land", "MapObjects", "TreeShader", "ProvinceNames"}},
        // The quad grid reads the user's bits past the map mode's mask.
        {MAP_WATER | MAP_QUAD_GRID, 2, 0xffbe,
         {"TerrainShader_General", "PTIShader", "WaterShader", "WavesShader", "TerrainShader_Border:water",
          "QuadGrid"}},
    };
    for (const SCase& c : cases) {
        Options().SetUserFlags(c.flags);
        Options().SetMapMode(c.mapMode);
        Options().SetMask(c.mask);
        DrawFrame();
        EXPECT_EQ(m_manager->GetDrawnPasses(), c.passes) << c.flags << " " << c.mapMode;
        // The device is left as the rest of the frame expects it, the
        // terrain's detail bias undone.
        CDevice& device = m_game->GetDevice();
        EXPECT_EQ(device.GetRenderState(D3DRS_ZENABLE), 1u);
        EXPECT_EQ(device.GetRenderState(D3DRS_ZWRITEENABLE), 1u);
        EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
        EXPECT_EQ(device.GetRenderState(D3DRS_ZFUNC), static_cast<uint32_t>(D3DCMP_LESSEQUAL));
        EXPECT_EQ(StateToFloat(device.GetSamplerState(0, D3DSAMP_MIPMAPLODBIAS)), 0.0f);
    }
}

// A sea of one colour is the screen cleared to the colour its plane gives
// where the whole view lies on the map, with the ground under the plane
// left out as the plane hid it: the picture of the plane. A view that
// reaches past the map's edge draws the plane, and black stays beyond.
TEST_F(MapDrawTest, ASeaOfOneColourIsTheScreenClearedToItWhereTheViewLiesOnTheMap)
{
    const CMap& map = *GetMap();
    HoldClock();
    // Low over the sample world's small map (96 x 60): the view lies on it.
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 20.0f);
    DrawFrame();
    const std::vector<uint32_t> cleared = DrawFrame();
    EXPECT_FALSE(DrewPass("WaterShader"));
    EXPECT_TRUE(DrewPass("WavesShader"));

    // The sea's colour map a step bluer in one texel: the plane reads it,
    // and its picture is the cleared one, where the ground would show
    // beneath the plane without its clip.
    uint32_t original = 0;
    const std::shared_ptr<CTexture> colours = OneColourTerrainTexture(2, original);
    ASSERT_NE(colours, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        Paint(*colours, [&](uint32_t x, uint32_t y) { return x == 0 && y == 0 ? original + 1 : original; }));
    // Ground at the water's very height (within the depth's steps) may
    // show a pixel the plane covered.
    EXPECT_LE(Differing(DrawFrame(), cleared, 1), PICTURE_OUTLIERS);
    EXPECT_TRUE(DrewPass("WaterShader"));
    ASSERT_NO_FATAL_FAILURE(Paint(*colours, [&](uint32_t, uint32_t) { return original; }));

    // The whole map in the middle of the screen: the plane, black round it.
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f);
    DrawFrame();
    const std::vector<uint32_t> far = DrawFrame();
    EXPECT_TRUE(DrewPass("WaterShader"));
    ASSERT_EQ(far.size(), static_cast<size_t>(WIDTH * HEIGHT));
    EXPECT_EQ(far[0] & 0x00FFFFFFu, 0u);
    EXPECT_EQ(far[far.size() - 1] & 0x00FFFFFFu, 0u);
}

// The waves over a cleared sea work out the ramp of a shore texture of one
// colour whose alpha rises by equal steps: the picture its filtered read
// gives, the ramp's values taken from the texture.
TEST_F(MapDrawTest, TheWavesWorkOutTheShoresRampAsItsReadGivesIt)
{
    const CMap& map = *GetMap();
    HoldClock();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 20.0f);
    const auto shore = std::dynamic_pointer_cast<CTexture>(
        m_game->GetTextureHandler().GetTextureByIndex(m_manager->GetTerrainTextures()[8]));
    ASSERT_NE(shore, nullptr);
    // The shore of alphas rising by the step from 0, white; with `broken`
    // one texel of the first row, which the waves do not read, is of
    // another colour, so that the texture is read.
    const auto paintRamp = [&](uint32_t step, bool broken) {
        Paint(*shore, [&](uint32_t x, uint32_t y) {
            const uint32_t alpha = x * step;
            return alpha << 24 | (broken && x == 0 && y == 0 ? 0xFFFFFEu : 0xFFFFFFu);
        });
    };
    DrawFrame();
    const std::vector<uint32_t> worked = DrawFrame();
    EXPECT_TRUE(DrewPass("WavesShader"));

    // The world's shore is that ramp of 32 steps: read, the same picture.
    ASSERT_NO_FATAL_FAILURE(paintRamp(32, true));
    const std::vector<uint32_t> read = DrawFrame();
    EXPECT_EQ(Differing(read, worked, PICTURE_TOLERANCE), 0u);
    ASSERT_NO_FATAL_FAILURE(paintRamp(32, false));
    EXPECT_EQ(Differing(DrawFrame(), worked, 0), 0u);

    // A ramp of 16 steps: other waves, worked out as they read.
    ASSERT_NO_FATAL_FAILURE(paintRamp(16, false));
    const std::vector<uint32_t> gentler = DrawFrame();
    EXPECT_GT(Differing(gentler, worked, PICTURE_TOLERANCE), 100u);
    ASSERT_NO_FATAL_FAILURE(paintRamp(16, true));
    EXPECT_EQ(Differing(DrawFrame(), gentler, PICTURE_TOLERANCE), 0u);
    ASSERT_NO_FATAL_FAILURE(paintRamp(32, false));
}

// The sea's borders fade with the height of the camera of their own frame,
// the land borders drawn or not: they took the height the land borders'
// pass left in the effect (a frame late when the camera moved, none when
// the land borders were off).
TEST_F(MapDrawTest, TheWaterBordersFadeWithTheCameraOfTheirOwnFrame)
{
    const CMap& map = *GetMap();
    HoldClock();
    const float x = map.GetWidth() / 2.0f;
    const float z = map.GetHeight() / 2.0f;
    Options().SetUserFlags(MAP_WATER | MAP_LAND_BORDERS);
    LookAt(x, z, 100.0f);
    DrawFrame();
    DrawFrame();
    LookAt(x, z, 600.0f);
    const std::vector<uint32_t> moved = DrawFrame();
    const std::vector<uint32_t> steady = DrawFrame();
    EXPECT_EQ(Differing(moved, steady, 0), 0u);

    // Without the land borders the sea's borders look as with them (the
    // land borders drawn over the sea's own pixels aside): compared on the
    // frame without any borders at all.
    Options().SetUserFlags(MAP_WATER);
    const std::vector<uint32_t> alone = DrawFrame();
    Options().SetUserFlags(MAP_WATER | MAP_LAND_BORDERS);
    LookAt(x, z, 100.0f);
    DrawFrame();
    LookAt(x, z, 600.0f);
    Options().SetUserFlags(MAP_WATER);
    EXPECT_EQ(Differing(DrawFrame(), alone, 0), 0u);
}

TEST_F(MapDrawTest, TheTreesTakeTheColoursOfTheMapsTreeTexture)
{
    // The texels of the texture the map's trees file names.
    std::smatch named;
    const std::string treeFile = ReadMapFile("trees.txt");
    ASSERT_TRUE(std::regex_search(treeFile, named, std::regex("textureFile = \"([^\"]+)\"")));
    const CMap& map = *GetMap();
    EXPECT_EQ(map.GetTreeTexture(), m_game->GetTextureHandler().GetIndex(named[1]));
    const auto texture = std::dynamic_pointer_cast<CTexture>(m_game->GetTextureHandler().FindTexture(named[1]));
    ASSERT_NE(texture, nullptr) << named[1];
    SSurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(0, desc), D3D_OK);
    ASSERT_EQ(desc.format, D3DFMT_A8R8G8B8);
    SLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::array<int32_t, 3> low{255, 255, 255};
    std::array<int32_t, 3> high{0, 0, 0};
    for (uint32_t y = 0; y < desc.height; ++y)
        for (uint32_t x = 0; x < desc.width; ++x) {
            uint32_t texel = 0;
            std::memcpy(&texel, static_cast<const uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
            for (int32_t channel = 0; channel < 3; ++channel) {
                const int32_t value = static_cast<int32_t>((texel >> (16 - 8 * channel)) & 0xff);
                low[channel] = std::min(low[channel], value);
                high[channel] = std::max(high[channel], value);
            }
        }
    texture->UnlockRect(0);

    // The trees are what a frame with them has and one without lacks; each
    // of their pixels lies between the texture's colours (halved in the fog
    // of war).
    LookAt(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 90.0f);
    Options().SetUserFlags(0);
    const std::vector<uint32_t> bare = DrawFrame();
    Options().SetUserFlags(MAP_TREES);
    const std::vector<uint32_t> wooded = DrawFrame();
    constexpr int32_t TOLERANCE = 3;
    size_t trees = 0;
    size_t outside = 0;
    for (size_t i = 0; i < wooded.size(); ++i) {
        if (wooded[i] == bare[i])
            continue;
        ++trees;
        for (int32_t channel = 0; channel < 3; ++channel) {
            const int32_t value = static_cast<int32_t>((wooded[i] >> (16 - 8 * channel)) & 0xff);
            if (value < low[channel] / 2 - TOLERANCE || value > high[channel] + TOLERANCE) {
                if (++outside == 1)
                    ADD_FAILURE() << "tree pixel " << i << " is " << std::hex << wooded[i];
                break;
            }
        }
    }
    EXPECT_GT(trees, 1000u);
    EXPECT_EQ(outside, 0u);
}

// The sample world's base, stripe, border and sea border textures are of
// one colour: the map draws the same picture from their colours as from
// reading them, reads a texture as soon as one of its texels differs (a
// world may ship real detail), and takes the colour again once the texture
// is of one colour again.
TEST_F(MapDrawTest, TheMapReadsItsTerrainTexturesOfManyColoursAndTakesTheColourOfOneAsAValue)
{
    const CMap& map = *GetMap();
    HoldClock();
    LookAt(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 90.0f);
    struct SCase
    {
        const char* name;
        size_t slot;
        int32_t mapMode;
    };
    // The ground's detail in the terrain's map mode and in a country map
    // mode, the country map modes' stripes, the land's and the sea's border
    // shapes.
    const SCase cases[] = {
        {"base", 0, 0},
        {"base of the country colours", 0, 2},
        {"stripes", 1, 2},
        {"border", 6, 0},
        {"water border", 7, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options().SetMapMode(c.mapMode);
        // Every province in two colours, so that the stripes show.
        if (c.mapMode != 0)
            for (const auto& node : m_manager->GetProvinceNodes())
                if (node != nullptr)
                    node->SetColours(0xFFC03020, 0xFF2040E0);
        uint32_t original = 0;
        const std::shared_ptr<CTexture> texture = OneColourTerrainTexture(c.slot, original);
        ASSERT_NE(texture, nullptr);
        CVector4 colour;
        DrawFrame();
        const std::vector<uint32_t> valued = DrawFrame();

        // One texel a step bluer: the texture is read, and the picture is
        // the one its colour gave.
        ASSERT_NO_FATAL_FAILURE(Paint(*texture, [&](uint32_t x, uint32_t y) {
            return x == 0 && y == 0 ? original + 1 : original;
        }));
        ASSERT_FALSE(texture->GetOneColour(colour));
        EXPECT_EQ(Differing(DrawFrame(), valued, 1), 0u);

        // Texels of two colours show.
        ASSERT_NO_FATAL_FAILURE(Paint(*texture, [&](uint32_t x, uint32_t y) {
            return (x + y) % 2 == 0 ? original : (original & 0xFF000000u) | 0x200000;
        }));
        EXPECT_GT(Differing(DrawFrame(), valued, 8), 100u);

        // Of one colour again, the texture's colour as a value again.
        ASSERT_NO_FATAL_FAILURE(Paint(*texture, [&](uint32_t, uint32_t) { return original; }));
        ASSERT_TRUE(texture->GetOneColour(colour));
        EXPECT_EQ(Differing(DrawFrame(), valued, 0), 0u);
    }
}

TEST_F(MapDrawTest, TheSampleWorldLooksAsStoredAndTheSameAfterADeviceReset)
{
    const CMap& map = *GetMap();
    struct SView
    {
        const char* name;
        float x;
        float z;
        float height;
        int32_t mapMode;
        int32_t mask;
        SScreenRect rect;
    };
    // The far camera sees the whole map in the middle of the screen.
    const SScreenRect middle{352, 296, 320, 176};
    const SScreenRect centre{192, 96, 640, 480};
    const SView views[] = {
        {"map_far_terrain", map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f, 0, 0xffff, middle},
        {"map_near_terrain", map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 90.0f, 0, 0xffff, centre},
        {"map_far_political", map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f, 2, 0xffbe, middle},
        {"map_near_political", map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 90.0f, 2, 0xffbe, centre},
    };
    // The water and the waves move with the map's clock: held still.
    m_manager->SetClock(std::make_unique<CHandClock>());
    for (const SView& view : views) {
        SCOPED_TRACE(view.name);
        Options().SetMapMode(view.mapMode);
        Options().SetMask(view.mask);
        LookAt(view.x, view.z, view.height);
        // Each frame starts from the states the last one left.
        DrawFrame();
        const std::vector<uint32_t> before = DrawFrame();
        ExpectScreenshot(before, WIDTH, view.rect, view.name, PICTURE_TOLERANCE, PICTURE_OUTLIERS);

        // A lost device takes the default-pool textures and strips; after
        // the reset the next update rebuilds the overlay and the picture
        // comes back.
        // The reset fails while any default-pool resource lives.
        m_game->GetDevice().SimulateDeviceLoss(true);
        for (int32_t frame = 0; frame < 3 && !m_game->CheckDevice(); ++frame) {
        }
        ASSERT_TRUE(m_game->IsDeviceUsable());
        EXPECT_TRUE(m_manager->GetOverlay().IsDirty());
        DrawFrame();
        EXPECT_FALSE(m_manager->GetOverlay().IsDirty());
        const std::vector<uint32_t> after = DrawFrame();
        ExpectScreenshot(after, WIDTH, view.rect, view.name, PICTURE_TOLERANCE, PICTURE_OUTLIERS);
    }
}


// The terrain draws the coarsest kept surface whose blocks stay under
// sixteen screen pixels, and falls back to a finer one (or the fine surface)
// where a coarser one was not kept.
TEST(SurfaceRange, TakesTheCoarsestKeptSurfaceWhoseBlocksTheEyeCannotTellApart)
{
    struct SCase
    {
        SCoarseTriangles coarse;
        float distance;
        int32_t first;
        int32_t count;
    };
    // 1000 screen pixels to a unit at distance 1; 400 fine triangles.
    const SCase cases[] = {
        {{100, 40, 0}, 100.0f, 0, 0},      // 10 pixels to a map pixel: fine
        {{100, 40, 0}, 240.0f, 0, 0},      // 4.2: fine
        {{100, 40, 0}, 260.0f, 500, 40},   // 3.8: blocks of four, 15.4 pixels
        {{100, 40, 0}, 600.0f, 500, 40},   // 1.7: blocks of four
        {{100, 40, 0}, 1500.0f, 500, 40},  // 0.7: no blocks of eight kept
        {{100, 0, 0}, 300.0f, 400, 100},   // 3.3: no blocks of four kept
        {{100, 40, 20}, 450.0f, 500, 40},  // 2.2: blocks of eight 17.8 pixels
        {{100, 40, 20}, 550.0f, 540, 20},  // 1.8: blocks of eight 14.5 pixels
        {{0, 40, 20}, 300.0f, 400, 40},    // no blocks of two
        {{0, 40, 20}, 1500.0f, 440, 20},
        {{0, 0, 0}, 1500.0f, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.distance);
        const CProvinceManager::SSurfaceRange range =
            CProvinceManager::SurfaceRange(c.coarse, 400, c.distance, 1000.0f);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.count, c.count);
    }
    // Without a perspective view the fine surface.
    EXPECT_EQ(CProvinceManager::SurfaceRange({100, 40, 20}, 400, 1500.0f, 0.0f).count, 0);
}

// The chosen province's highlight lies on the surface the terrain drew:
// where a distant province is drawn coarse it brightens every pixel of it
// the terrain shows, none hidden under the fine surface's other heights.
// So does the highlight drawn inside a caller's pass (a projection drawing
// a province and its neighbours).
TEST_F(MapDrawTest, TheHighlightCoversTheSurfaceTheTerrainDrew)
{
    const CMap& map = *GetMap();
    m_manager->SetClock(std::make_unique<CHandClock>());
    // The terrain alone, from the far pictures' camera, where the terrain is
    // coarse.
    Options().SetMask(0);
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f);
    DrawFrame();
    int32_t id = 0;
    int32_t most = 0;
    for (const int32_t q : m_manager->GetVisibleQuads()) {
        const CMapQuad& quad = m_manager->GetQuads()[static_cast<size_t>(q)];
        for (size_t slot = 0; slot < quad.homeProvinces.size() && slot < quad.coarseTriangles.size(); ++slot)
            if (quad.coarseTriangles[slot][0] > most) {
                most = quad.coarseTriangles[slot][0];
                id = quad.homeProvinces[slot]->GetTemplate().GetId();
            }
    }
    ASSERT_GT(most, 0);
    CDevice& device = m_game->GetDevice();
    CShaderEffect* terrain = m_game->GetEffectHandler().GetEffectByIndex(m_manager->GetEffects()[0]);
    ASSERT_NE(terrain, nullptr);
    // The highlight in its own bracket, or inside a pass the test begins
    // with the states and technique the bracket sets.
    const auto highlighted = [&](bool depth, bool bracket) {
        return DrawFrame([&] {
            device.SetRenderState(D3DRS_ZENABLE, depth ? 1 : 0);
            if (bracket) {
                m_manager->DrawHighlight(id, true);
            } else {
                device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
                device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
                device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
                terrain->SetTechnique(terrain->GetTechniqueByName("TerrainShader_Highlight"));
                uint32_t passes = 0;
                terrain->Begin(&passes, 0);
                terrain->SetMatrix("ViewMatrix", m_viewport->GetCamera().GetViewMatrix());
                terrain->SetMatrix("ProjectionMatrix", m_viewport->GetCamera().GetProjectionMatrix());
                terrain->SetFloat("vAlpha", 0.3f);
                terrain->CommitChanges();
                terrain->BeginPass(0);
                m_manager->DrawHighlight(id, false);
                terrain->EndPass();
                terrain->End();
            }
            device.SetRenderState(D3DRS_ZENABLE, 1);
        });
    };
    const std::vector<uint32_t> plain = DrawFrame();
    // Without the depth test the highlight lights all of its surface.
    const std::vector<uint32_t> overAll = highlighted(false, true);
    ASSERT_EQ(plain.size(), overAll.size());
    for (const bool bracket : {true, false}) {
        SCOPED_TRACE(bracket ? "in its own bracket" : "inside the caller's pass");
        const std::vector<uint32_t> onSurface = highlighted(true, bracket);
        ASSERT_EQ(plain.size(), onSurface.size());
        const SHighlightCover cover = CoverOf(plain, overAll, onSurface);
        EXPECT_GT(cover.lit, 200u);
        EXPECT_LE(cover.missed, cover.lit / 100) << cover.lit << " pixels lit";
    }
}

// Where the map's pixels come to less than two screen pixels the land is
// drawn in its far form, in every map mode the picture its provinces' own
// surfaces draw: from between one and two screen pixels a map pixel to the
// game's farthest zoom.
TEST_F(MapDrawTest, TheFarFormDrawsThePictureOfTheProvincesOwnSurfaces)
{
    const CMap& map = *GetMap();
    m_manager->SetClock(std::make_unique<CHandClock>());
    struct SView
    {
        float height;
        int32_t mapMode;
        int32_t mask;
    };
    const float farthest = static_cast<float>(CMapCamera::MAX_HEIGHT);
    const SView views[] = {{550.0f, 0, 0xffff}, {550.0f, 2, 0xffbe}, {farthest, 0, 0xffff}, {farthest, 2, 0xffbe}};
    for (const SView& view : views) {
        SCOPED_TRACE(testing::Message() << view.height << " mode " << view.mapMode);
        Options().SetMapMode(view.mapMode);
        Options().SetMask(view.mask);
        LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, view.height);
        m_manager->SetFarTerrainPixels(0.0f);
        DrawFrame();
        const std::vector<uint32_t> own = DrawFrame();
        m_manager->SetFarTerrainPixels(CProvinceManager::FAR_TERRAIN_PIXELS);
        DrawFrame();
        const std::vector<uint32_t> far = DrawFrame();
        ASSERT_EQ(far.size(), own.size());
        size_t drawn = 0;
        size_t outliers = 0;
        for (size_t i = 0; i < own.size(); ++i) {
            drawn += own[i] != 0xff000000 ? 1 : 0;
            for (const int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(own[i] >> shift & 0xff) - static_cast<int>(far[i] >> shift & 0xff)) >
                    PICTURE_TOLERANCE) {
                    ++outliers;
                    break;
                }
        }
        EXPECT_GT(drawn, 2000u);
        EXPECT_LE(outliers, PICTURE_OUTLIERS);
    }
    EXPECT_GT(m_manager->GetFarBytes(), 0);
}

// At the game's farthest zoom no province makes a surface of its own, the
// highlight too lies on the far form; surfaces made nearer go past the
// budget once the camera is far again, and the far form stays as made.
TEST_F(MapDrawTest, AtTheFarthestZoomTheLandNeedsNoSurfaceOfItsOwn)
{
    const CMap& map = *GetMap();
    m_manager->SetClock(std::make_unique<CHandClock>());
    const auto surfaces = [this] {
        int32_t loaded = 0;
        for (const auto& node : m_manager->GetProvinceNodes())
            if (node != nullptr && m_manager->IsSurfaceLoaded(node->GetTemplate().GetId()))
                ++loaded;
        return loaded;
    };
    Options().SetMask(0);
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, static_cast<float>(CMapCamera::MAX_HEIGHT));
    DrawFrame();
    const std::vector<uint32_t> plain = DrawFrame();
    EXPECT_EQ(surfaces(), 0);
    EXPECT_EQ(m_manager->GetSurfaceBytes(), 0);
    const int64_t far = m_manager->GetFarBytes();
    EXPECT_GT(far, 0);

    // The largest land province in view, highlighted with and without the
    // depth test: it lights the same pixels.
    int32_t id = 0;
    size_t most = 0;
    for (const auto& node : m_manager->GetProvinceNodes())
        if (node != nullptr && node->IsInView() && node->GetTemplate().IsLand() &&
            node->GetTemplate().GetPixels().size() > most) {
            most = node->GetTemplate().GetPixels().size();
            id = node->GetTemplate().GetId();
        }
    ASSERT_NE(id, 0);
    CDevice& device = m_game->GetDevice();
    const auto highlighted = [&](bool depth) {
        return DrawFrame([&] {
            device.SetRenderState(D3DRS_ZENABLE, depth ? 1 : 0);
            m_manager->DrawHighlight(id, true);
            device.SetRenderState(D3DRS_ZENABLE, 1);
        });
    };
    const std::vector<uint32_t> overAll = highlighted(false);
    const std::vector<uint32_t> onSurface = highlighted(true);
    ASSERT_EQ(plain.size(), overAll.size());
    ASSERT_EQ(plain.size(), onSurface.size());
    const SHighlightCover cover = CoverOf(plain, overAll, onSurface);
    EXPECT_GT(cover.lit, 10u);
    EXPECT_EQ(cover.missed, 0u);
    EXPECT_EQ(surfaces(), 0);

    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 90.0f);
    DrawFrame();
    EXPECT_GT(surfaces(), 0);
    m_manager->SetSurfaceBudget(0);
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, static_cast<float>(CMapCamera::MAX_HEIGHT));
    DrawFrame();
    EXPECT_EQ(surfaces(), 0);
    EXPECT_EQ(m_manager->GetSurfaceBytes(), 0);
    EXPECT_EQ(m_manager->GetFarBytes(), far);
}

TEST_F(MapDrawTest, TheMapSetsItsOwnDepthStatesWhateverTheScreenLeft)
{
    // The screen's 2D drawing leaves the depth test and writes off; a map
    // frame after it is the frame of a fresh device: no water plane over
    // the land of a coast's quads.
    const CMap& map = *GetMap();
    m_manager->SetClock(std::make_unique<CHandClock>());
    Options().SetUserFlags(0xffff);
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 150.0f);
    DrawFrame();
    const std::vector<uint32_t> fresh = DrawFrame();
    CDevice& device = m_game->GetDevice();
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    const std::vector<uint32_t> after2D = DrawFrame();
    ASSERT_EQ(after2D.size(), fresh.size());
    size_t differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i)
        differing += fresh[i] != after2D[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST(MapTextNames, NamesBeyondFiftyCharactersAreCut)
{
    struct SCase
    {
        size_t length;
        size_t written;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{49, 49}, SCase{50, 50}, SCase{51, 49}, SCase{200, 49}}) {
        const std::string name(c.length, 'a');
        EXPECT_EQ(CProvinceManager::MapTextName(name), name.substr(0, c.written)) << c.length;
    }
}

TEST_F(MapDrawTest, NamesTakeOneSlotAFrameAndFadeIn)
{
    CHandClock& hand = HoldClock();
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f);

    const auto slotted = [this] {
        return std::count_if(m_manager->GetTextSlots().begin(), m_manager->GetTextSlots().end(),
                             [](const CProvinceManager::STextSlot& slot) { return slot.used; });
    };
    size_t waiting = 0;
    m_manager->Update(*m_camera, *m_viewport, false);
    for (const int32_t q : m_manager->GetVisibleQuads())
        waiting += m_manager->GetQuads()[static_cast<size_t>(q)].texts.size();
    ASSERT_GE(waiting, 3u);
    EXPECT_EQ(slotted(), 1);
    // The lowest slot first, starting transparent.
    EXPECT_TRUE(m_manager->GetTextSlots()[0].used);
    EXPECT_EQ(m_manager->GetTextSlots()[0].alpha, 0);

    hand.seconds = 0.4;
    m_manager->Update(*m_camera, *m_viewport, false);
    EXPECT_EQ(slotted(), 2);
    EXPECT_EQ(m_manager->GetTextSlots()[0].alpha, 127);
    EXPECT_EQ(m_manager->GetTextSlots()[1].alpha, 0);

    hand.seconds = 2.0;
    m_manager->Update(*m_camera, *m_viewport, false);
    EXPECT_EQ(slotted(), 3);
    EXPECT_EQ(m_manager->GetTextSlots()[0].alpha, 255);

    // A moved text frees its slot, and from then on names appear at once.
    const SProvinceText* first = m_manager->GetTextSlots()[0].text;
    ASSERT_NE(first, nullptr);
    m_manager->MoveProvinceText(first->provinceId, CFloatPoint(first->position.x + 1.0f, first->position.z), 0.5f, 2.0f);
    EXPECT_EQ(first->slot, -1);
    EXPECT_FLOAT_EQ(first->angle, 0.5f);
    m_manager->Update(*m_camera, *m_viewport, false);
    EXPECT_TRUE(m_manager->GetTextSlots()[0].used);
    EXPECT_EQ(m_manager->GetTextSlots()[0].alpha, 255);

    // Far above the map no names are served.
    const auto before = slotted();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 100000.0f);
    m_manager->Update(*m_camera, *m_viewport, false);
    EXPECT_EQ(slotted(), before);
}

// The names draw together, in one draw, those fading in fainter, and a
// moved name is drawn where it now lies.
TEST_F(MapDrawTest, NamesDrawInOneBatchAsTheyFadeInAndOnceTheyHave)
{
    CHandClock& hand = HoldClock();
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 300.0f);
    Options().SetUserFlags(MAP_NAMES);
    const auto slotted = [this] {
        std::vector<const SProvinceText*> texts;
        for (const int32_t q : m_manager->GetVisibleQuads())
            for (const SProvinceText& text : m_manager->GetQuads()[static_cast<size_t>(q)].texts)
                if (text.slot >= 0)
                    texts.push_back(&text);
        return texts;
    };
    for (int32_t frame = 0; frame < CProvinceManager::TEXT_SLOTS; ++frame) {
        const size_t before = slotted().size();
        DrawFrame();
        if (slotted().size() == before)
            break;
    }
    ASSERT_GE(slotted().size(), 3u);

    CDevice& device = m_game->GetDevice();
    const auto draws = [&] {
        const uint64_t before = device.GetDrawCount();
        DrawFrame();
        return device.GetDrawCount() - before;
    };
    Options().SetUserFlags(0);
    const uint64_t unnamed = draws();
    const std::vector<uint32_t> bare = DrawFrame();
    Options().SetUserFlags(MAP_NAMES);
    std::vector<std::vector<uint32_t>> pictures;
    for (const double seconds : {0.4, 10.0}) {
        hand.seconds = seconds;
        EXPECT_EQ(draws() - unnamed, 1u) << seconds;
        EXPECT_EQ(m_manager->GetBatchedTexts(), slotted()) << seconds;
        pictures.push_back(DrawFrame());
        EXPECT_NE(pictures.back(), bare) << seconds;
    }
    EXPECT_NE(pictures[0], pictures[1]);

    const std::vector<uint32_t>& before = pictures[1];
    const SProvinceText& first = *slotted().front();
    m_manager->MoveProvinceText(first.provinceId, CFloatPoint(first.position.x + 3.0f, first.position.z), 0.5f,
                                first.size * 2.0f);
    DrawFrame();
    ASSERT_EQ(m_manager->GetBatchedTexts(), slotted());
    EXPECT_NE(DrawFrame(), before);
}

TEST(MapOverlayTables, TheTablesHoldAColumnForEveryProvinceId)
{
    struct SCase
    {
        int32_t provinces;
        int32_t side;
    };
    for (const SCase& c : {SCase{43, 512}, SCase{512, 512}, SCase{513, 1024}, SCase{3008, 4096}, SCase{32768, 32768}}) {
        EXPECT_EQ(CProvinceManager::ColourTableSize(c.provinces), c.side) << c.provinces;
        EXPECT_GE(CProvinceManager::ColourTableSize(c.provinces), c.provinces) << c.provinces;
    }
}

TEST_F(MapDrawTest, NeighbourColoursLandInTheProvincesColumnAndTheNeighboursRow)
{
    CMapOverlay& overlay = m_manager->GetOverlay();
    const auto& nodes = m_manager->GetProvinceNodes();
    // The first node with a neighbour.
    CProvinceMapNode* node = nullptr;
    int32_t neighbour = 0;
    for (const auto& entry : nodes)
        if (entry != nullptr && entry->GetTemplate().GetAdjacencyCount() > 0 && node == nullptr) {
            node = entry.get();
            neighbour = entry->GetTemplate().GetNeighbourId(0);
        }
    ASSERT_NE(node, nullptr);
    ASSERT_GT(neighbour, 0);
    node->SetNeighbourColour(neighbour, 0xFF123456);
    overlay.MarkDirty();
    overlay.Update();
    EXPECT_FALSE(overlay.IsDirty());

    std::vector<uint32_t> texels;
    ASSERT_EQ(m_game->GetDevice().GetRenderTargetData(*overlay.GetNeighbourColours()->GetSurfaceLevel(0), texels),
              D3D_OK);
    const int32_t side = overlay.GetTableSize();
    ASSERT_EQ(texels.size(), static_cast<size_t>(side * side));
    const int32_t column = node->GetTemplate().GetId();
    const auto at = std::find(texels.begin(), texels.end(), 0xFF123456u) - texels.begin();
    EXPECT_EQ(at, neighbour * side + column) << "found at column " << at % side << " row " << at / side << " of " << side
                                             << ", wanted " << column << " " << neighbour;
    // Nothing else there: the neighbour's own colour toward the province
    // (its border's, from the owners) is another texel, and an id past the
    // provinces stays transparent.
    EXPECT_EQ(std::count(texels.begin(), texels.end(), 0xFF123456u), 1);
    EXPECT_NE(texels[static_cast<size_t>(column * side + neighbour)], 0xFF123456u);
    ASSERT_LT(static_cast<int32_t>(nodes.size()), side);
    EXPECT_EQ(texels[static_cast<size_t>((side - 1) * side + column)], 0u);
}

namespace
{
// Each tree submesh keeps the box round what it draws in its province's
// buffer; a submesh whose box lies wholly beyond one side of the frustum is
// left out of the frame, which may only leave out what the screen would not
// show.
TEST_F(MapDrawTest, TreeBuffersBeyondTheFrustumAreLeftOutOfTheFrame)
{
    const CMap& map = *GetMap();
    LookAt(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 90.0f);
    DrawFrame();
    CTreeSet* trees = m_manager->GetTrees();
    ASSERT_NE(trees, nullptr);
    const CCamera& frustum = m_camera->GetFrustumCamera();
    const CMatrix4 viewProjection = frustum.GetViewMatrix() * frustum.GetProjectionMatrix();
    size_t kept = 0;
    size_t left = 0;
    for (const auto& node : m_manager->GetProvinceNodes()) {
        if (node == nullptr || !node->IsInView())
            continue;
        const int32_t id = node->GetTemplate().GetId();
        const auto& buffers = trees->LoadProvince(m_game->GetDevice(), id);
        const std::vector<STreeBounds>& bounds = trees->GetBounds(id);
        const std::vector<STreePlace>& places = trees->GetPlaces(id);
        ASSERT_EQ(bounds.size(), places.size()) << id;
        if (bounds.empty())
            continue;
        // One buffer holds the province's submeshes one after another.
        ASSERT_EQ(buffers.size(), 1u) << id;
        CPrimitivesContainer& buffer = *buffers.front();
        const auto* vertices = static_cast<const SXVertex*>(buffer.LockVertices());
        ASSERT_NE(vertices, nullptr);
        for (size_t i = 0; i < places.size(); ++i) {
            const STreePlace& place = places[i];
            ASSERT_GT(place.vertexCount, 0) << id << " " << i;
            ASSERT_LE(place.baseVertex + place.vertexCount, buffer.GetVertexCount()) << id << " " << i;
            CVector3 low = vertices[place.baseVertex].position;
            CVector3 high = low;
            // Per clip side (left, right, bottom, top, near, far): the
            // vertices beyond it.
            std::array<int32_t, 6> beyond{};
            // The points drawn: each vertex of the whole trees, and of each
            // card (three corners of a triangle, at the submesh's front) the
            // four corners of the square the shader keeps of it.
            std::vector<CVector3> points;
            const int32_t end = place.baseVertex + place.vertexCount;
            int32_t v = place.baseVertex;
            const auto half = [](const CVector3& a, const CVector3& b) {
                return CVector3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
            };
            for (; v + 3 <= end && vertices[v].normal.y == CTreeSet::FAR_CARD_MARK; v += 3) {
                const CVector3& a = vertices[v].position;
                const CVector3& b = vertices[v + 1].position;
                const CVector3& c = vertices[v + 2].position;
                points.insert(points.end(), {a, half(a, b), half(a, c), half(b, c)});
            }
            for (; v < end; ++v)
                points.push_back(vertices[v].position);
            for (const CVector3& p : points) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                const CVector4 clip = Vec3Transform(p, viewProjection);
                const std::array<bool, 6> sides = {clip.x < -clip.w, clip.x > clip.w, clip.y < -clip.w,
                                                   clip.y > clip.w,  clip.z < 0.0f,   clip.z > clip.w};
                for (size_t side = 0; side < sides.size(); ++side)
                    beyond[side] += sides[side] ? 1 : 0;
            }
            EXPECT_EQ(bounds[i].low, low) << id << " " << i;
            EXPECT_EQ(bounds[i].high, high) << id << " " << i;
            if (frustum.ClassifyBox(bounds[i].low, bounds[i].high) != FRUSTUM_OUTSIDE) {
                ++kept;
                continue;
            }
            ++left;
            EXPECT_TRUE(std::find(beyond.begin(), beyond.end(), static_cast<int32_t>(points.size())) != beyond.end())
                << "submesh " << i << " of province " << id << " is left out but reaches the screen";
        }
        buffer.UnlockVertices();
    }
    // The view sees some of the woods and cuts others off.
    EXPECT_GT(kept, 0u);
    EXPECT_GT(left, 0u);
}

// A province's tree buffer holds its submeshes one after another, each
// one's indices counted from its own first vertex: a plain draw would take
// them all from the buffer's first vertex, so it draws nothing, and the
// buffer's runs, each from its submesh's base vertex, draw its trees.
TEST_F(MapDrawTest, ATreeBufferOfSeveralSubmeshesIsDrawnOnlyByItsRuns)
{
    CTreeSet* trees = m_manager->GetTrees();
    ASSERT_NE(trees, nullptr);
    CDevice& device = m_game->GetDevice();
    int32_t province = -1;
    for (int32_t id = 0; id < trees->GetProvinceCount() && province < 0; ++id)
        if (trees->GetPlaces(id).size() >= 2 && trees->GetPlaces(id)[1].baseVertex > 0)
            province = id;
    ASSERT_GE(province, 0) << "no wood of two submeshes";
    const auto& buffers = trees->LoadProvince(device, province);
    ASSERT_EQ(buffers.size(), 1u);
    CPrimitivesContainer& buffer = *buffers.front();
    const uint64_t draws = device.GetDrawCount();
    buffer.Draw(device);
    buffer.DrawFirst(device, buffer.GetIndexedPrimitives());
    EXPECT_EQ(device.GetDrawCount(), draws);
    std::vector<SPrimitiveRange> ranges;
    for (const STreePlace& place : trees->GetPlaces(province))
        ranges.push_back({place.baseVertex, place.firstFace, place.faces});
    buffer.DrawRanges(device, ranges);
    EXPECT_EQ(device.GetDrawCount(), draws + 1);
}

// The tree pass draws the whole trees and the far figures' cards apart (the
// cards with a technique of their own): of each wood the two draws together
// are its runs, each run in one of them, the whole trees' runs among the
// submeshes' whole faces and the cards' among their far faces.
TEST_F(MapDrawTest, TheWholeTreesAndTheCardsAreDrawnApartAndTogetherAreEveryRun)
{
    const CMap& map = *GetMap();
    const CTreeSet* trees = m_manager->GetTrees();
    ASSERT_NE(trees, nullptr);
    const auto key = [](const SPrimitiveRange& r) { return std::tuple(r.baseVertex, r.first, r.count); };
    const auto sorted = [&key](std::vector<SPrimitiveRange> ranges) {
        std::sort(ranges.begin(), ranges.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
        std::vector<std::tuple<int32_t, int32_t, int32_t>> keys;
        for (const SPrimitiveRange& r : ranges)
            keys.push_back(key(r));
        return keys;
    };
    size_t wholeRuns = 0;
    size_t farRuns = 0;
    for (const float height : {20.0f, 120.0f, 300.0f}) {
        LookAt(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, height);
        DrawFrame();
        const CCamera& frustum = m_camera->GetFrustumCamera();
        STreeView view;
        view.eye = frustum.GetEye();
        view.pixelsPerUnit =
            static_cast<float>(HEIGHT) / (2.0f * std::tan(frustum.GetFieldOfView() / 2.0f));
        int64_t triangles = 0;
        for (const auto& node : m_manager->GetProvinceNodes()) {
            if (node == nullptr || !node->IsInView())
                continue;
            const int32_t id = node->GetTemplate().GetId();
            std::vector<SPrimitiveRange> both;
            std::vector<SPrimitiveRange> whole;
            std::vector<SPrimitiveRange> far;
            trees->DrawnRanges(id, both, &frustum, &view, ETreeFigures::Both);
            trees->DrawnRanges(id, whole, &frustum, &view, ETreeFigures::Whole);
            trees->DrawnRanges(id, far, &frustum, &view, ETreeFigures::Far);
            std::vector<SPrimitiveRange> apart = whole;
            apart.insert(apart.end(), far.begin(), far.end());
            EXPECT_EQ(sorted(apart), sorted(both)) << id << " at " << height;
            const std::vector<STreePlace>& places = trees->GetPlaces(id);
            const auto within = [&places](const SPrimitiveRange& r, bool cards) {
                return std::any_of(places.begin(), places.end(), [&](const STreePlace& place) {
                    const int32_t first = cards ? place.firstFarFace : place.firstFace;
                    const int32_t faces = cards ? place.farFaces : place.faces;
                    return r.baseVertex == place.baseVertex && r.first >= first && r.first + r.count <= first + faces;
                });
            };
            for (const SPrimitiveRange& r : whole)
                EXPECT_TRUE(within(r, false)) << id << " at " << height;
            for (const SPrimitiveRange& r : far)
                EXPECT_TRUE(within(r, true)) << id << " at " << height;
            wholeRuns += whole.size();
            farRuns += far.size();
            for (const SPrimitiveRange& r : both)
                triangles += r.count;
        }
        EXPECT_EQ(m_manager->GetDrawnTreeTriangles(), triangles) << height;
    }
    // The views see whole trees and cards.
    EXPECT_GT(wholeRuns, 0u);
    EXPECT_GT(farRuns, 0u);
}

// Near the ground the tree pass draws every buffer the frustum reaches
// whole; from higher up the woods whose trees shrink to a few pixels on the
// screen are thinned, and from the camera's farthest none is drawn.
TEST_F(MapDrawTest, TheTreePassThinsDistantWoodsAndLeavesOutTreesUnderTwoPixels)
{
    const CMap& map = *GetMap();
    const CTreeSet* trees = m_manager->GetTrees();
    ASSERT_NE(trees, nullptr);
    // The triangles of the buffers the frustum reaches.
    const auto inFrustum = [&] {
        const CCamera& frustum = m_camera->GetFrustumCamera();
        int64_t triangles = 0;
        for (const auto& node : m_manager->GetProvinceNodes()) {
            if (node == nullptr || !node->IsInView())
                continue;
            const int32_t id = node->GetTemplate().GetId();
            const std::vector<STreeBounds>& bounds = trees->GetBounds(id);
            const std::vector<STreeDetail>& details = trees->GetDetails(id);
            for (size_t i = 0; i < bounds.size(); ++i)
                if (frustum.ClassifyBox(bounds[i].low, bounds[i].high) != FRUSTUM_OUTSIDE &&
                    !details[i].faceEnds.empty())
                    triangles += details[i].faceEnds.back();
        }
        return triangles;
    };
    LookAt(map.GetWidth() / 3.0f, map.GetHeight() / 3.0f, 20.0f);
    DrawFrame();
    EXPECT_GT(m_manager->GetDrawnTreeTriangles(), 0);
    EXPECT_EQ(m_manager->GetDrawnTreeTriangles(), inFrustum());

    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, 600.0f);
    DrawFrame();
    EXPECT_GT(m_manager->GetDrawnTreeTriangles(), 0);
    EXPECT_LT(m_manager->GetDrawnTreeTriangles(), inFrustum());

    LookAt(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f, static_cast<float>(CMapCamera::MAX_HEIGHT));
    DrawFrame();
    EXPECT_GT(inFrustum(), 0);
    EXPECT_EQ(m_manager->GetDrawnTreeTriangles(), 0);
}

// A wood's buffers are loaded when a frame first draws its trees; past the
// budget those of the woods no frame drew for longest go, never the ones the
// last frame drew, and a wood drawn again is loaded again with the same
// triangles.
TEST_F(MapDrawTest, TreeBuffersAreLoadedWhenDrawnAndLetGoPastTheBudget)
{
    const CMap& map = *GetMap();
    CTreeSet* trees = m_manager->GetTrees();
    ASSERT_NE(trees, nullptr);
    const auto loaded = [&] {
        std::vector<int32_t> ids;
        for (int32_t id = 0; id < trees->GetProvinceCount(); ++id)
            if (!trees->GetBuffers(id).empty())
                ids.push_back(id);
        return ids;
    };
    trees->SetLoadedBudget(0);
    const float corners[2][2] = {{map.GetWidth() * 0.2f, map.GetHeight() * 0.25f},
                                 {map.GetWidth() * 0.8f, map.GetHeight() * 0.75f}};
    std::vector<int32_t> seen[2];
    int64_t drawn[2] = {};
    for (int32_t view = 0; view < 2; ++view) {
        LookAt(corners[view][0], corners[view][1], 20.0f);
        DrawFrame();
        drawn[view] = m_manager->GetDrawnTreeTriangles();
        seen[view] = loaded();
        ASSERT_GT(drawn[view], 0) << view;
        // What this frame drew is loaded.
        int64_t triangles = 0;
        for (const int32_t id : seen[view])
            for (const auto& buffer : trees->GetBuffers(id))
                triangles += buffer->GetIndexedPrimitives();
        EXPECT_GE(triangles, drawn[view]);
        EXPECT_GT(trees->GetLoadedBytes(), 0);
    }
    std::vector<int32_t> both;
    std::set_intersection(seen[0].begin(), seen[0].end(), seen[1].begin(), seen[1].end(), std::back_inserter(both));
    EXPECT_LT(both.size(), seen[0].size()) << "the two views draw other woods";
    LookAt(corners[0][0], corners[0][1], 20.0f);
    DrawFrame();
    EXPECT_EQ(m_manager->GetDrawnTreeTriangles(), drawn[0]);
    EXPECT_EQ(loaded(), seen[0]);

    // Within the budget nothing goes.
    trees->SetLoadedBudget(CTreeSet::LOADED_BUDGET_BYTES);
    LookAt(corners[1][0], corners[1][1], 20.0f);
    DrawFrame();
    std::vector<int32_t> all = seen[0];
    all.insert(all.end(), seen[1].begin(), seen[1].end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    EXPECT_EQ(loaded(), all);
}
} // namespace
