// Where armies stand and fleets lie, the starting army and the game start's
// forces, on the sample world.
#include "game/country/tests/collapsesupport.h"

#include "game/definitions/tradegoods.h"
#include "game/military/unit.h"

#include <gmock/gmock.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using collapsetest::Fixed;
using ::testing::ElementsAre;

// The sample world as a game starts on it: each country owns, holds and
// cores its region (Aldmoor 1-4, Eastfold 5-9, Northreach 14-17, Redmarsh
// 18-22, Westmere 23-26); the rest is unowned. Every owned province has
// people and goods by a fixed rule: timber in ports, else grain, iron,
// horses and grain in turn. Aldmoor and Redmarsh have reached the second
// level of every technology.
class StartTest : public collapsetest::CollapseTest
{
protected:
    void SetUp() override
    {
        CollapseTest::SetUp();
        LoadStaticModifiers();
        const char* goods[] = {"grain", "iron", "horses", "grain"};
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id) {
            CProvince& province = Province(id);
            const CCountryTag owner = Tag(RegionOwner(id));
            province.SetController(owner, CDate(), false);
            province.SetOwner(owner, CDate(), false, false);
            if (!owner.IsValid())
                continue;
            province.AddCore(owner);
            const char* good = province.HasOwnedPort() ? "timber" : goods[id % 4];
            province.SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods(good));
            province.AddPopulation(0, Fixed(2000 + id * 150));
            province.AddPopulation(1, Fixed(30000 + id * 700));
            province.AddPopulation(2, Fixed(1000));
        }
        BuildTerritories();
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (const char* letters : {"ALD", "RED"})
            for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i)
                Country(letters).GetTechnology().SetLevel(*technologies.GetTechnologyByIndex(i), 1, false);
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"}) {
            CCountry& country = Country(letters);
            country.GetTechnology().RebuildAllowed();
            country.Refresh();
            country.RecalculateModifier();
            country.RecalculateMaxManpower();
        }
    }

    static const char* RegionOwner(int32_t id)
    {
        if (id <= 4)
            return "ALD";
        if (id <= 9)
            return "EAS";
        if (id >= 14 && id <= 17)
            return "NOR";
        if (id >= 18 && id <= 22)
            return "RED";
        if (id >= 23 && id <= 26)
            return "WES";
        return "---";
    }
    // Each unit as "army 1: 3 levy_spearmen" or "navy 4: 2 biremes".
    static std::vector<std::string> Forces(const char* letters)
    {
        std::vector<std::string> forces;
        for (const CUnit* unit : Country(letters).GetUnits()) {
            std::ostringstream line;
            line << (unit->IsNavy() ? "navy " : "army ") << unit->GetLocation() << ":";
            std::map<std::string, int32_t> counts;
            for (const auto& subunit : unit->GetSubunits())
                ++counts[subunit->GetType()->GetName()];
            for (const auto& [name, count] : counts)
                line << " " << count << " " << name;
            forces.push_back(line.str());
        }
        return forces;
    }
};

TEST_F(StartTest, GameStartRaisesTheStartingArmiesAndFleets)
{
    for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
        Country(letters).InitGameStart();
    // Every fleet lies in one port, all its ships together; Eastfold's
    // capital territory has no port and Westmere none at all. By the start
    // date (six years on) every country has reached the second level of land
    // technology and the first of naval technology: Eastfold's iron raises
    // hoplites.
    EXPECT_THAT(Forces("ALD"), ElementsAre("army 1: 7 levy_spearmen", "navy 1: 2 biremes"));
    EXPECT_THAT(Forces("EAS"), ElementsAre("army 5: 9 hoplites"));
    EXPECT_THAT(Forces("NOR"), ElementsAre("army 14: 9 levy_spearmen", "navy 14: 3 biremes"));
    EXPECT_THAT(Forces("RED"), ElementsAre("army 22: 12 hoplites", "navy 18: 4 biremes"));
    EXPECT_THAT(Forces("WES"), ElementsAre("army 23: 10 levy_spearmen"));
    // The manpower pays 0.400 a regiment.
    EXPECT_EQ(Country("ALD").GetManpower().GetThousandths(), 25400 - 7 * 400);
    EXPECT_EQ(Country("RED").GetManpower().GetThousandths(), 44000 - 11 * 400);
    EXPECT_TRUE(Country("ALD").GetRegimentNames().empty());
}

