#include "engine/platform/random.h"
#include "game/render/mapheights.h"
#include "game/render/mapquad.h"
#include "game/render/provincemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

TEST(QuadGrid, OneMoreColumnAndRowThanTheMapFills)
{
    struct SCase
    {
        int32_t width, height, across, down;
    };
    const SCase cases[] = {{1200, 600, 11, 6}, {360, 240, 4, 3}, {119, 1, 1, 1}, {121, 240, 2, 3}};
    for (const SCase& c : cases) {
        const CQuadGrid grid(c.width, c.height);
        EXPECT_EQ(grid.GetAcross(), c.across) << c.width;
        EXPECT_EQ(grid.GetDown(), c.down) << c.height;
    }
    const CQuadGrid grid(1200, 600);
    EXPECT_EQ(grid.GetOrigin(12), (CPoint{120, 120}));
    EXPECT_EQ(grid.GetQuadAt({120, 0}), 1);
    EXPECT_EQ(grid.GetQuadAt({119, 119}), 0);
    EXPECT_EQ(grid.GetQuadAt({0, 120}), 11);
}

TEST(QuadGrid, HomeAndVisitingProvinces)
{
    const CQuadGrid grid(360, 240);
    std::vector<SProvincePlace> provinces = {
        // At home in quad 1 (x = 120 is the second column), its box reaching
        // back into quad 0.
        {{120, 10}, {100, 5}, 30, 10},
        // A box that ends exactly at quad 1's left edge still visits it.
        {{50, 50}, {40, 40}, 80, 20},
        // Wholly inside quad 4.
        {{150, 150}, {140, 140}, 20, 20},
    };
    std::vector<int32_t> homes;
    const std::vector<SQuadProvinces> quads = AssignQuads(grid, provinces, homes);
    ASSERT_EQ(quads.size(), 12u);
    EXPECT_EQ(homes, (std::vector<int32_t>{1, 0, 5}));
    EXPECT_EQ(quads[1].home, (std::vector<int32_t>{0}));
    EXPECT_EQ(quads[0].home, (std::vector<int32_t>{1}));
    EXPECT_EQ(quads[0].visiting, (std::vector<int32_t>{0}));
    EXPECT_EQ(quads[1].visiting, (std::vector<int32_t>{1}));
    EXPECT_TRUE(quads[5].visiting.empty());
    // A box wholly inside its home quad visits no other.
    for (size_t quad = 0; quad < quads.size(); ++quad) {
        if (quad != 5) {
            EXPECT_EQ(std::count(quads[quad].visiting.begin(), quads[quad].visiting.end(), 2), 0) << quad;
        }
    }
}

namespace
{

using CObjects = std::vector<std::pair<std::string, float>>;

// A 12 x 8 map: the left half forest (objects "pine" 0.5 and "rock" 1.0),
// the right half grass without objects, a river down column 3, and no
// terrain in the last row.
struct SSampleTerrain
{
    CObjects forest{{"pine", 0.5f}, {"rock", 1.0f}};
    CObjects grass;

    STerrainObjectSource Source(bool allRiver = false) const
    {
        return {[this](int32_t x, int32_t y) -> const CObjects* {
                    if (y == 7)
                        return nullptr;
                    return x < 6 ? &forest : &grass;
                },
                [allRiver](int32_t x, int32_t) { return allRiver || x == 3 ? 40 : 255; }};
    }
};

} // namespace

TEST(TerrainObjects, PlacementsFromTheWorldSeed)
{
    const SSampleTerrain terrain;
    const CQuadGrid grid(12, 8);
    CHeightGrid heights(12, 8, 0.5f);
    for (int32_t x = 0; x <= 12; ++x)
        heights.SetHeight(x, 2, 1.0f + 0.25f * static_cast<float>(x));
    CRandom random;
    random.Seed(42);
    std::map<std::string, int32_t> kinds;
    std::vector<STerrainObject> objects;
    PlaceTerrainObjects(grid, 0, terrain.Source(), heights, random, kinds, objects);

    // x, height, z of each object and the cosine of its turn; columns outer.
    std::vector<std::string> placed;
    for (const STerrainObject& object : objects) {
        char line[96];
        const CMatrix4 world = object.GetWorld();
        std::snprintf(line, sizeof line, "%d %.0f %.2f %.0f %.4f", object.kind, world.m[3][0], world.m[3][1],
                      world.m[3][2], world.m[0][0]);
        placed.emplace_back(line);
    }
    const std::vector<std::string> expected = {
#include "fixtures/terrainobjects.txt"
    };
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds.count("rock"), 1u);
}

