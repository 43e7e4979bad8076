/*
 * Finds the rivers marked on the map's river layer, turns each into a triangle strip and draws the
 * strips with the river effect. FindRivers walks the pixels from each source and records sparse
 * nodes, BuildRiverVertices lays a spline with two banks through them, and CoarseRiverVertices
 * thins the strip for distant views. The constructor runs this whole path; Rebuild repeats the
 * mesh part from the kept nodes. Rivers, bounds, buffers and coarse buffers share one index.
 * BuildJoinedMesh must follow BuildRiverMesh for all the rivers, since it uses up the coarse
 * vertices they leave.
 */
#include "game/render/riverset.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/intersection.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/platform/point.h"
#include "game/definitions/terrain.h"
#include "game/map/map.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcache.h"
#include "game/render/stripdetail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace
{
// The values index STEP_X and STEP_Y, so the orders must agree. DIRECTION_NONE has no entry there
// and must be ruled out before a step is looked up.
enum EDirection : int32_t
{
    DIRECTION_RIGHT,
    DIRECTION_LEFT,
    DIRECTION_DOWN,
    DIRECTION_UP,
    DIRECTION_NONE,
};

// This order decides where a trace goes at a fork: right, then left, then down, then up.
constexpr std::array<EDirection, 4> DIRECTIONS = {DIRECTION_RIGHT, DIRECTION_LEFT, DIRECTION_DOWN, DIRECTION_UP};
constexpr std::array<int32_t, 4> STEP_X = {1, -1, 0, 0};
constexpr std::array<int32_t, 4> STEP_Y = {0, 0, 1, -1};

// Values of the river layer: a trace starts on 0, can end on 1 and walks along 2 to 12, where a
// larger value gives a wider river.
constexpr int32_t VALUE_SOURCE = 0;
constexpr int32_t VALUE_JOIN = 1;
constexpr int32_t VALUE_NARROWEST = 2;
constexpr int32_t VALUE_WIDEST = 12;

constexpr float TANGENT_FACTOR = 0.7f;
// Six steps make seven cross-sections per segment, because both ends are included.
constexpr int32_t SEGMENT_STEPS = 6;
constexpr float SURFACE_LIFT = 0.2f;
constexpr float FLOOR_HEIGHT = 0.15f;
// Slightly above FLOOR_HEIGHT, so a vertex placed on the floor passes the test in spite of
// rounding.
constexpr float FLOOR_TEST = 0.151f;

using CPixel = std::pair<int32_t, int32_t>;

EDirection Opposite(EDirection direction)
{
    switch (direction) {
    case DIRECTION_RIGHT:
        return DIRECTION_LEFT;
    case DIRECTION_LEFT:
        return DIRECTION_RIGHT;
    case DIRECTION_DOWN:
        return DIRECTION_UP;
    case DIRECTION_UP:
        return DIRECTION_DOWN;
    default:
        return DIRECTION_NONE;
    }
}

bool IsRiverPixel(int32_t value)
{
    return value >= VALUE_NARROWEST && value <= VALUE_WIDEST;
}

bool IsHorizontal(EDirection direction)
{
    return direction == DIRECTION_RIGHT || direction == DIRECTION_LEFT;
}

// Follows one river from its source node (already in the river).
void TraceRiver(const SRiverMap& map, CRiver& river, std::set<CPixel>& used)
{
    // The direction of the latest step; steps counts the pixels passed since the last node.
    EDirection last = DIRECTION_NONE;
    int32_t steps = 0;
    bool horizontalRecord = false;
    int32_t x = river.front().x;
    int32_t y = river.front().y;
    // The pixels this trace has stood on: a ring of river pixels would lead
    // it round for ever otherwise.
    std::set<CPixel> passed{{x, y}};
    for (;;) {
        bool taken = false;
        for (EDirection direction : DIRECTIONS) {
            if (last != DIRECTION_NONE && direction == Opposite(last))
                continue;
            const int32_t nx = x + STEP_X[direction];
            const int32_t ny = y + STEP_Y[direction];
            const int32_t value = map.riverValue(nx, ny);
            if (!IsRiverPixel(value) || passed.count({nx, ny}) != 0)
                continue;
            taken = true;
            const bool water = map.terrainWater(nx, ny) == 1;
            last = direction;
            x = nx;
            y = ny;
            passed.insert({x, y});
            // Nodes are spaced out: the narrowest river gets one at every third pixel, a wider one
            // at every fifth. Water gets a node at once, because the river ends there.
            const bool record = (steps >= 2 && value == VALUE_NARROWEST) || steps >= 4 || water;
            if (!record) {
                ++steps;
                break;
            }
            // A corner is cut: a horizontal node followed by a vertical one
            // gives way to it.
            if (!IsHorizontal(direction) && horizontalRecord && !water && river.size() > 1)
                river.pop_back();
            // The width class runs from 0 to 10: a pixel of value 7 is stored as 5.
            river.push_back({x, y, value - VALUE_NARROWEST});
            used.insert({x, y});
            horizontalRecord = IsHorizontal(direction);
            steps = 0;
            if (water)
                goto extend;
            break;
        }
        if (taken)
            continue;
        // No river pixel goes on: a join marker no other river took ends it.
        for (EDirection direction : DIRECTIONS) {
            const int32_t nx = x + STEP_X[direction];
            const int32_t ny = y + STEP_Y[direction];
            if (map.riverValue(nx, ny) != VALUE_JOIN || used.count({nx, ny}) != 0)
                continue;
            // Clearing the direction skips the extension at the end, as the river already gets a
            // node one pixel past the marker. The marker carries no width, so the last node's is
            // used.
            last = DIRECTION_NONE;
            const int32_t width = river.back().width;
            river.push_back({nx, ny, width});
            river.push_back({nx + STEP_X[direction], ny + STEP_Y[direction], width});
            used.insert({nx, ny});
            if (direction == DIRECTION_UP)
                return;
            if (direction != DIRECTION_RIGHT) {
                x = nx;
                y = ny;
            }
        }
        break;
    }
extend:
    // A river that ends in water or simply stops is carried one pixel beyond its last node. A
    // source with nowhere to go has no direction and stays a single node, for which
    // BuildRiverVertices returns nothing.
    if (last == DIRECTION_NONE)
        return;
    const CRiverNode end = river.back();
    river.push_back({end.x + STEP_X[last], end.y + STEP_Y[last], end.width});
}

struct SPoint2
{
    float x = 0.0f;
    float z = 0.0f;
};

// The spline's weights of P0 .. P3 at t.
std::array<float, 4> SplineWeights(float t)
{
    // A cardinal spline: the curve passes through P1 at t = 0 and P2 at t = 1, while P0 and P3
    // only shape the tangents. The weights add up to 1; at t = 0.5 they are -0.0875, 0.5875,
    // 0.5875 and -0.0875.
    const float s = TANGENT_FACTOR;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {-s * t + 2.0f * s * t2 - s * t3, 1.0f + (s - 3.0f) * t2 + (2.0f - s) * t3,
            s * t + (3.0f - 2.0f * s) * t2 + (s - 2.0f) * t3, s * t3 - s * t2};
}

SPoint2 SplinePoint(const std::array<SPoint2, 4>& p, float t)
{
    const std::array<float, 4> w = SplineWeights(t);
    return {p[0].x * w[0] + p[1].x * w[1] + p[2].x * w[2] + p[3].x * w[3],
            p[0].z * w[0] + p[1].z * w[1] + p[2].z * w[2] + p[3].z * w[3]};
}

// Whether a bank stands where no terrain is or on water, at the pixel the
// point lies in.
bool IsOffLand(const SRiverMap& map, float x, float z)
{
    // Pixels are centred on whole numbers: 2.4 lies in pixel 2, 2.5 in pixel 3.
    const int32_t terrain =
        map.terrainWater(static_cast<int32_t>(std::floor(x + 0.5f)), static_cast<int32_t>(std::floor(z + 0.5f)));
    return terrain != 0;
}
} // namespace

