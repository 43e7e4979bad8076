/*
 * Builds and runs a window whose buttons and text boxes scroll behind a fixed view. The
 * constructor creates the widgets through the manager and keeps raw pointers plus each child's
 * unscrolled position. Input arrives by polling: Update asks the background and two borders for
 * their mouse state, their hold listeners call MoveWithMouse or ResizeWithMouse, and the bars'
 * listeners change the scroll offset. Each of these paths ends in SetPosition, which places the
 * widgets, followed by UpdateView, which crops them and sizes the frame. The background's visual
 * size serves as the window's size throughout, so it has to be set before anything is laid out.
 */
#include "engine/gui/scrollingwindow.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/scrollbartype.h"
#include "engine/gui/textbox.h"
#include "engine/gui/windowtype.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"

#include <algorithm>

namespace {

// The window type's own child types win over the manager's types of the same name. A child that is
// no button type fails the cast, and the search goes on in the manager.
CGuiButtonType* FindButtonType(const CWindowType& type, const CGuiManager& manager, const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (auto* child = dynamic_cast<CGuiButtonType*>(type.FindChildType(name)))
        return child;
    return dynamic_cast<CGuiButtonType*>(manager.FindType(name));
}

// The background and the borders follow the mouse's buttons by polling,
// which the window does for them in its own update, before it keeps the
// mouse position for the next frame: their own update changes nothing.
class CPolledHoverButton final : public CHoverButton
{
public:
    using CHoverButton::CHoverButton;
    void Update(CInputHandler*) override {}
};

} // namespace

// Gathers every missing part before logging, so one line names them all. The constructor uses
// these types and the two bars without null checks, so it relies on a true result from here.
bool CScrollingWindow::CanBuild(const CWindowType& type, const CGuiManager& manager)
{
    std::vector<std::string> missing;
    for (const char* name : {HORIZONTAL_SCROLLBAR, VERTICAL_SCROLLBAR})
        if (dynamic_cast<CScrollbarType*>(type.FindChildType(name)) == nullptr)
            missing.push_back(std::string("scroll bar type \"") + name + "\"");
    const std::pair<const char*, const std::string*> buttons[] = {{"background", &type.GetBackground()},
                                                                   {"horizontal border", &type.GetHorizontalBorder()},
                                                                   {"vertical border", &type.GetVerticalBorder()}};
    for (const auto& [what, name] : buttons)
        if (FindButtonType(type, manager, *name) == nullptr)
            missing.push_back(std::string(what) + " button type \"" + *name + "\"");
    if (missing.empty())
        return true;
    std::string list;
    for (const std::string& item : missing)
        list += (list.empty() ? "" : ", ") + item;
    TARN_LOG(LOG_ERROR) << "Window type \"" << type.GetName() << "\" in " << type.GetFileName()
                        << " builds no scrolling window: it lacks the " << list << ".\n";
    return false;
}

