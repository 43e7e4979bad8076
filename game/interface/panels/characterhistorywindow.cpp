/*
 * Shows a character's history as a flat list in a window of its own. The constructor does the
 * whole job: it creates the window, walks the tree of history entries, adds a row for each dated
 * and titled leaf, and brings the window to the front. Each row shares ownership of its entry, so
 * the tooltip can read the description from it later. Closing only hides the window; the
 * destructor takes it down.
 */
#include "game/interface/panels/characterhistorywindow.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/history/historyentry.h"
#include "game/interface/idler.h"

namespace
{
// Both buttons share one callback. Constructor and destructor loop over this same array, so a name
// added here is both registered and removed, and a button the window lacks is skipped.
constexpr const char* CLOSE_BUTTONS[] = {"button_close", "button_cancel"};
} // namespace

CCharacterHistoryEntry::CCharacterHistoryEntry(CIdler& owner, CGraphicalObject* parent,
                                               std::shared_ptr<const CHistoryEntry> entry)
    : CListEntry(owner.GetGui(), parent, "character_history_entry"), m_entry(std::move(entry))
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The parameter has been moved from, so the member is read instead. The entry must not be
    // null; AddEntries filters that out.
    if (CInstantTextBox* date = window->GetInstantTextBox("name"))
        date->SetText(m_entry->GetDate().ToString());
    if (CInstantTextBox* option = window->GetInstantTextBox("option"))
        option->SetText(m_entry->GetTitle());
    // Has to follow SetText, since the height is measured from the text just set.
    FitHeightToText();
}

void CCharacterHistoryEntry::FitHeightToText()
{
    CFixedWindow* window = GetWindow();
    const CInstantTextBox* option = window != nullptr ? window->GetInstantTextBox("option") : nullptr;
    if (option == nullptr || option->GetVisual() == nullptr)
        return;
    // The bottom edge of the text within the row: text 50 high placed at y 10 needs 60. A row 40
    // high grows to 60, one of 80 stays as it is, and the width never changes.
    const int32_t height = static_cast<int32_t>(option->GetVisual()->GetSize().height) + option->GetPosition().y;
    const CPoint size = window->GetSize();
    if (height > size.y)
        window->SetSize({size.x, height});
}

CCharacterHistoryWindow::CCharacterHistoryWindow(const CCharacter& character, CIdler& owner) : m_owner(owner)
{
    m_closeCallback.onClick = [this] { Hide(); };
    m_window = owner.GetGui().CreateWindow("character_history");
    if (m_window == nullptr)
        return;
    for (const char* name : CLOSE_BUTTONS)
        if (CButton* button = m_window->GetButton(name))
            button->AddListener(&m_closeCallback);
    Fill(character);
    m_window->Show();
    m_window->BringToFront();
}

CCharacterHistoryWindow::~CCharacterHistoryWindow()
{
    if (m_window != nullptr && m_owner.GetGui().Contains(m_window)) {
        // Rows and listeners are removed while the window is still there; CloseAll comes after
        // them.
        if (CListBox* list = GetList())
            list->DestroyAllRows();
        for (const char* name : CLOSE_BUTTONS)
            if (CButton* button = m_window->GetButton(name))
                button->RemoveListener(&m_closeCallback);
        m_window->CloseAll();
    }
    m_window = nullptr;
    m_closeCallback.Reset();
}

void CCharacterHistoryWindow::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

bool CCharacterHistoryWindow::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

CListBox* CCharacterHistoryWindow::GetList() const
{
    return m_window != nullptr ? m_window->GetListBox("event_list") : nullptr;
}

void CCharacterHistoryWindow::Fill(const CCharacter& character)
{
    CListBox* list = GetList();
    if (list == nullptr)
        return;
    list->DestroyAllRows();
    // The rows differ in height: the scroll bar moves over the stacked
    // rows and starts at the top.
    list->SetBounded();
    // An invalid character leaves the list empty, but it is still shown.
    if (character.IsValid())
        AddEntries(*list, character.GetHistory());
    list->Show();
}

void CCharacterHistoryWindow::AddEntries(CListBox& list, const CHistoryEntry& container)
{
    for (const CHistoryEntry::Pointer& child : container.GetChildren()) {
        if (child == nullptr)
            continue;
        // An entry with children is only a container: its own date and title are not listed, and
        // its children take its place in order. Children A, a group of B and C, then D give the
        // rows A, B, C, D.
        if (child->GetChildCount() > 0) {
            AddEntries(list, *child);
            continue;
        }
        // Leaves dated before year 2 are left out, so year 1 is dropped and year 2 is listed. A
        // leaf without a title is dropped as well.
        if (child->GetDate().GetYear() < 2 || child->GetTitle().empty())
            continue;
        list.AddRow(new CCharacterHistoryEntry(m_owner, list.GetContainer(), child));
    }
}

bool CCharacterHistoryWindow::ContainsElement(const CWidget& element) const
{
    if (m_window == nullptr)
        return false;
    // The rows are searched as well as the window's own elements, so an element inside a row
    // counts as part of this window.
    return &element == static_cast<const CWidget*>(m_window) || m_window->HoldsElement(&element) ||
           FindRow(element) != nullptr;
}

CTooltipText CCharacterHistoryWindow::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    if (const CCharacterHistoryEntry* row = FindRow(element))
        tooltip.SetHeader(row->GetEntry().GetDescription());
    return tooltip;
}

const CCharacterHistoryEntry* CCharacterHistoryWindow::FindRow(const CWidget& element) const
{
    const CListBox* list = GetList();
    if (list == nullptr)
        return nullptr;
    for (const CListEntry* row : list->GetRows()) {
        const CFixedWindow* window = row->GetWindow();
        if (window == nullptr)
            continue;
        // Only addresses are compared. A text box the row lacks gives null, which matches no
        // element, and any other widget in the row is not recognised.
        if (&element == static_cast<const CWidget*>(window) ||
            &element == static_cast<const CWidget*>(window->GetInstantTextBox("name")) ||
            &element == static_cast<const CWidget*>(window->GetInstantTextBox("option")))
            return dynamic_cast<const CCharacterHistoryEntry*>(row);
    }
    return nullptr;
}
