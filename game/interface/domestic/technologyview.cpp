/*
 * Shows one row for each technology with its level, progress and leader, and lets the player
 * appoint another leader. The view builds its rows once in the constructor; Show and Update then
 * call Refresh on each, which compares the country with values kept in the row and redraws what
 * differs. A click on a leader opens a selection window owned by that row, and the choice leaves
 * as a posted command, so the portrait changes when a later Refresh finds the new leader in the
 * country. Tooltips go from the view to the row and, while a selection is open, on to that
 * selection.
 */
#include "game/interface/domestic/technologyview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/portrait.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The research points a province shows in green above, yellow above.
constexpr int32_t RESEARCH_GREEN = 25000;
// In thousandths like the points themselves, so this is 10 points a province.
constexpr int32_t RESEARCH_YELLOW = 10000;
// The longest list the research tooltip shows; what falls past it is dropped without a note.
constexpr size_t RESEARCH_LINES = 21;
} // namespace

// Gives the filled part of the bar in whole per cent. The early return for a cost of zero or less
// also keeps the division below from a zero divisor.
int32_t TechProgressImage(CFixedPoint progress, CFixedPoint cost)
{
    // Nothing left to research at the last level: a full bar.
    if (cost.GetThousandths() <= 0)
        return 100;
    // Progress 250000 of cost 1000000 gives 25. The cast cuts the fraction, so 99.9 per cent stays
    // at 99 and the bar is full only when the cost is reached.
    const float share = (static_cast<float>(progress.GetThousandths()) / 1000.0f) /
                        (static_cast<float>(cost.GetThousandths()) / 1000.0f) * 100.0f;
    return std::clamp(static_cast<int32_t>(share), 0, 100);
}

// Drops any fraction of a month: a define of 12500 thousandths gives 12.
int32_t TermMonths(CFixedPoint defineValue)
{
    return defineValue.GetThousandths() / 1000;
}

// The order sets the priority: a missing leader hides the advice about the population. The share
// is a plain average over provinces, whatever their size; a sum of 1.5 over 10 provinces is 0.15,
// below 0.2, and gives the citizens hint. A country without provinces skips the division.
const char* TechnologyHintKey(bool leadersLacking, float slaveShareSum, int32_t provinces)
{
    if (leadersLacking)
        return "HINT_TECH_LACK_LEADERS";
    if (provinces > 0 && slaveShareSum / static_cast<float>(provinces) < 0.2f)
        return "HINT_TECH_CITIZENS";
    return "HINT_TECH_GOOD";
}

// Takes the lines by value because it sorts them in place. The sort runs before the cut, so the
// provinces with the most points are the ones kept, and equal provinces stay in the order they
// came.
std::string FormatResearchLines(std::vector<SResearchLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const SResearchLine& a, const SResearchLine& b) { return a.points > b.points; });
    std::string text;
    for (size_t i = 0; i < lines.size() && i < RESEARCH_LINES; ++i) {
        const int32_t points = lines[i].points;
        // Both limits are exclusive: exactly 25000 is still yellow and exactly 10000 is red.
        const char* colour = points > RESEARCH_GREEN ? "\xA7G" : points > RESEARCH_YELLOW ? "\xA7Y" : "\xA7R";
        text += lines[i].province + ": +" + colour + FixedPointToStringFixed(points, 2) + "\xA7W\n";
    }
    return text;
}

// --- Rows -------------------------------------------------------------------------

