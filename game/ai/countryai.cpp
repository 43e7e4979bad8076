/*
 * Plays one country for the computer by reading its state and posting each choice as a command.
 * DailyUpdate ticks the King's agent tree while the units' subunits are earmarked, then answers
 * proposals, sends a colonist, sets maintenance and draws for decisions; Update goes through the
 * monthly steps in a fixed order, from stability to the court. The steps pass no results to one
 * another: each looks the country up again from the tag and returns quietly when there is none.
 * Ideas and decisions draw from the same random source, so adding or dropping a draw shifts the
 * results of those after it.
 */
#include "game/ai/countryai.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/session/command.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/characterref.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologylevel.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/computerrecipient.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/script/scope.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitlist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Full maintenance may take this share of the income before a regiment
// goes.
constexpr float kMaintenanceShare = 0.9f;

// The land maintenance of safe times, and the full one.
constexpr int32_t kPeaceLandMaintenance = 250;
// Both maintenance values are thousandths of the full rate, so 250 is a quarter and 1000 the
// whole.
constexpr int32_t kFullMaintenance = 1000;
// The country value of the defines that gives the months between triumphs.
constexpr int32_t kTriumphWaitDefine = 19;
// The scope seed of the decisions, and the draw a weight is measured by.
constexpr int32_t kDecisionSeed = 45;
constexpr int32_t kDecisionDraw = 10000;

// The court's bounds: a title buys loyalty below this, a prisoner above the
// next goes free, and a republic below this tyranny jails a popular leader.
constexpr int32_t kTitledBelowLoyalty = 60000;
// Loyalty and tyranny are compared in thousandths: 50000 here is loyalty 50, and 8000 below is
// tyranny 8.
constexpr int32_t kFreedAboveLoyalty = 50000;
constexpr int32_t kJailingBelowTyranny = 8000;
// The people's party, and the charisma that makes its leader a danger.
constexpr int32_t kPopulistParty = 4;
// In whole points, unlike the bounds above, because ManageCourt adds charisma up in whole points.
constexpr int32_t kDangerousCharisma = 6;
// How many places at the head of the list of heirs keep a popular leader out of prison.
constexpr size_t kProtectedHeirs = 3;

// What the ideas step keeps for the whole run of the program, for every
// country and every game: the calls (-1 before the first) and each idea's
// summed worth, by walking order.
int32_t g_ideaCalls = -1;
std::vector<float>& IdeaSums()
{
    // A static of the function, made at the first call and then shared by every country's AI, so
    // the sums outlive any one CCountryAI. ChooseIdea gives it its size.
    static std::vector<float> sums;
    return sums;
}

// The first title the character may be granted that is real, grantable and
// neither a courtier's nor a senator's; null for none.
const CTitle* FindTitleFor(const CCharacter& character)
{
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    // Index order decides which title is given: the first that fits is returned, without weighing
    // it against later ones.
    for (int32_t index = 0; index < titles.GetCount(); ++index) {
        const CTitle& title = titles.GetTitleByIndex(index);
        // The title's own flags come first, so the character is asked only about titles that could
        // be granted at all.
        if (title.IsValid() && title.IsGrantable() && !title.IsCourtier() && !title.IsSenatorial() &&
            character.CanBeGrantedTitle(title, false))
            return &title;
    }
    return nullptr;
}

// Posts the command through the game's session, as a player's.
void Post(std::unique_ptr<CCommand> command)
{
    // Without a poster the command is dropped: it is still owned by the parameter and dies with
    // it.
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(std::move(command));
}

// A fixed-point value as a float in whole units: 1500 thousandths become 1.5. Above 16777216
// thousandths a float no longer holds every single thousandth, so tests that must be exact compare
// GetThousandths instead.
float Units(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}
} // namespace

CCountryAI::CCountryAI(const CCountryTag& tag) : m_tag(tag)
{
    // The weights are set before the King exists, so they are already at 1.000 when his agents
    // start.
    ResetWeights();
    m_king = std::make_unique<CAIKing>(tag);
    // The King gets his id before Start, so he already has it while his tree starts.
    m_king->AssignNewId();
    WithWorkingLists([this]() { m_king->Start(); });
}

