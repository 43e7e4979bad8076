/*
 * Checks reading, building, saving and copying of bitmaps against ".bmp" files put together byte
 * by byte in memory, with a few read from disc. MakeFile and FileRows build the file bytes,
 * CBytesFile turns them into a file to load, and Row cuts one row out of the result for
 * comparison. Rows are named from the top in memory, while files mostly store them from the bottom
 * and pad them to 4 bytes, so many expectations turn on that difference. Refused files are checked
 * twice, by the false result and by the text captured from the log.
 */
#include "engine/graphics/bitmap.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first and drops whatever lies above 16 bits, so Put32 can hand over its
// whole value for the lower half. For example 0x5842 becomes the bytes 0x42, 0x58.
void Put16(Bytes& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, size_t offset, uint32_t value)
{
    Put16(bytes, offset, value);
    Put16(bytes, offset + 2, value >> 16);
}

uint32_t Get32(const Bytes& bytes, size_t offset)
{
    // A byte is promoted to int before shifting, so the top one is made unsigned first; otherwise
    // a value of 0x80 or more would be shifted into the sign bit.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// A ".bmp" file: both headers, `paletteBytes` bytes of colour table (0xEE),
// then `data` as the pixel rows in file order.
Bytes MakeFile(int32_t width, int32_t height, uint16_t bitCount, const Bytes& data, uint32_t compression = 0,
               uint32_t paletteBytes = 0)
{
    // All 54 header bytes are overwritten below, so the 0xEE filler survives only in the colour
    // table, where it would show up if a reader took table bytes for pixels.
    Bytes bytes(54 + paletteBytes, 0xEE);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(54 + paletteBytes + data.size()));
    Put32(bytes, 6, 0);
    Put32(bytes, 10, 54 + paletteBytes);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<uint32_t>(width));
    // A negative height keeps its bit pattern through the cast; in this format it marks rows
    // stored from the top down.
    Put32(bytes, 22, static_cast<uint32_t>(height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, bitCount);
    Put32(bytes, 30, compression);
    // The image size is left at 0, so a reader has to work it out from the width, height and
    // depth.
    Put32(bytes, 34, 0);
    Put32(bytes, 38, 2834);
    Put32(bytes, 42, 2834);
    // A colour table entry takes 4 bytes, so 1024 bytes of table are given as 256 colours.
    Put32(bytes, 46, paletteBytes / 4);
    Put32(bytes, 50, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The bytes of a picture row by row (row 0 at the top), laid out as a file
// stores them: bottom row first (or top first), each padded to 4 bytes.
Bytes FileRows(const std::vector<Bytes>& rows, bool topDown = false)
{
    Bytes data;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Bytes& row = rows[topDown ? i : rows.size() - 1 - i];
        data.insert(data.end(), row.begin(), row.end());
        // The outer remainder turns a padding of 4 into 0: a row of 9 bytes gets 3, a row of 8
        // gets none.
        data.resize(data.size() + (4 - row.size() % 4) % 4, 0);
    }
    return data;
}

// A memory file over the bytes (no random access: seeks rewind and skip).
class CBytesFile
{
public:
    explicit CBytesFile(const Bytes& bytes) : m_buffer(bytes), m_file(&m_buffer, false, FILE_KIND_BINARY) {}
    CFile& Get() { return m_file; }

private:
    // Declared before m_file, which is built with a pointer to it: members are constructed in this
    // order and destroyed in reverse, so the buffer outlives the file.
    CByteBuffer m_buffer;
    CMemoryFile m_file;
};

Bytes Row(const CBitmap& bitmap, int32_t row)
{
    const uint8_t* start = bitmap.GetPixels() + static_cast<size_t>(row) * bitmap.GetRowStride();
    // One-bit rows pack eight pixels to a byte, rounded up: 10 pixels take (10 + 7) / 8 = 2 bytes.
    // GetBytesPerPixel answers 1 for them, so it cannot be used for the count.
    const size_t count = bitmap.GetBitDepth() == 1 ? static_cast<size_t>((bitmap.GetWidth() + 7) / 8)
                                                   : static_cast<size_t>(bitmap.GetWidth() * bitmap.GetBytesPerPixel());
    return Bytes(start, start + count);
}

// Looks for part of a line anywhere in the captured log, so other messages around it do no harm.
bool Logged(const platformtest::CLogCapture& log, const std::string& text)
{
    for (const platformtest::SLogLine& line : log.GetLines())
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

const std::vector<Bytes> kRgbRows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};

TEST(BitmapTest, Reads24BitRowsBottomUpDroppingThePadding)
{
    CBytesFile file(MakeFile(3, 2, 24, FileRows(kRgbRows)));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(file.Get()));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetBitDepth(), 24);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);
    EXPECT_EQ(bitmap.GetFileRowStride(), 12);
    EXPECT_EQ(bitmap.GetRowStride(), 9);
    EXPECT_EQ(bitmap.GetColourCount(), 0);
    // The buffer of a loaded picture has 7 spare bytes per row and 7 more at the end, (9 + 7) * 2
    // + 7 = 39 here, yet the rows still lie 9 bytes apart.
    EXPECT_EQ(bitmap.GetPixelBuffer().size(), (9u + 7u) * 2u + 7u);
    EXPECT_EQ(Row(bitmap, 0), kRgbRows[0]);
    EXPECT_EQ(Row(bitmap, 1), kRgbRows[1]);
}

