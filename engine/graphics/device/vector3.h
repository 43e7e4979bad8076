// A three-component vector of single-precision floats, laid out x, y, z with
// no padding, so that arrays of them are handed to vertex buffers and shader
// parameters as they are. Points and directions use the same type; the
// engine's space is left-handed with y up.
//
// The arithmetic here is the plain single-precision kind, one rounding per
// operation as written, so that every machine computes the same results.
#pragma once

#include <cmath>

struct CMatrix3;

struct CVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Component-wise float comparison: a NaN component is never equal.
    friend constexpr bool operator==(const CVector3&, const CVector3&) = default;

    // v = v x M, the vector taken as a row.
    void Transform(const CMatrix3& matrix);

    // True when each of x, y and z differs from the other point's by strictly
    // less than the tolerance.
    bool IsNear(const CVector3& other, float tolerance) const
    {
        return std::fabs(x - other.x) < tolerance && std::fabs(y - other.y) < tolerance &&
               std::fabs(z - other.z) < tolerance;
    }

    constexpr CVector3 operator+(const CVector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr CVector3 operator-(const CVector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr CVector3 operator-() const { return {-x, -y, -z}; }
    constexpr CVector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr CVector3& operator+=(const CVector3& other) { return *this = *this + other; }
    constexpr CVector3& operator-=(const CVector3& other) { return *this = *this - other; }
};

static_assert(sizeof(CVector3) == 3 * sizeof(float));

constexpr float Dot(const CVector3& a, const CVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr CVector3 Cross(const CVector3& a, const CVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Length(const CVector3& v)
{
    return std::sqrt(Dot(v, v));
}

// The vector scaled to length 1; the zero vector stays zero.
inline CVector3 Vec3Normalize(const CVector3& v)
{
    const float length = Length(v);
    if (length == 0.0f)
        return {};
    return {v.x / length, v.y / length, v.z / length};
}

// The Catmull-Rom spline through p1 and p2 at s (0 gives p1, 1 gives p2),
// with p0 and p3 as the neighbouring control points.
constexpr CVector3 Vec3CatmullRom(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& p3,
                                  float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    auto component = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * s + (2.0f * a - 5.0f * b + 4.0f * c - d) * s2 +
                       (d - 3.0f * c + 3.0f * b - a) * s3);
    };
    return {component(p0.x, p1.x, p2.x, p3.x), component(p0.y, p1.y, p2.y, p3.y),
            component(p0.z, p1.z, p2.z, p3.z)};
}
