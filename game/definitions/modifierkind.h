// The kinds of modifier: the fixed vocabulary of every effect a game object
// can carry (build cost, local revolt risk, land morale ...). Every modifier
// holds one value per kind, at the kind's index. The table is built once at
// start-up from the 140 kinds compiled in here, before any modifier exists;
// the technology loader then appends two kinds per technology, and from then
// on the table does not change until shut-down.
//
// Script files name a kind by its keyword (local_revolt_risk = -2); the
// interface shows it by the text of its text key, coloured and formatted by
// its three flags.
//
// Thread use: the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CModifierKind
{
public:
    CModifierKind(std::string textKey, int32_t keywordId, int32_t index, bool percent, bool positiveIsGood,
                  bool monthly);

    // The localisation key of the kind's display name ("BUILD_COST").
    const std::string& GetTextKey() const { return m_textKey; }
    // The id of the kind's script keyword; distinct across kinds.
    int32_t GetKeywordId() const { return m_keywordId; }
    // The kind's position in the table and in every modifier's values.
    int32_t GetIndex() const { return m_index; }
    // The value is a fraction shown as a percentage.
    bool IsPercent() const { return m_percent; }
    // A positive value is good (shown in the good colour); when false the
    // colours swap.
    bool IsPositiveGood() const { return m_positiveIsGood; }
    // The value is a monthly rate.
    bool IsMonthly() const { return m_monthly; }

    // The text of the text key in the user settings' language.
    std::string GetLocalisedName() const;

private:
    std::string m_textKey;
    int32_t m_keywordId;
    int32_t m_index;
    bool m_percent;
    bool m_positiveIsGood;
    bool m_monthly;
};

// The number of built-in kinds.
constexpr int32_t BUILT_IN_MODIFIER_KIND_COUNT = 140;

// Fills an empty table with the built-in kinds, in index order; does nothing
// when the table holds any kind.
void BuildModifierKinds();
// Appends a kind; its index must be the table's size before the call.
void AddModifierKind(const CModifierKind& kind);
int32_t GetModifierKindCount();
// The kind at an index from 0 to the count - 1; throws std::out_of_range for
// any other.
const CModifierKind& GetModifierKind(int32_t index);
// The first kind, in index order, whose keyword id is `keywordId`; null when
// there is none.
const CModifierKind* FindModifierKind(int32_t keywordId);

// The table's index of the first kind of each keyword id (-1 for none), as
// the kinds table keeps it; no entries while there is no table. Only the
// kinds table writes it, whenever it changes.
struct SModifierKindIndexView
{
    const int32_t* indexByKeyword = nullptr;
    size_t count = 0;
};
extern constinit SModifierKindIndexView g_modifierKindIndexView;

// That kind's index; -1 when there is none. Here, so that the many readers
// of a keyword's value (GetKeywordValue) make no call.
inline int32_t FindModifierKindIndex(int32_t keywordId)
{
    const SModifierKindIndexView& view = g_modifierKindIndexView;
    return keywordId >= 0 && static_cast<size_t>(keywordId) < view.count
               ? view.indexByKeyword[static_cast<size_t>(keywordId)]
               : -1;
}

// Deletes every kind (shut-down).
void ClearModifierKinds();

