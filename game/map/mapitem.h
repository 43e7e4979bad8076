// The things the world map shows and the player can select on it (a
// province, a port, an army or a fleet), and the list of what is selected.
// Adding an item to the selection marks it selected and lets it answer
// (Select); an item may take itself out again and put something else in.
//
// Thread use: the main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CMapSelection;

// The item kinds.
constexpr int32_t MAP_ITEM_PROVINCE = 2;
constexpr int32_t MAP_ITEM_PORT = 3;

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
    // Marks the item selected, appends it and lets it answer.
    void Add(CMapItem& item)
    {
        item.SetSelected(true);
        m_items.push_back(&item);
        item.Select(*this);
    }
    // Takes the item out when it is listed; its selected mark stays.
    void Remove(const CMapItem& item) { std::erase(m_items, &item); }
    const std::vector<CMapItem*>& GetItems() const { return m_items; }

private:
    std::vector<CMapItem*> m_items;
};
