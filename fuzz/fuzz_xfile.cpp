// Reads any bytes as a ".x" model and checks what an accepted model holds:
// every face, material and skin-weight index lies within its mesh, and the
// merged mesh of the whole tree keeps its faces within its vertices.
#include "engine/graphics/device/xfile.h"

#include "fuzz/fuzzreader.h"

#include <string_view>

namespace {

void CheckMesh(const SXMeshData& mesh)
{
    for (const uint32_t index : mesh.indices)
        fuzz::Require(index < mesh.vertices.size());
    fuzz::Require(mesh.faceMaterials.size() == mesh.indices.size() / 3);
    for (const uint32_t material : mesh.faceMaterials)
        fuzz::Require(material < mesh.materials.size());
    for (const SXSkinWeights& bone : mesh.bones) {
        fuzz::Require(bone.vertices.size() == bone.weights.size());
        for (const uint32_t vertex : bone.vertices)
            fuzz::Require(vertex < mesh.vertices.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SXFileData model;
    std::string error;
    if (ReadXFileText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.x", model, error) != D3D_OK)
        return 0;
    std::vector<const SXFrameData*> frames{&model.root};
    while (!frames.empty()) {
        const SXFrameData* frame = frames.back();
        frames.pop_back();
        for (const SXMeshData& mesh : frame->meshes)
            CheckMesh(mesh);
        for (const SXFrameData& child : frame->children)
            frames.push_back(&child);
    }
    const SXMeshData merged = MergeMeshes(model.root);
    for (const uint32_t index : merged.indices)
        fuzz::Require(index < merged.vertices.size());
    return 0;
}
