// The integer point of map and screen positions. A plain value; points that
// are read from and written to scripts go through the script reader's and
// writer's point operations.
#pragma once

#include <cstdint>

class CPoint
{
public:
    int32_t x = 0;
    int32_t y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}

    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;

    // Coordinates come from data files: sums wrap around in 32 bits rather
    // than overflow.
    constexpr CPoint& operator+=(const CPoint& other)
    {
        x = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(other.x));
        y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(other.y));
        return *this;
    }
    constexpr CPoint& operator-=(const CPoint& other)
    {
        x = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(other.x));
        y = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(other.y));
        return *this;
    }
    friend constexpr CPoint operator+(CPoint a, const CPoint& b) { return a += b; }
    friend constexpr CPoint operator-(CPoint a, const CPoint& b) { return a -= b; }
};
