// A widget shown by one sprite of the graphics engine, registered as the
// widget's own for picking: shown, hidden and closed with the widget, given
// back when the widget goes. The base of the elements that are a picture and
// nothing more so far (check boxes, the minimap).
#pragma once

#include "engine/gui/widget.h"

#include <string>

class CGraphics;

class CSpriteWidget : public CWidget
{
public:
    // The sprite of the type under the draw parent (the interface's root for
    // null) at the pixel position; no sprite for an unknown type.
    CSpriteWidget(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                  const CPoint& position, CGraphicalObject* drawParent);
    ~CSpriteWidget() override;

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    // Detaches and hides the sprite.
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;

    CGraphicalObject* GetVisual() const { return m_visual; }

protected:
    CGraphics* m_graphics;
    CGraphicalObject* m_visual = nullptr;
};
