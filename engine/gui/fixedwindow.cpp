/*
 * Builds a window from the named children of its window type and passes showing, hiding, closing,
 * naming and similar calls on to them. The constructor prepares the root visual and the sounds;
 * Build then creates the children, and lookups by name find them only after that. Elements live in
 * one name table for each kind, subwindows in m_windows, and widgets attached later in
 * m_addedList, and each operation chooses which of these it walks. The pointers kept here are
 * plain ones, with the manager adopting the subwindows. Children attached under m_visual share its
 * place in the draw tree, so the window is moved by moving that one element.
 */
#include "engine/gui/fixedwindow.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editfield.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/gui/windowtype.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"

#include <algorithm>

namespace {

// -1 stands for no sound; Show and Hide play only indices from 0 up.
int32_t FindSound(const std::string& name)
{
    return name.empty() ? -1 : GetSoundManager().FindSound(name, true);
}

} // namespace

CFixedWindow::CFixedWindow(CWindowType* type, CGraphics* graphics, CGuiManager* manager,
                           CGraphicalObject* elementDrawParent, int32_t anchorWidth, int32_t anchorHeight)
    : CWindow(type, manager), m_graphics(graphics), m_windowType(type), m_position(type->GetPosition()),
      m_size(type->GetSize()), m_orientation(type->GetOrientation()), m_anchorWidth(anchorWidth),
      m_anchorHeight(anchorHeight), m_elementDrawParent(elementDrawParent), m_moveable(type->GetMoveable() & 0xFFFF)
{
    const auto [width, height] = graphics->GetResolution();
    m_visual = std::make_unique<CTextElement>(PackPoint(width, height));
    m_upSound = FindSound(type->GetUpSound());
    m_downSound = FindSound(type->GetDownSound());
    // Under the GUI tree's root for now; Build or SetDrawParent may move it under another parent.
    m_visual->AttachTo(&graphics->GetGuiTree());
    // The press records where the mouse started, and each click callback then moves the window by
    // the distance since. Both capture this window, so the listener must not stay registered after
    // the window is gone.
    m_dragListener.onPress = [this] {
        if (m_inputHandler != nullptr)
            m_dragMouse = m_inputHandler->GetCursorPosInWindow();
    };
    m_dragListener.onClick = [this] { Drag(); };
}

CFixedWindow::~CFixedWindow()
{
    // The background may have left the manager before the window is destroyed. The manager is
    // therefore asked about the pointer first, and the background is touched only if it is still
    // held. If it is, it must drop the listener, which is a member of this window.
    if (m_background != nullptr && GetManager()->Contains(m_background))
        m_background->RemoveListener(&m_dragListener);
}

// A null element, as from a factory that made nothing, is skipped. The key is the element's type
// name, which HoldsElement relies on. The bounds check only logs, so an element outside the window
// is still added.
void CFixedWindow::AddElement(CElementTable& table, CWidget* element, bool checkBounds)
{
    if (element == nullptr)
        return;
    if (checkBounds)
        CheckBounds(element);
    table.Insert(element->GetTypeName(), element);
}

