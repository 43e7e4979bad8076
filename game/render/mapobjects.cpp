/*
 * Holds the models of the 3D world map in eleven object groups and turns them, with the province
 * manager's world, into a frame. Control in a frame runs from Update, which refreshes the world
 * and the provinces' models, to Draw, which draws the world and then carries out the steps
 * PlanFrame chose from height, flags and map mode. Picking goes the other way: a screen point
 * gives a province, then a model under that province's root, then the unit, port or construction
 * owning it. World functions do nothing until CreateWorld has succeeded, and models placed in
 * between are noted in a flag that the next Update hands on.
 */
#include "game/render/mapobjects.h"

#include "engine/graphics/actorupdatecallback.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/light.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/point.h"
#include "game/definitions/gamesettings.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "engine/graphics/objecttype.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapmodelset.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/map/construction.h"
#include "game/render/constructionmapview.h"
#include "game/render/unitmapview.h"
#include "game/render/movearrow.h"
#include "game/render/visiblemapobjects.h"
#include "game/military/unit.h"

#include <algorithm>
#include <cmath>

namespace
{
// The order in which the draw queues are emptied.
constexpr std::array<int32_t, CMapObjects::GROUP_COUNT> CLEAR_ORDER = {0, 1, 8, 2, 3, 4, 5, 6, 7, 9, 10};
} // namespace

// A camera held above the map's middle, looking down at a slant.
class CFixedMapView final : public IMapViewCamera
{
public:
    // Everything is derived from the map's size. A map of 2000 by 1000 gives the middle (1000,
    // 500), a height of 2400, a far plane of 9600 and an eye at z = 500 - 1200 = -700, so the view
    // drops 2400 while going 1200 forward. The view keeps only a reference, so the viewport must
    // outlive it.
    CFixedMapView(CViewport& viewport, const CMap& map) : m_viewport(viewport)
    {
        m_x = map.GetWidth() / 2.0f;
        m_z = map.GetHeight() / 2.0f;
        m_height = std::max(map.GetWidth(), map.GetHeight()) * 1.2f;
        CCamera& camera = m_viewport.GetCamera();
        camera.SetFarPlane(m_height * 4.0f);
        camera.SetEye(CVector3{m_x, m_height, m_z - m_height * 0.5f});
        camera.SetTarget(CVector3{m_x, 0.0f, m_z});
        m_viewport.Update();
    }

    CCamera& GetFrustumCamera() override { return m_viewport.GetCamera(); }
    float GetMapX() const override { return m_x; }
    float GetMapZ() const override { return m_z; }
    float GetHeight() const override { return m_height; }
    // Lies above GetHeight by at least 99, so ShadowExtent stays below 1 for this view.
    int32_t GetMaxHeight() const override { return static_cast<int32_t>(m_height) + 100; }

private:
    CViewport& m_viewport;
    float m_x = 0.0f;
    float m_z = 0.0f;
    float m_height = 0.0f;
};

CMapObjects::CMapObjects(CGameGraphics& graphics) : m_graphics(graphics)
{
    m_graphics.SetMapObjects(this);
    // The groups must exist before the lights below, which are handed raw pointers to them.
    for (std::unique_ptr<CObjectGroup>& group : m_groups)
        group = std::make_unique<CObjectGroup>();
    for (int32_t lit : {0, 1, 5}) {
        CLight* light = m_graphics.CreateLight("MapSetLight", m_groups[static_cast<size_t>(lit)].get());
        // A light that could not be made is passed over, and the group stays in use without it.
        if (light != nullptr)
            light->Show();
    }
    // The start-up builds this while the map's loading data is there.
    CMap* map = GetMap();
    // With no map, or one of fewer than two provinces, the object stays without a world, and
    // CreateWorld can still be called later.
    if (map == nullptr || map->GetProvinceCount() < 2)
        return;
    // Only a CException is turned into a log line here; the groups then remain usable without a
    // world.
    try {
        CreateWorld(*map);
    } catch (const CException& error) {
        TARN_LOG(LOG_ERROR) << "The world map could not be built: " << error.GetText() << "\n";
    }
}

