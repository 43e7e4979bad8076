// The agent tree of a computer player on the sample world: waking by
// countdown, stopping, failing and succeeding, handing back what an agent
// held, the event table, the plans' names and priorities, and the agents'
// lifetime when they end inside a dispatch.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiking.h"
#include "game/ai/aiplan.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using statetest::WorldTest;
using aitest::Tag;
using aitest::Country;

// A plan that counts its updates and holds money and units.
class CTestPlan final : public CAIPlan
{
public:
    explicit CTestPlan(CAIAgent& king, float priority = 0.0f, int32_t type = 0) : CAIPlan(king), m_type(type)
    {
        SetPriority(priority);
    }

    int32_t GetPlanType() const override { return m_type; }
    bool LendsUnits() const override { return lends; }
    void Update() override { ++updates; }

    float GetMoney() const override { return m_money; }
    void AddMoney(float amount) override { m_money += amount; }
    void RemoveMoney(float amount) override { m_money -= amount; }

    CList<CUnit*>* GetArmies() override { return &m_armies; }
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

    void OnWarJoined(CCountry& /*first*/, CCountry& /*second*/) override
    {
        ++heard;
        if (failOnWar)
            Fail();
    }

    int32_t updates = 0;
    int32_t heard = 0;
    bool lends = false;
    bool failOnWar = false;

private:
    int32_t m_type;
    float m_money = 0.0f;
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
};

class AIAgentTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        m_king = std::make_unique<CAIKing>(Tag("ALD"));
        m_king->AssignNewId();
        m_king->Start();
    }
    void TearDown() override
    {
        m_king.reset();
        CAIAgentClearSubscriptions();
        WorldTest::TearDown();
    }

    // A plan started under the parent (the King when none is given).
    CTestPlan& StartPlan(float priority = 0.0f, CAIAgent* parent = nullptr, bool started = true)
    {
        auto* plan = new CTestPlan(*m_king, priority);
        CAIAgent& owner = parent != nullptr ? *parent : *m_king;
        plan->SetParent(&owner);
        owner.AddChild(plan);
        if (started)
            plan->Start();
        return *plan;
    }

    // The tag indices of the hostile countries as a walk of every country
    // finds them (at war with ALD, a war target or a threat), in the
    // database's order, and as the King lists them.
    std::vector<int32_t> WalkedHostile() const
    {
        std::vector<int32_t> indices;
        const CCountryDatabase& database = GetCountryDatabase();
        for (int32_t index = 1; index < database.GetCount(); ++index) {
            const CCountryTag tag = database.GetCountry(index)->GetTag();
            if (Country("ALD").IsAtWarWith(tag) || m_king->IsWarTarget(tag.GetIndex()) ||
                m_king->GetThreats().Contains(tag))
                indices.push_back(tag.GetIndex());
        }
        return indices;
    }
    std::vector<int32_t> ListedHostile() const
    {
        std::vector<int32_t> indices;
        for (const CCountryTag& tag : m_king->GetHostileCountries())
            indices.push_back(tag.GetIndex());
        return indices;
    }

    // An army or navy of the King's country in its capital, with one
    // subunit of the strength (thousandths).
    CUnit& MakeUnit(bool navy, int32_t strength)
    {
        std::unique_ptr<CUnit> unit;
        std::unique_ptr<CSubunit> subunit;
        if (navy) {
            unit = std::make_unique<CNavy>(CId());
            subunit = std::make_unique<CShip>(CId());
        } else {
            unit = std::make_unique<CArmy>(CId());
            subunit = std::make_unique<CRegiment>(CId());
        }
        subunit->SetStrength(CFixedPoint::FromThousandths(strength));
        unit->AddSubunit(std::move(subunit));
        unit->SetOwner(Tag("ALD"));
        CUnit& made = *unit;
        Country("ALD").AddUnit(std::move(unit));
        made.SetLocation(Country("ALD").GetCapital());
        return made;
    }

    std::unique_ptr<CAIKing> m_king;
};

