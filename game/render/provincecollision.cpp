#include "game/render/provincecollision.h"

#include <algorithm>
#include <cmath>


CProvinceCollisionMesh::CProvinceCollisionMesh(const std::vector<CPoint>& pixels, const CPoint& anchor,
                                               const CPoint& origin, const float* heights, int32_t stride)
{
    m_vertices.reserve(pixels.size() * 6);
    for (const CPoint& pixel : pixels) {
        const float x = static_cast<float>(origin.x - anchor.x + pixel.x);
        const float z = static_cast<float>(origin.y - anchor.y + pixel.y);
        const auto h = [&](int32_t a, int32_t b) {
            return heights[static_cast<size_t>(origin.y + pixel.y + b) * static_cast<size_t>(stride) +
                           static_cast<size_t>(origin.x + pixel.x + a)];
        };
        m_vertices.push_back({x, h(0, 0), z});
        m_vertices.push_back({x + 1, h(1, 0), z});
        m_vertices.push_back({x, h(0, 1), z + 1});
        m_vertices.push_back({x + 1, h(1, 0), z});
        m_vertices.push_back({x + 1, h(1, 1), z + 1});
        m_vertices.push_back({x, h(0, 1), z + 1});
    }
    if (m_vertices.empty())
        return;
    double sum[3] = {};
    for (const CVector3& vertex : m_vertices) {
        sum[0] += vertex.x;
        sum[1] += vertex.y;
        sum[2] += vertex.z;
    }
    const double count = static_cast<double>(m_vertices.size());
    m_centre = {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                static_cast<float>(sum[2] / count)};
    for (const CVector3& vertex : m_vertices) {
        const CVector3 d = vertex - m_centre;
        m_radius = std::max(m_radius, std::sqrt(Dot(d, d)));
    }
}

float CProvinceCollisionMesh::IntersectRay(const CVector3& origin, const CVector3& direction) const
{
    constexpr float EPSILON = 1e-7f;
    float nearest = -1.0f;
    for (size_t i = 0; i + 2 < m_vertices.size(); i += 3) {
        const CVector3 edge1 = m_vertices[i + 1] - m_vertices[i];
        const CVector3 edge2 = m_vertices[i + 2] - m_vertices[i];
        const CVector3 p = Cross(direction, edge2);
        const float determinant = Dot(edge1, p);
        if (std::fabs(determinant) < EPSILON)
            continue;
        const float inverse = 1.0f / determinant;
        const CVector3 t = origin - m_vertices[i];
        const float u = Dot(t, p) * inverse;
        if (u < 0.0f || u > 1.0f)
            continue;
        const CVector3 q = Cross(t, edge1);
        const float v = Dot(direction, q) * inverse;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float distance = Dot(edge2, q) * inverse;
        if (distance >= 0.0f && (nearest < 0.0f || distance < nearest))
            nearest = distance;
    }
    return nearest;
}
