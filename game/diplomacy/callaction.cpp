// The call to arms: who may be called against whom, how likely a computer
// answers the call, and the wars an accepted call joins.
#include "game/diplomacy/offeractions.h"
#include "game/diplomacy/actionterms.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/countrytexts.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/military/revolts.h"
#include "game/military/war.h"

#include <algorithm>

namespace
{
// The proposal popup with the call-to-arms icon.
constexpr int32_t POPUP_CALL = 11;
// Above this cost joining a war also costs stability.
constexpr int32_t STABILITY_HIT_FROM = 900;

// Relation and badboy changes in thousandths, as they go through FromThousandths: -100000 is a
// change of -100.000, 5000 one of 5.000.
constexpr int32_t ENEMY_RELATION = -100000;
constexpr int32_t DECLINED_RELATION = -50000;
constexpr int32_t DECLINED_BADBOY = 5000;
constexpr int32_t ENEMY_PLEASED = 10000;

// The tag is tested first, so an invalid one answers false without a relation being looked up.
bool Allied(const CCountry& country, const CCountryTag& other)
{
    return other.IsValid() && country.GetRelation(other).HasAlliance();
}

bool AlliedWithAny(const CCountry& country, const std::vector<CCountryTag>& side)
{
    return std::any_of(side.begin(), side.end(), [&](const CCountryTag& tag) { return Allied(country, tag); });
}

// The war between the two; null at peace or for a tag of no country.
CWar* WarBetween(const CCountry& country, const CCountryTag& other)
{
    // The tag must be valid and name a country before the relation is read, so callers may pass an
    // enemy that has since vanished and need only test for null.
    return other.IsValid() && CountryOf(other) != nullptr ? country.GetRelation(other).GetWar() : nullptr;
}

// Ends the alliance the record holds, in both records and the diplomacy
// list; nothing when there is none.
void EndAlliance(const CCountryRelation& record)
{
    if (CDiplomaticRelation* alliance = record.GetAlliance())
        GetDiplomacy().EndRelation(alliance);
}

// The separator goes in front of a name once there is text, so two names give "A, B" and an empty
// list gives an empty string.
std::string JoinNames(const std::vector<CCountryTag>& tags)
{
    std::string text;
    for (const CCountryTag& tag : tags) {
        if (!text.empty())
            text += ", ";
        text += tag.GetName();
    }
    return text;
}

// Whole months gone by, never negative. The last month counts only once its day is reached: from
// 20 March to 5 June of the same year is 3 by the calendar, less 1 for the day, so 2.
int32_t MonthsSince(const CDate& start)
{
    const CDate today = GetToday();
    const int32_t months = (today.GetYear() - start.GetYear()) * 12 + today.GetMonth() - start.GetMonth();
    return std::max(0, months - (today.GetDay() < start.GetDay() ? 1 : 0));
}

// The military strength of a side in thousandths, summed in 64 bits; tags that name no country add
// nothing, so an empty side gives 0.
int64_t SideStrength(const std::vector<CCountryTag>& side)
{
    int64_t sum = 0;
    for (const CCountryTag& tag : side)
        if (const CCountry* country = CountryOf(tag))
            sum += country->GetMilitaryStrength().GetThousandths();
    return sum;
}

// A country played by a person rather than the computer.
bool IsHuman(const CCountry& country)
{
    return !country.HasAI();
}
} // namespace

// The enemies are taken as passed. Only SetRecipient gathers them from the actor's own wars.
CCallAction::CCallAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                         const std::vector<CCountryTag>& versus, const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date), m_versus(versus)
{
}

// Appends the actor's enemies that the recipient is not yet fighting. The actor has to be set
// beforehand, or nothing is gathered. The list is added to and not replaced, so this expects an
// action without enemies: a repeated tag makes IsSoundRequest refuse the call.
void CCallAction::SetRecipient(const CCountryTag& tag)
{
    CDiplomaticAction::SetRecipient(tag);
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(tag);
    if (actor == nullptr || recipient == nullptr)
        return;
    for (const CCountryTag& enemy : actor->GetEnemies())
        if (!recipient->IsAtWarWith(enemy))
            m_versus.push_back(enemy);
}

