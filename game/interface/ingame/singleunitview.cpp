/*
 * Shows a single unit with a list row for each of its subunits, and posts its orders as commands
 * through the screen. The panel and its rows keep ids rather than pointers and look the object up
 * on each use, so one that has gone is passed over. SetUnit stores the id, Rebuild makes the rows
 * and shows the window, and Refresh updates what is there, going back to Rebuild when the number
 * of subunits has changed. CanAttachToRegion decides whether the attach button is enabled, and
 * GetTooltip explains the buttons.
 */
#include "game/interface/ingame/singleunitview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/interface/panels/buildview.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"

#include <algorithm>
#include <vector>

namespace
{
// A longer name is cut to its first NAME_CUT characters and "...".
constexpr size_t NAME_SHOWN = 24;
constexpr size_t NAME_CUT = 20;

// A missing owner, capital or region gives null, so a caller comparing the result with another
// region must rule out that both are null.
const CRegion* RegionOfCapital(const CUnit& unit)
{
    const CCountry* owner = unit.GetOwner().IsValid() ? unit.GetOwner().GetCountry() : nullptr;
    const CProvince* capital = owner != nullptr ? owner->GetCapitalProvince() : nullptr;
    return capital != nullptr ? capital->GetFirstRegion() : nullptr;
}

// Where a province lies in several regions, the first one counts. The same rule is used for the
// capital, so the two results can be compared by pointer.
const CRegion* RegionHere(const CUnit& unit)
{
    const CProvince* place = unit.GetLocationProvince();
    return place != nullptr ? place->GetFirstRegion() : nullptr;
}
} // namespace

// Names of up to 24 characters stay whole; one of 25 becomes 20 and three dots, 23 in all. The
// length is that of the std::string, so it counts bytes.
std::string SubunitRowName(const std::string& name)
{
    return name.size() > NAME_SHOWN ? name.substr(0, NAME_CUT) + "..." : name;
}

// The region is known to be non-null before it is compared with the capital's. An owner without a
// capital gives null there, which never matches and so does not forbid attaching. The province's
// owner is compared with the player, not with the unit's owner.
bool CanAttachToRegion(const CUnit& unit, const CCountryTag& player)
{
    const CRegion* region = RegionHere(unit);
    const CProvince* place = unit.GetLocationProvince();
    return unit.IsArmy() && region != nullptr && !unit.HasRegion() && unit.GetLeader().GetId().IsNull() &&
           region != RegionOfCapital(unit) && place != nullptr && player.IsValid() &&
           place->GetOwner().GetIndex() == player.GetIndex();
}

// --- A row ------------------------------------------------------------------------

CSubunitEntry::CSubunitEntry(CGuiManager& gui, const CSubunit& subunit)
    : CListEntry(gui, nullptr, "subunit_entry"), m_subunit(subunit.GetId())
{
    if (CFixedWindow* window = GetWindow()) {
        unitpanel::ShowIf(window->GetIcon("band_regiment"), !subunit.IsMercenary());
        unitpanel::ShowIf(window->GetIcon("band_mercenary_regiment"), subunit.IsMercenary());
        // The row and its parts carry the regiment's id ("type_number"),
        // by which the screen finds the regiment that a tooltip explains;
        // the window still finds them by the names they were made with.
        window->SetName(std::to_string(subunit.GetId().GetType()) + "_" +
                        std::to_string(subunit.GetId().GetNumber()));
    }
    Refresh();
}

void CSubunitEntry::ShowMarks(const CSubunit& subunit)
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    unitpanel::ShowIf(window->GetIcon("band_regiment"), !subunit.IsMercenary());
    unitpanel::ShowIf(window->GetIcon("band_mercenary_regiment"), subunit.IsMercenary());
    unitpanel::ShowIf(window->GetIcon("icon_loyal"), subunit.HasPersonalLoyalty());
}

// The marks are set after the base class has shown the row, so they have the last word on which
// icons are visible.
void CSubunitEntry::Show()
{
    CListEntry::Show();
    if (const CSubunit* subunit = m_subunit.IsNull() ? nullptr : FindObjectById<CSubunit>(m_subunit))
        ShowMarks(*subunit);
}

