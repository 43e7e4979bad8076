// The Admiral and its blockade plans on the sample world: the schedule of
// its updates, the ships it lends, what a sea zone is worth blockading, the
// merging in port, and when a blockade holds, moves on or ends.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiadmiral.h"
#include "game/ai/aiblockadeplan.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/script/idtables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using aitest::ComputerPlayerTest;
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;

constexpr int32_t kAldmoor = 1;
constexpr int32_t kBrackwood = 2;
constexpr int32_t kDunharrow = 4;
constexpr int32_t kNorthreach = 14;
constexpr int32_t kSeaOfStorms = 31;
constexpr int32_t kGreyWater = 32;
// The sea between Northreach and Dunharrow: the tests use it for the strait, for the enemy's port
// and as the blockade's target.
constexpr int32_t kNorthernNarrows = 33;

// A plan that holds the navies lent to it.
class CBorrower final : public CAIPlan
{
public:
    // Stands in for any plan that asks the Admiral for ships. It hangs on the King but is not
    // added to his children, so the test's own scope owns it.
    explicit CBorrower(CAIAgent& king) : CAIPlan(king) {}
    int32_t GetPlanType() const override { return AI_PLAN_DEFEND; }
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    // Accepts whatever it is offered, so the outcome of a loan depends on the Admiral alone.
    bool TakeNavy(CUnit& navy) override
    {
        TakeUnit(navy);
        return true;
    }
    void ReleaseNavy(CUnit& navy) override { m_navies.RemoveItem(&navy); }

    // Open to the tests, which look here to see what was lent.
    CList<CUnit*> m_navies;
};

class AIAdmiralTest : public ComputerPlayerTest
{
protected:
    CAIAdmiral& StartAdmiral(const char* letters) { return *StartKing(letters).GetAdmiral(); }

    // Puts a navy on the map, one ship for each strength given in thousandths, so 1000 is a whole
    // ship. It belongs to the country, and the reference returned stays good until the unit is
    // deleted.
    CUnit& MakeNavy(const char* owner, int32_t province, const std::vector<int32_t>& strengths)
    {
        auto unit = std::make_unique<CNavy>(CId());
        for (const int32_t strength : strengths) {
            auto ship = std::make_unique<CShip>(CId());
            ship->SetStrength(CFixedPoint::FromThousandths(strength));
            ship->SetMorale(CFixedPoint::FromThousandths(1000));
            unit->AddSubunit(std::move(ship));
        }
        unit->SetOwner(Tag(owner));
        // Taken before the move below, which leaves the pointer empty.
        CUnit& made = *unit;
        Country(owner).AddUnit(std::move(unit));
        made.SetLocation(province);
        // The agents work from the earmarked ships. Tests that call them directly get no filling
        // of the lists from a day's update, so it is done here.
        made.EarmarkOwnSubunits();
        return made;
    }

    // Makes the war directly, without a command or any diplomacy. It stays among the active wars,
    // so several calls in one test add up.
    static void DeclareWar(const char* attacker, const char* defender)
    {
        auto war = std::make_unique<CWar>();
        CWar& fought = *war;
        GetActiveWars().Add(std::move(war));
        fought.AddAttacker(Tag(attacker));
        fought.AddDefender(Tag(defender));
    }

};

TEST_F(AIAdmiralTest, TheKingsFirstChildIsTheAdmiral)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    // The head of the list is compared by address, so another agent placed before the Admiral
    // would fail the test.
    EXPECT_EQ(m_king->GetChildren().GetHead()->GetValue(), &admiral);
    EXPECT_EQ(admiral.GetName(), "Admiral");
    EXPECT_TRUE(admiral.IsStarted());
    EXPECT_FALSE(admiral.GetPorts().empty());
}

