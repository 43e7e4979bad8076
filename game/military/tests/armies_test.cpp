// Armies and navies on the sample world: regiments and ships, their sums and
// texts, upkeep, reinforcement and attrition, the unit lists, the save
// blocks with the armies a navy carries, and the day's march with boarding,
// landing and a closed strait; the tooltip of the units standing together
// and the local player's messages of arrivals and sunken ships.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/definitions/gamesettings.h"
#include "game/map/port.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/unitlist.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

namespace
{
using economytest::Fixed;

// Adds to the economy world what units need: id tables, a system with a fixed random seed, and
// wars that last for one test. The helpers build marches, let days pass and read the posted
// messages.
class ArmiesTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        SetSystem(std::make_unique<CWinSystem>());
        // Seed and count are fixed before the global generator is seeded from them, so each test
        // starts from the same point of the random sequence and can compare the count before and
        // after a draw.
        GetSystem()->SetRandomSeed(4512);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        m_game.date = countrytest::Date("480.1.1");
    }
    // The id tables go last, so they outlive whatever the base class destroys in its own TearDown.
    void TearDown() override
    {
        m_wars.clear();
        CCombatManager::Destroy();
        DeleteSystem();
        EconomyTest::TearDown();
        FreeIdTables();
    }

    // The fixture owns the war and keeps it until TearDown, so a test need not hold it. The first
    // tag attacks, the second defends.
    void War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
    }
    // One day of every country's units, in country order.
    void Days(int32_t count)
    {
        for (int32_t day = 0; day < count; ++day) {
            // The date moves on before the units do, so their update already sees the new day.
            m_game.date = CDate::FromHours(m_game.date.GetHours() + CDate::kHoursPerDay);
            // Walks a copy of the country's units, so a change to the list during DailyUpdate
            // cannot upset the loop. Units of other tags, such as rebels and pirates, are not
            // updated here.
            for (const char* letters : {"ALD", "EAS", "NOR"})
                for (CUnit* unit : std::vector<CUnit*>(Country(letters).GetUnits().begin(), Country(letters).GetUnits().end()))
                    unit->DailyUpdate();
            // Units marked for deletion go after all three countries have moved, which keeps the
            // copied pointers good for the whole day.
            DeleteScheduledUnits();
        }
    }
    static CList<int32_t> Path(std::initializer_list<int32_t> ids)
    {
        CList<int32_t> path;
        for (const int32_t id : ids)
            path.PushBack(id);
        return path;
    }
    // The unit must hold at least one subunit; an empty one has no front to return.
    static CSubunit& First(CUnit& unit) { return *unit.GetSubunits().front(); }
    // A sea zone neighbouring the land province, and the province's port
    // zone when it has one.
    static int32_t SeaNeighbour(int32_t land)
    {
        // Ids from GetSeaStart upwards are sea zones. A port zone takes precedence over other
        // neighbouring zones, and 0 comes back when the province touches no sea.
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(land);
        if (place.GetPortSeaZone() != 0)
            return place.GetPortSeaZone();
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (place.GetNeighbourId(i) >= GetMap()->GetSeaStart())
                return place.GetNeighbourId(i);
        return 0;
    }

    // The messages posted since the last call.
    static std::vector<CMessage> Messages() { return CMessageHandler::GetInstance().TakePosted(); }
    static std::string Variable(const CMessage& message, const char* key)
    {
        const std::string* value = message.GetVariables().Find(key);
        return value != nullptr ? *value : "<none>";
    }

    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST(FormatAmountTest, GroupsThousandsBelowAHundredThousandAndCountsThousandsAbove)
{
    // The cases sit on the edges: 1005 needs its zeros after the comma, 99999 is the last grouped
    // value, 123456 is cut to 123K rather than rounded, and a negative amount gets no comma.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {0, "0"},         {999, "999"},      {1000, "1,000"}, {1005, "1,005"}, {1050, "1,050"},
        {99999, "99,999"}, {100000, "100K"}, {123456, "123K"}, {-1500, "-1500"}};
    for (const auto& [thousandths, text] : cases)
        EXPECT_EQ(FormatAmount(Fixed(thousandths)), text) << thousandths;
}

TEST_F(ArmiesTest, ARegimentAndAShipHoldTheirValuesAndFightAsTheirKindAllows)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& navy = MakeUnit("ALD", true, 1, {"triremes"});
    CSubunit& regiment = First(army);
    CSubunit& ship = First(navy);
    EXPECT_TRUE(regiment.IsRegiment());
    EXPECT_TRUE(ship.IsShip());

    // Strength is held within 0 and 1.000: 1200 is cut to 1000 and -100 raised to 0. Morale, set
    // below, takes 7.500 as it is given.
    regiment.SetStrength(Fixed(1200));
    EXPECT_EQ(regiment.GetStrength(), Fixed(1000));
    regiment.SetStrength(Fixed(-100));
    EXPECT_EQ(regiment.GetStrength(), Fixed(0));
    regiment.SetMorale(Fixed(7500));
    EXPECT_EQ(regiment.GetMorale(), Fixed(7500));

    regiment.SetStrength(Fixed(500));
    ship.SetStrength(Fixed(500));
    // The same strength of 0.500 reads as 500 men for a regiment and as a per cent share for a
    // ship.
    EXPECT_EQ(regiment.GetStrengthText(), "500");
    EXPECT_EQ(ship.GetStrengthText(), "50%");

    // A ship fights at any morale; a regiment needs military define 52.
    ship.SetMorale(Fixed(0));
    regiment.SetMorale(Fixed(0));
    EXPECT_TRUE(ship.CanFight());
    // The expected answer is worked out from the define, so the test holds even if the sample's
    // threshold is zero or less.
    EXPECT_EQ(regiment.CanFight(), GetDefines().GetMilitary(52).GetThousandths() <= 0);
    regiment.SetMorale(GetDefines().GetMilitary(52));
    EXPECT_TRUE(regiment.CanFight());

    // Damage beyond the strength takes exactly what is left.
    regiment.AddDamage(Fixed(800), Fixed(100));
    // Damage is only gathered until ApplyDamage. The 800 waiting against a strength of 500 already
    // count as destruction, although the strength has not changed yet.
    EXPECT_TRUE(regiment.IsDestroyedByDamage());
    EXPECT_EQ(regiment.ApplyDamage(), Fixed(500000)); // 500 men
    EXPECT_EQ(regiment.GetStrength(), Fixed(0));
    ship.AddDamage(Fixed(250), Fixed(0));
    // A regiment reports its losses in men, a ship as a share of its strength: 0.250 here, against
    // 500.000 men above.
    EXPECT_EQ(ship.ApplyDamage(), Fixed(250));
}

