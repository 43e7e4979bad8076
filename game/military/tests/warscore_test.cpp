// Wars on the sample countries: their names, who leads a side, the pairs a
// war may not take from another war, the war score and its tooltip, and the
// peace offers weighed against it.
#include "game/country/tests/countrysupport.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/map/province.h"
#include "game/military/peaceoffer.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class WarScoreTest : public countrytest::DiplomacyTest
{
protected:
    void TearDown() override
    {
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        m_wars.clear();
        DiplomacyTest::TearDown();
    }

    CWar& War(std::initializer_list<const char*> attackers, std::initializer_list<const char*> defenders)
    {
        m_wars.push_back(std::make_unique<CWar>());
        for (const char* tag : attackers)
            m_wars.back()->AddAttacker(Tag(tag));
        for (const char* tag : defenders)
            m_wars.back()->AddDefender(Tag(tag));
        return *m_wars.back();
    }
    // A populated province of the test game, owned and controlled as given.
    CProvince& Province(const char* owner, const char* controller)
    {
        const int32_t id = static_cast<int32_t>(m_game.provinces.size()) + 1;
        CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(id, "P" + std::to_string(id)));
        province.SetLand(true);
        province.SetOwner(Tag(owner), CDate(), false, false);
        province.SetController(Tag(controller), CDate(), false);
        province.SetPopulation(0, CFixedPoint::FromThousandths(1000));
        return province;
    }
    static void Battle(CWar& war, bool attackerWon, int32_t attackerLosses, int32_t defenderLosses)
    {
        auto result = std::make_unique<CBattleResult>();
        result->SetAttackerWon(attackerWon);
        result->SetName("Field");
        result->GetAttacker().SetCount(0, 1000);
        result->GetAttacker().SetLosses(attackerLosses);
        result->GetDefender().SetCount(0, 1000);
        result->GetDefender().SetLosses(defenderLosses);
        war.AddBattleResult(std::move(result), GetToday());
    }

    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(WarScoreTest, SuccessiveWarsOfOneNameCountOnWithTheirOrdinals)
{
    std::vector<std::string> names;
    for (int32_t n = 1; n <= 23; ++n) {
        auto war = std::make_unique<CWar>();
        war->AddAttacker(Tag("ALD"));
        war->AddDefender(Tag("EAS"));
        war->MakeName(false, true);
        names.push_back(war->GetName());
        // Ended wars keep their names too.
        (n % 2 == 0 ? GetPreviousWars() : GetActiveWars()).Add(std::move(war));
        for (CWar* w : {GetActiveWars().GetWars().back().get()})
            w->End(GetToday());
    }
    const std::string base = names[0];
    EXPECT_THAT(base, ::testing::Not(HasSubstr("1")));
    EXPECT_EQ(names[1], "2nd " + base);
    EXPECT_EQ(names[2], "3rd " + base);
    EXPECT_EQ(names[3], "4th " + base);
    EXPECT_EQ(names[10], "11th " + base);
    EXPECT_EQ(names[11], "12th " + base);
    EXPECT_EQ(names[12], "13th " + base);
    EXPECT_EQ(names[20], "21st " + base);
    EXPECT_EQ(names[21], "22nd " + base);
    EXPECT_EQ(names[22], "23rd " + base);
}

TEST_F(WarScoreTest, ATakeOverLeadsTheSideUnlessAHumanLeadsIt)
{
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    // A computer leader gives way; the local player joining hears of it.
    CWar& war = War({"ALD"}, {"EAS"});
    war.AddAttacker(Tag("NOR"), true, true);
    EXPECT_THAT(war.GetAttackers(), ElementsAre(Tag("NOR"), Tag("ALD")));
    EXPECT_TRUE(Record("NOR", "ALD").IsWarAlly());
    EXPECT_TRUE(Record("ALD", "NOR").IsWarAlly());
    // The human leader keeps the lead.
    war.AddAttacker(Tag("RED"), true, true);
    EXPECT_THAT(war.GetAttackers(), ElementsAre(Tag("NOR"), Tag("ALD"), Tag("RED")));
    // A war of succession gives nobody the lead.
    CWar& succession = War({}, {"WES"});
    succession.SetSuccession(Tag("EAS"));
    succession.AddAttacker(Tag("ALD"), false, true);
    succession.AddAttacker(Tag("RED"), false, true);
    EXPECT_THAT(succession.GetAttackers(), ElementsAre(Tag("ALD"), Tag("RED")));
    // Leaving ends the war allies' tie.
    war.RemoveAttacker(Tag("ALD"), true);
    EXPECT_FALSE(Record("NOR", "ALD").IsWarAlly());
    EXPECT_TRUE(war.HasLeft(Tag("ALD")));
}

