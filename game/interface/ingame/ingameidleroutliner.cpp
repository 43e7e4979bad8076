// The in-game screen's side of the outliner: the top bar's buttons and what
// the outliner's rows do to the screen (IOutlinerScreen).
#include "game/interface/ingame/ingameidler.h"
#include "game/interface/ingame/ingameidlerselection.h"
#include "game/interface/ingame/selection.h"
#include "game/interface/outliner/outliner.h"

#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/render/mapobjects.h"
#include "game/state/gamestate.h"

#include <algorithm>

void CInGameIdler::ToggleOutliner()
{
    if (m_outliner == nullptr)
        return;
    // Closing works in any state, while opening needs a game in progress. The state is only peeked
    // at and may be null.
    if (m_outliner->IsOpen()) {
        m_outliner->Close();
        return;
    }
    CGameState* game = PeekGameState();
    if (game != nullptr && game->IsInGame())
        m_outliner->Open();
}

void CInGameIdler::ShowOutlinerConfiguration()
{
    if (m_outliner != nullptr)
        m_outliner->ShowConfiguration();
}

void CInGameIdler::Select(CMapItem& item)
{
    CMapSelection& selection = GetSelection();
    // An item that the selection refuses is dropped silently and the selection stays as it was.
    if (selection.CanAdd(item))
        selection.Add(item);
}

void CInGameIdler::SelectProvince(const CProvince& province)
{
    CMapObjects* objects = GetMapObjects();
    // A province without an item on the map, or a call before the map objects exist, selects
    // nothing.
    if (CMapItem* item = objects != nullptr ? objects->GetProvinceItem(province.GetId()) : nullptr)
        Select(*item);
}

bool CInGameIdler::IsProvinceSelected(const CProvince& province)
{
    CMapObjects* objects = GetMapObjects();
    const CMapItem* item = objects != nullptr ? objects->GetProvinceItem(province.GetId()) : nullptr;
    return item != nullptr && item->IsSelected();
}

void CInGameIdler::Deselect(CMapItem& item)
{
    GetSelection().Remove(item);
}

void CInGameIdler::CloseOpenViews()
{
    // The call is a toggle: without the test it would open the views when they are closed.
    if (IsDomesticViewShown())
        ToggleDomesticViews();
    CloseMenu();
}

int32_t CInGameIdler::FindUnitGroup(const CUnit& unit) const
{
    // Groups are searched from 0 upwards and the first that holds the unit's id wins: a unit in
    // groups 2 and 5 gives 2. A unit in no group gives -1, so callers must not use the result as
    // an index untested.
    for (int32_t i = 0; i < CMapSelectionControl::CONTROL_GROUP_COUNT; ++i) {
        const std::vector<CId>& ids = GetControlGroup(i);
        if (std::find(ids.begin(), ids.end(), unit.GetId()) != ids.end())
            return i;
    }
    return -1;
}
