// Battles and sieges on the sample world: the damage table and the battle
// line, deployment, the roll modifiers, overrun, sieges by phase and by
// assault, captures after a naval battle, battle results, the combat
// manager's recheck after a peace, and the "combat" save block.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/map/provincetemplate.h"
#include "game/military/battleresult.h"
#include "game/military/combatmanager.h"
#include "game/military/unitlist.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

#include <set>

namespace
{
using economytest::Fixed;

// The recorded ends of the seeded battles and sieges.
constexpr int32_t kLandDays = 16;
// The number of random draws is recorded beside the days and strengths, so a change that only adds
// or drops a draw shows up as well.
constexpr int32_t kLandDraws = 43;
// In thousandths, in the unit's own subunit order, with 1000 for a full regiment. Four of the five
// attackers lost 34 each and the last ended untouched.
const std::vector<int32_t> kLandStrengths = {966, 966, 966, 966, 1000};
const std::vector<int32_t> kLandDefenderStrengths = {735, 735, 735, 735};
constexpr int32_t kSurrenderDays = 181;
constexpr int32_t kSurrenderDraws = 6;
const std::vector<int32_t> kSurrenderStrengths = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
constexpr int32_t kAssaultDays = 167;
constexpr int32_t kAssaultDraws = 13;
// Each of the eight regiments pays 31 thousandths for the assault, where the siege that ends by
// surrender costs them nothing.
const std::vector<int32_t> kAssaultStrengths = {969, 969, 969, 969, 969, 969, 969, 969};
constexpr int32_t kNavalDays = 22;
constexpr int32_t kNavalDraws = 122;
const std::vector<int32_t> kNavalStrengths = {893, 1000, 922, 980};
// Every ship of the defender sank.
const std::vector<int32_t> kNavalDefenderStrengths = {};

// Fixture for battles with real ids and a fixed random seed. Countries own the units, while the
// fixture owns the wars and the commanders, so those last until TearDown. Combats are either run
// by the combat manager or built by hand in a test, which must then detach them itself.
class CombatTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        SetSystem(std::make_unique<CWinSystem>());
        // Every recorded day, draw and strength above depends on this seed and on a count that
        // starts from zero for each test. A different seed means recording them all again.
        GetSystem()->SetRandomSeed(4512);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        m_game.date = countrytest::Date("480.1.1");
        // EndBattle does nothing while this is false, so without it no battle here could finish.
        m_game.inGame = true;
    }
    void TearDown() override
    {
        // The manager goes first, while the wars, commanders and units its combats may point to
        // still exist. The id tables go last, after the base teardown and not in mirror order,
        // because units handed to the countries are registered in them and outlive this body.
        CCombatManager::Destroy();
        m_wars.clear();
        m_characters.clear();
        DeleteSystem();
        EconomyTest::TearDown();
        FreeIdTables();
    }

    // Wars are appended and stay until TearDown, so m_wars.front() is the first one a test
    // declared. Holding them by pointer keeps the returned reference valid when the vector grows.
    CWar& War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
        return *m_wars.back();
    }
    // A unit registered under an id of its own, with registered subunits.
    CUnit& Unit(const char* country, bool navy, int32_t location, int32_t count, const char* type)
    {
        std::unique_ptr<CUnit> unit;
        // One counter numbers units, subunits and characters alike, so no number repeats within a
        // test whatever the id's type.
        const CId id(43, m_nextId++);
        if (navy)
            unit = std::make_unique<CNavy>(id);
        else
            unit = std::make_unique<CArmy>(id);
        for (int32_t i = 0; i < count; ++i) {
            std::unique_ptr<CSubunit> subunit;
            const CId subunitId(CSubunit::ID_TYPE, m_nextId++);
            if (navy)
                subunit = std::make_unique<CShip>(subunitId);
            else
                subunit = std::make_unique<CRegiment>(subunitId);
            subunit->SetType(&Type(type));
            subunit->SetName("S" + std::to_string(subunitId.GetNumber()));
            // Thousandths again: a morale of 3.000, which counts as unbroken in the overrun test.
            subunit->SetMorale(Fixed(3000));
            unit->AddSubunit(std::move(subunit));
        }
        // The reference is taken before the pointer moves to the country; the unit itself stays at
        // the same address. It dangles once the unit is deleted, so tests that may lose a unit
        // keep its id instead. Placing a unit is not enough for a fight: the tests call
        // UnitArrived or StartCombat themselves.
        CUnit& held = *unit;
        Country(country).AddUnit(std::move(unit));
        held.SetLocation(location);
        return held;
    }
    // The unit gets only an id reference to the character, which must therefore stay alive in
    // m_characters. Call this once the unit has its owner, since the character takes its country
    // from there.
    CCharacter& Commander(CUnit& unit, int32_t martial, int32_t charisma)
    {
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, m_nextId++)));
        CCharacter& character = *m_characters.back();
        character.SetCountryTag(unit.GetOwner());
        character.SetMartial(martial);
        character.SetCharisma(charisma);
        unit.BindLeader(CIdRef(character.GetId(), "general"));
        return character;
    }
    // A land neighbour of the province held by another country.
    static int32_t ForeignNeighbour(int32_t id)
    {
        for (const int32_t other : LandNeighbours(id))
            if (!(Province(other).GetOwner() == Province(id).GetOwner()))
                return other;
        return 0;
    }
    static CCombatManager& Manager() { return CCombatManager::GetInstance(); }
    static std::vector<int32_t> Strengths(const CUnit& unit)
    {
        std::vector<int32_t> values;
        for (const auto& subunit : unit.GetSubunits())
            values.push_back(subunit->GetStrength().GetThousandths());
        return values;
    }
    // Days of the combat manager until no combat is left, at most the
    // limit; the days run.
    int32_t RunCombats(int32_t limit)
    {
        // Stops at the first day without combats. A return value equal to the limit may mean that
        // the limit cut the run short, which is why callers expect fewer days than they allowed.
        int32_t days = 0;
        while (!Manager().GetCombats().empty() && days < limit) {
            m_game.date = CDate::FromHours(m_game.date.GetHours() + CDate::kHoursPerDay);
            Manager().DailyUpdate();
            // Units wiped out during the update are only scheduled for deletion and go here, when
            // the manager has finished its day. From this point a reference to such a unit is no
            // longer valid.
            DeleteScheduledUnits();
            ++days;
        }
        return days;
    }
    static std::string WriteManager() { return countrytest::Written(Manager(), false); }
    // A sea zone neighbouring the land province.
    static int32_t SeaNeighbourOf(int32_t land)
    {
        // Province ids from GetSeaStart upwards are sea zones. The first one in adjacency order is
        // returned, and 0 when the province has no coast, so callers assert against 0.
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(land);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (place.GetNeighbourId(i) >= GetMap()->GetSeaStart())
                return place.GetNeighbourId(i);
        return 0;
    }

    std::vector<std::unique_ptr<CWar>> m_wars;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    uint32_t m_nextId = 1;
};