TEST_F(AIAgentTest, AnAgentWakesOnlyWhenItsCountdownReachesZero)
{
    CTestPlan& plan = StartPlan();
    plan.SetCountdown(0);
    plan.Tick();
    EXPECT_EQ(plan.updates, 0);
    EXPECT_EQ(plan.GetCountdown(), -1);
    plan.Tick();
    EXPECT_EQ(plan.updates, 0);

    plan.SetCountdown(1);
    plan.Tick();
    EXPECT_EQ(plan.updates, 1);
    // A stopped agent is not counted down.
    plan.SetCountdown(1);
    plan.Stop();
    plan.Tick();
    EXPECT_EQ(plan.GetCountdown(), 1);
}

TEST_F(AIAgentTest, StoppingFailsTheRunningChildrenAndReleasesTheOthers)
{
    CTestPlan& parent = StartPlan(10.0f);
    CTestPlan& first = StartPlan(0.0f, &parent, false);
    CTestPlan& second = StartPlan(0.0f, &parent, true);
    CTestPlan& third = StartPlan(0.0f, &parent, false);
    const int32_t before = m_king->GetFinishedCount();

    parent.Stop();
    EXPECT_TRUE(parent.GetChildren().IsEmpty());
    EXPECT_FALSE(first.HasFailed());
    EXPECT_TRUE(second.HasFailed());
    EXPECT_FALSE(third.HasFailed());
    // The failed child's own failure stopped the stopping parent no further.
    EXPECT_FALSE(parent.HasFailed());
    EXPECT_EQ(m_king->GetFinishedCount(), before + 3);
}

TEST_F(AIAgentTest, AChildsFailureFailsARunningPlanButOnlyReleasesUnderTheKing)
{
    struct SCase
    {
        const char* parent;
        bool parentStarted;
        bool parentFails;
    };
    for (const SCase& entry : {SCase{"running plan", true, true}, SCase{"stopped plan", false, false},
                               SCase{"King", true, false}}) {
        SCOPED_TRACE(entry.parent);
        CAIAgent* parent = m_king.get();
        CTestPlan* parentPlan = nullptr;
        if (std::string(entry.parent) != "King") {
            parentPlan = &StartPlan(5.0f);
            if (!entry.parentStarted)
                parentPlan->Stop();
            parent = parentPlan;
        }
        CTestPlan& child = StartPlan(0.0f, parent);
        child.Fail();
        EXPECT_FALSE(parent->GetChildren().Contains(&child));
        if (parentPlan != nullptr) {
            EXPECT_EQ(parentPlan->HasFailed(), entry.parentFails);
        }
        EXPECT_FALSE(m_king->HasFailed());
    }
}

TEST_F(AIAgentTest, ADisposedPlanHandsItsMoneyAndUnitsToTheKingAndIsFiledOnce)
{
    CTestPlan& plan = StartPlan(20.0f);
    CUnit& firstArmy = MakeUnit(false, 1000);
    CUnit& secondArmy = MakeUnit(false, 1000);
    CUnit& navy = MakeUnit(true, 1000);
    for (CUnit* unit : {&firstArmy, &secondArmy, &navy})
        unit->IsArmy() ? plan.TakeArmy(*unit) : plan.TakeNavy(*unit);
    plan.AddMoney(120.5f);
    const float money = m_king->GetMoney();
    const int32_t before = m_king->GetFinishedCount();

    plan.Succeed();
    EXPECT_FLOAT_EQ(m_king->GetMoney(), money + 120.5f);
    // The plan's own budget is left as it was.
    EXPECT_FLOAT_EQ(plan.GetMoney(), 120.5f);
    for (CUnit* unit : {&firstArmy, &secondArmy, &navy})
        EXPECT_EQ(unit->GetAgent(), m_king.get());
    EXPECT_TRUE(m_king->GetArmies()->Contains(&firstArmy));
    EXPECT_TRUE(m_king->GetArmies()->Contains(&secondArmy));
    EXPECT_TRUE(m_king->GetNavies()->Contains(&navy));
    EXPECT_EQ(m_king->GetFinishedCount(), before + 1);
    plan.Dispose();
    EXPECT_EQ(m_king->GetFinishedCount(), before + 1);

    // The King's update deletes it.
    m_king->Update();
    EXPECT_EQ(m_king->GetFinishedCount(), 0);
}

