/*
 * Keeps the state that widgets share and turns mouse and keyboard input into button states and
 * listener calls. A button is driven from two sides: HandleInput reacts to single events, and
 * Update then compares the state with the mouse buttons held in that frame. Both work on m_state,
 * which is how a click already reported by one is not reported again by the other. RunUpdate ends
 * a widget's frame by moving the hovered flag on. Two process-wide counters follow how many
 * widgets are alive and how many were closed.
 */
#include "engine/gui/widget.h"

#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/platform/input.h"

namespace {

int32_t g_liveWidgets = 0;
uint64_t g_closings = 0;

// Returned by reference where there is no text to give, so it has to outlive the call.
const std::string g_emptyText;

} // namespace

bool IsLeftButtonDownAt(const CGuiEvent& event)
{
    if (event.IsKeyEvent())
        return false;
    if (event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_LEFT)
        return true;
    return event.GetInputHandler() != nullptr && event.GetInputHandler()->IsLeftButtonDown();
}

CWidget::CWidget(CGuiType* type, CGuiManager* manager) : m_type(type), m_manager(manager)
{
    ++g_liveWidgets;
}

// The manager holds plain pointers to widgets, so a dying widget takes itself out of the hovered
// place and out of the topmost search result.
CWidget::~CWidget()
{
    if (m_manager != nullptr && m_manager->GetHovered() == this)
        m_manager->SetHovered(nullptr);
    if (m_manager != nullptr)
        m_manager->ForgetTopmostUnderMouse(this);
    --g_liveWidgets;
}

int32_t CWidget::GetLiveCount()
{
    return g_liveWidgets;
}

uint64_t CWidget::GetClosingCount()
{
    return g_closings;
}

void CWidget::MarkClosed()
{
    // Only the first close counts; closing a widget again leaves the counter alone.
    if (!m_closed)
        ++g_closings;
    m_closed = true;
}

void CWidget::SetHovered()
{
    m_hovered = true;
    if (m_manager != nullptr)
        m_manager->SetHovered(this);
}

void CWidget::RunUpdate(CInputHandler* handler)
{
    // Update has to run first: it reads m_hovered, which is cleared right after.
    Update(handler);
    m_previousHovered = m_hovered;
    m_hovered = false;
}

const std::string& CWidget::GetTypeName() const
{
    return m_type != nullptr ? m_type->GetName() : g_emptyText;
}

// CButton --------------------------------------------------------------------

const std::string& CButton::GetText() const
{
    return g_emptyText;
}

void CButton::Enable()
{
    // Only a disabled button changes, so enabling one that is down or over does not disturb its
    // state.
    if (m_state == STATE_DISABLED)
        m_state = STATE_UP;
}

void CButton::Disable()
{
    m_state = STATE_DISABLED;
    // Shown at once instead of at the next update; there is no input handler at hand here.
    UpdateVisual(nullptr);
}

