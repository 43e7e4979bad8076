/*
 * Moves an eye point and a target point over the map and hands them to the base camera. Scroll
 * takes the frame's input in a fixed order, arrow keys and screen edges, then the wheel, then a
 * held turn, and each step works on the same two stored points. The zoom buttons and direct moves
 * change those points too and finish in Apply. Both paths run KeepViewOnMap just before the base
 * camera gets the points, so the limits on target and eye come first and the fit to the map has
 * the last word.
 */
#include "game/render/mapcamera.h"

#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/input.h"
#include "engine/platform/recordlist.h"
#include "engine/platform/os/keys.h"
#include "game/definitions/gamesettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Vertical angle in radians, about 45 degrees. KeepViewOnMap builds its corner rays from the same
// value the base camera gets, so the two must change together.
constexpr float FIELD_OF_VIEW = 0.785f;
constexpr float NEAR_PLANE = 5.0f;
constexpr float FAR_PLANE = 10650.0f;
constexpr float STEP_FACTOR = 48.0f;
constexpr float STEP_DIVISOR = 16.0f;
constexpr float DEGREES_PER_SCREEN = 180.0f;
constexpr float DEGREES_PER_RADIAN = 57.29577791868205f;
constexpr float PI = 3.14159265358979f;

// Whether (d.x, |d.y|, d.z) lies within the tolerance of straight up.
bool IsNearVertical(const CVector3& d, float tolerance)
{
    return CVector3{d.x, std::fabs(d.y), d.z}.IsNear({0.0f, 1.0f, 0.0f}, tolerance);
}

float Aspect(int32_t width, int32_t height)
{
    // A screen of no height counts as square, which avoids a division by zero.
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}
} // namespace

CMapCamera::CMapCamera(const CGraphics& graphics, const IMapCameraOwner* owner)
    : CMapCamera(graphics.GetResolution().first, graphics.GetResolution().second, owner)
{
}

CMapCamera::CMapCamera(int32_t screenWidth, int32_t screenHeight, const IMapCameraOwner* owner)
    : CCamera(false, FIELD_OF_VIEW, Aspect(screenWidth, screenHeight), NEAR_PLANE, FAR_PLANE),
      m_right(screenWidth), m_bottom(screenHeight), m_screenAspect(Aspect(screenWidth, screenHeight)),
      m_owner(owner)
{
    // The view starts with z as up. A Scroll that reaches its end switches to y, and until then
    // Apply works with z through GetUp.
    SetUp({0.0f, 0.0f, 1.0f});
    SetTarget(m_targetPoint);
    SetEye(m_eyePoint);
}

void CMapCamera::RequestZoom()
{
    if (!m_zoomLocked)
        m_zoomRequest = true;
}

void CMapCamera::SetZoomLocked(bool locked)
{
    m_zoomLocked = locked;
    if (!locked)
        m_zoomRequest = true;
}

void CMapCamera::ClampTarget()
{
    const IMapGround* ground = GetGround();
    if (ground == nullptr)
        return;
    // A map 2000 wide and 1000 high lets x run from 50 to 1900 and z from 0 to 900. At a width of
    // 120 maxX is 20, and x is held at 50.
    const float maxX = static_cast<float>(ground->GetMapWidth()) - EDGE_MARGIN;
    const float maxZ = static_cast<float>(ground->GetMapHeight()) - EDGE_MARGIN;
    // std::clamp would ask for ordered bounds; a map narrower than the
    // margins keeps the target at the lower bound.
    m_targetPoint.x = std::max(MIN_TARGET_X, std::min(m_targetPoint.x, maxX));
    m_targetPoint.z = std::max(0.0f, std::min(m_targetPoint.z, maxZ));
}

