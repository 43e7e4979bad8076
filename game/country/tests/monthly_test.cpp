// The country's month: tribute paid, refused and received, manpower growth,
// the moves of badboy, tyranny and war exhaustion, income estimates and the
// month's roll, research, the inventions of the month and the technology
// applied again.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/technology.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/state/messagehandler.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"

#include <gmock/gmock.h>

#include <optional>

namespace
{
using countrytest::Date;
using economytest::Fixed;
using testing::ElementsAre;

// The sample world on 480.1.1: ALD, EAS and NOR hold the land; RED, WES and
// the rebels hold none.
class MonthlyTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The settings are shared by the whole process, so the difficulty is kept here and put
        // back in TearDown; otherwise the level chosen by ManpowerTest would leak into later
        // tests.
        m_difficulty = GetSettings().GetDifficulty();
        // The message handler is a singleton too. Emptying it after the world is set up lets a
        // test count the messages of its own calls.
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        GetSettings().SetDifficulty(m_difficulty);
        DestroyTriggeredModifierDatabase();
        EconomyTest::TearDown();
    }

    // A triggered modifier of the statements that holds for every country,
    // in force for the country from now on.
    static void Grant(CCountry& country, const std::string& statements)
    {
        // The empty trigger sets no condition. The modifier is loaded under the fixed key
        // "granted", and no test here calls Grant more than once; TearDown destroys the database
        // before the next test loads the key again.
        countrytest::CTextReader reader("granted = { trigger = { } " + statements + " }\n");
        GetTriggeredModifierDatabase().Load(reader.Get());
        country.UpdateTriggeredModifiers();
    }
    static void Read(CCountry& country, const std::string& text) { scripttest::ReadText(country, text); }
    static const CTechnology& Technology(const char* name)
    {
        return *GetTechnologyDatabase().GetTechnology(name);
    }
    static const CInvention* Invention(const char* name)
    {
        return GetTechnologyDatabase().GetInvention(name);
    }
    static std::vector<std::string> Names(const std::vector<const CInvention*>& inventions)
    {
        std::vector<std::string> names;
        for (const CInvention* invention : inventions)
            names.push_back(invention->GetKey());
        return names;
    }
    static void Seed(int32_t seed)
    {
        // With the seed fixed and the count back at zero, the draws of a test repeat from run to
        // run.
        GetSystem()->SetRandomSeed(seed);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
    }

    int32_t m_difficulty = 0;
};

TEST_F(MonthlyTest, EveryCountryOfTheWorldRunsItsMonthInAGame)
{
    m_game.inGame = true;
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    // Fixed takes thousandths, so each of the three population classes gets 10.000.
    for (int32_t populationClass = 0; populationClass < 3; ++populationClass)
        Province(1).SetPopulation(populationClass, Fixed(10000));
    const CCountryDatabase& database = GetCountryDatabase();
    // The loop takes in countries without land as well, so the month must cope with holders of
    // nothing.
    for (int32_t i = 0; i < database.GetCount(); ++i)
        database.GetCountry(i)->MonthlyUpdate();
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CCountry& country = *database.GetCountry(i);
        EXPECT_EQ(country.GetCurrentIncome(), Fixed(0)) << country.GetTag().GetLetters();
        // The estimate never falls below one thousandth, even for a country that earned nothing;
        // the last case of IncomeTest pins the same floor.
        EXPECT_GE(country.GetEstimatedMonthlyIncome().GetThousandths(), 1) << country.GetTag().GetLetters();
    }
    // The land holders booked their taxes.
    EXPECT_GT(Country("ALD").GetLedger().GetLastMonthIncome()[INCOME_TAX].GetThousandths(), 0);
}

// --- Tribute ---

struct STributeCase
{
    // In thousandths. The limit is a debt of 100.000: at -99999 the tribute is still paid, at
    // -100000 it ends unless there is a truce.
    int32_t treasury;
    bool truce;
    // The country whose eyes the message is written for: receiver, payer or a third one. Null
    // stands for no player and becomes index -1 in the test.
    const char* player;
    // Empty when the tribute is paid.
    const char* message;
};

class TributeTest : public MonthlyTest, public testing::WithParamInterface<STributeCase>
{
};

