// The King's military planning and the defence plan on the sample world,
// cleared of its starting forces: the territory balance, the defence plans
// per base, the holders of the units, the unit orders of a plan whose
// units vanish, the sieges that are stormed and the strength judgements.
#include "game/ai/tests/aitestsupport.h"
#include "game/ai/aiarmy.h"
#include "game/ai/aiking.h"
#include "game/ai/aiunitorder.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/territory.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using aitest::CKeptPoster;
using aitest::Country;
using aitest::Tag;
using aitest::ComputerPlayerTest;

CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

class MilitaryPlanningTest : public ComputerPlayerTest
{
protected:
    void SetUp() override
    {
        ComputerPlayerTest::SetUp();
        // The starting forces go, so that each test sets its own.
        const CCountryDatabase& database = GetCountryDatabase();
        for (int32_t index = 1; index < database.GetCount(); ++index)
            if (CCountry* country = database.GetCountry(index)) {
                const std::vector<CUnit*> units(country->GetUnits().begin(), country->GetUnits().end());
                for (CUnit* unit : units)
                    DeleteUnit(*unit);
            }
    }
    void TearDown() override
    {
        m_ai.reset();
        m_wars.clear();
        ComputerPlayerTest::TearDown();
    }

    void War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
    }
    CAIKing& King(const char* letters)
    {
        m_ai = std::make_unique<CCountryAI>(Tag(letters));
        return *m_ai->GetKing();
    }
    static CProvince& Province(int32_t id) { return *FindProvince(id); }
    // The country's king's first army plan, given a new army of the country
    // in the province (one regiment per strength, thousandths) to lead.
    CAIArmy& PlanLeadingArmy(const char* letters, int32_t location, std::initializer_list<int32_t> strengths)
    {
        CAIArmy& plan = **King(letters).GetArmyAgents().begin();
        plan.TakeArmy(Army(letters, location, strengths));
        return plan;
    }

    // An army of the country in the province, one regiment per strength
    // given (thousandths).
    static CUnit& Army(const char* letters, int32_t location, std::initializer_list<int32_t> strengths)
    {
        auto army = std::make_unique<CArmy>(CId());
        const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find("hoplites");
        for (const int32_t strength : strengths) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetType(type);
            regiment->SetStrength(Fixed(strength));
            army->AddSubunit(std::move(regiment));
        }
        CUnit& made = *army;
        Country(letters).AddUnit(std::move(army));
        made.SetLocation(location);
        return made;
    }

    // The first province of the country with a land neighbour of the other.
    static std::pair<int32_t, int32_t> BorderPair(const char* own, const char* other)
    {
        for (const int32_t id : Country(own).GetOwnedProvinces())
            for (const CAdjacency& adjacency : GetAIAdjacencies(Province(id)))
                if (adjacency.kind != ADJACENCY_IMPASSABLE && adjacency.neighbour < GetMap()->GetSeaStart() &&
                    Province(adjacency.neighbour).IsOwnedBy(Tag(other)))
                    return {id, adjacency.neighbour};
        return {0, 0};
    }

    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(MilitaryPlanningTest, TheTerritoryBalanceRoundsHalvesToEvenAndNeverAsksForOneOrTwo)
{
    CAIKing& king = King("ALD");
    const int32_t theirs = Country("EAS").GetCapital();
    const int32_t ours = Country("ALD").GetCapital();
    // Without a war nothing is needed anywhere.
    EXPECT_EQ(king.GetTerritoryBalance(Province(ours)), 0);
    EXPECT_EQ(king.GetTerritoryBalance(Province(theirs)), 0);

    War("ALD", "EAS");
    struct SCase
    {
        const char* name;
        std::vector<int32_t> regiments; // the strengths of one Eastfold army at its capital
        int32_t balance;
    };
    for (const SCase& entry : {SCase{"no defenders", {}, 1}, SCase{"one regiment", {1000}, 3},
                               SCase{"two regiments", {1000, 1000}, 3}, SCase{"four", {1000, 1000, 1000, 1000}, 4},
                               SCase{"4.5 rounds down to even", {1000, 1000, 1000, 1000, 500}, 4},
                               SCase{"5.5 rounds up to even", {1000, 1000, 1000, 1000, 1000, 500}, 6}}) {
        SCOPED_TRACE(entry.name);
        CUnit* army = nullptr;
        if (!entry.regiments.empty()) {
            army = &Army("EAS", theirs, {});
            for (const int32_t strength : entry.regiments) {
                auto regiment = std::make_unique<CRegiment>(CId());
                regiment->SetStrength(Fixed(strength));
                army->AddSubunit(std::move(regiment));
            }
        }
        EXPECT_EQ(king.GetTerritoryBalance(Province(theirs)), entry.balance);
        if (army != nullptr)
            DeleteUnit(*army);
    }
    // Our own province with no enemy in it asks for nothing.
    EXPECT_EQ(king.GetTerritoryBalance(Province(ours)), 0);
}