// The order matters: the background comes first because CheckBounds measures against it, elements
// and subwindows next, and the ordered list last because it looks up what the earlier steps
// created.
void CFixedWindow::Build(CGraphicalObject* windowDrawParent)
{
    CGuiManager& manager = *GetManager();
    CWindowType& type = *m_windowType;
    const CWindowType::SChildNames& names = type.GetChildNames();
    const std::string& backgroundName = type.GetBackground();

    if (!backgroundName.empty()) {
        m_background = type.CreateBackground(manager, m_elementDrawParent);
        // The background takes the window's size, which is what GetSize reports from then on.
        if (m_background != nullptr)
            m_background->SetVisualSize(PackPoint(m_size.x, m_size.y));
    }

    BuildElements();

    if (m_background != nullptr) {
        m_background->AddListener(&m_dragListener);
        m_background->SetMarked(true, this);
        m_background->SetPosition(0);
    }

    // A name that leads to no window type is passed over silently. The child is given this
    // window's size as its area, so its orientation works inside this window and not on the
    // screen.
    for (const std::string& name : names.windows) {
        CWindowType* child = dynamic_cast<CWindowType*>(type.FindChildType(name));
        if (child == nullptr)
            continue;
        CFixedWindow* window = manager.Adopt(
            child->CreateWindow(m_graphics, &manager, m_elementDrawParent, m_size.x, m_size.y, nullptr));
        m_windows.emplace_back(name, window);
    }

    const auto [width, height] = m_graphics->GetResolution();
    // Until here m_position is the type's unanchored position; from here on it is the anchored
    // one. The step belongs to a single run of Build, since a second run would apply the
    // orientation to an already anchored position.
    m_position = ApplyOrientation(m_orientation, m_position, m_anchorWidth, m_anchorHeight);
    // The same half-resolution shift as in SetPosition: at 800 by 600, a window at (100, 50) puts
    // its visual at (500, 350).
    m_visual->SetPosition({m_position.x + width / 2, m_position.y + height / 2});
    if (windowDrawParent != nullptr) {
        m_visual->Detach();
        m_visual->AttachTo(windowDrawParent);
    }
    // The background is attached ahead of the ordered children, which follow in the order in which
    // the type names them.
    if (m_background != nullptr)
        m_background->SetDrawParent(m_visual.get());

    // Only children named here are attached to the visual in this step and enter m_ordered, the
    // list that BringChildrenToFront, SendToBack and SetClickable use. Names that match nothing
    // are skipped.
    for (const std::string& name : names.ordered) {
        CWidget* element = FindChild(name);
        if (element == nullptr)
            continue;
        element->SetDrawParent(m_visual.get());
        m_ordered.push_back(element);
    }
}

// Kind by kind, each registered with the manager as it is made; 3D GUI
// elements and check boxes are not checked against the background.
void CFixedWindow::BuildElements()
{
    CGuiManager& manager = *GetManager();
    CWindowType& type = *m_windowType;
    const CWindowType::SChildNames& names = type.GetChildNames();
    const std::string& backgroundName = type.GetBackground();
    CGraphicalObject* parent = m_elementDrawParent;

    for (const std::string& name : names.icons)
        AddElement(m_icons, type.CreateIcon(manager, name, parent), true);
    for (const std::string& name : names.scrollbars)
        AddElement(m_scrollbars, type.CreateScrollbar(manager, name), true);
    for (const std::string& name : names.listBoxes)
        AddElement(m_listBoxes, type.CreateListBox(manager, name), true);
    for (const std::string& name : names.overlappingBoxes)
        AddElement(m_overlappingBoxes, type.CreateOverlappingElementsBox(manager, name), true);
    for (const std::string& name : names.threeDGuis)
        AddElement(m_threeDGuis, type.CreateThreeDGui(manager, name), false);
    // A button that serves as the background was already created by Build, so it is left out here
    // and in the next loop; otherwise it would exist twice.
    for (const std::string& name : names.buttons)
        if (name != backgroundName)
            AddElement(m_buttons, type.CreateButton(manager, name, parent, false), true);
    for (const std::string& name : names.multiSpriteButtons) {
        if (name == backgroundName)
            continue;
        CGuiButton* button = type.CreateButton(manager, name, parent, true);
        // Multi-sprite buttons share the table of the plain buttons, so GetButton finds them too.
        // The separate list exists so that Show, SetName and SetSelectable can leave them out.
        // AddElement tolerates null, but the list needs its own test.
        AddElement(m_buttons, button, true);
        if (button != nullptr)
            m_multiSpriteButtons.push_back(button);
    }
    for (const std::string& name : names.textBoxes)
        AddElement(m_textBoxes, type.CreateTextBox(manager, name, parent), true);
    for (const std::string& name : names.instantTextBoxes)
        AddElement(m_instantTextBoxes, type.CreateInstantTextBox(manager, name, parent), true);
    for (const std::string& name : names.threeDButtons)
        AddElement(m_3dButtons, type.Create3dButton(manager, name), true);
    for (const std::string& name : names.editBoxes)
        AddElement(m_editBoxes, type.CreateEditField(manager, name, parent), true);
    for (const std::string& name : names.checkboxes)
        AddElement(m_checkboxes, type.CreateCheckbox(manager, name, parent), false);
}

