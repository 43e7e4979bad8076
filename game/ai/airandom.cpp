#include "game/ai/airandom.h"

namespace
{
uint32_t g_state = 1;
constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;
} // namespace

int32_t AIRand()
{
    // A linear congruential step; the draw is bits 16..30 of the state.
    g_state = g_state * kMultiplier + kIncrement;
    return static_cast<int32_t>((g_state >> 16) & 0x7FFFu);
}

void SkipAIRand(uint64_t draws)
{
    // k steps are one step x -> m x + c of their own; doubling such a step
    // gives m^2 x + (m + 1) c, so the steps of each bit of the count are
    // composed in turn (all modulo 2^32, as the step itself).
    uint32_t multiplier = 1;
    uint32_t increment = 0;
    uint32_t stepMultiplier = kMultiplier;
    uint32_t stepIncrement = kIncrement;
    for (; draws != 0; draws >>= 1) {
        if ((draws & 1u) != 0) {
            multiplier *= stepMultiplier;
            increment = increment * stepMultiplier + stepIncrement;
        }
        stepIncrement *= stepMultiplier + 1u;
        stepMultiplier *= stepMultiplier;
    }
    g_state = g_state * multiplier + increment;
}

void SeedAIRandom(uint32_t seed)
{
    g_state = seed;
}

uint32_t GetAIRandomState()
{
    return g_state;
}