TEST_F(MilitaryPlanningTest, TheUnitCountTakesTheArmiesOfTheNeighboursWeMayEnterOnly)
{
    // A territory of ours next to one of a country we may not enter, and an
    // enemy of a third country.
    const CTerritory* ours = nullptr;
    const CTerritory* closed = nullptr;
    for (const CTerritory* territory : Country("ALD").GetTerritories()) {
        for (const CTerritory::CBorder& border : territory->GetBorders())
            if (border.territory != nullptr && !border.territory->GetProvinces().empty() &&
                border.territory->GetTag().IsNormalCountry() && !(border.territory->GetTag() == Tag("ALD")) &&
                !Country("ALD").CanEnterProvince(*border.territory->GetProvinces().front())) {
                ours = territory;
                closed = border.territory;
                break;
            }
        if (ours != nullptr)
            break;
    }
    ASSERT_NE(ours, nullptr);
    const CCountryTag neighbour = closed->GetTag();
    const CCountryDatabase& database = GetCountryDatabase();
    CCountryTag enemy;
    for (int32_t index = 1; index < database.GetCount() && !enemy.IsValid(); ++index) {
        const CCountryTag tag = database.GetCountry(index)->GetTag();
        if (tag.IsNormalCountry() && !(tag == Tag("ALD")) && !(tag == neighbour))
            enemy = tag;
    }
    ASSERT_TRUE(enemy.IsValid());
    War("ALD", enemy.GetLetters().c_str());
    const std::string enemyLetters = enemy.GetLetters();
    CUnit& atHome = Army(enemyLetters.c_str(), ours->GetProvinces().front()->GetId(), {1000});
    CUnit& beyond = Army(enemyLetters.c_str(), closed->GetProvinces().front()->GetId(), {1000, 1000});
    CUnit& own = Army("ALD", closed->GetProvinces().front()->GetId(), {1000});
    CAIKing& king = King("ALD");

    std::vector<CUnit*> enemies;
    std::vector<CUnit*> owned;
    king.CountUnitsInTerritory(*ours, enemies, owned, false);
    EXPECT_EQ(enemies, std::vector<CUnit*>{&atHome});
    EXPECT_TRUE(owned.empty());

    // At war with the neighbour too, its land is open: both armies there
    // count, after those of the territory itself.
    War("ALD", neighbour.GetLetters().c_str());
    ASSERT_TRUE(Country("ALD").CanEnterProvince(*closed->GetProvinces().front()));
    enemies.clear();
    king.CountUnitsInTerritory(*ours, enemies, owned, false);
    EXPECT_EQ(enemies, (std::vector<CUnit*>{&atHome, &beyond}));
    EXPECT_EQ(owned, std::vector<CUnit*>{&own});
}

TEST_F(MilitaryPlanningTest, EachBaseGetsOnePlanWhichTakesTheArmiesOfItsBase)
{
    const int32_t capital = Country("ALD").GetCapital();
    CUnit& first = Army("ALD", capital, {1000, 1000, 1000, 1000});
    CUnit& second = Army("ALD", capital, {1000, 1000});
    CAIKing& king = King("ALD");
    ASSERT_EQ(king.GetArmyAgents().GetCount(), 1);
    CAIArmy& plan = **king.GetArmyAgents().begin();
    EXPECT_EQ(plan.GetHomeProvince(), capital);
    EXPECT_TRUE(plan.IsStarted());
    EXPECT_EQ(plan.GetPlanType(), AI_PLAN_DEFEND);
    // Both armies were the King's and went to the plan with the room for
    // them, marked with its base.
    EXPECT_EQ(first.GetAgent(), &plan);
    EXPECT_EQ(second.GetAgent(), &plan);
    EXPECT_EQ(king.GetArmyBase(*first.AsArmy()), capital);
    EXPECT_EQ(plan.GetMainArmy(), &first);

    // A plan whose base is no longer wanted moves to the nearest new base.
    const int32_t elsewhere = Country("ALD").GetOwnedProvinces().GetTail()->GetValue();
    ASSERT_NE(elsewhere, capital);
    plan.SetHomeProvince(elsewhere);
    king.RebuildDefenceAgents();
    ASSERT_EQ(king.GetArmyAgents().GetCount(), 1);
    EXPECT_EQ(*king.GetArmyAgents().begin(), &plan);
    EXPECT_EQ(plan.GetHomeProvince(), capital);

    // A base that is no province is further than any new base.
    constexpr int32_t kNoProvince = 100000;
    ASSERT_EQ(FindProvince(kNoProvince), nullptr);
    // A plan with no base to go to retires unless it has a target; the base
    // gets a new plan either way.
    for (const bool target : {false, true}) {
        SCOPED_TRACE(target);
        CAIArmy* stray = *king.GetArmyAgents().begin();
        stray->SetHomeProvince(kNoProvince);
        if (target)
            stray->SetTransportTarget(elsewhere, false);
        king.RebuildDefenceAgents();
        EXPECT_EQ(king.GetArmyAgents().Contains(stray), target);
        EXPECT_EQ(stray->HasFailed(), !target);
        ASSERT_EQ(king.GetArmyAgents().GetCount(), target ? 2 : 1);
        EXPECT_EQ(king.GetArmyAgents().GetTail()->GetValue()->GetHomeProvince(), capital);
    }
}

TEST_F(MilitaryPlanningTest, APlanLetsGoOfOrdersAndPendingIdsOfUnitsThatVanish)
{
    const int32_t capital = Country("ALD").GetCapital();
    CAIKing& king = King("ALD");
    ASSERT_EQ(king.GetArmyAgents().GetCount(), 1);
    CAIArmy& plan = **king.GetArmyAgents().begin();

    CUnit& doomed = Army("ALD", capital, {1000});
    CUnit& kept = Army("ALD", capital, {1000});
    plan.TakeArmy(doomed);
    plan.TakeArmy(kept);
    const int32_t target = Country("ALD").GetOwnedProvinces().GetTail()->GetValue();
    plan.SetUnitOrder(doomed, target, 2);
    plan.SetUnitOrder(kept, target, 2);
    EXPECT_TRUE(plan.IsBusy(kept));
    EXPECT_EQ(plan.GetGoalProvince(kept), &Province(target));

    CUnit& pending = Army("ALD", capital, {1000});
    const CId pendingId = pending.GetId();
    plan.AddPendingUnit(pendingId);
    DeleteUnit(pending);
    DeleteUnit(doomed);
    EXPECT_EQ(plan.GetArmies()->GetCount(), 1);
    EXPECT_EQ(plan.GetMainArmy(), &kept);
    EXPECT_EQ(plan.FindUnitOrder(kept.GetId())->target, target);

    plan.Update();
    EXPECT_FALSE(plan.IsPendingUnit(pendingId));
    EXPECT_EQ(plan.GetUnitOrderCount(), 1);
    EXPECT_EQ(plan.GetArmies()->GetCount(), 1);

    // A target of 0 ends the order; the army leaving the plan loses its base.
    plan.SetUnitOrder(kept, 0, 0);
    EXPECT_FALSE(plan.IsBusy(kept));
    plan.ReleaseArmy(kept);
    EXPECT_EQ(king.GetArmyBase(*kept.AsArmy()), 0);
}

