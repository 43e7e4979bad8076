/*
 * Runs the courts of all countries: members, posts, clan chiefs, party leaders, heirs, rulers,
 * marriages, civil-war followers and the senate's vote. The methods work on lists stored in the
 * country and find the characters in them by id, so a listed member may no longer resolve.
 * EnterGame fills and ranks every court once; ProcessDay then runs the daily step for each country
 * and the monthly step at a new month. When a ruler goes, RemoveCharacter calls ChooseNewRuler,
 * which picks from the heirs RecalculateHeirs last ranked and hands the choice to SetMonarch. Many
 * steps draw random numbers inside their loops, so a change in the order of tests or members also
 * changes the outcome of a game.
 */
#include "game/character/court.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/modifierkind.h"
#include "engine/script/keywordids.h"
#include "game/state/messagehandler.h"
#include "game/map/gamelink.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/scope.h"

#include <algorithm>
#include <optional>

namespace
{
// Trace numbers of the draws.
constexpr int32_t TAG_REPUBLIC_RULER = 16;
constexpr int32_t TAG_MARRIAGE = 36;
constexpr int32_t TAG_CHARACTER_DAY = 41;
constexpr int32_t TAG_FOLLOWER = 39;
constexpr int32_t TAG_DISSOLVE = 39;
// Seeds of the scopes in which a clan chief's titles are looked at again.
constexpr int32_t SEED_CHIEF_DROPPED = 5617;
constexpr int32_t SEED_CHIEF_CHOSEN = 5618;

constexpr int32_t TITLE_TYPE_RULER = 10;
// The four KIND numbers are the indices under which a character's modifier sums are read with
// GetValue.
constexpr int32_t KIND_INTRIGUE_MISSIONS = 65;
constexpr int32_t KIND_MARTIAL = 110;
constexpr int32_t KIND_FINESSE = 111;
constexpr int32_t KIND_CHARISMA = 112;
// 365 days of 24 hours; leap days are not counted.
constexpr int32_t HOURS_PER_YEAR = 8760;
// The top of the loyalty and popularity scale in thousandths, that is 100.
constexpr int32_t FULL = 100000;
constexpr int32_t MIN_COURT = 8;
constexpr int32_t MAX_CLAN_CHIEFS = 5;
constexpr int32_t MAX_REPUBLIC_LIST = 8;
// In the thousandths of a heir score: one whole point. RecalculateHeirs and ChooseNewRuler both
// measure republican candidates against it.
constexpr int32_t HEIR_THRESHOLD = 1000;

CCharacter* Resolve(const CIdRef& reference)
{
    return FindCharacter(reference);
}

CCharacter* Monarch(const CCountry& country)
{
    return country.GetMonarch().Get<CCharacter>();
}

CCharacter* PrimaryHeir(const CCountry& country)
{
    return country.GetHeirs().empty() ? nullptr : Resolve(country.GetHeirs().front());
}

// Compares by id, not by address. Null equals nothing, not even another null, so a country without
// a ruler matches no character.
bool Is(const CCharacter* a, const CCharacter* b)
{
    return a != nullptr && b != nullptr && a->GetId() == b->GetId();
}

int32_t GovernmentKind(const CCountry& country)
{
    return country.GetGovernment().GetKind();
}

bool IsDead(const CCharacter& character)
{
    return !character.IsLiving(GetToday());
}

bool IsAdult(const CCharacter& character)
{
    return character.GetAge() >= CCharacter::GetAdultAge();
}

bool IsEmployedBy(const CCharacter& character, const CCountry& country)
{
    return character.GetEmployerTag() == country.GetTag();
}

// The court, resolved, in list order; characters no longer registered are
// passed over.
std::vector<CCharacter*> CourtOf(const CCountry& country)
{
    // The result is a snapshot of the list. Callers may move, kill or create characters while
    // walking it without upsetting their loop, but they then also meet members who have died or
    // left since it was taken.
    std::vector<CCharacter*> court;
    court.reserve(country.GetCharacters().size());
    for (const CIdRef& reference : country.GetCharacters())
        if (CCharacter* character = Resolve(reference))
            court.push_back(character);
    return court;
}

// An attribute with its modifier, as the intrigue and post rules read it.
int32_t Skill(const CCharacter& character, int32_t attribute)
{
    return character.GetEffectiveAttribute(attribute);
}

// Tells whether a character may be drawn into a civil war: alive, free, not a ruler, serving the
// country he belongs to and not its primary heir. When his tag names no country the heir test
// falls away and he passes.
bool IsAvailableCourtier(const CCharacter& character)
{
    if (IsDead(character) || !(character.GetCountryTag() == character.GetEmployerTag()) || character.IsPrisoner() ||
        character.IsRuler())
        return false;
    const CCountry* country = character.GetCountryTag().GetCountry();
    return country == nullptr || !(country->GetPrimaryHeirId() == character.GetId());
}

// Whether the computer plays the country: the same answer on every machine
// of the game, whoever plays here.
bool IsComputerControlled(const CCountry& country)
{
    return IsAIControlled(country.GetTag());
}

// The country a character scattered from a dissolved court goes to: his
// home country while it holds land, else the first country that does.
CCountryTag ChooseRefuge(const CCharacter& character)
{
    const CCountry* home = character.GetHomeCountry().GetCountry();
    if (home != nullptr && home->GetTag().IsNormalCountry() && home->Exists() &&
        !(home->GetTag() == character.GetCountryTag()))
        return home->GetTag();
    const CCountryDatabase& database = GetCountryDatabase();
    // The walk goes in database order from index 1, so the lowest index wins, not the nearest
    // country. The country he is leaving is passed over here as well as above, or he could be sent
    // back to the court being dissolved.
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        const CCountry* country = database.GetCountry(index);
        if (country != nullptr && country->GetTag().IsNormalCountry() && country->Exists() &&
            !(country->GetTag() == character.GetCountryTag()))
            return country->GetTag();
    }
    return CCountryTag();
}

// Moves a member of a dissolved court to his refuge; when no other country holds land he dies
// today instead.
void MoveAbroad(CCharacter& character)
{
    const CCountryTag refuge = ChooseRefuge(character);
    if (refuge.IsValid())
        character.SetCountry(refuge, true);
    else
        character.Die(GetToday());
}

// The guard of a target against intrigue: the larger of charisma / 10 and
// (martial + finesse) / 4, tenfold reduced.
CFixedPoint IntrigueBase(CCharacter& target, CCharacter& actor)
{
    const int32_t martial = Skill(target, ATTRIBUTE_MARTIAL);
    const int32_t charisma = Skill(target, ATTRIBUTE_CHARISMA);
    const int32_t finesse = Skill(target, ATTRIBUTE_FINESSE);
    // In thousandths. With charisma 8, martial 6 and finesse 4 the two sides are 800 and 2500; the
    // larger, divided by 10, gives a guard of 250, which takes 0.25 off the chance.
    const int64_t guard = std::max<int64_t>(int64_t{charisma} * 100, (int64_t{martial} + finesse) * 250) / 10;
    // The sum is left unclamped and can be negative or above 1. GetIntrigueChance clamps it at
    // once, while GetAssassinationChance first takes further deductions from it.
    return FixedFromThousandths(int64_t{GetDefines().GetCharacter(9).GetThousandths()} + actor.GetIntrigueSkill().GetThousandths() -
                 guard - target.GetModifier().GetValue(KIND_INTRIGUE_MISSIONS).GetThousandths());
}

// The bounds are in thousandths, so 0 and 1000 stand for 0 and 1.
CFixedPoint ClampFixed(CFixedPoint value, int32_t low, int32_t high)
{
    return FixedFromThousandths(std::clamp(value.GetThousandths(), low, high));
}

// A ruler's displayed ability in one field: the attribute and its modifier
// in whole numbers.
int32_t RulerStat(const CCharacter& ruler, int32_t kind, int32_t attribute)
{
    // The division drops the fraction towards zero: a modifier of 1.9 adds 1 and one of -0.9 adds
    // nothing. An attribute that is neither martial nor charisma is read as finesse.
    return ruler.GetModifier().GetValue(kind).GetThousandths() / 1000 +
           (attribute == ATTRIBUTE_MARTIAL    ? ruler.GetMartial()
            : attribute == ATTRIBUTE_CHARISMA ? ruler.GetCharisma()
                                              : ruler.GetFinesse());
}

// Picks the text that describes a new ruler. All three below 4 is inferior and all above 5
// superior; otherwise the highest field counts if it is above 5, and ties go to mil, then adm. So
// adm 7, mil 7, dip 3 gives NEWMON_GOODMIL, while 5, 5, 4 gives NEWMON_AVARAGE.
std::string NewRulerStatKey(int32_t adm, int32_t mil, int32_t dip)
{
    const auto positive = [](int32_t value) { return std::max(value, 0); };
    if (adm < 4 && mil < 4 && dip < 4)
        return "NEWMON_INFERIOR";
    if (adm > 5 && mil > 5 && dip > 5)
        return "NEWMON_SUPERIOR";
    if (mil > 5 && positive(mil) >= positive(adm) && positive(mil) >= positive(dip))
        return "NEWMON_GOODMIL";
    if (adm > 5 && positive(adm) >= positive(mil) && positive(adm) >= positive(dip))
        return "NEWMON_GOODADM";
    if (dip > 5 && positive(dip) >= positive(adm) && positive(dip) >= positive(mil))
        return "NEWMON_GOODDIP";
    return "NEWMON_AVARAGE";
}