TEST_P(TributeTest, ATributaryPaysUnlessDeepInDebtWithoutTruce)
{
    // Redmarsh pays Westmere 2.000 a month.
    const STributeCase& test = GetParam();
    // The receiver is named first and the payer second, here and in the other tribute tests.
    Make<CTributeRelation>("WES", "RED", Date("470.1.1")).SetValue(Fixed(2000));
    CCountry& redmarsh = Country("RED");
    CCountry& westmere = Country("WES");
    // A last war in 478.1.1, two years before the world's date, is recent enough to count as a
    // truce, and the truce keeps the tribute going at a debt that would otherwise end it.
    if (test.truce)
        Record("RED", "WES").SetLastWar(Date("478.1.1"));
    m_game.playerTagIndex = test.player != nullptr ? Tag(test.player).GetIndex() : -1;
    redmarsh.SetTreasury(Fixed(test.treasury));
    redmarsh.MonthlyUpdate();
    // Taking the messages also empties the handler, so the checks below work on this copy.
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();

    if (test.message == nullptr) {
        EXPECT_EQ(redmarsh.GetLedger().GetLastMonthExpenses()[EXPENSE_TRIBUTE], Fixed(2000));
        // The payment may push the payer past the limit: -99999 ends at -101999. Redmarsh has no
        // land, so nothing else moves its treasury.
        EXPECT_EQ(redmarsh.GetTreasury(), Fixed(test.treasury - 2000));
        EXPECT_TRUE(Record("RED", "WES").OtherReceivesTribute());
        EXPECT_TRUE(posted.empty());
        return;
    }
    EXPECT_EQ(redmarsh.GetLedger().GetLastMonthExpenses()[EXPENSE_TRIBUTE], Fixed(0));
    // A refused tribute costs nothing, neither in the ledger nor in the treasury.
    EXPECT_EQ(redmarsh.GetTreasury(), Fixed(test.treasury));
    EXPECT_FALSE(Record("RED", "WES").HasUnionOrTribute());
    EXPECT_FALSE(Record("WES", "RED").HasUnionOrTribute());
    // The tribute relation is gone and a casus belli is the single relation left. The next check
    // shows that it belongs to Westmere, the country that was not paid.
    EXPECT_TRUE(GetDiplomacy().GetRelations().size() == 1u &&
                GetDiplomacy().GetRelations()[0]->GetType() == KEYWORD_CASUS_BELLI);
    EXPECT_TRUE(Record("WES", "RED").HasCasusBelli());
    // The month's drift follows the loss of 50.
    const int32_t drift = redmarsh.GetMonthlyRelationChange(Tag("WES")).GetThousandths() / 2;
    // Only Redmarsh has run its month, which brings half of the monthly change. Both records must
    // show the same value, the loss and the drift included. The halving is done in whole
    // thousandths and drops any remainder.
    EXPECT_EQ(Record("RED", "WES").GetValue(), Fixed(-50000 + drift));
    EXPECT_EQ(Record("WES", "RED").GetValue(), Fixed(-50000 + drift));

    ASSERT_EQ(posted.size(), 1u);
    const CMessage& message = posted[0];
    EXPECT_EQ(message.GetType(), test.message);
    EXPECT_EQ(message.GetFirstTag(), Tag("RED"));
    EXPECT_EQ(message.GetSecondTag(), Tag("WES"));
    EXPECT_EQ(*message.GetVariables().Find("MESSENGER"), "From the chancellor");
    // The message type tells who reads it: WETRIBUTENOCASH the receiver, TRIBUTENOCASH the payer,
    // and OTHERTRIBUTENOCASH anybody else, for whom both flags stay false.
    const bool toReceiver = std::string(test.message) == "WETRIBUTENOCASH";
    const bool toPayer = std::string(test.message) == "TRIBUTENOCASH";
    // Receiver and payer each find the other's name in both NAME and OTHER. A third country finds
    // Westmere in NAME and Redmarsh in OTHER, so it can tell the two apart.
    EXPECT_EQ(*message.GetVariables().Find("NAME"), (toReceiver ? redmarsh : westmere).GetName());
    EXPECT_EQ(*message.GetVariables().Find("OTHER"), (toPayer ? westmere : redmarsh).GetName());
    // The receiver is pointed to its own capital; the payer and third countries are pointed to the
    // payer's.
    EXPECT_EQ(message.GetProvince(), (toReceiver ? westmere : redmarsh).GetCapital());
}

