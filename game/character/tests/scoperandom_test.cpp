// The scope's own generator: its sequence starts from the seed of the
// constructor or of the last ResetRandom, whenever it is first drawn from.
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
} // namespace
