/*
 * Builds a unit's map models, places them in its province and keeps them in step with the unit
 * until the view or the map goes. The constructor makes the models, Place sets the avatar at a
 * spot, and UpdateFrame then runs the arrow, pose, march and rocking in that order. Place and
 * March share m_spot, m_province and m_marchShare, which decide whether the avatar stands at its
 * spot or walks its path. A null m_mapObjects means that the view holds no models: Destroy gets
 * there by destroying them, Release by letting go of them.
 */
#include "game/render/unitmapview.h"

#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/objectgroup.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapinstance.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/movearrow.h"
#include "game/render/projection.h"
#include "engine/graphics/arrowtype.h"
#include "game/map/map.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t MODEL_GROUP = 0;

// What the unit does in its province: at rest, moving, attacking,
// defending.
int32_t SpotOf(const CUnit& unit)
{
    // Must give the same numbers in the same order of tests as GetPose: combat first, then
    // movement. A besieging unit counts as at rest here.
    if (unit.IsInCombat())
        return unit.IsAttacking() ? 2 : 3;
    return unit.IsMoving() ? 1 : 0;
}

bool IsPartOf(const CGraphicalObject* object, const CGraphicalObject* model)
{
    // The object itself counts as part of the model. A null model matches nothing, since the loop
    // ends before node becomes null.
    for (const CGraphicalObject* node = object; node != nullptr; node = node->GetParent())
        if (node == model)
            return true;
    return false;
}
} // namespace

float CMapPickRay::Hit(CGraphicalObject& object) const
{
    return object.HitTest(m_x, m_y, m_view, m_ray, nullptr, false);
}

CUnitMapView::CUnitMapView(CUnit& unit, CMapObjects& mapObjects) : m_unit(unit), m_mapObjects(&mapObjects)
{
    mapObjects.AddUnitView(*this);
    bool fromLocation = false;
    m_modelName = GetModelName(unit, fromLocation);
    m_avatar = MakeEntity(m_modelName);
    // The second argument is true only for an army whose model comes from its owner's country;
    // navies and armies dressed by the province's culture pass false.
    m_avatar->SetCountry(unit.GetOwner(), !fromLocation && unit.IsArmy());
    if (unit.IsArmy() && unit.GetOwner().IsBarbarian()) {
        // It follows the avatar beside it, under the same node: the map
        // draws the figures standing under a province's node.
        m_lootWagon = MakeEntity(LOOT_WAGON_TYPE);
    }
    if (unit.IsArmy()) {
        m_banner = mapObjects.CreateModel(BANNER_TYPE, MODEL_GROUP);
        if (auto* banner = dynamic_cast<CBannerInstance*>(m_banner)) {
            banner->SetCountry(unit.GetOwner());
            banner->SetShaded(unit.IsRetreating());
            banner->SetLocalTransform(MatrixTranslation(BANNER_OFFSET, 0.0f, 0.0f));
            // Hung under the avatar, the banner moves and turns with it, so its offset needs
            // setting only once.
            banner->AttachTo(m_avatar);
            banner->Rebuild();
            banner->Show();
        }
    }
    // The avatar, banner and wagon must exist by now: the effects are attached to the avatar, and
    // the heading and animation reach only models already made. The starting "idle" matches the
    // default of m_pose, so the first FollowPose plays an animation only if the unit is doing
    // something else.
    MakeEffects();
    SetHeading(unit.IsNavy() ? NAVY_REST_HEADING : ARMY_REST_HEADING);
    PlayAnimation("idle");
    m_avatar->Show();
    if (m_lootWagon != nullptr)
        m_lootWagon->Show();
}

CMapEntity* CUnitMapView::MakeEntity(const std::string& type)
{
    std::string shown = type;
    // A type that exists but is not an actor type fails the cast too and gets the fallback like a
    // missing one.
    if (dynamic_cast<CEmfxActorType*>(m_mapObjects->GetGraphics().FindMapObjectType(shown)) == nullptr) {
        TARN_LOG(LOG_ERROR) << "Missing avatar graphics for type: " << type << "\n";
        shown = FALLBACK_TYPE;
    }
    // The result is never null, which the constructor relies on when it uses the avatar unchecked.
    auto* entity = new CMapEntity(shown, m_mapObjects->GetGraphics(), nullptr);
    m_mapObjects->GetGroup(MODEL_GROUP).AddMember(entity);
    return entity;
}

