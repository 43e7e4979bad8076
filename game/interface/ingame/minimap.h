// The minimap: the widget of the in-game screen that shows the whole map in
// small. It is built from an icon type, whose 2D position and sprite type it
// takes, for the screen that owns it. So far it shows the picture of the
// sprite type at the position; the map drawn into it, the view frame and the
// clicks that move the camera come with the in-game screen.
#pragma once

#include "engine/gui/spritewidget.h"

#include <string>

class CIconType;
class CIdler;

class CMinimap : public CSpriteWidget
{
public:
    CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner);

    const std::string& GetSpriteName() const { return m_spriteName; }
    CIdler* GetOwner() const { return m_owner; }

private:
    CIdler* m_owner;
    std::string m_spriteName;
};