TEST(TerrainObjects, RiversAndBareTerrainDrawNothing)
{
    const SSampleTerrain terrain;
    const CQuadGrid grid(12, 8);
    const CHeightGrid heights(12, 8, 0.5f);
    CRandom random;
    random.Seed(42);
    CRandom untouched;
    untouched.Seed(42);
    std::map<std::string, int32_t> kinds;
    std::vector<STerrainObject> objects;
    PlaceTerrainObjects(grid, 0, terrain.Source(true), heights, random, kinds, objects);
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(random == untouched);
    // A quad past the map's pixels draws nothing either.
    PlaceTerrainObjects(grid, 1, terrain.Source(), heights, random, kinds, objects);
    EXPECT_TRUE(random == untouched);
}

// A quad keeps its water plane wherever water may show: a pixel of sea in it
// or on the ring round it, or ground at or below the plane there; land above
// the water all over, and anything beyond the ring, leave it none.
TEST(WaterPlane, AQuadKeepsItsPlaneWhereverWaterMayShow)
{
    // The quad of pixels 10 to 19 across and down.
    constexpr int32_t left = 10;
    constexpr int32_t right = 20;
    struct SCase
    {
        const char* name;
        // A pixel of sea (none: x < 0), and a corner lowered to the plane.
        CPoint sea;
        CPoint low;
        bool shows;
    };
    const SCase cases[] = {
        {"land above the water", {-1, -1}, {-1, -1}, false},
        {"sea inside", {15, 12}, {-1, -1}, true},
        {"sea on the ring before it", {9, 15}, {-1, -1}, true},
        {"sea on the ring after it", {15, 20}, {-1, -1}, true},
        {"sea beyond the ring", {21, 15}, {-1, -1}, false},
        {"a low corner inside", {-1, -1}, {14, 14}, true},
        {"a low corner at its end", {-1, -1}, {20, 12}, true},
        {"a low corner beyond", {-1, -1}, {22, 12}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHeightGrid heights(40, 40, 2.0f);
        if (c.low.x >= 0)
            heights.SetHeight(c.low.x, c.low.y, CProvinceManager::WATER_PLANE_HEIGHT);
        const auto offLand = [&c](int32_t x, int32_t y) { return x == c.sea.x && y == c.sea.y; };
        EXPECT_EQ(CProvinceManager::ShowsWater(left, left, right, right, heights, offLand), c.shows);
    }
}

// The water plane covers every tile where water may show, once, and none
// where it may not: a row's tiles side by side are one rectangle, and the
// tiles at the map's edge are cut there.
TEST(WaterPlane, TheRectanglesCoverTheTilesWhereWaterMayShowAndNoOthers)
{
    constexpr int32_t tile = CProvinceManager::WATER_TILE;
    // A quad cut at the map's edges: 100 pixels across and 50 down.
    constexpr int32_t left = 240;
    constexpr int32_t top = 120;
    constexpr int32_t right = left + 100;
    constexpr int32_t bottom = top + 50;
    // Water in the tiles of the first row but the third, in the last tile
    // of every row (the cut one) and nowhere else.
    const auto wet = [&](int32_t x, int32_t y) {
        const int32_t column = (x - left) / tile;
        const int32_t row = (y - top) / tile;
        return (row == 0 && column != 2) || x + tile >= right;
    };
    std::vector<std::pair<CPoint, CPoint>> asked;
    const std::vector<CProvinceManager::SMapRect> rectangles = CProvinceManager::WaterRectangles(
        left, top, right, bottom, [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            asked.emplace_back(CPoint(x0, y0), CPoint(x1, y1));
            return wet(x0, y0);
        });
    // Every tile asked about once, none past the ends.
    EXPECT_EQ(asked.size(), 7u * 4u);
    for (const auto& [low, high] : asked) {
        EXPECT_LE(high.x, right);
        EXPECT_LE(high.y, bottom);
        EXPECT_EQ(high.x - low.x, std::min(tile, right - low.x));
    }
    const std::vector<CProvinceManager::SMapRect> expected = {
        {left, top, left + 2 * tile, top + tile},
        {left + 3 * tile, top, right, top + tile},
        {left + 6 * tile, top + tile, right, top + 2 * tile},
        {left + 6 * tile, top + 2 * tile, right, top + 3 * tile},
        {left + 6 * tile, top + 3 * tile, right, bottom},
    };
    EXPECT_EQ(rectangles, expected);
    // Each pixel is covered once where its tile is wet, else not at all.
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const auto covering = std::count_if(rectangles.begin(), rectangles.end(), [&](const auto& r) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            });
            const int32_t tileX = left + (x - left) / tile * tile;
            const int32_t tileY = top + (y - top) / tile * tile;
            ASSERT_EQ(covering, wet(tileX, tileY) ? 1 : 0) << x << "," << y;
        }
}
