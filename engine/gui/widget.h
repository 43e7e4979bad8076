// The base of every interface element (CWidget) and of the clickable ones
// (CButton). A widget draws nothing itself: it owns graphical objects that
// the graphics engine draws, registered with it as the widget's own, so that
// the objects under the mouse lead to their widgets. The GUI manager hands
// every widget of its list the frame's events and updates it once a frame.
//
// Hovering: the manager clears its hovered widget at the start of a frame's
// input pass; a widget under the mouse calls SetHovered. After the frame's
// update (RunUpdate) the flag becomes the previous frame's flag and is
// cleared, so during a frame IsHovered tells whether the mouse was found over
// the widget in this frame and WasHovered whether it was in the frame before.
//
// Button states: 0 up, 1 down, 2 over, 3 disabled. A button's listeners hear
// of presses, clicks, releases, double and right clicks (callback.h).
//
// Main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/picklistener.h"
#include "engine/gui/callback.h"
#include "engine/gui/propertylist.h"
#include "engine/platform/guievent.h"
#include "engine/platform/point.h"

#include <cstdint>
#include <string>
#include <utility>

class CGraphicalObject;
class CGuiManager;
class CGuiType;

// True when the left mouse button is down at a mouse event: the event is a
// left press, or the event's input handler reports the button held. The
// handler tells the state after all of a frame's messages, so a press
// released within the same frame shows only in its event.
bool IsLeftButtonDownAt(const CGuiEvent& event);

class CWidget : public CPickListener
{
public:
    CWidget(CGuiType* type, CGuiManager* manager);
    // Clears the manager's hovered widget when it is this one.
    ~CWidget() override;

    CWidget(const CWidget&) = delete;
    CWidget& operator=(const CWidget&) = delete;

    // The number of widgets alive in the process.
    static int32_t GetLiveCount();

    // The graphics engine names the widget's objects under the mouse; the
    // manager asks for the widgets itself.
    void OnPicked(CGraphicalObject&) override {}

    virtual void SetHovered();
    // Whether the mouse over the widget also reaches the widgets it covers:
    // true for widgets that only show something (text boxes).
    virtual bool LetsMouseThrough() const { return false; }
    virtual void HandleInput(CGuiEvent& event, CInputHandler* handler) = 0;
    virtual bool IsBlocking() const { return m_blocking; }
    virtual void Update(CInputHandler* handler) = 0;
    // Update, then the hovered flag becomes the previous frame's.
    void RunUpdate(CInputHandler* handler);
    virtual void SetDepth(float depth) { m_depth = depth; }
    virtual float GetDepth() const { return m_depth; }
    virtual bool IsMarked() const { return false; }
    // Asks the manager to delete the widget at its next dispatch.
    virtual void Close() { MarkClosed(); }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual CPoint GetPosition() const { return {}; }
    // The named values handed to the widget as it is set up; a widget kind
    // that reads none ignores them.
    virtual void ApplyProperties(CPropertyList&) {}
    virtual const std::string& GetTypeName() const;
    virtual void SetSecondFrame(int16_t) {}
    virtual int32_t GetSecondFrame() const { return 0; }
    virtual CPoint GetScreenPosition() const { return {}; }
    virtual void SetDrawParent(CGraphicalObject*) {}
    virtual void SetColor(const CColor&) {}
    virtual void AddToScreen() {}
    virtual void RemoveFromScreen() {}
    virtual void BringVisualToTop() {}
    virtual void SetName(const std::string& name) { m_name = name; }
    virtual void SetSelectable(bool selectable) { m_selectable = selectable; }
    virtual int32_t GetIndex() const { return -1; }
    virtual void SetBlocking(bool blocking) { m_blocking = blocking; }
    // Moves the widget's own children to the front of the manager's list;
    // nothing for a widget without children.
    virtual void BringChildrenToFront() {}
    virtual bool IsSame(const CWidget* widget) const { return widget == this; }
    virtual void SetClickable(bool) {}

