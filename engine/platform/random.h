// Random numbers. Every random number of the engine and the game comes from
// CRandom, an MT19937 generator whose output step uses arithmetic right
// shifts, so that every draw lies in 0 to 2147483647.
//
// The synchronised generator is the one process-wide CRandom that game rules
// draw from (Random, RandomFloat, RandomFixed). Every machine of a game
// executes the same commands in the same order, so every machine draws the
// same numbers from it: it is seeded from the random seed that the game
// distributes, and every draw is counted in the random draw counter. The
// daily tick compares seed and counter between machines and, on a mismatch,
// rebuilds the generator with ReplayGlobalRandom. Seed and counter live with
// the system object (CSystem::GetRandomSeed and friends).
//
// Code whose numbers need not agree between machines (graphical variety,
// sounds) owns a private CRandom; its draws are not counted.
//
// Thread use: the synchronised generator, the seed, the counter and the flags
// belong to the main thread, where the simulation runs.
#pragma once

#include "engine/platform/fixedpoint.h"

#include <array>
#include <cstdint>

class CRandom
{
public:
    static constexpr int32_t STATE_SIZE = 624;

    // All state words 0: until seeded, every draw answers 0.
    CRandom() = default;

    // Fills the state from the seed; the next draw regenerates it. The
    // words are made as the draws of the first state need them: most
    // generators of the game draw a few numbers after each seeding.
    void Seed(int32_t seed);
    // Seeds with the current calendar time in whole seconds (low 32 bits).
    void SeedWithTime();
    // The next number, 0 to 2147483647.
    int32_t Next();
    // The next number times 2^-31 as a float, 0.0 to 1.0 inclusive.
    float NextFloat();
    // Moves on by `count` draws without computing them; a count below 1
    // does nothing.
    void Skip(int32_t count);

    // Equal when both go on with the same sequence.
    bool operator==(const CRandom& other) const;

private:
    // Makes the word of the next draw: the regeneration that is due, or the
    // first state's words up to it.
    [[gnu::noinline]] void PrepareNextWord();
    void Regenerate();
    // Regenerates words [from, to) in place, in order.
    void RegenerateWords(int32_t from, int32_t to);
    // Computes the seeded words up to `count` from the seed's recurrence.
    void FillSeedWords(int32_t count);
    // Regenerates the words of the first state up to `count`.
    void CatchUp(int32_t count);
    // The state as a whole seeding and regeneration leave it.
    void Complete();

    std::array<uint32_t, STATE_SIZE> m_state{};
    // The state word of the next draw; 0 regenerates the state first.
    int32_t m_index = 0;
    // From a seeding until the first state is drawn: the words of the seed's
    // recurrence made so far, and the leading words already regenerated.
    // Both are STATE_SIZE when the state is whole.
    int32_t m_seedWords = STATE_SIZE;
    int32_t m_freshWords = STATE_SIZE;
};

// n × 2^-31 rounded once to single precision.
float RandomToFloat(int32_t n);

// Draws from the synchronised generator. Each adds 1 to the random draw
// counter; `tag` names the calling site in the synchronisation trace.
int32_t Random(int32_t tag);
float RandomFloat(int32_t tag);
// 0.000 to 0.999: the draw modulo 1000, in thousandths.
CFixedPoint RandomFixed(int32_t tag);

// Seeds the synchronised generator with the random seed; the counter stays.
void SeedGlobalRandom();
// Seeds the synchronised generator with the random seed and moves it on by
// as many draws as the counter holds, so that its next draw is the one that
// every machine with the same seed and counter makes next. The counter stays.
void ReplayGlobalRandom();
// The synchronised generator itself, for inspection.
const CRandom& GetGlobalRandom();

// While the trace is on, every synchronised draw writes a line to the
// "Random" log channel. It is off unless a developer turns it on.
bool IsSyncTraceEnabled();
void SetSyncTraceEnabled(bool enabled);

// Set by game code around work that runs in step on every machine.
void SetInSyncSection(bool inSyncSection);
bool IsInSyncSection();

// Marks the synchronised section for its lifetime and puts back the mark it
// found on every way out, so that sections nest.
class CSyncSection
{
public:
    CSyncSection() : m_was(IsInSyncSection()) { SetInSyncSection(true); }
    ~CSyncSection() { SetInSyncSection(m_was); }
    CSyncSection(const CSyncSection&) = delete;
    CSyncSection& operator=(const CSyncSection&) = delete;

private:
    bool m_was;
};
