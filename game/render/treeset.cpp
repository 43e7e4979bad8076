/*
 * Decides where a map's trees stand, merges them by province into submeshes and draws those with
 * less detail as they get farther off. PlaceTrees picks pixels by density, ArrangeTrees turns them
 * into instances and batches, and MergeProvince makes each batch's geometry. CreateProvinceTrees
 * runs the last two steps but keeps only boxes, face counts and buffer places; DrawProvince builds
 * a province's buffer when some of it is to be drawn, and EndFrame drops long unused ones over the
 * budget. CreateTreeBuffers is the other path, uploading at once what MergeTrees left.
 */
#include "game/render/treeset.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/meshtype.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/point.h"
#include "engine/platform/safefile.h"
#include "engine/platform/thread.h"
#include "game/definitions/terrain.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcache.h"
#include "game/render/mapquad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace
{
constexpr float FULL_TURN = 6.2831855f;

// The getters return references, so an index out of range needs an object that outlives the call:
// these shared empty ones serve, and callers can loop over the result without a check.
const std::vector<std::vector<size_t>> NO_BATCHES;
const std::vector<STreeSubmesh> NO_SUBMESHES;
const std::vector<std::unique_ptr<CPrimitivesContainer>> NO_BUFFERS;
const std::vector<STreeBounds> NO_BOUNDS;
const std::vector<STreeDetail> NO_DETAILS;
const std::vector<STreePlace> NO_PLACES;

// The distance from the point to the nearest point of the box.
float DistanceToBox(const CVector3& point, const STreeBounds& box)
{
    // For a box with low <= high at most one of the two differences on an axis is positive, and
    // between the faces neither is, so the gap is 0. For a box from 10 to 20, x = 4 gives max(6,
    // 0, -16) = 6 and x = 15 gives 0; a point inside has distance 0.
    const float dx = std::max({box.low.x - point.x, 0.0f, point.x - box.high.x});
    const float dy = std::max({box.low.y - point.y, 0.0f, point.y - box.high.y});
    const float dz = std::max({box.low.z - point.z, 0.0f, point.z - box.high.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A tree type's far figure: its card in the mesh's space, none for a mesh
// without vertices.
struct STreeFigure
{
    std::optional<STreeCard> card;
    uint32_t CardVertices() const { return card ? CTreeSet::FAR_CARD_VERTICES : 0; }
};

STreeFigure FigureOf(const STreeMesh& mesh)
{
    STreeFigure figure;
    if (!mesh.vertices.empty())
        figure.card = CTreeSet::FarFigureCard(mesh);
    return figure;
}

// The box round a submesh's trees and the squares of their cards (not the
// cards' triangles, which reach past the squares): the cards' corners come
// three a tree at the submesh's front.
STreeBounds BoundsOf(const std::vector<SXVertex>& vertices)
{
    if (vertices.empty())
        return {};
    STreeBounds bounds{vertices.front().position, vertices.front().position};
    const auto take = [&bounds](const CVector3& p) {
        bounds.low = {std::min(bounds.low.x, p.x), std::min(bounds.low.y, p.y), std::min(bounds.low.z, p.z)};
        bounds.high = {std::max(bounds.high.x, p.x), std::max(bounds.high.y, p.y), std::max(bounds.high.z, p.z)};
    };
    const auto half = [](const CVector3& a, const CVector3& b) {
        return CVector3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    };
    size_t v = 0;
    // Cards are told by their normal's y, compared exactly, which works because MergeProvince
    // copies a card's normals untransformed. The scan stops at the first vertex without the mark,
    // where the whole trees begin.
    for (; v + CTreeSet::FAR_CARD_VERTICES <= vertices.size() &&
           vertices[v].normal.y == CTreeSet::FAR_CARD_MARK;
         v += CTreeSet::FAR_CARD_VERTICES) {
        const CVector3& a = vertices[v].position;
        const CVector3& b = vertices[v + 1].position;
        const CVector3& c = vertices[v + 2].position;
        take(a);
        // The triangle's legs are twice the square's sides, so the square's other three corners
        // are the midpoints of the edges. With a at (0, 0), b at (2, 0) and c at (0, 2) they are
        // (1, 0), (0, 1) and (1, 1).
        take(half(a, b));
        take(half(a, c));
        take(half(b, c));
    }
    for (; v < vertices.size(); ++v)
        take(vertices[v].position);
    return bounds;
}

void WriteInt(CDiscFile& file, int32_t value)
{
    // Writing byte by byte, lowest first, makes the stored number independent of the machine's
    // byte order; 300 becomes 2C 01 00 00. The unsigned copy keeps the bit pattern of a negative
    // value for the shifts.
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    file.WriteData(bytes, 4);
}

// One province's part of the tree cache: its submesh count and each
// submesh's vertex and index blocks with their sizes.
void WriteProvinceTrees(CDiscFile& file, const std::vector<STreeSubmesh>& submeshes)
{
    WriteInt(file, static_cast<int32_t>(submeshes.size()));
    for (const STreeSubmesh& submesh : submeshes) {
        const size_t vertexBytes = submesh.vertices.size() * sizeof(SXVertex);
        // Sizes are written in bytes, not elements: three 16-bit indices give 6. The far figures'
        // indices and the face ends are not stored.
        WriteInt(file, static_cast<int32_t>(vertexBytes));
        if (vertexBytes != 0)
            file.WriteData(submesh.vertices.data(), static_cast<int>(vertexBytes));
        const size_t indexBytes = submesh.indices.size() * sizeof(uint16_t);
        WriteInt(file, static_cast<int32_t>(indexBytes));
        if (indexBytes != 0)
            file.WriteData(submesh.indices.data(), static_cast<int>(indexBytes));
    }
}
} // namespace

CTreeSet::CTreeSet(int32_t treeTypeCount, int32_t provinceCount)
    : m_typeCount(std::max(treeTypeCount, 0)), m_provinceCount(std::max(provinceCount, 0))
{
}

CTreeSet::~CTreeSet() = default;
CTreeSet::CTreeSet(CTreeSet&&) noexcept = default;
CTreeSet& CTreeSet::operator=(CTreeSet&&) noexcept = default;

// The returned functions hold references to map and cache, so neither may go away while the
// STreeMap is in use. A pixel without a province answers -1 and one without terrain a null name,
// both of which PlaceQuadTrees skips.
STreeMap CTreeSet::MakeTreeMap(const CMap& map, const CMapCache& cache)
{
    STreeMap trees;
    trees.width = map.GetWidth();
    trees.height = map.GetHeight();
    trees.provinceAt = [&map](int32_t x, int32_t y) {
        const CProvinceTemplate* province = map.GetProvinceTemplateAt(CPoint(x, y));
        return province != nullptr ? province->GetId() : -1;
    };
    trees.treeNameAt = [&map](int32_t x, int32_t y) -> const std::string* {
        const CTerrain* terrain = map.GetTerrainAt(CPoint(x, y));
        return terrain != nullptr ? &terrain->GetTree() : nullptr;
    };
    trees.treeLevelAt = [&map](int32_t x, int32_t y) { return map.GetTerrainVariant(CPoint(x, y)); };
    trees.findDefinition = [&map](const std::string& name) { return map.FindTreeDefinition(name); };
    trees.heightAt = [&cache](float x, float z) { return cache.GetHeightAt(x, z); };
    return trees;
}

void CTreeSet::PlaceTrees(const STreeMap& map, const CQuadGrid& grid, const std::map<std::string, int32_t>& names,
                          CRandom& world)
{
    // Quads are placed in index order from the one random stream, so the trees of a quad depend on
    // how many numbers the quads before it drew.
    m_quadTrees.assign(static_cast<size_t>(grid.GetCount()), {});
    for (int32_t quad = 0; quad < grid.GetCount(); ++quad)
        PlaceQuadTrees(map, grid, quad, names, world);
}

void CTreeSet::PlaceQuadTrees(const STreeMap& map, const CQuadGrid& grid, int32_t quad,
                              const std::map<std::string, int32_t>& names, CRandom& world)
{
    if (quad < 0 || quad >= grid.GetCount())
        return;
    if (m_quadTrees.size() < static_cast<size_t>(grid.GetCount()))
        m_quadTrees.resize(static_cast<size_t>(grid.GetCount()));
    const CPoint origin = grid.GetOrigin(quad);
    // A quad may reach past the map's right or lower edge; only the part on the map is scanned,
    // and a quad wholly outside gets 0 instead of a negative size.
    const int32_t width = std::max(0, std::min(QUAD_SIZE, map.width - origin.x));
    const int32_t height = std::max(0, std::min(QUAD_SIZE, map.height - origin.y));

    // Per tree type, per province group, the pixels; groups are numbered in
    // the order of their province's first tree in the scan.
    std::vector<std::vector<std::vector<CPoint>>> pixels(static_cast<size_t>(m_typeCount));
    std::map<int32_t, size_t> groups;
    for (int32_t y = origin.y; y < origin.y + height; ++y) {
        for (int32_t x = origin.x; x < origin.x + width; ++x) {
            const int32_t province = map.provinceAt(x, y);
            if (province < 0)
                continue;
            const std::string* name = map.treeNameAt(x, y);
            if (name == nullptr || name->empty() || map.treeLevelAt(x, y) <= 0)
                continue;
            const CTreeDefinition* definition = map.findDefinition(*name);
            const auto type = names.find(*name);
            // A name needs both a definition, for the density, and a type index within
            // m_typeCount, since that index addresses pixels below. m_reported lets each bad name
            // be logged once, not once per pixel.
            if (definition == nullptr || type == names.end() || type->second < 0 || type->second >= m_typeCount) {
                if (m_reported.insert(*name).second)
                    TARN_LOG(LOG_ERROR) << "A terrain names the tree \"" << *name
                                        << "\", which no tree definition gives: it has no trees\n";
                continue;
            }
            // One number is drawn for each pixel that passed the tests above, and for no other, so
            // a change to these tests shifts the result for later pixels too. The pixel gets a
            // tree if the number is not above the density.
            if (world.NextFloat() > definition->GetTreeDensity())
                continue;
            // Group numbers are shared by all tree types of the quad. If province 7 is met first
            // and province 9 next, a type that grows only in 9 gets an empty list 0 and its pixels
            // in list 1.
            const auto [group, added] = groups.try_emplace(province, groups.size());
            std::vector<std::vector<CPoint>>& lists = pixels[static_cast<size_t>(type->second)];
            if (lists.size() <= group->second)
                lists.resize(group->second + 1);
            lists[group->second].push_back(CPoint(x, y));
        }
    }

    QuadTrees& trees = m_quadTrees[static_cast<size_t>(quad)];
    trees.assign(static_cast<size_t>(m_typeCount), {});
    for (size_t type = 0; type < pixels.size(); ++type) {
        trees[type].resize(pixels[type].size());
        for (size_t group = 0; group < pixels[type].size(); ++group) {
            for (const CPoint& pixel : pixels[type][group]) {
                const float x = static_cast<float>(pixel.x);
                const float z = static_cast<float>(pixel.y);
                trees[type][group].push_back({x, map.heightAt(x, z), z});
            }
        }
    }
}

void CTreeSet::ArrangeTrees(const STreeMap& map, const std::vector<uint32_t>& meshVertices)
{
    // Held at once with the first start's largest buffers: no room beyond
    // the trees placed.
    size_t placed = 0;
    for (const QuadTrees& quad : m_quadTrees)
        for (const auto& type : quad)
            for (const std::vector<CVector3>& group : type)
                placed += group.size();
    m_instances.clear();
    m_instances.reserve(placed);
    m_batches.assign(static_cast<size_t>(m_provinceCount), {});
    std::vector<uint32_t> batchVertices(static_cast<size_t>(m_provinceCount), 0);
    // The look comes from its own generator with a fixed seed, so the same placement gives the
    // same angles, sizes and batches each time, and the world's stream is not touched.
    CRandom random;
    random.Seed(ARRANGEMENT_SEED);
    for (const QuadTrees& quad : m_quadTrees) {
        for (size_t type = 0; type < quad.size(); ++type) {
            // A tree takes its mesh's vertices and its far figure's card.
            const uint32_t meshCount = type < meshVertices.size() ? meshVertices[type] : 0;
            // 0 marks a type without a usable mesh, whose trees are left out below; the card is
            // counted in because it shares the submesh's vertex buffer.
            const uint32_t vertices = meshCount == 0 ? 0 : meshCount + FAR_CARD_VERTICES;
            for (const std::vector<CVector3>& group : quad[type]) {
                for (const CVector3& position : group) {
                    STreeInstance tree;
                    tree.province = map.provinceAt(static_cast<int32_t>(position.x), static_cast<int32_t>(position.z));
                    tree.type = static_cast<int32_t>(type);
                    tree.position = position;
                    tree.angle = random.NextFloat() * FULL_TURN;
                    float size = random.NextFloat();
                    // Sizes from 0.25 to 0.5 stand and others become 0.5: 0.3 stays 0.3, while 0.1
                    // and 0.9 both give 0.5.
                    if (size < 0.25f || size > 0.5f)
                        size = 0.5f;
                    tree.size = size;
                    // The numbers are drawn for every tree, so that a tree
                    // left out changes no other tree's look.
                    if (vertices == 0 || vertices > MAX_SUBMESH_VERTICES || tree.province <= 0 ||
                        tree.province >= m_provinceCount)
                        continue;
                    // Past the test, the tree fits an empty batch by itself and its province is
                    // between 1 and m_provinceCount - 1, so province 0 gets no batches.
                    std::vector<std::vector<size_t>>& batches = m_batches[static_cast<size_t>(tree.province)];
                    uint32_t& used = batchVertices[static_cast<size_t>(tree.province)];
                    // A batch closes at its tree count or when the next tree would pass the vertex
                    // limit: with room for 10 more vertices, a tree of 12 opens a new one. Only
                    // the last batch is looked at, so a smaller tree coming later does not fill
                    // the gap.
                    if (batches.empty() || batches.back().size() >= static_cast<size_t>(TREES_PER_SUBMESH) ||
                        used + vertices > MAX_SUBMESH_VERTICES) {
                        batches.emplace_back();
                        used = 0;
                    }
                    batches.back().push_back(m_instances.size());
                    used += vertices;
                    m_instances.push_back(tree);
                }
            }
        }
    }
    for (std::vector<std::vector<size_t>>& batches : m_batches)
        for (std::vector<size_t>& batch : batches) {
            // Trees were added quad by quad and type by type, so neighbours stand together in a
            // batch. TreesToDraw keeps only a batch's first trees, and this reordering makes them
            // a sample of the whole batch.
            const std::vector<size_t> order = SpreadOrder(batch.size());
            std::vector<size_t> spread;
            spread.reserve(batch.size());
            for (const size_t at : order)
                spread.push_back(batch[at]);
            batch = std::move(spread);
        }
}

std::vector<size_t> CTreeSet::SpreadOrder(size_t count)
{
    // The positions in the order of their bit-reversed numbers over the
    // next power of two: each run from the start halves the gaps the run
    // before it left.
    size_t bits = 0;
    // Finds the smallest power of two not below count: 5 needs 3 bits, while 0 and 1 need none.
    while ((size_t{1} << bits) < count)
        ++bits;
    std::vector<size_t> order;
    order.reserve(count);
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        size_t reversed = 0;
        for (size_t bit = 0; bit < bits; ++bit)
            if ((i >> bit & 1) != 0)
                reversed |= size_t{1} << (bits - 1 - bit);
        // Numbers past the end are skipped, and each position still comes once. For 5 the reversed
        // numbers run 0, 4, 2, 6, 1, 5, 3, 7, which leaves 0, 4, 2, 1, 3.
        if (reversed < count)
            order.push_back(reversed);
    }
    return order;
}

size_t CTreeSet::TreesToDraw(size_t count, float treeHeight, float distance, float pixelsPerUnit)
{
    // The height a tree has on screen: 4 units high, 1000 pixels per unit at distance 1 and 200
    // away give 20 pixels. The floor on the distance avoids a division by 0 when the eye is inside
    // the box.
    const float pixels = treeHeight * pixelsPerUnit / std::max(distance, 1e-3f);
    if (!(pixels < WHOLE_TREE_PIXELS))
        return count;
    if (pixels < SMALLEST_TREE_PIXELS)
        return 0;
    // The share grows in a straight line from 0 at the smallest height to 1 at the whole one.
    // Halfway, 9 trees give ceil(4.5) = 5, and just above the lower limit one tree is still drawn.
    const float share = (pixels - SMALLEST_TREE_PIXELS) / (WHOLE_TREE_PIXELS - SMALLEST_TREE_PIXELS);
    return std::min(count, static_cast<size_t>(std::ceil(static_cast<float>(count) * share)));
}

STreeFaces CTreeSet::FacesToDraw(const STreeDetail& detail, float distance, float pixelsPerUnit)
{
    const size_t count = detail.faceEnds.size();
    if (count == 0)
        return {};
    // The last end is the submesh's count of whole faces, and the far faces are numbered from
    // there on. With ends {10, 30, 45} and far ends {1, 2, 3}, two trees give first 0 and count 30
    // near by, or first 45 and count 2 far off.
    const int32_t whole = static_cast<int32_t>(detail.faceEnds.back());
    const float pixels = detail.treeHeight * pixelsPerUnit / std::max(distance, 1e-3f);
    // Without a far end for every tree the far figure could not be cut at a tree, so the whole
    // trees are then used at any distance.
    const bool far = detail.farFaceEnds.size() == count && pixels < FAR_FIGURE_PIXELS;
    const size_t trees = TreesToDraw(count, detail.treeHeight, distance, pixelsPerUnit);
    if (trees == 0)
        return {far ? whole : 0, 0};
    if (far)
        return {whole, static_cast<int32_t>(detail.farFaceEnds[trees - 1])};
    return {0, static_cast<int32_t>(detail.faceEnds[trees - 1])};
}

std::vector<uint32_t> CTreeSet::FarFigureFaces(const STreeMesh& mesh)
{
    std::vector<uint32_t> faces;
    const size_t faceCount = mesh.indices.size() / 3;
    for (size_t face = 0; face < faceCount; ++face) {
        CVector3 normal{0.0f, 0.0f, 0.0f};
        bool known = true;
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = mesh.indices[face * 3 + corner];
            if (index >= mesh.vertices.size()) {
                known = false;
                break;
            }
            const CVector3& n = mesh.vertices[index].normal;
            normal = {normal.x + n.x, normal.y + n.y, normal.z + n.z};
        }
        // The corner normals' sum points the way the face does on average, so y over length tells
        // how far it faces up: a sum of (3, 4, 0) has length 5 and rise 0.8. Multiplying by the
        // length avoids dividing by 0.
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        if (known && length > 0.0f && normal.y > FAR_FACE_RISE * length)
            faces.push_back(static_cast<uint32_t>(face));
    }
    // A mesh with no face turned up enough gives all of them, so its figure still has an extent.
    // Faces with bad indices come along here, which is why FarFigureCard must test the corners
    // again.
    if (faces.empty())
        for (size_t face = 0; face < faceCount; ++face)
            faces.push_back(static_cast<uint32_t>(face));
    return faces;
}

STreeCard CTreeSet::FarFigureCard(const STreeMesh& mesh)
{
    STreeCard card;
    const std::vector<uint32_t> faces = FarFigureFaces(mesh);
    bool any = false;
    CVector3 low{0.0f, 0.0f, 0.0f};
    CVector3 high{0.0f, 0.0f, 0.0f};
    float uLow = 0.0f;
    float uHigh = 0.0f;
    float vLow = 0.0f;
    float vHigh = 0.0f;
    // The height of the figure's widest point: where the crown's outline
    // seen from above lies.
    float widest = -1.0f;
    float height = 0.0f;
    // Whether the mesh's front faces wind so that the cross product of their
    // edges points along their normal.
    float winding = 0.0f;
    for (uint32_t face : faces) {
        const SXVertex* corners[3] = {};
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = mesh.indices[static_cast<size_t>(face) * 3 + corner];
            if (index >= mesh.vertices.size())
                break;
            corners[corner] = &mesh.vertices[index];
        }
        // The corners are filled in order, so a missing third one tells that some index was
        // outside the mesh; the face is skipped whole, before it can widen the box.
        if (corners[2] == nullptr)
            continue;
        for (const SXVertex* vertex : corners) {
            const CVector3& p = vertex->position;
            // The ranges start from the first real corner; starting at 0 would pull the origin
            // into a figure that lies away from it.
            if (!any) {
                low = high = p;
                uLow = uHigh = vertex->u;
                vLow = vHigh = vertex->v;
                any = true;
            }
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            uLow = std::min(uLow, vertex->u);
            uHigh = std::max(uHigh, vertex->u);
            vLow = std::min(vLow, vertex->v);
            vHigh = std::max(vHigh, vertex->v);
            const float reach = p.x * p.x + p.z * p.z;
            if (reach > widest) {
                widest = reach;
                height = p.y;
            }
        }
        // Taken from the first face that gives a sign: a face without area or without normals
        // gives 0 and leaves the question to the next one. Only the sign is used.
        if (winding == 0.0f) {
            const CVector3& a = corners[0]->position;
            const CVector3& b = corners[1]->position;
            const CVector3& c = corners[2]->position;
            const CVector3 u{b.x - a.x, b.y - a.y, b.z - a.z};
            const CVector3 v{c.x - a.x, c.y - a.y, c.z - a.z};
            const CVector3 cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            CVector3 normal{0.0f, 0.0f, 0.0f};
            for (const SXVertex* vertex : corners)
                normal = {normal.x + vertex->normal.x, normal.y + vertex->normal.y, normal.z + vertex->normal.z};
            winding = cross.x * normal.x + cross.y * normal.y + cross.z * normal.z;
        }
    }
    // The square's corner at its low x and z, and its sides along x and
    // along z run on to twice their length.
    const float xs[3] = {low.x, low.x + 2.0f * (high.x - low.x), low.x};
    const float zs[3] = {low.z, low.z, low.z + 2.0f * (high.z - low.z)};
    const float us[3] = {uLow, uLow + 2.0f * (uHigh - uLow), uLow};
    const float vs[3] = {vLow, vLow, vLow + 2.0f * (vHigh - vLow)};
    const float ss[3] = {0.0f, 2.0f, 0.0f};
    const float ts[3] = {0.0f, 0.0f, 2.0f};
    for (size_t corner = 0; corner < FAR_CARD_VERTICES; ++corner) {
        SXVertex& vertex = card.corners[corner];
        vertex.position = {xs[corner], height, zs[corner]};
        // x and z hold the place on the card, 0 to 1 within the square and up to 2 beyond it; y
        // holds the mark by which BoundsOf knows a card.
        vertex.normal = {ss[corner], FAR_CARD_MARK, ts[corner]};
        vertex.u = us[corner];
        vertex.v = vs[corner];
    }
    // The corners in this order turn so that the edges' cross product
    // points down; a mesh whose front faces' cross product points along
    // their normal (or one that tells nothing) takes them the other way
    // round, so that the card faces up as its front faces do.
    if (winding < 0.0f)
        card.indices = {0, 1, 2};
    else
        card.indices = {0, 2, 1};
    return card;
}