bool CFixedWindow::HoldsElement(const CWidget* element) const
{
    // Looks the element up by its type name and compares pointers, so a different widget that
    // merely shares the name does not count as held.
    return element != nullptr && FindChild(element->GetTypeName()) == element;
}

// Searches the tables in a fixed order and returns the first match, so when two kinds share a name
// the earlier table wins: a scrollbar before a button, a button before an icon. Overlapping boxes
// come last.
CWidget* CFixedWindow::FindChild(const std::string& name) const
{
    for (const CElementTable* table : {&m_scrollbars, &m_buttons, &m_textBoxes, &m_instantTextBoxes, &m_3dButtons,
                                       &m_editBoxes, &m_icons, &m_addedWindows, &m_checkboxes, &m_listBoxes})
        if (CWidget* element = FindIn(*table, name))
            return element;
    for (const auto& [windowName, window] : m_windows)
        if (windowName == name)
            return window;
    if (CWidget* element = FindIn(m_threeDGuis, name))
        return element;
    return FindIn(m_overlappingBoxes, name);
}

// Position ------------------------------------------------------------------------

void CFixedWindow::SetPosition(const CPoint& position)
{
    m_position = position;
    const auto [width, height] = m_graphics->GetResolution();
    m_visual->SetPosition({position.x + width / 2, position.y + height / 2});
}

// For positions relative to the window's area: the orientation moves them first, and the result is
// stored as the final position.
void CFixedWindow::SetAnchoredPosition(const CPoint& position)
{
    SetPosition(ApplyOrientation(m_orientation, position, m_anchorWidth, m_anchorHeight));
}

// Stores and places the same value, without the half-resolution shift that SetPosition adds.
void CFixedWindow::SetPositionRaw(const CPoint& position)
{
    m_position = position;
    m_visual->SetPosition(position);
}

CPoint CFixedWindow::GetSize() const
{
    // The background's visual size takes precedence; m_size answers only for a window without a
    // background.
    return m_background != nullptr ? m_background->GetVisualSize() : m_size;
}

// Updates both sources that GetSize may read. The elements are neither moved nor resized.
void CFixedWindow::SetSize(const CPoint& size)
{
    if (m_background != nullptr)
        m_background->SetVisualSize(PackPoint(size.x, size.y));
    m_size = size;
}

// Supplies the handler that Drag reads the mouse from, and the starting point. With a null
// handler, Drag does nothing until HandleInput or another call provides one.
void CFixedWindow::BeginDrag(CInputHandler* handler)
{
    m_inputHandler = handler;
    if (handler != nullptr)
        m_dragMouse = handler->GetCursorPosInWindow();
}

// Held and moved on the background: follows the mouse, never past the left
// or the upper edge of the screen.
void CFixedWindow::Drag()
{
    // m_moveable holds only the low 16 bits of the type's value, so a value such as 0x10000 counts
    // as not moveable.
    if (m_moveable == 0 || m_inputHandler == nullptr)
        return;
    const CPoint mouse = m_inputHandler->GetCursorPosInWindow();
    // A default point means that no start was recorded; taking the present mouse position makes
    // this first step move the window by nothing.
    if (m_dragMouse == CPoint{})
        m_dragMouse = mouse;
    // Moves by the distance since the last call: a window at (100, 80) and a mouse going from (40,
    // 30) to (55, 20) give (115, 70).
    CPoint moved{m_position.x + mouse.x - m_dragMouse.x, m_position.y + mouse.y - m_dragMouse.y};
    moved.x = std::max(moved.x, 0);
    moved.y = std::max(moved.y, 0);
    // Stored even when an edge stopped the window, so each step is measured from the last mouse
    // position and not from where the drag began.
    m_dragMouse = mouse;
    SetPosition(moved);
}

// Finding ---------------------------------------------------------------------------

CWidget* CFixedWindow::FindIn(const CElementTable& table, const std::string& name)
{
    // The table returns a pointer to its stored pointer, or null for an unknown name; this
    // flattens both cases into one plain pointer.
    CWidget* const* found = table.Find(name);
    return found != nullptr ? *found : nullptr;
}

