/*
 * Lays out, measures and draws text through a font face that OnReadEnd makes from the values
 * HandleToken has read. The measuring methods go through Measure, which runs the face's own
 * drawing call in calculate-only mode, so sizes follow the same layout rules as drawing.
 * RenderToTexture works out a text's size, writes it back into the request, and then draws the
 * text into a texture of power-of-two size, with or without a background. The text language is
 * shared by all fonts and has to be set before a font's OnReadEnd to affect it.
 */
#include "engine/graphics/d3dxfont.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/fontface.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texttexture.h"
#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>

namespace
{
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000;
// The alpha byte is 0, so a texture without a background starts out fully transparent.
constexpr uint32_t TEXT_TEXTURE_CLEAR = 0x00FFFF99;
constexpr int32_t FONT_WEIGHT = 500;
constexpr size_t MAX_MEASURED_TEXT = 4094;
// What the measuring box of a texture's text holds.
constexpr size_t MAX_WRAPPED_TEXT = 2000;
// BOX_FORMAT with DT_CALCRECT added, so that measuring breaks lines as drawing does.
constexpr uint32_t MEASURE_FORMAT = DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK;
constexpr uint32_t BOX_FORMAT = DT_NOCLIP | DT_WORDBREAK;

int32_t& TextLanguage()
{
    static int32_t language = LANGUAGE_ENGLISH;
    return language;
}

int32_t PowerOfTwo(int32_t size)
{
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // values.
    return static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(size, 0))));
}
} // namespace

void CD3DXFont::SetTextLanguage(int32_t language)
{
    // Fonts that already have a face keep their character set; only a later OnReadEnd reads the
    // new language.
    TextLanguage() = language;
}

int32_t CD3DXFont::GetTextLanguage()
{
    return TextLanguage();
}

CD3DXFont::CD3DXFont(CGraphics& graphics) : m_graphics(graphics)
{
    m_color = OPAQUE_WHITE;
    m_savedColor = OPAQUE_WHITE;
}

CD3DXFont::~CD3DXFont() = default;

void CD3DXFont::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_HEIGHT:
        reader.ReadUnsigned(m_height);
        break;
    case KEYWORD_FONTNAME:
        reader.ReadString(m_faceName);
        break;
    case KEYWORD_CHARSET:
        reader.ReadString(m_charSetName);
        break;
    case KEYWORD_COLOR: {
        int32_t color = 0;
        // If no number can be read, the colour set before stays, which is opaque white at first.
        if (reader.ReadInt(color))
            m_color = static_cast<uint32_t>(color);
        break;
    }
    default:
        CFont::HandleToken(reader, keyId);
        break;
    }
}

void CD3DXFont::OnReadEnd()
{
    SFontDescription description;
    // The cap keeps a huge unsigned height from turning negative in the cast. It lies one above
    // the maximum, so a height that is too large still exceeds the limit in the description.
    description.height = static_cast<int32_t>(std::min<uint32_t>(m_height, CFontFace::MAX_HEIGHT + 1));
    description.weight = FONT_WEIGHT;
    description.charSet = TextLanguage() == LANGUAGE_POLISH ? EASTEUROPE_CHARSET : RUSSIAN_CHARSET;
    description.faceName = m_faceName;
    m_charSet = description.charSet;
    m_face = CFontFace::Create(m_graphics.GetDevice(), description);
}

SRect CD3DXFont::Measure(std::string_view text, const SRect& rect, uint32_t format)
{
    // DT_CALCRECT makes the face adjust the rectangle instead of drawing, so the colour has no
    // effect. Without a face the rectangle comes back as it was given.
    SRect measured = rect;
    if (m_face != nullptr)
        m_face->DrawText(text, measured, format | DT_CALCRECT, OPAQUE_BLACK);
    return measured;
}

