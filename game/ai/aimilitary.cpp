// The King's decisions about the country's land forces: the defence plans
// and the armies each gets, the territories that want help, the sieges to
// storm, and the questions the defence plans ask about territories.
#include "game/ai/aiadmiral.h"
#include "game/ai/aiarmy.h"
#include "game/ai/aiking.h"
#include "game/ai/aiunitorder.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/territory.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/pathfinder.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Start value of the nearest searches below. They replace the best only on a strictly smaller
// distance, so a candidate at 100000 or more loses to having no candidate at all.
constexpr float kNoDistance = 100000.0f;

// The map gives distances in thousandths, so 12500 becomes 12.5.
float Distance(const CProvince& from, int32_t to)
{
    return static_cast<float>(from.GetDistanceTo(to).GetThousandths()) / 1000.0f;
}

// The regiments of one of our armies as the computer player counts them:
// its working list while one is filled, else its subunits.
int32_t WorkingRegiments(const CUnit& unit)
{
    // An army of ten subunits with four on its working list counts as four here, while enemy
    // armies are measured by their full subunit count elsewhere.
    return unit.GetEarmarked().empty() ? unit.GetSubunitCount() : static_cast<int32_t>(unit.GetEarmarked().size());
}

int32_t AgentRegiments(CAIArmy& agent)
{
    int32_t regiments = 0;
    for (const CUnit* army : *agent.GetArmies())
        regiments += WorkingRegiments(*army);
    return regiments;
}

// Thousandths rounded to the nearest whole number, halves to even.
int64_t RoundHalfEven(int64_t thousandths)
{
    // Rounds down for negatives too, so that the rest stays within 0 to 999: -1500 gives a whole
    // of -2 and a rest of 500, where plain division would give -1 and a negative rest.
    const int64_t whole = thousandths >= 0 ? thousandths / 1000 : -((-thousandths + 999) / 1000);
    const int64_t rest = thousandths - whole * 1000;
    // 2500 stays at 2 and 3500 becomes 4. The test is against 0 and not 1 because the remainder of
    // an odd negative number is -1: -2500 has a whole of -3 and goes up to -2.
    if (rest > 500 || (rest == 500 && whole % 2 != 0))
        return whole + 1;
    return whole;
}

// The regiment most short of strength (then morale); the first among equals.
CSubunit* MostWorn(const CUnit& unit)
{
    CSubunit* worn = nullptr;
    // Strength decides first and morale only breaks a tie. Both tests are strict, so a later equal
    // does not displace an earlier regiment. With no regiments to look at the result stays null,
    // which callers must check.
    const auto consider = [&worn](CSubunit* subunit) {
        if (worn == nullptr || subunit->GetStrength().GetThousandths() < worn->GetStrength().GetThousandths() ||
            (subunit->GetStrength() == worn->GetStrength() &&
             subunit->GetMorale().GetThousandths() < worn->GetMorale().GetThousandths()))
            worn = subunit;
    };
    if (!unit.GetEarmarked().empty())
        for (CSubunit* subunit : unit.GetEarmarked())
            consider(subunit);
    else
        for (const auto& subunit : unit.GetSubunits())
            consider(subunit.get());
    return worn;
}

// Owners that ListEnemyThreats treats differently: of their territories it looks only at those
// whose first province is ours.
bool IsSpecial(const CCountryTag& tag)
{
    return tag.IsNull() || tag.IsRebel() || tag.IsPirate() || tag.IsBarbarian();
}

// Null both when the number names no province and when the province lies in no territory, so
// callers can pass a plan's target without testing it first.
const CTerritory* TerritoryOf(int32_t province)
{
    const CProvince* place = FindProvince(province);
    return place != nullptr ? place->GetTerritory() : nullptr;
}

// A territory touches itself, and null touches nothing.
bool TouchesTerritory(const CTerritory& territory, const CTerritory* other)
{
    return other != nullptr && (other == &territory || territory.GetBorderCount(other) > 0);
}

// The first province stands for the whole territory in the entry test. A territory without
// provinces counts as closed, which also guards the call to front().
bool FirstProvinceEnterable(const CCountry& country, const CTerritory& territory)
{
    return !territory.GetProvinces().empty() && country.CanEnterProvince(*territory.GetProvinces().front());
}

// Of the armies at war with ours that CAIKing::CountUnitsInTerritory lists
// as enemies, the first with the most regiments; none (null) when none has
// a regiment. Walks the places once, in the same order, without listing.
const CUnit* LargestEnemyArmyAround(const CCountry& country, const CCountryTag& us, const CTerritory& territory)
{
    // Comparing against 0 while nothing is found keeps out armies without subunits, and the strict
    // test keeps the first among equals.
    const auto largestIn = [&](const CTerritory& place) {
        const CUnit* largest = nullptr;
        for (const CProvince* province : place.GetProvinces())
            for (const CUnit* unit : province->GetUnits())
                if (unit->IsArmy() && !(unit->GetOwner() == us) && country.IsAtWarWith(unit->GetOwner()) &&
                    unit->GetSubunitCount() > (largest != nullptr ? largest->GetSubunitCount() : 0))
                    largest = unit;
        return largest;
    };
    // The territory itself needs no entry test. As it is searched first and a neighbour must be
    // strictly larger, it wins a tie.
    const CUnit* largest = largestIn(territory);
    for (const CTerritory::CBorder& border : territory.GetBorders()) {
        if (border.territory == nullptr)
            continue;
        // A neighbour counts only when its first province may be entered,
        // asked only when its largest would lead.
        const CUnit* there = largestIn(*border.territory);
        if (there != nullptr && there->GetSubunitCount() > (largest != nullptr ? largest->GetSubunitCount() : 0) &&
            FirstProvinceEnterable(country, *border.territory))
            largest = there;
    }
    return largest;
}
} // namespace

// Keeps the entries in rising order of need, equal needs in order of arrival: adding 5, 3 and 5
// gives 3, 5, 5 with the new 5 last. AssignDefenceTargets walks from the front and so relies on
// this order. Needs may be negative and then stand first.
void CAIDefenceNeedList::Add(int32_t province, int32_t need)
{
    const auto greater =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [need](const CAIDefenceNeed& entry) { return entry.need > need; });
    m_entries.insert(greater, CAIDefenceNeed{province, need});
}