TEST_F(ArmiesTest, AMoraleShareBelowThirtyFivePerCentIsPenalised)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    CSubunit& regiment = First(army);
    const int32_t maximum = regiment.GetMaxMorale().GetThousandths();
    // A maximum of zero would make the shares below divide by zero.
    ASSERT_GT(maximum, 0);
    // One share of the maximum morale and the value the fight should count for it. 34999 / 1.5 is
    // 23332.67, which is cut to 23332.
    struct Case
    {
        int32_t share;   // thousandths of a per cent
        int32_t counted; // with the penalty
    };
    // 34.999 % counts as 34.999 / 1.5, 35 % as itself; full strength, no
    // commander.
    for (const Case c : {Case{34999, 23332}, Case{35000, 35000}, Case{100000, 100000}}) {
        // The morale whose share of the maximum is the case's.
        int32_t morale = static_cast<int32_t>(int64_t{c.share} * maximum / 100000);
        // The division above rounds down, so the guess can fall short; this steps up to the
        // smallest morale that reaches the share. With a maximum of 3000 the case 34999 starts at
        // 1049, which gives 34966, and ends at 1050, which gives 35000. That is not the wanted
        // share, so the case is passed over.
        while (int64_t{morale} * 1000 * 100 / maximum < c.share)
            ++morale;
        regiment.SetMorale(Fixed(morale));
        const int64_t share = int64_t{morale} * 100000 / maximum;
        if (share != c.share)
            continue; // the maximum does not give that share exactly
        // The first argument decides whether low morale is penalised: with false the plain share
        // comes back, even below 35 per cent.
        EXPECT_EQ(regiment.GetCombatValue(true, false), Fixed(c.counted)) << c.share;
        EXPECT_EQ(regiment.GetCombatValue(false, false), Fixed(c.share)) << c.share;
    }
}

TEST_F(ArmiesTest, ReinforcementTakesTheSmallestOfRateRoomAndManpower)
{
    CCountry& aldmoor = Country("ALD");
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites", "+hoplites"});
    CArmy& legion = *army.AsArmy();
    const int32_t rate = legion.GetReinforcementRate().GetThousandths();
    // The rate must exceed the 50 that the first regiment lacks; otherwise the rate would set the
    // expected amounts and not the room.
    ASSERT_GT(rate, 50);
    aldmoor.ChangeManpower(Fixed(10000));
    First(army).SetStrength(Fixed(950));
    army.GetSubunits()[1]->SetStrength(Fixed(500));
    // The regular regiment takes its room; the mercenary nothing.
    EXPECT_EQ(army.GetReinforcement(), Fixed(50));
    EXPECT_EQ(army.Reinforce(true), Fixed(50));
    EXPECT_EQ(First(army).GetStrength(), Fixed(1000));
    EXPECT_EQ(army.GetSubunits()[1]->GetStrength(), Fixed(500));

    // Manpower runs out on the way: the first takes what there is.
    CUnit& second = MakeUnit("ALD", false, 1, {"hoplites", "hoplites"});
    First(second).SetStrength(Fixed(900));
    second.GetSubunits()[1]->SetStrength(Fixed(900));
    // Changes the manpower by the difference to 30, whatever the reinforcement above has left of
    // it.
    aldmoor.ChangeManpower(FixedFromThousandths(30 - aldmoor.GetManpower().GetThousandths()));
    ASSERT_EQ(aldmoor.GetManpower(), Fixed(30));
    second.Reinforce(true);
    // Both regiments have room for 100. The first takes all 30 and stands at 930, so nothing is
    // left for the second.
    EXPECT_EQ(First(second).GetStrength(), Fixed(930));
    EXPECT_EQ(second.GetSubunits()[1]->GetStrength(), Fixed(900));

    // At home twice the rate of a foreign province at peace.
    army.SetLocation(6);
    // Province 6 is foreign to Aldmoor. The rate there is doubled for the comparison, instead of
    // halving the home rate, so no rounding can hide a difference.
    EXPECT_EQ(legion.GetReinforcementRate().GetThousandths() * 2, rate);
}

TEST_F(ArmiesTest, UpkeepWeighsTheLoyaltyOfTheSoldiers)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    const int64_t cost = Country("ALD").GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false).GetThousandths();
    // A regiment that follows nobody costs a quarter of its price, the same as one that follows a
    // fully loyal character.
    EXPECT_EQ(army.GetMaintenance(), FixedFromThousandths(cost * 250 / 1000));
    // Soldiers who follow a character cost from a quarter at full loyalty to
    // one and a quarter at none.
    auto general = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 902));
    general->SetCountryTag(Tag("ALD"));
    First(army).SetPersonalLoyalty(general.get());
    // The factor falls in a straight line with loyalty: 1250 less 10 for each per cent, so 50 %
    // gives 750 thousandths of the cost.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{100000, 250}, {0, 1250}, {50000, 750}};
    for (const auto& [loyalty, factor] : cases) {
        general->SetLoyalty(Fixed(loyalty));
        // Makes sure that nothing else shifts the general's loyalty, since the expected upkeep
        // rests on the value just set.
        ASSERT_EQ(general->GetEffectiveLoyalty(), Fixed(loyalty));
        EXPECT_EQ(army.GetMaintenance(), FixedFromThousandths(cost * factor / 1000)) << loyalty;
    }
    // The general is destroyed at the end of the test while the army lives on, so the regiment
    // must let go of him first.
    First(army).ClearPersonalLoyalty();
}

TEST_F(ArmiesTest, AnArmyStarvesOnlyWhenTheArmiesThereOutweighTheSupplyLimit)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    const CProvince& here = Province(1);
    // The limit counts in whole regiments; a fraction of one is dropped.
    const int32_t limit = here.GetSupplyLimit(Tag("ALD")).GetThousandths() / 1000;
    const int32_t weight = here.GetAttrition(Tag("ALD")).GetThousandths();
    // The province's own weight has to be a whole number, or the count of fed regiments below
    // would be off by a part of one.
    ASSERT_EQ(weight % 1000, 0);
    // Regiments up to the limit, less the province's own weight, stand fed.
    const int32_t fed = limit - weight / 1000;
    // Starts at 1 because the army already has a regiment. With a limit of 10 and a weight of 2,
    // seven more are added to make eight.
    for (int32_t i = 1; i < fed; ++i)
        army.AddSubunit(std::make_unique<CRegiment>(CId())).SetType(&Type("hoplites"));
    // The weight now equals the limit exactly, and that is still fed: hunger starts strictly above
    // it.
    EXPECT_EQ(army.GetAttritionRate(), Fixed(0));
    // Friend and foe alike weigh: one regiment more anywhere there starves it.
    MakeUnit("EAS", false, 1, {"hoplites"});
    // GetMaxAttrition counts in whole per cent and the rate in thousandths of one, hence the
    // factor.
    EXPECT_EQ(army.GetAttritionRate(), Fixed(here.GetMaxAttrition() * 1000));
}

// The summed strength of the armies in the province, straight from its
// unit list.
int64_t ListedArmyStrength(const CProvince& province)
{
    // Fleets may lie in the same province, so ships are left out of the sum.
    int64_t sum = 0;
    for (const CUnit* unit : province.GetUnits())
        if (unit->IsArmy())
            sum += unit->GetTotalStrength().GetThousandths();
    return sum;
}

