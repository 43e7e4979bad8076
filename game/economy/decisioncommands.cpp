/*
 * Carries the taking of a decision or law, or the revoking of a law, as a command made of a name
 * and a scope, which is written to and read from script. IsValid looks the name up and judges the
 * conditions in a separate check scope. Execute looks the name up again, posts the message, resets
 * the generator and then changes the country. Execute does not repeat the conditions, so it relies
 * on IsValid having been asked first. Constructors, copying and reading all leave the scope as its
 * own root.
 */
#include "game/economy/decisioncommands.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/country/country.h"
#include "game/economy/decision.h"
#include "game/history/countryhistory.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

#include <utility>

namespace
{
// The trace of a check that failed: its line and the condition's text.
void TraceFailure(const char* what, const CTriggerAnd& condition, const CScope& scope)
{
    // The guard also spares the building of the tooltip, which is made for the log alone.
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << what << "\n" << condition.GetChildrenTooltip(scope, false, 0) << std::endl;
}
} // namespace

CDecisionCommand::CDecisionCommand(int32_t typeId, std::string name, const CScope& scope)
    : CCommand(typeId, false), m_scope(scope), m_name(std::move(name))
{
    // The copy outlives the scope it came from: it is its own root.
    m_scope.MakeOwnRoot();
}

CDecisionCommand::CDecisionCommand(const CDecisionCommand& other)
    : CCommand(other), CCountryActor(other), m_scope(other.m_scope), m_name(other.m_name)
{
    // The new command must not lean on the root of the scope it was copied from. Both Clone
    // methods come through here.
    m_scope.MakeOwnRoot();
}

std::string CDecisionCommand::GetActingCountry() const
{
    return m_scope.GetThis().GetLetters();
}

void CDecisionCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_DECISION, m_name);
    m_scope.WriteBlock(writer, KEYWORD_SCOPE);
}

void CDecisionCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_DECISION: reader.ReadString(m_name); break;
    case KEYWORD_SCOPE:
        m_scope.ReadBlock(reader);
        // A scope read from script gets the same root rule as one set by a constructor.
        m_scope.MakeOwnRoot();
        break;
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

bool CDecisionCommand::NamesOnlyItsCountry() const
{
    // Looks only for extras. That the scope's own country is valid is tested by both IsValid
    // methods before they call here.
    if (m_scope.GetProvince() == nullptr && m_scope.GetCharacter() == nullptr && !m_scope.GetFrom().IsValid() &&
        m_scope.GetFromProvince() == nullptr && m_scope.GetFromCharacter() == nullptr)
        return true;
    TARN_LOG(LOG_ERROR) << "Decision " << m_name << " for " << m_scope.GetThis().GetLetters()
                        << " refused: its scope names more than its country" << std::endl;
    return false;
}

CScope CDecisionCommand::MakeCheckScope() const
{
    CScope scope = m_scope;
    scope.MakeOwnRoot();
    // Execute resets its generator too before it runs, so the check and the run both start from a
    // freshly seeded one.
    scope.ResetRandom();
    return scope;
}

void CDecisionCommand::PostDecisionMessage(const CDecision& decision, const std::string& stem)
{
    CTextVariables variables;
    variables.Add("COUNTRY", m_scope.GetThis().GetName());
    variables.Add("EVENT", decision.GetName());
    // The description is made in the live scope and may draw from its generator, so both Execute
    // methods reset the generator after posting and before any effect runs.
    variables.Add("DESC", decision.GetDescription(m_scope));
    // Picks the message's form on each machine: the stem "LAW" becomes "LAWUS" where the player is
    // the taker and "LAWOTHER" elsewhere. An invalid country counts as somebody else's.
    const bool taker = m_scope.GetThis().IsValid() && m_scope.GetThis().GetIndex() == GetPlayerTagIndex();
    CMessageHandler::GetInstance().PostMessage(CMessage(stem + (taker ? "US" : "OTHER"), std::move(variables),
                                                        m_scope.GetCountryTag(), CCountryTag(), 0, std::string()));
}

// --- execute_decision_command ---

CExecuteDecisionCommand::CExecuteDecisionCommand()
    : CDecisionCommand(KEYWORD_EXECUTE_DECISION_COMMAND, std::string(), CScope(0))
{
}

CExecuteDecisionCommand::CExecuteDecisionCommand(std::string name, const CScope& scope)
    : CDecisionCommand(KEYWORD_EXECUTE_DECISION_COMMAND, std::move(name), scope)
{
}