TEST_F(AIAdmiralTest, WithoutAPortTheNaviesAreDisbandedAndTheAdmiralSleepsThirtyDays)
{
    // Looked for rather than named, so the test survives a change of the sample world's ports; if
    // several countries qualify, the last is used.
    const char* landlocked = nullptr;
    for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
        if (!Country(letters).HasAnyPort())
            landlocked = letters;
    ASSERT_NE(landlocked, nullptr) << "the sample world has a country without a port";
    CAIAdmiral& admiral = StartAdmiral(landlocked);
    // Placed at sea, since the country has no port where the navy could lie.
    CUnit& navy = MakeNavy(landlocked, kNorthernNarrows, {1000});
    ASSERT_TRUE(admiral.TakeNavy(navy));

    admiral.Update();
    EXPECT_EQ(admiral.GetCountdown(), 30);
    EXPECT_EQ(m_poster.Count<CDisbandUnitCommand>(), 1);
    // The posted commands are kept and not carried out, so the navy is still there. Clearing them
    // shows that the second update orders the disbanding again by itself.
    m_poster.posted.clear();
    admiral.Update();
    EXPECT_EQ(m_poster.Count<CDisbandUnitCommand>(), 1);
}

TEST_F(AIAdmiralTest, InPeaceTheAdmiralWakesEveryOneToFiveDaysAtWarEveryDay)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    ASSERT_GT(Country("ALD").GetNavySize().GetThousandths(), 0) << "ALD starts with a fleet";
    admiral.TakeNavy(MakeNavy("ALD", kAldmoor, {1000}));
    // A fixed seed gives the same sixty countdowns on every run, so the check for different values
    // cannot fail by chance.
    SeedAIRandom(11);
    std::set<int32_t> seen;
    for (int32_t day = 0; day < 60; ++day) {
        // Calls the update directly instead of waiting for the countdown, so every pass makes a
        // new draw.
        admiral.Update();
        EXPECT_GE(admiral.GetCountdown(), 1);
        EXPECT_LE(admiral.GetCountdown(), 5);
        seen.insert(admiral.GetCountdown());
    }
    // A constant countdown would satisfy the bounds above, so at least two different values are
    // required.
    EXPECT_GT(seen.size(), 1u);

    DeclareWar("ALD", "NOR");
    // Several days, because in peace a draw of 1 could also come up once by luck.
    for (int32_t day = 0; day < 5; ++day) {
        admiral.Update();
        EXPECT_EQ(admiral.GetCountdown(), 1);
    }
}

TEST_F(AIAdmiralTest, LendingSplitsANavyAndKeepsItsStrongestShips)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    // Given out of order, so that the split has to sort by strength and cannot simply cut the
    // list.
    CUnit& navy = MakeNavy("ALD", kAldmoor, {600, 1000, 700, 900, 800});
    admiral.TakeNavy(navy);
    CBorrower borrower(*m_king);
    borrower.Start();

    // Five ships are held and two asked for, so the navy has to be divided to lend exactly two.
    EXPECT_EQ(admiral.LendNavies(borrower, 2), 2);
    // The existing navy is the one lent; the ships that stay behind move to a new one.
    EXPECT_TRUE(borrower.m_navies.Contains(&navy));
    EXPECT_FALSE(admiral.GetNavies()->Contains(&navy));
    EXPECT_EQ(navy.GetAgent(), &borrower);
    ASSERT_EQ(m_poster.Count<CCreateUnitCommand>(), 1);
    // Of five ships two are lent, so three move: those of 1000, 900 and 800.
    EXPECT_EQ(m_poster.Count<CTransferSubunitCommand>(), 3);
    // The two weakest stay in the navy lent.
    ASSERT_EQ(navy.GetEarmarked().size(), 2u);
    EXPECT_EQ(navy.GetEarmarked()[0]->GetStrength().GetThousandths(), 600);
    EXPECT_EQ(navy.GetEarmarked()[1]->GetStrength().GetThousandths(), 700);
    // The new navy is the King's to take once it exists.
    EXPECT_EQ(m_king->GetPendingUnits().GetCount(), 1);
    // The borrower dies with this test while the navy lives on in the world, so the navy must not
    // keep pointing at it.
    navy.SetAgent(nullptr);
}

