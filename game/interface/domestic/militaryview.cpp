/*
 * Lists the player's armies or navies, drives the two maintenance sliders and picks the hint line.
 * Showing the view sets the sliders from the country, builds a row for each unit of the current
 * mode and chooses the hint; the update then refreshes the rows, or rebuilds them when units came
 * or went, and the costs at the sliders' positions. Slider moves stay in the window until the view
 * hides, when one command carries both levels. Rows keep a unit's id and look the unit up again
 * before they use it. The free functions hold the arithmetic behind status, morale, slider levels
 * and hints, apart from the widgets.
 */
#include "game/interface/domestic/militaryview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "game/interface/tooltipbuilders.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/economyview.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The index of a name is also the index of its callback in m_sortCallbacks and of its key in the
// constructor's KEYS, so these orders must change together.
constexpr const char* SORT_BUTTONS[5] = {"sortbutton_name", "sortbutton_size", "sortbutton_location",
                                         "sortbutton_morale", "sortbutton_status"};
// A row claims an element by these names. The view passes an element on to a row on that claim, or
// while the row's selection window is open.
constexpr const char* ROW_ELEMENTS[7] = {"leader_portrait", "army_name", "leader_name", "size",
                                         "location", "morale", "status"};
// Indexed by the result of GetUnitStatus, 1 to 5. Entry 0 fills the gap before the first status
// and repeats the standing text.
constexpr const char* STATUS_KEYS[6] = {"UNIT_STATUS_STANDING", "UNIT_STATUS_STANDING", "UNIT_STATUS_MOVING",
                                        "UNIT_STATUS_COMBAT", "UNIT_STATUS_SIEGE", "UNIT_STATUS_RETREATING"};

std::string Render(const char* key, std::initializer_list<std::pair<const char*, std::string>> variables)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : variables)
        text.AddVariable(name, value);
    return text.GetString(GetSettings().GetTextFormat());
}

// Byte by byte as unsigned characters, a prefix first.
bool BytesBefore(const std::string& a, const std::string& b)
{
    // Where char is signed, a byte such as 0xC4 would be negative and sort before "A"; as unsigned
    // it is 196 and sorts after "z", which is 122.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// A unit without a province gives the empty string, which sorts before every name when the rows
// are ordered by location.
std::string ProvinceName(const CUnit& unit)
{
    const CProvince* province = unit.GetLocationProvince();
    return province != nullptr ? province->GetName() : std::string();
}

// The morale that counts as full for this unit: its owner's land or naval morale, or 1.0 when the
// owner cannot be found, so callers need no case for a missing owner.
CFixedPoint MoraleMaximum(const CUnit& unit)
{
    const CCountry* owner = CountryOf(unit.GetOwner());
    if (owner == nullptr)
        return CFixedPoint::FromThousandths(1000);
    return unit.IsArmy() ? owner->GetLandMorale() : owner->GetNavalMorale();
}

bool IsElement(const CFixedWindow* window, const CWidget& element, const char* name)
{
    return window != nullptr && window->FindElement(name) == &element;
}
} // namespace

// --- Values -------------------------------------------------------------------------

int32_t GetUnitStatus(const CUnit& unit)
{
    // The first state that holds wins, so a unit both in combat and moving gives 3. The number
    // indexes STATUS_KEYS, is the frame of the row's status icon and is the value SortBy compares;
    // a new state has to fit all three.
    if (unit.IsInCombat())
        return 3;
    if (unit.IsInSiege())
        return 4;
    if (unit.IsMoving())
        return 2;
    if (unit.IsRetreating())
        return 5;
    return 1;
}

std::string GetUnitStatusText(int32_t status)
{
    // A status outside 1 to 5 falls back to 1, the standing text, so the table is never read past
    // its ends.
    return ViewText(STATUS_KEYS[status >= 1 && status <= 5 ? status : 1]);
}

int32_t MoralePercent(CFixedPoint morale, CFixedPoint maximum)
{
    const float m = static_cast<float>(morale.GetThousandths()) / 1000.0f;
    float top = static_cast<float>(maximum.GetThousandths()) / 1000.0f;
    // Morale above the maximum raises the maximum to itself, so 4.0 of 3.0 shows 100 and not 133.
    if (m > top)
        top = m;
    // Keeps the division below from a zero divisor when both morale and maximum are zero.
    if (top <= 0.0f)
        return 0;
    return static_cast<int32_t>(100.0f * m / top);
}

// Turns a slider's 0 to 100 per cent into a maintenance level in thousandths, 0 to 1000. The added
// 0.0005 is half a thousandth, which makes the floor round to the nearest level: 49.96 becomes
// 500.1 and gives 500, while 49.94 becomes 499.9 and gives 499.
int32_t SliderToLevel(float percent)
{
    // Within the sliders' range, whatever the interface file gives them.
    const double level = std::floor((static_cast<double>(percent) * 0.01 + 0.0005) * 1000.0);
    return static_cast<int32_t>(std::clamp(level, 0.0, 1000.0));
}