// True only for units held by one of the King's army plans. A unit held by the King himself or by
// the admiral gives false, as does one with no holder.
bool CAIKing::IsHeldByArmyAgent(const CUnit& unit) const
{
    const CAIAgent* holder = unit.GetAgent();
    if (holder == nullptr)
        return false;
    for (const CAIArmy* agent : m_armyAgents)
        if (agent == holder)
            return true;
    return false;
}

// Brings the army plans in line with the bases the country wants now. Plans whose base is still
// wanted stay as they are, displaced ones move to the nearest wanted base without a plan, and
// bases still left over get new plans.
void CAIKing::RebuildDefenceAgents()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    // During a war the plans are left alone while we own each of their bases. A single lost base
    // is enough to go through the whole rebuild.
    if (!m_armyAgents.IsEmpty() && country->IsAtWar()) {
        bool allOwned = true;
        for (const CAIArmy* agent : m_armyAgents) {
            const CProvince* base = FindProvince(agent->GetHomeProvince());
            allOwned = allOwned && base != nullptr && base->IsOwnedBy(GetCountryTag());
        }
        if (allOwned)
            return;
    }
    int32_t regiments = 0;
    for (const CUnit* unit : country->GetUnits())
        if (unit->IsArmy())
            regiments += WorkingRegiments(*unit);
    std::vector<int32_t> wanted;
    country->GetDefenceBases(regiments, wanted);

    // Wanted bases that no plan has yet. This list shrinks as displaced plans are moved onto them.
    std::vector<int32_t> fresh;
    for (const int32_t base : wanted) {
        bool taken = false;
        for (const CAIArmy* agent : m_armyAgents)
            taken = taken || agent->GetHomeProvince() == base;
        if (!taken)
            fresh.push_back(base);
    }
    // Collected before anything is changed, because the loop below removes plans from m_armyAgents
    // and must not do so while walking it.
    std::vector<CAIArmy*> old;
    for (CAIArmy* agent : m_armyAgents)
        if (std::find(wanted.begin(), wanted.end(), agent->GetHomeProvince()) == wanted.end())
            old.push_back(agent);

    for (CAIArmy* agent : old) {
        const CProvince* base = FindProvince(agent->GetHomeProvince());
        auto nearest = fresh.end();
        float best = kNoDistance;
        // Without a province for the old base there is nothing to measure from, so the plan finds
        // no new base and is treated as left over.
        if (base != nullptr)
            for (auto candidate = fresh.begin(); candidate != fresh.end(); ++candidate) {
                const float distance = Distance(*base, *candidate);
                if (distance < best) {
                    best = distance;
                    nearest = candidate;
                }
            }
        if (nearest != fresh.end()) {
            agent->SetHomeProvince(*nearest);
            // Struck off so that no second plan is moved here and the last loop does not create
            // another one for it.
            fresh.erase(nearest);
        } else if (agent->GetTransportTarget() == 0) {
            // Only a plan without a transport target is ended. One that has a target goes on with
            // its old base, although that base is no longer wanted.
            m_armyAgents.RemoveItem(agent);
            agent->Fail();
        }
    }
    for (const int32_t base : fresh) {
        // Reached only for bases that no displaced plan was moved to. The plan gets its parent
        // before it is started.
        auto* agent = new CAIArmy(*this, base);
        agent->SetParent(this);
        agent->Start();
        m_armyAgents.PushBack(agent);
    }
}

// A mark made by MarkArmy goes before the army's own value, because the posted command has not run
// yet and the army would still show the old base.
int32_t CAIKing::GetArmyBase(const CArmy& army) const
{
    const auto found = m_armyMarks.find(army.GetId().GetHashKey());
    return found != m_armyMarks.end() ? found->second.base : army.GetBase();
}

// Works like GetArmyBase: the King's mark first, then what the army itself carries.
int32_t CAIKing::GetArmyTarget(const CArmy& army) const
{
    const auto found = m_armyMarks.find(army.GetId().GetHashKey());
    return found != m_armyMarks.end() ? found->second.target : army.GetTarget();
}

// Changes the base, the target or both; KEEP leaves a part as it is. Only real differences are
// posted: for an army with base 12 and target 0, asking for base 12 and target 30 posts KEEP and
// 30, and asking again posts nothing.
void CAIKing::MarkArmy(const CArmy& army, int32_t base, int32_t target)
{
    // Starts from the values in force, marks included, so that marking a new target does not lose
    // a base marked earlier.
    SArmyMarks marks{GetArmyBase(army), GetArmyTarget(army)};
    const bool newBase = base != CArmyPlanCommand::KEEP && marks.base != base;
    const bool newTarget = target != CArmyPlanCommand::KEEP && marks.target != target;
    if (!newBase && !newTarget)
        return;
    marks.base = newBase ? base : marks.base;
    marks.target = newTarget ? target : marks.target;
    // The mark is stored before posting and even when there is no poster, so later questions in
    // the same update see the new plan.
    m_armyMarks[army.GetId().GetHashKey()] = marks;
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(std::make_unique<CArmyPlanCommand>(army, newBase ? base : CArmyPlanCommand::KEEP,
                                                               newTarget ? target : CArmyPlanCommand::KEEP));
}

