// The poses of a unit's avatar on the map, its heading, the barbarians'
// loot wagon and the fleets' rocking.
#include "engine/graphics/animationkit/actor.h"
#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/emfxactor.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapinstance.h"
#include "game/render/mapobjects.h"
#include "game/render/unitmapview.h"

#include <cmath>
#include <numbers>

namespace
{
// Translates what a unit is doing into what its models show. FollowPose takes the spot, animation
// and heading from GetPose, compares them with what is shown and passes changes to PlayAnimation,
// SetHeading and ShowEffects. The heading is shared through m_targetHeading: an army's m_heading
// takes it at once, a fleet's in Rock, which rebuilds the avatar's matrix around its present
// position. MakeEffects needs the avatar to exist, and ShowEffects then switches what it made.
constexpr int32_t MODEL_GROUP = 0;

// Where the unit stands on the map in the province: its "unit" position, for
// a fleet in a land province (in port) the port.
bool MapPositionOf(const CMap& map, int32_t provinceId, bool navy, float& x, float& y)
{
    const CProvinceTemplate* place = map.GetProvinceTemplate(provinceId);
    if (place == nullptr)
        return false;
    // Place puts a fleet in a land province at its port too, so headings run between the points
    // where the fleet is drawn.
    if (navy && place->IsLand() && place->HasPort()) {
        x = place->GetPortPosition().x;
        y = place->GetPortPosition().y;
    } else {
        x = static_cast<float>(place->GetUnitPosition().x);
        y = static_cast<float>(place->GetUnitPosition().y);
    }
    return true;
}
} // namespace

// Combat is tested before movement and movement before a siege, so a unit both fighting and moving
// gets spot 2 or 3. The spot numbers must agree with SpotOf in unitmapview.cpp, which Place uses.
CUnitMapView::SPose CUnitMapView::GetPose(const CUnit& unit)
{
    const bool navy = unit.IsNavy();
    if (unit.IsInCombat()) {
        if (unit.IsAttacking())
            return {2, "attack", navy ? NAVY_ATTACK_HEADING : ARMY_ATTACK_HEADING, false};
        return {3, "attack", navy ? NAVY_DEFENCE_HEADING : ARMY_DEFENCE_HEADING, false};
    }
    // The 0 heading goes unused: facesNext makes FollowPose ask FaceNextProvince instead.
    if (unit.IsMoving())
        return {1, "move", 0.0f, true};
    const float rest = navy ? NAVY_REST_HEADING : ARMY_REST_HEADING;
    // Besiegers storm the walls while an assault runs.
    if (const CSiegeCombat* siege = unit.GetSiege(); siege != nullptr && siege->IsAssault())
        return {0, "attack", SIEGE_HEADING, false};
    return {0, "idle", rest, false};
}

// With a width of 1000, going from x 950 to x 50 at equal y, the target becomes 1050; the rise in
// x is 100 and the result is minus a quarter turn. Without the shift the unit would face the
// opposite way.
float CUnitMapView::HeadingTowards(float fromX, float fromY, float toX, float toY, float mapWidth)
{
    // The shorter way round: across the map's edge when the target lies
    // more than half the width away.
    if (toX - fromX > mapWidth * 0.5f)
        toX -= mapWidth;
    else if (fromX - toX > mapWidth * 0.5f)
        toX += mapWidth;
    return std::atan2(fromY - toY, toX - fromX) - std::numbers::pi_v<float> * 0.5f;
}

float CUnitMapView::FaceNextProvince() const
{
    // Each failure returns the current target, so FollowPose sees no change and the avatar keeps
    // its facing.
    const CMap* map = m_mapObjects != nullptr ? m_mapObjects->GetLoadedMap() : nullptr;
    if (map == nullptr || m_unit.GetPath().empty())
        return m_targetHeading;
    float fromX = 0.0f;
    float fromY = 0.0f;
    float toX = 0.0f;
    float toY = 0.0f;
    if (!MapPositionOf(*map, m_unit.GetLocation(), m_unit.IsNavy(), fromX, fromY) ||
        !MapPositionOf(*map, m_unit.GetPath().front(), m_unit.IsNavy(), toX, toY))
        return m_targetHeading;
    return HeadingTowards(fromX, fromY, toX, toY, static_cast<float>(map->GetWidth()));
}

CVector3 CUnitMapView::GetRocking(float time, bool inBattle)
{
    // At these rates a full swing about x takes about 18.2 seconds; about z it takes about 9.3, or
    // 6.1 in a battle.
    return {std::sin(ROCK_RATE_X * time) * ROCK_TILT, 0.0f,
            std::sin((inBattle ? ROCK_RATE_Z_BATTLE : ROCK_RATE_Z) * time) * ROCK_TILT};
}

void CUnitMapView::PlayAnimation(std::string_view name)
{
    const std::string motion(name);
    if (m_avatar != nullptr)
        m_avatar->PlayMotion(motion);
    // The cast yields null for a missing banner as well as for a model of another class, so both
    // are skipped.
    if (auto* banner = dynamic_cast<CBannerInstance*>(m_banner))
        banner->PlayMotion(motion);
    if (m_lootWagon != nullptr)
        m_lootWagon->PlayMotion(motion);
}

