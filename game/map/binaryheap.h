// The open list of the map's searches: a binary min-heap of value pointers,
// ordered by a key that the KeyOf functor reads from a value (a search
// node's estimate, a pixel node's value). The heap never owns the values.
//
// The heap is an array: the element at index i has its children at 2i + 1
// and 2i + 2.
// Push sifts up, swapping while a parent's key is strictly greater; Pop moves
// the last element to the root and sifts it down towards the smaller child
// (the left one on a tie) while that child's key is strictly smaller. These
// rules fix the order in which equal keys leave the heap, which the searches'
// results depend on. The array keeps its memory when emptied, so a heap that
// has grown once allocates nothing more.
//
// Thread use: one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T, typename KeyOf>
class CBinaryHeap
{
public:
    CBinaryHeap() = default;
    virtual ~CBinaryHeap() = default;

    CBinaryHeap(const CBinaryHeap&) = delete;
    CBinaryHeap& operator=(const CBinaryHeap&) = delete;

    // The value with the smallest key; null when empty.
    virtual T* Top() const { return m_values.empty() ? nullptr : m_values.front(); }
    virtual int32_t GetCount() const { return static_cast<int32_t>(m_values.size()); }
    virtual bool IsEmpty() const { return m_values.empty(); }

    void Push(T* value)
    {
        size_t child = m_values.size();
        m_values.push_back(value);
        while (child > 0) {
            const size_t parent = (child - 1) / 2;
            if (!(m_keyOf(*m_values[parent]) > m_keyOf(*m_values[child])))
                break;
            std::swap(m_values[parent], m_values[child]);
            child = parent;
        }
    }

    // Takes the value with the smallest key; null when empty.
    virtual T* Pop()
    {
        if (m_values.empty())
            return nullptr;
        T* result = m_values.front();
        T* last = m_values.back();
        m_values.pop_back();
        if (!m_values.empty())
            SiftDown(last);
        return result;
    }

    // Empties the heap; the values are left alone.
    virtual void Clear() { m_values.clear(); }

    // Calls the visitor on every value, node first, then the left and the
    // right subtree.
    template <typename Visitor>
    void ForEach(Visitor&& visitor) const
    {
        Visit(0, visitor);
    }

private:
    void SiftDown(T* value)
    {
        const size_t count = m_values.size();
        size_t node = 0;
        for (;;) {
            const size_t left = 2 * node + 1;
            if (left >= count)
                break;
            size_t child = left;
            if (left + 1 < count && m_keyOf(*m_values[left + 1]) < m_keyOf(*m_values[left]))
                child = left + 1;
            if (!(m_keyOf(*m_values[child]) < m_keyOf(*value)))
                break;
            m_values[node] = m_values[child];
            node = child;
        }
        m_values[node] = value;
    }

    template <typename Visitor>
    void Visit(size_t node, Visitor& visitor) const
    {
        if (node >= m_values.size())
            return;
        visitor(m_values[node]);
        Visit(2 * node + 1, visitor);
        Visit(2 * node + 2, visitor);
    }

    KeyOf m_keyOf;
    std::vector<T*> m_values;
};
