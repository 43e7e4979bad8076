// The map camera driven by injected keys, cursor positions, wheel steps and
// held buttons: edge and key scrolling with its step size and band, the
// wheel's distance limits, the view kept on the map at its edges and the
// target's clamps where the map is smaller than the view, the floor of the
// turn towards straight down, and the scroll lock.

#include "engine/graphics/device/matrix4.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "engine/platform/os/keys.h"
#include "engine/platform/recordlist.h"
#include "game/render/mapcamera.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int32_t SCREEN_WIDTH = 1024;
constexpr int32_t SCREEN_HEIGHT = 768;

class CTestKeyboard final : public CDirectInput
{
public:
    bool HandleKeyMessage(uint32_t, uint32_t, uint32_t) override { return true; }
    bool Update() override { return true; }
    bool WasKeyPressed(uint32_t) const override { return false; }
    bool WasKeyPressedEx(uint32_t, uint32_t) const override { return false; }
    bool AnyKeyPressed() const override { return false; }
    bool IsKeyDown(uint32_t key) const override { return key < 256 && m_down.test(key); }
    bool IsShiftDown() const override { return false; }
    bool IsAltDown() const override { return false; }
    bool IsCtrlDown() const override { return m_control; }
    CInputEvent KeyFromName(const std::string&) const override { return {}; }

    std::bitset<256> m_down;
    bool m_control = false;
};

class CTestMouse final : public CInputHandler
{
public:
    void SetCursor(int32_t) override {}
    void LoadCursors(const std::vector<std::string>&) override {}
    bool HandleMouseMessage(uint32_t, uint32_t, uint32_t) override { return true; }
    bool Update() override { return false; }
    void SetMouseSpeed(int32_t) override {}
    void SetWheelFactor(int32_t) override {}
    bool IsRightButtonDown() const override { return false; }
    bool IsLeftButtonDown() const override { return false; }
    bool IsMiddleButtonDown() const override { return m_middle; }
    void SetMousePosition(const CPoint& position) override { m_position = position; }
    void SetScreenSize(int32_t, int32_t) override {}
    void ClearEventFlag() override {}
    CPoint GetMouseDelta() const override { return {}; }
    CPoint GetCursorPosInWindow() const override { return m_position; }
    int32_t GetWheelTotal() const override { return m_wheel; }
    int32_t GetWheelDelta() const override { return m_wheel; }
    bool HasEvent() const override { return false; }
    void ClampPosition() override {}

    CPoint m_position{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};
    int32_t m_wheel = 0;
    bool m_middle = false;
};

// A flat map of 2000 x 1000 pixels unless told otherwise, 20 high
// everywhere.
class CFlatGround final : public IMapGround, public IMapCameraOwner
{
public:
    int32_t GetMapWidth() const override { return m_width; }
    int32_t GetMapHeight() const override { return m_depth; }
    float GetHeightAt(float, float) const override { return m_height; }
    const IMapGround* GetMapGround() const override { return this; }

    float m_height = 20.0f;
    int32_t m_width = 2000;
    int32_t m_depth = 1000;
};

// Where the view's four corners meet the ground (y 0), from the camera's
// view matrix and projection: the extent of what the screen shows.
struct SGroundView
{
    float west, east, south, north;
};

SGroundView GroundView(const CMapCamera& camera)
{
    const CMatrix4& view = camera.GetViewMatrix();
    const CVector3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
    const CVector3 above{view.m[0][1], view.m[1][1], view.m[2][1]};
    const CVector3 forward{view.m[0][2], view.m[1][2], view.m[2][2]};
    const CVector3 eye = camera.GetCurrentEye();
    const float tanY = std::tan(camera.GetFieldOfView() / 2.0f);
    const float tanX = tanY * camera.GetAspect();
    SGroundView ground{1e9f, -1e9f, 1e9f, -1e9f};
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const CVector3 ray = forward + right * (sx * tanX) + above * (sy * tanY);
            EXPECT_LT(ray.y, 0.0f) << "a corner above the horizon";
            const float t = -eye.y / ray.y;
            ground.west = std::min(ground.west, eye.x + ray.x * t);
            ground.east = std::max(ground.east, eye.x + ray.x * t);
            ground.south = std::min(ground.south, eye.z + ray.z * t);
            ground.north = std::max(ground.north, eye.z + ray.z * t);
        }
    return ground;
}

