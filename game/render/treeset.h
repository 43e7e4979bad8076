// The trees of the world map, built once while the world is created, in
// three steps:
//
// 1. placement (PlaceTrees): every quad is scanned pixel by pixel; a pixel of
//    a province whose terrain names a tree and carries a tree level takes
//    one draw of the world generator, and a tree stands there when the draw
//    is at most the tree's density;
// 2. arrangement and merging (ArrangeTrees, MergeTrees): each tree goes to
//    the province of its pixel with a rotation and a size from the step's
//    own generator, seeded with a fixed number so that they match on every
//    run and machine; a province's trees are merged into submeshes of at
//    most 49 trees, and a submesh whose vertices would pass what 16-bit
//    indices reach is split; a batch's trees are dealt in an order that
//    spreads every run from its start over the whole batch, so that a frame
//    that draws only the first trees of a distant submesh thins its wood
//    evenly;
// 3. upload: the whole build (CreateProvinceTrees) lets the placement's
//    positions go once they are arranged, then merges a run of
//    provinces after another (the run's merges on the build's threads),
//    writes them to the tree cache file, which nothing reads back, and keeps
//    of each submesh only the box round its vertices, the height of its
//    tallest tree and where each tree's faces end; the merged geometry is
//    let go run by run, so that a first start never holds a large forested
//    map's gigabytes of it. A province's submeshes become one managed vertex
//    and index buffer pair, which survives a lost device, when a frame first
//    draws its trees (LoadProvince merges them again, the same bytes): the
//    submeshes' vertices one after another, then all their whole trees'
//    faces and after them all their far figures' faces, each submesh's
//    indices counted from its first vertex. The buffers of provinces no
//    frame drew for longest are let go once the loaded ones pass the budget
//    (EndFrame). CreateTreeBuffers uploads the submeshes MergeTrees left,
//    every one at once.
//
// A frame draws each province's trees in one draw of the runs of its
// buffer: of the submeshes its frustum reaches, one whose trees
// stand a few pixels tall as its far figure (of each tree one flat card over
// its crown, one triangle the shader cuts to a square, the cards' vertices
// at the front of the submesh and their faces after the whole trees' faces
// in the same index buffer), and of a distant submesh only as many trees as the eye tells
// apart there (TreesToDraw, FacesToDraw). The map's tree pass draws the
// whole trees and the cards apart, each in one draw of its runs, the cards
// with a technique of their own.
//
// A terrain that names a tree no definition gives, and a tree whose model
// names no mesh type, is logged once and has no trees.
//
// Main thread only; the build merges on the build's threads of its own.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/device/xfile.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/platform/random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCamera;
class CDevice;
class CGameGraphics;
class CMap;
class CMapCache;
class CObjectGroup;
class CQuadGrid;
class CTreeDefinition;

// What the placement reads of the map at a pixel: its province (-1 for
// none; 0, the null province, takes part in the placement but gets no
// trees), the tree its terrain names (null or empty for none), its tree level
// and the terrain height at a point.
struct STreeMap
{
    int32_t width = 0;
    int32_t height = 0;
    std::function<int32_t(int32_t x, int32_t y)> provinceAt;
    std::function<const std::string*(int32_t x, int32_t y)> treeNameAt;
    std::function<int32_t(int32_t x, int32_t y)> treeLevelAt;
    std::function<const CTreeDefinition*(const std::string& name)> findDefinition;
    std::function<float(float x, float z)> heightAt;
};

// One tree as the arrangement leaves it.
struct STreeInstance
{
    int32_t province = 0;
    int32_t type = 0;
    CVector3 position;
    float angle = 0.0f;
    float size = 0.0f;
};

// The geometry of one tree type's mesh; empty for a type without a mesh.
struct STreeMesh
{
    std::vector<SXVertex> vertices;
    std::vector<uint32_t> indices;
};

// A province's merged submesh: vertices in the mesh layout and 16-bit
// indices, three per face.
struct STreeSubmesh
{
    std::vector<SXVertex> vertices;
    std::vector<uint16_t> indices;
    // The faces of the first k trees: ends[k - 1], one entry a tree.
    std::vector<uint32_t> faceEnds;
    // The height of its tallest tree, root to top.
    float treeHeight = 0.0f;
    // The far figure of the same trees in the same order: of each tree its
    // card, whose vertices come before all the whole trees'.
    std::vector<uint16_t> farIndices;
    std::vector<uint32_t> farFaceEnds;
};