// A hidden row is skipped and keeps its old texts; showing it again renews only the marks, and the
// texts follow with the next Refresh.
void CSubunitEntry::Refresh()
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr || !window->IsShown())
        return;
    const CSubunit* subunit = m_subunit.IsNull() ? nullptr : FindObjectById<CSubunit>(m_subunit);
    // A subunit that has gone leaves the row's last texts in place. The row itself is removed by
    // the panel, once its own Refresh finds that the counts differ.
    if (subunit == nullptr)
        return;
    unitpanel::SetText(window, "subunit_name", SubunitRowName(subunit->GetName()));
    unitpanel::SetText(window, "subunit_amount", subunit->GetStrengthText());
    const CCountry* owner = subunit->GetOwnerTag().IsValid() ? subunit->GetOwnerTag().GetCountry() : nullptr;
    if (subunit->GetType() != nullptr)
        unitpanel::SetText(window, "subunit_type", GetUnitTypeName(*subunit->GetType(), owner));
    // Categories count from 0 and the icon's frames from 1, so category 2 takes frame 3.
    if (CIcon* type = window->GetIcon("icon_type"))
        type->SetSecondFrame(static_cast<int16_t>(subunit->GetCategory() + 1));
    unitpanel::ShowIf(window->GetIcon("icon_loyal"), subunit->HasPersonalLoyalty());
}

// --- The panel ----------------------------------------------------------------------

CSingleUnitView::CSingleUnitView(IUnitPanelScreen& screen, CGuiManager& gui) : m_screen(screen), m_gui(gui)
{
    m_window = gui.CreateWindow("single_unitpanel");
    Bind("next_unit_button", m_nextCallback, &CSingleUnitView::OnNextUnit);
    Bind("prev_unit_button", m_previousCallback, &CSingleUnitView::OnPreviousUnit);
    Bind("consolidate_button", m_consolidateCallback, &CSingleUnitView::OnConsolidate);
    Bind("attach_to_region_button", m_attachCallback, &CSingleUnitView::OnAttachToRegion);
    Bind("detach_from_region_button", m_detachCallback, &CSingleUnitView::OnDetachFromRegion);
    // The panel starts hidden, having no unit yet; Rebuild shows it.
    if (m_window != nullptr)
        m_window->Hide();
}

CSingleUnitView::~CSingleUnitView()
{
    // Nothing is touched unless the GUI still holds the window. Rows and listeners go first, as
    // they are reached through the window that Close ends.
    if (m_window != nullptr && m_gui.Contains(m_window)) {
        if (CListBox* list = m_window->GetListBox("subunitlist"))
            list->DestroyAllRows();
        // These pairs must match the Bind calls in the constructor. A button added there but not
        // here would keep a pointer to a callback that is destroyed with the panel.
        for (const auto& [name, callback] :
             std::vector<std::pair<const char*, CMemberCallback*>>{{"next_unit_button", &m_nextCallback},
                                                                 {"prev_unit_button", &m_previousCallback},
                                                                 {"consolidate_button", &m_consolidateCallback},
                                                                 {"attach_to_region_button", &m_attachCallback},
                                                                 {"detach_from_region_button", &m_detachCallback}})
            if (CButton* button = m_window->GetButton(name))
                button->RemoveListener(callback);
        m_window->Close();
    }
}

// Wraps the member function in a closure over this panel, so the callback must not be used after
// the panel has gone. The closure is set even if the window or button is missing; only the
// listener is then left out.
void CSingleUnitView::Bind(const char* name, CMemberCallback& callback, void (CSingleUnitView::*handler)())
{
    callback.onClick = [this, handler] { (this->*handler)(); };
    if (m_window != nullptr)
        if (CButton* button = m_window->GetButton(name))
            button->AddListener(&callback);
}

// Changes the id alone and leaves the rows as they are. Call Rebuild afterwards: Refresh compares
// only the number of rows, so it would keep the old rows if the new unit had just as many
// subunits.
void CSingleUnitView::SetUnit(const CUnit& unit)
{
    m_unit = unit.GetId();
}

CUnit* CSingleUnitView::GetUnit() const
{
    return m_unit.IsNull() ? nullptr : FindObjectById<CUnit>(m_unit);
}

bool CSingleUnitView::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

void CSingleUnitView::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

