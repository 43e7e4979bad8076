/*
 * Builds the list of diplomatic actions one country can take toward another, picks the envoy for
 * them and opens the dialog of the action clicked. Control runs from a row's button to the row's
 * owner, which asks the screen for a peace view or a popup dialog; the dialog reports back when it
 * opens and closes. Target, envoy and open dialog live in the shared base, and rows read the envoy
 * from there each time they refresh. The envoy therefore has to be settled before rows are built
 * or refreshed. The window class adds widgets around that base and, when destroyed, takes its rows
 * and listeners down while the base still exists.
 */
#include "game/interface/diplomacy/diplomaticactionview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/modifier.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/interface/diplomacy/diplomacyscreen.h"
#include "game/interface/diplomacy/diplomaticactiondialog.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/hordes.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <array>

namespace
{
// The modifier kind of a character's charisma.
constexpr int32_t KIND_CHARISMA = 112;
std::string Localise(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// Whole days since the calendar's start.
int32_t DayCount(const CDate& date)
{
    // The division drops the hour, so two dates within one day give the same count and can be
    // compared as days.
    return (date.GetHours() - CDate::kYearZeroHours) / CDate::kHoursPerDay;
}

// Validity is tested first, so CanActAsEnvoy is not asked about the null character.
bool CanGo(const CCharacter& character, const CCountryTag& actor)
{
    return character.IsValid() && CanActAsEnvoy(character, actor);
}
} // namespace

int32_t GetEnvoyCharisma(const CCharacter& character)
{
    // Integer division cuts the modifier toward zero before it is added: charisma 7 with 2500
    // thousandths gives 7 + 2 = 9, and with -1500 gives 7 - 1 = 6. Charisma 1 with -3000 would be
    // -2 and is raised to 0.
    return std::max(0, character.GetCharisma() + character.GetModifier().GetValue(KIND_CHARISMA).GetThousandths() / 1000);
}

// --- The target ---------------------------------------------------------------------

CDiplomaticActionTarget::CDiplomaticActionTarget(IDiplomacyScreen* screen, const CCountryTag& actor,
                                                 CProvince* province)
    : m_screen(screen), m_actor(actor)
{
    // During construction the base version of this virtual method runs, even when a
    // CDiplomaticActionView is being made, so no window is touched. It reads m_actor, which the
    // initialiser list has already set.
    SetTarget(province);
    ChooseEnvoy();
}

CDiplomaticActionTarget::~CDiplomaticActionTarget()
{
    // The dialog outlives its owner in the screen's popups: it forgets the
    // owner and finishes, and the diplomacy view refreshes at the next
    // frame, not while it replaces this target.
    if (CDiplomaticActionDialog* dialog = std::exchange(m_dialog, nullptr))
        dialog->Detach();
}

// A siege or occupation by the barbarians matters only in the actor's own provinces; for another
// country's province the owner is the target whoever controls it.
CCountryTag CDiplomaticActionTarget::TargetFor(const CProvince& province, const CCountryTag& actor)
{
    if (province.GetOwner().GetIndex() == actor.GetIndex()) {
        // Index 0 means the tag was not found. Without that test a province whose controller also
        // has index 0 would count as held by barbarians.
        const CCountryTag barbarians = GetCountryDatabase().FindTag(BARBARIANS);
        if (barbarians.GetIndex() != 0 && (province.GetController().GetIndex() == barbarians.GetIndex() ||
                                           province.GetControllerOrBesieger().GetIndex() == barbarians.GetIndex()))
            return barbarians;
    }
    return province.GetOwner();
}

void CDiplomaticActionTarget::SetActor(const CCountryTag& actor)
{
    // Setting the same actor again keeps the envoy, so a choice made by hand is not lost. After a
    // real change no envoy is picked here; the next FillActionList or Update does it.
    if (actor.GetIndex() == m_actor.GetIndex())
        return;
    m_actor = actor;
    m_envoy = CIdRef();
}

void CDiplomaticActionTarget::SetTarget(CProvince* province)
{
    // Returning early leaves the earlier target and province in place together, so the two still
    // belong to each other.
    if (province == nullptr || province->GetOwner().GetIndex() == 0 || province->GetOwner().GetLetters() == "XXX")
        return;
    m_target = TargetFor(*province, m_actor);
    m_province = province;
}

void CDiplomaticActionTarget::CloseDialog()
{
    // The pointer is emptied before Close runs, so a call back into OnDialogClosed or CloseDialog
    // from there finds nothing left to close.
    if (CDiplomaticActionDialog* dialog = std::exchange(m_dialog, nullptr))
        dialog->Close();
}

void CDiplomaticActionTarget::CloseLeavingDialog()
{
    // With the pointer already empty, the virtual CloseDialog still does the work of a derived
    // class, such as hiding the view's window, but its base part has no dialog to close. The
    // dialog stays on the screen.
    m_dialog = nullptr;
    CloseDialog();
}

void CDiplomaticActionTarget::OnDialogOpened(CDiplomaticActionDialog& dialog)
{
    // Only the earlier dialog closes, not the view's window.
    if (m_dialog != &dialog)
        CDiplomaticActionTarget::CloseDialog();
    // Stored only after the earlier dialog is closed, because CloseDialog acts on m_dialog and
    // empties it; set sooner, the new dialog would be the one closed.
    m_dialog = &dialog;
}

void CDiplomaticActionTarget::OnDialogClosed(const CDiplomaticActionDialog* dialog)
{
    // A dialog that reports its end after a newer one has opened does not match and leaves the
    // newer one remembered. Null forgets whichever dialog is open.
    if (dialog == nullptr || dialog == m_dialog)
        m_dialog = nullptr;
}

// The reference is resolved anew at each call, so a character who is gone or no longer valid turns
// into the null character without m_envoy being changed. Callers get a usable reference and test
// IsValid.
const CCharacter& CDiplomaticActionTarget::GetEnvoy() const
{
    const auto* envoy = m_envoy.Get<CCharacter>();
    return envoy != nullptr && envoy->IsValid() ? *envoy : CCharacter::GetNullCharacter();
}

void CDiplomaticActionTarget::SetEnvoy(const CCharacter& character)
{
    // Whether the character may go as envoy is not tested here. HasValidEnvoy tests it later, and
    // Update then replaces one who may not.
    m_envoy = character.IsValid() ? CIdRef(character.GetId(), character.GetName()) : CIdRef();
}

bool CDiplomaticActionTarget::HasValidEnvoy() const
{
    return CanGo(GetEnvoy(), m_actor);
}

// Starts from the present envoy if he may still go, and replaces him only with someone of strictly
// greater charisma. With no envoy and members of charisma 5, 8 and 8, the first 8 is taken and the
// second does not displace him.
void CDiplomaticActionTarget::ChooseEnvoy()
{
    // An envoy who may no longer go is dropped before the search; otherwise his charisma would
    // still be the mark to beat and could keep out everyone who may go.
    if (!HasValidEnvoy())
        m_envoy = CIdRef();
    const CCountry* country = m_actor.GetCountry();
    if (country == nullptr)
        return;
    for (const CIdRef& member : country->GetCharacters()) {
        const auto* character = member.Get<CCharacter>();
        if (character == nullptr || !CanGo(*character, m_actor))
            continue;
        // Read again on each pass, since m_envoy changes whenever a better candidate is found.
        const CCharacter& envoy = GetEnvoy();
        if (!envoy.IsValid() || GetEnvoyCharisma(*character) > GetEnvoyCharisma(envoy))
            m_envoy = member;
    }
}

void CDiplomaticActionTarget::FillActionList(CListBox* list, const std::string& entryTemplate)
{
    // Comes before any row is made or refreshed, because a row's button depends on there being a
    // valid envoy. It takes effect even when the list is null.
    if (!HasValidEnvoy())
        ChooseEnvoy();
    const CCountry* country = m_actor.GetCountry();
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    // Without an acting country or a valid target the vector stays empty, and the comparison below
    // then clears any rows left in the list.
    if (country != nullptr && m_target.IsValid())
        country->GetDiplomaticActions(actions, m_target, m_province);
    if (list == nullptr)
        return;
    const std::vector<CListEntry*>& rows = list->GetRows();
    // Sizes are compared first, so indexing actions by row number stays in range. A row of another
    // type also counts as a difference and forces a rebuild.
    bool same = rows.size() == actions.size();
    for (size_t index = 0; same && index < rows.size(); ++index) {
        auto* row = dynamic_cast<CDiplomaticActionEntry*>(rows[index]);
        same = row != nullptr && row->Matches(*actions[index]);
    }
    if (same) {
        // The static_cast holds because the loop above has found each row to be a
        // CDiplomaticActionEntry.
        for (CListEntry* row : rows)
            static_cast<CDiplomaticActionEntry*>(row)->Refresh();
        return;
    }
    const CScrollbar* scrollbar = list->GetScrollbar();
    // -1 marks a list without a scroll bar. A position of 0 is a real one and is restored.
    const float position = scrollbar != nullptr ? scrollbar->GetValue() : -1.0f;
    list->DestroyAllRows();
    CGuiManager* manager = list->GetManager();
    // Without a manager or a screen the list is left empty, since the old rows are already
    // destroyed.
    if (manager != nullptr && m_screen != nullptr) {
        std::vector<CListEntry*> made;
        made.reserve(actions.size());
        for (const std::unique_ptr<CDiplomaticAction>& action : actions)
            made.push_back(new CDiplomaticActionEntry(*manager, nullptr, entryTemplate, *action, *this));
        list->AddRows(made);
    }
    // The scroll bar is looked up again after the rebuild instead of reusing the pointer taken
    // before the rows were destroyed.
    if (position > -1.0f)
        if (CScrollbar* bar = list->GetScrollbar())
            bar->SetValue(position);
}

void CDiplomaticActionTarget::Update(CListBox* list)
{
    // Only a barbarian target can vanish this way. The dialog already open is left alone while the
    // target's own window closes.
    if (m_target.GetLetters() == BARBARIANS) {
        const CHordes* hordes = GetGameState()->GetHordes();
        if (m_province == nullptr || hordes == nullptr || hordes->FindHordeContaining(*m_province) == nullptr)
            CloseLeavingDialog();
    }
    const CCountry* country = m_actor.GetCountry();
    // True throughout the one day that follows the diplomat's date: for a date on day 1200 the
    // rows refresh at each call on day 1201, and not on 1200 or 1202.
    if (list != nullptr && country != nullptr && m_target.IsValid() &&
        DayCount(GetToday()) == DayCount(country->GetDiplomatDate(m_target.GetIndex())) + 1)
        for (CListEntry* row : list->GetRows())
            if (auto* entry = dynamic_cast<CDiplomaticActionEntry*>(row))
                entry->Refresh();
    // Runs after the refresh above, so those rows may have been judged without a valid envoy;
    // CDiplomaticActionView::UpdateList refreshes them again when the envoy has changed.
    if (!HasValidEnvoy())
        ChooseEnvoy();
}

void CDiplomaticActionTarget::OpenDialog(const CDiplomaticAction& action)
{
    if (m_screen == nullptr)
        return;
    const CCharacter& envoy = GetEnvoy();
    // Peace is negotiated in a view of its own, so no dialog is remembered for it. A missing envoy
    // is passed as a null pointer, not as the null character.
    if (action.GetSaveKeyword() == KEYWORD_REQUESTPEACE) {
        m_screen->OpenPeaceView(envoy.IsValid() ? &envoy : nullptr, m_target);
        return;
    }
    // The dialog becomes the open one as it is made (OnDialogOpened).
    std::unique_ptr<CDiplomaticActionDialog> dialog = MakeDiplomaticActionDialog(*m_screen, action, envoy, *this);
    if (dialog == nullptr)
        return;
    // Must precede the move, after which this pointer is empty. The screen's popups then own the
    // dialog, and m_dialog only refers to it.
    dialog->BringToFront();
    m_screen->AddOfferPopup(std::move(dialog));
}

CTooltipText CDiplomaticActionTarget::GetTooltip(const CWidget& element) const
{
    if (m_dialog != nullptr) {
        CTooltipText tooltip = m_dialog->GetDialogTooltip(element);
        if (!tooltip.IsEmpty())
            return tooltip;
    }
    return {};
}

void CDiplomaticActionTarget::OnEnvoyPortraitClicked()
{
    const CCharacter& envoy = GetEnvoy();
    if (envoy.IsValid() && m_screen != nullptr)
        m_screen->ShowDiplomacyCharacter(envoy);
}

// --- A row ----------------------------------------------------------------------------

CDiplomaticActionEntry::CDiplomaticActionEntry(CGuiManager& manager, CGraphicalObject* parent,
                                               const std::string& templateName, const CDiplomaticAction& action,
                                               CDiplomaticActionTarget& owner)
    : CListEntry(manager, parent, templateName), m_action(action.Clone()), m_owner(owner)
{
    // The row works on its own copy of the action, because the actions FillActionList collects are
    // destroyed when that call returns.
    m_action->CopyFrom(action);
    // The handler captures this row, so it is set before the button can call it and is taken off
    // again in the destructor.
    m_click.onClick = [this] { OnClick(); };
    if (CFixedWindow* window = GetWindow()) {
        if (CButton* button = window->GetButton("action_button")) {
            button->SetText(m_action->GetTitle(), nullptr);
            button->AddListener(&m_click);
        }
        if (CIcon* senate = window->GetIcon("senate_approval"))
            senate->SetSecondFrame(static_cast<int16_t>(SENATE_FRAME_NONE));
    }
    // Last, once the action is in place: it reads the owner's envoy and sets the first state of
    // button and senate icon.
    Refresh();
}

CDiplomaticActionEntry::~CDiplomaticActionEntry()
{
    // The button may run its frame's update before the manager deletes it:
    // it must not call the row's handler any more.
    if (CFixedWindow* window = GetWindow())
        if (CButton* button = window->GetButton("action_button"))
            button->RemoveListener(&m_click);
    m_click.Reset();
}

bool CDiplomaticActionEntry::Matches(const CDiplomaticAction& action) const
{
    // Compares what identifies an action, not whether it can be sent now. A change in that alone
    // keeps the row, and Refresh brings the button up to date.
    return m_action->GetSaveKeyword() == action.GetSaveKeyword() &&
           m_action->GetRecipient().GetIndex() == action.GetRecipient().GetIndex() &&
           m_action->GetActor().GetIndex() == action.GetActor().GetIndex() &&
           m_action->GetValue() == action.GetValue() && m_action->GetTargetProvince() == action.GetTargetProvince();
}

void CDiplomaticActionEntry::OnClick()
{
    m_owner.OpenDialog(*m_action);
}

// Works out the state first and touches the widgets afterwards, so m_enabled, m_vote and
// m_senateFrame are right even for a row without a window.
void CDiplomaticActionEntry::Refresh()
{
    CCountry* actor = m_action->GetActor().GetCountry();
    const int32_t recipient = m_action->GetRecipient().GetIndex();
    // An actor tag without a country has no cooldown to check and does not block the action on
    // that account.
    bool enabled = m_action->CanSend() && m_owner.HasValidEnvoy() &&
                   (actor == nullptr || !actor->HasDiplomatCooldown(recipient));
    m_vote = SSenateVote::Count(*m_action, m_action->GetActor(), m_action->GetRecipient());
    m_senateFrame = m_vote.frame;
    // A senate against the action overrides all the tests above, even when envoy, cooldown and
    // CanSend would allow it.
    if (m_senateFrame == SENATE_FRAME_AGAINST)
        enabled = false;
    m_enabled = enabled;
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* button = window->GetButton("action_button")) {
        if (enabled && button->IsDisabled())
            button->Enable();
        else if (!enabled && !button->IsDisabled())
            button->Disable();
    }
    if (CIcon* senate = window->GetIcon("senate_approval"))
        senate->SetSecondFrame(static_cast<int16_t>(m_senateFrame));
}

