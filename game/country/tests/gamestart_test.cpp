// The country's set-up when a new game begins, on the sample world: ALD, EAS
// and NOR own the land in turns of five (ten provinces each) on 480.1.1, six
// years after the defines' start date 474.1.1.
#include "game/country/tests/collapsesupport.h"

#include "engine/script/keywordids.h"
#include "game/definitions/culture.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/economy/decision.h"
#include "game/history/provincehistory.h"
#include "game/history/tests/historysupport.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using collapsetest::Date;
using collapsetest::Fixed;
using ::testing::ElementsAre;

// Puts wars, relations, decisions, ideas or modifiers in place, runs InitGameStart or one of the
// start calculations, and compares what the country, its records and its provinces then hold. The
// order matters, as InitGameStart works from the state it finds. Ended wars and decisions go into
// global lists, which the fixture empties itself after each test.
class GameStartTest : public collapsetest::CollapseTest
{
protected:
    void TearDown() override
    {
        // What the tests of this class add to the global lists goes first, while the countries and
        // the rest of the world that the base class takes down still exist.
        g_previousWars.Destroy();
        DestroyDecisionDatabase();
        CollapseTest::TearDown();
    }

    // A war between the two that ended on the date.
    static void EndedWar(const char* attacker, const char* defender, const CDate& end)
    {
        // Both sides join before End, so the war is complete when it ends, and it goes straight to
        // the previous wars without having been among the active ones.
        auto war = std::make_unique<CWar>();
        war->AddAttacker(Tag(attacker));
        war->AddDefender(Tag(defender));
        war->End(end);
        GetPreviousWars().Add(std::move(war));
    }
    static const CTechnology& Technology(const char* name)
    {
        // The pointer is dereferenced unchecked, so the name must be one the loaded technology
        // files define.
        return *GetTechnologyDatabase().GetTechnology(name);
    }
    // The keys of one of the country's invention lists, in list order, which ElementsAre then
    // compares strictly. The tests use 0 for inventions made, 1 for allowed and 2 for barred.
    static std::vector<std::string> InventionNames(const CCountry& country, int32_t list)
    {
        std::vector<std::string> names;
        for (const CInvention* invention : country.GetInventions(list))
            names.push_back(invention->GetKey());
        return names;
    }
};

TEST_F(GameStartTest, WarExhaustionAndStabilityFollowTheWars)
{
    struct Case
    {
        const char* what;
        bool atWar;
        const char* date;
        bool rebels;
        // War exhaustion and stability are in thousandths. Exhaustion does not grow in proportion
        // to the months at war: 2 months give 100, which would make 5000 for 100 months, but 4000
        // is expected.
        int32_t warExhaustion;
        int32_t stability;
    };
    // Today is 480.1.1: 20 months after 478.5.1, 60 after 475.1.1 and 100
    // after 471.9.1.
    for (const Case& c : {Case{"peace 20 months after the last war", false, "478.5.1", false, 2000, 1000},
                          Case{"peace 60 months after the last war", false, "475.1.1", false, 0, 1000},
                          Case{"at war since 100 months", true, "471.9.1", false, 4000, 0},
                          Case{"at war with rebels holding land", true, "471.9.1", true, 4000, -1000},
                          Case{"at war since 2 months", true, "479.11.1", false, 100, 0}}) {
        SCOPED_TRACE(c.what);
        // The cases share one world, so the wars of the case before must go, or their dates would
        // count in this one.
        g_activeWars.Destroy();
        g_previousWars.Destroy();
        // Province 3 is Aldmoor's. Its controller is set in every case, not just in the rebel one,
        // so that the rebels are gone again in the case that follows.
        Province(3).SetController(Tag(c.rebels ? "REB" : "ALD"), CDate(), false);
        if (c.atWar) {
            // Two wars that must not count: this one has ended, and the one against NOR started
            // later than the one against EAS. The longest running war decides, so a start on
            // 479.11.1 gives 2 months and not the 1 month since 479.12.1.
            EndedWar("ALD", "NOR", Date("479.1.1"));
            War({"EAS"}, {"ALD"}).SetStartDate(Date(c.date));
            War({"ALD"}, {"NOR"}).SetStartDate(Date("479.12.1"));
        } else {
            EndedWar("ALD", "EAS", Date(c.date));
            // A later peace between two other countries. If it counted for Aldmoor, the last war
            // would lie 7 months back instead of 20 or 60.
            EndedWar("EAS", "NOR", Date("479.6.1"));
        }
        CCountry& aldmoor = Country("ALD");
        // Checks the set-up before the result: a war left over or not registered would otherwise
        // show up as a wrong exhaustion or stability.
        ASSERT_EQ(aldmoor.IsAtWar(), c.atWar);
        // The same country is started once per case, and the expected stability goes 1000, 1000,
        // 0, -1000, 0. The value is thus set from the wars and not added to what the last run
        // left.
        aldmoor.InitGameStart();
        EXPECT_EQ(aldmoor.GetWarExhaustion().GetThousandths(), c.warExhaustion);
        EXPECT_EQ(aldmoor.GetStability().GetThousandths(), c.stability);
    }
}

