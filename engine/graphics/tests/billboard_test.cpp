// Billboards: their picture in the scene pass (frames, the selected
// technique, a turn and a label), the idle frames, hit tests on their
// visible texels, and the type's keys.

#include "engine/graphics/billboard.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/picklistener.h"
#include "engine/graphics/viewport.h"

#include "engine/graphics/tests/samplegraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Gives each test a camera and an empty group. Make fills the group, RenderScene draws it and
// reads the pixels back, and OnScreen turns world points into the screen positions that hit tests
// and picking take.
class BillboardTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before m_graphics is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The size is packed into one number, width in the low 16 bits and height in the high 16.
        // The camera stands at (0.5, 1, -6) and looks at (0.5, 0, 0), with a field of view of
        // 0.785 radians, about 45 degrees.
        m_viewport = m_graphics->CreateViewport(0, WIDTH | (CGraphicsSettings::MIN_HEIGHT << 16),
                                                {0.5f, 1.0f, -6.0f}, {0.5f, 0.0f, 0.0f}, {0, 1, 0}, false, 0.785f,
                                                static_cast<float>(WIDTH) / CGraphicsSettings::MIN_HEIGHT, 0.1f,
                                                100.0f, true);
    }

    CBillboard* Make(const std::string& type, const CVector3& position)
    {
        auto* billboard = dynamic_cast<CBillboard*>(m_graphics->CreateMapObject(type, m_group));
        // A failed creation is recorded here but does not end the test, so callers assert on the
        // returned pointer before using it.
        EXPECT_NE(billboard, nullptr);
        if (billboard != nullptr) {
            billboard->SetLocalTransform(MatrixTranslation(position.x, position.y, position.z));
            billboard->Show();
        }
        return billboard;
    }

    std::vector<uint32_t> RenderScene()
    {
        // Transforms are updated before the members are queued, so that positions set by Make
        // since the last render are the ones drawn.
        m_group.UpdateTransforms();
        m_group.QueueAllMembers();
        CDevice& device = m_graphics->GetDevice();
        m_graphics->BeginScene(false);
        device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
        m_graphics->Render(*m_viewport, m_group, false);
        m_graphics->EndScene();
        return ReadBack();
    }

    // Where a world point lands on the screen.
    CVector2 OnScreen(const CVector3& point) const
    {
        const CCamera& camera = m_viewport->GetCamera();
        // Vec3TransformCoord divides by w, so x and y come out in -1..1 across the view. An x of
        // -1, 0 and 1 lands at 0, WIDTH / 2 and WIDTH; y is turned over because screen rows count
        // downwards.
        const CVector3 clip = Vec3TransformCoord(point, camera.GetViewMatrix() * camera.GetProjectionMatrix());
        return {(clip.x + 1.0f) * static_cast<float>(WIDTH) / 2.0f,
                (1.0f - clip.y) * static_cast<float>(CGraphicsSettings::MIN_HEIGHT) / 2.0f};
    }

    CViewport* m_viewport = nullptr;
    CObjectGroup m_group;
};

TEST_F(BillboardTest, MarkersFaceTheCameraWithTheirFramesAndLabels)
{
    CBillboard* plain = Make("GFX_marker", {-1.0f, 0.0f, 0.0f});
    CBillboard* selected = Make("GFX_marker", {0.5f, 0.0f, 0.0f});
    CBillboard* turned = Make("GFX_marker", {2.0f, 0.0f, 1.0f});
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(turned, nullptr);
    plain->SetText("Marker");
    selected->SetFrame(1);
    selected->SetTag(2);
    turned->SetTag(1);
    turned->SetHeading(0.0f);
    // A heading of 0 is stored as a rotation of minus a quarter turn, -pi/2.
    EXPECT_EQ(turned->GetRotation(), -1.5707964f);
    const std::vector<uint32_t> pixels = RenderScene();
    // The label on the first marker does not count as a 3D object, so the number stays at three.
    EXPECT_EQ(m_graphics->GetDrawStatistics().objects3D, 3);
    ExpectScreenshot(pixels, WIDTH, {200, 250, 600, 260}, "billboards", 8, 40);
    // The label pass puts the depth states back.
    EXPECT_EQ(m_graphics->GetDevice().GetRenderState(D3DRS_ZENABLE), 1u);
}

