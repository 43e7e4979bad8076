/*
 * Builds planes from points and intersects lines with them, both through dot products with the
 * normal.
 */
#include "engine/graphics/plane.h"

CPlane PlaneFromPoints(const CVector3& p1, const CVector3& p2, const CVector3& p3)
{
    const CVector3 normal = Vec3Normalize(Cross(p2 - p1, p3 - p1));
    return {normal.x, normal.y, normal.z, -Dot(p1, normal)};
}

std::optional<CVector3> PlaneIntersectLine(const CPlane& plane, const CVector3& p1, const CVector3& p2)
{
    const CVector3 direction = p2 - p1;
    const float along = plane.DotNormal(direction);
    if (along == 0.0f)
        return std::nullopt;
    // For the plane z = 5 (c 1, d -5) and z running from 0 to 10, t is -5 / 10 = -0.5, and
    // subtracting gives z 5.
    const float t = (plane.d + plane.DotNormal(p1)) / along;
    return p1 - direction * t;
}