// Hands units to the agents meant to lead them: armies to the plan at their marked base, else to
// the King, and navies to the plan of the armies they carry, else to the admiral. Units already
// with an army plan are skipped.
void CAIKing::AssignUnits()
{
    CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    // Walks a copy, so the loop does not depend on the country's list staying unchanged during the
    // handovers.
    const std::vector<CUnit*> units(country->GetUnits().begin(), country->GetUnits().end());
    for (CUnit* unit : units) {
        if (IsHeldByArmyAgent(*unit))
            continue;
        CAIAgent* holder = unit->GetAgent();
        if (CArmy* army = unit->AsArmy()) {
            if (holder != nullptr && holder != this)
                continue;
            // A base of 0 or less means the army has been given none, and it falls through to the
            // King.
            if (const int32_t base = GetArmyBase(*army); base > 0) {
                bool offered = false;
                for (CAIArmy* agent : m_armyAgents)
                    if (agent->GetHomeProvince() == base) {
                        agent->TakeArmy(*army);
                        // The offer itself counts, whatever the plan does with it: the King does
                        // not take the army as well in this pass.
                        offered = true;
                    }
                if (offered)
                    continue;
            }
            // An army the King already holds simply stays with him. Only one without a holder is
            // taken.
            if (holder == nullptr)
                TakeArmy(*army);
            continue;
        }
        CNavy* navy = unit->AsNavy();
        if (navy == nullptr)
            continue;
        // A navy led by another agent is left there, except when it names the admiral as its
        // holder but is missing from his list: then it is handed to him again.
        if (holder != nullptr && holder != this) {
            if (holder == m_admiral && m_admiral->GetNavies() != nullptr && !m_admiral->GetNavies()->Contains(navy))
                m_admiral->TakeNavy(*navy);
            continue;
        }
        if (navy->HasCarriedArmies()) {
            // The first carried army speaks for the whole navy: its base picks the plan, and its
            // target becomes the plan's transport target.
            CArmy* first = navy->GetCarriedArmies().front();
            for (CAIArmy* agent : m_armyAgents) {
                if (agent->GetHomeProvince() != GetArmyBase(*first))
                    continue;
                agent->TakeNavy(*navy);
                agent->SetTransportTarget(GetArmyTarget(*first), false);
                // The carried armies must follow the ship to the same plan. Those the plan has
                // already are passed over, so they are not taken twice.
                for (CArmy* carried : navy->GetCarriedArmies())
                    if (!agent->GetArmies()->Contains(carried))
                        agent->TakeArmy(*carried);
                break;
            }
            // On the way in the holder was the King or nobody, so any other holder here means that
            // a plan now has the navy. Otherwise it goes on to the admiral like an empty one.
            if (navy->GetAgent() != this && navy->GetAgent() != nullptr)
                continue;
        }
        if (m_admiral != nullptr && navy->GetAgent() != m_admiral)
            m_admiral->TakeNavy(*navy);
    }
}

// Spreads the armies the King still holds over the plans in three steps: each goes to the nearest
// plan with room, those too big for the plans are split, and then plans facing a larger enemy army
// draw regiments from a helper.
void CAIKing::DistributeArmies()
{
    const CCountry* country = GetCountry();
    // The test for an empty plan list also protects the division that gives the share.
    if (country == nullptr || m_armyAgents.IsEmpty())
        return;
    int32_t regiments = 0;
    for (const CUnit* unit : country->GetUnits())
        if (unit->IsArmy())
            regiments += WorkingRegiments(*unit);
    // The even share of a plan: 60 regiments and 4 plans give 15.
    const float share = static_cast<float>(regiments) / static_cast<float>(m_armyAgents.GetCount());
    // The plans take armies off the list: walk a copy.
    std::vector<CUnit*>& held = m_distributedArmies;
    held.assign(m_armies.begin(), m_armies.end());
    std::vector<CUnit*> aside;
    for (CUnit* army : held) {
        if (army->HasRegion())
            continue;
        const CProvince* location = army->GetLocationProvince();
        CAIArmy* best = nullptr;
        float nearest = kNoDistance;
        bool tooBig = false;
        const int32_t size = WorkingRegiments(*army);
        for (CAIArmy* agent : m_armyAgents) {
            const int32_t has = AgentRegiments(*agent);
            // A plan with 40 regiments or more gets nothing further here, and does not mark the
            // army as too big either. If every plan is that full, the army stays with the King
            // unsplit.
            if (has > 39)
                continue;
            const float gap = share - static_cast<float>(has);
            // An army may overfill the gap by up to a third. With a share of 15 and a plan of 6
            // the gap is 9 and the limit 11.97, so 11 regiments fit and 12 do not. A single
            // regiment passes whatever the gap.
            if (size > 1 && static_cast<float>(size) > 1.33f * gap) {
                tooBig = true;
                continue;
            }
            // An army without a province gets the start value, which is not below nearest, so no
            // plan is chosen for it.
            const float distance = location != nullptr ? Distance(*location, agent->GetHomeProvince()) : kNoDistance;
            if (distance < nearest) {
                nearest = distance;
                best = agent;
            }
        }
        if (best != nullptr)
            best->TakeArmy(*army);
        else if (tooBig)
            aside.push_back(army);
    }
    for (CUnit* army : aside) {
        // Rounds down, so nine regiments give four to the new unit and five stay.
        const int32_t half = WorkingRegiments(*army) / 2;
        const CProvince* location = army->GetLocationProvince();
        if (half < 1 || WorkingRegiments(*army) < 2 || location == nullptr)
            continue;
        // The id is made up front, so that the transfers can name the new unit as their
        // destination. It is also noted as pending.
        const CId id = CId::Generate();
        CreateUnit(id, *location);
        AddPendingUnit(id);
        // The worst regiments go to the new unit, picked afresh each round, and the old army keeps
        // the stronger ones. The second test stops the loop while one working regiment is left.
        for (int32_t moved = 0; moved < half && WorkingRegiments(*army) > 1; ++moved) {
            CSubunit* worn = MostWorn(*army);
            if (worn == nullptr)
                break;
            TransferSubunit(id, *worn);
        }
    }

    // Each territory is listed once, so two plans whose main armies stand in the same one cause a
    // single search for enemies and at most one call for help.
    std::vector<const CTerritory*>& territories = m_distributedTerritories;
    territories.clear();
    for (CAIArmy* agent : m_armyAgents)
        if (const CTerritory* territory = agent->GetMainArmyTerritory())
            if (std::find(territories.begin(), territories.end(), territory) == territories.end())
                territories.push_back(territory);
    for (const CTerritory* territory : territories) {
        const CUnit* largest = LargestEnemyArmyAround(*country, GetCountryTag(), *territory);
        if (largest == nullptr)
            continue;
        // Not necessarily the plan that put the territory on the list: it is the one whose main
        // army is closest to that enemy.
        CAIArmy* agent = FindNearestArmyAgent(*territory, *largest);
        if (agent == nullptr)
            continue;
        // The enemy counts for at most 40 regiments. Against 55 a plan with 28 asks for 12; a plan
        // with 40 or more asks for none.
        const int32_t need = std::min(largest->GetSubunitCount(), 40) - AgentRegiments(*agent);
        if (need > 0)
            if (CAIArmy* supporter = FindHelperAgent(*agent, need))
                agent->TakeRegiments(*supporter, need);
    }
}