CUnitMapView::~CUnitMapView()
{
    // The place is given up first, while m_mapObjects is still set. After a Release both calls
    // find nothing left to do.
    LeaveFigurePlace();
    Destroy();
}

void CUnitMapView::LeaveFigurePlace()
{
    const CMap* map = GetMap();
    // Valid ids run from 1 to the province count less one; 0 stands for no registration. The
    // template must drop its entry before the view is gone, and the reset below makes a second
    // call harmless.
    if (m_figureProvince > 0 && map != nullptr && m_figureProvince < map->GetProvinceCount())
        if (CProvinceTemplate* place = map->GetProvinceTemplate(m_figureProvince))
            place->ForgetUnitFigure(m_unit, *this);
    m_figureProvince = 0;
    m_hasPlace = false;
}

// Only records the place; the avatar moves at the next Place, which m_placeChanged lets through
// even when province and spot are the same. After Detach an equal position counts as new again.
void CUnitMapView::SetPosition(const CVector3& position)
{
    // The province lays its figures out again whenever one changes kind:
    // one that keeps its place stays as it stands.
    if (m_hasPlace && position.x == m_place.x && position.y == m_place.y && position.z == m_place.z)
        return;
    m_place = position;
    m_hasPlace = true;
    m_placeChanged = true;
}

void CUnitMapView::Destroy()
{
    // Makes a second call, or a call after Release, do nothing.
    if (m_mapObjects == nullptr)
        return;
    // The selection marker, banner and effects hang under the avatar, so they are destroyed while
    // it still exists. The view is taken off the manager's list last.
    DestroyMoveArrow();
    DestroyObject(m_marker);
    DestroyObject(m_orderMarker);
    CGameGraphics& graphics = m_mapObjects->GetGraphics();
    if (m_banner != nullptr)
        graphics.DestroyObject(m_banner, nullptr);
    if (m_lootWagon != nullptr)
        graphics.DestroyObject(m_lootWagon, nullptr);
    m_lootWagon = nullptr;
    for (CGraphicalObject* effect : m_effects)
        graphics.DestroyObject(effect, nullptr);
    m_effects.clear();
    if (m_avatar != nullptr)
        graphics.DestroyObject(m_avatar, nullptr);
    m_banner = nullptr;
    m_avatar = nullptr;
    m_mapObjects->RemoveUnitView(*this);
    m_mapObjects = nullptr;
}

void CUnitMapView::Release()
{
    // The pointers below are dropped without DestroyObject because the map's groups take the
    // models with them. Clearing m_mapObjects also keeps the later destructor from touching them.
    LeaveFigurePlace();
    m_marker = nullptr;
    m_orderMarker = nullptr;
    m_arrow = nullptr;
    m_arrowPath.clear();
    m_banner = nullptr;
    m_lootWagon = nullptr;
    m_effects.clear();
    m_avatar = nullptr;
    m_mapObjects = nullptr;
}

CUnitMapView& CUnitMapView::Ensure(CUnit& unit, CMapObjects& mapObjects)
{
    auto* view = dynamic_cast<CUnitMapView*>(unit.GetMapView());
    // A released view has a null m_mapObjects, so it fails this comparison and is replaced like
    // one of another map.
    if (view == nullptr || view->m_mapObjects != &mapObjects) {
        auto made = std::make_unique<CUnitMapView>(unit, mapObjects);
        // The raw pointer is taken before the move, which leaves made empty.
        view = made.get();
        unit.SetMapView(std::move(made));
    }
    return *view;
}

