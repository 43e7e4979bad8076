// The rivers traced from small painted bitmaps: where nodes fall on straight
// stretches, at corners, at joins and on water, that a ring of river pixels
// ends the trace, and the strips built through the nodes (their widths, the
// first segment's fade and the floor over the sea), and their coarse form
// for rivers seen from afar.

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "game/render/gamegraphics.h"
#include "game/render/riverset.h"
#include "game/render/stripdetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A painted bitmap: '.' no river, 'S' source, 'J' join, '2' to '9' and 'a'
// (10), 'b' (11), 'c' (12) river pixels, 'X' the value 13. The terrain is
// land everywhere except on the '~' pixels of the water rows.
class CPaintedMap
{
public:
    explicit CPaintedMap(std::vector<std::string> rows, std::vector<std::string> water = {})
        : m_rows(std::move(rows)), m_water(std::move(water))
    {
        m_map.width = static_cast<int32_t>(m_rows.front().size());
        m_map.height = static_cast<int32_t>(m_rows.size());
        m_map.riverValue = [this](int32_t x, int32_t y) { return Value(x, y); };
        m_map.terrainWater = [this](int32_t x, int32_t y) {
            if (x < 0 || y < 0 || x >= m_map.width || y >= m_map.height)
                return -1;
            return !m_water.empty() && m_water[static_cast<size_t>(y)][static_cast<size_t>(x)] == '~' ? 1 : 0;
        };
        m_map.heightAt = [](float, float) { return 1.0f; };
    }

    const SRiverMap& Get() const { return m_map; }
    SRiverMap& Get() { return m_map; }

private:
    int32_t Value(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= m_map.width || y >= m_map.height)
            return 255;
        const char c = m_rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        switch (c) {
        case 'S':
            return 0;
        case 'J':
            return 1;
        case 'a':
        case 'b':
        case 'c':
            return 10 + (c - 'a');
        case 'X':
            return 13;
        default:
            return c >= '2' && c <= '9' ? c - '0' : 255;
        }
    }

    std::vector<std::string> m_rows;
    std::vector<std::string> m_water;
    SRiverMap m_map;
};