// Forty armies of three countries in one province, just above Aldmoor's
// supply limit there, two of them mercenaries near their end: as the month
// takes them one after another (attrition, then reinforcement), each army's
// rate is the one its province's whole unit list gives at its turn, through
// the turn where Aldmoor's armies no longer starve. The province's sum
// follows every way a regiment or an army comes, goes or changes strength.
TEST_F(ArmiesTest, ACrowdedProvincesAttritionWeighsItsArmiesAsTheyAreAtEachTurn)
{
    constexpr int32_t kProvince = 1;
    constexpr int32_t kArmies = 40;
    CProvince& here = Province(kProvince);
    // Works the rate out anew from the unit list: the strength of the armies, less 1.000 for each
    // point of the commander's martial attribute, plus the province's own weight. Above the limit,
    // cut to whole units, the full maximum attrition applies, otherwise none.
    const auto reference = [&](const CUnit& army) {
        int64_t weight = ListedArmyStrength(here);
        if (const CCharacter* commander = army.GetCommander())
            weight -= int64_t{commander->GetEffectiveAttribute(ATTRIBUTE_MARTIAL)} * 1000;
        weight += here.GetAttrition(army.GetOwner()).GetThousandths();
        const int64_t limit = here.GetSupplyLimit(army.GetOwner()).GetThousandths() / 1000 * 1000;
        return weight > limit ? Fixed(here.GetMaxAttrition() * 1000) : Fixed(0);
    };
    // The province's sum, and its owner groups: each owner's units in
    // arrival order, none gone among them.
    const auto sumsAgree = [&](const char* after) {
        // Compares the sum the province keeps with one counted afresh; the text names the step
        // that put it out.
        EXPECT_EQ(here.GetArmyStrength(), ListedArmyStrength(here)) << after;
        // Counting the grouped units shows that the groups together hold as many units as the
        // province, so an owner without a group would be noticed.
        size_t grouped = 0;
        for (const CProvince::SOwnerUnits& group : here.GetUnitsByOwner()) {
            std::vector<CUnit*> listed;
            for (CUnit* unit : here.GetUnits())
                if (unit->GetOwner().GetIndex() == group.owner)
                    listed.push_back(unit);
            // A group stores each unit with its place; the units alone are compared, and their
            // order must be that of the province's list.
            std::vector<CUnit*> held;
            for (const auto& [place, unit] : group.units)
                held.push_back(unit);
            EXPECT_EQ(held, listed) << after;
            grouped += held.size();
        }
        EXPECT_EQ(grouped, here.GetUnits().size()) << after;
    };
    CNamedModifier hunger("Hunger");
    countrytest::CTextReader reader("max_attrition = 5");
    reader.Get().Read(hunger);
    // The modifier is a local of this test and is taken off again in the last line, before it is
    // destroyed.
    here.GetModifiers().Add(hunger);
    ASSERT_EQ(here.GetMaxAttrition(), 5);
    const int64_t limit = here.GetSupplyLimit(Tag("ALD")).GetThousandths() / 1000 * 1000;
    // One unit above the limit, the province's own weight counted.
    const int64_t wanted = limit + 1000 - here.GetAttrition(Tag("ALD")).GetThousandths();
    std::vector<CUnit*> armies;
    // The pattern of five gives Aldmoor 24 of the 40 armies and the other two countries 8 each. Of
    // the two mercenaries, number 7 is EAS's and number 30 Aldmoor's.
    const char* owners[] = {"ALD", "ALD", "EAS", "ALD", "NOR"};
    for (int32_t i = 0; i < kArmies; ++i)
        armies.push_back(&MakeUnit(owners[i % 5], false, kProvince, {i == 7 || i == 30 ? "+hoplites" : "hoplites"}));
    // This fleet lies among the armies to show that ships add nothing to the province's sum.
    MakeUnit("ALD", true, kProvince, {"triremes", "triremes"});
    sumsAgree("raising");
    // The mercenaries at 0.030, the others sharing the rest alike.
    const int64_t rest = wanted - 2 * 30;
    int64_t shared = 0;
    for (int32_t i = 0; i < kArmies; ++i) {
        const bool mercenary = i == 7 || i == 30;
        // The first armies get one thousandth more until the remainder of the division is used up,
        // so the total is exact. A rest of 9940 gives 22 armies 262 and 16 armies 261.
        const int64_t strength = mercenary ? 30 : rest / (kArmies - 2) + (shared < rest % (kArmies - 2) ? 1 : 0);
        shared += mercenary ? 0 : 1;
        First(*armies[static_cast<size_t>(i)]).SetStrength(Fixed(static_cast<int32_t>(strength)));
    }
    // The turning point depends on the exact total, so the test stops here if the shares do not
    // add up.
    ASSERT_EQ(ListedArmyStrength(here), wanted);
    sumsAgree("setting the strengths");

    m_game.inGame = true;
    // Aldmoor has just 0.010 of manpower, so its reinforcement can hardly make good what attrition
    // takes, and the weight can sink below the limit during the loop.
    Country("ALD").SetManpower(Fixed(10));
    int32_t starved = 0;
    int32_t fed = 0;
    for (CUnit* army : armies) {
        // The rate is checked before this army's own losses but after those of the armies ahead of
        // it; a sum taken once at the start of the month would differ.
        ASSERT_EQ(army->GetAttritionRate(), reference(*army)) << army->GetName();
        // Counts Aldmoor's armies alone, since the total was set one unit above its limit.
        if (army->GetOwner() == Tag("ALD"))
            ++(army->GetAttritionRate().GetThousandths() > 0 ? starved : fed);
        army->ApplyAttrition();
        army->Reinforce(true);
        sumsAgree("a month's turn");
    }
    // Both counts must be above zero. Otherwise the loop never passed the turn from hunger to
    // plenty and the comparison proved less than it should.
    EXPECT_GT(starved, 0);
    EXPECT_GT(fed, 0);
    // The mercenaries left their emptied armies, which go at the day's end.
    DeleteScheduledUnits();
    // From here on the pointers in armies may name deleted units, so the steps below take their
    // units from the province's list.
    sumsAgree("deleting the emptied armies");

    // A regiment changes armies, one comes from outside, another goes.
    CUnit& giver = *here.GetUnits().front();
    CUnit& taker = *here.GetUnits().back();
    taker.AddSubunit(giver.RemoveSubunit(First(giver)));
    sumsAgree("a regiment changing armies");
    taker.AddSubunit(std::make_unique<CRegiment>(CId())).SetType(&Type("hoplites"));
    sumsAgree("a new regiment");
    std::unique_ptr<CSubunit> gone = taker.RemoveSubunit(First(taker));
    sumsAgree("a regiment taken out");
    // Battle damage, a strength set, a full regiment cut to its bound.
    First(taker).AddDamage(Fixed(120), Fixed(0));
    First(taker).ApplyDamage();
    sumsAgree("battle damage");
    First(taker).SetStrength(Fixed(5000));
    sumsAgree("a strength above its bound");
    // Armies leave, arrive and are deleted.
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(kProvince);
    // Finds a land neighbour, one whose id lies below the first sea zone; 0 means none was found.
    int32_t neighbour = 0;
    for (int32_t i = 0; i < place.GetAdjacencyCount() && neighbour == 0; ++i)
        if (place.GetNeighbourId(i) < GetMap()->GetSeaStart())
            neighbour = place.GetNeighbourId(i);
    ASSERT_NE(neighbour, 0);
    CUnit& leaving = *here.GetUnits()[3];
    leaving.SetLocation(neighbour);
    sumsAgree("an army leaving");
    // The arrival has to be counted in the neighbour as well as taken off here.
    EXPECT_EQ(Province(neighbour).GetArmyStrength(), ListedArmyStrength(Province(neighbour)));
    // The strength changes while the army is away, so on its return the province must add the new
    // value and not the one it took off.
    First(leaving).SetStrength(Fixed(1000));
    leaving.SetLocation(kProvince);
    sumsAgree("an army arriving");
    // This only marks the unit; the call after it removes it from the province.
    DeleteUnitNext(*here.GetUnits()[5]);
    DeleteScheduledUnits();
    sumsAgree("an army deleted");
    // SetLocation takes the unit out of the very list being walked, so the loop runs over a copy.
    for (CUnit* unit : std::vector<CUnit*>(here.GetUnits()))
        if (unit->IsArmy())
            unit->SetLocation(neighbour);
    // The fleet stays behind, so the sum has to reach exactly 0 while the province still holds
    // units.
    EXPECT_EQ(here.GetArmyStrength(), 0);
    EXPECT_EQ(Province(neighbour).GetArmyStrength(), ListedArmyStrength(Province(neighbour)));
    here.GetModifiers().Remove(hunger);
}