// Only the low 16 bits of the type's moveable value count: 0x10001 gives 1, while 0x10000 gives 0
// and MoveWithMouse then leaves the window where it is.
CScrollingWindow::CScrollingWindow(CWindowType* type, CGraphics* graphics, CGuiManager* manager)
    : CWindow(type, manager), m_graphics(graphics), m_windowType(type),
      m_horizontalBorderName(type->GetHorizontalBorder()), m_verticalBorderName(type->GetVerticalBorder()),
      m_size(type->GetSize()), m_layer(type->GetPriority()), m_moveable(type->GetMoveable() & 0xFFFF)
{
    const CWindowType::SChildNames& names = type->GetChildNames();
    m_buttonNames = names.buttons;
    m_textBoxNames = names.textBoxes;
    const auto [screenWidth, screenHeight] = graphics->GetResolution();
    // The visual must exist before the first MakeHoverButton call, because every button and text
    // box below receives it as its draw parent. It has the screen's size and is centred on it.
    m_visual = std::make_unique<CTextElement>(PackPoint(screenWidth, screenHeight));
    m_visual->SetPosition({screenWidth / 2, screenHeight / 2});
    m_visual->AttachTo(&graphics->GetGuiTree());

    m_background = MakeHoverButton(type->GetBackground());
    m_topBorder = MakeHoverButton(m_horizontalBorderName);
    m_bottomBorder = MakeHoverButton(m_horizontalBorderName);
    m_rightBorder = MakeHoverButton(m_verticalBorderName);
    m_leftBorder = MakeHoverButton(m_verticalBorderName);

    const std::string& backgroundName = type->GetBackground();
    // These names already became the background and the borders. Left in the list, they would be
    // built a second time as children that scroll with the content.
    std::erase_if(m_buttonNames, [&](const std::string& name) {
        return name == backgroundName || name == m_horizontalBorderName || name == m_verticalBorderName;
    });
    for (const std::string& name : m_buttonNames) {
        CGuiButton* button = type->CreateButton(*manager, name, m_visual.get(), false);
        // A name that yields no button is left out of both the table and the child list, so later
        // loops need no null check on a child's widget.
        if (button == nullptr)
            continue;
        m_buttons.Insert(name, button);
        // The position is read now, while it is still the one relative to the window; SetPosition
        // later overwrites the widget's position with screen coordinates.
        m_buttonChildren.push_back({button, button->GetPosition(), {}, {}});
    }
    for (const std::string& name : m_textBoxNames) {
        CTextBox* box = type->CreateTextBox(*manager, name, m_visual.get());
        if (box == nullptr)
            continue;
        box->Show();
        m_textBoxes.Insert(name, box);
        m_textBoxChildren.push_back({box, box->GetPosition(), {}, {}});
    }

    m_background->AddListener(&m_moveListener);
    // GetSize reads this visual size back, so it has to be set before the scroll ranges and the
    // layout below.
    m_background->SetVisualSize(PackPoint(m_size.x, m_size.y));
    m_position = type->GetPosition();
    m_rightBorder->AddListener(&m_resizeListener);
    m_bottomBorder->AddListener(&m_resizeListener);

    m_horizontalBar = type->CreateScrollbar(*manager, HORIZONTAL_SCROLLBAR);
    m_verticalBar = type->CreateScrollbar(*manager, VERTICAL_SCROLLBAR);
    const CPoint size = GetSize();
    // A view of 0 makes the range span the full given length, here the window's own side. The
    // first accepted resize replaces it with one computed from the content.
    SetScrollRange(m_horizontalBar, size.x, 0);
    SetScrollRange(m_verticalBar, size.y, 0);
    // The bars' listeners are added only now because OnValueChanged runs SetPosition and
    // UpdateView, which use both bars, all borders and the children.
    m_horizontalBar->AddListener(&m_horizontalListener);
    m_verticalBar->AddListener(&m_verticalListener);
    m_horizontalBar->SetValue(0.0f);
    m_verticalBar->SetValue(0.0f);

    ShowNeededBars();
    SetDepth(LAYER);
    SetPosition(m_position);
    UpdateView();
}

// The listeners are members of this window, so widgets that outlive it must drop them. Each
// pointer is checked with the manager before it is used, since the manager may no longer hold that
// widget.
CScrollingWindow::~CScrollingWindow()
{
    CGuiManager* manager = GetManager();
    const auto unhook = [manager](CButton* button, CMemberCallbackBase* listener) {
        if (button != nullptr && manager->Contains(button))
            button->RemoveListener(listener);
    };
    unhook(m_background, &m_moveListener);
    unhook(m_rightBorder, &m_resizeListener);
    unhook(m_bottomBorder, &m_resizeListener);
    if (manager->Contains(m_horizontalBar))
        m_horizontalBar->RemoveListener(&m_horizontalListener);
    if (manager->Contains(m_verticalBar))
        m_verticalBar->RemoveListener(&m_verticalListener);
}

// The manager takes ownership and the window keeps a plain pointer. The type is used unchecked, so
// the name must be one that CanBuild has found.
CHoverButton* CScrollingWindow::MakeHoverButton(const std::string& name)
{
    CGuiButtonType* type = FindButtonType(*m_windowType, *GetManager(), name);
    return GetManager()->Adopt(std::unique_ptr<CHoverButton>(std::make_unique<CPolledHoverButton>(
        type, m_graphics, GetManager(), type->GetQuadTextureSprite(), type->GetPosition(), type->GetTooltip(),
        type->GetTooltipText(), type->GetDelayedTooltipText(), m_visual.get())));
}

