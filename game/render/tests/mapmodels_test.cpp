// What stands in a province: the city sizes and harbour names, the waving
// flag's strip and its wave steps, the trade-goods sign's square facing the
// camera, the flag atlas's grid, cells and cache files, and the sample
// world's model sets (city, capital, flag, harbour, manufactory, sign, the
// owner lost and gained, the floating texts), banners and map entities, and
// the picture of a province with its models; the armies standing in the
// provinces, their picking and the siege camp; the construction sites, where
// they stand, their progress, their going and their picking.

#include "engine/graphics/animatedmaptext.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/emfxsystem.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/mathtables.h"
#include "engine/graphics/modelfolderloader.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/textformat.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/clock.h"
#include "engine/platform/system.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/fixedpoint.h"
#include "engine/script/floatpoint.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "engine/script/maprenderingoptions.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/building.h"
#include "game/map/construction.h"
#include "game/map/map.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/render/constructionmapview.h"
#include "game/render/flagobjects.h"
#include "game/render/flagtexturemap.h"
#include "game/render/gameanimationloader.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapinstance.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/visiblemapobjects.h"
#include "game/render/movearrow.h"
#include "game/render/projection.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/render/tradegoodssign.h"
#include "game/render/unitmapview.h"
#include "game/military/combat.h"
#include "game/military/combatmanager.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

namespace
{
namespace fs = std::filesystem;

constexpr uint32_t WIDTH = CGraphicsSettings::MIN_WIDTH;
constexpr uint32_t HEIGHT = CGraphicsSettings::MIN_HEIGHT;
// A map picture drawn here again matches its stored one to the pixel within
// the channel tolerance (the renderer is deterministic, also under load); the
// allowance leaves room for a few pixels of an edge rounded otherwise, far
// below what a single flag, banner or name covers.
constexpr int PICTURE_TOLERANCE = 8;
constexpr size_t PICTURE_OUTLIERS = 16;

CFixedPoint Thousandths(int32_t raw)
{
    return CFixedPoint::FromThousandths(raw);
}
} // namespace

TEST(MapModelValues, TheCityGrowsAbove20And50)
{
    struct SCase
    {
        int32_t population;
        int32_t size;
    };
    for (const SCase& c : {SCase{0, 1}, SCase{20000, 1}, SCase{20001, 2}, SCase{50000, 2}, SCase{50001, 3},
                           SCase{900000, 3}})
        EXPECT_EQ(CMapModelSet::CitySize(Thousandths(c.population)), c.size) << c.population;
}

TEST(MapModelValues, HarbourNamesFollowTheShipyardAndTheShipsInPort)
{
    struct SCase
    {
        bool shipyard, owner, ships, hidden;
        const char* name;
    };
    for (const SCase& c : {SCase{false, true, false, false, "harbour"}, SCase{true, true, false, false, "harbour_shipyard"},
                           SCase{true, true, true, false, "harbour_shipyard_ships"},
                           SCase{false, true, true, false, "harbour_ships"},
                           // Hidden, or without a real owner, no ships show.
                           SCase{true, true, true, true, "harbour_shipyard"},
                           SCase{false, false, true, false, "harbour"}})
        EXPECT_EQ(CMapModelSet::HarbourModelName(c.shipyard, c.owner, c.ships, c.hidden), c.name) << c.name;
}

TEST(MapModelValues, TheDefaultFlagStripSpansFourByTwoAndAQuarter)
{
    const std::vector<SFlagVertex> strip = CFlagType::BuildStrip(4.0f, 3.0f);
    ASSERT_EQ(strip.size(), 80u);
    const SFlagVertex& poleBottom = strip[0];
    const SFlagVertex& endBottom = strip[39];
    const SFlagVertex& poleTop = strip[40];
    const SFlagVertex& endTop = strip[79];
    EXPECT_FLOAT_EQ(poleBottom.x, 0.0f);
    EXPECT_FLOAT_EQ(endBottom.x, 4.0f);
    EXPECT_FLOAT_EQ(poleBottom.y, 2.0f);
    EXPECT_FLOAT_EQ(poleTop.y, 4.25f);
    EXPECT_FLOAT_EQ(endTop.y, 4.25f);
    EXPECT_FLOAT_EQ(poleBottom.v, 0.875f);
    EXPECT_FLOAT_EQ(poleTop.v, -0.125f);
    EXPECT_FLOAT_EQ(endTop.u, 1.0f);
    EXPECT_FLOAT_EQ(poleBottom.z, 0.01f);
    // The wave's weight: nothing at the pole, all at the free end.
    EXPECT_EQ(poleBottom.diffuse, 0u);
    EXPECT_EQ(endBottom.diffuse, 255u);
    EXPECT_EQ(strip[20].diffuse, static_cast<uint32_t>(20.0f / 39.0f * 20.0f / 39.0f * 255.0f));

    const std::vector<uint16_t> indices = CFlagType::BuildStripIndices();
    ASSERT_EQ(indices.size(), 234u);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<uint16_t>{40, 0, 1, 1, 41, 40}));
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 79);
}

TEST(MapModelValues, EveryWaveStepTakesADegreeOf0To359)
{
    struct SCase
    {
        float dt;
        float speed;
        int32_t index;
    };
    for (const SCase& c : {SCase{0.1f, 1.0f, 36}, SCase{1.0f, 0.5f, 0}, SCase{1.5f, 1.0f, 180},
                           SCase{0.1f, 0.0001f, 0}, SCase{0.01f, 1.0f, 3},
                           // Speeds of zero and below are taken as the least
                           // speed: the angle stays a table index.
                           SCase{0.1f, 0.0f, 0}, SCase{0.1f, -0.01f, 0}, SCase{-0.3f, 1.0f, 252}}) {
        const int32_t index = CRippleFlag::SineIndex(c.dt, c.speed);
        EXPECT_GE(index, 0) << c.dt << " " << c.speed;
        EXPECT_LE(index, 359) << c.dt << " " << c.speed;
        EXPECT_EQ(index, c.index) << c.dt << " " << c.speed;
    }
}

TEST(MapModelValues, TheSignIs24UnitsWideAndParallelToTheScreen)
{
    const auto corners = CTradeGoodsSignType::SquareCorners(12.0f);
    EXPECT_FLOAT_EQ(corners[3][0] - corners[0][0], 24.0f);
    EXPECT_FLOAT_EQ(corners[3][1] - corners[0][1], 24.0f);

    const CMatrix4 world = MatrixTranslation(30.0f, 2.0f, 40.0f);
    struct SEye
    {
        CVector3 eye;
    };
    for (const CVector3& eye : {CVector3{30.0f, 100.0f, -10.0f}, CVector3{-50.0f, 20.0f, 90.0f},
                                CVector3{31.0f, 300.0f, 39.0f}}) {
        CCamera camera(false, 0.8f, 4.0f / 3.0f, 1.0f, 5000.0f);
        camera.SetEye(eye);
        camera.SetTarget(CVector3{30.0f, 0.0f, 40.0f});
        const CMatrix4& view = camera.GetViewMatrix();
        const CMatrix4 facing = CTradeGoodsSignType::FacingMatrix(view, world);
        // Every corner at one depth in view space: the square lies parallel
        // to the screen, upright, round the sign's position.
        std::vector<CVector4> seen;
        for (const auto& corner : corners)
            seen.push_back(Vec3Transform(CVector3{corner[0], corner[1], corner[2]}, facing * view));
        for (const CVector4& point : seen)
            EXPECT_NEAR(point.z, seen[0].z, 1e-3f);
        EXPECT_NEAR(seen[1].x, seen[0].x, 1e-3f);
        EXPECT_NEAR(seen[1].y - seen[0].y, 24.0f, 1e-3f);
        EXPECT_NEAR(seen[2].x - seen[0].x, 24.0f, 1e-3f);
        EXPECT_FLOAT_EQ(facing.m[3][0], 30.0f);
        EXPECT_FLOAT_EQ(facing.m[3][1], 2.0f);
        EXPECT_FLOAT_EQ(facing.m[3][2], 40.0f);
    }
}

TEST(FlagAtlasGrid, TheGridHoldsEveryCountryInPowersOfTwo)
{
    struct SCase
    {
        int32_t countries;
        int32_t rows;
        int32_t columns;
        int32_t width;
        int32_t height;
    };
    for (const SCase& c : {SCase{200, 16, 16, 1024, 1024}, SCase{70, 8, 16, 1024, 512}, SCase{64, 8, 8, 512, 512},
                           SCase{9, 4, 4, 256, 256}, SCase{2, 1, 2, 128, 64}, SCase{1, 1, 1, 64, 64},
                           SCase{0, 1, 1, 64, 64}}) {
        const auto [rows, columns] = CFlagTextureMap::GridFor(c.countries);
        EXPECT_EQ(rows, c.rows) << c.countries;
        EXPECT_EQ(columns, c.columns) << c.countries;
        EXPECT_EQ(columns * 64, c.width) << c.countries;
        EXPECT_EQ(rows * 64, c.height) << c.countries;
        // A cell for every country beyond the null one.
        EXPECT_GE(rows * columns, c.countries - 1) << c.countries;
    }
}

namespace
{
// The sample flags without the cache files a played game leaves beside them.
void CopyFlagImages()
{
    fs::create_directories(fs::path("gfx") / "flags");
    for (const fs::directory_entry& entry : fs::directory_iterator(statetest::DATA_DIR + "/gfx/flags"))
        if (entry.path().extension() == ".tga")
            fs::copy_file(entry.path(), fs::path("gfx") / "flags" / entry.path().filename());
}

// The sample world, its flags copied into the scratch folder so that the
// atlas's cache files land there.
class FlagAtlasTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        statetest::WorldTest::SetUp();
        CopyFlagImages();
        LoadWorld();
    }

    static fs::path Flags() { return fs::path("gfx") / "flags"; }

    // The pixel of the atlas at (x, y) of the country's cell.
    static uint32_t CellPixel(const CFlagTextureMap& atlas, int32_t index, int32_t x, int32_t y)
    {
        const auto [columns, rows] = atlas.GetGridSize();
        const int32_t cell = index - 1;
        const int32_t width = atlas.GetSize().first;
        return atlas.GetPixels()[static_cast<size_t>(((cell / columns) * 64 + y) * width + (cell % columns) * 64 + x)];
    }
};
} // namespace

TEST_F(FlagAtlasTest, TheFirstStartBuildsTheAtlasAndTheNextReadsIt)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    ASSERT_EQ(countries.GetCount(), 9);
    EXPECT_EQ(CFlagTextureMap::FlagFileNames(countries),
              (std::vector<std::string>{"REB.tga", "PIR.tga", "BAR.tga", "ALD.tga", "EAS.tga", "NOR.tga", "RED.tga",
                                        "WES.tga"}));
    CFlagTextureMap atlas(64, 64);
    EXPECT_TRUE(atlas.IsRebuildNeeded("gfx\\flags", countries));
    atlas.Load("gfx\\flags", countries, nullptr, false);
    EXPECT_TRUE(atlas.WasRebuilt());
    EXPECT_EQ(atlas.GetGridSize(), (std::pair<int32_t, int32_t>{4, 4}));
    EXPECT_EQ(atlas.GetSize(), (std::pair<int32_t, int32_t>{256, 256}));
    ASSERT_TRUE(fs::exists(Flags() / "flagfiles.dds"));
    ASSERT_TRUE(fs::exists(Flags() / "flagfiles.txt"));
    std::ifstream list(Flags() / "flagfiles.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}),
              "REB.tga PIR.tga BAR.tga ALD.tga EAS.tga NOR.tga RED.tga WES.tga ");
    // No temporary file is left beside them.
    for (const fs::directory_entry& entry : fs::directory_iterator(Flags()))
        EXPECT_TRUE(entry.path().extension() == ".tga" || entry.path().filename().string().rfind("flagfiles", 0) == 0)
            << entry.path();

    // The null country shares the first cell; ALD (index 4) is the fourth,
    // in the first row; WES (8) the fourth of the second row.
    EXPECT_EQ(atlas.GetCellCoords(0), atlas.GetCellCoords(1));
    EXPECT_EQ(atlas.GetCellCoords(1), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(atlas.GetCellCoords(4), (std::pair<float, float>{0.75f, 0.0f}));
    EXPECT_EQ(atlas.GetCellCoords(8), (std::pair<float, float>{0.75f, 0.25f}));
    // ALD's flag: its red above its gold band (rows 12 to 19 of 32, so 24
    // to 39 of the cell).
    EXPECT_EQ(CellPixel(atlas, 4, 10, 5), 0xFFB42828u);
    EXPECT_EQ(CellPixel(atlas, 4, 63, 30), 0xFFE6BE3Cu);
    // The cells no country owns stay white.
    EXPECT_EQ(atlas.GetPixels().back(), 0xFFFFFFFFu);

    CFlagTextureMap again(64, 64);
    EXPECT_FALSE(again.IsRebuildNeeded("gfx\\flags", countries));
    again.Load("gfx\\flags", countries, nullptr, false);
    EXPECT_FALSE(again.WasRebuilt());
    EXPECT_EQ(again.GetPixels(), atlas.GetPixels());
    // The map's caches out of date: built anew all the same.
    again.Load("gfx\\flags", countries, nullptr, true);
    EXPECT_TRUE(again.WasRebuilt());
}

TEST_F(FlagAtlasTest, ANewerFlagAnEditedListOrAnUnreadableImageRebuilds)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    CFlagTextureMap atlas(64, 64);
    atlas.Load("gfx\\flags", countries, nullptr, false);
    ASSERT_FALSE(atlas.IsRebuildNeeded("gfx\\flags", countries));

    // NOR's flag edited after the list was written.
    fs::last_write_time(Flags() / "flagfiles.txt",
                        fs::last_write_time(Flags() / "NOR.tga") - std::chrono::seconds(1));
    EXPECT_TRUE(atlas.IsRebuildNeeded("gfx\\flags", countries));
    atlas.Load("gfx\\flags", countries, nullptr, false);
    EXPECT_TRUE(atlas.WasRebuilt());
    EXPECT_FALSE(atlas.IsRebuildNeeded("gfx\\flags", countries));

    // A list of other countries.
    std::ofstream(Flags() / "flagfiles.txt") << "REB.tga PIR.tga ";
    EXPECT_TRUE(atlas.IsRebuildNeeded("gfx\\flags", countries));
    atlas.Load("gfx\\flags", countries, nullptr, false);
    EXPECT_FALSE(atlas.IsRebuildNeeded("gfx\\flags", countries));

    // A cut image: the list still matches, the image is made anew.
    fs::resize_file(Flags() / "flagfiles.dds", 200);
    fs::last_write_time(Flags() / "flagfiles.txt", fs::last_write_time(Flags() / "flagfiles.txt"));
    CFlagTextureMap other(64, 64);
    other.Load("gfx\\flags", countries, nullptr, false);
    EXPECT_TRUE(other.WasRebuilt());
    EXPECT_EQ(other.GetPixels(), atlas.GetPixels());
    EXPECT_GT(fs::file_size(Flags() / "flagfiles.dds"), 200u);
}

