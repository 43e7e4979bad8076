// The bitmap font's screen drawing: the layout pass that breaks the text into
// lines, the drawing pass that makes a textured quad per glyph, and the cache
// of drawn texts.
#include "engine/graphics/bitmapfont.h"

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
// Turns a string into textured glyph quads, either on the screen in pixels or in the world along
// two given axes. Each route first lays the text out into an SScreenLayout, whose text carries the
// line breaks and whose stored widths place the lines, then walks that text again with a pen. A
// screen text made of glyphs alone is also copied into a vertex buffer in m_cache, and a later
// call with the same key replays it without any layout. Layout and drawing must read codes and
// advances alike, because the drawing relies on the stored widths.
constexpr uint32_t TEXT_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The members follow the order that TEXT_FVF fixes: 12 bytes of position, 4 of colour and 8 of
// texture coordinates, 24 in all. Direct3D reads the vertices by those flags, so a new or moved
// member needs a matching change in TEXT_FVF.
struct STextVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(STextVertex) == 24);

// All cache slots share this buffer size, which lets a slot take a new text without a new buffer.
// At six vertices a glyph it holds 200 glyphs. A text is cached only while it stays under
// GLYPHS_PER_DRAW * 6 vertices, so the two constants have to be changed together.
constexpr uint32_t CACHE_BUFFER_VERTICES = 1200;
// In pixels. A word that is still being read moves to a new line only once it is wider than this;
// a shorter one waits for the blank that ends it.
constexpr int32_t LONG_WORD = 50;
constexpr size_t MAX_ICON_NAME = 127;
} // namespace

// Positions grow upwards while the page's v grows downwards, so the bottom edge is top minus
// height but vBottom is y plus height. Edges are scaled by unit before offset is added: pen 10,
// xOffset 1, width 8, unit 1 and offset 0.5 give 11.5 and 19.5. The page size is a divisor, so
// callers check it for zero first.
CBitmapFont::SGlyphQuad CBitmapFont::GetGlyphQuad(const CBitmapGlyph& glyph, int32_t pen, int32_t lineTop, float unit,
                                                   float offset) const
{
    const auto edge = [&](int32_t pixels) { return static_cast<float>(pixels) * unit + offset; };
    const float pageWidth = static_cast<float>(m_pageWidth);
    const float pageHeight = static_cast<float>(m_pageHeight);
    const int32_t left = pen + glyph.xOffset;
    const int32_t top = lineTop - glyph.yOffset;
    return {edge(left),
            edge(left + glyph.width),
            edge(top),
            edge(top - glyph.height),
            static_cast<float>(glyph.x) / pageWidth,
            static_cast<float>(glyph.x + glyph.width) / pageWidth,
            static_cast<float>(glyph.y) / pageHeight,
            static_cast<float>(glyph.y + glyph.height) / pageHeight};
}

void CBitmapFont::DrawFlagIcon(const std::string&, int32_t, int32_t) {}
void CBitmapFont::DrawNumberIcon(int32_t, int32_t, int32_t, int32_t) {}
void CBitmapFont::DrawNamedIcon(const std::string&, int32_t, int32_t) {}

// The buffers live in D3DPOOL_DEFAULT, which Direct3D requires to be released before a device
// reset. Clearing the whole entry drops the key along with the buffer, so that the next DrawText
// lays the text out again instead of finding a key with nothing behind it.
void CBitmapFont::OnLostDevice()
{
    for (SCacheEntry& entry : m_cache)
        entry = {};
}

// Returns a copy in slot order. A zero stands for a slot that DrawText regards as free.
std::array<uint32_t, CBitmapFont::CACHE_SIZE> CBitmapFont::GetCacheKeys() const
{
    std::array<uint32_t, CACHE_SIZE> keys{};
    for (size_t i = 0; i < CACHE_SIZE; ++i)
        keys[i] = m_cache[i].key;
    return keys;
}

// Sums and products are done in uint32_t, where overflow and negative coordinates wrap in a
// defined way. Multiplying after each character makes the order count: "AB" gives (65 * 61 + 66) *
// 61 = 245891, "BA" gives 249551. The signed char cast keeps the hash of bytes above 127 the same
// whether or not the platform's char is signed.
uint32_t CBitmapFont::MakeCacheKey(std::string_view text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                                   int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY)
{
    uint32_t hash = 0;
    for (const char c : text)
        hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
    const auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    return hash + 7u * u(marginX) + ((u(x) + u(boxWidth)) * 1637u + u(y) + u(orientation)) * 3u +
           (u(boxHeight) + u(y)) * 31u + 13u * u(x) + 11u * u(marginY) + 5u * u(alignment);
}

