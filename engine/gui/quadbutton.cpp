/*
 * Turns mouse input over one sprite into press, click, release and right-click calls to the
 * listeners, and shows the button's state as the sprite's frame. HandleInput reacts to single
 * events, while Update compares the polled mouse with what it saw on the pass before;
 * HandleMouseState is a variant that works by polling alone. All three share m_state, and the
 * polling methods hand over to UpdateVisual, which picks the frame and drives the tooltip's clock.
 * The free functions at the top create, place and release sprites for widgets. Creation may answer
 * null, so the visual is checked before each use.
 */
#include "engine/gui/quadbutton.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"

// The link GetPrevious answers can be a parent or a sibling, so first records which: it is true
// when the previous object has the leading object as its first child. A null visual, or one with
// nothing before it, gives a place with a null previous.
SDrawingPlace DrawingPlaceOf(CGraphicalObject* visual)
{
    SDrawingPlace place;
    CGraphicalObject* lead = visual != nullptr ? visual->GetLeadingObject() : nullptr;
    place.previous = lead != nullptr ? lead->GetPrevious() : nullptr;
    place.first = place.previous != nullptr && place.previous->GetFirstChild() == lead;
    return place;
}

void PutInDrawingPlace(CGraphicalObject& visual, const SDrawingPlace& place)
{
    // Without a previous object there is no spot to go to, so the visual stays attached where it
    // is.
    if (place.previous == nullptr)
        return;
    visual.Detach();
    if (place.first)
        visual.AttachAsFirstChild(place.previous);
    else
        visual.InsertAfter(place.previous);
}

CGraphicalObject* CreateWidgetSprite(CGraphics& graphics, CWidget* widget, const std::string& spriteType,
                                     CGraphicalObject* drawParent)
{
    CGraphicalObject* visual = graphics.CreateObject(spriteType, drawParent, drawParent == nullptr, "");
    if (visual == nullptr)
        return nullptr;
    // Registered once the object is known to exist; ReleaseWidgetVisual has to undo this with the
    // same widget.
    graphics.AddGuiListener(visual, widget);
    visual->SetFrame(1);
    return visual;
}

void ReleaseWidgetVisual(CGraphics& graphics, CWidget* widget, CGraphicalObject*& visual)
{
    if (visual == nullptr)
        return;
    // Unregistered while the object still exists, then released. The pointer is taken by reference
    // and cleared, so a second call does nothing.
    graphics.RemoveGuiListener(visual, widget);
    graphics.ReleaseObject(visual, false);
    visual = nullptr;
}

void ReattachVisual(CGraphics& graphics, CGraphicalObject* visual, CGraphicalObject* parent)
{
    if (visual == nullptr)
        return;
    visual->Detach();
    visual->AttachTo(parent != nullptr ? parent : &graphics.GetGuiTree());
}

CPoint TruncatedScreenPosition(const CGraphicalObject* visual)
{
    if (visual == nullptr)
        return {};
    const CVector2 position = visual->GetScreenPosition();
    // The fraction is dropped, so -3.7 becomes -3; the coordinates are expected to fit 16 bits.
    return {static_cast<int16_t>(position.x), static_cast<int16_t>(position.y)};
}

CQuadButton::CQuadButton(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                         const std::string& tooltipType, const CPoint& position, CGraphicalObject* drawList)
    : CButton(type, manager), m_graphics(graphics), m_position(position), m_drawList(drawList)
{
    // An unknown sprite type leaves m_visual null: the button then keeps its position and state
    // but shows nothing.
    m_visual = CreateWidgetSprite(*graphics, this, spriteType, drawList);
    if (m_visual != nullptr)
        m_visual->SetPosition(position);
    m_tooltip = std::make_unique<CButtonTooltip>(manager, tooltipType, std::string(), std::string(), position);
}