TEST_F(AIAgentTest, AnAgentThatHasEndedTakesNoUnit)
{
    CTestPlan& holder = StartPlan();
    CTestPlan& ended = StartPlan();
    CUnit& army = MakeUnit(false, 1000);
    holder.TakeArmy(army);
    ended.Succeed();
    ended.TakeArmy(army);
    // The previous holder let go of it, and it names its previous holder.
    EXPECT_EQ(army.GetAgent(), &holder);
    EXPECT_TRUE(holder.GetArmies()->IsEmpty());
}

TEST_F(AIAgentTest, AnAgentThatEndsDuringADispatchIsDeletedOnceAfterTheKingsUpdate)
{
    const int32_t destroyed = CAIAgent::GetDestroyedCount();
    CTestPlan& quitter = StartPlan();
    quitter.failOnWar = true;
    CTestPlan& listener = StartPlan();
    CAIAgentSubscribe(AI_EVENT_WAR_JOINED, &quitter, true);
    CAIAgentSubscribe(AI_EVENT_WAR_JOINED, &listener, true);
    CAIAgentSubscribe(AI_EVENT_WAR_JOINED, &quitter, false);

    CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, Country("ALD"), Country("EAS"));
    // Both entries of the quitter were served; it is over but alive.
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(quitter.heard, 2);
    EXPECT_TRUE(quitter.HasFailed());
    EXPECT_EQ(CAIAgent::GetDestroyedCount(), destroyed);

    // The King's manufactory plan heard of its country's war as well and
    // failed; an empty treasury keeps the next one waiting.
    Country("ALD").SetTreasury(CFixedPoint());
    m_king->SetCountdown(1);
    m_king->Tick();
    EXPECT_EQ(CAIAgent::GetDestroyedCount(), destroyed + 2);
    // Its entries were blanked; the next dispatch removes them and calls
    // the listener once.
    CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, Country("ALD"), Country("EAS"));
    EXPECT_EQ(listener.heard, 2);
    // The listener, the King, its diplomacy agent and the new manufactory
    // plan.
    EXPECT_EQ(CAIAgentCountSubscriptions(AI_EVENT_WAR_JOINED), 4);
}

TEST_F(AIAgentTest, AUnitsHolderHearsOfItFirstAndOnceMoreAsASubscriber)
{
    struct CRecorder final : public CAISubAgent
    {
        CRecorder(CAIAgent& king, std::vector<std::string>& heard, std::string name)
            : CAISubAgent(king), heard(heard), name(std::move(name))
        {
        }
        void OnArmyArrived(CUnit& /*army*/) override { heard.push_back(name); }
        bool TakeArmy(CUnit& army) override
        {
            TakeUnit(army);
            return true;
        }
        std::vector<std::string>& heard;
        std::string name;
    };
    std::vector<std::string> heard;
    CRecorder holder(*m_king, heard, "holder");
    CRecorder other(*m_king, heard, "other");
    holder.Start();
    other.Start();
    CUnit& army = MakeUnit(false, 1000);
    holder.TakeArmy(army);
    CAIAgentSubscribe(AI_EVENT_ARMY_ARRIVED, &other, false);
    CAIAgentSubscribe(AI_EVENT_ARMY_ARRIVED, &holder, false);
    AnnounceUnitArrived(army);
    EXPECT_EQ(heard, (std::vector<std::string>{"holder", "other", "holder"}));
    CAIAgentUnsubscribe(AI_EVENT_ARMY_ARRIVED, &other);
    CAIAgentUnsubscribe(AI_EVENT_ARMY_ARRIVED, &holder);
    // The unit goes: its holder lets go of it.
    ForgetAgents(army);
    EXPECT_EQ(army.GetAgent(), nullptr);
}