// Decides once for each battle whether our side is hopelessly outmatched, then picks the best
// neighbouring province and sends our armies there. Sieges and embarked armies are left out.
void CAIKing::OrderRetreats()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& us = GetCountryTag();
    std::vector<const CCombat*> seen;
    const std::vector<CUnit*> units(country->GetUnits().begin(), country->GetUnits().end());
    for (CUnit* unit : units) {
        const CArmy* army = unit->AsArmy();
        const CCombat* battle = unit->GetCombat();
        if (army == nullptr || !unit->IsInCombat() || battle == nullptr || !battle->IsBattle() ||
            unit->GetLocationProvince() == nullptr || army->IsEmbarked() ||
            std::find(seen.begin(), seen.end(), battle) != seen.end())
            continue;
        // Noted before the odds are judged, so our other armies in the same battle do not repeat
        // the work, whatever the outcome.
        seen.push_back(battle);
        const CCombatSide& ours = battle->GetAttacker().HasUnit(*unit) ? battle->GetAttacker() : battle->GetDefender();
        const CCombatSide& theirs = &ours == &battle->GetAttacker() ? battle->GetDefender() : battle->GetAttacker();
        // Adds up all units of a side, allies included. The rebels flag is of use only for the
        // enemy side; ours goes into a throwaway.
        const auto sum = [](const CCombatSide& side, int32_t& regiments, double& strength, bool& rebels) {
            for (const CUnit* member : side.GetUnits()) {
                regiments += member->GetSubunitCount();
                strength += static_cast<double>(member->GetCombatValue({}, false, false).GetThousandths()) / 1000.0;
                rebels = rebels || member->GetOwner().IsRebel();
            }
        };
        int32_t ownRegiments = 0;
        int32_t enemyRegiments = 0;
        double ownStrength = 0.0;
        double enemyStrength = 0.0;
        bool rebels = false;
        bool none = false;
        sum(ours, ownRegiments, ownStrength, none);
        sum(theirs, enemyRegiments, enemyStrength, rebels);
        // The strength is a divisor further down.
        if (ownStrength == 0.0)
            ownStrength = 0.01;
        // Fewer than three enemy regiments to four of ours ends the matter here, however strong
        // those regiments are.
        const double ratio = static_cast<double>(enemyRegiments) / static_cast<double>(std::max(ownRegiments, 1));
        if (ratio < 0.75)
            continue;
        const CCharacter* ownLeader = ours.GetHighestCommander();
        const CCharacter* enemyLeader = theirs.GetHighestCommander();
        // Positive when the enemy is better led. A side without a commander counts as 0.
        const double difference = static_cast<double>((enemyLeader != nullptr ? enemyLeader->GetMartial() : 0) -
                                                      (ownLeader != nullptr ? ownLeader->GetMartial() : 0));
        // Our own lead weighs four times as much as theirs: six points in the enemy's favour raise
        // his strength by a third, while nine points in ours triple our own.
        if (difference > 0.0)
            enemyStrength *= 1.0 + difference / 18.0;
        else if (difference < 0.0)
            ownStrength *= 1.0 - difference / 4.5;
        if (rebels)
            enemyStrength *= 0.7;
        // Numbers enter twice, through the strengths and again as the ratio. 20 regiments against
        // 8 with 2.5 times the strength give 6.25 and a retreat; twice the regiments at twice the
        // strength give 4, and we fight on.
        const double odds = enemyStrength / ownStrength * ratio;
        if (odds <= 5.0)
            continue;
        const CProvince& field = *unit->GetLocationProvince();
        CProvince* refuge = nullptr;
        // A neighbour must score above -1 to be a refuge. If none does, no retreat is ordered.
        double best = -1.0;
        for (const CAdjacency& adjacency : GetAIAdjacencies(field)) {
            CProvince* next = FindProvince(adjacency.neighbour);
            if (adjacency.kind == ADJACENCY_IMPASSABLE || next == nullptr || !next->IsLand() ||
                !country->CanEnterProvince(*next))
                continue;
            // Our regiments add, enemy ones subtract and allied ones add half. Our ownership and
            // our control are worth 2 each: a province of ours with three of our regiments scores
            // 7, the same one with six enemy regiments instead -2, and is refused.
            double score = 0.0;
            for (const CUnit* other : next->GetUnits()) {
                if (!other->IsArmy())
                    continue;
                if (other->GetOwner() == us)
                    score += other->GetSubunitCount();
                else if (country->IsAtWarWith(other->GetOwner()))
                    score -= other->GetSubunitCount();
                else if (country->HasAllianceWith(other->GetOwner()))
                    score += 0.5 * other->GetSubunitCount();
            }
            if (next->IsOwnedBy(us))
                score += 2.0;
            if (next->GetController() == us)
                score += 2.0;
            // Comes after all additions, so the halving covers the whole score and not just the
            // land's part of it.
            if (!next->HasOwner())
                score *= 0.5;
            if (score > best) {
                best = score;
                refuge = next;
            }
        }
        if (refuge == nullptr)
            continue;
        // Gathered before any order is given, so the battle's own list is not being walked while
        // its armies are told to move. Allied armies on our side get no orders from us.
        std::vector<CUnit*> fighting;
        for (CUnit* member : ours.GetUnits())
            if (member->IsArmy() && member->GetOwner() == us)
                fighting.push_back(member);
        for (CUnit* member : fighting) {
            // Armies standing on the field go to the refuge. One that counts for our side but is
            // located elsewhere has its movement cancelled instead, unless it is already
            // retreating.
            if (member->GetLocation() == field.GetId()) {
                // When the move cannot be ordered now, the refuge is still kept as the army's
                // destination.
                if (MoveUnitTo(*member, *refuge, 0) != AI_MOVE_ORDERED)
                    ReserveDestination(*member, refuge->GetId());
            } else if (!member->IsRetreating()) {
                ReserveDestination(*member, 0);
                if (IDiplomacyPoster* poster = GetDiplomacyPoster())
                    poster->PostCommand(std::make_unique<CCancelMovementCommand>(*member));
            }
        }
    }
}

