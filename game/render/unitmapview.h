// How an army or a navy stands on the world map: its avatar (a map entity of
// the owner's graphical culture, a "trireme" for a navy) painted in the
// owner's colours, and an army's "standardbanner" beside it showing the
// owner's flag. The province's model set makes a view for every unit it
// finds in its unit list and places it under its root (CUnit::SetMapView);
// the unit owns the view from then on, and a unit that moves on is placed
// anew by the model set of its new province.
//
// The views of a map-objects manager are released with it (their models go
// with its groups); a view left with its unit then holds nothing.
//
// A model type missing from the graphics definitions is logged as "Missing
// avatar graphics for type: " with its name, and the fallback "carthagegfx"
// is shown instead.
//
// While the unit is in the player's selection it has the pulsing
// "selection_projection" under it, and its path shows as a "moveArrow"
// that follows the path as it changes (rebuilt in the frame after) and runs
// with the march's progress. A move order shows the "legal_selection_projection"
// or "illegal_selection_projection" mark where moving units stand in the
// target province; the mark fades out by itself.
//
// The avatar's pose follows what the unit does: at rest it idles facing its
// rest heading; marching it plays "move", faces the next province of its
// path and walks the step's pixel path (the line its arrow follows) as far
// as the march's progress over the step's cost has come; in a battle it plays "attack" at the attackers' or the defenders'
// place with the heading of its side; besieging during an assault it plays
// "attack" facing the city. A fleet's guns fire and smoke at the points
// "vlm_small_arms_fire_1", 3, 5 ... of its model while it fights; an army's
// "siege_smoke" rises at its model's first point while it plays "attack".
// A barbarian army draws its "lootwagon" behind it,
// kept on the ground. A fleet rocks on the waves, faster in a battle. All of
// it runs on the frames the map display hands on; the game's state never
// waits for it.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/platform/point.h"
#include "game/map/unitfigures.h"
#include "game/military/unitmapview.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CGraphicalObject;
class CMap;
class IMapGround;
class CMapEntity;
class CMoveArrow;
class CProjection;
class CMapModelSet;
class CMapObjects;
class CUnit;

// The mouse ray of a pick on the map: the screen point, the camera's view
// matrix and the ray through the point in view space.
class CMapPickRay
{
public:
    CMapPickRay(CMapObjects& mapObjects, float x, float y, const CMatrix4& view, const CVector3& ray)
        : m_mapObjects(mapObjects), m_x(x), m_y(y), m_view(view), m_ray(ray)
    {
    }

    // The object's hit distance along the ray; not above 0 for a miss.
    float Hit(CGraphicalObject& object) const;
    CMapObjects& GetMapObjects() const { return m_mapObjects; }

private:
    CMapObjects& m_mapObjects;
    float m_x;
    float m_y;
    CMatrix4 m_view;
    CVector3 m_ray;
};

class CUnitMapView final : public IUnitMapView, public IUnitFigure
{
public:
    static constexpr const char* FALLBACK_TYPE = "carthagegfx";
    static constexpr const char* NAVY_TYPE = "trireme";
    static constexpr const char* BANNER_TYPE = "standardbanner";
    static constexpr const char* SELECTION_TYPE = "selection_projection";
    static constexpr const char* LEGAL_ORDER_TYPE = "legal_selection_projection";
    static constexpr const char* ILLEGAL_ORDER_TYPE = "illegal_selection_projection";
    static constexpr const char* ARROW_TYPE = "moveArrow";
    // Points of the arrow's path closer than this to the last kept one on
    // every axis are dropped.
    static constexpr float ARROW_POINT_SPACING = 4.1f;
    // The banner stands this far along x from the avatar.
    static constexpr float BANNER_OFFSET = 12.0f;
    // Headings at rest: an army faces 0, a navy five eighths of a turn.
    static constexpr float ARMY_REST_HEADING = 0.0f;
    static constexpr float NAVY_REST_HEADING = 3.926991f;
    // Headings of the battle and siege poses.
    static constexpr float SIEGE_HEADING = 0.62831855f;
    static constexpr float ARMY_ATTACK_HEADING = 0.62831855f;
    static constexpr float NAVY_ATTACK_HEADING = 5.0265484f;
    static constexpr float ARMY_DEFENCE_HEADING = 3.7699113f;
    static constexpr float NAVY_DEFENCE_HEADING = 1.8849556f;
    // A barbarian army's wagon stands this far along z from the avatar; its
    // height is taken from the ground this far along the avatar's x axis,
    // and it stands a unit above that ground.
    static constexpr const char* LOOT_WAGON_TYPE = "lootwagon";
    static constexpr float LOOT_WAGON_OFFSET = 15.0f;
    static constexpr float LOOT_WAGON_GROUND_POINT = 12.0f;
    static constexpr float LOOT_WAGON_RAISE = 1.0f;
    // A fleet's rocking: the tilt about x and about z runs with these
    // rates (per second), the second faster in a battle; either tilt stays
    // within 1/32 of a radian.
    static constexpr float ROCK_RATE_X = 0.3456f;
    static constexpr float ROCK_RATE_Z = 0.678f;
    static constexpr float ROCK_RATE_Z_BATTLE = 1.0368f;
    static constexpr float ROCK_TILT = 1.0f / 32.0f;