// Only the machine that runs the computer players holds their plans. The
// plans read the marks they leave on an army at once; the army itself, on
// this machine as on every other, takes them from the commands, written and
// read as they cross, and then holds what the plans mean.
TEST_F(MilitaryPlanningTest, ThePlanMarksReachTheArmiesOfEveryMachineInTheCommands)
{
    const int32_t capital = Country("ALD").GetCapital();
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& unit = Army("ALD", capital, {1000, 1000});
    CArmy& army = *unit.AsArmy();
    const int32_t across = Country("ALD").GetOwnedProvinces().GetTail()->GetValue();
    const auto meant = [&] { return std::pair{king.GetArmyBase(army), king.GetArmyTarget(army)}; };
    const auto held = [&] { return std::pair{army.GetBase(), army.GetTarget()}; };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"taken", [&] { plan.TakeArmy(unit); }},
        {"sent across", [&] { plan.SetTransportTarget(across, false); }},
        {"released", [&] { plan.ReleaseArmy(unit); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        const auto before = held();
        m_poster.posted.clear();
        step();
        ASSERT_NE(meant(), before);
        EXPECT_EQ(held(), before) << "the army changed before its command";
        ASSERT_EQ(m_poster.Count<CArmyPlanCommand>(), 1);
        for (const std::unique_ptr<CCommand>& posted : m_poster.posted) {
            const auto* command = dynamic_cast<const CArmyPlanCommand*>(posted.get());
            if (command == nullptr)
                continue;
            CByteBuffer bytes;
            {
                CScriptWriter writer(std::make_unique<CMemoryFile>(&bytes, true, FILE_KIND_TEXT));
                command->Write(writer);
            }
            CArmyPlanCommand crossed;
            CScriptReader(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&bytes, false, FILE_KIND_TEXT)),
                          "command")
                .Read(crossed);
            ASSERT_TRUE(crossed.IsValid());
            crossed.Execute();
        }
        EXPECT_EQ(held(), meant());
    }
    // A plan that changes nothing posts nothing.
    m_poster.posted.clear();
    plan.ReleaseArmy(unit);
    EXPECT_EQ(m_poster.Count<CArmyPlanCommand>(), 0);
}

TEST_F(MilitaryPlanningTest, AMainArmyOfThreeRegimentsInFiveIsTooSmall)
{
    const int32_t capital = Country("ALD").GetCapital();
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    for (const auto& [main, other, small] : {std::tuple{3, 2, true}, std::tuple{4, 1, false}}) {
        SCOPED_TRACE(main);
        CUnit& head = Army("ALD", capital, {});
        for (int32_t i = 0; i < main; ++i)
            head.AddSubunit(std::make_unique<CRegiment>(CId()));
        CUnit& tail = Army("ALD", capital, {});
        for (int32_t i = 0; i < other; ++i)
            tail.AddSubunit(std::make_unique<CRegiment>(CId()));
        plan.TakeArmy(head);
        EXPECT_FALSE(plan.IsMainArmyTooSmall()); // one army alone
        plan.TakeArmy(tail);
        EXPECT_EQ(plan.IsMainArmyTooSmall(), small);
        DeleteUnit(head);
        DeleteUnit(tail);
    }
}

TEST_F(MilitaryPlanningTest, OurSideHoldsAProvinceWhenHalfAgainItsStrengthBeatsTheEnemy)
{
    const auto [ours, theirs] = BorderPair("ALD", "EAS");
    ASSERT_NE(ours, 0);
    War("ALD", "EAS");
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& army = Army("ALD", ours, {1000, 1000});
    plan.TakeArmy(army);
    struct SCase
    {
        int32_t enemyRegiments;
        bool holds;
    };
    // 2 x 1.5 = 3 against the enemy's strength.
    for (const SCase entry : {SCase{0, true}, SCase{2, true}, SCase{3, false}, SCase{4, false}}) {
        SCOPED_TRACE(entry.enemyRegiments);
        CUnit& enemy = Army("EAS", theirs, {});
        for (int32_t i = 0; i < entry.enemyRegiments; ++i)
            enemy.AddSubunit(std::make_unique<CRegiment>(CId()));
        EXPECT_EQ(plan.CanHold(army, Province(theirs)), entry.holds);
        DeleteUnit(enemy);
    }
}

TEST_F(MilitaryPlanningTest, ASiegeIsStormedOnceRipeWithTheMoraleForItAndNoEnemyComing)
{
    const auto [ours, theirs] = BorderPair("ALD", "EAS");
    ASSERT_NE(ours, 0);
    War("ALD", "EAS");
    CAIKing& king = King("ALD");
    struct SCase
    {
        const char* name;
        int32_t garrison;
        int32_t morale; // of every besieging regiment, thousandths
        bool relief;    // an Eastfold army marches towards the siege
        int32_t assaults;
    };
    const int32_t landMorale = Country("ALD").GetLandMorale().GetThousandths();
    for (const SCase& entry : {SCase{"ripe", 100000, landMorale, false, 1},
                               SCase{"a strong garrison", 5000000, landMorale, false, 0},
                               SCase{"morale under half", 100000, landMorale / 2 - 10, false, 0},
                               SCase{"morale at half", 100000, (landMorale + 1) / 2, false, 1},
                               SCase{"a relief army", 100000, landMorale, true, 0}}) {
        SCOPED_TRACE(entry.name);
        CUnit& besieger = Army("ALD", theirs, {1000, 1000, 1000, 1000});
        for (const auto& regiment : besieger.GetSubunits())
            regiment->SetMorale(Fixed(entry.morale));
        Province(theirs).SetGarrison(Fixed(entry.garrison));
        CCombatManager::GetInstance().UnitArrived(besieger, Province(theirs));
        ASSERT_TRUE(besieger.IsInSiege());
        const int32_t ratio = besieger.GetSiege()->GetAssaultRatio().GetThousandths();
        ASSERT_EQ(ratio >= 1100, entry.garrison < 1000000) << ratio;
        CUnit* relief = nullptr;
        int32_t from = 0;
        for (const CAdjacency& adjacency : GetAIAdjacencies(Province(theirs)))
            if (from == 0 && adjacency.kind != ADJACENCY_IMPASSABLE && adjacency.neighbour < GetMap()->GetSeaStart() &&
                Province(adjacency.neighbour).IsOwnedBy(Tag("EAS")))
                from = adjacency.neighbour;
        if (entry.relief) {
            ASSERT_NE(from, 0);
            relief = &Army("EAS", from, {1000});
            CList<int32_t> path;
            path.PushBack(theirs);
            relief->AddMovement(path, true);
            ASSERT_EQ(relief->GetDestination(), &Province(theirs));
        }
        CList<CUnit*> armies;
        armies.PushBack(&besieger);
        m_poster.posted.clear();
        EXPECT_EQ(king.OrderAssaults(armies), entry.assaults > 0);
        EXPECT_EQ(m_poster.Count<CAssaultCommand>(), entry.assaults);
        if (relief != nullptr)
            DeleteUnit(*relief);
        DeleteUnit(besieger);
    }
}
} // namespace

