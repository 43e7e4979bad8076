/*
 * Runs the panel that shows one character with his parents, siblings, children, spouse, friends,
 * rivals and the actions open to the player. The character is held by id and resolved anew at each
 * use. Show fills the window and records the state it drew; Update compares the present state with
 * that record and calls Show again when something differs. Clicks arrive through callbacks bound
 * in the constructor, which switch the character, open a sub window or post a command through the
 * owner. Tooltips are worked out on request, from the element asked about.
 */
#include "game/interface/domestic/dynasticview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/dynasticrows.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/panels/characterhistorywindow.h"
#include "game/interface/portrait.h"
#include "game/state/gamestate.h"

namespace
{
// "jobicon": the ruler's frame, a candidate for office's, nobody's.
constexpr int16_t JOB_FRAME_RULER = 10;
constexpr int16_t JOB_FRAME_CANDIDATE = 16;
constexpr int16_t JOB_FRAME_NONE = 15;
// This is a title type, not a frame, although it equals JOB_FRAME_CANDIDATE. RefreshJob turns it
// into frame -1, which is not passed to the icon.
constexpr int32_t JOB_ICON_KEEP = 16;
// The stat rows in the order the panel lists them (culture before
// religion); the party's only in a republic, the holdings' only for a
// holder.
constexpr int32_t STAT_ORDER[] = {
    CCharacterStatEntry::FAMILY,     CCharacterStatEntry::AGE,        CCharacterStatEntry::MARTIAL,
    CCharacterStatEntry::CHARISMA,   CCharacterStatEntry::FINESSE,    CCharacterStatEntry::PARTY,
    CCharacterStatEntry::POPULARITY, CCharacterStatEntry::PROMINENCE, CCharacterStatEntry::LOYALTY,
    CCharacterStatEntry::CORRUPTION, CCharacterStatEntry::WEALTH,     CCharacterStatEntry::CULTURE,
    CCharacterStatEntry::RELIGION,   CCharacterStatEntry::LOCATION,   CCharacterStatEntry::HOLDINGS,
    CCharacterStatEntry::BIRTH_PROVINCE,
};
// The boxes of the tree whose portraits answer with their person's text.
constexpr std::pair<const char*, const char*> TREE_BOXES[] = {
    {"family_tree", "parents"}, {"family_tree", "siblings"}, {"family_tree", "children"},
    {"friends", "portraits"},   {"rivals", "portraits"},
};

// A null widget is accepted, so callers can pass the result of a lookup straight in.
void ShowIf(CWidget* widget, bool shown)
{
    if (widget == nullptr)
        return;
    if (shown)
        widget->Show();
    else
        widget->Hide();
}

// A null country counts as no republic, so tags without a country need no check by the caller.
bool IsRepublic(const CCountry* country)
{
    return country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
}

// The container counts as holding itself. One that is not a CFixedWindow has no contents to search
// here and matches only itself.
bool HoldsElement(const CWidget* container, const CWidget& element)
{
    if (container == nullptr)
        return false;
    if (container == &element)
        return true;
    const auto* window = dynamic_cast<const CFixedWindow*>(container);
    return window != nullptr && window->HoldsElement(&element);
}

// The member of the box that holds the element; null for none.
template <typename TEntry> const TEntry* MemberHolding(const CElementContainer* box, const CWidget& element)
{
    if (box == nullptr)
        return nullptr;
    // The search ends at the first member that contains the element. If that member is not a
    // TEntry, such as a plain branch entry, the cast gives null and later members are not tried.
    for (const CListEntry* member : box->GetMembers())
        if (member->ContainsElement(&element))
            return dynamic_cast<const TEntry*>(member);
    return nullptr;
}
} // namespace

