/*
 * Chooses at each wake-up the one diplomatic step most worth taking for a computer-played country
 * and posts it as a command. Update first refreshes the envoys and the list of countries whose
 * land our armies must cross, as the evaluators read both. Either the peacetime walk or the
 * wartime walk then offers scored actions to AddCandidate, which keeps the best. A declaration of
 * war takes the place of that best action, while the calls to allies in OnWarJoined are posted
 * directly. The peacetime walk shares cached facts that hold only while the world stands still,
 * and the trade route search counts unread random draws so that later draws keep their place in
 * the sequence.
 */
#include "game/ai/aidiplomacy.h"

#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/aitradefacts.h"
#include "game/ai/aitraderouteplan.h"
#include "game/character/character.h"
#include "game/character/characterattributes.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/government.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/mapprovince.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/peaceoffer.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/military/war.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>
#include <vector>

namespace
{
// Index into a character's own modifier. ChooseCharacters adds its thousandths to 100 per point of
// charisma, so a modifier of 0.1 weighs as much as one point.
constexpr int32_t kDiplomaticMissions = 64;
// Index into the target's own modifier. EvaluateIntrigues subtracts 100 times its thousandths from
// his value as a target, so a modifier of 0.05 takes away 5000.
constexpr int32_t KIND_INTRIGUE_MISSIONS = 65;
// Used in two ways that must agree: as the party asked of the country for its leader, and as the
// number compared with a character's party.
constexpr int32_t kPopulistParty = 4;
// A wake-up posts its best action only above this score.
constexpr float kPostAboveScore = 50.0f;

// The war, diplomacy and unused events the agent listens to, and the order
// it leaves them in (the last two it never joined).
constexpr std::array<int32_t, 8> kSubscribedEvents = {15, 16, 20, 21, 14, 22, 23, 18};
constexpr std::array<int32_t, 10> kUnsubscribedEvents = {18, 15, 16, 20, 21, 14, 22, 23, 26, 27};

// Whole 365-day years since the calendar's start.
int32_t YearNumber(const CDate& date)
{
    // Both divisions drop the remainder, so day 729 still gives 1 and day 730 gives 2. Update
    // compares this number with the last one evaluated, which makes the rebuild of the distant
    // countries due once every 365 days.
    const int32_t days = (date.GetHours() - CDate::kYearZeroHours) / CDate::kHoursPerDay;
    return static_cast<int32_t>(static_cast<double>(days) / 365.0);
}

bool IsReal(const CCharacter* character)
{
    // The chosen envoys start as the null character rather than a null pointer, so a test for null
    // alone would not show that nobody was chosen.
    return character != nullptr && character->IsValid();
}

// The character's ability in one field, its modifier counted.
int32_t Skill(const CCharacter& character, int32_t attribute)
{
    return character.GetEffectiveAttribute(attribute);
}

// A free man of the court that may be sent: no post, acting for the country,
// not held prisoner, and allowed to go as envoy.
bool IsEnvoyCandidate(const CCharacter& character, const CCountryTag& country)
{
    return character.IsValid() && !character.HasJob() && character.GetEmployerTag() == country &&
           !character.IsPrisoner() && CanActAsEnvoy(character, country);
}

float Units(CFixedPoint value)
{
    // Thousandths become whole units: 1500 gives 1.5. Scores are weighed in these floats, while
    // thresholds written in thousandths are compared without this step.
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

// The square of the pixel distance between two province centres that
// CMap::GetDistance converts, the shorter way round the east-west wrap. Up
// to INT32_MAX, the distance never falls as the square grows: of two such
// pairs, the one with the larger square is never the nearer.
uint32_t SquaredCentreDistance(const CPoint& from, const CPoint& to, int32_t mapWidth)
{
    // On a map 1000 wide, x of 10 and 990 differ by 980, which is more than 500, so the way over
    // the edge counts and dx becomes 20.
    int32_t dx = std::abs(from.x - to.x);
    const int32_t dy = from.y - to.y;
    if (dx > mapWidth / 2)
        dx = mapWidth - dx;
    // The unsigned casts come before the products, so even a very wide gap has a defined result. A
    // negative dy squares correctly too, because the product wraps back to the true square while
    // that fits in 32 bits.
    return static_cast<uint32_t>(dx) * static_cast<uint32_t>(dx) +
           static_cast<uint32_t>(dy) * static_cast<uint32_t>(dy);
}

// Whether the country plots against the other at all: on bad terms, hostile
// enough or facing a country of ill repute, wishing for war, counting it
// hostile, and of no ill repute itself.
bool WantsIntrigues(const CCountry& country, const CCountryTag& tag, const CCountry& other, const CAIKing& king,
                    float warDesire)
{
    // A limit of 0 gives a small negative ratio, so such a country stays below the 0.66 mark.
    // Otherwise 20 of 30 is about 0.667 and counts as ill repute, while 19 of 30 does not.
    const auto badboyRatio = [](const CCountry& of) {
        const float limit = Units(of.GetBadboyLimit());
        return limit == 0.0f ? -0.001f : Units(of.GetBadboy()) / limit;
    };
    // Each test only reads; the war desire, known already, answers for most
    // countries alone.
    if (warDesire <= 10.0f)
        return false;
    // The list of refusals below is negated. A plot needs a relation under 50, then a hostility of
    // 200 or more or an ill-reputed target, a place among the King's hostile countries, and a
    // reputation of our own below 0.66.
    const int32_t hostility = country.GetAIStrategy().GetHostilityTarget(tag);
    return !(country.GetRelation(tag).GetValue().GetThousandths() >= 50000 ||
             !(hostility >= 200 || badboyRatio(other) >= 0.66f) || !king.GetHostileCountries().Contains(tag) ||
             badboyRatio(country) >= 0.66f);
}

bool IsHuman(const CCountryTag& tag)
{
    return !IsAIControlled(tag);
}

bool IsHumanOverBadboyLimit(const CCountry& country)
{
    // Such a player is treated as fair game in GetWarDesire: our low stability no longer forbids
    // the war, and 100 is added to his badboy there.
    return IsHuman(country.GetTag()) && country.IsOverBadboyLimit();
}

// What the country would pay as tribute: a fifth of its averaged income,
// in thousandths.
int64_t TributeAmount(const CCountry& country)
{
    // The product is taken in 64 bits, since an income above about 2147 units times 1000 would
    // overflow 32. An income of 12.345 gives 12345 * 1000 / 5000 = 2469, that is 2.469.
    return int64_t{country.GetAveragedIncome().GetThousandths()} * 1000 / 5000;
}

float ArmyStrength(const CCountry& country)
{
    return Units(SumArmyStrength(country.GetUnits()));
}

int32_t Regiments(const CCountry& country)
{
    return CountRegimentsOfArmies(country.GetUnits());
}

// The manpower of the provinces the country owns and controls, thousandths.
int64_t ProvinceManpower(const CCountry& country)
{
    // Occupied land adds nothing: a province counts only while its controller is the country
    // itself, so a country loses power here as it is overrun. The sum is 64 bits wide because it
    // adds up thousandths.
    int64_t sum = 0;
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id); province != nullptr && province->GetController() == country.GetTag())
            sum += province->GetManpower().GetThousandths();
    return sum;
}

// The regiments of the country's armies and its provinces' manpower, in
// whole units.
float MilitaryPower(const CCountry& country)
{
    // One regiment weighs as much as one unit of manpower: 20 regiments and 15000 thousandths make
    // 35.
    return static_cast<float>(Regiments(country)) + static_cast<float>(ProvinceManpower(country)) / 1000.0f;
}

bool SameReligionGroup(const CCountry& first, const CCountry& second)
{
    // Groups are compared by address, so this holds when both religions refer to the same group
    // object, not when two groups merely look alike.
    return &first.GetReligion().GetGroup() == &second.GetReligion().GetGroup();
}

// Twelve times the whole years since the calendar's start, plus the month.
int32_t Months(const CDate& date)
{
    // Callers use the result as a difference between two dates, such as the months a war has
    // lasted. The day of the month plays no part, so a war begun late in one month counts a month
    // early in the next.
    return 12 * YearNumber(date) + date.GetMonth();
}

int32_t Truncate(float value)
{
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. RoundToInt differs, and the peace and war
    // chances use both, so swapping one for the other shifts them.
    return static_cast<int32_t>(value);
}

int32_t RoundToInt(float value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int32_t>(std::lround(value));
}

// A country of at most the diplomacy's fourth define in provinces.
bool IsSmall(const CCountry& country)
{
    // The count is raised to thousandths to match the define. With a define of 3.0, three
    // provinces give 3000 and are small, four give 4000 and are not.
    return int64_t{country.GetOwnedProvinces().GetCount()} * 1000 <= GetDefines().GetDiplomacy(4).GetThousandths();
}

float RevoltRisk(const CCountry& country)
{
    return Units(country.GetModifierValue(KEYWORD_GLOBAL_REVOLT_RISK));
}

bool Lists(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    // Membership is decided by the index alone. SidesOf relies on this to find which side of a war
    // we are on.
    return std::any_of(side.begin(), side.end(), [&tag](const CCountryTag& entry) { return entry.GetIndex() == tag.GetIndex(); });
}

bool SameIndex(const CCountryTag& first, const CCountryTag& second)
{
    return first.GetIndex() == second.GetIndex();
}

// The territory path cost of the access search: impassable without an owner
// or for "XXX". The searches ask a territory again only where it was found
// impassable, too seldom for keeping the answers to pay.
class CAccessCost final : public CTerritoryCost
{
public:
    explicit CAccessCost(const CCountryTag& tag) : CTerritoryCost(tag) {}
    float GetCost(const CTerritory& territory) const override
    {
        // The first province answers for the whole territory, and a negative cost closes it to the
        // search. The empty test must come first because front() needs an element.
        if (territory.GetProvinces().empty() || territory.GetProvinces().front()->GetOwner().IsNull())
            return -1.0f;
        return CTerritoryCost::GetCost(territory);
    }
};

// Our armies may reach the territory: by land from home, or by sea when both
// ends have a port.
bool CanReachTerritory(const CCountry& country, CTerritory& territory)
{
    // The land search runs first and settles most of the question by itself. A country without a
    // capital territory skips it and can rely only on the sea.
    if (CTerritory* home = country.GetCapitalTerritory()) {
        std::vector<CTerritory*> path;
        if (CTerritory::FindPath(*home, territory, CAccessCost(country.GetTag()), path))
            return true;
    }
    if (!country.HasAnyPort())
        return false;
    // One owned port anywhere in the territory is enough. No sea route is searched for here, so
    // the answer says that both ends have a harbour and not how far apart they are.
    return std::any_of(territory.GetProvinces().begin(), territory.GetProvinces().end(),
                       [](const CProvince* province) { return province->HasOwnedPort(); });
}

// The land passage of a country for the search of its armies' ways.
class CLandPassage final : public IPathCountry
{
public:
    // Keeps a reference and no copy, so the country must outlive the passage.
    // RebuildDistantCountries makes one for each side just for the length of a search.
    explicit CLandPassage(const CCountry& country) : m_country(country) {}

    bool CanEnterProvince(const CProvince& province) const override { return m_country.CanEnterProvince(province); }
    bool IsAtWarWithOwnerOf(const CProvince& province) const override
    {
        return m_country.IsAtWarWith(province.GetOwner());
    }
    bool Owns(const CProvince& province) const override { return province.GetOwner() == m_country.GetTag(); }
    // The path finder's interface also covers trade, but this passage serves a land search for
    // armies, so both trade questions are answered with no.
    bool CanTradeThrough(const CProvince&, const CProvince&, const CProvince&) const override { return false; }
    bool HasTradeTransit(const CProvince&) const override { return false; }

private:
    const CCountry& m_country;
};

// The war between the two, from our relation; null at peace.
CWar* WarBetween(const CCountry& own, const CCountryTag& other)
{
    return own.GetRelation(other).GetWar();
}
} // namespace

// The three envoys point at the null character from the start, so an evaluator can dereference
// them even before ChooseCharacters has run. IsReal tells whether somebody was really chosen.
CAIDiplomacyAgent::CAIDiplomacyAgent(CAIAgent& king)
    : CAISubAgent(king), m_diplomat(&CCharacter::GetNullCharacter()), m_intriguer(&CCharacter::GetNullCharacter()),
      m_herald(&CCharacter::GetNullCharacter())
{
}

CAIDiplomacyAgent::~CAIDiplomacyAgent()
{
    m_coreHolders.Clear();
    m_accessNeeded.Clear();
}

CAIKing* CAIDiplomacyAgent::King() const
{
    // GetKing is not const, hence the cast. The downcast is made only after IsKing() agrees;
    // otherwise the answer is null, which callers test before they use it.
    CAIAgent* king = const_cast<CAIDiplomacyAgent*>(this)->GetKing();
    return king != nullptr && king->IsKing() ? static_cast<CAIKing*>(king) : nullptr;
}

void CAIDiplomacyAgent::Start()
{
    CAISubAgent::Start();
    // The base class is started first. OnWarJoined also tests IsStarted, so an event that arrives
    // for an agent not running is ignored.
    for (const int32_t event : kSubscribedEvents)
        CAIAgentSubscribe(event, this, IsPlan());
    // The first wake-up falls after 1 to 3 counts, so agents started together do not all wake
    // together. Update then sets its own, longer countdown.
    SetCountdown(AIRand() % 3 + 1);
}

void CAIDiplomacyAgent::Stop()
{
    // The events are left before the base class stops, in the fixed order of the list, which
    // differs from the order of joining.
    for (const int32_t event : kUnsubscribedEvents)
        CAIAgentUnsubscribe(event, this);
    CAISubAgent::Stop();
}

// Runs one wake-up from start to finish: refresh the shared facts, let the evaluators compete,
// then post at most one thing. The order matters, as the evaluators read the envoys and the access
// list, and TryDeclareWar needs the war target that the walk may just have found.
void CAIDiplomacyAgent::Update()
{
    const int32_t year = YearNumber(GetToday());
    if (m_evaluatedYear < year) {
        RebuildDistantCountries();
        m_evaluatedYear = year;
    }
    // Counted even when the rest of the wake-up is cut short. The offer of tribute asks for a
    // count above 4, so it is first possible at the fifth wake-up.
    ++m_updateCount;
    CCountry* country = GetCountry();
    // A target that has vanished, or that we already fight, is forgotten together with its weight.
    // If the weight stayed, a new target would still have to beat it by more than 40 in
    // SetWarTargetCandidate.
    if (m_warTarget.GetIndex() != 0) {
        const CCountry* target = m_warTarget.GetCountry();
        if (target == nullptr || !target->Exists() ||
            (country != nullptr && country->GetRelation(m_warTarget).IsAtWar())) {
            m_warTarget = CCountryTag();
            m_warTargetWeight = 0.0f;
        }
    }
    // The next wake-up is 10 to 24 counts away. It is set before the early returns below, so an
    // agent without a country or an envoy still wakes again.
    SetCountdown(AIRand() % 15 + 10);
    m_bestScore = 0.0f;
    m_bestAction.reset();
    if (country == nullptr)
        return;
    CollectCoreHolders();
    ChooseCharacters();
    // One test stands for all three envoys: the first eligible character fills each empty post in
    // ChooseCharacters, so either all three are real or none is. Without one there is nobody to
    // send, and the wake-up ends.
    if (!IsReal(m_diplomat))
        return;
    // CollectAccessNeeds only adds to the list, so it is emptied here. The list must be ready
    // before either walk, because both ask for passage through the countries in it.
    m_accessNeeded.Clear();
    CollectAccessNeeds(m_accessNeeded);
    if (country->IsAtWar())
        EvaluateWartimeActions();
    else
        EvaluatePeacetimeActions();
    CAIKing* king = King();
    // The King is handed a target only while he has none, so a later favourite of this agent does
    // not displace one already chosen. Index 0 and "XXX" mean that there is no target.
    if (king != nullptr && !king->HasWarTargets() && m_warTarget.GetIndex() != 0 && m_warTarget.GetLetters() != "XXX")
        king->SetWarTarget(m_warTarget, m_warTargetWeight);
    // A target passed on just above can be declared upon in this same wake-up if the King is
    // ready. The best action is then dropped, so a war and another proposal do not leave together.
    if (king != nullptr && !country->IsAtWar() && king->HasWarTargets() && TryDeclareWar()) {
        m_bestAction.reset();
        return;
    }
    // The bar is strict: a score of exactly 50 stays unsent. A white peace scores 50 plus the
    // other's provinces, so it clears the bar as soon as the other owns one province.
    if (m_bestScore > kPostAboveScore && m_bestAction != nullptr)
        Post(*m_bestAction);
    m_bestAction.reset();
}

void CAIDiplomacyAgent::Post(CDiplomaticAction& action)
{
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    // Without a poster nothing is sent and the envoy is not marked as engaged, so he stays free
    // for the next choice.
    if (poster == nullptr)
        return;
    poster->PostCommand(action.CreateCommand());
    // The envoy goes when the command runs (no one goes for an intrigue or
    // to the country itself): until then nothing else of the day sends him.
    const CCharacter* envoy = action.GetCharacter();
    CAIKing* king = King();
    // The mark is what IsEngagedToday later finds, in ChooseCharacters and ChooseEnvoy alike. It
    // keeps two commands of one day from counting on the same man.
    if (king != nullptr && envoy != nullptr && envoy->IsValid() && !action.IsIntrigue() &&
        action.GetActor().GetIndex() != action.GetRecipient().GetIndex())
        king->NoteEngaged(*envoy);
}

void CAIDiplomacyAgent::AddCandidate(std::unique_ptr<CDiplomaticAction> action, float score)
{
    // The best score starts at 0 and must be beaten, so a score of 0 or less is not kept, and of
    // two equal scores the first stays. Losing actions are destroyed here with their pointer, so
    // callers must not use an action after handing it over.
    if (action != nullptr && score > m_bestScore) {
        m_bestAction = std::move(action);
        m_bestScore = score;
    }
}

float CAIDiplomacyAgent::SetWarTargetCandidate(const CCountryTag& country, float weight)
{
    // A margin keeps the target from flickering between near equals. With 60 held, a weight of 95
    // changes nothing, and 101 replaces it. The margin applies to the present target too, so its
    // own weight rises only by such a jump. The weight is returned unchanged.
    if (weight > 50.0f && weight > m_warTargetWeight + 40.0f) {
        m_warTarget = country;
        m_warTargetWeight = weight;
    }
    return weight;
}

