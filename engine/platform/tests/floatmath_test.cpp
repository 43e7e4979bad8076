#include "engine/platform/floatmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// The distance between two finite floats of one sign, in units in the last place.
int64_t UlpDistance(float a, float b)
{
    const auto ordered = [](float f) {
        const int32_t bits = std::bit_cast<int32_t>(f);
        return bits < 0 ? int64_t{INT32_MIN} - bits : int64_t{bits};
    };
    return std::llabs(ordered(a) - ordered(b));
}

TEST(FloatMath, SpecialValues)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(SyncLogf(1.0f), 0.0f);
    EXPECT_EQ(SyncLogf(0.0f), -inf);
    EXPECT_EQ(SyncLogf(inf), inf);
    EXPECT_TRUE(std::isnan(SyncLogf(-1.0f)));
    EXPECT_TRUE(std::isnan(SyncLogf(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(SyncLogf(std::numeric_limits<float>::denorm_min()), -103.27893f);

    EXPECT_EQ(SyncExpf(0.0f), 1.0f);
    EXPECT_EQ(SyncExpf(-200.0f), 0.0f);
    EXPECT_EQ(SyncExpf(89.0f), inf);
    EXPECT_EQ(SyncExpf(88.7f), std::exp(88.7f));
    EXPECT_EQ(SyncExpf(88.73f), inf);
    EXPECT_GT(SyncExpf(-103.0f), 0.0f); // a subnormal result
    EXPECT_TRUE(std::isnan(SyncExpf(std::numeric_limits<float>::quiet_NaN())));
}

// Against the C library over a sweep of inputs: the two round alike but for
// the rare inputs where the library is off by its last place.
TEST(FloatMath, AgreesWithTheLibraryToTheLastPlace)
{
    int differences = 0;
    int samples = 0;
    for (float x = 1e-30f; x < 1e30f; x *= 1.0137f, ++samples) {
        const int64_t distance = UlpDistance(SyncLogf(x), std::log(x));
        ASSERT_LE(distance, 1) << "ln " << x;
        differences += distance != 0;
    }
    for (float x = -100.0f; x < 88.0f; x += 0.0173f, ++samples) {
        const int64_t distance = UlpDistance(SyncExpf(x), std::exp(x));
        ASSERT_LE(distance, 1) << "exp " << x;
        differences += distance != 0;
    }
    EXPECT_LT(differences, samples / 1000);
}

} // namespace