CDynasticView::CDynasticView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    // The callbacks capture this and the buttons are given pointers to them, so the view must stay
    // at its address until the destructor has removed the listeners.
    m_historyCallback.onClick = [this] { OnHistory(); };
    m_grantTitleCallback.onClick = [this] { OnGrantTitle(); };
    m_spouseCallback.onClick = [this] { OnSpousePortrait(); };
    // The index is both the value of the ECharacterAction and the place of the button's name in
    // CHARACTER_ACTION_BUTTONS. The enum and that table must keep the same order, or a click would
    // post another button's action.
    for (size_t i = 0; i < m_actionCallbacks.size(); ++i)
        m_actionCallbacks[i].onClick = [this, action = static_cast<ECharacterAction>(i)] { OnAction(action); };
    BuildWindow(templateName);
    SetSubWindows({"character_info", "family_tree", "friends", "rivals", "character_actions"});
    // Without a window there is nothing to bind, and no starting character is chosen either.
    if (GetWindow() == nullptr)
        return;
    if (CButton* button = FindClickable(Sub("character_info"), "history_button"))
        button->AddListener(&m_historyCallback);
    if (CButton* button = FindClickable(Sub("character_info"), "grant_title_button"))
        button->AddListener(&m_grantTitleCallback);
    if (CButton* button = FindClickable(Sub("family_tree", "character_and_spouse"), "spouse_portrait"))
        button->AddListener(&m_spouseCallback);
    for (size_t i = 0; i < m_actionCallbacks.size(); ++i)
        if (CButton* button = FindClickable(Sub("character_actions"), CHARACTER_ACTION_BUTTONS[i]))
            button->AddListener(&m_actionCallbacks[i]);
    // The view starts on the player's ruler. If there is none, m_character keeps its initial value
    // and Show looks for a ruler again.
    const CCountryTag player = GetOwner().GetPlayerTag();
    const CCharacter* ruler = RulerOf(CountryOf(player));
    if (ruler != nullptr)
        m_character = ruler->GetId();
    m_lastCountry = player.GetIndex();
    const CCharacter& character = GetCharacter();
    // The prison button serves both ways; its second frame tells whether a click would release or
    // imprison the character.
    if (CButton* prison = FindClickable(Sub("character_actions"), "button_prison"))
        prison->SetSecondFrame(character.IsPrisoner() ? PRISON_FRAME_RELEASE : PRISON_FRAME_IMPRISON);
    if (CButton* grant = FindClickable(Sub("character_info"), "grant_title_button"); grant != nullptr && character.IsValid())
        RefreshGrantTitleButton(Sub("character_info"), grant, character, player);
}

CDynasticView::~CDynasticView()
{
    // The history and grant title windows go first, while the view they were opened from is still
    // whole.
    CloseSubWindows();
    // The elements are touched only while the GUI still contains the window. Otherwise the
    // listeners are not removed one by one, and only the callbacks below are reset.
    if (GetWindow() != nullptr && GetOwner().GetViewIdler().GetGui().Contains(GetWindow())) {
        // The portraits speak to this view and its owner: they go first.
        for (const auto& [outer, inner] : TREE_BOXES)
            if (CFixedWindow* window = Sub(outer))
                if (COverlappingElementsBox* box = window->GetOverlappingElementsBox(inner))
                    box->ClearAndDestroy();
        if (CButton* button = FindClickable(Sub("character_info"), "history_button"))
            button->RemoveListener(&m_historyCallback);
        if (CButton* button = FindClickable(Sub("character_info"), "grant_title_button"))
            button->RemoveListener(&m_grantTitleCallback);
        if (CButton* button = FindClickable(Sub("family_tree", "character_and_spouse"), "spouse_portrait"))
            button->RemoveListener(&m_spouseCallback);
        // Mirrors the binding loop of the constructor; a listener added there needs its removal
        // here, since the callback ends with the view.
        for (size_t i = 0; i < m_actionCallbacks.size(); ++i)
            if (CButton* button = FindClickable(Sub("character_actions"), CHARACTER_ACTION_BUTTONS[i]))
                button->RemoveListener(&m_actionCallbacks[i]);
    }
    // The resets stand outside the window check, so the lambdas that captured this are dropped in
    // either case.
    m_historyCallback.Reset();
    m_grantTitleCallback.Reset();
    m_spouseCallback.Reset();
    for (CMemberCallback& callback : m_actionCallbacks)
        callback.Reset();
}

CFixedWindow* CDynasticView::Sub(const char* name) const
{
    // Gives null when the window was not built, so the lookups that start here need no check of
    // their own for that.
    return GetWindow() != nullptr ? GetWindow()->GetWindow(name) : nullptr;
}

CFixedWindow* CDynasticView::Sub(const char* name, const char* inner) const
{
    CFixedWindow* outer = Sub(name);
    return outer != nullptr ? outer->GetWindow(inner) : nullptr;
}