CTechEntry::CTechEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CTechnology& technology)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "tech_entry"), m_owner(owner), m_technology(technology)
{
    m_leaderCallback.onClick = [this] { OnLeaderClicked(); };
    m_portraitCallback.onClick = [this] { OnPortraitClicked(); };
    const CCountry* country = GetCountry();
    if (country != nullptr) {
        // Progress, level and leader are kept as last drawn, so that Refresh can tell what has
        // changed.
        m_progress = country->GetTechnology().GetProgress(technology);
        m_level = country->GetTechnology().GetLevel(technology);
    }
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    SetElementText(window, "label_tech", technology.GetLocalisedName());
    // Must be set before GetShownLeader, which resolves this id. Keeping an id means the row holds
    // no pointer to a character who may be gone by the next Refresh.
    m_leader = CurrentLeaderId();
    CCharacter& leader = GetShownLeader();
    if (CButton* portrait = FindClickable(window, "tech_leader")) {
        portrait->AddListener(&m_leaderCallback);
        SetCharacterPortrait(window->GetIcon("tech_leader"), leader.IsValid() ? &leader : nullptr);
        portrait->Enable();
        if (IsLocked())
            portrait->Disable();
    }
    SetProgressImage();
    SetLevelText();
    // The icon's frames count from 1 and technology indices from 0, so index 0 takes frame 1.
    if (CIcon* icon = window->GetIcon("techicon"))
        icon->SetSecondFrame(static_cast<int16_t>(technology.GetIndex() + 1));
    if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button")) {
        dynastic->AddListener(&m_portraitCallback);
        // Enabled here whether or not somebody leads the research; the first Refresh disables and
        // hides the button when nobody does.
        dynastic->Enable();
        ShowMark(dynastic, true);
    }
    ShowMark(window->GetIcon("timeleft_icon"), TimeLeftHolds());
}

CTechEntry::~CTechEntry()
{
    // The selection was given the address of this row's m_chosenCallback, so it is closed while
    // that callback is still alive.
    m_selection.reset();
    // The buttons are reached only while the GUI still holds the window, and both listeners come
    // off before their callbacks are cleared.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window)) {
        if (CButton* portrait = FindClickable(window, "tech_leader"))
            portrait->RemoveListener(&m_leaderCallback);
        if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button"))
            dynastic->RemoveListener(&m_portraitCallback);
    }
    m_leaderCallback.Reset();
    m_portraitCallback.Reset();
}

const CCountry* CTechEntry::GetCountry() const
{
    return CountryOf(m_owner.GetPlayerTag());
}

// Gives the leader the country has now, while GetShownLeader gives the one last drawn. A character
// who no longer resolves to a valid one becomes an empty id, so having no leader looks the same in
// each comparison.
CId CTechEntry::CurrentLeaderId() const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return {};
    const CCharacter& leader = ResolveCharacter(country->GetTechLeader(m_technology).GetId());
    return leader.IsValid() ? leader.GetId() : CId();
}

CCharacter& CTechEntry::GetShownLeader() const
{
    return ResolveCharacter(m_leader);
}

// Counts the term from the day the leader took the job. The default date is returned when there is
// no leader or job, so callers have to check for that first, as IsLocked does.
CDate CTechEntry::GetTermEnd() const
{
    const CCharacter& leader = GetShownLeader();
    if (!leader.IsValid() || !leader.HasJob())
        return {};
    CDate end = leader.GetJob().GetStartDate();
    end.SetMonth(end.GetMonth() + TermMonths(GetDefines().GetCharacter(22)));
    return end;
}

bool CTechEntry::IsLocked() const
{
    const CCharacter& leader = GetShownLeader();
    // The tests run left to right, so the date is compared only for a leader with a job. The lock
    // ends on the day of the term's end itself, since the comparison is strict.
    return leader.IsValid() && leader.HasJob() && GetGameState() != nullptr && GetGameState()->GetDate() < GetTermEnd();
}

// Separate from the lock: the mark follows the dismissal rule of the leader's title, not the term
// counted in GetTermEnd.
bool CTechEntry::TimeLeftHolds() const
{
    CCharacter& leader = GetShownLeader();
    if (!leader.IsValid() || !leader.HasJob())
        return false;
    return IsTitleDismissalDue(leader.GetJob().GetTitle(), m_owner.GetPlayerTag(), leader);
}

// Draws from m_progress, so that has to be updated before the call. The cost is read anew each
// time.
void CTechEntry::SetProgressImage()
{
    const CCountry* country = GetCountry();
    CFixedWindow* window = GetWindow();
    if (country == nullptr || window == nullptr)
        return;
    const CFixedPoint cost = country->GetTechnology().GetResearchCost(m_technology, -1);
    // The bar's frames are 1 to 101 for 0 to 100 per cent.
    if (CIcon* bar = window->GetIcon("techprogress"))
        bar->SetSecondFrame(static_cast<int16_t>(TechProgressImage(m_progress, cost) + 1));
}

void CTechEntry::SetLevelText()
{
    SetElementText(GetWindow(), "techname", ViewText("LEVEL") + ": " + std::to_string(m_level));
}

