// The minimap: the widget of the in-game screen that shows the whole map in
// small. It is built from an icon type, whose 2D position and sprite type it
// takes, for the screen that owns it. So far it shows the picture of the
// sprite type at the position; the map drawn into it, the view frame and the
// clicks that move the camera come with the in-game screen.
#pragma once

#include "engine/gui/widget.h"

#include <string>

class CGraphics;
class CIconType;
class CIdler;

class CMinimap : public CWidget
{
public:
    CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner);
    ~CMinimap() override;

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetScreenPosition() const override;

    CGraphicalObject* GetVisual() const { return m_visual; }
    const std::string& GetSpriteName() const { return m_spriteName; }
    CIdler* GetOwner() const { return m_owner; }

private:
    CGraphics* m_graphics;
    CIdler* m_owner;
    CPoint m_position;
    std::string m_spriteName;
    CGraphicalObject* m_visual = nullptr;
};
