// The King's service of its agents' requests on the sample world: money by
// priority from the King and then from plans of lower priority, armies and
// navies from the units the country holds, the margins a holder keeps, and
// the most units one service weighs.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aibuildarmyplan.h"
#include "game/ai/aieconomyagent.h"
#include "game/ai/aiking.h"
#include "game/ai/aiplan.h"
#include "game/ai/airequest.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using statetest::WorldTest;
using aitest::Tag;
using aitest::Country;

// A plan that holds money, armies and navies, and may lend its units.
class CHolderPlan final : public CAIPlan
{
public:
    // The priority is fixed here, before the plan is started, and decides both the serving order
    // and whether others may take from this plan.
    CHolderPlan(CAIAgent& king, float priority, bool lends) : CAIPlan(king), m_lends(lends)
    {
        SetPriority(priority);
    }

    int32_t GetPlanType() const override { return AI_PLAN_DEFEND; }
    bool LendsUnits() const override { return m_lends; }

    // A plain balance with no lower bound: the tests read it to see what the King gave or took.
    float GetMoney() const override { return m_money; }
    void AddMoney(float amount) override { m_money += amount; }
    void RemoveMoney(float amount) override { m_money -= amount; }
    // Hands out the live list, not a copy, so changes made through the pointer change what the
    // plan holds.
    CList<CUnit*>* GetArmies() override { return &m_armies; }
    // Nothing is added to m_armies here: the hand-over is left to TakeUnit, while ReleaseArmy
    // takes the unit out of the list again.
    bool TakeArmy(CUnit& army) override
    {
        TakeUnit(army);
        return true;
    }
    void ReleaseArmy(CUnit& army) override { m_armies.RemoveItem(&army); }
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CUnit& navy) override
    {
        TakeUnit(navy);
        return true;
    }
    void ReleaseNavy(CUnit& navy) override { m_navies.RemoveItem(&navy); }

private:
    bool m_lends;
    float m_money = 0.0f;
    // These pointers do not own their units; MakeUnit moves the ownership to the country.
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
};

class AIRequestTest : public WorldTest
{
protected:
    // Leaves a started King with no money and no money requests of his own plans, so the amounts
    // in the tests come only from what each test adds.
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        m_king = std::make_unique<CAIKing>(Tag("ALD"));
        m_king->AssignNewId();
        m_king->Start();
        // The King's own plans ask for money from their start; these tests
        // broker their plans' requests alone.
        m_king->ForgetAgent(m_king->GetBuildArmyPlan());
        for (CAIAgent* plan : m_king->GetEconomyAgent()->GetChildren())
            m_king->ForgetAgent(plan);
        // Forgetting an agent only detaches its requests; this service clears them from the King's
        // list. Whatever money he still has is then removed, so the balance starts at 0.
        m_king->ServeRequests(AI_RESOURCE_MONEY);
        m_king->RemoveMoney(m_king->GetMoney());
    }
    void TearDown() override
    {
        // The King goes first, while the world he was built on still stands; the base class takes
        // that down last.
        m_king.reset();
        CAIAgentClearSubscriptions();
        WorldTest::TearDown();
    }

    // The plan is handed to the King as his child and the fixture keeps no pointer to it, so the
    // reference must not be used once m_king is reset.
    CHolderPlan& StartPlan(float priority, bool lends = false)
    {
        auto* plan = new CHolderPlan(*m_king, priority, lends);
        plan->SetParent(m_king.get());
        m_king->AddChild(plan);
        plan->Start();
        return *plan;
    }

    // A unit of the country in its capital of the strength (thousandths):
    // full subunits, and one more for what is left; given to the holder.
    CUnit& MakeUnit(bool navy, int32_t strength, CAIAgent& holder)
    {
        std::unique_ptr<CUnit> unit;
        if (navy)
            unit = std::make_unique<CNavy>(CId());
        else
            unit = std::make_unique<CArmy>(CId());
        // A strength of 2200 gives subunits of 1000, 1000 and 200; a strength of 0 would give a
        // unit without any.
        for (int32_t left = strength; left > 0; left -= 1000) {
            std::unique_ptr<CSubunit> subunit;
            if (navy)
                subunit = std::make_unique<CShip>(CId());
            else
                subunit = std::make_unique<CRegiment>(CId());
            subunit->SetStrength(CFixedPoint::FromThousandths(std::min(left, 1000)));
            unit->AddSubunit(std::move(subunit));
        }
        unit->SetOwner(Tag("ALD"));
        // The reference is taken before the move, which leaves the unique_ptr empty; the unit
        // itself stays at the same address.
        CUnit& made = *unit;
        Country("ALD").AddUnit(std::move(unit));
        made.SetLocation(Country("ALD").GetCapital());
        if (navy)
            holder.TakeNavy(made);
        else
            holder.TakeArmy(made);
        return made;
    }

    CProvince& Capital() { return *FindProvince(Country("ALD").GetCapital()); }

    // The open amounts of the kind, in serving order.
    std::vector<float> Open(int32_t kind) const
    {
        std::vector<float> amounts;
        for (const CAIRequest* request : m_king->GetRequests(kind))
            amounts.push_back(request->GetAmount());
        return amounts;
    }

    std::unique_ptr<CAIKing> m_king;
};

