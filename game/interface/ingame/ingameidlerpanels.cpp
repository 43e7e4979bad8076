// The in-game screen's province panels: built on Enter, shown beside the
// toolpane by a click on a province, refreshed every frame while shown.
#include "game/interface/ingame/ingameidler.h"

#include "engine/gui/fixedwindow.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/ingame/ingameidlerselection.h"
#include "game/interface/ingame/provincepanelhost.h"
#include "game/interface/ingame/siegeview.h"
#include "game/interface/panels/cityviewwindow.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "game/interface/panels/uncolonizedprovinceview.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"
#include "game/render/mapobjects.h"
#include "game/state/gamestate.h"

void CInGameIdler::BuildProvincePanels()
{
    // The host comes first because both panels are built on a reference to it.
    m_panelHost = std::make_unique<CProvincePanelHost>(*this);
    m_uncolonizedPanel = std::make_unique<CUncolonizedProvinceView>(*m_panelHost);
    m_colonizedPanel = std::make_unique<CColonizedProvinceView>(*m_panelHost);
    ShowLoadingText("LOAD_CITY", 2);
    m_cityView = std::make_unique<CCityViewWindow>(GetGui(), GetGraphics());
    m_cityView->SetUp();
}

CProvincePanelScreen* CInGameIdler::GetProvincePanelScreen()
{
    return m_panelHost.get();
}

void CInGameIdler::DestroyProvincePanels()
{
    // The panels go before the host that they refer to; resetting the host first would leave them
    // with a dangling reference.
    m_siegePanel.reset();
    m_colonizedPanel.reset();
    m_uncolonizedPanel.reset();
    m_panelHost.reset();
    if (m_cityView != nullptr)
        m_cityView->Hide();
    m_cityView.reset();
}

CProvinceView* CInGameIdler::GetProvincePanel() const
{
    // The uncolonized panel is returned only while shown. In every other case the colonized one is
    // returned, shown or not, so callers must test IsShown() themselves, and also for null, as
    // neither panel exists before BuildProvincePanels.
    if (m_uncolonizedPanel != nullptr && m_uncolonizedPanel->IsShown())
        return m_uncolonizedPanel.get();
    return m_colonizedPanel.get();
}

CFixedWindow* CInGameIdler::GetActiveSidePanel() const
{
    // The test for a shown panel is needed here since GetProvincePanel can return a hidden one.
    const CProvinceView* panel = GetProvincePanel();
    return panel != nullptr && panel->IsShown() ? panel->GetWindow() : nullptr;
}

void CInGameIdler::ShowProvincePanel(CProvince& province)
{
    if (m_colonizedPanel == nullptr || m_uncolonizedPanel == nullptr)
        return;
    HideBuildPanels();
    const CCountryTag owner = province.GetOwner();
    // A tag with index 0 or the letters XXX counts as no owner and gets the uncolonized panel. The
    // casts give both branches the common base type that the conditional needs.
    CProvinceView* chosen = owner.GetIndex() == 0 || owner.GetLetters() == "XXX"
                                ? static_cast<CProvinceView*>(m_uncolonizedPanel.get())
                                : static_cast<CProvinceView*>(m_colonizedPanel.get());
    chosen->SetProvince(&province);
    // At most one panel is shown at a time, so one Hide is enough. It may be the chosen panel
    // itself: a click from one colonized province to another hides the panel here and shows it
    // again below.
    if (m_colonizedPanel->IsShown())
        m_colonizedPanel->Hide();
    else if (m_uncolonizedPanel->IsShown())
        m_uncolonizedPanel->Hide();
    CFixedWindow* toolpane = m_mainWindow != nullptr ? m_mainWindow->GetWindow("toolpane") : nullptr;
    CFixedWindow* log = toolpane != nullptr ? toolpane->GetWindow("messagelog_window") : nullptr;
    // The anchor depends on the message log: the maximized one while its window is shown,
    // otherwise the minimized one. A missing toolpane or log window counts as a hidden log.
    SetWindowAt(chosen->GetWindow(), log != nullptr && log->IsShown() ? "pv_toolbar_maximized" : "pv_toolbar_minimized",
                false);
    chosen->Show();
    // Filled at once, so that the panel does not appear with the former province's data until
    // UpdateProvincePanel next runs.
    chosen->Update(static_cast<float>(m_clock->GetTime()), false);
    // Must follow Show(): PlaceCityView does nothing while no panel is shown.
    PlaceCityView();
    PlaceDiplomaticMessageIcons();
}

void CInGameIdler::HideProvincePanels()
{
    if (m_colonizedPanel != nullptr && m_colonizedPanel->IsShown())
        m_colonizedPanel->Hide();
    else if (m_uncolonizedPanel != nullptr && m_uncolonizedPanel->IsShown())
        m_uncolonizedPanel->Hide();
}

void CInGameIdler::CloseSidePanels()
{
    HideProvincePanels();
}

void CInGameIdler::SetCityViewProvince(CProvince* province)
{
    if (m_cityView != nullptr)
        m_cityView->SetProvince(province);
}

void CInGameIdler::CloseCityView()
{
    if (m_cityView != nullptr && m_cityView->IsShown())
        m_cityView->Hide();
}

void CInGameIdler::ToggleCityView()
{
    if (m_cityView == nullptr)
        return;
    if (m_cityView->IsShown()) {
        m_cityView->Hide();
        return;
    }
    // Placed before it is shown. With no province panel open, the view keeps the position it had.
    PlaceCityView();
    m_cityView->Show();
}

bool CInGameIdler::IsCityViewShown() const
{
    return m_cityView != nullptr && m_cityView->IsShown();
}

