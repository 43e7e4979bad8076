/*
 * Checks how province textures are sized, compressed, written to disc and reused, and when the
 * colour map they are cut from counts as out of date. The file tests cut areas from a small
 * generated colour map, let the builder write under relative paths, then read the result back and
 * compare pixels or whole files. Because those paths are relative, the fixture moves the process
 * into a temporary folder; the working directory belongs to the whole process, so these tests
 * cannot share one with tests running at the same time. The closing tests load a colour map
 * description by script, once with its bitmap and once without.
 */
#include "engine/graphics/bitmap.h"
#include "engine/graphics/device/imagefile.h"
#include "engine/platform/exception.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/platform/thread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "engine/platform/discfile.h"
#include "game/map/gamebitmap.h"
#include "game/render/colormap.h"
#include "game/render/provincetexture.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstdint>
#include <filesystem>
#include <vector>
#include <fstream>

TEST(ProvinceTextureSize, PowerOfTwoSidesAndTheShareUsed)
{
    struct SCase
    {
        int32_t width, height, multiplier;
        int32_t textureWidth, textureHeight;
        // The share of the texture that the area fills: 10 of 16 columns is 0.625 and 6 of 8 rows
        // is 0.75. A multiplier of 2 doubles both area and texture (20 of 32, 12 of 16), so the
        // shares stay the same.
        float u, v;
    };
    // A box of 9 x 5 pixels is an area of 10 x 6.
    const SCase cases[] = {
        {10, 6, 1, 16, 8, 0.625f, 0.75f},
        {10, 6, 2, 32, 16, 0.625f, 0.75f},
        {1, 1, 1, 1, 1, 1.0f, 1.0f},
        {16, 17, 1, 16, 32, 1.0f, 17.0f / 32.0f},
    };
    for (const SCase& c : cases) {
        const SProvinceTextureSize size = GetProvinceTextureSize(c.width, c.height, c.multiplier);
        EXPECT_EQ(size.width, c.textureWidth) << c.width;
        EXPECT_EQ(size.height, c.textureHeight) << c.height;
        EXPECT_FLOAT_EQ(size.u, c.u) << c.width;
        EXPECT_FLOAT_EQ(size.v, c.v) << c.height;
    }
}

// The province textures are compressed block by block on one thread; the
// bytes are the library's own whole-image compression's, on full blocks and
// on images smaller than a block or not a whole number of them.
TEST(ProvinceTextureCompression, TheBytesOfTheWholeImageCompression)
{
    const int32_t sizes[][2] = {{1, 1}, {2, 2}, {1, 4}, {4, 4}, {8, 4}, {6, 10}, {16, 16}, {64, 32}};
    // A fixed seed gives the same bytes on each run. The state carries on from one size to the
    // next, so the images differ in content as well as in shape.
    uint32_t state = 84;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        std::vector<uint8_t> rgba(static_cast<size_t>(size[0] * size[1] * 4));
        for (uint8_t& byte : rgba) {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            byte = static_cast<uint8_t>(state >> 24);
        }
        // DXT3 stores 16 bytes per 4 x 4 block and partial blocks count as whole ones, so 6 x 10
        // pixels need 2 x 3 blocks, 96 bytes.
        std::vector<uint8_t> expected(
            static_cast<size_t>(squish::GetStorageRequirements(size[0], size[1], squish::kDxt3)));
        // No fit or metric is passed, so squish uses its defaults. CompressDxt3 has to match
        // these, or the comparison of bytes fails even where the picture looks alike.
        squish::CompressImage(rgba.data(), size[0], size[1], expected.data(), squish::kDxt3);
        EXPECT_EQ(CompressDxt3(rgba, size[0], size[1]), expected);
    }
}

namespace
{

// A colour map whose pixel (x, y) is blue x, green y, red 200.
std::unique_ptr<CBitmap> MakeColormap(int32_t width, int32_t height, int32_t depth)
{
    auto bitmap = std::make_unique<CBitmap>(width, height, depth);
    const int32_t bytes = depth / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Rows are stepped by the bitmap's own stride, since bitmap rows may carry padding
            // after the last pixel.
            uint8_t* pixel = bitmap->GetPixels() + y * bitmap->GetRowStride() + x * bytes;
            // Steps of ten keep neighbouring columns and rows apart after lossy compression, and
            // still fit a byte: 190 for column 19 and 110 for row 11 of a 20 x 12 map.
            pixel[0] = static_cast<uint8_t>(x * 10);
            if (bytes > 1)
                pixel[1] = static_cast<uint8_t>(y * 10);
            if (bytes > 2)
                pixel[2] = 200;
        }
    return bitmap;
}