void CButton::HandleInput(CGuiEvent& event, CInputHandler*)
{
    if (m_state != STATE_DISABLED) {
        if (!event.IsKeyEvent()) {
            if (m_hovered) {
                // Returns before the blocking test at the end, so a button that is not clickable
                // leaves the event to others.
                if (!m_clickable)
                    return;
                const int32_t action = event.GetAction();
                const int32_t button = event.GetButton();
                if (action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_LEFT) {
                    m_state = STATE_DOWN;
                    m_listeners.NotifyPress();
                    event.Consume();
                } else if (action == MOUSE_ACTION_RELEASE && button == MOUSE_BUTTON_LEFT) {
                    if (m_state == STATE_DOWN) {
                        // Set before the listeners run. The Update that follows then finds the
                        // button over, not down, and does not report the same click a second time.
                        m_state = STATE_OVER;
                        m_listeners.NotifyClick();
                        m_listeners.NotifyClicked(this);
                        m_listeners.NotifyRelease();
                        PlayClickSound();
                        event.Consume();
                    }
                } else if (action == MOUSE_ACTION_DOUBLE_CLICK) {
                    m_state = STATE_UP;
                    m_listeners.NotifyDoubleClick();
                    m_listeners.NotifyDoubleClicked(this);
                    PlayClickSound();
                    event.Consume();
                } else if (action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_RIGHT) {
                    // The right button has its own mark, since m_state follows the left one. A
                    // right click needs both the press and the release over the button.
                    m_rightPressed = 1;
                    event.Consume();
                } else if (action == MOUSE_ACTION_RELEASE && button == MOUSE_BUTTON_RIGHT && m_rightPressed == 1) {
                    m_rightPressed = 0;
                    m_listeners.NotifyRightClicked(this);
                    event.Consume();
                }
            }
        } else if (!(m_shortcut == CInputEvent{}) && !(event.GetKey() == CInputEvent{})) {
            // An empty shortcut means none is set. Without these tests an event with an empty key
            // would match a button without a shortcut. The mouse need not be over the button.
            if (!m_clickable)
                return;
            if (event.GetKey() == m_shortcut) {
                m_listeners.NotifyClick();
                m_listeners.NotifyClicked(this);
                event.Consume();
            }
        }
    }
    // A shown, blocking button uses up whatever gets this far, even when it is disabled or the
    // mouse is elsewhere.
    if (m_shown && IsBlocking())
        event.Consume();
}

void CButton::Update(CInputHandler* handler)
{
    if (m_state == STATE_DISABLED) {
        UpdateVisual(handler);
        return;
    }
    const bool leftDown = handler != nullptr && handler->IsLeftButtonDown();
    const bool rightDown = handler != nullptr && handler->IsRightButtonDown();
    if (m_hovered && !m_sticky) {
        // Held over the button it is pressed, whether the press began on it
        // or not; let go over it while still pressed (its release went to
        // another widget) it is clicked.
        if (leftDown) {
            m_state = STATE_DOWN;
            // Sent on every update while the button is held, not once per press.
            m_listeners.NotifyPress();
        } else if (m_state == STATE_DOWN) {
            m_state = STATE_OVER;
            m_listeners.NotifyClick();
        } else {
            m_state = STATE_OVER;
        }
    } else if (m_hovered) {
        if (m_state == STATE_DOWN)
            m_listeners.NotifyPress();
    } else {
        // Off the button it lets go on every update, a press that moved off
        // included: coming back with the button held presses it afresh. A
        // sticky button keeps the state its owner holds it in.
        if (!m_sticky)
            m_state = STATE_UP;
        m_listeners.NotifyRelease();
        // The right button was let go elsewhere, so the press is forgotten. While it is still held
        // the mark stays, and coming back to release it over the button still counts as a right
        // click.
        if (m_rightPressed == 1 && !rightDown && !m_sticky)
            m_rightPressed = 0;
    }
    UpdateVisual(handler);
}

void CButton::HandleMouseState(CInputHandler* handler)
{
    if (m_state == STATE_DISABLED) {
        UpdateVisual(handler);
        return;
    }
    const bool leftDown = handler != nullptr && handler->IsLeftButtonDown();
    const bool anyDown =
        leftDown || (handler != nullptr && (handler->IsMiddleButtonDown() || handler->IsRightButtonDown()));
    if (!m_hovered) {
        m_listeners.NotifyRelease();
        m_state = STATE_UP;
    } else {
        // Down in the last call and no longer held: that is the click. Leaving the button resets
        // the state to up, so a release elsewhere gives none.
        if (!leftDown && m_state == STATE_DOWN) {
            m_state = STATE_OVER;
            m_listeners.NotifyClick();
        }
        if (leftDown) {
            m_state = STATE_DOWN;
            m_listeners.NotifyPress();
        }
        // With only the middle or right button held the state stays as it is: an up button does
        // not turn to over until they are released.
        if (!anyDown)
            m_state = STATE_OVER;
    }
    UpdateVisual(handler);
}