    // The effects at the points of the model.
    static constexpr const char* EFFECT_POINT = "vlm_small_arms_fire_";
    static constexpr int32_t EFFECT_POINTS = 39;
    static constexpr const char* GUN_FIRE_TYPE = "naval_gun_fire";
    static constexpr const char* GUN_SMOKE_TYPE = "naval_gun_smoke";
    static constexpr const char* SIEGE_SMOKE_TYPE = "siege_smoke";
    struct SEffectPlace
    {
        int32_t point = 0;
        std::string_view type;
        bool operator==(const SEffectPlace&) const = default;
    };
    // Where the model's effects go, given which of its points it has: a
    // fleet's at every odd point up to the first missing one (at most the
    // 39th), fire and smoke by turns, fire first; an army's siege smoke at
    // the first point when the model has it.
    template <typename HasPoint>
    static std::vector<SEffectPlace> PlanEffects(bool navy, HasPoint hasPoint)
    {
        std::vector<SEffectPlace> places;
        if (!navy) {
            if (hasPoint(1))
                places.push_back({1, SIEGE_SMOKE_TYPE});
            return places;
        }
        for (int32_t point = 1; point <= EFFECT_POINTS && hasPoint(point); ++point)
            if (point % 2 == 1)
                places.push_back({point, places.size() % 2 == 0 ? GUN_FIRE_TYPE : GUN_SMOKE_TYPE});
        return places;
    }

    // What the avatar shows of what the unit does: the spot of the province
    // it stands at (0 at rest, 1 moving, 2 attacking, 3 defending), the
    // animation it plays, and its heading; a moving unit faces the next
    // province of its path instead.
    struct SPose
    {
        int32_t spot = 0;
        std::string_view animation = "idle";
        float heading = 0.0f;
        bool facesNext = false;
        bool operator==(const SPose&) const = default;
    };
    static SPose GetPose(const CUnit& unit);
    // The heading from one map point to another: atan2 of the fall in y
    // and the rise in x, less a quarter turn. The map wraps east to west:
    // a target more than half the map's width away in x is taken across the
    // edge.
    static float HeadingTowards(float fromX, float fromY, float toX, float toY, float mapWidth);
    // From the unit's map position in its location to that of the next
    // province of its path; the current heading without a path.
    float FaceNextProvince() const;
    // A fleet's tilt about x and z after the time on the waves.
    static CVector3 GetRocking(float time, bool inBattle);
    // The point (x, 0, z) the share `fraction` (0 to 1) of the way along the
    // pixels has reached, measured along the line through them. The map
    // wraps east to west: a pixel more than half the map's width from the
    // first is taken across the edge. The first pixel for a fraction of 0
    // or a single pixel; (0, 0, 0) without pixels.
    static CVector3 GetMarchPoint(const std::vector<CPoint>& pixels, float fraction, float mapWidth);

    // Makes the unit's models in the map's groups; they are placed by Place.
    CUnitMapView(CUnit& unit, CMapObjects& mapObjects);
    ~CUnitMapView() override;

    CUnitMapView(const CUnitMapView&) = delete;
    CUnitMapView& operator=(const CUnitMapView&) = delete;

    // The view of the unit, made (and handed to the unit) when it has none
    // or one of another map.
    static CUnitMapView& Ensure(CUnit& unit, CMapObjects& mapObjects);
    // The avatar's model name for the unit: "trireme" for a navy, else the
    // owner's graphical culture, for a rebel or barbarian army standing in
    // a province the graphical culture of the province's culture.
    static std::string GetModelName(const CUnit& unit, bool& fromLocation);

    // Sets the avatar in the province of the model set, at the spot of what
    // the unit does there; nothing when it stands there already.
    void Place(CMapModelSet& modelSet);
    int32_t GetPlacedProvince() const { return m_province; }
    void Show();
    void Hide();
    // The frame's step: the avatar's instance follows its place.
    void UpdateFrame(float elapsed, bool flag);
    // The map goes: its groups take the models along.
    void Release();

    // The unit's figure in its province's places (the province template's
    // bookkeeping): the place the template gives it, in the province's
    // space around its centre; the pose follows the unit itself.
    void SetAnimationState(int32_t) override {}
    void SetPosition(const CVector3& position) override;
    // It has no place in the province: hidden until it gets one.
    void Detach() override { m_hasPlace = false; }
    bool HasFigurePlace() const { return m_hasPlace; }
    const CVector3& GetFigurePlace() const { return m_place; }
    // The province template the figure is registered with, for the model
    // set of that province; 0 for none.
    void SetFigureProvince(int32_t provinceId) { m_figureProvince = provinceId; }