CCountryAI::~CCountryAI()
{
    // The King must stop while his tree is still whole; m_king deletes it only after this body has
    // run.
    if (m_king->IsStarted())
        m_king->Stop();
}

// Brackets a piece of work between filling and emptying the units' working lists. The King's
// agents need those lists when they start and when they tick, so both calls go through here.
template <typename TWork>
void CCountryAI::WithWorkingLists(TWork work)
{
    // Looked up once, so that the filling and the emptying concern the same country. With no
    // country the work still runs, just without any lists.
    CCountry* country = m_tag.GetCountry();
    if (country != nullptr)
        for (CUnit* unit : country->GetUnits())
            unit->EarmarkOwnSubunits();
    work();
    // The units are walked afresh, not remembered from before the work, so a unit that joined or
    // left the country meanwhile does no harm.
    if (country != nullptr)
        for (CUnit* unit : country->GetUnits())
            unit->ClearEarmarked();
}

void CCountryAI::ResetWeights()
{
    for (int32_t kind = 0; kind < GetValueCount(); ++kind)
        SetValue(kind, CFixedPoint::FromThousandths(1000));
    // Comes after the loop, so that the weights count as unchanged although each has just been
    // set.
    MarkEmpty();
}

void CCountryAI::DailyUpdate()
{
    // The barbarians answer what they receive, and do nothing else.
    if (m_tag.IsBarbarian())
        AnswerProposals();
    // The agent tree and the steps below are for normal countries; whatever else the computer runs
    // ends its day here.
    if (!m_tag.IsNormalCountry())
        return;
    CCountry* country = m_tag.GetCountry();
    if (country == nullptr || !country->Exists())
        return;
    // The tick alone needs the earmarked subunits. They are cleared again before the steps below,
    // which read the country directly.
    WithWorkingLists([this]() { m_king->Tick(); });
    AnswerProposals();
    SendColonist();
    AdjustMaintenance();
    TakeDecisions();
}

// Splits a signed change into the King's two calls, both of which take a size without a sign: 5
// becomes AddMoney(5), and -5 becomes RemoveMoney(5). Zero takes the second path and removes
// nothing.
void CCountryAI::OnMoneyChange(float amount)
{
    if (amount > 0.0f)
        m_king->AddMoney(amount);
    else
        m_king->RemoveMoney(-amount);
}

void CCountryAI::AnswerProposals()
{
    // The tag is tested before the lookup, since DailyUpdate comes here for barbarians before it
    // has checked that their country exists.
    CCountry* country = m_tag.IsValid() ? m_tag.GetCountry() : nullptr;
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    // Both are needed: without a poster the replies would have nowhere to go, so the proposals are
    // left alone.
    if (country != nullptr && poster != nullptr)
        GetComputerRecipient().AnswerProposals(*country, *poster);
}

void CCountryAI::Update()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr || !country->Exists())
        return;
    BoostStability();
    HoldTriumph();
    ResetWeights();
    ChooseGovernment();
    ChoosePreferredUnits();
    // A country without a free slot skips the step altogether, so such months do not count as
    // calls in the running averages of the ideas.
    if (country->GetFreeIdeaSlots() > 0)
        ChooseIdea();
    DisbandObsoleteShip();
    DisbandMercenaries();
    DisbandWeakestRegiment();
    ManageCourt();
}

void CCountryAI::BoostStability()
{
    const CCountry* country = m_tag.GetCountry();
    // The division cuts to whole steps: 2999 thousandths count as 2 and still allow a boost, 3000
    // do not.
    if (country == nullptr || country->GetStability().GetThousandths() / 1000 >= 3 || country->IsAtWar())
        return;
    // Twice the cost is asked for, so that at least the price of one more step is left afterwards:
    // at a cost of 100 the treasury must hold 200.
    if (Units(country->GetTreasury()) < 2.0f * Units(country->GetStabilityCost()))
        return;
    // A default date means there has been no boost yet. It must not be moved by the waiting
    // months, or it would no longer compare equal to CDate() below.
    CDate due = country->GetLastStabilityBoost();
    if (due != CDate())
        due.SetMonth(due.GetMonth() + GetDefines().GetCountry(20).GetThousandths() / 1000);
    // The boost command's own test: the months are over when they end
    // before today.
    if (due == CDate() || due < GetToday())
        Post(std::make_unique<CBoostStabilityCommand>(m_tag));
}

