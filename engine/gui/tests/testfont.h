// A font whose glyphs are all 8 pixels wide with a line height of 16, so that
// text layouts can be worked out by hand. It draws nothing.
#pragma once

#include "engine/graphics/font.h"

#include <algorithm>
#include <string>

namespace guitest
{

class CTestFont final : public CFont
{
public:
    static constexpr int32_t GLYPH_WIDTH = 8;
    static constexpr int32_t LINE_HEIGHT = 16;

    void DrawText(const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                  std::array<int32_t, 2>&) override
    {
    }
    int32_t GetTextHeight(const std::string& text) override
    {
        return LINE_HEIGHT * static_cast<int32_t>(1 + std::count(text.begin(), text.end(), '\n'));
    }
    // The widest line.
    int32_t GetTextWidth(const std::string& text) override
    {
        size_t widest = 0;
        size_t start = 0;
        for (size_t feed = text.find('\n');; feed = text.find('\n', start)) {
            const size_t end = feed == std::string::npos ? text.size() : feed;
            widest = std::max(widest, end - start);
            if (feed == std::string::npos)
                break;
            start = feed + 1;
        }
        return GLYPH_WIDTH * static_cast<int32_t>(widest);
    }
    int32_t GetFontSize() const override { return LINE_HEIGHT; }
    int32_t GetCharWidth() override { return GLYPH_WIDTH; }
};

} // namespace guitest
