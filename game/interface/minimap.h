// The minimap: the widget of the in-game screen that shows the whole map in
// small. It is built from an icon type, whose 2D position and sprite type it
// takes, for the screen that owns it, and shows the picture of the sprite
// type at the position. Its size is the position type "minimap_size" of the
// interface files.
//
// Once the screen gives it the map camera and the map's size (SetMap), a
// left press inside it moves the camera to the spot it stands for and is
// taken from the map below: the picture spans the whole map, its top row
// the map's far edge (z = the map's height), its left column x = 0. The
// border pixels do not count.
//
// Over the picture the minimap draws the outline of what the camera sees:
// the screen's four corners on the map (the footprint the screen gives),
// clipped to the picture and closed. It is built anew only when the camera
// or the widget has moved.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/gui/spritewidget.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CIconType;
class CLineStrip;
class CIdler;
class CMapCamera;

class CMinimap : public CSpriteWidget
{
public:
    // The position type that gives the minimap's width and height.
    static constexpr const char* SIZE_TYPE = "minimap_size";

    using TPoint = std::pair<float, float>;
    using TPolygon = std::vector<TPoint>;

    CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner);
    // Gives the outline back to the graphics.
    ~CMinimap() override;

    const std::string& GetSpriteName() const { return m_spriteName; }
    CIdler* GetOwner() const { return m_owner; }
    // Width and height in pixels; 0 without the position type.
    CPoint GetSize() const { return m_size; }

    // The camera the clicks move and the map's width and height; a null
    // camera takes the clicks no more.
    void SetMap(CMapCamera* camera, float mapWidth, float mapHeight);
    // The map point (x, z) of the pixel (dx, dy) inside the minimap; false
    // on the border and outside.
    bool ToMapPoint(int32_t dx, int32_t dy, std::pair<float, float>& point) const;

    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    void Show() override;
    void Hide() override;
    void Close() override;
    // The outline follows the picture, drawn after it.
    void SetDrawParent(CGraphicalObject* parent) override;
    // Rebuilds the outline when the camera or the widget moved.
    void Update(CInputHandler* handler) override;

    // The map points (x, z) of the screen's corners (1, 1), (w - 1, 1),
    // (w - 1, h - 1), (1, h - 1); fewer than four: no outline.
    void SetFootprint(std::function<TPolygon()> footprint) { m_footprint = std::move(footprint); }
    // The outline's points on the screen, closed (the first point again at
    // the end); empty when nothing of the camera's view lies on the map.
    const std::vector<CPoint>& GetOutline() const { return m_outline; }
    // The polygon clipped to 0 <= u < width, 0 <= v < height (one edge after
    // the other: v below the height, v at least 0, u at least 0, u below the
    // width), crossings found on the straight line between two points.
    static TPolygon ClipToRect(const TPolygon& polygon, float width, float height);

private:
    CIdler* m_owner;
    std::string m_spriteName;
    CPoint m_size;
    CMapCamera* m_camera = nullptr;
    float m_mapWidth = 0.0f;
    float m_mapHeight = 0.0f;
    std::function<TPolygon()> m_footprint;
    std::vector<CPoint> m_outline;
    CLineStrip* m_line = nullptr;
    bool m_built = false;
    CVector3 m_cachedEye;
    CPoint m_cachedPosition;
};