TEST_F(AIRequestTest, MoneyGoesToTheHighestPriorityFirstThenFromHoldersBelowTheMargin)
{
    struct SCase
    {
        const char* name;
        float kingMoney;
        // The index in this list also selects the entry of received, so the two must have the same
        // length.
        std::vector<float> requesters;            // priorities, filed in this order, 100 each
        std::vector<std::pair<float, float>> holders; // priority, money held
        std::vector<float> received;              // by requester
        std::vector<float> open;                  // what stays open, in serving order
        std::vector<float> holdersLeft;
    };
    // In the first row the request at 80 is filed second but served first: it takes 100 of the
    // 120, and the one at 50 gets 20 and keeps 80 open.
    const std::vector<SCase> cases = {
        {"the King's money by priority", 120.0f, {50.0f, 80.0f}, {}, {20.0f, 100.0f}, {80.0f}, {}},
        {"equal priorities in filing order", 150.0f, {60.0f, 60.0f}, {}, {100.0f, 50.0f}, {50.0f}, {}},
        // 79.95 + 0.1 is not below 80: passed over, and the walk ends there.
        {"a holder too close keeps its money", 0.0f, {80.0f}, {{79.95f, 100.0f}}, {0.0f}, {100.0f}, {100.0f}},
        {"a holder below the margin gives", 0.0f, {80.0f}, {{70.0f, 100.0f}}, {100.0f}, {}, {0.0f}},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each row needs a fresh King, or plans and requests of the row before would compete. The
        // calls stay paired with the framework's own SetUp and TearDown around the test.
        TearDown();
        SetUp();
        std::vector<CHolderPlan*> holders;
        for (const auto& [priority, money] : entry.holders) {
            CHolderPlan& holder = StartPlan(priority);
            // The holder's money passes through the King and on to the holder, so the King himself
            // has only kingMoney when the requests are served.
            m_king->AddMoney(money);
            m_king->GiveMoney(holder, money);
            holders.push_back(&holder);
        }
        m_king->AddMoney(entry.kingMoney);
        std::vector<CHolderPlan*> requesters;
        for (const float priority : entry.requesters) {
            requesters.push_back(&StartPlan(priority));
            // All requests are filed before the one service, so that it has to choose between
            // them.
            m_king->RequestMoney(*requesters.back(), 100.0f);
        }
        m_king->ServeRequests(AI_RESOURCE_MONEY);
        for (size_t i = 0; i < requesters.size(); ++i)
            EXPECT_FLOAT_EQ(requesters[i]->GetMoney(), entry.received[i]) << i;
        std::vector<float> open = Open(AI_RESOURCE_MONEY);
        // A holder that gave asks for as much again.
        if (entry.name == cases[3].name) {
            // The row is picked out by its name pointer. The only request left is the holder's new
            // one for the 100 it gave up, which is why the head of the list must be the holder's
            // own.
            ASSERT_EQ(open.size(), 1u);
            EXPECT_FLOAT_EQ(open[0], 100.0f);
            EXPECT_EQ(holders[0]->GetRequest(AI_RESOURCE_MONEY), m_king->GetRequests(AI_RESOURCE_MONEY).GetHead()->GetValue());
        } else {
            EXPECT_EQ(open, entry.open);
        }
        for (size_t i = 0; i < holders.size(); ++i)
            EXPECT_FLOAT_EQ(holders[i]->GetMoney(), entry.holdersLeft[i]) << i;
    }
}

TEST_F(AIRequestTest, ArmiesAreServedNearestFirstUntilTheAmountFallsBelowAHalf)
{
    CHolderPlan& requester = StartPlan(100.0f);
    CUnit& first = MakeUnit(false, 3000, *m_king);
    CUnit& second = MakeUnit(false, 2200, *m_king);
    // The request is for 5.5 units of strength at the capital, where both armies stand; 3000 and
    // 2200 thousandths count as 3.0 and 2.2.
    m_king->RequestArmies(requester, 5.5f, &Capital());
    m_king->ServeRequests(AI_RESOURCE_ARMIES);
    EXPECT_EQ(first.GetAgent(), &requester);
    EXPECT_EQ(second.GetAgent(), &requester);
    // 5.5 - 3.0 - 2.2 = 0.3, below 0.5: cleared and deleted on the cleanup.
    EXPECT_TRUE(m_king->GetRequests(AI_RESOURCE_ARMIES).IsEmpty());
    EXPECT_EQ(requester.GetRequest(AI_RESOURCE_ARMIES), nullptr);
}

