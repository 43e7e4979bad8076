// The text sprite: the screen object of a text sprite type. It renders its
// text with a font (found by name) into a texture of its own, over the
// type's background texture or one named with the text, and shows that
// texture as a quad drawn with the button-state effect. Like a button it
// keeps a state (1 up, 2 down, 3 over, 4 disable) that picks the technique,
// a value, crops and a rotation (radians).
//
// The text is rendered when it is set while the sprite is shown, and when a
// hidden sprite whose text changed (or whose texture was given back when it
// was hidden) is shown again; between those the texture is drawn as it is.
// A device reset renders it again. A text set during a frame is rendered
// only after the frame, when the sprite draws without a texture.
#pragma once

#include "engine/graphics/devicelistener.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/spritetype.h"

#include <array>
#include <memory>
#include <string>

class CEffectParameter;
class CFont;
class CTextSpriteType;
class CTexture;

class CTextSprite final : public CSprite, public CDeviceListener
{
public:
    CTextSprite(uint32_t packedScreenSize, CTextSpriteType& type);
    ~CTextSprite() override;

    // The type's click sound.
    const std::string& GetResourceName() const override;
    // The technique of the state.
    void Refresh() override;
    const std::string& GetSecondaryResourceName() const override { return *m_technique; }
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // Shown again after a change, renders the text.
    void Show() override;
    // Gives back the background and the text texture.
    void Hide() override;
    // The point, turned by the rotation about the lower-left corner, inside
    // one frame of the text's box: 1.0; else 0.0.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void SetValue(float value) override { m_value = value; }
    float GetValue() const override { return m_value; }
    // The button state.
    void SetFrame(int16_t state) override { m_state = state; }
    int16_t GetFrame() const override { return m_state; }
    void SetRotationZ(float angle) override;
    // One frame of the rendered text's box.
    SObjectSize GetSize() const override;
    // Crops (right, bottom) and (left, top) in texture pixels.
    void SetCornerSize(int16_t right, int16_t bottom) override;
    void SetCornerSize2(int16_t left, int16_t top) override;
    // The text in the font, with the stored background, box and margins,
    // the alignment and a fixed size.
    void SetFormattedText(CGraphics& graphics, const std::string& text, const std::string& font,
                          int32_t alignment) override;
    // Sets the text and how it is rendered: the font, the background (the
    // type's when empty), the box, the margins, the alignment and whether
    // the box keeps its size (the text is then cut to fit it).
    void RenderText(CGraphics& graphics, const std::string& text, const std::string& font,
                    const std::string& background, int32_t width, int32_t height, int32_t marginX, int32_t marginY,
                    int32_t alignment, bool fixedSize) override;
    void SetTextAndFont(const std::string& text, const std::string& font, const std::string& background,
                        int32_t width, int32_t height, int32_t marginX, int32_t marginY, int32_t alignment,
                        bool fixedSize) override;
    // Kept; the quad is built again.
    void SetSize(uint32_t packedSize) override;
    // A text sprite has no sprite-type texture.
    const CSpriteTexture* GetTexture() const override { return nullptr; }

    void OnLostDevice() override;
    void OnResetDevice() override;

    CTextSpriteType& GetTextSpriteType() const { return m_textType; }
    const std::shared_ptr<CTexture>& GetTextTexture() const { return m_texture; }
    // The used part of the text texture, and its whole size.
    std::array<int32_t, 2> GetTextureSize() const { return {m_textureWidth, m_textureHeight}; }
    std::array<int32_t, 2> GetTexturePowerOfTwoSize() const { return {m_texturePow2Width, m_texturePow2Height}; }
    const std::string& GetBackgroundName() const { return m_backgroundName; }
    bool NeedsRender() const { return m_needsRender; }
    // The quad as last built: bottom-left, top-left, bottom-right, top-right.
    const std::array<SSpriteVertex, 4>& GetVertices() const { return m_vertices; }

private:
    void BuildVertices();
    void ReleaseBackground();
    // Renders the stored text with the stored values.
    void RenderStoredText();

    CTextSpriteType& m_textType;
    float m_value = 0.0f;
    int16_t m_state = 1;
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropLeft = 0;
    uint16_t m_cropTop = 0;
    bool m_needsRender = false;
    std::string m_backgroundName;
    std::shared_ptr<CBaseTexture> m_background;
    // Whether a reference on the background name is held.
    bool m_backgroundHeld = false;
    int32_t m_backgroundWidth = 0;
    int32_t m_backgroundHeight = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    int32_t m_marginX = 0;
    int32_t m_marginY = 0;
    std::string m_fontName;
    CGraphics* m_graphics;
    std::shared_ptr<CTexture> m_texture;
    // Set while a device loss took the texture, so that the reset renders
    // the text again.
    bool m_textureLost = false;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_texturePow2Width = 0;
    int32_t m_texturePow2Height = 0;
    int32_t m_frames = 1;
    int32_t m_alignment = 0;
    bool m_fixedSize = false;
    const CEffectParameter* m_tex0 = nullptr;
    const CEffectParameter* m_worldViewProjection = nullptr;
    std::array<SSpriteVertex, 4> m_vertices{};
    CPrimitivesContainer m_quad{false, PRIMITIVE_TRIANGLE_STRIP};
    CMatrix4 m_projection;
    int32_t m_frame = 0;
    float m_frameWidthU = 0.0f;
    float m_rotation = 0.0f;
    uint32_t m_packedSize = 0;
    const std::string* m_technique;
};
