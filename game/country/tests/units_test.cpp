// The country's units: counts, upgrades, recruitment and merge tests, the
// names of new units and regiments, force limits, manpower and upkeep.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/script/token.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/idea.h"
#include "game/definitions/unitcounters.h"
#include "game/economy/traderoute.h"
#include "game/map/port.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

namespace
{
using economytest::Fixed;
using ::testing::Contains;
using ::testing::Not;

// An empty fixture that gives these tests the country, province and unit helpers of EconomyTest
// under a suite name of their own. Fixed takes thousandths: Fixed(2000) is 2.000, which as a count
// means two regiments or ships, and as money or men means 2.000 of them.
class UnitsTest : public economytest::EconomyTest
{
};

TEST(OrdinalSuffixTest, FollowsTheLastDigitExceptElevenToThirteen)
{
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {1, "ST"},  {2, "ND"},  {3, "RD"},  {4, "TH"},  {10, "TH"}, {11, "TH"},  {12, "TH"},  {13, "TH"},
        {21, "ST"}, {22, "ND"}, {23, "RD"}, {100, "TH"}, {101, "ST"}, {111, "ST"}, {112, "ND"}, {113, "RD"}};
    // The number is streamed into the failure message because the assertion itself prints only the
    // two keys, and several numbers share one key.
    for (const auto& [number, key] : cases)
        EXPECT_STREQ(CCountry::GetOrdinalSuffixKey(number), key) << number;
}

TEST_F(UnitsTest, CountsGoByCategoryAndKind)
{
    CCountry& country = Country("ALD");
    MakeUnit("ALD", false, 1, {"levy_spearmen", "hoplites", "hoplites"});
    MakeUnit("ALD", true, 1, {"triremes", "biremes"});
    // Only the two hoplites are heavy infantry; levy_spearmen belong to another category, yet they
    // still count among the three regiments below.
    EXPECT_EQ(country.CountUnitsOfCategory(SUBUNIT_HEAVY_INFANTRY), Fixed(2000));
    EXPECT_EQ(country.GetNavySize(), Fixed(2000));
    EXPECT_EQ(country.GetNumOfRegiments(), Fixed(3000));
    // The queue is in province 2 while the units stand in province 1, so the totals must come from
    // the whole country. Each queued type goes to its own side: 3 regiments + 1 make 4, and 2
    // ships + 1 make 3. These totals are plain integers, not thousandths.
    Province(2).AddConstruction(std::make_unique<CMilitaryConstruction>(Type("hoplites"), CId(), CId(), false));
    Province(2).AddConstruction(std::make_unique<CMilitaryConstruction>(Type("triremes"), CId(), CId(), false));
    EXPECT_EQ(country.GetRegimentsIncludingQueued(), 4);
    EXPECT_EQ(country.GetShipsIncludingQueued(), 3);
}

TEST_F(UnitsTest, AUnitStandsInItsLocationsListWhereItsFleetBlockadesEnemyPorts)
{
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    EXPECT_THAT(Province(1).GetUnits(), Contains(&army));
    // SetLocation must keep both provinces' lists in step: the unit leaves the old list and enters
    // the new one within the same call.
    army.SetLocation(2);
    EXPECT_THAT(Province(1).GetUnits(), Not(Contains(&army)));
    EXPECT_THAT(Province(2).GetUnits(), Contains(&army));

    // Rebels are at war with every country; the holder's own fleet closes
    // nothing.
    CProvince& port = Province(4);
    ASSERT_NE(port.GetPort(), nullptr);
    const int32_t sea = port.GetPort()->GetSeaZone();
    // The owner's fleet goes in first and stays to the end of the test, which shows that the
    // blockade depends on who the ships belong to and not on ships merely being there.
    MakeUnit("ALD", true, sea, {"triremes"});
    EXPECT_FALSE(port.IsBlockaded());
    CUnit& rebels = MakeUnit("REB", true, sea, {"triremes"});
    // Making the fleet is enough to close the port, with no call to UpdateBlockade. The changes of
    // a fleet's flags below are each followed by that call before the port is asked again.
    EXPECT_TRUE(port.IsBlockaded());
    // Neither a fleet in battle nor one that must leave holds the port.
    rebels.SetInCombat(true);
    port.UpdateBlockade();
    EXPECT_FALSE(port.IsBlockaded());
    rebels.SetInCombat(false);
    // The mark does not take on rebels, so with the combat flag cleared as well, the recomputed
    // port is blockaded again.
    rebels.SetExpelled(true);
    EXPECT_FALSE(rebels.IsExpelled()); // only a normal country's units are marked
    port.UpdateBlockade();
    EXPECT_TRUE(port.IsBlockaded());
    // A unit destroyed leaves the list, and the port is free again.
    Country("REB").RemoveUnit(rebels).reset();
    // RemoveUnit hands the fleet over and reset() destroys it at once. The port opens without an
    // explicit UpdateBlockade, and the one unit left in the sea zone is the owner's fleet.
    EXPECT_FALSE(port.IsBlockaded());
    EXPECT_EQ(Province(sea).GetUnits().size(), 1u);
}