TEST(BitmapTest, TopDownFilesGiveTheSameRows)
{
    // The rows are stored top first to match the height of -2; the bitmap reports the height
    // without its sign.
    CBytesFile file(MakeFile(3, -2, 24, FileRows(kRgbRows, true)));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(file.Get()));
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(Row(bitmap, 0), kRgbRows[0]);
    EXPECT_EQ(Row(bitmap, 1), kRgbRows[1]);
}

TEST(BitmapTest, EightBitPixelsAreReadAfterTheColourTableAsIndices)
{
    const std::vector<Bytes> rows = {{0, 1, 2, 3, 4}, {250, 251, 252, 253, 254}};
    // The table puts the pixels at 54 + 1024 = 1078. No index in these rows equals the filler
    // 0xEE, so reading from the wrong place cannot pass unnoticed.
    CBytesFile file(MakeFile(5, 2, 8, FileRows(rows), 0, 1024));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(file.Get()));
    EXPECT_EQ(bitmap.GetColourCount(), 256);
    EXPECT_EQ(bitmap.GetFileRowStride(), 8);
    EXPECT_EQ(Row(bitmap, 0), rows[0]);
    EXPECT_EQ(Row(bitmap, 1), rows[1]);
}

TEST(BitmapTest, SixteenAndOneBitPictures)
{
    const std::vector<Bytes> wordRows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    // Three pixels of two bytes make a row of 6, which the file pads to 8.
    CBytesFile words(MakeFile(3, 2, 16, FileRows(wordRows)));
    CBitmap sixteen;
    ASSERT_TRUE(sixteen.Load(words.Get()));
    EXPECT_EQ(sixteen.GetBytesPerPixel(), 2);
    EXPECT_EQ(Row(sixteen, 1), wordRows[1]);

    // Ten pixels of one bit: two bytes per row in memory, four in the file.
    const std::vector<Bytes> bitRows = {{0xA5, 0xC0}, {0xFF, 0x40}};
    CBytesFile bits(MakeFile(10, 2, 1, FileRows(bitRows), 0, 8));
    CBitmap one;
    ASSERT_TRUE(one.Load(bits.Get()));
    EXPECT_EQ(one.GetBitDepth(), 1);
    EXPECT_EQ(one.GetBytesPerPixel(), 1);
    EXPECT_EQ(one.GetRowStride(), 2);
    EXPECT_EQ(one.GetFileRowStride(), 4);
    EXPECT_EQ(Row(one, 0), bitRows[0]);
    EXPECT_EQ(Row(one, 1), bitRows[1]);
}

