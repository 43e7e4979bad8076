/*
 * Tests how a viewport sets up its camera, culls spheres against the view volume and keeps its
 * entries. The culling tests share a fixture whose camera has round numbers, so the planes can be
 * worked out by hand. Camera setters leave the culling planes as they were until Update, so the
 * tests call it before they expect a new answer.
 */
#include "engine/graphics/viewport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The shift binds tighter than the "or": Pack(16, 32) is 0x00200010. "low" must stay below 65536,
// or its upper bits mix into "high".
constexpr uint32_t Pack(uint32_t low, uint32_t high)
{
    return low | high << 16;
}

TEST(ViewportTest, DefaultViewportCoversTheScreenWithAPerspectiveCamera)
{
    const CViewport viewport(1024, 768);
    EXPECT_EQ(viewport.GetViewport(), (CViewportRect{0, 0, 1024, 768, 0.0f, 1.0f}));
    EXPECT_TRUE(viewport.IsEnabled());
    EXPECT_FALSE(viewport.IsOrthographic());
    const CCamera& camera = viewport.GetCamera();
    // The default field of view is a quarter of pi, and the aspect stays 1 although the screen is
    // 4:3. EXPECT_EQ compares floats exactly, so a default computed another way may fail in its
    // last bit.
    EXPECT_EQ(camera.GetFieldOfView(), 0.7853982f);
    EXPECT_EQ(camera.GetAspect(), 1.0f);
    EXPECT_EQ(camera.GetNearPlane(), 0.1f);
    EXPECT_EQ(camera.GetFarPlane(), 1000.0f);
    EXPECT_TRUE(viewport.GetEntries().empty());
}

TEST(ViewportTest, FullConstructorUnpacksRectangleAndSetsUpTheCamera)
{
    // With the orthographic flag set, the next two numbers are the view's width and height (40 x
    // 30); in the fixture below, with the flag clear, they are field of view and aspect.
    const CViewport viewport(Pack(16, 32), Pack(512, 256), {0, 10, -10}, {0, 0, 5}, {0, 0, 1}, true, 40.0f, 30.0f,
                             1.0f, 50.0f, false);
    EXPECT_EQ(viewport.GetViewport(), (CViewportRect{16, 32, 512, 256, 0.0f, 1.0f}));
    EXPECT_FALSE(viewport.IsEnabled());
    EXPECT_TRUE(viewport.IsOrthographic());
    const CCamera& camera = viewport.GetCamera();
    EXPECT_EQ(camera.GetEye(), (CVector3{0, 10, -10}));
    EXPECT_EQ(camera.GetTarget(), (CVector3{0, 0, 5}));
    EXPECT_EQ(camera.GetUp(), (CVector3{0, 0, 1}));
    EXPECT_EQ(camera.GetProjectionMatrix(), MatrixOrthoRH(40.0f, 30.0f, 1.0f, 50.0f));
    EXPECT_EQ(camera.GetViewMatrix(), MatrixLookAtLH({0, 10, -10}, {0, 0, 5}, {0, 0, 1}));
}

