// Test helper: the log channels every program has from its start, with their
// names.
#pragma once

#include <cstdint>

namespace platformtest
{
// Pairs a channel number with the name expected for it; the table below is constant data for tests
// to walk.
struct SLogChannelName
{
    uint32_t id;
    const char* name;
};

// The ids are neither sorted nor contiguous, running from 0 up to 0x10005, so an entry has to be
// found by comparing ids, not by indexing.
inline constexpr SLogChannelName kProgramLogChannels[] = {
    {0x10000, "Setup"},           {0x10001, "AI"},
    {0x10002, "Game"},            {0x10003, "Error"},
    {0x10004, "Memory"},          {0x10005, "Timing"},
    {0, "Kernel Debug"},          {1, "Kernel Coarse"},
    {2, "Kernel Fine"},           {3, "Kernel Release"},
    {0x1000, "Kestrowind Error"}, {0x301, "Messaging debug"},
    {0x302, "Application debug"}, {0x101, "System Debug"},
    {0x102, "System Coarse"},     {0x104, "Clock Debug"},
    {0x105, "Clock Coarse"},      {0x106, "Clock Fine"},
    {0x107, "System Interface"},  {4, "Metaserver"},
    {5, "Random"},                {0xF00D, "Text warnings"},
};
} // namespace platformtest
