// A frame's input records: appended by copy, removed from any place (or only
// marked during a walk), emptied at once; the records of both kinds as made.
#include "engine/platform/recordlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Makes a key-down record; the tests tell records apart by its code.
CGuiEvent Key(uint32_t code)
{
    return CGuiEvent(CInputEvent{code, WM_KEYDOWN});
}

// The key codes from head to tail, and checks the links both ways.
std::vector<uint32_t> Codes(const CFixedRecordList& list)
{
    std::vector<uint32_t> codes;
    const CFixedRecordList::Node* previous = nullptr;
    // Walks the nodes themselves, so records that are only marked as removed are seen too, unlike
    // in a range walk.
    for (const CFixedRecordList::Node* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        EXPECT_EQ(node->GetPrevious(), previous);
        codes.push_back(node->GetValue().GetKey().code);
        previous = node;
    }
    // After the loop this is the last node, or null for an empty list, so the tail is checked in
    // both cases.
    EXPECT_EQ(list.GetTail(), previous);
    EXPECT_EQ(static_cast<int32_t>(codes.size()), list.GetCount());
    return codes;
}

TEST(FixedRecordListTest, RemovingLeavesTheOthersLinkedInTheirOrder)
{
    // The removed field is an index into records, and so also into the node pointers collected
    // while appending.
    struct SCase
    {
        const char* what;
        std::vector<uint32_t> records;
        size_t removed;
        std::vector<uint32_t> left;
    };
    const SCase cases[] = {
        {"the only node", {1}, 0, {}},
        {"the head", {1, 2, 3}, 0, {2, 3}},
        {"the tail", {1, 2, 3}, 2, {1, 2}},
        {"a middle node", {1, 2, 3}, 1, {1, 3}},
    };
    for (const SCase& c : cases) {
        CFixedRecordList list;
        std::vector<CFixedRecordList::Node*> nodes;
        for (const uint32_t code : c.records)
            nodes.push_back(list.PushBack(Key(code)));
        EXPECT_TRUE(list.RemoveNode(nodes[c.removed])) << c.what;
        EXPECT_EQ(Codes(list), c.left) << c.what;
        EXPECT_EQ(list.GetHead() == nullptr, c.left.empty()) << c.what;
    }
    CFixedRecordList list;
    // A null node is refused with false and changes nothing.
    EXPECT_FALSE(list.RemoveNode(nullptr));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(FixedRecordListTest, AppendingToAnEmptyOrClearedListMakesTheNodeHeadAndTail)
{
    CFixedRecordList list;
    list.Clear();
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // The first round appends after clearing an empty list, the second after clearing one of two
    // nodes, so a head or tail left over from before would show.
    for (int32_t round = 0; round < 2; ++round) {
        CFixedRecordList::Node* node = list.PushBack(Key(7));
        EXPECT_EQ(list.GetHead(), node);
        EXPECT_EQ(list.GetTail(), node);
        EXPECT_EQ(node->GetPrevious(), nullptr);
        EXPECT_EQ(node->GetNext(), nullptr);
        EXPECT_EQ(list.GetCount(), 1);
        list.PushBack(Key(8));
        list.Clear();
        EXPECT_EQ(list.GetTail(), nullptr);
        EXPECT_EQ(list.GetCount(), 0);
    }
}

TEST(FixedRecordListTest, DuringAWalkRemovingOnlyMarksAndClearStillDeletes)
{
    CFixedRecordList list;
    list.PushBack(Key(1));
    CFixedRecordList::Node* second = list.PushBack(Key(2));
    list.PushBack(Key(3));
    // From here on RemoveNode must not unlink, so that a walk standing on a node can still go on
    // to the next.
    list.SetIterating();
    EXPECT_TRUE(list.RemoveNode(second));
    EXPECT_TRUE(second->IsRemoved());
    // The marked record keeps its links and is still counted: all three are there.
    EXPECT_EQ(Codes(list), (std::vector<uint32_t>{1, 2, 3}));
    // A range walk passes over the marked record.
    std::vector<uint32_t> walked;
    for (const CGuiEvent& record : list)
        walked.push_back(record.GetKey().code);
    EXPECT_EQ(walked, (std::vector<uint32_t>{1, 3}));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Emptying the list does not end the walk state.
    EXPECT_TRUE(list.IsIterating());
}

TEST(FixedRecordListTest, TheListHoldsCopiesAndDropsTheRecordsReadersTook)
{
    CFixedRecordList list;
    CGuiEvent record = Key(5);
    list.PushBack(record);
    // Changes the caller's record after it was appended; the list's copy must stay unconsumed.
    record.Consume();
    EXPECT_FALSE(list.GetHead()->GetValue().IsConsumed());
    list.PushBack(CGuiEvent(nullptr, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT));
    list.PushBack(Key(6));
    // A reader takes the mouse record and the last key.
    list.GetHead()->GetNext()->GetValue().Consume();
    list.GetTail()->GetValue().Consume();
    // Drops consumed records of either kind in one pass. Of key 5, the mouse record and key 6, the
    // last two were consumed, so removal from the middle and at the tail is covered.
    list.RemoveHandled();
    EXPECT_EQ(Codes(list), (std::vector<uint32_t>{5}));

    // A mouse record's key is empty; a key record has no source, action or
    // button.
    const CGuiEvent mouse(nullptr, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT);
    // An empty key goes with a mouse record, so code that reads the key must first ask IsKeyEvent.
    EXPECT_TRUE(mouse.GetKey().IsEmpty());
    EXPECT_FALSE(mouse.IsKeyEvent());
    const CGuiEvent key = Key(9);
    EXPECT_TRUE(key.IsKeyEvent());
    EXPECT_EQ(key.GetInputHandler(), nullptr);
    EXPECT_EQ(key.GetAction(), 0);
    EXPECT_EQ(key.GetButton(), 0);
}
} // namespace
