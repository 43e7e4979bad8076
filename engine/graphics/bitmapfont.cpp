/*
 * Sets up a bitmap font from script keys and works out how much room a text takes. HandleToken
 * gathers the name and colours, then OnReadEnd uses the name to load the page and the glyphs the
 * measuring code looks up. GetTextWidth, MeasureText and TruncateToFit walk a text byte by byte in
 * the same way: FindCode recognises a formatting code, GetCodeWidth gives its width for that
 * operation, and GetAdvance supplies the width of an ordinary glyph. Their rules for codes and
 * line ends differ, so a change to one does not carry over to the others.
 */
#include "engine/graphics/bitmapfont.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>

namespace
{
struct SColorCode
{
    uint8_t code;
    CColor color;
};

// A function-local static is built on first use, so the table is ready for whichever font asks
// first.
std::vector<SColorCode>& ColorCodes()
{
    static std::vector<SColorCode> codes;
    return codes;
}

// Digits end a name: 0xA3 followed by "gold2" is a code of five bytes, and the "2" is laid out as
// text.
bool IsIconNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

constexpr int32_t FLAG_ICON_WIDTH = 24;
constexpr int32_t SMALL_ICON_WIDTH = 8;
// The screen layout gives the plain icon more room than the measures do.
constexpr int32_t PLAIN_ICON_SCREEN_WIDTH = 16;
// A word wider than this that reaches the margin is broken where it is.
constexpr int32_t LONG_WORD = 50;
} // namespace

// The font registers itself by address and keeps a reference to the graphics object, which
// therefore has to outlive it.
CBitmapFont::CBitmapFont(CGraphics& graphics) : m_graphics(graphics)
{
    std::tie(m_screenWidth, m_screenHeight) = graphics.GetResolution();
    graphics.AddDeviceListener(this);
}

CBitmapFont::~CBitmapFont()
{
    // The slot is still -1 when OnReadEnd has not run, and there is then nothing to release.
    if (m_pageTexture >= 0)
        m_graphics.GetTextureHandler().Release(m_pageTexture);
    m_graphics.RemoveDeviceListener(this);
}

void CBitmapFont::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FONTNAME:
        reader.ReadString(m_fontName);
        break;
    case KEYWORD_COLOR:
        reader.ReadHex(m_color);
        break;
    case KEYWORD_COLORCODES:
        ReadColorCodes(reader);
        break;
    default:
        CFont::HandleToken(reader, keyId);
        break;
    }
}

// Expects the reader to stand on the "{" as the key's value; anything else is reported and adds no
// entry.
void CBitmapFont::ReadColorCodes(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    for (;;) {
        // Peeking leaves the closing brace unread for the call after the loop; testing for the end
        // of input stops an unclosed block from looping on.
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
            break;
        reader.NextStatement();
        // Just the first byte of the key counts. It is made unsigned so that codes above 127
        // compare equal to the bytes passed to FindColorCode.
        const uint8_t code = static_cast<uint8_t>(reader.GetKey().GetText()[0]);
        CColor color;
        // The colour is read before the table's size is checked, so a skipped entry is still
        // consumed and the loop moves on to the next one.
        reader.Read(color);
        std::vector<SColorCode>& codes = ColorCodes();
        if (codes.size() >= MAX_COLOR_CODES) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "The colour-code table is full (" << MAX_COLOR_CODES
                                           << " codes); code '" << static_cast<char>(code) << "' in file "
                                           << reader.GetFileName() << " is skipped.\n";
            continue;
        }
        codes.push_back({code, color});
    }
    reader.GetSource().ReadToken(); // the "}"
}

void CBitmapFont::OnReadEnd()
{
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    m_pageTexture = textures.GetTexture("gfx/fonts/" + m_fontName + ".tga", true);
    std::tie(m_pageWidth, m_pageHeight) = textures.GetSize(m_pageTexture);
    m_glyphs.Read("gfx/fonts/" + m_fontName + ".fnt");
}

// Searches from the front, so an earlier entry hides a later one with the same code, though both
// count towards the limit. The pointer leads into the vector and may dangle once another font adds
// codes.
const CColor* CBitmapFont::FindColorCode(uint8_t code)
{
    for (const SColorCode& entry : ColorCodes())
        if (entry.code == code)
            return &entry.color;
    return nullptr;
}