// Appends the armies in the territory and in its enterable neighbours to the two lists. It does
// not clear them, so a caller who reuses buffers must do that. Armies neither ours nor at war with
// us are in neither list.
void CAIKing::CountUnitsInTerritory(const CTerritory& territory, std::vector<CUnit*>& enemies, std::vector<CUnit*>& own,
                                   bool skipCommitted) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& us = GetCountryTag();
    const auto count = [&](const CTerritory& place, bool neighbour) {
        for (const CProvince* province : place.GetProvinces())
            for (CUnit* unit : province->GetUnits()) {
                if (!unit->IsArmy())
                    continue;
                if (unit->GetOwner() == us) {
                    // An army of ours next door is left out when its plan is bound for a province
                    // of that very neighbour, since it is needed there. Armies inside the
                    // territory itself are counted whatever their plan.
                    if (neighbour && skipCommitted) {
                        const CAIAgent* holder = unit->GetAgent();
                        const CAIArmy* plan = nullptr;
                        // Finds the holder among the army plans by address, which gives it as a
                        // CAIArmy without a cast. A unit held by the King or the admiral matches
                        // none and is counted.
                        for (const CAIArmy* agent : m_armyAgents)
                            if (agent == holder)
                                plan = agent;
                        if (plan != nullptr && TerritoryOf(plan->GetTransportTarget()) == &place)
                            continue;
                    }
                    own.push_back(unit);
                } else if (country->IsAtWarWith(unit->GetOwner())) {
                    enemies.push_back(unit);
                }
            }
    };
    // A neighbour without an army of ours or of an enemy adds nothing, so
    // the entry test is spared.
    const auto holdsCounted = [&](const CTerritory& place) {
        // Must accept the same armies as the counting above; a kind of army counted there but not
        // here would be missed in the neighbours.
        for (const CProvince* province : place.GetProvinces())
            for (const CUnit* unit : province->GetUnits())
                if (unit->IsArmy() && (unit->GetOwner() == us || country->IsAtWarWith(unit->GetOwner())))
                    return true;
        return false;
    };
    // The territory comes first and then the neighbours in border order. LargestEnemyArmyAround
    // follows the same order and settles ties by it.
    count(territory, false);
    for (const CTerritory::CBorder& border : territory.GetBorders())
        if (border.territory != nullptr && holdsCounted(*border.territory) &&
            FirstProvinceEnterable(*country, *border.territory))
            count(*border.territory, true);
}

namespace
{
// The threatened territories of the lands of one country at war with ours,
// added to the list by need. The unit buffers are the caller's, reused.
void ListEnemyThreats(const CAIKing& king, const CCountry& country, const CCountry& enemy, CAIDefenceNeedList& list,
                      float ownStrength, std::vector<CUnit*>& enemies, std::vector<CUnit*>& own)
{
    const CCountryTag& us = king.GetCountryTag();
    const CCountryTag& enemyTag = enemy.GetTag();
    const CProvince* enemyCapital = FindProvince(enemy.GetCapital());
    for (const CTerritory* territory : enemy.GetTerritories()) {
        if (territory == nullptr || territory->GetProvinces().empty())
            continue;
        // For rebels, pirates, barbarians and the like, territories whose first province is not
        // ours are passed over.
        if (IsSpecial(enemyTag) && !territory->GetProvinces().front()->IsOwnedBy(us))
            continue;
        // The first province that is ours or belongs to someone at war with us. It stands for the
        // territory in the list, and a territory without one is not listed.
        const CProvince* fought = nullptr;
        for (const CProvince* province : territory->GetProvinces())
            if (province->IsOwnedBy(us) || country.IsAtWarWith(province->GetOwner())) {
                fought = province;
                break;
            }
        if (fought == nullptr)
            continue;
        // CountUnitsInTerritory only appends, so leftovers from the territory before would be
        // counted again.
        enemies.clear();
        own.clear();
        king.CountUnitsInTerritory(*territory, enemies, own, true);
        // g is the enemy's regiments at full count, h our own by the working count.
        int32_t g = 0;
        for (const CUnit* unit : enemies)
            g += unit->GetSubunitCount();
        int32_t h = 0;
        for (const CUnit* unit : own)
            h += WorkingRegiments(*unit);
        // The strength has two uses. Below 1 it switches on the counting of plans bound for this
        // territory or one beside it. From 1 up it is a limit: with a strength of 10, a territory
        // holding 12 enemy regiments is skipped.
        if (ownStrength < 1.0f) {
            for (CAIArmy* agent : king.GetArmyAgents())
                if (TouchesTerritory(*territory, TerritoryOf(agent->GetTransportTarget())))
                    h += AgentRegiments(*agent);
        } else if (ownStrength < static_cast<float>(g)) {
            continue;
        }
        // A territory with none of our regiments is listed even if no enemy is there. One with as
        // many of ours as of theirs is not.
        if (h < 1 || h < g) {
            int32_t need = static_cast<int32_t>(territory->GetProvinces().size());
            if (enemyCapital != nullptr && enemyCapital->GetTerritory() == territory)
                need += 3;
            // Five provinces with the enemy capital among them give 8, and six enemy regiments
            // bring that down to 2. With nine regiments and no capital it is -4. As the list rises
            // by need, more enemies move a territory nearer the front.
            list.Add(fought->GetId(), need - g);
        }
    }
}
} // namespace

// Goes through all countries in database order and lets ListEnemyThreats add the territories of
// each one at war with us. The result is sorted by need, with database order kept among equals.
void CAIKing::ListThreatenedTerritories(CAIDefenceNeedList& list, float ownStrength) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& us = GetCountryTag();
    const CCountryDatabase& database = GetCountryDatabase();
    // Shared by all the calls below, which saves allocating them for each enemy.
    std::vector<CUnit*> enemies;
    std::vector<CUnit*> own;
    // Starts at 1, as index 0 does not stand for a country to fight.
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        const CCountry* enemy = database.GetCountry(index);
        if (enemy == nullptr || index == us.GetIndex() || !country->IsAtWarWith(enemy->GetTag()))
            continue;
        ListEnemyThreats(*this, *country, *enemy, list, ownStrength, enemies, own);
    }
}

// The started plan whose main army is closest to the given army, among those standing in the
// territory or beside it. Null when that army has no province or no plan qualifies.
CAIArmy* CAIKing::FindNearestArmyAgent(const CTerritory& territory, const CUnit& army) const
{
    const CProvince* location = army.GetLocationProvince();
    if (location == nullptr)
        return nullptr;
    CAIArmy* best = nullptr;
    float nearest = kNoDistance;
    for (CAIArmy* agent : m_armyAgents) {
        const CUnit* main = agent->GetMainArmy();
        if (!agent->IsStarted() || main == nullptr || !TouchesTerritory(territory, agent->GetMainArmyTerritory()))
            continue;
        // Measured from main army to enemy army; the plan's base and its other armies play no
        // part.
        const float distance = Distance(*location, main->GetLocation());
        if (distance < nearest) {
            nearest = distance;
            best = agent;
        }
    }
    return best;
}