void CD3DXFont::DrawText(const std::string& text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                         int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY,
                         std::array<int32_t, 2>& size)
{
    if (size == std::array<int32_t, 2>{0, 0}) {
        const auto [width, height] = m_graphics.GetResolution();
        size = {width, height};
    }
    const auto [W, H] = size;
    CDevice& device = m_graphics.GetDevice();
    const CMatrix4& world = device.GetTransform(D3DTS_WORLD);
    // The world matrix has y pointing up and the screen has it pointing down, so the vertical
    // translation is subtracted.
    const auto px = static_cast<int32_t>(static_cast<float>(x) + world.m[3][0]);
    const auto py = static_cast<int32_t>(static_cast<float>(y) - world.m[3][1]);
    SRect rect;
    // Without a box width, the position, margins and orientation play no part. The width comes
    // from the resolution even when the caller passed another size.
    if (boxWidth == 0) {
        rect = {0, 0, m_graphics.GetResolution().first, H};
    } else if (orientation == 0) {
        rect = {px + marginX, py + marginY, px + boxWidth - marginX, py + boxHeight - marginY};
    } else if (orientation == 4) {
        // With a size of 800 by 600, position (-100, -20), a box of 200 by 40, margins of 5 and no
        // world translation, the rectangle runs from (305, 285) to (495, 315).
        rect = {px + W / 2 + marginX, py + H / 2 + marginY, px + W / 2 + boxWidth - marginX,
                py + H / 2 + boxHeight - marginY};
    } else if (orientation == 2) {
        rect = {px + marginX, py + H + marginY, px + boxWidth - marginX, py + H + boxHeight - marginY};
    }
    uint32_t format = BOX_FORMAT;
    if (alignment == 1)
        format |= DT_RIGHT;
    else if (alignment == 2)
        format |= orientation == 4 ? DT_VCENTER | DT_CENTER : DT_CENTER;
    if (m_face != nullptr)
        m_face->DrawText(text, rect, format, m_color);
}

int32_t CD3DXFont::GetTextHeight(const std::string& text)
{
    if (text.empty())
        return 0;
    // Without DT_WORDBREAK the box's width of 10 breaks no lines; only the text's own line breaks
    // add height.
    const SRect rect = Measure(text, {0, 0, 10, 10}, 0);
    return rect.bottom - rect.top;
}

int32_t CD3DXFont::GetTextWidth(const std::string& text)
{
    if (text.empty())
        return 0;
    // A letter after the text keeps its trailing blanks in the width.
    const auto width = [&](std::string_view measured) {
        const SRect rect = Measure(measured, {0, 0, 10, 10}, 0);
        return rect.right - rect.left;
    };
    // The marker's width is measured once and kept; -1 means not yet measured. If "d" is 8 wide
    // and a one-line text with the marker 40, the result is 32.
    if (m_extraWidth < 0)
        m_extraWidth = width("d");
    const std::string marked = text.substr(0, MAX_MEASURED_TEXT) + "d";
    return std::max(width(marked) - m_extraWidth, 0);
}

int32_t CD3DXFont::GetCharWidth()
{
    return GetTextWidth("O");
}

void CD3DXFont::MeasureText(const std::string& text, int32_t boxWidth, int32_t boxHeight, int32_t marginX,
                            int32_t marginY, std::array<uint16_t, 2>& size)
{
    if (text.empty())
        return;
    // The right edge is a coordinate, not a width: with a box of 200 and a margin of 10 the text
    // runs from 10 to 180. The wrapping width is thus the box less three margins, the same as in
    // RenderToTexture.
    const SRect rect =
        Measure(text, {marginX, marginY, boxWidth - 2 * marginX, boxHeight - marginY + 50}, MEASURE_FORMAT);
    size = {static_cast<uint16_t>(rect.right - rect.left), static_cast<uint16_t>(rect.bottom - rect.top)};
}

