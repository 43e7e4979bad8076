// The declaration of war: when it may be sent, what it costs, and the war
// it begins.
#include "game/diplomacy/diplomaticactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/idea.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/revolts.h"
#include "game/military/war.h"

#include <algorithm>
#include <cmath>

namespace
{
// The lowest stability from which a country may declare war.
constexpr int32_t MIN_STABILITY = -2000;
// Above this cost a declaration also costs stability.
constexpr int32_t STABILITY_HIT_FROM = 900;
// Below this envoy loyalty the seizure chances fall, to a quarter at 0.
constexpr float LOYAL_ENVOY = 31.0f;
// The proposal popup kind without an icon.
constexpr int32_t POPUP_DECLARATION = 13;


// Only the displayed text is made here. The caller adds the matching amount to the cost itself, in
// thousandths, so the 5 passed here goes with the 5000 added beside the call and the two must
// change together.
void CostLine(std::string& text, int32_t points, const char* key)
{
    text += "\xA7R-" + std::to_string(points) + ": \xA7W" + Localise(key) + "\n";
}

// The civilization value of the country's capital; 0 without one.
int32_t CapitalCivilization(const CCountry& country)
{
    // A null capital counts as value 0, so callers can subtract two results without checking for
    // one.
    const CProvince* capital = country.GetCapitalProvince();
    return capital != nullptr ? capital->GetCivilizationValue().GetThousandths() : 0;
}

bool HasReligiousCasusBelli(const CCountry& actor, const CCountry& recipient)
{
    // Religions are compared by address: the same object means the same religion, and then no idea
    // can give a cause. Otherwise one idea of the actor is enough; the recipient's ideas play no
    // part.
    if (&actor.GetReligion() == &recipient.GetReligion())
        return false;
    const auto& ideas = actor.GetIdeas();
    return std::any_of(ideas.begin(), ideas.end(),
                       [](const CIdea* idea) { return idea != nullptr && idea->HasCbOnReligiousEnemies(); });
}

// The seizure chance scaled down for an envoy of little loyalty.
int32_t ScaleByLoyalty(const CDiplomaticAction& action, int32_t chance)
{
    const CCharacter* envoy = action.GetCharacter();
    if (envoy == nullptr || !envoy->IsValid())
        return chance;
    // The division is in integers, before the cast, so fractions of loyalty are dropped: 30999
    // thousandths become 30.0 and still fall below the threshold.
    const float loyalty = static_cast<float>(envoy->GetEffectiveLoyalty().GetThousandths() / 1000);
    if (loyalty >= LOYAL_ENVOY)
        return chance;
    // The divisor grows from 1 at the threshold to 4 at loyalty 0. A chance of 50 with loyalty 15
    // is divided by about 2.55 and gives 19, as the cast cuts off the fraction.
    return static_cast<int32_t>(static_cast<float>(chance) / (1.0f + (1.0f - loyalty / LOYAL_ENVOY) * 3.0f));
}
} // namespace

CWarAction::CWarAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, bool free,
                       const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date), m_free(free)
{
}

// Adds up the cost in thousandths and appends one line to the text for each reason found; what the
// text already holds stays. GetRequestText wants the lines and Execute the sum, so a rule changed
// here changes both the preview and the charge.
CFixedPoint CWarAction::GetStabilityCost(std::string& text) const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    // A free declaration leaves here with cost 0 and no lines, before any relation is looked at.
    if (m_free || actor == nullptr || recipient == nullptr)
        return CFixedPoint();
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    int32_t cost = 0;
    if (relation.HasTruce()) {
        cost += 5000;
        CostLine(text, 5, "STABHIT_FROM_TRUCE");
    }
    // The two tiers exclude each other and both comparisons are strict: a relation of exactly
    // 150000 pays the smaller 1000, and one of exactly 100000 pays nothing.
    if (relation.GetValue().GetThousandths() > 150000) {
        cost += 2000;
        CostLine(text, 2, "STABHIT_FROM_GREAT_RELATION");
    } else if (relation.GetValue().GetThousandths() > 100000) {
        cost += 1000;
        CostLine(text, 1, "STABHIT_FROM_GOOD_RELATION");
    }
    if (relation.HasMilitaryAccess()) {
        cost += 5000;
        CostLine(text, 5, "STABHIT_FROM_MIL_ACCESS");
    }
    // The lead counts in one direction only: an actor at 70000 against a recipient at 50000 just
    // reaches it, while the reverse gives -20000 and does not.
    const bool civilised = CapitalCivilization(*actor) - CapitalCivilization(*recipient) >= 20000;
    // Any one of the three waives this charge: the civilization lead, a religious cause or a casus
    // belli held against the recipient.
    if (!civilised && !HasReligiousCasusBelli(*actor, *recipient) && !relation.HasCasusBelli()) {
        cost += 2000;
        CostLine(text, 2, "STABHIT_FROM_NO_CB");
    }
    if (relation.OtherPaysTribute()) {
        cost += 3000;
        CostLine(text, 3, "STABHIT_FROM_OUR_VASSAL");
    }
    return CFixedPoint::FromThousandths(cost);
}

