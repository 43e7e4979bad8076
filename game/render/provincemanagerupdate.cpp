// The map's per-frame update (which quads the camera sees), the picking of
// the province under a screen point, the water planes, and the map modes'
// province colours.

#include "game/render/provincemanager.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/color.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/plane.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/religion.h"
#include "game/definitions/terrain.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapcache.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/mapoverlay.h"
#include "game/render/provincemapnode.h"
#include "game/render/visiblemapobjects.h"
#include "engine/graphics/objectgroup.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// The culling box of every quad reaches from below the sea floor to above
// the highest mountain.
constexpr float QUAD_BOX_BOTTOM = -10.0f;
constexpr float QUAD_BOX_TOP = 50.0f;
// At or above this camera height the map is seen from afar.
// From this camera height on the names are no longer served.
constexpr float FAR_HEIGHT = 100000.0f;

// One corner of a water rectangle as it lies in the vertex buffer: D3DFVF_XYZ promises three
// floats in the order x, y, z and nothing else, so a field added here needs another vertex format
// as well.
struct SWaterVertex
{
    float x;
    float y;
    float z;
};
// BuildWaterPlane copies these structs straight into the locked buffer with sizeof as the stride;
// padding would shift every vertex after the first.
static_assert(sizeof(SWaterVertex) == 12);
} // namespace

// Quads and overlay refer to nodes they don't own, so both let go of them before m_nodes destroys
// them. Afterwards only the empty slot 0 is left.
void CProvinceManager::ClearProvinceNodes()
{
    for (CMapQuad& quad : m_quads) {
        quad.homeProvinces.clear();
        quad.visitingProvinces.clear();
    }
    if (m_overlay != nullptr)
        m_overlay->SetProvinceNodes({});
    m_nodes.clear();
    // Slot 0 stays null so that a province's id is its index in m_nodes; the loops over provinces
    // in this class therefore start at 1.
    m_nodes.emplace_back(nullptr);
}

// Hands the nodes to the free function of the same name, which needs the leading :: because this
// method hides it. The list keeps the null entries, so its positions still match the province ids.
void CProvinceManager::UpdateBorderColours()
{
    std::vector<CProvinceMapNode*> nodes;
    nodes.reserve(m_nodes.size());
    for (const auto& node : m_nodes)
        nodes.push_back(node.get());
    ::UpdateBorderColours(
        nodes,
        [this](int32_t id) {
            const CProvince* province = m_map.GetProvince(id);
            // A province the map doesn't have counts as owner index 0, so two such neighbours
            // compare as having the same owner.
            return province != nullptr ? province->GetOwner().GetIndex() : 0;
        },
        [this](int32_t id) { return m_map.GetProvinceTemplate(id); });
    // The overlay draws from the colours just written, so it is marked only after they are
    // complete.
    if (m_overlay != nullptr)
        m_overlay->MarkDirty();
}

// Only the bit of value 2 in the flags matters here: it adds a fog mask update, while the border
// colours are recomputed whatever the flags say. Flags 3 and 2 do the same, flags 1 leaves the fog
// alone.
void CProvinceManager::RefreshProvinces(int32_t flags)
{
    if ((flags & 2) != 0 && m_overlay != nullptr)
        m_overlay->UpdateFogMask();
    UpdateBorderColours();
}

// Works in two passes with different conditions: flag, city and harbour need a valid owner, while
// the trade goods sign is updated for unowned provinces too.
void CProvinceManager::RefreshMapModels()
{
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province == nullptr || !province->GetOwner().IsValid())
            continue;
        // The owner is recorded even when the node has no model set or there are no map objects
        // yet; only the model updates depend on those.
        node->SetOwner(province->GetOwner());
        if (CMapModelSet* models = node->GetModelSet(); models != nullptr && m_mapObjects != nullptr) {
            models->UpdateFlag(province->GetOwner(), *m_mapObjects);
            models->UpdateCity(*province, *m_mapObjects);
            models->UpdateHarbour(*province, *m_mapObjects);
        }
    }
    if (m_mapObjects == nullptr)
        return;
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province != nullptr && node->GetModelSet() != nullptr)
            node->GetModelSet()->UpdateTradeGoodsSign(*province, *m_mapObjects);
    }
}

