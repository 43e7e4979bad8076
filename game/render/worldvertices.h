// The vertex layouts of the world map's meshes and the filling of a mesh's
// buffers from vertices and indices built on the CPU.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <array>
#include <memory>
#include <cstdint>
#include <span>
#include <vector>

class CCamera;
class CDevice;
class CPrimitivesContainer;
class CVertexDeclaration;
struct SPrimitiveRange;

// A vertex of a province's surface mesh.
struct SProvinceVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The terrain normal times 32767; w is 32767 on the surface and 0 at the
    // foot of a coast wall.
    int16_t normal[4] = {};
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(SProvinceVertex) == 28);

// The block sizes of a province's coarse surfaces, finest first: a block of
// that many pixels a side is a square of the surface for a distant eye.
constexpr std::array<int32_t, 3> COARSE_SURFACE_SIZES = {2, 4, 8};
// The triangles of each coarse surface of a province, which follow the fine
// surface's, and each other's in this order, in its mesh's index buffer; 0
// for one not kept.
using SCoarseTriangles = std::array<int32_t, COARSE_SURFACE_SIZES.size()>;

// A province's surfaces (the fine one, then each coarse one) in bands of
// map rows, each band in tiles of map columns: each surface's triangles
// stand in its indices band by band, by the row of their highest corner,
// and within a band tile by tile, by the column of their leftmost corner,
// so that a frame draws of a surface only the tiles its frustum reaches,
// a run of tiles of each band it reaches.
struct SSurfaceBands
{
    static constexpr int32_t BAND_ROWS = 8;
    static constexpr int32_t TILE_COLUMNS = 16;
    // The box round the surfaces' vertices; band 0 starts at its least row,
    // tile 0 at its least column.
    float low[3] = {};
    float high[3] = {};
    // Of each surface, its tiles across a band, after how many of its
    // triangles each tile ends, band by band (empty for a surface not
    // kept), and how many rows past its band's first row and columns past
    // its tile's first column its triangles reach at most.
    std::array<int32_t, 1 + COARSE_SURFACE_SIZES.size()> tiles{};
    std::array<std::vector<int32_t>, 1 + COARSE_SURFACE_SIZES.size()> ends;
    std::array<float, 1 + COARSE_SURFACE_SIZES.size()> reach{};
    std::array<float, 1 + COARSE_SURFACE_SIZES.size()> across{};
};

constexpr std::array<SVertexElement, 4> PROVINCE_VERTEX_DECL = {{
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_SHORT4N, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END,
}};
// The border strips of the map cache: 24 bytes a vertex.
constexpr std::array<SVertexElement, 5> PROVINCE_BORDER_VERTEX_DECL = {{
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_SHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 16, D3DDECLTYPE_SHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 20, D3DDECLTYPE_SHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 2},
    D3DDECL_END,
}};
// The waves of the map cache: 16 bytes a vertex.
constexpr std::array<SVertexElement, 3> WAVE_VERTEX_DECL = {{
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_SHORT2N, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
}};

// The largest vertex count that 16-bit indices reach.
constexpr size_t MAX_SHORT_INDEXED_VERTICES = 65535;

// Whether a mesh of this many vertices needs 32-bit indices.
constexpr bool NeedsLongIndices(size_t vertexCount)
{
    return vertexCount > MAX_SHORT_INDEXED_VERTICES;
}

// Creates the container's index and vertex buffers (index buffer first) and
// copies the data in as a triangle list: 16-bit indices while every vertex
// is reachable with them, 32-bit ones otherwise. With a declaration the FVF
// is 0. Nothing is created for an empty index list.
void FillMesh(CPrimitivesContainer& mesh, CDevice& device, const std::shared_ptr<CVertexDeclaration>& declaration,
              uint32_t fvf, std::span<const uint8_t> vertices, size_t vertexCount, int32_t stride,
              const std::vector<uint32_t>& indices);

class IMapHeights;
class CProvinceSurfaceBuilder;
class CPoint;

// The mesh over a quad's pixels of terrain value 255 (flat areas merged,
// shared corners welded), positions only; empty without pixels.
void BuildPtiMesh(CPrimitivesContainer& mesh, const std::vector<CPoint>& pixels, const IMapHeights& heights,
                  CDevice& device);
// The province's surface mesh from a prepared builder, in the managed pool.
// Its coarse surfaces (CProvinceSurfaceBuilder::EmitCoarse of each of
// COARSE_SURFACE_SIZES) follow the fine indices in the index buffer, each
// kept only when it saves enough of the triangles of the finer surface kept
// before it (the first a quarter of the fine one's, the others an eighth):
// Draw draws the fine surface, DrawRange from the fine count on the coarse
// ones. Returns the kept coarse surfaces' triangles.
// Each surface's triangles stand in bands (`bands`, when given).
SCoarseTriangles BuildProvinceSurfaceMesh(CPrimitivesContainer& mesh, CProvinceSurfaceBuilder& builder,
                                          const IMapHeights& heights, float u, float v, CDevice& device,
                                          const std::shared_ptr<CVertexDeclaration>& declaration,
                                          SSurfaceBands* bands = nullptr);
// The indices of that mesh from a builder that has emitted its vertices:
// the fine surface's, then the kept coarse surfaces' (the triangles of each
// in `coarse`, 0 for one not kept), each surface's in bands of rows
// (SSurfaceBands, filled when given).
std::vector<uint32_t> ProvinceSurfaceIndices(const CProvinceSurfaceBuilder& builder, SCoarseTriangles& coarse,
                                             SSurfaceBands* bands = nullptr);

// A blended mesh's triangles (a border strip, a quad's waves) in runs of
// RUN_TRIANGLES in their own order, each with the box round its corners:
// a frame draws of the mesh only the runs its frustum reaches, in their
// order, so what it shows is what the whole mesh shows. The boxes stand a
// little wider than the corners, for what the shaders lift a vertex by.
struct STriangleRuns
{
    static constexpr int32_t RUN_TRIANGLES = 32;
    // Six floats a run: its box's least x, y, z, then its greatest.
    std::vector<float> boxes;
};

// The runs of an indexed triangle list from the bytes its buffers are
// filled with: its vertices, `stride` bytes each with the position in three
// floats at its start, and its 16-bit indices; none when an index names no
// vertex of it (such a mesh is drawn whole).
STriangleRuns MeasureTriangleRuns(std::span<const uint8_t> vertices, int32_t stride,
                                  std::span<const uint16_t> indices);

// Of the triangles from `first` on, `count` of them, the runs the frustum
// reaches, adjacent ones joined, appended to `ranges`; the whole span when
// the runs do not cover it.
void RunsInView(const STriangleRuns& runs, int32_t first, int32_t count, const CCamera& frustum,
                std::vector<SPrimitiveRange>& ranges);