// The screen lists the player's armies first, the latest first, then the
// others in arrival order; a fleet in the harbour among the others.
TEST_F(ArmiesTest, TheScreensOrderShowsThePlayersArmiesFirstTheLatestFirst)
{
    // The screen's order depends on who plays, so the player must be set before the lists are
    // read.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CUnit& first = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& eastern = MakeUnit("EAS", false, 1, {"hoplites"});
    CUnit& second = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& fleet = MakeUnit("ALD", true, 1, {"triremes"});
    CUnit& northern = MakeUnit("NOR", false, 1, {"hoplites"});
    const CProvince& here = Province(1);
    EXPECT_EQ(here.GetUnits(), (std::vector<CUnit*>{&first, &eastern, &second, &fleet, &northern}));
    // The player's fleet gets no place at the front: it stands between the eastern and the
    // northern army, as it arrived.
    EXPECT_EQ(here.GetDisplayUnits(), (std::vector<CUnit*>{&second, &first, &eastern, &fleet, &northern}));
    first.SetLocation(2);
    fleet.SetLocation(SeaNeighbour(1));
    EXPECT_EQ(here.GetUnits(), (std::vector<CUnit*>{&eastern, &second, &northern}));
    EXPECT_EQ(here.GetDisplayUnits(), (std::vector<CUnit*>{&second, &eastern, &northern}));
    first.SetLocation(1);
    // Coming back counts as a new arrival, so the first army now stands ahead of the second
    // although it was raised earlier.
    EXPECT_EQ(here.GetDisplayUnits(), (std::vector<CUnit*>{&first, &second, &eastern, &northern}));
}

TEST_F(ArmiesTest, ANavyFarFromHomeSuffersMoreEachMonthAtSea)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex(); // computer navies suffer none
    // A sea zone none of whose neighbours Aldmoor holds.
    int32_t far = 0;
    // Stops at the first sea zone that has no neighbour under Aldmoor's control. The id 0 stands
    // for nothing found yet, and the assertion after the loop catches a map without such a zone.
    for (int32_t sea = GetMap()->GetSeaStart(); sea < GetMap()->GetProvinceCount() && far == 0; ++sea) {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(sea);
        bool home = false;
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            home = home || Province(place.GetNeighbourId(i)).GetController() == Tag("ALD");
        if (!home)
            far = sea;
    }
    ASSERT_NE(far, 0);
    CUnit& navy = MakeUnit("ALD", true, far, {"triremes"});
    navy.AsNavy()->SetAtSea(4);
    // The rate is in thousandths of a per cent, so this is 9 % after four months; the test of the
    // sinking ships uses 21 % after ten.
    EXPECT_EQ(navy.GetAttritionRate(), Fixed(9000));
    // In home waters none.
    navy.SetLocation(SeaNeighbour(1));
    // One neighbour under Aldmoor's control makes these home waters, and the rate falls to
    // nothing.
    EXPECT_EQ(navy.GetAttritionRate(), Fixed(0));
}

TEST_F(ArmiesTest, TheAttritionDrawIsTakenInBattleAndForPirates)
{
    CUnit& fighting = MakeUnit("ALD", false, 1, {"hoplites"});
    fighting.SetInCombat(true);
    CUnit& pirates = MakeUnit("PIR", true, SeaNeighbour(1), {"triremes"});
    for (CUnit* unit : {&fighting, &pirates}) {
        // The system counts the random numbers drawn. Each of the two units must use up exactly
        // one, which keeps the random sequence in step for everything that draws after it.
        const int32_t before = GetSystem()->GetRandomCount();
        unit->ApplyAttrition();
        EXPECT_EQ(GetSystem()->GetRandomCount(), before + 1) << unit->GetName();
    }
}

TEST_F(ArmiesTest, TheUnitListsCountAndWeighTheirUnits)
{
    // An empty list has nothing to divide by, so its mean and share must come back as 0, and it
    // does not pass as a list of valid opponents.
    CUnitList empty;
    EXPECT_EQ(empty.CountSubunits(), 0);
    EXPECT_EQ(empty.GetAverageMorale(), Fixed(0));
    EXPECT_EQ(empty.GetMercenaryShareOfArmies(), Fixed(0));
    EXPECT_FALSE(empty.AreAllValidOpponents(nullptr));

    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites", "hoplites", "hoplites", "hoplites"});
    CUnit& small = MakeUnit("ALD", false, 1, {"hoplites"});
    MakeUnit("ALD", true, 1, {"triremes", "triremes"});
    for (const auto& held : army.GetSubunits())
        held->SetMorale(Fixed(1000));
    First(small).SetMorale(Fixed(500));
    CUnitList armies;
    armies.PushBack(&army);
    armies.PushBack(&small);
    // The mean goes by regiments and not by armies: (4 x 1000 + 500) / 5 is 900, where the mean of
    // the two armies would be 750.
    EXPECT_EQ(armies.GetAverageMorale(), Fixed(900));

    // A list can be made straight from the province's units. The strength counts the five full
    // regiments and leaves out the two ships, which appear in the counts.
    const CUnitList here(Province(1).GetUnits());
    EXPECT_EQ(here.CountRegimentsOfArmies(), 5);
    EXPECT_EQ(here.CountShips(), 2);
    EXPECT_EQ(here.CountSubunits(), 7);
    EXPECT_EQ(SumArmyStrength(here), Fixed(5000));
}

