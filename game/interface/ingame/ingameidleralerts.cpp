// The in-game screen's alert row: the manager is made on Enter and gone at
// Leave; a click on an alert opens the view where the player acts on it.
#include "game/interface/domestic/domesticview.h"
#include "game/interface/ingame/ingameidler.h"

#include <array>
#include <utility>

void CInGameIdler::OnAlertClicked(const std::string& name)
{
    ClearSelection();
    if (name == CAlertManager::NAMES[CAlertManager::ALLIES_NOT_CALLED_IN]) {
        if (m_alertManager != nullptr && !m_alertManager->GetAlliesNotCalledIn().empty())
            OpenDiplomacyViewOn(m_alertManager->GetAlliesNotCalledIn().front());
        return;
    }
    static const std::array<std::pair<int32_t, int32_t>, 11> VIEWS = {{
        {CAlertManager::DEFICITS, CDomesticView::ECONOMY},
        {CAlertManager::LOW_MAINTENANCE, CDomesticView::MILITARY},
        {CAlertManager::SHOULD_SACRIFICE, CDomesticView::RELIGION},
        {CAlertManager::IDEA_SLOT, CDomesticView::OVERVIEW},
        {CAlertManager::UNASSIGNED_OFFICES, CDomesticView::TECHNOLOGY},
        {CAlertManager::POPULIST_CIVIL_WAR, CDomesticView::GOVERNMENT},
        {CAlertManager::COUNCIL_CIVIL_WAR, CDomesticView::GOVERNMENT},
        {CAlertManager::UNASSIGNED_CENSOR, CDomesticView::GOVERNMENT},
        {CAlertManager::UNASSIGNED_MINISTER, CDomesticView::GOVERNMENT},
        {CAlertManager::AVAILABLE_DECISION, CDomesticView::DECISIONS},
        {CAlertManager::NO_ACTIVE_OMEN, CDomesticView::RELIGION},
    }};
    for (const auto& [kind, view] : VIEWS) {
        if (name != CAlertManager::NAMES[static_cast<size_t>(kind)])
            continue;
        // The alert opens its view; one already open stays open.
        if (!(IsDomesticViewShown() && GetCurrentViewIndex() == view))
            ShowDomesticView(view);
        return;
    }
}