std::string CUnitMapView::GetModelName(const CUnit& unit, bool& fromLocation)
{
    fromLocation = false;
    if (unit.IsNavy())
        return NAVY_TYPE;
    const CCountryTag& owner = unit.GetOwner();
    // A rebel or barbarian army without a location, or in a province whose culture has no
    // graphical culture, falls through to the owner's country. fromLocation then stays false,
    // which affects how the constructor paints the avatar.
    if (owner.IsRebel() || owner.IsBarbarian())
        if (const CProvince* location = unit.GetLocationProvince())
            if (const CGraphicalCultureType* culture = location->GetCulture().GetCultureGroup().GetGraphicalCulture()) {
                fromLocation = true;
                return culture->GetName();
            }
    const CCountry* country = owner.GetCountry();
    return country != nullptr ? country->GetGraphicalCulture() : std::string();
}

void CUnitMapView::Place(CMapModelSet& modelSet)
{
    const int32_t spot = SpotOf(m_unit);
    const int32_t province = modelSet.GetTemplate().GetId();
    // Leaves a marching avatar where March put it: only a new province, spot or figure place sets
    // it down afresh.
    if (m_mapObjects == nullptr || m_avatar == nullptr ||
        (province == m_province && spot == m_spot && !m_placeChanged))
        return;
    m_province = province;
    m_spot = spot;
    m_placeChanged = false;
    // A navy in a land province lies in its port.
    const CProvinceTemplate& place = modelSet.GetTemplate();
    // The spot of what the unit does: at rest, moving, attacking or
    // defending, each its own place around the "unit" position; among the
    // figures of its kind the place the province gave it. The places lie
    // around the province's centre, the model set's root at the "unit"
    // position; the ground gives the height.
    CVector3 offset = CProvinceTemplate::GetFigureKindOffset(spot);
    // A place recorded for another province is measured from that province's centre and would be
    // wrong here. Model position 0 less its kind offset gives the root: with 110 and 10 the root
    // is at 100, so a figure place at 130 becomes an offset of 30.
    if (m_hasPlace && m_figureProvince == province) {
        const float rootX = place.GetModelPosition(0).x - CProvinceTemplate::GetFigureKindOffset(0).x;
        const float rootZ = place.GetModelPosition(0).z - CProvinceTemplate::GetFigureKindOffset(0).z;
        offset = CVector3{m_place.x - rootX, 0.0f, m_place.z - rootZ};
    }
    // The port overrides both the spot and the figure place. Map y becomes z in the model's space.
    if (m_unit.IsNavy() && place.IsLand() && place.HasPort()) {
        const CPoint unit = place.GetUnitPosition();
        offset = CVector3{place.GetPortPosition().x - static_cast<float>(unit.x), 0.0f,
                          place.GetPortPosition().y - static_cast<float>(unit.y)};
    }
    m_avatar->SetPosition3D(offset);
    m_mapObjects->PlaceOnTerrain(modelSet, *m_avatar, true);
    // No real share is below 0, so the next March is bound to differ, even at share 0, and moves
    // the avatar from its spot onto the path.
    m_marchShare = -1.0f;
    PlaceLootWagon();
    // A selected unit that has come into another province has its marker
    // laid on the ground there.
    if (m_selected && m_marker != nullptr && province == m_unit.GetLocation() &&
        m_marker->GetProjectionOwner() != modelSet.GetRoot().GetParent())
        MakeSelectionMarker();
}

void CUnitMapView::Show()
{
    if (m_avatar != nullptr && !m_avatar->IsShown())
        m_avatar->Show();
    if (m_banner != nullptr && !m_banner->IsShown())
        m_banner->Show();
    if (m_lootWagon != nullptr && !m_lootWagon->IsShown())
        m_lootWagon->Show();
    // The effects return only if the pose still calls for them; Hide leaves m_effectsShown alone
    // for this purpose.
    for (CGraphicalObject* effect : m_effects)
        if (m_effectsShown && !effect->IsShown())
            effect->Show();
}