// A range of the content beyond the view when it is larger, else of the
// given length.
void CScrollingWindow::SetScrollRange(CScrollbar* bar, int32_t content, int32_t view)
{
    // Content 900 in a view of 400 gives 500, the part that does not fit. Content 300 in the same
    // view gives 300.
    const int32_t length = content > view && view > 0 ? content - view : content;
    // The length is scaled by 1000, so 500 is passed as 500000; it must not exceed 2147483 for the
    // product to fit into int32_t.
    const CScrollRange range = CScrollRange::Make(0, length * 1000, 1000);
    bar->SetRange(range.minimum, range.maximum, range.step, range.count);
}

CGraphicalObject* CScrollingWindow::GetVisual() const
{
    return m_visual.get();
}

// The background holds the current size; m_size is only the starting one. Resizing therefore means
// changing the background's visual size.
CPoint CScrollingWindow::GetSize() const
{
    return m_background->GetVisualSize();
}

// The pointers lead into the two child vectors and stay valid as long as those do not grow, which
// happens only in the constructor.
std::vector<CScrollingWindow::SChild*> CScrollingWindow::GetChildren()
{
    std::vector<SChild*> children;
    for (SChild& child : m_buttonChildren)
        children.push_back(&child);
    for (SChild& child : m_textBoxChildren)
        children.push_back(&child);
    return children;
}

std::vector<const CScrollingWindow::SChild*> CScrollingWindow::GetChildren() const
{
    std::vector<const SChild*> children;
    for (const SChild& child : m_buttonChildren)
        children.push_back(&child);
    for (const SChild& child : m_textBoxChildren)
        children.push_back(&child);
    return children;
}

std::pair<CPoint, CPoint> CScrollingWindow::GetCut(const CWidget* widget) const
{
    for (const SChild* child : GetChildren())
        if (child->widget == widget)
            return {child->cutRightBottom, child->cutLeftTop};
    return {};
}

// A text box reports its own size, other widgets that of their visual. A child without a visual
// measures zero and counts as a point at its position.
CPoint CScrollingWindow::ChildSize(const CWidget* widget)
{
    if (const auto* box = dynamic_cast<const CTextBox*>(widget))
        return box->GetSize();
    const CGraphicalObject* visual = ChildVisual(widget);
    if (visual == nullptr)
        return {};
    const SObjectSize size = visual->GetSize();
    return {size.width, size.height};
}

CGraphicalObject* CScrollingWindow::ChildVisual(const CWidget* widget)
{
    if (const auto* button = dynamic_cast<const CButton*>(widget))
        return button->GetVisual();
    if (const auto* box = dynamic_cast<const CTextBox*>(widget))
        return box->GetVisual();
    return nullptr;
}

// Hide, CloseAll and IsSame all work on this list, so a new part of the frame has to be added here
// to be hidden, closed and recognised with the window.
std::vector<CWidget*> CScrollingWindow::GetAllWidgets() const
{
    std::vector<CWidget*> widgets;
    for (const SChild* child : GetChildren())
        widgets.push_back(child->widget);
    // The element type is spelled out because the pointers are of different classes, from which a
    // braced list could not deduce one.
    for (CWidget* widget : std::initializer_list<CWidget*>{m_background, m_topBorder, m_bottomBorder, m_rightBorder,
                                                           m_leftBorder, m_horizontalBar, m_verticalBar})
        if (widget != nullptr)
            widgets.push_back(widget);
    return widgets;
}

