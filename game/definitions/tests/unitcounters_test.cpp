/*
 * Tests the rebel counter and the horde id, two values global to the program, through their
 * setters, the save text and the reader. CCounterBlock stands in for the save: it writes both and
 * offers each key to ReadUnitCounter. Values carry over from test to test, so a test that depends
 * on a starting value sets it first.
 */
#include "game/definitions/unitcounters.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The part of a save that carries the counters.
class CCounterBlock final : public CPersistent
{
public:
    void Write(CScriptWriter& writer) const override { WriteUnitCounters(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        // A false result means the key is not a counter; its value must then be passed over so
        // that reading resumes at the next key.
        if (!ReadUnitCounter(reader, keyId))
            reader.SkipBlock();
    }
};

void Read(const std::string& text)
{
    CCounterBlock block;
    scripttest::ReadText(block, text);
}

// Runs first: the counters as the program starts.
TEST(UnitCountersTest, CountersStartAtOneAndZero)
{
    EXPECT_EQ(GetRebelCounter(), 1);
    EXPECT_EQ(GetNextHordeId(), 0);
}

TEST(UnitCountersTest, ASaveRestoresBothCounters)
{
    SetRebelCounter(17);
    SetNextHordeId(-4);
    const std::string text = scripttest::WriteText(CCounterBlock());
    EXPECT_EQ(text, "rebel=17\nhorde_id=-4\n");
    // Resetting both first proves that the values checked below come from the text.
    SetRebelCounter(1);
    SetNextHordeId(0);
    Read(text);
    EXPECT_EQ(GetRebelCounter(), 17);
    EXPECT_EQ(GetNextHordeId(), -4);
}

TEST(UnitCountersTest, RebelTakesTheLeadingDigitsWithoutAnError)
{
    platformtest::CLogCapture log;
    Read("rebel = \"12abc\"\n");
    EXPECT_EQ(GetRebelCounter(), 12);
    Read("rebel = \"abc\"\n");
    EXPECT_EQ(GetRebelCounter(), 0);
    EXPECT_TRUE(log.GetLines().empty());
}

TEST(UnitCountersTest, AMalformedHordeIdIsRecordedAndGivesZero)
{
    // Starting from 9 shows that malformed text overwrites the old id with 0 instead of leaving
    // it.
    SetNextHordeId(9);
    platformtest::CLogCapture log;
    Read("horde_id = \"many\"\n");
    EXPECT_EQ(GetNextHordeId(), 0);
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_NE(log.GetLines()[0].text.find("Malformed"), std::string::npos);
}

TEST(UnitCountersTest, OtherKeysAreNotTheCounters)
{
    SetRebelCounter(5);
    // "rebels" differs by one letter, and the inner "rebel" lies in a skipped block, so neither
    // may touch the 5.
    Read("rebels = 9\nunit = { rebel = 3 }\n");
    EXPECT_EQ(GetRebelCounter(), 5);
}
} // namespace
