/*
 * Checks the random generator draw by draw. It is a Mersenne Twister whose output step shifts
 * arithmetically, so its draws can differ from the standard generator's. Tests of separate
 * generators compare them with pinned numbers and with CReference, which rebuilds each draw from
 * std::mt19937. The GlobalRandomTest cases cover the one synchronised generator, which takes its
 * seed and draw counter from the system object; these and the trace and sync flags are shared
 * between tests, so the fixture resets them before and after each one.
 */
#include "engine/platform/random.h"

#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// An independent reference: the standard library's MT19937 shares the state
// and recurrence; undoing its (logical-shift) output step gives the raw state
// word, to which the engine's arithmetic-shift output step is then applied.
class CReference
{
public:
    explicit CReference(uint32_t seed) : m_engine(seed) {}

    int32_t Next() { return EngineTemper(Untemper(static_cast<uint32_t>(m_engine()))); }

private:
    static uint32_t UndoRightShift(uint32_t y, int shift)
    {
        // The top bits of y, as many as the shift, are already right. Each pass makes that many
        // more right below them, so for a shift of 11 three passes cover all 32 bits.
        uint32_t x = y;
        for (int i = 0; i < 32; i += shift)
            x = y ^ (x >> shift);
        return x;
    }
    static uint32_t UndoLeftShift(uint32_t y, int shift, uint32_t mask)
    {
        // The same from the other end: the low bits are right at first and each pass adds as many
        // as the shift, five passes for a shift of 7.
        uint32_t x = y;
        for (int i = 0; i < 32; i += shift)
            x = y ^ ((x << shift) & mask);
        return x;
    }
    static uint32_t Untemper(uint32_t y)
    {
        // The steps are undone in reverse order, last one first; any other order would not give
        // the state word back.
        y = UndoRightShift(y, 18);
        y = UndoLeftShift(y, 15, 0xEFC60000u);
        y = UndoLeftShift(y, 7, 0x9D2C5680u);
        return UndoRightShift(y, 11);
    }
    // Arithmetic right shifts written out: a set sign bit shifts in ones.
    static uint32_t ShiftRightArithmetic(uint32_t y, int shift)
    {
        // The fill is the top bits that the shift empties: for 11 it is the complement of
        // 0x001FFFFF, which is 0xFFE00000.
        const uint32_t fill = (y & 0x80000000u) != 0 ? ~(0xFFFFFFFFu >> shift) : 0u;
        return (y >> shift) | fill;
    }
    static int32_t EngineTemper(uint32_t y)
    {
        y ^= ShiftRightArithmetic(y, 11);
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        // This step also clears the sign bit, because an arithmetic shift leaves bit 31 in place
        // and a bit combined with itself by exclusive or is 0. That is why draws are never
        // negative.
        y ^= ShiftRightArithmetic(y, 18);
        return static_cast<int32_t>(y);
    }

    std::mt19937 m_engine;
};

} // namespace

TEST(RandomTest, FirstDrawsForKnownSeedsArePinned)
{
    // Worked out apart from this code. Draws 5 and 8 of seed 5489 come from
    // words with a clear sign bit and equal the standard generator's outputs.
    const std::vector<int32_t> seed5489{1083072676, 1296991502, 2013143318, 1172096129,
                                        545404204,  133724127,  2043468797, 949333985};
    CRandom random;
    random.Seed(5489);
    for (const int32_t expected : seed5489)
        EXPECT_EQ(random.Next(), expected);

    CRandom zero;
    zero.Seed(0);
    EXPECT_EQ(zero.Next(), 476107092);
    EXPECT_EQ(zero.Next(), 1748724271);
    EXPECT_EQ(zero.Next(), 1223255669);
}

TEST(RandomTest, MatchesTheReferenceAcrossSeveralRegenerations)
{
    for (const int32_t seed : {5489, 0, -123456789, 2147483647}) {
        CRandom random;
        random.Seed(seed);
        // A negative seed is taken modulo 2 to the 32, so -123456789 seeds the reference with
        // 4171510507.
        CReference reference(static_cast<uint32_t>(seed));
        // The state has 624 words, so 2000 draws run past three full states.
        for (int i = 0; i < 2000; ++i) {
            const int32_t draw = random.Next();
            ASSERT_EQ(draw, reference.Next()) << "seed " << seed << ", draw " << i;
            ASSERT_GE(draw, 0);
        }
    }
}

