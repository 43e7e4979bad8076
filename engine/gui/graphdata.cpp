/*
 * Gathers series of points while widening one value range over them, then rounds that range and
 * maps the points into pixels of the plot area. Finish works from the range and size set before it
 * and appends its results, so it belongs once, after the last AddSeries and SetSize; a second call
 * would add each screen point again.
 */
#include "engine/gui/graphdata.h"

#include <algorithm>

namespace {

// Rounded to multiples of 4 toward plus and minus infinity.
int64_t RoundUpTo4(int64_t value)
{
    // A C++ remainder takes the sign of its dividend, so the second modulo brings it into 0 to 3:
    // -5 gives 3 and rounds up to -4.
    const int64_t remainder = ((value % 4) + 4) % 4;
    return remainder == 0 ? value : value + (4 - remainder);
}

int64_t RoundDownTo4(int64_t value)
{
    return value - ((value % 4) + 4) % 4;
}

// The value's share of the range.
double Share(int64_t value, int64_t low, int64_t high)
{
    return static_cast<double>(value - low) / static_cast<double>(high - low);
}

int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

void CGraphData::AddSeries(const CGraphSeries& series)
{
    if (!m_hasRange && !series.points.empty()) {
        m_xMax = m_xMin = series.points.front().first;
        m_yMax = m_yMin = series.points.front().second;
        m_hasRange = true;
    }
    m_series.push_back(series);
    for (const auto& [x, y] : series.points) {
        m_xMax = std::max(m_xMax, x);
        m_xMin = std::min(m_xMin, x);
        m_yMax = std::max(m_yMax, y);
        m_yMin = std::min(m_yMin, y);
    }
}

void CGraphData::Finish()
{
    const int64_t top = RoundUpTo4(m_yMax);
    const int64_t bottom = RoundDownTo4(m_yMin);
    const int64_t left = m_xMin;
    // The width is rounded, not the edge: x from 3 to 12 gives 9, rounded to 12, so right is 15.
    const int64_t right = RoundUpTo4(static_cast<int64_t>(m_xMax) - left) + left;
    m_yTop = Clamp32(top);
    m_yBottom = Clamp32(bottom);
    m_xLeft = Clamp32(left);
    m_xRight = Clamp32(right);
    for (CGraphSeries& series : m_series)
        for (const auto& [x, y] : series.points) {
            const double width = m_width;
            const double height = m_height;
            const int32_t screenX =
                right == left ? m_width / 2 : static_cast<int32_t>(Share(x, left, right) * width);
            const int32_t screenY =
                top == bottom ? m_height / 2 : static_cast<int32_t>(height - Share(y, bottom, top) * height);
            series.screenPoints.emplace_back(screenX, screenY);
        }
}
