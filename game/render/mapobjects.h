// The 3D objects of the provinces on the world map: their cities, harbours
// and trade goods, and the picking of what lies under the mouse. Built once,
// when the front end is first entered. So far it holds no objects: the
// models come with the map rendering.
#pragma once

#include "game/state/gamescreens.h"

class CGameGraphics;

class CMapObjects final : public IMapObjects
{
public:
    explicit CMapObjects(CGameGraphics& graphics) : m_graphics(graphics) {}

    CGameGraphics& GetGraphics() const { return m_graphics; }

private:
    CGameGraphics& m_graphics;
};