// A tree's far figure in its mesh's space: a flat square over the crown, at
// the height of the crown's widest point and as wide as the crown's faces
// reach, their texture's span on it, facing up. It is drawn as one triangle
// whose two legs run along two of the square's sides, twice as long, so that
// the square is the triangle's corner: the texture coordinates run on past
// the square as on it, and each corner's normal carries where it lies on the
// square's sides, (s, FAR_CARD_MARK, t), s and t 0 at the first corner and
// 1 at the square's far sides, so that the tree shader leaves out what lies
// beyond them (no normal of a lit mesh rises above 1). A wood of small trees
// is so drawn with half the triangles and three in four of the vertices of
// a square of two triangles, the same pixels in nearly the same colours (the
// larger triangle rounds its interpolation otherwise at a few crowns' edges).
struct STreeCard
{
    std::array<SXVertex, 3> corners;
    std::array<uint16_t, 3> indices{};
};

// What a frame's tree pass knows of its camera: the eye, and the pixels that
// one map unit spans on the screen one unit in front of it (the viewport's
// height over twice the tangent of half the field of view).
struct STreeView
{
    CVector3 eye;
    float pixelsPerUnit = 0.0f;
};

// The box round a tree buffer's vertices.
struct STreeBounds
{
    CVector3 low;
    CVector3 high;
};

// How much of a tree buffer a frame draws: the height of its tallest tree
// and the faces of its first trees, as in STreeSubmesh.
struct STreeDetail
{
    float treeHeight = 0.0f;
    std::vector<uint32_t> faceEnds;
    // The far figure's faces of the first trees, after the whole trees'
    // faces in the index buffer; empty when the buffer has none.
    std::vector<uint32_t> farFaceEnds;
};

// The faces a frame draws of a tree buffer: from the face `first` on (0 for
// the whole trees, the whole trees' count for the far figure), `count` of
// them.
struct STreeFaces
{
    int32_t first = 0;
    int32_t count = 0;
};

// Which of a tree buffer's figures a draw takes: the whole trees, the far
// figures' cards, or both.
enum class ETreeFigures
{
    Whole,
    Far,
    Both,
};

// Where a submesh lies in its province's buffer: its vertices from
// `baseVertex` on, `vertexCount` of them; its whole trees' faces from the
// face `firstFace` on and its far figure's from `firstFarFace` on.
struct STreePlace
{
    int32_t baseVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstFace = 0;
    int32_t faces = 0;
    int32_t firstFarFace = 0;
    int32_t farFaces = 0;
};

class CTreeSet
{
public:
    static constexpr int32_t TREES_PER_SUBMESH = 49;
    static constexpr uint32_t MAX_SUBMESH_VERTICES = 65535;
    // The seed of the arrangement's own generator.
    static constexpr int32_t ARRANGEMENT_SEED = 43;
    // A submesh whose trees stand at least this many pixels tall on the
    // screen is drawn whole; one whose trees are smaller not at all below
    // the smallest height, and thinned in proportion between.
    static constexpr float WHOLE_TREE_PIXELS = 3.0f;
    static constexpr float SMALLEST_TREE_PIXELS = 1.5f;
    // A submesh whose trees stand less than this many pixels tall is drawn
    // as its far figure: of each tree a card over its crown, which is what
    // the map's camera sees of the tree from above (the trunk and the
    // crown's underside hide beneath the crown at the map's viewing angles,
    // and the crown's faces would be a few pixels each at that size).
    static constexpr float FAR_FIGURE_PIXELS = 8.0f;
    static constexpr uint32_t FAR_CARD_VERTICES = 3;
    // The normal's height that marks a card's corner.
    static constexpr float FAR_CARD_MARK = 2.0f;
    // A face belongs to the crown when its normal rises above the
    // horizontal by more than this share of its length.
    static constexpr float FAR_FACE_RISE = 0.2f;