CMapObjects::~CMapObjects()
{
    // The entry is cleared only while it still names this object, so a successor that has
    // registered itself meanwhile is not thrown out.
    if (m_graphics.GetMapObjects() == this)
        m_graphics.SetMapObjects(nullptr);
    // The units keep their views; the models go with the groups.
    for (CUnitMapView* view : std::set<CUnitMapView*>(m_unitViews))
        view->Release();
    m_unitViews.clear();
    // As with the unit views, the loop walks a copy: a view that takes itself out of the set while
    // being released would otherwise invalidate the iterator.
    for (CConstructionMapView* view : std::set<CConstructionMapView*>(m_constructionViews))
        view->Release();
    m_constructionViews.clear();
    // The view refers to the viewport, so it goes first.
    m_view.reset();
    m_viewport.reset();
    // The manager was given raw pointers to the groups in CreateWorld and must be gone before they
    // are.
    m_provinceManager.reset();
    for (std::unique_ptr<CObjectGroup>& group : m_groups)
        group.reset();
}

void CMapObjects::CreateWorld(CMap& map)
{
    if (m_provinceManager != nullptr)
        return;
    // Set before the manager is built, so that height queries made during the build already find
    // the map instead of answering 0.
    m_map = &map;
    // The initialiser is positional: the order 0, 5, 4, 3, 10 has to match the member order of
    // ObjectGroups.
    const CProvinceManager::ObjectGroups groups = {m_groups[0].get(), m_groups[5].get(), m_groups[4].get(),
                                                   m_groups[3].get(), m_groups[10].get()};
    m_provinceManager = std::make_unique<CProvinceManager>(m_graphics, map, groups);
    m_provinceManager->AddLightReceiver(m_groups[0].get());
    m_provinceManager->SetMapObjects(this);
    try {
        m_provinceManager->CreateWorld();
    } catch (...) {
        // Both pointers are cleared, so the other functions see no world and a later call can try
        // again, as the check at the top looks at the manager.
        m_provinceManager.reset();
        m_map = nullptr;
        throw;
    }
    // Taken over only after success, so the size reads 0 by 0 until a world exists.
    m_mapWidth = map.GetWidth();
    m_mapHeight = map.GetHeight();
    // The borders take their colours from the owners the map has now.
    m_provinceManager->RefreshProvinces(0);
}

void CMapObjects::RefreshProvinceRegions(int32_t flags, const std::vector<int32_t>&)
{
    if (m_provinceManager != nullptr)
        m_provinceManager->RefreshProvinces(flags);
}

// A linear share of the height range, clamped at both ends. If the lowest height were 100 and
// maxHeight 1100, a camera at 600 would give 500 / 1000 = 0.5, and one at 1500 would give 1.
float CMapObjects::ShadowExtent(float height, int32_t maxHeight)
{
    const float lowest = static_cast<float>(CMapCamera::MIN_HEIGHT);
    const float span = static_cast<float>(maxHeight) - lowest;
    // An empty or reversed range would divide by zero or turn the scale round.
    if (span <= 0.0f)
        return 0.0f;
    return std::clamp((height - lowest) / span, 0.0f, 1.0f);
}

void CMapObjects::RenderShadowMap(IMapViewCamera& camera, CViewport& scene)
{
    const int32_t flags = GetSettings().GetMapRenderingOptions().GetEffectiveFlags();
    // These are the same three conditions under which PlanFrame adds its SHADOWS step. Keep the
    // two alike: otherwise the frame would lay down a shadow texture that was not drawn for it, or
    // one would be drawn that nothing uses.
    if (camera.GetHeight() >= FAR_HEIGHT || !m_graphics.GetSettings().HasShadows() || (flags & FLAG_SHADOWS) == 0)
        return;
    m_groups[0]->UpdateTransforms();
    m_graphics.RenderShadowMap(scene, *m_groups[0], ShadowExtent(camera.GetHeight(), camera.GetMaxHeight()));
}

void CMapObjects::DrawProvinceAndNeighbours(int32_t provinceId)
{
    if (m_provinceManager == nullptr || m_map == nullptr)
        return;
    const CProvinceTemplate* province = m_map->GetProvinceTemplate(provinceId);
    if (province == nullptr)
        return;
    // The second argument is false here, whereas Draw passes true for the highlighted province.
    m_provinceManager->DrawHighlight(provinceId, false);
    for (int32_t index = 0; index < province->GetAdjacencyCount(); ++index)
        m_provinceManager->DrawHighlight(province->GetNeighbourId(index), false);
}