void CAIDiplomacyAgent::ChooseCharacters(const CList<CCharacter*>* excluded)
{
    // All three posts are emptied first, so nobody chosen at an earlier wake-up lingers when the
    // court has no eligible man now. One character may fill all three posts.
    CCharacter& none = CCharacter::GetNullCharacter();
    m_diplomat = &none;
    m_intriguer = &none;
    m_herald = &none;
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& own = GetCountryTag();
    // The republic matters only for the herald below, where the leader of the populist party gets
    // a large bonus.
    const bool republic =
        country->GetGovernment().IsValid() && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
    const CIdRef& populist = country->GetParty(kPopulistParty).GetLeader();
    int32_t bestDiplomat = 0;
    int32_t bestIntriguer = 0;
    int32_t bestHerald = 0;
    const CAIKing* king = King();
    const std::vector<CIdRef> characters = country->GetCharacters();
    for (const CIdRef& reference : characters) {
        // The man must be free, allowed to go and not engaged earlier today. The engaged test is
        // what separates this choice from commands already posted.
        CCharacter* character = FindCharacter(reference);
        if (character == nullptr || !IsEnvoyCandidate(*character, own) ||
            (king != nullptr && king->IsEngagedToday(*character)))
            continue;
        if (excluded != nullptr && excluded->Contains(character))
            continue;
        const int32_t martial = Skill(*character, ATTRIBUTE_MARTIAL);
        const int32_t charisma = Skill(*character, ATTRIBUTE_CHARISMA);
        const int32_t finesse = Skill(*character, ATTRIBUTE_FINESSE);

        // Charisma becomes a fixed-point share of ten. Half a thousandth is added before the
        // floor, so that a 7, stored as slightly less than 0.7, gives 700 and not 699.
        float share = static_cast<float>(charisma) / 10.0f;
        share = static_cast<float>(share + 0.0005);
        const int32_t diplomat = static_cast<int32_t>(std::floor(share * 1000.0f)) +
                                 character->GetModifier().GetValue(kDiplomaticMissions).GetThousandths();
        // The second test takes the first eligible man even if his value is 0 or below. After that
        // a strictly higher value is needed, so of equals the first in the court's order stays.
        if (diplomat > bestDiplomat || !IsReal(m_diplomat)) {
            m_diplomat = character;
            bestDiplomat = diplomat;
        }
        const int32_t intriguer = character->GetIntrigueSkill().GetThousandths();
        if (intriguer > bestIntriguer || !IsReal(m_intriguer)) {
            m_intriguer = character;
            bestIntriguer = intriguer;
        }
        // The herald is the least able man, as each point short of 12 counts for him: finesse 3,
        // martial 4 and charisma 5 give 9 + 8 + 7, or 24000. The populist leader of a republic
        // adds 10000 per point of charisma and would reach 74000, which puts him ahead. Wars and
        // broken ties are sent with this man.
        int32_t herald = (12 - finesse) * 1000 + (12 - martial) * 1000 + (12 - charisma) * 1000;
        if (republic && character->GetParty() == kPopulistParty && populist.GetId() == character->GetId())
            herald += charisma * 10000;
        if (herald > bestHerald || !IsReal(m_herald)) {
            m_herald = character;
            bestHerald = herald;
        }
    }
}

int32_t CAIDiplomacyAgent::CountAvailableEnvoys() const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return 0;
    // Asks less than ChooseCharacters: a man already engaged today still counts, so the number
    // tells the size of the pool and not who can leave right now.
    int32_t count = 0;
    for (const CIdRef& reference : country->GetCharacters()) {
        const CCharacter* character = FindCharacter(reference);
        if (character != nullptr && character->IsValid() && !character->HasJob() &&
            CanActAsEnvoy(*character, GetCountryTag()))
            ++count;
    }
    return count;
}

void CAIDiplomacyAgent::CollectCoreHolders()
{
    m_coreHolders.Clear();
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    for (const int32_t id : country->GetCoreProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        const CCountryTag& owner = province->GetOwner();
        // A core in our own hands or without an owner gives no entry, and a country holding
        // several of our cores is listed once.
        if (owner.GetIndex() != 0 && !(owner == GetCountryTag()) && !m_coreHolders.Contains(owner))
            m_coreHolders.PushBack(owner);
    }
}

// Adds to the list the holders of land between our scattered territories, and between enemies'
// homes and ours. The caller empties the list beforehand. A holder who already grants us passage
// is left out.
void CAIDiplomacyAgent::CollectAccessNeeds(CList<CCountryTag>& list)
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& own = GetCountryTag();
    const CAccessCost cost(own);
    // Walks the way from the territory to each of ours without a port, all
    // found by one search and taken in the order of our territories.
    std::vector<CTerritory*> goals;
    std::vector<std::vector<CTerritory*>> paths;
    std::vector<uint8_t> found;
    // Goals are territories whose first province has no port; one with a port can be reached by
    // sea and needs no land passage. The starting territory is left out, as there is no way to
    // walk to itself.
    const auto walkFrom = [&](CTerritory& from) {
        goals.clear();
        for (CTerritory* territory : country->GetTerritories()) {
            if (territory == nullptr || territory == &from || territory->GetProvinces().empty() ||
                territory->GetProvinces().front()->GetPort() != nullptr)
                continue;
            goals.push_back(territory);
        }
        if (goals.empty())
            return;
        // One search from the start serves all goals. The paths and found flags come back in the
        // order of the goals, which keeps the order of the access list the same from run to run.
        CTerritory::FindPaths(from, goals, cost, paths, found);
        for (size_t at = 0; at < goals.size(); ++at) {
            if (found[at] == 0)
                continue;
            // Every territory on the way is looked at, since one closed stretch blocks the army as
            // surely as the last one. The first province speaks for the territory, and a besieger
            // counts before the controller he is displacing.
            for (const CTerritory* step : paths[at]) {
                const CCountryTag holder =
                    step->GetProvinces().empty() ? CCountryTag() : step->GetProvinces().front()->GetControllerOrBesieger();
                if (holder.GetIndex() == 0 || holder.GetLetters() == "XXX" || SameIndex(holder, own) ||
                    list.Contains(holder))
                    continue;
                if (!country->GetRelation(holder).HasMilitaryAccess())
                    list.PushBack(holder);
            }
        }
    };
    // In war the armies must get from our parts to the enemy, so a way is sought from each enemy's
    // home territory. A country without a capital territory is passed over.
    if (country->IsAtWar()) {
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            const CCountry* enemy = countries.GetCountry(index);
            if (enemy == nullptr || !enemy->Exists() || !country->GetRelation(index).IsAtWar())
                continue;
            if (CTerritory* home = enemy->GetCapitalTerritory())
                walkFrom(*home);
        }
    }
    // With fewer than two territories there are no separate parts to join. Otherwise the ways from
    // our home to the rest are added, in war as in peace.
    if (country->GetTerritories().GetCount() >= 2)
        if (CTerritory* home = country->GetCapitalTerritory())
            walkFrom(*home);
}

namespace
{
// Our provinces with their centres, for the nearest pair of theirs and ours:
// with every centre on a map this small, each pixel square fits in an
// int32_t, and ours lie in small blocks of near centres, each with the box
// around them (strips by height, each cut by width).
class COwnCentres
{
public:
    explicit COwnCentres(const CCountry& country)
    {
        // Without a map the centres stay at their default and the blocks are not used. FindClosest
        // then asks the provinces' own distances for each pair.
        m_map = GetMap();
        m_width = m_map != nullptr ? m_map->GetWidth() : 0;
        m_height = m_map != nullptr ? m_map->GetHeight() : 0;
        m_owned.reserve(static_cast<size_t>(country.GetOwnedProvinces().GetCount()));
        // The wrap caps dx at half the width, while dy can span the height, so this sum bounds
        // each square on the map. A map of 5000 by 2000 gives 2501 * 2501 + 2000 * 2000, about
        // 10.3 million, far below the limit.
        const int64_t halfWidth = m_width / 2 + 1;
        m_inBlocks = m_map != nullptr &&
                     halfWidth * halfWidth + int64_t{m_height} * m_height <= std::numeric_limits<int32_t>::max();
        for (const int32_t own : country.GetOwnedProvinces()) {
            // A single centre off the map switches the blocks off for good, because the bound on
            // the squares covers only points on the map.
            m_owned.push_back(SOwn{own, m_map != nullptr ? m_map->GetProvinceTemplate(own)->GetCentre() : CPoint()});
            m_inBlocks = m_inBlocks && OnMap(m_owned.back().centre);
        }
        if (m_inBlocks && !m_owned.empty())
            MakeBlocks();
    }

    // Every province of another country on the map finds a pair: the first
    // one walked is nearer than any bound, as every square fits.
    bool AlwaysFindsPair() const { return m_inBlocks && !m_owned.empty(); }
    // With AlwaysFindsPair(), the province's centre lies on the map.
    bool FindsPairFor(int32_t id) const { return OnMap(m_map->GetProvinceTemplate(id)->GetCentre()); }

    // The nearest pair of their province and ours; 0 and 0 for none.
    void FindClosest(const CCountry& other, int32_t& theirs, int32_t& ours) const
    {
        theirs = 0;
        ours = 0;
        // One buffer serves all provinces of the other country, which spares an allocation for
        // each of them.
        std::vector<size_t> picked;
        float best = 100000.0f;
        // The largest value means that no pair has been found yet. It also sends the first
        // province through the full walk, as there is no bound to prune with.
        uint32_t bestSquared = std::numeric_limits<uint32_t>::max();
        for (const int32_t id : other.GetOwnedProvinces()) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr)
                continue;
            const CPoint centre = m_map != nullptr ? m_map->GetProvinceTemplate(id)->GetCentre() : CPoint();
            const auto consider = [&](const SOwn& own) {
                // A pair no nearer than the best by the pixel square is no
                // nearer by distance either.
                const uint32_t squared = m_map != nullptr ? SquaredCentreDistance(centre, own.centre, m_width) : 0;
                // Skipping by the square spares the dearer distance question. Squares above the
                // int32_t limit are not skipped, because there a larger square no longer proves a
                // longer distance.
                if (m_map != nullptr && squared >= bestSquared && squared <= std::numeric_limits<int32_t>::max())
                    return;
                const float distance = Units(province->GetDistanceTo(own.id));
                // A strict comparison keeps the first of equally near pairs. Everything faster in
                // this class has to respect that, or the pair chosen would depend on whether the
                // blocks were used.
                if (distance < best) {
                    best = distance;
                    bestSquared = squared;
                    theirs = id;
                    ours = own.id;
                }
            };
            if (!m_inBlocks || !OnMap(centre) || bestSquared == std::numeric_limits<uint32_t>::max()) {
                for (const SOwn& own : m_owned)
                    consider(own);
                continue;
            }
            // Only ours less than the best square away may come nearer:
            // those of the blocks whose box lies that near, taken in their
            // own order as the full walk would take them.
            picked.clear();
            // The box test throws out eight provinces at a time. An equal square is thrown out as
            // well, since a pair as far as the best would not replace it.
            for (const SBlock& block : m_blocks) {
                if (LeastSquared(centre, block) >= bestSquared)
                    continue;
                for (size_t at = block.begin; at < block.end; ++at)
                    if (SquaredCentreDistance(centre, m_owned[m_order[at]].centre, m_width) < bestSquared)
                        picked.push_back(m_order[at]);
            }
            // The blocks are ordered by place, not by the country's list. Sorting the positions
            // restores the list's order, so ties fall to the same province as in the full walk.
            // The bound shrinks during this walk, which is why consider tests each one again.
            std::sort(picked.begin(), picked.end());
            for (const size_t at : picked)
                consider(m_owned[at]);
        }
    }

private:
    struct SOwn
    {
        int32_t id = 0;
        CPoint centre;
    };
    // The box includes its edges, and begin to end is a half-open range in m_order, not in
    // m_owned.
    struct SBlock
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        size_t begin = 0;
        size_t end = 0;
    };
    static constexpr size_t kBlockSize = 8;

    bool OnMap(const CPoint& centre) const
    {
        return centre.x >= 0 && centre.x < m_width && centre.y >= 0 && centre.y < m_height;
    }

    void MakeBlocks()
    {
        // The permutation is sorted in place of the provinces themselves, which must keep the
        // country's order for the full walk and for ties.
        m_order.resize(m_owned.size());
        for (size_t at = 0; at < m_owned.size(); ++at)
            m_order[at] = at;
        const auto byHeight = [&](size_t a, size_t b) { return m_owned[a].centre.y < m_owned[b].centre.y; };
        const auto byWidth = [&](size_t a, size_t b) { return m_owned[a].centre.x < m_owned[b].centre.x; };
        std::sort(m_order.begin(), m_order.end(), byHeight);
        // Needs at least one province, or the strips would be 0 and the next line would divide by
        // it. For 100 provinces it is the root of 12.5 rounded up, 4 strips of 25, each cut into
        // blocks of 8, 8, 8 and 1.
        const auto strips = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(m_owned.size()) / kBlockSize)));
        const size_t stripSize = (m_owned.size() + strips - 1) / strips;
        for (size_t strip = 0; strip < m_owned.size(); strip += stripSize) {
            const size_t stripEnd = std::min(m_owned.size(), strip + stripSize);
            std::sort(m_order.begin() + static_cast<std::ptrdiff_t>(strip),
                      m_order.begin() + static_cast<std::ptrdiff_t>(stripEnd), byWidth);
            for (size_t first = strip; first < stripEnd; first += kBlockSize) {
                // The box starts inside out, its left at the map's width and its right at -1, so
                // the first centre sets all four edges without a special case.
                SBlock block{m_width, -1, m_height, -1, first, std::min(stripEnd, first + kBlockSize)};
                for (size_t at = block.begin; at < block.end; ++at) {
                    const CPoint& centre = m_owned[m_order[at]].centre;
                    block.left = std::min(block.left, centre.x);
                    block.right = std::max(block.right, centre.x);
                    block.top = std::min(block.top, centre.y);
                    block.bottom = std::max(block.bottom, centre.y);
                }
                m_blocks.push_back(block);
            }
        }
    }

    // The least pixel square from the centre to any point of the block's
    // box, the east-west wrap counted as SquaredCentreDistance counts it.
    int64_t LeastSquared(const CPoint& centre, const SBlock& block) const
    {
        // The result may be too low but not too high, or FindClosest would drop a block that holds
        // the nearest province. With a width of 1000, a box from 950 to 980 and a centre at 10,
        // nearX is 940 and farX 970, so the way over the edge, 30, counts.
        const int64_t nearX =
            centre.x < block.left ? block.left - centre.x : (centre.x > block.right ? centre.x - block.right : 0);
        const int64_t farX = std::max(std::abs(int64_t{centre.x} - block.left), std::abs(int64_t{centre.x} - block.right));
        const int64_t dx = std::min(nearX, m_width - farX);
        const int64_t dy =
            centre.y < block.top ? block.top - centre.y : (centre.y > block.bottom ? centre.y - block.bottom : 0);
        // The sum is taken in 64 bits and compared with an unsigned 32-bit bound, which widens
        // without losing its value.
        return dx * dx + dy * dy;
    }

    const CMap* m_map = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_inBlocks = false;
    std::vector<SOwn> m_owned;
    // Positions in m_owned, sorted by strip and then by width. The blocks refer to ranges of this
    // list.
    std::vector<size_t> m_order;
    std::vector<SBlock> m_blocks;
};
// Which provinces lie within two steps of one of ours, the steps being the
// map's adjacencies as the land search walks them (every kind counted, so
// that the answer holds for any passage rule). A land path of at most two
// steps from their province to ours exists only within that reach, so a
// pair beyond it is distant whatever the search would find. Works only where
// every one of ours is the map's province of its id; otherwise IsValid() is
// false.
class CLandSteps
{
public:
    explicit CLandSteps(const CCountry& country)
    {
        m_map = GetMap();
        // Leaves the object invalid. The other questions read the map without testing for it, so
        // callers must ask IsValid() first.
        if (m_map == nullptr || m_map->GetProvinces().empty())
            return;
        // The map makes each of its provinces at its own id, with a template.
        const std::vector<CMapProvince*>& provinces = m_map->GetProvinces();
        // Both tables are indexed by the province's id and sized by the map, so an id has to pass
        // the size test before it is used here.
        m_ours.assign(provinces.size(), 0);
        m_nearOurs.assign(provinces.size(), kUnknown);
        for (const int32_t id : country.GetOwnedProvinces()) {
            const CProvince* province = FindProvince(id);
            // One province of ours that is not the map's own at that id makes the object unusable,
            // because a step over the map's adjacencies could then miss it.
            if (province == nullptr || static_cast<size_t>(id) >= provinces.size() ||
                province != provinces[static_cast<size_t>(id)])
                return;
            m_ours[static_cast<size_t>(id)] = 1;
        }
        m_valid = true;
        // Marking outward from ours needs borders that lead both ways. Without that, IsNearOurs
        // falls back to looking outward from the asked province.
        if (m_map->HasSymmetricAdjacencies())
            MarkReach(country);
    }

    bool IsValid() const { return m_valid; }

    // The game's province of the id stands at its own id on the map.
    bool IsMapProvince(const CProvince& province) const
    {
        const std::vector<CMapProvince*>& provinces = m_map->GetProvinces();
        // The conversion turns a negative id into a huge number, so the size test refuses it too.
        const auto id = static_cast<size_t>(province.GetId());
        return id < provinces.size() && &province == provinces[id];
    }

    // One of ours is the province itself or at most two steps away from it.
    bool IsNearOurs(const CProvince& province)
    {
        // The province must have passed IsMapProvince, since its id indexes the tables directly.
        // Province 0 does not use the marked reach, as it also stands for neighbours outside the
        // map.
        const auto id = static_cast<size_t>(province.GetId());
        if (!m_reach.empty() && id > 0)
            return m_reach[id] != 0;
        // Without the marks the steps are tried in order of cost: ours, next to ours, then next to
        // a province that is. NextToOurs keeps its answers, so a busy border is examined once.
        if (m_ours[id] != 0 || NextToOurs(id))
            return true;
        for (const CAdjacency& adjacency : m_map->GetProvinceTemplate(province.GetId())->GetAdjacencies())
            if (NextToOurs(Neighbour(adjacency)))
                return true;
        return false;
    }

    // Where the reach is marked at once, the owners of its provinces are
    // known too.
    bool KnowsNearOwners() const { return !m_reach.empty(); }
    // With KnowsNearOwners(): the country owns a province that one of ours
    // is or lies at most two steps from.
    bool IsOwnerNearOurs(const CCountryTag& owner) const
    {
        // An index outside the table, a negative one included, counts as not near.
        const auto index = static_cast<size_t>(owner.GetIndex());
        return index < m_nearOwners.size() && m_nearOwners[index] != 0;
    }

    // The goal is the start or at most two steps away from it.
    bool WithinTwoSteps(const CProvince& start, const CProvince& goal) const
    {
        // The kind of a border is ignored, so yes does not promise that an army can pass. No,
        // however, proves that there is no path of two steps or fewer, and that is the answer
        // RebuildDistantCountries acts on.
        if (&start == &goal)
            return true;
        const std::vector<CMapProvince*>& provinces = m_map->GetProvinces();
        for (const CAdjacency& first : m_map->GetProvinceTemplate(start.GetId())->GetAdjacencies()) {
            const size_t step = Neighbour(first);
            if (provinces[step] == &goal)
                return true;
            for (const CAdjacency& second : m_map->GetProvinceTemplate(static_cast<int32_t>(step))->GetAdjacencies())
                if (provinces[Neighbour(second)] == &goal)
                    return true;
        }
        return false;
    }

private:
    static constexpr int8_t kUnknown = -1;