TEST_F(ArmiesTest, LoyaltySurvivesATransferWithinTheCountryAndEndsAcrossCountries)
{
    CUnit& from = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& to = MakeUnit("ALD", false, 1, {});
    CUnit& foreign = MakeUnit("EAS", false, 1, {});
    auto general = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 901));
    general->SetCountryTag(Tag("ALD"));
    ASSERT_TRUE(general->IsValid());
    First(from).SetPersonalLoyalty(general.get());
    // The regiment passes by ownership: RemoveSubunit hands it out and AddSubunit takes it in, so
    // the check for loyalty falls to the joining army's country.
    to.AddSubunit(from.RemoveSubunit(First(from)));
    EXPECT_TRUE(First(to).HasPersonalLoyalty());
    foreign.AddSubunit(to.RemoveSubunit(First(to)));
    // The regiment has let go of the general by now, so he can be destroyed at the end of the test
    // without being cleared first.
    EXPECT_FALSE(First(foreign).HasPersonalLoyalty());
}

TEST_F(ArmiesTest, ANavyBlockWithItsArmiesReadsBackAsWritten)
{
    CUnit& navy = MakeUnit("ALD", true, SeaNeighbour(1), {"triremes", "triremes", "triremes"});
    CUnit& army = MakeUnit("ALD", false, SeaNeighbour(1), {"hoplites", "hoplites"});
    // Two regiments on three ships, so the army fits aboard and is saved as a part of its navy.
    navy.AsNavy()->AddCarriedArmy(*army.AsArmy());
    navy.AsNavy()->SetAtSea(2);
    // Target, region, months at sea and a path are given values here so that the block has more to
    // carry than its defaults.
    army.AsArmy()->SetTarget(12);
    army.SetRegion("Latium");
    navy.AddMovement(Path({SeaNeighbour(1)}));

    for (const bool binary : {false, true}) {
        auto copy = std::make_unique<CCountry>(Tag("ALD"));
        copy->CreateRelations();
        // Writes the country, reads the result into the empty copy and writes that again. Equal
        // texts mean that what was written came through the reading unchanged, in the text form
        // and in the binary one.
        const auto [first, second] = countrytest::WriteReadWrite(Country("ALD"), *copy, binary);
        EXPECT_EQ(first, second);
        if (!binary) {
            // The army is written once, inside its navy, with its own keys.
            EXPECT_EQ(first.find("army={"), first.rfind("army={")) << first;
            // The army's keys must come before the navy's own at_sea, which shows that its block
            // stands inside the navy's.
            EXPECT_LT(first.find("target=12"), first.find("at_sea=2")) << first;
            EXPECT_LT(first.find("region=\"Latium\""), first.find("at_sea=2")) << first;
            // A search that fails gives the largest possible position, so the two comparisons
            // above would also pass without any at_sea; this line rules that out.
            EXPECT_NE(first.find("at_sea=2"), std::string::npos) << first;
            EXPECT_EQ(first.find("staging_province"), std::string::npos);
        }
        // Read back, the army is aboard its navy and in its country's list.
        const CNavy* readNavy = nullptr;
        for (const CUnit* unit : copy->GetUnits())
            if (unit->IsNavy())
                readNavy = unit->AsNavy();
        ASSERT_NE(readNavy, nullptr);
        ASSERT_EQ(readNavy->GetCarriedArmies().size(), 1u);
        // The link must hold both ways: the navy lists the army, and the army names the navy as
        // its transport.
        const CArmy* aboard = readNavy->GetCarriedArmies().front();
        EXPECT_EQ(aboard->GetTransport(), readNavy);
        // The cast merely satisfies the parameter of Contains; nothing is changed through the
        // pointer.
        EXPECT_TRUE(copy->GetUnits().Contains(const_cast<CArmy*>(aboard)));
        EXPECT_EQ(readNavy->GetAtSea(), 2);
        copy.reset();
    }
}

TEST_F(ArmiesTest, ANavyOfThreeShipsDrownsTheFirstArmysRegimentBeyondThem)
{
    CUnit& navy = MakeUnit("ALD", true, SeaNeighbour(1), {"triremes", "triremes", "triremes"});
    CUnit& first = MakeUnit("ALD", false, SeaNeighbour(1), {"hoplites", "hoplites"});
    CUnit& second = MakeUnit("ALD", false, SeaNeighbour(1), {"hoplites", "hoplites"});
    navy.AsNavy()->AddCarriedArmy(*first.AsArmy());
    navy.AsNavy()->AddCarriedArmy(*second.AsArmy());
    // Each ship carries one regiment. Four regiments on three ships leave one too many, and it is
    // taken from the army that came aboard first.
    navy.AsNavy()->DrownExcessRegiments();
    EXPECT_EQ(first.GetSubunitCount(), 1);
    EXPECT_EQ(second.GetSubunitCount(), 2);
    // A moving navy takes nobody aboard, however much room it has.
    CUnit& more = MakeUnit("ALD", false, 1, {});
    // The ships are full with three regiments, yet an army without regiments needs no room and may
    // still board.
    EXPECT_TRUE(navy.AsNavy()->CanCarry(*more.AsArmy()));
    // The order alone makes the navy a moving one; no day has to pass before it refuses.
    navy.AddMovement(Path({1}));
    EXPECT_FALSE(navy.AsNavy()->CanCarry(*more.AsArmy()));
}

TEST_F(ArmiesTest, AMarchArrivesOnTheDayItsProgressPassesTheStepCost)
{
    const std::vector<int32_t> neighbours = LandNeighbours(1);
    ASSERT_FALSE(neighbours.empty());
    // The front entry is taken without a check of its owner, so the sample world has to keep this
    // neighbour open to Aldmoor.
    const int32_t next = neighbours.front(); // Aldmoor's own land
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    army.AddMovement(Path({next}));
    const int64_t speed = army.GetSpeed().GetThousandths();
    const int64_t cost = army.GetStepCost().GetThousandths();
    ASSERT_GT(speed, 0);
    // The step completes once the progress is strictly greater than the cost.
    const int32_t days = static_cast<int32_t>(cost / speed + 1);
    // The announced date rounds the days up, and is compared before the march starts. With a cost
    // of 10 and a speed of 3 it lies 4 days ahead, the same as the march takes.
    const CDate arrival = DaysFromToday(static_cast<int32_t>((cost + speed - 1) / speed));
    EXPECT_EQ(army.GetArrivalDate(), arrival);
    // One day short of the goal the army must still stand where it started; the next day brings it
    // across.
    Days(days - 1);
    EXPECT_EQ(army.GetLocation(), 1);
    Days(1);
    EXPECT_EQ(army.GetLocation(), next);
    // On arrival the army remembers where it came from, its path is used up and its progress
    // starts again at zero.
    EXPECT_EQ(army.GetPrevious(), 1);
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(army.GetMovementProgress(), Fixed(0));
}