TEST_F(AIAdmiralTest, LendingTakesTheNaviesOfTheAdmiralsPlansWhenItsOwnAreTooFew)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    CUnit& blockading = MakeNavy("ALD", kNorthernNarrows, {1000, 1000, 1000});
    // Made with new because the agent tree takes it over in AddChild and deletes it with the rest.
    // Parent and target are set before Start, so the plan already has both when it starts.
    auto* plan = new CAIBlockadePlan(*m_king);
    plan->SetParent(&admiral);
    plan->SetTarget(FindProvince(kNorthernNarrows));
    plan->Start();
    admiral.AddChild(plan);
    // Given to the plan and not to the Admiral, so the loan has to reach down into his children.
    plan->TakeNavy(blockading);
    CBorrower borrower(*m_king);
    borrower.Start();

    // Two were asked for and three are lent: a plan's navy goes over whole instead of being split
    // as the Admiral's own is.
    EXPECT_EQ(admiral.LendNavies(borrower, 2), 3);
    EXPECT_TRUE(borrower.m_navies.Contains(&blockading));
    // Its only navy is gone, so the plan counts as failed.
    EXPECT_TRUE(plan->HasFailed());
    // As above, the navy must forget the borrower before the borrower goes out of scope.
    blockading.SetAgent(nullptr);
}

TEST_F(AIAdmiralTest, ShipsSailOnlyBetweenPortsOnOpenSeas)
{
    EXPECT_TRUE(CAIAdmiral::CanSailBetween(kAldmoor, kDunharrow));
    // One end may also be the sea zone itself, not just a port.
    EXPECT_TRUE(CAIAdmiral::CanSailBetween(kNorthernNarrows, kNorthreach));
    // A land province without a port.
    EXPECT_FALSE(CAIAdmiral::CanSailBetween(kAldmoor, kBrackwood));
    // The lake is enclosed.
    EXPECT_FALSE(CAIAdmiral::CanSailBetween(kAldmoor, 38));
}

TEST_F(AIAdmiralTest, ASeaZoneIsWorthTheEnemyPortsPeopleAndTheCrossingsToOurLand)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    CProvince& northreach = *FindProvince(kNorthreach);
    // All three groups of people are set, so their sum is exactly 12500 and the expected value
    // does not depend on the sample data.
    northreach.SetPopulation(0, CFixedPoint::FromThousandths(12500000));
    northreach.SetPopulation(1, CFixedPoint());
    northreach.SetPopulation(2, CFixedPoint());
    const CProvince& narrows = *FindProvince(kNorthernNarrows);
    // At peace nothing is worth it.
    EXPECT_FLOAT_EQ(admiral.ValueOfSeaZone(narrows), 0.0f);

    // The port of 12500 people on the narrows, and the strait from it to
    // Dunharrow, which we hold.
    DeclareWar("ALD", "NOR");
    // The port gives 12500 / 1000 = 12.5 and the one crossing to land we hold gives 300, so the
    // zone is worth 312.5.
    EXPECT_FLOAT_EQ(admiral.ValueOfSeaZone(narrows), 12.5f + 300.0f);
    admiral.RebuildTargets();
    ASSERT_FALSE(admiral.GetTargets().empty());
    // The list runs from the highest worth down, so the crossing puts the narrows first.
    EXPECT_EQ(admiral.GetTargets().front().first, kNorthernNarrows);
}