TEST_F(GameStartTest, WithoutAMonthSinceTheWarTheWarExhaustionStays)
{
    CCountry& aldmoor = Country("ALD");
    aldmoor.SetWarExhaustion(Fixed(1500));
    War({"ALD"}, {"EAS"}).SetStartDate(Date("480.1.1"));
    // The war began today, so no whole month has passed and the 1500 set above comes back
    // unchanged.
    EXPECT_EQ(aldmoor.GetStartWarExhaustion().GetThousandths(), 1500);
    // No war ever: the last one ended on the default date, long ago.
    EXPECT_EQ(Country("NOR").GetStartWarExhaustion().GetThousandths(), 0);
}

TEST_F(GameStartTest, AlliesOfOneFaithCultureAndGovernmentStartAtTheHighestOpinion)
{
    CCountry& aldmoor = Country("ALD");
    // Eastfold is tribal and Aldmoor a republic. Sharing one government brings the 10 in the sum
    // below.
    Country("EAS").SetGovernment(aldmoor.GetGovernment());
    Make<CAllianceRelation>("ALD", "EAS", Date("470.1.1"));
    War({"ALD", "EAS"}, {"NOR"});
    // -50 + 100 + 100 + 100 + 75 + 10.
    EXPECT_EQ(aldmoor.GetStartRelationValue(Country("EAS")).GetThousandths(), 335000);
    // GetStartRelationValue gives the bare sum, while the record is held within -200 and 200: 335
    // is stored as 200, and -275 as -200.
    aldmoor.InitGameStart();
    EXPECT_EQ(Record("ALD", "EAS").GetValue().GetThousandths(), 200000);
    // At war with a Greek kingdom of another pantheon of the group: -50 -
    // 200 - 25, stored as -200 (and the last war is today); a country
    // without land: 0, its record left as it was.
    EXPECT_EQ(aldmoor.GetStartRelationValue(Country("NOR")).GetThousandths(), -275000);
    EXPECT_EQ(Record("ALD", "NOR").GetValue().GetThousandths(), -200000);
    EXPECT_EQ(Record("ALD", "NOR").GetLastWar(), Date("480.1.1"));
    EXPECT_EQ(Record("ALD", "EAS").GetLastWar(), CDate());
    // Redmarsh owns no land. The record gets a date and an opinion that differ from the defaults,
    // so the checks can tell that the opinion goes from 30 to 0 while the date of the last war
    // stays.
    Record("ALD", "RED").SetLastWar(Date("478.1.1"));
    Record("ALD", "RED").SetValue(Fixed(30000));
    aldmoor.InitGameStart();
    EXPECT_EQ(Record("ALD", "RED").GetValue().GetThousandths(), 0);
    EXPECT_EQ(Record("ALD", "RED").GetLastWar(), Date("478.1.1"));
}