// Places widgets but does not crop them, so the callers here follow it with UpdateView, which
// computes the cuts from the same position and offset.
void CScrollingWindow::SetPosition(const CPoint& position)
{
    m_position = position;
    const CPoint size = GetSize();
    for (SChild* child : GetChildren()) {
        // With the window at 100, a child at 30 and a scroll offset of 50, the child lands at 80,
        // 20 pixels before the view's edge; UpdateView cuts those 20 off.
        const CPoint screen{position.x + child->position.x - m_scrollOffset.x,
                            position.y + child->position.y - m_scrollOffset.y};
        if (auto* button = dynamic_cast<CButton*>(child->widget))
            button->SetPosition(PackPoint(screen.x, screen.y));
        else if (auto* box = dynamic_cast<CTextBox*>(child->widget))
            box->SetPosition(PackPoint(screen.x, screen.y));
    }
    m_horizontalBar->SetBarPosition(position.x, position.y + size.y - 50);
    m_verticalBar->SetBarPosition(position.x + size.x - 50, position.y);
    m_background->SetPosition(PackPoint(position.x, position.y));
    m_topBorder->SetPosition(PackPoint(position.x - 6, position.y - 6));
    m_bottomBorder->SetPosition(PackPoint(position.x - 6, position.y + size.y));
    m_rightBorder->SetPosition(PackPoint(position.x + size.x, position.y - 6));
    m_leftBorder->SetPosition(PackPoint(position.x - 6, position.y - 6));
}

// The children's rectangles on the screen against the view.
bool CScrollingWindow::NeedsScroll(int32_t CPoint::*axis) const
{
    // The current scroll offset counts, so the answer can change while scrolling. In a view of
    // 400, a child from 350 to 430 lies outside; scrolled by 50 it spans 300 to 380 and fits.
    // Touching an edge still counts as inside.
    const int32_t start = m_position.*axis;
    const int32_t end = start + GetSize().*axis;
    for (const SChild* child : GetChildren()) {
        const int32_t at = m_position.*axis + child->position.*axis - m_scrollOffset.*axis;
        if (at < start || at + ChildSize(child->widget).*axis > end)
            return true;
    }
    return false;
}

bool CScrollingWindow::NeedsHorizontalScroll() const
{
    return NeedsScroll(&CPoint::x);
}

bool CScrollingWindow::NeedsVerticalScroll() const
{
    return NeedsScroll(&CPoint::y);
}

// Uses the children's own positions without the scroll offset, so scrolling does not change the
// result. Children spanning 10 to 60 and 100 to 180 give 170.
int32_t CScrollingWindow::GetContentExtent(int32_t CPoint::*axis) const
{
    // Starting values that the first child replaces, provided its coordinates lie between -32000
    // and 32000.
    int32_t largest = -32000;
    int32_t smallest = 32000;
    for (const SChild* child : GetChildren()) {
        largest = std::max(largest, child->position.*axis + ChildSize(child->widget).*axis);
        smallest = std::min(smallest, child->position.*axis);
    }
    return largest - smallest;
}

int32_t CScrollingWindow::GetContentWidth() const
{
    return GetContentExtent(&CPoint::x);
}

int32_t CScrollingWindow::GetContentHeight() const
{
    return GetContentExtent(&CPoint::y);
}

void CScrollingWindow::ShowNeededBars()
{
    if (NeedsHorizontalScroll())
        m_horizontalBar->Show();
    else
        m_horizontalBar->Hide();
    if (NeedsVerticalScroll())
        m_verticalBar->Show();
    else
        m_verticalBar->Hide();
}

