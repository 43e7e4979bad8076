/*
 * Checks the script containers through what they write and what they read back: named flags, named
 * fixed-point variables and small records of a few keyed values. ReadText feeds script text to an
 * object, WriteText returns the text it would save, and RoundTrip writes one object and reads the
 * result into another, in text or binary form. The expected texts pin down order, spelling and
 * which entries are left out, so a change to any of these changes the saved form too.
 */
#include "engine/script/containers.h"
#include "engine/script/keyedrecords.h"

#include "engine/platform/tests/logcapture.h"
#include "scriptroundtrip.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using scripttest::ReadText;
using scripttest::RoundTrip;
using scripttest::WriteText;

// ------------------------------------------------------------------- flags

TEST(FlagsTest, NamesIgnoreCaseAndUnsetNamesAreFalse)
{
    // Testing or clearing a name that was never set must leave no entry behind, which the empty
    // text at the end confirms.
    CFlags flags;
    EXPECT_FALSE(flags.HasFlag("a"));
    flags.SetFlag("Alpha");
    EXPECT_TRUE(flags.HasFlag("ALPHA"));
    EXPECT_TRUE(flags.HasFlag("alpha"));
    flags.ClearFlag("aLpHa");
    EXPECT_FALSE(flags.HasFlag("Alpha"));
    flags.ClearFlag("never_set");
    EXPECT_EQ(WriteText(flags), "") << "cleared and tested names are not written";
}

// A flag read as "no" is the same as one never set: it tests false and is not written.
TEST(FlagsTest, WrittenInNameOrderWithoutClearedFlags)
{
    CFlags flags;
    ReadText(flags, "b = yes a = yes ab = yes c = no");
    EXPECT_TRUE(flags.HasFlag("ab"));
    EXPECT_FALSE(flags.HasFlag("c"));
    EXPECT_EQ(WriteText(flags), "a=yes\nab=yes\nb=yes\n");
}

TEST(FlagsTest, OrderIgnoresCaseAndPutsPrefixesFirst)
{
    // Names are compared as text, not as numbers, so alpha_10 comes before alpha_2. Case is
    // ignored for the order only; the output keeps the spelling each flag was set with.
    CFlags flags;
    for (const char* name : {"Zeta", "alpha_2", "ALPHA", "beta", "alpha_10", "_x"})
        flags.SetFlag(name);
    // Compared as lower case, '_' (0x5F) sorts before every letter.
    EXPECT_EQ(WriteText(flags), "_x=yes\nALPHA=yes\nalpha_10=yes\nalpha_2=yes\nbeta=yes\nZeta=yes\n");
}

// Only yes, in any case, sets a flag. "y = 1" therefore clears the y set just before, and "X = no"
// clears x because both spellings name one flag. The block after w is skipped as a whole.
TEST(FlagsTest, TheLaterStatementWinsAndOtherValuesClear)
{
    CFlags flags;
    ReadText(flags, "x = yes X = no y = yes y = 1 z = YES w = { a = yes }");
    EXPECT_FALSE(flags.HasFlag("x"));
    EXPECT_FALSE(flags.HasFlag("y"));
    EXPECT_TRUE(flags.HasFlag("z"));
    EXPECT_FALSE(flags.HasFlag("w"));
    EXPECT_FALSE(flags.HasFlag("a")) << "a block's contents are not flags";
    EXPECT_EQ(WriteText(flags), "z=yes\n");
}

TEST(FlagsTest, KeywordNamesAndBinaryRoundTrip)
{
    // In binary form a fixed keyword travels as its code and another name as text, so both kinds
    // of name are tried. Each must come back as a name that can be looked up without regard to
    // case.
    CFlags flags;
    flags.SetFlag("capital"); // a fixed keyword
    flags.SetFlag("my_flag");
    for (const bool binary : {false, true})
    {
        CFlags read;
        RoundTrip(flags, read, binary);
        EXPECT_TRUE(read.HasFlag("capital")) << binary;
        EXPECT_TRUE(read.HasFlag("MY_FLAG")) << binary;
    }
}

TEST(FlagsTest, ClearForgetsEverything)
{
    CFlags flags;
    flags.SetFlag("a");
    flags.Clear();
    EXPECT_FALSE(flags.HasFlag("a"));
    EXPECT_EQ(WriteText(flags), "");
}

// --------------------------------------------------------------- variables

TEST(VariablesTest, DecimalValuesAsThousandths)
{
    // 1.5 is held as 1500 thousandths and written with three decimals, as 1.500. Text that is not
    // a number gives 0, the same as a missing name, and variables of value 0 are not written.
    CVariables variables;
    ReadText(variables, "v = 1.5 w = -0.25 zero = 0 bad = abc Big = 3");
    EXPECT_EQ(variables.GetValue("v").GetThousandths(), 1500);
    EXPECT_EQ(variables.GetValue("W").GetThousandths(), -250);
    EXPECT_EQ(variables.GetValue("bad").GetThousandths(), 0);
    EXPECT_EQ(variables.GetValue("missing").GetThousandths(), 0);
    EXPECT_EQ(WriteText(variables), "Big=3.000\nv=1.500\nw=-0.250\n");
}

