// A 3D view: eye, target and up, the projection settings, and the view and
// projection matrices built from them, plus six frustum planes for culling
// boxes. Every viewport embeds one; screens steer it with the operations
// below.
//
// The camera is a 3D object: it hangs in the tree of graphical objects and
// its eye and target follow its world transform.
//
// Eye and target are the base points its owner sets. The view is built from
// the current eye and current target, which differ from the base points after
// Translate, SetZoom and Look, both taken through the camera's world
// transform (the up direction is not). The matrices always match the stored
// settings after any camera operation; a new world transform (from
// UpdateTransform) reaches the view at the next one. The frustum planes
// change only in UpdateFrustum, which the owner calls after moving the
// camera and before culling with it.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/plane.h"

#include <array>
#include <cstdint>

// Where a box lies against a frustum.
enum EFrustumTest : int32_t
{
    FRUSTUM_INSIDE = 0,
    FRUSTUM_OUTSIDE = 1,
    FRUSTUM_CROSSING = 2,
};

class CCamera : public C3DObject
{
public:
    // Perspective: field of view in radians and aspect (width / height).
    // Orthographic: the view's width and height in their places. Looks from
    // (5, 0, 5) at the origin with up (0, 1, 0).
    CCamera(bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane);

    // Current eye = eye + offset and current target = target + offset; the
    // base points stay, so repeated calls do not add up.
    void Translate(const CVector3& offset) override;

    virtual const CMatrix4& GetViewMatrix() const { return m_view; }
    virtual const CMatrix4& GetProjectionMatrix() const { return m_projection; }

    // Orthographic: a right-handed orthographic projection of the given size
    // with the fixed depth range 40 to -40 (neither the size nor the range is
    // stored). Perspective: the projection is rebuilt from the stored
    // settings.
    virtual void SetProjectionMode(bool orthographic, float width, float height);
    // Eye and current eye.
    virtual void SetEye(const CVector3& eye);
    // Target and current target.
    virtual void SetTarget(const CVector3& target);
    virtual void SetUp(const CVector3& up);
    virtual void SetAspect(float aspect);
    // Current eye = target - (target - eye) x factor: 1 puts it at the eye,
    // 0 at the target. The current target stays.
    virtual void SetZoom(float factor);
    // Turns the view direction (target - eye) by yaw and pitch in radians
    // and looks along it from the current eye. The angles are absolute: the
    // same angles give the same view whatever was looked at before.
    virtual void Look(float yaw, float pitch);

    void SetFieldOfView(float fieldOfView);
    void SetNearPlane(float nearPlane);
    void SetFarPlane(float farPlane);

    // Rebuilds the six planes (left, right, top, bottom, near, far) from the
    // current matrices, normalised, with normals pointing out of the view.
    void UpdateFrustum();
    // The axis-aligned box against the frustum planes.
    EFrustumTest ClassifyBox(const CVector3& boxMin, const CVector3& boxMax) const;

    // Takes the other camera's points, settings, mode, matrices and local
    // and world transforms, then rebuilds the view.
    void CopyFrom(const CCamera& other);

    const CVector3& GetCurrentEye() const { return m_currentEye; }
    const CVector3& GetCurrentTarget() const { return m_currentTarget; }
    const CVector3& GetUp() const { return m_up; }
    const CVector3& GetEye() const { return m_eye; }
    const CVector3& GetTarget() const { return m_target; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetAspect() const { return m_aspect; }
    float GetNearPlane() const { return m_nearPlane; }
    float GetFarPlane() const { return m_farPlane; }
    bool IsOrthographic() const { return m_orthographic; }
    const std::array<CPlane, 6>& GetFrustumPlanes() const { return m_frustum; }

private:
    void BuildProjection();
    void BuildView();

    CVector3 m_currentEye;
    CVector3 m_currentTarget;
    CVector3 m_up{0.0f, 1.0f, 0.0f};
    CVector3 m_eye{5.0f, 0.0f, 5.0f};
    CVector3 m_target;
    float m_fieldOfView; // orthographic: view width
    float m_aspect;      // orthographic: view height
    float m_nearPlane;
    float m_farPlane;
    bool m_orthographic;
    CMatrix4 m_projection;
    CMatrix4 m_view;
    std::array<CPlane, 6> m_frustum{};
};
