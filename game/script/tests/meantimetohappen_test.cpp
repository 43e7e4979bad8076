// Mean time to happen and the weight of an option: what the blocks read,
// the value in thousandths, and the single-precision chances bit for bit.
#include "game/script/meantimetohappen.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
template <typename T>
T Read(const std::string& text)
{
    T read;
    scripttest::ReadText(read, text);
    return read;
}

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

TEST(MeanTimeToHappenTest, TheValueIsTheLastDaysScaledByTheModifiersThatHold)
{
    struct SCase
    {
        const char* text;
        int32_t thousandths;
    };
    const std::vector<SCase> cases = {
        {"", 1000},
        {"months = 2", 60000},
        {"years = 1", 365000},
        {"months = 1 days = 5", 5000},
        {"days = 5 months = 1", 30000},
        {"factor = 7", 7000},
        // A weight's factor is a fraction as written ("ai_will_do").
        {"factor = 0.5", 500},
        {"factor = 0.1 modifier = { factor = 2 }", 200},
        // Whole days only: the fraction is cut off.
        {"days = 2.5", 2000},
        {"months = 1.9", 30000},
        // Truncated at every step: 15000, 7500, 2497.
        {"days = 15 modifier = { factor = 0.5 } modifier = { factor = 0.333 }", 2497},
        {"days = 15 modifier = { factor = 0.5 always = no } modifier = { factor = 0.333 }", 4995},
        {"days = 15 modifier = { factor = 0.5 always = yes } days = 4", 2000},
    };
    const CScope scope(0);
    for (const SCase& c : cases)
        EXPECT_EQ(Read<CMeanTimeToHappen>(c.text).GetValue(scope).GetThousandths(), c.thousandths) << c.text;
}

TEST(MeanTimeToHappenTest, TheChanceIsComputedInSinglePrecisionStepByStep)
{
    const CScope scope(0);
    // 1 - 0.5^(2/20), as every machine must compute it.
    const float twenty = Read<CMeanTimeToHappen>("days = 20").GetChance(scope, 2);
    EXPECT_EQ(Bits(twenty), 0x3d892608u) << twenty;
    EXPECT_NEAR(twenty, 1.0 - std::pow(0.5, 2.0 / 20.0), 1e-6);

    struct SCase
    {
        const char* text;
        int32_t days;
        float chance;
    };
    const std::vector<SCase> cases = {
        // The median: half a chance within the mean time.
        {"", 1, 0.5f},
        {"days = 1 modifier = { factor = 2 always = no }", 1, 0.5f},
        // Nothing left to wait for: certain.
        {"days = -3", 2, 1.0f},
        {"days = 0", 1, 1.0f},
        {"days = 10 modifier = { factor = 0 }", 2, 1.0f},
        {"days = 10 modifier = { factor = -1 }", 2, 1.0f},
        {"days = 10 modifier = { factor = 0 always = no }", 1, Read<CMeanTimeToHappen>("days = 10").GetChance(scope, 1)},
        // A factor that holds scales the days, in float.
        {"days = 40 modifier = { factor = 0.5 }", 2, twenty},
        {"days = 10 modifier = { factor = 4 always = yes } modifier = { factor = 0.5 }", 2, twenty},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Bits(Read<CMeanTimeToHappen>(c.text).GetChance(scope, c.days)), Bits(c.chance)) << c.text;

    // More days to happen in, a greater chance; a longer time, a smaller one.
    const CMeanTimeToHappen year = Read<CMeanTimeToHappen>("years = 1");
    EXPECT_LT(year.GetChance(scope, 2), year.GetChance(scope, 30));
    EXPECT_GT(twenty, year.GetChance(scope, 2));
    EXPECT_NEAR(year.GetChance(scope, 365), 0.5, 1e-4);
}

TEST(MeanTimeToHappenTest, AnOptionsFactorMultipliesItsWeightInsteadOfSettingDays)
{
    const CScope scope(0);
    struct SCase
    {
        const char* text;
        float weight;
    };
    const std::vector<SCase> cases = {
        {"", 0.5f},
        {"factor = 50", 25.0f},
        {"factor = 0.5", 0.25f},
        {"factor = 0", 0.0f},
        {"days = 10 modifier = { factor = 0 }", 1.0f},
        {"factor = 3 days = 20", Read<CMeanTimeToHappen>("days = 20").GetChance(scope, 1) * 3.0f},
        {"months = 1 factor = 2 modifier = { factor = 0.5 always = no }",
         Read<CMeanTimeToHappen>("days = 30").GetChance(scope, 1) * 2.0f},
    };
    for (const SCase& c : cases) {
        const CAiChance chance = Read<CAiChance>(c.text);
        EXPECT_EQ(Bits(chance.GetChance(scope)), Bits(c.weight)) << c.text;
    }
    // The factor of an option's weight leaves its days as they were.
    EXPECT_EQ(Read<CAiChance>("factor = 50").GetValue(scope).GetThousandths(), 1000);
}

TEST(MeanTimeToHappenTest, AnUnknownKeyIsReportedWithTheFileAndTheRestIsKept)
{
    const CScope scope(0);
    for (const bool option : {false, true}) {
        platformtest::CLogCapture log;
        const std::string text = "days = 3 weeks = { days = 90 } often = yes months = 1";
        const int32_t thousandths = option ? Read<CAiChance>(text).GetValue(scope).GetThousandths()
                                           : Read<CMeanTimeToHappen>(text).GetValue(scope).GetThousandths();
        EXPECT_TRUE(log.Contains(LOG_ERROR, "unknown command 'weeks' for MTTH in file")) << option;
        EXPECT_TRUE(log.Contains(LOG_ERROR, "unknown command 'often' for MTTH in file")) << option;
        // The skipped block's "days" is not the block's.
        EXPECT_EQ(thousandths, 30000) << option;
    }
}
} // namespace