void CTreeSet::MergeTrees(const std::vector<STreeMesh>& meshes)
{
    // Keeps every province's staging geometry at once, unlike CreateProvinceTrees. WriteTreeCache
    // and CreateTreeBuffers read it from here, and must run in that order, since the latter
    // empties it.
    m_submeshes.assign(static_cast<size_t>(m_provinceCount), {});
    for (size_t province = 0; province < m_batches.size() && province < m_submeshes.size(); ++province)
        m_submeshes[province] = MergeProvince(static_cast<int32_t>(province), meshes);
}

// Reads only the instances, batches and meshes and writes no member, so several provinces can be
// merged at the same time. The same arrangement and meshes give the same geometry, on which
// LoadProvince relies when it rebuilds a province to fit the places recorded earlier.
std::vector<STreeSubmesh> CTreeSet::MergeProvince(int32_t province, const std::vector<STreeMesh>& meshes) const
{
    std::vector<STreeSubmesh> submeshes;
    const std::vector<std::vector<size_t>>& batches = GetBatches(province);
    if (batches.empty())
        return submeshes;
    std::vector<STreeFigure> figures;
    figures.reserve(meshes.size());
    for (const STreeMesh& mesh : meshes)
        figures.push_back(FigureOf(mesh));
    const auto known = [&meshes](const STreeInstance& tree) {
        return tree.type >= 0 && static_cast<size_t>(tree.type) < meshes.size();
    };
    for (const std::vector<size_t>& batch : batches) {
        STreeSubmesh submesh;
        // The far figures' cards of all the batch's trees come first, so
        // that a draw of the far figure reaches only them; each tree's whole
        // mesh after them.
        uint32_t cardTotal = 0;
        // Two trees of a 10-vertex mesh give 6 card vertices and 26 in all: the cards start at 0
        // and 3, the meshes at 6 and 16.
        uint32_t total = 0;
        for (size_t index : batch) {
            const STreeInstance& tree = m_instances[index];
            if (!known(tree))
                continue;
            const uint32_t card = figures[static_cast<size_t>(tree.type)].CardVertices();
            cardTotal += card;
            total += card + static_cast<uint32_t>(meshes[static_cast<size_t>(tree.type)].vertices.size());
        }
        submesh.vertices.resize(total);
        uint32_t cardNext = 0;
        uint32_t restNext = cardTotal;
        for (size_t index : batch) {
            const STreeInstance& tree = m_instances[index];
            // The same trees must be skipped as in the count above, or the offsets would no longer
            // match the size reserved.
            if (!known(tree))
                continue;
            const STreeMesh& mesh = meshes[static_cast<size_t>(tree.type)];
            const STreeFigure& figure = figures[static_cast<size_t>(tree.type)];
            // Scaling and turning come first, while the mesh is still about its own origin; moved
            // first, the tree would be swung round the map's origin. Normals take the turn alone,
            // so neither size nor place changes them.
            const CMatrix4 world = MatrixScaling(tree.size, tree.size, tree.size) * MatrixRotationY(tree.angle) *
                                   MatrixTranslation(tree.position.x, tree.position.y, tree.position.z);
            const CMatrix4 turn = MatrixRotationY(tree.angle);
            const auto place = [&world, &turn](SXVertex vertex) {
                vertex.position = Vec3TransformCoord(vertex.position, world);
                const CVector4 normal = Vec3Transform(vertex.normal, turn);
                vertex.normal = {normal.x, normal.y, normal.z};
                return vertex;
            };
            float low = tree.position.y;
            float high = tree.position.y;
            for (size_t v = 0; v < mesh.vertices.size(); ++v) {
                SXVertex vertex = place(mesh.vertices[v]);
                // A whole tree's normal is of unit length (or none), so that
                // the tree shader never takes it for a card's corner.
                const CVector3& n = vertex.normal;
                const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                if (length > 1.0f)
                    vertex.normal = {n.x / length, n.y / length, n.z / length};
                low = std::min(low, vertex.position.y);
                high = std::max(high, vertex.position.y);
                submesh.vertices[restNext + v] = vertex;
            }
            // Indices are shifted to the tree's place in the submesh, and one outside the mesh
            // falls back to its first vertex. The 16-bit cast holds only up to 65536 vertices a
            // submesh, which rests on the batch limit in ArrangeTrees.
            for (uint32_t index32 : mesh.indices)
                submesh.indices.push_back(static_cast<uint16_t>(restNext + (index32 < mesh.vertices.size() ? index32 : 0)));
            // One end for each tree, even for one without faces, keeps faceEnds and farFaceEnds in
            // step, so that FacesToDraw can cut both at the same tree. The ends are running
            // totals: trees of 10 and 20 faces give 10 and 30.
            submesh.faceEnds.push_back(static_cast<uint32_t>(submesh.indices.size() / 3));
            if (figure.card) {
                // The card's normals tell where its corners lie on it, not
                // which way it faces: they are kept as they are.
                for (size_t corner = 0; corner < FAR_CARD_VERTICES; ++corner) {
                    SXVertex& vertex = submesh.vertices[cardNext + corner];
                    vertex = place(figure.card->corners[corner]);
                    vertex.normal = figure.card->corners[corner].normal;
                }
                for (const uint16_t corner : figure.card->indices)
                    submesh.farIndices.push_back(static_cast<uint16_t>(cardNext + corner));
            }
            submesh.farFaceEnds.push_back(static_cast<uint32_t>(submesh.farIndices.size() / 3));
            // The tallest tree stands for the submesh, so the detail drops only when even that one
            // is small on screen.
            submesh.treeHeight = std::max(submesh.treeHeight, high - low);
            cardNext += figure.CardVertices();
            restNext += static_cast<uint32_t>(mesh.vertices.size());
        }
        submeshes.push_back(std::move(submesh));
    }
    return submeshes;
}

