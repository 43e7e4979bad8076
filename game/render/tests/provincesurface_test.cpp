#include "engine/graphics/device/vector3.h"
#include "game/render/mapheights.h"
#include "game/render/provincesurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{

// A map drawn as text: '.' is sea, 'A', 'B', ... are the land provinces 1, 2, ...
struct STextMap
{
    std::vector<std::string> rows;

    int32_t Width() const { return static_cast<int32_t>(rows.front().size()); }
    int32_t Height() const { return static_cast<int32_t>(rows.size()); }
    int32_t IdAt(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= Width() || y >= Height())
            return 0;
        const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        return c == '.' ? 0 : c - 'A' + 1;
    }
};

// The province's box and pixels as its template gives them.
struct SProvince
{
    CPoint corner;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<CPoint> pixels;
};

SProvince FindProvince(const STextMap& map, int32_t id)
{
    int32_t left = map.Width(), top = map.Height(), right = -1, bottom = -1;
    for (int32_t y = 0; y < map.Height(); ++y)
        for (int32_t x = 0; x < map.Width(); ++x)
            if (map.IdAt(x, y) == id) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    SProvince province{{left, top}, right - left + 1, bottom - top + 1, {}};
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (map.IdAt(x, y) == id)
                province.pixels.emplace_back(x - left, y - top);
    return province;
}

struct SBuilt
{
    SProvince province;
    std::unique_ptr<CProvinceSurfaceBuilder> builder;

    // The cell of a map pixel.
    int32_t CellAt(int32_t x, int32_t y) const
    {
        return builder->GetCell(x - province.corner.x + 1, y - province.corner.y + 1);
    }
    bool CoastAt(int32_t x, int32_t y) const
    {
        return builder->IsCoast(x - province.corner.x + 1, y - province.corner.y + 1);
    }
};

SBuilt Build(const STextMap& map, int32_t id)
{
    SBuilt built{FindProvince(map, id), nullptr};
    built.builder = std::make_unique<CProvinceSurfaceBuilder>(
        id, built.province.corner, built.province.width, built.province.height, built.province.pixels,
        [&map](int32_t x, int32_t y) { return map.IdAt(x, y); });
    built.builder->Prepare();
    const CHeightGrid heights(map.Width(), map.Height(), 2.0f);
    built.builder->Emit(heights, 1.0f, 1.0f);
    return built;
}

// Every index names a vertex, and as many were written as counted.
void ExpectConsistent(const CProvinceSurfaceBuilder& builder)
{
    EXPECT_EQ(static_cast<int32_t>(builder.GetVertices().size()), builder.GetVertexCount());
    ASSERT_EQ(static_cast<int32_t>(builder.GetIndices().size()), builder.GetIndexCount());
    for (const uint32_t index : builder.GetIndices())
        ASSERT_LT(index, builder.GetVertices().size());
}

int32_t CountWallVertices(const CProvinceSurfaceBuilder& builder)
{
    return static_cast<int32_t>(std::count_if(builder.GetVertices().begin(), builder.GetVertices().end(),
                                              [](const SProvinceVertex& v) { return v.normal[3] == 0; }));
}

} // namespace

TEST(ProvinceSurface, LonePixelIsCutToItsLowerRightHalfWithAWall)
{
    const STextMap map{{"...", ".A.", "..."}};
    const SBuilt built = Build(map, 1);
    EXPECT_EQ(built.CellAt(1, 1), CELL_LOWER_RIGHT);
    EXPECT_TRUE(built.CoastAt(1, 1));
    // The sea around it stays empty.
    EXPECT_EQ(built.builder->GetCell(0, 0), CELL_NONE);
    EXPECT_EQ(built.builder->GetCell(2, 2), CELL_NONE);
    // One surface triangle over three corners, a wall of two along the
    // diagonal with its two ends at height 0.
    EXPECT_EQ(built.builder->GetVertexCount(), 5);
    EXPECT_EQ(built.builder->GetIndexCount(), 9);
    EXPECT_EQ(CountWallVertices(*built.builder), 2);
    ExpectConsistent(*built.builder);
    for (const SProvinceVertex& vertex : built.builder->GetVertices())
        EXPECT_EQ(vertex.y, vertex.normal[3] == 0 ? 0.0f : 2.0f);
}

