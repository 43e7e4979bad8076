// A rectangle of the back buffer with the camera that looks through it and
// the six world-space planes of that camera's view volume. The graphics
// manager keeps a default viewport and the ones screens create, and uses
// them for drawing, picking and culling.
//
// The viewport makes no device call itself: GetViewport answers the
// rectangle record that the device layer's viewport call takes, and the
// graphics manager hands it over when it draws into the viewport.
#pragma once

#include "engine/graphics/camera.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/device/viewportrect.h"
#include "engine/graphics/plane.h"

#include <array>
#include <cstdint>
#include <vector>

class CViewport
{
public:
    // The rectangle (0, 0, width, height), depth 0..1, enabled, with a
    // perspective camera of field of view pi/4, aspect 1 and depth range
    // 0.1 to 1000.
    CViewport(uint32_t width, uint32_t height);
    // Position and size packed as x (width) in the low 16 bits and y
    // (height) in the high 16 bits. The camera is built with the projection
    // settings, then given its target, eye and up in that order.
    CViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye, const CVector3& target,
              const CVector3& up, bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane,
              bool enabled);

    CViewport(const CViewport&) = delete;
    CViewport& operator=(const CViewport&) = delete;

    // The rectangle and depth range for the device layer.
    const CViewportRect& GetViewport() const { return m_rect; }

    // Recomputes the frustum planes from the camera; call it after every
    // change of the camera that culling is to see.
    void Update();
    // False when the sphere lies wholly outside one of the frustum planes; a
    // sphere that only touches a plane from outside is visible.
    bool IsSphereVisible(const CVector3& centre, float radius) const;

    bool IsOrthographic() const { return m_camera.IsOrthographic(); }
    // Viewports that are not enabled are skipped when looking for objects
    // under a screen point.
    bool IsEnabled() const { return m_enabled; }

    // Forwarded to the camera, whose projection follows at once; the planes
    // follow at the next Update.
    void SetNearPlane(float nearPlane) { m_camera.SetNearPlane(nearPlane); }
    void SetFarPlane(float farPlane) { m_camera.SetFarPlane(farPlane); }
    void CopyCamera(const CCamera& camera) { m_camera.CopyFrom(camera); }

    CCamera& GetCamera() { return m_camera; }
    const CCamera& GetCamera() const { return m_camera; }

    // Values the screens that own the viewport keep with it.
    void AddEntry(uint32_t value) { m_entries.push_back(value); }
    const std::vector<uint32_t>& GetEntries() const { return m_entries; }

    // Near, far, left, right, top, bottom; normals point into the volume.
    const std::array<CPlane, 6>& GetFrustumPlanes() const { return m_planes; }

private:
    CViewportRect m_rect;
    bool m_enabled = true;
    CCamera m_camera;
    std::vector<uint32_t> m_entries;
    std::array<CPlane, 6> m_planes{};
};
