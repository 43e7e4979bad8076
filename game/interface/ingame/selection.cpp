/*
 * Turns clicks, dragged boxes and control groups into changes of one shared CMapSelection, and
 * tells the screen whenever a selection starts afresh. Press records the point from which GetBox
 * spans the box; Click and BoxSelect end the press by clearing the pending flag, while Release
 * clears only the on-map flag. Clicks and boxes add items through TryAdd, which also forgets the
 * recalled control group. Recalling a group adds its units directly and sets the group number
 * itself at the end.
 */
#include "game/interface/ingame/selection.h"

#include "engine/script/idtables.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/military/unit.h"

#include <cmath>

CMapSelectionControl::CMapSelectionControl(CMapSelection& selection, ISelectionScreen& screen)
    : m_selection(selection), m_screen(screen)
{
}

void CMapSelectionControl::Press(float x, float y)
{
    m_pressPending = true;
    m_pressOnMap = true;
    m_pressX = x;
    m_pressY = y;
}

bool CMapSelectionControl::MovedSincePress(float x, float y) const
{
    // Each axis is tested alone, so a move of 0.9 on both does not count, though the straight
    // distance is about 1.27.
    return m_pressPending && (std::fabs(x - m_pressX) >= 1.0f || std::fabs(y - m_pressY) >= 1.0f);
}

bool CMapSelectionControl::Release()
{
    const bool onMap = m_pressOnMap;
    m_pressOnMap = false;
    return onMap;
}

bool CMapSelectionControl::TryAdd(CMapItem& item)
{
    if (!m_selection.CanAdd(item))
        return false;
    m_selection.Add(item);
    m_controlGroup = -1;
    return true;
}

void CMapSelectionControl::StartNewSelection(CMapItem* picked)
{
    m_selection.Clear();
    m_screen.OnNewSelection();
    if (picked == nullptr)
        return;
    if (picked->GetItemKind() == MAP_ITEM_PROVINCE)
        m_screen.OnProvinceClicked(*picked);
    TryAdd(*picked);
}

void CMapSelectionControl::Click(CMapItem* picked, bool shift)
{
    m_pressPending = false;
    if (!shift || picked == nullptr) {
        StartNewSelection(picked);
        return;
    }
    if (picked->IsSelected()) {
        m_selection.Remove(*picked);
        return;
    }
    if (TryAdd(*picked))
        return;
    // Reached with Shift when the item was refused: with nothing selected the click acts as a
    // plain one, otherwise the selection stays.
    if (m_selection.IsEmpty())
        StartNewSelection(picked);
}

// Works for a drag in any direction: (100, 200) to (40, 260) gives the centre (70, 230) and sides
// of 60. A level drag has height 0, which becomes 1, so the box always has an area.
SSelectionBox CMapSelectionControl::SpanBox(float x0, float y0, float x1, float y1)
{
    SSelectionBox box;
    box.centreX = (x0 + x1) * 0.5f;
    box.centreY = (y0 + y1) * 0.5f;
    box.width = std::fabs(x1 - x0);
    box.height = std::fabs(y1 - y0);
    if (box.width < 0.0001f)
        box.width = 1.0f;
    if (box.height < 0.0001f)
        box.height = 1.0f;
    return box;
}

SSelectionBox CMapSelectionControl::GetBox(float x, float y) const
{
    return SpanBox(m_pressX, m_pressY, x, y);
}

void CMapSelectionControl::BoxSelect(const std::vector<CUnit*>& playerUnits,
                                     const std::function<bool(const CUnit&)>& inBox, bool shift, bool panelEmpty)
{
    m_pressPending = false;
    if (panelEmpty || !shift) {
        m_selection.Clear();
        m_screen.OnNewSelection();
        m_screen.HideBuildViews();
    }
    // Armies first: a selection holds one kind, so the navies join only
    // when the box caught no army.
    for (const bool navies : {false, true})
        for (CUnit* unit : playerUnits) {
            if (unit == nullptr || unit->IsNavy() != navies)
                continue;
            // Only armies must stand in a land province; a navy is tested by the box alone.
            if (!navies) {
                const CProvince* location = unit->GetLocationProvince();
                if (location == nullptr || !location->IsLand())
                    continue;
            }
            if (inBox(*unit))
                TryAdd(*unit);
        }
}

void CMapSelectionControl::Order(CProvince* target, bool shift)
{
    if (target != nullptr)
        m_selection.GiveOrder(*target, shift);
}

void CMapSelectionControl::StoreControlGroup(int32_t index)
{
    if (index < 0 || index >= CONTROL_GROUP_COUNT)
        return;
    std::vector<CId> ids;
    for (const CMapItem* item : m_selection.GetItems())
        if (const auto* unit = dynamic_cast<const CUnit*>(item))
            ids.push_back(unit->GetId());
    // A selection without units, such as a province, leaves the stored group as it was instead of
    // emptying it.
    if (!ids.empty())
        m_groups[static_cast<size_t>(index)] = std::move(ids);
}

CUnit* CMapSelectionControl::RecallControlGroup(int32_t index)
{
    if (index < 0 || index >= CONTROL_GROUP_COUNT)
        return nullptr;
    // Taking a unit out with Shift keeps the group number, so the group still counts as called up
    // and the first remaining unit is answered.
    if (index == m_controlGroup && !m_selection.IsEmpty()) {
        CMapItem* first = m_selection.GetFirst();
        const int32_t kind = first->GetItemKind();
        return kind == MAP_ITEM_ARMY || kind == MAP_ITEM_NAVY ? dynamic_cast<CUnit*>(first) : nullptr;
    }
    m_selection.Clear();
    m_screen.OnNewSelection();
    m_screen.HideBuildViews();
    // A unit gone since the group was made is passed over.
    for (const CId& id : m_groups[static_cast<size_t>(index)])
        if (CUnit* unit = FindObjectById<CUnit>(id); unit != nullptr && m_selection.CanAdd(*unit))
            m_selection.Add(*unit);
    m_controlGroup = index;
    return nullptr;
}

const std::vector<CId>& CMapSelectionControl::GetGroupIds(int32_t index) const
{
    // The result is a reference, so an index out of range needs an empty list that outlives the
    // call.
    static const std::vector<CId> none;
    return index >= 0 && index < CONTROL_GROUP_COUNT ? m_groups[static_cast<size_t>(index)] : none;
}
