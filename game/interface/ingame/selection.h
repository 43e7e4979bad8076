// The player's hand on the map's selection: a left click selects what lies
// under the mouse (with Shift it adds the item or takes a selected one out),
// a dragged box selects the player's units inside it, and a right click
// orders the selected units to the province under the mouse.
//
// A selection holds items of one kind (CMapSelection): a click on a navy
// while armies are selected, with Shift, leaves the selection as it is, and
// a box takes the armies it catches over the navies.
//
// The screen does the picking and says which units the box holds; what a
// new selection closes around it (the unit panel, the peace view, a shown
// domestic view, the build views) is the screen's too (ISelectionScreen).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/id.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CMapItem;
class CMapSelection;
class CProvince;
class CUnit;

class ISelectionScreen
{
public:
    ISelectionScreen() = default;
    virtual ~ISelectionScreen() = default;

    ISelectionScreen(const ISelectionScreen&) = delete;
    ISelectionScreen& operator=(const ISelectionScreen&) = delete;

    // A new selection starts: the unit panel is emptied, the peace view
    // closed and a shown domestic view hidden.
    virtual void OnNewSelection() = 0;
    // The army, navy and buildings build views are hidden.
    virtual void HideBuildViews() = 0;
    // A province was clicked into a new selection: the build views hide
    // unless the player owns it.
    virtual void OnProvinceClicked(const CMapItem& province) = 0;
};

// The rectangle a dragged box spans on the screen: its centre, width and
// height (a side below 0.0001 counts as 1).
struct SSelectionBox
{
    float centreX = 0.0f;
    float centreY = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

class CMapSelectionControl
{
public:
    CMapSelectionControl(CMapSelection& selection, ISelectionScreen& screen);

    // The left button went down over the map at the point.
    void Press(float x, float y);
    bool IsPressPending() const { return m_pressPending; }
    bool IsPressOnMap() const { return m_pressOnMap; }
    std::pair<float, float> GetPressPosition() const { return {m_pressX, m_pressY}; }
    // The press is pending and the mouse is at least a pixel away from it.
    bool MovedSincePress(float x, float y) const;
    // The left button came up: clears the press on the map; answers whether
    // the press was on the map (else the release belongs to no click).
    bool Release();

    // A click on the map with what lies under the mouse (null for nothing).
    void Click(CMapItem* picked, bool shift);
    // The box from the press to the point.
    SSelectionBox GetBox(float x, float y) const;
    static SSelectionBox SpanBox(float x0, float y0, float x1, float y1);
    // The box is released: the press ends; unless Shift keeps a shown
    // selection, a new one starts; then of the player's units, in order,
    // the armies in a land province and inside the box (`inBox`) join, then
    // the navies.
    void BoxSelect(const std::vector<CUnit*>& playerUnits, const std::function<bool(const CUnit&)>& inBox, bool shift,
                   bool panelEmpty);
    // The right click's order to the province, queued with Shift; nothing
    // over no province.
    void Order(CProvince* target, bool shift);

    // The control group last called up; -1 after anything joins the
    // selection.
    int32_t GetControlGroup() const { return m_controlGroup; }
    void SetControlGroup(int32_t group) { m_controlGroup = group; }

    // The control groups 0 to 9, each the ids of its units.
    static constexpr int32_t CONTROL_GROUP_COUNT = 10;
    // The selected units become the group, in the selection's order;
    // nothing when no unit is selected.
    void StoreControlGroup(int32_t index);
    // The group's key without Control. The group called up last, with units
    // selected: answers the first selected unit, for the map to centre on,
    // and changes nothing. Any other group: a new selection of the group's
    // units that still exist and fit together; null.
    CUnit* RecallControlGroup(int32_t index);
    // The ids of the group; empty for an index outside 0 to 9.
    const std::vector<CId>& GetGroupIds(int32_t index) const;

private:
    void StartNewSelection(CMapItem* picked);
    bool TryAdd(CMapItem& item);

    CMapSelection& m_selection;
    ISelectionScreen& m_screen;
    bool m_pressPending = false;
    bool m_pressOnMap = false;
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    int32_t m_controlGroup = -1;
    std::array<std::vector<CId>, CONTROL_GROUP_COUNT> m_groups;
};
