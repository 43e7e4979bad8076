#include "engine/graphics/viewport.h"

#include "engine/graphics/device/matrix4.h"

#include <numbers>
#include <optional>

namespace {

constexpr uint32_t LowWord(uint32_t packed)
{
    return packed & 0xFFFFu;
}

constexpr uint32_t HighWord(uint32_t packed)
{
    return packed >> 16;
}

} // namespace

CViewport::CViewport(uint32_t width, uint32_t height)
    : m_rect{0, 0, width, height, 0.0f, 1.0f},
      m_camera(false, std::numbers::pi_v<float> / 4.0f, 1.0f, 0.1f, 1000.0f)
{
    Update();
}

CViewport::CViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye, const CVector3& target,
                     const CVector3& up, bool orthographic, float fieldOfView, float aspect, float nearPlane,
                     float farPlane, bool enabled)
    : m_rect{LowWord(packedPosition), HighWord(packedPosition), LowWord(packedSize), HighWord(packedSize), 0.0f,
             1.0f},
      m_enabled(enabled), m_camera(orthographic, fieldOfView, aspect, nearPlane, farPlane)
{
    m_camera.SetTarget(target);
    m_camera.SetEye(eye);
    m_camera.SetUp(up);
    Update();
}

void CViewport::Update()
{
    const std::optional<CMatrix4> inverse = MatrixInverse(m_camera.GetViewMatrix() * m_camera.GetProjectionMatrix());
    // A degenerate camera (eye on its target, zero-sized projection) has no
    // volume to cull against: the planes it had before stay.
    if (!inverse)
        return;

    // The corners of the clip volume (depth 0..1) taken back to world space.
    static constexpr CVector3 clipCorners[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                                {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    CVector3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = Vec3TransformCoord(clipCorners[i], *inverse);

    // With this winding every normal points into the volume.
    m_planes = {PlaneFromPoints(p[0], p[1], p[2]), PlaneFromPoints(p[6], p[7], p[5]),
                PlaneFromPoints(p[2], p[6], p[4]), PlaneFromPoints(p[7], p[3], p[5]),
                PlaneFromPoints(p[2], p[3], p[6]), PlaneFromPoints(p[1], p[0], p[4])};
}

bool CViewport::IsSphereVisible(const CVector3& centre, float radius) const
{
    for (const CPlane& plane : m_planes)
        if (plane.DotCoord(centre) < -radius)
            return false;
    return true;
}
