// The conditions on the standing of a country, in the sample world at the
// start of a new game: its omen, tribute, player, rebels and ports, and the
// game's difficulty; when each holds, the lines it shows, and what "tribute"
// tells a computer player.
#include "game/script/tests/triggerworld.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/diplomacy.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/omen.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/statustriggers.h"
#include "game/script/tests/triggersupport.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// The argument is in thousandths, so the omen tests below pass -1500 for -1.5 and 500 for 0.5.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// A wrong name in a test throws here with the name in its message, so callers can use the
// reference without a null check. Names that are meant to be unknown go through the script text
// instead.
const COmen& Omen(const char* name)
{
    const COmen* omen = GetOmenDatabase().GetOmen(name);
    if (omen == nullptr)
        throw std::logic_error(std::string("no omen ") + name);
    return *omen;
}

// The game's block as far as it carries the difficulty.
class CDifficultyBlock final : public CPersistent
{
public:
    // The base class asks for a writer as well; the difficulty test only reads through this class.
    void Write(CScriptWriter& writer) const override { GetGameState()->WriteDifficulty(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        // The result tells whether the key was taken. A refused key still has its value ahead of
        // the reader, so the value is skipped to reach the next key.
        if (!GetGameState()->ReadDifficulty(reader, keyId))
            reader.SkipBlock();
    }
};

class StatusTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // One test changes the machine's own settings, which are reached through a global accessor.
    // They are put back here, or the changed level could reach the next test. GoogleTest calls
    // TearDown also when an assertion has ended the test body early.
    void TearDown() override
    {
        GetSettings().SetDifficulty(DIFFICULTY_NORMAL);
        TriggerWorldTest::TearDown();
    }

    // A relation of the two since today, applied and listed; the
    // countries' subject status follows.
    template <typename T>
    static void Make(const char* first, const char* second)
    {
        // The order counts: the parties are set before Apply, and Apply comes before the move,
        // which leaves this pointer null. The subject status is worked out last, once the relation
        // is listed. For a tribute relation the first tag is the overlord and the second the
        // payer.
        auto relation = std::make_unique<T>();
        relation->SetParties(Tag(first), Tag(second), GetToday());
        relation->Apply();
        GetDiplomacy().AddRelation(std::move(relation));
        for (const char* letters : {first, second})
            Country(letters).UpdateSubjectStatus();
    }
    // The country's first `count` owned provinces with people go to the
    // rebels; the country then counts again.
    static void GiveCitiesToRebels(const char* letters, int32_t count)
    {
        // Each call walks the list from its front and does not ask who holds a province, so one
        // already with the rebels uses up the count again. A call with 5 after a call with 2
        // covers the same five cities, not five more. If the provinces run out first, the loop
        // just ends.
        for (const int32_t id : Country(letters).GetOwnedProvinces()) {
            if (count == 0)
                break;
            CProvince& province = Province(id);
            // This stands before the count goes down, so a count of 2 means two inhabited
            // provinces, however many empty ones lie between them.
            if (!province.HasPopulation())
                continue;
            province.SetController(Tag("REB"), GetToday(), false);
            --count;
        }
        Country(letters).Refresh();
    }
};