bool MaintenanceChanged(int32_t land, int32_t naval, int32_t newLand, int32_t newNaval)
{
    // A change counts from 6 thousandths on, in either level: 500 to 505 is ignored, 500 to 506 is
    // not. This keeps slider rounding from posting a command.
    return std::abs(land - newLand) > 5 || std::abs(naval - newNaval) > 5;
}

std::string FormatSupportLine(CFixedPoint count, CFixedPoint support, bool army)
{
    std::string shown = FixedPointToStringFixed(count.GetThousandths(), 0);
    // A count equal to the support stays plain; only a greater one is coloured. The literal after
    // it is split because a hex escape takes every hex digit that follows, so an unsplit "b" would
    // become part of the escape.
    if (count.GetThousandths() > support.GetThousandths())
        shown = "\xA7R" + shown + "\xA7" "b";
    return Render("UNIT_SUPPORT_USAGE", {{"COUNT", shown},
                                         {"SUPPORT", FixedPointToStringFixed(support.GetThousandths(), 0)},
                                         {"UNITS_TYPE", ViewText(army ? "OL_TROOPS" : "OL_SHIPS")}});
}

// The tests run in order of precedence and the first that holds decides: commanders, land threat,
// naval threat, land maintenance, naval maintenance, then the good case. `factor` is how many per
// cent the neighbour is ahead, and stays 0 for hints other than the two threats.
const char* MilitaryHintKey(const SMilitaryFigures& figures, float& factor)
{
    factor = 0.0f;
    // The floor of 0.01 keeps the ratios below finite for a country without troops or ships: a
    // neighbour's army of 10 then gives a ratio of 1000 and still counts as a threat.
    const float ownArmy = figures.ownArmy > 0.0f ? figures.ownArmy : 0.01f;
    const float ownShips = figures.ownShips > 0.0f ? figures.ownShips : 0.01f;
    // The count is tested first because it is the divisor. Exactly a quarter does not trigger the
    // hint: 1 of 4 units without commander passes, 2 of 5 does not.
    if (figures.units > 0 &&
        static_cast<float>(figures.withoutCommander) / static_cast<float>(figures.units) > 0.25f)
        return "HINT_MILITARY_LACK_LEADERS";
    if (figures.neighbourArmy > 0.0f) {
        const float r = figures.neighbourArmy / ownArmy;
        // The neighbour has to be more than 20 per cent stronger: 13 against 10 gives a ratio of
        // 1.3 and a factor of 30, while 11 against 10 is no threat.
        if (r > 1.0f && (r - 1.0f) * 100.0f > 20.0f) {
            factor = (r - 1.0f) * 100.0f;
            return "HINT_MILITARY_THREAT";
        }
    }
    if (figures.neighbourShips > 0.0f) {
        const float s = figures.neighbourShips / ownShips;
        // At sea the lead must pass 30 per cent and also be more than one ship, as small fleets
        // give large ratios: 2 ships against 1 is 100 per cent ahead but no threat, 3 against 1 is
        // one with factor 200.
        if (s > 1.0f && (s - 1.0f) * 100.0f > 30.0f && figures.neighbourShips - ownShips > 1.01f) {
            factor = (s - 1.0f) * 100.0f;
            return "HINT_NAVY_THREAT";
        }
    }
    // Maintenance is in thousandths, so this means below half. A single regiment does not bring up
    // the hint, nor does a single ship in the next test.
    if (figures.landMaintenance < 500 && figures.regiments > 1)
        return "HINT_MILITARY_ARMY_MAINT";
    if (figures.navalMaintenance < 500 && figures.ships > 1)
        return "HINT_MILITARY_NAVY_MAINT";
    return "HINT_MILITARY_GOOD";
}

// --- Rows -------------------------------------------------------------------------

CMilitaryUnitEntry::CMilitaryUnitEntry(CDomesticViewOwner& owner, CMilitaryView& view, CGraphicalObject* parent,
                                       const CUnit& unit)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "military_unit_entry"), m_owner(owner), m_view(view),
      m_unit(unit.GetId())
{
    // The callbacks capture this row's address, so the row must not move while they are attached.
    // The view holds rows by unique_ptr, and sorting moves those pointers, not the rows.
    m_nameCallback.onClick = [this] { OnNameClick(); };
    m_locationCallback.onClick = [this] { OnLocationClick(); };
    m_portraitCallback.onClick = [this] { OnPortraitClick(); };
    Refresh();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* name = FindClickable(window, "army_name"))
        name->AddListener(&m_nameCallback);
    if (CButton* location = FindClickable(window, "location"))
        location->AddListener(&m_locationCallback);
    if (CButton* portrait = FindClickable(window, "leader_portrait"))
        portrait->AddListener(&m_portraitCallback);
}