TEST_F(StartTest, UnitTypesComeFromTheHistoricalUnitsThenFromTheCountrysTechnologyGroup)
{
    // Westmere's technology group is levantine: the hoplites of the
    // mediterranean group come only from its historical units; Eastfold's
    // dear land research keeps it below the level that allows them.
    AddModifier(Country("EAS"), "land_tech_cost_modifier = 5");
    for (const char* letters : {"WES", "EAS"}) {
        countrytest::CTextReader reader("historical_units = { hoplites }");
        reader.Get().Read(Country(letters));
    }
    for (const char* letters : {"WES", "NOR", "EAS"})
        Country(letters).InitGameStart();
    EXPECT_EQ(Country("WES").GetSubunitType(SUBUNIT_HEAVY_INFANTRY), &Type("hoplites"));
    EXPECT_EQ(Country("NOR").GetSubunitType(SUBUNIT_HEAVY_INFANTRY), &Type("hoplites"));
    EXPECT_EQ(Country("EAS").GetSubunitType(SUBUNIT_HEAVY_INFANTRY), nullptr);
    EXPECT_EQ(Country("WES").GetSubunitType(SUBUNIT_MILITIA), &Type("levy_spearmen"));
    EXPECT_EQ(Country("WES").GetSubunitType(SUBUNIT_TRIREME), &Type("biremes"));
}

TEST_F(StartTest, TheCountryTaggedCARStartsWithTwiceTheShips)
{
    // Northreach with 30 of maximum manpower: 3 ships; under the tag "CAR"
    // (its own index kept) 6, within a naval force limit raised to 10.
    for (const char* letters : {"NOR", "CAR"}) {
        SCOPED_TRACE(letters);
        CCountry& country = Country("NOR");
        for (CUnit* unit : std::vector<CUnit*>(country.GetUnits().begin(), country.GetUnits().end()))
            country.RemoveUnit(*unit);
        country.ChangeTag(CCountryTag(letters, Tag("NOR").GetIndex()));
        AddModifier(country, "naval_forcelimit = 10");
        ASSERT_GE(country.GetNavalForceLimit().GetThousandths(), 6000);
        country.SetMaxManpower(Fixed(30000));
        country.InitGameStart();
        int32_t ships = 0;
        for (const CUnit* unit : country.GetUnits())
            ships += unit->IsNavy() ? unit->GetSubunitCount() : 0;
        EXPECT_EQ(ships, letters[0] == 'C' ? 6 : 3);
    }
}

TEST_F(StartTest, ACountryWithoutLandRaisesNothing)
{
    EXPECT_EQ(Country("PIR").RaiseStartingArmy(false, 10000).GetThousandths(), 0);
    Country("PIR").InitGameStart();
    EXPECT_TRUE(Country("PIR").GetUnits().IsEmpty());
}

TEST_F(StartTest, AQuarterOfTheManpowerAndOneRegimentStandInOneArmy)
{
    CCountry& westmere = Country("WES");
    westmere.SetSubunitType(SUBUNIT_MILITIA, &Type("levy_spearmen"));
    westmere.SetManpower(Fixed(20000));
    westmere.RaiseStartingArmy(false, 10000);
    EXPECT_THAT(Forces("WES"), ElementsAre("army 23: 6 levy_spearmen"));
    // The cap and the land force limit (12) bound the count.
    westmere.SetManpower(Fixed(200000));
    westmere.RaiseStartingArmy(false, 3);
    EXPECT_EQ(westmere.GetUnits().GetTail()->GetValue()->GetSubunitCount(), 3);
    westmere.RaiseStartingArmy(false, 10000);
    EXPECT_EQ(westmere.GetUnits().GetTail()->GetValue()->GetSubunitCount(), 12);
}

