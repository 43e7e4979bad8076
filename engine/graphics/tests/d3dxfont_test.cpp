// System fonts: their keys and character sets, widths, heights, measures and
// cuts, the code pages read at the face, pictures of texts drawn on the
// screen and rendered into a text sprite's texture.

#include "engine/graphics/d3dxfont.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/fontface.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/textsprite.h"
#include "engine/platform/localisation.h"

#include "engine/graphics/tests/hostiletexts.h"
#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

namespace {

// Gives each test the "system_16" font with a loaded face, and puts the text language back
// afterwards.
class D3DXFontTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns to this point, so the graphics
        // must not be touched before this check.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A missing type and a type of another class both end up as null here.
        m_font = dynamic_cast<CD3DXFont*>(m_graphics->FindObjectType("system_16"));
        ASSERT_NE(m_font, nullptr);
        ASSERT_TRUE(m_font->HasFace());
    }

    void TearDown() override
    {
        // The language is static and outlasts the test, so without this a test that switched it
        // would change the character sets seen by the next one.
        CD3DXFont::SetTextLanguage(LANGUAGE_ENGLISH);
        SampleGraphicsTest::TearDown();
    }

    // Looked up afresh for each test; the fixture does not delete it.
    CD3DXFont* m_font = nullptr;
};

TEST_F(D3DXFontTest, KeysAndCharacterSets)
{
    EXPECT_EQ(m_font->GetFontSize(), 16);
    EXPECT_EQ(m_font->GetArgb(), 0xFFE0E0E0u);
    EXPECT_EQ(m_font->GetCharSet(), RUSSIAN_CHARSET);

    // Switched before the definitions are read: "decimal" names the set "ANSI" and reports the
    // East European one under Polish.
    CD3DXFont::SetTextLanguage(LANGUAGE_POLISH);
    {
        // The inner block limits the capture to the reading of this file.
        platformtest::CLogCapture log;
        m_graphics->ReadDefinitionFile(std::string(TARN_TEST_FIXTURES) + "/fonts/systemfonts.gfx");
        // The height outside the faces' range is refused with a line.
        EXPECT_EQ(log.GetTexts(LOG_KESTROWIND_ERROR).size(), 1u);
    }
    auto* decimal = dynamic_cast<CD3DXFont*>(m_graphics->FindObjectType("decimal"));
    auto* octal = dynamic_cast<CD3DXFont*>(m_graphics->FindObjectType("octal_serif"));
    auto* tooHigh = dynamic_cast<CD3DXFont*>(m_graphics->FindObjectType("too_high"));
    ASSERT_NE(decimal, nullptr);
    ASSERT_NE(octal, nullptr);
    // A refused height does not remove the type. It can still be found, but has no face and
    // measures every text as 0 wide, as checked below.
    ASSERT_NE(tooHigh, nullptr);
    // "color" is read as C reads "%i", unlike the bitmap fonts' hexadecimal.
    EXPECT_EQ(decimal->GetArgb(), 16711680u);
    // With "%i" a leading 0 makes a number octal, so 010 comes to 8. No alpha is added: 16711680
    // is 0x00FF0000.
    EXPECT_EQ(octal->GetArgb(), 8u);
    EXPECT_EQ(decimal->GetCharSetName(), "ANSI");
    EXPECT_EQ(decimal->GetFaceName(), "Tahoma");
    EXPECT_EQ(decimal->GetCharSet(), EASTEUROPE_CHARSET);
    EXPECT_FALSE(tooHigh->HasFace());
    EXPECT_EQ(tooHigh->GetTextWidth("nothing"), 0);

    // Windows face names are answered with DejaVu files, and the flag asks for bold. Only the file
    // name is compared, since the folder depends on the machine.
    EXPECT_NE(CFontFace::FindFaceFile("Times New Roman", false).find("DejaVuSerif.ttf"), std::string::npos);
    EXPECT_NE(CFontFace::FindFaceFile("Courier New", true).find("DejaVuSansMono-Bold.ttf"), std::string::npos);
    EXPECT_NE(CFontFace::FindFaceFile("Arial", false).find("DejaVuSans.ttf"), std::string::npos);
}

