// Test helper: a logger that keeps every entry while the recorder lives.
#pragma once

#include "engine/platform/log.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graphicstest {

struct SLogLine
{
    uint32_t channel;
    std::string text;
};

// Installs its logger on construction and removes it on destruction. Ownership goes to SetLogger
// and only a plain pointer stays here, so the entries can be read only while that logger remains
// installed.
class CLogRecorder
{
public:
    CLogRecorder()
    {
        auto logger = std::make_unique<CKeepingLogger>();
        // Taken before the move, which leaves the unique_ptr null.
        m_logger = logger.get();
        SetLogger(std::move(logger));
    }
    ~CLogRecorder() { SetLogger(nullptr); }

    // A copy would, when destroyed, remove the logger that the first recorder still reads from.
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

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

private:
    class CKeepingLogger final : public CLogger
    {
    public:
        // Keeps the channel and the text; the two middle arguments are dropped.
        void Write(uint32_t channel, const std::string&, int32_t, const std::string& text) override
        {
            lines.push_back({channel, text});
        }
        std::vector<SLogLine> lines;
    };

    CKeepingLogger* m_logger;
};

} // namespace graphicstest
