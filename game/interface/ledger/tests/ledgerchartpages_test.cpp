// What the ledger's graph, pie and technology pages show, on the sample
// countries (ALD, EAS and NOR hold ten provinces each, RED and WES none):
// the countries of each graph mode, the graph's bounds and axis texts, the
// pies of the player's provinces, and the technology blocks' values.

#include "game/country/tests/economysupport.h"

#include "engine/gui/graphdata.h"
#include "engine/script/idtables.h"
#include "game/definitions/culture.h"
#include "game/definitions/modifierkind.h"
#include "game/map/province.h"
#include "game/history/statistics.h"
#include "game/interface/ledger/ledgerchartpages.h"
#include "game/interface/ledger/ledgerpages.h"
#include "game/military/war.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::vector<CColor> COLOURS = {CColor(1, 1, 1, 1), CColor(1, 0, 0, 1), CColor(1, 1, 0, 1)};

std::vector<std::string> Letters(const CGraphCountries& countries)
{
    std::vector<std::string> letters;
    for (const auto& [tag, name] : countries)
        letters.push_back(tag);
    return letters;
}

CStatisticsSet Set(const std::string& name, const std::vector<int32_t>& values, const std::vector<int32_t>& years)
{
    CStatisticsSet set;
    for (size_t i = 0; i < values.size(); ++i)
        set.AddValue(name, values[i], years[i]);
    return set;
}

class LedgerChartPagesTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
    }
    void TearDown() override
    {
        FreeIdTables();
        EconomyTest::TearDown();
    }
};
} // namespace

TEST_F(LedgerChartPagesTest, TheGraphModesChooseTheCountriesBesideThePlayer)
{
    // No war: the player alone, first and white.
    const CGraphCountries enemies = GetGraphCountries(Country("ALD"), 3);
    EXPECT_EQ(Letters(enemies), std::vector<std::string>{"ALD"});
    CWar war;
    war.AddAttacker(Tag("ALD"));
    war.AddDefender(Tag("NOR"));
    war.AddDefender(Tag("RED"));
    // A country without land is no enemy on the graph.
    EXPECT_EQ(Letters(GetGraphCountries(Country("ALD"), 3)), (std::vector<std::string>{"ALD", "NOR"}));
    // Equal counts: the later country of the table first; none without land.
    EXPECT_EQ(Letters(GetGraphCountries(Country("ALD"), 1)), (std::vector<std::string>{"ALD", "NOR", "EAS"}));
    Province(1).SetOwner(Tag("EAS"), CDate(), false, false);
    EXPECT_EQ(Letters(GetGraphCountries(Country("ALD"), 1)), (std::vector<std::string>{"ALD", "EAS", "NOR"}));
}

TEST_F(LedgerChartPagesTest, TheBoundsRoundToFourStepsAndTheTextsMarkThem)
{
    const CGraphCountries player = {{"ALD", "Aldmoor"}};
    const auto graph = BuildStatisticsGraph(Set("ALD", {5, 20, 37}, {2, 5, 9}), player, COLOURS, 640, 400);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetYBottom(), 4);
    EXPECT_EQ(graph->GetYTop(), 40);
    EXPECT_EQ(graph->GetXLeft(), 2);
    EXPECT_EQ(graph->GetXRight(), 10);
    EXPECT_EQ(graph->GetYLabels(), (std::vector<std::string>{"40", "31", "22", "13"}));
    EXPECT_EQ(graph->GetXLabels(), (std::vector<std::string>{"4", "6", "8", "10"}));
    ASSERT_EQ(graph->GetSeries().size(), 1u);
    EXPECT_EQ(graph->GetSeries()[0].colour, COLOURS[0].ToArgb()) << "the player is drawn white";
    EXPECT_EQ(graph->GetSeries()[0].screenPoints.front(), (CGraphSeries::Point{0, 388}));
}

TEST_F(LedgerChartPagesTest, AFirstYearGraphAndAMissingSeriesStayDrawable)
{
    // Every point in one year, every value one multiple of 4: both spans
    // are 0 and the points lie in the middle.
    const CGraphCountries countries = {{"ALD", "Aldmoor"}, {"EAS", "Eastfold"}, {"NOR", "Northreach"}};
    CStatisticsSet set = Set("ALD", {8}, {480});
    set.AddValue("NOR", 8, 480);
    const auto graph = BuildStatisticsGraph(set, countries, COLOURS, 640, 400);
    ASSERT_NE(graph, nullptr);
    // Eastfold keeps no series: it is left out, not drawn with another's.
    ASSERT_EQ(graph->GetSeries().size(), 2u);
    EXPECT_EQ(graph->GetSeries()[1].name, "Northreach");
    EXPECT_EQ(graph->GetSeries()[1].colour, COLOURS[2].ToArgb()) << "the colour follows the country's place";
    for (const CGraphSeries& series : graph->GetSeries())
        EXPECT_EQ(series.screenPoints, (std::vector<CGraphSeries::Point>{{320, 200}}));
    for (const std::string& label : graph->GetYLabels())
        EXPECT_EQ(label, "8");
    EXPECT_EQ(BuildStatisticsGraph(CStatisticsSet(), countries, COLOURS, 640, 400), nullptr);
}