TEST_F(FlagAtlasTest, ACountryWithoutAFlagKeepsAWhiteCellAndIsLogged)
{
    fs::remove(Flags() / "EAS.tga");
    m_log->lines.clear();
    CFlagTextureMap atlas(64, 64);
    atlas.Load("gfx\\flags", GetCountryDatabase(), nullptr, false);
    EXPECT_EQ(m_log->ErrorLines(), (std::vector<std::string>{"Missing flag for EAS\n"}));
    EXPECT_EQ(CellPixel(atlas, 5, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CellPixel(atlas, 5, 63, 63), 0xFFFFFFFFu);
    // Every start rebuilds while it is missing.
    EXPECT_TRUE(atlas.IsRebuildNeeded("gfx\\flags", GetCountryDatabase()));
}

namespace
{
// The sample world as a new game leaves it, on the game's graphics with the
// map objects built on its map.
class MapModelsTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        statetest::WorldTest::SetUp();
        if (HasFatalFailure())
            return;
        // The flags are copied: the atlas writes its cache files beside them.
        fs::create_directories(m_root / "gfx");
        for (const fs::directory_entry& entry : fs::directory_iterator(statetest::DATA_DIR + "/gfx"))
            if (entry.path().filename() != "flags")
                fs::create_directory_symlink(entry.path(), m_root / "gfx" / entry.path().filename());
        CopyFlagImages();
        fs::create_directory_symlink(statetest::DATA_DIR + "/interface", m_root / "interface");
        EditData();
        std::string error;
        m_window = OpenTestWindow("map models test", WIDTH, HEIGHT, m_queue, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_settings.SetFullScreen(false);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
        // The game's animated models of gfx\anims, where a test asks for them.
        if (m_withModelFolder)
            SetModelFolderLoader(std::make_unique<CGameAnimationLoader>());
        for (const char* file : {"interface\\core.gfx", "interface\\map.gfx", "interface\\TQ3_core.gfx",
                                 "interface\\actors.gfx", "interface\\mapmodels.gfx", "interface\\projections.gfx"})
            m_game->ReadDefinitionFile(file);
        if (m_withModelFolder)
            GetModelFolderLoader().LoadAnimatedTypes("gfx\\anims\\", *m_game);
        m_game->LoadAllObjectTypes();
        m_loaded = true;
        LoadWorldDatabases(m_game.get());
        GetSystem()->SetRandomSeed(7);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        GetGameState()->StartNewGame(GetDefines().GetStartDate());
        m_game->LoadFlags();
        m_objects = std::make_unique<CMapObjects>(*m_game);
        ASSERT_NE(m_objects->GetProvinceManager(), nullptr);
        m_viewport = std::make_unique<CViewport>(WIDTH, HEIGHT);
        m_log->lines.clear();
    }

    void TearDown() override
    {
        m_objects.reset();
        m_viewport.reset();
        m_game.reset();
        m_window.reset();
        if (m_withModelFolder)
            SetModelFolderLoader(nullptr);
        if (!m_root.empty())
            statetest::WorldTest::TearDown();
    }

    // Changes the scratch copy of the data before the world is loaded.
    virtual void EditData() {}

    // The province's models as the next updates leave them, the camera
    // above the province.
    void RunUpdates(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            for (const auto& node : m_objects->GetProvinceManager()->GetProvinceNodes())
                if (node != nullptr)
                    node->Update(*m_objects, true);
    }

    // Two frames of the map seen from the eye, with the water, the waves and
    // the figures standing still (the manager's clock stands at a time of
    // our own, and the frames are drawn on a system whose clock does not
    // run); the picture stays in the back buffer. With names, that many
    // updates come first, a tenth of a second apart, so that as many
    // province names of the view take their slots (one an update); by the
    // frames they have faded in.
    void DrawStillFrames(const CVector3& eye, const CVector3& target, int32_t nameUpdates = 0)
    {
        CCamera& camera = m_viewport->GetCamera();
        camera.SetAspect(static_cast<float>(WIDTH) / static_cast<float>(HEIGHT));
        camera.SetFarPlane(2000.0f);
        camera.SetEye(eye);
        camera.SetTarget(target);
        m_viewport->Update();
        m_objects->SetCamera(&camera);
        struct CView final : IMapViewCamera
        {
            CView(CViewport& viewport, const CVector3& eye, const CVector3& target)
                : viewport(viewport), x(target.x), z(target.z), height(eye.y)
            {
            }
            CCamera& GetFrustumCamera() override { return viewport.GetCamera(); }
            float GetMapX() const override { return x; }
            float GetMapZ() const override { return z; }
            float GetHeight() const override { return height; }
            int32_t GetMaxHeight() const override { return 1000; }
            CViewport& viewport;
            float x;
            float z;
            float height;
        } view(*m_viewport, eye, target);
        class CTestClock final : public CClock
        {
        public:
            explicit CTestClock(const double& seconds) : m_seconds(seconds) {}
            void Start() override {}
            void Stop() override {}
            void Pause() override {}
            void Restart() override {}
            double GetTime() const override { return m_seconds; }
            bool IsRunning() const override { return true; }

        private:
            const double& m_seconds;
        };
        m_objects->GetProvinceManager()->SetClock(std::make_unique<CTestClock>(m_clockSeconds));
        CDevice& device = m_game->GetDevice();
        SetSystem(std::make_unique<CDefaultSystem>());
        for (int32_t update = 0; update < nameUpdates; ++update) {
            m_clockSeconds = 0.1 * update;
            m_objects->Update(view, *m_viewport);
        }
        m_clockSeconds = 12.5;
        for (int32_t frame = 0; frame < 2; ++frame) {
            m_objects->Update(view, *m_viewport);
            device.BeginScene();
            device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
            m_objects->Draw(view, *m_viewport);
            device.EndScene();
        }
        SetSystem(std::make_unique<CWinSystem>());
    }
    // The pixels of the frame drawn last.
    std::vector<uint32_t> ReadFrame()
    {
        CDevice& device = m_game->GetDevice();
        std::vector<uint32_t> pixels;
        std::shared_ptr<CSurface> back;
        device.GetBackBuffer(back);
        EXPECT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
        return pixels;
    }

    CMapModelSet& Models(int32_t id)
    {
        CMapModelSet* models = m_objects->FindModelSet(id);
        EXPECT_NE(models, nullptr) << id;
        return *models;
    }
    CProvince& Province(int32_t id) { return *GetMap()->GetProvince(id); }

    CEmfxSystem m_kit;
    // The time of the map's clock in DrawStillFrames.
    double m_clockSeconds = 12.5;
    // Set by a test's constructor to load the game's animated models.
    bool m_withModelFolder = false;
    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGameGraphics> m_game;
    std::unique_ptr<CMapObjects> m_objects;
    std::unique_ptr<CViewport> m_viewport;
};
} // namespace

TEST_F(MapModelsTest, AnOwnedProvinceShowsItsCityCapitalFlagHarbourManufactoryAndSign)
{
    m_objects->RefreshAllModels();
    // Aldmoor: ALD's capital, 27.7 thousand people, a forum, a port, timber.
    CMapModelSet& aldmoor = Models(1);
    const CProvince& province = Province(1);
    ASSERT_EQ(province.GetOwner().GetLetters(), "ALD");
    EXPECT_EQ(aldmoor.GetCityName(), "romangfx_city_2");
    ASSERT_NE(aldmoor.GetCity(), nullptr);
    EXPECT_EQ(aldmoor.GetCity()->GetType()->GetName(), "romangfx_city_2");
    EXPECT_TRUE(aldmoor.GetCity()->IsShown());
    ASSERT_NE(aldmoor.GetCapital(), nullptr);
    EXPECT_EQ(aldmoor.GetCapital()->IsShown(), province.GetOwner().GetCountry()->GetCapital() == 1);
    ASSERT_NE(aldmoor.GetFlag(), nullptr);
    auto* flag = dynamic_cast<CRippleFlag*>(aldmoor.GetFlag());
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetCountry().GetLetters(), "ALD");
    const auto [u, v] = m_game->GetFlagAtlas().GetCellCoords(province.GetOwner().GetIndex());
    EXPECT_EQ(flag->GetFlagCoords(), (std::array<float, 4>{4.0f, 4.0f, u, v}));
    for (const float speed : flag->GetSpeeds())
        EXPECT_GT(speed, 0.0f);
    EXPECT_EQ(aldmoor.GetHarbourName(), "harbour");
    ASSERT_NE(aldmoor.GetHarbour(), nullptr);
    ASSERT_NE(aldmoor.GetBlockade(), nullptr);
    EXPECT_FALSE(aldmoor.GetBlockade()->IsShown());
    EXPECT_EQ(aldmoor.GetManufactoryName(), "manufactory_forum");
    ASSERT_NE(aldmoor.GetTradeGoodsSign(), nullptr);
    EXPECT_EQ(aldmoor.GetTradeGoodsSign()->GetType()->GetName(), "tradegoods_timber");
    ASSERT_NE(aldmoor.GetSiege(), nullptr);
    EXPECT_EQ(m_objects->GetGroup(8).GetMembers().count(aldmoor.GetTradeGoodsSign()), 1u);

    // Every model hangs under the set's root, placed at the province's
    // "unit" position plus its offset, on the ground there.
    const CProvinceTemplate& place = aldmoor.GetTemplate();
    for (CGraphicalObject* model : {aldmoor.GetCity(), aldmoor.GetFlag(), aldmoor.GetHarbour()})
        EXPECT_EQ(model->GetParent(), &aldmoor.GetRoot());
    const CMatrix4& city = aldmoor.GetCity()->GetWorldTransform();
    EXPECT_NEAR(city.m[3][0], place.GetCityPosition().x, 1e-4f);
    EXPECT_NEAR(city.m[3][2], place.GetCityPosition().y, 1e-4f);
    EXPECT_NEAR(city.m[3][1],
                m_objects->GetAverageHeight(static_cast<int32_t>(place.GetCityPosition().x),
                                            static_cast<int32_t>(place.GetCityPosition().y)),
                1e-4f);
    // The harbour stands 0.3 high, turned by the port's rotation.
    const CMatrix4& harbour = aldmoor.GetHarbour()->GetWorldTransform();
    EXPECT_NEAR(harbour.m[3][1], CMapModelSet::HARBOUR_HEIGHT, 1e-4f);
    EXPECT_NEAR(harbour.m[0][0], std::cos(place.GetPortRotation()), 1e-4f);
    EXPECT_TRUE(m_log->ErrorLines().empty()) << ::testing::PrintToString(m_log->ErrorLines());
}

// The update computes again only the models that moved since the last one;
// a model moved between updates, and every model when the province's own
// object moves, stand at their new places after the next, in view or not.
TEST_F(MapModelsTest, ModelsThatMovedBetweenUpdatesStandAtTheirNewPlacesAfterTheNext)
{
    m_objects->RefreshAllModels();
    CMapModelSet& aldmoor = Models(1);
    aldmoor.Update(*m_objects, true);
    aldmoor.Update(*m_objects, true);
    C3DObject& root = aldmoor.GetRoot();
    const auto expectPlaced = [&](const char* what) {
        for (const CGraphicalObject* model = root.GetFirstChild(); model != nullptr; model = model->GetNext())
            EXPECT_EQ(model->GetWorldTransform(), model->GetLocalTransform() * root.GetWorldTransform())
                << what << ": " << model->GetName();
    };
    expectPlaced("unmoved");
    CGraphicalObject* city = aldmoor.GetCity();
    ASSERT_NE(city, nullptr);
    const float cityX = city->GetWorldTransform().m[3][0];
    city->Translate(CVector3{3.0f, 0.0f, 0.0f});
    ASSERT_NE(root.GetParent(), nullptr);
    HideMapObjects(*root.GetParent());
    ASSERT_FALSE(root.IsDrawable());
    aldmoor.Update(*m_objects, true);
    expectPlaced("out of view");
    EXPECT_NEAR(city->GetWorldTransform().m[3][0], cityX + 3.0f, 1e-4f);

    CGraphicalObject& province = *root.GetParent();
    const float rootZ = root.GetWorldTransform().m[3][2];
    province.SetWorldTransform(MatrixTranslation(0.0f, 0.0f, 5.0f) * province.GetWorldTransform());
    aldmoor.Update(*m_objects, true);
    EXPECT_NEAR(root.GetWorldTransform().m[3][2], rootZ + 5.0f, 1e-4f);
    expectPlaced("the province moved");
}

TEST_F(MapModelsTest, WithoutAnOwnerOnlyTheSignStandsAndAnOwnerBringsTheFlagAtOnce)
{
    m_objects->RefreshAllModels();
    CMapModelSet& models = Models(1);
    CProvince& province = Province(1);
    const CCountryTag owner = province.GetOwner();
    ASSERT_NE(models.GetCity(), nullptr);
    province.SetOwner(CCountryTag(), GetGameState()->GetDate(), false, true);
    RunUpdates(1);
    for (CGraphicalObject* model : {models.GetFlag(), models.GetCity(), models.GetCapital(), models.GetHarbour(),
                                    models.GetBlockade(), models.GetSiege(), models.GetManufactory()})
        EXPECT_EQ(model, nullptr);
    EXPECT_NE(models.GetTradeGoodsSign(), nullptr);
    EXPECT_TRUE(models.GetCityName().empty());
    EXPECT_TRUE(models.GetHarbourName().empty());
    EXPECT_TRUE(models.GetManufactoryName().empty());

    // The owner comes back: the flag at once, city and harbour when the
    // refresh count next reaches a multiple of 150.
    province.SetOwner(owner, GetGameState()->GetDate(), false, true);
    RunUpdates(1);
    ASSERT_NE(models.GetFlag(), nullptr);
    EXPECT_EQ(models.GetCity(), nullptr);
    int32_t updates = 1;
    while (models.GetCity() == nullptr && updates < 400) {
        RunUpdates(1);
        ++updates;
    }
    ASSERT_NE(models.GetCity(), nullptr);
    EXPECT_LE(updates, CMapModelSet::REFRESH_PERIOD);
    EXPECT_EQ(models.GetRefreshCounter(), 0);
    EXPECT_NE(models.GetHarbour(), nullptr);
}

