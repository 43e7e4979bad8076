// The agents' unit orders on the sample world: the move orders along a
// path, halting and merging, the naval strength estimates, and the King's
// making and splitting of units, by the commands they post.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiking.h"
#include "game/ai/aiunitorder.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/script/idtables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using statetest::WorldTest;
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;

// Provinces of the sample map.
constexpr int32_t kAldmoor = 1;
// The move tests count on the path from Aldmoor to here being three steps long, so a change to the
// sample map that alters its length breaks their counts.
constexpr int32_t kDunharrow = 4;
constexpr int32_t kGreyhill = 7;
constexpr int32_t kJarnpeak = 10;
constexpr int32_t kNorthreach = 14;
// A sea zone. The ratio test also counts on Northreach having a port on it.
constexpr int32_t kNorthernNarrows = 33;

// An agent that holds armies and navies.
class CHolder final : public CAISubAgent
{
public:
    explicit CHolder(CAIAgent& king) : CAISubAgent(king) {}
    // Handing out the agent's own lists lets the halting code of the base class work on the same
    // lists that the test fills and reads back.
    CList<CUnit*>* GetArmies() override { return &m_armies; }
    CList<CUnit*>* GetNavies() override { return &m_navies; }

    // The pointers own nothing: MakeUnit gives each unit to its country, so a unit must leave
    // these lists before it is deleted.
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
};

// Deletes the unit when the first command is posted, as a command carried
// out at once might.
class CDeletingPoster final : public CKeptPoster
{
public:
    // The command is kept before the unit goes, so the order that caused the deletion can still be
    // counted afterwards.
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        CKeptPoster::PostCommand(std::move(command));
        if (victim != nullptr) {
            // The victim is cleared before the delete, so any further command finds none and the
            // unit is deleted once.
            CUnit* unit = victim;
            victim = nullptr;
            DeleteUnit(*unit);
        }
    }
    // While this is null the poster merely keeps what it is given, which lets all the tests share
    // one poster.
    CUnit* victim = nullptr;
};

// Each test gets a started King of ALD and a poster that keeps his commands without running them.
// A command therefore changes the world only where a test calls Execute itself, while whatever the
// King does directly shows at once.
class AIUnitOrdersTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        // Set before the King is made, so that whatever his start posts lands here and not with
        // another poster.
        SetDiplomacyPoster(&m_poster);
        m_king = std::make_unique<CAIKing>(Tag("ALD"));
        m_king->AssignNewId();
        m_king->Start();
        // Drops what the King's start posted, so that the counts in the tests begin at zero.
        m_poster.posted.clear();
    }
    void TearDown() override
    {
        // The King goes while the world he works on is still loaded. The poster is a member of the
        // fixture, so the global pointer to it has to be cleared before the fixture dies.
        m_king.reset();
        SetDiplomacyPoster(nullptr);
        CAIAgentClearSubscriptions();
        WorldTest::TearDown();
    }

    // A unit of the country in the province with one subunit per strength
    // (thousandths), all of the given morale, listed in its working list.
    CUnit& MakeUnit(const char* owner, bool navy, int32_t province, std::vector<int32_t> strengths,
                    int32_t morale = 1000)
    {
        std::unique_ptr<CUnit> unit;
        if (navy)
            unit = std::make_unique<CNavy>(CId());
        else
            unit = std::make_unique<CArmy>(CId());
        // An empty list gives a unit without subunits, used as the army that cannot move and as
        // the empty target of a transfer.
        for (const int32_t strength : strengths) {
            std::unique_ptr<CSubunit> subunit;
            if (navy)
                subunit = std::make_unique<CShip>(CId());
            else
                subunit = std::make_unique<CRegiment>(CId());
            subunit->SetStrength(CFixedPoint::FromThousandths(strength));
            subunit->SetMorale(CFixedPoint::FromThousandths(morale));
            unit->AddSubunit(std::move(subunit));
        }
        unit->SetOwner(Tag(owner));
        // Moving the unique_ptr hands over ownership but does not move the unit itself, so this
        // reference stays good after the country has taken it.
        CUnit& made = *unit;
        Country(owner).AddUnit(std::move(unit));
        made.SetLocation(province);
        // Called once all subunits are in, so that the working list starts out equal to the unit's
        // real contents. The transfer and strength tests read that list and not the subunits.
        made.EarmarkOwnSubunits();
        return made;
    }

    // Gives the move orders in the order of posting and skips commands of other kinds. The
    // pointers lead into the poster's list, so they dangle once that is cleared.
    std::vector<const CMoveOrderCommand*> MoveOrders() const
    {
        std::vector<const CMoveOrderCommand*> orders;
        for (const auto& command : m_poster.posted)
            if (const auto* order = dynamic_cast<const CMoveOrderCommand*>(command.get()))
                orders.push_back(order);
        return orders;
    }

    // Puts the war straight into the list of active wars, with no command involved. The reference
    // is taken before the move because the pointer is empty afterwards.
    static void DeclareWar(const char* attacker, const char* defender)
    {
        auto war = std::make_unique<CWar>();
        CWar& fought = *war;
        GetActiveWars().Add(std::move(war));
        fought.AddAttacker(Tag(attacker));
        fought.AddDefender(Tag(defender));
    }

    CDeletingPoster m_poster;
    // Held by pointer because the King can be made only after the world is loaded and must be gone
    // before it is torn down.
    std::unique_ptr<CAIKing> m_king;
};

