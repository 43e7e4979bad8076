// One of the two id tables: a fixed-size chained hash table of id holders,
// keyed by CId::GetHashKey. The table points at holders and never owns them.
// Each entry keeps a copy of its holder's id beside the pointer, so that a
// lookup walks its chain without touching the holders; the holder tells the
// table when its id changes (Rekey).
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
    // The holder filed last whose id equals `id`, or null. Inline: every
    // lookup of an object by id comes here.
    CIdHolder* Find(const CId& id) const
    {
        // Chains are short: a plain walk from the head beats an unrolled search.
        const Bucket& bucket = m_buckets[BucketOf(id)];
        for (auto entry = bucket.rbegin(); entry != bucket.rend(); ++entry)
            if (entry->id == id)
                return entry->holder;
        return nullptr;
    }
    // The holder's entry, filed under `filedId`, now answers to `id` (the
    // holder's own id changed); the entry stays in its chain.
    void Rekey(const CIdHolder& holder, const CId& filedId, const CId& id);
    // Clears the registered flag of every filed holder and drops every entry.
    void Clear();

    int32_t GetCount() const { return m_count; }

    template <typename Visit>
    void ForEachHolder(Visit&& visit) const
    {
        for (const Bucket& bucket : m_buckets)
            for (const SEntry& entry : bucket)
                visit(*entry.holder);
    }

private:
    struct SEntry
    {
        // Always the holder's present id.
        CId id;
        CIdHolder* holder;
    };
    using Bucket = std::vector<SEntry>;

    static uint32_t BucketOf(const CId& id) { return id.GetHashKey() % kBucketCount; }
    // The holder's entry in the bucket of `filedId`, searched from the head.
    Bucket::reverse_iterator FindEntry(const CIdHolder& holder, const CId& filedId);

    int32_t m_count = 0;
    // Each chain is kept oldest first, so the head of the chain is its back.
    std::vector<Bucket> m_buckets;
};
