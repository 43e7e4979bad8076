// The conquest of wild land on the sample world: when the King sets out
// and where to, and how the conquest plan leads, halts and hands back its
// armies.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiarmy.h"
#include "game/ai/aiconquerplan.h"
#include "game/ai/aiking.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/country/territory.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using aitest::ComputerPlayerTest;
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;

// Eastfold's home territory (5, 6, 8) borders the wild Kestrel (11);
// Greyhill (7) and Ironbay (9), beyond Mirror Lake, border Lowsand (12).
constexpr int32_t kEastfold = 5;
constexpr int32_t kGreyhill = 7;
constexpr int32_t kHighcrag = 8;
constexpr int32_t kKestrel = 11;
constexpr int32_t kLowsand = 12;

class AIConquestTest : public ComputerPlayerTest
{
protected:
    void SetUp() override
    {
        ComputerPlayerTest::SetUp();
        StartKing("EAS");
    }

    // Eastfold's provinces hold the people and 60.0 civilisation, nobody
    // else is civilised, and only Kestrel and Lowsand have barbarians.
    static void SetTheLand(int32_t barbarianPower, int32_t population)
    {
        const CMap& map = *GetMap();
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            CProvince* province = FindProvince(id);
            if (province == nullptr || !province->IsLand())
                continue;
            const bool ours = province->GetOwner() == Tag("EAS");
            province->SetCivilizationValue(CFixedPoint::FromThousandths(ours ? 60000 : 0));
            province->SetPopulation(0, CFixedPoint::FromThousandths(ours ? population : 0));
            province->SetPopulation(1, CFixedPoint());
            province->SetPopulation(2, CFixedPoint());
            const bool wild = id == kKestrel || id == kLowsand;
            province->SetBarbarianPower(CFixedPoint::FromThousandths(wild ? barbarianPower : 0));
        }
    }

    // An army of Eastfold of that many full regiments in the province, held
    // by the King.
    CUnit& MakeArmy(int32_t province, int32_t regiments)
    {
        auto unit = std::make_unique<CArmy>(CId());
        for (int32_t i = 0; i < regiments; ++i) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetStrength(CFixedPoint::FromThousandths(1000));
            regiment->SetMorale(CFixedPoint::FromThousandths(1000));
            unit->AddSubunit(std::move(regiment));
        }
        unit->SetOwner(Tag("EAS"));
        CUnit& made = *unit;
        Country("EAS").AddUnit(std::move(unit));
        made.SetLocation(province);
        made.EarmarkOwnSubunits();
        m_king->TakeArmy(made);
        return made;
    }

    CAIConquerPlan& StartPlan(int32_t target)
    {
        auto* plan = new CAIConquerPlan(*m_king);
        plan->SetTarget(m_king.get(), target);
        plan->Start();
        m_king->AddChild(plan);
        return *plan;
    }

};

TEST_F(AIConquestTest, TheKingSetsOutWithTwelveRegimentsAgainstWildLandNextToCivilisedLand)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> armies;
        int32_t barbarianPower;
        int32_t population;
        bool chosen;
    };
    const std::vector<Case> cases = {
        {"twelve regiments", {8, 4}, 2500, 12000, true},
        {"eleven regiments", {8, 3}, 2500, 12000, false},
        {"barbarian power of exactly 2.0", {12}, 2000, 12000, false},
        {"a population of 9.999", {12}, 2500, 9999, false},
    };
    for (const Case& c : cases) {
        SetTheLand(c.barbarianPower, c.population);
        std::vector<CUnit*> made;
        for (const int32_t regiments : c.armies)
            made.push_back(&MakeArmy(kEastfold, regiments));
        CAIKing::SConquest choice;
        EXPECT_EQ(m_king->ChooseConquest(choice), c.chosen) << c.what;
        if (c.chosen) {
            ASSERT_NE(choice.target, nullptr);
            EXPECT_EQ(choice.target->GetId(), kKestrel) << c.what;
            EXPECT_EQ(choice.minimum, std::min(choice.size, 8)) << c.what;
        }
        for (CUnit* unit : made) {
            unit->ClearEarmarked();
            m_king->ReleaseArmy(*unit);
            unit->SetAgent(nullptr);
        }
    }
}

// The wild land next to the home territory is kept from one choice to the
// next: a change of its owner, or of the home territory, shows at once.
TEST_F(AIConquestTest, TheWildLandNextToHomeFollowsItsOwnerAndTheHomeTerritory)
{
    SetTheLand(2500, 12000);
    MakeArmy(kEastfold, 12);
    const auto chosen = [this]() {
        CAIKing::SConquest choice;
        return m_king->ChooseConquest(choice) ? choice.target->GetId() : 0;
    };
    ASSERT_EQ(chosen(), kKestrel);

    // Kestrel taken by another, then left again.
    CProvince& kestrel = *FindProvince(kKestrel);
    kestrel.SetOwner(Tag("WES"), CDate(), false, false);
    EXPECT_EQ(chosen(), 0);
    kestrel.SetOwner(CCountryTag(), CDate(), false, false);
    EXPECT_EQ(chosen(), kKestrel);

    // With the capital in Eastfold's province away from Kestrel, the home
    // provinces next to Kestrel held by another: Kestrel still borders
    // Eastfold's civilised land, but no longer its home territory.
    constexpr int32_t kInland = 6;
    Country("EAS").SetCapital(kInland);
    EXPECT_EQ(chosen(), kKestrel);
    const auto borders = [](int32_t id) {
        const CProvinceTemplate& shape = *GetMap()->GetProvinceTemplate(id);
        for (int32_t i = 0; i < shape.GetAdjacencyCount(); ++i)
            if (shape.GetNeighbourId(i) == kKestrel)
                return true;
        return false;
    };
    ASSERT_FALSE(borders(kInland));
    std::vector<CProvince*> bordering;
    for (CProvince* province : Country("EAS").GetCapitalTerritory()->GetProvinces())
        if (borders(province->GetId()))
            bordering.push_back(province);
    ASSERT_FALSE(bordering.empty());
    for (CProvince* province : bordering)
        province->SetController(Tag("WES"), CDate(), false);
    EXPECT_EQ(chosen(), 0);
    for (CProvince* province : bordering)
        province->SetController(Tag("EAS"), CDate(), false);
    EXPECT_EQ(chosen(), kKestrel);
}