TEST(RiverTraceTest, NodesFallWhereTheTablesSay)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> water;
        CRiver expected;
    };
    const Case cases[] = {
        {"a lone source", {"....", ".S..", "...."}, {}, {{1, 1, 1}}},
        // Width class 3: a node on every fifth pixel, then one beyond the
        // last node.
        {"straight, class 3", {"S555555555555"}, {}, {{0, 0, 1}, {5, 0, 3}, {10, 0, 3}, {11, 0, 3}}},
        // Value 2 records from the third pixel on.
        {"straight, class 0", {"S2222222"}, {}, {{0, 0, 1}, {3, 0, 0}, {6, 0, 0}, {7, 0, 0}}},
        // Values above 12 are no river: the trace stops before the 13 and
        // ends one pixel beyond its last node, the source.
        {"13 is no river", {"S5X55555"}, {}, {{0, 0, 1}, {1, 0, 1}}},
        // Water is recorded at once, one node beyond it ends the river.
        {"into the sea", {"S5555...."}, {"..~......"},
         {{0, 0, 1}, {2, 0, 3}, {3, 0, 3}}},
        // The horizontal node at x = 5 gives way to the vertical one below
        // the corner.
        {"corner cut",
         {"S555555", "......5", "......5", "......5", "......5", "......5"},
         {},
         {{0, 0, 1}, {6, 4, 3}, {6, 5, 3}}},
        // A vertical node followed by a horizontal one stays.
        {"vertical then horizontal",
         {"S......", "5......", "5......", "5......", "5......", "5555555"},
         {},
         {{0, 0, 1}, {0, 5, 3}, {5, 5, 3}, {6, 5, 3}}},
        // A join to the right: the join pixel and the one beyond.
        {"join", {"S55J5"}, {}, {{0, 0, 1}, {3, 0, 1}, {4, 0, 1}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const CPaintedMap map(test.rows, test.water);
        const std::vector<CRiver> rivers = FindRivers(map.Get());
        ASSERT_EQ(rivers.size(), 1u);
        EXPECT_EQ(rivers.front(), test.expected);
    }
}

TEST(RiverTraceTest, ASecondRiverDoesNotTakeAUsedJoin)
{
    // Both rivers end next to the same join pixel; the first in row order
    // takes it.
    const CPaintedMap map({"S5J", "..5", "..S"});
    const std::vector<CRiver> rivers = FindRivers(map.Get());
    ASSERT_EQ(rivers.size(), 2u);
    EXPECT_EQ(rivers[0], (CRiver{{0, 0, 1}, {2, 0, 1}, {3, 0, 1}}));
    // The second goes up onto (2, 1), finds the join already used and ends
    // one pixel beyond its source.
    EXPECT_EQ(rivers[1], (CRiver{{2, 2, 1}, {2, 1, 1}}));
}

TEST(RiverTraceTest, ARingOfRiverPixelsEndsTheTrace)
{
    // From the source the trace enters a closed ring and would circle it
    // for ever without remembering where it has been.
    const CPaintedMap map({
        "S555555",
        ".5....5",
        ".5....5",
        ".555555",
    });
    const std::vector<CRiver> rivers = FindRivers(map.Get());
    ASSERT_EQ(rivers.size(), 1u);
    EXPECT_LE(rivers.front().size(), 20u);
    EXPECT_GE(rivers.front().size(), 3u);
}

TEST(RiverTraceTest, BoundsCoverTheNodes)
{
    EXPECT_EQ(GetRiverBounds({{4, 7, 1}}), (CRiverBounds{4, 7, 1, 1}));
    EXPECT_EQ(GetRiverBounds({{4, 7, 1}, {9, 7, 3}, {2, 3, 3}}), (CRiverBounds{2, 3, 7, 5}));
}

// A straight river along row 5 with nodes every five pixels.
CRiver StraightRiver(int32_t widthClass)
{
    CRiver river;
    for (int32_t x = 10; x <= 40; x += 5)
        river.push_back({x, 5, widthClass});
    return river;
}

TEST(RiverStripTest, WidthFollowsTheClassWithinTheJitter)
{
    for (const auto& [widthClass, low, high] : {std::tuple{0, 2.3f, 2.7f}, std::tuple{10, 4.3f, 4.7f}}) {
        SCOPED_TRACE(widthClass);
        const CPaintedMap map(std::vector<std::string>(12, std::string(60, '.')));
        CRandom random;
        random.Seed(42);
        const CRiver river = StraightRiver(widthClass);
        const std::vector<SRiverVertex> vertices = BuildRiverVertices(river, map.Get(), random);
        // Seven samples per segment, two vertices each.
        ASSERT_EQ(vertices.size(), 2u * 7u * (river.size() - 1));
        // The middle segments (all four control widths equal the class):
        // each cross-section's two banks.
        for (size_t i = 14 + 2; i + 14 < vertices.size(); i += 2) {
            const float width = std::fabs(vertices[i].position.z - vertices[i + 1].position.z);
            EXPECT_GE(width, low) << i;
            EXPECT_LT(width, high) << i;
            EXPECT_FLOAT_EQ(vertices[i].position.y, 1.2f);
        }
    }
}

TEST(RiverStripTest, FirstSegmentFadesInAndLaterSegmentsRepeatTheirJoint)
{
    const CPaintedMap map({std::string(60, '.')});
    CRandom random;
    random.Seed(42);
    const std::vector<SRiverVertex> vertices = BuildRiverVertices(StraightRiver(3), map.Get(), random);
    for (int32_t j = 0; j < 7; ++j) {
        EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(2 * j)].v0, static_cast<float>(j) / 14.0f);
        EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(2 * j)].u0, 1.0f);
        EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(2 * j + 1)].u0, 0.0f);
    }
    // The second segment starts with the first one's last two vertices.
    EXPECT_EQ(vertices[14].position, vertices[12].position);
    EXPECT_EQ(vertices[15].position, vertices[13].position);
    EXPECT_FLOAT_EQ(vertices[14].v1, vertices[12].v1);
    for (size_t i = 14; i < vertices.size(); ++i)
        EXPECT_FLOAT_EQ(vertices[i].v0, 0.5f);
    // The running number counts the vertices made, not the copies.
    EXPECT_FLOAT_EQ(vertices[16].v1, 14.0f / 7.0f);
}

