// The world's meshes in the device's buffers: the index width follows the
// vertex count, and what is drawn covers what was built.

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/primitivescontainer.h"
#include "game/render/mapheights.h"
#include "game/render/provincemanager.h"
#include "game/render/provincesurface.h"
#include "game/render/worldvertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace
{

// Adds to the device fixture the one thing the mesh tests share; the surface band tests further
// down use plain TEST because they work on index lists and a camera and need no device.
class WorldMeshTest : public GlDeviceTest
{
protected:
    // EXPECT is used because gtest's ASSERT macros return without a value and so only compile in
    // void functions. A failed creation is therefore recorded, but the test goes on with whatever
    // pointer came back.
    std::shared_ptr<CVertexDeclaration> ProvinceDeclaration()
    {
        std::shared_ptr<CVertexDeclaration> declaration;
        EXPECT_EQ(m_device->CreateVertexDeclaration(PROVINCE_VERTEX_DECL, declaration), D3D_OK);
        return declaration;
    }
};

// Pixels come row by row, x running fastest, starting at (0, 0). A width or height of zero gives
// an empty list.
std::vector<CPoint> Rectangle(int32_t width, int32_t height)
{
    std::vector<CPoint> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.emplace_back(x, y);
    return pixels;
}

std::vector<CPoint> Square(int32_t side)
{
    return Rectangle(side, side);
}

} // namespace

TEST_F(WorldMeshTest, DeclarationsAreAcceptedWithTheirStrides)
{
    struct SCase
    {
        std::span<const SVertexElement> elements;
        uint32_t size;
    };
    const SCase cases[] = {{PROVINCE_VERTEX_DECL, 28}, {PROVINCE_BORDER_VERTEX_DECL, 24}, {WAVE_VERTEX_DECL, 16}};
    for (const SCase& c : cases) {
        std::shared_ptr<CVertexDeclaration> declaration;
        // ASSERT here, since the next line goes through the pointer and must not run when creation
        // failed.
        ASSERT_EQ(m_device->CreateVertexDeclaration(c.elements, declaration), D3D_OK);
        EXPECT_EQ(declaration->GetLayout().GetVertexSize(), c.size);
    }
}

TEST_F(WorldMeshTest, IndexWidthFollowsTheVertexCount)
{
    struct SCase
    {
        int32_t side;
        D3DFORMAT format;
    };
    // 254 x 254 pixels use 65,025 corners at most; 256 x 256 some 66,000,
    // past what 16-bit indices reach.
    const SCase cases[] = {{254, D3DFMT_INDEX16}, {256, D3DFMT_INDEX32}};
    // One declaration serves both meshes; only the pixel count differs between the cases.
    const std::shared_ptr<CVertexDeclaration> declaration = ProvinceDeclaration();
    for (const SCase& c : cases) {
        const std::vector<CPoint> pixels = Square(c.side);
        // Land all around, so that no cut or wall changes the count.
        CProvinceSurfaceBuilder builder(1, {1, 1}, c.side, c.side, pixels, [](int32_t, int32_t) { return 2; });
        // Prepare comes before the builder is handed on. Unlike the band tests below, this one
        // makes no Emit call of its own before building the mesh.
        builder.Prepare();
        const CHeightGrid heights(c.side + 2, c.side + 2, 1.0f);
        CPrimitivesContainer mesh(true, PRIMITIVE_TRIANGLE_LIST);
        BuildProvinceSurfaceMesh(mesh, builder, heights, 1.0f, 1.0f, *m_device, declaration);
        // Checks the case itself: the square must really land on the side of the limit that its
        // expected format stands for. At 254 the corners are at most 255 x 255 = 65,025, at 256
        // they are 257 x 257 = 66,049 when none is left out.
        EXPECT_EQ(builder.GetVertexCount() > 65535, c.format == D3DFMT_INDEX32) << builder.GetVertexCount();
        ASSERT_NE(mesh.GetIndexBuffer(), nullptr) << c.side;
        EXPECT_EQ(mesh.GetIndexBuffer()->GetFormat(), c.format) << c.side;
        EXPECT_EQ(mesh.GetVertexCount(), builder.GetVertexCount());
        // The mesh is a triangle list, so three indices make one primitive.
        EXPECT_EQ(mesh.GetPrimitiveCount(), builder.GetIndexCount() / 3);
        // The last index names the last vertex whatever the width.
        const void* indices = mesh.LockIndices();
        ASSERT_NE(indices, nullptr);
        // A position in the index list, not a vertex number. The value read there is compared with
        // the builder's own index at the same position, which also shows that the list was copied
        // to its end.
        const size_t last = static_cast<size_t>(builder.GetIndexCount() - 1);
        // The locked memory has no type, so the cast must match the buffer's format: the same
        // position lies 2 * last bytes in for 16-bit indices and 4 * last bytes in for 32-bit
        // ones.
        const uint32_t value = c.format == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(indices)[last]
                                                          : static_cast<const uint32_t*>(indices)[last];
        EXPECT_EQ(value, builder.GetIndices()[last]);
        // The comparison above is an EXPECT, so a wrong value still reaches this unlock.
        mesh.UnlockIndices();
    }
}