// A court member's loyalty towards a new ruler.
CFixedPoint LoyaltyTowards(CCharacter& member, CCharacter& ruler, const CCharacter* oldRuler)
{
    if (Is(&member, &ruler))
        return FixedFromThousandths(FULL);
    const CCharacterRef rulerRef = MakeCharacterRef(ruler);
    const CCharacterRef memberRef = MakeCharacterRef(member);
    // The start is the ruler's popularity less 10 points, and each tie below adds to it on its
    // own. A friend under a ruler of popularity 50 comes to 50 - 10 + 40 = 80.
    int64_t loyalty = int64_t{ruler.GetPopularity().GetThousandths()} - 10000;
    if (member.IsFriend(rulerRef))
        loyalty += 40000;
    if (member.IsChild(rulerRef))
        loyalty += 60000;
    if (ruler.IsChild(memberRef))
        loyalty += 60000;
    if (member.GetFatherRef().GetId() == ruler.GetId())
        loyalty += 60000;
    // The last entry of the list of spouses is taken as the present one. IsMarried has to be asked
    // first, because the tail is followed without a test for an empty list.
    if (member.IsMarried(GetToday()) && member.GetSpouses().GetTail()->GetValue().GetId() == ruler.GetId())
        loyalty += 60000;
    if (member.IsRival(rulerRef))
        loyalty -= 100000;
    // When a living predecessor is a close relative of the new ruler, the member's present loyalty
    // carries over, measured from 50: a loyalty of 70 adds 20 points and one of 30 takes 20 away.
    if (oldRuler != nullptr && oldRuler->IsLiving(GetToday()) && oldRuler->IsCloseRelative(ruler))
        loyalty += int64_t{member.GetEffectiveLoyalty().GetThousandths()} - 50000;
    // The sum can leave the scale at either end, as the rival's 100 points show, so it is brought
    // back to 0 to 100.
    return FixedFromThousandths(std::clamp<int64_t>(loyalty, 0, FULL));
}

// What a party's choice of leader reads of a country.
class CPartyCountryView final : public CPartyCountry
{
public:
    // The court is copied here and later comings and goings are not seen. The view is therefore
    // built right when a party has to choose, and not kept.
    explicit CPartyCountryView(CCountry& country) : m_country(country)
    {
        for (CCharacter* character : CourtOf(country))
            m_characters.PushBack(character);
    }

    const CCountryTag& GetTag() const override { return m_country.GetTag(); }
    std::string GetTagName() const override { return m_country.GetTag().GetName(); }
    int32_t GetGovernmentKind() const override { return GovernmentKind(m_country); }
    int32_t GetIdeaSlotCount() const override { return m_country.GetGovernment().GetIdeaSlotTotal(); }
    const CList<CCharacterView*>& GetCharacters() const override { return m_characters; }
    CParty& GetParty(int32_t party) override { return m_country.GetParty(party); }
    const CReligion* GetReligion() const override { return &m_country.GetReligion(); }
    const CCulture* GetPrimaryCulture() const override { return &m_country.GetPrimaryCulture(); }
    CCharacterView* GetMonarch() const override { return Monarch(m_country); }
    std::string GetRulerTitle() const override { return m_country.GetRulerTitle(); }
    // The country holds no ideas yet: a new ruling party adds none.
    bool HasIdea(const CIdea&) const override { return true; }
    // These three do nothing, so whatever a party asks through this view leaves the country's
    // ideas, modifier and maintenance costs as they are.
    void SetIdea(int32_t, CIdea&) override {}
    void RecalculateModifier() override {}
    void UpdateMaintenanceCosts() override {}
    CTextVariables GetTextVariables() const override { return m_country.GetTextVariables(); }
    int32_t GetCapital() const override { return m_country.GetCapital(); }
    bool IsLocalPlayer() const override { return m_country.IsPlayerCountry(); }

private:
    // Held by reference: the country has to outlive the view.
    CCountry& m_country;
    CList<CCharacterView*> m_characters;
};
} // namespace

// The revolt handler is installed for as long as the object lives, and the destructor takes it
// away again, so characters have no handler from here before or after.
CCourt::CCourt()
{
    SetCharacterRevoltHandler(&CCourt::StartRevolt);
}

CCourt::~CCourt()
{
    SetCharacterRevoltHandler(nullptr);
}

// --- Court, offices and candidates ---

void CCourt::AddCharacter(CCountry& country, CCharacter& character)
{
    // Invalid or dead characters and those already listed are left out, so calling this twice
    // lists a man once. Just the country's list changes; the character's own country and employer
    // are not touched.
    if (!character.IsValid() || IsDead(character))
        return;
    std::vector<CIdRef>& court = country.GetCharacterList();
    for (const CIdRef& member : court)
        if (member.GetId() == character.GetId())
            return;
    court.push_back(MakeCharacterRef(character));
}

// Outside republics every living, free member in the country's service qualifies, women and
// children included. A republic asks for an adult man, and unless `ignoreTerm` is set also for the
// right to the ruler's title and enough time since his last term.
bool CCourt::IsRulerCandidate(const CCountry& country, CCharacter& character, bool ignoreTerm)
{
    if (!character.IsValid() || IsDead(character) || character.IsPrisoner() || !IsEmployedBy(character, country))
        return false;
    if (GovernmentKind(country) != GOVERNMENT_REPUBLIC)
        return true;
    if (!IsAdult(character) || character.IsFemale())
        return false;
    if (ignoreTerm)
        return true;
    if (!character.CanBeGrantedTitle(CTitleDatabase::GetInstance().GetTitleByType(TITLE_TYPE_RULER), false))
        return false;
    // The sitting ruler's time is counted from today, so with an election delay above zero he does
    // not qualify again. For others it runs from their last term, and a date before year 2 is
    // taken as no term at all.
    const CDate tookOffice = Is(&character, Monarch(country)) ? GetToday() : character.GetLastRulerTerm();
    if (tookOffice.GetYear() < 2)
        return true;
    // With an election delay of 5, for example, 5 * 8760 = 43800 hours must have passed.
    return GetToday().GetHours() >=
           tookOffice.GetHours() + country.GetGovernment().GetElectionDelay() * HOURS_PER_YEAR;
}

bool CCourt::CanBribe(const CCountry& country, CCharacter& character)
{
    // A loyalty of exactly 95 can still be bribed, since the limit is 95001 thousandths. The
    // treasury has to hold at least the sum in character define 19, and men under a rebel tag are
    // refused.
    return character.IsValid() && IsEmployedBy(character, country) && !character.GetCountryTag().IsRebel() &&
           country.GetTreasury().GetThousandths() >= GetDefines().GetCharacter(19).GetThousandths() &&
           character.GetEffectiveLoyalty().GetThousandths() < 95001;
}

// Scatters or ends the court of a normal country. Adult men are settled in the first pass, because
// a child's fate in the second depends on whether his father came through.
void CCourt::DissolveCourt(CCountry& country)
{
    const CCountryTag& tag = country.GetTag();
    if (tag.GetIndex() == 0 || tag.IsNull() || !tag.IsNormalCountry())
        return;
    // Holders of a unit job stay out of both passes, as do members who serve another country,
    // including those whose employer changed when they moved in the first pass.
    const auto skipped = [&country](const CCharacter& character) {
        return character.GetJob().IsUnitJob() || !IsEmployedBy(character, country);
    };
    for (CCharacter* character : CourtOf(country)) {
        if (skipped(*character) || !IsAdult(*character) || character->IsFemale() || IsDead(*character))
            continue;
        const int32_t draw = Random(TAG_DISSOLVE) % 100;
        // Prominence in whole points is the chance in percent to get away. At 35.9 it counts as
        // 35, so draws 0 to 34 send him abroad and 35 to 99 kill him.
        if (draw < character->GetProminence().GetThousandths() / 1000)
            MoveAbroad(*character);
        else
            character->Die(GetToday());
    }
    // The court is read again, since the first pass may have changed the list. Children go abroad
    // while their father lives and married women go too; the others still alive here die.
    for (CCharacter* character : CourtOf(country)) {
        if (skipped(*character) || IsDead(*character))
            continue;
        if (!IsAdult(*character)) {
            const CCharacter* father = Resolve(character->GetFatherRef());
            if (father != nullptr && father->IsValid() && !IsDead(*father))
                MoveAbroad(*character);
            else
                character->Die(GetToday());
        } else if (character->IsFemale() && character->IsMarried(GetToday())) {
            MoveAbroad(*character);
        } else {
            character->Die(GetToday());
        }
    }
}

// The base chance held between 0 and 1; the posts and rank of the target play no part here, unlike
// in an assassination.
CFixedPoint CCourt::GetIntrigueChance(CCharacter& target, CCharacter& intriguer)
{
    return ClampFixed(IntrigueBase(target, intriguer), 0, 1000);
}

CFixedPoint CCourt::GetAssassinationChance(CCharacter& target, CCharacter& actor)
{
    int64_t chance = IntrigueBase(target, actor).GetThousandths();
    if (target.GetJob().IsUnitJob()) {
        // At most 15 loyal subunits protect a commander. Each is worth 13.3333 thousandths, and
        // the added 5000 rounds to the nearest: 3 of them take 40 off the chance, 15 take 200.
        const int32_t loyal = std::min(target.GetLoyalSubunitCount(), 15);
        chance -= (int64_t{loyal} * 133333 + 5000) / 10000;
    }
    // The scaling comes after the guards and before the deductions for rank, so those count in
    // full. A base of 900 becomes 594, and for a ruler 194.
    chance = chance * 660 / 1000;
    if (target.IsRuler())
        chance -= 400;
    const CCountry* employer = target.GetEmployerTag().GetCountry();
    if (employer != nullptr && employer->GetPrimaryHeirId() == target.GetId())
        chance -= 400;
    // At least 10 thousandths remain, so even the best guarded target can be killed in 1 case of
    // 100.
    return FixedFromThousandths(std::clamp<int64_t>(chance, 10, 1000));
}

