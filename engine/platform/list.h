// The engine's doubly linked list. Its one rule of its own: while a walk is in
// progress (the iterating flag is set), removals only mark nodes, so the node
// a walker stands on and its successor stay valid even when the walk's
// callees remove elements; the marked nodes are unlinked when the walker ends
// the walk with PurgeRemoved. Additions during a walk are linked at once.
//
//     list.SetIterating();
//     for (auto* node = list.GetHead(); node; node = node->GetNext())
//         if (!node->IsRemoved())
//             Visit(node->GetValue());   // may remove elements of `list`
//     list.PurgeRemoved();
//
// CListWalk does the same with a scope guard. The list owns its nodes, never
// its values: DeleteAll and FreeAll are the explicit ways to release values.
//
// Removal operations look only at nodes that are not already marked, so a
// value held twice and removed twice during one walk loses both nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <utility>

template <typename T>
class CList;

template <typename T>
class CListNode
{
public:
    T& GetValue() { return m_value; }
    const T& GetValue() const { return m_value; }
    CListNode* GetNext() const { return m_next; }
    CListNode* GetPrevious() const { return m_previous; }
    // True for a node removed during a walk and not yet purged.
    bool IsRemoved() const { return m_removed; }

private:
    friend class CList<T>;

    template <typename... Args>
    explicit CListNode(Args&&... args) : m_value(MakeValue(std::forward<Args>(args)...))
    {
    }

    // One argument takes implicit conversions only; several build the pair
    // or triple element.
    template <typename U>
    static T MakeValue(U&& value)
    {
        return std::forward<U>(value);
    }
    template <typename A, typename B, typename... Rest>
    static T MakeValue(A&& a, B&& b, Rest&&... rest)
    {
        return T{std::forward<A>(a), std::forward<B>(b), std::forward<Rest>(rest)...};
    }

    T m_value;
    CListNode* m_previous = nullptr;
    CListNode* m_next = nullptr;
    bool m_removed = false;
};

// The element of the pair variant: two words in place of the single value.
template <typename A, typename B>
struct TPair
{
    A first;
    B second;
    bool operator==(const TPair&) const = default;
};

// The element of the triple variant.
template <typename A, typename B, typename C>
struct TTriple
{
    A first;
    B second;
    C third;
    bool operator==(const TTriple&) const = default;
};

template <typename T>
class CList
{
public:
    using Node = CListNode<T>;

    CList() = default;
    ~CList() { Clear(); }

