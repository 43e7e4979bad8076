// The input records of one frame of a screen (CFixedRecordList): the key and
// mouse events (CGuiEvent) the window procedure handed the screen, and those
// the screen adds itself, each held by value in a node of the engine's list.
// The screen hands the list to the GUI manager, which removes the records a
// widget took; the screen then reads what is left and empties the list at
// the end of its frame, so records live for one frame.
//
// It is the engine's list (list.h) of records: PushBack appends a copy,
// RemoveNode unlinks a node (or only marks it while the iterating flag is
// set), Clear deletes every node, marked ones too; a range walk passes over
// marked nodes. A list belongs to its owner and is never copied.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/guievent.h"
#include "engine/platform/list.h"

class CFixedRecordList final : public CList<CGuiEvent>
{
public:
    CFixedRecordList() = default;
    CFixedRecordList(const CFixedRecordList&) = delete;
    CFixedRecordList& operator=(const CFixedRecordList&) = delete;

    // Removes every node whose record a reader took (CGuiEvent::Consume),
    // reading each node's successor before its removal.
    void RemoveHandled()
    {
        for (Node* node = GetHead(); node != nullptr;) {
            Node* next = node->GetNext();
            if (node->GetValue().IsConsumed())
                RemoveNode(node);
            node = next;
        }
    }
};