// --- Court upkeep, posts and clan chiefs ---

void CCourt::InitTitles(CCountry& country)
{
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    std::vector<std::pair<std::string, CId>>& posts = country.GetTitledPosts();
    // The number of entries alone decides: a list as long as the count of courtier titles is taken
    // as complete and left as it is.
    if (static_cast<int32_t>(posts.size()) == titles.GetCourtierCount())
        return;
    // Built aside, so that each title's present holder can still be asked for before the old list
    // is replaced. The new order is that of the title database.
    std::vector<std::pair<std::string, CId>> rebuilt;
    for (const CTitle* title : titles.GetElements())
        if (title->IsCourtier())
            rebuilt.emplace_back(title->GetKey(), country.GetTitleHolderId(title->GetKey()));
    posts = std::move(rebuilt);
}

// Tops up the court of a country that holds land: first to the minimum size, then with men until
// enough can serve, then with one bride if suitors outnumber the unmarried women. Members are
// created and none are removed.
void CCourt::UpdateCourt(CCountry& country, bool fillRepublicList)
{
    if (!country.Exists())
        return;
    InitTitles(country);

    const CCountryTag tag = country.GetTag();
    // Zero or negative for a court of 8 or more, and then the loop below does not run. A court of
    // 5 gets three newcomers: a woman, a man and a woman.
    const int32_t missing = MIN_COURT - static_cast<int32_t>(country.GetCharacters().size());
    for (int32_t i = 0; i < missing; ++i)
        CreateRandomCharacter(tag, i % 2 == 0);

    // Men enough for every post: one per technology, two per governed
    // region, four more and one for a fleet; each man of the court who is
    // not the ruler counts.
    int32_t needed = 4 + (country.GetNumOfPorts() > 0 ? 1 : 0);
    // Both counts cover the unmarried who could be matched, not the whole court; they decide at
    // the end whether a woman is added.
    int32_t women = 0;
    int32_t men = 0;
    const CCharacter* ruler = Monarch(country);
    // Under this succession law a monarchy keeps the ruler's family for marriages among itself, in
    // line with ArrangeMarriages. Its members are therefore mostly left out of the two counts
    // below.
    const bool sameFamilyRule = GovernmentKind(country) == GOVERNMENT_MONARCHY &&
                                country.GetSuccessionLaw() == SUCCESSION_OLD_EGYPTIAN && ruler != nullptr;
    const CDate today = GetToday();
    for (CCharacter* character : CourtOf(country)) {
        // Members up to two years short of adulthood count already. Prisoners and those in another
        // country's service neither fill a place nor count for marriage.
        if (character->GetAge() < CCharacter::GetAdultAge() - 2 || character->IsPrisoner() ||
            !IsEmployedBy(*character, country))
            continue;
        const bool sameFamily = sameFamilyRule && character->GetFamilyName() == ruler->GetFamilyName();
        const bool married = character->IsMarried(today);
        if (character->IsFemale()) {
            // Women count up to the age of 40. Under the family rule those of the ruler's family
            // count from 30 on, the age at which ArrangeMarriages lets them marry outside it.
            if (!married && character->GetAge() <= 40 && (!sameFamily || character->GetAge() >= 30))
                ++women;
            continue;
        }
        // The children and prominence limits come from the same two defines that ArrangeMarriages
        // applies to a seeker, so men who would not look for a wife there do not call for one
        // here.
        if (!married &&
            int64_t{character->CountLivingChildren(today)} * 1000 < GetDefines().GetCharacter(24).GetThousandths() &&
            character->GetProminence().GetThousandths() >= GetDefines().GetCharacter(23).GetThousandths() &&
            !sameFamily)
            ++men;
        if (!Is(character, ruler))
            --needed;
    }
    // Each man created fills one missing place and is counted as a suitor without a look at his
    // prominence. When enough men serve, `needed` is zero or negative and nobody is created.
    for (; needed > 0; --needed) {
        CreateRandomCharacter(tag, false);
        ++men;
    }
    // One woman at most per call, however wide the gap: with 5 suitors and 2 women a single one is
    // added, and later calls close the rest.
    if (men > women)
        CreateRandomCharacter(tag, true);

    if (fillRepublicList && GovernmentKind(country) == GOVERNMENT_REPUBLIC) {
        for (CCharacter* character : CourtOf(country)) {
            // Read anew for each member, because the list grows inside this loop and both the
            // limit and the age asked for below depend on its length.
            const int32_t listed = static_cast<int32_t>(country.GetPreviousMonarchs().size());
            if (listed >= MAX_REPUBLIC_LIST)
                break;
            const bool known = std::any_of(country.GetPreviousMonarchs().begin(), country.GetPreviousMonarchs().end(),
                                           [character](const CIdRef& previous) {
                                               return previous.GetId() == character->GetId();
                                           });
            // The age asked for falls by 4 years with each entry: adulthood plus 32 years for the
            // first, plus 4 for the eighth. Women, the ruler and those already listed are passed
            // over.
            if (!character->IsFemale() && !character->IsRuler() && !known &&
                character->GetAge() >= CCharacter::GetAdultAge() + 4 * (MAX_REPUBLIC_LIST - listed))
                country.AddPreviousMonarch(MakeCharacterRef(*character));
        }
    }
}

// Fills technology posts first, then a monarchy's court titles, then governorships. The order
// matters, because bestOf passes over anyone who has a job, so a man named for a technology is no
// longer free to govern. Under computer control those appointed are set to full loyalty, and so is
// the ruler's popularity.
void CCourt::FillVacantPosts(CCountry& country)
{
    const bool computer = IsComputerControlled(country);
    CCharacter* ruler = Monarch(country);
    const CDate today = GetToday();
    // The court member other than the ruler whom the test admits, of the
    // highest score; the first on ties. A man holding a post keeps it: a
    // new one would leave the old empty again.
    const auto bestOf = [&](const auto& admits, const auto& score) {
        CCharacter* best = nullptr;
        for (CCharacter* character : CourtOf(country))
            if (character != ruler && !character->HasJob() && admits(*character) &&
                (best == nullptr || score(*character) > score(*best)))
                best = character;
        return best;
    };
    const auto finesse = [](const CCharacter& character) { return int64_t{Skill(character, ATTRIBUTE_FINESSE)}; };

    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
        const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
        // A post counts as filled while its leader still resolves to a valid character; a
        // reference to someone who is gone is treated as vacant.
        if (const CCharacter* leader = Resolve(country.GetTechLeader(technology)); leader != nullptr && leader->IsValid())
            continue;
        CCharacter* best = bestOf(
            [&](const CCharacter& character) { return CanHoldTechOffice(character, country.GetTag(), technology); },
            finesse);
        if (best == nullptr)
            continue;
        // The post is recorded on both sides, as the man's job and as the country's leader for the
        // technology. FreePost later compares the two, so they have to be set together.
        best->SetJob(std::make_unique<CCountryJob>(*best, country.GetTag(), technology, today));
        country.SetTechLeader(technology, CIdRef(best->GetId(), best->GetName()));
        if (computer)
            best->SetLoyalty(FixedFromThousandths(FULL));
    }

    if (GovernmentKind(country) == GOVERNMENT_MONARCHY) {
        // A copy is walked, so that granting a title cannot disturb the loop if it changes the
        // country's list.
        for (const auto& [name, holder] : std::vector<std::pair<std::string, CId>>(country.GetTitledPosts())) {
            if (!holder.IsNull())
                continue;
            const CTitle& title = CTitleDatabase::GetInstance().GetTitle(name);
            CCharacter* best = nullptr;
            // Unlike the posts filled through bestOf, a title may go to the ruler or to a man with
            // a job; CanBeGrantedTitle alone decides who is admitted. The highest charisma wins,
            // and the first in court order on a tie.
            for (CCharacter* character : CourtOf(country))
                if (character->CanBeGrantedTitle(title, false) &&
                    (best == nullptr || Skill(*character, ATTRIBUTE_CHARISMA) > Skill(*best, ATTRIBUTE_CHARISMA)))
                    best = character;
            if (best == nullptr)
                continue;
            best->AddTitle(title, true);
            if (computer)
                best->SetLoyalty(FixedFromThousandths(FULL));
        }
    }

    // Every region the country holds land in has a governor, but the
    // capital's.
    const CProvince* capital = FindProvince(country.GetCapital());
    // A province's first region is taken as its own. If the capital is not found or lies in no
    // region, `home` is null and no region is exempt from having a governor.
    const CRegion* home = capital != nullptr && !capital->GetRegions().empty() ? capital->GetRegions().front() : nullptr;
    for (const int32_t id : std::vector<int32_t>(country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end())) {
        const CProvince* province = FindProvince(id);
        // Provinces the country owns but does not control ask for no governor.
        if (province == nullptr || !(province->GetController() == country.GetTag()) || province->GetRegions().empty())
            continue;
        const CRegion* region = province->GetRegions().front();
        const CId governorId = country.GetGovernorId(region->GetName());
        const CCharacter* governor = governorId.IsNull() ? nullptr : FindObjectById<CCharacter>(governorId);
        // A region with several provinces comes up several times; once a governor is set, its
        // further provinces stop here.
        if (region == home || (governor != nullptr && governor->IsValid()))
            continue;
        CCharacter* best = bestOf(
            [&](const CCharacter& character) {
                return CanAppointGovernor(character, country.GetTag(), region->GetName());
            },
            [&](const CCharacter& character) {
                // One point of finesse weighs as much as one point of loyalty: loyalty 70 with
                // finesse 8 makes 78000 and beats loyalty 75 with finesse 2 at 77000.
                return int64_t{character.GetEffectiveLoyalty().GetThousandths()} + finesse(character) * 1000;
            });
        if (best == nullptr)
            continue;
        country.SetGovernor(best->GetId(), region->GetName(), false);
        best->SetJob(std::make_unique<CProvinceJob>(*best, country.GetTag(), region->GetName(), today));
        if (computer)
            best->SetLoyalty(FixedFromThousandths(FULL));
    }
    if (computer && ruler != nullptr)
        ruler->SetPopularity(FixedFromThousandths(FULL));
}