// Searches fewer kinds than FindChild: buttons, 3D buttons, text boxes, edit boxes, subwindows and
// added windows. The name of an icon or a list box gives null, so MoveToFront does nothing for
// these.
CWidget* CFixedWindow::FindElement(const std::string& name) const
{
    for (const CElementTable* table : {&m_buttons, &m_3dButtons, &m_textBoxes, &m_editBoxes})
        if (CWidget* element = FindIn(*table, name))
            return element;
    for (const auto& [windowName, window] : m_windows)
        if (windowName == name)
            return window;
    return FindIn(m_addedWindows, name);
}

CButton* CFixedWindow::GetButton(const std::string& name) const
{
    // A plain or multi-sprite button is preferred to a 3D button of the same name.
    if (CButton* button = FindOf<CButton>(m_buttons, name))
        return button;
    return FindOf<CButton>(m_3dButtons, name);
}

CTextBox* CFixedWindow::GetTextBox(const std::string& name) const
{
    return FindOf<CTextBox>(m_textBoxes, name);
}

CInstantTextBox* CFixedWindow::GetInstantTextBox(const std::string& name) const
{
    return FindOf<CInstantTextBox>(m_instantTextBoxes, name);
}

CEditField* CFixedWindow::GetEditBox(const std::string& name) const
{
    return FindOf<CEditField>(m_editBoxes, name);
}

CIcon* CFixedWindow::GetIcon(const std::string& name) const
{
    return FindOf<CIcon>(m_icons, name);
}

CCheckbox* CFixedWindow::GetCheckbox(const std::string& name) const
{
    return FindOf<CCheckbox>(m_checkboxes, name);
}

CScrollbar* CFixedWindow::GetScrollbar(const std::string& name) const
{
    return FindOf<CScrollbar>(m_scrollbars, name);
}

CListBox* CFixedWindow::GetListBox(const std::string& name) const
{
    return FindOf<CListBox>(m_listBoxes, name);
}

COverlappingElementsBox* CFixedWindow::GetOverlappingElementsBox(const std::string& name) const
{
    return FindOf<COverlappingElementsBox>(m_overlappingBoxes, name);
}

CThreeDGuiElement* CFixedWindow::GetThreeDGui(const std::string& name) const
{
    return FindOf<CThreeDGuiElement>(m_threeDGuis, name);
}

// Returns the first subwindow entered under the name. A miss is logged as well as answered with
// null, so callers that only probe for a window leave a warning in the log.
CFixedWindow* CFixedWindow::GetWindow(const std::string& name) const
{
    for (const auto& [windowName, window] : m_windows)
        if (windowName == name)
            return window;
    TARN_LOG(LOG_KERNEL_RELEASE) << "Warning: Atempt to access nonexistant subwindow " << name << " in window 2 "
                                 << m_windowType->GetName() << "\n";
    return nullptr;
}

// A diagnostic only: it logs and changes nothing, and without a background there is nothing to
// compare with.
void CFixedWindow::CheckBounds(const CWidget* element) const
{
    if (m_background == nullptr || element == nullptr)
        return;
    const CPoint position = element->GetPosition();
    const CPoint size = m_background->GetVisualSize();
    const int16_t x = static_cast<int16_t>(position.x);
    const int16_t y = static_cast<int16_t>(position.y);
    const int16_t width = static_cast<int16_t>(size.x);
    const int16_t height = static_cast<int16_t>(size.y);
    // Only the element's position is tested, not its far edge. In a window 200 wide, x 200 passes
    // and x 201 is logged.
    if (x > width || y > height)
        TARN_LOG(LOG_KERNEL_RELEASE) << " Illegal object boundaries with x: " << x << " and y: " << y
                                     << " in a window with size x: " << width << " and y: " << height << "\n";
}

// Showing, closing and order -----------------------------------------------------------

template <typename F>
void CFixedWindow::ForEachElement(F function) const
{
    // Visits the elements made by BuildElements. The background, the subwindows and the widgets
    // added at run time are not among them, so callers that need those handle them separately.
    for (CElementTable* table : {&m_scrollbars, &m_buttons, &m_textBoxes, &m_instantTextBoxes, &m_3dButtons,
                                 &m_editBoxes, &m_listBoxes, &m_icons, &m_overlappingBoxes, &m_checkboxes,
                                 &m_threeDGuis})
        table->Visit([&function](CWidget* widget) { function(widget); });
}

