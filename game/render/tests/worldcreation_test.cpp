// World creation on the sample world: its log lines in order and no error,
// the caches stamped current at the end, one node per province id, the
// province textures kept in their cache, a second start that builds the same
// world without rebuilding them, and a lost device that gets its textures and
// borders back.

#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"
#include "engine/platform/log.h"
#include "engine/platform/thread.h"
#include "game/map/provincetemplate.h"
#include "game/map/tests/mapsupport.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcache.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/render/provincetexture.h"
#include "game/render/provincetypes.h"
#include "game/render/riverset.h"
#include "game/render/treeset.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/device/buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class WorldCreationTest : public maptest::MapTest
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        maptest::MapTest::SetUp();
        if (HasFatalFailure())
            return;
        // The graphics read their files beside the map folder.
        for (const char* folder : {"gfx", "interface"})
            fs::create_directory_symlink(maptest::DATA_DIR + "/" + folder, m_root / folder);
        std::string error;
        m_window = OpenTestWindow("world creation test", CGraphicsSettings::MIN_WIDTH,
                                  CGraphicsSettings::MIN_HEIGHT, m_queue, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_settings.SetFullScreen(false);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
        m_game->ReadDefinitionFile("interface\\core.gfx");
        if (ReadsMapTypes()) {
            m_game->ReadDefinitionFile("interface\\map.gfx");
            m_game->ReadDefinitionFile(CProvinceManager::TREE_LIGHT_FILE);
        }
        m_game->LoadAllObjectTypes();
    }

    virtual bool ReadsMapTypes() const { return true; }

    void TearDown() override
    {
        m_manager.reset();
        for (auto& group : m_groups)
            group.reset();
        m_game.reset();
        m_window.reset();
        if (!m_root.empty())
            maptest::MapTest::TearDown();
    }

    // Loads the map and makes its manager, with no world yet.
    CProvinceManager& MakeManager()
    {
        m_manager.reset();
        for (auto& group : m_groups)
            group = std::make_unique<CObjectGroup>();
        Load();
        m_manager = std::make_unique<CProvinceManager>(
            *m_game, *GetMap(),
            CProvinceManager::ObjectGroups{m_groups[0].get(), m_groups[1].get(), m_groups[2].get(),
                                           m_groups[3].get(), m_groups[4].get()});
        return *m_manager;
    }
    // Loads the map and builds its world as the map's objects do.
    CProvinceManager& CreateWorld()
    {
        CProvinceManager& manager = MakeManager();
        manager.CreateWorld();
        return manager;
    }

    // The log's lines of the world creation's channels, in order.
    std::vector<std::string> CreationLines() const
    {
        std::vector<std::string> lines;
        for (const platformtest::SLogLine& line : m_log->GetLines())
            if (line.channel == LOG_MEMORY || line.channel == LOG_SETUP || line.channel == LOG_TIMING)
                lines.push_back(line.text);
        return lines;
    }

    fs::path TextureFile(int32_t id) const { return m_root / GetProvinceTexturePath(id); }

    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGameGraphics> m_game;
    std::array<std::unique_ptr<CObjectGroup>, 5> m_groups;
    std::unique_ptr<CProvinceManager> m_manager;
};

// Without the map's definition file there are no province types, no
// province-name font and no tree light.
class WorldCreationWithoutMapTypesTest : public WorldCreationTest
{
protected:
    bool ReadsMapTypes() const override { return false; }
};

} // namespace

