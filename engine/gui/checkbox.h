// Check boxes ("checkboxType" children of windows, made by the button type):
// so far the least form of one, the sprite of the type's quad texture sprite
// at the type's position, placed by its orientation against its anchor and
// showing its first frame (unchecked). Checking, its tooltip and its
// listeners are still to come.
#pragma once

#include "engine/gui/widget.h"

#include <string>

class CGraphics;

class CCheckbox : public CWidget
{
public:
    CCheckbox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
              const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight,
              CGraphicalObject* drawParent);
    ~CCheckbox() override;

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;

    CGraphicalObject* GetVisual() const { return m_visual; }

private:
    CGraphics* m_graphics;
    CGraphicalObject* m_visual = nullptr;
};
