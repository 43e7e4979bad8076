/*
 * Fills 3x3 matrices in place and multiplies row vectors by them; each setter replaces the whole
 * matrix, so rotations do not add up.
 */
#include "engine/graphics/matrix3.h"

#include <cmath>

void CMatrix3::SetDiagonal(float value)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m[row][column] = row == column ? value : 0.0f;
}

void CMatrix3::SetRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = {{{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}}};
}

void CMatrix3::SetRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = {{{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}}};
}

void CMatrix3::SetRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = {{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// All three sums use the old x, y and z, since the result is built before it is assigned. A
// quarter turn from SetRotationZ takes (1, 0, 0) to about (0, 1, 0).
void CVector3::Transform(const CMatrix3& matrix)
{
    const auto& r = matrix.m;
    *this = {x * r[0][0] + y * r[1][0] + z * r[2][0], x * r[0][1] + y * r[1][1] + z * r[2][1],
             x * r[0][2] + y * r[1][2] + z * r[2][2]};
}
