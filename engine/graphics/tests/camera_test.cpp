#include "engine/graphics/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectVectorNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CameraTest, NewCameraLooksFromFiveZeroFiveAtTheOrigin)
{
    const CCamera camera(false, kPi / 4.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    EXPECT_EQ(camera.GetEye(), (CVector3{5, 0, 5}));
    EXPECT_EQ(camera.GetCurrentEye(), (CVector3{5, 0, 5}));
    EXPECT_EQ(camera.GetTarget(), (CVector3{0, 0, 0}));
    EXPECT_EQ(camera.GetCurrentTarget(), (CVector3{0, 0, 0}));
    EXPECT_EQ(camera.GetUp(), (CVector3{0, 1, 0}));
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_EQ(camera.GetViewMatrix(), MatrixLookAtLH({5, 0, 5}, {0, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(camera.GetProjectionMatrix(), MatrixPerspectiveFovLH(kPi / 4.0f, 4.0f / 3.0f, 1.0f, 1000.0f));
}

TEST(CameraTest, OrthographicCameraUsesARightHandedProjectionOfItsSize)
{
    const CCamera camera(true, 100.0f, 50.0f, 1.0f, 20.0f);
    EXPECT_TRUE(camera.IsOrthographic());
    EXPECT_EQ(camera.GetProjectionMatrix(), MatrixOrthoRH(100.0f, 50.0f, 1.0f, 20.0f));
}

TEST(CameraTest, TranslateMovesFromTheBasePointsWithoutAddingUp)
{
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    camera.Translate({1, 0, 0});
    camera.Translate({1, 0, 0});
    EXPECT_EQ(camera.GetCurrentEye(), (CVector3{6, 0, 5}));
    EXPECT_EQ(camera.GetCurrentTarget(), (CVector3{1, 0, 0}));
    EXPECT_EQ(camera.GetEye(), (CVector3{5, 0, 5}));
    EXPECT_EQ(camera.GetViewMatrix(), MatrixLookAtLH({6, 0, 5}, {1, 0, 0}, {0, 1, 0}));
}

TEST(CameraTest, SettersRebuildTheView)
{
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    camera.SetEye({0, 10, -10});
    camera.SetTarget({0, 0, 2});
    camera.SetUp({0, 0, 1});
    EXPECT_EQ(camera.GetCurrentEye(), (CVector3{0, 10, -10}));
    EXPECT_EQ(camera.GetCurrentTarget(), (CVector3{0, 0, 2}));
    EXPECT_EQ(camera.GetViewMatrix(), MatrixLookAtLH({0, 10, -10}, {0, 0, 2}, {0, 0, 1}));
}

TEST(CameraTest, ZoomPlacesTheEyeBetweenTargetAndEye)
{
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    camera.SetTarget({1, 0, 1});
    camera.SetZoom(0.5f);
    EXPECT_EQ(camera.GetCurrentEye(), (CVector3{3, 0, 3}));
    EXPECT_EQ(camera.GetCurrentTarget(), (CVector3{1, 0, 1}));
    camera.SetZoom(1.0f);
    EXPECT_EQ(camera.GetCurrentEye(), camera.GetEye());
    camera.SetZoom(0.0f);
    EXPECT_EQ(camera.GetCurrentEye(), camera.GetTarget());
}

TEST(CameraTest, LookTurnsTheBaseDirectionFromTheCurrentEye)
{
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    camera.SetZoom(0.5f); // current eye (2.5, 0, 2.5)
    camera.Look(0.0f, 0.0f);
    EXPECT_EQ(camera.GetCurrentTarget(), (CVector3{-2.5f, 0, -2.5f}));
    EXPECT_EQ(camera.GetCurrentEye(), (CVector3{2.5f, 0, 2.5f}));

    // A quarter yaw turns the direction (-5, 0, -5) to (5, 0, -5): the
    // rotation is applied as to a column, the inverse of the row-vector turn.
    camera.Look(kPi / 2.0f, 0.0f);
    ExpectVectorNear(camera.GetCurrentTarget(), {7.5f, 0, -2.5f});
    // The angles are absolute: the same call gives the same view.
    const CMatrix4 view = camera.GetViewMatrix();
    camera.Look(kPi / 2.0f, 0.0f);
    EXPECT_EQ(camera.GetViewMatrix(), view);

    // Pitch: the direction (0, 0, 1) turns up to (0, 1, 0).
    camera.SetEye({0, 0, 0});
    camera.SetTarget({0, 0, 1});
    camera.Look(0.0f, kPi / 2.0f);
    ExpectVectorNear(camera.GetCurrentTarget(), {0, 1, 0});
}

// Hangs the camera under a root with the local transform and brings its
// world transform and view up to date.
void PlaceUnder(CGraphicalObject& root, CCamera& camera, const CMatrix4& local)
{
    camera.Detach();
    camera.AttachTo(&root);
    camera.SetLocalTransform(local);
    camera.UpdateTransform();
    camera.Translate({0, 0, 0});
}

TEST(CameraTest, TheWorldTransformMovesEyeAndTargetButNotUp)
{
    C3DObject root;
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    // The world transform reaches the view at the next camera operation.
    camera.AttachTo(&root);
    camera.SetLocalTransform(MatrixTranslation(0, 0, 10));
    camera.UpdateTransform();
    EXPECT_EQ(camera.GetViewMatrix(), MatrixLookAtLH({5, 0, 5}, {0, 0, 0}, {0, 1, 0}));
    PlaceUnder(root, camera, MatrixTranslation(0, 0, 10));
    EXPECT_EQ(camera.GetViewMatrix(), MatrixLookAtLH({5, 0, 15}, {0, 0, 10}, {0, 1, 0}));
    EXPECT_EQ(camera.GetCurrentEye(), (CVector3{5, 0, 5}));

    // A quarter turn about z would tilt the up vector too if it were
    // transformed; it is not.
    PlaceUnder(root, camera, MatrixRotationZ(kPi / 2.0f));
    ExpectVectorNear(Vec3TransformCoord({0, 0, 0}, camera.GetViewMatrix()),
                     Vec3TransformCoord({0, 0, 0}, MatrixLookAtLH({0, 5, 5}, {0, 0, 0}, {0, 1, 0})));
}

TEST(CameraTest, ProjectionSettersRebuildFromTheStoredSettings)
{
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    camera.SetAspect(2.0f);
    camera.SetFieldOfView(kPi / 3.0f);
    camera.SetNearPlane(2.0f);
    camera.SetFarPlane(50.0f);
    EXPECT_EQ(camera.GetProjectionMatrix(), MatrixPerspectiveFovLH(kPi / 3.0f, 2.0f, 2.0f, 50.0f));
}

TEST(CameraTest, SetProjectionModeOrthographicIgnoresTheStoredDepthRange)
{
    CCamera camera(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    camera.SetProjectionMode(true, 64.0f, 48.0f);
    EXPECT_TRUE(camera.IsOrthographic());
    EXPECT_EQ(camera.GetProjectionMatrix(), MatrixOrthoRH(64.0f, 48.0f, 40.0f, -40.0f));
    EXPECT_EQ(camera.GetNearPlane(), 1.0f);
    EXPECT_EQ(camera.GetFarPlane(), 100.0f);

    camera.SetProjectionMode(false, 64.0f, 48.0f);
    EXPECT_EQ(camera.GetProjectionMatrix(), MatrixPerspectiveFovLH(kPi / 4.0f, 1.0f, 1.0f, 100.0f));
}

// A camera at (0, 0, -10) looking along +z with a 90-degree square view:
// at depth d the view is 2d wide and high.
class CameraFrustumTest : public ::testing::Test
{
protected:
    CameraFrustumTest()
    {
        m_camera.SetEye({0, 0, -10});
        m_camera.SetTarget({0, 0, 0});
        m_camera.UpdateFrustum();
    }

    CCamera m_camera{false, kPi / 2.0f, 1.0f, 1.0f, 100.0f};
};

TEST_F(CameraFrustumTest, PlanesAreNormalisedAndPointOutward)
{
    for (const CPlane& plane : m_camera.GetFrustumPlanes()) {
        EXPECT_NEAR(Length({plane.a, plane.b, plane.c}), 1.0f, 1e-6f);
        EXPECT_LT(plane.DotCoord({0, 0, 0}), 0.0f); // the origin is in view
    }
    const auto& planes = m_camera.GetFrustumPlanes();
    // Left, right, top, bottom, near, far: a point beyond each lies in front of it.
    EXPECT_GT(planes[0].DotCoord({-20, 0, 0}), 0.0f);
    EXPECT_GT(planes[1].DotCoord({20, 0, 0}), 0.0f);
    EXPECT_GT(planes[2].DotCoord({0, 20, 0}), 0.0f);
    EXPECT_GT(planes[3].DotCoord({0, -20, 0}), 0.0f);
    EXPECT_GT(planes[4].DotCoord({0, 0, -9.5f}), 0.0f);
    EXPECT_GT(planes[5].DotCoord({0, 0, 91}), 0.0f);
    EXPECT_NEAR(planes[4].DotCoord({0, 0, -8}), -1.0f, 1e-5f); // one unit inside the near plane
}

TEST_F(CameraFrustumTest, ClassifyBox)
{
    EXPECT_EQ(m_camera.ClassifyBox({-1, -1, -1}, {1, 1, 1}), FRUSTUM_INSIDE);
    EXPECT_EQ(m_camera.ClassifyBox({-1000, -1000, -1000}, {1000, 1000, 1000}), FRUSTUM_CROSSING);
    EXPECT_EQ(m_camera.ClassifyBox({-1, -1, -20}, {1, 1, -15}), FRUSTUM_OUTSIDE); // behind the eye
    EXPECT_EQ(m_camera.ClassifyBox({30, -1, -1}, {40, 1, 1}), FRUSTUM_OUTSIDE);   // right of the view
    EXPECT_EQ(m_camera.ClassifyBox({5, -1, -1}, {15, 1, 1}), FRUSTUM_CROSSING);   // across the right side
    EXPECT_EQ(m_camera.ClassifyBox({-1, -1, 80}, {1, 1, 120}), FRUSTUM_CROSSING); // across the far plane
}

TEST_F(CameraFrustumTest, PlanesChangeOnlyInUpdateFrustum)
{
    const auto before = m_camera.GetFrustumPlanes();
    m_camera.SetEye({0, 0, 50});
    EXPECT_EQ(m_camera.GetFrustumPlanes(), before);
    EXPECT_EQ(m_camera.ClassifyBox({-1, -1, -1}, {1, 1, 1}), FRUSTUM_INSIDE);
    m_camera.UpdateFrustum();
    // Now looking back along -z from z = 50: the box at z = -20 is in view,
    // the one at z = 60 is behind.
    EXPECT_EQ(m_camera.ClassifyBox({-1, -1, -21}, {1, 1, -19}), FRUSTUM_INSIDE);
    EXPECT_EQ(m_camera.ClassifyBox({-1, -1, 59}, {1, 1, 61}), FRUSTUM_OUTSIDE);
}

TEST(CameraTest, CopyFromTakesEverything)
{
    CCamera source(true, 30.0f, 20.0f, 2.0f, 80.0f);
    source.SetEye({1, 2, 3});
    source.SetTarget({4, 5, 6});
    source.SetUp({0, 0, 1});
    C3DObject root;
    PlaceUnder(root, source, MatrixTranslation(1, 1, 1));
    source.SetZoom(0.5f);

    CCamera copy(false, kPi / 4.0f, 1.0f, 1.0f, 100.0f);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetCurrentEye(), source.GetCurrentEye());
    EXPECT_EQ(copy.GetCurrentTarget(), source.GetCurrentTarget());
    EXPECT_EQ(copy.GetEye(), source.GetEye());
    EXPECT_EQ(copy.GetTarget(), source.GetTarget());
    EXPECT_EQ(copy.GetUp(), source.GetUp());
    EXPECT_TRUE(copy.IsOrthographic());
    EXPECT_EQ(copy.GetFieldOfView(), 30.0f);
    EXPECT_EQ(copy.GetAspect(), 20.0f);
    EXPECT_EQ(copy.GetNearPlane(), 2.0f);
    EXPECT_EQ(copy.GetFarPlane(), 80.0f);
    EXPECT_EQ(copy.GetWorldTransform(), source.GetWorldTransform());
    EXPECT_EQ(copy.GetLocalTransform(), source.GetLocalTransform());
    EXPECT_EQ(copy.GetProjectionMatrix(), source.GetProjectionMatrix());
    EXPECT_EQ(copy.GetViewMatrix(), source.GetViewMatrix());
}

} // namespace
