/*
 * Turns the government view's rows for laws, court posts and clan chiefs into commands and opened
 * views. A row stores its character as an id, resolves it at each use, and adds callback members
 * of its own to the buttons of its window; the destructor takes them off while the GUI still holds
 * that window. The court row follows the game by itself: its Update compares the country's present
 * holder with the stored id, and its Refresh repaints portrait, heir, mark and button state. Law
 * and chief rows stay as built, so the view has to rebuild them when the country changes.
 */
#include "game/interface/domestic/governmentrows.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/heldtitle.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/technology.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/portrait.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// "select_button" of a law: pass, revoke.
constexpr int16_t LAW_FRAME_PASS = 1;
constexpr int16_t LAW_FRAME_REVOKE = 2;
constexpr int32_t HOURS_PER_DAY = 24;
// "heir_border": the holder backs the country's lawful heir, or another.
constexpr int16_t HEIR_FRAME_LAWFUL = 1;
constexpr int16_t HEIR_FRAME_OTHER = 2;
} // namespace

// --- Laws -------------------------------------------------------------------------

CLawEntry::CLawEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CDecision& law, const CScope& scope,
                     bool passed)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "law_entry"), m_owner(owner), m_law(law), m_scope(scope),
      m_passed(passed)
{
    // The lambda captures this row's address, so the row must stay in place for as long as the
    // button can call it; the deleted copy operations keep that so.
    m_selectCallback.onClick = [this] { OnSelect(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    SetElementText(window, "name", law.GetName());
    if (CButton* select = window->GetButton("select_button")) {
        select->AddListener(&m_selectCallback);
        // The trigger is asked here once and its answer is kept as the button's state. OnSelect,
        // the tooltip and the view's LawsChanged read that state back, and a law whose answer has
        // changed gets a new row instead of a switched button.
        const bool allowed = passed ? law.IsRevokeAllowed(m_scope) : law.IsAllowed(m_scope);
        if (!allowed)
            select->Disable();
        if (CIcon* icon = window->GetIcon("select_icon"))
            icon->SetSecondFrame(passed ? LAW_FRAME_REVOKE : LAW_FRAME_PASS);
    }
}

// The callback is a member, so it has to leave the button's listeners before the row's memory
// goes. The GUI is asked first whether it still holds the window, because the stored pointer alone
// does not tell that.
CLawEntry::~CLawEntry()
{
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window))
        if (CButton* select = window->GetButton("select_button"))
            select->RemoveListener(&m_selectCallback);
    m_selectCallback.Reset();
}

// Nothing in the row changes here: the command is posted, and the law moves from one list to the
// other once the country's HasLaw answer differs and the view rebuilds both lists. A disabled
// button posts nothing, even if this method is called directly.
void CLawEntry::OnSelect()
{
    if (IsSelectDisabled())
        return;
    if (m_passed)
        m_owner.PostCommand(std::make_unique<CRevokeDecisionCommand>(m_law.GetKey(), m_scope));
    else
        m_owner.PostCommand(std::make_unique<CExecuteDecisionCommand>(m_law.GetKey(), m_scope));
}

bool CLawEntry::IsSelectDisabled() const
{
    // A row without a window or without the button counts as enabled.
    const CButton* select = GetWindow() != nullptr ? GetWindow()->GetButton("select_button") : nullptr;
    return select != nullptr && select->GetState() == CButton::STATE_DISABLED;
}

std::string CLawEntry::Condition() const
{
    return (m_passed ? m_law.GetRevokeAllowed() : m_law.GetAllow()).GetChildrenTooltip(m_scope, false, 0);
}

CTooltipText CLawEntry::GetTooltip(const CWidget& element) const
{
    // This method is const but resets the scope's random state before it builds a text, which is
    // why m_scope is mutable. An element whose name is not handled below gets an empty header.
    CTooltipText tooltip;
    // The draws the command would make.
    m_scope.ResetRandom();
    const std::string& name = element.GetTypeName();
    std::string header;
    if (name == "name") {
        header = m_law.GetDescription(m_scope);
    } else if (name == "select_button") {
        // A greyed button tells first why it may not be pressed: what its
        // info mark tells.
        if (IsSelectDisabled())
            header = TrimmedText(Condition()) + "\n\n";
        header += m_passed ? m_law.GetRevokeEffectText(m_scope) : m_law.GetEffectText(m_scope);
        // The overload without a scope supplies the modifiers, while the one with the scope
        // supplies the text for "name". The heading is added only when there are modifiers, so it
        // does not stand over nothing.
        const std::string modifiers = m_law.GetDescription();
        if (!modifiers.empty())
            header += "\n\n" + ViewText(m_passed ? "LOSE_MODIFIERS" : "MODIFIERS") + "\n" + modifiers;
    } else if (name == "info_icon") {
        header = Condition();
    }
    // The parts are joined with line breaks, and an empty part leaves some at an edge: a greyed
    // button whose law has no effect text would end in two of them.
    tooltip.SetHeader(TrimmedText(header));
    return tooltip;
}