// The texts the world floats over provinces: "<province> <text>".
class CFloatingTexts final : public IGameScreen
{
public:
    // The screen ignores these notices; only the floating texts matter to the test.
    void RequestUpdate(int32_t) override {}
    void RequestProvinceUpdate(int32_t, int32_t) override {}
    void OnUnitLeavesOwner(const CUnit&) override {}
    void FloatProvinceText(int32_t provinceId, const std::string& text) override
    {
        // The province id goes in front so that one string comparison checks both the place and
        // the text, as in "4 +0.99".
        texts.push_back(std::to_string(provinceId) + " " + text);
    }

    std::vector<std::string> texts;
};

// At the month's end the ships that blockade a port share two thirds of
// what its blockaded routes would bring the owner, each country by its
// ships and its blockade efficiency.
TEST_F(UnitsTest, TheBlockadersShareTheBlockadedRoutesIncome)
{
    CProvince& port = Province(4);
    ASSERT_NE(port.GetPort(), nullptr);
    ASSERT_EQ(port.GetOwner(), Tag("ALD"));
    CProvince* market = nullptr;
    // Ids from 1 up to the start of the seas are the land provinces. The loop stops at the first
    // one EAS owns, since any of them can serve as the far end of the route.
    for (int32_t id = 1; id < GetMap()->GetSeaStart() && market == nullptr; ++id)
        if (Province(id).GetOwner() == Tag("EAS"))
            market = &Province(id);
    ASSERT_NE(market, nullptr);
    // The war makes EAS an enemy of the port's owner and leaves WES out, so the same sea zone can
    // hold one fleet that blockades and one that does not.
    CWar war;
    war.AddAttacker(Tag("ALD"));
    war.AddDefender(Tag("EAS"));
    CTradeRoute route(port, *market, false);
    port.AddTradeRoute(route);
    // The date is moved to the day the route is set up before its state is asked. The route
    // already counts as blockaded here, before the test has put any fleet to sea.
    m_game.date = route.GetSetUpDate();
    ASSERT_TRUE(route.IsBlockaded());
    const int32_t sea = port.GetPort()->GetSeaZone();
    MakeUnit("EAS", true, sea, {"triremes", "triremes"});
    MakeUnit("WES", true, sea, {"triremes"});
    ASSERT_TRUE(port.IsBlockaded());
    AddModifier(Country("EAS"), "blockade_efficiency = 0.5");

    // The screen shows the player what his ships took, over the port.
    CFloatingTexts screen;
    SetGameScreen(&screen);
    m_game.playerTagIndex = Tag("EAS").GetIndex();

    // The steps repeat the order of the truncating divisions, because another order could differ
    // by a thousandth. An income of 1000 gives 660 as the part taken, then 660 * 1000 / 2000 = 330
    // for each ship. The divisor 2000 is the two EAS ships alone; the WES ship does not dilute the
    // share. The 64-bit type keeps the products from overflowing.
    const int64_t share = int64_t{route.CalculateIncome(Tag("ALD")).GetThousandths()} * 660 / 1000 * 1000 / 2000;
    const int32_t before = Country("EAS").GetTreasury().GetThousandths();
    const int32_t neutral = Country("WES").GetTreasury().GetThousandths();
    port.MonthlyUpdate();
    // The neutral fleet blockades nothing and earns nothing.
    const int32_t earned = Country("EAS").GetTreasury().GetThousandths() - before;
    // Two ships at 1.5 times the share, from the base of 1 plus the 0.5 modifier. With a share of
    // 330 this is 2 * 330 * 1500 / 1000 = 990, or 0.99 on the screen.
    EXPECT_EQ(earned, 2 * share * 1500 / 1000);
    EXPECT_EQ(Country("WES").GetTreasury().GetThousandths(), neutral);
    ASSERT_GT(earned, 0);
    // Comparing the whole list also proves that just one text appeared, so the owner's loss and
    // the neutral fleet float nothing for this player.
    EXPECT_EQ(screen.texts, (std::vector<std::string>{"4 +" + FixedPointToStringFixed(earned, 2)}));

    // A player whose ships take nothing sees nothing.
    screen.texts.clear();
    m_game.playerTagIndex = Tag("WES").GetIndex();
    port.MonthlyUpdate();
    EXPECT_TRUE(screen.texts.empty());
    // The screen is a local object, so the global pointer to it has to be cleared before the test
    // returns. The route is local too and is taken out of the port for the same reason.
    SetGameScreen(nullptr);
    port.RemoveTradeRoute(route);
}

