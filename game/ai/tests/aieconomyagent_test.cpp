// The economy agent and its manufactory plan on the sample world: the best
// building chosen, one plan at a time, the wait for money and treasury, and
// the war that ends the plan.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aieconomyagent.h"
#include "game/ai/aistrategy.h"
#include "game/ai/aiking.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;
using aitest::ComputerPlayerTest;

class EconomyAgentTest : public ComputerPlayerTest
{
protected:
    // The computer player started; the marks its plans left on the armies
    // they took at the start are not the economy's commands.
    CAIEconomyAgent& Agent(const char* letters)
    {
        CAIEconomyAgent& agent = *StartComputerPlayer(letters).GetEconomyAgent();
        m_poster.posted.clear();
        return agent;
    }
    static std::vector<CAIBuildManufactoryPlan*> Plans(const CAIEconomyAgent& agent)
    {
        std::vector<CAIBuildManufactoryPlan*> plans;
        for (CAIAgent* child : agent.GetChildren())
            if (child->IsStarted())
                plans.push_back(dynamic_cast<CAIBuildManufactoryPlan*>(child));
        return plans;
    }

};

TEST_F(EconomyAgentTest, StartsOnePlanForTheBestBuildingAndNoSecondWhileItRuns)
{
    CAIEconomyAgent& agent = Agent("NOR");
    const CCountry& country = Country("NOR");
    const std::vector<CAIBuildManufactoryPlan*> plans = Plans(agent);
    ASSERT_EQ(plans.size(), 1U);
    const CAIBuildManufactoryPlan& plan = *plans.front();
    ASSERT_NE(plan.GetBuilding(), nullptr);
    ASSERT_NE(plan.GetProvince(), nullptr);
    EXPECT_EQ(plan.GetPlanType(), AI_PLAN_BUILD_MANUFACTORY);
    EXPECT_STREQ(plan.GetName().c_str(), "_CAI_PLAN_BUILD_MANUFACTORY_");
    EXPECT_TRUE(agent.IsProvinceTargeted(*plan.GetProvince()));
    const float chosen = agent.ScoreBuilding(*plan.GetBuilding(), *plan.GetProvince());
    // No other building anywhere the country may build scores above it.
    int32_t candidates = 0;
    for (const int32_t id : country.GetOwnedProvinces()) {
        const CProvince& province = *FindProvince(id);
        for (const CBuilding* building : GetBuildingDatabase().GetElements())
            if (building != nullptr && building->IsValid() && !province.HasBuilding(*building) &&
                country.CanBuildInProvince(*building, province)) {
                ++candidates;
                EXPECT_LE(agent.ScoreBuilding(*building, province), chosen) << building->GetKey() << " in " << id;
            }
    }
    EXPECT_GT(candidates, 1);
    EXPECT_FLOAT_EQ(plan.GetCost(), static_cast<float>(country.GetBuildingCost(*plan.GetBuilding()).GetThousandths()) / 1000.0f);

    // The running plan's province is taken; nothing elsewhere beats it by a
    // tenth, so no second plan starts.
    agent.ChooseManufactory();
    EXPECT_EQ(Plans(agent).size(), 1U);
}