TEST_F(LedgerChartPagesTest, ThePiesOfTheProvinces)
{
    CCountry& aldmoor = Country("ALD");
    // Without people in its provinces a country has no pies.
    for (const int32_t id : aldmoor.GetOwnedProvinces())
        for (int32_t index = 0; index < 3; ++index)
            Province(id).SetPopulation(index, CFixedPoint());
    EXPECT_TRUE(BuildPieEntries(aldmoor, COLOURS).empty());
    EXPECT_TRUE(BuildPieEntries(Country("RED"), COLOURS).empty()) << "no land, no pies";

    // Nine provinces of 99 people of the primary culture, one of 9 of
    // another: 9 / 900 is 1 %, which goes to the primary culture.
    const CCulture& primary = aldmoor.GetPrimaryCulture();
    const CCulture* other = nullptr;
    for (const CCultureGroup* group : GetCultureDatabase().GetElements())
        for (const CCulture* culture : group->GetCultures())
            if (other == nullptr && culture != &primary)
                other = culture;
    ASSERT_NE(other, nullptr);
    bool first = true;
    for (const int32_t id : aldmoor.GetOwnedProvinces()) {
        Province(id).SetCulture(first ? *other : primary);
        Province(id).SetPopulation(0, CFixedPoint::FromThousandths(first ? 9000 : 99000));
        first = false;
    }
    const auto pies = BuildPieEntries(aldmoor, COLOURS);
    ASSERT_EQ(pies.size(), 4u);
    ASSERT_EQ(pies[2].size(), 1u);
    EXPECT_EQ(pies[2][0].label, primary.GetLocalisedName());
    EXPECT_EQ(pies[2][0].percent, 100);
    EXPECT_EQ(pies[2][0].colour.ToArgb(), COLOURS[1].ToArgb()) << "the cultures start with red";
    int32_t cores = 0;
    for (const int32_t id : aldmoor.GetOwnedProvinces())
        cores += aldmoor.GetCoreProvinces().Contains(id) ? 1 : 0;
    ASSERT_EQ(pies[3].size(), 2u);
    EXPECT_EQ(pies[3][0].percent, cores * 100 / aldmoor.GetOwnedProvinces().GetCount());
    EXPECT_EQ(pies[3][0].percent + pies[3][1].percent, 100);
}

TEST_F(LedgerChartPagesTest, PastEightSharesTheEighthTakesTheRest)
{
    // Nine goods: seven of their own, then the rest; equal shares in the
    // order of their names.
    const std::map<std::string, float> nine = {{"a", 10}, {"b", 20}, {"c", 10}, {"d", 5}, {"e", 15},
                                               {"f", 10}, {"g", 10}, {"h", 12}, {"i", 8}};
    const auto folded = FoldSlices(nine);
    std::vector<std::string> names;
    for (const auto& [name, value] : folded)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "e", "h", "a", "c", "f", "g", LedgerText("LEDGER_OTHER")}));
    EXPECT_FLOAT_EQ(folded.back().second, 13.0f) << "8 and 5";
    // Eight keep their own slices.
    std::map<std::string, float> eight = nine;
    eight.erase("i");
    EXPECT_EQ(FoldSlices(eight).size(), 8u);
    EXPECT_EQ(FoldSlices(eight).back().first, "d");
}

TEST_F(LedgerChartPagesTest, TheTechnologyValuesAreWrittenAsTheirKindsAsk)
{
    struct SCase
    {
        std::string shown;
        std::string expected;
    };
    const SCase cases[] = {
        {HundredfoldText(50 + 25, true), "7.5%"}, // militia discipline 0.05 with discipline 0.025
        {HundredfoldText(-100, true), "-10%"},   // build cost -0.1
        {TwoDecimalsText(-1000, "%"), "-1.00%"}, // revolt risk -1
        {TwoDecimalsText(3500, ""), "3.50"},     // morale 3.5
        {HundredfoldText(0, true), "0%"},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(test.shown, test.expected);
    // The lines name the kinds by their place in the table of kinds.
    const std::pair<int32_t, const char*> kinds[] = {{12, "LAND_MORALE"},  {83, "MILITIA_DISCIPLINE"},
                                                     {0, "BUILD_COST"},    {4, "GLOBAL_REVOLT_RISK"},
                                                     {48, "DISCIPLINE"},   {40, "MODIFIER_GLOBAL_TRADE_ROUTES"},
                                                     {109, "TRIREME_DEFENSIVE_FIRE"}};
    for (const auto& [index, key] : kinds)
        EXPECT_EQ(GetModifierKind(index).GetTextKey(), key) << index;
    const std::vector<CLedgerBlock> blocks = BuildTechnologyBlocks(Country("ALD"));
    ASSERT_EQ(blocks.size(), 4u);
    const size_t lines[] = {26, 6, 7, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(blocks[i].texts.size(), 2 * lines[i]) << i;
        EXPECT_EQ(blocks[i].names.size(), blocks[i].texts.size()) << i;
    }
    EXPECT_EQ(blocks[2].names[10], "40");
    EXPECT_EQ(blocks[2].texts[13].back(), '%') << "the revolt risk always shows a percent";
}