TEST_F(WorldMeshTest, PtiMeshIsWeldedPositionsOnly)
{
    const CHeightGrid heights(64, 64, 2.0f);
    CPrimitivesContainer empty(true, PRIMITIVE_TRIANGLE_LIST);
    // No pixels at all is a valid input and must leave the mesh without vertices.
    BuildPtiMesh(empty, {}, heights, *m_device);
    EXPECT_EQ(empty.GetVertexCount(), 0);

    // Two flat 2 x 2 blocks side by side: two quads sharing an edge.
    std::vector<CPoint> pixels;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            pixels.emplace_back(x, y);
    CPrimitivesContainer mesh(true, PRIMITIVE_TRIANGLE_LIST);
    BuildPtiMesh(mesh, pixels, heights, *m_device);
    EXPECT_EQ(mesh.GetFvf(), D3DFVF_XYZ);
    // Three floats of 4 bytes each, so nothing but the position is stored.
    EXPECT_EQ(mesh.GetStride(), 12);
    EXPECT_EQ(mesh.GetPrimitiveCount(), 4);
    // Two separate quads would have 8 corners; the shared edge's 2 are stored once, leaving 6. A
    // count of 8 would mean the corners were not welded.
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    EXPECT_EQ(mesh.GetIndexBuffer()->GetFormat(), D3DFMT_INDEX16);
}

namespace
{
// The box round a triangle's corners.
std::pair<CVector3, CVector3> Box(const std::array<CVector3, 3>& corners)
{
    // Starting from a real corner needs no outsize start values. A flat triangle gives a box of no
    // thickness on that axis, which is still a valid box.
    CVector3 low = corners[0];
    CVector3 high = corners[0];
    for (const CVector3& corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z)};
    }
    return {low, high};
}

// Whether the ranges stand in order without overlapping, each within the
// span from `first`, `count` long.
bool InOrderWithin(const std::vector<SPrimitiveRange>& ranges, int32_t first, int32_t count)
{
    // The first triangle the next range may start at. With first 100 and count 50, {100, 20} then
    // {120, 5} passes because ranges may touch, while {100, 20} then {110, 5} fails since 110 lies
    // before 120.
    int32_t at = first;
    for (const SPrimitiveRange& range : ranges) {
        if (range.count <= 0 || range.first < at || range.first + range.count > first + count)
            return false;
        at = range.first + range.count;
    }
    // An empty list passes too, so the tests check separately that something is drawn.
    return true;
}

