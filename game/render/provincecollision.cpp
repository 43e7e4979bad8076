/*
 * Turns a province's pixels into terrain triangles and tests picking rays against them. The
 * constructor stores one cell a pixel with four heights copied from the terrain, then derives a
 * centre and radius that enclose the mesh. Both of those passes, the vertex list and the ray test
 * get their triangles from the same helper, so the bounds and the hits agree. Nothing changes the
 * cells after construction.
 */
#include "game/render/provincecollision.h"

#include <algorithm>
#include <cmath>


CProvinceCollisionMesh::CProvinceCollisionMesh(const std::vector<CPoint>& pixels, const CPoint& anchor,
                                               const CPoint& origin, const float* heights, int32_t stride)
{
    m_cells.reserve(pixels.size());
    for (const CPoint& pixel : pixels) {
        const auto h = [&](int32_t a, int32_t b) {
            // A pixel needs the heights one column right and one row below it, so the last pixel
            // of a row still reads a height beyond itself.
            return heights[static_cast<size_t>(origin.y + pixel.y + b) * static_cast<size_t>(stride) +
                           static_cast<size_t>(origin.x + pixel.x + a)];
        };
        // Positions become relative to the anchor: with an origin of 10, an anchor of 15 and a
        // pixel at 3, the cell's x is -2.
        m_cells.push_back({origin.x - anchor.x + pixel.x, origin.y - anchor.y + pixel.y,
                           {h(0, 0), h(1, 0), h(0, 1), h(1, 1)}});
    }
    // Without pixels the mean below would divide by zero; the radius stays 0 and no ray hits.
    if (m_cells.empty())
        return;
    double sum[3] = {};
    for (const SCell& cell : m_cells)
        for (const CVector3& vertex : Triangles(cell)) {
            sum[0] += vertex.x;
            sum[1] += vertex.y;
            sum[2] += vertex.z;
        }
    const double count = static_cast<double>(m_cells.size() * 6);
    // The mean runs over triangle vertices, so the two corners on the shared diagonal count twice:
    // heights 0, 3, 3, 0 give 2, not 1.5.
    m_centre = {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                static_cast<float>(sum[2] / count)};
    for (const SCell& cell : m_cells)
        for (const CVector3& vertex : Triangles(cell)) {
            const CVector3 d = vertex - m_centre;
            m_radius = std::max(m_radius, std::sqrt(Dot(d, d)));
        }
}

std::array<CVector3, 6> CProvinceCollisionMesh::Triangles(const SCell& cell)
{
    const float x = static_cast<float>(cell.x);
    const float z = static_cast<float>(cell.z);
    const float* h = cell.heights;
    return {CVector3{x, h[0], z}, CVector3{x + 1, h[1], z},     CVector3{x, h[2], z + 1},
            CVector3{x + 1, h[1], z}, CVector3{x + 1, h[3], z + 1}, CVector3{x, h[2], z + 1}};
}

std::vector<CVector3> CProvinceCollisionMesh::GetVertices() const
{
    std::vector<CVector3> vertices;
    vertices.reserve(m_cells.size() * 6);
    for (const SCell& cell : m_cells)
        for (const CVector3& vertex : Triangles(cell))
            vertices.push_back(vertex);
    return vertices;
}

float CProvinceCollisionMesh::IntersectRay(const CVector3& origin, const CVector3& direction) const
{
    constexpr float EPSILON = 1e-7f;
    float nearest = -1.0f;
    for (const SCell& cell : m_cells) {
        const std::array<CVector3, 6> vertices = Triangles(cell);
        for (size_t i = 0; i < vertices.size(); i += 3) {
            const CVector3 edge1 = vertices[i + 1] - vertices[i];
            const CVector3 edge2 = vertices[i + 2] - vertices[i];
            const CVector3 p = Cross(direction, edge2);
            const float determinant = Dot(edge1, p);
            // A determinant near zero means the ray runs parallel to the triangle. The absolute
            // value lets both faces be hit.
            if (std::fabs(determinant) < EPSILON)
                continue;
            const float inverse = 1.0f / determinant;
            const CVector3 t = origin - vertices[i];
            const float u = Dot(t, p) * inverse;
            if (u < 0.0f || u > 1.0f)
                continue;
            const CVector3 q = Cross(t, edge1);
            const float v = Dot(direction, q) * inverse;
            if (v < 0.0f || u + v > 1.0f)
                continue;
            const float distance = Dot(edge2, q) * inverse;
            // Hits behind the origin are dropped; a negative nearest stands for no hit yet.
            if (distance >= 0.0f && (nearest < 0.0f || distance < nearest))
                nearest = distance;
        }
    }
    return nearest;
}