TEST_F(UnitsTest, UnitsUnitTypesAndIdeasReadBackFromTheSaveBlock)
{
    // The tables are set up before the units are made and freed at the very end, after both copies
    // have been read and compared by id.
    InitIdTables(0, 0);
    CCountry& country = Country("ALD");
    country.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
    country.SetSubunitType(SUBUNIT_CAVALRY, &Type("companion_cavalry"));
    country.SetSubunitType(SUBUNIT_TRIREME, &Type("triremes"));
    country.AddIdea(*GetIdeaDatabase().GetIdea("free_markets"), false);
    // A plus sign in front of a type makes the regiment a mercenary; the helper strips it before
    // looking up the type. The read army is checked for this on its second regiment.
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites", "+levy_spearmen"});
    army.SetName("1st Legion");
    army.SetRegion("Latium");
    army.SetRetreating(true);
    // The first regiment gets values for name, home, experience and strength so that a field lost
    // on the way through the save shows up as a difference.
    CSubunit& legion = *army.GetSubunits().front();
    legion.SetName("Legio I");
    legion.SetHome(1);
    legion.SetExperience(Fixed(12500));
    legion.SetStrength(Fixed(750));
    const int32_t sea = Province(4).GetPort()->GetSeaZone();
    MakeUnit("ALD", true, sea, {"triremes"}).SetName("1st Fleet");

    const std::string text = scripttest::WriteText(country);
    // Cavalry first, then by category; the idea by its own key.
    EXPECT_NE(text.find("manpower=0.000\ncavalry=\"companion_cavalry\"\nheavy_infantry=\"hoplites\"\n"
                        "trireme=\"triremes\"\narmy={\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("government=oligarchic_republic\nfree_markets=yes\n"), std::string::npos);
    EXPECT_NE(text.find("name=\"1st Legion\"\nmovement_progress=0.000\nlocation=1\nretreat=yes\nregiment={\n"), std::string::npos);
    // The end of the mercenary regiment, the army's region and the start of the navy are matched
    // in one piece, which fixes their order: regiments first, then the region, then the next unit.
    EXPECT_NE(text.find("mercenary=yes\n}\nregion=\"Latium\"\n}\nnavy={\n"), std::string::npos);

    // The same country goes through the text and the binary form, each time into a fresh copy, so
    // nothing read in the first pass can hide a gap in the second.
    for (const bool binary : {false, true}) {
        auto copy = std::make_unique<CCountry>(Tag("ALD"));
        // The relations are created before the block is read into the copy.
        copy->CreateRelations();
        // The country is written, read into the copy and written again from there. Equal outputs
        // catch what the reader drops or changes; the checks below look at the links between
        // objects, which equal text alone would not prove.
        const auto [first, second] = countrytest::WriteReadWrite(country, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_EQ(copy->GetSubunitType(SUBUNIT_CAVALRY), &Type("companion_cavalry"));
        // No militia type was set, so the slot must stay null in the copy instead of being filled
        // with some default.
        EXPECT_EQ(copy->GetSubunitType(SUBUNIT_MILITIA), nullptr);
        EXPECT_EQ(copy->GetIdeas().front(), GetIdeaDatabase().GetIdea("free_markets"));
        ASSERT_EQ(copy->GetUnits().GetCount(), 2);
        const CUnit& readArmy = *copy->GetUnits().GetHead()->GetValue();
        EXPECT_TRUE(readArmy.IsArmy());
        EXPECT_EQ(readArmy.GetOwner(), Tag("ALD"));
        EXPECT_EQ(readArmy.GetId(), army.GetId());
        EXPECT_EQ(readArmy.GetRegion(), "Latium");
        // Reading has to enter the unit in its province's list as well. The check compares
        // addresses, so the original army standing in the same province cannot satisfy it.
        EXPECT_THAT(Province(1).GetUnits(), Contains(&readArmy));
        ASSERT_EQ(readArmy.GetSubunitCount(), 2);
        const CSubunit& readLegion = *readArmy.GetSubunits().front();
        EXPECT_EQ(readLegion.GetId(), legion.GetId());
        EXPECT_EQ(readLegion.GetUnit(), &readArmy);
        EXPECT_EQ(readLegion.GetType(), &Type("hoplites"));
        EXPECT_EQ(readLegion.GetExperience(), Fixed(12500));
        EXPECT_EQ(readLegion.GetStrength(), Fixed(750));
        EXPECT_TRUE(readArmy.GetSubunits().back()->IsMercenary());
        // The regiment names of the block count as used.
        EXPECT_TRUE(copy->IsLandRegimentNameUsed("Legio I"));
        EXPECT_TRUE(copy->GetUnits().GetTail()->GetValue()->IsNavy());
    }
    FreeIdTables();
}

TEST_F(UnitsTest, AUnitBlockNamingNoProvinceOrUnknownTypesIsKeptWithoutThem)
{
    CCountry& country = Country("ALD");
    // Three things in this block cannot be resolved: the type of the category, the province 9999
    // and the type of the regiment. The unit and its regiment are kept all the same.
    scripttest::ReadText(country, "heavy_infantry = \"no_such_type\"\n"
                                  "army = { name = \"Lost\" location = 9999 regiment = { type = \"no_such_type\" } }\n");
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_HEAVY_INFANTRY), nullptr);
    ASSERT_EQ(country.GetUnits().GetCount(), 1);
    const CUnit& lost = *country.GetUnits().GetHead()->GetValue();
    // The unknown province reads as location 0 rather than keeping the number from the text.
    EXPECT_EQ(lost.GetLocation(), 0);
    ASSERT_EQ(lost.GetSubunitCount(), 1);
    // The type the game does not know reads as the null type.
    EXPECT_EQ(lost.GetSubunits().front()->GetType(), &GetNullSubunitType());
    EXPECT_FALSE(lost.GetSubunits().front()->GetType()->IsValid());
    // The whole count is checked, so an additional message for the same block would fail the test
    // too.
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(UnitsTest, AUnitLeavesTheCountryToTheCaller)
{
    CCountry& country = Country("ALD");
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites"});
    EXPECT_EQ(army.GetOwner(), Tag("ALD"));
    // Ownership passes to the caller, who must hold on to the result: the reference is used again
    // below, and without this pointer it would refer to a destroyed unit. Asking a second time
    // finds nothing to remove and gives null.
    std::unique_ptr<CUnit> removed = country.RemoveUnit(army);
    EXPECT_EQ(removed.get(), &army);
    EXPECT_TRUE(country.GetUnits().IsEmpty());
    EXPECT_EQ(country.RemoveUnit(army), nullptr);
}

TEST_F(UnitsTest, ANewLandTypeUpgradesRegularRegimentsAndQueuedOnes)
{
    CCountry& country = Country("ALD");
    country.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites", "+hoplites"});
    // Both regiments start with morale 3.000 so that the upgrade's effect can be seen: the regular
    // changes type and falls to 0, while the mercenary keeps both its type and its morale.
    for (const auto& regiment : army.GetSubunits())
        regiment->SetMorale(Fixed(3000));
    // The province owns the construction; the reference is kept to see the queued type change when
    // the country adopts the new one.
    auto& queued = static_cast<CMilitaryConstruction&>(Province(2).AddConstruction(
        std::make_unique<CMilitaryConstruction>(Type("hoplites"), CId(), CId(), true)));
    country.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("war_elephants"));
    EXPECT_EQ(army.GetSubunits()[0]->GetType(), &Type("war_elephants"));
    EXPECT_EQ(army.GetSubunits()[0]->GetMorale(), Fixed(0));
    EXPECT_EQ(army.GetSubunits()[1]->GetType(), &Type("hoplites"));
    EXPECT_EQ(army.GetSubunits()[1]->GetMorale(), Fixed(3000));
    EXPECT_EQ(queued.GetUnitType(), &Type("war_elephants"));
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_HEAVY_INFANTRY), &Type("war_elephants"));

    // Ships keep their type.
    country.SetSubunitType(SUBUNIT_TRIREME, &Type("biremes"));
    // The fleet is made after the country has adopted biremes, so the later change to triremes
    // would reach it if ships were upgraded as regiments are.
    CUnit& fleet = MakeUnit("ALD", true, 1, {"biremes"});
    country.SetSubunitType(SUBUNIT_TRIREME, &Type("triremes"));
    EXPECT_EQ(fleet.GetSubunits()[0]->GetType(), &Type("biremes"));
}

