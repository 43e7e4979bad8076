/*
 * Turns vertices and indices built on the CPU into a mesh's buffers, and orders or measures
 * triangles so that a frame can draw part of them. The two mesh builders both end in FillMesh,
 * which creates the buffers and copies the data. A province's indices first pass through
 * ProvinceSurfaceIndices, which sorts each kept surface into tiles and joins them into one list
 * over shared vertices. Border strips and waves take another path: MeasureTriangleRuns boxes their
 * triangles in their existing order, and RunsInView later turns those boxes into draw ranges.
 */
#include "game/render/worldvertices.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/buffers.h"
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
    // The highest index is one less than the count, so 65535 vertices end at index 65534 and still
    // fit 16 bits; 65536 vertices switch to 32.
    const bool sixteenBit = !NeedsLongIndices(vertexCount);
    mesh.CreateIndexBuffer(device, static_cast<int32_t>(indices.size()), sixteenBit);
    if (declaration != nullptr)
        mesh.CreateVertexBufferWithDeclaration(declaration, device, static_cast<int32_t>(vertexCount), stride, 0,
                                               false, false);
    else
        mesh.CreateVertexBuffer(device, static_cast<int32_t>(vertexCount), stride, fvf, false, false);
    // A lock that yields null skips its copy, leaving the buffer created but unfilled from here.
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
        // The smaller size wins, so the copy neither reads past the source bytes nor writes past
        // the vertices the buffer was created for.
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
    // Welding works on the local copies, and the vertex count handed to FillMesh is read after it.
    WeldVertices(vertices, indices, WELD_EPSILON);
    // Must come before FillMesh, because a Direct3D resource gets its memory pool when it is
    // created.
    mesh.SetManaged(true);
    FillMesh(mesh, device, nullptr, D3DFVF_XYZ,
             {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(CVector3)},
             vertices.size(), static_cast<int32_t>(sizeof(CVector3)), indices);
}

namespace
{

// Puts a surface's triangles in bands of rows from `low`'s row and each band
// in tiles of columns from its column, keeping their order within a tile,
// and notes the tiles across, after how many triangles each tile ends and
// how far past its band's first row and its tile's first column a triangle
// reaches.
void SortIntoBands(std::vector<uint32_t>& indices, const std::vector<SProvinceVertex>& vertices, const float* low,
                   const float* high, size_t surface, SSurfaceBands& bands)
{
    const size_t triangles = indices.size() / 3;
    const float top = low[2];
    const float left = low[0];
    // The added one gives the rightmost vertex a tile of its own when the width is an exact
    // multiple: columns 10 to 42 are 32 wide, 32 / 16 + 1 = 3 tiles.
    const int32_t tiles = static_cast<int32_t>((high[0] - left) / static_cast<float>(SSurfaceBands::TILE_COLUMNS)) + 1;
    std::vector<int32_t> tile(triangles, 0);
    int32_t last = 0;
    float reach = 0.0f;
    float across = 0.0f;
    for (size_t t = 0; t < triangles; ++t) {
        float least = 0.0f;
        float most = 0.0f;
        float leftmost = 0.0f;
        float rightmost = 0.0f;
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = indices[3 * t + corner];
            // An index that names no vertex counts as the box's top left corner, which avoids a
            // read past the vertices.
            const float z = index < vertices.size() ? vertices[index].z : top;
            const float x = index < vertices.size() ? vertices[index].x : left;
            least = corner == 0 ? z : std::min(least, z);
            most = corner == 0 ? z : std::max(most, z);
            leftmost = corner == 0 ? x : std::min(leftmost, x);
            rightmost = corner == 0 ? x : std::max(rightmost, x);
        }
        // With top 100, a triangle over rows 119 to 126 goes to band 19 / 8 = 2, which starts at
        // row 116. It reaches 10 rows past that start, more than the band's 8, so a test of the
        // band's own rows alone would miss its lower part; the largest such reach is kept for the
        // surface.
        const int32_t band = std::max(static_cast<int32_t>((least - top) / static_cast<float>(SSurfaceBands::BAND_ROWS)), 0);
        const int32_t column = std::clamp(
            static_cast<int32_t>((leftmost - left) / static_cast<float>(SSurfaceBands::TILE_COLUMNS)), 0, tiles - 1);
        // Row-major key: band 2, column 1 of 3 tiles gives 7, so sorting by it orders by band
        // first, then by column.
        tile[t] = band * tiles + column;
        last = std::max(last, band);
        reach = std::max(reach, most - (top + static_cast<float>(band * SSurfaceBands::BAND_ROWS)));
        across = std::max(across, rightmost - (left + static_cast<float>(column * SSurfaceBands::TILE_COLUMNS)));
    }
    std::vector<size_t> order(triangles);
    for (size_t t = 0; t < triangles; ++t)
        order[t] = t;
    // Stability keeps triangles of equal key in the order they were emitted.
    std::stable_sort(order.begin(), order.end(), [&tile](size_t a, size_t b) { return tile[a] < tile[b]; });
    std::vector<uint32_t> sorted;
    sorted.reserve(indices.size());
    std::vector<int32_t>& ends = bands.ends[surface];
    // Tiles without triangles keep an entry too, so that a band and a column find their slot by
    // the same key.
    ends.assign(static_cast<size_t>(last + 1) * static_cast<size_t>(tiles), 0);
    for (const size_t t : order) {
        sorted.insert(sorted.end(), indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                      indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        ++ends[static_cast<size_t>(tile[t])];
    }
    // Running sums turn counts into ends: 2, 0, 3 become 2, 2, 5. A tile starts where the one
    // before it ends, and an empty tile has equal ends. They count from the surface's own first
    // triangle, not from the start of the joined index buffer.
    for (size_t b = 1; b < ends.size(); ++b)
        ends[b] += ends[b - 1];
    indices = std::move(sorted);
    bands.tiles[surface] = tiles;
    bands.reach[surface] = reach;
    bands.across[surface] = across;
}

} // namespace

