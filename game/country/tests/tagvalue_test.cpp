/*
 * Checks how country tags compare and when they count as a country, then writes tag and value
 * pairs to script and reads them back. A pair is written with the letters of its tag and not its
 * index, so letters that no country answers to come back as the empty tag.
 */
#include "game/country/countrydatabase.h"
#include "game/country/tagvalue.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

namespace
{
TEST(CountryTagTest, ComparesIndicesAndKnowsTheNullCountry)
{
    const CCountryTag empty;
    EXPECT_EQ(empty.GetLetters(), "---");
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_FALSE(empty.IsValid());
    // Either half can rule a tag out: index 0 makes it null, and "XXX" is invalid even with index
    // 4.
    EXPECT_TRUE(CCountryTag("XXX", 0).IsNull());
    EXPECT_FALSE(CCountryTag("XXX", 4).IsValid());
    EXPECT_TRUE(CCountryTag("ROM", 4).IsValid());
    // Equal indices match although the letters differ in case; equal letters with indices 4 and 5
    // do not.
    EXPECT_EQ(CCountryTag("ROM", 4), CCountryTag("rom", 4));
    EXPECT_FALSE(CCountryTag("ROM", 4) == CCountryTag("ROM", 5));
}

TEST(CountryTagTest, UnknownLettersGiveTheEmptyTag)
{
    const CCountryTag tag = GetCountryDatabase().FindTag("ZZZ");
    EXPECT_EQ(tag.GetLetters(), "---");
    EXPECT_EQ(tag.GetIndex(), 0);
    EXPECT_EQ(&GetCountryDatabase(), &GetCountryDatabase());
}

TEST(TagValueTest, WrittenAsLettersAndValue)
{
    EXPECT_EQ(scripttest::WriteText(CTagValue(CCountryTag("ROM", 4), -3)), "id=\"ROM\"\nvalue=-3\n");
    EXPECT_EQ(scripttest::WriteText(CTagFloatValue(CCountryTag("CAR", 2), 1.5f)), "id=\"CAR\"\nvalue=1.500000\n");
}

TEST(TagValueTest, ReadsInAnyOrderAndSkipsOtherKeys)
{
    platformtest::CLogCapture capture;
    for (const bool binary : {false, true})
    {
        // The target starts with other contents, so a read that left the tag or the value
        // untouched would show.
        CTagValue value(CCountryTag("ROM", 4), 0);
        scripttest::RoundTrip(CTagValue(CCountryTag(), 7), value, binary);
        EXPECT_EQ(value.GetValue(), 7);
        EXPECT_EQ(value.GetTag().GetLetters(), "---");

        CTagFloatValue floatValue;
        scripttest::RoundTrip(CTagFloatValue(CCountryTag(), -0.25f), floatValue, binary);
        EXPECT_EQ(floatValue.GetValue(), -0.25f);
    }
    CTagValue value;
    // The value comes first and a whole block must be skipped to reach the id. Neither the foreign
    // key nor the unknown tag may be logged.
    scripttest::ReadText(value, "value = 9 other = { 1 } id = \"ZZZ\"");
    EXPECT_EQ(value.GetValue(), 9);
    EXPECT_EQ(value.GetTag().GetIndex(), 0);
    EXPECT_TRUE(capture.GetLines().empty());
}
} // namespace
