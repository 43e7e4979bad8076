// Test helper: installs a logger that keeps every entry for the lifetime of
// the capture, then installs none again.
#pragma once

#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platformtest
{
struct SLogLine
{
    uint32_t channel;
    std::string text;

    bool operator==(const SLogLine&) const = default;
};

// How a failing expectation shows a line.
inline void PrintTo(const SLogLine& line, std::ostream* out)
{
    *out << line.channel << ":" << ::testing::PrintToString(line.text);
}

class CLogCapture
{
public:
    CLogCapture()
    {
        auto logger = std::make_unique<CKeepingLogger>();
        m_logger = logger.get();
        SetLogger(std::move(logger));
    }
    ~CLogCapture() { SetLogger(nullptr); }

    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    const std::vector<SLogLine>& GetLines() const { return m_logger->lines; }
    void Clear() { m_logger->lines.clear(); }

    // Whether an entry of the channel holds the text.
    bool Contains(uint32_t channel, const std::string& text) const
    {
        for (const SLogLine& line : m_logger->lines)
            if (line.channel == channel && line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The texts of the entries on one channel, in order.
    std::vector<std::string> GetTexts(uint32_t channel) const
    {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_logger->lines)
            if (line.channel == channel)
                texts.push_back(line.text);
        return texts;
    }

private:
    class CKeepingLogger final : public CLogger
    {
    public:
        void Write(uint32_t channel, const std::string&, int32_t, const std::string& text) override
        {
            lines.push_back({channel, text});
        }
        std::vector<SLogLine> lines;
    };

    CKeepingLogger* m_logger;
};
} // namespace platformtest
