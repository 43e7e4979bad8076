// The computer players' generator: skipping draws leaves it where drawing
// them one by one would.
#include "game/ai/airandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(AIRandomTest, SkippingDrawsLeavesTheGeneratorWhereDrawingThemWould)
{
    // Counts around the bits' edges, from several seeds (0 and the top bit
    // included).
    const uint64_t counts[] = {0, 1, 2, 3, 7, 8, 255, 256, 1000, 65535, 65537, 123457};
    const uint32_t seeds[] = {0u, 1u, 11u, 0x80000000u, 0xFFFFFFFFu};
    for (const uint32_t seed : seeds)
        for (const uint64_t count : counts) {
            SeedAIRandom(seed);
            for (uint64_t i = 0; i < count; ++i)
                AIRand();
            const uint32_t drawn = GetAIRandomState();
            const int32_t next = AIRand();
            SeedAIRandom(seed);
            SkipAIRand(count);
            EXPECT_EQ(GetAIRandomState(), drawn) << "seed " << seed << ", " << count << " draws";
            EXPECT_EQ(AIRand(), next) << "seed " << seed << ", " << count << " draws";
        }
    // The generator's period is 2^32: skipping all of it comes back.
    SeedAIRandom(5);
    SkipAIRand(uint64_t{1} << 32);
    EXPECT_EQ(GetAIRandomState(), 5u);
}
} // namespace