CQuadButton::~CQuadButton()
{
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

bool CQuadButton::IsLeftDown(const CInputHandler* handler) const
{
    return handler != nullptr && handler->IsLeftButtonDown();
}

bool CQuadButton::IsAnyDown(const CInputHandler* handler) const
{
    return handler != nullptr &&
           (handler->IsLeftButtonDown() || handler->IsMiddleButtonDown() || handler->IsRightButtonDown());
}

void CQuadButton::Release()
{
    // The listeners are told while m_state still holds the old state. A button already up tells
    // nobody, so Update can call this on every pass.
    if (m_state != STATE_UP)
        m_listeners.NotifyRelease();
    m_state = STATE_UP;
}

void CQuadButton::HandleInput(CGuiEvent& event, CInputHandler* handler)
{
    // Off the button, or for a key, an event matters only to a held button, which takes the event
    // even on the pass that lets it go.
    if (event.IsKeyEvent() || !m_hovered) {
        if (m_state != STATE_HELD)
            return;
        // A button made unclickable while held goes up without telling the listeners, and the
        // event is left unconsumed.
        if (!m_clickable) {
            m_state = STATE_UP;
            return;
        }
        if (!IsLeftDown(handler))
            Release();
        event.Consume();
        return;
    }
    if (!m_clickable)
        return;
    const int32_t action = event.GetAction();
    const int32_t button = event.GetButton();
    if (action == MOUSE_ACTION_DOUBLE_CLICK) {
        m_listeners.NotifyDoubleClick();
        m_listeners.NotifyDoubleClicked(this);
        PlayClickSound();
        event.Consume();
        return;
    }
    if (button == MOUSE_BUTTON_RIGHT && action == MOUSE_ACTION_PRESS) {
        m_rightPressed = 1;
        event.Consume();
        return;
    }
    if (button == MOUSE_BUTTON_RIGHT && action == MOUSE_ACTION_RELEASE) {
        // A right click counts only when its press was seen here too; a release that follows a
        // press elsewhere is left unconsumed.
        if (m_rightPressed == 1) {
            m_rightPressed = 0;
            m_listeners.NotifyRightClicked(this);
            event.Consume();
        }
        return;
    }
    // Presses and releases end here, and of these only a left press changes the state. Letting go
    // does not click by itself: the code below does that with a later event, if the button is
    // still down or held by then.
    if ((action == MOUSE_ACTION_PRESS || action == MOUSE_ACTION_RELEASE) && m_state != STATE_DISABLED) {
        if (m_state != STATE_HELD && action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_LEFT) {
            m_state = STATE_HELD;
            m_listeners.NotifyPress();
        }
        event.Consume();
        return;
    }
    if (!IsLeftDown(handler) && (m_state == STATE_DOWN || m_state == STATE_HELD)) {
        m_state = STATE_OVER;
        m_listeners.NotifyClick();
    }
    if (m_state != STATE_DISABLED && !IsAnyDown(handler))
        m_state = STATE_OVER;
    event.Consume();
}

void CQuadButton::Update(CInputHandler* handler)
{
    const CPoint cursor = handler != nullptr ? handler->GetCursorPosInWindow() : CPoint{};
    // One number stands for the cursor position, to notice movement between passes: (10, 10) gives
    // 80 and (11, 10) gives 83, so a held button then reports a click.
    const int32_t key = cursor.x * 3 + cursor.y * 5;
    // A held button survives the cursor leaving it while the left button stays down, which keeps a
    // fast drag alive; in other states leaving is enough to go up. A null handler counts as no
    // button down.
    if (m_state != STATE_DISABLED &&
        (!IsLeftDown(handler) || (m_state != STATE_HELD && !m_hovered)))
        Release();
    if (key != m_lastMouseKey && m_state == STATE_HELD)
        m_listeners.NotifyClick();
    // Forgotten once the right button is up away from this button, unless m_sticky keeps it;
    // otherwise a later release over it would count as a right click.
    if (!m_hovered && m_rightPressed == 1 && !(handler != nullptr && handler->IsRightButtonDown()) && !m_sticky)
        m_rightPressed = 0;
    m_lastMouseKey = key;
    UpdateVisual(handler);
}

void CQuadButton::HandleMouseState(CInputHandler* handler)
{
    const bool leftDown = IsLeftDown(handler);
    // The mouse arrived with the left button already down, so that press belongs elsewhere: until
    // it is let go, no hold starts here.
    if (m_state != STATE_HELD && !m_previousHovered && m_hovered && leftDown) {
        m_state = STATE_PRESSED_ELSEWHERE;
        return;
    }
    if (m_state == STATE_PRESSED_ELSEWHERE) {
        if (leftDown)
            return;
        m_state = STATE_OVER;
    }
    if (m_hovered) {
        if (!leftDown && (m_state == STATE_DOWN || m_state == STATE_HELD)) {
            m_state = STATE_OVER;
            m_listeners.NotifyClick();
        }
        // Hovering on two passes in a row with the button down means the press began here, since
        // arriving with it down was caught above.
        if (m_previousHovered && leftDown)
            m_state = STATE_HELD;
        if (!IsAnyDown(handler))
            m_state = STATE_OVER;
    } else if (m_state == STATE_DOWN) {
        m_state = STATE_UP;
    }
    if (!leftDown)
        m_state = STATE_UP;
    // Unlike Update, this reports a click on every pass that gets here held, whether or not the
    // mouse moved.
    if (m_state == STATE_HELD)
        m_listeners.NotifyClick();
    UpdateVisual(handler);
}

void CQuadButton::UpdateVisual(CInputHandler* handler)
{
    int16_t frame = 1;
    switch (m_state) {
    case STATE_UP:
        m_tooltip->Reset();
        break;
    case STATE_DOWN:
    case STATE_HELD:
        frame = 2;
        m_tooltip->Reset();
        break;
    case STATE_OVER:
        // Without a handler there is no cursor to keep, and the frame stays as it was.
        if (handler == nullptr)
            return;
        {
            const CPoint cursor = handler->GetCursorPosInWindow();
            m_mouseX = cursor.x;
            m_mouseY = cursor.y;
        }
        frame = 3;
        // Started only from zero, so that hovering over several passes keeps counting instead of
        // beginning again.
        if (m_tooltip->GetClock().GetTime() == 0.0)
            m_tooltip->GetClock().Start();
        break;
    case STATE_DISABLED:
        frame = 4;
        m_tooltip->GetClock().Stop();
        break;
    // Pressed elsewhere has no frame of its own and leaves the last one showing.
    default:
        return;
    }
    if (m_visual != nullptr)
        m_visual->SetFrame(frame);
}

void CQuadButton::Close()
{
    // The sprite is only taken out of the drawing here; it stays allocated until the destructor
    // releases it.
    if (m_visual != nullptr) {
        m_visual->Detach();
        m_visual->Hide();
    }
    m_tooltip->Close();
    MarkClosed();
}

void CQuadButton::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CQuadButton::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
    m_tooltip->Hide();
}

