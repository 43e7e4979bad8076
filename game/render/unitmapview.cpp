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

namespace
{
constexpr int32_t MODEL_GROUP = 0;

// What the unit does in its province: at rest, moving, attacking,
// defending.
int32_t SpotOf(const CUnit& unit)
{
    if (unit.IsInCombat())
        return unit.IsAttacking() ? 2 : 3;
    return unit.IsMoving() ? 1 : 0;
}

bool IsPartOf(const CGraphicalObject* object, const CGraphicalObject* model)
{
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
    std::string type = m_modelName;
    if (dynamic_cast<CEmfxActorType*>(mapObjects.GetGraphics().FindMapObjectType(type)) == nullptr) {
        TARN_LOG(LOG_ERROR) << "Missing avatar graphics for type: " << type << "\n";
        type = FALLBACK_TYPE;
    }
    m_avatar = new CMapEntity(type, mapObjects.GetGraphics(), nullptr);
    mapObjects.GetGroup(MODEL_GROUP).AddMember(m_avatar);
    m_avatar->SetRotationY(unit.IsNavy() ? NAVY_REST_HEADING : ARMY_REST_HEADING);
    m_avatar->SetCountry(unit.GetOwner(), !fromLocation && unit.IsArmy());
    if (unit.IsArmy()) {
        m_banner = mapObjects.CreateModel(BANNER_TYPE, MODEL_GROUP);
        if (auto* banner = dynamic_cast<CBannerInstance*>(m_banner)) {
            banner->SetCountry(unit.GetOwner());
            banner->SetShaded(unit.IsRetreating());
            banner->SetLocalTransform(MatrixTranslation(BANNER_OFFSET, 0.0f, 0.0f));
            banner->AttachTo(m_avatar);
            banner->Rebuild();
            banner->Show();
        }
    }
    m_avatar->PlayMotion("idle");
    m_avatar->Show();
}

CUnitMapView::~CUnitMapView()
{
    Destroy();
}

void CUnitMapView::Destroy()
{
    if (m_mapObjects == nullptr)
        return;
    CGameGraphics& graphics = m_mapObjects->GetGraphics();
    if (m_banner != nullptr)
        graphics.DestroyObject(m_banner, nullptr);
    if (m_avatar != nullptr)
        graphics.DestroyObject(m_avatar, nullptr);
    m_banner = nullptr;
    m_avatar = nullptr;
    m_mapObjects->RemoveUnitView(*this);
    m_mapObjects = nullptr;
}

void CUnitMapView::Release()
{
    m_banner = nullptr;
    m_avatar = nullptr;
    m_mapObjects = nullptr;
}

CUnitMapView& CUnitMapView::Ensure(CUnit& unit, CMapObjects& mapObjects)
{
    auto* view = dynamic_cast<CUnitMapView*>(unit.GetMapView());
    if (view == nullptr || view->m_mapObjects != &mapObjects) {
        auto made = std::make_unique<CUnitMapView>(unit, mapObjects);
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
    if (m_mapObjects == nullptr || m_avatar == nullptr || (province == m_province && spot == m_spot))
        return;
    m_province = province;
    m_spot = spot;
    // A navy in a land province lies in its port.
    const CProvinceTemplate& place = modelSet.GetTemplate();
    CVector3 offset{0.0f, 0.0f, 0.0f};
    if (m_unit.IsNavy() && place.IsLand() && place.HasPort()) {
        const CPoint unit = place.GetUnitPosition();
        offset = CVector3{place.GetPortPosition().x - static_cast<float>(unit.x), 0.0f,
                          place.GetPortPosition().y - static_cast<float>(unit.y)};
    }
    m_avatar->SetPosition3D(offset);
    m_mapObjects->PlaceOnTerrain(modelSet, *m_avatar, true);
}

void CUnitMapView::Show()
{
    if (m_avatar != nullptr && !m_avatar->IsShown())
        m_avatar->Show();
    if (m_banner != nullptr && !m_banner->IsShown())
        m_banner->Show();
}

void CUnitMapView::Hide()
{
    if (m_avatar != nullptr && m_avatar->IsShown())
        m_avatar->Hide();
    if (m_banner != nullptr && m_banner->IsShown())
        m_banner->Hide();
}

void CUnitMapView::UpdateFrame(float, bool)
{
    if (m_avatar == nullptr)
        return;
    if (CEmfxActor* actor = m_avatar->GetInstance()) {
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
    if (IsPartOf(object, m_avatar) || object == m_banner)
        return true;
    if (const auto* banner = dynamic_cast<const CBannerInstance*>(m_banner))
        return object == banner->GetPole() || object == static_cast<const CGraphicalObject*>(banner->GetFlag());
    return false;
}