CCharacter& CDynasticView::GetCharacter() const
{
    // Resolving by id each time avoids a pointer that outlives its character. The result can be
    // the null character, so callers test IsValid where they need a real person.
    return ResolveCharacter(m_character);
}

// Changes whom the view is about, but draws nothing. As Record runs here too, Update will see no
// difference afterwards; a caller who wants the new person on screen must call Show or set
// m_dirty, as OnSpousePortrait does.
void CDynasticView::SetCharacter(const CCharacter& character)
{
    m_character = character.IsValid() ? character.GetId() : CId();
    Record(character);
}

// Stores the values that Update watches. What is not recorded here, such as a new friend or a
// changed stat, does not cause a redraw by itself.
void CDynasticView::Record(const CCharacter& character)
{
    m_lastPrisoner = character.IsPrisoner();
    m_lastAlive = !IsDeadCharacter(character);
    m_lastCountry = character.GetCountryTag().GetIndex();
    // The job is kept as a bare pointer that Update only compares and does not follow, so it does
    // no harm if the job has ended meanwhile.
    m_lastJob = character.IsValid() && character.HasJob() ? &character.GetJob() : nullptr;
}

void CDynasticView::CloseSubWindows()
{
    m_historyWindow.reset();
    m_grantTitleView.reset();
}

void CDynasticView::Hide()
{
    // The sub windows are separate from the main one, so they are closed here rather than left
    // standing without it.
    CloseSubWindows();
    CDomesticView::Hide();
}

void CDynasticView::Show()
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr) {
        CDomesticView::Show();
        return;
    }
    window->BringToFront();
    // If the character no longer resolves, the view falls back to the player's present ruler, and
    // to an empty id when there is no ruler.
    if (!GetCharacter().IsValid()) {
        const CCharacter* ruler = RulerOf(CountryOf(GetOwner().GetPlayerTag()));
        m_character = ruler != nullptr ? ruler->GetId() : CId();
    }
    CCharacter& character = GetCharacter();
    // Recorded before drawing, so the next Update measures changes against what is shown now.
    // Without this a single change would redraw the view at each Update.
    Record(character);
    // The window and all its elements first, then what the refreshes hide.
    CDomesticView::Show();
    // The info panel is refreshed only for a real person, while the family tree is refreshed for
    // the null character as well and so loses the entries of the previous one.
    if (character.IsValid())
        RefreshInfoPanel(character);
    RefreshFamilyTree(character);
    CFixedWindow* family = Sub("family_tree");
    if (family != nullptr) {
        // The base Show has just shown these icons, so the ones with nobody to connect must be
        // hidden after it, at each Show.
        ShowIf(family->GetIcon("siblings_branch"), !character.GetSiblings().IsEmpty());
        ShowIf(family->GetIcon("children_branch"), character.HasChildren());
    }
    if (CFixedWindow* info = Sub("character_info")) {
        ShowIf(info->GetIcon("loyal_cohorts"), character.GetLoyalSubunitCount() > 0);
        if (CButton* grant = FindClickable(info, "grant_title_button"))
            RefreshGrantTitleButton(info, grant, character, GetOwner().GetPlayerTag());
    }
    // Comes after the base Show as well, because it may hide the whole action window again.
    RefreshActions(character);
}

// --- Info panel -------------------------------------------------------------------

void CDynasticView::RefreshInfoPanel(CCharacter& character)
{
    CFixedWindow* info = Sub("character_info");
    if (info == nullptr)
        return;
    SetCharacterPortrait(info->GetIcon("portrait"), &character);
    ShowIf(info->GetIcon("character_dead"), IsDeadCharacter(character));
    if (CIcon* home = info->GetIcon("home_country"))
        home->SetIndex(character.GetHomeCountry().GetIndex());
    if (CIcon* employer = info->GetIcon("employer_country"))
        employer->SetIndex(character.GetEmployerTag().GetIndex());
    SetElementText(info, "name", character.GetShortName(17));
    RefreshJob(*info, character);
    FillCharacterTraitsAndTitles(GetOwner().GetViewIdler(), *info, character);
    RefreshStats(*info, character);
}