bool CDiplomaticActionEntry::OwnsElement(const CWidget& element) const
{
    // Compares addresses, so only these two widgets of this very row match. The view uses it to
    // find the row an element belongs to.
    CFixedWindow* window = GetWindow();
    return window != nullptr && (window->GetButton("action_button") == &element ||
                                 static_cast<const CWidget*>(window->GetIcon("senate_approval")) == &element);
}

CTooltipText CDiplomaticActionEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return tooltip;
    if (static_cast<const CWidget*>(window->GetIcon("senate_approval")) == &element) {
        // Shows the vote stored by the last Refresh instead of counting again, so the text agrees
        // with the icon's frame.
        tooltip.SetHeader(m_vote.taken ? m_vote.GetText() : Localise("SENATE_NOT_ASKED"));
    } else if (window->GetButton("action_button") == &element) {
        const std::string reason = GetBlockedReason();
        // The reason goes on a line of its own under the description, and is left out when nothing
        // blocks the action.
        tooltip.SetHeader(reason.empty() ? m_action->GetDescription()
                                         : m_action->GetDescription() + "\n" + reason);
    }
    return tooltip;
}

// Tests the conditions Refresh uses for the button, so a condition added to one belongs in the
// other. The first that applies is the only one reported: with a cooldown running and no envoy,
// the cooldown is named.
std::string CDiplomaticActionEntry::GetBlockedReason() const
{
    const CCountry* actor = m_action->GetActor().GetCountry();
    const int32_t recipient = m_action->GetRecipient().GetIndex();
    if (actor != nullptr && actor->HasDiplomatCooldown(recipient)) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "DIP_BLOCKED_COOLDOWN");
        text.AddVariable("DATE",
                         actor->GetDiplomatDate(recipient).ToLongText(false, GetSettings().GetTextFormat()));
        return text.GetString(GetSettings().GetTextFormat());
    }
    if (!m_owner.HasValidEnvoy())
        return Localise("DIP_BLOCKED_NO_ENVOY");
    // m_senateFrame comes from the last Refresh, while CanSend is asked afresh.
    if (m_senateFrame == SENATE_FRAME_AGAINST || !m_action->CanSend())
        return Localise("DIP_BLOCKED_SENATE");
    return {};
}

