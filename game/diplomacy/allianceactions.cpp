// The alliance, the guarantee and the warning, and the terms the binding
// actions share: the envoy's weight, the ruler's charm and the diplomat
// on his way.
#include "game/diplomacy/allianceactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/military/unitlist.h"

#include <algorithm>
#include <cmath>

namespace
{
// Modifier kinds of a character.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;
constexpr int32_t KIND_CHARISMA = 112;

// The proposal popup kind with the alliance icon.
constexpr int32_t POPUP_ALLIANCE = 3;

constexpr int32_t ENVOY_REWARD = 5000;
constexpr int32_t UPDATE_DIPLOMACY = 0x100;

// The charisma and its modifier's whole units, at least 0.
int32_t Charisma(const CCharacter& character)
{
    // The division truncates toward zero before the sum, so a modifier of -1.5 takes 1 point, not
    // 2.
    return std::max(0, character.GetCharisma() +
                           character.GetModifier().GetValue(KIND_CHARISMA).GetThousandths() / 1000);
}

// The value of the country in the list of the strategy; 0 when it holds
// none.
int32_t StrategyValue(const CAIStrategy& strategy, CAIStrategy::EList list, const CCountryTag& tag)
{
    // Entries are matched by tag index, and the first match decides if a country is listed twice.
    for (const CAIStrategyEntry& entry : strategy.GetEntries(list))
        if (entry.GetCountry().GetIndex() == tag.GetIndex())
            return entry.GetValue();
    return 0;
}

std::string CountryText(const char* key, const CCountryTag& recipient)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    const CCountry* country = CountryOf(recipient);
    // The country's own name is preferred; the tag's name stands in when the tag names no country.
    text.AddVariable("COUNTRY", country != nullptr ? country->GetName() : recipient.GetName());
    return text.GetString(GetSettings().GetTextFormat());
}

bool SameReligionGroup(const CCountry& a, const CCountry& b)
{
    // Identity of the group object is the test, so both religions must refer to the same shared
    // group. SameCultureGroup works likewise.
    return &a.GetReligion().GetGroup() == &b.GetReligion().GetGroup();
}

bool SameCultureGroup(const CCountry& a, const CCountry& b)
{
    return &a.GetPrimaryCulture().GetCultureGroup() == &b.GetPrimaryCulture().GetCultureGroup();
}

// The variables of the result messages of the binding actions.
std::vector<std::pair<std::string, std::string>> ResultVariables(const CDiplomaticAction& action)
{
    return {{"ACTOR", action.GetActor().GetName()},
            {"RECIPIENT", action.GetRecipient().GetName()},
            {"MESSENGER", Localise("MESSAGE_HEAD_CHAN")}};
}

// A new relation of the kind between the action's actor (first) and
// recipient, from the action's date, applied and listed.
template <typename T>
T& MakeRelation(const CCountryTag& first, const CCountryTag& second, const CDate& start)
{
    // The order matters: the parties are set before Apply uses the relation, and the reference is
    // taken before the move empties the pointer. Ownership passes to the diplomacy object, so the
    // returned reference must not be kept beyond the relation's life there.
    auto relation = std::make_unique<T>();
    relation->SetParties(first, second, start);
    relation->Apply();
    T& made = *relation;
    GetDiplomacy().AddRelation(std::move(relation));
    return made;
}

// The two at war with each other.
bool PairAtWar(const CCountry& actor, const CCountryTag& recipient)
{
    return actor.GetRelation(recipient).IsAtWar();
}
} // namespace

float GetEnvoyWeight(const CDiplomaticAction& action)
{
    const CCharacter* envoy = action.GetCharacter();
    // A missing or invalid envoy weighs nothing, so the answer then rests on the other terms.
    if (envoy == nullptr || !envoy->IsValid())
        return 0.0f;
    const float missions =
        static_cast<float>(envoy->GetModifier().GetValue(KIND_DIPLOMATIC_MISSIONS).GetThousandths()) / 1000.0f;
    // Charisma 6 with a missions modifier of 500 thousandths gives 6 * 1.5 = 9.
    return static_cast<float>(Charisma(*envoy)) * (1.0f + missions);
}

float GetRulerCharm(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    const CCharacter* monarch = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
    // The clamp in Charisma keeps this from being negative even for a heavily penalised monarch.
    return monarch != nullptr ? static_cast<float>(Charisma(*monarch)) : 0.0f;
}

bool IsDiplomatEnRoute(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    // Validity is tested first because the recipient's index is the key of the cooldown lookup.
    return actor != nullptr && action.GetRecipient().IsValid() &&
           actor->HasDiplomatCooldown(action.GetRecipient().GetIndex());
}