TEST_F(StatusTriggersTest, EachKeywordMakesItsKindWithItsValue)
{
    // The children are checked by index below, so a condition added here must go at the end or the
    // indices move. The repeated "omen" key makes two separate children.
    const auto block = ReadConditions("has_omen = yes is_omen_failure = no omen = omen_of_war omen = no_such_omen\n"
                                      "tribute = this ai = yes difficulty = this num_of_revolts = 3\n"
                                      "revolt_percentage = 0.25 num_of_ports = from\n");
    const auto& children = block->GetChildren();
    // Ten conditions, ten children: the unknown omen name keeps its node instead of being dropped.
    ASSERT_EQ(children.size(), 10u);
    // The cast gives null when the keyword made another kind; the assertion after it stops the
    // test before the pointer is used.
    const auto* omen = dynamic_cast<const CHasOmenTrigger*>(children[0].get());
    ASSERT_NE(omen, nullptr);
    EXPECT_TRUE(omen->GetValue());
    EXPECT_NE(dynamic_cast<const CIsOmenFailureTrigger*>(children[1].get()), nullptr);
    const auto* war = dynamic_cast<const COmenTrigger*>(children[2].get());
    const auto* unknown = dynamic_cast<const COmenTrigger*>(children[3].get());
    ASSERT_TRUE(war && unknown);
    EXPECT_EQ(war->GetOmen(), &Omen("omen_of_war"));
    EXPECT_EQ(unknown->GetOmen(), nullptr);
    const auto* tribute = dynamic_cast<const CTributeTrigger*>(children[4].get());
    ASSERT_NE(tribute, nullptr);
    // "this" sets a flag and leaves the stored value at its default: false for the yes/no kind
    // here, 0 for the difficulty below.
    EXPECT_TRUE(tribute->IsThis());
    EXPECT_FALSE(tribute->GetValue());
    EXPECT_NE(dynamic_cast<const CAiTrigger*>(children[5].get()), nullptr);
    const auto* difficulty = dynamic_cast<const CDifficultyTrigger*>(children[6].get());
    ASSERT_NE(difficulty, nullptr);
    EXPECT_TRUE(difficulty->IsThis());
    EXPECT_EQ(difficulty->GetValue(), 0);
    const auto* revolts = dynamic_cast<const CNumOfRevoltsTrigger*>(children[7].get());
    ASSERT_NE(revolts, nullptr);
    EXPECT_EQ(revolts->GetValue(), 3);
    const auto* fraction = dynamic_cast<const CRevoltPercentageTrigger*>(children[8].get());
    ASSERT_NE(fraction, nullptr);
    // The script's 0.25 is held as 250 thousandths, the same unit that GetFraction returns.
    EXPECT_EQ(fraction->GetValue().GetThousandths(), 250);
    const auto* ports = dynamic_cast<const CNumOfPortsTrigger*>(children[9].get());
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(ports->IsFrom());
    EXPECT_EQ(ports->GetValue(), 0);
}

TEST_F(StatusTriggersTest, ABadOmenIsStillAFailureAfterItRanOutAndTheDayDropsIt)
{
    const CScope scope = ScopeOf("ALD");
    // The omen began 400 days ago, long enough to have run out, and its value is negative. The two
    // facts are asked by different conditions: has_omen turns false with the date, is_omen_failure
    // follows the bad result.
    Country("ALD").SetOmen(Omen("omen_of_war"), Fixed(-1500), DaysFromToday(-400));
    EXPECT_TRUE(Holds("has_omen = no", scope));
    EXPECT_FALSE(Holds("has_omen = yes", scope));
    EXPECT_TRUE(Holds("is_omen_failure = yes", scope));
    // The omen kind does not look at the dates: the omen is still the
    // country's until its day drops it.
    EXPECT_TRUE(Holds("omen = omen_of_war", scope));

    Country("ALD").DailyUpdate();
    // A country without an omen refers to one shared "no omen" object, so the addresses are
    // compared. The failure still holds after this, so it must not depend on the omen being kept.
    EXPECT_EQ(&Country("ALD").GetOmen(), &GetNoOmen());
    EXPECT_FALSE(Holds("omen = omen_of_war", scope));
    EXPECT_TRUE(Holds("is_omen_failure = yes", scope));
    EXPECT_TRUE(Holds("has_omen = no", scope));
}

TEST_F(StatusTriggersTest, AGoodOmenOfTodayHoldsAndIsNoFailure)
{
    const CScope scope = ScopeOf("EAS");
    // The opposite of the test before: a positive value and today's date, so the omen is both
    // running and good.
    Country("EAS").SetOmen(Omen("omen_of_plenty"), Fixed(500), GetToday());
    EXPECT_TRUE(Holds("has_omen = yes", scope));
    EXPECT_TRUE(Holds("is_omen_failure = no", scope));
    EXPECT_TRUE(Holds("omen = omen_of_plenty", scope));
    EXPECT_FALSE(Holds("omen = omen_of_war", scope));
    // A name no omen bears never holds, not even for a country without an
    // omen.
    EXPECT_FALSE(Holds("omen = no_such_omen", scope));
    // Neither side has a real omen here. A comparison that took an unknown name for "no omen"
    // would wrongly hold for this country.
    EXPECT_FALSE(Holds("omen = no_such_omen", ScopeOf("NOR")));
    // Another scope's country is not asked.
    EXPECT_FALSE(Holds("has_omen = yes", ScopeOf("NOR")));
}

