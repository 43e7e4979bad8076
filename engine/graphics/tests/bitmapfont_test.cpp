// Bitmap fonts: the ".fnt" reader by position and its refusals, the font's
// keys and shared colour codes, colours, and the layout measures (width,
// measured box, truncation) on a font of round figures
// (fixtures/fonts/gfx/fonts/grid.fnt: capitals advance 10, small letters 7,
// "a" 6, space 5, "." 4; kerning A-V -2 and T-o -1; line height 12).

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/fontfile.h"

#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <utility>

namespace {

using platformtest::CLogCapture;

// Every text of the reader tests starts with these two lines. The reader goes by the position of
// the fields, so their order matters, and the closing line break lets a test append its own lines
// directly. The lineHeight of 12 is the figure the first test reads back.
const std::string HEADER = "info face=\"Grid\" size=10 bold=0 italic=0 charset=\"\" stretchH=100 smooth=1 aa=1 "
                           "padding=0,0,0,0 spacing=1,1\n"
                           "common lineHeight=12 base=10 scaleW=8 scaleH=8 pages=1\n";

// Builds one complete glyph line in the field order the reader expects. Only the id and the
// advance vary; the rest is constant, so a test can tell two lines of one id apart by their
// advance.
std::string Char(int id, int advance)
{
    return "char id=" + std::to_string(id) + " x=1 y=2 width=3 height=4 xoffset=-1 yoffset=2 xadvance=" +
           std::to_string(advance) + " page=0\n";
}

// Parses a text from memory as if it were a file. The memory file keeps a pointer to the buffer,
// so the buffer is declared before the reader and is destroyed after it. The font is returned by
// value and can be used once both are gone.
CFontFile ReadText(const std::string& text)
{
    CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
        "UNNAMED_SESSION");
    CFontFile file;
    file.Read(reader);
    return file;
}

TEST(FontFileTest, ReadsHeaderGlyphsAndKerningByPosition)
{
    // Three glyph lines carry only two ids, so two glyphs are counted. Repeats are settled in
    // opposite ways: for glyph 65 the advance 11 replaces 10, while for the pair 65-66 the first
    // amount, -2, stays and -7 is dropped.
    const CFontFile file = ReadText(HEADER + Char(65, 10) + "char id=66 x=-3 y=20 width=7 height=0 xoffset=1 "
                                                             "yoffset=-2 xadvance=9 page=0\n" +
                                    Char(65, 11) + "kerning first=65 second=66 amount=-2\n"
                                                   "kerning first=65 second=66 amount=-7\n"
                                                   "kerning first=66 second=65 amount=3\n");
    EXPECT_EQ(file.GetLineHeight(), 12);
    EXPECT_EQ(file.GetGlyphCount(), 2);
    const CBitmapGlyph* a = file.GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xAdvance, 11); // the later line of one id counts
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->GetKerning('B'), -2); // the first pair listed counts
    EXPECT_EQ(a->GetKerning('C'), 0);
    const CBitmapGlyph* b = file.GetGlyph('B');
    ASSERT_NE(b, nullptr);
    // The glyph is 7 wide but 0 high, and one zero side is enough to make it blank. It still
    // exists with its offsets and kerning, unlike 'C', which gives null.
    EXPECT_TRUE(b->IsBlank());
    EXPECT_EQ(b->x, -3);
    EXPECT_EQ(b->yOffset, -2);
    EXPECT_EQ(b->GetKerning('A'), 3);
    EXPECT_EQ(file.GetGlyph('C'), nullptr);
}

// One text for the reader and the number of glyphs it must yield. The name also becomes part of
// the test's name.
struct SLayoutCase
{
    const char* name;
    std::string text;
    int32_t glyphs;
};

class FontFileLayoutTest : public ::testing::TestWithParam<SLayoutCase> {};

TEST_P(FontFileLayoutTest, GlyphCount)
{
    EXPECT_EQ(ReadText(GetParam().text).GetGlyphCount(), GetParam().glyphs) << GetParam().name;
}