// One row of the recruitment test. The manpower and the mercenary pool are in thousandths, so 1000
// is enough for one regiment. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct SRecruitCase
{
    const char* name;
    const char* type;
    bool mercenary;
    int32_t manpower;
    int32_t mercenaries;
    bool occupied;
    bool expected;
};

// UnitsTest already derives from the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class RecruitTest : public UnitsTest, public testing::WithParamInterface<SRecruitCase>
{
};

TEST_P(RecruitTest, NeedsControlMoneyAndMen)
{
    const SRecruitCase& test = GetParam();
    CCountry& country = Country("ALD");
    // The treasury is filled far beyond the price, so money never decides a case here.
    // RecruitingNeedsTheMoney tests that limit by itself.
    country.SetTreasury(Fixed(100000));
    country.SetManpower(Fixed(test.manpower));
    CProvince& province = Province(1);
    // An unowned neighbour offers its whole pool.
    CProvince& neighbour = Province(LandNeighbours(1).at(0));
    neighbour.SetOwner(CCountryTag(), CDate(), false, false);
    SetPool(neighbour, test.mercenaries);
    // Only the controller changes and ALD remains the owner, so the refusal comes from the
    // occupation and not from a missing claim of ownership.
    if (test.occupied)
        province.SetController(Tag("EAS"), CDate(), false);
    EXPECT_EQ(country.CanRecruit(province, Type(test.type), test.mercenary), test.expected);
}

