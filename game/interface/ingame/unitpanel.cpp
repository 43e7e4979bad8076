/*
 * Builds and maintains the list of selected units: a row of widgets per unit, plus the panels for
 * a single unit, a battle, a siege or a reorganisation. Rows hold the id of their unit and look it
 * up again on use, so a unit that has gone shows up as a null pointer. Clicks become commands
 * posted through the screen, and the rows read their results back on a later refresh. Every change
 * to the list ends in one shared step, which closes the reorganisation window and decides which of
 * the other panels may stand. Build has to run before units are added, because rows need the
 * screen it stores.
 */
#include "game/interface/ingame/unitpanel.h"

#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/interface/ingame/combatview.h"
#include "game/interface/ingame/reorgview.h"
#include "game/interface/ingame/siegeview.h"
#include "game/interface/ingame/singleunitview.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/portrait.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The entry of the defines' character section that holds the months a
// commander serves before he may be dismissed.
constexpr int32_t MINIMUM_TERM_DEFINE = 22;

// The main window's "chat_list", as whatever element it is; null without.
CGraphicalObject* FindChatList(CFixedWindow* window)
{
    // The plain element search comes first and the list box search is the fallback. The cast gives
    // null both when nothing was found and when the element has no position to set, so callers
    // need a single test.
    if (window == nullptr)
        return nullptr;
    CWidget* element = window->FindElement("chat_list");
    if (element == nullptr)
        element = window->GetListBox("chat_list");
    return dynamic_cast<CGraphicalObject*>(element);
}
} // namespace

// --- The rules --------------------------------------------------------------------

CDate GetCommanderTermEnd(const CCharacter& commander)
{
    // The define is a fixed-point number, so dividing its thousandths by 1000 drops any fraction:
    // 18500 gives 18 months. The sum may exceed the months of a year, so the result relies on
    // SetMonth coping with that.
    CDate end = commander.GetJob().GetStartDate();
    const int32_t months = GetDefines().GetCharacter(MINIMUM_TERM_DEFINE).GetThousandths() / 1000;
    end.SetMonth(end.GetMonth() + months);
    return end;
}

// Tells whether the player may appoint or replace the commander now. Refresh uses the answer to
// enable the leader button. The tests run from the unit's situation to its place and last to the
// commander, and the first that fails decides.
bool CanChangeCommander(const CUnit& unit, const CCountryTag& player, const CDate& today)
{
    const CProvince* place = unit.GetLocationProvince();
    const CArmy* army = unit.AsArmy();
    // The place is tested here because the checks below use it without asking again.
    if (unit.IsRetreating() || unit.IsInCombat() || place == nullptr)
        return false;
    // A fleet has to lie in a land province; out at sea its admiral cannot be changed.
    if (!unit.IsArmy() && !place->IsLand())
        return false;
    // A province without a valid controller skips the war test rather than failing it.
    const CCountry* controller = place->GetController().IsValid() ? place->GetController().GetCountry() : nullptr;
    if (controller != nullptr && player.IsValid() && controller->IsAtWarWith(player))
        return false;
    if (army != nullptr && (army->IsEmbarked() || army->HasRegion()))
        return false;
    if (!place->HasOwner())
        return false;
    // A serving commander must be loyal and have completed his term. The comparison is strict, so
    // the change is allowed from the very day the term ends. A unit without a commander gets past
    // this test.
    if (const CCharacter* commander = unit.GetCommander())
        return !commander->IsDisloyal() && !(today < GetCommanderTermEnd(*commander));
    return true;
}

// Expresses average morale as a rounded percentage of the owner's maximum, used as the frame of
// the morale icon. Morale 2.0 against a maximum of 3.0 gives 66.67, plus a half 67.17, cut to
// frame 67.
int32_t UnitMoraleFrame(const CUnit& unit)
{
    const CCountry* owner = unit.GetOwner().IsValid() ? unit.GetOwner().GetCountry() : nullptr;
    float maximum = 0.0f;
    if (owner != nullptr) {
        const CFixedPoint top = unit.IsArmy() ? owner->GetLandMorale() : owner->GetNavalMorale();
        maximum = static_cast<float>(top.GetThousandths()) / 1000.0f;
    }
    const float morale = static_cast<float>(unit.GetAverageMorale().GetThousandths()) / 1000.0f;
    // Raising the maximum to the morale itself caps the frame at 100. It also covers a unit
    // without a valid owner, whose maximum is still zero: any positive morale then shows as full.
    if (morale > maximum)
        maximum = morale;
    // Keeps the division below from dividing by zero when both values are zero.
    if (maximum <= 0.0f)
        return 0;
    return static_cast<int32_t>(morale * 100.0f / maximum + 0.5f);
}

// --- A row ------------------------------------------------------------------------

