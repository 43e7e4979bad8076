// The data of a line graph of the ledger (income over time and the like):
// series of integer points, the labels of the two axes, the value range of
// every point, and after Finish each point's position in the plot area. The
// ranges are rounded so that each divides into four equal integer steps:
// the vertical one out to multiples of 4, the horizontal one from its
// smallest x up to a range that is a multiple of 4.
//
// A range of 0 (every point at one x, or every value one multiple of 4)
// places its points in the middle of that axis.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One series: its points (x usually a time, y a value), the screen points
// Finish appends, and what the ledger draws it with.
struct CGraphSeries
{
    using Point = std::pair<int32_t, int32_t>;

    std::vector<Point> points;
    std::vector<Point> screenPoints;
    std::string name;
    // A8R8G8B8.
    uint32_t colour = 0xFFFFFFFFu;
    int32_t flags = 0;
};

class CGraphData
{
public:
    // Appends the series and widens the range by its points. The first
    // series with points starts the range; a series without points starts
    // none.
    void AddSeries(const CGraphSeries& series);
    void AddXLabel(const std::string& label) { m_xLabels.push_back(label); }
    void AddYLabel(const std::string& label) { m_yLabels.push_back(label); }
    // The plot area in pixels, before Finish.
    void SetSize(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    // Rounds the ranges and appends every series' screen points (y grows
    // downward: the largest values at the top).
    void Finish();

    const std::vector<CGraphSeries>& GetSeries() const { return m_series; }
    const std::vector<std::string>& GetXLabels() const { return m_xLabels; }
    const std::vector<std::string>& GetYLabels() const { return m_yLabels; }
    int32_t GetXMin() const { return m_xMin; }
    int32_t GetXMax() const { return m_xMax; }
    int32_t GetYMin() const { return m_yMin; }
    int32_t GetYMax() const { return m_yMax; }
    int32_t GetYTop() const { return m_yTop; }
    int32_t GetYBottom() const { return m_yBottom; }
    int32_t GetXLeft() const { return m_xLeft; }
    int32_t GetXRight() const { return m_xRight; }

private:
    std::vector<CGraphSeries> m_series;
    std::vector<std::string> m_xLabels;
    std::vector<std::string> m_yLabels;
    bool m_hasRange = false;
    int32_t m_xMax = 0;
    int32_t m_xMin = 0;
    int32_t m_yMax = 0;
    int32_t m_yMin = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_yTop = 0;
    int32_t m_yBottom = 0;
    int32_t m_xRight = 0;
    int32_t m_xLeft = 0;
};
