// The weights the computer players give to the country's situation: the
// revolt risk, the unit categories that suit its culture group and the room
// for a new idea. The tax, overseas, military and naval weights stand beside
// the other ratings in country.cpp.
#include "game/country/country.h"

#include "engine/script/keywordids.h"
#include "game/definitions/culture.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{
// A culture group that scores a category apart from the default.
struct SGroupBase
{
    std::string_view group;
    int32_t base;
};

struct SCategoryScore
{
    int32_t defaultBase;
    std::array<SGroupBase, 5> groups;
    // The discipline, morale, offensive and defensive kinds of the category.
    std::array<int32_t, 4> kinds;
};

// By category; the groups are compared in their order, the first match
// decides, and an empty name ends a row.
constexpr std::array<SCategoryScore, SUBUNIT_CATEGORY_COUNT> CATEGORY_SCORES = {{
    {0,
     {},
     {KEYWORD_MILITIA_DISCIPLINE, KEYWORD_MILITIA_MORALE, KEYWORD_MILITIA_OFFENSIVE, KEYWORD_MILITIA_DEFENSIVE}},
    {200,
     {{{"latin", 300}, {"hellenic", 300}}},
     {KEYWORD_HEAVY_INFANTRY_DISCIPLINE, KEYWORD_HEAVY_INFANTRY_MORALE, KEYWORD_HEAVY_INFANTRY_OFFENSIVE,
      KEYWORD_HEAVY_INFANTRY_DEFENSIVE}},
    {100,
     {{{"persia", 300}, {"scythia", 300}, {"thracia", 300}}},
     {KEYWORD_CAVALRY_DISCIPLINE, KEYWORD_CAVALRY_MORALE, KEYWORD_CAVALRY_OFFENSIVE, KEYWORD_CAVALRY_DEFENSIVE}},
    {50,
     {{{"persia", 250}, {"scythia", 250}, {"thracia", 100}}},
     {KEYWORD_HORSE_ARCHERS_DISCIPLINE, KEYWORD_HORSE_ARCHERS_MORALE, KEYWORD_HORSE_ARCHERS_OFFENSIVE,
      KEYWORD_HORSE_ARCHERS_DEFENSIVE}},
    {100,
     {{{"north_african", 150}, {"north_levantine", 150}, {"persia", 150}}},
     {KEYWORD_WARELEPHANT_DISCIPLINE, KEYWORD_WARELEPHANT_MORALE, KEYWORD_WARELEPHANT_OFFENSIVE,
      KEYWORD_WARELEPHANT_DEFENSIVE}},
    {130,
     {{{"persia", 0}, {"scythia", 0}, {"thracia", 50}, {"south_levantine", 180}, {"illyria", 180}}},
     {KEYWORD_ARCHERS_DISCIPLINE, KEYWORD_ARCHERS_MORALE, KEYWORD_ARCHERS_OFFENSIVE, KEYWORD_ARCHERS_DEFENSIVE}},
    {0,
     {},
     {KEYWORD_TRIREME_DISCIPLINE, KEYWORD_TRIREME_MORALE, KEYWORD_TRIREME_OFFENSIVE, KEYWORD_TRIREME_DEFENSIVE}},
}};
constexpr int32_t kMinimumWeight = 10;

int32_t BaseOf(int32_t category, std::string_view group)
{
    const SCategoryScore& row = CATEGORY_SCORES.at(static_cast<size_t>(category));
    for (const SGroupBase& entry : row.groups)
        if (!entry.group.empty() && entry.group == group)
            return entry.base;
    return row.defaultBase;
}
} // namespace

CFixedPoint CCountry::GetMinimumWeight()
{
    return CFixedPoint::FromThousandths(kMinimumWeight);
}

CFixedPoint CCountry::GetRevoltRiskWeight() const
{
    const int32_t controlled = m_controlledProvinces.GetCount();
    if (controlled == 0)
        return GetMinimumWeight();
    const CFixedPoint risk =
        MultiplyFixed(GetModifierValue(KEYWORD_LOCAL_REVOLT_RISK), CFixedPoint::FromThousandths(100));
    const CFixedPoint share =
        DivideFixed(risk, CFixedPoint::FromThousandths(static_cast<int32_t>(static_cast<uint32_t>(controlled) * 1000u)));
    return CFixedPoint::FromThousandths(kMinimumWeight + share.GetThousandths());
}

CFixedPoint CCountry::GetUnitCategoryScore(int32_t category) const
{
    if (category < 0 || category >= SUBUNIT_CATEGORY_COUNT)
        return CFixedPoint();
    int32_t score = BaseOf(category, m_primaryCulture->GetCultureGroup().GetName());
    if (const CSubunitType* type = GetSubunitType(category))
        for (const int32_t kind : CATEGORY_SCORES.at(static_cast<size_t>(type->GetCategory())).kinds)
            score = static_cast<int32_t>(static_cast<uint32_t>(score) +
                                         static_cast<uint32_t>(GetModifierValue(kind).GetThousandths()));
    return CFixedPoint::FromThousandths(score);
}

bool CCountry::HasFreeSlotForIdea(const CIdea& idea) const
{
    const int32_t group = idea.GetGroup().GetIndex();
    const auto held = std::count_if(m_ideas.begin(), m_ideas.end(), [&](const CIdea* slot) {
        return slot->IsValid() && slot->GetGroup().GetIndex() == group;
    });
    return m_government->GetIdeaSlots(group) - static_cast<int32_t>(held) > 0;
}
