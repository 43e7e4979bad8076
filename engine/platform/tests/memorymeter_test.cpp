/*
 * Checks the reading of the process's memory counters and the meter that measures growth from a
 * stored start. The tests shift a real reading before storing it as the start, so the sign or
 * least size of the growth is known whatever the machine reports.
 */
#include "engine/platform/memorymeter.h"

#include <gtest/gtest.h>

TEST(MemoryMeter, ReadsTheWorkingSet)
{
    SProcessMemoryCounters counters;
    ASSERT_TRUE(GetMemoryCounters(counters));
    EXPECT_EQ(counters.size, 40u);
    EXPECT_GT(counters.workingSetSize, 0u);
    EXPECT_GE(counters.peakWorkingSetSize, counters.workingSetSize);
    EXPECT_GT(GetUsedMemoryKB(), 0.0f);
}

TEST(MemoryMeter, ShrinkingWorkingSetGivesNegativeGrowth)
{
    CMemoryMeter meter;
    SProcessMemoryCounters start;
    ASSERT_TRUE(GetMemoryCounters(start));
    start.workingSetSize += 64u << 20; // far above the next reading
    meter.SetStart(start);
    const float growth = meter.GetGrowthKB();
    EXPECT_LT(growth, 0.0f);
    EXPECT_EQ(meter.GetLastGrowthKB(), growth);
}

TEST(MemoryMeter, GrowthIsBytesTimesOneOver1024InSinglePrecision)
{
    CMemoryMeter meter;
    SProcessMemoryCounters start;
    ASSERT_TRUE(GetMemoryCounters(start));
    start.workingSetSize -= 1536;
    meter.SetStart(start);
    const float growth = meter.GetGrowthKB();
    // At least the 1.5 KB taken off the start; the reading itself may grow.
    EXPECT_GE(growth, 1.5f);
    // Multiplying by 1024 changes only the exponent, so a growth made from whole bytes must give a
    // whole number back.
    const float bytes = growth * 1024.0f;
    EXPECT_EQ(bytes, static_cast<float>(static_cast<int32_t>(bytes)));
}
