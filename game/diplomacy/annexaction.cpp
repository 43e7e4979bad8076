// The annexation of a tributary by its overlord.
#include "game/diplomacy/allianceactions.h"

#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"

#include <algorithm>

namespace
{
// The proposal popup kind with the annexation icon.
constexpr int32_t POPUP_ANNEX = 5;
// Held in thousandths like the other fixed-point constants here, so the envoy gains 5.000.
constexpr int32_t ENVOY_REWARD = 5000;
constexpr int32_t UPDATE_DIPLOMACY = 0x100;
// The relation an annexation needs, and the years of tribute before it
// may be asked (ten of 365 days).
constexpr int32_t ANNEX_RELATION = 190000;
// Ten years of 365 days make 3650 days of 24 hours, which is 87600 hours. Leap days are not
// counted.
constexpr int32_t TRIBUTE_HOURS = 87600;

// Only differences of two such counts are used. The day of the month is ignored, so from the last
// day of one month to the first of the next counts as a whole month.
int32_t MonthCount(const CDate& date)
{
    return date.GetYear() * 12 + date.GetMonth();
}
} // namespace

CAnnexAction::CAnnexAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                           const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
}

namespace
{
// The recipient pays the actor tribute; the actor's relation record.
const CCountryRelation* Record(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    // A country has no record with itself, so an action aimed at its own actor yields null as
    // well. The recipient's country is not looked up here; callers that need it must test it
    // themselves.
    if (actor == nullptr || !action.GetRecipient().IsValid() ||
        action.GetActor().GetIndex() == action.GetRecipient().GetIndex())
        return nullptr;
    return &actor->GetRelation(action.GetRecipient());
}

// The threshold itself is enough: a relation of exactly 190.000 passes, 189.999 does not.
bool PaysWithRelation(const CCountryRelation& relation)
{
    return relation.OtherPaysTribute() && relation.GetValue().GetThousandths() >= ANNEX_RELATION;
}

bool TributeOldEnough(const CCountryRelation& relation)
{
    const CDiplomaticRelation* tie = relation.GetUnionOrTribute();
    // The comparison is strict, so a tribute exactly 87600 hours old is still too young.
    return tie != nullptr && tie->GetStartDate().GetHours() + TRIBUTE_HOURS < GetToday().GetHours();
}
} // namespace

bool CAnnexAction::IsPossible() const
{
    const CCountryRelation* relation = Record(*this);
    return CDiplomaticAction::IsPossible() && relation != nullptr && relation->OtherPaysTribute();
}

bool CAnnexAction::CanSend() const
{
    // A record that is not null also proves that the actor exists, which is why the actor is used
    // below without a test of its own.
    const CCountryRelation* relation = Record(*this);
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (relation == nullptr || recipient == nullptr || !CDiplomaticAction::CanSend())
        return false;
    // A subject may be annexed only by its own overlord; one that answers to another country is
    // refused even when it pays the actor tribute.
    if (recipient->IsSubject() && recipient->GetOverlord().GetIndex() != GetActor().GetIndex())
        return false;
    // Religion groups are compared by address, so both countries must refer to the very same group
    // object.
    if (recipient->IsAtWar() || &actor->GetReligion().GetGroup() != &recipient->GetReligion().GetGroup())
        return false;
    return PaysWithRelation(*relation) && TributeOldEnough(*relation);
}

std::string CAnnexAction::GetStatusText() const
{
    const CCountryRelation* relation = Record(*this);
    const CCountry* recipient = CountryOf(GetRecipient());
    if (relation != nullptr && recipient != nullptr) {
        // A travelling diplomat is reported before anything else, whatever the state of the
        // tribute.
        if (IsDiplomatEnRoute(*this))
            return GetEnRouteText(*this);
        if (PaysWithRelation(*relation))
            return Localise(TributeOldEnough(*relation) ? "ANNEXDESC" : "ANNEXINVALID");
        if (recipient->IsAtWar())
            return Localise("THEYATWAR");
    }
    return Localise("ANNEXINVALID");
}

std::string CAnnexAction::GetRequestText() const
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ANNEXNEWDESC");
    const CCountry* recipient = CountryOf(GetRecipient());
    text.AddVariable("COUNTRY", recipient != nullptr ? recipient->GetName() : GetRecipient().GetName());
    return text.GetString(GetSettings().GetTextFormat());
}