// Finds the job text and the icon's frame in a fixed order: ruler, then holder of a job, then
// candidate for office. A ruler who also has a job is therefore shown as ruler. A candidate gets a
// frame but an empty job text, and anyone else gets JOB_FRAME_NONE.
void CDynasticView::RefreshJob(CFixedWindow& info, const CCharacter& character)
{
    const CObjective* objective = character.GetActiveObjective(GetGameState()->GetDate());
    SetElementText(&info, "objective", objective != nullptr ? objective->GetTitleText() : "");
    CIcon* icon = info.GetIcon("jobicon");
    const CCountry* employer = character.GetEmployerTag().GetCountry();
    std::string job;
    int32_t frame = JOB_FRAME_NONE;
    if (character.IsRuler()) {
        // The ruler's title comes from his own country, whereas the test for a candidate below
        // looks at the government of his employer.
        const CCountry* own = character.GetCountryTag().GetCountry();
        job = own != nullptr ? own->GetRulerTitle() : "";
        frame = JOB_FRAME_RULER;
    } else if (character.HasJob()) {
        job = StripFormattingCodes(character.GetJob().GetOfficeTitleName());
        // The title type doubles as the frame number: type 3 gives frame 3, while type 16 gives
        // -1, and the check at the end then leaves the icon on the frame it has.
        frame = character.GetJob().GetTitleType() == JOB_ICON_KEEP ? -1 : character.GetJob().GetTitleType();
    } else if (character.SeeksOffice() && IsRepublic(employer) && !character.HasCourtierOrSenatorialTitle() &&
               !character.HasGrantableTitle()) {
        frame = JOB_FRAME_CANDIDATE;
    }
    SetElementText(&info, "job", job);
    if (icon != nullptr && frame >= 0)
        icon->SetSecondFrame(static_cast<int16_t>(frame));
}

void CDynasticView::RefreshStats(CFixedWindow& info, const CCharacter& character)
{
    CListBox* stats = info.GetListBox("stats");
    if (stats == nullptr)
        return;
    // The rows are rebuilt from nothing at each refresh; without this a second Show would list
    // each stat twice.
    stats->DestroyAllRows();
    // The character's own country decides, not the player's, so a foreigner from a republic has a
    // party row even when the player's country is a monarchy.
    const bool republic = IsRepublic(character.GetCountryTag().GetCountry());
    for (const int32_t kind : STAT_ORDER) {
        // STAT_ORDER has 16 kinds. A character from a monarchy who has no holdings skips two of
        // them and gets 14 rows.
        if ((kind == CCharacterStatEntry::PARTY && !republic) ||
            (kind == CCharacterStatEntry::HOLDINGS && !character.HasHoldings()))
            continue;
        stats->AddRow(new CCharacterStatEntry(kind, character, GetOwner(), stats->GetContainer()));
    }
    stats->Show();
}

// --- Family tree --------------------------------------------------------------------

void CDynasticView::RefreshFamilyTree(const CCharacter& character)
{
    CFixedWindow* family = Sub("family_tree");
    if (family != nullptr) {
        if (COverlappingElementsBox* parents = family->GetOverlappingElementsBox("parents")) {
            parents->ClearAndDestroy();
            // Both parents get an entry even when unknown, the father first, so the box holds two
            // portraits in a fixed order. An id that does not resolve shows as the null character.
            parents->AddMember(new CCharacterTreeEntry(*this, GetOwner(), character.GetFatherRef().GetId()));
            parents->AddMember(new CCharacterTreeEntry(*this, GetOwner(), character.GetMotherRef().GetId()));
            parents->Show();
        }
        RefreshPeople(character, true);
        RefreshPeople(character, false);
        if (CFixedWindow* couple = family->GetWindow("character_and_spouse")) {
            SetCharacterPortrait(couple->GetIcon("character_portrait"), character.IsValid() ? &character : nullptr);
            ShowIf(couple->GetIcon("character_dead"), IsDeadCharacter(character));
            const CCharacter& spouse = ResolveCharacter(character.GetSpouseRef().GetId());
            CIcon* spousePortrait = couple->GetIcon("spouse_portrait");
            // Both tests are needed: the character may count as married while the id of the spouse
            // no longer resolves to anyone.
            if (character.HasSpouse() && spouse.IsValid()) {
                ShowIf(spousePortrait, true);
                SetCharacterPortrait(spousePortrait, &spouse);
                ShowIf(couple->GetIcon("spouse_dead"), IsDeadCharacter(spouse));
            } else {
                // The dead marker has to go together with the portrait, as the base Show made both
                // visible.
                ShowIf(spousePortrait, false);
                ShowIf(couple->GetIcon("spouse_dead"), false);
            }
        }
    }
    // Stands outside the check for the family window, since friends and rivals have windows of
    // their own.
    RefreshFriendsAndRivals(character);
}

