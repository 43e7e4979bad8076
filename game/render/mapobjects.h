// The 3D objects of the provinces on the world map: their cities, harbours
// and trade goods, and the picking of what lies under the mouse. Built once,
// when the front end is first entered: it makes the map's object groups and
// the province manager, which builds the world while the loading data of
// the map still exists.
#pragma once

#include "game/state/gamescreens.h"

#include <array>
#include <memory>

class CFixedMapView;
class CGameGraphics;
class CObjectGroup;
class CProvinceManager;
class CViewport;

class CMapObjects final : public IMapObjects
{
public:
    // Builds the world of the loaded map; without a map (or when the world
    // cannot be built, which is logged) there is no province manager.
    explicit CMapObjects(CGameGraphics& graphics);
    ~CMapObjects() override;

    CGameGraphics& GetGraphics() const { return m_graphics; }
    CProvinceManager* GetProvinceManager() const { return m_provinces.get(); }
    CObjectGroup* GetObjectGroup(size_t index) const { return m_groups.at(index).get(); }
    // One frame of the map over the whole screen, seen from above its
    // middle (the map camera takes over once it exists); nothing without a
    // world.
    void DrawMap();

private:
    CGameGraphics& m_graphics;
    std::array<std::unique_ptr<CObjectGroup>, 5> m_groups;
    std::unique_ptr<CProvinceManager> m_provinces;
    std::unique_ptr<CViewport> m_viewport;
    std::unique_ptr<CFixedMapView> m_view;
};
