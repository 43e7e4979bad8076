// A text drawn on the screen in a bitmap font: the visual of the buttons that
// show a text. It is a screen object whose size is its
// box (the box's own size when fixed, else the size the text takes wrapped
// at the box's width), drawn with its upper-left corner at its position.
#pragma once

#include "engine/graphics/textelement.h"

#include <cstdint>
#include <string>

class CBitmapFont;
class CGraphics;

class CGuiText : public CTextElement
{
public:
    // The font is looked up by name; a name that is no bitmap font draws
    // nothing.
    CGuiText(CGraphics& graphics, const std::string& font);

    // The box the text is laid out in, its margins, its alignment (0 left,
    // 1 right, 2 centred) and whether it keeps the box's size.
    void SetBox(int32_t width, int32_t height, int32_t marginX, int32_t marginY, int32_t alignment, bool fixedSize);
    void SetFont(const std::string& font);
    bool SetText(const std::string& text) override;
    void SetTextAndFont(const std::string& text, const std::string& font, const std::string& background,
                        int32_t width, int32_t height, int32_t marginX, int32_t marginY, int32_t alignment,
                        bool fixedSize) override;
    void Rebuild() override { Measure(); }

    SObjectSize GetSize() const override { return {m_width, m_height}; }
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // Inside the box at the screen position, edges included.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

    CBitmapFont* GetFont() const { return m_font; }
    const std::string& GetFontName() const { return m_fontName; }

private:
    void Measure();

    CGraphics& m_graphics;
    CBitmapFont* m_font = nullptr;
    std::string m_fontName;
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    int32_t m_marginX = 0;
    int32_t m_marginY = 0;
    int32_t m_alignment = 0;
    bool m_fixedSize = false;
};
