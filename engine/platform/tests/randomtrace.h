// Test helper: reading the random trace that the synchronised generator
// writes on the random log channel while its trace is enabled.
#pragma once

#include <string>

namespace platformtest
{
// The draw a line of the random trace records, as ":<trace number>"; empty
// for the trace's other lines. Whole-number draws are traced as
// ":<number>", fraction draws as "Random called from <number> <value>".
inline std::string TracedDraw(const std::string& line)
{
    if (!line.empty() && line[0] == ':')
        return line.substr(0, line.find('\n'));
    const std::string fraction = "Random called from ";
    if (line.compare(0, fraction.size(), fraction) == 0)
        return ":" + line.substr(fraction.size(), line.find(' ', fraction.size()) - fraction.size());
    return std::string();
}
} // namespace platformtest