// The first state after a seeding is made as its draws need it: draws and
// skips that stop on either side of the words where the regeneration wraps
// (226, 227, 623, 624) go on as the reference does, and a generator compares
// equal to one that reached the same draw another way.
TEST(RandomTest, DrawsAndSkipsAfterSeedingMatchTheReference)
{
    for (const int32_t first : {0, 1, 2, 226, 227, 228, 396, 397, 398, 623, 624, 625, 1300}) {
        for (const bool skip : {false, true}) {
            CRandom random;
            random.Seed(0x5eed);
            // Copied before the first draw, so it equals the other generator only when no draws
            // are taken, and can later make the whole way in a single skip.
            CRandom untouched = random;
            CReference reference(0x5eed);
            if (skip)
                random.Skip(first);
            else
                for (int i = 0; i < first; ++i)
                    ASSERT_EQ(random.Next(), reference.Next()) << first;
            if (skip)
                for (int i = 0; i < first; ++i)
                    reference.Next();
            // Gets there by plain draws in both cases, so with skipping on, the comparison sets
            // Skip against Next.
            CRandom drawn;
            drawn.Seed(0x5eed);
            for (int i = 0; i < first; ++i)
                drawn.Next();
            EXPECT_EQ(random, drawn) << first << (skip ? " skipped" : " drawn");
            EXPECT_EQ(untouched == random, first == 0) << first;
            const CRandom copy = random;
            // 700 is more than one state of 624 words, so a regeneration is crossed from any
            // starting point.
            for (int i = 0; i < 700; ++i)
                ASSERT_EQ(random.Next(), reference.Next()) << first << (skip ? " skipped, " : " drawn, ") << i;
            untouched.Skip(first + 700);
            EXPECT_EQ(untouched, random) << first;
            // The copy stayed where it was while the original drew on, which shows that they share
            // no state.
            EXPECT_FALSE(copy == random) << first;
        }
    }
    // Seeding again drops what was made of the earlier seed.
    CRandom reseeded;
    reseeded.Seed(99);
    reseeded.Next();
    reseeded.Seed(0x5eed);
    CReference reference(0x5eed);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(reseeded.Next(), reference.Next()) << i;
}

TEST(RandomTest, NegativeSeedDrawsArePinned)
{
    CRandom random;
    random.Seed(-123456789);
    EXPECT_EQ(random.Next(), 1309356962);
    // One draw and 622 skipped make 623, which leaves a single word of the first state.
    random.Skip(622);
    EXPECT_EQ(random.Next(), 688710962);  // draw 624, the last of the first state
    EXPECT_EQ(random.Next(), 1094947276); // draw 625, after a regeneration
}

TEST(RandomTest, UnseededGeneratorDrawsZero)
{
    CRandom random;
    // An all-zero state regenerates to zeros, and the output step turns 0 into 0; 700 draws
    // include one regeneration.
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(random.Next(), 0);
}

TEST(RandomTest, CopiesAndEqualSeedsGiveTheSameSequence)
{
    CRandom first;
    CRandom second;
    first.Seed(77);
    second.Seed(77);
    for (int i = 0; i < 10; ++i)
        first.Next();
    // Taken ten draws in, so it must go on from the eleventh and not from the seed.
    CRandom copy = first;
    for (int i = 0; i < 10; ++i)
        second.Next();
    for (int i = 0; i < 1000; ++i) {
        const int32_t draw = first.Next();
        ASSERT_EQ(copy.Next(), draw);
        ASSERT_EQ(second.Next(), draw);
    }
}

TEST(RandomTest, SeedWithTimeTwiceInOneSecondRepeats)
{
    CRandom first;
    CRandom second;
    // Retried in the unlikely case that a second boundary falls between the two.
    for (int attempt = 0; attempt < 3; ++attempt) {
        first.SeedWithTime();
        second.SeedWithTime();
        if (first == second)
            break;
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.Next(), second.Next());
}

TEST(RandomTest, FloatsScaleTheDrawByTwoToTheMinus31)
{
    EXPECT_EQ(RandomToFloat(0), 0.0f);
    EXPECT_EQ(RandomToFloat(1), static_cast<float>(4.656612873077393e-10));
    // The largest float below 2 to the 31 is 2147483520. The draw 2147483583 is still rounded down
    // to it, but 2147483584 lies halfway and rounds up, so a result of exactly 1.0 is possible.
    EXPECT_EQ(RandomToFloat(2147483583), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(RandomToFloat(2147483584), 1.0f);
    EXPECT_EQ(RandomToFloat(2147483647), 1.0f);

    CRandom random;
    random.Seed(5489);
    EXPECT_EQ(random.NextFloat(), RandomToFloat(1083072676));
}

// Resets what the tests set through the system object and the two flags. The generator's own state
// is not reset, so a test that relies on certain draws has to seed or replay first.
class GlobalRandomTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override
    {
        ResetGlobals();
        // Comes after the reset, which itself goes through GetSystem.
        DeleteSystem();
    }
    static void ResetGlobals()
    {
        GetSystem()->SetRandomSeed(0);
        GetSystem()->SetRandomCount(0);
        SetSyncTraceEnabled(false);
        SetInSyncSection(false);
    }
};

TEST_F(GlobalRandomTest, DrawsBeforeAnySeedingAnswerZeroAndAreCounted)
{
    // Only a fresh process has the all-zero state of program start.
    if (!(GetGlobalRandom() == CRandom()))
        GTEST_SKIP() << "the synchronised generator was seeded by an earlier test";
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandomFloat(0), 0.0f);
    EXPECT_EQ(RandomFixed(0), CFixedPoint::FromThousandths(0));
    // Each of the three kinds of draw adds one to the same counter.
    EXPECT_EQ(GetSystem()->GetRandomCount(), 3);
}

