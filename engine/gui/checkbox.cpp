#include "engine/gui/checkbox.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/guitype.h"

CCheckbox::CCheckbox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                     const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight,
                     CGraphicalObject* drawParent)
    : CSpriteWidget(type, graphics, manager, spriteType, position, drawParent)
{
    if (m_visual != nullptr)
        m_visual->SetPosition(ApplyOrientation(orientation, position, anchorWidth, anchorHeight));
}