// Needs PlaceTrees to have run, since it uses up the placement. The list index of a definition is
// the tree type here, so the names given to PlaceTrees must map to the same indexes.
void CTreeSet::CreateProvinceTrees(CGameGraphics& graphics, const CMap& map, const STreeMap& treeMap)
{
    // Objects of the trees' mesh types, for the time of the build.
    CObjectGroup group;
    std::vector<STreeMesh> meshes(static_cast<size_t>(m_typeCount));
    std::vector<uint32_t> meshVertices(static_cast<size_t>(m_typeCount), 0);
    const auto& definitions = map.GetTreeDefinitions();
    for (size_t type = 0; type < definitions.size() && type < meshes.size(); ++type) {
        const std::string& model = definitions[type]->GetModelFile();
        const bool known =
            dynamic_cast<const CMeshType*>(graphics.GetTypeTable(TABLE_OBJECT_TYPES).Find(model)) != nullptr;
        CGraphicalObject* object = known ? graphics.CreateMapObject(model, group) : nullptr;
        const auto* meshType = object != nullptr ? dynamic_cast<const CMeshType*>(object->GetType()) : nullptr;
        const CXMesh* mesh = meshType != nullptr ? meshType->GetMesh() : nullptr;
        // Leaves room for the card: mesh and card together must fit one submesh, the same limit
        // ArrangeTrees applies.
        if (mesh == nullptr || mesh->GetNumVertices() > MAX_SUBMESH_VERTICES - FAR_CARD_VERTICES) {
            if (m_reported.insert("model " + model).second)
                TARN_LOG(LOG_ERROR) << "The tree \"" << definitions[type]->GetName() << "\" has no usable mesh type \""
                                    << model << "\": it has no trees\n";
            // The type's vertex count stays 0, so ArrangeTrees leaves its trees out but still
            // draws their random numbers.
            continue;
        }
        meshes[type].vertices = mesh->GetVertices();
        meshes[type].indices = mesh->GetIndices();
        meshVertices[type] = mesh->GetNumVertices();
    }

    ArrangeTrees(treeMap, meshVertices);
    // The arrangement holds every tree: the placement's copy goes before
    // the merge, the first start's peak.
    m_quadTrees = {};
    int32_t batchCount = 0;
    for (const auto& batches : m_batches)
        batchCount += static_cast<int32_t>(batches.size());
    TARN_LOG(LOG_MEMORY) << "Submeshes to be created: " << batchCount << "\n";
    // Province by province: the merged geometry is written to the cache and
    // uploaded, then dropped, so that no more than one province's staging
    // copy is held beside the buffers.
    std::unique_ptr<CSafeFile> cache;
    try {
        // A failure to open leaves cache null, and the trees are built without it.
        cache = std::make_unique<CSafeFile>(CMap::GetCacheFolder() + "/cache/tree.bin", FILE_KIND_BINARY);
    } catch (const CFileException& error) {
        TARN_LOG(LOG_ERROR) << "The tree cache was not written: " << error.GetText() << "\n";
    }
    m_submeshes.assign(static_cast<size_t>(m_provinceCount), {});
    m_buffers.clear();
    m_buffers.resize(static_cast<size_t>(m_provinceCount));
    m_bounds.clear();
    m_bounds.resize(static_cast<size_t>(m_provinceCount));
    m_details.clear();
    m_details.resize(static_cast<size_t>(m_provinceCount));
    m_places.clear();
    m_places.resize(static_cast<size_t>(m_provinceCount));
    m_drawnFrame.assign(static_cast<size_t>(m_provinceCount), 0);
    m_provinceBytes.assign(static_cast<size_t>(m_provinceCount), 0);
    m_loadedBytes = 0;
    int64_t vertexTotal = 0;
    int32_t created = 0;
    // A province's merge reads the arrangement alone, so the provinces of a
    // run are merged on the build's threads; the cache and the device take
    // them in id order.
    constexpr int32_t PROVINCES_PER_RUN = 32;
    const int32_t workers = GetBuildWorkers();
    std::vector<std::vector<STreeSubmesh>> merged(static_cast<size_t>(PROVINCES_PER_RUN));
    for (int32_t first = 0; first < m_provinceCount; first += PROVINCES_PER_RUN) {
        const int32_t count = std::min(PROVINCES_PER_RUN, m_provinceCount - first);
        // Each index has its own slot of merged, so the threads share no output. With 70 provinces
        // the runs are 32, 32 and 6.
        RunInParallel(count, workers, [&](int32_t index, int32_t) {
            merged[static_cast<size_t>(index)] = MergeProvince(first + index, meshes);
        });
        for (int32_t index = 0; index < count; ++index) {
            std::vector<STreeSubmesh>& submeshes = merged[static_cast<size_t>(index)];
            for (const STreeSubmesh& submesh : submeshes) {
                vertexTotal += static_cast<int64_t>(submesh.vertices.size());
                ++created;
            }
            // The file holds no province numbers, only blocks one after another, so each province
            // is written, even an empty one, which takes a count of 0.
            if (cache != nullptr)
                WriteProvinceTrees(*cache, submeshes);
            // Only the boxes, face ends and places stay; no buffer is made here. LoadProvince
            // merges the province again when it is first drawn.
            RecordProvince(first + index, submeshes);
            submeshes = {};
        }
    }
    TARN_LOG(LOG_MEMORY) << "Submeshes Created: " << created << "\n";
    if (cache != nullptr) {
        try {
            cache->Commit();
        } catch (const CFileException& error) {
            TARN_LOG(LOG_ERROR) << "The tree cache was not written: " << error.GetText() << "\n";
        }
    }
    TARN_LOG(LOG_MEMORY) << "Trees created: " << m_instances.size() << " Vertices: " << vertexTotal << "\n";
    // The meshes kept here are what lets LoadProvince rebuild a province and EndFrame drop one;
    // neither happens while m_meshes is empty.
    m_meshes = std::move(meshes);
    group.DeleteMembers();
}

