// The world map cut into quads of 120 x 120 pixels, the unit in which the
// world is built, culled and drawn: which provinces each quad is home to or
// visited by, and the terrain objects scattered over its pixels.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/platform/point.h"
#include "game/render/worldvertices.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CRandom;
class CTexture;
class IMapHeights;

constexpr int32_t QUAD_SIZE = 120;

// The quads of a map: one more column and one more row than the map's size
// divided by the quad size, so the last ones may cover no pixel.
class CQuadGrid
{
public:
    CQuadGrid(int32_t mapWidth, int32_t mapHeight);

    int32_t GetAcross() const { return m_across; }
    int32_t GetDown() const { return m_down; }
    int32_t GetCount() const { return m_across * m_down; }
    int32_t GetMapWidth() const { return m_mapWidth; }
    int32_t GetMapHeight() const { return m_mapHeight; }
    // The quad's first column and row.
    CPoint GetOrigin(int32_t quad) const;
    // The quad whose pixels hold the point.
    int32_t GetQuadAt(const CPoint& pixel) const;
    // Whether a box (corner, width, height) overlaps the quad's square, both
    // ends included.
    bool Overlaps(int32_t quad, const CPoint& corner, int32_t width, int32_t height) const;

private:
    int32_t m_mapWidth;
    int32_t m_mapHeight;
    int32_t m_across;
    int32_t m_down;
};

// Where a province stands and the box of its pixels.
struct SProvincePlace
{
    CPoint position;
    CPoint corner;
    int32_t width = 0;
    int32_t height = 0;
};

// The provinces of each quad, by their index in the list given: the home
// provinces (whose position lies in the quad) and the visiting ones (whose
// box overlaps the quad without being at home there), in list order.
struct SQuadProvinces
{
    std::vector<int32_t> home;
    std::vector<int32_t> visiting;
};
std::vector<SQuadProvinces> AssignQuads(const CQuadGrid& grid, const std::vector<SProvincePlace>& provinces,
                                        std::vector<int32_t>& homeQuads);

// A terrain object: its kind (the index of its name), its turn about the
// upright and where it stands relative to the quad's centre, from which its
// world matrix relative to the quad's centre is made (a large map scatters
// millions of them).
struct STerrainObject
{
    int32_t kind = 0;
    float angle = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CMatrix4 GetWorld() const { return MatrixRotationY(angle) * MatrixTranslation(x, y, z); }
};

// What the placement reads of the map: the terrain's object names and
// chances at a pixel (null where there is no terrain type), and the river
// bitmap's value (99 and less is a river).
struct STerrainObjectSource
{
    std::function<const std::vector<std::pair<std::string, float>>*(int32_t x, int32_t y)> objectsAt;
    std::function<int32_t(int32_t x, int32_t y)> riverAt;
};

// Scatters the terrain objects over the quad's pixels, columns outer and
// rows inner, drawing from the world's generator. New names enter the kind
// table with kind 0.
void PlaceTerrainObjects(const CQuadGrid& grid, int32_t quad, const STerrainObjectSource& source,
                         const IMapHeights& heights, CRandom& random, std::map<std::string, int32_t>& kinds,
                         std::vector<STerrainObject>& objects);

// A province texture with the share of it that the province uses.
struct SProvinceTextureSlot
{
    std::shared_ptr<CTexture> texture;
    float u = 1.0f;
    float v = 1.0f;
};

class CProvinceMapNode;

// A province's name as it lies flat on the map: its glyphs in a vertex
// buffer of its own, written when it takes one of the map's render slots.
struct SProvinceText
{
    SProvinceText() : mesh(std::make_unique<CPrimitivesContainer>(false, PRIMITIVE_TRIANGLE_LIST)) {}

    std::unique_ptr<CPrimitivesContainer> mesh;
    std::string name;
    int32_t provinceId = 0;
    // A text that is not shown never takes a slot.
    bool shown = true;
    // The render slot in use; -1 for none.
    int32_t slot = -1;
    // x and z the text point, y the terrain's height there.
    CVector3 position;
    float angle = 0.0f;
    float size = 1.0f;
    // The glyphs' vertices as last written into the mesh (five floats each,
    // at most the mesh's), for the names drawn together in one batch.
    std::vector<float> glyphs;
};

// One quad of the world mesh.
struct CMapQuad
{
    CMapQuad();

    std::vector<CProvinceMapNode*> homeProvinces;
    std::vector<CProvinceMapNode*> visitingProvinces;
    // One entry per home province; empty containers for sea provinces.
    std::vector<std::unique_ptr<CPrimitivesContainer>> provinceMeshes;
    // Per home province, the triangles of its coarse surfaces.
    std::vector<SCoarseTriangles> coarseTriangles;
    // Per home province, its surfaces' bands of rows.
    std::vector<SSurfaceBands> surfaceBands;
    std::vector<SProvinceTextureSlot> provinceTextures;
    // Land borders (1, 2) and water borders (3, 4), one entry per home province.
    std::array<std::vector<std::unique_ptr<CPrimitivesContainer>>, 4> borderStrips;
    // Of each border strip, its triangles' runs, and of the waves theirs:
    // a frame draws only the runs in view.
    std::array<std::vector<STriangleRuns>, 4> borderRuns;
    STriangleRuns waveRuns;
    bool visible = false;
    CMatrix4 world;
    CMatrix4 inverseWorld;
    CPrimitivesContainer waterPlane;
    CPrimitivesContainer waves;
    CPrimitivesContainer ptiMesh;
    std::vector<STerrainObject> terrainObjects;
    // One per home province, in the same order.
    std::deque<SProvinceText> texts;
    int32_t treeCount = 0;

    // Sizes the per-province vectors to the home provinces.
    void SizeProvinceSlots();
};