// Moves a whole formatting code into the pending word and returns true, or returns false and
// leaves everything untouched so that the caller handles the character itself. The code's width is
// added to the line but not to the word. The position ends on the code's last character because
// the caller's loop adds one more: a code of length 3 at 4 leaves 6, and the loop goes on at 7.
bool CBitmapFont::TakeCode(std::string_view source, size_t& position, ECodeUse use, SLayoutPass& pass) const
{
    if (!HasFormatting())
        return false;
    const SCode code = FindCode(source, position);
    const int32_t width = GetCodeWidth(code.kind, use);
    // A negative width marks what this use does not consume as a code.
    if (width < 0)
        return false;
    pass.wordText.append(source.substr(position, code.length));
    pass.line += width;
    position += code.length - 1;
    return true;
}

// Collects characters in wordText and passes them to the layout at a blank, a line end or a forced
// break, so a whole word can still move to the next line. The margin counts on both sides, hence 2
// * marginX in the tests. Text beyond MAX_LINES lines is dropped.
void CBitmapFont::LayOutScreenText(std::string_view source, int32_t wrap, int32_t marginX,
                                   SScreenLayout& layout) const
{
    SLayoutPass pass;
    // Structured bindings go by declaration order, not by name, so reordering the members of
    // SLayoutPass would silently mix up the three integers.
    auto& [line, word, n, wordText] = pass;
    const auto breakBefore = [&]() { pass.BreakBefore(layout); };
    for (size_t m = 0; m < source.size() && n < MAX_LINES; ++m) {
        if (TakeCode(source, m, USE_SCREEN_LAYOUT, pass))
            continue;
        const char c = source[m];
        wordText += c;
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        if (glyph != nullptr && c != '\n' && c != '\r') {
            const int32_t advance = GetAdvance(source, m);
            line += advance;
            word += advance;
            if (glyph->IsBlank()) {
                if (line + 2 * marginX < wrap) {
                    layout.text += wordText;
                } else {
                    breakBefore();
                    // The pending word, with its blank, is now the start of the new line, so the
                    // line's width restarts from the word's.
                    line = word;
                }
                wordText.clear();
                // Breaks a long word before its blank arrives. With wrap 100, no margin and 60
                // pixels already on the line, a word of 41 overflows but waits; at 51 it moves
                // down and the line restarts at 51. The word count restarts too, so a very long
                // word can break again further on.
                word = 0;
            } else if (!layout.text.empty() && line + 2 * marginX > wrap && word > LONG_WORD) {
                breakBefore();
                line = word;
                word = 0;
                wordText.clear();
            }
        } else {
            layout.text += wordText;
            wordText.clear();
            layout.StoreWidth(n, line);
            ++n;
            word = 0;
            line = 0;
        }
    }
    // What is left after the loop has no blank to trigger the wrap test, so it is tested here. A
    // word wider than the whole wrap width is appended as it is, since a fresh line would not make
    // it fit.
    if (word > wrap) {
        layout.text += wordText;
        line = word;
    } else if (line + 2 * marginX > wrap) {
        breakBefore();
        line = word;
    } else {
        layout.text += wordText;
    }
    layout.StoreWidth(n, line);
    // n is the index of the last line, so the count is one more. It reaches MAX_LINES when the
    // loop stopped at the limit, and the clamp then gives MAX_LINES rather than one too many.
    layout.lines = std::min(n, MAX_LINES - 1) + 1;
}

// The colour's second argument becomes the vertex colour, which lets one draw call hold glyphs of
// several colours. Alpha comes from the first argument alone, so the vertex alpha does not fade
// screen text. The colour operation and the first arguments are not set here; the text depends on
// the values already in place.
void CBitmapFont::SetTextStates()
{
    CDevice& device = m_graphics.GetDevice();
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // The glyphs' edges blend by the page's alpha whatever blend the last
    // drawable left.
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetTexture(0, m_graphics.GetTextureByIndex(m_pageTexture));
    device.SetFVF(TEXT_FVF);
}

