// The scope's own generator: its sequence starts from the seed of the
// constructor or of the last ResetRandom or ReseedRandom, whenever it is
// first drawn from.
#include "game/script/scope.h"

#include <gtest/gtest.h>

namespace
{
CRandom Seeded(int32_t seed)
{
    CRandom random;
    random.Seed(seed);
    return random;
}

TEST(ScopeRandomTest, TheSequenceStartsFromTheSeedItHadWhenItWasLastReset)
{
    CScope scope(7);
    // A seed stored later is only taken by ResetRandom.
    scope.SetSeed(11);
    CScope copy = scope;
    EXPECT_EQ(scope.GetRandom(), Seeded(7));
    const int32_t first = scope.GetRandom().Next();
    EXPECT_EQ(first, Seeded(7).Next());
    // A copy made before the first draw starts the same sequence; one made
    // after it goes on from where its original stood.
    EXPECT_EQ(copy.GetRandom().Next(), first);
    CScope later = scope;
    EXPECT_EQ(later.GetRandom().Next(), scope.GetRandom().Next());

    scope.ResetRandom();
    EXPECT_EQ(scope.GetRandom(), Seeded(11));
    scope.SetSeed(12);
    EXPECT_EQ(scope.GetRandom(), Seeded(11));
    EXPECT_EQ(scope.GetSeed(), 12);
}

TEST(ScopeRandomTest, AGeneratorSeededThroughTheScopeKeepsThatSeed)
{
    CScope scope(3);
    scope.GetRandom().Seed(5);
    EXPECT_EQ(scope.GetRandom(), Seeded(5));
    scope.ResetRandom();
    EXPECT_EQ(scope.GetRandom(), Seeded(3));
}

TEST(ScopeRandomTest, ReseedingRestartsTheSequenceButKeepsTheScopesSeed)
{
    CScope scope(3);
    scope.GetRandom().Next();
    scope.ReseedRandom(9);
    // A copy made before the first draw of the new sequence starts it too.
    CScope copy = scope;
    EXPECT_EQ(scope.GetRandom(), Seeded(9));
    EXPECT_EQ(scope.GetRandom().Next(), Seeded(9).Next());
    EXPECT_EQ(copy.GetRandom(), Seeded(9));
    EXPECT_EQ(scope.GetSeed(), 3);
    scope.ResetRandom();
    EXPECT_EQ(scope.GetRandom(), Seeded(3));
}

// Assignment, like the copy, takes the other's state or its seed.
TEST(ScopeRandomTest, AnAssignedScopeContinuesTheOthersSequence)
{
    CScope drawn(4);
    CRandom expected = Seeded(4);
    drawn.GetRandom().Next();
    expected.Next();
    CScope target(8);
    target.GetRandom().Next();
    target = drawn;
    EXPECT_EQ(target.GetRandom(), expected);
    EXPECT_EQ(target.GetRandom().Next(), drawn.GetRandom().Next());

    const CScope fresh(6);
    target = fresh;
    EXPECT_EQ(target.GetRandom(), Seeded(6));
    const CScope& same = target;
    target = same;
    EXPECT_EQ(target.GetRandom().Next(), Seeded(6).Next());
}
} // namespace
