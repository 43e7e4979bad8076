// The conditions on one attribute of a character, in the sample world at the
// start of a new game: the kinds their keywords build and the values they
// read, when each holds (the cut values, the comparisons with the ruler, the
// null character), their lines, and that none of them makes a pursuer seek
// anything.
#include "game/script/tests/triggerworld.h"

#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/gamelink.h"
#include "game/script/characterattributetriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Takes thousandths as an integer, so thresholds are exact: Points(2499) is 2.499, a single step
// below 2.5.
CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Provides characters whose country, age and ruler are known, and a table-driven check for
// conditions that depend on one character alone.
class CharacterAttributeTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // A new character of the country, born the day given, his age as of
    // today.
    CCharacter& Make(const char* letters = "NOR", const char* birth = nullptr)
    {
        CCharacter& character = MakeCharacter(letters);
        // Home and present country start out equal, so nobody is banished until a test moves him
        // with SetCountryTag.
        character.SetHomeCountry(Tag(letters));
        if (birth != nullptr)
            character.SetBirthDate(CDate(birth));
        // Has to follow the birth date, since the age is worked out from it. Tests that change a
        // date later call this again.
        character.UpdateAge(GetToday());
        return character;
    }
    // Names no country and no province, so a condition can learn the country only from the
    // character himself. A null pointer gives a scope without a character.
    static CScope Of(CCharacter* character) { return ScopeOf(nullptr, 0, character); }
    // The country's ruler, made and installed when it has none.
    CCharacter& RulerOf(const char* letters)
    {
        // A ruler the country already has is kept, so calling this twice for one country yields
        // the same character.
        if (CCharacter* ruler = Country(letters).GetMonarch().Get<CCharacter>())
            return *ruler;
        CCharacter& ruler = Make(letters);
        Country(letters).SetMonarch(ruler);
        // Reads the ruler back to be sure he was accepted. It throws because a function that
        // returns a value cannot use the ASSERT macros, which return nothing.
        if (Country(letters).GetMonarch().Get<CCharacter>() != &ruler)
            throw std::logic_error(std::string("no ruler in ") + letters);
        return ruler;
    }

    // A condition that holds, or not, for a new character set up so.
    struct SHoldsCase
    {
        // Shown in the failure output, since many rows share the same condition text.
        const char* name;
        const char* block;
        // Called on a new character before the condition is evaluated.
        std::function<void(CCharacter&)> setup;
        bool holds;
    };
    // Each row gets its own character, but anything a setup changes outside him, such as a
    // family's prestige, lasts into the following rows.
    void ExpectEachCase(std::span<const SHoldsCase> cases)
    {
        for (const SHoldsCase& c : cases) {
            SCOPED_TRACE(c.name);
            CCharacter& character = Make();
            c.setup(character);
            const auto block = ReadConditions(c.block);
            // Checked before the evaluation, so that a "false" row cannot pass merely because its
            // text was not read as one condition.
            ASSERT_EQ(block->GetChildren().size(), 1u);
            EXPECT_EQ(block->Evaluate(Of(&character)), c.holds);
        }
    }
};