CMilitaryUnitEntry::~CMilitaryUnitEntry()
{
    // The selection window goes first, since it was given the address of m_chosenCallback, which
    // calls back into this row.
    m_selection.reset();
    // The window is followed only while the GUI still contains it; it may have been destroyed
    // before the row, and then there are no listeners to take off.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window)) {
        if (CButton* name = FindClickable(window, "army_name"))
            name->RemoveListener(&m_nameCallback);
        if (CButton* location = FindClickable(window, "location"))
            location->RemoveListener(&m_locationCallback);
        if (CButton* portrait = FindClickable(window, "leader_portrait"))
            portrait->RemoveListener(&m_portraitCallback);
    }
    m_nameCallback.Reset();
    m_locationCallback.Reset();
    m_portraitCallback.Reset();
}

// Null for a null id and for a unit that no longer exists. Callers test the result each time,
// since the unit can vanish between two frames while its row still stands.
CUnit* CMilitaryUnitEntry::FindUnit() const
{
    return m_unit.IsNull() ? nullptr : FindObjectById<CUnit>(m_unit);
}

// Decides whether the portrait button is enabled. Refresh asks again on every pass, so the button
// follows the unit as it enters combat, embarks or sails.
bool CMilitaryUnitEntry::MayChangeCommander(const CUnit& unit, const CCountryTag& player)
{
    if (unit.IsRetreating() || unit.IsInCombat())
        return false;
    const CCharacter* commander = unit.GetCommander();
    // A commander who holds a job of another kind than a unit job cannot be exchanged from here.
    if (commander != nullptr && commander->HasJob() && !commander->GetJob().IsUnitJob())
        return false;
    const CProvince* province = unit.GetLocationProvince();
    if (province == nullptr || !province->HasOwner())
        return false;
    // A navy must lie in a land province, as in a port; at sea its commander stays.
    if (unit.IsNavy() && !province->IsLand())
        return false;
    // Refuses in a province whose controller is at war with the player, even if the owner is not.
    // Without a controller or a valid player tag this test is skipped.
    if (const CCountry* controller = CountryOf(province->GetController());
        controller != nullptr && player.IsValid() && controller->IsAtWarWith(player))
        return false;
    if (const CArmy* army = unit.AsArmy(); army != nullptr && army->IsEmbarked())
        return false;
    // A unit without commander may be given one; a disloyal commander keeps his post.
    return commander == nullptr || !commander->IsDisloyal();
}

void CMilitaryUnitEntry::SetLeader(const CCharacter* commander)
{
    const CId id = commander != nullptr ? commander->GetId() : CId();
    // Only a change of commander sets name and portrait again; none always.
    if (commander != nullptr && m_commanderShown && id == m_shownCommander)
        return;
    // m_commanderShown records that the widgets were filled once, so the first call goes through
    // whatever id m_shownCommander starts with.
    m_shownCommander = id;
    m_commanderShown = true;
    CFixedWindow* window = GetWindow();
    // A commander who is not valid is shown like none: the text for no leader and a portrait set
    // from null.
    const bool real = commander != nullptr && commander->IsValid();
    SetElementText(window, "leader_name", real ? commander->GetName() : ViewText("NO_LEADER"));
    if (window != nullptr)
        SetCharacterPortrait(window->GetIcon("leader_portrait"), real ? commander : nullptr);
}

// Copies the unit's present state into the row's widgets. When the unit is gone it leaves the old
// contents, and the view's RefreshRows replaces the row.
void CMilitaryUnitEntry::Refresh()
{
    const CUnit* unit = FindUnit();
    CFixedWindow* window = GetWindow();
    if (unit == nullptr || window == nullptr)
        return;
    SetLeader(unit->GetCommander());
    if (CButton* portrait = FindClickable(window, "leader_portrait")) {
        if (MayChangeCommander(*unit, m_owner.GetPlayerTag()))
            portrait->Enable();
        else
            portrait->Disable();
    }
    if (CButton* name = window->GetButton("army_name"))
        name->SetText(unit->GetName(), nullptr);
    SetElementText(window, "size", unit->GetSizeText());
    if (CButton* location = window->GetButton("location"))
        location->SetText(ProvinceName(*unit), nullptr);
    SetElementText(window, "morale",
                   std::to_string(MoralePercent(unit->GetAverageMorale(), MoraleMaximum(*unit))) + "%");
    if (CIcon* status = window->GetIcon("status"))
        status->SetSecondFrame(static_cast<int16_t>(GetUnitStatus(*unit)));
}