// A window from AddSubWindow stands in both m_windows and m_addedList and therefore appears twice,
// so a caller that counts or changes widgets must allow for repeats.
std::vector<CWidget*> CFixedWindow::GetAllWidgets() const
{
    std::vector<CWidget*> widgets;
    ForEachElement([&widgets](CWidget* widget) { widgets.push_back(widget); });
    for (const auto& window : m_windows)
        widgets.push_back(window.second);
    widgets.insert(widgets.end(), m_addedList.begin(), m_addedList.end());
    if (m_background != nullptr)
        widgets.push_back(m_background);
    return widgets;
}

void CFixedWindow::Show()
{
    m_shown = true;
    if (m_background != nullptr)
        m_background->Show();
    // Multi-sprite buttons are skipped here although Hide does hide them, so after a hide and a
    // show they stay hidden until something else shows them.
    ForEachElement([this](CWidget* widget) {
        if (std::find(m_multiSpriteButtons.begin(), m_multiSpriteButtons.end(), widget) == m_multiSpriteButtons.end())
            widget->Show();
    });
    // Widgets from AddWindow are not in m_windows, so neither Show nor Hide reaches them;
    // HideAddedWidgets does.
    for (const auto& window : m_windows)
        window.second->Show();
    // The up sound belongs to showing and the down sound to hiding, and a window that is not
    // selectable stays silent.
    if (m_upSound >= 0 && m_selectable)
        GetSoundManager().Play(m_upSound);
}

void CFixedWindow::Hide()
{
    m_shown = false;
    // Called after m_shown is cleared but before the children are hidden, so whoever is notified
    // already finds the window itself marked as hidden.
    NotifyHidden();
    if (m_background != nullptr)
        m_background->Hide();
    ForEachElement([](CWidget* widget) { widget->Hide(); });
    for (const auto& window : m_windows)
        window.second->Hide();
    if (m_downSound >= 0 && m_selectable)
        GetSoundManager().Play(m_downSound);
}

// Marks this window first and then goes down: subwindows close their own contents through
// CloseAll, while elements, added widgets and the background get a plain Close.
void CFixedWindow::CloseAll()
{
    MarkClosed();
    for (const auto& window : m_windows)
        window.second->CloseAll();
    ForEachElement([](CWidget* widget) { widget->Close(); });
    for (CWidget* widget : m_addedList)
        widget->Close();
    if (m_background != nullptr)
        m_background->Close();
}

// Closes and forgets the first subwindow of the name; an unknown name is ignored. The closing
// comes before the erase because the entry holds the pointer that is used for it.
void CFixedWindow::CloseWindow(const std::string& name)
{
    const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                 [&name](const auto& window) { return window.first == name; });
    if (it == m_windows.end())
        return;
    it->second->CloseAll();
    m_windows.erase(it);
}

// Hides the subwindows only; this window and its elements stay as they are.
void CFixedWindow::HideWindows()
{
    for (const auto& window : m_windows)
        window.second->Hide();
}

void CFixedWindow::BringToFront()
{
    // Attaching again to the GUI tree's root also takes the visual away from any other parent it
    // was given.
    m_visual->Detach();
    m_visual->AttachTo(&m_graphics->GetGuiTree());
    BringChildrenToFront();
}

void CFixedWindow::BringChildrenToFront()
{
    // Works on a copy that joins the ordered children and the added widgets, so the two lists
    // themselves keep their order.
    std::vector<CWidget*> children = m_ordered;
    children.insert(children.end(), m_addedList.begin(), m_addedList.end());
    // Backwards, so that the first child ends up at the head.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Each call moves one widget ahead of those moved before it. For the children one, two and
        // three the calls run three, two, one, which leaves one in front. A child's own children
        // follow the child and so go ahead of it.
        GetManager()->BringToFront(*it);
        (*it)->BringChildrenToFront();
    }
    // The background and then the window itself come last and therefore end up ahead of all the
    // children just moved.
    if (m_background != nullptr)
        GetManager()->BringToFront(m_background);
    GetManager()->BringToFront(this);
}