// One "versus" entry per enemy after the base block; HandleToken reads them back by appending one
// tag for each entry.
void CCallAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    for (const CCountryTag& tag : m_versus)
        writer.WriteString(KEYWORD_VERSUS, tag.GetLetters());
}

void CCallAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_VERSUS) {
        CDiplomaticAction::HandleToken(reader, keyId);
        return;
    }
    std::string letters;
    reader.ReadString(letters);
    // Letters that name no country are logged and dropped, and the rest of the block is still
    // read.
    const CCountryTag tag = GetCountryDatabase().FindTag(letters);
    if (tag.IsValid())
        m_versus.push_back(tag);
    else
        TARN_LOG(LOG_ERROR) << "Call to arms against \"" << letters << "\" names no country\n";
}

void CCallAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    // Assignment replaces whatever enemies the copy already held, so none are doubled. A copy of
    // another kind is left as it is.
    if (auto* call = dynamic_cast<CCallAction*>(&copy))
        call->m_versus = m_versus;
}

// The call stands or falls as a whole: a single enemy that fails a test refuses it for all of
// them. An empty list is refused as well, since there would be no war to join.
bool CCallAction::IsCallPossible() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || m_versus.empty())
        return false;
    // Either tie is enough, an alliance or the tribute, and both are read from the actor's record
    // of the recipient.
    const CCountryRelation& record = actor->GetRelation(GetRecipient());
    if (!record.HasAlliance() && !record.OtherReceivesTribute())
        return false;
    const CCountryTag& opponent = actor->GetCivilWarOpponent();
    for (const CCountryTag& enemy : m_versus) {
        if (recipient->IsAtWarWith(enemy))
            return false;
        // No war means the actor is at peace with this enemy by now. A recipient that has left the
        // war or already taken part in it cannot be called into it again.
        const CWar* war = WarBetween(*actor, enemy);
        if (war == nullptr || war->HasLeft(GetRecipient()) || war->HasTakenPart(GetRecipient()))
            return false;
        // With a valid civil war opponent, the actor cannot call help into a war in which that
        // opponent has taken part.
        if (opponent.IsValid() && war->HasTakenPart(opponent))
            return false;
        // The whole opposing side is checked and not just the named enemy, so an alliance with one
        // of the enemy's partners in this war also bars the recipient.
        const bool attacking = war->IsAttacker(GetActor());
        if (AlliedWithAny(*recipient, attacking ? war->GetDefenders() : war->GetAttackers()))
            return false;
    }
    return true;
}

bool CCallAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && IsCallPossible();
}

// Tests only the form of the list, against the actor, the recipient and itself. An empty list
// passes here and is refused by IsCallPossible.
bool CCallAction::IsSoundRequest(std::string& fault) const
{
    if (!CDiplomaticAction::IsSoundRequest(fault))
        return false;
    for (size_t at = 0; at < m_versus.size(); ++at) {
        const CCountryTag& enemy = m_versus[at];
        const int32_t index = enemy.GetIndex();
        // Only the entries before this one are compared, by index, so in A, B, A the first A
        // passes and the second is the repeat.
        const bool again = std::any_of(m_versus.begin(), m_versus.begin() + static_cast<std::ptrdiff_t>(at),
                                       [index](const CCountryTag& tag) { return tag.GetIndex() == index; });
        // Whether the actor is still at war with each is asked as the call
        // runs (IsCallPossible): a peace may have ended a war since.
        if (again || CountryOf(enemy) == nullptr || index == GetRecipient().GetIndex() ||
            index == GetActor().GetIndex()) {
            fault = "calls against " + enemy.GetLetters() + ", no other country named once";
            return false;
        }
    }
    return true;
}

