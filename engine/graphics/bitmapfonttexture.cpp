// The bitmap font's texts rendered into textures: the layout pass, the box and
// texture sizes, the nine-part background and the glyphs drawn into the
// render target.
#include "engine/graphics/bitmapfont.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texttexture.h"

#include <algorithm>

namespace
{
// Lays a text out, derives the box and the texture size from it, and draws background and glyphs
// into a render target that the caller gets back. RenderToTexture leads: it calls
// LayOutTextureText for the lines and the widest width, writes the sizes into the request, then
// draws the background before the glyphs so that these blend over it. Coordinates are texels with
// y upwards, so the box hangs from the texture's top edge. The colour travels in the device's
// texture factor, not in the vertices, and has to be set again whenever an icon has changed it.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
// Fully transparent, so that the colour never shows.
constexpr uint32_t TEXT_TEXTURE_CLEAR = 0x00FFFF99;
constexpr size_t MAX_ICON_NAME = 127;

// The clamp keeps a negative size from turning into a huge unsigned one.
int32_t PowerOfTwo(int32_t size)
{
    return static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(size, 0))));
}
} // namespace

// Returns the width of the widest line, which sizes the box when the request does not fix it. A
// line must stay strictly below the wrap width with both margins: at wrap 200 and margin 10, a
// line of 179 fits and one of 180 breaks. Widths include the blank that ends a word.
int32_t CBitmapFont::LayOutTextureText(std::string_view source, int32_t wrap, int32_t marginX,
                                       SScreenLayout& layout) const
{
    SLayoutPass pass;
    auto& [line, word, n, wordText] = pass;
    const auto breakBefore = [&]() { pass.BreakBefore(layout); };
    int32_t widest = 0;
    for (size_t m = 0; m < source.size() && n < MAX_LINES; ++m) {
        if (TakeCode(source, m, USE_TEXTURE_LAYOUT, pass))
            continue;
        const char c = source[m];
        wordText += c;
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        // Line ends are tested before the glyph, so they break the line even in a font that has
        // glyphs for them.
        if (c == '\n' || c == '\r') {
            if (line + 2 * marginX < wrap) {
                widest = std::max(widest, line);
                layout.text += wordText;
                layout.StoreWidth(n, line);
                ++n;
            } else {
                breakBefore();
                layout.StoreWidth(n, word);
                ++n;
            }
            wordText.clear();
            line = 0;
            word = 0;
        } else if (glyph != nullptr) {
            const int32_t advance = GetAdvance(source, m);
            line += advance;
            word += advance;
            if (glyph->IsBlank()) {
                // The test for empty text keeps a first word that is too wide on the first line,
                // instead of leaving an empty line above it.
                if (!layout.text.empty() && line + 2 * marginX >= wrap) {
                    breakBefore();
                    line = word;
                } else {
                    layout.text += wordText;
                }
                // After a break this compares the new line. The line just closed was already
                // compared when its last blank was read.
                widest = std::max(widest, line);
                word = 0;
                wordText.clear();
            }
        }
    }
    int32_t last = line;
    if (line + 2 * marginX < wrap) {
        layout.text += wordText;
    } else {
        breakBefore();
        // After a break the last line holds only the pending word, so that is the width to store
        // and compare.
        last = word;
    }
    layout.StoreWidth(n, last);
    layout.lines = std::min(n, MAX_LINES - 1) + 1;
    return std::max(widest, last);
}

