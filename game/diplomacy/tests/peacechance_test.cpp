// How a computer recipient weighs a peace request, on the sample world of
// the territory tests: Aldmoor holds provinces 1-5 and 16-20, Eastfold 6-10
// and 21-25, Northreach 11-15 and 26-30. Aldmoor and Eastfold keep the
// Roman pantheon, which may annex; the others the Hellenic. No envoy goes,
// no army stands and no battle is fought unless a case says so; every
// country is run by the computer.
#include "game/country/tests/economysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/script/idtables.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/military/siegecombat.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using countrytest::Date;
using economytest::Fixed;

class PeaceChanceTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        m_game.date = Date("490.1.1");
        for (const auto& [letters, capital] : {std::pair{"ALD", 1}, std::pair{"EAS", 6}, std::pair{"NOR", 11}})
            Country(letters).SetCapital(capital);
        // Every land province has people (citizens, who give no manpower),
        // too few to raise its war value above 2.
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            Province(id).SetPopulation(0, Fixed(8000));
    }
    void TearDown() override
    {
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            Province(id).SetSiege(nullptr);
        m_wars.Clear();
        FreeIdTables();
        EconomyTest::TearDown();
    }

    // The territories, neighbours and ports as the game keeps them after
    // the case changed holders.
    static void Settle()
    {
        BuildTerritories();
        for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i)
            GetCountryDatabase().GetCountry(i)->Refresh();
        for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i)
            GetCountryDatabase().GetCountry(i)->UpdateWarStatus();
        // The refresh rebuilt the strategies: the cases set their own.
        for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i)
            GetCountryDatabase().GetCountry(i)->GetAIStrategy().Clear();
    }
    // The country owns and holds the province.
    static void Give(int32_t id, const char* letters)
    {
        Hold(id, letters);
        TakeControl(id, letters);
    }
    // A war begun the given number of months ago, its last action today.
    CWar& War(const std::vector<const char*>& attackers, const std::vector<const char*>& defenders, int32_t months)
    {
        CWar& war = m_wars.Start(attackers, defenders);
        const CDate today = GetToday();
        const int32_t count = today.GetYear() * 12 + today.GetMonth() - months;
        war.SetStartDate(CDate(std::to_string(count / 12) + "." + std::to_string(count % 12 + 1) + ".1"));
        war.SetActionDate(today);
        Settle();
        return war;
    }
    // The actor's offer: nothing for a white peace, or the provinces ceded
    // to the recipient.
    static int32_t Chance(const char* actor, const char* recipient, const std::vector<int32_t>& ceded = {})
    {
        CPeaceOffer terms;
        for (const int32_t id : ceded)
            terms.AddProvince(Province(id));
        const CPeaceAction request(CIdRef(), Tag(actor), Tag(recipient), GetToday(), terms);
        return request.GetAcceptChance();
    }

    diplomacytest::CTestWars m_wars;
};

// The world as the cases take it: no battle, no occupation, no army.
TEST_F(PeaceChanceTest, AQuietWarStartsFromFullResolveAndAnEvenScore)
{
    CWar& war = War({"ALD"}, {"EAS"}, 30);
    EXPECT_EQ(war.GetWarScore(Tag("ALD"), Tag("EAS")), 0);
    EXPECT_EQ(Country("ALD").GetWarSituation(), 100);
    EXPECT_EQ(Country("ALD").GetHomelandOccupation(), Country("EAS").GetHomelandOccupation());
}

struct SYoungWarCase
{
    const char* name;
    bool capitalLost;
    int32_t months;
    int32_t chance;
};

class YoungWarTest : public PeaceChanceTest, public testing::WithParamInterface<SYoungWarCase>
{
};

// A white peace in an even war waits max(6, resolve x 24 / 100) months.
// Resolve 100 waits 24 months; then 100 - 100 / 3 - 100 = -33. With its
// capital in foreign hands Aldmoor's resolve is 50, less 10 for its own
// homeland's occupation: 40 waits 9 months, then 100 - 100 / 3 - 40 = 27.
TEST_P(YoungWarTest, AWhitePeaceInAnEvenWarWaitsOutTheResolve)
{
    if (GetParam().capitalLost) {
        TakeControl(1, "RED");
        Settle();
    }
    War({"ALD"}, {"EAS"}, GetParam().months);
    EXPECT_EQ(Chance("EAS", "ALD"), GetParam().chance);
}