bool CMilitaryUnitEntry::OwnsElement(const CWidget& element) const
{
    // Elements are compared by address, because all rows come from the same template and their
    // elements share the same names.
    for (const char* name : ROW_ELEMENTS)
        if (IsElement(GetWindow(), element, name) || (GetWindow() != nullptr && GetWindow()->GetIcon(name) == &element))
            return true;
    return false;
}

bool CMilitaryUnitEntry::IsSelectionOpen() const
{
    return m_selection != nullptr && m_selection->IsShown();
}

CTooltipText CMilitaryUnitEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CUnit* unit = FindUnit();
    const CFixedWindow* window = GetWindow();
    if (unit == nullptr || window == nullptr)
        return tooltip;
    const auto is = [&](const char* name) {
        return IsElement(window, element, name) || window->GetIcon(name) == &element;
    };
    const auto destination = [unit] {
        const CProvince* last = unit->GetDestination();
        return Render("OL_ARMY_MOVE", {{"DEST", last != nullptr ? last->GetName() : std::string()}});
    };
    if (is("leader_portrait")) {
        // A valid commander answers with his own text; otherwise the portrait invites the player
        // to select one.
        const CCharacter* commander = unit->GetCommander();
        if (commander != nullptr && commander->IsValid())
            return commander->GetInfoText();
        tooltip.SetHeader(ViewText("SELECT_LEADER"));
    } else if (is("size")) {
        tooltip.SetHeader(unit->GetSubunitListText());
    } else if (is("location")) {
        std::string text = Render("ARMY_LOCATION", {{"PROV", ProvinceName(*unit)}});
        if (unit->IsMoving())
            text += "\n" + destination();
        tooltip.SetHeader(text);
    } else if (is("morale")) {
        const float top = static_cast<float>(MoraleMaximum(*unit).GetThousandths()) / 1000.0f;
        // Caps morale at the maximum so that the pair agrees with the row's per cent: 3.2 of 3.0
        // reads 3.00/3.00 beside 100%.
        const float morale = std::min(static_cast<float>(unit->GetAverageMorale().GetThousandths()) / 1000.0f, top);
        tooltip.SetHeader(ViewText("UNIT_MORALE") + ": " + FloatToStringFixed(morale, 2) + "/" +
                          FloatToStringFixed(top, 2));
        if (const CCountry* owner = CountryOf(unit->GetOwner()))
            tooltip.SetBody(unit->IsArmy() ? owner->GetLandMoraleText() : owner->GetNavalMoraleText());
    } else if (is("status")) {
        // For a moving unit the destination takes the place of the status text.
        tooltip.SetHeader(unit->IsMoving() ? destination() : GetUnitStatusText(GetUnitStatus(*unit)));
    } else if (IsSelectionOpen()) {
        return m_selection->GetTooltip(element);
    }
    return tooltip;
}

void CMilitaryUnitEntry::OnNameClick()
{
    CUnit* unit = FindUnit();
    IGameScreen* screen = GetGameScreen();
    // Going to a unit is limited to the player's own; the location button below asks for no owner,
    // as it merely centres the map.
    if (unit != nullptr && screen != nullptr && unit->GetOwner() == m_owner.GetPlayerTag())
        screen->GoToUnit(*unit);
}

void CMilitaryUnitEntry::OnLocationClick()
{
    const CUnit* unit = FindUnit();
    IGameScreen* screen = GetGameScreen();
    if (unit != nullptr && screen != nullptr)
        screen->CenterOnProvince(unit->GetLocation());
}

void CMilitaryUnitEntry::OnPortraitClick()
{
    const CUnit* unit = FindUnit();
    if (unit == nullptr)
        return;
    // The former window is destroyed before its callback is replaced and a new one is built, so a
    // row has at most one selection window.
    m_selection.reset();
    m_chosenCallback.onSelect = [this](const CCharacter* chosen) { OnLeaderSelected(chosen); };
    m_selection = std::make_unique<CCommanderSelectionView>(m_owner.GetViewIdler(), &m_chosenCallback,
                                                            unit->GetCommander(), unit->IsNavy());
    m_selection->UpdateFilterButtons();
    // Over the view that opened it: first in the input order, drawn in
    // the views' own parent after them.
    if (CFixedWindow* window = m_selection->GetWindow()) {
        window->BringToFront();
        window->SetDrawParent(m_owner.GetWindowParent());
    }
}

void CMilitaryUnitEntry::OnLeaderSelected(const CCharacter* character)
{
    // The unit may have gone while the window was open.
    const CUnit* unit = FindUnit();
    if (unit == nullptr)
        return;
    // No choice and a character that is not valid both reach the command as null.
    const CCharacter* chosen = character != nullptr && character->IsValid() ? character : nullptr;
    m_owner.PostCommand(std::make_unique<CAssignLeaderCommand>(*unit, chosen));
    m_view.RefreshHint();
}

