// The map's bitmap reader: rows counted from the bottom whichever way the
// file stores them, padding skipped, and refused formats.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "game/map/gamebitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
void Put(std::string& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A bitmap file of the given header fields; rows as stored, padding included.
std::string BitmapFile(int32_t width, int32_t height, uint32_t depth, uint32_t compression, const std::string& rows)
{
    std::string bytes = "BM";
    Put(bytes, 54 + static_cast<uint32_t>(rows.size()), 4), Put(bytes, 0, 4), Put(bytes, 54, 4);
    Put(bytes, 40, 4), Put(bytes, static_cast<uint32_t>(width), 4), Put(bytes, static_cast<uint32_t>(height), 4);
    Put(bytes, 1, 2), Put(bytes, depth, 2), Put(bytes, compression, 4);
    for (int i = 0; i < 5; ++i)
        Put(bytes, 0, 4);
    return bytes + rows;
}

bool Load(CGameBitmap& bitmap, const std::string& file)
{
    CByteBuffer buffer(std::vector<uint8_t>(file.begin(), file.end()));
    CMemoryFile stream(&buffer, false, 0);
    return bitmap.Load(stream);
}

// 3 x 2 pixels of 24 bits: each row 9 bytes and 3 of padding.
const std::string BOTTOM_ROW("\x01\x02\x03\x04\x05\x06\x07\x08\x09PAD", 12);
const std::string TOP_ROW("\x11\x12\x13\x14\x15\x16\x17\x18\x19PAD", 12);
} // namespace

TEST(GameBitmapTest, RowZeroIsTheBottomRowWhicheverWayTheFileStoresThem)
{
    for (const bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        CGameBitmap bitmap;
        ASSERT_TRUE(Load(bitmap, topDown ? BitmapFile(3, -2, 24, 0, TOP_ROW + BOTTOM_ROW)
                                         : BitmapFile(3, 2, 24, 0, BOTTOM_ROW + TOP_ROW)));
        EXPECT_EQ(bitmap.GetWidth(), 3);
        EXPECT_EQ(bitmap.GetHeight(), 2);
        EXPECT_EQ(bitmap.GetPixel(0, 0)[0], 0x01);
        EXPECT_EQ(bitmap.GetPixel(2, 0)[2], 0x09);
        EXPECT_EQ(bitmap.GetPixel(1, 1)[0], 0x14);
        EXPECT_EQ(bitmap.GetPixel(2, 1), bitmap.GetPixel(0, 0) + 2 * 3 + 1 * 9) << "rows without padding";
        EXPECT_EQ(bitmap.GetPixel(3, 0), nullptr);
        EXPECT_EQ(bitmap.GetPixel(0, 2), nullptr);
        EXPECT_EQ(bitmap.GetPixel(-1, 0), nullptr);
    }
}

TEST(GameBitmapTest, RefusedFormatsKeepNoPixels)
{
    struct SCase
    {
        const char* name;
        std::string file;
        const char* log;
    };
    const SCase cases[] = {
        {"32 bits", BitmapFile(1, 1, 32, 0, std::string(4, '\0')), "We do not support bitdepth at 32"},
        {"run-length", BitmapFile(2, 1, 8, 1, std::string("\x02\x05\x00\x01", 4)), "Compressed map bitmaps"},
        {"not BM", "XY" + BitmapFile(1, 1, 8, 0, std::string(4, '\0')).substr(2), nullptr},
        {"too short", BitmapFile(100, 100, 8, 0, std::string(40, '\0')), nullptr},
        {"zero width", BitmapFile(0, 1, 8, 0, std::string(4, '\0')), nullptr},
        {"huge", BitmapFile(60000, 60000, 24, 0, std::string(4, '\0')), nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        platformtest::CLogCapture log;
        CGameBitmap bitmap;
        EXPECT_FALSE(Load(bitmap, c.file));
        EXPECT_FALSE(bitmap.HasPixels());
        EXPECT_EQ(bitmap.GetPixel(0, 0), nullptr);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, c.log));
        }
    }
}