// A viewport whose camera stands at (0, 0, -10) and looks along +z with a
// 90-degree square view and depth range 1 to 100.
class ViewportCullingTest : public ::testing::Test
{
protected:
    ViewportCullingTest()
        : m_viewport(0, Pack(800, 800), {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, false, kPi / 2.0f, 1.0f, 1.0f, 100.0f,
                     true)
    {
    }

    CViewport m_viewport;
};

TEST_F(ViewportCullingTest, PlaneNormalsPointIntoTheVolume)
{
    // The origin lies 10 in front of the eye, inside the volume, so a plane facing outward would
    // give a negative distance here.
    for (const CPlane& plane : m_viewport.GetFrustumPlanes())
        EXPECT_GT(plane.DotCoord({0, 0, 0}), 0.0f);
}

TEST_F(ViewportCullingTest, TheTargetIsVisibleWithRadiusZero)
{
    EXPECT_TRUE(m_viewport.IsSphereVisible({0, 0, 0}, 0.0f));
}

TEST_F(ViewportCullingTest, SphereBehindTheNearPlaneNeedsTheRadiusToReachIt)
{
    // The near plane lies at z = -9; this centre is 2 units behind it.
    const CVector3 centre{0, 0, -11};
    // The radii stay just off 2 so that rounding cannot decide the result. The side planes are
    // about 0.71 away from this centre, so it is the near plane that culls.
    EXPECT_FALSE(m_viewport.IsSphereVisible(centre, 1.999f));
    EXPECT_TRUE(m_viewport.IsSphereVisible(centre, 2.001f));
    EXPECT_TRUE(m_viewport.IsSphereVisible(centre, 5.0f));
}

TEST_F(ViewportCullingTest, EachSideCulls)
{
    // At z = 0 (10 in front of the eye) the view reaches +-10 in x and y.
    EXPECT_FALSE(m_viewport.IsSphereVisible({-20, 0, 0}, 1.0f));
    EXPECT_FALSE(m_viewport.IsSphereVisible({20, 0, 0}, 1.0f));
    EXPECT_FALSE(m_viewport.IsSphereVisible({0, 20, 0}, 1.0f));
    EXPECT_FALSE(m_viewport.IsSphereVisible({0, -20, 0}, 1.0f));
    // The far plane lies at z = 90, so this centre is 5 beyond it: radius 1 falls short, radius 6
    // reaches.
    EXPECT_FALSE(m_viewport.IsSphereVisible({0, 0, 95}, 1.0f));
    EXPECT_TRUE(m_viewport.IsSphereVisible({0, 0, 95}, 6.0f));
    EXPECT_TRUE(m_viewport.IsSphereVisible({9, 9, 0}, 0.0f));
    // The left plane slants at 45 degrees, so the distance to it is (20 - 10) / sqrt(2), about
    // 7.07, and not 10.
    EXPECT_TRUE(m_viewport.IsSphereVisible({-20, 0, 0}, 8.0f)); // reaches across the left side
}

TEST_F(ViewportCullingTest, CameraChangesReachThePlanesAtUpdate)
{
    // The near plane would now lie at z = 10, past the origin, but the old planes answer until
    // Update.
    m_viewport.SetNearPlane(20.0f);
    EXPECT_TRUE(m_viewport.IsSphereVisible({0, 0, 0}, 0.0f));
    m_viewport.Update();
    EXPECT_FALSE(m_viewport.IsSphereVisible({0, 0, 0}, 0.0f));

    m_viewport.SetNearPlane(1.0f);
    m_viewport.SetFarPlane(5.0f);
    m_viewport.Update();
    // Near 1 and far 5 leave z = -9 to -5, which holds -7 but not 0.
    EXPECT_FALSE(m_viewport.IsSphereVisible({0, 0, 0}, 0.0f));
    EXPECT_TRUE(m_viewport.IsSphereVisible({0, 0, -7}, 0.0f));

    // From z = 3 the camera looks back at its target, the origin, at depth 3 and so between 1 and
    // 5.
    m_viewport.GetCamera().SetEye({0, 0, 3});
    m_viewport.Update();
    EXPECT_TRUE(m_viewport.IsSphereVisible({0, 0, 0}, 0.0f));
}

TEST_F(ViewportCullingTest, CopyCameraTakesTheOtherCamerasSettings)
{
    // Orthographic views keep depth within 40 of the eye.
    CCamera overhead(false, 1.0f, 1.0f, 1.0f, 500.0f);
    overhead.SetProjectionMode(true, 200.0f, 200.0f);
    overhead.SetEye({0, 10, 0});
    overhead.SetTarget({0, 0, 1});
    m_viewport.CopyCamera(overhead);
    EXPECT_TRUE(m_viewport.IsOrthographic());
    EXPECT_EQ(m_viewport.GetCamera().GetViewMatrix(), overhead.GetViewMatrix());
    m_viewport.Update();
    EXPECT_TRUE(m_viewport.IsSphereVisible({50, 0, 50}, 0.0f));
    EXPECT_FALSE(m_viewport.IsSphereVisible({150, 0, 0}, 1.0f));
    // This point is about 70 deep along the view, well inside the far plane of 500, so it is the
    // limit of 40 that culls it.
    EXPECT_FALSE(m_viewport.IsSphereVisible({0, -60, 0}, 1.0f));
}

TEST_F(ViewportCullingTest, UnprojectingThroughTheViewportHitsTheViewAxis)
{
    const CCamera& camera = m_viewport.GetCamera();
    // Pixel (400, 400) is the middle of the 800 x 800 viewport and depth 0 is the near plane,
    // which gives z = -10 + 1 = -9.
    const std::optional<CVector3> point = Vec3Unproject({400, 400, 0}, m_viewport.GetViewport(),
                                                        camera.GetProjectionMatrix(), camera.GetViewMatrix(), {});
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->IsNear({0, 0, -9}, 1e-4f));
}

TEST(ViewportTest, EntriesAreKeptInOrder)
{
    CViewport viewport(640, 480);
    viewport.AddEntry(7);
    viewport.AddEntry(0xFFFFFFFFu);
    EXPECT_EQ(viewport.GetEntries(), (std::vector<uint32_t>{7, 0xFFFFFFFFu}));
}

} // namespace