void CMapObjects::PlaceProvinceText(int32_t provinceId)
{
    if (m_provinceManager == nullptr || m_map == nullptr)
        return;
    const CProvinceTemplate* province = m_map->GetProvinceTemplate(provinceId);
    // The template found must carry the id asked for; otherwise this province's name would be laid
    // out with another one's position, angle and size.
    if (province == nullptr || province->GetId() != provinceId)
        return;
    m_provinceManager->MoveProvinceText(provinceId, province->GetTextPosition(), province->GetTextRotation(),
                                        province->GetTextScale());
}

// Depends on its arguments alone and touches no device. Near the ground with flags 0x424, shadows
// on and a mode other than 4, the plan is alpha off, groups 5, 0, 6, 1, animate, group 7, shadows,
// clear depth, group 9. In mode 4, group 6 drops out and group 8 follows 7.
std::vector<SMapDrawStep> CMapObjects::PlanFrame(float cameraHeight, int32_t flags, int32_t mapMode, bool shadowsOn)
{
    using Step = SMapDrawStep;
    std::vector<Step> steps{{Step::ALPHA_OFF}, {Step::RENDER_GROUP, 5}};
    // A camera at exactly FAR_HEIGHT counts as far. The far plan is always group 5 and then group
    // 2, whatever the flags say.
    const bool near = cameraHeight < FAR_HEIGHT;
    if (near) {
        if ((flags & FLAG_MODELS) != 0) {
            steps.push_back({Step::RENDER_GROUP, 0});
            if (mapMode != TRADE_MAP_MODE)
                steps.push_back({Step::RENDER_GROUP, 6});
            steps.push_back({Step::RENDER_GROUP, 1});
            // The clock advances only in this branch, so animations stand still in far views and
            // while the models flag is off.
            steps.push_back({Step::ANIMATE});
        }
        if ((flags & FLAG_OVERLAY) != 0)
            steps.push_back({Step::RENDER_GROUP, 7});
        // The signs hang on the map mode alone and are drawn even with the models flag off.
        if (mapMode == TRADE_MAP_MODE)
            steps.push_back({Step::RENDER_GROUP, 8});
    } else {
        // Without the depth test group 2 is not hidden by what is already drawn. The state stays
        // on the device, so DEPTH_ON has to follow for later drawing.
        steps.push_back({Step::DEPTH_OFF});
        steps.push_back({Step::RENDER_GROUP, 2});
        steps.push_back({Step::DEPTH_ON});
    }
    if (near && shadowsOn && (flags & FLAG_SHADOWS) != 0)
        steps.push_back({Step::SHADOWS});
    // Clearing the depth before group 9 puts it on top of everything drawn earlier in the frame,
    // the shadows included.
    if (near && (flags & FLAG_OVERLAY) != 0) {
        steps.push_back({Step::CLEAR_DEPTH});
        steps.push_back({Step::RENDER_GROUP, 9});
    }
    return steps;
}

void CMapObjects::Draw(IMapViewCamera& camera, CViewport& scene)
{
    if (m_provinceManager != nullptr) {
        m_provinceManager->Draw(camera, scene);
        // Id 0 stands for no highlight.
        if (m_highlighted != 0)
            m_provinceManager->DrawHighlight(m_highlighted, true);
    }
    const int32_t flags = GetSettings().GetMapRenderingOptions().GetEffectiveFlags();
    const int32_t mode = GetSettings().GetMapRenderingOptions().GetMapMode();
    CDevice& device = m_graphics.GetDevice();
    const std::vector<SMapDrawStep> steps =
        PlanFrame(camera.GetHeight(), flags, mode, m_graphics.GetSettings().HasShadows());
    // Walked by index because the CLEAR_DEPTH step looks ahead from its own place in the plan.
    for (size_t s = 0; s < steps.size(); ++s) {
        const SMapDrawStep& step = steps[s];
        switch (step.kind) {
        case SMapDrawStep::ALPHA_OFF:
            device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
            break;
        case SMapDrawStep::RENDER_GROUP:
            m_graphics.Render(scene, *m_groups[static_cast<size_t>(step.group)], false);
            break;
        case SMapDrawStep::DEPTH_OFF:
            device.SetRenderState(D3DRS_ZENABLE, 0);
            break;
        case SMapDrawStep::DEPTH_ON:
            device.SetRenderState(D3DRS_ZENABLE, 1);
            break;
        case SMapDrawStep::ANIMATE:
            // The viewport is set first, so whatever the clock's advance triggers finds this scene
            // as the current one.
            m_graphics.SetCurrentViewport(&scene);
            AdvanceAnimationClock();
            break;
        case SMapDrawStep::SHADOWS:
            if (m_provinceManager != nullptr)
                m_provinceManager->DrawShadowReceivers(camera, scene);
            break;
        case SMapDrawStep::CLEAR_DEPTH:
            // The depth is cleared for the group drawn next: with nothing
            // queued there, the software renderer's pass over every pixel
            // is spared.
            if (!NextGroupIsEmpty(steps, s))
                m_graphics.ClearDepth();
            break;
        }
    }
}

