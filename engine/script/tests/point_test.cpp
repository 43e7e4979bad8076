/*
 * Checks integer points, float points and the map rendering options, both by direct calls and
 * through their script text. ReadText, WriteText and RoundTrip carry a value through the script
 * form, while CLogCapture, set up before a read, collects what that read logs. The options tests
 * watch how the tree switch and the mask combine into the effective flags.
 */
#include "engine/platform/point.h"
#include "engine/script/floatpoint.h"
#include "engine/script/maprenderingoptions.h"

#include "engine/platform/tests/logcapture.h"
#include "scriptroundtrip.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
using scripttest::ReadText;
using scripttest::WriteText;

TEST(PointTest, Arithmetic)
{
    CPoint a(1, 2);
    const CPoint b(10, -20);
    EXPECT_EQ(a + b, CPoint(11, -18));
    EXPECT_EQ(a - b, CPoint(-9, 22));
    a += b;
    EXPECT_EQ(a, CPoint(11, -18));
    a -= b;
    EXPECT_EQ(a, CPoint(1, 2));
    // Coordinates from data files wrap instead of overflowing.
    EXPECT_EQ(CPoint(INT_MAX, INT_MIN) + CPoint(1, -1), CPoint(INT_MIN, INT_MAX));
}

TEST(FloatPointTest, ConversionsToIntegerPoints)
{
    // The conversion cuts toward zero: -1.7 gives -1, where rounding down would give -2.
    EXPECT_EQ(CFloatPoint(-1.7f, 2.9f).ToPoint(), CPoint(-1, 2));
    EXPECT_EQ(CFloatPoint(CPoint(3, -4)), CFloatPoint(3.0f, -4.0f));
    CFloatPoint point;
    point = CPoint(5, 6);
    EXPECT_EQ(point, CFloatPoint(5.0f, 6.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(CFloatPoint(nan, 0.0f) == CFloatPoint(nan, 0.0f));
    // Out of range and NaN coordinates (from data files) stay defined.
    EXPECT_EQ(CFloatPoint(1e20f, -1e20f).ToPoint(), CPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(CFloatPoint(nan, std::numeric_limits<float>::infinity()).ToPoint(), CPoint(0, INT_MAX));
    // Both floats fit an int exactly, so nothing is clamped: 2147483520 is 2^31 - 128, the largest
    // float below 2^31.
    EXPECT_EQ(CFloatPoint(-2147483648.0f, 2147483520.0f).ToPoint(), CPoint(INT_MIN, 2147483520));
}

TEST(FloatPointTest, ScriptForm)
{
    EXPECT_EQ(WriteText(CFloatPoint(1.5f, -2.0f)), "x=1.500000\ny=-2.000000\n");
    for (const bool binary : {false, true})
    {
        CFloatPoint read;
        // 1.5 and -2.25 are exact in binary and in six decimals, so exact equality holds in both
        // forms.
        scripttest::RoundTrip(CFloatPoint(1.5f, -2.25f), read, binary);
        EXPECT_EQ(read, CFloatPoint(1.5f, -2.25f)) << binary;
    }
}

TEST(FloatPointTest, AnUnknownKeyIsReportedAndTheCoordinatesKept)
{
    platformtest::CLogCapture capture;
    CFloatPoint point(7.0f, 8.0f);
    ReadText(point, "z = 3");
    EXPECT_EQ(point, CFloatPoint(7.0f, 8.0f));
    ASSERT_EQ(capture.GetLines().size(), 1u);
    EXPECT_NE(capture.GetLines()[0].text.find("Unexpected token: z"), std::string::npos);
}

TEST(MapRenderingOptionsTest, Defaults)
{
    const CMapRenderingOptions options;
    EXPECT_TRUE(options.GetRenderTrees());
    EXPECT_FALSE(options.GetSecondOption());
    EXPECT_EQ(options.GetMask(), 0xffff);
    EXPECT_EQ(options.GetMapMode(), 0);
    EXPECT_EQ(options.GetEffectiveFlags(), 0xffff);
    // Only the tree switch is written; the mask and the map mode do not reach the text.
    EXPECT_EQ(WriteText(options), "renderTrees=yes\n");
}

TEST(MapRenderingOptionsTest, TreesFollowBitZero)
{
    CMapRenderingOptions options;
    options.SetRenderTrees(false);
    EXPECT_EQ(options.GetEffectiveFlags(), 0xfffe);
    EXPECT_EQ(WriteText(options), "renderTrees=no\n");
    // 0xffbe already has bit 0 clear, so turning the trees on below cannot bring it back. The
    // switch can only take bit 0 away from the mask.
    options.SetMask(0xffbe);
    options.SetMapMode(2);
    EXPECT_EQ(options.GetEffectiveFlags(), 0xffbe);
    options.SetRenderTrees(true);
    EXPECT_EQ(options.GetEffectiveFlags(), 0xffbe);
    options.SetMask(0xffff);
    EXPECT_EQ(options.GetEffectiveFlags(), 0xffff);
    options.SetSecondOption(7);
    EXPECT_TRUE(options.GetSecondOption());
    options.SetSecondOption(0);
    EXPECT_FALSE(options.GetSecondOption());
}

TEST(MapRenderingOptionsTest, ReadingSetsTheBitsAtTheEnd)
{
    platformtest::CLogCapture capture;
    CMapRenderingOptions options;
    // The inner "renderTrees = yes" belongs to the skipped block and must not override the outer
    // "no".
    ReadText(options, "renderTrees = no unknown = { renderTrees = yes } other = 1");
    EXPECT_FALSE(options.GetRenderTrees());
    EXPECT_EQ(options.GetEffectiveFlags(), 0xfffe);
    EXPECT_TRUE(capture.GetLines().empty()) << "other keys are skipped silently";

    ReadText(options, "renderTrees = yes");
    EXPECT_EQ(options.GetEffectiveFlags(), 0xffff);
}
} // namespace
