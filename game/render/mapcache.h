// The map cache: what the world map derives once per map from its bitmaps and
// what would be too slow to derive at every start. A height and a normal for
// every pixel corner, a coast wave mesh per map block, and per block the
// province border meshes (border strips and junction caps, once for land and
// once for sea provinces). Constructing the cache reads "cache/map.bin" and
// "cache/border.bin" of the map folder while they are current, or computes
// their content and writes them.
//
// A corner (c, r) is a grid point of the pixel lattice, 0 <= c <= W and
// 0 <= r <= H; per-corner tables are row-major with W + 1 entries a row.
// Blocks are numbered row by row.
//
// Both files lie together in the "cache" folder of the map folder that is
// read (the mod's when the mod supplies the map), are written to a temporary
// file and renamed, and are read with every size checked against the map and
// the file; a file that fails any check is computed and written anew.
//
// Province ids reach the border shaders as 16-bit codes id x s + s / 2 with
// s = 64 while the map has at most 512 province ids; a larger map uses the
// largest power of two s with (province count) x s <= 32768, so that every
// code stays positive (GetProvinceCodeScale tells the renderer which).
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "game/render/mapheights.h"

#include <cstdint>
#include <string>
#include <vector>

class CDevice;
class CMap;
class CPrimitivesContainer;
struct STriangleRuns;

// One mesh as vertex and index bytes. Empty while the vertex byte count is 0.
struct CMeshData
{
    int32_t vertexBytes = 0;
    std::vector<uint8_t> vertices;
    int32_t indexBytes = 0;
    std::vector<uint8_t> indices;

    bool IsEmpty() const { return vertexBytes == 0; }
    void Assign(const void* vertexData, int32_t vertexByteCount, const void* indexData, int32_t indexByteCount);
};

// The vertex of the coast wave meshes (16 bytes): position, shore value and 1.
struct CWaveVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int16_t shore = 0;
    int16_t one = 1;
};
static_assert(sizeof(CWaveVertex) == 16);

// The indices of a wave mesh as the map cache writes it (of each pixel two
// triangles, c00 c10 c11 and c11 c01 c00) drawn with fewer triangles: each
// rectangle of pixels over whose corners the shore value is one plane is a
// fan (or a strip) through its corners and every corner of another
// rectangle on its sides, so that no edge ends inside another and every
// point of the sea shows the value it showed. Indices of another shape come
// back unchanged.
std::vector<uint16_t> MergeWaveCells(const std::vector<CWaveVertex>& vertices, const std::vector<uint16_t>& indices);

// The vertex of border strips and junction caps (24 bytes).
struct CBorderVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int16_t province = 0;
    int16_t neighbour = 0;
    int16_t across = 0;
    int16_t along = 0;
    int16_t third = 0;
    int16_t ordinal = 0;
};
static_assert(sizeof(CBorderVertex) == 24);

// One candidate boundary pixel of a traced border.
struct CBorderCell
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t neighbour = 0;
    bool open = false;
    // On which sides of the own pixel the neighbour lies, 1 to 8; -1 unset.
    int32_t side = -1;
};

// The cells of one border, ordered from one end to the other.
struct CBorderChain
{
    std::vector<CBorderCell> cells;
};

// One end of a border chain. The strip builder fills the edge vertices and
// the direction; `filled` tells whether it did (a discarded strip leaves
// the record zeroed and unfilled).
struct CBorderJunction
{
    CVector3 a;
    CVector3 b;
    CVector3 direction;
    int32_t province = 0;
    int32_t neighbour = 0;
    // The distinct positive ids around the end, ascending.
    std::vector<int32_t> ids;
    bool done = false;
    bool filled = false;
};

// Per province id, the junctions of its chains in the order they were added.
using JunctionLists = std::vector<std::vector<CBorderJunction>>;

class CMapCache final : public IMapHeights
{
public:
    // The four border groups of a block.
    enum EBorderGroup : int32_t
    {
        GROUP_LAND_STRIPS = 0,
        GROUP_LAND_CAPS = 1,
        GROUP_SEA_STRIPS = 2,
        GROUP_SEA_CAPS = 3,
        GROUP_COUNT = 4,
    };

    // Room of the per-province scratch of the strip and cap builders, and of
    // the entries gathered at one junction.
    static constexpr int32_t MaxScratchVertices = 10000;
    static constexpr int32_t MaxScratchIndices = 64000;
    static constexpr int32_t MaxJunctionEntries = 666;

    // Builds or loads the cache of the current map (GetMap), which must be
    // loaded with its pixel lists.
    CMapCache(int32_t blockWidth, int32_t blockHeight, int32_t blocksAcross, int32_t blocksDown);
    ~CMapCache() override;

    CMapCache(const CMapCache&) = delete;
    CMapCache& operator=(const CMapCache&) = delete;

    // Frees the river marks and the wave bytes (their counts stay);
    // FillWaveBuffers is not to be used afterwards.
    void ReleaseBuildData();

