// The conditions on a scope's character: reading them from a block (with the
// technology levels and the unknown keys around them), their values, when
// each holds, and what they make the pursuer of an objective seek.
#include "game/character/tests/charactersupport.h"

#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/definitions/tests/settingsfixture.h"
#include "game/script/characterattributetriggers.h"
#include "game/script/charactertriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

using charactertest::CTextReader;

constexpr const char* TODAY = "480.1.1";

// Takes the value in thousandths so that a test can step just under a threshold without decimal
// literals: 50 is Points(50000), the nearest value below it is Points(49999), and -0.25 is
// Points(-250).
CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Adds the sample titles and the technologies to the base character fixture, because a courtier's
// title and the technology level conditions need them. The helpers build characters at known start
// values and wrap them in scopes, so a test states only what differs from a plain adult.
class CharacterTriggersTest : public charactertest::CharacterTest
{
protected:
    // The base set-up comes first. The log is cleared last, so that whatever loading wrote to it
    // cannot show up in ErrorLines(), which the tests compare with an exact list of messages.
    void SetUp() override
    {
        CharacterTest::SetUp();
        LoadSampleTitles();
        {
            // The braces limit the life of this object to the two loads, so it is gone before the
            // test body runs.
            const CWorkingDirectory data(typestest::DATA_DIR);
            GetTechnologyDatabase().Load(*typestest::OpenDataFile("common/technology.txt"));
            GetTechnologyDatabase().LoadTechnologyFiles();
        }
        m_log->Clear();
    }
    // Undoes the set-up in reverse, with the base last. The objective database goes after every
    // test, although only one test loads it, so its objectives cannot reach the next test through
    // the shared instance.
    void TearDown() override
    {
        CObjectiveDatabase::Destroy();
        DestroyTechnologyDatabase();
        CharacterTest::TearDown();
    }

    // Passing nullptr is allowed and gives a scope without a character. No root and no "from"
    // character are set here. A scope that another one will point to as its root must be kept in a
    // named variable, because SetRoot takes its address.
    static CScope ScopeOf(CCharacter* character)
    {
        CScope scope(1);
        scope.SetCharacter(character);
        return scope;
    }

    // A condition that holds, or not, for a new adult set up so.
    struct SHoldsCase
    {
        // Shown with a failure, since all cases fail on the same source lines.
        const char* name;
        // Must hold exactly one condition; ExpectEachCase stops at a block with more or with none.
        const char* block;
        std::function<void(CCharacter&)> setup;
        bool holds;
    };
    // Each case gets its own character, so nothing a setup changes leaks into the next case.
    // Numbers start at 1 on every call, so a second call in one test would ask for the same
    // numbers again. A failed ASSERT leaves only this helper: the remaining cases are dropped, but
    // the calling test goes on.
    void ExpectEachCase(std::span<const SHoldsCase> cases)
    {
        uint32_t number = 1;
        for (const SHoldsCase& c : cases) {
            SCOPED_TRACE(c.name);
            CCharacter& character = Adult(number++);
            c.setup(character);
            const auto block = ReadConditions(c.block);
            // Checked before evaluating, because a key that was not read would leave an empty
            // block, and its answer could match the expected one by chance.
            ASSERT_EQ(block->GetChildren().size(), 1u);
            EXPECT_EQ(block->Evaluate(ScopeOf(&character)), c.holds);
        }
    }
    // An adult of 30 today with no post, at the start values.
    CCharacter& Adult(uint32_t number)
    {
        CCharacter& character = Make(number, "Adult " + std::to_string(number), "450.1.1");
        // The age is brought up to date by this call, not by the passing of a date elsewhere. A
        // setup that changes the birth date for an age condition must therefore call UpdateAge
        // again.
        character.UpdateAge(CDate(TODAY));
        return character;
    }
};