// The rows stand on both sides of each limit. Militia fail at 999 men and pass at 1000; a ship
// needs no men at all. A mercenary regiment draws on the pool only: 1000 on offer suffices with no
// manpower, while 900 is refused even with 5000 men at home.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecruitTest,
    testing::Values(SRecruitCase{"militia_short_of_men", "levy_spearmen", false, 999, 0, false, false},
                    SRecruitCase{"militia", "levy_spearmen", false, 1000, 0, false, true},
                    SRecruitCase{"ship_without_men", "triremes", false, 0, 0, false, true},
                    SRecruitCase{"mercenary_without_men", "hoplites", true, 0, 1000, false, true},
                    SRecruitCase{"mercenary_without_offer", "hoplites", true, 5000, 900, false, false},
                    SRecruitCase{"occupied", "levy_spearmen", false, 5000, 0, true, false}),
    [](const testing::TestParamInfo<SRecruitCase>& info) { return std::string(info.param.name); });

TEST_F(UnitsTest, RecruitingNeedsTheMoney)
{
    CCountry& country = Country("ALD");
    country.SetManpower(Fixed(5000));
    // One thousandth below the price is refused and the exact price is accepted, so the comparison
    // includes equality. Manpower is ample in both checks.
    country.SetTreasury(Fixed(4999));
    EXPECT_FALSE(country.CanRecruit(Province(1), Type("levy_spearmen"), false));
    country.SetTreasury(Fixed(5000));
    EXPECT_TRUE(country.CanRecruit(Province(1), Type("levy_spearmen"), false));
}

TEST_F(UnitsTest, UnitsMergeOnlyWhenAlikeAndFree)
{
    CCountry& country = Country("ALD");
    CUnit& first = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& second = MakeUnit("ALD", false, 1, {"hoplites"});
    CUnit& fleet = MakeUnit("ALD", true, 1, {"triremes"});
    // This is the accepted starting point. Each step below changes one condition, and the location
    // and the movement are put back before the next one is tried.
    EXPECT_TRUE(country.CanMergeUnits({&first, &second}));
    EXPECT_FALSE(country.CanMergeUnits({&fleet}));
    EXPECT_FALSE(country.CanMergeUnits({&first, &fleet}));
    // A region on only one of the units blocks the merge. Once both have one it is allowed again,
    // even though "west" and "east" differ.
    second.SetRegion("west");
    EXPECT_FALSE(country.CanMergeUnits({&first, &second}));
    first.SetRegion("east");
    EXPECT_TRUE(country.CanMergeUnits({&first, &second}));
    second.SetLocation(2);
    EXPECT_FALSE(country.CanMergeUnits({&first, &second}));
    second.SetLocation(1);
    CList<int32_t> away;
    away.PushBack(2);
    second.AddMovement(away);
    EXPECT_FALSE(country.CanMergeUnits({&first, &second}));
    second.ClearMovement();
    first.SetInCombat(true);
    EXPECT_FALSE(country.CanMergeUnits({&first, &second}));
    EXPECT_FALSE(country.AreUnitsFree({&first, &second}));
    EXPECT_TRUE(country.AreUnitsFree({&second}));
    // An empty list does not count as free, so callers get a refusal when nothing is selected.
    EXPECT_FALSE(country.AreUnitsFree({}));

    // The target's state decides here: the regiment's own unit is free, but the army it would join
    // is in combat.
    EXPECT_FALSE(country.CanTransferSubunit(*second.GetSubunits()[0], first));
    first.SetInCombat(false);
    EXPECT_TRUE(country.CanTransferSubunit(*second.GetSubunits()[0], first));
    EXPECT_FALSE(country.CanTransferSubunit(*second.GetSubunits()[0], fleet));
    // The braces matter: with parentheses the line would declare a function. The regiment belongs
    // to no unit, and this must not prevent its transfer.
    CRegiment loose{CId()};
    loose.SetType(&Type("hoplites"));
    EXPECT_TRUE(country.CanTransferSubunit(loose, first));
}

TEST_F(UnitsTest, ArmiesAndNaviesShareOneNumbering)
{
    CCountry& country = Country("ALD");
    EXPECT_EQ(country.GenerateUnitName(false), "1st Legion");
    MakeUnit("ALD", false, 1, {}).SetName("1st Legion");
    MakeUnit("ALD", false, 1, {}).SetName("2nd Legion");
    MakeUnit("ALD", true, 1, {}).SetName("3rd Legion");
    // The search tries 1, 2, 3 and so on until no unit of the country bears the whole name. The
    // fleet called "3rd Legion" takes that number from the armies too, so 4 is the first free one.
    // Fleets use another word, which is why their numbering still starts at 1 with three units
    // present.
    EXPECT_EQ(country.GenerateUnitName(false), "4th Legion");
    EXPECT_EQ(country.GenerateUnitName(true), "1st Classis");
    // Names are the country's own.
    EXPECT_EQ(Country("EAS").GenerateUnitName(false), "1st Legion");
    EXPECT_EQ(Country("NOR").GenerateUnitName(false), "1st Phalanx");
}

