// The trees on small hand-made maps: which pixels take a tree at densities 1
// and 0, the province groups of a quad, the split into submeshes of 49 trees
// and at the 16-bit vertex limit, the rotations and sizes of the
// arrangement, the order a batch's trees are dealt in, the merged geometry
// and how much of it a distant submesh draws, unknown trees, and the cache
// file.

#include "engine/platform/bytebuffer.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/definitions/terrain.h"
#include "game/render/mapcamera.h"
#include "game/render/mapquad.h"
#include "game/render/treeset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// A map of one row of provinces: `provinces[x]` is the province of column x
// (-1 for none) on every row; the terrain names "pine" (tree level 4)
// except on columns whose level is given as 0 in `levels`.
class CTreeFixture
{
public:
    CTreeFixture(int32_t width, int32_t height, std::vector<int32_t> provinces, float density = 1.0f)
        : m_provinces(std::move(provinces)), m_levels(m_provinces.size(), 4), m_grid(width, height)
    {
        // The definition reads its density as the trees file gives it.
        CByteBuffer buffer;
        const std::string text = "tree_density = " + std::to_string(density) + "\n";
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        m_pine.ReadBlock(*scripttest::MakeReader(buffer, false));
        m_map.width = width;
        m_map.height = height;
        m_map.provinceAt = [this](int32_t x, int32_t) { return m_provinces[static_cast<size_t>(x)]; };
        m_map.treeNameAt = [this](int32_t x, int32_t) { return &m_names[static_cast<size_t>(x) % m_names.size()]; };
        m_map.treeLevelAt = [this](int32_t x, int32_t) { return m_levels[static_cast<size_t>(x)]; };
        m_map.findDefinition = [this](const std::string& name) -> const CTreeDefinition* {
            return name == "pine" ? &m_pine : nullptr;
        };
        m_map.heightAt = [](float x, float z) { return x * 0.01f + z; };
    }

    CTreeSet Place(CRandom& random, int32_t provinceCount = 4)
    {
        CTreeSet trees(1, provinceCount);
        trees.PlaceTrees(m_map, m_grid, m_typeNames, random);
        return trees;
    }

    std::vector<int32_t> m_provinces;
    std::vector<int32_t> m_levels;
    std::vector<std::string> m_names{"pine"};
    CTreeDefinition m_pine{"pine"};
    std::map<std::string, int32_t> m_typeNames{{"pine", 0}};
    CQuadGrid m_grid;
    STreeMap m_map;
};

size_t CountTrees(const CTreeSet& trees)
{
    size_t count = 0;
    for (const CTreeSet::QuadTrees& quad : trees.GetQuadTrees())
        for (const auto& type : quad)
            for (const auto& group : type)
                count += group.size();
    return count;
}

TEST(TreePlacementTest, DensityOnePutsATreeOnEveryQualifyingPixel)
{
    // Columns: no province, province 1 (level 4), province 1 with level 0,
    // province 2.
    CTreeFixture fixture(4, 3, {-1, 1, 1, 2});
    fixture.m_levels = {4, 4, 0, 4};
    CRandom random;
    random.Seed(42);
    const CTreeSet trees = fixture.Place(random);
    ASSERT_EQ(trees.GetQuadTrees().size(), 1u);
    const CTreeSet::QuadTrees& quad = trees.GetQuadTrees().front();
    // Province 1's first tree comes first in the scan: it is group 0.
    ASSERT_EQ(quad.size(), 1u);
    ASSERT_EQ(quad[0].size(), 2u);
    EXPECT_EQ(quad[0][0], (std::vector<CVector3>{{1.0f, 0.01f, 0.0f}, {1.0f, 1.01f, 1.0f}, {1.0f, 2.01f, 2.0f}}));
    EXPECT_EQ(quad[0][1], (std::vector<CVector3>{{3.0f, 0.03f, 0.0f}, {3.0f, 1.03f, 1.0f}, {3.0f, 2.03f, 2.0f}}));
    // One draw per qualifying pixel: two columns of three rows.
    CRandom reference;
    reference.Seed(42);
    reference.Skip(6);
    EXPECT_TRUE(random == reference);
}

