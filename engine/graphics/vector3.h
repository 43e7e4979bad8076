// A three-component vector of single-precision floats, laid out x, y, z.
#pragma once

struct CVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Component-wise float comparison: a NaN component is never equal.
    friend constexpr bool operator==(const CVector3&, const CVector3&) = default;
};