// --- The view -------------------------------------------------------------------------

CDiplomaticActionView::CDiplomaticActionView(IDiplomacyScreen& screen, const CCountryTag& actor,
                                             const CCountryTag& target, CProvince* province)
    : CDiplomaticActionTarget(&screen, actor,
                              province != nullptr ? province
                              : target.GetCountry() != nullptr ? target.GetCountry()->GetCapitalProvince()
                                                               : nullptr),
      m_manager(screen.GetPopupOwner().GetDialogManager())
{
    // The base is complete by now, with target and envoy chosen. If neither a province nor a
    // capital was found, the target is still unset and the list stays empty.
    m_window = m_manager.CreateWindow(TEMPLATE);
    m_close.onClick = [this] { CloseDialog(); };
    m_portrait.onClick = [this] { OnEnvoyPortraitClicked(); };
    m_select.onClick = [this] { OpenEnvoySelection(); };
    // Without the window the object still serves as a target; the other methods test m_window for
    // this case.
    if (m_window == nullptr)
        return;
    if (CButton* cancel = m_window->GetButton("cancel_button"))
        cancel->AddListener(&m_close);
    if (CFixedWindow* envoy = m_window->GetWindow("character_selection")) {
        if (CIcon* portrait = envoy->GetIcon("envoy_portrait"))
            portrait->AddListener(&m_portrait);
        if (CButton* select = envoy->GetButton("select_button"))
            select->AddListener(&m_select);
    }
    m_window->Show();
    m_window->BringToFront();
    // A tag without a country shows the tag's own name.
    if (CTextBox* name = m_window->GetTextBox("label_nation_name"))
        name->SetText(GetTarget().GetCountry() != nullptr ? GetTarget().GetCountry()->GetName() : GetTarget().GetName());
    // Filling the list can choose another envoy, so his name and portrait are written after it.
    FillActionList(GetActionList(), ENTRY_TEMPLATE);
    UpdateEnvoy();
}

