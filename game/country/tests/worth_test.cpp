/*
 * Checks what a modifier is worth to a country and to a province. Each check parses script
 * statements into a fresh CModifier, evaluates it against state that the test has set by hand, and
 * compares the result in thousandths. The tests change that state step by step, so an expected
 * value depends on the lines above it. The country checks use a country that stands alone in the
 * fixture; the province checks use provinces owned by a separate "ROM" from a loaded country
 * database.
 */
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifier.h"
#include "game/definitions/religion.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using modifiertest::Fixed;
using modifiertest::ModifierTest;

// Worth of modifiers given as script statements.
class WorthTest : public ModifierTest
{
protected:
    // The country's modifier needs the kinds table, which SetUp builds.
    void SetUp() override
    {
        ModifierTest::SetUp();
        m_country = std::make_unique<CCountry>(CCountryTag("ROM", 3));
    }
    void TearDown() override
    {
        // The badboy limit and the military weight below depend on defines. Destroying them after
        // each test keeps one test's defines from reaching the next.
        DestroyDefines();
        ModifierTest::TearDown();
    }

    static CModifier Make(const std::string& statements)
    {
        CModifier modifier;
        scripttest::ReadText(modifier, statements);
        return modifier;
    }
    // Reads the country as it stands at the moment of the call, so the same statements can give
    // another number after a setter.
    int32_t CountryWorth(const std::string& statements) const
    {
        return Make(statements).EvaluateForCountry(*m_country).GetThousandths();
    }
    // Static because the fixture's own country plays no part; what counts is the province and its
    // owner.
    static int32_t ProvinceWorth(const std::string& statements, const CProvince& province)
    {
        return Make(statements).EvaluateForProvince(province).GetThousandths();
    }
    // Appends the ids 1 to `provinces`. It does not look for ids already present, so a second call
    // in one test would list them twice.
    void Own(int32_t provinces)
    {
        for (int32_t id = 1; id <= provinces; ++id)
            m_country->GetOwnedProvinces().PushBack(id);
    }

    std::unique_ptr<CCountry> m_country;
};

TEST_F(WorthTest, NothingIsWorthNothing)
{
    EXPECT_EQ(CountryWorth(""), 0);
    EXPECT_EQ(CountryWorth("local_revolt_risk = 0\n"), 0);
}

TEST_F(WorthTest, TheCountryWorthIsTheMeanOfTheWeights)
{
    // stability_cost counts 1000 and tribute_income_modifier 100, so the mean is 1100 / 2 = 550.
    // The 5 does not scale the weight: stability_cost = 1 counts 1000 too in the last check of
    // this test.
    EXPECT_EQ(CountryWorth("stability_cost = 5\ntribute_income_modifier = 0.1\n"), 550);
    EXPECT_EQ(CountryWorth("badboy_limit = 5\n"), 1000);
    EXPECT_EQ(CountryWorth("max_rivals = 1\n"), 100);
    EXPECT_EQ(CountryWorth("tax_income = 1\nfort_level = -1\nmartial = 3\n"), 500);
    // 1600 / 3 in whole numbers, so 533.
    EXPECT_EQ(CountryWorth("stability_cost = 1\ncorruption = 1\nbuild_cost = 1\n"), (1000 + 100 + 500) / 3);
}

TEST_F(WorthTest, RaisingBadboyCostsAndLoweringItIsWorthTheShareOfTheLimit)
{
    EXPECT_EQ(CountryWorth("badboy = 1\n"), -1000);
    // -1000 and 1000 average to 0, so a rise of 0.001 costs as much as a rise of 1.
    EXPECT_EQ(CountryWorth("badboy = 0.001\nstability_cost = 1\n"), 0);
    EXPECT_EQ(CountryWorth("badboy = -1\n"), 0); // the country has no badboy
    m_country->SetBadboy(Fixed(15000));
    EXPECT_EQ(m_country->GetBadboyLimit().GetThousandths(), 30000); // country define 2
    // Badboy 15 of a limit of 30 is a share of 0.5.
    EXPECT_EQ(CountryWorth("badboy = -1\n"), 500);
    CModifier lowerLimit = Make("badboy_limit = -30\n");
    m_country->GetModifier().Add(lowerLimit);
    EXPECT_EQ(m_country->GetBadboyLimit().GetThousandths(), 0);
    // With the limit brought down to 0 there is no share to form, and the worth is -1 thousandth.
    EXPECT_EQ(CountryWorth("badboy = -1\n"), -1);
}