bool Holds(const std::vector<SPrimitiveRange>& ranges, int32_t triangle)
{
    // The end is exclusive: a range of first 10 and count 5 holds triangles 10 to 14.
    return std::any_of(ranges.begin(), ranges.end(), [triangle](const SPrimitiveRange& range) {
        return triangle >= range.first && triangle < range.first + range.count;
    });
}

int32_t Drawn(const std::vector<SPrimitiveRange>& ranges)
{
    // A plain sum, so overlapping ranges would count twice; it equals the number of distinct
    // triangles only for lists that InOrderWithin accepts.
    int32_t drawn = 0;
    for (const SPrimitiveRange& range : ranges)
        drawn += range.count;
    return drawn;
}
} // namespace

// Each surface's triangles stand in bands of rows, the same triangles as
// built; a frustum over a few rows of a tall province draws a run of them
// that holds every triangle it reaches and leaves the far rows out.
TEST(SurfaceBands, AFrustumOverSomeRowsDrawsEveryTriangleItReachesAndNotTheRest)
{
    const int32_t width = 8;
    const int32_t height = 200;
    const std::vector<CPoint> pixels = Rectangle(width, height);
    CProvinceSurfaceBuilder builder(1, {1, 1}, width, height, pixels, [](int32_t, int32_t) { return 2; });
    builder.Prepare();
    CHeightGrid heights(width + 2, height + 2, 1.0f);
    // One column gets heights 1, 2, 3 in turn down the whole length, row 5 for example 1 + 5 % 3 =
    // 3, so the surface is not flat anywhere along it. This has to happen before Emit is given the
    // grid.
    for (int32_t y = 0; y <= height + 2; ++y)
        heights.SetHeight(3, y, 1.0f + static_cast<float>(y % 3));
    builder.Emit(heights, 1.0f, 1.0f);
    SCoarseTriangles coarse{};
    SSurfaceBands bands;
    // The list holds the fine surface's triangles first, then those of each coarse level in order.
    // The call also fills the triangle count of each level and the bands, which the ranges below
    // are built from.
    const std::vector<uint32_t> all = ProvinceSurfaceIndices(builder, coarse, &bands);

    using STriangle = std::array<uint32_t, 3>;
    // Both first and count are in triangles, so triangle t takes the indices 3t to 3t + 2.
    const auto triangles = [](const std::vector<uint32_t>& indices, size_t first, size_t count) {
        std::vector<STriangle> out;
        for (size_t t = first; t < first + count; ++t)
            out.push_back({indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
        return out;
    };
    // Works on its own copy and orders whole triangles, never the corners within one. Banding may
    // thus move triangles about, but {1, 2, 3} turned into {2, 3, 1} would count as a different
    // triangle.
    const auto sorted = [](std::vector<STriangle> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // The fine surface and the coarse ones, as built and as banded.
    std::vector<std::vector<uint32_t>> built = {builder.GetIndices()};
    std::vector<CProvinceManager::SSurfaceRange> ranges = {
        {0, static_cast<int32_t>(builder.GetIndices().size() / 3), 0}};
    int32_t first = ranges[0].count;
    // A level without triangles is skipped in both lists, which keeps built[s] and ranges[s] in
    // step. The surface number still counts it: if level 0 is empty and level 1 is not, level 1
    // becomes ranges[1] with surface 2.
    for (size_t level = 0; level < coarse.size(); ++level) {
        if (coarse[level] == 0)
            continue;
        built.push_back(builder.EmitCoarse(COARSE_SURFACE_SIZES[level]));
        ranges.push_back({first, coarse[level], level + 1});
        first += coarse[level];
    }
    ASSERT_GE(ranges.size(), 2u);
    // The ranges must use up the whole list, so no triangle stands outside every surface.
    ASSERT_EQ(static_cast<size_t>(first) * 3, all.size());

    CCamera camera(false, 0.8f, 1.0f, 1.0f, 1000.0f);
    camera.SetEye(CVector3{5.0f, 20.0f, 60.0f});
    camera.SetTarget(CVector3{5.0f, 0.0f, 70.0f});
    // Refreshed once eye and target are both set, since the culling and the check against it both
    // go by this camera.
    camera.UpdateFrustum();
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    for (size_t s = 0; s < ranges.size(); ++s) {
        const CProvinceManager::SSurfaceRange& range = ranges[s];
        const std::vector<STriangle> banded =
            triangles(all, static_cast<size_t>(range.first), static_cast<size_t>(range.count));
        EXPECT_EQ(sorted(banded), sorted(triangles(built[s], 0, built[s].size() / 3))) << s;
        ASSERT_FALSE(bands.ends[range.surface].empty()) << s;
        // The ends count from the surface's own first triangle, not from the start of the shared
        // list, so the last one equals the count even for a coarse level that starts far in.
        EXPECT_EQ(bands.ends[range.surface].back(), range.count) << s;

        std::vector<SPrimitiveRange> drawn;
        CProvinceManager::TilesInView(range, bands, camera, drawn);
        EXPECT_GT(Drawn(drawn), 0) << s;
        EXPECT_LT(Drawn(drawn), range.count / 2) << s;
        EXPECT_TRUE(InOrderWithin(drawn, range.first, range.count)) << s;
        for (size_t t = 0; t < banded.size(); ++t) {
            CVector3 low{1e9f, 1e9f, 1e9f};
            CVector3 high{-1e9f, -1e9f, -1e9f};
            for (const uint32_t index : banded[t]) {
                const SProvinceVertex& vertex = vertices[index];
                low = {std::min(low.x, vertex.x), std::min(low.y, vertex.y), std::min(low.z, vertex.z)};
                high = {std::max(high.x, vertex.x), std::max(high.y, vertex.y), std::max(high.z, vertex.z)};
            }
            // The loop counts within the surface but drawn ranges count over the whole list:
            // triangle 7 of a surface starting at 500 is 507.
            const int32_t at = range.first + static_cast<int32_t>(t);
            // The check goes one way only. Drawing a triangle out of view is allowed and limited
            // by the count above; leaving out one whose box the frustum touches is the failure.
            if (camera.ClassifyBox(low, high) != FRUSTUM_OUTSIDE)
                EXPECT_TRUE(Holds(drawn, at)) << s << " triangle " << t;
        }
    }

    // Out of view altogether, nothing.
    camera.SetEye(CVector3{5.0f, 20.0f, 600.0f});
    // The eye now stands at z 600, far past the 200 rows, and looks further away from them.
    camera.SetTarget(CVector3{5.0f, 0.0f, 610.0f});
    camera.UpdateFrustum();
    std::vector<SPrimitiveRange> none;
    CProvinceManager::TilesInView(ranges[0], bands, camera, none);
    EXPECT_TRUE(none.empty());
}


// A wide province seen at its middle: of each band the frustum reaches, the
// run of tiles it reaches, holding every triangle the frustum reaches and
// far fewer than the bands' whole rows; the same triangles as built.
TEST(SurfaceBands, AFrustumOverPartOfAWideProvinceDrawsEveryTriangleItReachesAndFewerThanItsRows)
{
    const int32_t width = 300;
    const int32_t height = 60;
    const std::vector<CPoint> pixels = Rectangle(width, height);
    CProvinceSurfaceBuilder builder(1, {1, 1}, width, height, pixels, [](int32_t, int32_t) { return 2; });
    builder.Prepare();
    CHeightGrid heights(width + 2, height + 2, 1.0f);
    // Row 7 gets heights 1 to 4 in turn across the full width, the rest staying at 1.
    for (int32_t x = 0; x <= width + 2; ++x)
        heights.SetHeight(x, 7, 1.0f + static_cast<float>(x % 4));
    builder.Emit(heights, 1.0f, 1.0f);
    SCoarseTriangles coarse{};
    SSurfaceBands bands;
    const std::vector<uint32_t> all = ProvinceSurfaceIndices(builder, coarse, &bands);
    const auto fine = static_cast<int32_t>(builder.GetIndices().size() / 3);
    std::vector<std::array<uint32_t, 3>> built;
    std::vector<std::array<uint32_t, 3>> banded;
    // The fine triangles lead the shared list, so the same positions can be read from both lists;
    // sorting then takes out the change of order.
    for (int32_t t = 0; t < fine; ++t) {
        const auto at = static_cast<size_t>(3 * t);
        built.push_back({builder.GetIndices()[at], builder.GetIndices()[at + 1], builder.GetIndices()[at + 2]});
        banded.push_back({all[at], all[at + 1], all[at + 2]});
    }
    std::sort(built.begin(), built.end());
    std::sort(banded.begin(), banded.end());
    EXPECT_EQ(banded, built);
    // With only a few tiles in a band, a run of them could not be much shorter than the whole row,
    // and the comparison with half the rows would mean little.
    ASSERT_GT(bands.tiles[0], 10);

    CCamera camera(false, 0.8f, 1.0f, 1.0f, 1000.0f);
    camera.SetEye(CVector3{150.0f, 15.0f, 20.0f});
    camera.SetTarget(CVector3{150.0f, 0.0f, 35.0f});
    camera.UpdateFrustum();
    const CProvinceManager::SSurfaceRange whole{0, fine, 0};
    std::vector<SPrimitiveRange> ranges;
    CProvinceManager::TilesInView(whole, bands, camera, ranges);
    ASSERT_FALSE(ranges.empty());
    EXPECT_TRUE(InOrderWithin(ranges, 0, fine));
    // The triangles of the whole rows of the bands the runs reach.
    int32_t rows = 0;
    const std::vector<int32_t>& ends = bands.ends[0];
    const auto tiles = static_cast<size_t>(bands.tiles[0]);
    // The ends are stored band after band, one running total for each tile. With 12 tiles to a
    // band, band 1 begins at ends[11] and stops at ends[23]; band 0 has no end before it and
    // begins at 0.
    for (size_t band = 0; band < ends.size() / tiles; ++band) {
        const int32_t begin = band == 0 ? 0 : ends[band * tiles - 1];
        const int32_t end = ends[(band + 1) * tiles - 1];
        // Overlap of half-open spans: a run that stops exactly where the band begins does not
        // reach it.
        if (std::any_of(ranges.begin(), ranges.end(), [&](const SPrimitiveRange& range) {
                return range.first < end && range.first + range.count > begin;
            }))
            rows += end - begin;
    }
    EXPECT_LT(Drawn(ranges), rows / 2);
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    int32_t reached = 0;
    for (int32_t t = 0; t < fine; ++t) {
        std::array<CVector3, 3> corners;
        for (size_t k = 0; k < 3; ++k) {
            // The corners are taken from the banded list, because the drawn ranges number
            // triangles in that order and not in the builder's.
            const SProvinceVertex& vertex = vertices[all[static_cast<size_t>(3 * t) + k]];
            corners[k] = {vertex.x, vertex.y, vertex.z};
        }
        const auto [low, high] = Box(corners);
        if (camera.ClassifyBox(low, high) == FRUSTUM_OUTSIDE)
            continue;
        ++reached;
        EXPECT_TRUE(Holds(ranges, t)) << "triangle " << t;
    }
    // Without a triangle in view the loop above would pass having checked nothing.
    EXPECT_GT(reached, 0);

    // Bands that do not hold the range as counted give it whole.
    SSurfaceBands other = bands;
    // The last end becomes fine + 1 and no longer matches the range's count. The change is made on
    // a copy.
    other.ends[0].back() += 1;
    // Emptied so that the size checked below comes from this call alone.
    ranges.clear();
    CProvinceManager::TilesInView(whole, other, camera, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, 0);
    EXPECT_EQ(ranges[0].count, fine);
}

// A long strip's runs: the frustum over part of it draws the runs holding
// every triangle it reaches, in their order, and leaves the rest; a strip
// whose indices name no vertex of it has no runs and is drawn whole.
TEST_F(WorldMeshTest, AStripSeenInPartDrawsTheRunsOfEveryTriangleInViewInTheirOrder)
{
    constexpr int32_t pairs = 400;
    std::vector<float> vertices;
    // Each pair is two vertices at the same x, one at z 0 and one at z 1, with four floats to a
    // vertex. That makes 800 vertices of 16 bytes, the stride passed on below.
    for (int32_t pair = 0; pair < pairs; ++pair)
        for (const float z : {0.0f, 1.0f})
            vertices.insert(vertices.end(), {static_cast<float>(pair), 1.0f, z, 0.0f});
    std::vector<uint16_t> indices;
    // Joins each pair to the next by two triangles: pair 0 gives 0, 1, 2 and 2, 3, 1. The last
    // pair has no next one, so 400 pairs make 399 quads and 798 triangles.
    for (int32_t pair = 0; pair + 1 < pairs; ++pair) {
        const auto a = static_cast<uint16_t>(2 * pair);
        indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2),
                                       static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 3),
                                       static_cast<uint16_t>(a + 1)});
    }
    // Captures by reference, so the second call sees the index changed in between.
    const auto measure = [&] {
        return MeasureTriangleRuns({reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(float)},
                                   16, indices);
    };
    const auto triangles = static_cast<int32_t>(indices.size() / 3);
    ASSERT_EQ(triangles, 2 * (pairs - 1));
    const STriangleRuns runs = measure();
    ASSERT_FALSE(runs.boxes.empty());

    CCamera camera(false, 0.8f, 1.0f, 1.0f, 1000.0f);
    camera.SetEye(CVector3{200.0f, 10.0f, -10.0f});
    camera.SetTarget(CVector3{200.0f, 0.0f, 0.5f});
    camera.UpdateFrustum();
    // The second range starts at an odd triangle, in the middle of a quad, and covers 101 to 400,
    // about x 50 to 201. Its runs must be trimmed to that span though the view at x 200 reaches
    // past its end.
    for (const auto& [first, count] : {std::pair{0, triangles}, std::pair{101, 300}}) {
        std::vector<SPrimitiveRange> ranges;
        RunsInView(runs, first, count, camera, ranges);
        ASSERT_FALSE(ranges.empty()) << first;
        EXPECT_TRUE(InOrderWithin(ranges, first, count)) << first;
        EXPECT_LT(Drawn(ranges), count / 2) << first;
        for (int32_t t = first; t < first + count; ++t) {
            std::array<CVector3, 3> corners;
            for (size_t k = 0; k < 3; ++k) {
                // Triangle numbers stay absolute, as in the ranges. Vertex 401, for example, is
                // the z 1 vertex of pair 200 and its position starts at float 1604.
                const size_t vertex = indices[static_cast<size_t>(3 * t) + k];
                corners[k] = {vertices[4 * vertex], vertices[4 * vertex + 1], vertices[4 * vertex + 2]};
            }
            const auto [low, high] = Box(corners);
            if (camera.ClassifyBox(low, high) != FRUSTUM_OUTSIDE)
                EXPECT_TRUE(Holds(ranges, t)) << "triangle " << t;
        }
    }

    // An index past the vertices: no runs, the strip whole.
    indices[5] = static_cast<uint16_t>(2 * pairs);
    const STriangleRuns none = measure();
    EXPECT_TRUE(none.boxes.empty());
    std::vector<SPrimitiveRange> ranges;
    // Runs without boxes cannot be tested against the frustum, so the asked range comes back as
    // one piece, here all 798 triangles.
    RunsInView(none, 0, triangles, camera, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].count, triangles);
}