TEST_F(GameStartTest, EachTieFaithCultureAndGovernmentMovesTheStartingOpinion)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas of the table can't capture anything; they reach
        // the world through the fixture's static helpers.
        void (*make)();
        // Thousandths added to the base. Another culture of the group gives -25, as 75 falls to
        // 50; one of another group gives -100, as 75 falls to -25.
        int32_t change;
    };
    // Aldmoor (a republic) about Eastfold (tribal), both Roman of the Roman
    // pantheon and larger than five provinces: -50 + 100 + 75.
    constexpr int32_t base = 125000;
    const Case cases[] = {
        {"a union with Eastfold as junior", [] { Make<CUnionRelation>("ALD", "EAS", Date("470.1.1")); }, 200000},
        {"a union with Eastfold as senior", [] { Make<CUnionRelation>("EAS", "ALD", Date("470.1.1")); }, 200000},
        {"Eastfold pays tribute", [] { Make<CTributeRelation>("ALD", "EAS", Date("470.1.1")); }, 100000},
        {"Eastfold receives tribute", [] { Make<CTributeRelation>("EAS", "ALD", Date("470.1.1")); }, 100000},
        {"a royal marriage", [] { Make<CRoyalMarriageRelation>("ALD", "EAS", Date("470.1.1")); }, 50000},
        {"an alliance, only one at war", [] {
             Make<CAllianceRelation>("ALD", "EAS", Date("470.1.1"));
             War({"ALD"}, {"NOR"});
         },
         100000},
        {"a casus belli", [] { Country("ALD").AddCasusBelli(Tag("EAS")); }, -10000},
        {"a core claim", [] { Record("ALD", "EAS").SetCoreClaim(true); }, -60000},
        {"a truce", [] { Record("ALD", "EAS").SetLastWar(Date("477.1.1")); }, -100000},
        {"at war", [] { War({"ALD"}, {"EAS"}); }, -200000},
        {"another culture of the group",
         [] { Country("EAS").SetPrimaryCulture(GetCultureDatabase().GetCulture("etruscan")); }, -25000},
        {"a culture of another group",
         [] { Country("EAS").SetPrimaryCulture(GetCultureDatabase().GetCulture("greek")); }, -100000},
        {"another religion of the group",
         [] { Country("EAS").SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon")); }, -100000},
        {"the same government",
         [] {
             const CGovernment& kingdom = *GetGovernmentDatabase().GetGovernment("kingdom");
             Country("EAS").SetGovernment(kingdom);
             Country("ALD").SetGovernment(kingdom);
         },
         10000},
        {"five provinces only",
         [] {
             for (int32_t id = 1; id <= 5; ++id)
                 Hold(id, "NOR");
         },
         50000},
    };
    // Taken before the first case changes them, so that each pass of the loop can put them back.
    const CCulture& roman = Country("EAS").GetPrimaryCulture();
    const CReligion& pantheon = Country("EAS").GetReligion();
    const CGovernment& republic = Country("ALD").GetGovernment();
    const CGovernment& tribal = Country("EAS").GetGovernment();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(Country("ALD").GetStartRelationValue(Country("EAS")).GetThousandths(), base + c.change);
        // Every case is measured from the same 125, so all that a case may have changed is undone
        // here: wars, the records in both directions, relations, culture, religion, governments
        // and provinces 1 to 5. A new case that changes anything else must have it restored here
        // too.
        g_activeWars.Destroy();
        Country("ALD").UpdateWarStatus();
        Record("ALD", "EAS").Reset();
        Record("EAS", "ALD").Reset();
        GetDiplomacy().DeleteRelations();
        Country("EAS").SetPrimaryCulture(roman);
        Country("EAS").SetReligion(pantheon);
        Country("EAS").SetGovernment(tribal);
        Country("ALD").SetGovernment(republic);
        for (int32_t id = 1; id <= 5; ++id)
            Hold(id, "ALD");
    }
}

