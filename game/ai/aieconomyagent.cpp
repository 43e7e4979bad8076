/*
 * Puts a country's money into buildings, one plan at a time as a rule. The agent walks the
 * provinces the country owns and controls, scores each building it may add, and hands the best
 * pair to a plan. The plan asks the King for the price and then waits: AddMoney() and the agent's
 * Update() both lead to Check(), which ends the plan once the money is there. Nothing is built
 * here; Succeed() posts a command and leaves the change of the world to it.
 */
#include "game/ai/aieconomyagent.h"

#include "engine/script/keywordids.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <memory>
#include <vector>

namespace
{
// The start value of the search and the answer without a country. Since a choice must score
// strictly above it, a pair that gets this score is never picked.
constexpr float kLeastScore = -1e11f;
// A running plan is kept unless a new choice beats it by this factor.
constexpr float kRunningPlanFactor = 1.1f;
// Priorities decide who gives money to whom in CAIKing::ServeRequests(): a plan at 0 yields its
// money to a requester above 0.1, while one at 55555 takes from a plan at 100.
constexpr float kPriorityAtWar = 0.0f;
constexpr float kPriorityProductive = 55555.0f;
constexpr float kPriorityOther = 100.0f;
constexpr int32_t kFortLevel = 1000;

// Fixed-point to float by way of thousandths: 12345 thousandths become 12.345.
float Money(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}
} // namespace

void CAIEconomyAgent::Start()
{
    CAIAgent::Start();
    ChooseManufactory();
    SetCountdown(1);
}

void CAIEconomyAgent::Update()
{
    // The remainder is 0 to 2, so the wait is 2 to 4 ticks. The draw comes before the early
    // return, so each call uses up exactly one here, whether or not the country may build.
    SetCountdown(AIRand() % 3 + 2);
    const CCountry* country = GetCountry();
    if (!IsStarted() || country == nullptr || country->GetAIStrategy().HoldsBackBuilding())
        return;
    // A plan that ends leaves the list; the finished wait for the King.
    std::vector<CAIBuildManufactoryPlan*> plans;
    for (CAIAgent* child : GetChildren())
        if (CAIPlan* plan = child->AsPlan(); plan != nullptr && plan->GetPlanType() == AI_PLAN_BUILD_MANUFACTORY)
            plans.push_back(static_cast<CAIBuildManufactoryPlan*>(plan));
    for (CAIBuildManufactoryPlan* plan : plans)
        plan->Check();
    // Runs after the checks, so a plan that ended just now is followed by a new choice in the same
    // update.
    if (GetChildren().IsEmpty())
        ChooseManufactory();
}

bool CAIEconomyAgent::IsProvinceTargeted(const CProvince& province) const
{
    for (CAIAgent* child : GetChildren())
        if (CAIPlan* plan = child->AsPlan(); plan != nullptr && plan->GetPlanType() == AI_PLAN_BUILD_MANUFACTORY &&
                                             static_cast<CAIBuildManufactoryPlan*>(plan)->GetProvince() == &province)
            return true;
    return false;
}

float CAIEconomyAgent::ScoreBuilding(const CBuilding& building, const CProvince& province) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return kLeastScore;
    const CAIStrategy& strategy = country->GetAIStrategy();
    // Province id 0 holds the wish that applies anywhere. With wishes of 100 and 50, a benefit of
    // 10 and a cost of 50 the score is 160 / 50 = 3.2.
    const auto wish = static_cast<float>(strategy.GetBuildingValue(building.GetKey(), province.GetId()) +
                                         strategy.GetBuildingValue(building.GetKey(), 0));
    const float benefit = Money(building.EvaluateForProvince(province));
    const float cost = Money(country->GetBuildingCost(building));
    return (wish + benefit) / cost;
}