// Has to run after every change of position, size or scroll offset, since the cuts and the frame's
// sizes are derived from all three.
void CScrollingWindow::UpdateView()
{
    ShowNeededBars();
    const CPoint size = GetSize();
    const int32_t viewLeft = m_position.x;
    const int32_t viewTop = m_position.y;
    const int32_t viewRight = viewLeft + size.x;
    const int32_t viewBottom = viewTop + size.y;
    for (SChild* child : GetChildren()) {
        const CPoint childSize = ChildSize(child->widget);
        const int32_t x = m_position.x + child->position.x - m_scrollOffset.x;
        const int32_t y = m_position.y + child->position.y - m_scrollOffset.y;
        // Both cuts start at zero on each pass, so a child that has come back into the view loses
        // its former crop.
        CPoint rightBottom;
        CPoint leftTop;
        // With the view's right edge at 500, a child at 450 that is 80 wide is cut by 30. The
        // maximum with 0 keeps the axis that fits uncut. A child wholly outside gets a cut larger
        // than itself: at 600 it is 180.
        if (y + childSize.y > viewBottom || x + childSize.x > viewRight)
            rightBottom = {std::max(0, x + childSize.x - viewRight), std::max(0, y + childSize.y - viewBottom)};
        if (x < viewLeft || y < viewTop)
            leftTop = {std::max(0, viewLeft - x), std::max(0, viewTop - y)};
        child->cutRightBottom = rightBottom;
        child->cutLeftTop = leftTop;
        if (CGraphicalObject* visual = ChildVisual(child->widget)) {
            // The cuts are narrowed to 16 bits here, so they must stay within 32767, while the
            // child entry keeps the full values. A child larger than the view can be cut on both
            // sides at once.
            visual->SetCornerSize(static_cast<int16_t>(rightBottom.x), static_cast<int16_t>(rightBottom.y));
            visual->SetCornerSize2(static_cast<int16_t>(leftTop.x), static_cast<int16_t>(leftTop.y));
        }
    }
    m_horizontalBar->SetSize(size.x - 40, -1);
    m_verticalBar->SetSize(-1, size.y - 40);
    m_topBorder->SetVisualSize(PackPoint(size.x + 10, 5));
    m_bottomBorder->SetVisualSize(PackPoint(size.x + 10, 5));
    m_rightBorder->SetVisualSize(PackPoint(5, size.y + 10));
    m_leftBorder->SetVisualSize(PackPoint(5, size.y + 10));
}

void CScrollingWindow::CScrollListener::OnValueChanged(CValueControl& control, int32_t)
{
    // The offset comes from the control's value, not from the integer argument, and loses its
    // fraction: 12.9 scrolls by 12.
    const int32_t offset = static_cast<int32_t>(control.GetValue());
    if (m_horizontal)
        m_window.m_scrollOffset.x = offset;
    else
        m_window.m_scrollOffset.y = offset;
    // Passing the window's own position leaves the frame in place while the children move to the
    // new offset.
    m_window.SetPosition(m_window.m_position);
    m_window.UpdateView();
}

void CScrollingWindow::CHoldListener::OnHeld()
{
    if (m_resize)
        m_window.ResizeWithMouse();
    else
        m_window.MoveWithMouse();
}

void CScrollingWindow::MoveWithMouse()
{
    // A border hold blocks moving until its release, and the second flag allows one move or resize
    // between two updates even if several holds are reported.
    if (m_resizing || m_movedThisFrame)
        return;
    m_movedThisFrame = true;
    if (m_moveable == 0 || m_inputHandler == nullptr)
        return;
    const CPoint mouse = m_inputHandler->GetCursorPosInWindow();
    // A start of (0, 0) stands for no start yet, as after an update without a handler. Taking the
    // current mouse position makes the first step zero instead of a jump.
    if (m_dragStart == CPoint{})
        m_dragStart = mouse;
    const auto [screenWidth, screenHeight] = m_graphics->GetResolution();
    // The step is the mouse's way since the last update: from 300 to 312 moves a window at 100 to
    // 112.
    CPoint moved{m_position.x + mouse.x - m_dragStart.x, m_position.y + mouse.y - m_dragStart.y};
    // Limits the top left corner only: on a screen 1920 wide it stays between 0 and 1915, whatever
    // the window's width.
    moved.x = std::max(std::min(moved.x, screenWidth - SCREEN_MARGIN), 0);
    moved.y = std::max(std::min(moved.y, screenHeight - SCREEN_MARGIN), 0);
    SetPosition(moved);
    UpdateView();
}

