// An owning list of strings in insertion order (or kept sorted): lists of
// file names and of names (every religion name, the names a new character
// must not get).
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"

#include <cstdint>
#include <string>

class CStringList
{
public:
    // Appends a copy at the tail and answers the count before it.
    int32_t Add(const std::string& text);
    // Inserts a copy so that a list kept in ascending byte order stays so:
    // after the last entry less than the text, walking from the tail; a text
    // equal to entries already held goes before them.
    void InsertSorted(const std::string& text);
    // True when some entry equals the text exactly (same length, same bytes).
    bool Contains(const std::string& text) const;
    // Deletes every entry; the list can be filled again.
    void Clear() { m_list.Clear(); }

    int32_t GetCount() const { return m_list.GetCount(); }
    // The nodes in insertion order, for walking the list.
    const CListNode<std::string>* GetHead() const { return m_list.GetHead(); }
    const CListNode<std::string>* GetTail() const { return m_list.GetTail(); }

private:
    CList<std::string> m_list;
};