// A 6 x 4 run-length picture read into a destination filled with 0xAA, so
// that pixels the data does not reach show.
class BitmapRunLengthTest : public ::testing::Test
{
protected:
    // Decodes the data into m_pixels with a row stride of 6. The destination is refilled first, so
    // a test may call it on a clean background, and row 0 is the top of the picture.
    bool Read(const Bytes& data)
    {
        CBytesFile file(MakeFile(6, 4, 8, data, 1, 64));
        m_pixels.assign(6 * 4, 0xAA);
        return m_bitmap.ReadPixels(file.Get(), m_pixels, 6);
    }
    Bytes Row(int row) const { return Bytes(m_pixels.begin() + row * 6, m_pixels.begin() + row * 6 + 6); }

    CBitmap m_bitmap;
    Bytes m_pixels;
};

TEST_F(BitmapRunLengthTest, DecodesRunsLiteralsDeltasAndLineEnds)
{
    // After a zero byte, counts 0, 1 and 2 mean end of line, end of picture and delta, so 3 is the
    // shortest literal. An odd literal is followed by one padding byte to keep the codes on even
    // positions.
    ASSERT_TRUE(Read({3, 0x11, 0, 3, 0x21, 0x22, 0x23, 0, // run, odd literal with its padding byte
                      0, 0,                               // end of the bottom row
                      0, 2, 2, 1,                         // delta: 2 right, 1 up (skips row 2)
                      2, 0x33, 0, 0,                      // run, end of line
                      6, 0x44, 0, 1}));                   // top row, end of picture
    EXPECT_EQ(Row(3), (Bytes{0x11, 0x11, 0x11, 0x21, 0x22, 0x23}));
    EXPECT_EQ(Row(2), (Bytes(6, 0xAA)));
    // The end of the bottom row leaves the position at column 0 of row 2. The delta moves it to
    // column 2 of row 1, so the run of two fills columns 2 and 3.
    EXPECT_EQ(Row(1), (Bytes{0xAA, 0xAA, 0x33, 0x33, 0xAA, 0xAA}));
    EXPECT_EQ(Row(0), (Bytes(6, 0x44)));
    // The pixels go to the caller's memory, but the bitmap still takes on the size and stride of
    // the picture.
    EXPECT_EQ(m_bitmap.GetWidth(), 6);
    EXPECT_EQ(m_bitmap.GetRowStride(), 6);
}