TEST_F(AIAgentTest, DeletingAnAgentDeletesItsTreeAndLetsGoOfItsUnits)
{
    const int32_t alive = CAIAgent::GetAliveCount();
    auto* top = new CTestPlan(*m_king, 3.0f);
    top->SetParent(nullptr);
    top->Start();
    auto* child = new CTestPlan(*m_king);
    child->SetParent(top);
    top->AddChild(child);
    child->Start();
    CUnit& army = MakeUnit(false, 1000);
    child->TakeArmy(army);
    child->Watch(army);
    EXPECT_EQ(CAIAgent::GetAliveCount(), alive + 2);
    // The child's watch list is its top plan's.
    EXPECT_TRUE(top->IsWatching(army));

    delete top;
    EXPECT_EQ(CAIAgent::GetAliveCount(), alive);
    EXPECT_EQ(army.GetAgent(), nullptr);
}

TEST_F(AIAgentTest, APlanIsNamedByItsTypeAndSharesItsTopPlansPriority)
{
    struct SCase
    {
        int32_t type;
        const char* name;
    };
    for (const SCase& entry : {SCase{-1, "_CAI_PLAN_UNDEFINED_"}, SCase{0, "_CAI_PLAN_GATHERARMIES_"},
                               SCase{43, "_CAI_PLAN_GENOCIDE_"}, SCase{71, "_CAI_PLAN_AIR_AIRBORNE_ASSULT_"},
                               SCase{72, "_CAI_PLAN_AIR_AIR_SUPPLY_"}, SCase{73, "_CAI_PLAN_UNDEFINED_"},
                               SCase{74, "_CAI_PLAN_UNDEFINED_"}}) {
        const CTestPlan plan(*m_king, 0.0f, entry.type);
        EXPECT_EQ(plan.GetName(), entry.name) << entry.type;
    }

    CTestPlan& top = StartPlan(50.0f);
    CTestPlan& under = StartPlan(90.0f, &top);
    CTestPlan& other = StartPlan(10.0f, &top);
    EXPECT_FLOAT_EQ(under.GetPriority(), 50.0f);
    EXPECT_EQ(under.ComparePriority(other), 0.0f);
    EXPECT_EQ(other.ComparePriority(under), 0.0f);
    CTestPlan& lower = StartPlan(49.0f);
    EXPECT_EQ(under.ComparePriority(lower), 1.0f);
    EXPECT_EQ(lower.ComparePriority(under), 0.0f);
    lower.SetPriority(std::nanf(""));
    EXPECT_EQ(under.ComparePriority(lower), 0.0f);
}

TEST_F(AIAgentTest, TheKingsMoneyFollowsTheTreasury)
{
    CTestPlan& first = StartPlan(10.0f);
    CTestPlan& second = StartPlan(20.0f);
    const float treasury = static_cast<float>(Country("ALD").GetTreasury().GetThousandths()) / 1000.0f;
    // What the King and every plan holding money hold (the King's own plans
    // among them).
    const auto total = [this] {
        float sum = m_king->GetMoney();
        for (const CAIPlan* plan : m_king->GetHolders(AI_RESOURCE_MONEY))
            sum += plan != nullptr ? plan->GetMoney() : 0.0f;
        return sum;
    };
    m_king->Tick();
    m_king->GiveMoney(first, 10.0f);
    m_king->GiveMoney(second, 10.0f);
    EXPECT_FLOAT_EQ(total(), treasury);
    EXPECT_FLOAT_EQ(first.GetMoney() + second.GetMoney(), 20.0f);

    Country("ALD").SetTreasury(
        CFixedPoint::FromThousandths(Country("ALD").GetTreasury().GetThousandths() + 50000));
    m_king->Tick();
    EXPECT_FLOAT_EQ(total(), treasury + 50.0f);
    // A difference within 0.01 is left alone (0.01 itself sits on the
    // float rounding of the treasury, either side of the tolerance).
    m_king->RemoveMoney(0.005f);
    const float held = total();
    m_king->Tick();
    EXPECT_FLOAT_EQ(total(), held);
}
TEST_F(AIAgentTest, EachUpdateListsTheHostileCountriesAfreshInTheDatabaseOrder)
{
    // The list should hold every country at war with ours or a war target,
    // and the threats, in the order of the database, each once.
    const CCountryTag east = Tag("EAS");
    const CCountryTag north = Tag("NOR");
    ASSERT_LT(east.GetIndex(), north.GetIndex());

    m_king->Update();
    const std::vector<int32_t> atPeace = ListedHostile();
    EXPECT_EQ(atPeace, WalkedHostile());
    // Two targets, named out of order, come in the database's order.
    m_king->SetWarTarget(north, 10.0f);
    m_king->SetWarTarget(east, 10.0f);
    m_king->Update();
    EXPECT_EQ(ListedHostile(), WalkedHostile());
    EXPECT_TRUE(m_king->GetHostileCountries().Contains(east));
    EXPECT_TRUE(m_king->GetHostileCountries().Contains(north));
    // One fewer: the list shrinks, nothing of the last one stays.
    m_king->RemoveWarTarget(north.GetIndex());
    m_king->Update();
    EXPECT_EQ(ListedHostile(), WalkedHostile());
    EXPECT_FALSE(m_king->GetHostileCountries().Contains(north));
    m_king->RemoveWarTarget(east.GetIndex());
    m_king->Update();
    EXPECT_EQ(ListedHostile(), atPeace);
}

