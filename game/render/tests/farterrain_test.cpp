#include "game/render/farterrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The far texture keeps every colour texel while the map fits the size; a
// larger map takes every second (fourth ...) one.
TEST(FarTextureSize, EveryTexelWhileTheMapFitsElseEveryStepTh)
{
    struct SCase
    {
        int32_t mapWidth, mapHeight, multiplier;
        int32_t width, height, step;
    };
    const SCase cases[] = {
        {96, 60, 1, 96, 60, 1},         // the sample world
        {2048, 1024, 1, 2048, 1024, 1}, // the playable world
        {2048, 1024, 2, 4096, 2048, 1}, // at the limit
        {4352, 2176, 1, 2176, 1088, 2}, // about 3,000 provinces
        {6272, 3136, 1, 3136, 1568, 2}, // about 6,000 provinces
        {3000, 3000, 1, 1500, 1500, 2}, // within a side, too many texels
        {5000, 100, 1, 2500, 50, 2},    // a side too long
        {4097, 1, 3, 3073, 1, 4},       // the last column counts, rounded up
        {0, 0, 1, 1, 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapWidth << " x " << c.mapHeight << " x " << c.multiplier);
        const SFarTextureSize size = GetFarTextureSize(c.mapWidth, c.mapHeight, c.multiplier);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.step, c.step);
        EXPECT_LE(size.width, FAR_TEXTURE_SIDE);
        EXPECT_LE(int64_t{size.width} * size.height, FAR_TEXTURE_TEXELS);
    }
}

namespace
{
// A province texture of one colour: red, green and blue the given bytes.
std::vector<uint8_t> Plain(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue)
{
    std::vector<uint8_t> rgba;
    for (int32_t i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {red, green, blue, 255});
    return rgba;
}

// The far image's texel as red, green, blue.
std::vector<int> At(const CFarImage& image, int32_t x, int32_t y)
{
    const uint8_t* texel = &image.GetTexels()[static_cast<size_t>(y * image.GetSize().width + x) * 4];
    return {texel[2], texel[1], texel[0]};
}
} // namespace

// A texel takes the colour of the province that owns its pixel, whichever
// pasted last; a pixel of no province pasted takes the last province's
// texture there; the rest stays black. Rows and columns keep their places.
TEST(FarImage, APixelTakesItsOwnProvincesTexelsWhateverWasPastedAfter)
{
    const SFarTextureSize size{8, 4, 1};
    CFarImage image(size, 1);
    // Province A holds columns 0-3, B columns 4-7; each one's area reaches
    // a column into the other's, and the texture is wider than the area.
    const auto a = [](int32_t x, int32_t) { return x < 4; };
    const auto b = [](int32_t x, int32_t y) { return x >= 4 && y < 3; };
    image.Paste(Plain(8, 4, 200, 10, 10), 8, 0, 0, 5, 4, a);
    image.Paste(Plain(8, 4, 10, 200, 10), 8, 3, 0, 5, 3, b);
    EXPECT_EQ(At(image, 3, 0), (std::vector<int>{200, 10, 10})); // A's own, B pasted over it after
    EXPECT_EQ(At(image, 4, 0), (std::vector<int>{10, 200, 10})); // B's own, A's area before
    EXPECT_EQ(At(image, 7, 2), (std::vector<int>{10, 200, 10}));
    EXPECT_EQ(At(image, 4, 3), (std::vector<int>{200, 10, 10})); // nobody's: A's area alone reaches it
    EXPECT_EQ(At(image, 5, 3), (std::vector<int>{0, 0, 0}));     // beyond both areas
    EXPECT_EQ(image.GetTexels()[(3 * 8 + 5) * 4 + 3], 255);

    // Pasted the other way round, the owners' texels are the same.
    CFarImage reversed(size, 1);
    reversed.Paste(Plain(8, 4, 10, 200, 10), 8, 3, 0, 5, 3, b);
    reversed.Paste(Plain(8, 4, 200, 10, 10), 8, 0, 0, 5, 4, a);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(At(reversed, x, y), At(image, x, y)) << x << ", " << y;
}