// Without a unit or a list nothing happens, and rows already there stay.
void CSingleUnitView::Rebuild()
{
    const CUnit* unit = GetUnit();
    CListBox* list = m_window != nullptr ? m_window->GetListBox("subunitlist") : nullptr;
    if (unit == nullptr || list == nullptr)
        return;
    list->DestroyAllRows();
    m_window->Show();
    // The rows are made with new and handed to the list; they are destroyed through
    // DestroyAllRows, here and in the destructor.
    for (const std::unique_ptr<CSubunit>& subunit : unit->GetSubunits())
        list->AddRow(new CSubunitEntry(m_gui, *subunit), false);
    // The number is written only here, while Refresh just shows or hides the element. It still
    // keeps up, because a change in the number of subunits leads back to Rebuild.
    if (const CNavy* navy = unit->AsNavy()) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "LOAD_CAPACITY_LABEL");
        text.AddVariable("NUM", navy->GetSubunitCount());
        unitpanel::SetText(m_window, "load_capacity", text.GetString(GetSettings().GetTextFormat()));
    } else {
        unitpanel::ShowIf(m_window->FindElement("load_capacity"), false);
    }
    list->Layout();
    // Refresh can call Rebuild in turn, but the two do not go round endlessly: the list now has a
    // row for each subunit, so the counts agree.
    Refresh();
}

void CSingleUnitView::Refresh()
{
    const CUnit* unit = GetUnit();
    CListBox* list = m_window != nullptr ? m_window->GetListBox("subunitlist") : nullptr;
    if (unit == nullptr || list == nullptr)
        return;
    // If a unit goes from 5 subunits to 4, the rows are made anew instead of being updated one by
    // one. Rebuild shows the window again and ends with its own Refresh, so this call has nothing
    // left to do.
    if (list->GetRowCount() != unit->GetSubunitCount()) {
        m_window->Hide();
        Rebuild();
        return;
    }
    for (CListEntry* row : list->GetRows())
        if (auto* entry = dynamic_cast<CSubunitEntry*>(row))
            entry->Refresh();
    const bool navy = unit->IsNavy();
    for (const char* name : {"consolidate_button", "attach_to_region_button", "detach_from_region_button"})
        unitpanel::ShowIf(m_window->GetButton(name), !navy);
    unitpanel::ShowIf(m_window->FindElement("load_capacity"), navy);
    // The three buttons are hidden for a navy, so whether they are enabled is worked out for
    // armies only.
    if (navy)
        return;
    unitpanel::SetEnabled(m_window->GetButton("consolidate_button"), true);
    unitpanel::SetEnabled(m_window->GetButton("attach_to_region_button"),
               CanAttachToRegion(*unit, m_screen.GetUnitIdler().GetPlayerTag()));
    // A unit without a commander can be detached; only a commander who is disloyal blocks it.
    const CCharacter* governor = unit->GetCommander();
    unitpanel::SetEnabled(m_window->GetButton("detach_from_region_button"),
               unit->HasRegion() && !(governor != nullptr && governor->IsDisloyal()));
}

