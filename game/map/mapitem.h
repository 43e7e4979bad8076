// The things the world map shows and the player can select on it (a
// province, a port, an army or a fleet, a construction site), and the list of what is selected.
// Adding an item to the selection marks it selected and lets it answer
// (Select); an item may take itself out again and put something else in.
// A selection holds items of one kind only.
//
// While the selection walks its items to give them an order, an item that
// leaves it is only marked, and a clear waits for the walk's end, so that an
// item's answer may change the selection without breaking the walk.
//
// Thread use: the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMapSelection;
class CProvince;

// The item kinds: kinds 0 and 1 (armies and fleets) are unit selections.
constexpr int32_t MAP_ITEM_ARMY = 0;
constexpr int32_t MAP_ITEM_NAVY = 1;
constexpr int32_t MAP_ITEM_PROVINCE = 2;
constexpr int32_t MAP_ITEM_PORT = 3;
constexpr int32_t MAP_ITEM_CONSTRUCTION = 5;

class CMapItem
{
public:
    CMapItem() = default;
    virtual ~CMapItem() = default;

    CMapItem(const CMapItem&) = delete;
    CMapItem& operator=(const CMapItem&) = delete;

    virtual int32_t GetItemKind() const = 0;
    // Whether the item can be selected now.
    virtual bool Test() const = 0;
    virtual std::string GetTooltipText() const = 0;
    // Called once the item has joined the selection.
    virtual void Select(CMapSelection& selection) = 0;
    // Called once the item has left the selection; nothing by default.
    virtual void Deselect() {}
    // The player's order on the map to every selected item: go to the
    // province, queued after the orders held when `queue` is set. Nothing by
    // default.
    virtual void Order(CProvince& /*target*/, bool /*queue*/) {}
    // Drawing hooks of the map display; nothing by default.
    virtual void Display() {}
    virtual void Display(const std::string& /*text*/) {}
    virtual std::string GetItemName() const = 0;

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    bool m_selected = false;
};

class CMapSelection
{
public:
    // False for an item already selected or not selectable now; otherwise
    // true when the selection is empty or its first item is of the same
    // kind.
    bool CanAdd(const CMapItem& item) const;
    // Marks the item selected, appends it and lets it answer. Callers test
    // CanAdd first.
    void Add(CMapItem& item);
    // Takes the item out (its first entry, when listed), clears its mark and
    // lets it answer; an item not listed still has its mark cleared and
    // answers.
    void Remove(CMapItem& item);
    // Takes every item out from the first on, each answering; during an
    // order walk it waits for the walk's end.
    void Clear();
    // Gives every selected item, first to last, the order. The items listed
    // when the walk starts take part, except those that leave meanwhile.
    void GiveOrder(CProvince& target, bool queue);

    // The selected items in order.
    std::vector<CMapItem*> GetItems() const;
    size_t GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    // The first item; null when empty.
    CMapItem* GetFirst() const;

private:
    struct SEntry
    {
        CMapItem* item;
        // Left the selection during a walk; dropped at the walk's end.
        bool removed;
    };

    void EndWalk();

    std::vector<SEntry> m_entries;
    bool m_walking = false;
    bool m_clearPending = false;
};