bool CWarAction::IsPossible() const
{
    const CCountry* actor = CountryOf(GetActor());
    // The null test must stay ahead of the war test, which goes through the actor.
    return CDiplomaticAction::IsPossible() && actor != nullptr && GetRecipient().IsValid() &&
           !actor->IsAtWarWith(GetRecipient());
}

bool CWarAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || !CDiplomaticAction::CanSend())
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    // The union is looked up from both sides, as each country keeps its own relation to the other.
    if (actor->HasDiplomatCooldown(GetRecipient().GetIndex()) || actor->IsAtWarWith(GetRecipient()) ||
        relation.HasAlliance() || relation.HasUnion() || recipient->GetRelation(GetActor()).HasUnion())
        return false;
    // The limit itself is still allowed: a stability of exactly -2000 may declare war, -2001 may
    // not.
    if (actor->GetStability().GetThousandths() < MIN_STABILITY || GetRecipient().IsRebel() || actor->IsUnionJunior())
        return false;
    // A subject may declare war on its own overlord and on no one else.
    return !actor->IsSubject() || actor->GetOverlord().GetIndex() == GetRecipient().GetIndex();
}

// Gives the first reason that applies, so the order of the tests decides which one the player
// reads. Refusals of CanSend without a text of their own, such as a war already running or a
// junior place in a union, end in "WARDESC", the same text as for a declaration that may be sent.
// A new refusal there needs a line here too.
std::string CWarAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return Localise("WARDESC");
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    if (actor->HasDiplomatCooldown(GetRecipient().GetIndex())) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
        text.AddVariable("DATE", relation.GetLastSendDiplomat().ToLongText(false, GetSettings().GetTextFormat()));
        return text.GetString(GetSettings().GetTextFormat());
    }
    if (relation.HasAlliance())
        return Localise("NO_WAR_ALLIED");
    if (relation.HasUnion() || recipient->GetRelation(GetActor()).HasUnion())
        return Localise("NO_WAR_UNION");
    if (actor->GetStability().GetThousandths() < MIN_STABILITY)
        return Localise("NO_WAR_CHAOS");
    if (GetRecipient().IsRebel())
        return Localise("NO_REBELS");
    if (actor->IsSubject() && actor->GetOverlord().GetIndex() != GetRecipient().GetIndex())
        return Localise("NO_WAR_ON_OTHERS_AS_VASSAL");
    return Localise("WARDESC");
}

std::string CWarAction::GetRequestText() const
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "DECWARREQDESC");
    text.AddVariable("COUNTRY", GetRecipient().GetName());
    std::string lines;
    // Called for its lines alone; the cost returned is dropped and nothing is charged.
    GetStabilityCost(lines);
    return text.GetString(GetSettings().GetTextFormat()) + "\n" + lines;
}

int32_t CWarAction::GetImprisonChance() const
{
    // The 50 is added before the scaling, so a disloyal envoy lowers it as well: a base of 10
    // makes 60, and at loyalty 0 that becomes 15.
    return ScaleByLoyalty(*this, CDiplomaticAction::GetImprisonChance() + 50);
}