// --- The view -------------------------------------------------------------------

CMilitaryView::CMilitaryView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    m_armyCallback.onClick = [this] { OnArmies(); };
    m_navyCallback.onClick = [this] { OnNavies(); };
    // The buttons in their order: name, size, location, morale, status.
    constexpr int32_t KEYS[5] = {SORT_NAME, SORT_SIZE, SORT_LOCATION, SORT_MORALE, SORT_STATUS};
    // Each callback takes its own copy of the key, since KEYS and the loop variable end with the
    // constructor.
    for (size_t i = 0; i < 5; ++i)
        m_sortCallbacks[i].onClick = [this, key = KEYS[i]] { SortBy(key); };
    // The window must exist before the listeners are added: GetUnitListWindow looks inside it and
    // gives null without it.
    BuildWindow(templateName);
    SetSubWindows({"unit_list", "maintainance_army", "maintainance_navy"});
    if (CFixedWindow* list = GetUnitListWindow()) {
        if (CButton* army = list->GetButton("button_army"))
            army->AddListener(&m_armyCallback);
        if (CButton* navy = list->GetButton("button_navy"))
            navy->AddListener(&m_navyCallback);
        for (size_t i = 0; i < 5; ++i)
            if (CButton* sort = list->GetButton(SORT_BUTTONS[i]))
                sort->AddListener(&m_sortCallbacks[i]);
    }
    SetModeFrames();
}

CMilitaryView::~CMilitaryView()
{
    // The rows go while the view's owner and list can still be reached, as their destructors ask
    // the owner for the GUI.
    ClearRows();
    if (CFixedWindow* window = GetWindow(); window != nullptr && GetOwner().GetViewIdler().GetGui().Contains(window))
        if (CFixedWindow* list = GetUnitListWindow()) {
            if (CButton* army = list->GetButton("button_army"))
                army->RemoveListener(&m_armyCallback);
            if (CButton* navy = list->GetButton("button_navy"))
                navy->RemoveListener(&m_navyCallback);
            for (size_t i = 0; i < 5; ++i)
                if (CButton* sort = list->GetButton(SORT_BUTTONS[i]))
                    sort->RemoveListener(&m_sortCallbacks[i]);
        }
    m_armyCallback.Reset();
    m_navyCallback.Reset();
    for (CMemberCallback& sort : m_sortCallbacks)
        sort.Reset();
}

CFixedWindow* CMilitaryView::GetUnitListWindow() const
{
    // This and the next lookups pass a missing window on as null, so an interface file without one
    // of these parts leaves a feature out and callers must test the result.
    return GetWindow() != nullptr ? GetWindow()->GetWindow("unit_list") : nullptr;
}

CFixedWindow* CMilitaryView::GetPanel(bool army) const
{
    return GetWindow() != nullptr ? GetWindow()->GetWindow(army ? "maintainance_army" : "maintainance_navy") : nullptr;
}

CListBox* CMilitaryView::GetList() const
{
    CFixedWindow* list = GetUnitListWindow();
    return list != nullptr ? list->GetListBox("list") : nullptr;
}

CScrollbar* CMilitaryView::GetSlider(bool army) const
{
    CFixedWindow* panel = GetPanel(army);
    return panel != nullptr ? panel->GetScrollbar(army ? "slider_army" : "slider_navy") : nullptr;
}

const CCountry* CMilitaryView::GetCountry() const
{
    return CountryOf(GetOwner().GetPlayerTag());
}

void CMilitaryView::SetModeFrames()
{
    CFixedWindow* list = GetUnitListWindow();
    if (list == nullptr)
        return;
    // Frame 2 marks the mode now listed and frame 1 the other, so the two buttons always show
    // opposite frames.
    if (CButton* army = list->GetButton("button_army"))
        army->SetSecondFrame(m_armyMode ? 2 : 1);
    if (CButton* navy = list->GetButton("button_navy"))
        navy->SetSecondFrame(m_armyMode ? 1 : 2);
}

void CMilitaryView::Show()
{
    CDomesticView::Show();
    // Allows the next Hide to post again; PostMaintenance sets the flag once it has sent a
    // command.
    m_maintenancePosted = false;
    InitMaintenanceSliders();
    RebuildRows();
    RefreshHint();
    if (GetWindow() != nullptr) {
        GetWindow()->Show();
        GetWindow()->BringToFront();
    }
}

