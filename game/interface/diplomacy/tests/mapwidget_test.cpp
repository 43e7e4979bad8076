// The map widget's cells: the province bitmap sampled every 10 pixels,
// the remainder lost, rows counted from the bitmap's height down, every
// colour opaque and black where there is no province or no colour.

#include "game/interface/diplomacy/mapwidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
TEST(MapWidgetCells, TheGridLosesTheRemainderAndRowZeroIsBlack)
{
    // 1239 x 587 pixels give 123 x 58 cells.
    const int32_t width = 1239 / CMapWidget::CELL;
    const int32_t height = 587 / CMapWidget::CELL;
    ASSERT_EQ(width, 123);
    ASSERT_EQ(height, 58);
    std::vector<std::pair<int32_t, int32_t>> sampled;
    const std::vector<uint32_t> colours = {0, 0x00112233u};
    const std::vector<uint32_t> cells = CMapWidget::ComputeCells(width, height, 587, colours, [&](int32_t x, int32_t y) {
        sampled.emplace_back(x, y);
        return 1;
    });
    ASSERT_EQ(cells.size(), static_cast<size_t>(width * height));
    // Row 0 samples y = 587, one past the last row: black, never asked.
    for (int32_t j = 0; j < width; ++j)
        EXPECT_EQ(cells[static_cast<size_t>(j)], CMapWidget::BLACK) << j;
    EXPECT_EQ(sampled.size(), static_cast<size_t>(width * (height - 1)));
    EXPECT_EQ(sampled.front(), std::make_pair(0, 577));
    EXPECT_EQ(sampled.back(), std::make_pair(1220, 17));
    // A colour with alpha 0 draws opaque.
    EXPECT_EQ(cells[static_cast<size_t>(width)], 0xFF112233u);
}

TEST(MapWidgetCells, NoProvinceAndProvincesBeyondTheTableDrawBlack)
{
    struct SCase
    {
        int32_t province;
        uint32_t colour;
    };
    const std::vector<uint32_t> colours = {0x00FFFFFFu, 0x80FF0000u, 0xFF00FF00u};
    const SCase cases[] = {
        {0, CMapWidget::BLACK}, {1, 0xFFFF0000u}, {2, 0xFF00FF00u}, {3, CMapWidget::BLACK}, {-1, CMapWidget::BLACK},
    };
    for (const SCase& entry : cases) {
        // Two rows: the first always black, the second samples y = 10.
        const std::vector<uint32_t> cells =
            CMapWidget::ComputeCells(1, 2, 20, colours, [&](int32_t, int32_t) { return entry.province; });
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[1], entry.colour) << entry.province;
    }
    EXPECT_TRUE(CMapWidget::ComputeCells(0, 5, 50, colours, [](int32_t, int32_t) { return 1; }).empty());
}
} // namespace
