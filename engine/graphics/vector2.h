// A two-component vector of single-precision floats, laid out x, y.
#pragma once

#include <cmath>

struct CVector2
{
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr bool operator==(const CVector2&, const CVector2&) = default;
};

static_assert(sizeof(CVector2) == 2 * sizeof(float));

// The vector scaled to length 1; the zero vector stays zero.
inline CVector2 Vec2Normalize(const CVector2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f)
        return {};
    return {v.x / length, v.y / length};
}