namespace
{
TEST_F(MilitaryPlanningTest, TargetsScoreByDistanceAndAreRejectedAgainstLongOddsOrWhenOthersAreEnough)
{
    const auto [ours, theirs] = BorderPair("ALD", "EAS");
    ASSERT_NE(ours, 0);
    War("ALD", "EAS");
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& army = Army("ALD", ours, {1000, 1000});
    plan.TakeArmy(army);
    // Our army stands next to the target, on land we hold: a border.
    const float distance = static_cast<float>(Province(ours).GetDistanceTo(theirs).GetThousandths()) / 1000.0f;
    const float open = distance * 0.9f * (Province(theirs).IsOwnerCapital() ? 0.7f : 1.0f);
    struct SCase
    {
        const char* name;
        const char* owner; // of the army standing in the target
        int32_t regiments;
        float score;
    };
    for (const SCase& entry : {SCase{"undefended", "EAS", 0, open}, SCase{"one defender", "EAS", 1, open},
                               SCase{"odds of 5 to 3", "EAS", 4, CAIArmy::kFar},
                               SCase{"ours already there", "ALD", 3, CAIArmy::kFar}}) {
        SCOPED_TRACE(entry.name);
        CUnit* standing = nullptr;
        if (entry.regiments > 0) {
            standing = &Army(entry.owner, theirs, {});
            for (int32_t i = 0; i < entry.regiments; ++i)
                standing->AddSubunit(std::make_unique<CRegiment>(CId()));
        }
        EXPECT_FLOAT_EQ(plan.ScoreTarget(army, Province(theirs)), entry.score);
        if (standing != nullptr)
            DeleteUnit(*standing);
    }
    // A quiet province of ours scores as rejected, less for the home base.
    const int32_t home = Country("ALD").GetOwnedProvinces().GetTail()->GetValue();
    ASSERT_NE(home, ours);
    plan.SetHomeProvince(home);
    EXPECT_FLOAT_EQ(plan.ScoreTarget(army, Province(home)), 90000.0f);
}
} // namespace

namespace
{
TEST_F(MilitaryPlanningTest, InPeaceOurLandNextToAWarTargetIsTheHomeFront)
{
    const int32_t ours = BorderPair("ALD", "EAS").first;
    ASSERT_NE(ours, 0);
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& army = Army("ALD", ours, {1000});
    plan.TakeArmy(army);
    const int32_t home = Country("ALD").GetOwnedProvinces().GetTail()->GetValue();
    ASSERT_NE(home, ours);
    plan.SetHomeProvince(home);
    // No neighbour holds a unit: the war target is seen from its
    // province's controller alone.
    EXPECT_FLOAT_EQ(plan.ScoreTarget(army, Province(ours)), 100000.0f);
    king.SetWarTarget(Tag("EAS"), 10.0f);
    EXPECT_FLOAT_EQ(plan.ScoreTarget(army, Province(ours)), 80000.0f);
    king.RemoveWarTarget(Tag("EAS").GetIndex());
    EXPECT_FLOAT_EQ(plan.ScoreTarget(army, Province(ours)), 100000.0f);
}

TEST_F(MilitaryPlanningTest, ABattleIsLeftOnlyAtOddsAboveFive)
{
    const auto [ours, theirs] = BorderPair("ALD", "EAS");
    ASSERT_NE(ours, 0);
    War("ALD", "EAS");
    CAIKing& king = King("ALD");
    struct SCase
    {
        int32_t enemyStrength; // of each of five regiments against one full one
        bool leaves;
    };
    // Five regiments of 200 against one of 1000: odds of exactly 5.
    for (const SCase entry : {SCase{200, false}, SCase{210, true}, SCase{100, false}}) {
        SCOPED_TRACE(entry.enemyStrength);
        CUnit& enemy = Army("EAS", ours, {});
        for (int32_t i = 0; i < 5; ++i) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetType(CSubunitTypeDatabase::GetInstance().Find("hoplites"));
            regiment->SetStrength(Fixed(entry.enemyStrength));
            enemy.AddSubunit(std::move(regiment));
        }
        CUnit& army = Army("ALD", ours, {1000});
        for (CUnit* side : {&enemy, &army})
            for (const auto& regiment : side->GetSubunits())
                regiment->SetMorale(regiment->GetMaxMorale());
        CCombatManager::GetInstance().UnitArrived(army, Province(ours));
        ASSERT_TRUE(army.IsInCombat());
        m_poster.posted.clear();
        king.OrderRetreats();
        const bool leaves = m_poster.Count<CMoveOrderCommand>() > 0 || king.GetUnitDestination(army) != nullptr;
        EXPECT_EQ(leaves, entry.leaves);
        if (entry.leaves && leaves) {
            // Towards a land neighbour we may enter, never back into the
            // battle.
            const CProvince* refuge = king.GetUnitDestination(army);
            if (refuge == nullptr)
                refuge = FindProvince(dynamic_cast<const CMoveOrderCommand&>(*m_poster.posted.front()).GetProvince());
            ASSERT_NE(refuge, nullptr);
            EXPECT_NE(refuge->GetId(), ours);
            EXPECT_TRUE(Country("ALD").CanEnterProvince(*refuge));
            king.ReserveDestination(army, 0);
        }
        const auto combats = CCombatManager::GetInstance().GetCombats();
        for (const auto& combat : combats)
            CCombatManager::GetInstance().DropCombat(combat);
        DeleteUnit(army);
        DeleteUnit(enemy);
    }
}

