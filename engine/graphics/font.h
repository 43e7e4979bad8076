// The font interface every text object draws and measures through. Two kinds
// exist: the bitmap font (bitmapfont.h; keyword "bitmapfont" in a
// "bitmapfonts" block), whose glyphs come from a ".fnt" file and its page,
// and the system font (keyword "font" in a "fonts" block), laid out from a
// font face. Both sit in the graphics manager's font tables and are found by
// name with CGraphics::FindObjectType.
//
// Texts are Windows-1252 bytes. Main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/objecttype.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CBaseTexture;
class CTexture;

// What a font renders into a texture: the text in a box over an optional
// background image, and what comes back.
struct CTextTextureRequest
{
    // A texture of an earlier call, kept when the new texture size is its
    // size; null for none.
    std::shared_ptr<CTexture> texture;
    // Out: the texture's width and height (powers of two).
    std::array<int32_t, 2> textureSize{64, 64};
    // In: the background image's width and height; out: the size of the
    // text's box in the texture.
    std::array<int32_t, 2> textSize{};
    std::string text;
    // Drawn behind the text, cut in nine parts by the margins; null for
    // none.
    std::shared_ptr<CBaseTexture> background;
    // The box; a width of 0 leaves it to the text, a height of 0 makes it as
    // high as the text.
    int32_t width = 0;
    int32_t height = 0;
    // The text's margins inside the box, also the background's corner size.
    std::array<int32_t, 2> margins{};
    // 0 left, 1 right, 2 centred.
    int32_t alignment = 0;
    // The box keeps the given width (and height, when not 0); given both,
    // the box is fixed whatever this says.
    bool fixedSize = false;
    // The system font draws the text this many times side by side, and
    // stretches the background over the frames when framed.
    int32_t frameCount = 1;
    bool framed = false;
};

class CFont : public CObjectType
{
public:
    // "effect" (yes / no): whether formatting codes are honoured; the base
    // keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Fonts load their resources when their block has been read.
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}

    // Draws the text in a box on the screen at the position (pixels from the
    // upper-left corner), anchored by the orientation and aligned; the size
    // is the screen's (see each kind).
    virtual void DrawText(const std::string& text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                          int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY,
                          std::array<int32_t, 2>& size) = 0;
    // Draws a short text in the world, at the position along the right and
    // up axes, with the alpha; nothing in the base.
    virtual void DrawWorldText(const std::string& text, int32_t alignment, int32_t wrapWidth,
                               const CVector3& position, const CVector3& up, const CVector3& right, float scale,
                               float alpha);
    // The height of the text's box; 0 for a bitmap font.
    virtual int32_t GetTextHeight(const std::string& text) = 0;
    // The width of the widest line.
    virtual int32_t GetTextWidth(const std::string& text) = 0;
    // The face's height in pixels; 0 for a bitmap font.
    virtual int32_t GetFontSize() const = 0;
    // The text as it fits the box (width 0 means 320) inside the margins,
    // cut with a mark of omission when it does not. Nothing in the base.
    virtual void TruncateToFit(const std::string& text, std::string& out, int32_t boxWidth, int32_t boxHeight,
                               int32_t marginX, int32_t marginY);
    // The size the text takes wrapped at the width (0 means 320), margins
    // included, as width and height. Nothing in the base.
    virtual void MeasureText(const std::string& text, int32_t boxWidth, int32_t boxHeight, int32_t marginX,
                             int32_t marginY, std::array<uint16_t, 2>& size);
    // Renders the text into a render-target texture of the request's size
    // rules, reusing the request's texture when its size fits, and writes
    // the sizes back. The texture belongs to the caller; null when there is
    // nothing to render or no texture can be made. Null in the base.
    virtual std::shared_ptr<CTexture> RenderToTexture(CTextTextureRequest& request);
    // One saved colour, not a stack: a second push overwrites the first save.
    // The colour reads back from its ARGB value.
    virtual void PushColor(const CColor& color);
    virtual CColor GetColor() const;
    virtual void PopColor();
    // The width of "O".
    virtual int32_t GetCharWidth() = 0;

    bool HasFormatting() const { return m_formatting; }
    // The colour the texts are drawn in, as ARGB.
    uint32_t GetArgb() const { return m_color; }
    // Turns formatting on; the argument is not consulted.
    void EnableFormatting(bool) { m_formatting = true; }

    // The ARGB value of a colour: each channel times 255, truncated, masked
    // to 8 bits; and back, each byte divided by 255.
    static uint32_t PackColor(const CColor& color);
    static CColor UnpackColor(uint32_t argb);

protected:
    uint32_t m_color = 0;
    uint32_t m_savedColor = 0;
    CColor m_colorValue;
    CColor m_savedColorValue;

private:
    bool m_formatting = true;
};
