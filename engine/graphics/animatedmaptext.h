// A short text floating over the map: it rises from its position as its time
// runs (value = speed x duration x time, up to the duration), fades out over
// the last quarter and grows as it fades. A fixed text stays at its type's
// position with the type's scale, opaque, aligned as its text format says.
// It is drawn with the font named "AnimatedMapText" as world text facing the
// camera of the current viewport; without that font it draws nothing.
//
// The map makes it with an animated map text type, advances it with
// AddToValue, reads GetRise and deletes it when it is done.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/textformat.h"

class CAnimatedMapTextType;
class CFont;
class CGraphics;

class CAnimatedMapText final : public C3DObject
{
public:
    // The context is kept for the map and not used here. A duration or
    // speed of 0 starts the time at 0.
    CAnimatedMapText(CGraphics& graphics, void* context, const CTextFormat& format, CAnimatedMapTextType& type,
                     float value, float duration, bool fixed);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // Sets the time; the value follows, clamped to the duration (which marks
    // the text done when passed).
    void SetValue(float time) override;
    // The time.
    float GetValue() const override { return m_time; }
    void AddToValue(float amount) override;

    // How far the text has risen, 0 to the duration.
    float GetRise() const { return m_value; }
    bool IsDone() const { return m_done; }
    // The alpha, position, size and alignment the next draw uses.
    float GetAlpha() const;
    CVector3 GetTextPosition() const;
    float GetTextSize() const;
    int32_t GetAlignment() const;
    void* GetContext() const { return m_context; }

private:
    void* m_context;
    CFont* m_font;
    CTextFormat m_format;
    float m_time = 0.0f;
    float m_value;
    float m_speed;
    float m_duration;
    bool m_done = false;
    CAnimatedMapTextType& m_textType;
    bool m_fixed;
};
