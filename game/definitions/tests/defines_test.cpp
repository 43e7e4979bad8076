/*
 * Feeds script text to CDefines and checks the numbers and dates it ends up holding. Most tests
 * start from an object with the defaults, read a short text into it and compare positions in whole
 * thousandths, both those the text sets and those it must leave alone. ExpectDefaults walks six
 * sections through the kSections table and compares them with a fresh object. A test that counts
 * log lines creates its CLogCapture before the call that logs. The last test loads the shared
 * object behind GetDefines and destroys it afterwards, so the loaded values do not reach a later
 * test.
 */
#include "game/definitions/defines.h"

#include "engine/platform/exception.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using platformtest::CLogCapture;

const std::string SAMPLE_DEFINES = std::string(TARN_DATA_DIR) + "/common/defines.txt";

using Getter = CFixedPoint (CDefines::*)(int32_t) const;

struct SSection
{
    const char* name;
    Getter get;
    int32_t count;
};

// ExpectDefaults compares just the sections listed here, so a new section needs a row with its own
// getter and count.
const std::vector<SSection> kSections = {
    {"character", &CDefines::GetCharacter, CDefines::CHARACTER_COUNT},
    {"economy", &CDefines::GetEconomy, CDefines::ECONOMY_COUNT},
    {"military", &CDefines::GetMilitary, CDefines::MILITARY_COUNT},
    {"diplomacy", &CDefines::GetDiplomacy, CDefines::DIPLOMACY_COUNT},
    {"country", &CDefines::GetCountry, CDefines::COUNTRY_COUNT},
    {"trade", &CDefines::GetTrade, CDefines::TRADE_COUNT},
};

// Works in thousandths so that comparisons are between exact integers: 0.025 is 25.
int32_t Value(const CDefines& defines, Getter get, int32_t index)
{
    // The parentheses are required, since a call binds more tightly than the .* operator.
    return (defines.*get)(index).GetThousandths();
}

// Every value of every section equal to the defaults.
void ExpectDefaults(const CDefines& defines)
{
    const CDefines defaults;
    for (const SSection& section : kSections)
        for (int32_t i = 0; i < section.count; ++i)
            EXPECT_EQ(Value(defines, section.get, i), Value(defaults, section.get, i)) << section.name << " " << i;
}

// Literal numbers are needed here, because ExpectDefaults compares two objects of the same class
// and would not notice a changed default. In thousandths, 14000 stands for 14 and -200000 for
// -200.
TEST(DefinesTest, DefaultsAtTheDocumentedPositions)
{
    const CDefines defines;
    EXPECT_EQ(defines.GetCharacter(0).GetThousandths(), 14000);
    EXPECT_EQ(defines.GetCharacter(29).GetThousandths(), 100000);
    EXPECT_EQ(defines.GetEconomy(1).GetThousandths(), 25);
    EXPECT_EQ(defines.GetMilitary(0).GetThousandths(), 1000000);
    EXPECT_EQ(defines.GetMilitary(5).GetThousandths(), 2000);
    EXPECT_EQ(defines.GetMilitary(26).GetThousandths(), 120000);
    EXPECT_EQ(defines.GetMilitary(52).GetThousandths(), 250);
    EXPECT_EQ(defines.GetDiplomacy(2).GetThousandths(), -200000);
    EXPECT_EQ(defines.GetCountry(2).GetThousandths(), 30000);
    EXPECT_EQ(defines.GetCountry(20).GetThousandths(), 6000);
    EXPECT_EQ(defines.GetCountry(45).GetThousandths(), 330);
    EXPECT_EQ(defines.GetCountry(52).GetThousandths(), 50000);
    EXPECT_EQ(defines.GetTrade(4).GetThousandths(), 30000);
    EXPECT_EQ(defines.GetTrade(6).GetThousandths(), 10);
    EXPECT_EQ(defines.GetStartDate().ToString(), "1.1.1");
    EXPECT_EQ(defines.GetEndDate().ToString(), "1.1.1");
}

TEST(DefinesTest, AnEmptyFileKeepsEveryDefault)
{
    CDefines defines;
    scripttest::ReadText(defines, "");
    ExpectDefaults(defines);
    EXPECT_EQ(defines.GetStartDate(), CDate());
    EXPECT_EQ(defines.GetEndDate(), CDate());
}

// Each section counts from its own position 0, so the 16 lands at character 0 although two
// military numbers came before it. Positions after the last number given keep their default, as
// military 2 does with 10.
TEST(DefinesTest, SectionsFillFromPositionZero)
{
    CDefines defines;
    scripttest::ReadText(defines, "military = { 2 3 }\ncharacter = { 16 }\n");
    EXPECT_EQ(defines.GetMilitary(0).GetThousandths(), 2000);
    EXPECT_EQ(defines.GetMilitary(1).GetThousandths(), 3000);
    EXPECT_EQ(defines.GetMilitary(2).GetThousandths(), 10);
    EXPECT_EQ(defines.GetCharacter(0).GetThousandths(), 16000);
    EXPECT_EQ(defines.GetCharacter(1).GetThousandths(), 45000);
}

