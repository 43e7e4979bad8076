// A 3x3 single-precision matrix, stored row by row: the rotation or scale
// part of a CMatrix4. Vectors are rows and are transformed as v x M, so
// transforming the first three rows of a model matrix by a rotation turns the
// model after its own transform.
#pragma once

#include "engine/graphics/device/vector3.h"

struct CMatrix3
{
    // Row-major: m[row][column].
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    friend constexpr bool operator==(const CMatrix3&, const CMatrix3&) = default;

    // The diagonal becomes the value and everything else 0 (1 gives identity).
    void SetDiagonal(float value);
    // Rotations by an angle in radians, equal to the upper-left 3x3 of the
    // Direct3D rotation matrices: rows (1, 0, 0), (0, cos, sin), (0, -sin, cos).
    void SetRotationX(float angle);
    // Rows (cos, 0, -sin), (0, 1, 0), (sin, 0, cos).
    void SetRotationY(float angle);
    // Rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    void SetRotationZ(float angle);
};

static_assert(sizeof(CMatrix3) == 9 * sizeof(float));