// Sources are gathered row by row, and the order counts: a join marker taken by one river is
// closed to later ones. River pixels are not reserved, so two rivers may run over the same
// stretch. Tracing also asks riverValue about pixels just outside the map, where the answer must
// be neither a river value nor the join marker.
std::vector<CRiver> FindRivers(const SRiverMap& map)
{
    std::vector<CPixel> sources;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x)
            if (map.riverValue(x, y) == VALUE_SOURCE)
                sources.emplace_back(x, y);
    std::set<CPixel> used;
    std::vector<CRiver> rivers;
    rivers.reserve(sources.size());
    for (const CPixel& source : sources) {
        used.insert(source);
        CRiver river{{source.first, source.second, 1}};
        TraceRiver(map, river, used);
        rivers.push_back(std::move(river));
    }
    return rivers;
}

// Gives x, y, width and height. Nodes at x 10, 15 and 7 lead from 10 with width 1 to 10 with width
// 5 and then 7 with width 8: the right edge stays at 15 when the left one moves.
CRiverBounds GetRiverBounds(const CRiver& river)
{
    if (river.empty())
        return {0, 0, 1, 1};
    int32_t x = river.front().x;
    int32_t y = river.front().y;
    int32_t width = 1;
    int32_t height = 1;
    for (size_t i = 1; i < river.size(); ++i) {
        const CRiverNode& node = river[i];
        if (node.x < x) {
            width += x - node.x;
            x = node.x;
        }
        if (x + width < node.x)
            width = node.x - x;
        if (node.y < y) {
            height += y - node.y;
            y = node.y;
        }
        if (y + height < node.y)
            height = node.y - y;
    }
    return {x, y, width, height};
}

