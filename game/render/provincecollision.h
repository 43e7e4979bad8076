// The collision mesh of a land province: two triangles over each of its
// pixels on the terrain heights, relative to the province's anchor pixel,
// against which the mouse's rays are tested. Each pixel keeps its place and
// its four corners' heights, and its triangles are made from them when they
// are asked for: a large world's provinces hold a third of the memory six
// vertices a pixel took.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/platform/point.h"

#include <array>
#include <cstdint>
#include <vector>

class CProvinceCollisionMesh
{
public:
    // `pixels` relative to `origin`; `heights` one float per map point,
    // `stride` to a row, at least (origin + pixel + 1) rows and columns.
    CProvinceCollisionMesh(const std::vector<CPoint>& pixels, const CPoint& anchor, const CPoint& origin,
                           const float* heights, int32_t stride);

    // Six vertices a pixel, listed as triangles.
    std::vector<CVector3> GetVertices() const;
    const CVector3& GetCentre() const { return m_centre; }
    float GetRadius() const { return m_radius; }
    // The distance along the ray to the nearest triangle hit, or -1. The
    // direction need not be of unit length: the distance is in its units.
    float IntersectRay(const CVector3& origin, const CVector3& direction) const;

private:
    // A pixel: its top-left corner relative to the anchor, and the heights
    // of its corners top-left, top-right, bottom-left, bottom-right.
    struct SCell
    {
        int32_t x;
        int32_t z;
        float heights[4];
    };
    // The pixel's two triangles.
    static std::array<CVector3, 6> Triangles(const SCell& cell);

    std::vector<SCell> m_cells;
    CVector3 m_centre;
    float m_radius = 0.0f;
};
