#include "game/interface/ingame/minimap.h"

#include "engine/gui/icon.h"

CMinimap::CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner)
    : CSpriteWidget(&type, graphics, manager, type.GetSpriteName(), type.GetPosition(), nullptr), m_owner(owner),
      m_spriteName(type.GetSpriteName())
{
}
