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
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "game/military/unitmapview.h"

#include <cstdint>
#include <string>

class CGraphicalObject;
class CMapEntity;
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

    CMapEntity* GetAvatar() const { return m_avatar; }
    CGraphicalObject* GetBanner() const { return m_banner; }
    const std::string& GetModelName() const { return m_modelName; }
    CMapObjects* GetMapObjects() const { return m_mapObjects; }
    // Whether the graphical object is one of the unit's models (the avatar
    // or a part of it, the banner or a part of it).
    bool OwnsMapObject(const CGraphicalObject* object) const;

private:
    void Destroy();

    CUnit& m_unit;
    CMapObjects* m_mapObjects;
    CMapEntity* m_avatar = nullptr;
    CGraphicalObject* m_banner = nullptr;
    std::string m_modelName;
    int32_t m_province = 0;
    int32_t m_spot = 0;
};
