// The in-game screen's screenshot and map look on the sample world.
#include "ingamescreentest.h"

#include "game/interface/ingame/screenshots.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

using namespace ingametest;

TEST_F(InGameScreenTest, AScreenshotAndAMapLookInOneFrameAndNoneDuringTheCooldown)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 1 || frame == 3) {
            screen.RequestScreenshot();
            screen.RequestMapLook();
        }
        // Within ten frames of the first: dropped, not put off.
        if (frame == 5)
            screen.RequestScreenshot();
    };
    // Frames run well past the ten-frame wait, so a request that was merely put off would still
    // write its file and fail the "_2" checks below.
    RunFrames(14);
    const std::filesystem::path folder = m_root / "Screenshots";
    EXPECT_TRUE(std::filesystem::exists(folder / "tarn_1.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "tarn_map_1.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "tarn_2.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "tarn_map_2.bmp"));
    EXPECT_TRUE(screen.IsScreenshotNoticeSet());
    EXPECT_TRUE(screen.IsMapSavedNoticeSet());
    EXPECT_TRUE(m_log->Contains(LOG_KERNEL_RELEASE, "Screenshot taken: Screenshots\\tarn_1.bmp"));
    EXPECT_TRUE(m_log->Contains(LOG_KERNEL_RELEASE, "Map look saved: Screenshots\\tarn_map_1.bmp"));

    // The map look: the province bitmap's size, sea white, in file rows
    // from the bottom.
    const CMap& map = *GetMap();
    // Binary mode keeps every byte as stored; newline translation would shift the fixed offsets
    // read below.
    std::ifstream in(folder / "tarn_map_1.bmp", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as an empty string and stops here, before the header fields are
    // indexed.
    ASSERT_GT(bytes.size(), 54u);
    // Joins three bytes, lowest first. That is one whole 24-bit pixel; a fourth byte would belong
    // to its neighbour. For the header fields it is enough while the size stays below 2^24.
    const auto u32 = [&bytes](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16;
    };
    EXPECT_EQ(u32(18), static_cast<uint32_t>(map.GetWidth()));
    EXPECT_EQ(u32(22), static_cast<uint32_t>(map.GetHeight()));
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, (15 + 3) / 4 *
    // 4 = 16.
    const size_t stride = (static_cast<size_t>(map.GetWidth()) * 3 + 3) / 4 * 4;
    int32_t seaPixels = 0;
    for (int16_t y = 0; y < map.GetHeight() && seaPixels < 5; ++y)
        for (int16_t x = 0; x < map.GetWidth() && seaPixels < 5; ++x) {
            const CProvinceTemplate* place = map.GetProvinceTemplateAt({x, y});
            if (place == nullptr || place->GetId() <= 0 || place->IsLand())
                continue;
            // Pixels follow the 54 header bytes. With a height of 4, map row y = 0 is file row 3.
            const size_t at = 54 + static_cast<size_t>(map.GetHeight() - 1 - y) * stride + static_cast<size_t>(x) * 3;
            EXPECT_EQ(u32(at), 0xFFFFFFu) << x << "," << y;
            ++seaPixels;
        }
    // Without this count, a map where no sea was found would pass with no pixel compared.
    EXPECT_EQ(seaPixels, 5);
}
