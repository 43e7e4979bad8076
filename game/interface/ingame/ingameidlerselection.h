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

// What the unit panel sees of the screen. Deselections wait for the
// screen's next frame, so that a row's own button never deletes the row
// while it handles the click; a unit to select after them waits with them.
class CUnitPanelHost final : public IUnitPanelScreen
{
public:
    explicit CUnitPanelHost(CInGameIdler& screen) : m_screen(screen) {}

    CIdler& GetUnitIdler() override;
    void PostUnitCommand(std::unique_ptr<CCommand> command) override;
    int32_t GetSelectedUnitCount() const override;
    bool IsUnitSelected(const CUnit& unit) const override;
    bool IsArmySelected() const override;
    void AddUnitToSelection(CUnit& unit) override;
    void DeselectUnit(CUnit& unit) override;
    void DeselectAll() override { m_deselectAll = true; }
    void CenterOnUnitProvince(int32_t province) override;
    void ShowUnitCharacter(const CCharacter& character) override;
    void ReinforceSelection() override;
    bool IsLeavingScreen() const override;

    // The deselections asked for since the last frame.
    void RunDeselections();

private:
    CInGameIdler& m_screen;
    std::vector<CId> m_deselect;
    bool m_deselectAll = false;
    // Units to select once the deselections asked for have run.
    std::vector<CId> m_select;
};

class CInGameSelection final : public ISelectionScreen
{
public:
    CInGameSelection(CInGameIdler& screen, CGuiManager& gui)
        : screen(screen), control(selection, *this), panel(gui), host(screen), mapView(screen)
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
    CUnitPanelHost host;
    // The map's view of the screen while it is entered.
    CScreenMapView mapView;
    // The domestic view last shown.
    int32_t viewIndex = 0;
};