// Gives each test an empty working folder and a 20 x 12 colour map of 24 bits, the depth the
// builder accepts.
class ProvinceTextureFile : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because m_root is used just below.
        CTempFolderTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
        m_colormap.SetBitmap(MakeColormap(20, 12, 24), 1);
    }
    void TearDown() override
    {
        // The folder is left before the base class tears down, as Windows does not delete a
        // directory that is a process's current one.
        std::filesystem::current_path(m_previous);
        CTempFolderTest::TearDown();
    }

    SImage ReadBack(int32_t id) const
    {
        const std::string bytes = ReadBytes(GetProvinceTexturePath(id));
        SImage image;
        std::string error;
        // An ASSERT cannot be used in a function that returns a value, so after a failed read the
        // caller still gets an image, possibly without levels.
        EXPECT_TRUE(ReadImageFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image, error))
            << error;
        return image;
    }

    std::filesystem::path m_previous;
    CColormapDefinition m_colormap;
};

} // namespace

TEST_F(ProvinceTextureFile, BuiltOnceAsOneDxt3LevelThenKept)
{
    const SProvinceTextureSize size = GetProvinceTextureSize(10, 6, 1);
    // The result tells whether a file was built: true here, false below when the existing one is
    // kept.
    EXPECT_TRUE(PrepareProvinceTextureFile(7, size, 4, 2, false, m_colormap, nullptr));
    const SImage image = ReadBack(7);
    EXPECT_EQ(image.format, D3DFMT_DXT3);
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_EQ(image.levels.size(), 1u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PROVINCE_TEXTURE_FOLDER),
                            std::filesystem::directory_iterator()),
              1);
    // A second start opens the file as it is; the rebuild flag builds anew.
    EXPECT_FALSE(PrepareProvinceTextureFile(7, size, 4, 2, false, m_colormap, nullptr));
    EXPECT_TRUE(PrepareProvinceTextureFile(7, size, 4, 2, true, m_colormap, nullptr));
}

TEST_F(ProvinceTextureFile, PixelsComeFromTheBoxAndPaddingIsBlack)
{
    // The area from (14, 8) runs past the 20 x 12 colour map's edge.
    const SProvinceTextureSize size = GetProvinceTextureSize(10, 6, 1);
    // Columns 14 to 23 and rows 8 to 13 are asked for, but the map ends at column 19 and row 11.
    // So 6 columns and 4 rows of the texture hold map pixels and the rest is padding.
    ASSERT_TRUE(PrepareProvinceTextureFile(3, size, 14, 8, false, m_colormap, nullptr));
    const SImage image = ReadBack(3);
    const std::vector<uint8_t> rgba = DecompressDxt(D3DFMT_DXT3, image.width, image.height, image.levels[0]);
    // The 16 is the texture width that an area 10 wide is rounded up to; a different area needs a
    // different row length here.
    const auto at = [&](int32_t x, int32_t y) { return &rgba[static_cast<size_t>((y * 16 + x) * 4)]; };
    // Inside: red 200, green from the row, blue from the column (DXT3 keeps
    // them within its colour steps, coarser over a block whose rows differ),
    // alpha 255.
    EXPECT_NEAR(at(0, 0)[0], 200, 8);
    // Texture column 0 is map column 14, whose blue is 14 * 10 = 140.
    EXPECT_NEAR(at(0, 0)[2], 140, 20);
    EXPECT_EQ(at(0, 0)[3], 255);
    // Beyond the colour map: black, opaque.
    for (const auto& [x, y] : {std::pair{15, 7}, std::pair{8, 0}, std::pair{0, 5}}) {
        // The points are padding past the area (15, 7), map column 22 (8, 0) and map row 13 (0,
        // 5). Each lies in a 4 x 4 block that is black throughout, so exact values can be expected
        // despite the lossy format.
        EXPECT_EQ(at(x, y)[0], 0) << x << "," << y;
        EXPECT_EQ(at(x, y)[1], 0) << x << "," << y;
        EXPECT_EQ(at(x, y)[2], 0) << x << "," << y;
        EXPECT_EQ(at(x, y)[3], 255) << x << "," << y;
    }
}

