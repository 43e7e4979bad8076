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
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "game/military/unitmapview.h"

#include <cstdint>
#include <string>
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

class CUnitMapView final : public IUnitMapView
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
    // The arrow follows the path: made anew when the path or the location
    // changed, gone without a path.
    void FollowPath();
    void BuildMoveArrow();
    void DestroyMoveArrow();
    // Hidden, detached and destroyed; null after.
    template <typename T>
    void DestroyObject(T*& object);

    CUnit& m_unit;
    CMapObjects* m_mapObjects;
    CMapEntity* m_avatar = nullptr;
    CGraphicalObject* m_banner = nullptr;
    std::string m_modelName;
    int32_t m_province = 0;
    int32_t m_spot = 0;
    bool m_selected = false;
    CProjection* m_marker = nullptr;
    CProjection* m_orderMarker = nullptr;
    CMoveArrow* m_arrow = nullptr;
    // What the arrow was built from: the location and the path.
    std::vector<int32_t> m_arrowPath;
    int32_t m_arrowState = 0;
};