TEST_F(WorldCreationTest, SampleWorldIsCreatedWithItsLinesInOrder)
{
    const int32_t pictureBefore = m_game->GetLoadingPicture();
    CProvinceManager& manager = CreateWorld();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});

    // Each line starts as shown, and they come in this order.
    const std::vector<std::string> expected = {
        "     --------------------======================------------------",
        "Used RAM before World is created [",
        "Used video memory before World is created: ",
        "Creating province collision data.",
        "Finished creating province collision data.",
        "Province collision meshes <",
        "[RAM usage] Province collision meshes [",
        "Used video memory before CreateMesh(): ",
        "Create mesh end video ",
        "Create mesh end RAM [",
        "Creating the world <",
        "[RAM usage] CreateMesh() [",
        "[Total RAM] CreateMesh() [",
        "Used video memory before CreateProvinceTrees(): ",
        "Submeshes to be created: ",
        "Submeshes Created: ",
        "Trees created: ",
        "[RAM usage] CreateProvinceTrees() [",
        "Used video memory after CreateProvinceTrees(): ",
        "Used video memory before CreateRivers(): ",
        "Creating rivers <",
        "[RAM usage] CreateRivers() [",
        "Used video memory after World is created: ",
        "Used RAM after World is created [",
    };
    const std::vector<std::string> lines = CreationLines();
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < expected.size() && line.rfind(expected[at], 0) == 0)
            ++at;
    EXPECT_EQ(at, expected.size()) << "missing: " << (at < expected.size() ? expected[at] : "");

    // Only creating the world moves the loading screen on.
    const int32_t pictures = static_cast<int32_t>(m_game->GetLoadingScreenNames().size());
    EXPECT_EQ(m_game->GetLoadingPicture(), std::min(pictureBefore + 1, std::max(pictures - 1, 0)));

    // The caches count as current at last.
    EXPECT_TRUE(fs::exists(MapFile("cache/time")));
    EXPECT_TRUE(fs::exists(MapFile("colormap_time")));

    // Trees stand on the sample's wooded terrain, merged into buffers per
    // province, and the tree cache is written; the rivers are traced. No
    // tree buffer is loaded before a frame draws its wood.
    ASSERT_NE(manager.GetTrees(), nullptr);
    EXPECT_FALSE(manager.GetTrees()->GetInstances().empty());
    EXPECT_EQ(manager.GetTrees()->GetLoadedBytes(), 0);
    int32_t treeBuffers = 0;
    for (int32_t id = 0; id < manager.GetTrees()->GetProvinceCount(); ++id) {
        EXPECT_TRUE(manager.GetTrees()->GetBuffers(id).empty());
        for (const auto& buffer : manager.GetTrees()->LoadProvince(m_game->GetDevice(), id))
            treeBuffers += buffer->GetVertexCount() > 0 && buffer->HasIndices() ? 1 : 0;
    }
    EXPECT_GT(treeBuffers, 0);
    EXPECT_TRUE(fs::exists(MapFile("cache/tree.bin")));
    EXPECT_NE(manager.GetRivers(), nullptr);

    // A node for every province id, its object from its type in the fifth
    // group; every land province's texture in the cache.
    const CMap& map = *GetMap();
    const auto& nodes = manager.GetProvinceNodes();
    ASSERT_EQ(static_cast<int32_t>(nodes.size()), map.GetProvinceCount());
    EXPECT_EQ(nodes[0], nullptr);
    int32_t land = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvinceTemplate& province = *map.GetProvinceTemplate(id);
        if (province.IsLand() && province.GetPixels().empty()) {
            EXPECT_EQ(nodes[static_cast<size_t>(id)], nullptr) << id;
            continue;
        }
        ASSERT_NE(nodes[static_cast<size_t>(id)], nullptr) << id;
        EXPECT_EQ(&nodes[static_cast<size_t>(id)]->GetTemplate(), &province);
        const auto* object = dynamic_cast<const CProvinceObjectBase*>(nodes[static_cast<size_t>(id)]->GetObject());
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->IsLand(), province.IsLand());
        EXPECT_EQ(object->GetOwner(), m_groups[4].get());
        if (province.IsLand()) {
            ++land;
            EXPECT_TRUE(fs::exists(TextureFile(id))) << id;
        }
    }
    EXPECT_GT(land, 0);

    // Each province at home in one quad with its borders; a land province
    // with a mesh and a texture once its surface is asked for, none before.
    EXPECT_EQ(manager.GetSurfaceBytes(), 0);
    for (const CMapQuad& quad : manager.GetQuads())
        for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
            EXPECT_EQ(quad.provinceMeshes[slot]->GetVertexCount(), 0);
            EXPECT_EQ(quad.provinceTextures[slot].texture, nullptr);
            const CProvinceTemplate& province = quad.homeProvinces[slot]->GetTemplate();
            EXPECT_EQ(manager.LoadProvinceSurface(province.GetId()), province.IsLand()) << province.GetId();
        }
    EXPECT_GT(manager.GetSurfaceBytes(), 0);
    int32_t homes = 0;
    int32_t borders = 0;
    for (const CMapQuad& quad : manager.GetQuads()) {
        for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
            ++homes;
            const bool isLand = quad.homeProvinces[slot]->GetTemplate().IsLand();
            EXPECT_EQ(quad.provinceMeshes[slot]->GetVertexCount() > 0, isLand);
            EXPECT_EQ(quad.provinceTextures[slot].texture != nullptr, isLand);
            for (const auto& strips : quad.borderStrips)
                borders += strips[slot]->GetVertexCount() > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(homes, static_cast<int32_t>(std::count_if(nodes.begin(), nodes.end(),
                                                        [](const auto& node) { return node != nullptr; })));
    EXPECT_GT(borders, 0);
    EXPECT_NE(manager.GetTextFontType(), nullptr);

    // The nine terrain textures and the three effects are there.
    for (const int32_t texture : manager.GetTerrainTextures())
        EXPECT_NE(m_game->GetTextureByIndex(texture), nullptr) << texture;
    for (const uint32_t effect : manager.GetEffects())
        EXPECT_NE(m_game->GetEffectHandler().GetEffectByIndex(effect), nullptr) << effect;
}