TEST_F(ArmiesTest, AReplacingOrderKeepsTheProgressOnlyForTheSameFirstStep)
{
    const std::vector<int32_t> neighbours = LandNeighbours(1);
    ASSERT_GE(neighbours.size(), 2u);
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    army.AddMovement(Path({neighbours[0]}));
    // Moves the army directly, without changing the date, just to build up some progress.
    army.UpdateMovement();
    const CFixedPoint progress = army.GetMovementProgress();
    // If one day were enough to arrive, there would be no progress left to compare, so the test is
    // skipped rather than failed.
    if (army.GetLocation() != 1)
        GTEST_SKIP() << "the step is shorter than one day";
    // With true the order replaces the old path; without it the new steps are added at the end.
    // Progress belongs to the step under way, so it survives here and is lost when the first step
    // changes below.
    army.AddMovement(Path({neighbours[0]}), true);
    EXPECT_EQ(army.GetMovementProgress(), progress);
    army.AddMovement(Path({neighbours[1]}), true);
    EXPECT_EQ(army.GetMovementProgress(), Fixed(0));
    // Appending keeps the path and the progress.
    army.AddMovement(Path({neighbours[0]}));
    EXPECT_EQ(army.GetPath(), (std::vector<int32_t>{neighbours[1], neighbours[0]}));
}

TEST_F(ArmiesTest, AnArmyBoardsANavySailsAndLandsWithIt)
{
    // A port of Aldmoor's, and the sea zone in front of it.
    int32_t port = 0;
    for (int32_t id = 1; id <= 5 && port == 0; ++id)
        if (Province(id).GetPort() != nullptr)
            port = id;
    ASSERT_NE(port, 0);
    // The zone comes from the port itself, because the army has to find the navy in exactly this
    // zone.
    const int32_t sea = Province(port).GetPort()->GetSeaZone();
    CUnit& navy = MakeUnit("ALD", true, sea, {"triremes", "triremes"});
    CUnit& army = MakeUnit("ALD", false, port, {"hoplites"});
    // Boarding is an ordinary march: the army is sent into the sea zone and goes aboard a navy of
    // its country that waits there.
    army.AddMovement(Path({sea}));
    // Thirty days is a generous bound for one step; the assertion after it stops the test if the
    // army has not gone aboard by then.
    Days(30);
    ASSERT_TRUE(army.AsArmy()->IsEmbarked());
    EXPECT_EQ(army.AsArmy()->GetTransport(), &navy);
    EXPECT_EQ(army.GetLocation(), sea);
    EXPECT_FALSE(army.IsMoving()); // the rest of the order is dropped aboard

    // The navy sails into the port: the army goes ashore with it.
    navy.AddMovement(Path({port}));
    Days(30);
    EXPECT_EQ(navy.GetLocation(), port);
    EXPECT_FALSE(army.AsArmy()->IsEmbarked());
    EXPECT_EQ(army.GetLocation(), port);
    // Landing must clear both ends: the army has no transport any more, and the navy no longer
    // lists it.
    EXPECT_FALSE(navy.AsNavy()->HasCarriedArmies());
}

TEST_F(ArmiesTest, AnArmyFindsNoShipAndStaysAshore)
{
    const int32_t sea = SeaNeighbour(1);
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    army.AddMovement(Path({sea}));
    Days(30);
    // A step that cannot be completed ends the order, so the army stands still at home instead of
    // trying again day after day.
    EXPECT_EQ(army.GetLocation(), 1);
    EXPECT_FALSE(army.IsMoving());
}

TEST_F(ArmiesTest, AnEnemyFleetInTheStraitClosesTheCrossing)
{
    // The sample strait joins 4 and 14 over the sea zone 33.
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(4);
    // An adjacency is named by its place in the province's own list, and -1 or any other negative
    // value would mean that the two do not touch.
    const int32_t index = place.FindNeighbourIndex(14);
    ASSERT_GE(index, 0);
    ASSERT_EQ(place.GetAdjacency(index).kind, ADJACENCY_SEA);
    const int32_t strait = place.GetAdjacency(index).through;
    // The far shore becomes Aldmoor's in ownership and control, so that foreign land cannot be the
    // reason when the march is stopped.
    Province(14).SetOwner(Tag("ALD"), CDate(), false, false);
    Province(14).SetController(Tag("ALD"), CDate(), false);
    CUnit& army = MakeUnit("ALD", false, 4, {"hoplites"});
    // The crossing is open at first, which ties the later blocking to the war and the enemy ships.
    EXPECT_FALSE(IsCrossingBlocked(army, place.GetAdjacency(index)));

    War("EAS", "ALD");
    MakeUnit("EAS", true, strait, {"triremes"});
    EXPECT_TRUE(IsCrossingBlocked(army, place.GetAdjacency(index)));
    army.AddMovement(Path({14}));
    Days(30);
    // The closed strait stops the march when it is due to cross and drops the order, so the army
    // neither crosses nor waits for the fleet to leave.
    EXPECT_EQ(army.GetLocation(), 4);
    EXPECT_FALSE(army.IsMoving());
}

TEST_F(ArmiesTest, ARetreatPrefersItsOwnEmptyLandAndARebelNeverRetreats)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    const CProvince* refuge = army.FindRetreatProvince();
    ASSERT_NE(refuge, nullptr);
    EXPECT_TRUE(refuge->IsOwnedBy(Tag("ALD")));
    CUnit& rebels = MakeUnit("REB", false, 1, {"hoplites"});
    // Rebels have no land to fall back to, so callers must be ready for a null result.
    EXPECT_EQ(rebels.FindRetreatProvince(), nullptr);
}