void CUnitMapView::Hide()
{
    if (m_avatar != nullptr && m_avatar->IsShown())
        m_avatar->Hide();
    if (m_banner != nullptr && m_banner->IsShown())
        m_banner->Hide();
    if (m_lootWagon != nullptr && m_lootWagon->IsShown())
        m_lootWagon->Hide();
    for (CGraphicalObject* effect : m_effects)
        if (effect->IsShown())
            effect->Hide();
}

void CUnitMapView::UpdateFrame(float elapsed, bool flag)
{
    if (m_avatar == nullptr)
        return;
    // The order matters: FollowPose sets the heading that Rock applies, and March sets the
    // position that Rock carries over.
    if (m_selected)
        FollowPath();
    FollowPose();
    March();
    // The map's flag marks a frame in which the fleets keep still.
    if (m_unit.IsNavy() && !flag)
        Rock(elapsed);
    // Runs after all placing, so the actors are updated from this frame's transforms; the time
    // step of 0 advances no animation.
    for (CMapEntity* model : {m_avatar, m_lootWagon})
        if (CEmfxActor* actor = model != nullptr ? model->GetInstance() : nullptr) {
            actor->ApplySharedState();
            actor->GetInstance().UpdateTransformations(0.0f, true);
        }
}

bool CUnitMapView::IsAvatarVisible() const
{
    return m_avatar != nullptr && m_avatar->IsShown();
}

float CUnitMapView::HitModels(const CMapPickRay& ray) const
{
    if (m_avatar == nullptr)
        return -1.0f;
    // The entity's hit test takes the ray into world space itself.
    return ray.Hit(*m_avatar);
}

bool CUnitMapView::HitsPort(int32_t provinceId, const CMapPickRay& ray) const
{
    const CMapModelSet* models = ray.GetMapObjects().FindModelSet(provinceId);
    // A province without models or harbour is logged and treated as a miss.
    if (models == nullptr || models->GetHarbour() == nullptr) {
        TARN_LOG(LOG_ERROR) << "Navy without port in " << provinceId << "\n";
        return false;
    }
    return ray.Hit(*models->GetHarbour()) > 0.0f;
}

bool CUnitMapView::OwnsMapObject(const CGraphicalObject* object) const
{
    if (object == nullptr)
        return false;
    // The banner is tested by itself because one that is not a CBannerInstance is never attached
    // to the avatar. The loot wagon hangs beside the avatar, not under it, and so does not count.
    if (IsPartOf(object, m_avatar) || object == m_banner)
        return true;
    if (const auto* banner = dynamic_cast<const CBannerInstance*>(m_banner))
        return object == banner->GetPole() || object == static_cast<const CGraphicalObject*>(banner->GetFlag());
    return false;
}

// --- Selection, orders and the arrow ----------------------------------------------

template <typename T>
void CUnitMapView::DestroyObject(T*& object)
{
    // The pointer comes by reference, so the caller's member itself is cleared and a repeated call
    // does nothing. Without a manager it is merely forgotten.
    if (object == nullptr)
        return;
    // The graphics take it out of its group before it leaves its parent.
    if (m_mapObjects != nullptr)
        m_mapObjects->GetGraphics().DestroyObject(object, nullptr);
    object = nullptr;
}

void CUnitMapView::OnSelected()
{
    // Set before the check, so a view without models still knows that it is selected.
    m_selected = true;
    if (m_mapObjects == nullptr || m_avatar == nullptr)
        return;
    MakeSelectionMarker();
    BuildMoveArrow();
}

void CUnitMapView::MakeSelectionMarker()
{
    // Callers must have checked m_mapObjects and m_avatar. The old marker goes first, so a
    // reselection or a change of province never leaves two.
    DestroyObject(m_marker);
    CMapModelSet* models = m_mapObjects->FindModelSet(m_unit.GetLocation());
    CGraphicalObject* ground = models != nullptr ? models->GetRoot().GetParent() : nullptr;
    m_marker = m_mapObjects->GetGraphics().CreateProjection(SELECTION_TYPE, m_mapObjects->GetGroup(MODEL_GROUP),
                                                            ground);
    if (m_marker != nullptr) {
        m_marker->Detach();
        // Under the avatar the marker travels with it, while the ground it is projected on stays
        // that of the province.
        m_marker->AttachTo(m_avatar);
        m_marker->Show();
        m_mapObjects->MarkPlacementChanged();
    }
}

