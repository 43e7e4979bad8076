// The split of a country in a civil war, without characters: the share of
// the provinces and the draw that picks them, and what else the rebels take
// (technology, inventions, money, wars, the civil-war marks).
#include "game/country/tests/civilwarsupport.h"

#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>

namespace
{
using civilwartest::CivilWarTest;
using civilwartest::Fixed;
using platformtest::SeedRandomSoThat;

class CivilWarSplitTest : public CivilWarTest
{
protected:
    void SetUp() override
    {
        CivilWarTest::SetUp();
        m_game.date = countrytest::Date("480.1.1");
    }
    static void Split()
    {
        Country("NOR").SplitForCivilWar(nullptr, nullptr, {}, &Government("kingdom"));
    }
};

// NOR keeps `owned` provinces; the rebels take `taken` of them.
struct SShareCase
{
    int32_t owned;
    int32_t taken;
};

class CivilWarShareTest : public CivilWarSplitTest, public ::testing::WithParamInterface<SShareCase>
{
};

TEST_P(CivilWarShareTest, TheRebelsTakeAThirdOfTheProvincesAndAtLeastOne)
{
    KeepNorthreachProvinces(GetParam().owned);
    const std::vector<int32_t> before = Owned("NOR");
    Split();
    const std::vector<int32_t> rebels = Owned("WES");
    EXPECT_EQ(static_cast<int32_t>(rebels.size()), GetParam().taken);
    EXPECT_EQ(static_cast<int32_t>(Owned("NOR").size()), GetParam().owned - GetParam().taken);
    EXPECT_EQ(Country("NOR").GetCapital(), 14);
    for (const int32_t id : rebels) {
        EXPECT_NE(id, 14);
        EXPECT_NE(std::find(before.begin(), before.end(), id), before.end()) << id;
        EXPECT_EQ(Holders(id), "WES/WES");
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, CivilWarShareTest, ::testing::Values(SShareCase{2, 1}, SShareCase{9, 3}));

// With NOR owning 11 12 13 14 15 in this order, its capital 14 and 12 held by
// EAS, one province of five goes, by one draw modulo 5 giving `position`.
struct SPickCase
{
    int32_t position;
    int32_t taken;
};

class CivilWarPickTest : public CivilWarSplitTest, public ::testing::WithParamInterface<SPickCase>
{
};

TEST_P(CivilWarPickTest, TheDrawPicksTheFirstHeldProvinceAfterItsPositionElseTheLast)
{
    KeepNorthreachProvinces(5);
    TakeControl(12, "EAS");
    ASSERT_THAT(Owned("NOR"), ::testing::ElementsAre(11, 12, 13, 14, 15));
    const int32_t position = GetParam().position;
    SeedRandomSoThat(1, [position](const std::vector<int32_t>& draws) { return draws[0] % 5 == position; });
    Split();
    EXPECT_THAT(Owned("WES"), ::testing::ElementsAre(GetParam().taken));
}

INSTANTIATE_TEST_SUITE_P(Positions, CivilWarPickTest,
                         ::testing::Values(SPickCase{0, 13}, SPickCase{1, 13}, SPickCase{2, 15}, SPickCase{4, 15}));

TEST_F(CivilWarSplitTest, NoProvinceGoesWhenTheCountryHoldsNoneButItsCapital)
{
    KeepNorthreachProvinces(3);
    TakeControl(15, "EAS");
    TakeControl(11, "EAS");
    Split();
    EXPECT_TRUE(Owned("WES").empty());
    EXPECT_THAT(Owned("NOR"), ::testing::UnorderedElementsAre(11, 14, 15));
}

TEST_F(CivilWarSplitTest, TheRebelsReceiveHalfTheTreasuryAndAtLeastTwentyWhileTheParentKeepsIt)
{
    struct SCase
    {
        int32_t treasury;
        int32_t received;
    };
    CCountry& rebels = Country("WES");
    for (const SCase& row : {SCase{0, 20000}, SCase{-30000, 20000}, SCase{30000, 20000}, SCase{100001, 50000}}) {
        SCOPED_TRACE(row.treasury);
        Country("NOR").SetTreasury(Fixed(row.treasury));
        const int32_t before = rebels.GetTreasury().GetThousandths();
        Split();
        EXPECT_EQ(rebels.GetTreasury().GetThousandths() - before, row.received);
        EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), row.treasury);
    }
}

