// The screen object: a graphical object placed in screen pixels, the base of
// sprites, text sprites and the other 2D drawables of the interface, and,
// used as it is, the invisible container of a window's elements.
//
// Pixel positions have their origin at the upper-left corner of the screen
// with y growing downward; the matrices hold the centred, y-up coordinates of
// the interface's orthographic camera, so a position p of an object of
// height h becomes the translation (p.x - W / 2, H / 2 - h - p.y, -1) for a
// screen of W x H pixels (the one the object was made for).
#pragma once

#include "engine/graphics/graphicalobject.h"

#include <string>

class CTextElement : public CGraphicalObject
{
public:
    // The screen size packed as width in the low 16 bits, height in the high.
    explicit CTextElement(uint32_t packedScreenSize);

    // From the local matrix, truncated toward zero.
    CPoint GetPosition() const override;
    // Writes the world matrix directly.
    void SetScreenPosition(const CPoint& position) override;
    // Writes the local matrix.
    void SetPosition(const CPoint& position) override;
    // local = local x translation (x, y, 0).
    void Move(const CPoint& offset) override;
    // The upper-left corner in screen pixels where the next pass draws it
    // (GetPlacedTransform); the height is GetSize's, or the own height when
    // GetSize answers (0, 0).
    CVector2 GetScreenPosition() const override;
    // As GetScreenPosition with the height of a packed size (high 16 bits).
    virtual CVector2 GetScreenPositionForSize(uint32_t packedSize) const;
    // 1.0 when the point lies on the own rectangle at the world translation,
    // edges included; 0.0 otherwise.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void SetSecondaryValue(float value) override { m_secondaryValue = value; }
    // Kept for hit tests; the matrix is not scaled.
    void SetScale(float scale) override { m_scale = scale; }
    float GetScale() const override { return m_scale; }
    bool SetText(const std::string& text) override;
    const std::string& GetText() const override { return m_text; }

    float GetSecondaryValue() const { return m_secondaryValue; }
    uint16_t GetScreenWidth() const { return m_screenWidth; }
    uint16_t GetScreenHeight() const { return m_screenHeight; }
    // The own size, set by the derived kinds.
    void SetOwnSize(int16_t width, int16_t height);

protected:
    CMatrix4 PixelTranslation(const CPoint& position) const;
    CVector2 ScreenPositionWithHeight(const CMatrix4& world, float height) const;
    float GetCornerHeight() const;
    // The corner at the world matrix as the last pass placed it: the hit
    // tests, which run inside the passes.
    CVector2 GetDrawnScreenPosition() const;

    float m_secondaryValue = 0.0f;
    float m_scale = 1.0f;
    float m_screenX = 0.0f;
    float m_screenY = 0.0f;
    uint16_t m_screenWidth;
    uint16_t m_screenHeight;
    std::string m_text;
    int16_t m_width = 0;
    int16_t m_height = 0;
};