TEST(CombatRulesTest, TheDamageTableAndTheLineOrderFollowTheirTables)
{
    // Damage is in thousandths. The pairs reach past both ends of the table: -5 gives the same
    // 0.010 as -2, and 15 the same 0.600 as 12, so an extreme roll stays within the table.
    const std::vector<std::pair<int32_t, int32_t>> damage = {
        {-5, 10}, {-2, 10}, {-1, 20}, {0, 30}, {1, 50}, {2, 50}, {3, 100}, {7, 300}, {11, 500}, {12, 600}, {15, 600}};
    for (const auto& [roll, thousandths] : damage)
        EXPECT_EQ(GetRollDamage(roll), Fixed(thousandths)) << roll;
    std::vector<int32_t> line;
    // The line fills outwards from slot 16, alternating below and above: an even k gives 16 + k /
    // 2 and an odd k gives 16 - (k + 1) / 2. So k = 28 lands on slot 30 and k = 29 on slot 1.
    for (int32_t k = 0; k < 30; ++k)
        line.push_back(GetLineSlot(k));
    EXPECT_THAT(std::vector<int32_t>(line.begin(), line.begin() + 6), testing::ElementsAre(16, 15, 17, 14, 18, 13));
    EXPECT_EQ(line[28], 30);
    EXPECT_EQ(line[29], 1);
    // Thirty distinct slots for thirty values of k, so no two regiments are sent to the same
    // place.
    EXPECT_EQ(std::set<int32_t>(line.begin(), line.end()).size(), 30u);
}

