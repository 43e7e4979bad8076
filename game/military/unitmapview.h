// What a unit shows of itself on the world map, seen from the unit: the map
// display makes a view for each unit it shows (CUnit::SetMapView) and the
// unit owns it from then on. The world never needs one: a unit without a
// view is simply not on the map, and picking never hits it.
//
// The ray of a pick is the map display's own (CMapPickRay); the world only
// hands it on.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

class CMapPickRay;

class IUnitMapView
{
public:
    virtual ~IUnitMapView() = default;

    // Whether the unit's avatar is shown.
    virtual bool IsAvatarVisible() const = 0;
    // The spot of the province the avatar stands at: 0 at rest, 1 moving,
    // 2 attacking, 3 defending.
    virtual int32_t GetSpot() const = 0;
    // The ray's distance to the avatar, else to the selection marker; not
    // above 0 when neither is hit.
    virtual float HitModels(const CMapPickRay& ray) const = 0;
    // A navy in port is drawn at the port: whether the ray meets the port's
    // model of the province. False, logged, when the province has none.
    virtual bool HitsPort(int32_t provinceId, const CMapPickRay& ray) const = 0;

    // The unit joined the player's selection: the marker under it is shown,
    // and from now on the arrow along its path follows the path.
    virtual void OnSelected() = 0;
    // The unit left the selection: the marker and the arrow go. Answers the
    // arrow's animation state, which the unit keeps for the next arrow.
    virtual int32_t OnDeselected() = 0;
    // The mark of a move order to the province, at the spot where moving
    // units stand there: the legal mark, or the illegal one.
    virtual void ShowOrderMarker(int32_t provinceId, bool legal) = 0;
};