TEST_F(WarScoreTest, APairAtWarElsewhereKeepsItsWar)
{
    CWar& first = War({"ALD"}, {"EAS"});
    CWar& second = War({"NOR"}, {"RED"});
    // ALD joins the second war against RED, but EAS...
    second.AddDefender(Tag("EAS"));
    EXPECT_EQ(Record("NOR", "EAS").GetWar(), &second);
    // ...and joining ALD to the second war's attackers meets EAS, whom ALD
    // fights in the first war: that pair stays in the first.
    ClearLog();
    second.AddAttacker(Tag("ALD"));
    EXPECT_EQ(Record("ALD", "EAS").GetWar(), &first);
    EXPECT_EQ(Record("EAS", "ALD").GetWar(), &first);
    EXPECT_EQ(Record("ALD", "RED").GetWar(), &second);
    EXPECT_THAT(LinesStartingWith(LOG_ERROR, "Illegal AddAttacker:  ALD is already at war with EAS"),
                ::testing::SizeIs(1));
    // Leaving the second war does not end the first.
    second.RemoveAttacker(Tag("ALD"), true);
    EXPECT_EQ(Record("ALD", "EAS").GetWar(), &first);
    EXPECT_EQ(Record("ALD", "RED").GetWar(), nullptr);
}

TEST_F(WarScoreTest, TheBattlePartCountsOnlyBetweenTheLeaders)
{
    struct SCase
    {
        int32_t battles;
        bool attackerWon;
        int32_t losses;
        int32_t score;
    };
    // Each battle weighs 4 x the summed loss ratios, at most one point.
    for (const SCase& entry : {SCase{1, true, 100, 0}, SCase{4, true, 100, 3}, SCase{30, true, 500, 25},
                               SCase{30, false, 500, -25}, SCase{10, false, 50, -4}}) {
        m_wars.clear();
        for (const char* tag : {"ALD", "NOR", "EAS", "RED"})
            Province(tag, tag);
        CWar& war = War({"ALD", "NOR"}, {"EAS", "RED"});
        for (int32_t i = 0; i < entry.battles; ++i)
            Battle(war, entry.attackerWon, entry.losses, entry.losses);
        EXPECT_EQ(war.GetWarScore(Tag("ALD"), Tag("EAS")), entry.score);
        EXPECT_EQ(war.GetWarScore(Tag("EAS"), Tag("ALD")), -entry.score);
        // Neither of NOR and RED leads: no battle part between them.
        EXPECT_EQ(war.GetWarScore(Tag("NOR"), Tag("RED")), 0);
    }
}

TEST_F(WarScoreTest, OccupationsFullOccupationAndBlockades)
{
    // Each side owns ten provinces; the attacker holds some of the
    // defender's.
    CWar& war = War({"ALD"}, {"EAS"});
    std::vector<CProvince*> eastern;
    for (int32_t i = 0; i < 10; ++i) {
        Province("ALD", "ALD");
        eastern.push_back(&Province("EAS", "EAS"));
    }
    for (const char* tag : {"ALD", "EAS"})
        Country(tag).Refresh();
    const int32_t even = war.GetWarScore(Tag("ALD"), Tag("EAS"));
    EXPECT_EQ(even, 0);
    eastern[0]->SetController(Tag("ALD"), GetToday(), false);
    eastern[1]->SetController(Tag("ALD"), GetToday(), false);
    const int32_t two = war.GetWarScore(Tag("ALD"), Tag("EAS"));
    EXPECT_GT(two, 0);
    EXPECT_EQ(war.GetWarScore(Tag("EAS"), Tag("ALD")), -two);
    EXPECT_THAT(war.GetWarScoreTooltip(Tag("ALD"), Tag("EAS")), HasSubstr("%: P4\n"));
    // Holding every populated province of the defender scores 100.
    for (CProvince* province : eastern)
        province->SetController(Tag("ALD"), GetToday(), false);
    EXPECT_EQ(war.GetWarScore(Tag("ALD"), Tag("EAS")), 100);
    EXPECT_EQ(war.GetWarScore(Tag("EAS"), Tag("ALD")), -100);
    EXPECT_EQ(war.GetWarScoreTooltip(Tag("ALD"), Tag("EAS")), "");
}