TEST_F(CombatTest, DeploymentFillsTheRowsFromTheCentre)
{
    War("ALD", "EAS");
    struct Case
    {
        int32_t infantry;
        int32_t cavalry;
        int32_t enemy;
        int32_t front;    // occupied front slots
        int32_t back;     // occupied back slots
        int32_t reserves;
    };
    // 20 infantry and 20 cavalry against 40: 16 infantry in front, 4 behind
    // them, 14 cavalry on the wings and 6 behind the first of them. 10
    // infantry against 3 regiments: 3 in front, 3 behind, 4 waiting.
    for (const Case c : {Case{20, 20, 40, 30, 10, 0}, Case{10, 0, 3, 3, 3, 4}}) {
        // Built by hand rather than through the manager, so one side can be deployed and looked at
        // before any day is fought. Units of the first case still stand in province 6 during the
        // second, but the combat knows only those added to it.
        auto combat = std::make_shared<CLandCombat>();
        CUnit& foot = Unit("ALD", false, 6, c.infantry, "hoplites");
        combat->AddAttacker(foot);
        if (c.cavalry > 0)
            combat->AddAttacker(Unit("ALD", false, 6, c.cavalry, "companion_cavalry"));
        combat->AddDefender(&Unit("EAS", false, 6, c.enemy, "levy_spearmen"));
        auto& side = static_cast<CLandCombatSide&>(combat->GetAttacker());
        side.Deploy(static_cast<CLandCombatSide&>(combat->GetDefender()));
        int32_t front = 0;
        int32_t back = 0;
        // Slot 0 is walked too, although the line order hands out 1 to 30, so a regiment put there
        // by mistake would upset the count. Front, back and reserves together account for every
        // regiment: 30 + 10 + 0 = 40 and 3 + 3 + 4 = 10.
        for (int32_t slot = 0; slot <= 30; ++slot) {
            front += side.GetFront(slot) != nullptr;
            back += side.GetBack(slot) != nullptr;
        }
        EXPECT_EQ(front, c.front) << c.infantry;
        EXPECT_EQ(back, c.back) << c.infantry;
        EXPECT_EQ(static_cast<int32_t>(side.GetReserves().size()), c.reserves) << c.infantry;
        // Sixteen is the infantry's share of the first case's front, three the whole front of the
        // second, which is no wider than the enemy. The assertion below is fatal because the slots
        // are dereferenced afterwards.
        const int32_t width = c.infantry == 20 ? 16 : 3;
        for (int32_t k = 0; k < width; ++k)
            ASSERT_NE(side.GetFront(GetLineSlot(k)), nullptr) << k;
        EXPECT_EQ(side.GetFront(GetLineSlot(0))->GetCategory(), SUBUNIT_HEAVY_INFANTRY);
        if (c.cavalry > 0) {
            // The cavalry takes the outer places: k = 16 to 29 are slots 24 to 30 and 7 down to 1,
            // on either side of the infantry in slots 8 to 23.
            for (int32_t k = 16; k < 30; ++k)
                EXPECT_EQ(side.GetFront(GetLineSlot(k))->GetCategory(), SUBUNIT_CAVALRY) << k;
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(side.GetBack(GetLineSlot(k))->GetCategory(), SUBUNIT_HEAVY_INFANTRY) << k;
            // The second row of cavalry starts behind the innermost horsemen: k = 16 to 21 are
            // slots 24, 7, 25, 6, 26 and 5. The back row thus stays empty between the four
            // infantry in the middle and these six.
            for (int32_t k = 16; k < 22; ++k)
                EXPECT_EQ(side.GetBack(GetLineSlot(k))->GetCategory(), SUBUNIT_CAVALRY) << k;
        }
        combat->Detach();
    }
}

TEST_F(CombatTest, FireIsTheCommandersDifferenceUpToFourAndOnlyTheAttackerPaysForTheRiver)
{
    War("ALD", "EAS");
    struct Case
    {
        int32_t ours;
        int32_t theirs;
        int32_t fire; // -1 for no entry
    };
    // The margins are 7, 2, 0 and -5. The first is cut to 4, the second stands as it is, and an
    // equal or weaker commander gets no entry at all rather than a zero.
    for (const Case c : {Case{9, 2, 4}, Case{5, 3, 2}, Case{4, 4, -1}, Case{1, 6, -1}}) {
        auto combat = std::make_shared<CLandCombat>();
        CUnit& attacker = Unit("ALD", false, 6, 1, "hoplites");
        CUnit& defender = Unit("EAS", false, 6, 1, "hoplites");
        Commander(attacker, c.ours, 0);
        Commander(defender, c.theirs, 0);
        combat->AddAttacker(attacker);
        combat->AddDefender(&defender);
        combat->GetAttacker().BuildModifiers(combat->GetDefender());
        combat->GetDefender().BuildModifiers(combat->GetAttacker());
        // Starting from -1 tells a missing entry from one that holds 0.
        int32_t fire = -1;
        for (const auto& [name, value] : combat->GetAttacker().GetModifiers())
            if (name == "fire")
                fire = value;
        EXPECT_EQ(fire, c.fire) << c.ours << " against " << c.theirs;
        // Any other entry, such as one for crossing a river, would fail here. Fire has to be
        // allowed because in the last case the defender's commander is the better one, 6 against
        // 1.
        for (const auto& [name, value] : combat->GetDefender().GetModifiers())
            EXPECT_TRUE(name == "dice" || name == "fire") << name;
        combat->Detach();
    }
}

TEST_F(CombatTest, TheFlankIsMeasuredFromSlotFifteen)
{
    // Kept as the rule has it: the line's centre is slot 16, the flank test
    // counts from 15.
    auto combat = std::make_shared<CLandCombat>();
    War("ALD", "EAS");
    combat->AddAttacker(Unit("ALD", false, 6, 1, "hoplites"));
    combat->AddDefender(&Unit("EAS", false, 6, 4, "hoplites"));
    auto& attacker = static_cast<CLandCombatSide&>(combat->GetAttacker());
    auto& defender = static_cast<CLandCombatSide&>(combat->GetDefender());
    EXPECT_TRUE(attacker.IsOnFlank(defender, 16)); // no enemy front yet
    // Four regiments facing a single one still deploy a front only one wide, so the tests below
    // work with n = 1. The attacker itself is never deployed.
    defender.Deploy(attacker);                     // one regiment faces one
    ASSERT_EQ(defender.GetFront(16) != nullptr, true);
    // n = 1: |slot - 15| >= 1.
    EXPECT_FALSE(attacker.IsOnFlank(defender, 15));
    // Slot 16 holds the only enemy in front, yet it counts as flank because |16 - 15| = 1 reaches
    // n, while slot 15 gives 0 and does not. Moving the measure to the true centre would turn both
    // results round.
    EXPECT_TRUE(attacker.IsOnFlank(defender, 16));
    EXPECT_TRUE(attacker.IsOnFlank(defender, 14));
    combat->Detach();
}