TEST_F(GameStartTest, ProvincesOwnedSinceTheStartBecomeCoresRecordedToday)
{
    // Province 2's history says Aldmoor has owned it since 450: its core
    // comes with time; the others' histories name no owner.
    Province(2).AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(&Province(2), KEYWORD_OWNER, Tag("ALD")),
                                Date("450.1.1"));
    // Already a core before the start, so nothing is added for it and its history must stay empty,
    // unlike that of province 1.
    Province(4).AddCore(Tag("ALD"));
    Country("ALD").InitGameStart();
    for (const int32_t id : {1, 3, 4, 5})
        EXPECT_TRUE(Province(id).IsCore(Tag("ALD"))) << id;
    EXPECT_FALSE(Province(2).IsCore(Tag("ALD")));
    // A fatal check, because the next line takes the first child and would read past the end of an
    // empty list.
    ASSERT_EQ(Province(1).GetHistory().GetChildCount(), 1u);
    const CHistoryEntry& block = *Province(1).GetHistory().GetChildren()[0];
    EXPECT_EQ(block.GetDate(), Date("480.1.1"));
    EXPECT_EQ(historytest::Statements(block), (std::vector<historytest::SStatement>{{KEYWORD_ADD_CORE, "ALD"}}));
    EXPECT_TRUE(Province(4).GetHistory().GetChildren().empty());
}

TEST_F(GameStartTest, HistoricalDecisionsAreEnactedAndAnUnknownOneIsLogged)
{
    // The effect records the country of its scope.
    struct CEffect final : IDecisionEffect
    {
        // Keeps a pointer to a vector that is local to the test, while the decision database owns
        // the effect until TearDown. The effect may therefore run only while the test body does.
        explicit CEffect(std::vector<std::string>& seen) : m_seen(&seen) {}
        void Execute(CScope& scope) const override { m_seen->push_back(scope.GetThis().GetLetters()); }
        std::vector<std::string>* m_seen;
    };
    std::vector<std::string> seen;
    CDecisionDatabase& decisions = GetDecisionDatabase();
    auto reform = std::make_unique<CDecision>("land_reform", true);
    reform->SetEffect(std::make_unique<CEffect>(seen));
    const CDecision& landReform = decisions.AddLaw(std::move(reform));
    const CDecision& agnatic = decisions.AddLaw(std::make_unique<CDecision>("agnatic_succession_law", true));

    CCountry& aldmoor = Country("ALD");
    aldmoor.AddHistoricalDecision("land_reform");
    // No decision of this name was added: it must give one log line and no law, without stopping
    // the start.
    aldmoor.AddHistoricalDecision("grain_dole");
    aldmoor.InitGameStart();
    // Exactly one law, so the list also shows that Aldmoor, a republic, does not take the agnatic
    // law although the database holds it.
    EXPECT_THAT(aldmoor.GetLaws(), ElementsAre(&landReform));
    EXPECT_THAT(seen, ElementsAre("ALD"));
    EXPECT_THAT(ErrorLines(), ElementsAre("ALD has unknown decision/law'grain_dole'\n"));

    // An agnatic monarchy takes the agnatic law; a tribe does not.
    Country("NOR").InitGameStart();
    Country("EAS").InitGameStart();
    EXPECT_THAT(Country("NOR").GetLaws(), ElementsAre(&agnatic));
    EXPECT_TRUE(Country("EAS").GetLaws().empty());
}

TEST_F(GameStartTest, AHistoricalIdeaListedTwiceFillsTwoSlotsAndIsLoggedOnce)
{
    // The tribe has three slots: the fourth idea finds none.
    CCountry& eastfold = Country("EAS");
    countrytest::CTextReader reader(
        "historical_ideas = { levy_discipline levy_discipline divine_mandate free_markets }");
    reader.Get().Read(eastfold);
    // Drops whatever reading the script logged, so the lines compared at the end come from
    // InitGameStart.
    ClearLog();
    eastfold.InitGameStart();
    const CIdeaDatabase& ideas = GetIdeaDatabase();
    const CIdea* discipline = ideas.GetIdea("levy_discipline");
    EXPECT_THAT(eastfold.GetIdeas(), ElementsAre(discipline, discipline, ideas.GetIdea("divine_mandate")));
    // Just one line is expected, so free_markets, which finds no slot, is passed over without a
    // message.
    EXPECT_THAT(ErrorLines(), ElementsAre("EAS has duplicate historical idea 'levy_discipline'\n"));
}

