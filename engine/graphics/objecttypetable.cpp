/*
 * A chain is filled at the back and searched from the back, which makes the newest type of a name
 * the first one met. The bucket is chosen from the name at insertion, so a type must keep its name
 * while it is in the table.
 */
#include "engine/graphics/objecttypetable.h"

#include "engine/platform/strings.h"

uint32_t CObjectTypeTable::GetBucket(const std::string& name)
{
    return HashString(name) % BUCKET_COUNT;
}

void CObjectTypeTable::Insert(std::unique_ptr<CObjectType> type)
{
    if (type == nullptr)
        return;
    // The name is read before push_back takes the pointer over; std::move by itself moves nothing.
    m_buckets[GetBucket(type->GetName())].push_back(std::move(type));
    ++m_count;
}

CObjectType* CObjectTypeTable::Find(const std::string& name) const
{
    const std::vector<std::unique_ptr<CObjectType>>& chain = m_buckets[GetBucket(name)];
    for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry)
        if ((*entry)->GetName() == name)
            return entry->get();
    return nullptr;
}

bool CObjectTypeTable::Remove(const std::string& name)
{
    std::vector<std::unique_ptr<CObjectType>>& chain = m_buckets[GetBucket(name)];
    for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry) {
        if ((*entry)->GetName() != name)
            continue;
        // A reverse iterator's base lies one element further on. For the last of three types
        // base() is index 3, so stepping on once first gives index 2, the type itself.
        chain.erase(std::next(entry).base());
        --m_count;
        return true;
    }
    return false;
}

void CObjectTypeTable::ForEach(const std::function<void(CObjectType&)>& visit) const
{
    // The callback must not insert or remove types, which would invalidate the iterators of the
    // chain being walked.
    for (const std::vector<std::unique_ptr<CObjectType>>& chain : m_buckets)
        for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry)
            visit(**entry);
}
