// The scrolling window: the buttons and text boxes of a window type inside a
// view of fixed size that the user scrolls, moves and resizes. A horizontal
// and a vertical scroll bar (the type's child scroll bar types "Scroll" and
// "Scroll2") appear while some element lies outside the view, elements are
// cropped at the view's edges, the background drags the window and the
// right and bottom borders resize it (never to 140 pixels or less, never to
// within 5 pixels of the screen's edge).
//
// A window type without "Scroll", "Scroll2" or button types for its
// background and its two borders builds no scrolling window
// (CWindowType::CreateScrollingWindow answers null with a log line).
//
// Children stand at the window's position plus their own, minus the scroll
// offset.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/scrollbar.h"
#include "engine/script/nametable.h"

#include <memory>
#include <string>
#include <vector>

class CHoverButton;
class CGuiButton;
class CTextBox;
class CTextElement;
class CWindowType;

class CScrollingWindow : public CWindow
{
public:
    static constexpr int32_t MIN_SIZE = 140;
    // The window keeps this far inside the screen.
    static constexpr int32_t SCREEN_MARGIN = 5;
    static constexpr float LAYER = 94.0f;
    static constexpr const char* HORIZONTAL_SCROLLBAR = "Scroll";
    static constexpr const char* VERTICAL_SCROLLBAR = "Scroll2";

    // Whether the type holds what a scrolling window needs; logs what is
    // missing.
    static bool CanBuild(const CWindowType& type, const CGuiManager& manager);

    // Only the window type builds it, after CanBuild.
    CScrollingWindow(CWindowType* type, CGraphics* graphics, CGuiManager* manager);
    ~CScrollingWindow() override;

    void SetPosition(const CPoint& position);
    CPoint GetPosition() const override { return m_position; }
    // Shows or hides the scroll bars, crops every child, sizes and places the
    // bars and the borders.
    void UpdateView();
    bool NeedsHorizontalScroll() const;
    bool NeedsVerticalScroll() const;
    int32_t GetContentWidth() const;
    int32_t GetContentHeight() const;
    // The background's size.
    CPoint GetSize() const;
    CPoint GetScrollOffset() const { return m_scrollOffset; }
    // The last cut of a child's visual: (right, bottom) and (left, top);
    // zeros for a widget that is no child.
    std::pair<CPoint, CPoint> GetCut(const CWidget* child) const;

    CWidget* FindElement(const std::string& name) const;
    CGuiButton* GetButton(const std::string& name) const;
    CTextBox* GetTextBox(const std::string& name) const;
    CHoverButton* GetBackground() const { return m_background; }
    CHoverButton* GetRightBorder() const { return m_rightBorder; }
    CHoverButton* GetBottomBorder() const { return m_bottomBorder; }
    CScrollbar* GetHorizontalScrollbar() const { return m_horizontalBar; }
    CScrollbar* GetVerticalScrollbar() const { return m_verticalBar; }
    CGraphicalObject* GetVisual() const;
    void CloseAll();

    // Held on the background: moves with the mouse, at most once a frame.
    void MoveWithMouse();
    // Held on the right or bottom border: resizes with the mouse.
    void ResizeWithMouse();

    // The widget. The update polls the background and the borders (which
    // tells the window of their holds), then keeps the mouse position as
    // the next frame's drag start.
    void HandleInput(CGuiEvent&, CInputHandler* handler) override;
    void Update(CInputHandler* handler) override;
    void SetDepth(float depth) override;
    void Show() override;
    void Hide() override;
    void Close() override { CloseAll(); }
    bool IsSame(const CWidget* widget) const override;

private:
    class CHoldListener : public CMemberCallbackBase
    {
    public:
        CHoldListener(CScrollingWindow& window, bool resize) : m_window(window), m_resize(resize) {}
        void OnHeld() override;
        void OnRelease() override { m_window.m_resizing = false; }

    private:
        CScrollingWindow& m_window;
        bool m_resize;
    };
    class CScrollListener : public CValueListener
    {
    public:
        CScrollListener(CScrollingWindow& window, bool horizontal) : m_window(window), m_horizontal(horizontal) {}
        void OnValueChanged(CValueControl& control, int32_t value) override;

    private:
        CScrollingWindow& m_window;
        bool m_horizontal;
    };
    struct SChild
    {
        CWidget* widget;
        CPoint position;
        // The last cut: right and bottom, left and top.
        CPoint cutRightBottom;
        CPoint cutLeftTop;
    };

    // Every button, then every text box, with its own position.
    std::vector<SChild*> GetChildren();
    std::vector<const SChild*> GetChildren() const;
    static CPoint ChildSize(const CWidget* widget);
    // Along one axis: whether a child lies beyond the view, and the span
    // from the first child's start to the last one's end.
    bool NeedsScroll(int32_t CPoint::*axis) const;
    int32_t GetContentExtent(int32_t CPoint::*axis) const;
    // Each bar shows while the children need it.
    void ShowNeededBars();
    static CGraphicalObject* ChildVisual(const CWidget* widget);
    CHoverButton* MakeHoverButton(const std::string& name);
    void SetScrollRange(CScrollbar* bar, int32_t content, int32_t view);
    std::vector<CWidget*> GetAllWidgets() const;

    CGraphics* m_graphics;
    CWindowType* m_windowType;
    CHoldListener m_moveListener{*this, false};
    CScrollListener m_horizontalListener{*this, true};
    CScrollListener m_verticalListener{*this, false};
    CHoldListener m_resizeListener{*this, true};
    std::string m_horizontalBorderName;
    std::string m_verticalBorderName;
    CHoverButton* m_background = nullptr;
    CPoint m_position;
    CPoint m_size;
    CPoint m_dragStart;
    CInputHandler* m_inputHandler = nullptr;
    float m_layer = 0.0f;
    int32_t m_moveable = 1;
    CNameTable<CGuiButton*> m_buttons;
    CNameTable<CTextBox*> m_textBoxes;
    CPoint m_minimumSize{MIN_SIZE, MIN_SIZE};
    std::vector<std::string> m_buttonNames;
    std::vector<std::string> m_textBoxNames;
    // The children's own positions, in the order of the name lists.
    std::vector<SChild> m_buttonChildren;
    std::vector<SChild> m_textBoxChildren;
    CPoint m_scrollOffset;
    CScrollbar* m_verticalBar = nullptr;
    CScrollbar* m_horizontalBar = nullptr;
    bool m_resizing = false;
    bool m_movedThisFrame = false;
    CHoverButton* m_rightBorder = nullptr;
    CHoverButton* m_leftBorder = nullptr;
    CHoverButton* m_topBorder = nullptr;
    CHoverButton* m_bottomBorder = nullptr;
    std::unique_ptr<CTextElement> m_visual;
};
