// Check boxes ("checkboxType" children of windows, made by the button type):
// so far the least form of one, the sprite of the type's quad texture sprite
// at the type's position, placed by its orientation against its anchor and
// showing its first frame (unchecked). Checking, its tooltip and its
// listeners are still to come.
#pragma once

#include "engine/gui/spritewidget.h"

class CCheckbox : public CSpriteWidget
{
public:
    CCheckbox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
              const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight,
              CGraphicalObject* drawParent);
};