    // Keyboard focus: whether the widget can take it, and the news of
    // gaining and losing it. A widget asks for it with RequestFocus; the
    // manager grants the request after the frame's update.
    virtual bool CanTakeFocus() const { return false; }
    virtual void OnGainFocus() {}
    virtual void OnLoseFocus() {}
    void RequestFocus() { m_focusRequest = true; }
    // Answers the request and clears it.
    bool TakeFocusRequest() { return std::exchange(m_focusRequest, false); }
    // While set, the widget keeps the focus when another asks for it.
    void SetFocusLock(bool locked) { m_focusLock = locked; }
    bool IsFocusLocked() const { return m_focusLock; }

    const std::string& GetName() const { return m_name; }
    CGuiType* GetType() const { return m_type; }
    CGuiManager* GetManager() const { return m_manager; }
    bool IsHovered() const { return m_hovered; }
    bool WasHovered() const { return m_previousHovered; }
    bool IsClosed() const { return m_closed; }
    // The widgets closed in the process so far: a widget list none of whose
    // widgets was closed when it was last searched holds no closed one
    // until this count or the list changes.
    static uint64_t GetClosingCount();
    bool IsShown() const { return m_shown; }
    bool IsSelectable() const { return m_selectable; }

protected:
    // Every close of a widget comes here.
    void MarkClosed();

    std::string m_name;
    CGuiType* m_type;
    CGuiManager* m_manager;
    bool m_hovered = false;
    bool m_previousHovered = false;
    float m_depth = 0.0f;
    CPoint m_position;
    bool m_selectable = true;
    bool m_shown = false;
    bool m_blocking = false;
    bool m_focusRequest = false;

private:
    bool m_closed = false;
    bool m_focusLock = false;
};

class CButton : public CWidget
{
public:
    enum EState : int32_t
    {
        STATE_UP = 0,
        STATE_DOWN = 1,
        STATE_OVER = 2,
        STATE_DISABLED = 3,
    };

    using CWidget::CWidget;

    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    void Update(CInputHandler* handler) override;
    int32_t GetSecondFrame() const override { return -1; }
    void SetClickable(bool clickable) override { m_clickable = clickable; }

    virtual int32_t GetState() const { return m_state; }
    virtual void SetState(int32_t state) { m_state = state; }
    // A disabled button becomes up.
    virtual void Enable();
    virtual void Disable();
    virtual bool IsDisabled() const { return m_state == STATE_DISABLED; }
    virtual void SetPosition(uint32_t) {}
    virtual void SetText(const std::string&, const std::string*) {}
    virtual void SetIndex(int32_t) {}
    virtual void ClearShortcut() { m_shortcut = {}; }
    virtual CGraphicalObject* GetVisual() const { return nullptr; }
    virtual const std::string& GetText() const;
    // The polling variant of the state machine, for buttons that follow the
    // mouse's buttons rather than its events.
    virtual void HandleMouseState(CInputHandler* handler);
    virtual void PlayClickSound() {}
    // Shows the state (frames 1 up, 2 down, 3 over, 4 disabled); the handler
    // may be null.
    virtual void UpdateVisual(CInputHandler* handler) = 0;

    void AddListener(CMemberCallbackBase* listener) { m_listeners.Add(listener); }
    void RemoveListener(CMemberCallbackBase* listener) { m_listeners.Remove(listener); }
    CCallbackList& GetListeners() { return m_listeners; }
    void SetShortcut(const CInputEvent& shortcut) { m_shortcut = shortcut; }
    const CInputEvent& GetShortcut() const { return m_shortcut; }
    void SetSticky(bool sticky) { m_sticky = sticky; }
    bool IsClickable() const { return m_clickable; }

protected:
    CCallbackList m_listeners;
    int32_t m_state = STATE_UP;
    bool m_sticky = false;
    int32_t m_rightPressed = 0;
    CInputEvent m_shortcut;
    bool m_clickable = true;
};
