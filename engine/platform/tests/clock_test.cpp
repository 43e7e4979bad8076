/*
 * Checks how the clock starts, pauses, restarts and stops, using a counter that the test moves by
 * hand. CManualClock overrides just the reading of the counter, so the time arithmetic under test
 * is that of CHighPrefWinClock itself. One test uses the real counter, and the last covers the
 * clock that never runs.
 */
#include "engine/platform/clock.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A clock whose counter the test moves by hand.
class CManualClock final : public CHighPrefWinClock
{
public:
    void Advance(double seconds) { m_count += static_cast<int64_t>(seconds * COUNTER_FREQUENCY); }
    void Fail() { m_fails = true; }

protected:
    bool ReadCounter(int64_t& count) const override
    {
        if (m_fails)
            return false;
        count = m_count;
        return true;
    }

private:
    // Not zero, so a clock that forgot to subtract the count at its start would show a wrong time.
    int64_t m_count = 123'456'789;
    bool m_fails = false;
};

} // namespace

TEST(ClockTest, NewClockStandsAtZero)
{
    CManualClock clock;
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 0.0);
    clock.Advance(3.0);
    EXPECT_EQ(clock.GetTime(), 0.0);
}

TEST(ClockTest, RunningClockCountsFromStart)
{
    CManualClock clock;
    clock.Start();
    clock.Advance(1.5);
    EXPECT_TRUE(clock.IsRunning());
    EXPECT_DOUBLE_EQ(clock.GetTime(), 1.5);
}

TEST(ClockTest, PauseKeepsOnlyWholeSecondsAndCountsOnFromThem)
{
    CManualClock clock;
    clock.Start();
    clock.Advance(5.7);
    clock.Pause();
    EXPECT_FALSE(clock.IsRunning());
    // The pause cuts 5.7 down to 5, and the 10 seconds that pass while paused add nothing. After
    // the next start, one more second makes 6.
    EXPECT_EQ(clock.GetTime(), 5.0);
    clock.Advance(10.0);
    EXPECT_EQ(clock.GetTime(), 5.0);
    clock.Start();
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(clock.GetTime(), 6.0);
}

TEST(ClockTest, StopResetsToZero)
{
    CManualClock clock;
    clock.Start();
    clock.Advance(2.5);
    clock.Stop();
    EXPECT_EQ(clock.GetTime(), 0.0);
    clock.Start();
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(clock.GetTime(), 0.25);
}

TEST(ClockTest, StartAndRestartOnARunningClockBeginAgainFromTheHeldSeconds)
{
    CManualClock clock;
    clock.Start();
    clock.Advance(4.0);
    clock.Start();
    // Without a pause no seconds are held, so a second Start throws the 4 seconds away.
    EXPECT_EQ(clock.GetTime(), 0.0);

    clock.Advance(2.2);
    clock.Pause();
    clock.Start();
    clock.Advance(0.5);
    clock.Restart();
    clock.Advance(0.5);
    // The pause holds 2 of the 2.2 seconds; Restart drops the 0.5 run since then but keeps the 2,
    // and the last 0.5 makes 2.5.
    EXPECT_DOUBLE_EQ(clock.GetTime(), 2.5);
}

TEST(ClockTest, UnreadableCounterOnStartLogsAndThrows)
{
    // Has to exist before Start is called, so that the line logged there is captured.
    const platformtest::CLogCapture log;
    CManualClock clock;
    clock.Fail();
    try {
        clock.Start();
        ADD_FAILURE() << "no exception";
    } catch (const CClockException& exception) {
        EXPECT_EQ(exception.GetDescription(), "Failed to get value of clock!");
    }
    EXPECT_EQ(log.GetLines(),
              (std::vector<platformtest::SLogLine>{{LOG_CLOCK_COARSE, "Failed to get value of clock!\n"}}));
}

TEST(ClockTest, RealCounterAdvances)
{
    CHighPrefWinClock clock;
    clock.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double elapsed = clock.GetTime();
    // The lower bound leaves slack below the 20 ms slept; the upper one is wide because a busy
    // machine may wake the thread late.
    EXPECT_GE(elapsed, 0.015);
    EXPECT_LT(elapsed, 10.0);
}

TEST(ClockTest, NullClockNeverRuns)
{
    CNullClock clock;
    clock.Start();
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.GetTime(), 0.0);
}
