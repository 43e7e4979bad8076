/*
 * Draws one subset of a mesh with its material, through a shader effect if the part has one and
 * otherwise through the fixed pipeline. The constructors take textures from the handler, then an
 * id, then look up the effect's technique and parameter handles, through which Draw passes the
 * scene's and the material's values. Draw does not choose a technique; SelectTechnique or
 * SelectDefaultTechnique does that beforehand. Each filled texture slot stands for one reference
 * in the handler, while the mesh and the effect are used but not deleted here.
 */
#include "engine/graphics/meshmaterial.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/color.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/xfile.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/filesystem.h"

namespace {

// Ids are counted for the whole process; the first part gets 0.
int32_t NextPartId()
{
    // Starts at -1 because the increment comes before the value is returned.
    static int32_t counter = -1;
    return ++counter;
}

CVector4 ToVector(const SColorValue& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

CVector4 ToVector(const CVector3& vector, float w)
{
    return {vector.x, vector.y, vector.z, w};
}

CVector4 ToVector(const std::array<float, 3>& colour, float w)
{
    return {colour[0], colour[1], colour[2], w};
}

} // namespace

// Indexed by EMeshParameter, so the order must follow that enum: FetchParameterHandles stores the
// handle of name i at index i, and Draw reads it by enum value. A name moved here alone would send
// values to the wrong parameter.
const std::array<const char*, MESH_PARAMETER_COUNT> MESH_PARAMETER_NAMES = {
    "CameraPosition", "LightDirection", "LightColor",  "LightAmbient",    "FogStart",
    "FogEnd",         "HighAmbient",    "Ambient",     "Specular",        "Diffuse",
    "Emissive",       "Power",          "WorldMatrix", "ViewMatrix",      "ProjectionMatrix",
    "WorldViewProjectionMatrix",        "WorldViewMatrix", "tex0",        "tex1",
    "BlendColor",
};

// Replaces the last nine characters, such as "color.dds", by "normal" and the old four-character
// ending: "wall_color.dds" gives "wall_normal.dds". A name of 4 to 8 characters is kept whole in
// front, and one under 4 gives an empty string, which the constructor takes as no normal map.
std::string NormalMapName(const std::string& texture)
{
    const size_t length = texture.size();
    if (length < 4)
        return {};
    const std::string head = length < 9 ? texture : texture.substr(0, length - 9);
    return head + "normal" + texture.substr(length - 4);
}

CVector4 UnpackHighAmbient(uint32_t argb)
{
    // About 1/255, so a byte of 255 becomes about 1. The packed order is alpha, red, green, blue
    // and the result red, green, blue, alpha: 0x80FF0000 gives about (1, 0, 0, 0.5).
    constexpr float SCALE = 0.0039215689f;
    return {static_cast<float>((argb >> 16) & 255u) * SCALE, static_cast<float>((argb >> 8) & 255u) * SCALE,
            static_cast<float>(argb & 255u) * SCALE, static_cast<float>(argb >> 24) * SCALE};
}

// The common part of the other two constructors, which replace the id 0 with a real one. Once it
// has finished, the object counts as constructed, so if the rest of a delegating constructor
// throws, the destructor still runs and releases the textures taken so far.
CMeshMaterial::CMeshMaterial(CXMesh* mesh, uint32_t subset, const SXMaterial& material, CTextureHandler& textures)
    : m_id(0), m_mesh(mesh), m_subset(subset), m_material(material.material), m_textureHandler(textures)
{
}

CMeshMaterial::CMeshMaterial(CXMesh* mesh, uint32_t subset, const SXMaterial& material, CTextureHandler& textures,
                             CShaderEffect* effect, int32_t effectIndex, const std::string& folder)
    : CMeshMaterial(mesh, subset, material, textures)
{
    // An effect that did not load leaves a part without effect.
    if (effect != nullptr) {
        m_effect = effect;
        m_effectIndex = effectIndex;
    }
    const std::string& name = material.textureFile;
    if (!name.empty()) {
        const bool hasTex0 = m_effect != nullptr && m_effect->GetParameterByName("tex0") != nullptr;
        const bool hasTex1 = m_effect != nullptr && m_effect->GetParameterByName("tex1") != nullptr;
        // The name as given wins over the same name in the folder. The folder path is not tested
        // for existence before it is used.
        const bool here = FileSystem::FileExists(name);
        const std::string path = here ? name : folder + name;
        const std::string normal = NormalMapName(path);
        // Slot 1 takes the normal map. With the texture file found under its plain name it is
        // requested whatever the effect offers; otherwise only if the effect has a tex1 parameter
        // to receive it. Slot 0 below follows the same rule with tex0.
        if ((here || hasTex1) && !normal.empty()) {
            m_textures[1] = m_textureHandler.GetTexture(normal, true);
            SetEffectTexture(MESH_PARAMETER_TEX1, m_textures[1]);
        }
        if (here || hasTex0) {
            m_textures[0] = m_textureHandler.GetTexture(path, true);
            SetEffectTexture(MESH_PARAMETER_TEX0, m_textures[0]);
        }
    }
    if (m_effect != nullptr) {
        m_effect->SetVector("Ambient", ToVector(m_material.ambient));
        m_effect->SetVector("Specular", ToVector(m_material.specular));
        m_effect->SetVector("Diffuse", ToVector(m_material.diffuse));
        m_effect->SetVector("Emissive", ToVector(m_material.emissive));
    }
    m_id = NextPartId();
    FetchParameterHandles();
}

CMeshMaterial::CMeshMaterial(CXMesh* mesh, uint32_t subset, const SXMaterial& material, CTextureHandler& textures,
                             const std::string& folder)
    : CMeshMaterial(mesh, subset, material, textures)
{
    const std::string& name = material.textureFile;
    // Without an effect only slot 0 is filled, and no normal map is looked for.
    if (!name.empty())
        m_textures[0] = m_textureHandler.GetTexture(FileSystem::FileExists(name) ? name : folder + name, true);
    m_id = NextPartId();
    FetchParameterHandles();
}

CMeshMaterial::~CMeshMaterial()
{
    // A slot of -1 holds no reference, so there is nothing to give back for it.
    for (const int32_t texture : m_textures)
        if (texture != -1)
            m_textureHandler.Release(texture);
}

// Looks the parameter up by name, not through m_handles, because the constructor calls this before
// FetchParameterHandles has filled them.
void CMeshMaterial::SetEffectTexture(EMeshParameter parameter, int32_t index)
{
    if (m_effect != nullptr && m_effect->GetParameterByName(MESH_PARAMETER_NAMES[parameter]) != nullptr)
        m_effect->SetTexture(MESH_PARAMETER_NAMES[parameter], m_textureHandler.GetTextureByIndex(index));
}

int32_t CMeshMaterial::GetTexture(int32_t i) const
{
    return i >= 0 && i < 4 ? m_textures[static_cast<size_t>(i)] : -1;
}

void CMeshMaterial::SetTexture(int32_t i, int32_t index)
{
    if (i < 0 || i >= 4)
        return;
    int32_t& slot = m_textures[static_cast<size_t>(i)];
    // Setting the same texture again must leave the reference count as it is.
    if (slot == index)
        return;
    // The part's own reference on what it keeps.
    m_textureHandler.AddRef(index);
    // No reference even after AddRef means that the handler holds no texture under this index, so
    // the slot becomes empty and the destructor will not release it.
    if (m_textureHandler.GetReferences(index) == 0)
        index = -1;
    // The old texture is released only after the new one has been referenced, and an empty slot
    // has none to release.
    if (slot != -1)
        m_textureHandler.Release(slot);
    slot = index;
}

void CMeshMaterial::FetchParameterHandles()
{
    // Cleared first, so that a part without effect ends up with null handles and no technique.
    m_technique = nullptr;
    m_handles.fill(nullptr);
    if (m_effect == nullptr)
        return;
    // Starting from null gives the first valid technique, which SelectDefaultTechnique sets later.
    // Parameters the effect lacks get a null handle, which Draw tests before setting each value.
    m_technique = m_effect->FindNextValidTechnique(nullptr);
    for (size_t i = 0; i < m_handles.size(); ++i)
        m_handles[i] = m_effect->GetParameterByName(MESH_PARAMETER_NAMES[i]);
}

void CMeshMaterial::SelectTechnique(const std::string& name)
{
    if (m_effect == nullptr)
        return;
    const CEffectTechnique* technique = m_effect->GetTechniqueByName(name);
    // An unknown name falls back to the first valid technique; if there is none either, the effect
    // keeps its current one.
    if (technique == nullptr)
        technique = m_effect->FindNextValidTechnique(nullptr);
    if (technique != nullptr)
        m_effect->SetTechnique(technique);
}

void CMeshMaterial::SelectDefaultTechnique()
{
    if (m_effect != nullptr && m_technique != nullptr)
        m_effect->SetTechnique(m_technique);
}

void CMeshMaterial::DrawSubset(CDevice&)
{
    if (m_mesh != nullptr)
        m_mesh->DrawSubset(m_subset);
}

void CMeshMaterial::DrawFixedFunction(CDevice& device)
{
    // Slot n goes to stage n. All four stages are set, also for empty slots, so the draw does not
    // simply keep what an earlier one bound there.
    for (uint32_t stage = 0; stage < 4; ++stage)
        device.SetTexture(stage, m_textureHandler.GetTextureByIndex(m_textures[stage]));
    if (m_mesh != nullptr)
        m_mesh->DrawSubset(m_subset);
}

void CMeshMaterial::Draw(CGraphics& graphics, CDevice& device, CSceneParameters& parameters, const CColor& colour,
                         bool colourStage)
{
    // An opaque white tint changes nothing, so the texture factor states are set, and later reset,
    // only for other colours.
    const bool tinted = !colour.IsOpaqueWhite();
    const uint32_t argb = tinted ? colour.ToArgb() : 0u;
    const bool textured = m_textures[0] != -1;
    if (m_effect == nullptr) {
        // This branch binds no textures itself; DrawFixedFunction is the one that does.
        if (tinted)
            graphics.SetTextureFactorStates(argb, colourStage, textured, false);
        DrawSubset(device);
    } else {
        CShaderEffect& effect = *m_effect;
        const auto handle = [&](EMeshParameter parameter) { return m_handles[parameter]; };
        if (handle(MESH_PARAMETER_CAMERA_POSITION) != nullptr && graphics.GetCurrentViewport() != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_CAMERA_POSITION),
                             ToVector(graphics.GetCurrentViewport()->GetCamera().GetEye(), 1.0f));
        if (handle(MESH_PARAMETER_FOG_START) != nullptr)
            effect.SetFloat(handle(MESH_PARAMETER_FOG_START), parameters.fogStart);
        if (handle(MESH_PARAMETER_FOG_END) != nullptr)
            effect.SetFloat(handle(MESH_PARAMETER_FOG_END), parameters.fogEnd);
        // Direction and light colours have three components; the fourth is filled with 1.
        if (handle(MESH_PARAMETER_LIGHT_DIRECTION) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_LIGHT_DIRECTION), ToVector(parameters.lightDirection, 1.0f));
        if (handle(MESH_PARAMETER_LIGHT_COLOR) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_LIGHT_COLOR), ToVector(parameters.lightColour, 1.0f));
        if (handle(MESH_PARAMETER_LIGHT_AMBIENT) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_LIGHT_AMBIENT), ToVector(parameters.lightAmbient, 1.0f));
        if (handle(MESH_PARAMETER_HIGH_AMBIENT) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_HIGH_AMBIENT), UnpackHighAmbient(m_highAmbient));
        // The material colours are set again for every draw because they live in the effect, where
        // another part using the same effect may have replaced them.
        if (handle(MESH_PARAMETER_AMBIENT) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_AMBIENT), ToVector(m_material.ambient));
        if (handle(MESH_PARAMETER_SPECULAR) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_SPECULAR), ToVector(m_material.specular));
        if (handle(MESH_PARAMETER_DIFFUSE) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_DIFFUSE), ToVector(m_material.diffuse));
        if (handle(MESH_PARAMETER_EMISSIVE) != nullptr)
            effect.SetVector(handle(MESH_PARAMETER_EMISSIVE), ToVector(m_material.emissive));
        if (handle(MESH_PARAMETER_POWER) != nullptr)
            effect.SetFloat(handle(MESH_PARAMETER_POWER), m_material.power);
        // Set for a white tint too, so that the colour of an earlier draw does not linger in the
        // effect.
        if (handle(MESH_PARAMETER_BLEND_COLOR) != nullptr) {
            const std::array<float, 4> rgba = colour.GetRGBA();
            effect.SetVector(handle(MESH_PARAMETER_BLEND_COLOR), {rgba[0], rgba[1], rgba[2], rgba[3]});
        }
        if (handle(MESH_PARAMETER_WORLD) != nullptr)
            effect.SetMatrix(handle(MESH_PARAMETER_WORLD), parameters.world);
        if (handle(MESH_PARAMETER_VIEW) != nullptr)
            effect.SetMatrix(handle(MESH_PARAMETER_VIEW), parameters.view);
        if (handle(MESH_PARAMETER_PROJECTION) != nullptr)
            effect.SetMatrix(handle(MESH_PARAMETER_PROJECTION), parameters.projection);
        // Vectors are rows, so the matrix applied first stands on the left: world, then view, then
        // projection.
        if (handle(MESH_PARAMETER_WORLD_VIEW_PROJECTION) != nullptr)
            effect.SetMatrix(handle(MESH_PARAMETER_WORLD_VIEW_PROJECTION),
                             parameters.world * parameters.view * parameters.projection);
        if (handle(MESH_PARAMETER_WORLD_VIEW) != nullptr)
            effect.SetMatrix(handle(MESH_PARAMETER_WORLD_VIEW), parameters.world * parameters.view);
        if (handle(MESH_PARAMETER_TEX0) != nullptr)
            effect.SetTexture(handle(MESH_PARAMETER_TEX0), m_textureHandler.GetTextureByIndex(m_textures[0]));
        if (handle(MESH_PARAMETER_TEX1) != nullptr)
            effect.SetTexture(handle(MESH_PARAMETER_TEX1), m_textureHandler.GetTextureByIndex(m_textures[1]));

        // Begin reports how many passes the technique has, and the subset is drawn once in each.
        // The values above are set before it, so all passes share them.
        uint32_t passes = 0;
        effect.Begin(&passes, 0);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect.BeginPass(pass);
            effect.CommitChanges();
            // Comes after BeginPass, so that the states the pass sets up do not replace the tint,
            // and is repeated for each pass for the same reason.
            if (tinted)
                graphics.SetTextureFactorStates(argb, colourStage, textured, false);
            DrawSubset(device);
            effect.EndPass();
        }
        effect.End();
    }
    // Serves both branches, and once is enough after the last pass; without it the tint would
    // carry over to whatever is drawn next.
    if (tinted)
        graphics.ResetTextureFactorStates();
}
