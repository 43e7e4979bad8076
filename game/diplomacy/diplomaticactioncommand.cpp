#include "game/diplomacy/diplomaticactioncommand.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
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

// The action's block as text, to tell two forms of it apart.
std::string BlockText(const CDiplomaticAction& action)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        action.Write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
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
        // What the world may have changed since it was sent refuses it
        // quietly: the envoy's life, freedom and post, and the action's own
        // conditions.
        if (actor->HasDiplomatCooldown(action.GetRecipient().GetIndex()) || !action.CanSend() ||
            !action.HasSendableEnvoy())
            return false;
        return action.IsPossible();
    }
    const std::unique_ptr<CDiplomaticAction> answered = AnswerOnFiledTerms();
    if (answered == nullptr) {
        // A number the recipient filed a request under was answered the
        // same day by another answer (a second click, a player and the
        // computer both taking the country) or forgotten: no forgery. A
        // number never filed, or an answer of no kind, is.
        const bool late = (action.GetType() == ACTION_ACCEPTED || action.GetType() == ACTION_DECLINED) &&
                          action.GetRequestNumber() != 0 &&
                          action.GetRequestNumber() <= recipient->GetLastRequestNumber();
        if (!late)
            TARN_LOG(LOG_ERROR) << "Answer " << action.GetType() << " to " << action.GetTextKey() << " of "
                                << action.GetActor().GetLetters() << " to " << action.GetRecipient().GetLetters()
                                << " refused: it answers no request open under number " << action.GetRequestNumber()
                                << std::endl;
        return false;
    }
    return answered->IsPossible();
}

std::unique_ptr<CDiplomaticAction> CDiplomaticActionCommand::AnswerOnFiledTerms() const
{
    const CDiplomaticAction& answer = *m_action;
    if (answer.GetType() != ACTION_ACCEPTED && answer.GetType() != ACTION_DECLINED)
        return nullptr;
    const CCountry* recipient = CountryOf(answer.GetRecipient());
    const CDiplomaticAction* filed =
        recipient != nullptr ? recipient->FindOpenRequest(answer.GetRequestNumber(), answer.GetActor().GetIndex(),
                                                          answer.GetSaveKeyword())
                             : nullptr;
    if (filed == nullptr)
        return nullptr;
    // The recipient chooses yes or no; everything else is the request's.
    std::unique_ptr<CDiplomaticAction> answered = filed->Clone();
    answered->SetType(answer.GetType());
    answered->SetRequestNumber(answer.GetRequestNumber());
    answered->SetLastCommandDate(answer.GetLastCommandDate());
    return answered;
}

void CDiplomaticActionCommand::Execute()
{
    if (!m_action->IsRequest()) {
        // An answer is carried out on the terms the request was filed with,
        // whatever else the answering machine wrote into it.
        std::unique_ptr<CDiplomaticAction> answered = AnswerOnFiledTerms();
        if (answered == nullptr) {
            RequestInGameUpdate(UPDATE_DIPLOMACY);
            return;
        }
        // Both as clones of the moment: a clone works its derived members
        // (a peace offer's "better") out afresh.
        std::unique_ptr<CDiplomaticAction> carried = m_action->Clone();
        carried->SetLastCommandDate(m_action->GetLastCommandDate());
        if (BlockText(*answered) != BlockText(*carried))
            TARN_LOG(LOG_ERROR) << "Answer to " << m_action->GetTextKey() << " of "
                                << m_action->GetActor().GetLetters() << " to "
                                << m_action->GetRecipient().GetLetters() << " (request "
                                << m_action->GetRequestNumber()
                                << ") names other terms than the request: the request's are carried out"
                                << std::endl;
        m_action = std::move(answered);
    }
    CDiplomaticAction& action = *m_action;
    CCountry* actor = CountryOf(action.GetActor());
    CCountry* recipient = CountryOf(action.GetRecipient());
    if (actor != nullptr && recipient != nullptr && action.IsPossible()) {
        const bool differ = action.GetActor().GetIndex() != action.GetRecipient().GetIndex();
        const bool request = action.IsRequest();
        if (request) {
            // Only a real envoy travels; the recipient may answer him by
            // seizing him.
            CCharacter* envoy = action.GetCharacter();
            if (!action.IsIntrigue() && differ && envoy != nullptr && envoy->IsValid()) {
                CFamilyDatabase::SendEnvoy(*envoy, action.GetRecipient());
                recipient->AddSeizableEnvoy(envoy->GetId());
            }
            if (differ)
                actor->StartDiplomatCooldown(action.GetRecipient().GetIndex(), action.GetDate());
        } else if (action.GetType() == ACTION_ACCEPTED) {
            // What he brought was taken: he is a guest.
            recipient->RemoveSeizableEnvoy(action.GetCharacterRef().GetId());
        }
        action.Execute();
        std::unique_ptr<CDiplomaticAction> filed = action.Clone();
        filed->SetLastCommandDate(action.GetLastCommandDate());
        if (request) {
            // A request that waits for an answer keeps its terms with the
            // recipient, under its number: the answer is carried out on them.
            uint32_t number = 0;
            if (filed->NeedsAnswer()) {
                std::unique_ptr<CDiplomaticAction> terms = filed->Clone();
                terms->SetLastCommandDate(filed->GetLastCommandDate());
                number = recipient->OpenRequest(std::move(terms));
            }
            filed->SetRequestNumber(number);
            recipient->AddToProposalInbox(std::move(filed));
        } else {
            recipient->CloseRequest(action.GetRequestNumber());
            actor->AddToProposalInbox(std::move(filed));
        }
    }
    RequestInGameUpdate(UPDATE_DIPLOMACY);
}