TEST_F(WorldCreationTest, SecondStartBuildsTheSameWorldFromTheCaches)
{
    std::vector<std::vector<STerrainObject>> placements;
    for (const CMapQuad& quad : CreateWorld().GetQuads())
        placements.push_back(quad.terrainObjects);
    const int32_t someLand = [this] {
        for (const auto& node : m_manager->GetProvinceNodes())
            if (node != nullptr && node->GetTemplate().IsLand())
                return node->GetTemplate().GetId();
        return 0;
    }();
    ASSERT_GT(someLand, 0);
    const auto textureTime = fs::last_write_time(TextureFile(someLand));
    const auto mapCacheTime = fs::last_write_time(MapFile("cache/map.bin"));

    m_manager.reset();
    DestroyMap();
    CProvinceManager& again = CreateWorld();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_EQ(fs::last_write_time(TextureFile(someLand)), textureTime);
    EXPECT_EQ(fs::last_write_time(MapFile("cache/map.bin")), mapCacheTime);
    ASSERT_EQ(again.GetQuads().size(), placements.size());
    for (size_t q = 0; q < placements.size(); ++q) {
        const std::vector<STerrainObject>& objects = again.GetQuads()[q].terrainObjects;
        ASSERT_EQ(objects.size(), placements[q].size()) << q;
        for (size_t i = 0; i < objects.size(); ++i) {
            const CMatrix4 world = objects[i].GetWorld();
            const CMatrix4 first = placements[q][i].GetWorld();
            EXPECT_EQ(std::memcmp(&world, &first, sizeof(CMatrix4)), 0) << q << " " << i;
        }
    }

    // Without the time stamp every texture is built again and the stamp is
    // written anew.
    m_manager.reset();
    DestroyMap();
    fs::remove(MapFile("colormap_time"));
    fs::last_write_time(TextureFile(someLand), textureTime - std::chrono::hours(1));
    CreateWorld();
    EXPECT_TRUE(fs::exists(MapFile("colormap_time")));
    EXPECT_GT(fs::last_write_time(TextureFile(someLand)), textureTime - std::chrono::hours(1));
}

namespace
{
// The corners of a range of an indexed mesh of province vertices, three a
// triangle.
std::vector<SProvinceVertex> Corners(CPrimitivesContainer& mesh, const CProvinceManager::SSurfaceRange& range)
{
    std::vector<SProvinceVertex> corners;
    const auto* vertices = static_cast<const SProvinceVertex*>(mesh.LockVertices());
    const void* indices = mesh.LockIndices();
    if (vertices != nullptr && indices != nullptr && mesh.GetIndexBuffer() != nullptr) {
        const bool longIndices = mesh.GetIndexBuffer()->GetFormat() == D3DFMT_INDEX32;
        for (int32_t i = range.first * 3; i < (range.first + range.count) * 3; ++i) {
            const size_t at = static_cast<size_t>(i);
            const uint32_t index = longIndices ? static_cast<const uint32_t*>(indices)[at]
                                               : static_cast<const uint16_t*>(indices)[at];
            corners.push_back(vertices[index]);
        }
    }
    mesh.UnlockIndices();
    mesh.UnlockVertices();
    return corners;
}

// The ground the triangles cover on the map's plane.
double GroundArea(const std::vector<SProvinceVertex>& corners)
{
    double area = 0.0;
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const double ax = corners[i + 1].x - corners[i].x;
        const double az = corners[i + 1].z - corners[i].z;
        const double bx = corners[i + 2].x - corners[i].x;
        const double bz = corners[i + 2].z - corners[i].z;
        area += std::abs(ax * bz - az * bx) / 2.0;
    }
    return area;
}
} // namespace