// Writes what MergeTrees left in m_submeshes, in id order and in the form CreateProvinceTrees
// uses. After CreateTreeBuffers the staging copies are gone and each province would give a count
// of 0.
void CTreeSet::WriteTreeCache(const std::string& path) const
{
    CSafeFile file(path, FILE_KIND_BINARY);
    for (int32_t province = 0; province < m_provinceCount; ++province)
        WriteProvinceTrees(file, GetSubmeshes(province));
    file.Commit();
}

void CTreeSet::CreateTreeBuffers(CDevice& device)
{
    m_buffers.clear();
    m_buffers.resize(static_cast<size_t>(m_provinceCount));
    m_bounds.clear();
    m_bounds.resize(static_cast<size_t>(m_provinceCount));
    m_details.clear();
    m_details.resize(static_cast<size_t>(m_provinceCount));
    m_places.clear();
    m_places.resize(static_cast<size_t>(m_provinceCount));
    m_drawnFrame.assign(static_cast<size_t>(m_provinceCount), 0);
    m_provinceBytes.assign(static_cast<size_t>(m_provinceCount), 0);
    m_loadedBytes = 0;
    // Without meshes a dropped buffer could not be made again, so clearing them turns off both
    // dropping in EndFrame and loading on demand.
    m_meshes.clear();
    for (size_t province = 0; province < m_submeshes.size() && province < m_buffers.size(); ++province)
        UploadProvince(device, static_cast<int32_t>(province), m_submeshes[province], true);
    // The staging copies go once the buffers hold them.
    m_submeshes.assign(m_submeshes.size(), {});
}

