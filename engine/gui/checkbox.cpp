#include "engine/gui/checkbox.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/guitype.h"
#include "engine/gui/quadbutton.h"

CCheckbox::CCheckbox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                     const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight,
                     CGraphicalObject* drawParent)
    : CWidget(type, manager), m_graphics(graphics)
{
    m_position = position;
    m_visual = CreateWidgetSprite(*graphics, this, spriteType, drawParent);
    if (m_visual != nullptr)
        m_visual->SetPosition(ApplyOrientation(orientation, position, anchorWidth, anchorHeight));
}

CCheckbox::~CCheckbox()
{
    ReleaseWidgetVisual(*m_graphics, this, m_visual);
}

void CCheckbox::Close()
{
    if (m_visual != nullptr) {
        m_visual->Detach();
        m_visual->Hide();
    }
    m_closed = true;
}

void CCheckbox::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
}

void CCheckbox::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
}

CPoint CCheckbox::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

void CCheckbox::SetDrawParent(CGraphicalObject* parent)
{
    ReattachVisual(*m_graphics, m_visual, parent);
}
