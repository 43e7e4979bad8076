/*
 * Divides the map into numbered quads, hands each province to the quads it touches and scatters
 * terrain objects over a quad's pixels. The numbering runs row by row and lives in CQuadGrid, on
 * which AssignQuads and PlaceTerrainObjects both rest. A CMapQuad gets its per-province slots from
 * SizeProvinceSlots, which needs the home provinces filled in first.
 */
#include "game/render/mapquad.h"

#include "engine/platform/random.h"
#include "game/render/mapheights.h"

#include <algorithm>

namespace
{

constexpr float FULL_TURN = 2.0f * 3.1415927f;
// River values up to this one mark a river pixel.
constexpr int32_t LAST_RIVER_VALUE = 99;

} // namespace

// A width of 250 gives 250 / 120 + 1 = 3 columns. Negative sizes count as 0, so there is at least
// one quad and GetOrigin never divides by zero. The counts read the clamped sizes, which must
// therefore stay declared before them.
CQuadGrid::CQuadGrid(int32_t mapWidth, int32_t mapHeight)
    : m_mapWidth(std::max(mapWidth, 0)), m_mapHeight(std::max(mapHeight, 0)), m_across(m_mapWidth / QUAD_SIZE + 1),
      m_down(m_mapHeight / QUAD_SIZE + 1)
{
}

CPoint CQuadGrid::GetOrigin(int32_t quad) const
{
    return {(quad % m_across) * QUAD_SIZE, (quad / m_across) * QUAD_SIZE};
}

// Points off the map go to the nearest edge quad, so the result is a valid index for any point.
int32_t CQuadGrid::GetQuadAt(const CPoint& pixel) const
{
    const int32_t column = std::clamp(pixel.x / QUAD_SIZE, 0, m_across - 1);
    const int32_t row = std::clamp(pixel.y / QUAD_SIZE, 0, m_down - 1);
    return row * m_across + column;
}

// Touching counts: a box at x 0 with width 120 also reaches the quad that starts at x 120.
bool CQuadGrid::Overlaps(int32_t quad, const CPoint& corner, int32_t width, int32_t height) const
{
    const CPoint origin = GetOrigin(quad);
    return corner.x + width >= origin.x && origin.x + QUAD_SIZE >= corner.x && corner.y + height >= origin.y &&
           origin.y + QUAD_SIZE >= corner.y;
}

std::vector<SQuadProvinces> AssignQuads(const CQuadGrid& grid, const std::vector<SProvincePlace>& provinces,
                                        std::vector<int32_t>& homeQuads)
{
    std::vector<SQuadProvinces> quads(static_cast<size_t>(grid.GetCount()));
    homeQuads.assign(provinces.size(), 0);
    for (size_t i = 0; i < provinces.size(); ++i) {
        const SProvincePlace& place = provinces[i];
        const int32_t home = grid.GetQuadAt(place.position);
        homeQuads[i] = home;
        quads[static_cast<size_t>(home)].home.push_back(static_cast<int32_t>(i));
        for (int32_t quad = 0; quad < grid.GetCount(); ++quad)
            if (quad != home && grid.Overlaps(quad, place.corner, place.width, place.height))
                quads[static_cast<size_t>(quad)].visiting.push_back(static_cast<int32_t>(i));
    }
    return quads;
}

// Appends to the objects, at most one per pixel. The generator is shared, so changing the loop
// order, the skipped pixels or the number of draws alters every later placement.
void PlaceTerrainObjects(const CQuadGrid& grid, int32_t quad, const STerrainObjectSource& source,
                         const IMapHeights& heights, CRandom& random, std::map<std::string, int32_t>& kinds,
                         std::vector<STerrainObject>& objects)
{
    const CPoint origin = grid.GetOrigin(quad);
    const int32_t lastColumn = std::min(origin.x + QUAD_SIZE, grid.GetMapWidth());
    const int32_t lastRow = std::min(origin.y + QUAD_SIZE, grid.GetMapHeight());
    for (int32_t column = origin.x; column < lastColumn; ++column) {
        for (int32_t row = origin.y; row < lastRow; ++row) {
            const std::vector<std::pair<std::string, float>>* entries = source.objectsAt(column, row);
            if (entries == nullptr || entries->empty() || source.riverAt(column, row) <= LAST_RIVER_VALUE)
                continue;
            for (const auto& [name, chance] : *entries) {
                // Entries are tried in order and the first hit ends the pixel, so later names only
                // get what earlier ones leave. The angle is drawn only after a hit.
                if (random.NextFloat() > chance)
                    continue;
                const float angle = random.NextFloat() * FULL_TURN;
                // The object copies the number, so later changes to the kind table do not reach
                // it.
                const int32_t kind = kinds.try_emplace(name, 0).first->second;
                // Offsets from the quad's centre run from -60 to 59; the height is the map's own.
                objects.push_back({kind, angle, static_cast<float>(column - origin.x - QUAD_SIZE / 2),
                                   heights.GetGridHeight(column, row),
                                   static_cast<float>(row - origin.y - QUAD_SIZE / 2)});
                break;
            }
        }
    }
    objects.shrink_to_fit();
}

CMapQuad::CMapQuad()
    : waterPlane(true, PRIMITIVE_TRIANGLE_LIST),
      waves(true, PRIMITIVE_TRIANGLE_LIST), ptiMesh(true, PRIMITIVE_TRIANGLE_LIST)
{
}

// Discards whatever the slots held, so it belongs before the meshes are built. The texts are not
// sized here.
void CMapQuad::SizeProvinceSlots()
{
    const size_t count = homeProvinces.size();
    const auto fill = [count](std::vector<std::unique_ptr<CPrimitivesContainer>>& slots, bool managed) {
        slots.clear();
        for (size_t i = 0; i < count; ++i)
            slots.push_back(std::make_unique<CPrimitivesContainer>(managed, PRIMITIVE_TRIANGLE_LIST));
    };
    fill(provinceMeshes, true);
    coarseTriangles.assign(count, SCoarseTriangles{});
    surfaceBands.assign(count, SSurfaceBands{});
    provinceTextures.assign(count, SProvinceTextureSlot{});
    for (auto& strips : borderStrips)
        fill(strips, false);
    for (auto& runs : borderRuns)
        runs.assign(count, STriangleRuns{});
}