// Rebuilds one row of the tree, siblings or children, in three layers: the portraits, one branch
// under the same index for each portrait, and the horizontal line that joins them. Only the
// portrait box is required; a template without branches or lines still gets its portraits.
void CDynasticView::RefreshPeople(const CCharacter& character, bool siblings)
{
    CFixedWindow* family = Sub("family_tree");
    if (family == nullptr)
        return;
    COverlappingElementsBox* people = family->GetOverlappingElementsBox(siblings ? "siblings" : "children");
    COverlappingElementsBox* branches =
        family->GetOverlappingElementsBox(siblings ? "sibling_branches" : "children_branches");
    CFixedWindow* lines = family->GetWindow(siblings ? "sibling_lines" : "children_lines");
    if (people == nullptr)
        return;
    // All three layers are emptied before anything is added, and before the early return further
    // down, so a person with fewer relatives keeps no branches or line segments of the one shown
    // before.
    people->ClearAndDestroy();
    if (branches != nullptr)
        branches->ClearAndDestroy();
    if (lines != nullptr)
        lines->RemoveAddedWindows();
    // The ids are copied into one list so that the loop below serves siblings and children alike.
    std::vector<CId> persons;
    if (siblings) {
        for (const CIdRef& reference : character.GetSiblings())
            persons.push_back(reference.GetId());
    } else {
        for (const CIdRef& reference : character.GetChildren())
            persons.push_back(reference.GetId());
    }
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    for (const CId& person : persons) {
        people->AddMember(new CCharacterTreeEntry(*this, GetOwner(), person));
        if (branches != nullptr)
            branches->AddMember(new CListEntry(gui, nullptr, "character_tree_branch"));
    }
    people->Show();
    if (branches != nullptr)
        branches->Show();
    // With nobody or one person there is nothing to join; this also guarantees that back() is not
    // called on an empty list.
    if (lines == nullptr || people->GetCount() < 2)
        return;
    // The line runs from the centre of the first person (at x 0) to the
    // centre of the last, in segments of the line icon's width.
    const CListEntry* last = people->GetMembers().back();
    // This icon exists only to be measured. It is closed once its width is known, and the segments
    // are created separately.
    CIcon* probe = gui.CreateIcon("icon_tree_line", GetOwner().GetWindowParent());
    if (probe == nullptr)
        return;
    // The texture, and with it the size, is there while the icon is shown.
    probe->Show();
    const int32_t width = probe->GetVisualSize().x;
    probe->Hide();
    probe->Close();
    // A segment narrower than a pixel draws no line.
    if (width < 1)
        return;
    // Subtracting half from the centre gives the x of the last person, which is also the distance
    // between the two outer centres. With entries 60 wide, the last at x 250 and segments 40 wide,
    // half is 30, centre is 280 and count is 250 / 40, cut down to 6.
    const int32_t half = last->GetSize().x / 2;
    const float centre = static_cast<float>(last->GetPosition().x + half);
    const auto count = static_cast<int32_t>((centre - static_cast<float>(half)) / static_cast<float>(width));
    // Creates one segment and hands it to the lines window. The index goes into the element's
    // name, so each call needs a different one.
    const auto place = [&](int32_t index, int32_t x) {
        CIcon* segment = gui.CreateIcon("icon_tree_line");
        if (segment == nullptr)
            return;
        segment->SetPosition(PackPoint(x, 0));
        lines->AddWindow("sibling_line_" + IntToString(index), segment);
        segment->Show();
    };
    // In the example above these six segments start at 30, 70 and so on up to 230, and cover 30 to
    // 270.
    for (int32_t i = 0; i < count; ++i)
        place(i, half + i * width);
    // The cut-off remainder is closed by one more segment that ends exactly at the last centre. In
    // the example it starts at 240 and ends at 280, overlapping the one before by 30 instead of
    // running past the portrait. When the distance is shorter than one segment, count is 0 and no
    // line is drawn.
    if (count >= 1)
        place(count, static_cast<int32_t>(centre - static_cast<float>(width)));
}

