/*
 * Keeps one sprite in step with its widget: the constructor asks for the sprite, show, hide, close
 * and reparenting are passed on to it, and the destructor hands it back through the graphics it
 * came from. The sprite may be null for the widget's whole life, so direct calls on it are
 * guarded.
 */
#include "engine/gui/spritewidget.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/quadbutton.h"

CSpriteWidget::CSpriteWidget(CGuiType* type, CGraphics* graphics, CGuiManager* manager,
                             const std::string& spriteType, const CPoint& position, CGraphicalObject* drawParent)
    : CWidget(type, manager), m_graphics(graphics)
{
    m_position = position;
    m_visual = CreateWidgetSprite(*graphics, this, spriteType, drawParent);
    if (m_visual != nullptr)
        m_visual->SetPosition(position);
}

CSpriteWidget::~CSpriteWidget()
{
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

void CSpriteWidget::Close()
{
    if (m_visual != nullptr) {
        m_visual->Detach();
        m_visual->Hide();
    }
    MarkClosed();
}

void CSpriteWidget::Show()
{
    // Recorded before the null test, so a widget without a sprite still keeps its shown state.
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CSpriteWidget::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
}

CPoint CSpriteWidget::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

void CSpriteWidget::SetDrawParent(CGraphicalObject* parent)
{
    ReattachVisual(*m_graphics, m_visual, parent);
}
