// The computer players' own random numbers: one generator of this machine,
// 0 to 32767 a draw, that no other machine follows. The computer players
// decide with it on the machine that runs them; the others learn the
// decisions from the commands posted. It never draws from the synchronised
// generator and command execution never draws from it. A new game seeds it
// from the game's seed and a save carries its state, so that a game played
// again, or saved and loaded, decides the same on the host.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

constexpr int32_t AI_RAND_MAX = 32767;

// The next draw, 0 to AI_RAND_MAX.
int32_t AIRand();
// Goes on as if AIRand had been called `draws` times, in time logarithmic in
// the count: for walks that draw once per entry but read few of the draws.
void SkipAIRand(uint64_t draws);
// Starts the sequence again from the seed.
void SeedAIRandom(uint32_t seed);
// The generator's state: seeding it with this goes on from here.
uint32_t GetAIRandomState();