size_t CBitmapFont::GetColorCodeCount()
{
    return ColorCodes().size();
}

// Layout ---------------------------------------------------------------------------

CBitmapFont::SCode CBitmapFont::FindCode(std::string_view text, size_t position)
{
    // Needs a position inside the text. Lengths are clipped to what is left: "@GE" at the end of a
    // text gives 3 instead of 4, so a caller adding the length lands exactly on the end.
    const size_t left = text.size() - position;
    const auto code = [left](ECode kind, size_t length) { return SCode{kind, std::min(length, left)}; };
    switch (static_cast<uint8_t>(text[position])) {
    case 0xA7:
        return code(CODE_COLOR, 2);
    case '@':
        return code(CODE_FLAG_ICON, 4);
    case 0xA3: {
        size_t length = 1;
        while (position + length < text.size() && IsIconNameCharacter(text[position + length]))
            ++length;
        return code(CODE_NAMED_ICON, length);
    }
    case 0xA4:
        return code(CODE_PLAIN_ICON, 1);
    case '{':
        return code(CODE_NUMBER_ICON, 3);
    case '$':
        return code(CODE_DOLLAR_PAIR, 2);
    default:
        return {};
    }
}

// Zero and -1 mean different things: with 0 the caller skips the code's characters without adding
// width, with -1 it measures them as ordinary characters.
int32_t CBitmapFont::GetCodeWidth(ECode kind, ECodeUse use) const
{
    switch (kind) {
    case CODE_COLOR:
        return 0;
    case CODE_FLAG_ICON:
        return use == USE_MEASURE ? -1 : FLAG_ICON_WIDTH;
    case CODE_NAMED_ICON:
        return GetNamedIconWidth();
    case CODE_PLAIN_ICON:
        return use == USE_WIDTH ? SMALL_ICON_WIDTH : use == USE_MEASURE ? -1 : PLAIN_ICON_SCREEN_WIDTH;
    case CODE_NUMBER_ICON:
        return use == USE_SCREEN_LAYOUT ? -1 : SMALL_ICON_WIDTH;
    case CODE_DOLLAR_PAIR:
        return use == USE_SCREEN_LAYOUT ? 0 : -1;
    default:
        return -1;
    }
}

int32_t CBitmapFont::GetAdvance(std::string_view text, size_t position) const
{
    const CBitmapGlyph* glyph = m_glyphs.GetGlyph(static_cast<uint8_t>(text[position]));
    if (glyph == nullptr)
        return 0;
    int32_t advance = glyph->xAdvance;
    // The pair is formed with the next byte whatever it is, even one that starts a formatting
    // code. An x advance of 9 with a kerning of -1 gives 8; the last character has no kerning.
    if (position + 1 < text.size() && !glyph->kerning.empty())
        advance += glyph->GetKerning(static_cast<uint8_t>(text[position + 1]));
    return advance;
}

int32_t CBitmapFont::GetTextWidth(const std::string& text)
{
    int32_t line = 0;
    int32_t widest = 0;
    for (size_t i = 0; i < text.size();) {
        if (HasFormatting()) {
            const SCode code = FindCode(text, i);
            const int32_t width = GetCodeWidth(code.kind, USE_WIDTH);
            if (width >= 0) {
                line += width;
                i += code.length;
                continue;
            }
        }
        // The glyph lookup comes first, so a line feed ends the line here when the font has no
        // glyph for it.
        const CBitmapGlyph* glyph = m_glyphs.GetGlyph(static_cast<uint8_t>(text[i]));
        if (glyph != nullptr) {
            line += GetAdvance(text, i);
            if (glyph->IsBlank())
                widest = std::max(widest, line);
        } else if (text[i] == '\n') {
            widest = std::max(widest, line);
            line = 0;
        }
        ++i;
    }
    return std::max(widest, line);
}

int32_t CBitmapFont::GetCharWidth()
{
    return GetTextWidth("O");
}

