/*
 * Shows the living characters of the player's country as a list that can be filtered and sorted.
 * The view owns the rows in m_rows, while the list box holds plain pointers to them, so the list
 * has to let go of the rows before they are freed. Opening the view or choosing a filter rebuilds
 * the rows from the game state; a sort button merely reorders them and refills the list. The sort
 * key and filter are kept between rebuilds, and Update refreshes the existing rows without adding
 * or dropping any.
 */
#include "game/interface/domestic/charactersview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/listbox.h"
#include "engine/gui/widget.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/interface/domestic/characterviewentry.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The sort buttons that explain their value, in the order of the values.
constexpr const char* VALUE_SORT_BUTTONS[CHARACTER_VALUE_COUNT] = {
    "sortbutton_military", "sortbutton_charisma",   "sortbutton_finesse",    "sortbutton_popularity",
    "sortbutton_loyalty",  "sortbutton_corruption", "sortbutton_prominence",
};

// Null if the window, the inner window or the button is missing, so callers need a single test.
CButton* SubButton(CFixedWindow* window, const char* sub, const char* name)
{
    CFixedWindow* inner = window != nullptr ? window->GetWindow(sub) : nullptr;
    return inner != nullptr ? inner->GetButton(name) : nullptr;
}
} // namespace

CCharactersView::CCharactersView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    // The sort keys run on from SORT_NAME in the order of the buttons: the third button, i = 2,
    // sorts by SORT_NAME + 2. CHARACTER_SORT_BUTTONS must keep that order.
    for (size_t i = 0; i < m_sortCallbacks.size(); ++i)
        m_sortCallbacks[i].onClick = [this, key = static_cast<int32_t>(i) + SORT_NAME] { OnSortButton(key); };
    for (size_t i = 0; i < m_filterCallbacks.size(); ++i)
        m_filterCallbacks[i].onClick = [this, kind = CHARACTER_FILTER_BUTTONS[i].kind] { OnFilterButton(kind); };
    BuildWindow(templateName);
    SetSubWindows({"sort_buttons", "filter_buttons", "filter_buttons_republics"});
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // Rows already in the list are not in m_rows, so they are destroyed here. Later rows belong to
    // m_rows and are merely removed.
    m_list = window->GetListBox("character_list");
    if (m_list != nullptr)
        m_list->DestroyAllRows();
    for (size_t i = 0; i < m_sortCallbacks.size(); ++i)
        if (CButton* button = SubButton(window, "sort_buttons", CHARACTER_SORT_BUTTONS[i]))
            button->AddListener(&m_sortCallbacks[i]);
    for (size_t i = 0; i < m_filterCallbacks.size(); ++i)
        if (CButton* button = SubButton(window, CHARACTER_FILTER_BUTTONS[i].window, CHARACTER_FILTER_BUTTONS[i].button))
            button->AddListener(&m_filterCallbacks[i]);
}

// The order matters: the list drops its pointers before the rows are freed, and each listener is
// taken off its button before the callback it points to goes away.
CCharactersView::~CCharactersView()
{
    if (m_list != nullptr && GetWindow() != nullptr)
        m_list->RemoveAllRows();
    m_rows.clear();
    CFixedWindow* window = GetWindow();
    for (size_t i = 0; i < m_sortCallbacks.size(); ++i) {
        if (CButton* button = SubButton(window, "sort_buttons", CHARACTER_SORT_BUTTONS[i]))
            button->RemoveListener(&m_sortCallbacks[i]);
        m_sortCallbacks[i].Reset();
    }
    for (size_t i = 0; i < m_filterCallbacks.size(); ++i) {
        if (CButton* button = SubButton(window, CHARACTER_FILTER_BUTTONS[i].window, CHARACTER_FILTER_BUTTONS[i].button))
            button->RemoveListener(&m_filterCallbacks[i]);
        m_filterCallbacks[i].Reset();
    }
}

void CCharactersView::Show()
{
    CDomesticView::Show();
    // Makes the rebuild sort afresh; with the flag still set, the unchanged key would count as a
    // second click and reverse the rows.
    m_sorted = false;
    Rebuild(false);
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    window->Show();
    if (CFixedWindow* republics = window->GetWindow("filter_buttons_republics")) {
        const CCountryTag player = GetOwner().GetPlayerTag();
        // The country is asked for only with an index above 0; otherwise the view behaves as if
        // there were none.
        const CCountry* country = player.GetIndex() > 0 ? player.GetCountry() : nullptr;
        if (country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC)
            republics->Show();
        else
            republics->Hide();
    }
    window->BringToFront();
}

