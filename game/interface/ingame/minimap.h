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
#pragma once

#include "engine/gui/spritewidget.h"

#include <string>
#include <utility>

class CIconType;
class CIdler;
class CMapCamera;

class CMinimap : public CSpriteWidget
{
public:
    // The position type that gives the minimap's width and height.
    static constexpr const char* SIZE_TYPE = "minimap_size";

    CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner);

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

private:
    CIdler* m_owner;
    std::string m_spriteName;
    CPoint m_size;
    CMapCamera* m_camera = nullptr;
    float m_mapWidth = 0.0f;
    float m_mapHeight = 0.0f;
};