// Both borders share this path, so holding either one changes width and height together.
void CScrollingWindow::ResizeWithMouse()
{
    // Set before the checks because Update polls the background first. If that hold has already
    // used up this frame, the resize still claims the mouse, and from the next frame on
    // MoveWithMouse gives way to it.
    m_resizing = true;
    if (m_movedThisFrame || m_inputHandler == nullptr)
        return;
    m_movedThisFrame = true;
    const CPoint mouse = m_inputHandler->GetCursorPosInWindow();
    if (m_dragStart == CPoint{})
        m_dragStart = mouse;
    const auto [screenWidth, screenHeight] = m_graphics->GetResolution();
    const CPoint size = GetSize();
    const CPoint wanted{size.x + mouse.x - m_dragStart.x, size.y + mouse.y - m_dragStart.y};
    // All four limits must hold or neither side changes. The smallest side is 141; at position 100
    // on a screen 1920 wide, the greatest width is 1814.
    if (wanted.x > m_minimumSize.x && wanted.y > m_minimumSize.y &&
        m_position.x + wanted.x < screenWidth - SCREEN_MARGIN && m_position.y + wanted.y < screenHeight - SCREEN_MARGIN) {
        // The new size goes to the background first, since SetPosition and UpdateView below read
        // it through GetSize to place the bars and the borders.
        m_background->SetVisualSize(PackPoint(wanted.x, wanted.y));
        SetScrollRange(m_verticalBar, GetContentHeight(), wanted.y);
        SetScrollRange(m_horizontalBar, GetContentWidth(), wanted.x);
    }
    SetPosition(m_position);
    UpdateView();
}

// The widget --------------------------------------------------------------------------

void CScrollingWindow::HandleInput(CGuiEvent&, CInputHandler* handler)
{
    // A null handler is ignored here and the earlier one stays, whereas Update stores whatever it
    // is given, null included.
    if (handler != nullptr)
        m_inputHandler = handler;
}

// The order matters. The handler is stored first because the holds reported during polling read
// it. The mouse position is kept only afterwards; taken earlier, it would equal the current one
// and every drag step would be zero. Clearing the flag last permits the next frame's move.
void CScrollingWindow::Update(CInputHandler* handler)
{
    m_inputHandler = handler;
    m_background->HandleMouseState(handler);
    m_rightBorder->HandleMouseState(handler);
    m_bottomBorder->HandleMouseState(handler);
    m_dragStart = handler != nullptr ? handler->GetCursorPosInWindow() : CPoint{};
    m_movedThisFrame = false;
}

// At 94 the background gets 94, the borders 94.01, the children 94.1 and the bars 94.2. Windows
// less than 0.2 apart therefore have interleaving layers.
void CScrollingWindow::SetDepth(float depth)
{
    m_layer = depth;
    m_depth = depth;
    m_background->SetDepth(depth);
    for (const SChild* child : GetChildren())
        child->widget->SetDepth(depth + 0.1f);
    m_horizontalBar->SetDepth(depth + 0.2f);
    m_verticalBar->SetDepth(depth + 0.2f);
    for (CHoverButton* border : {m_topBorder, m_bottomBorder, m_rightBorder, m_leftBorder})
        border->SetDepth(depth + 0.01f);
}

// The bars are left out of the loops because UpdateView shows only those the children need.
void CScrollingWindow::Show()
{
    m_shown = true;
    m_background->Show();
    for (const SChild* child : GetChildren())
        child->widget->Show();
    for (CHoverButton* border : {m_topBorder, m_bottomBorder, m_rightBorder, m_leftBorder})
        border->Show();
    UpdateView();
}

void CScrollingWindow::Hide()
{
    m_shown = false;
    NotifyHidden();
    for (CWidget* widget : GetAllWidgets())
        widget->Hide();
}

// The pointers are not cleared here, which is why the destructor asks the manager about each one
// before using it.
void CScrollingWindow::CloseAll()
{
    MarkClosed();
    for (CWidget* widget : GetAllWidgets())
        widget->Close();
}

// Any child, border, bar or the background counts as this window. Only addresses are compared, and
// null never matches because the list holds no null entries.
bool CScrollingWindow::IsSame(const CWidget* widget) const
{
    if (widget == this)
        return true;
    const std::vector<CWidget*> widgets = GetAllWidgets();
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

// A button hides a text box of the same name. The background and the borders are not found by
// name, as they were never entered in the tables.
CWidget* CScrollingWindow::FindElement(const std::string& name) const
{
    if (CWidget* button = GetButton(name))
        return button;
    return GetTextBox(name);
}

CGuiButton* CScrollingWindow::GetButton(const std::string& name) const
{
    CGuiButton* const* found = m_buttons.Find(name);
    return found != nullptr ? *found : nullptr;
}

CTextBox* CScrollingWindow::GetTextBox(const std::string& name) const
{
    CTextBox* const* found = m_textBoxes.Find(name);
    return found != nullptr ? *found : nullptr;
}