// Many provinces at once, on one thread or several: the files of the one
// by one build, byte for byte; kept while they read back, damaged or
// missing ones built again; nothing done without a usable colour map.
TEST_F(ProvinceTextureFile, ManyAtOnceAreTheFilesOfOneByOne)
{
    std::vector<SProvinceTextureJob> jobs;
    for (int32_t id = 1; id <= 9; ++id)
        jobs.push_back({id, GetProvinceTextureSize(1 + id, 1 + id % 4, 1), id, id % 3});
    for (const SProvinceTextureJob& job : jobs)
        ASSERT_TRUE(PrepareProvinceTextureFile(job.provinceId, job.size, job.x0, job.y0, false, m_colormap, nullptr));
    std::vector<std::string> expected;
    for (const SProvinceTextureJob& job : jobs)
        expected.push_back(ReadBytes(GetProvinceTexturePath(job.provinceId)));
    for (const int32_t workers : {1, 4}) {
        SCOPED_TRACE(workers);
        SetBuildWorkers(workers);
        // With the files of the previous pass still there, nothing would be built and the count
        // would be 0 instead of 9.
        std::filesystem::remove_all(PROVINCE_TEXTURE_FOLDER);
        EXPECT_EQ(PrepareProvinceTextureFiles(jobs, false, m_colormap, nullptr), 9);
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(ReadBytes(GetProvinceTexturePath(jobs[i].provinceId)), expected[i]) << i;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PROVINCE_TEXTURE_FOLDER),
                                std::filesystem::directory_iterator()),
                  9);
    }
    // The worker count is not part of the fixture, so it is put back to 0 here rather than left at
    // 4 for later tests.
    SetBuildWorkers(0);
    EXPECT_EQ(PrepareProvinceTextureFiles(jobs, false, m_colormap, nullptr), 0);
    WriteBytes(GetProvinceTexturePath(2), "damaged");
    std::filesystem::remove(GetProvinceTexturePath(5));
    EXPECT_EQ(PrepareProvinceTextureFiles(jobs, false, m_colormap, nullptr), 2);
    // Ids start at 1 and the list at 0, so province 2 is expected[1].
    EXPECT_EQ(ReadBytes(GetProvinceTexturePath(2)), expected[1]);
    EXPECT_EQ(ReadBytes(GetProvinceTexturePath(5)), expected[4]);
    EXPECT_EQ(PrepareProvinceTextureFiles(jobs, true, m_colormap, nullptr), 9);

    CColormapDefinition grey;
    grey.SetBitmap(MakeColormap(20, 12, 8), 1);
    // The result -1 sets a refusal apart from 0, which means that all files could be kept. The
    // rebuild flag is on, so the good files already there cannot account for the result.
    EXPECT_EQ(PrepareProvinceTextureFiles(jobs, true, grey, nullptr), -1);
    EXPECT_EQ(PrepareProvinceTextureFiles(jobs, true, CColormapDefinition(), nullptr), -1);
}

TEST_F(ProvinceTextureFile, TheTextureShowsTheColourMapWhereTheMapHasTheProvince)
{
    // A 4 x 4 colour map file whose stored rows (bottom-up) are four greens.
    std::string file = {'B', 'M'};
    // Appends the low bytes of a value in little-endian order, as the BMP format stores its
    // numbers.
    const auto word = [&file](uint32_t value, int32_t bytes) {
        for (int32_t i = 0; i < bytes; ++i)
            file.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    // The headers take 54 bytes and the pixels 48: four rows of 4 * 3 = 12 bytes, already a
    // multiple of four, so no row padding is written.
    word(54 + 48, 4);
    word(0, 4);
    word(54, 4);
    word(40, 4);
    word(4, 4);
    // A positive height marks the rows as stored bottom-up.
    word(4, 4);
    word(1, 2);
    word(24, 2);
    for (int32_t i = 0; i < 6; ++i)
        word(0, 4);
    for (int32_t stored = 0; stored < 4; ++stored)
        for (int32_t x = 0; x < 4; ++x)
            word(static_cast<uint32_t>(40 + stored * 60) << 8, 3);
    {
        // The block closes the stream, so the whole file is on disc before it is opened for
        // reading.
        std::ofstream out("colours.bmp", std::ios::binary);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    // The map reads the same file as its bitmaps: its row y is where the
    // province pixels of row y are.
    CGameBitmap map;
    {
        CDiscFile in("colours.bmp", FILE_KIND_BINARY, false);
        ASSERT_TRUE(map.Load(in));
    }
    CColormapDefinition colormap;
    {
        CDiscFile in("colours.bmp", FILE_KIND_BINARY, false);
        colormap.SetBitmap(std::make_unique<CBitmap>(in), 1);
    }
    // The area of map rows 1 and 2.
    const SProvinceTextureSize size = GetProvinceTextureSize(4, 2, 1);
    ASSERT_TRUE(PrepareProvinceTextureFile(4, size, 0, 1, false, colormap, nullptr));
    const SImage image = ReadBack(4);
    const std::vector<uint8_t> rgba = DecompressDxt(D3DFMT_DXT3, image.width, image.height, image.levels[0]);
    // Both sides of 4 x 2 are powers of two already, so a texture row is 4 pixels of 4 bytes.
    // Neighbouring rows differ by 60 in green, so a flipped or shifted texture lies far outside
    // the tolerance of 6.
    for (int32_t row = 0; row < 2; ++row)
        EXPECT_NEAR(rgba[static_cast<size_t>(row * 4 * 4) + 1], map.GetPixel(0, 1 + row)[1], 6) << row;
}

TEST_F(ProvinceTextureFile, DamagedOrForeignFilesAreRebuilt)
{
    const SProvinceTextureSize size = GetProvinceTextureSize(10, 6, 1);
    ASSERT_TRUE(PrepareProvinceTextureFile(5, size, 0, 0, false, m_colormap, nullptr));
    const std::string good = ReadBytes(GetProvinceTexturePath(5));
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    std::string dxt1 = good;
    dxt1[84 + 3] = '1'; // the four-character code DXT3 becomes DXT1
    std::string otherSize = good;
    // The height is a little-endian number at offset 12 of a DDS file, and 8 fits its lowest byte,
    // so changing that byte is enough.
    otherSize[12] = 4; // height 8 becomes 4
    // A DDS file's magic number and header take 128 bytes, so the header-only case announces an
    // image and holds no pixels.
    const SCase cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 128)},
        {"empty", ""},
        {"another format", dxt1},
        {"another size", otherSize},
    };
    for (const SCase& c : cases) {
        WriteBytes(GetProvinceTexturePath(5), c.bytes);
        // The rebuild flag is off, so it is the content of the file on disc that has to cause the
        // new build.
        EXPECT_TRUE(PrepareProvinceTextureFile(5, size, 0, 0, false, m_colormap, nullptr)) << c.name;
        EXPECT_EQ(ReadBytes(GetProvinceTexturePath(5)), good) << c.name;
    }
}

