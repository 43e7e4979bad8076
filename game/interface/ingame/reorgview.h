// The reorganisation window ("reorg_window"): two units of one province side
// by side ("left_list", "right_list"), one row a regiment or ship; a row's
// "transferbutton" moves its subunit to the other unit ("transfer_subunit").
// The unit panel opens it on the first and the second selected unit and
// checks it every frame: it closes once the units stand apart or one is
// gone, and rebuilds its lists when a unit's subunit count changed. Closing
// it disbands a unit that transfers emptied.
//
// The window holds the units and the rows their subunits by id, found again
// before each use.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/script/id.h"

#include <string>

class CFixedWindow;
class CListBox;
class CSubunit;
class CUnit;
class IUnitPanelScreen;

class CReorgEntry final : public CListEntry
{
public:
    CReorgEntry(IUnitPanelScreen& screen, CGuiManager& gui, const CSubunit& subunit, const CUnit& target,
                const std::string& templateName);
    ~CReorgEntry() override;

    // Shows the row, its bands and loyalty mark as the subunit has them.
    void Show() override;

    // Plays "transferregimentship" and posts "transfer_subunit" while both
    // the subunit and the target are there and the subunit's unit is not
    // fighting.
    void OnTransfer();
    const CId& GetSubunitId() const { return m_subunit; }

private:
    void ShowMarks(const CSubunit& subunit);

    IUnitPanelScreen& m_screen;
    CId m_subunit;
    CId m_target;
    CMemberCallback m_transferCallback;
};

class CReorgView
{
public:
    CReorgView(IUnitPanelScreen& screen, CGuiManager& gui);
    ~CReorgView();

    CReorgView(const CReorgView&) = delete;
    CReorgView& operator=(const CReorgView&) = delete;

    void SetUnits(const CUnit& left, const CUnit& right);
    void Open();
    // False when the window must close: a unit is gone or the two stand in
    // different provinces. A changed subunit count refills both lists.
    bool Check();
    // Hides the window; a unit left without subunits is disbanded.
    void Close();

    bool IsShown() const { return m_shown; }
    CFixedWindow* GetWindow() const { return m_window; }
    const CId& GetLeftUnit() const { return m_left; }
    const CId& GetRightUnit() const { return m_right; }
    // Asked when the close button is clicked.
    std::function<void()> onCloseRequest;

private:
    void FillList(CListBox* list, const CUnit& source, const CUnit& target, const std::string& templateName);

    IUnitPanelScreen& m_screen;
    CGuiManager& m_gui;
    CFixedWindow* m_window = nullptr;
    CId m_left;
    CId m_right;
    bool m_shown = false;
    CMemberCallback m_closeCallback;
};