bool CMapObjects::NextGroupIsEmpty(const std::vector<SMapDrawStep>& steps, size_t at) const
{
    for (size_t s = at + 1; s < steps.size(); ++s)
        if (steps[s].kind == SMapDrawStep::RENDER_GROUP)
            return m_groups[static_cast<size_t>(steps[s].group)]->GetDrawQueue().empty();
    // With no group left to draw the answer is false, and the depth is cleared as planned.
    return false;
}

void CMapObjects::ClearDrawQueues()
{
    // CLEAR_ORDER must name every group once. One left out would carry its queue into the next
    // frame, and an entry missing from the array would silently become 0.
    for (int32_t group : CLEAR_ORDER)
        m_groups[static_cast<size_t>(group)]->ClearDrawQueue();
}

// Takes over only what is queued in the siege group at the time of the call, so it belongs after
// that queue has been filled and before the frame is drawn. The objects stay queued in their own
// group too.
void CMapObjects::QueueSiegesFar()
{
    CObjectGroup& far = *m_groups[static_cast<size_t>(FAR_GROUP)];
    for (CGraphicalObject* object : m_groups[static_cast<size_t>(SIEGE_GROUP)]->GetDrawQueue())
        far.QueueMember(object);
}

void CMapObjects::QueueArrowsOutOfView(const CViewport& viewport)
{
    for (CUnitMapView* view : m_unitViews) {
        CMoveArrow* arrow = view->GetMoveArrow();
        // What is left are arrows that are shown but not yet drawable.
        if (arrow == nullptr || !arrow->IsShown() || arrow->IsDrawable())
            continue;
        // The arrow turns opaque white but keeps its own colour flag.
        arrow->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), arrow->GetColorFlag());
        CollectVisibleMapObjects(*arrow, viewport, 0xffffffffu);
    }
}

// Steps back by one with wrap-around. With candidates A, B, C, selecting A gives (0 + 3 - 1) % 3 =
// 2, so C; selecting C gives B. Adding the count first keeps the unsigned index from going below
// zero. A lone candidate gives itself, and lastShown may be null.
CMapItem* CMapObjects::CycleStack(const std::vector<CMapItem*>& candidates, const CMapItem* selection,
                                  CMapItem* lastShown)
{
    const auto found = std::find(candidates.begin(), candidates.end(), selection);
    if (selection == nullptr || found == candidates.end())
        return lastShown;
    const size_t count = candidates.size();
    const size_t index = static_cast<size_t>(found - candidates.begin());
    return candidates[(index + count - 1) % count];
}

float CMapObjects::GetHeightAt(float x, float y) const
{
    if (m_map == nullptr)
        return 0.0f;
    // Rounds to the nearest pixel: 3.4 gives 3 and 3.5 gives 4. The floor keeps this true below
    // zero, where a bare cast would cut towards zero: -0.6 gives -1.
    return m_map->GetHeightAt(CPoint(static_cast<int32_t>(std::floor(x + 0.5f)), static_cast<int32_t>(std::floor(y + 0.5f))));
}

float CMapObjects::GetAverageHeight(int32_t x, int32_t y) const
{
    if (m_map == nullptr)
        return 0.0f;
    float sum = 0.0f;
    // Averaging the 3 by 3 block softens single steep pixels under a model. The coordinates are
    // not clamped here, so at x = 0 the map is asked for column -1 as well.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            sum += m_map->GetHeightAt(CPoint(x + dx, y + dy));
    return sum / 9.0f;
}