// The order of the children is what lets each one be cast by its index. The line break after "age
// = 30" has no effect on it.
TEST_F(CharacterTriggersTest, ABlockBuildsOneNodePerKeyInFileOrder)
{
    const auto block = ReadConditions("wealth = 50 popularity = 80.5 prominence = 10.9 loyalty = -0.25 age = 30\n"
                                      "is_governor = yes has_job = no land_tech = 1\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 8u);
    const auto* wealth = dynamic_cast<const CWealthTrigger*>(children[0].get());
    const auto* popularity = dynamic_cast<const CPopularityTrigger*>(children[1].get());
    const auto* prominence = dynamic_cast<const CProminenceTrigger*>(children[2].get());
    const auto* loyalty = dynamic_cast<const CLoyaltyTrigger*>(children[3].get());
    const auto* age = dynamic_cast<const CAgeTrigger*>(children[4].get());
    const auto* governor = dynamic_cast<const CIsGovernorTrigger*>(children[5].get());
    const auto* job = dynamic_cast<const CHasJobTrigger*>(children[6].get());
    const auto* level = dynamic_cast<const CTechnologyLevelTrigger*>(children[7].get());
    // One fatal check for all the casts: a null pointer ends the test here, before any of them is
    // used below.
    ASSERT_TRUE(wealth && popularity && prominence && loyalty && age && governor && job && level);
    EXPECT_EQ(wealth->GetValue(), Points(50000));
    EXPECT_EQ(popularity->GetValue(), Points(80500));
    // The node keeps the fraction as written. Cutting 10.9 to 10 happens only when the condition
    // is evaluated, as the prominence cases of EachKindHoldsFromItsValueOn show.
    EXPECT_EQ(prominence->GetValue(), Points(10900));
    EXPECT_EQ(loyalty->GetValue(), Points(-250));
    EXPECT_EQ(age->GetValue(), 30);
    EXPECT_TRUE(governor->GetValue());
    EXPECT_FALSE(job->GetValue());
    EXPECT_EQ(level->GetTechnology().GetName(), "land_tech");
    EXPECT_EQ(level->GetLevel(), 1);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

// The unknown key carries a block with a known key inside. If only the key were dropped, "age =
// 99" would be read as a third condition; two children and an age of 20 show that the reader
// resumed after the closing brace.
TEST_F(CharacterTriggersTest, AnUnknownKeyIsReportedAndPassedOverWithItsBlock)
{
    const auto block = ReadConditions("wealth = 5\nno_such_condition = { age = 99 }\nage = 20\n");
    ASSERT_EQ(block->GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<const CWealthTrigger*>(block->GetChildren()[0].get()), nullptr);
    const auto* age = dynamic_cast<const CAgeTrigger*>(block->GetChildren()[1].get());
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->GetValue(), 20);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // source named after "in " is left open.
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type no_such_condition in ", 0), 0u) << errors[0];
    // The message ends its first line with the line number of the key, which stands on the second
    // line of the text.
    EXPECT_NE(errors[0].find(" : 2\n"), std::string::npos) << errors[0];
}

TEST_F(CharacterTriggersTest, EveryBlockKnowsTheCharacterConditions)
{
    // One factory reads every block, whoever holds it.
    CTriggerAnd block;
    CTextReader reader("wealth = 5 land_tech = 1\n");
    block.ReadBlock(reader.Get());
    ASSERT_EQ(block.GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<const CWealthTrigger*>(block.GetChildren()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CTechnologyLevelTrigger*>(block.GetChildren()[1].get()), nullptr);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(CharacterTriggersTest, AValueKindGivenABlockIsReportedAndSkippedWithIt)
{
    // The block's keys never become conditions of the root.
    const auto block = ReadConditions("wealth = { age = 3 } popularity = 60\n");
    // Only popularity is left: wealth is dropped rather than kept with a value of 0, and reading
    // goes on behind the closing brace.
    ASSERT_EQ(block->GetChildren().size(), 1u);
    const auto* popularity = dynamic_cast<const CPopularityTrigger*>(block->GetChildren()[0].get());
    ASSERT_NE(popularity, nullptr);
    EXPECT_EQ(popularity->GetValue(), Points(60000));
    // A single message for the whole block: the skipped "age = 3" inside it adds none of its own.
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(ErrorLines()[0].rfind("Trigger-type wealth takes a value, not a block in ", 0), 0u) << ErrorLines()[0];
}

// Covers the three value forms: whole number, yes or no, and decimal. They differ in which
// keywords they know, and text that none of them can read becomes 0 or false without a message.
TEST_F(CharacterTriggersTest, ValuesReadAsTheirFormsSay)
{
    struct SIntCase
    {
        const char* text;
        int32_t value;
        bool isThis;
        bool isFrom;
    };
    // A fraction is cut, so 2.9 gives 2, and a word that is no number gives 0. "this" and "from"
    // also leave 0 and set their flag, so the flag has to be asked before the value means
    // anything.
    for (const SIntCase& c : {SIntCase{"age = 30", 30, false, false}, SIntCase{"age = 2.9", 2, false, false},
                              SIntCase{"age = -3", -3, false, false}, SIntCase{"age = old", 0, false, false},
                              SIntCase{"age = this", 0, true, false}, SIntCase{"age = from", 0, false, true}}) {
        SCOPED_TRACE(c.text);
        const auto block = ReadConditions(c.text);
        const CAgeTrigger& age = OnlyCondition<CAgeTrigger>(*block);
        EXPECT_EQ(age.GetValue(), c.value);
        EXPECT_EQ(age.IsThis(), c.isThis);
        EXPECT_EQ(age.IsFrom(), c.isFrom);
    }

    struct SBoolCase
    {
        const char* text;
        bool value;
        bool isThis;
    };
    // Only "yes" gives true; "1" and "maybe" both read as false. "this" is a keyword here and
    // leaves the value false, while "from" is not one and reads like any other word.
    for (const SBoolCase& c : {SBoolCase{"has_job = yes", true, false}, SBoolCase{"has_job = no", false, false},
                               SBoolCase{"has_job = maybe", false, false}, SBoolCase{"has_job = 1", false, false},
                               SBoolCase{"is_governor = this", false, true},
                               SBoolCase{"is_governor = from", false, false}}) {
        SCOPED_TRACE(c.text);
        const auto block = ReadConditions(c.text);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        // Cast to the common base, because the table mixes has_job and is_governor.
        const auto* node = dynamic_cast<const CTriggerBool*>(block->GetChildren()[0].get());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetValue(), c.value);
        EXPECT_EQ(node->IsThis(), c.isThis);
        EXPECT_FALSE(node->IsFrom());
    }

    struct SFixedCase
    {
        const char* text;
        int32_t thousandths;
    };
    // Three decimals are kept and the rest is dropped: 1.2345 becomes 1234 thousandths.
    for (const SFixedCase& c : {SFixedCase{"wealth = 5", 5000}, SFixedCase{"wealth = 2.5", 2500},
                                SFixedCase{"wealth = -0.5", -500}, SFixedCase{"wealth = 1.2345", 1234},
                                SFixedCase{"wealth = lots", 0}, SFixedCase{"wealth = this", 0}}) {
        SCOPED_TRACE(c.text);
        const auto block = ReadConditions(c.text);
        const CWealthTrigger& wealth = OnlyCondition<CWealthTrigger>(*block);
        EXPECT_EQ(wealth.GetValue(), Points(c.thousandths));
        // "this" and "from" mean nothing to a decimal value.
        EXPECT_FALSE(wealth.IsThis());
        EXPECT_FALSE(wealth.IsFrom());
    }
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

// The thresholds are inclusive, so the number kinds are tried just below, at and above their
// value. The yes or no kinds are tried with both values, since "no" must hold exactly where "yes"
// fails for a real character.
TEST_F(CharacterTriggersTest, EachKindHoldsFromItsValueOn)
{
    CCountry& rome = *GetCountryDatabase().FindTag("ROM").GetCountry();
    // Set on the country and therefore felt only by a character who is given its tag. The other
    // loyalty cases use adults without a country, so their loyalty counts in full.
    rome.SetTyranny(Points(15000));
    const CTitle& courtierTitle = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    ASSERT_TRUE(courtierTitle.IsValid());
    const CDate today(TODAY);
    // A province post is the one that makes a governor.
    auto governs = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CProvinceJob>(c, GetCountryDatabase().FindTag("ROM"), "aldmoor_region", today));
    };
    // A post that is no governorship, which tells has_job and is_governor apart: the first holds
    // for an envoy and the second does not.
    auto envoy = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CDiploJob>(c, GetCountryDatabase().FindTag("ROM"),
                                             GetCountryDatabase().FindTag("CAR"), today));
    };
    // Returns a setup for the given birth date. The inner lambda is called long after this one has
    // returned, so it copies both the pointer and the date; a reference to the parameter would
    // dangle by then.
    auto bornOn = [&](const char* birth) {
        return [birth, today](CCharacter& c) {
            c.SetBirthDate(CDate(birth));
            c.UpdateAge(today);
        };
    };
    // An example for age: born on 450.1.2, he is one day short of 30 on 480.1.1 and fails, while
    // 450.1.1 passes. For prominence the asked 10.9 is cut to 10, so 9.999 fails and 10.000
    // passes.
    const SHoldsCase cases[] = {
        {"wealth below", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(49999)); }, false},
        {"wealth at", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(50000)); }, true},
        {"wealth above", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(50001)); }, true},
        {"wealth of a debtor", "wealth = -1", [](CCharacter& c) { c.SetWealth(Points(-2000)); }, false},
        {"popularity below", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(59999)); }, false},
        {"popularity at", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(60000)); }, true},
        {"popularity above", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(75000)); }, true},
        {"popularity at the start value", "popularity = 50", [](CCharacter&) {}, true},
        {"loyalty below", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(49999)); }, false},
        {"loyalty at", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(50000)); }, true},
        {"loyalty above", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(50500)); }, true},
        {"loyalty less his country's tyranny", "loyalty = 50",
         [](CCharacter& c) {
             // With the tag set, the tyranny of 15 is taken off: 60 - 15 = 45, which is below the
             // 50 asked for. Without the tag the same 60 would pass.
             c.SetCountryTag(GetCountryDatabase().FindTag("ROM"));
             c.SetLoyalty(Points(60000));
         },
         false},
        {"a ruler's loyalty is full", "loyalty = 100",
         [](CCharacter& c) {
             // A ruler's stored loyalty is not looked at: it is set to 0 here and "loyalty = 100"
             // still holds.
             c.SetRuler(true);
             c.SetLoyalty(Points(0));
         },
         true},
        {"prominence below the whole value", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(9999)); },
         false},
        {"prominence at the whole value", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(10000)); },
         true},
        {"prominence above", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(10500)); }, true},
        {"a negative value cuts toward zero", "prominence = -0.5", [](CCharacter&) {}, true},
        {"age below", "age = 30", bornOn("450.1.2"), false},
        {"age at", "age = 30", bornOn("450.1.1"), true},
        {"age above", "age = 30", bornOn("449.1.1"), true},
        {"age of a man who died at 40", "age = 30",
         [&](CCharacter& c) {
             c.SetBirthDate(CDate("400.1.1"));
             c.SetDeathDate(CDate("440.6.1"));
             c.UpdateAge(today);
         },
         true},
        {"a governor is a governor", "is_governor = yes", governs, true},
        {"an envoy is no governor", "is_governor = yes", envoy, false},
        {"without a post no governor", "is_governor = yes", [](CCharacter&) {}, false},
        {"without a post not a governor", "is_governor = no", [](CCharacter&) {}, true},
        {"a governor is not no governor", "is_governor = no", governs, false},
        {"a post is a job", "has_job = yes", envoy, true},
        {"without a post no job", "has_job = yes", [](CCharacter&) {}, false},
        {"a ruler has a job", "has_job = yes", [](CCharacter& c) { c.SetRuler(true); }, true},
        {"a courtier's title is a job", "has_job = yes",
         [&](CCharacter& c) { c.GetTitles().PushBack(CHeldTitle(courtierTitle.GetIndex(), today)); }, true},
        {"without a post free of a job", "has_job = no", [](CCharacter&) {}, true},
        {"a ruler is not free of a job", "has_job = no", [](CCharacter& c) { c.SetRuler(true); }, false},
    };
    ExpectEachCase(cases);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

