// The rules of the overview, economy and diplomacy views that need no
// window: the population shares and the province order, the advice of the
// three views, the layout of the idea slots, the budget's figures and the
// order and colours of the nation list.

#include "engine/graphics/color.h"
#include "game/definitions/idea.h"
#include "game/interface/domestic/countryview.h"
#include "game/interface/domestic/diplomaticview.h"
#include "game/interface/domestic/economyview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The shares are thousandths and halves round up: 125 is 12.5 per cent and shows as 13%, while 499
// shows as 50%.
TEST(CountryViewRules, PopulationSharesShowAsWholePerCent)
{
    const struct
    {
        int32_t share;
        const char* shown;
    } cases[] = {
        {499, "50%"}, {500, "50%"}, {125, "13%"}, {456, "46%"}, {1000, "100%"}, {0, "0%"},
        // A province without population is marked -1 and shows no minus.
        {-1, "0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPercent(c.share), c.shown) << c.share;
}

// The list is sorted in place again and again, so each sort starts from the order the last one
// left. No column checked here holds two equal values, so the results don't depend on how ties
// fall.
TEST(CountryViewRules, ProvincesSortByBytesAndSharesLargestFirst)
{
    // The second field is what the citizens column sorts by, the third the freemen column, the
    // fifth the trade goods column. In Beta, -1 marks a province without population.
    std::vector<CProvinceListItem> items = {
        {"Zeta", 100, 500, 400, 3, 1}, {"alpha", 300, 300, 400, 1, 2}, {"\xC9lan", 200, 700, 100, 2, 3},
        {"Beta", -1, -1, -1, 0, 4}};
    // The list is captured by reference, so each call reads the order after the latest sort.
    const auto names = [&items] {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.name);
        return out;
    };
    // Upper case before lower case, bytes above 0x7F after every letter.
    SortProvinceItems(items, PROVINCE_COLUMN_NAME);
    // Bytes must compare as unsigned: 0xC9 as a signed char would be negative and would come first
    // instead of last.
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta", "Zeta", "alpha", "\xC9lan"}));
    SortProvinceItems(items, PROVINCE_COLUMN_CITIZENS);
    // Largest first gives 300, 200, 100, and the mark -1 falls to the end without a special case.
    EXPECT_EQ(names(), (std::vector<std::string>{"alpha", "\xC9lan", "Zeta", "Beta"}));
    SortProvinceItems(items, PROVINCE_COLUMN_FREEMEN);
    EXPECT_EQ(items.front().name, "\xC9lan");
    SortProvinceItems(items, PROVINCE_COLUMN_TRADE_GOODS);
    // Trade goods go the other way from the shares, lowest first: 0, 1, 2, 3.
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta", "alpha", "\xC9lan", "Zeta"}));
}

TEST(CountryViewRules, OverviewAdviceByFreeSlotsAndTheRulersGifts)
{
    const struct
    {
        // The columns stand as finesse, martial, charisma, but OverviewHintKey takes martial,
        // charisma, finesse. The call below reorders them by name, so a new row must follow this
        // line and not the function. A ruler of 3, 3, 3 is a wretch, a single 4 among them is
        // enough for the good advice, and a 2 beside higher values is named as the poor one.
        int32_t freeSlots, finesse, martial, charisma;
        const char* key;
    } cases[] = {
        {0, 3, 3, 3, "HINT_OVERVIEW_WRETCH"},
        {0, 4, 2, 5, "HINT_OVERVIEW_POOR_MARTIAL"},
        {0, 4, 4, 2, "HINT_OVERVIEW_POOR_CHARISMA"},
        {0, 2, 4, 4, "HINT_OVERVIEW_POOR_FINESSE"},
        {0, 3, 3, 4, "HINT_OVERVIEW_GOOD"},
        // A negative value is below every threshold.
        {0, 5, -1, 5, "HINT_OVERVIEW_POOR_MARTIAL"},
        // A free slot comes first, whatever the ruler.
        {1, 0, 0, 0, "HINT_OVERVIEW_FREE_IDEA"},
        {2, 9, 9, 9, "HINT_OVERVIEW_FREE_IDEA"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(OverviewHintKey(c.freeSlots, c.martial, c.charisma, c.finesse), c.key)
            << c.freeSlots << " " << c.finesse << " " << c.martial << " " << c.charisma;
}

// Each test gets its own groups and ideas, and the plans are compared by address: an expected idea
// or group must be this very member, not an equal copy.
class IdeaSlotPlanTest : public ::testing::Test
{
protected:
    IdeaSlotPlanTest()
        : m_none("none", 0), m_military("military_ideas", 1), m_economical("economical_ideas", 2),
          m_religious("religious_ideas", 3), m_civic("civic_ideas", 4), m_a(m_military, "a", 0), m_b(m_military, "b", 1),
          m_d(m_religious, "d", 2), m_e(m_economical, "e", 3)
    {
    }
    // The position in this list ties a group to its slot count: with {0, 2, 0, 0, 1} the military
    // group has two slots and the civic group one. The order here matches the groups' own indices
    // 0 to 4.
    std::vector<const CIdeaGroup*> Groups() const
    {
        return {&m_none, &m_military, &m_economical, &m_religious, &m_civic};
    }

    // Members are built in the order of declaration, so the groups must stay above the ideas,
    // whose constructors take them.
    CIdeaGroup m_none, m_military, m_economical, m_religious, m_civic;
    CIdea m_a, m_b, m_d, m_e;
};

TEST_F(IdeaSlotPlanTest, AnIdeaOfAnotherGroupTakesAnEmptySlotWithTheMismatchMark)
{
    // Two military slots and one civic; a military idea A and a religious D.
    const std::vector<SIdeaSlotPlan> plan = PlanIdeaSlots(Groups(), {0, 2, 0, 0, 1}, {&m_d, &m_a}, 100, 56);
    // ASSERT ends the test on a wrong size, as the lines below would otherwise read past the end.
    ASSERT_EQ(plan.size(), 3u);
    // Ideas of a slot's own group are placed first: A takes the first military slot although D was
    // passed before it. D's group has no slot, so D gets the first one left, the second military
    // slot.
    EXPECT_EQ(plan[0].idea, &m_a);
    EXPECT_EQ(plan[0].group, &m_military);
    // Each slot lies one step of 56 right of the last, across group borders too: 100, 156, 212.
    EXPECT_EQ(plan[0].x, 100);
    EXPECT_TRUE(plan[0].matched);
    EXPECT_EQ(plan[1].idea, &m_d);
    EXPECT_EQ(plan[1].group, &m_military);
    EXPECT_EQ(plan[1].x, 156);
    EXPECT_FALSE(plan[1].matched);
    // An empty slot has no idea but still its group, and counts as matched, so it bears no
    // mismatch mark.
    EXPECT_EQ(plan[2].idea, nullptr);
    EXPECT_EQ(plan[2].group, &m_civic);
    EXPECT_EQ(plan[2].x, 212);
    EXPECT_TRUE(plan[2].matched);
}

TEST_F(IdeaSlotPlanTest, IdeasFillingTheirGroupsAreAllMatchedAndExtrasAreLeftOut)
{
    // E is passed first but comes out second: the groups' order sets the layout, not the order of
    // the ideas.
    const std::vector<SIdeaSlotPlan> exact = PlanIdeaSlots(Groups(), {0, 1, 1, 0, 0}, {&m_e, &m_a}, 0, 10);
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(exact[0].idea, &m_a);
    EXPECT_EQ(exact[1].idea, &m_e);
    EXPECT_TRUE(exact[0].matched && exact[1].matched);
    // Three ideas for one slot: the group's own stays, the others get none.
    const std::vector<SIdeaSlotPlan> crowded = PlanIdeaSlots(Groups(), {0, 1, 0, 0, 0}, {&m_d, &m_b, &m_e}, 0, 10);
    ASSERT_EQ(crowded.size(), 1u);
    EXPECT_EQ(crowded[0].idea, &m_b);
    // No slots at all: nothing to lay out.
    EXPECT_TRUE(PlanIdeaSlots(Groups(), {}, {&m_a}, 0, 10).empty());
}

TEST(EconomyViewRules, BudgetValuesAndTheBalance)
{
    // The values are thousandths shown with two decimals, so 1500 is 1.50; zero alone is a bare 0.
    EXPECT_EQ(FormatBudgetValue(0), "0");
    EXPECT_EQ(FormatBudgetValue(1500), "1.50");
    EXPECT_EQ(FormatBudgetValue(-250), "-0.25");
    // At zero no colour; below red, above green; the currency sign ends it.
    const std::string zero = FormatBalance(3.0f, 3.0f);
    // The byte 0xA7 starts a colour code, so its absence means that the text is uncoloured.
    EXPECT_EQ(zero.find('\xA7'), std::string::npos) << zero;
    // The last five bytes are the four of 0.00 and the one-byte currency sign. On a text shorter
    // than five bytes substr would throw.
    EXPECT_EQ(zero.substr(zero.size() - 5), "0.00\xA4");
    // The balance is the first value less the second: 1 - 3.5 = -2.50. A gain gets no plus sign,
    // since the number follows the colour code directly.
    EXPECT_NE(FormatBalance(1.0f, 3.5f).find("\xA7R-2.50\xA4"), std::string::npos);
    EXPECT_NE(FormatBalance(12.25f, 2.0f).find("\xA7G10.25\xA4"), std::string::npos);
}

TEST(EconomyViewRules, AdviceByTheShareOfIncome)
{
    // The base figures give no cause for advice: an income of 100.000 in thousandths and two
    // provinces whose slave shares sum to 1.0, a mean of 0.5. Each case changes only the figures
    // it is about.
    const auto with = [](auto change) {
        SEconomyFigures figures;
        figures.totalIncome = 100000;
        figures.provinces = 2;
        figures.slaveShares = 1.0f;
        change(figures);
        // As a std::string the key is compared by its text; two char pointers would be compared by
        // address.
        return std::string(EconomyHintKey(figures));
    };
    // The ratio is in thousandths and cut, not rounded: 95099 of 100000 is 950.99 and gives 950.
    EXPECT_EQ(BudgetRatio(95099, 100000), 950);
    EXPECT_EQ(BudgetRatio(95100, 100000), 951);
    // Without income there is nothing to divide by; -1 lies below every real share.
    EXPECT_EQ(BudgetRatio(5, 0), -1);
    EXPECT_EQ(BudgetRatio(int64_t{4000000000}, 1000), 2147483647) << "held to 32 bits";
    // The rows sit on both sides of a limit where they can: a ratio of 950 is still good and 951
    // warns, and an army at exactly 70% lets the fleet's advice through. One free route beside
    // three held is good, beside two it is not. The few slaves are 0.3 over two provinces, a mean
    // of 0.15.
    const struct
    {
        const char* name;
        std::function<void(SEconomyFigures&)> change;
        const char* key;
    } cases[] = {
        {"95.099 of 100 spent", [](SEconomyFigures& f) { f.totalExpense = 95099; }, "HINT_ECONOMY_GOOD"},
        {"95.1 of 100 spent", [](SEconomyFigures& f) { f.totalExpense = 95100; }, "HINT_ECONOMY_EXPENSE_WARNING"},
        {"3 routes held, 1 free", [](SEconomyFigures& f) { f.heldRoutes = 3, f.freeRoutes = 1; }, "HINT_ECONOMY_GOOD"},
        {"2 routes held, 1 free", [](SEconomyFigures& f) { f.heldRoutes = 2, f.freeRoutes = 1; },
         "HINT_ECONOMY_FREE_TRADE_ROUTES"},
        {"army exactly 70%, fleet 41%", [](SEconomyFigures& f) { f.army = 70000, f.fleet = 41000; },
         "HINT_ECONOMY_HIGH_NAVY"},
        {"army 70.1%", [](SEconomyFigures& f) { f.army = 70100; }, "HINT_ECONOMY_HIGH_ARMY"},
        {"tribute 25.1%", [](SEconomyFigures& f) { f.tribute = 25100; }, "HINT_ECONOMY_TRIBUTE"},
        {"few slaves", [](SEconomyFigures& f) { f.slaveShares = 0.3f; }, "HINT_ECONOMY_SLAVES"},
        {"no income", [](SEconomyFigures& f) { f.totalIncome = 0, f.totalExpense = 5000, f.army = 5000; },
         "HINT_ECONOMY_GOOD"},
        {"no provinces", [](SEconomyFigures& f) { f.provinces = 0, f.slaveShares = 0.0f; }, "HINT_ECONOMY_GOOD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with(c.change), c.key) << c.name;
}

TEST(DiplomaticViewRules, AdviceThresholdsAndScores)
{
    // With every cause present the war wins, and without it the threat; the figures count only
    // after both. The limits 250 and 15 must be exceeded, not just reached, and -50 in the last
    // place is still good.
    EXPECT_STREQ(DiplomacyHintKey(true, true, 900.0f, 90.0f, -90.0f), "HINT_DIPLOMACY_BAD_WAR");
    EXPECT_STREQ(DiplomacyHintKey(false, true, 900.0f, 90.0f, -90.0f), "HINT_DIPLOMACY_THREAT");
    EXPECT_STREQ(DiplomacyHintKey(false, false, 250.0f, 0.0f, 0.0f), "HINT_DIPLOMACY_GOOD");
    EXPECT_STREQ(DiplomacyHintKey(false, false, 250.5f, 0.0f, 0.0f), "HINT_DIPLOMACY_TARGET");
    EXPECT_STREQ(DiplomacyHintKey(false, false, 0.0f, 15.0f, 0.0f), "HINT_DIPLOMACY_GOOD");
    EXPECT_STREQ(DiplomacyHintKey(false, false, 0.0f, 15.5f, 0.0f), "HINT_DIPLOMACY_TRIBUTE");
    EXPECT_STREQ(DiplomacyHintKey(false, false, 0.0f, 0.0f, -60.0f), "HINT_DIPLOMACY_BAD");
    EXPECT_STREQ(DiplomacyHintKey(false, false, 0.0f, 0.0f, -50.0f), "HINT_DIPLOMACY_GOOD");

    // Equal strengths give the whole 200 less the relation; twice or half
    // as strong halve it; the rivals add 100; no strength, no target.
    EXPECT_FLOAT_EQ(TargetScore(-50.0f, false, 10.0f, 10.0f), 250.0f);
    EXPECT_FLOAT_EQ(TargetScore(0.0f, false, 20.0f, 10.0f), 100.0f);
    EXPECT_FLOAT_EQ(TargetScore(0.0f, false, 10.0f, 20.0f), 100.0f);
    EXPECT_FLOAT_EQ(TargetScore(0.0f, true, 10.0f, 10.0f), 300.0f);
    EXPECT_FLOAT_EQ(TargetScore(0.0f, false, 0.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(TargetScore(0.0f, false, 10.0f, 0.0f), 0.0f);

    // 100/10 + 2 x 5 - 0 - 20/10 + 5 x 1 - 5 x 0, times at most 3.
    EXPECT_FLOAT_EQ(TributeScore(100.0f, 5, true, 20.0f, 1.0f, 0.0f, 10.0f, 10.0f), 23.0f);
    // Nine times the strength counts as three: 23 x 3 = 69.
    EXPECT_FLOAT_EQ(TributeScore(100.0f, 5, true, 20.0f, 1.0f, 0.0f, 90.0f, 10.0f), 69.0f);
    // The -4 adds nothing instead of taking 8 away, the false costs 50, and a last strength of
    // zero gives the full factor 3: (10 - 50) x 3 = -120.
    EXPECT_FLOAT_EQ(TributeScore(100.0f, -4, false, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f), (10.0f - 50.0f) * 3.0f);
    // isinf accepts either sign, so only the infinity is fixed here.
    EXPECT_TRUE(std::isinf(TributeScore(0.0f, 0, true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(DiplomaticViewRules, RelationsColourAndOrderTheList)
{
    // Only red, green and blue are compared; the fourth value, alpha, is left out.
    const auto near = [](const CColor& colour, float r, float g, float b) {
        const auto rgba = colour.GetRGBA();
        return std::fabs(rgba[0] - r) < 1e-5f && std::fabs(rgba[1] - g) < 1e-5f && std::fabs(rgba[2] - b) < 1e-5f;
    };
    // Red and green trade places along the range and are equal at 0; blue is 0 there and 0.5 at
    // both ends.
    EXPECT_TRUE(near(RelationColor(0), 0.5f, 0.5f, 0.0f));
    EXPECT_TRUE(near(RelationColor(-200), 1.0f, 0.0f, 0.5f));
    EXPECT_TRUE(near(RelationColor(200), 0.0f, 1.0f, 0.5f));
    // Beyond the range the share is held to 0..1.
    EXPECT_TRUE(near(RelationColor(900), 0.0f, 1.0f, 0.5f));
    EXPECT_TRUE(near(RelationColor(-900), 1.0f, 0.0f, 0.5f));

    // Relations 5, -3 and 5 in that order; equal ones keep their order.
    const auto order = [](bool descending) {
        std::vector<CNationListItem> items;
        const CRelationSort sort(descending, CRelationSort::RELATION);
        // The first pair spells out the type, which the bare braces after it take over. All tags
        // share the text AAA, so the index alone tells the nations apart.
        for (const auto& [index, relation] : {std::pair{1, 5.0f}, {2, -3.0f}, {3, 5.0f}})
            InsertNation(items, {CCountryTag("AAA", index), relation}, sort);
        std::vector<int32_t> indices;
        for (const auto& item : items)
            indices.push_back(item.tag.GetIndex());
        return indices;
    };
    EXPECT_EQ(order(false), (std::vector<int32_t>{2, 1, 3}));
    // Descending is not the ascending list reversed, which would be 3, 1, 2: the equal nations 1
    // and 3 stay in the order of insertion.
    EXPECT_EQ(order(true), (std::vector<int32_t>{1, 3, 2}));
}
} // namespace