TEST(TreePlacementTest, DensityZeroKeepsOnlyDrawsOfExactlyZero)
{
    CTreeFixture fixture(3, 2, {1, 1, 1}, 0.0f);
    CRandom seeded;
    seeded.Seed(42);
    EXPECT_EQ(CountTrees(fixture.Place(seeded)), 0u);
    // A generator that was never seeded draws only zeros.
    CRandom zeros;
    EXPECT_EQ(CountTrees(fixture.Place(zeros)), 6u);
}

TEST(TreePlacementTest, TheLastEmptyColumnOfQuadsHasNoTrees)
{
    // 1200 pixels across: eleven columns of quads, the last 0 wide; 1250:
    // the last is 50 wide.
    for (const auto& [width, lastColumnTrees] : {std::pair{1200, 0u}, std::pair{1250, 50u}}) {
        SCOPED_TRACE(width);
        CTreeFixture fixture(width, 1, std::vector<int32_t>(static_cast<size_t>(width), 1));
        CRandom random;
        random.Seed(42);
        const CTreeSet trees = fixture.Place(random);
        ASSERT_EQ(trees.GetQuadTrees().size(), 11u);
        size_t last = 0;
        for (const auto& group : trees.GetQuadTrees()[10][0])
            last += group.size();
        EXPECT_EQ(last, lastColumnTrees);
        EXPECT_EQ(CountTrees(trees), static_cast<size_t>(width));
    }
}

TEST(TreePlacementTest, AnUnknownTreeHasNoTreesAndDrawsNothing)
{
    CTreeFixture fixture(4, 1, {1, 1, 1, 1});
    fixture.m_names = {"pine", "elm"};
    CRandom random;
    random.Seed(42);
    const CTreeSet trees = fixture.Place(random);
    EXPECT_EQ(CountTrees(trees), 2u);
    CRandom reference;
    reference.Seed(42);
    reference.Skip(2);
    EXPECT_TRUE(random == reference);
}

TEST(TreePlacementTest, TheNullProvinceTakesItsDrawsButGetsNoTrees)
{
    CTreeFixture fixture(2, 1, {0, 1});
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random);
    EXPECT_EQ(CountTrees(trees), 2u);
    trees.ArrangeTrees(fixture.m_map, {3});
    ASSERT_EQ(trees.GetInstances().size(), 1u);
    EXPECT_EQ(trees.GetInstances().front().province, 1);
    EXPECT_TRUE(trees.GetBatches(0).empty());
}

// A map one row high with `count` trees of province 1.
std::vector<size_t> SubmeshSizes(int32_t count, uint32_t meshVertices)
{
    CTreeFixture fixture(count, 1, std::vector<int32_t>(static_cast<size_t>(count), 1));
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random);
    trees.ArrangeTrees(fixture.m_map, {meshVertices});
    std::vector<size_t> sizes;
    for (const std::vector<size_t>& batch : trees.GetBatches(1))
        sizes.push_back(batch.size());
    return sizes;
}

TEST(TreeArrangementTest, SubmeshesHoldAtMost49TreesAndStayWithin16BitIndices)
{
    struct Case
    {
        int32_t trees;
        uint32_t meshVertices;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {49, 100, {49}},
        {50, 100, {49, 1}},
        {98, 100, {49, 49}},
        {99, 100, {49, 49, 1}},
        // 1400 vertices a tree: 46 trees reach 64,400, a 47th would pass
        // 65,535.
        {49, 1400, {46, 3}},
        // A mesh that no 16-bit submesh could hold gives no trees at all.
        {3, 70000, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.trees);
        EXPECT_EQ(SubmeshSizes(test.trees, test.meshVertices), test.sizes);
    }
}

TEST(TreeArrangementTest, RotationsAndSizesComeFromTheStepsOwnGenerator)
{
    CTreeFixture fixture(60, 2, std::vector<int32_t>(60, 2));
    std::vector<STreeInstance> first;
    for (int32_t run = 0; run < 2; ++run) {
        CRandom random;
        random.Seed(42);
        CTreeSet trees = fixture.Place(random);
        trees.ArrangeTrees(fixture.m_map, {10});
        const std::vector<STreeInstance>& instances = trees.GetInstances();
        ASSERT_EQ(instances.size(), 120u);
        size_t halves = 0;
        for (const STreeInstance& tree : instances) {
            EXPECT_EQ(tree.province, 2);
            EXPECT_GE(tree.angle, 0.0f);
            EXPECT_LE(tree.angle, 6.2831855f);
            EXPECT_TRUE(tree.size == 0.5f || (tree.size >= 0.25f && tree.size < 0.5f)) << tree.size;
            halves += tree.size == 0.5f ? 1 : 0;
        }
        // Three draws in four give 0.5.
        EXPECT_GT(halves, 60u);
        EXPECT_LT(halves, 120u);
        if (run == 0) {
            first = instances;
            continue;
        }
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(instances[i].position, first[i].position);
            EXPECT_EQ(instances[i].angle, first[i].angle);
            EXPECT_EQ(instances[i].size, first[i].size);
        }
    }
}