// The first two cases pay: one is a single thousandth short of the limit, the other is at the
// limit but under a truce. The other three refuse and differ in who the player is.
INSTANTIATE_TEST_SUITE_P(
    Treasuries, TributeTest,
    testing::Values(STributeCase{-99999, false, "WES", nullptr}, STributeCase{-100000, true, "WES", nullptr},
                    STributeCase{-100000, false, "WES", "WETRIBUTENOCASH"},
                    STributeCase{-250000, false, "RED", "TRIBUTENOCASH"},
                    STributeCase{-100000, false, "ALD", "OTHERTRIBUTENOCASH"}));

TEST_F(MonthlyTest, WithoutAPlayerAnEndedTributeIsToldToNobody)
{
    Make<CTributeRelation>("WES", "RED", Date("470.1.1")).SetValue(Fixed(2000));
    Country("RED").SetTreasury(Fixed(-100000));
    Country("RED").MonthlyUpdate();
    EXPECT_FALSE(Record("RED", "WES").HasUnionOrTribute());
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPosted().empty());
}

TEST_F(MonthlyTest, TributeIsReceivedAndPaidInTheOrderOfTheCountries)
{
    // Aldmoor (before Redmarsh) pays it 2.000, which it keeps whole; it pays
    // Westmere (after it) 3.000. Received first, the 2.000 lift it out of
    // the debt that would end its own tribute.
    Make<CTributeRelation>("RED", "ALD", Date("470.1.1")).SetValue(Fixed(2000));
    Make<CTributeRelation>("WES", "RED", Date("470.1.1")).SetValue(Fixed(3000));
    CCountry& redmarsh = Country("RED");
    Grant(redmarsh, "tribute_income_modifier = 1");
    // Received first: -101000 + 2000 = -99000, which is above the limit of -100000, so the 3000
    // are paid and -102000 remain. Were its own tribute looked at first, -101000 would end it.
    redmarsh.SetTreasury(Fixed(-101000));
    redmarsh.MonthlyUpdate();
    EXPECT_EQ(redmarsh.GetLedger().GetLastMonthIncome()[INCOME_TRIBUTE], Fixed(2000));
    EXPECT_EQ(redmarsh.GetLedger().GetLastMonthExpenses()[EXPENSE_TRIBUTE], Fixed(3000));
    EXPECT_EQ(redmarsh.GetTreasury(), Fixed(-102000));
    // The tribute stands although the month closes at -102000, because the debt is judged before
    // the payment is taken.
    EXPECT_TRUE(Record("RED", "WES").OtherReceivesTribute());
}

// --- Income estimates and the month's roll ---

struct SIncomeCase
{
    // The average before the month, in thousandths like the other fields. It must not be negative,
    // since the test writes it out as text digit by digit.
    int32_t averaged;
    int32_t current;
    // The month's income, raised to at least 1: an income of -3000 gives 1.
    int32_t estimate;
    // A lower estimate counts for 83 thousandths and the old average for 917: 10000 and 4000 give
    // 9170 + 332 = 9502. With an estimate of 1 the second part rounds down to nothing and 9170 is
    // left. A higher estimate replaces the average outright.
    int32_t newAverage;
};

class IncomeTest : public MonthlyTest, public testing::WithParamInterface<SIncomeCase>
{
};

TEST_P(IncomeTest, TheAverageFollowsALowerEstimateSlowlyAndAHigherAtOnce)
{
    // Redmarsh holds no land: the month books nothing of its own.
    CCountry& redmarsh = Country("RED");
    // Adding 1000 to the remainder and cutting the first digit keeps the leading zeros: 10000
    // becomes "10" and "1000" without its 1, so "10.000".
    Read(redmarsh, "averaged_income = " + std::to_string(GetParam().averaged / 1000) + "." +
                       std::to_string(GetParam().averaged % 1000 + 1000).substr(1));
    redmarsh.AddIncome(INCOME_TAX, Fixed(GetParam().current));
    redmarsh.MonthlyUpdate();
    EXPECT_EQ(redmarsh.GetEstimatedMonthlyIncome(), Fixed(GetParam().estimate));
    EXPECT_EQ(redmarsh.GetAveragedIncome(), Fixed(GetParam().newAverage));
    // The month rolls: this month's income is last month's now.
    EXPECT_EQ(redmarsh.GetCurrentIncome(), Fixed(0));
    // The floor belongs to the estimate alone; the ledger keeps a negative income of -3000 as it
    // was booked.
    EXPECT_EQ(redmarsh.GetLedger().GetLastMonthIncome()[INCOME_TAX], Fixed(GetParam().current));
    EXPECT_EQ(redmarsh.GetLedger().GetThisMonthIncome()[INCOME_TAX], Fixed(0));
}

