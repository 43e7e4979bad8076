/*
 * Turns the data read from a model file into a tree of frames with mesh containers, and takes such
 * trees apart again. LoadMeshHierarchy reads the file, then BuildFrame recurses through it and
 * asks the allocator for each frame and container. Skinned meshes go through GenerateSkinnedMesh,
 * which chooses between vertices blended by the effect and vertices for SkinVertices to move on
 * the processor. Containers hold texture-handler slots that their destructors do not release, so a
 * tree has to be given back through DestroyFrame.
 */
#include "engine/graphics/allocatehierarchy.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/meshmaterial.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"

#include <algorithm>

namespace {

bool g_loggedSoftwareSkinning = false;

// The file-name part of a path: after the last '\', else the last '/'.
std::string FileNamePart(const std::string& path)
{
    size_t last = path.rfind('\\');
    if (last == std::string::npos)
        last = path.rfind('/');
    return last == std::string::npos ? path : path.substr(last + 1);
}

// Up to four bones a vertex, the heaviest first.
std::vector<SXBlend> MakeBlendData(const SXMeshData& source, const std::vector<SXSkinWeights>& bones)
{
    // The file lists vertices per bone, while the vertex format needs bones per vertex, so the
    // lists are turned round here. Entries without a matching weight or with a vertex index out of
    // range are skipped.
    std::vector<std::vector<std::pair<float, uint32_t>>> influences(source.vertices.size());
    for (uint32_t bone = 0; bone < bones.size(); ++bone)
        for (size_t i = 0; i < bones[bone].vertices.size() && i < bones[bone].weights.size(); ++i)
            if (bones[bone].vertices[i] < influences.size())
                influences[bones[bone].vertices[i]].emplace_back(bones[bone].weights[i], bone);
    std::vector<SXBlend> blend(source.vertices.size());
    for (size_t v = 0; v < influences.size(); ++v) {
        auto& list = influences[v];
        // The stable sort keeps bones of equal weight in their bone order, so the choice of four
        // is the same on every load.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        float total = 0.0f;
        for (size_t k = 0; k < list.size() && k < 4; ++k)
            total += list[k].first;
        for (size_t k = 0; k < list.size() && k < 4; ++k) {
            // Dividing by the total of the kept weights makes them add up to 1 again. With five
            // bones of 0.2 each, the first four total 0.8 and become 0.25 each; the fifth is
            // dropped. A vertex whose kept weights total 0 gets zeros instead of a division by
            // zero.
            blend[v].weights[k] = total > 0.0f ? list[k].first / total : 0.0f;
            blend[v].bones[k] = static_cast<float>(list[k].second);
        }
    }
    return blend;
}

} // namespace

SFrame* FindFrame(SFrame* frame, const std::string& name)
{
    // Siblings are walked by the loop and children by recursion, so a frame's whole subtree is
    // searched before its next sibling. The first match wins when names repeat.
    for (; frame != nullptr; frame = frame->sibling.get()) {
        if (frame->name == name)
            return frame;
        if (SFrame* found = FindFrame(frame->firstChild.get(), name))
            return found;
    }
    return nullptr;
}