TEST_F(StartTest, ALevyIsMercenaryMilitiaAndTheCapitalGivesFiveInARow)
{
    CCountry& westmere = Country("WES");
    westmere.SetSubunitType(SUBUNIT_MILITIA, &Type("levy_spearmen"));
    westmere.SetManpower(Fixed(44000)); // 44 / 4 + 1 = 12 regiments
    EXPECT_EQ(westmere.RaiseStartingArmy(true, 10000).GetThousandths(), 12 * 400);
    ASSERT_EQ(westmere.GetUnits().GetCount(), 1);
    std::vector<int32_t> homes;
    for (const auto& regiment : westmere.GetUnits().GetHead()->GetValue()->GetSubunits()) {
        EXPECT_TRUE(regiment->IsMercenary());
        EXPECT_EQ(regiment->GetCategory(), SUBUNIT_MILITIA);
        homes.push_back(regiment->GetHome());
    }
    EXPECT_THAT(homes, ElementsAre(23, 23, 23, 23, 23, 24, 25, 26, 23, 23, 23, 23));
}

TEST_F(StartTest, RegimentsWithoutAnArmyLocationFormOneArmyAtTheFirstRecruitProvince)
{
    // The pirates hold two provinces without people: no army location.
    for (const int32_t id : {10, 11}) {
        Hold(id, "PIR");
        TakeControl(id, "PIR");
    }
    CCountry& pirates = Country("PIR");
    pirates.SetSubunitType(SUBUNIT_MILITIA, &Type("levy_spearmen"));
    pirates.SetManpower(Fixed(8000));
    std::vector<int32_t> locations;
    pirates.ChooseArmyLocations(locations, 3);
    ASSERT_TRUE(locations.empty());

    const CFixedPoint result = pirates.RaiseStartingArmy(false, 10000);

    ASSERT_GT(result.GetThousandths(), 0);
    ASSERT_EQ(pirates.GetUnits().GetCount(), 1);
    const CUnit& army = *pirates.GetUnits().GetHead()->GetValue();
    EXPECT_TRUE(army.IsArmy());
    EXPECT_EQ(army.GetLocation(), 10);
    EXPECT_EQ(army.GetSubunitCount() * 400, result.GetThousandths());
}

TEST_F(StartTest, ArmyLocationsAndNavyPortsAskForOnePerTwentyAndStayApart)
{
    std::vector<int32_t> locations;
    Country("WES").ChooseArmyLocations(locations, 0);
    EXPECT_THAT(locations, ElementsAre(23));
    locations.clear();
    Country("RED").ChooseArmyLocations(locations, 45);
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0], 22);

    std::vector<int32_t> ports;
    Country("RED").ChooseNavyPorts(ports, 19);
    EXPECT_THAT(ports, ElementsAre(18));
    // Aldmoor's ports lie within 500 units of each other: 200 ships ask for
    // ten ports, the second is never taken.
    ports.clear();
    Country("ALD").ChooseNavyPorts(ports, 200);
    EXPECT_THAT(ports, ElementsAre(1));
    // A chosen list is extended, never reordered.
    ports = {4};
    Country("ALD").ChooseNavyPorts(ports, 40);
    EXPECT_THAT(ports, ElementsAre(4));
    // Eastfold's capital territory has no port: even its first port is
    // chosen by the coast rule.
    ASSERT_TRUE(Country("EAS").GetCapitalTerritory()->IsLandlocked());
    ports.clear();
    Country("EAS").ChooseNavyPorts(ports, 20);
    EXPECT_THAT(ports, ElementsAre(9));
    // Without a port nothing qualifies.
    ports.clear();
    Country("WES").ChooseNavyPorts(ports, 60);
    EXPECT_TRUE(ports.empty());
}
} // namespace