TEST_F(MapModelsTest, TheRefreshesOfTheProvincesFallOnDifferentFrames)
{
    std::set<int32_t> counters;
    int32_t sets = 0;
    for (const auto& node : m_objects->GetProvinceManager()->GetProvinceNodes())
        if (node != nullptr && node->GetModelSet() != nullptr) {
            counters.insert(node->GetModelSet()->GetRefreshCounter());
            ++sets;
        }
    ASSERT_GT(sets, 1);
    EXPECT_EQ(static_cast<int32_t>(counters.size()), std::min(sets, CMapModelSet::REFRESH_PERIOD));
}

TEST_F(MapModelsTest, QueuedTextsStartOneAfterAnotherAndRunFasterWithTheGame)
{
    CMapModelSet& models = Models(1);
    CTextFormat format;
    std::vector<CAnimatedMapText*> texts;
    for (int32_t i = 0; i < 3; ++i)
        texts.push_back(models.CreateModel("ProvinceTaxText", *m_objects, true, format));
    ASSERT_NE(texts[0], nullptr);
    EXPECT_EQ(models.GetTextQueue().size(), 3u);
    for (CAnimatedMapText* text : texts)
        EXPECT_FALSE(text->IsShown());

    // At speed 0 a step of 1: the second starts only once the first has
    // risen one unit.
    GetGameState()->SetSpeed(0);
    int32_t frames = 0;
    while (models.GetTextQueue().size() == 3 && frames < 10000) {
        models.Update(*m_objects, true);
        ++frames;
    }
    EXPECT_EQ(models.GetTextQueue().size(), 2u);
    EXPECT_GE(texts[0]->GetRise(), CMapModelSet::TEXT_START_RISE);
    EXPECT_FALSE(texts[2]->IsShown());
    EXPECT_FLOAT_EQ(texts[1]->GetRise(), 0.0f);
    int32_t second = 0;
    while (models.GetTextQueue().size() == 2 && second < 10000) {
        models.Update(*m_objects, true);
        ++second;
    }
    EXPECT_EQ(second, frames);
    EXPECT_GE(texts[1]->GetRise(), CMapModelSet::TEXT_START_RISE);

    // At speed 4 a text rises five times as fast.
    CMapModelSet& other = Models(2);
    CAnimatedMapText* slow = other.CreateModel("ProvinceTaxText", *m_objects, false, format);
    ASSERT_NE(slow, nullptr);
    other.Update(*m_objects, true);
    const float slowRise = slow->GetRise();
    GetGameState()->SetSpeed(4);
    CAnimatedMapText* fast = other.CreateModel("ProvinceTaxText", *m_objects, false, format);
    other.Update(*m_objects, true);
    EXPECT_FLOAT_EQ(fast->GetRise(), slowRise * 5.0f);

    // Out of sight, every text goes, the queued ones too.
    models.GetRoot().SetVisible(false);
    models.Update(*m_objects, true);
    EXPECT_TRUE(models.GetTexts().empty());
    EXPECT_TRUE(models.GetTextQueue().empty());
    EXPECT_EQ(models.CreateModel("NoSuchText", *m_objects, false, format), nullptr);
    EXPECT_EQ(m_log->ErrorLines(),
              (std::vector<std::string>{"No map object type \"NoSuchText\": its models are not made\n"}));
}

TEST_F(MapModelsTest, ABannerCountsItsTypeOnceWhileShownAndATypelessEntityHoldsNothing)
{
    auto* type = dynamic_cast<CBannerType*>(m_game->FindMapObjectType("GFX_banner"));
    ASSERT_NE(type, nullptr);
    std::unique_ptr<CGraphicalObject> made = type->CreateObject();
    auto* banner = dynamic_cast<CBannerInstance*>(made.get());
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->GetPole(), nullptr);
    ASSERT_NE(banner->GetFlag(), nullptr);
    const int32_t before = type->GetRefCount();
    banner->Show();
    banner->Show();
    EXPECT_EQ(type->GetRefCount(), before + 1);
    banner->Hide();
    banner->Hide();
    EXPECT_EQ(type->GetRefCount(), before);

    // Attached to a list, the pole stands before the flag.
    C3DObject list;
    banner->AttachTo(&list);
    EXPECT_EQ(list.GetFirstChild(), banner->GetPole());
    EXPECT_EQ(list.GetFirstChild()->GetNext(), static_cast<CGraphicalObject*>(banner->GetFlag()));
    // Country index 0 shows flag 1 of the atlas.
    banner->SetCountry(CCountryTag("---", 0));
    banner->SetShaded(true);
    EXPECT_EQ(banner->GetFlag()->GetColors()[0].ToArgb(), 0xFF000000u);
    made.reset();
    EXPECT_EQ(list.GetFirstChild(), nullptr);

    CMapEntity entity("NoSuchActor", *m_game, nullptr);
    EXPECT_EQ(entity.GetInstance(), nullptr);
    entity.Show();
    entity.Hide();
    entity.PlayMotion("idle");
    EXPECT_FLOAT_EQ(entity.HitTest(0.0f, 0.0f, CMatrix4{}, CVector3{0.0f, 0.0f, 1.0f}, nullptr, false), -1.0f);
    CCamera camera(false, 0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
    EXPECT_FALSE(entity.IsInFrustum(camera));
    entity.SetCountry(CCountryTag("ALD", 4), true);

    CMapEntity soldier("GFX_soldier", *m_game, nullptr);
    ASSERT_NE(soldier.GetInstance(), nullptr);
    EXPECT_EQ(soldier.GetInstance()->GetParent(), &soldier);
    EXPECT_FALSE(soldier.GetInstance()->IsShown());
    soldier.Show();
    EXPECT_TRUE(soldier.GetInstance()->IsShown());
    EXPECT_EQ(m_log->ErrorLines(),
              (std::vector<std::string>{"No animated actor type \"NoSuchActor\": its model is not made\n"}));
}

TEST_F(MapModelsTest, MissingTypesAreLoggedOnceAndTheirModelsNotMade)
{
    EXPECT_EQ(m_objects->CreateModel("nosuchmodel", 0), nullptr);
    EXPECT_EQ(m_objects->CreateModel("nosuchmodel", 0), nullptr);
    EXPECT_EQ(m_objects->CreateModel("capital", 11), nullptr);
    EXPECT_EQ(m_log->ErrorLines(),
              (std::vector<std::string>{"No map object type \"nosuchmodel\": its models are not made\n"}));
}

// The placement editor changes a province's text values in its template;
// placing the text lays the name where they now say, and only that name.
TEST_F(MapModelsTest, PlacingAProvinceTextLaysItsNameByItsTemplate)
{
    const auto record = [this](int32_t id) -> const SProvinceText* {
        for (const CMapQuad& quad : m_objects->GetProvinceManager()->GetQuads())
            for (const SProvinceText& text : quad.texts)
                if (text.provinceId == id)
                    return &text;
        return nullptr;
    };
    const SProvinceText* moved = record(5);
    const SProvinceText* other = record(6);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(other, nullptr);
    const CVector3 otherBefore = other->position;
    CProvinceTemplate& province = *GetMap()->GetProvinceTemplate(5);
    province.SetTextPosition(CFloatPoint(20.5f, 30.0f));
    province.SetTextRotation(0.25f);
    province.SetTextScale(3.0f);
    m_objects->PlaceProvinceText(5);
    EXPECT_FLOAT_EQ(moved->position.x, 20.5f);
    EXPECT_FLOAT_EQ(moved->position.z, 30.0f);
    EXPECT_FLOAT_EQ(moved->angle, 0.25f);
    EXPECT_FLOAT_EQ(moved->size, 3.0f);
    EXPECT_EQ(moved->slot, -1) << "written again when it next takes a slot";
    EXPECT_FLOAT_EQ(other->position.x, otherBefore.x);
    EXPECT_FLOAT_EQ(other->position.z, otherBefore.z);
    // Ids the map does not have move nothing.
    for (const int32_t id : {0, -1, GetMap()->GetProvinceCount() + 5})
        m_objects->PlaceProvinceText(id);
    EXPECT_FLOAT_EQ(moved->position.x, 20.5f);
    EXPECT_FLOAT_EQ(other->position.x, otherBefore.x);
}

TEST_F(MapModelsTest, TheProvinceWithItsModelsLooksAsStored)
{
    m_objects->RefreshAllModels();
    const CProvinceTemplate& aldmoor = Models(1).GetTemplate();
    const float x = aldmoor.GetCityPosition().x + 2.0f;
    const float z = aldmoor.GetCityPosition().y;
    DrawStillFrames(CVector3{x, 24.0f, z - 16.0f}, CVector3{x, 0.0f, z});
    CDevice& device = m_game->GetDevice();
    std::vector<uint32_t> pixels;
    std::shared_ptr<CSurface> back;
    device.GetBackBuffer(back);
    ASSERT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
    const SScreenRect screen{0, 0, WIDTH, HEIGHT};
    ExpectScreenshot(pixels, WIDTH, screen, "map_province_models", PICTURE_TOLERANCE, PICTURE_OUTLIERS);

    // Without its flag the province no longer passes for its picture.
    ASSERT_NE(Models(1).GetFlag(), nullptr);
    Models(1).GetFlag()->Hide();
    DrawStillFrames(CVector3{x, 24.0f, z - 16.0f}, CVector3{x, 0.0f, z});
    ASSERT_FALSE(Models(1).GetFlag()->IsShown());
    std::vector<uint8_t> stored;
    ASSERT_TRUE(ReadScreenshot("map_province_models", screen, stored));
    EXPECT_GT(CountScreenshotOutliers(ReadFrame(), WIDTH, screen, stored, PICTURE_TOLERANCE), PICTURE_OUTLIERS);
}

TEST_F(MapModelsTest, EachMapModeLooksAsStoredWithItsColoursBordersAndNames)
{
    // The sample world as the game starts it, seen whole from above, each
    // map mode as its button leaves the map: the mode's colours and mask,
    // the owners' borders, the signs, and the names faded in.
    struct SMode
    {
        const char* picture;
        int32_t mapMode;
        int32_t mask;
        void (CMapObjects::*colour)();
    };
    const SMode modes[] = {
        {"map_mode_terrain", 0, 0xFFFF, nullptr},
        {"map_mode_political", 2, 0xFFBE, &CMapObjects::ShowMapMode2},
        {"map_mode_religion", 3, 0xFFBA, &CMapObjects::ShowMapMode3},
        {"map_mode_trade", 4, 0xFFBA, &CMapObjects::ShowMapMode5},
        {"map_mode_diplomacy", 6, 0xFFBA, &CMapObjects::ShowMapMode6},
        {"map_mode_region", 8, 0xFFBA, &CMapObjects::ShowMapMode7},
    };
    // Played from Aldmoor's country, which the relations, trade and region
    // modes take as theirs.
    GetGameState()->AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(GetGameState()->SetPlayerCountry(1, GetCountryDatabase().FindTag("ALD"), true));
    m_objects->RefreshAllModels();
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const CMapRenderingOptions saved = options;
    options = CMapRenderingOptions();
    const CMap& map = *GetMap();
    const float x = map.GetWidth() / 2.0f;
    const float z = map.GetHeight() / 2.0f;
    const CVector3 eye{x, 120.0f, z - 60.0f};
    const CVector3 target{x, 0.0f, z};
    // Every province name of the view takes its slot.
    constexpr int32_t NAME_UPDATES = 80;
    const SScreenRect middle{144, 184, 736, 416};
    for (const SMode& mode : modes) {
        SCOPED_TRACE(mode.picture);
        if (mode.colour != nullptr)
            (m_objects.get()->*mode.colour)();
        options.SetMapMode(mode.mapMode);
        options.SetMask(mode.mask);
        DrawStillFrames(eye, target, NAME_UPDATES);
        ExpectScreenshot(ReadFrame(), WIDTH, middle, mode.picture, PICTURE_TOLERANCE, PICTURE_OUTLIERS);
    }

    // One province's name moved out of sight: the political map no longer
    // passes for its picture.
    m_objects->ShowMapMode2();
    options.SetMapMode(2);
    options.SetMask(0xFFBE);
    const CProvinceTemplate& aldmoor = Models(1).GetTemplate();
    CProvinceManager& manager = *m_objects->GetProvinceManager();
    manager.MoveProvinceText(aldmoor.GetId(), CFloatPoint(-1000.0f, -1000.0f), 0.0f, 1.0f);
    DrawStillFrames(eye, target, NAME_UPDATES);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(ReadScreenshot("map_mode_political", middle, stored));
    EXPECT_GT(CountScreenshotOutliers(ReadFrame(), WIDTH, middle, stored, PICTURE_TOLERANCE), PICTURE_OUTLIERS);
    options = saved;
}

namespace
{
// A graphical culture of its own, which has no city models.
class MapModelsFallbackTest : public MapModelsTest
{
protected:
    void EditData() override
    {
        std::ofstream(m_root / "common" / "graphicalculturetype.txt", std::ios::app) << "\nnorsegfx\n";
    }
};
} // namespace

TEST_F(MapModelsFallbackTest, ACultureWithoutCityModelsShowsTheFallbackCity)
{
    CProvince& province = Province(1);
    ASSERT_NE(GetGraphicalCultureTypeDatabase().GetType("norsegfx"), nullptr);
    province.GetOwner().GetCountry()->SetGraphicalCulture("norsegfx");
    m_objects->RefreshAllModels();
    EXPECT_EQ(Models(1).GetCityName(), "norsegfx_city_2");
    ASSERT_NE(Models(1).GetCity(), nullptr);
    EXPECT_EQ(Models(1).GetCity()->GetType()->GetName(), CMapModelSet::FALLBACK_CITY);

    // Another culture's city, of the province's size.
    province.GetOwner().GetCountry()->SetGraphicalCulture("greekgfx");
    m_objects->RefreshAllModels();
    EXPECT_EQ(Models(1).GetCity()->GetType()->GetName(), "greekgfx_city_2");
    EXPECT_TRUE(m_log->ErrorLines().empty()) << ::testing::PrintToString(m_log->ErrorLines());
}

