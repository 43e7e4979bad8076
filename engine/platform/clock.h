// Stopwatches in seconds. The system object makes them (CSystem::CreateClock):
// one shared clock answers the engine-wide GetTime, and many places keep
// private clocks for their own timers.
//
// A clock reads its held whole seconds while stopped, and the held seconds
// plus the time since its last Start while running. Pausing keeps only the
// whole seconds: a clock paused at 5.7 s reads 5.0 and counts on from there.
//
// Thread use: a clock belongs to its owner; GetTime changes nothing.
#pragma once

#include <cstdint>

class CClock
{
public:
    virtual ~CClock() = default;

    // Counts on from the held seconds; on a running clock the count begins
    // again from them.
    virtual void Start() = 0;
    // Holds 0 and stops.
    virtual void Stop() = 0;
    // Holds the current time cut toward zero to whole seconds and stops.
    virtual void Pause() = 0;
    // The same as Start.
    virtual void Restart() = 0;
    virtual double GetTime() const = 0;
    virtual bool IsRunning() const = 0;
};

// The clock of the default system object: never runs, always reads 0.0.
class CNullClock final : public CClock
{
public:
    void Start() override {}
    void Stop() override {}
    void Pause() override {}
    void Restart() override {}
    double GetTime() const override { return 0.0; }
    bool IsRunning() const override { return false; }
};

// The clock on the monotonic system counter, which no change of the wall
// clock disturbs.
class CHighPrefWinClock : public CClock
{
public:
    // Logs and throws CClockException when the system has no monotonic
    // counter.
    CHighPrefWinClock();

    // Logs and throws CClockException when the counter cannot be read.
    void Start() override;
    void Stop() override;
    void Pause() override;
    void Restart() override { Start(); }
    double GetTime() const override;
    bool IsRunning() const override { return !m_stopped; }

protected:
    // Counts per second of ReadCounter.
    static constexpr int64_t COUNTER_FREQUENCY = 1'000'000'000;

    // The current counter value; false when it cannot be read.
    virtual bool ReadCounter(int64_t& count) const;

private:
    int64_t m_startCount = 0;
    int64_t m_heldSeconds = 0;
    double m_secondsPerCount;
    bool m_stopped = true;
};
