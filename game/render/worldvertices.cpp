#include "game/render/worldvertices.h"

#include "engine/graphics/primitivescontainer.h"
#include "game/render/provincesurface.h"
#include "game/render/ptimesh.h"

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

void BuildPtiMesh(CPrimitivesContainer& mesh, const std::vector<CPoint>& pixels, const IMapHeights& heights,
                  CDevice& device)
{
    // Corners closer than this are one vertex.
    constexpr float WELD_EPSILON = 0.1f;
    if (pixels.empty())
        return;
    CPtiMeshBuilder builder(MakePtiSamples(pixels, heights));
    builder.Build();
    std::vector<CVector3> vertices = builder.GetVertices();
    std::vector<uint32_t> indices = builder.GetIndices();
    if (indices.empty())
        return;
    WeldVertices(vertices, indices, WELD_EPSILON);
    mesh.SetManaged(true);
    FillMesh(mesh, device, nullptr, D3DFVF_XYZ,
             {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(CVector3)},
             vertices.size(), static_cast<int32_t>(sizeof(CVector3)), indices);
}

std::vector<uint32_t> ProvinceSurfaceIndices(const CProvinceSurfaceBuilder& builder, SCoarseTriangles& coarse)
{
    const std::vector<uint32_t>& fine = builder.GetIndices();
    coarse = SCoarseTriangles{};
    std::vector<uint32_t> all = fine;
    size_t finer = fine.size();
    for (size_t level = 0; level < COARSE_SURFACE_SIZES.size() && !fine.empty(); ++level) {
        const std::vector<uint32_t> indices = builder.EmitCoarse(COARSE_SURFACE_SIZES[level]);
        // The first coarse surface must save a quarter of the fine one's
        // triangles, each after it an eighth of the one before.
        if (level == 0 ? indices.size() * 4 > finer * 3 : indices.size() * 8 > finer * 7)
            continue;
        coarse[level] = static_cast<int32_t>(indices.size() / 3);
        all.insert(all.end(), indices.begin(), indices.end());
        finer = indices.size();
    }
    return all;
}

SCoarseTriangles BuildProvinceSurfaceMesh(CPrimitivesContainer& mesh, CProvinceSurfaceBuilder& builder,
                                          const IMapHeights& heights, float u, float v, CDevice& device,
                                          const std::shared_ptr<CVertexDeclaration>& declaration)
{
    builder.Emit(heights, u, v);
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    const std::vector<uint32_t>& fine = builder.GetIndices();
    SCoarseTriangles coarse{};
    const std::vector<uint32_t> all = ProvinceSurfaceIndices(builder, coarse);
    mesh.SetManaged(true);
    FillMesh(mesh, device, declaration, 0,
             {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(SProvinceVertex)},
             vertices.size(), static_cast<int32_t>(sizeof(SProvinceVertex)), all);
    if (all.size() == fine.size() || !mesh.HasIndices())
        return SCoarseTriangles{};
    mesh.LimitPrimitives(static_cast<int32_t>(fine.size() / 3));
    return coarse;
}