INSTANTIATE_TEST_SUITE_P(Estimates, IncomeTest,
                         testing::Values(SIncomeCase{10000, 4000, 4000, 9502}, SIncomeCase{10000, 12000, 12000, 12000},
                                         SIncomeCase{10000, -3000, 1, 9170}, SIncomeCase{0, 0, 1, 1}));

// --- Manpower ---

struct SManpowerCase
{
    bool computer;
    int32_t difficulty;
    // The room left below the maximum; -1 for all of it.
    int32_t room;
    // How many times the plain gain is expected. It is read only when room is -1, so the case that
    // runs into the maximum leaves it at 0.
    int32_t factor;
};

class ManpowerTest : public MonthlyTest, public testing::WithParamInterface<SManpowerCase>
{
};

TEST_P(ManpowerTest, ComputersGainByTheDifficultyButNeverBeyondTheMaximum)
{
    CCountry& aldmoor = Country("ALD");
    Grant(aldmoor, "global_manpower = 24");
    // Gain and maximum are worked out again with the granted modifier in place before they are
    // read; values from before the grant would make the expectations wrong.
    aldmoor.RecalculateModifier();
    aldmoor.RecalculateMaxManpower();
    const int32_t gain = aldmoor.GetManpowerGain().GetThousandths();
    const int32_t most = aldmoor.GetMaxManpower().GetThousandths();
    ASSERT_GT(gain, 0);
    // Starting from zero, even the threefold gain must fit below the maximum, or the cap would
    // hide the factor.
    ASSERT_GT(most, 3 * gain);
    GetSettings().SetDifficulty(GetParam().difficulty);
    m_game.playerTagIndex = GetParam().computer ? -1 : Tag("ALD").GetIndex();
    // With a room of 1 the country starts one thousandth below the maximum. Any gain tripled is at
    // least 3, so the result must be cut to exactly the maximum.
    const int32_t start = GetParam().room < 0 ? 0 : most - GetParam().room;
    aldmoor.SetManpower(Fixed(start));
    aldmoor.MonthlyUpdate();
    const int32_t expected = GetParam().room < 0 ? GetParam().factor * gain : most;
    EXPECT_EQ(aldmoor.GetManpower(), Fixed(expected));
}

INSTANTIATE_TEST_SUITE_P(Players, ManpowerTest,
                         testing::Values(SManpowerCase{true, 2, -1, 3}, SManpowerCase{false, 2, -1, 1},
                                         SManpowerCase{true, 0, -1, 1}, SManpowerCase{true, 2, 1, 0}));

TEST_F(MonthlyTest, ManpowerAboveTheMaximumStaysWhereItIs)
{
    CCountry& aldmoor = Country("ALD");
    aldmoor.RecalculateModifier();
    aldmoor.RecalculateMaxManpower();
    // Being 5.000 over tells the two rules apart: the maximum stops the monthly gain, but it does
    // not pull down manpower that is already above it.
    const CFixedPoint above = Fixed(aldmoor.GetMaxManpower().GetThousandths() + 5000);
    aldmoor.SetManpower(above);
    aldmoor.MonthlyUpdate();
    EXPECT_EQ(aldmoor.GetManpower(), above);
}

// --- Badboy, tyranny and war exhaustion ---

struct SDriftCase
{
    const char* letters;
    const char* modifier;
    // The common starting value of badboy, tyranny and war exhaustion, in thousandths.
    int32_t before;
    int32_t badboy;
    int32_t tyranny;
    int32_t warExhaustion;
};

class DriftTest : public MonthlyTest, public testing::WithParamInterface<SDriftCase>
{
};