TEST_F(StatusTriggersTest, TheLinesOfTheYesNoKindsAndTheOmen)
{
    // The line is a std::string, so the comparison below is by text. The negated flag stands for
    // an enclosing "not": "has_omen = no" negated reads the same as "has_omen = yes".
    struct SCase
    {
        const char* block;
        bool negated;
        std::string line;
    };
    const SCase cases[] = {
        {"has_omen = yes", false, "An omen holds\n"},
        {"has_omen = yes", true, "No omen holds\n"},
        {"has_omen = no", false, "No omen holds\n"},
        {"has_omen = no", true, "An omen holds\n"},
        {"is_omen_failure = yes", false, "The last omen was a bad one\n"},
        {"is_omen_failure = no", false, "The last omen was not a bad one\n"},
        {"tribute = yes", false, "Pays tribute\n"},
        {"tribute = no", false, "Pays no tribute\n"},
        {"tribute = no", true, "Pays tribute\n"},
        {"ai = yes", false, "Is played by the computer\n"},
        {"ai = yes", true, "Is played by a player\n"},
        // The omen is named as the country's religion calls it.
        {"omen = omen_of_war", false, "The omen is Blessing of Mars\n"},
        {"omen = omen_of_war", true, "The omen is not Blessing of Mars\n"},
        {"omen = no_such_omen", false, "The omen is ?\n"},
        {"difficulty = 3", false, "The difficulty is at least 3\n"},
        {"difficulty = 3", true, "The difficulty is below 3\n"},
    };
    // No omen, tribute or controller is set up in this test. The wording follows the condition and
    // the negation, not whether the condition holds at the moment.
    const CScope scope = ScopeOf("ALD");
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        EXPECT_EQ(Line(c.block, scope, c.negated), c.line);
    }
    // The same condition in a country of another religion gives another name, so the line needs
    // the scope and cannot be built from the condition alone.
    EXPECT_EQ(Line("omen = omen_of_war", ScopeOf("NOR"), false), "The omen is Blessing of Ares\n");
    // Reading "no_such_omen" is not an error: it logs nothing and shows as "?".
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(StatusTriggersTest, AiAsksWhetherAHumanPlaysTheCountry)
{
    const CScope scope = ScopeOf("ALD");
    EXPECT_TRUE(Holds("ai = yes", scope));
    EXPECT_FALSE(Holds("ai = no", scope));
    // The controller set here is a remote human, so the condition must not ask only for the player
    // at this machine. The last check shows that the change stays with this one country.
    GetGameState()->SetController(Tag("ALD"), CGameState::CONTROLLER_REMOTE_HUMAN);
    EXPECT_FALSE(Holds("ai = yes", scope));
    EXPECT_TRUE(Holds("ai = no", scope));
    EXPECT_TRUE(Holds("ai = yes", ScopeOf("EAS")));
}