void CCountryAI::ChoosePreferredUnits()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr || country->IsAtWar())
        return;
    // A historical type counts only if the technology has enabled it; the list of enabled types is
    // the one authority for that.
    const std::vector<const CSubunitType*>& enabled = country->GetTechnology().GetEnabledUnitTypes();
    for (const CSubunitType* type : country->GetHistoricalUnits()) {
        if (type == nullptr || !type->IsValid() || std::find(enabled.begin(), enabled.end(), type) == enabled.end())
            continue;
        const CSubunitType* current = country->GetSubunitType(type->GetCategory());
        // The index stands for age within a category: with type 3 in use, 5 brings a change while
        // 3 and 2 do not. A category without a current type is left alone.
        if (current != nullptr && type->GetIndex() > current->GetIndex())
            Post(std::make_unique<CChangePreferredUnitCommand>(m_tag, type));
    }
}

void CCountryAI::DisbandObsoleteShip()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr || country->IsAtWar() || m_king->HasWarTargets())
        return;
    for (const CUnit* unit : country->GetUnits()) {
        const CNavy* navy = unit->AsNavy();
        // Armies, navies in battle and navies with armies aboard are passed over, so no ship goes
        // while it fights or carries troops.
        if (navy == nullptr || unit->IsInCombat() || !navy->GetCarriedArmies().empty())
            continue;
        for (const auto& ship : unit->GetSubunits()) {
            const CSubunitType* type = ship->GetType();
            const CSubunitType* current = type != nullptr ? country->GetSubunitType(type->GetCategory()) : nullptr;
            // Strictly older than the type now raised: with 6 current, a ship of type 4 goes and
            // one of type 6 stays.
            if (current != nullptr && type->GetIndex() < current->GetIndex()) {
                Post(std::make_unique<CDisbandRegimentCommand>(*ship));
                // One ship a call, so that an outdated fleet shrinks month by month instead of
                // vanishing at once.
                return;
            }
        }
    }
}

void CCountryAI::DisbandMercenaries()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr || country->IsAtWar() || m_king->HasWarTargets())
        return;
    for (const CUnit* unit : country->GetUnits())
        if (unit->IsArmy() && !unit->IsInCombat())
            for (const auto& regiment : unit->GetSubunits())
                if (regiment->IsMercenary())
                    Post(std::make_unique<CDisbandRegimentCommand>(*regiment));
}

void CCountryAI::DisbandWeakestRegiment()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr || country->IsAtWar() || m_king->HasWarTargets())
        return;
    // The last regiment is never given up, however dear it is. The count takes in armies in
    // battle, though the search below passes them over.
    if (CountRegimentsOfArmies(country->GetUnits()) < 2)
        return;
    const CFixedPoint full = CFixedPoint::FromThousandths(1000);
    // Measured at the full rate rather than the present one. Otherwise the quarter rate of safe
    // times would hide an army the country could not pay for in a war.
    const float expenses = Units(country->GetNavalMaintenanceCost(full)) + Units(country->GetLandMaintenanceCost(full));
    const float income = Units(country->GetEstimatedMonthlyIncome());
    // No income counts as reaching the share.
    if (income != 0.0f && expenses / income < kMaintenanceShare)
        return;
    const CSubunit* weakest = nullptr;
    // A start above the strengths expected, so that the first regiment met is taken.
    int32_t lowest = 99999;
    for (const CUnit* unit : country->GetUnits()) {
        if (!unit->IsArmy() || unit->IsInCombat())
            continue;
        for (const auto& regiment : unit->GetSubunits()) {
            // Compared in whole units: 1400 and 1900 thousandths both count as 1. The strict test
            // below then keeps the one met first.
            const int32_t strength = regiment->GetStrength().GetThousandths() / 1000;
            if (strength < lowest) {
                lowest = strength;
                weakest = regiment.get();
            }
        }
    }
    if (weakest != nullptr)
        Post(std::make_unique<CDisbandRegimentCommand>(*weakest));
}