CUnitView::CUnitView(CUnit& unit, IUnitPanelScreen& screen) : m_unit(unit.GetId()), m_screen(screen)
{
    // Without its window the row still exists and holds its unit, but nothing is bound; the other
    // methods therefore test the window before using it.
    m_window = screen.GetUnitIdler().GetGui().CreateWindow("unitpanel");
    if (m_window == nullptr)
        return;
    // Each handler is tied to a callback object that is a member of the row, so the listener
    // pointers stay good for as long as the row lives.
    Bind(m_window, "disbandbutton", m_disbandCallback, &CUnitView::OnDisbandButton);
    Bind(m_window, "newunitbutton", m_newUnitCallback, &CUnitView::OnNewUnitButton);
    Bind(m_window, "remove_unit_from_selection_button", m_removeCallback, &CUnitView::OnRemoveFromSelection);
    Bind(m_window, "leader_button", m_leaderCallback, &CUnitView::OnLeaderButton);
    Bind(m_window->GetWindow("embarked_unit"), "button_embarked", m_embarkedCallback, &CUnitView::OnEmbarkedButton);
    if (CButton* type = m_window->GetButton("unit_type"))
        type->SetSecondFrame(unit.IsArmy() ? 1 : 7);
    Bind(m_window, "unit_type", m_typeCallback, &CUnitView::OnUnitTypeButton);
    Bind(m_window, "unit_leader_portrait", m_portraitCallback, &CUnitView::OnPortraitButton);
    Bind(m_window, "reinforcebutton", m_reinforceCallback, &CUnitView::OnReinforceButton);
    UpdatePortrait(unit);
    if (CEditField* name = m_window->GetEditBox("unitname")) {
        name->SetText(unit.GetName());
        name->RefreshText();
        // One line of at most the longest name a unit may bear, never a
        // double quote (the name is saved between quotes).
        name->SetNewlineOnEnter(false);
        name->SetMaxCharacters(static_cast<int32_t>(CRenameUnitCommand::MAX_NAME_BYTES));
        name->RefuseCharacter(static_cast<uint32_t>('"'));
        static_cast<CEditBox*>(name)->RefuseCharacter('"');
        // Pressing Enter posts no rename. It merely ends the editing, and the typed name is sent
        // when the row is destroyed.
        m_nameCallback.onReturn = [this] { OnNameEntered(); };
        name->AddListener(&m_nameCallback);
    }
    m_window->Show();
    // Starts hidden; the Refresh that follows shows it again if the unit is a fleet carrying
    // armies.
    if (CFixedWindow* embarked = m_window->GetWindow("embarked_unit"))
        embarked->Hide();
    Refresh();
}

// Sends a changed name, then detaches the row from its widgets. The name must be read first, while
// the edit box is still there. The window is touched only if the manager still holds it, since it
// may have been dropped before the row.
CUnitView::~CUnitView()
{
    CGuiManager& gui = m_screen.GetUnitIdler().GetGui();
    const bool windowThere = m_window != nullptr && gui.Contains(m_window);
    CUnit* unit = GetUnit();
    if (windowThere && unit != nullptr && !m_screen.IsLeavingScreen())
        if (CEditField* box = m_window->GetEditBox("unitname")) {
            // Spaces around the name do not count. A box left blank, or one whose trimmed text
            // equals the current name, posts nothing, so merely deselecting a unit causes no
            // command.
            const std::string name = Trim(box->GetRawText());
            if (!name.empty() && name != unit->GetName())
                m_screen.PostUnitCommand(std::make_unique<CRenameUnitCommand>(*unit, name));
        }
    if (windowThere) {
        if (CEditField* box = m_window->GetEditBox("unitname"))
            box->RemoveListener(&m_nameCallback);
        // The window goes only at the manager's next pass; its buttons, which
        // still update until then, no longer call this row.
        for (const auto& [button, callback] : m_bound)
            button->RemoveListener(callback);
        m_window->Close();
    }
    m_bound.clear();
    m_window = nullptr;
    // The selection view holds a pointer to this row's callback, so it has to go before the row's
    // members do.
    m_commanderSelection.reset();
    // The armies "button_embarked" selected are all gone: their fleet comes
    // back into the selection.
    if (unit != nullptr && !m_screen.IsLeavingScreen())
        if (const CArmy* army = unit->AsArmy(); army != nullptr && army->GetTransport() != nullptr)
            if (!m_screen.IsUnitSelected(*army->GetTransport()) && !m_screen.IsArmySelected())
                m_screen.AddUnitToSelection(*army->GetTransport());
}

// Sets the click handler and records the pair in m_bound, from which the destructor removes the
// listeners. A missing window or button is passed over. The handler captures this, so a row must
// not change its address; the panel keeps rows behind unique pointers, which hold them in place
// while the vector grows or shrinks.
void CUnitView::Bind(CFixedWindow* window, const char* name, CMemberCallback& callback, void (CUnitView::*handler)())
{
    callback.onClick = [this, handler] { (this->*handler)(); };
    if (window != nullptr)
        if (CButton* button = window->GetButton(name)) {
            button->AddListener(&callback);
            m_bound.emplace_back(button, &callback);
        }
}

