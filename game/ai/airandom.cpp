#include "game/ai/airandom.h"

namespace
{
uint32_t g_state = 1;
} // namespace

int32_t AIRand()
{
    // A linear congruential step; the draw is bits 16..30 of the state.
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int32_t>((g_state >> 16) & 0x7FFFu);
}

void SeedAIRandom(uint32_t seed)
{
    g_state = seed;
}

uint32_t GetAIRandomState()
{
    return g_state;
}
