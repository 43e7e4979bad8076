// The in-game screen's incoming proposals: the local player's inbox, shown
// once a frame, and the dialogs it opens.
#include "game/interface/ingame/ingameidler.h"

#include "engine/session/command.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"

#include <utility>
#include "game/interface/domestic/domesticview.h"
#include "game/interface/panels/characterselectionview.h"

void CInGameIdler::ShowProposals()
{
    CCountry* country = GetPlayerCountry();
    if (country == nullptr)
        return;
    // Each action shows itself; what it posts waits for the session's next
    // pass, so the inbox does not change under the walk.
    for (const std::unique_ptr<CDiplomaticAction>& action : country->GetProposalInbox())
        action->ShowProposal(*this);
    // Cleared after the walk, so that each proposal is shown once. The inbox owns its actions, so
    // a dialog must not count on the action it was made from still existing after this frame's
    // pass.
    country->ClearProposalInbox();
}

void CInGameIdler::OpenProposal(int32_t kind, const CDiplomaticAction& action, const CCountryTag& actor)
{
    // A kind for which no dialog is made may give null here; AddDiplomaticMessage ignores that
    // before it plays the sound or adds an icon.
    AddDiplomaticMessage(MakeProposalDialog(*this, kind, action), kind, actor);
}

void CInGameIdler::AddDiplomaticMessage(std::unique_ptr<CPopupDialog> dialog, int32_t kind,
                                        const CCountryTag& sender)
{
    if (dialog == nullptr)
        return;
    if (GetPlayerCountry() == nullptr || m_diploMessages == nullptr) {
        // The exchange sets the flag and returns its old value, so the first dropped proposal is
        // logged and later ones are dropped silently. The dialog is destroyed on return.
        if (!std::exchange(m_droppedProposalLogged, true))
            TARN_LOG(LOG_GAME) << "In-game screen: a proposal for a player without a country is dropped\n";
        return;
    }
    CSoundManager& sounds = GetSoundManager();
    const int32_t sound = sounds.FindSound("diplomatic_message", true);
    // The sound is not started again while it is still playing, so several proposals in one frame
    // do not pile up their sounds.
    if (!sounds.IsPlaying(sound))
        sounds.Play(sound);
    m_diploMessages->AddIcon(std::move(dialog), kind, sender);
}

void CInGameIdler::PostCommand(std::unique_ptr<CCommand> command)
{
    // Without a session the command is not run: it is owned by the parameter and destroyed on
    // return.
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
    // The request is cleared even when the diplomacy view is hidden or not there, so it is not
    // kept for a later opening.
    m_diplomacyRefresh = false;
    if (CDomesticView* view = GetDomesticView(CDomesticView::DIPLOMACY); view != nullptr && view->IsShown())
        view->Update();
}

namespace
{
// A selection window as the diplomacy dialogs hold it.
class CCharacterChooser final : public ICharacterChooser
{
public:
    explicit CCharacterChooser(std::unique_ptr<CCharacterSelectionView> view) : m_view(std::move(view))
    {
        // The view is used at once, so it must not be null; OpenCharacterChooser returns early
        // rather than wrap a null one.
        m_view->UpdateFilterButtons();
    }
    void Hide() override { m_view->Hide(); }
    CTooltipText GetTooltip(const CWidget& element) const override { return m_view->GetTooltip(element); }

private:
    // Owned here: destroying the chooser also destroys the selection window, so the dialog that
    // holds it decides how long the window lives.
    std::unique_ptr<CCharacterSelectionView> m_view;
};
} // namespace

std::unique_ptr<ICharacterChooser> CInGameIdler::OpenCharacterChooser(ECharacterChooser kind,
                                                                      const CCountryTag& country, const CId& leftOut,
                                                                      CSelectCallbackBase<CCharacter>* opener)
{
    std::unique_ptr<CCharacterSelectionView> view;
    // There is no default case: a kind outside the list leaves the view null, and the caller gets
    // null instead of a chooser.
    switch (kind) {
    case CHOOSER_ENVOY:
        // The envoys' view takes the left out character itself, looked up by id, and does not use
        // the country. The intrigue targets' view takes the id as it is, and the remaining kinds
        // ignore it.
        view = std::make_unique<CEnvoySelectionView>(*this, opener, FindObjectById<CCharacter>(leftOut));
        break;
    case CHOOSER_INTRIGUE_TARGET:
        view = std::make_unique<CAssassinationSelectionView>(*this, opener, country, leftOut);
        break;
    case CHOOSER_PRISONER:
        view = std::make_unique<CPrisonerSelectionView>(*this, opener, country);
        break;
    case CHOOSER_VICTOR:
        view = std::make_unique<CVictorSelectionView>(*this, opener, country);
        break;
    case CHOOSER_GOVERNOR:
        view = std::make_unique<CFreeHandSelectionView>(*this, opener, country);
        break;
    }
    if (view == nullptr)
        return nullptr;
    return std::make_unique<CCharacterChooser>(std::move(view));
}
