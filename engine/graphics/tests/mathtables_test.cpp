/*
 * Checks that the sine table is indexed by whole degrees and the arcsine table in steps of 1/512,
 * each test building the tables before it reads them.
 */
#include "engine/graphics/mathtables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MathTables, SinesOfWholeDegrees)
{
    BuildMathTables();
    const auto& sine = GetSineTable();
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_FLOAT_EQ(sine[30], 0.5f);
    EXPECT_FLOAT_EQ(sine[90], 1.0f);
    EXPECT_NEAR(sine[180], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sine[270], -1.0f);
    // The table runs past a full turn, so that cos(a) is sine[a + 90].
    EXPECT_FLOAT_EQ(sine[449], sine[89]);
    EXPECT_FLOAT_EQ(sine[360 + 45], static_cast<float>(std::sqrt(0.5)));
}

TEST(MathTables, ArcsinesOverMinusOneToOne)
{
    BuildMathTables();
    const auto& arcsine = GetArcsineTable();
    // Index i stands for (i - 512) / 512, so 768 is 0.5, whose arcsine is pi / 6.
    EXPECT_FLOAT_EQ(arcsine[0], static_cast<float>(-M_PI / 2));
    EXPECT_EQ(arcsine[512], 0.0f);
    EXPECT_FLOAT_EQ(arcsine[768], static_cast<float>(M_PI / 6));
    EXPECT_FLOAT_EQ(arcsine[1023], static_cast<float>(std::asin(511.0 / 512.0)));
}

} // namespace