CDiplomaticActionView::~CDiplomaticActionView()
{
    // The selection window goes first, since it holds the address of m_chosenCallback, a member of
    // this object.
    m_envoySelection.reset();
    // The manager may have dropped the window already. Contains is asked before the pointer is
    // followed.
    if (m_window != nullptr && m_manager.Contains(m_window)) {
        if (CButton* cancel = m_window->GetButton("cancel_button"))
            cancel->RemoveListener(&m_close);
        if (CFixedWindow* envoy = m_window->GetWindow("character_selection")) {
            if (CIcon* portrait = envoy->GetIcon("envoy_portrait"))
                portrait->RemoveListener(&m_portrait);
            if (CButton* select = envoy->GetButton("select_button"))
                select->RemoveListener(&m_select);
        }
        // Rows hold a reference to this object as their owner, so they are destroyed here while it
        // is still whole.
        if (CListBox* list = GetActionList())
            list->DestroyAllRows();
        m_window->Close();
    }
    m_close.Reset();
    m_portrait.Reset();
    m_select.Reset();
}

CListBox* CDiplomaticActionView::GetActionList() const
{
    return m_window != nullptr ? m_window->GetListBox("action_list") : nullptr;
}

void CDiplomaticActionView::SetTarget(CProvince* province)
{
    CDiplomaticActionTarget::SetTarget(province);
    // Also refreshes when the province was refused; the list is then filled for the target kept
    // from before.
    if (m_window != nullptr)
        Refresh();
}