void CMilitaryView::Hide()
{
    // The screen may hide a hidden view again: only a view shown since its
    // last post may post.
    if (IsShown() && !m_maintenancePosted)
        PostMaintenance();
    // Rows live only while the view is shown. Destroying them also closes a commander selection
    // that one of them had open; Show builds new ones.
    ClearRows();
    CDomesticView::Hide();
}

void CMilitaryView::Update()
{
    if (!IsShown())
        return;
    RefreshRows();
    // Read from the sliders on each update, so the cost follows a drag before anything is posted.
    // The sliders are not set back to the country's levels here, which would undo the drag.
    UpdateMaintenanceCosts();
}

void CMilitaryView::RebuildRows()
{
    const CCountry* country = GetCountry();
    ClearRows();
    CListBox* list = GetList();
    if (country == nullptr || list == nullptr) {
        // The count is stored even without a list box, so RefreshRows does not try to rebuild on
        // every frame; -1 stands for no country and equals no real count.
        m_unitCount = country != nullptr ? country->GetUnits().GetCount() : -1;
        return;
    }
    // Counts armies and navies together although the rows hold one kind, because RefreshRows
    // compares it with the same total.
    m_unitCount = country->GetUnits().GetCount();
    for (const CUnit* unit : country->GetUnits())
        if (unit != nullptr && unit->IsArmy() == m_armyMode)
            m_rows.push_back(std::make_unique<CMilitaryUnitEntry>(GetOwner(), *this, list->GetContainer(), *unit));
    // The list shows the country's units in reverse, the last one first.
    std::reverse(m_rows.begin(), m_rows.end());
    FillList();
}

void CMilitaryView::FillList()
{
    if (CListBox* list = GetList()) {
        // The list box gets plain pointers while m_rows keeps the rows. The order of m_rows is the
        // order on screen, so a caller that reorders it must fill the list again.
        list->RemoveAllRows();
        for (const auto& row : m_rows)
            list->AddRow(row.get(), false);
        list->Layout();
    }
    RefreshSupportLine();
}

void CMilitaryView::ClearRows()
{
    // The list box lets go of its row pointers before m_rows destroys the rows behind them.
    if (CFixedWindow* window = GetWindow(); window != nullptr && GetOwner().GetViewIdler().GetGui().Contains(window))
        if (CListBox* list = GetList())
            list->RemoveAllRows();
    m_rows.clear();
}

void CMilitaryView::RefreshRows()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    if (country->GetUnits().GetCount() != m_unitCount) {
        RebuildRows();
        return;
    }
    // Catches what the count misses: when one unit is lost and another raised between two updates,
    // the total is unchanged but a row has lost its unit.
    for (const auto& row : m_rows)
        if (row->FindUnit() == nullptr) {
            RebuildRows();
            // Must return at once, as the rebuild has replaced the contents of m_rows that this
            // loop walks.
            return;
        }
    for (const auto& row : m_rows)
        row->Refresh();
}

void CMilitaryView::OnArmies()
{
    if (m_armyMode)
        return;
    // The mode is set before the rebuild because RebuildRows picks units, and the support line its
    // figures, by m_armyMode.
    m_armyMode = true;
    RebuildRows();
    SetModeFrames();
}

void CMilitaryView::OnNavies()
{
    if (!m_armyMode)
        return;
    m_armyMode = false;
    RebuildRows();
    SetModeFrames();
}

void CMilitaryView::SortBy(int32_t key)
{
    if (key < SORT_NAME || key > SORT_STATUS)
        return;
    // A second click on the same column turns the present order round instead of sorting again.
    if (key == m_sortKey) {
        std::reverse(m_rows.begin(), m_rows.end());
    } else {
        // Rows whose unit is gone sort last; the next frame rebuilds them.
        const auto before = [key](const std::unique_ptr<CMilitaryUnitEntry>& a,
                                  const std::unique_ptr<CMilitaryUnitEntry>& b) {
            const CUnit* x = a->FindUnit();
            const CUnit* y = b->FindUnit();
            // A found unit comes before a gone one and two gone ones count as equal, which keeps
            // the strict ordering std::sort requires.
            if (x == nullptr || y == nullptr)
                return x != nullptr && y == nullptr;
            // Names and locations run upwards; strength, morale and status run from the greatest
            // down. Status falls under the default, as the key was checked above.
            switch (key) {
            case SORT_NAME: return BytesBefore(x->GetName(), y->GetName());
            case SORT_SIZE: return x->GetTotalStrength().GetThousandths() > y->GetTotalStrength().GetThousandths();
            case SORT_LOCATION: return BytesBefore(ProvinceName(*x), ProvinceName(*y));
            case SORT_MORALE: return x->GetAverageMorale().GetThousandths() > y->GetAverageMorale().GetThousandths();
            default: return GetUnitStatus(*x) > GetUnitStatus(*y);
            }
        };
        std::sort(m_rows.begin(), m_rows.end(), before);
        m_sortKey = key;
    }
    FillList();
}