// Gives each character at most one command. Holders of a title or post and idle men are handled
// first, prisoners second, and what remains is tested as a popular leader; each of the first two
// cases ends with continue so that no one falls through to the next.
void CCountryAI::ManageCourt()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr)
        return;
    // Validity is tested before the kind is read. The result is kept because both idle men and the
    // jailing depend on it.
    const bool republic = country->GetGovernment().IsValid() && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
    const int32_t adultAge = CCharacter::GetAdultAge();
    const CIdRef& populist = country->GetParty(kPopulistParty).GetLeader();
    for (const CIdRef& reference : country->GetCharacters()) {
        const CCharacter* character = FindCharacter(reference);
        // The list can hold people who serve another country, and the monarch himself; neither is
        // for the court to reward or jail.
        if (character == nullptr || !character->IsValid() || !(character->GetEmployerTag() == m_tag) ||
            character->GetId() == country->GetMonarch().GetId())
            continue;
        // A man who could serve the republic but has no title: adult, free and seeking office. All
        // the conditions must hold, so in other kinds of government no one is idle.
        const bool idle = !character->HasCourtierOrSenatorialTitle() && !character->HasGrantableTitle() &&
                          character->SeeksOffice() && !character->IsFemale() && !character->IsPrisoner() &&
                          character->GetAge() >= adultAge && republic;
        const int32_t loyalty = character->GetEffectiveLoyalty().GetThousandths();
        if (character->HasCourtierOrSenatorialTitle() || character->HasJob() || idle) {
            // An idle man gets a title even at loyalty 90; a holder of a title or post gets one
            // only below 60, so at exactly 60 he gets none.
            if (loyalty < kTitledBelowLoyalty || idle)
                if (const CTitle* title = FindTitleFor(*character))
                    Post(std::make_unique<CGrantTitleCommand>(m_tag, character, title->GetKey()));
            // Reached even when no title was found, so none of these people is considered for
            // prison.
            continue;
        }
        if (character->IsPrisoner()) {
            // Held by this country: in its own court.
            if (character->GetCountryTag() == m_tag && loyalty > kFreedAboveLoyalty)
                Post(std::make_unique<CTogglePrisonCommand>(character, m_tag));
            // The same toggle command both frees and jails. A prisoner must not reach the jailing
            // below, where it would let him out.
            continue;
        }
        if (!republic || country->GetTyranny().GetThousandths() >= kJailingBelowTyranny)
            continue;
        if (character->GetId() != populist.GetId())
            continue;
        // Base and modifier are summed in whole points, the modifier cut down first: 5 with 1500
        // thousandths gives 5 + 1 = 6, which is enough to be dangerous.
        const int32_t charisma =
            character->GetCharisma() + character->GetModifier().GetKeywordValue(KEYWORD_CHARISMA).GetThousandths() / 1000;
        if (charisma < kDangerousCharisma)
            continue;
        const std::vector<CIdRef>& heirs = country->GetHeirs();
        // Bounded by the list's length, so that the search never runs past the end when there are
        // fewer than three heirs.
        const size_t protectedHeirs = std::min(heirs.size(), kProtectedHeirs);
        const bool heir = std::any_of(heirs.begin(), heirs.begin() + static_cast<std::ptrdiff_t>(protectedHeirs),
                                      [character](const CIdRef& h) { return h.GetId() == character->GetId(); });
        if (!heir)
            Post(std::make_unique<CTogglePrisonCommand>(character, m_tag));
    }
}

