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
    m_buckets[BucketOf(id)].push_back(&holder);
    ++m_count;
}

bool CIdTable::Remove(const CIdHolder& holder, const CId& id)
{
    std::vector<CIdHolder*>& bucket = m_buckets[BucketOf(id)];
    const auto found = std::find(bucket.rbegin(), bucket.rend(), &holder);
    if (found == bucket.rend())
        return false;
    bucket.erase(std::next(found).base());
    --m_count;
    return true;
}

CIdHolder* CIdTable::Find(const CId& id) const
{
    const std::vector<CIdHolder*>& bucket = m_buckets[BucketOf(id)];
    const auto found = std::find_if(bucket.rbegin(), bucket.rend(),
                                    [&id](const CIdHolder* holder) { return holder->GetId() == id; });
    return found == bucket.rend() ? nullptr : *found;
}

void CIdTable::Clear()
{
    for (std::vector<CIdHolder*>& bucket : m_buckets)
    {
        for (CIdHolder* holder : bucket)
            holder->m_registered = false;
        bucket.clear();
    }
    m_count = 0;
}