TEST_F(AIAgentTest, TheHostileListFollowsAtOnceEveryChangeOfTheWarsItKeeps)
{
    // The countries a record at war names are kept between updates; after
    // each change, the next update lists what a walk of every country
    // finds, in the database's order. A neighbour is asked on every update;
    // the kept list is what finds a country beyond the borders at war.
    const char* far = nullptr;
    const char* other = nullptr;
    for (const char* letters : {"EAS", "NOR", "RED", "WES"})
        (Country("ALD").IsNeighbour(Tag(letters)) ? other : far) = letters;
    ASSERT_NE(far, nullptr);
    ASSERT_NE(other, nullptr);
    CWar war;
    const auto atWar = [&war](const char* a, const char* b, bool fighting) {
        Country(a).GetRelation(Tag(b)).SetWar(fighting ? &war : nullptr);
        Country(b).GetRelation(Tag(a)).SetWar(fighting ? &war : nullptr);
    };
    struct SStep
    {
        const char* what;
        std::function<void()> change;
        const char* hostile;
        bool listed;
    };
    const SStep steps[] = {
        {"a war beyond the borders", [&] { atWar("ALD", far, true); }, far, true},
        {"a war with a neighbour", [&] { atWar("ALD", other, true); }, other, true},
        {"peace beyond the borders", [&] { atWar("ALD", far, false); }, far, false},
        {"a war beyond the borders again", [&] { atWar("ALD", far, true); }, far, true},
        {"its record started again", [&] { Country("ALD").GetRelation(Tag(far)).Reset(); }, far, false},
        {"a war between two others", [&] { atWar(other, far, true); }, far, false},
        {"the civil war's opponent", [&] { Country("ALD").SetCivilWarOpponent(Tag(far)); }, far, true},
        {"no civil war", [] { Country("ALD").SetCivilWarOpponent(CCountryTag()); }, far, false},
        {"a war target", [&] { m_king->SetWarTarget(Tag(far), 10.0f); }, far, true},
        {"the target dropped", [&] { m_king->RemoveWarTarget(Tag(far).GetIndex()); }, far, false},
    };
    m_king->Update();
    EXPECT_EQ(ListedHostile(), WalkedHostile());
    for (const SStep& step : steps) {
        step.change();
        m_king->Update();
        EXPECT_EQ(ListedHostile(), WalkedHostile()) << step.what;
        EXPECT_EQ(m_king->GetHostileCountries().Contains(Tag(step.hostile)), step.listed) << step.what;
    }
    atWar(other, far, false);
    atWar("ALD", other, false);
}