// One triangle at the model's origin, one unit up.
STreeMesh Triangle()
{
    STreeMesh mesh;
    mesh.vertices.resize(3);
    mesh.vertices[0].position = {0.0f, 0.0f, 0.0f};
    mesh.vertices[1].position = {0.0f, 1.0f, 0.0f};
    mesh.vertices[2].position = {1.0f, 0.0f, 0.0f};
    for (SXVertex& vertex : mesh.vertices)
        vertex.normal = {1.0f, 0.0f, 0.0f};
    mesh.indices = {0, 1, 2};
    return mesh;
}

TEST(TreeMergeTest, SubmeshesHoldEveryTreePlacedScaledAndTurned)
{
    CTreeFixture fixture(50, 1, std::vector<int32_t>(50, 3));
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random);
    trees.ArrangeTrees(fixture.m_map, {3});
    trees.MergeTrees({Triangle()});
    const std::vector<STreeSubmesh>& submeshes = trees.GetSubmeshes(3);
    ASSERT_EQ(submeshes.size(), 2u);
    // Each tree's three vertices after the 49 trees' cards.
    const size_t cards = 49 * CTreeSet::FAR_CARD_VERTICES;
    ASSERT_EQ(submeshes[0].vertices.size(), cards + 49u * 3u);
    ASSERT_EQ(submeshes[1].vertices.size(), CTreeSet::FAR_CARD_VERTICES + 3u);
    ASSERT_EQ(submeshes[0].faceEnds.size(), 49u);
    float tallest = 0.0f;
    // The second tree's indices point at its own vertices.
    EXPECT_EQ(submeshes[0].indices[3], cards + 3);
    EXPECT_EQ(submeshes[0].indices[5], cards + 5);
    for (size_t tree = 0; tree < 49; ++tree) {
        const STreeInstance& instance = trees.GetInstances()[trees.GetBatches(3)[0][tree]];
        const SXVertex& root = submeshes[0].vertices[cards + tree * 3];
        const SXVertex& top = submeshes[0].vertices[cards + tree * 3 + 1];
        const SXVertex& side = submeshes[0].vertices[cards + tree * 3 + 2];
        EXPECT_EQ(root.position, instance.position);
        EXPECT_NEAR(top.position.y - root.position.y, instance.size, 1e-5f);
        // The x axis turned by the angle: (cos a, 0, -sin a), scaled.
        EXPECT_NEAR(side.position.x - root.position.x, instance.size * std::cos(instance.angle), 1e-5f);
        EXPECT_NEAR(side.position.z - root.position.z, -instance.size * std::sin(instance.angle), 1e-5f);
        EXPECT_NEAR(side.normal.x, std::cos(instance.angle), 1e-5f);
        // Where each tree's faces end, for a frame that draws only the first
        // trees.
        EXPECT_EQ(submeshes[0].faceEnds[tree], tree + 1);
        tallest = std::max(tallest, instance.size);
    }
    // The triangle stands one unit tall before its tree's size.
    EXPECT_NEAR(submeshes[0].treeHeight, tallest, 1e-5f);
    EXPECT_EQ(submeshes[1].faceEnds, std::vector<uint32_t>{1});
}