// Brings the row up to date without rebuilding it. Without a country or window it leaves both the
// kept values and the elements as they were.
void CTechEntry::Refresh()
{
    const CCountry* country = GetCountry();
    CFixedWindow* window = GetWindow();
    if (country == nullptr || window == nullptr)
        return;
    const CFixedPoint progress = country->GetTechnology().GetProgress(m_technology);
    const int32_t level = country->GetTechnology().GetLevel(m_technology);
    const CId leader = CurrentLeaderId();
    // One call takes in at most one change, tried in the order progress, level, leader. If a level
    // is gained and progress moves at the same time, this call redraws the bar, and the level
    // still differs from its kept value, so a later call picks it up.
    if (progress != m_progress) {
        m_progress = progress;
        SetProgressImage();
    } else if (level != m_level) {
        m_level = level;
        SetLevelText();
    } else if (!(leader == m_leader)) {
        m_leader = leader;
        CCharacter& shown = GetShownLeader();
        SetCharacterPortrait(window->GetIcon("tech_leader"), shown.IsValid() ? &shown : nullptr);
    }
    if (CButton* portrait = FindClickable(window, "tech_leader")) {
        // Uses the shown leader, so the button's state matches the portrait on display. It is
        // switched only when it differs from what is wanted. Time alone can end the lock, so this
        // is tested even when nothing above has changed.
        const bool locked = IsLocked();
        if (portrait->IsDisabled() && !locked)
            portrait->Enable();
        else if (!portrait->IsDisabled() && locked)
            portrait->Disable();
    }
    ShowMark(window->GetIcon("timeleft_icon"), TimeLeftHolds());
    if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button")) {
        const bool real = GetShownLeader().IsValid();
        // The button's enabled state doubles as the record of whether there is a leader to look
        // at; Show relies on it to decide whether the button appears.
        if (real && dynastic->IsDisabled()) {
            dynastic->Enable();
            ShowMark(dynastic, true);
        } else if (!real && !dynastic->IsDisabled()) {
            dynastic->Disable();
            ShowMark(dynastic, false);
        }
    }
}

// A mark is shown only while its row is, otherwise refreshing a hidden row would make its icons
// appear on their own. Null is accepted for templates without the mark.
void CTechEntry::ShowMark(CWidget* mark, bool shown) const
{
    if (mark == nullptr)
        return;
    if (shown && IsShown())
        mark->Show();
    else
        mark->Hide();
}

void CTechEntry::Show()
{
    // Comes first because ShowMark asks IsShown. Marks held back while the row was hidden are then
    // worked out again below.
    CListEntry::Show();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    ShowMark(window->GetIcon("timeleft_icon"), TimeLeftHolds());
    if (CButton* dynastic = FindClickable(window, "portrait_dynastic_button"))
        ShowMark(dynastic, !dynastic->IsDisabled());
}

void CTechEntry::Hide()
{
    // The selection is a window of its own and would not vanish with the row.
    CloseSelection();
    CListEntry::Hide();
}

void CTechEntry::CloseSelection()
{
    m_selection.reset();
}

bool CTechEntry::IsSelectionOpen() const
{
    return m_selection != nullptr && m_selection->IsShown();
}

void CTechEntry::OnLeaderClicked()
{
    // The old selection goes before the callback it points to is given a new function, so a second
    // click replaces the window and does not stack another on top.
    m_selection.reset();
    // Taken from the country, not from m_leader, which may lag behind until Refresh has caught up;
    // the selection starts from the real holder of the office.
    const CCharacter& present = ResolveCharacter(CurrentLeaderId());
    m_chosenCallback.onSelect = [this](const CCharacter* chosen) { OnCharacterSelected(chosen); };
    m_selection = std::make_unique<COfficeSelectionView>(m_owner.GetViewIdler(), &m_chosenCallback,
                                                         present.IsValid() ? &present : nullptr, m_technology);
    m_selection->UpdateFilterButtons();
    // Over the view that opened it: first in the input order, drawn in
    // the views' own parent after them.
    if (CFixedWindow* window = m_selection->GetWindow()) {
        window->BringToFront();
        window->SetDrawParent(m_owner.GetWindowParent());
    }
}

void CTechEntry::OnPortraitClicked()
{
    CCharacter& leader = GetShownLeader();
    if (leader.IsValid())
        m_owner.OpenDynasticView(leader);
}