// Puts back just the two texture stage states. The blend modes, the page texture and the vertex
// format stay as the text left them.
void CBitmapFont::RestoreTextStates()
{
    CDevice& device = m_graphics.GetDevice();
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// On a cache hit the stored triangles are drawn at once. Otherwise the text is laid out, the first
// line is placed from the box, and the quads are gathered, stored if possible and drawn. The
// screenSize result is filled before the early returns, so the caller gets it even when nothing is
// drawn.
void CBitmapFont::DrawText(const std::string& text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                           int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY,
                           std::array<int32_t, 2>& screenSize)
{
    const int32_t W = m_screenWidth;
    const int32_t H = m_screenHeight;
    screenSize = {W, H};
    const std::string_view source = std::string_view(text).substr(0, std::min(text.size(), MAX_SCREEN_TEXT));
    // This also covers the empty text, for which all_of is true. The unsigned char cast is needed
    // because isspace is undefined for negative values.
    if (source.size() < 3 &&
        std::all_of(source.begin(), source.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return;
    // Without a page there is nothing to draw the glyphs with.
    if (m_graphics.GetTextureByIndex(m_pageTexture) == nullptr || m_pageWidth <= 0 || m_pageHeight <= 0)
        return;
    CDevice& device = m_graphics.GetDevice();

    const uint32_t key = MakeCacheKey(source, alignment, orientation, x, y, boxWidth, boxHeight, marginX, marginY);
    SCacheEntry* freeEntry = nullptr;
    for (SCacheEntry& entry : m_cache) {
        if (entry.key == key) {
            // A hit swaps places with the first slot, so A B C D becomes C B A D after a hit on C.
            // This keeps the text just drawn out of the last slot, the one overwritten when no
            // slot is free.
            std::swap(entry, m_cache[0]);
            if (m_cache[0].buffer == nullptr) {
                TARN_LOG(LOG_KESTROWIND_ERROR) << "bitmapped font buffer error " << text << "\n";
                return;
            }
            SetTextStates();
            // The stream has to be bound on every hit, because DrawPrimitiveUP, used for the texts
            // that miss, leaves stream 0 unset.
            device.SetStreamSource(0, m_cache[0].buffer, 0, sizeof(STextVertex));
            device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, m_cache[0].triangles);
            RestoreTextStates();
            return;
        }
        if (entry.key == 0 && freeEntry == nullptr)
            freeEntry = &entry;
    }

    const int32_t wrap = boxWidth == 0 ? DEFAULT_WRAP_WIDTH : boxWidth;
    SScreenLayout layout;
    LayOutScreenText(source, wrap, marginX, layout);
    const int32_t lineHeight = GetLineHeight();

    // The first line's top, the anchor later lines align to, and the pen.
    int32_t top = 0;
    int32_t anchor = 0;
    // Reads anchor by reference, so anchor must be assigned before the call. Orientation 0 rounds
    // an odd width the other way: a width of 7 steps back 4 pixels there and 3 elsewhere.
    const auto centred = [&](int32_t width) -> int32_t {
        if (boxWidth == 0)
            return W / 2 - width / 2;
        if (orientation == 0)
            return anchor - (width + 1) / 2;
        return anchor - width / 2;
    };
    // Places the lines after the first, each by its own stored width. Alignment 0 starts at the
    // anchor, 2 is centred on it, and the others end there.
    const auto penForLine = [&](int32_t line) -> int32_t {
        const int32_t width = layout.GetWidth(line);
        if (boxWidth == 0)
            return W / 2 - width / 2;
        if (alignment == 0)
            return anchor;
        if (alignment == 2)
            return centred(width);
        return anchor - width;
    };
    int32_t pen = 0;
    const int32_t w0 = layout.GetWidth(0);
    // Without a box, the position, alignment and orientation play no part: each line is centred on
    // W / 2 by its own width.
    if (boxWidth == 0) {
        top = H / 2 - (layout.lines * lineHeight + 2 * marginY) / 2;
        anchor = W / 2;
        pen = W / 2 - w0 / 2;
    } else if (orientation == 0) {
        // Turns a position counted from the top left corner into one counted from mid-screen with
        // y upwards. On a 1024 by 768 screen, x 100, y 50 and margins of 4 give a top of 384 - 50
        // - 4 = 330 and a left anchor of 100 - 512 + 4 = -408.
        top = H / 2 - y - marginY;
        anchor = alignment == 0   ? x - W / 2 + marginX
                 : alignment == 1 ? x - W / 2 + boxWidth
                 : alignment == 2 ? x - W / 2 + marginX + boxWidth / 2
                                  : x - W / 2;
        pen = alignment == 1 ? anchor - w0 : alignment == 2 ? centred(w0) : anchor;
    } else if (orientation == 2 && (alignment == 0 || alignment == 2)) {
        top = -y - H / 2 - marginY;
        anchor = x - W / 2 + marginX + (alignment == 2 ? boxWidth / 2 : 0);
        pen = alignment == 2 ? centred(w0) : anchor;
    } else if (orientation == 2) {
        // Right alignment has no edge of its own here: the first line starts
        // at the anchor and later lines end there.
        top = -y - H / 2 - marginY;
        anchor = x - W / 2 + marginX;
        pen = anchor;
    } else if (orientation == 4) {
        top = -y - marginY;
        anchor = alignment == 2 ? x + marginX : 0;
        pen = alignment == 2 ? centred(w0) : 0;
    }

    SetTextStates();
    uint32_t color = GetArgb();
    std::vector<STextVertex> vertices;
    vertices.reserve(GLYPHS_PER_DRAW * 6);
    bool cacheable = true;
    // Draws straight from the vector's memory, which Direct3D has finished reading when the call
    // returns, so the vector can be cleared and refilled at once.
    const auto flush = [&]() {
        device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                               sizeof(STextVertex));
        vertices.clear();
    };
    // Drawing an icon may bind another texture and vertex format, so both are set again before the
    // glyphs go on.
    const auto restorePage = [&]() {
        device.SetFVF(TEXT_FVF);
        device.SetTexture(0, m_graphics.GetTextureByIndex(m_pageTexture));
    };
    const std::string_view laid = layout.text;
    int32_t line = 0;
    for (size_t i = 0; i < laid.size(); ++i) {
        if (HasFormatting()) {
            const SCode code = FindCode(laid, i);
            bool handled = true;
            switch (code.kind) {
            case CODE_COLOR:
                // Only a length of 2 guarantees a character at i + 1. An unknown colour character
                // leaves the colour as it was, and the code is skipped all the same.
                if (code.length == 2)
                    if (const CColor* entry = FindColorCode(static_cast<uint8_t>(laid[i + 1])))
                        color = entry->ToArgb();
                break;
            case CODE_FLAG_ICON:
                DrawFlagIcon(std::string(laid.substr(i + 1, code.length - 1)), pen, top);
                restorePage();
                pen += GetCodeWidth(CODE_FLAG_ICON, USE_SCREEN_LAYOUT);
                // The cache stores glyph quads only, so a replay would lose the icon. Each icon
                // case therefore bars the text from the cache.
                cacheable = false;
                break;
            case CODE_NAMED_ICON:
                DrawNamedIcon(std::string(laid.substr(i + 1, std::min(code.length - 1, MAX_ICON_NAME))), pen, top);
                restorePage();
                pen += GetNamedIconWidth();
                cacheable = false;
                break;
            case CODE_PLAIN_ICON:
            case CODE_NUMBER_ICON: {
                const bool plain = code.kind == CODE_PLAIN_ICON;
                int32_t number = 0;
                // A length of 3 is the marker and two digits, so '4' and '2' give 4 * 10 + 2 = 42.
                // Other lengths leave the number at zero.
                if (!plain && code.length == 3)
                    number = (laid[i + 1] - '0') * 10 + (laid[i + 2] - '0');
                device.SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
                DrawNumberIcon(plain ? 0 : 1, pen, top, number);
                restorePage();
                device.SetRenderState(D3DRS_TEXTUREFACTOR, color);
                // The number icon's pen step is its measured width.
                pen += GetCodeWidth(code.kind, plain ? USE_SCREEN_LAYOUT : USE_WIDTH);
                cacheable = false;
                break;
            }
            default:
                handled = false;
                break;
            }
            if (handled) {
                // Stops on the code's last character; the loop's own step moves past it.
                i += code.length - 1;
                continue;
            }
        }
        const char c = laid[i];
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        if (glyph == nullptr) {
            if (c == '\n') {
                top -= lineHeight;
                ++line;
                pen = penForLine(line);
            }
            continue;
        }
        // A glyph without height, such as a blank, only moves the pen and costs no vertices.
        if (glyph->height < 1) {
            pen += glyph->xAdvance;
            continue;
        }
        // Half a pixel onto the texel centres.
        ForEachCorner(GetGlyphQuad(*glyph, pen, top, 1.0f, 0.5f), [&](float cx, float cy, float u, float v) {
            vertices.push_back({cx, cy, 1.0f, color, u, v});
        });
        if (vertices.size() >= GLYPHS_PER_DRAW * 6) {
            flush();
            // The quads just drawn are gone from the vector, so what remains is no longer the
            // whole text and must not be cached.
            cacheable = false;
        }
        pen += GetAdvance(laid, i);
    }

    if (!vertices.empty()) {
        if (cacheable) {
            // With no free slot the last one is overwritten, and its buffer is reused if it has
            // one.
            SCacheEntry& entry = freeEntry != nullptr ? *freeEntry : m_cache[CACHE_SIZE - 1];
            if (entry.buffer == nullptr)
                device.CreateVertexBuffer(CACHE_BUFFER_VERTICES * sizeof(STextVertex),
                                          D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, TEXT_FVF, D3DPOOL_DEFAULT,
                                          entry.buffer);
            void* data = nullptr;
            const uint32_t bytes = static_cast<uint32_t>(vertices.size() * sizeof(STextVertex));
            // A lock of offset 0 and size 0 covers the whole buffer. The discard flag lets the
            // driver hand out fresh memory instead of waiting for a draw that still reads the old
            // contents.
            if (entry.buffer != nullptr && entry.buffer->Lock(0, 0, &data, D3DLOCK_DISCARD) == D3D_OK) {
                std::memcpy(data, vertices.data(), bytes);
                entry.buffer->Unlock();
            }
            // The key is stored even if no buffer could be made, which is why the hit branch tests
            // the buffer before drawing.
            entry.key = key;
            entry.triangles = static_cast<uint32_t>(vertices.size() / 3);
        }
        // The first drawing comes from the vector; the buffer serves from the next call on.
        flush();
    }
    RestoreTextStates();
}

// Wraps at blanks only and knows no margins. With colorCodes set, colour codes travel with the
// word at no width; otherwise their characters are measured like the rest. A character without a
// glyph stays in the text but adds no width.
void CBitmapFont::LayOutWorldText(std::string_view source, int32_t wrap, bool colorCodes,
                                  SScreenLayout& layout) const
{
    std::string wordText;
    int32_t line = 0;
    int32_t word = 0;
    int32_t n = 0;
    for (size_t i = 0; i < source.size() && n < MAX_LINES; ++i) {
        const SCode code = FindCode(source, i);
        if (colorCodes && code.kind == CODE_COLOR) {
            wordText.append(source.substr(i, code.length));
            i += code.length - 1;
            continue;
        }
        const char c = source[i];
        wordText += c;
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        if (glyph != nullptr && c != '\n' && c != '\r') {
            const int32_t advance = GetAdvance(source, i);
            line += advance;
            word += advance;
            if (glyph->IsBlank()) {
                // The line already includes the word that does not fit, so its width is taken off
                // again: with wrap 100, a line of 110 ending in a word of 30 is stored as 80, and
                // the next line starts at 30.
                if (line > wrap) {
                    layout.text += '\n';
                    layout.StoreWidth(n++, line - word);
                    line = word;
                }
                layout.text += wordText;
                wordText.clear();
                word = 0;
            }
        } else if (c == '\n' || c == '\r') {
            layout.text += wordText;
            wordText.clear();
            layout.StoreWidth(n++, line);
            line = 0;
            word = 0;
        }
    }
    layout.text += wordText;
    layout.StoreWidth(n, line);
    layout.lines = std::min(n, MAX_LINES - 1) + 1;
}

// Appends to the vector without clearing it, five floats a vertex: position, then u and v. Returns
// the number of vertices added, six for each glyph drawn, or 0 if there is no text or no page
// size. Colour codes are not interpreted here.
int32_t CBitmapFont::BuildWorldTextGeometry(std::vector<float>& vertices, const std::string& text,
                                            const CVector3& position, const CVector3& up, const CVector3& right,
                                            float scale) const
{
    if (text.empty() || m_pageWidth <= 0 || m_pageHeight <= 0)
        return 0;
    SScreenLayout layout;
    LayOutWorldText(text, DEFAULT_WRAP_WIDTH, false, layout);
    const int32_t lineHeight = GetLineHeight();
    // Starting at the full height puts the text above the position: three lines of 20 have their
    // tops at 60, 40 and 20, and the last one reaches down to 0.
    int32_t top = layout.lines * lineHeight;
    int32_t line = 0;
    int32_t pen = -layout.GetWidth(0) / 2;
    // Twenty font pixels make one world unit at scale 1.
    const float unit = 0.05f * scale;
    int32_t written = 0;
    const std::string_view laid = layout.text;
    for (size_t i = 0; i < laid.size(); ++i) {
        const char c = laid[i];
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        if (glyph == nullptr || c == '\n' || c == '\r') {
            if (c == '\n' || c == '\r') {
                ++line;
                pen = -layout.GetWidth(line) / 2;
                top -= lineHeight;
            }
            continue;
        }
        if (glyph->height < 1) {
            pen += glyph->xAdvance;
            continue;
        }
        ForEachCorner(GetGlyphQuad(*glyph, pen, top, unit, 0.0f), [&](float cx, float cy, float u, float v) {
            const CVector3 p = position + right * cx + up * cy;
            vertices.insert(vertices.end(), {p.x, p.y, p.z, u, v});
        });
        written += 6;
        pen += GetAdvance(laid, i);
    }
    return written;
}

// Draws in the world with colour codes and an overall alpha, in a single call and without the
// cache. The up and right vectors span the plane of the text, and their lengths scale it as well.
void CBitmapFont::DrawWorldText(const std::string& text, int32_t alignment, int32_t wrapWidth,
                                const CVector3& position, const CVector3& up, const CVector3& right, float scale,
                                float alpha)
{
    const std::string_view source = std::string_view(text).substr(0, std::min(text.size(), MAX_WORLD_TEXT));
    if (source.empty() || m_graphics.GetTextureByIndex(m_pageTexture) == nullptr || m_pageWidth <= 0 ||
        m_pageHeight <= 0)
        return;
    const int32_t wrap = wrapWidth == 0 ? DEFAULT_WRAP_WIDTH : wrapWidth;

    SScreenLayout layout;
    LayOutWorldText(source, wrap, true, layout);

    CDevice& device = m_graphics.GetDevice();
    device.SetTexture(0, m_graphics.GetTextureByIndex(m_pageTexture));
    // The vertices have no normals and bring their own colour, so lighting is switched off for the
    // draw and the earlier value is put back at the end.
    const uint32_t lighting = device.GetRenderState(D3DRS_LIGHTING);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    // The alpha should lie between 0 and 1: 0.5 gives 127, or 0x7F in the top byte, and bits above
    // that byte are shifted out. Colour codes replace the lower 24 bits only, so the fade holds
    // for the whole text.
    const uint32_t alphaBits = static_cast<uint32_t>(static_cast<int32_t>(alpha * 255.0f)) << 24;
    uint32_t color = (GetArgb() & 0x00FFFFFF) | alphaBits;
    const auto lineStart = [&](int32_t index) { return alignment == 2 ? -layout.GetWidth(index) / 2 : 0; };
    int32_t lineIndex = 0;
    int32_t pen = lineStart(0);
    // The first line's top lies 15 font pixels above the position and later lines go down from
    // there, unlike BuildWorldTextGeometry, which stacks its lines above the position.
    int32_t base = 15;
    const float unit = 0.05f * scale;
    std::vector<STextVertex> vertices;
    const std::string_view laid = layout.text;
    for (size_t i = 0; i < laid.size(); ++i) {
        const SCode code = FindCode(laid, i);
        if (code.kind == CODE_COLOR) {
            if (code.length == 2)
                if (const CColor* entry = FindColorCode(static_cast<uint8_t>(laid[i + 1])))
                    color = (entry->ToArgb() & 0x00FFFFFF) | alphaBits;
            i += code.length - 1;
            continue;
        }
        const char c = laid[i];
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        if (glyph == nullptr || c == '\n' || c == '\r') {
            if (c == '\n' || c == '\r') {
                ++lineIndex;
                pen = lineStart(lineIndex);
                base -= GetLineHeight();
            }
            continue;
        }
        if (glyph->height < 1) {
            pen += glyph->xAdvance;
            continue;
        }
        ForEachCorner(GetGlyphQuad(*glyph, pen, base, unit, 0.0f), [&](float cx, float cy, float u, float v) {
            const CVector3 p = position + right * cx + up * cy;
            vertices.push_back({p.x, p.y, p.z, color, u, v});
        });
        pen += GetAdvance(laid, i);
    }
    device.SetFVF(TEXT_FVF);
    if (!vertices.empty())
        device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                               sizeof(STextVertex));
    // These are fixed values, not the ones found on entry; only the lighting was saved. The blend
    // modes and the page texture stay set.
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetRenderState(D3DRS_LIGHTING, lighting);
}