TEST_F(BillboardTest, HitsOnlyVisibleTexelsOfTheShownFrame)
{
    CBillboard* billboard = Make("GFX_marker", {0.5f, 0.0f, 0.0f});
    ASSERT_NE(billboard, nullptr);
    // The picture is not looked at; the render comes first because the hit tests below pass an
    // identity view and so give no camera of their own.
    RenderScene();
    const CVector2 centre = OnScreen({0.5f, 0.0f, 0.0f});
    // A hit answers more than 1.0, as picking asks: with the identity for a
    // view the square at depth 0 answers just above 1.0, with the camera's
    // view its distance along it.
    EXPECT_GT(billboard->HitTest(centre.x, centre.y, {}, {}, nullptr, false), 1.0f);
    // From the eye (0.5, 1, -6) to the marker at (0.5, 0, 0) the differences are 0, 1 and 6, so
    // the distance is sqrt(37), about 6.083.
    EXPECT_NEAR(billboard->HitTest(centre.x, centre.y, m_viewport->GetCamera().GetViewMatrix(), {}, nullptr, false),
                std::sqrt(1.0f + 36.0f), 1e-4f);
    // The square's corners are transparent; outside it nothing is hit.
    const CVector2 corner = OnScreen({0.5f - 0.45f, 0.45f, 0.0f});
    // A transparent texel and a point outside the square give the same answer, -1.0.
    EXPECT_EQ(billboard->HitTest(corner.x, corner.y, {}, {}, nullptr, false), -1.0f);
    EXPECT_EQ(billboard->HitTest(centre.x + 300.0f, centre.y, {}, {}, nullptr, false), -1.0f);
    // Every frame is seen through the same square.
    billboard->SetTag(3);
    EXPECT_GT(billboard->HitTest(centre.x, centre.y, {}, {}, nullptr, false), 1.0f);

    auto* type = dynamic_cast<CBillboardType*>(m_graphics->FindMapObjectType("GFX_marker"));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsTransparentAt(0, 0));
    // Coordinates count texels across the whole strip of frames. Frames are 32 wide, so x = 32 * 2
    // + 16 = 80 is the middle of the third one. With a frame width of 0.25 the strip is 128 texels
    // wide, which makes -1 and 128 the first positions outside it, and those count as transparent.
    EXPECT_FALSE(type->IsTransparentAt(32 * 2 + 16, 16));
    EXPECT_TRUE(type->IsTransparentAt(-1, 5));
    EXPECT_TRUE(type->IsTransparentAt(128, 5));
    EXPECT_FLOAT_EQ(type->GetFrameWidthU(), 0.25f);
    ASSERT_NE(type->GetFont(), nullptr);
    EXPECT_EQ(type->GetLabelOffset(), (std::array<float, 3>{0.0f, -12.0f, 0.0f}));
}

// Records the picked objects in the order they are reported, without owning them.
class CCountingPickListener final : public CPickListener
{
public:
    void OnPicked(CGraphicalObject& object) override { picked.push_back(&object); }
    std::vector<CGraphicalObject*> picked;
};

TEST_F(BillboardTest, PickingFindsTheNearestBillboardUnderTheMouse)
{
    // Two markers one behind the other on the camera's line of sight, and
    // one beside them.
    const CVector3 eye{0.5f, 1.0f, -6.0f};
    const CVector3 towards = Vec3Normalize(CVector3{0.0f, -1.0f, 6.0f});
    // Points made by this lambda lie on one ray from the eye, so they share a screen position
    // whatever their distance. That is why the point at 6, between the two markers, serves as the
    // mouse position for both.
    const auto along = [&](float distance) {
        return CVector3{eye.x + towards.x * distance, eye.y + towards.y * distance, eye.z + towards.z * distance};
    };
    CBillboard* front = Make("GFX_marker", along(4.0f));
    CBillboard* back = Make("GFX_marker", along(8.0f));
    CBillboard* beside = Make("GFX_marker", {-2.0f, 0.0f, 0.0f});
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(beside, nullptr);
    m_viewport->GetCamera().Show();
    CCountingPickListener listener;
    // The back marker is registered first, so a pick that went by registration order instead of
    // distance would report the wrong one.
    for (CBillboard* billboard : {back, front, beside})
        m_graphics->AddObjectListener(billboard, &listener);
    RenderScene();
    const CVector2 middle = OnScreen(along(6.0f));
    const auto& picked = m_graphics->PickAtMouse(middle.x, middle.y);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].second, front);
    EXPECT_EQ(listener.picked, (std::vector<CGraphicalObject*>{front}));
    // Without the front one the one behind it is found.
    front->Hide();
    // Nothing is rendered between hiding the front marker and this pick, so hiding has to take
    // effect on picking at once.
    const auto& behind = m_graphics->PickAtMouse(middle.x, middle.y);
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_EQ(behind[0].second, back);
    const CVector2 side = OnScreen({-2.0f, 0.0f, 0.0f});
    const auto& aside = m_graphics->PickAtMouse(side.x, side.y);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].second, beside);
}

