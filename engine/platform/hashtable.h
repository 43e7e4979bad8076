// The engine's chained hash table of owned objects: a fixed number of buckets,
// each a singly linked chain of nodes, the bucket of a key being the key
// (taken as unsigned) modulo the bucket count. New nodes go to the head of
// their chain, so a lookup finds the object inserted last among equal keys.
// The command registry keeps its prototypes in one.
//
// Thread use: one thread at a time.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class CHashTable
{
public:
    explicit CHashTable(uint32_t bucketCount) : m_buckets(bucketCount) { assert(bucketCount > 0); }
    ~CHashTable() { DeleteAll(); }

    CHashTable(const CHashTable&) = delete;
    CHashTable& operator=(const CHashTable&) = delete;

    // Takes ownership and links the object at the head of its key's chain.
    void Insert(uint32_t key, std::unique_ptr<T> object)
    {
        std::unique_ptr<SNode>& head = m_buckets[key % m_buckets.size()];
        head = std::make_unique<SNode>(SNode{std::move(object), std::move(head)});
        ++m_count;
    }

    // The first object of the key's chain, head first, that `matches`
    // accepts; null when none does.
    template <typename Match>
    T* Find(uint32_t key, Match&& matches) const
    {
        for (const SNode* node = m_buckets[key % m_buckets.size()].get(); node != nullptr; node = node->next.get())
            if (node->object != nullptr && matches(*node->object))
                return node->object.get();
        return nullptr;
    }

    // Destroys every object and node, bucket by bucket; the buckets stay and
    // the table can be filled again.
    void DeleteAll()
    {
        for (std::unique_ptr<SNode>& head : m_buckets) {
            // Unlinked one node at a time: a long chain must not recurse.
            while (head != nullptr)
                head = std::move(head->next);
        }
        m_count = 0;
    }

    int32_t GetCount() const { return m_count; }
    uint32_t GetBucketCount() const { return static_cast<uint32_t>(m_buckets.size()); }
    bool IsBucketEmpty(uint32_t index) const { return m_buckets[index] == nullptr; }

private:
    struct SNode
    {
        std::unique_ptr<T> object;
        std::unique_ptr<SNode> next;
    };

    std::vector<std::unique_ptr<SNode>> m_buckets;
    int32_t m_count = 0;
};