int32_t CWarAction::GetKillChance() const
{
    return ScaleByLoyalty(*this, CDiplomaticAction::GetKillChance() + 33);
}

void CWarAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(POPUP_DECLARATION, *this, GetActor());
}

void CWarAction::Answer(int32_t option)
{
    // The answers are compared as a range here and below, so their constants must keep their
    // order, from accepting through declining to imprisoning and killing.
    if (option < ANSWER_ACCEPT || option > ANSWER_DECLINE_KILL)
        return;
    SetType(option == ANSWER_ACCEPT ? ACTION_ACCEPTED : ACTION_DECLINED);
    if (option < ANSWER_DECLINE_IMPRISON)
        return;
    // The seizure is posted as a command and not carried out here. Without a poster the type is
    // still set, but no seizure follows. The flag is true for prison and false for death.
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(
            std::make_unique<CSiezeEnvoyCommand>(GetCharacter(), option == ANSWER_DECLINE_IMPRISON, GetRecipient()));
}

bool CWarAction::IsAnswerOffered(int32_t option) const
{
    // Accepting is not offered, although Answer would take it.
    return option >= ANSWER_DECLINE && option <= ANSWER_DECLINE_KILL;
}

std::string CWarAction::GetAnswerText(int32_t option) const
{
    if (option == ANSWER_DECLINE)
        return Localise("DIP_IGNORE");
    if (option == ANSWER_DECLINE_IMPRISON || option == ANSWER_DECLINE_KILL)
        return CDiplomaticAction::GetAnswerText(option);
    return std::string();
}

void CWarAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                  const CCountryTag& other) const
{
    // Fills the vector first, since the entries up to index 4 are then written directly and must
    // exist.
    FillPartyOpinions(opinions, 0);
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    // These two are set before the null test, so they hold even when a tag names no country; the
    // entries between them then stay 0.
    opinions[0] = 100;
    opinions[4] = -100;
    if (a == nullptr || b == nullptr)
        return;
    opinions[1] = a->GetRelation(other).HasTradeAccess() ? -50 : 0;
    const CReligion& ra = a->GetReligion();
    const CReligion& rb = b->GetReligion();
    // A religion of another group gives 100, another religion of the same group 50, the same
    // religion -50. The cultures below follow the same scale.
    opinions[2] = &ra.GetGroup() != &rb.GetGroup() ? 100 : &ra != &rb ? 50 : -50;
    const CCulture& ca = a->GetPrimaryCulture();
    const CCulture& cb = b->GetPrimaryCulture();
    opinions[3] = &ca.GetCultureGroup() != &cb.GetCultureGroup() ? 100 : &ca != &cb ? 50 : -50;
}