TEST_F(UnitsTest, ANameSearchOverAMissingTextStopsAfterOneMoreThanTheUnits)
{
    // The barbarians have no culture: their text key is missing and gives
    // the same name for every number.
    CCountry& country = Country("BAR");
    const std::string name = country.GenerateUnitName(false);
    // Two units bear the same name, so the search may try 2 + 1 = 3 numbers before it gives up,
    // logs the error and returns the taken name. The log is cleared first so that only this search
    // is seen.
    MakeUnit("BAR", false, 13, {}).SetName(name);
    MakeUnit("BAR", false, 13, {}).SetName(name);
    ClearLog();
    EXPECT_EQ(country.GenerateUnitName(false), name);
    EXPECT_THAT(LinesOn(LOG_ERROR), testing::ElementsAre(testing::HasSubstr("No free name after 3 numbers")));
    const CProvince& home = Province(13);
    // Regiment names go through the same kind of search and also end with the taken name instead
    // of looping forever.
    const std::string regiment = country.GenerateRegimentName(Type("hoplites"), home, false);
    MakeUnit("BAR", false, 13, {"hoplites"}).GetSubunits()[0]->SetName(regiment);
    EXPECT_EQ(country.GenerateRegimentName(Type("hoplites"), home, false), regiment);
}

TEST_F(UnitsTest, RegimentsAreNumberedByHomeOrAsMercenaries)
{
    CCountry& country = Country("ALD");
    const CProvince& home = Province(1);
    const std::string first = "1st Cohort of " + home.GetName();
    EXPECT_EQ(country.GenerateRegimentName(Type("hoplites"), home, false), first);
    // Asking for a name does not reserve it, so the new regiment still gets the first one.
    // Creating the regiment does: the name enters the country's list, and the next request gives
    // the second number although this regiment is in no unit.
    std::unique_ptr<CSubunit> raised = country.CreateSubunit(home, Type("hoplites"), true);
    EXPECT_EQ(raised->GetName(), first);
    EXPECT_EQ(raised->GetId().GetType(), CSubunit::ID_TYPE);
    EXPECT_TRUE(raised->IsMercenary());
    EXPECT_EQ(raised->GetMorale(), country.GetLandMorale());
    EXPECT_THAT(country.GetRegimentNames(), testing::ElementsAre(first));
    EXPECT_EQ(country.GenerateRegimentName(Type("hoplites"), home, false), "2nd Cohort of " + home.GetName());

    // A mercenary-style name costs one draw more.
    const int32_t before = GetSystem()->GetRandomCount();
    EXPECT_EQ(country.GenerateRegimentName(Type("hoplites"), home, true), "1st Hired Hoplites");
    EXPECT_EQ(GetSystem()->GetRandomCount(), before + 1);
}

TEST_F(UnitsTest, ShipsTakeListedNamesThenProvinceNames)
{
    CCountry& country = Country("ALD");
    const std::vector<std::string>& names = country.GetShipNames();
    const std::string name = country.GenerateRegimentName(Type("triremes"), Province(1), false);
    // The name may be any from the list, so the test checks membership and not a fixed entry.
    EXPECT_THAT(names, testing::Contains(name));

    // The rebels list no ship names: they name ships after their provinces.
    CCountry& rebels = Country("REB");
    // The rebels need a province of their own to take a ship's name from. Once a ship bears the
    // name of that single province, no free one remains and the ship is called after its type.
    rebels.AddOwnedProvince(13);
    EXPECT_EQ(rebels.GenerateRegimentName(Type("triremes"), Province(13), false), Province(13).GetName());
    MakeUnit("REB", true, 13, {"triremes"}).GetSubunits()[0]->SetName(Province(13).GetName());
    EXPECT_EQ(rebels.GenerateRegimentName(Type("triremes"), Province(13), false), "triremes");
}

TEST_F(UnitsTest, ForceLimitAndManpowerOfACountryWithoutLand)
{
    CCountry& country = Country("WES");
    // Without land both values rest on a floor of 1.000 instead of falling to zero.
    EXPECT_EQ(country.GetLandForceLimit(), Fixed(1000));
    country.RecalculateMaxManpower();
    EXPECT_EQ(country.GetMaxManpower(), Fixed(1000));
    EXPECT_EQ(country.GetLandOverLimitShare(), Fixed(0));
}