// Glyph lines are expected first and kerning lines after them. A page line in front ends the glyph
// loop before it has read anything, and a glyph line after the kerning is no longer taken, which
// leaves 1. A glyph line cut off in the middle does not count.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FontFileLayoutTest,
    ::testing::Values(
        // The field after the page is read as the next line's kind: the loop
        // ends after the first glyph.
        SLayoutCase{"channel field", HEADER + "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5 "
                                              "page=0 chnl=15\n" + Char(66, 5),
                    1},
        SLayoutCase{"page line first", HEADER + "page id=0 file=\"grid.tga\"\n" + Char(65, 5), 0},
        SLayoutCase{"char after kerning", HEADER + Char(65, 5) + "kerning first=65 second=66 amount=1\n" +
                                              Char(66, 5),
                    1},
        SLayoutCase{"ends early", HEADER + "char id=65 x=1 y=2", 0},
        SLayoutCase{"empty", "", 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterised
        // tests, so the blanks are replaced.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(FontFileTest, RefusesIdsOutsideTheTableAndKerningItCannotHold)
{
    // A refused line does not stop the reading: after the ids 300 and -1 glyph 65 is still taken,
    // and after the two pairs without a first glyph the pairs of 65 are still read.
    std::string text = HEADER + Char(300, 5) + Char(-1, 5) + Char(65, 5) + "kerning first=66 second=65 amount=1\n" +
                       "kerning first=999 second=65 amount=1\n";
    // 300 different second characters for one glyph exceed the limit of 256, so the last 44 are
    // refused and the list stays at its maximum.
    for (int i = 0; i < 300; ++i)
        text += "kerning first=65 second=" + std::to_string(i) + " amount=1\n";
    // The capture has to exist before the text is read, since the messages are logged during the
    // reading.
    CLogCapture log;
    const CFontFile file = ReadText(text);
    EXPECT_EQ(file.GetGlyphCount(), 1);
    EXPECT_EQ(file.GetGlyph('A')->kerning.size(), CBitmapGlyph::MAX_KERNING_PAIRS);
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "glyph id 300 is outside"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "glyph id -1 is outside"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "kerning for character 66, which has no glyph"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "more than 256 kerning pairs"));
}

TEST(FontFileTest, ReadsTheSampleFonts)
{
    // The serif faces' kerning lies in tables the font maker does not read,
    // so their pages come without pairs.
    const std::pair<const char*, bool> fonts[] = {
        {"sans_14", true}, {"serif_18", false}, {"serif_bold_22", false}, {"sans_60", true}};
    for (const auto& [name, kerned] : fonts) {
        CFontFile file;
        file.Read(std::string(TARN_DATA_DIR) + "/gfx/fonts/" + name + ".fnt");
        EXPECT_GT(file.GetGlyphCount(), 200) << name;
        EXPECT_GT(file.GetLineHeight(), 10) << name;
        ASSERT_NE(file.GetGlyph(' '), nullptr) << name;
        EXPECT_TRUE(file.GetGlyph(' ')->IsBlank()) << name;
        ASSERT_NE(file.GetGlyph(0xE9), nullptr) << name; // e acute
        ASSERT_NE(file.GetGlyph(0xA4), nullptr) << name; // the currency sign, the plain icon
        // The font must have pairs exactly when the table says so, so a serif font that gained
        // kerning would fail here too.
        EXPECT_EQ(file.GetGlyph('A')->kerning.empty(), !kerned) << name;
    }
}