// A batch is dealt so that its first k trees leave no run of more than 2n/k
// of the batch's scan positions without a tree, whatever k: a distant
// submesh that draws only its first trees thins the wood evenly.
TEST(TreeArrangementTest, EveryRunFromABatchsStartSpreadsOverTheWholeBatch)
{
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{17}, size_t{48}, size_t{49}}) {
        SCOPED_TRACE(count);
        const std::vector<size_t> order = CTreeSet::SpreadOrder(count);
        std::vector<size_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<size_t> all(count);
        std::iota(all.begin(), all.end(), size_t{0});
        ASSERT_EQ(sorted, all);
        for (size_t k = 1; k <= count; ++k) {
            std::vector<size_t> first(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k));
            std::sort(first.begin(), first.end());
            size_t gap = first.front() + 1;
            for (size_t i = 1; i < k; ++i)
                gap = std::max(gap, first[i] - first[i - 1]);
            gap = std::max(gap, count - first.back());
            EXPECT_LE(static_cast<double>(gap), 2.0 * static_cast<double>(count) / static_cast<double>(k)) << k;
        }
    }

    // The batches hold the same trees as in scan order, dealt so.
    CTreeFixture fixture(60, 1, std::vector<int32_t>(60, 1));
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random);
    trees.ArrangeTrees(fixture.m_map, {3});
    const auto& batches = trees.GetBatches(1);
    ASSERT_EQ(batches.size(), 2u);
    const std::vector<size_t> order = CTreeSet::SpreadOrder(49);
    for (size_t i = 0; i < 49; ++i)
        EXPECT_EQ(batches[0][i], order[i]);
    EXPECT_EQ(trees.GetInstances()[batches[0][1]].position.x, static_cast<float>(order[1]));
}

