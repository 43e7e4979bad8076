// Image files read for textures: the sample files of each kind
// (scripts/make_sample_textures.py) and DDS files built here, including the
// malformed ones that must be refused without reading past their bytes.

#include "engine/graphics/device/imagefile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string TEXTURES = std::string(TARN_TEST_FIXTURES) + "/textures/";

// Gives the whole file as bytes, opened in binary mode so that line ends are not translated. A
// file that can't be opened gives an empty vector, which ReadImageFile refuses.
std::vector<uint8_t> ReadSample(const std::string& name)
{
    std::ifstream file(TEXTURES + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A failed read is recorded with its message, but the test goes on with the image as it stands,
// because a function that returns a value can't use the ASSERT macros. Callers therefore check the
// level count or the sides before indexing.
SImage ReadOrFail(const std::string& name)
{
    SImage image;
    std::string error;
    EXPECT_TRUE(ReadImageFile(ReadSample(name), image, error)) << name << ": " << error;
    return image;
}

// An A8R8G8B8 pixel (blue in the lowest byte) of a level with rows top first.
uint32_t Pixel(const std::vector<uint8_t>& level, uint32_t width, uint32_t x, uint32_t y)
{
    uint32_t value = 0;
    // The copy avoids reading a uint32_t through a byte pointer of unknown alignment. Rows are
    // taken to follow each other without padding: pixel (2, 1) of a level 4 wide starts at byte (1
    // * 4 + 2) * 4 = 24.
    std::memcpy(&value, &level[(static_cast<size_t>(y) * width + x) * 4], 4);
    return value;
}

// Red, green, blue, alpha of texel (x, y) of decompressed RGBA bytes.
std::vector<uint8_t> Texel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y)
{
    // Four bytes to a texel, the same layout as in Pixel, but returned byte by byte in their
    // stored order.
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
}

// Stores the value lowest byte first, as DDS and BMP headers need it. The vector must already
// reach offset + 4, since nothing is appended.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The pixel format part of a DDS header, with the fields in the order in which MakeDds writes
// them.
struct SDdsFormat
{
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bits;
    uint32_t red, green, blue, alpha;
};

// In the flags, 0x40 announces colour masks and 0x1 an alpha mask; the masks give the place of
// each channel in the 32-bit pixel.
constexpr SDdsFormat ARGB = {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
// ARGB with the red and blue masks exchanged, so red is the first byte in the file.
constexpr SDdsFormat ABGR = {0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
constexpr SDdsFormat RGB24 = {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
constexpr SDdsFormat R5G6B5 = {0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
constexpr SDdsFormat LUMINANCE = {0x20000, 0, 8, 0xFF, 0, 0, 0};
// 0x4 says that the four-letter code counts. Stored lowest byte first, the number spells DXT1, and
// the bit count and masks stay 0.
constexpr SDdsFormat DXT1 = {0x4, 0x31545844, 0, 0, 0, 0, 0};

// A DDS file: header fields as given, then the payload.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, uint32_t mips, const SDdsFormat& format,
                             const std::vector<uint8_t>& payload, uint32_t caps2 = 0, uint32_t depth = 0)
{
    // 4 bytes of signature and a header of 124; the fields not written below stay 0.
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    PutU32(bytes, 4, 124);
    // The flag for a mip count is added only when there is more than one level.
    PutU32(bytes, 8, 0x1007 | (mips > 1 ? 0x20000 : 0));
    // The height comes before the width in a DDS header, the reverse of the parameters here.
    PutU32(bytes, 12, height);
    PutU32(bytes, 16, width);
    PutU32(bytes, 24, depth);
    PutU32(bytes, 28, mips);
    PutU32(bytes, 76, 32);
    PutU32(bytes, 80, format.flags);
    PutU32(bytes, 84, format.fourCC);
    PutU32(bytes, 88, format.bits);
    PutU32(bytes, 92, format.red);
    PutU32(bytes, 96, format.green);
    PutU32(bytes, 100, format.blue);
    PutU32(bytes, 104, format.alpha);
    PutU32(bytes, 108, 0x1000);
    PutU32(bytes, 112, caps2);
    // The payload is appended without comparing it with the header, which lets tests build files
    // that are too short for what they claim.
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(ImageFile, DxtFilesKeepTheirBlocksAndTheirStoredMipChain)
{
    struct SCase
    {
        const char* file;
        D3DFORMAT format;
        // Bytes for one block of 4 x 4 texels. An 8 x 8 level has four blocks, and a 1 x 1 level
        // still takes a whole one.
        size_t blockBytes;
        // DXT3 keeps four bits of alpha, and 8 of 15 widens to 8 * 17 = 136 exactly; the DXT1
        // sample is opaque at this texel.
        uint8_t greenAlpha;
    };
    for (const SCase& sample : {SCase{"dxt1.dds", D3DFMT_DXT1, 8, 255}, SCase{"dxt3.dds", D3DFMT_DXT3, 16, 136},
                                SCase{"dxt5.dds", D3DFMT_DXT5, 16, 136}}) {
        SCOPED_TRACE(sample.file);
        const SImage image = ReadOrFail(sample.file);
        EXPECT_EQ(image.format, sample.format);
        EXPECT_EQ(image.fileFormat, D3DXIFF_DDS);
        EXPECT_EQ(image.width, 8u);
        EXPECT_EQ(image.height, 8u);
        // 8, 4, 2 and 1 texels a side make four levels.
        ASSERT_EQ(image.levels.size(), 4u);
        EXPECT_EQ(image.levels[0].size(), 4 * sample.blockBytes);
        EXPECT_EQ(image.levels[3].size(), sample.blockBytes);

        const std::vector<uint8_t> top = DecompressDxt(image.format, 8, 8, image.levels[0]);
        EXPECT_EQ(Texel(top, 8, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(Texel(top, 8, 7, 0), (std::vector<uint8_t>{0, 255, 0, sample.greenAlpha}));
        EXPECT_EQ(Texel(top, 8, 0, 7), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(Texel(top, 8, 7, 7), (std::vector<uint8_t>{255, 255, 255, 255}));
        // The stored levels, not levels made from the top one.
        const std::vector<uint8_t> second = DecompressDxt(image.format, 4, 4, image.levels[1]);
        EXPECT_EQ(Texel(second, 4, 1, 1), (std::vector<uint8_t>{255, 255, 0, 255}));
        const std::vector<uint8_t> last = DecompressDxt(image.format, 1, 1, image.levels[3]);
        EXPECT_EQ(Texel(last, 1, 0, 0), (std::vector<uint8_t>{255, 0, 255, 255}));
    }
}

TEST(ImageFile, TgaRowsComeTopFirstWhateverTheOrigin)
{
    const SImage topFirst = ReadOrFail("top_left.tga");
    const SImage bottomFirst = ReadOrFail("bottom_left.tga");
    const SImage runLength = ReadOrFail("run_length.tga");
    EXPECT_EQ(topFirst.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(topFirst.fileFormat, D3DXIFF_TGA);
    EXPECT_EQ(topFirst.width, 4u);
    EXPECT_EQ(topFirst.height, 2u);
    ASSERT_EQ(topFirst.levels.size(), 1u);
    EXPECT_EQ(Pixel(topFirst.levels[0], 4, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(topFirst.levels[0], 4, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(topFirst.levels[0], 4, 1, 1), 0x8028323Cu);
    // A fully transparent pixel keeps its colour; it is neither cleared nor multiplied by its
    // alpha.
    EXPECT_EQ(Pixel(topFirst.levels[0], 4, 2, 1), 0x0046505Au);
    // Whole levels are compared, so bottom-first storage and run-length packing must both give the
    // very same bytes as the plain file.
    EXPECT_EQ(bottomFirst.levels, topFirst.levels);
    EXPECT_EQ(runLength.levels, topFirst.levels);
}

TEST(ImageFile, BmpRowsComeTopFirstAndAreOpaque)
{
    const SImage image = ReadOrFail("rgb24.bmp");
    EXPECT_EQ(image.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(image.fileFormat, D3DXIFF_BMP);
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(Pixel(image.levels[0], 3, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(image.levels[0], 3, 2, 0), 0xFF0000FFu);
    // A 24-bit BMP row of 3 pixels has 9 bytes and is filled up to 12, so this first pixel of the
    // second row also shows that the filling is skipped.
    EXPECT_EQ(Pixel(image.levels[0], 3, 0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(image.levels[0], 3, 1, 1), 0xFF0A141Eu);
}

TEST(ImageFile, SidesThatAreNoPowerOfTwoArePaddedNotScaled)
{
    SImage image = ReadOrFail("npot.tga");
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 5u);
    // A copy, because the padding changes the image's own level.
    const std::vector<uint8_t> original = image.levels[0];
    ASSERT_TRUE(PadToPowerOfTwo(image));
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 8u);
    ASSERT_EQ(image.levels[0].size(), 4u * 8u * 4u);
    // Every old pixel keeps its coordinates although the rows grow from 3 to 4 pixels, so the two
    // reads need different widths.
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel(image.levels[0], 4, x, y), Pixel(original, 3, x, y));
    // Zero on all channels, both to the right of the old image and below it.
    EXPECT_EQ(Pixel(image.levels[0], 4, 3, 0), 0u);
    EXPECT_EQ(Pixel(image.levels[0], 4, 3, 2), 0u);
    EXPECT_EQ(Pixel(image.levels[0], 4, 1, 7), 0u);

    // A padded DXT1 level: the new blocks are transparent black.
    const std::vector<uint8_t> block = {0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.insert(blocks.end(), block.begin(), block.end());
    SImage dxt;
    std::string error;
    ASSERT_TRUE(ReadImageFile(MakeDds(12, 4, 1, DXT1, blocks), dxt, error)) << error;
    ASSERT_TRUE(PadToPowerOfTwo(dxt));
    // 12 texels are three blocks and 16 are four, so one block is added to the row.
    EXPECT_EQ(dxt.width, 16u);
    const std::vector<uint8_t> rgba = DecompressDxt(D3DFMT_DXT1, 16, 4, dxt.levels[0]);
    // Column 11 is the last of the old blocks and column 12 the first of the new one.
    EXPECT_EQ(Texel(rgba, 16, 11, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(Texel(rgba, 16, 12, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(ImageFile, UncompressedDdsFormatsBecomeTheirTextureFormats)
{
    // Image and error are reused for every read below, so a success has to replace the previous
    // levels and format entirely.
    SImage image;
    std::string error;
    // Blue, green, red, alpha bytes of one pixel.
    ASSERT_TRUE(ReadImageFile(MakeDds(1, 1, 1, ARGB, {1, 2, 3, 4}), image, error));
    EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(image.levels[0], (std::vector<uint8_t>{1, 2, 3, 4}));
    // Red first in the file: swapped to blue first.
    ASSERT_TRUE(ReadImageFile(MakeDds(1, 1, 1, ABGR, {1, 2, 3, 4}), image, error));
    // Only the first and third bytes trade places; green and alpha stay where they were.
    EXPECT_EQ(image.levels[0], (std::vector<uint8_t>{3, 2, 1, 4}));
    // 24-bit pixels gain an opaque alpha.
    ASSERT_TRUE(ReadImageFile(MakeDds(2, 1, 1, RGB24, {1, 2, 3, 4, 5, 6}), image, error));
    EXPECT_EQ(image.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(image.levels[0], (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    // 2 x 2 pixels of two bytes take 8 bytes and the 1 x 1 level 2 more, which makes the payload
    // of 10.
    ASSERT_TRUE(ReadImageFile(MakeDds(2, 2, 2, R5G6B5, std::vector<uint8_t>(10, 7)), image, error));
    EXPECT_EQ(image.format, D3DFMT_R5G6B5);
    ASSERT_EQ(image.levels.size(), 2u);
    EXPECT_EQ(image.levels[1].size(), 2u);
    ASSERT_TRUE(ReadImageFile(MakeDds(4, 1, 1, LUMINANCE, {9, 8, 7, 6}), image, error));
    EXPECT_EQ(image.format, D3DFMT_L8);
}

TEST(ImageFile, VolumeDdsKeepsItsSlices)
{
    const SImage image = ReadOrFail("fog-VOLUME.dds");
    EXPECT_TRUE(image.volume);
    EXPECT_EQ(image.depth, 2u);
    ASSERT_EQ(image.levels.size(), 1u);
    // One level holds both slices, 2 x 2 texels of 4 bytes each, one after the other.
    EXPECT_EQ(image.levels[0].size(), 2u * 2u * 2u * 4u);
    // The slices are read as one tall image: rows 0 and 1 belong to the first, so row 2 begins the
    // second, at byte 16.
    EXPECT_EQ(Pixel(image.levels[0], 2, 0, 2), 0xFFFFFF00u); // first texel of the second slice
}

// A run-length true-colour TGA of the given sides holding one packet: 128
// copies of a single pixel. The header alone claims the whole size.
std::vector<uint8_t> MakeRunLengthTga(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 10; // run-length true colour
    // TGA stores its sides as 16-bit numbers, low byte first.
    bytes[12] = static_cast<uint8_t>(width);
    bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height);
    bytes[15] = static_cast<uint8_t>(height >> 8);
    bytes[16] = 24;
    // In the packet byte the top bit marks a run, and the low seven bits hold the count less one:
    // 127 + 1 = 128 pixels.
    bytes.insert(bytes.end(), {0xFF, 1, 2, 3, 0});
    return bytes;
}

// An uncompressed 1-bit BMP, bottom row first, every pixel of colour 0.
std::vector<uint8_t> MakeMonochromeBmp(uint32_t width, uint32_t height)
{
    // File header, information header and a palette of two entries with 4 bytes each, 62 bytes in
    // all.
    const uint32_t dataOffset = 14 + 40 + 8;
    // BMP rows are filled up to a multiple of 4 bytes: 64 pixels take 8 bytes, and 33 would take 8
    // as well.
    const uint32_t rowBytes = (width + 31) / 32 * 4;
    std::vector<uint8_t> bytes(dataOffset + static_cast<size_t>(rowBytes) * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    PutU32(bytes, 10, dataOffset);
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, width);
    // A positive height means that the bottom row is stored first.
    PutU32(bytes, 22, height);
    bytes[26] = 1; // planes
    bytes[28] = 1; // bits per pixel
    // The palette begins at byte 54, so this is its second entry; the first stays 0, which is
    // black.
    PutU32(bytes, 58, 0x00FFFFFF); // palette: black, white
    return bytes;
}

TEST(ImageFile, DecodedSizeIsCappedBeforeDecoding)
{
    // 23 bytes that would ask for a gigabyte, and images just past the cap.
    EXPECT_EQ(MakeRunLengthTga(16384, 16384).size(), 23u);
    // At 4 bytes a pixel, 16384 x 4097 comes to 256 MiB and one more row of 65536 bytes. The BMP
    // carries all the data its header claims, so its refusal rests on the decoded size and not on
    // missing bytes.
    for (const auto& bytes : {MakeRunLengthTga(16384, 16384), MakeRunLengthTga(16384, 4097),
                              MakeMonochromeBmp(16384, 4097)}) {
        SImage image;
        std::string error;
        EXPECT_FALSE(ReadImageFile(bytes, image, error));
        EXPECT_NE(error.find("would decode to"), std::string::npos) << error;
        EXPECT_TRUE(image.levels.empty());
    }

    // Within the cap the same files decode; the pixels past the one packet
    // are whatever the decoder fills in, so only the sizes are checked.
    for (const auto& bytes : {MakeRunLengthTga(64, 32), MakeMonochromeBmp(64, 32)}) {
        SImage image;
        std::string error;
        ASSERT_TRUE(ReadImageFile(bytes, image, error)) << error;
        EXPECT_EQ(image.width, 64u);
        EXPECT_EQ(image.height, 32u);
        // The one-bit and the 24-bit pixels both come out as four bytes.
        EXPECT_EQ(image.levels[0].size(), 64u * 32u * 4u);
    }
}

// Most cases start from a well-formed file and spoil one thing, so a refusal points to that one
// cause.
TEST(ImageFile, MalformedFilesAreRefusedAndLeaveTheImageAlone)
{
    const std::vector<uint8_t> pixel = {1, 2, 3, 4};
    std::vector<uint8_t> wrongSize = MakeDds(1, 1, 1, ARGB, pixel);
    PutU32(wrongSize, 4, 100);
    // 4 x 4 pixels need 64 bytes; this is one short.
    std::vector<uint8_t> cut = MakeDds(4, 4, 1, ARGB, std::vector<uint8_t>(63, 0));
    // The top level's 16 bytes are complete, and the 1 x 1 level has 3 of its 4, so the check has
    // to reach the later levels too.
    std::vector<uint8_t> cutMip = MakeDds(2, 2, 2, ARGB, std::vector<uint8_t>(16 + 3, 0));
    std::vector<uint8_t> bmpCompressed = ReadSample("rgb24.bmp");
    PutU32(bmpCompressed, 30, 1); // run-length 8-bit
    std::vector<uint8_t> bmpCut = ReadSample("rgb24.bmp");
    bmpCut.resize(bmpCut.size() - 1);
    std::vector<uint8_t> bmpHuge = ReadSample("rgb24.bmp");
    // The width field now claims far more pixels than the file holds.
    PutU32(bmpHuge, 18, 100000);
    std::vector<uint8_t> tgaCut = ReadSample("top_left.tga");
    tgaCut.resize(tgaCut.size() - 1);
    std::vector<uint8_t> tgaBadDepth = ReadSample("top_left.tga");
    // Byte 16 of a TGA header is the bits per pixel.
    tgaBadDepth[16] = 12;

    // For the case with too many mip levels, a 2 x 2 image has just two, of side 2 and 1. Its 64
    // bytes are more than three levels would need, so the count itself must be refused.
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"DDS header cut short", {'D', 'D', 'S', ' ', 124, 0, 0}},
        {"DDS header size field", wrongSize},
        {"DDS width 0", MakeDds(0, 1, 1, ARGB, pixel)},
        {"DDS width too large", MakeDds(MAX_IMAGE_SIDE + 1, 1, 1, ARGB, pixel)},
        {"DDS sides multiplying past 32 bits", MakeDds(MAX_IMAGE_SIDE, MAX_IMAGE_SIDE, 1, ARGB, pixel)},
        {"DDS more mip levels than the size allows", MakeDds(2, 2, 3, ARGB, std::vector<uint8_t>(64, 0))},
        {"DDS data cut short", cut},
        {"DDS mip level cut short", cutMip},
        {"DDS unknown four-letter code", MakeDds(4, 4, 1, SDdsFormat{0x4, 0x32545844, 0, 0, 0, 0, 0}, {})},
        {"DDS unknown bit masks", MakeDds(1, 1, 1, SDdsFormat{0x40, 0, 32, 1, 2, 4, 0}, pixel)},
        {"DDS cube map", MakeDds(1, 1, 1, ARGB, std::vector<uint8_t>(24, 0), 0x200)},
        {"DDS volume too deep", MakeDds(1, 1, 1, ARGB, pixel, 0x200000, MAX_VOLUME_DEPTH + 1)},
        {"PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"BMP compressed", bmpCompressed},
        {"BMP cut short", bmpCut},
        {"BMP too wide", bmpHuge},
        {"TGA cut short", tgaCut},
        {"TGA pixel depth", tgaBadDepth},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.what);
        SImage image;
        // A marker value: finding it again after the refusal shows that the caller's image was not
        // touched, not even its sides.
        image.width = 77;
        std::string error;
        EXPECT_FALSE(ReadImageFile(sample.bytes, image, error));
        // A refusal must come with a reason, which ReadOrFail prints when a sample can't be read.
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image.width, 77u);
        EXPECT_TRUE(image.levels.empty());
    }
}

} // namespace