TEST_F(CharacterAttributeTriggersTest, EachKeywordBuildsItsKindWithItsValue)
{
    const auto block = ReadConditions("health = 2.5 fertility = 0.25 wealth = -10 loyalty = 50 popularity = 80.5\n"
                                      "corruption = 0.5 prominence = 10.9 age = 30 is_female = yes\n"
                                      "is_banished = no family_prestige = 10.9 traits = brave\n"
                                      "has_more_wealth_than_ruler = yes has_more_prestige_than_ruler = this\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 14u);
    // The cast to a reference throws when the condition is not of the fixed-point kind, so a wrong
    // class fails the test instead of yielding a value.
    auto fixed = [&](size_t index) { return dynamic_cast<const CTriggerFixed&>(*children[index]).GetValue(); };
    EXPECT_NE(dynamic_cast<const CHealthTrigger*>(children[0].get()), nullptr);
    EXPECT_EQ(fixed(0), Points(2500));
    EXPECT_NE(dynamic_cast<const CFertilityTrigger*>(children[1].get()), nullptr);
    EXPECT_EQ(fixed(1), Points(250));
    EXPECT_NE(dynamic_cast<const CWealthTrigger*>(children[2].get()), nullptr);
    EXPECT_EQ(fixed(2), Points(-10000));
    EXPECT_NE(dynamic_cast<const CLoyaltyTrigger*>(children[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CPopularityTrigger*>(children[4].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CCorruptionTrigger*>(children[5].get()), nullptr);
    EXPECT_EQ(fixed(5), Points(500));
    EXPECT_NE(dynamic_cast<const CProminenceTrigger*>(children[6].get()), nullptr);
    // The fraction survives reading. Prominence and family prestige cut 10.9 to 10 only when they
    // are compared or described.
    EXPECT_EQ(fixed(6), Points(10900));
    const auto* age = dynamic_cast<const CAgeTrigger*>(children[7].get());
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->GetValue(), 30);
    const auto* female = dynamic_cast<const CIsFemaleTrigger*>(children[8].get());
    ASSERT_NE(female, nullptr);
    EXPECT_TRUE(female->GetValue());
    const auto* banished = dynamic_cast<const CIsBanishedTrigger*>(children[9].get());
    ASSERT_NE(banished, nullptr);
    EXPECT_FALSE(banished->GetValue());
    EXPECT_NE(dynamic_cast<const CFamilyPrestigeTrigger*>(children[10].get()), nullptr);
    EXPECT_EQ(fixed(10), Points(10900));
    const auto* traits = dynamic_cast<const CTraitsTrigger*>(children[11].get());
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(traits->GetTrait(), &CTraitDatabase::GetInstance().GetTrait("brave"));
    EXPECT_TRUE(traits->GetTrait()->IsValid());
    const auto* wealthier = dynamic_cast<const CHasMoreWealthThanRulerTrigger*>(children[12].get());
    ASSERT_NE(wealthier, nullptr);
    EXPECT_TRUE(wealthier->GetValue());
    // Named for what the condition compares, which is popularity, although its keyword speaks of
    // prestige.
    const auto* popular = dynamic_cast<const CHasMorePrestigeThanRulerTrigger*>(children[13].get());
    ASSERT_NE(popular, nullptr);
    // "this" leaves the value false, just as "no" would; only IsThis tells the two apart.
    EXPECT_FALSE(popular->GetValue());
    EXPECT_TRUE(popular->IsThis());
    // An empty error list shows that every keyword and value above was accepted.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterAttributeTriggersTest, AnUnknownTraitIsReportedOnceWhenReadAndNeverHeld)
{
    const auto block = ReadConditions("traits = no_such_trait");
    const CTraitsTrigger& traits = OnlyCondition<CTraitsTrigger>(*block);
    // An unknown name still yields a trait object, invalid and with index 0, so the pointer can be
    // followed but validity has to be asked separately.
    ASSERT_NE(traits.GetTrait(), nullptr);
    EXPECT_FALSE(traits.GetTrait()->IsValid());
    EXPECT_EQ(traits.GetTrait()->GetIndex(), 0);
    // The message appears on reading alone; nothing has been evaluated yet.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>{"Unknown trait-type no_such_trait in trigger\n"});

    // Tested and explained as often as wished, it reports nothing more.
    CCharacter& subject = Make();
    // Gives him a real trait, so the "false" below does not come from an empty list of traits.
    subject.AddTrait(CTraitDatabase::GetInstance().GetTrait("brave"));
    EXPECT_FALSE(block->Evaluate(Of(&subject)));
    // Reading this second block names the unknown trait again, which is why the log is cleared
    // before the silence of evaluating and explaining is tested.
    EXPECT_TRUE(ReadConditions("not = { traits = no_such_trait }")->Evaluate(Of(&subject)));
    m_log->lines.clear();
    block->GetChildrenTooltip(Of(&subject), false, 0);
    EXPECT_FALSE(block->Evaluate(Of(&subject)));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterAttributeTriggersTest, EachKindHoldsAsItsValueSays)
{
    // A reference into the database, so the prestige set here is what a character named "fabii"
    // finds through his family.
    CFamily& fabii = CFamilyDatabase::GetInstance().GetOrAddFamily("fabii");
    const CTrait& brave = CTraitDatabase::GetInstance().GetTrait("brave");
    const CTrait& clever = CTraitDatabase::GetInstance().GetTrait("clever");
    // Were either trait invalid, the trait rows at the end of the table would test the unknown
    // trait instead.
    ASSERT_TRUE(brave.IsValid() && clever.IsValid());
    const auto none = [](CCharacter&) {};
    // Builds a setup for a given prestige. The value is captured by copy because the parameter is
    // gone by the time the setup runs, while the family is captured by reference so that the
    // database entry itself changes. Each row sets the prestige anew, as the family outlives the
    // rows.
    const auto prestige = [&](int32_t value) {
        return [&fabii, value](CCharacter& c) {
            c.SetFamilyName("fabii");
            fabii.SetPrestige(value);
        };
    };
    // Most kinds appear in pairs one step apart, which pins "at least": health 2.499 fails 2.5 and
    // 2.500 passes. For the kinds that cut, the wanted value loses its fraction first: prominence
    // 10.9 asks for 10, so 9.999 fails and 10 passes, and corruption 1 stays 1, so 0.999 fails.
    // The debtor row compares signed values: -2 is less than -1.
    const SHoldsCase cases[] = {
        {"health 0 for everyone", "health = 0", [](CCharacter& c) { c.SetHealth(Points(0)); }, true},
        {"health below", "health = 2.5", [](CCharacter& c) { c.SetHealth(Points(2499)); }, false},
        {"health at", "health = 2.5", [](CCharacter& c) { c.SetHealth(Points(2500)); }, true},
        {"fertility below", "fertility = 0.5", [](CCharacter& c) { c.SetFertility(Points(499)); }, false},
        {"fertility at", "fertility = 0.5", [](CCharacter& c) { c.SetFertility(Points(500)); }, true},
        {"wealth below", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(49999)); }, false},
        {"wealth at", "wealth = 50", [](CCharacter& c) { c.SetWealth(Points(50000)); }, true},
        {"wealth of a debtor", "wealth = -1", [](CCharacter& c) { c.SetWealth(Points(-2000)); }, false},
        {"loyalty at", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(50000)); }, true},
        {"loyalty below", "loyalty = 50", [](CCharacter& c) { c.SetLoyalty(Points(49999)); }, false},
        {"popularity at", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(60000)); }, true},
        {"popularity below", "popularity = 60", [](CCharacter& c) { c.SetPopularity(Points(59999)); }, false},
        // 0.5 cuts to 0: every real character passes.
        {"corruption 0.5 without corruption", "corruption = 0.5", none, true},
        {"corruption 1 short of full", "corruption = 1", [](CCharacter& c) { c.AddCorruption(Points(999)); },
         false},
        {"corruption 1 at full", "corruption = 1", [](CCharacter& c) { c.AddCorruption(Points(1000)); }, true},
        {"prominence below the whole value", "prominence = 10.9", [](CCharacter& c) { c.SetProminence(Points(9999)); },
         false},
        {"prominence at the whole value", "prominence = 10.9",
         [](CCharacter& c) { c.SetProminence(Points(10000)); }, true},
        {"family prestige 10.9 asks for 10", "family_prestige = 10.9", prestige(10), true},
        {"family prestige 9", "family_prestige = 10.9", prestige(9), false},
        {"a negative value cuts toward zero", "family_prestige = -0.9", prestige(0), true},
        {"a man is no woman", "is_female = yes", none, false},
        {"a woman", "is_female = yes", [](CCharacter& c) { c.SetFemale(true); }, true},
        {"a man asked for", "is_female = no", none, true},
        {"a woman is no man", "is_female = no", [](CCharacter& c) { c.SetFemale(true); }, false},
        {"at home", "is_banished = yes", none, false},
        {"at home asked for", "is_banished = no", none, true},
        // Whatever the reason he serves abroad.
        {"in another country", "is_banished = yes", [&](CCharacter& c) { c.SetCountryTag(Tag("RED")); }, true},
        {"in another country, not asked", "is_banished = no", [&](CCharacter& c) { c.SetCountryTag(Tag("RED")); },
         false},
        {"a trait he has", "traits = brave", [&](CCharacter& c) { c.AddTrait(brave); }, true},
        {"a trait he lacks", "traits = brave", [&](CCharacter& c) { c.AddTrait(clever); }, false},
    };
    // The helper runs the rows in order, and the log is checked once for all of them afterwards.
    ExpectEachCase(cases);
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterAttributeTriggersTest, AgeHoldsFromTheBirthdayOnAndStaysWithTheDead)
{
    const CDate today = GetToday();
    // Every birth date below is chosen against this day; with another starting date the ages would
    // no longer fit.
    ASSERT_EQ(today.ToString(), "474.1.1");
    const auto thirty = ReadConditions("age = 30");
    // A day short of thirty, then thirty on the birthday.
    CCharacter& subject = Make("NOR", "444.1.2");
    ASSERT_EQ(subject.GetAge(), 29);
    EXPECT_FALSE(thirty->Evaluate(Of(&subject)));
    subject.SetBirthDate(CDate("444.1.1"));
    // Brings the age in line with the new birth date before it is read.
    subject.UpdateAge(today);
    ASSERT_EQ(subject.GetAge(), 30);
    EXPECT_TRUE(thirty->Evaluate(Of(&subject)));

    // He died at 40, years ago: the age he reached counts.
    CCharacter& dead = Make("NOR", "300.1.1");
    // From 300.1.1 to 340.6.1 makes 40 full years. Counted up to today he would be 174, so the
    // failing "age = 41" shows that the count stopped at his death.
    dead.SetDeathDate(CDate("340.6.1"));
    dead.UpdateAge(today);
    ASSERT_EQ(dead.GetAge(), 40);
    EXPECT_TRUE(thirty->Evaluate(Of(&dead)));
    EXPECT_FALSE(ReadConditions("age = 41")->Evaluate(Of(&dead)));
}