int32_t CUnitMapView::OnDeselected()
{
    m_selected = false;
    // The state stored when the arrow was last built goes back to the caller. The order marker is
    // left in place.
    const int32_t state = m_arrowState;
    DestroyMoveArrow();
    DestroyObject(m_marker);
    return state;
}

void CUnitMapView::ShowOrderMarker(int32_t provinceId, bool legal)
{
    if (m_mapObjects == nullptr)
        return;
    // The former mark goes even when the target province has no model set, so at most one is up.
    DestroyObject(m_orderMarker);
    CMapModelSet* models = m_mapObjects->FindModelSet(provinceId);
    if (models == nullptr)
        return;
    m_orderMarker = m_mapObjects->GetGraphics().CreateProjection(legal ? LEGAL_ORDER_TYPE : ILLEGAL_ORDER_TYPE,
                                                                 m_mapObjects->GetGroup(MODEL_GROUP),
                                                                 models->GetRoot().GetParent());
    if (m_orderMarker == nullptr)
        return;
    // Moving units stand at the "unit" position itself.
    const CVector3 moving = CProvinceTemplate::GetFigureKindOffset(1);
    m_orderMarker->SetLocalTransform(MatrixTranslation(moving.x, moving.y, moving.z));
    m_orderMarker->Detach();
    // Attached to the target province's root rather than to the avatar, so it stays put while the
    // unit moves.
    m_orderMarker->AttachTo(&models->GetRoot());
    m_orderMarker->Show();
    m_mapObjects->MarkPlacementChanged();
}

std::vector<CVector3> CUnitMapView::BuildArrowPath(const CUnit& unit, const CMap& map, const IMapGround* ground, bool& ok)
{
    // An empty path keeps ok true and yields no points; false is kept for a step that cannot be
    // traced, and then the whole path is given up.
    ok = true;
    // A width of 2000 gives a wrap limit of 1800; a width of 300 gives 150 instead of 100.
    const float width = static_cast<float>(map.GetWidth());
    // A jump of nearly the map's width is the wrap from one edge to the
    // other; on a map narrower than 400 pixels the fixed margin would take
    // every step for a wrap, so half the width is the least jump counted.
    const float wrap = std::max(width - 200.0f, width * 0.5f);
    std::vector<std::vector<CVector3>> steps;
    int32_t from = unit.GetLocation();
    for (const int32_t to : unit.GetPath()) {
        const CProvinceTemplate* place = map.GetProvinceTemplate(from);
        const int32_t index = place != nullptr ? place->FindNeighbourIndex(to) : -1;
        const CPixelPath* pixels = index >= 0 ? place->GetPath(index) : nullptr;
        if (pixels == nullptr || pixels->pixels.empty()) {
            ok = false;
            return {};
        }
        std::vector<CVector3> step;
        // Each step is unrolled against its own first pixel: with a width of 2000 and a first x of
        // 1950, a pixel at 40 lies 1910 away and becomes 2040, so the strip runs on over the edge.
        const float firstX = static_cast<float>(pixels->pixels.front().x);
        for (const CPoint& pixel : pixels->pixels) {
            float x = static_cast<float>(pixel.x);
            if (x - firstX > wrap)
                x -= width;
            else if (firstX - x > wrap)
                x += width;
            const float z = static_cast<float>(pixel.y);
            step.push_back({x, ground != nullptr ? ground->GetHeightAt(x, z) : 0.0f, z});
        }
        steps.push_back(std::move(step));
        from = to;
    }
    std::vector<CVector3> points;
    // Points are near only when all three axes are below the spacing, measured from the last kept
    // point. At x 0, 2, 4 and 6 in a straight run, 2 and 4 are dropped and 6 stays.
    const auto near = [](const CVector3& a, const CVector3& b) {
        return std::fabs(a.x - b.x) < ARROW_POINT_SPACING && std::fabs(a.y - b.y) < ARROW_POINT_SPACING &&
               std::fabs(a.z - b.z) < ARROW_POINT_SPACING;
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::vector<CVector3>& step = steps[s];
        // With one or two steps there is no middle one. Of three steps of five pixels, the second
        // can add only its inner three.
        const bool middle = s > 0 && s + 1 < steps.size();
        for (size_t i = 0; i < step.size(); ++i) {
            // The last step is not empty, as checked above, so the arrow is sure to reach the
            // path's final point.
            const bool last = s + 1 == steps.size() && i + 1 == step.size();
            if (!last && middle && (i == 0 || i + 1 == step.size()))
                continue;
            if (!last && !points.empty() && near(step[i], points.back()))
                continue;
            points.push_back(step[i]);
        }
    }
    return points;
}

