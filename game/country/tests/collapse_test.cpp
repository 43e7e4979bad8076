// Relation changes, a country's collapse under its rebels, the wars a
// civil-war country inherits, annexation and the end of a country's
// relations, on the sample world.
#include "game/country/tests/collapsesupport.h"

#include "game/military/unit.h"

#include <gmock/gmock.h>

namespace
{
using collapsetest::CRecordingGame;
using collapsetest::Date;
using collapsetest::Fixed;
using ::testing::ElementsAre;

// Shares its name with the fixture it derives from, which supplies the sample world; the tests
// below mean this one, as they sit in the same unnamed namespace.
class CollapseTest : public collapsetest::CollapseTest
{
protected:
    // An army of the rebels in the province.
    static CUnit& RebelArmy(int32_t location) { return MakeUnit("REB", false, location, {"levy_spearmen"}); }
};

// The new value comes from the caller's own record plus the amount, and is written to both sides.
// The other side's earlier value has no say: ALD at 195 and EAS at 50, changed by -10, both end at
// 185.
TEST_F(CollapseTest, ARelationChangeLeavesBothRecordsAtTheNewValue)
{
    struct Case
    {
        // All four numbers are thousandths, so 195000 is a relation of 195.
        int32_t mine;
        int32_t theirs;
        int32_t amount;
        int32_t both;
    };
    // The first and last rows meet the limits: 195 + 10 would be 205 but stops at 200, and -190 -
    // 30 would be -220 but stops at -200.
    for (const Case& c : {Case{195000, 50000, 10000, 200000}, Case{195000, 50000, -10000, 185000},
                          Case{-190000, 0, -30000, -200000}}) {
        Record("ALD", "EAS").SetValue(Fixed(c.mine));
        Record("EAS", "ALD").SetValue(Fixed(c.theirs));
        Country("ALD").ChangeRelation(Tag("EAS"), Fixed(c.amount));
        EXPECT_EQ(Record("ALD", "EAS").GetValue().GetThousandths(), c.both) << c.mine << " " << c.amount;
        EXPECT_EQ(Record("EAS", "ALD").GetValue().GetThousandths(), c.both) << c.mine << " " << c.amount;
    }
}

// ALD is in two of the three wars, once attacking and once defending. RED gets a separate war for
// each, on the side ALD has there, while ALD's own wars keep their members.
TEST_F(CollapseTest, ACivilWarCountryGetsANewWarForEachWarOfItsParent)
{
    m_game.date = Date("480.3.2");
    CWar& first = War({"ALD"}, {"EAS", "NOR"});
    CWar& second = War({"NOR"}, {"ALD"});
    // ALD has no part in this war, so it must not be copied. It takes index 2, which puts the new
    // wars at 3 and 4.
    War({"EAS"}, {"NOR"});
    Country("ALD").ExtendWarsTo(Tag("RED"));

    const auto& wars = GetActiveWars().GetWars();
    // Must stop the test on failure, as the checks below index up to wars[4].
    ASSERT_EQ(wars.size(), 5u);
    EXPECT_THAT(Letters(first.GetAttackers()), ElementsAre("ALD"));
    EXPECT_THAT(Letters(second.GetDefenders()), ElementsAre("ALD"));
    EXPECT_THAT(Letters(wars[3]->GetAttackers()), ElementsAre("RED"));
    EXPECT_THAT(Letters(wars[3]->GetDefenders()), ElementsAre("EAS", "NOR"));
    EXPECT_THAT(Letters(wars[4]->GetAttackers()), ElementsAre("NOR"));
    EXPECT_THAT(Letters(wars[4]->GetDefenders()), ElementsAre("RED"));
    for (size_t i = 3; i < 5; ++i) {
        // The new wars are dated one day before the game date of 480.3.2.
        EXPECT_EQ(wars[i]->GetActionDate(), Date("480.3.1"));
        EXPECT_FALSE(wars[i]->GetName().empty());
    }
    EXPECT_NE(wars[3]->GetName(), wars[4]->GetName());
    // Compares the war itself, not just the state of war, because several wars could account for
    // the latter.
    EXPECT_EQ(Record("RED", "EAS").GetWar(), wars[3].get());
    // Northreach and Redmarsh fight each other in the first new war already:
    // the second does not take the pair from it.
    EXPECT_EQ(Record("NOR", "RED").GetWar(), wars[3].get());
    EXPECT_EQ(Record("RED", "NOR").GetWar(), wars[3].get());
    EXPECT_TRUE(Country("RED").IsAtWar());
    // Inheriting the wars does not set the new country against its parent.
    EXPECT_FALSE(Record("RED", "ALD").IsAtWar());
}

// A name is compared with those of the existing wars, the war's own current one included, and gets
// an ordinal when it is taken.
TEST_F(CollapseTest, WarNamesCountUpUntilFree)
{
    CWar& first = War({"ALD"}, {"EAS"});
    first.MakeName(false, true);
    CWar& second = War({"NOR"}, {"RED"});
    second.MakeName(false, false);
    CWar& third = War({"ALD"}, {"WES"});
    third.MakeName(false, true);
    EXPECT_EQ(first.GetName(), "Aldish-Eastfolder War");
    EXPECT_NE(second.GetName(), first.GetName());
    // Renaming the first finds its own name taken and counts on.
    first.MakeName(false, true);
    EXPECT_EQ(first.GetName(), "2nd Aldish-Eastfolder War");
}

TEST_F(CollapseTest, AnEndedWarKeepsItsNameFromNewWars)
{
    CWar& ended = War({"ALD"}, {"EAS"});
    ended.MakeName(false, true);
    ended.End(Date("480.2.1"));
    // The war moves from one list to the other rather than being copied, so `ended` can still be
    // read below.
    GetPreviousWars().Add(GetActiveWars().Take(ended));
    EXPECT_EQ(GetActiveWars().GetCount(), 0);
    CWar& again = War({"ALD"}, {"EAS"});
    again.MakeName(false, true);
    EXPECT_EQ(ended.GetName(), "Aldish-Eastfolder War");
    EXPECT_EQ(again.GetName(), "2nd Aldish-Eastfolder War");
    // Has to come last: `ended` refers to a war in this list.
    GetPreviousWars().Clear();
}

// At peace, the outcome depends on who holds the land. The capital comes back even from another
// country (1 from NOR) and so does land held by rebels (2), but other land goes to its occupier (3
// to EAS). What ALD itself occupies returns to its owner (6 to EAS).
TEST_F(CollapseTest, ABrokenCountryAtPeaceKeepsItsCapitalAndLosesItsOccupiedLand)
{
    // ALD owns 1 to 5 and 16 to 20; its capital is 1.
    TakeControl(1, "NOR");
    TakeControl(2, "REB");
    TakeControl(3, "EAS");
    TakeControl(6, "ALD");
    // A war without an enemy does not count as being at war, so the peacetime branch still runs;
    // ALD must leave this war too.
    CWar& alone = War({"ALD"}, {});
    RebelArmy(2);
    // Province 29 is NOR's. This army has to survive, which shows that only the rebels on ALD's
    // land are removed.
    RebelArmy(29);
    Country("ALD").SetTyranny(Fixed(12000));
    ASSERT_FALSE(Country("ALD").IsAtWar());
    // Created after the set-up, so that the list holds only what the call under test requests.
    CRecordingGame game(m_game);

    Country("ALD").OnCountryBroken();

    EXPECT_EQ(Holders(1), "ALD/ALD");
    EXPECT_EQ(Holders(2), "ALD/ALD");
    EXPECT_EQ(Holders(3), "EAS/EAS");
    EXPECT_EQ(Holders(4), "ALD/ALD");
    EXPECT_EQ(Holders(6), "EAS/EAS");
    EXPECT_TRUE(alone.GetAttackers().empty());
    ASSERT_EQ(Country("REB").GetUnits().GetCount(), 1);
    EXPECT_EQ(Country("REB").GetUnits().GetHead()->GetValue()->GetLocation(), 29);
    EXPECT_EQ(Country("ALD").GetTyranny().GetThousandths(), 0);
    ASSERT_GE(game.requests.size(), 2u);
    EXPECT_EQ(game.requests[0], "on-action on_country_broken");
    EXPECT_EQ(game.requests[1], "rebels ALD");
    EXPECT_EQ(game.requests[2], "combats ---"); // the null country first
    // After the first two requests there is one for each country in the database, the null country
    // included.
    EXPECT_EQ(game.requests.size(), 2u + static_cast<size_t>(GetCountryDatabase().GetCount()));
}

// War blocks everything but the reset of tyranny: the occupied province keeps ALD as owner and EAS
// as holder, and not even the on-action is requested.
TEST_F(CollapseTest, ABrokenCountryAtWarKeepsItsLandWarsAndUnits)
{
    TakeControl(3, "EAS");
    CWar& war = War({"EAS"}, {"ALD"});
    MakeUnit("ALD", false, 1, {"levy_spearmen"});
    Country("ALD").SetTyranny(Fixed(5000));
    CRecordingGame game(m_game);

    Country("ALD").OnCountryBroken();

    EXPECT_EQ(Holders(3), "ALD/EAS");
    EXPECT_THAT(Letters(war.GetDefenders()), ElementsAre("ALD"));
    EXPECT_EQ(Country("ALD").GetUnits().GetCount(), 1);
    EXPECT_EQ(Country("ALD").GetTyranny().GetThousandths(), 0);
    EXPECT_TRUE(game.requests.empty());
}

// RED holds Redmarsh (18), its capital, alone.
class AnnexTest : public CollapseTest
{
protected:
    void SetUp() override
    {
        CollapseTest::SetUp();
        // Province 18 is one of ALD's ten in the sample world, so ALD owns nine in these tests.
        Hold(18, "RED");
        TakeControl(18, "RED");
        Country("RED").Refresh();
    }
};

// The steps build on each other, each changing one condition, so their order matters. NOR joins
// the war at the start because the second half needs ALD to be at war with it.
TEST_F(AnnexTest, OnlyAWarWinnerHoldingTheCapitalOfALandlessSmallCountryMayAnnex)
{
    EXPECT_FALSE(Country("ALD").CanAnnex(Tag("RED"))); // at peace
    War({"ALD"}, {"RED", "NOR"});
    EXPECT_FALSE(Country("ALD").CanAnnex(Tag("RED"))); // RED holds its capital
    TakeControl(18, "EAS");
    EXPECT_FALSE(Country("ALD").CanAnnex(Tag("RED"))); // another holds it
    TakeControl(18, "ALD");
    EXPECT_TRUE(Country("ALD").CanAnnex(Tag("RED")));
    // Province 19 is ALD's own: holding any land, even foreign land, is enough to prevent the
    // annexation.
    TakeControl(19, "RED");
    EXPECT_FALSE(Country("ALD").CanAnnex(Tag("RED"))); // RED still holds one province

    // NOR owns ten provinces: more than diplomacy define 4 allows, unless
    // ALD is its parent.
    for (const int32_t id : std::vector<int32_t>(Country("NOR").GetOwnedProvinces().begin(),
                                                 Country("NOR").GetOwnedProvinces().end()))
        TakeControl(id, "ALD");
    // ALD is at war with NOR and now holds all its land, capital included, which leaves the number
    // of provinces as the obstacle.
    EXPECT_FALSE(Country("ALD").CanAnnex(Tag("NOR")));
    countrytest::CTextReader reader("parent = ALD");
    reader.Get().Read(Country("NOR"));
    EXPECT_TRUE(Country("ALD").CanAnnex(Tag("NOR")));
    // EAS is not NOR's parent, is not at war with it and does not hold its capital.
    EXPECT_FALSE(Country("EAS").CanAnnex(Tag("NOR")));
}

// RED appears as the first party in some relations and as the second in others, so that both
// directions are covered. Of the eight relations made here seven involve RED, and only the
// alliance of EAS and NOR may remain.
TEST_F(AnnexTest, AnnexationLeavesNothingPointingAtTheAnnexed)
{
    Make<CAllianceRelation>("RED", "NOR", Date("470.1.1"));
    Make<CRoyalMarriageRelation>("EAS", "RED", Date("470.1.1"));
    Make<CGuaranteeRelation>("NOR", "RED", Date("475.1.1"));
    Make<CWarningRelation>("RED", "EAS", Date("475.1.1"));
    Make<CTributeRelation>("EAS", "RED", Date("470.1.1"));
    Make<CCasusBelliRelation>("RED", "NOR", Date("479.6.1"));
    Make<CCasusBelliRelation>("NOR", "RED", Date("479.6.1"));
    Make<CAllianceRelation>("EAS", "NOR", Date("470.1.1"));
    War({"ALD"}, {"RED", "EAS"});
    // A war with RED as its sole member, which must not keep pointing at RED either.
    War({"RED"}, {});
    TakeControl(18, "ALD");
    TakeControl(6, "RED");
    // Keeps the id instead of a reference, since the annexation destroys the unit.
    const CId army = MakeUnit("RED", false, 18, {"levy_spearmen"}).GetId();
    MakeUnit("RED", true, 31, {"triremes"});
    Country("RED").Refresh();
    // Starting from no cities ties the badboy checked below to the population added next. The
    // count is brought up to date by Refresh, hence the second call after the change.
    ASSERT_EQ(Country("RED").GetNumOfCities(), 0);
    Province(18).AddPopulation(0, Fixed(2000));
    Country("RED").Refresh();

    // RED still occupies Fernlea: an effect may annex where the diplomacy
    // may not.
    EXPECT_FALSE(Country("ALD").CanAnnex(Tag("RED")));
    Country("ALD").Annex(Tag("RED"));

    EXPECT_EQ(Holders(18), "ALD/ALD");
    EXPECT_EQ(Holders(6), "EAS/EAS");
    EXPECT_TRUE(Country("RED").GetOwnedProvinces().IsEmpty());
    EXPECT_EQ(FindObjectById<CUnit>(army), nullptr);
    // The hellenic pantheon does not allow annexing: one city of badboy.
    EXPECT_EQ(Country("ALD").GetBadboy().GetThousandths(), 1000);
    ExpectNothingPointsAt("RED");
    // What did not involve RED stands.
    EXPECT_TRUE(Record("EAS", "NOR").HasAlliance());
    // RED and EAS defended in the same war; taking RED out of it must not end it for EAS.
    EXPECT_TRUE(Record("ALD", "EAS").IsAtWar());
    EXPECT_EQ(GetDiplomacy().GetRelations().size(), 1u);
}

TEST_F(AnnexTest, AnnexingACountryOfAnAnnexingFaithCostsNoBadboy)
{
    Hold(18, "EAS");
    for (const int32_t id : std::vector<int32_t>(Country("EAS").GetOwnedProvinces().begin(),
                                                 Country("EAS").GetOwnedProvinces().end()))
        Province(id).AddPopulation(0, Fixed(1000));
    Country("EAS").Refresh();
    // Without cities the badboy would be 0 whatever the faith, and the test would prove nothing.
    ASSERT_GT(Country("EAS").GetNumOfCities(), 0);
    // ALD is not at war with EAS here: Annex does not insist on the conditions that CanAnnex
    // checks.
    Country("ALD").Annex(Tag("EAS"));
    EXPECT_EQ(Country("ALD").GetBadboy().GetThousandths(), 0);
    EXPECT_TRUE(Country("EAS").GetOwnedProvinces().IsEmpty());
    ExpectNothingPointsAt("EAS");
}

// Each side must name the other as its opponent, as the set-up does.
TEST_F(AnnexTest, AnnexingTheCivilWarOpponentEndsTheCivilWarInsteadOfTheAnnexation)
{
    Country("ALD").SetCivilWarOpponent(Tag("RED"));
    Country("RED").SetCivilWarOpponent(Tag("ALD"));
    MakeUnit("RED", false, 18, {"levy_spearmen"});
    Make<CAllianceRelation>("RED", "NOR", Date("470.1.1"));
    CRecordingGame game(m_game);

    Country("ALD").Annex(Tag("RED"));

    // The land is taken; the rest is the civil war's own end: the loser's
    // army is disbanded, its ties are cut and the on-action runs.
    EXPECT_EQ(Holders(18), "ALD/ALD");
    // The sole request: ALD is not marked as a civil-war faction, so no change of tags is asked
    // for.
    EXPECT_THAT(game.requests, ElementsAre("on-action on_civil_war_lost"));
    EXPECT_TRUE(Country("RED").GetUnits().IsEmpty());
    EXPECT_FALSE(Record("NOR", "RED").HasAlliance());
}

TEST_F(AnnexTest, ACountryThatVanishesLeavesEveryWarAndRelation)
{
    CWar& war = War({"ALD", "RED"}, {"EAS"});
    CWar& lonely = War({"NOR"}, {"RED"});
    // Leaves RED alone in the war, so the call must also clear a war that has no opposing side.
    lonely.RemoveAttacker(Tag("NOR"), true);
    Make<CAllianceRelation>("ALD", "RED", Date("470.1.1"));
    Make<CCasusBelliRelation>("RED", "EAS", Date("479.6.1"));
    Record("ALD", "RED").SetValue(Fixed(80000));

    BreakAllRelationsWith(Tag("RED"));

    EXPECT_THAT(Letters(war.GetAttackers()), ElementsAre("ALD"));
    EXPECT_TRUE(lonely.GetDefenders().empty());
    // The relation value is reset as well, from 80 to 0.
    EXPECT_EQ(Record("ALD", "RED").GetValue().GetThousandths(), 0);
    EXPECT_TRUE(Record("ALD", "EAS").IsAtWar());
    // Both relations made above involve RED, so none is left.
    EXPECT_TRUE(GetDiplomacy().GetRelations().empty());
    ExpectNoRelationsWith("RED");
}
TEST_F(CollapseTest, ATerritoryGroupIsListedOnceAndRemovingAnUnlistedOneChangesNothing)
{
    CTerritoryGroup first;
    CTerritoryGroup second;
    CCountry& country = Country("WES");
    country.AddTerritoryGroup(&first);
    country.AddTerritoryGroup(&first);
    EXPECT_EQ(country.GetTerritoryGroups().GetCount(), 1);
    // Both groups are empty, yet `first` stays listed: a group is matched by its address, not by
    // its content.
    country.RemoveTerritoryGroup(&second);
    EXPECT_EQ(country.GetTerritoryGroups().GetCount(), 1);
    // Also leaves the country without a pointer to a local group when the test returns.
    country.RemoveTerritoryGroup(&first);
    EXPECT_TRUE(country.GetTerritoryGroups().IsEmpty());
}
} // namespace
