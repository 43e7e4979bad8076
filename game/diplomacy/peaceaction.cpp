// The peace request: when it may be sent, how a computer recipient weighs
// it, and the treaty an accepted request applies.
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/revolts.h"
#include "game/military/unitlist.h"
#include "game/military/war.h"

#include <algorithm>
#include <cmath>

namespace
{
// The proposal popup kind with the peace icon.
constexpr int32_t POPUP_PEACE = 2;
// Ledger categories of the treaty's payment.
constexpr int32_t INCOME_PEACE = 3;
constexpr int32_t EXPENSE_PEACE = 6;
constexpr int32_t MILITARY_PARTY = 0;
// Modifier kinds of the envoy.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;
constexpr int32_t KIND_CHARISMA = 112;
constexpr int32_t SHIFT_FROM_FIRST_PARTY = 5;
// The treasury's range, in thousandths.
constexpr int64_t TREASURY_BOUND = 99999000;


// The leader of a side is its first entry, so the order of a war's lists carries meaning. An empty
// side has no leader.
bool Leads(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return !side.empty() && side.front().GetIndex() == tag.GetIndex();
}

int32_t MonthsSince(const CDate& date)
{
    const CDate today = GetToday();
    // Calendar months are counted and the day is ignored, so the last day of one month to the
    // first of the next is 1. From month 11 of one year to month 2 of the next: 12 + 2 - 11 = 3.
    return (today.GetYear() - date.GetYear()) * 12 + today.GetMonth() - date.GetMonth();
}

// The fraction is kept, unlike in the Whole of offersupport.h: 1250 thousandths become 1.25.
float Whole(CFixedPoint amount)
{
    return static_cast<float>(amount.GetThousandths()) / 1000.0f;
}

// The diplomacy define of the largest small country, in whole provinces.
constexpr int32_t DEFINE_SMALL_COUNTRY = 4;

bool OnSide(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return std::any_of(side.begin(), side.end(),
                       [&](const CCountryTag& held) { return held.GetIndex() == tag.GetIndex(); });
}

// The nearest whole number, a half to the even one, within the int range.
int32_t RoundEven(float x)
{
    // The clamp comes before the cast because casting a float outside the int range is undefined;
    // the bound is the largest float below 2^31. In the default rounding mode 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int32_t>(std::clamp(std::nearbyint(x), -2147483520.0f, 2147483520.0f));
}

// The summed military strength of the country's enemies, in whole units.
float EnemyStrength(const CCountry& country)
{
    // The thousandths are summed in 64 bits so that many strong enemies cannot overflow the total.
    // An enemy tag without a country adds nothing.
    int64_t sum = 0;
    for (const CCountryTag& tag : country.GetEnemies())
        if (const CCountry* enemy = CountryOf(tag))
            sum += enemy->GetMilitaryStrength().GetThousandths();
    return static_cast<float>(sum) / 1000.0f;
}

// A country as the mover of the reach search: it passes where its units
// may enter.
class CCountryMover final : public IPathUnit
{
public:
    // Only a reference is kept, so the country must outlive the mover. CanReach meets this by
    // holding both for a single call.
    explicit CCountryMover(const CCountry& country) : m_country(country) {}
    // The mover presents itself as a land unit without strength, facing none and with no sea zone
    // closed, so CanEnterProvince is the only answer that differs from one province to the next.
    bool IsNavy() const override { return false; }
    bool CanEnter(const CProvince& province) const override { return m_country.CanEnterProvince(province); }
    bool IsSeaZoneClosed(const CProvince&) const override { return false; }
    int64_t GetTotalStrength() const override { return 0; }
    int64_t GetHostileStrength(const CProvince&) const override { return 0; }

private:
    const CCountry& m_country;
};

// Whether the recipient can carry its war to the proposer: one of its
// territories borders land of the proposer's side; or, for each of the
// proposer's territories in turn, it holds the seas with forces that can
// face those there, or a way leads from its capital to the territory.
bool CanReach(const CCountry& recipient, const std::vector<CCountryTag>& actorSide, const CCountry& actor)
{
    // A shared border settles the question before any path search runs. This test takes in the
    // proposer's whole side, while the loop further down looks at the proposer's own territories
    // only.
    for (const CTerritory* territory : recipient.GetTerritories())
        for (const CCountryTag& tag : actorSide)
            if (territory->BordersCountry(tag))
                return true;
    const bool naval = recipient.GetUnits().CountSubunitsWalked() > 0 && recipient.HasNavalSuperiority();
    const CProvince* capital = FindProvince(recipient.GetCapital());
    const CCountryMover mover(recipient);
    CReachPathFinder finder;
    for (const CTerritory* territory : actor.GetTerritories()) {
        // A territory without provinces has no front() to search for, and reading it would be
        // undefined.
        if (territory->GetProvinces().empty())
            continue;
        if (naval && recipient.IsStrongerAtTerritory(territory, -1))
            return true;
        CList<int32_t> path;
        // The first province stands for the whole territory as the goal of the search. Without a
        // capital there is no start, and only the border and naval tests can succeed.
        if (capital != nullptr && finder.FindPath(mover, *capital, *territory->GetProvinces().front(), path))
            return true;
    }
    return false;
}

// The neighbours of the province on the map.
std::vector<int32_t> Neighbours(const CProvince& province)
{
    // Without a map or a template the list stays empty, and IsolationPenalty then finds no link
    // for the province.
    std::vector<int32_t> ids;
    if (const CMap* map = GetMap())
        if (const CProvinceTemplate* place = map->GetProvinceTemplate(province.GetId()))
            for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i)
                ids.push_back(place->GetNeighbourId(i));
    return ids;
}

