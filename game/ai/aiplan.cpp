/*
 * Gives plans their shared behaviour on top of the agent's: a chain of plans acts as one through
 * the top plan each member points to. Priority and the watch list are read through that pointer,
 * while the start date, the name buffer and a plan's own priority stay with the plan. Money goes
 * through the King, whom the plan asks in TopUpFunds and who is told to forget the plan in
 * Dispose.
 */
#include "game/ai/aiplan.h"

#include "game/ai/aiking.h"
#include "game/map/gamelink.h"
#include "game/military/unit.h"

#include <array>
#include <cmath>

namespace
{
// Indexed by plan type, so the order is fixed: AI_PLAN_BUILDARMY is 7 and must find the eighth
// entry.
constexpr std::array<const char*, AI_PLAN_TYPE_COUNT> kPlanTypeNames = {
    "_CAI_PLAN_GATHERARMIES_",
    "_CAI_PLAN_GATHERFLEETS_",
    "_CAI_PLAN_LANDATTACK_",
    "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_",
    "_CAI_PLAN_MOVEFLEET_",
    "_CAI_PLAN_TRANSPORT_",
    "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_",
    "_CAI_PLAN_LANDCOMBAT_",
    "_CAI_PLAN_NAVALCOMBAT_",
    "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_",
    "_CAI_PLAN_NAVALDEFEND_",
    "_CAI_PLAN_BREAKBLOCKADE_",
    "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_INVASION_",
    "_CAI_PLAN_GARRISON_",
    "_CAI_PLAN_BOOST_STABILITY_",
    "_CAI_PLAN_BOOST_PRODUCTION_",
    "_CAI_PLAN_BOOST_LANDTECH_",
    "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_BUILD_MANUFACTORY_",
    "_CAI_PLAN_DECLARE_WAR_",
    "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_",
    "_CAI_PLAN_OFFER_VASSALIZATION_",
    "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_",
    "_CAI_PLAN_CANCEL_VASSALIZATION_",
    "_CAI_PLAN_OFFER_ANNEXATION_",
    "_CAI_PLAN_ASK_OFFER_PEACE_",
    "_CAI_PLAN_ASK_LEAVE_NATION_",
    "_CAI_PLAN_ASK_DECLARE_WAR_",
    "_CAI_PLAN_INVITE_ALLIANCE_",
    "_CAI_PLAN_JOIN_ALLIANCE_",
    "_CAI_PLAN_LEAVE_ALLIANCE_",
    "_CAI_PLAN_BAN_ALLIANCE_",
    "_CAI_PLAN_ASK_LEAVE_AREA_",
    "_CAI_PLAN_ASK_HOLD_AREA_",
    "_CAI_PLAN_SEND_ECONOMIC_AID_",
    "_CAI_PLAN_OFFER_PEACE_",
    "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_",
    "_CAI_PLAN_EXPLORE_PROVINCE_",
    "_CAI_PLAN_GENOCIDE_",
    "_CAI_PLAN_BUILD_BAILIFF_",
    "_CAI_PLAN_BUILD_CITYRIGHTS_",
    "_CAI_PLAN_BUILD_COURTHOUSE_",
    "_CAI_PLAN_BUILD_FORTRESS_",
    "_CAI_PLAN_BUILD_BARRACK_",
    "_CAI_PLAN_BUILD_SHIPYARD_",
    "_CAI_PLAN_INSULT_",
    "_CAI_PLAN_CLAIM_THRONE_",
    "_CAI_PLAN_OFFER_AGREEMENT_",
    "_CAI_PLAN_CANCEL_AGREEMENT_",
    "_CAI_PLAN_MILITARY_ACCESS_",
    "_CAI_PLAN_REVOKE_ACCESS_",
    "_CAI_PLAN_CANCEL_ACCESS_",
    "_CAI_PLAN_GUARANTEE_",
    "_CAI_PLAN_WARNING_",
    "_CAI_PLAN_AIR_IDLE_",
    "_CAI_PLAN_AIR_PEACETIME_REBASE_",
    "_CAI_PLAN_AIR_REORGANIZE_",
    "_CAI_PLAN_AIR_AIR_SUPREMACY_",
    "_CAI_PLAN_AIR_INTERDICTION_",
    "_CAI_PLAN_AIR_GROUND_ATTACK_",
    "_CAI_PLAN_AIR_LOGISTICAL_STRIKE_",
    "_CAI_PLAN_AIR_RUNWAY_CRATERING_",
    "_CAI_PLAN_AIR_STRATEGIC_STRIKE_",
    "_CAI_PLAN_AIR_NUKE_STRIKE_",
    "_CAI_PLAN_AIR_INSTALLATION_STRIKE_",
    "_CAI_PLAN_AIR_NAVAL_STRIKE_",
    "_CAI_PLAN_AIR_AIRBORNE_ASSULT_",
    "_CAI_PLAN_AIR_AIR_SUPPLY_",
    // The last type has no name of its own: its plans go by their name
    // buffer.
    nullptr,
};
} // namespace