TEST_F(CombatTest, OverrunTakesLessThanTheRatioOfTheEnemy)
{
    War("ALD", "EAS");
    struct Case
    {
        int32_t ratio;
        int32_t defenderStrength; // of one regiment against ten full ones
        bool needBrokenMorale;
        bool overrun;
    };
    // Each case moves on to the next province, 6 to 9, so a defender that survives one case cannot
    // be drawn into the following one.
    int32_t here = 6;
    // A tenth exactly is not overrun; in the first days half is enough, but
    // only against a side whose morale broke.
    for (const Case c : {Case{10, 999, false, true}, Case{10, 1000, false, false}, Case{2, 1000, true, false},
                         Case{2, 1000, false, true}}) {
        CUnit& attacker = Unit("ALD", false, here, 10, "hoplites");
        CUnit& defender = Unit("EAS", false, here, 1, "hoplites");
        // Ten full attackers make 10000. With ratio 10, a strength of 999 gives 9990, which is
        // below that and is overrun, while 1000 gives exactly 10000 and is not. With ratio 2, 1000
        // gives only 2000, but the third case also asks for broken morale and the defender's is
        // untouched.
        defender.GetSubunits().front()->SetStrength(Fixed(c.defenderStrength));
        Manager().StartCombat(Province(here), COMBAT_LAND, attacker, &defender);
        ++here;
        const std::shared_ptr<CCombat> combat = Manager().GetCombats().back();
        // The id is copied first because an overrun defender is deleted a few lines below, and
        // reading it through the reference afterwards would touch freed memory.
        const CId defenderId = defender.GetId();
        EXPECT_EQ(combat->CheckOverrun(c.ratio, c.needBrokenMorale), c.overrun) << c.defenderStrength;
        DeleteScheduledUnits();
        EXPECT_EQ(FindObjectById<CUnit>(defenderId) == nullptr, c.overrun) << c.defenderStrength;
        Manager().DropCombat(combat);
    }
}

TEST_F(CombatTest, TwoHostileArmiesFightUntilOneRetreats)
{
    War("ALD", "EAS");
    const int32_t here = 6;
    CUnit& defender = Unit("EAS", false, here, 3, "hoplites");
    // Alone in the province the unit finds no opponent, so its arrival starts nothing. The second
    // arrival opens the battle, and the unit arriving then becomes the attacker.
    Manager().UnitArrived(defender, Province(here));
    EXPECT_FALSE(defender.IsInCombat());
    CUnit& attacker = Unit("ALD", false, here, 6, "hoplites");
    Manager().UnitArrived(attacker, Province(here));
    ASSERT_TRUE(attacker.IsInCombat());
    ASSERT_TRUE(defender.IsInCombat());
    EXPECT_EQ(attacker.GetCombat(), defender.GetCombat());
    EXPECT_TRUE(Province(here).HasCombat());
    // Kept because the loser may be deleted during the run, after which only a lookup by id can
    // tell whether it still exists.
    const CId defenderId = defender.GetId();

    const int32_t days = RunCombats(200);
    EXPECT_LT(days, 200);
    EXPECT_FALSE(attacker.IsInCombat());
    EXPECT_FALSE(Province(here).HasCombat());
    // The beaten side withdrew or was wiped out; the battle went to the war.
    const CUnit* beaten = FindObjectById<CUnit>(defenderId);
    EXPECT_TRUE(beaten == nullptr || beaten->IsRetreating());
    ASSERT_EQ(m_wars.front()->GetBattles().size(), 1u);
    EXPECT_TRUE(m_wars.front()->GetBattles().front().result->AttackerWon());
}

TEST_F(CombatTest, SeededLandBattleEndsAsRecorded)
{
    War("ALD", "EAS");
    const CId defenderId = Unit("EAS", false, 6, 4, "hoplites").GetId();
    CUnit& attacker = Unit("ALD", false, 6, 5, "hoplites");
    Commander(attacker, 5, 3);
    Manager().UnitArrived(attacker, Province(6));
    ASSERT_TRUE(attacker.IsInCombat());
    // The leader is bound by id only, so these two checks make sure the id resolves for the unit
    // and for its side. Without them a missing commander would show up only as unexplained
    // differences from the recorded numbers.
    ASSERT_NE(attacker.GetCommander(), nullptr);
    ASSERT_NE(attacker.GetCombat()->GetAttacker().GetHighestCommander(), nullptr);
    // Counting starts after the arrival, so a draw made while the battle opens is left out of
    // kLandDraws.
    const int32_t before = GetSystem()->GetRandomCount();
    int32_t days = 0;
    // The days follow the attacker's own state and not the manager's list, so a siege opened after
    // the battle would not add to them.
    while (attacker.IsInCombat() && days < 200) {
        RunCombats(1);
        ++days;
    }
    const int32_t draws = GetSystem()->GetRandomCount() - before;
    ASSERT_NE(FindObjectById<CUnit>(defenderId), nullptr);
    EXPECT_EQ(Strengths(*FindObjectById<CUnit>(defenderId)), kLandDefenderStrengths);
    EXPECT_EQ(days, kLandDays);
    EXPECT_EQ(draws, kLandDraws);
    EXPECT_EQ(Strengths(attacker), kLandStrengths);
}

