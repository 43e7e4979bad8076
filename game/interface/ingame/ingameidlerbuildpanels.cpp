// The in-game screen's build panels: the army, navy and buildings panels,
// built hidden on Enter for the player's capital, one shown at a time from
// the toolpane, updated every frame while shown.
#include "game/interface/ingame/ingameidler.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "game/country/country.h"
#include "game/interface/ingame/buildpanelhost.h"
#include "game/interface/ingame/ingameidlerselection.h"
#include "game/interface/panels/buildingbuildview.h"
#include "game/interface/panels/buildview.h"
#include "game/map/province.h"

// Keeps three build panels and the one host they share, with a null pointer standing for a panel
// that does not exist. A toggle closes a shown panel; otherwise it hides the others, picks a
// province and places the panel's window by the toolpane. A shown panel can then be moved to
// another province it accepts, and the update refreshes it and sets the toolpane buttons. The host
// has to be made before the panels, which take it by reference. Without a player country the
// panels are built with a null capital.
void CInGameIdler::BuildBuildPanels()
{
    m_buildPanelHost = std::make_unique<CBuildPanelHost>(*this);
    const CCountry* player = GetPlayerTag().GetCountry();
    CProvince* capital = player != nullptr ? player->GetCapitalProvince() : nullptr;
    m_armyBuildView = std::make_unique<CArmyBuildView>(*m_buildPanelHost, capital);
    m_armyBuildView->Hide();
    m_navyBuildView = std::make_unique<CNavyBuildView>(*m_buildPanelHost, capital);
    m_navyBuildView->Hide();
    m_buildingsView = std::make_unique<CBuildingBuildView>(*m_buildPanelHost, capital);
    m_buildingsView->Hide();
}

void CInGameIdler::DestroyBuildPanels()
{
    // The panels were constructed with a reference to the host, so they go first and the host
    // last.
    m_buildingsView.reset();
    m_navyBuildView.reset();
    m_armyBuildView.reset();
    m_buildPanelHost.reset();
}

void CInGameIdler::HideBuildPanels()
{
    // The casts give the braced list a single element type, which it needs because the three
    // pointers differ. A panel not built or already reset comes through as null and is skipped.
    for (CBuildView* panel : {static_cast<CBuildView*>(m_armyBuildView.get()),
                              static_cast<CBuildView*>(m_navyBuildView.get()),
                              static_cast<CBuildView*>(m_buildingsView.get())})
        if (panel != nullptr)
            panel->Hide();
}

void CInGameIdler::ToggleBuildView(CBuildView& panel)
{
    if (panel.IsShown()) {
        panel.Hide();
        return;
    }
    HideBuildPanels();
    const CProvinceView* shown = GetProvincePanel();
    // An open province panel decides the province; otherwise the build panel keeps its own, which
    // starts as the capital. This has to be read before the province panels are hidden below, or
    // the open one would no longer count as shown.
    panel.SetProvince(shown != nullptr && shown->IsShown() ? shown->GetProvince() : panel.GetProvince());
    ClearSelection();
    HideProvincePanels();
    // Where the province panel stands, by the toolpane's state.
    CFixedWindow* toolpane = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane") : nullptr;
    CFixedWindow* log = toolpane != nullptr ? toolpane->GetWindow("messagelog_window") : nullptr;
    // Only a message log that is found and shown selects the maximized position; a missing main
    // window, toolpane or log gives the minimized one.
    SetWindowAt(panel.GetWindow(), log != nullptr && log->IsShown() ? "pv_toolbar_maximized" : "pv_toolbar_minimized",
                false);
}

void CInGameIdler::ToggleArmyBuildView()
{
    if (m_armyBuildView != nullptr)
        ToggleBuildView(*m_armyBuildView);
}

void CInGameIdler::ToggleNavyBuildView()
{
    if (m_navyBuildView != nullptr)
        ToggleBuildView(*m_navyBuildView);
}

void CInGameIdler::ToggleBuildingsView()
{
    if (m_buildingsView != nullptr)
        ToggleBuildView(*m_buildingsView);
}

// Returns true only if a shown panel took the province. A shown panel that does not accept it
// keeps the province it has, and the result is false.
bool CInGameIdler::MoveBuildPanelTo(CProvince& province)
{
    for (CBuildView* panel : {static_cast<CBuildView*>(m_armyBuildView.get()),
                              static_cast<CBuildView*>(m_navyBuildView.get()),
                              static_cast<CBuildView*>(m_buildingsView.get())})
        if (panel != nullptr && panel->IsShown() && panel->IsProvinceAcceptable(&province)) {
            panel->SetProvince(&province);
            return true;
        }
    return false;
}

void CInGameIdler::UpdateBuildPanels()
{
    for (CBuildView* panel : {static_cast<CBuildView*>(m_armyBuildView.get()),
                              static_cast<CBuildView*>(m_navyBuildView.get()),
                              static_cast<CBuildView*>(m_buildingsView.get())})
        if (panel != nullptr && panel->IsShown())
            panel->Update();
    CFixedWindow* right = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane_right") : nullptr;
    if (right == nullptr)
        return;
    const std::pair<const char*, const CBuildView*> buttons[] = {
        {"icon_toolpane_recruitarmy", m_armyBuildView.get()},
        {"icon_toolpane_recruitnavy", m_navyBuildView.get()},
        {"icon_toolpane_build", m_buildingsView.get()},
    };
    for (const auto& entry : buttons) {
        CButton* button = right->GetButton(entry.first);
        if (button == nullptr)
            continue;
        // A button is usable when its panel exists and has a province it can accept, whether or
        // not that panel is shown. Enable and Disable are called only when the state differs, so
        // an unchanged button is left alone.
        const bool usable = entry.second != nullptr && entry.second->HasAcceptableProvince();
        if (usable && button->IsDisabled())
            button->Enable();
        else if (!usable && !button->IsDisabled())
            button->Disable();
    }
    UpdateBarbarianDiplomacyButton();
}

// Only a shown panel that owns the widget answers; for other widgets the tooltip is empty.
CTooltipText CInGameIdler::GetBuildPanelTooltip(const CWidget& widget) const
{
    for (CBuildView* panel : {static_cast<CBuildView*>(m_armyBuildView.get()),
                              static_cast<CBuildView*>(m_navyBuildView.get()),
                              static_cast<CBuildView*>(m_buildingsView.get())})
        if (panel != nullptr && panel->IsShown() && panel->OwnsElement(widget))
            return panel->GetTooltip(widget);
    return {};
}

void CInGameSelection::HideBuildViews()
{
    screen.HideBuildPanels();
}
