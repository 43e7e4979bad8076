// Intersection tests on segments, triangles and boxes.
#pragma once

#include "engine/graphics/device/vector3.h"

#include <optional>

// A 2D line segment between (x1, y1) and (x2, y2).
struct CLineSegment
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// True when the two segments cross at a point strictly inside both. The test
// goes through the slopes of the two lines, so it has blind spots that the
// world map's border geometry is built around and that must stay as they
// are: a horizontal or vertical segment never crosses anything, parallel and
// collinear segments never cross, and segments that only touch (at an end,
// or with the crossing exactly on an end's x or y) do not cross. Every
// intermediate value is single precision.
bool SegmentsIntersect(const CLineSegment& a, const CLineSegment& b);

// Where a ray meets a triangle: the barycentric weights of p1 (u) and p2
// (v), and the distance along the ray in units of the direction's length.
struct CTriangleHit
{
    float u = 0.0f;
    float v = 0.0f;
    float distance = 0.0f;
};

// The ray from `origin` along `direction` against the triangle p0, p1, p2
// (both sides; edges and corners count as inside). Null when the ray misses,
// runs parallel to the triangle or meets it behind the origin.
std::optional<CTriangleHit> IntersectTri(const CVector3& p0, const CVector3& p1, const CVector3& p2,
                                         const CVector3& origin, const CVector3& direction);

// True when the ray from `origin` along `direction` meets the axis-aligned
// box (a ray starting inside the box meets it).
bool BoxBoundProbe(const CVector3& boxMin, const CVector3& boxMax, const CVector3& origin,
                   const CVector3& direction);