// Looks the unit up anew on each call. Do not store the result across frames: null is the sign
// that the unit has gone, and Update removes rows on that sign.
CUnit* CUnitView::GetUnit() const
{
    return m_unit.IsNull() ? nullptr : FindObjectById<CUnit>(m_unit);
}

// Draws the commander, or the null character if there is none, and remembers whose face it was.
// The separate flag is needed because a row not yet drawn and a row drawn without a commander both
// have a null id in m_portrayed.
void CUnitView::UpdatePortrait(const CUnit& unit)
{
    const CCharacter* commander = unit.GetCommander();
    if (m_window != nullptr)
        if (CButton* portrait = m_window->GetButton("unit_leader_portrait"))
            SetCharacterPortrait(dynamic_cast<CIcon*>(static_cast<CWidget*>(portrait)),
                                 commander != nullptr ? commander : &CCharacter::GetNullCharacter());
    m_portrayed = commander != nullptr ? commander->GetId() : CId();
    m_hasPortrait = true;
}

// Copies the unit's present state into the widgets and sets which buttons can be pressed. It also
// finishes a split begun by OnNewUnitButton, so it can change the selection and is more than a
// redraw.
void CUnitView::Refresh()
{
    CUnit* unit = GetUnit();
    if (unit == nullptr || m_window == nullptr)
        return;
    const CNavy* navy = unit->AsNavy();
    const CArmy* army = unit->AsArmy();
    if (CFixedWindow* embarked = m_window->GetWindow("embarked_unit")) {
        if (navy != nullptr && navy->HasCarriedArmies()) {
            unitpanel::SetText(embarked, "unit_count", std::to_string(navy->GetCarriedArmies().size()));
            unitpanel::SetText(embarked, "regiment_count", std::to_string(navy->CountCarriedRegiments()));
            embarked->Show();
        } else {
            embarked->Hide();
        }
    }
    const CCharacter* commander = unit->GetCommander();
    // The portrait is set again only when the commander's id differs from the one drawn last,
    // which also catches a commander being dismissed.
    if (!m_hasPortrait || m_portrayed != (commander != nullptr ? commander->GetId() : CId()))
        UpdatePortrait(*unit);
    unitpanel::SetText(m_window, "unitstrength", unit->GetSizeText());
    const int32_t attrition = unit->GetAttritionRate().GetThousandths();
    unitpanel::SetText(m_window, "unitattrition", FixedPointToStringFixed(attrition, 0) + "%");
    unitpanel::SetText(m_window, "unitleader",
                       commander != nullptr ? commander->GetShortName(24) : unitpanel::Text("NO_LEADER"));
    if (CIcon* morale = m_window->GetIcon("unit_morale"))
        morale->SetSecondFrame(static_cast<int16_t>(UnitMoraleFrame(*unit)));
    unitpanel::ShowLeaderStats(m_window, commander);
    // An army assigned to a region shows the region's name instead of its province. If the region
    // cannot be found, the text already in the box stays.
    if (army != nullptr && army->HasRegion()) {
        if (const CRegion* region = GetMap() != nullptr ? GetMap()->FindRegion(army->GetRegion()) : nullptr)
            unitpanel::SetText(m_window, "unitlocation", region->GetDisplayName() + " " + unitpanel::Text("REGIONAL"));
    } else if (const CProvince* place = unit->GetLocationProvince()) {
        unitpanel::SetText(m_window, "unitlocation", place->GetName());
    }

    const CDate today = GetGameState() != nullptr ? GetGameState()->GetDate() : CDate();
    const bool changeable = CanChangeCommander(*unit, m_screen.GetUnitIdler().GetPlayerTag(), today);
    const bool disloyal = commander != nullptr && commander->IsDisloyal();
    const bool embarkedArmy = army != nullptr && army->IsEmbarked();
    unitpanel::SetEnabled(m_window->GetButton("leader_button"), changeable);
    // Without a commander, a click on the portrait opens the same choice as the leader button, so
    // both follow the same rule. A commander who cannot be changed leaves the portrait button as
    // it is, because there a click shows his character.
    if (changeable || commander == nullptr)
        unitpanel::SetEnabled(m_window->GetButton("unit_leader_portrait"), changeable);
    unitpanel::SetEnabled(m_window->GetButton("disbandbutton"), !embarkedArmy && !disloyal && !unit->IsInCombat());
    // A unit in a battle takes no reinforcements.
    unitpanel::SetEnabled(m_window->GetButton("reinforcebutton"), !unit->IsInCombat());
    // Splitting is refused while the unit is carrying, carried, retreating, fighting or under a
    // disloyal commander.
    const bool mayNotSplit = (navy != nullptr && navy->HasCarriedArmies()) || embarkedArmy || unit->IsRetreating() ||
                             unit->IsInCombat() || disloyal;
    // The unit must also be the sole one selected, as the reorganisation window that follows works
    // on exactly two rows. With a single subunit there would be nothing to divide.
    unitpanel::SetEnabled(m_window->GetButton("newunitbutton"),
               !mayNotSplit && m_screen.GetSelectedUnitCount() == 1 && unit->GetSubunitCount() > 1);

    // The id was made when the button was pressed, but the unit exists only after the command has
    // been carried out. Until then the lookup finds nothing and each refresh tries again.
    if (!m_pendingUnit.IsNull())
        if (CUnit* split = FindObjectById<CUnit>(m_pendingUnit)) {
            // Cleared before the selection changes: adding a row lays out the list and refreshes
            // every row, and this one would otherwise take up the same unit a second time.
            m_pendingUnit = CId();
            m_screen.AddUnitToSelection(*split);
            // Must follow the addition, since any change of the list closes the reorganisation
            // window and opening it needs both rows.
            if (onSplitOff)
                onSplitOff();
        }
}