TEST_F(UnitsTest, RegimentsOverTheLimitRaiseTheUpkeep)
{
    CCountry& country = Country("ALD");
    AddModifier(country, "land_forcelimit = 10");
    EXPECT_EQ(country.GetLandForceLimit(), Fixed(10000));
    // Six regiments stay below the limit of ten, and the share is 0 rather than negative. Six more
    // bring the total to twelve, two above the limit.
    CUnit& army = MakeUnit("ALD", false, 1, {"hoplites", "hoplites", "hoplites", "hoplites", "hoplites", "hoplites"});
    EXPECT_EQ(country.GetLandOverLimitShare(), Fixed(0));
    MakeUnit("ALD", false, 1, {"hoplites", "hoplites", "hoplites", "hoplites", "hoplites", "hoplites"});
    // 2 / 12, truncated.
    EXPECT_EQ(country.GetLandOverLimitShare(), Fixed(166));
    EXPECT_EQ(country.GetMilitaryStrength(), Fixed(12000));

    // The lowest setting still costs half of the full upkeep, so a setting of 0 does not make the
    // army free.
    country.SetMaintenance(Fixed(0), Fixed(0));
    const CFixedPoint half = country.GetArmyMaintenance(army);
    country.SetMaintenance(Fixed(1000), Fixed(0));
    const CFixedPoint full = country.GetArmyMaintenance(army);
    EXPECT_GT(full.GetThousandths(), 0);
    EXPECT_EQ(half.GetThousandths() * 2, full.GetThousandths());
}

TEST_F(UnitsTest, TheLimitAndTheMaintenanceSettingExplainThemselves)
{
    CCountry& country = Country("ALD");
    Province(1).SetPopulation(2, Fixed(5000));
    // With only a base the text has no line break at its end. The break appears once a modifier
    // adds a line of its own.
    EXPECT_EQ(country.GetLandForceLimitText(), "Base: 2.500");
    AddModifier(country, "land_forcelimit = 3");
    EXPECT_THAT(country.GetLandForceLimitText(), testing::StartsWith("Base: 2.500\n"));
    // The hex escape ends after A7 because W is not a hex digit. A letter from A to F in its place
    // would be read as part of the escape.
    EXPECT_THAT(country.GetLandForceLimitText(), testing::EndsWith("+3.00\xA7W"));
    // The setting has nothing to explain until the static modifier land_maintenance is loaded. Its
    // 0.5 morale at a setting of 0.5 then comes to 0.25, hence the 25 in the text.
    EXPECT_EQ(country.GetLandMaintenanceText(Fixed(500)), "");
    countrytest::CTextReader reader("land_maintenance = { land_morale = 0.5 }");
    GetModifierDatabase().LoadStaticModifiers(reader.Get(), {});
    const std::string half = country.GetLandMaintenanceText(Fixed(500));
    EXPECT_THAT(half, testing::HasSubstr("25"));
    EXPECT_NE(half, country.GetLandMaintenanceText(Fixed(1000)));
}

TEST_F(UnitsTest, MoraleForceLimitCostAndTimeTextsShowTheBaseThenTheSources)
{
    CCountry& country = Country("ALD");
    // The expected number is formatted through CToken so that it matches the game's own way of
    // writing a fixed-point value.
    const std::string landTech = std::string(CToken(country.GetTechnology().GetLandMorale()).GetTextView());
    // The morale texts end their first line even when nothing adds to it.
    EXPECT_EQ(country.GetLandMoraleText(), "From technology: " + landTech + "\n");
    EXPECT_EQ(country.GetNavalForceLimitText(),
              "Base: " + std::string(CToken(country.GetBaseNavalForceLimit()).GetTextView()));
    AddModifier(country, "land_morale = 0.5\nnaval_forcelimit = 2\nbuild_cost = -0.1");
    EXPECT_THAT(country.GetLandMoraleText(), testing::StartsWith("From technology: " + landTech + "\n"));
    EXPECT_NE(country.GetLandMoraleText(), "From technology: " + landTech + "\n");
    // None of the modifiers added above touches naval morale, so this text still ends with its
    // first line.
    EXPECT_THAT(country.GetNavalMoraleText(), testing::EndsWith(": " + std::string(CToken(country.GetTechnology().GetNavalMorale()).GetTextView()) + "\n"));
    EXPECT_THAT(country.GetNavalForceLimitText(), testing::HasSubstr("\n"));

    const CBuilding& building = GetBuildingDatabase().GetByIndex(1);
    EXPECT_THAT(country.GetBuildingCostText(building),
                testing::StartsWith("Base cost: \xA7Y" + std::string(CToken(building.GetCost()).GetTextView()) +
                                    "\xA7W\xA4\n"));
    // The cost text has a modifier to list after its base line and must not end in a line break.
    // The time text below has none and ends with the break of its base line.
    EXPECT_NE(country.GetBuildingCostText(building).back(), '\n');
    EXPECT_EQ(country.GetBuildingTimeText(building),
              "Base time: \xA7Y" + std::to_string(building.GetTime()) + "\xA7W days\n");
    EXPECT_EQ(country.GetRegimentCostText(Type("hoplites"), Province(1), false),
              "Cost: " + std::string(CToken(country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false)).GetTextView()) +
                  ", " + std::to_string(country.GetRecruitTime(SUBUNIT_HEAVY_INFANTRY, Province(1))) + " days");
}