TEST_F(BitmapRunLengthTest, EndOfPictureBeforeTheTopLeavesTheRowsAbove)
{
    // The end mark comes while row 2 is only partly filled. That is a complete picture, not an
    // error, and the remaining pixels keep what the destination held.
    ASSERT_TRUE(Read({6, 0x01, 0, 0, 2, 0x02, 0, 1}));
    EXPECT_EQ(Row(3), (Bytes(6, 0x01)));
    EXPECT_EQ(Row(2), (Bytes{0x02, 0x02, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(Row(1), (Bytes(6, 0xAA)));
    EXPECT_EQ(Row(0), (Bytes(6, 0xAA)));
}

TEST_F(BitmapRunLengthTest, RunsAndDeltasLeavingThePictureAreClipped)
{
    // Pixels outside the picture are dropped, but their data must still be consumed: if the five
    // literal bytes and their padding were left unread, 1, 2 would be decoded as a run. The delta
    // of 200 rows ends far above the top, so the run of nine after it writes nothing.
    ASSERT_TRUE(Read({255, 0x01,           // a run far past the row's end
                      0, 5, 1, 2, 3, 4, 5, 0, // a literal starting past it
                      0, 0,                  // next row up
                      4, 0x02, 0, 2, 0, 200, // a delta above the top
                      9, 0x03, 0, 1}));
    EXPECT_EQ(Row(3), (Bytes(6, 0x01)));
    EXPECT_EQ(Row(2), (Bytes{0x02, 0x02, 0x02, 0x02, 0xAA, 0xAA}));
    EXPECT_EQ(Row(1), (Bytes(6, 0xAA)));
    EXPECT_EQ(Row(0), (Bytes(6, 0xAA)));
}

TEST_F(BitmapRunLengthTest, DataEndingWithoutTheEndMarkFails)
{
    platformtest::CLogCapture log;
    // The last literal promises five bytes and only two follow. The call fails, but rows decoded
    // before that point stay in the destination.
    EXPECT_FALSE(Read({6, 0x01, 0, 0, 0, 5, 1, 2}));
    EXPECT_EQ(Row(3), (Bytes(6, 0x01)));
    EXPECT_TRUE(Logged(log, "without its end mark"));
}

TEST(BitmapTest, ReadPixelsRefusesADestinationTooSmall)
{
    platformtest::CLogCapture log;
    CBytesFile file(MakeFile(3, 2, 24, FileRows(kRgbRows)));
    CBitmap bitmap;
    // Two rows of 9 bytes need 18, and this destination has 17, one byte too few.
    Bytes destination(9 + 8, 0);
    EXPECT_FALSE(bitmap.ReadPixels(file.Get(), destination, 9));
    EXPECT_TRUE(Logged(log, "does not fit its destination"));
}

// One refused file: its name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores, and `logged` is the part of a log line to look for.
struct SHostileCase
{
    const char* name;
    Bytes bytes;
    const char* logged;
};

// Takes the bytes by value, so the patch changes a copy and kGood stays as it is for the other
// cases.
Bytes Patched32(Bytes bytes, size_t offset, uint32_t value)
{
    Put32(bytes, offset, value);
    return bytes;
}

Bytes Patched16(Bytes bytes, size_t offset, uint32_t value)
{
    Put16(bytes, offset, value);
    return bytes;
}

Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Built from kRgbRows, which must stay above it: objects at this level are initialised in the
// order they are defined within the file.
const Bytes kGood = MakeFile(3, 2, 24, FileRows(kRgbRows));

class BitmapHostileTest : public ::testing::TestWithParam<SHostileCase>
{
};

TEST_P(BitmapHostileTest, IsRefusedWithALogLine)
{
    platformtest::CLogCapture log;
    CBytesFile file(GetParam().bytes);
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.Load(file.Get()));
    // When the expected text is missing, the first line that was logged is printed to show why the
    // file was refused instead.
    EXPECT_TRUE(Logged(log, GetParam().logged)) << (log.GetLines().empty() ? "nothing logged" : log.GetLines()[0].text);
}

// kGood has 54 + 24 = 78 bytes with rows of 12, which gives the numbers in the messages: an offset
// of 100000 needs 100024 bytes, 40000 rows need 54 + 480000 = 480054, and cutting inside the
// second row leaves 71. Run-length data has no length known from the picture size, so a picture of
// 65535 x 65535 has to be refused for its size, and an offset past the end gets a message of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Headers, BitmapHostileTest,
    ::testing::Values(
        SHostileCase{"shortFileHeader", Cut(kGood, 10), "illegal bitmap-type"},
        SHostileCase{"wrongType", Patched16(kGood, 0, 0x5842), "illegal bitmap-type"},
        SHostileCase{"shortInfoHeader", Cut(kGood, 30), "illegal bitmap-type"},
        SHostileCase{"thirtyTwoBit", MakeFile(2, 2, 32, Bytes(16, 0)), "We do not support bitdepth at 32"},
        SHostileCase{"fourBit", MakeFile(8, 2, 4, Bytes(8, 0), 0, 64), "We do not support bitdepth at 4"},
        SHostileCase{"bitFields", Patched32(kGood, 30, 3), "Unsupported bitmap compression 3"},
        SHostileCase{"runLength24", Patched32(kGood, 30, 1), "Unsupported bitmap compression 1"},
        SHostileCase{"coreHeader", Patched32(kGood, 14, 12), "Unsupported bitmap header of 12 bytes"},
        SHostileCase{"zeroWidth", Patched32(kGood, 18, 0), "Illegal bitmap size 0 x 2"},
        SHostileCase{"negativeWidth", Patched32(kGood, 18, static_cast<uint32_t>(-3)), "Illegal bitmap size -3"},
        SHostileCase{"zeroHeight", Patched32(kGood, 22, 0), "Illegal bitmap size 3 x 0"},
        SHostileCase{"hugeWidth", Patched32(kGood, 18, 70000), "Illegal bitmap size 70000"},
        SHostileCase{"lowestHeight", Patched32(kGood, 22, static_cast<uint32_t>(INT32_MIN)), "Illegal bitmap size"},
        SHostileCase{"tooLargeRunLength", MakeFile(65535, 65535, 8, {0, 1}, 1), "Illegal bitmap size 65535 x 65535"},
        SHostileCase{"topDownRunLength", MakeFile(2, -2, 8, {2, 1, 0, 1}, 1), "top-down run-length"},
        SHostileCase{"offsetInsideHeader", Patched32(kGood, 10, 20), "start inside the header"},
        SHostileCase{"offsetPastTheEnd", Patched32(kGood, 10, 100000), "needs 100024 bytes, its file holds 78"},
        SHostileCase{"truncatedRows", Cut(kGood, 54 + 12 + 5), "needs 78 bytes, its file holds 71"},
        SHostileCase{"moreRowsThanData", Patched32(kGood, 22, 40000), "needs 480054 bytes"},
        SHostileCase{"runLengthPastTheEnd", Patched32(MakeFile(2, 2, 8, {2, 1, 0, 1}, 1), 10, 500),
                     "Bitmap pixels missing"}),
    [](const ::testing::TestParamInfo<SHostileCase>& info) { return info.param.name; });

TEST(BitmapTest, ReadBitmapHeaderFillsTheImageSizeAndRewinds)
{
    CBytesFile file(kGood);
    CBitmapFileHeader fileHeader;
    CBitmapInfoHeader infoHeader;
    ASSERT_TRUE(ReadBitmapHeader(file.Get(), fileHeader, infoHeader));
    EXPECT_EQ(fileHeader.offBits, 54u);
    EXPECT_EQ(infoHeader.width, 3);
    EXPECT_EQ(infoHeader.bitCount, 24);
    // The file stores 0 for this field, so the 24 was worked out from the header.
    EXPECT_EQ(infoHeader.sizeImage, 24u); // two rows of 12 bytes
    EXPECT_EQ(file.Get().ReadChar(), 'B');

    CBytesFile other(Patched16(kGood, 0, 0x5842));
    EXPECT_FALSE(ReadBitmapHeader(other.Get(), fileHeader, infoHeader));
    // The patched type 0x5842 is stored as 0x42, 0x58, so its first byte is still 'B' and reading
    // it shows that the file is rewound after a refusal too.
    EXPECT_EQ(other.Get().ReadChar(), 'B');
}

TEST(BitmapTest, ReadBitmapHeaderHoldsAHugeImageSizeAtItsLimit)
{
    // Widest, deepest and tallest: the size stands at its 32-bit limit (the
    // reader then refuses the file for the bytes it lacks).
    const struct
    {
        // The lowest 32-bit number is written as -2147483647 - 1 because 2147483648 does not fit
        // an int before the minus is applied. A height of that value counts by its magnitude and
        // reaches the limit, while a negative width or a zero height gives a size of 0.
        int32_t width, height;
        uint16_t bitCount;
        uint32_t sizeImage;
    } kCases[] = {
        {2147483647, 2147483647, 65535, 4294967295u},
        {2147483647, -2147483647 - 1, 65535, 4294967295u},
        {-2147483647 - 1, 2147483647, 65535, 0u},
        {2147483647, 0, 65535, 0u},
    };
    for (const auto& c : kCases) {
        CBytesFile file(MakeFile(c.width, c.height, c.bitCount, {}));
        CBitmapFileHeader fileHeader;
        CBitmapInfoHeader infoHeader;
        // The header reader succeeds even for these sizes; it reports what the file says, and
        // refusing a picture is left to the loading step.
        ASSERT_TRUE(ReadBitmapHeader(file.Get(), fileHeader, infoHeader)) << c.width << " x " << c.height;
        EXPECT_EQ(infoHeader.sizeImage, c.sizeImage) << c.width << " x " << c.height;
    }
}

TEST(BitmapTest, NewBitmapHasUnpaddedRowsPerDepth)
{
    const struct
    {
        int32_t depth, bytesPerPixel, colourCount;
    } depths[] = {{8, 1, 256}, {16, 2, 65536}, {24, 3, 16777216}, {32, 4, 0}};
    for (const auto& d : depths) {
        const CBitmap bitmap(5, 3, d.depth);
        EXPECT_EQ(bitmap.GetBytesPerPixel(), d.bytesPerPixel) << d.depth;
        EXPECT_EQ(bitmap.GetColourCount(), d.colourCount) << d.depth;
        EXPECT_EQ(bitmap.GetRowStride(), 5 * d.bytesPerPixel) << d.depth;
        // Rows in memory are not padded: five 24-bit pixels take 15 bytes where a file would use
        // 16, so the buffer holds 15 * 3 + 7 = 52 bytes. A bitmap made this way has the 7 spare
        // bytes once, at the end, and none per row.
        EXPECT_EQ(static_cast<int>(const_cast<CBitmap&>(bitmap).GetPixelBuffer().size()), 5 * d.bytesPerPixel * 3 + 7);
    }
}

TEST(BitmapTest, IllegalDepthOrSizeMakesNoPixels)
{
    platformtest::CLogCapture log;
    // A constructor cannot return a failure, so a null pixel pointer is the sign that the bitmap
    // was refused.
    EXPECT_EQ(CBitmap(4, 4, 12).GetPixels(), nullptr);
    EXPECT_TRUE(Logged(log, "Illegal bitdepth"));
    EXPECT_EQ(CBitmap(0, 4, 24).GetPixels(), nullptr);
    // Each side is below 65536, but at 4 bytes per pixel the picture would take about 17 billion
    // bytes, more than a 32-bit size can express.
    EXPECT_EQ(CBitmap(65535, 65535, 32).GetPixels(), nullptr);
    EXPECT_TRUE(Logged(log, "Illegal bitmap size"));
}

// A new bitmap whose bytes differ per position: byte i of row r is 64 r + i.
class CPattern : public CBitmap
{
public:
    CPattern(int32_t width, int32_t height, int32_t depth) : CBitmap(width, height, depth)
    {
        // Values stay distinct for up to four rows of at most 64 bytes; a fifth row would wrap at
        // 256 and repeat the first. The largest pattern used here has rows of 15 bytes.
        for (int32_t row = 0; row < height; ++row)
            for (int32_t i = 0; i < GetRowStride(); ++i)
                GetPixels()[row * GetRowStride() + i] = static_cast<uint8_t>(row * 64 + i);
    }
};

Bytes SaveToBytes(const CBitmap& bitmap)
{
    CByteBuffer buffer;
    {
        // The inner block ends the life of the file before the buffer's bytes are taken, so
        // whatever the file does on closing is already done.
        CMemoryFile file(&buffer, true, FILE_KIND_BINARY);
        EXPECT_TRUE(bitmap.Save(file));
    }
    return buffer.GetBytes();
}

TEST(BitmapTest, SaveWritesTheHeadersAndPaddedRowsBottomUp)
{
    const Bytes bytes = SaveToBytes(CPattern(3, 2, 24));
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Get32(bytes, 2), 54u + 24);
    EXPECT_EQ(Get32(bytes, 6), 0u);
    EXPECT_EQ(Get32(bytes, 10), 54u);
    EXPECT_EQ(Get32(bytes, 14), 40u);
    EXPECT_EQ(Get32(bytes, 18), 3u);
    EXPECT_EQ(Get32(bytes, 22), 2u);
    // One 32-bit read covers two 16-bit fields: planes in the low half, bit count in the high
    // half.
    EXPECT_EQ(Get32(bytes, 26), 1u | 24u << 16); // planes, bit count
    EXPECT_EQ(Get32(bytes, 30), 0u);
    // Save leaves the image size at 0, as MakeFile does, and loading works without it.
    EXPECT_EQ(Get32(bytes, 34), 0u);
    EXPECT_EQ(Get32(bytes, 38), 2834u);
    EXPECT_EQ(Get32(bytes, 42), 2834u);
    EXPECT_EQ(Get32(bytes, 46), 0u);
    EXPECT_EQ(Get32(bytes, 50), 0u);
    // The bottom row (row 1: 64..72) first, each row padded with zeros.
    const Bytes expected = {64, 65, 66, 67, 68, 69, 70, 71, 72, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0};
    EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.end()), expected);
}