TEST(ProvinceSurface, CoastCuts)
{
    // X at (1, 2): sea above and to the left, own pixels right, below and at
    // the upper right: it stays whole, and its left edge is the wall.
    const STextMap map{{".....", "..A..", ".AA..", ".AA..", "....."}};
    const SBuilt built = Build(map, 1);
    EXPECT_EQ(built.CellAt(1, 2), CELL_OWN);
    EXPECT_TRUE(built.CoastAt(1, 2));
    ExpectConsistent(*built.builder);
    // The wall of X stands on its left edge: corners (1, 2) and (1, 3).
    std::vector<std::pair<float, float>> wall;
    for (const SProvinceVertex& vertex : built.builder->GetVertices())
        if (vertex.normal[3] == 0)
            wall.emplace_back(vertex.x, vertex.z);
    EXPECT_NE(std::find(wall.begin(), wall.end(), std::make_pair(1.0f, 2.0f)), wall.end());
    EXPECT_NE(std::find(wall.begin(), wall.end(), std::make_pair(1.0f, 3.0f)), wall.end());
    // The outer corners of the block are cut.
    EXPECT_EQ(built.CellAt(1, 3), CELL_UPPER_RIGHT);
    EXPECT_EQ(built.CellAt(2, 3), CELL_UPPER_LEFT);
}