void CDynasticView::RefreshFriendsAndRivals(const CCharacter& character)
{
    const std::pair<const char*, const CCharacterRefList*> lists[] = {
        {"friends", &character.GetFriends()},
        {"rivals", &character.GetRivals()},
    };
    for (const auto& [name, references] : lists) {
        CFixedWindow* window = Sub(name);
        COverlappingElementsBox* portraits = window != nullptr ? window->GetOverlappingElementsBox("portraits") : nullptr;
        // Skips a missing window as well as a missing box, so window can be used below without
        // another check.
        if (portraits == nullptr)
            continue;
        portraits->ClearAndDestroy();
        for (const CIdRef& reference : *references) {
            const CCharacter& person = ResolveCharacter(reference.GetId());
            // Unlike the family tree, which keeps its dead with a marker, these lists leave out
            // the dead and those who no longer resolve.
            if (person.IsValid() && !IsDeadCharacter(person))
                portraits->AddMember(new CCharacterTreeEntry(*this, GetOwner(), person.GetId()));
        }
        portraits->Show();
        // A heading over nobody says nothing: it stands only over portraits.
        if (CTextBox* label = window->GetTextBox("label")) {
            if (portraits->GetCount() > 0)
                label->Show();
            else
                label->Hide();
        }
    }
}

// --- Actions ------------------------------------------------------------------------

void CDynasticView::RefreshActions(CCharacter& character)
{
    CFixedWindow* actions = Sub("character_actions");
    if (actions == nullptr)
        return;
    const CCountryTag player = GetOwner().GetPlayerTag();
    // Only characters of the player's own country can be acted on here; for others the whole
    // window is hidden instead of its single buttons.
    if (!character.IsValid() || character.GetCountryTag().GetIndex() != player.GetIndex()) {
        actions->Hide();
        return;
    }
    actions->Show();
    RefreshCharacterActionButtons(*actions, character, player);
}

// Posts the action through the owner and does not change the character here. The result reaches
// the view later, when Update notices a changed prisoner state, country or job.
void CDynasticView::OnAction(ECharacterAction action)
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    PostCharacterAction(GetOwner(), character, action);
    // One triumph until the next refresh.
    if (action == CHARACTER_ACTION_HOLD_TRIUMPH)
        if (CButton* button = FindClickable(Sub("character_actions"), "button_hold_triumph"))
            button->Disable();
}

void CDynasticView::OnHistory()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    // The old window is destroyed before the new one is built. With the assignment alone, the new
    // one would be constructed while the old still existed.
    m_historyWindow.reset();
    m_historyWindow = std::make_unique<CCharacterHistoryWindow>(character, GetOwner().GetViewIdler());
}

void CDynasticView::OnGrantTitle()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    m_grantTitleView.reset();
    CDomesticViewOwner& owner = GetOwner();
    // The lambda captures the owner and not the view, so the owner must outlive the grant title
    // window. The command is moved on because a unique_ptr cannot be copied.
    m_grantTitleView = std::make_unique<CGrantTitleView>(
        owner.GetViewIdler(), character,
        [&owner](std::unique_ptr<CCommand> command) { owner.PostCommand(std::move(command)); });
}

// Makes the spouse the character of the view. Clicking the portrait again then leads back,
// provided the spouse's own reference points to the first character.
void CDynasticView::OnSpousePortrait()
{
    const CCharacter& spouse = ResolveCharacter(GetCharacter().GetSpouseRef().GetId());
    if (!spouse.IsValid())
        return;
    SetCharacter(spouse);
    // Show does not clear this flag, so the next Update draws the view once more.
    m_dirty = true;
    Show();
}

void CDynasticView::Update()
{
    // Nothing is checked while the view is hidden. Changes in that time are not lost, since Show
    // reads everything anew.
    if (!IsShown() || GetWindow() == nullptr || !GetWindow()->IsShown())
        return;
    const bool grantOpen = m_grantTitleView != nullptr && m_grantTitleView->IsShown();
    if (grantOpen)
        m_grantTitleView->Validate();
    // Redraws once when the grant title window has gone from open to closed, since a title may
    // have been granted there. grantOpen is read before Validate, so a window that Validate closes
    // is noticed at the following Update.
    if (m_grantViewWasOpen && !grantOpen)
        m_dirty = true;
    m_grantViewWasOpen = grantOpen;
    const CCharacter& character = GetCharacter();
    const CJob* job = character.IsValid() && character.HasJob() ? &character.GetJob() : nullptr;
    // m_lastAlive holds the opposite of dead, so equality means a change: recorded alive is true,
    // and dead now is true as well, so the view is redrawn.
    if (character.IsPrisoner() != m_lastPrisoner || IsDeadCharacter(character) == m_lastAlive ||
        character.GetCountryTag().GetIndex() != m_lastCountry || job != m_lastJob)
        m_dirty = true;
    if (!m_dirty)
        return;
    // Cleared before Show and not after it, so that a request made during the drawing would
    // survive until the next Update.
    m_dirty = false;
    Show();
}