// The far form of every land province, between one and two screen pixels to
// a map pixel and below one, is the surface its own mesh draws there,
// corner for corner, and covers the ground its fine surface covers.
TEST_F(WorldCreationTest, TheFarFormIsTheSurfaceEachProvincesOwnMeshDrawsThere)
{
    CProvinceManager& manager = CreateWorld();
    const std::vector<CMapQuad>& quads = manager.GetQuads();
    int32_t provinces = 0;
    int32_t coarse = 0;
    for (size_t q = 0; q < quads.size(); ++q) {
        const CMapQuad& quad = quads[q];
        manager.LoadFarQuad(static_cast<int32_t>(q));
        for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
            const CProvinceTemplate& province = quad.homeProvinces[slot]->GetTemplate();
            SCOPED_TRACE(province.GetId());
            if (!province.IsLand()) {
                EXPECT_EQ(manager.FarRange(static_cast<int32_t>(q), slot, 1.0f, 0.5f).count, 0);
                continue;
            }
            ASSERT_TRUE(manager.LoadProvinceSurface(province.GetId()));
            CPrimitivesContainer& own = *quad.provinceMeshes[slot];
            CPrimitivesContainer* far = manager.GetFarMesh(static_cast<int32_t>(q));
            ASSERT_NE(far, nullptr);
            const int32_t fine = own.GetPrimitiveCount();
            const double ground = GroundArea(Corners(own, {0, fine}));
            EXPECT_GT(ground, 0.0);
            ++provinces;
            for (const float pixels : {1.5f, 0.5f}) {
                CProvinceManager::SSurfaceRange drawn =
                    CProvinceManager::SurfaceRange(quad.coarseTriangles[slot], fine, 1.0f, pixels);
                if (drawn.count == 0)
                    drawn = {0, fine};
                coarse += drawn.first > 0 ? 1 : 0;
                const std::vector<SProvinceVertex> expected = Corners(own, drawn);
                const std::vector<SProvinceVertex> got =
                    Corners(*far, manager.FarRange(static_cast<int32_t>(q), slot, 1.0f, pixels));
                ASSERT_EQ(got.size(), expected.size()) << pixels;
                for (size_t i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].x, expected[i].x);
                    EXPECT_EQ(got[i].y, expected[i].y);
                    EXPECT_EQ(got[i].z, expected[i].z);
                    EXPECT_TRUE(std::equal(std::begin(got[i].normal), std::end(got[i].normal),
                                           std::begin(expected[i].normal)));
                }
                EXPECT_NEAR(GroundArea(got), ground, 1e-6 * ground) << pixels;
            }
        }
    }
    EXPECT_GT(provinces, 10);
    // Some of them draw coarse surfaces there.
    EXPECT_GT(coarse, 0);
    // The sample's provinces fit an atlas of their textures.
    EXPECT_EQ(manager.GetFarTextureSize().width, FAR_ATLAS_WIDTH);
    EXPECT_GT(manager.GetFarBytes(), int64_t{FAR_ATLAS_WIDTH} * manager.GetFarTextureSize().height * 4);
    EXPECT_TRUE(m_log->Contains(LOG_MEMORY, "Far texture 2048 x " + std::to_string(manager.GetFarTextureSize().height) +
                                " (the provinces' atlas)"));
}