TEST_F(CivilWarSplitTest, TheRebelsTakeTheTechnologyTheInventionsTheGovernmentAndTheWars)
{
    m_game.date = countrytest::Date("480.6.10");
    CCountry& parent = Country("NOR");
    CCountry& rebels = Country("WES");
    const CTechnology& technology = *GetTechnologyDatabase().GetTechnologyByIndex(0);
    parent.GetTechnology().SetLevel(technology, 2, false);
    rebels.GetTechnology().SetLevel(technology, 0, false);
    ASSERT_EQ(parent.GetTechnology().GetLevel(technology), 2);
    countrytest::CTextReader inventions("active_inventions = { 1 2 }");
    inventions.Get().Read(parent);
    ASSERT_EQ(parent.GetInventions(0).size(), 2u);
    parent.SetStability(Fixed(1000));
    War({"NOR"}, {"EAS"});
    MakeUnit("NOR", false, 11, {"levy_spearmen", "levy_spearmen", "levy_spearmen", "levy_spearmen", "hoplites"});
    for (const char* type : {"levy_spearmen", "hoplites"})
        rebels.SetSubunitType(Type(type).GetCategory(), &Type(type));

    parent.SplitForCivilWar(nullptr, nullptr, {}, &Government("oligarchic_republic"));

    EXPECT_EQ(rebels.GetTechnology().GetLevel(technology), 2);
    EXPECT_EQ(rebels.GetInventions(0), parent.GetInventions(0));
    EXPECT_EQ(&rebels.GetGovernment(), &Government("oligarchic_republic"));
    EXPECT_EQ(&parent.GetGovernment(), &Government("kingdom"));
    EXPECT_EQ(parent.GetStability().GetThousandths(), 0);
    EXPECT_TRUE(rebels.IsCivilWarFaction());
    EXPECT_FALSE(parent.IsCivilWarFaction());
    EXPECT_EQ(rebels.GetCivilWarStart(), m_game.date);
    EXPECT_EQ(parent.GetCivilWarStart(), m_game.date);
    EXPECT_TRUE(parent.IsInCivilWar());
    // The rebels' capital is one of the provinces they took.
    const std::vector<int32_t> owned = Owned("WES");
    EXPECT_NE(std::find(owned.begin(), owned.end(), rebels.GetCapital()), owned.end());
    // They fight NOR's war on its side, in a war of their own.
    ASSERT_EQ(GetActiveWars().GetCount(), 2);
    const CWar& inherited = *GetActiveWars().GetWars()[1];
    EXPECT_THAT(Letters(inherited.GetAttackers()), ::testing::ElementsAre("WES"));
    EXPECT_THAT(Letters(inherited.GetDefenders()), ::testing::ElementsAre("EAS"));
    EXPECT_TRUE(rebels.IsAtWarWith(Tag("EAS")));
    // Without units of their own they raise at most half of NOR's five
    // regiments.
    const int32_t regiments = rebels.GetNumOfRegiments().GetThousandths() / 1000;
    EXPECT_GE(regiments, 1);
    EXPECT_LE(regiments, 2);
}
} // namespace

// --- The end of a civil war ---

// NOR split on 480.1.1: WES, naming NOR as its opponent, took three of its
// provinces; the game records what the end asks of it.
class CivilWarEndTest : public CivilWarSplitTest
{
protected:
    void SetUp() override
    {
        CivilWarSplitTest::SetUp();
        Split();
        Country("WES").SetCivilWarOpponent(Tag("NOR"));
        for (const CUnit* unit : std::vector<const CUnit*>(Country("WES").GetUnits().begin(),
                                                           Country("WES").GetUnits().end()))
            Country("WES").RemoveUnit(*unit);
        m_recording.emplace(m_game);
    }
    void TearDown() override
    {
        m_recording.reset();
        CivilWarSplitTest::TearDown();
    }
    // The date the civil war has lasted the years.
    void After(int32_t years) { m_game.date = CDate::FromHours(countrytest::Date("480.1.1").GetHours() + years * 8760); }
    const std::vector<std::string>& Requests() const { return m_recording->requests; }

    std::optional<collapsetest::CRecordingGame> m_recording;
};

TEST_F(CivilWarEndTest, AFactionWhoseOpponentLostItsLastProvinceWinsAndTakesItsTagAndFleet)
{
    ASSERT_TRUE(Country("NOR").IsInCivilWar());
    for (const int32_t id : Owned("NOR"))
        Hold(id, "WES");
    const CId navy = MakeUnit("NOR", true, 31, {"triremes"}).GetId();
    MakeUnit("NOR", false, 14, {"levy_spearmen"});
    War({"NOR"}, {"EAS"});

    Country("WES").CheckCivilWarEnd();

    EXPECT_THAT(Requests(), ::testing::ElementsAre("tags WES and NOR", "on-action on_civil_war_lost"));
    ASSERT_EQ(Country("WES").GetUnits().GetCount(), 1);
    EXPECT_EQ(Country("WES").GetUnits().GetHead()->GetValue()->GetId(), navy);
    EXPECT_TRUE(Country("NOR").GetUnits().IsEmpty());
    // The faction takes the parent's historical capital.
    EXPECT_EQ(Country("WES").GetCapital(), 14);
    ExpectNoRelationsWith("NOR");
    EXPECT_EQ(Country("WES").GetCivilWarStart(), CDate());
    EXPECT_EQ(Country("NOR").GetCivilWarStart(), CDate());
}

TEST_F(CivilWarEndTest, NothingEndsWhileBothSidesHoldLandBeforeTheStalemate)
{
    After(9);
    Country("WES").CheckCivilWarEnd();
    Country("NOR").CheckCivilWarEnd();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Owned("WES").size(), 3u);
}

TEST_F(CivilWarEndTest, AStalemateEndsForTheOwnerOfTheCapitalOnceTheLoserHoldsAllItsLand)
{
    After(10);
    const std::vector<int32_t> rebels = Owned("WES");
    TakeControl(rebels[0], "EAS");
    Country("WES").CheckCivilWarEnd();
    EXPECT_TRUE(Requests().empty());

    TakeControl(rebels[0], "WES");
    Country("WES").CheckCivilWarEnd();
    // NOR, which owns its capital, takes the rebels' land and wins; it is
    // no faction, so the tags stay.
    EXPECT_THAT(Requests(), ::testing::ElementsAre("on-action on_civil_war_lost"));
    EXPECT_TRUE(Owned("WES").empty());
    EXPECT_EQ(Owned("NOR").size(), 10u);
    EXPECT_FALSE(Country("NOR").IsInCivilWar());
}

TEST_F(CivilWarEndTest, AStalemateGoesOnWhileNeitherSideOwnsTheCapital)
{
    After(30);
    Hold(14, "ALD");
    Country("WES").CheckCivilWarEnd();
    Country("NOR").CheckCivilWarEnd();
    EXPECT_TRUE(Requests().empty());
}