void CAIEconomyAgent::ChooseManufactory()
{
    CCountry* country = GetCountry();
    CAIAgent* king = GetKing();
    if (country == nullptr || king == nullptr)
        return;
    float best = kLeastScore;
    CProvince* province = nullptr;
    const CBuilding* building = nullptr;
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase().GetElements();
    for (const int32_t id : country->GetOwnedProvinces()) {
        CProvince* candidate = FindProvince(id);
        // Occupied provinces are passed over, and so are those a running plan already aims at;
        // that plan's own score is weighed against the winner further down.
        if (candidate == nullptr || !(candidate->GetController() == country->GetTag()) ||
            IsProvinceTargeted(*candidate))
            continue;
        // Index 0 is the null building.
        for (size_t index = 1; index < buildings.size(); ++index) {
            const CBuilding* type = buildings.at(index);
            if (type == nullptr || !type->IsValid() || candidate->HasBuilding(*type) ||
                !country->CanBuildInProvince(*type, *candidate))
                continue;
            const float score = ScoreBuilding(*type, *candidate);
            // Strictly greater, so on a tie the province and building met first stay.
            if (score > best) {
                best = score;
                province = candidate;
                building = type;
            }
        }
    }
    if (province == nullptr)
        return;
    for (CAIAgent* child : GetChildren())
        if (CAIPlan* plan = child->AsPlan(); plan != nullptr && plan->GetPlanType() == AI_PLAN_BUILD_MANUFACTORY) {
            // The running plan is scored afresh, not by its score when chosen. At 3.0 it counts as
            // 3.3 and holds off a new best of 3.2; a best of 3.4 gets its own plan, and the
            // running one is not stopped for it.
            const auto& running = static_cast<const CAIBuildManufactoryPlan&>(*plan);
            if (running.GetBuilding() != nullptr && running.GetProvince() != nullptr &&
                ScoreBuilding(*running.GetBuilding(), *running.GetProvince()) * kRunningPlanFactor > best)
                return;
        }
    auto* plan = new CAIBuildManufactoryPlan(*king);
    // Init() must come before Start(), which reads the building for the priority and the cost.
    plan->Init(*this, *province, *building);
    AddChild(plan);
    plan->Start();
}

void CAIBuildManufactoryPlan::Init(CAIAgent& parent, CProvince& province, const CBuilding& building)
{
    SetParent(&parent);
    m_building = &building;
    m_province = &province;
}

void CAIBuildManufactoryPlan::Start()
{
    CAIAgent::Start();
    // The priority is set before the money is asked for, because the King files a new request by
    // its requester's priority.
    UpdatePriority();
    // The price is fixed here as the sum to collect; Check() still compares the treasury with the
    // price of the moment.
    if (const CCountry* country = GetCountry(); country != nullptr && m_building != nullptr)
        m_cost = Money(country->GetBuildingCost(*m_building));
    if (CAIAgent* king = GetKing(); king != nullptr && king->IsKing())
        static_cast<CAIKing*>(king)->RequestMoney(*this, m_cost);
    CAIAgentSubscribe(AI_EVENT_WAR_JOINED, this, true);
}

void CAIBuildManufactoryPlan::Stop()
{
    CAIAgentUnsubscribe(AI_EVENT_WAR_JOINED, this);
    CAIPlan::Stop();
}

void CAIBuildManufactoryPlan::AddMoney(float amount)
{
    // The payment itself can end the plan through Check(), so a caller must not assume that it is
    // still running afterwards.
    m_money += amount;
    Check();
}

void CAIBuildManufactoryPlan::OnWarJoined(CCountry& first, CCountry& second)
{
    // The event is told for any two countries; the plan fails when either of them is its own.
    if (IsStarted() && (first.GetTag() == GetCountryTag() || second.GetTag() == GetCountryTag()))
        Fail();
}

void CAIBuildManufactoryPlan::Succeed()
{
    // The command is posted before the base class ends the plan, while the building and province
    // are still at hand.
    if (IDiplomacyPoster* poster = GetDiplomacyPoster(); poster != nullptr && m_province != nullptr)
        poster->PostCommand(std::make_unique<CConstructBuildingCommand>(m_building, m_province->GetId()));
    CAIPlan::Succeed();
}

void CAIBuildManufactoryPlan::UpdatePriority()
{
    const CCountry* country = GetCountry();
    if (country != nullptr && country->IsAtWar())
        SetPriority(kPriorityAtWar);
    else if (m_building != nullptr && m_building->GetKeywordValue(KEYWORD_FORT_LEVEL).GetThousandths() < kFortLevel &&
             !m_building->IsOnMap())
        SetPriority(kPriorityProductive);
    else
        SetPriority(kPriorityOther);
}

void CAIBuildManufactoryPlan::Check()
{
    if (!IsStarted())
        return;
    UpdatePriority();
    const CCountry* country = GetCountry();
    if (country == nullptr || m_building == nullptr || m_province == nullptr)
        return;
    // A shortfall under 0.001 counts as paid, which absorbs float rounding: 49.9995 held of 50
    // passes. The treasury is tested too, since the money a plan holds is a share in the King's
    // books and not cash set aside.
    if (m_cost - m_money >= 0.001f ||
        country->GetTreasury().GetThousandths() < country->GetBuildingCost(*m_building).GetThousandths())
        return;
    // The right to build is asked again because the province may have changed while the plan was
    // saving.
    if (country->CanBuildInProvince(*m_building, *m_province))
        Succeed();
    else
        Fail();
}
