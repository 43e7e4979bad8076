#include "engine/graphics/3dobject.h"

#include "engine/graphics/objecttype.h"

namespace {

// Rows 0 to 2 of the matrix transformed by the rotation; row 3 kept.
void RotateUpperRows(CMatrix4& matrix, const CMatrix4& rotation)
{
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
    rotation.m[3][0] = old.m[3][0];
    rotation.m[3][1] = old.m[3][1];
    rotation.m[3][2] = old.m[3][2];
    rotation.m[3][3] = 1.0f;
    return rotation;
}

} // namespace

void C3DObject::Translate(const CVector3& offset)
{
    m_local = m_local * MatrixTranslation(offset.x, offset.y, offset.z);
}

void C3DObject::Rotate(float rx, float ry, float rz)
{
    RotateUpperRows(m_local, MatrixRotationX(rx));
    RotateUpperRows(m_local, MatrixRotationY(ry));
    RotateUpperRows(m_local, MatrixRotationZ(rz));
}

void C3DObject::SetRotationX(float angle)
{
    m_local = KeepTranslation(MatrixRotationX(angle), m_local);
}

void C3DObject::SetRotationY(float angle)
{
    CMatrix4 rotation = MatrixRotationY(angle);
    for (auto& row : rotation.m)
        for (float& element : row)
            element *= m_scale;
    m_local = KeepTranslation(rotation, m_local);
}

void C3DObject::SetRotationZ(float angle)
{
    m_local = KeepTranslation(MatrixRotationZ(angle), m_local);
}

void C3DObject::SetScale(float scale)
{
    m_scale = scale;
    m_local = MatrixScaling(scale, scale, scale) * m_local;
}

void C3DObject::SetLocalTransform(const CMatrix4& matrix)
{
    m_local = matrix;
}

void C3DObject::SetOrientation(float rx, float ry, float rz, const CVector3& position)
{
    m_local.SetIdentity();
    Rotate(rx, ry, rz);
    Translate(position);
}

void C3DObject::Transform(const CMatrix4& matrix)
{
    m_local = m_local * matrix;
}

void C3DObject::SetGroup(int32_t group)
{
    m_group = group;
    if (RenderPartList* const parts = GetParts())
        for (CRenderPart* part : *parts)
            part->SetGroup(group);
}

void C3DObject::SetPosition3D(const CVector3& position)
{
    m_local.m[3][0] = position.x;
    m_local.m[3][1] = position.y;
    m_local.m[3][2] = position.z;
    m_local.m[3][3] = 1.0f;
}

void C3DObject::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                     CBaseTexture* textureOverride)
{
    Update();
    if (m_type != nullptr)
        m_type->DrawInstance(graphics, device, world, value, frame, textureOverride);
}

void C3DObject::PrepareDraw(CGraphics& graphics, bool flag)
{
    if (m_type != nullptr)
        m_type->PrepareInstance(graphics, flag);
}