TEST_F(GlobalRandomTest, DrawsAreCountedAndSeedingKeepsTheCounter)
{
    GetSystem()->SetRandomSeed(5489);
    // Setting the seed is not enough: this call starts the generator from the seed held by the
    // system object.
    SeedGlobalRandom();
    EXPECT_EQ(Random(1), 1083072676);
    EXPECT_EQ(RandomFloat(2), RandomToFloat(1296991502));
    EXPECT_EQ(RandomFixed(3), CFixedPoint::FromThousandths(2013143318 % 1000));
    EXPECT_EQ(GetSystem()->GetRandomCount(), 3);

    SeedGlobalRandom();
    EXPECT_EQ(GetSystem()->GetRandomCount(), 3);
    // The sequence begins again at its first draw while the counter goes on from 3 to 4.
    EXPECT_EQ(Random(1), 1083072676);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 4);
}

TEST_F(GlobalRandomTest, TheCounterWrapsRoundAndOutlivesTheSystemObject)
{
    GetSystem()->SetRandomCount(INT32_MAX);
    Random(0);
    EXPECT_EQ(GetSystem()->GetRandomCount(), INT32_MIN);
    // The counter is the process's, not the installed object's.
    DeleteSystem();
    Random(0);
    EXPECT_EQ(GetSystem()->GetRandomCount(), INT32_MIN + 1);
}

TEST_F(GlobalRandomTest, PrivateDrawsAreNotCounted)
{
    CRandom own;
    own.Seed(1);
    own.Next();
    own.NextFloat();
    EXPECT_EQ(GetSystem()->GetRandomCount(), 0);
}

TEST_F(GlobalRandomTest, ReplayContinuesAtTheNextDraw)
{
    for (const int32_t count : {0, 1, 623, 624, 625, 1500}) {
        CRandom fresh;
        fresh.Seed(-42);
        std::vector<int32_t> draws;
        // Makes one draw more than the count, so that draws[count] is the one due after that many
        // have been used up.
        for (int i = 0; i <= count; ++i)
            draws.push_back(fresh.Next());

        GetSystem()->SetRandomSeed(-42);
        GetSystem()->SetRandomCount(count);
        // Seeds from the stored seed and moves past as many draws as the stored count says. The
        // counter is read, not advanced, so it must be set before the call.
        ReplayGlobalRandom();
        EXPECT_EQ(GetSystem()->GetRandomCount(), count);
        if (count == 0) {
            CRandom seeded;
            seeded.Seed(-42);
            EXPECT_EQ(GetGlobalRandom(), seeded);
        }
        // Draw c + 1 of a freshly seeded generator.
        EXPECT_EQ(Random(0), draws[count]) << "count " << count;
        EXPECT_EQ(GetSystem()->GetRandomCount(), count + 1);
    }
}

TEST_F(GlobalRandomTest, ReplayWithANegativeCountOnlySeeds)
{
    GetSystem()->SetRandomSeed(9);
    // Draws cannot be taken back, so a count below zero must leave the generator as seeding alone
    // makes it.
    GetSystem()->SetRandomCount(-5);
    ReplayGlobalRandom();
    CRandom seeded;
    seeded.Seed(9);
    EXPECT_EQ(GetGlobalRandom(), seeded);
}

TEST_F(GlobalRandomTest, FixedDrawsStayBelowOne)
{
    GetSystem()->SetRandomSeed(1234);
    SeedGlobalRandom();
    for (int i = 0; i < 2000; ++i) {
        // The value is the draw modulo 1000, and as draws are not negative it stays from 0 to 999.
        const int32_t thousandths = RandomFixed(0).GetThousandths();
        ASSERT_GE(thousandths, 0);
        ASSERT_LE(thousandths, 999);
    }
}

TEST_F(GlobalRandomTest, TraceWritesOneLinePerDrawOnTheRandomChannel)
{
    const platformtest::CLogCapture log;
    GetSystem()->SetRandomSeed(5489);
    SeedGlobalRandom();
    // Uses up draw 1 while the trace is off and must leave no line, so the two lines below belong
    // to draws 2 and 3.
    Random(30);
    SetSyncTraceEnabled(true);
    Random(31);
    RandomFixed(32);

    // Draw 3 is 2013143318: 318 thousandths.
    EXPECT_EQ(log.GetLines(), (std::vector<platformtest::SLogLine>{{LOG_RANDOM, ":31\n"},
                                                                   {LOG_RANDOM, "Random called from 32 0.318\n"}}));
}

TEST_F(GlobalRandomTest, SyncSectionFlagIsKept)
{
    EXPECT_FALSE(IsInSyncSection());
    SetInSyncSection(true);
    EXPECT_TRUE(IsInSyncSection());
    // The two flags are separate: entering the section does not turn the trace on.
    EXPECT_FALSE(IsSyncTraceEnabled());
}