    // Where every adjacency names a province of the map and holds its way
    // back (no adjacency names province 0), a province is next to ours
    // exactly when one of ours lists it, so the provinces within two steps
    // are marked outward from ours, in the time of our own borders, each
    // marking its owner too.
    void MarkReach(const CCountry& country)
    {
        // The marked reach and the owners belong together. A filled m_reach is the sign that both
        // can be trusted to answer, which is what KnowsNearOwners reports.
        m_reach.assign(m_ours.size(), 0);
        m_nearOwners.assign(static_cast<size_t>(std::max(0, GetCountryDatabase().GetCount())), 0);
        const auto mark = [this](size_t id) {
            // A province reached by several ways is handled once, so duplicates in the list of
            // neighbours cost little and change nothing.
            if (m_reach[id] != 0)
                return;
            m_reach[id] = 1;
            if (const CProvince* province = FindProvince(static_cast<int32_t>(id)))
                if (const auto owner = static_cast<size_t>(province->GetOwner().GetIndex()); owner < m_nearOwners.size())
                    m_nearOwners[owner] = 1;
        };
        std::vector<size_t> next;
        // The first round marks our provinces and gathers their neighbours. Province 0 is marked
        // if it is ours but not walked from.
        for (const int32_t id : country.GetOwnedProvinces()) {
            mark(static_cast<size_t>(id));
            if (id > 0)
                for (const CAdjacency& adjacency : m_map->GetProvinceTemplate(id)->GetAdjacencies())
                    next.push_back(Neighbour(adjacency));
        }
        // The second round marks the gathered neighbours and theirs in turn. In a chain A, B, C, D
        // with only A ours, this marks A, B and C and leaves D out.
        for (const size_t id : next) {
            mark(id);
            for (const CAdjacency& adjacency : m_map->GetProvinceTemplate(static_cast<int32_t>(id))->GetAdjacencies())
                mark(Neighbour(adjacency));
        }
    }

    // The map answers province 0 for a neighbour outside it, as the search
    // then steps there.
    size_t Neighbour(const CAdjacency& adjacency) const
    {
        // Going through the unsigned type turns a negative neighbour into a large number, so one
        // test catches ids below and above the map's range.
        const auto id = static_cast<size_t>(static_cast<uint32_t>(adjacency.neighbour));
        return id < m_ours.size() ? id : 0;
    }

    bool NextToOurs(size_t id)
    {
        int8_t& near = m_nearOurs[id];
        // The table has three states: unknown, 0 for no and 1 for yes. The reference writes the
        // answer back, so a province's neighbours are read at most once in the life of the object.
        if (near == kUnknown) {
            const std::vector<CAdjacency>& adjacencies =
                m_map->GetProvinceTemplate(static_cast<int32_t>(id))->GetAdjacencies();
            near = std::any_of(adjacencies.begin(), adjacencies.end(),
                               [this](const CAdjacency& adjacency) { return m_ours[Neighbour(adjacency)] != 0; })
                       ? 1
                       : 0;
        }
        return near != 0;
    }

    const CMap* m_map = nullptr;
    bool m_valid = false;
    std::vector<uint8_t> m_ours;
    std::vector<int8_t> m_nearOurs;
    // The provinces within two steps of ours, marked at once where the map
    // allows it (MarkReach); empty otherwise.
    std::vector<uint8_t> m_reach;
    // With m_reach: by the countries' index, 1 for the owner of a province
    // in it.
    std::vector<uint8_t> m_nearOwners;
};

// Every province of the country's list that the game holds stands on the
// map at its own id and lies beyond two steps of ours, and the first of them
// finds a pair among ours; there is at least one. The country's nearest
// province to ours is one of those, so the pair is beyond two steps too.
bool LiesBeyondTwoSteps(const CCountry& holder, CLandSteps& steps, const COwnCentres& centres)
{
    // Where each province of the list has the country for its owner, one
    // within two steps of ours marked its owner near: the facts shared by
    // every computer player answer without a walk of the list.
    if (steps.KnowsNearOwners())
        if (const SAICountryTradeFacts& facts = CAITradeFacts::Of(holder); !facts.strayOwners && facts.atMapIds)
            return !facts.provinces.empty() && !steps.IsOwnerNearOurs(holder.GetTag()) &&
                   centres.FindsPairFor(facts.provinces.front().id);
    // Needs a valid steps object and centres that find a pair, as the caller has tested. False
    // does not mean near, only that the shortcut cannot prove distance, and the caller then
    // measures exactly.
    bool any = false;
    for (const int32_t id : holder.GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // The centre is tested only until a first province has passed, since one that finds a pair
        // is enough. A single province within reach ends the shortcut, as it might belong to the
        // nearest pair.
        if (province->GetId() != id || !steps.IsMapProvince(*province) || (!any && !centres.FindsPairFor(id)) ||
            steps.IsNearOurs(*province))
            return false;
        any = true;
    }
    return any;
}
} // namespace

// Marks countries too far to fight by land: neither neighbours, nor open to us by sea, nor joined
// to us by a land path of at most two steps. Three tests run from cheap to dear, and each may
// settle a country early. The table stands until the next yearly rebuild.
void CAIDiplomacyAgent::RebuildDistantCountries()
{
    const CCountry* country = GetCountry();
    // Cleared before the test for a country, so that without one no stale marks remain and
    // IsDistant answers no.
    m_distantByIndex.clear();
    if (country == nullptr)
        return;
    bool recruitsTriremes = false;
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id); province != nullptr && province->CanRecruitUnitType(6)) {
            recruitsTriremes = true;
            break;
        }
    // With a port and a province able to recruit unit type 6, a country that has a port is not
    // marked distant. Without either, its port does not help us, and it is measured by land like
    // the others.
    const bool overseasBlind = !country->HasAnyPort() || !recruitsTriremes;
    const CCountryDatabase& countries = GetCountryDatabase();
    m_distantByIndex.assign(static_cast<size_t>(std::max(0, countries.GetCount())), 0);
    const auto markDistant = [this](const CCountryTag& tag) {
        if (const auto index = static_cast<size_t>(tag.GetIndex()); index < m_distantByIndex.size())
            m_distantByIndex[index] = 1;
    };
    // Our provinces stay as they are over the walk.
    const COwnCentres centres(*country);
    CLandSteps steps(*country);
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        if (other == nullptr || index == GetCountryTag().GetIndex() || !other->GetTag().IsNormalCountry() ||
            other->GetTag().GetLetters() == "XXX" || !other->Exists())
            continue;
        if (country->IsNeighbour(other->GetTag()))
            continue;
        if (!overseasBlind && other->HasAnyPort())
            continue;
        // The country is looked up again through its tag, as the record at an index and the one
        // its tag names may differ. The provinces walked are those of the record the tag names.
        const CCountry* holder = other->GetTag().GetCountry();
        if (holder != nullptr && steps.IsValid() && centres.AlwaysFindsPair() &&
            LiesBeyondTwoSteps(*holder, steps, centres)) {
            markDistant(other->GetTag());
            continue;
        }
        int32_t theirs = 0;
        int32_t ours = 0;
        // Without a holder, or without a pair, both ids stay 0. If either lookup then gives no
        // province, the country is left unmarked rather than called distant.
        if (holder != nullptr)
            centres.FindClosest(*holder, theirs, ours);
        const CProvince* from = FindProvince(theirs);
        const CProvince* to = FindProvince(ours);
        if (from == nullptr || to == nullptr)
            continue;
        // A path of more than two steps makes the country distant too.
        if (steps.IsValid() && steps.IsMapProvince(*from) && !steps.WithinTwoSteps(*from, *to)) {
            markDistant(other->GetTag());
            continue;
        }
        // Only pairs that lie close get here. The search applies the passage rules of both
        // countries, so a near pair with no open way still ends up distant.
        CPathFinder finder;
        CList<int32_t> path;
        const CLandPassage passage(*country);
        if (!finder.FindLandPath(passage, *from, *to, path, CLandPassage(*other)) || path.GetCount() > 2)
            markDistant(other->GetTag());
    }
}

bool CAIDiplomacyAgent::IsDistant(const CCountryTag& tag) const
{
    // A country outside the table counts as not distant. The marks are as old as the last yearly
    // rebuild, so land gained since then may not show yet.
    const auto index = static_cast<size_t>(tag.GetIndex());
    return index < m_distantByIndex.size() && m_distantByIndex[index] != 0;
}

void CAIDiplomacyAgent::FindClosestProvinces(const CCountryTag& tag, int32_t& theirs, int32_t& ours) const
{
    // Both results are set to 0 before any return, so the caller can test them through
    // FindProvince. The centres are built anew on each call, which is a walk over all our
    // provinces.
    theirs = 0;
    ours = 0;
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    if (country == nullptr || other == nullptr)
        return;
    COwnCentres(*country).FindClosest(*other, theirs, ours);
}

// ---- In peace ----

bool CAIDiplomacyAgent::HasPendingProposal() const
{
    // The requests every machine records as they are filed and answered;
    // with the computer playing every country, none is a human's.
    if (IsEveryCountryAIControlled())
        return false;
    // A single open request for an alliance or tribute with any human player holds back new ones
    // to everyone, human or not. The King's agent thus waits for an answer before it asks again.
    const CCountryDatabase& countries = GetCountryDatabase();
    const int32_t actor = GetCountryTag().GetIndex();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* recipient = countries.GetCountry(index);
        if (recipient == nullptr || index == actor || !IsHuman(recipient->GetTag()))
            continue;
        for (const int32_t keyword : {KEYWORD_ALLIANCEACTION, KEYWORD_DEMANDTRIBUTEACTION, KEYWORD_OFFERTRIBUTEACTION})
            if (recipient->HasOpenRequestFrom(actor, keyword))
                return true;
    }
    return false;
}

int32_t CAIDiplomacyAgent::GetFriendliness(const CCountryTag& tag) const
{
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    if (country == nullptr || other == nullptr)
        return 0;
    const CCountryRelation& relation = country->GetRelation(tag);
    // A relation of -200 gives 0, one of 0 gives 20 and one of 200 gives 40. The steps below add
    // to this base or take from it.
    int32_t f = (relation.GetValue().GetThousandths() / 1000 + 200) / 10;
    // Another religious group costs 20 and the very same religion earns 20. Different religions of
    // one group change nothing.
    if (!SameReligionGroup(*country, *other))
        f -= 20;
    else if (&country->GetReligion() == &other->GetReligion())
        f += 20;
    // The halving covers the relation and the religion alone, since the later terms are added
    // afterwards. A relation of 100 with the same religion gives 50, and 25 while we are at war.
    if (country->IsAtWar())
        f /= 2;
    f -= other->GetBadboy().GetThousandths() / 1000;
    if (&country->GetGovernment() == &other->GetGovernment())
        f += 5;
    if (relation.HasAlliance())
        f += 30;
    // Lifts a country that pays us tribute far above any mark it is compared with, such as the 40
    // that a trade route needs.
    if (relation.OtherPaysTribute())
        f += 999;
    if (other->GetRelation(GetCountryTag()).HasCoreClaim())
        f -= 20;
    return f;
}

float CAIDiplomacyAgent::HumanContactPenalty(const CCountryTag& tag) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr || !IsHuman(tag))
        return 0.0f;
    // The penalty is 240 in the month of our last envoy, loses 10 a month and is gone after 24
    // months. ConsiderPeace gives up at 160 or more, so it leaves a human alone for 8 months after
    // a contact.
    const int32_t last = Months(country->GetRelation(tag).GetLastSendDiplomat());
    return 10.0f * static_cast<float>(std::max(0, last + 24 - Months(GetToday())));
}

// Weighs the hordes and the releases of prisoners first, then each country in the database's
// order. The order is part of the result: the evaluators draw random numbers, and of equal scores
// the first is kept.
void CAIDiplomacyAgent::EvaluatePeacetimeActions()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    EvaluateHordes();
    EvaluateReleases();
    // Asked once for the whole walk, because proposals are only posted after it and no answer can
    // change meanwhile.
    const bool pending = HasPendingProposal();
    // Our own state stays the same over the walk: nothing here changes the
    // world.
    const bool unfitForWar = IsUnfitForWar();
    // The goods our provinces could take in, by the goods' index; the plan
    // does not change over the walk.
    m_wantedGoods.clear();
    if (const CAIKing* king = King())
        if (const CAITradeRoutePlan* routes = king->GetTradeRoutePlan())
            for (const SAIImportCandidate& candidate : routes->GetImportCandidates()) {
                const auto index = static_cast<size_t>(candidate.goods->GetIndex());
                if (m_wantedGoods.size() <= index)
                    m_wantedGoods.resize(index + 1, 0);
                m_wantedGoods[index] = 1;
            }
    // Starting from fresh facts keeps anything from an earlier walk out of this one. While active
    // is set, GetWarDesire and the route search reuse what they read once.
    m_walk = SWalkFacts{};
    m_walk.active = true;
    if (const CAIKing* king = King())
        m_walk.routes = king->GetTradeRoutePlan();
    // The route search's lists are made again for this walk.
    for (STradeEntries& entries : m_tradeEntries)
        entries.made = false;
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        if (other == nullptr || index == GetCountryTag().GetIndex())
            continue;
        EvaluatePeacetimeCountry(other->GetTag(), pending, unfitForWar);
    }
    // Switches the reuse off again. Calls made after the walk, when the world may have changed,
    // then read everything anew.
    m_walk = SWalkFacts{};
}

bool CAIDiplomacyAgent::IsWantedGoods(const CTradeGoods& goods) const
{
    const auto index = static_cast<size_t>(goods.GetIndex());
    return index < m_wantedGoods.size() && m_wantedGoods[index] != 0;
}