TEST_F(StatusTriggersTest, TributeHoldsForThePayerOnly)
{
    // The second country pays the first. The overlord must answer "no" although it is a party to
    // the same relation.
    Make<CTributeRelation>("ALD", "EAS");
    EXPECT_TRUE(Holds("tribute = yes", ScopeOf("EAS")));
    EXPECT_FALSE(Holds("tribute = no", ScopeOf("EAS")));
    EXPECT_FALSE(Holds("tribute = yes", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("tribute = no", ScopeOf("ALD")));
}

TEST_F(StatusTriggersTest, ATributaryAskedToPayNoTributeTakesItsOverlordAsAnEnemy)
{
    Make<CTributeRelation>("ALD", "EAS");
    // Each case gives the condition, the country asking, the negation and the weight passed in,
    // and the hostility expected to come out.
    struct SCase
    {
        const char* block;
        const char* country;
        bool negated;
        int32_t weight;
        int32_t reported; // 0: nothing
    };
    const SCase cases[] = {
        {"tribute = no", "EAS", false, 30, 60},
        // Under a "not" the walk asks whether the condition itself holds:
        // "tribute = yes" holds for the tributary, so nothing is named.
        {"not = { tribute = yes }", "EAS", false, 25, 0},
        {"tribute = yes", "EAS", true, 20, 0},
        // It pays no tribute: nothing to change.
        {"tribute = no", "ALD", false, 30, 0},
        // Asking for tribute never names anyone.
        {"tribute = yes", "EAS", false, 30, 0},
        {"tribute = yes", "ALD", false, 30, 0},
        {"not = { tribute = no }", "EAS", false, 30, 0},
        // The weight is shared out by an "or" before it is doubled.
        {"or = { tribute = no ai = yes }", "EAS", false, 30, 30},
        // A doubled weight beyond the range stays at its end.
        {"tribute = no", "EAS", false, INT_MAX, INT_MAX},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block + std::string(" for ") + c.country);
        // A fresh strategy for each case keeps entries from adding up. A plain "tribute = no" at
        // weight 30 gives 30 * 2 = 60; in the "or" of two conditions it gets 30 / 2 = 15, doubled
        // to 30.
        CAIStrategy strategy;
        strategy.SetOwner(Tag(c.country));
        ReadConditions(c.block)->CollectAIGoals(strategy, ScopeOf(c.country), c.negated, c.weight);
        const auto& hostile = strategy.GetEntries(CAIStrategy::HOSTILITY);
        // With nothing to report the list must be empty, and the checks on its first entry are
        // skipped.
        if (c.reported == 0) {
            EXPECT_TRUE(hostile.empty());
            continue;
        }
        // This must be an assertion that ends the test, since the next lines read entry 0.
        ASSERT_EQ(hostile.size(), 1u);
        EXPECT_EQ(hostile[0].GetCountry(), Tag("ALD"));
        EXPECT_EQ(hostile[0].GetValue(), c.reported);
    }
}

TEST_F(StatusTriggersTest, TheRebelFractionInThousandthsOfTheCities)
{
    struct SCase
    {
        int32_t revolts;
        int32_t cities;
        int32_t fraction;
    };
    const SCase cases[] = {
        {3, 6, 500},
        {2, 6, 333},
        {0, 6, 0},
        {6, 6, 1000},
        {1, 3, 333},
        // Past what 32 bits hold on the way.
        {3000000, 3000000, 1000},
        {2147483647, 1, INT_MAX},
        // No cities: no fraction, never a division by zero.
        {0, 0, -1},
        {4, 0, -1},
        {1, -2, -1},
    };
    // The function is static and takes plain numbers, so no country is needed. 2 of 6 is 2000 / 6
    // = 333, cut off and not rounded. 3000000 * 1000 is past 2147483647, so the product needs more
    // than 32 bits before the division brings it back to 1000.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.revolts) + " of " + std::to_string(c.cities));
        EXPECT_EQ(CRevoltPercentageTrigger::GetFraction(c.revolts, c.cities), c.fraction);
    }
}

TEST_F(StatusTriggersTest, RebelHeldCitiesCountAndTheirShareIsShown)
{
    const int32_t cities = Country("EAS").GetNumOfCities();
    // The shares below rest on five cities; if the sample world changes, this line fails first and
    // says why.
    ASSERT_EQ(cities, 5);
    GiveCitiesToRebels("EAS", 2);
    const CScope scope = ScopeOf("EAS");
    EXPECT_TRUE(Holds("num_of_revolts = 2", scope));
    EXPECT_FALSE(Holds("num_of_revolts = 3", scope));
    // Two of five is 0.4.
    EXPECT_TRUE(Holds("revolt_percentage = 0.4", scope));
    // Two of five is 2 * 1000 / 5 = 400 thousandths, one short of the 401 asked.
    EXPECT_FALSE(Holds("revolt_percentage = 0.401", scope));
    EXPECT_TRUE(Holds("revolt_percentage = 0", scope));
    // The lines show the country's count and share, not the bound.
    EXPECT_EQ(Line("num_of_revolts = 7", scope, false), "Rebels hold as many provinces as asked or more, now 2\n");
    EXPECT_EQ(Line("num_of_revolts = 7", scope, true), "Rebels hold fewer provinces than asked, now 2\n");
    EXPECT_EQ(Line("revolt_percentage = 0.9", scope, false),
              "Rebels hold as large a share of the cities as asked or larger, now 0.4%\n");
    EXPECT_EQ(Line("revolt_percentage = 0.9", scope, true),
              "Rebels hold a smaller share of the cities than asked, now 0.4%\n");

    // The walk starts over and takes the two cities already held along with the other three: 5 *
    // 1000 / 5 = 1000 thousandths, the full share.
    GiveCitiesToRebels("EAS", cities);
    EXPECT_TRUE(Holds("revolt_percentage = 1", scope));
    EXPECT_EQ(Line("revolt_percentage = 1", scope, false),
              "Rebels hold as large a share of the cities as asked or larger, now 1.0%\n");
}