TEST_F(AIUnitOrdersTest, AMoveOrderPostsOneCommandPerStepTheFirstReplacingThePath)
{
    CUnit& army = MakeUnit("ALD", false, kAldmoor, {1000});
    // MoveUnitTo fills this with the route it chose. Each order must match the step at the same
    // place, down to the destination itself as the last one.
    CList<int32_t> path;
    ASSERT_EQ(m_king->MoveUnitTo(army, *FindProvince(kDunharrow), path, 0), AI_MOVE_ORDERED);
    const std::vector<const CMoveOrderCommand*> orders = MoveOrders();
    ASSERT_EQ(orders.size(), 3u);
    ASSERT_EQ(path.GetCount(), 3);
    auto step = path.begin();
    for (size_t i = 0; i < orders.size(); ++i, ++step) {
        EXPECT_EQ(orders[i]->GetProvince(), *step);
        // The clearing flag makes an order replace the unit's path, while the others add to it.
        // Set on a later order as well, it would throw away the steps just ordered.
        EXPECT_EQ(orders[i]->IsClear(), i == 0);
    }
    EXPECT_EQ(orders.back()->GetProvince(), kDunharrow);
}

TEST_F(AIUnitOrdersTest, TheSkippedStepsAreNotOrderedAndSkippingThemAllHaltsTheUnit)
{
    CUnit& army = MakeUnit("ALD", false, kAldmoor, {1000});
    // Of the three steps two are skipped, which leaves Dunharrow alone. As the first order posted
    // it has to carry the clearing flag, although it is the third step of the path.
    EXPECT_EQ(m_king->MoveUnitTo(army, *FindProvince(kDunharrow), 2), AI_MOVE_ORDERED);
    ASSERT_EQ(MoveOrders().size(), 1u);
    EXPECT_EQ(MoveOrders().front()->GetProvince(), kDunharrow);
    EXPECT_TRUE(MoveOrders().front()->IsClear());

    // All three skipped: a unit on its way is stopped.
    m_poster.posted.clear();
    // The path is given to the unit directly, since kept orders never run and the unit would
    // otherwise stand still with nothing to cancel.
    CList<int32_t> march;
    march.PushBack(2);
    army.AddMovement(march, true);
    ASSERT_TRUE(army.IsMoving());
    // The result speaks of move orders alone: it says there was nothing to do even though a
    // cancelling command has been posted.
    EXPECT_EQ(m_king->MoveUnitTo(army, kDunharrow, 3), AI_MOVE_NOTHING_TO_DO);
    EXPECT_TRUE(MoveOrders().empty());
    EXPECT_EQ(m_poster.Count<CCancelMovementCommand>(), 1);
}