TEST_F(ArmiesTest, ExpellingMarksUnitsWhoseCountryMayNotStandThere)
{
    CUnit& guest = MakeUnit("EAS", false, 1, {"hoplites"});
    CUnit& rebels = MakeUnit("REB", false, 1, {"hoplites"});
    Country("EAS").GetUnits().ExpelUnits();
    Country("REB").GetUnits().ExpelUnits();
    // The expectation asks the country itself whether it may enter, so the test holds whatever
    // access the sample world grants. Rebels must stay unmarked in any case.
    EXPECT_EQ(guest.IsExpelled(), !Country("EAS").CanEnterProvince(Province(1)));
    EXPECT_FALSE(rebels.IsExpelled());
}
TEST_F(ArmiesTest, TheTooltipListsTheUnitsStandingTogetherOfTheUnitsKind)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    int32_t port = 0;
    for (int32_t id = 1; id <= 5 && port == 0; ++id)
        if (Province(id).GetPort() != nullptr)
            port = id;
    ASSERT_NE(port, 0);
    CUnit& own = MakeUnit("ALD", false, port, {"hoplites", "hoplites"});
    own.SetName("First");
    CUnit& allied = MakeUnit("EAS", false, port, {"hoplites"});
    allied.SetName("Guests");
    CUnit& fleet = MakeUnit("ALD", true, port, {"triremes", "triremes", "triremes"});
    fleet.SetName("Fleet");
    const int32_t next = LandNeighbours(port).front();
    allied.AddMovement(Path({next}));
    // A moving unit adds this line, with the province and the date in the player's text format.
    // Both are read from the game, so the test does not depend on the length of the march.
    const std::string arrival = "Arrives in " + Province(next).GetName() + " on " +
                                allied.GetArrivalDate().ToLongText(false, GetSettings().GetTextFormat()) + "\n";
    // Units of other countries carry this prefix, while the player's own stand under their bare
    // name.
    const std::string foreign = "@EAS(" + Tag("EAS").GetName() + ") - ";

    // An army in a port lists the armies only, a navy there the navies.
    EXPECT_EQ(own.GetTooltip(), "First\n2 regiments\n" + foreign + "Guests\n1 regiments\n" + arrival);
    // The text belongs to the group standing together, so it is the same whichever of its armies
    // is asked.
    EXPECT_EQ(allied.GetTooltip(), own.GetTooltip());
    EXPECT_EQ(fleet.GetTooltip(), "Fleet\n3 ships\n");
    // At sea only the navies.
    const int32_t sea = Province(port).GetPort()->GetSeaZone();
    fleet.SetLocation(sea);
    MakeUnit("EAS", true, sea, {"triremes"}).SetName("Visitors");
    // Out at sea the fleet meets a foreign navy, and the same rule for prefix and order applies to
    // ships.
    EXPECT_EQ(fleet.GetTooltip(), "Fleet\n3 ships\n" + foreign + "Visitors\n1 ships\n");
}

TEST_F(ArmiesTest, ThePlayerHearsOfHisOwnArrivalsOnlyOnceADay)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    // Empties the message box first, so that messages from the preparation are not counted below.
    Messages();
    int32_t port = 0;
    for (int32_t id = 1; id <= 5 && port == 0; ++id)
        if (Province(id).GetPort() != nullptr)
            port = id;
    ASSERT_NE(port, 0);
    const int32_t sea = Province(port).GetPort()->GetSeaZone();
    CUnit& navy = MakeUnit("ALD", true, sea, {"triremes", "triremes"});
    CUnit& army = MakeUnit("ALD", false, port, {"hoplites"});
    army.SetName("Marines");
    // A computer's march arrives unheard.
    CUnit& theirs = MakeUnit("EAS", false, 6, {"hoplites"});
    theirs.AddMovement(Path({LandNeighbours(6).front()}));
    army.AddMovement(Path({sea}));
    Days(30);
    ASSERT_TRUE(army.AsArmy()->IsEmbarked());
    // The foreign march must really have ended; otherwise the lack of a message about it would
    // prove nothing.
    ASSERT_FALSE(theirs.IsMoving());
    // Boarding: one message, naming the navy that took the army aboard.
    std::vector<CMessage> posted = Messages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "UNITARRIVED");
    EXPECT_EQ(Variable(posted[0], "TYPE"), "Army");
    EXPECT_EQ(Variable(posted[0], "NAME"), "Marines");
    EXPECT_EQ(Variable(posted[0], "PROV"), Province(sea).GetName());
    EXPECT_EQ(Variable(posted[0], "MESSENGER"), "From the marshal");
    EXPECT_EQ(posted[0].GetFirstTag(), Tag("ALD"));
    EXPECT_EQ(posted[0].GetSecondTag(), Tag("ALD"));
    // The message points to the navy and not to the army, since the army is now aboard it.
    EXPECT_EQ(posted[0].GetValue1(), static_cast<int32_t>(navy.GetId().GetNumber()));

    navy.AddMovement(Path({port}));
    Days(30);
    ASSERT_EQ(navy.GetLocation(), port);
    posted = Messages();
    // The army goes ashore on the same day, but the navy's arrival alone is told; a message for
    // each of them would make two.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(Variable(posted[0], "TYPE"), "Navy");
    EXPECT_EQ(Variable(posted[0], "PROV"), Province(port).GetName());
    EXPECT_EQ(posted[0].GetValue1(), static_cast<int32_t>(navy.GetId().GetNumber()));
}

TEST_F(ArmiesTest, ThePlayerHearsHowManyOfHisShipsAttritionSank)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    Messages();
    int32_t far = 0;
    for (int32_t sea = GetMap()->GetSeaStart(); sea < GetMap()->GetProvinceCount() && far == 0; ++sea) {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(sea);
        bool home = false;
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            home = home || Province(place.GetNeighbourId(i)).GetController() == Tag("ALD");
        if (!home)
            far = sea;
    }
    ASSERT_NE(far, 0);
    // Ten months at sea: a rate of 21 % hits every ship, and ships at 0.011
    // sink; the sound one stays afloat.
    CUnit& navy = MakeUnit("ALD", true, far, {"triremes", "triremes", "triremes"});
    navy.AsNavy()->SetAtSea(10);
    // The weak ships stand on both sides of the sound one, so removing the first must not make the
    // loss of the last go unnoticed.
    navy.GetSubunits()[0]->SetStrength(Fixed(11));
    navy.GetSubunits()[2]->SetStrength(Fixed(11));
    navy.ApplyAttrition();
    EXPECT_EQ(navy.GetSubunitCount(), 1);
    const std::vector<CMessage> posted = Messages();
    // Two ships are lost, but there is one message, which carries their number.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "SHIPSUNK");
    EXPECT_EQ(Variable(posted[0], "NUMBER"), "2");
    EXPECT_EQ(Variable(posted[0], "PROV"), Province(far).GetName());
    EXPECT_EQ(Variable(posted[0], "MESSENGER"), "From the admiral");
    EXPECT_EQ(posted[0].GetProvince(), far);
    // Nothing sinks: nothing is told.
    navy.ApplyAttrition();
    // The surviving ship can take losses again here without sinking, so the box must stay empty.
    EXPECT_TRUE(Messages().empty());
}
} // namespace

