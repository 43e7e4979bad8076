// The sprite type ("spriteType" in the graphics definition files): a texture
// holding one or more frames side by side, the button-state effect and a few
// flags. Every button, icon and picture of the interface is a button sprite
// of a sprite type: the objects of one type share its texture, its effect
// handles and one four-vertex quad, and each object pushes its rotation,
// crops, scale, alpha and colour into the type just before the type draws
// the quad for it.
//
// The texture is taken with a reference for as long as an object of the type
// is shown (AddRef on Show, Release on Hide), or from Load to Unload for a
// type marked "norefcount".
//
// The tile sprite type ("tileSpriteType") repeats the texture over a fixed
// size instead; frames, rotation, scale and the other crops do not change
// its quad.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/sprite.h"

#include <memory>
#include <string>

class CEffectParameter;
class CEffectTechnique;

// Four vertices of the quads of the 2D types: position, then one texture
// coordinate pair (D3DFVF_XYZ | D3DFVF_TEX1).
struct SSpriteVertex
{
    float x, y, z, u, v;
};
constexpr uint32_t SPRITE_VERTEX_FVF = 258;
constexpr int32_t SPRITE_VERTEX_STRIDE = 20;

// The effect every sprite type shares, registered under "ButtonEffect".
inline constexpr const char* BUTTON_EFFECT_FILE = "gfx\\FX\\buttonstate.fx";
inline constexpr const char* BUTTON_EFFECT_NAME = "ButtonEffect";

// Whether the texel of the top level has alpha 0: read from A8R8G8B8 and
// DXT3 levels; other formats count as opaque, a texel outside the texture as
// transparent.
bool IsTexelTransparent(CBaseTexture& texture, uint32_t x, uint32_t y);

// The technique name of a button state: 2 "down", 3 "over", 4 "disable",
// any other "up".
const std::string& GetButtonStateTechnique(int32_t state);

class CSpriteType : public CSpriteTypeBase, public CSpriteTexture
{
public:
    explicit CSpriteType(CGraphics& graphics);
    ~CSpriteType() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    void AddRef() override;
    void Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;

    // origin <= point < origin + scale x the frame's size, on both axes.
    bool HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const override;
    std::pair<int32_t, int32_t> GetTextureSize() const override { return {m_textureWidth, m_textureHeight}; }
    // Always-transparent types and types without a texture: true; without
    // the transparency check: false; else whether the texel's alpha is 0. A
    // point outside the frame counts as transparent.
    bool IsTransparentAt(const CPoint& pixel, int16_t frame) const override;
    // Only while the file has not set the check: the file wins over code.
    void SetTransparenceCheck(bool check) override;
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;
    void SetAlwaysTransparent(bool alwaysTransparent) override { m_alwaysTransparent = alwaysTransparent; }

    // For the sprites' hit test.
    SObjectSize GetFrameSize() const override;
    bool Contains(const CPoint& point, const CPoint& position, float scale) const override;
    bool IsTransparentPixel(const CPoint& pixel, int16_t frame) const override;

    // Draws the quad for one object. The transform's last element carries
    // the object's scale; the frame comes from the frame number (counted
    // from 1, wrapping) unless the state index is 0 or more. The caller has
    // chosen the technique and begun the effect.
    virtual void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& transform, float value, int16_t frameNumber,
                      CBaseTexture* textureOverride, int16_t stateIndex);

    // What an object pushes before it draws.
    void SetRotation(float rotation);
    void SetCropRightBottom(uint16_t right, uint16_t bottom);
    void SetCropLeftTop(uint16_t left, uint16_t top);
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetColor(const CColor& colour) { m_colour = colour; }

    int32_t GetTextureIndex() const { return m_textureIndex; }
    int32_t GetFrame() const { return m_frame; }
    float GetFrameWidthU() const { return m_frameWidthU; }
    float GetQuadScale() const { return m_quadScale; }
    // The quad as last built (bottom-left, top-left, bottom-right,
    // top-right).
    const std::array<SSpriteVertex, 4>& GetVertices() const { return m_vertices; }

protected:
    // The quad for the crops, rotation and scale.
    virtual void BuildVertices();
    void CreateVertexBuffer();
    void ReleaseVertexBuffer();
    void WriteQuad();
    void TakeTexture();
    void ForgetTexture();

    CGraphics& m_graphics;
    float m_rotation = 0.0f;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    uint16_t m_cropRight = 0;
    uint16_t m_cropBottom = 0;
    uint16_t m_cropTop = 0;
    uint16_t m_cropLeft = 0;
    CColor m_colour;
    const CEffectParameter* m_tex0 = nullptr;
    const CEffectParameter* m_worldViewProjection = nullptr;
    CPrimitivesContainer m_quad{false, PRIMITIVE_TRIANGLE_STRIP};
    std::array<SSpriteVertex, 4> m_vertices{};
    float m_quadScale = -1.0f;
    CMatrix4 m_projection;
    int32_t m_frame = 0;
    float m_frameWidthU = 0.0f;
    std::shared_ptr<CBaseTexture> m_texture;
    int32_t m_textureIndex = -1;
    bool m_transparenceCheck = false;
    bool m_transparenceCheckSet = false;
    float m_alpha = 1.0f;
    bool m_alwaysTransparent = false;
};

class CTileSpriteType final : public CSpriteType
{
public:
    using CSpriteType::CSpriteType;

    // The sprite type's keys and "size", the tile's size in pixels.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    void BuildVertices() override;

private:
    int32_t m_tileWidth = 0;
    int32_t m_tileHeight = 0;
};