TEST_F(AIUnitOrdersTest, TheMoveResults)
{
    struct Case
    {
        const char* what;
        bool navy;
        int32_t from;
        std::vector<int32_t> strengths;
        int32_t to;
        int32_t result;
    };
    // Each row fails for one reason, and the result tells a unit that cannot move at all from a
    // destination with no way to it.
    const std::vector<Case> cases = {
        {"its own province", false, kAldmoor, {1000}, kAldmoor, AI_MOVE_NOTHING_TO_DO},
        {"a unit without subunits", false, kAldmoor, {}, kDunharrow, AI_MOVE_CANNOT_MOVE},
        {"a navy onto inland", true, kNorthernNarrows, {1000}, 2, AI_MOVE_NO_PATH},
        {"a province that does not exist", false, kAldmoor, {1000}, 9999, AI_MOVE_NO_PATH},
    };
    for (const Case& c : cases) {
        m_poster.posted.clear();
        CUnit& unit = MakeUnit("ALD", c.navy, c.from, c.strengths);
        EXPECT_EQ(m_king->MoveUnitTo(unit, c.to), c.result) << c.what;
        // The whole list is checked, not just the move orders, so a cancelling command would fail
        // the case too.
        EXPECT_TRUE(m_poster.posted.empty()) << c.what;
    }
}

TEST_F(AIUnitOrdersTest, AUnitDeletedAfterTheFirstCommandEndsTheSeries)
{
    CUnit& army = MakeUnit("ALD", false, kAldmoor, {1000});
    // Taken beforehand, because the army reference dangles as soon as the first command is posted.
    const CId id = army.GetId();
    m_poster.victim = &army;
    // The unit is gone after the first of three steps, so the King has to notice that before he
    // goes on to the second. The result still says ordered, since one command did go out.
    EXPECT_EQ(m_king->MoveUnitTo(army, kDunharrow), AI_MOVE_ORDERED);
    EXPECT_EQ(MoveOrders().size(), 1u);
    EXPECT_EQ(FindObjectById<CUnit>(id), nullptr);
}

TEST_F(AIUnitOrdersTest, MovingSafelyKeepsToOwnedLandWhereItCan)
{
    CUnit& army = MakeUnit("ALD", false, kAldmoor, {1000});
    EXPECT_EQ(m_king->MoveUnitSafely(army, *FindProvince(kDunharrow)), AI_MOVE_ORDERED);
    EXPECT_EQ(MoveOrders().size(), 3u);

    // Every way from Greyhill to Jarnpeak crosses wild land: the standard
    // rules find it.
    m_poster.posted.clear();
    CUnit& other = MakeUnit("EAS", false, kGreyhill, {1000});
    EXPECT_EQ(m_king->MoveUnitSafely(other, *FindProvince(kJarnpeak)), AI_MOVE_ORDERED);
    // Fatal on purpose: taking the last element of an empty vector on the next line would be
    // undefined.
    ASSERT_FALSE(MoveOrders().empty());
    EXPECT_EQ(MoveOrders().back()->GetProvince(), kJarnpeak);
}

TEST_F(AIUnitOrdersTest, AHaltedUnitStaysWithItsAgentAtTheTailOfItsList)
{
    CHolder holder(*m_king);
    holder.Start();
    CUnit& first = MakeUnit("ALD", false, kAldmoor, {1000});
    CUnit& second = MakeUnit("ALD", false, kAldmoor, {1000});
    holder.m_armies.PushBack(&first);
    holder.m_armies.PushBack(&second);
    first.SetAgent(&holder);
    CList<int32_t> march;
    march.PushBack(2);
    first.AddMovement(march, true);

    // The list goes from first, second to second, first. The unit changes its place but neither
    // leaves the list nor loses its agent.
    holder.HaltUnitMovement(first);
    EXPECT_EQ(m_poster.Count<CCancelMovementCommand>(), 1);
    EXPECT_EQ(first.GetAgent(), &holder);
    ASSERT_EQ(holder.m_armies.GetCount(), 2);
    EXPECT_EQ(holder.m_armies.GetTail()->GetValue(), &first);

    // A unit standing still is left alone.
    m_poster.posted.clear();
    holder.HaltUnitMovement(second);
    EXPECT_TRUE(m_poster.posted.empty());
    // The holder is a local and goes before the unit does, so the unit must let go of it here or
    // keep a dangling agent.
    first.SetAgent(nullptr);
}