TEST_F(MilitaryPlanningTest, APlanMergesTheArmiesMeetingInAProvinceIntoTheFirst)
{
    const int32_t capital = Country("ALD").GetCapital();
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& first = Army("ALD", capital, {1000, 1000});
    CUnit& second = Army("ALD", capital, {1000});
    plan.TakeArmy(first);
    m_poster.posted.clear();
    // One army alone merges with nothing.
    plan.Update();
    EXPECT_EQ(m_poster.Count<CMergeUnitsCommand>(), 0);
    plan.TakeArmy(second);
    plan.Update();
    ASSERT_EQ(m_poster.Count<CMergeUnitsCommand>(), 1);
    // The command is carried out as every machine would: the keeper is the
    // main army, the other army is gone from the plan.
    for (const auto& command : m_poster.posted)
        if (dynamic_cast<const CMergeUnitsCommand*>(command.get()) != nullptr && command->IsValid())
            command->Execute();
    EXPECT_EQ(first.GetSubunitCount(), 3);
    EXPECT_EQ(plan.GetArmies()->GetCount(), 1);
    EXPECT_EQ(plan.GetMainArmy(), &first);
}

// An arrival merges the plan's armies standing there only as far as the
// merge command itself lets them: one in retreat keeps the group apart,
// rather than a merge that every machine refuses.
TEST_F(MilitaryPlanningTest, AnArrivalMergesOnlyWhatTheMergeCommandAccepts)
{
    const int32_t capital = Country("ALD").GetCapital();
    CAIArmy& plan = **King("ALD").GetArmyAgents().begin();
    CUnit& first = Army("ALD", capital, {1000, 1000});
    CUnit& second = Army("ALD", capital, {1000});
    plan.TakeArmy(first);
    plan.TakeArmy(second);
    for (const bool retreating : {true, false}) {
        SCOPED_TRACE(retreating ? "one retreats" : "both idle");
        second.SetRetreating(retreating);
        m_poster.posted.clear();
        plan.OnArmyArrived(first);
        EXPECT_EQ(m_poster.Count<CMergeUnitsCommand>(), retreating ? 0 : 1);
        for (const auto& command : m_poster.posted)
            if (dynamic_cast<const CMergeUnitsCommand*>(command.get()) != nullptr)
                EXPECT_TRUE(command->IsValid());
    }
}

// The merges of one day are carried out after it, in order: an army that a
// merge of the day takes in is gone by the time a later merge of the same
// day would name it. Whether the same plan meets the army again (a second
// arrival, its step) or another plan holds it by then, only the first merge
// is posted, and every command posted is accepted when the day's commands
// run. The keeper stays free to take in an army that arrives later that day.
TEST_F(MilitaryPlanningTest, AnArmyMergedAwayIsNotNamedByAnotherMergeOfTheSameDay)
{
    const int32_t capital = Country("ALD").GetCapital();
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed to another plan" : "one plan");
        CAIKing& king = King("ALD");
        CAIArmy& plan = **king.GetArmyAgents().begin();
        auto other = std::make_unique<CAIArmy>(king, capital);
        other->SetParent(&king);
        other->Start();
        CUnit& first = Army("ALD", capital, {1000, 1000});
        CUnit& second = Army("ALD", capital, {1000});
        plan.TakeArmy(first);
        plan.TakeArmy(second);
        m_poster.posted.clear();
        plan.OnArmyArrived(first);
        plan.OnArmyArrived(second);
        if (handedOver) {
            CUnit& own = Army("ALD", capital, {1000});
            other->TakeArmy(own);
            other->TakeArmy(second);
            other->OnArmyArrived(second);
        } else {
            plan.Update();
        }
        ASSERT_EQ(m_poster.Count<CMergeUnitsCommand>(), 1);
        CUnit& late = Army("ALD", capital, {1000});
        plan.TakeArmy(late);
        plan.OnArmyArrived(late);
        ASSERT_EQ(m_poster.Count<CMergeUnitsCommand>(), 2);
        // The day's commands, as every machine carries them out.
        int32_t refused = 0;
        for (const auto& command : m_poster.posted)
            if (dynamic_cast<const CMergeUnitsCommand*>(command.get()) != nullptr) {
                if (command->IsValid())
                    command->Execute();
                else
                    ++refused;
            }
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(first.GetSubunitCount(), 4);
        const std::vector<CUnit*> units(Country("ALD").GetUnits().begin(), Country("ALD").GetUnits().end());
        for (CUnit* unit : units)
            DeleteUnit(*unit);
        other.reset();
        m_ai.reset();
    }
}

