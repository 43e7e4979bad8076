// The arrow type ("arrowType"): the drawing parameters of the movement
// arrows the map draws along unit paths. The type draws nothing itself: it
// holds its keys, loads its two textures and its effect, and the map's path
// arrows, which find it by name, draw their geometry with its effect and
// body texture ("tex0").
//
// Every arrow type registers its effect file under the one name
// "ArrowEffect": the first arrow type loaded decides the effect of all.
//
// Main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/objecttype.h"

#include <memory>
#include <string>

class CShaderEffect;

inline constexpr const char* ARROW_EFFECT_NAME = "ArrowEffect";

class CArrowType final : public C3DObjectType
{
public:
    explicit CArrowType(CGraphics& graphics) : m_graphics(graphics) {}
    ~CArrowType() override;

    // "textureFile", "bodytexture", "effect" (the effect file), "color",
    // "colortwo", "size", "endAt", "height", "heading", "type".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // One reference on each texture (requested even for an empty name), and
    // the effect when one is named.
    void Load(CGraphics& graphics) override;
    // Gives the texture references back; the effect stays registered.
    void Unload(CGraphics& graphics) override;
    // A plain 3D object.
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    const std::string& GetBodyTextureName() const { return m_bodyTexture; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    int32_t GetTextureIndex() const { return m_textureIndex; }
    int32_t GetBodyTextureIndex() const { return m_bodyTextureIndex; }
    int32_t GetEffectIndex() const { return m_effectIndex; }
    CShaderEffect* GetArrowEffect() const { return m_arrowEffect; }
    const CColor& GetColor() const { return m_color; }
    const CColor& GetColorTwo() const { return m_colorTwo; }
    float GetSize() const { return m_size; }
    float GetEndAt() const { return m_endAt; }
    float GetHeight() const { return m_height; }
    float GetHeading() const { return m_heading; }
    int32_t GetArrowType() const { return m_type; }

private:
    void ReleaseTextures();

    CGraphics& m_graphics;
    float m_size = 0.0f;
    float m_endAt = 1.0f;
    std::string m_textureFile;
    int32_t m_textureIndex = -1;
    CColor m_color;
    CColor m_colorTwo;
    float m_height = 0.0f;
    int32_t m_type = 0;
    float m_heading = 0.2f;
    std::string m_bodyTexture;
    int32_t m_bodyTextureIndex = -1;
    std::string m_effectFile;
    CShaderEffect* m_arrowEffect = nullptr;
    int32_t m_effectIndex = -1;
};
