/*
 * Pins the content and behaviour of the modifier kinds table: its 140 built-in rows, the lookups
 * by index and by keyword, appending and rebuilding. The table is state shared through free
 * functions; the fixture builds it before a test and clears it afterwards, so a test may append or
 * clear kinds without disturbing the next one. A kind carries its own index, which must equal its
 * position in the table. The tests write expected indices as plain numbers, so a new built-in kind
 * changes them here too.
 */
#include "game/definitions/modifierkind.h"

#include "engine/script/token.h"
#include "modifiersupport.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace
{
using modifiertest::ModifierTest;

class ModifierKindsTest : public ModifierTest
{
};

TEST_F(ModifierKindsTest, TheTableHoldsTheBuiltInKindsInIndexOrderAndIsBuiltOnce)
{
    ASSERT_EQ(GetModifierKindCount(), 140);
    // The address is compared as well as the count, because a table cleared and filled again would
    // also hold 140 kinds.
    const CModifierKind* first = &GetModifierKind(0);
    BuildModifierKinds();
    EXPECT_EQ(GetModifierKindCount(), 140);
    EXPECT_EQ(&GetModifierKind(0), first);

    // A set drops duplicates, so 140 ids left from 140 kinds prove that no two built-in kinds
    // share a keyword.
    std::set<int32_t> keywordIds;
    for (int32_t i = 0; i < GetModifierKindCount(); ++i) {
        EXPECT_EQ(GetModifierKind(i).GetIndex(), i);
        keywordIds.insert(GetModifierKind(i).GetKeywordId());
    }
    EXPECT_EQ(keywordIds.size(), 140u);
}

// One expected row. The keyword read from scripts and the key of the shown text are kept apart
// because they can differ: index 116 is read as barbarian_spawn_chance but shows
// BARBARIAN_SPAW_MOD.
struct SKindRow
{
    int32_t index;
    const char* keyword;
    const char* textKey;
    bool percent;
    bool positiveIsGood;
    bool monthly;
};

TEST_F(ModifierKindsTest, RowsOfTheTable)
{
    // The sample takes both ends of the table and all four pairings of percent and positiveIsGood,
    // as in rows 0, 5, 11 and 139. Spellings are compared exactly, upper case included.
    const SKindRow rows[] = {
        {0, "build_cost", "BUILD_COST", true, false, false},
        {5, "tax_income", "TAX_INCOME", false, true, false},
        {11, "global_population_growth", "POPULATION_GROWTH", true, true, false},
        {28, "fort_level", "FORT_LEVEL", false, true, false},
        {34, "global_ship_recruit_speed", "SHIP_RECRUIT_SPEED", true, false, false},
        {54, "monthly_character_loyalty", "MONTHLY_CHARACTER_LOYALTY", false, true, true},
        {84, "militia_offensive", "MILITIA_OFFENSIVE_FIRE", true, true, false},
        {110, "martial", "MARTIAL_MOD", false, true, false},
        {115, "seduce_cost", "SEDUCE_COST", true, true, false},
        {116, "barbarian_spawn_chance", "BARBARIAN_SPAW_MOD", true, false, false},
        {119, "GIVE_FREE_HANDSTITLE", "GIVE_FREE_HANDSTITLE", true, false, false},
        {130, "monthly_populist_conviction", "MONTHLY_POPULIST_CONVICTION", false, true, true},
        {139, "pirate_spawn_chance", "MODIFIER_PIRATE_SPAWN_CHANCE", false, false, false},
    };
    for (const SKindRow& row : rows) {
        const CModifierKind& kind = GetModifierKind(row.index);
        // The stored id is turned back into its spelling, so the row does not depend on the number
        // the id happens to have.
        EXPECT_EQ(GetTokenText(kind.GetKeywordId()), row.keyword) << row.index;
        EXPECT_EQ(kind.GetTextKey(), row.textKey) << row.index;
        EXPECT_EQ(kind.IsPercent(), row.percent) << row.index;
        EXPECT_EQ(kind.IsPositiveGood(), row.positiveIsGood) << row.index;
        EXPECT_EQ(kind.IsMonthly(), row.monthly) << row.index;
    }
}

TEST_F(ModifierKindsTest, ExactlyNineKindsAreMonthly)
{
    std::set<int32_t> monthly;
    for (int32_t i = 0; i < GetModifierKindCount(); ++i)
        if (GetModifierKind(i).IsMonthly())
            monthly.insert(i);
    // Comparing the whole set catches an extra monthly kind as well as a lost one.
    EXPECT_EQ(monthly, (std::set<int32_t>{54, 55, 56, 57, 126, 127, 128, 129, 130}));
}

TEST_F(ModifierKindsTest, KeywordLookupFindsTheKindAndSharedTextKeysShareTheirName)
{
    const CModifierKind* kind = FindModifierKind(GetKeywordId("global_population_growth"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetIndex(), 11);
    EXPECT_EQ(kind->GetLocalisedName(), "Population growth");
    // Kinds 10 and 11 have different keywords but show one name, so a shown name cannot serve to
    // identify a kind.
    EXPECT_EQ(GetModifierKind(10).GetLocalisedName(), "Population growth");
    // A modifier block accepts icon, yet icon is no kind, so its id finds nothing.
    EXPECT_EQ(FindModifierKind(KEYWORD_ICON), nullptr);
    EXPECT_EQ(FindModifierKind(TOKEN_STRING), nullptr);
}

TEST_F(ModifierKindsTest, AMissingTextShowsItsKey)
{
    // The fixture installs no text for this key, so the name falls back to the key itself.
    EXPECT_EQ(GetModifierKind(137).GetLocalisedName(), "TYRANNY");
}

TEST_F(ModifierKindsTest, TechnologyKindsAreAppendedTwoPerTechnology)
{
    const char* technologies[] = {"siegecraft_tech", "seafaring_tech"};
    for (const char* technology : technologies) {
        const std::string investment = std::string(technology) + "_investment";
        const std::string cost = std::string(technology) + "_cost_modifier";
        // The current count is the position the new kind will take. It is asked again for the
        // second kind, so siegecraft_tech gets 140 and 141, and seafaring_tech 142 and 143.
        AddModifierKind(CModifierKind(investment, GetKeywordId(investment), GetModifierKindCount(), true, true, false));
        AddModifierKind(CModifierKind(cost, GetKeywordId(cost), GetModifierKindCount(), true, false, false));
    }
    ASSERT_EQ(GetModifierKindCount(), 140 + 2 * 2);
    EXPECT_EQ(GetModifierKind(142).GetTextKey(), "seafaring_tech_investment");
    EXPECT_EQ(GetModifierKind(143).GetIndex(), 143);
    EXPECT_FALSE(GetModifierKind(143).IsPositiveGood());
    const CModifierKind* found = FindModifierKind(FindKeywordId("siegecraft_tech_cost_modifier"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetIndex(), 141);
    EXPECT_GE(found->GetKeywordId(), FIRST_REGISTERED_ID);
}

TEST_F(ModifierKindsTest, TheKeywordLookupKeepsTheFirstKindOfAKeywordAndFollowsARebuiltTable)
{
    // Both kinds below get this id, at 140 and 141; the lookup must keep answering 140.
    const int32_t keywordId = GetKeywordId("shared_kind_keyword");
    AddModifierKind(CModifierKind("FIRST", keywordId, GetModifierKindCount(), false, true, false));
    AddModifierKind(CModifierKind("SECOND", keywordId, GetModifierKindCount(), false, true, false));
    ASSERT_NE(FindModifierKind(keywordId), nullptr);
    EXPECT_EQ(FindModifierKind(keywordId)->GetTextKey(), "FIRST");
    EXPECT_EQ(FindModifierKindIndex(keywordId), 140);
    EXPECT_EQ(FindModifierKind(-1), nullptr);
    EXPECT_EQ(FindModifierKind(keywordId + 1000000), nullptr);
    EXPECT_EQ(FindModifierKindIndex(-1), -1);
    EXPECT_EQ(FindModifierKindIndex(keywordId + 1000000), -1);
    EXPECT_EQ(FindModifierKindIndex(KEYWORD_ICON), -1);

    // Clearing must empty the keyword lookup too, and a rebuild brings back the built-in kinds but
    // not the two appended ones.
    ClearModifierKinds();
    EXPECT_EQ(FindModifierKind(keywordId), nullptr);
    EXPECT_EQ(FindModifierKind(KEYWORD_BUILD_COST), nullptr);
    EXPECT_EQ(FindModifierKindIndex(KEYWORD_BUILD_COST), -1);
    BuildModifierKinds();
    ASSERT_NE(FindModifierKind(KEYWORD_BUILD_COST), nullptr);
    // The addresses are compared to show that the lookup points into the rebuilt table, not at a
    // row of the cleared one.
    EXPECT_EQ(FindModifierKind(KEYWORD_BUILD_COST), &GetModifierKind(0));
    EXPECT_EQ(FindModifierKindIndex(KEYWORD_TAX_INCOME), 5);
    EXPECT_EQ(FindModifierKind(keywordId), nullptr);
    EXPECT_EQ(FindModifierKindIndex(keywordId), -1);
}

TEST_F(ModifierKindsTest, IndicesOutsideTheTableThrowAndClearingEmptiesIt)
{
    // 140 is the first index past the end. An index must be valid here, whereas an unknown keyword
    // id just gives null or -1.
    EXPECT_THROW(GetModifierKind(140), std::out_of_range);
    EXPECT_THROW(GetModifierKind(-1), std::out_of_range);
    // Building leaves a filled table alone but fills a cleared one again.
    ClearModifierKinds();
    EXPECT_EQ(GetModifierKindCount(), 0);
    BuildModifierKinds();
    EXPECT_EQ(GetModifierKindCount(), 140);
}
} // namespace
