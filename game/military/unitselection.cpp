// A unit in the player's selection on the map, and the player's move orders
// given there.
#include "engine/platform/audio/sound.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

// Moves a unit into and out of the player's selection and turns the player's move orders into
// posted commands. Selecting and deselecting mirror each other across the province, the map view
// and the screen's unit panel, each told only if it exists. A move order changes no path here: it
// goes out through IUnitOrders, while the marker and sound respond at once.
void CUnit::Select(CMapSelection&)
{
    // The province shows the selected unit for the units standing with it.
    if (CProvince* province = GetLocationProvince())
        province->SetSelectedUnit(this);
    if (m_mapView != nullptr)
        m_mapView->OnSelected();
    GetSoundManager().PlaySound(m_navy ? "navy_selected" : "army_selected");
    if (IGameScreen* screen = GetGameScreen())
        screen->AddUnitToPanel(*this);
}

void CUnit::Deselect()
{
    // The province may show another unit by now, so only this unit's own entry is cleared.
    if (CProvince* province = GetLocationProvince())
        if (province->GetSelectedUnit() == this)
            province->SetSelectedUnit(nullptr);
    if (m_mapView != nullptr)
        m_arrowState = m_mapView->OnDeselected();
    if (IGameScreen* screen = GetGameScreen())
        screen->RemoveUnitFromPanel(*this);
}

void CUnit::OrderMove(CProvince& target, bool append)
{
    if (m_mapView == nullptr || m_subunits.empty() || m_retreating)
        return;
    IUnitOrders* orders = GetUnitOrders();
    // An order to the unit's own province stops it, unless appended to a march under way, which
    // may lead back here.
    if (target.GetId() == m_location && !(append && IsMoving())) {
        if (orders != nullptr)
            orders->PostCancelMovement(*this);
        return;
    }
    const bool local = IsPlayerCountry(m_owner);
    if (CanMoveTo(target)) {
        if (IsSelected())
            m_mapView->ShowOrderMarker(target.GetId(), true);
        if (orders != nullptr)
            orders->PostPlayerMoveOrder(*this, target, !append);
        if (local)
            GetSoundManager().PlaySound(m_navy ? "navy_move" : "army_move");
        return;
    }
    if (IsSelected())
        m_mapView->ShowOrderMarker(target.GetId(), false);
    if (local)
        GetSoundManager().PlaySound("illegal_move");
}
