/*
 * Checks the triggered modifier database end to end: script text passes through Load into one
 * global database, and the tests read back values, activity, list order and log lines. The fixture
 * wraps text in a reader held in memory, while the last test opens the sample data file instead.
 * Two kinds of evidence are compared: what the database returns, and what the setup and error
 * channels recorded meanwhile. An entry has to be fetched after the Load that reads it, because
 * the next Load changes what can be found.
 */
#include "game/definitions/triggeredmodifier.h"

#include "engine/platform/system.h"
#include "modifiersupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using modifiertest::CTextReader;
using modifiertest::ModifierTest;

// The tests write a statement by name and read it back through GetValue by these numbers, so both
// constants must change together with the numbering of the modifier kinds.
constexpr int32_t TAX_INCOME = 5;
constexpr int32_t GLOBAL_REVOLT_RISK = 4;

class TriggeredModifiersTest : public ModifierTest
{
protected:
    void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetTriggeredModifierDatabase().Load(reader.Get());
    }
    CTriggeredModifierDatabase& Database() { return GetTriggeredModifierDatabase(); }
};

TEST_F(TriggeredModifiersTest, AnEmptyTriggerHoldsForEveryCountry)
{
    Load("tm_a = { trigger = { } tax_income = 1 }\ntm_b = { global_revolt_risk = -1 }\n");
    ASSERT_EQ(Database().GetModifiers().size(), 2u);
    const CTriggeredModifier* a = Database().GetModifier("tm_a");
    // A failed ASSERT ends the test here, which keeps the lines below from reading through a null
    // pointer.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetValue(TAX_INCOME).GetThousandths(), 1000);
    EXPECT_TRUE(a->IsActive(CCountryTag("ROM", 3)));
    EXPECT_TRUE(a->IsActive(CCountryTag())); // a country that owns nothing
    // Without a trigger block the entry applies all the same.
    EXPECT_TRUE(Database().GetModifier("tm_b")->IsActive(CCountryTag("ROM", 3)));
    // Values are compared in thousandths, so the -1 in the text reads back as -1000.
    EXPECT_EQ(Database().GetModifier("tm_b")->GetValue(GLOBAL_REVOLT_RISK).GetThousandths(), -1000);
    EXPECT_TRUE(LinesOn(LOG_ERROR).empty());
}