// Weighs each peaceful dealing with one country and leaves the scored actions with AddCandidate. A
// war target is handled apart and returns early. The blocks draw random numbers, so their order,
// and whether one draws at all, affects every later draw.
void CAIDiplomacyAgent::EvaluatePeacetimeCountry(const CCountryTag& tag, bool pending, bool unfitForWar)
{
    CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    CAIKing* king = King();
    if (country == nullptr || other == nullptr || king == nullptr)
        return;
    // A normal country is never the null country "XXX".
    if (!other->Exists() || !tag.IsNormalCountry() || country->HasDiplomatCooldown(tag.GetIndex()))
        return;
    const CCountryTag& own = GetCountryTag();
    const CAIStrategy& strategy = country->GetAIStrategy();
    const int32_t threat = strategy.GetThreat(tag);
    const int32_t hostility = strategy.GetHostilityTarget(tag);
    const int32_t friendship = strategy.GetFriend(tag);
    const int32_t protege = strategy.GetProtege(tag);
    const int32_t rival = strategy.GetRival(tag);
    const int32_t vassal = strategy.GetVassalTarget(tag);
    // Computed once and passed on, because GetWarDesire draws a random number: a second call would
    // give another desire and move the sequence of draws.
    const float desire = GetWarDesire(tag, unfitForWar);
    CCountryRelation& relation = country->GetRelation(tag);
    const int32_t value = relation.GetValue().GetThousandths();
    const CDate today = GetToday();
    // Asked only where an action is weighed.
    std::optional<float> penaltyKept;
    // Reads the relation at most once. For a country played by the computer it is 0.
    const auto penalty = [&]() {
        if (!penaltyKept)
            penaltyKept = HumanContactPenalty(tag);
        return *penaltyKept;
    };
    const bool overlordOfOther = SameIndex(other->GetOverlord(), own);

    // Plots against a country we mean to fight, and routes from its
    // provinces to ours that want their goods.
    const CAITradeRoutePlan* routes = king->GetTradeRoutePlan();
    const bool wantsGoods = routes != nullptr && !routes->GetImportCandidates().empty();
    // Either reason opens the block, but each part has its own condition. A plot needs a desire
    // above 10 and a relation below 50, while a route needs goods we want and a friendliness of at
    // least 40.
    if ((value < 50000 && desire > 10.0f) || wantsGoods) {
        // The friendliness stays the same over the walk: nothing here
        // changes the world, nor the other's provinces.
        const bool routesWelcome = wantsGoods && GetFriendliness(tag) >= 40;
        // Nor does anything here change whether we plot against it.
        const bool intrigues = WantsIntrigues(*country, tag, *other, *king, desire);
        int32_t bestRoute = 0;
        CProvince* from = nullptr;
        CProvince* to = nullptr;
        // The searches' draws that none reads are passed over together, in
        // one step, before the next draw that is read.
        uint64_t skipped = 0;
        if (intrigues) {
            for (const int32_t id : other->GetOwnedProvinces())
                if (CProvince* province = FindProvince(id)) {
                    // EvaluateIntrigues draws numbers that are read, so the draws passed over
                    // before it must be spent first. Setting the count back to 0 keeps them from
                    // being spent twice.
                    SkipAIRand(skipped);
                    skipped = 0;
                    EvaluateIntrigues(tag, *province, desire);
                    // The search finds nothing for goods none of ours wants.
                    if (routesWelcome && IsWantedGoods(province->GetTradeGoods()))
                        SearchTradeRoute(*province, bestRoute, from, to, skipped);
                }
        } else if (routesWelcome) {
            SearchTradeRoutes(*other, bestRoute, from, to, skipped);
        }
        // Spends what the last search left over, even if no route was found, so that the blocks
        // below start from the right place in the sequence.
        SkipAIRand(skipped);
        // The pair is the best over all provinces of the country, so at most one route is proposed
        // to it in a walk.
        if (from != nullptr && to != nullptr)
            ProposeTradeRoute(tag, *from, *to);
    }

    // Cancel an alliance with a country we came to dislike.
    if (relation.HasAlliance() && !SameIndex(country->GetOverlord(), tag)) {
        // Hostility 200, threat 20, friendship 10 and a relation of -40 give 170 + 20 = 190,
        // enough to break with the ally. For a war target the score is multiplied by 100, so 2 is
        // already enough. An alliance with our own overlord is not touched.
        float score = static_cast<float>(hostility - threat - friendship) - 0.5f * static_cast<float>(value) / 1000.0f;
        if (king->IsWarTarget(tag.GetIndex()))
            score *= 100.0f;
        if (score >= 100.0f) {
            auto action = std::make_unique<CAllianceAction>(CIdRef(), own, tag, today);
            action->SetCharacter(*m_herald);
            // The same action type makes and ends a tie; false asks for its end. The same holds
            // for the access and tribute actions below.
            action->SetValue(false);
            if (action->CanSend())
                AddCandidate(std::move(action), score);
        }
    }

    // Ties with the target are cut before the war. The score of 90000 puts these steps far above
    // the friendly proposals, and TryDeclareWar passes over a target while tribute flows either
    // way. The early return keeps us from courting the country we mean to attack.
    if (king->IsWarTarget(tag.GetIndex())) {
        // Ready the war: no access through our land, no tribute either way.
        if (relation.HasMilitaryAccess()) {
            auto action = std::make_unique<CMilitaryAccessAction>(CIdRef(), own, tag, today);
            action->SetCharacter(*m_herald);
            action->SetValue(false);
            if (action->IsPossible() && action->CanSend())
                AddCandidate(std::move(action), 90000.0f);
        }
        if (relation.OtherPaysTribute() || relation.OtherReceivesTribute()) {
            auto action = std::make_unique<COfferTributeAction>(CIdRef(), own, tag, today, CFixedPoint());
            action->SetCharacter(*m_herald);
            action->SetValue(false);
            if (action->IsPossible() && action->CanSend())
                AddCandidate(std::move(action), 90000.0f);
        }
        ConsiderWarTarget(tag, desire);
        return;
    }

    // Alliance.
    if (!relation.HasAlliance() && !pending) {
        // Friendship 100, hostility 0, threat 60 and rivalry 20 give 100 + 40 / 2 = 120. A threat
        // below the rivalry counts as 0 and does not lower the sum.
        int32_t o = friendship - hostility + std::max(0, threat - rival) / 2;
        if (overlordOfOther)
            o += 100;
        if (o > 0) {
            auto action = std::make_unique<CAllianceAction>(CIdRef(), own, tag, today);
            action->SetCharacter(*m_diplomat);
            if (action->CanSend()) {
                const int32_t accept = action->GetAcceptChance();
                // Sums up to 400 count alike, so the usual score is 450 to 479. Each ally the
                // other already has takes away 100: with four, 50 to 79 is left. Our own subject
                // is spared that deduction.
                float score = static_cast<float>(std::max(o, 400) + 50 + AIRand() % 30);
                if (!overlordOfOther)
                    score -= 100.0f * static_cast<float>(other->GetAllies().GetCount());
                score -= penalty() + 2.0f * static_cast<float>(hostility);
                if (accept > 20 && score > 50.0f)
                    AddCandidate(std::move(action), score);
            }
        }
    }

    // Military access where our armies must pass.
    if (m_accessNeeded.Contains(tag) && hostility < 50) {
        // With an acceptance of 30 and no penalty the score is 500 + 40, above the usual 450 to
        // 479 of an alliance. A sum of 0 or less sends nothing, so the 500 does not rescue a
        // hopeless request.
        auto action = std::make_unique<CMilitaryAccessAction>(CIdRef(), own, tag, today);
        action->SetCharacter(*m_diplomat);
        if (action->IsPossible() && action->CanSend()) {
            const float s = static_cast<float>(action->GetAcceptChance() + 10) - penalty();
            if (s > 0.0f)
                AddCandidate(std::move(action), 500.0f + s);
        }
    }

    // A guarantee for a protégé, offered without asking whether it may go.
    if (!country->IsSubject() && !other->IsSubject() && !relation.HasAlliance() && !relation.GuaranteesOther() &&
        protege > 0) {
        auto action = std::make_unique<CGuaranteeAction>(CIdRef(), own, tag, today);
        action->SetCharacter(*m_diplomat);
        // The score passes the posting bar of 50 once the protégé's weight is above 10: 11 gives
        // 52.
        AddCandidate(std::move(action), 2.0f * static_cast<float>(protege) + 30.0f);
    }

    EvaluateRansoms(tag);

    // Trade access for a country without a port of its own.
    if (country->IsNeighbour(tag) && m_walk.hasPort < 0)
        m_walk.hasPort = country->HasAnyPort() ? 1 : 0;
    if (country->IsNeighbour(tag) && m_walk.hasPort == 0 && other->HasAnyPort() && !relation.HasTradeAccess() &&
        hostility < 50) {
        auto action = std::make_unique<CTradeAccessAction>(CIdRef(), own, tag, today);
        // Marks that we ask for access rather than offer it.
        action->SetAsking(true);
        action->SetCharacter(*m_diplomat);
        if (action->IsPossible() && action->CanSend()) {
            // An acceptance of 20 gives 100 to 119 before the penalty. The draw is made only when
            // the action can go.
            const float score = static_cast<float>(5 * action->GetAcceptChance() + AIRand() % 20) - penalty();
            AddCandidate(std::move(action), score);
        }
    }

    // Demand tribute of a would-be vassal.
    const int64_t otherTribute = TributeAmount(*other);
    // Neither side may be a tributary already, and an open proposal elsewhere holds this one back.
    // A tribute that rounds down to nothing is not worth the demand.
    if (!other->IsTributary() && !country->IsTributary() && vassal > 0 && !pending && otherTribute > 0) {
        auto action = std::make_unique<CVassalAction>(CIdRef(), own, tag, today,
                                                      CFixedPoint::FromThousandths(static_cast<int32_t>(otherTribute)));
        action->SetCharacter(*m_herald);
        if (action->IsPossible() && action->CanSend()) {
            const float score = static_cast<float>(3 * action->GetAcceptChance() + AIRand() % 20) - penalty();
            AddCandidate(std::move(action), score);
        }
    }

    // The power of the other against ours, for the tribute steps.
    const float ownProvinces = static_cast<float>(country->GetOwnedProvinces().GetCount());
    // Measured once for both tribute steps. If we own nothing the ratio is 0, and no division
    // takes place.
    const float provinceRatio =
        ownProvinces > 0.0f ? static_cast<float>(other->GetOwnedProvinces().GetCount()) / ownProvinces : 0.0f;
    // Multiplies three ratios, theirs over ours: provinces, army strength and manpower. Twice the
    // provinces, twice the strength and equal manpower give 4. It walks units and provinces, so it
    // runs only where a tribute step is open.
    const auto powerRatio = [&]() {
        // An army strength of none counts as 0.001, as in the actions' chances.
        float ownStrength = ArmyStrength(*country);
        if (ownStrength <= 0.0f)
            ownStrength = 0.001f;
        float power = provinceRatio * ArmyStrength(*other) / ownStrength;
        float ownManpower = static_cast<float>(ProvinceManpower(*country)) / 1000.0f;
        if (ownManpower == 0.0f)
            ownManpower = 0.01f;
        // Rounds our manpower to thousandths, so that the quotient matches fixed-point arithmetic.
        // The floor of 0.01 above keeps the divisor from being 0.
        ownManpower = std::floor((ownManpower + 0.0005f) * 1000.0f) / 1000.0f;
        power *= (static_cast<float>(ProvinceManpower(*other)) / 1000.0f) / ownManpower;
        return power;
    };

    // Stop paying tribute to a country we need not fear.
    if (relation.OtherReceivesTribute()) {
        const float power = powerRatio();
        // We stop paying when no truce binds us, the other is below 1.75 times our power and 1.4
        // times our provinces, and our hostility is at least 100.
        if (!relation.HasTruce() && power < 1.75f && provinceRatio < 1.4f && hostility >= 100) {
            auto action = std::make_unique<COfferTributeAction>(CIdRef(), own, tag, today, CFixedPoint());
            action->SetCharacter(*m_herald);
            action->SetValue(false);
            if (action->IsPossible() && action->CanSend()) {
                const CDiplomaticRelation* link = relation.GetUnionOrTribute();
                // The link may be a union instead of a tribute. The cast then gives null and the
                // amount counts as 0, while the years are still read from the link.
                const auto* tribute = dynamic_cast<const CTributeRelation*>(link);
                const float years = link != nullptr ? static_cast<float>(today.GetYear() - link->GetStartDate().GetYear()) : 0.0f;
                const float amount = tribute != nullptr ? Units(tribute->GetValue()) : 0.0f;
                // Hostility 120, three years of paying and a tribute of 2.0 give 30 + 30 + 20 =
                // 80. A relation of 40 takes off 20, a bad one adds.
                const float score = static_cast<float>(hostility / 4) + 10.0f * years + 10.0f * amount -
                                    0.5f * static_cast<float>(value) / 1000.0f;
                AddCandidate(std::move(action), score);
            }
        }
    }

    // Offer tribute to a far stronger neighbour of our faith.
    if (!country->IsTributary() && m_updateCount > 4 && country->IsNeighbour(tag) && country->GetAllies().GetCount() < 1 &&
        !pending && value > -50000 && SameReligionGroup(*country, *other)) {
        // Only a country without allies, after a few wake-ups and with no open proposal, comes
        // this far. The power is worked out last because it is the dearest of the tests.
        const float power = powerRatio();
        const int64_t amount = TributeAmount(*country);
        if (power > 2.0f && provinceRatio > 1.5f && amount > 0) {
            // Lies above 1 and at most at 4, since the power is above 2 here. An acceptance of 60
            // and a factor of 2 give 120, less 0 to 49 by chance.
            const float f = std::min(power - 1.0f, 4.0f);
            auto action = std::make_unique<COfferTributeAction>(CIdRef(), own, tag, today,
                                                                CFixedPoint::FromThousandths(static_cast<int32_t>(amount)));
            action->SetCharacter(*m_diplomat);
            if (action->IsPossible() && action->CanSend()) {
                const float score = static_cast<float>(action->GetAcceptChance()) * f -
                                    static_cast<float>(AIRand() % 50) - penalty();
                AddCandidate(std::move(action), score);
            }
        }
    }
    ConsiderWarTarget(tag, desire);
}

void CAIDiplomacyAgent::ConsiderWarTarget(const CCountryTag& tag, float desire)
{
    const CCountry* country = GetCountry();
    CAIKing* king = King();
    if (country == nullptr || king == nullptr)
        return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    // A country that consolidates gets -1, the value for never. Below, that also withdraws a
    // target the King already has.
    float w = strategy.IsConsolidating() ? -1.0f : desire;
    if (w > 20.0f) {
        // Only the first entry whose country still exists and is not our ally is used; the break
        // ends the loop there. If that foe is another country bound to us by a truce, the desire
        // becomes 0 and we wait for him.
        for (const CAIStrategyEntry& entry : strategy.GetEntries(CAIStrategy::HOSTILITY)) {
            const CCountry* target = entry.GetCountry().GetCountry();
            if (target == nullptr || !target->Exists() || country->GetRelation(entry.GetCountry()).HasAlliance())
                continue;
            if (!SameIndex(entry.GetCountry(), tag) && country->GetRelation(entry.GetCountry()).HasTruce())
                w = 0.0f;
            // Scales the desire by how hated this country is beside that first foe: 60 with a
            // hostility of 100 against 200 becomes 30. The test keeps the divisor above 0.
            if (entry.GetValue() > 0)
                w *= static_cast<float>(strategy.GetHostilityTarget(tag)) / static_cast<float>(entry.GetValue());
            break;
        }
    }
    SetWarTargetCandidate(tag, w);
    // Only a negative desire withdraws a target. A 0, which may come from an unlucky draw, leaves
    // it in place.
    if (w < 0.0f && king->IsWarTarget(tag.GetIndex())) {
        king->RemoveWarTarget(tag.GetIndex());
        if (SameIndex(m_warTarget, tag)) {
            m_warTarget = CCountryTag();
            m_warTargetWeight = 0.0f;
        }
    }
}

// ---- War ----

namespace
{
// Two sides' regiments and power as the war desire counts them.
struct SSideStrength
{
    // Both sums start at 1, so the later divisions have a divisor even against a country without
    // any troops.
    float regiments = 1.0f;
    float power = 1.0f;

    void Add(const CCountry& country, float weight) { AddForces(Regiments(country), MilitaryPower(country), weight); }
    void AddForces(int32_t countryRegiments, float countryPower, float weight)
    {
        // A helper may count in part: 20 regiments at a weight of 0.5 add 10.
        regiments += weight * static_cast<float>(countryRegiments);
        power += weight * countryPower;
    }
};

// The country's home territory borders the other (or it has none).
bool HomeBorders(const CCountry& country, const CCountryTag& other)
{
    const CTerritory* home = country.GetCapitalTerritory();
    return home == nullptr || home->BordersCountry(other);
}

struct SRatioRow
{
    float above;
    float base;
};

// Read from the top, and the first row whose mark is exceeded answers, so the rows must stay in
// falling order. A ratio of 2.5 gives 50, and exactly 2.0 falls to the next row and gives 25.
constexpr std::array<SRatioRow, 10> kWarDesireByRatio = {{{6.0f, 120.0f},
                                                         {5.0f, 90.0f},
                                                         {4.0f, 80.0f},
                                                         {3.0f, 70.0f},
                                                         {2.0f, 50.0f},
                                                         {1.5f, 25.0f},
                                                         {1.25f, 10.0f},
                                                         {1.0f, 5.0f},
                                                         {0.75f, 0.0f},
                                                         {0.5f, -5.0f}}};
} // namespace

float WarDesireForRatio(float ratio, bool neighbourAtWar, bool humanOverLimit)
{
    for (const SRatioRow& row : kWarDesireByRatio)
        if (ratio > row.above)
            return row.base;
    // Reached at a ratio of 0.5 or less. GetWarDesire goes on with these values only if the
    // neighbour is already at war or a human is over his limit; otherwise it gives up.
    if (neighbourAtWar)
        return -10.0f;
    if (humanOverLimit)
        return 0.0f;
    return -1.0f;
}

bool CAIDiplomacyAgent::IsUnfitForWar() const
{
    const CCountry* country = GetCountry();
    // Any one reason is enough: a civil war, exhaustion above 0.1, more than 10 percent occupied,
    // a strategy that consolidates, or a revolt risk above 5. None of it depends on the target, so
    // a walk asks once.
    return country != nullptr && (country->IsInCivilWar() || country->GetWarExhaustion().GetThousandths() > 100 ||
                                  country->GetOccupiedPercent(true) > 10 || country->GetAIStrategy().IsConsolidating() ||
                                  RevoltRisk(*country) > 5.0f);
}

float CAIDiplomacyAgent::GetWarDesire(const CCountryTag& tag)
{
    return GetWarDesire(tag, IsUnfitForWar());
}

// Gives -1 for never, 0 for no wish at present, and otherwise a random share of the weighed
// desire. Callers rely on the difference: -1 removes a standing war target, 0 does not. Past the
// last test for never, a positive desire draws one random number.
float CAIDiplomacyAgent::GetWarDesire(const CCountryTag& tag, bool unfitForWar)
{
    constexpr float kNever = -1.0f;
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    if (country == nullptr || other == nullptr)
        return kNever;
    const CCountryTag& own = GetCountryTag();
    if (unfitForWar)
        return kNever;
    // Every test up to the sides' strength only reads the world and answers
    // "never" alone, so the cheap ones come first, before the declaration's.
    const bool neighbours = country->IsNeighbour(tag);
    // Uses the yearly table, which costs next to nothing beside the path search further down.
    if (!neighbours && IsDistant(tag))
        return kNever;
    const int32_t stability = country->GetStability().GetThousandths() / 1000;
    const bool humanOverLimit = IsHumanOverBadboyLimit(*other);
    if (stability < -1 && !humanOverLimit)
        return kNever;
    const CCountryRelation& relation = country->GetRelation(tag);
    if (relation.HasTruce())
        return kNever;
    const CAIStrategy& strategy = country->GetAIStrategy();
    const int32_t hostility = strategy.GetHostilityTarget(tag);
    const int32_t friendship = strategy.GetFriend(tag);
    // A country that controls less than a quarter of its own provinces is already being swallowed
    // by others. A friend without any hostility is spared as well.
    if (other->GetControlledProvinces().GetCount() < other->GetOwnedProvinces().GetCount() / 4 ||
        (friendship > 0 && hostility < 1))
        return kNever;
    // A country that does not border us needs a reason: a hostility of at least 1. Besides that, a
    // country that is not tribal leaves distant tribes alone.
    if (!neighbours) {
        if (country->GetGovernment().GetKind() != GOVERNMENT_TRIBAL && other->GetGovernment().GetKind() == GOVERNMENT_TRIBAL)
            return kNever;
        if (hostility < 1)
            return kNever;
    }
    // This action is not sent. It asks whether the herald could declare the war at all, and later
    // tells the stability cost. ChooseCharacters must have run before, or the herald is the null
    // character.
    CWarAction probe(CIdRef(), own, tag, false, GetToday());
    probe.SetCharacter(*m_herald);
    if (!probe.IsPossible() || !probe.CanSend())
        return kNever;
    const float ownRevolt = RevoltRisk(*country);
    if (!neighbours) {
        // A country that does not border us must be within reach of our armies, and if both have
        // ports our navy must be the larger. An equal navy is not enough.
        CTerritory* home = other->GetCapitalTerritory();
        if (home == nullptr || !CanReachTerritory(*country, *home))
            return kNever;
        if (country->HasAnyPort() && other->HasAnyPort() &&
            other->GetNavySize().GetThousandths() >= country->GetNavySize().GetThousandths())
            return kNever;
    }

    // The two sides.
    SSideStrength ours;
    SSideStrength theirs;
    // Our own regiments and power are the same for each target of a walk, so they are counted for
    // the first one and kept. Outside a walk they are counted afresh.
    if (m_walk.active) {
        if (!m_walk.forcesKnown) {
            m_walk.regiments = Regiments(*country);
            m_walk.power = MilitaryPower(*country);
            m_walk.forcesKnown = true;
        }
        ours.AddForces(m_walk.regiments, m_walk.power, 1.0f);
    } else {
        ours.Add(*country, 1.0f);
    }
    theirs.Add(*other, 1.0f);
    // Holds the indices already counted on our side, ourselves and the target first, so that a
    // country that is both ally and enemy's enemy does not add its troops twice.
    std::vector<int32_t> counted = {own.GetIndex(), tag.GetIndex()};
    const auto isCounted = [&counted](const CCountryTag& entry) {
        return std::find(counted.begin(), counted.end(), entry.GetIndex()) != counted.end();
    };
    if (!IsSmall(*country)) {
        // A small country does not count on helpers. Of the allies only those played by the
        // computer count, and only if the target's home territory borders them.
        for (const CCountryTag& ally : country->GetAllies()) {
            const CCountry* helper = ally.GetCountry();
            if (helper == nullptr || !IsAIControlled(ally) || isCounted(ally) || !HomeBorders(*other, ally))
                continue;
            counted.push_back(ally.GetIndex());
            ours.Add(*helper, 1.0f);
        }
        // Hostility decides how far the target's enemies count as our help: 200 gives a weight of
        // 0.5, and none gives no help at all.
        const float e = static_cast<float>(hostility) / 400.0f;
        if (e > 0.0f) {
            for (const CCountryTag& enemy : other->GetEnemies()) {
                const CCountry* helper = enemy.GetCountry();
                if (helper == nullptr || country->IsAtWarWith(enemy) || isCounted(enemy) || !HomeBorders(*other, enemy))
                    continue;
                counted.push_back(enemy.GetIndex());
                ours.Add(*helper, e);
            }
            if (other->IsInCivilWar())
                if (const CCountry* opponent = other->GetCivilWarOpponent().GetCountry();
                    opponent != nullptr && !isCounted(opponent->GetTag())) {
                    counted.push_back(opponent->GetTag().GetIndex());
                    ours.Add(*opponent, e);
                }
        }
    }
    // The other side gets a fresh list, so a country counted for us may be counted against us as
    // well.
    counted = {tag.GetIndex(), own.GetIndex()};
    if (other->IsSubject())
        if (const CCountry* overlord = other->GetOverlord().GetCountry();
            overlord != nullptr && other->GetOverlord().GetIndex() != 0 && !isCounted(other->GetOverlord())) {
            counted.push_back(other->GetOverlord().GetIndex());
            theirs.Add(*overlord, 1.0f);
        }
    // The allies of a small target are left out unless we own a single province or have no more
    // regiments than it has so far.
    if (!IsSmall(*other) || country->GetOwnedProvinces().GetCount() == 1 || ours.regiments <= theirs.regiments) {
        for (const CCountryTag& ally : other->GetAllies()) {
            const CCountry* helper = ally.GetCountry();
            if (helper == nullptr || isCounted(ally))
                continue;
            counted.push_back(ally.GetIndex());
            // An ally on our own border counts in full, one that borders only the target counts
            // half, and a remote one a third.
            const float weight = country->IsNeighbour(ally) ? 1.0f : (other->IsNeighbour(ally) ? 0.5f : 0.33f);
            theirs.Add(*helper, weight);
        }
    }
    // The mean of two ratios: 31 regiments to 16 and a power of 46 to 21 give about 1.94 and 2.19,
    // so 2.06, and the table answers 50.
    const float ratio = (ours.regiments / theirs.regiments + ours.power / theirs.power) * 0.5f;
    float w = WarDesireForRatio(ratio, neighbours && other->IsAtWar(), humanOverLimit);
    if (ratio <= 0.5f && !(neighbours && other->IsAtWar()) && !humanOverLimit)
        return kNever;
    // Hostility counts only with the stronger side, and in full from twice the strength on. With
    // 200 and a ratio of 1.5 it adds 100.
    if (ratio > 1.0f)
        w += static_cast<float>(hostility) * std::min(ratio - 1.0f, 1.0f);
    if (const float revolt = RevoltRisk(*other); revolt > 0.0f)
        w += revolt;
    w -= static_cast<float>(friendship);
    float badboy = Units(other->GetBadboy());
    if (humanOverLimit)
        badboy += 100.0f;
    // The repute of a country that does not border us moves us half as much, and this includes the
    // 100 for a human over the limit.
    if (!neighbours)
        badboy *= 0.5f;
    w += badboy;
    const float limit = Units(country->GetBadboyLimit());
    // Our own ill repute holds us back: 30 percent of the limit costs 60. A limit of 0 makes the
    // quotient zero or negative, and nothing is taken off.
    const float q = Units(country->GetBadboy()) / (limit == 0.0f ? -0.001f : limit);
    if (q > 0.05f)
        w -= 200.0f * q;
    const float r = static_cast<float>(relation.GetValue().GetThousandths()) / 1000.0f;
    // A good relation weighs twice as much as a bad one: 100 takes off 20, while -100 adds 10.
    w -= r > 0.0f ? r / 5.0f : r / 10.0f;
    if (!relation.HasCasusBelli()) {
        std::string why;
        // Without a casus belli the stability cost dampens the desire. The cost is capped by the
        // stability left above -3, so at stability 0 a cost of 5 counts as 3 and halves the
        // desire.
        const int32_t cost = std::min(probe.GetStabilityCost(why).GetThousandths() / 1000, stability + 3);
        w *= 1.0f - static_cast<float>(cost) / 6.0f;
    }
    if (w <= 0.0f)
        return 0.0f;
    // Turns the desire into a draw from 0 to its whole part. With 60.7 any number from 0 to 60 may
    // come, so a strong wish may still wait for a later wake-up.
    const int32_t n = std::max(1, Truncate(w));
    w = static_cast<float>(AIRand() % (n + 1));
    if (!neighbours) {
        float distance = 100000.0f;
        int32_t theirsId = 0;
        int32_t oursId = 0;
        FindClosestProvinces(tag, theirsId, oursId);
        if (const CProvince* from = FindProvince(theirsId); from != nullptr && FindProvince(oursId) != nullptr)
            distance = Units(from->GetDistanceTo(oursId));
        // Distance counts from 100 for a small target or our own offspring and from 200 for
        // others, and 1000 more brings the desire to 0. At 600 with a reach of 200 it is
        // multiplied by 0.6.
        const float reach = IsSmall(*other) || SameIndex(other->GetParent(), own) ? 100.0f : 200.0f;
        w *= 1.0f - std::min(1.0f, std::max(0.0f, distance - reach) / 1000.0f);
    }
    if (IsSmall(*country) && (other->GetOwnedProvinces().GetCount() > 1 || other->GetAllies().GetCount() > 0))
        w *= 0.5f;
    // Unrest at home divides the desire: a risk of 2 halves it, a risk of 0 leaves it unchanged.
    if (ownRevolt >= 0.0f)
        w /= 0.5f * ownRevolt + 1.0f;
    return w;
}

