// The selection model of lists and groups: a choice over selectable items
// (list entries and the like) in single- or multiple-selection mode. The
// choice listens to every item it holds; in single-choice mode selecting one
// item quietly deselects the others. Its own listeners hear of every change.
//
// Switching to single choice while two or more items are selected throws
// CChoiceException and keeps the mode; SetSingleChoiceKeepingOne is the form
// the widgets use, which keeps the first selected item instead.
//
// Main thread only.
#pragma once

#include "engine/gui/popupdialog.h"

#include <cstdint>
#include <vector>

class CChoice;

class CChoiceListener
{
public:
    virtual ~CChoiceListener() = default;
    virtual void OnChoiceChanged(CChoice& choice) = 0;
};

class CChoice : public CSelectionListener
{
public:
    CChoice() = default;
    // Stops listening to the items it still holds.
    ~CChoice() override;

    CChoice(const CChoice&) = delete;
    CChoice& operator=(const CChoice&) = delete;

    void AddListener(CChoiceListener* listener);
    void RemoveListener(CChoiceListener* listener);
    void* GetRegistry() const { return nullptr; }

    // Each registers the choice with the item.
    void AddItem(CSelectableItem* item);
    void AddItemFront(CSelectableItem* item);
    // In front of `position`; at the end when it is not held.
    void InsertItemBefore(CSelectableItem* item, const CSelectableItem* position);
    void InsertItemAt(CSelectableItem* item, const CSelectableItem* position) { InsertItemBefore(item, position); }
    void RemoveItem(CSelectableItem* item);
    void RemoveAllItems();

    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    const std::vector<CSelectableItem*>& GetItems() const { return m_items; }
    // Every selected item, in list order.
    const std::vector<CSelectableItem*>& GetSelectedItems();
    // Throws CChoiceException when two or more items are selected.
    void SetSingleChoice(bool on);
    bool IsSingleChoice() const { return m_singleChoice; }

    // The item listener.
    void OnSelected(CSelectableItem& item) override;
    void OnDeselected(CSelectableItem& item) override;

private:
    void NotifyListeners();

    std::vector<CSelectableItem*> m_items;
    std::vector<CSelectableItem*> m_selectedItems;
    bool m_singleChoice = false;
    std::vector<CChoiceListener*> m_listeners;
};

// SetSingleChoice for widgets, which must not end the program over two
// selected rows: when the choice refuses, every selected item but the first
// is quietly deselected (with a log line naming the owner) and the mode set.
void SetSingleChoiceKeepingOne(CChoice& choice, bool on, const char* owner);