TEST_F(CombatTest, SeededNavalBattleEndsAsRecorded)
{
    War("ALD", "EAS");
    const int32_t sea = SeaNeighbourOf(6);
    ASSERT_NE(sea, 0);
    const CId defenderId = Unit("EAS", true, sea, 3, "triremes").GetId();
    CUnit& attacker = Unit("ALD", true, sea, 4, "triremes");
    Commander(attacker, 4, 2);
    // Unlike in the land battle, the count is taken before the arrival, so kNavalDraws includes
    // whatever the opening draws. Moving this line could change the recorded number.
    const int32_t before = GetSystem()->GetRandomCount();
    Manager().UnitArrived(attacker, Province(sea));
    ASSERT_TRUE(attacker.IsInCombat());
    ASSERT_EQ(attacker.GetCombat()->GetKind(), COMBAT_NAVAL);
    int32_t days = 0;
    while (attacker.IsInCombat() && days < 200) {
        RunCombats(1);
        ++days;
    }
    const int32_t draws = GetSystem()->GetRandomCount() - before;
    // A fleet that lost every ship is gone.
    const CUnit* defender = FindObjectById<CUnit>(defenderId);
    EXPECT_EQ(defender != nullptr ? Strengths(*defender) : std::vector<int32_t>(), kNavalDefenderStrengths);
    EXPECT_EQ(days, kNavalDays);
    EXPECT_EQ(draws, kNavalDraws);
    EXPECT_EQ(Strengths(attacker), kNavalStrengths);
    EXPECT_FALSE(Province(sea).HasCombat());
    ASSERT_EQ(m_wars.front()->GetBattles().size(), 1u);
}

TEST_F(CombatTest, AFixtureSaveKeepsItsRowsWithinTheirSlots)
{
    War("ALD", "EAS");
    CUnit& attacker = Unit("ALD", false, 6, 2, "hoplites");
    CUnit& defender = Unit("EAS", false, 6, 1, "hoplites");
    const CId first = attacker.GetSubunits()[0]->GetId();
    const CId second = attacker.GetSubunits()[1]->GetId();
    const auto id = [](const CId& i) {
        return "{ id = " + std::to_string(i.GetNumber()) + " type = " + std::to_string(i.GetType()) + " }";
    };
    // The first regiment is saved in slot 40, beyond the last slot 30, and must be dropped; the
    // second, in slot 16, must stay. The defender has no rows at all, and its saved dice of 9 has
    // to come back as 7.
    const std::string text = "land_combat = { location = 6 day = 2 duration = 7 attacker = { dice = 4 unit = " +
                             id(attacker.GetId()) + " front = { 40 = " + id(first) + " 16 = " + id(second) +
                             " } back = { } } defender = { dice = 9 unit = " + id(defender.GetId()) + " } }";
    countrytest::CTextReader reader(text);
    reader.Get().Read(Manager());
    ASSERT_EQ(Manager().GetCombats().size(), 1u);
    const CCombat& combat = *Manager().GetCombats().front();
    const auto& side = static_cast<const CLandCombatSide&>(combat.GetAttacker());
    EXPECT_EQ(side.GetFront(16), attacker.GetSubunits()[1].get());
    int32_t occupied = 0;
    for (int32_t slot = 0; slot <= 30; ++slot)
        occupied += side.GetFront(slot) != nullptr;
    EXPECT_EQ(occupied, 1);
    EXPECT_EQ(combat.GetDefender().GetDice(), 7);
    // Loading must also link the units named in the block back to the combat, not just fill in the
    // combat itself.
    EXPECT_EQ(attacker.GetCombat(), &combat);
    EXPECT_EQ(defender.GetCombat(), &combat);
}

