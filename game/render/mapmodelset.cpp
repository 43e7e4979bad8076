/*
 * Keeps one province's models in step with the game state, frame by frame. Update first brings the
 * root's matrices up to date and stops there if the root is not drawn; then it runs the texts,
 * construction and unit views, siege camp and flag, and on the set's turn or on request the city
 * and harbour. The rebuilding methods compare what is wanted with the m_shown values and stored
 * names, so unchanged models are left alone. Models are raw pointers the set owns and frees
 * through the graphics object, while unit models under the root belong to others.
 */
#include "game/render/mapmodelset.h"

#include "game/map/map.h"

#include "engine/graphics/animatedmaptext.h"
#include "engine/graphics/animatedmaptexttype.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/objectgroup.h"
#include "engine/platform/log.h"
#include "engine/platform/fixedpoint.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/tradegoods.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapinstance.h"
#include "game/render/mapobjects.h"
#include "game/map/construction.h"
#include "game/render/constructionmapview.h"
#include "game/render/unitmapview.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// Raised by the constructor and lowered by the destructor; besides being the count reported, it
// gives each new set its starting phase.
int32_t g_liveSets = 0;

constexpr int32_t MODEL_GROUP = 0;
constexpr int32_t SIEGE_GROUP = 1;
constexpr int32_t SIGN_GROUP = 8;
// The floating texts and the siege camp belong to the map's second kind of
// objects.
constexpr uint32_t TEXT_MASK = 2;

// Index 0 and the null tag both count as unowned. For such a province Update takes the owner's
// models down, and UpdateCity does not look up a country.
bool HasRealOwner(const CCountryTag& owner)
{
    return owner.GetIndex() != 0 && !owner.IsNull();
}
} // namespace

// The counter takes the count before this set is added: the first set starts at 0, the 150th at
// 149, and the 151st at 0 again if none has died meanwhile.
CMapModelSet::CMapModelSet(CGameGraphics& graphics, CProvinceTemplate& provinceTemplate,
                           CGraphicalObject* provinceObject)
    : m_graphics(graphics), m_template(provinceTemplate), m_templateId(provinceTemplate.GetId()),
      m_refreshCounter(g_liveSets % REFRESH_PERIOD)
{
    ++g_liveSets;
    const CPoint unit = provinceTemplate.GetUnitPosition();
    CMatrix4 parentWorld;
    if (provinceObject != nullptr) {
        provinceObject->UpdateTransform();
        parentWorld = provinceObject->GetWorldTransform();
    }
    // The root stands at the "unit" position in the map's space, whatever
    // the province object's own place.
    const CMatrix4 inverse = MatrixInverse(parentWorld).value_or(CMatrix4{});
    // World is local times parent, so multiplying by the parent's inverse here cancels the parent
    // later. With the unit position at (120, 80) and a parent moved by (100, 0, 50), the local
    // offset is (20, 0, 30) and the world place (120, 0, 80) again.
    m_root.SetLocalTransform(MatrixTranslation(static_cast<float>(unit.x), 0.0f, static_cast<float>(unit.y)) * inverse);
    m_root.Show();
    if (provinceObject != nullptr)
        m_root.AttachTo(provinceObject);
    // Set by hand so that the root has its world matrix before the first Update, for models placed
    // on the terrain earlier than that.
    m_root.SetWorldTransform(m_root.GetLocalTransform() * parentWorld);
}

CMapModelSet::~CMapModelSet()
{
    --g_liveSets;
    // The places of the unit figures no longer lie on this map's ground;
    // a template whose map has gone already is not touched.
    const CMap* map = GetMap();
    // The id was copied at construction so that this test need not read through m_template, which
    // may be gone. Only when the map still holds the same object under that id is the template
    // called. A set that never computed figure places skips all this.
    if (m_figureScene != nullptr && map != nullptr && m_templateId >= 0 && m_templateId < map->GetProvinceCount() &&
        map->GetProvinceTemplate(m_templateId) == &m_template)
        m_template.ComputeModelPositions(nullptr, nullptr);
    // The set's own texts and models go first; what is still under the root after that is not the
    // set's to destroy.
    DestroyTexts();
    for (CGraphicalObject** model : {&m_flag, &m_city, &m_harbour, &m_sign, &m_capital, &m_blockade, &m_siege,
                                     &m_manufactory})
        Destroy(*model);
    // Whatever else hangs under the root (units' models) stays with its
    // owner.
    while (CGraphicalObject* child = m_root.GetFirstChild())
        child->Detach();
    // The root is a member of this set, so it must leave the province object's tree before its
    // storage ends.
    m_root.Detach();
}