TEST(DefinesTest, NumbersBeyondASectionAreDroppedAndTheNextStatementIsRead)
{
    CDefines defines;
    scripttest::ReadText(defines, "diplomacy = { 1 2 3 4 5 6 7 }\ntrade = { 9 }\n");
    for (int32_t i = 0; i < CDefines::DIPLOMACY_COUNT; ++i)
        EXPECT_EQ(defines.GetDiplomacy(i).GetThousandths(), (i + 1) * 1000);
    // Trade is filled only if the reader went on to the closing brace of the overfull block.
    // Country 0 still at its default shows that the surplus did not spill into another section.
    EXPECT_EQ(defines.GetTrade(0).GetThousandths(), 9000);
    EXPECT_EQ(defines.GetTrade(1).GetThousandths(), 500);
    EXPECT_EQ(defines.GetCountry(0).GetThousandths(), 100);
}

TEST(DefinesTest, WordsReadAsZeroAndARepeatedSectionStartsAgain)
{
    CDefines defines;
    CLogCapture log;
    // The first statement stores 1500, 0 and 62; the word takes up a position, so 0.0625 lands at
    // position 2. The second statement overwrites position 0 with 7000 and leaves the other two as
    // the first one set them, not at their defaults.
    scripttest::ReadText(defines, "economy = { 1.5 many 0.0625 }\neconomy = { 7 }\n");
    EXPECT_EQ(defines.GetEconomy(0).GetThousandths(), 7000);
    EXPECT_EQ(defines.GetEconomy(1).GetThousandths(), 0);
    EXPECT_EQ(defines.GetEconomy(2).GetThousandths(), 62); // three decimals kept
    EXPECT_TRUE(log.GetLines().empty());
}

TEST(DefinesTest, DatesParseAndUnreadableDatesKeepTheDate)
{
    CDefines defines;
    scripttest::ReadText(defines, "start_date = 474.1.1\nend_date = \"727.3.12\"\n");
    EXPECT_EQ(defines.GetStartDate().ToString(), "474.1.1");
    EXPECT_EQ(defines.GetEndDate().ToString(), "727.3.12");
    // Read into the same object, so an unreadable date must keep the value loaded above rather
    // than go back to 1.1.1.
    scripttest::ReadText(defines, "start_date = 474.Jan.1\nend_date = 5\n");
    EXPECT_EQ(defines.GetStartDate().ToString(), "474.1.1");
    EXPECT_EQ(defines.GetEndDate().ToString(), "727.3.12");
    // A block in place of a date is passed over whole.
    CLogCapture log;
    scripttest::ReadText(defines, "start_date = { 1 } trade = { 4 }\n");
    EXPECT_EQ(defines.GetStartDate().ToString(), "474.1.1");
    EXPECT_EQ(defines.GetTrade(0).GetThousandths(), 4000);
    EXPECT_EQ(log.GetLines().size(), 1u);
}

TEST(DefinesTest, OtherKeysAreSkippedWithoutAnError)
{
    CDefines defines;
    CLogCapture log;
    // The nested braces matter: if the skip ended at the first closing brace, the rest of the
    // block would upset the reading of country.
    scripttest::ReadText(defines, "unknown_section = { 1 2 { 3 } }\ncountry = { 12 }\n");
    EXPECT_EQ(defines.GetCountry(0).GetThousandths(), 12000);
    EXPECT_TRUE(log.GetLines().empty());
}

TEST(DefinesTest, ASectionWithoutABlockIsMalformedAndReadsNothing)
{
    CDefines defines;
    CLogCapture log;
    scripttest::ReadText(defines, "military = 5\ntrade = { 2 }\n");
    // The 5 is not taken as the section's first number, so military 0 keeps 1000.
    EXPECT_EQ(defines.GetMilitary(0).GetThousandths(), 1000000);
    EXPECT_EQ(defines.GetTrade(0).GetThousandths(), 2000);
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_NE(log.GetLines()[0].text.find("Malformed"), std::string::npos);
}

TEST(DefinesTest, APositionOutsideASectionGivesZeroAndAnErrorLine)
{
    const CDefines defines;
    CLogCapture log;
    // The count is the first position past the end. The message below names it as 53, so
    // military's valid positions run from 0 to 52.
    EXPECT_EQ(defines.GetMilitary(CDefines::MILITARY_COUNT).GetThousandths(), 0);
    EXPECT_EQ(defines.GetTrade(-1).GetThousandths(), 0);
    ASSERT_EQ(log.GetLines().size(), 2u);
    EXPECT_EQ(log.GetLines()[0].channel, LOG_ERROR);
    EXPECT_EQ(log.GetLines()[0].text, "No define 53 in section military\n");
}

TEST(DefinesTest, AMissingFileThrows)
{
    CDefines defines;
    EXPECT_THROW(defines.Load(std::string(TARN_TEST_FIXTURES) + "/no such defines.txt"), CFileException);
}

TEST(DefinesTest, SampleDefinesHoldTheDocumentedValuesAndLogNothing)
{
    CLogCapture log;
    GetDefines().Load(SAMPLE_DEFINES);
    EXPECT_TRUE(log.GetLines().empty());
    EXPECT_EQ(GetDefines().GetStartDate().ToString(), "474.1.1");
    EXPECT_EQ(GetDefines().GetEndDate().ToString(), "727.1.1");
    // The sample file repeats the default numbers but has dates of its own, which ExpectDefaults
    // does not compare; hence the two date checks above.
    ExpectDefaults(GetDefines());
    DestroyDefines();
    EXPECT_EQ(GetDefines().GetStartDate(), CDate()); // a new, default object
    // The GetDefines call above made another object, which has to be destroyed as well.
    DestroyDefines();
}
} // namespace