TEST_F(GameStartTest, TheStartLevelIsTheFirstWhoseSpanHoldsTheYear)
{
    CTechnology technology("start_scan_tech", 0);
    countrytest::CTextReader reader(
        "technology = { id = 0 average_year = 450 } technology = { id = 1 average_year = 470 }"
        "technology = { id = 2 average_year = 470 } technology = { id = 3 average_year = 500 }"
        "technology = { id = 4 average_year = 520 }");
    reader.Get().Read(technology);
    ASSERT_EQ(technology.GetLastLevel(), 4);
    struct Case
    {
        // The year is in thousandths, as is the fraction of the span. 460000 lies 10 years into
        // the 20 from 450 to 470, which gives 500; 470500 lies half a year into the 30 from 470 to
        // 500, which gives 16, cut down from 16.67. A span excludes its first year and includes
        // its last: 450000 finds nothing, and 470000 is still level 0 at 1000.
        int64_t year;
        bool found;
        int32_t level;
        int32_t fraction;
    };
    for (const Case& c : {Case{450000, false, 0, 0}, Case{449000, false, 0, 0}, Case{450001, true, 0, 0},
                          Case{460000, true, 0, 500}, Case{470000, true, 0, 1000},
                          // Past level 1 but not past level 2 (the same year).
                          Case{470500, true, 2, 16}, Case{500000, true, 2, 1000},
                          // The span before the last level takes every later year.
                          Case{510000, true, 3, 500}, Case{540000, true, 3, 2000}}) {
        int32_t level = 0;
        int32_t fraction = 0;
        EXPECT_EQ(CCountry::FindStartLevel(technology, c.year, level, fraction), c.found) << c.year;
        // Without a level found, the two outputs carry no meaning and are not compared.
        if (!c.found)
            continue;
        EXPECT_EQ(level, c.level) << c.year;
        EXPECT_EQ(fraction, c.fraction) << c.year;
    }

    // Two levels of one year and the year past them: the fraction is -1.
    CTechnology equal("start_scan_equal", 1);
    countrytest::CTextReader equalReader(
        "technology = { id = 0 average_year = 450 } technology = { id = 1 average_year = 450 }");
    equalReader.Get().Read(equal);
    int32_t level = 0;
    int32_t fraction = 0;
    // The only span is 0 years long, so there is nothing to divide by, yet the level still counts
    // as found.
    ASSERT_TRUE(CCountry::FindStartLevel(equal, 460000, level, fraction));
    EXPECT_EQ(level, 0);
    EXPECT_EQ(fraction, -1);
}

TEST_F(GameStartTest, TechnologyLevelsAndProgressFollowTheYearsTheGroupAndTheCost)
{
    struct Case
    {
        const char* letters;
        const char* group;
        const char* modifier;
        int32_t landLevel;
        // Thousandths of the way from that level to the next.
        int32_t landFraction;
    };
    // Six years less a month since the start: 5.917 years of research at
    // the group's factor, divided by the cost factor. Land levels: 450,
    // 475, 510.
    for (const Case& c : {Case{"ALD", "mediterranean", "", 1, 140},
                          Case{"EAS", "levantine", "", 1, 106},
                          Case{"NOR", "mediterranean", "land_tech_cost_modifier = 5", 0, 999},
                          Case{"ALD", "barbarian", "technology_cost = -0.5", 1, 140}}) {
        SCOPED_TRACE(std::string(c.letters) + " " + c.group + " " + c.modifier);
        CCountry& country = Country(c.letters);
        country.SetTechnologyGroup(*GetTechnologyDatabase().GetTechnologyGroup(c.group));
        // The sum is made anew first, as AddModifier writes straight into the summed modifier; a
        // value added before could be lost in the rebuild.
        country.RecalculateModifier();
        if (*c.modifier != '\0')
            AddModifier(country, c.modifier);
        country.InitGameStart();
        const CTechnology& land = Technology("land_tech");
        // For ALD, 474 + 5.917 = 479.917, which is 4.917 of the 35 years from 475 to 510, or 0.140
        // of the way from level 1. For NOR the cost factor is 1 + 5, so 5.917 / 6 = 0.986 years
        // lead to 474.986, just short of 475: level 0 at 0.999.
        EXPECT_EQ(country.GetTechnology().GetLevel(land), c.landLevel);
        const CFixedPoint cost = country.GetTechnology().GetResearchCost(land, c.landLevel);
        // Progress is held in research points, so the fraction is taken of the level's cost. The
        // product needs 64 bits: a cost of 3000 is 3000000 thousandths, and times 999 that exceeds
        // the 32-bit range.
        EXPECT_EQ(country.GetTechnology().GetProgress(land).GetThousandths(),
                  static_cast<int32_t>(int64_t{cost.GetThousandths()} * c.landFraction / 1000));
    }
    EXPECT_EQ(CCountry::GetYearsSinceStart().GetThousandths(), 5917);
    // On the start date itself the month taken off leaves less than nothing: -1/12 of a year, or
    // -83 thousandths.
    m_game.date = Date("474.1.1");
    EXPECT_EQ(CCountry::GetYearsSinceStart().GetThousandths(), -83);
}

