// What the entered in-game screen shows on the sample world: the map over
// the player's capital with the top bar, the folded toolpane, the map-mode
// buttons and the minimap.

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "game/interface/frontend/tests/ingamescreentest.h"

#include <gtest/gtest.h>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

TEST_F(InGameScreenTest, TheEnteredScreen)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(3);
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    graphics.BeginScene(false);
    screen.DrawScene();
    graphics.EndScene();
    CDevice& device = graphics.GetDevice();
    std::shared_ptr<CSurface> backBuffer;
    device.GetBackBuffer(backBuffer);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 0, static_cast<uint32_t>(width),
                                                           static_cast<uint32_t>(height)},
                     "ingame_screen", 8, 4000);
}
} // namespace