// The quiet lookup: id 0, a negative id, one past the end and an empty slot all give null without
// a log entry, so callers may probe with it. GetProvinceNode logs ids out of range instead.
CMapModelSet* CProvinceManager::FindModelSet(int32_t provinceId) const
{
    if (provinceId <= 0 || static_cast<size_t>(provinceId) >= m_nodes.size() ||
        m_nodes[static_cast<size_t>(provinceId)] == nullptr)
        return nullptr;
    return m_nodes[static_cast<size_t>(provinceId)]->GetModelSet();
}

CProvinceMapNode* CProvinceManager::GetProvinceNode(int32_t provinceId) const
{
    if (provinceId < 0 || static_cast<size_t>(provinceId) >= m_nodes.size()) {
        TARN_LOG(LOG_ERROR) << "No province node " << provinceId << " (the map has " << m_nodes.size() << ")\n";
        return nullptr;
    }
    // Id 0 passes the range test and returns the null of slot 0 without logging, so callers must
    // check the result even for an id in range.
    return m_nodes[static_cast<size_t>(provinceId)].get();
}

float CProvinceManager::GetHeightAt(float x, float z) const
{
    // Without a map cache the ground counts as flat at height 0.
    return m_cache != nullptr ? m_cache->GetHeightAt(x, z) : 0.0f;
}

// Tests every quad's box against the camera's frustum, which must be up to date, and returns the
// indices in ascending order. With the cap on, the highest indices are dropped, not the farthest
// quads.
std::vector<int32_t> CProvinceManager::FindVisibleQuads(const CQuadGrid& grid, const CCamera& camera, bool capped)
{
    std::vector<int32_t> visible;
    for (int32_t q = 0; q < grid.GetCount(); ++q) {
        const CPoint origin = grid.GetOrigin(q);
        const CVector3 low{static_cast<float>(origin.x), QUAD_BOX_BOTTOM, static_cast<float>(origin.y)};
        const CVector3 high{static_cast<float>(origin.x + QUAD_SIZE), QUAD_BOX_TOP,
                            static_cast<float>(origin.y + QUAD_SIZE)};
        // A box that is only partly inside counts as visible, so quads at the edge of the screen
        // aren't lost.
        if (camera.ClassifyBox(low, high) != FRUSTUM_OUTSIDE)
            visible.push_back(q);
    }
    std::sort(visible.begin(), visible.end());
    visible.erase(std::unique(visible.begin(), visible.end()), visible.end());
    if (capped && visible.size() > static_cast<size_t>(MAX_VISIBLE_QUADS))
        visible.resize(static_cast<size_t>(MAX_VISIBLE_QUADS));
    return visible;
}