void CDiplomaticActionView::Refresh()
{
    FillActionList(GetActionList(), ENTRY_TEMPLATE);
}

void CDiplomaticActionView::UpdateList()
{
    // The id is copied, not the reference to the envoy, because Update may put another character
    // in his place.
    const CId before = GetEnvoy().GetId();
    Update(GetActionList());
    // Another envoy was chosen (the last one went on his way, or died): the
    // window names him and the rows take their state from him.
    if (!(GetEnvoy().GetId() == before)) {
        UpdateEnvoy();
        if (CListBox* list = GetActionList())
            for (CListEntry* row : list->GetRows())
                if (auto* entry = dynamic_cast<CDiplomaticActionEntry*>(row))
                    entry->Refresh();
    }
}

// The window is only hidden and lives until the destructor closes it. Reached through
// CloseLeavingDialog, the last call finds no dialog and leaves the open one on the screen.
void CDiplomaticActionView::CloseDialog()
{
    if (m_envoySelection != nullptr)
        m_envoySelection->Hide();
    if (m_window != nullptr)
        m_window->Hide();
    CDiplomaticActionTarget::CloseDialog();
}

void CDiplomaticActionView::UpdateEnvoy()
{
    CFixedWindow* envoyWindow = m_window != nullptr ? m_window->GetWindow("character_selection") : nullptr;
    if (envoyWindow == nullptr)
        return;
    const CCharacter& envoy = GetEnvoy();
    CTextBox* name = envoyWindow->GetTextBox("name");
    CIcon* portrait = envoyWindow->GetIcon("envoy_portrait");
    if (envoy.IsValid()) {
        if (name != nullptr)
            name->SetText(envoy.GetName());
        SetCharacterPortrait(portrait, &envoy);
        // Enabled again here because the branch without an envoy disables the portrait.
        if (portrait != nullptr && portrait->IsDisabled())
            portrait->Enable();
    } else {
        if (name != nullptr)
            name->SetText(Localise("NO_CHAR_AVAIL"));
        SetCharacterPortrait(portrait, &CCharacter::GetNullCharacter());
        if (portrait != nullptr && !portrait->IsDisabled())
            portrait->Disable();
    }
}

