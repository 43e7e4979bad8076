#include "engine/graphics/device/matrix4.h"

#include "engine/graphics/device/viewportrect.h"

#include <cmath>

void CMatrix4::SetIdentity()
{
    SetDiagonal(1.0f);
}

void CMatrix4::SetDiagonal(float value)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = row == column ? value : 0.0f;
}

void CMatrix4::SetRows(const CVector4& row0, const CVector4& row1, const CVector4& row2, const CVector4& row3)
{
    const CVector4* rows[4] = {&row0, &row1, &row2, &row3};
    for (int row = 0; row < 4; ++row) {
        m[row][0] = rows[row]->x;
        m[row][1] = rows[row]->y;
        m[row][2] = rows[row]->z;
        m[row][3] = rows[row]->w;
    }
}

CMatrix4& CMatrix4::Multiply(const CMatrix4& other, CMatrix4& output) const
{
    CMatrix4 product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            product.m[row][column] = m[row][0] * other.m[0][column] + m[row][1] * other.m[1][column] +
                                     m[row][2] * other.m[2][column] + m[row][3] * other.m[3][column];
    output = product;
    return output;
}

void CMatrix4::Scale(float sx, float sy, float sz)
{
    for (auto& row : m) {
        row[0] *= sx;
        row[1] *= sy;
        row[2] *= sz;
    }
}

void CMatrix4::RotateAboutZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int row = 0; row < 3; ++row) {
        const float x = m[row][0];
        const float y = m[row][1];
        m[row][0] = x * c - y * s;
        m[row][1] = x * s + y * c;
    }
}

void CMatrix4::SetAxisRotation(float angle, float x, float y, float z)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    SetRows({c + x * x * t, x * y * t - z * s, x * z * t + y * s, 0.0f},
            {x * y * t + z * s, c + y * y * t, y * z * t - x * s, 0.0f},
            {x * z * t - y * s, y * z * t + x * s, c + z * z * t, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
}

void CMatrix4::SetRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    SetRows({c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
}

CVector4 CMatrix4::Transform(const CVector4& v) const
{
    CVector4 out;
    float* components[4] = {&out.x, &out.y, &out.z, &out.w};
    for (int row = 0; row < 4; ++row)
        *components[row] = m[row][0] * v.x + m[row][1] * v.y + m[row][2] * v.z + m[row][3] * v.w;
    return out;
}

CMatrix4 operator*(const CMatrix4& a, const CMatrix4& b)
{
    CMatrix4 product;
    a.Multiply(b, product);
    return product;
}

CVector4 CVector4::TransformedBy(const CMatrix4& matrix) const
{
    const auto& r = matrix.m;
    return {x * r[0][0] + y * r[1][0] + z * r[2][0] + w * r[3][0],
            x * r[0][1] + y * r[1][1] + z * r[2][1] + w * r[3][1],
            x * r[0][2] + y * r[1][2] + z * r[2][2] + w * r[3][2],
            x * r[0][3] + y * r[1][3] + z * r[2][3] + w * r[3][3]};
}

void CVector4::Transform(const CMatrix4& matrix)
{
    *this = TransformedBy(matrix);
}

CMatrix4 MatrixTranslation(float x, float y, float z)
{
    CMatrix4 result;
    result.m[3][0] = x;
    result.m[3][1] = y;
    result.m[3][2] = z;
    return result;
}

CMatrix4 MatrixScaling(float sx, float sy, float sz)
{
    CMatrix4 result;
    result.m[0][0] = sx;
    result.m[1][1] = sy;
    result.m[2][2] = sz;
    return result;
}

CMatrix4 MatrixRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CMatrix4 result;
    result.m[1][1] = c;
    result.m[1][2] = s;
    result.m[2][1] = -s;
    result.m[2][2] = c;
    return result;
}

CMatrix4 MatrixRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CMatrix4 result;
    result.m[0][0] = c;
    result.m[0][2] = -s;
    result.m[2][0] = s;
    result.m[2][2] = c;
    return result;
}

CMatrix4 MatrixRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CMatrix4 result;
    result.m[0][0] = c;
    result.m[0][1] = s;
    result.m[1][0] = -s;
    result.m[1][1] = c;
    return result;
}

// The product Z(roll) x X(pitch) x Y(yaw), written out.
CMatrix4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    const float sy = std::sin(yaw);
    const float cy = std::cos(yaw);
    const float sp = std::sin(pitch);
    const float cp = std::cos(pitch);
    const float sr = std::sin(roll);
    const float cr = std::cos(roll);
    CMatrix4 result;
    result.m[0][0] = sr * sp * sy + cr * cy;
    result.m[0][1] = sr * cp;
    result.m[0][2] = sr * sp * cy - cr * sy;
    result.m[1][0] = cr * sp * sy - sr * cy;
    result.m[1][1] = cr * cp;
    result.m[1][2] = cr * sp * cy + sr * sy;
    result.m[2][0] = cp * sy;
    result.m[2][1] = -sp;
    result.m[2][2] = cp * cy;
    return result;
}