void CFixedWindow::SendToBack()
{
    for (CWidget* widget : m_ordered)
        GetManager()->SendToBack(widget);
    for (CWidget* widget : m_addedList)
        GetManager()->SendToBack(widget);
    m_visual->Detach();
    m_visual->AttachTo(&m_graphics->GetGuiTree());
}

void CFixedWindow::DrawUnderSiblings()
{
    // The parent is read before detaching, because it is needed again to attach the visual as its
    // first child. Without a parent, or if detaching fails, nothing is attached.
    CGraphicalObject* parent = m_visual->GetParent();
    if (parent != nullptr && m_visual->Detach())
        m_visual->AttachAsFirstChild(parent);
}

// The element also joins m_addedList, and from then on it is treated as an added widget:
// HideAddedWidgets hides it and RemoveAddedWindows closes it.
void CFixedWindow::MoveToFront(const std::string& name)
{
    CWidget* element = FindElement(name);
    if (element == nullptr)
        return;
    element->SetDrawParent(m_visual.get());
    // Removing an earlier entry first keeps the element in the list once, however often it is
    // moved, and places it at the end.
    std::erase(m_addedList, element);
    m_addedList.push_back(element);
}

// Windows added at run time ----------------------------------------------------------------

void CFixedWindow::AddSubWindow(const std::string& name, CFixedWindow* window)
{
    // Entered in three places for different uses: the table for lookup by name, m_addedList for
    // order and removal, and m_windows so that Show, Hide and CloseAll reach it.
    m_addedWindows.Insert(name, window);
    m_addedList.push_back(window);
    m_windows.emplace_back(name, window);
    window->SetDrawParent(m_visual.get());
    // SetClickable only reaches widgets present when it is called, so a later one takes over the
    // current state here.
    window->SetClickable(m_clickable);
}

// For any kind of widget. Unlike AddSubWindow it leaves m_windows alone, so the widget does not
// follow the window's Show and Hide, but CloseAll still closes it through m_addedList.
void CFixedWindow::AddWindow(const std::string& name, CWidget* widget)
{
    m_addedWindows.Insert(name, widget);
    m_addedList.push_back(widget);
    widget->SetDrawParent(m_visual.get());
    widget->SetClickable(m_clickable);
}

void CFixedWindow::HideAddedWidgets()
{
    for (CWidget* widget : m_addedList) {
        widget->Hide();
        // An added window hides its own added widgets too, so the call works through nested
        // windows.
        if (auto* window = dynamic_cast<CFixedWindow*>(widget))
            window->HideAddedWidgets();
    }
    // These subwindows are not hidden themselves; only the widgets added to them are.
    for (const auto& window : m_windows)
        window.second->HideAddedWidgets();
}

void CFixedWindow::RemoveAddedWindows()
{
    // The list is taken over and both containers are emptied before anything is hidden or closed,
    // so code that runs during those calls no longer finds the widgets here. ClearAddedWindows is
    // also what guarantees an empty list, because a moved-from vector has no promised content.
    const std::vector<CWidget*> added = std::move(m_addedList);
    ClearAddedWindows();
    for (CWidget* widget : added) {
        // A widget from AddSubWindow has an entry in m_windows as well, which would otherwise keep
        // pointing to a closed window.
        std::erase_if(m_windows, [widget](const auto& window) { return window.second == widget; });
        widget->Hide();
        widget->Close();
    }
}

// Only forgets the widgets; hiding and closing them is left to the caller, as RemoveAddedWindows
// does.
void CFixedWindow::ClearAddedWindows()
{
    m_addedList.clear();
    m_addedWindows.Clear();
}

