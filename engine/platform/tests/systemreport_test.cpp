/*
 * Checks the text of the system report: the rounding of memory, the order and wording of the
 * lines, and that a query of the running machine fills in the main fields.
 */
#include "engine/platform/systemreport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sixty-four bits wide so that products such as 4096 * MB, which is 2^32, do not wrap.
constexpr uint64_t MB = 1024 * 1024;

TEST(SystemReport, MemoryIsRoundedUpToSixteenMegabytes)
{
    EXPECT_EQ(ReportedMemoryMegabytes(2048 * MB), 2048u);
    // 1000 is 62.5 blocks of 16, so it goes up to 63 blocks, 1008. Exact multiples and 0 stay as
    // they are.
    EXPECT_EQ(ReportedMemoryMegabytes(1000 * MB), 1008u);
    EXPECT_EQ(ReportedMemoryMegabytes(4096 * MB - 1), 4096u);
    EXPECT_EQ(ReportedMemoryMegabytes(64 * 1024 * MB), 65536u);
    EXPECT_EQ(ReportedMemoryMegabytes(0), 0u);
}

TEST(SystemReport, LinesInTheirOrder)
{
    SSystemReport report;
    report.totalPhysicalMemory = 2048 * MB;
    report.processorSpeed = 2400;
    report.processorCount = 8;
    report.processorArchitecture = PROCESSOR_ARCHITECTURE_X64;
    // The blank at the end belongs to the name; the version is joined on with nothing in between.
    report.osName = "Linux ";
    report.osVersion = "6.1.0";
    // Only the low 16 bits are printed: 0x12345 gives 0x2345, which is 9029.
    report.osBuild = 0x12345;
    EXPECT_EQ(FormatSystemReport(report), (std::vector<std::string>{
                                              "System memory:   2048MB\n",
                                              "CPU speed:       2400MHz\n",
                                              "Number of processors: 8\n",
                                              "CPU type: x64\n",
                                              "OS: Linux 6.1.0    Build: 9029\n",
                                          }));
}

TEST(SystemReport, ProcessorTypesAndAMissingSystemName)
{
    const std::pair<int32_t, const char*> types[] = {
        {PROCESSOR_ARCHITECTURE_X86, "CPU type: x86\n"},
        {PROCESSOR_ARCHITECTURE_ITANIUM, "CPU type: Intel Itanium\n"},
        {PROCESSOR_ARCHITECTURE_X64, "CPU type: x64\n"},
        {12, "CPU type: Unknown\n"},
    };
    for (const auto& [architecture, line] : types) {
        SSystemReport report;
        report.processorArchitecture = architecture;
        const std::vector<std::string> lines = FormatSystemReport(report);
        // With no system name the OS line is left out, so four lines remain and the processor type
        // is the last. The assertion also guards the index below.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3], line);
    }
}

TEST(SystemReport, ThisMachineIsDescribed)
{
    const SSystemReport report = QuerySystemReport();
    EXPECT_GT(report.totalPhysicalMemory, 0u);
    EXPECT_GT(report.processorCount, 0);
    EXPECT_FALSE(report.osName.empty());
}

} // namespace