// Looks for the nearest other plan that can spare regiments: started, not threatened, and with its
// main army in the same territory as the main army of the asking plan.
CAIArmy* CAIKing::FindHelperAgent(const CAIArmy& agent, int32_t /*count*/) const
{
    const CUnit* main = agent.GetMainArmy();
    const CProvince* location = main != nullptr ? main->GetLocationProvince() : nullptr;
    if (location == nullptr)
        return nullptr;
    const CTerritory* territory = agent.GetMainArmyTerritory();
    CAIArmy* best = nullptr;
    float nearest = kNoDistance;
    for (CAIArmy* other : m_armyAgents) {
        const CUnit* helper = other->GetMainArmy();
        if (other == &agent || !other->IsStarted() || helper == nullptr || other->GetMainArmyTerritory() != territory ||
            other->IsThreatened())
            continue;
        float distance = Distance(*location, helper->GetLocation());
        // A helper on the move is passed over if fewer than four steps are left on its path. With
        // a longer path its distance counts double, so one 6 away loses to one standing 11 away.
        if (helper->IsMoving()) {
            if (helper->GetPath().size() < 4)
                continue;
            distance *= 2.0f;
        }
        if (distance < nearest) {
            nearest = distance;
            best = other;
        }
    }
    return best;
}

// False while another plan aims at an enemy-held province and is not yet marching on it. An attack
// whose main army is already moving to the target itself does not hold up the next one.
bool CAIKing::NoOtherAttackUnderWay(const CAIArmy& agent) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return true;
    for (CAIArmy* other : m_armyAgents) {
        if (other == &agent || other->GetTransportTarget() <= 0)
            continue;
        const CProvince* target = FindProvince(other->GetTransportTarget());
        if (target == nullptr || !country->IsAtWarWith(target->GetControllerOrBesieger()))
            continue;
        // Ships under the plan or a landing in progress mean the attack still has to cross the
        // sea, so it counts as under way without a look at its main army.
        if (!other->GetNavies()->IsEmpty() || other->IsLandingMode())
            return false;
        // A plan without ships and without a main army has nothing to attack with and does not
        // stand in the way.
        if (const CUnit* main = other->GetMainArmy()) {
            const CProvince* destination = main->GetDestination();
            if (!main->IsMoving() || destination == nullptr || destination->GetId() != other->GetTransportTarget())
                return false;
        }
    }
    return true;
}

// Weighs the enemies in and around the province's territory against the support nearby. The result
// is the larger of the enemy strength inside and the wider enemy strength less our support, so
// support next door cannot push it below what stands inside.
int32_t CAIKing::GetTerritoryBalance(const CProvince& province) const
{
    const CCountry* country = GetCountry();
    const CTerritory* territory = province.GetTerritory();
    if (country == nullptr || territory == nullptr)
        return 0;
    const CCountryTag& us = GetCountryTag();
    const CCountryTag controller = province.GetController();
    int64_t near = 0;
    int64_t far = 0;
    int64_t friends = 0;
    for (const CProvince* place : territory->GetProvinces())
        for (const CUnit* unit : place->GetUnits()) {
            if (!unit->IsArmy() || !country->IsAtWarWith(unit->GetOwner()))
                continue;
            const int64_t strength = unit->GetTotalStrength().GetThousandths();
            near += strength;
            // Index 0 is ruled out before the relation is asked for. Strength counted here enters
            // both sums, so far starts from the enemies inside the territory.
            if (unit->GetOwner().GetIndex() != 0 && country->GetRelation(unit->GetOwner()).IsAtWar())
                far += strength;
        }
    for (const CTerritory::CBorder& border : territory->GetBorders()) {
        const CTerritory* neighbour = border.territory;
        if (neighbour == nullptr || neighbour->GetTag().GetCountry() == nullptr ||
            !FirstProvinceEnterable(*country, *neighbour))
            continue;
        for (const CProvince* place : neighbour->GetProvinces()) {
            int64_t support = 0;
            for (const CUnit* unit : place->GetUnits()) {
                if (!unit->IsArmy())
                    continue;
                const CCountry* owner = unit->GetOwner().GetCountry();
                // The order of these tests matters: an army of a country at war with the
                // province's controller counts as support, even if that country is at war with us
                // as well. Ours count by the working list when one is filled, as in
                // WorkingRegiments.
                if (unit->GetOwner() == us)
                    support += unit->GetEarmarked().empty() ? unit->GetTotalStrength().GetThousandths()
                                                            : unit->GetEarmarkedStrength().GetThousandths();
                else if (owner != nullptr && owner->IsAtWarWith(controller))
                    support += unit->GetTotalStrength().GetThousandths();
                else if (country->IsAtWarWith(unit->GetOwner()))
                    far += unit->GetTotalStrength().GetThousandths() / 10;
            }
            // Support counts only from provinces with a passable link into the territory. The
            // enemy's tenth has been added already, link or not.
            bool touches = false;
            for (const CAdjacency& adjacency : GetAIAdjacencies(*place))
                if (adjacency.kind != ADJACENCY_IMPASSABLE) {
                    const CProvince* other = FindProvince(adjacency.neighbour);
                    touches = touches || (other != nullptr && other->GetTerritory() == territory);
                }
            if (touches)
                friends += 2 * support;
        }
    }
    // With 12000 inside, 500 from next door and 4000 of support, a is 12 and b is 12500 less 8000,
    // rounded from 4.5 to 4. The result is 12.
    const int64_t a = RoundHalfEven(near);
    const int64_t b = RoundHalfEven(far - friends);
    int64_t result = std::max(a, b);
    // Small threats are raised to 3. With nothing to fear, a province whose owner is at war with
    // us still gives 1, so it does not look the same as a peaceful one.
    if (result == 1 || result == 2)
        result = 3;
    else if (result < 1 && country->IsAtWarWith(province.GetOwner()))
        result = 1;
    return static_cast<int32_t>(result);
}

// Finds enemy armies one passable land step away whose destination is this very province. Those
// farther off, or merely passing through, are not listed. Appends without clearing.
void CAIKing::ListEnemiesHeadingTo(std::vector<CUnit*>& list, const CProvince& province) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    for (const CAdjacency& adjacency : GetAIAdjacencies(province)) {
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (adjacency.kind == ADJACENCY_IMPASSABLE || neighbour == nullptr || !neighbour->IsLand())
            continue;
        for (CUnit* unit : neighbour->GetUnits()) {
            const CProvince* destination = unit->GetDestination();
            if (unit->IsArmy() && country->IsAtWarWith(unit->GetOwner()) && destination != nullptr &&
                destination->GetId() == province.GetId())
                list.push_back(unit);
        }
    }
}

