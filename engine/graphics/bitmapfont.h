// The bitmap font: glyph metrics from "gfx/fonts/<fontName>.fnt"
// (fontfile.h), glyph pictures from one page "gfx/fonts/<fontName>.tga".
//
// Texts may carry formatting codes (bytes of Windows-1252), honoured when
// the font's formatting flag is on (.gfx key "effect") by the operations
// that say so:
//   0xA7 c      colour: the colour-code table's colour of c
//   '@' abc     flag icon of the three-letter code, 24 pixels
//   0xA3 name   named icon (letters and "_"), GetNamedIconWidth pixels
//   0xA4        plain icon (icon 0 of strip 0)
//   '{' dd      number icon dd of strip 1, 8 pixels
//   '$' c       a pair without width, in the screen layout only
// Line feeds end lines; a carriage return ends lines where noted.
//
// The advance of a glyph is its x advance plus the kerning amount of its
// pair with the next character of the text. A glyph of height 0 is a blank
// and ends a word; a character without a glyph has no width.
//
// The colour-code table is shared by every bitmap font of the process and
// only grows (at most 256 codes; the first of a character counts).
//
// Main thread only.
#pragma once

#include "engine/graphics/font.h"
#include "engine/graphics/fontfile.h"

#include <string_view>
#include <utility>
#include <vector>

class CGraphics;

class CBitmapFont : public CFont
{
public:
    static constexpr int32_t DEFAULT_WRAP_WIDTH = 320;
    static constexpr size_t MAX_COLOR_CODES = 256;

    explicit CBitmapFont(CGraphics& graphics);
    ~CBitmapFont() override;

    // "fontName", "color" (hexadecimal ARGB), "colorcodes" (a block of
    // code = { r g b [a] } entries, added to the shared table); the font
    // keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Loads the page, then the glyphs.
    void OnReadEnd() override;

    int32_t GetTextHeight(const std::string&) override { return 0; }
    int32_t GetFontSize() const override { return 0; }
    // Honours the formatting flag; plain icons count 8 pixels; a carriage
    // return is an ordinary character.
    int32_t GetTextWidth(const std::string& text) override;
    // Codes always apply; every character without a glyph, a line feed and
    // a carriage return end the line; a word over 50 pixels that reaches the
    // margin is broken. The unused box height is kept for the interface.
    void MeasureText(const std::string& text, int32_t boxWidth, int32_t boxHeight, int32_t marginX,
                     int32_t marginY, std::array<uint16_t, 2>& size) override;
    // The text cut where it leaves the box; the cut text keeps the length of
    // the part that fits and ends in " ...".
    void TruncateToFit(const std::string& text, std::string& out, int32_t boxWidth, int32_t boxHeight,
                       int32_t marginX, int32_t marginY) override;
    void PushColor(const CColor& color) override;
    CColor GetColor() const override;
    void PopColor() override;
    int32_t GetCharWidth() override;

    // The width of the game's named icons; 0 here.
    virtual int32_t GetNamedIconWidth() const { return 0; }

    const std::string& GetFontName() const { return m_fontName; }
    uint32_t GetArgb() const { return m_color; }
    int32_t GetLineHeight() const { return m_glyphs.GetLineHeight(); }
    const CFontFile& GetGlyphs() const { return m_glyphs; }
    // The page's texture-handler slot, -1 before loading.
    int32_t GetTextureIndex() const { return m_pageTexture; }
    std::pair<int32_t, int32_t> GetPageSize() const { return {m_pageWidth, m_pageHeight}; }

    // The shared colour-code table: the colour of a code character, or null.
    static const CColor* FindColorCode(uint8_t code);
    static size_t GetColorCodeCount();

protected:
    // The formatting codes the layout operations know.
    enum ECode
    {
        CODE_NONE,
        CODE_COLOR,
        CODE_FLAG_ICON,
        CODE_NAMED_ICON,
        CODE_PLAIN_ICON,
        CODE_NUMBER_ICON,
        CODE_DOLLAR_PAIR,
    };
    struct SCode
    {
        ECode kind = CODE_NONE;
        // Characters the code takes, never past the text's end.
        size_t length = 1;
    };
    // The code that starts at the position (CODE_NONE for other characters).
    static SCode FindCode(std::string_view text, size_t position);
    // The glyph's advance with the kerning of the next character; 0 without
    // a glyph.
    int32_t GetAdvance(std::string_view text, size_t position) const;

private:
    void ReadColorCodes(CScriptReader& reader);

    CGraphics& m_graphics;
    uint32_t m_color = 0;
    uint32_t m_savedColor = 0;
    CColor m_colorValue;
    CColor m_savedColorValue;
    std::string m_fontName;
    CFontFile m_glyphs;
    int32_t m_pageTexture = -1;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
};