void CUnitMapView::SetHeading(float heading)
{
    m_targetHeading = heading;
    // A fleet turns with its next rocking frame; an army at once.
    if (m_unit.IsArmy())
        m_heading = heading;
    if (m_avatar != nullptr)
        m_avatar->SetRotationY(heading);
    // Comes after the rotation because the wagon's transform is built from the avatar's.
    PlaceLootWagon();
}

void CUnitMapView::PlaceLootWagon()
{
    if (m_lootWagon == nullptr || m_avatar == nullptr || m_mapObjects == nullptr)
        return;
    // The wagon must share the avatar's parent, since its local transform is derived from the
    // avatar's local one.
    CGraphicalObject* parent = m_avatar->GetParent();
    if (parent != nullptr && m_lootWagon->GetParent() != parent) {
        m_lootWagon->Detach();
        m_lootWagon->AttachTo(parent);
    }
    const CMatrix4 world =
        parent != nullptr ? m_avatar->GetLocalTransform() * parent->GetWorldTransform() : m_avatar->GetLocalTransform();
    // The ground beside the avatar, along its own x axis.
    const CVector3 point = Vec3TransformCoord(CVector3{LOOT_WAGON_GROUND_POINT, 0.0f, 0.0f}, world);
    const float ground = m_mapObjects->GetHeightAt(point.x, point.z);
    // Behind the avatar in its own frame, turned with it.
    m_lootWagon->SetLocalTransform(
        MatrixTranslation(0.0f, LOOT_WAGON_RAISE + ground - world.m[3][1], LOOT_WAGON_OFFSET) *
        m_avatar->GetLocalTransform());
}

void CUnitMapView::FollowPose()
{
    const SPose pose = GetPose(m_unit);
    // Made idle at its rest heading; from then on each change is shown.
    if (pose.animation != m_pose.animation)
        PlayAnimation(pose.animation);
    const float heading = pose.facesNext ? FaceNextProvince() : pose.heading;
    // Compared with the target rather than m_pose.heading, because a marching unit's heading
    // changes with its path while its pose stays the same.
    if (heading != m_targetHeading)
        SetHeading(heading);
    m_pose = pose;
    // An army storming walls attacks at spot 0 and still smokes; a fleet shows its effects only at
    // the battle spots 2 and 3.
    ShowEffects(pose.animation == "attack" && (m_unit.IsArmy() || pose.spot >= 2));
}

void CUnitMapView::MakeEffects()
{
    const CEmfxActor* actor = m_avatar != nullptr ? m_avatar->GetInstance() : nullptr;
    const CActor* model = actor != nullptr ? actor->GetInstance().GetActor() : nullptr;
    if (model == nullptr)
        return;
    const auto nodeOf = [model](int32_t point) { return model->FindNode(EFFECT_POINT + std::to_string(point)); };
    // Even points carry no effect but must exist: a model with points 1, 2, 3 and 5 stops at the
    // missing 4 and gets fire at 1 and smoke at 3. Planned points have passed the node test, so
    // the index cast below is never given a negative value.
    for (const SEffectPlace& place : PlanEffects(m_unit.IsNavy(), [&](int32_t point) { return nodeOf(point) >= 0; })) {
        // Effects are decoration: graphics without their types show the
        // unit without them.
        const std::string type(place.type);
        if (m_mapObjects->GetGraphics().FindMapObjectType(type) == nullptr)
            continue;
        CGraphicalObject* effect = m_mapObjects->CreateModel(type, MODEL_GROUP);
        if (effect == nullptr)
            continue;
        effect->Detach();
        effect->AttachTo(m_avatar);
        // The node's bind transform is set once, so the effect moves with the avatar but not with
        // the animated node.
        effect->SetLocalTransform(model->GetBindWorld(static_cast<uint32_t>(nodeOf(place.point))));
        if (effect->IsShown())
            effect->Hide();
        m_effects.push_back(effect);
    }
}

void CUnitMapView::ShowEffects(bool shown)
{
    // FollowPose calls this on every frame; without this test the emitters would respawn each
    // time.
    if (shown == m_effectsShown)
        return;
    // Recorded even while the avatar is hidden, so that Show can bring the effects back later.
    m_effectsShown = shown;
    const bool visible = shown && m_avatar != nullptr && m_avatar->IsShown();
    for (CGraphicalObject* effect : m_effects) {
        if (visible && !effect->IsShown())
            effect->Show();
        else if (!visible && effect->IsShown())
            effect->Hide();
        if (auto* emitter = dynamic_cast<C3DObject*>(effect); visible && emitter != nullptr)
            emitter->Respawn();
    }
}

void CUnitMapView::Rock(float elapsed)
{
    if (m_avatar == nullptr)
        return;
    m_rockTime += elapsed;
    m_heading = m_targetHeading;
    const CVector3 tilt = GetRocking(m_rockTime, m_unit.IsInCombat());
    const float scale = m_avatar->GetScale();
    const CMatrix4& old = m_avatar->GetLocalTransform();
    // Factors apply from left to right: the x tilt is about the model's own axis, while the z tilt
    // comes after the heading and is about the parent's axis.
    CMatrix4 local = MatrixScaling(scale, scale, scale) * MatrixRotationX(tilt.x) * MatrixRotationY(m_heading) *
                     MatrixRotationZ(tilt.z);
    // The rebuilt matrix has no translation, so the position set by Place or March is carried
    // over.
    local.m[3][0] = old.m[3][0];
    local.m[3][1] = old.m[3][1];
    local.m[3][2] = old.m[3][2];
    m_avatar->SetLocalTransform(local);
}