    // The bilinear height at a map position; corner (c, r) stands at
    // (c + 0.5, r + 0.5). Positions outside the map are clamped to it.
    float GetHeightAt(float x, float z) const;
    // The largest of the four corner heights around the position.
    float GetHighestCornerHeight(float x, float z) const;
    // A corner's normal, from the four faces round it (straight up on the
    // grid's outer corners and off it), worked out from the heights.
    CVector3 GetNormal(int32_t c, int32_t r) const;
    // The normals of a row of corners, GetCornersAcross of them.
    void GetNormalRow(int32_t r, CVector3* normals) const;

    // IMapHeights: the corner tables as the world's geometry reads them,
    // corners outside the grid clamped to it.
    int32_t GetGridWidth() const override { return m_cornersAcross; }
    int32_t GetGridHeight() const override { return m_cornersDown; }
    float GetGridHeight(int32_t column, int32_t row) const override;
    CVector3 GetNormalAt(int32_t column, int32_t row) const override;

    // The corner tables, row-major, GetCornersAcross entries a row.
    const std::vector<float>& GetHeights() const { return m_heights; }
    const std::vector<uint8_t>& GetCornerMarks() const { return m_cornerMarks; }
    const std::vector<std::pair<int32_t, int32_t>>& GetRiverMarks() const { return m_riverMarks; }
    int32_t GetCornersAcross() const { return m_cornersAcross; }
    int32_t GetCornersDown() const { return m_cornersDown; }
    int32_t GetBlockCount() const { return m_blocksAcross * m_blocksDown; }
    const std::vector<int32_t>& GetBlockProvinces(int32_t block) const;
    const CMeshData& GetWaveMesh(int32_t block) const;
    // The record of a group at an entry of the block's province list; an
    // empty record for an entry or block outside the cache.
    const CMeshData& GetBorderMesh(int32_t group, int32_t block, int32_t entry) const;
    int32_t GetProvinceCodeScale() const { return m_codeScale; }
    const std::string& GetMapCachePath() const { return m_mapCachePath; }
    const std::string& GetBorderCachePath() const { return m_borderCachePath; }

    // Fill a container's vertex and 16-bit index buffers from a mesh;
    // nothing for an empty mesh. With `runs`, the runs of the triangles
    // filled in, measured from the bytes (none for an empty mesh).
    void FillWaveBuffers(int32_t block, CDevice& device, CPrimitivesContainer& target,
                         STriangleRuns* runs = nullptr) const;
    void FillLandStripBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                              STriangleRuns* runs = nullptr) const;
    void FillLandCapBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                            STriangleRuns* runs = nullptr) const;
    void FillSeaStripBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                             STriangleRuns* runs = nullptr) const;
    void FillSeaCapBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                           STriangleRuns* runs = nullptr) const;

    // The 16-bit code of a province id on a map of that many province ids.
    static int16_t ProvinceCode(int32_t id, int32_t scale);
    static int32_t ProvinceCodeScale(int32_t provinceCount);

    // ---- Border geometry (mapcacheborders.cpp) ----
    // Traces the borders of one province's padded grid (width x height
    // cells, marks and ids) towards every neighbour with a higher id; one
    // chain per neighbour, and a junction at both ends of every chain of
    // two cells or more. Returns twice the sum of (cells - 2) over the
    // chains longer than two cells.
    static int32_t TraceProvinceBorders(const std::vector<int32_t>& neighbours, const std::vector<int32_t>& ids,
                                        const std::vector<int32_t>& marks, int32_t width, int32_t height,
                                        int32_t xEnd, int32_t yEnd, int32_t own, JunctionLists& junctions,
                                        std::vector<CBorderChain>& chains);
    static void AddBorderJunction(JunctionLists& junctions, const CBorderCell& end, const std::vector<int32_t>& ids,
                                  int32_t width, int32_t own, int32_t neighbour);
    // Turns the chains into strips; at most MaxScratchVertices vertices are
    // written. Returns the vertex count; `indexCount` gets the index count.
    int32_t BuildBorderStrips(const std::vector<CBorderChain>& chains, std::vector<CBorderVertex>& vertices,
                              int32_t originX, int32_t originY, int32_t own, std::vector<uint16_t>& indices,
                              JunctionLists& junctions, int32_t& indexCount) const;
    // Caps the three-way junctions of the block's provinces: entry i of the
    // outputs belongs to entry i of `provinces`.
    void BuildJunctionCaps(JunctionLists& junctions, std::vector<std::vector<CBorderVertex>>& vertices,
                           std::vector<std::vector<uint16_t>>& indices, int32_t block,
                           std::vector<int32_t>& vertexCounts, std::vector<int32_t>& indexCounts,
                           const std::vector<int32_t>& provinces) const;

    // The cache being constructed; null outside a construction.
    friend CMapCache* GetMapCache();