void CCountryAI::ChooseIdea()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr)
        return;
    // The religion's power is its share of the world; no rule of the game
    // gives the other three yet, and the line only reports them.
    const float religionPower = Units(country->GetReligion().GetShare());
    TARN_LOG(LOG_AI) << "Power: " << country->GetName() << " LandPower = " << 0.0f << " NavalPower = " << 0.0f
                     << " ReligionPower = " << religionPower << " UnstablePower = " << 0.0f << std::endl;
    const CIdeaDatabase& ideas = GetIdeaDatabase();
    std::vector<float>& sums = IdeaSums();
    // The first call of the program sizes the sums, one for each idea of the database. The count
    // starts at 1 because it divides the averages logged during this very call.
    if (g_ideaCalls == -1) {
        g_ideaCalls = 1;
        sums.assign(static_cast<size_t>(std::max(ideas.GetIdeaCount(), 0)), 0.0f);
    }
    const std::vector<const CIdea*>& held = country->GetIdeas();
    const CIdea* best = nullptr;
    float bestWorth = 0.0f;
    int32_t k = -1;
    for (const CIdeaGroup* group : ideas.GetGroups())
        for (const CIdea* idea : group->GetIdeas()) {
            // Counted before any idea is skipped, since k is the idea's place in the shared sums.
            // Counting after the continue would make one idea's place depend on which others a
            // country may take.
            ++k;
            if (std::find(held.begin(), held.end(), idea) != held.end() || !idea->IsAllowed(m_tag) ||
                !country->HasFreeSlotForIdea(*idea))
                continue;
            // The evaluation is scaled so that 1.0 becomes 100. A religion holding 0.3 of the
            // world adds 30 to an idea with the religious bonus: 0.45 gives 45, then 75.
            float worth = Units(idea->EvaluateForCountry(*country)) * 100.0f;
            if (idea->HasCbOnReligiousEnemies())
                worth += 100.0f * religionPower;
            // Capped before the draw, so the final figure may still go beyond 100: a base of 100
            // has a die of 25 and ends between 100 and 124.
            if (worth > 100.0f)
                worth = 100.0f;
            // Ideas loaded after the first call have no running sum.
            const bool summed = static_cast<size_t>(k) < sums.size();
            if (summed)
                sums[static_cast<size_t>(k)] += worth;
            const auto base = static_cast<int32_t>(worth);
            // The die is a quarter of the base but at least 1, as a remainder by zero is
            // undefined. A base of 80 draws 0 to 19 and ends between 80 and 99; a base below 8
            // gains nothing.
            const int32_t die = std::max(base / 4, 1);
            const auto total = static_cast<float>(base + AIRand() % die);
            TARN_LOG(LOG_AI) << "Ideas: " << country->GetName() << " considers " << idea->GetName() << " to be worth "
                             << total << "(" << base << "+d" << die << ")  Average = "
                             << (summed ? sums[static_cast<size_t>(k)] / static_cast<float>(g_ideaCalls) : 0.0f)
                             << std::endl;
            // The last of equal worths wins.
            if (bestWorth <= total) {
                best = idea;
                bestWorth = total;
            }
        }
    if (best != nullptr)
        Post(std::make_unique<CChangeIdeaCommand>(m_tag, best, country->GetNumOfIdeas()));
    // Raised after the logging, so the second call divides by 2. An idea skipped in a call adds
    // nothing to its sum, yet that call still counts.
    ++g_ideaCalls;
}

void CCountryAI::ChooseGovernment()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr || country->GetStability().GetThousandths() < 0)
        return;
    const CGovernment& current = country->GetGovernment();
    const CGovernment* best = &current;
    // The present government sets the bar, and the test below is strict. A government of equal sum
    // is therefore no reason to change, and the country cannot swing between two equals.
    float bestScore = Units(current.GetSum());
    for (const CGovernment* government : GetGovernmentDatabase().GetElements()) {
        // The null test must come first. The same kind is demanded last, so a monarchy looks only
        // among monarchies and a republic among republics.
        if (government == nullptr || !government->IsValid() ||
            !country->GetTechnology().AllowsGovernment(*government) || !current.CanConvertTo(*government) ||
            government->GetKind() != current.GetKind())
            continue;
        const float score = Units(government->GetSum());
        if (score > bestScore) {
            best = government;
            bestScore = score;
        }
    }
    if (best != &current)
        Post(std::make_unique<CChangeGovernmentCommand>(m_tag, best));
}

