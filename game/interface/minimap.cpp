/*
 * Turns presses on a small map picture into camera moves and draws the outline of the camera's
 * view over it. HandleInput converts the cursor to a pixel inside the picture, ToMapPoint scales
 * that to map coordinates, and the camera receives the result. Update goes the opposite way: it
 * scales the footprint's map points to pixels, clips them with ClipToRect and feeds them to the
 * line object. Both directions flip the vertical axis, because screen rows grow downward while the
 * map's second coordinate grows upward. SetMap must supply the camera and map size before either
 * path does anything.
 */
#include "game/interface/minimap.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/linestrip.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "game/render/mapcamera.h"

namespace
{
// The picture's place on the screen: the interface files give it against
// one of the screen's corners.
CPoint PlaceOnScreen(const CIconType& type, const CGraphics* graphics)
{
    // Without graphics there is no resolution to orient against, so the raw position of the type
    // is used.
    if (graphics == nullptr)
        return type.GetPosition();
    const auto [width, height] = graphics->GetResolution();
    return ApplyOrientation(type.GetOrientation(), type.GetPosition(), width, height);
}
} // namespace

CMinimap::CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner)
    : CSpriteWidget(&type, graphics, manager, type.GetSpriteName(), PlaceOnScreen(type, graphics), nullptr),
      m_owner(owner), m_spriteName(type.GetSpriteName())
{
    // A missing type, or one of another class, leaves the size at 0, and ToMapPoint then rejects
    // every pixel.
    if (manager != nullptr)
        if (const auto* size = dynamic_cast<const CPositionType*>(manager->FindType(SIZE_TYPE)))
            m_size = size->GetPosition();
    if (graphics != nullptr) {
        // In the interface's tree after the picture, so that it draws over it.
        m_line = dynamic_cast<CLineStrip*>(graphics->CreateLineObject(&graphics->GetGuiTree()));
        if (m_line != nullptr) {
            m_line->SetLineWidth(1.0f);
            m_line->Show();
        }
    }
}

CMinimap::~CMinimap()
{
    // The line belongs to this class and not to the sprite widget, so it is released here.
    if (m_line != nullptr && m_graphics != nullptr)
    {
        CGraphicalObject* line = m_line;
        ReleaseWidgetVisual(*m_graphics, this, line);
    }
}

void CMinimap::SetDrawParent(CGraphicalObject* parent)
{
    CSpriteWidget::SetDrawParent(parent);
    // The outline's points are screen pixels: it stays in the interface's
    // tree, moved after the picture's new place.
    if (m_line != nullptr && m_graphics != nullptr)
        ReattachVisual(*m_graphics, m_line, nullptr);
}

void CMinimap::Show()
{
    CSpriteWidget::Show();
    if (m_line != nullptr)
        m_line->Show();
}

void CMinimap::Hide()
{
    CSpriteWidget::Hide();
    if (m_line != nullptr)
        m_line->Hide();
}

void CMinimap::Close()
{
    if (m_line != nullptr) {
        m_line->Detach();
        m_line->Hide();
    }
    CSpriteWidget::Close();
}

// Cuts the polygon by one edge at a time, each pass working on the result of the one before. A
// polygon wholly outside some edge becomes empty and ends the loop.
CMinimap::TPolygon CMinimap::ClipToRect(const TPolygon& polygon, float width, float height)
{
    // One edge: the test of a point and the crossing of a side with it.
    struct SEdge
    {
        std::function<bool(const TPoint&)> inside;
        std::function<TPoint(const TPoint&, const TPoint&)> cross;
    };
    const auto crossV = [](float v) {
        return [v](const TPoint& a, const TPoint& b) {
            // The divisor is not zero, because a crossing is asked for only when one point is
            // inside the edge and the other outside. For a = (0, -10), b = (20, 30) and v = 0, t
            // is 10 / 40 = 0.25 and the crossing is (5, 0).
            const float t = (v - a.second) / (b.second - a.second);
            return TPoint{a.first + t * (b.first - a.first), v};
        };
    };
    const auto crossU = [](float u) {
        return [u](const TPoint& a, const TPoint& b) {
            const float t = (u - a.first) / (b.first - a.first);
            return TPoint{u, a.second + t * (b.second - a.second)};
        };
    };
    const SEdge edges[] = {
        {[height](const TPoint& p) { return p.second < height; }, crossV(height)},
        {[](const TPoint& p) { return p.second >= 0.0f; }, crossV(0.0f)},
        {[](const TPoint& p) { return p.first >= 0.0f; }, crossU(0.0f)},
        {[width](const TPoint& p) { return p.first < width; }, crossU(width)},
    };
    TPolygon result = polygon;
    for (const SEdge& edge : edges) {
        if (result.empty())
            break;
        TPolygon next;
        // Starting from the last point makes the first side examined the one that closes the
        // polygon.
        TPoint previous = result.back();
        for (const TPoint& current : result) {
            const bool currentIn = edge.inside(current);
            const bool previousIn = edge.inside(previous);
            // A side that stays inside adds its end, one that leaves adds the crossing, one that
            // enters adds the crossing and then its end, and one wholly outside adds nothing. This
            // keeps the points in their original order.
            if (currentIn && previousIn) {
                next.push_back(current);
            } else if (previousIn) {
                next.push_back(edge.cross(previous, current));
            } else if (currentIn) {
                next.push_back(edge.cross(previous, current));
                next.push_back(current);
            }
            previous = current;
        }
        result = std::move(next);
    }
    return result;
}