    // Of a batch of `count` trees, the order they are dealt in: every run
    // from the start spreads over the whole batch.
    static std::vector<size_t> SpreadOrder(size_t count);
    // The trees of a submesh of `count` trees, the tallest `treeHeight` high,
    // to draw when its nearest point stands `distance` from the eye.
    static size_t TreesToDraw(size_t count, float treeHeight, float distance, float pixelsPerUnit);
    // The faces to draw of a buffer with the detail when its nearest point
    // stands `distance` from the eye: its trees whole from
    // FAR_FIGURE_PIXELS up, their far figure below (the trees TreesToDraw
    // gives), the whole trees thinned so when the buffer has no far figure.
    static STreeFaces FacesToDraw(const STreeDetail& detail, float distance, float pixelsPerUnit);
    // The faces of a tree mesh's crown, by face index: those whose normal
    // (the mean of its vertices') rises by more than FAR_FACE_RISE; every
    // face when none does, so that the card of a mesh without normals
    // spans all of it.
    static std::vector<uint32_t> FarFigureFaces(const STreeMesh& mesh);
    // The card of a tree mesh's far figure over the faces FarFigureFaces
    // gives, wound as the mesh's front faces are.
    static STreeCard FarFigureCard(const STreeMesh& mesh);
    // The bytes of tree buffers kept loaded across frames, unless a frame
    // draws more.
    static constexpr int64_t LOADED_BUDGET_BYTES = int64_t{256} << 20;

    // Tables for the map's tree definitions and provinces (ids below
    // provinceCount).
    CTreeSet(int32_t treeTypeCount, int32_t provinceCount);
    ~CTreeSet();

    CTreeSet(CTreeSet&&) noexcept;
    CTreeSet& operator=(CTreeSet&&) noexcept;

    // The reads of placement and arrangement on the map and its heights.
    static STreeMap MakeTreeMap(const CMap& map, const CMapCache& cache);

    // Placement over every quad of the grid, drawing from the world
    // generator; the names give each definition's tree type.
    void PlaceTrees(const STreeMap& map, const CQuadGrid& grid, const std::map<std::string, int32_t>& names,
                    CRandom& world);
    void PlaceQuadTrees(const STreeMap& map, const CQuadGrid& grid, int32_t quad,
                        const std::map<std::string, int32_t>& names, CRandom& world);

    // Gives every placed tree, quad by quad, type by type, province group by
    // group, its province, rotation and size, and deals them into batches
    // per province: at most 49 trees, and no more vertices than 16-bit
    // indices reach with the given vertex count of each type's mesh and
    // its card. A type without a mesh (count 0) draws its numbers but has
    // no trees.
    void ArrangeTrees(const STreeMap& map, const std::vector<uint32_t>& meshVertices);
    // The batches merged with the meshes of the types (indexed by type).
    void MergeTrees(const std::vector<STreeMesh>& meshes);
    // One province's batches merged so, one submesh a batch.
    std::vector<STreeSubmesh> MergeProvince(int32_t province, const std::vector<STreeMesh>& meshes) const;
    // The whole build: the meshes come from objects of the definitions'
    // mesh types, made in a group of their own for the time of the build
    // (their geometry is kept); merges and writes to the cache file a run of
    // provinces at a time, keeping of each submesh its box and detail, so
    // that only that run's merged geometry is held. No buffer is loaded.
    void CreateProvinceTrees(CGameGraphics& graphics, const CMap& map, const STreeMap& treeMap);
    // The province's tree buffers, its submeshes merged again and uploaded
    // first when it has none loaded; the buffers of a province without
    // trees, or of one built by MergeTrees and CreateTreeBuffers, as they
    // are.
    const std::vector<std::unique_ptr<CPrimitivesContainer>>& LoadProvince(CDevice& device, int32_t province);
    // Lets go of the loaded buffers of the provinces no frame drew for
    // longest, the ones this frame drew kept, until those loaded take no
    // more than the budget; then counts the next frame.
    void EndFrame();
    void SetLoadedBudget(int64_t bytes) { m_loadedBudget = bytes; }
    // The bytes of the tree buffers loaded now.
    int64_t GetLoadedBytes() const { return m_loadedBytes; }