std::string GetEnRouteText(const CDiplomaticAction& action)
{
    const CCountry* actor = CountryOf(action.GetActor());
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
    // The date is added when both ends of the journey are known; otherwise the bare text is
    // returned.
    if (actor != nullptr && action.GetRecipient().IsValid())
        text.AddVariable("DATE", actor->GetDiplomatDate(action.GetRecipient().GetIndex())
                                     .ToLongText(false, GetSettings().GetTextFormat()));
    return text.GetString(GetSettings().GetTextFormat());
}

// --- The alliance ---

CAllianceAction::CAllianceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                 const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
}

// Holds when the recipient's civil war opponent still exists and is allied to the actor.
// IsPossible and CanSend refuse the action then, for an offer as well as for a break.
bool CAllianceAction::CivilWarRuleApplies() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return false;
    const CCountryTag& opponent = recipient->GetCivilWarOpponent();
    const CCountry* rival = opponent.IsValid() ? CountryOf(opponent) : nullptr;
    return rival != nullptr && rival->Exists() && actor->GetRelation(opponent).HasAlliance();
}

// The rules that depend on the form of the action, shared by IsPossible and CanSend. GetValue true
// means an offer, false a break. An action with a missing country, or of a country toward itself,
// is refused first.
bool CAllianceAction::FormAllows() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || actor == recipient)
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    if (GetValue()) {
        if (relation.HasAlliance() || relation.IsAtWar() || actor->IsSubject())
            return false;
        // A subject can be offered an alliance by its own overlord but by no one else.
        return !recipient->IsSubject() || recipient->GetOverlord().GetIndex() == GetActor().GetIndex();
    }
    // A break is stricter about war than an offer: either country being at war with anyone blocks
    // it, while an offer is blocked by a war between the two.
    return relation.HasAlliance() && !relation.IsAtWar() && !actor->IsAtWar() && !recipient->IsAtWar() &&
           !actor->IsSubject();
}

bool CAllianceAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && FormAllows() && !CivilWarRuleApplies();
}

bool CAllianceAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    // CanSend adds to IsPossible the diplomat's journey and, below, the union: neither hides the
    // action, they just hold it back.
    if (actor == nullptr || !CDiplomaticAction::CanSend() || IsDiplomatEnRoute(*this))
        return false;
    // An alliance that goes with a union cannot be broken by this action while the union lasts.
    if (!GetValue() && GetRecipient().IsValid() && actor->GetRelation(GetRecipient()).HasUnion())
        return false;
    return FormAllows() && !CivilWarRuleApplies();
}

std::string CAllianceAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor != nullptr && recipient != nullptr) {
        if (IsDiplomatEnRoute(*this))
            return GetEnRouteText(*this);
        // The first match is shown, so the actor's own war is named before the recipient's. A case
        // without a text of its own, such as a recipient that is another country's subject, falls
        // through to the general description.
        if (PairAtWar(*actor, GetRecipient()) || actor->IsAtWar())
            return Localise("WEWAR");
        if (recipient->IsAtWar() || CivilWarRuleApplies())
            return Localise("THEYWAR");
        if (actor->IsSubject())
            return Localise("SUBJECT");
    }
    return Localise(GetValue() ? "OFFERALLIANCEDESC" : "CANCELALLIANCEDESC");
}

std::string CAllianceAction::GetRequestText() const
{
    return CountryText(GetValue() ? "ALLIANCEOFFDESC" : "BREAKALLIANCEOFFDESC", GetRecipient());
}

int32_t CAllianceAction::GetImprisonChance() const
{
    // The base chance applies to the envoy who announces a break; one who brings an offer is never
    // imprisoned. GetKillChance follows the same rule.
    return GetValue() ? 0 : CDiplomaticAction::GetImprisonChance();
}

int32_t CAllianceAction::GetKillChance() const
{
    return GetValue() ? 0 : CDiplomaticAction::GetKillChance();
}