TEST_F(AIUnitOrdersTest, MergingTakesTheUnitsStandingWithTheKeeper)
{
    CUnit& keeper = MakeUnit("ALD", false, kAldmoor, {1000});
    CUnit& with = MakeUnit("ALD", false, kAldmoor, {1000});
    CUnit& away = MakeUnit("ALD", false, kDunharrow, {1000});
    // The keeper is in the list as well. It must neither be merged into itself nor be dropped from
    // the list.
    CList<CUnit*> units;
    for (CUnit* unit : {&keeper, &with, &away})
        units.PushBack(unit);

    EXPECT_TRUE(m_king->MergeUnits(keeper, units, true));
    ASSERT_EQ(m_poster.Count<CMergeUnitsCommand>(), 1);
    const auto* merge = dynamic_cast<const CMergeUnitsCommand*>(m_poster.posted.front().get());
    // The keeper comes first in the command, followed by the units merged into it.
    ASSERT_EQ(merge->GetUnits().size(), 2u);
    EXPECT_EQ(merge->GetUnits()[0].GetId(), keeper.GetId());
    EXPECT_EQ(merge->GetUnits()[1].GetId(), with.GetId());
    // The merged one left the list; the keeper and the one away stay.
    EXPECT_EQ(units.GetCount(), 2);
    EXPECT_FALSE(units.Contains(&with));

    // None stands with it: nothing to merge.
    m_poster.posted.clear();
    // The list now holds the keeper in Aldmoor and the unit in Dunharrow itself, so no other unit
    // is left in its province.
    EXPECT_FALSE(m_king->MergeUnits(away, units, true));
    EXPECT_TRUE(m_poster.posted.empty());
}

TEST_F(AIUnitOrdersTest, AMergeTheCountryRefusesOrAKeeperInRetreatPostsNothing)
{
    CUnit& keeper = MakeUnit("ALD", false, kAldmoor, {1000});
    CUnit& moving = MakeUnit("ALD", false, kAldmoor, {1000});
    CList<int32_t> march;
    march.PushBack(2);
    moving.AddMovement(march, true);
    CList<CUnit*> units;
    // The unit is in the keeper's province, so it is its march and not its place that rules out
    // the merge.
    units.PushBack(&moving);
    // The country lets no moving unit merge.
    EXPECT_FALSE(m_king->MergeUnits(keeper, units, true));
    EXPECT_TRUE(m_poster.posted.empty());

    // This one stands still beside the keeper, so the moving unit alone cannot explain the
    // refusal: the retreat does.
    CUnit& other = MakeUnit("ALD", false, kAldmoor, {1000});
    units.PushBack(&other);
    keeper.SetRetreating(true);
    EXPECT_FALSE(m_king->MergeUnits(keeper, units, false));
    EXPECT_TRUE(m_poster.posted.empty());
    // A refused merge leaves the list as it was, so the caller still has the unit.
    EXPECT_TRUE(units.Contains(&other));
}

TEST_F(AIUnitOrdersTest, NavalStrengthCountsShipsInPerCentWeighedByMorale)
{
    // The list names the navies counted.
    const int32_t navalMorale = Country("ALD").GetNavalMorale().GetThousandths();
    ASSERT_GT(navalMorale, 0);
    // Half the country's naval morale, so that weighing halves the strength. The division is a
    // whole one: an odd number of thousandths would make the weighed figure below slightly less
    // than 75.
    CUnit& ours = MakeUnit("ALD", true, kNorthernNarrows, {1000, 500}, navalMorale / 2);
    CUnit& theirs = MakeUnit("NOR", true, kNorthernNarrows, {800});
    CUnit& army = MakeUnit("ALD", false, kDunharrow, {1000});
    CList<CUnit*> units;
    for (CUnit* unit : {&ours, &theirs, &army})
        units.PushBack(unit);

    // Full strength counts 100 for a ship: 100 + 50 for ours and 80 for theirs make 230, and the
    // army in the list adds nothing. The flags weigh by morale, keep to enemies and keep to our
    // own, in that order.
    EXPECT_FLOAT_EQ(m_king->GetUnitStrength(units, false, false, false), 230.0f);
    EXPECT_FLOAT_EQ(m_king->GetUnitStrength(units, false, false, true), 150.0f);
    EXPECT_FLOAT_EQ(m_king->GetUnitStrength(units, true, false, true), 75.0f);
    // Not at war with the other: no enemy.
    EXPECT_FLOAT_EQ(m_king->GetUnitStrength(units, false, true, false), 0.0f);
    DeclareWar("ALD", "NOR");
    EXPECT_FLOAT_EQ(m_king->GetUnitStrength(units, false, true, false), 80.0f);

    // Our own ships are those of the working list: a ship given away today
    // no longer counts.
    ours.RemoveEarmarked(*ours.GetSubunits()[1]);
    EXPECT_FLOAT_EQ(m_king->GetUnitStrength(units, false, false, true), 100.0f);
}

