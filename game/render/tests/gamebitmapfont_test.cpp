// The game's bitmap font and its inline icons: the strips' sizes from their
// picture, the quads of a frame and of a counter, and the strips made once
// from the gold icon sprite (nothing drawn without it).

#include "engine/graphics/spritetype.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/platform/tests/logcapture.h"
#include "game/render/flagtexturemap.h"
#include "game/render/gamebitmapfont.h"
#include "game/render/gamegraphics.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FontIcon, StripSizesComeFromThePicture)
{
    struct SCase
    {
        int32_t width, height, frames;
        float usedWidth, usedHeight;
        int32_t frameWidth, frameHeight;
    };
    const SCase cases[] = {
        {120, 12, 10, 120.0f / 128.0f, 0.75f, 12, 12},
        {100, 16, 4, 100.0f / 128.0f, 1.0f, 25, 16},
        {64, 64, 1, 1.0f, 1.0f, 64, 64},
        // A sprite that claims no frames counts one.
        {33, 5, 0, 33.0f / 64.0f, 5.0f / 8.0f, 33, 5},
    };
    for (const SCase& c : cases) {
        const CFontIcon icon = CFontIcon::FromPicture(3, c.width, c.height, c.frames);
        EXPECT_EQ(icon.texture, 3);
        EXPECT_FLOAT_EQ(icon.usedWidth, c.usedWidth) << c.width;
        EXPECT_FLOAT_EQ(icon.usedHeight, c.usedHeight) << c.height;
        EXPECT_EQ(icon.frameWidth, c.frameWidth) << c.width;
        EXPECT_EQ(icon.frameHeight, c.frameHeight) << c.height;
    }
}

// An inline flag is 23 x 11 pixels, 3 below the line's top; the pen moves
// 24, so the letter after it keeps a pixel's distance.
TEST(FontIcon, AFlagLeavesAPixelBeforeTheNextLetter)
{
    CFlagTextureMap atlas(64, 64);
    const IconQuad quad = CGameBitmapFont::BuildFlagQuad(atlas, 1, 40, 100);
    const float left = 39.5f;
    const float right = 62.5f;
    const float top = 96.5f;
    const float bottom = 85.5f;
    EXPECT_FLOAT_EQ(quad[0].x, left);
    EXPECT_FLOAT_EQ(quad[0].y, top);
    EXPECT_FLOAT_EQ(quad[1].x, right);
    EXPECT_FLOAT_EQ(quad[2].y, bottom);
    EXPECT_FLOAT_EQ(quad[3].x, left);
    // The whole cell over the quad.
    EXPECT_FLOAT_EQ(quad[0].u, 0.0f);
    EXPECT_FLOAT_EQ(quad[2].u, 1.0f);
    EXPECT_FLOAT_EQ(quad[2].v, 1.0f);
    // The next letter's pen, 24 on, stands a pixel beyond the flag's right.
    EXPECT_LE(right + 0.5f + 1.0f, 40.0f + 24.0f);
}

TEST(FontIcon, FrameQuadsCutTheirFrameOutOfTheStrip)
{
    const CFontIcon icon = CFontIcon::FromPicture(0, 120, 12, 10);
    const float step = 0.9375f / 10.0f;
    struct SCase
    {
        int32_t frame;
        float u0, u1;
    };
    // "{07" is frame 7; a frame past the strip ends at the picture's edge.
    const SCase cases[] = {{0, 0.0f, step}, {7, 7 * step, 8 * step}, {9, 9 * step, 0.9375f}, {12, 12 * step, 0.9375f}};
    for (const SCase& c : cases) {
        const IconQuad quad = CGameBitmapFont::BuildFrameQuad(icon, 40, 100, c.frame);
        EXPECT_FLOAT_EQ(quad[0].u, c.u0) << c.frame;
        EXPECT_FLOAT_EQ(quad[1].u, c.u1) << c.frame;
        EXPECT_FLOAT_EQ(quad[2].u, c.u1) << c.frame;
        EXPECT_FLOAT_EQ(quad[3].u, c.u0) << c.frame;
    }
    const IconQuad quad = CGameBitmapFont::BuildFrameQuad(icon, 40, 100, 7);
    // From the pen down by the frame's height, half a pixel off.
    EXPECT_FLOAT_EQ(quad[0].x, 39.5f);
    EXPECT_FLOAT_EQ(quad[1].x, 51.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 99.5f);
    EXPECT_FLOAT_EQ(quad[2].y, 87.5f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.0f);
    EXPECT_FLOAT_EQ(quad[2].v, 0.75f);

    const IconQuad counter = CGameBitmapFont::BuildCounterQuad(10, 20);
    EXPECT_FLOAT_EQ(counter[0].x, 9.5f);
    EXPECT_FLOAT_EQ(counter[2].x, 39.5f);
    EXPECT_FLOAT_EQ(counter[2].y, 3.5f);
    EXPECT_FLOAT_EQ(counter[0].u, 0.26f);
    EXPECT_FLOAT_EQ(counter[2].u, 0.75f);
    EXPECT_FLOAT_EQ(counter[0].v, 0.23f);
    EXPECT_FLOAT_EQ(counter[2].v, 0.55f);
}