TEST(RiverStripTest, OneNodeGivesNoVerticesAndOneDrawPerSampleIsMade)
{
    const CPaintedMap map({std::string(60, '.')});
    CRandom random;
    random.Seed(42);
    EXPECT_TRUE(BuildRiverVertices({{5, 5, 1}}, map.Get(), random).empty());
    CRandom reference;
    reference.Seed(42);
    EXPECT_TRUE(random == reference);
    // Two segments: fourteen samples, one draw each.
    BuildRiverVertices({{10, 5, 1}, {15, 5, 1}, {20, 5, 1}}, map.Get(), random);
    reference.Skip(14);
    EXPECT_TRUE(random == reference);
}

TEST(RiverStripTest, BanksOverTheSeaSitOnTheFloor)
{
    // Land up to x = 24, sea from there on.
    std::string water(60, '.');
    for (size_t x = 25; x < water.size(); ++x)
        water[x] = '~';
    const std::vector<std::string> rows(12, std::string(60, '.'));
    CPaintedMap map(rows, std::vector<std::string>(12, water));
    map.Get().heightAt = [](float x, float) { return x < 25.0f ? 1.0f : -2.0f; };
    CRandom random;
    random.Seed(42);
    const std::vector<SRiverVertex> vertices = BuildRiverVertices(StraightRiver(3), map.Get(), random);
    // The last segment lies wholly over the sea.
    for (size_t i = vertices.size() - 12; i < vertices.size(); ++i)
        EXPECT_FLOAT_EQ(vertices[i].position.y, 0.15f) << i;
    // Floor vertices of one bank collapse onto one position.
    EXPECT_EQ(vertices[vertices.size() - 2].position, vertices[vertices.size() - 4].position);
}
// On the device: one strip per river in the default pool, released on a
// lost device and built again on its reset with the same nodes and bounds.
// The coarse strip is the fine one's pairs in order, its first and its last
// among them, and the middle of every pair it skips lies within the
// tolerance of the line between the pairs it keeps round it: a straight
// river keeps few pairs, a winding one the pairs where it turns.
TEST(RiverStripTest, TheCoarseStripKeepsTheEndsAndPassesNearEveryPairItSkips)
{
    const CPaintedMap winding({
        "S5555.........",
        "....5.........",
        "....55555.....",
        "........5.....",
        "........5555..",
        "...........5..",
        "...........55.",
    });
    CRiver turning = FindRivers(winding.Get()).front();
    struct Case
    {
        const char* name;
        CRiver river;
        // The most pairs kept, of every pair of the fine strip.
        float share;
    };
    const std::vector<Case> cases = {{"straight", StraightRiver(3), 0.2f}, {"winding", turning, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPaintedMap map(std::vector<std::string>(12, std::string(60, '.')));
        CRandom random;
        random.Seed(42);
        const std::vector<SRiverVertex> fine = BuildRiverVertices(c.river, map.Get(), random);
        const std::vector<SRiverVertex> coarse = CoarseRiverVertices(fine);
        ASSERT_GE(fine.size(), 8u);
        ASSERT_EQ(coarse.size() % 2, 0u);
        ASSERT_GE(coarse.size(), 4u);
        EXPECT_LE(static_cast<float>(coarse.size()), c.share * static_cast<float>(fine.size()));
        const auto same = [](const SRiverVertex& a, const SRiverVertex& b) {
            return std::memcmp(&a, &b, sizeof(SRiverVertex)) == 0;
        };
        const auto middle = [](const std::vector<SRiverVertex>& strip, size_t pair) {
            return std::pair{(strip[2 * pair].position.x + strip[2 * pair + 1].position.x) / 2.0f,
                             (strip[2 * pair].position.z + strip[2 * pair + 1].position.z) / 2.0f};
        };
        // Each coarse pair found in the fine strip after the one before.
        std::vector<size_t> at;
        size_t next = 0;
        for (size_t k = 0; k < coarse.size() / 2; ++k) {
            while (next < fine.size() / 2 && !(same(fine[2 * next], coarse[2 * k]) &&
                                              same(fine[2 * next + 1], coarse[2 * k + 1])))
                ++next;
            ASSERT_LT(next, fine.size() / 2) << "coarse pair " << k << " is no later pair of the fine strip";
            at.push_back(next++);
        }
        EXPECT_EQ(at.front(), 0u);
        EXPECT_EQ(at.back(), fine.size() / 2 - 1);
        for (size_t k = 0; k + 1 < at.size(); ++k) {
            EXPECT_LE(at[k + 1] - at[k], static_cast<size_t>(COARSE_STRIP_SPAN));
            const auto [x0, z0] = middle(fine, at[k]);
            const auto [x1, z1] = middle(fine, at[k + 1]);
            const float length = std::hypot(x1 - x0, z1 - z0);
            for (size_t pair = at[k] + 1; pair < at[k + 1]; ++pair) {
                const auto [x, z] = middle(fine, pair);
                const float off = length > 0.0f ? std::fabs((x - x0) * (z1 - z0) - (z - z0) * (x1 - x0)) / length
                                                : std::hypot(x - x0, z - z0);
                EXPECT_LE(off, COARSE_STRIP_TOLERANCE + 1e-4f) << "pair " << pair;
            }
        }
    }
}

class RiverBuffersTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
    }

    void TearDown() override
    {
        m_game.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    // A camera 60 above the map, looking down at a slant onto the rivers.
    static std::unique_ptr<CCamera> SlantedCamera()
    {
        auto camera = std::make_unique<CCamera>(false, 0.785f, 1.0f, 5.0f, 10650.0f);
        camera->SetUp({0.0f, 0.0f, 1.0f});
        camera->SetTarget({10.0f, 0.0f, 2.0f});
        camera->SetEye({10.0f, 60.0f, -20.0f});
        camera->UpdateFrustum();
        return camera;
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
};

TEST_F(RiverBuffersTest, EveryRiverHasItsStripWhichADeviceResetBuildsAgain)
{
    const CPaintedMap map({
        "S5555555555555555555....",
        "........................",
        "...S....................",
        "........................",
    });
    CRiverSet rivers(*m_game, map.Get());
    ASSERT_EQ(rivers.GetRivers().size(), 2u);
    ASSERT_EQ(rivers.GetBuffers().size(), 2u);
    ASSERT_EQ(rivers.GetBounds().size(), 2u);
    // Nodes at 0, 5, 10, 15 and one beyond: four segments of seven
    // cross-sections; the lone source has an empty strip.
    EXPECT_EQ(rivers.GetBuffers()[0]->GetVertexCount(), 2 * 7 * 4);
    EXPECT_EQ(rivers.GetBuffers()[0]->GetStride(), 28);
    EXPECT_EQ(rivers.GetBuffers()[0]->GetFvf(), CRiverSet::VERTEX_FVF);
    EXPECT_EQ(rivers.GetBuffers()[1]->GetVertexCount(), 0);
    EXPECT_EQ(rivers.GetBounds()[1], (CRiverBounds{3, 2, 1, 1}));

    // The river effect is there with its technique.
    CShaderEffect* effect = m_game->GetEffectHandler().FindEffect(CRiverSet::EFFECT_NAME);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetTechniqueByName(CRiverSet::EFFECT_NAME), nullptr);
    for (const char* parameter : {"ViewMatrix", "ProjectionMatrix", "vTime", "tex0", "tex1", "tex3", "tex5"})
        EXPECT_NE(effect->GetParameterByName(parameter), nullptr) << parameter;

    const std::unique_ptr<CCamera> slanted = SlantedCamera();
    const CCamera& camera = *slanted;
    rivers.Draw(camera, 1.5f, nullptr);

    const std::vector<CRiver> nodes = rivers.GetRivers();
    // The coarse strips, and the joined one holding every coarse strip.
    ASSERT_EQ(rivers.GetCoarseBuffers().size(), 2u);
    EXPECT_GT(rivers.GetCoarseBuffers()[0]->GetVertexCount(), 0);
    EXPECT_LT(rivers.GetCoarseBuffers()[0]->GetVertexCount(), rivers.GetBuffers()[0]->GetVertexCount());
    EXPECT_EQ(rivers.GetCoarseBuffers()[1]->GetVertexCount(), 0);
    ASSERT_NE(rivers.GetJoinedBuffer(), nullptr);
    EXPECT_EQ(rivers.GetJoinedBuffer()->GetVertexCount(), rivers.GetCoarseBuffers()[0]->GetVertexCount());
    rivers.ReleaseBuffers();
    EXPECT_TRUE(rivers.GetBuffers().empty());
    rivers.Rebuild();
    ASSERT_EQ(rivers.GetBuffers().size(), 2u);
    EXPECT_EQ(rivers.GetBuffers()[0]->GetVertexCount(), 2 * 7 * 4);
    EXPECT_EQ(rivers.GetRivers(), nodes);
    EXPECT_EQ(rivers.GetBounds().size(), 2u);
}
// Near, each river in view draws its own strip; far (a map pixel under a
// pixel and a half on the screen even under the eye), all the rivers draw
// in one draw of the joined strip.
TEST_F(RiverBuffersTest, FarRiversDrawTheirJoinedCoarseStripInOneDraw)
{
    const CPaintedMap map({
        "S5555555555555555555....",
        "........................",
        "S5555555555555555555....",
        "........................",
    });
    CRiverSet rivers(*m_game, map.Get());
    ASSERT_EQ(rivers.GetBuffers().size(), 2u);
    const int32_t coarse =
        rivers.GetCoarseBuffers()[0]->GetVertexCount() + rivers.GetCoarseBuffers()[1]->GetVertexCount();
    // Two joining vertices between the strips.
    ASSERT_NE(rivers.GetJoinedBuffer(), nullptr);
    EXPECT_EQ(rivers.GetJoinedBuffer()->GetVertexCount(), coarse + 2);

    const std::unique_ptr<CCamera> slanted = SlantedCamera();
    const CCamera& camera = *slanted;
    CDevice& device = m_game->GetDevice();
    struct Case
    {
        const char* name;
        float pixelsPerUnit;
        uint64_t draws;
    };
    for (const Case& c : {Case{"no perspective given", 0.0f, 2}, Case{"near", 1000.0f, 2}, Case{"far", 10.0f, 1}}) {
        SCOPED_TRACE(c.name);
        const uint64_t before = device.GetDrawCount();
        rivers.Draw(camera, 1.5f, nullptr, c.pixelsPerUnit);
        EXPECT_EQ(device.GetDrawCount() - before, c.draws);
    }
    rivers.ReleaseBuffers();
    EXPECT_EQ(rivers.GetJoinedBuffer(), nullptr);
    rivers.Rebuild();
    ASSERT_NE(rivers.GetJoinedBuffer(), nullptr);
    EXPECT_EQ(rivers.GetJoinedBuffer()->GetVertexCount(), coarse + 2);
}
} // namespace
