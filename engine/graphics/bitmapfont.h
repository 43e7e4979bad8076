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

#include "engine/graphics/devicelistener.h"
#include "engine/graphics/font.h"
#include "engine/graphics/fontfile.h"
#include "engine/graphics/spritetype.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class CGraphics;
class CVertexBuffer;

class CBitmapFont : public CFont, public CDeviceListener
{
public:
    static constexpr int32_t DEFAULT_WRAP_WIDTH = 320;
    static constexpr size_t MAX_COLOR_CODES = 256;
    // Screen texts: the first characters laid out, the most lines, and the
    // glyphs drawn at once.
    static constexpr size_t MAX_SCREEN_TEXT = 1024;
    static constexpr int32_t MAX_LINES = 55;
    static constexpr size_t GLYPHS_PER_DRAW = 194;
    // The cache of drawn texts.
    static constexpr size_t CACHE_SIZE = 40;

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
    int32_t GetCharWidth() override;

    // Draws the text in a box (width 0: centred on the screen, wrapped at
    // 320) under the 2D pass's projection (origin at the screen's centre, y
    // up). The position is in screen pixels from the upper-left corner, y
    // down; the orientation anchors it: 0 upper left, 2 lower left, 4
    // centre, others the origin. Alignment: 0 left, 1 right, 2 centred.
    // Writes the screen size the font was made for. Texts of fewer than
    // three characters, all white space, draw nothing. The geometry of a
    // text without icons is kept in the cache, keyed by text, position,
    // box, alignment and margins (not by colour), and drawn from there
    // again; a text on its first frame is drawn from memory.
    void DrawText(const std::string& text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                  int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY,
                  std::array<int32_t, 2>& screenSize) override;

    // The first 99 characters of the text (wrap width 0 means 320), colour
    // codes always applied, as quads of 0.05 x scale world units per pixel
    // at the position along the right and up axes, with the alpha; alignment
    // 2 centres each line, others start it at the position. The first line's
    // top lies 15 pixels up.
    void DrawWorldText(const std::string& text, int32_t alignment, int32_t wrapWidth, const CVector3& position,
                       const CVector3& up, const CVector3& right, float scale, float alpha) override;
    static constexpr size_t MAX_WORLD_TEXT = 99;
    // Appends the quads of the text (no formatting codes, wrapped at 320,
    // each line centred, the first line's top at the number of lines times
    // the line height) to the vertices as x, y, z, u, v; answers the number
    // of vertices written (six per drawn glyph).
    int32_t BuildWorldTextGeometry(std::vector<float>& vertices, const std::string& text, const CVector3& position,
                                   const CVector3& up, const CVector3& right, float scale) const;

    // Lays the text out (wrapped at the width, 320 when it is 0; formatting
    // codes as the flag says) and renders it, over the background when
    // there is one, into the top-left corner of the texture. Without a fixed
    // size the box takes the text's size and the text is left-aligned; with
    // one, the lines align in the box and, over a background, the block is
    // centred vertically.
    std::shared_ptr<CTexture> RenderToTexture(CTextTextureRequest& request) override;
    // The nine cells of the background image (of the size given) that fill
    // the text box at the top-left corner of a texture of the texture size,
    // in the texture's pixels from its bottom-left corner; the box loses two
    // pixels on the right and at the bottom where there is a margin.
    static std::array<SSpriteVertex, 54> BuildBackgroundGeometry(const std::array<int32_t, 2>& margins,
                                                                 const std::array<int32_t, 2>& textureSize,
                                                                 const std::array<int32_t, 2>& boxSize,
                                                                 const std::array<int32_t, 2>& imageSize);
    // The background of a texture of button frames: the image over the
    // boxes of all frames.
    void DrawFramesBackground(const std::array<int32_t, 2>& boxSize, int32_t textureHeight,
                              const std::array<int32_t, 2>& imageSize);
    // Draws that geometry with the device's current texture and states.
    void DrawBackground(const std::array<int32_t, 2>& margins, const std::array<int32_t, 2>& textureSize,
                        const std::array<int32_t, 2>& boxSize, const std::array<int32_t, 2>& imageSize);

    // The icon hooks, given the pen and the line's top; the game's font
    // draws them with its own textures. Nothing here.
    virtual void DrawFlagIcon(const std::string& code, int32_t x, int32_t y);
    virtual void DrawNumberIcon(int32_t strip, int32_t x, int32_t y, int32_t number);
    virtual void DrawNamedIcon(const std::string& name, int32_t x, int32_t y);
    // The width of the game's named icons; 0 here.
    virtual int32_t GetNamedIconWidth() const { return 0; }

    // Empties the cache and frees its buffers.
    void OnLostDevice() override;
    void OnResetDevice() override {}