void CTreeSet::RecordProvince(int32_t province, const std::vector<STreeSubmesh>& submeshes)
{
    std::vector<STreeBounds>& bounds = m_bounds[static_cast<size_t>(province)];
    std::vector<STreeDetail>& details = m_details[static_cast<size_t>(province)];
    std::vector<STreePlace>& places = m_places[static_cast<size_t>(province)];
    bounds.clear();
    details.clear();
    places.clear();
    int32_t vertices = 0;
    int32_t faces = 0;
    for (const STreeSubmesh& submesh : submeshes) {
        bounds.push_back(BoundsOf(submesh.vertices));
        details.push_back({submesh.treeHeight, submesh.faceEnds, submesh.farFaceEnds});
        // A submesh without vertices or faces draws nothing.
        const bool drawn = !submesh.vertices.empty() && !submesh.indices.empty();
        // A submesh that draws nothing still gets an entry, since bounds, details, places and
        // submeshes are matched by index.
        STreePlace place;
        place.baseVertex = vertices;
        place.vertexCount = drawn ? static_cast<int32_t>(submesh.vertices.size()) : 0;
        place.firstFace = faces;
        place.faces = drawn ? static_cast<int32_t>(submesh.indices.size() / 3) : 0;
        place.farFaces = drawn ? static_cast<int32_t>(submesh.farIndices.size() / 3) : 0;
        vertices += place.vertexCount;
        faces += place.faces;
        places.push_back(place);
    }
    // The far figures' faces follow all the whole trees'.
    for (STreePlace& place : places) {
        // Two submeshes of 100 and 50 faces with 10 and 5 far faces start at 0 and 100, their far
        // faces at 150 and 160.
        place.firstFarFace = faces;
        faces += place.farFaces;
    }
}

