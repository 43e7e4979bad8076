// The army-building plan: the category weights, land before ships, and the
// regiments it orders on the sample world until the wanted number stands.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aibuildarmyplan.h"
#include "game/ai/aiking.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;
using aitest::ComputerPlayerTest;

// SpreadCategoryWeights changes the array in place and returns whether there is a category left to
// build. The weights are indexed by category, and the flag at the same index tells whether the
// category has provinces.
TEST(BuildArmyWeights, AreShiftedAboveNothingAndPassedOnFromCategoriesWithoutProvinces)
{
    struct SCase
    {
        const char* name;
        std::array<float, 6> weights;
        std::array<bool, 6> provinces;
        bool kept;
        // Read only when `kept` is true; in the last case its values are never compared.
        std::array<float, 6> expected;
    };
    constexpr std::array<bool, 6> all = {true, true, true, true, true, true};
    for (const SCase& entry : {
             // The lowest weight is -3, so 3 is added to each: 0 becomes 3, 5 becomes 8. The
             // lowest itself would land on 0 and comes out as 0.001, still above nothing. The
             // other cases have no weight below 1 and are not shifted.
             SCase{"a weight of -3 lifts every weight by 3", {-3, 0, 1, 2, 3, 5}, all, true, {0.001f, 3, 4, 5, 6, 8}},
             SCase{"elephants go to cavalry, archers to horse archers",
                   {1, 2, 3, 4, 5, 6}, {true, true, true, true, false, false}, true, {1, 2, 8, 10, 0, 0}},
             SCase{"horse archers go to archers", {1, 2, 3, 4, 5, 6}, {true, true, true, false, true, true}, true,
                   {1, 2, 3, 0, 5, 10}},
             SCase{"militia to heavy infantry, and without it to militia",
                   {1, 2, 3, 4, 5, 6}, {false, true, false, false, false, false}, true, {0, 21, 0, 0, 0, 0}},
             SCase{"heavy infantry without provinces goes to militia", {1, 2, 3, 4, 5, 6},
                   {true, false, false, false, false, false}, true, {21, 0, 0, 0, 0, 0}},
             SCase{"no category has provinces", {1, 2, 3, 4, 5, 6}, {}, false, {1, 0, 0, 0, 0, 0}},
         }) {
        SCOPED_TRACE(entry.name);
        // A copy, because the call rewrites its argument and the case is const. Weight passed on
        // is added to the receiver, not lost: without provinces for 4 and 5, category 2 gets 3 + 5
        // = 8 and category 3 gets 4 + 6 = 10. With a single category left, it holds the whole sum,
        // 21.
        std::array<float, 6> weights = entry.weights;
        EXPECT_EQ(CAIBuildArmyPlan::SpreadCategoryWeights(weights, entry.provinces), entry.kept);
        if (!entry.kept)
            continue;
        for (size_t category = 0; category < weights.size(); ++category)
            EXPECT_FLOAT_EQ(weights.at(category), entry.expected.at(category)) << "category " << category;
    }
}

