/*
 * Turns eye, target and projection settings into matrices, and those matrices into planes that
 * boxes are tested against. Setters store a value and rebuild just the matrix that depends on it.
 * Translate, SetZoom and Look start from the base points and overwrite the current ones, so their
 * effects do not accumulate. Culling reads planes that stay as they were until UpdateFrustum runs.
 */
#include "engine/graphics/camera.h"

CCamera::CCamera(bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane)
    : m_fieldOfView(fieldOfView), m_aspect(aspect), m_nearPlane(nearPlane), m_farPlane(farPlane),
      m_orthographic(orthographic)
{
    BuildProjection();
    // BuildView reads the current points, so they must be filled from the base points first.
    m_currentEye = m_eye;
    m_currentTarget = m_target;
    BuildView();
}

void CCamera::BuildProjection()
{
    m_projection = m_orthographic ? MatrixOrthoRH(m_fieldOfView, m_aspect, m_nearPlane, m_farPlane)
                                  : MatrixPerspectiveFovLH(m_fieldOfView, m_aspect, m_nearPlane, m_farPlane);
}

void CCamera::BuildView()
{
    // The w of the transformed points is ignored: the world transform is
    // affine.
    const CVector4 eye = Vec3Transform(m_currentEye, GetWorldTransform());
    // The transformed points stay local; storing them back would apply the world transform again
    // at the next build.
    const CVector4 target = Vec3Transform(m_currentTarget, GetWorldTransform());
    m_view = MatrixLookAtLH({eye.x, eye.y, eye.z}, {target.x, target.y, target.z}, m_up);
}

void CCamera::Translate(const CVector3& offset)
{
    m_currentEye = m_eye + offset;
    m_currentTarget = m_target + offset;
    BuildView();
}

void CCamera::SetProjectionMode(bool orthographic, float width, float height)
{
    m_orthographic = orthographic;
    // The reversed range suits the left-handed view: depth becomes (z + 40) / 80, so z = -40 gives
    // 0 and z = 40 gives 1. A later call to a setter that runs BuildProjection replaces this
    // matrix with one from the stored settings.
    if (orthographic)
        m_projection = MatrixOrthoRH(width, height, 40.0f, -40.0f);
    else
        BuildProjection();
}

void CCamera::SetEye(const CVector3& eye)
{
    m_eye = eye;
    m_currentEye = eye;
    BuildView();
}

void CCamera::SetTarget(const CVector3& target)
{
    m_target = target;
    m_currentTarget = target;
    BuildView();
}

void CCamera::SetUp(const CVector3& up)
{
    m_up = up;
    BuildView();
}

void CCamera::SetAspect(float aspect)
{
    m_aspect = aspect;
    BuildProjection();
}

void CCamera::SetFieldOfView(float fieldOfView)
{
    m_fieldOfView = fieldOfView;
    BuildProjection();
}

void CCamera::SetNearPlane(float nearPlane)
{
    m_nearPlane = nearPlane;
    BuildProjection();
}

void CCamera::SetFarPlane(float farPlane)
{
    m_farPlane = farPlane;
    BuildProjection();
}

void CCamera::SetZoom(float factor)
{
    // With eye (5, 0, 5), target at the origin and factor 0.5, the current eye becomes (2.5, 0,
    // 2.5).
    m_currentEye = m_target - (m_target - m_eye) * factor;
    BuildView();
}