// The penalty of ceded provinces the recipient could not hold: those that
// neither border it nor have a port it can sail to, unless they lie next to
// a ceded province that is not cut off. Each adds twice its war value, and
// twice again while its owner holds it.
int32_t IsolationPenalty(const std::vector<CProvince*>& ceded, const CCountry& recipient)
{
    const auto isolated = [&](const CProvince& province) {
        return !province.BordersCountry(recipient.GetTag()) &&
               !(province.HasOwnedPort() && recipient.GetNumOfPorts() > 0);
    };
    int32_t q = 0;
    for (const CProvince* province : ceded) {
        if (!isolated(*province))
            continue;
        const std::vector<int32_t> next = Neighbours(*province);
        // The link reaches one step only. If C borders the recipient, B touches C and A touches
        // only B, then B is linked through C, but A still counts because B is itself cut off.
        const bool linked = std::any_of(ceded.begin(), ceded.end(), [&](const CProvince* other) {
            return other != province && !isolated(*other) &&
                   std::find(next.begin(), next.end(), other->GetId()) != next.end();
        });
        if (linked)
            continue;
        // A cut-off province worth 5 adds 10 when someone else controls it and 20 while its owner
        // does. GetAcceptChance takes twice the sum off the value of the offer, so the latter
        // costs 40.
        const int32_t worth = province->GetValue();
        q += 2 * worth;
        if (province->GetController().GetIndex() == province->GetOwner().GetIndex())
            q += 2 * worth;
    }
    return q;
}

// A money amount in whole units as thousandths, within the treasury's range.
CFixedPoint Money(int32_t whole)
{
    // The product is widened first, since a large whole amount times 1000 would overflow 32 bits.
    // A negative amount becomes 0, and the upper bound makes the cast back to 32 bits fit.
    const int64_t thousandths = std::clamp<int64_t>(int64_t{whole} * 1000, 0, TREASURY_BOUND);
    return CFixedPoint::FromThousandths(static_cast<int32_t>(thousandths));
}
} // namespace

CPeaceAction::CPeaceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                           const CDate& date, const CPeaceOffer& terms)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
    m_terms = terms;
}

void CPeaceAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // The base class writes its own part first and the terms follow under their keyword.
    // HandleToken must catch the same keyword and leave the others to the base class, or a written
    // request would lose its terms on reading.
    writer.WriteObject(KEYWORD_TERMS, m_terms);
}

void CPeaceAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TERMS)
        m_terms.ReadBlock(reader);
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

std::unique_ptr<CDiplomaticAction> CPeaceAction::Clone() const
{
    auto copy = std::make_unique<CPeaceAction>();
    // The parties have to be in the copy before UpdateBetter is called, because it is given the
    // copy's actor and recipient.
    copy->CopyForClone(*this);
    copy->m_terms = m_terms;
    copy->m_terms.UpdateBetter(copy->GetActor(), copy->GetRecipient());
    return copy;
}

// One leader is enough, on either side and in either role. The head of the attackers may treat
// with a minor defender, and that defender with him, but two followers cannot make peace with each
// other. No war or an invalid one gives false.
bool CPeaceAction::AreWarLeaders() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || !GetRecipient().IsValid())
        return false;
    const CWar* war = actor->GetRelation(GetRecipient()).GetWar();
    if (war == nullptr || !war->IsValid())
        return false;
    for (const CCountryTag* tag : {&GetActor(), &GetRecipient()})
        if (Leads(war->GetAttackers(), *tag) || Leads(war->GetDefenders(), *tag))
            return true;
    return false;
}

