// The quad button: one sprite of four frames (up, down, over, disabled) at a
// position; window backgrounds are quad buttons. After a left press it stays
// held while the left mouse button is down, and every movement of the mouse
// while held reaches its listeners as a click: a window follows the mouse
// that way when its background is dragged.
//
// States: the button's 0 to 3, and 4 held, 5 pressed elsewhere (the mouse
// came over it with the left button already down; polling variant only).
#pragma once

#include "engine/gui/widget.h"

#include <memory>
#include <string>

class CButtonTooltip;
class CGraphics;

class CQuadButton : public CButton
{
public:
    static constexpr int32_t STATE_HELD = 4;
    static constexpr int32_t STATE_PRESSED_ELSEWHERE = 5;

    // The visual is made from the sprite type under the draw list (the
    // interface's root for null). The tooltip box is made and kept hidden.
    CQuadButton(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                const std::string& tooltipType, const CPoint& position, CGraphicalObject* drawList);
    ~CQuadButton() override;

    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    void Update(CInputHandler* handler) override;
    void HandleMouseState(CInputHandler* handler) override;
    void UpdateVisual(CInputHandler* handler) override;
    bool IsMarked() const override { return m_marked; }
    void Close() override;
    void Show() override;
    void Hide() override;
    // The tooltip is drawn above whatever came to the front with the button.
    void BringChildrenToFront() override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void AddToScreen() override;
    void RemoveFromScreen() override;
    void SetBlocking(bool blocking) override;
    CGraphicalObject* GetVisual() const override { return m_visual; }
    // The packed position, moving the visual there.
    void SetPosition(uint32_t packed) override;

    CPoint GetVisualSize() const;
    void SetVisualSize(uint32_t packed);
    void SetMarked(bool marked, void* data)
    {
        m_marked = marked;
        m_markData = data;
    }
    void* GetMarkData() const { return m_markData; }
    int32_t GetMouseX() const { return m_mouseX; }
    int32_t GetMouseY() const { return m_mouseY; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }

private:
    bool IsLeftDown(const CInputHandler* handler) const;
    bool IsAnyDown(const CInputHandler* handler) const;
    // Back to up, telling the listeners of the release unless it was up.
    void Release();

    CGraphicalObject* m_visual = nullptr;
    CGraphics* m_graphics;
    CPoint m_position;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    bool m_marked = false;
    void* m_markData = nullptr;
    CGraphicalObject* m_drawList;
    int32_t m_lastMouseKey = 0;
};

// The sprite of the type under the draw parent (the interface's root for
// null), registered as the widget's for picking, at frame 1; null, with the
// graphics engine's log line, for an unknown sprite type.
CGraphicalObject* CreateWidgetSprite(CGraphics& graphics, CWidget* widget, const std::string& spriteType,
                                     CGraphicalObject* drawParent);
// Unregisters and releases a widget's visual made by CreateWidgetSprite (or
// any object the graphics engine made for it).
void ReleaseWidgetVisual(CGraphics& graphics, CWidget* widget, CGraphicalObject*& visual);
// Where a visual stands in the drawing: the object it follows (null for none)
// and whether it is that object's first child. A widget that swaps its
// visual puts the new one in the old one's place, so that it stays under the
// elements drawn after it.
struct SDrawingPlace
{
    CGraphicalObject* previous = nullptr;
    bool first = false;
};
SDrawingPlace DrawingPlaceOf(CGraphicalObject* visual);
void PutInDrawingPlace(CGraphicalObject& visual, const SDrawingPlace& place);
// Detaches the visual and attaches it under the parent, the interface's root
// for null.
void ReattachVisual(CGraphics& graphics, CGraphicalObject* visual, CGraphicalObject* parent);
// The visual's screen position, truncated toward zero.
CPoint TruncatedScreenPosition(const CGraphicalObject* visual);
