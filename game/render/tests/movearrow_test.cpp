// The movement arrow's geometry: which path points it keeps, and the strip
// along the spline through them with the head over the last segments.

#include "game/render/movearrow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Points 10 apart on a straight line are neither close together nor a turn back, so
// SimplifyArrowPath keeps them all and the tests can rely on the number they ask for.
std::vector<CVector3> StraightPath(int32_t points)
{
    std::vector<CVector3> path;
    for (int32_t i = 0; i < points; ++i)
        path.push_back({10.0f * static_cast<float>(i), 0.0f, 0.0f});
    return path;
}

// The strip stores its vertices in pairs, left then right, so steps of two read one head value per
// sample.
std::vector<float> Heads(const std::vector<SArrowVertex>& strip)
{
    std::vector<float> heads;
    for (size_t i = 0; i < strip.size(); i += 2)
        heads.push_back(strip[i].head);
    return heads;
}

TEST(MoveArrowTest, FivePointsGiveEightVerticesAllInTheHead)
{
    const std::vector<CVector3> points = SimplifyArrowPath(StraightPath(5));
    ASSERT_EQ(points.size(), 5u);
    const std::vector<SArrowVertex> strip = BuildArrowStrip(points);
    // Each segment but the first and last gives two samples: 5 points have 2 such segments, so 4
    // samples of 2 vertices.
    ASSERT_EQ(strip.size(), 8u);
    // Exact comparison works because multiples of 0.125 have no rounding error in a float.
    EXPECT_EQ(Heads(strip), (std::vector<float>{0.75f, 0.875f, 1.0f, 1.125f}));
    // Left and right of the path, 4 to each side, the left side value 0 and
    // the right 0.5; the samples start at the second point.
    for (size_t i = 0; i < strip.size(); i += 2) {
        EXPECT_FLOAT_EQ(strip[i].position.z, 4.0f);
        EXPECT_FLOAT_EQ(strip[i + 1].position.z, -4.0f);
        EXPECT_EQ(strip[i].side, 0.0f);
        EXPECT_EQ(strip[i + 1].side, 0.5f);
        EXPECT_EQ(strip[i].head, strip[i + 1].head);
    }
    // Samples lie half a path step apart, at x = 10, 15, 20 and 25.
    EXPECT_FLOAT_EQ(strip[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(strip[2].position.x, 15.0f);
    EXPECT_FLOAT_EQ(strip[6].position.x, 25.0f);
}

TEST(MoveArrowTest, SevenPointsHaveABodyBeforeTheHead)
{
    const std::vector<SArrowVertex> strip = BuildArrowStrip(SimplifyArrowPath(StraightPath(7)));
    // The body holds 0.5, then the last five samples climb by 0.125 each to the same 1.125 that
    // ends the shorter arrow.
    EXPECT_EQ(Heads(strip), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.125f}));
}

TEST(MoveArrowTest, ShortPathsGiveNoStrip)
{
    // Four points are the fewest that leave a segment between the first and the last. Starting at
    // 0 covers the empty path too.
    for (int32_t points = 0; points < 4; ++points)
        EXPECT_TRUE(BuildArrowStrip(SimplifyArrowPath(StraightPath(points))).empty()) << points;
}

TEST(MoveArrowTest, SimplifyingDropsMeetingPointsAndTurnsBack)
{
    struct Case
    {
        const char* name;
        std::vector<CVector3> path;
        std::vector<CVector3> kept;
    };
    // In the third case the step (10, 0, 0) is followed by (-8, 0, 1): their dot product is -80, a
    // turn back. In the fourth, (10, 0, 0) and (1, 0, 10) give +10, so the point stays.
    const Case cases[] = {
        {"points closer than 0.1 on every axis both go",
         {{0, 0, 0}, {10, 0, 0}, {10.05f, 0, 0.05f}, {30, 0, 0}, {40, 0, 0}},
         {{0, 0, 0}, {30, 0, 0}, {40, 0, 0}}},
        {"0.1 apart on one axis is not close",
         {{0, 0, 0}, {10, 0, 0}, {10.1f, 0, 0}, {30, 0, 0}},
         {{0, 0, 0}, {10, 0, 0}, {10.1f, 0, 0}, {30, 0, 0}}},
        {"a sharp turn back loses the turning point and the one before",
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {12, 0, 1}, {12, 0, 20}},
         {{0, 0, 0}, {12, 0, 1}, {12, 0, 20}}},
        {"a turn by less than a right angle is kept",
         {{0, 0, 0}, {10, 0, 0}, {11, 0, 10}},
         {{0, 0, 0}, {10, 0, 0}, {11, 0, 10}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(SimplifyArrowPath(test.path), test.kept);
    }
}

TEST(MoveArrowTest, SamplesCloserThanOneRepeatTheLastVertex)
{
    // A path 1 unit a step: samples half a unit apart.
    std::vector<CVector3> path;
    for (int32_t i = 0; i < 6; ++i)
        path.push_back({static_cast<float>(i), 0.0f, 0.0f});
    const std::vector<SArrowVertex> strip = BuildArrowStrip(SimplifyArrowPath(path));
    // Close samples are repeated, not dropped, so the count still follows from the 6 points: 3
    // inner segments, 6 samples.
    ASSERT_EQ(strip.size(), 12u);
    EXPECT_FLOAT_EQ(strip[0].position.x, 1.0f);
    // The second sample lies 0.5 on: the first vertices stand again.
    EXPECT_EQ(strip[2].position, strip[0].position);
    EXPECT_EQ(strip[3].position, strip[1].position);
    // The distance counts from the last vertex placed, not from the previous sample: x = 2 is a
    // full unit from 1, though only 0.5 from the skipped 1.5.
    EXPECT_FLOAT_EQ(strip[4].position.x, 2.0f);
    // The repeated vertex keeps its own head value.
    EXPECT_EQ(strip[2].head, strip[0].head);
}

} // namespace

#include "engine/graphics/tests/graphicsfixture.h"
#include "game/render/mapcamera.h"

namespace
{

class CFlatGround final : public IMapGround
{
public:
    int32_t GetMapWidth() const override { return 100; }
    int32_t GetMapHeight() const override { return 100; }
    float GetHeightAt(float, float) const override { return 20.0f; }
};

using MoveArrowDeviceTest = GraphicsManagerTest;

TEST_F(MoveArrowDeviceTest, TheStripFillsABufferAndKeepsNoValue)
{
    // Declared before the arrow, which gets its address, so that it is destroyed after it.
    CFlatGround ground;
    CMoveArrow arrow(nullptr, *m_graphics, nullptr, &ground, StraightPath(5));
    EXPECT_EQ(arrow.GetVertexCount(), 8);
    // Both calls must leave the value at 0, whereas progress is stored.
    arrow.AddToValue(3.0f);
    arrow.SetValue(2.0f);
    EXPECT_EQ(arrow.GetValue(), 0.0f);
    arrow.SetProgress(0.5f);
    EXPECT_EQ(arrow.GetProgress(), 0.5f);
    // Without its type there is nothing to draw with.
    arrow.DrawUntransformed(*m_graphics, m_graphics->GetDevice());

    // Too short a path must still construct, with an empty strip.
    CMoveArrow shortArrow(nullptr, *m_graphics, nullptr, &ground, StraightPath(3));
    EXPECT_EQ(shortArrow.GetVertexCount(), 0);
}

} // namespace