// The same test guards the sending and, through IsPossible, the running of the call, because wars
// and alliances may change in between.
bool CCallAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && IsCallPossible();
}

std::string CCallAction::GetStatusText() const
{
    if (IsDiplomatEnRoute(*this))
        return GetEnRouteText(*this);
    // SetRecipient leaves out enemies the recipient already fights, so an empty list reads as an
    // ally already called.
    return Localise(m_versus.empty() ? "ALREADY_CALLED_ALLY" : "CALLDESC");
}

std::string CCallAction::GetRequestText() const
{
    return offers::RecipientText(*this, "CALLNEWDESC");
}

// Scores the wars one by one and keeps the lowest score, starting from 100. Some cases settle the
// answer at once with 0 or 100; these return from inside the loop, so the order of the tests and
// of the enemies matters, and the envoy's bonus is not applied to them. The final sum is not
// clamped and may lie below 0 or above 100.
int32_t CCallAction::GetAcceptChance() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return 0;
    const CCountryRelation& toActor = recipient->GetRelation(GetActor());
    const CCountryRelation& fromActor = actor->GetRelation(GetRecipient());
    int32_t m = 100;
    for (const CCountryTag& enemy : m_versus) {
        const CCountry* versus = CountryOf(enemy);
        if (versus == nullptr)
            continue;
        if (Allied(*recipient, enemy))
            return 0;
        const CWar* war = WarBetween(*actor, enemy);
        if (war == nullptr || war->HasLeft(GetRecipient()))
            return 0;
        if (IsHuman(*versus) && versus->GetBadboy().GetThousandths() > 0)
            return 100;
        // Tribute between the two, in either direction, makes the answer certain, but only after
        // the tests above have found no alliance with the enemy and a war still open to the
        // recipient.
        if (toActor.OtherPaysTribute() || toActor.OtherReceivesTribute())
            return 100;
        if (actor->GetRelation(enemy).HasTruce())
            return 0;
        // Relations of 120 to the actor and -40 to the enemy give 160 / 8 = 20; a badboy of 6 for
        // the enemy against 2 for the actor adds 4, so s starts at 24. The division drops the
        // fraction.
        int32_t s = (offers::Whole(toActor.GetValue()) - offers::Whole(recipient->GetRelation(enemy).GetValue())) / 8 +
                    offers::Whole(versus->GetBadboy()) - offers::Whole(actor->GetBadboy());
        // One point for every two full years of alliance: 60 months give 60 / 24 = 2.
        if (const CDiplomaticRelation* alliance = fromActor.GetAlliance())
            s += MonthsSince(alliance->GetStartDate()) / 24;
        // The sides are picked from the actor's place in the war, so "ours" is the side the
        // recipient would join; its own strength is added on top.
        const bool defending = war->IsDefender(GetActor());
        const std::vector<CCountryTag>& ours = defending ? war->GetDefenders() : war->GetAttackers();
        const std::vector<CCountryTag>& theirs = defending ? war->GetAttackers() : war->GetDefenders();
        if (Allied(*actor, enemy) && war->IsDefender(enemy))
            s -= 25;
        if (defending && !(IsHuman(*versus) && versus->GetBadboy().GetThousandths() > versus->GetBadboyLimit().GetThousandths()))
            s += 40;
        // Strength against strength, each at least 1.0; a zero side never
        // divides.
        const int64_t strength = std::max<int64_t>(1000, SideStrength(ours) + recipient->GetMilitaryStrength().GetThousandths());
        const int64_t enemies = std::max<int64_t>(1000, SideStrength(theirs));
        // The ratio is in thousandths and even strength gives 0 points: 30.000 against 20.000 is
        // 1500, so (37500 - 25000) / 1000 = 12. Half the enemy's strength gives -12, and the term
        // cannot fall below -25. The clamp keeps the cast to 32 bits within range when the enemy
        // is tiny.
        const int64_t ratio = strength * 1000 / enemies;
        s += static_cast<int32_t>(std::clamp<int64_t>((ratio * 25 - 25000) / 1000, -1000000, 1000000));
        // The least attractive war decides, so adding an enemy to the call can lower this score
        // but not raise it.
        m = std::min(m, s);
    }
    const CCharacter* envoy = GetCharacter();
    if (envoy == nullptr || !envoy->IsValid())
        return m;
    // The envoy adds twice its weight: a score of 24 and a weight of 3 give 30. Without a valid
    // envoy the score stands alone.
    return static_cast<int32_t>(2.0f * GetEnvoyWeight(*this) + static_cast<float>(m));
}

void CCallAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest() && GetValue())
        screen.OpenProposal(POPUP_CALL, *this, GetActor());
}

// Builds a declaration of war between the two without an envoy, only to ask it for its cost; it is
// never executed, and the text of reasons is thrown away.
CFixedPoint CCallAction::GetJoinCost(const CCountryTag& joining, const CCountryTag& enemy) const
{
    const CWarAction declaration(CIdRef(), joining, enemy, false, GetToday());
    std::string reasons;
    return declaration.GetStabilityCost(reasons);
}

void CCallAction::ExecuteAccepted(CCountry& actor, CCountry& recipient, offers::Variables& variables)
{
    const CCountryTag& actorTag = GetActor();
    const CCountryTag& recipientTag = GetRecipient();
    if (IsActorLocal())
        PlayInterfaceSound("action_success");
    // Worked out once, before the recipient enters a war, and handed to each join. It needs all
    // three: less strength than the recipient, fewer owned provinces, and an actor that is no
    // subject.
    const bool takeOver = actor.GetMilitaryStrength().GetThousandths() < recipient.GetMilitaryStrength().GetThousandths() &&
                          actor.GetOwnedProvinces().GetCount() < recipient.GetOwnedProvinces().GetCount() &&
                          !actor.IsSubject();
    // The highest stability cost charged so far: a later war is charged
    // only what its cost adds to it.
    int32_t charged = 0;
    std::vector<CCountryTag> targets;
    bool joinedAny = false;
    // Walks a copy, so the loop does not depend on the member while wars and relations are changed
    // inside it.
    for (const CCountryTag& enemyTag : std::vector<CCountryTag>(m_versus)) {
        CCountry* enemy = CountryOf(enemyTag);
        if (enemy == nullptr)
            continue;
        EndAlliance(recipient.GetRelation(enemyTag));
        recipient.GetRelation(enemyTag).SetMilitaryAccess(false);
        enemy->GetRelation(recipientTag).SetMilitaryAccess(false);
        CWar* war = WarBetween(actor, enemyTag);
        // An enemy the actor has made peace with since the call was sent.
        if (war == nullptr)
            continue;
        if (war->IsAttacker(actorTag) && !war->HasTakenPart(recipientTag)) {
            war->AddAttacker(recipientTag, true, takeOver);
            // Given before the cost is asked, as GetJoinCost weighs a declaration between these
            // same two countries. It does not outlast the join: the casus belli on this record are
            // ended below.
            recipient.AddCasusBelli(enemyTag);
            const CFixedPoint cost = GetJoinCost(recipientTag, enemyTag);
            const int32_t whole = offers::Whole(cost);
            // Wars costing 2, then 3, then 1 add 2, then 1, then 0 to war exhaustion, 3 in total.
            if (whole > charged) {
                recipient.ChangeWarExhaustion(CFixedPoint::FromThousandths((whole - charged) * 1000));
                charged = whole;
                // Taken before stability is lowered, as it subtracts the cost itself. Stability
                // -2.000 and cost 2.000 give (-2000 - 2000 + 3000) / 1000 = -1, so the revolt
                // check receives 1; a result of 0 or more passes 0.
                const int32_t below = (recipient.GetStability().GetThousandths() - cost.GetThousandths() + 3000) / 1000;
                if (cost.GetThousandths() > STABILITY_HIT_FROM)
                    recipient.DecreaseStability(cost);
                if (recipient.Exists())
                    GetRevolts().CheckRevolts(recipient, below < 0 ? -below : 0);
            }
            // The reasons for war are used up by joining.
            CCountryRelation& record = recipient.GetRelation(enemyTag);
            // The pointers are copied first so that the loop does not walk the record's own list
            // while EndRelation is ending its entries.
            const std::vector<CCasusBelliRelation*> used(record.GetCasusBelli().begin(), record.GetCasusBelli().end());
            for (CCasusBelliRelation* held : used)
                GetDiplomacy().EndRelation(held);
            record.ClearCasusBelli();
            targets = war->GetDefenders();
        } else if (war->IsDefender(actorTag) && !war->HasTakenPart(recipientTag)) {
            // Joining a defender is free: no stability cost, war exhaustion or revolt check, and
            // the recipient's casus belli stay.
            war->AddDefender(recipientTag, true, takeOver);
            targets = war->GetAttackers();
        } else {
            continue;
        }
        joinedAny = true;
        // Reached only when the recipient really joined, so an enemy whose war was skipped keeps
        // its opinion of the recipient.
        enemy->ChangeRelation(recipientTag, CFixedPoint::FromThousandths(ENEMY_RELATION));
        actor.OnWarsChanged();
        recipient.OnWarsChanged();
        enemy->OnWarsChanged();
    }
    variables.emplace_back("TARGETLIST", joinedAny ? JoinNames(targets) : std::string());
    PostResultMessage({"MILALLHONOUR", "WEMILALLHONOUR", "OTHERMILALLHONOUR", variables, -1});
    RebuildTerritories();
}

