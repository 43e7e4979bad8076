// A figure on the map played by the animation kit: a 3D object that owns one
// kit instance, whose user data points back to the object from construction
// to destruction. Drawing is deferred: the draw passes only raise the draw
// request; during the kit's update the actor update callback has the object
// write its transform into the instance (ApplySharedState) before the kit
// animates it, then fill its bone palettes (UpdateBoneMatrices) and, when
// the draw was requested, draw it (Render) and lower the request.
//
// An object of an animated actor type (CEmfxActorType) plays the type's
// motions by name, starting with "idle", and draws the type's submeshes
// with their effect: each submesh's palette holds, for every bone of its
// list, the node's inverse bind matrix times its current world matrix, so
// the effect takes the vertices straight into world space. An object made
// on an instance alone (no type) has no bones and draws nothing.
//
// Shown objects count on their type (Show adds a reference, Hide gives it
// back).
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/color.h"
#include "engine/graphics/device/vector4.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CActorInstance;
class CCamera;
class CEmfxActorType;

class CEmfxActor : public C3DObject
{
public:
    // The instance comes from the running kit's actor manager, which gives
    // it up with the object.
    explicit CEmfxActor(std::shared_ptr<CActorInstance> instance);
    // Also plays "idle" and updates the instance once by 0 seconds.
    CEmfxActor(CGraphics* graphics, CEmfxActorType* type, std::shared_ptr<CActorInstance> instance);
    ~CEmfxActor() override;

    // Raises the draw request; draws nothing itself.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The plain scene pass draws no actor geometry.
    void Update() override {}
    void Show() override;
    void Hide() override;

    // The instance's position is the world matrix's translation (the
    // identity's when fixed at the origin), its rotation that matrix's as a
    // quaternion, and its scale the override when above 0, else the type's
    // (1 without type). Nothing for a static type.
    void ApplySharedState();
    void UpdateBoneMatrices();
    void Render();

    // Plays the type's motion of the name; a name without motion changes
    // nothing.
    void PlayMotion(const std::string& name);
    // Colour 0 is "PrimaryColor", colour 1 "SecondaryColor"; false (and
    // nothing changed) for another index.
    bool SetColor(int32_t index, const CColor& colour);
    using C3DObject::SetColor;
    const std::vector<CColor>& GetColors() const { return m_colours; }
    void SetTextureOffset(float x, float y, float z, float w);
    // 1 when the ray (world space) meets the instance's world box enlarged
    // by a quarter of its diagonal on every side, -1 otherwise.
    float HitTestRay(const CVector3& origin, const CVector3& direction) const;
    // False when the camera sees nothing of the instance's world box.
    bool IsInView(const CCamera& camera) const;

    bool IsDrawRequested() const { return m_drawRequested; }
    void ClearDrawRequest() { m_drawRequested = false; }
    void SetFixedAtOrigin(bool fixed) { m_fixedAtOrigin = fixed; }
    void SetScaleOverride(float scale) { m_scaleOverride = scale; }
    CActorInstance& GetInstance() const { return *m_instance; }
    CEmfxActorType* GetActorType() const { return m_actorType; }
    float GetTimeFactor() const { return m_timeFactor; }
    // One palette a submesh of the type, one matrix a bone of its list.
    const std::vector<std::vector<CMatrix4>>& GetBonePalettes() const { return m_palettes; }
    // How many submeshes the last Render drew.
    uint32_t GetDrawnSubmeshes() const { return m_drawnSubmeshes; }

private:
    float GetEffectiveScale() const;

    bool m_fixedAtOrigin = false;
    CGraphics* m_graphics = nullptr;
    CEmfxActorType* m_actorType = nullptr;
    std::shared_ptr<CActorInstance> m_instance;
    std::vector<std::vector<CMatrix4>> m_palettes;
    float m_scaleOverride = -1.0f;
    std::vector<CColor> m_colours{CColor(1.0f, 0.0f, 0.0f, 1.0f), CColor(0.0f, 0.0f, 1.0f, 1.0f)};
    bool m_textureOffsetSet = false;
    CVector4 m_textureOffset;
    bool m_drawRequested = false;
    float m_timeFactor = 1.0f;
    uint32_t m_drawnSubmeshes = 0;
};

// The rotation of the matrix's upper 3 x 3 (row vectors, not normalised
// first) as a quaternion x, y, z, w, computed in single precision from the
// largest of the trace and the diagonal.
CVector4 QuaternionFromMatrix(const CMatrix4& matrix);