TEST_F(MilitaryPlanningTest, TakingRegimentsSplitsTheArmyThatHasMoreThanNeeded)
{
    const int32_t capital = Country("ALD").GetCapital();
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& big = Army("ALD", capital, {1000, 1000, 1000, 1000, 1000, 1000});
    CUnit& small = Army("ALD", capital, {1000});
    king.TakeArmy(small);
    king.TakeArmy(big);
    ASSERT_EQ(small.GetAgent(), &king);
    m_poster.posted.clear();
    // One regiment comes whole (the first army of the King's list), the
    // other two are split off the six-regiment army.
    plan.TakeRegiments(king, 3);
    EXPECT_EQ(small.GetAgent(), &plan);
    EXPECT_EQ(big.GetAgent(), &king);
    EXPECT_EQ(m_poster.Count<CCreateUnitCommand>(), 1);
    EXPECT_EQ(m_poster.Count<CTransferSubunitCommand>(), 2);

    // SplitArmy keeps the regiments asked for and sends the rest.
    m_poster.posted.clear();
    plan.SplitArmy(big, 4);
    EXPECT_EQ(m_poster.Count<CCreateUnitCommand>(), 1);
    EXPECT_EQ(m_poster.Count<CTransferSubunitCommand>(), 2);
}
} // namespace