// What the Admiral's lists would hold from a walk over every province.
std::vector<std::pair<int32_t, float>> PlainTargets(const CAIAdmiral& admiral)
{
    // A slow but simple reckoning to check the Admiral's quicker search against. It uses his own
    // valuation, so what is compared is which zones are found and in what order.
    std::vector<std::pair<int32_t, float>> targets;
    if (!admiral.GetCountry()->IsAtWar())
        return targets;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince& zone = *FindProvince(id);
        if (zone.IsLand() || GetMap()->GetProvinceTemplate(id)->IsEnclosedSea())
            continue;
        const float value = admiral.ValueOfSeaZone(zone);
        if (value <= 0.0f)
            continue;
        // Finds the first entry of strictly lower worth, so equal worths stay in order of id.
        // Worths of 5, 3 and 5 for zones 1, 2 and 3 end up as zones 1, 3, 2.
        const auto at = std::find_if(targets.begin(), targets.end(),
                                     [value](const auto& target) { return target.second < value; });
        targets.insert(at, {id, value});
    }
    return targets;
}

std::vector<int32_t> PlainFleetZones(const CCountry& country)
{
    // The plain counterpart of FindEnemyFleetZones. The ids come out ascending, and the test
    // compares the order as well.
    std::vector<int32_t> zones;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince& sea = *FindProvince(id);
        if (sea.IsLand())
            continue;
        for (const CUnit* unit : sea.GetUnits()) {
            const std::string letters = unit->GetOwner().GetLetters();
            if (unit->IsNavy() && country.IsAtWarWith(unit->GetOwner()) && letters != "REB" && letters != "PIR" &&
                letters != "BAR" && letters != "XXX") {
                zones.push_back(id);
                // One enemy navy is enough; without the break a zone holding two would be listed
                // twice.
                break;
            }
        }
    }
    return zones;
}

TEST_F(AIAdmiralTest, TheTargetsAreThoseOfAWalkOverEverySeaZoneWhateverTheWarsOwnersAndHolders)
{
    // Every adjacency has its way back, so the targets are looked for beside
    // the enemies' ports.
    ASSERT_TRUE(GetMap()->HasSymmetricAdjacencies());
    CAIAdmiral& admiral = StartAdmiral("ALD");
    const auto check = [&admiral](const std::string& what) {
        // The lists are rebuilt on every check, so nothing found before a change of owner can
        // linger.
        admiral.RebuildTargets();
        EXPECT_EQ(admiral.GetTargets(), PlainTargets(admiral)) << what;
    };
    check("at peace");
    size_t most = 0;
    // The wars pile up, so later rounds also cover several enemies at once.
    for (const char* enemy : {"NOR", "EAS", "RED", "WES"}) {
        DeclareWar("ALD", enemy);
        check(std::string("at war with ") + enemy);
        // Each land province in turn changes hands to the enemy, is taken
        // back by us, or stays the enemy's under our occupation.
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id) {
            CProvince& province = *FindProvince(id);
            // Copies of both tags, needed to put the province back after the changes below have
            // overwritten them.
            const CCountryTag owner = province.GetOwner();
            const CCountryTag controller = province.GetController();
            province.ChangeOwner(Tag(enemy), CDate(), false, true);
            check(std::string(enemy) + " takes " + std::to_string(id));
            // Remembers the longest list seen, for the check at the end.
            most = std::max(most, admiral.GetTargets().size());
            province.SetController(Tag("ALD"), CDate(), false);
            check("we occupy " + std::to_string(id));
            // Each province is given back before the next one changes, so a mismatch points to a
            // single province.
            province.ChangeOwner(owner, CDate(), false, false);
            province.SetController(controller, CDate(), false);
            check(std::to_string(id) + " given back");
        }
    }
    // Had every list held at most one target, the comparisons would have said nothing about order.
    EXPECT_GT(most, 1u);
}

