/*
 * Shows the player's country its active mission and a list of decisions, and turns a click on a
 * decision into a posted command. Show rebuilds everything from the game state and stores the
 * mission title; Update compares that title and the listed rows with the current state and calls
 * Show when something differs. Each row copies the view's scope and refers to its decision, so the
 * scope must point at the player before rows are made. The state of a row's button doubles as the
 * record of what was allowed when the row was built.
 */
#include "game/interface/domestic/decisionsview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/economy/mission.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/state/gamestate.h"

#include <deque>

// --- Rows -----------------------------------------------------------------------

CDecisionEntry::CDecisionEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CDecision& decision,
                               const CScope& scope)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "decision_entry"), m_owner(owner), m_decision(decision),
      m_scope(scope)
{
    // The lambda captures the row itself, so the button must not call it once the row is gone; the
    // destructor takes the listener off again.
    m_selectCallback.onClick = [this] { OnSelect(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    SetElementText(window, "name", decision.GetName());
    if (CButton* select = window->GetButton("select_button")) {
        select->AddListener(&m_selectCallback);
        // Judged once, when the row is built. Update later compares this button state with a fresh
        // IsAllowed to find rows that are out of date.
        if (!decision.IsAllowed(m_scope))
            select->Disable();
    }
}

CDecisionEntry::~CDecisionEntry()
{
    // The GUI is asked whether it still contains the window before the button is looked up, so the
    // listener is removed only from a window the GUI still has.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window))
        if (CButton* select = window->GetButton("select_button"))
            select->RemoveListener(&m_selectCallback);
    m_selectCallback.Reset();
}

void CDecisionEntry::OnSelect()
{
    // A click that reaches a disabled button posts nothing.
    if (IsSelectDisabled())
        return;
    // The row changes no game state itself: the command gets the decision's key and the row's
    // scope.
    m_owner.PostCommand(std::make_unique<CExecuteDecisionCommand>(m_decision.GetKey(), m_scope));
}

bool CDecisionEntry::IsSelectDisabled() const
{
    // A row without a window or button counts as not disabled.
    const CButton* select = GetWindow() != nullptr ? GetWindow()->GetButton("select_button") : nullptr;
    return select != nullptr && select->GetState() == CButton::STATE_DISABLED;
}

CTooltipText CDecisionEntry::GetTooltip(const CWidget& element) const
{
    // m_scope is mutable because this const method resets its random state before it builds a
    // text.
    CTooltipText tooltip;
    // The draws the command would make.
    m_scope.ResetRandom();
    // The element's type name picks the text; an element with another type name leaves the header
    // empty.
    const std::string& name = element.GetTypeName();
    std::string header;
    if (name == "name")
        header = m_decision.GetDescription(m_scope);
    else if (name == "select_button")
        header = m_decision.GetEffectText(m_scope);
    else if (name == "info_icon")
        header = m_decision.GetAllow().GetChildrenTooltip(m_scope, false, 0);
    tooltip.SetHeader(TrimmedText(header));
    return tooltip;
}

// --- The view -------------------------------------------------------------------

CDecisionsView::CDecisionsView(const std::string& templateName, CDomesticViewOwner& owner)
    : CDomesticView(owner), m_scope(0)
{
    m_scope.SetThis(owner.GetPlayerTag());
    BuildWindow(templateName);
}

CDecisionsView::~CDecisionsView()
{
    // The rows go while the view still exists and the GUI still has the list, because their
    // destructors use both the owner and the GUI.
    if (CFixedWindow* window = GetWindow())
        if (CListBox* list = window->GetListBox("decisions_listbox");
            list != nullptr && GetOwner().GetViewIdler().GetGui().Contains(list))
            list->DestroyAllRows();
}

void CDecisionsView::Show()
{
    ++m_showCount;
    const CCountryTag player = GetOwner().GetPlayerTag();
    // Set anew on each Show, before the scripts below are judged and before the rows take their
    // copies.
    m_scope.SetThis(player);
    CFixedWindow* window = GetWindow();
    const CCountry* country = CountryOf(player);
    if (window != nullptr && country != nullptr) {
        const CMission& mission = country->GetActiveMission();
        // Kept without the colour codes added on display, so that Update can compare it directly
        // with what the mission returns.
        m_missionTitle = mission.GetTitle();
        SetElementText(window, "mission_name", "\xA7M" + m_missionTitle + "\xA7W");
        SetElementText(window, "mission_desc", mission.GetDescription());
        std::string effect = mission.GetEffectText();
        // The first W code inside the text becomes b, matching the b put in front. The literal is
        // split because b is a hex digit and would otherwise be read as part of the \xA7 escape.
        ReplaceFirst(effect, "\xA7W", "\xA7" "b");
        SetElementText(window, "mission_effect", "\xA7" "b" + effect);
        // A mission that is not active shows today's date in place of an end date.
        const CDate expiry = mission.IsActive() ? mission.GetEndDate() : GetGameState()->GetDate();
        SetElementText(window, "mission_expiry_date", expiry.ToString());
    }
    if (CListBox* list = window != nullptr ? window->GetListBox("decisions_listbox") : nullptr) {
        list->DestroyAllRows();
        // The decisions that may be taken now at the front, the last first;
        // the others behind, in the database's order.
        std::deque<const CDecision*> work;
        if (country != nullptr)
            for (const CDecision* decision : GetDecisionDatabase().GetDecisions()) {
                // Laws are left out here, and a decision must be valid before its potential
                // conditions are tested.
                if (decision == nullptr || !decision->IsValid() || decision->IsLaw() || !decision->IsPotential(m_scope))
                    continue;
                // With A, B, C and D in the database and A and C allowed, the list reads C, A, B,
                // D.
                if (decision->IsAllowed(m_scope))
                    work.push_front(decision);
                else
                    work.push_back(decision);
            }
        for (const CDecision* decision : work)
            list->AddRow(new CDecisionEntry(GetOwner(), list->GetContainer(), *decision, m_scope));
    }
    CDomesticView::Show();
    if (window != nullptr) {
        window->Show();
        window->BringToFront();
    }
}

void CDecisionsView::Update()
{
    if (!IsShown())
        return;
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    CFixedWindow* window = GetWindow();
    if (country == nullptr || window == nullptr)
        return;
    bool changed = country->GetActiveMission().GetTitle() != m_missionTitle;
    if (const CListBox* list = window->GetListBox("decisions_listbox"))
        for (const CListEntry* row : list->GetRows()) {
            // Once a difference is found, the remaining rows are passed over without running their
            // conditions.
            const auto* entry = dynamic_cast<const CDecisionEntry*>(row);
            if (entry == nullptr || changed)
                continue;
            const CDecision& decision = entry->GetDecision();
            // Allowed and disabled should be opposites, so equal values mean the row is stale:
            // both true when the decision has become available, both false when it no longer is.
            changed = !decision.IsPotential(m_scope) || decision.IsAllowed(m_scope) == entry->IsSelectDisabled();
        }
    if (changed)
        Show();
}

CTooltipText CDecisionsView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    // Rows are asked first and answer for their own elements; the mission's texts follow for the
    // rest of the window.
    if (const CListBox* list = GetWindow() != nullptr ? GetWindow()->GetListBox("decisions_listbox") : nullptr)
        for (const CListEntry* row : list->GetRows())
            if (row->ContainsElement(&element))
                if (const auto* entry = dynamic_cast<const CDecisionEntry*>(row))
                    return entry->GetTooltip(element);
    if (!ContainsElement(element))
        return tooltip;
    const CCountry* country = CountryOf(GetOwner().GetPlayerTag());
    const std::string& name = element.GetTypeName();
    if (country != nullptr && name == "mission_trigger") {
        tooltip.SetHeader(TrimmedText(country->GetActiveMission().GetGoalText()));
    } else if (country != nullptr && name == "mission_fail_effect") {
        tooltip.SetHeader(country->GetActiveMission().GetFailEffectText());
    }
    return tooltip;
}