// The figures beside the cases are wanted / (now + 1): 4 ships wanted with 1 standing give 4 / 2 =
// 2.0, and 10 regiments wanted with 8 standing give 10 / 9 = 1.11. The larger figure goes first
// and a tie goes to land, so 0 wanted of both is land too.
TEST(BuildArmyOrder, LandComesFirstUnlessTheFleetIsFurtherFromItsSize)
{
    struct SCase
    {
        int32_t wantedShips, shipsNow, wantedRegiments, regimentsNow;
        bool landFirst;
    };
    for (const SCase& entry : {SCase{4, 1, 10, 8, false}, // 2.0 against 1.11
                               SCase{2, 1, 10, 8, true},  // 1.0 against 1.11
                               SCase{5, 4, 10, 9, true},  // equal: land
                               SCase{0, 0, 0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << entry.wantedShips << " " << entry.shipsNow << " " << entry.wantedRegiments
                                        << " " << entry.regimentsNow);
        EXPECT_EQ(CAIBuildArmyPlan::IsLandFirst(entry.wantedShips, entry.shipsNow, entry.wantedRegiments,
                                                entry.regimentsNow),
                  entry.landFirst);
    }
}

// Each test gets its plan from Plan() with an empty poster, so that what it counts afterwards was
// posted by the plan under test. Commands are only kept by the poster; the country changes when
// ExecutePosted() runs them.
class BuildArmyPlanTest : public ComputerPlayerTest
{
protected:
    // The computer player started; the marks its plans left on the armies
    // they took at the start are not the plan's commands.
    CAIBuildArmyPlan& Plan(const char* letters)
    {
        CAIBuildArmyPlan& plan = *StartComputerPlayer(letters).GetBuildArmyPlan();
        m_poster.posted.clear();
        return plan;
    }
    // The regiments ordered so far, executed where they are valid.
    int32_t ExecutePosted()
    {
        int32_t built = 0;
        // An order that is no longer valid is neither executed nor counted, and other kinds of
        // command are dropped with the clearing below. That clearing also destroys the commands,
        // so no reference into `posted` may be used after this call.
        for (auto& command : m_poster.posted)
            if (auto* build = dynamic_cast<CBuildUnitCommand*>(command.get()); build != nullptr && build->IsValid()) {
                build->Execute();
                ++built;
            }
        m_poster.posted.clear();
        return built;
    }

};

TEST_F(BuildArmyPlanTest, OrdersOneRegimentADayOnceItsFundsCoverTheCheapestUntilTheWantedNumberStands)
{
    CAIBuildArmyPlan& plan = Plan("NOR");
    CCountry& country = Country("NOR");
    // An army of nothing, a full treasury and income for a few regiments.
    while (!country.GetUnits().IsEmpty())
        country.RemoveUnit(*country.GetUnits().GetHead()->GetValue());
    // In whole units this adds 5000 to the treasury and 50 to the manpower.
    country.ChangeTreasury(CFixedPoint::FromThousandths(5000000));
    country.ChangeManpower(CFixedPoint::FromThousandths(50000));
    // At peace and meaning none: no mercenaries.
    CAIKing& king = *m_ai->GetKing();
    while (king.HasWarTargets())
        king.RemoveWarTarget(king.GetWarTargets().front().country.GetIndex());
    ASSERT_FALSE(country.IsAtWar());
    const float cheapest = static_cast<float>(country.GetRegimentCost(0, false).GetThousandths()) / 1000.0f;
    // The plan was started while the old army still stood, so its counts are taken again before
    // they are read.
    plan.RefreshCounts();
    const int32_t wanted = plan.GetWantedRegiments();
    ASSERT_GE(wanted, 1);
    ASSERT_EQ(plan.GetRegimentsNow(), 0);

    // Half a unit short of the cheapest regiment: nothing.
    plan.RemoveMoney(plan.GetMoney());
    plan.AddMoney(cheapest - 0.5f);
    // Called directly and not through Update(), so the update count checked at the end is that of
    // the daily loop alone.
    plan.BuildRegiment();
    EXPECT_TRUE(m_poster.posted.empty());

    // Enough for every regiment and ship wanted: still one a day, land first
    // while the fleet is no further from its size.
    const int32_t ships = plan.GetWantedShips();
    // One order a day at most: days for every regiment and ship, and three more in which the army
    // must not grow past its size. With 5 regiments and 2 ships wanted, that is 10 days.
    const int32_t days = wanted + ships + 3;
    plan.AddMoney(cheapest * static_cast<float>(days) * 10.0f);
    int32_t regiments = 0;
    int32_t built = 0;
    for (int32_t day = 1; day <= days; ++day) {
        SCOPED_TRACE(day);
        // Worked out before the day's order is executed, from the same standing and queued numbers
        // the plan finds when it chooses.
        const bool landFirst = CAIBuildArmyPlan::IsLandFirst(ships, country.GetShipsIncludingQueued(), wanted,
                                                             country.GetRegimentsIncludingQueued());
        plan.Update();
        ASSERT_LE(m_poster.Count<CBuildUnitCommand>(), 1);
        const bool ordered = m_poster.Count<CBuildUnitCommand>() == 1;
        if (ordered) {
            // The cast to a reference throws if the first command posted is of another type, so
            // the build order has to come first in the day.
            const auto& build = dynamic_cast<const CBuildUnitCommand&>(*m_poster.posted.front());
            EXPECT_EQ(build.GetCountry(), Tag("NOR"));
            EXPECT_FALSE(build.IsMercenary());
            EXPECT_EQ(FindProvince(build.GetProvince())->GetOwner(), Tag("NOR"));
            const bool land = !build.GetUnitType()->IsShip();
            // `regiments` does not yet include today's order, so this covers the regiments up to
            // and including the last one wanted.
            if (land && regiments < wanted) {
                EXPECT_TRUE(landFirst);
            }
            regiments += land ? 1 : 0;
        }
        // Executing within the same day puts the order among the queued numbers, which the next
        // day's choice depends on, and empties the poster so that the count starts again from
        // zero.
        const int32_t executed = ExecutePosted();
        EXPECT_EQ(executed, ordered ? 1 : 0);
        built += executed;
    }
    // The army stands at the wanted size; the fleet at most at its own.
    EXPECT_EQ(country.GetRegimentsIncludingQueued(), wanted);
    EXPECT_EQ(regiments, wanted);
    EXPECT_LE(country.GetShipsIncludingQueued(), ships);
    // All units were removed at the start, so what stands or is queued now is exactly what was
    // executed here.
    EXPECT_EQ(country.GetRegimentsIncludingQueued() + country.GetShipsIncludingQueued(), built);
    EXPECT_EQ(plan.GetUpdateCount(), days);
}

TEST_F(BuildArmyPlanTest, KeepsItsFundsTargetAtTheDearestRegimentAndAsksTheKing)
{
    CAIBuildArmyPlan& plan = Plan("NOR");
    const CCountry& country = Country("NOR");
    float dearest = 0.0f;
    for (int32_t category = 0; category <= 6; ++category)
        dearest = std::max(dearest, static_cast<float>(country.GetRegimentCost(category, false).GetThousandths()) / 1000.0f);
    // A dearest regiment of 12.5 gives a target of 13.5; the request below then asks for 13, as
    // the cast drops the fraction.
    EXPECT_FLOAT_EQ(plan.GetFundsTarget(), dearest + 1.0f);
    EXPECT_FLOAT_EQ(plan.GetOwnPriority(), 9999.0f);
    const CAIRequest* asked = plan.GetRequest(AI_RESOURCE_MONEY);
    ASSERT_NE(asked, nullptr);
    // The whole units of the rise.
    EXPECT_FLOAT_EQ(asked->GetAmount(), static_cast<float>(static_cast<int32_t>(dearest + 1.0f)));
}

TEST_F(BuildArmyPlanTest, AtWarWithoutManpowerItHiresMercenariesUntilTheyAreMoreThanHalfItsRegiments)
{
    CAIBuildArmyPlan& plan = Plan("NOR");
    CCountry& country = Country("NOR");
    auto begun = std::make_unique<CWar>();
    // Taken before the pointer is moved into the list of wars: the move hands over ownership,
    // while the war itself stays where it is.
    CWar& war = *begun;
    GetActiveWars().Add(std::move(begun));
    war.AddAttacker(Tag("NOR"));
    war.AddDefender(Tag("RED"));
    ASSERT_TRUE(country.IsAtWar());
    country.SetManpower(CFixedPoint());
    country.ChangeTreasury(CFixedPoint::FromThousandths(5000000));
    country.SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(5000000));
    // Without any regiment the marking below would touch nothing, and the two cases would not
    // differ.
    ASSERT_GT(country.GetRegimentsIncludingQueued(), 0);
    plan.AddMoney(1000.0f);
    plan.RefreshCounts();

    struct SCase
    {
        const char* name;
        bool mostlyMercenaries;
        int32_t hired;
    };
    for (const SCase& entry : {SCase{"no mercenaries yet: one is hired", false, 1},
                               SCase{"every regiment a mercenary: none", true, 0}}) {
        SCOPED_TRACE(entry.name);
        // Sets or clears the mark on every subunit, so the share of mercenaries is nothing in the
        // first case and the whole army in the second, well past half. The hire of the first case
        // is never executed and adds no regiment to the second.
        for (CUnit* unit : country.GetUnits())
            for (const auto& subunit : unit->GetSubunits())
                subunit->SetMercenary(entry.mostlyMercenaries);
        m_poster.posted.clear();
        plan.BuildRegiment();
        ASSERT_EQ(m_poster.Count<CBuildUnitCommand>(), entry.hired);
        if (entry.hired == 0)
            continue;
        const auto& build = dynamic_cast<const CBuildUnitCommand&>(*m_poster.posted.front());
        EXPECT_TRUE(build.IsMercenary());
        // The order is valid with the manpower at zero: a mercenary regiment needs none.
        EXPECT_TRUE(build.IsValid());
    }
}
} // namespace