// Nine parts of two triangles give the 54 vertices. The outer parts are as many texels wide as the
// margins are, in the image and in the box, so corners keep their size while the middle stretches.
std::array<SSpriteVertex, 54> CBitmapFont::BuildBackgroundGeometry(const std::array<int32_t, 2>& margins,
                                                                   const std::array<int32_t, 2>& textureSize,
                                                                   const std::array<int32_t, 2>& boxSize,
                                                                   const std::array<int32_t, 2>& imageSize)
{
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    const auto [mx, my] = margins;
    const int32_t TH = textureSize[1];
    // A margin pulls the far edge in by 2 texels. A box 100 wide with margin 8 has its column
    // edges at 0, 8, 90 and 98; without a margin the edge stays at 100.
    const int32_t right = mx != 0 ? boxSize[0] - 2 : boxSize[0];
    const int32_t bottom = my != 0 ? TH - boxSize[1] + 2 : TH - boxSize[1];
    const float PW = f(PowerOfTwo(imageSize[0]));
    const float PH = f(PowerOfTwo(imageSize[1]));
    // The image fills only part of a texture with power of two sides, so the coordinates end at
    // its share: 100 of 128 texels gives 0.78, not 1.
    const float uRight = f(imageSize[0]) / PW;
    const float vBottom = f(imageSize[1]) / PH;
    return BuildNinePartGeometry({0.0f, f(mx), f(right - mx), f(right)},
                                 {f(TH), f(TH - my), f(bottom + my), f(bottom)},
                                 {0.0f, f(mx) / PW, uRight - f(mx) / PW, uRight},
                                 {0.0f, f(my) / PH, vBottom - f(my) / PH, vBottom});
}

// The caller binds the background texture first; this sets only the vertex format.
void CBitmapFont::DrawBackground(const std::array<int32_t, 2>& margins, const std::array<int32_t, 2>& textureSize,
                                 const std::array<int32_t, 2>& boxSize, const std::array<int32_t, 2>& imageSize)
{
    const std::array<SSpriteVertex, 54> vertices = BuildBackgroundGeometry(margins, textureSize, boxSize, imageSize);
    CDevice& device = m_graphics.GetDevice();
    device.SetFVF(SPRITE_VERTEX_FVF);
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 18, vertices.data(), sizeof(SSpriteVertex));
}

void CBitmapFont::DrawFramesBackground(const std::array<int32_t, 2>& boxSize, int32_t textureHeight,
                                       const std::array<int32_t, 2>& imageSize)
{
    // The whole image, all its frames, over the boxes at the texture's top.
    const auto f = [](int32_t value) { return static_cast<float>(value); };
    const float uRight = f(imageSize[0]) / f(PowerOfTwo(imageSize[0]));
    const float vBottom = f(imageSize[1]) / f(PowerOfTwo(imageSize[1]));
    const float right = f(boxSize[0]);
    const float top = f(textureHeight);
    const float bottom = f(textureHeight - boxSize[1]);
    const std::array<SSpriteVertex, 6> quad = {{{0.0f, top, 0.5f, 0.0f, 0.0f},
                                                {right, top, 0.5f, uRight, 0.0f},
                                                {0.0f, bottom, 0.5f, 0.0f, vBottom},
                                                {0.0f, bottom, 0.5f, 0.0f, vBottom},
                                                {right, top, 0.5f, uRight, 0.0f},
                                                {right, bottom, 0.5f, uRight, vBottom}}};
    CDevice& device = m_graphics.GetDevice();
    device.SetFVF(SPRITE_VERTEX_FVF);
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(SSpriteVertex));
}