bool CAIDiplomacyAgent::TryDeclareWar()
{
    const CCountry* country = GetCountry();
    CAIKing* king = King();
    if (country == nullptr || king == nullptr)
        return false;
    const std::vector<SAIWarTarget> targets = king->GetWarTargets();
    // The King's targets are tried in his order, and the first that can be declared upon ends the
    // search, so one wake-up starts one war at most.
    for (const SAIWarTarget& target : targets) {
        if (!king->IsReadyToAttack(target.country))
            continue;
        const CCountryRelation& relation = country->GetRelation(target.country);
        // A tie of tribute blocks the declaration. The peacetime walk offers to cut it with a
        // score of 90000, so the war can follow at a later wake-up.
        if (relation.OtherReceivesTribute() || relation.OtherPaysTribute())
            continue;
        CWarAction action(CIdRef(), GetCountryTag(), target.country, false, GetToday());
        action.SetCharacter(*m_herald);
        // The command is refused while the envoy may not go yet.
        if (action.IsPossible() && action.CanSend() && !country->HasDiplomatCooldown(target.country.GetIndex())) {
            Post(action);
            return true;
        }
    }
    return false;
}

void CAIDiplomacyAgent::OnWarJoined(CCountry& first, CCountry& second)
{
    const CCountryTag& own = GetCountryTag();
    const CCountry* country = GetCountry();
    if (country == nullptr || !IsStarted())
        return;
    CCountryTag enemy;
    if (SameIndex(first.GetTag(), own))
        enemy = second.GetTag();
    else if (SameIndex(second.GetTag(), own))
        enemy = first.GetTag();
    else
        return;
    const CWar* war = WarBetween(*country, enemy);
    // Allies are called only while the war is still one against one. More members on a side mean
    // that others have joined already, and calling again at each of them would repeat the
    // requests.
    if (war == nullptr || war->GetAttackers().size() > 1 || war->GetDefenders().size() > 1)
        return;
    const std::vector<CCountryTag>& versus = Lists(war->GetAttackers(), own) ? war->GetDefenders() : war->GetAttackers();
    // Remembers who was sent, so that each ally gets an envoy of his own. The allies are taken
    // from a copy of the list, which stays the same while the commands go out.
    CList<CCharacter*> called;
    const std::vector<CCountryTag> allies(country->GetAllies().begin(), country->GetAllies().end());
    for (const CCountryTag& ally : allies) {
        const CCountry* helper = ally.GetCountry();
        if (helper == nullptr || SameIndex(ally, own))
            continue;
        const CCountryRelation& towardsEnemy = helper->GetRelation(enemy);
        // Passes over an ally who already fights the enemy, receives his tribute or is bound to
        // him by a truce.
        if (helper->IsAtWarWith(enemy) || towardsEnemy.OtherReceivesTribute() || towardsEnemy.HasTruce())
            continue;
        CCallAction action(CIdRef(), own, ally, versus, GetToday());
        ChooseEnvoy(action, &called, false);
        // Each call is posted at once and does not compete through AddCandidate, since all allies
        // should be asked and not just the best one. If no envoy is left, the action keeps none
        // and has to fail its own tests.
        if (action.IsPossible() && action.CanSend()) {
            if (CCharacter* envoy = action.GetCharacter())
                called.PushBack(envoy);
            Post(action);
        }
    }
}

// Picks the envoy for an action outside the three standing posts. With lowSkill it seeks an old
// man of little ability, otherwise the one best at this action. If nobody is free, the action is
// left as it was.
void CAIDiplomacyAgent::ChooseEnvoy(CDiplomaticAction& action, const CList<CCharacter*>* excluded, bool lowSkill) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    int64_t best = 0;
    CCharacter* choice = nullptr;
    const CAIKing* king = King();
    const std::vector<CIdRef> characters = country->GetCharacters();
    for (const CIdRef& reference : characters) {
        CCharacter* character = FindCharacter(reference);
        if (character == nullptr || !character->IsValid() || character->HasJob() ||
            !CanActAsEnvoy(*character, GetCountryTag()) || (excluded != nullptr && excluded->Contains(character)) ||
            (king != nullptr && king->IsEngagedToday(*character)))
            continue;
        const int32_t martial = Skill(*character, ATTRIBUTE_MARTIAL);
        int64_t value = 0;
        if (lowSkill) {
            const int32_t sum = (12 - Skill(*character, ATTRIBUTE_FINESSE)) + (12 - martial) +
                                (12 - Skill(*character, ATTRIBUTE_CHARISMA));
            // The age is a share of 36 years in thousandths. Skills of 4 each give a sum of 24; at
            // age 36 that makes 24000, at 18 it makes 12000, so the older man goes.
            const auto age = static_cast<int64_t>(
                std::floor((static_cast<double>(character->GetAge()) / 36.0 + 0.0005) * 1000.0));
            value = int64_t{sum} * 1000 * age / 1000;
        } else {
            // Martial skill lowers the value: at 6 of 12 the factor is 500, so an envoy skill of
            // 8.0 counts 4000. Of two equal envoys the poorer soldier is sent.
            const auto f = static_cast<int64_t>(std::floor((1.0 - static_cast<double>(martial) / 12.0 + 0.0005) * 1000.0));
            value = int64_t{action.GetEnvoySkill(*character).GetThousandths()} * f / 1000;
        }
        // An equal value replaces the choice, so the last of equals wins here, unlike in
        // ChooseCharacters. A value below 0 is not accepted.
        if (value >= best) {
            best = value;
            choice = character;
        }
    }
    if (choice != nullptr)
        action.SetCharacter(*choice);
}

// ---- At war ----

namespace
{
// The sides of the war as the country sees them.
struct SWarSides
{
    // Both pointers lead into the war's own lists. They hold no copy, so the sides must not be
    // kept longer than the war.
    const std::vector<CCountryTag>* own = nullptr;
    const std::vector<CCountryTag>* enemy = nullptr;
    bool weLead = false;
    bool theyLead = false;
};

SWarSides SidesOf(const CWar& war, const CCountryTag& own, const CCountryTag& enemy)
{
    SWarSides sides;
    // A country not found among the attackers is taken for a defender, so the caller must know
    // that it takes part in the war.
    const bool attacking = Lists(war.GetAttackers(), own);
    sides.own = attacking ? &war.GetAttackers() : &war.GetDefenders();
    sides.enemy = attacking ? &war.GetDefenders() : &war.GetAttackers();
    // The first country of a side is its leader. The enemy leads only if the very country we talk
    // to stands first there.
    sides.weLead = !sides.own->empty() && SameIndex(sides.own->front(), own);
    sides.theyLead = !sides.enemy->empty() && SameIndex(sides.enemy->front(), enemy);
    return sides;
}

bool HasOverlord(const CCountry& country)
{
    const CCountryTag& overlord = country.GetOverlord();
    return overlord.GetIndex() != 0 && overlord.GetLetters() != "XXX";
}

bool OwnsPortFor(const CProvince& province, const CCountry& country)
{
    return province.HasOwnedPort() && country.GetNumOfPorts() > 0;
}

// The cores of the claimant that the holder's provinces are, the highest
// base tax first (the first of equals in the holder's order), go into the
// terms while the budget lasts; each costs half its peace value. Within its
// budget means a province worth no more than twice what is left, when asked.
void GiveBackCores(const CCountry& holder, const CCountryTag& claimant, CPeaceOffer& terms, int32_t& budget,
                   bool withinBudget)
{
    // Each round walks the holder's provinces again, because HasCoreProvince removes what was just
    // added. The loop ends when nothing fits or the budget falls below 0, so without withinBudget
    // the last province may overdraw it.
    while (true) {
        CProvince* best = nullptr;
        int32_t bestTax = 0;
        for (const int32_t id : holder.GetOwnedProvinces()) {
            CProvince* province = FindProvince(id);
            if (province == nullptr || !province->IsCore(claimant) || terms.HasCoreProvince(*province) ||
                (withinBudget && CPeaceOffer::GetPeaceValue(*province) / 2 > budget))
                continue;
            // Base tax is compared in whole units, so 4.9 and 4.1 are equal and the first in the
            // list wins.
            const int32_t tax = province->GetBaseTax().GetThousandths() / 1000;
            if (best == nullptr || tax > bestTax) {
                best = province;
                bestTax = tax;
            }
        }
        if (best == nullptr)
            return;
        terms.AddCoreProvince(*best);
        budget -= CPeaceOffer::GetPeaceValue(*best) / 2;
        if (budget < 0)
            return;
    }
}

} // namespace

void CAIDiplomacyAgent::EvaluateWartimeActions()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryDatabase& countries = GetCountryDatabase();
    const CDate today = GetToday();
    // Handles one index. An enemy gets a peace considered; any other country is only asked for
    // passage, if our armies need it. The cooldown applies to both.
    const auto evaluate = [&](int32_t index) {
        const CCountry* other = countries.GetCountry(index);
        if (other == nullptr || index == GetCountryTag().GetIndex() || country->HasDiplomatCooldown(index))
            return;
        const CCountryTag& tag = other->GetTag();
        if (!tag.IsNormalCountry() || tag.GetLetters() == "XXX" || !other->Exists())
            return;
        if (country->GetRelation(index).IsAtWar()) {
            ConsiderPeace(tag);
            return;
        }
        if (m_accessNeeded.Contains(tag)) {
            auto action = std::make_unique<CMilitaryAccessAction>(CIdRef(), GetCountryTag(), tag, today);
            action->SetCharacter(*m_diplomat);
            if (action->IsPossible() && action->CanSend()) {
                // In war the request scores by its own chance, without the 500 it gets in peace,
                // and so competes with peace offers of 50 and more.
                const float s = static_cast<float>(action->GetAcceptChance() + 10) - HumanContactPenalty(tag);
                if (s > 0.0f)
                    AddCandidate(std::move(action), s);
            }
        }
    };
    // Only a country whose record is at war, or one we need access through,
    // is weighed: those are asked, in the database's order, each once. A
    // country of the access list that sits at another index than its tag's
    // (swapped by a civil war) could hide anywhere, and fewer records than
    // countries leave the rest unknown: then every one is asked.
    const int32_t count = countries.GetCount();
    std::vector<int32_t>& candidates = m_wartimeCandidates;
    candidates.clear();
    // Starts true only if there is a relation record for each country. Any tag of the access list
    // that does not sit at its own index makes it false, and then the full walk is used.
    bool inPlace = country->GetRelationCount() >= count;
    for (const CCountryTag& tag : m_accessNeeded) {
        const CCountry* at = countries.GetCountry(tag.GetIndex());
        inPlace = inPlace && at != nullptr && at->GetTag() == tag;
        candidates.push_back(tag.GetIndex());
    }
    if (!inPlace) {
        for (int32_t index = 0; index < count; ++index)
            evaluate(index);
        return;
    }
    for (const int32_t index : country->GetRecordsAtWar())
        if (index < count)
            candidates.push_back(index);
    // Sorting and removing doubles restores the order of the full walk. A country may be in both
    // lists, and weighing it twice would also draw its random numbers twice.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int32_t index : candidates)
        evaluate(index);
}