const char* GetAIPlanTypeName(int32_t type)
{
    // Null is the answer both for a type out of range and for type 73, whose entry is null;
    // GetName falls back to m_name on either.
    if (type < 0 || type >= AI_PLAN_TYPE_COUNT)
        return nullptr;
    return kPlanTypeNames[static_cast<size_t>(type)];
}

float GetAIPriority(const CAIAgent& agent)
{
    // AsPlan is not const, hence the cast; only the priority is read through it.
    const CAIPlan* plan = const_cast<CAIAgent&>(agent).AsPlan();
    return plan != nullptr ? plan->GetPriority() : 0.0f;
}

// A new plan is its own top plan, so GetPriority and the watch methods have a valid pointer to
// follow before SetParent is called.
CAIPlan::CAIPlan(CAIAgent& king) : CAIAgent(king.GetCountryTag()), m_king(&king), m_topPlan(this) {}

void CAIPlan::SetParent(CAIAgent* parent)
{
    // The top plan is copied now and not looked up later, so a parent should have joined its own
    // chain before children are attached to it. A null parent, or one that is no plan, makes this
    // plan its own top again.
    CAIPlan* parentPlan = parent != nullptr ? parent->AsPlan() : nullptr;
    m_topPlan = parentPlan != nullptr ? parentPlan->GetTopPlan() : this;
    CAIAgent::SetParent(parent);
}

void CAIPlan::Dispose()
{
    if (m_king != nullptr && m_king->IsKing())
        static_cast<CAIKing*>(m_king)->ForgetAgent(this);
    CAIAgent::Dispose();
}

void CAIPlan::TopUpFunds(float& fundsTarget, float funds)
{
    auto* king = m_king != nullptr && m_king->IsKing() ? static_cast<CAIKing*>(m_king) : nullptr;
    if (king == nullptr)
        return;
    // fundsTarget is the caller's own variable and is corrected in place, so a rise from a
    // negative target is seen once. With a target of -50 it becomes 0 and 50 is requested; the
    // next call finds no difference.
    const float old = fundsTarget;
    if (fundsTarget < 0.0f)
        fundsTarget = 0.0f;
    const auto difference = static_cast<int32_t>(fundsTarget - old);
    if (difference > 0)
        king->RequestMoney(*this, static_cast<float>(difference));
    else if (GetRequest(AI_RESOURCE_MONEY) == nullptr && fundsTarget > funds)
        king->RequestMoney(*this, fundsTarget - funds);
}

void CAIPlan::Start()
{
    m_startDate = GetToday();
    CAIAgent::Start();
}

CUnit* CAIPlan::AcceptUnit(CUnit* unit)
{
    if (unit == nullptr)
        return nullptr;
    return unit->IsArmy() ? AcceptArmy(unit) : AcceptNavy(unit);
}

std::string CAIPlan::GetName() const
{
    const char* name = GetAIPlanTypeName(GetPlanType());
    return name != nullptr ? std::string(name) : m_name;
}

void CAIPlan::OnChildFailed(CAIAgent* child)
{
    // The child is released whether or not this plan runs; only a started plan fails with it, and
    // so can pass the failure on.
    ReleaseChild(child);
    if (IsStarted())
        Fail();
}

void CAIPlan::Watch(CUnit& unit)
{
    // The top plan is where forwarding ends. The qualified call reaches the agent's own list
    // without virtual dispatch, which would lead back here without end.
    if (m_topPlan == this)
        CAIAgent::Watch(unit);
    else
        m_topPlan->Watch(unit);
}

void CAIPlan::UnwatchAll()
{
    if (m_topPlan == this)
        CAIAgent::UnwatchAll();
    else
        m_topPlan->UnwatchAll();
}

bool CAIPlan::IsWatching(const CUnit& unit) const
{
    return m_topPlan == this ? CAIAgent::IsWatching(unit) : m_topPlan->IsWatching(unit);
}

void CAIPlan::Unwatch(const CUnit& unit)
{
    if (m_topPlan == this)
        CAIAgent::Unwatch(unit);
    else
        m_topPlan->Unwatch(unit);
}

void CAIPlan::AddToWatchList(const CUnit& unit)
{
    if (m_topPlan == this)
        CAIAgent::AddToWatchList(unit);
    else
        m_topPlan->AddToWatchList(unit);
}

float CAIPlan::ComparePriority(const CAIPlan& other) const
{
    // Both values come from the top plans, so two plans of one chain compare as equal and neither
    // outranks the other.
    const float mine = GetPriority();
    const float theirs = other.GetPriority();
    if (std::isnan(mine) || std::isnan(theirs))
        return 0.0f;
    return mine > theirs ? 1.0f : 0.0f;
}