// Refusing costs the recipient 50 in relations with the actor and 5 badboy, and ends their
// alliance. The actor gains a casus belli only when the recipient has a civil war opponent.
void CCallAction::ExecuteDeclined(CCountry& actor, CCountry& recipient, offers::Variables& variables)
{
    const CCountryTag& actorTag = GetActor();
    if (IsActorLocal())
        PlayInterfaceSound("action_failure");
    if (recipient.GetCivilWarOpponent().IsValid())
        actor.AddCasusBelli(GetRecipient());
    recipient.ChangeRelation(actorTag, CFixedPoint::FromThousandths(DECLINED_RELATION));
    recipient.ChangeBadboy(CFixedPoint::FromThousandths(DECLINED_BADBOY));
    EndAlliance(actor.GetRelation(GetRecipient()));
    std::vector<CCountryTag> gathered;
    for (const CCountryTag& enemyTag : m_versus) {
        CCountry* enemy = CountryOf(enemyTag);
        if (enemy == nullptr)
            continue;
        // The enemy warms to the actor by 10 even if their war has ended since; only the list for
        // the message needs the war.
        enemy->ChangeRelation(actorTag, CFixedPoint::FromThousandths(ENEMY_PLEASED));
        if (const CWar* war = WarBetween(actor, enemyTag)) {
            const std::vector<CCountryTag>& other = war->IsAttacker(actorTag) ? war->GetDefenders() : war->GetAttackers();
            gathered.insert(gathered.end(), other.begin(), other.end());
        }
    }
    variables.emplace_back("TARGETLIST", JoinNames(gathered));
    PostResultMessage({"MILALLDISHONOUR", "WEMILALLDISHONOUR", "OTHERMILALLDISHONOUR", variables, -1});
}

void CCallAction::Execute()
{
    // Comes before the checks, so the senate reacts even when one of the countries is gone or the
    // action is still a request.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || IsRequest())
        return;
    offers::Variables variables = offers::PartyVariables(*this);
    variables.emplace_back("VERSUS", FormatCountryList(m_versus, {}));
    // Only an accepted or a declined call has effects; other types end here without a message.
    if (GetType() == ACTION_ACCEPTED)
        ExecuteAccepted(*actor, *recipient, variables);
    else if (GetType() == ACTION_DECLINED)
        ExecuteDeclined(*actor, *recipient, variables);
}