// Runs in a fixed order: visibility of quads and nodes, then overlay and names, then the models,
// and last the draw queues, which rely on the in-view flags set first. A camera that hasn't moved
// skips the first step, and the last one too unless force is set.
void CProvinceManager::Update(IMapViewCamera& camera, CViewport& viewport, bool force)
{
    const float x = camera.GetMapX();
    const float z = camera.GetMapZ();
    const float height = camera.GetHeight();
    // The exact float comparison is deliberate in effect: the smallest movement recomputes, and
    // only an identical position and height reuses the last result. Before the first update there
    // is no last position, hence m_updated.
    const bool recompute = !m_updated || x != m_lastX || z != m_lastZ || height != m_lastHeight;
    if (recompute) {
        CCamera& frustum = camera.GetFrustumCamera();
        // The planes must match the present camera before FindVisibleQuads classifies any box
        // against them.
        frustum.UpdateFrustum();
        // All nodes are reset before any quad sets them. A province can be at home in one quad and
        // visiting others, so clearing it per hidden quad could undo what a visible quad had just
        // set.
        for (const std::unique_ptr<CProvinceMapNode>& node : m_nodes)
            if (node != nullptr)
                node->SetInView(false);
        // The old flags are kept because the name slots further down are released only for quads
        // that went from visible to hidden in this very update.
        std::vector<bool> wasVisible(m_quads.size());
        for (size_t q = 0; q < m_quads.size(); ++q) {
            wasVisible[q] = m_quads[q].visible;
            m_quads[q].visible = false;
        }
        // Every quad the frustum touches puts its provinces in view, the
        // ones beyond the 500 drawn too.
        std::vector<int32_t> visible = FindVisibleQuads(m_grid, frustum, false);
        for (const int32_t q : visible) {
            CMapQuad& quad = m_quads[static_cast<size_t>(q)];
            quad.visible = true;
            for (CProvinceMapNode* node : quad.homeProvinces)
                node->SetInView(true);
            for (CProvinceMapNode* node : quad.visitingProvinces)
                node->SetInView(true);
        }
        if (visible.size() > static_cast<size_t>(MAX_VISIBLE_QUADS))
            visible.resize(static_cast<size_t>(MAX_VISIBLE_QUADS));
        m_visibleQuads = std::move(visible);
        // Near the ground the names of quads that left the view give their
        // slots back, to fade in again when they return.
        if (height < static_cast<float>(camera.GetMaxHeight()) - 30.0f)
            for (size_t q = 0; q < m_quads.size(); ++q)
                if (wasVisible[q] && !m_quads[q].visible)
                    for (SProvinceText& text : m_quads[q].texts)
                        if (text.slot >= 0) {
                            // Slot and text are released together: a text still holding the index
                            // of a freed slot could end up sharing it with the name that takes it
                            // next.
                            m_textSlots[static_cast<size_t>(text.slot)].used = false;
                            text.slot = -1;
                        }
    }
    if (m_overlay != nullptr)
        m_overlay->Update();
    if (height < FAR_HEIGHT)
        UpdateProvinceTexts();
    m_updated = true;
    m_lastX = x;
    m_lastZ = z;
    m_lastHeight = height;
    // Every province's models follow the game.
    if (m_mapObjects != nullptr)
        for (size_t id = 1; id < m_nodes.size(); ++id)
            if (m_nodes[id] != nullptr)
                m_nodes[id]->Update(*m_mapObjects, height < FAR_HEIGHT);
    // The object walk marks what of each province's models the camera sees
    // (all kinds of them) and queues it anew for drawing.
    if (recompute || force) {
        // The queues are emptied before the walk fills them again; otherwise models queued earlier
        // would be drawn twice or linger after leaving the view. With force and a still camera,
        // the walk uses the in-view flags of the last recompute.
        if (m_mapObjects != nullptr)
            m_mapObjects->ClearDrawQueues();
        for (CObjectGroup* group : m_groups)
            if (group != nullptr)
                group->ClearDrawQueue();
        // A province lies in the viewport when a visible quad holds it: the
        // models of the others are neither queued nor drawn.
        for (size_t id = 1; id < m_nodes.size(); ++id)
            if (m_nodes[id] != nullptr && m_nodes[id]->GetObject() != nullptr) {
                if (m_nodes[id]->IsInView())
                    CollectVisibleMapObjects(*m_nodes[id]->GetObject(), viewport, 0xffffffffu);
                else
                    HideMapObjects(*m_nodes[id]->GetObject());
            }
        if (m_mapObjects != nullptr) {
            // These two come after ClearDrawQueues and the walk, since anything queued earlier
            // would have been thrown away with the old queues.
            m_mapObjects->QueueSiegesFar();
            m_mapObjects->QueueArrowsOutOfView(viewport);
        }
    }
}

