#include "engine/platform/os/cursor.h"
#include "engine/platform/os/tests/cursorfile.h"

#include <gtest/gtest.h>

namespace {

// 2 x 2: top row red (opaque), green (half transparent); bottom row blue
// (opaque), fully transparent.
const std::vector<uint32_t> RGBA_PIXELS = {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0x00000000};

TEST(CursorFileTest, Decodes32BitImageTopRowFirstWithHotSpot)
{
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 1, 0, RGBA_PIXELS));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->hotX, 1);
    EXPECT_EQ(image->hotY, 0);
    EXPECT_EQ(image->pixels, RGBA_PIXELS);
}

TEST(CursorFileTest, DecodesPalettedImageWithMask)
{
    const std::vector<uint32_t> palette = {0x000000, 0xFFFFFF, 0x123456};
    const std::vector<uint32_t> indexes = {1, 2, 0, 1};
    const std::vector<bool> mask = {false, false, false, true};
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 0, 0, indexes, 8, palette, mask));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF123456, 0xFF000000, 0x00000000}));
}

TEST(CursorFileTest, RefusesDamagedFiles)
{
    const std::vector<uint8_t> good = cursorfile::Make(2, 2, 0, 0, RGBA_PIXELS);
    ASSERT_TRUE(DecodeCursorFile(good).has_value());

    auto truncated = good;
    truncated.resize(good.size() - 1);
    EXPECT_FALSE(DecodeCursorFile(truncated).has_value());

    auto offsetOutside = good;
    offsetOutside[18] = 0xFF; // image offset far beyond the file
    EXPECT_FALSE(DecodeCursorFile(offsetOutside).has_value());

    auto hugeWidth = good;
    hugeWidth[22 + 4] = 0x00;
    hugeWidth[22 + 6] = 0x01; // 65536 pixels wide
    EXPECT_FALSE(DecodeCursorFile(hugeWidth).has_value());

    auto compressed = good;
    compressed[22 + 16] = 1;
    EXPECT_FALSE(DecodeCursorFile(compressed).has_value());

    auto notACursor = good;
    notACursor[2] = 7;
    EXPECT_FALSE(DecodeCursorFile(notACursor).has_value());

    auto manyEntries = good;
    manyEntries[4] = 0xFF;
    manyEntries[5] = 0xFF; // entries listed beyond the end of the file
    EXPECT_TRUE(DecodeCursorFile(manyEntries).has_value());

    EXPECT_FALSE(DecodeCursorFile({}).has_value());
}

TEST(CursorFileTest, HotSpotIsKeptInsideTheImage)
{
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 40, 40, RGBA_PIXELS));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->hotX, 1);
    EXPECT_EQ(image->hotY, 1);
}

TEST(CursorTest, CursorsAreMadeWithoutADisplay)
{
    const auto image = DecodeCursorFile(cursorfile::Make(2, 2, 0, 0, RGBA_PIXELS));
    ASSERT_TRUE(image.has_value());
    const auto cursor = COsCursor::FromImage(*image);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->IsArrow());
    cursor->Activate();
    const auto arrow = COsCursor::Arrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsArrow());
    arrow->Activate();
}

TEST(CursorTest, ShowCountsLikeADisplayCounter)
{
    EXPECT_EQ(ShowOsCursor(false), -1);
    EXPECT_EQ(ShowOsCursor(false), -2);
    EXPECT_EQ(ShowOsCursor(true), -1);
    EXPECT_EQ(ShowOsCursor(true), 0);
}

} // namespace