TEST_F(AIAgentTest, TheHostileListFindsTheOutlawsWhereverTheyStandInTheDatabase)
{
    // The rebels stand in the kept list by the place they hold: after each
    // exchange of places the next update lists the countries a walk of every
    // place finds, the countries named by their own tags.
    CCountryDatabase& database = GetCountryDatabase();
    const char* far = nullptr;
    const char* near = nullptr;
    for (const char* letters : {"EAS", "NOR", "RED", "WES"})
        (Country("ALD").IsNeighbour(Tag(letters)) ? near : far) = letters;
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    const CCountryTag rebels = Tag("REB");
    ASSERT_TRUE(rebels.IsRebel());
    struct SStep
    {
        const char* what;
        std::function<void()> change;
    };
    const SStep steps[] = {
        {"the rebels take a far country's place", [&] { database.SwapCountries(rebels, Tag(far)); }},
        {"the rebels go back", [&] { database.SwapCountries(rebels, Tag(far)); }},
        {"a neighbour and a far country trade places", [&] { database.SwapCountries(Tag(far), Tag(near)); }},
        {"they trade back", [&] { database.SwapCountries(Tag(far), Tag(near)); }},
    };
    m_king->Update();
    EXPECT_EQ(ListedHostile(), WalkedHostile());
    ASSERT_TRUE(m_king->GetHostileCountries().Contains(rebels));
    for (const SStep& step : steps) {
        step.change();
        m_king->Update();
        EXPECT_EQ(ListedHostile(), WalkedHostile()) << step.what;
        EXPECT_TRUE(m_king->GetHostileCountries().Contains(rebels)) << step.what;
    }
}

TEST_F(AIAgentTest, AHumanPlayerBeyondHisBadboyLimitIsHostileWhileAHumanPlaysHim)
{
    CGameState& game = *GetGameState();
    const CCountryTag north = Tag("NOR");
    ASSERT_FALSE(Country("ALD").IsAtWarWith(north));
    const CFixedPoint beyond = CFixedPoint::FromThousandths(Country("NOR").GetBadboyLimit().GetThousandths() + 5000);
    Country("NOR").SetBadboy(beyond);
    m_king->Update();
    ASSERT_FALSE(m_king->GetThreats().Contains(north));
    EXPECT_TRUE(IsEveryCountryAIControlled());
    EXPECT_FALSE(m_king->GetHostileCountries().Contains(north));

    // Each change of who plays him, or of his badboy, shows in the next
    // update.
    struct SStep
    {
        int32_t controller;
        bool beyondLimit;
        bool hostile;
    };
    const SStep steps[] = {
        {CGameState::CONTROLLER_REMOTE_HUMAN, true, true},
        {CGameState::CONTROLLER_REMOTE_HUMAN, false, false},
        {CGameState::CONTROLLER_LOCAL_HUMAN, true, true},
        {CGameState::CONTROLLER_COMPUTER, true, false},
    };
    for (const SStep& step : steps) {
        game.SetController(north, step.controller);
        Country("NOR").SetBadboy(step.beyondLimit ? beyond : CFixedPoint());
        m_king->Update();
        EXPECT_EQ(IsEveryCountryAIControlled(), step.controller == CGameState::CONTROLLER_COMPUTER);
        EXPECT_EQ(m_king->GetHostileCountries().Contains(north), step.hostile)
            << "controller " << step.controller << ", beyond the limit " << step.beyondLimit;
    }
}

TEST_F(AIAgentTest, AWarTargetIsHostileUntilTheWarBegins)
{
    m_king->SetWarTarget(Tag("EAS"), 40.0f);
    m_king->SetWarTarget(Tag("EAS"), 70.0f);
    m_king->SetWarTarget(CCountryTag("---", 0), 90.0f);
    ASSERT_EQ(m_king->GetWarTargets().size(), 1u);
    EXPECT_FLOAT_EQ(m_king->GetWarTargets().front().weight, 70.0f);

    m_king->Update();
    EXPECT_TRUE(m_king->GetHostileCountries().Contains(Tag("EAS")));
    EXPECT_TRUE(m_king->HasWarTargets());

    auto war = std::make_unique<CWar>();
    CWar& fought = *war;
    GetActiveWars().Add(std::move(war));
    fought.AddAttacker(Tag("ALD"));
    fought.AddDefender(Tag("EAS"));
    ASSERT_TRUE(Country("ALD").IsAtWarWith(Tag("EAS")));
    m_king->Update();
    // Still hostile, at war now, and no longer a target.
    EXPECT_TRUE(m_king->GetHostileCountries().Contains(Tag("EAS")));
    EXPECT_FALSE(m_king->HasWarTargets());
}
} // namespace