int32_t CAllianceAction::GetAcceptChance() const
{
    const CCountry* a = CountryOf(GetActor());
    const CCountry* r = CountryOf(GetRecipient());
    if (a == nullptr || r == nullptr)
        return 0;
    // The recipient decides, so its record about the actor is read, not the actor's. A negative
    // opinion in whole points ends the matter at 0, whatever else speaks for the alliance.
    const CCountryRelation& relation = r->GetRelation(GetActor());
    const int32_t v = relation.GetValue().GetThousandths() / 1000;
    if (v < 0)
        return 0;
    // A recipient without land counts as one province: no term divides by
    // zero.
    const int32_t ownProvinces = r->GetOwnedProvinces().GetCount();
    const int32_t provinceDivisor = std::max(1, ownProvinces);
    // The mean of two ratios, actor over recipient: 10 provinces against 5 and 6 regiments against
    // 6 give 0.5 * (2 + 1) = 1.5.
    const float strength =
        0.5f * (static_cast<float>(a->GetOwnedProvinces().GetCount()) / static_cast<float>(provinceDivisor) +
                static_cast<float>(CountRegimentsOfArmies(a->GetUnits())) /
                    static_cast<float>(std::max(1, CountRegimentsOfArmies(r->GetUnits()))));
    // An actor of roughly a third of the recipient's size or less is refused outright: ratios of
    // 0.2 and 0.3 give 0.25 and a chance of 0.
    if (strength < 0.34f)
        return 0;
    // Opinion 0 starts at 33, 50 at 50 and 200 at 100.
    int32_t score = (v + 100) / 3;
    // Different groups cost 20 and the same religion earns 20; different religions of one group
    // leave the score as it is.
    if (!SameReligionGroup(*a, *r))
        score -= 20;
    else if (&a->GetReligion() == &r->GetReligion())
        score += 20;
    // All four values are the recipient's own plans about the actor, and a list that does not name
    // the actor counts as 0.
    const CAIStrategy& strategy = r->GetAIStrategy();
    const int32_t befriend = StrategyValue(strategy, CAIStrategy::FRIENDS, GetActor());
    const int32_t antagonize = StrategyValue(strategy, CAIStrategy::HOSTILITY, GetActor());
    const int32_t threat = StrategyValue(strategy, CAIStrategy::THREATS, GetActor());
    const int32_t rival = StrategyValue(strategy, CAIStrategy::RIVALS, GetActor());
    // Hostility weighs less the stronger the actor is: 60 at strength 1.5 gives 40, and above 4 it
    // is ignored. The early return for a low strength also keeps this division away from zero.
    // nearbyint follows the current rounding mode, by default halves to even.
    const int32_t q =
        strength > 4.0f ? 0 : static_cast<int32_t>(std::nearbyint(static_cast<float>(antagonize) / strength));
    // Half of the balance between friendship and weighted hostility: 100 against 40 gives 30. The
    // result also chooses below whether distance counts.
    const int32_t h = (befriend - q) / 2;
    score += h;
    // Threat helps just by its excess over rivalry; a larger rivalry does not lower the score
    // here.
    score += std::max(0, threat - rival);
    // The halving comes before the tribute bonus and the distance, so a war of the actor leaves
    // those two at full size.
    if (a->IsAtWar())
        score /= 2;
    if (relation.OtherReceivesTribute())
        score += 999;
    if (h < 1) {
        // Without a positive balance of friendship, distance lowers the score, and less so for a
        // larger recipient. A distance of 300 costs 300 / 20 = 15 with 4 provinces and 300 / 50 =
        // 6 with 10 or more. The lower bound of 1 keeps the divisor from being zero.
        const int32_t n = std::max(1, std::min(10, ownProvinces));
        const int32_t d = r->GetCapitalDistanceTo(GetActor()).GetThousandths();
        score += (d / -1000) / (5 * n);
    } else {
        // A recipient that favours the actor disregards the distance and counts a tenth of the
        // threat on top.
        score += threat / 10;
    }
    // The cap stands before the deductions for allies, so these bite even on a huge score: 1032
    // becomes 100, and three ordinary allies bring it to 40.
    score = std::min(score, 100);
    // Each ally of the recipient costs 20 unless a union or tribute ties it to the recipient. The
    // actor's allies are counted in the same way next, so an ally of both costs 40.
    for (const CCountryTag& ally : r->GetAllies())
        if (!r->GetRelation(ally).HasUnionOrTribute())
            score -= 20;
    for (const CCountryTag& ally : a->GetAllies())
        if (!a->GetRelation(ally).HasUnionOrTribute())
            score -= 20;
    // The envoy is added last and lies outside the cap: a score of 100 with a weight of 10 gives
    // 120, and a score of -20 is lifted to 0. The result is not clamped here.
    return static_cast<int32_t>(static_cast<float>(score) + 2.0f * GetEnvoyWeight(*this));
}

void CAllianceAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(POPUP_ALLIANCE, *this, GetActor());
}

void CAllianceAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                       const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    // The sign turns the opinions round for a break, except for the two overlord entries, which
    // are the same in both forms.
    const int32_t s = GetValue() ? 1 : -1;
    opinions[4] = -100 * s;
    const CCountry* first = CountryOf(self);
    const CCountry* second = CountryOf(other);
    if (first == nullptr || second == nullptr)
        return;
    // The 100 goes to the party that is the overlord of the other, so the result depends on which
    // of the two is passed as self.
    const int32_t overlord = second->GetOverlord().GetIndex() == self.GetIndex() ? 100 : 0;
    opinions[0] = overlord;
    opinions[1] = overlord;
    // For an offer, different groups give -100, different religions of one group -50 and the same
    // religion 50; for a break the signs are reversed. The culture entry below follows the same
    // scale.
    opinions[2] = !SameReligionGroup(*first, *second)              ? -100 * s
                  : &first->GetReligion() == &second->GetReligion() ? 50 * s
                                                                     : -50 * s;
    opinions[3] = !SameCultureGroup(*first, *second)                               ? -100 * s
                  : &first->GetPrimaryCulture() == &second->GetPrimaryCulture() ? 50 * s
                                                                                  : -50 * s;
}

void CAllianceAction::Execute()
{
    // The senate reacts before the parties are tested, so this happens even when the action then
    // turns out to have no effect.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || actor == recipient)
        return;
    const auto variables = ResultVariables(*this);
    if (GetValue()) {
        if (GetType() == ACTION_ACCEPTED) {
            // An alliance made already (or another tie in its place) is
            // never overwritten.
            if (actor->GetRelation(GetRecipient()).HasAlliance())
                return;
            // The reward follows the test for an existing alliance, so an acceptance that changes
            // nothing earns the envoy nothing.
            RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
            MakeRelation<CAllianceRelation>(GetActor(), GetRecipient(), GetDate());
            // An acceptance improves the relation by 15 points; the refusal below lowers it by 5.
            actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(15000));
            PostResultMessage({"MILALLACCEPT", "MILALLWEACCEPT", "MILLALLINVACCEPTOTHER", variables, -1});
            if (IsActorLocal())
                PlayInterfaceSound("action_success");
            // Both countries are refreshed after the alliance is in place and the relation
            // changed, so that they work from the new state.
            actor->Refresh();
            recipient->Refresh();
        } else if (GetType() == ACTION_DECLINED) {
            if (IsActorLocal())
                PlayInterfaceSound("action_failure");
            actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(-5000));
            PostResultMessage({"MILALLREJECT", "MILALLWEREJECT", "MILLALLJOINREJECTOTHER", variables, -1});
        }
    } else {
        // A break of an alliance that is gone already changes nothing.
        CDiplomaticRelation* alliance = actor->GetRelation(GetRecipient()).GetAlliance();
        if (alliance == nullptr)
            return;
        // The relation is ended through the diplomacy object that owns it; the pointer must not be
        // used after this call.
        GetDiplomacy().EndRelation(alliance);
        // A break is charged on both sides: the recipient's relation to the actor changes by -50,
        // the actor's to the recipient by -30, and the actor's badboy rises by 2.
        recipient->ChangeRelation(GetActor(), CFixedPoint::FromThousandths(-50000));
        actor->ChangeBadboy(CFixedPoint::FromThousandths(2000));
        PostResultMessage({"MILALLWEBAN", "MILALLBAN", "MILALLBANOTHER", variables, -1});
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(-30000));
        actor->Refresh();
        recipient->Refresh();
    }
    // Reached after an acceptance, a refusal or a break that took effect; the early returns above
    // skip it.
    RequestInGameUpdate(UPDATE_DIPLOMACY);
}

// --- The guarantee and the warning ---

namespace
{
// The tests the guarantee and the warning share beyond the envoy and the
// senate: the two at peace, and not given already.
bool StanceAllowed(const CDiplomaticAction& action, bool (CCountryRelation::*given)() const)
{
    // The member pointer picks the flag to test, so one rule serves both actions. The flag is read
    // from the actor's record, and a country can give neither stance to itself.
    const CCountry* actor = CountryOf(action.GetActor());
    if (actor == nullptr || !action.GetRecipient().IsValid() ||
        action.GetActor().GetIndex() == action.GetRecipient().GetIndex())
        return false;
    const CCountryRelation& relation = actor->GetRelation(action.GetRecipient());
    return !relation.IsAtWar() && !(relation.*given)();
}

std::string StanceStatus(const CDiplomaticAction& action, bool (CCountryRelation::*given)() const,
                         const char* givenKey, const char* key)
{
    const CCountry* actor = CountryOf(action.GetActor());
    if (actor != nullptr && action.GetRecipient().IsValid()) {
        if (IsDiplomatEnRoute(action))
            return GetEnRouteText(action);
        const CCountryRelation& relation = actor->GetRelation(action.GetRecipient());
        // A stance already given is named before a war, so a pair for which both hold shows
        // givenKey. When no case applies or a party is missing, the general key is used.
        if ((relation.*given)())
            return Localise(givenKey);
        if (relation.IsAtWar())
            return Localise("WEWAR");
    }
    return Localise(key);
}
} // namespace