CTooltipText CSingleUnitView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CUnit* unit = GetUnit();
    // An element outside this panel gets an empty tooltip, as does a panel whose unit has gone.
    if (unit == nullptr || m_window == nullptr || !m_window->HoldsElement(&element))
        return tooltip;
    const std::string& name = element.GetTypeName();
    if (name == "consolidate_button") {
        tooltip.SetHeader(unitpanel::Text("CONSOLIDATE_BUTTON"));
        tooltip.SetBody(unitpanel::Text("CONSOLIDATE_BUTTON_DESC"));
        return tooltip;
    }
    if (!unit->IsArmy())
        return tooltip;
    const CRegion* here = RegionHere(*unit);
    // The region the army is attached to, which may differ from the one it stands in. It is null
    // without a map or an attachment.
    const CRegion* own = GetMap() != nullptr && unit->HasRegion() ? GetMap()->FindRegion(unit->GetRegion()) : nullptr;
    // A null region leaves the name blank instead of failing, so callers may pass the result of a
    // lookup unchecked.
    const auto regionText = [](const char* key, const CRegion* region) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        text.AddVariable("REGION", region != nullptr ? region->GetDisplayName() : std::string());
        return text.GetString(GetSettings().GetTextFormat());
    };
    if (name == "attach_to_region_button") {
        const CProvince* place = unit->GetLocationProvince();
        // The first reason that applies is the only one given: an attached army that also has a
        // leader is told just that it is attached already.
        if (unit->HasRegion()) {
            tooltip.SetHeader(regionText("ALREADY_ATTACHED", here != nullptr ? here : own));
        } else if (!unit->GetLeader().GetId().IsNull()) {
            tooltip.SetHeader(unitpanel::Text("MUST_DETACH_LEADER"));
            tooltip.SetBody(unitpanel::Text("MUST_DETACH_LEADER_DESC"));
        } else if (here != nullptr && here == RegionOfCapital(*unit)) {
            // The null test in this condition matters: an army outside any region whose owner has
            // no capital gives null on both sides, and would otherwise be taken to stand in the
            // capital's region.
            tooltip.SetHeader(unitpanel::Text("CANT_ASSIGN_TO_CAPITAL"));
        } else if (here == nullptr) {
            if (place != nullptr && place->GetOwner().GetIndex() != unit->GetOwner().GetIndex())
                tooltip.SetHeader(unitpanel::Text("CAN_ONLY_ATTACH_TO_OWN"));
        } else {
            tooltip.SetHeader(regionText("ATTACH_TO_REGION", here));
            tooltip.SetBody(unitpanel::Text("ATTACH_TO_REGION_DESC"));
        }
        return tooltip;
    }
    if (name == "detach_from_region_button") {
        const CCharacter* governor = unit->GetCommander();
        // The same test that disables the button in Refresh, so the tooltip gives the reason. An
        // army that is not attached gets no text.
        if (governor != nullptr && governor->IsDisloyal() && own != nullptr) {
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "GOVERNOR_TOO_DISLOYAL");
            text.AddVariable("GOVERNOR", own->GetDisplayName());
            tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
        } else if (unit->HasRegion()) {
            tooltip.SetHeader(regionText("DETACH_FROM_REGION", own));
            tooltip.SetBody(unitpanel::Text("DETACH_FROM_REGION_DESC"));
        }
    }
    return tooltip;
}

// Steps through the units of the owner's country in the order of its list, going round at both
// ends. A country with fewer than two units has nowhere to step, and a unit missing from the list
// ends the step without touching the selection.
void CSingleUnitView::StepUnit(int32_t step)
{
    const CUnit* unit = GetUnit();
    const CCountry* owner = unit != nullptr && unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
    if (owner == nullptr)
        return;
    const std::vector<CUnit*> units(owner->GetUnits().begin(), owner->GetUnits().end());
    if (units.size() < 2)
        return;
    const auto at = std::find(units.begin(), units.end(), unit);
    if (at == units.end())
        return;
    const auto count = static_cast<int64_t>(units.size());
    // Adding the count keeps a step back from going below zero: from place 0 of 5 with step -1, (0
    // - 1 + 5) % 5 gives 4, the last unit. The sum is signed, since an unsigned one would wrap
    // round. The step must not be below minus the count.
    const int64_t index = ((at - units.begin()) + step + count) % count;
    CUnit* next = units[static_cast<size_t>(index)];
    // Cleared first so that the next unit replaces this one in the selection instead of joining
    // it.
    m_screen.DeselectAll();
    m_screen.AddUnitToSelection(*next);
    m_screen.CenterOnUnitProvince(next->GetLocation());
}

void CSingleUnitView::OnConsolidate()
{
    if (const CUnit* unit = GetUnit())
        m_screen.PostUnitCommand(std::make_unique<CConsolidateCommand>(*unit));
}

// The region is looked up again at the click, from where the army stands now. A navy or an army
// outside any region posts nothing.
void CSingleUnitView::OnAttachToRegion()
{
    const CUnit* unit = GetUnit();
    const CRegion* region = unit != nullptr ? RegionHere(*unit) : nullptr;
    if (unit != nullptr && unit->AsArmy() != nullptr && region != nullptr)
        m_screen.PostUnitCommand(std::make_unique<CAttachToRegionCommand>(*unit->AsArmy(), region->GetName()));
}

// Posts the same type of command as attaching does, so a change to that command affects both
// buttons. The army's present region is not needed; a navy posts nothing.
void CSingleUnitView::OnDetachFromRegion()
{
    const CUnit* unit = GetUnit();
    if (unit != nullptr && unit->AsArmy() != nullptr)
        m_screen.PostUnitCommand(std::make_unique<CAttachToRegionCommand>(*unit->AsArmy(), std::string()));
}