void CWarAction::Execute()
{
    // Cleared first, so that a declaration that stops early leaves no war from before behind.
    m_war = nullptr;
    // Stands before the request test and so runs for an answer as well.
    ApplySenateReaction();
    if (!IsRequest())
        return;
    const CCountryTag& actorTag = GetActor();
    const CCountryTag& recipientTag = GetRecipient();
    CCountry* actor = CountryOf(actorTag);
    CCountry* recipient = CountryOf(recipientTag);
    // Nothing between a country and itself, with a tag that names no
    // country, or between two at war already.
    if (actor == nullptr || recipient == nullptr || actor == recipient || actor->IsAtWarWith(recipientTag))
        return;

    // The cost.
    std::string reasons;
    const CFixedPoint cost = GetStabilityCost(reasons);
    // Read before the stability is lowered, because the revolt figure below subtracts the cost
    // itself; read later, the cost would count twice.
    const int32_t stability = actor->GetStability().GetThousandths();
    actor->ChangeWarExhaustion(cost);
    // The costs are sums of whole thousands, so each cost but 0 passes this test.
    if (cost.GetThousandths() > STABILITY_HIT_FROM)
        actor->DecreaseStability(cost);
    // Whole points by which the reduced stability lies under -3000. Stability 1000 with a cost of
    // 5000 gives -1000 / 1000 = -1, so 1 is passed on. The division cuts towards zero: -500 gives
    // 0.
    const int32_t below = (stability - cost.GetThousandths() + 3000) / 1000;
    if (actor->Exists())
        GetRevolts().CheckRevolts(*actor, below < 0 ? -below : 0);

    // The war, named by the casus belli held before it is used up.
    CCountryRelation& relation = actor->GetRelation(recipientTag);
    const bool casusBelli = relation.HasCasusBelli();
    auto made = std::make_unique<CWar>();
    // The list of active wars takes the war over; m_war only points to it.
    CWar& war = GetActiveWars().Add(std::move(made));
    war.AddAttacker(actorTag, true, false);
    war.AddDefender(recipientTag, true, false);
    war.SetStartDate(GetToday());
    war.SetActionDate(GetToday());
    war.MakeName(false, casusBelli);
    m_war = &war;

    actor->ChangeRelation(recipientTag, CFixedPoint::FromThousandths(-100000));
    // The casus belli noted above is used, as the relation's own are cleared just below.
    if (!recipient->GetReligion().GetAnnex() && !casusBelli)
        actor->ChangeBadboy(CFixedPoint::FromThousandths(1000));
    // The casus belli is used up; a core claim stays.
    CDiplomacy& diplomacy = GetDiplomacy();
    // A copy, so that the walk does not depend on the relation's own list while the relations in
    // it are being ended.
    const std::vector<CCasusBelliRelation*> used(relation.GetCasusBelli().begin(), relation.GetCasusBelli().end());
    for (CCasusBelliRelation* held : used)
        diplomacy.EndRelation(held);
    relation.ClearCasusBelli();
    // Must be read before the tie between the two is ended further down: it gives an overlord
    // attacked by its own subject a casus belli.
    if (recipient->GetRelation(actorTag).OtherPaysTribute())
        recipient->AddCasusBelli(actorTag);

    // The third countries.
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry* third = countries.GetCountry(index);
        // The same index serves for the country table and the recipient's relations, so it is
        // checked against the length of both.
        if (third == nullptr || index >= recipient->GetRelationCount())
            continue;
        const CCountryTag tag = countries.GetTagAt(index);
        const CCountryRelation& toRecipient = recipient->GetRelation(index);
        // The two penalties add up: a country tied to the recipient by both a marriage and a union
        // costs the actor 125 points of relation with it.
        if (toRecipient.HasRoyalMarriage())
            actor->ChangeRelation(tag, CFixedPoint::FromThousandths(-25000));
        if (toRecipient.HasUnionOrTribute())
            actor->ChangeRelation(tag, CFixedPoint::FromThousandths(-100000));
        if (third->GetRelation(recipientTag).GuaranteesOther())
            third->AddCasusBelli(actorTag);
        if (third->GetRelation(actorTag).WarnedOther())
            third->AddCasusBelli(actorTag);
    }
    // Ended only after the loop; null when no such tie exists.
    if (CDiplomaticRelation* tie = relation.GetUnionOrTribute())
        diplomacy.EndRelation(tie);
    // Each side holds its own access flag, so both are cleared.
    relation.SetMilitaryAccess(false);
    recipient->GetRelation(actorTag).SetMilitaryAccess(false);
    actor->OnWarsChanged();
    recipient->OnWarsChanged();

    // The players hear of it.
    static const char* const BADWORDS[] = {"MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3", "MESS_BADWORDS4"};
    // The insult follows from the actor's index and not from chance, so a country always uses the
    // same one: index 6 gives 6 % 4 = 2, the third.
    const std::vector<std::pair<std::string, std::string>> variables = {
        {"AGRESSOR", actor->GetName()},
        {"DEFENDER", recipient->GetName()},
        {"MESSENGER", Localise("MESSAGE_HEAD_MARS")},
        {"BADWORD", Localise(BADWORDS[actorTag.GetIndex() % 4])}};
    // At most one sound is played, the actor's before the recipient's; a player who is neither
    // hears none.
    if (IsActorLocal())
        PlayInterfaceSound("we_start_war");
    else if (IsRecipientLocal())
        PlayInterfaceSound("other_start_war");
    PostResultMessage({"WEDECLWAR", "DECLWAR", "DECLWAROTHER", variables, -1});
}