class BitmapRoundTripTest : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(BitmapRoundTripTest, SaveThenLoadGivesTheSamePixels)
{
    // A width of 5 makes each depth need padding: rows of 5, 10 and 15 bytes become 8, 12 and 16
    // in the file. Padding that was written or skipped wrongly would shift the rows after the
    // first.
    const CPattern original(5, 3, GetParam());
    CBytesFile file(SaveToBytes(original));
    CBitmap loaded;
    ASSERT_TRUE(loaded.Load(file.Get()));
    EXPECT_EQ(loaded.GetWidth(), 5);
    EXPECT_EQ(loaded.GetHeight(), 3);
    EXPECT_EQ(loaded.GetBitDepth(), GetParam());
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(Row(loaded, row), Row(original, row)) << "row " << row;
}

// Depths 1 and 32 cannot make the round trip: Save refuses the first and Load the second.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapRoundTripTest, ::testing::Values(8, 16, 24));

TEST(BitmapTest, ThirtyTwoBitSavesFourBytesPerPixelButIsNotRead)
{
    CBitmap bitmap(2, 1, 32);
    const uint8_t pixels[8] = {1, 2, 3, 0x80, 4, 5, 6, 0xFF};
    std::memcpy(bitmap.GetPixels(), pixels, 8);
    const Bytes bytes = SaveToBytes(bitmap);
    EXPECT_EQ(Get32(bytes, 26), 1u | 32u << 16);
    // Two pixels of 4 bytes need no padding, and the fourth byte of each pixel, 0x80 and 0xFF, is
    // saved unchanged.
    EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.end()), Bytes(pixels, pixels + 8));

    platformtest::CLogCapture log;
    CBytesFile file(bytes);
    CBitmap loaded;
    EXPECT_FALSE(loaded.Load(file.Get()));
    EXPECT_TRUE(Logged(log, "We do not support bitdepth at 32"));
}

