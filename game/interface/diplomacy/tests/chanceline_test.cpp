// The figures the diplomatic action view and its dialogs show: the band of
// a chance on both scales, the frame of the senate's vote against the two
// thresholds, and a share of a sum of money as the sliders take it.

#include "game/interface/diplomacy/diplomaticactiondialog.h"
#include "game/interface/diplomacy/diplomaticactionview.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct SBandCase
{
    int32_t value;
    const char* key;
};

TEST(ChanceLineTest, AcceptanceChanceBandsLieBelowTheirBounds)
{
    const SBandCase cases[] = {
        {-5, "DIPCHANCE_IMPOSSIBLE"}, {0, "DIPCHANCE_IMPOSSIBLE"}, {1, "DIPCHANCE_VUNLIKELY"},
        {9, "DIPCHANCE_VUNLIKELY"},   {10, "DIPCHANCE_UNLIKELY"},  {19, "DIPCHANCE_UNLIKELY"},
        {20, "DIPCHANCE_MAYBE"},      {49, "DIPCHANCE_MAYBE"},     {50, "DIPCHANCE_LIKELY"},
        {74, "DIPCHANCE_LIKELY"},     {75, "DIPCHANCE_VLIKELY"},   {100, "DIPCHANCE_VLIKELY"},
    };
    for (const SBandCase& band : cases)
        EXPECT_STREQ(GetAcceptanceChanceKey(band.value), band.key) << band.value << " per cent";
}

TEST(ChanceLineTest, SuccessChanceBandsCountInThousandths)
{
    const SBandCase cases[] = {
        {0, "DIPCHANCE_IMPOSSIBLE"},  {9, "DIPCHANCE_IMPOSSIBLE"},  {10, "DIPCHANCE_VUNLIKELY"},
        {99, "DIPCHANCE_VUNLIKELY"},  {100, "DIPCHANCE_UNLIKELY"},  {199, "DIPCHANCE_UNLIKELY"},
        {200, "DIPCHANCE_MAYBE"},     {499, "DIPCHANCE_MAYBE"},     {500, "DIPCHANCE_LIKELY"},
        {749, "DIPCHANCE_LIKELY"},    {750, "DIPCHANCE_VLIKELY"},   {1000, "DIPCHANCE_VLIKELY"},
    };
    for (const SBandCase& band : cases)
        EXPECT_STREQ(GetSuccessChanceKey(band.value), band.key) << band.value << " thousandths";
}

TEST(ChanceLineTest, SenateVoteFramesAtTheThresholds)
{
    constexpr int32_t lower = 40;
    constexpr int32_t upper = 60;
    const struct
    {
        int32_t votes;
        int32_t frame;
    } cases[] = {
        {0, SENATE_FRAME_AGAINST},  {lower - 1, SENATE_FRAME_AGAINST}, {lower, SENATE_FRAME_SPLIT},
        {upper - 1, SENATE_FRAME_SPLIT}, {upper, SENATE_FRAME_FOR},    {99, SENATE_FRAME_FOR},
    };
    for (const auto& vote : cases)
        EXPECT_EQ(GetSenateFrame(vote.votes, lower, upper), vote.frame) << vote.votes << " votes";
}

TEST(ChanceLineTest, ShareOfMoneyGoesToTheNearestThousandth)
{
    const struct
    {
        int32_t money;
        float percent;
        int32_t share;
    } cases[] = {
        {12000, 50.0f, 6000},   // 12 at half: 6.000
        {0, 50.0f, 0},          // nothing to share
        {12000, 0.0f, 0},       // a slider at its start
        {1000, 33.3f, 333},     // 0.333, not 0.332
        {-4000, 25.0f, -1000},  // a debt gives a negative share
        {7, 100.0f, 7},         // the whole of a few thousandths
    };
    for (const auto& share : cases)
        EXPECT_EQ(GetShareOfMoney(CFixedPoint::FromThousandths(share.money), share.percent), share.share)
            << share.money << " at " << share.percent << " per cent";
}
} // namespace
