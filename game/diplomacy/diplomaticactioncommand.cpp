#include "game/diplomacy/diplomaticactioncommand.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/gamelink.h"

namespace
{
// What the in-game screen redraws after every action.
constexpr int32_t UPDATE_DIPLOMACY = 0x100;

std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<CDiplomaticActionCommand>();
}

} // namespace

void InstallDiplomacyCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_DIPLOMATICACTIONCOMMAND, &MakePrototype);
}

CDiplomaticActionCommand::CDiplomaticActionCommand()
    : CCommand(KEYWORD_DIPLOMATICACTIONCOMMAND, false), m_action(std::make_unique<CNullDiplomaticAction>())
{
}

CDiplomaticActionCommand::CDiplomaticActionCommand(std::unique_ptr<CDiplomaticAction> action,
                                                   const CDate& lastCommandDate)
    : CCommand(KEYWORD_DIPLOMATICACTIONCOMMAND, false), m_action(std::move(action))
{
    if (m_action == nullptr)
        m_action = std::make_unique<CNullDiplomaticAction>();
    m_action->SetLastCommandDate(lastCommandDate);
}

std::string CDiplomaticActionCommand::GetActingCountry() const
{
    const CCountryTag& acting = m_action->IsRequest() ? m_action->GetActor() : m_action->GetRecipient();
    return acting.GetLetters();
}

void CDiplomaticActionCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    if (m_action->GetSaveKeyword() != 0)
        writer.WriteObject(m_action->GetSaveKeyword(), *m_action);
}

void CDiplomaticActionCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The first action block read is the command's; a later one, like any
    // other key, goes to the command base, which passes it over.
    if (m_action->GetSaveKeyword() == 0) {
        std::unique_ptr<CDiplomaticAction> action = CreateDiplomaticActionOfKind(keyId);
        if (action->GetSaveKeyword() != 0) {
            m_action = std::move(action);
            m_action->ReadBlock(reader);
            return;
        }
    }
    CCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CDiplomaticActionCommand::Clone(const std::string&) const
{
    auto copy = std::make_unique<CDiplomaticActionCommand>(m_action->Clone(), m_action->GetLastCommandDate());
    copy->SetTickstamp(GetTickstamp());
    copy->SetIdentity(GetIdentity());
    return copy;
}

bool CDiplomaticActionCommand::IsValid() const
{
    const CDiplomaticAction& action = *m_action;
    if (action.GetSaveKeyword() == 0)
        return false;
    CCountry* actor = CountryOf(action.GetActor());
    CCountry* recipient = CountryOf(action.GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return false;
    if (action.IsRequest()) {
        // Whoever sent it, the request may name only what its actor may.
        std::string fault;
        if (!action.IsSoundRequest(fault)) {
            TARN_LOG(LOG_ERROR) << "Diplomatic request " << action.GetTextKey() << " of "
                                << action.GetActor().GetLetters() << " to " << action.GetRecipient().GetLetters()
                                << " refused: it " << fault << std::endl;
            return false;
        }
        if (actor->HasDiplomatCooldown(action.GetRecipient().GetIndex()) || !action.CanSend())
            return false;
    } else {
        if (action.GetType() != ACTION_ACCEPTED && action.GetType() != ACTION_DECLINED)
            return false;
        if (!recipient->HasOpenRequest(action.GetRequestNumber(), action.GetActor().GetIndex(),
                                       action.GetSaveKeyword()))
            return false;
    }
    return action.IsPossible();
}

void CDiplomaticActionCommand::Execute()
{
    CDiplomaticAction& action = *m_action;
    CCountry* actor = CountryOf(action.GetActor());
    CCountry* recipient = CountryOf(action.GetRecipient());
    if (actor != nullptr && recipient != nullptr && action.IsPossible()) {
        const bool differ = action.GetActor().GetIndex() != action.GetRecipient().GetIndex();
        const bool request = action.IsRequest();
        if (request) {
            // Only a real envoy travels.
            CCharacter* envoy = action.GetCharacter();
            if (!action.IsIntrigue() && differ && envoy != nullptr && envoy->IsValid())
                CFamilyDatabase::SendEnvoy(*envoy, action.GetRecipient());
            if (differ)
                actor->StartDiplomatCooldown(action.GetRecipient().GetIndex(), action.GetDate());
        }
        action.Execute();
        std::unique_ptr<CDiplomaticAction> filed = action.Clone();
        filed->SetLastCommandDate(action.GetLastCommandDate());
        if (request) {
            filed->SetRequestNumber(
                filed->NeedsAnswer() ? recipient->OpenRequest(action.GetActor().GetIndex(), action.GetSaveKeyword()) : 0);
            recipient->AddToProposalInbox(std::move(filed));
        } else {
            recipient->CloseRequest(action.GetRequestNumber());
            actor->AddToProposalInbox(std::move(filed));
        }
    }
    RequestInGameUpdate(UPDATE_DIPLOMACY);
}