TEST(BitmapTest, SaveRefusesOneBitPicturesAndEmptyBitmaps)
{
    platformtest::CLogCapture log;
    CByteBuffer buffer;
    CMemoryFile file(&buffer, true, FILE_KIND_BINARY);
    EXPECT_FALSE(CBitmap().Save(file));

    // A one-bit picture can be loaded, so the refusal below comes from Save and not from an empty
    // bitmap.
    CBytesFile bits(MakeFile(8, 1, 1, {0xFF, 0, 0, 0}, 0, 8));
    CBitmap one;
    ASSERT_TRUE(one.Load(bits.Get()));
    EXPECT_FALSE(one.Save(file));
    // Both refusals share this buffer, and it is still empty: the depth and the pixels are checked
    // before any header byte is written.
    EXPECT_EQ(buffer.GetSize(), 0);
}

TEST(BitmapTest, CopyRegionCopiesFromTheTopLeftAndClips)
{
    const CPattern source(4, 3, 24); // byte (row, i) = 64 row + i
    CBitmap target(2, 2, 24);
    // The region is given as top, left, bottom, right, with the last two exclusive. Row 1, column
    // 1 of the source starts at byte 64 + 3 = 67 and goes to the target's top left corner.
    target.CopyRegion(source, 1, 1, 3, 3);
    EXPECT_EQ(Row(target, 0), (Bytes{67, 68, 69, 70, 71, 72}));
    EXPECT_EQ(Row(target, 1), (Bytes{131, 132, 133, 134, 135, 136}));

    // Only the source's last pixel lies inside both pictures.
    CBitmap clipped(2, 2, 24);
    // Row 2, column 3 starts at byte 128 + 9 = 137. The rest of the region lies outside the
    // source, and the target keeps its zeros there.
    clipped.CopyRegion(source, 2, 3, 10, 10);
    EXPECT_EQ(Row(clipped, 0), (Bytes{137, 138, 139, 0, 0, 0}));
    EXPECT_EQ(Row(clipped, 1), (Bytes(6, 0)));

    // A region starting above the source keeps its place in the target.
    CBitmap shifted(2, 2, 24);
    // Row -1 of the region belongs to the target's row 0 and has no source pixels, so that row
    // stays zero and source row 0 lands in target row 1.
    shifted.CopyRegion(source, -1, 0, 1, 2);
    EXPECT_EQ(Row(shifted, 0), (Bytes(6, 0)));
    EXPECT_EQ(Row(shifted, 1), (Bytes{0, 1, 2, 3, 4, 5}));
}