// Answers for elements inside this row's window; anything else, or a row whose unit has gone,
// yields an empty tooltip.
CTooltipText CUnitView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CUnit* unit = GetUnit();
    if (unit == nullptr || m_window == nullptr || !m_window->HoldsElement(&element))
        return tooltip;
    const CCharacter* commander = unit->GetCommander();
    const bool disloyal = commander != nullptr && commander->IsDisloyal();
    if (&element == m_window->GetButton("newunitbutton")) {
        if (disloyal) {
            tooltip.SetHeader(unitpanel::Text("TOO_DISLOYAL"));
        } else {
            tooltip.SetHeader(unitpanel::Text("NEW_UNIT"));
            tooltip.SetBody(unitpanel::Text("NEW_UNIT_DRO"));
        }
        return tooltip;
    }
    const std::string& name = element.GetTypeName();
    if (name == "leader_button" || name == "unitleader") {
        const CProvince* place = unit->GetLocationProvince();
        const CDate today = GetGameState() != nullptr ? GetGameState()->GetDate() : CDate();
        // The first reason that applies is shown. Refusals without a line of their own here, such
        // as a battle, end in the last branch, which shows the title's conditions.
        if (disloyal)
            tooltip.SetHeader(unitpanel::Text("TOO_DISLOYAL"));
        else if (unit->IsNavy() && (place == nullptr || !place->IsLand()))
            tooltip.SetHeader(unitpanel::Text("CANNOT_CHANGE_LEADER_AT_SEA"));
        else if (commander != nullptr && today < GetCommanderTermEnd(*commander))
            tooltip.SetHeader(unitpanel::Text("CANNOT_DISMISS_UNTIL") + "\xA7Y" +
                             GetCommanderTermEnd(*commander).ToLongText(false, GetSettings().GetTextFormat()) +
                             "\xA7W");
        else
            tooltip.SetHeader(GetLeaderAllowText(*unit));
        return tooltip;
    }
    if (name == "unit_leader_portrait" && commander != nullptr)
        return commander->GetInfoText();
    return tooltip;
}

// Has the general's or admiral's title describe its conditions, tested against the current
// commander.
std::string CUnitView::GetLeaderAllowText(const CUnit& unit) const
{
    const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(unit.IsNavy() ? TITLE_ADMIRAL : TITLE_GENERAL);
    const CCountryTag player = m_screen.GetUnitIdler().GetPlayerTag();
    CCharacter* character =
        unit.GetCommander() != nullptr ? FindObjectById<CCharacter>(unit.GetCommander()->GetId()) : nullptr;
    // With no commander to test, the player's monarch stands in. If there is no valid player
    // country either, the scope is given a null character.
    if (character == nullptr)
        if (const CCountry* country = player.IsValid() ? player.GetCountry() : nullptr)
            character = country->GetMonarch().Get<CCharacter>();
    CScope scope(0);
    scope.SetThis(player);
    scope.SetCharacter(character);
    return title.GetAllowText(scope);
}

// The view object may outlive its being hidden, so its existence alone does not mean that it is
// open.
bool CUnitView::IsCommanderSelectionOpen() const
{
    return m_commanderSelection != nullptr && m_commanderSelection->IsShown();
}

// The command takes a character by reference, so an empty choice is passed as the null character
// instead of a null pointer.
void CUnitView::OnCommanderChosen(const CCharacter* character)
{
    if (const CUnit* unit = GetUnit())
        m_screen.PostUnitCommand(std::make_unique<CAssignLeaderCommand>(
            *unit, character != nullptr ? character : &CCharacter::GetNullCharacter()));
}