void CCharactersView::Update()
{
    if (!IsShown() || m_list == nullptr)
        return;
    for (CListEntry* row : m_list->GetRows())
        if (auto* entry = dynamic_cast<CCharacterViewEntry*>(row))
            entry->Update();
}

void CCharactersView::Rebuild(bool fromFilter)
{
    if (m_list == nullptr)
        return;
    m_list->Hide();
    // Must come before the clear, or the list would hold pointers to freed rows.
    m_list->RemoveAllRows();
    m_rows.clear();
    const CCountryTag player = GetOwner().GetPlayerTag();
    const CCountry* country = player.GetIndex() > 0 ? player.GetCountry() : nullptr;
    if (country != nullptr) {
        const CDate today = GetGameState()->GetDate();
        m_rows.reserve(country->GetCharacters().size());
        for (const CIdRef& reference : country->GetCharacters()) {
            const CCharacter* character = FindObjectById<CCharacter>(reference.GetId());
            // An id that finds no character, or an invalid one, is passed over.
            if (character == nullptr || !character->IsValid())
                continue;
            // The dead are left out; a death date never set keeps him in.
            if (!character->IsLiving(today) || !MatchesSelectionFilter(*character, m_filter, country))
                continue;
            m_rows.push_back(std::make_unique<CCharacterViewEntry>(*this, GetOwner(), m_list->GetContainer(), *character));
        }
    }
    // New rows stand in the country's own order, so they are sorted by the key last used. This
    // runs without a country too and then leaves an empty list.
    SortRows(m_sortKey, fromFilter);
    m_list->Show();
}

void CCharactersView::OnSortButton(int32_t key)
{
    SortRows(key, false);
}

// A second click on the same key reverses the rows, a third turns them back, and another key sorts
// anew. A filter change sorts even though the key is the same, so a reversed list returns to its
// first direction. The sort is stable: rows that tie under the new key keep the order they had, so
// sorting by name and then by loyalty leaves equal loyalties in name order.
void CCharactersView::SortRows(int32_t key, bool fromFilter)
{
    if (key == m_sortKey && m_sorted && !fromFilter) {
        std::reverse(m_rows.begin(), m_rows.end());
    } else {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [key](const std::unique_ptr<CCharacterViewEntry>& a,
                               const std::unique_ptr<CCharacterViewEntry>& b) {
                             return CharacterSortsBefore(a->GetValues(), b->GetValues(), key);
                         });
        m_sorted = true;
    }
    m_sortKey = key;
    FillList();
}

void CCharactersView::OnFilterButton(int32_t filter)
{
    // Set before the rebuild, which reads it to choose the characters.
    m_filter = filter;
    Rebuild(true);
}

// Gives the list plain pointers in the order of m_rows, which stays the owner. The list is hidden
// while it is emptied and refilled.
void CCharactersView::FillList()
{
    if (m_list == nullptr)
        return;
    m_list->Hide();
    m_list->RemoveAllRows();
    std::vector<CListEntry*> rows;
    rows.reserve(m_rows.size());
    for (const auto& row : m_rows)
        rows.push_back(row.get());
    m_list->AddRows(rows);
    m_list->Show();
}

void CCharactersView::RemoveRow(CCharacterViewEntry& row)
{
    if (m_list != nullptr)
        m_list->RemoveRow(&row, true);
}

CTooltipText CCharactersView::GetTooltip(const CWidget& element) const
{
    // A row answers for its own elements, and the row whose grant-title
    // window is open for every element.
    if (m_list != nullptr)
        for (CListEntry* row : m_list->GetRows())
            if (auto* entry = dynamic_cast<CCharacterViewEntry*>(row))
                if (entry->ContainsElement(&element) || entry->HasOpenGrantTitleView())
                    return entry->GetTooltip(element);
    CTooltipText tooltip;
    if (!ContainsElement(element))
        return tooltip;
    const std::string& name = element.GetTypeName();
    // The position of the name is the value asked for: "sortbutton_finesse" stands at index 2 and
    // gives the tooltip of value 2. Elements with other names get an empty tooltip.
    for (int32_t value = 0; value < CHARACTER_VALUE_COUNT; ++value)
        if (name == VALUE_SORT_BUTTONS[value])
            return GetCharacterValueTooltip(value);
    return tooltip;
}