TEST_P(DriftTest, MovesByTheModifiersWithinTheirBounds)
{
    const SDriftCase& test = GetParam();
    CCountry& country = Country(test.letters);
    country.RecalculateModifier();
    // The country must bring nothing of its own to these three, so that the expected moves come
    // from the granted statements alone.
    for (const int32_t keyword : {KEYWORD_BADBOY, KEYWORD_TYRANNY, KEYWORD_WAR_EXHAUSTION})
        ASSERT_EQ(country.GetModifierValue(keyword), Fixed(0));
    Grant(country, test.modifier);
    country.SetBadboy(Fixed(test.before));
    country.SetTyranny(Fixed(test.before));
    country.SetWarExhaustion(Fixed(test.before));
    country.MonthlyUpdate();
    // A modifier of 12 adds 12 / 12 = 1.000, so 1000 becomes 2000. One of -24 would take 2.000
    // from 400, and the value stops at zero.
    EXPECT_EQ(country.GetBadboy(), Fixed(test.badboy));
    // A modifier of 1 adds a twelfth, rounded down to 83 thousandths: 1000 becomes 1083.
    EXPECT_EQ(country.GetTyranny(), Fixed(test.tyranny));
    // War exhaustion takes the modifier undivided: 5000 + 2000 would be 7000 but stops at a
    // maximum of 6.000, and 2000 - 3000 stops at zero. For the rebels even the 5000 they start
    // with is wiped out.
    EXPECT_EQ(country.GetWarExhaustion(), Fixed(test.warExhaustion));
}

// Badboy and tyranny move by a twelfth of the modifier, war exhaustion by
// all of it up to its maximum; the rebels have none.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, DriftTest,
    testing::Values(SDriftCase{"RED", "badboy = 12 tyranny = 1 max_war_exhaustion = 20", 1000, 2000, 1083, 1000},
                    SDriftCase{"RED", "badboy = -24 tyranny = -6 max_war_exhaustion = 20", 400, 0, 0, 400},
                    SDriftCase{"RED", "war_exhaustion = 1 max_war_exhaustion = 20", 5000, 5000, 5000, 6000},
                    SDriftCase{"RED", "war_exhaustion = 2 max_war_exhaustion = 6", 5000, 5000, 5000, 6000},
                    SDriftCase{"RED", "war_exhaustion = -3 max_war_exhaustion = 20", 2000, 2000, 2000, 0},
                    SDriftCase{"REB", "war_exhaustion = 1 max_war_exhaustion = 20", 5000, 5000, 5000, 0}));

// --- Research ---

TEST_F(MonthlyTest, EveryTechnologyReceivesThePointsRaisedByItsInvestment)
{
    CCountry& aldmoor = Country("ALD");
    // A large people makes every level dear.
    aldmoor.SetTotalPopulation(Fixed(50000000));
    Province(1).SetPopulation(0, Fixed(10000));
    Grant(aldmoor, "research_points_modifier = 1 land_tech_investment = 0.5");
    aldmoor.RecalculateModifier();
    // Read after the modifier is recalculated, so the points already contain the research modifier
    // and it must not be counted again below.
    const int32_t points = aldmoor.GetMonthlyResearchPoints().GetThousandths();
    ASSERT_GT(points, 0);
    // Land technology gains one and a half times the points. A cost above twice the points makes
    // sure that no level is reached, so the progress still holds the month's whole gain.
    ASSERT_GT(aldmoor.GetTechnology().GetResearchCost(Technology("land_tech")).GetThousandths(), 2 * points);
    aldmoor.MonthlyUpdate();
    // The investment of 0.5 raises the points to 1500 thousandths of themselves; the naval
    // technology has no investment and receives them plain.
    EXPECT_EQ(aldmoor.GetTechnology().GetProgress(Technology("land_tech")), Fixed(points * 1500 / 1000));
    EXPECT_EQ(aldmoor.GetTechnology().GetProgress(Technology("naval_tech")), Fixed(points));

    // A country without land researches nothing.
    Country("RED").MonthlyUpdate();
    EXPECT_EQ(Country("RED").GetTechnology().GetProgress(Technology("land_tech")), Fixed(0));
}

// --- Inventions ---

