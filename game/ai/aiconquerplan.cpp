/*
 * Marches armies to a target province and judges whether the conquest is still worth pursuing.
 * Update orders the armies forward, hands those that cannot go on to the King, and may switch the
 * target to enemy-held land an army is crossing. KeepGoing changes nothing: it compares strengths
 * and then accepts either wild land in peace or an enemy holding in war. Both look the target up
 * anew from its id, so a province that is not found stops the marching and ends the plan's case.
 */
#include "game/ai/aiconquerplan.h"

#include "game/ai/aiking.h"
#include "game/ai/aiunitorder.h"
#include "game/country/country.h"
#include "game/country/territory.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitlist.h"

#include <memory>
#include <vector>

namespace
{
// The days between two updates.
constexpr int32_t kConquestCountdown = 8;
// Wild land of more barbarian power than this (thousandths) is worth taking
// in peace.
constexpr int32_t kLeastBarbarianPower = 2000;

bool IsWild(const CCountryTag& tag)
{
    // An invalid tag and the tag XXX both count as having no owner.
    return !tag.IsValid() || tag.GetLetters() == "XXX";
}
} // namespace

CAIConquerPlan::~CAIConquerPlan()
{
    m_armies.Clear();
}

void CAIConquerPlan::SetTarget(CAIAgent* parent, int32_t province)
{
    CAIPlan::SetParent(parent);
    m_target = province;
}

void CAIConquerPlan::Start()
{
    CAIPlan::Start();
    SetCountdown(1);
}

void CAIConquerPlan::Stop()
{
    if (CAIAgent* parent = GetParent()) {
        const std::vector<CUnit*> held(m_armies.begin(), m_armies.end());
        for (CUnit* army : held)
            parent->TakeArmy(*army);
    }
    CAIAgent::Stop();
}

bool CAIConquerPlan::TakeArmy(CUnit& army)
{
    TakeUnit(army);
    return true;
}

void CAIConquerPlan::Update()
{
    CAIAgent* king = GetKing();
    const CCountry* country = GetCountry();
    const CProvince* target = FindProvince(m_target);
    // Handing an army back takes it off the list: walk a copy.
    const std::vector<CUnit*> armies(m_armies.begin(), m_armies.end());
    for (CUnit* army : armies) {
        if (country == nullptr || target == nullptr)
            break;
        // Armies that have arrived, fight or retreat are left as they are and stay with the plan.
        if (army->GetLocation() == m_target || army->IsInCombat() || army->IsRetreating())
            continue;
        const CProvince* destination = army->GetDestination();
        if (army->IsMoving() && destination == target) {
            CProvince* here = army->GetLocationProvince();
            // An army already on its way is disturbed only when it stands on owned land that a war
            // enemy controls.
            if (here == nullptr || IsWild(here->GetOwner()) || !country->IsAtWarWith(here->GetController()))
                continue;
            // Land of an enemy, or the country's own land under occupation, is taken first: the
            // march is cancelled, the army goes to the King, and this province becomes the target
            // for the armies still to be walked. Land of a third country is passed through.
            if (country->IsAtWarWith(here->GetOwner()) || here->GetOwner() == GetCountryTag()) {
                if (IDiplomacyPoster* poster = GetDiplomacyPoster())
                    poster->PostCommand(std::make_unique<CCancelMovementCommand>(*army));
                if (king != nullptr)
                    king->TakeArmy(*army);
                m_target = here->GetId();
                target = here;
            }
            continue;
        }
        // A besieging army is given back without a move order, because the left side of the test
        // already decides. Otherwise the army goes back when the move could not be ordered.
        if ((army->GetSiege() != nullptr || MoveUnitTo(*army, *target, 0) != AI_MOVE_ORDERED) && king != nullptr)
            king->TakeArmy(*army);
    }
    SetCountdown(kConquestCountdown);
}

bool CAIConquerPlan::KeepGoing() const
{
    const CCountry* country = GetCountry();
    const CProvince* target = FindProvince(m_target);
    if (m_armies.IsEmpty() || country == nullptr || target == nullptr)
        return false;
    CUnitList present;
    for (CUnit* unit : target->GetUnits())
        present.PushBack(unit);
    int64_t strength = 0;
    for (const CUnit* army : m_armies)
        strength += army->GetTotalStrength().GetThousandths();
    // Hostile strength must exceed that of the plan's own armies to end it; equal strength goes
    // on.
    if (present.GetHostileArmyStrength(GetCountryTag()).GetThousandths() > strength)
        return false;
    // The power must lie above the limit: 2000 thousandths is too little, 2001 is enough.
    bool unclaimed = !country->IsAtWar() && !target->HasOwner() &&
                     target->GetBarbarianPower().GetThousandths() > kLeastBarbarianPower;
    bool bordering = false;
    const CProvinceTemplate* shape = GetMap() != nullptr ? GetMap()->GetProvinceTemplate(m_target) : nullptr;
    for (int32_t i = 0; shape != nullptr && i < shape->GetAdjacencyCount(); ++i) {
        const CAdjacency& adjacency = shape->GetAdjacency(i);
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (adjacency.kind == ADJACENCY_IMPASSABLE || neighbour == nullptr || !neighbour->IsLand() ||
            !(neighbour->GetController() == GetCountryTag()))
            continue;
        // One passable land neighbour under the country's control is enough to border the target,
        // but a single such neighbour in a threatened territory rules out the peaceful case. The
        // loop therefore has to see all neighbours.
        bordering = true;
        if (neighbour->GetTerritory() != nullptr && neighbour->GetTerritory()->IsFrontline(CCountryTag()))
            unclaimed = false;
    }
    if (unclaimed && bordering)
        return true;
    // A besieger may stand in for the controller, so war with either of them keeps the plan alive.
    const CCountryTag holder = target->GetControllerOrBesieger();
    if (!country->IsAtWarWith(target->GetController()) && !country->IsAtWarWith(holder))
        return false;
    // The country's own land is worth retaking from whoever holds it; other land only from a
    // normal country.
    return target->GetOwner() == GetCountryTag() || holder.IsNormalCountry();
}