TEST_F(CharacterAttributeTriggersTest, TheRulerComparisonsAreStrictAndNeedARuler)
{
    // Installed before the others are made, so NOR has a known ruler to measure them against.
    CCharacter& ruler = RulerOf("NOR");
    ruler.SetWealth(Points(100000));
    ruler.SetPopularity(Points(50000));
    CCharacter& richer = Make();
    // Ahead by one thousandth in both values, the smallest lead there is, while the equal man
    // below matches the ruler exactly.
    richer.SetWealth(Points(100001));
    richer.SetPopularity(Points(50001));
    CCharacter& equal = Make();
    equal.SetWealth(Points(100000));
    equal.SetPopularity(Points(50000));
    const auto wealthier = ReadConditions("has_more_wealth_than_ruler = yes");
    // While there is a ruler, "no" is the plain opposite of "yes", so the equal man satisfies it.
    // Without a ruler both fail, as the end of this test shows.
    const auto notWealthier = ReadConditions("has_more_wealth_than_ruler = no");
    const auto popular = ReadConditions("has_more_prestige_than_ruler = yes");
    const auto notPopular = ReadConditions("has_more_prestige_than_ruler = no");
    EXPECT_TRUE(wealthier->Evaluate(Of(&richer)));
    EXPECT_FALSE(notWealthier->Evaluate(Of(&richer)));
    EXPECT_TRUE(popular->Evaluate(Of(&richer)));
    EXPECT_FALSE(notPopular->Evaluate(Of(&richer)));
    EXPECT_FALSE(wealthier->Evaluate(Of(&equal)));
    EXPECT_TRUE(notWealthier->Evaluate(Of(&equal)));
    EXPECT_FALSE(popular->Evaluate(Of(&equal)));
    EXPECT_TRUE(notPopular->Evaluate(Of(&equal)));
    // The ruler is never wealthier or more popular than himself.
    EXPECT_FALSE(wealthier->Evaluate(Of(&ruler)));
    EXPECT_TRUE(notWealthier->Evaluate(Of(&ruler)));
    EXPECT_FALSE(popular->Evaluate(Of(&ruler)));
    EXPECT_TRUE(notPopular->Evaluate(Of(&ruler)));

    // He is measured against the ruler of his own country only.
    CCharacter& other = RulerOf("RED");
    // RED's ruler owns nothing and NOR's owns 100. With 50 the same man fails in NOR and passes
    // once his country is RED, without any change to his wealth.
    other.SetWealth(Points(0));
    richer.SetWealth(Points(50000));
    EXPECT_FALSE(wealthier->Evaluate(Of(&richer)));
    richer.SetCountryTag(Tag("RED"));
    EXPECT_TRUE(wealthier->Evaluate(Of(&richer)));

    // Without a ruler neither value holds; nor without a country.
    CCharacter& stateless = Make();
    // A default tag names no country, so there is no ruler to look up.
    stateless.SetCountryTag(CCountryTag());
    // The blocks are held by unique pointers, so the loop goes over plain pointers to them instead
    // of copies.
    for (const auto* block : {wealthier.get(), notWealthier.get(), popular.get(), notPopular.get()}) {
        EXPECT_FALSE(block->Evaluate(Of(&stateless)));
    }
    CCharacter& rebel = Make("REB");
    // RulerOf is deliberately not used for REB, as it would install one. The guard confirms that
    // the country has no ruler, which is the case under test.
    ASSERT_EQ(Country("REB").GetMonarch().Get<CCharacter>(), nullptr);
    for (const auto* block : {wealthier.get(), notWealthier.get(), popular.get(), notPopular.get()}) {
        EXPECT_FALSE(block->Evaluate(Of(&rebel)));
    }
}

