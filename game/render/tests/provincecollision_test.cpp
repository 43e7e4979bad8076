#include "game/render/provincecollision.h"

#include <gtest/gtest.h>

namespace
{

// Heights of a 4 x 4 map: one float per point, 5 to a row.
std::vector<float> Heights(float height)
{
    return std::vector<float>(25, height);
}

} // namespace

TEST(ProvinceCollision, OnePixelIsTwoTrianglesAroundTheAnchor)
{
    const std::vector<float> heights = Heights(2.0f);
    const CProvinceCollisionMesh mesh({{0, 0}}, {1, 2}, {1, 2}, heights.data(), 5);
    ASSERT_EQ(mesh.GetVertices().size(), 6u);
    EXPECT_EQ(mesh.GetVertices()[0], (CVector3{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(mesh.GetVertices()[4], (CVector3{1.0f, 2.0f, 1.0f}));
    EXPECT_FLOAT_EQ(mesh.GetCentre().y, 2.0f);
    EXPECT_GT(mesh.GetRadius(), 0.0f);
}

TEST(ProvinceCollision, RaysHitTheNearestTriangleOrNothing)
{
    std::vector<float> heights = Heights(1.0f);
    // Pixels (1, 1) and (2, 1) of the map, relative to the origin (1, 1).
    const CProvinceCollisionMesh mesh({{0, 0}, {1, 0}}, {1, 1}, {1, 1}, heights.data(), 5);
    struct SCase
    {
        CVector3 origin;
        CVector3 direction;
        float distance;
    };
    const SCase cases[] = {
        {{0.5f, 11.0f, 0.5f}, {0.0f, -1.0f, 0.0f}, 10.0f}, // straight down onto the first pixel
        {{1.5f, 6.0f, 0.25f}, {0.0f, -2.0f, 0.0f}, 2.5f},  // in units of the direction
        {{3.5f, 11.0f, 0.5f}, {0.0f, -1.0f, 0.0f}, -1.0f}, // beside the mesh
        {{0.5f, 11.0f, 0.5f}, {0.0f, 1.0f, 0.0f}, -1.0f},  // pointing away
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(mesh.IntersectRay(c.origin, c.direction), c.distance) << c.origin.x;
}