TEST_F(AIRequestTest, APlansUnitsAreLentOnlyToARequesterOneFullPriorityAbove)
{
    struct SCase
    {
        float requester;
        bool lends;
        bool given;
    };
    // The holder has priority 60, so the bound is 60 + 1 = 61: 60.5 is refused and exactly 61 is
    // enough. At 90 the margin is ample, but the holder does not lend.
    for (const SCase& entry : {SCase{60.5f, true, false}, SCase{61.0f, true, true}, SCase{90.0f, false, false}}) {
        SCOPED_TRACE(entry.requester);
        TearDown();
        SetUp();
        CHolderPlan& holder = StartPlan(60.0f, entry.lends);
        CUnit& army = MakeUnit(false, 1000, holder);
        CHolderPlan& requester = StartPlan(entry.requester);
        m_king->RequestArmies(requester, 1.0f, &Capital());
        m_king->ServeRequests(AI_RESOURCE_ARMIES);
        EXPECT_EQ(army.GetAgent(), entry.given ? &requester : &holder);
    }
}

TEST_F(AIRequestTest, ANavyRequestDropsBelowNineTenthsButStaysOpenForItsShips)
{
    // Only the navy made here sails: the country's own fleets, which the
    // Admiral holds, are sunk.
    std::vector<CUnit*> fleets;
    // The fleets are collected first and deleted in a second loop, so the country's unit list does
    // not change while it is being walked.
    for (CUnit* unit : m_king->GetCountry()->GetUnits())
        if (unit->IsNavy())
            fleets.push_back(unit);
    for (CUnit* fleet : fleets)
        DeleteUnit(*fleet);
    CHolderPlan& requester = StartPlan(100.0f);
    // A strength of 1150 makes two ships, of 1000 and 150, so three ships wanted less two leaves
    // one.
    CUnit& navy = MakeUnit(true, 1150, *m_king);
    m_king->RequestNavies(requester, 2.0f, 3, &Capital());
    m_king->ServeRequests(AI_RESOURCE_NAVIES);
    EXPECT_EQ(navy.GetAgent(), &requester);
    // 2.0 - 1.15 = 0.85 becomes 0; of three ships one is still wanted.
    ASSERT_EQ(Open(AI_RESOURCE_NAVIES), (std::vector<float>{0.0f}));
    EXPECT_EQ(m_king->GetRequests(AI_RESOURCE_NAVIES).GetHead()->GetValue()->GetShipCount(), 1);
}

TEST_F(AIRequestTest, OneServiceWeighsAtMostAHundredUnits)
{
    CHolderPlan& requester = StartPlan(100.0f);
    for (int32_t i = 0; i < 120; ++i)
        MakeUnit(false, 1000, *m_king);
    // The 500 asked for is more than the 120 armies could fill, so only the limit on units can end
    // the service: 100 armies of 1.0 go over and 500 - 100 = 400 stays open.
    m_king->RequestArmies(requester, 500.0f, &Capital());
    m_king->ServeRequests(AI_RESOURCE_ARMIES);
    EXPECT_EQ(requester.GetArmies()->GetCount(), 100);
    EXPECT_FLOAT_EQ(Open(AI_RESOURCE_ARMIES).at(0), 400.0f);
}

TEST_F(AIRequestTest, AForgottenRequesterLeavesItsRequestToTheNextCleanup)
{
    CHolderPlan& requester = StartPlan(10.0f);
    m_king->RequestMoney(requester, 50.0f);
    // Failing cuts the plan's link to its request at once, but the entry stays in the King's list
    // until he next serves that kind.
    requester.Fail();
    EXPECT_EQ(requester.GetRequest(AI_RESOURCE_MONEY), nullptr);
    ASSERT_EQ(m_king->GetRequests(AI_RESOURCE_MONEY).GetCount(), 1);
    // With 100 at hand the King could pay the 50, so an unchanged balance shows that the detached
    // request was dropped and not served.
    m_king->AddMoney(100.0f);
    m_king->ServeRequests(AI_RESOURCE_MONEY);
    EXPECT_TRUE(m_king->GetRequests(AI_RESOURCE_MONEY).IsEmpty());
    EXPECT_FLOAT_EQ(m_king->GetMoney(), 100.0f);
}
} // namespace
