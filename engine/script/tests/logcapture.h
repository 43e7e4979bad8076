// Test helper: installs a logger that keeps every entry for the lifetime of
// the capture, then installs none again.
#pragma once

#include "engine/platform/log.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scripttest
{
struct SLogLine
{
    uint32_t channel;
    std::string text;
};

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
} // namespace scripttest
