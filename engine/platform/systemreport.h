// The machine as the system report at start-up describes it: physical
// memory, processor speed, count and kind, and the operating system. The
// settings log it on the system channel when they are loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The processor architectures the report names.
constexpr int32_t PROCESSOR_ARCHITECTURE_X86 = 0;
constexpr int32_t PROCESSOR_ARCHITECTURE_ITANIUM = 6;
constexpr int32_t PROCESSOR_ARCHITECTURE_X64 = 9;
constexpr int32_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

struct SSystemReport
{
    uint64_t totalPhysicalMemory = 0; // bytes
    int32_t processorSpeed = 0;       // MHz; 0 when the system does not say
    int32_t processorCount = 0;
    int32_t processorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
    // Without a system name the report leaves the OS line out.
    std::string osName;    // with a blank at its end, e.g. "Linux "
    std::string osVersion; // the release, e.g. "6.1.0-18-amd64"
    uint32_t osBuild = 0;  // the kernel's build number
};

// Reads the report from the running system. Quick: the processor speed is
// the one the kernel measured, not a timing of our own.
SSystemReport QuerySystemReport();

// Megabytes for the report: the whole megabytes of the byte count, rounded
// up to a multiple of 16 (2 GB gives 2048, 1000 MB gives 1008).
uint64_t ReportedMemoryMegabytes(uint64_t bytes);

// The report's lines, each ending with a line break, in the order they are
// logged.
std::vector<std::string> FormatSystemReport(const SSystemReport& report);

// Logs each line of the report on the system channel.
void LogSystemReport(const SSystemReport& report);
