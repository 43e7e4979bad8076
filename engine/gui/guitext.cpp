/*
 * Lays out a text in a bitmap font and draws it as a screen object. A change of text, font or box
 * ends in Measure, which works out the size anew and passes it to the base class. Draw and HitTest
 * both start from the drawn screen position and use that size, so the mouse finds the text where
 * it is laid out.
 */
#include "engine/gui/guitext.h"

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/guitype.h"

#include <array>

namespace {

// The base class takes the resolution as one packed value: 1024 by 768 becomes 0x03000400.
uint32_t ScreenSize(const CGraphics& graphics)
{
    const auto [width, height] = graphics.GetResolution();
    return PackPoint(width, height);
}

} // namespace

CGuiText::CGuiText(CGraphics& graphics, const std::string& font)
    : CTextElement(ScreenSize(graphics)), m_graphics(graphics)
{
    SetFont(font);
}

void CGuiText::SetFont(const std::string& font)
{
    m_fontName = font;
    // The cast gives null for an object type of another kind; Measure then keeps the plain box
    // size and Draw returns early.
    m_font = dynamic_cast<CBitmapFont*>(m_graphics.FindObjectType(font));
    Measure();
}

void CGuiText::SetBox(int32_t width, int32_t height, int32_t marginX, int32_t marginY, int32_t alignment,
                      bool fixedSize)
{
    m_boxWidth = width;
    m_boxHeight = height;
    m_marginX = marginX;
    m_marginY = marginY;
    m_alignment = alignment;
    m_fixedSize = fixedSize;
    Measure();
}

bool CGuiText::SetText(const std::string& text)
{
    m_text = text;
    Measure();
    return true;
}

void CGuiText::SetTextAndFont(const std::string& text, const std::string& font, const std::string&, int32_t width,
                              int32_t height, int32_t marginX, int32_t marginY, int32_t alignment, bool fixedSize)
{
    m_text = text;
    // The lookup by name is skipped when the font stays the same. SetBox measures in either case,
    // so the text stored above takes effect.
    if (font != m_fontName)
        SetFont(font);
    SetBox(width, height, marginX, marginY, alignment, fixedSize);
}

// The size changes where the object lies, which its height decides: keep the
// pixel position.
void CGuiText::Measure()
{
    const CPoint position = GetPosition();
    int32_t width = m_boxWidth;
    int32_t height = m_boxHeight;
    if (!m_fixedSize && m_font != nullptr) {
        std::array<uint16_t, 2> size{};
        m_font->MeasureText(m_text, m_boxWidth, m_boxHeight, m_marginX, m_marginY, size);
        // With a box 200 wide and a text measuring 120, left-aligned text shrinks the object to
        // 120, while other alignments keep 200 because they place the text against the full width.
        if (m_boxWidth == 0 || size[0] < m_boxWidth)
            width = m_alignment == 0 ? size[0] : m_boxWidth;
        height = size[1];
    }
    SetOwnSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
    SetPosition(position);
}

void CGuiText::Draw(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    if (m_font == nullptr || m_text.empty())
        return;
    // The font places its glyphs on the screen itself, on the interface's
    // plane.
    CMatrix4 plane;
    plane.m[3][2] = -1.0f;
    device.SetTransform(D3DTS_WORLD, plane);
    const CVector2 corner = GetDrawnScreenPosition();
    const int32_t x = static_cast<int32_t>(corner.x);
    const int32_t y = static_cast<int32_t>(corner.y);
    std::array<int32_t, 2> screen{};
    // In the object's colour when one was given.
    const bool coloured = !(GetColor() == CColor());
    // The font is shared by name, so the pushed colour must be popped again after drawing; both
    // steps test the same flag.
    if (coloured)
        m_font->PushColor(GetColor());
    m_font->DrawText(m_text, m_alignment, 0, x, y, m_width, m_height, m_marginX, m_marginY, screen);
    if (coloured)
        m_font->PopColor();
}

float CGuiText::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    const CVector2 corner = GetDrawnScreenPosition();
    const bool inside = corner.x <= x && x <= corner.x + static_cast<float>(m_width) && corner.y <= y &&
                        y <= corner.y + static_cast<float>(m_height);
    return inside ? 1.0f : 0.0f;
}