// --- Court posts ------------------------------------------------------------------

CCourtierEntry::CCourtierEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& holder,
                               const CTechnology* technology, std::string post)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "courtier_entry"), m_owner(owner),
      m_holder(holder.IsValid() ? holder.GetId() : CId()), m_technology(technology), m_post(std::move(post))
{
    Connect();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The label belongs to the post and not to its holder, so it is written once here and Refresh
    // leaves it alone. A key without a valid title shows the post's own string instead.
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(GetTitleKey());
    SetElementText(window, "label_title", title.IsValid() ? title.GetNameForCountry(m_owner.GetPlayerTag()) : m_post);
    Refresh();
}

// The form for a censor's place. Without a technology the title key comes from m_post, and a slot
// of 0 or more switches GetHolderHeir, Refresh and Update to the censor's rules. The portrait's
// name has to be set in the initialiser list, since Connect looks the button up by it.
CCourtierEntry::CCourtierEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& holder,
                               const char* templateName, const char* portraitName, int32_t censorSlot)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, templateName), m_owner(owner),
      m_holder(holder.IsValid() ? holder.GetId() : CId()), m_technology(nullptr), m_post(CTitle::CENSOR_TITLE),
      m_portraitName(portraitName), m_censorSlot(censorSlot)
{
    Connect();
    Refresh();
}

// A template may lack some of these buttons; each is looked up and skipped when absent. The
// destructor goes through the same three names, so a button added here needs its counterpart
// there.
void CCourtierEntry::Connect()
{
    m_portraitCallback.onClick = [this] { OnPortraitClick(); };
    m_dynasticCallback.onClick = [this] {
        CCharacter& character = GetHolder();
        if (character.IsValid())
            m_owner.OpenDynasticView(character);
    };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* portrait = FindClickable(window, m_portraitName))
        portrait->AddListener(&m_portraitCallback);
    if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button"))
        dynastic->AddListener(&m_dynasticCallback);
    m_heirCallback.onClick = [this] { OnHeirClick(); };
    if (CButton* heir = FindClickable(window, "heir_portrait"))
        heir->AddListener(&m_heirCallback);
}

CCourtierEntry::~CCourtierEntry()
{
    // The selection view was given the address of m_chosenCallback, so it has to go while that
    // callback is alive. The member order keeps the same rule, as m_selection is declared after
    // the callback and is destroyed before it.
    m_selection.reset();
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window)) {
        if (CButton* portrait = FindClickable(window, m_portraitName))
            portrait->RemoveListener(&m_portraitCallback);
        if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button"))
            dynastic->RemoveListener(&m_dynasticCallback);
        if (CButton* heir = FindClickable(window, "heir_portrait"))
            heir->RemoveListener(&m_heirCallback);
    }
    m_portraitCallback.Reset();
    m_dynasticCallback.Reset();
    m_heirCallback.Reset();
}

// The null character returned for a censor or an empty post makes OnHeirClick do nothing and
// RefreshHeir hide the border. The score is an argument the call needs; its value is not used
// here.
CCharacter& CCourtierEntry::GetHolderHeir() const
{
    const CCharacter& holder = GetHolder();
    if (m_censorSlot >= 0 || !holder.IsValid())
        return CCharacter::GetNullCharacter();
    int64_t score = 0;
    return holder.GetPreferredHeir(score);
}

void CCourtierEntry::OnHeirClick()
{
    CCharacter& heir = GetHolderHeir();
    if (heir.IsValid())
        m_owner.OpenDynasticView(heir);
}

CCharacter& CCourtierEntry::GetHolder() const
{
    return ResolveCharacter(m_holder);
}

// Leader titles are found by type, which is the technology's index plus one: index 0 has the title
// of type 1, index 3 that of type 4. The two numberings have to stay in step, or rows would show
// and test the wrong title.
std::string CCourtierEntry::GetTitleKey() const
{
    if (m_technology != nullptr)
        return CTitleDatabase::GetInstance().GetTitleByType(m_technology->GetIndex() + 1).GetKey();
    return m_post;
}