int32_t CMapModelSet::GetLiveCount()
{
    return g_liveSets;
}

int32_t CMapModelSet::CitySize(const CFixedPoint& population)
{
    // Both limits are exclusive: a population of exactly 20 (20000 thousandths) is size 1, 20.001
    // is size 2, exactly 50 is still 2 and 50.001 is 3.
    const int64_t raw = population.GetThousandths();
    if (raw > 50000)
        return 3;
    if (raw > 20000)
        return 2;
    return 1;
}

std::string CMapModelSet::HarbourModelName(bool shipyard, bool realOwner, bool shipsInPort, bool hidden)
{
    // The name is also the key by which UpdateHarbour notices a change. A shipyard with an owner's
    // ships in port gives "harbour_shipyard_ships"; if the province is hidden it gives
    // "harbour_shipyard", so the model does not betray the ships.
    std::string name = shipyard ? "harbour_shipyard" : "harbour";
    if (realOwner && shipsInPort && !hidden)
        name += "_ships";
    return name;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing and the "==
// nullptr" tests elsewhere mean "to be made again".
void CMapModelSet::Destroy(CGraphicalObject*& model)
{
    if (model == nullptr)
        return;
    m_graphics.DestroyObject(model, nullptr);
    model = nullptr;
}

// A text is in one list at a time: CreateModel adds it to one, and Update pops it from the queue
// as it joins the other. So no text is destroyed twice here.
void CMapModelSet::DestroyTexts()
{
    for (std::list<CAnimatedMapText*>* texts : {&m_textQueue, &m_texts}) {
        for (CAnimatedMapText* text : *texts)
            m_graphics.DestroyObject(text, nullptr);
        texts->clear();
    }
}

// The model comes back shown, at height 0 and not yet on the terrain: the caller scales and turns
// it and calls PlaceOnTerrain. The caller also keeps the pointer in a member, through which it is
// destroyed.
CGraphicalObject* CMapModelSet::Make(CMapObjects& mapObjects, const std::string& type, int32_t group, float dx,
                                     float dz)
{
    CGraphicalObject* model = mapObjects.CreateModel(type, group);
    if (model == nullptr)
        return nullptr;
    model->Show();
    if (auto* object = dynamic_cast<C3DObject*>(model))
        object->SetPosition3D(CVector3{dx, 0.0f, dz});
    return model;
}

CGraphicalObject* CMapModelSet::MakeEntity(CMapObjects& mapObjects, const std::string& type, int32_t group,
                                           float dx, float dz)
{
    // The entity exists even when its type is missing; it then holds no actor, and the unique_ptr
    // frees it on the early return.
    auto entity = std::make_unique<CMapEntity>(type, m_graphics, nullptr);
    if (entity->GetInstance() == nullptr)
        return nullptr;
    // From here the set owns the entity through a raw pointer, as it does the models from Make.
    CMapEntity* made = entity.release();
    mapObjects.GetGroup(group).AddMember(made);
    made->SetPosition3D(CVector3{dx, 0.0f, dz});
    made->Show();
    return made;
}

// Runs every drawn update. With items A (no model yet), B and C, B is shown and C hidden; once A
// gets its model, A takes the place and B is hidden.
void CMapModelSet::UpdateConstructions(const CProvince& province, CMapObjects& mapObjects)
{
    bool shown = false;
    for (const std::unique_ptr<CConstruction>& item : province.GetConstructions()) {
        if (item == nullptr)
            continue;
        CConstructionMapView& view = CConstructionMapView::Ensure(*item, *this, mapObjects);
        view.UpdateFrame();
        // Skipped before "shown" is touched, so an item without a model does not use up the one
        // visible place.
        if (!view.HasModel())
            continue;
        if (shown) {
            view.Hide();
        } else {
            shown = true;
            view.Show();
        }
    }
}

void CMapModelSet::UpdateUnits(const CProvince& province, CMapObjects& mapObjects, bool unitsShown)
{
    // The province's places for the figures of each kind (at rest, moving,
    // attacking, defending) lie on this map's ground.
    if (m_figureScene != &mapObjects) {
        // Done once for each map, not each frame. The remembered pointer also tells the destructor
        // that there are places to clear.
        m_template.ComputeModelPositions(&mapObjects, &mapObjects);
        m_figureScene = &mapObjects;
    }
    // A copy: nothing here changes the list, but the units may.
    const std::vector<CUnit*> units = province.GetUnits();
    const CUnit* selected = province.GetSelectedUnit();
    for (CUnit* unit : units) {
        if (unit == nullptr)
            continue;
        CUnitMapView& view = CUnitMapView::Ensure(*unit, mapObjects);
        const CProvince* location = unit->GetLocationProvince();
        // A unit without a location counts as not at sea, so a navy without one is treated below
        // like a navy in port.
        const bool atSea = location != nullptr && !location->IsLand();
        // Up to seven figures of a kind stand side by side in their places;
        // a unit the province has no place for shows none.
        if (!(unit->IsNavy() && !atSea) && m_template.GetUnitFigure(*unit) != &view) {
            // Reached only when the template does not already hold this view for the unit, so
            // figures are not assigned anew each frame. A navy in port never asks for a place.
            view.SetFigureProvince(m_template.GetId());
            m_template.SetUnitFigure(*unit, view);
        }
        view.Place(*this);
        view.UpdateFrame(0.1f, unitsShown);
        // Decided after Place and UpdateFrame, so a hidden army's view stays current and is right
        // when it starts to move.
        if (unit->IsArmy() && atSea && !unit->IsMoving()) {
            view.Hide();
            continue;
        }
        // A navy in port follows unitsShown alone; neither selection nor a figure place matters
        // for it.
        if (unit->IsNavy() && !atSea) {
            if (unitsShown)
                view.Show();
            else
                view.Hide();
            continue;
        }
        // A unit the province does not track stands at its kind's place.
        if (unit == selected || view.HasFigurePlace() || m_template.GetUnitKind(*unit) < 0)
            view.Show();
        else
            view.Hide();
    }
}

void CMapModelSet::UpdateCity(const CProvince& province, CMapObjects& mapObjects)
{
    const CCountryTag owner = province.GetOwner();
    const CCountry* country = HasRealOwner(owner) ? owner.GetCountry() : nullptr;
    const CGraphicalCultureType* culture =
        country != nullptr ? GetGraphicalCultureTypeDatabase().GetType(country->GetGraphicalCulture()) : nullptr;
    // Past this point country is not null, since the culture was found through it; the capital
    // test below relies on that. Returning here leaves the models as they stand.
    if (culture == nullptr)
        return;
    const CPoint unit = m_template.GetUnitPosition();
    // Models hang under the root at the unit position, so offsets are differences: a city at x
    // 130.5 with the unit at 120 gets 10.5.
    const float cityX = m_template.GetCityPosition().x - static_cast<float>(unit.x);
    const float cityZ = m_template.GetCityPosition().y - static_cast<float>(unit.y);

    const int32_t size = CitySize(province.GetTotalPopulation());
    if (m_updateRequested || size != m_shownSize || culture->GetIndex() != m_shownCulture) {
        // Noted before the model is made, so a city that could not be made is not tried again
        // until size or culture changes or a rebuild is requested.
        m_shownSize = size;
        m_shownCulture = culture->GetIndex();
        m_cityName = culture->GetName() + "_city_" + std::to_string(size);
        Destroy(m_city);
        Destroy(m_capital);
        // Only the type falls back; m_cityName keeps the name that was wanted.
        const std::string type = mapObjects.HasModelType(m_cityName) ? m_cityName : FALLBACK_CITY;
        m_city = Make(mapObjects, type, MODEL_GROUP, cityX, cityZ);
        if (m_city != nullptr) {
            // The turn depends on the province id alone, so cities differ but each keeps its angle
            // through rebuilds. Id 125 gives 25 * 0.02 * pi, a quarter turn; the largest is 1.98
            // pi.
            m_city->Rotate(0.0f, static_cast<float>(m_template.GetId() % 100) * 0.02f * std::numbers::pi_v<float>,
                           0.0f);
            m_city->SetScale(CITY_SCALE);
            mapObjects.PlaceOnTerrain(*this, *m_city, true);
        }
        // Nulling the camp and the capital makes the blocks below build them again along with the
        // city.
        Destroy(m_siege);
    }
    if (m_capital == nullptr) {
        m_capital = Make(mapObjects, "capital", MODEL_GROUP, cityX, cityZ);
        if (m_capital != nullptr) {
            m_capital->SetScale(CAPITAL_SCALE);
            mapObjects.PlaceOnTerrain(*this, *m_capital, true);
            // Lifted after the terrain placement, so the nudge and the extra unit add to the
            // ground's height.
            m_capital->Translate(CVector3{0.0f, m_template.GetCityNudge() + 1.0f, 0.0f});
        }
    }
    if (m_siege == nullptr) {
        const CFloatPoint& siege = m_template.GetSiegePosition();
        const CFloatPoint& city = m_template.GetCityPosition();
        m_siege = MakeEntity(mapObjects, SIEGE_TYPE, SIEGE_GROUP, siege.x - static_cast<float>(unit.x),
                             siege.y - static_cast<float>(unit.y));
        if (m_siege != nullptr) {
            m_siege->SetMask(TEXT_MASK);
            // The camp's turn follows the direction from camp to city, with the map's y negated. A
            // city straight along +x gives atan2(0, positive) = 0 and a turn of -pi/2; one along
            // +y gives -pi/2 and a turn of -pi.
            m_siege->Rotate(0.0f, std::atan2(siege.y - city.y, city.x - siege.x) - std::numbers::pi_v<float> / 2.0f,
                            0.0f);
            mapObjects.PlaceOnTerrain(*this, *m_siege, true);
            m_siege->Show();
        }
    }
    // The marker is made for the city of an owned province whether or not it is the capital, and
    // merely hidden elsewhere. A moved capital thus needs no rebuild and shows at the next
    // refresh.
    if (m_capital != nullptr) {
        if (country->GetCapital() == m_template.GetId())
            m_capital->Show();
        else
            m_capital->Hide();
    }

    // The manufactory of the first building shown on the map that stands
    // in the province.
    int32_t found = -1;
    const CBuildingDatabase& buildings = GetBuildingDatabase();
    const CBuilding* building = nullptr;
    for (const CBuilding* candidate : buildings.GetElements())
        if (candidate != nullptr && candidate->IsOnMap() && province.HasBuilding(*candidate)) {
            building = candidate;
            found = candidate->GetIndex();
            break;
        }
    // With no such building found stays -1, the value a new or cleared set holds, so a province
    // without one does no work here.
    if (m_updateRequested || found != m_shownManufactory) {
        m_shownManufactory = found;
        Destroy(m_manufactory);
        m_manufactoryName.clear();
        if (building != nullptr) {
            m_manufactoryName = "manufactory_" + building->GetKey();
            const CFloatPoint& place = m_template.GetManufactoryPosition();
            m_manufactory = Make(mapObjects, m_manufactoryName, MODEL_GROUP, place.x - static_cast<float>(unit.x),
                                 place.y - static_cast<float>(unit.y));
            if (m_manufactory != nullptr) {
                mapObjects.PlaceOnTerrain(*this, *m_manufactory, true);
                m_manufactory->Translate(CVector3{0.0f, m_template.GetManufactoryNudge(), 0.0f});
            }
        }
    }
}

void CMapModelSet::UpdateHarbour(const CProvince& province, CMapObjects& mapObjects)
{
    if (!m_template.HasPort())
        return;
    const CBuilding* shipyard = GetBuildingDatabase().GetBuilding("shipyard");
    const CPort* port = province.GetPort();
    const std::string name = HarbourModelName(shipyard != nullptr && province.HasBuilding(*shipyard),
                                              HasRealOwner(province.GetOwner()),
                                              port != nullptr && port->CountShips() > 0, province.IsHidden());
    // Comes before the early return below, because a blockade can begin or end without the
    // harbour's name changing.
    if (m_blockade != nullptr) {
        if (province.IsBlockaded())
            m_blockade->Show();
        else
            m_blockade->Hide();
    }
    if (!m_updateRequested && name == m_harbourName)
        return;
    m_harbourName = name;
    Destroy(m_harbour);
    const CPoint unit = m_template.GetUnitPosition();
    const float dx = m_template.GetPortPosition().x - static_cast<float>(unit.x);
    const float dz = m_template.GetPortPosition().y - static_cast<float>(unit.y);
    // Shared by harbour and marker so that they get the same height and turn. Here the lift and
    // the turn come before PlaceOnTerrain, which is passed false, unlike for the other models.
    const auto place = [&](CGraphicalObject* model) {
        if (model == nullptr)
            return;
        model->Translate(CVector3{0.0f, HARBOUR_HEIGHT, 0.0f});
        model->Rotate(0.0f, m_template.GetPortRotation(), 0.0f);
        mapObjects.PlaceOnTerrain(*this, *model, false);
    };
    m_harbour = Make(mapObjects, name, MODEL_GROUP, dx, dz);
    place(m_harbour);
    // The marker outlives harbour rebuilds and is made only once, until ClearOwnerModels destroys
    // it.
    if (m_blockade == nullptr) {
        m_blockade = Make(mapObjects, "harbour_blockade", MODEL_GROUP, dx, dz);
        place(m_blockade);
        if (m_blockade != nullptr && !province.IsBlockaded())
            m_blockade->Hide();
    }
}

void CMapModelSet::UpdateFlag(const CCountryTag& owner, CMapObjects& mapObjects)
{
    Destroy(m_flag);
    // Recorded even if no flag can be made, so that Update does not try again every frame for the
    // same owner.
    m_shownOwner = owner;
    m_flag = mapObjects.CreateFlag(owner, MODEL_GROUP);
    if (m_flag == nullptr)
        return;
    m_flag->Show();
    const CPoint unit = m_template.GetUnitPosition();
    if (auto* object = dynamic_cast<C3DObject*>(m_flag))
        object->SetPosition3D(CVector3{m_template.GetCityPosition().x - static_cast<float>(unit.x), 0.0f,
                                       m_template.GetCityPosition().y - static_cast<float>(unit.y)});
    mapObjects.PlaceOnTerrain(*this, *m_flag, true);
    m_flag->Translate(CVector3{0.0f, m_template.GetCityNudge(), 0.0f});
}

// Update does not call this, and ClearOwnerModels leaves the sign alone, so it stays when the
// owner is lost. Goods that are not valid leave the present sign in place.
void CMapModelSet::UpdateTradeGoodsSign(const CProvince& province, CMapObjects& mapObjects)
{
    const CTradeGoods& goods = province.GetTradeGoods();
    if (!goods.IsValid())
        return;
    Destroy(m_sign);
    const CPoint unit = m_template.GetUnitPosition();
    m_sign = Make(mapObjects, "tradegoods_" + goods.GetKey(), SIGN_GROUP,
                  m_template.GetCityPosition().x - static_cast<float>(unit.x),
                  m_template.GetCityPosition().y - static_cast<float>(unit.y));
    if (m_sign != nullptr)
        mapObjects.PlaceOnTerrain(*this, *m_sign, true);
}

CAnimatedMapText* CMapModelSet::CreateModel(const std::string& objectType, CMapObjects& mapObjects, bool queued,
                                            const CTextFormat& text)
{
    // The cast also yields null for a type of another kind, so both cases end in the same null
    // result.
    auto* type = dynamic_cast<CAnimatedMapTextType*>(mapObjects.FindModelType(objectType));
    if (type == nullptr)
        return nullptr;
    auto* made = new CAnimatedMapText(m_graphics, nullptr, text, *type, 0.0f, TEXT_FULL_RISE, false);
    made->SetMask(TEXT_MASK);
    made->Hide();
    mapObjects.GetGroup(MODEL_GROUP).AddMember(made);
    mapObjects.PlaceOnTerrain(*this, *made, true);
    if (queued) {
        m_textQueue.push_back(made);
    } else {
        made->Show();
        m_texts.push_back(made);
    }
    // The pointer is for the caller's use only while the text runs: the set destroys it when it is
    // done, when the root goes out of sight or with the set itself.
    return made;
}

void CMapModelSet::ClearOwnerModels()
{
    // Marks the refresh as done, so a province that gains an owner gets its flag at once but its
    // city on the set's normal turn.
    m_refreshed = true;
    for (CGraphicalObject** model : {&m_flag, &m_harbour, &m_city, &m_blockade, &m_siege, &m_capital,
                                     &m_manufactory})
        Destroy(*model);
    // These are the values a new set starts with. Clearing m_harbourName matters most: otherwise
    // the next owner with the same harbour name would return early in UpdateHarbour and get no
    // harbour.
    m_shownOwner = CCountryTag("NONE", -1);
    m_cityName.clear();
    m_harbourName.clear();
    m_manufactoryName.clear();
    m_shownSize = -1;
    m_shownCulture = -1;
    m_shownManufactory = -1;
}

void CMapModelSet::Update(CMapObjects& mapObjects, bool unitsShown)
{
    // The root's place follows its parent; the models follow the root. Of
    // the models under a root that kept its place only those that moved or
    // changed their place in the tree since the last frame are computed
    // again, in view or not: the others hold the same matrices already.
    bool moved = true;
    if (CGraphicalObject* parent = m_root.GetParent())
        moved = m_root.PlaceUnder(parent->GetWorldTransform());
    if (m_root.GetFirstChild() != nullptr)
        PropagateWorldTransform(m_root.GetFirstChild(), m_root.GetWorldTransform(), moved);
    // Out of sight the texts are dropped, not paused, and the cleared m_refreshed forces a refresh
    // on return. A requested update stays pending, as the flag is cleared only at the end of a
    // full pass.
    if (!m_root.IsDrawable()) {
        m_refreshed = false;
        DestroyTexts();
        return;
    }

    // The texts run faster with the game.
    const CGameState* state = GetGameState();
    // Speed index 0, or no game state, gives a step of 1; index 4 gives 5.
    const float step = static_cast<float>((state != nullptr ? state->GetSpeed() : 0) + 1);
    // Only the front text rises. Once it has risen TEXT_START_RISE it joins the running ones, and
    // the next in the queue starts with the following update, so texts do not overlap at the
    // start.
    if (!m_textQueue.empty()) {
        CAnimatedMapText* first = m_textQueue.front();
        first->Show();
        first->AddToValue(step);
        if (first->GetRise() >= TEXT_START_RISE) {
            m_textQueue.pop_front();
            m_texts.push_back(first);
        }
    }
    for (auto text = m_texts.begin(); text != m_texts.end();) {
        (*text)->AddToValue(step);
        if ((*text)->IsDone()) {
            // Destroyed while the iterator still points at it; erase then gives the next element,
            // which is why only the other branch advances.
            m_graphics.DestroyObject(*text, nullptr);
            text = m_texts.erase(text);
        } else {
            ++text;
        }
    }

    if (m_flag != nullptr)
        m_flag->AddToValue(0.1f);

    CMap* map = mapObjects.GetLoadedMap();
    const CProvince* province = map != nullptr ? map->GetProvince(m_template.GetId()) : nullptr;
    if (province == nullptr)
        return;
    UpdateConstructions(*province, mapObjects);
    UpdateUnits(*province, mapObjects, unitsShown);
    // Checked every update, since the camp is built only on a refresh but a siege can start or end
    // in between.
    if (m_siege != nullptr) {
        if (province->HasSiege() || m_siegeForced)
            m_siege->Show();
        else
            m_siege->Hide();
    }
    const CCountryTag owner = province->GetOwner();
    if (!HasRealOwner(owner)) {
        // Repeated on every update of an unowned province; after the first time the pointers are
        // null and nothing is destroyed.
        ClearOwnerModels();
        return;
    }
    if (m_updateRequested || owner.GetIndex() != m_shownOwner.GetIndex())
        UpdateFlag(owner, mapObjects);
    // Counts only updates that get this far, drawn and with an owner. A set that starts at 148
    // reaches 150 on its second such update, refreshes and then waits 150 more.
    ++m_refreshCounter;
    const bool periodic = m_refreshCounter % REFRESH_PERIOD == 0 || !m_refreshed;
    // A requested rebuild comes at once and keeps the province's turn.
    if (periodic || m_updateRequested) {
        m_refreshed = true;
        UpdateCity(*province, mapObjects);
        UpdateHarbour(*province, mapObjects);
        // A request at count 70 rebuilds but leaves the count, so the regular refresh still comes
        // 80 updates later.
        if (periodic)
            m_refreshCounter = 0;
    }
    // UpdateHarbour runs only on a refresh, so the marker is matched to the blockade here on the
    // other updates.
    if (m_blockade != nullptr) {
        if (province->IsBlockaded())
            m_blockade->Show();
        else
            m_blockade->Hide();
    }
    // Cleared last, because UpdateCity and UpdateHarbour read it to decide whether to rebuild
    // unchanged models.
    m_updateRequested = false;
}
