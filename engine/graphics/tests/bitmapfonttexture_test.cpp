// Texts of a bitmap font rendered into textures: the box and texture sizes,
// reuse of the texture, the nine-part background's geometry, pictures of the
// rendered textures, and long or hostile texts.

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/texturehandler.h"

#include "engine/graphics/tests/hostiletexts.h"
#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

namespace {

// Tests the path from a request to a finished texture. RenderToTexture receives the request by
// reference and writes the box and texture sizes back into it, so a test builds a request, renders
// it and only then reads the sizes. The font and the frame image are looked up once per test in
// SetUp. The geometry of the background is checked separately through a static function that needs
// neither.
class BitmapFontTextureTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_font = dynamic_cast<CBitmapFont*>(m_graphics->FindObjectType("sans_14"));
        ASSERT_NE(m_font, nullptr);
        CTextureHandler& textures = m_graphics->GetTextureHandler();
        // The handler gives out an index, through which both the texture and its size are then
        // fetched.
        const int32_t frame = textures.GetTexture("gfx\\interface\\frame.tga", true);
        m_frame = textures.GetTextureByIndex(frame);
        m_frameSize = {textures.GetSize(frame).first, textures.GetSize(frame).second};
        ASSERT_NE(m_frame, nullptr);
    }

    CTextTextureRequest Request(const std::string& text, int32_t width, int32_t height, bool background,
                                int32_t alignment = 0)
    {
        CTextTextureRequest request;
        request.text = text;
        request.width = width;
        request.height = height;
        request.margins = {8, 6};
        request.alignment = alignment;
        if (background) {
            request.background = m_frame;
            // The field serves both ways: going in it holds the size of the background image, and
            // after rendering it holds the size of the box. A request that has been rendered is
            // therefore not reused; each rendering here gets a new one.
            request.textSize = m_frameSize;
        }
        return request;
    }

    std::vector<uint32_t> Texels(const std::shared_ptr<CTexture>& texture)
    {
        std::vector<uint32_t> texels;
        // Checked with EXPECT, because the ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_EQ(m_graphics->GetDevice().GetRenderTargetData(*texture->GetSurfaceLevel(0), texels), D3D_OK);
        return texels;
    }

    CBitmapFont* m_font = nullptr;
    std::shared_ptr<CBaseTexture> m_frame;
    std::array<int32_t, 2> m_frameSize{};
};

TEST_F(BitmapFontTextureTest, BoxAndTextureSizes)
{
    // Expected heights are built from the font's own line height, so they do not depend on its
    // exact figure.
    const int32_t line = m_font->GetLineHeight();
    // With neither a text nor a background there is nothing to draw, and the result is null.
    CTextTextureRequest nothing = Request("", 0, 0, false);
    EXPECT_EQ(m_font->RenderToTexture(nothing), nullptr);

    // An empty text over a background: the margins and one line.
    CTextTextureRequest empty = Request("", 0, 0, true);
    ASSERT_NE(m_font->RenderToTexture(empty), nullptr);
    // Margins of 8 and 6 count on both sides, which gives 16 and 12. The texture width stays at
    // 16, as that is already a power of two.
    EXPECT_EQ(empty.textSize, (std::array<int32_t, 2>{16, line + 12}));
    EXPECT_EQ(empty.textureSize, (std::array<int32_t, 2>{16, static_cast<int32_t>(NextPowerOfTwo(line + 12))}));

    // The box takes the text's size: its widest line and its lines.
    CTextTextureRequest text = Request("Hello world", 0, 0, false);
    const std::shared_ptr<CTexture> texture = m_font->RenderToTexture(text);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(text.textSize[0], m_font->GetTextWidth("Hello world") + 16);
    EXPECT_EQ(text.textSize[1], line + 12);
    EXPECT_EQ(static_cast<int32_t>(texture->GetWidth()), text.textureSize[0]);
    EXPECT_EQ(text.textureSize[0], static_cast<int32_t>(NextPowerOfTwo(text.textSize[0])));

    // Both sizes given: the box keeps them whatever the text.
    CTextTextureRequest fixed = Request("A long text that would wrap in a narrow box", 100, 50, true);
    ASSERT_NE(m_font->RenderToTexture(fixed), nullptr);
    // With both sizes given over a background, one margin is taken off each side length: 92 x 44.
    // The texture is 128 x 64, the next powers of two.
    EXPECT_EQ(fixed.textSize, (std::array<int32_t, 2>{100 - 8, 50 - 6}));
    EXPECT_EQ(fixed.textureSize, (std::array<int32_t, 2>{128, 64}));

    // Wrapped at 320 without a width.
    CTextTextureRequest lines = Request("one\ntwo\nthree", 0, 0, false);
    ASSERT_NE(m_font->RenderToTexture(lines), nullptr);
    EXPECT_EQ(lines.textSize[1], 3 * line + 12);
}

TEST_F(BitmapFontTextureTest, TextureIsKeptWhileItsSizeFits)
{
    CTextTextureRequest first = Request("Same size", 100, 50, false);
    const std::shared_ptr<CTexture> texture = m_font->RenderToTexture(first);
    ASSERT_NE(texture, nullptr);
    // A height of 40 needs a texture 64 high, just as 50 does, so the texture handed in is used
    // again and its former text is overwritten. The third request needs a width of 256, which 128
    // cannot hold, and gets a new texture.
    CTextTextureRequest second = Request("Other text", 100, 40, false);
    second.texture = texture;
    EXPECT_EQ(m_font->RenderToTexture(second), texture);
    CTextTextureRequest third = Request("Bigger", 200, 50, false);
    third.texture = texture;
    const std::shared_ptr<CTexture> replaced = m_font->RenderToTexture(third);
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, texture);
    EXPECT_EQ(replaced->GetWidth(), 256u);
}