// Adds the term to the start in hours: a term of 365 days from hour 1000 ends at 1000 + 365 * 24 =
// 9760. With no holder, no country or a term of zero or less the default date comes back; callers
// only ask whether the game date lies before the result.
CDate CCourtierEntry::GetTermEnd() const
{
    const CCharacter& holder = GetHolder();
    const CCountry* country = CountryOf(m_owner.GetPlayerTag());
    if (!holder.IsValid() || country == nullptr)
        return CDate();
    const std::string key = GetTitleKey();
    const int32_t days = country->GetGovernment().GetOfficeTerm(key);
    if (days <= 0)
        return CDate();
    // From the day he took the title, else the day he took the post.
    CDate start;
    bool found = false;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(key);
    // The loop does not stop at a match, so if the title stands in the list more than once, the
    // date of the last entry counts.
    for (const CHeldTitle& held : holder.GetTitles())
        if (title.IsValid() && held.GetIndex() == title.GetIndex()) {
            start = held.GetDate();
            found = true;
        }
    // The job's date is used only when the title was not found among those he holds, so a title's
    // date wins over the job's.
    if (!found && holder.HasJob())
        start = holder.GetJob().GetStartDate();
    return CDate::FromHours(start.GetHours() + days * HOURS_PER_DAY);
}

bool CCourtierEntry::IsSelectionShown() const
{
    // A view that has been closed may still be kept in m_selection, since the row drops it only at
    // the next portrait click or in the destructor. Hence both tests.
    return m_selection != nullptr && m_selection->IsShown();
}

// Paints the row from m_holder alone and posts nothing. The constructors call it once, and Update
// calls it when the holder changed, so whatever depends on the holder has to be set here in both
// directions, for somebody and for nobody.
void CCourtierEntry::Refresh()
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    CCharacter& holder = GetHolder();
    if (m_censorSlot >= 0)
        SetElementText(window, "name", holder.IsValid() ? holder.GetName() : std::string());
    CButton* portrait = FindClickable(window, m_portraitName);
    // FindClickable gives the button side of the element and the portrait is set through its icon
    // side. The cast yields null when the button is missing or is no icon.
    SetCharacterPortrait(dynamic_cast<CIcon*>(portrait), holder.IsValid() ? &holder : nullptr);
    if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button")) {
        if (holder.IsValid())
            dynastic->Show();
        else
            dynastic->Hide();
    }
    RefreshHeir(*window);
    RefreshTimeLeft(*window);
    if (portrait == nullptr)
        return;
    // Enabled before the term is tested, so that a new holder does not inherit the greyed button
    // of the one before him.
    portrait->Enable();
    // Not replaced before his term has run.
    if (holder.IsValid() && GetGameState()->GetDate() < GetTermEnd())
        portrait->Disable();
}

void CCourtierEntry::RefreshHeir(CFixedWindow& window) const
{
    const CCharacter& heir = GetHolderHeir();
    SetCharacterPortrait(dynamic_cast<CIcon*>(FindClickable(&window, "heir_portrait")), heir.IsValid() ? &heir : nullptr);
    CIcon* border = window.GetIcon("heir_border");
    if (border == nullptr)
        return;
    // A mark about nobody is none.
    if (!heir.IsValid()) {
        // Returning here also leaves the frame untouched; it is set anew before the border is
        // shown again.
        border->Hide();
        return;
    }
    const CCountry* country = CountryOf(m_owner.GetPlayerTag());
    const bool lawful = country != nullptr && country->GetPrimaryHeirId() == heir.GetId();
    border->SetSecondFrame(lawful ? HEIR_FRAME_LAWFUL : HEIR_FRAME_OTHER);
    border->Show();
}

bool CCourtierEntry::IsTitleDue() const
{
    CCharacter& holder = GetHolder();
    return holder.IsValid() && IsTitleDismissalDue(CTitleDatabase::GetInstance().GetTitle(GetTitleKey()),
                                                   m_owner.GetPlayerTag(), holder);
}

void CCourtierEntry::RefreshTimeLeft(CFixedWindow& window) const
{
    // The mark goes with the holder it is about: a later holder of the post
    // does not keep it.
    CIcon* mark = window.GetIcon("timeleft_icon");
    if (mark == nullptr)
        return;
    // Update comes here for as long as the holder stays the same, so Show and Hide are called only
    // when the mark's state has to change. In a row that is not shown the mark counts as not due.
    const bool shown = IsShown() && IsTitleDue();
    if (shown && !mark->IsShown())
        mark->Show();
    else if (!shown && mark->IsShown())
        mark->Hide();
}