void CMapObjects::DrawMap()
{
    if (m_provinceManager == nullptr || m_map == nullptr)
        return;
    const auto [width, height] = m_graphics.GetResolution();
    // A zero size would also break the aspect ratio below.
    if (width <= 0 || height <= 0)
        return;
    // Viewport and view are kept between frames and made anew only when the resolution changes.
    if (m_viewport == nullptr || m_viewport->GetViewport().width != static_cast<uint32_t>(width) ||
        m_viewport->GetViewport().height != static_cast<uint32_t>(height)) {
        // The old view refers to the viewport about to be replaced, so it is dropped first.
        m_view.reset();
        m_viewport = std::make_unique<CViewport>(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        // The aspect has to be set before the view is made, because the view's constructor updates
        // the viewport.
        m_viewport->GetCamera().SetAspect(static_cast<float>(width) / static_cast<float>(height));
        m_view = std::make_unique<CFixedMapView>(*m_viewport, *m_map);
    }
    Update(*m_view, *m_viewport);
    Draw(*m_view, *m_viewport);
}

// Selecting this item does nothing by itself; callers get at the province through GetProvinceOf.
// It holds a reference, so the province must outlive the item.
class CMapObjects::CProvinceItem final : public CMapItem
{
public:
    explicit CProvinceItem(CProvince& province) : m_province(province) {}

    int32_t GetItemKind() const override { return MAP_ITEM_PROVINCE; }
    bool Test() const override { return true; }
    std::string GetTooltipText() const override { return m_province.GetName(); }
    void Select(CMapSelection&) override {}
    std::string GetItemName() const override { return m_province.GetName(); }
    CProvince& GetProvince() const { return m_province; }

private:
    CProvince& m_province;
};

CProvince* CMapObjects::GetProvinceOf(const CMapItem& item)
{
    // Decided by the class and not by GetItemKind, so an item of another class is never taken for
    // one of these, whatever kind it reports.
    const auto* province = dynamic_cast<const CProvinceItem*>(&item);
    return province != nullptr ? &province->GetProvince() : nullptr;
}

CProvinceMapNode* CMapObjects::PickProvince(const CPoint* point, CViewport& scene, bool& noProvince)
{
    if (m_provinceManager == nullptr)
        return nullptr;
    // This shortcut leaves noProvince as the caller passed it, so callers should initialise it. A
    // null result is remembered as well, but then the next call asks the manager again.
    if (m_lastPicked != nullptr && point != nullptr && CProvinceManager::HitsProvince(*m_lastPicked, *point, scene))
        return m_lastPicked;
    m_lastPicked = m_provinceManager->PickProvince(point, scene, noProvince);
    return m_lastPicked;
}

CMapItem* CMapObjects::PickObject(const CPoint* point, CViewport& scene, bool& noProvince,
                                  const std::vector<CMapItem*>& selection)
{
    const CProvinceMapNode* node = PickProvince(point, scene, noProvince);
    if (node == nullptr)
        return nullptr;
    // Only a unit selection takes part in the stack's cycling.
    const CMapItem* current = nullptr;
    // Only the first selected item counts. For any other kind `current` stays null, and the first
    // shown unit hit is picked.
    if (!selection.empty() && selection.front() != nullptr &&
        (selection.front()->GetItemKind() == MAP_ITEM_ARMY || selection.front()->GetItemKind() == MAP_ITEM_NAVY))
        current = selection.front();
    const CProvinceTemplate& picked = node->GetTemplate();
    if (CMapItem* item = PickObjectInProvince(picked.GetId(), *point, scene, current))
        return item;
    // A model standing near a border can cover pixels of the province next door, so the neighbours
    // are tried before settling for the province itself.
    for (int32_t n = 0; n < picked.GetAdjacencyCount(); ++n)
        if (CMapItem* item = PickObjectInProvince(picked.GetNeighbourId(n), *point, scene, current))
            return item;
    return GetProvinceItem(picked.GetId());
}

CMapItem* CMapObjects::PickObjectInProvince(int32_t provinceId, const CPoint& point, CViewport& scene,
                                            const CMapItem* selection)
{
    CMapModelSet* models = FindModelSet(provinceId);
    CProvince* province = m_map != nullptr ? m_map->GetProvince(provinceId) : nullptr;
    if (models == nullptr || province == nullptr || province->IsHidden())
        return nullptr;
    // The ray through the point in view space.
    const CViewportRect& rect = scene.GetViewport();
    const CMatrix4& projection = scene.GetCamera().GetProjectionMatrix();
    // The ray below divides by all four values.
    if (rect.width == 0 || rect.height == 0 || projection.m[0][0] == 0.0f || projection.m[1][1] == 0.0f)
        return nullptr;
    const float x = static_cast<float>(point.x - static_cast<int32_t>(rect.x));
    const float y = static_cast<float>(point.y - static_cast<int32_t>(rect.y));
    // Screen to view space, with y turned round because it grows downwards on screen. In an 800 by
    // 600 viewport the point (600, 150) becomes (0.5, 0.5) before the division by the projection's
    // scale; the centre gives the ray (0, 0, 1).
    const CVector3 ray{(2.0f * x / static_cast<float>(rect.width) - 1.0f) / projection.m[0][0],
                       -(2.0f * y / static_cast<float>(rect.height) - 1.0f) / projection.m[1][1], 1.0f};
    const CMapPickRay pick(*this, x, y, scene.GetCamera().GetViewMatrix(), ray);
    const std::vector<CUnit*>& units = province->GetUnits();
    // Ties a model to a unit through the unit's view. A null unit, or one without a CUnitMapView,
    // owns nothing.
    const auto owns = [](const CUnit* unit, const CGraphicalObject* model) {
        const auto* view = unit != nullptr ? dynamic_cast<const CUnitMapView*>(unit->GetMapView()) : nullptr;
        return view != nullptr && view->OwnsMapObject(model);
    };
    const CUnit* selected = dynamic_cast<const CUnit*>(selection);
    std::vector<CMapItem*> candidates;
    CMapItem* lastShown = nullptr;
    // The first suitable hit in child order wins; distances are not compared between models.
    for (CGraphicalObject* model = models->GetRoot().GetFirstChild(); model != nullptr; model = model->GetNext()) {
        const auto unit = std::find_if(units.begin(), units.end(), [&](const CUnit* u) { return owns(u, model); });
        // Negative means a miss. A unit answers through its own HitTest, whose yes or no is mapped
        // to 1 or -1 so that both cases share the check below.
        float distance = -1.0f;
        if (unit != units.end())
            distance = (*unit)->HitTest(pick) ? 1.0f : -1.0f;
        else
            distance = pick.Hit(*model);
        if (distance <= 0.0f)
            continue;
        for (CUnit* owner : units) {
            if (!owns(owner, model))
                continue;
            // With a selection, units are gathered even when their model is hidden, since members
            // of a stack may not be shown. Units of other countries are ignored, and the choice
            // waits until all models have been walked.
            if (selected != nullptr) {
                if (owner->GetOwner().GetIndex() == selected->GetOwner().GetIndex()) {
                    // A unit may own several models. Listed twice, as in A, B, A, it would make
                    // CycleStack step from A to A and never reach B.
                    if (std::find(candidates.begin(), candidates.end(), owner) == candidates.end())
                        candidates.push_back(owner);
                    if (model->IsShown())
                        lastShown = owner;
                }
            } else if (model->IsShown()) {
                return owner;
            }
        }
        // From here on hidden models no longer count: a harbour or construction can be picked only
        // while shown. Such a hit returns at once, even if units were gathered before it.
        if (!model->IsShown())
            continue;
        if (model == models->GetHarbour())
            return province->GetPort();
        for (const std::unique_ptr<CConstruction>& item : province->GetConstructions()) {
            const auto* view = item != nullptr ? dynamic_cast<const CConstructionMapView*>(item->GetMapView()) : nullptr;
            if (view != nullptr && view->OwnsMapObject(model))
                return item.get();
        }
    }
    // Without candidates this yields null, and PickObject goes on to the neighbours.
    if (selected != nullptr)
        return CycleStack(candidates, selection, lastShown);
    return nullptr;
}

CMapItem* CMapObjects::GetProvinceItem(int32_t provinceId)
{
    CProvince* province = m_map != nullptr ? m_map->GetProvince(provinceId) : nullptr;
    if (province == nullptr)
        return nullptr;
    // Made on first request and kept, so repeated calls give the same pointer and selections can
    // be compared by address. The null check comes first so that unknown ids leave no empty entry.
    // The map owns the item; callers must not delete it.
    std::unique_ptr<CProvinceItem>& item = m_provinceItems[provinceId];
    if (item == nullptr)
        item = std::make_unique<CProvinceItem>(*province);
    return item.get();
}

// Like the other colouring functions below, this only repaints the provinces. The map mode that
// Draw reads from the settings is not changed here.
void CMapObjects::ShowMapMode2()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->ColourByOwner();
}

