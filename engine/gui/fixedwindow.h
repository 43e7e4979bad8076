// Windows: a named group of elements built from a window type (a
// background, buttons, text boxes, icons, nested windows ...), placed
// relative to the window, shown and hidden together, found by name, and
// dragged with the mouse by their background when the type allows it.
//
// Every element and nested window is a widget of the GUI manager, which owns
// and deletes them once they are closed; the window's tables only index
// them. The window's visual is an invisible screen object under which the
// elements hang, so that moving it moves them all. Multi-sprite buttons stay
// where they were made: they are found by name and hidden and closed with
// the window, but showing the window does not show them.
//
// The GUI manager, not the window, hands the events to the elements; the
// window takes an event away from the widgets behind it only when it is
// shown and blocking.
#pragma once

#include "engine/graphics/textelement.h"
#include "engine/gui/callback.h"
#include "engine/script/nametable.h"
#include "engine/gui/widget.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class C3dButton;
class CCheckbox;
class CEditField;
class CGraphics;
class CGuiButton;
class CIcon;
class CInstantTextBox;
class CListBox;
class COverlappingElementsBox;
class CQuadButton;
class CScrollbar;
class CTextBox;
class CThreeDGuiElement;
class CWindowType;

// Told whenever the window it watches is hidden.
class CWindowObserver
{
public:
    virtual ~CWindowObserver() = default;
    virtual void OnWindowHidden() = 0;
};

class CWindow : public CWidget
{
public:
    using CWidget::CWidget;

    // Observers are told in the order they were added.
    void AddObserver(CWindowObserver* observer) { m_observers.push_back(observer); }
    void RemoveObserver(CWindowObserver* observer) { std::erase(m_observers, observer); }

protected:
    void NotifyHidden()
    {
        const std::vector<CWindowObserver*> observers = m_observers;
        for (CWindowObserver* observer : observers)
            observer->OnWindowHidden();
    }

private:
    std::vector<CWindowObserver*> m_observers;
};

class CFixedWindow : public CWindow
{
public:
    // Only the window type builds windows: construction, then Build.
    CFixedWindow(CWindowType* type, CGraphics* graphics, CGuiManager* manager, CGraphicalObject* elementDrawParent,
                 int32_t anchorWidth, int32_t anchorHeight);
    ~CFixedWindow() override;

    // Makes the background, the elements and the nested windows, places the
    // window and hangs the elements under its visual.
    void Build(CGraphicalObject* windowDrawParent);

    // Position ----------------------------------------------------------------

    // Moves the visual to (x + half the screen width, y + half the height):
    // the window's elements then lie at their pixel offsets from (x, y).
    void SetPosition(const CPoint& position);
    void SetPositionXY(int32_t x, int32_t y) { SetPosition({x, y}); }
    // The offset of the orientation against the anchor, then SetPosition.
    void SetAnchoredPosition(const CPoint& position);
    // Moves the visual to the position as it is.
    void SetPositionRaw(const CPoint& position);
    CPoint GetPosition() const override { return m_position; }
    void SetMoveable(int32_t moveable) { m_moveable = moveable & 0xFF; }
    bool IsMoveable() const { return m_moveable != 0; }
    // The background's size when there is one, else the type's.
    CPoint GetSize() const;
    void SetSize(const CPoint& size);

    // Finding elements ---------------------------------------------------------

    // A button, 3D button, text box, edit box, nested window or window
    // added at run time.
    CWidget* FindElement(const std::string& name) const;
    // Whether the element is one of the window's own, of any kind.
    bool HoldsElement(const CWidget* element) const;
    // A button, else a 3D button.
    CButton* GetButton(const std::string& name) const;
    CTextBox* GetTextBox(const std::string& name) const;
    CInstantTextBox* GetInstantTextBox(const std::string& name) const;
    CEditField* GetEditBox(const std::string& name) const;
    CIcon* GetIcon(const std::string& name) const;
    CCheckbox* GetCheckbox(const std::string& name) const;
    CScrollbar* GetScrollbar(const std::string& name) const;
    CListBox* GetListBox(const std::string& name) const;
    COverlappingElementsBox* GetOverlappingElementsBox(const std::string& name) const;
    CThreeDGuiElement* GetThreeDGui(const std::string& name) const;
    // A nested window; an unknown name is logged as a warning.
    CFixedWindow* GetWindow(const std::string& name) const;
    CQuadButton* GetBackground() const { return m_background; }
    const std::vector<CWidget*>& GetOrderedChildren() const { return m_ordered; }
    CWindowType* GetWindowType() const { return m_windowType; }
    CGraphicalObject* GetVisual() const { return m_visual.get(); }