TEST_F(BillboardTest, IdleFramesFollowTheTime)
{
    m_graphics->ReadDefinitionFile(std::string(TARN_TEST_FIXTURES) + "/gfx/billboards.gfx");
    m_graphics->LoadAllObjectTypes();
    CBillboard* five = Make("five", {0.0f, 0.0f, 0.0f});
    CBillboard* two = Make("two", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(five, nullptr);
    ASSERT_NE(two, nullptr);
    auto* twoType = dynamic_cast<CBillboardType*>(m_graphics->FindMapObjectType("two"));
    ASSERT_NE(twoType, nullptr);
    EXPECT_EQ(twoType->GetFont(), nullptr);
    EXPECT_EQ(twoType->GetFrameCount(), 2u);

    RenderScene(); // the scene camera
    CDevice& device = m_graphics->GetDevice();
    // Draws one billboard directly with a time chosen by the test, so the idle animation does not
    // depend on a real clock.
    const auto draw = [&](CBillboard* billboard, float time) {
        billboard->Draw(*m_graphics, device, billboard->GetWorldTransform(), time, 0, nullptr);
    };
    draw(five, 20000.7f);
    EXPECT_EQ(five->GetIdleFrame(), 1);
    EXPECT_EQ(five->GetIdleTime(), 20000.7f);
    // This is 999.3 after the idle frame came up and it still shows; at 21001, 1000.3 after, the
    // billboard is back on frame 0.
    draw(five, 21000.0f);
    EXPECT_EQ(five->GetIdleFrame(), 1);
    draw(five, 21001.0f);
    EXPECT_EQ(five->GetIdleFrame(), 0);
    // Going back to frame 0 sets a new idle time that is not fixed, at most 10000 after the draw,
    // so only its range is checked.
    EXPECT_GE(five->GetIdleTime(), 21001.0f);
    EXPECT_LE(five->GetIdleTime(), 31001.0f);
    // Far enough past the stored time an idle frame is due again. Which one is left open, so the
    // test asks only that it is not frame 0.
    draw(five, five->GetIdleTime() + 15001.0f);
    EXPECT_NE(five->GetIdleFrame(), 0);

    // With two frames the billboard stays on frame 0, however late the draw.
    for (float time : {20000.0f, 40000.0f, 80000.0f}) {
        draw(two, time);
        EXPECT_EQ(two->GetIdleFrame(), 0);
    }

    five->SetValue(1.0f);
    five->AddToValue(0.5f);
    five->AddToValue(0.5f);
    EXPECT_EQ(five->GetValue(), 2.0f);
}

TEST_F(BillboardTest, FacingKeepsTheSquareUnmirroredFromEverySide)
{
    // The eyes stand in front, behind, to the side and at a slant, since a wrong sign in the
    // facing matrix can go unnoticed from a single side.
    for (const CVector3& eye : {CVector3{0, 0, -5}, CVector3{0, 0, 5}, CVector3{5, 2, 0}, CVector3{-3, 4, -3}}) {
        const CMatrix4 view = MatrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0});
        const CMatrix4 facing = CBillboardType::FaceCamera(view, MatrixTranslation(1.0f, 2.0f, 3.0f));
        // Row 3 holds the translation, which facing must leave alone: the square turns about its
        // own place.
        EXPECT_EQ(facing.m[3][0], 1.0f);
        EXPECT_EQ(facing.m[3][2], 3.0f);
        // The square's right edge stays on the viewer's right, its top up.
        const CMatrix4 seen = facing * view;
        // Subtracting the transformed origin removes the translation and leaves the direction of
        // the edge. In view space x points right and y up, so a mirrored square would give -1 here
        // instead of 1.
        const CVector3 right = Vec3TransformCoord({1, 0, 0}, seen) - Vec3TransformCoord({0, 0, 0}, seen);
        const CVector3 up = Vec3TransformCoord({0, 1, 0}, seen) - Vec3TransformCoord({0, 0, 0}, seen);
        EXPECT_NEAR(right.x, 1.0f, 1e-4f);
        EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    }
}

} // namespace