// Counts line breaks and tracks the widest line. `line` is the pen in the current line and `word`
// the part of it since the last blank, which moves down when a line overflows. An empty text still
// gets one line height plus the margins.
void CBitmapFont::MeasureText(const std::string& text, int32_t boxWidth, int32_t, int32_t marginX, int32_t marginY,
                              std::array<uint16_t, 2>& size)
{
    const int32_t wrap = boxWidth == 0 ? DEFAULT_WRAP_WIDTH : boxWidth;
    int32_t line = 0;
    int32_t word = 0;
    int32_t widest = 0;
    int32_t breaks = 0;
    for (size_t i = 0; i < text.size();) {
        const SCode code = FindCode(text, i);
        if (const int32_t width = GetCodeWidth(code.kind, USE_MEASURE); width >= 0) {
            line += width;
            i += code.length;
            continue;
        }
        const CBitmapGlyph* glyph = m_glyphs.GetGlyph(static_cast<uint8_t>(text[i]));
        if (glyph != nullptr && text[i] != '\n' && text[i] != '\r') {
            const int32_t advance = GetAdvance(text, i);
            line += advance;
            word += advance;
            if (glyph->IsBlank()) {
                // Overflow is noticed at the blank that ends a word. With a wrap of 100, a line of
                // 90 and a word of 25 including its blank make 115: one break is counted and the
                // new line starts at 25. The 90 was already recorded at the previous blank.
                if (line > wrap) {
                    ++breaks;
                    line = word;
                }
                widest = std::max(widest, line);
                word = 0;
            } else if (line >= wrap - 2 * marginX && word > LONG_WORD) {
                ++breaks;
                line = 0;
                word = 0;
                widest = wrap - 2 * marginX;
            }
        } else {
            widest = std::max(widest, line);
            line = 0;
            word = 0;
            // Each such character adds a line, so "\r\n" adds two.
            ++breaks;
        }
        ++i;
    }
    widest = std::max(widest, line);
    // The last word has no blank after it to trigger the check above, so its overflow is settled
    // here: a single line of 350 at a wrap of 320 becomes two lines of width 320.
    if (widest > wrap) {
        ++breaks;
        widest = wrap;
    }
    size[0] = static_cast<uint16_t>(widest + 2 * marginX);
    size[1] = static_cast<uint16_t>((breaks + 1) * GetLineHeight() + 2 * marginY);
}

void CBitmapFont::TruncateToFit(const std::string& text, std::string& out, int32_t boxWidth, int32_t boxHeight,
                                int32_t marginX, int32_t marginY)
{
    const int32_t wrap = boxWidth == 0 ? DEFAULT_WRAP_WIDTH : boxWidth;
    out = text;
    const int32_t lineHeight = GetLineHeight();
    // With a box height of 50, a margin of 5 and lines of 20, the room is 40: two lines fit, and
    // the start of a third brings `used` to 60 and sets the cut.
    const int32_t room = boxHeight - 2 * marginY;
    int32_t line = 0;
    int32_t word = 0;
    // The first line is counted from the start and not tested against the room; a cut can come
    // only when another line begins.
    int32_t used = lineHeight;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < text.size() && cut == std::string::npos;) {
        const SCode code = FindCode(text, i);
        if (const int32_t width = GetCodeWidth(code.kind, USE_MEASURE); width >= 0) {
            line += width;
            word += width;
            i += code.length;
            continue;
        }
        const CBitmapGlyph* glyph = m_glyphs.GetGlyph(static_cast<uint8_t>(text[i]));
        if (glyph != nullptr && text[i] != '\n' && text[i] != '\r') {
            const int32_t advance = GetAdvance(text, i);
            line += advance;
            word += advance;
            // Tested at each glyph, not just at blanks, and against the width less both margins,
            // unlike the blank check in MeasureText.
            if (line > wrap - 2 * marginX) {
                used += lineHeight;
                line = word;
                if (used > room)
                    cut = i;
                else
                    word = 0;
            }
            if (glyph->IsBlank())
                word = 0;
        } else if (text[i] == '\n' || text[i] == '\r') {
            line = 0;
            word = 0;
            used += lineHeight;
            if (used > room)
                cut = i;
        }
        ++i;
    }
    if (cut == std::string::npos)
        return;
    // The mark replaces the last characters that fit; a cut within the first
    // four characters keeps as much of the mark's end as there is room for.
    static constexpr std::string_view MARK = " ...";
    // The result is exactly `cut` characters long. A cut at 10 keeps 6 characters and adds the 4
    // of the mark; a cut at 2 keeps none and leaves "..".
    const size_t marked = std::min(cut, MARK.size());
    out = text.substr(0, cut - marked);
    out += MARK.substr(MARK.size() - marked);
}
