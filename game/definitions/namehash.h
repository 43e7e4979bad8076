// The name index of the game's databases: a chained hash of 511 buckets that
// never grows, the bucket of a name being HashString(name) modulo 511. A new
// entry goes to the head of its chain, so a name entered twice finds the
// later entry. The index refers to its elements; it does not own them.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/hashtable.h"
#include "engine/platform/strings.h"

#include <cstdint>
#include <memory>
#include <string>

template <typename T>
class CNameHash
{
public:
    static constexpr uint32_t BUCKET_COUNT = 511;

    static uint32_t GetBucket(const std::string& name) { return HashString(name) % BUCKET_COUNT; }

    // Files the element under the name, without looking for an earlier entry.
    void Add(const std::string& name, T& element)
    {
        m_table.Insert(HashString(name), std::make_unique<SEntry>(SEntry{name, &element}));
    }
    // The element entered last under exactly this name (same length, same
    // bytes), or null.
    T* Find(const std::string& name) const
    {
        const SEntry* entry = m_table.Find(HashString(name), [&](const SEntry& e) { return e.name == name; });
        return entry != nullptr ? entry->element : nullptr;
    }
    // Forgets every entry; the elements are not touched.
    void Clear() { m_table.DeleteAll(); }
    int32_t GetCount() const { return m_table.GetCount(); }
    bool IsBucketEmpty(uint32_t bucket) const { return m_table.IsBucketEmpty(bucket); }

private:
    struct SEntry
    {
        std::string name;
        T* element;
    };

    CHashTable<SEntry> m_table{BUCKET_COUNT};
};
