/*
 * Turns a left press on the minimap into a camera move. HandleInput filters the event, converts
 * the cursor to a pixel inside the widget, and lets ToMapPoint scale that pixel to map units.
 * Until SetMap has supplied a camera, presses pass through unconsumed.
 */
#include "game/interface/ingame/minimap.h"

#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "game/render/mapcamera.h"

CMinimap::CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner)
    : CSpriteWidget(&type, graphics, manager, type.GetSpriteName(), type.GetPosition(), nullptr), m_owner(owner),
      m_spriteName(type.GetSpriteName())
{
    if (manager != nullptr)
        if (const auto* size = dynamic_cast<const CPositionType*>(manager->FindType(SIZE_TYPE)))
            m_size = size->GetPosition();
}

void CMinimap::SetMap(CMapCamera* camera, float mapWidth, float mapHeight)
{
    m_camera = camera;
    m_mapWidth = mapWidth;
    m_mapHeight = mapHeight;
}

bool CMinimap::ToMapPoint(int32_t dx, int32_t dy, std::pair<float, float>& point) const
{
    // A size of 0 also fails here, which keeps the code below from dividing by zero.
    if (dx <= 0 || dy <= 0 || dx >= m_size.x || dy >= m_size.y)
        return false;
    const auto width = static_cast<float>(m_size.x);
    const auto height = static_cast<float>(m_size.y);
    // Screen rows grow downwards and z upwards, hence the flip for z. With a size of 200 by 100
    // and a map of 4000 by 2000, pixel (101, 51) gives x = 2000 and z = 1000.
    point.first = static_cast<float>(dx - 1) * m_mapWidth / width;
    point.second = (height - static_cast<float>(dy - 1)) * m_mapHeight / height;
    return true;
}

void CMinimap::HandleInput(CGuiEvent& event, CInputHandler* handler)
{
    if (event.IsKeyEvent() || event.GetAction() != MOUSE_ACTION_PRESS || event.GetButton() != MOUSE_BUTTON_LEFT)
        return;
    if (m_camera == nullptr || handler == nullptr || !IsHovered())
        return;
    const CPoint mouse = handler->GetCursorPosInWindow();
    const CPoint corner = GetScreenPosition();
    std::pair<float, float> point;
    if (!ToMapPoint(mouse.x - corner.x, mouse.y - corner.y, point))
        return;
    m_camera->MoveTargetTo(point.first, point.second);
    event.Consume();
}