namespace
{

class GameBitmapFontTest : public GraphicsTest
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
    }

    void TearDown() override
    {
        m_game.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    CGameBitmapFont* Font(const std::string& name) const
    {
        return dynamic_cast<CGameBitmapFont*>(m_game->FindObjectType(name));
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
};

} // namespace

TEST_F(GameBitmapFontTest, EveryBitmapFontIsTheGamesAndMakesItsStripsOnce)
{
    m_game->ReadDefinitionFile("interface\\core.gfx");
    m_game->ReadDefinitionFile("interface\\map.gfx");
    m_game->ReadDefinitionFile("interface\\texticons.gfx");
    m_game->LoadAllObjectTypes();
    for (const char* name : {"sans_14", "Loading_Font", "tahoma_60"})
        EXPECT_NE(Font(name), nullptr) << name;
    EXPECT_EQ(Font("tahoma_60")->GetLineHeight(), 70);

    CGameBitmapFont& font = *Font("Loading_Font");
    const auto* sprite = dynamic_cast<const CSpriteType*>(m_game->FindSpriteType(CGameBitmapFont::GOLD_ICON_SPRITE));
    ASSERT_NE(sprite, nullptr);
    platformtest::CLogCapture log;
    ASSERT_TRUE(font.LoadIcons());
    ASSERT_TRUE(font.LoadIcons());
    ASSERT_EQ(font.GetIcons().size(), 2u);
    for (const CFontIcon& icon : font.GetIcons()) {
        EXPECT_EQ(icon.texture, font.GetIcons()[0].texture);
        EXPECT_EQ(icon.frameCount, 10);
        EXPECT_EQ(icon.frameWidth, 12);
        EXPECT_FLOAT_EQ(icon.usedHeight, 0.75f);
    }
    // The sprite's texture file, with one reference for each strip.
    const int32_t texture = font.GetIcons()[0].texture;
    EXPECT_EQ(texture, m_game->GetTextureHandler().GetIndex(sprite->GetTextureFile()));
    EXPECT_EQ(m_game->GetTextureHandler().GetReferences(texture), 2);
    // Drawing outside a scene's text draws nothing wrong: the hooks only set
    // the device's states.
    font.DrawNumberIcon(1, 10, 10, 7);
    font.DrawNamedIcon("none_such", 10, 10);
    font.DrawFlagIcon("ABC", 10, 10);
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
}

TEST_F(GameBitmapFontTest, MissingIconStripDrawsNothingUntilItIsRead)
{
    m_game->ReadDefinitionFile("interface\\core.gfx");
    m_game->LoadAllObjectTypes();
    platformtest::CLogCapture log;
    CGameBitmapFont& font = *Font("sans_14");
    EXPECT_FALSE(font.LoadIcons());
    font.DrawNumberIcon(0, 0, 0, 0);
    EXPECT_FALSE(font.LoadIcons());
    EXPECT_TRUE(font.GetIcons().empty());
    EXPECT_EQ(log.GetTexts(LOG_ERROR), std::vector<std::string>{});
    // A strip read later is taken up.
    m_game->ReadDefinitionFile("interface\\texticons.gfx");
    m_game->LoadAllObjectTypes();
    EXPECT_TRUE(font.LoadIcons());
    EXPECT_EQ(font.GetIcons().size(), 2u);
}

TEST_F(GameBitmapFontTest, FrameIconsShowTheirFrameOfTheGoldStrip)
{
    m_game->ReadDefinitionFile("interface\\core.gfx");
    m_game->ReadDefinitionFile("interface\\texticons.gfx");
    m_game->LoadAllObjectTypes();
    CGameBitmapFont& font = *Font("sans_14");
    const auto [width, height] = m_game->GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);

    CDevice& device = m_game->GetDevice();
    m_game->BeginScene(false);
    // The 2D pass's space: the origin at the screen's centre, y up.
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    device.SetTransform(D3DTS_VIEW, CMatrix4{});
    device.SetTransform(D3DTS_PROJECTION, MatrixOrthoLH(1024.0f, 768.0f, 0.0f, 1.0f));
    device.Clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // "{07" and the plain icon (frame 0 of the first strip), side by side.
    font.DrawNumberIcon(1, -100, 50, 7);
    font.DrawNumberIcon(0, -80, 50, 0);
    m_game->EndScene();
    std::shared_ptr<CSurface> backBuffer;
    device.GetBackBuffer(backBuffer);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(device.GetRenderTargetData(*backBuffer, pixels), D3D_OK);

    const auto at = [&, width = width](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu; };
    // The discs' middles are gold; the notch of frame 7 stands eight pixels
    // into its frame, that of frame 0 one pixel in. The half-pixel shift
    // puts the icons' top row one row below the pen (y runs up).
    const int32_t top = 384 - 50 + 1;
    EXPECT_EQ(at(512 - 100 + 6, top + 6), 0xE6B41Eu);
    EXPECT_EQ(at(512 - 80 + 6, top + 6), 0xE6B41Eu);
    EXPECT_EQ(at(512 - 100 + 8, top + 1), 0x462800u);
    EXPECT_EQ(at(512 - 80 + 1, top + 2), 0x462800u);
    EXPECT_EQ(at(512 - 100 + 1, top + 2), 0xE6B41Eu);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {404, 326, 40, 28}, "font_icons", 8, 6);
}