void CMapCamera::KeepViewOnMap(const CVector3& up)
{
    const IMapGround* ground = GetGround();
    if (ground == nullptr)
        return;
    // The corners' rays as the view matrix and the projection make them.
    const CVector3 forward = Vec3Normalize(m_targetPoint - m_eyePoint);
    const CVector3 right = Vec3Normalize(Cross(up, forward));
    // Right and above have to come from the same up vector the view will use, or the corners
    // computed here are not the ones drawn.
    const CVector3 above = Cross(forward, right);
    const float tanY = std::tan(FIELD_OF_VIEW / 2.0f);
    const float tanX = tanY * m_screenAspect;
    float west = 0.0f;
    float east = 0.0f;
    float south = 0.0f;
    float north = 0.0f;
    bool first = true;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            const CVector3 ray = forward + right * (sx * tanX) + above * (sy * tanY);
            // A corner at or above the horizon sees no edge to stop at.
            if (ray.y >= -1e-4f)
                return;
            // Scales the ray to where it meets the plane y = 0, not the terrain: from a height of
            // 310 with ray.y at -0.5, t is 620. The horizon test above also keeps this divisor
            // away from zero.
            const float t = -m_eyePoint.y / ray.y;
            // Taken relative to the target, the reaches stay the same when eye and target shift
            // together, so one pass is enough to find the allowed range.
            const float x = m_eyePoint.x + ray.x * t - m_targetPoint.x;
            const float z = m_eyePoint.z + ray.z * t - m_targetPoint.z;
            west = first ? x : std::min(west, x);
            east = first ? x : std::max(east, x);
            south = first ? z : std::min(south, z);
            north = first ? z : std::max(north, z);
            first = false;
        }
    }
    // The target's range where the view stays on the map, within the
    // target's own clamp where both can hold.
    const auto fit = [](float at, float low, float high, float size, float lowReach, float highReach) {
        // With reaches of -300 and 300 on a map 2000 wide, the target may lie from 300 to 1700. On
        // a map 500 wide the bounds cross (300 and 200), and the target stays where it is.
        const float fitLow = -lowReach;
        const float fitHigh = size - highReach;
        if (fitLow > fitHigh)
            return at;
        const float from = std::max(low, fitLow);
        const float to = std::min(high, fitHigh);
        // If the target's own clamp and the fit do not overlap, the fit wins: a clamp ending at
        // 900 against a fit of 950 to 980 gives 950 to 980. Both calls get ordered bounds, as
        // std::clamp requires.
        return from <= to ? std::clamp(at, from, to) : std::clamp(at, fitLow, fitHigh);
    };
    const float width = static_cast<float>(ground->GetMapWidth());
    const float height = static_cast<float>(ground->GetMapHeight());
    const float x = fit(m_targetPoint.x, MIN_TARGET_X, width - EDGE_MARGIN, width, west, east);
    const float z = fit(m_targetPoint.z, 0.0f, height - EDGE_MARGIN, height, south, north);
    m_eyePoint.x += x - m_targetPoint.x;
    m_eyePoint.z += z - m_targetPoint.z;
    // A turn under way goes on about the moved target from an eye moved
    // with it, as if it had started there.
    if (m_rotating) {
        m_rotationEye.x += x - m_targetPoint.x;
        m_rotationEye.z += z - m_targetPoint.z;
    }
    m_targetPoint.x = x;
    m_targetPoint.z = z;
}

void CMapCamera::KeepAboveTerrain()
{
    const IMapGround* ground = GetGround();
    if (ground == nullptr)
        return;
    // The floor is the higher of the minimum height and the terrain under the eye. Raising the eye
    // leaves x and z alone, so its distance and angle to the target change.
    const float floor = std::max(static_cast<float>(m_minHeight), ground->GetHeightAt(m_eyePoint.x, m_eyePoint.z));
    if (m_eyePoint.y < floor)
        m_eyePoint.y = floor;
}

void CMapCamera::Apply()
{
    // Must come before the two setters, since it may shift both points.
    KeepViewOnMap(GetUp());
    SetTarget(m_targetPoint);
    SetEye(m_eyePoint);
}

void CMapCamera::SetEyeHeight(float height)
{
    m_eyePoint.y = height;
    ClampTarget();
    Apply();
}

void CMapCamera::MoveTargetTo(float x, float z)
{
    // The offset is taken before the target moves and added back after the clamp, so the viewing
    // angle survives a target stopped at the edge. Asked for x = 10, the target lands on 50 and
    // the eye moves by the same amount.
    const float offsetX = m_eyePoint.x - m_targetPoint.x;
    const float offsetZ = m_eyePoint.z - m_targetPoint.z;
    m_targetPoint.x = x;
    m_targetPoint.z = z;
    ClampTarget();
    m_eyePoint.x = m_targetPoint.x + offsetX;
    m_eyePoint.z = m_targetPoint.z + offsetZ;
    Apply();
}