int32_t CAnnexAction::GetAcceptChance() const
{
    const CCountry* a = CountryOf(GetActor());
    const CCountry* r = CountryOf(GetRecipient());
    const CCountryRelation* relation = Record(*this);
    if (a == nullptr || r == nullptr || relation == nullptr || relation->IsAtWar() ||
        relation->GetValue().GetThousandths() < ANNEX_RELATION)
        return 0;
    int32_t chance = 5;
    const int32_t stability = r->GetStability().GetThousandths();
    // The steps build on each other: below 0 the base is 10, below -1.000 it is 15 and below
    // -2.000 it is 25. A stability of exactly -1.000 still gives 10.
    if (stability < 0)
        chance = 10;
    if (stability < -1000)
        chance += 5;
    if (stability < -2000)
        chance += 10;
    chance -= a->GetBadboy().GetThousandths() / 1000;
    if (const CDiplomaticRelation* tie = relation->GetUnionOrTribute()) {
        const int32_t months = MonthCount(GetToday()) - MonthCount(tie->GetStartDate());
        // A young tribute counts against the offer: it starts at -10, breaks even after 240 months
        // and reaches its cap of +10 after 480.
        chance += std::min(10, months / 24 - 10);
    }
    const int32_t theirs = r->GetOwnedProvinces().GetCount();
    const int32_t ours = a->GetOwnedProvinces().GetCount();
    // Only a recipient with more provinces than the actor is penalised, by 25 for each one in
    // excess; a smaller recipient earns no bonus.
    if (theirs > ours)
        chance -= 25 * (theirs - ours);
    return static_cast<int32_t>(static_cast<float>(chance) + 3.0f * GetRulerCharm(GetActor()));
}

void CAnnexAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest() && GetValue())
        screen.OpenProposal(POPUP_ANNEX, *this, GetActor());
}

void CAnnexAction::GetSubjugationOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                          const CCountryTag& other)
{
    // The fill must come first: it resets the list that the indexed writes below rely on. If
    // either country is gone, entries 2 and 3 keep its 0.
    FillPartyOpinions(opinions, 0);
    opinions[0] = 100;
    opinions[4] = -100;
    const CCountry* first = CountryOf(self);
    const CCountry* second = CountryOf(other);
    if (first == nullptr || second == nullptr)
        return;
    const CReligion& ra = first->GetReligion();
    const CReligion& rb = second->GetReligion();
    // A foreign religion group gives 100, another religion of the same group 50, and the same
    // religion -50. The cultures below follow the same scale.
    opinions[2] = &ra.GetGroup() != &rb.GetGroup() ? 100 : &ra != &rb ? 50 : -50;
    const CCulture& ca = first->GetPrimaryCulture();
    const CCulture& cb = second->GetPrimaryCulture();
    opinions[3] = &ca.GetCultureGroup() != &cb.GetCultureGroup() ? 100 : &ca != &cb ? 50 : -50;
}

void CAnnexAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                    const CCountryTag& other) const
{
    GetSubjugationOpinions(opinions, self, other);
}

void CAnnexAction::Execute()
{
    // Runs before the tests below, so the senate reacts even when one of the countries no longer
    // exists.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || CountryOf(GetRecipient()) == nullptr || GetActor().GetIndex() == GetRecipient().GetIndex())
        return;
    // The names are taken as plain strings up front, so the messages do not depend on what the
    // annexation does to the recipient.
    const std::vector<std::pair<std::string, std::string>> variables = {
        {"ACTOR", GetActor().GetName()},
        {"RECIPIENT", GetRecipient().GetName()},
        {"MESSENGER", Localise("MESSAGE_HEAD_CHAN")}};
    if (GetType() == ACTION_ACCEPTED) {
        RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
        PostResultMessage({"ANNEXACCEPT", "WEANNEXACCEPT", "ANNEXACCEPTOTHER", variables, -1});
        // Comes last in this branch, after the reward and the message, while both countries are
        // still as they were when the offer was accepted.
        actor->Annex(GetRecipient());
    } else if (GetType() == ACTION_DECLINED) {
        PostResultMessage({"ANNEXREJECT", "ANNEXREJECTWE", "ANNEXREJECTOTHER", variables, -1});
        // Only an actor not run by the AI pays for the refusal, with 50.000 of relation.
        if (!IsAIControlled(GetActor()))
            actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(-50000));
    }
    RequestInGameUpdate(UPDATE_DIPLOMACY);
}