std::unique_ptr<CCommand> CExecuteDecisionCommand::Clone(const std::string&) const
{
    return std::make_unique<CExecuteDecisionCommand>(*this);
}

// A name shared by a decision and a law resolves to the decision, for IsValid and Execute alike.
const CDecision* CExecuteDecisionCommand::FindDecision(const std::string& name)
{
    const CDecisionDatabase& database = GetDecisionDatabase();
    if (const CDecision* decision = database.FindCountryDecision(name))
        return decision;
    return database.GetDecision(name);
}

bool CExecuteDecisionCommand::IsValid() const
{
    const CDecision* decision = FindDecision(GetDecisionName());
    // A decision taken for no country would run its effects on nothing.
    if (decision == nullptr || !m_scope.GetThis().IsValid() || m_scope.GetThisCountry() == nullptr ||
        !NamesOnlyItsCountry())
        return false;
    const CScope scope = MakeCheckScope();
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << " Checking decision - #" << decision->GetKey() << " for "
                             << scope.GetCountryTag().GetLetters() << std::endl;
    if (!decision->IsPotential(scope)) {
        TraceFailure(" Failed Potential ", decision->GetPotential(), scope);
        return false;
    }
    if (!decision->IsAllowed(scope)) {
        TraceFailure(" Failed Allowed ", decision->GetAllow(), scope);
        return false;
    }
    return true;
}

void CExecuteDecisionCommand::Execute()
{
    const CDecision* decision = FindDecision(GetDecisionName());
    // An unknown name ends the command before a message is posted or anything changes.
    if (decision == nullptr)
        return;
    m_scope.MakeOwnRoot();
    // The message tells of the state before the decision.
    PostDecisionMessage(*decision, decision->IsLaw() ? "LAW" : "DECISION");
    m_scope.ResetRandom();
    decision->Execute(m_scope);
    // Asked for only after the effects have run. The refresh comes before the AI strategy is
    // recalculated, so that the strategy works from the state the decision left behind.
    if (CCountry* country = m_scope.GetThisCountry()) {
        country->Refresh();
        country->AddHistoryEntry(
            std::make_shared<CCountryHistoryDecision>(country, KEYWORD_DECISION, decision->GetKey()), GetToday());
        country->GetAIStrategy().Recalculate();
    }
}

// --- revoke_decision_command ---

CRevokeDecisionCommand::CRevokeDecisionCommand()
    : CDecisionCommand(KEYWORD_REVOKE_DECISION_COMMAND, std::string(), CScope(0))
{
}

CRevokeDecisionCommand::CRevokeDecisionCommand(std::string name, const CScope& scope)
    : CDecisionCommand(KEYWORD_REVOKE_DECISION_COMMAND, std::move(name), scope)
{
}

std::unique_ptr<CCommand> CRevokeDecisionCommand::Clone(const std::string&) const
{
    return std::make_unique<CRevokeDecisionCommand>(*this);
}

bool CRevokeDecisionCommand::IsValid() const
{
    // Only GetDecision is asked, not FindDecision, so a plain decision of the same name does not
    // hide the law to be revoked.
    const CDecision* law = GetDecisionDatabase().GetDecision(GetDecisionName());
    const CCountry* country = m_scope.GetThis().IsValid() ? m_scope.GetThisCountry() : nullptr;
    // The null tests must precede HasLaw, which needs both objects. NamesOnlyItsCountry comes last
    // because it writes to the error log when it refuses.
    if (law == nullptr || country == nullptr || !country->HasLaw(*law) || !NamesOnlyItsCountry())
        return false;
    // The law's own condition is judged here too: the state may have
    // changed since the command was sent, or the sender never asked.
    return law->IsRevokeAllowed(MakeCheckScope());
}

void CRevokeDecisionCommand::Execute()
{
    const CDecision* law = GetDecisionDatabase().GetDecision(GetDecisionName());
    if (law == nullptr)
        return;
    m_scope.MakeOwnRoot();
    PostDecisionMessage(*law, "LAWREVOKE");
    m_scope.ResetRandom();
    law->Revoke(m_scope);
    // Revoking refreshes the country but, unlike taking, adds no history entry and does not
    // recalculate the AI strategy.
    if (CCountry* country = m_scope.GetThisCountry())
        country->Refresh();
}