void CTreeSet::UploadProvince(CDevice& device, int32_t province, const std::vector<STreeSubmesh>& submeshes,
                              bool record)
{
    // Not recorded again on a reload: the merge gives the same geometry, so the places from the
    // first time still fit.
    if (record)
        RecordProvince(province, submeshes);
    std::vector<std::unique_ptr<CPrimitivesContainer>>& buffers = m_buffers[static_cast<size_t>(province)];
    buffers.clear();
    const std::vector<STreePlace>& places = GetPlaces(province);
    int64_t bytes = 0;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    for (size_t i = 0; i < submeshes.size() && i < places.size(); ++i) {
        const STreeSubmesh& submesh = submeshes[i];
        bytes += static_cast<int64_t>(submesh.vertices.size() * sizeof(SXVertex) +
                                      (submesh.indices.size() + submesh.farIndices.size()) * sizeof(uint16_t));
        vertexCount += places[i].vertexCount;
        faceCount += places[i].faces + places[i].farFaces;
    }
    if (vertexCount > 0 && faceCount > 0) {
        auto buffer = std::make_unique<CPrimitivesContainer>(true, PRIMITIVE_TRIANGLE_LIST);
        buffer->CreateVertexBuffer(device, vertexCount, static_cast<int32_t>(sizeof(SXVertex)), XVERTEX_FVF, false,
                                   false);
        if (auto* memory = static_cast<SXVertex*>(buffer->LockVertices())) {
            for (size_t i = 0; i < submeshes.size() && i < places.size(); ++i)
                if (places[i].vertexCount > 0)
                    std::memcpy(memory + places[i].baseVertex, submeshes[i].vertices.data(),
                                submeshes[i].vertices.size() * sizeof(SXVertex));
            buffer->UnlockVertices();
        }
        buffer->CreateIndexBuffer(device, faceCount * 3, true);
        if (auto* memory = static_cast<uint16_t*>(buffer->LockIndices())) {
            for (size_t i = 0; i < submeshes.size() && i < places.size(); ++i) {
                const STreePlace& place = places[i];
                if (place.vertexCount == 0)
                    continue;
                std::memcpy(memory + static_cast<size_t>(place.firstFace) * 3, submeshes[i].indices.data(),
                            static_cast<size_t>(place.faces) * 3 * sizeof(uint16_t));
                std::memcpy(memory + static_cast<size_t>(place.firstFarFace) * 3, submeshes[i].farIndices.data(),
                            static_cast<size_t>(place.farFaces) * 3 * sizeof(uint16_t));
            }
            buffer->UnlockIndices();
        }
        // Each submesh's indices count from its own first vertex: only
        // DrawRanges, from each one's base vertex, draws them right, and a
        // plain draw, which would take them all from the buffer's first
        // vertex, draws nothing.
        buffer->LimitPrimitives(0);
        buffers.push_back(std::move(buffer));
    }
    if (static_cast<size_t>(province) < m_provinceBytes.size()) {
        // Added, not set: the count is 0 when a province comes here, reset by EndFrame as it drops
        // the buffer or by the two methods that create the trees.
        m_provinceBytes[static_cast<size_t>(province)] += bytes;
        m_loadedBytes += bytes;
    }
}