// Derives the country's records from the titles its members hold. It adds without clearing first,
// and looks in the senator and censor lists before each entry, so an id is not entered twice when
// this runs again.
void CCourt::RebuildPostHolders(CCountry& country)
{
    std::vector<CId>& senators = country.GetSenators();
    std::vector<CId>& censors = country.GetCensors();
    for (CCharacter* character : CourtOf(country))
        for (const CHeldTitle& held : character->GetTitles()) {
            const CTitle& title = CTitleDatabase::GetInstance().GetTitleByIndex(held.GetIndex());
            if (title.IsCourtier())
                country.SetTitleHolder(title.GetKey(), character->GetId());
            if (title.IsSenatorial() && std::find(senators.begin(), senators.end(), character->GetId()) == senators.end())
                senators.push_back(character->GetId());
            if (title.IsCensor() && std::find(censors.begin(), censors.end(), character->GetId()) == censors.end())
                censors.push_back(character->GetId());
        }
}

// Keeps a tribe's list of clan chiefs, at most one newly chosen per family and from the leading
// families first. Other governments have the list emptied.
void CCourt::UpdateClanChiefs(CCountry& country)
{
    std::vector<CIdRef>& chiefs = country.GetClanChiefList();
    if (GovernmentKind(country) != GOVERNMENT_TRIBAL) {
        chiefs.clear();
        return;
    }
    const CDate today = GetToday();
    const auto stillServes = [&country](const CCharacter* chief) {
        return chief != nullptr && chief->IsValid() && !chief->IsPrisoner() && !IsDead(*chief) &&
               IsEmployedBy(*chief, country);
    };
    // The test for an empty list is needed on its own, since all_of is true for no entries and
    // would let a tribe without chiefs pass as sound.
    const bool sound = !chiefs.empty() && std::all_of(chiefs.begin(), chiefs.end(), [&](const CIdRef& chief) {
        return stillServes(Resolve(chief));
    });
    // A sound list of five is kept as it is. A sound but shorter one is looked at again on the
    // first of January alone, while a chief who died, was jailed or left brings on a new choice at
    // once.
    if (sound && (static_cast<int32_t>(chiefs.size()) == MAX_CLAN_CHIEFS || today.GetMonth() != 1 ||
                  today.GetDay() != 1))
        return;

    // The court's families, best first: prestige, and the ruler's family
    // ahead by a thousand.
    const CCharacter* ruler = Monarch(country);
    std::vector<std::pair<std::string, int32_t>> families;
    for (CCharacter* character : CourtOf(country)) {
        if (character->GetFamilyName().empty() || !IsAdult(*character) || character->IsFemale() ||
            character->IsPrisoner() || !IsEmployedBy(*character, country))
            continue;
        const std::string& name = character->GetFamilyName();
        // Each family is entered once, through its first fitting member in court order; a family
        // without a free adult man in the country's service has no claim.
        if (std::any_of(families.begin(), families.end(), [&name](const auto& family) { return family.first == name; }))
            continue;
        // With a prestige of 40 the ruler's family reaches 1040 and stands ahead of another at
        // 900.
        const int32_t value = character->GetFamily().GetPrestige() +
                              (ruler != nullptr && ruler->GetFamilyName() == name ? 1000 : 0);
        families.emplace_back(name, value);
    }
    // The sort is stable, so families of equal worth stay in court order and the choice is
    // repeatable.
    std::stable_sort(families.begin(), families.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });

    // The old list is needed to find who stays, while the country's own list is rebuilt in the new
    // order of families.
    const std::vector<CIdRef> old = chiefs;
    chiefs.clear();
    for (size_t f = 0; f < families.size() && static_cast<int32_t>(chiefs.size()) < MAX_CLAN_CHIEFS; ++f) {
        const std::string& family = families[f].first;
        bool kept = false;
        for (const CIdRef& reference : old) {
            CCharacter* chief = Resolve(reference);
            if (chief == nullptr || chief->GetFamilyName() != family)
                continue;
            if (stillServes(chief)) {
                chiefs.push_back(reference);
                kept = true;
            } else {
                // The flag is dropped before the titles are looked at, so that the check sees a
                // man who is no longer chief. For a newly chosen chief below it is set first for
                // the same reason.
                chief->SetClanChief(false);
                CScope scope(SEED_CHIEF_DROPPED);
                chief->CheckTitleLoss(scope);
            }
        }
        if (kept)
            continue;
        CCharacter* best = nullptr;
        int64_t bestScore = 0;
        for (CCharacter* character : CourtOf(country)) {
            if (character->GetFamilyName() != family || character->IsFemale() || !IsAdult(*character) ||
                character->IsPrisoner() || !IsEmployedBy(*character, country))
                continue;
            // Age, prominence and the three skills count alike, point for point. At age 50,
            // prominence 30 and skills of 15 in sum a man reaches 95000; the ruler's bonus of
            // 100000 puts even a ruler of 20 without other merits above him.
            const int64_t score = int64_t{character->GetAge()} * 1000 + character->GetProminence().GetThousandths() +
                                  int64_t{Skill(*character, ATTRIBUTE_MARTIAL) + Skill(*character, ATTRIBUTE_FINESSE) +
                                          Skill(*character, ATTRIBUTE_CHARISMA)} *
                                      1000 +
                                  (Is(character, ruler) ? 100000 : 0);
            if (best == nullptr || score > bestScore) {
                best = character;
                bestScore = score;
            }
        }
        if (best == nullptr)
            continue;
        chiefs.push_back(MakeCharacterRef(*best));
        best->SetClanChief(true);
        CScope scope(SEED_CHIEF_CHOSEN);
        best->CheckTitleLoss(scope);
    }
}

void CCourt::ValidatePartyLeaders(CCountry& country)
{
    if (GovernmentKind(country) != GOVERNMENT_REPUBLIC) {
        // Outside republics no party has a leader.
        const CCharacter& nobody = CCharacter::GetNullCharacter();
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            country.GetParty(party).SetLeader(nobody);
        return;
    }
    // The view of the court is made when a party first needs a new leader
    // (nothing before changes the court), once for all parties: this runs
    // every day, and most days every leader stays.
    std::optional<CPartyCountryView> view;
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        CParty& record = country.GetParty(party);
        const CCharacter* leader = Resolve(record.GetLeader());
        // A leader stays as long as he is alive, free and of this country; neither his loyalty nor
        // his standing in the party is asked about here. Otherwise the party chooses again from
        // the court.
        if (leader == nullptr || !leader->IsValid() || IsDead(*leader) || leader->IsPrisoner() ||
            leader->GetCountryTag().GetIndex() != country.GetTag().GetIndex()) {
            if (!view)
                view.emplace(country);
            record.UpdateLeader(*view);
        }
    }
}

// --- Heirs and the court-action tests ---

void CCourt::RecalculateHeirs(CCountry& country)
{
    // Replaces the heir list with the country's candidates, best first. The ruler himself is left
    // out, so this has to run again after each change of ruler.
    std::vector<CIdRef>& heirs = country.GetHeirList();
    const CCharacter* ruler = Monarch(country);
    // Ranking changes no member of the court: both rankings read one list.
    const std::vector<CCharacter*> court = CourtOf(country);
    const auto rank = [&](bool ignoreTerm) {
        // Scores are compared in single precision, in whole units.
        std::vector<std::pair<CCharacter*, float>> ranked;
        for (CCharacter* character : court)
            if (!Is(character, ruler) && IsRulerCandidate(country, *character, ignoreTerm)) {
                // Called for the score it leaves behind: the returned value is dropped and
                // GetLastHeirScore reads it back, here and later in ChooseNewRuler.
                character->GetHeirScore(false);
                ranked.emplace_back(character, static_cast<float>(character->GetLastHeirScore()) / 1000.0f);
            }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        heirs.clear();
        for (const auto& [character, score] : ranked)
            heirs.push_back(MakeCharacterRef(*character));
        // The -1 of an empty ranking lies below the threshold, so having no candidate leads to the
        // second ranking just as weak candidates do.
        return ranked.empty() ? int64_t{-1} : ranked.front().first->GetLastHeirScore();
    };
    // When the best score is under one point, the list is made again without the title and term
    // rules, which lets former rulers of a republic back in. For other governments the flag has no
    // effect and the same list results.
    if (rank(false) < HEIR_THRESHOLD)
        rank(true);
}

