// The decisions view ("domestic_decisions", view 8): the player's country's
// mission (its title, description, reward and expiry, its conditions and
// failure in tooltips) and the decisions it could take in
// "decisions_listbox", one CDecisionEntry ("decision_entry") each: first
// those it may take now, the database's last first, then those whose
// conditions do not hold yet, the first first, their "select_button"
// disabled. "select_button" posts "execute_decision_command" at once.
//
// Every frame the view rebuilds when the mission's title changed or a
// listed decision stopped being potential or changed whether it is
// allowed. The title is compared as the mission gives it, colour codes
// and all, so a coloured title does not rebuild the list every frame.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "game/interface/domestic/domesticview.h"
#include "game/script/scope.h"

#include <string>

class CDecision;

class CDecisionEntry final : public CListEntry
{
public:
    CDecisionEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const CDecision& decision,
                   const CScope& scope);
    ~CDecisionEntry() override;

    CDecisionEntry(const CDecisionEntry&) = delete;
    CDecisionEntry& operator=(const CDecisionEntry&) = delete;

    // Posts the decision with the row's scope.
    void OnSelect();
    // "select_button" is disabled.
    bool IsSelectDisabled() const;
    // The row's texts with the draws the command would make.
    CTooltipText GetTooltip(const CWidget& element) const;
    const CDecision& GetDecision() const { return m_decision; }

private:
    CDomesticViewOwner& m_owner;
    const CDecision& m_decision;
    mutable CScope m_scope;
    CMemberCallback m_selectCallback;
};

class CDecisionsView final : public CDomesticView
{
public:
    CDecisionsView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CDecisionsView() override;

    void Show() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "DECISIONS"; }

    // How often Show has run: a rebuild counts.
    int32_t GetShowCount() const { return m_showCount; }

private:
    CScope m_scope;
    // The mission's title as last shown, colour codes kept.
    std::string m_missionTitle;
    int32_t m_showCount = 0;
};
