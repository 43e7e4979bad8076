// The in-game screen's incoming proposals: the local player's inbox, shown
// once a frame, and the dialogs it opens.
#include "game/interface/ingame/ingameidler.h"

#include "engine/session/command.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/domestic/domesticview.h"

void CInGameIdler::ShowProposals()
{
    CCountry* country = GetPlayerCountry();
    if (country == nullptr)
        return;
    // Each action shows itself; what it posts waits for the session's next
    // pass, so the inbox does not change under the walk.
    for (const std::unique_ptr<CDiplomaticAction>& action : country->GetProposalInbox())
        action->ShowProposal(*this);
    country->ClearProposalInbox();
}

void CInGameIdler::OpenProposal(int32_t kind, const CDiplomaticAction& action, const CCountryTag& /*actor*/)
{
    AddTrackedPopup(MakeProposalDialog(*this, kind, action));
}

void CInGameIdler::PostCommand(std::unique_ptr<CCommand> command)
{
    if (CSession* session = GetSession())
        session->PostCommand(std::move(command));
}

void CInGameIdler::AddOfferPopup(std::unique_ptr<CPopupDialog> dialog)
{
    AddTrackedPopup(std::move(dialog));
}

void CInGameIdler::PostDiplomaticCommand(std::unique_ptr<CCommand> command)
{
    PostCommand(std::move(command));
}

void CInGameIdler::RefreshDiplomacy()
{
    m_diplomacyRefresh = false;
    if (CDomesticView* view = GetDomesticView(CDomesticView::DIPLOMACY); view != nullptr && view->IsShown())
        view->Update();
}