void CTechEntry::OnCharacterSelected(const CCharacter* character)
{
    // No choice and an invalid character are both sent as null, and the command is posted in
    // either case. Nothing in the row is changed here.
    const CCharacter* chosen = character != nullptr && character->IsValid() ? character : nullptr;
    m_owner.PostCommand(std::make_unique<CAppointToOfficeCommand>(m_owner.GetPlayerTag(), chosen, m_technology.GetName()));
}

CTooltipText CTechEntry::GetTooltip(const CWidget& element) const
{
    // While the selection is open it answers for whatever element is asked about, the row's own
    // included.
    if (IsSelectionOpen())
        return m_selection->GetTooltip(element);
    CTooltipText tooltip;
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return tooltip;
    const std::string& name = element.GetTypeName();
    // Two leaders are in play: the one drawn in the row, used for the lock, the office and its
    // conditions, and the one the country has now, used for the character's own details and
    // dismissal.
    CCharacter& shown = GetShownLeader();
    const CCharacter& current = ResolveCharacter(CurrentLeaderId());
    if (name == "tech_leader") {
        // A locked office gives the date it opens. Otherwise the header lists the conditions of
        // the title, whose type is the technology's index plus one: index 0 looks up type 1.
        if (IsLocked()) {
            tooltip.SetHeader(ViewText("CANNOT_DISMISS_UNTIL") + "\xA7Y" +
                              GetTermEnd().ToLongText(false, GetSettings().GetTextFormat()) + "\xA7W");
        } else {
            // Who may lead the research: the shown leader, or the ruler
            // while nobody leads it.
            const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(m_technology.GetIndex() + 1);
            if (title.IsValid()) {
                CScope scope(0);
                scope.SetThis(m_owner.GetPlayerTag());
                scope.SetCharacter(shown.IsValid() ? &shown : country->GetMonarch().Get<CCharacter>());
                tooltip.SetHeader(title.GetAllowText(scope));
            }
        }
    } else if (name == "portrait_dynastic_button") {
        // With no valid leader this falls through to the empty tooltip at the end, as the other
        // branches do when they have nothing to say.
        if (current.IsValid())
            return current.GetInfoText();
    } else if (name == "label_tech" || name == "techname" || name == "techprogress") {
        return country->GetTechnology().GetTooltip(m_technology);
    } else if (name == "timeleft_icon") {
        if (current.IsValid() && current.HasJob())
            return current.GetDismissalText(current.GetJob().GetTitle().GetKey());
    } else if (name == "techicon") {
        if (shown.IsValid() && shown.HasJob()) {
            const CJob& job = shown.GetJob();
            tooltip.SetHeader(job.GetOfficeTitleName());
            tooltip.SetBody(job.GetTitle().GetEffectsText());
        }
    }
    return tooltip;
}

// --- The view -------------------------------------------------------------------

CTechnologyView::CTechnologyView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    BuildWindow(templateName);
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (const CCountry* country = CountryOf(owner.GetPlayerTag())) {
        // Twelve months' worth, in 64 bits so that the product cannot overflow before it is
        // clamped. A monthly 2500 thousandths gives 30000, shown as 30 without decimals.
        const int64_t yearly = int64_t{country->GetMonthlyResearchPoints().GetThousandths()} * 12000 / 1000;
        SetElementText(window, "tech_info_title",
                       ViewText("RESEARCH_YEARLY") + ": " +
                           FixedPointToStringFixed(static_cast<int32_t>(std::clamp<int64_t>(yearly, INT32_MIN, INT32_MAX)), 0));
    }
    if (CListBox* list = GetList()) {
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        // Rows follow the database's index order and stay for the life of the view. The list owns
        // them, and the layout is done once after the last is added.
        for (int32_t index = 0; index < technologies.GetTechnologyCount(); ++index)
            if (const CTechnology* technology = technologies.GetTechnologyByIndex(index))
                list->AddRow(new CTechEntry(owner, list->GetContainer(), *technology), false);
        list->Layout();
    }
}

CTechnologyView::~CTechnologyView()
{
    // The rows are destroyed while the owner can still be reached, because their destructors ask
    // its GUI whether their windows exist.
    if (CFixedWindow* window = GetWindow(); window != nullptr && GetOwner().GetViewIdler().GetGui().Contains(window))
        if (CListBox* list = GetList())
            list->DestroyAllRows();
}