// The surfaces no frame drew for longest go once those loaded pass the
// budget, this frame's kept; one let go comes back as it was.
TEST_F(WorldCreationTest, ProvinceSurfacesPastTheBudgetAreLetGoAndComeBack)
{
    CProvinceManager& manager = CreateWorld();
    std::vector<int32_t> land;
    for (const auto& node : manager.GetProvinceNodes())
        if (node != nullptr && node->GetTemplate().IsLand())
            land.push_back(node->GetTemplate().GetId());
    ASSERT_GE(land.size(), 3u);
    const auto meshOf = [&manager](int32_t id) -> const CPrimitivesContainer& {
        const CProvinceMapNode& node = *manager.GetProvinceNodes()[static_cast<size_t>(id)];
        const CMapQuad& quad = manager.GetQuads()[static_cast<size_t>(node.GetHomeQuad())];
        const size_t slot = static_cast<size_t>(
            std::find(quad.homeProvinces.begin(), quad.homeProvinces.end(), &node) - quad.homeProvinces.begin());
        return *quad.provinceMeshes[slot];
    };

    // Frame 1 draws them all: nothing goes, even past the budget.
    manager.SetSurfaceBudget(0);
    for (const int32_t id : land)
        ASSERT_TRUE(manager.LoadProvinceSurface(id));
    const int64_t all = manager.GetSurfaceBytes();
    const int32_t firstVertices = meshOf(land[0]).GetVertexCount();
    const int32_t firstTriangles = meshOf(land[0]).GetPrimitiveCount();
    manager.EndSurfaceFrame();
    EXPECT_EQ(manager.GetSurfaceBytes(), all);

    // Frame 2 draws the second alone: the others go.
    manager.LoadProvinceSurface(land[1]);
    manager.EndSurfaceFrame();
    EXPECT_TRUE(manager.IsSurfaceLoaded(land[1]));
    for (const int32_t id : land)
        if (id != land[1]) {
            EXPECT_FALSE(manager.IsSurfaceLoaded(id)) << id;
            EXPECT_EQ(meshOf(id).GetVertexCount(), 0) << id;
        }
    const int64_t second = manager.GetSurfaceBytes();
    EXPECT_GT(second, 0);
    EXPECT_LT(second, all);

    // Within a budget of the two, the older one stays a frame later.
    manager.LoadProvinceSurface(land[0]);
    EXPECT_EQ(meshOf(land[0]).GetVertexCount(), firstVertices);
    EXPECT_EQ(meshOf(land[0]).GetPrimitiveCount(), firstTriangles);
    const int64_t budget = manager.GetSurfaceBytes();
    manager.SetSurfaceBudget(budget);
    manager.EndSurfaceFrame();
    EXPECT_TRUE(manager.IsSurfaceLoaded(land[0]));
    EXPECT_TRUE(manager.IsSurfaceLoaded(land[1]));
    // A third passes it: the second, drawn longest ago, goes first, and
    // the first only when that is not enough.
    manager.LoadProvinceSurface(land[2]);
    manager.EndSurfaceFrame();
    EXPECT_FALSE(manager.IsSurfaceLoaded(land[1]));
    EXPECT_TRUE(manager.IsSurfaceLoaded(land[2]));
    EXPECT_TRUE(!manager.IsSurfaceLoaded(land[0]) || manager.GetSurfaceBytes() <= budget);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(WorldCreationTest, LostDeviceGetsTexturesAndBordersBack)
{
    CProvinceManager& manager = CreateWorld();
    for (const auto& node : manager.GetProvinceNodes())
        if (node != nullptr)
            manager.LoadProvinceSurface(node->GetTemplate().GetId());
    struct SSlot
    {
        std::array<int32_t, 4> borderVertices;
        // The strips' runs, kept across the reset.
        std::array<std::vector<float>, 4> runs;
        bool textured;
    };
    const auto snapshot = [&manager] {
        std::vector<SSlot> slots;
        for (const CMapQuad& quad : manager.GetQuads())
            for (size_t slot = 0; slot < quad.homeProvinces.size(); ++slot) {
                SSlot s{};
                for (size_t strip = 0; strip < 4; ++strip)
                    s.borderVertices[strip] = quad.borderStrips[strip].size() > slot && quad.borderStrips[strip][slot]
                                                  ? quad.borderStrips[strip][slot]->GetVertexCount()
                                                  : -1;
                for (size_t strip = 0; strip < 4; ++strip)
                    if (slot < quad.borderRuns[strip].size())
                        s.runs[strip] = quad.borderRuns[strip][slot].boxes;
                s.textured = slot < quad.provinceTextures.size() && quad.provinceTextures[slot].texture != nullptr;
                slots.push_back(s);
            }
        return slots;
    };
    const std::vector<SSlot> before = snapshot();
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const SSlot& slot) { return !slot.runs[0].empty(); }));

    manager.OnLostDevice();
    // A colour map changed meanwhile does not rebuild the textures: they
    // come back from their files.
    const int32_t someLand = manager.GetQuads()[0].homeProvinces[0]->GetTemplate().GetId();
    const auto textureTime = fs::last_write_time(TextureFile(someLand));
    fs::last_write_time(MapFile("terrain/colormap_hires.bmp"), textureTime + std::chrono::hours(1));
    for (const SSlot& slot : snapshot()) {
        EXPECT_FALSE(slot.textured);
        for (const int32_t count : slot.borderVertices)
            EXPECT_EQ(count, -1);
    }

    m_log->Clear();
    manager.OnResetDevice();
    const std::vector<SSlot> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].textured, before[i].textured) << i;
        EXPECT_EQ(after[i].borderVertices, before[i].borderVertices) << i;
        EXPECT_EQ(after[i].runs, before[i].runs) << i;
    }
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_EQ(fs::last_write_time(TextureFile(someLand)), textureTime);
    std::vector<std::string> game = LinesOn(LOG_GAME);
    for (std::string& line : game)
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
    ASSERT_FALSE(game.empty());
    // The texts' buffers come back first, then the textures.
    ASSERT_GE(game.size(), 2u);
    EXPECT_EQ(game[0], "Restoreing text data");
    EXPECT_EQ(game[1], "Province textures data");
    EXPECT_EQ(game.back(), "Done");
    EXPECT_EQ(std::count_if(game.begin(), game.end(),
                            [](const std::string& line) { return line.rfind("Quad number ", 0) == 0; }),
              static_cast<std::ptrdiff_t>(before.size()));
}