// Orders a storm for each of our sieges that is ripe for one, and returns whether there was any.
// Several armies at the same siege lead to one decision, made for the place.
bool CAIKing::OrderAssaults(const CList<CUnit*>& armies)
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return false;
    const int64_t landMorale = country->GetLandMorale().GetThousandths();
    std::vector<int32_t> seen;
    bool ordered = false;
    for (const CUnit* army : armies) {
        if (!army->IsInSiege())
            continue;
        CProvince* place = army->GetLocationProvince();
        if (place == nullptr || std::find(seen.begin(), seen.end(), place->GetId()) != seen.end())
            continue;
        seen.push_back(place->GetId());
        std::vector<CUnit*> coming;
        ListEnemiesHeadingTo(coming, *place);
        const CSiegeCombat* siege = place->GetSiege().get();
        // No storm while an enemy army is about to arrive, when one is already running, when
        // someone else leads the siege, or when the assault ratio is below 1.1.
        if (!coming.empty() || siege == nullptr || siege->IsAssault() || !(siege->GetBesieger() == GetCountryTag()) ||
            siege->GetAssaultRatio().GetThousandths() < 1100)
            continue;
        int64_t morale = 0;
        int64_t subunits = 0;
        const CUnit* first = nullptr;
        for (const CId& id : siege->GetBesiegingUnits()) {
            const CUnit* unit = FindObjectById<CUnit>(id);
            if (unit == nullptr)
                continue;
            if (first == nullptr)
                first = unit;
            // Weighted by subunits, so a large fresh army outweighs a small tired one.
            morale += static_cast<int64_t>(unit->GetAverageMorale().GetThousandths()) * unit->GetSubunitCount();
            subunits += unit->GetSubunitCount();
        }
        // The average morale must reach half of the country's land morale, tested by multiplying
        // out to avoid a rounded division. With a land morale of 3000, ten subunits at 1600 and
        // five at 1000 give 42000 against 45000: no storm.
        if (first == nullptr || subunits == 0 || morale * 2 < landMorale * subunits)
            continue;
        if (IDiplomacyPoster* poster = GetDiplomacyPoster())
            poster->PostCommand(std::make_unique<CAssaultCommand>(*first));
        ordered = true;
    }
    return ordered;
}

// Picks the cheapest province of ours for the army: within its own territory if that is ours, else
// among our territories bordering it. Null when the land has no owner or no candidate is fit.
CProvince* CAIKing::FindReinforcementProvince(const CUnit& army) const
{
    const CCountry* country = GetCountry();
    const CProvince* location = army.GetLocationProvince();
    if (country == nullptr || location == nullptr || location->GetOwner().IsNull() ||
        location->GetOwner().GetIndex() == 0 || location->GetTerritory() == nullptr)
        return nullptr;
    const CCountryTag& us = GetCountryTag();
    const CTerritory& territory = *location->GetTerritory();
    std::vector<CProvince*> candidates;
    if (territory.GetTag() == us) {
        candidates = territory.GetProvinces();
    } else {
        for (const CTerritory::CBorder& border : territory.GetBorders())
            if (border.territory != nullptr && border.territory->GetTag() == us)
                candidates.insert(candidates.end(), border.territory->GetProvinces().begin(),
                                  border.territory->GetProvinces().end());
    }
    CProvince* best = nullptr;
    float least = kNoDistance;
    for (CProvince* candidate : candidates) {
        // A territory tagged as ours can still contain provinces of others, so ownership is tested
        // for each one.
        if (!candidate->IsOwnedBy(us) || candidate->HasCombat())
            continue;
        float cost = Distance(*candidate, location->GetId());
        // The capital is favoured by 15, but not when the army already stands there: at distance 0
        // the bonus is withheld.
        if (cost > 0.0f && candidate->GetId() == country->GetCapital())
            cost -= 15.0f;
        // Spreads the armies out: each pair of army and province gets a fixed extra cost of 0 to
        // 40. For province 14, army 7 gives 21 and pays 10, army 8 gives 22 and pays 20. The sum
        // is unsigned so that it may wrap.
        const uint32_t mix =
            static_cast<uint32_t>(army.GetId().GetNumber()) + static_cast<uint32_t>(candidate->GetId());
        cost += 10.0f * static_cast<float>(mix % 5u);
        for (const CAdjacency& adjacency : GetAIAdjacencies(*candidate)) {
            const CProvince* other = FindProvince(adjacency.neighbour);
            if (adjacency.kind == ADJACENCY_IMPASSABLE || other == nullptr || !other->IsLand())
                continue;
            // Each passable land neighbour can add to the cost: 5 if its owner is our enemy, 20 if
            // an enemy holds or besieges it, 25 for both.
            if (country->IsAtWarWith(other->GetOwner()))
                cost += 5.0f;
            if (country->IsAtWarWith(other->GetControllerOrBesieger()))
                cost += 20.0f;
        }
        if (cost < least) {
            least = cost;
            best = candidate;
        }
    }
    return best;
}