void CCourtierEntry::Show()
{
    // The base call comes first because it shows the parts that a refresh had hidden. The heir's
    // border, the mark and the dynastic button are then hidden again where they do not apply; in
    // the other order the base call would undo that.
    CListEntry::Show();
    if (CFixedWindow* window = GetWindow()) {
        RefreshHeir(*window);
        RefreshTimeLeft(*window);
    }
    if (CButton* dynastic = FindClickable(GetWindow(), "portrait_dynastic_button"); dynastic != nullptr &&
                                                                                   !GetHolder().IsValid())
        dynastic->Hide();
}

// Finds the present holder in one of three ways: by place in the country's censors, as the
// technology's leader, or by the title key in m_post. The whole row is repainted only when the
// result differs from m_holder.
void CCourtierEntry::Update()
{
    const CCountry* country = CountryOf(m_owner.GetPlayerTag());
    if (country == nullptr)
        return;
    CId present;
    if (m_censorSlot >= 0) {
        // A censor who lost the title leaves his place empty for a frame;
        // then the country's censor of that place takes it.
        const CCharacter& holder = GetHolder();
        if (holder.IsValid() && !holder.HoldsTitle(CTitleDatabase::GetInstance().GetTitle(m_post))) {
            m_holder = CId();
            Refresh();
            return;
        }
        const std::vector<CId>& censors = country->GetCensors();
        // A place beyond the end of the list keeps the default id: with two censors, slots 0 and 1
        // are filled and slot 2 shows nobody.
        if (m_censorSlot < static_cast<int32_t>(censors.size()))
            present = censors[static_cast<size_t>(m_censorSlot)];
    } else {
        present = m_technology != nullptr ? country->GetTechLeader(*m_technology).GetId()
                                          : country->GetTitleHolderId(m_post);
    }
    const CCharacter& now = ResolveCharacter(present);
    // An id whose character is gone is turned into the default id, the value m_holder has for
    // nobody. Without this step such an id would be stored and repainted as if somebody held the
    // post.
    const CId shown = now.IsValid() ? now.GetId() : CId();
    if (!(shown == m_holder)) {
        m_holder = shown;
        Refresh();
    } else if (CFixedWindow* window = GetWindow()) {
        // His title may come due while he holds the post.
        RefreshTimeLeft(*window);
    }
}

void CCourtierEntry::OnPortraitClick()
{
    if (IsSelectionShown())
        return;
    // A view left from an earlier click is destroyed before the callback is set again and a new
    // view is made, so two views do not share m_chosenCallback.
    m_selection.reset();
    CCharacter& holder = GetHolder();
    const CCharacter* present = holder.IsValid() ? &holder : nullptr;
    m_chosenCallback.onSelect = [this](const CCharacter* chosen) { OnCharacterSelected(chosen); };
    if (m_technology != nullptr)
        m_selection = std::make_unique<COfficeSelectionView>(m_owner.GetViewIdler(), &m_chosenCallback, present,
                                                             *m_technology);
    else
        m_selection =
            std::make_unique<CTitleSelectionView>(m_owner.GetViewIdler(), &m_chosenCallback, present, m_post);
    m_selection->UpdateFilterButtons();
    // Over the view that opened it: first in the input order, drawn in the
    // views' own parent after them.
    if (CFixedWindow* window = m_selection->GetWindow()) {
        window->BringToFront();
        window->SetDrawParent(m_owner.GetWindowParent());
    }
}

// Choosing nobody is a valid choice and posts the appointment with null. The row keeps its old
// holder until Update finds another one in the country. m_censorSlot is -1 for the ordinary court
// posts, and std::max turns that into place 0, while 0, 1 and 2 pass unchanged.
void CCourtierEntry::OnCharacterSelected(const CCharacter* character)
{
    const CCountryTag player = m_owner.GetPlayerTag();
    const CCharacter* chosen = character != nullptr && character->IsValid() ? character : nullptr;
    if (m_technology != nullptr)
        m_owner.PostCommand(std::make_unique<CAppointToOfficeCommand>(player, chosen, m_technology->GetName()));
    else
        m_owner.PostCommand(std::make_unique<CAppointToCourtCommand>(player, chosen, m_post, std::max(m_censorSlot, 0)));
}

