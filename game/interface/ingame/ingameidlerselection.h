// What the in-game screen keeps of the player's selection on the map: the
// selection itself, the mouse's hand on it and the unit panel beside it
// (see game/interface/ingame/selection.h and unitpanel.h).
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/ingame/selection.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/map/mapitem.h"
#include "game/map/mapservices.h"

class CInGameIdler;

// What the map sees of the screen for its screen-to-map points and its
// texts: the map camera's matrices, the screen's size and the map mode.
class CScreenMapView final : public IMapScreen
{
public:
    explicit CScreenMapView(CInGameIdler& screen) : m_screen(screen) {}

    const CMatrix4& GetViewMatrix() const override;
    const CMatrix4& GetProjectionMatrix() const override;
    int32_t GetViewportWidth() const override;
    int32_t GetViewportHeight() const override;
    int32_t GetMapMode() const override;

private:
    CInGameIdler& m_screen;
};

class CInGameSelection final : public ISelectionScreen
{
public:
    CInGameSelection(CInGameIdler& screen, CGuiManager& gui)
        : screen(screen), control(selection, *this), panel(gui), mapView(screen)
    {
    }

    void OnNewSelection() override;
    void HideBuildViews() override;
    // Opens the province's panel (ingameidlerpanels.cpp).
    void OnProvinceClicked(const CMapItem& item) override;

    CInGameIdler& screen;
    CMapSelection selection;
    CMapSelectionControl control;
    CUnitPanel panel;
    // The map's view of the screen while it is entered.
    CScreenMapView mapView;
    // The domestic view last shown.
    int32_t viewIndex = 0;
};
