// The short notices the in-game screen writes over the map, in the loading
// screen's font: "AUTOSAVING" in every drawn frame while an autosave is
// about to be made, "SCREENSHOT_TAKEN" and "MAP_SAVED" for 15 drawn frames
// after a screenshot or a map look (a second one starts the 15 again).
// Frames that are not drawn (the device lost) leave the counts as they are.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CScreenNotices
{
public:
    static constexpr int32_t NOTICE_FRAMES = 15;

    // The keys to draw in a frame whose scene is open, in drawing order,
    // given this frame's flags: the autosave notice, then the screenshot's,
    // then the map look's. Counts the frame.
    std::vector<std::string> TakeFrame(bool autosaving, bool screenshotTaken, bool mapSaved);

    int32_t GetScreenshotFrames() const { return m_screenshotFrames; }
    int32_t GetMapFrames() const { return m_mapFrames; }

private:
    int32_t m_screenshotFrames = 0;
    int32_t m_mapFrames = 0;
};
