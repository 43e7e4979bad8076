// Military access: asked for and given up (CMilitaryAccessAction), offered
// and revoked (COfferMilitaryAccessAction).
#include "game/diplomacy/offeractions.h"
#include "game/diplomacy/offersupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

#include <cmath>

namespace
{
// The proposal popups: asking for access, and access offered.
constexpr int32_t POPUP_ASK_ACCESS = 9;
constexpr int32_t POPUP_OFFER_ACCESS = 10;

// Relation changes in thousandths: an acceptance adds 10 whole points, a refusal takes 10 and a
// withdrawal takes 20.
constexpr int32_t RELATION_ACCEPTED = 10000;
constexpr int32_t RELATION_DECLINED = -10000;
constexpr int32_t RELATION_CANCELLED = -20000;
constexpr int32_t ENVOY_REWARD = 5000;

// False also when the actor names no country or the recipient is invalid, so callers that need
// both countries must test for them separately.
bool AtWar(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    return actor != nullptr && action.GetRecipient().IsValid() && actor->IsAtWarWith(action.GetRecipient());
}

// The record of the country about the other; null when either names no
// country.
CCountryRelation* Record(const CCountryTag& country, const CCountryTag& other)
{
    const CCountry* holder = CountryOf(country);
    if (holder == nullptr || CountryOf(other) == nullptr)
        return nullptr;
    // A const country still gives out a changeable record, which is what lets ExecuteAccess switch
    // access on and off through this pointer.
    return &holder->GetRelation(other);
}

// The flag sits on the record of the country that enjoys the access, so the argument order
// matters: HasAccess(A, B) and HasAccess(B, A) read different records.
bool HasAccess(const CCountryTag& country, const CCountryTag& other)
{
    const CCountryRelation* record = Record(country, other);
    return record != nullptr && record->HasMilitaryAccess();
}

// The recipient's view of the actor, not the reverse, in whole points: a value of -49500
// thousandths gives -49. A missing country counts as an opinion of 0.
int32_t RecipientOpinion(const CDiplomaticAction& action)
{
    const CCountryRelation* record = Record(action.GetRecipient(), action.GetActor());
    return record != nullptr ? offers::Whole(record->GetValue()) : 0;
}

int32_t OwnedCount(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    return country != nullptr ? country->GetOwnedProvinces().GetCount() : 0;
}

// What a withdrawal lets the recipient answer: it can only take note.
bool WithdrawalAnswerOffered(int32_t option)
{
    return option == ANSWER_DECLINE;
}

// The plain decline reads as ignoring the notice, because ExecuteAccess carries out a withdrawal
// whatever the answer is. An option without a text gives an empty string.
std::string WithdrawalAnswerText(int32_t option)
{
    switch (option) {
    case ANSWER_DECLINE:
        return Localise("DIP_IGNORE");
    case ANSWER_DECLINE_IMPRISON:
        return Localise("DIP_DECLINE_IMPRISON");
    case ANSWER_DECLINE_KILL:
        return Localise("DIP_DECLINE_KILL");
    default:
        return std::string();
    }
}

// What differs between the two access actions when the result is told. Each group of three keys
// goes to PostResultMessage in the order given here; the withdrawal's keys are fixed in
// ExecuteAccess, so both actions share them.
struct SAccessKeys
{
    offers::Variables variables;
    const char* accepted[3];
    const char* declined[3];
};

// The shared steps of both executions once the senate has spoken: the
// records to open on acceptance and to close on a withdrawal, in order.
void ExecuteAccess(const CDiplomaticAction& action, CCountryRelation* opened,
                   const std::vector<CCountryRelation*>& closed, const SAccessKeys& keys)
{
    CCountry* actor = CountryOf(action.GetActor());
    // Record gives null when either country is missing, so this one test covers the recipient too.
    // Nothing is changed then, but the interface is still asked to update.
    if (actor == nullptr || opened == nullptr) {
        RequestInGameUpdate(0x100);
        return;
    }
    const CCountryTag& recipient = action.GetRecipient();
    // The answer type matters just for a request or an offer, where GetValue is true. A withdrawal
    // fails this test and the next one and reaches the last branch with any answer.
    if (action.GetValue() && action.GetType() == ACTION_ACCEPTED) {
        action.RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
        opened->SetMilitaryAccess(true);
        actor->ChangeRelation(recipient, CFixedPoint::FromThousandths(RELATION_ACCEPTED));
        if (action.IsActorLocal())
            PlayInterfaceSound("action_success");
        action.PostResultMessage(
            {keys.accepted[0], keys.accepted[1], keys.accepted[2], keys.variables, -1});
    } else if (action.GetValue() && action.GetType() == ACTION_DECLINED) {
        if (action.IsActorLocal())
            PlayInterfaceSound("action_failure");
        actor->ChangeRelation(recipient, CFixedPoint::FromThousandths(RELATION_DECLINED));
        action.PostResultMessage(
            {keys.declined[0], keys.declined[1], keys.declined[2], keys.variables, -1});
    } else if (!action.GetValue() && !closed.empty() && closed.front()->HasMilitaryAccess()) {
        // A withdrawal of access that is gone already changes nothing and
        // tells no one.
        actor->ChangeRelation(recipient, CFixedPoint::FromThousandths(RELATION_CANCELLED));
        // The front record alone decided that there is something to withdraw; the whole list is
        // then cleared, including a record that held no access. The pointers in it must not be
        // null.
        for (CCountryRelation* record : closed)
            record->SetMilitaryAccess(false);
        action.PostResultMessage({"WECANMIL", "CANCMILUS", "CANMILOTHE", keys.variables, -1});
    }
    RequestInGameUpdate(0x100);
}

// The sign is 1 for a request and -1 for giving access up, which mirrors the numbers: religions of
// different groups give 100 for the one and -100 for the other. If a country is missing, the
// religion and culture entries keep the 0 they were filled with.
void AccessOpinions(std::vector<int32_t>& opinions, const CCountryTag& self, const CCountryTag& other, int32_t sign)
{
    CDiplomaticAction::FillPartyOpinions(opinions, 0);
    opinions[0] = 100 * sign;
    opinions[4] = -100 * sign;
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = offers::ByReligion(*a, *b, 100 * sign, 50 * sign, -50 * sign);
    opinions[3] = offers::ByCulture(*a, *b, 100 * sign, 50 * sign, -50 * sign);
}
} // namespace