TEST_F(CharacterAttributeTriggersTest, EveryKindIsFalseWithoutARealCharacter)
{
    // Each block holds for a real character; in a scope with the null
    // character, or with none, it does not, for "no" as for "yes".
    const char* blocks[] = {
        "health = 0",       "fertility = 0",          "wealth = -100",          "loyalty = 0",
        "popularity = 0",   "corruption = 0.5",       "prominence = 0",         "age = 0",
        "is_female = no",   "is_banished = no",       "family_prestige = -10",  "not = { traits = brave }",
        "has_more_wealth_than_ruler = no", "has_more_prestige_than_ruler = no",
    };
    // The two comparisons with the ruler need one in NOR, or even their "no" form would fail for
    // the real character.
    RulerOf("NOR");
    CCharacter& real = Make();
    for (const char* text : blocks) {
        SCOPED_TRACE(text);
        const auto block = ReadConditions(text);
        // Comes first to prove that the block can hold at all; a condition that is false for
        // everybody would make the null checks empty.
        EXPECT_TRUE(block->Evaluate(Of(&real)));
        // A prefix test that skips the negated block. The inner condition is false for the null
        // character, so the "not" around it turns true and the expectation below does not apply.
        if (std::string(text).rfind("not", 0) == 0)
            continue;
        EXPECT_FALSE(block->Evaluate(Of(&CCharacter::GetNullCharacter())));
        EXPECT_FALSE(block->Evaluate(Of(nullptr)));
    }
    // The forms a new character does not meet either, so only the null cases are checked. The
    // unknown trait is among them to show that an invalid trait is not matched by an absent
    // character.
    for (const char* text : {"is_female = yes", "is_banished = yes", "has_more_wealth_than_ruler = yes",
                             "traits = brave", "traits = no_such_trait"}) {
        SCOPED_TRACE(text);
        const auto block = ReadConditions(text);
        EXPECT_FALSE(block->Evaluate(Of(&CCharacter::GetNullCharacter())));
        EXPECT_FALSE(block->Evaluate(Of(nullptr)));
    }
}

