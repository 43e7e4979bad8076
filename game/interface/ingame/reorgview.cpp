/*
 * Puts two units side by side and turns a click on a row into a transfer order. SetUnits stores
 * the two ids, Open looks the units up and fills both lists, and Check compares the row counts
 * with the units' subunit counts, refilling through Open when they differ. A row posts its command
 * and changes no list itself, so the rows follow only when Check sees the new counts. Close hides
 * the window and posts the disbanding of an emptied unit.
 */
#include "game/interface/ingame/reorgview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/script/idtables.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/interface/panels/buildview.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"

#include <cmath>
#include <vector>

// --- A row ------------------------------------------------------------------------

CReorgEntry::CReorgEntry(IUnitPanelScreen& screen, CGuiManager& gui, const CSubunit& subunit, const CUnit& target,
                         const std::string& templateName)
    : CListEntry(gui, nullptr, templateName), m_screen(screen), m_subunit(subunit.GetId()), m_target(target.GetId())
{
    m_transferCallback.onClick = [this] { OnTransfer(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    unitpanel::SetText(window, "subunit_name", subunit.GetName());
    // The second frame is the category plus one: category 0 shows frame 1, category 2 shows frame
    // 3.
    if (CIcon* type = window->GetIcon("unit_type"))
        type->SetSecondFrame(static_cast<int16_t>(subunit.GetCategory() + 1));
    if (CButton* transfer = window->GetButton("transferbutton"))
        transfer->AddListener(&m_transferCallback);
    // An invalid owner tag gives a null owner, and the type's name is then asked for with that
    // null.
    const CCountry* owner = subunit.GetOwnerTag().IsValid() ? subunit.GetOwnerTag().GetCountry() : nullptr;
    if (subunit.GetType() != nullptr)
        unitpanel::SetText(window, "subunit_type", GetUnitTypeName(*subunit.GetType(), owner));
    unitpanel::SetText(window, "subunit_strength", subunit.GetStrengthText());
    ShowMarks(subunit);
}

// Exactly one of the two bands is wanted, so both are set from the same test. The constructor
// calls this for a new row and Show calls it again each time the row is shown.
void CReorgEntry::ShowMarks(const CSubunit& subunit)
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    unitpanel::ShowIf(window->GetIcon("band_reorg_regiment"), !subunit.IsMercenary());
    unitpanel::ShowIf(window->GetIcon("band_reorg_mercenary_regiment"), subunit.IsMercenary());
    unitpanel::ShowIf(window->GetIcon("icon_loyal"), subunit.HasPersonalLoyalty());
}

void CReorgEntry::Show()
{
    // The base class goes first, so that the marks have the last word on which icons are visible.
    // A subunit that is gone leaves the icons as the base class left them.
    CListEntry::Show();
    if (const CSubunit* subunit = m_subunit.IsNull() ? nullptr : FindObjectById<CSubunit>(m_subunit))
        ShowMarks(*subunit);
}

CReorgEntry::~CReorgEntry()
{
    // The button holds a pointer to m_transferCallback, a member of this row, so it must be taken
    // off before the member is destroyed.
    if (CFixedWindow* window = GetWindow())
        if (CButton* transfer = window->GetButton("transferbutton"))
            transfer->RemoveListener(&m_transferCallback);
    m_transferCallback.Reset();
}

void CReorgEntry::OnTransfer()
{
    // Either object may have gone since the row was made, so both are looked up at the click and a
    // missing one ends it silently, without sound or command.
    const CUnit* target = m_target.IsNull() ? nullptr : FindObjectById<CUnit>(m_target);
    const CSubunit* subunit = m_subunit.IsNull() ? nullptr : FindObjectById<CSubunit>(m_subunit);
    if (target == nullptr || subunit == nullptr)
        return;
    // A subunit that belongs to no unit passes this test.
    if (subunit->GetUnit() != nullptr && subunit->GetUnit()->IsInCombat())
        return;
    CSoundManager& sounds = GetSoundManager();
    // Quick clicks on several rows do not stack the sound: while it still plays it is not started
    // again, but each click still posts its command.
    const int32_t sound = sounds.FindSound("transferregimentship", true);
    if (!sounds.IsPlaying(sound))
        sounds.PlayOnce(sound);
    // The lists follow on the next check, once the command has run.
    m_screen.PostUnitCommand(std::make_unique<CTransferSubunitCommand>(*target, *subunit, false));
}

// --- The window ---------------------------------------------------------------------

CReorgView::CReorgView(IUnitPanelScreen& screen, CGuiManager& gui) : m_screen(screen), m_gui(gui)
{
    // The click only passes the wish on; hiding and disbanding wait for whoever set onCloseRequest
    // to call Close. The test is needed because calling an empty std::function throws.
    m_closeCallback.onClick = [this] {
        if (onCloseRequest)
            onCloseRequest();
    };
    // Without the window the object still lives with a null m_window, which the other methods test
    // before they use it.
    m_window = gui.CreateWindow("reorg_window");
    if (m_window == nullptr)
        return;
    if (CButton* close = m_window->GetButton("closebutton"))
        close->AddListener(&m_closeCallback);
    m_window->Hide();
}

CReorgView::~CReorgView()
{
    // The manager is asked first whether it still has the window, since the pointer may have
    // outlived it. The rows go before the window closes, so that their destructors can still reach
    // their buttons.
    if (m_window != nullptr && m_gui.Contains(m_window)) {
        for (const char* name : {"left_list", "right_list"})
            if (CListBox* list = m_window->GetListBox(name))
                list->DestroyAllRows();
        if (CButton* close = m_window->GetButton("closebutton"))
            close->RemoveListener(&m_closeCallback);
        m_window->Close();
    }
    m_closeCallback.Reset();
}

void CReorgView::SetUnits(const CUnit& left, const CUnit& right)
{
    // Only the ids change here; nothing is drawn until Open runs, so set the units before opening.
    m_left = left.GetId();
    m_right = right.GetId();
}

void CReorgView::FillList(CListBox* list, const CUnit& source, const CUnit& target, const std::string& templateName)
{
    if (list == nullptr)
        return;
    // The place is read before the rows are destroyed, as emptying the list could move the
    // scrollbar. It is kept in thousandths: a value of 0.25 becomes 250. Rounding matters because
    // a plain cast would lose one when the product falls just short of a whole number. The -1
    // stands for no scrollbar and is never set.
    CScrollbar* scrollbar = list->GetScrollbar();
    const int32_t place =
        scrollbar != nullptr ? static_cast<int32_t>(std::lround(scrollbar->GetValue() * 1000.0f)) : -1;
    list->DestroyAllRows();
    for (const std::unique_ptr<CSubunit>& subunit : source.GetSubunits())
        list->AddRow(new CReorgEntry(m_screen, m_gui, *subunit, target, templateName), false);
    // A refill after a transfer keeps the player's place.
    if (scrollbar != nullptr)
        scrollbar->SetValue(place, false);
    // Runs once for the whole refill, after the rows and the scroll place are in.
    list->Layout();
}

void CReorgView::Open()
{
    // When the window or a unit is missing, nothing changes, m_shown included.
    const CUnit* left = m_left.IsNull() ? nullptr : FindObjectById<CUnit>(m_left);
    const CUnit* right = m_right.IsNull() ? nullptr : FindObjectById<CUnit>(m_right);
    if (m_window == nullptr || left == nullptr || right == nullptr)
        return;
    // The units swap roles between the two calls: a row's target is the unit of the opposite list.
    FillList(m_window->GetListBox("left_list"), *left, *right, "reorg_entry");
    FillList(m_window->GetListBox("right_list"), *right, *left, "reorg_entry_right");
    unitpanel::SetText(m_window, "unitname_1", left->GetName());
    unitpanel::SetText(m_window, "unitname_2", right->GetName());
    m_window->Show();
    m_shown = true;
}

// Closes nothing itself; the caller must act on false. The units are tested before the window, so
// a lost unit is reported even when there is no window.
bool CReorgView::Check()
{
    const CUnit* left = m_left.IsNull() ? nullptr : FindObjectById<CUnit>(m_left);
    const CUnit* right = m_right.IsNull() ? nullptr : FindObjectById<CUnit>(m_right);
    if (left == nullptr || right == nullptr || left->GetLocation() != right->GetLocation())
        return false;
    if (m_window == nullptr)
        return true;
    const CListBox* leftList = m_window->GetListBox("left_list");
    const CListBox* rightList = m_window->GetListBox("right_list");
    // With 5 and 3 rows, moving one subunit to the right makes the units 4 and 4, so both lists
    // are out of date. Open rebuilds both even if only one count differs, and it cannot turn back
    // here because both units and the window were just found.
    if ((leftList != nullptr && leftList->GetRowCount() != left->GetSubunitCount()) ||
        (rightList != nullptr && rightList->GetRowCount() != right->GetSubunitCount())) {
        m_window->Hide();
        Open();
    }
    return true;
}

// When the screen itself is being left, no command is posted. Otherwise, if all 3 regiments of the
// left unit went to the right one, the left counts 0 and is disbanded, while the right is kept.
// The ids stay set after closing.
void CReorgView::Close()
{
    if (m_window != nullptr)
        m_window->Hide();
    // Only units still there, and only empty ones.
    if (!m_screen.IsLeavingScreen())
        for (const CId& id : {m_left, m_right})
            if (const CUnit* unit = id.IsNull() ? nullptr : FindObjectById<CUnit>(id);
                unit != nullptr && unit->GetSubunitCount() == 0)
                m_screen.PostUnitCommand(std::make_unique<CDisbandUnitCommand>(*unit));
    m_shown = false;
}