// Casts a ray through the screen point onto the flat map, reads the province there, and then lets
// neighbours with raised ground overrule it. Null means nothing was picked. The flag noProvince is
// only ever set to true, for a spot whose terrain rules out a province, so the caller has to clear
// it beforehand.
CProvinceMapNode* CProvinceManager::PickProvince(const CPoint* point, CViewport& viewport, bool& noProvince)
{
    if (point == nullptr)
        return nullptr;
    const CCamera& camera = viewport.GetCamera();
    const CMatrix4 identity = MatrixTranslation(0.0f, 0.0f, 0.0f);
    const CViewportRect& rect = viewport.GetViewport();
    // Screen depth 0 lies on the near plane and depth 1 on the far plane; the line through both
    // unprojected points is the line of sight in world space.
    const auto nearPoint = Vec3Unproject(CVector3{static_cast<float>(point->x), static_cast<float>(point->y), 0.0f},
                                         rect, camera.GetProjectionMatrix(), camera.GetViewMatrix(), identity);
    const auto farPoint = Vec3Unproject(CVector3{static_cast<float>(point->x), static_cast<float>(point->y), 1.0f},
                                        rect, camera.GetProjectionMatrix(), camera.GetViewMatrix(), identity);
    if (!nearPoint || !farPoint)
        return nullptr;
    // All three points have y = 0, so this is the ground plane at height 0, and the x and z of the
    // hit serve directly as map pixel coordinates.
    const CPlane ground = PlaneFromPoints(CVector3{0.0f, 0.0f, 1.0f}, CVector3{1.0f, 0.0f, 0.0f}, CVector3{0, 0, 0});
    const auto hit = PlaneIntersectLine(ground, *nearPoint, *farPoint);
    if (!hit)
        return nullptr;
    const CPoint pixel(static_cast<int32_t>(hit->x), static_cast<int32_t>(hit->z));
    // The right edge itself passes this test; the terrain lookup below
    // finds nothing there.
    if (pixel.y < 0 || pixel.y > m_map.GetHeight() - 1 || pixel.x < 0 || pixel.x > m_map.GetWidth())
        return nullptr;
    const CTerrain* terrain = m_map.GetTerrainAt(pixel);
    if (terrain == nullptr || terrain->GetColors().empty() || terrain->GetColors().front() == 255) {
        noProvince = true;
        return nullptr;
    }
    const CProvinceTemplate* province = m_map.GetProvinceTemplateAt(pixel);
    // Checked before the node table is read below: id 0 has no node, and an id past the table
    // would index outside it.
    if (province == nullptr || province->GetId() == 0 || static_cast<size_t>(province->GetId()) >= m_nodes.size())
        return nullptr;
    // The flat pick misses raised terrain: a neighbour whose own surface
    // the ray meets wins.
    for (int32_t n = 0; n < province->GetAdjacencyCount(); ++n) {
        // Neighbours are tried in adjacency order and the first one hit is returned, not the one
        // nearest to the camera.
        const int32_t neighbour = province->GetNeighbourId(n);
        if (neighbour <= 0 || static_cast<size_t>(neighbour) >= m_nodes.size())
            continue;
        CProvinceMapNode* node = m_nodes[static_cast<size_t>(neighbour)].get();
        if (node != nullptr && HitsProvince(*node, *point, viewport))
            return node;
    }
    return m_nodes[static_cast<size_t>(province->GetId())].get();
}

// Tests the ray against the province's own mesh instead of the flat map. A node without a
// graphical object can't be hit.
bool CProvinceManager::HitsProvince(const CProvinceMapNode& node, const CPoint& point, CViewport& viewport)
{
    if (node.GetObject() == nullptr)
        return false;
    const CCamera& camera = viewport.GetCamera();
    const CViewportRect& rect = viewport.GetViewport();
    const CMatrix4& projection = camera.GetProjectionMatrix();
    const float width = static_cast<float>(rect.width);
    const float height = static_cast<float>(rect.height);
    // Every value tested here is a divisor in the ray below.
    if (width <= 0.0f || height <= 0.0f || projection.m[0][0] == 0.0f || projection.m[1][1] == 0.0f)
        return false;
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    // Turns the pixel into a view-space direction at depth 1. On a viewport 800 wide, x = 600
    // gives 2 * 600 / 800 - 1 = 0.5, then divided by the projection's horizontal scale. The sign
    // of y is flipped because screen rows count downwards: y = 0 gives +1, the top.
    const CVector3 ray{(2.0f * x / width - 1.0f) / projection.m[0][0], -(2.0f * y / height - 1.0f) / projection.m[1][1],
                       1.0f};
    CVector3 hitPoint;
    return node.GetObject()->HitTest(x, y, camera.GetViewMatrix(), ray, &hitPoint, viewport.IsOrthographic()) > 0.0f;
}

