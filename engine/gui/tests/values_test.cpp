// The arithmetic under the sliders: the thousandths of the interface files,
// the scroll range's step positions and the linked value distributor.

#include "engine/gui/scrollbar.h"
#include "engine/gui/valuedistributor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScrollRangeTest, RealsBecomeThousandthsAndRangesCountTheirStepPositions)
{
    EXPECT_EQ(ToThousandths(0.449f), 449);
    EXPECT_EQ(ToThousandths(0.45f), 450);
    EXPECT_EQ(ToThousandths(1.0f), 1000);
    EXPECT_EQ(ToThousandths(0.3f), 300);
    EXPECT_EQ(ToThousandths(-0.25f), -250);
    struct SCase
    {
        int32_t minimum, maximum, step, count;
    };
    for (const SCase& c : {SCase{0, 1000, 100, 11}, SCase{0, 1000, 10, 101}, SCase{0, 1000, 300, 4}, SCase{0, 1000, 0, 1},
                           SCase{0, 0, 1000, 1}, SCase{0, 1000, 1, 1001}, SCase{0, 2'000'000'000, 1000, 2'000'001}})
        EXPECT_EQ(CScrollRange::Make(c.minimum, c.maximum, c.step).count, c.count)
            << c.minimum << ".." << c.maximum << " step " << c.step;
}

TEST(ScrollRangeTest, SnappingFindsTheNearestPositionAndTheLowerOfTwo)
{
    struct SCase
    {
        CScrollRange range;
        int32_t in, out;
    };
    const CScrollRange tenths = CScrollRange::Make(0, 1000, 100);
    const CScrollRange quarters{0, 1000, 250, 4};
    const CScrollRange thirds = CScrollRange::Make(0, 1000, 300);
    const CScrollRange fine = CScrollRange::Make(0, 1000, 1);
    const std::vector<SCase> cases{
        {tenths, 449, 400},   {tenths, 450, 400},  {tenths, 460, 500},  {tenths, -20, 0},   {tenths, 1400, 1000},
        {quarters, 370, 250}, {quarters, 380, 500}, {quarters, 375, 250}, {quarters, 1000, 750},
        {thirds, 1000, 900},  {thirds, 750, 600},  {thirds, 751, 900},  {fine, 457, 457},   {fine, 1001, 1000},
        {fine, -1, 0},        {CScrollRange{200, 800, 100, 0}, 500, 200},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.range.Snap(c.in), c.out) << c.in << " in " << c.range.minimum << ".." << c.range.maximum
                                            << " step " << c.range.step;
}

// Entries of 0 to 100 in the step, at the values given.
CValueDistributor MakeDistributor(const std::vector<int32_t>& values, int32_t total, int32_t step = 1)
{
    CValueDistributor distributor;
    for (const int32_t value : values)
        distributor.AddEntry({value, 0, 100, step, 0, false});
    // The tests' values are exact shares of their total: reaching it
    // changes none of them.
    distributor.SetTotal(total);
    return distributor;
}

std::vector<int32_t> Values(const CValueDistributor& distributor)
{
    std::vector<int32_t> values;
    for (const CValueDistributor::SEntry& entry : distributor.GetEntries())
        values.push_back(entry.value);
    return values;
}

TEST(ValueDistributorTest, GrowingOneTakesFromTheOthersInTurn)
{
    CValueDistributor distributor = MakeDistributor({50, 30, 20}, 100);
    ASSERT_EQ(Values(distributor), (std::vector<int32_t>{50, 30, 20}));
    EXPECT_EQ(distributor.SetValue(0, 60), 60);
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{60, 25, 15}));

    // Single steps pass over the one that gave last.
    CValueDistributor single = MakeDistributor({50, 30, 20}, 100);
    const std::vector<std::vector<int32_t>> expected{{51, 29, 20}, {52, 29, 19}, {53, 28, 19}};
    for (int32_t i = 0; i < 3; ++i) {
        single.SetValue(0, 51 + i);
        EXPECT_EQ(Values(single), expected[static_cast<size_t>(i)]) << "to " << 51 + i;
    }
    // And back down: the others take in turn too, and the sum holds.
    EXPECT_EQ(single.SetValue(0, 49), 49);
    EXPECT_EQ(Values(single), (std::vector<int32_t>{49, 30, 21}));
}

TEST(ValueDistributorTest, BoundsLocksAndStepsLimitAMove)
{
    CValueDistributor full = MakeDistributor({100, 0, 0}, 100);
    EXPECT_EQ(full.SetValue(0, 101), 100);
    EXPECT_EQ(Values(full), (std::vector<int32_t>{100, 0, 0}));

    CValueDistributor locked = MakeDistributor({50, 30, 20}, 100);
    locked.GetEntry(0).locked = true;
    EXPECT_EQ(locked.SetValue(0, 60), 50);
    locked.GetEntry(0).locked = false;
    locked.GetEntry(1).locked = true;
    EXPECT_EQ(locked.SetValue(0, 60), 60);
    EXPECT_EQ(Values(locked), (std::vector<int32_t>{60, 30, 10}));

    // The others cannot give more than they have: the entry grows by what
    // they gave.
    CValueDistributor short_ = MakeDistributor({25, 0, 75}, 100);
    short_.GetEntry(2).locked = true;
    EXPECT_EQ(short_.SetValue(1, 40), 25);
    EXPECT_EQ(Values(short_), (std::vector<int32_t>{0, 25, 75}));

    // 8 rounded down to the step of 5.
    CValueDistributor stepped = MakeDistributor({50, 30, 20}, 100, 5);
    EXPECT_EQ(stepped.SetValue(0, 58), 55);
    EXPECT_EQ(Values(stepped)[1] + Values(stepped)[2], 45);
}

TEST(ValueDistributorTest, ANewTotalScalesTheValues)
{
    CValueDistributor distributor = MakeDistributor({50, 30, 20}, 100);
    distributor.SetTotal(200);
    EXPECT_EQ(Values(distributor), (std::vector<int32_t>{100, 60, 40}));
    // Steps of 5 of 40 / 3 each: scaled to the nearest step, then topped up.
    CValueDistributor stepped = MakeDistributor({1, 1, 1}, 0, 5);
    stepped.SetTotal(40);
    const std::vector<int32_t> values = Values(stepped);
    EXPECT_EQ(values[0] + values[1] + values[2], 40);
    for (const int32_t value : values)
        EXPECT_EQ(value % 5, 0);
}

// A difference that no whole step can close (the entry has room, but less
// than a step): the distribution stops instead of looping.
TEST(ValueDistributorTest, DistributingEndsWhenNoEntryCanMoveAStep)
{
    CValueDistributor above;
    above.AddEntry({0, 5, 100, 10, 0, false});
    above.SetTotal(8);
    EXPECT_EQ(Values(above), (std::vector<int32_t>{10}));

    CValueDistributor below;
    below.AddEntry({0, 0, 12, 10, 0, false});
    below.SetTotal(14);
    EXPECT_EQ(Values(below), (std::vector<int32_t>{10}));

    // A sum of zero has no shares: the total is given out step by step.
    CValueDistributor empty;
    empty.AddEntry({0, 0, 100, 1, 0, false});
    empty.AddEntry({0, 0, 100, 1, 0, false});
    empty.SetTotal(100);
    EXPECT_EQ(Values(empty), (std::vector<int32_t>{50, 50}));
}

} // namespace