void CMapCamera::CenterOn(float x, float z)
{
    m_eyePoint.x = x;
    m_eyePoint.z = z - TARGET_DEPTH;
    m_targetPoint.x = x;
    m_targetPoint.z = z;
    ClampTarget();
    Apply();
}

// Neither button moves a camera whose zoom a tutorial page holds, as the
// wheel does not.
void CMapCamera::ZoomIn()
{
    if (m_zoomLocked)
        return;
    const float height = m_eyePoint.y;
    // 310 becomes 248, and 90 would become 72 but stops at 80. The step depends on the current
    // height, so zooming in and out again does not return to the start: 248 goes up to 297.6.
    m_eyePoint.y = std::max(height - 0.2f * height, static_cast<float>(m_minHeight));
    ClampTarget();
    Apply();
}

void CMapCamera::ZoomOut()
{
    if (m_zoomLocked)
        return;
    const float height = m_eyePoint.y;
    m_eyePoint.y = std::min(height + 0.2f * height, static_cast<float>(m_maxHeight));
    ClampTarget();
    Apply();
}

void CMapCamera::Scroll(const CDirectInput& keyboard, const CInputHandler& input, CFixedRecordList& events,
                        float frameTime)
{
    const CGameSettings& settings = GetSettings();
    const float zoomStep = settings.GetZoomSpeed() / 100.0f * 2.5f;
    // The cap keeps one long frame from throwing the view across the map: a step is at most three
    // times the eye's height.
    const float s = std::min(settings.GetScrollSpeed() / 100.0f * frameTime, 1.0f);
    // Scrolling is faster from higher up: with s at 0.01 and the eye at 310 the step is 9.3.
    const float step = STEP_FACTOR * s * m_eyePoint.y / STEP_DIVISOR;
    const CPoint cursor = input.GetCursorPosInWindow();

    float dx = 0.0f;
    float dz = 0.0f;
    bool move = false;
    bool changed = false;
    if (!m_scrollLocked && !m_rotating) {
        for (CGuiEvent& event : events) {
            if (!event.IsKeyEvent() || !event.GetKey().IsEmpty())
                continue;
            // The four keys are tested independently for one event, so two held arrows move
            // diagonally and opposite ones cancel out. The screen edges below add to the same
            // sums.
            if (keyboard.IsKeyDown(VK_UP)) {
                dz += step;
                event.Consume();
                move = true;
            }
            if (keyboard.IsKeyDown(VK_DOWN)) {
                dz -= step;
                event.Consume();
                move = true;
            }
            if (keyboard.IsKeyDown(VK_LEFT)) {
                dx -= step;
                event.Consume();
                move = true;
            }
            if (keyboard.IsKeyDown(VK_RIGHT)) {
                dx += step;
                event.Consume();
                move = true;
            }
        }
        if (cursor.y < m_top + EDGE_BAND) {
            dz += step;
            move = true;
        }
        if (cursor.y > m_bottom - EDGE_BAND) {
            dz -= step;
            move = true;
        }
        if (cursor.x < m_left + EDGE_BAND) {
            dx -= step;
            move = true;
        }
        if (cursor.x > m_right - EDGE_BAND) {
            dx += step;
            move = true;
        }
    }

    if (m_zoomRequest) {
        // A request lasts for one Scroll, whether or not the wheel turned, so RequestZoom has to
        // be called again for the next reading.
        const int32_t wheel = input.GetWheelDelta();
        if (!m_zoomLocked && wheel != 0) {
            const CVector3 offset = m_eyePoint - m_targetPoint;
            // The wheel's sign counts, not its size. At zoom speed 100 a turn is 50 units, so a
            // distance of 351 becomes 301, within 200 to 800.
            const float k = wheel > 0 ? -1.0f : 1.0f;
            const float distance = std::clamp(Length(offset) + k * 20.0f * zoomStep, MIN_DISTANCE, MAX_DISTANCE);
            m_eyePoint = m_targetPoint + Vec3Normalize(offset) * distance;
            KeepAboveTerrain();
            changed = true;
        }
        m_zoomRequest = false;
    }

    if (move) {
        const CVector3 d = Vec3Normalize(m_eyePoint - m_targetPoint);
        float rightX = 1.0f;
        float rightZ = 0.0f;
        float backX = 0.0f;
        float backZ = -1.0f;
        // The horizontal part of d sets the directions and is not brought back to unit length, so
        // a steep view pans more slowly: at the starting angle a step of 9.3 moves about 4. Near
        // vertical that part vanishes, and fixed map axes take over.
        if (!IsNearVertical(d, 0.1f)) {
            rightX = -d.z;
            rightZ = d.x;
            backX = d.x;
            backZ = d.z;
        }
        const float oldX = m_targetPoint.x;
        const float oldZ = m_targetPoint.z;
        m_targetPoint.x += dx * rightX - dz * backX;
        m_targetPoint.z += dx * rightZ - dz * backZ;
        ClampTarget();
        KeepAboveTerrain();
        // The eye follows by what the target really moved after clamping, not by what was asked.
        m_eyePoint.x += m_targetPoint.x - oldX;
        m_eyePoint.z += m_targetPoint.z - oldZ;
        changed = true;
    }

    const bool turning = !m_scrollLocked && !m_zoomLocked && (keyboard.IsCtrlDown() || input.IsMiddleButtonDown());
    if (!turning) {
        // The frame that ends a turn still runs to the end and counts as moved; an idle frame
        // returns early.
        if (m_rotating) {
            m_rotating = false;
        } else if (!changed) {
            m_moved = false;
            return;
        }
    } else if (!m_rotating) {
        m_rotating = true;
        // A turn's first frame records the cursor, eye, axis and angle. Later frames compute the
        // eye afresh from these, so rounding does not build up.
        m_rotationCursorX = cursor.x;
        m_rotationCursorY = cursor.y;
        m_rotationEye = m_eyePoint;
        const CVector3 d = Vec3Normalize(m_eyePoint - m_targetPoint);
        m_rotationAxis =
            IsNearVertical(d, 0.05f) ? CVector3{1.0f, 0.0f, 0.0f} : Vec3Normalize(CVector3{-d.z, 0.0f, d.x});
        // Angle from straight up, about 25 degrees at the starting position. The minimum keeps a
        // rounded value above 1 from making acos return NaN.
        m_rotationAngle = std::acos(std::min(std::fabs(d.y), 1.0f)) * DEGREES_PER_RADIAN;
        if (!changed) {
            m_moved = false;
            return;
        }
    } else {
        const float width = static_cast<float>(std::max(m_right - m_left, 1));
        const float height = static_cast<float>(std::max(m_bottom - m_top, 1));
        // The aspect factor evens out the two axes: on a 1920 by 1080 screen 192 pixels turn 32
        // degrees sideways, as 192 pixels down would tilt.
        const float yaw = static_cast<float>(cursor.x - m_rotationCursorX) * m_screenAspect * DEGREES_PER_SCREEN / width;
        float pitch = static_cast<float>(cursor.y - m_rotationCursorY) * DEGREES_PER_SCREEN / height;
        // From 25 degrees the tilt towards vertical stops at 15. Straight down, the y up vector
        // would be parallel to the view and the cross product in KeepViewOnMap would be zero.
        if (m_rotationAngle - pitch < MIN_ANGLE)
            pitch = m_rotationAngle - MIN_ANGLE;
        CMatrix4 tilt;
        tilt.SetAxisRotation(pitch * PI / 180.0f, m_rotationAxis.x, m_rotationAxis.y, m_rotationAxis.z);
        CMatrix4 turn;
        turn.SetRotationY(-yaw * PI / 180.0f);
        const CVector3 start = m_rotationEye - m_targetPoint;
        // Tilt comes first because its axis is square to the view only as it was when the turn
        // began.
        const CVector4 turned = turn.Transform(tilt.Transform({start.x, start.y, start.z, 0.0f}));
        m_eyePoint = m_targetPoint + CVector3{turned.x, turned.y, turned.z};
        KeepAboveTerrain();
    }

    // Passed explicitly because SetUp follows below; it has to be the same vector.
    KeepViewOnMap({0.0f, 1.0f, 0.0f});
    SetTarget(m_targetPoint);
    SetEye(m_eyePoint);
    SetUp({0.0f, 1.0f, 0.0f});
    m_moved = true;
}