TEST_F(MapModelsTest, AClickOnTheHarbourPicksThePortAndBesideItTheProvince)
{
    m_objects->RefreshAllModels();
    CMapModelSet& aldmoor = Models(1);
    ASSERT_NE(aldmoor.GetHarbour(), nullptr);
    ASSERT_NE(Province(1).GetPort(), nullptr);
    const CMatrix4& harbour = aldmoor.GetHarbour()->GetWorldTransform();
    const CVector3 at{harbour.m[3][0], harbour.m[3][1] + 0.1f, harbour.m[3][2]};
    CCamera& camera = m_viewport->GetCamera();
    camera.SetAspect(static_cast<float>(WIDTH) / static_cast<float>(HEIGHT));
    camera.SetEye(CVector3{at.x, at.y + 12.0f, at.z - 6.0f});
    camera.SetTarget(at);
    m_viewport->Update();
    const auto screenOf = [&](const CVector3& point) {
        const CVector4 clip = Vec3Transform(point, camera.GetViewMatrix() * camera.GetProjectionMatrix());
        return CPoint(static_cast<int32_t>(std::lround((clip.x / clip.w * 0.5f + 0.5f) * WIDTH)),
                      static_cast<int32_t>(std::lround((0.5f - clip.y / clip.w * 0.5f) * HEIGHT)));
    };
    bool noProvince = false;
    const CPoint onHarbour = screenOf(at);
    EXPECT_EQ(m_objects->PickObjectInProvince(1, onHarbour, *m_viewport), static_cast<CMapItem*>(Province(1).GetPort()));
    // Hidden, the harbour is not picked.
    aldmoor.GetHarbour()->Hide();
    EXPECT_EQ(m_objects->PickObjectInProvince(1, onHarbour, *m_viewport), nullptr);
    aldmoor.GetHarbour()->Show();
    // Well inside the province, away from its models: the province itself.
    const CPoint inland = screenOf(CVector3{static_cast<float>(aldmoor.GetTemplate().GetCentre().x) + 0.5f, 0.0f,
                                            static_cast<float>(aldmoor.GetTemplate().GetCentre().y) + 0.5f});
    CMapItem* item = m_objects->PickObject(&inland, *m_viewport, noProvince);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, static_cast<CMapItem*>(Province(1).GetPort()));
}

namespace
{
// Armies of a country standing in a province of the sample world.
class MapUnitsTest : public MapModelsTest
{
protected:
    CUnit& AddArmy(const char* owner, int32_t province)
    {
        CCountry& country = *GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag(owner));
        auto army = std::make_unique<CArmy>(CId(43, m_nextId++));
        army->SetOwner(country.GetTag());
        CUnit& unit = *army;
        country.AddUnit(std::move(army));
        unit.SetLocation(province);
        return unit;
    }
    CUnit& AddNavy(const char* owner, int32_t province)
    {
        CCountry& country = *GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag(owner));
        auto navy = std::make_unique<CNavy>(CId(44, m_nextId++));
        navy->SetOwner(country.GetTag());
        CUnit& unit = *navy;
        country.AddUnit(std::move(navy));
        unit.SetLocation(province);
        return unit;
    }
    static CUnitMapView* View(const CUnit& unit) { return dynamic_cast<CUnitMapView*>(unit.GetMapView()); }
    // A land province of the sample world where no unit stands.
    int32_t EmptyProvince()
    {
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (Province(id).IsLand() && Province(id).GetUnits().empty() && m_objects->FindModelSet(id) != nullptr)
                return id;
        ADD_FAILURE() << "no province without units";
        return 1;
    }

    // The camera above a point, and the screen point of a world point.
    void LookAt(const CVector3& at)
    {
        CCamera& camera = m_viewport->GetCamera();
        camera.SetAspect(static_cast<float>(WIDTH) / static_cast<float>(HEIGHT));
        camera.SetFarPlane(2000.0f);
        camera.SetEye(CVector3{at.x, at.y + 14.0f, at.z - 10.0f});
        camera.SetTarget(at);
        m_viewport->Update();
        m_objects->SetCamera(&camera);
    }
    CPoint ScreenOf(const CVector3& point) const
    {
        const CCamera& camera = m_viewport->GetCamera();
        const CVector4 clip = Vec3Transform(point, camera.GetViewMatrix() * camera.GetProjectionMatrix());
        return CPoint(static_cast<int32_t>(std::lround((clip.x / clip.w * 0.5f + 0.5f) * WIDTH)),
                      static_cast<int32_t>(std::lround((0.5f - clip.y / clip.w * 0.5f) * HEIGHT)));
    }
    static CVector3 PlaceOf(const CGraphicalObject& object)
    {
        const CMatrix4& world = object.GetWorldTransform();
        return CVector3{world.m[3][0], world.m[3][1] + 1.2f, world.m[3][2]};
    }

    // An army of one regiment, which orders can move.
    CUnit& AddRegiment(const char* owner, int32_t province)
    {
        CUnit& army = AddArmy(owner, province);
        auto regiment = std::make_unique<CRegiment>(CId(45, m_nextId++));
        regiment->SetType(CSubunitTypeDatabase::GetInstance().Find("hoplites"));
        army.AddSubunit(std::move(regiment));
        return army;
    }
    // A land neighbour of the province other than `besides`; 0 for none.
    int32_t LandNeighbour(int32_t province, int32_t besides = 0)
    {
        const CProvinceTemplate& place = Models(province).GetTemplate();
        for (int32_t n = 0; n < place.GetAdjacencyCount(); ++n)
            if (const int32_t id = place.GetNeighbourId(n);
                id != besides && Province(id).IsLand() && place.GetAdjacency(n).kind != ADJACENCY_IMPASSABLE)
                return id;
        return 0;
    }
    static CList<int32_t> Path(std::initializer_list<int32_t> ids)
    {
        CList<int32_t> path;
        for (const int32_t id : ids)
            path.PushBack(id);
        return path;
    }

    int32_t m_nextId = 9000;
};
} // namespace

TEST_F(MapUnitsTest, AnArmyStandsInItsProvinceUnderItsBannerAndAStackStandsSideBySide)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    CUnit& first = AddArmy("ALD", here);
    CUnit& second = AddArmy("ALD", here);
    CUnit& third = AddArmy("ALD", here);
    EXPECT_EQ(first.GetMapView(), nullptr);
    RunUpdates(2);
    for (CUnit* unit : {&first, &second, &third}) {
        CUnitMapView* view = View(*unit);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetAvatar(), nullptr);
        EXPECT_EQ(view->GetAvatar()->GetParent(), &Models(here).GetRoot());
        EXPECT_EQ(view->GetPlacedProvince(), here);
        EXPECT_EQ(view->GetModelName(), first.GetOwner().GetCountry()->GetGraphicalCulture());
        auto* banner = dynamic_cast<CBannerInstance*>(view->GetBanner());
        ASSERT_NE(banner, nullptr);
        // The banner's parts stand beside the avatar, under it.
        EXPECT_EQ(banner->GetPole()->GetParent(), view->GetAvatar());
        EXPECT_FLOAT_EQ(banner->GetPole()->GetLocalTransform().m[3][0], CUnitMapView::BANNER_OFFSET);
    }
    // Three armies at rest stand side by side in the first three places
    // around the province's place of units at rest, beside the "unit"
    // position, on the ground.
    const CPoint unit = Models(here).GetTemplate().GetUnitPosition();
    const CVector3 rest = CProvinceTemplate::GetFigureKindOffset(0);
    EXPECT_NE(rest.x, 0.0f);
    struct SPlace
    {
        const CUnit* unit;
        float x;
        float z;
    };
    const SPlace places[] = {{&first, 0.0f, 1.0f}, {&second, 0.3f, 1.0f}, {&third, -0.3f, 1.0f}};
    for (const SPlace& place : places) {
        const CUnitMapView& view = *View(*place.unit);
        EXPECT_TRUE(view.IsAvatarVisible());
        const CMatrix4& avatar = view.GetAvatar()->GetWorldTransform();
        EXPECT_NEAR(avatar.m[3][0], static_cast<float>(unit.x) + rest.x + place.x, 1e-3f);
        EXPECT_NEAR(avatar.m[3][2], static_cast<float>(unit.y) + rest.z + place.z, 1e-3f);
    }
    // A moving army walks its step from the moving units' place.
    CUnit& marching = AddRegiment("ALD", here);
    CList<int32_t> path;
    path.PushBack(LandNeighbour(here));
    marching.AddMovement(path, true);
    RunUpdates(1);
    ASSERT_NE(View(marching), nullptr);
    const CVector3 moving = CProvinceTemplate::GetFigureKindOffset(1);
    EXPECT_EQ(View(marching)->GetSpot(), 1);
    EXPECT_TRUE(View(marching)->IsAvatarVisible());
    EXPECT_NEAR(View(marching)->GetAvatar()->GetWorldTransform().m[3][0], static_cast<float>(unit.x) + moving.x, 1e-3f);
    EXPECT_NEAR(View(marching)->GetAvatar()->GetWorldTransform().m[3][2], static_cast<float>(unit.y) + moving.z, 1e-3f);
    marching.StopMoving();
    // Seven stand at rest; an eighth has no place and no figure shown.
    std::vector<CUnit*> crowd;
    for (int32_t i = 0; i < 5; ++i)
        crowd.push_back(&AddArmy("ALD", here));
    RunUpdates(1);
    int32_t shown = 0;
    for (CUnit* unit : Province(here).GetUnits())
        shown += View(*unit) != nullptr && View(*unit)->IsAvatarVisible() ? 1 : 0;
    EXPECT_EQ(shown, CProvinceTemplate::FIGURE_SLOTS);
    EXPECT_FALSE(View(*crowd.back())->IsAvatarVisible());
    for (CUnit* unit : crowd)
        unit->SetLocation(0);
    RunUpdates(1);

    // Moving on, the army stands in the new province's set.
    int32_t next = 0;
    for (int32_t n = 0; n < Models(here).GetTemplate().GetAdjacencyCount() && next == 0; ++n)
        if (const int32_t id = Models(here).GetTemplate().GetNeighbourId(n); Province(id).IsLand())
            next = id;
    ASSERT_NE(next, 0);
    first.SetLocation(next);
    RunUpdates(1);
    EXPECT_EQ(View(first)->GetPlacedProvince(), next);
    EXPECT_EQ(View(first)->GetAvatar()->GetParent(), &Models(next).GetRoot());
    EXPECT_TRUE(View(first)->IsAvatarVisible());
    EXPECT_TRUE(View(second)->IsAvatarVisible());
    EXPECT_TRUE(m_log->ErrorLines().empty()) << ::testing::PrintToString(m_log->ErrorLines());

    // The map goes before the units: they keep views that hold nothing,
    // and their provinces forget the figures.
    EXPECT_GE(m_objects->GetUnitViewCount(), 2u);
    m_objects.reset();
    EXPECT_EQ(View(first)->GetAvatar(), nullptr);
    EXPECT_EQ(GetMap()->GetProvinceTemplate(here)->GetUnitFigure(second), nullptr);
}

TEST_F(MapUnitsTest, AnArmyOfACultureWithoutFiguresShowsTheFallback)
{
    CUnit& army = AddArmy("ALD", EmptyProvince());
    army.GetOwner().GetCountry()->SetGraphicalCulture("nosuchgfx");
    RunUpdates(1);
    ASSERT_NE(View(army), nullptr);
    ASSERT_NE(View(army)->GetAvatar()->GetInstance(), nullptr);
    EXPECT_EQ(View(army)->GetAvatar()->GetInstance()->GetType()->GetName(), CUnitMapView::FALLBACK_TYPE);
    // Once for each army of the country.
    ASSERT_FALSE(m_log->ErrorLines().empty());
    for (const std::string& line : m_log->ErrorLines())
        EXPECT_EQ(line, "Missing avatar graphics for type: nosuchgfx\n");
}

