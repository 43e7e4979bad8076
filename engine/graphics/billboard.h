// Billboards ("billboardType" in the graphics definition files): textured
// squares standing at a world position and always facing the camera, such
// as markers and signs on the map. The type owns the strip texture (frames
// side by side), the billboard effect ("gfx/FX/billboard.fx", registered as
// "Billboard"), a vertex declaration and one indexed quad, and draws and
// hit-tests each object for it; the object keeps its place, an idle frame
// counter, a rotation, a selected value, a value and a label.
//
// The object idles through the type's frames when the strip has more than
// two: after a rest of 15000 time units it shows one of frames 1 to n - 1
// for a little over 1000, then rests again for 15000 to 25000 (the time is
// the draw's value argument). Its label is drawn under the billboard as
// world text of the type's bitmap font, without depth test.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/device/vector3.h"
#include "engine/platform/random.h"

#include <array>
#include <memory>
#include <string>

class CBaseTexture;
class CCamera;
class CFont;
class CVertexDeclaration;

class CBillboardType final : public C3DObjectType
{
public:
    explicit CBillboardType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CBillboardType() override;

    // "noOfFrames", "font", "textureFile", "effect", "effectFile", "scale",
    // "offset", "offset2" ({ f f f }), "font_size"; the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Texture, effect, declaration and quad; the font found by name.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // Draws the square facing the scene camera at the transform's position,
    // turned by the rotation about its centre after the offset along its
    // own x axis, showing the frame (from 0; negative: 0) with the
    // "selected" technique for selected 1, else "standard".
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, int32_t selected, int32_t frame,
              bool flip, float rotation);
    // Whether the screen point lies on a visible texel of the frame (from 1)
    // of the square at the transform's position; false without a camera.
    bool HitTest(float x, float y, const CMatrix4& transform, int32_t frame) const;
    // Whether the texel of the texture (frames side by side) has alpha 0; a
    // texel outside it, or no texture, is transparent.
    bool IsTransparentAt(int32_t x, int32_t y) const;

    // The billboard matrix: the inverse of the view with the transform's
    // position in its fourth row.
    static CMatrix4 FaceCamera(const CMatrix4& view, const CMatrix4& transform);

    uint32_t GetFrameCount() const { return static_cast<uint32_t>(m_frameCount); }
    float GetScale() const { return m_scale; }
    float GetFontSize() const { return m_fontSize; }
    const std::array<float, 3>& GetLabelOffset() const { return m_offset2; }
    float GetFrameWidthU() const { return m_frameWidthU; }
    CFont* GetFont() const { return m_fontType; }
    const std::string& GetFontName() const { return m_font; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    int32_t GetTextureIndex() const { return m_textureIndex; }

private:
    CGraphics& m_graphics;
    std::shared_ptr<CVertexDeclaration> m_declaration;
    int32_t m_effectIndex = -1;
    float m_scale = 1.0f;
    std::string m_textureFile;
    std::string m_effect = "Billboard";
    std::string m_effectFile = "gfx/FX/billboard.fx";
    int32_t m_frameCount = 1;
    float m_frameWidthU = 0.0f;
    float m_offset = 0.0f;
    std::unique_ptr<CPrimitivesContainer> m_quad;
    int32_t m_textureIndex = -1;
    float m_fontSize = 1.0f;
    std::array<float, 3> m_offset2{};
    std::string m_font;
    CFont* m_fontType = nullptr;
};

class CBillboard final : public C3DObject
{
public:
    CBillboard(CBillboardType& type, CGraphics& graphics);

    // Idles, has the type draw the square with the state index as the frame,
    // then draws the label. The value argument is the time.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float time, int16_t frame,
              CBaseTexture* textureOverride) override;
    // When the point lies on a visible texel of the shown frame: the
    // billboard's distance along the view of the matrix (the picking
    // camera's view matrix), and never 1.0 or less, since picking takes only
    // distances beyond 1.0; else -1.0.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void SetValue(float value) override { m_value = value; }
    float GetValue() const override { return m_value; }
    void AddToValue(float amount) override { m_value += amount; }
    // The selected value handed to the type's draw.
    void SetFrame(int16_t selected) override { m_selected = static_cast<uint16_t>(selected); }
    int16_t GetFrame() const override { return static_cast<int16_t>(m_selected); }
    // The label drawn under the billboard.
    bool SetText(const std::string& label) override;
    const std::string& GetText() const override { return m_label; }

    // The rotation of the square: a quarter turn less than the heading,
    // the other way round.
    void SetHeading(float angle);
    float GetRotation() const { return m_rotation; }
    int32_t GetIdleFrame() const { return m_idleFrame; }
    float GetIdleTime() const { return m_idleTime; }

private:
    void Idle(float time);

    CBillboardType& m_billboardType;
    CGraphics& m_graphics;
    uint16_t m_selected = 0;
    bool m_flip = false;
    float m_value = 0.0f;
    int32_t m_idleFrame = 0;
    float m_idleTime = 0.0f;
    CRandom m_random;
    float m_rotation = 0.0f;
    std::string m_label;
};