void CUnitView::OnNewUnitButton()
{
    // One split at a time.
    const CUnit* unit = GetUnit();
    if (!m_pendingUnit.IsNull() || unit == nullptr)
        return;
    // The id is chosen here and sent along with the command, which lets Refresh recognise the new
    // unit later. While it is set, further clicks are ignored.
    m_pendingUnit = CId::Generate();
    m_screen.PostUnitCommand(std::make_unique<CCreateUnitCommand>(unit->GetOwner(), unit->GetLocation(), m_pendingUnit,
                                                                  unit->IsNavy(), false));
}

// Only asks for confirmation; the command itself is posted by the dialog's Agree. Nothing opens if
// the idler is not also a popup owner.
void CUnitView::OnDisbandButton()
{
    if (const CUnit* unit = GetUnit()) {
        CIdler& idler = m_screen.GetUnitIdler();
        if (auto* owner = dynamic_cast<CPopupOwner*>(&idler))
            idler.AddPopup(std::make_unique<CDisbandConfirmDialog>(*owner, m_screen, *unit));
    }
}

// Deselecting may destroy this row, so the call has to remain the last thing done here.
void CUnitView::OnRemoveFromSelection()
{
    if (CUnit* unit = GetUnit())
        m_screen.DeselectUnit(*unit);
}

void CUnitView::OnLeaderButton()
{
    const CUnit* unit = GetUnit();
    if (unit == nullptr)
        return;
    // Any earlier view goes before the callback it points to is given a new handler.
    m_commanderSelection.reset();
    m_chosenCallback.onSelect = [this](const CCharacter* chosen) { OnCommanderChosen(chosen); };
    m_commanderSelection = std::make_unique<CCommanderSelectionView>(m_screen.GetUnitIdler(), &m_chosenCallback,
                                                                     unit->GetCommander(), unit->IsNavy());
    m_commanderSelection->UpdateFilterButtons();
}

// Serves two purposes: with a commander it shows his character, without one it acts as the leader
// button.
void CUnitView::OnPortraitButton()
{
    const CUnit* unit = GetUnit();
    if (unit == nullptr)
        return;
    if (const CCharacter* commander = unit->GetCommander())
        m_screen.ShowUnitCharacter(*commander);
    else
        OnLeaderButton();
}

void CUnitView::OnUnitTypeButton()
{
    if (const CUnit* unit = GetUnit())
        m_screen.CenterOnUnitProvince(unit->GetLocation());
}

void CUnitView::OnEmbarkedButton()
{
    const CUnit* unit = GetUnit();
    if (unit == nullptr)
        return;
    // The armies by id: deselecting may take this row away.
    std::vector<CId> carried;
    if (const CNavy* navy = unit->AsNavy())
        for (const CArmy* army : navy->GetCarriedArmies())
            carried.push_back(army->GetId());
    m_screen.DeselectAll();
    for (const CId& id : carried)
        if (CUnit* army = FindObjectById<CUnit>(id))
            m_screen.AddUnitToSelection(*army);
}

// Works on the whole selection, not just on this row's unit.
void CUnitView::OnReinforceButton()
{
    m_screen.ReinforceSelection();
}

void CUnitView::OnNameEntered()
{
    if (m_window != nullptr)
        if (CEditField* box = m_window->GetEditBox("unitname"))
            box->OnLoseFocus();
}

// --- The disband dialog ---------------------------------------------------------------

CDisbandConfirmDialog::CDisbandConfirmDialog(CPopupOwner& owner, IUnitPanelScreen& screen, const CUnit& unit)
    : CPopupDialog(owner, "DefaultConfirm"), m_screen(screen), m_unit(unit.GetId())
{
    // Name and cost are put into the text once, on opening; later changes to the unit do not alter
    // the dialog.
    SetTitle(unitpanel::Text("CONFIRM_DISBAND_TITLE"));
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CONFIRM_DISBAND_DESC");
    text.AddVariable("NAME", unit.GetName());
    text.AddVariable("COST", CostText(unit.GetDisbandCost()));
    SetDescription("\xA7W" + text.GetString(GetSettings().GetTextFormat()));
}

// Turns thousandths into text with one decimal: 12500 reads as 12.5.
std::string CDisbandConfirmDialog::CostText(CFixedPoint cost)
{
    return FloatToStringFixed(static_cast<float>(cost.GetThousandths()) / 1000.0f, 1);
}

// The dialog keeps an id rather than a pointer, so a unit that disappears while the question is
// open makes it invalid. Agree has the same effect by clearing the id.
bool CDisbandConfirmDialog::IsStillValid() const
{
    return !m_unit.IsNull() && FindObjectById<CUnit>(m_unit) != nullptr;
}

