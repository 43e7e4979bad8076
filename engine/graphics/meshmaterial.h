// The render part of a mesh type: one subset of the type's mesh (the faces
// of one material of the ".x" file) with that material's colours, up to
// four textures and, when the type names one, an effect with its technique
// and the handles of every parameter the engine fills.
//
// A part is drawn three ways: by its type, object by object, with the fixed
// pipeline (its four textures on stages 0 to 3); by the scene pass with its
// effect and the scene's parameters; and by the plain scene draw (shadow
// and depth passes) as geometry alone.
//
// The effect parameters a mesh effect may declare, and what fills them:
//   CameraPosition            eye of the current viewport's camera
//   LightDirection, LightColor, LightAmbient   the scene's first light (w 1)
//   FogStart, FogEnd          the scene's fog range
//   HighAmbient               the part's high-ambient colour (0xAARRGGBB)
//   Ambient, Specular, Diffuse, Emissive, Power   the material
//   WorldMatrix, ViewMatrix, ProjectionMatrix, WorldViewProjectionMatrix,
//   WorldViewMatrix           the scene's matrices and their products
//   tex0, tex1                textures 0 (the colour) and 1 (the normal map)
//   BlendColor                the drawn object's colour
//
// Every part has an id from one process-wide counter (the first part made
// has 0); ids are never reused.
//
// Texture references: a part holds one reference on every slot it keeps
// and gives them back when it goes; a slot handed to it by SetTexture gets
// its own reference, and the slot it replaces gives one back.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/device/vector4.h"
#include "engine/graphics/graphicalobject.h"

#include <array>
#include <cstdint>
#include <string>

class CShaderEffect;
class CEffectParameter;
class CEffectTechnique;
class CTextureHandler;
class CXMesh;
struct SXMaterial;

// The normal map's name of a texture name: all but the last nine characters
// (none dropped for shorter names), "normal", then the last four
// ("tree_color.tga" gives "tree_normal.tga", "rock.tga" gives
// "rock.tganormal.tga"). Empty for names of fewer than four characters,
// which have no normal map.
std::string NormalMapName(const std::string& texture);

// A 0xAARRGGBB colour as red, green, blue, alpha, each byte / 255.
CVector4 UnpackHighAmbient(uint32_t argb);

enum EMeshParameter
{
    MESH_PARAMETER_CAMERA_POSITION,
    MESH_PARAMETER_LIGHT_DIRECTION,
    MESH_PARAMETER_LIGHT_COLOR,
    MESH_PARAMETER_LIGHT_AMBIENT,
    MESH_PARAMETER_FOG_START,
    MESH_PARAMETER_FOG_END,
    MESH_PARAMETER_HIGH_AMBIENT,
    MESH_PARAMETER_AMBIENT,
    MESH_PARAMETER_SPECULAR,
    MESH_PARAMETER_DIFFUSE,
    MESH_PARAMETER_EMISSIVE,
    MESH_PARAMETER_POWER,
    MESH_PARAMETER_WORLD,
    MESH_PARAMETER_VIEW,
    MESH_PARAMETER_PROJECTION,
    MESH_PARAMETER_WORLD_VIEW_PROJECTION,
    MESH_PARAMETER_WORLD_VIEW,
    MESH_PARAMETER_TEX0,
    MESH_PARAMETER_TEX1,
    MESH_PARAMETER_BLEND_COLOR,
    MESH_PARAMETER_COUNT,
};

// The effect parameter names, in the order above.
extern const std::array<const char*, MESH_PARAMETER_COUNT> MESH_PARAMETER_NAMES;

class CMeshMaterial final : public CRenderPart
{
public:
    // With an effect (its handler index from 1): the material's texture T
    // becomes texture 0 and its normal map texture 1. When a file named T
    // exists both are loaded; otherwise T is looked for in the model's
    // folder, each only when the effect has the parameter ("tex0", "tex1")
    // that shows it. An effect index whose effect failed to load (null)
    // makes a part without effect.
    CMeshMaterial(CXMesh* mesh, uint32_t subset, const SXMaterial& material, CTextureHandler& textures,
                  CShaderEffect* effect, int32_t effectIndex, const std::string& folder);
    // Without effect: texture 0 only, from T or the folder's T.
    CMeshMaterial(CXMesh* mesh, uint32_t subset, const SXMaterial& material, CTextureHandler& textures,
                  const std::string& folder);
    ~CMeshMaterial() override;

    CMeshMaterial(const CMeshMaterial&) = delete;
    CMeshMaterial& operator=(const CMeshMaterial&) = delete;

    int32_t GetId() const { return m_id; }
    uint32_t GetSubset() const { return m_subset; }
    const SMaterial& GetMaterial() const { return m_material; }
    CShaderEffect* GetEffect() const { return m_effect; }
    // -1 without effect.
    int32_t GetEffectIndex() const { return m_effectIndex; }
    // The texture-handler slot of texture i (0 to 3), -1 for none.
    int32_t GetTexture(int32_t i) const;
    // Texture i becomes the slot; numbers outside 0 to 3 change nothing.
    void SetTexture(int32_t i, int32_t index);
    void SetHighAmbient(uint32_t argb) { m_highAmbient = argb; }
    uint32_t GetHighAmbient() const { return m_highAmbient; }
    // Null when the effect lacks the parameter.
    const CEffectParameter* GetParameterHandle(EMeshParameter parameter) const { return m_handles[parameter]; }
    const CEffectTechnique* GetTechnique() const { return m_technique; }

    // The technique and the parameter handles of the effect (all null
    // without one).
    void FetchParameterHandles();

    // CRenderPart
    void SetGroup(int32_t group) override { m_group = group; }
    int32_t GetFirstTexture() const override { return m_textures[0]; }
    bool HasEffect() const override { return m_effect != nullptr; }
    // The technique of the name, else the effect's first valid one.
    void SelectTechnique(const std::string& name) override;
    void SelectDefaultTechnique() override;
    // With the effect: every parameter it has, then each pass; without: the
    // subset with whatever textures the device holds. A colour other than
    // opaque white tints the texture stages for the draw.
    void Draw(CGraphics& graphics, CDevice& device, CSceneParameters& parameters, const CColor& colour,
              bool colourStage) override;
    void DrawSubset(CDevice& device) override;

    // Textures 0 to 3 on stages 0 to 3, then the subset.
    void DrawFixedFunction(CDevice& device);

private:
    CMeshMaterial(CXMesh* mesh, uint32_t subset, const SXMaterial& material, CTextureHandler& textures);

    void SetEffectTexture(EMeshParameter parameter, int32_t index);

    int32_t m_id;
    CXMesh* m_mesh;
    uint32_t m_subset;
    SMaterial m_material;
    CTextureHandler& m_textureHandler;
    CShaderEffect* m_effect = nullptr;
    uint32_t m_highAmbient = 0;
    int32_t m_effectIndex = -1;
    std::array<int32_t, 4> m_textures{-1, -1, -1, -1};
    const CEffectTechnique* m_technique = nullptr;
    std::array<const CEffectParameter*, MESH_PARAMETER_COUNT> m_handles{};
    int32_t m_group = 0;
};