void CMinimap::Update(CInputHandler*)
{
    if (m_camera == nullptr || !m_footprint || m_mapWidth <= 0.0f || m_mapHeight <= 0.0f)
        return;
    const CPoint position = GetScreenPosition();
    // The first pass always builds, since the cached eye and position mean nothing until m_built
    // is set.
    if (m_built && m_camera->GetEyePoint() == m_cachedEye && position == m_cachedPosition)
        return;
    m_built = true;
    m_cachedEye = m_camera->GetEyePoint();
    m_cachedPosition = position;
    // The old outline is dropped before the footprint is asked for, so a footprint with fewer than
    // four points leaves nothing drawn.
    m_outline.clear();
    if (m_line != nullptr)
        m_line->ClearPoints();
    const TPolygon corners = m_footprint();
    if (corners.size() < 4)
        return;
    const auto width = static_cast<float>(m_size.x);
    const auto height = static_cast<float>(m_size.y);
    TPolygon onMinimap;
    // With a 200 x 100 picture and a 2000 x 1000 map, the corner (500, 250) lands at u = 50 and v
    // = 100 - 25 = 75.
    for (const TPoint& corner : corners)
        onMinimap.push_back({width * corner.first / m_mapWidth, height - height * corner.second / m_mapHeight});
    const TPolygon clipped = ClipToRect(onMinimap, width, height);
    for (const TPoint& point : clipped)
        m_outline.push_back({position.x + static_cast<int32_t>(point.first), position.y + static_cast<int32_t>(point.second)});
    // Repeats the first point so that the strip closes: four clipped points become five.
    if (!m_outline.empty())
        m_outline.push_back(m_outline.front());
    if (m_line != nullptr)
        for (const CPoint& point : m_outline)
            m_line->AddPoint(point.x, point.y);
}

void CMinimap::SetMap(CMapCamera* camera, float mapWidth, float mapHeight)
{
    m_camera = camera;
    m_mapWidth = mapWidth;
    m_mapHeight = mapHeight;
}

bool CMinimap::ToMapPoint(int32_t dx, int32_t dy, std::pair<float, float>& point) const
{
    // Pixel 0 and everything from the size upward is refused; for a width of 200, dx may be 1 to
    // 199.
    if (dx <= 0 || dy <= 0 || dx >= m_size.x || dy >= m_size.y)
        return false;
    const auto width = static_cast<float>(m_size.x);
    const auto height = static_cast<float>(m_size.y);
    // Subtracting 1 makes the first accepted pixel the map's edge. With the sizes 200 x 100 and
    // 2000 x 1000, (1, 1) gives (0, 1000) and (101, 51) gives (1000, 500).
    point.first = static_cast<float>(dx - 1) * m_mapWidth / width;
    point.second = (height - static_cast<float>(dy - 1)) * m_mapHeight / height;
    return true;
}

void CMinimap::HandleInput(CGuiEvent& event, CInputHandler* handler)
{
    if (event.IsKeyEvent() || event.GetAction() != MOUSE_ACTION_PRESS || event.GetButton() != MOUSE_BUTTON_LEFT)
        return;
    if (m_camera == nullptr || handler == nullptr || !IsHovered())
        return;
    const CPoint mouse = handler->GetCursorPosInWindow();
    const CPoint corner = GetScreenPosition();
    std::pair<float, float> point;
    if (!ToMapPoint(mouse.x - corner.x, mouse.y - corner.y, point))
        return;
    m_camera->MoveTargetTo(point.first, point.second);
    // Consumed only after the camera has moved, so a press on the border stays available to
    // others.
    event.Consume();
}