void CInGameIdler::PlaceCityView()
{
    // Right of the shown panel, level with its top.
    const CProvinceView* panel = GetProvincePanel();
    if (m_cityView == nullptr || panel == nullptr || !panel->IsShown())
        return;
    // With the panel's background at (10, 200) and 400 wide, the town's view is put at (410, 200).
    const CPoint at = panel->GetBackgroundPosition();
    const CPoint size = panel->GetBackgroundSize();
    m_cityView->SetPosition(at.x + size.x, at.y);
}

void CInGameIdler::UpdateCityView(float seconds)
{
    if (m_cityView == nullptr || !m_cityView->IsShown())
        return;
    // The view is updated wherever the cursor is; only the mouse events below depend on the cursor
    // being over it.
    m_cityView->Update(seconds);
    if (m_inputHandler == nullptr || !m_cityView->Contains(m_inputHandler->GetCursorPosInWindow()))
        return;
    // Key events pass through untouched, and an event that something else has already consumed is
    // not handled a second time.
    for (CGuiEvent& event : GetInputEvents())
        if (!event.IsKeyEvent() && !event.IsConsumed()) {
            m_cityView->HandleMouse(event, m_inputHandler);
            // The town's picking takes the click: none reaches the map below.
            event.Consume();
        }
}

void CInGameIdler::UpdateProvincePanel()
{
    CProvinceView* panel = GetProvincePanel();
    if (panel != nullptr && panel->IsShown())
        panel->Update(static_cast<float>(m_clock->GetTime()), false);
}

CTooltipText CInGameIdler::GetProvincePanelTooltip(const CWidget& widget) const
{
    CProvinceView* panel = GetProvincePanel();
    if (panel == nullptr || !panel->IsShown())
        return {};
    // The character selection window is asked first: its elements get their tooltip without having
    // to pass the panel's own ownership test below.
    if (auto* owned = dynamic_cast<CColonizedProvinceView*>(panel))
        if (const CCharacterSelectionView* selection = owned->GetSelectionWindow();
            selection != nullptr && selection->IsShown() && selection->OwnsElement(widget))
            return panel->GetTooltip(widget);
    // An element with the province view's name is let through whoever owns it; any other must
    // belong to the panel.
    if (widget.GetName() != PROVINCE_VIEW_NAME && !panel->OwnsElement(widget))
        return {};
    return panel->GetTooltip(widget);
}

void CInGameIdler::CloseSiegePanel()
{
    if (m_siegePanel == nullptr)
        return;
    // The message icons are placed again only when a siege panel was really closed, as the early
    // return skips both steps.
    m_siegePanel.reset();
    PlaceDiplomaticMessageIcons();
}

void CInGameIdler::OnProvinceClicked(CProvince& province)
{
    // Whatever the click leads to, the former siege panel is closed first, so it never stays open
    // for another province.
    CloseSiegePanel();
    const CCountryTag player = GetPlayerTag();
    const std::shared_ptr<CSiegeCombat>& siege = province.GetSiege();
    // The controller is compared, not the owner: a besieged province that the player owns but does
    // not control opens no siege panel.
    if (siege != nullptr && siege->IsValid() && player.IsValid() && province.GetController() == player) {
        CloseProvincePanels();
        m_siegePanel = std::make_unique<CSiegeView>(siege, m_selection->host, GetGui());
        if (CFixedWindow* window = m_siegePanel->GetWindow())
            window->BringToFront();
        if (IsDomesticViewShown())
            ToggleDomesticViews();
        // m_currentView keeps its value after the views are closed, so diplomacy is replaced here
        // by the dynastic view.
        if (m_currentView == CDomesticView::DIPLOMACY)
            m_currentView = CDomesticView::DYNASTIC;
        HideBuildPanels();
        CloseMenu();
        PlaceDiplomaticMessageIcons();
        return;
    }
    const CCountryTag& owner = province.GetOwner();
    // The same two marks of an ownerless province as in ShowProvincePanel, with a valid tag
    // required as well.
    const bool owned = owner.IsValid() && owner.GetIndex() != 0 && owner.GetLetters() != "XXX";
    // Only the diplomacy view on the screen takes the click: once closed,
    // the province opens its panel as with any other view.
    if (m_currentView == CDomesticView::DIPLOMACY && IsDomesticViewShown() && owned &&
        owner.GetIndex() != player.GetIndex()) {
        // Reached for another country's province only; the player's own and ownerless ones go on
        // to the panels below.
        OpenDiplomaticActionsOnSelection();
        if (m_mapMode == MAP_MODE_DIPLOMACY)
            SetMapModeDiplomacy();
        return;
    }
    // An open build panel may take the province and end the click. It has to be asked before
    // ShowProvincePanel, which hides the build panels.
    if (MoveBuildPanelTo(province))
        return;
    if (m_currentView == CDomesticView::DIPLOMACY)
        m_currentView = CDomesticView::DYNASTIC;
    ShowProvincePanel(province);
}

void CInGameSelection::OnProvinceClicked(const CMapItem& item)
{
    // The map keeps one item a province: the province is the one whose
    // item was clicked.
    CMapObjects* objects = screen.GetMapObjects();
    const CGameState* game = GetGameState();
    if (objects == nullptr)
        return;
    // Province ids are searched from 1, and items are compared by address. The search ends at the
    // first match, even if the state has no province for that id.
    for (int32_t id = 1; id < game->GetProvinceCount(); ++id)
        if (objects->GetProvinceItem(id) == &item) {
            if (CProvince* province = game->GetProvince(id))
                screen.OnProvinceClicked(*province);
            return;
        }
}