std::vector<uint32_t> ProvinceSurfaceIndices(const CProvinceSurfaceBuilder& builder, SCoarseTriangles& coarse,
                                             SSurfaceBands* bands)
{
    const std::vector<uint32_t>& fine = builder.GetIndices();
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    coarse = SCoarseTriangles{};
    // The sort writes its bands in any case, so a local set takes them when the caller wants none.
    SSurfaceBands own;
    SSurfaceBands& kept = bands != nullptr ? *bands : own;
    kept = SSurfaceBands{};
    // One box over the vertices serves every surface, so their bands and tiles line up.
    for (size_t v = 0; v < vertices.size(); ++v) {
        const float at[3] = {vertices[v].x, vertices[v].y, vertices[v].z};
        for (size_t axis = 0; axis < 3; ++axis) {
            kept.low[axis] = v == 0 ? at[axis] : std::min(kept.low[axis], at[axis]);
            kept.high[axis] = v == 0 ? at[axis] : std::max(kept.high[axis], at[axis]);
        }
    }
    std::vector<uint32_t> all = fine;
    SortIntoBands(all, vertices, kept.low, kept.high, 0, kept);
    // Index count of the last surface kept. From 1200 fine indices, a first coarse surface of 900
    // is kept and 903 is dropped; after 900, the next may have at most 786. A dropped surface
    // leaves this count unchanged.
    size_t finer = fine.size();
    for (size_t level = 0; level < COARSE_SURFACE_SIZES.size() && !fine.empty(); ++level) {
        std::vector<uint32_t> indices = builder.EmitCoarse(COARSE_SURFACE_SIZES[level]);
        // The first coarse surface must save a quarter of the fine one's
        // triangles, each after it an eighth of the one before.
        if (level == 0 ? indices.size() * 4 > finer * 3 : indices.size() * 8 > finer * 7)
            continue;
        coarse[level] = static_cast<int32_t>(indices.size() / 3);
        finer = indices.size();
        // Slot 0 belongs to the fine surface, hence the shift by one.
        SortIntoBands(indices, vertices, kept.low, kept.high, level + 1, kept);
        all.insert(all.end(), indices.begin(), indices.end());
    }
    return all;
}