    // The cache's keys, in entry order (0 marks a free entry).
    std::array<uint32_t, CACHE_SIZE> GetCacheKeys() const;
    // The key of a screen text; the hash of the text takes its bytes as
    // signed values.
    static uint32_t MakeCacheKey(std::string_view text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                                 int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY);

    const std::string& GetFontName() const { return m_fontName; }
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
    // Which operation lays the text out: the width, the measured box and
    // truncation, the screen layout.
    enum ECodeUse
    {
        USE_WIDTH,
        USE_MEASURE,
        USE_SCREEN_LAYOUT,
        USE_TEXTURE_LAYOUT,
    };
    // The code that starts at the position (CODE_NONE for other characters).
    static SCode FindCode(std::string_view text, size_t position);
    // The width the code adds in the operation; -1 where its characters are
    // ordinary ones there.
    int32_t GetCodeWidth(ECode kind, ECodeUse use) const;
    // The glyph's advance with the kerning of the next character; 0 without
    // a glyph.
    int32_t GetAdvance(std::string_view text, size_t position) const;

private:
    struct SCacheEntry
    {
        uint32_t key = 0;
        uint32_t triangles = 0;
        std::shared_ptr<CVertexBuffer> buffer;
    };
    // The laid-out text: the source with "\n" at the wrap points, and the
    // width of each line (at most MAX_LINES are kept).
    struct SScreenLayout
    {
        std::string text;
        std::vector<int32_t> widths;
        int32_t lines = 1;

        void StoreWidth(int32_t line, int32_t width)
        {
            if (line >= 0 && line < MAX_LINES) {
                if (static_cast<int32_t>(widths.size()) <= line)
                    widths.resize(line + 1, 0);
                widths[line] = width;
            }
        }
        int32_t GetWidth(int32_t line) const
        {
            return line >= 0 && line < static_cast<int32_t>(widths.size()) ? widths[line] : 0;
        }
    };
    // A glyph's quad: its edges (pixels times the unit, plus the offset) and
    // its page coordinates.
    struct SGlyphQuad
    {
        float left, right, top, bottom;
        float uLeft, uRight, vTop, vBottom;
    };

    // The running state of a layout pass: the pen in the line and in the
    // word, the line's index and the word's characters.
    struct SLayoutPass
    {
        int32_t line = 0;
        int32_t word = 0;
        int32_t n = 0;
        std::string wordText;

        // Appends "\n" and the word, and stores the line's width without
        // the word.
        void BreakBefore(SScreenLayout& layout)
        {
            layout.text += '\n';
            layout.text += wordText;
            layout.StoreWidth(n, line - word);
            ++n;
        }
    };
    // Takes a formatting code at the position into the word, with its width
    // in the line, when formatting is on and the use gives the code a width;
    // the position then moves to the code's last character.
    bool TakeCode(std::string_view source, size_t& position, ECodeUse use, SLayoutPass& pass) const;

    SGlyphQuad GetGlyphQuad(const CBitmapGlyph& glyph, int32_t pen, int32_t lineTop, float unit, float offset) const;
    // Hands the quad's six corners, two triangles, to the function as
    // (x, y, u, v): bottom left, bottom right, top left, top right, bottom
    // right, top left.
    template <typename Emit>
    static void ForEachCorner(const SGlyphQuad& quad, Emit emit)
    {
        emit(quad.left, quad.bottom, quad.uLeft, quad.vBottom);
        emit(quad.right, quad.bottom, quad.uRight, quad.vBottom);
        emit(quad.left, quad.top, quad.uLeft, quad.vTop);
        emit(quad.right, quad.top, quad.uRight, quad.vTop);
        emit(quad.right, quad.bottom, quad.uRight, quad.vBottom);
        emit(quad.left, quad.top, quad.uLeft, quad.vTop);
    }

    void ReadColorCodes(CScriptReader& reader);
    void LayOutScreenText(std::string_view source, int32_t wrap, int32_t marginX, SScreenLayout& layout) const;
    // The layout of a text rendered into a texture; answers the widest
    // line.
    int32_t LayOutTextureText(std::string_view source, int32_t wrap, int32_t marginX, SScreenLayout& layout) const;
    // Draws the laid-out text into the current render target, the first
    // line from the pen (x, y: its top); later lines start at the anchor.
    void DrawTextureText(const SScreenLayout& layout, int32_t x, int32_t anchor, int32_t y, bool fixedSize,
                         int32_t alignment);
    // World texts break at blanks once the line is wider than the wrap
    // width, and at line feeds and carriage returns.
    void LayOutWorldText(std::string_view source, int32_t wrap, bool colorCodes, SScreenLayout& layout) const;
    void SetTextStates();
    void RestoreTextStates();

    CGraphics& m_graphics;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    std::string m_fontName;
    CFontFile m_glyphs;
    int32_t m_pageTexture = -1;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    std::array<SCacheEntry, CACHE_SIZE> m_cache;
};