// The fixture fonts, read through a graphics manager in the fixture folder.
class BitmapFontTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before the graphics manager is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The folder is remembered before it changes, because it belongs to the whole process and
        // later tests rely on it. The definition file is then named relative to the fixture
        // folder.
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(std::string(TARN_TEST_FIXTURES) + "/fonts");
        Create();
        // Taken before the definition file is read, so that a test can count just the codes this
        // file adds.
        m_codesBefore = CBitmapFont::GetColorCodeCount();
        m_graphics->ReadDefinitionFile("fonts.gfx");
        m_font = dynamic_cast<CBitmapFont*>(m_graphics->FindObjectType("grid"));
        m_plain = dynamic_cast<CBitmapFont*>(m_graphics->FindObjectType("plain_grid"));
        ASSERT_NE(m_font, nullptr);
        ASSERT_NE(m_plain, nullptr);
    }

    // GoogleTest calls this even when SetUp stopped early. The remembered folder is then still
    // empty, and there is nothing to go back to.
    void TearDown() override
    {
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    std::array<uint16_t, 2> Measure(const std::string& text, int32_t width, int32_t mx = 0, int32_t my = 0)
    {
        // Starts with sevens, so a size the font failed to write would not pass for a measured
        // zero.
        std::array<uint16_t, 2> size{7, 7};
        m_font->MeasureText(text, width, 0, mx, my, size);
        return size;
    }

    std::string Truncate(const std::string& text, int32_t width, int32_t height, int32_t mx = 0, int32_t my = 0)
    {
        // The starting text shows whether the font wrote a result at all; a text that fits must
        // come back as a full copy.
        std::string out = "unchanged";
        m_font->TruncateToFit(text, out, width, height, mx, my);
        return out;
    }

    std::filesystem::path m_oldFolder;
    size_t m_codesBefore = 0;
    // Both fonts are looked up in the graphics manager and are not deleted here. They measure the
    // same letters, but m_plain has formatting off, which shows what the codes change.
    CBitmapFont* m_font = nullptr;
    CBitmapFont* m_plain = nullptr;
};

TEST_F(BitmapFontTest, ReadsKeysPageAndGlyphs)
{
    EXPECT_EQ(m_font->GetFontName(), "grid");
    EXPECT_EQ(m_font->GetArgb(), 0xFF102030u);
    EXPECT_EQ(m_plain->GetArgb(), 0xFF000000u); // hexadecimal without 0x
    EXPECT_TRUE(m_font->HasFormatting());
    EXPECT_FALSE(m_plain->HasFormatting());
    EXPECT_EQ(m_font->GetLineHeight(), 12);
    // 26 capitals, 26 small letters, the blank and the dot make 54. Digits, "@", "$" and "{" thus
    // have no glyph and add no width as ordinary characters.
    EXPECT_EQ(m_font->GetGlyphs().GetGlyphCount(), 54);
    EXPECT_GE(m_font->GetTextureIndex(), 0);
    EXPECT_EQ(m_font->GetPageSize(), std::make_pair(8, 8));
    // The text height is 0 even for a text with a glyph, so the line height or MeasureText has to
    // supply heights.
    EXPECT_EQ(m_font->GetTextHeight("A"), 0);
    EXPECT_EQ(m_font->GetFontSize(), 0);
    EXPECT_EQ(m_font->GetCharWidth(), 10);
}

TEST_F(BitmapFontTest, ColorCodesAreSharedAndTheFirstOfACodeCounts)
{
    // The table belongs to the class and not to one font, so the count is compared with the one
    // taken in SetUp instead of a fixed number.
    EXPECT_EQ(CBitmapFont::GetColorCodeCount(), m_codesBefore + 4);
    const CColor* red = CBitmapFont::FindColorCode('R');
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->ToArgb(), 0xFFFF0000u);
    ASSERT_NE(CBitmapFont::FindColorCode('B'), nullptr);
    EXPECT_EQ(CBitmapFont::FindColorCode('B')->ToArgb(), 0xFF0000FFu); // 1 of 0..1
    EXPECT_EQ(CBitmapFont::FindColorCode('Z'), nullptr);
}

TEST_F(BitmapFontTest, PushPushPopPopLeavesTheFirstPushedColor)
{
    m_font->PushColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_font->GetArgb(), 0xFFFF0000u);
    m_font->PushColor(CColor(0.0f, 1.0f, 0.0f, 0.5f));
    // 0.5 of 255 is 127.5 and is cut to 127, or 0x7F. The colour read back therefore has an alpha
    // of 127/255 and not exactly 0.5.
    EXPECT_EQ(m_font->GetArgb(), 0x7F00FF00u);
    const CColor green = m_font->GetColor();
    EXPECT_FLOAT_EQ(green.GetGreen(), 1.0f);
    EXPECT_FLOAT_EQ(green.GetAlpha(), 127.0f / 255.0f);
    m_font->PopColor();
    m_font->PopColor();
    // The second pop stays on red and does not return to the font's own 0xFF102030, so nested
    // pushes cannot be relied on to restore the starting colour.
    EXPECT_EQ(m_font->GetArgb(), 0xFFFF0000u);
}