TEST_F(WorthTest, ReligiousPrestigeIsWorthTheValueWithoutCities)
{
    EXPECT_EQ(CountryWorth("local_religious_prestige = 2\n"), 2000);
    m_country->SetNumOfCities(2);
    const CReligion faith(GetNoReligionGroup(), 4, "faith_four");
    m_country->SetReligion(faith);
    // The 4 must be the index given to the religion above, as the count is kept by index. The
    // whole-number quotient 1 becomes 1000, and the modifier's value of 2 no longer enters.
    m_country->SetProvinceCountOfReligion(4, 3);
    EXPECT_EQ(CountryWorth("global_religious_prestige = 2\n"), 1000); // 3 / 2 = 1
}

TEST_F(WorthTest, RevoltRiskMattersWhenProvincesHoldAnotherFaith)
{
    Own(3);
    const CReligion faith(GetNoReligionGroup(), 1, "faith_one");
    m_country->SetReligion(faith);
    m_country->SetProvinceCountOfReligion(1, 3);
    EXPECT_EQ(CountryWorth("local_revolt_risk = 1\n"), 0);
    // One province of another faith among the three is enough to bring the weight from 0 to 750.
    m_country->SetProvinceCountOfReligion(1, 2);
    EXPECT_EQ(CountryWorth("global_revolt_risk = 1\n"), 750);
    EXPECT_EQ(CountryWorth("stability_cost_modifier = 1\n"), 750);
}

TEST_F(WorthTest, LandKindsWeighTheLandNeed)
{
    EXPECT_EQ(m_country->GetMilitaryWeight().GetThousandths(), -1); // no cities
    // The number of cities is part of the divisor, so the weight has a meaning only from here on.
    m_country->SetNumOfCities(5);
    m_country->SetMaxManpower(Fixed(2000));
    // 1.5 x (1.1 x 2) / (5 x military define 5 = 2)
    EXPECT_EQ(m_country->GetMilitaryWeight().GetThousandths(), 330);
    EXPECT_EQ(CountryWorth("land_morale = 1\n"), 330);
    EXPECT_EQ(CountryWorth("trireme_cost = 1\n"), 330);
    EXPECT_EQ(CountryWorth("warelephant_discipline = 1\n"), 330);
    EXPECT_EQ(CountryWorth("discipline = 0.05\n"), 217); // 330 x 0.66, truncated
    // Does not follow the land need: it stays at 500 while the military weight is 330.
    EXPECT_EQ(CountryWorth("militia_offensive = 1\n"), 500);
    // 1.5 x (1.1 x 10) / (5 x 2) = 1.65, which is above the cap of 1.
    m_country->SetMaxManpower(Fixed(10000));
    EXPECT_EQ(m_country->GetMilitaryWeight().GetThousandths(), 1000); // capped
}

TEST_F(WorthTest, NavalKindsWeighTheNavalNeed)
{
    m_country->SetNumOfPorts(3);
    EXPECT_EQ(CountryWorth("naval_morale = 1\n"), 300);
    EXPECT_EQ(CountryWorth("trireme_discipline = 1\n"), 300);
    EXPECT_EQ(CountryWorth("blockade_efficiency = 1\n"), 300);
    // The three ports still stand, but a country that cannot blockade gives this kind no weight.
    m_country->SetCanBlockade(false);
    EXPECT_EQ(CountryWorth("blockade_efficiency = 1\n"), 0);
    m_country->SetNumOfPorts(10);
    EXPECT_EQ(CountryWorth("naval_forcelimit_modifier = 1\n"), 660);
    // Far above the ten ports that already reach the ceiling of 660. A multiple of this count can
    // leave the 32-bit range, and the result must still be the ceiling.
    m_country->SetNumOfPorts(2000000000);
    EXPECT_EQ(m_country->GetNavalWeight().GetThousandths(), 660);
}

TEST_F(WorthTest, TaxAndOverseasKindsWeighTheirShares)
{
    EXPECT_EQ(CountryWorth("local_tax_modifier = 0.1\n"), -1); // no estimated income
    m_country->SetMonthlyTaxIncome(Fixed(5000));
    m_country->SetEstimatedMonthlyIncome(Fixed(20000));
    // 5 / 20 = 0.25. The modifier's own 0.1 does not scale it.
    EXPECT_EQ(CountryWorth("global_tax_modifier = 0.1\n"), 250);

    EXPECT_EQ(CountryWorth("overseas_income = 0.1\n"), 0); // owns nothing
    Own(4);
    m_country->SetNumOfOverseasProvinces(2);
    EXPECT_EQ(CountryWorth("overseas_income = 0.1\n"), 500); // 2 of 4
    m_country->SetNumOfOverseasProvinces(4);
    EXPECT_EQ(CountryWorth("overseas_income = 0.1\n"), 1000);
}