    // Writes the cache: per province id, its submesh count and each
    // submesh's vertex and index blocks with their sizes. Throws
    // CFileException when it cannot be written; an old file stays.
    void WriteTreeCache(const std::string& path) const;
    void CreateTreeBuffers(CDevice& device);

    // Draws the province's tree buffers that hold vertices, with the
    // caller's effect and states; with a camera, only those whose box its
    // frustum (as last updated) reaches; with a view, of each buffer the
    // faces FacesToDraw gives for the distance of its box from the eye, of
    // those only the figures asked for. The province's buffers are loaded
    // when it draws any. Returns the triangles drawn.
    int64_t DrawProvince(CDevice& device, int32_t province, const CCamera* frustum = nullptr,
                         const STreeView* view = nullptr, ETreeFigures figures = ETreeFigures::Both);
    // The runs of the province's buffer that DrawProvince draws, in the
    // submeshes' order, in place of what `ranges` held; empty when it draws
    // none.
    void DrawnRanges(int32_t province, std::vector<SPrimitiveRange>& ranges, const CCamera* frustum = nullptr,
                     const STreeView* view = nullptr, ETreeFigures figures = ETreeFigures::Both) const;

    // A quad's trees: per tree type, per province group, the positions.
    using QuadTrees = std::vector<std::vector<std::vector<CVector3>>>;
    const std::vector<QuadTrees>& GetQuadTrees() const { return m_quadTrees; }
    const std::vector<STreeInstance>& GetInstances() const { return m_instances; }
    // The trees of each submesh of a province, as indices into the
    // instances.
    const std::vector<std::vector<size_t>>& GetBatches(int32_t province) const;
    const std::vector<STreeSubmesh>& GetSubmeshes(int32_t province) const;
    // The province's loaded buffer, alone in the list (none while it is
    // not loaded or has no trees). It is drawn by its runs alone
    // (DrawnRanges): its plain Draw draws nothing.
    const std::vector<std::unique_ptr<CPrimitivesContainer>>& GetBuffers(int32_t province) const;
    // The boxes of the province's submeshes, in their order.
    const std::vector<STreeBounds>& GetBounds(int32_t province) const;
    // The detail of the province's submeshes, in their order.
    const std::vector<STreeDetail>& GetDetails(int32_t province) const;
    // Where the province's submeshes lie in its buffer, in their order.
    const std::vector<STreePlace>& GetPlaces(int32_t province) const;
    int32_t GetProvinceCount() const { return m_provinceCount; }

private:
    // The province's submeshes as its buffer; with the record, their boxes,
    // detail and places too.
    void UploadProvince(CDevice& device, int32_t province, const std::vector<STreeSubmesh>& submeshes,
                        bool record);
    // The box, detail and place of the province's submeshes, after those it
    // has.
    void RecordProvince(int32_t province, const std::vector<STreeSubmesh>& submeshes);

    int32_t m_typeCount;
    int32_t m_provinceCount;
    std::vector<QuadTrees> m_quadTrees;
    std::vector<STreeInstance> m_instances;
    std::vector<std::vector<std::vector<size_t>>> m_batches;
    std::vector<std::vector<STreeSubmesh>> m_submeshes;
    std::vector<std::vector<std::unique_ptr<CPrimitivesContainer>>> m_buffers;
    std::vector<std::vector<STreeBounds>> m_bounds;
    std::vector<std::vector<STreeDetail>> m_details;
    std::vector<std::vector<STreePlace>> m_places;
    // The meshes of the types, kept to merge a province again when it is
    // loaded.
    std::vector<STreeMesh> m_meshes;
    // Per province: the frame that last drew it (0 for none), and its
    // loaded buffers' bytes (0 while not loaded).
    std::vector<uint64_t> m_drawnFrame;
    std::vector<int64_t> m_provinceBytes;
    int64_t m_loadedBytes = 0;
    int64_t m_loadedBudget = LOADED_BUDGET_BYTES;
    uint64_t m_frame = 1;
    // DrawProvince's runs, kept between draws.
    std::vector<SPrimitiveRange> m_drawnRanges;
    // Names already reported, so that each is logged once.
    std::set<std::string> m_reported;
};
