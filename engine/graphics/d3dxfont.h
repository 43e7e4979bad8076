// The system font ("font" in a "fonts" block of the graphics definition
// files): a font face by name and pixel height, laid out like a Windows
// DrawText (device/fontface.h). It knows no formatting codes, kerning or
// icons and draws nothing in the world. Its character set follows the
// language of the texts: Central European for the fourth language, Cyrillic
// for every other, so that it shows the texts the bitmap fonts' code page
// cannot hold.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/font.h"

#include <memory>
#include <string>
#include <string_view>

class CFontFace;
class CGraphics;

class CD3DXFont final : public CFont
{
public:
    // The language whose texts the fonts read after this call: the column
    // of the localisation tables (1 English ... 13 Finnish).
    static void SetTextLanguage(int32_t language);
    static int32_t GetTextLanguage();

    explicit CD3DXFont(CGraphics& graphics);
    ~CD3DXFont() override;

    // "height" (unsigned), "fontName", "charSet" (kept, not used), "color"
    // (decimal, 0x hexadecimal or leading-0 octal ARGB); the font keys
    // otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Makes the face; a face that cannot be made leaves the font drawing
    // and measuring nothing.
    void OnReadEnd() override;

    // The text in the box (width 0: the screen's width from its left edge)
    // at the position moved by the current world transform, anchored by the
    // orientation (0 upper left, 2 lower left, 4 centre; another draws at
    // the origin), aligned (0 left, 1 right, 2 centred; centred vertically
    // too with orientation 4) and wrapped at the box's width. A size of
    // (0, 0) becomes the screen's size and is written back.
    void DrawText(const std::string& text, int32_t alignment, int32_t orientation, int32_t x, int32_t y,
                  int32_t boxWidth, int32_t boxHeight, int32_t marginX, int32_t marginY,
                  std::array<int32_t, 2>& size) override;
    // Renders the text (frame count times side by side) into a texture,
    // over the background cut in nine parts when framed, else stretched.
    std::shared_ptr<CTexture> RenderToTexture(CTextTextureRequest& request) override;
    // The lines' height; 0 for an empty text.
    int32_t GetTextHeight(const std::string& text) override;
    // The widest line with its trailing blanks (of the first 4094
    // characters); 0 for an empty text.
    int32_t GetTextWidth(const std::string& text) override;
    int32_t GetFontSize() const override { return static_cast<int32_t>(m_height); }
    // The text cut to the longest start that fits the box with "..." (no
    // blank before it); out is left alone when the text fits, when nothing
    // fits, and for an empty text.
    void TruncateToFit(const std::string& text, std::string& out, int32_t boxWidth, int32_t boxHeight,
                       int32_t marginX, int32_t marginY) override;
    // The size of the text wrapped in the box; out is left alone for an
    // empty text.
    void MeasureText(const std::string& text, int32_t boxWidth, int32_t boxHeight, int32_t marginX,
                     int32_t marginY, std::array<uint16_t, 2>& size) override;
    int32_t GetCharWidth() override;

    const std::string& GetFaceName() const { return m_faceName; }
    const std::string& GetCharSetName() const { return m_charSetName; }
    // The character set the face was made with; 0 before.
    uint8_t GetCharSet() const { return m_charSet; }
    bool HasFace() const { return m_face != nullptr; }

private:
    // The text's rectangle laid out from the given one by the format.
    SRect Measure(std::string_view text, const SRect& rect, uint32_t format);

    CGraphics& m_graphics;
    std::unique_ptr<CFontFace> m_face;
    std::string m_faceName;
    uint32_t m_height = 0;
    std::string m_charSetName;
    uint8_t m_charSet = 0;
    int32_t m_extraWidth = -1;
};