// With a step of two a far texel is the colour texel at twice its place;
// with a multiplier of two a map pixel has two texels a side; an area past
// the map's edge is cut there.
TEST(FarImage, AStepTakesEveryStepThTexelAndTheMapsEdgeCutsTheArea)
{
    // A texture whose texel (x, y) has red x, green y and blue 7.
    std::vector<uint8_t> gradient;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            gradient.insert(gradient.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
    const auto owns = [](int32_t, int32_t) { return true; };

    CFarImage stepped({3, 3, 2}, 1);
    // The area from map pixel (1, 1): colour texels 1 to 6; far texels 1
    // and 2 are colour texels 2 and 4.
    stepped.Paste(gradient, 8, 1, 1, 6, 6, owns);
    EXPECT_EQ(At(stepped, 1, 1), (std::vector<int>{1, 1, 7}));
    EXPECT_EQ(At(stepped, 2, 1), (std::vector<int>{3, 1, 7}));
    EXPECT_EQ(At(stepped, 2, 2), (std::vector<int>{3, 3, 7}));
    EXPECT_EQ(At(stepped, 0, 0), (std::vector<int>{0, 0, 0}));

    // Two texels a map pixel: the pixel (1, 0) is texels 2 and 3; the
    // owner is asked for the pixel, not the texel.
    CFarImage doubled({6, 2, 1}, 2);
    std::vector<std::pair<int32_t, int32_t>> asked;
    doubled.Paste(gradient, 8, 1, 0, 4, 1, [&asked](int32_t x, int32_t y) {
        asked.emplace_back(x, y);
        return true;
    });
    EXPECT_EQ(At(doubled, 2, 0), (std::vector<int>{0, 0, 7}));
    EXPECT_EQ(At(doubled, 5, 1), (std::vector<int>{3, 1, 7}));
    EXPECT_EQ(At(doubled, 1, 0), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(asked.size(), 8u); // columns 2 to 5 of the 6, both rows
    EXPECT_EQ(asked.front(), std::make_pair(1, 0));
    EXPECT_EQ(asked.back(), std::make_pair(2, 0));
}

// A far surface uses each vertex once, across the surfaces of a province,
// its texture coordinates carried into the far texture.
TEST(FarSurface, VerticesAreSharedAndTheirTextureCoordinatesCarried)
{
    std::vector<SProvinceVertex> source(4);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i].x = 10.0f + static_cast<float>(i);
        source[i].z = 20.0f;
        source[i].y = 1.0f;
        source[i].u = 0.25f * static_cast<float>(i);
        source[i].v = 0.5f;
    }
    std::vector<SProvinceVertex> vertices(1);
    std::vector<uint32_t> indices{0, 0, 0};
    std::vector<int64_t> numbers;
    const std::vector<uint32_t> first{3, 1, 2};
    const std::vector<uint32_t> second{1, 2, 0};
    const SFarTextureMapping mapping{0.5f, 0.125f, 0.25f, 0.5f};
    AppendFarSurface(vertices, indices, numbers, source, first, mapping);
    AppendFarSurface(vertices, indices, numbers, source, second, mapping);
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 0, 0, 1, 2, 3, 2, 3, 4}));
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_FLOAT_EQ(vertices[1].x, 13.0f);
    EXPECT_FLOAT_EQ(vertices[1].u, 0.75f * 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(vertices[1].v, 0.5f * 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(vertices[4].x, 10.0f);
    EXPECT_FLOAT_EQ(vertices[4].y, 1.0f);
    EXPECT_FLOAT_EQ(vertices[4].u, 0.125f);
}

// The cells lie in rows, the tallest first, each with a rim of one texel
// that no other cell takes; a cell wider than the atlas gives no atlas.
TEST(FarAtlas, CellsLieInRowsTallestFirstWithoutOverlapping)
{
    const std::vector<std::pair<int32_t, int32_t>> areas = {
        {10, 4}, {FAR_ATLAS_WIDTH - 24, 8}, {20, 8}, {5, 1}, {FAR_ATLAS_WIDTH - 2, 3}};
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<SFarCell> cells = PlaceFarCells(areas, width, height);
    EXPECT_EQ(width, FAR_ATLAS_WIDTH);
    ASSERT_EQ(cells.size(), areas.size());
    // Row 1: the two of height 8 (10 with the rim), filling it; then a row
    // each, as the next does not fit beside the one before.
    const std::vector<std::pair<int32_t, int32_t>> corners = {
        {1, 11}, {1, 1}, {FAR_ATLAS_WIDTH - 21, 1}, {1, 22}, {1, 17}};
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(std::make_pair(cells[i].x, cells[i].y), corners[i]) << i;
    EXPECT_EQ(height, 24);
    for (size_t a = 0; a < cells.size(); ++a) {
        EXPECT_LE(cells[a].x - 1 + areas[a].first + 2, FAR_ATLAS_WIDTH) << a;
        EXPECT_LE(cells[a].y - 1 + areas[a].second + 2, height) << a;
        for (size_t b = a + 1; b < cells.size(); ++b) {
            const bool apart = cells[a].x + areas[a].first + 1 <= cells[b].x - 1 ||
                               cells[b].x + areas[b].first + 1 <= cells[a].x - 1 ||
                               cells[a].y + areas[a].second + 1 <= cells[b].y - 1 ||
                               cells[b].y + areas[b].second + 1 <= cells[a].y - 1;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
    // A province across a wide map widens the atlas, up to its limit.
    const std::vector<SFarCell> wide = PlaceFarCells({{30, 2}, {FAR_ATLAS_WIDTH, 5}, {30, 2}}, width, height);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(width, FAR_ATLAS_WIDTH + 2);
    EXPECT_EQ(wide[1].y, 1);
    EXPECT_EQ(wide[0].y, 8);
    EXPECT_EQ(wide[2].x, 33);
    EXPECT_EQ(height, 11);
    EXPECT_TRUE(PlaceFarCells({{FAR_TEXTURE_SIDE - 1, 2}}, width, height).empty());
}

// A cell holds the area's texels where they lie in the texture, and its rim
// the edge texels beside it, as a clamped texture repeats them.
TEST(FarAtlas, ACellHoldsTheAreaAndItsRimRepeatsTheEdge)
{
    std::vector<uint8_t> atlas(static_cast<size_t>(FAR_ATLAS_WIDTH) * 6 * 4, 0);
    // A texture of 4 x 4 texels of which the area is the top-left 3 x 2;
    // texel (x, y) has red x and green y.
    std::vector<uint8_t> texture;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            texture.insert(texture.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 255});
    PasteFarCell(atlas, FAR_ATLAS_WIDTH, {5, 1}, texture, 4, 3, 2);
    const auto at = [&atlas](int32_t x, int32_t y) {
        const uint8_t* texel = &atlas[(static_cast<size_t>(y) * FAR_ATLAS_WIDTH + static_cast<size_t>(x)) * 4];
        return std::vector<int>{texel[2], texel[1], texel[0], texel[3]};
    };
    EXPECT_EQ(at(5, 1), (std::vector<int>{0, 0, 9, 255}));
    EXPECT_EQ(at(7, 2), (std::vector<int>{2, 1, 9, 255}));
    EXPECT_EQ(at(4, 0), (std::vector<int>{0, 0, 9, 255}));  // the rim's corner
    EXPECT_EQ(at(8, 2), (std::vector<int>{2, 1, 9, 255}));  // right of the area: its last column
    EXPECT_EQ(at(6, 3), (std::vector<int>{1, 1, 9, 255}));  // below: its last row, not the texture's next
    EXPECT_EQ(at(9, 1), (std::vector<int>{0, 0, 0, 0}));    // beyond the rim
    EXPECT_EQ(at(6, 4), (std::vector<int>{0, 0, 0, 0}));
}