// --- Tooltips -------------------------------------------------------------------------

CTooltipText CDynasticView::GetTooltip(const CWidget& element) const
{
    // The sub windows are asked first, as they have their own answers for their elements. The
    // grant title window answers for everything it holds, even if that answer is empty.
    if (m_historyWindow != nullptr && m_historyWindow->IsShown() && m_historyWindow->ContainsElement(element))
        return m_historyWindow->GetTooltip(element);
    if (m_grantTitleView != nullptr && m_grantTitleView->IsShown() &&
        HoldsElement(m_grantTitleView->GetWindow(), element))
        return m_grantTitleView->GetTooltip(element);
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return {};
    if (HoldsElement(Sub("character_actions"), element))
        return GetActionTooltip(element, character);
    // An empty answer does not end the search: the element may not belong to the tree at all, so
    // the info panel is tried next.
    CTooltipText tree = GetTreeTooltip(element, character);
    if (!tree.IsEmpty())
        return tree;
    return GetInfoTooltip(element, character);
}

CTooltipText CDynasticView::GetTreeTooltip(const CWidget& element, const CCharacter& character) const
{
    // The boxes hold their entries directly, so the entry that contains the element answers for
    // its own person, who is not the character of the view.
    for (const auto& [outer, inner] : TREE_BOXES) {
        const CFixedWindow* window = Sub(outer);
        if (const auto* entry =
                MemberHolding<CCharacterTreeEntry>(window != nullptr ? window->GetOverlappingElementsBox(inner) : nullptr,
                                                   element))
            return entry->GetTooltip();
    }
    const CFixedWindow* couple = Sub("family_tree", "character_and_spouse");
    if (couple == nullptr)
        return {};
    // Compares addresses, not names. A missing icon is null and cannot equal the address of a real
    // element, so no separate check is needed.
    if (&element == static_cast<const CWidget*>(couple->GetIcon("spouse_portrait")))
        return ResolveCharacter(character.GetSpouseRef().GetId()).GetInfoText();
    if (&element == static_cast<const CWidget*>(couple->GetIcon("character_portrait")))
        return character.GetInfoText();
    return {};
}

CTooltipText CDynasticView::GetInfoTooltip(const CWidget& element, const CCharacter& character) const
{
    const CFixedWindow* info = Sub("character_info");
    CTooltipText tooltip;
    if (info == nullptr)
        return tooltip;
    const CCountryTag player = GetOwner().GetPlayerTag();
    const std::string& name = element.GetTypeName();
    // The names are compared only for elements inside the info window, since an element elsewhere
    // may carry the same name.
    if (HoldsElement(info, element)) {
        if (name == "job" || name == "jobicon")
            return GetCharacterJobTooltip(character);
        if (name == "objective") {
            // Without an active objective the tooltip stays empty.
            if (const CObjective* objective = character.GetActiveObjective(GetGameState()->GetDate()))
                tooltip.SetHeader(ViewText(objective->GetType().GetDescKey()));
            return tooltip;
        }
        if (name == "portrait")
            return character.GetInfoText();
        if (name == "history_button") {
            tooltip.SetHeader(ViewText("CHARACTER_HISTORY"));
            return tooltip;
        }
        if (name == "grant_title_button")
            return GetGrantTitleTooltip(info->GetButton("grant_title_button"), character, player);
        if (name == "home_country") {
            tooltip.SetHeader(ViewText("LEDGER_HOME_COUNTRY") + ": " + character.GetHomeCountry().GetName());
            return tooltip;
        }
        if (name == "employer_country") {
            tooltip.SetHeader(ViewText("TRIGGER_EMPLOYER") + ": " + character.GetEmployerTag().GetName());
            return tooltip;
        }
        if (name == "loyal_cohorts") {
            const CCountry* country = CountryOf(character.GetCountryTag());
            // The cost is carried in thousandths, so 2500 stands for 2.5, and it is printed with
            // one decimal. Without a country it counts as 0.
            const int32_t cost = country != nullptr ? country->GetLoyalCohortsCost(character).GetThousandths() : 0;
            tooltip.SetHeader(ViewText("NO_OF_LOYAL_REGIMENTS") + ": \xA7Y" +
                              IntToString(character.GetLoyalSubunitCount()) + "\xA7W\n" + ViewText("MAINTENANCE_COST") +
                              ": \xA7Y" + FixedPointToStringFixed(cost, 1) + "\xA4\xA7W\n");
            return tooltip;
        }
    }
    // A separate flag tells whether the element belonged to one of the boxes, so that an empty
    // tooltip from them still counts as the answer and the stat rows are not searched.
    bool found = false;
    tooltip = GetCharacterBoxTooltip(*info, element, &found);
    if (found)
        return tooltip;
    if (const CListBox* stats = info->GetListBox("stats"))
        for (const CListEntry* row : stats->GetRows())
            if (row->ContainsElement(&element))
                if (const auto* stat = dynamic_cast<const CCharacterStatEntry*>(row))
                    return stat->GetTooltip(element);
    return {};
}

