// The screen types drawn by an effect of their own over one fixed rectangle:
// the scrolling sprite ("scrollingSprite"), whose effect shifts the texture
// by a step counter, and the progress bar ("progressbartype"), whose effect
// fills the rectangle from a value with two colours. The type holds the
// texture, the effect (registered under its own file name) and the four
// vertices; the objects hold a rotation and their own value.
//
// Such a type keeps its effect to itself: the 2D pass does not begin it, the
// type's draw runs the effect's whole pass.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/spritetype.h"

#include <array>

// The two colours of a progress bar's effect: "vFirstColor" and
// "vSecondColor" (red, green, blue, alpha).
void SetBarColours(CShaderEffect& effect, const CColor& first, const CColor& second);

class CEffectQuadType : public C2DObjectType
{
public:
    explicit CEffectQuadType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CEffectQuadType() override;

    // "textureFile1", "size", "effectFile", "horizontal",
    // "allwaystransparent".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Unload(CGraphics& graphics) override;

    // Strictly inside (origin, origin + size) on both axes.
    bool HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const override;
    bool IsTransparentAt(const CPoint&, int16_t) const override { return m_alwaysTransparent; }
    void SetAlwaysTransparent(bool alwaysTransparent) override { m_alwaysTransparent = alwaysTransparent; }

    CPoint GetQuadSize() const { return m_size; }
    const std::array<SSpriteVertex, 4>& GetVertices() const { return m_vertices; }
    CShaderEffect* GetOwnEffect() const;

protected:
    // The effect and the first texture; then the quad.
    void LoadEffectAndTexture(CGraphics& graphics);
    // (0, 0), (0, h), (w, 0), (w, h) with the texture's u along x when
    // horizontal, along y otherwise.
    void BuildQuad();
    // The effect's technique is chosen and its parameters set: one pass over
    // the quad with the transform times the screen's projection.
    void DrawQuad(CGraphics& graphics, CDevice& device, CShaderEffect& effect, const CMatrix4& transform);
    void ReleaseTexture(int32_t& index);

    CGraphics& m_graphics;
    std::string m_effectFile;
    std::string m_textureFile1;
    int32_t m_textureIndex1 = -1;
    CPoint m_size;
    uint32_t m_effectIndex = 0;
    bool m_horizontal = true;
    std::array<SSpriteVertex, 4> m_vertices{};
    bool m_alwaysTransparent = false;
    float m_uMax = 1.0f;
    float m_vMax = 1.0f;
};

// A screen object of such a type: its draw turns the transform by its
// rotation; its hit test turns the point back.
class CEffectQuadSprite : public CSprite
{
public:
    CEffectQuadSprite(uint32_t packedScreenSize, CEffectQuadType& type);

    void SetRotationZ(float angle) override { m_rotation = angle; }
    // The type's rectangle.
    SObjectSize GetSize() const override;
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    const CSpriteTexture* GetTexture() const override { return nullptr; }

protected:
    CMatrix4 TurnedTransform(const CMatrix4& world) const;

    CEffectQuadType& m_quadType;
    float m_rotation = 0.0f;
};

class CScrollingSpriteType final : public CEffectQuadType
{
public:
    using CEffectQuadType::CEffectQuadType;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;
    // "tec0" without a texture, else "ScrollTech" shifted by (frame - 1) /
    // step.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, uint16_t frame);

    int32_t GetStep() const { return m_step; }

private:
    // At least 1: a step of 0 would leave no scroll position.
    int32_t m_step = 1;
};

class CScrollingSprite final : public CEffectQuadSprite
{
public:
    CScrollingSprite(uint32_t packedScreenSize, CScrollingSpriteType& type);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The scroll position, modulo the type's step.
    void SetFrame(int16_t frame) override;
    int16_t GetFrame() const override { return static_cast<int16_t>(m_position); }
    void SetTag(int16_t tag) override { SetFrame(tag); }
    int32_t GetTag() const override { return m_position; }

private:
    CScrollingSpriteType& m_scrollingType;
    uint16_t m_position = 0;
};

class CProgressBarType final : public CEffectQuadType
{
public:
    using CEffectQuadType::CEffectQuadType;
    ~CProgressBarType() override;

    // The shared keys and "textureFile2", "color", "colortwo".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;
    // "tec0" unless both textures are there, else "ColorProgress"; filled to
    // progress / 100 of the second texture's extent.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, uint16_t progress,
              const CColor& first, const CColor& second);

    const CColor& GetFirstColour() const { return m_colour; }
    const CColor& GetSecondColour() const { return m_colourTwo; }
    float GetUMax() const { return m_uMax; }
    float GetVMax() const { return m_vMax; }

private:
    CColor m_colour;
    CColor m_colourTwo;
    std::string m_textureFile2;
    int32_t m_textureIndex2 = -1;
};

class CProgressBar final : public CEffectQuadSprite
{
public:
    CProgressBar(uint32_t packedScreenSize, CProgressBarType& type);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // 0 to 100; more is 100.
    void SetProgress(uint16_t progress) { m_progress = std::min<uint16_t>(progress, 100); }
    uint16_t GetProgress() const { return m_progress; }
    void SetTag(int16_t tag) override { SetProgress(static_cast<uint16_t>(tag)); }
    int32_t GetTag() const override { return m_progress; }

private:
    CProgressBarType& m_barType;
    uint16_t m_progress = 0;
    CColor m_first;
    CColor m_second;
};
