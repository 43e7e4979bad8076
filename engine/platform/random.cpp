#include "engine/platform/random.h"

#include "engine/platform/log.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int32_t REGENERATION_OFFSET = 397;

// Word i of the seeded state from word i - 1.
constexpr uint32_t NextSeedWord(uint32_t previous, uint32_t i)
{
    return 1812433253u * (previous ^ (previous >> 30)) + i;
}

std::array<uint32_t, CRandom::STATE_SIZE> MakeSeededState(uint32_t seed)
{
    std::array<uint32_t, CRandom::STATE_SIZE> state;
    state[0] = seed;
    for (uint32_t i = 1; i < state.size(); ++i)
        state[i] = NextSeedWord(state[i - 1], i);
    return state;
}

CRandom g_globalRandom;
bool g_syncTraceEnabled = false;
bool g_inSyncSection = false;

} // namespace

void CRandom::Seed(int32_t seed)
{
    m_index = 0;
    m_freshWords = 0;
    // Seed 0 is the most common seeding of all; its state is computed once.
    if (seed == 0) {
        static const auto zeroState = MakeSeededState(0);
        m_state = zeroState;
        m_seedWords = STATE_SIZE;
    } else {
        m_state[0] = static_cast<uint32_t>(seed);
        m_seedWords = 1;
    }
}

void CRandom::FillSeedWords(int32_t count)
{
    // The recurrence runs in locals: stores into the state may alias the
    // member counter, which would otherwise be written back on every word.
    if (m_seedWords >= count)
        return;
    auto i = static_cast<size_t>(m_seedWords);
    const auto end = static_cast<size_t>(count);
    uint32_t word = m_state[i - 1];
    // Each word needs the one before, so only the loop's own steps can be
    // shared: four words a round.
#pragma GCC unroll 4
    for (; i < end; ++i) {
        word = NextSeedWord(word, static_cast<uint32_t>(i));
        m_state[i] = word;
    }
    m_seedWords = count;
}

void CRandom::CatchUp(int32_t count)
{
    if (count <= m_freshWords)
        return;
    // Word k mixes the seeded words k, k + 1 and k + 397 (or, from k = 227
    // on, the regenerated word k - 227).
    FillSeedWords(std::min(count + REGENERATION_OFFSET, STATE_SIZE));
    RegenerateWords(m_freshWords, count);
    m_freshWords = count;
}

void CRandom::Complete()
{
    if (m_freshWords == 0)
        FillSeedWords(STATE_SIZE); // not drawn from: the regeneration is still due
    else
        CatchUp(STATE_SIZE);
    m_freshWords = STATE_SIZE;
}

bool CRandom::operator==(const CRandom& other) const
{
    CRandom self = *this;
    CRandom whole = other;
    self.Complete();
    whole.Complete();
    return self.m_index == whole.m_index && self.m_state == whole.m_state;
}

void CRandom::SeedWithTime()
{
    Seed(static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))));
}

void CRandom::Regenerate()
{
    RegenerateWords(0, STATE_SIZE);
}

void CRandom::RegenerateWords(int32_t from, int32_t to)
{
    // In place, in order: later steps read words that earlier ones replaced.
    // Word k mixes words k and k + 1 into word k + 397, all indices taken
    // round the state; the three loops split the indices where they wrap.
    const auto step = [this](size_t k, size_t next, size_t far) {
        const uint32_t y = (m_state[k] & 0x80000000u) | (m_state[next] & 0x7FFFFFFFu);
        m_state[k] = m_state[far] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908B0DFu : 0u);
    };
    constexpr auto size = static_cast<size_t>(STATE_SIZE);
    constexpr auto offset = static_cast<size_t>(REGENERATION_OFFSET);
    auto k = static_cast<size_t>(from);
    const auto end = static_cast<size_t>(to);
    for (; k < std::min(end, size - offset); ++k)
        step(k, k + 1, k + offset);
    for (; k < std::min(end, size - 1); ++k)
        step(k, k + 1, k + offset - size);
    if (k < end)
        step(k, 0, k + offset - size);
}