// Answers for the prison button itself, since its text depends on whether he is held and on why he
// may not be, and leaves the other buttons to the shared function.
CTooltipText CDynasticView::GetActionTooltip(const CWidget& element, CCharacter& character) const
{
    CTooltipText tooltip;
    const CFixedWindow* actions = Sub("character_actions");
    const std::string& name = element.GetTypeName();
    const CCountryTag player = GetOwner().GetPlayerTag();
    if (name == "button_prison") {
        const CCountry* country = CountryOf(player);
        // A prisoner can be released without any further test. Imprisoning needs the consent of
        // the player's country, and without a country it is refused.
        const bool allowed = character.IsPrisoner() || (country != nullptr && country->CanImprison(&character));
        if (character.IsPrisoner()) {
            tooltip.SetHeader(ViewText("CHAR_RELEASE"));
        } else {
            tooltip.SetHeader(ViewText("CHAR_IMPRISON") + (allowed ? "" : GetPrisonReason(character)));
        }
        // The command is built only for its preview text and is not posted; it is gone at the end
        // of the statement.
        if (allowed)
            tooltip.SetBody(CTogglePrisonCommand(&character, player).GetPreviewText());
        return tooltip;
    }
    if (actions != nullptr)
        GetCharacterActionTooltip(*actions, name, character, player, tooltip);
    return tooltip;
}

// Explains a refusal of CanImprison by testing likely causes one after another. The order decides
// when several hold: a ruler's child who is not yet adult is reported under
// CHAR_IMPRISON_CHILDREN, and only a grown one under CHAR_IMPRISON_OFFSPRING.
std::string CDynasticView::GetPrisonReason(const CCharacter& character) const
{
    // The first reason that holds, after a line break.
    const CCountryTag player = GetOwner().GetPlayerTag();
    const CCountry* country = CountryOf(player);
    const CCharacter* ruler = RulerOf(country);
    // Being heir counts only in a monarchy; in other governments a primary heir falls through to
    // the later tests.
    if (country != nullptr && country->GetPrimaryHeirId() == character.GetId() &&
        country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
        return "\n" + ViewText("CHAR_IMPRISON_HEIR");
    if (ruler != nullptr && ruler->GetId() == character.GetId())
        return "\n" + ViewText("CHAR_IMPRISON_RULER");
    if (!IsAdultCharacter(character))
        return "\n" + ViewText("CHAR_IMPRISON_CHILDREN");
    // The marriage is checked for today as well as the reference, so a spouse reference alone is
    // not enough for this reason.
    if (ruler != nullptr && ruler->IsMarried(GetGameState()->GetDate()) &&
        ruler->GetSpouseRef().GetId() == character.GetId())
        return "\n" + ViewText("CHAR_IMPRISON_SPOUSE");
    if (ruler != nullptr && ruler->IsChild(MakeCharacterRef(character)))
        return "\n" + ViewText("CHAR_IMPRISON_OFFSPRING");
    if (character.GetEmployerTag().GetIndex() != player.GetIndex())
        return "\n" + ViewText("CHAR_IMPRISON_FOREIGNERS");
    // When none of the reasons holds, the empty text leaves the tooltip with its plain heading.
    return {};
}