TEST_F(WarScoreTest, PeaceTermsAreValuedInPoints)
{
    CProvince& held = Province("EAS", "EAS");
    CProvince& occupied = Province("EAS", "ALD");
    Country("EAS").Refresh();
    struct SCase
    {
        const char* what;
        int32_t treasury;
        int32_t tribute;
        int32_t vassals;
        bool annex;
        int32_t value;
    };
    for (const SCase& entry : {SCase{"white", 0, 0, 0, false, 0}, SCase{"annex only", 0, 0, 0, true, 0},
                               SCase{"a little cash", 5, 0, 0, true, 1}, SCase{"cash", 250, 0, 0, false, 25},
                               SCase{"tribute", 0, 150, 0, false, 20}, SCase{"vassals", 0, 0, 2, false, 40}}) {
        SCOPED_TRACE(entry.what);
        CPeaceOffer offer;
        offer.SetTreasury(entry.treasury);
        offer.SetTribute(CFixedPoint::FromThousandths(entry.tribute));
        offer.SetAnnex(entry.annex);
        for (int32_t i = 0; i < entry.vassals; ++i)
            offer.AddReleasedVassal(Tag("NOR"));
        EXPECT_EQ(offer.GetValue(), entry.value);
    }
    // A ceded province its owner still holds is worth twice one it lost.
    EXPECT_EQ(CPeaceOffer::GetProvinceValue(held), 2 * CPeaceOffer::GetProvinceValue(occupied));
    // Amounts below 0 are taken as none, whether set or read; a province
    // the game does not hold is dropped.
    CPeaceOffer offer;
    offer.SetTreasury(-5);
    offer.SetTribute(CFixedPoint::FromThousandths(-1));
    EXPECT_TRUE(offer.IsWhitePeace());
    CPeaceOffer read;
    scripttest::ReadText(read, "demand = yes treasury = -5 tribute = -0.500 province = 99999 province = " +
                                   std::to_string(held.GetId()) + " releasevassal = \"QQQ\"");
    EXPECT_TRUE(read.IsDemand());
    EXPECT_EQ(read.GetTreasury(), 0);
    EXPECT_EQ(read.GetTribute().GetThousandths(), 0);
    EXPECT_THAT(read.GetProvinces(), ElementsAre(&held));
    EXPECT_THAT(read.GetReleasedVassals(), ElementsAre(CCountryTag()));
}

TEST_F(WarScoreTest, ADemandIsBetterOnlyBelowAWarScoreAbove40)
{
    CWar& war = War({"ALD"}, {"EAS"});
    Province("ALD", "ALD");
    std::vector<CProvince*> eastern;
    for (int32_t i = 0; i < 4; ++i)
        eastern.push_back(&Province("EAS", "EAS"));
    Country("EAS").Refresh();
    eastern[0]->SetController(Tag("ALD"), GetToday(), false);
    eastern[1]->SetController(Tag("ALD"), GetToday(), false);
    const int32_t score = war.GetWarScore(Tag("ALD"), Tag("EAS"));
    ASSERT_GT(score, 40);
    CPeaceOffer demand;
    demand.SetDemand(true);
    demand.SetTreasury(10 * (score - 1));
    EXPECT_EQ(demand.UpdateBetter(Tag("ALD"), Tag("EAS")), score - 1);
    EXPECT_TRUE(demand.IsBetter());
    demand.SetTreasury(10 * score);
    demand.UpdateBetter(Tag("ALD"), Tag("EAS"));
    EXPECT_FALSE(demand.IsBetter());
    // The sides of the treaty, and who takes a ceded province.
    demand.SetupSides(Tag("ALD"), Tag("EAS"));
    EXPECT_THAT(demand.GetReceivingSide(), ElementsAre(Tag("ALD")));
    EXPECT_THAT(demand.GetGivingSide(), ElementsAre(Tag("EAS")));
    EXPECT_EQ(demand.GetNewOwner(*eastern[2]), Tag("ALD"));
    std::vector<CProvince*> demandable;
    Country("EAS").SetCapital(eastern[0]->GetId());
    demand.GetDemandableProvinces(Tag("ALD"), Tag("EAS"), demandable);
    // The capital is never demanded, even when held.
    EXPECT_THAT(demandable, ElementsAre(eastern[1]));
}
} // namespace