void CCountryAI::HoldTriumph()
{
    CCountry* country = m_tag.GetCountry();
    if (country == nullptr)
        return;
    // As with the stability boost, a default date means there is nothing to wait for and must not
    // be moved.
    CDate due = country->GetLastVictory();
    if (due != CDate())
        due.SetMonth(due.GetMonth() + GetDefines().GetCountry(kTriumphWaitDefine).GetThousandths() / 1000);
    // On the due day itself the triumph may be held, one day sooner than the boost's test, which
    // wants the date to have passed.
    if (due != CDate() && GetToday() < due)
        return;
    const CCharacter* chosen = nullptr;
    int32_t chosenRegiments = 0;
    for (const CIdRef& reference : country->GetCharacters()) {
        const CCharacter* character = FindCharacter(reference);
        if (character == nullptr || !character->IsValid())
            continue;
        const int32_t regiments = CountLoyalRegiments(*character);
        if (regiments == 0)
            continue;
        // The first character with loyal regiments is taken whatever his loyalty; after him, a
        // disloyal one with strictly more regiments takes his place. Equal counts leave the
        // earlier one.
        if (chosen == nullptr || (regiments > chosenRegiments && character->IsDisloyal())) {
            chosen = character;
            chosenRegiments = regiments;
        }
    }
    if (chosen == nullptr || !chosen->IsDisloyal())
        return;
    // Built before the money is checked, because the action itself names the price. Its target is
    // set first, so that price and command concern the chosen character.
    CHoldTriumphAction triumph(MakeCharacterRef(*chosen), m_tag, m_tag, GetToday());
    triumph.SetTargetCharacter(*chosen);
    if (country->GetTreasury().GetThousandths() >= triumph.GetPrice().GetThousandths())
        if (IDiplomacyPoster* poster = GetDiplomacyPoster())
            poster->PostCommand(triumph.CreateCommand());
}

void CCountryAI::SendColonist()
{
    const CCountry* country = m_tag.GetCountry();
    const CMap* map = GetMap();
    if (country == nullptr || map == nullptr)
        return;
    // The settlers come from a neighbour that can send them
    // (CCountry::CanSendSettlersFrom), and the map's neighbours go both ways:
    // only the free neighbours of such provinces can be colonised, and of
    // them only land. They are taken in index order, so that the first of
    // equal values still wins. A subject or a civil war faction sends none.
    const auto sendsSettlers = [&](int32_t id) {
        const CProvince* province = FindProvince(id);
        return province != nullptr && country->CanSendSettlersFrom(*province);
    };
    // Cleared at the start rather than at the end, so whatever an earlier call left is gone even
    // when no province is gathered below.
    std::vector<int32_t>& candidates = m_colonyCandidates;
    candidates.clear();
    if (!country->IsSubject() && !country->IsCivilWarFaction())
        for (const int32_t source : country->GetOwnedProvinces())
            if (const CProvinceTemplate* place = sendsSettlers(source) ? map->GetProvinceTemplate(source) : nullptr)
                for (const CAdjacency& adjacency : place->GetAdjacencies())
                    if (const CProvince* neighbour = FindProvince(adjacency.neighbour);
                        neighbour != nullptr && !neighbour->HasOwner() && adjacency.neighbour < map->GetProvinceCount())
                        if (const CProvinceTemplate* target = map->GetProvinceTemplate(adjacency.neighbour);
                            target != nullptr && target->IsLand())
                            candidates.push_back(adjacency.neighbour);
    // A free province beside two of ours is gathered twice. Sorting puts the copies side by side
    // for unique, and also gives the index order that settles equal values.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    int64_t best = 0;
    int32_t chosen = -1;
    for (const int32_t id : candidates) {
        // Needs no null test: province and template were both found when the candidate was
        // gathered.
        const CProvince* province = FindProvince(id);
        const CProvinceTemplate* place = map->GetProvinceTemplate(id);
        if (!country->CanColonize(*province, false))
            continue;
        // In thousandths, with 1000 added so that an uncivilized province still has a worth to
        // double. A value of 200 gives 1200, and two neighbours of ours make it 2400, then 4800.
        // The 64 bits leave room for the product before the division.
        int64_t value = province->GetCivilizationValue().GetThousandths() + 1000;
        for (const CAdjacency& adjacency : place->GetAdjacencies())
            if (const CProvince* neighbour = FindProvince(adjacency.neighbour);
                neighbour != nullptr && neighbour->IsOwnedBy(m_tag))
                value = value * 2000 / 1000;
        // Strictly greater, so the lowest id wins among equals, and a province whose value is not
        // positive is never chosen.
        if (value > best) {
            best = value;
            chosen = id;
        }
    }
    if (chosen >= 0)
        Post(std::make_unique<CSendColonistCommand>(m_tag, chosen));
}