struct SWidthCase
{
    const char* name;
    std::string text;
    int32_t width;
    int32_t plainWidth;
};

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class BitmapFontWidthTest : public BitmapFontTest, public ::testing::WithParamInterface<SWidthCase> {};

TEST_P(BitmapFontWidthTest, WidestLine)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(m_font->GetTextWidth(GetParam().text), GetParam().width);
    EXPECT_EQ(m_plain->GetTextWidth(GetParam().text), GetParam().plainWidth);
}

// The widths add up from the advances: "AV" is 10 - 2 + 10 = 18 and "To" is 10 - 1 + 7 = 16. With
// formatting "{12A" is 8 for the icon and 10 for the A, without it just the A. Plain "\xA3gold A"
// is 28 for the four small letters, 5 for the blank and 10 for the A, so 43.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapFontWidthTest,
    ::testing::Values(SWidthCase{"empty", "", 0, 0}, SWidthCase{"kerning", "AV", 18, 18},
                      SWidthCase{"kerning to a small letter", "To", 16, 16},
                      SWidthCase{"words", "AB CD", 45, 45}, SWidthCase{"widest line", "AB\nABC", 30, 30},
                      SWidthCase{"carriage return is no break", "A\rB", 20, 20},
                      // Without formatting the code character is an ordinary one.
                      SWidthCase{"colour", "\xA7RAB", 20, 30}, SWidthCase{"flag", "@ABCa", 30, 36},
                      SWidthCase{"plain icon counts 8", "\xA4" "A", 18, 10},
                      SWidthCase{"number icon", "{12A", 18, 10},
                      SWidthCase{"named icon of the base width", "\xA3gold A", 15, 43},
                      SWidthCase{"dollar pair is ordinary here", "$AB", 20, 20}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(BitmapFontTest, MeasureWrapsAtBlanksAndBreaksLongWords)
{
    EXPECT_EQ(Measure("AB CD", 100), (std::array<uint16_t, 2>{45, 12}));
    // The margins count on both sides: 45 + 2 x 3 = 51 and 12 + 2 x 4 = 20.
    EXPECT_EQ(Measure("AB CD", 100, 3, 4), (std::array<uint16_t, 2>{51, 20}));
    EXPECT_EQ(Measure("AB CD", 0), (std::array<uint16_t, 2>{45, 12})); // 0 is 320
    // "AB " takes 25 and the C would reach 35, so each word gets its own line, 3 x 12 = 36 high.
    // The width is the full 30 given, although no word is wider than 20.
    EXPECT_EQ(Measure("AB CD EF", 30), (std::array<uint16_t, 2>{30, 36}));
    // A carriage return ends the line here; codes apply without formatting.
    EXPECT_EQ(Measure("A\rB", 100), (std::array<uint16_t, 2>{10, 24}));
    EXPECT_EQ(Measure("{12A", 100), (std::array<uint16_t, 2>{18, 12}));
    // Eight capitals in a line of 60: the word breaks after the sixth.
    EXPECT_EQ(Measure("AAAAAAAA", 60), (std::array<uint16_t, 2>{60, 24}));
    // An empty text has no width but still the height of one line.
    EXPECT_EQ(Measure("", 60), (std::array<uint16_t, 2>{0, 12}));
}

TEST_F(BitmapFontTest, TruncateCutsWithAMarkOfTheSameLength)
{
    EXPECT_EQ(Truncate("AB", 30, 24), "AB");
    EXPECT_EQ(Truncate("", 30, 24), "");
    // The third line starts at the E, which no longer fits in two lines.
    EXPECT_EQ(Truncate("AB CD EF", 30, 24), "AB ...");
    // The third line starts at the seventh character, but the break before it is dropped too. Five
    // characters remain, and the last four of them become the mark, which leaves "A ...".
    EXPECT_EQ(Truncate("AB\nCD\nEF", 100, 24), "A ...");
    EXPECT_EQ(Truncate("AB\rCD\rEF", 100, 24), "A ...");
    // The margin of 4 above and below takes 8 off the height of 32, so again two lines fit.
    EXPECT_EQ(Truncate("AB\nCD\nEF", 100, 24 + 8, 0, 4), "A ...");
    // Cuts within the first four characters keep the mark's end.
    EXPECT_EQ(Truncate("ABC", 15, 12), ".");
    // Not even the first A fits into 5 pixels, so nothing is kept, not even a part of the mark.
    EXPECT_EQ(Truncate("ABC", 5, 12), "");
}

TEST_F(BitmapFontTest, WorldLabelCentresEachLineAndStartsAtItsLineCount)
{
    std::vector<float> vertices;
    // Three lines of 20, 10 and 30 pixels; grid glyphs are 8 x 10 with y
    // offset 1, at 0.05 world units a pixel.
    EXPECT_EQ(m_font->BuildWorldTextGeometry(vertices, "AB\nC\nDEF", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1.0f), 36);
    ASSERT_EQ(vertices.size(), 36u * 5);
    // A vertex is five floats with x and y first and u fourth. Each glyph has six vertices, so
    // "AB" takes 0 to 11, "C" starts at 12 and "DEF" at 18; line breaks produce none.
    const auto x = [&](int vertex) { return vertices[vertex * 5]; };
    const auto y = [&](int vertex) { return vertices[vertex * 5 + 1]; };
    EXPECT_FLOAT_EQ(x(0), -10 * 0.05f);      // first line from -20 / 2
    EXPECT_FLOAT_EQ(y(2), (36 - 1) * 0.05f); // its top: 3 x 12, less the offset
    EXPECT_FLOAT_EQ(x(12), -5 * 0.05f);      // "C" from -10 / 2
    EXPECT_FLOAT_EQ(y(14), (24 - 1) * 0.05f);
    EXPECT_FLOAT_EQ(x(18), -15 * 0.05f);     // "DEF" from -30 / 2
    EXPECT_FLOAT_EQ(vertices[3], 0.0f);      // u of the page's left edge
    vertices.clear();
    EXPECT_EQ(m_font->BuildWorldTextGeometry(vertices, "", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1.0f), 0);
    EXPECT_TRUE(vertices.empty());
}

TEST_F(BitmapFontTest, LongAndHostileTextsStayInsideTheirBuffers)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. The noise
    // also holds zero bytes and bytes above 0x7F.
    std::mt19937 random(27);
    std::string noise(100 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string words = [] {
        std::string text;
        while (text.size() < 100 * 1024)
            text += "Alpha beta\xA7R {12 @ABC \xA3name\n";
        return text;
    }();
    for (const std::string* text : std::initializer_list<const std::string*>{&noise, &words}) {
        for (CBitmapFont* font : {m_font, m_plain}) {
            EXPECT_GE(font->GetTextWidth(*text), 0);
            std::array<uint16_t, 2> size{};
            font->MeasureText(*text, 200, 0, 5, 5, size);
            std::string out;
            font->TruncateToFit(*text, out, 200, 100, 5, 5);
            EXPECT_LT(out.size(), text->size());
            // Three characters fit whole into a height of 1000. The string still holds the
            // previous result, so a length of 3 also shows that it is replaced and not appended
            // to.
            font->TruncateToFit(text->substr(text->size() - 3), out, 0, 1000, 0, 0);
            EXPECT_EQ(out.size(), 3u);
            std::vector<float> vertices;
            // A byte yields at most one glyph of six vertices; breaks and characters without a
            // glyph yield fewer.
            EXPECT_LE(font->BuildWorldTextGeometry(vertices, *text, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1.0f),
                      static_cast<int32_t>(text->size() * 6));
        }
    }
}

} // namespace
