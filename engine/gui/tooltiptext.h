// The text of a tooltip: a header, a body, two small integers and a flag.
// Every tooltip builder (and every popup, for its elements) returns one; the
// tooltip window decides what the integers and the flag mean.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class CTooltipText
{
public:
    // Empty texts, integers 0 and the flag set.
    CTooltipText() = default;

    const std::string& GetHeader() const { return m_header; }
    void SetHeader(std::string header) { m_header = std::move(header); }
    const std::string& GetBody() const { return m_body; }
    void SetBody(std::string body) { m_body = std::move(body); }

    int16_t GetFirstValue() const { return m_firstValue; }
    void SetFirstValue(int16_t value) { m_firstValue = value; }
    int16_t GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(int16_t value) { m_secondValue = value; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    std::string m_header;
    std::string m_body;
    int16_t m_firstValue = 0;
    int16_t m_secondValue = 0;
    bool m_flag = true;
};