const std::vector<std::unique_ptr<CPrimitivesContainer>>& CTreeSet::LoadProvince(CDevice& device, int32_t province)
{
    if (province < 0 || static_cast<size_t>(province) >= m_buffers.size())
        return NO_BUFFERS;
    std::vector<std::unique_ptr<CPrimitivesContainer>>& buffers = m_buffers[static_cast<size_t>(province)];
    // Loads only if there are meshes to merge from and the province was recorded with submeshes. A
    // later EndFrame may empty the list returned, so it is to be asked for again each frame.
    if (buffers.empty() && !m_meshes.empty() && !GetBounds(province).empty())
        UploadProvince(device, province, MergeProvince(province, m_meshes), false);
    return buffers;
}

void CTreeSet::EndFrame()
{
    if (m_loadedBytes > m_loadedBudget && !m_meshes.empty()) {
        // Those drawn longest ago first, then by id; never this frame's.
        std::vector<std::pair<uint64_t, int32_t>> loaded;
        for (size_t province = 0; province < m_provinceBytes.size(); ++province)
            if (m_provinceBytes[province] > 0 && m_drawnFrame[province] != m_frame)
                loaded.emplace_back(m_drawnFrame[province], static_cast<int32_t>(province));
        std::sort(loaded.begin(), loaded.end());
        for (const auto& [frame, province] : loaded) {
            // Stops as soon as the total fits. With 120 loaded, a budget of 100 and idle provinces
            // of 15, 10 and 30 in order of age, the first two go and 95 remain. If too few are
            // idle, the total stays above the budget.
            if (m_loadedBytes <= m_loadedBudget)
                break;
            m_buffers[static_cast<size_t>(province)].clear();
            m_loadedBytes -= m_provinceBytes[static_cast<size_t>(province)];
            m_provinceBytes[static_cast<size_t>(province)] = 0;
        }
    }
    // DrawProvince stamps provinces with this number, so EndFrame belongs after a frame's last
    // draw; called earlier, it could drop a province that the same frame then has to load again.
    ++m_frame;
}