bool CPeaceAction::IsPossible() const
{
    if (!CDiplomaticAction::IsPossible() || !AreWarLeaders())
        return false;
    // A request's terms are what the giving side may give when it runs: a
    // treasury spent, a province retaken or a tributary freed since the
    // terms were made leaves the request behind, as any other change of the
    // world since it was sent does.
    if (IsRequest()) {
        // The giver is the recipient of a demand and the actor of an offer. Its treasury is cut to
        // whole units and a debt counts as 0, so with 250.900 in hand terms of 250 pass and terms
        // of 251 fail.
        const CCountry* giver = CountryOf(m_terms.IsDemand() ? GetRecipient() : GetActor());
        const int64_t treasury =
            giver != nullptr ? std::max<int64_t>(0, giver->GetTreasury().GetThousandths() / 1000) : 0;
        if (m_terms.GetTreasury() > treasury || !AreTermsGivable())
            return false;
    }
    return true;
}

bool CPeaceAction::AreTermsGivable() const
{
    // The lists of what may be demanded are drawn on a copy: they set up
    // the offer's sides.
    CPeaceOffer lists(m_terms);
    std::vector<CProvince*> provinces;
    lists.GetDemandableProvinces(GetActor(), GetRecipient(), provinces);
    std::vector<CProvince*> cores;
    lists.GetDemandableCores(GetActor(), GetRecipient(), cores);
    std::vector<CCountryTag> vassals;
    lists.GetReleasableVassals(GetActor(), GetRecipient(), vassals);
    const auto listed = [](const auto& list, const auto& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    // Each item of the terms has to appear in the list drawn for its kind, so terms that name
    // nothing pass. Provinces are matched by pointer, released countries by the index of their
    // tag.
    for (CProvince* province : m_terms.GetProvinces())
        if (!listed(provinces, province))
            return false;
    for (CProvince* province : m_terms.GetCoreProvinces())
        if (!listed(cores, province))
            return false;
    for (const CCountryTag& released : m_terms.GetReleasedVassals()) {
        const int32_t index = released.GetIndex();
        if (std::none_of(vassals.begin(), vassals.end(), [index](const CCountryTag& tag) { return tag.GetIndex() == index; }))
            return false;
    }
    return true;
}

bool CPeaceAction::IsSoundRequest(std::string& fault) const
{
    if (!CDiplomaticAction::IsSoundRequest(fault))
        return false;
    // Whether the giving side may still give each is asked as the request
    // runs (AreTermsGivable): a province is retaken, a tributary freed the
    // same day. Here only what no such day can explain.
    const auto named = [](const auto& list, const auto& item, size_t at) {
        return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at), item) !=
               list.begin() + static_cast<std::ptrdiff_t>(at);
    };
    const std::vector<CProvince*>& ceded = m_terms.GetProvinces();
    // The null test comes first, and the fault text prints -1 for such an entry, so the id is read
    // only from a real province.
    for (size_t at = 0; at < ceded.size(); ++at)
        if (ceded[at] == nullptr || named(ceded, ceded[at], at)) {
            fault = "cedes province " + std::to_string(ceded[at] != nullptr ? ceded[at]->GetId() : -1) +
                    ", named twice or no province";
            return false;
        }
    const std::vector<CProvince*>& given = m_terms.GetCoreProvinces();
    for (size_t at = 0; at < given.size(); ++at)
        if (given[at] == nullptr || named(given, given[at], at)) {
            fault = "gives up the core of province " +
                    std::to_string(given[at] != nullptr ? given[at]->GetId() : -1) + ", named twice or no province";
            return false;
        }
    const std::vector<CCountryTag>& released = m_terms.GetReleasedVassals();
    for (size_t at = 0; at < released.size(); ++at) {
        const int32_t index = released[at].GetIndex();
        // Tags are compared by index here, so the general search above is not used for them.
        const auto same = [index](const CCountryTag& tag) { return tag.GetIndex() == index; };
        if (CountryOf(released[at]) == nullptr ||
            std::any_of(released.begin(), released.begin() + static_cast<std::ptrdiff_t>(at), same)) {
            fault = "releases " + released[at].GetLetters() + ", named twice or no country";
            return false;
        }
    }
    return true;
}

bool CPeaceAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || !GetRecipient().IsValid() || !CDiplomaticAction::CanSend() ||
        actor->HasDiplomatCooldown(GetRecipient().GetIndex()))
        return false;
    const CWar* war = actor->GetRelation(GetRecipient()).GetWar();
    // The absence of a war does not stop the sending here; only a running war in which neither
    // party leads does. IsPossible is stricter, as AreWarLeaders fails without a war.
    return war == nullptr || !war->IsValid() || AreWarLeaders();
}