TEST(ProvinceSurface, StraightCoastOnTheLeftGetsAWallOnEveryRow)
{
    const STextMap map{{".AAA", ".AAA", ".AAA", ".AAA", ".AAA"}};
    const SBuilt built = Build(map, 1);
    ExpectConsistent(*built.builder);
    // The ends of the coast touch the map's edge and are cut; the rows
    // between stay whole, each with a wall on its left edge.
    EXPECT_EQ(built.CellAt(1, 0), CELL_LOWER_RIGHT);
    EXPECT_EQ(built.CellAt(1, 4), CELL_UPPER_RIGHT);
    for (int32_t y = 1; y < 4; ++y) {
        EXPECT_EQ(built.CellAt(1, y), CELL_OWN) << y;
        EXPECT_TRUE(built.CoastAt(1, y)) << y;
    }
    std::vector<float> leftWall;
    for (const SProvinceVertex& vertex : built.builder->GetVertices())
        if (vertex.normal[3] == 0 && vertex.x == 1.0f)
            leftWall.push_back(vertex.z);
    EXPECT_EQ(leftWall, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST(ProvinceSurface, StraightBorderBetweenProvincesIsNeitherCutNorWalled)
{
    const STextMap map{{"AAABBB", "AAABBB", "AAABBB", "AAABBB"}};
    const SBuilt a = Build(map, 1);
    const SBuilt b = Build(map, 2);
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(a.CellAt(2, y), CELL_OWN) << y;
        EXPECT_EQ(a.CellAt(3, y), CELL_OTHER_LAND) << y;
        EXPECT_EQ(b.CellAt(3, y), CELL_OWN) << y;
        EXPECT_EQ(b.CellAt(2, y), CELL_OTHER_LAND) << y;
    }
    for (int32_t y = 1; y < 3; ++y)
        EXPECT_FALSE(a.CoastAt(2, y)) << y;
    ExpectConsistent(*a.builder);
    ExpectConsistent(*b.builder);
}

TEST(ProvinceSurface, CutsBetweenProvincesMeetOnTheDiagonal)
{
    struct SCase
    {
        const char* name;
        STextMap map;
        CPoint pixel;
        int32_t inA;
        int32_t inB;
    };
    const std::vector<SCase> cases = {
        // A holds columns below 3 on rows 0 to 2 and below 4 further down.
        {"inner corner of a step", {{"AAABBBBB", "AAABBBBB", "AAABBBBB", "AAAABBBB", "AAAABBBB", "AAAABBBB"}},
         {3, 3}, CELL_LOWER_LEFT, CELL_UPPER_RIGHT},
    };
    std::vector<SCase> all = cases;
    // A holds the pixels with row >= column: each inner diagonal pixel.
    const STextMap diagonal{{"ABBBBB", "AABBBB", "AAABBB", "AAAABB", "AAAAAB", "AAAAAA"}};
    for (int32_t k = 1; k <= 4; ++k)
        all.push_back({"diagonal", diagonal, {k, k}, CELL_LOWER_LEFT, CELL_UPPER_RIGHT});
    for (const SCase& c : all) {
        const SBuilt a = Build(c.map, 1);
        const SBuilt b = Build(c.map, 2);
        EXPECT_EQ(a.CellAt(c.pixel.x, c.pixel.y), c.inA) << c.name << " " << c.pixel.x;
        EXPECT_EQ(b.CellAt(c.pixel.x, c.pixel.y), c.inB) << c.name << " " << c.pixel.x;
        EXPECT_FALSE(a.CoastAt(c.pixel.x, c.pixel.y)) << c.name;
        ExpectConsistent(*a.builder);
        ExpectConsistent(*b.builder);
    }
}

TEST(ProvinceSurface, VerticesTakeTheGridAndTheTextureScales)
{
    const STextMap map{{"BBBBB", "BAAAB", "BAAAB", "BBBBB"}};
    const SProvince province = FindProvince(map, 1);
    CProvinceSurfaceBuilder builder(1, province.corner, province.width, province.height, province.pixels,
                                    [&map](int32_t x, int32_t y) { return map.IdAt(x, y); });
    builder.Prepare();
    CHeightGrid heights(5, 4, 1.0f);
    for (int32_t x = 0; x <= 5; ++x)
        for (int32_t y = 0; y <= 4; ++y) {
            heights.SetHeight(x, y, static_cast<float>(x + 10 * y));
            heights.SetNormal(x, y, {0.0f, 0.5f, -1.0f});
        }
    builder.Emit(heights, 0.75f, 0.375f);
    ASSERT_FALSE(builder.GetVertices().empty());
    for (const SProvinceVertex& vertex : builder.GetVertices()) {
        const float i = vertex.x - 1.0f;
        const float j = vertex.z - 1.0f;
        EXPECT_FLOAT_EQ(vertex.u, i * (0.75f / 4.0f));
        EXPECT_FLOAT_EQ(vertex.v, j * (0.375f / 3.0f));
        EXPECT_EQ(vertex.y, vertex.x + 10.0f * vertex.z);
        EXPECT_EQ(vertex.normal[1], 16383);
        EXPECT_EQ(vertex.normal[2], -32767);
        EXPECT_EQ(vertex.normal[3], 32767);
    }
}

namespace
{

// The triangles of an index list as corners on the map's plane (x, z).
using SCorner = std::pair<float, float>;
std::vector<std::array<SCorner, 3>> Triangles(const CProvinceSurfaceBuilder& builder,
                                              const std::vector<uint32_t>& indices)
{
    std::vector<std::array<SCorner, 3>> triangles;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::array<SCorner, 3> triangle;
        for (size_t k = 0; k < 3; ++k) {
            const SProvinceVertex& vertex = builder.GetVertices()[indices[i + k]];
            triangle[k] = {vertex.x, vertex.z};
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

// The area the triangles cover on the map's plane (the wall's stand on
// edges and cover none).
double Area(const std::vector<std::array<SCorner, 3>>& triangles)
{
    double area = 0.0;
    for (const auto& [a, b, c] : triangles)
        area += std::fabs((b.first - a.first) * (c.second - a.second) - (c.first - a.first) * (b.second - a.second)) /
                2.0;
    return area;
}

// The corners of `others` that lie inside an edge of `triangles`, between
// its ends: where the two meshes meet, a gap would open there.
std::vector<SCorner> CornersInsideEdges(const std::vector<std::array<SCorner, 3>>& triangles,
                                        const std::vector<std::array<SCorner, 3>>& others)
{
    std::vector<SCorner> found;
    for (const auto& triangle : triangles)
        for (size_t k = 0; k < 3; ++k) {
            const SCorner& a = triangle[k];
            const SCorner& b = triangle[(k + 1) % 3];
            for (const auto& other : others)
                for (const SCorner& p : other) {
                    const float cross = (b.first - a.first) * (p.second - a.second) -
                                        (b.second - a.second) * (p.first - a.first);
                    const float along = (p.first - a.first) * (b.first - a.first) +
                                        (p.second - a.second) * (b.second - a.second);
                    const float length = (b.first - a.first) * (b.first - a.first) +
                                         (b.second - a.second) * (b.second - a.second);
                    if (cross == 0.0f && along > 0.0f && along < length)
                        found.push_back(p);
                }
        }
    return found;
}

} // namespace

// Each coarse surface covers what the fine one covers with fewer triangles,
// the coarser the fewer, and meets its own blocks, the neighbour's surface,
// fine or coarse at any block size, and the coast's wall without a corner in
// the middle of an edge.
TEST(ProvinceSurface, CoarseSurfacesCoverTheSameGroundWithoutGaps)
{
    // A wide province with a ragged coast and a lake, beside a narrow one
    // whose border with it runs crooked.
    STextMap map;
    for (int32_t y = 0; y < 30; ++y) {
        std::string row(40, '.');
        if (y > 0 && y < 29)
            for (int32_t x = 1; x < 39; ++x) {
                const int32_t border = 30 + (y * 7 % 5) / 2;
                row[static_cast<size_t>(x)] = x < border ? 'A' : 'B';
            }
        map.rows.push_back(row);
    }
    map.rows[1][1] = map.rows[1][2] = map.rows[2][1] = map.rows[28][38] = '.';
    map.rows[9][9] = map.rows[9][10] = map.rows[10][9] = '.';
    map.rows[5][0] = 'A';
    const SBuilt a = Build(map, 1);
    const SBuilt b = Build(map, 2);
    using STriangles = std::vector<std::array<SCorner, 3>>;
    // The fine surface first, then each coarse one.
    std::vector<STriangles> levelsA{Triangles(*a.builder, a.builder->GetIndices())};
    std::vector<STriangles> levelsB{Triangles(*b.builder, b.builder->GetIndices())};
    for (const int32_t size : COARSE_SURFACE_SIZES) {
        const std::vector<uint32_t> coarse = a.builder->EmitCoarse(size);
        for (const uint32_t index : coarse)
            ASSERT_LT(index, a.builder->GetVertices().size());
        levelsA.push_back(Triangles(*a.builder, coarse));
        levelsB.push_back(Triangles(*b.builder, b.builder->EmitCoarse(size)));
    }
    for (size_t level = 1; level < levelsA.size(); ++level) {
        SCOPED_TRACE(COARSE_SURFACE_SIZES[level - 1]);
        const STriangles& coarseA = levelsA[level];
        EXPECT_DOUBLE_EQ(Area(coarseA), Area(levelsA.front()));
        EXPECT_DOUBLE_EQ(Area(levelsB[level]), Area(levelsB.front()));
        EXPECT_LE(coarseA.size() * (level == 1 ? 4 : 1), levelsA[level - 1].size() * (level == 1 ? 3 : 1));
        EXPECT_LE(levelsB[level].size(), levelsB[level - 1].size());
        EXPECT_EQ(CornersInsideEdges(coarseA, coarseA).size(), 0u);
        for (const STriangles& neighbour : levelsB) {
            EXPECT_EQ(CornersInsideEdges(coarseA, neighbour).size(), 0u);
            EXPECT_EQ(CornersInsideEdges(neighbour, coarseA).size(), 0u);
        }
        EXPECT_EQ(CornersInsideEdges(levelsA.front(), levelsB[level]).size(), 0u);
    }
    // A side that is no power of two is taken down to one: the blocks
    // still cover the province whole.
    EXPECT_EQ(a.builder->EmitCoarse(6), a.builder->EmitCoarse(4));
    // The widest blocks leave out most of what the narrowest keep inland.
    EXPECT_LT(levelsA.back().size(), levelsA[1].size());
    EXPECT_LE(levelsA.back().size() * 2, levelsA.front().size());
}

// Along the coast every coarse surface keeps the fine one: there the waves
// and the shore meet the land at its own heights, and a coarse square's
// middle would lift or sink the ground under them.
TEST(ProvinceSurface, CoarseSurfacesKeepTheCoastsPixelsFine)
{
    // A province of 20 x 18 pixels in the sea, with a bay cut into its top.
    STextMap map;
    for (int32_t y = 0; y < 20; ++y) {
        std::string row(22, '.');
        if (y > 0 && y < 19)
            for (int32_t x = 1; x < 21; ++x)
                row[static_cast<size_t>(x)] = 'A';
        map.rows.push_back(row);
    }
    map.rows[1][6] = map.rows[1][7] = map.rows[2][6] = '.';
    const SBuilt a = Build(map, 1);
    const auto fine = Triangles(*a.builder, a.builder->GetIndices());
    // The triangles of the fine surface on coast pixels, by the pixel under
    // their middle.
    const auto onCoast = [&a](const std::array<SCorner, 3>& triangle) {
        const float x = (triangle[0].first + triangle[1].first + triangle[2].first) / 3.0f;
        const float z = (triangle[0].second + triangle[1].second + triangle[2].second) / 3.0f;
        return a.CoastAt(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(z)));
    };
    const auto sameCorners = [](std::array<SCorner, 3> left, std::array<SCorner, 3> right) {
        std::sort(left.begin(), left.end());
        std::sort(right.begin(), right.end());
        return left == right;
    };
    for (const int32_t size : COARSE_SURFACE_SIZES) {
        SCOPED_TRACE(size);
        const auto coarse = Triangles(*a.builder, a.builder->EmitCoarse(size));
        size_t coastal = 0;
        for (const auto& triangle : fine) {
            if (!onCoast(triangle))
                continue;
            ++coastal;
            EXPECT_TRUE(std::any_of(coarse.begin(), coarse.end(),
                                    [&](const auto& other) { return sameCorners(triangle, other); }))
                << triangle[0].first << "," << triangle[0].second;
        }
        EXPECT_GT(coastal, 0u);
        // Inland the blocks are still coarse.
        EXPECT_LT(coarse.size(), fine.size());
        EXPECT_DOUBLE_EQ(Area(coarse), Area(fine));
    }
}

namespace
{

// The area of the province's cells as the cuts leave them: a whole pixel
// one, a cut one half.
double CellArea(const SBuilt& built)
{
    double area = 0.0;
    for (int32_t row = 1; row <= built.province.height; ++row)
        for (int32_t column = 1; column <= built.province.width; ++column) {
            const int32_t cell = built.builder->GetCell(column, row);
            area += cell == CELL_OWN ? 1.0 : cell >= CELL_UPPER_LEFT && cell <= CELL_LOWER_RIGHT ? 0.5 : 0.0;
        }
    return area;
}

} // namespace

// Inside a straight run of the outline every other corner goes: the fine
// surface and every coarse one keep the outline's shape and ground with
// fewer triangles, and neighbours drawn at any two levels meet corner for
// corner, so that no gap opens between them.
TEST(ProvinceSurface, StraightBordersKeepHalfTheirCornersAlikeOnBothSides)
{
    // Four provinces in the sea: long straight borders between them and
    // along the coast, a step in each border, a bay and a lake, and boxes
    // that start at odd and at even columns and rows.
    STextMap map;
    for (int32_t y = 0; y < 34; ++y) {
        std::string row(45, '.');
        if (y > 0 && y < 33)
            for (int32_t x = 1; x < 44; ++x) {
                const bool west = x < (y < 17 ? 20 : 23);
                const bool north = y < (x < 30 ? 14 : 11);
                row[static_cast<size_t>(x)] = north ? (west ? 'A' : 'B') : (west ? 'C' : 'D');
            }
        map.rows.push_back(row);
    }
    for (const auto& [x, y] : {std::pair{10, 1}, std::pair{11, 1}, std::pair{12, 1}, std::pair{11, 2},
                               std::pair{33, 22}, std::pair{34, 22}, std::pair{33, 23}, std::pair{43, 20}})
        map.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
    using STriangles = std::vector<std::array<SCorner, 3>>;
    std::vector<SBuilt> built;
    // Of each province its fine surface, then each coarse one.
    std::vector<std::vector<STriangles>> levels;
    for (int32_t id = 1; id <= 4; ++id) {
        built.push_back(Build(map, id));
        const CProvinceSurfaceBuilder& builder = *built.back().builder;
        ExpectConsistent(builder);
        std::vector<STriangles> own{Triangles(builder, builder.GetIndices())};
        for (const int32_t size : COARSE_SURFACE_SIZES)
            own.push_back(Triangles(builder, builder.EmitCoarse(size)));
        levels.push_back(own);
    }
    for (size_t a = 0; a < built.size(); ++a) {
        SCOPED_TRACE(a);
        const double area = CellArea(built[a]);
        // Fewer than the two triangles of a whole pixel and the one of a cut
        // one, the walls' aside.
        const STriangles& fine = levels[a].front();
        const size_t flat = static_cast<size_t>(
            std::count_if(fine.begin(), fine.end(), [](const auto& triangle) { return Area({triangle}) == 0.0; }));
        EXPECT_LT(fine.size() - flat, static_cast<size_t>(2.0 * area));
        EXPECT_GT(flat, 0u);
        for (size_t level = 0; level < levels[a].size(); ++level) {
            SCOPED_TRACE(level);
            EXPECT_DOUBLE_EQ(Area(levels[a][level]), area);
            EXPECT_EQ(CornersInsideEdges(levels[a][level], levels[a][level]).size(), 0u);
            for (size_t b = 0; b < built.size(); ++b)
                for (size_t other = 0; other < levels[b].size() && b != a; ++other)
                    EXPECT_EQ(CornersInsideEdges(levels[a][level], levels[b][other]).size(), 0u)
                        << "against " << b << " at " << other;
        }
    }
    // The corners merged: the straight border between A and B runs down
    // column 20 from row 1 to 13; on its odd rows no vertex is drawn, on its
    // even ones and at its ends both sides draw one.
    const auto drawsCorner = [](const STriangles& triangles, float x, float z) {
        return std::any_of(triangles.begin(), triangles.end(), [&](const auto& triangle) {
            return std::any_of(triangle.begin(), triangle.end(),
                               [&](const SCorner& c) { return c.first == x && c.second == z; });
        });
    };
    for (size_t level = 0; level < levels[0].size(); ++level)
        for (int32_t z = 3; z <= 11; ++z) {
            SCOPED_TRACE(z);
            EXPECT_EQ(drawsCorner(levels[0][level], 20.0f, static_cast<float>(z)), z % 2 == 0);
            EXPECT_EQ(drawsCorner(levels[1][level], 20.0f, static_cast<float>(z)), z % 2 == 0);
        }
}

// Every triangle, fine and coarse, turns its front to the eye as a whole
// pixel's do: the surface's seen from above, each wall's from the sea. The
// ground is drawn with its back faces culled, so a triangle turned the
// other way would leave a hole.
TEST(ProvinceSurface, EveryTriangleTurnsItsFrontUpOrToTheSea)
{
    // Cuts of all four turns, a lone pixel, a lake, the map's edge and a
    // neighbour.
    const STextMap map{{"..........", ".AAAA.A...", ".AAAAAAA..", "AAA.AAAABB", ".AAAAAABB.", "..AAA.BBB.",
                        "...A......"}};
    for (const int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        const SBuilt built = Build(map, id);
        const CProvinceSurfaceBuilder& builder = *built.builder;
        const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
        const auto isWall = [&](uint32_t index) { return vertices[index].normal[3] == 0; };
        // The fine surface on the map's plane: the land's side of a wall.
        std::vector<std::array<SCorner, 3>> land;
        const std::vector<uint32_t>& fine = builder.GetIndices();
        for (size_t i = 0; i + 2 < fine.size(); i += 3)
            if (!isWall(fine[i]) && !isWall(fine[i + 1]) && !isWall(fine[i + 2]))
                land.push_back(Triangles(builder, {fine[i], fine[i + 1], fine[i + 2]}).front());
        const auto onLand = [&](float x, float z) {
            return std::any_of(land.begin(), land.end(), [&](const std::array<SCorner, 3>& t) {
                const auto side = [&](const SCorner& a, const SCorner& b) {
                    return (b.first - a.first) * (z - a.second) - (b.second - a.second) * (x - a.first);
                };
                const float s0 = side(t[0], t[1]), s1 = side(t[1], t[2]), s2 = side(t[2], t[0]);
                return (s0 >= -1e-4f && s1 >= -1e-4f && s2 >= -1e-4f) || (s0 <= 1e-4f && s1 <= 1e-4f && s2 <= 1e-4f);
            });
        };

        std::vector<std::vector<uint32_t>> meshes{fine};
        for (const int32_t size : COARSE_SURFACE_SIZES)
            meshes.push_back(builder.EmitCoarse(size));
        size_t walls = 0;
        for (const std::vector<uint32_t>& indices : meshes) {
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                const auto at = [&](size_t k) {
                    const SProvinceVertex& v = vertices[indices[i + k]];
                    return CVector3{v.x, v.y, v.z};
                };
                const CVector3 a = at(0);
                const CVector3 b = at(1);
                const CVector3 c = at(2);
                // (b - a) x (c - a): a whole pixel's first triangle, its
                // top-left, top-right and bottom-right corners, gives -y.
                const CVector3 cross = Cross(b - a, c - a);
                if (!isWall(indices[i]) && !isWall(indices[i + 1]) && !isWall(indices[i + 2])) {
                    EXPECT_LT(cross.y, 0.0f) << "surface triangle " << i / 3 << " at " << a.x << ", " << a.z;
                    continue;
                }
                // A wall stands upright; its cross points into the land.
                ++walls;
                const float length = std::hypot(cross.x, cross.z);
                ASSERT_GT(length, 0.0f);
                const float x = (a.x + b.x + c.x) / 3.0f;
                const float z = (a.z + b.z + c.z) / 3.0f;
                const float dx = 0.25f * cross.x / length;
                const float dz = 0.25f * cross.z / length;
                EXPECT_TRUE(onLand(x + dx, z + dz) && !onLand(x - dx, z - dz))
                    << "wall triangle " << i / 3 << " at " << x << ", " << z << " turns its front to the land";
            }
        }
        EXPECT_GT(walls, 0u);
    }
}
