/*
 * Asks Linux for the machine's memory, processor and kernel facts and turns them into text lines
 * for the log. QuerySystemReport fills the structure, FormatSystemReport renders it without
 * touching the system, and LogSystemReport sends on each rendered line. A failed sysinfo or uname
 * call leaves the defaults of its fields in place, so the report can still be formatted.
 */
#include "engine/platform/systemreport.h"

#include "engine/platform/log.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr uint64_t MEGABYTE = 1024 * 1024;

int32_t ArchitectureOf(const std::string& machine)
{
    if (machine == "x86_64")
        return PROCESSOR_ARCHITECTURE_X64;
    if (machine == "ia64")
        return PROCESSOR_ARCHITECTURE_ITANIUM;
    // Takes i386, i486, i586 and i686 alike; the third position from the end may hold any
    // character.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86")
        return PROCESSOR_ARCHITECTURE_X86;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

// The speed the kernel measured at boot ("cpu MHz" of /proc/cpuinfo), else
// the processor's rated top speed; 0 when neither is known.
int32_t ReadProcessorSpeed()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind("cpu MHz", 0) != 0)
            continue;
        const size_t colon = line.find(':');
        // The cast drops the fraction: "2399.987" gives 2399. The first matching line decides, so
        // later processors are not looked at.
        if (colon != std::string::npos)
            return static_cast<int32_t>(std::strtod(line.c_str() + colon + 1, nullptr));
    }
    std::ifstream maximum("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long kilohertz = 0;
    // The file holds kilohertz, so 3600000 gives 3600. If it did not open, the extraction fails
    // and the result is 0.
    if (maximum >> kilohertz)
        return static_cast<int32_t>(kilohertz / 1000);
    return 0;
}

// The build number of the kernel's version text ("#1 SMP ..." gives 1).
uint32_t BuildNumberOf(const std::string& version)
{
    const size_t hash = version.find('#');
    if (hash == std::string::npos)
        return 0;
    return static_cast<uint32_t>(std::strtoul(version.c_str() + hash + 1, nullptr, 10));
}

} // namespace

SSystemReport QuerySystemReport()
{
    SSystemReport report;
    struct sysinfo memory {};
    // totalram counts units of mem_unit bytes; widening it first keeps the product from
    // overflowing a 32-bit long.
    if (::sysinfo(&memory) == 0)
        report.totalPhysicalMemory = static_cast<uint64_t>(memory.totalram) * memory.mem_unit;
    report.processorSpeed = ReadProcessorSpeed();
    report.processorCount = static_cast<int32_t>(::sysconf(_SC_NPROCESSORS_ONLN));
    struct utsname name {};
    if (::uname(&name) == 0) {
        report.processorArchitecture = ArchitectureOf(name.machine);
        report.osName = std::string(name.sysname) + " ";
        report.osVersion = name.release;
        report.osBuild = BuildNumberOf(name.version);
    }
    return report;
}

uint64_t ReportedMemoryMegabytes(uint64_t bytes)
{
    const uint64_t megabytes = bytes / MEGABYTE;
    // Adding 15 before the whole-number division rounds up: 1000 gives 1015 / 16 = 63, times 16 =
    // 1008, while 2048 stays 2048.
    return (megabytes + 15) / 16 * 16;
}

std::vector<std::string> FormatSystemReport(const SSystemReport& report)
{
    std::vector<std::string> lines;
    lines.push_back("System memory:   " + std::to_string(ReportedMemoryMegabytes(report.totalPhysicalMemory)) +
                    "MB\n");
    lines.push_back("CPU speed:       " + std::to_string(report.processorSpeed) + "MHz\n");
    lines.push_back("Number of processors: " + std::to_string(report.processorCount) + "\n");
    switch (report.processorArchitecture) {
    case PROCESSOR_ARCHITECTURE_X64: lines.emplace_back("CPU type: x64\n"); break;
    case PROCESSOR_ARCHITECTURE_ITANIUM: lines.emplace_back("CPU type: Intel Itanium\n"); break;
    case PROCESSOR_ARCHITECTURE_X86: lines.emplace_back("CPU type: x86\n"); break;
    default: lines.emplace_back("CPU type: Unknown\n"); break;
    }
    // Only the low 16 bits of the build number are printed, so 65537 would show as 1.
    if (!report.osName.empty())
        lines.push_back("OS: " + report.osName + report.osVersion + "    Build: " +
                        std::to_string(report.osBuild & 0xFFFF) + "\n");
    return lines;
}

void LogSystemReport(const SSystemReport& report)
{
    for (const std::string& line : FormatSystemReport(report))
        TARN_LOG(LOG_KERNEL_RELEASE) << line;
}