TEST_F(MapUnitsTest, AClickOnAnArmyPicksItAndRepeatedClicksStepBackThroughTheStack)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    std::vector<CUnit*> stack = {&AddArmy("ALD", here), &AddArmy("ALD", here), &AddArmy("ALD", here)};
    RunUpdates(2);
    LookAt(PlaceOf(*View(*stack[0])->GetAvatar()));
    RunUpdates(1);
    const CPoint onArmy = ScreenOf(PlaceOf(*View(*stack[0])->GetAvatar()));
    bool noProvince = false;
    // The three stand side by side, close enough for one click to meet
    // them all: without a selection one of them is picked, and each click
    // with the last answer selected steps on to another, the three in turn.
    const std::set<CMapItem*> all(stack.begin(), stack.end());
    CMapItem* picked = m_objects->PickObject(&onArmy, *m_viewport, noProvince);
    ASSERT_TRUE(all.contains(picked));
    const CMapItem* first = picked;
    std::set<CMapItem*> seen = {picked};
    for (int32_t click = 0; click < 2; ++click) {
        picked = m_objects->PickObject(&onArmy, *m_viewport, noProvince, {picked});
        seen.insert(picked);
    }
    EXPECT_EQ(seen, all);
    picked = m_objects->PickObject(&onArmy, *m_viewport, noProvince, {picked});
    EXPECT_EQ(picked, first);

    // A hidden province picks nothing of its own.
    Province(here).SetHidden(true);
    CProvince::SetHidingEnabled(true);
    EXPECT_EQ(m_objects->PickObjectInProvince(here, onArmy, *m_viewport), nullptr);
    CProvince::SetHidingEnabled(false);
    EXPECT_TRUE(all.contains(m_objects->PickObjectInProvince(here, onArmy, *m_viewport)));
    Province(here).SetHidden(false);

    // A fleet in a land province lies in its port: without a harbour model
    // there it is never hit, and each try says so.
    int32_t portless = 0;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && portless == 0; ++id)
        if (Province(id).IsLand() && !Models(id).GetTemplate().HasPort())
            portless = id;
    ASSERT_NE(portless, 0);
    CUnit& fleet = AddNavy("ALD", portless);
    RunUpdates(1);
    ASSERT_NE(View(fleet), nullptr);
    m_log->lines.clear();
    const CMapPickRay ray(*m_objects, 0.0f, 0.0f, m_viewport->GetCamera().GetViewMatrix(), CVector3{0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(fleet.HitTest(ray));
    EXPECT_FALSE(fleet.HitTest(ray));
    const std::string line = "Navy without port in " + std::to_string(portless) + "\n";
    EXPECT_EQ(m_log->ErrorLines(), (std::vector<std::string>{line, line}));
}

TEST_F(MapUnitsTest, TheBordersAreColouredFromTheOwnersOnceTheWorldIsMade)
{
    const CProvinceMapNode& node = *m_objects->GetProvinceManager()->GetProvinceNodes()[1];
    const CProvinceTemplate& place = node.GetTemplate();
    ASSERT_GT(place.GetAdjacencyCount(), 0);
    for (int32_t n = 0; n < place.GetAdjacencyCount(); ++n) {
        const int32_t neighbour = place.GetNeighbourId(n);
        const bool same = Province(neighbour).GetOwner().GetIndex() == Province(1).GetOwner().GetIndex();
        EXPECT_EQ(node.GetNeighbourColour(neighbour), same ? BORDER_SAME_OWNER : BORDER_OTHER_OWNER) << neighbour;
    }
}

TEST_F(MapUnitsTest, AnArmyWithItsBannerAndASiegeCampLookAsStored)
{
    m_objects->RefreshAllModels();
    CUnit& army = AddArmy("ALD", 1);
    Models(1).SetSiegeForced(true);
    RunUpdates(2);
    ASSERT_NE(Models(1).GetSiege(), nullptr);
    EXPECT_TRUE(Models(1).GetSiege()->IsShown());
    // Seen without the trees, which would hide the figures.
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const int32_t flags = options.GetUserFlags();
    options.SetUserFlags(flags & ~MAP_TREES);
    // The army stands at the place of units at rest, its banner beside it.
    const CPoint unit = Models(1).GetTemplate().GetUnitPosition();
    const CVector3 rest = CProvinceTemplate::GetFigureKindOffset(0);
    const float x = static_cast<float>(unit.x) + rest.x * 0.5f + 6.0f;
    const float z = static_cast<float>(unit.y) + rest.z * 0.5f;
    DrawStillFrames(CVector3{x, 16.0f, z - 16.0f}, CVector3{x, 3.0f, z});
    CDevice& device = m_game->GetDevice();
    std::vector<uint32_t> pixels;
    // The camp is drawn from far away too.
    const auto& far = m_objects->GetGroup(CMapObjects::FAR_GROUP).GetDrawQueue();
    EXPECT_NE(std::find(far.begin(), far.end(), Models(1).GetSiege()), far.end());
    std::shared_ptr<CSurface> back;
    device.GetBackBuffer(back);
    ASSERT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
    const SScreenRect screen{0, 0, WIDTH, HEIGHT};
    ExpectScreenshot(pixels, WIDTH, screen, "map_army_and_siege", PICTURE_TOLERANCE, PICTURE_OUTLIERS);

    // Without the army and its banner the place no longer passes for its
    // picture (a figure the province shows is shown on every frame).
    auto* view = dynamic_cast<CUnitMapView*>(army.GetMapView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetBanner(), nullptr);
    army.SetLocation(0);
    view->Hide();
    DrawStillFrames(CVector3{x, 16.0f, z - 16.0f}, CVector3{x, 3.0f, z});
    ASSERT_FALSE(view->GetBanner()->IsShown());
    options.SetUserFlags(flags);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(ReadScreenshot("map_army_and_siege", screen, stored));
    EXPECT_GT(CountScreenshotOutliers(ReadFrame(), WIDTH, screen, stored, PICTURE_TOLERANCE), PICTURE_OUTLIERS);
}

TEST_F(MapModelsTest, AShownShieldAsksTheTexturesForNoFileOfItsType)
{
    // The shield's type names its frame and mask, but no texture of its own:
    // showing and hiding it looks up no file and takes no slot.
    CMaskedShieldType type(*m_game);
    m_log->lines.clear();
    type.AddRef();
    type.AddRef();
    type.Release();
    type.Release();
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>{});
    EXPECT_EQ(m_game->GetTextureHandler().GetIndex(""), -1);
}

TEST_F(MapModelsTest, AShieldIsHitStrictlyInsideItsFrameAndThroughADxt3MaskAsThroughA32BitOne)
{
    CMaskedShieldType type(*m_game);
    CDevice& device = m_game->GetDevice();
    // A frame of 8 x 8, opaque only at (4, 2); a mask of 4 x 4 centred in it
    // (at 2, 2), whose left two columns are opaque.
    const auto make = [&](uint32_t size, D3DFORMAT format, const std::function<void(uint8_t*, int32_t)>& fill) {
        std::shared_ptr<CTexture> texture;
        EXPECT_EQ(device.CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, texture), D3D_OK);
        SLockedRect locked;
        EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
        fill(static_cast<uint8_t*>(locked.bits), locked.pitch);
        texture->UnlockRect(0);
        return texture;
    };
    const auto frame = make(8, D3DFMT_A8R8G8B8, [](uint8_t* bits, int32_t pitch) {
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                bits[y * pitch + x * 4 + 3] = x == 4 && y == 2 ? 0xFF : 0x00;
    });
    const auto flat = make(4, D3DFMT_A8R8G8B8, [](uint8_t* bits, int32_t pitch) {
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                bits[y * pitch + x * 4 + 3] = x < 2 ? 0xFF : 0x00;
    });
    // One block: four rows of alpha, two texels a byte, the even one low.
    const auto compressed = make(4, D3DFMT_DXT3, [](uint8_t* bits, int32_t) {
        for (int32_t row = 0; row < 4; ++row) {
            bits[row * 2] = 0xFF;
            bits[row * 2 + 1] = 0x00;
        }
        std::fill(bits + 8, bits + 16, 0);
    });

    struct SCase
    {
        CPoint point;
        bool transparent;
    };
    const std::vector<SCase> cases = {
        {CPoint(2, 2), false},  // the mask's first texel
        {CPoint(0, 0), false},  // above and left: the mask's first column and row
        {CPoint(0, 5), false},  // left: the first column
        {CPoint(5, 3), true},   // the mask and the frame both transparent
        {CPoint(4, 2), false},  // the mask transparent, the frame not
        {CPoint(7, 7), true},   // beyond the mask
    };
    for (const std::shared_ptr<CTexture>& mask : {flat, compressed}) {
        type.SetImages(frame, 8, 8, mask, 4, 4);
        for (const SCase& c : cases)
            EXPECT_EQ(type.IsTransparentAt(c.point, 0), c.transparent) << c.point.x << ", " << c.point.y;
    }

    // The frame's edges are outside.
    struct SEdge
    {
        CPoint point;
        bool inside;
    };
    for (const SEdge& c : {SEdge{CPoint(10, 12), false}, SEdge{CPoint(18, 12), false}, SEdge{CPoint(12, 10), false},
                           SEdge{CPoint(12, 18), false}, SEdge{CPoint(11, 11), true}, SEdge{CPoint(17, 17), true}})
        EXPECT_EQ(type.Contains(c.point, CPoint(10, 10), 1.0f), c.inside) << c.point.x << ", " << c.point.y;
    // Drawn at twice the size it is hit over twice the frame.
    for (const SEdge& c : {SEdge{CPoint(25, 25), true}, SEdge{CPoint(26, 12), false}, SEdge{CPoint(12, 26), false}})
        EXPECT_EQ(type.Contains(c.point, CPoint(10, 10), 2.0f), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(type.GetFrameSize(), (SObjectSize{8, 8}));

    // A shield shows the country set last.
    std::unique_ptr<CGraphicalObject> made = type.CreateObject(0);
    auto* shield = dynamic_cast<CMaskedShield*>(made.get());
    ASSERT_NE(shield, nullptr);
    const CCountryTag ald = GetCountryDatabase().FindTag("ALD");
    shield->SetCountry(ald.GetIndex());
    EXPECT_EQ(shield->GetCountryIndex(), ald.GetIndex());
    EXPECT_EQ(shield->GetCountry().GetLetters(), "ALD");
}

namespace
{
// Construction items put into a province of the sample world.
class MapSitesTest : public MapUnitsTest
{
protected:
    static CDate Days(int32_t days) { return CDate::FromHours(GetToday().GetHours() + days * CDate::kHoursPerDay); }
    CConstruction& Build(int32_t province, const char* building, int32_t days)
    {
        auto item = std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding(building));
        item->SetCountry(Province(province).GetOwner());
        item->Start(GetToday(), Days(days));
        return Province(province).AddConstruction(std::move(item));
    }
    CConstruction& Recruit(int32_t province, const char* type, int32_t days, const char* country = "ALD")
    {
        auto item =
            std::make_unique<CMilitaryConstruction>(*CSubunitTypeDatabase::GetInstance().Find(type), CId(), CId(), false);
        item->SetCountry(GetCountryDatabase().FindTag(country));
        item->Start(GetToday(), Days(days));
        return Province(province).AddConstruction(std::move(item));
    }
    static CConstructionMapView* View(const CConstruction& item)
    {
        return dynamic_cast<CConstructionMapView*>(item.GetMapView());
    }
    size_t RootChildren(int32_t province)
    {
        size_t count = 0;
        for (CGraphicalObject* child = Models(province).GetRoot().GetFirstChild(); child != nullptr;
             child = child->GetNext())
            ++count;
        return count;
    }
};

// The sample definitions without the building site's model.
class MapSitesMissingTest : public MapSitesTest
{
protected:
    void EditData() override
    {
        fs::remove(m_root / "interface");
        fs::create_directory(m_root / "interface");
        for (const fs::directory_entry& entry : fs::directory_iterator(statetest::DATA_DIR + "/interface"))
            if (entry.path().filename() != "actors.gfx")
                fs::create_symlink(entry.path(), m_root / "interface" / entry.path().filename());
        std::ifstream in(statetest::DATA_DIR + "/interface/actors.gfx", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = "name = \"build\"";
        const size_t at = text.find(name);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, name.size(), "name = \"build_elsewhere\"");
        std::ofstream(m_root / "interface" / "actors.gfx", std::ios::binary) << text;
    }
};
} // namespace

TEST_F(MapSitesTest, EachKindOfItemNamesItsModel)
{
    struct SCase
    {
        std::function<std::unique_ptr<CConstruction>()> make;
        std::string model;
    };
    const auto military = [](const char* type, const char* country) {
        return [type, country] {
            auto item = std::make_unique<CMilitaryConstruction>(*CSubunitTypeDatabase::GetInstance().Find(type), CId(),
                                                                CId(), false);
            item->SetCountry(GetCountryDatabase().FindTag(country));
            return std::unique_ptr<CConstruction>(std::move(item));
        };
    };
    const std::vector<SCase> cases = {
        {military("hoplites", "ALD"), "army"},
        {military("triremes", "ALD"), "build_navy"},
        {military("triremes", "PIR"), ""},
        {military("hoplites", "PIR"), ""},
        {[] { return std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding("academy")); }, "build"},
        {[] { return std::make_unique<CColonyConstruction>(); }, "build_colony"},
    };
    for (const SCase& c : cases) {
        const std::unique_ptr<CConstruction> item = c.make();
        EXPECT_EQ(item->GetMapModelName(), c.model);
        // A map item of its own kind that never stays selected.
        EXPECT_EQ(item->GetItemKind(), MAP_ITEM_CONSTRUCTION);
        EXPECT_EQ(item->GetItemName(), "");
        CMapSelection selection;
        EXPECT_FALSE(selection.CanAdd(*item));
        selection.Add(*item);
        EXPECT_TRUE(selection.IsEmpty());
        EXPECT_FALSE(item->IsSelected());
    }
}

TEST_F(MapSitesTest, ASiteAppearsWhenAnItemStartsShowsItsProgressAndGoesWhenItEnds)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    RunUpdates(1);
    const size_t before = RootChildren(here);
    CConstruction& building = Build(here, "academy", 10);
    EXPECT_EQ(building.GetMapView(), nullptr);
    RunUpdates(1);
    CConstructionMapView* site = View(building);
    ASSERT_NE(site, nullptr);
    ASSERT_NE(site->GetModel(), nullptr);
    ASSERT_NE(site->GetModel()->GetInstance(), nullptr);
    EXPECT_EQ(site->GetModel()->GetInstance()->GetType()->GetName(), "build");
    ASSERT_NE(site->GetBar(), nullptr);
    EXPECT_EQ(site->GetBar()->GetType()->GetName(), CConstructionMapView::BAR_TYPE);
    EXPECT_EQ(site->GetModel()->GetParent(), &Models(here).GetRoot());
    EXPECT_EQ(site->GetBar()->GetParent(), &Models(here).GetRoot());
    EXPECT_EQ(RootChildren(here), before + 2);
    // A building stands 7 aside on both axes, its bar 2.2 above and 6.1
    // behind it.
    const CPoint unit = Models(here).GetTemplate().GetUnitPosition();
    const CMatrix4& model = site->GetModel()->GetWorldTransform();
    const CMatrix4& bar = site->GetBar()->GetWorldTransform();
    EXPECT_NEAR(model.m[3][0], static_cast<float>(unit.x) + 7.0f, 1e-3f);
    EXPECT_NEAR(model.m[3][2], static_cast<float>(unit.y) + 7.0f, 1e-3f);
    EXPECT_NEAR(bar.m[3][0], model.m[3][0], 1e-3f);
    EXPECT_NEAR(bar.m[3][2], model.m[3][2] - 6.1f, 1e-3f);
    EXPECT_NEAR(bar.m[3][1] - model.m[3][1], 2.2f, 1e-3f);
    EXPECT_TRUE(site->GetModel()->IsShown());
    EXPECT_TRUE(site->GetBar()->IsShown());
    EXPECT_EQ(site->GetProgress(), 0);

    // A regiment stands at the "unit" position; only the first item of the
    // queue is shown.
    CConstruction& regiment = Recruit(here, "hoplites", 20);
    RunUpdates(1);
    ASSERT_NE(View(regiment), nullptr);
    ASSERT_NE(View(regiment)->GetModel(), nullptr);
    EXPECT_EQ(View(regiment)->GetModel()->GetInstance()->GetType()->GetName(), "army");
    EXPECT_NEAR(View(regiment)->GetModel()->GetWorldTransform().m[3][0], static_cast<float>(unit.x), 1e-3f);
    EXPECT_NEAR(View(regiment)->GetModel()->GetWorldTransform().m[3][2], static_cast<float>(unit.y), 1e-3f);
    EXPECT_FALSE(View(regiment)->GetModel()->IsShown());
    EXPECT_FALSE(View(regiment)->GetBar()->IsShown());
    // The pirates' item shows nothing.
    CConstruction& pirates = Recruit(here, "hoplites", 20, "PIR");
    RunUpdates(1);
    ASSERT_NE(View(pirates), nullptr);
    EXPECT_EQ(View(pirates)->GetModel(), nullptr);
    EXPECT_EQ(View(pirates)->GetBar(), nullptr);
    EXPECT_EQ(RootChildren(here), before + 4);

    // Days pass: the bar follows.
    Province(here).UpdateConstructions(Days(5));
    EXPECT_EQ(View(building)->GetProgress(), 50);
    // The building is done: its site goes and the regiment's shows.
    m_log->lines.clear();
    const size_t views = m_objects->GetConstructionViewCount();
    Province(here).UpdateConstructions(Days(10));
    ASSERT_EQ(Province(here).GetConstructions().size(), 2u);
    EXPECT_EQ(m_objects->GetConstructionViewCount(), views - 1);
    EXPECT_EQ(RootChildren(here), before + 2);
    RunUpdates(1);
    EXPECT_TRUE(View(regiment)->GetModel()->IsShown());
    EXPECT_TRUE(View(regiment)->GetBar()->IsShown());
    // Cancelled, the regiment's site goes too.
    ASSERT_TRUE(Province(here).RemoveConstruction(0));
    EXPECT_EQ(RootChildren(here), before);

    // The map goes before the items: they keep views that hold nothing.
    m_objects.reset();
    EXPECT_EQ(View(pirates)->GetModel(), nullptr);
}

