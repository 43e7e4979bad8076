// The ledger's statistics series: points added by name, the lookups the
// graphs make, and the save block in both token forms, with the bounds a
// save from outside meets.
#include "game/history/statistics.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

namespace
{
using Values = std::vector<int32_t>;

std::string Text(const CPersistent& object)
{
    return scripttest::WriteText(object);
}

// AddValue takes the name, the value and then the year, so 120 is a y value and 480 its x value.
// Both lists grow together, which keeps a value and its year at the same index.
TEST(StatisticsSetTest, PointsJoinTheSeriesOfTheirNameAndANewNameStartsASeriesAtTheEnd)
{
    CStatisticsSet set;
    EXPECT_FALSE(set.HasSeries());
    set.AddValue("ALD", 120, 480);
    set.AddValue("EAS", -12, 480);
    set.AddValue("ALD", 132, 481);
    // Names compare exactly: another case is another series.
    set.AddValue("ald", 7, 481);
    ASSERT_TRUE(set.HasSeries());
    ASSERT_EQ(set.GetSeries().size(), 3u);
    EXPECT_EQ(set.GetSeries()[0].GetName(), "ALD");
    EXPECT_EQ(set.GetSeries()[2].GetName(), "ald");
    EXPECT_EQ(set.GetYValues("ALD"), (Values{120, 132}));
    EXPECT_EQ(set.GetXValues("ALD"), (Values{480, 481}));
    EXPECT_EQ(set.GetYValues("EAS"), (Values{-12}));
    // A name no series has reads the first series.
    EXPECT_EQ(set.GetYValues("NOR"), (Values{120, 132}));
    EXPECT_EQ(set.GetXValues("NOR"), (Values{480, 481}));
    // Clearing removes the series themselves, not just their points.
    set.Clear();
    EXPECT_FALSE(set.HasSeries());
}

// The exact text is fixed here: values before years, the name last, and the series in the order
// they were first added, not sorted by name.
TEST(StatisticsSetTest, TheBlockListsEachSeriesWithItsValuesYearsAndName)
{
    CStatisticsSet set;
    set.AddValue("ALD", 120, 480);
    set.AddValue("ALD", 132, 481);
    set.AddValue("EAS", -12, 480);
    EXPECT_EQ(Text(set), "ledger_data={\n"
                         "ledger_data_y={\n    120 132 }\n"
                         "ledger_data_x={\n    480 481 }\n"
                         "name=\"ALD\"\n}\n"
                         "ledger_data={\n"
                         "ledger_data_y={\n    -12 }\n"
                         "ledger_data_x={\n    480 }\n"
                         "name=\"EAS\"\n}\n");
    // A series without points writes its name alone.
    EXPECT_EQ(Text(CStatisticsSeries()), "name=\"Empty\"\n");
}

// The parameter picks the token form: true is binary, false is text.
class StatisticsRoundTripTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(StatisticsRoundTripTest, ASetReadBackHoldsTheSameSeriesInTheSameOrder)
{
    CStatisticsSet set;
    // The values are chosen to cover signs: NOR runs from -20 to -16, ALD from 960 to 968. The two
    // are added in turn, so reading back must also keep interleaved series apart.
    for (int32_t year = 480; year < 485; ++year) {
        set.AddValue("NOR", year - 500, year);
        set.AddValue("ALD", year * 2, year);
    }
    // A series with the single value 0, so that a zero is not lost and series of different lengths
    // stand side by side.
    set.AddValue("RED", 0, 484);
    CStatisticsSet read;
    scripttest::RoundTrip(set, read, GetParam());
    ASSERT_EQ(read.GetSeries().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.GetSeries()[i].GetName(), set.GetSeries()[i].GetName());
        EXPECT_EQ(read.GetSeries()[i].GetValues(), set.GetSeries()[i].GetValues());
        EXPECT_EQ(read.GetSeries()[i].GetYears(), set.GetSeries()[i].GetYears());
    }
    // The written text is compared as well, which covers the whole block and not just the three
    // lists above.
    EXPECT_EQ(Text(read), Text(set));
}

INSTANTIATE_TEST_SUITE_P(BothForms, StatisticsRoundTripTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

TEST(StatisticsSeriesTest, WhatABlockLacksStaysEmptyAndUnknownKeysArePassedOver)
{
    CStatisticsSet set;
    // Keys count only at their own level. The name "X" inside "other" must not become the name of
    // the series, and the ledger_data inside "stray" must not become a third series.
    scripttest::ReadText(set, "ledger_data = { ledger_data_x = { 480 481 } other = { name = \"X\" } }\n"
                              "stray = { ledger_data = { name = \"NO\" } }\n"
                              "ledger_data = { name = \"EAS\" ledger_data_y = { 5 six 7 } }\n");
    ASSERT_EQ(set.GetSeries().size(), 2u);
    // Without a name the series keeps "Empty"; without values its lists differ in length.
    EXPECT_EQ(set.GetSeries()[0].GetName(), "Empty");
    EXPECT_EQ(set.GetSeries()[0].GetYears(), (Values{480, 481}));
    EXPECT_TRUE(set.GetSeries()[0].GetValues().empty());
    // A word in a list is read as a number: 0.
    EXPECT_EQ(set.GetSeries()[1].GetName(), "EAS");
    EXPECT_EQ(set.GetSeries()[1].GetValues(), (Values{5, 0, 7}));
}

TEST(StatisticsSeriesTest, ASaveCannotGrowAListOrASetWithoutBound)
{
    platformtest::CLogCapture log;
    std::string numbers;
    // Five numbers more than a series may hold; those past MAX_POINTS are dropped.
    for (size_t i = 0; i < CStatisticsSeries::MAX_POINTS + 5; ++i)
        numbers += "1 ";
    CStatisticsSeries series;
    scripttest::ReadText(series, "ledger_data_y = { " + numbers + "} name = \"ALD\"\n");
    EXPECT_EQ(series.GetValues().size(), CStatisticsSeries::MAX_POINTS);
    // The name comes after the overlong list, so finding it shows that the rest of the list was
    // consumed and reading went on in step.
    EXPECT_EQ(series.GetName(), "ALD");

    std::string blocks;
    for (size_t i = 0; i < CStatisticsSet::MAX_SERIES + 3; ++i)
        blocks += "ledger_data = { name = \"S" + std::to_string(i) + "\" }\n";
    CStatisticsSet set;
    scripttest::ReadText(set, blocks);
    EXPECT_EQ(set.GetSeries().size(), CStatisticsSet::MAX_SERIES);
    // The first blocks are kept and the last three refused: names count from S0, so the last one
    // kept is MAX_SERIES - 1.
    EXPECT_EQ(set.GetSeries().back().GetName(), "S" + std::to_string(CStatisticsSet::MAX_SERIES - 1));
    // Four lines cover five surplus numbers and three surplus series together, so the surplus
    // numbers are not reported one by one.
    EXPECT_EQ(log.GetTexts(LOG_ERROR).size(), 4u);
}
} // namespace