void CTreeSet::DrawnRanges(int32_t province, std::vector<SPrimitiveRange>& ranges, const CCamera* frustum,
                           const STreeView* view, ETreeFigures figures) const
{
    const std::vector<STreeBounds>& bounds = GetBounds(province);
    const std::vector<STreeDetail>& details = GetDetails(province);
    const std::vector<STreePlace>& places = GetPlaces(province);
    ranges.clear();
    for (size_t i = 0; i < bounds.size() && i < places.size(); ++i) {
        const STreePlace& place = places[i];
        if (place.vertexCount == 0 ||
            (frustum != nullptr && frustum->ClassifyBox(bounds[i].low, bounds[i].high) == FRUSTUM_OUTSIDE))
            continue;
        // Without a view all the whole trees' faces are asked for; the count is cut to what the
        // submesh has further down.
        STreeFaces faces{0, std::numeric_limits<int32_t>::max()};
        if (view != nullptr && i < details.size() && !details[i].faceEnds.empty())
            faces = FacesToDraw(details[i], DistanceToBox(view->eye, bounds[i]), view->pixelsPerUnit);
        if (faces.count <= 0)
            continue;
        // The whole trees, or the far figure's faces (which follow the whole
        // trees' in the submesh's own order).
        const bool whole = faces.first == 0;
        // FacesToDraw numbers the far faces after the submesh's own whole ones, but in the buffer
        // they lie behind those of all the province's submeshes, so the first is turned into an
        // offset from firstFarFace. With 45 whole faces, first 45 gives offset 0.
        const int32_t farOffset = faces.first - place.faces;
        // A pass for Whole and one for Far together draw each chosen submesh once; a value other
        // than these two takes both figures in one pass.
        if ((!whole && farOffset < 0) || (whole && figures == ETreeFigures::Far) ||
            (!whole && figures == ETreeFigures::Whole))
            continue;
        const int32_t available = whole ? place.faces : place.farFaces - farOffset;
        const int32_t count = std::min(faces.count, available);
        if (count > 0)
            ranges.push_back({place.baseVertex, whole ? place.firstFace : place.firstFarFace + farOffset, count});
    }
}

int64_t CTreeSet::DrawProvince(CDevice& device, int32_t province, const CCamera* frustum, const STreeView* view,
                               ETreeFigures figures)
{
    // From the boxes and detail alone, so that a province none of whose
    // trees are drawn is not loaded.
    std::vector<SPrimitiveRange>& ranges = m_drawnRanges;
    DrawnRanges(province, ranges, frustum, view, figures);
    if (ranges.empty())
        return 0;
    const std::vector<std::unique_ptr<CPrimitivesContainer>>& buffers = LoadProvince(device, province);
    if (static_cast<size_t>(province) < m_drawnFrame.size())
        m_drawnFrame[static_cast<size_t>(province)] = m_frame;
    if (buffers.empty())
        return 0;
    // UploadProvince makes at most one buffer a province, so the front one holds all its
    // submeshes.
    buffers.front()->DrawRanges(device, ranges);
    int64_t triangles = 0;
    for (const SPrimitiveRange& range : ranges)
        triangles += range.count;
    return triangles;
}

const std::vector<STreeBounds>& CTreeSet::GetBounds(int32_t province) const
{
    return province >= 0 && static_cast<size_t>(province) < m_bounds.size() ? m_bounds[static_cast<size_t>(province)]
                                                                             : NO_BOUNDS;
}

const std::vector<STreeDetail>& CTreeSet::GetDetails(int32_t province) const
{
    return province >= 0 && static_cast<size_t>(province) < m_details.size()
               ? m_details[static_cast<size_t>(province)]
               : NO_DETAILS;
}

const std::vector<STreePlace>& CTreeSet::GetPlaces(int32_t province) const
{
    return province >= 0 && static_cast<size_t>(province) < m_places.size() ? m_places[static_cast<size_t>(province)]
                                                                             : NO_PLACES;
}

const std::vector<std::vector<size_t>>& CTreeSet::GetBatches(int32_t province) const
{
    return province >= 0 && static_cast<size_t>(province) < m_batches.size() ? m_batches[static_cast<size_t>(province)]
                                                                              : NO_BATCHES;
}

// Empty after CreateTreeBuffers or CreateProvinceTrees, which keep no staging geometry.
const std::vector<STreeSubmesh>& CTreeSet::GetSubmeshes(int32_t province) const
{
    return province >= 0 && static_cast<size_t>(province) < m_submeshes.size()
               ? m_submeshes[static_cast<size_t>(province)]
               : NO_SUBMESHES;
}

// Only looks, where LoadProvince would build: an empty list may mean that the province is not
// loaded at present, not that it has no trees.
const std::vector<std::unique_ptr<CPrimitivesContainer>>& CTreeSet::GetBuffers(int32_t province) const
{
    return province >= 0 && static_cast<size_t>(province) < m_buffers.size() ? m_buffers[static_cast<size_t>(province)]
                                                                             : NO_BUFFERS;
}
