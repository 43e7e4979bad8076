// A plane a*x + b*y + c*z + d = 0 in single precision. Planes built from
// points have a normal (a, b, c) of length 1, so the plane's value at a point
// is the signed distance to it, positive on the side the normal points to.
#pragma once

#include "engine/graphics/device/vector3.h"

#include <optional>

struct CPlane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    friend constexpr bool operator==(const CPlane&, const CPlane&) = default;

    // a*x + b*y + c*z + d, the d added last.
    constexpr float DotCoord(const CVector3& point) const { return a * point.x + b * point.y + c * point.z + d; }
    // a*x + b*y + c*z: the plane's normal against a direction.
    constexpr float DotNormal(const CVector3& direction) const
    {
        return a * direction.x + b * direction.y + c * direction.z;
    }
};

static_assert(sizeof(CPlane) == 4 * sizeof(float));

// The plane through three points; its normal is the normalised
// (p2 - p1) x (p3 - p1), so the winding of the points chooses its side.
CPlane PlaneFromPoints(const CVector3& p1, const CVector3& p2, const CVector3& p3);

// Where the line through two points (not only the segment between them)
// meets the plane; null when the line is parallel to it.
std::optional<CVector3> PlaneIntersectLine(const CPlane& plane, const CVector3& p1, const CVector3& p2);