TEST_F(MapSitesMissingTest, AMissingModelTypeIsLoggedOnceAndItsSiteNotMade)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    RunUpdates(1);
    m_log->lines.clear();
    CConstruction& first = Build(here, "academy", 10);
    CConstruction& second = Build(here, "barracks", 10);
    RunUpdates(3);
    for (const CConstruction* item : {&first, &second}) {
        ASSERT_NE(View(*item), nullptr);
        EXPECT_EQ(View(*item)->GetModel(), nullptr);
        EXPECT_EQ(View(*item)->GetBar(), nullptr);
    }
    EXPECT_EQ(m_log->ErrorLines(),
              (std::vector<std::string>{"No map object type \"build\": its models are not made\n"}));
    // Without its model the building yields to the next site: a regiment.
    CConstruction& regiment = Recruit(here, "hoplites", 20);
    RunUpdates(1);
    ASSERT_NE(View(regiment)->GetModel(), nullptr);
    EXPECT_TRUE(View(regiment)->GetModel()->IsShown());
}

TEST_F(MapSitesTest, AClickOnASitePicksItsItem)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    CConstruction& building = Build(here, "academy", 10);
    RunUpdates(2);
    ASSERT_NE(View(building), nullptr);
    ASSERT_NE(View(building)->GetModel(), nullptr);
    LookAt(PlaceOf(*View(building)->GetModel()));
    RunUpdates(1);
    const CPoint onSite = ScreenOf(PlaceOf(*View(building)->GetModel()));
    EXPECT_EQ(m_objects->PickObjectInProvince(here, onSite, *m_viewport), static_cast<CMapItem*>(&building));
    bool noProvince = false;
    EXPECT_EQ(m_objects->PickObject(&onSite, *m_viewport, noProvince), static_cast<CMapItem*>(&building));
    // A hidden site is not picked.
    View(building)->Hide();
    EXPECT_NE(m_objects->PickObjectInProvince(here, onSite, *m_viewport), static_cast<CMapItem*>(&building));
}

TEST_F(MapUnitsTest, ASelectedArmyHasItsMarkerAndAnArrowThatFollowsItsPath)
{
    for (const char* sound : {"army_selected", "army_move", "illegal_move"})
        RegisterSoundName(sound, 9300);
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    const int32_t next = LandNeighbour(here);
    ASSERT_NE(next, 0);
    const int32_t after = LandNeighbour(next, here);
    ASSERT_NE(after, 0);
    CUnit& army = AddRegiment("ALD", here);
    army.AddMovement(Path({next, after}), true);
    RunUpdates(2);
    CUnitMapView* view = View(army);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSelectionMarker(), nullptr);
    EXPECT_EQ(view->GetMoveArrow(), nullptr) << "an army not selected shows no arrow";

    CMapSelection selection;
    selection.Add(army);
    ASSERT_NE(view->GetSelectionMarker(), nullptr);
    EXPECT_EQ(view->GetSelectionMarker()->GetParent(), view->GetAvatar());
    EXPECT_EQ(view->GetSelectionMarker()->GetProjectionOwner(), Models(here).GetRoot().GetParent());
    EXPECT_TRUE(view->GetSelectionMarker()->IsShown());
    CMoveArrow* arrow = view->GetMoveArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetParent(), &Models(here).GetRoot());
    // The arrow's points lie in the map's own space, from this province's
    // "unit" position over the next to the last one's.
    RunUpdates(1);
    const CMatrix4& world = arrow->GetWorldTransform();
    EXPECT_NEAR(world.m[3][0], 0.0f, 1e-3f);
    EXPECT_NEAR(world.m[3][2], 0.0f, 1e-3f);
    bool ok = false;
    const std::vector<CVector3> points = CUnitMapView::BuildArrowPath(army, *GetMap(), m_objects.get(), ok);
    ASSERT_TRUE(ok);
    ASSERT_GE(points.size(), 2u);
    const CPoint start = Models(here).GetTemplate().GetUnitPosition();
    const CPoint end = Models(after).GetTemplate().GetUnitPosition();
    EXPECT_NEAR(points.front().x, static_cast<float>(start.x), 4.1f);
    EXPECT_NEAR(points.front().z, static_cast<float>(start.y), 4.1f);
    // The map wraps east to west: the path may run over the edge.
    const float width = static_cast<float>(GetMap()->GetWidth());
    EXPECT_EQ(std::fmod(points.back().x + width, width), static_cast<float>(end.x));
    EXPECT_EQ(points.back().z, static_cast<float>(end.y));
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const CVector3& a = points[i - 1];
        const CVector3& b = points[i];
        EXPECT_FALSE(std::fabs(a.x - b.x) < 4.1f && std::fabs(a.y - b.y) < 4.1f && std::fabs(a.z - b.z) < 4.1f)
            << "point " << i << " nearly meets the one before";
    }

    // The path shrinks to one step: the next frame builds the arrow anew;
    // without a path it goes.
    army.AddMovement(Path({next}), true);
    RunUpdates(1);
    EXPECT_NE(view->GetMoveArrow(), nullptr);
    EXPECT_NE(view->GetMoveArrow(), arrow);
    army.StopMoving();
    RunUpdates(1);
    EXPECT_EQ(view->GetMoveArrow(), nullptr);

    // An order marks the target where moving units stand; an order the army
    // cannot follow marks it as illegal.
    army.OrderMove(Province(next), false);
    ASSERT_NE(view->GetOrderMarker(), nullptr);
    EXPECT_EQ(view->GetOrderMarker()->GetType()->GetName(), CUnitMapView::LEGAL_ORDER_TYPE);
    EXPECT_EQ(view->GetOrderMarker()->GetParent(), &Models(next).GetRoot());
    int32_t sea = 0;
    const CProvinceTemplate& place = Models(here).GetTemplate();
    for (int32_t n = 0; n < place.GetAdjacencyCount() && sea == 0; ++n)
        if (!Province(place.GetNeighbourId(n)).IsLand())
            sea = place.GetNeighbourId(n);
    if (sea != 0 && m_objects->FindModelSet(sea) != nullptr) {
        army.OrderMove(Province(sea), false);
        ASSERT_NE(view->GetOrderMarker(), nullptr);
        EXPECT_EQ(view->GetOrderMarker()->GetType()->GetName(), CUnitMapView::ILLEGAL_ORDER_TYPE);
    }

    // Deselected, the marker and the arrow go.
    army.AddMovement(Path({next}), true);
    RunUpdates(1);
    ASSERT_NE(view->GetMoveArrow(), nullptr);
    selection.Clear();
    EXPECT_EQ(view->GetSelectionMarker(), nullptr);
    EXPECT_EQ(view->GetMoveArrow(), nullptr);
    EXPECT_TRUE(m_log->ErrorLines().empty()) << ::testing::PrintToString(m_log->ErrorLines());

    // Selected again when the map has gone: nothing is made, nothing breaks.
    m_objects.reset();
    selection.Add(army);
    EXPECT_EQ(view->GetSelectionMarker(), nullptr);
    selection.Clear();
}

// Only the provinces a visible quad holds queue their models: an army out
// of view is neither drawable nor drawn, and comes back with the view; a
// movement arrow, which reaches from its province into others, is queued
// while its province lies out of view too.
TEST_F(MapUnitsTest, OnlyTheProvincesInViewQueueTheirModelsAndAnArrowReachesInFromOutside)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    const int32_t next = LandNeighbour(here);
    ASSERT_NE(next, 0);
    CUnit& army = AddRegiment("ALD", here);
    army.AddMovement(Path({next}), true);
    RunUpdates(2);
    CMapSelection selection;
    selection.Add(army);
    CUnitMapView* view = View(army);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAvatar(), nullptr);
    ASSERT_NE(view->GetMoveArrow(), nullptr);
    const CGraphicalObject* city = Models(1).GetCity();
    ASSERT_NE(city, nullptr);
    const auto queued = [this](const CGraphicalObject* object) {
        const auto& queue = m_objects->GetGroup(0).GetDrawQueue();
        return std::find(queue.begin(), queue.end(), object) != queue.end();
    };
    const auto& nodes = m_objects->GetProvinceManager()->GetProvinceNodes();
    const CPoint home = Models(here).GetTemplate().GetUnitPosition();
    const float x = static_cast<float>(home.x);
    const float z = static_cast<float>(home.y);

    DrawStillFrames(CVector3{x, 30.0f, z - 10.0f}, CVector3{x, 0.0f, z});
    ASSERT_TRUE(nodes[static_cast<size_t>(here)]->IsInView());
    EXPECT_TRUE(queued(view->GetAvatar()));
    EXPECT_TRUE(view->GetAvatar()->IsDrawable());
    EXPECT_TRUE(queued(view->GetMoveArrow()));

    // Far beyond the map's south edge, looking away from it: no quad is seen.
    const float south = static_cast<float>(GetMap()->GetHeight()) + 4000.0f;
    DrawStillFrames(CVector3{x, 30.0f, south}, CVector3{x, 0.0f, south + 10.0f});
    ASSERT_FALSE(nodes[static_cast<size_t>(here)]->IsInView());
    EXPECT_FALSE(queued(view->GetAvatar()));
    EXPECT_FALSE(view->GetAvatar()->IsDrawable());
    EXPECT_FALSE(queued(city));
    EXPECT_FALSE(city->IsDrawable());
    EXPECT_TRUE(queued(view->GetMoveArrow()));
    EXPECT_TRUE(view->GetMoveArrow()->IsDrawable());

    DrawStillFrames(CVector3{x, 30.0f, z - 10.0f}, CVector3{x, 0.0f, z});
    EXPECT_TRUE(queued(view->GetAvatar()));
    EXPECT_TRUE(view->GetAvatar()->IsDrawable());
    EXPECT_EQ(city->IsDrawable(), nodes[1]->IsInView());
    selection.Clear();
}

TEST_F(MapUnitsTest, ASelectedArmyWithItsMoveArrowLooksAsStored)
{
    m_objects->RefreshAllModels();
    // Brackwood's nearest land neighbour, not over the map's edge.
    const int32_t here = 2;
    int32_t next = 0;
    int32_t best = 1 << 30;
    const CProvinceTemplate& place = Models(here).GetTemplate();
    for (int32_t n = 0; n < place.GetAdjacencyCount(); ++n) {
        const int32_t id = place.GetNeighbourId(n);
        if (!Province(id).IsLand())
            continue;
        const CPoint a = place.GetUnitPosition();
        const CPoint b = Models(id).GetTemplate().GetUnitPosition();
        const int32_t distance = std::abs(a.x - b.x) + std::abs(a.y - b.y);
        if (distance < best) {
            best = distance;
            next = id;
        }
    }
    ASSERT_NE(next, 0);
    CUnit& army = AddRegiment("ALD", here);
    army.AddMovement(Path({next}), true);
    RunUpdates(2);
    // The ring grows from the moment it is made, and has grown a second
    // later.
    double now = 100.0;
    CProjection::SetClock([&now] { return now; });
    CMapSelection selection;
    selection.Add(army);
    ASSERT_NE(View(army)->GetMoveArrow(), nullptr);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const int32_t flags = options.GetUserFlags();
    options.SetUserFlags(flags & ~MAP_TREES);
    const CPoint from = Models(here).GetTemplate().GetUnitPosition();
    const CPoint to = Models(next).GetTemplate().GetUnitPosition();
    const float x = (static_cast<float>(from.x) + static_cast<float>(to.x)) * 0.5f;
    const float z = (static_cast<float>(from.y) + static_cast<float>(to.y)) * 0.5f;
    now = 101.0;
    DrawStillFrames(CVector3{x, 30.0f, z - 10.0f}, CVector3{x, 0.0f, z});
    CProjection::SetClock(nullptr);
    options.SetUserFlags(flags);
    CDevice& device = m_game->GetDevice();
    std::vector<uint32_t> pixels;
    std::shared_ptr<CSurface> back;
    device.GetBackBuffer(back);
    ASSERT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
    ExpectScreenshot(pixels, WIDTH, SScreenRect{0, 0, WIDTH, HEIGHT}, "map_selected_army_arrow", PICTURE_TOLERANCE,
                     PICTURE_OUTLIERS);
    selection.Clear();
}