TEST_F(CharacterAttributeTriggersTest, EachLineReadsAsItsValueAndPlaceSay)
{
    CCharacter& subject = Make();
    // Taken from the database, so the expected line follows whatever name the trait has there.
    const std::string brave = CTraitDatabase::GetInstance().GetTrait("brave").GetName();
    struct SCase
    {
        const char* block;
        // Passed to GetTooltip directly, as the reading a surrounding "not" would ask for.
        bool negated;
        std::string line;
    };
    // Negation changes the wording and not the number: "at least 2.5" becomes "below 2.5".
    // Fixed-point kinds show one decimal, so 50 reads "50.0", while the cut kinds show whole
    // numbers, so -3.5 reads "-3". For yes/no kinds a "no" and a negation cancel out:
    // "has_more_wealth_than_ruler = no", negated, reads "Is wealthier than the ruler".
    const SCase cases[] = {
        {"health = 2.5", false, "Has a health of at least 2.5\n"},
        {"health = 2.5", true, "Has a health below 2.5\n"},
        {"fertility = 0.5", false, "Has a fertility of at least 0.5\n"},
        {"wealth = 50", false, "Has a wealth of at least 50.0\n"},
        {"wealth = -1.5", true, "Has a wealth below -1.5\n"},
        {"loyalty = 50", true, "Has a loyalty below 50.0\n"},
        {"popularity = 80.5", false, "Has a popularity of at least 80.5\n"},
        // The cut kinds show the whole number they compare with.
        {"corruption = 0.5", false, "Has a corruption of at least 0\n"},
        {"corruption = 1", true, "Has a corruption below 1\n"},
        {"prominence = 10.9", false, "Has a prominence of at least 10\n"},
        {"family_prestige = 10.9", false, "His family has a prestige of at least 10\n"},
        {"family_prestige = -3.5", true, "His family has a prestige below -3\n"},
        {"age = 30", false, "Is aged at least 30\n"},
        {"age = 30", true, "Is aged under 30\n"},
        {"is_female = yes", false, "Is a woman\n"},
        {"is_female = yes", true, "Is a man\n"},
        {"is_female = no", false, "Is a man\n"},
        {"is_female = no", true, "Is a woman\n"},
        {"is_banished = yes", false, "Lives in banishment\n"},
        {"is_banished = no", false, "Does not live in banishment\n"},
        {"traits = brave", false, "Has the trait " + brave + "\n"},
        {"traits = brave", true, "Does not have the trait " + brave + "\n"},
        {"has_more_wealth_than_ruler = yes", false, "Is wealthier than the ruler\n"},
        {"has_more_wealth_than_ruler = no", false, "Is not wealthier than the ruler\n"},
        {"has_more_wealth_than_ruler = no", true, "Is wealthier than the ruler\n"},
        {"has_more_prestige_than_ruler = yes", true, "Is not more popular than the ruler\n"},
        {"has_more_prestige_than_ruler = no", false, "Is not more popular than the ruler\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        const auto block = ReadConditions(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        // Asks the condition itself and not its block, so the expected lines carry no mark for met
        // or unmet.
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(Of(&subject), c.negated, 0), c.line);
    }
    // Under a "not" a man asked to be no woman reads as a woman, and the
    // mark follows the reading.
    EXPECT_EQ(ReadConditions("not = { is_female = no }")->GetChildrenTooltip(Of(&subject), false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Is a woman\n");
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CharacterAttributeTriggersTest, AHiddenTextHidesTheLine)
{
    // A text of "*" suppresses the line. IS_MALE is the key that "is_female = no" uses, and the
    // age text ends in a space because the number is put directly behind it.
    modifiertest::InstallTexts("HAS_HIGHER_HEALTH_THAN;*;\nIS_MALE;*;\nIS_OLDER_THAN;Has seen years: ;\n");
    CCharacter& subject = Make();
    // Three conditions are read but one line remains. The age of 999 cannot be reached, so the
    // surviving line carries the unmet mark.
    EXPECT_EQ(ReadConditions("health = 0 is_female = no age = 999")->GetChildrenTooltip(Of(&subject), false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Has seen years: 999\n");
}

TEST_F(CharacterAttributeTriggersTest, NoKindMakesThePursuerSeekAnything)
{
    // Holds all fourteen kinds once at the top level and repeats some inside "or" and "not", so
    // that the groups passing the request on to their children are covered too.
    const char* text = "health = 1 fertility = 1 wealth = 1 loyalty = 1 popularity = 1 corruption = 1\n"
                       "prominence = 1 age = 1 is_female = yes is_banished = yes family_prestige = 1\n"
                       "traits = brave has_more_wealth_than_ruler = yes has_more_prestige_than_ruler = yes\n"
                       "or = { wealth = 5 age = 3 } not = { is_female = no health = 2 }\n";
    const auto block = ReadConditions(text);
    // Both directions are tried, since a condition could make somebody seek something only when it
    // is meant to fail.
    for (const bool negated : {false, true}) {
        SCOPED_TRACE(negated ? "negated" : "as written");
        // New characters for each pass, so a wish raised in the first could not be mistaken for
        // one raised in the second.
        CCharacter& pursuer = Make();
        CCharacter& target = Make();
        block->CollectCharacterAmbitions(pursuer, Of(&target), negated, 100);
        // Office and rule are the two wishes read here, and the target is checked as well as the
        // pursuer, in case the wrong one of the two was marked.
        EXPECT_FALSE(pursuer.SeeksOffice());
        EXPECT_FALSE(pursuer.SeeksRule());
        EXPECT_FALSE(target.SeeksOffice());
        EXPECT_FALSE(target.SeeksRule());
    }
}
} // namespace