std::vector<SXVertex> SkinVertices(const SXMeshData& source, const std::vector<SXSkinWeights>& bones,
                                   const std::vector<CMatrix4>& palette)
{
    std::vector<SXVertex> result = source.vertices;
    std::vector<bool> touched(result.size(), false);
    for (size_t bone = 0; bone < bones.size() && bone < palette.size(); ++bone) {
        const SXSkinWeights& weights = bones[bone];
        CMatrix4 normalMatrix = palette[bone];
        // Normals are directions, so they take the bone's rotation but must not be shifted by its
        // translation.
        normalMatrix.m[3][0] = normalMatrix.m[3][1] = normalMatrix.m[3][2] = 0.0f;
        for (size_t i = 0; i < weights.vertices.size() && i < weights.weights.size(); ++i) {
            const uint32_t index = weights.vertices[i];
            if (index >= result.size())
                continue;
            // The first bone to reach a vertex clears the copied values so that the weighted sums
            // start at zero. Vertices that no bone reaches keep their source position and normal.
            if (!touched[index]) {
                touched[index] = true;
                result[index].position = {};
                result[index].normal = {};
            }
            // Reads from the source, because the result already holds partial sums of other bones.
            const SXVertex& original = source.vertices[index];
            const float w = weights.weights[i];
            result[index].position += Vec3TransformCoord(original.position, palette[bone]) * w;
            result[index].normal += Vec3TransformCoord(original.normal, normalMatrix) * w;
        }
    }
    // A weighted sum of unit normals is generally shorter than 1, so the touched ones are
    // normalised again.
    for (size_t i = 0; i < result.size(); ++i)
        if (touched[i])
            result[i].normal = Vec3Normalize(result[i].normal);
    return result;
}

CAllocateHierarchy::CAllocateHierarchy(CDevice& device, CShaderEffect* effect, CTextureHandler& textures, std::string folder)
    : m_device(device), m_effect(effect), m_textures(textures), m_folder(std::move(folder))
{
}

bool CAllocateHierarchy::HasLoggedSoftwareSkinning()
{
    return g_loggedSoftwareSkinning;
}

uint32_t CAllocateHierarchy::GetPaletteSize() const
{
    // A size of 0 makes GenerateSkinnedMesh choose the processor.
    if (m_effect == nullptr)
        return 0;
    const CEffectParameter* palette = m_effect->GetParameterBySemantic("Bones");
    return palette != nullptr ? palette->GetElementCount() : 0;
}

std::unique_ptr<SFrame> CAllocateHierarchy::CreateFrame(const std::string& name) const
{
    auto frame = std::make_unique<SFrame>();
    frame->name = name;
    return frame;
}

std::unique_ptr<SMeshContainer> CAllocateHierarchy::CreateMeshContainer(const SXMeshData& data)
{
    auto container = std::make_unique<SMeshContainer>();
    container->name = data.name;
    container->materials = data.materials;
    if (container->materials.empty()) {
        // A mesh without materials gets one, white and untextured.
        SXMaterial plain;
        plain.material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        container->materials.push_back(plain);
    }
    // Textures stay parallel to the materials, with null entries where nothing is loaded;
    // textureSlots has no such pairing and only records what must be released.
    container->textures.resize(container->materials.size());
    for (size_t i = 0; i < container->materials.size(); ++i) {
        SXMaterial& material = container->materials[i];
        if (material.textureFile.empty())
            continue;
        const std::string path = m_folder + material.textureFile;
        if (!FileSystem::FileExists(path)) {
            // A missing file leaves the material untextured, and its name is cleared to show that.
            material.textureFile.clear();
            continue;
        }
        // The index members are overwritten by each material, so after loading they hold the last
        // textures taken. The slot goes into the container at once, as DestroyMeshContainer
        // releases exactly what is listed there.
        m_diffuseTextureIndex = m_textures.GetTexture(path, true);
        container->textureSlots.push_back(m_diffuseTextureIndex);
        container->textures[i] = m_textures.FindTexture(path);
        material.textureFile = path;
        // The text texture only has its size recorded; it is not handed to the effect and no
        // normal map is sought for it.
        if (FileNamePart(path) == "text.tga") {
            const auto [width, height] = m_textures.GetSize(m_diffuseTextureIndex);
            m_textTextureWidth = static_cast<uint16_t>(width);
            m_textTextureHeight = static_cast<uint16_t>(height);
        } else if (m_effect != nullptr) {
            const std::string normal = NormalMapName(path);
            if (m_effect->GetParameterByName("tex1") != nullptr && !normal.empty()) {
                m_normalTextureIndex = m_textures.GetTexture(normal, true);
                container->textureSlots.push_back(m_normalTextureIndex);
                m_effect->SetTexture("tex1", m_textures.GetTextureByIndex(m_normalTextureIndex));
            }
            if (m_effect->GetParameterByName("tex0") != nullptr)
                m_effect->SetTexture("tex0", container->textures[i]);
        }
    }
    if (!data.bones.empty()) {
        // The whole source is kept because processor skinning starts from the unposed vertices.
        container->source = data;
        container->bones = data.bones;
        GenerateSkinnedMesh(*container);
    } else {
        CXMesh::Create(m_device, data, nullptr, container->mesh);
    }
    return container;
}

