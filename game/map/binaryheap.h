// The open list of the map's searches: a binary min-heap of value pointers,
// ordered by a key that the KeyOf functor reads from a value (a search
// node's estimate, a pixel node's value). The heap owns its tree nodes, never
// the values.
//
// The heap is a tree of nodes rather than an array: element number k (1 to
// the count) sits where index k sits in a 1-based array heap, reached by
// reading the bits of k below its highest set bit from the top, 0 going left
// and 1 right. Push sifts up along that path, swapping while a parent's key is
// strictly greater; Pop moves the last element to the root and sifts it down
// towards the smaller child (the left one on a tie) while that child's key is
// strictly smaller. These rules fix the order in which equal keys leave the
// heap, which the searches' results depend on. Freed tree nodes are kept for
// reuse, so a heap that has grown once allocates nothing more.
//
// Thread use: one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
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
    virtual T* Top() const { return m_root != nullptr ? m_root->value : nullptr; }
    virtual int32_t GetCount() const { return m_count; }
    virtual bool IsEmpty() const { return m_count == 0; }

    void Push(T* value)
    {
        if (m_root == nullptr) {
            m_root = NewNode(value);
            m_count = 1;
            m_width = 1;
            return;
        }
        ++m_count;
        if (m_count >= 2 * m_width)
            m_width *= 2;
        SNode* path[32];
        int32_t depth = 0;
        SNode* node = m_root;
        for (int32_t bit = m_width >> 1; bit > 1; bit >>= 1) {
            path[depth++] = node;
            node = (m_count & bit) != 0 ? node->right : node->left;
        }
        path[depth++] = node;
        SNode* created = NewNode(value);
        if ((m_count & 1) != 0)
            node->right = created;
        else
            node->left = created;
        // Sift up along the path.
        SNode* child = created;
        for (int32_t i = depth - 1; i >= 0; --i) {
            SNode* parent = path[i];
            if (m_keyOf(*parent->value) > m_keyOf(*child->value))
                std::swap(parent->value, child->value);
            child = parent;
        }
    }

    // Takes the value with the smallest key; null when empty.
    virtual T* Pop()
    {
        if (m_root == nullptr)
            return nullptr;
        T* result = m_root->value;
        T* last = RemoveLast();
        if (m_root != nullptr)
            SiftDown(last);
        return result;
    }

    // Empties the heap; the values are left alone.
    virtual void Clear()
    {
        while (m_root != nullptr)
            RemoveLast();
    }

    // Calls the visitor on every value, node first, then the left and the
    // right subtree.
    template <typename Visitor>
    void ForEach(Visitor&& visitor) const
    {
        Visit(m_root, visitor);
    }

private:
    struct SNode
    {
        T* value = nullptr;
        SNode* left = nullptr;
        SNode* right = nullptr;
    };

    SNode* NewNode(T* value)
    {
        SNode* node;
        if (!m_free.empty()) {
            node = m_free.back();
            m_free.pop_back();
        } else {
            m_pool.push_back(std::make_unique<SNode>());
            node = m_pool.back().get();
        }
        *node = SNode{value, nullptr, nullptr};
        return node;
    }

    // Unlinks the node of the last element and answers its value.
    T* RemoveLast()
    {
        SNode* parent = nullptr;
        SNode* node = m_root;
        for (int32_t bit = m_width >> 1; bit > 0; bit >>= 1) {
            parent = node;
            node = (m_count & bit) != 0 ? node->right : node->left;
        }
        if (parent == nullptr)
            m_root = nullptr;
        else if (parent->right == node)
            parent->right = nullptr;
        else
            parent->left = nullptr;
        T* value = node->value;
        m_free.push_back(node);
        --m_count;
        if (m_count < m_width)
            m_width /= 2;
        return value;
    }

    void SiftDown(T* value)
    {
        SNode* node = m_root;
        for (;;) {
            SNode* child = node->left;
            if (node->right != nullptr && (child == nullptr || m_keyOf(*node->right->value) < m_keyOf(*child->value)))
                child = node->right;
            if (child == nullptr || !(m_keyOf(*child->value) < m_keyOf(*value)))
                break;
            node->value = child->value;
            node = child;
        }
        node->value = value;
    }

    template <typename Visitor>
    static void Visit(const SNode* node, Visitor& visitor)
    {
        if (node == nullptr)
            return;
        visitor(node->value);
        Visit(node->left, visitor);
        Visit(node->right, visitor);
    }

    SNode* m_root = nullptr;
    int32_t m_count = 0;
    // The largest power of two not above the count.
    int32_t m_width = 0;
    KeyOf m_keyOf;
    std::vector<std::unique_ptr<SNode>> m_pool;
    std::vector<SNode*> m_free;
};