TEST_F(D3DXFontTest, CodePagesOfTheCharacterSets)
{
    EXPECT_EQ(CFontFace::ToUnicode('A', RUSSIAN_CHARSET), U'A');
    // From 0xC0 to 0xFF the Cyrillic letters follow in Unicode order, so 0xFF is 0x0410 + 0x3F =
    // 0x044F.
    EXPECT_EQ(CFontFace::ToUnicode(0xC0, RUSSIAN_CHARSET), U'\u0410');
    EXPECT_EQ(CFontFace::ToUnicode(0xFF, RUSSIAN_CHARSET), U'\u044F');
    EXPECT_EQ(CFontFace::ToUnicode(0xA3, EASTEUROPE_CHARSET), U'\u0141');
    EXPECT_EQ(CFontFace::ToUnicode(0xB9, EASTEUROPE_CHARSET), U'\u0105');
    EXPECT_EQ(CFontFace::ToUnicode(0x80, 0), U'\u20AC');
    EXPECT_EQ(CFontFace::ToUnicode(0xE9, 0), U'\u00E9');
    // 0x81 has no character in the Western code page and becomes the replacement character.
    EXPECT_EQ(CFontFace::ToUnicode(0x81, 0), U'\uFFFD');
}

TEST_F(D3DXFontTest, WidthsHeightsAndMeasures)
{
    EXPECT_EQ(m_font->GetTextWidth(""), 0);
    EXPECT_EQ(m_font->GetTextHeight(""), 0);
    const int32_t word = m_font->GetTextWidth("word");
    EXPECT_GT(word, 20);
    // Trailing blanks count.
    EXPECT_GT(m_font->GetTextWidth("word  "), word);
    EXPECT_EQ(m_font->GetCharWidth(), m_font->GetTextWidth("O"));
    EXPECT_EQ(m_font->GetTextHeight("one line"), 16);
    EXPECT_EQ(m_font->GetTextHeight("two\nlines"), 32);
    // "\r\n" is one break and a lone "\r" is one too: three lines of 16. Counting both characters
    // of the pair would give 64.
    EXPECT_EQ(m_font->GetTextHeight("three\r\nlines\rhere"), 48);
    EXPECT_EQ(m_font->GetTextWidth("short\nthe longer line"), m_font->GetTextWidth("the longer line"));

    // Arbitrary numbers that show an empty text leaves the size untouched, so a caller has to set
    // it beforehand.
    std::array<uint16_t, 2> size{7, 9};
    m_font->MeasureText("", 200, 100, 4, 4, size);
    EXPECT_EQ(size, (std::array<uint16_t, 2>{7, 9}));
    m_font->MeasureText("word", 200, 100, 4, 4, size);
    // The measure leaves out the margins of 4: it is the bare text width and one line.
    EXPECT_EQ(size, (std::array<uint16_t, 2>{static_cast<uint16_t>(word), 16}));
    // Wrapped at the box: words that pass its right edge go to new lines.
    m_font->MeasureText("word word word word word word", 4 + 3 * word, 100, 4, 4, size);
    // Three words need two blanks more than 3 * word, so two go on a line and six words fill three
    // lines.
    EXPECT_EQ(size[1], 3 * 16);
    EXPECT_LE(size[0], 4 + 3 * word);
    // A word longer than the box keeps its line.
    m_font->MeasureText("unbreakable", 20, 100, 4, 4, size);
    EXPECT_EQ(size[1], 16);
}

TEST_F(D3DXFontTest, TruncationEndsInAMarkWithoutBlank)
{
    // The marker stays in place when the text is empty or fits. The output is written only when
    // something is cut, so the caller must keep using its own text otherwise.
    std::string out = "kept";
    m_font->TruncateToFit("", out, 100, 40, 2, 2);
    EXPECT_EQ(out, "kept");
    m_font->TruncateToFit("fits", out, 200, 40, 2, 2);
    EXPECT_EQ(out, "kept");

    const std::string text = "A sentence of several words that is far too long for a small box";
    m_font->TruncateToFit(text, out, 120, 20, 2, 2);
    ASSERT_NE(out, "kept");
    // The mark and at least two characters of text; this also keeps the subtractions below from
    // wrapping around.
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out.substr(out.size() - 3), "...");
    EXPECT_EQ(text.substr(0, out.size() - 3), out.substr(0, out.size() - 3));
    std::array<uint16_t, 2> size{};
    m_font->MeasureText(out, 120, 20, 2, 2, size);
    // The lower edge is 20 - 2 = 18, which one line reaches exactly with 2 + 16. A second line
    // would end at 34.
    EXPECT_LE(2 + size[1], 18);
    // One more character would not fit.
    m_font->MeasureText(text.substr(0, out.size() - 2) + "...", 120, 20, 2, 2, size);
    EXPECT_GT(2 + size[1], 18);

}