CMatrix4 MatrixTranspose(const CMatrix4& matrix)
{
    CMatrix4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[row][column] = matrix.m[column][row];
    return result;
}

// The adjugate divided by the determinant, the cofactors built from the 2x2
// minors of the top two and the bottom two rows.
std::optional<CMatrix4> MatrixInverse(const CMatrix4& matrix)
{
    const auto& a = matrix.m;
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    const float determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (determinant == 0.0f)
        return std::nullopt;
    const float scale = 1.0f / determinant;

    CMatrix4 result;
    auto& r = result.m;
    r[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * scale;
    r[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * scale;
    r[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * scale;
    r[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * scale;
    r[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * scale;
    r[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * scale;
    r[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * scale;
    r[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * scale;
    r[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * scale;
    r[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * scale;
    r[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * scale;
    r[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * scale;
    r[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * scale;
    r[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * scale;
    r[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * scale;
    r[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * scale;
    return result;
}

CMatrix4 MatrixPerspectiveFovLH(float fieldOfViewY, float aspect, float nearPlane, float farPlane)
{
    const float yScale = 1.0f / std::tan(fieldOfViewY / 2.0f);
    const float xScale = yScale / aspect;
    const float depth = farPlane - nearPlane;
    CMatrix4 result;
    result.SetDiagonal(0.0f);
    result.m[0][0] = xScale;
    result.m[1][1] = yScale;
    result.m[2][2] = farPlane / depth;
    result.m[2][3] = 1.0f;
    result.m[3][2] = -nearPlane * farPlane / depth;
    return result;
}

CMatrix4 MatrixLookAtLH(const CVector3& eye, const CVector3& target, const CVector3& up)
{
    const CVector3 zAxis = Vec3Normalize(target - eye);
    const CVector3 xAxis = Vec3Normalize(Cross(up, zAxis));
    const CVector3 yAxis = Cross(zAxis, xAxis);
    CMatrix4 result;
    result.SetRows({xAxis.x, yAxis.x, zAxis.x, 0.0f}, {xAxis.y, yAxis.y, zAxis.y, 0.0f},
                   {xAxis.z, yAxis.z, zAxis.z, 0.0f}, {-Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1.0f});
    return result;
}

CMatrix4 MatrixOrthoLH(float width, float height, float nearPlane, float farPlane)
{
    CMatrix4 result;
    result.m[0][0] = 2.0f / width;
    result.m[1][1] = 2.0f / height;
    result.m[2][2] = 1.0f / (farPlane - nearPlane);
    result.m[3][2] = nearPlane / (nearPlane - farPlane);
    return result;
}

CMatrix4 MatrixOrthoRH(float width, float height, float nearPlane, float farPlane)
{
    CMatrix4 result;
    result.m[0][0] = 2.0f / width;
    result.m[1][1] = 2.0f / height;
    result.m[2][2] = 1.0f / (nearPlane - farPlane);
    result.m[3][2] = nearPlane / (nearPlane - farPlane);
    return result;
}

CMatrix4 MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    CMatrix4 result;
    result.m[0][0] = 2.0f / (right - left);
    result.m[1][1] = 2.0f / (top - bottom);
    result.m[2][2] = 1.0f / (farPlane - nearPlane);
    result.m[3][0] = (left + right) / (left - right);
    result.m[3][1] = (top + bottom) / (bottom - top);
    result.m[3][2] = nearPlane / (nearPlane - farPlane);
    return result;
}

CVector4 Vec3Transform(const CVector3& v, const CMatrix4& matrix)
{
    return CVector4{v.x, v.y, v.z, 1.0f}.TransformedBy(matrix);
}

CVector3 Vec3TransformCoord(const CVector3& v, const CMatrix4& matrix)
{
    const CVector4 h = Vec3Transform(v, matrix);
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

std::optional<CVector3> Vec3Unproject(const CVector3& point, const CViewportRect& viewport,
                                      const CMatrix4& projection, const CMatrix4& view, const CMatrix4& world)
{
    const std::optional<CMatrix4> inverse = MatrixInverse(world * view * projection);
    if (!inverse)
        return std::nullopt;
    const CVector3 clip{
        2.0f * (point.x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.width) - 1.0f,
        1.0f - 2.0f * (point.y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.height),
        (point.z - viewport.minZ) / (viewport.maxZ - viewport.minZ)};
    return Vec3TransformCoord(clip, *inverse);
}

CVector3 RotatePoint(float x, float y, float z, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {x * c - y * s, y * c + x * s, z};
}
