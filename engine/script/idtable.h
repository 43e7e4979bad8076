// One of the two id tables: a fixed-size chained hash table of id holders,
// keyed by CId::GetHashKey. The table points at holders and never owns them.
#pragma once

#include "engine/script/id.h"

#include <cstdint>
#include <vector>

class CIdHolder;

class CIdTable
{
public:
    // A prime; consecutive numbers of one type fall into consecutive buckets.
    static constexpr uint32_t kBucketCount = 8191;

    CIdTable();
    // Clears the registered flag of every holder still filed.
    ~CIdTable();

    CIdTable(const CIdTable&) = delete;
    CIdTable& operator=(const CIdTable&) = delete;

    // Files the holder under `id`, before every holder already filed there.
    void Insert(CIdHolder& holder, const CId& id);
    // Removes the holder's entry from the bucket of `id`; false when the
    // holder has none there.
    bool Remove(const CIdHolder& holder, const CId& id);
    // The holder filed last whose id equals `id`, or null.
    CIdHolder* Find(const CId& id) const;
    // Clears the registered flag of every filed holder and drops every entry.
    void Clear();

    int32_t GetCount() const { return m_count; }

    template <typename Visit>
    void ForEachHolder(Visit&& visit) const
    {
        for (const std::vector<CIdHolder*>& bucket : m_buckets)
            for (CIdHolder* holder : bucket)
                visit(*holder);
    }

private:
    static uint32_t BucketOf(const CId& id) { return id.GetHashKey() % kBucketCount; }

    int32_t m_count = 0;
    // Each chain is kept oldest first, so the head of the chain is its back.
    std::vector<std::vector<CIdHolder*>> m_buckets;
};