void CDisbandConfirmDialog::Agree()
{
    // Once only, and only while the unit is there.
    if (IsOpen())
        if (const CUnit* unit = FindObjectById<CUnit>(m_unit))
            m_screen.PostUnitCommand(std::make_unique<CDisbandUnitCommand>(*unit));
    // Cleared after the command is posted, so that the dialog no longer counts as valid for this
    // unit.
    m_unit = CId();
    CPopupDialog::Agree();
}

// --- The panel -----------------------------------------------------------------------

CUnitPanel::CUnitPanel(CGuiManager& gui) : m_gui(gui) {}

CUnitPanel::~CUnitPanel()
{
    Destroy();
}

// Stores what the panel works with and creates the windows that start out hidden. Without a screen
// there are no reorganisation or single unit views, and Add will make no rows.
void CUnitPanel::Build(CFixedWindow* mainWindow, int32_t* viewIndex, IUnitPanelScreen* screen)
{
    m_mainWindow = mainWindow;
    m_viewIndex = viewIndex;
    m_screen = screen;
    if (screen != nullptr) {
        m_reorg = std::make_unique<CReorgView>(*screen, m_gui);
        m_single = std::make_unique<CSingleUnitView>(*screen, m_gui);
        m_reorg->onCloseRequest = [this] { CloseReorgWindow(); };
    }
    // The chat's place is noted before any unit can push it aside; without this note the chat is
    // not moved back later.
    if (CGraphicalObject* chat = FindChatList(mainWindow)) {
        m_chatHome = chat->GetPosition();
        m_hasChatHome = true;
    }
    m_multiPanel = m_gui.CreateWindow("multi_unitpanel");
    if (m_multiPanel != nullptr)
        m_multiPanel->Hide();
    else
        ReportSkipped("window multi_unitpanel");
}

// May run twice, once by a direct call and again from the destructor: the containers are then
// empty and the pointers null, so the second run does nothing. The rows go first, while the other
// views still stand.
void CUnitPanel::Destroy()
{
    m_entries.clear();
    m_reorg.reset();
    m_siegeView.reset();
    m_combatView.reset();
    m_single.reset();
    if (m_multiPanel != nullptr && m_gui.Contains(m_multiPanel))
        m_multiPanel->Close();
    m_multiPanel = nullptr;
    m_mainWindow = nullptr;
    m_singleUnit = nullptr;
    m_battle = nullptr;
    m_siege = nullptr;
}

bool CUnitPanel::IsMultiPanelShown() const
{
    return m_multiPanel != nullptr && m_multiPanel->IsShown();
}

void CUnitPanel::ReportSkipped(const std::string& what)
{
    // Inserting into the set succeeds only the first time, so the same text is logged once and not
    // on every call.
    if (m_skipped.insert(what).second)
        TARN_LOG(LOG_ERROR) << "The unit panel passes over the " << what << ", which is not built yet.\n";
}

// One unit stands for the kind of the whole list: three rows and an army give "3" followed by the
// text for armies.
void CUnitPanel::SetDescription(const CUnit& kindOf)
{
    m_description = std::to_string(m_entries.size()) + " " +
                    GetText(TARN_SOURCE_LOCATION, kindOf.IsArmy() ? "ARMIES" : "NAVIES")
                        .GetString(GetSettings().GetTextFormat());
    if (m_multiPanel != nullptr)
        if (CTextBox* desc = m_multiPanel->GetTextBox("desc"))
            desc->SetText(m_description);
}

// Makes room on the main window, appends a row and brings the dependent panels up to date. The row
// is in the list before Layout runs, so it gets its place at once, and AfterChange comes last
// because it goes by the number of rows.
void CUnitPanel::Add(CUnit& unit)
{
    if (m_viewIndex != nullptr && *m_viewIndex == VIEW_DIPLOMACY)
        *m_viewIndex = VIEW_DYNASTIC;
    if (CGraphicalObject* chat = FindChatList(m_mainWindow))
        chat->SetPosition(CPoint(CHAT_LIST_X, m_chatHome.y));
    if (m_screen == nullptr)
        return;
    m_entries.push_back(std::make_unique<CUnitView>(unit, *m_screen));
    m_entries.back()->onSplitOff = [this] { OpenReorgWindow(); };
    Layout();
    // The list window appears with the second unit; from the third on it is already showing.
    if (m_entries.size() == 2 && m_multiPanel != nullptr)
        m_multiPanel->Show();
    AfterChange(&unit);
}

void CUnitPanel::Remove(const CUnit& unit)
{
    const CId id = unit.GetId();
    std::erase_if(m_entries, [&id](const std::unique_ptr<CUnitView>& entry) { return entry->GetUnitId() == id; });
    AfterRemoval();
}