TEST_F(CombatTest, ACombatBlockReadsBackAsItWasWritten)
{
    War("ALD", "EAS");
    const int32_t land = 6;
    Unit("EAS", false, land, 2, "hoplites");
    CUnit& army = Unit("ALD", false, land, 3, "hoplites");
    Manager().UnitArrived(army, Province(land));
    ASSERT_TRUE(army.IsInCombat());

    const int32_t sea = SeaNeighbourOf(6);
    ASSERT_NE(sea, 0);
    Unit("EAS", true, sea, 2, "triremes");
    CUnit& fleet = Unit("ALD", true, sea, 3, "triremes");
    fleet.GetSubunits().front()->SetStrength(Fixed(800));
    Manager().UnitArrived(fleet, Province(sea));
    ASSERT_TRUE(fleet.IsInCombat());

    const int32_t besieged = 7;
    // The garrison is filled before the army arrives, so the siege has something to hold out with
    // and is still there after the day run below.
    Province(besieged).FillGarrison();
    CUnit& besieger = Unit("ALD", false, besieged, 2, "hoplites");
    Manager().UnitArrived(besieger, Province(besieged));
    ASSERT_TRUE(besieger.IsInSiege());
    // The siege was started last, so it is at the back of the list; the cast relies on that order.
    static_cast<CSiegeCombat&>(*Manager().GetCombats().back()).SetAssault(true);
    ASSERT_EQ(Manager().GetCombats().size(), 3u);
    // One day of fighting gives the combats some state to write. The count is asserted again
    // because a combat that ended on that day would leave its block out of the text.
    RunCombats(1);
    ASSERT_EQ(Manager().GetCombats().size(), 3u);

    const std::string written = WriteManager();
    EXPECT_THAT(written, testing::HasSubstr("land_combat"));
    EXPECT_THAT(written, testing::HasSubstr("naval_combat"));
    EXPECT_THAT(written, testing::HasSubstr("siege_combat"));
    EXPECT_THAT(written, testing::HasSubstr("assault=yes"));
    // Clearing drops the combats and frees the units from them, but the units live on in their
    // countries, so the ids in the text can still be found when it is read back.
    Manager().Clear();
    EXPECT_FALSE(army.IsInCombat());
    EXPECT_FALSE(besieger.IsInSiege());
    countrytest::CTextReader reader(written);
    reader.Get().Read(Manager());
    // Comparing text with text covers every written field at once, including ones that no getter
    // is tested for here.
    EXPECT_EQ(WriteManager(), written);
    EXPECT_TRUE(army.IsInCombat());
    EXPECT_TRUE(fleet.IsInCombat());
    EXPECT_TRUE(besieger.IsInSiege());
    EXPECT_TRUE(Province(land).HasCombat());
    EXPECT_TRUE(Province(besieged).HasSiege());
}

TEST_F(CombatTest, APeaceRemovesTheBattleOnTheSameCommand)
{
    CWar& war = War("ALD", "EAS");
    CUnit& defender = Unit("EAS", false, 6, 2, "hoplites");
    CUnit& attacker = Unit("ALD", false, 6, 2, "hoplites");
    Manager().UnitArrived(attacker, Province(6));
    ASSERT_TRUE(attacker.IsInCombat());
    war.End(m_game.date);
    // No day passes between the peace and this call, so the recheck alone must clear the battle.
    // It names only ALD, yet the enemy unit and the province have to be released too.
    Manager().RecheckCountryCombats(Country("ALD"));
    EXPECT_TRUE(Manager().GetCombats().empty());
    EXPECT_FALSE(attacker.IsInCombat());
    EXPECT_FALSE(defender.IsInCombat());
    EXPECT_FALSE(Province(6).HasCombat());
}

TEST_F(CombatTest, SiegePhasesFollowTheModifiers)
{
    War("ALD", "EAS");
    struct Case
    {
        const char* besiegers;
        const char* province;
        int32_t days;
    };
    // The base phase is 30 days and both modifiers lengthen it: 30 x 1.5 = 45 and 30 x 1.2 = 36. A
    // positive siege_speed therefore means a slower siege, despite its name.
    for (const Case c : {Case{"", "", 30}, Case{"siege_speed = 0.5", "", 45}, Case{"", "local_defensive = 0.2", 36}}) {
        CSiegeCombat siege(6);
        CUnit& army = Unit("ALD", false, 6, 1, "hoplites");
        siege.GetAttacker().AddUnit(army);
        if (*c.besiegers != '\0')
            AddModifier(Country("ALD"), c.besiegers);
        if (*c.province != '\0')
            AddModifier(Province(6), c.province);
        EXPECT_EQ(siege.GetPhaseLength(), c.days) << c.besiegers << c.province;
        // The siege is a local object that ends with this pass, while the army lives on in its
        // country, so the two are parted first.
        siege.GetAttacker().RemoveUnit(army, true);
        // Without the resets the besieger's modifier from the second case would still apply in the
        // third, which would then no longer give 36.
        Country("ALD").GetModifier().Reset();
        Province(6).GetModifiers().Reset();
    }
}

TEST_F(CombatTest, AGarrisonOfNinetyNineSurrendersAtThePhaseEnd)
{
    War("ALD", "EAS");
    CUnit& army = Unit("ALD", false, 7, 3, "hoplites");
    Manager().UnitArrived(army, Province(7));
    ASSERT_TRUE(army.IsInSiege());
    auto& siege = static_cast<CSiegeCombat&>(*Manager().GetCombats().front());
    // The garrison is set in thousandths, so 99000 is 99 men. It is set after the arrival so that
    // the siege under way sees the lowered number.
    Province(7).SetGarrison(Fixed(99000));
    ASSERT_EQ(siege.GetGarrisonSize(), 99);
    // One day short of the end, so that the single day run next completes the phase without
    // waiting out the whole of it.
    siege.SetDay(siege.GetPhaseLength() - 1);
    RunCombats(1);
    EXPECT_TRUE(Manager().GetCombats().empty());
    EXPECT_EQ(Province(7).GetController(), Tag("ALD"));
    EXPECT_FALSE(army.IsInSiege());
}

