/*
 * Stores id entries in hashed buckets, with the newest entry in the bucket's head and the older
 * ones behind it, oldest first. Insertion and removal both keep that order, which is what makes a
 * lookup return the latest holder of a shared id.
 */
#include "engine/script/idtable.h"

#include "engine/script/idholder.h"

CIdTable::CIdTable() : m_buckets(kBucketCount) {}

CIdTable::~CIdTable()
{
    Clear();
}

void CIdTable::Insert(CIdHolder& holder, const CId& id)
{
    SBucket& bucket = m_buckets[BucketOf(id)];
    if (bucket.head.holder != nullptr)
        bucket.rest.push_back(bucket.head);
    bucket.head = {id, &holder};
    ++m_count;
}

CIdTable::SEntry* CIdTable::FindEntry(const CIdHolder& holder, const CId& filedId)
{
    // Matches by holder and not by id, because Rekey may have given the entry an id that hashes to
    // another bucket.
    SBucket& bucket = m_buckets[BucketOf(filedId)];
    if (bucket.head.holder == &holder)
        return &bucket.head;
    for (auto entry = bucket.rest.rbegin(); entry != bucket.rest.rend(); ++entry)
        if (entry->holder == &holder)
            return &*entry;
    return nullptr;
}

bool CIdTable::Remove(const CIdHolder& holder, const CId& id)
{
    SBucket& bucket = m_buckets[BucketOf(id)];
    SEntry* found = FindEntry(holder, id);
    if (found == nullptr)
        return false;
    // With A, B and C filed in that order, the head is C and rest is {A, B}. Removing A erases
    // index 0; removing C makes B the head and leaves {A}.
    if (found != &bucket.head) {
        bucket.rest.erase(bucket.rest.begin() + (found - bucket.rest.data()));
    } else if (bucket.rest.empty()) {
        bucket.head = SEntry{};
    } else {
        // The next newest entry becomes the head.
        bucket.head = bucket.rest.back();
        bucket.rest.pop_back();
    }
    --m_count;
    return true;
}

void CIdTable::Rekey(const CIdHolder& holder, const CId& filedId, const CId& id)
{
    if (SEntry* found = FindEntry(holder, filedId))
        found->id = id;
}

void CIdTable::Clear()
{
    for (SBucket& bucket : m_buckets)
    {
        // With the flag cleared, a holder destroyed later returns early from Unregister.
        for (const SEntry& entry : bucket.rest)
            entry.holder->m_registered = false;
        if (bucket.head.holder != nullptr)
            bucket.head.holder->m_registered = false;
        bucket.head = SEntry{};
        bucket.rest.clear();
    }
    m_count = 0;
}
