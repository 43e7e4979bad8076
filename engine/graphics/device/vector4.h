// A four-component vector of single-precision floats, laid out x, y, z, w:
// a homogeneous point, a plane-like quadruple or one row of a CMatrix4.
#pragma once

struct CMatrix4;

struct CVector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    friend constexpr bool operator==(const CVector4&, const CVector4&) = default;

    // v x M, the vector taken as a row, all four components transformed.
    CVector4 TransformedBy(const CMatrix4& matrix) const;
    // v = v x M in place.
    void Transform(const CMatrix4& matrix);
};

static_assert(sizeof(CVector4) == 4 * sizeof(float));
