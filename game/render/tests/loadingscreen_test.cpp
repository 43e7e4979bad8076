// The loading screen: its pictures from gfx/loadingscreens, drawn across the
// screen with the progress text, moving on only when asked and never past
// the last picture.

#include "engine/graphics/device/device.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/graphics/tests/screenshot.h"
#include "game/render/gamegraphics.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class LoadingScreenTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
        m_game->ReadDefinitionFile("interface\\core.gfx");
        m_game->LoadAllObjectTypes();
    }

    void TearDown() override
    {
        m_game.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    std::vector<uint32_t> Frame(const std::string& text, int32_t done = 0, int32_t total = 0)
    {
        m_game->BeginScene(false);
        m_game->DrawLoadingFrame(text, done, total);
        m_game->EndScene();
        std::shared_ptr<CSurface> backBuffer;
        m_game->GetDevice().GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_game->GetDevice().GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
};

} // namespace

TEST_F(LoadingScreenTest, PicturesAreFoundAndAdvanceStopsAtTheLast)
{
    ASSERT_EQ(m_game->GetLoadingScreenNames(), (std::vector<std::string>{"loading_1.dds", "loading_2.dds"}));
    EXPECT_EQ(m_game->GetLoadedScreenCount(), 2u);
    EXPECT_EQ(m_game->GetLoadingPicture(), 0);
    // Without drawing nothing advances.
    m_game->DrawLoadingScreen("LOADING", false, true);
    EXPECT_EQ(m_game->GetLoadingPicture(), 0);
    for (int32_t i = 0; i < 3; ++i)
        m_game->DrawLoadingScreen("LOADING", true, true);
    EXPECT_EQ(m_game->GetLoadingPicture(), 1);
    m_game->ReleaseLoadingScreens(true);
    EXPECT_EQ(m_game->GetLoadedScreenCount(), 1u);
}

TEST_F(LoadingScreenTest, ScreenShowsThePictureAndTheText)
{
    const auto [width, height] = m_game->GetResolution();
    ASSERT_EQ(width, 1024);
    const std::vector<uint32_t> pixels = Frame("Creating the world");
    // The square picture spans the width, its top and bottom eighths cut
    // off: its sun (centred at 70 % across and 35 % down) lands at
    // y = 768 * (0.35 - 0.125) / 0.75.
    const auto at = [&, width = width](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(717, 230), 0xFADC78u);
    EXPECT_NE(at(717, 400), 0xFADC78u);
    // The text centred in the box above the bottom of the screen.
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {312, 620, 400, 100}, "loading_screen", 8, 40);
}

// A stage that knows how far it is shows a bar under its text, filled from
// the left by its share; without a total there is none.
TEST_F(LoadingScreenTest, TheBarUnderTheTextShowsHowFarTheStageIs)
{
    const auto [width, height] = m_game->GetResolution();
    ASSERT_EQ(height, 768);
    constexpr uint32_t FILL = 0xD2A04Au;
    constexpr uint32_t TRACK = 0x3C3226u;
    // The bar spans x 312 to 712, y 732 to 744 (24 to 36 pixels over the
    // lower edge); a row through its middle.
    const int32_t row = 738;
    struct SCase
    {
        int32_t done;
        int32_t total;
        int32_t filledUpTo; // the first x no longer filled
    };
    const SCase cases[] = {{0, 10, 312}, {5, 10, 512}, {10, 10, 712}, {15, 10, 712}, {-3, 10, 312}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        const std::vector<uint32_t> pixels = Frame("Creating the map", c.done, c.total);
        const auto at = [&, width = width](int32_t x) { return pixels[static_cast<size_t>(row * width + x)] & 0xFFFFFFu; };
        if (c.filledUpTo > 312) {
            EXPECT_EQ(at(314), FILL);
            EXPECT_EQ(at(c.filledUpTo - 2), FILL);
        }
        if (c.filledUpTo < 712) {
            EXPECT_EQ(at(c.filledUpTo + 2), TRACK);
            EXPECT_EQ(at(710), TRACK);
        }
    }
    const std::vector<uint32_t> none = Frame("Creating the map");
    EXPECT_NE(none[static_cast<size_t>(row * width + 314)] & 0xFFFFFFu, FILL);
    EXPECT_NE(none[static_cast<size_t>(row * width + 710)] & 0xFFFFFFu, TRACK);
    // What the player sees: the text and the bar a third of the way.
    ExpectScreenshot(Frame("Creating the provinces' textures: 130 of 390", 130, 390), static_cast<uint32_t>(width),
                     {262, 640, 500, 128}, "loading_screen_bar", 8, 40);
}

TEST_F(LoadingScreenTest, ReleasedPicturesAreSkippedToTheNextOne)
{
    const auto [width, height] = m_game->GetResolution();
    m_game->ReleaseLoadingScreens(true);
    // Picture 0 is kept; after advancing to the released picture 1 the
    // screen wraps round to picture 0.
    const std::vector<uint32_t> first = Frame("x");
    m_game->DrawLoadingScreen("x", true, true);
    const std::vector<uint32_t> wrapped = Frame("x");
    const size_t middle = static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 4);
    EXPECT_EQ(first[middle], wrapped[middle]);
}