// Each pair of neighbouring nodes yields seven cross-sections of two vertices, first bank then
// second, so 3 nodes give 2 x 7 x 2 = 28 vertices. The steps that look back two or four entries
// rely on this alternation.
std::vector<SRiverVertex> BuildRiverVertices(const CRiver& river, const SRiverMap& map, CRandom& random)
{
    std::vector<SRiverVertex> vertices;
    if (river.size() < 2)
        return vertices;
    const size_t n = river.size();
    auto point = [&river](size_t i) {
        return SPoint2{static_cast<float>(river[i].x), static_cast<float>(river[i].y)};
    };
    auto width = [&river](size_t i) { return static_cast<float>(river[i].width); };
    int32_t vertexNumber = 0;
    bool firstOffLand = false;
    bool secondOffLand = false;
    for (size_t k = 0; k + 1 < n; ++k) {
        std::array<SPoint2, 4> p;
        std::array<float, 4> w;
        p[1] = point(k);
        p[2] = point(k + 1);
        w[1] = width(k);
        w[2] = width(k + 1);
        if (k == 0) {
            // No node precedes the first one, so the second is mirrored through it: x 10 and 15
            // give 5. The river's end is treated alike.
            p[0] = {2.0f * p[1].x - p[2].x, 2.0f * p[1].z - p[2].z};
            w[0] = 1.0f;
        } else {
            p[0] = point(k - 1);
            w[0] = width(k - 1);
        }
        if (k + 2 < n) {
            p[3] = point(k + 2);
            w[3] = width(k + 2);
        } else {
            p[3] = {2.0f * p[2].x - p[1].x, 2.0f * p[2].z - p[1].z};
            // The width goes on in a straight line: classes 4 and 5 give 6.
            w[3] = 2.0f * w[2] - w[1];
        }
        for (int32_t j = 0; j <= SEGMENT_STEPS; ++j) {
            const float t = static_cast<float>(j) / SEGMENT_STEPS;
            const SPoint2 centre = SplinePoint(p, t);
            // At the last step this is t = 7/6, beyond the segment. The polynomial continues
            // there, so the end has a tangent too.
            const SPoint2 ahead = SplinePoint(p, static_cast<float>(j + 1) / SEGMENT_STEPS);
            const CVector3 tangent = Vec3Normalize(CVector3{ahead.x - centre.x, 0.0f, ahead.z - centre.z});
            // The tangent turned by a quarter in the map's plane: a river running towards +x has
            // its first bank on the +z side.
            const CVector3 side = Vec3Normalize(CVector3{-tangent.z, 0.0f, tangent.x});
            const std::array<float, 4> weights = SplineWeights(t);
            const float widthClass = w[0] * weights[0] + w[1] * weights[1] + w[2] * weights[2] + w[3] * weights[3];
            // Class 5 gives 0.2 x 5 + 2.5 = 3.5 before the random part. A number is drawn even
            // when the previous pair is copied below, so dropping that draw would change all later
            // widths.
            const float ribbon = 0.2f * widthClass + 2.5f + 0.4f * random.NextFloat() - 0.2f;

            // A segment starts where the last one ended, so the pair is repeated rather than
            // computed again with another random width. The copies keep u1 and v1 and vertexNumber
            // stands still, so v1 runs on without a jump.
            if (j == 0 && k > 0 && vertices.size() >= 3) {
                SRiverVertex first = vertices[vertices.size() - 2];
                SRiverVertex second = vertices[vertices.size() - 1];
                first.u0 = 1.0f;
                first.v0 = 0.5f;
                second.u0 = 0.0f;
                second.v0 = 0.5f;
                vertices.push_back(first);
                vertices.push_back(second);
            } else {
                const CVector3 b1{centre.x + side.x * ribbon / 2.0f, 0.0f, centre.z + side.z * ribbon / 2.0f};
                const CVector3 b2{centre.x - side.x * ribbon / 2.0f, 0.0f, centre.z - side.z * ribbon / 2.0f};
                float h1 = map.heightAt(b1.x, b1.z) + SURFACE_LIFT;
                float h2 = map.heightAt(b2.x, b2.z) + SURFACE_LIFT;
                const float hc = map.heightAt(centre.x, centre.z) + SURFACE_LIFT;
                const bool firstOff = IsOffLand(map, b1.x, b1.z);
                const bool secondOff = IsOffLand(map, b2.x, b2.z);
                // Once a bank has left the land it counts as off land for the rest of the river,
                // even if land returns.
                if (firstOffLand || firstOff)
                    h1 = 0.0f;
                if (secondOffLand || secondOff)
                    h2 = 0.0f;
                h1 = std::max(h1, FLOOR_HEIGHT);
                h2 = std::max(h2, FLOOR_HEIGHT);
                // The flags still describe the earlier cross-sections here. Until both banks have
                // left the land, neither lies below the surface at the centre; from then on both
                // sink to the floor.
                if (!(firstOffLand && secondOffLand)) {
                    h1 = std::max(h1, hc);
                    h2 = std::max(h2, hc);
                }
                firstOffLand = firstOffLand || firstOff;
                secondOffLand = secondOffLand || secondOff;

                // Climbs from 0 to 6/14, about 0.43, along the first segment and is 0.5 from there
                // on.
                const float v0 = k == 0 ? static_cast<float>(j) / 7.0f * 0.5f : 0.5f;
                // Two entries back is the previous vertex of the same bank. When both banks stay
                // on the floor, their vertices repeat the same two positions, so the rest of the
                // strip has no area.
                auto append = [&](const CVector3& bank, float height, float u) {
                    SRiverVertex vertex;
                    vertex.position = {bank.x, height, bank.z};
                    // Consecutive floor vertices of one bank collapse.
                    if (vertices.size() > 1 && vertices[vertices.size() - 2].position.y <= FLOOR_TEST &&
                        height <= FLOOR_TEST)
                        vertex.position = vertices[vertices.size() - 2].position;
                    vertex.u1 = u;
                    vertex.v1 = static_cast<float>(vertexNumber) / 7.0f;
                    ++vertexNumber;
                    vertex.u0 = u;
                    vertex.v0 = v0;
                    vertices.push_back(vertex);
                };
                append(b1, h1, 1.0f);
                append(b2, h2, 0.0f);
            }

            // Two cross-sections that cross would give a twisted quad: the
            // first bank's new vertex falls back onto its previous one.
            const size_t count = vertices.size();
            // The count is even here, so the test first runs at the third cross-section. For a
            // copied pair it changes nothing, as both positions are already equal.
            if (count >= 5) {
                const CVector3& a = vertices[count - 4].position;
                const CVector3& b = vertices[count - 3].position;
                const CVector3& c = vertices[count - 2].position;
                const CVector3& d = vertices[count - 1].position;
                if (SegmentsIntersect({a.x, a.z, b.x, b.z}, {c.x, c.z, d.x, d.z}))
                    vertices[count - 2].position = vertices[count - 4].position;
            }
        }
    }
    return vertices;
}

