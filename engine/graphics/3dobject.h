// A graphical object in 3D space: it adds a uniform scale and gives the
// transform operations of the base their 3D meaning. A plain 3D object draws
// nothing; it serves as a transform node, such as the root of an object
// group, and cameras, lights and the models of the map derive from it.
//
// Every operation works on the local matrix (row vectors, translation in the
// fourth row); the world matrix follows at the next UpdateTransform.
#pragma once

#include "engine/graphics/graphicalobject.h"

class C3DObject : public CGraphicalObject
{
public:
    C3DObject() = default;

    // Update, then the type draws the object (nothing without a type).
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The type draws the geometry alone.
    void PrepareDraw(CGraphics& graphics, bool flag) override;

    // local = local x translation: the object moves along the parent's axes,
    // whatever rotation the local matrix holds.
    void Translate(const CVector3& offset) override;
    // Turns the three upper rows about x, then y, then z; the translation
    // stays.
    void Rotate(float rx, float ry, float rz) override;
    // The rotation alone, unscaled, with the old translation.
    void SetRotationX(float angle) override;
    // The rotation times the scale, with the old translation.
    void SetRotationY(float angle) override;
    // The rotation alone, unscaled, with the old translation.
    void SetRotationZ(float angle) override;
    // local = scaling x local: every call multiplies the matrix again, while
    // GetScale answers the last value given.
    void SetScale(float scale) override;
    float GetScale() const override { return m_scale; }
    void SetLocalTransform(const CMatrix4& matrix) override;
    // local = identity, then Rotate, then Translate.
    void SetOrientation(float rx, float ry, float rz, const CVector3& position) override;
    // local = local x matrix.
    void Transform(const CMatrix4& matrix) override;
    int32_t GetGroup() const override { return m_group; }
    // Also hands the group to every part of the object's model.
    void SetGroup(int32_t group) override;

    // The translation row of the local matrix becomes the position.
    virtual void SetPosition3D(const CVector3& position);
    // Emitters start their particles again; nothing in the base.
    virtual void Respawn() {}
    // The frame of the object's animation at which attached effects start;
    // 0 in the base.
    virtual int32_t GetEffectStartFrame() const { return 0; }

private:
    float m_scale = 1.0f;
};