// Each call creates another window from the same child type, so the given name is what tells the
// entries apart. They go into m_windows but not into m_addedList, so RemoveAddedWindows leaves
// them in place. A window type without this child logs an error and gives null.
CFixedWindow* CFixedWindow::AddGraphEntry(const std::string& name)
{
    CWindowType* type = dynamic_cast<CWindowType*>(m_windowType->FindChildType("graph_entry"));
    if (type == nullptr) {
        TARN_LOG(LOG_ERROR) << "Window type \"" << m_windowType->GetName() << "\" has no graph_entry window.\n";
        return nullptr;
    }
    CFixedWindow* window = GetManager()->Adopt(
        type->CreateWindow(m_graphics, GetManager(), m_elementDrawParent, m_size.x, m_size.y, m_visual.get()));
    // Replaces the type's shared name, so that GetTypeName returns the entry's own.
    window->SetTypeName(name);
    m_windows.emplace_back(name, window);
    return window;
}

void CFixedWindow::AttachToVisual(CGraphicalObject* object)
{
    // Detached first so that the object leaves its previous parent before it hangs under this
    // window.
    object->Detach();
    object->AttachTo(m_visual.get());
}

// The widget -----------------------------------------------------------------------------

void CFixedWindow::HandleInput(CGuiEvent& event, CInputHandler* handler)
{
    // The handler is remembered for the drag callbacks, which receive none; a null one leaves the
    // last handler in use.
    m_inputHandler = handler != nullptr ? handler : m_inputHandler;
    // A blocking window consumes each event it is given while shown; a hidden or non-blocking one
    // lets it pass on.
    if (m_shown && IsBlocking())
        event.Consume();
}

const std::string& CFixedWindow::GetTypeName() const
{
    return m_typeName.empty() ? CWidget::GetTypeName() : m_typeName;
}

// Null means the GUI tree's root. Only the visual is moved, and whatever hangs under it goes with
// it.
void CFixedWindow::SetDrawParent(CGraphicalObject* parent)
{
    m_visual->Detach();
    m_visual->AttachTo(parent != nullptr ? parent : &m_graphics->GetGuiTree());
}

// Reaches the background, the elements except multi-sprite buttons, and the subwindows, which pass
// the name on in turn. Widgets from AddWindow keep their own.
void CFixedWindow::SetName(const std::string& name)
{
    if (m_background != nullptr)
        m_background->SetName(name);
    ForEachElement([this, &name](CWidget* widget) {
        if (std::find(m_multiSpriteButtons.begin(), m_multiSpriteButtons.end(), widget) == m_multiSpriteButtons.end())
            widget->SetName(name);
    });
    for (const auto& window : m_windows)
        window.second->SetName(name);
}

void CFixedWindow::SetSelectable(bool selectable)
{
    // The base call sets this window's own state; the rest hands the value on to its parts. Show
    // and Hide consult m_selectable before playing their sounds.
    CWidget::SetSelectable(selectable);
    if (m_background != nullptr)
        m_background->SetSelectable(selectable);
    ForEachElement([this, selectable](CWidget* widget) {
        if (std::find(m_multiSpriteButtons.begin(), m_multiSpriteButtons.end(), widget) == m_multiSpriteButtons.end())
            widget->SetSelectable(selectable);
    });
    for (const auto& window : m_windows)
        window.second->SetSelectable(selectable);
}

// Tells whether the widget belongs to this window at any depth: the window, its background, its
// elements, or anything for which a subwindow says the same. Null belongs to none, and a widget
// known only through AddWindow is not found.
bool CFixedWindow::IsSame(const CWidget* widget) const
{
    if (widget == nullptr)
        return false;
    if (widget == this || widget == m_background)
        return true;
    bool found = false;
    // The visit cannot be stopped early, so the result is accumulated and a match is not
    // overwritten by later elements.
    ForEachElement([widget, &found](CWidget* element) { found = found || element == widget; });
    if (found)
        return true;
    for (const auto& window : m_windows)
        if (window.second == widget || window.second->IsSame(widget))
            return true;
    return false;
}

void CFixedWindow::SetClickable(bool clickable)
{
    // Kept for widgets added later, which receive it when they are added. Only the ordered and the
    // added widgets are told now; the background and elements outside the ordered list are not
    // reached.
    m_clickable = clickable;
    for (CWidget* widget : m_ordered)
        widget->SetClickable(clickable);
    for (CWidget* widget : m_addedList)
        widget->SetClickable(clickable);
}