TEST_F(TriggeredModifiersTest, AnIconAloneAddsNothingButTheEntryIsActive)
{
    Load("marker = { icon = 2 trigger = { } }\n");
    const CTriggeredModifier* marker = Database().GetModifier("marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetIcon(), 2);
    // Emptiness concerns the modifier values alone: the icon does not count as one, and activity
    // depends on the trigger, not on having values.
    EXPECT_TRUE(marker->IsEmpty());
    EXPECT_TRUE(marker->IsActive(CCountryTag("ROM", 3)));
}

TEST_F(TriggeredModifiersTest, DuplicateNamesStayTwiceAndTheLaterIsFound)
{
    Load("twin = { tax_income = 1 }\ntwin = { tax_income = 2 }\n");
    ASSERT_EQ(Database().GetModifiers().size(), 2u);
    // Pointer equality shows that the name leads to the second entry itself, not to a merged one:
    // its value is 2000, not 1000 or 3000.
    EXPECT_EQ(Database().GetModifier("twin"), Database().GetModifiers()[1]);
    EXPECT_EQ(Database().GetModifier("twin")->GetValue(TAX_INCOME).GetThousandths(), 2000);
    EXPECT_EQ(LinesOn(LOG_SETUP), (std::vector<std::string>{"TriggeredModifier #0 tag = twin name = twin\n",
                                                             "TriggeredModifier #1 tag = twin name = twin\n"}));
}

TEST_F(TriggeredModifiersTest, TheConditionDecidesForTheCountryAndAnUnknownKeyIsReported)
{
    Load("never = { trigger = { always = yes no_such_condition = { always = no } always = no } tax_income = 3 }\n"
         "ever = { trigger = { always = yes } }\n");
    const CTriggeredModifier* never = Database().GetModifier("never");
    ASSERT_NE(never, nullptr);
    // The statement after the trigger block still reaches the modifier, so the unknown key costs
    // the entry nothing but that one condition.
    EXPECT_EQ(never->GetValue(TAX_INCOME).GetThousandths(), 3000);
    // The unknown key's block is passed over whole; the condition after it
    // is still read.
    EXPECT_FALSE(never->IsActive(CCountryTag("ROM", 3)));
    EXPECT_TRUE(Database().GetModifier("ever")->IsActive(CCountryTag("ROM", 3)));
    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // Finding the text at position 0 is a prefix test; the rest of the line stays open.
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type no_such_condition in ", 0), 0u);
}

TEST_F(TriggeredModifiersTest, ATriggerThatIsNoBlockIsMalformedAndTheEntryReadsOn)
{
    Load("odd = { trigger = yes tax_income = 4 }\nnext = { tax_income = 5 }\n");
    EXPECT_EQ(Database().GetModifier("odd")->GetValue(TAX_INCOME).GetThousandths(), 4000);
    EXPECT_EQ(Database().GetModifier("next")->GetValue(TAX_INCOME).GetThousandths(), 5000);
    // The bad trigger gives exactly one line, so neither tax_income in the same entry nor the
    // entry after it was disturbed.
    ASSERT_EQ(LinesOn(LOG_KESTROWIND_ERROR).size(), 1u);
    EXPECT_NE(LinesOn(LOG_KESTROWIND_ERROR)[0].find("Malformed"), std::string::npos);
}

TEST_F(TriggeredModifiersTest, LoadingAgainReplacesTheEntries)
{
    Load("first = { tax_income = 1 }\n");
    const CTriggeredModifier* first = Database().GetModifier("first");
    ASSERT_NE(first, nullptr);
    Load("second = { tax_income = 1 }\n");
    EXPECT_EQ(Database().GetModifier("first"), nullptr);
    ASSERT_EQ(Database().GetModifiers().size(), 1u);
    // The pointer from the first Load is read after the second one, which works because replaced
    // entries keep their memory until the database is destroyed.
    EXPECT_EQ(first->GetValue(TAX_INCOME).GetThousandths(), 1000); // still alive
}

TEST_F(TriggeredModifiersTest, TheSampleFileLoadsCleanly)
{
    SetSystem(std::make_unique<CWinSystem>());
    // The texts have to be installed before Load, since the setup lines written during loading
    // already show the localised names.
    CreateTextDatabase(ReadLocalisationTables(std::string(TARN_DATA_DIR) + "/localisation", "", 0), LANGUAGE_ENGLISH);
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::string(TARN_DATA_DIR) + "/common/triggered_modifiers.txt"),
        "UNNAMED_SESSION");
    Database().Load(reader);
    ASSERT_EQ(Database().GetModifiers().size(), 2u);
    for (const CTriggeredModifier* modifier : Database().GetModifiers()) {
        EXPECT_FALSE(modifier->GetDescriptionText().empty());
        // The result is dropped on purpose: building the description looks up its texts, and a
        // failed lookup would then show in TextProblems below.
        modifier->GetDescription();
    }
    EXPECT_EQ(Database().GetModifier("rule_of_law")->GetName(), "Rule of law");
    EXPECT_EQ(LinesOn(LOG_SETUP)[0], "TriggeredModifier #0 tag = rule_of_law name = Rule of law\n");
    EXPECT_TRUE(LinesOn(LOG_ERROR).empty());
    EXPECT_TRUE(LinesOn(LOG_KESTROWIND_ERROR).empty());
    EXPECT_EQ(TextProblems(), std::vector<std::string>());
    DeleteSystem();
}
} // namespace
