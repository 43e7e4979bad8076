// The rivers of the world map. The map makers paint them into the rivers
// bitmap: a source pixel (0), a line of river pixels whose value (2 to 12)
// gives the local width class (value - 2), and a join marker (1) where a
// river flows into another. The river set finds every source, follows its
// line and keeps a node every few pixels, lays a cardinal spline through the
// nodes and builds one triangle strip per river that lies on the terrain.
//
// The trace remembers the pixels it has passed, so that a closed ring of
// river pixels ends it; pixels outside the bitmap are no river.
//
// The strips live in the default pool: a lost device releases them
// (ReleaseBuffers, which also takes the overlay's fog mask off the river
// effect) and a reset rebuilds them (Rebuild), with new width jitter from
// the set's own generator, which goes on where it stopped.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/platform/random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CBaseTexture;
class CCamera;
class CGameGraphics;
class CMap;
class CMapCache;
class CPrimitivesContainer;

struct CRiverNode
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;

    friend constexpr bool operator==(const CRiverNode&, const CRiverNode&) = default;
};

using CRiver = std::vector<CRiverNode>;

// One vertex of a river strip (28 bytes, position and two texture pairs).
struct SRiverVertex
{
    CVector3 position;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

static_assert(sizeof(SRiverVertex) == 28);

// What the rivers read of the map: the rivers bitmap (255 outside it), the
// water test of the terrain at a pixel (-1 for no terrain there, 1 water,
// 0 land) and the terrain height at a point.
struct SRiverMap
{
    int32_t width = 0;
    int32_t height = 0;
    std::function<int32_t(int32_t x, int32_t y)> riverValue;
    std::function<int32_t(int32_t x, int32_t y)> terrainWater;
    std::function<float(float x, float z)> heightAt;
};

// The pixel bounds of a river: x, y, width, height.
using CRiverBounds = std::array<int32_t, 4>;

// The reads of the rivers on the map and its heights.
SRiverMap MakeRiverMap(const CMap& map, const CMapCache& cache);
// Every source in row order and the river traced from each.
std::vector<CRiver> FindRivers(const SRiverMap& map);
// The pixel bounds of a river's nodes.
CRiverBounds GetRiverBounds(const CRiver& river);
// The strip of a river: one draw of the generator per spline sample; a
// river of one node has no vertices.
std::vector<SRiverVertex> BuildRiverVertices(const CRiver& river, const SRiverMap& map, CRandom& random);
// A strip's coarse form for a river seen from afar (stripdetail.h): the
// pairs of its banks that KeptPairs keeps, in order.
std::vector<SRiverVertex> CoarseRiverVertices(const std::vector<SRiverVertex>& fine);

class CRiverSet
{
public:
    static constexpr uint32_t VERTEX_FVF = 0x202;
    static constexpr const char* EFFECT_FILE = "gfx/FX/river.fx";
    static constexpr const char* EFFECT_NAME = "RiverShader";

    // Traces the rivers of the map, builds their strips and loads the
    // textures and the effect.
    CRiverSet(CGameGraphics& graphics, const CMap& map, const CMapCache& cache);
    // The same on the reads given; they must live as long as the set.
    CRiverSet(CGameGraphics& graphics, SRiverMap map);
    ~CRiverSet();

    CRiverSet(const CRiverSet&) = delete;
    CRiverSet& operator=(const CRiverSet&) = delete;

    // The river pass: every river whose box the camera may see, with the
    // fog mask of the map overlay (may be null) and the time in seconds.
    // With the screen pixels to a unit at distance 1 (0 for none), a river
    // far enough away draws its coarse strip (DrawsCoarseStrip), and when
    // even the map under the eye is that far, the joined strip of all the
    // rivers' coarse forms is drawn in one draw. Writes no depth; depth test
    // and writing are on afterwards.
    void Draw(const CCamera& camera, float time, const std::shared_ptr<CBaseTexture>& fogMask,
              float pixelsPerUnit = 0.0f);
    void ReleaseBuffers();
    void Rebuild();

    const std::vector<CRiver>& GetRivers() const { return m_rivers; }
    const std::vector<CRiverBounds>& GetBounds() const { return m_bounds; }
    const std::vector<std::unique_ptr<CPrimitivesContainer>>& GetBuffers() const { return m_buffers; }
    // Per river its coarse strip, and every river's coarse strip in one,
    // joined by triangles of no area.
    const std::vector<std::unique_ptr<CPrimitivesContainer>>& GetCoarseBuffers() const { return m_coarseBuffers; }
    const CPrimitivesContainer* GetJoinedBuffer() const { return m_joined.get(); }

private:
    void BuildRiverMesh(size_t river);
    // The joined strip of the coarse forms built so far.
    void BuildJoinedMesh();

    CGameGraphics& m_graphics;
    SRiverMap m_map;
    std::vector<CRiver> m_rivers;
    std::vector<std::unique_ptr<CPrimitivesContainer>> m_buffers;
    std::vector<std::unique_ptr<CPrimitivesContainer>> m_coarseBuffers;
    std::unique_ptr<CPrimitivesContainer> m_joined;
    // The coarse strips' vertices, for the joined strip.
    std::vector<std::vector<SRiverVertex>> m_coarseVertices;
    std::vector<CRiverBounds> m_bounds;
    CRandom m_random;
    int32_t m_bodyTexture = -1;
    int32_t m_movementTexture = -1;
    int32_t m_waterColourTexture = -1;
};