// Draws one frame's text, moving its own copies of x and y. The first line starts at x as given,
// while later lines are worked out from anchor, which is why both are passed. Each glyph is a draw
// call of its own, so a colour code takes effect simply by changing the texture factor between two
// calls.
void CBitmapFont::DrawTextureText(const SScreenLayout& layout, int32_t x, int32_t anchor, int32_t y, bool fixedSize,
                                  int32_t alignment)
{
    CDevice& device = m_graphics.GetDevice();
    const std::shared_ptr<CBaseTexture> page = m_graphics.GetTextureByIndex(m_pageTexture);
    device.SetTexture(0, page);
    device.SetFVF(SPRITE_VERTEX_FVF);
    uint32_t color = GetArgb();
    // Undoes what an icon may have changed. The colour is captured by reference, so the text goes
    // on in the latest code's colour, not the font's.
    const auto afterIcon = [&](int32_t width) {
        device.SetTexture(0, page);
        device.SetFVF(SPRITE_VERTEX_FVF);
        device.SetRenderState(D3DRS_TEXTUREFACTOR, color);
        x += width;
    };
    const std::string_view laid = layout.text;
    int32_t line = 0;
    for (size_t i = 0; i < laid.size(); ++i) {
        if (HasFormatting()) {
            const SCode code = FindCode(laid, i);
            // i + 1 is at most the text's size, which substr accepts, so on the last character the
            // argument is simply empty.
            const std::string_view argument = laid.substr(i + 1, code.length - 1);
            switch (code.kind) {
            case CODE_COLOR:
                if (code.length == 2)
                    if (const CColor* entry = FindColorCode(static_cast<uint8_t>(laid[i + 1]))) {
                        color = entry->ToArgb();
                        device.SetRenderState(D3DRS_TEXTUREFACTOR, color);
                    }
                break;
            case CODE_FLAG_ICON:
                // The white factor leaves the icon's own colours unchanged under the modulation.
                device.SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
                DrawFlagIcon(std::string(argument), x, y);
                afterIcon(GetCodeWidth(code.kind, USE_TEXTURE_LAYOUT));
                break;
            case CODE_NAMED_ICON:
                device.SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
                DrawNamedIcon(std::string(argument.substr(0, MAX_ICON_NAME)), x, y);
                afterIcon(GetNamedIconWidth());
                break;
            case CODE_PLAIN_ICON:
            case CODE_NUMBER_ICON: {
                const bool plain = code.kind == CODE_PLAIN_ICON;
                const int32_t number = !plain && argument.size() == 2 ? (argument[0] - '0') * 10 + (argument[1] - '0') : 0;
                device.SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
                DrawNumberIcon(plain ? 0 : 1, x, y, number);
                afterIcon(GetCodeWidth(code.kind, USE_TEXTURE_LAYOUT));
                break;
            }
            default:
                break;
            }
            // These two kinds fall through with i unmoved, and the character is drawn as an
            // ordinary one. Other codes are skipped whole.
            if (code.kind != CODE_NONE && code.kind != CODE_DOLLAR_PAIR) {
                i += code.length - 1;
                continue;
            }
        }
        const char c = laid[i];
        if (c == '\n' || c == '\r') {
            y -= GetLineHeight();
            ++line;
            x = anchor;
            // Only a fixed box has an edge or a middle to align to. From an anchor of 100, a line
            // of 60 starts at 40 with alignment 1 and at 70 with alignment 2; in a box sized to
            // its content, lines start at the anchor.
            if (fixedSize && alignment == 1)
                x -= layout.GetWidth(line);
            else if (fixedSize && alignment == 2)
                x -= layout.GetWidth(line) / 2;
            continue;
        }
        const CBitmapGlyph* glyph = GetGlyphs().GetGlyph(static_cast<uint8_t>(c));
        if (glyph == nullptr)
            continue;
        if (glyph->height < 1) {
            x += glyph->xAdvance;
            continue;
        }
        const SGlyphQuad quad = GetGlyphQuad(*glyph, x, y, 1.0f, 0.5f);
        // A strip needs its corners in zigzag order, so that the second triangle shares the edge
        // between the second and third corner.
        const std::array<SSpriteVertex, 4> corners = {{{quad.left, quad.bottom, 1.0f, quad.uLeft, quad.vBottom},
                                                      {quad.right, quad.bottom, 1.0f, quad.uRight, quad.vBottom},
                                                      {quad.left, quad.top, 1.0f, quad.uLeft, quad.vTop},
                                                      {quad.right, quad.top, 1.0f, quad.uRight, quad.vTop}}};
        device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners.data(), sizeof(SSpriteVertex));
        x += GetAdvance(laid, i);
    }
}

