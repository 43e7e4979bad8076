// Screen texts of a bitmap font: a text block in each alignment against
// stored pictures, and the cache of drawn texts (keys, hits moving to the
// front, replacement of the last entry, texts that never enter it).

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/graphicalobject.h"

#include "engine/graphics/tests/hostiletexts.h"
#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

namespace {

class BitmapFontDrawTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_font = dynamic_cast<CBitmapFont*>(m_graphics->FindObjectType("sans_14"));
        ASSERT_NE(m_font, nullptr);
    }

    // Clears colour and depth, sets the 2D pass's states and its world
    // transform (the screen plane at depth -1, as the interface pass puts
    // it) and draws.
    template <typename Draw>
    std::vector<uint32_t> DrawFrame(Draw draw)
    {
        CDevice& device = m_graphics->GetDevice();
        m_graphics->BeginScene(false);
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
        m_graphics->Setup2D();
        CMatrix4 world;
        world.m[3][2] = -1.0f;
        device.SetTransform(D3DTS_WORLD, world);
        draw();
        m_graphics->EndScene();
        return ReadBack();
    }

    void Draw(const std::string& text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
              int32_t width = 200, int32_t height = 60)
    {
        std::array<int32_t, 2> screen{};
        m_font->DrawText(text, alignment, orientation, x, y, width, height, 4, 2, screen);
        EXPECT_EQ(screen, (std::array<int32_t, 2>{static_cast<int32_t>(WIDTH),
                                                  static_cast<int32_t>(CGraphicsSettings::MIN_HEIGHT)}));
    }

    int32_t CountUsed() const
    {
        int32_t used = 0;
        for (uint32_t key : m_font->GetCacheKeys())
            used += key != 0 ? 1 : 0;
        return used;
    }

    CBitmapFont* m_font = nullptr;
};

const std::string BLOCK = "The quick brown fox jumps over the lazy dog.\nSecond \xA7Rline\xA7W here";

TEST_F(BitmapFontDrawTest, TextBlockInEachAlignment)
{
    const auto frame = DrawFrame([&] {
        Draw(BLOCK, 0, 0, 20, 20);
        Draw(BLOCK, 1, 0, 20, 100);
        Draw(BLOCK, 2, 0, 20, 180);
    });
    ExpectScreenshot(frame, WIDTH, {16, 16, 216, 230}, "bitmapfont_alignments", 8, 40);
    // Drawn again from the cache, the picture stays the same.
    const auto cached = DrawFrame([&] {
        Draw(BLOCK, 0, 0, 20, 20);
        Draw(BLOCK, 1, 0, 20, 100);
        Draw(BLOCK, 2, 0, 20, 180);
    });
    EXPECT_EQ(CropToRgb(cached, WIDTH, {16, 16, 216, 230}), CropToRgb(frame, WIDTH, {16, 16, 216, 230}));
}

TEST_F(BitmapFontDrawTest, CacheKeepsTextsAndMovesHitsToTheFront)
{
    DrawFrame([&] {
        Draw("", 0, 0, 10, 10);
        Draw(" \t", 0, 0, 10, 10);
        Draw("   ", 0, 0, 10, 10); // laid out, but no vertices
        Draw("A \xA4 icon", 0, 0, 10, 10); // icons are never cached
    });
    EXPECT_EQ(CountUsed(), 0);

    DrawFrame([&] {
        Draw("first", 0, 0, 10, 10);
        Draw("second", 0, 0, 10, 10);
    });
    const uint32_t first = CBitmapFont::MakeCacheKey("first", 0, 0, 10, 10, 200, 60, 4, 2);
    const uint32_t second = CBitmapFont::MakeCacheKey("second", 0, 0, 10, 10, 200, 60, 4, 2);
    EXPECT_EQ(m_font->GetCacheKeys()[0], first);
    EXPECT_EQ(m_font->GetCacheKeys()[1], second);
    DrawFrame([&] { Draw("second", 0, 0, 10, 10); });
    EXPECT_EQ(m_font->GetCacheKeys()[0], second);
    EXPECT_EQ(m_font->GetCacheKeys()[1], first);

    // Forty entries full: a new text replaces the last one.
    DrawFrame([&] {
        for (int i = 0; i < 38; ++i)
            Draw("text " + std::to_string(i), 0, 0, 10, 10);
    });
    EXPECT_EQ(CountUsed(), 40);
    DrawFrame([&] { Draw("one more", 0, 0, 10, 10); });
    EXPECT_EQ(m_font->GetCacheKeys()[39], CBitmapFont::MakeCacheKey("one more", 0, 0, 10, 10, 200, 60, 4, 2));
    EXPECT_EQ(m_font->GetCacheKeys()[0], second);

    m_font->OnLostDevice();
    EXPECT_EQ(CountUsed(), 0);
}

TEST_F(BitmapFontDrawTest, KeyFollowsTheTextHashInWrappingArithmetic)
{
    // Hash of "A" is 65 * 61 = 3965; the rest of the key from the box.
    EXPECT_EQ(CBitmapFont::MakeCacheKey("A", 0, 0, 0, 0, 0, 0, 0, 0), 3965u);
    EXPECT_EQ(CBitmapFont::MakeCacheKey("", 2, 4, 1, 2, 3, 5, 7, 11),
              7u * 7 + ((1u + 3) * 1637 + 2 + 4) * 3 + (5u + 2) * 31 + 13u * 1 + 11u * 11 + 5u * 2);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(CBitmapFont::MakeCacheKey("\xFF", 0, 0, 0, 0, 0, 0, 0, 0), static_cast<uint32_t>(-61));
}

TEST_F(BitmapFontDrawTest, LongAndHostileTextsDraw)
{
    const std::string noise = MakeNoiseText(27);
    const std::string words = MakeLongWordsText();
    DrawFrame([&] {
        Draw(noise, 0, 0, 10, 10, 300);
        Draw(words, 2, 4, 10, 10, 300);
        Draw(words, 1, 2, 10, 10, 0);
    });
}

} // namespace
