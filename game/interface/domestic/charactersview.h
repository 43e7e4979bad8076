// The characters view ("domestic_characters", view 9): the characters of the
// player's country, one CCharacterViewEntry a character in
// "character_list". The sort buttons ("sort_buttons") order the rows by
// name, an attribute, popularity, loyalty, corruption, prominence, family or
// objective (numbers largest first, texts alphabetically); a second click
// on the same button reverses them, and every further click again. The
// filter buttons ("filter_buttons", and for a republic
// "filter_buttons_republics") narrow the list. Every Show and every filter
// click rebuild the rows from the game; the sort key and the filter
// survive closing the view.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "game/interface/domestic/domesticview.h"

#include <array>
#include <memory>
#include <vector>

class CCharacterViewEntry;
class CListBox;

class CCharactersView final : public CDomesticView
{
public:
    // The sort keys: 2 name, 3 to 5 the attributes, 6 popularity, 7
    // loyalty, 8 corruption, 9 prominence, 10 family, 11 objective.
    static constexpr int32_t SORT_NAME = 2;
    static constexpr int32_t SORT_LOYALTY = 7;
    // The filter kinds of the filter buttons (MatchesSelectionFilter).
    static constexpr int32_t FILTER_FREE = 0;
    static constexpr int32_t FILTER_EMPLOYED = 1;

    CCharactersView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CCharactersView() override;

    void Show() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "CHARACTERS"; }

    void OnSortButton(int32_t key);
    void OnFilterButton(int32_t filter);
    // Takes the row out of the list at once (an executed character's); the
    // view keeps it until the next rebuild.
    void RemoveRow(CCharacterViewEntry& row);

    int32_t GetSortKey() const { return m_sortKey; }
    int32_t GetFilter() const { return m_filter; }
    const std::vector<std::unique_ptr<CCharacterViewEntry>>& GetRows() const { return m_rows; }
    CListBox* GetList() const { return m_list; }

private:
    void Rebuild(bool fromFilter);
    void SortRows(int32_t key, bool fromFilter);
    void FillList();

    CListBox* m_list = nullptr;
    std::vector<std::unique_ptr<CCharacterViewEntry>> m_rows;
    int32_t m_sortKey = SORT_NAME;
    int32_t m_filter = FILTER_EMPLOYED;
    bool m_sorted = false;
    std::array<CMemberCallback, 10> m_sortCallbacks;
    std::array<CMemberCallback, 12> m_filterCallbacks;
};
