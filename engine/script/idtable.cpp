#include "engine/script/idtable.h"

#include "engine/script/idholder.h"

#include <algorithm>

CIdTable::CIdTable() : m_buckets(kBucketCount) {}

CIdTable::~CIdTable()
{
    Clear();
}

void CIdTable::Insert(CIdHolder& holder, const CId& id)
{
    m_buckets[BucketOf(id)].push_back({id, &holder});
    ++m_count;
}

CIdTable::Bucket::reverse_iterator CIdTable::FindEntry(const CIdHolder& holder, const CId& filedId)
{
    Bucket& bucket = m_buckets[BucketOf(filedId)];
    return std::find_if(bucket.rbegin(), bucket.rend(), [&holder](const SEntry& entry) { return entry.holder == &holder; });
}

bool CIdTable::Remove(const CIdHolder& holder, const CId& id)
{
    Bucket& bucket = m_buckets[BucketOf(id)];
    const auto found = FindEntry(holder, id);
    if (found == bucket.rend())
        return false;
    bucket.erase(std::next(found).base());
    --m_count;
    return true;
}

void CIdTable::Rekey(const CIdHolder& holder, const CId& filedId, const CId& id)
{
    const auto found = FindEntry(holder, filedId);
    if (found != m_buckets[BucketOf(filedId)].rend())
        found->id = id;
}

void CIdTable::Clear()
{
    for (Bucket& bucket : m_buckets)
    {
        for (const SEntry& entry : bucket)
            entry.holder->m_registered = false;
        bucket.clear();
    }
    m_count = 0;
}