TEST_F(UnitsTest, TheLandMaintenanceBaseCountsArmiesWithMercenariesWeighedByTheDefine)
{
    CCountry& country = Country("ALD");
    EXPECT_EQ(country.GetLandMaintenanceBase(), Fixed(0));
    MakeUnit("ALD", true, Province(4).GetPort()->GetSeaZone(), {"triremes"});
    EXPECT_EQ(country.GetLandMaintenanceBase(), Fixed(0)); // fleets are not land forces
    // Economy define 0 is 0.1 a year: 0.008 a month per unit of cost.
    const int32_t cost = country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false).GetThousandths();
    MakeUnit("ALD", false, 1, {"hoplites"});
    // A twelfth of 0.1 is 0.00833, truncated to 0.008, hence the factor 8 / 1000. A cost of 10.000
    // gives 80 thousandths a month.
    EXPECT_EQ(country.GetLandMaintenanceBase(), Fixed(cost * 8 / 1000));
    // Military define 6 is 2: a mercenary weighs two regulars.
    MakeUnit("ALD", false, 1, {"+hoplites"});
    const CFixedPoint base = country.GetLandMaintenanceBase();
    // One regular plus a mercenary of weight 2 makes 3 times the regular cost, and the product is
    // truncated once at the end. With a cost of 10.000 the base is 240 thousandths.
    EXPECT_EQ(base, Fixed(cost * 3 * 8 / 1000));
    // The setting scales from a half to the whole.
    const CFixedPoint full = country.GetLandMaintenanceCost(Fixed(1000));
    EXPECT_GE(full.GetThousandths(), base.GetThousandths());
    EXPECT_EQ(country.GetLandMaintenanceCost(Fixed(0)), Fixed(full.GetThousandths() / 2));
}

TEST_F(UnitsTest, ARepublicsPartiesFeelItsArmyItsSpendingAndItsBuildings)
{
    CCountry& country = Country("ALD"); // an oligarchic republic
    // The reasons are worked out by this update and only read afterwards, so it has to run again
    // after each change below.
    country.UpdatePoliticalShift(true);
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_MILITARY), testing::Not(testing::HasSubstr("Huge army")));
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_POPULIST), testing::Not(testing::HasSubstr("High military spending")));
    // Nothing built of what it could build moves the populists only.
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_POPULIST), testing::HasSubstr("Buildings not built"));
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_CIVIC), testing::Not(testing::HasSubstr("Buildings built")));
    // What it has built moves the civic party.
    const CBuilding* built = nullptr;
    // The loop keeps the last valid building that province 1 can take; which one it is does not
    // matter to the party.
    for (const CBuilding* building : GetBuildingDatabase().GetElements())
        if (building->IsValid() && country.CanBuildInProvince(*building, Province(1)))
            built = building;
    ASSERT_NE(built, nullptr);
    Province(1).SetBuilding(*built, false);
    country.UpdatePoliticalShift(true);
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_CIVIC), testing::HasSubstr("Buildings built"));

    // Far more regiments than the force limit, and upkeep above half of a
    // small income.
    std::vector<const char*> legions(static_cast<size_t>(country.GetLandForceLimit().GetThousandths() / 1000 * 3 + 3),
                                     "hoplites");
    for (const char* type : legions)
        MakeUnit("ALD", false, 1, {type});
    // An income of 0.001 makes practically any upkeep exceed half of it. It has to be set before
    // the update that compares the two.
    country.SetEstimatedMonthlyIncome(Fixed(1));
    country.UpdatePoliticalShift(true);
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_MILITARY), testing::HasSubstr("Huge army"));
    EXPECT_THAT(country.GetPartyShiftReason(PARTY_POPULIST), testing::HasSubstr("High military spending"));
}

TEST_F(UnitsTest, CivilWarSidesShareTheirManpowerAtHalfWeight)
{
    CCountry& country = Country("ALD");
    CCountry& rebels = Country("EAS");
    Province(1).SetPopulation(1, Fixed(10000));
    Province(6).SetPopulation(1, Fixed(20000));
    const int32_t own = Province(1).GetManpower().GetThousandths();
    const int32_t other = Province(6).GetManpower().GetThousandths();
    ASSERT_GT(own, 0);
    // The gain is a twelfth of the provinces' manpower, truncated: 6000 gives 500.
    EXPECT_EQ(country.GetManpowerGain(), Fixed(own * 1000 / 12000));
    country.SetCivilWarOpponent(Tag("EAS"));
    // Each side is halved before the two are added, so odd values lose their half separately. With
    // 6000 and 12000 the gain is (3000 + 6000) * 1000 / 12000 = 750.
    EXPECT_EQ(country.GetManpowerGain(), Fixed((own / 2 + other / 2) * 1000 / 12000));
    EXPECT_EQ(country.GetLandForceLimit().GetThousandths(),
              std::max(country.GetBaseNavalForceLimit().GetThousandths() +
                           rebels.GetBaseNavalForceLimit().GetThousandths(), 1000));
    // Without land the opponent no longer counts.
    rebels.GetOwnedProvinces().Clear();
    EXPECT_EQ(country.GetManpowerGain(), Fixed(own * 1000 / 12000));
}
} // namespace