TEST_F(AIConquestTest, TheMainArmyOfADefencePlanInTheHomeTerritoryGoes)
{
    SetTheLand(2500, 12000);
    // Only the armies made here march.
    std::vector<CUnit*> old;
    for (CUnit* unit : Country("EAS").GetUnits())
        old.push_back(unit);
    for (CUnit* unit : old)
        DeleteUnit(*unit);
    // The army goes to the defence plan of its base.
    m_king->RebuildDefenceAgents();
    ASSERT_EQ(m_king->GetArmyAgents().GetCount(), 1);
    CUnit& near = MakeArmy(kHighcrag, 12);
    near.AsArmy()->SetBase((*m_king->GetArmyAgents().begin())->GetHomeProvince());
    m_king->AssignUnits();
    ASSERT_TRUE(m_king->IsHeldByArmyAgent(near));
    CAIKing::SConquest choice;
    ASSERT_TRUE(m_king->ChooseConquest(choice));
    ASSERT_GE(choice.size, 1);
    ASSERT_LT(choice.size, 12) << "the supply of Kestrel splits the army";
    m_king->ConsiderConquest();
    CAIConquerPlan* plan = m_king->GetConquest();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->GetArmies()->GetCount(), 1);
    CUnit& army = *plan->GetArmies()->GetHead()->GetValue();
    EXPECT_EQ(&army, &near);
    EXPECT_EQ(army.GetAgent(), plan);
    EXPECT_TRUE(m_king->GetChildren().Contains(plan));
    EXPECT_TRUE(plan->KeepGoing());
    // Split down to what the land supplies; the rest stays behind.
    EXPECT_EQ(m_poster.Count<CCreateUnitCommand>(), 1);
    EXPECT_EQ(static_cast<int32_t>(army.GetEarmarked().size()), choice.size);

    // Its first update marches the army there.
    m_poster.posted.clear();
    plan->Tick();
    ASSERT_GE(m_poster.Count<CMoveOrderCommand>(), 1);
    const auto* last = dynamic_cast<const CMoveOrderCommand*>(m_poster.posted.back().get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetProvince(), plan->GetTarget());

    // A conquest no longer worth it ends, and its army goes back.
    m_king->TakeArmy(army);
    m_king->ConsiderConquest();
    EXPECT_FALSE(m_king->GetChildren().Contains(plan));
}

TEST_F(AIConquestTest, AnArmyInTheTargetStaysAndOneThatCannotMoveGoesBack)
{
    SetTheLand(2500, 12000);
    CAIConquerPlan& plan = StartPlan(kKestrel);
    CUnit& there = MakeArmy(kKestrel, 2);
    CUnit& empty = MakeArmy(kEastfold, 0);
    plan.TakeArmy(there);
    plan.TakeArmy(empty);
    plan.Update();
    EXPECT_EQ(there.GetAgent(), &plan);
    EXPECT_EQ(empty.GetAgent(), m_king.get());
    EXPECT_EQ(plan.GetCountdown(), 8);
    EXPECT_TRUE(m_poster.posted.empty());
}

TEST_F(AIConquestTest, AnArmyInAProvinceOfOursHeldByTheEnemyIsHaltedThereAndItBecomesTheTarget)
{
    auto war = std::make_unique<CWar>();
    CWar& fought = *war;
    GetActiveWars().Add(std::move(war));
    fought.AddAttacker(Tag("EAS"));
    fought.AddDefender(Tag("NOR"));
    FindProvince(kGreyhill)->SetController(Tag("NOR"), GetToday(), false);

    CAIConquerPlan& plan = StartPlan(kLowsand);
    CUnit& army = MakeArmy(kGreyhill, 2);
    CList<int32_t> march;
    march.PushBack(kLowsand);
    army.AddMovement(march, true);
    ASSERT_EQ(army.GetDestination(), FindProvince(kLowsand));
    plan.TakeArmy(army);

    plan.Update();
    EXPECT_EQ(plan.GetTarget(), kGreyhill);
    EXPECT_EQ(army.GetAgent(), m_king.get());
    EXPECT_EQ(m_poster.Count<CCancelMovementCommand>(), 1);
}

TEST_F(AIConquestTest, KeepGoingWantsArmiesAndWildLandNextToOursInPeace)
{
    SetTheLand(2500, 12000);
    CAIConquerPlan& plan = StartPlan(kKestrel);
    EXPECT_FALSE(plan.KeepGoing());
    CUnit& army = MakeArmy(kEastfold, 2);
    plan.TakeArmy(army);
    EXPECT_TRUE(plan.KeepGoing());
    // Tame land in peace is not worth a war.
    FindProvince(kKestrel)->SetBarbarianPower(CFixedPoint::FromThousandths(1500));
    EXPECT_FALSE(plan.KeepGoing());

    // An army destroyed leaves the plan with none.
    FindProvince(kKestrel)->SetBarbarianPower(CFixedPoint::FromThousandths(2500));
    DeleteUnit(army);
    EXPECT_TRUE(plan.GetArmies()->IsEmpty());
    plan.Update();
    EXPECT_FALSE(plan.KeepGoing());
}
} // namespace