// The middle of each pair stands for it in KeptPairs, whose results are pair numbers: pair 3 is
// vertices 6 and 7. Taking both banks together keeps them alternating.
std::vector<SRiverVertex> CoarseRiverVertices(const std::vector<SRiverVertex>& fine)
{
    std::vector<std::pair<float, float>> middles;
    for (size_t pair = 0; pair + 1 < fine.size(); pair += 2) {
        const CVector3& a = fine[pair].position;
        const CVector3& b = fine[pair + 1].position;
        middles.emplace_back((a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f);
    }
    std::vector<SRiverVertex> coarse;
    for (const size_t pair : KeptPairs(middles)) {
        coarse.push_back(fine[2 * pair]);
        coarse.push_back(fine[2 * pair + 1]);
    }
    return coarse;
}

// The callbacks refer to the map and the cache, so both must outlive the result. CRiverSet stores
// it and calls it again in Rebuild.
SRiverMap MakeRiverMap(const CMap& map, const CMapCache& cache)
{
    SRiverMap rivers;
    rivers.width = map.GetWidth();
    rivers.height = map.GetHeight();
    rivers.riverValue = [&map](int32_t x, int32_t y) { return static_cast<int32_t>(map.GetRiverAt(CPoint(x, y))); };
    rivers.terrainWater = [&map](int32_t x, int32_t y) {
        const CTerrain* terrain = map.GetTerrainAt(CPoint(x, y));
        // The answer is -1 without terrain, 1 for water and 0 for land. TraceRiver stops on 1
        // alone, while IsOffLand counts -1 as well.
        return terrain == nullptr ? -1 : terrain->IsWater() ? 1 : 0;
    };
    rivers.heightAt = [&cache](float x, float z) { return cache.GetHeightAt(x, z); };
    return rivers;
}

CRiverSet::CRiverSet(CGameGraphics& graphics, const CMap& map, const CMapCache& cache)
    : CRiverSet(graphics, MakeRiverMap(map, cache))
{
}

CRiverSet::CRiverSet(CGameGraphics& graphics, SRiverMap map) : m_graphics(graphics), m_map(std::move(map))
{
    // The seed is fixed so that the random widths repeat from run to run. It must be set before
    // BuildRiverMesh first draws a number.
    m_random.Seed(42);
    m_rivers = FindRivers(m_map);
    for (const CRiver& river : m_rivers)
        m_bounds.push_back(GetRiverBounds(river));
    for (size_t i = 0; i < m_rivers.size(); ++i)
        BuildRiverMesh(i);
    BuildJoinedMesh();

    CTextureHandler& textures = m_graphics.GetTextureHandler();
    m_bodyTexture = textures.GetTexture(CMap::ResolvePath("terrain\\river_body.tga"), true);
    m_movementTexture = textures.GetTexture(CMap::ResolvePath("terrain\\river_movement.tga"), true);
    m_waterColourTexture = textures.GetTexture(CMap::ResolvePath("terrain\\colormap_water.dds"), true);
    // The result is not kept, since Draw and ReleaseBuffers look the effect up by its name.
    m_graphics.GetEffectHandler().GetEffect(EFFECT_FILE, EFFECT_NAME, m_graphics.GetDevice());
}

CRiverSet::~CRiverSet()
{
    ReleaseBuffers();
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    for (int32_t texture : {m_bodyTexture, m_movementTexture, m_waterColourTexture})
        if (texture >= 0)
            textures.Release(texture);
}

// After this, Draw submits no geometry until Rebuild, because m_joined is null and m_buffers is
// empty.
void CRiverSet::ReleaseBuffers()
{
    m_buffers.clear();
    m_coarseBuffers.clear();
    m_coarseVertices.clear();
    m_joined.reset();
    // The effect keeps the fog mask last set on it, a default-pool texture
    // that must go before the device can be reset.
    if (CShaderEffect* effect = m_graphics.GetEffectHandler().FindEffect(EFFECT_NAME))
        if (effect->GetParameterByName("tex5") != nullptr)
            effect->SetTexture("tex5", nullptr);
}

// The nodes and bounds from the constructor stay valid. The buffers must be emptied first, because
// BuildRiverMesh appends, and leftovers would shift the indices against m_bounds.
void CRiverSet::Rebuild()
{
    ReleaseBuffers();
    for (size_t i = 0; i < m_rivers.size(); ++i)
        BuildRiverMesh(i);
    BuildJoinedMesh();
}

namespace
{
// A strip buffer of the vertices; none for fewer than three.
std::unique_ptr<CPrimitivesContainer> StripBuffer(CDevice& device, const std::vector<SRiverVertex>& vertices)
{
    // The container is returned in either case, so callers can use the pointer without a null
    // test.
    auto buffer = std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_STRIP);
    if (vertices.size() >= 3) {
        buffer->CreateVertexBuffer(device, static_cast<int32_t>(vertices.size()),
                                   static_cast<int32_t>(sizeof(SRiverVertex)), CRiverSet::VERTEX_FVF, false, false);
        if (void* memory = buffer->LockVertices()) {
            std::memcpy(memory, vertices.data(), vertices.size() * sizeof(SRiverVertex));
            buffer->UnlockVertices();
        }
    }
    return buffer;
}
} // namespace