// Decides whether this is the time to talk, and how: annex, demand, offer a white peace or
// concede. Most of it consists of reasons to wait. What is left becomes a chance in percent that
// is drawn at each wake-up, so the same state of war may pass several times before an offer goes
// out.
void CAIDiplomacyAgent::ConsiderPeace(const CCountryTag& tag)
{
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    const CCountryTag& own = GetCountryTag();
    if (country == nullptr || other == nullptr || SameIndex(tag, own))
        return;
    const CWar* war = WarBetween(*country, tag);
    if (war == nullptr || war->GetAttackers().empty() || war->GetDefenders().empty())
        return;
    const SWarSides sides = SidesOf(*war, own, tag);
    // Counted from our side: negative while we lose, 100 at a complete victory.
    const int32_t ws = war->GetWarScore(own, tag);
    // Two mere members of their sides do not settle a peace between them; one of the two must
    // lead.
    if (!sides.weLead && !sides.theyLead)
        return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    const CDate today = GetToday();

    // Annexation of a beaten country within reach.
    const CProvince* theirCapital = other->GetCapitalProvince();
    // A country that can be annexed and reached is taken with a score above the other actions,
    // unless we want it as a vassal by 200 or more. The return stands outside the send test, so no
    // lesser peace is weighed instead while the annexation has to wait.
    if (country->CanAnnex(tag) &&
        (country->IsNeighbour(tag) ||
         (theirCapital != nullptr && theirCapital->HasOwnedPort() && country->GetNumOfPorts() > 0)) &&
        strategy.GetVassalTarget(tag) < 200) {
        CPeaceOffer terms;
        terms.SetDemand(true);
        terms.SetAnnex(true);
        auto action = std::make_unique<CPeaceAction>(CIdRef(), own, tag, today, terms);
        action->SetCharacter(*m_diplomat);
        if (action->CanSend())
            AddCandidate(std::move(action), 99999.0f);
        return;
    }
    // A subject that fights in the same war as its overlord is passed over, since the peace has to
    // be made with the overlord.
    if (HasOverlord(*other)) {
        const CWar* overlordWar = WarBetween(*other, other->GetOverlord());
        if (overlordWar == war)
            return;
    }
    int32_t readiness = country->GetWarSituation();
    const int32_t monthsAtWar = Months(today) - Months(war->GetStartDate());
    const auto sinceAction = static_cast<float>(Months(today) - Months(war->GetActionDate()));

    // A long war far away wears the readiness down.
    if (monthsAtWar >= 50 && ws < 25) {
        bool bordersEnemy = false;
        for (const CTerritory* territory : country->GetTerritories())
            for (const CCountryTag& enemy : *sides.enemy)
                bordersEnemy = bordersEnemy || (territory != nullptr && territory->BordersCountry(enemy));
        if (!bordersEnemy) {
            bool naval = false;
            if (country->HasNavalSuperiority())
                for (const CUnit* unit : country->GetUnits())
                    naval = naval || !unit->GetSubunits().empty();
            bool wearDown = true;
            for (CTerritory* territory : other->GetTerritories()) {
                if (territory == nullptr || territory->GetProvinces().empty())
                    continue;
                // The enemy still counts as within reach if it is not marked distant, or if we
                // rule the sea and can reach one of its territories. One such territory is enough
                // to keep the readiness as it is.
                if ((naval && CanReachTerritory(*country, *territory)) || !IsDistant(tag)) {
                    wearDown = false;
                    break;
                }
            }
            if (wearDown) {
                // Sixty months take 60 from the readiness, but only 30 while we are ahead. It does
                // not fall below 0.
                float f = static_cast<float>(monthsAtWar);
                if (ws > 0)
                    f *= 0.5f;
                readiness = std::max(0, readiness - RoundToInt(f));
            }
        }
    }
    // While the score is within 9 either way, the war must first last a while: a readiness of 80
    // asks for 19.2 months, rounded to 19, and one of 25 or less for 6.
    const float shortest = std::max(static_cast<float>(readiness) * 24.0f / 100.0f, 6.0f);
    if (ws >= -9 && ws <= 9 && monthsAtWar < RoundToInt(shortest))
        return;
    if (HumanContactPenalty(tag) >= 160.0f)
        return;

    // Our side is counted as the other's enemies and theirs as ours, which takes in all who fight,
    // also in other wars. Both start at 1, so the ratio has a divisor. Above 1 it means that the
    // enemy is stronger.
    float ownPower = 1.0f;
    for (const CCountryTag& enemy : other->GetEnemies())
        if (const CCountry* side = enemy.GetCountry())
            ownPower += MilitaryPower(*side);
    float enemyPower = 1.0f;
    for (const CCountryTag& enemy : country->GetEnemies())
        if (const CCountry* side = enemy.GetCountry())
            enemyPower += MilitaryPower(*side);
    const float ratio = enemyPower / ownPower;
    int32_t a = 0;
    int32_t b = 0;
    if (Lists(*sides.enemy, tag)) {
        a = strategy.GetConquestValueAgainst(tag, false, false);
        b = strategy.GetConquestValueAgainst(tag, true, false);
    }

    if (ws <= -10) {
        // Losing.
        float x = static_cast<float>(80 - readiness);
        if (sides.weLead)
            x -= 10.0f;
        if (a > 0)
            x -= 10.0f;
        else
            x = static_cast<float>(RoundToInt(x + 3.0f * sinceAction));
        if (ws < -50)
            x = static_cast<float>(Truncate(x - 0.5f * static_cast<float>(ws)));
        const int32_t occupied = GetOccupiedPercent(own);
        // With practically all our land occupied, the 400 puts the chance well above 100, so peace
        // is sought at once.
        if (occupied >= 99)
            x += 400.0f;
        else
            x = static_cast<float>(RoundToInt(x + static_cast<float>(occupied) * ratio));
        const int32_t chance = Truncate(x) / 2;
        // A chance of 0 or below returns as well, because the drawn number is not negative.
        if (AIRand() % 100 >= chance)
            return;
        // With a third or more of our land lost and no more readiness than that share, only a
        // human enemy is offered concessions. In milder cases a white peace is tried.
        if (occupied >= 33 && readiness <= occupied) {
            if (!IsAIControlled(tag))
                OfferConcessions(tag);
        } else {
            OfferWhitePeace(tag);
        }
        return;
    }

    // Winning, or holding even.
    int32_t maxOther = 0;
    std::vector<CCountryTag> doomed;
    bool annexable = false;
    for (const CCountryTag& member : *sides.enemy) {
        const CCountry* enemy = member.GetCountry();
        if (enemy == nullptr)
            continue;
        if (!SameIndex(member, tag)) {
            // Other members of the enemy side that are almost wholly occupied. More than one of
            // them makes us wait below, as they may soon be taken whole.
            if (enemy->GetOccupiedPercent(true) >= 99)
                doomed.push_back(member);
            maxOther = std::max(maxOther, strategy.GetConquestValueAgainst(member, false, false));
        }
        // Looks for a small enemy whose fall is near. If we besiege its capital but do not hold it
        // yet, nothing is offered at all, so that the siege can end.
        if (IsSmall(*enemy)) {
            const CProvince* capital = enemy->GetCapitalProvince();
            if (capital != nullptr && SameIndex(capital->GetControllerOrBesieger(), own) &&
                !SameIndex(capital->GetController(), own))
                return;
            // The capital's controller is the one who could annex; while the member still holds it
            // himself, we are taken to be the one.
            const CCountryTag holder = capital != nullptr && !SameIndex(capital->GetController(), member)
                                           ? capital->GetController()
                                           : own;
            if (SameIndex(holder, own) && strategy.GetVassalTarget(tag) >= 200)
                continue;
            const CCountry* taker = holder.GetCountry();
            if (taker != nullptr && Lists(*sides.own, holder) && !taker->IsSubject() && taker->IsNeighbour(member) &&
                (SameIndex(sides.own->front(), holder) || SameIndex(sides.enemy->front(), member)))
                annexable = true;
        } else if (!country->GetReligion().GetAnnex() && enemy->GetReligion().GetAnnex() &&
                   country->IsNeighbour(member)) {
            annexable = true;
        }
    }
    // With an annexation in sight, high readiness and no strong enemy, a peace with the leader
    // would end the war too early, so we fight on. A small country does not take that risk.
    if (sides.theyLead && annexable && readiness > 70 && ratio < 1.5f && !IsSmall(*country))
        return;
    const int32_t owned = other->GetOwnedProvinces().GetCount();
    int32_t held = 0;
    int32_t ours = 0;
    for (const int32_t id : other->GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id)) {
            // Counts two things: provinces lost to anyone, and those among them that we hold
            // ourselves. The first gives the occupied share, the second helps a member that does
            // not lead.
            if (!SameIndex(province->GetController(), tag))
                ++held;
            if (SameIndex(province->GetController(), own))
                ++ours;
        }
    const int32_t occupiedShare = owned > 0 ? RoundToInt(static_cast<float>(held) * 100.0f / static_cast<float>(owned)) : 0;
    // A score of 5 with a readiness of 20 gives 25, so we are content with a white peace. A score
    // of 20 with a readiness of 50 demands terms instead.
    const bool giveIn = ws + readiness <= 33;
    if (!giveIn && sides.theyLead && sides.weLead) {
        if (doomed.size() > 1)
            return;
        // When both sides' leaders talk, a peace would cover the whole war. If this enemy is not
        // yet beaten as far as we want and another member is worth more to us, we wait.
        if (b < a && a < maxOther)
            return;
    }
    // Low readiness and a score above 50 press for peace: a readiness of 60 and a score of 70 give
    // 40 + 70 = 110. A full score of 100 sets it to 100.
    int32_t base = 100 - readiness;
    if (ws > 50)
        base += ws;
    if (ws == 100)
        base = 100;
    // A country that broke away from us and attacks us. Its war does not grow more likely to end
    // with time, and further down its chance is halved.
    const bool rebel = SameIndex(other->GetParent(), own) && Lists(war->GetAttackers(), tag);
    if (!rebel && monthsAtWar > 24)
        base = RoundToInt(static_cast<float>(base) + 5.0f * sinceAction);
    if (giveIn) {
        base += 5;
    } else {
        // If the first province we want borders us, is not their capital and is not in our hands
        // yet, the chance is halved, which gives the armies time to take it.
        std::vector<CAIStrategyEntry> wanted;
        strategy.CollectConquestProvinces(tag, wanted, false, false);
        if (!wanted.empty())
            if (const CProvince* province = FindProvince(wanted.front().GetProvince());
                province != nullptr && province->BordersCountry(own) && province->GetId() != other->GetCapital() &&
                !SameIndex(province->GetController(), own))
                base /= 2;
    }
    if (!sides.weLead)
        base += 6 * ours;
    int32_t chance = base / 2;
    // When the two conquest values agree, the chance becomes 100. If we lead, are the stronger and
    // have reached less than three quarters after under 72 months, it becomes 0 and the war goes
    // on.
    if (a > 0) {
        if (b == a)
            chance = 100;
        else if (!giveIn && ratio < 1.0f && static_cast<float>(b) / static_cast<float>(a) < 0.75f && sides.weLead &&
                 monthsAtWar < 72)
            chance = 0;
    }
    // Almost complete occupation overrides what was decided above, even a chance of 0, since the
    // draw is below 100.
    if (occupiedShare >= 99)
        chance += 1000;
    else if (rebel)
        chance /= 2;
    if (AIRand() % 100 < chance) {
        if (giveIn)
            OfferWhitePeace(tag);
        else
            DemandPeace(tag);
    }
}

// Builds a demand worth as much as x, a budget of war score that falls with each term added. The
// order of the terms is their order of importance: tribute of a would-be vassal, then land, then
// money for what is left.
void CAIDiplomacyAgent::DemandPeace(const CCountryTag& tag)
{
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    const CCountryTag& own = GetCountryTag();
    if (country == nullptr || other == nullptr)
        return;
    const CWar* war = WarBetween(*country, tag);
    if (war == nullptr)
        return;
    const SWarSides sides = SidesOf(*war, own, tag);
    std::vector<CCountryTag> parties;
    // If the other leads its side, land of any member can be asked for; otherwise only its own.
    // With more than one party no tribute is asked.
    if (sides.theyLead)
        parties = *sides.enemy;
    else
        parties.push_back(tag);
    const CAIStrategy& strategy = country->GetAIStrategy();
    int32_t total = 0;
    for (const CCountryTag& party : parties)
        total += strategy.GetConquestValueAgainst(party, false, true);
    const int32_t ws = war->GetWarScore(own, tag);
    const CDate today = GetToday();
    const int32_t monthsAtWar = Months(today) - Months(war->GetStartDate());
    const int32_t sinceAction = Months(today) - Months(war->GetActionDate());
    // Starts at 20 against the computer and at 30 against a human, 10 less if we do not lead.
    // Leading for 30 months, 3 of them since the last action, with a score of 40 gives 20 - 11 +
    // 40 = 49.
    int32_t x = IsAIControlled(tag) ? 20 : 30;
    if (!sides.weLead)
        x -= 10;
    x = x - std::min(monthsAtWar / 6 + 2 * sinceAction, 40) + ws;
    x = std::min(x, 100);
    // Nothing left to demand with, so the talks turn into a white peace.
    if (x <= 0) {
        OfferWhitePeace(tag);
        return;
    }
    CPeaceOffer terms;
    terms.SetDemand(true);
    const bool alone = parties.size() == 1;
    // The full rate of 30 percent of TributeAmount costs 40 of the budget. An income of 50.0 gives
    // a rate of 3.0, so a budget of 20 buys a tribute of 1.5 and is then used up. Half the income
    // is the upper bound.
    const auto tribute = [&]() {
        const int64_t income = int64_t{other->GetAveragedIncome().GetThousandths()} * 500 / 1000;
        const int64_t tr = TributeAmount(*other) * 300 / 1000;
        const float f = static_cast<float>(tr) / 1000.0f;
        if (f <= 0.0f)
            return;
        const float y = static_cast<float>(x) * f / 40.0f;
        const float z = std::min(static_cast<float>(income) / 1000.0f, y);
        if (z > 0.0f) {
            terms.SetTribute(CFixedPoint::FromThousandths(static_cast<int32_t>(std::floor((z + 0.0005f) * 1000.0f))));
            x -= Truncate(z * 40.0f / f);
        }
    };
    // Taken before the land, so a country we want as a vassal keeps its provinces: the tribute
    // uses up the budget, or nearly so.
    if (strategy.GetVassalTarget(tag) > 0 && ws > 0 && !other->IsSubject() && sides.weLead && alone)
        tribute();

    const auto reachable = [&](const CProvince& province) {
        return province.BordersCountry(own) || OwnsPortFor(province, *country);
    };
    // Land counts as ours to ask for if we control it, or if the enemy himself still holds a core
    // of ours. What a third country occupies is left out.
    const auto heldForUs = [&](const CProvince& province, const CCountryTag& party) {
        return SameIndex(province.GetController(), own) ||
               (SameIndex(province.GetController(), party) && province.IsCore(own));
    };
    const auto isParty = [&](const CCountryTag& owner) {
        return owner.GetIndex() != 0 && owner.GetLetters() != "XXX" && Lists(parties, owner);
    };
    const CMap* map = GetMap();
    // A set conquest value answers directly. If nothing is wanted of these parties at all, the
    // plain worth decides. Otherwise a province gets 1 to 5, plus half the value of wanted
    // neighbours we cannot reach yet: a worth of 6 beside a goal of 80 gives 3 + 40 = 43.
    const auto provinceValue = [&](const CProvince& province) {
        const int32_t conquest = strategy.GetConquestValue(province.GetId());
        if (conquest != 0)
            return conquest;
        const float worth = GetProvinceWorth(province);
        if (total <= 0)
            return RoundToInt(worth);
        int32_t v = std::clamp(Truncate(0.5f * worth), 1, 5);
        if (const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr)
            for (const CAdjacency& adjacency : place->GetAdjacencies()) {
                const CProvince* next = FindProvince(adjacency.neighbour);
                if (next == nullptr || !isParty(next->GetOwner()) || reachable(*next))
                    continue;
                if (const int32_t value = strategy.GetConquestValue(next->GetId()); value > 0)
                    v += value / 2;
            }
        return v;
    };
    const auto neighboursTerms = [&](const CProvince& province) {
        if (const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr)
            for (const CAdjacency& adjacency : place->GetAdjacencies())
                if (const CProvince* next = FindProvince(adjacency.neighbour); next != nullptr && terms.HasProvince(*next))
                    return true;
        return false;
    };
    // Picks provinces while the demand lasts; `beyond` for those past our
    // borders and shores that join ones already asked for.
    const auto pickProvinces = [&](bool beyond) {
        // Takes the most valued province that still fits the budget, then looks again, since a new
        // pick can open others. As nothing dearer than the budget passes, it does not fall below 0
        // here, and the loop ends when no province is left.
        while (x > 0) {
            CProvince* best = nullptr;
            int32_t bestValue = 0;
            for (const CCountryTag& party : parties) {
                const CCountry* owner = party.GetCountry();
                if (owner == nullptr)
                    continue;
                for (const int32_t id : owner->GetOwnedProvinces()) {
                    CProvince* province = FindProvince(id);
                    if (province == nullptr || reachable(*province) == beyond || !heldForUs(*province, party) ||
                        id == owner->GetCapital() || terms.HasProvince(*province) ||
                        CPeaceOffer::GetProvinceValue(*province) > x)
                        continue;
                    if (beyond && !neighboursTerms(*province))
                        continue;
                    // Past our borders only provinces with a conquest value of their own count, so
                    // no filler land is collected there.
                    const int32_t v = beyond ? strategy.GetConquestValue(id) : provinceValue(*province);
                    if (v > 0 && (best == nullptr || v > bestValue)) {
                        best = province;
                        bestValue = v;
                    }
                }
            }
            if (best == nullptr)
                return;
            terms.AddProvince(*best);
            x -= CPeaceOffer::GetProvinceValue(*best);
            if (x < 0)
                return;
        }
    };
    // The order is needed: the second pass accepts only provinces that touch one already in the
    // terms, and these come from the first.
    pickProvinces(false);
    pickProvinces(true);

    if (x > 0 && strategy.GetThreat(tag) > strategy.GetHostilityTarget(tag)) {
        GiveBackCores(*country, tag, terms, x, true);
    }
    if (x > 0 && ws > 0 && !other->IsSubject() && sides.weLead && country->IsNeighbour(tag) &&
        other->GetOwnedProvinces().GetCount() <= country->GetOwnedProvinces().GetCount() / 2 && alone)
        tribute();
    // Each point left asks for 10 of the treasury, though not more than the other has: 5 points
    // ask for 50, or 30 if that is all there is.
    if (x > 0)
        terms.SetTreasury(std::min(10 * x, other->GetTreasury().GetThousandths() / 1000));
    terms.SetupSides(own, tag);
    auto action = std::make_unique<CPeaceAction>(CIdRef(), own, tag, today, terms);
    action->SetCharacter(*m_diplomat);
    if (!action->CanSend())
        return;
    // The computer's answer can be foreseen, so a demand with 25 or less is not sent to it. A
    // human is asked in any case.
    if (action->GetAcceptChance() <= 25 && IsAIControlled(tag))
        return;
    const int32_t bonus = !sides.weLead || !sides.theyLead ? 20 : 0;
    // Terms worth 0 score 500, or 700 if one of the two does not lead its side, so demands stand
    // above white peaces and most plots.
    AddCandidate(std::move(action), 10.0f * static_cast<float>(terms.GetValue() + 50 + bonus));
}

void CAIDiplomacyAgent::OfferWhitePeace(const CCountryTag& tag)
{
    const CCountry* other = tag.GetCountry();
    if (other == nullptr)
        return;
    // An empty offer, with no land, money or tribute, is what makes the peace a white one.
    auto action = std::make_unique<CPeaceAction>(CIdRef(), GetCountryTag(), tag, GetToday(), CPeaceOffer());
    action->SetCharacter(*m_diplomat);
    // A separate peace with a country that does not lead its side cannot
    // be sent.
    if (!action->CanSend())
        return;
    // Ten provinces give 60. The constant 50 alone does not pass the posting bar, which is strict.
    AddCandidate(std::move(action), static_cast<float>(other->GetOwnedProvinces().GetCount() + 50));
}

void CAIDiplomacyAgent::OfferConcessions(const CCountryTag& tag)
{
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    const CCountryTag& own = GetCountryTag();
    if (country == nullptr || other == nullptr)
        return;
    const CWar* war = WarBetween(*country, tag);
    const int32_t ws = war != nullptr ? war->GetWarScore(own, tag) : 0;
    // A score of -60 gives 12 points to concede, and three times that, 36, once more than 40
    // percent of our land is occupied.
    int32_t y = -ws / 5;
    if (GetOccupiedPercent(own) > 40)
        y = 3 * (-ws / 5);
    CPeaceOffer terms;
    terms.SetDemand(false);
    if (y > 0) {
        GiveBackCores(*other, own, terms, y, false);
    }
    if (y > 10) {
        const CCultureGroup& ownGroup = country->GetPrimaryCulture().GetCultureGroup();
        const CCultureGroup& theirGroup = other->GetPrimaryCulture().GetCultureGroup();
        while (true) {
            // Picks the province that hurts least to lose, and the capital is not offered. Each
            // round starts over without those already in the terms.
            CProvince* best = nullptr;
            double bestGift = 0.0;
            for (const int32_t id : country->GetControlledProvinces()) {
                CProvince* province = FindProvince(id);
                if (province == nullptr || !SameIndex(province->GetOwner(), own) || id == country->GetCapital() ||
                    terms.HasProvince(*province))
                    continue;
                // A province of no base tax is given first.
                const double tax = static_cast<double>(province->GetBaseTax().GetThousandths()) / 1000.0;
                // A base tax of 2 gives 0.5, doubled for a foreign culture group, doubled again if
                // that is the enemy's, so 2.0. Away from the enemy's border it drops to 0.04, so
                // such land goes last.
                double gift = tax > 0.0 ? 1.0 / tax : std::numeric_limits<double>::infinity();
                if (&province->GetCulture().GetCultureGroup() != &ownGroup)
                    gift *= 2.0;
                if (&province->GetCulture().GetCultureGroup() == &theirGroup)
                    gift *= 2.0;
                if (province->IsCore(tag))
                    gift *= 2.0;
                if (!province->BordersCountry(tag))
                    gift /= 50.0;
                if (best == nullptr || gift > bestGift) {
                    best = province;
                    bestGift = gift;
                }
            }
            if (best == nullptr)
                break;
            terms.AddProvince(*best);
            // Land weighs double against the points, and the loop stops once they are below 0. The
            // last province may thus give more than was planned.
            y -= 2 * CPeaceOffer::GetPeaceValue(*best);
            if (y < 0)
                break;
        }
    }
    // What is left over is paid in money, 10 for each point, within what our treasury holds.
    if (y > 0)
        terms.SetTreasury(std::min(10 * y, country->GetTreasury().GetThousandths() / 1000));
    terms.SetupSides(own, tag);
    auto action = std::make_unique<CPeaceAction>(CIdRef(), own, tag, GetToday(), terms);
    action->SetCharacter(*m_diplomat);
    if (!action->CanSend())
        return;
    AddCandidate(std::move(action), static_cast<float>(other->GetOwnedProvinces().GetCount() + 50));
}

