// The camera through which the world map is seen. It looks from an eye point
// down onto a target point on the map: the arrow keys and the screen edge
// slide both over the map, the mouse wheel moves the eye towards or away
// from the target, and Ctrl or the middle mouse button held while the mouse
// moves swings the eye around the target. The eye's height is the map's
// zoom level.
//
// Every screen that shows the map holds one and calls Scroll once a frame.
// The arrow keys are polled from the keyboard once for each empty key event
// of the frame's list, so a screen whose arrows are to scroll puts one such
// event into the list before the call.
//
// The screen that holds the camera gives it the map's size and heights
// (IMapCameraOwner); without them (the front end before the map is built)
// the target is not clamped and the eye not kept above the ground.
//
// Main thread only.
#pragma once

#include "engine/graphics/camera.h"

#include <cstdint>
#include <utility>
#include <vector>

class CDirectInput;
class CGraphics;
class CFixedRecordList;
class CInputHandler;

// What the camera reads of the map: its size in pixels and the terrain
// height at a point.
class IMapGround
{
public:
    virtual ~IMapGround() = default;
    virtual int32_t GetMapWidth() const = 0;
    virtual int32_t GetMapHeight() const = 0;
    virtual float GetHeightAt(float x, float z) const = 0;
};

// What the map's update and passes read of a camera: the camera itself
// (frustum, matrices), where it is over the map and how high it is. The map
// camera is one; a fixed view (the front end's, the tests') is another.
class IMapViewCamera
{
public:
    virtual ~IMapViewCamera() = default;
    virtual CCamera& GetFrustumCamera() = 0;
    // Where the camera is over the map: x and z.
    virtual float GetMapX() const = 0;
    virtual float GetMapZ() const = 0;
    virtual float GetHeight() const = 0;
    virtual int32_t GetMaxHeight() const = 0;
};

// The screen that holds a camera; its map may be absent.
class IMapCameraOwner
{
public:
    virtual ~IMapCameraOwner() = default;
    virtual const IMapGround* GetMapGround() const = 0;
};

class CMapCamera : public CCamera, public IMapViewCamera
{
public:
    // Depth from the eye to the target at start and after CenterOn.
    static constexpr float TARGET_DEPTH = 150.0f;
    static constexpr float START_HEIGHT = 310.0f;
    // Eye-to-target distances the wheel keeps to.
    static constexpr float MIN_DISTANCE = 200.0f;
    static constexpr float MAX_DISTANCE = 800.0f;
    static constexpr float MIN_TARGET_X = 50.0f;
    // The target keeps this far from the map's right and bottom edges.
    static constexpr float EDGE_MARGIN = 100.0f;
    // The smallest angle between the view and straight down while turning.
    static constexpr float MIN_ANGLE = 10.0f;
    // The band along the screen's edge that scrolls, in pixels.
    static constexpr int32_t EDGE_BAND = 6;
    static constexpr int32_t MIN_HEIGHT = 80;
    static constexpr int32_t MAX_HEIGHT = 1200;

    // The screen size comes from the graphics' resolution.
    CMapCamera(const CGraphics& graphics, const IMapCameraOwner* owner);
    // A camera for a screen of the given size.
    CMapCamera(int32_t screenWidth, int32_t screenHeight, const IMapCameraOwner* owner);

    // The frame's update: keys, screen edge, wheel and turning.
    void Scroll(const CDirectInput& keyboard, const CInputHandler& input, CFixedRecordList& events,
                float frameTime);

    float GetEyeHeight() const { return m_eyePoint.y; }
    int32_t GetMinHeight() const { return m_minHeight; }
    int32_t GetMaxHeight() const override { return m_maxHeight; }
    // What the map's passes read: the camera itself, the eye's ground
    // position and height.
    CCamera& GetFrustumCamera() override { return *this; }
    float GetMapX() const override { return m_eyePoint.x; }
    float GetMapZ() const override { return m_eyePoint.z; }
    float GetHeight() const override { return m_eyePoint.y; }
    // The eye's x and z.
    std::pair<float, float> GetEyeGroundPosition() const { return {m_eyePoint.x, m_eyePoint.z}; }
    const CVector3& GetEyePoint() const { return m_eyePoint; }
    const CVector3& GetTargetPoint() const { return m_targetPoint; }

    // Asks for the wheel to be read in the next frame, unless zoom is locked.
    void RequestZoom();
    // Unlocking also asks for the wheel to be read.
    void SetZoomLocked(bool locked);
    void SetScrollLocked(bool locked) { m_scrollLocked = locked; }
    bool IsScrollLocked() const { return m_scrollLocked; }
    // Whether the last Scroll changed the view.
    bool HasMoved() const { return m_moved; }
    bool IsRotating() const { return m_rotating; }

    // The eye's height, without limits.
    void SetEyeHeight(float height);
    // Moves the target to (x, z), keeping the eye's horizontal offset.
    void MoveTargetTo(float x, float z);
    // Looks at (x, z) from 150 units before it, at the heights kept.
    void CenterOn(float x, float z);
    // The zoom buttons: a fifth of the height down (at least 80) or up (at
    // most 1200); the eye keeps its horizontal offset from the target.
    void ZoomIn();
    void ZoomOut();

private:
    void ClampTarget();
    void KeepAboveTerrain();
    // Moves the eye and the target together, as little as it takes, so that
    // the view's four corners meet the ground inside the map: a map larger
    // than the view fills it at every zoom, with nothing beyond its edges
    // in sight. Where the map is narrower or shorter than the view, or the
    // view reaches the horizon, that direction keeps the target's clamp.
    void KeepViewOnMap(const CVector3& up);
    void Apply();
    const IMapGround* GetGround() const { return m_owner != nullptr ? m_owner->GetMapGround() : nullptr; }

    CVector3 m_eyePoint{400.0f, START_HEIGHT, 200.0f};
    CVector3 m_targetPoint{400.0f, -8.0f, 200.0f + TARGET_DEPTH};
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right;
    int32_t m_bottom;
    int32_t m_minHeight = MIN_HEIGHT;
    int32_t m_maxHeight = MAX_HEIGHT;
    bool m_zoomRequest = false;
    bool m_zoomLocked = false;
    bool m_scrollLocked = false;
    bool m_moved = false;
    float m_screenAspect;
    bool m_rotating = false;
    CVector3 m_rotationEye;
    CVector3 m_rotationAxis;
    int32_t m_rotationCursorX = 0;
    int32_t m_rotationCursorY = 0;
    float m_rotationAngle = 0.0f;
    const IMapCameraOwner* m_owner;
};