CListBox* CTechnologyView::GetList() const
{
    return GetWindow() != nullptr ? GetWindow()->GetListBox("list_techs") : nullptr;
}

// Collected anew on each call, so no row pointers are kept that could outlive the list's rows. A
// row of another type is passed over.
std::vector<CTechEntry*> CTechnologyView::GetRows() const
{
    std::vector<CTechEntry*> rows;
    if (const CListBox* list = GetList())
        for (CListEntry* row : list->GetRows())
            if (auto* entry = dynamic_cast<CTechEntry*>(row))
                rows.push_back(entry);
    return rows;
}

void CTechnologyView::RefreshRows()
{
    for (CTechEntry* row : GetRows())
        row->Refresh();
}

void CTechnologyView::Show()
{
    // Refreshed before the base class shows the window, so it does not open with values from the
    // last time. Marks held back on hidden rows are settled by the rows' own Show.
    RefreshRows();
    if (GetWindow() != nullptr)
        GetWindow()->BringToFront();
    CDomesticView::Show();
}

void CTechnologyView::Hide()
{
    // A leader's selection goes with the view.
    for (CTechEntry* row : GetRows())
        row->CloseSelection();
    CDomesticView::Hide();
}

void CTechnologyView::Update()
{
    // Both the view and its window must be visible; a hidden screen costs nothing here and catches
    // up through Show.
    if (!IsShown() || GetWindow() == nullptr || !GetWindow()->IsShown())
        return;
    RefreshRows();
    SetElementText(GetWindow(), "guide", BuildHint());
}

std::string CTechnologyView::BuildHint() const
{
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    if (country == nullptr)
        return {};
    bool lacking = false;
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    // Stops at the first technology without a leader, since one is enough to decide the hint.
    for (int32_t index = 0; index < technologies.GetTechnologyCount() && !lacking; ++index)
        if (const CTechnology* technology = technologies.GetTechnologyByIndex(index))
            lacking = !country->HasTechLeader(*technology);
    float shares = 0.0f;
    int32_t provinces = 0;
    for (const int32_t index : country->GetOwnedProvinces())
        if (const CProvince* province = GetGameState()->GetProvince(index)) {
            // Counts only provinces that could be found, so the average divides by the same number
            // of shares that were added up.
            ++provinces;
            shares += static_cast<float>(province->GetPopulationShare(2).GetThousandths()) / 1000.0f;
        }
    return ViewText(TechnologyHintKey(lacking, shares, provinces));
}

CTooltipText CTechnologyView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const std::vector<CTechEntry*> rows = GetRows();
    // An open selection is a separate window that neither the view nor its rows contain, so the
    // containment test below is skipped for it; otherwise its elements would get no tooltip.
    const bool selecting = std::any_of(rows.begin(), rows.end(), [](const CTechEntry* row) { return row->IsSelectionOpen(); });
    if (!selecting && !ContainsElement(element)) {
        bool inRow = false;
        for (const CTechEntry* row : rows)
            inRow = inRow || row->ContainsElement(&element);
        if (!inRow)
            return tooltip;
    }
    // The yearly figure is explained by the view itself, before any row is asked: the provinces
    // that contribute come first and the country's modifiers to research below. Provinces with no
    // points are left out, and if none remain the tooltip is empty.
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    if (element.GetTypeName() == "tech_info_title" && country != nullptr) {
        std::vector<SResearchLine> lines;
        for (const int32_t index : country->GetOwnedProvinces())
            if (const CProvince* province = GetGameState()->GetProvince(index))
                if (const int32_t points = province->GetResearchPoints().GetThousandths(); points > 0)
                    lines.push_back({province->GetName(), points});
        if (lines.empty())
            return tooltip;
        tooltip.SetHeader(FormatResearchLines(std::move(lines)));
        tooltip.SetBody(country->GetModifier().GetBreakdownText(FindModifierKindIndex(KEYWORD_RESEARCH_POINTS_MODIFIER),
                                                                CFixedPoint::FromThousandths(1000)));
        return tooltip;
    }
    // The first row in list order that has a selection open or holds the element gives the answer,
    // and the row then decides whether to pass it to its selection.
    for (const CTechEntry* row : rows)
        if (row->IsSelectionOpen() || row->ContainsElement(&element))
            return row->GetTooltip(element);
    return tooltip;
}