void CUnitMapView::BuildMoveArrow()
{
    DestroyMoveArrow();
    m_arrowPath.clear();
    // Recorded before the early returns below, so that FollowPath does not try again on every
    // frame when no arrow can be made. Location 5 with the path 8, 9 is stored as 5, 8, 9.
    m_arrowPath.push_back(m_unit.GetLocation());
    m_arrowPath.insert(m_arrowPath.end(), m_unit.GetPath().begin(), m_unit.GetPath().end());
    if (m_mapObjects == nullptr || !m_unit.IsMoving())
        return;
    const CMap* map = m_mapObjects->GetLoadedMap();
    CMapModelSet* models = m_mapObjects->FindModelSet(m_unit.GetLocation());
    auto* type = dynamic_cast<CArrowType*>(m_mapObjects->GetGraphics().FindMapObjectType(ARROW_TYPE));
    if (map == nullptr || models == nullptr || type == nullptr)
        return;
    bool ok = true;
    const std::vector<CVector3> points = BuildArrowPath(m_unit, *map, m_mapObjects, ok);
    if (!ok)
        return;
    m_arrow = new CMoveArrow(type, m_mapObjects->GetGraphics(), nullptr, m_mapObjects, points);
    m_mapObjects->GetGroup(MODEL_GROUP).AddMember(m_arrow);
    // The strip lies in the map's own coordinates: under the province's
    // root, the arrow undoes the root's place.
    m_arrow->SetLocalTransform(MatrixInverse(models->GetRoot().GetWorldTransform()).value_or(CMatrix4{}));
    m_arrow->Detach();
    m_arrow->AttachTo(&models->GetRoot());
    m_mapObjects->MarkPlacementChanged();
    const int32_t progress = m_unit.GetAnimationPercent();
    // The unit's stored arrow state is taken only when the animation percent is 0.
    m_arrowState = progress != 0 ? progress : m_unit.TakeArrowState();
    const int64_t cost = m_unit.GetPathCost().GetThousandths();
    // Measured against the cost of the whole path, unlike March, which uses the current step's
    // cost. Progress 1500 of cost 6000 gives 0.25; a cost of 0 gives 0 instead of a division by
    // zero.
    m_arrow->SetProgress(cost > 0 ? static_cast<float>(m_unit.GetMovementProgress().GetThousandths()) /
                                        static_cast<float>(cost)
                                  : 0.0f);
    m_arrow->Show();
}

void CUnitMapView::FollowPath()
{
    const std::vector<int32_t>& path = m_unit.GetPath();
    // The emptiness test guards front() and begin() + 1. Comparing with both ends given also
    // catches a path that only grew or shrank. When the path empties, the rebuild removes the old
    // arrow and makes none.
    const bool same = !m_arrowPath.empty() && m_arrowPath.front() == m_unit.GetLocation() &&
                      std::equal(path.begin(), path.end(), m_arrowPath.begin() + 1, m_arrowPath.end());
    if (!same) {
        BuildMoveArrow();
        return;
    }
    if (m_arrow != nullptr) {
        const int64_t cost = m_unit.GetPathCost().GetThousandths();
        m_arrow->SetProgress(cost > 0 ? static_cast<float>(m_unit.GetMovementProgress().GetThousandths()) /
                                            static_cast<float>(cost)
                                      : 0.0f);
    }
}

