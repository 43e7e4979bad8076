// The engine's 4x4 transform and the Direct3D-convention builders around it.
//
// Conventions, binding for every transform in the engine:
// - Vectors are rows: a point is transformed as v' = v x M, and a product
//   A x B applies A first (world x view x projection).
// - The translation lies in the fourth row (m[3][0..2], elements 12 to 14 in
//   storage order).
// - Perspective and look-at views are left-handed (+z into the screen, y up);
//   the orthographic builders exist in both hands. Projections map depth to
//   0..1 (Direct3D clip space).
//
// Memory layout: 16 floats, row by row (m00 m01 m02 m03 m10 ... m33), no
// padding. A matrix is uploaded to a shader unchanged (OpenGL: transpose
// flag false); the shader then sees the transpose and computes `M * v`,
// which is exactly v x M. Products are formed on the CPU in the order above.
//
// All arithmetic is single precision, one rounding per operation as
// written; nothing normalises, orthogonalises or checks its input.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/graphics/device/vector4.h"

#include <optional>

struct CViewportRect;

struct CMatrix4
{
    // Row-major: m[row][column]. A new matrix is the identity.
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                     {0.0f, 1.0f, 0.0f, 0.0f},
                     {0.0f, 0.0f, 1.0f, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}};

    friend constexpr bool operator==(const CMatrix4&, const CMatrix4&) = default;

    void SetIdentity();
    // Every element 0 except the four diagonal ones, which become the value.
    void SetDiagonal(float value);
    void SetRows(const CVector4& row0, const CVector4& row1, const CVector4& row2, const CVector4& row3);
    CVector4 GetRow(int row) const { return {m[row][0], m[row][1], m[row][2], m[row][3]}; }

    // output = this x other. The product is complete before the output is
    // written, so the output may be this matrix or the other.
    CMatrix4& Multiply(const CMatrix4& other, CMatrix4& output) const;
    // this = this x diag(sx, sy, sz, 1): each row's x, y, z scaled, w kept.
    void Scale(float sx, float sy, float sz);
    // Turns the first three rows (as vectors) by the rotation about z; the
    // fourth row is kept, so the object turns in place.
    void RotateAboutZ(float angle);
    // The rotation by the angle (radians) about the axis (x, y, z), written
    // for column vectors: Transform turns a vector with it.
    void SetAxisRotation(float angle, float x, float y, float z);
    // The rotation about y with rows (c, 0, -s), (0, 1, 0), (s, 0, c), for
    // column vectors as above.
    void SetRotationY(float angle);
    // The vector whose component i is row i dotted with v (the matrix times
    // the vector taken as a column).
    CVector4 Transform(const CVector4& v) const;

    // The 16 floats in storage order, for upload.
    const float* GetData() const { return &m[0][0]; }
};

static_assert(sizeof(CMatrix4) == 16 * sizeof(float));

CMatrix4 operator*(const CMatrix4& a, const CMatrix4& b);

// Builders, equal to the Direct3D utility functions of the same name.
CMatrix4 MatrixTranslation(float x, float y, float z);
CMatrix4 MatrixScaling(float sx, float sy, float sz);
CMatrix4 MatrixRotationX(float angle);
CMatrix4 MatrixRotationY(float angle);
CMatrix4 MatrixRotationZ(float angle);
// Roll about z first, then pitch about x, then yaw about y.
CMatrix4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
CMatrix4 MatrixTranspose(const CMatrix4& matrix);
// Null when the determinant is 0.
std::optional<CMatrix4> MatrixInverse(const CMatrix4& matrix);

// Left-handed perspective: vertical field of view in radians, aspect =
// width / height; depth nearPlane maps to 0 and farPlane to 1.
CMatrix4 MatrixPerspectiveFovLH(float fieldOfViewY, float aspect, float nearPlane, float farPlane);
// Left-handed view from the eye towards the target with the given up.
CMatrix4 MatrixLookAtLH(const CVector3& eye, const CVector3& target, const CVector3& up);
CMatrix4 MatrixOrthoLH(float width, float height, float nearPlane, float farPlane);
CMatrix4 MatrixOrthoRH(float width, float height, float nearPlane, float farPlane);
CMatrix4 MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float nearPlane, float farPlane);

// (x, y, z, 1) x M divided by the resulting w.
CVector3 Vec3TransformCoord(const CVector3& v, const CMatrix4& matrix);
// (x, y, z, 1) x M, w kept.
CVector4 Vec3Transform(const CVector3& v, const CMatrix4& matrix);
// The point turned about the z axis: (x cos a - y sin a, y cos a + x sin a,
// z); screen objects turn their quads and hit-test points with it.
CVector3 RotatePoint(float x, float y, float z, float angle);
// The world point of a screen point (x, y in pixels of the viewport's back
// buffer, z in its depth range): the inverse of world x view x projection
// applied to the point in clip space. Null when that product has no inverse.
std::optional<CVector3> Vec3Unproject(const CVector3& point, const CViewportRect& viewport,
                                      const CMatrix4& projection, const CMatrix4& view, const CMatrix4& world);
