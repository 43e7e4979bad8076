// The process's memory use, for the log lines around the big loading steps
// ("Used RAM before World is created [...] KB]"). The working set is the
// resident memory of the process.
#pragma once

#include <cstdint>

// The process memory counters record. Sizes are byte counts in unsigned
// 32-bit values; counters the system does not keep stay 0.
struct SProcessMemoryCounters
{
    uint32_t size = sizeof(SProcessMemoryCounters);
    uint32_t pageFaultCount = 0;
    uint32_t peakWorkingSetSize = 0;
    uint32_t workingSetSize = 0;
    uint32_t quotaPeakPagedPoolUsage = 0;
    uint32_t quotaPagedPoolUsage = 0;
    uint32_t quotaPeakNonPagedPoolUsage = 0;
    uint32_t quotaNonPagedPoolUsage = 0;
    uint32_t pagefileUsage = 0;
    uint32_t peakPagefileUsage = 0;
};

// Fills the record for the current process; false when it cannot be read.
bool GetMemoryCounters(SProcessMemoryCounters& counters);

// The current working set in KB.
float GetUsedMemoryKB();

// Measures the growth of the working set over a step: Start before it,
// GetGrowthKB after it.
class CMemoryMeter
{
public:
    // Takes the start reading.
    bool Start() { return GetMemoryCounters(m_start); }
    void SetStart(const SProcessMemoryCounters& start) { m_start = start; }

    // Takes a new reading and answers the working set's growth since the
    // start (negative when it shrank), in KB.
    float GetGrowthKB();
    float GetLastGrowthKB() const;

private:
    SProcessMemoryCounters m_start;
    SProcessMemoryCounters m_current;
    int32_t m_lastGrowth = 0;
};