SCoarseTriangles BuildProvinceSurfaceMesh(CPrimitivesContainer& mesh, CProvinceSurfaceBuilder& builder,
                                          const IMapHeights& heights, float u, float v, CDevice& device,
                                          const std::shared_ptr<CVertexDeclaration>& declaration,
                                          SSurfaceBands* bands)
{
    // Emit comes first: the vertices and indices read below are its result.
    builder.Emit(heights, u, v);
    const std::vector<SProvinceVertex>& vertices = builder.GetVertices();
    const std::vector<uint32_t>& fine = builder.GetIndices();
    SCoarseTriangles coarse{};
    const std::vector<uint32_t> all = ProvinceSurfaceIndices(builder, coarse, bands);
    mesh.SetManaged(true);
    FillMesh(mesh, device, declaration, 0,
             {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(SProvinceVertex)},
             vertices.size(), static_cast<int32_t>(sizeof(SProvinceVertex)), all);
    // Without a coarse surface, or without an index buffer, the caller gets zeros and has no
    // coarse range to draw.
    if (all.size() == fine.size() || !mesh.HasIndices())
        return SCoarseTriangles{};
    // The index buffer also holds the coarse triangles, so the primitive count is cut back to the
    // fine ones.
    mesh.LimitPrimitives(static_cast<int32_t>(fine.size() / 3));
    return coarse;
}

STriangleRuns MeasureTriangleRuns(std::span<const uint8_t> vertices, int32_t stride, std::span<const uint16_t> indices)
{
    STriangleRuns runs;
    // Rounds down to whole triangles, ignoring one or two leftover indices.
    const size_t indexCount = indices.size() / 3 * 3;
    if (indexCount == 0 || stride < static_cast<int32_t>(3 * sizeof(float)))
        return runs;
    const size_t vertexCount = vertices.size() / static_cast<size_t>(stride);
    constexpr float margin = 0.05f;
    for (size_t at = 0; at < indexCount; ++at) {
        const uint32_t index = indices[at];
        // One bad index discards the boxes gathered so far; RunsInView then finds the span
        // uncovered and returns it whole.
        if (index >= vertexCount) {
            runs.boxes.clear();
            return runs;
        }
        float position[3];
        std::memcpy(position, vertices.data() + index * static_cast<size_t>(stride), sizeof(position));
        // A run is 96 indices: 0 to 95 fall in run 0, and 96 opens run 1.
        const size_t run = at / (3 * STriangleRuns::RUN_TRIANGLES);
        // The first corner of a new run starts its box, as both least and greatest, so no corner
        // at the origin is mixed in.
        if (runs.boxes.size() <= 6 * run)
            runs.boxes.insert(runs.boxes.end(), {position[0], position[1], position[2], position[0], position[1],
                                                 position[2]});
        float* box = runs.boxes.data() + 6 * run;
        for (size_t axis = 0; axis < 3; ++axis) {
            box[axis] = std::min(box[axis], position[axis]);
            box[3 + axis] = std::max(box[3 + axis], position[axis]);
        }
    }
    for (size_t run = 0; run < runs.boxes.size(); run += 6)
        for (size_t axis = 0; axis < 3; ++axis) {
            runs.boxes[run + axis] -= margin;
            runs.boxes[run + 3 + axis] += margin;
        }
    return runs;
}

void RunsInView(const STriangleRuns& runs, int32_t first, int32_t count, const CCamera& frustum,
                std::vector<SPrimitiveRange>& ranges)
{
    if (count <= 0 || first < 0)
        return;
    const int32_t end = first + count;
    const int32_t size = STriangleRuns::RUN_TRIANGLES;
    // Rounds the end up to whole runs: an end of 70 needs 3 runs, 18 floats.
    if (static_cast<size_t>((end + size - 1) / size) * 6 > runs.boxes.size()) {
        ranges.push_back({0, first, count});
        return;
    }
    // Ranges already in the list belong to earlier calls and must not be extended by this one.
    const size_t held = ranges.size();
    for (int32_t run = first / size; run * size < end; ++run) {
        const float* box = runs.boxes.data() + 6 * static_cast<size_t>(run);
        if (frustum.ClassifyBox({box[0], box[1], box[2]}, {box[3], box[4], box[5]}) == FRUSTUM_OUTSIDE)
            continue;
        // The first and last run are cut to the span asked for. Triangles 40 to 89 lie in runs 1
        // and 2, giving 40 to 63 and 64 to 89; if both are in view they join into one range of 50
        // from 40.
        const int32_t from = std::max(first, run * size);
        const int32_t to = std::min(end, (run + 1) * size);
        if (ranges.size() > held && ranges.back().first + ranges.back().count == from)
            ranges.back().count += to - from;
        else
            ranges.push_back({0, from, to - from});
    }
}