// Returns null if there is neither text nor background, or if no texture could be made. In the
// second case the sizes in the request have already been updated.
std::shared_ptr<CTexture> CBitmapFont::RenderToTexture(CTextTextureRequest& request)
{
    if (request.text.empty() && request.background == nullptr)
        return nullptr;
    int32_t width = request.width;
    bool fixedSize = request.fixedSize;
    // A width of zero wraps at the default and leaves fixedSize as requested. Width and height
    // given together always fix the box.
    if (width == 0)
        width = DEFAULT_WRAP_WIDTH;
    else if (request.height != 0)
        fixedSize = true;
    const auto [mx, my] = request.margins;

    SScreenLayout layout;
    const int32_t contentWidth = LayOutTextureText(request.text, width, mx, layout);
    const int32_t contentHeight = layout.lines * GetLineHeight();

    const int32_t boxWidth = fixedSize ? width : contentWidth + 2 * mx;
    const int32_t boxHeight = fixedSize && request.height != 0 ? request.height : contentHeight + 2 * my;
    // On entry textSize is the background image's size, on return the text's, so it must be copied
    // before it is overwritten below.
    const std::array<int32_t, 2> imageSize = request.textSize;
    // The frames of a button's states side by side, each a box of the
    // width over its own part of the background, each with the text.
    const int32_t frames = fixedSize && request.height != 0 ? std::max(request.frameCount, 1) : 1;
    if (frames > 1)
        request.textSize = {boxWidth * frames, boxHeight};
    else if (fixedSize)
        request.textSize = {boxWidth - mx, request.height != 0 ? request.height - my : boxHeight};
    else
        request.textSize = {boxWidth, boxHeight};
    // The texture has to hold all the frames in one row: three frames of 80 by 20 need 240 by 20
    // before rounding.
    const int32_t TW = PowerOfTwo(boxWidth * frames);
    const int32_t TH = PowerOfTwo(boxHeight);
    request.textureSize = {TW, TH};

    CDevice& device = m_graphics.GetDevice();
    // The request's earlier texture is handed over here, so the caller should go on with the
    // returned pointer.
    std::shared_ptr<CTexture> texture = MakeTextTexture(device, std::move(request.texture), TW, TH);
    if (texture == nullptr)
        return nullptr;

    // The glyphs are drawn one texel to one pixel, and point sampling keeps neighbouring glyphs on
    // the page from bleeding in.
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    {
        CTextTextureScope target(device, texture);
        // A text set during a frame is drawn inside the frame's scene.
        const bool began = Succeeded(device.BeginScene());
        device.Clear(D3DCLEAR_TARGET, TEXT_TEXTURE_CLEAR, 1.0f, 0);
        device.SetTransform(D3DTS_WORLD, CMatrix4{});
        device.SetTransform(D3DTS_VIEW, CMatrix4{});
        // One unit is one texel, with y = TH at the top. The depth range from 0 to 1 takes in the
        // 0.5 and 1.0 that the quads use.
        device.SetTransform(D3DTS_PROJECTION, MatrixOrthoOffCenterLH(0.0f, static_cast<float>(TW), 0.0f,
                                                                     static_cast<float>(TH), 0.0f, 1.0f));
        if (request.background != nullptr) {
            device.SetTexture(0, request.background);
            // With blending off the background replaces the cleared texels, its alpha included.
            device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
            if (frames > 1)
                DrawFramesBackground(request.textSize, TH, imageSize);
            else
                DrawBackground(request.margins, request.textureSize, request.textSize, imageSize);
        }
        // The colour is the page's texel times the texture factor, the alpha the page's alone, so
        // the alpha of the text colour has no effect here.
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        // The glyphs blend over the background by the page's alpha.
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device.SetRenderState(D3DRS_TEXTUREFACTOR, GetArgb());

        int32_t x = mx;
        int32_t anchor = mx;
        int32_t y = TH - my;
        if (fixedSize) {
            const int32_t first = layout.GetWidth(0);
            // In a box 200 wide with margin 10, a first line of 60 starts at 100 - 30 = 70 when
            // centred and at 189 - 60 = 129 when aligned right.
            if (request.alignment == 2) {
                anchor = boxWidth / 2;
                x = anchor - first / 2;
            } else if (request.alignment == 1) {
                anchor = boxWidth - mx - 1;
                x = anchor - first;
            }
            // Over a background the lines are centred in the height: TH 64, a box of 40 and
            // content of 20 put the first top at 64 - 10 = 54.
            if (request.background != nullptr)
                y = TH - (boxHeight - contentHeight) / 2;
        }
        // Start and anchor move together by one box width, so that later lines stay in their own
        // frame.
        for (int32_t frame = 0; frame < frames; ++frame)
            DrawTextureText(layout, x + frame * boxWidth, anchor + frame * boxWidth, y, fixedSize, request.alignment);
        device.SetTexture(0, nullptr);
        if (began)
            device.EndScene();
    }
    // Sets fixed values rather than the ones found on entry, so a caller that needs other filters
    // or another factor must set them again.
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
    return texture;
}
