// The rules of the military, religion and technology views that need no
// window: morale in per cent, the sliders' levels and when closing posts,
// the military advice, the omen chance and religion power as shown, the
// religion list's order, the research bar, the leaders' terms, the research
// advice and the provinces of the research tooltip.

#include "game/interface/domestic/militaryview.h"
#include "game/interface/domestic/religionview.h"
#include "game/interface/domestic/technologyview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

TEST(MilitaryViewRules, MoraleIsAShareOfTheMaximumNeverAbove100)
{
    const struct
    {
        int32_t morale, maximum, percent;
    } cases[] = {
        {1500, 2000, 75}, {2000, 2000, 100},
        // Above the country's maximum the unit's own morale is the top.
        {2500, 2000, 100}, {0, 2000, 0}, {1999, 2000, 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoralePercent(Fixed(c.morale), Fixed(c.maximum)), c.percent) << c.morale << "/" << c.maximum;
}

TEST(MilitaryViewRules, SlidersPostOnlyAChangeAboveFiveThousandths)
{
    EXPECT_EQ(SliderToLevel(100.0f), 1000);
    EXPECT_EQ(SliderToLevel(60.0f), 600);
    EXPECT_EQ(SliderToLevel(99.6f), 996);
    // Outside the range, whatever the interface file lets the slider do.
    EXPECT_EQ(SliderToLevel(150.0f), 1000);
    EXPECT_EQ(SliderToLevel(-20.0f), 0);
    const struct
    {
        int32_t land, naval, newLand, newNaval;
        bool posts;
    } cases[] = {
        {1000, 1000, 600, 1000, true},
        // A move of 0.4 per cent, and one of exactly 5 thousandths.
        {1000, 1000, 996, 1000, false}, {1000, 1000, 995, 1000, false}, {1000, 1000, 994, 1000, true},
        {500, 500, 500, 506, true}, {500, 500, 500, 500, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaintenanceChanged(c.land, c.naval, c.newLand, c.newNaval), c.posts) << c.newLand << " " << c.newNaval;
}

TEST(MilitaryViewRules, AdviceInItsOrder)
{
    const auto key = [](const SMilitaryFigures& figures, float* factor = nullptr) {
        float shown = 0.0f;
        const std::string text = MilitaryHintKey(figures, shown);
        if (factor != nullptr)
            *factor = shown;
        return text;
    };
    SMilitaryFigures calm;
    calm.units = 4;
    calm.ownArmy = 10.0f;
    calm.ownShips = 5.0f;
    calm.regiments = 10;
    calm.ships = 5;
    EXPECT_EQ(key(calm), "HINT_MILITARY_GOOD");
    // One of four without a commander is a quarter, not more; two are.
    SMilitaryFigures leaders = calm;
    leaders.withoutCommander = 1;
    EXPECT_EQ(key(leaders), "HINT_MILITARY_GOOD");
    leaders.withoutCommander = 2;
    EXPECT_EQ(key(leaders), "HINT_MILITARY_LACK_LEADERS");
    // A neighbour 10 % stronger is no threat, 25 % is.
    SMilitaryFigures army = calm;
    army.neighbourArmy = 11.0f;
    EXPECT_EQ(key(army), "HINT_MILITARY_GOOD");
    army.neighbourArmy = 12.5f;
    float factor = 0.0f;
    EXPECT_EQ(key(army, &factor), "HINT_MILITARY_THREAT");
    EXPECT_FLOAT_EQ(factor, 25.0f);
    // No ships of our own against two: more than one ship between us; one
    // ship is not.
    SMilitaryFigures navy = calm;
    navy.ownShips = 0.0f;
    navy.ships = 0;
    navy.neighbourShips = 2.0f;
    EXPECT_EQ(key(navy, &factor), "HINT_NAVY_THREAT");
    EXPECT_NEAR(factor, 19900.0f, 1.0f);
    navy.neighbourShips = 1.0f;
    EXPECT_EQ(key(navy), "HINT_MILITARY_GOOD");
    // Low maintenance counts with two regiments, not with one.
    SMilitaryFigures upkeep = calm;
    upkeep.landMaintenance = 499;
    upkeep.regiments = 2;
    EXPECT_EQ(key(upkeep), "HINT_MILITARY_ARMY_MAINT");
    upkeep.regiments = 1;
    EXPECT_EQ(key(upkeep), "HINT_MILITARY_GOOD");
    upkeep.navalMaintenance = 499;
    EXPECT_EQ(key(upkeep), "HINT_MILITARY_NAVY_MAINT");
}

TEST(ReligionViewRules, ChanceAndPowerInPerCent)
{
    const struct
    {
        int32_t chance;
        const char* shown;
    } chances[] = {{350, "35"}, {950, "90"}, {-200, "0"}, {900, "90"}, {0, "0"}};
    for (const auto& c : chances)
        EXPECT_EQ(FormatOmenChance(Fixed(c.chance)), c.shown) << c.chance;
    EXPECT_EQ(FormatReligionPower(Fixed(100)), "10");
    EXPECT_EQ(FormatReligionPower(Fixed(0)), "0");
    EXPECT_EQ(FormatReligionPower(Fixed(253)), "25.3");
}

TEST(ReligionViewRules, InsertionKeepsTheOrderOfEqualItems)
{
    const auto keys = [](const CReligionSort& sort, std::vector<CReligionListItem> added) {
        std::vector<CReligionListItem> items;
        for (CReligionListItem& item : added)
            sort.Insert(items, item);
        std::vector<std::string> order;
        for (const CReligionListItem& item : items)
            order.push_back(item.key);
        return order;
    };
    // Powers 3, 7 and 7: the first 7 before the second.
    EXPECT_EQ(keys(CReligionSort(true, 1), {{"three", 0, 0, 3}, {"seven", 0, 0, 7}, {"other", 0, 0, 7}}),
              (std::vector<std::string>{"seven", "other", "three"}));
    // By key, byte by byte, a prefix first.
    EXPECT_EQ(keys(CReligionSort(false, 0), {{"b"}, {"a"}, {"ab"}}), (std::vector<std::string>{"a", "ab", "b"}));
    // Provinces and nations, the most first; an unknown mode is power.
    EXPECT_EQ(keys(CReligionSort(true, 2), {{"x", 5, 1, 0}, {"y", 1, 9, 0}}), (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(keys(CReligionSort(true, 3), {{"x", 5, 1, 0}, {"y", 1, 9, 0}}), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(keys(CReligionSort(true, 9), {{"x", 0, 0, 1}, {"y", 0, 0, 2}}), (std::vector<std::string>{"y", "x"}));
}

TEST(TechnologyViewRules, TheResearchBarAndTheLeadersTerm)
{
    EXPECT_EQ(TechProgressImage(Fixed(1500), Fixed(2000)), 75);
    EXPECT_EQ(TechProgressImage(Fixed(0), Fixed(2000)), 0);
    // At the last level nothing costs: the bar is full, no division.
    EXPECT_EQ(TechProgressImage(Fixed(0), Fixed(0)), 100);
    EXPECT_EQ(TechProgressImage(Fixed(500), Fixed(0)), 100);
    EXPECT_EQ(TermMonths(Fixed(12000)), 12);
    EXPECT_EQ(TermMonths(Fixed(2500)), 2);
}

TEST(TechnologyViewRules, AdviceAndTheProvincesThatResearch)
{
    EXPECT_STREQ(TechnologyHintKey(true, 3.0f, 3), "HINT_TECH_LACK_LEADERS");
    EXPECT_STREQ(TechnologyHintKey(false, 0.5f, 3), "HINT_TECH_CITIZENS");
    EXPECT_STREQ(TechnologyHintKey(false, 0.6f, 3), "HINT_TECH_GOOD");
    // Without provinces there is no share to weigh.
    EXPECT_STREQ(TechnologyHintKey(false, 0.0f, 0), "HINT_TECH_GOOD");

    // 30 provinces: the 21 best, highest first; 25 points is yellow, 10 red.
    std::vector<SResearchLine> lines;
    for (int32_t i = 0; i < 30; ++i)
        lines.push_back({"P" + std::to_string(i), 100 * i});
    lines[0].points = 25000;
    lines[1].points = 10000;
    lines[29].points = 30000;
    const std::string text = FormatResearchLines(lines);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
    EXPECT_EQ(text.rfind("P29: +\xA7G" "30.00\xA7W\n", 0), 0u) << text;
    EXPECT_NE(text.find("P0: +\xA7Y" "25.00"), std::string::npos);
    EXPECT_NE(text.find("P1: +\xA7R" "10.00"), std::string::npos);
    EXPECT_EQ(text.find("P2:"), std::string::npos) << "0.2 points is not among the best 21";
    EXPECT_TRUE(FormatResearchLines({}).empty());
}
} // namespace