std::string CPeaceAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor != nullptr && GetRecipient().IsValid()) {
        // The reasons are tried in turn, a diplomat still under way before the ban on a separate
        // peace, so the player reads the first when both hold. The general description remains
        // when neither applies.
        if (actor->HasDiplomatCooldown(GetRecipient().GetIndex())) {
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
            text.AddVariable("DATE", actor->GetDiplomatDate(GetRecipient().GetIndex())
                                         .ToLongText(false, GetSettings().GetTextFormat()));
            return text.GetString(GetSettings().GetTextFormat());
        }
        const CWar* war = actor->GetRelation(GetRecipient()).GetWar();
        if (war != nullptr && war->IsValid() && !AreWarLeaders())
            return Localise("NO_SEPARATE_PEACE");
    }
    return Localise("PEACEDESC");
}

void CPeaceAction::ShowProposal(IProposalScreen& screen)
{
    if (!IsRequest())
        return;
    const CCountry* recipient = CountryOf(GetRecipient());
    // A recipient that controls no province is not asked when the proposer is run by the computer,
    // or when a player's demand is worth at most 100. A player's demand of 101, or a player's
    // offer, still opens the popup.
    const bool helpless = recipient != nullptr && recipient->GetControlledProvinces().IsEmpty();
    if (helpless && (IsAIControlled(GetActor()) || (m_terms.IsDemand() && m_terms.GetValue() <= 100))) {
        // The type has to change before CreateCommand is called, so that the command is made from
        // an accepted action and not from the open request.
        SetType(ACTION_ACCEPTED);
        screen.PostCommand(CreateCommand());
        return;
    }
    screen.OpenProposal(POPUP_PEACE, *this, GetActor());
}

void CPeaceAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                    const CCountryTag& other) const
{
    // The opinions start at 0 and stay there if there is no war to judge. The fixed indexes used
    // below need at least five entries.
    FillPartyOpinions(opinions, 0);
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr || !a->IsAtWarWith(other))
        return;
    const CWar* war = a->GetRelation(other).GetWar();
    if (war == nullptr)
        return;
    // Hours are turned into whole years of 365 days, the rest dropped: 800 days give 2 years and
    // 20 points for each party.
    const int32_t years = (GetToday().GetHours() - war->GetStartDate().GetHours()) / 24 / 365;
    for (int32_t& opinion : opinions)
        opinion += 10 * years;
    const int32_t ws = war->GetWarScore(self, other);
    // Outside -40 to 39 the war counts as decided either way and each party is set to 100, which
    // replaces the points for the years.
    if (ws < -40 || ws > 39) {
        std::fill(opinions.begin(), opinions.end(), 100);
        return;
    }
    opinions[0] += ws - 100;
    const CCulture& ca = a->GetPrimaryCulture();
    const CCulture& cb = b->GetPrimaryCulture();
    // With a war score of 20 the change is -80 for different culture groups, -40 for different
    // cultures of one group and +50 for the same culture. Three years of war turn these into -50,
    // -10 and 80. The religion below is weighed by the same steps.
    opinions[3] += &ca.GetCultureGroup() != &cb.GetCultureGroup() ? ws - 100 : &ca != &cb ? (ws - 100) / 2 : 50;
    const CReligion& ra = a->GetReligion();
    const CReligion& rb = b->GetReligion();
    opinions[2] += &ra.GetGroup() != &rb.GetGroup() ? ws - 100 : &ra != &rb ? (ws - 100) / 2 : 50;
    opinions[4] += 100;
    // Only the top is capped: a low opinion may stay far below zero.
    for (int32_t& opinion : opinions)
        opinion = std::min(opinion, 100);
}