float CAIDiplomacyAgent::GetProvinceWorth(const CProvince& province) const
{
    const CCountry* country = GetCountry();
    const float tax = Units(province.GetBaseTax());
    float worth = tax;
    if (country == nullptr)
        return worth;
    // The bonuses add up. A base tax of 4 on a core of ours with our primary culture gives 4 + 40
    // + 8 + 12 = 64, since the same culture also means the same group.
    if (province.IsCore(GetCountryTag()))
        worth += 10.0f * tax;
    if (&province.GetCulture().GetCultureGroup() == &country->GetPrimaryCulture().GetCultureGroup())
        worth += 2.0f * tax;
    if (&province.GetCulture() == &country->GetPrimaryCulture())
        worth += 3.0f * tax;
    return worth;
}

int32_t CAIDiplomacyAgent::GetOccupiedPercent(const CCountryTag& tag) const
{
    const CCountry* country = tag.GetCountry();
    if (country == nullptr)
        return 0;
    int32_t owned = 0;
    int32_t held = 0;
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id); province != nullptr && SameIndex(province->GetOwner(), tag)) {
            ++owned;
            if (!SameIndex(province->GetController(), tag))
                ++held;
        }
    return owned > 0 ? RoundToInt(100.0f * static_cast<float>(held) / static_cast<float>(owned)) : 0;
}

// ---- Prisoners and plots ----

namespace
{
// A whole-number skill in thousandths scaled by years / age, as fixed point
// (floored); an age of 0 counts as 1.
int64_t YouthFactor(int32_t years, int32_t age)
{
    // At the given age the factor is 1000, and it falls with the years: 18 over an age of 36 gives
    // 500. A younger man gets more than 1000. Half a thousandth is added so that the floor does
    // not lose one.
    const double ratio = static_cast<double>(years) / static_cast<double>(std::max(age, 1));
    return static_cast<int64_t>(std::floor((ratio + 0.0005) * 1000.0));
}

int32_t LoyalRegiments(const CCharacter& character)
{
    return static_cast<int32_t>(character.GetLoyalSubunits().size());
}

// The worth of a character of the other court as the target of a plot, by
// the job he holds; 0 for none.
int64_t JobWorth(const CCharacter& character)
{
    // Army officers count by martial skill and holders of state posts by finesse, so a general
    // with 7 is worth 7000. The factor of 1000 keeps the sum on the scale of the loyalty it is
    // combined with.
    const CJob& job = character.GetJob();
    if (job.IsUnitJob())
        return 1000 * int64_t{Skill(character, ATTRIBUTE_MARTIAL)};
    if (job.IsCountryJob())
        return 1000 * int64_t{Skill(character, ATTRIBUTE_FINESSE)};
    return 0;
}
} // namespace

void CAIDiplomacyAgent::EvaluateHordes()
{
    const CCountry* country = GetCountry();
    const CHordes* hordes = GetHordes();
    if (country == nullptr || hordes == nullptr)
        return;
    const CCountryTag& own = GetCountryTag();
    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    const CDate today = GetToday();

    // The hordes holding our land or standing in it, each once.
    std::vector<CHorde*> inReach;
    // A horde may be met in several provinces. Without this test it would be weighed once for each
    // of them, with fresh offers every time.
    const auto reach = [&inReach](CHorde* horde) {
        if (horde != nullptr && std::find(inReach.begin(), inReach.end(), horde) == inReach.end())
            inReach.push_back(horde);
    };
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // Land lost to someone else leads to the horde that has the province on its list; foreign
        // units in our land lead to theirs. Units of other countries are looked up too and give
        // null if they belong to no horde.
        if (!SameIndex(province->GetController(), province->GetOwner()))
            reach(hordes->FindHordeContaining(*province));
        for (const CUnit* unit : province->GetUnits())
            if (unit != nullptr && !SameIndex(unit->GetOwner(), own))
                reach(hordes->FindHorde(*unit));
    }
    if (inReach.empty())
        return;

    // Our strength is scaled by the war situation in percent, so an army that is not ready counts
    // for less against the horde.
    const float readiness = static_cast<float>(country->GetWarSituation()) / 100.0f;
    const float strength = ArmyStrength(*country) * readiness;
    const int64_t payRate = GetDefines().GetCountry(17).GetThousandths();
    // Sent, the barbarians would neither hold nor kill the envoy.
    const auto ready = [](CDiplomaticAction& action, CCharacter& envoy, const CUnit& army) {
        // The army and the envoy are set before anything is asked, as the action's tests and
        // chances concern exactly these two.
        action.SetHordeArmy(army);
        action.SetCharacter(envoy);
        return action.IsPossible() && action.CanSend() && action.GetKillChance() < 25 &&
               action.GetImprisonChance() < 25;
    };
    for (CHorde* horde : inReach) {
        const CUnit* army = horde->GetArmy();
        if (army == nullptr)
            continue;
        // All hordes answer under the same tag, so its cooldown closes the talks with the rest as
        // well and the method ends.
        if (country->HasDiplomatCooldown(barbarians.GetIndex()))
            return;
        // An army of no strength is nothing to bargain with.
        const float hordeStrength = Units(army->GetTotalStrength());
        if (hordeStrength <= 0.0f)
            continue;
        const float ratio = strength / hordeStrength;
        // Widened to 64 bits by the rate, so the product of two values in thousandths does not
        // overflow before it is divided.
        const int64_t paymentBase = payRate * horde->GetStrength().GetThousandths() / 1000;

        // What our provinces on the horde's list would give it to settle.
        std::vector<int32_t> owned;
        horde->CollectProvincesOwnedBy(own, owned);
        const auto n = static_cast<int32_t>(owned.size());
        float settleValue = 0.0f;
        bool landPaid = false;
        if (n > 0) {
            float civilization = 0.0f;
            float freedmen = 0.0f;
            for (const int32_t id : owned)
                if (const CProvince* province = FindProvince(id)) {
                    civilization += Units(province->GetCivilizationValue());
                    freedmen += Units(province->GetPopulation(1));
                }
            civilization /= static_cast<float>(n);
            freedmen /= static_cast<float>(n);
            // Keeps the division below from meeting a 0 where no such people live.
            if (freedmen <= 0.0f)
                freedmen = 0.01f;
            const float share = static_cast<float>(paymentBase) / 1000.0f / static_cast<float>(n);
            // An average civilisation of 30 against the horde's 10, a share of 0.5 and 5 people
            // give 20 * 0.5 / 5 = 2. The more the land is above the horde, the higher the value,
            // and it is subtracted from the chance of the settlement.
            settleValue = (civilization - Units(horde->GetCivilizationValue())) * share / freedmen;
            landPaid = share > 0.0f;
        }

        // Between 1 and 1.25 times the horde's strength both a surrender and a payoff are weighed,
        // and the better score decides.
        if (ratio > 1.0f) {
            auto action = std::make_unique<CBarbarianSurrenderAction>(CIdRef(), own, barbarians, today);
            if (ready(*action, *m_herald, *army)) {
                const float score = 6.0f * static_cast<float>(action->GetAcceptChance());
                AddCandidate(std::move(action), score);
            }
        }
        if (ratio < 1.25f) {
            // A treasury in debt counts as 0, so a negative sum is not offered.
            const CFixedPoint treasury = CFixedPoint::FromThousandths(std::max(0, country->GetTreasury().GetThousandths()));
            auto action = std::make_unique<CBarbarianPayoffAction>(CIdRef(), own, barbarians, today, treasury);
            if (ready(*action, *m_diplomat, *army)) {
                // No more than it takes: halved while the barbarians would
                // surely take it.
                int32_t accept = action->GetAcceptChance();
                while (accept > 90) {
                    const int64_t amount = int64_t{action->GetAmount().GetThousandths()} * 1000 / 2000;
                    action->SetAmount(CFixedPoint::FromThousandths(static_cast<int32_t>(amount)));
                    accept = action->GetAcceptChance();
                }
                AddCandidate(std::move(action), 5.0f * static_cast<float>(accept));
            }
        }
        if (n > 0 && (!landPaid || ratio < 0.75f)) {
            auto action = std::make_unique<CBarbarianSettleAction>(CIdRef(), own, barbarians, today);
            if (ready(*action, *m_diplomat, *army)) {
                float score = 3.0f * (static_cast<float>(action->GetAcceptChance()) - settleValue);
                if (landPaid)
                    score *= 0.5f;
                // The weaker we are, the more settling the horde appeals: a ratio of 0.5 doubles
                // the score. The bound of 0.2 limits this to five times.
                score /= std::max(ratio, 0.2f);
                AddCandidate(std::move(action), score);
            }
        }
    }
}

void CAIDiplomacyAgent::EvaluateReleases()
{
    const CCountry* country = GetCountry();
    CAIKing* king = King();
    if (country == nullptr || king == nullptr)
        return;
    const CCountryTag& own = GetCountryTag();
    const std::vector<CIdRef> characters = country->GetCharacters();
    for (const CIdRef& reference : characters) {
        CCharacter* prisoner = FindCharacter(reference);
        if (prisoner == nullptr || !prisoner->IsValid() || !prisoner->IsPrisoner())
            continue;
        // Prisoners are part of our own court's list. Their home must be a living country other
        // than ours, not one we mean to attack and not one we sent an envoy to lately.
        const CCountryTag& home = prisoner->GetPrisonerHome();
        const CCountry* homeCountry = home.GetCountry();
        if (home.GetIndex() == 0 || !home.IsNormalCountry() || home.GetLetters() == "XXX" || homeCountry == nullptr ||
            !homeCountry->Exists() || SameIndex(home, own) || king->IsWarTarget(home.GetIndex()) ||
            country->HasDiplomatCooldown(home.GetIndex()))
            continue;
        const int32_t value = country->GetRelation(home).GetValue().GetThousandths();
        // Only relations between 110 and 180 are worth a gift: below, it would not win a friend,
        // and above, there is little left to win.
        if (value <= 110000 || value >= 180000)
            continue;
        const CIdRef held = MakeCharacterRef(*prisoner);
        auto action = std::make_unique<CReleaseAction>(held, own, home, GetToday(), held);
        // The prisoner travels home himself, so he is both the subject of the action and its
        // envoy, and no man of the court is used.
        action->SetCharacter(*prisoner);
        if (!action->IsPossible() || !action->CanSend())
            continue;
        // A relation of 150 gives 75, a neighbour loses 25, a badboy of 5 takes 10 and chance
        // takes up to 29. Such a neighbour ends between 11 and 40 and stays below the posting bar,
        // while a remote country may pass it.
        float score = static_cast<float>(value) / 2.0f / 1000.0f;
        if (country->IsNeighbour(home))
            score -= 25.0f;
        score -= 2.0f * static_cast<float>(homeCountry->GetBadboy().GetThousandths() / 1000);
        score -= static_cast<float>(AIRand() % 30);
        AddCandidate(std::move(action), score);
    }
}

void CAIDiplomacyAgent::EvaluateRansoms(const CCountryTag& tag)
{
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    if (country == nullptr || other == nullptr)
        return;
    const int64_t treasury = country->GetTreasury().GetThousandths();
    // With 100 or less in the treasury no prisoner is bought back, whatever the price.
    if (treasury <= 100000)
        return;
    const CCountryTag& own = GetCountryTag();
    // Read in place: weighing a ransom changes no court.
    for (const CIdRef& reference : other->GetCharacters()) {
        const CCharacter* prisoner = FindCharacter(reference);
        if (prisoner == nullptr || !prisoner->IsValid() || !prisoner->IsPrisoner() ||
            !SameIndex(prisoner->GetPrisonerHome(), own))
            continue;
        // Three skills adding up to 24, an age of 30 and a loyalty of 80 percent give 24000 * 0.8
        // = 19200. The price is 80 percent of that, 15.36, and the score 192 plus the acceptance.
        // Age and disloyalty lower all of these.
        const int64_t w = 1000 * int64_t{Skill(*prisoner, ATTRIBUTE_FINESSE) + Skill(*prisoner, ATTRIBUTE_MARTIAL) +
                                         Skill(*prisoner, ATTRIBUTE_CHARISMA)};
        const int64_t y = w * YouthFactor(30, prisoner->GetAge()) / 1000;
        const int64_t l = int64_t{prisoner->GetEffectiveLoyalty().GetThousandths()} * 1000 / 100000;
        const int64_t k = l * y / 1000;
        const int64_t price = k * 800 / 1000;
        // A man worth 10 or less is left where he is, as is one we cannot pay for.
        if (k <= 10000 || treasury < price)
            continue;
        auto action = std::make_unique<CRansomAction>(CIdRef(), own, tag, GetToday(),
                                                      CFixedPoint::FromThousandths(static_cast<int32_t>(price)),
                                                      MakeCharacterRef(*prisoner));
        action->SetCharacter(*m_diplomat);
        const int32_t accept = action->GetAcceptChance();
        if (!action->IsPossible() || accept < 33)
            continue;
        const float score = static_cast<float>(k) / 1000.0f * 10.0f + static_cast<float>(accept) - HumanContactPenalty(tag);
        AddCandidate(std::move(action), score);
    }
}

// Asked only where WantsIntrigues holds.
void CAIDiplomacyAgent::EvaluateIntrigues(const CCountryTag& tag, CProvince& province, float warDesire)
{
    // Called once for each province of the other country. The plots on its officers are therefore
    // weighed again for each, with new draws, so a large country gives them more chances of a high
    // score.
    const CCountry* country = GetCountry();
    const CCountry* other = tag.GetCountry();
    if (country == nullptr || other == nullptr)
        return;
    const CCountryTag& own = GetCountryTag();
    const CDate today = GetToday();
    // The action's cost is read as a share of one and turned into percent: 0.6 gives 60. The
    // thresholds and scores below are on that scale.
    const auto chance = [](const CDiplomaticAction& action) {
        return static_cast<float>(action.GetCost().GetThousandths()) / 1000.0f * 100.0f;
    };
    const auto ready = [this](CDiplomaticAction& action) {
        action.SetCharacter(*m_intriguer);
        return action.IsPossible() && action.CanSend();
    };

    // Seduction of a governor on our border or on an island.
    if (country->IsNeighbour(tag)) {
        // Any neighbouring land makes it no island, also across an impassable border. Bordering us
        // asks for more: a passable border to a province we own.
        bool island = true;
        bool bordersUs = false;
        const CMap* map = GetMap();
        if (const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr)
            for (const CAdjacency& adjacency : place->GetAdjacencies()) {
                const CProvince* next = FindProvince(adjacency.neighbour);
                if (next == nullptr)
                    continue;
                if (next->IsLand())
                    island = false;
                if (adjacency.kind != ADJACENCY_IMPASSABLE && SameIndex(next->GetOwner(), own))
                    bordersUs = true;
            }
        if (province.IsLand() && (island || bordersUs)) {
            auto action = std::make_unique<CSeduceAction>(CIdRef(), own, tag, today, &province);
            if (ready(*action)) {
                const float p = chance(*action);
                // The price must lie below our treasury, not merely equal it. A chance above 20 is
                // enough here, where most other plots ask for 60.
                if (action->GetPrice().GetThousandths() < country->GetTreasury().GetThousandths() && p > 20.0f)
                    AddCandidate(std::move(action), static_cast<float>(AIRand() % 20) + warDesire + p);
            }
        }
    }
    // Desecration of a holy site of their faith.
    const CReligionGroup& group = province.GetReligion().GetGroup();
    // The site must follow the other's religious group and not ours, and must carry prestige. Here
    // the chance opens the plot but is not part of the score.
    if (&group != &country->GetReligion().GetGroup() && &group == &other->GetReligion().GetGroup() &&
        province.GetModifiers().GetKeywordValue(KEYWORD_LOCAL_RELIGIOUS_PRESTIGE).GetThousandths() > 0) {
        auto action = std::make_unique<CDesecrateAction>(CIdRef(), own, tag, today, &province);
        if (ready(*action))
            if (const float p = chance(*action); p > 60.0f)
                AddCandidate(std::move(action), static_cast<float>(AIRand() % 45) + warDesire);
    }
    // Support for the rebels of a restless province.
    const int32_t risk = province.GetRevoltRisk().GetThousandths();
    // Unrest between 4 and 70 is worth feeding, and only while the owner still holds his province.
    // The risk itself is added to the score, so the most restless province comes first.
    if (risk > 4000 && risk < 70000 && SameIndex(province.GetOwner(), province.GetController())) {
        auto action = std::make_unique<CSupportRebelsAction>(CIdRef(), own, tag, today, &province);
        if (ready(*action))
            if (const float p = chance(*action); p > 45.0f)
                AddCandidate(std::move(action),
                             static_cast<float>(AIRand() % 45) + warDesire + static_cast<float>(risk) / 1000.0f);
    }

    // The court's officers: the most able for a murder, the most restless
    // for an erosion of loyalty.
    const auto bestTarget = [&](bool loyaltyPlot) {
        const CCharacter* best = nullptr;
        int64_t bestValue = 0;
        const std::vector<CIdRef> characters = other->GetCharacters();
        for (const CIdRef& reference : characters) {
            const CCharacter* character = FindCharacter(reference);
            if (character == nullptr || !character->IsValid() || !character->HasJob() ||
                !SameIndex(character->GetEmployerTag(), tag))
                continue;
            const CJob& job = character->GetJob();
            if (job.IsUnitJob()) {
                // A commander at sea is passed over. If the unit or its place cannot be found, he
                // stays in the running.
                const auto* unitJob = dynamic_cast<const CUnitJob*>(&job);
                const CUnit* unit = unitJob != nullptr ? unitJob->GetUnit().Get<CUnit>() : nullptr;
                const CProvince* place = unit != nullptr ? FindProvince(unit->GetLocation()) : nullptr;
                if (place != nullptr && !place->IsLand())
                    continue;
            }
            int64_t base = JobWorth(*character);
            const int32_t loyalty = character->GetEffectiveLoyalty().GetThousandths();
            const bool restless = loyalty < 50000 && LoyalRegiments(*character) > 2;
            // A restless officer has a loyalty below 50 and more than two loyal regiments. With a
            // base of 6000 and a loyalty of 30 he is worth 36000 to the loyalty plot. For a murder
            // such men are ruled out, since they harm their country as they are. The large
            // negative value rules a man out.
            if (loyaltyPlot)
                base = restless ? base + 60000 - loyalty : -1000000;
            else if (character->IsDisloyal() || restless)
                base = -1000000;
            // Youth raises the value: at 36 the factor is 500, so a base of 7000 gives 14000. The
            // man's own modifier lowers it. The result must be above 0, where the best value
            // starts.
            const int64_t value = 4 * base * YouthFactor(18, character->GetAge()) / 1000 -
                                  100 * int64_t{character->GetModifier().GetValue(KIND_INTRIGUE_MISSIONS).GetThousandths()};
            if (value > bestValue) {
                best = character;
                bestValue = value;
            }
        }
        return best;
    };
    // The murder comes before the loyalty plot, and each draws a number only if its chance is
    // above 60. Changing the order would change which draw goes to which.
    if (const CCharacter* target = bestTarget(false)) {
        auto action = std::make_unique<CAssassinateAction>(CIdRef(), own, tag, today, MakeCharacterRef(*target));
        if (ready(*action))
            if (const float p = chance(*action); p > 60.0f)
                AddCandidate(std::move(action), static_cast<float>(AIRand() % 40) + warDesire + p);
    }
    if (const CCharacter* target = bestTarget(true)) {
        auto action = std::make_unique<CReduceLoyaltyAction>(CIdRef(), own, tag, today, MakeCharacterRef(*target));
        if (ready(*action))
            if (const float p = chance(*action); p > 60.0f)
                AddCandidate(std::move(action), static_cast<float>(AIRand() % 40) + warDesire + p);
    }
}