void CRiverSet::BuildJoinedMesh()
{
    // Each strip after the first begins with its first vertex twice, after
    // the last one of the strip before: the triangles between have no area.
    std::vector<SRiverVertex> joined;
    for (const std::vector<SRiverVertex>& strip : m_coarseVertices) {
        if (strip.size() < 3)
            continue;
        if (!joined.empty()) {
            // Coarse strips have an even number of vertices, so with these two each strip starts
            // at an even index and keeps its winding. Strips of 4 and 6 give 4 + 2 + 6 = 12
            // vertices, the second starting at index 6.
            joined.push_back(joined.back());
            joined.push_back(strip.front());
        }
        joined.insert(joined.end(), strip.begin(), strip.end());
    }
    m_joined = StripBuffer(m_graphics.GetDevice(), joined);
    m_coarseVertices.clear();
}

void CRiverSet::BuildRiverMesh(size_t river)
{
    const std::vector<SRiverVertex> vertices = BuildRiverVertices(m_rivers[river], m_map, m_random);
    auto buffer = std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_STRIP);
    if (!vertices.empty()) {
        buffer->CreateVertexBuffer(m_graphics.GetDevice(), static_cast<int32_t>(vertices.size()),
                                   static_cast<int32_t>(sizeof(SRiverVertex)), VERTEX_FVF, false, false);
        if (void* memory = buffer->LockVertices()) {
            std::memcpy(memory, vertices.data(), vertices.size() * sizeof(SRiverVertex));
            buffer->UnlockVertices();
        }
    }
    // Added even for a river without vertices, so that an index means the same river in each list.
    m_buffers.push_back(std::move(buffer));
    m_coarseVertices.push_back(CoarseRiverVertices(vertices));
    m_coarseBuffers.push_back(StripBuffer(m_graphics.GetDevice(), m_coarseVertices.back()));
}

