// Trade access asked for, offered and given up.
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/actionterms.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

namespace
{
// The trade access proposal dialog.
constexpr int32_t POPUP_TRADE_ACCESS = 4;
// Amounts here are in thousandths, as Execute hands them over: 5000 is 5 for the envoy.
constexpr int32_t ENVOY_REWARD = 5000;
constexpr int32_t RELATION_ACCEPTED = 25000;
// A declined proposal costs twice, each change held to the bounds alone.
constexpr int32_t RELATION_DECLINED_FIRST = -10000;
// Applied after the first loss, so a refusal takes 10 and then 15: a relation of 0 ends at -25.
constexpr int32_t RELATION_DECLINED_SECOND = -15000;
constexpr int32_t RELATION_CANCELLED = -50000;
} // namespace

CTradeAccessAction::CTradeAccessAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                       const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
}

void CTradeAccessAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // Written even when false, after the base's own part; HandleToken reads it back by its key.
    writer.WriteBool(KEYWORD_REQUEST, m_request);
}

void CTradeAccessAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_REQUEST)
        reader.ReadBool(m_request);
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

void CTradeAccessAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    // A copy of another kind makes the cast null and is left as it is.
    if (auto* access = dynamic_cast<CTradeAccessAction*>(&copy))
        access->m_request = m_request;
}

std::string CTradeAccessAction::GetTextKey() const
{
    // A cancellation comes first: whether access was asked for or offered plays no part in it.
    if (!GetValue())
        return "CANCELTRADEACC";
    return m_request ? "ASKTRADEACC" : "OFFERTRADEACC";
}

std::string CTradeAccessAction::GetStatusText() const
{
    // The first match wins, so a diplomat on his way hides a war, and a war hides the plain
    // description.
    if (IsDiplomatEnRoute(*this))
        return GetEnRouteText(*this);
    if (offers::RecordAtWar(*this))
        return Localise("AT_WAR");
    return Localise(GetValue() ? "TRADEACC_DESC" : "TRADEACC_CANCELDESC");
}

std::string CTradeAccessAction::GetRequestText() const
{
    if (!GetValue())
        return offers::RecipientText(*this, "CANCELTRADEACCREQDESC");
    return m_request ? offers::RecipientText(*this, "ASKTRADEACCREQDESC") : std::string();
}

bool CTradeAccessAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && CountryOf(GetActor()) != nullptr && !offers::RecordAtWar(*this);
}

bool CTradeAccessAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && !offers::RecordAtWar(*this);
}

// The recipient weighs the proposal, so the relation read is his record of the actor; a missing
// country gives 0.
int32_t CTradeAccessAction::GetAcceptChance() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return 0;
    const CCountryRelation& relation = recipient->GetRelation(GetActor());
    // Moves the relation up by 200 before dividing, so -200 starts at 0, 0 at 25 and 100 at 37,
    // the rest of the division dropped.
    int32_t chance = (offers::Whole(relation.GetValue()) + 200) / 8;
    chance += offers::ByReligion(*actor, *recipient, -20, 0, 20);
    chance -= 2 * offers::Whole(actor->GetBadboy());
    // Addresses are compared: the two must share one government object, not merely have equal
    // ones.
    if (&actor->GetGovernment() == &recipient->GetGovernment())
        chance += 5;
    if (relation.HasAlliance())
        chance += 20;
    if (relation.OtherReceivesTribute())
        chance += 10;
    if (relation.HasCoreClaim())
        chance -= 20;
    // Summed as a float and cut toward zero once: 42 with an envoy's weight of 3.75 gives 45.
    return static_cast<int32_t>(static_cast<float>(chance) + GetEnvoyWeight(*this));
}

void CTradeAccessAction::ShowProposal(IProposalScreen& screen)
{
    // An offer is answered without a dialog.
    if (IsRequest() && GetValue() && m_request)
        screen.OpenProposal(POPUP_TRADE_ACCESS, *this, GetActor());
}

void CTradeAccessAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                          const CCountryTag& other) const
{
    // Zeroes come first, as the return below leaves entries 2 and 3 untouched when a country is
    // missing. The list must hold at least five entries.
    FillPartyOpinions(opinions, 0);
    opinions[0] = -50;
    opinions[1] = 100;
    opinions[4] = 50;
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = offers::ByReligion(*a, *b, -50, 50, 50);
    opinions[3] = offers::ByCulture(*a, *b, -50, 50, 50);
}

void CTradeAccessAction::Execute()
{
    // Comes ahead of the early returns, so it also runs for a proposal still waiting for its
    // answer.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || CountryOf(GetRecipient()) == nullptr)
        return;
    // Waiting for its answer: nothing yet.
    if (GetValue() && IsRequest())
        return;
    CCountryRelation& record = actor->GetRelation(GetRecipient());
    offers::Variables variables = {{"MESSENGER", Localise("MESSAGE_HEAD_CHAN")},
                                   {"ACTOR", GetActor().GetName()},
                                   {"RECIPIENT", GetRecipient().GetName()}};
    // A cancellation needs no answer, so it is settled before the answer is looked at and returns
    // with a message of its own.
    if (!GetValue()) {
        record.SetTradeAccess(false);
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(RELATION_CANCELLED));
        PostResultMessage({"CANCELTRADEACCFORUS", "CANCELTRADEACCWE", "CANCELTRADEACCOTHER", variables, -1});
        return;
    }
    if (GetType() == ACTION_ACCEPTED) {
        RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
        // Accepted and declined proposals post the same message keys; this variable tells them
        // apart.
        variables.emplace_back("ACCEPT", Localise("DIP_ACCEPT"));
        record.SetTradeAccess(true);
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(RELATION_ACCEPTED));
        if (IsActorLocal())
            PlayInterfaceSound("action_success");
    } else {
        // Reached for any answer other than acceptance, as waiting requests and cancellations have
        // returned above.
        if (IsActorLocal())
            PlayInterfaceSound("action_failure");
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(RELATION_DECLINED_FIRST));
        variables.emplace_back("ACCEPT", Localise("DIP_DECLINE"));
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(RELATION_DECLINED_SECOND));
    }
    PostResultMessage({"TRADEACCFORUS", "TRADEACCWE", "TRADEACCOTHER", variables, -1});
}