// ---- Asking for access, and giving it up ----

bool CMilitaryAccessAction::ActorHasAccess() const
{
    return HasAccess(GetActor(), GetRecipient());
}

bool CMilitaryAccessAction::IsPossible() const
{
    // The value is the wanted state, so it must differ from the present one: asking needs access
    // to be absent, giving up needs it to be there.
    return CDiplomaticAction::IsPossible() && GetValue() != ActorHasAccess();
}

bool CMilitaryAccessAction::CanSend() const
{
    // The countries are tested explicitly because a missing one reads as having no access and as
    // being at peace, which would let a request pass the last two conditions.
    return CountryOf(GetActor()) != nullptr && CountryOf(GetRecipient()) != nullptr &&
           CDiplomaticAction::CanSend() && !AtWar(*this) && GetValue() != ActorHasAccess();
}

std::string CMilitaryAccessAction::GetStatusText() const
{
    // The order decides which text wins: a cooldown hides the rest, and giving up existing access
    // is described as such even when the two are at war.
    std::string text = offers::CooldownText(*this);
    if (!text.empty())
        return text;
    if (!GetValue() && ActorHasAccess())
        return Localise("CANCELMILACCDESC");
    if (AtWar(*this))
        return Localise("ISATWAR");
    return Localise("MILACCDESC");
}

std::string CMilitaryAccessAction::GetRequestText() const
{
    return offers::RecipientText(*this, GetValue() ? "MILACCNEWDESC" : "CANCELMILACCNEWDESC");
}

int32_t CMilitaryAccessAction::GetImprisonChance() const
{
    // Integer halving drops the remainder: a base chance of 25 gives 12. GetKillChance is halved
    // in the same way.
    return CDiplomaticAction::GetImprisonChance() / 2;
}

int32_t CMilitaryAccessAction::GetKillChance() const
{
    return CDiplomaticAction::GetKillChance() / 2;
}

int32_t CMilitaryAccessAction::GetAcceptChance() const
{
    if (CountryOf(GetActor()) == nullptr || CountryOf(GetRecipient()) == nullptr || AtWar(*this))
        return 0;
    // The shift by 200 makes an opinion above -50 enough by itself: opinion 0 gives x = 200 and a
    // base of 50. At -50 or below, the actor must be large: 8 provinces against 3 pass (4 > 3), 7
    // against 3 do not (3 > 3). Opinion -100 then gives 100 / 5 + 5 = 25.
    const int32_t x = RecipientOpinion(*this) + 200;
    int32_t base = 0;
    if (x > 150)
        base = x - 150;
    else if (OwnedCount(GetActor()) / 2 > OwnedCount(GetRecipient()))
        base = x / 5 + 5;
    // The envoy counts twice, and the sum is cut to a whole number without a cap: base 50 with a
    // weight of 7.5 gives 65. With base 0 the envoy alone makes the chance.
    return static_cast<int32_t>(static_cast<float>(base) + 2.0f * offers::EnvoyWeight(*this));
}

void CMilitaryAccessAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(POPUP_ASK_ACCESS, *this, GetActor());
}

bool CMilitaryAccessAction::IsAnswerOffered(int32_t option) const
{
    return GetValue() ? CDiplomaticAction::IsAnswerOffered(option) : WithdrawalAnswerOffered(option);
}

std::string CMilitaryAccessAction::GetAnswerText(int32_t option) const
{
    return GetValue() ? CDiplomaticAction::GetAnswerText(option) : WithdrawalAnswerText(option);
}

void CMilitaryAccessAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                             const CCountryTag& other) const
{
    AccessOpinions(opinions, self, other, GetValue() ? 1 : -1);
}

void CMilitaryAccessAction::Execute()
{
    // ExecuteAccess expects the senate to have spoken, so this call has to stay ahead of it.
    ApplySenateReaction();
    CCountryRelation* own = Record(GetActor(), GetRecipient());
    std::vector<CCountryRelation*> closed;
    // ExecuteAccess dereferences the front of the list, so a null record must stay out of it. The
    // same record is opened on acceptance and closed on giving up, since the access is the actor's
    // own.
    if (own != nullptr)
        closed.push_back(own);
    ExecuteAccess(*this, own, closed,
                  {offers::PartyVariables(*this),
                   {"ACCMILUS", "WEACCMIL", "ACCMILOTHER"},
                   {"DECMILUS", "WEDECMIL", "DECMILOTHER"}});
}

// ---- Offering access, and revoking it ----

bool COfferMilitaryAccessAction::RecipientHasAccess() const
{
    // The parties are swapped compared with CMilitaryAccessAction: here the recipient is the one
    // who enjoys the access.
    return HasAccess(GetRecipient(), GetActor());
}

bool COfferMilitaryAccessAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && GetValue() != RecipientHasAccess();
}

bool COfferMilitaryAccessAction::CanSend() const
{
    return CountryOf(GetActor()) != nullptr && CountryOf(GetRecipient()) != nullptr &&
           CDiplomaticAction::CanSend() && !AtWar(*this) && GetValue() != RecipientHasAccess();
}

std::string COfferMilitaryAccessAction::GetStatusText() const
{
    std::string text = offers::CooldownText(*this);
    if (!text.empty())
        return text;
    return Localise(GetValue() ? "OFFERMILACCDESC" : "REVOKEMILACCTITLE");
}

std::string COfferMilitaryAccessAction::GetRequestText() const
{
    return offers::RecipientText(*this, GetValue() ? "OFFERMILACCNEWDESC" : "REVOKEMILACCNEWDESC");
}

int32_t COfferMilitaryAccessAction::GetAcceptChance() const
{
    if (CountryOf(GetActor()) == nullptr || CountryOf(GetRecipient()) == nullptr || AtWar(*this))
        return 0;
    // An offer is judged more simply than a request: opinion 0 gives 50, -200 gives 0 and 200
    // gives 100. The sizes of the countries play no part, and the envoy's weight is added once.
    const int32_t base = (RecipientOpinion(*this) + 200) / 4;
    return static_cast<int32_t>(static_cast<float>(base) + offers::EnvoyWeight(*this));
}

void COfferMilitaryAccessAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(POPUP_OFFER_ACCESS, *this, GetActor());
}

bool COfferMilitaryAccessAction::IsAnswerOffered(int32_t option) const
{
    return GetValue() ? CDiplomaticAction::IsAnswerOffered(option) : WithdrawalAnswerOffered(option);
}

std::string COfferMilitaryAccessAction::GetAnswerText(int32_t option) const
{
    return GetValue() ? CDiplomaticAction::GetAnswerText(option) : WithdrawalAnswerText(option);
}

void COfferMilitaryAccessAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                                  const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    // These are the numbers AccessOpinions gives for a sign of -1, and they do not turn with
    // GetValue.
    opinions[0] = -100;
    opinions[4] = 100;
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = offers::ByReligion(*a, *b, -100, -50, 50);
    opinions[3] = offers::ByCulture(*a, *b, -100, -50, 50);
}

void COfferMilitaryAccessAction::Execute()
{
    ApplySenateReaction();
    CCountryRelation* theirs = Record(GetRecipient(), GetActor());
    std::vector<CCountryRelation*> closed;
    if (theirs != nullptr) {
        // A revocation ends the access both ways.
        closed.push_back(theirs);
        // This cannot be null here: the record above was found, so both tags name countries. The
        // recipient's record must stay in front, because ExecuteAccess tests that one for access
        // still in force.
        closed.push_back(Record(GetActor(), GetRecipient()));
    }
    ExecuteAccess(*this, theirs, closed,
                  {offers::PartyVariables(*this),
                   {"OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER"},
                   {"OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER"}});
}
