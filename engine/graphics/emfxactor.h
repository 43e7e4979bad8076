// A figure on the map played by the animation kit: a 3D object that owns one
// kit instance, whose user data points back to the object from construction
// to destruction. Drawing is deferred: the draw passes only raise the draw
// request; during the kit's update the actor update callback has the object
// write its transform into the instance (ApplySharedState) before the kit
// animates it, then fill its bones (UpdateBoneMatrices) and, when the draw
// was requested, draw it (Render) and lower the request.
//
// The object holds no model yet: it has no bones to fill and draws nothing.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/vector4.h"

#include <memory>

class CActorInstance;

class CEmfxActor : public C3DObject
{
public:
    // The instance comes from the running kit's actor manager, which gives
    // it up with the object.
    explicit CEmfxActor(std::shared_ptr<CActorInstance> instance);
    ~CEmfxActor() override;

    // Raises the draw request; draws nothing itself.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;

    // The instance's position is the world matrix's translation (the
    // identity's when fixed at the origin), its rotation that matrix's as a
    // quaternion, and its scale the override when above 0, else 1.
    void ApplySharedState();
    void UpdateBoneMatrices();
    void Render();

    bool IsDrawRequested() const { return m_drawRequested; }
    void ClearDrawRequest() { m_drawRequested = false; }
    void SetFixedAtOrigin(bool fixed) { m_fixedAtOrigin = fixed; }
    void SetScaleOverride(float scale) { m_scaleOverride = scale; }
    CActorInstance& GetInstance() const { return *m_instance; }

private:
    bool m_fixedAtOrigin = false;
    std::shared_ptr<CActorInstance> m_instance;
    float m_scaleOverride = -1.0f;
    bool m_drawRequested = false;
};

// The rotation of the matrix's upper 3 x 3 (row vectors, not normalised
// first) as a quaternion x, y, z, w, computed in single precision from the
// largest of the trace and the diagonal.
CVector4 QuaternionFromMatrix(const CMatrix4& matrix);