TEST_F(WorldCreationWithoutMapTypesTest, MissingMapTypesAreReportedOnceAndSkipped)
{
    CProvinceManager& manager = CreateWorld();
    std::vector<std::string> errors = ErrorLines();
    std::sort(errors.begin(), errors.end());
    const std::vector<std::string> expected = {
        "No font \"tahoma_60\": the map shows no province names\n",
        "No light type \"TreeLight\" to create a light of.\n",
        "No object type \"ProvinceWater\": its provinces get no map object\n",
        "No object type \"Provinces\": its provinces get no map object\n",
        "The tree \"oak\" has no usable mesh type \"oak.x\": it has no trees\n",
        "The tree \"pine\" has no usable mesh type \"pine.x\": it has no trees\n",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(manager.GetTextFontType(), nullptr);
    EXPECT_EQ(manager.GetTreeLight(), nullptr);
    EXPECT_NE(manager.GetMapLight(), nullptr);
    // Every province keeps its node, without an object, and its meshes.
    const auto& nodes = manager.GetProvinceNodes();
    ASSERT_EQ(static_cast<int32_t>(nodes.size()), GetMap()->GetProvinceCount());
    int32_t meshes = 0;
    for (size_t id = 1; id < nodes.size(); ++id) {
        ASSERT_NE(nodes[id], nullptr) << id;
        EXPECT_EQ(nodes[id]->GetObject(), nullptr) << id;
    }
    for (size_t id = 1; id < nodes.size(); ++id)
        manager.LoadProvinceSurface(static_cast<int32_t>(id));
    for (const CMapQuad& quad : manager.GetQuads())
        for (const auto& mesh : quad.provinceMeshes)
            meshes += mesh->GetVertexCount() > 0 ? 1 : 0;
    EXPECT_GT(meshes, 0);
    EXPECT_TRUE(m_groups[4]->GetMembers().empty());
    EXPECT_TRUE(fs::exists(MapFile("cache/time")));
}

// A first start on the build's threads writes every cache file byte for
// byte as a one-thread build does, whatever order the threads took.
TEST_F(WorldCreationTest, AManyThreadFirstStartWritesTheFilesOfAOneThreadStart)
{
    const auto files = [this] {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                found[fs::relative(entry.path(), m_root).string()] =
                    std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
        return found;
    };
    const std::map<std::string, std::string> data = files();
    std::map<std::string, std::string> oneThread;
    for (const int32_t workers : {1, 4}) {
        SCOPED_TRACE(workers);
        SetBuildWorkers(workers);
        CreateWorld();
        m_manager.reset();
        DestroyMap();
        std::map<std::string, std::string> written;
        for (const auto& [name, bytes] : files())
            if (data.count(name) == 0) {
                written[name] = bytes;
                fs::remove(m_root / name);
            }
        EXPECT_GT(written.count("map/cache/map.bin") + written.count("map/cache/border.bin") +
                      written.count("map/cache/tree.bin"),
                  2u);
        if (workers == 1)
            oneThread = written;
        else
            EXPECT_TRUE(written == oneThread);
    }
    SetBuildWorkers(0);
}

// The tree cache, written province by province as the trees are merged,
// holds for each province id its buffers in order: their count, then each
// one's vertex and index bytes, the same bytes the buffers hold once loaded.
TEST_F(WorldCreationTest, TheTreeCacheHoldsWhatEachProvincesTreeBuffersHold)
{
    CTreeSet& trees = *CreateWorld().GetTrees();
    std::ifstream in(MapFile("cache/tree.bin"), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    const auto next = [&](size_t bytes) {
        const std::string part = at + bytes <= file.size() ? file.substr(at, bytes) : std::string();
        at += bytes;
        return part;
    };
    const auto nextInt = [&] {
        const std::string bytes = next(4);
        uint32_t value = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
        return static_cast<int32_t>(value);
    };
    int32_t filled = 0;
    for (int32_t province = 0; province < trees.GetProvinceCount(); ++province) {
        SCOPED_TRACE(province);
        const auto& buffers = trees.LoadProvince(m_game->GetDevice(), province);
        const std::vector<STreePlace>& places = trees.GetPlaces(province);
        ASSERT_EQ(nextInt(), static_cast<int32_t>(places.size()));
        // The submeshes lie one after another in the province's one buffer.
        ASSERT_EQ(buffers.size(), places.empty() ? 0u : 1u);
        for (const STreePlace& place : places) {
            const int32_t vertexBytes = nextInt();
            const std::string vertices = next(static_cast<size_t>(vertexBytes));
            const int32_t indexBytes = nextInt();
            const std::string indices = next(static_cast<size_t>(indexBytes));
            if (vertexBytes == 0)
                continue;
            CPrimitivesContainer& buffer = *buffers.front();
            ASSERT_EQ(vertexBytes, place.vertexCount * buffer.GetStride());
            ASSERT_EQ(indexBytes, place.faces * 3 * static_cast<int32_t>(sizeof(uint16_t)));
            const auto* held = static_cast<const char*>(buffer.LockVertices());
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(vertices, std::string(held + static_cast<size_t>(place.baseVertex * buffer.GetStride()),
                                            static_cast<size_t>(vertexBytes)));
            buffer.UnlockVertices();
            held = static_cast<const char*>(buffer.LockIndices());
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(indices, std::string(held + static_cast<size_t>(place.firstFace) * 3 * sizeof(uint16_t),
                                           static_cast<size_t>(indexBytes)));
            buffer.UnlockIndices();
            ++filled;
        }
    }
    EXPECT_EQ(at, file.size());
    EXPECT_GT(filled, 0);
}

// Reloading the tree light reads its type again from its own file: the new
// light replaces the first receiver's lights and is shown. A file that
// cannot be read leaves the light as it was, with one error line.
TEST_F(WorldCreationTest, TreeLightIsReadAgainFromItsOwnFile)
{
    CProvinceManager& manager = MakeManager();
    CLight* first = manager.GetTreeLight();
    ASSERT_NE(first, nullptr);
    CObjectGroup trees;
    trees.AddLight(first);
    manager.AddLightReceiver(&trees);

    // The interface folder becomes the test's own, its tree light tuned.
    fs::remove(m_root / "interface");
    fs::create_directory(m_root / "interface");
    std::ofstream(m_root / "interface" / "TQ3_core.gfx")
        << "lightTypes = { lightType = { name = \"TreeLight\" light = \"DirectionalLight\"\n"
           "    diffuse = { 0.25 0.5 0.75 1.0 } direction = { 0.0 -1.0 0.0 } } }\n";
    manager.ReloadTreeLight();
    CLight* second = manager.GetTreeLight();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsShown());
    EXPECT_FLOAT_EQ(second->GetD3DLight().diffuse.g, 0.5f);
    EXPECT_EQ(trees.GetLights(), std::vector<CLight*>{second});
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});

    fs::remove(m_root / "interface" / "TQ3_core.gfx");
    manager.ReloadTreeLight();
    EXPECT_EQ(manager.GetTreeLight(), second);
    EXPECT_EQ(trees.GetLights(), std::vector<CLight*>{second});
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Cannot reload the tree light: ")) << errors[0];
}
