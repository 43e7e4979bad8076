/*
 * Computes the rise, fade and size of a map text from its running time and draws it turned towards
 * the camera. SetValue turns time into a value, from which the getters derive what Draw passes to
 * the font. Fixed texts read position and scale from the type at each draw, so the type must
 * outlive the text.
 */
#include "engine/graphics/animatedmaptext.h"

#include "engine/graphics/animatedmaptexttype.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/viewport.h"

CAnimatedMapText::CAnimatedMapText(CGraphics& graphics, void* context, const CTextFormat& format,
                                   CAnimatedMapTextType& type, float value, float duration, bool fixed)
    : m_context(context),
      m_font(dynamic_cast<CFont*>(graphics.FindObjectType("AnimatedMapText"))),
      m_format(format),
      m_value(value),
      m_speed(type.GetSpeed()),
      m_duration(duration),
      m_textType(type),
      m_fixed(fixed)
{
    SetType(&type);
    const float span = duration * m_speed;
    // The inverse of SetValue: value 5 with duration 10 and speed 0.5 gives a span of 5 and a time
    // of 1.
    if (span != 0.0f)
        m_time = value / span;
}

void CAnimatedMapText::SetValue(float time)
{
    m_time = time;
    m_value = m_speed * m_duration * time;
    // Reaching the duration exactly does not finish the text, only passing it does. The mark is
    // not cleared by a later, smaller time.
    if (m_value > m_duration) {
        m_value = m_duration;
        m_done = true;
    }
}

void CAnimatedMapText::AddToValue(float amount)
{
    SetValue(m_time + amount);
}

float CAnimatedMapText::GetAlpha() const
{
    if (m_fixed || !(m_value > 0.75f * m_duration))
        return 1.0f;
    // With duration 10 and value 9 this is 1 / 2.5 = 0.4.
    return (m_duration - m_value) / (0.25f * m_duration);
}

CVector3 CAnimatedMapText::GetTextPosition() const
{
    return m_fixed ? m_textType.GetPosition() : CVector3{0.0f, 3.0f * m_value, 0.0f};
}

float CAnimatedMapText::GetTextSize() const
{
    // With duration 10 the size is 5 while opaque, 8 at alpha 0.4 and 10 when fully faded.
    return m_fixed ? m_textType.GetScale() : m_duration - 0.5f * m_duration * GetAlpha();
}

int32_t CAnimatedMapText::GetAlignment() const
{
    return m_fixed ? m_format.format : 2;
}

void CAnimatedMapText::Draw(CGraphics& graphics, CDevice&, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    if (m_font == nullptr)
        return;
    const CViewport* viewport = graphics.GetCurrentViewport();
    const CMatrix4& view = (viewport != nullptr ? *viewport : graphics.GetDefaultViewport()).GetCamera().GetViewMatrix();
    // The first two columns of the view matrix are the camera's right and up axes in world space.
    const CVector3 up = Vec3Normalize({view.m[0][1], view.m[1][1], view.m[2][1]});
    const CVector3 right = Vec3Normalize({view.m[0][0], view.m[1][0], view.m[2][0]});
    m_font->PushColor(m_format.color);
    m_font->DrawWorldText(m_format.text, GetAlignment(), 320, GetTextPosition(), up, right, GetTextSize(),
                          GetAlpha());
    m_font->PopColor();
}