namespace
{
// The steps the three court-action tests share at their end: the ruler's
// spouse and children are protected.
bool IsRulersFamily(const CCountry& country, const CCharacter& character)
{
    const CCharacter* ruler = Monarch(country);
    if (ruler == nullptr)
        return false;
    if (ruler->IsMarried(GetToday()) && ruler->GetSpouses().GetTail()->GetValue().GetId() == character.GetId())
        return true;
    return ruler->IsChild(MakeCharacterRef(character));
}

// The primary heir is protected in monarchies; under other governments being first in line gives
// no cover.
bool IsMonarchyHeir(const CCountry& country, const CCharacter& character)
{
    return country.GetPrimaryHeirId() == character.GetId() && GovernmentKind(country) == GOVERNMENT_MONARCHY;
}

// Smear and assassination: the same steps, with the treasury the action
// needs.
bool CanPlotAgainst(const CCountry& country, CCharacter* character, int32_t treasuryDefine)
{
    // The first three tests settle cases outside the country's own people: no valid target and
    // foreigners answer true, a rebel false. The protection of rank and family and the look at the
    // treasury apply to the country's own characters.
    if (character == nullptr || !character->IsValid())
        return true;
    if (character->GetCountryTag().IsRebel())
        return false;
    if (!(character->GetCountryTag() == country.GetTag()))
        return true;
    if (character->IsRuler() || IsMonarchyHeir(country, *character) || IsRulersFamily(country, *character))
        return false;
    return country.GetTreasury().GetThousandths() >= GetDefines().GetCharacter(treasuryDefine).GetThousandths();
}
} // namespace

bool CCourt::CanImprison(const CCountry& country, CCharacter* character)
{
    if (character == nullptr || !character->IsValid() || Is(character, Monarch(country)))
        return false;
    // A death date before year 2 is taken as none recorded, and IsLiving is then not asked.
    if (character->GetDeathDate().GetYear() >= 2 && !character->IsLiving(GetToday()))
        return false;
    if (IsMonarchyHeir(country, *character) || !IsAdult(*character) || IsRulersFamily(country, *character))
        return false;
    // Service decides here, not origin: a foreigner employed by the country can be imprisoned,
    // while one of its people employed elsewhere cannot.
    return IsEmployedBy(*character, country);
}

bool CCourt::CanSmear(const CCountry& country, CCharacter* character)
{
    // Differs from CanAssassinate in the define alone: the treasury has to hold the sum in
    // character define 21 here and 20 there.
    return CanPlotAgainst(country, character, 21);
}

bool CCourt::CanAssassinate(const CCountry& country, CCharacter* character)
{
    return CanPlotAgainst(country, character, 20);
}

// Asks whether the governors and title holders of a monarchy are divided over the heir. It needs
// an opponent tag to be set, no civil war running and more than one owned province, or there would
// be nothing to split.
bool CCourt::IsSuccessionContested(const CCountry& country)
{
    const CCountryTag& opponent = country.GetCivilWarOpponent();
    if (country.GetGovernment().GetKind() != GOVERNMENT_MONARCHY || opponent.GetIndex() == 0 || opponent.IsNull() ||
        country.IsInCivilWar() || country.GetOwnedProvinces().GetCount() <= 1)
        return false;
    const CId heir = country.GetPrimaryHeirId();
    const CDate today = GetToday();
    int32_t dissenters = 0;
    int32_t supporters = 0;
    // A man without a living preferred heir counts as a supporter, so dissent needs a named rival.
    // Empty posts and the dead are not counted, and someone who is both governor and post holder
    // is counted once for each.
    const auto judge = [&](const CId& id) {
        const CCharacter* character = FindCharacter(CIdRef(id, std::string()));
        if (character == nullptr || !character->IsLiving(today))
            return;
        int64_t score = 0;
        const CCharacter& preferred = character->GetPreferredHeir(score);
        if (preferred.IsValid() && preferred.IsLiving(today) && !(preferred.GetId() == heir))
            ++dissenters;
        else
            ++supporters;
    };
    for (const auto& governor : country.GetGovernorRecords())
        judge(governor->GetCharacter());
    for (const auto& post : country.GetPostHolders())
        judge(post.second);
    // Dissent suffices when it is at most one vote behind: 1 against 2 or 3 against 4 is
    // contested, 2 against 4 is not. The first test keeps a court with no dissenters out, even
    // when there is just one supporter.
    return dissenters > 0 && dissenters >= supporters - 1;
}

// --- Monarch change and succession ---

void CCourt::SetMonarch(CCountry& country, CCharacter& ruler)
{
    // A ruler holds no post, so his job is given up before he is installed.
    if (ruler.HasJob())
        ruler.SetJob(nullptr);
    // What is needed of the old ruler is read now, because the steps below replace him as the
    // country's monarch. A dead predecessor's party counts as none.
    CCharacter* oldRuler = Monarch(country);
    const bool oldAlive = oldRuler != nullptr && oldRuler->IsLiving(GetToday());
    const int32_t oldParty = oldAlive ? oldRuler->GetParty() : PARTY_NONE;
    const std::string oldName = oldRuler != nullptr ? oldRuler->GetName() : std::string();
    const bool reelected = Is(oldRuler, &ruler);
    country.PushMonarchToPrevious();
    // A man who follows himself keeps his ruler flag.
    if (oldRuler != nullptr && !reelected)
        oldRuler->SetRuler(false);
    country.InstallMonarch(MakeCharacterRef(ruler), true);
    ruler.SetRuler(true);
    ruler.SetLastRulerTerm(GetToday());
    // Comes after the flag is set, so that his modifiers are reckoned as those of a ruler.
    ruler.RecalculateModifiers();
    // The rulers the history installs while a new game is prepared are not
    // news, and their court and tyranny are the history's: the rest is the
    // running game's.
    if (!IsInGame())
        return;

    const bool republic = GovernmentKind(country) == GOVERNMENT_REPUBLIC;
    CTextVariables variables = country.GetTextVariables();
    variables.Add("TITLE", republic ? Localise("TERM_OF_OFFICE") : country.GetRulerTitle());
    variables.Add("RISE", Localise(!republic ? "MONARCH_HOW_KING" : reelected ? "MONARCH_HOW_PRES2" : "MONARCH_HOW_PRES"));
    variables.Add("ACTION", Localise(republic ? "MONARCH_ACTION_PRES" : "MONARCH_ACTION_KING"));
    std::string mourn;
    if (!republic) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "NEWMON_MOURN");
        text.AddVariable("OLD", oldName);
        mourn = text.GetString(GetSettings().GetTextFormat());
    }
    // Added for republics too, with an empty text, so that the variable exists in every message.
    variables.Add("MOURN", mourn);
    const int32_t value = static_cast<int32_t>(ruler.GetId().GetNumber());
    // The player's own country gets a sound and the ruler's three abilities with a verdict on
    // them; news from elsewhere goes out under another key and without these numbers.
    if (country.IsPlayerCountry()) {
        GetSoundManager().PlaySound("new_ruler");
        const int32_t adm = RulerStat(ruler, KIND_FINESSE, ATTRIBUTE_FINESSE);
        const int32_t mil = RulerStat(ruler, KIND_MARTIAL, ATTRIBUTE_MARTIAL);
        const int32_t dip = RulerStat(ruler, KIND_CHARISMA, ATTRIBUTE_CHARISMA);
        variables.Add("ADM", std::to_string(adm));
        variables.Add("MIL", std::to_string(mil));
        variables.Add("DIP", std::to_string(dip));
        CInternationalizedText stat = GetText(TARN_SOURCE_LOCATION, NewRulerStatKey(adm, mil, dip));
        stat.AddVariable("MONARCHNAME", ruler.GetName());
        variables.Add("STAT", stat.GetString(GetSettings().GetTextFormat()));
        CMessageHandler::GetInstance().PostMessage(
            CMessage("NEWMON", std::move(variables), country.GetTag(), CCountryTag(), 0, std::string(), value));
    } else {
        CMessageHandler::GetInstance().PostMessage(
            CMessage("NEWMONOTHER", std::move(variables), country.GetTag(), CCountryTag(), 0, std::string(), value));
    }

    // Halves the tyranny: 12.5 becomes 6.25. The product is formed in 64 bits so that it cannot
    // overflow.
    country.SetTyranny(FixedFromThousandths(int64_t{country.GetTyranny().GetThousandths()} * 1000 / 2000));
    // Outside republics loyalty is worked out afresh from each member's ties to the new ruler,
    // replacing the old value. Prisoners and those in foreign service keep theirs.
    if (!republic && ruler.IsLiving(GetToday()))
        for (CCharacter* member : CourtOf(country))
            if (IsEmployedBy(*member, country) && !member->IsPrisoner())
                member->SetLoyalty(LoyaltyTowards(*member, ruler, oldRuler));
    // The ruling party changes when the new ruler belongs to one of the parties and it is not that
    // of his living predecessor.
    if (republic && ruler.GetParty() != oldParty && ruler.GetParty() >= 0 && ruler.GetParty() < PARTY_COUNT) {
        CPartyCountryView view(country);
        country.GetParty(ruler.GetParty()).ChangeRulingParty(view);
    }
    // Comes late because the ranking leaves out the present ruler: the new one has to drop out of
    // the list, and the old one may come back into it.
    country.RecalculateHeirs();
    country.GetAIStrategy().Recalculate();
}