TEST_F(CombatTest, SeededSiegesAreWonBySurrenderAndByAssault)
{
    War("ALD", "EAS");
    // The order matters: the random sequence is not seeded again between the two, so the assault
    // continues from where the surrender left it. Any change in the first siege's draws can also
    // shift the numbers recorded for the second.
    for (const bool assault : {false, true}) {
        // Two provinces are needed because the first one is already in ALD's hands when the
        // assault begins.
        const int32_t here = assault ? 8 : 9;
        Province(here).FillGarrison();
        CUnit& army = Unit("ALD", false, here, 8, "hoplites");
        Manager().UnitArrived(army, Province(here));
        ASSERT_TRUE(army.IsInSiege());
        if (assault)
            army.GetSiege()->SetAssault(true);
        const int32_t before = GetSystem()->GetRandomCount();
        const int32_t days = RunCombats(2000);
        EXPECT_EQ(Province(here).GetController(), Tag("ALD")) << assault;
        const int32_t draws = GetSystem()->GetRandomCount() - before;
        EXPECT_EQ(days, assault ? kAssaultDays : kSurrenderDays) << assault;
        EXPECT_EQ(draws, assault ? kAssaultDraws : kSurrenderDraws) << assault;
        EXPECT_EQ(Strengths(army), assault ? kAssaultStrengths : kSurrenderStrengths) << assault;
    }
}

TEST_F(CombatTest, TheWinnerTakesAtMostTheBudgetAndOneShip)
{
    struct Case
    {
        int32_t navies;
        size_t taken;
    };
    // 12 navies give a budget of 2 (12 / 5) and lose 3 ships; 4 give 1 and
    // lose 2.
    for (const Case c : {Case{12, 3}, Case{4, 2}}) {
        // Each case has a war of its own, ended at the bottom of the loop, so the two countries
        // are not left in two wars at once.
        CWar& war = War("ALD", "EAS");
        const int32_t sea = SeaNeighbourOf(6);
        auto combat = std::make_shared<CNavalCombat>();
        combat->SetLocation(Province(sea));
        CUnit& winner = Unit("ALD", true, sea, 1, "triremes");
        Commander(winner, 200, 0); // every draw captures
        combat->AddAttacker(winner);
        // Two ships in each navy make 24 and 8, far more than can be taken, so the limit and not
        // the supply decides the result.
        for (int32_t i = 0; i < c.navies; ++i)
            combat->AddDefender(&Unit("EAS", true, sea, 2, "triremes"));
        combat->EndBattle(false);
        // The winner's own ship is the 1. Twelve navies give 12 / 5 = 2 and one more, 4 ships in
        // the end; for four navies 4 / 5 would be 0, but the budget is at least 1, so it ends with
        // 3.
        EXPECT_EQ(static_cast<size_t>(winner.GetSubunitCount()), 1 + c.taken) << c.navies;
        combat->Detach();
        war.End(m_game.date);
    }
}

TEST_F(CombatTest, ASecondEndOfTheBattleChangesNothing)
{
    War("ALD", "EAS");
    auto combat = std::make_shared<CLandCombat>();
    combat->SetLocation(Province(6));
    CUnit& attacker = Unit("ALD", false, 6, 2, "hoplites");
    CUnit& defender = Unit("EAS", false, 6, 2, "hoplites");
    combat->AddAttacker(attacker);
    combat->AddDefender(&defender);
    m_game.inGame = false;
    // Outside a running game the call must leave the battle unfinished. Had it been marked as
    // finished here, the real end below would be skipped and no experience given.
    combat->EndBattle(false);
    EXPECT_FALSE(combat->IsFinished());
    m_game.inGame = true;
    combat->EndBattle(false);
    ASSERT_TRUE(combat->IsFinished());
    // Losses 0 on both sides: no result, yet 20 x 0.010 of experience.
    EXPECT_TRUE(m_wars.front()->GetBattles().empty());
    EXPECT_EQ(attacker.GetSubunits().front()->GetExperience(), Fixed(200));
    // A finished battle ignores further calls; otherwise the experience would be given again and
    // reach 0.400.
    combat->EndBattle(false);
    EXPECT_EQ(attacker.GetSubunits().front()->GetExperience(), Fixed(200));
    combat->Detach();
}