TEST_F(AIAdmiralTest, TheEnemyFleetsStandWhereAWalkOverEverySeaZoneFindsThem)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    const CCountry& country = Country("ALD");
    std::vector<int32_t> zones;
    const auto check = [&](const std::string& what) {
        admiral.FindEnemyFleetZones(zones);
        EXPECT_EQ(zones, PlainFleetZones(country)) << what;
    };
    // A navy of every country in every sea zone but the first, one to a
    // zone, and one in a port.
    std::vector<CUnit*> navies;
    int32_t zone = GetMap()->GetSeaStart();
    for (const char* owner : {"NOR", "EAS", "RED", "WES", "PIR", "REB", "ALD", "NOR"})
        navies.push_back(&MakeNavy(owner, ++zone < GetMap()->GetProvinceCount() ? zone : zone - 1, {1000}));
    // A navy lying in a port is on a land province, so it must never show up as a fleet zone.
    navies.push_back(&MakeNavy("NOR", kAldmoor, {1000}));
    check("at peace");
    // The fleets are made before the wars, so a declaration alone has to turn navies already in
    // place into enemies.
    for (const char* enemy : {"NOR", "EAS", "RED"}) {
        DeclareWar("ALD", enemy);
        check(std::string("at war with ") + enemy);
        // Each navy sails through every sea zone and back.
        for (CUnit* navy : navies) {
            // Kept so that each navy returns before the next one sails; two are then never away
            // from home at once.
            const int32_t home = navy->GetLocation();
            // Moving one navy through every zone covers both a zone gaining its first fleet and a
            // zone losing its last.
            for (int32_t sea = GetMap()->GetSeaStart(); sea < GetMap()->GetProvinceCount(); ++sea) {
                navy->SetLocation(sea);
                check(navy->GetOwner().GetLetters() + " in " + std::to_string(sea));
            }
            navy->SetLocation(home);
        }
        // Guards against two empty lists agreeing with each other.
        EXPECT_FALSE(zones.empty());
    }
    // A navy gone leaves its zone.
    const int32_t sunkAt = navies.front()->GetLocation();
    DeleteUnit(*navies.front());
    check("sunk at " + std::to_string(sunkAt));
}

TEST_F(AIAdmiralTest, AtWarANavyGuardsTheStraitAnEnemyArmyCrossesToACoastWeHold)
{
    // Who owns and holds Dunharrow, on the narrows, while an army of
    // Northreach crosses the strait to it.
    struct Case
    {
        const char* owner;
        const char* controller;
        bool guarded;
    };
    // Who owns the coast makes no difference: the strait is guarded in exactly the two cases where
    // ALD holds it.
    const Case cases[] = {{"ALD", "ALD", true}, {"ALD", "NOR", false}, {"NOR", "ALD", true}, {"NOR", "NOR", false}};
    // The expected order below names the narrows, which is right only while this is Dunharrow's
    // port zone.
    ASSERT_EQ(GetMap()->GetProvinceTemplate(kDunharrow)->GetPortSeaZone(), kNorthernNarrows);
    DeclareWar("ALD", "NOR");
    CProvince& dunharrow = *FindProvince(kDunharrow);
    const CCountryTag owner = dunharrow.GetOwner();
    for (const Case& test : cases) {
        CAIAdmiral& admiral = StartAdmiral("ALD");
        dunharrow.ChangeOwner(Tag(test.owner), CDate(), false, false);
        dunharrow.SetController(Tag(test.controller), CDate(), false);
        ASSERT_TRUE(dunharrow.HasOwnedPort());
        // Starts in another sea zone, so that guarding the narrows takes a real order.
        CUnit& navy = MakeNavy("ALD", kGreyWater, {1000, 1000});
        admiral.TakeNavy(navy);
        auto army = std::make_unique<CArmy>(CId());
        auto regiment = std::make_unique<CRegiment>(CId());
        regiment->SetStrength(CFixedPoint::FromThousandths(1000));
        army->AddSubunit(std::move(regiment));
        army->SetOwner(Tag("NOR"));
        CUnit& crossing = *army;
        Country("NOR").AddUnit(std::move(army));
        crossing.SetLocation(kNorthreach);
        // A course of a single step, so the very next move is the crossing.
        CList<int32_t> course;
        course.PushBack(kDunharrow);
        crossing.AddMovement(course, true);
        ASSERT_EQ(crossing.GetNextProvince(), &dunharrow);

        admiral.GuardCrossings();
        // An order of 0 means the navy was given none.
        EXPECT_EQ(admiral.GetOrder(navy), test.guarded ? kNorthernNarrows : 0)
            << test.owner << " owns, " << test.controller << " holds";
        // Both units go before the next case, which would otherwise find two armies crossing and a
        // spare navy.
        DeleteUnit(crossing);
        DeleteUnit(navy);
        dunharrow.ChangeOwner(owner, CDate(), false, true);
    }
}