CTooltipText CCourtierEntry::GetTooltip(const CWidget& element) const
{
    if (IsSelectionShown())
        return m_selection->GetTooltip(element);
    CTooltipText tooltip;
    CFixedWindow* window = GetWindow();
    CCharacter& holder = GetHolder();
    const std::string& name = element.GetTypeName();
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(GetTitleKey());
    if (name == m_portraitName) {
        const CDate end = GetTermEnd();
        // The same comparison with which Refresh disables the portrait, so the text gives the
        // reason for the greyed button. The end date stands between two colour marks.
        if (holder.IsValid() && GetGameState()->GetDate() < end)
            tooltip.SetHeader(ViewText("CANNOT_DISMISS_UNTIL") + "\xA7Y" +
                              end.ToLongText(false, GetSettings().GetTextFormat()) + "\xA7W");
        else if (title.IsValid())
            tooltip.SetHeader(title.GetEffectsText());
    } else if (name == "portrait_dynastic_button" && holder.IsValid()) {
        return holder.GetInfoText();
    } else if (name == "timeleft_icon" && holder.IsValid()) {
        return holder.GetDismissalText(GetTitleKey());
    } else if (name == "label_title" && window != nullptr && title.IsValid()) {
        tooltip.SetHeader(title.GetNameForCountry(m_owner.GetPlayerTag()));
        tooltip.SetBody(title.GetEffectsText());
    } else if (name == "heir_portrait" && holder.IsValid()) {
        return GetHeirTooltip(holder, GetHolderHeir());
    }
    return tooltip;
}

CTooltipText CCourtierEntry::GetHeirTooltip(const CCharacter& holder, const CCharacter& heir) const
{
    if (!heir.IsValid())
        return CCharacter::GetNullCharacter().GetInfoText();
    const CCountry* country = CountryOf(m_owner.GetPlayerTag());
    const bool lawful = country != nullptr && country->GetPrimaryHeirId() == heir.GetId();
    // The same test as for the border in RefreshHeir, so text and border agree. W ends the stretch
    // that G or R begins.
    const std::string colour = lawful ? "\xA7G" : "\xA7R";
    std::string heading = colour + ViewText("PREFERRED_HEIR") + "\xA7W";
    // This runs over the colour marks as well; they survive because their letters are capitals
    // already.
    MakeUpper(heading);
    CTooltipText tooltip;
    tooltip.SetHeader(heading + " " + heir.GetDisplayName());
    // Fills the same two variables into whichever text is named. It is called twice, for the
    // general description and then for the lawful or the unlawful case.
    const auto described = [&](const char* key) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        text.AddVariable("CHAR", holder.GetName());
        text.AddVariable("HEIR", colour + heir.GetName() + "\xA7W");
        return text.GetString(GetSettings().GetTextFormat());
    };
    tooltip.SetBody(described("PREFERRED_HEIR_DESC") + " " +
                    described(lawful ? "PREFERRED_HEIR_DESC_LEGAL" : "PREFERRED_HEIR_DESC_ILLEGAL"));
    return tooltip;
}

// --- Clan chiefs -------------------------------------------------------------------

CChiefEntry::CChiefEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CCharacter& chief)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "chief_entry"), m_owner(owner),
      m_chief(chief.IsValid() ? chief.GetId() : CId())
{
    // The chief is resolved at the click and not when the row is built, so a chief who has gone
    // meanwhile opens nothing.
    m_portraitCallback.onClick = [this] {
        CCharacter& character = ResolveCharacter(m_chief);
        if (character.IsValid())
            m_owner.OpenDynasticView(character);
    };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    CButton* portrait = FindClickable(window, "portrait");
    SetCharacterPortrait(dynamic_cast<CIcon*>(portrait), chief.IsValid() ? &chief : nullptr);
    if (portrait != nullptr)
        portrait->AddListener(&m_portraitCallback);
    SetElementText(window, "label", chief.IsValid() ? chief.GetName() : std::string());
}

CChiefEntry::~CChiefEntry()
{
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window))
        if (CButton* portrait = FindClickable(window, "portrait"))
            portrait->RemoveListener(&m_portraitCallback);
    m_portraitCallback.Reset();
}

CTooltipText CChiefEntry::GetTooltip(const CWidget& element) const
{
    CCharacter& chief = ResolveCharacter(m_chief);
    // Once the chief is gone the whole row is silent, the label included, although its text is
    // about the title and not about him.
    if (!chief.IsValid())
        return {};
    const std::string& name = element.GetTypeName();
    if (name == "portrait")
        return chief.GetInfoText();
    CTooltipText tooltip;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle("title_clan_chief");
    if (name == "label" && title.IsValid()) {
        tooltip.SetHeader(title.GetNameForCountry(m_owner.GetPlayerTag()));
        tooltip.SetBody(title.GetEffectsText());
    }
    return tooltip;
}