CGuaranteeAction::CGuaranteeAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                   const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
}

bool CGuaranteeAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && StanceAllowed(*this, &CCountryRelation::GuaranteesOther);
}

bool CGuaranteeAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && StanceAllowed(*this, &CCountryRelation::GuaranteesOther);
}

std::string CGuaranteeAction::GetStatusText() const
{
    return StanceStatus(*this, &CCountryRelation::GuaranteesOther, "HASGUARANT", "GUARANTDESC");
}

std::string CGuaranteeAction::GetRequestText() const
{
    return CountryText("GUARANTNEWDESC", GetRecipient());
}

void CGuaranteeAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                        const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    // Set before the countries are looked up, so this entry is there even when one of them is
    // missing.
    opinions[4] = -100;
    const CCountry* first = CountryOf(self);
    const CCountry* second = CountryOf(other);
    if (first == nullptr || second == nullptr)
        return;
    // Two steps instead of the alliance's three: any shared group gives 50, whether or not the
    // religion itself is the same.
    opinions[2] = SameReligionGroup(*first, *second) ? 50 : -50;
    opinions[3] = SameCultureGroup(*first, *second) ? 50 : -50;
}

void CGuaranteeAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || CountryOf(GetRecipient()) == nullptr || GetActor().GetIndex() == GetRecipient().GetIndex())
        return;
    // The pair keeps one guarantee: one in force (either way) is never
    // overwritten, which would leave it listed but unlinked.
    if (actor->GetRelation(GetRecipient()).GetGuarantee() != nullptr) {
        TARN_LOG(LOG_ERROR) << "A guarantee links " << GetActor().GetLetters() << " and "
                            << GetRecipient().GetLetters() << " already\n";
        return;
    }
    // Neither the value nor the answer type is consulted: a guarantee takes effect without the
    // recipient's consent. The actor is the first party, the one that guarantees.
    MakeRelation<CGuaranteeRelation>(GetActor(), GetRecipient(), GetDate());
    // Paid once the relation exists, so a guarantee refused as a duplicate brings no reward.
    RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
    if (IsActorLocal())
        PlayInterfaceSound("action_success");
    PostResultMessage({"WEGUARAT", "GUARATOUS", "GUARATOOTHER", ResultVariables(*this), -1});
}

CWarnAction::CWarnAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                         const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
}

bool CWarnAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && StanceAllowed(*this, &CCountryRelation::WarnedOther);
}

bool CWarnAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && StanceAllowed(*this, &CCountryRelation::WarnedOther);
}

std::string CWarnAction::GetStatusText() const
{
    return StanceStatus(*this, &CCountryRelation::WarnedOther, "HASWARN", "WARNDESC");
}

std::string CWarnAction::GetRequestText() const
{
    return CountryText("WARNNEWDESC", GetRecipient());
}

void CWarnAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                   const CCountryTag& other) const
{
    // A warning is weighed by the parties on the scale that CAnnexAction supplies, so a change
    // there alters the opinions here as well.
    CAnnexAction::GetSubjugationOpinions(opinions, self, other);
}

void CWarnAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || CountryOf(GetRecipient()) == nullptr || GetActor().GetIndex() == GetRecipient().GetIndex())
        return;
    // The test must come before MakeRelation, which would otherwise list a second warning for a
    // pair that has one. The early return also skips the reward and the message.
    if (actor->GetRelation(GetRecipient()).GetWarning() != nullptr) {
        TARN_LOG(LOG_ERROR) << "A warning links " << GetActor().GetLetters() << " and "
                            << GetRecipient().GetLetters() << " already\n";
        return;
    }
    // The actor goes first as the country that warns; swapping the arguments would turn the
    // warning round.
    MakeRelation<CWarningRelation>(GetActor(), GetRecipient(), GetDate());
    RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
    PostResultMessage({"WEWARN", "WARNTOUS", "WARNTOOTHER", ResultVariables(*this), -1});
}
