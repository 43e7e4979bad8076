// Frames per second, measured over whole periods of more than a second on
// the 32-bit millisecond clock (which wraps after 49 days; differences are
// taken in 32 bits, so the wrap does no harm).
#pragma once

#include <cstdint>

class CFrameCounter
{
public:
    // Counts one frame drawn at `now`; when more than 1000 ms have passed
    // since the last update, the value becomes frames x 1000 / elapsed and
    // the count starts again. True when the value was updated.
    bool Count(uint32_t now)
    {
        ++m_frames;
        const uint32_t elapsed = now - m_lastTime;
        if (elapsed <= 1000)
            return false;
        m_framesPerSecond = static_cast<float>(m_frames * 1000u) / static_cast<float>(elapsed);
        m_frames = 0;
        m_lastTime = now;
        return true;
    }

    float GetFramesPerSecond() const { return m_framesPerSecond; }

private:
    uint32_t m_frames = 0;
    uint32_t m_lastTime = 0;
    float m_framesPerSecond = 0.0f;
};
