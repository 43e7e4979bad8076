/*
 * Builds the list of notice keys for one drawn frame and counts the two timed notices down.
 */
#include "game/interface/ingame/notices.h"

namespace
{
void CountDown(bool started, int32_t& frames, const char* key, std::vector<std::string>& keys)
{
    // The starting frame is itself counted: frames becomes 15, the key is added, and 14 remain.
    if (started)
        frames = CScreenNotices::NOTICE_FRAMES;
    if (frames <= 0)
        return;
    keys.emplace_back(key);
    --frames;
}
} // namespace

std::vector<std::string> CScreenNotices::TakeFrame(bool autosaving, bool screenshotTaken, bool mapSaved)
{
    std::vector<std::string> keys;
    if (autosaving)
        keys.emplace_back("AUTOSAVING");
    CountDown(screenshotTaken, m_screenshotFrames, "SCREENSHOT_TAKEN", keys);
    CountDown(mapSaved, m_mapFrames, "MAP_SAVED", keys);
    return keys;
}
