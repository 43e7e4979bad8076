// The frame tree of an animated ".x" model and what builds it: frames with
// their local (transformation) and posed (combined) matrices, and mesh
// containers with their materials, textures and skin data.
//
// The allocator loads each material's texture from the model's folder
// through the texture handler (one reference each, given back when the
// container goes), hands the colour texture ("tex0") and its normal map
// ("tex1") to the type's effect, and prepares skinned meshes: when the
// type's effect has a bone palette (a parameter of semantic "Bones") that
// holds every bone of the mesh, the vertices carry their bones and weights
// and the effect skins them; otherwise the vertices are skinned on the
// processor before each draw ("To many influences!! Using software skinning
// instead!" is logged once per run for meshes beyond the palette).
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/xfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseTexture;
class CDevice;
class CShaderEffect;
class CTextureHandler;

struct SMeshContainer
{
    std::string name;
    // What is drawn: the blended mesh (palette skinning), the mesh skinned
    // on the processor, or the plain mesh. Null when it could not be made.
    std::unique_ptr<CXMesh> mesh;
    // At least one.
    std::vector<SXMaterial> materials;
    // One a material; null for a material without usable texture.
    std::vector<std::shared_ptr<CBaseTexture>> textures;
    // The texture-handler slots the container holds.
    std::vector<int32_t> textureSlots;
    // Skinned meshes: the mesh as read, the bones and their offsets, and the
    // combined matrices of the bones' frames (set once the tree is built).
    SXMeshData source;
    std::vector<SXSkinWeights> bones;
    std::vector<const CMatrix4*> boneMatrices;
    // The palette the effect skins with; false: skinned on the processor.
    bool paletteSkinning = false;
    std::unique_ptr<SMeshContainer> next;

    bool IsSkinned() const { return !bones.empty(); }
};

struct SFrame
{
    std::string name;
    CMatrix4 transformation;
    CMatrix4 combined;
    std::unique_ptr<SMeshContainer> meshContainer;
    std::unique_ptr<SFrame> sibling;
    std::unique_ptr<SFrame> firstChild;
};

// The frame of the name in the tree (the root, its siblings and children).
SFrame* FindFrame(SFrame* root, const std::string& name);

// Every bone's vertices moved by its weight times (offset x bone matrix),
// positions and normals; the source's vertices otherwise unchanged.
std::vector<SXVertex> SkinVertices(const SXMeshData& source, const std::vector<SXSkinWeights>& bones,
                                   const std::vector<CMatrix4>& palette);

class CAllocateHierarchy
{
public:
    CAllocateHierarchy(CDevice& device, CShaderEffect* effect, CTextureHandler& textures, std::string folder);

    std::unique_ptr<SFrame> CreateFrame(const std::string& name) const;
    std::unique_ptr<SMeshContainer> CreateMeshContainer(const SXMeshData& data);
    // Gives back the texture references of the container and its chain.
    void DestroyMeshContainer(std::unique_ptr<SMeshContainer> container);
    void DestroyFrame(std::unique_ptr<SFrame> frame);
    // Palette skinning when the effect's palette holds every bone, else the
    // processor's.
    void GenerateSkinnedMesh(SMeshContainer& container);

    // The size of the model's texture "text.tga" (0, 0 without one).
    uint16_t GetTextTextureWidth() const { return m_textTextureWidth; }
    uint16_t GetTextTextureHeight() const { return m_textTextureHeight; }
    int32_t GetDiffuseTextureIndex() const { return m_diffuseTextureIndex; }
    int32_t GetNormalTextureIndex() const { return m_normalTextureIndex; }
    // The bone palette's length in the effect, 0 without one.
    uint32_t GetPaletteSize() const;

    // Whether the process has logged the fall-back to software skinning.
    static bool HasLoggedSoftwareSkinning();

private:
    CDevice& m_device;
    uint16_t m_textTextureWidth = 0;
    uint16_t m_textTextureHeight = 0;
    CShaderEffect* m_effect;
    CTextureHandler& m_textures;
    int32_t m_diffuseTextureIndex = -1;
    int32_t m_normalTextureIndex = -1;
    std::string m_folder;
};

// Reads the model into a frame tree built by the allocator, and its
// animation sets; false (nothing made) when the file does not load.
bool LoadMeshHierarchy(const std::string& path, CAllocateHierarchy& allocator, std::unique_ptr<SFrame>& root,
                       std::vector<SXAnimationSetData>& animationSets, std::string& error);
