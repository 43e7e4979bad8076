// A country's standing in its wars and civil war, and whether its forces can
// face the holder of a territory, on the sample world's territories.
#include "game/country/tests/economysupport.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace
{
using economytest::Fixed;

class AssessmentsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        Country("ALD").SetCapital(1);
        RefreshAll();
    }
    void TearDown() override
    {
        m_standing.clear();
        m_war.reset();
        EconomyTest::TearDown();
    }
    static void RefreshAll()
    {
        for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i)
            GetCountryDatabase().GetCountry(i)->Refresh();
    }
    // An army of the country with that many full regiments.
    static void Regiments(const char* letters, int32_t count, int32_t location)
    {
        CUnit& army = MakeUnit(letters, false, location, {"hoplites"});
        for (int32_t i = 1; i < count; ++i)
            army.AddSubunit(std::make_unique<CRegiment>(CId())).SetType(&Type("hoplites"));
    }
    // An army or fleet of the country with that many full regiments,
    // standing in the province but listed by no country.
    void Stand(const char* letters, int32_t regiments, int32_t id, bool navy = false)
    {
        std::unique_ptr<CUnit> unit;
        if (navy)
            unit = std::make_unique<CNavy>();
        else
            unit = std::make_unique<CArmy>();
        unit->SetOwner(Tag(letters));
        for (int32_t i = 0; i < regiments; ++i)
            unit->AddSubunit(std::make_unique<CRegiment>());
        unit->SetLocation(id);
        m_standing.push_back(std::move(unit));
    }
    void War(const char* attacker, const char* defender)
    {
        m_war = std::make_unique<CWar>();
        m_war->AddAttacker(Tag(attacker));
        m_war->AddDefender(Tag(defender));
    }
    static int32_t Situation() { return Country("ALD").GetWarSituation(); }

    std::unique_ptr<CWar> m_war;
    std::vector<std::unique_ptr<CUnit>> m_standing;
};

TEST_F(AssessmentsTest, AtPeaceWithItsCapitalACountryStandsFull)
{
    EXPECT_EQ(Situation(), 100);
    // Its capital held by another, it starts from half.
    TakeControl(1, "EAS");
    EXPECT_EQ(Situation(), 50);
    // Without a province it stands at nothing.
    EXPECT_EQ(Country("WES").GetWarSituation(), 0);
}

TEST_F(AssessmentsTest, RebelsBarbariansAndRevoltRiskWearItDown)
{
    TakeControl(2, "REB");
    TakeControl(3, "BAR");
    EXPECT_EQ(Situation(), 100 - 2 * 100 / 10);
    AddModifier(Country("ALD"), "global_revolt_risk = 2.5");
    EXPECT_EQ(Situation(), 100 - 20 - 15);
    AddModifier(Country("ALD"), "global_revolt_risk = 20");
    EXPECT_EQ(Situation(), 0);
}

TEST_F(AssessmentsTest, AnEnemyCountsInFullWhereItBordersElseOneFifth)
{
    TakeControl(1, "NOR");
    Regiments("ALD", 10, 2);
    ASSERT_TRUE(Country("EAS").IsNeighbour(Tag("ALD")));
    ASSERT_FALSE(Country("WES").IsNeighbour(Tag("ALD")));
    Regiments("EAS", 30, 6);
    Regiments("WES", 30, 6);

    // Equal forces keep the half; a bordering enemy of thrice the strength
    // halves it: (10 + 10) / (30 + 10).
    War("EAS", "ALD");
    EXPECT_EQ(Situation(), 25);
    // One that does not border counts a fifth: 50 x 20 / 16 = 62.5, to the
    // even 62.
    War("WES", "ALD");
    EXPECT_EQ(Situation(), 62);
}

TEST_F(AssessmentsTest, AlliesCountAFifthAndTheRatioIsBounded)
{
    TakeControl(1, "NOR");
    Regiments("EAS", 100, 6);
    War("EAS", "ALD");
    // At most down to 0.340 of the start.
    EXPECT_EQ(Situation(), 17);
    m_war->AddDefender(Tag("WES"));
    Regiments("WES", 400, 23);
    // (0 + 80 + 10) / (100 + 10) = 0.818: 40.9, to 41.
    EXPECT_EQ(Situation(), 41);
}

TEST_F(AssessmentsTest, ACivilWarWeighsTheProvincesAndTheStrengths)
{
    Country("ALD").SetCivilWarOpponent(Tag("EAS"));
    Country("ALD").SetWarExhaustion(Fixed(3500));
    // As many provinces: 25 off, equal strengths, 3 of exhaustion.
    EXPECT_EQ(Situation(), 100 - 25 - 3);
    // Fewer provinces than the opponent, and a weaker army.
    Province(16).SetOwner(Tag("EAS"), CDate(), false, false);
    Regiments("EAS", 30, 6);
    // (100 - 50) x 0.340 = 17, less 3.
    EXPECT_EQ(Situation(), 14);
}

TEST_F(AssessmentsTest, AnInlandTerritoryIsNeverJudgedAttackable)
{
    const CTerritory& inland = TerritoryOf(6);
    ASSERT_TRUE(inland.IsLandlocked());
    Regiments("ALD", 50, 2);
    EXPECT_FALSE(Country("ALD").IsStrongerAtTerritory(&inland, -1));
    EXPECT_FALSE(Country("ALD").IsStrongerAtTerritory(nullptr, -1));
    EXPECT_TRUE(Country("ALD").IsStrongerAtTerritory(&TerritoryOf(1), -1));
}

struct SForceCase
{
    const char* name;
    const char* holder;
    int32_t foes;
    bool stronger;
};

class ForcesTest : public AssessmentsTest, public testing::WithParamInterface<SForceCase>
{
};

TEST_P(ForcesTest, FoesMustStayBelowTheThreshold)
{
    // Greyhill and Ironbay, a coastal block; Aldmoor's ten regiments stand
    // in Greyhill.
    const SForceCase& c = GetParam();
    for (const int32_t id : {7, 9})
        TakeControl(id, c.holder);
    const CTerritory& target = TerritoryOf(9);
    ASSERT_FALSE(target.IsLandlocked());
    ASSERT_EQ(target.GetProvinces().size(), 2u);
    Regiments("ALD", 10, 7);
    Stand("ALD", 10, 7);
    Stand(c.holder, c.foes, 9);
    // A fleet never counts.
    Stand(c.holder, 50, 9, true);
    EXPECT_EQ(Country("ALD").IsStrongerAtTerritory(&target, -1), c.stronger) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ForcesTest,
                         testing::Values(SForceCase{"seven against ten", "EAS", 7, true},
                                         SForceCase{"eight against ten", "EAS", 8, false},
                                         SForceCase{"rebels, ten against ten", "REB", 10, true},
                                         SForceCase{"rebels, eleven against ten", "REB", 11, false}));

TEST_F(AssessmentsTest, WithoutForcesNothingIsJudgedStronger)
{
    EXPECT_FALSE(Country("ALD").IsStrongerAtTerritory(&TerritoryOf(9), -1));
    // A reserve given counts as forces.
    EXPECT_TRUE(Country("ALD").IsStrongerAtTerritory(&TerritoryOf(9), 5));
}
} // namespace
