/*
 * Feeds CScreenNotices one TakeFrame call per drawn frame, with the autosave flag and the
 * screenshot and map requests, and compares the keys each call returns. A screen's counters live
 * on between calls, so each test works on fresh objects and the order of its frames is part of the
 * case.
 */
#include "game/interface/ingame/notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Keys = std::vector<std::string>;

// How many of the frames show the key.
int32_t FramesShowing(const std::vector<Keys>& frames, const std::string& key)
{
    int32_t count = 0;
    for (const Keys& keys : frames)
        for (const std::string& shown : keys)
            count += shown == key ? 1 : 0;
    return count;
}

TEST(ScreenNoticesTest, AScreenshotShowsInExactlyFifteenDrawnFramesAndASecondStartsThemAgain)
{
    CScreenNotices notices;
    std::vector<Keys> frames;
    // Requested at frame 2, the notice is in frames 2 to 16: the requesting frame is already the
    // first of the fifteen, so 2 + 15 - 1 = 16 is the last.
    for (int32_t frame = 0; frame < 40; ++frame)
        frames.push_back(notices.TakeFrame(false, frame == 2, false));
    EXPECT_EQ(FramesShowing(frames, "SCREENSHOT_TAKEN"), CScreenNotices::NOTICE_FRAMES);
    EXPECT_TRUE(frames[1].empty());
    EXPECT_EQ(frames[2], Keys{"SCREENSHOT_TAKEN"});
    EXPECT_EQ(frames[16], Keys{"SCREENSHOT_TAKEN"});
    EXPECT_TRUE(frames[17].empty());

    // A second screenshot ten frames after the first: fifteen from there.
    CScreenNotices again;
    frames.clear();
    for (int32_t frame = 0; frame < 40; ++frame)
        frames.push_back(again.TakeFrame(false, frame == 0 || frame == 10, false));
    // The five frames still left at the second request are not added on top: frames 0 to 9 belong
    // to the first request and 10 to 24 to the second, 25 in all.
    EXPECT_EQ(FramesShowing(frames, "SCREENSHOT_TAKEN"), 10 + CScreenNotices::NOTICE_FRAMES);
    EXPECT_EQ(again.GetScreenshotFrames(), 0);
}

TEST(ScreenNoticesTest, TheNoticesComeInTheirOrderAndTheAutosaveOneOnlyWhileItsFlagIsSet)
{
    struct Frame
    {
        bool autosaving;
        bool screenshot;
        bool map;
        Keys drawn;
    };
    const std::vector<Frame> frames = {
        {false, false, false, {}},
        {true, false, false, {"AUTOSAVING"}},
        {true, true, false, {"AUTOSAVING", "SCREENSHOT_TAKEN"}},
        {false, false, true, {"SCREENSHOT_TAKEN", "MAP_SAVED"}},
        {true, true, true, {"AUTOSAVING", "SCREENSHOT_TAKEN", "MAP_SAVED"}},
        {false, false, false, {"SCREENSHOT_TAKEN", "MAP_SAVED"}},
    };
    CScreenNotices notices;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        EXPECT_EQ(notices.TakeFrame(frame.autosaving, frame.screenshot, frame.map), frame.drawn) << "frame " << i;
    }
    // Frame 4 starts both counters again, and frames 4 and 5 each use one up, so 15 - 2 = 13
    // remain.
    EXPECT_EQ(notices.GetScreenshotFrames(), CScreenNotices::NOTICE_FRAMES - 2);
    EXPECT_EQ(notices.GetMapFrames(), CScreenNotices::NOTICE_FRAMES - 2);
}
} // namespace