void CMilitaryView::RefreshSupportLine()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    // Regiments are a plain count, so they are scaled to thousandths to match the fixed-point
    // limit: 12 regiments become 12000 and print as 12. The navy's size is already fixed point.
    const CFixedPoint count = m_armyMode ? CFixedPoint::FromThousandths(CountRegimentsOfArmies(country->GetUnits()) * 1000)
                                         : country->GetNavySize();
    const CFixedPoint support = m_armyMode ? country->GetLandForceLimit() : country->GetNavalForceLimit();
    SetElementText(GetWindow(), "number_of_units", FormatSupportLine(count, support, m_armyMode));
    SetElementText(GetWindow(), "domestic_military_morale_value", tooltips::MoraleValue(*country, false).GetHeader());
    SetElementText(GetWindow(), "domestic_military_morale_value_naval", tooltips::MoraleValue(*country, true).GetHeader());
}

void CMilitaryView::RefreshHint()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    SMilitaryFigures figures;
    const CUnitList& units = country->GetUnits();
    figures.units = units.GetCount();
    // Armies and navies without commander count alike, whichever mode the list shows.
    for (const CUnit* unit : units)
        if (unit != nullptr && !unit->HasCommander())
            ++figures.withoutCommander;
    figures.ownArmy = static_cast<float>(SumArmyStrength(units).GetThousandths()) / 1000.0f;
    figures.ownShips = static_cast<float>(units.CountShips());
    // Kept apart because the strongest army and the strongest fleet may belong to different
    // neighbours. Of equals the first met stays, and both remain null when no neighbour has any
    // forces.
    const CCountry* strongestArmy = nullptr;
    const CCountry* strongestFleet = nullptr;
    for (const CCountryTag& tag : country->GetNeighbours()) {
        const CCountry* neighbour = CountryOf(tag);
        if (neighbour == nullptr || neighbour == country)
            continue;
        const float army = static_cast<float>(SumArmyStrength(neighbour->GetUnits()).GetThousandths()) / 1000.0f;
        if (army > figures.neighbourArmy) {
            figures.neighbourArmy = army;
            strongestArmy = neighbour;
        }
        const float ships = static_cast<float>(neighbour->GetUnits().CountShips());
        if (ships > figures.neighbourShips) {
            figures.neighbourShips = ships;
            strongestFleet = neighbour;
        }
    }
    figures.landMaintenance = country->GetLandMaintenance().GetThousandths();
    figures.navalMaintenance = country->GetNavalMaintenance().GetThousandths();
    figures.regiments = CountRegimentsOfArmies(units);
    figures.ships = units.CountShips();
    float factor = 0.0f;
    const char* key = MilitaryHintKey(figures, factor);
    std::string text;
    if (std::strcmp(key, "HINT_MILITARY_THREAT") == 0 || std::strcmp(key, "HINT_NAVY_THREAT") == 0) {
        // The character at index 5 follows "HINT_": M in the military threat, N in the naval one.
        // It tells which neighbour to name, so renaming a key affects this line.
        const CCountry* threat = key[5] == 'M' ? strongestArmy : strongestFleet;
        text = Render(key, {{"COUNTRY", threat != nullptr ? threat->GetName() : std::string()},
                            {"FACTOR", FloatToStringFixed(factor, 0)}});
    } else {
        text = ViewText(key);
    }
    SetElementText(GetWindow(), "guide", text);
}

// --- Maintenance ----------------------------------------------------------------

void CMilitaryView::InitMaintenanceSliders()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    // The slider holds per cent; SetValue takes thousandths of that.
    if (CScrollbar* army = GetSlider(true))
        army->SetValue(country->GetLandMaintenance().GetThousandths() * 100, true);
    // A level of 750 thousandths is passed as 75000, which is 75 per cent; SliderToLevel turns 75
    // back into 750, so an untouched slider posts nothing.
    if (CScrollbar* navy = GetSlider(false))
        navy->SetValue(country->GetNavalMaintenance().GetThousandths() * 100, true);
    UpdateMaintenanceCosts();
}

void CMilitaryView::UpdateMaintenanceCosts()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    for (const bool army : {true, false}) {
        const CScrollbar* slider = GetSlider(army);
        if (slider == nullptr)
            continue;
        const CFixedPoint level = CFixedPoint::FromThousandths(SliderToLevel(slider->GetValue()));
        const CFixedPoint cost = army ? country->GetLandMaintenanceCost(level) : country->GetNavalMaintenanceCost(level);
        SetElementText(GetPanel(army), "cost", FixedPointToStringFixed(cost.GetThousandths(), 2) + "\xA4");
    }
}

