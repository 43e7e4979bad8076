#include "game/render/worldvertices.h"

#include "engine/graphics/primitivescontainer.h"

#include <algorithm>
#include <cstring>

void FillMesh(CPrimitivesContainer& mesh, CDevice& device, const std::shared_ptr<CVertexDeclaration>& declaration,
              uint32_t fvf, std::span<const uint8_t> vertices, size_t vertexCount, int32_t stride,
              const std::vector<uint32_t>& indices)
{
    if (indices.empty() || vertexCount == 0)
        return;
    const bool sixteenBit = !NeedsLongIndices(vertexCount);
    mesh.CreateIndexBuffer(device, static_cast<int32_t>(indices.size()), sixteenBit);
    if (declaration != nullptr)
        mesh.CreateVertexBufferWithDeclaration(declaration, device, static_cast<int32_t>(vertexCount), stride, 0,
                                               false, false);
    else
        mesh.CreateVertexBuffer(device, static_cast<int32_t>(vertexCount), stride, fvf, false, false);
    if (void* target = mesh.LockIndices()) {
        if (sixteenBit) {
            auto* out = static_cast<uint16_t*>(target);
            for (size_t i = 0; i < indices.size(); ++i)
                out[i] = static_cast<uint16_t>(indices[i]);
        } else {
            std::memcpy(target, indices.data(), indices.size() * sizeof(uint32_t));
        }
        mesh.UnlockIndices();
    }
    if (void* target = mesh.LockVertices()) {
        std::memcpy(target, vertices.data(), std::min(vertices.size(), vertexCount * static_cast<size_t>(stride)));
        mesh.UnlockVertices();
    }
}