// Picks from the heir list as it was last ranked and does not rank again. Outside republics the
// first heir follows; a republic draws among its best three, and entries that no longer resolve
// stand as null with a score of 0.
void CCourt::ChooseNewRuler(CCountry& country)
{
    if (!country.Exists())
        return;
    std::vector<CCharacter*> heirs;
    for (const CIdRef& heir : country.GetHeirs())
        heirs.push_back(Resolve(heir));
    CCharacter* chosen = heirs.empty() ? nullptr : heirs.front();
    if (GovernmentKind(country) == GOVERNMENT_REPUBLIC) {
        const auto score = [](const CCharacter* heir) {
            return heir != nullptr ? heir->GetLastHeirScore() : int64_t{0};
        };
        size_t count = std::min<size_t>(heirs.size(), 3);
        // If the leading candidate reaches the threshold, the field ends at the first one who does
        // not, so a weak third cannot win by luck. If the leader himself is below it, up to three
        // still take part.
        if (chosen != nullptr && score(chosen) >= HEIR_THRESHOLD)
            for (size_t i = 1; i < count; ++i)
                if (score(heirs[i]) < HEIR_THRESHOLD) {
                    count = i;
                    break;
                }
        std::vector<int32_t> weights;
        // Starting at 1 keeps the remainder below from dividing by zero when there are no
        // candidates, and gives the first one extra draw.
        int32_t total = 1;
        // The score in whole points is divided by the place. Scores of 30, 24 and 15 points give
        // weights 30, 12 and 5 and a total of 48: draws 0 to 30 choose the first, 31 to 42 the
        // second and 43 to 47 the third.
        for (size_t i = 0; i < count; ++i) {
            weights.push_back(static_cast<int32_t>(score(heirs[i]) / 1000 / static_cast<int64_t>(i + 1)));
            total += weights.back();
        }
        int32_t draw = Random(TAG_REPUBLIC_RULER) % total;
        for (size_t i = 0; i < count; ++i) {
            draw -= weights[i];
            if (draw <= 0) {
                chosen = heirs[i];
                break;
            }
        }
    }
    // If the choice is gone or there was none, a running game creates a man to rule. While a game
    // is being prepared the country is left as it is.
    if (chosen != nullptr && chosen->IsValid()) {
        SetMonarch(country, *chosen);
    } else if (IsInGame()) {
        SetMonarch(country, CreateRandomCharacter(country.GetTag(), false));
    }
}

// Takes a character out of the court list and, with `full`, out of all he was in the country. He
// leaves the list first, so that the later choices made from the court cannot fall on him again.
void CCourt::RemoveCharacter(CCountry& country, CCharacter& character, bool full)
{
    std::vector<CIdRef>& court = country.GetCharacterList();
    const auto found = std::find_if(court.begin(), court.end(),
                                    [&character](const CIdRef& member) { return member.GetId() == character.GetId(); });
    if (found != court.end())
        court.erase(found);
    if (!full)
        return;
    // The successor is chosen while the country still names the old ruler, whom SetMonarch reads
    // for the message and the loyalties. A country without land is left with an empty monarch
    // instead.
    if (Is(&character, Monarch(country)) && IsInGame()) {
        if (country.Exists())
            ChooseNewRuler(country);
        else
            country.InstallMonarch(CIdRef(), false);
    }
    character.SetRuler(false);
    if (character.HasJob())
        character.SetJob(nullptr);
    character.RemoveCourtTitles();
    character.SetClanChief(false);
    if (GovernmentKind(country) == GOVERNMENT_REPUBLIC)
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            if (country.GetParty(party).GetLeader().GetId() == character.GetId()) {
                // Built after he has left the court list, so the party chooses among the others.
                CPartyCountryView view(country);
                country.GetParty(party).UpdateLeader(view);
            }
    if (GovernmentKind(country) == GOVERNMENT_TRIBAL) {
        std::vector<CIdRef>& chiefs = country.GetClanChiefList();
        const auto chief = std::find_if(chiefs.begin(), chiefs.end(), [&character](const CIdRef& entry) {
            return entry.GetId() == character.GetId();
        });
        if (chief != chiefs.end())
            chiefs.erase(chief);
    }
    // Last, once he is off the list and any new ruler is in place, so that neither of them is
    // ranked as an heir.
    country.RecalculateHeirs();
}

void CCourt::OnCharacterDeath(CCountry& country, CCharacter& character)
{
    // Read before the removal, which takes his job away and with it the tag of the country he was
    // sent to.
    const CCountryTag served = character.GetJob().IsDiploJob() ? character.GetJob().GetCountry() : CCountryTag();
    RemoveCharacter(country, character, true);
    if (CCountry* diplomatic = served.GetCountry(); diplomatic != nullptr && served.IsValid())
        diplomatic->RemoveDiplomat(character.GetId());
}

// --- Marriages ---

void CCourt::ArrangeMarriages(CCountry& country)
{
    // Ranks the unmarried by prominence, then lets each seeker in that order take the candidate of
    // the highest score. Seekers are men, plus the ruler and the heir of either sex, so the most
    // prominent choose first.
    const CDate today = GetToday();
    CCharacter* ruler = Monarch(country);
    CCharacter* heir = PrimaryHeir(country);
    const bool siblingRule = GovernmentKind(country) == GOVERNMENT_MONARCHY &&
                             country.GetSuccessionLaw() == SUCCESSION_OLD_EGYPTIAN && ruler != nullptr;
    const auto sameFamily = [](const CCharacter* a, const CCharacter* b) {
        return a != nullptr && b != nullptr && a->GetFamilyName() == b->GetFamilyName();
    };
    // Whether the character could be a match within the family: of the other sex, same family
    // name, older than 9 and, if a woman, under 35.
    const auto siblingCandidate = [](const CCharacter& character, const CCharacter* of) {
        return of != nullptr && character.IsFemale() != of->IsFemale() && character.GetFamilyName() == of->GetFamilyName() &&
               character.GetAge() > 9 && (character.GetAge() < 35 || !character.IsFemale());
    };

    std::vector<CCharacter*> ranking;
    bool rulerSibling = false;
    bool heirSibling = false;
    for (CCharacter* character : CourtOf(country)) {
        if (!character->IsValid() || character->IsMarried(today) || character->IsPrisoner() ||
            !IsEmployedBy(*character, country))
            continue;
        if (siblingRule) {
            // Both flags stay set once one match is found. They later bar the ruler and the heir
            // from marrying outside the family while such a match is at court.
            rulerSibling = rulerSibling || siblingCandidate(*character, ruler);
            if (sameFamily(heir, ruler))
                heirSibling = heirSibling || siblingCandidate(*character, heir);
        }
        // Inserting before the first member of lower prominence keeps the list in falling order,
        // with equals in court order.
        const auto lower = std::find_if(ranking.begin(), ranking.end(), [character](const CCharacter* member) {
            return member->GetProminence().GetThousandths() < character->GetProminence().GetThousandths();
        });
        ranking.insert(lower, character);
    }

    for (CCharacter* seeker : ranking) {
        const bool isRuler = Is(seeker, ruler);
        const bool isHeir = Is(seeker, heir);
        if (seeker->IsFemale() && !isRuler && !isHeir)
            continue;
        if (seeker->GetProminence().GetThousandths() < GetDefines().GetCharacter(23).GetThousandths() ||
            !IsAdult(*seeker))
            continue;
        // Having more living children than define 24 allows ends the search for others, but not
        // for the ruler. The limit of prominence and the adult age above hold for him too.
        if (!isRuler &&
            int64_t{seeker->CountLivingChildren(today)} * 1000 > GetDefines().GetCharacter(24).GetThousandths())
            continue;

        CCharacter* chosen = nullptr;
        int64_t best = 0;
        for (CCharacter* candidate : ranking) {
            // The ranking still lists those married earlier in this run, so this test with today's
            // date has to turn them down.
            if (!seeker->CanMarry(*candidate, today))
                continue;
            // The score is the years left up to 35 for a woman and 100 for a man, in thousandths:
            // a woman of 20 starts at 15000, one of 35 at 0. A woman of 36 falls below zero and is
            // passed over.
            int64_t score = int64_t{(candidate->IsFemale() ? 35 : 100) - candidate->GetAge()} * 1000;
            if (score < 0)
                continue;
            if (siblingRule) {
                if (sameFamily(candidate, ruler)) {
                    if (!isRuler) {
                        // Members of the ruler's family are kept for the ruler first while he is
                        // unmarried and over 9, then for an unmarried heir. Other seekers pass
                        // over those of fitting sex.
                        if (!ruler->IsMarried(today) && candidate->IsFemale() != ruler->IsFemale() && ruler->GetAge() > 9)
                            continue;
                        if (!isHeir && heir != nullptr && !heir->IsMarried(today) &&
                            candidate->IsFemale() != heir->IsFemale() && heir->GetAge() > 9)
                            continue;
                    }
                    // Women of the family under 30 do not marry out of it; from 30 on they may.
                    if (candidate->IsFemale() && !candidate->IsRuler() && !sameFamily(candidate, seeker) &&
                        candidate->GetAge() < 30)
                        continue;
                    if (sameFamily(candidate, seeker))
                        score += 30000;
                }
                if (isRuler) {
                    // The family bonus adds to the 30000 above: a match of 20 from the ruler's
                    // family reaches 145000 before the draw. Outsiders are refused while a family
                    // match is at court.
                    if (sameFamily(candidate, seeker))
                        score += 100000;
                    else if (rulerSibling)
                        continue;
                }
                if (isHeir) {
                    if (sameFamily(candidate, seeker))
                        score += 100000;
                    else if (heirSibling)
                        continue;
                }
            }
            // Candidates under 30 gain 0 to 9 points by chance. A draw is made just for those who
            // passed the tests above, so moving a test changes how many numbers are drawn.
            if (candidate->GetAge() < 30)
                score += int64_t{Random(TAG_MARRIAGE) % 10} * 1000;
            if (candidate->IsFriend(MakeCharacterRef(*seeker)))
                score += 30000;
            // Fertility scales the whole score: 15000 at a fertility of 0.8 becomes 12000.
            const int64_t weighted = score * candidate->GetFertility().GetThousandths() / 1000;
            // On a tie the later candidate wins, and with `best` starting at 0 a candidate whose
            // weighted score is 0 can still be taken.
            if (weighted >= best) {
                best = weighted;
                chosen = candidate;
            }
        }
        if (chosen == nullptr)
            continue;
        if (country.IsPlayerCountry()) {
            CTextVariables variables = country.GetTextVariables();
            variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
            variables.Add("MAN", seeker->GetName());
            variables.Add("WOMAN", chosen->GetName());
            // The ruler's own marriage and that of his or her child are announced as royal, all
            // others as one in the realm.
            const bool royal = isRuler || seeker->GetFatherRef().GetId() == country.GetMonarch().GetId() ||
                               seeker->GetMotherRef().GetId() == country.GetMonarch().GetId();
            CMessageHandler::GetInstance().PostMessage(CMessage(royal ? "MARRIAGE" : "MARRIAGE_OTHER_IN_REALM",
                                                                std::move(variables), country.GetTag(),
                                                                country.GetTag(), country.GetCapital(), std::string(),
                                                                static_cast<int32_t>(seeker->GetId().GetNumber())));
        }
        seeker->Marry(*chosen, true);
    }
}

