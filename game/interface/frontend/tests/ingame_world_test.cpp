// The in-game screen on the playable world (scripts/make_world.py, written
// into the build tree): over the player's capital as the game enters and at
// the closest zoom, the map fills the screen between the top and bottom
// bars. The map's water moves with the
// clock, so the frames are measured, not stored; TARN_WORLD_SCREENSHOTS=<folder>
// writes them there as PPM pictures to look at.

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/viewport.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/render/mapcamera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

class PlayableWorldScreenTest : public InGameScreenTest
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no display";
        PrepareFolder();
        // The playable world's own folders over the sample's; its links are
        // copied as the files they name.
        for (const char* folder : {"common", "history", "localisation", "map", "gfx/flags"}) {
            fs::remove_all(m_root / folder);
            fs::copy(fs::path(TARN_PLAYABLE_WORLD) / folder, m_root / folder, fs::copy_options::recursive);
        }
        SetTextDatabase(nullptr);
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
        StartApplication();
    }

    // The frame of the screen as the player sees it.
    std::vector<uint32_t> Frame(CTestInGameIdler& screen, const char* name)
    {
        CGraphics& graphics = *m_application->GetGraphics();
        graphics.BeginScene(false);
        screen.DrawScene();
        graphics.EndScene();
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        if (const char* folder = std::getenv("TARN_WORLD_SCREENSHOTS")) {
            const std::vector<uint8_t> rgb = CropToRgb(pixels, 1024, {0, 0, 1024, 768});
            std::ofstream out(fs::path(folder) / (std::string(name) + ".ppm"), std::ios::binary);
            out << "P6\n1024 768\n255\n";
            out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        }
        return pixels;
    }
};

// The share of black pixels in the band of the screen the map shows: below
// the top bar, above the bottom bar, left of the minimap's corner.
double BlackShare(const std::vector<uint32_t>& pixels)
{
    size_t black = 0;
    size_t all = 0;
    for (uint32_t y = 80; y < 660; y += 2)
        for (uint32_t x = 0; x < 1024; x += 2) {
            if (x >= 780 && y >= 560)
                continue;
            ++all;
            black += (pixels[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFFu) == 0 ? 1 : 0;
        }
    return static_cast<double>(black) / static_cast<double>(all);
}

// The share of pixels of the band that differ between two frames.
double ChangedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t changed = 0;
    size_t all = 0;
    for (uint32_t y = 80; y < 660; y += 2)
        for (uint32_t x = 0; x < 780; x += 2) {
            ++all;
            const size_t at = static_cast<size_t>(y) * 1024 + x;
            changed += (a[at] & 0xFFFFFFu) != (b[at] & 0xFFFFFFu) ? 1 : 0;
        }
    return static_cast<double>(changed) / static_cast<double>(all);
}

TEST_F(PlayableWorldScreenTest, TheMapFillsTheScreenOverTheCapitalAndAtTheClosestZoom)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(3);
    const std::vector<uint32_t> entered = Frame(screen, "world_entered");
    EXPECT_LT(BlackShare(entered), 0.01);
    CMapCamera& camera = screen.GetMapCamera();
    for (int32_t step = 0; step < 40; ++step)
        camera.ZoomIn();
    EXPECT_EQ(camera.GetEyeHeight(), static_cast<float>(CMapCamera::MIN_HEIGHT));
    // The view as the next frame draws it.
    if (CViewport* viewport = screen.GetViewport()) {
        viewport->CopyCamera(camera);
        viewport->Update();
    }
    RunFrames(1);
    const std::vector<uint32_t> closest = Frame(screen, "world_closest");
    EXPECT_LT(BlackShare(closest), 0.01);
    // The zoom moved the view: the two frames are not one picture.
    EXPECT_GT(ChangedShare(entered, closest), 0.5);
}
} // namespace