TEST_F(GameStartTest, InventionsAreMadeAllowedOrBarredAtTheStart)
{
    // Land technology is at its second level, naval at its first.
    CCountry& aldmoor = Country("ALD");
    aldmoor.InitGameStart();
    EXPECT_THAT(InventionNames(aldmoor, 0), ElementsAre("war_chariots", "phalanx_drill"));
    EXPECT_THAT(InventionNames(aldmoor, 1), ElementsAre("stirrups", "lighthouses"));
    EXPECT_THAT(InventionNames(aldmoor, 2), ElementsAre("corvus"));
    // The effect of the phalanx drill survives the rebuild of the
    // technology's effects.
    const CFixedPoint morale = aldmoor.GetTechnology().GetLandMorale();
    aldmoor.GetTechnology().RebuildAllowed();
    EXPECT_GT(morale.GetThousandths(), aldmoor.GetTechnology().GetLandMorale().GetThousandths());
    // A country without land bars every invention.
    CCountry& redmarsh = Country("RED");
    redmarsh.InitGameStart();
    EXPECT_TRUE(InventionNames(redmarsh, 0).empty());
    EXPECT_THAT(InventionNames(redmarsh, 2),
                ElementsAre("war_chariots", "phalanx_drill", "stirrups", "lighthouses", "corvus"));
}

TEST_F(GameStartTest, TheTreasuryGetsTwiceTheTaxAndFive)
{
    CCountry& aldmoor = Country("ALD");
    aldmoor.SetTreasury(Fixed(1000));
    // Read before the start, since that is the income the grant is checked against. The grant is
    // added to the money already there: with a tax of 3000, the 1000 would become 12000.
    const int32_t tax = aldmoor.GetTotalTaxIncome().GetThousandths();
    aldmoor.InitGameStart();
    EXPECT_EQ(aldmoor.GetTreasury().GetThousandths(), 1000 + 2 * tax + 5000);
}

TEST_F(GameStartTest, ACivilWarUnderWayStartsToday)
{
    // The two cases differ in the opponent: NOR holds land, so the civil war counts as under way,
    // while RED holds none and leaves the start at the default date.
    Country("ALD").SetCivilWarOpponent(Tag("NOR"));
    Country("EAS").SetCivilWarOpponent(Tag("RED"));
    Country("ALD").InitGameStart();
    Country("EAS").InitGameStart();
    EXPECT_EQ(Country("ALD").GetCivilWarStart(), Date("480.1.1"));
    // Redmarsh owns no province.
    EXPECT_EQ(Country("EAS").GetCivilWarStart(), CDate());
}

TEST_F(GameStartTest, AnEndedWarLeavesTheRecordsOfANewWarOfThePair)
{
    EndedWar("ALD", "EAS", Date("479.1.1"));
    CWar& fought = War({"ALD"}, {"EAS"});
    // Destroys the ended war while a newer one between the same two is being fought. The records
    // of both must still point to the new war, so the old one may not clear what it no longer
    // holds.
    g_previousWars.Destroy();
    EXPECT_EQ(Record("ALD", "EAS").GetWar(), &fought);
    EXPECT_EQ(Record("EAS", "ALD").GetWar(), &fought);
    EXPECT_TRUE(Country("ALD").IsAtWar());
}
} // namespace