    // A copy holds the values of every node of the other list, in order, and
    // is not iterating.
    CList(const CList& other)
    {
        for (const Node* node = other.m_head; node != nullptr; node = node->m_next)
            PushBack(node->m_value);
    }
    CList& operator=(const CList& other)
    {
        if (this != &other) {
            CList copy(other);
            Swap(copy);
        }
        return *this;
    }
    CList(CList&& other) noexcept { Swap(other); }
    CList& operator=(CList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            Swap(other);
        }
        return *this;
    }

    Node* GetHead() const { return m_head; }
    Node* GetTail() const { return m_tail; }
    // Counts marked nodes too, until they are purged.
    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    bool IsIterating() const { return m_iterating; }
    // Starts a walk: from now on removals only mark nodes.
    void SetIterating() { m_iterating = true; }

    template <typename... Args>
    Node* PushFront(Args&&... args)
    {
        Node* node = new Node(std::forward<Args>(args)...);
        node->m_next = m_head;
        if (m_head != nullptr)
            m_head->m_previous = node;
        else
            m_tail = node;
        m_head = node;
        ++m_count;
        return node;
    }

    // With several arguments, builds the pair or triple element in place.
    template <typename... Args>
    Node* PushBack(Args&&... args)
    {
        Node* node = new Node(std::forward<Args>(args)...);
        node->m_previous = m_tail;
        if (m_tail != nullptr)
            m_tail->m_next = node;
        else
            m_head = node;
        m_tail = node;
        ++m_count;
        return node;
    }

    // Links a new node before `before`, which must belong to this list.
    Node* InsertBefore(T value, Node* before)
    {
        if (before == m_head)
            return PushFront(std::move(value));
        Node* node = new Node(std::move(value));
        node->m_previous = before->m_previous;
        node->m_next = before;
        before->m_previous->m_next = node;
        before->m_previous = node;
        ++m_count;
        return node;
    }

    bool Contains(const T& value) const { return FindLive(value) != nullptr; }

    // Unlinks and frees the node, or only marks it while a walk is in progress.
    bool RemoveNode(Node* node)
    {
        if (node == nullptr)
            return false;
        if (m_iterating)
            node->m_removed = true;
        else
            Unlink(node);
        return true;
    }

    bool RemoveItem(const T& value) { return RemoveNode(FindLive(value)); }

    bool PopFront()
    {
        Node* node = m_head;
        while (node != nullptr && node->m_removed)
            node = node->m_next;
        return RemoveNode(node);
    }

    // Ends a walk: clears the iterating flag, then unlinks every marked node.
    void PurgeRemoved()
    {
        m_iterating = false;
        for (Node* node = m_head; node != nullptr;) {
            Node* next = node->m_next;
            if (node->m_removed)
                Unlink(node);
            node = next;
        }
    }

    // Frees every node, not the values; the iterating flag is left as it is.
    void Clear()
    {
        for (Node* node = m_head; node != nullptr;) {
            Node* next = node->m_next;
            delete node;
            node = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    // For lists that own their objects: destroys every non-null value, then
    // empties the list.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        for (Node* node = m_head; node != nullptr; node = node->m_next)
            delete node->m_value;
        Clear();
    }

    // For lists that own plain blocks from std::malloc: frees every value,
    // then empties the list.
    void FreeAll()
        requires std::is_pointer_v<T> && std::is_trivially_destructible_v<std::remove_pointer_t<T>>
    {
        for (Node* node = m_head; node != nullptr; node = node->m_next)
            std::free(const_cast<void*>(static_cast<const void*>(node->m_value)));
        Clear();
    }

    // Range access over the values of nodes that are not marked removed.
    template <typename NodeT, typename ValueT>
    class TIterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<ValueT>;
        using difference_type = std::ptrdiff_t;
        using pointer = ValueT*;
        using reference = ValueT&;

        TIterator() = default;
        explicit TIterator(NodeT* node) : m_node(SkipRemoved(node)) {}
        ValueT& operator*() const { return m_node->GetValue(); }
        ValueT* operator->() const { return &m_node->GetValue(); }
        TIterator& operator++()
        {
            m_node = SkipRemoved(m_node->GetNext());
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const TIterator&) const = default;

    private:
        static NodeT* SkipRemoved(NodeT* node)
        {
            while (node != nullptr && node->IsRemoved())
                node = node->GetNext();
            return node;
        }
        NodeT* m_node = nullptr;
    };
    using Iterator = TIterator<Node, T>;
    using ConstIterator = TIterator<const Node, const T>;

    Iterator begin() { return Iterator(m_head); }
    Iterator end() { return Iterator(nullptr); }
    ConstIterator begin() const { return ConstIterator(m_head); }
    ConstIterator end() const { return ConstIterator(nullptr); }

private:
    Node* FindLive(const T& value) const
    {
        for (Node* node = m_head; node != nullptr; node = node->m_next)
            if (!node->m_removed && node->m_value == value)
                return node;
        return nullptr;
    }

    void Unlink(Node* node)
    {
        (node->m_previous != nullptr ? node->m_previous->m_next : m_head) = node->m_next;
        (node->m_next != nullptr ? node->m_next->m_previous : m_tail) = node->m_previous;
        delete node;
        --m_count;
    }

    void Swap(CList& other) noexcept
    {
        std::swap(m_head, other.m_head);
        std::swap(m_tail, other.m_tail);
        std::swap(m_count, other.m_count);
        std::swap(m_iterating, other.m_iterating);
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int32_t m_count = 0;
    bool m_iterating = false;
};

// Scope guard of a walk: sets the iterating flag and purges on leaving.
template <typename T>
class CListWalk
{
public:
    explicit CListWalk(CList<T>& list) : m_list(list) { m_list.SetIterating(); }
    ~CListWalk() { m_list.PurgeRemoved(); }
    CListWalk(const CListWalk&) = delete;
    CListWalk& operator=(const CListWalk&) = delete;

private:
    CList<T>& m_list;
};
