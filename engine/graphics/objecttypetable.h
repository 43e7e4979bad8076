// One table of object types by name, as the graphics definition files fill
// them: 511 buckets chosen by the name's hash, each a chain with the newest
// type first. Names compare exactly; a second type of one name does not
// replace the first, it hides it from lookups, and both stay in the table
// (loaded, unloaded and deleted like every other). The table owns its types.
#pragma once

#include "engine/graphics/objecttype.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CObjectTypeTable
{
public:
    static constexpr uint32_t BUCKET_COUNT = 511;

    // At the head of the name's bucket.
    void Insert(std::unique_ptr<CObjectType> type);
    // The newest type of the name, or null.
    CObjectType* Find(const std::string& name) const;
    // Removes and deletes the newest type of the name; false when absent.
    bool Remove(const std::string& name);
    // Every type in bucket order, then chain order (newest first).
    void ForEach(const std::function<void(CObjectType&)>& visit) const;
    int32_t GetCount() const { return m_count; }

    static uint32_t GetBucket(const std::string& name);

private:
    // Each chain is kept oldest first, so the newest is at the back.
    std::array<std::vector<std::unique_ptr<CObjectType>>, BUCKET_COUNT> m_buckets;
    int32_t m_count = 0;
};