void CQuadButton::BringChildrenToFront()
{
    m_tooltip->BringToTop();
}

CPoint CQuadButton::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

void CQuadButton::SetDrawParent(CGraphicalObject* parent)
{
    // Remembered as well, because AddToScreen and RemoveFromScreen hand m_drawList to the graphics
    // engine.
    m_drawList = parent;
    ReattachVisual(*m_graphics, m_visual, parent);
}

void CQuadButton::AddToScreen()
{
    if (m_visual != nullptr)
        m_graphics->MoveObjectToList(m_visual, m_drawList);
    m_manager->BringToFront(this);
}

void CQuadButton::RemoveFromScreen()
{
    if (m_visual != nullptr)
        m_graphics->InsertObjectBefore(m_visual, m_drawList);
    m_manager->SendToBack(this);
}

void CQuadButton::SetBlocking(bool blocking)
{
    CWidget::SetBlocking(blocking);
    if (m_visual != nullptr)
        m_visual->SetBlocking(blocking);
}

void CQuadButton::SetPosition(uint32_t packed)
{
    // Kept even without a visual, since GetPosition answers it and SetVisualSize applies it again.
    m_position = UnpackPoint(packed);
    if (m_visual != nullptr)
        m_visual->SetPosition(m_position);
}

CPoint CQuadButton::GetVisualSize() const
{
    if (m_visual == nullptr)
        return {};
    const SObjectSize size = m_visual->GetSize();
    return {size.width, size.height};
}

void CQuadButton::SetVisualSize(uint32_t packed)
{
    if (m_visual == nullptr)
        return;
    m_visual->SetSize(packed);
    // The size moves the corner the position is kept for.
    m_visual->SetPosition(m_position);
}