void CRandom::PrepareNextWord()
{
    if (m_freshWords < STATE_SIZE)
        CatchUp(m_index + 1);
    else if (m_index == 0)
        Regenerate();
}

int32_t CRandom::Next()
{
    // The word is ready unless the state is due for regeneration (index 0)
    // or the first state has not been made up to it yet.
    if (m_index == 0 || m_index >= m_freshWords) [[unlikely]]
        PrepareNextWord();
    // The output step works on the signed word: its right shifts copy the sign
    // bit, which leaves the result's sign bit clear. The left shifts go through
    // unsigned arithmetic, where they are defined for every bit pattern.
    int32_t y = static_cast<int32_t>(m_state[m_index]);
    y ^= y >> 11;
    y ^= static_cast<int32_t>((static_cast<uint32_t>(y) << 7) & 0x9D2C5680u);
    y ^= static_cast<int32_t>((static_cast<uint32_t>(y) << 15) & 0xEFC60000u);
    y ^= y >> 18;
    m_index = m_index + 1 == STATE_SIZE ? 0 : m_index + 1;
    return y;
}

float CRandom::NextFloat()
{
    return RandomToFloat(Next() & 0x7FFFFFFF);
}

void CRandom::Skip(int32_t count)
{
    while (count > 0) {
        const int32_t step = std::min(count, STATE_SIZE - m_index);
        if (m_freshWords < STATE_SIZE)
            CatchUp(m_index + step);
        else if (m_index == 0)
            Regenerate();
        m_index = (m_index + step) % STATE_SIZE;
        count -= step;
    }
}

float RandomToFloat(int32_t n)
{
    // Exact in double, so the conversion to float is the one rounding.
    return static_cast<float>(static_cast<double>(n) * (1.0 / 2147483648.0));
}

namespace {

int32_t DrawCounted()
{
    CountRandomDraw();
    return g_globalRandom.Next();
}

// The trace lines are written out of line: a draw without them then needs
// no room for a log entry.
[[gnu::noinline]] void TraceDraw(int32_t tag)
{
    TARN_LOG(LOG_RANDOM) << ":" << tag << std::endl;
}

// Random while the trace is on; apart, so that the plain draw keeps no
// calling site for after the draw.
[[gnu::noinline]] int32_t DrawTraced(int32_t tag)
{
    const int32_t n = DrawCounted();
    TraceDraw(tag);
    return n;
}

[[gnu::noinline]] void TraceDrawValue(int32_t tag, float value)
{
    TARN_LOG(LOG_RANDOM) << "Random called from " << tag << " " << value << std::endl;
}

} // namespace

int32_t Random(int32_t tag)
{
    if (g_syncTraceEnabled) [[unlikely]]
        return DrawTraced(tag);
    return DrawCounted();
}

float RandomFloat(int32_t tag)
{
    const float value = RandomToFloat(DrawCounted());
    if (g_syncTraceEnabled)
        TraceDrawValue(tag, value);
    return value;
}

CFixedPoint RandomFixed(int32_t tag)
{
    const int32_t thousandths = DrawCounted() % 1000;
    if (g_syncTraceEnabled)
        TraceDrawValue(tag, static_cast<float>(thousandths) / 1000.0f);
    return CFixedPoint::FromThousandths(thousandths);
}

void SeedGlobalRandom()
{
    g_globalRandom.Seed(GetSystem()->GetRandomSeed());
}

void ReplayGlobalRandom()
{
    const CSystem* system = GetSystem();
    g_globalRandom.Seed(system->GetRandomSeed());
    g_globalRandom.Skip(system->GetRandomCount());
}

const CRandom& GetGlobalRandom()
{
    return g_globalRandom;
}

bool IsSyncTraceEnabled()
{
    return g_syncTraceEnabled;
}

void SetSyncTraceEnabled(bool enabled)
{
    g_syncTraceEnabled = enabled;
}

void SetInSyncSection(bool inSyncSection)
{
    g_inSyncSection = inSyncSection;
}

bool IsInSyncSection()
{
    return g_inSyncSection;
}
