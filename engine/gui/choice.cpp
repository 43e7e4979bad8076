/*
 * Keeps a list of selectable items, enforces the single-choice rule and passes selection changes
 * on. Adding an item registers the choice as its listener; the item then calls OnSelected or
 * OnDeselected, which end in NotifyListeners. Items and listeners are held by raw pointer and not
 * owned.
 */
#include "engine/gui/choice.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"

#include <algorithm>

namespace {

// The line the refusal has always reported, which logs are searched for.
constexpr int32_t CHOICE_EXCEPTION_LINE = 229;

} // namespace

// Every item still held is dereferenced here, so an item must be removed before it is destroyed.
CChoice::~CChoice()
{
    for (CSelectableItem* item : m_items)
        item->RemoveListener(this);
}

void CChoice::AddListener(CChoiceListener* listener)
{
    m_listeners.push_back(listener);
}

void CChoice::RemoveListener(CChoiceListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        *it = nullptr;
}

void CChoice::AddItem(CSelectableItem* item)
{
    m_items.push_back(item);
    item->AddListener(this);
}

void CChoice::AddItemFront(CSelectableItem* item)
{
    m_items.insert(m_items.begin(), item);
    item->AddListener(this);
}

void CChoice::InsertItemBefore(CSelectableItem* item, const CSelectableItem* position)
{
    m_items.insert(std::find(m_items.begin(), m_items.end(), position), item);
    item->AddListener(this);
}

void CChoice::RemoveItem(CSelectableItem* item)
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    item->RemoveListener(this);
}

void CChoice::RemoveAllItems()
{
    for (CSelectableItem* item : m_items)
        item->RemoveListener(this);
    m_items.clear();
}

// Rebuilds m_selectedItems on each call and returns a reference to it, so the next call overwrites
// what an earlier caller still holds.
const std::vector<CSelectableItem*>& CChoice::GetSelectedItems()
{
    m_selectedItems.clear();
    for (CSelectableItem* item : m_items)
        if (item->IsSelected())
            m_selectedItems.push_back(item);
    return m_selectedItems;
}

void CChoice::SetSingleChoice(bool on)
{
    // The test comes before the assignment: with two items selected the throw leaves
    // m_singleChoice untouched, with none or one the mode is set.
    if (GetSelectedItems().size() >= 2)
        throw CChoiceException(CHOICE_EXCEPTION_LINE, "choice", "Error: Single Choice set while multiple choices selected.");
    m_singleChoice = on;
}

void CChoice::OnSelected(CSelectableItem& item)
{
    if (m_singleChoice) {
        // The others are deselected before the listeners are told, so they find just the new item
        // selected.
        for (CSelectableItem* other : m_items)
            if (other != &item)
                other->SetSelected(false);
        item.SetSelected(true);
    }
    NotifyListeners();
}

void CChoice::OnDeselected(CSelectableItem&)
{
    NotifyListeners();
}

void CChoice::NotifyListeners()
{
    // A listener may remove itself: its entry goes null and is dropped after.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        if (CChoiceListener* listener = m_listeners[i])
            listener->OnChoiceChanged(*this);
    std::erase(m_listeners, nullptr);
}

void SetSingleChoiceKeepingOne(CChoice& choice, bool on, const char* owner)
{
    try {
        choice.SetSingleChoice(on);
        return;
    } catch (const CChoiceException& exception) {
        TARN_LOG(LOG_ERROR) << exception.GetText() << " (" << owner << "); only the first selection is kept.\n";
    }
    // A copy is needed, because SetSingleChoice below calls GetSelectedItems, which clears the
    // vector behind the reference.
    const std::vector<CSelectableItem*> selected = choice.GetSelectedItems();
    // Starts at 1 to keep the first in list order: of selected rows 0, 2 and 5, row 0 stays. The
    // second SetSingleChoice then finds one selected item and does not throw.
    for (size_t i = 1; i < selected.size(); ++i)
        selected[i]->SetSelected(false);
    choice.SetSingleChoice(on);
}