class MapCameraTest : public testing::Test
{
protected:
    // One frame of 0.02 s with the frame's events (an empty key event when
    // the arrows are to be read).
    void Frame(bool withArrowEvent = false, float seconds = 0.02f)
    {
        CFixedRecordList events;
        if (withArrowEvent)
            events.PushBack(CGuiEvent(CInputEvent{}));
        m_camera.Scroll(m_keyboard, m_mouse, events, seconds);
        m_arrowEventConsumed = withArrowEvent && events.GetHead()->GetValue().IsConsumed();
    }

    void Wheel(int32_t delta)
    {
        m_mouse.m_wheel = delta;
        m_camera.RequestZoom();
        Frame();
        m_mouse.m_wheel = 0;
    }

    float Distance() const { return Length(m_camera.GetEyePoint() - m_camera.GetTargetPoint()); }

    // The angle between the view direction and straight down, in degrees.
    float AngleFromVertical() const
    {
        const CVector3 d = Vec3Normalize(m_camera.GetEyePoint() - m_camera.GetTargetPoint());
        return std::acos(std::fabs(d.y)) * 57.29578f;
    }

    CFlatGround m_ground;
    CTestKeyboard m_keyboard;
    CTestMouse m_mouse;
    CMapCamera m_camera{SCREEN_WIDTH, SCREEN_HEIGHT, &m_ground};
    bool m_arrowEventConsumed = false;
};

TEST_F(MapCameraTest, StartsAtItsFixedPointsAndAFrameWithoutInputLeavesItAlone)
{
    EXPECT_EQ(m_camera.GetEyePoint(), (CVector3{400.0f, 310.0f, 200.0f}));
    EXPECT_EQ(m_camera.GetTargetPoint(), (CVector3{400.0f, -8.0f, 350.0f}));
    EXPECT_EQ(m_camera.GetMinHeight(), 80);
    EXPECT_EQ(m_camera.GetMaxHeight(), 1200);
    EXPECT_FLOAT_EQ(m_camera.GetFieldOfView(), 0.785f);
    EXPECT_FLOAT_EQ(m_camera.GetFarPlane(), 10650.0f);

    Frame(true);
    EXPECT_FALSE(m_camera.HasMoved());
    EXPECT_FALSE(m_arrowEventConsumed);
    EXPECT_EQ(m_camera.GetEyePoint(), (CVector3{400.0f, 310.0f, 200.0f}));
    EXPECT_EQ(m_camera.GetTargetPoint(), (CVector3{400.0f, -8.0f, 350.0f}));
}