TEST(BattleResultTest, HistoryLossesArePercentagesOfTheCountsBeforeThem)
{
    struct Case
    {
        const char* text;
        int32_t losses;
        bool won;
    };
    // Losses are a percentage of all the troop counts together: 10% of 4000 + 1000 is 500, 50% of
    // 100 is 50, and with no counts there is nothing to take a share of. Both "yes" and "win"
    // stand for the attacker's victory, while "no" or no result at all does not.
    for (const Case c : {Case{"result = yes attacker = { militia = 4000 archers = 1000 losses = 10 }", 500, true},
                         Case{"result = win attacker = { losses = 10 }", 0, true},
                         Case{"result = no attacker = { militia = 100 losses = 50 }", 50, false},
                         Case{"attacker = { militia = 100 }", 0, false}}) {
        CBattleResult result;
        countrytest::CTextReader reader(c.text);
        reader.Get().Read(result);
        EXPECT_EQ(result.GetAttacker().GetLosses(), c.losses) << c.text;
        EXPECT_EQ(result.AttackerWon(), c.won) << c.text;
        // Two swaps must bring back the losses and the winner exactly, so a swap that moved one
        // without the other way back would show.
        result.SwapSides();
        result.SwapSides();
        EXPECT_EQ(result.GetAttacker().GetLosses(), c.losses) << c.text;
        EXPECT_EQ(result.AttackerWon(), c.won) << c.text;
    }
}
// The opponent search gives what a walk of the province's units in arrival
// order gives: the first valid opponent, whatever the owners' order, a unit
// that changed hands, one that retreats or one that left.
TEST_F(CombatTest, TheOpponentIsTheFirstValidOneInArrivalOrder)
{
    War("ALD", "EAS");
    const int32_t here = 6;
    CUnit& friendOne = Unit("ALD", false, here, 1, "hoplites");
    CUnit& enemyLate = Unit("EAS", false, here, 1, "hoplites");
    CUnit& neutral = Unit("NOR", false, here, 1, "hoplites");
    CUnit& enemyRetreating = Unit("EAS", false, here, 1, "hoplites");
    CUnit& turned = Unit("NOR", false, here, 1, "hoplites");
    CUnit& friendTwo = Unit("ALD", false, here, 1, "hoplites");
    CUnit& enemyLast = Unit("EAS", false, here, 1, "hoplites");
    // The plain rule written out as a reference: the first unit in the province's order that is a
    // valid opponent. The manager's quicker search must agree with it for every unit present.
    const auto walk = [&](const CUnit& unit) -> CUnit* {
        for (CUnit* other : Province(here).GetUnits())
            if (unit.IsValidOpponent(*other))
                return other;
        return nullptr;
    };
    const auto expectAsWalked = [&](const char* step) {
        for (CUnit* unit : Province(here).GetUnits())
            EXPECT_EQ(Manager().FindOpponent(Province(here), *unit), walk(*unit))
                << step << ": unit " << unit->GetId().GetNumber();
    };
    expectAsWalked("as placed");
    EXPECT_EQ(Manager().FindOpponent(Province(here), friendOne), &enemyLate);
    EXPECT_EQ(Manager().FindOpponent(Province(here), enemyLate), &friendOne);

    enemyRetreating.SetRetreating(true);
    expectAsWalked("one retreats");
    // A unit that changes hands keeps its place: the one placed fifth is now
    // ALD's enemy before the last.
    enemyLate.SetLocation(0);
    // By arrival the order is now friendOne, neutral, the retreating enemy, turned, friendTwo,
    // enemyLast. The retreating one is passed over, so turned is the first enemy ALD's armies
    // meet, ahead of enemyLast.
    turned.SetOwner(Tag("EAS"));
    expectAsWalked("one left, one changed hands");
    EXPECT_EQ(Manager().FindOpponent(Province(here), friendTwo), &turned);
    friendOne.SetLocation(0);
    EXPECT_EQ(Manager().FindOpponent(Province(here), enemyLast), &friendTwo);
    // NOR takes part in no war here, so its unit has no opponent however many others stand around
    // it.
    EXPECT_EQ(Manager().FindOpponent(Province(here), neutral), nullptr);
    expectAsWalked("the first left");
}

// Many armies of one country in one province, each looking for a fight as
// on every day: the search passes over its own country's armies as one
// group, so the checks grow with the number of armies, not its square.
TEST_F(CombatTest, ManyArmiesOfOneCountryInAProvinceAreCheckedLinearly)
{
    War("ALD", "EAS");
    const int32_t here = 6;
    const auto checksOfADay = [&](int32_t armies) {
        std::vector<CUnit*> placed;
        for (int32_t i = 0; i < armies; ++i)
            placed.push_back(&Unit("ALD", false, here, 1, "hoplites"));
        // The counter keeps running over the manager's life, so only the difference between two
        // readings says anything.
        const int64_t before = Manager().GetOpponentChecks();
        for (CUnit* unit : placed)
            Manager().UnitArrived(*unit, Province(here));
        const int64_t checks = Manager().GetOpponentChecks() - before;
        for (CUnit* unit : placed)
            EXPECT_FALSE(unit->IsInCombat());
        // They leave the province for the next count.
        for (CUnit* unit : placed)
            unit->SetLocation(0);
        return checks;
    };
    const int64_t few = checksOfADay(100);
    const int64_t many = checksOfADay(1600);
    // Guards the next line: a counter that never moved would satisfy the upper bound without
    // proving anything.
    EXPECT_GT(few, 0);
    // Sixteen times the armies may cost sixteen times the checks, plus a little slack. A search
    // comparing every army with every other would grow 16 x 16 = 256 times and fail.
    EXPECT_LE(many, 16 * few + 16) << few;

    // An enemy arriving among them meets the first of them at once.
    std::vector<CUnit*> placed;
    for (int32_t i = 0; i < 1000; ++i)
        placed.push_back(&Unit("ALD", false, here, 1, "hoplites"));
    CUnit& enemy = Unit("EAS", false, here, 1, "hoplites");
    const int64_t before = Manager().GetOpponentChecks();
    EXPECT_EQ(Manager().FindOpponent(Province(here), enemy), placed.front());
    // The enemy meets the first of a thousand armies after three checks at most, so the cost of
    // finding a fight does not depend on how many stand there.
    EXPECT_LE(Manager().GetOpponentChecks() - before, 3);
}
} // namespace