// The selected army stands on its ring: the frame with the army selected
// differs from the same frame unselected around the army's feet, and only
// there (the ring is 12 units wide).
TEST_F(MapUnitsTest, ASelectedArmyStandsOnItsRing)
{
    m_objects->RefreshAllModels();
    const int32_t here = 2;
    CUnit& army = AddRegiment("ALD", here);
    RunUpdates(2);
    CUnitMapView* view = View(army);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAvatar(), nullptr);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const int32_t flags = options.GetUserFlags();
    options.SetUserFlags(flags & ~MAP_TREES);
    const CMatrix4 at = view->GetAvatar()->GetWorldTransform();
    const float x = at.m[3][0];
    const float z = at.m[3][2];
    const auto frame = [&] {
        DrawStillFrames(CVector3{x, 40.0f, z - 6.0f}, CVector3{x, 0.0f, z});
        return ReadFrame();
    };
    // The ring has grown in by the frame drawn a second later.
    double now = 100.0;
    CProjection::SetClock([&now] { return now; });
    const std::vector<uint32_t> plain = frame();
    CMapSelection selection;
    selection.Add(army);
    ASSERT_NE(view->GetSelectionMarker(), nullptr);
    now = 101.0;
    const std::vector<uint32_t> selected = frame();
    selection.Clear();
    const std::vector<uint32_t> cleared = frame();
    CProjection::SetClock(nullptr);
    options.SetUserFlags(flags);
    ASSERT_EQ(plain.size(), static_cast<size_t>(WIDTH) * HEIGHT);
    ASSERT_EQ(selected.size(), plain.size());
    ASSERT_EQ(cleared.size(), plain.size());
    // Pixels that differ near the screen's middle, where the army stands,
    // and elsewhere (the flags wave on between frames).
    const auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        const int32_t width = static_cast<int32_t>(WIDTH);
        const int32_t height = static_cast<int32_t>(HEIGHT);
        std::pair<size_t, size_t> counts{0, 0};
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x);
                if ((a[i] & 0xFFFFFFu) == (b[i] & 0xFFFFFFu))
                    continue;
                const bool near = std::abs(x - width / 2) < width / 4 && std::abs(y - height / 2) < height / 4;
                ++(near ? counts.first : counts.second);
            }
        return counts;
    };
    const auto [ring, elsewhere] = changed(plain, selected);
    EXPECT_GT(ring, static_cast<size_t>(WIDTH * HEIGHT / 100)) << "the ring around the army";
    EXPECT_LT(elsewhere, ring / 4);
    EXPECT_LT(changed(plain, cleared).first, ring / 10) << "the ring goes with the selection";
}

// A marching army walks the pixel path of its step, as far as its progress
// over the step's cost has come, and its ring and arrow go with it; in the
// next province it starts from there.
TEST_F(MapUnitsTest, AMarchingArmyWalksItsStepsPathAsItsProgressGrows)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    const int32_t next = LandNeighbour(here);
    ASSERT_NE(next, 0);
    const int32_t after = LandNeighbour(next, here);
    ASSERT_NE(after, 0);
    CUnit& army = AddRegiment("ALD", here);
    army.AddMovement(Path({next, after}), true);
    RunUpdates(2);
    CUnitMapView* view = View(army);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAvatar(), nullptr);
    CMapSelection selection;
    selection.Add(army);
    RunUpdates(1);
    const CProvinceTemplate& place = Models(here).GetTemplate();
    const CPixelPath* pixels = place.GetPath(place.FindNeighbourIndex(next));
    ASSERT_NE(pixels, nullptr);
    ASSERT_GE(pixels->pixels.size(), 2u);
    const float width = static_cast<float>(GetMap()->GetWidth());
    const auto ground = [](const CGraphicalObject& object) {
        const CMatrix4& world = object.GetWorldTransform();
        return CVector3{world.m[3][0], 0.0f, world.m[3][2]};
    };
    const CVector3 start = CUnitMapView::GetMarchPoint(pixels->pixels, 0.0f, width);
    EXPECT_LT(Length(ground(*view->GetAvatar()) - start), 0.01f) << "a march starts where the step's path starts";
    ASSERT_NE(view->GetSelectionMarker(), nullptr);
    const CVector3 ring = ground(*view->GetSelectionMarker()) - start;

    float walked = 0.0f;
    int32_t places = 0;
    for (int32_t day = 0; day < 400 && army.GetLocation() == here; ++day) {
        army.UpdateMovement();
        // The figure steps on in the first frame, what hangs on it follows
        // in the next.
        RunUpdates(2);
        if (army.GetLocation() != here)
            break;
        const float share = static_cast<float>(army.GetMovementProgress().GetThousandths()) /
                            static_cast<float>(army.GetStepCost().GetThousandths());
        const CVector3 at = ground(*view->GetAvatar());
        EXPECT_LT(Length(at - CUnitMapView::GetMarchPoint(pixels->pixels, share, width)), 0.01f) << "day " << day;
        EXPECT_LT(Length(ground(*view->GetSelectionMarker()) - at - ring), 0.01f) << "the ring goes with the figure";
        const float distance = Length(at - start);
        EXPECT_GE(distance, walked - 0.01f) << "day " << day;
        if (distance > walked + 0.01f)
            ++places;
        walked = std::max(walked, distance);
    }
    ASSERT_EQ(army.GetLocation(), next);
    EXPECT_GE(places, 2) << "the figure walks on day by day";
    EXPECT_NE(view->GetMoveArrow(), nullptr);
    // In the next province the march starts again from its path's start,
    // and the ring lies on the ground there.
    const CProvinceTemplate& nextPlace = Models(next).GetTemplate();
    const CPixelPath* onward = nextPlace.GetPath(nextPlace.FindNeighbourIndex(after));
    ASSERT_NE(onward, nullptr);
    EXPECT_LT(Length(ground(*view->GetAvatar()) - CUnitMapView::GetMarchPoint(onward->pixels, 0.0f, width)), 0.01f);
    ASSERT_NE(view->GetSelectionMarker(), nullptr);
    EXPECT_EQ(view->GetSelectionMarker()->GetProjectionOwner(), Models(next).GetRoot().GetParent());
    selection.Clear();
}

TEST(UnitMapPoses, AMarchPointLiesAlongThePixelsAndTakesTheWayOverTheMapsEdge)
{
    struct SCase
    {
        const char* what;
        std::vector<CPoint> pixels;
        float fraction;
        CVector3 expected;
    };
    const std::vector<CPoint> bend = {CPoint(10, 10), CPoint(20, 10), CPoint(20, 40)};
    const std::vector<SCase> cases = {
        {"the start", bend, 0.0f, {10.0f, 0.0f, 10.0f}},
        {"a quarter of the way lies on the first leg", bend, 0.25f, {20.0f, 0.0f, 10.0f}},
        {"half the way lies on the second leg", bend, 0.5f, {20.0f, 0.0f, 20.0f}},
        {"the end", bend, 1.0f, {20.0f, 0.0f, 40.0f}},
        {"beyond the end stays at the end", bend, 1.5f, {20.0f, 0.0f, 40.0f}},
        {"before the start stays at the start", bend, -0.5f, {10.0f, 0.0f, 10.0f}},
        {"one pixel", {CPoint(7, 8)}, 0.5f, {7.0f, 0.0f, 8.0f}},
        {"no pixels", {}, 0.5f, {0.0f, 0.0f, 0.0f}},
        {"over the edge of a map 1000 wide", {CPoint(995, 50), CPoint(5, 50)}, 0.5f, {1000.0f, 0.0f, 50.0f}},
        {"over the edge the other way", {CPoint(4, 50), CPoint(994, 50)}, 0.5f, {-1.0f, 0.0f, 50.0f}},
    };
    for (const SCase& test : cases) {
        const CVector3 point = CUnitMapView::GetMarchPoint(test.pixels, test.fraction, 1000.0f);
        EXPECT_NEAR(point.x, test.expected.x, 1e-4f) << test.what;
        EXPECT_EQ(point.y, 0.0f) << test.what;
        EXPECT_NEAR(point.z, test.expected.z, 1e-4f) << test.what;
    }
}

// --- Poses, headings, the loot wagon and the fleets' rocking ---------------------

TEST(UnitMapPoses, AHeadingPointsAlongTheWayAndTakesTheShortWayAcrossTheMapsEdge)
{
    constexpr float pi = std::numbers::pi_v<float>;
    struct SCase
    {
        float fromX, fromY, toX, toY;
        float heading;
    };
    // The map's y grows southwards: north is a smaller y.
    const SCase cases[] = {
        {10, 10, 10, 0, 0.0f},      // north
        {10, 10, 20, 10, -pi / 2},  // east
        {10, 10, 0, 10, pi / 2},    // west
        {10, 10, 10, 20, -pi},      // south
        {2, 10, 94, 10, pi / 2},    // west across the edge of a 96 wide map
        {94, 10, 2, 10, -pi / 2},   // east across it
        {30, 10, 70, 10, -pi / 2},  // east, under half the width: no wrap
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(CUnitMapView::HeadingTowards(c.fromX, c.fromY, c.toX, c.toY, 96.0f), c.heading, 1e-5f)
            << c.fromX << "," << c.fromY << " -> " << c.toX << "," << c.toY;
}

TEST(UnitMapPoses, AFleetRocksWithinATiltOfAThirtySecondAndFasterInABattle)
{
    float largest = 0.0f;
    for (int32_t step = 0; step < 4000; ++step) {
        const float t = static_cast<float>(step) * 0.37f;
        for (const bool battle : {false, true}) {
            const CVector3 tilt = CUnitMapView::GetRocking(t, battle);
            EXPECT_LE(std::fabs(tilt.x), CUnitMapView::ROCK_TILT + 1e-7f) << t;
            EXPECT_LE(std::fabs(tilt.z), CUnitMapView::ROCK_TILT + 1e-7f) << t;
            EXPECT_EQ(tilt.y, 0.0f);
            largest = std::max({largest, std::fabs(tilt.x), std::fabs(tilt.z)});
        }
    }
    // It does rock, nearly to the bound.
    EXPECT_GT(largest, CUnitMapView::ROCK_TILT * 0.99f);
    EXPECT_EQ(CUnitMapView::GetRocking(0.0f, false).z, 0.0f);
    // About x alike; about z the battle's waves run faster.
    EXPECT_EQ(CUnitMapView::GetRocking(2.0f, false).x, CUnitMapView::GetRocking(2.0f, true).x);
    EXPECT_NEAR(CUnitMapView::GetRocking(2.0f, false).z, std::sin(0.678f * 2.0f) / 32.0f, 1e-6f);
    EXPECT_NEAR(CUnitMapView::GetRocking(2.0f, true).z, std::sin(1.0368f * 2.0f) / 32.0f, 1e-6f);
}

TEST(UnitMapPoses, EffectsGoToTheOddGunPointsByTurnsAndToAnArmysFirstPoint)
{
    using Places = std::vector<CUnitMapView::SEffectPlace>;
    const char* fire = CUnitMapView::GUN_FIRE_TYPE;
    const char* smoke = CUnitMapView::GUN_SMOKE_TYPE;
    struct SCase
    {
        bool navy;
        int32_t points; // the model has the points 1 to this
        Places places;
    };
    Places all;
    for (int32_t point = 1; point <= 39; point += 2)
        all.push_back({point, all.size() % 2 == 0 ? fire : smoke});
    const SCase cases[] = {
        {true, 0, {}},
        {true, 1, {{1, fire}}},
        {true, 2, {{1, fire}}},
        {true, 5, {{1, fire}, {3, smoke}, {5, fire}}},
        {true, 6, {{1, fire}, {3, smoke}, {5, fire}}},
        {true, 7, {{1, fire}, {3, smoke}, {5, fire}, {7, smoke}}},
        {true, 60, all},
        {false, 0, {}},
        {false, 5, {{1, CUnitMapView::SIEGE_SMOKE_TYPE}}},
    };
    for (const SCase& c : cases) {
        const Places places = CUnitMapView::PlanEffects(c.navy, [&](int32_t point) { return point <= c.points; });
        ASSERT_EQ(places.size(), c.places.size()) << c.navy << " " << c.points;
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].point, c.places[i].point) << c.points << " " << i;
            EXPECT_EQ(places[i].type, c.places[i].type) << c.points << " " << i;
        }
    }
    // A gap ends the points: 1, 2 and 4 give the first only.
    const Places gap = CUnitMapView::PlanEffects(true, [](int32_t point) { return point != 3; });
    EXPECT_EQ(gap, (Places{{1, fire}}));
}

namespace
{
// Units of the sample world in a battle, a siege or a march, as the map
// shows them.
class MapPosesTest : public MapUnitsTest
{
protected:
    MapPosesTest() { m_withModelFolder = true; }
    void TearDown() override
    {
        if (GetGameState() != nullptr)
            for (const std::shared_ptr<CCombat>& combat :
                 std::vector<std::shared_ptr<CCombat>>(CCombatManager::GetInstance().GetCombats()))
                CCombatManager::GetInstance().DropCombat(combat);
        MapUnitsTest::TearDown();
    }
    // The avatar's turn about y, read from its local matrix.
    static float TurnOf(const CUnitMapView& view)
    {
        const CMatrix4& local = view.GetAvatar()->GetLocalTransform();
        return std::atan2(local.m[2][0], local.m[0][0]);
    }
    static float Wrapped(float angle)
    {
        return std::remainder(angle, 2.0f * std::numbers::pi_v<float>);
    }
    // A sea zone beside a land province of the sample world; 0 for none.
    int32_t SeaZone()
    {
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (!Province(id).IsLand() && m_objects->FindModelSet(id) != nullptr && Province(id).GetUnits().empty())
                return id;
        return 0;
    }
    void ExpectPose(const CUnit& unit, int32_t spot, const char* animation, float heading, const char* what)
    {
        const CUnitMapView* view = View(unit);
        ASSERT_NE(view, nullptr) << what;
        EXPECT_EQ(CUnitMapView::GetPose(unit).spot, spot) << what;
        EXPECT_EQ(view->GetSpot(), spot) << what;
        EXPECT_EQ(view->GetShownPose().animation, animation) << what;
        EXPECT_NEAR(Wrapped(view->GetTargetHeading() - heading), 0.0f, 1e-5f) << what;
        if (unit.IsArmy()) {
            EXPECT_NEAR(Wrapped(TurnOf(*view) - heading), 0.0f, 1e-4f) << what;
        }
    }
};
} // namespace

