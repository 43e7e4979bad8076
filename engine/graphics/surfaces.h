// The 3D types that carry their own geometry: the primitive type
// ("primitiveType"), whose objects are water surfaces, and the panel type
// ("panelType"), whose objects are textured unit squares in the scene; and
// the 3D progress bar ("progressbar3dType"), a small coloured bar with a
// black border drawn by the progress-bar effect.
//
// A water surface is one triangle in a plane of constant depth with a water
// effect of its own ("gfx/fx/water.fx", not shared) bound to the type's
// texture and the bump texture "gfx\interface\oceanBump.tga". Its type draws
// nothing for it, and it is never hit.
//
// A panel draws its square tinted by its colour and records at every draw
// the rotation that turns the square towards the viewer; it answers hit
// tests with the pick ray against the square's two triangles.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/color.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/spritetype.h"
#include "engine/graphics/texturedprimitive.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CShaderEffect;

// The bump texture of water surfaces.
inline constexpr const char* WATER_BUMP_TEXTURE = "gfx\\interface\\oceanBump.tga";
inline constexpr const char* WATER_EFFECT_FILE = "gfx//fx//water.fx";

// A 3D type that holds one reference on its texture ("textureFile") while
// it is loaded, for the objects made from it.
class CTextureHoldingType : public C3DObjectType
{
public:
    explicit CTextureHoldingType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CTextureHoldingType() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;

protected:
    CGraphics& m_graphics;
    std::string m_textureFile;
    bool m_holdsTexture = false;
};

class CPrimitiveType final : public CTextureHoldingType
{
public:
    using CTextureHoldingType::CTextureHoldingType;

    // The texture, and "size" and "position" as lists of numbers.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // A water surface; null, with a log line, when "size" holds fewer than
    // two numbers or "position" fewer than three.
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    const std::vector<float>& GetSizeValues() const { return m_size; }
    const std::vector<float>& GetPositionValues() const { return m_position; }

private:
    std::vector<float> m_size;
    std::vector<float> m_position;
};

class CWater final : public C3DObject
{
public:
    CWater(CObjectType& type, CGraphics& graphics, const std::string& textureFile, float width, float height,
           float x, float y, float z);
    ~CWater() override;

    // Never hit.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    // The texture file's name.
    const std::string& GetResourceName() const override { return m_textureFile; }

    const CTexturedPrimitive* GetPrimitive() const { return m_primitive.get(); }
    CShaderEffect* GetWaterEffect() const { return m_effect.get(); }

private:
    CGraphics& m_graphics;
    std::unique_ptr<CTexturedPrimitive> m_primitive;
    std::array<float, 2> m_size;
    std::array<float, 3> m_position;
    std::string m_textureFile;
    std::unique_ptr<CShaderEffect> m_effect;
    int32_t m_bumpTexture = -1;
};

class CPanelType final : public CTextureHoldingType
{
public:
    using CTextureHoldingType::CTextureHoldingType;

    std::unique_ptr<CGraphicalObject> CreateObject() override;
};

class CPanel final : public C3DObject
{
public:
    CPanel(CObjectType& type, CGraphics& graphics, const std::string& textureFile);

    // The square tinted by the colour, then its textured triangles.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The distance along the ray (through the matrix) to the square, -1 when
    // it misses.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    // The transform becomes the facing rotation times the matrix.
    void ApplyFacing(const CMatrix4& matrix);

    const CMatrix4& GetFacing() const { return m_facing; }

private:
    CGraphics& m_graphics;
    std::array<CVector3, 6> m_corners;
    std::unique_ptr<CTexturedPrimitive> m_texturedPrimitive;
    std::unique_ptr<CPrimitiveRecord> m_stripPrimitive;
    CMatrix4 m_facing;
};

class CProgressBar3DType final : public C3DObjectType
{
public:
    explicit CProgressBar3DType(CGraphics& graphics) : m_graphics(graphics) {}

    // "size" ({ x = float y = float }), "color", "colortwo", "effectFile".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics&) override {}
    std::unique_ptr<CGraphicalObject> CreateObject() override;
    // The bar filled to progress / 100 with the scene's view and projection,
    // then its black border behind it.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, uint16_t progress);

    const std::array<SSpriteVertex, 4>& GetBar() const { return m_bar; }
    const std::array<SSpriteVertex, 4>& GetBorder() const { return m_border; }

private:
    CGraphics& m_graphics;
    CColor m_colour;
    CColor m_colourTwo;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::string m_effectFile;
    uint32_t m_effectIndex = 0;
    std::array<SSpriteVertex, 4> m_bar{};
    std::array<SSpriteVertex, 4> m_border{};
};

class CProgressBar3D final : public C3DObject
{
public:
    explicit CProgressBar3D(CProgressBar3DType& type);

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    void SetProgress(uint16_t progress) { m_progress = std::min<uint16_t>(progress, 100); }
    uint16_t GetProgress() const { return m_progress; }
    void SetTag(int16_t tag) override { SetProgress(static_cast<uint16_t>(tag)); }
    int32_t GetTag() const override { return m_progress; }

private:
    CProgressBar3DType& m_barType;
    uint16_t m_progress = 0;
};
