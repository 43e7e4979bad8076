/*
 * Reads the process's memory figures from the Linux /proc files and getrusage into one counters
 * record, and converts them to KB. The meter compares two such records, taken before and after a
 * step.
 */
#include "engine/platform/memorymeter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr float BYTES_TO_KB = 1.0f / 1024.0f;

using CFileHandle = std::unique_ptr<FILE, int (*)(FILE*)>;

CFileHandle OpenProcFile(const char* path)
{
    // A unique_ptr does not call its deleter on null, so a failed open needs no fclose.
    return CFileHandle(std::fopen(path, "r"), std::fclose);
}

// The peak resident size ("VmHWM:" in kB), 0 when unknown.
uint64_t PeakResidentBytes()
{
    const CFileHandle status = OpenProcFile("/proc/self/status");
    if (!status)
        return 0;
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status.get()))
        if (std::sscanf(line, "VmHWM: %llu kB", &kilobytes) == 1)
            return kilobytes * 1024;
    return 0;
}

} // namespace

bool GetMemoryCounters(SProcessMemoryCounters& counters)
{
    const CFileHandle statm = OpenProcFile("/proc/self/statm");
    unsigned long long sizePages = 0;
    unsigned long long residentPages = 0;
    // The second number in statm is the resident page count. On failure the caller's record stays
    // untouched.
    if (!statm || std::fscanf(statm.get(), "%llu %llu", &sizePages, &residentPages) != 2)
        return false;
    const auto pageSize = static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));

    counters = SProcessMemoryCounters();
    // The record's sizes are 32-bit: larger values wrap, as they would there.
    counters.workingSetSize = static_cast<uint32_t>(residentPages * pageSize);
    counters.peakWorkingSetSize = static_cast<uint32_t>(PeakResidentBytes());
    rusage usage;
    if (::getrusage(RUSAGE_SELF, &usage) == 0)
        counters.pageFaultCount = static_cast<uint32_t>(usage.ru_minflt + usage.ru_majflt);
    return true;
}

float GetUsedMemoryKB()
{
    SProcessMemoryCounters counters;
    // If the reading fails, the fresh record still holds 0, and so does the answer.
    GetMemoryCounters(counters);
    return static_cast<float>(counters.workingSetSize) * BYTES_TO_KB;
}

float CMemoryMeter::GetGrowthKB()
{
    GetMemoryCounters(m_current);
    // Unsigned subtraction survives a wrapped counter: from 4294963200 to 4096 is 8192, or 8 KB.
    m_lastGrowth = static_cast<int32_t>(m_current.workingSetSize - m_start.workingSetSize);
    return GetLastGrowthKB();
}

float CMemoryMeter::GetLastGrowthKB() const
{
    return static_cast<float>(m_lastGrowth) * BYTES_TO_KB;
}