class InventionTest : public MonthlyTest
{
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        // The seed is set after the world is built, so draws made while building it cannot shift
        // the sequence the tests work with.
        Seed(4711);
    }
    // Redmarsh at the levels, its inventions listed as the text says.
    CCountry& Redmarsh(int32_t land, int32_t naval, const std::string& lists)
    {
        CCountry& redmarsh = Country("RED");
        redmarsh.GetTechnology().SetLevel(Technology("land_tech"), land, false);
        redmarsh.GetTechnology().SetLevel(Technology("naval_tech"), naval, false);
        Read(redmarsh, lists);
        return redmarsh;
    }
};

// In the lists of these tests 1 is the war chariots, 2 the phalanx drill, 3 the stirrups, 4 the
// lighthouses and 5 the corvus. GetInventions takes 0 for the inventions made, 1 for the possible
// ones and 2 for the illegal ones.
TEST_F(InventionTest, ACertainChanceMakesEveryPossibleInventionWhoseTriggerHolds)
{
    // Corvus wants naval level 1 and becomes illegal; lighthouses stay
    // possible without a draw, their trigger failing; stirrups take the war
    // chariots away once made.
    CCountry& redmarsh = Redmarsh(2, 0, "possible_inventions = { 1 2 3 4 5 }");
    const int32_t draws = GetSystem()->GetRandomCount();
    // Draws lie between 0 and 999, so a base of 10000 succeeds each time, even after the chance
    // has dropped for inventions already made.
    redmarsh.UpdateInventions(10000);
    EXPECT_THAT(Names(redmarsh.GetInventions(0)), ElementsAre("phalanx_drill", "stirrups"));
    EXPECT_THAT(Names(redmarsh.GetInventions(1)), ElementsAre("lighthouses"));
    EXPECT_THAT(Names(redmarsh.GetInventions(2)), ElementsAre("corvus"));
    // One draw seeds the scope, and one each goes to the war chariots, the phalanx drill and the
    // stirrups. The corvus and the lighthouses are sorted out before a draw; an extra draw would
    // shift the random sequence for whatever follows.
    EXPECT_EQ(GetSystem()->GetRandomCount() - draws, 1 + 3);
    EXPECT_EQ(redmarsh.GetTechnology().GetLandMorale(), Fixed(2000));
    // Losing the war chariots raises this flag, which makes the next monthly update apply the
    // technology again.
    EXPECT_TRUE(redmarsh.GetTechnology().InventionsChanged());
}

TEST_F(InventionTest, EachInventionMadeLowersTheChanceForTheNext)
{
    // Three possible inventions whose triggers hold: the draws are made
    // against base + 15, then 5 less after each one made. Find a point of
    // the sequence and a base at which the first is made, the second would
    // be made only had the chance not dropped, and the third only because
    // the second was not made.
    CCountry& redmarsh = Redmarsh(2, 1, "possible_inventions = { 2 3 4 }");
    std::optional<int32_t> base;
    int32_t skip = 0;
    // The search tries one offset into the random sequence after another and gives up after 20000.
    for (; skip < 20000 && !base; ++skip) {
        // A copy of the generator: looking ahead on it leaves the real sequence untouched for the
        // update that is tested.
        CRandom peek = GetGlobalRandom();
        for (int32_t i = 0; i < skip; ++i)
            peek.Next();
        peek.Next(); // the scope's seed
        const int32_t first = peek.Next() % 1000;
        const int32_t second = peek.Next() % 1000;
        const int32_t third = peek.Next() % 1000;
        // With a base of 100 the first draw must be below 115. The chance is then 110, so a second
        // draw from 110 to 114 fails where it would have passed before. The third, from 105 to
        // 109, passes against 110 but would fail against 105. The bounds of b keep the first
        // chance between 1 and 999.
        for (int32_t b = -14; b < 985 && !base; ++b)
            if (first < b + 15 && second >= b + 10 && second < b + 15 && third >= b + 5 && third < b + 10)
                base = b;
        // Leaving here skips the loop's increment, so skip remains the offset that matched; one
        // more would start the update at the wrong draw.
        if (base)
            break;
    }
    ASSERT_TRUE(base.has_value());
    // Moves the real generator to the offset found, one draw for each step taken on the copy.
    // Nothing else may draw between here and the update.
    for (int32_t i = 0; i < skip; ++i)
        Random(0);
    redmarsh.UpdateInventions(*base);
    EXPECT_THAT(Names(redmarsh.GetInventions(0)), ElementsAre("phalanx_drill", "lighthouses"));
    EXPECT_THAT(Names(redmarsh.GetInventions(1)), ElementsAre("stirrups"));
}

