/*
 * Keeps the strings in a linked list, so searches and sorted insertions walk it entry by entry.
 */
#include "game/definitions/stringlist.h"

int32_t CStringList::Add(const std::string& text)
{
    const int32_t before = m_list.GetCount();
    m_list.PushBack(text);
    return before;
}

void CStringList::InsertSorted(const std::string& text)
{
    CListNode<std::string>* node = m_list.GetTail();
    // Example: "b" put into a, b, c stops at a and lands before the old b.
    while (node != nullptr && !(node->GetValue() < text))
        node = node->GetPrevious();
    // No entry is less, or the list is empty.
    if (node == nullptr)
        m_list.PushFront(text);
    else if (node->GetNext() == nullptr)
        m_list.PushBack(text);
    else
        m_list.InsertBefore(text, node->GetNext());
}

bool CStringList::Contains(const std::string& text) const
{
    return m_list.Contains(text);
}