void CMilitaryView::PostMaintenance()
{
    const CCountry* country = GetCountry();
    const CScrollbar* army = GetSlider(true);
    const CScrollbar* navy = GetSlider(false);
    // Both sliders are needed, as the command carries both levels even when one of them changed.
    if (country == nullptr || army == nullptr || navy == nullptr)
        return;
    const int32_t land = SliderToLevel(army->GetValue());
    const int32_t naval = SliderToLevel(navy->GetValue());
    if (!MaintenanceChanged(country->GetLandMaintenance().GetThousandths(),
                            country->GetNavalMaintenance().GetThousandths(), land, naval))
        return;
    // Set only when a command goes out, so hiding the view again before the next Show does not
    // post twice.
    m_maintenancePosted = true;
    GetOwner().PostCommand(std::make_unique<CChangeMaintenanceCommand>(
        GetOwner().GetPlayerTag(), CFixedPoint::FromThousandths(land), CFixedPoint::FromThousandths(naval)));
}

// Returns 1 for the army panel, 2 for the navy panel and 0 for neither. The sliders' parts are
// known by name, such as "army_TrackButton", the costs by address, since both panels use the name
// "cost".
int32_t CMilitaryView::MaintenancePanelOf(const CWidget& element) const
{
    for (const bool army : {true, false}) {
        const std::string prefix = army ? "army_" : "navy_";
        const std::string& name = element.GetTypeName();
        for (const char* part : {"SliderButton", "TrackButton", "rightButton", "leftButton"})
            if (name == prefix + part)
                return army ? 1 : 2;
        const CFixedWindow* panel = GetPanel(army);
        if (panel != nullptr && panel->FindElement("cost") == &element)
            return army ? 1 : 2;
        if (panel != nullptr && panel->GetInstantTextBox("cost") != nullptr &&
            static_cast<const CWidget*>(panel->GetInstantTextBox("cost")) == &element)
            return army ? 1 : 2;
    }
    return 0;
}

CTooltipText CMilitaryView::GetMaintenanceTooltip(bool army) const
{
    CTooltipText tooltip;
    const CCountry* country = GetCountry();
    const CScrollbar* slider = GetSlider(army);
    if (country == nullptr || slider == nullptr)
        return tooltip;
    const float value = slider->GetValue();
    tooltip.SetHeader(MaintenanceTooltipHeader(*country, army, CFixedPoint::FromThousandths(SliderToLevel(value))));
    // The modifier at the slider's level itself, without the half step.
    const double scaled = std::floor(static_cast<double>(value) / 100.0 * 1000.0);
    // At 49.96 this gives 499 where the header's rounded level is 500, so the two can differ by
    // one thousandth.
    const CFixedPoint level = CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp(scaled, 0.0, 1000.0)));
    const std::string body = army ? country->GetLandMaintenanceText(level) : CCountry::GetNavalMaintenanceText(level);
    // A level without modifier text still gets a line: the morale's name with 0% in colour.
    tooltip.SetBody(!body.empty() ? body : ViewText(army ? "LAND_MORALE" : "NAVAL_MORALE") + ":\xA7R 0%\xA7W");
    return tooltip;
}

CTooltipText CMilitaryView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    // The maintenance parts are asked for separately, so a slider's button gets its tooltip even
    // when ContainsElement does not count it. Other elements outside the view pass only if a row
    // claims them or has its selection open.
    if (!ContainsElement(element) && MaintenancePanelOf(element) == 0) {
        bool inRow = false;
        for (const auto& row : m_rows)
            inRow = inRow || row->OwnsElement(element) || row->IsSelectionOpen();
        if (!inRow)
            return tooltip;
    }
    if (const int32_t panel = MaintenancePanelOf(element); panel != 0)
        return GetMaintenanceTooltip(panel == 1);
    const CCountry* country = GetCountry();
    const std::string& name = element.GetTypeName();
    if (name == "number_of_units" && country != nullptr) {
        tooltip.SetHeader(m_armyMode ? country->GetLandForceLimitText() : country->GetNavalForceLimitText());
        return tooltip;
    }
    if ((name == "domestic_military_morale_value" || name == "domestic_military_morale_value_naval") && country != nullptr)
        return tooltips::MoraleValue(*country, name == "domestic_military_morale_value_naval");
    if (name == "button_army") {
        tooltip.SetHeader(ViewText("ARMIES"));
        return tooltip;
    }
    if (name == "button_navy") {
        tooltip.SetHeader(ViewText("NAVIES"));
        return tooltip;
    }
    // The rows come after the names the view answers itself; the first row that claims the element
    // or has its selection open replies.
    for (const auto& row : m_rows)
        if (row->OwnsElement(element) || row->IsSelectionOpen())
            return row->GetTooltip(element);
    return tooltip;
}
