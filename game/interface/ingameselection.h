// What the in-game screen keeps of the player's selection on the map: the
// selection itself, the mouse's hand on it and the unit panel beside it
// (see game/interface/ingame/selection.h and unitpanel.h).
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/ingame/selection.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/map/mapitem.h"

class CInGameIdler;

class CInGameSelection final : public ISelectionScreen
{
public:
    CInGameSelection(CInGameIdler& screen, CGuiManager& gui) : screen(screen), control(selection, *this), panel(gui) {}

    void OnNewSelection() override;
    void HideBuildViews() override {}
    void OnProvinceClicked(const CMapItem&) override {}

    CInGameIdler& screen;
    CMapSelection selection;
    CMapSelectionControl control;
    CUnitPanel panel;
    // The domestic view last shown.
    int32_t viewIndex = 0;
};