TEST_F(ProvinceTextureFile, ColourMapsOfAnotherDepthAreRefused)
{
    for (const int32_t depth : {8, 32}) {
        CColormapDefinition colormap;
        colormap.SetBitmap(MakeColormap(20, 12, depth), 1);
        EXPECT_FALSE(PrepareProvinceTextureFile(9, GetProvinceTextureSize(10, 6, 1), 0, 0, false, colormap, nullptr));
        // False is also the answer for a file that was kept, so the missing file is what shows the
        // refusal.
        EXPECT_FALSE(Exists(GetProvinceTexturePath(9))) << depth;
    }
}

TEST_F(ProvinceTextureFile, TimeStampIsOutOfDateWhenMissingOrOlder)
{
    std::filesystem::create_directories("map/terrain");
    // No bitmap and no stamp: out of date; a stamp and no bitmap: current.
    EXPECT_TRUE(IsColormapOutOfDate());
    TouchColormapTime();
    // The length is given because a string made from the literal alone would end at the first zero
    // byte and hold one byte instead of four.
    EXPECT_EQ(ReadBytes(COLORMAP_TIME_FILE), std::string("\x03\x00\x00\x00", 4));
    EXPECT_FALSE(IsColormapOutOfDate());
    WriteBytes(COLORMAP_BITMAP_FILE, "BM");
    const auto now = std::filesystem::last_write_time(COLORMAP_BITMAP_FILE);
    // The stamp's time is set relative to the bitmap's own, which avoids waiting and does not
    // depend on how finely the file system records times.
    std::filesystem::last_write_time(COLORMAP_TIME_FILE, now - std::chrono::seconds(10));
    EXPECT_TRUE(IsColormapOutOfDate());
    TouchColormapTime();
    std::filesystem::last_write_time(COLORMAP_TIME_FILE, now + std::chrono::seconds(10));
    EXPECT_FALSE(IsColormapOutOfDate());
}

TEST(ColormapDefinition, SampleDescriptionLoadsItsBitmap)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TARN_DATA_DIR);
    CColormapDefinition colormap;
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>("map/colormap.txt"), "UNNAMED_SESSION");
        reader.Read(colormap);
    }
    // The directory is restored before the checks, so a failing ASSERT, which leaves the test at
    // once, cannot strand later tests in the data folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(colormap.GetName(), "map/terrain/colormap_hires.bmp");
    EXPECT_EQ(colormap.GetMultiplier(), 1);
    ASSERT_NE(colormap.GetBitmap(), nullptr);
    EXPECT_EQ(colormap.GetBitmap()->GetBitDepth(), 24);
    // One pixel per pixel of the sample map.
    EXPECT_EQ(colormap.GetBitmap()->GetWidth(), 96);
    EXPECT_EQ(colormap.GetBitmap()->GetHeight(), 60);
}

TEST(ColormapDefinition, MissingBitmapEndsTheRead)
{
    CColormapDefinition colormap;
    const std::string path = ProcessTempPath("colormap.txt");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the reader opens it.
    std::ofstream(path) << "name = \"" << ProcessTempPath("no_such_colormap.bmp") << "\"\nmultiplier = 2\n";
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    EXPECT_THROW(reader.Read(colormap), CFileException);
    std::filesystem::remove(path);
}