// Gives at most one plan a new target per call. The needs are tried in rising order, and the first
// for which some plan is free, fit and able to get there settles it.
void CAIKing::AssignDefenceTargets()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& us = GetCountryTag();
    // The same as ListThreatenedTerritories(needs, -1.0f): every country at
    // war with ours was listed as hostile, in the order of the database, by
    // this update's RebuildHostileCountries, and nothing since has changed a
    // war (the commands posted run after the computer players' day).
    CAIDefenceNeedList needs;
    {
        const CCountryDatabase& database = GetCountryDatabase();
        std::vector<CUnit*> enemies;
        std::vector<CUnit*> own;
        for (const CCountryTag& tag : m_hostile) {
            const int32_t index = tag.GetIndex();
            const CCountry* enemy = index >= 1 && index < database.GetCount() ? database.GetCountry(index) : nullptr;
            // The list of hostile countries may also hold some we are not at war with, so the war
            // is tested again for each.
            if (enemy == nullptr || index == us.GetIndex() || !country->IsAtWarWith(enemy->GetTag()))
                continue;
            ListEnemyThreats(*this, *country, *enemy, needs, -1.0f, enemies, own);
        }
    }
    // In peace, with a war target chosen, the plans are placed ahead of time in our territories
    // along the border of the first target country.
    if (needs.IsEmpty() && HasWarTargets() && !country->IsAtWar()) {
        const CCountry* enemy = m_warTargets.front().country.GetCountry();
        const CProvince* enemyCapital = enemy != nullptr ? FindProvince(enemy->GetCapital()) : nullptr;
        if (enemy != nullptr)
            for (const CTerritory* territory : enemy->GetTerritories()) {
                if (territory == nullptr)
                    continue;
                for (const CTerritory::CBorder& border : territory->GetBorders()) {
                    const CTerritory* ours = border.territory;
                    if (ours == nullptr || ours->GetProvinces().empty() || !(ours->GetTag() == us))
                        continue;
                    // Covered if some plan has its main army, its target or its base in that
                    // territory.
                    bool covered = false;
                    for (const CAIArmy* agent : m_armyAgents)
                        covered = covered || agent->GetMainArmyTerritory() == ours ||
                                  TerritoryOf(agent->GetTransportTarget()) == ours ||
                                  TerritoryOf(agent->GetHomeProvince()) == ours;
                    if (covered)
                        continue;
                    // Four provinces on their side and six on ours make 10, and 20 if the enemy
                    // capital lies in that territory.
                    int32_t need = static_cast<int32_t>(territory->GetProvinces().size() + ours->GetProvinces().size());
                    if (enemyCapital != nullptr && enemyCapital->GetTerritory() == territory)
                        need += 10;
                    needs.Add(ours->GetProvinces().front()->GetId(), need);
                }
            }
    }
    // Nothing the land searches read changes over the walk: an agent asked
    // a second time has its reach mapped, and no search is made for a
    // target out of it.
    std::vector<std::pair<const CAIArmy*, int32_t>> asked;
    // Runs parallel to asked: the entry at one position belongs to the plan at the same position
    // there, so both must grow together.
    std::vector<SPathReach> reaches;
    const auto canReach = [&](const CAIArmy& agent, const CProvince& target) {
        auto at = std::find_if(asked.begin(), asked.end(), [&](const auto& entry) { return entry.first == &agent; });
        if (at == asked.end()) {
            asked.emplace_back(&agent, 0);
            reaches.emplace_back();
            // Adding to the vector may move its contents and invalidate the iterator, so it is set
            // again to the new last entry.
            at = asked.end() - 1;
        }
        SPathReach& reach = reaches[static_cast<size_t>(at - asked.begin())];
        // The first question for a plan is answered without a map, as it may be the only one. The
        // map is built at the second and reused from then on.
        if (++at->second == 2)
            agent.MapLandReach(reach);
        return agent.CanReachByLand(target, false, reach);
    };
    for (const CAIDefenceNeed& entry : needs.GetEntries()) {
        const CProvince* fought = FindProvince(entry.province);
        const CTerritory* territory = fought != nullptr ? fought->GetTerritory() : nullptr;
        if (territory == nullptr)
            continue;
        CAIArmy* chosen = nullptr;
        const CProvince* landing = nullptr;
        float best = kNoDistance;
        for (CAIArmy* agent : m_armyAgents) {
            const CProvince* target = FindProvince(agent->GetTransportTarget());
            CUnit* main = agent->GetMainArmy();
            // A plan is free if it has no target, or if its target is no longer in enemy hands.
            // One still aiming at an enemy-held province is left to finish.
            if (main == nullptr ||
                (agent->GetTransportTarget() != 0 &&
                 (target == nullptr || country->IsAtWarWith(target->GetControllerOrBesieger()))))
                continue;
            // A main army at three quarters of full strength or less is not sent against
            // enemy-held land: ten regiments need more than 7500 thousandths.
            if (main->GetTotalStrength().GetThousandths() <= 750 * main->GetSubunitCount() &&
                country->IsAtWarWith(fought->GetController()))
                continue;
            // A plan already in the territory or beside it needs no order to go there.
            if (TouchesTerritory(*territory, agent->GetMainArmyTerritory()) || AgentRegiments(*agent) < 1 ||
                !agent->CanBeReleased())
                continue;
            const CProvince* nearest = agent->FindNearestProvince(*territory);
            const CProvince* location = main->GetLocationProvince();
            if (nearest == nullptr || location == nullptr)
                continue;
            int32_t need = 0;
            int32_t have = 0;
            const bool canShip = agent->CanTransport(*nearest, need, have);
            // The land search is made only when the plan cannot go by ship.
            if (!canShip && !canReach(*agent, *nearest))
                continue;
            // Compares plain map distance from the main army, not the length of the route.
            const float cost = Distance(*location, nearest->GetId());
            if (cost < best) {
                best = cost;
                chosen = agent;
                landing = nearest;
            }
        }
        if (chosen != nullptr) {
            chosen->SetTransportTarget(landing->GetId(), false);
            return;
        }
    }
}

// Peacetime tidying: expelled armies standing idle are sent to the capital, or disbanded if no
// path joins the two, and idle navies are disbanded when the country owns no port.
void CAIKing::SendHomeOrDisband()
{
    const CCountry* country = GetCountry();
    if (country == nullptr || country->IsAtWar())
        return;
    bool hasPort = false;
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id); province != nullptr && province->GetPort() != nullptr)
            hasPort = true;
    const CProvince* capital = FindProvince(country->GetCapital());
    const std::vector<CUnit*> units(country->GetUnits().begin(), country->GetUnits().end());
    for (CUnit* unit : units) {
        IDiplomacyPoster* poster = GetDiplomacyPoster();
        if (unit->IsArmy()) {
            // An army already on its way, or with a destination reserved, is left to carry on.
            if (!unit->IsExpelled() || unit->IsMoving() || GetUnitDestination(*unit) != nullptr)
                continue;
            const CProvince* location = unit->GetLocationProvince();
            CList<int32_t> path;
            CPathFinder finder;
            // Only the answer matters here; the path found is dropped, and MoveUnitTo gives the
            // actual order.
            if (capital == nullptr || location == nullptr ||
                !finder.FindPath(CUnitPathView(*unit), *capital, *location, path)) {
                if (poster != nullptr)
                    poster->PostCommand(std::make_unique<CDisbandUnitCommand>(*unit));
                // Ends the whole walk, so one call disbands at most one unit and the units after
                // it wait for the next call.
                return;
            }
            // If the march cannot be ordered now, the capital is reserved as the destination, and
            // the test above then skips the army for as long as that stands.
            if (MoveUnitTo(*unit, *capital, 0) != AI_MOVE_ORDERED)
                ReserveDestination(*unit, capital->GetId());
        } else if (!unit->IsMoving() && !hasPort) {
            if (poster != nullptr)
                poster->PostCommand(std::make_unique<CDisbandUnitCommand>(*unit));
            return;
        }
    }
}