// A submesh is drawn whole while its trees stand at least three pixels tall
// on the screen, not at all below a pixel and a half, and thinned in
// proportion between.
TEST(TreeMergeTest, DistantSubmeshesDrawOnlyTheTreesTheEyeTellsApart)
{
    struct Case
    {
        float pixels;
        size_t drawn;
    };
    // 49 trees 1.5 units tall, 100 pixels a unit at one unit: pixels =
    // 150 / distance.
    const Case cases[] = {{200.0f, 49}, {3.0f, 49}, {2.9999f, 49}, {2.25f, 25}, {1.6f, 4},
                          {1.5001f, 1}, {1.4999f, 0},  {0.1f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CTreeSet::TreesToDraw(49, 1.5f, 150.0f / c.pixels, 100.0f), c.drawn) << c.pixels;
    // At the eye itself, whole; no trees, none.
    EXPECT_EQ(CTreeSet::TreesToDraw(49, 1.5f, 0.0f, 100.0f), 49u);
    EXPECT_EQ(CTreeSet::TreesToDraw(0, 1.5f, 1.0f, 100.0f), 0u);
}

// A tree as the map's models make it: a trunk (two upright faces), a
// crown of four faces rising to its top, and the crown's underside; each
// face with vertices of its own and their normal.
STreeMesh CrownedTree()
{
    STreeMesh mesh;
    const auto face = [&mesh](CVector3 a, CVector3 b, CVector3 c) {
        const CVector3 u{b.x - a.x, b.y - a.y, b.z - a.z};
        const CVector3 v{c.x - a.x, c.y - a.y, c.z - a.z};
        CVector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        for (const CVector3& corner : {a, b, c}) {
            mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
            SXVertex vertex;
            vertex.position = corner;
            vertex.normal = n;
            mesh.vertices.push_back(vertex);
        }
    };
    // The trunk, facing +z.
    face({-0.2f, 0.0f, 0.2f}, {0.2f, 0.0f, 0.2f}, {0.2f, 1.0f, 0.2f});
    face({-0.2f, 0.0f, 0.2f}, {0.2f, 1.0f, 0.2f}, {-0.2f, 1.0f, 0.2f});
    // The crown, wound so that its normals point out and up.
    const CVector3 top{0.0f, 3.0f, 0.0f};
    const CVector3 corners[4] = {{-1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, -1.0f}};
    for (size_t k = 0; k < 4; ++k)
        face(corners[k], corners[(k + 1) % 4], top);
    // The underside, facing down.
    face(corners[0], corners[2], corners[1]);
    face(corners[0], corners[3], corners[2]);
    return mesh;
}

// The far figure holds the faces that look up, the crown, and nothing of
// the trunk or the underside; a mesh none of whose faces looks up keeps its
// whole figure.
TEST(TreeMergeTest, TheFarFigureIsTheFacesThatLookUp)
{
    const STreeMesh tree = CrownedTree();
    for (size_t face = 0; face < 4; ++face)
        ASSERT_GT(tree.vertices[tree.indices[(2 + face) * 3]].normal.y, 0.4f) << face;
    EXPECT_EQ(CTreeSet::FarFigureFaces(tree), (std::vector<uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(CTreeSet::FarFigureFaces(Triangle()), std::vector<uint32_t>{0});
    EXPECT_TRUE(CTreeSet::FarFigureFaces(STreeMesh{}).empty());
}

// The card of the crowned tree: a square over the crown's base, where the
// crown is widest, as wide as the crown, facing up and wound as the mesh's
// front faces are (the cross product of its edges along its normal). It is
// the corner of its one triangle, whose legs run on to twice its sides, the
// texture coordinates with them; the corners' normals tell where they lie on
// the square's sides.
TEST(TreeMergeTest, TheFarFigureIsACardOverTheCrown)
{
    const STreeCard card = CTreeSet::FarFigureCard(CrownedTree());
    const float xs[3] = {-1.0f, 3.0f, -1.0f};
    const float zs[3] = {-1.0f, -1.0f, 3.0f};
    const float ss[3] = {0.0f, 2.0f, 0.0f};
    const float ts[3] = {0.0f, 0.0f, 2.0f};
    for (size_t k = 0; k < card.corners.size(); ++k) {
        const SXVertex& corner = card.corners[k];
        EXPECT_FLOAT_EQ(corner.position.y, 1.0f);
        EXPECT_FLOAT_EQ(corner.position.x, xs[k]) << k;
        EXPECT_FLOAT_EQ(corner.position.z, zs[k]) << k;
        EXPECT_FLOAT_EQ(corner.normal.x, ss[k]) << k;
        EXPECT_FLOAT_EQ(corner.normal.y, CTreeSet::FAR_CARD_MARK) << k;
        EXPECT_FLOAT_EQ(corner.normal.z, ts[k]) << k;
    }
    // The texture's span over the square is the crown's: at the square's far
    // sides (s or t 1) the coordinates are the crown's highest.
    const STreeMesh crowned = CrownedTree();
    float uLow = 1e9f;
    float uHigh = -1e9f;
    for (uint32_t face : CTreeSet::FarFigureFaces(crowned))
        for (size_t corner = 0; corner < 3; ++corner) {
            const float u = crowned.vertices[crowned.indices[face * 3 + corner]].u;
            uLow = std::min(uLow, u);
            uHigh = std::max(uHigh, u);
        }
    EXPECT_FLOAT_EQ(card.corners[0].u, uLow);
    EXPECT_FLOAT_EQ((card.corners[0].u + card.corners[1].u) / 2.0f, uHigh);
    {
        const CVector3& a = card.corners[card.indices[0]].position;
        const CVector3& b = card.corners[card.indices[1]].position;
        const CVector3& c = card.corners[card.indices[2]].position;
        EXPECT_GT((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z), 0.0f);
    }
    // A mesh wound the other way round turns its card so too.
    STreeMesh turned = CrownedTree();
    for (size_t face = 0; face < turned.indices.size() / 3; ++face)
        std::swap(turned.indices[face * 3 + 1], turned.indices[face * 3 + 2]);
    const STreeCard other = CTreeSet::FarFigureCard(turned);
    const CVector3& a = other.corners[other.indices[0]].position;
    const CVector3& b = other.corners[other.indices[1]].position;
    const CVector3& c = other.corners[other.indices[2]].position;
    EXPECT_LT((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z), 0.0f);
}

// A mesh whose normals are longer than one (a model's file may hold such)
// is merged with them of unit length, so that no whole tree's vertex reads as
// a card's corner in the tree shader; the cards' corners carry their mark.
TEST(TreeMergeTest, WholeTreesNormalsNeverCarryTheCardsMark)
{
    CTreeFixture fixture(3, 1, std::vector<int32_t>(3, 1));
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random);
    STreeMesh tall = Triangle();
    for (SXVertex& vertex : tall.vertices)
        vertex.normal = {3.0f, 4.0f, 0.0f};
    trees.ArrangeTrees(fixture.m_map, {3});
    trees.MergeTrees({tall});
    const std::vector<STreeSubmesh>& submeshes = trees.GetSubmeshes(1);
    ASSERT_EQ(submeshes.size(), 1u);
    const STreeSubmesh& submesh = submeshes[0];
    const size_t cards = submesh.farFaceEnds.size() * CTreeSet::FAR_CARD_VERTICES;
    ASSERT_EQ(submesh.vertices.size(), cards + submesh.faceEnds.size() * 3);
    for (size_t v = 0; v < submesh.vertices.size(); ++v) {
        const CVector3& n = submesh.vertices[v].normal;
        if (v < cards) {
            EXPECT_EQ(n.y, CTreeSet::FAR_CARD_MARK) << v;
            continue;
        }
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f) << v;
        EXPECT_NEAR(n.y, 0.8f, 1e-5f) << v;
    }
}

// Merged, a submesh keeps its whole trees as before and adds their far
// figure in the same tree order, one face a tree, into vertices at the
// submesh's front: a draw of the far figure reaches no vertex past them.
// Seen from straight above and along the entered camera's view, turned
// every way, the far figure covers every point the whole trees cover: no
// gap opens in a wood drawn so and no tree seen whole goes missing.
TEST(TreeMergeTest, TheFarFigureCoversTheTreesAsTheMapsCameraSeesThem)
{
    CTreeFixture fixture(50, 1, std::vector<int32_t>(50, 3));
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random);
    const STreeMesh tree = CrownedTree();
    trees.ArrangeTrees(fixture.m_map, {static_cast<uint32_t>(tree.vertices.size())});
    trees.MergeTrees({tree});
    const std::vector<STreeSubmesh>& submeshes = trees.GetSubmeshes(3);
    ASSERT_EQ(submeshes.size(), 2u);
    const STreeSubmesh& submesh = submeshes[0];
    const size_t faces = tree.indices.size() / 3;
    ASSERT_EQ(submesh.vertices.size(), 49u * (tree.vertices.size() + CTreeSet::FAR_CARD_VERTICES));
    ASSERT_EQ(submesh.faceEnds.size(), 49u);
    ASSERT_EQ(submesh.farFaceEnds.size(), 49u);
    ASSERT_EQ(submesh.indices.size(), 49u * faces * 3);
    for (size_t k = 0; k < 49; ++k) {
        EXPECT_EQ(submesh.faceEnds[k], (k + 1) * faces);
        EXPECT_EQ(submesh.farFaceEnds[k], k + 1);
    }
    for (const uint16_t index : submesh.farIndices)
        EXPECT_LT(index, 49u * CTreeSet::FAR_CARD_VERTICES);
    // Each vertex past the cards is used by exactly one tree's whole faces.
    std::vector<int32_t> uses(submesh.vertices.size(), 0);
    for (const uint16_t index : submesh.indices)
        ++uses[index];
    EXPECT_TRUE(std::all_of(uses.begin() + 49 * CTreeSet::FAR_CARD_VERTICES, uses.end(),
                            [](int32_t n) { return n == 1; }));

    // The triangles of faces [first, end) of an index list, each point
    // carried along the view `d` down onto the plane through the tree's
    // root.
    using STriangle = std::array<CVector3, 3>;
    const auto triangles = [&submesh](const std::vector<uint16_t>& indices, size_t first, size_t end,
                                      const CVector3& d, float root) {
        std::vector<STriangle> out;
        for (size_t face = first; face < end; ++face) {
            STriangle t;
            for (size_t corner = 0; corner < 3; ++corner) {
                const CVector3& p = submesh.vertices[indices[face * 3 + corner]].position;
                const float along = (p.y - root) / -d.y;
                t[corner] = {p.x + d.x * along, root, p.z + d.z * along};
            }
            out.push_back(t);
        }
        return out;
    };
    const auto covers = [](const std::vector<STriangle>& list, float x, float z) {
        for (const STriangle& t : list) {
            const auto side = [x, z](const CVector3& a, const CVector3& b) {
                return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
            };
            const float s0 = side(t[0], t[1]);
            const float s1 = side(t[1], t[2]);
            const float s2 = side(t[2], t[0]);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
                return true;
        }
        return false;
    };
    // Straight down, and tilted as the camera the game enters with looks at
    // the middle of the screen, towards each side.
    const float tilt = CMapCamera::TARGET_DEPTH / CMapCamera::START_HEIGHT;
    const CVector3 views[] = {{0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, tilt}, {0.0f, -1.0f, -tilt},
                              {tilt, -1.0f, 0.0f}, {-tilt, -1.0f, 0.0f}};
    for (const CVector3& d : views) {
        size_t covered = 0;
        for (size_t k = 0; k < 49; ++k) {
            const STreeInstance& instance = trees.GetInstances()[trees.GetBatches(3)[0][k]];
            const float root = instance.position.y;
            const std::vector<STriangle> whole =
                triangles(submesh.indices, k == 0 ? 0 : submesh.faceEnds[k - 1], submesh.faceEnds[k], d, root);
            // What the tree shader leaves of the card's triangle: the square
            // at its first corner, half its legs long.
            std::vector<STriangle> far;
            for (const STriangle& t : triangles(submesh.farIndices, k == 0 ? 0 : submesh.farFaceEnds[k - 1],
                                                submesh.farFaceEnds[k], d, root)) {
                const auto half = [](const CVector3& a, const CVector3& b) {
                    return CVector3{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
                };
                far.push_back({t[0], half(t[0], t[1]), half(t[1], t[2])});
                far.push_back({t[0], half(t[1], t[2]), half(t[0], t[2])});
            }
            for (float dx = -1.21f; dx < 1.2f; dx += 0.0371f)
                for (float dz = -1.21f; dz < 1.2f; dz += 0.0413f) {
                    const float x = instance.position.x + dx;
                    const float z = instance.position.z + dz;
                    if (!covers(whole, x, z))
                        continue;
                    ++covered;
                    EXPECT_TRUE(covers(far, x, z)) << k << ": " << dx << ", " << dz << " view " << d.x << ", " << d.z;
                }
        }
        EXPECT_GT(covered, 49u * 100u);
    }
}

// The faces a frame draws of a buffer: its trees whole from eight pixels
// tall up, whatever their distance would thin; below, their far figure,
// every tree down to three pixels and thinned as the whole trees were under
// that; a buffer without a far figure thins its whole trees as before.
TEST(TreeMergeTest, NearTreesStayWholeAndSmallOnesDrawTheirFarFigure)
{
    STreeDetail detail;
    detail.treeHeight = 1.5f;
    for (uint32_t k = 1; k <= 49; ++k) {
        detail.faceEnds.push_back(k * 8);
        detail.farFaceEnds.push_back(k * 2);
    }
    STreeDetail plain = detail;
    plain.farFaceEnds.clear();
    struct Case
    {
        float pixels;
        STreeFaces far;
        STreeFaces whole;
    };
    // 1.5 units tall, 100 pixels a unit at one unit: pixels = 150 / distance.
    const Case cases[] = {
        {200.0f, {0, 392}, {0, 392}},   {8.0f, {0, 392}, {0, 392}},     {7.99f, {392, 98}, {0, 392}},
        {3.0f, {392, 98}, {0, 392}},    {2.25f, {392, 50}, {0, 200}},  {1.5001f, {392, 2}, {0, 8}},
        {1.4999f, {392, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const STreeFaces far = CTreeSet::FacesToDraw(detail, 150.0f / c.pixels, 100.0f);
        EXPECT_EQ(far.first, c.far.first) << c.pixels;
        EXPECT_EQ(far.count, c.far.count) << c.pixels;
        const STreeFaces whole = CTreeSet::FacesToDraw(plain, 150.0f / c.pixels, 100.0f);
        EXPECT_EQ(whole.first, c.whole.first) << c.pixels;
        EXPECT_EQ(whole.count, c.whole.count) << c.pixels;
    }
    EXPECT_EQ(CTreeSet::FacesToDraw(STreeDetail{}, 1.0f, 100.0f).count, 0);
}

TEST(TreeCacheTest, EveryProvinceHasItsEntryAndProvincesWithoutTreesFourZeroBytes)
{
    CTreeFixture fixture(50, 1, std::vector<int32_t>(50, 2));
    CRandom random;
    random.Seed(42);
    CTreeSet trees = fixture.Place(random, 3);
    trees.ArrangeTrees(fixture.m_map, {3});
    trees.MergeTrees({Triangle()});
    const std::string path = ProcessTempPath("tree.bin");
    trees.WriteTreeCache(path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    auto read = [&bytes](size_t offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    // Provinces 0 and 1: no trees; province 2: two submeshes of 49 and 1
    // trees, 32 bytes a vertex (a tree's three and its card's three), 6
    // bytes a face.
    const size_t first = 4 + 4 + 4;
    const size_t tree = 6 * 32;
    ASSERT_EQ(bytes.size(), first + 4 + 49 * tree + 4 + 49 * 6 + 4 + tree + 4 + 6);
    EXPECT_EQ(read(0), 0);
    EXPECT_EQ(read(4), 0);
    EXPECT_EQ(read(8), 2);
    EXPECT_EQ(read(first), static_cast<int32_t>(49 * tree));
    EXPECT_EQ(read(first + 4 + 49 * tree), 49 * 6);
}
} // namespace
