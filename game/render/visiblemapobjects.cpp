#include "game/render/visiblemapobjects.h"

#include "engine/graphics/color.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/viewport.h"

namespace
{
// The object's draw list is the draw queue of the group that owns it, or
// owns the nearest parent that has an owner (children hang under a member).
void Queue(CGraphicalObject& object)
{
    for (CGraphicalObject* node = &object; node != nullptr; node = node->GetParent()) {
        if (CObjectOwner* owner = node->GetOwner()) {
            if (auto* group = dynamic_cast<CObjectGroup*>(owner))
                group->QueueMember(&object);
            return;
        }
    }
}
} // namespace

void CollectVisibleMapObjects(CGraphicalObject& object, const CViewport& viewport, uint32_t kindMask)
{
    // The flag is the answer itself: cleared last frame, it must not keep
    // the object out of view now.
    object.SetVisible(true);
    const bool visible = object.IsShown() && object.IsVisibleTo(viewport.GetCamera());
    object.SetVisible(visible);
    if (visible)
        Queue(object);
    CollectVisibleChildren(object.GetFirstChild(), visible, kindMask);
}

void HideMapObjects(CGraphicalObject& object)
{
    object.SetVisible(false);
    CollectVisibleChildren(object.GetFirstChild(), false, 0xffffffffu);
}

void CollectVisibleChildren(CGraphicalObject* first, bool visible, uint32_t kindMask)
{
    const CColor tint = kindMask == 1 ? CColor(0.6f, 0.6f, 0.6f, 1.0f) : CColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (CGraphicalObject* child = first; child != nullptr; child = child->GetNext()) {
        child->SetVisible(visible);
        const bool wanted = (child->GetMask() & kindMask) != 0;
        if (visible && wanted) {
            child->SetColor(tint, child->GetColorFlag());
            Queue(*child);
        }
        if (wanted)
            CollectVisibleChildren(child->GetFirstChild(), visible, kindMask);
    }
}