// The pairs of "yes" and "no" matter most: a condition that simply turned its result round for
// "no" would wrongly hold when there is no character at all.
TEST_F(CharacterTriggersTest, EveryKindIsFalseWithoutARealCharacter)
{
    // Each condition holds for a real character set up so; without one it
    // fails, for "no" as for "yes".
    const charactertest::CDateLink link(TODAY);
    const CDate today(TODAY);
    struct SCase
    {
        const char* block;
        std::function<void(CCharacter&)> setup;
    };
    const auto none = [](CCharacter&) {};
    const auto governs = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CProvinceJob>(c, GetCountryDatabase().FindTag("ROM"), "aldmoor_region", today));
    };
    // The thresholds are set so low, or the setups so fitting, that each line is true for the real
    // adult. Otherwise the false results below would prove nothing. The "this" lines run on a
    // scope whose root was never set and must hold there too.
    const SCase cases[] = {
        {"wealth = -100", none},     {"popularity = 0", none}, {"prominence = 0", none},
        {"loyalty = 0", none},       {"age = 0", none},        {"is_governor = yes", governs},
        {"is_governor = no", none},  {"has_job = yes", governs}, {"has_job = no", none},
        {"is_alive = yes", none},    {"is_alive = no", [](CCharacter& c) { c.SetDeathDate(CDate("470.1.1")); }},
        {"is_alive = this", none},
        {"is_courtier = yes", [](CCharacter& c) { c.GetTitles().PushBack(CHeldTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest").GetIndex(), CDate(TODAY))); }},
        {"is_courtier = no", none},
        {"is_clan_chief = yes", [](CCharacter& c) { c.SetClanChief(true); }},
        {"is_clan_chief = no", none},
        {"is_bastard = yes", [](CCharacter& c) { c.SetBastard(true); }},
        {"is_bastard = no", none},
        {"holdings = yes", [](CCharacter& c) { c.SetHoldings(3); }},
        {"holdings = no", none},
        {"is_state_religion = yes",
         [](CCharacter& c) {
             // Both are needed: the condition compares his religion with that of his own country,
             // so the religion alone would not make it hold.
             c.SetCountryTag(GetCountryDatabase().FindTag("ROM"));
             c.SetReligion(&GetCountryDatabase().FindTag("ROM").GetCountry()->GetReligion());
         }},
        {"is_state_religion = no", none},
        {"finesse = 0", none},
        {"finesse = this", none},
        {"family = this", [](CCharacter& c) { c.SetFamilyName("julii"); }},
    };
    uint32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        const auto block = ReadConditions(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        CCharacter& real = Adult(number++);
        c.setup(real);
        // Must come out true first, as the control for the two checks that follow. A scope with no
        // character and one with the null character count as the same thing.
        EXPECT_TRUE(block->Evaluate(ScopeOf(&real)));
        EXPECT_FALSE(block->Evaluate(ScopeOf(nullptr)));
        EXPECT_FALSE(block->Evaluate(ScopeOf(&CCharacter::GetNullCharacter())));
    }
}

TEST_F(CharacterTriggersTest, ThePostConditionsMakeThePursuerSeekAnOffice)
{
    // "negated" is passed on as if the whole block stood inside a "not"; "seeks" is whether the
    // pursuer ends up marked as seeking an office.
    struct SCase
    {
        const char* block;
        bool negated;
        bool seeks;
    };
    // For has_job and is_courtier the value and the negation are weighed together: "has_job = no"
    // inside a "not" asks for a post, so it marks him, and "has_job = yes" inside one does not.
    // is_governor looks at the negation alone.
    const SCase cases[] = {
        // A governorship is sought outside a "not", whatever the value.
        {"is_governor = yes", false, true},
        {"is_governor = no", false, true},
        {"is_governor = this", false, true},
        {"is_governor = yes", true, false},
        {"is_governor = no", true, false},
        // A post is sought where the condition, as placed, asks for one.
        {"has_job = yes", false, true},
        {"has_job = no", false, false},
        {"has_job = no", true, true},
        {"has_job = yes", true, false},
        {"is_courtier = yes", false, true},
        {"is_courtier = no", false, false},
        {"is_courtier = no", true, true},
        {"is_courtier = yes", true, false},
        // Holdings are not sought, whatever the value.
        {"holdings = yes", false, false},
        {"holdings = no", true, false},
        {"holdings = this", false, false},
        // Nothing else is sought.
        {"wealth = 50 popularity = 60 prominence = 10 loyalty = 50 age = 30 land_tech = 1", false, false},
        {"wealth = 50 popularity = 60 prominence = 10 loyalty = 50 age = 30 land_tech = 1", true, false},
        {"is_alive = yes is_clan_chief = yes is_bastard = yes is_state_religion = yes finesse = 5 family = this",
         false, false},
        {"is_alive = no is_clan_chief = no is_bastard = no is_state_religion = no finesse = this family = from",
         true, false},
    };
    uint32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        // Two new adults per case, so the first case uses 1 and 2 and the next 3 and 4. A mark set
        // by one case cannot be mistaken for the result of another.
        CCharacter& pursuer = Adult(number++);
        // The scope names the target; the pursuer is the one marked.
        CCharacter& target = Adult(number++);
        const auto block = ReadConditions(c.block);
        // Nothing is evaluated here: the pass walks the conditions and marks the pursuer for what
        // they ask. That the target stays unmarked shows that the mark does not follow the scope's
        // character.
        block->CollectCharacterAmbitions(pursuer, ScopeOf(&target), c.negated, 100);
        EXPECT_EQ(pursuer.SeeksOffice(), c.seeks);
        EXPECT_FALSE(target.SeeksOffice());
        // Seeking to rule is a separate mark, and none of these conditions sets it.
        EXPECT_FALSE(pursuer.SeeksRule());
    }
}

// Follows the marking through real objectives instead of calling the collecting pass directly. The
// wealth objective is the control: having an objective does not by itself make anyone seek an
// office.
TEST_F(CharacterTriggersTest, AnUnfinishedObjectiveToBeNoGovernorStillMakesHimSeekAnOffice)
{
    const charactertest::CDateLink link(TODAY);
    CTextReader reader("stay_free = { success = { is_governor = no } }\nget_rich = { success = { wealth = 10 } }\n");
    CObjectiveDatabase::GetInstance().Load(reader.Get());
    CCharacter& rich = Adult(1);
    rich.AddObjective(std::make_unique<CObjective>(CObjectiveDatabase::GetInstance().GetByName("get_rich"),
                                                   CDate(TODAY)));
    // The marks are read only after this call. Adding an objective and then recalculating is the
    // order in which its conditions reach the character.
    rich.RecalculateModifiers();
    EXPECT_FALSE(rich.SeeksOffice());

    CCharacter& free = Adult(2);
    free.AddObjective(std::make_unique<CObjective>(CObjectiveDatabase::GetInstance().GetByName("stay_free"),
                                                   CDate(TODAY)));
    // Asking him to be no governor still names a post.
    free.RecalculateModifiers();
    // He has no post, so "is_governor = no" is already true for him, and he is marked all the
    // same. What counts is the condition that is named, not whether it is met.
    EXPECT_TRUE(free.SeeksOffice());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}
// Checks the type behind each keyword, and the value or flag where the form of the value matters:
// "this" for the yes or no kinds, a number for finesse and "from" for family.
TEST_F(CharacterTriggersTest, TheNewerKindsReadFromTheirKeywords)
{
    const auto block =
        ReadConditions("is_courtier = yes is_alive = this is_clan_chief = no is_bastard = yes holdings = this\n"
                       "is_state_religion = yes finesse = 7 family = from\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 8u);
    EXPECT_NE(dynamic_cast<const CIsCourtierTrigger*>(children[0].get()), nullptr);
    const auto* alive = dynamic_cast<const CIsAliveTrigger*>(children[1].get());
    ASSERT_NE(alive, nullptr);
    EXPECT_TRUE(alive->IsThis());
    // The keyword sets the flag and leaves the value false, so code that read the value without
    // asking IsThis() first would take "this" for "no".
    EXPECT_FALSE(alive->GetValue());
    EXPECT_NE(dynamic_cast<const CIsClanChiefTrigger*>(children[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CIsBastardTrigger*>(children[3].get()), nullptr);
    const auto* holdings = dynamic_cast<const CHoldingsTrigger*>(children[4].get());
    ASSERT_NE(holdings, nullptr);
    EXPECT_TRUE(holdings->IsThis());
    EXPECT_NE(dynamic_cast<const CIsStateReligionTrigger*>(children[5].get()), nullptr);
    const auto* finesse = dynamic_cast<const CFinesseTrigger*>(children[6].get());
    ASSERT_NE(finesse, nullptr);
    EXPECT_EQ(finesse->GetValue(), 7);
    const auto* family = dynamic_cast<const CFamilyTrigger*>(children[7].get());
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->IsFrom());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

// Covers the conditions on a character's state. Those with an outside reference need it prepared
// first: a current date for is_alive, a technology and a title for is_courtier, and a second
// religion for is_state_religion.
TEST_F(CharacterTriggersTest, TheStateKindsHoldByTheirCondition)
{
    const charactertest::CDateLink link(TODAY);
    const CDate today(TODAY);
    const CTitle& courtierTitle = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    ASSERT_TRUE(courtierTitle.IsValid());
    const CTechnology* technology = GetTechnologyDatabase().GetTechnology("land_tech");
    ASSERT_NE(technology, nullptr);
    CCountry& rome = *GetCountryDatabase().FindTag("ROM").GetCountry();
    const CReligion* other = nullptr;
    // Picks some valid religion that is not Rome's. Which one does not matter, so the loop runs on
    // and keeps the last match.
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion->IsValid() && religion != &rome.GetReligion())
            other = religion;
    // Without a second valid religion the cases of another religion could not be told from those
    // of his country's own.
    ASSERT_NE(other, nullptr);

    const auto none = [](CCharacter&) {};
    const auto leads = [&](CCharacter& c) {
        // Of no country: this fixture's countries keep no technology posts.
        c.SetJob(std::make_unique<CCountryJob>(c, CCountryTag(), *technology, today));
    };
    const auto envoy = [&](CCharacter& c) {
        c.SetJob(std::make_unique<CDiploJob>(c, GetCountryDatabase().FindTag("ROM"),
                                             GetCountryDatabase().FindTag("CAR"), today));
    };
    const auto titled = [&](CCharacter& c) { c.GetTitles().PushBack(CHeldTitle(courtierTitle.GetIndex(), today)); };
    const auto ruler = [](CCharacter& c) { c.SetRuler(true); };
    // Gives him both the country and its religion, so that a case can then change one of the two.
    const auto roman = [&](CCharacter& c) {
        c.SetCountryTag(rome.GetTag());
        c.SetReligion(&rome.GetReligion());
    };
    // The death date decides is_alive by the day: 479.12.31 and 480.1.1 both count as dead on
    // 480.1.1, and 480.1.2 as alive. Finesse is raised to 0 before it is compared, so -4 meets
    // "finesse = 0" and fails "finesse = 1".
    const SHoldsCase cases[] = {
        {"a technology's leader is a courtier", "is_courtier = yes", leads, true},
        {"a courtier's title makes a courtier", "is_courtier = yes", titled, true},
        {"an envoy is no courtier", "is_courtier = yes", envoy, false},
        {"a ruler is no courtier", "is_courtier = yes", ruler, false},
        {"a ruler is not asked to be one", "is_courtier = no", ruler, true},
        {"a ruler has a job", "has_job = yes", ruler, true},
        {"born and not dead", "is_alive = yes", none, true},
        {"without a death date, before his birth", "is_alive = yes",
         [](CCharacter& c) { c.SetBirthDate(CDate("490.1.1")); }, true},
        {"died before today", "is_alive = yes", [](CCharacter& c) { c.SetDeathDate(CDate("479.12.31")); }, false},
        {"dies today", "is_alive = yes", [](CCharacter& c) { c.SetDeathDate(CDate(TODAY)); }, false},
        {"dies tomorrow", "is_alive = yes", [](CCharacter& c) { c.SetDeathDate(CDate("480.1.2")); }, true},
        {"a death date but not yet born", "is_alive = yes",
         [](CCharacter& c) {
             // The birth date is weighed only once a death date is set. Born in 490 with no death
             // date he counts as alive in 480; with a death in 520 added he does not.
             c.SetBirthDate(CDate("490.1.1"));
             c.SetDeathDate(CDate("520.1.1"));
         },
         false},
        {"the dead asked for", "is_alive = no", [](CCharacter& c) { c.SetDeathDate(CDate("470.1.1")); }, true},
        {"a clan chief", "is_clan_chief = yes", [](CCharacter& c) { c.SetClanChief(true); }, true},
        {"no clan chief", "is_clan_chief = yes", none, false},
        {"no clan chief asked for", "is_clan_chief = no", none, true},
        {"a bastard", "is_bastard = yes", [](CCharacter& c) { c.SetBastard(true); }, true},
        {"no bastard", "is_bastard = yes", none, false},
        {"holdings", "holdings = yes", [](CCharacter& c) { c.SetHoldings(4); }, true},
        {"no holdings", "holdings = yes", none, false},
        {"no holdings asked for", "holdings = no", none, true},
        {"his country's religion", "is_state_religion = yes", roman, true},
        {"another religion", "is_state_religion = yes",
         [&](CCharacter& c) {
             // Has to come first, because it sets Rome's religion itself and would overwrite the
             // other one.
             roman(c);
             c.SetReligion(other);
         },
         false},
        {"no country of his own", "is_state_religion = yes", [&](CCharacter& c) { c.SetReligion(&rome.GetReligion()); },
         false},
        {"another religion asked for", "is_state_religion = no",
         [&](CCharacter& c) {
             roman(c);
             c.SetReligion(other);
         },
         true},
        {"finesse below", "finesse = 6", [](CCharacter& c) { c.SetFinesse(5); }, false},
        {"finesse at", "finesse = 6", [](CCharacter& c) { c.SetFinesse(6); }, true},
        {"finesse above", "finesse = 6", [](CCharacter& c) { c.SetFinesse(9); }, true},
        {"a negative finesse counts as 0", "finesse = 0", [](CCharacter& c) { c.SetFinesse(-4); }, true},
        {"a negative finesse is not above 0", "finesse = 1", [](CCharacter& c) { c.SetFinesse(-4); }, false},
        // Neither "this" nor "from": never the same family.
        {"family of a word", "family = 1", [](CCharacter& c) { c.SetFamilyName("julii"); }, false},
    };
    ExpectEachCase(cases);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}

// Three characters take part: the subject in the scope itself, the root scope's character behind
// "this" and the scope's other character behind "from". Values are changed step by step on the
// same scopes, so the order of the lines matters.
TEST_F(CharacterTriggersTest, ThisAndFromCompareWithAnotherCharacter)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Adult(1);
    CCharacter& root = Adult(2);
    CCharacter& from = Adult(3);
    subject.SetFamilyName("julii");
    root.SetFamilyName("julii");
    from.SetFamilyName("claudii");
    subject.SetFinesse(-3); // counts as 0
    root.SetFinesse(0);
    from.SetFinesse(1);
    CScope rootScope = ScopeOf(&root);
    CScope scope = ScopeOf(&subject);
    scope.SetFromCharacter(&from);
    // The scope refers to rootScope rather than copying it: the province given to rootScope
    // further down is seen through this link.
    scope.SetRoot(&rootScope);

    EXPECT_TRUE(ReadConditions("family = this")->Evaluate(scope));
    EXPECT_FALSE(ReadConditions("family = from")->Evaluate(scope));
    from.SetFamilyName("julii");
    EXPECT_TRUE(ReadConditions("family = from")->Evaluate(scope));
    // The value is never compared.
    EXPECT_TRUE(ReadConditions("finesse = this")->Evaluate(scope));
    // The subject's -3 counts as 0. That equals the root's 0, so the check above holds, but it
    // falls short of the 1 that "from" has.
    EXPECT_FALSE(ReadConditions("finesse = from")->Evaluate(scope));
    // Now the root has 1 against the subject's 0, so "this" fails as well. Raising the subject to
    // 1 makes both hold again, since equal is enough.
    root.SetFinesse(1);
    EXPECT_FALSE(ReadConditions("finesse = this")->Evaluate(scope));
    subject.SetFinesse(1);
    EXPECT_TRUE(ReadConditions("finesse = this")->Evaluate(scope));
    EXPECT_TRUE(ReadConditions("finesse = from")->Evaluate(scope));

    // "is_alive = this" tests the root scope's character, while the
    // scope's own must still be a real one.
    root.SetDeathDate(CDate("470.1.1"));
    // The root died in 470 and so fails, while "yes" on the same scope asks about the subject, who
    // lives.
    EXPECT_FALSE(ReadConditions("is_alive = this")->Evaluate(scope));
    EXPECT_TRUE(ReadConditions("is_alive = yes")->Evaluate(scope));
    // Despite its name, it is the scope's own character that is missing here; its root is the same
    // rootScope as before.
    CScope deadRoot = ScopeOf(&CCharacter::GetNullCharacter());
    deadRoot.SetRoot(&rootScope);
    EXPECT_FALSE(ReadConditions("is_alive = this")->Evaluate(deadRoot));
    // An empty date takes the death back, so the root is alive again. The last check then fails
    // only because the scope has no real character of its own; in the earlier one the dead root
    // would have been reason enough.
    root.SetDeathDate(CDate());
    EXPECT_TRUE(ReadConditions("is_alive = this")->Evaluate(scope));
    EXPECT_FALSE(ReadConditions("is_alive = this")->Evaluate(deadRoot));

    // "holdings = this": the root scope's province, else the scope's own.
    CProvince rootProvince(7, "Seven");
    // SetHoldings takes the number of a province. With no province on the root scope, the scope's
    // own 9 is compared with his 9 and matches. Once the root scope has province 7, that one wins:
    // 9 fails, and 7 holds.
    CProvince ownProvince(9, "Nine");
    subject.SetHoldings(9);
    scope.SetProvince(&ownProvince);
    EXPECT_TRUE(ReadConditions("holdings = this")->Evaluate(scope));
    rootScope.SetProvince(&rootProvince);
    EXPECT_FALSE(ReadConditions("holdings = this")->Evaluate(scope));
    subject.SetHoldings(7);
    EXPECT_TRUE(ReadConditions("holdings = this")->Evaluate(scope));
}

// The wording follows from the value and the negation together, so "no" inside a "not" reads like
// a plain "yes". Whether the condition is met has no part in the line of a single condition.
TEST_F(CharacterTriggersTest, EachCharacterLineReadsAsItsValueAndPlaceSay)
{
    const charactertest::CDateLink link(TODAY);
    CCharacter& subject = Adult(1);
    CCharacter& root = Adult(2);
    CCharacter& from = Adult(3);
    root.SetName("Gaius Julius");
    from.SetName("Appius Claudius");
    CProvince province(7, "Seven Hills");
    // The table is indexed by province number, so eight slots are the fewest that can hold number
    // 7; the others stay null.
    std::vector<CProvince*> table(8, nullptr);
    table[7] = &province;
    SetProvinceTable(table);
    CScope rootScope = ScopeOf(&root);
    rootScope.SetProvince(&province);
    CScope scope = ScopeOf(&subject);
    scope.SetFromCharacter(&from);
    scope.SetRoot(&rootScope);
    struct SCase
    {
        const char* block;
        bool negated;
        const char* line;
    };
    // "is_alive = this" under a "not" shows the rule for "this": it leaves false, the negation
    // turns that round, and the line reads "Is alive". "family = 3" is neither "this" nor "from",
    // so no name follows and the line ends in a space.
    const SCase cases[] = {
        {"is_governor = yes", false, "Is a governor\n"},
        {"is_governor = yes", true, "Is not a governor\n"},
        {"is_governor = no", false, "Is not a governor\n"},
        {"is_governor = no", true, "Is a governor\n"},
        // "this" reads as the value it leaves: false.
        {"is_governor = this", false, "Is not a governor\n"},
        {"is_governor = this", true, "Is a governor\n"},
        {"has_job = yes", false, "Holds a post\n"},
        {"has_job = no", false, "Holds no post\n"},
        {"is_courtier = yes", false, "Is a courtier\n"},
        {"is_courtier = yes", true, "Is not a courtier\n"},
        {"is_alive = yes", false, "Is alive\n"},
        {"is_alive = no", false, "Is dead\n"},
        {"is_alive = this", true, "Is alive\n"},
        {"is_clan_chief = yes", false, "Is a clan chief\n"},
        {"is_clan_chief = no", false, "Is not a clan chief\n"},
        {"is_bastard = yes", true, "Is not a bastard\n"},
        {"is_bastard = no", true, "Is a bastard\n"},
        {"holdings = yes", false, "Has holdings\n"},
        {"holdings = yes", true, "Has no holdings\n"},
        // The root scope's province, inside a "not" too.
        {"holdings = this", false, "Has holdings in Seven Hills\n"},
        {"holdings = this", true, "Has holdings in Seven Hills\n"},
        {"is_state_religion = yes", false, "Follows the state religion\n"},
        {"is_state_religion = no", false, "Does not follow the state religion\n"},
        {"finesse = 6", false, "Has no less finesse than 6\n"},
        {"finesse = 6", true, "Has less finesse than 6\n"},
        {"finesse = this", false, "Has no less finesse than Gaius Julius\n"},
        {"finesse = from", true, "Has less finesse than Appius Claudius\n"},
        {"family = this", false, "Is of the same family as Gaius Julius\n"},
        {"family = from", true, "Is not of the same family as Appius Claudius\n"},
        {"family = 3", false, "Is of the same family as \n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        const auto block = ReadConditions(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        // Asks the condition itself, which returns its bare words. The mark for an unmet condition
        // comes in only when a block builds the text, as below.
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(scope, c.negated, 0), c.line);
    }
    // Under a "not", the holdings line keeps its words and takes the mark
    // of the block's reading.
    subject.SetHoldings(7);
    // His holdings are 7 and so is the root scope's province, so the inner condition is true, the
    // "not" around it is false, and the line is marked as unmet.
    EXPECT_EQ(ReadConditions("not = { holdings = this }")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Has holdings in Seven Hills\n");
    // The table holds a pointer to a province that is local to this test, so it must be emptied
    // before that province goes out of scope.
    SetProvinceTable({});
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}
} // namespace