TEST_F(AIAdmiralTest, IdleNaviesInAPortAreMerged)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    // Only the navies made here lie in port.
    std::vector<CUnit*> fleets;
    for (CUnit* unit : Country("ALD").GetUnits())
        if (unit->IsNavy())
            fleets.push_back(unit);
    for (CUnit* fleet : fleets)
        DeleteUnit(*fleet);
    ASSERT_FALSE(admiral.GetPorts().empty());
    const int32_t port = admiral.GetPorts().front();
    CUnit& first = MakeNavy("ALD", port, {1000});
    CUnit& second = MakeNavy("ALD", port, {1000});
    admiral.TakeNavy(first);
    admiral.TakeNavy(second);
    admiral.MergeInPorts();
    ASSERT_EQ(m_poster.Count<CMergeUnitsCommand>(), 1);
    // The command's contents are checked too: both navies go into a single merge, with the one
    // taken first at its head.
    const auto* merge = dynamic_cast<const CMergeUnitsCommand*>(m_poster.posted.front().get());
    ASSERT_EQ(merge->GetUnits().size(), 2u);
    EXPECT_EQ(merge->GetUnits()[0].GetId(), first.GetId());
}

TEST_F(AIAdmiralTest, AnIdleNavyAtSeaSailsToTheNearestBase)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    CUnit& navy = MakeNavy("ALD", kSeaOfStorms, {1000});
    admiral.TakeNavy(navy);
    const int32_t port = admiral.NearestPort(navy, false);
    // If the navy already lay at its base there would be no move to look for.
    ASSERT_NE(port, kSeaOfStorms);
    admiral.ReturnIdleToPort();
    ASSERT_GE(m_poster.Count<CMoveOrderCommand>(), 1);
    // The last command is read because a voyage may take more than one; where it ends is what
    // counts.
    EXPECT_EQ(dynamic_cast<const CMoveOrderCommand*>(m_poster.posted.back().get())->GetProvince(), port);
    EXPECT_EQ(admiral.GetOrder(navy), port);
    // Ordered now: not idle, not sent again.
    m_poster.posted.clear();
    // The navy has not moved yet, so it is the recorded order that keeps it from being sent a
    // second time.
    admiral.ReturnIdleToPort();
    EXPECT_TRUE(m_poster.posted.empty());
}

TEST_F(AIAdmiralTest, ANavySailingIntoAStrongerEnemyTurnsToOurShore)
{
    CAIAdmiral& admiral = StartAdmiral("ALD");
    DeclareWar("ALD", "NOR");
    CUnit& navy = MakeNavy("ALD", kSeaOfStorms, {1000});
    admiral.TakeNavy(navy);
    // Three whole ships against one, so there is no doubt which side is the weaker.
    MakeNavy("NOR", kGreyWater, {1000, 1000, 1000});
    CList<int32_t> course;
    course.PushBack(kGreyWater);
    // The navy must already be under way towards the enemy, since the danger lies where it is
    // heading and not where it is.
    navy.AddMovement(course, true);
    ASSERT_TRUE(navy.IsMoving());

    admiral.FleeWeakSeas();
    ASSERT_GE(m_poster.Count<CMoveOrderCommand>(), 1);
    EXPECT_EQ(dynamic_cast<const CMoveOrderCommand*>(m_poster.posted.back().get())->GetProvince(), kAldmoor);
    EXPECT_EQ(admiral.GetOrder(navy), kAldmoor);
}