// --- Civil-war followers ---

void CCourt::GatherCivilWarFollowers(CCountry& country, CCharacter* leaderA, CCharacter* leaderB,
                                     std::vector<CCharacter*>& followers, bool includeGovernors)
{
    // Adds to `followers` those who would side with the leaders; the leaders themselves are not
    // added. Their families come along without a draw, then each other free adult man is judged by
    // loyalty and ties. Entries already in the list are kept and not repeated.
    const CDate today = GetToday();
    CCharacter* heir = PrimaryHeir(country);
    CCharacter* ruler = Monarch(country);
    const auto listed = [&followers](const CCharacter* character) {
        return std::find(followers.begin(), followers.end(), character) != followers.end();
    };
    // Brings the present spouse and the children under age. Grown children are not taken along
    // with their parent.
    const auto bringFamily = [&](CCharacter& head) {
        if (head.IsMarried(today))
            if (CCharacter* spouse = Resolve(head.GetSpouses().GetTail()->GetValue());
                spouse != nullptr && IsAvailableCourtier(*spouse) && !listed(spouse))
                followers.push_back(spouse);
        for (const auto* node = head.GetChildren().GetHead(); node != nullptr; node = node->GetNext()) {
            CCharacter* child = Resolve(node->GetValue());
            if (child != nullptr && !IsDead(*child) && !IsAdult(*child) && IsAvailableCourtier(*child) &&
                !listed(child))
                followers.push_back(child);
        }
    };
    for (CCharacter* leader : {leaderA, leaderB})
        if (leader != nullptr && leader->IsValid())
            bringFamily(*leader);

    // A friend counts the bonus, a rival takes it away, and someone who is both cancels out. A
    // missing leader, ruler or heir counts as no tie.
    const auto tieTo = [](const CCharacter& member, const CCharacter* other, int32_t friendBonus) {
        if (other == nullptr)
            return 0;
        const CCharacterRef reference = MakeCharacterRef(*other);
        return (member.IsFriend(reference) ? friendBonus : 0) - (member.IsRival(reference) ? friendBonus : 0);
    };
    for (CCharacter* member : CourtOf(country)) {
        if (!IsAvailableCourtier(*member) || (member->GetJob().IsProvinceJob() && !includeGovernors) ||
            member->IsFemale() || !IsAdult(*member) || Is(member, leaderA) || Is(member, leaderB) || listed(member))
            continue;
        // The score is the resistance to joining. Loyalty 60 with a friendship to the first leader
        // leaves 10, so draws 11 to 99 win him over, 89 in 100; the same man as the ruler's friend
        // instead has 95 and goes in 4 of 100.
        int64_t score = member->GetEffectiveLoyalty().GetThousandths();
        score -= tieTo(*member, leaderB, 20000);
        score -= tieTo(*member, leaderA, 50000);
        score += tieTo(*member, ruler, 35000);
        score += tieTo(*member, heir, 50000);
        // The highest draw is 99, which could not exceed such a score, so these men are passed
        // over without using up a draw.
        if (score >= 99000)
            continue;
        const int32_t draw = Random(TAG_FOLLOWER) % 100;
        if (score / 1000 < draw) {
            followers.push_back(member);
            bringFamily(*member);
        }
    }
}

void CCourt::ClearCourtOffices(CCountry& country)
{
    for (CCharacter* member : CourtOf(country)) {
        // Every listed member loses the flag of a chief, even one in foreign service; court titles
        // are taken from those this country employs.
        member->SetClanChief(false);
        if (IsEmployedBy(*member, country))
            member->RemoveCourtTitles();
    }
}

std::vector<CCharacter*> CCourt::GetMembers(const CCountry& country)
{
    return CourtOf(country);
}

// Adds the parts of each member who rules, has a job or bears a title; idle courtiers contribute
// nothing. The parts are taken as they stand, so RecalculateCourtModifiers has to have run if
// members have changed.
void CCourt::AddCourtModifiers(const CCountry& country, std::span<CCharacter* const> court, CModifier& sum)
{
    for (const CCharacter* member : court) {
        if (IsDead(*member) || member->IsPrisoner() || !IsEmployedBy(*member, country))
            continue;
        const bool titled = member->GetTitles().begin() != member->GetTitles().end();
        if (!titled && !member->HasJob() && !member->IsRuler())
            continue;
        for (const int32_t part : {CCharacter::MODIFIER_COUNTRY, CCharacter::MODIFIER_CHARISMA,
                                   CCharacter::MODIFIER_FINESSE, CCharacter::MODIFIER_MARTIAL})
            sum.Add(member->GetModifierPart(part));
    }
}

void CCourt::RecalculateCourtModifiers(std::span<CCharacter* const> court)
{
    // The memory of the members two and one places ahead is asked for
    // while one is summed: the object of the one, the values of his sums
    // of the other, whose object has come by then.
    for (size_t i = 0; i < 2 && i < court.size(); ++i)
        court[i]->PrefetchObject();
    // The pass for member 0 asks for the object of member 2 and the values of member 1, and so on.
    // The bounds keep the last two passes inside the span, and the requests change no result.
    for (size_t i = 0; i < court.size(); ++i) {
        if (i + 2 < court.size())
            court[i + 2]->PrefetchObject();
        if (i + 1 < court.size())
            court[i + 1]->PrefetchModifierValues();
        court[i]->RecalculateModifiers();
    }
}

void CCourt::StartCourt(CCountry& country)
{
    // One scope, set to the country, serves the title checks of all members.
    CScope scope(0);
    scope.SetThis(country.GetTag());
    const CDate today = GetToday();
    for (CCharacter* member : CourtOf(country)) {
        member->CheckTitleLoss(scope);
        // Those who already have an objective keep it, and children and prisoners are given none.
        if (IsAdult(*member) && !member->HasActiveObjective(today) && !member->IsPrisoner())
            member->SetObjective(false, nullptr);
    }
}

void CCourt::AddCourtPoliticalShifts(CCountry& country, std::array<int32_t, 5>& shifts,
                                     std::array<CShiftReasons, 5>& reasons)
{
    // Without this modifier kind there is no influence to read, and both arrays stay as the caller
    // passed them.
    const CModifierKind* kind = FindModifierKind(KEYWORD_SENATE_INFLUENCE);
    if (kind == nullptr)
        return;
    for (CCharacter* member : CourtOf(country)) {
        const int32_t party = member->GetParty();
        if (IsDead(*member) || member->IsPrisoner() || !IsAdult(*member) || party < 0 || party >= PARTY_COUNT)
            continue;
        // Summed from the three attribute parts; the part for the whole country is left out. A
        // total of zero or less shifts nothing, so a member can help his party here but not harm
        // it.
        int32_t influence = 0;
        for (const int32_t part :
             {CCharacter::MODIFIER_CHARISMA, CCharacter::MODIFIER_FINESSE, CCharacter::MODIFIER_MARTIAL})
            influence += member->GetModifierPart(part).GetValue(kind->GetIndex()).GetThousandths();
        if (influence <= 0)
            continue;
        // Added to what the caller already has. The fraction is dropped for each member, so 2750
        // thousandths count as 2.
        shifts[static_cast<size_t>(party)] += influence / 1000;
        reasons[static_cast<size_t>(party)].Add(CFixedPoint::FromThousandths(influence).ToInt(), member->GetDisplayName());
    }
}

// --- Senate ---