// Stops at the first spot at or below the water height, or off land. For a rectangle from 0 to 16
// it looks at -1 to 16 in both directions, so terrain sloping down across the edge still counts.
bool CProvinceManager::ShowsWater(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  const IMapHeights& heights, const std::function<bool(int32_t x, int32_t y)>& offLand)
{
    // The pixels and the corners from one before the rectangle to its end:
    // the ring round it and every height within it.
    for (int32_t y = top - 1; y <= bottom; ++y)
        for (int32_t x = left - 1; x <= right; ++x)
            if (heights.GetGridHeight(x, y) <= WATER_PLANE_HEIGHT || offLand(x, y))
                return true;
    return false;
}

// Cuts the area into tiles and joins tiles showing water within a row; rows are never joined.
// Right and bottom are exclusive. With tiles water, water, dry, water in a row, the result is one
// rectangle over the first two and one over the last.
std::vector<CProvinceManager::SMapRect> CProvinceManager::WaterRectangles(
    int32_t left, int32_t top, int32_t right, int32_t bottom,
    const std::function<bool(int32_t left, int32_t top, int32_t right, int32_t bottom)>& shows)
{
    std::vector<SMapRect> rectangles;
    for (int32_t y = top; y < bottom; y += WATER_TILE) {
        const int32_t tileBottom = std::min(y + WATER_TILE, bottom);
        // A negative start means that no run is open, so left must not be negative.
        int32_t start = -1;
        for (int32_t x = left; x < right; x += WATER_TILE) {
            const int32_t tileRight = std::min(x + WATER_TILE, right);
            if (shows(x, y, tileRight, tileBottom)) {
                if (start < 0)
                    start = x;
            } else if (start >= 0) {
                rectangles.push_back({start, y, x, tileBottom});
                start = -1;
            }
        }
        // A run that reaches the end of the row has no dry tile to close it, so it is closed here
        // at the true right edge, which may cut the last tile short.
        if (start >= 0)
            rectangles.push_back({start, y, right, tileBottom});
    }
    return rectangles;
}

// Builds the quad's water mesh anew from the rectangles, four vertices and six indices each. The
// old buffers go first, so a quad without water ends up with none.
void CProvinceManager::BuildWaterPlane(int32_t q)
{
    CMapQuad& quad = m_quads[static_cast<size_t>(q)];
    const int32_t column = q % m_grid.GetAcross();
    const int32_t row = q / m_grid.GetAcross();
    const int32_t left = column * QUAD_SIZE;
    const int32_t top = row * QUAD_SIZE;
    // Quads at the map's edge are cut to the map. One that starts beyond it gets right equal to
    // left, which makes the area empty instead of negative.
    const int32_t right = std::min(left + QUAD_SIZE, std::max(m_map.GetWidth(), left));
    const int32_t bottom = std::min(top + QUAD_SIZE, std::max(m_map.GetHeight(), top));
    CDevice& device = m_graphics.GetDevice();
    quad.waterPlane.Release();
    // Only the tiles where water may show get the plane: land that stands
    // above the water everywhere in a tile hides it there, and no pass fills
    // the screen with water the depth test then throws away. A row's tiles
    // side by side are one rectangle.
    const auto offLand = [this](int32_t x, int32_t y) {
        // The ring that ShowsWater reads can lie outside the map, where no province may be looked
        // up; there the height alone decides.
        if (x < 0 || y < 0 || x >= m_map.GetWidth() || y >= m_map.GetHeight())
            return false;
        const CProvinceTemplate* province = m_map.GetProvinceTemplateAt(CPoint(x, y));
        return province == nullptr || !province->IsLand();
    };
    std::vector<SWaterVertex> vertices;
    const auto shows = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        // Without the cache there are no heights to judge by, so every tile gets water.
        return m_cache == nullptr || ShowsWater(x0, y0, x1, y1, *m_cache, offLand);
    };
    for (const SMapRect& rectangle : WaterRectangles(left, top, right, bottom, shows)) {
        const float x0 = static_cast<float>(rectangle.left);
        const float x1 = static_cast<float>(rectangle.right);
        const float z0 = static_cast<float>(rectangle.top);
        const float z1 = static_cast<float>(rectangle.bottom);
        vertices.push_back({x0, WATER_PLANE_HEIGHT, z1});
        vertices.push_back({x1, WATER_PLANE_HEIGHT, z1});
        vertices.push_back({x0, WATER_PLANE_HEIGHT, z0});
        vertices.push_back({x1, WATER_PLANE_HEIGHT, z0});
    }
    if (vertices.empty())
        return;
    const size_t rectangles = vertices.size() / 4;
    quad.waterPlane.CreateVertexBuffer(device, static_cast<uint32_t>(vertices.size()), sizeof(SWaterVertex),
                                       D3DFVF_XYZ, false, false);
    if (auto* out = static_cast<SWaterVertex*>(quad.waterPlane.LockVertices())) {
        std::copy(vertices.begin(), vertices.end(), out);
        quad.waterPlane.UnlockVertices();
    }
    quad.waterPlane.CreateIndexBuffer(device, static_cast<uint32_t>(rectangles * 6), true);
    if (auto* indices = static_cast<uint16_t*>(quad.waterPlane.LockIndices())) {
        for (size_t r = 0; r < rectangles; ++r) {
            // The second rectangle starts at vertex 4 and gets the indices 4, 5, 6, 6, 5, 7: two
            // triangles sharing the edge 5-6. Indices of 16 bits reach 16384 rectangles in a quad.
            const auto first = static_cast<uint16_t>(4 * r);
            const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
            for (size_t k = 0; k < 6; ++k)
                indices[6 * r + k] = static_cast<uint16_t>(first + order[k]);
        }
        quad.waterPlane.UnlockIndices();
    }
}