TEST_F(D3DXFontTest, LongAndHostileTextsStayInTheirBuffers)
{
    const std::string noise = MakeNoiseText(5);
    const std::string words = MakeLongWordsText();
    std::string out;
    m_font->TruncateToFit(noise, out, 300, 40, 2, 2);
    // Holds as well if the text fits, as the output is then still empty.
    EXPECT_LE(out.size(), noise.size());
    EXPECT_GT(m_font->GetTextWidth(words), 0);
    for (const std::string* text : {&noise, &words}) {
        // A new request for each text, because rendering writes the resulting sizes back into it.
        CTextTextureRequest request;
        request.text = *text;
        request.width = 300;
        request.height = 200;
        request.margins = {4, 4};
        // The box grows down to hold the text, which is wrapped at most
        // 2000 characters long.
        ASSERT_NE(m_font->RenderToTexture(request), nullptr);
        // 300 does not fit into 256, so the texture takes the next power of two.
        EXPECT_EQ(request.textureSize[0], 512);
        EXPECT_GE(request.textSize[1], 200);
        std::array<int32_t, 2> size{};
        // Nothing is compared here: the direct drawing has only to get through the same texts.
        m_graphics->BeginScene(false);
        m_font->DrawText(*text, 0, 0, 10, 10, 300, 200, 2, 2, size);
        m_graphics->EndScene();
    }
}

TEST_F(D3DXFontTest, PicturesOnTheScreenAndInATexture)
{
    CGraphicalObject* object =
        m_graphics->CreateTextObject("GFX_text_frame", "System font over a stretched frame", "system_16", "", 200, 50,
                                     8, 6, nullptr, 2, true);
    auto* sprite = dynamic_cast<CTextSprite*>(object);
    ASSERT_NE(sprite, nullptr);
    sprite->SetPosition({20, 190});
    sprite->Show();
    // Once shown, the sprite must have its text rendered into a texture; otherwise the picture
    // below would lack it.
    ASSERT_NE(sprite->GetTextTexture(), nullptr);

    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    m_graphics->DrawDefaultTree(false);
    // The sprite is drawn with the tree; the texts after this are drawn directly and need the 2D
    // setup first.
    m_graphics->Setup2D();
    const std::string text = "The quick brown fox jumps over the lazy dog";
    std::array<int32_t, 2> size{};
    m_font->DrawText(text, 0, 0, 20, 20, 200, 60, 4, 2, size);
    // DrawText hands back the screen's size here, not the extent of the text or its box of 200 by
    // 60. Use MeasureText for the extent.
    EXPECT_EQ(size, (std::array<int32_t, 2>{static_cast<int32_t>(WIDTH),
                                            static_cast<int32_t>(CGraphicsSettings::MIN_HEIGHT)}));
    // The same text with another second argument. The boxes are 60 high and start at 20, 80 and
    // 140, so they meet without overlapping and end above the sprite at 190.
    m_font->DrawText(text, 1, 0, 20, 80, 200, 60, 4, 2, size);
    m_font->PushColor(CColor(1.0f, 0.5f, 0.0f, 1.0f));
    m_font->DrawText(text, 2, 0, 20, 140, 200, 60, 4, 2, size);
    // Each push needs its pop: the font is shared, and the pushed colour would otherwise stay for
    // later texts. The check after it shows the font's own colour is back.
    m_font->PopColor();
    EXPECT_EQ(m_font->GetArgb(), 0xFFE0E0E0u);
    m_graphics->EndScene();
    ExpectScreenshot(ReadBack(), WIDTH, {16, 16, 240, 240}, "system_font", 8, 40);
}

} // namespace