// All spellings share one entry, so 8 replaces 7 thousandths and the text's last value, 3, makes
// it 3000. The spelling written is the one from the text.
TEST(VariablesTest, SetValueAndTheLaterStatementWins)
{
    CVariables variables;
    variables.SetValue("Gold", CFixedPoint::FromThousandths(7));
    variables.SetValue("GOLD", CFixedPoint::FromThousandths(8));
    EXPECT_EQ(variables.GetValue("gold").GetThousandths(), 8);
    ReadText(variables, "gold = 2 gold = 3");
    EXPECT_EQ(variables.GetValue("gold").GetThousandths(), 3000);
    EXPECT_EQ(WriteText(variables), "gold=3.000\n");
}

// The binary form carries raw thousandths: they must not be read as a
// decimal number of units.
TEST(VariablesTest, BinaryRoundTripKeepsTheValue)
{
    // A value of 1500 read as whole units would come back as 1500000. The small negative one shows
    // that the sign and the last decimal survive as well.
    CVariables variables;
    variables.SetValue("v", CFixedPoint::FromThousandths(1500));
    variables.SetValue("n", CFixedPoint::FromThousandths(-7));
    for (const bool binary : {false, true})
    {
        CVariables read;
        RoundTrip(variables, read, binary);
        EXPECT_EQ(read.GetValue("v").GetThousandths(), 1500) << binary;
        EXPECT_EQ(read.GetValue("n").GetThousandths(), -7) << binary;
    }
}

// ----------------------------------------------------------- keyed records

TEST(KeyedRecordsTest, WrittenInTheirKeyOrder)
{
    // The written order is fixed and need not follow the constructor's: CIdKeyValue takes the id
    // first but writes the key first. CId(44, 9) is type 44 and number 9, and its block writes the
    // number first.
    EXPECT_EQ(WriteText(CKeyValue("rome", -3)), "key=\"rome\"\nvalue=-3\n");
    EXPECT_EQ(WriteText(CKeyId("leader", CId(44, 9))), "key=\"leader\"\nid={\nid=9\ntype=44\n}\n");
    EXPECT_EQ(WriteText(CIdKeyValue(5, "k", 6)), "key=\"k\"\nid=5\nvalue=6\n");
    EXPECT_EQ(WriteText(CIdValue(5, 6)), "id=5\nvalue=6\n");
    EXPECT_EQ(WriteText(CIdDate(5, CDate("474.3.12"))), "id=5\ndate=\"474.3.12\"\n");
}

// Each record is read into a default-made one, so a value that matches must have come from the
// stream.
TEST(KeyedRecordsTest, RoundTripInBothForms)
{
    for (const bool binary : {false, true})
    {
        CKeyValue keyValue;
        RoundTrip(CKeyValue("rome", -3), keyValue, binary);
        EXPECT_EQ(keyValue.GetKey(), "rome");
        EXPECT_EQ(keyValue.GetValue(), -3);

        CKeyId keyId;
        RoundTrip(CKeyId("leader", CId(44, 9)), keyId, binary);
        EXPECT_EQ(keyId.GetKey(), "leader");
        EXPECT_EQ(keyId.GetId(), CId(44, 9));

        CIdKeyValue idKeyValue;
        RoundTrip(CIdKeyValue(5, "k", 6), idKeyValue, binary);
        EXPECT_EQ(idKeyValue.GetId(), 5);
        EXPECT_EQ(idKeyValue.GetKey(), "k");
        EXPECT_EQ(idKeyValue.GetValue(), 6);

        CIdValue idValue;
        RoundTrip(CIdValue(-5, 6), idValue, binary);
        EXPECT_EQ(idValue.GetId(), -5);
        EXPECT_EQ(idValue.GetValue(), 6);

        CIdDate idDate;
        // This date stands for no date: it must come back as kNullDate and not be refused as
        // malformed.
        RoundTrip(CIdDate(5, CDate("-1.1.1")), idDate, binary);
        EXPECT_EQ(idDate.GetId(), 5);
        EXPECT_EQ(idDate.GetDate(), kNullDate);
    }
}

TEST(KeyedRecordsTest, UnknownKeysAreSkippedWithoutAnError)
{
    // Made before the reading so that it catches whatever that logs. The unknown block holds a
    // nested one, and skipping must match the braces; stopping at the first "}" would throw off
    // the statements that follow.
    platformtest::CLogCapture capture;
    CIdValue record;
    ReadText(record, "colour = { 1 2 { 3 } } id = 4 extra = 9 value = 5");
    EXPECT_EQ(record.GetId(), 4);
    EXPECT_EQ(record.GetValue(), 5);
    EXPECT_TRUE(capture.GetLines().empty());
}

TEST(KeyedRecordsTest, ABadDateLeavesTheDate)
{
    // Starts with a real date, so that a reader resetting the field on bad input would be noticed.
    // "474.13" has only two parts and is not taken as a date.
    CIdDate record(1, CDate("474.3.12"));
    ReadText(record, "date = \"474.13\"");
    EXPECT_EQ(record.GetDate(), CDate("474.3.12"));
}
} // namespace