TEST_F(InventionTest, AnInventionWhoseLimitFailsTurnsIllegalAndMayComeBackLater)
{
    CCountry& redmarsh = Redmarsh(0, 0, "possible_inventions = { 5 }");
    // The chance is certain in all three updates of this test, so limit and trigger alone decide
    // where the corvus ends up.
    redmarsh.UpdateInventions(10000);
    EXPECT_THAT(Names(redmarsh.GetInventions(2)), ElementsAre("corvus"));
    EXPECT_TRUE(redmarsh.GetInventions(1).empty());

    // Its limit holds again, its trigger not yet: possible, not made.
    redmarsh.GetTechnology().SetLevel(Technology("naval_tech"), 1, false);
    redmarsh.UpdateInventions(10000);
    EXPECT_THAT(Names(redmarsh.GetInventions(1)), ElementsAre("corvus"));
    EXPECT_TRUE(redmarsh.GetInventions(2).empty());
    // Once the trigger holds it is made the same month.
    redmarsh.GetTechnology().SetLevel(Technology("naval_tech"), 2, false);
    Read(redmarsh, "illegal_inventions = { }");
    redmarsh.UpdateInventions(10000);
    EXPECT_THAT(Names(redmarsh.GetInventions(0)), ElementsAre("corvus"));
}

TEST_F(InventionTest, ThePlayerReadsOfHisInventions)
{
    // No player is set yet: the phalanx drill is made, but no message is posted about it.
    CCountry& redmarsh = Redmarsh(2, 0, "possible_inventions = { 2 }");
    redmarsh.UpdateInventions(10000);
    EXPECT_TRUE(CMessageHandler::GetInstance().TakePosted().empty());

    m_game.playerTagIndex = Tag("RED").GetIndex();
    Read(redmarsh, "possible_inventions = { 3 }");
    redmarsh.UpdateInventions(10000);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    const CMessage& message = posted[0];
    EXPECT_EQ(message.GetType(), "INVENTION");
    EXPECT_EQ(message.GetFirstTag(), Tag("RED"));
    // An invention concerns one country, so the second tag is the empty one, written "---".
    EXPECT_EQ(message.GetSecondTag().GetLetters(), "---");
    EXPECT_EQ(message.GetText(), "invention");
    const CTextVariables& variables = message.GetVariables();
    EXPECT_EQ(*variables.Find("INVENTION"), Invention("stirrups")->GetName());
    EXPECT_EQ(*variables.Find("TITLE"), redmarsh.GetRulerTitle());
    // The effect text is built for this country and followed directly by the invention's
    // description; the longer description text travels separately in DESC.
    EXPECT_EQ(*variables.Find("EFFECT"), Invention("stirrups")->GetEffect().GetEffectText(redmarsh) +
                                             Invention("stirrups")->GetDescription());
    EXPECT_EQ(*variables.Find("DESC"), Invention("stirrups")->GetDescriptionText());
    EXPECT_EQ(*variables.Find("MESSENGER"), "From the government");
}

TEST_F(InventionTest, InventionsComeOnlyWhileAGameRunsAndOnlyToCountriesWithLand)
{
    CCountry& redmarsh = Redmarsh(2, 0, "possible_inventions = { 2 }");
    m_game.inGame = true;
    // A game is running, but Redmarsh has neither land nor a civil-war opponent, so its month
    // makes no invention.
    redmarsh.MonthlyUpdate();
    EXPECT_TRUE(redmarsh.GetInventions(0).empty());

    // A civil-war faction learns while its opponent holds land.
    Read(redmarsh, "civil_war_faction = ALD");
    redmarsh.SetCivilWarOpponent(Tag("ALD"));
    ASSERT_TRUE(redmarsh.IsCivilWarFaction());
    redmarsh.MonthlyUpdate();
    // The month uses its own chance, not a certain one, so the phalanx drill may have been made or
    // may still be possible; the sum accepts both.
    EXPECT_EQ(redmarsh.GetInventions(0).size() + redmarsh.GetInventions(1).size(), 1u);
}

