// One of the two id tables: a fixed-size chained hash table of id holders,
// keyed by CId::GetHashKey. The table points at holders and never owns them.
// Each entry keeps a copy of its holder's id beside the pointer, so that a
// lookup walks its chain without touching the holders; the holder tells the
// table when its id changes (Rekey).
#pragma once

#include "engine/script/id.h"

#include <bit>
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
        const SBucket& bucket = m_buckets[BucketOf(id)];
        // Two ids are equal exactly when their 8 bytes are (two 32-bit
        // fields, no padding): one comparison per entry.
        const uint64_t wanted = std::bit_cast<uint64_t>(id);
        // An empty bucket's head has a null holder.
        if (std::bit_cast<uint64_t>(bucket.head.id) == wanted)
            return bucket.head.holder;
        for (auto entry = bucket.rest.rbegin(); entry != bucket.rest.rend(); ++entry)
            if (std::bit_cast<uint64_t>(entry->id) == wanted)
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
        for (const SBucket& bucket : m_buckets) {
            for (const SEntry& entry : bucket.rest)
                visit(*entry.holder);
            if (bucket.head.holder != nullptr)
                visit(*bucket.head.holder);
        }
    }

private:
    struct SEntry
    {
        // Always the holder's present id.
        CId id;
        CIdHolder* holder = nullptr;
    };
    // A chain: its head, the entry filed last (no holder when the chain is
    // empty), in the bucket array itself, where a lookup finds the one entry
    // of most chains; then the older entries, oldest first, in `rest`
    // (empty whenever the head is).
    struct SBucket
    {
        SEntry head;
        std::vector<SEntry> rest;
    };

    // The key modulo 8191 = 2^13 - 1 without a division: as 2^13 counts as
    // 1, adding the bits above the 13th onto the low 13 keeps the remainder.
    static uint32_t BucketOf(const CId& id)
    {
        static_assert(kBucketCount == (1u << 13) - 1);
        const uint32_t key = id.GetHashKey();
        uint32_t folded = (key & kBucketCount) + (key >> 13); // below 2^13 + 2^19
        folded = (folded & kBucketCount) + (folded >> 13);    // at most 8191 + 64
        return folded >= kBucketCount ? folded - kBucketCount : folded;
    }
    // The holder's entry in the bucket of `filedId`, searched from the head;
    // null when it has none there.
    SEntry* FindEntry(const CIdHolder& holder, const CId& filedId);

    int32_t m_count = 0;
    std::vector<SBucket> m_buckets;
};