// The provinces' owner is "ROM" of a country database loaded for them.
class ProvinceWorthTest : public WorthTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the provinces exist before any
    // table or country is loaded. They get their owner and cores in SetUp.
    ProvinceWorthTest() : m_capital(7, "Roma"), m_core(8, "Ostia"), m_other(9, "Neapolis") {}

    void SetUp() override
    {
        // Must come first: the countries loaded next carry modifiers, which need the kinds table.
        WorthTest::SetUp();
        modifiertest::CTextReader countries("ROM = { }\n");
        GetCountryDatabase().Load(countries.Get());
        CCountry& rome = *GetCountryDatabase().FindTag("ROM").GetCountry();
        // The id of m_capital, which makes that province the capital for the checks below.
        rome.SetCapital(7);
        for (CProvince* province : {&m_capital, &m_core, &m_other})
            province->SetOwner(rome.GetTag(), CDate(), false, false);
        m_capital.AddCore(rome.GetTag());
        m_core.AddCore(rome.GetTag());
    }

    void TearDown() override
    {
        // The provinces that took an owner made territories.
        ClearTerritoryGroups();
        ClearTerritories();
        DestroyCountryDatabase();
        WorthTest::TearDown();
    }

    // Three standings under one owner: the capital with a core, a province with a core, and one
    // that is owned without a core.
    CProvince m_capital;
    CProvince m_core;
    CProvince m_other;
};

TEST_F(ProvinceWorthTest, PopulationGrowthCountsMostInTheCapital)
{
    // 0.01 is 10 thousandths. It counts 30 times in the capital, 20 times in another core province
    // and 10 times in a province without a core.
    EXPECT_EQ(ProvinceWorth("local_population_growth = 0.01\n", m_capital), 300);
    EXPECT_EQ(ProvinceWorth("local_population_growth = 0.01\n", m_core), 200);
    EXPECT_EQ(ProvinceWorth("global_population_growth = 0.01\n", m_other), 100);
}

TEST_F(ProvinceWorthTest, ShipRecruitmentDependsOnAnOwnedPort)
{
    m_other.CreatePort(11);
    // With both an owner and a port the value counts -1.5 times: 100 becomes -150. If either is
    // lacking, as in the next two checks, it counts as it stands.
    EXPECT_EQ(ProvinceWorth("local_ship_recruit_speed = 0.1\n", m_other), -150);
    EXPECT_EQ(ProvinceWorth("local_ship_recruit_speed = 0.1\n", m_core), 100);
    CProvince ownerless(10, "Insula");
    ownerless.CreatePort(11);
    EXPECT_EQ(ProvinceWorth("local_ship_recruit_speed = 0.1\n", ownerless), 100);
}

TEST_F(ProvinceWorthTest, ContributionsFollowTheirKinds)
{
    // Revolt risk counts -5 times in a core province and -10 times outside the cores.
    EXPECT_EQ(ProvinceWorth("local_revolt_risk = 1\n", m_core), -5000);
    EXPECT_EQ(ProvinceWorth("local_revolt_risk = 1\n", m_other), -10000);
    EXPECT_EQ(ProvinceWorth("local_tax_modifier = 0.1\n", m_other), 150);
    EXPECT_EQ(ProvinceWorth("local_research_points_modifier = 0.1\n", m_other), 150);
    EXPECT_EQ(ProvinceWorth("fort_level = 1\n", m_capital), 2000);
    EXPECT_EQ(ProvinceWorth("local_defensive = 0.5\n", m_core), 500);
    EXPECT_EQ(ProvinceWorth("local_regiment_recruit_speed = 0.01\n", m_other), -15);
    EXPECT_EQ(ProvinceWorth("movement_cost = -0.003\n", m_other), 1); // 1.5 thousandths truncated
    EXPECT_EQ(ProvinceWorth("local_trade_routes = 2\nglobal_religious_prestige = 1\n", m_other), 3000);
    // A sum over the kinds.
    EXPECT_EQ(ProvinceWorth("local_tax_modifier = 0.1\nfort_level = 1\nbuild_cost = -0.5\n", m_capital),
              150 + 2000 - 500);
}
} // namespace