    // Showing, closing and order ---------------------------------------------------

    void Show() override;
    void Hide() override;
    void Close() override { CloseAll(); }
    // Closes the window, its elements, its nested windows and the background.
    virtual void CloseAll();
    void CloseWindow(const std::string& name);
    void HideWindows();
    // The visual on top of the interface, the elements first in the input
    // order.
    virtual void BringToFront();
    // The elements last in the input order, the visual under the root again.
    void SendToBack();
    // The visual drawn first among its siblings, under the windows already
    // shown: a small window made while a view is open stays under it.
    void DrawUnderSiblings();
    void MoveToFront(const std::string& name);

    // Windows added at run time ------------------------------------------------------

    void AddSubWindow(const std::string& name, CFixedWindow* window);
    void AddWindow(const std::string& name, CWidget* widget);
    void RemoveAddedWindows();
    void ClearAddedWindows();
    // The widgets added at run time, in the order they came.
    const std::vector<CWidget*>& GetAddedWidgets() const { return m_addedList; }
    // Hides the widgets added at run time, here and in every nested or
    // added window: the window's own Hide leaves them as they are, and an
    // owner that closes the window for good hides them with it.
    void HideAddedWidgets();
    // A nested window from the child window type "graph_entry", reporting
    // the name as its type name.
    CFixedWindow* AddGraphEntry(const std::string& name);

    // Logs when the element lies outside the background.
    void CheckBounds(const CWidget* element) const;
    // The input handler that dragging reads the mouse from.
    void BeginDrag(CInputHandler* handler);
    void SetTypeName(std::string name) { m_typeName = std::move(name); }
    void AttachToVisual(CGraphicalObject* object);
    // The sound ids played on showing and hiding; -1 for none.
    void SetUpSound(int32_t id) { m_upSound = id; }
    void SetDownSound(int32_t id) { m_downSound = id; }

    // The widget -------------------------------------------------------------------

    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    void Update(CInputHandler* handler) override { m_inputHandler = handler; }
    const std::string& GetTypeName() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void SetName(const std::string& name) override;
    void SetSelectable(bool selectable) override;
    bool IsSame(const CWidget* widget) const override;
    void SetClickable(bool clickable) override;
    void BringChildrenToFront() override;

protected:
    // Every widget the window holds, the background last.
    std::vector<CWidget*> GetAllWidgets() const;
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    using CElementTable = CNameTable<CWidget*>;

    void Drag();
    static CWidget* FindIn(const CElementTable& table, const std::string& name);
    template <typename T>
    T* FindOf(const CElementTable& table, const std::string& name) const
    {
        return dynamic_cast<T*>(FindIn(table, name));
    }
    // Adds the element under its name (checking its bounds when asked).
    void AddElement(CElementTable& table, CWidget* element, bool checkBounds);
    // Makes the elements of every kind, in the order of their kinds.
    void BuildElements();
    // The element of the type's ordered child list of the name: the first of
    // the kinds in their order of lookup.
    CWidget* FindChild(const std::string& name) const;
    template <typename F>
    void ForEachElement(F function) const;

    CGraphics* m_graphics;
    CWindowType* m_windowType;
    CQuadButton* m_background = nullptr;
    CPoint m_position;
    CPoint m_size;
    int32_t m_orientation;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    CGraphicalObject* m_elementDrawParent;
    std::unique_ptr<CTextElement> m_visual;
    int32_t m_moveable;
    CPoint m_dragMouse;
    CInputHandler* m_inputHandler = nullptr;
    int32_t m_upSound = -1;
    int32_t m_downSound = -1;
    std::string m_typeName;
    bool m_clickable = true;
    // The elements by kind and name; the multi-sprite buttons are in the
    // buttons' table too.
    mutable CElementTable m_buttons;
    mutable CElementTable m_textBoxes;
    mutable CElementTable m_instantTextBoxes;
    mutable CElementTable m_3dButtons;
    mutable CElementTable m_editBoxes;
    mutable CElementTable m_icons;
    mutable CElementTable m_addedWindows;
    mutable CElementTable m_checkboxes;
    mutable CElementTable m_listBoxes;
    mutable CElementTable m_scrollbars;
    mutable CElementTable m_threeDGuis;
    mutable CElementTable m_overlappingBoxes;
    std::vector<CWidget*> m_multiSpriteButtons;
    std::vector<std::pair<std::string, CFixedWindow*>> m_windows;
    std::vector<CWidget*> m_ordered;
    std::vector<CWidget*> m_addedList;
    CMemberCallback m_dragListener;
};