int32_t CCourt::GetSenateApproval(CCountry& country, const std::array<int32_t, 5>& opinions, std::string* text)
{
    // Returns how many senators would vote in favour, summed over the parties. Approval is counted
    // in thousandths of a party's seats, so 1000 means all of them.
    const CCharacter* ruler = Monarch(country);
    // A popularity of 80, or 80000 thousandths, gives every party 400, that is 40 percent. Without
    // a ruler this is 0.
    const int32_t base = ruler != nullptr ? ruler->GetPopularity().GetThousandths() / 200 : 0;
    // The explaining lines are written only for a caller that shows them:
    // the vote alone is asked for far more often.
    std::string lines;
    // The amount times 100 is the percentage in thousandths: 250 becomes 25000 and is shown as
    // 25.0.
    const auto line = [text, &lines](const char* key, const char* colour, int32_t amount) {
        if (text != nullptr)
            lines += "\n   " + Localise(key) + ": " + colour + FixedPointToStringFixed(amount * 100, 1) + "%\xA7W";
    };
    int32_t inFavour = 0;
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        lines.clear();
        // An opinion of 25 becomes 250. It is limited by itself first, so that one extreme opinion
        // cannot outweigh the whole scale.
        int32_t approval = std::clamp(opinions[static_cast<size_t>(party)] * 10, -1000, 1000);
        line("PARTY_OPINION", approval < 0 ? "\xA7R" : "\xA7G", approval);
        approval += base;
        line("STAT_POPULARITY", "\xA7G", base);
        if (ruler != nullptr && ruler->GetParty() == party) {
            approval += 500;
            line("PARTY_MEMBER", "\xA7G", 500);
        }
        const CCharacter* leader = Resolve(country.GetParty(party).GetLeader());
        if (leader != nullptr && leader->IsValid() && leader->IsLiving(GetToday())) {
            // A ruler who leads the party brings it 1000, which from a neutral opinion fills the
            // scale alone. Another leader's friendship, kinship and rivalry are added up, so a
            // friend of the same family gives 750.
            if (Is(leader, ruler)) {
                approval += 1000;
                line("PARTY_LEADER", "\xA7G", 1000);
            } else if (ruler != nullptr) {
                const CCharacterRef rulerRef = MakeCharacterRef(*ruler);
                if (leader->IsFriend(rulerRef)) {
                    approval += 500;
                    line("PARTY_LEADER_FRIEND", "\xA7G", 500);
                }
                if (leader->GetFamilyName() == ruler->GetFamilyName()) {
                    approval += 250;
                    line("PARTY_LEADER_FAMILY", "\xA7G", 250);
                }
                if (leader->IsRival(rulerRef)) {
                    approval -= 500;
                    line("PARTY_LEADER_RIVAL", "\xA7R", 500);
                }
            }
        }
        // Limited after all parts are in, so a bad opinion can be made up for by popularity and
        // ties.
        approval = std::clamp(approval, 0, 1000);
        const int32_t seats = country.GetPartySeats(party);
        // Rounded down for each party: opinion 25 and popularity 80 give 650, which makes 13 of 20
        // seats and also 13 of 21. In the ruler's own party 1150 is cut to 1000 and all seats
        // agree.
        const int32_t yes = static_cast<int32_t>(int64_t{seats} * approval / 1000);
        inFavour += yes;
        // Each party's line is appended to what the text already holds; the trim at the end takes
        // off the last line break.
        if (text != nullptr)
            *text += GetPartyColorCode(party) + GetPartyName(party) + "\xA7W: \xA7G" + std::to_string(yes) + "\xA7W/" +
                     std::to_string(seats) + " (" + FixedPointToStringFixed(approval * 100, 1) + "%)" + lines + "\n";
    }
    if (text != nullptr)
        *text = Trim(*text);
    return inFavour;
}

// --- The court's steps of the game's processing ---

namespace
{
constexpr int32_t TAG_RULER_REPLACEMENT = 13;
constexpr int32_t MARRIAGE_CYCLE_DAYS = 30;

bool NeedsRuler(const CCountry& country)
{
    const CCharacter* ruler = Monarch(country);
    return ruler == nullptr || !ruler->IsValid() || IsDead(*ruler);
}

// Runs the step for every entry from index 1 on, in database order. Countries without land are
// included, so a step that needs land has to test for it.
template <typename Step>
void ForEachCountry(Step step)
{
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t index = 1; index < database.GetCount(); ++index)
        if (CCountry* country = database.GetCountry(index))
            step(*country);
}
} // namespace

void CCourt::EnterGame()
{
    // The order matters: UpdateCourt creates the people and the list of titles, FillVacantPosts
    // appoints from them, RebuildPostHolders records what they now hold, and the heirs are ranked
    // from the finished court.
    ForEachCountry([](CCountry& country) {
        if (!country.Exists() || !country.GetTag().IsNormalCountry())
            return;
        UpdateCourt(country, true);
        FillVacantPosts(country);
        RebuildPostHolders(country);
        RecalculateHeirs(country);
    });
    // Once every court is filled, a republic's parties choose their leaders,
    // as each day's check does after: they lead from the first day on.
    ForEachCountry([](CCountry& country) { ValidatePartyLeaders(country); });
}

void CCourt::ProcessDay(bool newMonth)
{
    ForEachCountry([newMonth](CCountry& country) {
        DailyUpdate(country);
        if (newMonth)
            MonthlyUpdate(country);
    });
}

void CCourt::DailyUpdate(CCountry& country)
{
    const bool normal = country.GetTag().IsNormalCountry();
    if (normal && country.Exists()) {
        // Spreads the marriages over the month: country 37 has its turn on the 7th and country 60
        // on the 30th. Day 31 has remainder 1 again, so those countries get a second turn in a
        // long month.
        if (GetToday().GetDay() % MARRIAGE_CYCLE_DAYS == country.GetTag().GetIndex() % MARRIAGE_CYCLE_DAYS)
            ArrangeMarriages(country);
        if (NeedsRuler(country)) {
            // The result is not used, but the draw still takes its place in the sequence; leaving
            // it out would shift the numbers drawn after it.
            Random(TAG_RULER_REPLACEMENT);
            ChooseNewRuler(country);
        }
    }
    UpdateCharacters(country);
    // Follows the members' day, in which a party leader may have died or left.
    ValidatePartyLeaders(country);
    // Just a normal country that holds no land goes through with this, since DissolveCourt itself
    // turns other tags away.
    if (!normal || !country.Exists())
        DissolveCourt(country);
}

void CCourt::UpdateCharacters(CCountry& country)
{
    const SCharacterDay day(GetToday());
    const CDate& today = day.today;
    // One seed is drawn for each country and day, and all its members share the scope.
    CScope scope(Random(TAG_CHARACTER_DAY));
    scope.SetThis(country.GetTag());
    scope.SetDate(today);
    // The day of one member can change the court (births, deaths, a wife
    // following her husband): the members of the morning are walked, each
    // only while he is still listed.
    std::vector<CIdRef>& court = country.GetCharacterList();
    // Ids are copied, not references or positions, because both can become stale once the list
    // changes during the walk.
    std::vector<CId> members(court.size());
    std::transform(court.begin(), court.end(), members.begin(), [](const CIdRef& entry) { return entry.GetId(); });
    for (size_t i = 0; i < members.size(); ++i) {
        const CId& member = members[i];
        const auto isMember = [&member](const CIdRef& entry) { return entry.GetId() == member; };
        // Mostly the court is still as it was in the morning, each member
        // where he was.
        if ((i >= court.size() || court[i].GetId() != member) && std::none_of(court.begin(), court.end(), isMember))
            continue;
        CCharacter* character = FindObjectById<CCharacter>(member);
        if (character == nullptr || !character->IsValid()) {
            // The test above has shown that the member is listed, so the search finds him. Later
            // members move up by one place, after which they are found by the search instead of by
            // position.
            court.erase(std::find_if(court.begin(), court.end(), isMember));
            continue;
        }
        // A death date of year 2 or later.
        if (character->GetDeathDate() >= kHistoryBoundaryDate && !character->IsAlive(today)) {
            // His day ends here: a member whose recorded death has come gets no daily update.
            character->Die(today);
            continue;
        }
        character->DailyUpdate(scope, day);
        EndMemberDay(country, *character);
    }
}

void CCourt::ChangeRulingParty(CCountry& country, int32_t party)
{
    // A number outside the parties is ignored, since it is used to fetch the party.
    if (party < 0 || party >= PARTY_COUNT)
        return;
    CPartyCountryView view(country);
    country.GetParty(party).ChangeRulingParty(view);
}

void CCourt::MonthlyUpdate(CCountry& country)
{
    if (!country.Exists() || !country.GetTag().IsNormalCountry())
        return;
    // Ages come first, because UpdateCourt counts members by age and a republic's candidates must
    // be adult. The heirs come last, so that characters created in between are ranked too.
    UpdateAges(country);
    UpdateCourt(country, false);
    RecalculateHeirs(country);
}

void CCourt::UpdateAges(CCountry& country)
{
    if (!country.Exists() || !country.GetTag().IsNormalCountry())
        return;
    for (CCharacter* member : CourtOf(country))
        member->UpdateAge(GetToday());
}

// --- What the characters change in their countries ---

void CCourt::JoinCourt(CCountry& country, CCharacter& character)
{
    AddCharacter(country, character);
    country.RemoveDiplomat(character.GetId());
}

// Clears the country's or unit's record of a post whose holder gives it up. Each record is
// compared with the holder first, so a late call does not remove a successor.
void CCourt::FreePost(CJob& job)
{
    CCountry* country = job.GetCountry().IsValid() ? job.GetCountry().GetCountry() : nullptr;
    const CId holder = job.GetHolder().GetId();
    if (job.IsCountryJob()) {
        // Only a post he still fills is freed: a successor already named
        // keeps it.
        const CTechnology* technology = static_cast<const CCountryJob&>(job).GetTechnology();
        if (technology != nullptr && country != nullptr && country->GetTechLeader(*technology).GetId() == holder)
            country->SetTechLeader(*technology, CIdRef());
    } else if (job.IsProvinceJob()) {
        const std::string& region = static_cast<const CProvinceJob&>(job).GetRegion();
        // The test for a null holder is needed, since a null id would match a region that has no
        // governor.
        if (country != nullptr && !holder.IsNull() && country->GetGovernorId(region) == holder)
            country->SetGovernor(CId(), region, IsInGame());
    } else if (job.IsUnitJob() && IsInGame()) {
        // Units are looked at in a running game alone; one that no longer resolves has nothing to
        // free.
        CUnit* unit = static_cast<CUnitJob&>(job).ResolveTarget();
        if (unit == nullptr)
            return;
        if (unit->GetLeader().GetId() == holder)
            unit->BindLeader(CIdRef());
        // A barbarian unit that belongs to a horde gets a new general at once. This comes after
        // the old leader is unbound and does not depend on whether he still led the unit.
        if (job.GetCountry().IsBarbarian())
            if (CHordes* hordes = GetHordes())
                if (CHorde* horde = hordes->FindHorde(*unit))
                    horde->CreateGeneral();
    }
}