void CCamera::Look(float yaw, float pitch)
{
    // Taken from the base points, so an earlier Look does not add to this one, while the current
    // eye keeps its zoom or offset. A yaw of 90 degrees turns direction (0, 0, 1) into (-1, 0, 0).
    const CVector3 direction = m_target - m_eye;
    const CMatrix4 rotation = MatrixRotationYawPitchRoll(yaw, pitch, 0.0f);
    // The rotation applied to the direction as a column: each component is
    // the direction against one row (plus that row's fourth element), which
    // turns it by the inverse of the row-vector rotation.
    const auto& r = rotation.m;
    const CVector3 turned{r[0][0] * direction.x + r[0][1] * direction.y + r[0][2] * direction.z + r[0][3],
                          r[1][0] * direction.x + r[1][1] * direction.y + r[1][2] * direction.z + r[1][3],
                          r[2][0] * direction.x + r[2][1] * direction.y + r[2][2] * direction.z + r[2][3]};
    m_currentTarget = m_currentEye + turned;
    BuildView();
}

void CCamera::UpdateFrustum()
{
    const CMatrix4 m = m_view * m_projection;
    // Points are row vectors, so a point's dot product with column k is its clip coordinate k, and
    // the planes come out in world space.
    auto column = [&m](int k) { return CPlane{m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]}; };
    auto add = [](const CPlane& p, const CPlane& q) { return CPlane{p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d}; };
    auto subtract = [](const CPlane& p, const CPlane& q) {
        return CPlane{p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d};
    };
    const CPlane c0 = column(0);
    const CPlane c1 = column(1);
    const CPlane c2 = column(2);
    const CPlane c3 = column(3);
    // A visible point has x and y within -w..w but z within 0..w, which is why the near plane is
    // the third column alone.
    m_frustum = {add(c3, c0), subtract(c3, c0), subtract(c3, c1), add(c3, c1), c2, subtract(c3, c2)};

    for (CPlane& plane : m_frustum) {
        // Dividing by the normal's length makes DotCoord return a true distance.
        const float length = Length({plane.a, plane.b, plane.c});
        // Normalised, then turned to point out of the visible volume.
        plane = {-(plane.a / length), -(plane.b / length), -(plane.c / length), -(plane.d / length)};
    }
}

EFrustumTest CCamera::ClassifyBox(const CVector3& boxMin, const CVector3& boxMax) const
{
    bool crossing = false;
    for (const CPlane& plane : m_frustum) {
        // The corner deepest behind the plane, and the one farthest in front.
        const CVector3 inner{plane.a >= 0.0f ? boxMin.x : boxMax.x, plane.b >= 0.0f ? boxMin.y : boxMax.y,
                             plane.c >= 0.0f ? boxMin.z : boxMax.z};
        const CVector3 outer{plane.a >= 0.0f ? boxMax.x : boxMin.x, plane.b >= 0.0f ? boxMax.y : boxMin.y,
                             plane.c >= 0.0f ? boxMax.z : boxMin.z};
        // If even the deepest corner is in front of one plane, the whole box is outside. For a
        // plane at x = 10 facing +x, a box over 11..12 is outside and one over 8..12 crosses.
        if (plane.DotCoord(inner) > 0.0f)
            return FRUSTUM_OUTSIDE;
        // Touching counts as crossing. The loop goes on, since a later plane can still prove the
        // box outside.
        if (plane.DotCoord(outer) >= 0.0f)
            crossing = true;
    }
    return crossing ? FRUSTUM_CROSSING : FRUSTUM_INSIDE;
}

void CCamera::CopyFrom(const CCamera& other)
{
    m_currentEye = other.m_currentEye;
    m_currentTarget = other.m_currentTarget;
    m_up = other.m_up;
    m_eye = other.m_eye;
    m_target = other.m_target;
    m_fieldOfView = other.m_fieldOfView;
    m_aspect = other.m_aspect;
    m_nearPlane = other.m_nearPlane;
    m_farPlane = other.m_farPlane;
    m_orthographic = other.m_orthographic;
    m_projection = other.m_projection;
    m_view = other.m_view;
    SetLocalTransform(other.GetLocalTransform());
    SetWorldTransform(other.GetWorldTransform());
    // Must follow the transforms, which BuildView reads. The frustum planes are not copied, so
    // call UpdateFrustum before culling with this camera.
    BuildView();
}