// The common end of Remove, Forget and Update. It moves the remaining rows up, hides the list
// window below two rows, and puts the chat back once none is left.
void CUnitPanel::AfterRemoval()
{
    Layout();
    if (m_entries.size() < 2 && m_multiPanel != nullptr)
        m_multiPanel->Hide();
    if (m_entries.empty()) {
        AfterChange(nullptr);
        if (CGraphicalObject* chat = FindChatList(m_mainWindow); chat != nullptr && m_hasChatHome)
            chat->SetPosition(m_chatHome);
        return;
    }
    // The first remaining row now sets the kind in the description. If its unit has gone too, the
    // pointer is null and the old text stays.
    AfterChange(m_entries.front()->GetUnit());
}

// For a unit that is going away, unlike Remove, which is a plain deselection. The row lets go of
// its unit before it is erased, so its destructor finds none and posts no rename for it.
void CUnitPanel::Forget(const CUnit& unit)
{
    for (const std::unique_ptr<CUnitView>& entry : m_entries)
        if (entry->GetUnitId() == unit.GetId())
            entry->ForgetUnit();
    const auto forgotten = [](const std::unique_ptr<CUnitView>& entry) { return entry->GetUnitId().IsNull(); };
    if (std::erase_if(m_entries, forgotten) > 0)
        AfterRemoval();
}

void CUnitPanel::Clear()
{
    m_entries.clear();
    if (m_multiPanel != nullptr)
        m_multiPanel->Hide();
    AfterChange(nullptr);
    if (CGraphicalObject* chat = FindChatList(m_mainWindow); chat != nullptr && m_hasChatHome)
        chat->SetPosition(m_chatHome);
}

void CUnitPanel::AfterChange(const CUnit* kindOf)
{
    // One unit alone is the single unit view's; the reorganisation window
    // closes with any change.
    CloseReorgWindow();
    // A first choice by count alone; RefreshCombatPanels takes it back if a battle or siege needs
    // the room.
    m_singleUnit = m_entries.size() == 1 ? m_entries.front()->GetUnit() : nullptr;
    RefreshCombatPanels();
    if (kindOf != nullptr)
        SetDescription(*kindOf);
}

// Row k stands at the start plus k times the step. With a start of (10, 100) and a step of (0,
// 60), the third row has k = 2 and lands at (10, 220). Both come from the interface's own markers.
void CUnitPanel::Layout()
{
    const CPoint start = unitpanel::PositionOf(m_gui, "unitlist_start");
    const CPoint step = unitpanel::PositionOf(m_gui, "unitlist_offset");
    int32_t k = 0;
    for (const std::unique_ptr<CUnitView>& entry : m_entries) {
        if (CFixedWindow* window = entry->GetWindow()) {
            window->SetPosition(CPoint(static_cast<int16_t>(start.x + k * step.x),
                                       static_cast<int16_t>(start.y + k * step.y)));
            window->Show();
        }
        entry->Refresh();
        ++k;
    }
}

// Picks the battle or siege to show from the units in the list. One already shown is kept as long
// as some row still takes part in it and it is not finished; otherwise the first other one found,
// in row order, replaces it.
void CUnitPanel::RefreshCombatPanels()
{
    const CCombat* battle = nullptr;
    const CCombat* siege = nullptr;
    bool battleStays = false;
    bool siegeStays = false;
    for (const std::unique_ptr<CUnitView>& entry : m_entries) {
        const CUnit* held = entry->GetUnit();
        if (held == nullptr)
            continue;
        const CUnit& unit = *held;
        if (const CCombat* fight = unit.GetCombat(); fight != nullptr && !fight->IsFinished()) {
            if (fight == m_battle)
                battleStays = true;
            else if (battle == nullptr)
                battle = fight;
        }
        if (const CCombat* held = unit.GetSiege(); held != nullptr && !held->IsFinished()) {
            if (held == m_siege)
                siegeStays = true;
            else if (siege == nullptr)
                siege = held;
        }
    }
    // Set only when a battle or siege is newly taken up, so one that stays on display does not
    // call onCombatPanelOpened again.
    bool opened = false;
    if (!battleStays) {
        m_battle = battle;
        opened = battle != nullptr;
    }
    // A battle panel leaves no room for a siege panel.
    if (m_battle != nullptr)
        m_siege = nullptr;
    else if (!siegeStays) {
        // A siege hidden behind a battle was cleared from m_siege, so once the battle is over it
        // is found as a new one and counts as opened.
        m_siege = siege;
        opened = opened || siege != nullptr;
    }
    SyncCombatViews();
    // The combat panels take precedence over the single unit view, even when just one unit is
    // selected.
    if (m_battle != nullptr || m_siege != nullptr)
        m_singleUnit = nullptr;
    else if (m_entries.size() == 1)
        m_singleUnit = m_entries.front()->GetUnit();
    SyncSingleUnitView();
    // Called last, when the views already match the new state.
    if (opened && onCombatPanelOpened)
        onCombatPanelOpened();
}