// Map-mode colours ---------------------------------------------------------------

namespace
{
uint32_t Argb(float r, float g, float b)
{
    return CColor(r, g, b, 1.0f).ToArgb();
}

// The province's country, or null for an empty owner ("---" or "XXX").
const CCountry* CountryOf(const CCountryTag& tag)
{
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}
} // namespace

// The first colour is the owner's, the second the controller's, so the two differ only while
// another country controls the province.
void CProvinceManager::ColourByOwner()
{
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province == nullptr)
            continue;
        const CCountry* owner = CountryOf(province->GetOwner());
        if (owner == nullptr) {
            node->SetColours(UNOWNED_COLOUR, UNOWNED_COLOUR);
            continue;
        }
        const uint32_t first = owner->GetColor().ToArgb();
        const CCountry* controller = CountryOf(province->GetController());
        const uint32_t second = controller != nullptr && controller != owner ? controller->GetColor().ToArgb() : first;
        node->SetColours(first, second);
    }
}

// The first colour is the province's religion, the second that of the controlling country, usually
// the owner itself. A province unlike its ruler in faith therefore shows two colours.
void CProvinceManager::ColourByReligion()
{
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province == nullptr)
            continue;
        const uint32_t first = province->GetReligion().GetColor().ToArgb();
        uint32_t second = first;
        const CCountry* owner = CountryOf(province->GetOwner());
        const CCountry* controller = CountryOf(province->GetController());
        if (owner != nullptr && owner->Exists() && controller != nullptr)
            second = controller->GetReligion().GetColor().ToArgb();
        node->SetColours(first, second);
    }
}

void CProvinceManager::ColourByTradeRoutes()
{
    const CGameState* game = GetGameState();
    const int32_t player = game != nullptr ? game->GetPlayerTagIndex() : 0;
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province == nullptr)
            continue;
        const CCountryTag owner = province->GetOwner();
        uint32_t colour = Argb(0.5f, 0.5f, 0.5f);
        // A bright green marks the player's provinces with free trade routes, a darker one those
        // without; other countries' provinces stand out only when they have free routes.
        if (owner.IsValid() && owner.GetIndex() == player)
            colour = province->GetFreeTradeRoutes() != 0 ? Argb(0.0f, 0.9f, 0.0f) : Argb(0.0f, 0.6f, 0.0f);
        else if (owner.IsValid() && province->GetFreeTradeRoutes() > 0)
            colour = Argb(0.0f, 0.7f, 0.7f);
        node->SetColours(colour, colour);
    }
}

