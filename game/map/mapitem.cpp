/*
 * Keeps the selected items in the order they were added, and passes selection changes and orders
 * on to them. Items may call back into the same list from Select, Deselect and Order. m_walking
 * therefore decides whether a removal erases an entry or marks it, and EndWalk does what was put
 * off.
 */
#include "game/map/mapitem.h"

#include <algorithm>

bool CMapSelection::CanAdd(const CMapItem& item) const
{
    if (item.IsSelected() || !item.Test())
        return false;
    const CMapItem* first = GetFirst();
    return first == nullptr || first->GetItemKind() == item.GetItemKind();
}

void CMapSelection::Add(CMapItem& item)
{
    item.SetSelected(true);
    // The entry is listed before Select runs, so an item that removes itself in its answer is
    // found.
    m_entries.push_back({&item, false});
    item.Select(*this);
}

void CMapSelection::Remove(CMapItem& item)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&item](const SEntry& entry) {
        return entry.item == &item && !entry.removed;
    });
    if (found != m_entries.end()) {
        if (m_walking)
            found->removed = true;
        else
            m_entries.erase(found);
    }
    item.SetSelected(false);
    item.Deselect();
}

void CMapSelection::Clear()
{
    if (m_walking) {
        m_clearPending = true;
        return;
    }
    // An item's answer may take out or add others: the head is taken anew
    // each time.
    while (!m_entries.empty()) {
        // The entry is copied and erased before Deselect, which may change the vector and
        // invalidate references into it.
        const SEntry entry = m_entries.front();
        m_entries.erase(m_entries.begin());
        if (entry.removed)
            continue;
        entry.item->SetSelected(false);
        entry.item->Deselect();
    }
}

void CMapSelection::GiveOrder(CProvince& target, bool queue)
{
    // A walk started from an item's answer runs inside the outer one.
    const bool outer = !m_walking;
    m_walking = true;
    // The count is fixed here, so items an answer appends get no order in this walk. Entries are
    // indexed afresh since an append may reallocate.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
        if (!m_entries[i].removed)
            m_entries[i].item->Order(target, queue);
    }
    if (outer)
        EndWalk();
}

void CMapSelection::EndWalk()
{
    // The flag must drop before Clear, which would otherwise only set m_clearPending again.
    m_walking = false;
    std::erase_if(m_entries, [](const SEntry& entry) { return entry.removed; });
    if (m_clearPending) {
        m_clearPending = false;
        Clear();
    }
}

std::vector<CMapItem*> CMapSelection::GetItems() const
{
    std::vector<CMapItem*> items;
    items.reserve(m_entries.size());
    for (const SEntry& entry : m_entries)
        if (!entry.removed)
            items.push_back(entry.item);
    return items;
}

size_t CMapSelection::GetCount() const
{
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const SEntry& entry) { return !entry.removed; }));
}

CMapItem* CMapSelection::GetFirst() const
{
    for (const SEntry& entry : m_entries)
        if (!entry.removed)
            return entry.item;
    return nullptr;
}