TEST_F(AIUnitOrdersTest, TheNavalRatioOfASeaZone)
{
    // Only the navies made here sail.
    for (const char* letters : {"ALD", "NOR"}) {
        // The navies are gathered first and deleted afterwards, because deleting a unit changes
        // the very list being walked.
        std::vector<CUnit*> navies;
        for (CUnit* unit : Country(letters).GetUnits())
            if (unit->IsNavy())
                navies.push_back(unit);
        for (CUnit* navy : navies)
            DeleteUnit(*navy);
    }
    const CProvince& narrows = *FindProvince(kNorthernNarrows);
    MakeUnit("ALD", true, kNorthernNarrows, {1000, 1000});
    // Without hostile navies.
    EXPECT_FLOAT_EQ(m_king->GetNavalRatio(narrows, false), 1000.0f);
    MakeUnit("NOR", true, kNorthernNarrows, {500});
    // Not at war: still none hostile.
    EXPECT_FLOAT_EQ(m_king->GetNavalRatio(narrows, false), 1000.0f);

    DeclareWar("ALD", "NOR");
    // Ours as they are against theirs weighed by their morale (full)
    // against our naval morale.
    const float morale = static_cast<float>(Country("ALD").GetNavalMorale().GetThousandths()) / 1000.0f;
    // The expected ratios divide by this, so a naval morale of zero has to stop the test here.
    ASSERT_GT(morale, 0.0f);
    // Two full ships make 200 and the half ship 50. With a naval morale of 2.000, for example,
    // theirs would weigh 50 / 2 = 25 and the ratio would be 8.
    EXPECT_FLOAT_EQ(m_king->GetNavalRatio(narrows, false), 200.0f / (50.0f / morale));
    // A hostile navy lying in a port on the zone counts only when ours are
    // weighed (and theirs are not).
    MakeUnit("NOR", true, kNorthreach, {1000});
    EXPECT_FLOAT_EQ(m_king->GetNavalRatio(narrows, false), 200.0f / (50.0f / morale));
    // Now the navy in port joins in, 50 + 100 = 150 unweighed, and ours are divided instead. With
    // a naval morale of 2.000 that would be 100 / 150, about 0.67.
    EXPECT_FLOAT_EQ(m_king->GetNavalRatio(narrows, true), (200.0f / morale) / 150.0f);
}

TEST_F(AIUnitOrdersTest, ATransferMovesTheSubunitInTheWorkingListsAtOnce)
{
    CUnit& from = MakeUnit("ALD", false, kAldmoor, {1000, 900, 800});
    CUnit& to = MakeUnit("ALD", false, kAldmoor, {});
    CSubunit& last = *from.GetSubunits()[2];

    // The target is named by its id and not by reference, which is what allows a transfer to a
    // unit still to be created.
    m_king->TransferSubunit(to.GetId(), last);
    EXPECT_EQ(from.GetEarmarked().size(), 2u);
    ASSERT_EQ(to.GetEarmarked().size(), 1u);
    EXPECT_EQ(to.GetEarmarked().front(), &last);
    EXPECT_EQ(last.GetEarmarkedUnit(), &to);
    // The subunit itself moves when the command runs.
    EXPECT_EQ(from.GetSubunitCount(), 3);
    EXPECT_EQ(m_poster.Count<CTransferSubunitCommand>(), 1);

    // To a unit that does not exist yet: it only leaves its working list.
    const CId pending = CId::Generate();
    CSubunit& middle = *from.GetSubunits()[1];
    m_king->TransferSubunit(pending, middle);
    EXPECT_EQ(from.GetEarmarked().size(), 1u);
    EXPECT_EQ(middle.GetEarmarkedUnit(), nullptr);
    // The poster was not cleared in between, so the two count the first transfer as well.
    EXPECT_EQ(m_poster.Count<CTransferSubunitCommand>(), 2);
}