void CProvinceManager::ColourByRegion()
{
    const CGameState* game = GetGameState();
    const int32_t player = game != nullptr ? game->GetPlayerTagIndex() : 0;
    // The first regions of the player's provinces; null stands for "none".
    std::set<const CRegion*> regions;
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        const CProvince* province = m_map.GetProvince(static_cast<int32_t>(id));
        if (province != nullptr && province->GetOwner().IsValid() && province->GetOwner().GetIndex() == player)
            regions.insert(province->GetFirstRegion());
    }
    const uint32_t grey = Argb(0.5f, 0.5f, 0.5f);
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province == nullptr)
            continue;
        const std::vector<const CRegion*>& own = province->GetRegions();
        // The test for an empty list is needed besides the set: a player's province without a
        // region puts null into the set, and without this test own[0] would be read from an empty
        // vector. Only the first region is compared, so a match through the second leaves the
        // province grey.
        if (regions.count(province->GetFirstRegion()) == 0 || own.empty()) {
            node->SetColours(grey, grey);
        } else if (own.size() == 1) {
            node->SetColours(own[0]->GetColor().ToArgb(), own[0]->GetColor().ToArgb());
        } else {
            // Only two colours fit, so a third region and those after it don't show.
            node->SetColours(own[0]->GetColor().ToArgb(), own[1]->GetColor().ToArgb());
        }
    }
}

// The first colour shows how the owner stands to the reference country, the second is green for
// that country's cores. An enemy province that is also a core gets red and green. The flag
// missingRelation is only ever raised, so one variable can gather the result of many calls.
std::pair<uint32_t, uint32_t> CProvinceManager::RelationsColours(const CProvince& province,
                                                                 const CCountryTag& reference, bool& missingRelation)
{
    const CCountry* owner = CountryOf(province.GetOwner());
    uint32_t first = Argb(0.5f, 0.5f, 0.5f);
    if (owner != nullptr && province.GetOwner() == reference) {
        first = Argb(0.0f, 0.9f, 0.0f);
    } else if (owner != nullptr && reference.GetIndex() >= 0 && reference.GetIndex() < owner->GetRelationCount()) {
        const CCountryRelation& relation = owner->GetRelation(reference.GetIndex());
        // The order sets the precedence: a war ally that also has an alliance gets the war ally's
        // colour, and a royal marriage shows only when nothing above it applies.
        if (relation.IsWarAlly())
            first = Argb(0.0f, 0.8f, 0.9f);
        else if (relation.HasUnionOrTribute())
            first = Argb(0.0f, 0.7f, 0.0f);
        else if (relation.HasAlliance())
            first = Argb(0.0f, 0.7f, 0.7f);
        else if (relation.IsAtWar())
            first = Argb(0.7f, 0.0f, 0.0f);
        else if (relation.HasRoyalMarriage())
            first = Argb(0.0f, 0.5f, 0.5f);
    } else if (owner != nullptr) {
        missingRelation = true;
    }
    const uint32_t second = reference.IsValid() && province.IsCore(reference) ? Argb(0.0f, 0.9f, 0.0f) : first;
    return {first, second};
}

void CProvinceManager::ColourByRelations()
{
    const int32_t player = GetPlayerTagIndex();
    const CCountryDatabase* countries = PeekCountryDatabase();
    // Without a country database or a player the reference is the empty tag.
    ColourByRelations(countries != nullptr && player >= 0 ? countries->GetTagAt(player) : CCountryTag());
}

void CProvinceManager::ColourByRelations(const CCountryTag& reference)
{
    // Gathered over all provinces so that a missing relation is logged once per recolouring, not
    // once per province.
    bool missingRelation = false;
    for (size_t id = 1; id < m_nodes.size(); ++id) {
        CProvinceMapNode* node = m_nodes[id].get();
        const CProvince* province = node != nullptr ? m_map.GetProvince(static_cast<int32_t>(id)) : nullptr;
        if (province == nullptr)
            continue;
        const auto [first, second] = RelationsColours(*province, reference, missingRelation);
        node->SetColours(first, second);
    }
    if (missingRelation)
        TARN_LOG(LOG_ERROR) << "No relation to country " << reference.GetIndex()
                            << " in an owner's records: its provinces are grey\n";
}
