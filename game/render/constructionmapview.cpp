/*
 * Puts the model and the progress bar of a construction item on the terrain, and takes them down
 * again. The constructor registers the view with the map objects before it tries to make a model,
 * so a view without one is registered too, and the destructor removes it. Model and bar are held
 * by plain pointers: the destructor destroys them through the graphics, unless Release has cleared
 * the pointers first because the groups take the models along.
 */
#include "game/render/constructionmapview.h"

#include "engine/graphics/3dobject.h"
#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/objectgroup.h"
#include "game/map/construction.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapinstance.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"

namespace
{
constexpr int32_t MODEL_GROUP = 0;
} // namespace

CConstructionMapView::CConstructionMapView(CConstruction& item, CMapModelSet& modelSet, CMapObjects& mapObjects)
    : m_item(item), m_mapObjects(&mapObjects)
{
    mapObjects.AddConstructionView(*this);
    const std::string name = item.GetMapModelName();
    if (name.empty() || mapObjects.FindModelType(name) == nullptr)
        return;
    // Held by a unique_ptr until the instance is known to exist, so an entity without one is freed
    // on the early return; after that the group has it and m_model is a plain pointer.
    auto model = std::make_unique<CMapEntity>(name, mapObjects.GetGraphics(), nullptr);
    if (model->GetInstance() == nullptr)
        return;
    m_model = model.release();
    mapObjects.GetGroup(MODEL_GROUP).AddMember(m_model);
    m_model->PlayMotion("idle");
    const float aside = item.IsMilitary() ? 0.0f : ASIDE;
    m_model->SetPosition3D(CVector3{aside, 0.0f, aside});
    mapObjects.PlaceOnTerrain(modelSet, *m_model, true);
    m_model->Show();

    m_bar = mapObjects.CreateModel(BAR_TYPE, MODEL_GROUP);
    if (m_bar == nullptr)
        return;
    // Over the model wherever the ground lies below the bar.
    const float height = m_model->GetLocalTransform().m[3][1];
    if (auto* bar = dynamic_cast<C3DObject*>(m_bar))
        bar->SetPosition3D(CVector3{aside, height + BAR_UP, aside + BAR_BACK});
    mapObjects.PlaceOnTerrain(modelSet, *m_bar, false);
    m_bar->SetValue(static_cast<float>(m_progress));
    m_bar->Show();
}

CConstructionMapView::~CConstructionMapView()
{
    // Null after Release, when neither the models nor the manager may be touched.
    if (m_mapObjects == nullptr)
        return;
    CGameGraphics& graphics = m_mapObjects->GetGraphics();
    if (m_bar != nullptr)
        graphics.DestroyObject(m_bar, nullptr);
    if (m_model != nullptr)
        graphics.DestroyObject(m_model, nullptr);
    m_mapObjects->RemoveConstructionView(*this);
}

void CConstructionMapView::Release()
{
    m_bar = nullptr;
    m_model = nullptr;
    m_mapObjects = nullptr;
}

CConstructionMapView& CConstructionMapView::Ensure(CConstruction& item, CMapModelSet& modelSet,
                                                   CMapObjects& mapObjects)
{
    auto* view = dynamic_cast<CConstructionMapView*>(item.GetMapView());
    // A released view has a null manager, so it counts as one of another map and is replaced.
    if (view == nullptr || view->m_mapObjects != &mapObjects) {
        auto made = std::make_unique<CConstructionMapView>(item, modelSet, mapObjects);
        view = made.get();
        item.SetMapView(std::move(made));
    }
    return *view;
}

void CConstructionMapView::Show()
{
    if (m_model != nullptr && !m_model->IsShown())
        m_model->Show();
    if (m_bar != nullptr && !m_bar->IsShown())
        m_bar->Show();
}

void CConstructionMapView::Hide()
{
    if (m_model != nullptr && m_model->IsShown())
        m_model->Hide();
    if (m_bar != nullptr && m_bar->IsShown())
        m_bar->Hide();
}

void CConstructionMapView::UpdateFrame()
{
    if (m_model == nullptr)
        return;
    if (CEmfxActor* actor = m_model->GetInstance()) {
        actor->ApplySharedState();
        actor->GetInstance().UpdateTransformations(0.0f, true);
    }
}

void CConstructionMapView::SetProgress(int32_t progress)
{
    // Kept even without a bar, so GetProgress answers for an item that shows nothing.
    m_progress = progress;
    if (m_bar != nullptr)
        m_bar->SetValue(static_cast<float>(progress));
}

bool CConstructionMapView::OwnsMapObject(const CGraphicalObject* object) const
{
    if (m_model == nullptr)
        return false;
    // Climbs from the object to its root, so a part attached at any depth of the model counts. The
    // bar is compared like any other object and matches only if the model is among its parents.
    for (const CGraphicalObject* node = object; node != nullptr; node = node->GetParent())
        if (node == m_model)
            return true;
    return false;
}