// A blockade plan of the Admiral with navies of the given strengths, one
// ship each, already in its target.
class AIBlockadeTest : public AIAdmiralTest
{
protected:
    CId m_goneId;
    // Builds the plan by hand instead of letting the Admiral choose one, so the target and the
    // ships are known. An empty list gives a plan without navies.
    CAIBlockadePlan& StartBlockade(const std::vector<int32_t>& strengths)
    {
        CAIAdmiral& admiral = StartAdmiral("ALD");
        auto* plan = new CAIBlockadePlan(*m_king);
        plan->SetParent(&admiral);
        plan->SetTarget(FindProvince(kNorthernNarrows));
        plan->Start();
        admiral.AddChild(plan);
        for (const int32_t strength : strengths)
            plan->TakeNavy(MakeNavy("ALD", kNorthernNarrows, {strength}));
        return *plan;
    }
};

TEST_F(AIBlockadeTest, TheNaviesMustKeepAThirdOfAShipEach)
{
    struct Case
    {
        std::vector<int32_t> strengths;
        bool kept;
    };
    // At 330 each the plan holds. With 330 and 320 the mean is 325 and it fails, so the bound is
    // close to 0.33 of a ship, and a plan with no navy fails as well.
    const std::vector<Case> cases = {
        {{330, 330}, true},
        {{330, 320}, false},
        {{}, false},
    };
    DeclareWar("ALD", "NOR");
    for (const Case& c : cases) {
        CAIBlockadePlan& plan = StartBlockade(c.strengths);
        plan.Update();
        EXPECT_EQ(plan.HasFailed(), !c.kept) << c.strengths.size();
        if (c.kept) {
            // A plan that goes on looks again in two days; a failed one has no countdown worth
            // checking.
            EXPECT_EQ(plan.GetCountdown(), 2);
        }
        // Ends this case's agents before the next case builds its own.
        m_king.reset();
    }
}

TEST_F(AIBlockadeTest, PeaceEndsAHealthyBlockadeAndItsNaviesGoBackToTheAdmiral)
{
    CAIBlockadePlan& plan = StartBlockade({1000});
    // Taken before the update, which empties the plan's list.
    CUnit* navy = plan.GetNavies()->GetHead()->GetValue();
    plan.Update();
    // No war has been declared and the ship is whole, so the plan ends as a success and not
    // through weakness.
    EXPECT_TRUE(plan.HasSucceeded());
    EXPECT_TRUE(m_king->GetAdmiral()->GetNavies()->Contains(navy));
}

TEST_F(AIBlockadeTest, ANavyAwayFromTheTargetIsSentThere)
{
    DeclareWar("ALD", "NOR");
    // Started without ships, because those StartBlockade makes would already be in the target.
    CAIBlockadePlan& plan = StartBlockade({});
    plan.TakeNavy(MakeNavy("ALD", kAldmoor, {1000}));
    plan.Update();
    ASSERT_GE(m_poster.Count<CMoveOrderCommand>(), 1);
    const auto* last = dynamic_cast<const CMoveOrderCommand*>(m_poster.posted.back().get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetProvince(), kNorthernNarrows);
}
TEST_F(AIBlockadeTest, ANavySunkOrMergedAwayEndsItsPartInThePlan)
{
    DeclareWar("ALD", "NOR");
    CAIBlockadePlan& plan = StartBlockade({1000});
    CUnit* navy = plan.GetNavies()->GetHead()->GetValue();
    // The id is noted while the navy still exists, for the lookup at the end.
    m_goneId = navy->GetId();
    DeleteUnit(*navy);
    // The deletion itself takes the navy off the plan's list, before any update, so the plan never
    // meets a dead unit.
    EXPECT_TRUE(plan.GetNavies()->IsEmpty());
    plan.Update();
    // With its only navy gone the plan is in the same state as one that never had any, and fails
    // even in wartime.
    EXPECT_TRUE(plan.HasFailed());
    EXPECT_EQ(FindObjectById<CUnit>(m_goneId), nullptr);
}
} // namespace
