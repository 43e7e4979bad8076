#include "game/interface/ingame/minimap.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/icon.h"
#include "engine/gui/quadbutton.h"

CMinimap::CMinimap(CIconType& type, CGraphics* graphics, CGuiManager* manager, CIdler* owner)
    : CWidget(&type, manager), m_graphics(graphics), m_owner(owner), m_position(type.GetPosition()),
      m_spriteName(type.GetSpriteName())
{
    m_visual = CreateWidgetSprite(*graphics, this, m_spriteName, nullptr);
    if (m_visual != nullptr)
        m_visual->SetPosition(m_position);
}

CMinimap::~CMinimap()
{
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

void CMinimap::Close()
{
    if (m_visual != nullptr) {
        m_visual->Detach();
        m_visual->Hide();
    }
    m_closed = true;
}

void CMinimap::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CMinimap::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
}

CPoint CMinimap::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}