// The early returns of 0 are outright refusals, tried before any score is built. What passes them
// is scored in one of two ways, as a demand or white peace (v at least 0) or as an offer (v below
// 0). The result is rounded but not held to 0..100, so a caller can receive a negative number or
// one above 100.
int32_t CPeaceAction::GetAcceptChance() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || !actor->Exists())
        return 0;
    const CWar* war = recipient->GetRelation(GetActor()).GetWar();
    if (war == nullptr)
        return 0;
    // SetupSides works on a copy, because the weighing must not change the terms of the request.
    CPeaceOffer terms(m_terms);
    terms.SetupSides(GetActor(), GetRecipient());
    const int32_t value = terms.GetValue();
    if (terms.IsDemand() && value > 100)
        return 0;

    const bool recipientAttacks = war->IsAttacker(GetRecipient());
    // The proposer's side is the one opposite to the recipient's role in the war. References are
    // enough here, as nothing in this method changes the war.
    const std::vector<CCountryTag>& actorSide = recipientAttacks ? war->GetDefenders() : war->GetAttackers();
    const std::vector<CCountryTag>& recipientSide = recipientAttacks ? war->GetAttackers() : war->GetDefenders();
    const bool notLeader = !Leads(actorSide, GetActor());
    // The score is seen from the recipient: above 0 it is winning, which is why a demand is
    // refused below once this exceeds 5.
    const int32_t ws = war->GetWarScore(GetRecipient(), GetActor());
    // The recipient's resolve to fight on: how well it stands in its wars.
    int32_t t = recipient->GetWarSituation();
    // The sign carries the direction: a demand of 30 is 30, an offer of 30 is -30, and terms worth
    // nothing are 0 and fall into the branch of demands.
    const float v = static_cast<float>(terms.IsDemand() ? value : -value);
    const int32_t mA = MonthsSince(war->GetActionDate());
    const int32_t mS = MonthsSince(war->GetStartDate());
    float ef = 0.0f;
    if (const CCharacter* envoy = GetCharacter(); envoy != nullptr && envoy->IsValid()) {
        const CModifier& modifier = envoy->GetModifier();
        const int32_t c = std::max(0, envoy->GetCharisma() + modifier.GetValue(KIND_CHARISMA).GetThousandths() / 1000);
        ef = (1.0f + Whole(modifier.GetValue(KIND_DIPLOMATIC_MISSIONS))) * static_cast<float>(c);
    }

    // A long war that the recipient cannot carry to the proposer wears its
    // resolve down.
    int32_t resolve = t;
    // CanReach stands last since it may run a path search for each territory. With 60 months of
    // war, a score of 10, a resolve of 80 and no demand, k is 30 and 80 - 30 - 25 leaves 25. At a
    // score of 0 or less k is the full 60 and the resolve falls to 0.
    if (mS >= 50 && ws <= 24 && !CanReach(*recipient, actorSide, *actor)) {
        const int32_t k = ws > 0 ? RoundEven(static_cast<float>(mS) / 2.0f) : mS;
        resolve = std::max(0, t - k - (v <= 0.0f ? 25 : 0));
    }
    // The occupation of the proposer's homeland against the recipient's.
    const float occupation = Whole(actor->GetHomelandOccupation()) - Whole(recipient->GetHomelandOccupation());
    // A proposer at 0.400 against a recipient at 0.100 adds 30 to the resolve. The floor is 0, but
    // there is no ceiling.
    t = std::max(0, resolve + RoundEven(occupation * 100.0f));

    // Above 1 the recipient faces the stronger enemies. The 1 added to both sums avoids a division
    // by zero for a country without enemies: 29 against 19 gives 30 / 20 = 1.5.
    const float ratio = (1.0f + EnemyStrength(*recipient)) / (1.0f + EnemyStrength(*actor));

    // What the recipient's strategy sees in the proposer's land, in the part
    // of it already held or claimed, and in the best of the proposer's
    // partners; and how many of those have fallen.
    const CAIStrategy& strategy = recipient->GetAIStrategy();
    const int32_t d = strategy.GetConquestValueAgainst(GetActor(), false, false);
    const int32_t h = strategy.GetConquestValueAgainst(GetActor(), true, false);
    int32_t m = 0;
    int32_t fallen = 0;
    for (const CCountryTag& tag : actorSide) {
        const CCountry* partner = CountryOf(tag);
        // The proposer's own land is already in d, so it is left out here and m speaks for the
        // partners alone.
        if (tag.GetIndex() == GetActor().GetIndex() || partner == nullptr)
            continue;
        m = std::max(m, strategy.GetConquestValueAgainst(tag, false, false));
        if (partner->GetOccupiedPercent(true) > 98)
            ++fallen;
    }

    // The prospect of taking a member of the proposer's side whole.
    const int32_t small = GetDefines().GetDiplomacy(DEFINE_SMALL_COUNTRY).GetThousandths() / 1000;
    bool prospect = false;
    for (const CCountryTag& tag : actorSide) {
        const CCountry* member = CountryOf(tag);
        if (member == nullptr)
            continue;
        // A member above the size limit is weighed only by the annex flags of the two religions
        // and a shared border. It skips the capital tests, which are meant for the small ones.
        if (member->GetOwnedProvinces().GetCount() > small) {
            if (!recipient->GetReligion().GetAnnex() && member->GetReligion().GetAnnex() &&
                recipient->IsNeighbour(tag))
                prospect = true;
            continue;
        }
        const CProvince* capital = FindProvince(member->GetCapital());
        if (capital == nullptr)
            continue;
        // The recipient lays siege to a small member's capital: it waits
        // for the fall.
        if (capital->GetControllerOrBesieger().GetIndex() == GetRecipient().GetIndex() &&
            capital->GetController().GetIndex() != GetRecipient().GetIndex())
            return 0;
        // A capital still in its owner's hands is treated as if the recipient would take it;
        // otherwise the present holder counts. The prospect then needs a holder on the recipient's
        // side that neighbours the member, and either that holder or the member must lead its
        // side.
        const CCountryTag holder =
            capital->GetController().GetIndex() == tag.GetIndex() ? GetRecipient() : capital->GetController();
        const CCountry* holding = CountryOf(holder);
        if (OnSide(recipientSide, holder) && holding != nullptr && holding->IsNeighbour(tag) &&
            (Leads(recipientSide, holder) || Leads(actorSide, tag)))
            prospect = true;
    }
    // With a proposer that does not lead, the test below can therefore refuse only through its
    // last arm, h < d < m: land left to win from the proposer and a richer partner besides.
    if (notLeader)
        prospect = false;

    // A recipient in good heart and not outmatched refuses while it hopes
    // for more.
    if (ws >= -14 && t > 70 && ratio < 1.5f && recipient->GetOwnedProvinces().GetCount() > small &&
        (prospect || (!notLeader && fallen > 1) || (h < d && d < m)))
        return 0;

    // An undecided war has to last a while first. A resolve of 80 asks for 80 * 24 / 100 = 19
    // months, so month 18 refuses and month 19 passes; a resolve of 20 would give 4, and the
    // minimum of 6 applies.
    if (ws >= -9 && ws <= 9 && std::max(6, t * 24 / 100) > mS)
        return 0;
    // Standstill counts only in a war older than 24 months: at 30 months, with the last action 4
    // months ago, it is worth 20.
    const float idle = mS > 24 ? 5.0f * static_cast<float>(mA) : 0.0f;
    float s = 0.0f;
    if (v >= 0.0f) {
        if (v > 0.0f) {
            if (ws > 5)
                return 0;
            // Only provinces held by the proposer itself are counted, not those held by its
            // partners. With none, or without a common border, a demand is heard only from a
            // leader and at a score of -15 or worse.
            int32_t occupied = 0;
            for (const int32_t id : recipient->GetOwnedProvinces())
                if (const CProvince* province = FindProvince(id);
                    province != nullptr && province->GetController().GetIndex() == GetActor().GetIndex())
                    ++occupied;
            if (!(occupied > 0 && recipient->IsNeighbour(GetActor())) && (notLeader || ws >= -14))
                return 0;
        }
        // A player may ask for no more than 10 above the recipient's losses: at a score of -20 a
        // demand of 30 passes and 31 is refused. A computer proposer is exempt.
        if (ws < 0 && v > static_cast<float>(10 - ws) && !IsAIControlled(GetActor()))
            return 0;
        // At a score of -40, a demand of 30 and a resolve of 20 this is 100 - 90 / 3 - 20 = 50.
        // The idle months are added for a white peace alone, because the value is a whole number
        // and below 1 means 0.
        s = 100.0f - (static_cast<float>(ws) + v + 100.0f) / 3.0f - static_cast<float>(t);
        if (v < 1.0f)
            s += idle;
        // A recipient that wants the proposer's land takes nothing less
        // than all of it once it stands well enough.
        if (d > 0 && ws + t > 33 && !terms.IsAnnex())
            s = 0.0f;
        // The envoy is added after the reset to 0 above, so his weight still counts there. He
        // helps a white peace in full and a demand by half.
        s += v == 0.0f ? ef : ef / 2.0f;
    } else {
        int32_t wanted = 0;
        for (const CProvince* province : terms.GetProvinces())
            wanted += strategy.GetConquestValue(province->GetId());
        const float F = static_cast<float>(wanted);
        const int32_t q = IsolationPenalty(terms.GetProvinces(), *recipient);
        // An offer of 40 with a penalty of 5 keeps a base of 30. It is scaled by how much of the
        // wanted land is ceded: 15 out of 30 gives 15. A recipient in weak standing (t + ws up to
        // 50) measures against the smaller aim h, and with nothing wanted the factor is 1.
        const float base = static_cast<float>(std::max(0, value - 2 * q));
        const int32_t divisor = t + ws <= 50 ? h : d;
        s = base * (divisor > 0 ? F / static_cast<float>(divisor) : 1.0f);
        // What the offer gives beyond the war score counts double, what it lacks counts once: a
        // base of 30 at a score of 10 adds 40, at a score of 50 it takes 20 away.
        float e = base - static_cast<float>(ws);
        if (e > 0.0f)
            e *= 2.0f;
        s = s + e + idle;
        // A low resolve makes an offer welcome, half as much if the recipient wants the proposer's
        // land: a resolve of 60 adds 20, or 10 when d is above 0.
        float heart = static_cast<float>(100 - t) / 2.0f;
        if (d > 0)
            heart /= 2.0f;
        s += heart;
        // War exhaustion speaks for peace, at 5 per point, only while the recipient holds none of
        // the proposer's provinces.
        bool holdsActorLand = false;
        for (const int32_t id : recipient->GetControlledProvinces())
            if (const CProvince* province = FindProvince(id);
                province != nullptr && province->GetOwner().GetIndex() == GetActor().GetIndex())
                holdsActorLand = true;
        if (!holdsActorLand)
            s += 5.0f * Whole(recipient->GetWarExhaustion());
        s += ef;
    }
    return RoundEven(s);
}