TEST_F(StatusTriggersTest, ACountryWithoutCitiesHasNoRebelShare)
{
    const CScope scope = ScopeOf("REB");
    ASSERT_EQ(Country("REB").GetNumOfCities(), 0);
    EXPECT_FALSE(Holds("revolt_percentage = 0", scope));
    // The bound of -1 is -1000 thousandths, which lies below the -1 that GetFraction returns for
    // no cities. A plain comparison would hold here, so the missing share has to be refused by
    // itself.
    EXPECT_FALSE(Holds("revolt_percentage = -1", scope));
    EXPECT_EQ(Line("revolt_percentage = 0", scope, false), "");
    EXPECT_EQ(Line("revolt_percentage = 0", scope, true), "");
    // Within a block the line must vanish whole, leaving no indent, mark or line break behind.
    EXPECT_EQ(ReadConditions("revolt_percentage = 0")->GetChildrenTooltip(scope, false, 0), "");
    // Its count of rebel-held provinces is 0.
    EXPECT_TRUE(Holds("num_of_revolts = 0", scope));
    EXPECT_FALSE(Holds("num_of_revolts = 1", scope));
}

TEST_F(StatusTriggersTest, PortsCountAndTheLineShowsTheCountNotTheBound)
{
    const CScope scope = ScopeOf("ALD");
    const int32_t ports = Country("ALD").GetNumOfPorts();
    // Both the conditions and the shown count rest on these two ports, so the number is checked
    // first.
    ASSERT_EQ(ports, 2);
    EXPECT_TRUE(Holds("num_of_ports = 2", scope));
    EXPECT_FALSE(Holds("num_of_ports = 3", scope));
    EXPECT_EQ(Line("num_of_ports = 9", scope, false), "Has as many ports as asked or more, now 2\n");
    // The country has two ports and so does meet the bound of 1, yet the line says "fewer": the
    // wording follows the negation, not the outcome.
    EXPECT_EQ(Line("num_of_ports = 1", scope, true), "Has fewer ports than asked, now 2\n");
}

TEST_F(StatusTriggersTest, TheDifficultyIsTheGamesNotThisMachinesSettings)
{
    const CScope scope = ScopeOf("ALD");
    // The game started at the default difficulty.
    EXPECT_EQ(GetGameDifficulty(), DIFFICULTY_NORMAL);
    EXPECT_TRUE(Holds("difficulty = 2", scope));
    EXPECT_TRUE(Holds("difficulty = 0", scope));
    EXPECT_FALSE(Holds("difficulty = 3", scope));
    // "this" reads 0: always.
    EXPECT_TRUE(Holds("difficulty = this", scope));
    // No country is needed, as the difficulty belongs to the whole game.
    EXPECT_TRUE(Holds("difficulty = this", ScopeOf(nullptr)));

    // This machine's user choosing another level changes nothing in the
    // running game.
    GetSettings().SetDifficulty(DIFFICULTY_VERY_HARD);
    // If the condition read the settings, the harder level would make 3 hold now. The easier level
    // set next tests the other direction: 2 must go on holding.
    EXPECT_FALSE(Holds("difficulty = 3", scope));
    GetSettings().SetDifficulty(DIFFICULTY_VERY_EASY);
    EXPECT_TRUE(Holds("difficulty = 2", scope));

    // The game's block brings the host's difficulty.
    CDifficultyBlock block;
    // The text goes through HandleToken above into the game state, which is what the condition
    // reads. The two checks after it pin the level to exactly 3.
    scripttest::ReadText(block, "difficulty = 3\n");
    EXPECT_TRUE(Holds("difficulty = 3", scope));
    EXPECT_FALSE(Holds("difficulty = 4", scope));
}
} // namespace
