#include "game/tools/nudgeedits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
float FromDegrees(double degrees)
{
    return static_cast<float>(degrees / 360.0 * 6.2831855);
}
} // namespace

TEST(NudgeEditsTest, RotationStepsWrapAroundTheTurn)
{
    struct SCase
    {
        double from;
        int32_t step;
        int32_t shown;
    };
    const SCase cases[] = {
        {0.0, -NudgeEdits::ROTATION_STEP, 355},
        {350.0, NudgeEdits::ROTATION_BIG_STEP, 35},
        {30.0, -NudgeEdits::ROTATION_BIG_STEP, 345},
        {355.0, NudgeEdits::ROTATION_STEP, 0},
        {315.0, NudgeEdits::ROTATION_BIG_STEP, 0},
        // 270 is stored a little short of itself: the step shows 314.
        {270.0, NudgeEdits::ROTATION_BIG_STEP, 314},
        {5.0, -NudgeEdits::ROTATION_STEP, 0},
    };
    for (const SCase& c : cases) {
        const float turned = NudgeEdits::Rotate(FromDegrees(c.from), c.step);
        EXPECT_EQ(NudgeEdits::ShownDegrees(turned), c.shown) << c.from << " by " << c.step;
        EXPECT_GE(turned, 0.0f);
        EXPECT_LT(turned, 6.2831855f);
    }
}

TEST(NudgeEditsTest, RepeatedStepsKeepTheStoredAngleUnrounded)
{
    // Every step starts from the stored angle as it is: the degrees read
    // back are not whole, and the cut-off fraction shows one degree short
    // from the seventh step of 5 on, a full turn ending at 359.
    struct SMark
    {
        int32_t press;
        int32_t shown;
    };
    const SMark marks[] = {{1, 5}, {6, 30}, {7, 34}, {8, 39}, {21, 104}, {71, 354}, {72, 359}};
    float rotation = 0.0f;
    int32_t press = 0;
    for (const SMark& mark : marks) {
        while (press < mark.press) {
            rotation = NudgeEdits::Rotate(rotation, NudgeEdits::ROTATION_STEP);
            ++press;
        }
        EXPECT_EQ(NudgeEdits::ShownDegrees(rotation), mark.shown) << "after " << press << " presses";
    }
    // 350 and 45 keep the product of the stored angle and the step, a bit
    // above what 35 degrees converts to.
    const float turned = NudgeEdits::Rotate(FromDegrees(350.0), NudgeEdits::ROTATION_BIG_STEP);
    EXPECT_EQ(turned, 0.6108652949333191f);
    EXPECT_GT(turned, FromDegrees(35.0));
    // Back down through zero.
    rotation = 0.0f;
    for (int32_t step = 1; step <= 8; ++step)
        rotation = NudgeEdits::Rotate(rotation, -NudgeEdits::ROTATION_BIG_STEP);
    EXPECT_GE(rotation, 0.0f);
    EXPECT_LT(rotation, 6.2831855f);
}

TEST(NudgeEditsTest, ARotationFromAFileIsShownWithinOneTurn)
{
    // Half a radian: the fraction is cut off, not rounded.
    EXPECT_EQ(NudgeEdits::ShownDegrees(0.5f), 28);
    EXPECT_EQ(NudgeEdits::ShownDegrees(FromDegrees(-90.0)), 270);
    // Taken into one turn as stored, a hair short of whole degrees.
    EXPECT_EQ(NudgeEdits::ShownDegrees(FromDegrees(365.0)), 4);
    EXPECT_EQ(NudgeEdits::ShownDegrees(NudgeEdits::Rotate(FromDegrees(-90.0), NudgeEdits::ROTATION_STEP)), 274);
}

TEST(NudgeEditsTest, TextSizeStopsAtItsBounds)
{
    struct SCase
    {
        float from;
        bool up;
        float to;
    };
    const SCase cases[] = {
        {19.9f, true, 20.4f}, {20.0f, true, 20.0f}, {25.0f, true, 25.0f},
        {0.35f, false, 0.25f}, {0.3f, false, 0.3f}, {0.1f, false, 0.1f},
        {1.0f, true, 1.5f},   {1.0f, false, 0.9f},
    };
    for (const SCase& c : cases) {
        const float to = c.up ? NudgeEdits::RaiseTextSize(c.from) : NudgeEdits::LowerTextSize(c.from);
        EXPECT_FLOAT_EQ(to, c.to) << c.from << (c.up ? " up" : " down");
    }
}

TEST(NudgeEditsTest, OnlyTheirKindsHaveHeightsOrRotations)
{
    using namespace NudgeEdits;
    const int32_t kinds[] = {KIND_NONE, KIND_CITY, KIND_UNIT, KIND_PORT, 4, KIND_MANUFACTORY, KIND_TEXT, KIND_SIEGE};
    const bool heights[] = {false, true, false, false, false, true, false, true};
    const bool rotations[] = {false, false, false, true, false, false, true, false};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(HasHeight(kinds[i]), heights[i]) << kinds[i];
        EXPECT_EQ(HasRotation(kinds[i]), rotations[i]) << kinds[i];
    }
}
