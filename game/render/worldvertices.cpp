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

namespace
{

// Puts a surface's triangles in bands of rows from `top`, keeping their
// order within a band, and notes after how many each band ends and how far
// below its band's first row a triangle reaches.
void SortIntoBands(std::vector<uint32_t>& indices, const std::vector<SProvinceVertex>& vertices, float top,
                   std::vector<int32_t>& ends, float& reach)
{
    const size_t triangles = indices.size() / 3;
    std::vector<int32_t> band(triangles, 0);
    int32_t last = 0;
    reach = 0.0f;
    for (size_t t = 0; t < triangles; ++t) {
        float least = 0.0f;
        float most = 0.0f;
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = indices[3 * t + corner];
            const float z = index < vertices.size() ? vertices[index].z : top;
            least = corner == 0 ? z : std::min(least, z);
            most = corner == 0 ? z : std::max(most, z);
        }
        band[t] = std::max(static_cast<int32_t>((least - top) / static_cast<float>(SSurfaceBands::BAND_ROWS)), 0);
        last = std::max(last, band[t]);
        reach = std::max(reach, most - (top + static_cast<float>(band[t] * SSurfaceBands::BAND_ROWS)));
    }
    std::vector<size_t> order(triangles);
    for (size_t t = 0; t < triangles; ++t)
        order[t] = t;
    std::stable_sort(order.begin(), order.end(), [&band](size_t a, size_t b) { return band[a] < band[b]; });
    std::vector<uint32_t> sorted;
    sorted.reserve(indices.size());
    ends.assign(static_cast<size_t>(last) + 1, 0);
    for (const size_t t : order) {
        sorted.insert(sorted.end(), indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                      indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        ++ends[static_cast<size_t>(band[t])];
    }
    for (size_t b = 1; b < ends.size(); ++b)
        ends[b] += ends[b - 1];
    indices = std::move(sorted);
}

} // namespace

std::vector<uint32_t> ProvinceSurfaceIndices(const CProvinceSurfaceBuilder& builder, SCoarseTriangles& coarse,
                                             SSurfaceBands* bands)
{
    const std::vector<uint32_t>& fine = builder.GetIndices();
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    coarse = SCoarseTriangles{};
    SSurfaceBands own;
    SSurfaceBands& kept = bands != nullptr ? *bands : own;
    kept = SSurfaceBands{};
    for (size_t v = 0; v < vertices.size(); ++v) {
        const float at[3] = {vertices[v].x, vertices[v].y, vertices[v].z};
        for (size_t axis = 0; axis < 3; ++axis) {
            kept.low[axis] = v == 0 ? at[axis] : std::min(kept.low[axis], at[axis]);
            kept.high[axis] = v == 0 ? at[axis] : std::max(kept.high[axis], at[axis]);
        }
    }
    std::vector<uint32_t> all = fine;
    SortIntoBands(all, vertices, kept.low[2], kept.ends[0], kept.reach[0]);
    size_t finer = fine.size();
    for (size_t level = 0; level < COARSE_SURFACE_SIZES.size() && !fine.empty(); ++level) {
        std::vector<uint32_t> indices = builder.EmitCoarse(COARSE_SURFACE_SIZES[level]);
        // The first coarse surface must save a quarter of the fine one's
        // triangles, each after it an eighth of the one before.
        if (level == 0 ? indices.size() * 4 > finer * 3 : indices.size() * 8 > finer * 7)
            continue;
        coarse[level] = static_cast<int32_t>(indices.size() / 3);
        finer = indices.size();
        SortIntoBands(indices, vertices, kept.low[2], kept.ends[level + 1], kept.reach[level + 1]);
        all.insert(all.end(), indices.begin(), indices.end());
    }
    return all;
}

SCoarseTriangles BuildProvinceSurfaceMesh(CPrimitivesContainer& mesh, CProvinceSurfaceBuilder& builder,
                                          const IMapHeights& heights, float u, float v, CDevice& device,
                                          const std::shared_ptr<CVertexDeclaration>& declaration,
                                          SSurfaceBands* bands)
{
    builder.Emit(heights, u, v);
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    const std::vector<uint32_t>& fine = builder.GetIndices();
    SCoarseTriangles coarse{};
    const std::vector<uint32_t> all = ProvinceSurfaceIndices(builder, coarse, bands);
    mesh.SetManaged(true);
    FillMesh(mesh, device, declaration, 0,
             {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(SProvinceVertex)},
             vertices.size(), static_cast<int32_t>(sizeof(SProvinceVertex)), all);
    if (all.size() == fine.size() || !mesh.HasIndices())
        return SCoarseTriangles{};
    mesh.LimitPrimitives(static_cast<int32_t>(fine.size() / 3));
    return coarse;
}