// --- The technology applied again ---

TEST_F(InventionTest, TheTechnologyIsAppliedAgainWithoutTheInventionsTakenAway)
{
    // Stirrups, then war chariots made later: applied again, the stirrups
    // take the chariots, which give nothing more.
    CCountry& redmarsh = Redmarsh(2, 1, "active_inventions = { 3 2 } possible_inventions = { 1 }");
    // The war chariots are made after the stirrups, which therefore do not take them away yet. The
    // list keeps the order of making, and that order matters when the technology is applied again.
    redmarsh.UpdateInventions(10000);
    ASSERT_THAT(Names(redmarsh.GetInventions(0)), ElementsAre("stirrups", "phalanx_drill", "war_chariots"));
    EXPECT_EQ(redmarsh.GetTechnology().GetNavalMorale(), Fixed(1500));
    // Lowering the level first shows that the morale is rebuilt from the levels: it must come out
    // as 1000, not as the 1500 just read.
    redmarsh.GetTechnology().SetLevel(Technology("naval_tech"), 0, false);

    redmarsh.ReapplyTechnology();
    EXPECT_THAT(Names(redmarsh.GetInventions(0)), ElementsAre("stirrups", "phalanx_drill"));
    // Applying again can itself take inventions away, and it then raises the flag just as a
    // monthly draw does.
    EXPECT_TRUE(redmarsh.GetTechnology().InventionsChanged());
    // The levels are applied again from scratch (naval level 0 gives 1.000
    // morale), then the inventions.
    EXPECT_EQ(redmarsh.GetTechnology().GetNavalMorale(), Fixed(1000));
    EXPECT_EQ(redmarsh.GetTechnology().GetLandMorale(), Fixed(2000));
    EXPECT_EQ(redmarsh.GetModifier().GetKeywordValue(KEYWORD_CAVALRY_OFFENSIVE), Fixed(0));
    EXPECT_EQ(redmarsh.GetModifier().GetKeywordValue(KEYWORD_CAVALRY_DISCIPLINE), Fixed(50));
}

TEST_F(InventionTest, TheMonthAppliesTheTechnologyAgainWhenInventionsWereTakenAway)
{
    CCountry& redmarsh = Redmarsh(2, 0, "active_inventions = { 2 } possible_inventions = { 1 3 }");
    // The war chariots are made first and the stirrups then take them away, which raises the flag
    // the month has to answer.
    redmarsh.UpdateInventions(10000);
    ASSERT_TRUE(redmarsh.GetTechnology().InventionsChanged());
    redmarsh.MonthlyUpdate();
    // The month lowers the flag. The two inventions left do not exclude each other, so applying
    // them again does not raise it anew.
    EXPECT_FALSE(redmarsh.GetTechnology().InventionsChanged());
    EXPECT_THAT(Names(redmarsh.GetInventions(0)), ElementsAre("phalanx_drill", "stirrups"));
}

// --- A faction without land ---

TEST_F(MonthlyTest, AFactionWithoutLandCatchesUpWithItsOpponentsTechnology)
{
    CCountry& aldmoor = Country("ALD");
    aldmoor.GetTechnology().SetLevel(Technology("land_tech"), 2, false);
    CCountry& redmarsh = Country("RED");
    redmarsh.GetTechnology().SetLevel(Technology("naval_tech"), 1, false);
    Read(redmarsh, "civil_war_faction = ALD");
    redmarsh.SetCivilWarOpponent(Tag("ALD"));
    ASSERT_TRUE(redmarsh.IsCivilWarFaction());
    redmarsh.MonthlyUpdate();
    EXPECT_EQ(redmarsh.GetTechnology().GetLevel(Technology("land_tech")), 2);
    // Catching up does not cost the faction the naval level it already had.
    EXPECT_EQ(redmarsh.GetTechnology().GetLevel(Technology("naval_tech")), 1);
    // Levels gained by catching up leave no entry in the country's history.
    EXPECT_TRUE(redmarsh.GetHistory().GetChildren().empty());
}
} // namespace