private:
    // mapcache.cpp
    bool IsStale(const std::string& path) const;
    bool ReadMapFile();
    bool ReadBorderFile();
    void WriteMapFile() const;
    void WriteBorderFile() const;
    void FillBorderBuffers(int32_t group, int32_t block, int32_t entry, CDevice& device,
                           CPrimitivesContainer& target, STriangleRuns* runs) const;
    float CornerHeight(int32_t c, int32_t r) const
    {
        return m_heights[static_cast<size_t>(r) * static_cast<size_t>(m_cornersAcross) + static_cast<size_t>(c)];
    }
    void ClampCorner(float x, float z, int32_t& c, int32_t& r, float& fx, float& fz) const;

    // mapcachecompute.cpp
    void Compute(bool bordersOnly);
    void ComputeHeights();
    // The normal of the face whose bottom-right corner is (c, r), from the
    // heights; the normal of a corner from its four faces'. The normals are
    // kept nowhere: each is worked out from the heights when asked for.
    CVector3 FaceNormal(int32_t c, int32_t r) const;
    static CVector3 CornerNormal(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d);
    CVector3 ComputeNormal(int32_t c, int32_t r) const;
    void ComputeRiverMarks();
    void ComputeCornerMarks();
    void BuildBlockStrips(int32_t block, bool land);
    void BuildBlockCaps(int32_t block, bool land);
    void BuildBlockLandStrips(int32_t block) { BuildBlockStrips(block, true); }
    void BuildBlockSeaStrips(int32_t block) { BuildBlockStrips(block, false); }
    void BuildBlockLandCaps(int32_t block) { BuildBlockCaps(block, true); }
    void BuildBlockSeaCaps(int32_t block) { BuildBlockCaps(block, false); }

    // The map wraps east to west. A strip or cap with points beyond one
    // edge of the map (x below 0.5 or above the width + 0.5) is drawn once
    // more, moved by the map's width, at the other edge; the copy goes to
    // the record of a province there once every block has its own.
    struct SSeamCopy
    {
        int32_t group = 0;
        int32_t province = 0;
        std::vector<CBorderVertex> vertices;
        std::vector<uint16_t> indices;
    };
    // By how much the vertices must move to be drawn at the other edge: 0
    // for vertices that stay inside the map's width.
    float SeamShift(const CBorderVertex* begin, const CBorderVertex* end) const;
    // The strip of the vertices [first, end) of a province's strip mesh.
    void AddSeamCopy(int32_t group, const std::vector<CBorderVertex>& vertices, const std::vector<uint16_t>& indices,
                     size_t first, size_t end, int32_t own);
    // The caps (16 vertices, 30 indices each) of one province's cap mesh.
    void AddCapSeamCopies(int32_t group, const std::vector<CBorderVertex>& vertices,
                          const std::vector<uint16_t>& indices, int32_t vertexCount, bool land);
    void ApplySeamCopies();
    // Triangles wholly beyond an edge of the map would hang over nothing:
    // they become single points, so that every mesh keeps its counts.
    void FlattenBeyondEdges(const std::vector<CBorderVertex>& vertices, std::vector<uint16_t>& indices,
                            size_t indexCount) const;
    // The terrain height under a point; beyond an edge, that of the other
    // edge, where the map goes on.
    float SeamHeight(float x, float z) const;

    // mapcachewaves.cpp
    void BuildWaveMesh(int32_t block);
    void SpreadShoreDistance(int32_t x, int32_t y, int32_t dx, int32_t dy);

    const CMap* m_map = nullptr;
    std::vector<float> m_heights;
    std::vector<uint8_t> m_cornerMarks;
    JunctionLists m_landJunctions;
    JunctionLists m_seaJunctions;
    std::vector<std::pair<int32_t, int32_t>> m_riverMarks;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_cornersAcross = 0;
    int32_t m_cornersDown = 0;
    int32_t m_blockWidth = 0;
    int32_t m_blockHeight = 0;
    int32_t m_blocksAcross = 0;
    int32_t m_blocksDown = 0;
    std::string m_mapCachePath;
    std::string m_borderCachePath;
    std::vector<CMeshData> m_reservedMeshes;
    std::vector<CMeshData> m_waveMeshes;
    // Per group, per block: one record per entry of the block's province
    // list (none while the list is empty).
    std::vector<std::vector<CMeshData>> m_borders[GROUP_COUNT];
    int32_t m_paddedWidth = 0;
    int32_t m_paddedHeight = 0;
    // The wave builder's scratch grids, allocated only while computing.
    std::vector<int32_t> m_seaMask;
    std::vector<int32_t> m_waveState;
    std::vector<float> m_shoreValues;
    std::vector<int32_t> m_vertexNumbers;
    std::vector<std::vector<int32_t>> m_blockProvinces;
    std::vector<SSeamCopy> m_seamCopies;
    int32_t m_seaStart = 0;
    int32_t m_provinceCount = 0;
    int32_t m_codeScale = 64;
};

CMapCache* GetMapCache();