// The step at height 310 is 48 x (50 / 100 x 0.02) x 310 / 16 = 9.3 units;
// the start view's screen directions are the view's horizontal part:
// right = (-d.z, d.x), up the screen = -(d.x, d.z).
TEST_F(MapCameraTest, EdgeAndKeysScrollByTheStepAlongTheScreenDirections)
{
    const CVector3 d = Vec3Normalize(CVector3{0.0f, 318.0f, -150.0f});
    const float step = 9.3f;
    struct Case
    {
        const char* name;
        CPoint cursor;
        uint32_t key;
        float expectedDx;
        float expectedDz;
        float seconds;
    };
    const Case cases[] = {
        {"right edge", {SCREEN_WIDTH - 5, 300}, 0, step * -d.z, 0.0f, 0.02f},
        {"left edge, 5 px", {5, 300}, 0, -step * -d.z, 0.0f, 0.02f},
        {"left edge, 6 px", {6, 300}, 0, 0.0f, 0.0f, 0.02f},
        {"top edge", {500, 5}, 0, 0.0f, step * -d.z, 0.02f},
        {"bottom edge, 6 px", {500, SCREEN_HEIGHT - 6}, 0, 0.0f, 0.0f, 0.02f},
        {"bottom edge, 5 px", {500, SCREEN_HEIGHT - 5}, 0, 0.0f, -step * -d.z, 0.02f},
        {"up arrow", {500, 300}, VK_UP, 0.0f, step * -d.z, 0.02f},
        {"left arrow", {500, 300}, VK_LEFT, -step * -d.z, 0.0f, 0.02f},
        // Two seconds count as one step of s = 1 (48 x 1 x 310 / 16).
        {"long frame, capped", {SCREEN_WIDTH - 1, 300}, 0, 930.0f * -d.z, 0.0f, 2.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMapCamera camera{SCREEN_WIDTH, SCREEN_HEIGHT, &m_ground};
        m_mouse.m_position = test.cursor;
        m_keyboard.m_down.reset();
        if (test.key != 0)
            m_keyboard.m_down.set(test.key);
        CFixedRecordList events;
        events.PushBack(CGuiEvent(CInputEvent{}));
        camera.Scroll(m_keyboard, m_mouse, events, test.seconds);
        const bool moves = test.expectedDx != 0.0f || test.expectedDz != 0.0f;
        EXPECT_EQ(camera.HasMoved(), moves);
        EXPECT_EQ(events.GetHead()->GetValue().IsConsumed(), test.key != 0);
        EXPECT_NEAR(camera.GetTargetPoint().x - 400.0f, test.expectedDx, 1e-3f);
        EXPECT_NEAR(camera.GetTargetPoint().z - 350.0f, test.expectedDz, 1e-3f);
        // The eye goes with the target.
        EXPECT_NEAR(camera.GetEyePoint().x - camera.GetTargetPoint().x, 0.0f, 1e-3f);
        EXPECT_NEAR(camera.GetEyePoint().z - camera.GetTargetPoint().z, -150.0f, 1e-3f);
    }
}

TEST_F(MapCameraTest, ArrowsScrollOnlyWithAnEmptyKeyEvent)
{
    m_keyboard.m_down.set(VK_RIGHT);
    Frame(false);
    EXPECT_FALSE(m_camera.HasMoved());
    Frame(true);
    EXPECT_TRUE(m_camera.HasMoved());
    EXPECT_TRUE(m_arrowEventConsumed);
    EXPECT_GT(m_camera.GetTargetPoint().x, 400.0f);
}

// A straight-down view scrolls along the map's own axes by the full step.
TEST_F(MapCameraTest, NearlyStraightDownViewScrollsAlongTheMapAxes)
{
    m_camera.SetEyeHeight(3000.0f);
    m_mouse.m_position = {SCREEN_WIDTH - 1, 300};
    Frame();
    // 48 x 0.01 x 3000 / 16.
    EXPECT_NEAR(m_camera.GetTargetPoint().x, 490.0f, 1e-3f);
    EXPECT_NEAR(m_camera.GetTargetPoint().z, 350.0f, 1e-3f);
}

TEST_F(MapCameraTest, WheelKeepsTheDistanceBetween200And800)
{
    struct Case
    {
        float distance;
        int32_t wheel;
        float expected;
    };
    // The zoom step is 50 / 100 x 2.5 = 1.25: one wheel step is 25 units.
    const Case cases[] = {{210.0f, 1, 200.0f}, {790.0f, -1, 800.0f}, {400.0f, 1, 375.0f}, {400.0f, -3, 425.0f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.distance);
        CMapCamera camera{SCREEN_WIDTH, SCREEN_HEIGHT, &m_ground};
        // Eye straight behind the target at depth 150: the height gives
        // the distance.
        camera.SetEyeHeight(-8.0f + std::sqrt(test.distance * test.distance - 150.0f * 150.0f));
        ASSERT_NEAR(Length(camera.GetEyePoint() - camera.GetTargetPoint()), test.distance, 1e-2f);
        m_mouse.m_wheel = test.wheel;
        camera.RequestZoom();
        CFixedRecordList events;
        camera.Scroll(m_keyboard, m_mouse, events, 0.02f);
        EXPECT_TRUE(camera.HasMoved());
        EXPECT_NEAR(Length(camera.GetEyePoint() - camera.GetTargetPoint()), test.expected, 1e-2f);
        // The request is used up: the next frame does not zoom again.
        camera.Scroll(m_keyboard, m_mouse, events, 0.02f);
        EXPECT_FALSE(camera.HasMoved());
    }
}

TEST_F(MapCameraTest, WheelWithoutRequestOrWhileZoomLockedDoesNothing)
{
    m_mouse.m_wheel = 1;
    Frame();
    EXPECT_FALSE(m_camera.HasMoved());
    m_camera.SetZoomLocked(true);
    m_camera.RequestZoom();
    Frame();
    EXPECT_FALSE(m_camera.HasMoved());
    // Unlocking asks for the wheel.
    m_camera.SetZoomLocked(false);
    Frame();
    EXPECT_TRUE(m_camera.HasMoved());
}

TEST_F(MapCameraTest, ZoomKeepsTheEyeAboveTheGround)
{
    // At distance 210 the wheel towards the target would leave the eye at
    // about 132; ground at 150 lifts it.
    m_ground.m_height = 150.0f;
    m_camera.SetEyeHeight(-8.0f + std::sqrt(210.0f * 210.0f - 150.0f * 150.0f));
    Wheel(1);
    EXPECT_FLOAT_EQ(m_camera.GetEyeHeight(), 150.0f);
}

// Driven far beyond each edge, the view stops where its edge meets the
// map's: the map fills the screen, nothing beyond it in sight, and the eye
// keeps its place behind the target. A map shorter than the view (1000
// deep at the farthest zoom, which sees about 1012) keeps the target's
// clamp from north to south, 0 to the height less 100.
TEST_F(MapCameraTest, TheViewStopsAtTheMapEdgesAndTheEyeWithIt)
{
    struct Case
    {
        const char* name;
        CPoint cursor;
        bool farthest;
    };
    const Case cases[] = {
        {"left", {0, 300}, false},          {"right", {SCREEN_WIDTH, 300}, false},
        {"north", {500, 0}, false},         {"south", {500, SCREEN_HEIGHT}, false},
        {"far left", {0, 300}, true},       {"far right", {SCREEN_WIDTH, 300}, true},
        {"far north", {500, 0}, true},      {"far south", {500, SCREEN_HEIGHT}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CMapCamera camera{SCREEN_WIDTH, SCREEN_HEIGHT, &m_ground};
        camera.CenterOn(1000.0f, 500.0f);
        for (int32_t step = 0; test.farthest && step < 20; ++step)
            camera.ZoomOut();
        ASSERT_FLOAT_EQ(camera.GetEyeHeight(), test.farthest ? 1200.0f : 310.0f);
        m_mouse.m_position = test.cursor;
        CFixedRecordList events;
        for (int32_t frame = 0; frame < 20; ++frame)
            camera.Scroll(m_keyboard, m_mouse, events, 2.0f);
        EXPECT_NEAR(camera.GetEyePoint().x - camera.GetTargetPoint().x, 0.0f, 1e-2f);
        EXPECT_NEAR(camera.GetEyePoint().z - camera.GetTargetPoint().z, -150.0f, 1e-2f);
        const SGroundView ground = GroundView(camera);
        EXPECT_GE(ground.west, -0.05f);
        EXPECT_LE(ground.east, 2000.05f);
        const std::string name = test.name;
        if (name.find("left") != std::string::npos)
            EXPECT_NEAR(ground.west, 0.0f, 0.05f);
        if (name.find("right") != std::string::npos)
            EXPECT_NEAR(ground.east, 2000.0f, 0.05f);
        if (!test.farthest) {
            EXPECT_GE(ground.south, -0.05f);
            EXPECT_LE(ground.north, 1000.05f);
            if (name == "north")
                EXPECT_NEAR(ground.north, 1000.0f, 0.05f);
            if (name == "south")
                EXPECT_NEAR(ground.south, 0.0f, 0.05f);
        } else if (name == "far north") {
            EXPECT_FLOAT_EQ(camera.GetTargetPoint().z, 900.0f);
        } else if (name == "far south") {
            EXPECT_FLOAT_EQ(camera.GetTargetPoint().z, 0.0f);
        }
    }
}

// The playable world's map is 2048 x 1024: at the farthest zoom the view
// is shorter than the map, so no band beyond its northern or southern edge
// shows, wherever the buttons zoom out.
TEST_F(MapCameraTest, AtTheFarthestZoomATallEnoughMapFillsTheView)
{
    m_ground.m_width = 2048;
    m_ground.m_depth = 1024;
    for (const float z : {0.0f, 300.0f, 512.0f, 800.0f, 1024.0f}) {
        SCOPED_TRACE(z);
        CMapCamera camera{SCREEN_WIDTH, SCREEN_HEIGHT, &m_ground};
        camera.CenterOn(1024.0f, z);
        for (int32_t step = 0; step < 20; ++step)
            camera.ZoomOut();
        ASSERT_FLOAT_EQ(camera.GetEyeHeight(), 1200.0f);
        const SGroundView ground = GroundView(camera);
        EXPECT_GE(ground.south, -0.05f);
        EXPECT_LE(ground.north, 1024.05f);
        EXPECT_GE(ground.west, -0.05f);
        EXPECT_LE(ground.east, 2048.05f);
    }
}

TEST_F(MapCameraTest, TurningNeverComesCloserThanTenDegreesToStraightDown)
{
    const float startAngle = AngleFromVertical();
    m_keyboard.m_control = true;
    Frame();
    EXPECT_TRUE(m_camera.IsRotating());
    EXPECT_FALSE(m_camera.HasMoved());

    // A little drag down tilts towards the vertical by 180 degrees per
    // screen height.
    m_mouse.m_position.y += SCREEN_HEIGHT / 36;
    Frame();
    EXPECT_TRUE(m_camera.HasMoved());
    EXPECT_NEAR(AngleFromVertical(), startAngle - static_cast<float>(SCREEN_HEIGHT / 36) * 180.0f / SCREEN_HEIGHT, 0.05f);

    // A long drag down stops at 10 degrees; the distance is kept.
    const float distance = Distance();
    m_mouse.m_position.y += SCREEN_HEIGHT;
    Frame();
    EXPECT_NEAR(AngleFromVertical(), 10.0f, 0.05f);
    EXPECT_NEAR(Distance(), distance, 0.05f);

    // Releasing Ctrl ends the turn; the middle button starts one too.
    m_keyboard.m_control = false;
    Frame();
    EXPECT_FALSE(m_camera.IsRotating());
    m_mouse.m_middle = true;
    Frame();
    EXPECT_TRUE(m_camera.IsRotating());
}

TEST_F(MapCameraTest, SideDragTurnsTheEyeAroundTheTarget)
{
    m_keyboard.m_control = true;
    Frame();
    // A quarter of the screen's width, times the aspect, gives
    // 0.25 x 1024 / 768 x 180 = 60 degrees.
    m_mouse.m_position.x += SCREEN_WIDTH / 4;
    Frame();
    const CVector3 offset = m_camera.GetEyePoint() - m_camera.GetTargetPoint();
    EXPECT_NEAR(std::atan2(offset.x, -offset.z) * 57.29578f, -60.0f, 0.05f);
    EXPECT_NEAR(offset.y, 318.0f, 0.05f);
}

// A turn at the map's edge moves the view back onto the map as it goes,
// and keeps turning about the moved target: the cursor back where the turn
// began brings the eye back to where it was beside the target, the view
// still on the map.
TEST_F(MapCameraTest, ATurnAtTheEdgeKeepsTurningAboutTheMovedTarget)
{
    m_camera.CenterOn(1000.0f, 0.0f);
    const CVector3 eye = m_camera.GetEyePoint();
    const CVector3 target = m_camera.GetTargetPoint();
    ASSERT_NEAR(GroundView(m_camera).south, 0.0f, 0.05f);
    m_keyboard.m_control = true;
    Frame();
    ASSERT_TRUE(m_camera.IsRotating());
    for (const CPoint cursor : {CPoint{SCREEN_WIDTH / 2 + 200, SCREEN_HEIGHT / 2 - 120},
                                CPoint{SCREEN_WIDTH / 2 - 150, SCREEN_HEIGHT / 2 - 60}}) {
        m_mouse.m_position = cursor;
        Frame();
        const SGroundView ground = GroundView(m_camera);
        EXPECT_GE(ground.south, -0.05f);
        EXPECT_GE(ground.west, -0.05f);
        EXPECT_LE(ground.east, 2000.05f);
    }
    m_mouse.m_position = {SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2};
    Frame();
    const CVector3 offset = m_camera.GetEyePoint() - m_camera.GetTargetPoint();
    EXPECT_NEAR(offset.x, eye.x - target.x, 0.01f);
    EXPECT_NEAR(offset.y, eye.y - target.y, 0.01f);
    EXPECT_NEAR(offset.z, eye.z - target.z, 0.01f);
    EXPECT_GE(GroundView(m_camera).south, -0.05f);
}

TEST_F(MapCameraTest, ScrollLockStopsKeysEdgeAndTurningButNotTheWheel)
{
    m_camera.SetScrollLocked(true);
    m_keyboard.m_down.set(VK_UP);
    m_keyboard.m_control = true;
    m_mouse.m_position = {0, 0};
    Frame(true);
    EXPECT_FALSE(m_camera.HasMoved());
    EXPECT_FALSE(m_camera.IsRotating());
    EXPECT_FALSE(m_arrowEventConsumed);
    EXPECT_FLOAT_EQ(m_camera.GetTargetPoint().x, 400.0f);

    const float distance = Distance();
    Wheel(1);
    EXPECT_TRUE(m_camera.HasMoved());
    EXPECT_NEAR(Distance(), distance - 25.0f, 1e-2f);
    EXPECT_FLOAT_EQ(m_camera.GetTargetPoint().x, 400.0f);
    EXPECT_FLOAT_EQ(m_camera.GetTargetPoint().z, 350.0f);
}

TEST_F(MapCameraTest, PlacementOperations)
{
    m_camera.CenterOn(1000.0f, 500.0f);
    EXPECT_EQ(m_camera.GetTargetPoint(), (CVector3{1000.0f, -8.0f, 500.0f}));
    EXPECT_EQ(m_camera.GetEyePoint(), (CVector3{1000.0f, 310.0f, 350.0f}));
    // Against the edge the target is clamped and the eye left where it was,
    // 90 beside it; then both move back until the view's edge meets the
    // map's.
    m_camera.CenterOn(1990.0f, 500.0f);
    EXPECT_LT(m_camera.GetTargetPoint().x, 1900.0f);
    EXPECT_FLOAT_EQ(m_camera.GetEyePoint().x - m_camera.GetTargetPoint().x, 90.0f);
    EXPECT_NEAR(GroundView(m_camera).east, 2000.0f, 0.05f);

    m_camera.MoveTargetTo(600.0f, 400.0f);
    EXPECT_FLOAT_EQ(m_camera.GetEyePoint().x - m_camera.GetTargetPoint().x, 90.0f);
    EXPECT_FLOAT_EQ(m_camera.GetEyePoint().z - m_camera.GetTargetPoint().z, -150.0f);
    EXPECT_FLOAT_EQ(m_camera.GetTargetPoint().x, 600.0f);

    m_camera.SetEyeHeight(100.0f);
    m_camera.ZoomIn();
    EXPECT_FLOAT_EQ(m_camera.GetEyeHeight(), 80.0f);
    m_camera.SetEyeHeight(1100.0f);
    m_camera.ZoomOut();
    EXPECT_FLOAT_EQ(m_camera.GetEyeHeight(), 1200.0f);
    m_camera.SetEyeHeight(500.0f);
    m_camera.ZoomIn();
    EXPECT_FLOAT_EQ(m_camera.GetEyeHeight(), 400.0f);
    EXPECT_FLOAT_EQ(m_camera.GetEyePoint().z - m_camera.GetTargetPoint().z, -150.0f);
    // A tutorial page that holds the zoom holds the buttons' too.
    m_camera.SetZoomLocked(true);
    m_camera.ZoomIn();
    m_camera.ZoomOut();
    EXPECT_FLOAT_EQ(m_camera.GetEyeHeight(), 400.0f);
    m_camera.SetZoomLocked(false);
    m_camera.ZoomOut();
    EXPECT_FLOAT_EQ(m_camera.GetEyeHeight(), 480.0f);
}

TEST_F(MapCameraTest, WithoutAMapNothingIsClamped)
{
    CMapCamera camera{SCREEN_WIDTH, SCREEN_HEIGHT, nullptr};
    camera.CenterOn(10.0f, -40.0f);
    EXPECT_EQ(camera.GetTargetPoint(), (CVector3{10.0f, -8.0f, -40.0f}));
    camera.SetEyeHeight(10.0f);
    m_mouse.m_wheel = 1;
    camera.RequestZoom();
    CFixedRecordList events;
    camera.Scroll(m_keyboard, m_mouse, events, 0.02f);
    EXPECT_LT(camera.GetEyeHeight(), 80.0f);
}
} // namespace