INSTANTIATE_TEST_SUITE_P(Cases, YoungWarTest,
                         testing::Values(SYoungWarCase{"FullResolveBeforeTwoYears", false, 23, 0},
                                         SYoungWarCase{"FullResolveAtTwoYears", false, 24, -33},
                                         SYoungWarCase{"CapitalLostBeforeNineMonths", true, 8, 0},
                                         SYoungWarCase{"CapitalLostAtNineMonths", true, 9, 27}),
                         [](const auto& info) { return std::string(info.param.name); });

// Westmere holds only 19, its capital, and every land around it is
// Aldmoor's: it borders no one of Northreach's side, has no ships, and no
// way leads out while Aldmoor grants it no access.
class ReachTest : public PeaceChanceTest
{
protected:
    void SetUp() override
    {
        PeaceChanceTest::SetUp();
        Give(19, "WES");
        for (const int32_t id : {15, 18, 20, 21, 23})
            Give(id, "ALD");
        Country("WES").SetCapital(19);
        Settle();
    }
};

// Five years of war: an even white peace costs the recipient k = 60 months
// and 25 more: 100 - 85 = 15; 100 - 100 / 3 - 15 = 51.67, to 52. One that
// reaches keeps its resolve: 100 - 100 / 3 - 100 = -33.
TEST_F(ReachTest, ResolveWearsOffWhenTheRecipientCannotReachTheProposer)
{
    War({"NOR"}, {"WES"}, 60);
    ASSERT_FALSE(TerritoryOf(19).BordersCountry(Tag("NOR")));
    EXPECT_EQ(Chance("NOR", "WES"), 52);

    // A way through Aldmoor's land.
    Record("WES", "ALD").SetMilitaryAccess(true);
    EXPECT_EQ(Chance("NOR", "WES"), -33);
}

// Without a way, forces that rule the seas carry the war to a coastal
// territory the enemy cannot defend.
TEST_F(ReachTest, ForcesThatHoldTheSeasReach)
{
    War({"NOR"}, {"WES"}, 60);
    MakeUnit("WES", false, 19, {"hoplites"});
    ASSERT_TRUE(Country("WES").HasNavalSuperiority());
    EXPECT_EQ(Chance("NOR", "WES"), -33);
    // Three enemy ships take the seas from it.
    MakeUnit("NOR", true, 33, {"triremes", "triremes", "triremes"});
    ASSERT_FALSE(Country("WES").HasNavalSuperiority());
    EXPECT_EQ(Chance("NOR", "WES"), 52);
}

TEST_F(ReachTest, ABorderOrAYoungerWarKeepsTheResolve)
{
    // Younger than 50 months: no wearing off.
    War({"NOR"}, {"WES"}, 49);
    EXPECT_EQ(Chance("NOR", "WES"), -33);
    m_wars.Clear();
    // Northreach takes 15 back: Westmere borders it.
    Give(15, "NOR");
    Settle();
    War({"NOR"}, {"WES"}, 60);
    EXPECT_EQ(Chance("NOR", "WES"), -33);
}

// Westmere, a small country of one province (19, its capital), fights on
// Eastfold's side; Aldmoor follows Northreach.
class SmallPartnerTest : public PeaceChanceTest
{
protected:
    void SetUp() override
    {
        PeaceChanceTest::SetUp();
        Give(19, "WES");
        Country("WES").SetCapital(19);
        Settle();
        War({"NOR", "ALD"}, {"EAS", "WES"}, 30);
    }
    static std::shared_ptr<CSiegeCombat> Siege(const char* besieger)
    {
        auto siege = std::make_shared<CSiegeCombat>(19);
        siege->AddBesieger(Tag(besieger));
        return siege;
    }
};

TEST_F(SmallPartnerTest, ARecipientBesiegingASmallCapitalOfTheOtherSideWaitsForItsFall)
{
    const int32_t free = Chance("EAS", "ALD", {6});
    EXPECT_NE(free, 0);
    Province(19).SetSiege(Siege("ALD"));
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 0);
    // Its ally's siege is not its own.
    Province(19).SetSiege(Siege("NOR"));
    EXPECT_NE(Chance("EAS", "ALD", {6}), 0);
    // Once the capital is taken there is nothing to wait for.
    Province(19).SetSiege(nullptr);
    TakeControl(19, "ALD");
    EXPECT_NE(Chance("EAS", "ALD", {6}), 0);
}