void CAllocateHierarchy::GenerateSkinnedMesh(SMeshContainer& container)
{
    if (!container.IsSkinned())
        return;
    container.mesh.reset();
    const uint32_t palette = GetPaletteSize();
    // The palette must hold all bones of the mesh: with 26 entries, 26 bones use the palette and
    // 27 fall back to the processor.
    container.paletteSkinning = palette > 0 && container.bones.size() <= palette;
    if (container.paletteSkinning) {
        const std::vector<SXBlend> blend = MakeBlendData(container.source, container.bones);
        CXMesh::Create(m_device, container.source, &blend, container.mesh);
        return;
    }
    // An effect without any palette takes the processor path silently; only a palette that is too
    // small is logged.
    if (palette > 0 && !g_loggedSoftwareSkinning) {
        g_loggedSoftwareSkinning = true;
        TARN_LOG(LOG_KERNEL_RELEASE) << "To many influences!! Using software skinning instead!\n";
    }
    CXMesh::Create(m_device, container.source, nullptr, container.mesh);
}

void CAllocateHierarchy::DestroyMeshContainer(std::unique_ptr<SMeshContainer> container)
{
    while (container != nullptr) {
        for (const int32_t slot : container->textureSlots)
            m_textures.Release(slot);
        container->textureSlots.clear();
        // Taking over the next container deletes the current one, so its slots must be released
        // before this step. The loop also walks a long chain without recursion.
        container = std::move(container->next);
    }
}

void CAllocateHierarchy::DestroyFrame(std::unique_ptr<SFrame> frame)
{
    while (frame != nullptr) {
        // The container is handed over explicitly, because simply deleting the frame would free
        // the memory but keep the texture references.
        DestroyMeshContainer(std::move(frame->meshContainer));
        DestroyFrame(std::move(frame->firstChild));
        frame = std::move(frame->sibling);
    }
}

namespace {

std::unique_ptr<SFrame> BuildFrame(const SXFrameData& data, CAllocateHierarchy& allocator)
{
    std::unique_ptr<SFrame> frame = allocator.CreateFrame(data.name);
    frame->transformation = data.transform;
    // `tail` points to the link where the next container belongs, which appends in file order
    // without a special case for the first. The child frames below are linked the same way.
    std::unique_ptr<SMeshContainer>* tail = &frame->meshContainer;
    for (const SXMeshData& mesh : data.meshes) {
        *tail = allocator.CreateMeshContainer(mesh);
        tail = &(*tail)->next;
    }
    std::unique_ptr<SFrame>* child = &frame->firstChild;
    for (const SXFrameData& childData : data.children) {
        *child = BuildFrame(childData, allocator);
        child = &(*child)->sibling;
    }
    return frame;
}

} // namespace

bool LoadMeshHierarchy(const std::string& path, CAllocateHierarchy& allocator, std::unique_ptr<SFrame>& root,
                       std::vector<SXAnimationSetData>& animationSets, std::string& error)
{
    // Reading into a local first leaves the caller's root and animation sets untouched when the
    // file fails to load.
    SXFileData file;
    if (Failed(ReadXFile(path, file, error)))
        return false;
    root = BuildFrame(file.root, allocator);
    animationSets = std::move(file.animationSets);
    return true;
}
