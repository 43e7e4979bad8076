/*
 * Geometric tests for crossing lines and for rays against triangles and boxes. The three functions
 * are independent, keep no state and work on their arguments alone. They treat borders
 * differently: segments that merely touch at an end do not cross, while the triangle and box tests
 * count their edges as hit.
 */
#include "engine/graphics/intersection.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Strictly between two ends, in either order; equal ends hold nothing.
bool StrictlyBetween(float value, float end1, float end2)
{
    return (end1 < end2 && end1 < value && value < end2) || (end1 > end2 && end1 > value && value > end2);
}

} // namespace

bool SegmentsIntersect(const CLineSegment& a, const CLineSegment& b)
{
    // A segment with equal x or equal y ends has an empty range on that axis,
    // so it crosses nothing; deciding that first also keeps the slopes finite.
    if (a.x1 == a.x2 || a.y1 == a.y2 || b.x1 == b.x2 || b.y1 == b.y2)
        return false;

    const float slopeA = (a.y2 - a.y1) / (a.x2 - a.x1);
    const float slopeB = (b.y2 - b.y1) / (b.x2 - b.x1);
    const float slopeDifference = slopeA - slopeB;
    // Parallel lines have no single crossing point, so overlapping segments on one line also give
    // false.
    if (slopeDifference == 0.0f)
        return false;
    const float interceptA = a.y1 - a.x1 * slopeA;
    const float interceptB = b.y1 - b.x1 * slopeB;
    // Solves both line equations for the shared x. For (0,0)-(4,4) and (0,4)-(4,0) the slopes are
    // 1 and -1 and the intercepts 0 and 4, so x = 4 / 2 = 2 and y = 2.
    const float x = (interceptB - interceptA) / slopeDifference;
    const float y = interceptA + slopeA * x;
    return StrictlyBetween(x, a.x1, a.x2) && StrictlyBetween(y, a.y1, a.y2) && StrictlyBetween(x, b.x1, b.x2) &&
           StrictlyBetween(y, b.y1, b.y2);
}

// The Möller–Trumbore test: u and v weigh the edges to p1 and p2, and distance counts in lengths
// of direction. The determinant's sign is not checked, so both faces can be hit.
std::optional<CTriangleHit> IntersectTri(const CVector3& p0, const CVector3& p1, const CVector3& p2,
                                         const CVector3& origin, const CVector3& direction)
{
    const CVector3 edge1 = p1 - p0;
    const CVector3 edge2 = p2 - p0;
    const CVector3 p = Cross(direction, edge2);
    const float determinant = Dot(edge1, p);
    // Zero means the ray runs parallel to the triangle's plane or the triangle has no area.
    if (determinant == 0.0f)
        return std::nullopt;
    const float inverse = 1.0f / determinant;

    const CVector3 toOrigin = origin - p0;
    const float u = Dot(toOrigin, p) * inverse;
    if (u < 0.0f)
        return std::nullopt;
    const CVector3 q = Cross(toOrigin, edge1);
    const float v = Dot(direction, q) * inverse;
    // With v not negative, u + v > 1 also covers u above 1.
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float distance = Dot(edge2, q) * inverse;
    if (distance < 0.0f)
        return std::nullopt;
    return CTriangleHit{u, v, distance};
}

bool BoxBoundProbe(const CVector3& boxMin, const CVector3& boxMax, const CVector3& origin,
                   const CVector3& direction)
{
    const float mins[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float maxs[3] = {boxMax.x, boxMax.y, boxMax.z};
    const float start[3] = {origin.x, origin.y, origin.z};
    const float step[3] = {direction.x, direction.y, direction.z};

    // The ray's parameter range inside each slab, narrowed axis by axis.
    float rayIn = -std::numeric_limits<float>::infinity();
    float rayOut = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this slab never crosses its planes, so the start alone decides, and
        // the division by zero is avoided.
        if (step[axis] == 0.0f) {
            if (start[axis] < mins[axis] || start[axis] > maxs[axis])
                return false;
            continue;
        }
        float enter = (mins[axis] - start[axis]) / step[axis];
        float leave = (maxs[axis] - start[axis]) / step[axis];
        // A negative step meets the max plane first: slab 0 to 1, start 3 and step -1 give 3 and
        // 2, swapped to 2 and 3.
        if (enter > leave)
            std::swap(enter, leave);
        rayIn = std::max(rayIn, enter);
        rayOut = std::min(rayOut, leave);
        // The slabs share no stretch of the ray, or the box lies wholly behind the start. A
        // negative rayIn alone is fine, as the start may be inside the box.
        if (rayIn > rayOut || rayOut < 0.0f)
            return false;
    }
    return true;
}