TEST_F(EconomyAgentTest, APlanWaitsForItsMoneyAndTheTreasuryThenPostsTheBuilding)
{
    CAIEconomyAgent& agent = Agent("NOR");
    CCountry& country = Country("NOR");
    CAIBuildManufactoryPlan& plan = *Plans(agent).front();
    const CBuilding* building = plan.GetBuilding();
    const int32_t province = plan.GetProvince()->GetId();

    // The money is held but the treasury is short: it waits.
    country.SetTreasury(CFixedPoint::FromThousandths(country.GetBuildingCost(*building).GetThousandths() - 1));
    plan.AddMoney(plan.GetCost());
    EXPECT_TRUE(plan.IsStarted());
    EXPECT_TRUE(m_poster.posted.empty());

    // The next check finds the treasury full.
    country.SetTreasury(country.GetBuildingCost(*building));
    plan.Check();
    EXPECT_TRUE(plan.HasSucceeded());
    ASSERT_EQ(m_poster.Count<CConstructBuildingCommand>(), 1);
    const auto& posted = dynamic_cast<const CConstructBuildingCommand&>(*m_poster.posted.front());
    EXPECT_EQ(posted.GetBuilding(), building);
    EXPECT_EQ(posted.GetProvince(), province);
    EXPECT_TRUE(posted.IsValid());
    posted.Clone("constructbuilding")->Execute();
    EXPECT_TRUE(FindProvince(province)->HasConstruction());
    EXPECT_TRUE(Plans(agent).empty());
}

TEST_F(EconomyAgentTest, AWarTheCountryJoinsFailsThePlanAndAnotherCountrysWarDoesNot)
{
    CAIEconomyAgent& agent = Agent("NOR");
    CAIBuildManufactoryPlan& plan = *Plans(agent).front();
    plan.OnWarJoined(Country("ALD"), Country("RED"));
    EXPECT_TRUE(plan.IsStarted());
    plan.OnWarJoined(Country("RED"), Country("NOR"));
    EXPECT_TRUE(plan.HasFailed());
    EXPECT_TRUE(m_poster.posted.empty());
    EXPECT_TRUE(Plans(agent).empty());
}

TEST_F(EconomyAgentTest, TheStrategysWishLeadsTheChoiceAndANewChoiceMustBeatARunningPlanByATenth)
{
    CCountry& country = Country("NOR");
    // The first building two of its provinces may build.
    const CBuilding* found = nullptr;
    std::vector<CProvince*> open;
    for (const CBuilding* building : GetBuildingDatabase().GetElements()) {
        if (building == nullptr || !building->IsValid() || found != nullptr)
            continue;
        open.clear();
        for (const int32_t id : country.GetOwnedProvinces())
            if (CProvince* province = FindProvince(id);
                !province->HasBuilding(*building) && country.CanBuildInProvince(*building, *province))
                open.push_back(province);
        if (open.size() >= 2)
            found = building;
    }
    ASSERT_NE(found, nullptr);
    const CBuilding& building = *found;
    const std::string name = building.GetKey();
    CProvince& wished = *open.back();
    country.GetAIStrategy().AddBuildingProvince(name, wished.GetId(), 5000);
    CAIEconomyAgent& agent = Agent("NOR");
    ASSERT_EQ(Plans(agent).size(), 1U);
    EXPECT_EQ(Plans(agent).front()->GetBuilding(), &building);
    EXPECT_EQ(Plans(agent).front()->GetProvince(), &wished);
    const float running = agent.ScoreBuilding(building, wished);

    // Another province wished for so that it scores the factor above the
    // running plan: 1.05 starts nothing, 1.2 a second plan.
    CProvince& other = *open.front();
    const float cost = static_cast<float>(country.GetBuildingCost(building).GetThousandths()) / 1000.0f;
    const float unwished = agent.ScoreBuilding(building, other);
    for (const auto& [factor, plans] : {std::pair{1.05f, 1U}, std::pair{1.2f, 2U}}) {
        SCOPED_TRACE(factor);
        const auto wish = static_cast<int32_t>((running * factor - unwished) * cost);
        CAIStrategy& strategy = country.GetAIStrategy();
        strategy.AddBuildingProvince(name, other.GetId(), wish - strategy.GetBuildingValue(name, other.GetId()));
        ASSERT_NEAR(agent.ScoreBuilding(building, other) / running, factor, 0.01f);
        agent.ChooseManufactory();
        EXPECT_EQ(Plans(agent).size(), plans);
    }
    EXPECT_EQ(Plans(agent).back()->GetProvince(), &other);
}
} // namespace