const CAIDiplomacyAgent::STradeEntries& CAIDiplomacyAgent::TradeEntriesOf(const CAITradeRoutePlan& routes,
                                                                          const CTradeGoods& goods)
{
    // During a walk each goods keeps its own lists; otherwise a single one is refilled on each
    // call. The reference returned holds until the next call, which may refill that one or move
    // the others by enlarging their vector.
    STradeEntries* kept = &m_searchEntries;
    if (m_walk.active) {
        const auto index = static_cast<size_t>(goods.GetIndex());
        if (m_tradeEntries.size() <= index)
            m_tradeEntries.resize(index + 1);
        kept = &m_tradeEntries[index];
        if (kept->made)
            return *kept;
    }
    STradeEntries& made = *kept;
    made.made = true;
    made.entries.clear();
    made.reaching.clear();
    made.byProvince.clear();
    made.byGoods.clear();
    const std::vector<SAIImportCandidate>& candidates = routes.GetImportCandidates();
    for (const size_t at : routes.GetImportCandidatesOf(goods)) {
        const SAIImportCandidate& candidate = candidates[at];
        auto* own = const_cast<CProvince*>(candidate.province);
        // No draw for these (CProvince::CanTradeWith): the same goods, or a
        // siege there.
        if (own == nullptr || &goods != candidate.goods || &own->GetTradeGoods() == &goods || own->HasSiege())
            continue;
        // The position is also the entry's place in the order of draws, so entries must be added
        // in the plan's order and none that cannot trade may slip in.
        const auto position = static_cast<uint32_t>(made.entries.size());
        made.entries.push_back({own, &own->GetTradeGoods(), CAITradeFacts::ReachesOut(*own)});
        if (made.entries.back().reachesOut)
            made.reaching.push_back(position);
        made.byProvince.emplace_back(own->GetId(), position);
        made.byGoods.emplace_back(own->GetTradeGoods().GetIndex(), position);
    }
    // Both lists hold pairs of key and position. Sorted, the first is searched by province and the
    // second shows the entries of one goods as one block with rising positions.
    std::sort(made.byProvince.begin(), made.byProvince.end());
    std::sort(made.byGoods.begin(), made.byGoods.end());
    made.goodsRuns.clear();
    for (uint32_t at = 0; at < made.byGoods.size(); ++at) {
        const auto index = static_cast<size_t>(made.byGoods[at].first);
        if (made.goodsRuns.size() <= index)
            made.goodsRuns.resize(index + 1, {0, 0});
        // An empty run has equal ends, which marks the first entry of a goods. Three entries of
        // goods 2 and one of goods 5 give the runs 0 to 3 and 3 to 4, the end not included.
        if (made.goodsRuns[index].first == made.goodsRuns[index].second)
            made.goodsRuns[index].first = at;
        made.goodsRuns[index].second = at + 1;
    }
    return made;
}

void CAIDiplomacyAgent::SearchTradeRoute(const CCountryTag& /*country*/, CProvince& province, int32_t& best,
                                         CProvince*& from, CProvince*& to)
{
    // For a single search outside the batch: the draws passed over are spent at once, so the
    // caller need not carry a count.
    uint64_t skipped = 0;
    SearchTradeRoute(province, best, from, to, skipped);
    SkipAIRand(skipped);
}

const CAITradeRoutePlan* CAIDiplomacyAgent::SearchedPlan()
{
    // During a walk the plan read at its start is used, even if it was null, so all searches of
    // one walk see the same plan.
    if (m_walk.active)
        return m_walk.routes;
    CAIKing* king = King();
    return king != nullptr ? king->GetTradeRoutePlan() : nullptr;
}

// Finds the best partner for one foreign province and improves best, from and to only if it beats
// them. The unread draws are added to skipped, which the caller must spend before anything else
// draws. The whole method yields what drawing for each entry in turn would yield.
void CAIDiplomacyAgent::SearchTradeRoute(CProvince& province, int32_t& best, CProvince*& from, CProvince*& to,
                                         uint64_t& skipped)
{
    const CAITradeRoutePlan* routes = SearchedPlan();
    if (routes == nullptr || routes->GetImportCandidates().empty())
        return;
    // A sea zone trades with none (CProvince::CanTradeWith). The cheaper
    // questions come first: none of these draws.
    if (!province.IsLand() || province.HasSiege() || !(province.GetController() == province.GetOwner()))
        return;
    // Each candidate that may trade with the province draws once, in the
    // plan's order, but only a neighbour, or one that reaches out when the
    // province does, can be kept: the draws of the others are skipped all
    // at once. What the search reads stays as it is over the walk, as
    // nothing here changes the world. Only the entries of the province's
    // own goods can match: with none (as with no candidate of the goods),
    // or no free route, nothing draws.
    const CTradeGoods& ownGoods = province.GetTradeGoods();
    const STradeEntries* found = nullptr;
    if (m_walk.active) {
        // The lists made earlier in the walk are taken directly. If there are none yet, the plan
        // is asked first whether the goods has candidates, so no empty lists are built.
        const auto index = static_cast<size_t>(ownGoods.GetIndex());
        if (index < m_tradeEntries.size() && m_tradeEntries[index].made)
            found = &m_tradeEntries[index];
    }
    if (found == nullptr) {
        if (routes->GetImportCandidatesOf(ownGoods).empty())
            return;
        found = &TradeEntriesOf(*routes, ownGoods);
    }
    const STradeEntries& kept = *found;
    const std::vector<STradeEntry>& entries = kept.entries;
    if (entries.empty() || province.GetFreeTradeRoutes() < 1)
        return;
    // The goods the province's routes bring in already: no draw for an
    // entry of these. For each, the range of its entries' positions, and
    // how far the walk below has passed them.
    struct SBarred
    {
        int32_t goods = 0;
        const std::pair<int32_t, uint32_t>* first = nullptr;
        const std::pair<int32_t, uint32_t>* next = nullptr;
        const std::pair<int32_t, uint32_t>* end = nullptr;
    };
    // The lists keep their storage from one search to the next (the search
    // runs on the main thread and never inside another).
    static std::vector<SBarred> barred;
    // The storage is static, so what an earlier search left has to be removed before use.
    barred.clear();
    // The draws this province costs in total: one for each entry, less those of goods that it
    // already brings in, which are taken off below.
    uint64_t draws = entries.size();
    for (const CTradeRoute* route : province.GetTradeRoutes())
        if (const CProvince* end = route->GetOtherEnd(province)) {
            const int32_t goods = end->GetTradeGoods().GetIndex();
            const auto index = static_cast<size_t>(goods);
            if (index >= kept.goodsRuns.size())
                continue;
            // A half-open range of positions in byGoods. Two routes that bring the same goods may
            // take its entries off only once, hence the test for a goods already barred.
            const auto [begin, stop] = kept.goodsRuns[index];
            if (begin == stop ||
                std::any_of(barred.begin(), barred.end(), [goods](const SBarred& b) { return b.goods == goods; }))
                continue;
            const std::pair<int32_t, uint32_t>* first = kept.byGoods.data() + begin;
            barred.push_back({goods, first, first, first + (stop - begin)});
            draws -= static_cast<uint64_t>(stop - begin);
        }
    const auto isBarred = [](const STradeEntry& entry) {
        const int32_t goods = entry.goods->GetIndex();
        return std::any_of(barred.begin(), barred.end(), [goods](const SBarred& b) { return b.goods == goods; });
    };
    // The neighbours among the entries, by position; those that reach out
    // come with the others when the province reaches out too (asked only
    // where an entry reaches out).
    const bool reachesOut = !kept.reaching.empty() && CAITradeFacts::ReachesOut(province);
    static std::vector<uint32_t> near;
    near.clear();
    // On a map whose borders all lead both ways, a province no entry's
    // province borders has no neighbour among them.
    const CMap* map = GetMap();
    const CProvinceTemplate* place =
        !map->HasSymmetricAdjacencies() || routes->MayBorderImportCandidate(province.GetId())
            ? map->GetProvinceTemplate(province.GetId())
            : nullptr;
    if (place != nullptr)
        for (const CAdjacency& adjacency : place->GetAdjacencies()) {
            if (!routes->IsImportCandidate(adjacency.neighbour))
                continue;
            // A position of 0 sorts before any real one for the same province, so the search lands
            // on the first entry of that province if there is one.
            const auto found =
                std::lower_bound(kept.byProvince.begin(), kept.byProvince.end(),
                                 std::pair<int32_t, uint32_t>{adjacency.neighbour, 0});
            // An entry that reaches out, for a province that does too, is already in the other
            // list. Leaving it out here keeps the two lists apart, so the merge below does not
            // meet it twice.
            if (found != kept.byProvince.end() && found->first == adjacency.neighbour &&
                !(reachesOut && entries[found->second].reachesOut))
                near.push_back(found->second);
        }
    // With no entry that may be kept, every draw is passed over.
    if (near.empty() && !reachesOut) {
        skipped += draws;
        return;
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    const std::vector<uint32_t> none;
    const std::vector<uint32_t>& reaching = reachesOut ? kept.reaching : none;
    // The goods' worth to the province, by the goods, each weighed once.
    static std::vector<std::pair<const CTradeGoods*, int32_t>> worths;
    worths.clear();
    const auto worthOf = [&province](const CTradeGoods& goods) {
        for (const auto& [weighed, worth] : worths)
            if (weighed == &goods)
                return worth;
        const int32_t worth = goods.EvaluateForProvince(province).GetThousandths() / 1000;
        worths.emplace_back(&goods, worth);
        return worth;
    };
    CTradeManager& manager = GetTradeManager();
    uint64_t drawn = 0;
    auto nearAt = near.begin();
    auto reachingAt = reaching.begin();
    // Merges the two sorted lists by position. The rising order is required, because the count of
    // draws before an entry only moves forward.
    while (nearAt != near.end() || reachingAt != reaching.end()) {
        uint32_t position = 0;
        if (reachingAt == reaching.end() || (nearAt != near.end() && *nearAt < *reachingAt))
            position = *nearAt++;
        else
            position = *reachingAt++;
        const STradeEntry& entry = entries[position];
        if (isBarred(entry))
            continue;
        // With the largest noise the entry would not beat the best: its draw
        // is skipped with the others.
        const int32_t worth = worthOf(*entry.goods);
        // With a best of 50 a worth of 20 can reach at most 50, which would not replace it, so
        // neither the draw nor CanCreateRoute is needed.
        if (2 * worth + 10 <= best)
            continue;
        // The draws before the entry: its position less the barred entries
        // before it (the positions come in rising order).
        uint64_t before = position;
        // The cursor of each barred goods moves up to this position. For position 7 with barred
        // entries at 1 and 4, five draws come before it; if two were spent already, three are
        // skipped.
        for (SBarred& b : barred) {
            while (b.next != b.end && b.next->second < position)
                ++b.next;
            before -= static_cast<uint64_t>(b.next - b.first);
        }
        SkipAIRand(skipped + (before - drawn));
        skipped = 0;
        const int32_t noise = 1 + AIRand() % 10;
        // Counts the draw just read, so the next entry skips only what lies between the two.
        drawn = before + 1;
        const int32_t value = 2 * worth + noise;
        // The route is checked last and only for a value that would win, as it is asked of the
        // trade manager. A refusal leaves the best as it was, though the draw is spent.
        if (value > best && manager.CanCreateRoute(province, *entry.province)) {
            best = value;
            from = &province;
            to = entry.province;
        }
    }
    // The rest of the province's draws, behind the last one read: with 9 in all and 6 behind us, 3
    // are added.
    skipped += draws - drawn;
}

// Does for a whole country what SearchTradeRoute does for one province, from facts shared by the
// computer players. It must pass over exactly as many draws as the single searches would, or the
// later draws of this agent would come out differently.
void CAIDiplomacyAgent::SearchTradeRoutes(const CCountry& other, int32_t& best, CProvince*& from, CProvince*& to,
                                          uint64_t& skipped)
{
    const CAITradeRoutePlan* routes = SearchedPlan();
    if (routes == nullptr || routes->GetImportCandidates().empty())
        return;
    const bool symmetric = GetMap()->HasSymmetricAdjacencies();
    const int64_t ownerSlots = CAITradeFacts::OwnerSlots(other);
    // The quickest way out: if none of the country's provinces can win a route, the sum of their
    // draws is added at once.
    if (uint64_t draws = 0; symmetric && CountPassedDraws(other, *routes, ownerSlots, draws)) {
        skipped += draws;
        return;
    }
    const SAICountryTradeFacts& facts = CAITradeFacts::Of(other);
    for (const SAITradeFacts& province : facts.provinces) {
        // The search finds nothing for goods none of ours wants.
        if (m_walk.active ? !IsWantedGoods(*province.goods) : routes->GetImportCandidatesOf(*province.goods).empty())
            continue;
        // For a province with an owner other than this country, the shared facts about its routes
        // do not hold, so the full search reads it directly.
        if (province.strayOwner) {
            SearchTradeRoute(*province.province, best, from, to, skipped);
            continue;
        }
        // A province not held by its owner or without a free route makes no draw, just as in the
        // single search.
        if (!province.held || CAITradeFacts::FreeRoutes(province, ownerSlots) < 1)
            continue;
        // Over the walk the entries made for the goods are read directly.
        const auto own = static_cast<size_t>(province.goods->GetIndex());
        const STradeEntries& kept = m_walk.active && own < m_tradeEntries.size() && m_tradeEntries[own].made
                                        ? m_tradeEntries[own]
                                        : TradeEntriesOf(*routes, *province.goods);
        if (kept.entries.empty())
            continue;
        // A neighbour of an entry's province, or one that reaches out to an
        // entry that does too, may keep a candidate: the search walks it.
        if ((province.reachesOut && !kept.reaching.empty()) || !symmetric ||
            routes->MayBorderImportCandidate(province.id)) {
            SearchTradeRoute(*province.province, best, from, to, skipped);
            continue;
        }
        // Else each entry draws once, but those of the goods that the
        // province's routes bring in already, and none is read.
        uint64_t draws = kept.entries.size();
        for (uint32_t at = province.barredBegin; at < province.barredEnd; ++at) {
            const auto goods = static_cast<size_t>(facts.barred[at]);
            if (goods < kept.goodsRuns.size())
                draws -= static_cast<uint64_t>(kept.goodsRuns[goods].second - kept.goodsRuns[goods].first);
        }
        skipped += draws;
    }
}

// Answers yes only if no province of the country can keep a candidate, and then gives the number
// of draws to pass over. On no, draws stays untouched and the caller goes through the provinces
// one by one.
bool CAIDiplomacyAgent::CountPassedDraws(const CCountry& other, const CAITradeRoutePlan& routes, int64_t ownerSlots,
                                         uint64_t& draws)
{
    const auto index = static_cast<size_t>(other.GetTag().GetIndex());
    if (other.GetTag().GetIndex() < 0 || !routes.KnowsNeighbours())
        return false;
    // A province that may border an entry's province is walked: the owners
    // of such provinces, found once a walk (or for each search outside it).
    if (!m_walk.active || !m_walk.besideOwnersKnown) {
        // A table by country index with 1 for each owner of land that may border a candidate of
        // the plan. It is built once in a walk, since neither the plan nor the owners change
        // during it.
        m_besideOwners.assign(static_cast<size_t>(GetCountryDatabase().GetCount()), 0);
        for (const size_t id : routes.GetMarkedProvinces())
            if (const CProvince* province = FindProvince(static_cast<int32_t>(id)); province != nullptr) {
                // The owner's own tag, whose index the searched country's is.
                const CCountry* holder = province->HasOwner() ? province->GetOwner().GetCountry() : nullptr;
                if (holder == nullptr || holder->GetTag().GetIndex() < 0)
                    continue;
                const auto owner = static_cast<size_t>(holder->GetTag().GetIndex());
                if (owner >= m_besideOwners.size())
                    m_besideOwners.resize(owner + 1, 0);
                m_besideOwners[owner] = 1;
            }
        // Remembered only within a walk. Outside it the flag stays false and the table is built
        // for each search.
        m_walk.besideOwnersKnown = m_walk.active;
    }
    if (index >= m_besideOwners.size() || m_besideOwners[index] != 0)
        return false;
    const SAITradeSummary* summary = CAITradeFacts::SummaryOf(other, ownerSlots);
    if (summary == nullptr)
        return false;
    uint64_t sum = 0;
    for (const SAITradeGoodsGroup& group : summary->groups) {
        const CTradeGoods& goods = *group.goods;
        if (m_walk.active ? !IsWantedGoods(goods) : routes.GetImportCandidatesOf(goods).empty())
            continue;
        const auto own = static_cast<size_t>(goods.GetIndex());
        const STradeEntries& kept = m_walk.active && own < m_tradeEntries.size() && m_tradeEntries[own].made
                                        ? m_tradeEntries[own]
                                        : TradeEntriesOf(routes, goods);
        if (kept.entries.empty())
            continue;
        // One that reaches out to an entry that does too may keep it.
        if (group.reaching > 0 && !kept.reaching.empty())
            return false;
        // Provinces with the same goods are counted together: 4 of them with 10 entries make 40
        // draws. If 2 of them already bring in a goods with 3 entries, 6 are taken off and 34
        // remain.
        sum += uint64_t{group.count} * kept.entries.size();
        for (uint32_t at = group.barredBegin; at < group.barredEnd; ++at) {
            const auto [barred, count] = summary->barred[at];
            const auto goodsIndex = static_cast<size_t>(barred);
            if (goodsIndex < kept.goodsRuns.size())
                sum -= uint64_t{count} * (kept.goodsRuns[goodsIndex].second - kept.goodsRuns[goodsIndex].first);
        }
    }
    // Written only at the end, so that a group that refuses halfway leaves no partial sum behind.
    draws = sum;
    return true;
}

void CAIDiplomacyAgent::ProposeTradeRoute(const CCountryTag& tag, CProvince& from, CProvince& to)
{
    // What the route's acceptance asks of both ends: the search takes our
    // end's goods from the plan's list, made before routes opened since.
    if (!from.CanTradeWith(to) || !to.CanTradeWith(from))
        return;
    auto action = std::make_unique<CTradeRouteAction>(CIdRef(), GetCountryTag(), tag, GetToday(), &from, &to);
    action->SetCharacter(*m_diplomat);
    if (!action->IsPossible() || !action->CanSend())
        return;
    const int32_t accept = action->GetAcceptChance();
    // Below 40 percent the proposal is dropped. At 40 it scores 800, but a human visited a year
    // ago costs 20 * 120 = 2400, so in practice such a player is asked again only when the penalty
    // has nearly run out.
    if (accept < 40)
        return;
    AddCandidate(std::move(action), 20.0f * static_cast<float>(accept) - 20.0f * HumanContactPenalty(tag));
}