TEST_F(BitmapFontTextureTest, BackgroundCellsFillTheBoxFromTheTopLeft)
{
    // Nine cells of two triangles each make 54 vertices.
    const std::array<SSpriteVertex, 54> cells = CBitmapFont::BuildBackgroundGeometry({8, 6}, {128, 64}, {100, 40}, {96, 64});
    // The starting values lie outside every possible position, so the first vertex replaces them.
    // As y grows upwards, the top is the largest y and the bottom the smallest.
    float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
    for (const SSpriteVertex& vertex : cells) {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
        top = std::max(top, vertex.y);
        bottom = std::min(bottom, vertex.y);
        EXPECT_EQ(vertex.z, 0.5f);
    }
    // Two pixels off on the right and at the bottom where there are margins.
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 98.0f);
    EXPECT_EQ(top, 64.0f);
    // The box hangs from the top edge at 64: 64 - 40 = 24, and the two pixels left off raise its
    // bottom to 26.
    EXPECT_EQ(bottom, 64.0f - 40.0f + 2.0f);
    // The top-left corner cell keeps the image's corner.
    EXPECT_EQ(cells[0].x, 0.0f);
    EXPECT_EQ(cells[0].u, 0.0f);
    EXPECT_EQ(cells[1].x, 8.0f);
    EXPECT_FLOAT_EQ(cells[1].u, 8.0f / 128.0f);
    // The corner cell is as large as the margins, 8 wide and 6 high, so its lower edge is at 64 -
    // 6 = 58. The image is cut at the same distances, which keeps the corner unstretched.
    EXPECT_EQ(cells[2].y, 58.0f);
    EXPECT_FLOAT_EQ(cells[2].v, 6.0f / 64.0f);
    // The bottom-right cell ends at the image's edge.
    EXPECT_FLOAT_EQ(cells[53].u, 96.0f / 128.0f);
    EXPECT_FLOAT_EQ(cells[53].v, 1.0f);

    // Without margins the two pixels are not taken off: the right edge is the full 50 and the
    // bottom 32 - 20 = 12.
    const std::array<SSpriteVertex, 54> bare = CBitmapFont::BuildBackgroundGeometry({0, 0}, {64, 32}, {50, 20}, {96, 64});
    EXPECT_EQ(bare[53].x, 50.0f);
    EXPECT_EQ(bare[53].y, 12.0f);
}

TEST_F(BitmapFontTextureTest, PicturesOfRenderedTexts)
{
    // Left-aligned over the frame, sized to the text; centred and right-
    // aligned in fixed boxes (the block centred vertically in the frame).
    const std::string text = "Rendered \xA7Rtext\xA7W in a\ntexture";
    // Each request lives only inside its lambda; the shared pointer keeps the texture for the
    // comparisons below.
    const std::shared_ptr<CTexture> sized = [&] {
        CTextTextureRequest request = Request(text, 0, 0, true);
        return m_font->RenderToTexture(request);
    }();
    const std::shared_ptr<CTexture> centred = [&] {
        CTextTextureRequest request = Request(text, 180, 80, true, 2);
        return m_font->RenderToTexture(request);
    }();
    const std::shared_ptr<CTexture> right = [&] {
        CTextTextureRequest request = Request(text, 180, 0, false, 1);
        request.fixedSize = true;
        return m_font->RenderToTexture(request);
    }();
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(right, nullptr);
    ExpectScreenshot(Texels(sized), sized->GetWidth(), {0, 0, sized->GetWidth(), 64}, "text_texture_sized", 8, 20);
    // The box of 180 x 80 is rendered into a texture of 256 x 128, so the picture covers the
    // unused rest as well.
    ExpectScreenshot(Texels(centred), 256, {0, 0, 256, 128}, "text_texture_centred", 8, 20);
    ExpectScreenshot(Texels(right), 256, {0, 0, 256, 64}, "text_texture_right", 8, 20);
}

TEST_F(BitmapFontTextureTest, LongAndHostileTextsStayInTheirBuffers)
{
    const std::string noise = MakeNoiseText(31);
    const std::string words = MakeLongWordsText();
    for (const std::string* text : {&noise, &words}) {
        CTextTextureRequest wrapped = Request(*text, 300, 0, true);
        m_font->RenderToTexture(wrapped);
        // A height of 0 lets the text decide, but the number of lines is capped, so even a very
        // long text gives a limited box: the highest number of lines plus the margins of 12.
        EXPECT_LE(wrapped.textSize[1], CBitmapFont::MAX_LINES * m_font->GetLineHeight() + 12);
        CTextTextureRequest fixed = Request(*text, 300, 200, false, 2);
        m_font->RenderToTexture(fixed);
        // With both sizes given, the length of the text has no influence: 300 x 200 leads to 512 x
        // 256 for either text.
        EXPECT_EQ(fixed.textureSize, (std::array<int32_t, 2>{512, 256}));
    }
}

} // namespace
