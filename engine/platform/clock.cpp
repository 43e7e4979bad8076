/*
 * Measures time as the distance between two readings of the monotonic counter, added to the
 * seconds held from before. Start takes the first reading, GetTime takes the second, and a stopped
 * clock does not read the counter at all.
 */
#include "engine/platform/clock.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"

#include <time.h>

CHighPrefWinClock::CHighPrefWinClock()
    // Divided once here, so that every read is one subtraction and one multiply-add.
    : m_secondsPerCount(1.0 / static_cast<double>(COUNTER_FREQUENCY))
{
    // Only the success of the call matters; the resolution itself is not used.
    timespec resolution;
    if (::clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
        TARN_LOG(LOG_CLOCK_COARSE) << "No clock found!" << std::endl;
        TARN_THROW(CClockException, "Could not find clock!");
    }
}

bool CHighPrefWinClock::ReadCounter(int64_t& count) const
{
    timespec now;
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;
    count = static_cast<int64_t>(now.tv_sec) * COUNTER_FREQUENCY + now.tv_nsec;
    return true;
}

void CHighPrefWinClock::Start()
{
    m_stopped = false;
    if (!ReadCounter(m_startCount)) {
        TARN_LOG(LOG_CLOCK_COARSE) << "Failed to get value of clock!" << std::endl;
        TARN_THROW(CClockException, "Failed to get value of clock!");
    }
}

void CHighPrefWinClock::Stop()
{
    m_heldSeconds = 0;
    m_stopped = true;
}

void CHighPrefWinClock::Pause()
{
    // GetTime must run before m_stopped is set, or it would answer the old held value: 3 held and
    // 2.7 run give 5.
    m_heldSeconds = static_cast<int64_t>(GetTime());
    m_stopped = true;
}

double CHighPrefWinClock::GetTime() const
{
    if (m_stopped)
        return static_cast<double>(m_heldSeconds);
    // An unreadable counter reads as no time passed since the start.
    int64_t now = m_startCount;
    ReadCounter(now);
    return static_cast<double>(now - m_startCount) * m_secondsPerCount + static_cast<double>(m_heldSeconds);
}