namespace
{
TEST_F(ArmiesTest, TheSupplyTextNamesWhereTheAttritionComesFrom)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites", "hoplites"});
    // The text shows the limit in whole units, with the fraction dropped, so the expected string
    // does the same.
    const std::string limit = std::to_string(Province(1).GetSupplyLimit(Tag("ALD")).GetThousandths() / 1000);
    const std::string most = std::to_string(Province(1).GetMaxAttrition());
    CNamedModifier camp("Siege camp");
    countrytest::CTextReader reader("attrition = 2");
    reader.Get().Read(camp);
    Province(1).GetModifiers().Add(camp);
    // A modifier that feeds the attrition gets a line of its own under its name, and an increase
    // is red here because it harms the army.
    EXPECT_EQ(army.AsArmy()->GetSupplyText(), "Regiments here: 2\nSupply limit: \xA7Y" + limit +
                                                  "\xA7W\nSiege camp: \xA7R+2.00\xA7W\nAttrition above the supply limit: " +
                                                  most + "%");
    Province(1).GetModifiers().Remove(camp);
    // With the modifier gone its line disappears, and the rest of the text stays as it was.
    EXPECT_EQ(army.AsArmy()->GetSupplyText(),
              "Regiments here: 2\nSupply limit: \xA7Y" + limit + "\xA7W\nAttrition above the supply limit: " + most + "%");
}
} // namespace

TEST_F(ArmiesTest, ATypesTooltipColoursEachEfficiencyAgainstOneAndAShipTypeHasNone)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& navy = MakeUnit("ALD", true, 1, {"triremes"});
    // The sample's hoplites: 1.3 against militia, 1.0 against heavy
    // infantry, 0.9 against horse archers; manoeuvre 1.
    const std::string tooltip = First(army).GetType()->GetTooltip();
    EXPECT_THAT(tooltip, ::testing::StartsWith(Localise("maneuver") + ": \xA7Y" "1\xA7W\n"));
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {SUBUNIT_MILITIA, "\xA7G" "130"}, {SUBUNIT_HEAVY_INFANTRY, "\xA7Y" "100"}, {SUBUNIT_HORSE_ARCHERS, "\xA7R" "90"}};
    // The shown text starts with two bytes of colour code, and the figure follows. The two parts
    // are separated to fill the same template that the tooltip uses.
    for (const auto& [category, shown] : cases) {
        CInternationalizedText line = GetText(TARN_SOURCE_LOCATION, "UNIT_TYPE_VERSUS");
        line.AddVariable("NAME", GetSubunitCategoryName(category));
        line.AddVariable("COL", std::string(shown, 2));
        line.AddVariable("EFFICIENCY", std::string(shown + 2));
        EXPECT_NE(tooltip.find(line.GetString(GetSettings().GetTextFormat()) + "\xA7W\n"), std::string::npos) << category;
    }
    // Six land lines and no line for ships.
    EXPECT_EQ(std::count(tooltip.begin(), tooltip.end(), '\n'), 7);
    EXPECT_EQ(First(navy).GetType()->GetTooltip(), "");
}

TEST_F(ArmiesTest, ARegimentsTooltipNamesItsFollowingItsMoraleAndExperienceByTheirBands)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    CSubunit& regiment = First(army);
    regiment.SetName("Old Guard");
    const std::string plain = regiment.GetTooltip();
    // The size follows directly after the name, so there is no line about a following while the
    // regiment follows nobody.
    EXPECT_THAT(plain, ::testing::StartsWith("Old Guard\n" + Localise("REGIMENT_SIZE").substr(0, 3)));
    EXPECT_EQ(plain.find(Localise("SU_DISC_FROM_LOYALTY")), std::string::npos);
    // The four bonus lines close it: discipline, morale, offence, defence.
    EXPECT_THAT(plain, ::testing::EndsWith(Localise("SU_DEF") + "\n"));

    const int32_t maximum = regiment.GetMaxMorale().GetThousandths();
    ASSERT_GT(maximum, 0);
    struct SCase
    {
        int32_t morale;
        int32_t experience;
        const char* moraleColour;
        const char* experienceColour;
    };
    // The cases sit on the edges of the colour bands: exactly half is still red and nine tenths
    // still yellow. For experience, 25.000 and 70.000 belong to the lower band, and one thousandth
    // more to the next.
    const std::vector<SCase> cases = {
        {maximum / 2, 25000, "\xA7R ", "\xA7R +"},
        {maximum / 2 + 10, 25001, "\xA7Y ", "\xA7Y +"},
        {maximum * 9 / 10, 70000, "\xA7Y ", "\xA7Y +"},
        {maximum, 70001, "\xA7G ", "\xA7G +"},
    };
    for (const SCase& c : cases) {
        regiment.SetMorale(Fixed(c.morale));
        regiment.SetExperience(Fixed(c.experience));
        CInternationalizedText morale = GetText(TARN_SOURCE_LOCATION, "CURRENT_MORALE");
        morale.AddVariable("COL", c.moraleColour);
        morale.AddVariable("SIZE", FixedPointToStringFixed(c.morale, 2) + "/" + FixedPointToStringFixed(maximum, 2));
        CInternationalizedText experience = GetText(TARN_SOURCE_LOCATION, "SU_EXPERIENCE");
        experience.AddVariable("COL", c.experienceColour);
        experience.AddVariable("SIZE", FixedPointToStringFixed(c.experience, 1) + "%");
        const std::string tooltip = regiment.GetTooltip();
        EXPECT_NE(tooltip.find(morale.GetString(GetSettings().GetTextFormat())), std::string::npos) << c.morale;
        EXPECT_NE(tooltip.find(experience.GetString(GetSettings().GetTextFormat())), std::string::npos)
            << c.experience;
    }

    // Soldiers who follow their own commander say so, with the bonus.
    auto general = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 903));
    general->SetCountryTag(Tag("ALD"));
    // The regiment follows the general, but he does not lead the army yet. The line about his
    // following appears, the bonus does not.
    regiment.SetPersonalLoyalty(general.get());
    CInternationalizedText loyal = GetText(TARN_SOURCE_LOCATION, "PERSONAL_LOYALTY");
    loyal.AddVariable("WHO", general->GetName());
    EXPECT_THAT(regiment.GetTooltip(),
                ::testing::StartsWith("Old Guard\n" + loyal.GetString(GetSettings().GetTextFormat()) + "\n"));
    EXPECT_EQ(regiment.GetTooltip().find(Localise("SU_DISC_FROM_LOYALTY")), std::string::npos);
    army.SetLeader(general.get());
    ASSERT_EQ(army.GetCommander(), general.get());
    EXPECT_NE(regiment.GetTooltip().find(Localise("SU_DISC_FROM_LOYALTY")), std::string::npos);
    // The army and the regiment outlive the general, so both must drop him before the test ends.
    army.SetLeader(nullptr);
    regiment.ClearPersonalLoyalty();
}

TEST(FormatColouredPercentTest, SignsAndColoursAModifierAsAWholePerCent)
{
    // Thousandths of one become whole per cent, so 150 reads as 15. Zero has its own colour and no
    // sign.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {150, "\xA7G+15"}, {-50, "\xA7R-5"}, {0, "\xA7Y" "0"}, {1000, "\xA7G+100"}};
    for (const auto& [thousandths, shown] : cases)
        EXPECT_EQ(FormatColouredPercent(CFixedPoint::FromThousandths(thousandths)), shown) << thousandths;
}