TEST_F(MapPosesTest, EachStateOfAnArmyOrAFleetShowsItsPoseAndHeading)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    const int32_t next = LandNeighbour(here);
    const int32_t sea = SeaZone();
    ASSERT_NE(next, 0);
    ASSERT_NE(sea, 0);
    CUnit& resting = AddRegiment("ALD", here);
    CUnit& fleet = AddNavy("ALD", sea);
    RunUpdates(1);
    ExpectPose(resting, 0, "idle", CUnitMapView::ARMY_REST_HEADING, "an army at rest");
    ExpectPose(fleet, 0, "idle", CUnitMapView::NAVY_REST_HEADING, "a fleet at rest");

    // A march faces the next province.
    resting.AddMovement(Path({next}), true);
    RunUpdates(1);
    const CPoint a = Models(here).GetTemplate().GetUnitPosition();
    const CPoint b = Models(next).GetTemplate().GetUnitPosition();
    const float toward = CUnitMapView::HeadingTowards(static_cast<float>(a.x), static_cast<float>(a.y),
                                                      static_cast<float>(b.x), static_cast<float>(b.y),
                                                      static_cast<float>(GetMap()->GetWidth()));
    ExpectPose(resting, 1, "move", toward, "a marching army");
    // Stopped, it turns back to its rest.
    resting.StopMoving();
    RunUpdates(1);
    ExpectPose(resting, 0, "idle", CUnitMapView::ARMY_REST_HEADING, "a stopped army");

    // The sides of a battle, on land and at sea.
    struct SCase
    {
        bool attacking;
        bool navy;
        float heading;
        const char* what;
    };
    const SCase battles[] = {
        {true, false, CUnitMapView::ARMY_ATTACK_HEADING, "an attacking army"},
        {false, false, CUnitMapView::ARMY_DEFENCE_HEADING, "a defending army"},
        {true, true, CUnitMapView::NAVY_ATTACK_HEADING, "an attacking fleet"},
        {false, true, CUnitMapView::NAVY_DEFENCE_HEADING, "a defending fleet"},
    };
    for (const SCase& c : battles) {
        CUnit& unit = c.navy ? fleet : resting;
        unit.SetInCombat(true);
        unit.SetAttacking(c.attacking);
        RunUpdates(1);
        ExpectPose(unit, c.attacking ? 2 : 3, "attack", c.heading, c.what);
        unit.SetInCombat(false);
        unit.SetAttacking(false);
        RunUpdates(1);
        ExpectPose(unit, 0, "idle", c.navy ? CUnitMapView::NAVY_REST_HEADING : CUnitMapView::ARMY_REST_HEADING,
                   c.what);
    }
}

TEST_F(MapPosesTest, BesiegersStormFacingTheCityOnlyWhileAnAssaultRuns)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    CUnit& army = AddRegiment("ALD", here);
    CCombatManager::GetInstance().StartCombat(Province(here), COMBAT_SIEGE, army, nullptr);
    ASSERT_NE(army.GetSiege(), nullptr);
    RunUpdates(1);
    ExpectPose(army, 0, "idle", CUnitMapView::ARMY_REST_HEADING, "a siege without assault");
    army.GetSiege()->SetAssault(true);
    RunUpdates(1);
    ExpectPose(army, 0, "attack", CUnitMapView::SIEGE_HEADING, "an assault");
    army.GetSiege()->SetAssault(false);
    RunUpdates(1);
    ExpectPose(army, 0, "idle", CUnitMapView::ARMY_REST_HEADING, "the assault called off");
}

TEST_F(MapPosesTest, AFleetRocksOnFramesWithoutTheFlagAndKeepsItsPlace)
{
    m_objects->RefreshAllModels();
    const int32_t sea = SeaZone();
    ASSERT_NE(sea, 0);
    CUnit& fleet = AddNavy("ALD", sea);
    RunUpdates(1);
    CUnitMapView* view = View(fleet);
    ASSERT_NE(view, nullptr);
    const CMatrix4 still = view->GetAvatar()->GetLocalTransform();
    // A frame with the flag leaves it as it is.
    view->UpdateFrame(0.5f, true);
    EXPECT_EQ(view->GetRockTime(), 0.0f);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j)
            EXPECT_EQ(view->GetAvatar()->GetLocalTransform().m[i][j], still.m[i][j]);
    float largest = 0.0f;
    for (int32_t frame = 0; frame < 200; ++frame) {
        view->UpdateFrame(0.25f, false);
        const CMatrix4& local = view->GetAvatar()->GetLocalTransform();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(local.m[3][i], still.m[3][i]) << "the fleet stays where it lies";
        // The mast leans by the two tilts at most.
        const float lean = std::acos(std::clamp(local.m[1][1] / view->GetAvatar()->GetScale(), -1.0f, 1.0f));
        EXPECT_LE(lean, 2.0f * CUnitMapView::ROCK_TILT + 1e-4f);
        largest = std::max(largest, lean);
    }
    EXPECT_FLOAT_EQ(view->GetRockTime(), 50.0f);
    EXPECT_GT(largest, CUnitMapView::ROCK_TILT * 0.5f);
    EXPECT_FLOAT_EQ(view->GetHeading(), CUnitMapView::NAVY_REST_HEADING);
}

TEST_F(MapPosesTest, ABarbarianArmyDrawsItsLootWagonOnTheGround)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    CUnit& horde = AddRegiment("BAR", here);
    CUnit& army = AddRegiment("ALD", here);
    const int32_t next = LandNeighbour(here);
    ASSERT_NE(next, 0);
    army.AddMovement(Path({next}), true);
    RunUpdates(2);
    EXPECT_EQ(View(army)->GetLootWagon(), nullptr);
    CUnitMapView* view = View(horde);
    ASSERT_NE(view, nullptr);
    CMapEntity* wagon = view->GetLootWagon();
    ASSERT_NE(wagon, nullptr);
    ASSERT_NE(wagon->GetInstance(), nullptr);
    EXPECT_EQ(wagon->GetInstance()->GetType()->GetName(), CUnitMapView::LOOT_WAGON_TYPE);
    EXPECT_EQ(wagon->GetParent(), view->GetAvatar()->GetParent());
    EXPECT_TRUE(wagon->IsShown());
    // Behind the avatar in the avatar's own frame, a unit above the ground
    // beside it.
    const CMatrix4& local = wagon->GetLocalTransform();
    const CMatrix4& avatarLocal = view->GetAvatar()->GetLocalTransform();
    const CVector3 behind = Vec3TransformCoord(CVector3{0.0f, 0.0f, CUnitMapView::LOOT_WAGON_OFFSET}, avatarLocal);
    EXPECT_NEAR(local.m[3][0], behind.x, 1e-4f);
    EXPECT_NEAR(local.m[3][2], behind.z, 1e-4f);
    const CMatrix4 avatar = avatarLocal * view->GetAvatar()->GetParent()->GetWorldTransform();
    const CVector3 beside = Vec3TransformCoord(CVector3{CUnitMapView::LOOT_WAGON_GROUND_POINT, 0.0f, 0.0f}, avatar);
    EXPECT_NEAR(local.m[3][1] - avatarLocal.m[3][1], 1.0f + m_objects->GetHeightAt(beside.x, beside.z) - avatar.m[3][1],
                1e-4f);
    // It follows the army into the next province.
    horde.SetLocation(LandNeighbour(here));
    RunUpdates(1);
    EXPECT_EQ(wagon->GetParent(), view->GetAvatar()->GetParent());
    // It goes and comes with the army.
    view->Hide();
    EXPECT_FALSE(wagon->IsShown());
    view->Show();
    EXPECT_TRUE(wagon->IsShown());
    EXPECT_TRUE(m_log->ErrorLines().empty()) << ::testing::PrintToString(m_log->ErrorLines());
}

TEST_F(MapPosesTest, TheSelectedUnitKeepsItsMarkUntilItLeaves)
{
    m_objects->RefreshAllModels();
    const int32_t here = EmptyProvince();
    CUnit& first = AddRegiment("ALD", here);
    CUnit& second = AddRegiment("ALD", here);
    CUnit& third = AddRegiment("ALD", here);
    RunUpdates(1);
    // The three stand side by side, selected or not.
    for (CUnit* unit : {&first, &second, &third})
        EXPECT_TRUE(View(*unit)->IsAvatarVisible());
    CMapSelection selection;
    selection.Add(second);
    EXPECT_EQ(Province(here).GetSelectedUnit(), &second);
    RunUpdates(1);
    for (CUnit* unit : {&first, &second, &third})
        EXPECT_TRUE(View(*unit)->IsAvatarVisible());
    // Moving on, it takes the mark along; the others stay.
    const int32_t next = LandNeighbour(here);
    ASSERT_NE(next, 0);
    second.SetLocation(next);
    EXPECT_EQ(Province(here).GetSelectedUnit(), nullptr);
    EXPECT_EQ(Province(next).GetSelectedUnit(), &second);
    RunUpdates(1);
    EXPECT_TRUE(View(first)->IsAvatarVisible());
    EXPECT_TRUE(View(third)->IsAvatarVisible());
    EXPECT_TRUE(View(second)->IsAvatarVisible());
    // Leaving the selection clears it.
    selection.Clear();
    EXPECT_EQ(Province(next).GetSelectedUnit(), nullptr);
    // A marked unit that is deleted leaves the province without a mark; its
    // models, banner and all, leave the map's groups with it.
    Province(here).SetSelectedUnit(&third);
    third.GetOwner().GetCountry()->RemoveUnit(third);
    EXPECT_EQ(Province(here).GetSelectedUnit(), nullptr);
}

TEST_F(MapPosesTest, ABattleLooksAsStored)
{
    m_objects->RefreshAllModels();
    CUnit& attacker = AddRegiment("ALD", 1);
    CUnit& defender = AddRegiment("EAS", 1);
    CCombatManager::GetInstance().StartCombat(Province(1), COMBAT_LAND, attacker, &defender);
    ASSERT_TRUE(attacker.IsInCombat());
    ASSERT_TRUE(defender.IsInCombat());
    RunUpdates(2);
    EXPECT_EQ(View(attacker)->GetSpot(), 2);
    EXPECT_EQ(View(defender)->GetSpot(), 3);
    EXPECT_TRUE(View(attacker)->IsAvatarVisible());
    EXPECT_TRUE(View(defender)->IsAvatarVisible());
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const int32_t flags = options.GetUserFlags();
    options.SetUserFlags(flags & ~MAP_TREES);
    const CPoint unit = Models(1).GetTemplate().GetUnitPosition();
    const float x = static_cast<float>(unit.x) + 4.0f;
    const float z = static_cast<float>(unit.y);
    DrawStillFrames(CVector3{x, 18.0f, z - 18.0f}, CVector3{x, 2.0f, z});
    options.SetUserFlags(flags);
    CDevice& device = m_game->GetDevice();
    std::vector<uint32_t> pixels;
    std::shared_ptr<CSurface> back;
    device.GetBackBuffer(back);
    ASSERT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
    ExpectScreenshot(pixels, WIDTH, SScreenRect{0, 0, WIDTH, HEIGHT}, "map_army_battle", PICTURE_TOLERANCE, PICTURE_OUTLIERS);
}

TEST_F(MapPosesTest, ALootingArmyLooksAsStored)
{
    m_objects->RefreshAllModels();
    // The wagon stands behind the army along z: a province far from the
    // map's edge on that side keeps it on the land.
    int32_t here = 0;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
        if (Province(id).IsLand() && m_objects->FindModelSet(id) != nullptr &&
            (here == 0 || Models(id).GetTemplate().GetUnitPosition().y < Models(here).GetTemplate().GetUnitPosition().y))
            here = id;
    ASSERT_NE(here, 0);
    CUnit& horde = AddRegiment("BAR", here);
    RunUpdates(2);
    ASSERT_NE(View(horde)->GetLootWagon(), nullptr);
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    const int32_t flags = options.GetUserFlags();
    options.SetUserFlags(flags & ~MAP_TREES);
    // The army, its banner and the wagon behind it, from above.
    const CVector3 army = PlaceOf(*View(horde)->GetAvatar());
    const float x = army.x + 4.0f;
    const float z = army.z + CUnitMapView::LOOT_WAGON_OFFSET * 0.5f;
    DrawStillFrames(CVector3{x, army.y + 30.0f, z - 12.0f}, CVector3{x, army.y, z});
    options.SetUserFlags(flags);
    CDevice& device = m_game->GetDevice();
    std::vector<uint32_t> pixels;
    std::shared_ptr<CSurface> back;
    device.GetBackBuffer(back);
    ASSERT_EQ(device.GetRenderTargetData(*back, pixels), D3D_OK);
    ExpectScreenshot(pixels, WIDTH, SScreenRect{0, 0, WIDTH, HEIGHT}, "map_looting_army", PICTURE_TOLERANCE, PICTURE_OUTLIERS);
}

TEST_F(MapPosesTest, AFleetsGunsFireAndSmokeOnlyWhileItFights)
{
    m_objects->RefreshAllModels();
    const int32_t sea = SeaZone();
    ASSERT_NE(sea, 0);
    CUnit& fleet = AddNavy("ALD", sea);
    RunUpdates(1);
    CUnitMapView* view = View(fleet);
    ASSERT_NE(view, nullptr);
    // The sample trireme has the points 1 to 5.
    const std::vector<CGraphicalObject*>& effects = view->GetEffects();
    ASSERT_EQ(effects.size(), 3u);
    const char* types[] = {CUnitMapView::GUN_FIRE_TYPE, CUnitMapView::GUN_SMOKE_TYPE, CUnitMapView::GUN_FIRE_TYPE};
    const float along[] = {-1.6f, 0.0f, 1.6f};
    for (size_t i = 0; i < effects.size(); ++i) {
        ASSERT_NE(effects[i]->GetType(), nullptr);
        EXPECT_EQ(effects[i]->GetType()->GetName(), types[i]) << i;
        EXPECT_EQ(effects[i]->GetParent(), view->GetAvatar());
        EXPECT_NEAR(effects[i]->GetLocalTransform().m[3][0], along[i], 1e-5f) << i;
        EXPECT_FALSE(effects[i]->IsShown()) << "hidden at rest";
    }
    fleet.SetInCombat(true);
    RunUpdates(1);
    for (const CGraphicalObject* effect : effects)
        EXPECT_TRUE(effect->IsShown()) << "shown in the battle";
    // Hidden with the fleet, and back with it.
    view->Hide();
    EXPECT_FALSE(effects[0]->IsShown());
    view->Show();
    EXPECT_TRUE(effects[0]->IsShown());
    fleet.SetInCombat(false);
    RunUpdates(1);
    for (const CGraphicalObject* effect : effects)
        EXPECT_FALSE(effect->IsShown()) << "hidden when the battle ends";
    // An army of the sample soldier, which has no point, has no effect.
    CUnit& army = AddRegiment("ALD", EmptyProvince());
    RunUpdates(1);
    ASSERT_NE(View(army), nullptr);
    EXPECT_TRUE(View(army)->GetEffects().empty());
    EXPECT_TRUE(m_log->ErrorLines().empty()) << ::testing::PrintToString(m_log->ErrorLines());
}
