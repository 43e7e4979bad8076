#include "game/render/mapheights.h"
#include "game/render/ptimesh.h"

#include <gtest/gtest.h>

namespace
{

std::vector<CPoint> Square(int32_t left, int32_t top, int32_t side)
{
    std::vector<CPoint> pixels;
    for (int32_t y = top; y < top + side; ++y)
        for (int32_t x = left; x < left + side; ++x)
            pixels.emplace_back(x, y);
    return pixels;
}

CPtiMeshBuilder Build(const std::vector<CPoint>& pixels, const IMapHeights& heights)
{
    CPtiMeshBuilder builder(MakePtiSamples(pixels, heights));
    builder.Build();
    return builder;
}

} // namespace

TEST(PtiMesh, OnePixelIsOneQuadOfTwoTriangles)
{
    const CHeightGrid heights(64, 64, 2.0f);
    const CPtiMeshBuilder builder = Build({{5, 7}}, heights);
    ASSERT_EQ(builder.GetVertices().size(), 4u);
    EXPECT_EQ(builder.GetIndices(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    // Top-left, bottom-left, bottom-right, top-right corners of the pixel.
    const std::vector<CVector3> expected = {{4.5f, 2.0f, 6.5f}, {4.5f, 2.0f, 7.5f}, {5.5f, 2.0f, 7.5f}, {5.5f, 2.0f, 6.5f}};
    EXPECT_EQ(builder.GetVertices(), expected);
}

TEST(PtiMesh, FlatAreasMergeOnlyWhenAlignedToTheBox)
{
    const CHeightGrid heights(128, 128, 3.0f);
    // Aligned 32 x 32: one quad over the whole area.
    const CPtiMeshBuilder aligned = Build(Square(10, 20, 32), heights);
    ASSERT_EQ(aligned.GetIndices().size(), 6u);
    EXPECT_EQ(aligned.GetVertices().front(), (CVector3{9.5f, 3.0f, 19.5f}));
    EXPECT_EQ(aligned.GetVertices()[2], (CVector3{41.5f, 3.0f, 51.5f}));

    // The same area with one extra pixel at the box's top-left corner: the
    // blocks are shifted by one against the area and several quads result.
    std::vector<CPoint> shifted = Square(11, 21, 32);
    shifted.emplace_back(10, 20);
    const CPtiMeshBuilder several = Build(shifted, heights);
    EXPECT_GT(several.GetIndices().size(), 6u * 2);
    // Every pixel is still covered exactly once: the quads' areas add up.
    float area = 0.0f;
    const std::vector<CVector3>& v = several.GetVertices();
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        area += (v[q + 2].x - v[q].x) * (v[q + 2].z - v[q].z);
    EXPECT_FLOAT_EQ(area, 32.0f * 32.0f + 1.0f);
}

TEST(PtiMesh, SlopedPixelsStayAloneAndLowHeightsCountAsOne)
{
    CHeightGrid heights(16, 16, 0.0f);
    // Heights below 0.1 read as 1.0, so a square over a zero grid is flat
    // and merges; one raised corner leaves its pixels unmerged.
    EXPECT_EQ(Build(Square(0, 0, 4), heights).GetIndices().size(), 6u);
    EXPECT_EQ(Build(Square(0, 0, 4), heights).GetVertices().front().y, 1.0f);
    heights.SetHeight(2, 2, 5.0f);
    // Corner (2, 2) touches pixels (2, 2), (3, 2), (2, 3), (3, 3): four lone
    // quads, and the remaining twelve flat pixels merge into larger ones.
    const CPtiMeshBuilder sloped = Build(Square(0, 0, 4), heights);
    EXPECT_GE(sloped.GetIndices().size(), 6u * 5);
    EXPECT_EQ(sloped.GetVertices()[2], (CVector3{2.5f, 5.0f, 2.5f}));
}

TEST(PtiMesh, WeldingJoinsSharedCorners)
{
    const CHeightGrid heights(16, 16, 2.0f);
    // Two pixels on a slope do not merge; welding joins their shared edge.
    CHeightGrid slope(16, 16, 2.0f);
    for (int32_t x = 0; x <= 16; ++x)
        for (int32_t y = 0; y <= 16; ++y)
            slope.SetHeight(x, y, 2.0f + static_cast<float>(x));
    CPtiMeshBuilder builder(MakePtiSamples({{3, 3}, {4, 3}}, slope));
    builder.Build();
    std::vector<CVector3> vertices = builder.GetVertices();
    std::vector<uint32_t> indices = builder.GetIndices();
    ASSERT_EQ(vertices.size(), 8u);
    WeldVertices(vertices, indices, 0.1f);
    EXPECT_EQ(vertices.size(), 6u);
    ASSERT_EQ(indices.size(), 12u);
    for (const uint32_t index : indices)
        EXPECT_LT(index, vertices.size());
}
