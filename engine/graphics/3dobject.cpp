/*
 * Applies the transform operations of a 3D object to one shared local matrix and passes drawing on
 * to the object's type. Each setter takes the matrix from ChangeLocal and edits it in place, so
 * the result depends on the order of calls. The side of a multiplication decides the effect: a
 * factor on the right also moves the translation row, while one on the left works in the object's
 * own axes.
 */
#include "engine/graphics/3dobject.h"

#include "engine/graphics/objecttype.h"

namespace {

// Rows 0 to 2 of the matrix transformed by the rotation; row 3 kept.
void RotateUpperRows(CMatrix4& matrix, const CMatrix4& rotation)
{
    // Each new column is computed from all four old values of the row, so the results wait in a
    // temporary and are copied back only when the row is complete.
    for (int row = 0; row < 3; ++row) {
        float turned[4];
        for (int column = 0; column < 4; ++column)
            turned[column] = matrix.m[row][0] * rotation.m[0][column] + matrix.m[row][1] * rotation.m[1][column] +
                             matrix.m[row][2] * rotation.m[2][column] + matrix.m[row][3] * rotation.m[3][column];
        for (int column = 0; column < 4; ++column)
            matrix.m[row][column] = turned[column];
    }
}

// The rotation with the translation of `old` in its fourth row.
CMatrix4 KeepTranslation(CMatrix4 rotation, const CMatrix4& old)
{
    // The rotation comes by value, so a caller may pass its local matrix as `old` and then assign
    // the result to that same matrix.
    rotation.m[3][0] = old.m[3][0];
    rotation.m[3][1] = old.m[3][1];
    rotation.m[3][2] = old.m[3][2];
    rotation.m[3][3] = 1.0f;
    return rotation;
}

} // namespace

void C3DObject::Translate(const CVector3& offset)
{
    CMatrix4& local = ChangeLocal();
    local = local * MatrixTranslation(offset.x, offset.y, offset.z);
}

void C3DObject::Rotate(float rx, float ry, float rz)
{
    CMatrix4& local = ChangeLocal();
    RotateUpperRows(local, MatrixRotationX(rx));
    RotateUpperRows(local, MatrixRotationY(ry));
    RotateUpperRows(local, MatrixRotationZ(rz));
}

void C3DObject::SetRotationX(float angle)
{
    CMatrix4& local = ChangeLocal();
    local = KeepTranslation(MatrixRotationX(angle), local);
}

void C3DObject::SetRotationY(float angle)
{
    CMatrix4 rotation = MatrixRotationY(angle);
    // This scales all sixteen elements, the corner included: with a scale of 2, m[3][3] becomes 2
    // until KeepTranslation sets it back to 1. The scaling therefore has to come first.
    for (auto& row : rotation.m)
        for (float& element : row)
            element *= m_scale;
    CMatrix4& local = ChangeLocal();
    local = KeepTranslation(rotation, local);
}

void C3DObject::SetRotationZ(float angle)
{
    CMatrix4& local = ChangeLocal();
    local = KeepTranslation(MatrixRotationZ(angle), local);
}

void C3DObject::SetScale(float scale)
{
    m_scale = scale;
    CMatrix4& local = ChangeLocal();
    // With the scaling on the left only the upper three rows grow; an object at x = 10 stays at x
    // = 10.
    local = MatrixScaling(scale, scale, scale) * local;
}

void C3DObject::SetLocalTransform(const CMatrix4& matrix)
{
    ChangeLocal() = matrix;
}

void C3DObject::SetOrientation(float rx, float ry, float rz, const CVector3& position)
{
    // Starting from identity drops any earlier rotation, scale and position. Rotate leaves the
    // fourth row alone, so the translation that follows ends up exactly as the given position.
    ChangeLocal().SetIdentity();
    Rotate(rx, ry, rz);
    Translate(position);
}

void C3DObject::Transform(const CMatrix4& matrix)
{
    CMatrix4& local = ChangeLocal();
    local = local * matrix;
}

void C3DObject::SetGroup(int32_t group)
{
    m_group = group;
    // An object without a part list still keeps the group for GetGroup.
    if (RenderPartList* const parts = GetParts())
        for (CRenderPart* part : *parts)
            part->SetGroup(group);
}

void C3DObject::SetPosition3D(const CVector3& position)
{
    CMatrix4& local = ChangeLocal();
    local.m[3][0] = position.x;
    local.m[3][1] = position.y;
    local.m[3][2] = position.z;
    local.m[3][3] = 1.0f;
}

void C3DObject::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                     CBaseTexture* textureOverride)
{
    // Update runs even for an object without a type, and before the type draws.
    Update();
    if (m_type != nullptr)
        m_type->DrawInstance(graphics, device, world, value, frame, textureOverride);
}

void C3DObject::PrepareDraw(CGraphics& graphics, bool flag)
{
    if (m_type != nullptr)
        m_type->PrepareInstance(graphics, flag);
}