TEST_F(AIUnitOrdersTest, ANewUnitIsAskedForByIdAndTakenOnceItExists)
{
    // The caller picks the ids before the units exist, so it can refer to a unit while the command
    // that makes it is still waiting. No command is posted for the third.
    const CId army = CId::Generate();
    const CId navy = CId::Generate();
    const CId never = CId::Generate();
    m_king->CreateUnit(army, *FindProvince(kAldmoor));
    m_king->CreateNavy(navy, *FindProvince(kDunharrow));
    ASSERT_EQ(m_poster.posted.size(), 2u);
    const auto* first = dynamic_cast<const CCreateUnitCommand*>(m_poster.posted[0].get());
    const auto* second = dynamic_cast<const CCreateUnitCommand*>(m_poster.posted[1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetUnitId(), army);
    EXPECT_FALSE(first->IsNavy());
    EXPECT_EQ(first->GetProvince(), kAldmoor);
    EXPECT_TRUE(second->IsNavy());
    EXPECT_EQ(second->GetProvince(), kDunharrow);

    // The ids are put on the waiting list before any unit exists. The King looks them up in his
    // next update, which is why the commands are run in between.
    for (const CId& id : {army, navy, never})
        m_king->AddPendingUnit(id);
    // The poster only keeps the commands, so they are carried out by hand here.
    for (const auto& command : m_poster.posted)
        command->Execute();
    CUnit* made = FindObjectById<CUnit>(army);
    ASSERT_NE(made, nullptr);
    m_king->Update();
    // Taken into the King's tree (its planning may hand them on at once).
    EXPECT_NE(made->GetAgent(), nullptr);
    EXPECT_NE(FindObjectById<CUnit>(navy)->GetAgent(), nullptr);
    // The id that found no unit is dropped too.
    EXPECT_TRUE(m_king->GetPendingUnits().IsEmpty());
}

TEST_F(AIUnitOrdersTest, AReservedDestinationLastsUntilTheNextUpdate)
{
    CUnit& army = MakeUnit("ALD", false, kAldmoor, {1000});
    EXPECT_EQ(m_king->GetUnitDestination(army), nullptr);
    m_king->ReserveDestination(army, kDunharrow);
    EXPECT_EQ(m_king->GetUnitDestination(army), FindProvince(kDunharrow));
    // Reserving province 0 takes the reservation back.
    m_king->ReserveDestination(army, 0);
    EXPECT_EQ(m_king->GetUnitDestination(army), nullptr);

    // Reserved anew, since the line above cleared it and the update would otherwise have nothing
    // to drop.
    m_king->ReserveDestination(army, kDunharrow);
    m_king->Update();
    EXPECT_EQ(m_king->GetUnitDestination(army), nullptr);

    // A moving unit's destination is the end of its path.
    CList<int32_t> march;
    march.PushBack(2);
    army.AddMovement(march, true);
    EXPECT_EQ(m_king->GetUnitDestination(army), FindProvince(2));
}

TEST_F(AIUnitOrdersTest, AnOrderFindsItsUnitByIdAndNothingOnceItIsGone)
{
    CUnit& army = MakeUnit("ALD", false, kAldmoor, {1000});
    const CAIUnitOrder order(army, kDunharrow, 3);
    // The order is given in days and the date counts hours: 3 days are 72 hours from today.
    EXPECT_EQ(order.GetDueDate().GetHours(), GetToday().GetHours() + 3 * 24);
    EXPECT_EQ(order.Resolve(), &army);
    DeleteUnit(army);
    // The order keeps the id and looks the unit up each time, so a deleted unit gives null and not
    // a dangling pointer.
    EXPECT_EQ(order.Resolve(), nullptr);
}

// Needs no world, hence the plain test. The sign of a zero is read with signbit because an
// equality check would pass for either zero.
TEST(AIMaxFloat, TheGreaterAndTheFirstWhenEqual)
{
    EXPECT_EQ(MaxFloat(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(MaxFloat(2.0f, 1.0f), 2.0f);
    // +0 and -0 compare equal: the first is kept.
    EXPECT_TRUE(std::signbit(MaxFloat(-0.0f, 0.0f)));
}
} // namespace