TEST(BitmapTest, CopyRegionOf32BitKeepsAlpha)
{
    const CPattern source(2, 1, 32);
    CBitmap target(2, 1, 32);
    target.CopyRegion(source, 0, 0, 1, 2);
    EXPECT_EQ(Row(target, 0), Row(source, 0));
}

TEST(BitmapTest, CopyRegionNeedsEqualSupportedDepths)
{
    platformtest::CLogCapture log;
    const CPattern source(2, 2, 24);
    CBitmap eight(2, 2, 8);
    // Depths are not converted: with 24 bits against 8 the call logs and leaves the target as it
    // was.
    eight.CopyRegion(source, 0, 0, 2, 2);
    EXPECT_EQ(Row(eight, 0), (Bytes{0, 0}));
    EXPECT_TRUE(Logged(log, "Not compatible bitdepths."));

    const CPattern words(2, 2, 16);
    CBitmap target(2, 2, 16);
    // Equal depths are not enough: 16-bit pictures can be loaded and saved, but copying a region
    // between them is refused, again without touching the target.
    target.CopyRegion(words, 0, 0, 2, 2);
    EXPECT_EQ(Row(target, 0), (Bytes(4, 0)));
    EXPECT_TRUE(Logged(log, "Unsupported depth."));
}

// Files written by the fixture script, read from disc.
std::string Fixture(const char* name)
{
    return std::string(TARN_TEST_FIXTURES) + "/" + name;
}