void CDiplomaticActionView::OpenEnvoySelection()
{
    // The earlier selection window is destroyed before its callback is given a new handler, so at
    // most one selection exists.
    m_envoySelection.reset();
    const CCharacter& envoy = GetEnvoy();
    m_chosenCallback.onSelect = [this](const CCharacter* character) { OnEnvoySelected(character); };
    // The present envoy's id is handed to the chooser, or an empty id when there is none.
    m_envoySelection = GetScreen()->OpenCharacterChooser(CHOOSER_ENVOY, CCountryTag(),
                                                         envoy.IsValid() ? envoy.GetId() : CId(), &m_chosenCallback);
}

void CDiplomaticActionView::OnEnvoySelected(const CCharacter* character)
{
    // Ending the selection without a choice keeps the envoy as he was.
    if (character == nullptr)
        return;
    SetEnvoy(*character);
    UpdateEnvoy();
}

// Asks in a fixed order and returns at the first match: the envoy's portrait, the action rows, the
// selection window, then the open dialog through the base.
CTooltipText CDiplomaticActionView::GetTooltip(const CWidget& element) const
{
    CFixedWindow* envoyWindow = m_window != nullptr ? m_window->GetWindow("character_selection") : nullptr;
    if (envoyWindow != nullptr && static_cast<const CWidget*>(envoyWindow->GetIcon("envoy_portrait")) == &element) {
        if (GetEnvoy().IsValid())
            return GetEnvoy().GetInfoText();
        // Why no man of the court may go.
        CTooltipText tooltip;
        tooltip.SetHeader(Localise("NO_CHAR_AVAIL") + "\n" + Localise("DIP_NO_ENVOY_WHY"));
        return tooltip;
    }
    if (CListBox* list = GetActionList())
        for (CListEntry* row : list->GetRows())
            if (auto* entry = dynamic_cast<CDiplomaticActionEntry*>(row); entry != nullptr && entry->OwnsElement(element)) {
                // Beside the window, level with the row: below it the box
                // would hide the next actions of the list. Right of it, or
                // left of it where the screen ends first.
                CTooltipText tooltip = entry->GetTooltip(element);
                // m_window needs no test here, since GetActionList returns a list only when the
                // window exists.
                if (const CButton* close = m_window->GetButton("cancel_button")) {
                    // The button's screen position less its position inside the window gives the
                    // window's left edge: 340 - 40 = 300. With a width of 400 the right edge is
                    // 700.
                    const int32_t left = close->GetScreenPosition().x - close->GetPosition().x;
                    const int32_t right = left + m_window->GetSize().x;
                    // Measured from the element, unlike the left alternative below: with the right
                    // edge at 700 and the element at 320, the offset is 700 + 4 - 320 = 384. The
                    // left alternative is the screen position 300 - 4 = 296.
                    tooltip.SetFirstValue(static_cast<int16_t>(right + 4 - element.GetScreenPosition().x));
                    tooltip.SetSecondValue(static_cast<int16_t>(-CTooltipText::BELOW_ELEMENT));
                    tooltip.SetLeftAlternative(static_cast<int16_t>(left - 4));
                }
                return tooltip;
            }
    if (m_envoySelection != nullptr) {
        CTooltipText tooltip = m_envoySelection->GetTooltip(element);
        if (!tooltip.IsEmpty())
            return tooltip;
    }
    return CDiplomaticActionTarget::GetTooltip(element);
}