void CD3DXFont::TruncateToFit(const std::string& text, std::string& out, int32_t boxWidth, int32_t boxHeight,
                              int32_t marginX, int32_t marginY)
{
    if (text.empty())
        return;
    const int32_t limit = boxHeight - marginY;
    const SRect box{marginX, marginY, boxWidth - 2 * marginX, limit + 50};
    // The measured bottom already includes the top margin, because the layout starts at marginY.
    const auto fits = [&](std::string_view candidate) { return Measure(candidate, box, MEASURE_FORMAT).bottom <= limit; };
    if (fits(text) || text.size() < 4)
        return;
    const auto cut = [&](size_t length) { return text.substr(0, length) + "..."; };
    // The longest start that fits, found by halving: a shorter start never
    // needs more lines.
    size_t low = 2;
    size_t high = text.size() - 2;
    if (!fits(cut(low)))
        return;
    // The start of length low is known to fit, and lengths above high are not considered. The
    // middle is rounded up, as otherwise low 5 and high 6 would give 5 for ever. For ten
    // characters of which six fit, the lengths tried are 5, 7 and 6.
    while (low < high) {
        const size_t middle = low + (high - low + 1) / 2;
        if (fits(cut(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    out = cut(low);
}

std::shared_ptr<CTexture> CD3DXFont::RenderToTexture(CTextTextureRequest& request)
{
    const auto [mx, my] = request.margins;
    uint32_t format = 0;
    bool wrapping = true;
    bool fixedSize = request.fixedSize;
    // Has to be worked out before the zeros below are replaced by small placeholder sizes.
    const bool bothGiven = request.width != 0 && request.height != 0;
    if (request.width == 0) {
        request.width = mx + 1;
        wrapping = false;
    }
    if (request.height == 0) {
        request.height = my + 1;
        format = BOX_FORMAT;
    }
    if (bothGiven) {
        format = BOX_FORMAT;
        fixedSize = true;
    }
    if (fixedSize)
        format = BOX_FORMAT;
    if (!request.framed)
        format = BOX_FORMAT | DT_VCENTER | DT_CENTER;
    // Left alignment has no flag of its own, so it means clearing the other two. Other alignment
    // values keep what the format already holds.
    if (request.alignment == 0)
        format &= ~(DT_CENTER | DT_RIGHT);
    else if (request.alignment == 1)
        format = (format | DT_RIGHT) & ~DT_CENTER;
    else if (request.alignment == 2)
        format = (format | DT_CENTER) & ~DT_RIGHT;

    // The text as a box of the width would hold it.
    std::string copy = request.text;
    if ((format & DT_WORDBREAK) != 0 && wrapping && m_face != nullptr)
        copy = m_face->WrapText(std::string_view(request.text).substr(0, MAX_WRAPPED_TEXT),
                                request.width - 3 * mx);

    // For a framed background, textSize holds the image's size on entry. It is saved here because
    // the text's size overwrites it below.
    const std::array<int32_t, 2> imageSize = request.textSize;
    SRect rect{mx, my, request.width - mx, request.height - my};
    int32_t right = rect.right;
    int32_t bottom = rect.bottom;
    if (!copy.empty()) {
        SRect measured = Measure(copy, rect, format);
        // A free size follows the text: with margins (4, 2) and a left-aligned text of 60 by 16,
        // the measured corner is (64, 18) and the resulting size (72, 22).
        if (!fixedSize) {
            right = measured.right;
            bottom = measured.bottom;
        } else {
            right = request.width - mx;
            // A fixed size keeps its width but grows downward for a long text: with height 50 and
            // margin 5, a measured bottom of 70 gives 75 instead of 45.
            bottom = std::max(request.height - my, measured.bottom + my);
            // Vertical centring can push a tall text above the margin. With height 50, margin 5
            // and a text measured from -10 to 60, bottom goes from 65 to 85 and the top returns to
            // 5. The final rectangle, 5 to 80, then holds the text's 70 pixels.
            if (measured.top < my) {
                rect.top = measured.top - my;
                if (rect.top < 0) {
                    bottom += my - rect.top;
                    rect.top = my;
                }
            }
        }
    }
    if (!fixedSize) {
        request.textSize = {right + 2 * mx, bottom + 2 * my};
        rect = {mx, my, right + 2 * mx, bottom + 2 * my};
    } else {
        request.textSize = {right, bottom};
        rect.right = right - mx;
        rect.bottom = bottom - my;
    }
    const bool framedBackground = request.background != nullptr && request.framed;
    const int32_t frames = std::max(request.frameCount, 1);
    const int32_t TW = PowerOfTwo(framedBackground ? request.textSize[0] * frames : request.textSize[0]);
    const int32_t TH = PowerOfTwo(request.textSize[1]);
    request.textureSize = {TW, TH};

    CDevice& device = m_graphics.GetDevice();
    // The request gives up its texture here, so the caller has to take the returned one. On
    // failure the sizes in the request have already been changed.
    std::shared_ptr<CTexture> texture = MakeTextTexture(device, std::move(request.texture), TW, TH);
    if (texture == nullptr)
        return nullptr;
    // Lives until the method returns, so its destructor runs after EndScene below.
    CTextTextureScope target(device, texture);
    // A text set during a frame is drawn inside the frame's scene.
    const bool began = Succeeded(device.BeginScene());
    if (request.background == nullptr) {
        device.Clear(D3DCLEAR_TARGET, TEXT_TEXTURE_CLEAR, 1.0f, 0);
        if (!copy.empty() && m_face != nullptr)
            m_face->DrawText(copy, rect, format, m_color);
    } else {
        device.Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);
        const auto f = [](int32_t value) { return static_cast<float>(value); };
        // With identity transforms and this projection, one unit is one texture pixel and the
        // origin is the centre, so the upper left corner is (-TW / 2, TH / 2).
        device.SetTransform(D3DTS_WORLD, CMatrix4{});
        device.SetTransform(D3DTS_VIEW, CMatrix4{});
        device.SetTransform(D3DTS_PROJECTION, MatrixOrthoLH(f(TW), f(TH), 0.0f, 1.0f));
        device.SetTexture(0, request.background);
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        // One and zero copy the background's colour and alpha unblended. The usual alpha blending
        // is set again below, before the text is drawn over it.
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetFVF(SPRITE_VERTEX_FVF);
        const float left = -f(TW) / 2.0f;
        const float top = f(TH) / 2.0f;
        if (request.framed) {
            const auto [BW, BH] = request.textSize;
            const float PW = f(PowerOfTwo(imageSize[0]));
            const float PH = f(PowerOfTwo(imageSize[1]));
            // The image may fill only part of its power-of-two texture. For an image 48 wide in 64
            // with a margin of 8, the u stops are 0, 0.125, 0.625 and 0.75.
            const float uRight = f(imageSize[0]) / PW;
            const float vBottom = f(imageSize[1]) / PH;
            const std::array<SSpriteVertex, 54> cells = BuildNinePartGeometry(
                {left, left + f(mx), left + f(BW - mx), left + f(BW)},
                {top, top - f(my), top - f(BH - my), top - f(BH)},
                {0.0f, f(mx) / PW, uRight - f(mx) / PW, uRight}, {0.0f, f(my) / PH, vBottom - f(my) / PH, vBottom});
            // Nine cells of two triangles each make the 18 triangles and 54 vertices.
            device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 18, cells.data(), sizeof(SSpriteVertex));
        } else {
            const std::array<SSpriteVertex, 6> quad = {{{left, top, 0.5f, 0.0f, 0.0f},
                                                        {-left, top, 0.5f, 1.0f, 0.0f},
                                                        {left, -top, 0.5f, 0.0f, 1.0f},
                                                        {left, -top, 0.5f, 0.0f, 1.0f},
                                                        {-left, top, 0.5f, 1.0f, 0.0f},
                                                        {-left, -top, 0.5f, 1.0f, 1.0f}}};
            device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(SSpriteVertex));
        }
        device.SetTexture(0, nullptr);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (m_face != nullptr)
            for (int32_t frame = 0; frame < frames; ++frame) {
                SRect moved = rect;
                // Each copy is moved by the request's width: at a width of 120 the third starts
                // 240 pixels further right.
                moved.left += frame * request.width;
                moved.right += frame * request.width;
                m_face->DrawText(request.text, moved, format, m_color);
            }
        // Sets the stage back from texture only to texture times current colour, so that later
        // draws can be tinted again.
        for (const D3DTEXTURESTAGESTATETYPE op : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
            device.SetTextureStageState(0, op, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    // If BeginScene failed because a scene was already open, that scene belongs to the caller and
    // must stay open.
    if (began)
        device.EndScene();
    return texture;
}
