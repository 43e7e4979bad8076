/*
 * Converts between screen pixels, y down from the upper-left corner, and the centred y-up
 * translations kept in the matrices. PixelTranslation goes one way; GetPosition and
 * ScreenPositionWithHeight go back. Both directions need the object's height, because the matrix
 * places the lower edge while pixel positions name the upper one.
 */
#include "engine/graphics/textelement.h"

CTextElement::CTextElement(uint32_t packedScreenSize)
    : m_screenWidth(static_cast<uint16_t>(packedScreenSize & 0xFFFFu)),
      m_screenHeight(static_cast<uint16_t>(packedScreenSize >> 16))
{
}

// Undoes PixelTranslation with the height of this moment. If GetSize's height grows from 20 to 30
// after the position was set, the y read back is 10 less.
CPoint CTextElement::GetPosition() const
{
    const float width = static_cast<float>(m_screenWidth);
    const float height = static_cast<float>(m_screenHeight);
    const float h = static_cast<float>(GetSize().height);
    return CPoint{static_cast<int32_t>(GetLocalTransform().m[3][0] + width * 0.5f),
                  static_cast<int32_t>(-(GetLocalTransform().m[3][1] - height * 0.5f + h))};
}

// On an 800 x 600 screen, position (10, 5) with height 20 gives x = 10 - 400 = -390 and y = 300 -
// 20 - 5 = 275.
CMatrix4 CTextElement::PixelTranslation(const CPoint& position) const
{
    const float h = static_cast<float>(GetSize().height);
    return MatrixTranslation(static_cast<float>(position.x) - static_cast<float>(m_screenWidth) * 0.5f,
                             static_cast<float>(m_screenHeight) * 0.5f - h - static_cast<float>(position.y), -1.0f);
}

void CTextElement::SetScreenPosition(const CPoint& position)
{
    m_screenX = static_cast<float>(position.x);
    m_screenY = static_cast<float>(position.y);
    SetWorldTransform(PixelTranslation(position));
}

void CTextElement::SetPosition(const CPoint& position)
{
    // The pixel position is kept beside the matrix so that a derived object can place itself again
    // once its height changes.
    m_screenX = static_cast<float>(position.x);
    m_screenY = static_cast<float>(position.y);
    ChangeLocal() = PixelTranslation(position);
}

void CTextElement::Move(const CPoint& offset)
{
    // The offset is in the matrix's y-up units: (0, 5) raises the object, and GetPosition's y
    // drops by 5. m_screenX and m_screenY keep their old values.
    CMatrix4& local = ChangeLocal();
    local = local * MatrixTranslation(static_cast<float>(offset.x), static_cast<float>(offset.y), 0.0f);
}

CVector2 CTextElement::ScreenPositionWithHeight(const CMatrix4& world, float height) const
{
    return CVector2{static_cast<float>(m_screenWidth) * 0.5f + world.m[3][0],
                    -(world.m[3][1] - static_cast<float>(m_screenHeight) * 0.5f + height)};
}

float CTextElement::GetCornerHeight() const
{
    // The own height steps in only when both sides are zero; a size of (0, 12) still gives 12.
    const SObjectSize size = GetSize();
    return static_cast<float>(size == SObjectSize{} ? m_height : size.height);
}

CVector2 CTextElement::GetScreenPosition() const
{
    return ScreenPositionWithHeight(GetPlacedTransform(), GetCornerHeight());
}

CVector2 CTextElement::GetDrawnScreenPosition() const
{
    return ScreenPositionWithHeight(GetWorldTransform(), GetCornerHeight());
}

CVector2 CTextElement::GetScreenPositionForSize(uint32_t packedSize) const
{
    return ScreenPositionWithHeight(GetPlacedTransform(), static_cast<float>(static_cast<uint16_t>(packedSize >> 16)));
}

float CTextElement::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    const CMatrix4& world = GetWorldTransform();
    const float left = static_cast<float>(static_cast<int32_t>(world.m[3][0]));
    const float top = static_cast<float>(static_cast<int32_t>(-world.m[3][1]));
    const bool inside = left <= x && x <= left + static_cast<float>(m_width) && top <= y &&
                        y <= top + static_cast<float>(m_height);
    return inside ? 1.0f : 0.0f;
}

bool CTextElement::SetText(const std::string& text)
{
    m_text = text;
    return true;
}

void CTextElement::SetOwnSize(int16_t width, int16_t height)
{
    m_width = width;
    m_height = height;
}