bool CCountryAI::IsInDanger() const
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr)
        return false;
    // The tests on the country as a whole come first; the walk over its provinces is needed only
    // when they all say no.
    if (country->IsAtWar() || m_king->HasWarTargets() || country->IsInCivilWar())
        return true;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // Without a siege the holder is the controller, read without a copy.
        const auto normal = [](const CCountryTag& holder) { return holder.IsValid() && holder.IsNormalCountry(); };
        // Asks who holds the province, not whether it is us: a normal country in control raises no
        // alarm here.
        if (!(province->HasSiege() ? normal(province->GetControllerOrBesieger()) : normal(province->GetController())))
            return true;
        if (!province->GetUnits().empty() && CountHostileRegiments(province->GetUnits(), m_tag) > 0)
            return true;
    }
    return false;
}

void CCountryAI::AdjustMaintenance()
{
    const CCountry* country = m_tag.GetCountry();
    if (country == nullptr)
        return;
    const int32_t land = country->GetLandMaintenance().GetThousandths();
    const CFixedPoint full = CFixedPoint::FromThousandths(kFullMaintenance);
    const bool danger = IsInDanger();
    // Acts only on a change of state, so that no command goes out on a quiet day. In danger
    // anything below 1000 is raised; in safety only exactly 1000 is lowered, so a rate of 600 is
    // left as it is.
    if (danger && land < kFullMaintenance)
        Post(std::make_unique<CChangeMaintenanceCommand>(m_tag, full, full));
    else if (!danger && land == kFullMaintenance)
        Post(std::make_unique<CChangeMaintenanceCommand>(m_tag, CFixedPoint::FromThousandths(kPeaceLandMaintenance),
                                                         full));
}

namespace
{
// A weight for the computer as chances in 10000, rounded.
int32_t Chances(double weight)
{
    // Weight 100 is certain and 1 is one in a hundred. Halves round away from zero: 0.125 gives
    // 12.5 and so 13 chances, while a weight below 0.005 gives none.
    return static_cast<int32_t>(std::lround(weight * 100.0));
}
} // namespace

void CCountryAI::TakeDecisions()
{
    if (m_tag.GetCountry() == nullptr)
        return;
    CScope scope(kDecisionSeed);
    scope.SetThis(m_tag);
    const CDecisionDatabase& database = GetDecisionDatabase();
    for (const CDecision* decision : database.GetDecisions()) {
        // A decision that fails here uses up no random number; one is drawn only for those the
        // country could really take.
        if (decision == nullptr || !decision->IsValid() || !decision->IsPotential(scope) || !decision->IsAllowed(scope))
            continue;
        // A weight of 25 gives 2500 chances, so draws of 0 to 2499 pass. Order matters: of two
        // decisions of weight 50, the first is taken half the time and the second a quarter.
        if (AIRand() % kDecisionDraw < Chances(decision->GetAIWillDo(scope))) {
            Post(std::make_unique<CExecuteDecisionCommand>(decision->GetKey(), scope));
            // Ends the day's choice, laws included, so the next decision is judged only once this
            // one has had time to take effect.
            return;
        }
    }
    const CCountry* country = m_tag.GetCountry();
    for (const CDecision* law : database.GetLaws()) {
        if (law == nullptr || !law->IsValid())
            continue;
        // A law in force can only be revoked and one not in force only taken, so a single law
        // never gets both draws on one day.
        if (country->HasLaw(*law)) {
            if (!law->IsRevokeAllowed(scope))
                continue;
            if (AIRand() % kDecisionDraw < Chances(law->GetAIWillRevoke(scope))) {
                Post(std::make_unique<CRevokeDecisionCommand>(law->GetKey(), scope));
                return;
            }
        } else if (law->IsPotential(scope) && law->IsAllowed(scope) &&
                   AIRand() % kDecisionDraw < Chances(law->GetAIWillDo(scope))) {
            Post(std::make_unique<CExecuteDecisionCommand>(law->GetKey(), scope));
            return;
        }
    }
}