void CUnitMapView::DestroyMoveArrow()
{
    DestroyObject(m_arrow);
}

// --- The march ----------------------------------------------------------------------

CVector3 CUnitMapView::GetMarchPoint(const std::vector<CPoint>& pixels, float fraction, float mapWidth)
{
    if (pixels.empty())
        return {};
    const float firstX = static_cast<float>(pixels.front().x);
    const auto pointOf = [&](const CPoint& pixel) {
        float x = static_cast<float>(pixel.x);
        if (x - firstX > mapWidth * 0.5f)
            x -= mapWidth;
        else if (firstX - x > mapWidth * 0.5f)
            x += mapWidth;
        return CVector3{x, 0.0f, static_cast<float>(pixel.y)};
    };
    // Two passes: the first measures the line, the second walks it until the remaining distance
    // falls within a step. For (0,0), (3,4), (3,10) the length is 5 + 6 = 11; a fraction of 0.5
    // leaves 5.5, the first step uses 5, and the last 0.5 ends at x 3, z 4.5.
    float length = 0.0f;
    for (size_t i = 1; i < pixels.size(); ++i)
        length += Length(pointOf(pixels[i]) - pointOf(pixels[i - 1]));
    float left = std::clamp(fraction, 0.0f, 1.0f) * length;
    CVector3 at = pointOf(pixels.front());
    for (size_t i = 1; i < pixels.size(); ++i) {
        const CVector3 next = pointOf(pixels[i]);
        const float step = Length(next - at);
        // Repeated pixels give a step of length 0, which must not be divided by.
        if (step >= left && step > 0.0f)
            return at + (next - at) * (left / step);
        left -= step;
        at = next;
    }
    // Reached with a single pixel, with all pixels equal, or when rounding leaves a small rest
    // after the last step.
    return at;
}

void CUnitMapView::March()
{
    // m_spot and m_province are set by Place, so a unit that has just set out or crossed a border
    // waits here until it has been placed.
    const bool marching = m_spot == 1 && m_unit.IsMoving() && m_mapObjects != nullptr &&
                          m_province == m_unit.GetLocation();
    // Each lookup runs only if the one before it succeeded, so the single test of models below
    // covers the whole chain, pixels included.
    const CMap* map = marching ? m_mapObjects->GetLoadedMap() : nullptr;
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(m_province) : nullptr;
    const int32_t index = place != nullptr ? place->FindNeighbourIndex(m_unit.GetPath().front()) : -1;
    const CPixelPath* pixels = index >= 0 ? place->GetPath(index) : nullptr;
    CMapModelSet* models = pixels != nullptr ? m_mapObjects->FindModelSet(m_province) : nullptr;
    if (models == nullptr || pixels->pixels.empty())
        return;
    const int64_t cost = m_unit.GetStepCost().GetThousandths();
    const float share =
        cost > 0 ? std::clamp(static_cast<float>(m_unit.GetMovementProgress().GetThousandths()) /
                                  static_cast<float>(cost),
                              0.0f, 1.0f)
                 : 0.0f;
    // Spares the terrain placement while the march has not advanced.
    if (share == m_marchShare)
        return;
    m_marchShare = share;
    const CVector3 point = GetMarchPoint(pixels->pixels, share, static_cast<float>(map->GetWidth()));
    const CPoint unit = place->GetUnitPosition();
    // The pixels are in map coordinates but the avatar is placed relative to the root at the
    // "unit" position: a point at x 1250 with the unit position at 1200 gives 50. The height is
    // left to PlaceOnTerrain.
    m_avatar->SetPosition3D(CVector3{point.x - static_cast<float>(unit.x), 0.0f, point.z - static_cast<float>(unit.y)});
    m_mapObjects->PlaceOnTerrain(*models, *m_avatar, true);
    // The wagon is no child of the avatar and has to be moved after it.
    PlaceLootWagon();
}
