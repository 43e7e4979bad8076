/*
 * Checks the numbered picture files, the cooldown between two pictures, the colours of the map
 * picture and the layout of the written BMP. The file tests run in a temporary working folder that
 * has a Screenshots folder, since picture paths are relative; RunPictureStep and MapLookColour are
 * tested without any file.
 */
#include "game/interface/ingame/screenshots.h"

#include "engine/graphics/bitmap.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Stands in the temporary folder for the length of a test and goes back to the previous one before
// the base class ends.
class PictureFolderTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
        std::filesystem::create_directories(m_root / "Screenshots");
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        CTempFolderTest::TearDown();
    }

    platformtest::CLogCapture m_log;
    std::filesystem::path m_previous;
};
} // namespace

// The lowest unused number wins: with 1 and 3 taken it is 2, and once 2 is taken as well it is 4.
// Files named with the screenshot prefix do not count for the map series, which still starts at 1.
TEST_F(PictureFolderTest, GapsAreFilledFirstAndTheSeriesAreApart)
{
    WriteBytes("Screenshots/tarn_1.bmp", "x");
    WriteBytes("Screenshots/tarn_3.bmp", "x");
    EXPECT_EQ(FindFreePictureNumber(SCREENSHOT_PREFIX), 2);
    WriteBytes("Screenshots/tarn_2.bmp", "x");
    EXPECT_EQ(FindFreePictureNumber(SCREENSHOT_PREFIX), 4);
    EXPECT_EQ(FindFreePictureNumber(MAP_LOOK_PREFIX), 1);
}

TEST(PictureStepTest, ARequestDuringTheCooldownIsDropped)
{
    SPictureSeries series;
    int32_t attempts = 0;
    const auto attempt = [&attempts] {
        ++attempts;
        return true;
    };
    series.request = true;
    EXPECT_TRUE(RunPictureStep(series, attempt));
    // Nine more calls count the cooldown down; a press among them is lost.
    for (int32_t call = 1; call < PICTURE_COOLDOWN_CALLS; ++call) {
        // The request set on the third call must be cleared, not kept: otherwise it would take a
        // picture by itself once the cooldown ends.
        series.request = call == 3;
        EXPECT_FALSE(RunPictureStep(series, attempt)) << call;
        EXPECT_FALSE(series.request);
    }
    EXPECT_EQ(attempts, 1);
    // The first call took the picture and nine more brought the count to 0, so the eleventh call
    // may take one again.
    EXPECT_EQ(series.cooldown, 0);
    series.request = true;
    EXPECT_TRUE(RunPictureStep(series, attempt));
    EXPECT_EQ(attempts, 2);

    // No free number: nothing is attempted and no cooldown starts.
    SPictureSeries full;
    // The attempt returns false for "no free number". The request is used up all the same, so the
    // search is not repeated on every call.
    full.request = true;
    EXPECT_FALSE(RunPictureStep(full, [] { return false; }));
    EXPECT_EQ(full.cooldown, 0);
    EXPECT_FALSE(full.request);
}

TEST(MapLookTest, ColoursByOwnershipAndShift)
{
    const CColor own(0.2f, 0.4f, 0.6f, 1.0f);
    const CColor overlord(0.8f, 0.4f, 1.0f, 1.0f);
    struct SCase
    {
        const char* what;
        SMapLookPixel pixel;
        bool shift;
        std::array<uint8_t, 3> rgb;
    };
    SMapLookPixel none;
    none.none = true;
    SMapLookPixel sea;
    sea.water = true;
    SMapLookPixel unowned;
    unowned.unowned = true;
    SMapLookPixel human;
    human.ownerHuman = true;
    human.ownerColour = own;
    SMapLookPixel computer;
    computer.ownerColour = own;
    // Copied from the computer's land, so that only the bond to a human overlord makes the two
    // cases differ.
    SMapLookPixel subject = computer;
    subject.subjectOfHuman = true;
    subject.overlordColour = overlord;
    // Own land is the colour times 255: 0.2, 0.4 and 0.6 give 51, 102 and 153. With Shift a
    // computer's land turns grey, but a human's subject takes three quarters of the overlord's
    // colour: 0.8 * 0.75 * 255 = 153, 76.5 gives 76 and 191.25 gives 191.
    const SCase cases[] = {
        {"no province", none, false, {0, 0, 0}},
        {"sea", sea, true, {255, 255, 255}},
        {"no owner", unowned, false, {168, 168, 168}},
        {"a human's land", human, true, {51, 102, 153}},
        {"a computer's land", computer, false, {51, 102, 153}},
        {"a computer's land with Shift", computer, true, {168, 168, 168}},
        {"a human's subject with Shift", subject, true, {153, 76, 191}},
    };
    for (const SCase& c : cases) {
        const auto rgba = MapLookColour(c.pixel, c.shift).GetRGBA();
        EXPECT_EQ((std::array<uint8_t, 3>{ColourByte(rgba[0]), ColourByte(rgba[1]), ColourByte(rgba[2])}), c.rgb)
            << c.what;
    }
}

TEST_F(PictureFolderTest, APictureIsABmpWithTheTopRowLast)
{
    // Three pixels of 24 bits are 9 bytes a row, which BMP pads to a multiple of four, so a row
    // takes 12.
    CBitmap bitmap(3, 2, 24);
    // Row 0 (the map's top) blue-green-red bytes 1, 2, 3.
    bitmap.GetPixels()[0] = 1;
    bitmap.GetPixels()[1] = 2;
    bitmap.GetPixels()[2] = 3;
    ASSERT_TRUE(WritePicture("Screenshots\\tarn_map_1.bmp", bitmap));
    const std::string bytes = ReadBytes("Screenshots/tarn_map_1.bmp");
    // 14 bytes of file header and 40 of picture header come before the pixels, so the file has 54
    // + 24 = 78 bytes.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bytes[18]), 3);  // width
    EXPECT_EQ(static_cast<uint8_t>(bytes[22]), 2);  // height
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24); // bits per pixel
    // The file's second row is the map's first.
    EXPECT_EQ(bytes.substr(54 + 12, 3), std::string("\x01\x02\x03", 3));
    // The file's first row is the map's last, which was left untouched and is expected to be
    // black.
    EXPECT_EQ(bytes.substr(54, 3), std::string(3, '\0'));

    // A folder that is a file: logged, refused, nothing left.
    WriteBytes("blocked", "x");
    EXPECT_FALSE(WritePicture("blocked\\tarn_map_1.bmp", bitmap));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Could not write picture blocked\\tarn_map_1.bmp"));
}