void CPeaceAction::Execute()
{
    // This runs ahead of the checks, so it happens for a declined request as well and even when
    // the war is already over.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    // Both relations must still name a war, since another treaty may have ended it between the
    // sending and the answer. The later steps rely on both countries being present.
    if (actor == nullptr || recipient == nullptr || actor->GetRelation(GetRecipient()).GetWar() == nullptr ||
        recipient->GetRelation(GetActor()).GetWar() == nullptr)
        return;
    std::vector<std::pair<std::string, std::string>> variables = {
        {"ACTOR", GetActor().GetName()},
        {"RECIPIENT", GetRecipient().GetName()},
        {"MESSENGER", Localise("MESSAGE_HEAD_MARS")}};

    if (GetType() == ACTION_DECLINED) {
        if (IsActorLocal())
            PlayInterfaceSound("action_failure");
        // The message points at the other party's capital when the recipient is the local player,
        // and at the recipient's capital otherwise.
        PostResultMessage({"PEACEREJECT", "PEACEWEREJECT", "PEACEREJECTOTHER", variables,
                           IsRecipientLocal() && !IsActorLocal() ? actor->GetCapital() : recipient->GetCapital(), true});
        // Refusing terms marked as better costs the recipient 1.000 stability and brings a revolt
        // check, which is made only for a country that still exists.
        if (m_terms.IsBetter()) {
            recipient->DecreaseStability(CFixedPoint::FromThousandths(1000));
            if (recipient->Exists())
                GetRevolts().CheckRevolts(*recipient, 5);
        }
        return;
    }
    if (GetType() != ACTION_ACCEPTED)
        return;

    m_terms.SetupSides(GetActor(), GetRecipient());
    // From here on the treaty is told by who gains and who gives, so one course of steps serves
    // both demands and offers. For a demand the proposer gains, for an offer the recipient.
    const CCountryTag receiverTag = m_terms.IsDemand() ? GetActor() : GetRecipient();
    const CCountryTag giverTag = m_terms.IsDemand() ? GetRecipient() : GetActor();
    CCountry* receiver = CountryOf(receiverTag);
    CCountry* giver = CountryOf(giverTag);
    RewardEnvoy(CFixedPoint::FromThousandths(5000));
    // The terms are put into words before any of them is applied.
    variables.emplace_back("TERMS", m_terms.GetDescription(receiverTag, giverTag));
    if (IsActorLocal())
        PlayInterfaceSound("action_success");
    PostResultMessage({"PEACEACCEPT", "PEACEWEACCEPT", "PEACEACCEPTOTHER", variables,
                       IsRecipientLocal() && !IsActorLocal() ? actor->GetCapital() : recipient->GetCapital(), true});

    CWar* war = receiver->GetRelation(giverTag).GetWar();
    if (war == nullptr)
        return;
    const bool receiverAttacks = war->IsAttacker(receiverTag);
    // The sides are copied, not referenced: members are removed from the war further down while
    // these lists are being walked, and they are needed again afterwards to notify the countries.
    const std::vector<CCountryTag> receiverSide = receiverAttacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag> giverSide = receiverAttacks ? war->GetDefenders() : war->GetAttackers();
    const bool receiverWhole = Leads(receiverSide, receiverTag);
    const bool giverWhole = Leads(giverSide, giverTag);
    // A leader signs for its whole side, a follower for itself alone. If the leader of three
    // defenders treats with a minor attacker, the lists hold three countries and one.
    const std::vector<CCountryTag> receivers = receiverWhole ? receiverSide : std::vector<CCountryTag>{receiverTag};
    const std::vector<CCountryTag> givers = giverWhole ? giverSide : std::vector<CCountryTag>{giverTag};

    // Money, computed in 64 bits and held to the treasury's range.
    const CFixedPoint payment = Money(m_terms.GetTreasury());
    if (payment.GetThousandths() > 0) {
        receiver->AddIncome(INCOME_PEACE, payment);
        giver->AddExpense(EXPENSE_PEACE, payment);
    }
    // The lower bound is one above the smallest int because the amount is negated for the giver's
    // ruler, and the smallest int has no positive counterpart. A value of 25 gives 25.000 to one
    // ruler and takes it from the other.
    const int64_t prestige = std::clamp<int64_t>(int64_t{m_terms.GetValue()} * 1000, INT32_MIN + 1, INT32_MAX);
    if (CCharacter* ruler = receiver->GetMonarch().Get<CCharacter>())
        ruler->AddPopularity(CFixedPoint::FromThousandths(static_cast<int32_t>(prestige)));
    if (CCharacter* ruler = giver->GetMonarch().Get<CCharacter>())
        ruler->AddPopularity(CFixedPoint::FromThousandths(static_cast<int32_t>(-prestige)));
    if (m_terms.GetTribute().GetThousandths() > 0) {
        auto tribute = std::make_unique<CTributeRelation>();
        tribute->SetParties(receiverTag, giverTag, GetToday());
        tribute->SetValue(m_terms.GetTribute());
        // The relation is applied while this method still owns it; after the move into the
        // diplomacy list the pointer is empty.
        tribute->Apply();
        GetDiplomacy().AddRelation(std::move(tribute));
        actor->Refresh();
        recipient->Refresh();
    }
    for (CProvince* province : m_terms.GetProvinces()) {
        // The terms may assign a province to another country than the receiver; the receiver takes
        // those left without a valid owner. Popularity shifts once per province, so three cessions
        // cost the giver three steps.
        CCountryTag owner = m_terms.GetNewOwner(*province);
        if (!owner.IsValid())
            owner = receiverTag;
        province->ChangeOwner(owner, GetToday(), true, true);
        if (CCountry* taker = CountryOf(owner))
            taker->ChangePartyPopularity(MILITARY_PARTY, 1, SHIFT_FROM_FIRST_PARTY);
        giver->ChangePartyPopularity(MILITARY_PARTY, -1, SHIFT_FROM_FIRST_PARTY);
    }
    for (CProvince* province : m_terms.GetCoreProvinces())
        province->RemoveCore(giverTag, true);
    // Occupations end both ways.
    for (const CCountryTag& w : givers)
        for (const CCountryTag& x : receivers) {
            // Each pair is handled in both directions, and after the cessions, so the owner
            // compared is the new one: a province just ceded but still held by the giver passes to
            // its new owner here.
            for (const auto& [occupier, owner] : {std::pair{w, x}, std::pair{x, w}}) {
                const CCountry* holder = CountryOf(occupier);
                if (holder == nullptr)
                    continue;
                // The ids are copied because changing a controller may alter the very list being
                // walked.
                const std::vector<int32_t> held(holder->GetControlledProvinces().begin(),
                                                holder->GetControlledProvinces().end());
                for (const int32_t id : held)
                    if (CProvince* province = FindProvince(id);
                        province != nullptr && province->GetOwner().GetIndex() == owner.GetIndex())
                        province->SetController(owner, GetToday(), true);
            }
        }
    // Leaving the war.
    const auto leave = [war](const CCountryTag& tag, bool attacking) {
        if (attacking)
            war->RemoveAttacker(tag, true);
        else
            war->RemoveDefender(tag, true);
    };
    // If the giver leads, the receivers leave; when both lead, this empties the receiver's side
    // and so ends the war. If only the receiver leads, the single giver makes a separate peace and
    // the others fight on. With no leader, just an annexed giver drops out.
    if (giverWhole)
        for (const CCountryTag& tag : receivers)
            leave(tag, receiverAttacks);
    else if (receiverWhole)
        for (const CCountryTag& tag : givers)
            leave(tag, !receiverAttacks);
    else if (m_terms.IsAnnex())
        leave(giverTag, !receiverAttacks);
    // The annexation waits until occupations are returned and the war is left, since those steps
    // still need the giver as a country of its own.
    if (m_terms.IsAnnex()) {
        receiver->Annex(giverTag);
        receiver->ChangePartyPopularity(MILITARY_PARTY, 2, SHIFT_FROM_FIRST_PARTY);
    }
    // A war without a side has ended: it joins the previous wars.
    if (!war->IsValid()) {
        // The war is closed while the active list still owns it. Take then hands over the
        // ownership, and the war is filed only if it was found there, so an empty pointer is never
        // added.
        war->End(GetToday());
        if (std::unique_ptr<CWar> ended = GetActiveWars().Take(*war))
            GetPreviousWars().Add(std::move(ended));
    }
    // The countries are told last, once the war has shrunk or moved to the previous wars, so they
    // see the final state. A tag that no longer has a country is passed over.
    for (const CCountryTag& tag : receivers)
        if (CCountry* country = CountryOf(tag))
            country->OnWarsChanged();
    for (const CCountryTag& tag : givers)
        if (CCountry* country = CountryOf(tag))
            country->OnWarsChanged();
}