void CMapObjects::ShowMapMode3()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->ColourByReligion();
}

void CMapObjects::ShowMapMode5()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->ColourByTradeRoutes();
}

void CMapObjects::ShowMapMode6()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->ColourByRelations();
}

void CMapObjects::ShowMapMode7()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->ColourByRegion();
}

void CMapObjects::RecolourByOwner()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->RefreshOwnerColours();
}

void CMapObjects::RefreshAllModels()
{
    if (m_provinceManager != nullptr)
        m_provinceManager->RefreshMapModels();
}

void CMapObjects::Update(IMapViewCamera& camera, CViewport& scene)
{
    if (m_provinceManager == nullptr)
        return;
    // The flag is cleared before the manager runs, so a model placed during its update is kept for
    // the next one. Without a world the flag stays set.
    const bool placed = m_placementChanged;
    m_placementChanged = false;
    m_provinceManager->Update(camera, scene, placed);
}

CMapModelSet* CMapObjects::FindModelSet(int32_t provinceId) const
{
    return m_provinceManager != nullptr ? m_provinceManager->FindModelSet(provinceId) : nullptr;
}

bool CMapObjects::HasModelType(const std::string& name) const
{
    return m_graphics.FindMapObjectType(name) != nullptr;
}

CObjectType* CMapObjects::FindModelType(const std::string& name)
{
    CObjectType* type = m_graphics.FindMapObjectType(name);
    // The insert succeeds only the first time a name comes up, which keeps a model asked for again
    // and again from flooding the log.
    if (type == nullptr && m_missingTypes.insert(name).second)
        TARN_LOG(LOG_ERROR) << "No map object type \"" << name << "\": its models are not made\n";
    return type;
}