namespace
{
// The land provinces next to the province, across passable borders.
std::vector<int32_t> LandNeighbours(int32_t id)
{
    std::vector<int32_t> found;
    for (const CAdjacency& adjacency : GetAIAdjacencies(*FindProvince(id)))
        if (adjacency.kind != ADJACENCY_IMPASSABLE && FindProvince(adjacency.neighbour)->IsLand())
            found.push_back(adjacency.neighbour);
    return found;
}

// The first province of the country, in its list's order, with one of its
// provinces two land steps away and not next to it (without a port where
// asked), and the neighbour between them; all 0 for none.
struct STwoSteps
{
    int32_t start = 0;
    int32_t middle = 0;
    int32_t goal = 0;
};
STwoSteps TwoLandStepsApart(const char* tag, bool goalWithoutPort)
{
    const CCountry& country = *Tag(tag).GetCountry();
    for (const int32_t id : country.GetOwnedProvinces()) {
        const std::vector<int32_t> near = LandNeighbours(id);
        for (const int32_t next : near)
            for (const int32_t beyond : LandNeighbours(next)) {
                const CProvince& province = *FindProvince(beyond);
                if (beyond != id && province.IsOwnedBy(country.GetTag()) &&
                    (!goalWithoutPort || province.GetPort() == nullptr) &&
                    std::find(near.begin(), near.end(), beyond) == near.end())
                    return {id, next, beyond};
            }
    }
    return {};
}

// The provinces pass to Westmark, owned and held.
void GiveToWestmark(const std::vector<int32_t>& provinces)
{
    for (const int32_t id : provinces) {
        FindProvince(id)->SetOwner(Tag("WES"), GetToday(), false, false);
        FindProvince(id)->SetController(Tag("WES"), GetToday(), false);
    }
}

// The goals given, then Westmark's provinces, up to eight in all.
std::vector<int32_t> WithWestmarkGoals(std::vector<int32_t> goals)
{
    for (const int32_t id : Tag("WES").GetCountry()->GetOwnedProvinces())
        if (goals.size() < 8)
            goals.push_back(id);
    return goals;
}

TEST_F(MilitaryPlanningTest, AnArmyShutInByLandItMayNotEnterReachesOnceAWayOpens)
{
    // An Aldmoor province whose land neighbours all pass to Westmark, and an
    // Aldmoor province two steps away behind one of them.
    const auto [start, middle, goal] = TwoLandStepsApart("ALD", false);
    ASSERT_NE(goal, 0);
    for (const int32_t id : LandNeighbours(start)) {
        Province(id).SetOwner(Tag("WES"), GetToday(), false, false);
        Province(id).SetController(Tag("WES"), GetToday(), false);
        ASSERT_FALSE(Country("ALD").CanEnterProvince(Province(id)));
    }
    // Another goal beyond the same walls, asked while the first is barred.
    const int32_t other = Country("ALD").GetCapital() != start && Country("ALD").GetCapital() != goal
                              ? Country("ALD").GetCapital()
                              : goal;
    CAIArmy& plan = PlanLeadingArmy("ALD", start, {1000, 1000});
    ASSERT_NE(plan.GetMainArmy(), nullptr);
    CCountryRelation& relation = Country("ALD").GetRelation(Tag("WES"));

    EXPECT_FALSE(plan.CanReachByLand(Province(goal), false));
    EXPECT_FALSE(plan.CanReachByLand(Province(other), false));
    EXPECT_FALSE(plan.CanReachByLand(Province(goal), false));
    // Access through the walls opens the way; taking it back closes it.
    relation.SetMilitaryAccess(true);
    EXPECT_TRUE(plan.CanReachByLand(Province(goal), false));
    relation.SetMilitaryAccess(false);
    EXPECT_FALSE(plan.CanReachByLand(Province(goal), false));
    // So does a war with the country holding them.
    War("ALD", "WES");
    EXPECT_TRUE(plan.CanReachByLand(Province(goal), false));
}

// Asked with the reach mapped from where the main army stands, the land
// test answers as without it, for goals inside and outside the walls while
// they close, open by access and open by war; a reach mapped elsewhere is
// not trusted.
TEST_F(MilitaryPlanningTest, TheLandTestAnswersAlikeWithTheArmysReach)
{
    const auto [start, middle, goal] = TwoLandStepsApart("ALD", false);
    ASSERT_NE(goal, 0);
    CAIArmy& plan = PlanLeadingArmy("ALD", start, {1000, 1000});
    ASSERT_NE(plan.GetMainArmy(), nullptr);
    CUnit& army = *plan.GetMainArmy();
    const std::vector<int32_t> goals = WithWestmarkGoals({goal, middle, start, Country("ALD").GetCapital()});
    const auto compare = [&](const char* stage) {
        SPathReach reach;
        plan.MapLandReach(reach);
        int32_t reached = 0;
        for (const int32_t id : goals) {
            const bool plain = plan.CanReachByLand(Province(id), false);
            EXPECT_EQ(plan.CanReachByLand(Province(id), false, reach), plain) << stage << ", goal " << id;
            reached += plain ? 1 : 0;
        }
        return reached;
    };
    const int32_t open = compare("open");
    GiveToWestmark(LandNeighbours(start));
    EXPECT_LT(compare("walled in"), open);
    // A reach mapped from another place is put aside for a fresh search.
    SPathReach elsewhere;
    CCautiousPathFinder().MapReach(CUnitPathView(army), Province(goal), elsewhere);
    EXPECT_EQ(plan.CanReachByLand(Province(goal), false, elsewhere), plan.CanReachByLand(Province(goal), false));
    Country("ALD").GetRelation(Tag("WES")).SetMilitaryAccess(true);
    EXPECT_GT(compare("with access"), 0);
    Country("ALD").GetRelation(Tag("WES")).SetMilitaryAccess(false);
    War("ALD", "WES");
    EXPECT_GT(compare("at war"), 0);
}

// Every way over land to a goal three steps away passes three unowned
// provinces while the land around the army has no owner; the answer comes
// afresh once the land gets one (and goes once it loses it again).
TEST_F(MilitaryPlanningTest, AnArmyBeyondThreeUnownedProvincesReachesOnceTheLandIsOwned)
{
    // An Aldmoor province with a land province three steps away and no
    // nearer, by the steps LandNeighbours gives.
    const CCountry& aldmoor = Country("ALD");
    int32_t start = 0;
    int32_t goal = 0;
    for (const int32_t id : aldmoor.GetOwnedProvinces()) {
        std::vector<int32_t> steps(static_cast<size_t>(GetMap()->GetProvinceCount()), -1);
        std::vector<int32_t> open{id};
        steps[static_cast<size_t>(id)] = 0;
        for (size_t i = 0; i < open.size() && goal == 0; ++i)
            for (const int32_t next : LandNeighbours(open[i]))
                if (steps[static_cast<size_t>(next)] < 0) {
                    steps[static_cast<size_t>(next)] = steps[static_cast<size_t>(open[i])] + 1;
                    open.push_back(next);
                    if (steps[static_cast<size_t>(next)] == 3)
                        goal = next;
                }
        if (goal != 0) {
            start = id;
            break;
        }
    }
    ASSERT_NE(goal, 0);
    std::vector<int32_t> land;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
        if (id != start && FindProvince(id) != nullptr && FindProvince(id)->IsLand())
            land.push_back(id);
    const auto ownAll = [&](const CCountryTag& owner) {
        for (const int32_t id : land)
            if (id != goal)
                Province(id).SetOwner(owner, GetToday(), false, false);
    };
    Province(goal).SetOwner(CCountryTag(), GetToday(), false, false);
    ownAll(CCountryTag());
    CAIArmy& plan = PlanLeadingArmy("ALD", start, {1000, 1000});
    ASSERT_NE(plan.GetMainArmy(), nullptr);
    ASSERT_TRUE(aldmoor.CanEnterProvince(Province(goal)));

    EXPECT_FALSE(plan.CanReachByLand(Province(goal), false));
    // Only the goal is left without an owner: it alone is passed.
    ownAll(Tag("ALD"));
    EXPECT_TRUE(plan.CanReachByLand(Province(goal), false));
    SPathReach reach;
    plan.MapLandReach(reach);
    EXPECT_TRUE(plan.CanReachByLand(Province(goal), false, reach));
    ownAll(CCountryTag());
    EXPECT_FALSE(plan.CanReachByLand(Province(goal), false));
}

// Asked again and again while the land on the way changes hands, loses its
// owner, is barred and opens again, the land test answers as a fresh
// cautious search and its count of unowned provinces do, for goals of ours
// and of the neighbour's.
TEST_F(MilitaryPlanningTest, TheLandTestAnswersAsAFreshSearchWhileTheWayChanges)
{
    // Named, not bound: the lambdas below capture them.
    const STwoSteps steps = TwoLandStepsApart("ALD", false);
    const int32_t start = steps.start;
    const int32_t middle = steps.middle;
    const int32_t goal = steps.goal;
    ASSERT_NE(goal, 0);
    CAIArmy& plan = PlanLeadingArmy("ALD", start, {1000, 1000});
    ASSERT_NE(plan.GetMainArmy(), nullptr);
    CUnit& army = *plan.GetMainArmy();
    const std::vector<int32_t> goals = WithWestmarkGoals({goal, middle, Country("ALD").GetCapital()});
    const auto fresh = [&](int32_t id) {
        const CProvince& target = Province(id);
        CList<int32_t> path;
        if (!CCautiousPathFinder().FindPath(CUnitPathView(army), Province(start), target, path))
            return false;
        if (target.GetPort() == nullptr && target.IsOwnedBy(Tag("ALD")))
            return true;
        return std::count_if(path.begin(), path.end(), [](int32_t step) { return !FindProvince(step)->HasOwner(); }) <= 2;
    };
    int32_t reached = 0;
    int32_t missed = 0;
    const auto compare = [&](const char* stage) {
        for (int round = 0; round < 2; ++round)
            for (const int32_t id : goals) {
                const bool expected = fresh(id);
                EXPECT_EQ(plan.CanReachByLand(Province(id), false), expected) << stage << ", goal " << id;
                (expected ? reached : missed) += 1;
            }
    };
    compare("open");
    // The way through the middle loses its owner, then the land around the
    // start does too: the unowned provinces on the way add up.
    Province(middle).SetOwner(CCountryTag(), GetToday(), false, false);
    compare("middle unowned");
    const std::vector<int32_t> around = LandNeighbours(start);
    for (const int32_t id : around)
        Province(id).SetOwner(CCountryTag(), GetToday(), false, false);
    compare("around unowned");
    // Westmark takes the land around the start: it is barred until access
    // or a war opens it.
    GiveToWestmark(around);
    compare("walled in");
    Country("ALD").GetRelation(Tag("WES")).SetMilitaryAccess(true);
    compare("with access");
    Country("ALD").GetRelation(Tag("WES")).SetMilitaryAccess(false);
    compare("access withdrawn");
    War("ALD", "WES");
    compare("at war");
    EXPECT_GT(reached, 0);
    EXPECT_GT(missed, 0);
}

TEST_F(MilitaryPlanningTest, AnArmysOwnPathShowsAWayOverLandOnlyWhileItsStepsStayOpen)
{
    // An Aldmoor province, a land neighbour, and an Aldmoor province without
    // a port behind it that is not next to the first.
    const auto [start, middle, goal] = TwoLandStepsApart("ALD", true);
    ASSERT_NE(goal, 0);
    CAIArmy& plan = PlanLeadingArmy("ALD", start, {1000, 1000});
    ASSERT_NE(plan.GetMainArmy(), nullptr);
    CUnit& army = *plan.GetMainArmy();
    CList<int32_t> path;
    path.PushBack(middle);
    path.PushBack(goal);
    army.AddMovement(path, true);
    ASSERT_EQ(army.GetDestination(), &Province(goal));
    EXPECT_TRUE(plan.CanReachByLand(Province(goal), false));
    // Every way out of the start, the army's own path included, passes to
    // Westmark: no way leads there whatever path the army holds.
    GiveToWestmark(LandNeighbours(start));
    EXPECT_FALSE(plan.CanReachByLand(Province(goal), false));
    Country("ALD").GetRelation(Tag("WES")).SetMilitaryAccess(true);
    EXPECT_TRUE(plan.CanReachByLand(Province(goal), false));
}

TEST_F(MilitaryPlanningTest, AMoveOrdersTheSearchedPathStepByStepUnlessTheArmyCannotMove)
{
    const auto [start, middle, goal] = TwoLandStepsApart("ALD", false);
    ASSERT_NE(goal, 0);
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& army = Army("ALD", start, {1000});
    // An army without regiments cannot move; friends around the start let
    // it hold any first step, so that only its own state stops it.
    CUnit& empty = Army("ALD", start, {});
    for (const int32_t id : LandNeighbours(start))
        Army("ALD", id, {1000});
    CList<int32_t> searched;
    CCautiousPathFinder rules;
    ASSERT_TRUE(rules.FindPath(CUnitPathView(army), Province(start), Province(goal), searched));
    ASSERT_FALSE(searched.IsEmpty());

    m_poster.posted.clear();
    EXPECT_EQ(plan.MoveArmy(army, Province(goal), 0), AI_MOVE_ORDERED);
    std::vector<int32_t> ordered;
    for (const auto& command : m_poster.posted)
        if (const auto* order = dynamic_cast<const CMoveOrderCommand*>(command.get()))
            ordered.push_back(order->GetProvince());
    EXPECT_EQ(ordered, std::vector<int32_t>(searched.begin(), searched.end()));
    ASSERT_NE(plan.FindUnitOrder(army.GetId()), nullptr);
    EXPECT_EQ(plan.FindUnitOrder(army.GetId())->target, goal);

    m_poster.posted.clear();
    EXPECT_EQ(plan.MoveArmy(empty, Province(goal), 0), AI_MOVE_CANNOT_MOVE);
    EXPECT_EQ(m_poster.Count<CMoveOrderCommand>(), 0);
    EXPECT_EQ(plan.FindUnitOrder(empty.GetId()), nullptr);
}

TEST_F(MilitaryPlanningTest, AnArmyTooBigForItsShipsIsSplitToTheirCapacityBeforeItBoards)
{
    // Dunharrow (4) is Aldmoor's port on the Northern Narrows; Redmarsh
    // (18), a port beyond Northreach, lies across the water, in a territory
    // that does not border Aldmoor's.
    const int32_t port = 4;
    const int32_t across = 18;
    ASSERT_EQ(Province(port).GetTerritory()->GetBorderCount(Province(across).GetTerritory()), 0);
    ASSERT_TRUE(Province(port).IsOwnedBy(Tag("ALD")));
    ASSERT_NE(Province(port).GetPort(), nullptr);
    const int32_t zone = Province(port).GetPort()->GetSeaZone();
    War("ALD", "RED");
    CAIKing& king = King("ALD");
    CAIArmy& plan = **king.GetArmyAgents().begin();
    CUnit& army = Army("ALD", port, {1000, 1000, 1000, 1000, 1000, 1000});
    plan.TakeArmy(army);
    auto navy = std::make_unique<CNavy>(CId());
    for (int32_t i = 0; i < 4; ++i) {
        auto ship = std::make_unique<CShip>(CId());
        ship->SetType(CSubunitTypeDatabase::GetInstance().Find("triremes"));
        navy->AddSubunit(std::move(ship));
    }
    CUnit& fleet = *navy;
    Country("ALD").AddUnit(std::move(navy));
    fleet.SetLocation(zone);
    ASSERT_TRUE(plan.TakeNavy(fleet));

    plan.SetTransportTarget(across, false);
    EXPECT_EQ(king.GetArmyTarget(*army.AsArmy()), across);
    m_poster.posted.clear();
    plan.DoTransport();
    // The main army stands in the staging port with one navy of four ships
    // there: it keeps four regiments, and the two others go to a new army.
    EXPECT_TRUE(plan.IsLandingMode());
    EXPECT_EQ(m_poster.Count<CCreateUnitCommand>(), 1);
    EXPECT_EQ(m_poster.Count<CTransferSubunitCommand>(), 2);
    // Once the commands have run as on every machine, the army boards.
    std::vector<std::unique_ptr<CCommand>> due = std::move(m_poster.posted);
    m_poster.posted.clear();
    for (const auto& command : due)
        if (command->IsValid())
            command->Execute();
    ASSERT_EQ(army.GetSubunitCount(), 4);
    plan.Update();
    EXPECT_EQ(plan.GetArmies()->GetCount(), 2); // the split-off army came
    EXPECT_EQ(plan.GetMainArmy(), &army);
    bool boards = false;
    for (const auto& command : m_poster.posted)
        if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(command.get()))
            boards = boards || (move->GetProvince() == zone && move->IsValid());
    EXPECT_TRUE(boards);

    // A target nobody fights for ends the transport.
    plan.SetTransportTarget(Country("WES").GetCapital(), false);
    plan.DoTransport();
    EXPECT_EQ(plan.GetTransportTarget(), 0);
}
} // namespace