void CUnitPanel::SyncSingleUnitView()
{
    if (m_single == nullptr)
        return;
    if (m_singleUnit == nullptr) {
        m_single->Hide();
        return;
    }
    // Showing the same unit again would rebuild the view for nothing; Update refreshes it
    // meanwhile.
    if (m_single->IsShown() && m_single->GetUnit() == m_singleUnit)
        return;
    m_single->SetUnit(*m_singleUnit);
    m_single->Rebuild();
}

// Brings the two views into line with m_battle and m_siege, leaving a view alone if it already
// shows the right one.
void CUnitPanel::SyncCombatViews()
{
    if (m_battle == nullptr) {
        m_combatView.reset();
    } else if (m_combatView == nullptr || m_combatView->GetCombat() != m_battle) {
        m_combatView.reset();
        // The view is given the province's own handle on the battle, not the raw pointer. It is
        // therefore made only if the province still holds this very battle; failing that there is
        // no view, and the next call tries again.
        const CProvince* place =
            GetGameState() != nullptr ? GetGameState()->GetProvince(m_battle->GetLocation()) : nullptr;
        if (m_screen != nullptr && place != nullptr && place->GetBattle().get() == m_battle)
            m_combatView = std::make_unique<CCombatView>(place->GetBattle(), *m_screen, m_gui);
    }
    if (m_siege == nullptr) {
        m_siegeView.reset();
        return;
    }
    if (m_siegeView != nullptr && m_siegeView->GetSiege() == m_siege)
        return;
    m_siegeView.reset();
    // The siege view needs a real siege object. If the cast fails, the place stays null as well
    // and no view is made.
    const auto* siege = dynamic_cast<const CSiegeCombat*>(m_siege);
    const CProvince* place =
        siege != nullptr && GetGameState() != nullptr ? GetGameState()->GetProvince(siege->GetProvince()) : nullptr;
    if (m_screen != nullptr && place != nullptr && place->GetSiege().get() == siege)
        m_siegeView = std::make_unique<CSiegeView>(place->GetSiege(), *m_screen, m_gui);
}

// The regular pass. Rows of vanished units go first, so that the refreshes and the open views
// below work on a list that is up to date.
void CUnitPanel::Update()
{
    // A unit gone leaves its row (and the selection, through the screen).
    const auto gone = [](const std::unique_ptr<CUnitView>& entry) { return entry->GetUnit() == nullptr; };
    if (std::erase_if(m_entries, gone) > 0)
        AfterRemoval();
    // A row's refresh may change the selection (a split-off unit joins it):
    // walk a copy of the ids.
    std::vector<CId> ids;
    for (const std::unique_ptr<CUnitView>& entry : m_entries)
        ids.push_back(entry->GetUnitId());
    // Each id is searched for afresh, so a row removed meanwhile is simply skipped. The break
    // after the refresh matters: the list may have changed, and the inner loop's iterator must not
    // be used again.
    for (const CId& id : ids)
        for (const std::unique_ptr<CUnitView>& entry : m_entries)
            if (entry->GetUnitId() == id) {
                entry->Refresh();
                break;
            }
    if (m_reorg != nullptr && m_reorg->IsShown() && !m_reorg->Check())
        CloseReorgWindow();
    if (m_single != nullptr && m_single->IsShown())
        m_single->Refresh();
    if (m_combatView != nullptr)
        m_combatView->Update();
    // A false answer ends the siege view. Clearing m_siege with it keeps RefreshCombatPanels from
    // treating that siege as still on display.
    if (m_siegeView != nullptr && !m_siegeView->Update()) {
        m_siegeView.reset();
        m_siege = nullptr;
    }
}

void CUnitPanel::OpenReorgWindow()
{
    if (m_reorg == nullptr || m_entries.size() != 2)
        return;
    // Rows are in the order of their addition, so after a split the original unit stands on the
    // left and the new one on the right.
    const CUnit* left = m_entries[0]->GetUnit();
    const CUnit* right = m_entries[1]->GetUnit();
    if (left == nullptr || right == nullptr)
        return;
    m_reorg->SetUnits(*left, *right);
    m_reorg->Open();
}

void CUnitPanel::CloseReorgWindow()
{
    if (m_reorg != nullptr && m_reorg->IsShown())
        m_reorg->Close();
}

// The row holding the element answers for good, even with an empty tooltip. An empty answer from
// the combat view, by contrast, passes the question on to the single unit view.
CTooltipText CUnitPanel::GetTooltip(const CWidget& element) const
{
    for (const std::unique_ptr<CUnitView>& entry : m_entries)
        if (entry->GetWindow() != nullptr && entry->GetWindow()->HoldsElement(&element))
            return entry->GetTooltip(element);
    if (m_combatView != nullptr)
        if (CTooltipText tooltip = m_combatView->GetTooltip(element);
            !tooltip.IsEmpty())
            return tooltip;
    if (m_single != nullptr && m_single->IsShown())
        return m_single->GetTooltip(element);
    return {};
}
