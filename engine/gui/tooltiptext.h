// The text of a tooltip: a header, a body, two small integers and a flag.
// Every tooltip builder (and every popup, for its elements) returns one; the
// tooltip window decides what the integers and the flag mean. Builders that
// place the tooltip themselves give an anchor point (x, y) and the flag: set
// for a tooltip below the point, clear for one above it.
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
    // Neither a header nor a body: nothing to show.
    bool IsEmpty() const { return m_header.empty() && m_body.empty(); }

    int16_t GetFirstValue() const { return m_firstValue; }
    void SetFirstValue(int16_t value) { m_firstValue = value; }
    int16_t GetSecondValue() const { return m_secondValue; }
    void SetSecondValue(int16_t value) { m_secondValue = value; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    // A box beside a window: when it does not fit right of its anchor on
    // the screen, it stands with its right edge at this x (screen pixels)
    // instead. Negative: no such place.
    int16_t GetLeftAlternative() const { return m_leftAlternative; }
    void SetLeftAlternative(int16_t x) { m_leftAlternative = x; }

    // How far below an element's point a tooltip anchored at it stands, and
    // the share of the screen's height below which it stands above instead.
    static constexpr int32_t BELOW_ELEMENT = 64;
    static constexpr float LOW_SHARE = 0.8f;
    // Anchors the tooltip at an element's point on a screen of that height:
    // a point lower than 0.8 of the height is kept with the flag cleared (the
    // tooltip stands above it); any other, exactly 0.8 too, is moved 64
    // pixels down with the flag set.
    void AnchorAtElement(int32_t x, int32_t y, int32_t screenHeight)
    {
        m_firstValue = static_cast<int16_t>(x);
        if (static_cast<float>(y) > LOW_SHARE * static_cast<float>(screenHeight)) {
            m_secondValue = static_cast<int16_t>(y);
            m_flag = false;
        } else {
            m_secondValue = static_cast<int16_t>(y + BELOW_ELEMENT);
            m_flag = true;
        }
    }

private:
    std::string m_header;
    std::string m_body;
    int16_t m_firstValue = 0;
    int16_t m_secondValue = 0;
    bool m_flag = true;
    int16_t m_leftAlternative = -1;
};
