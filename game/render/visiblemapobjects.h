// The visibility walk of the map's objects, once a frame: an object that is
// shown and lies in the viewport becomes visible and joins its group's draw
// queue; its children take its answer, and those of the wanted kinds (their
// mask sharing a bit with the kind mask) are queued and tinted, and their own
// children walked the same way.
#pragma once

#include <cstdint>

class CGraphicalObject;
class CViewport;

// The tint of the queued children: grey for the kind mask 1, white for any
// other mask.
void CollectVisibleMapObjects(CGraphicalObject& object, const CViewport& viewport, uint32_t kindMask);
void CollectVisibleChildren(CGraphicalObject* first, bool visible, uint32_t kindMask);
// The walk of an object out of the viewport: it and every child below it
// become invisible, and none is queued.
void HideMapObjects(CGraphicalObject& object);