void CRiverSet::Draw(const CCamera& camera, float time, const std::shared_ptr<CBaseTexture>& fogMask,
                     float pixelsPerUnit)
{
    CDevice& device = m_graphics.GetDevice();
    CShaderEffect* effect = m_graphics.GetEffectHandler().FindEffect(EFFECT_NAME);
    // Returns before any device state has been touched.
    if (effect == nullptr)
        return;
    // The rivers leave the depth buffer unwritten. At the end both depth states are set to 1,
    // whatever they were before.
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    effect->SetTechnique(EFFECT_NAME);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    const CMatrix4 identity;
    effect->SetMatrix("WorldMatrix", identity);
    effect->SetMatrix("ViewMatrix", camera.GetViewMatrix());
    effect->SetMatrix("ProjectionMatrix", camera.GetProjectionMatrix());
    effect->SetTexture("tex0", m_graphics.GetTextureByIndex(m_bodyTexture));
    effect->SetTexture("tex1", m_graphics.GetTextureByIndex(m_movementTexture));
    effect->SetTexture("tex3", m_graphics.GetTextureByIndex(m_waterColourTexture));
    effect->SetTexture("tex5", fogMask);
    effect->SetMatrix("AbsoluteWorldMatrix", identity);
    effect->SetFloat("vTime", time);
    // Values set inside a pass reach the device only through this call, so it must follow the last
    // Set call and precede the first draw.
    effect->CommitChanges();
    const CVector3 eye = camera.GetEye();
    // A single draw call then serves all rivers, with no culling or choice of detail for each.
    if (m_joined != nullptr && DrawsCoarseStrip(eye.y, pixelsPerUnit)) {
        // Every river is at least as far as the map under the eye.
        m_joined->Draw(device);
    } else {
        for (size_t i = 0; i < m_buffers.size() && i < m_bounds.size(); ++i) {
            const CRiverBounds& b = m_bounds[i];
            // The bounds hold x, y, width and height, and the map's y is the world's z. Taking min
            // and max orders the corners even for a negative size.
            const float x0 = static_cast<float>(std::min(b[0], b[0] + b[2]));
            const float x1 = static_cast<float>(std::max(b[0], b[0] + b[2]));
            const float z0 = static_cast<float>(std::min(b[1], b[1] + b[3]));
            const float z1 = static_cast<float>(std::max(b[1], b[1] + b[3]));
            // The bounds carry no heights, so a fixed range from -10 to 50 is tested.
            if (camera.ClassifyBox({x0, -10.0f, z0}, {x1, 50.0f, z1}) == FRUSTUM_OUTSIDE)
                continue;
            // The distance to the river's box on the map's plane.
            const float dx = std::max({x0 - eye.x, 0.0f, eye.x - x1});
            const float dz = std::max({z0 - eye.z, 0.0f, eye.z - z1});
            // For a box ending at x 20, an eye at x 25 and height 12, with z inside the box, dx is
            // 5 and dz 0, so the distance is 13. A river whose coarse strip is empty uses its full
            // buffer at any distance.
            const bool coarse = i < m_coarseBuffers.size() && m_coarseBuffers[i]->GetVertexCount() > 0 &&
                                DrawsCoarseStrip(std::sqrt(dx * dx + eye.y * eye.y + dz * dz), pixelsPerUnit);
            (coarse ? m_coarseBuffers[i] : m_buffers[i])->Draw(device);
        }
    }
    effect->EndPass();
    effect->End();
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