// The refusal window: a recipient in good heart (resolve above 70), not
// outmatched and owning more than a small country refuses an even war's
// peace while it has a prospect, while the proposer leads a side of which
// more than one country has fallen, or while the proposer's partner is
// worth more to it than the proposer, whose land it holds too little of.
// Eastfold offers Aldmoor province 6: 8 points, 8 + 2 x 8 = 24 outside the
// window.
class RefusalWindowTest : public PeaceChanceTest
{
protected:
    void SetUp() override
    {
        PeaceChanceTest::SetUp();
        // Westmere and Redmarsh hold two provinces each.
        for (const auto& [id, letters] : {std::pair{27, "WES"}, std::pair{28, "WES"}, std::pair{29, "RED"},
                                          std::pair{30, "RED"}})
            Give(id, letters);
        Country("WES").SetCapital(27);
        Country("RED").SetCapital(29);
        Settle();
    }
};

TEST_F(RefusalWindowTest, AProspectOfAnnexationRefuses)
{
    // Northreach's faith cannot annex, Eastfold's can, and they border.
    War({"NOR"}, {"EAS"}, 30);
    ASSERT_TRUE(Country("NOR").IsNeighbour(Tag("EAS")));
    EXPECT_EQ(Chance("EAS", "NOR", {8}), 0);
    Country("EAS").SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"));
    EXPECT_EQ(Chance("EAS", "NOR", {8}), 24);
    // Nor does a recipient whose own faith can annex.
    Country("NOR").SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    Country("EAS").SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    EXPECT_EQ(Chance("EAS", "NOR", {8}), 24);
}

TEST_F(RefusalWindowTest, MoreThanOneFallenPartnerRefuses)
{
    War({"ALD"}, {"EAS", "WES", "RED"}, 30);
    for (const int32_t id : {27, 28})
        TakeControl(id, "ALD");
    Settle();
    // One has fallen.
    EXPECT_NE(Chance("EAS", "ALD", {6}), 0);
    for (const int32_t id : {29, 30})
        TakeControl(id, "ALD");
    Settle();
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 0);
    // A proposer that does not lead its side is not judged by its partners.
    m_wars.Clear();
    War({"ALD"}, {"NOR", "EAS", "WES", "RED"}, 30);
    EXPECT_NE(Chance("EAS", "ALD", {6}), 0);
}

TEST_F(RefusalWindowTest, APartnerWorthMoreThanTheProposerRefuses)
{
    War({"ALD"}, {"EAS", "WES"}, 30);
    CAIStrategy& strategy = Country("ALD").GetAIStrategy();
    // Eastfold's 7 is worth 10 to Aldmoor, which neither holds nor claims
    // it; Westmere's 28 is worth 20.
    strategy.AddConquestProvince(7, 10);
    strategy.AddConquestProvince(28, 20);
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 0);
    // Worth less than the proposer: the offer counts, its 8 points scaled
    // by F / d = 0 / 10 to 0: 0 + 2 x 8 = 16, and (100 - 100) / 4.
    strategy.Clear();
    strategy.AddConquestProvince(7, 10);
    strategy.AddConquestProvince(28, 5);
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 16);
    // The ceded province itself wanted: F / d = 10 / 20.
    strategy.AddConquestProvince(6, 10);
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 4 + 16);
    // Worth more again, until Aldmoor claims the land as its core, which
    // counts as held: h = d.
    strategy.AddConquestProvince(28, 100);
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 0);
    Province(7).AddCore(Tag("ALD"));
    Province(6).AddCore(Tag("ALD"));
    EXPECT_EQ(Chance("EAS", "ALD", {6}), 4 + 16);
}

// Northreach cedes provinces to Aldmoor, 8 points each (war value 2 x 4).
// 29 borders Aldmoor nowhere and has no port, nor has 26; 11 borders
// Aldmoor at 5. A cut-off province held by its owner costs 2 x 2 x 2 of
// war value, twice over: 16 - 16 = 0, and 0 - 0 = 0; the whole offer of two
// provinces counts 16 + 2 x 16 = 48.
TEST_F(PeaceChanceTest, ACutOffCededProvinceNextToALinkedOneIsNoPenalty)
{
    War({"ALD"}, {"NOR"}, 30);
    ASSERT_FALSE(Province(29).BordersCountry(Tag("ALD")));
    ASSERT_FALSE(Province(26).BordersCountry(Tag("ALD")));
    ASSERT_TRUE(Province(11).BordersCountry(Tag("ALD")));
    ASSERT_TRUE(Adjacent(29, 11));
    ASSERT_FALSE(Adjacent(26, 11));
    EXPECT_EQ(Chance("NOR", "ALD", {11}), 24);
    EXPECT_EQ(Chance("NOR", "ALD", {29, 11}), 48);
    EXPECT_EQ(Chance("NOR", "ALD", {11, 29}), 48);
    EXPECT_EQ(Chance("NOR", "ALD", {26, 11}), 0);
    EXPECT_EQ(Chance("NOR", "ALD", {29}), 0);
}
} // namespace