CGraphicalObject* CMapObjects::CreateModel(const std::string& typeName, int32_t group)
{
    // The group index is checked first, so a bad index returns null without a log line about the
    // type.
    if (group < 0 || group >= GROUP_COUNT || FindModelType(typeName) == nullptr)
        return nullptr;
    // A type may make nothing (an animated type while the animation kit is
    // not running): the group is handed no empty member.
    std::unique_ptr<CGraphicalObject> made = m_graphics.FindMapObjectType(typeName)->CreateObject();
    if (made == nullptr) {
        if (m_missingTypes.insert(typeName).second)
            TARN_LOG(LOG_ERROR) << "The map object type \"" << typeName << "\" makes no model\n";
        return nullptr;
    }
    // Ownership passes to the group; the caller gets a pointer that lives no longer than the
    // group's member.
    CGraphicalObject* model = made.release();
    m_groups[static_cast<size_t>(group)]->AddMember(model);
    return model;
}

CGraphicalObject* CMapObjects::CreateFlag(const CCountryTag& owner, int32_t group)
{
    if (group < 0 || group >= GROUP_COUNT || FindModelType(CMapModelSet::FLAG_TYPE) == nullptr)
        return nullptr;
    return m_graphics.CreateRippleFlag(CMapModelSet::FLAG_TYPE, *m_groups[static_cast<size_t>(group)], owner);
}

// The offset is read from the translation row of the local matrix and cut to whole pixels: a unit
// position of (100, 200) with an offset of (2.7, -1.5) samples the ground at (102, 199). The
// model's own offset stays unrounded.
void CMapObjects::PlaceOnTerrain(CMapModelSet& modelSet, CGraphicalObject& model, bool setHeight)
{
    const CPoint unit = modelSet.GetTemplate().GetUnitPosition();
    CMatrix4 local = model.GetLocalTransform();
    const int32_t x = unit.x + static_cast<int32_t>(local.m[3][0]);
    const int32_t z = unit.y + static_cast<int32_t>(local.m[3][2]);
    if (setHeight) {
        local.m[3][1] = GetAverageHeight(x, z);
        model.SetLocalTransform(local);
    }
    C3DObject& root = modelSet.GetRoot();
    // Local times root, in this order, because the matrices keep their translation in the last
    // row.
    model.SetWorldTransform(model.GetLocalTransform() * root.GetWorldTransform());
    // Detached first, so a model already hanging somewhere is moved and not linked in two places.
    model.Detach();
    model.AttachTo(&root);
    // The next Update passes this on to the province manager.
    m_placementChanged = true;
}

void CMapObjects::PlaceOnProvince(int32_t provinceId, CGraphicalObject& model, bool setHeight)
{
    // A province without a model set leaves the model untouched, and the caller is not told.
    if (CMapModelSet* modelSet = FindModelSet(provinceId))
        PlaceOnTerrain(*modelSet, model, setHeight);
}