    bool IsAvatarVisible() const override;
    int32_t GetSpot() const override { return m_spot; }
    float HitModels(const CMapPickRay& ray) const override;
    bool HitsPort(int32_t provinceId, const CMapPickRay& ray) const override;
    void OnSelected() override;
    int32_t OnDeselected() override;
    void ShowOrderMarker(int32_t provinceId, bool legal) override;

    // The points of the arrow along the unit's path, on the ground: the
    // pixel path of each step from the location on, joined, with points
    // that nearly meet the last kept one dropped, and the ends of the
    // middle steps too; the path's last point always stays. A point whose
    // x jumps by more than the map's width less 200 from its step's first
    // point is moved by the width (the map wraps east to west). Empty, with
    // `ok` false, when a step joins two provinces that are no neighbours or
    // its pixel path is empty.
    static std::vector<CVector3> BuildArrowPath(const CUnit& unit, const CMap& map, const IMapGround* ground, bool& ok);

    CMapEntity* GetAvatar() const { return m_avatar; }
    CMapEntity* GetLootWagon() const { return m_lootWagon; }
    // The effects made at the model's points, in the order of the points.
    const std::vector<CGraphicalObject*>& GetEffects() const { return m_effects; }
    bool AreEffectsShown() const { return m_effectsShown; }
    const SPose& GetShownPose() const { return m_pose; }
    // The heading the avatar turns to, and the one it shows (a fleet takes
    // the target on its next rocking frame).
    float GetTargetHeading() const { return m_targetHeading; }
    float GetHeading() const { return m_heading; }
    float GetRockTime() const { return m_rockTime; }
    CGraphicalObject* GetBanner() const { return m_banner; }
    const std::string& GetModelName() const { return m_modelName; }
    CMapObjects* GetMapObjects() const { return m_mapObjects; }
    bool IsSelected() const { return m_selected; }
    CProjection* GetSelectionMarker() const { return m_marker; }
    CProjection* GetOrderMarker() const { return m_orderMarker; }
    CMoveArrow* GetMoveArrow() const { return m_arrow; }
    // Whether the graphical object is one of the unit's models (the avatar
    // or a part of it, the banner or a part of it).
    bool OwnsMapObject(const CGraphicalObject* object) const;

private:
    void Destroy();
    // A map entity of the type, or of the fallback type (logged) when the
    // graphics know no such type.
    CMapEntity* MakeEntity(const std::string& type);
    // The avatar, banner and loot wagon play the animation.
    void PlayAnimation(std::string_view name);
    void SetHeading(float heading);
    // Keeps the wagon on the ground beside the avatar.
    void PlaceLootWagon();
    // The pose of what the unit does now, when it differs from the one
    // shown.
    void FollowPose();
    // The effects at the model's points, hidden.
    void MakeEffects();
    // Shown while a fleet fights, while an army plays "attack".
    void ShowEffects(bool shown);
    // The fleet's frame on the waves.
    void Rock(float elapsed);
    // A marching avatar stands at its march point of the step it walks.
    void March();
    // The selection's marker lies on the ground of the province the unit
    // stands in.
    void MakeSelectionMarker();
    // The arrow follows the path: made anew when the path or the location
    // changed, gone without a path.
    void FollowPath();
    void BuildMoveArrow();
    void DestroyMoveArrow();
    // Hidden, detached and destroyed; null after.
    template <typename T>
    void DestroyObject(T*& object);
    // The template of the figure's province lets go of it.
    void LeaveFigurePlace();

    CUnit& m_unit;
    CMapObjects* m_mapObjects;
    CMapEntity* m_avatar = nullptr;
    CGraphicalObject* m_banner = nullptr;
    CMapEntity* m_lootWagon = nullptr;
    std::vector<CGraphicalObject*> m_effects;
    bool m_effectsShown = false;
    std::string m_modelName;
    SPose m_pose;
    float m_heading = 0.0f;
    float m_targetHeading = 0.0f;
    float m_rockTime = 0.0f;
    int32_t m_province = 0;
    int32_t m_spot = 0;
    // The place among the figures of its kind in the province, and whether
    // it has one (and has not been placed there yet).
    CVector3 m_place{};
    bool m_hasPlace = false;
    bool m_placeChanged = false;
    int32_t m_figureProvince = 0;
    // The share of its step the avatar was placed at; below 0 when it
    // stands at its spot.
    float m_marchShare = -1.0f;
    bool m_selected = false;
    CProjection* m_marker = nullptr;
    CProjection* m_orderMarker = nullptr;
    CMoveArrow* m_arrow = nullptr;
    // What the arrow was built from: the location and the path.
    std::vector<int32_t> m_arrowPath;
    int32_t m_arrowState = 0;
};