TEST(BitmapFixtureTest, PaletteFile)
{
    CDiscFile file(Fixture("palette8_4x3.bmp"), FILE_KIND_BINARY, false);
    const CBitmap bitmap(file);
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetColourCount(), 256);
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(Row(bitmap, row), (Bytes{static_cast<uint8_t>(16 * row), static_cast<uint8_t>(16 * row + 1),
                                           static_cast<uint8_t>(16 * row + 2), static_cast<uint8_t>(16 * row + 3)}));
}

TEST(BitmapFixtureTest, TopDownFile)
{
    CDiscFile file(Fixture("rgb24_3x2_topdown.bmp"), FILE_KIND_BINARY, false);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(file));
    EXPECT_EQ(Row(bitmap, 0), (Bytes{0, 110, 200, 1, 111, 201, 2, 112, 202}));
    // Each byte is 10 more than the one above it, so rows read in the wrong order would be
    // noticed.
    EXPECT_EQ(Row(bitmap, 1), (Bytes{10, 120, 210, 11, 121, 211, 12, 122, 212}));
}

TEST(BitmapFixtureTest, RunLengthFile)
{
    CDiscFile file(Fixture("rle8_5x3.bmp"), FILE_KIND_BINARY, false);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(file));
    EXPECT_EQ(Row(bitmap, 0), (Bytes{0, 0, 0, 0, 5}));
    EXPECT_EQ(Row(bitmap, 1), (Bytes{1, 2, 3, 9, 9}));
    EXPECT_EQ(Row(bitmap, 2), (Bytes(5, 7)));

    // Reloading frees the pixels and reads them again.
    ASSERT_TRUE(bitmap.Reload(file));
    // The same file object was already read by the first load and the test does not rewind it, so
    // Reload has to find the start by itself.
    EXPECT_EQ(Row(bitmap, 1), (Bytes{1, 2, 3, 9, 9}));
}

} // namespace
