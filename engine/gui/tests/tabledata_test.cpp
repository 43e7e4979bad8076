// The ledger's table and graph data: rows replaced by key, sorting by a
// column and its fallback, and the rounded ranges and screen points of a
// graph.

#include "engine/gui/graphdata.h"
#include "engine/gui/tabledata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = CTableData::Row;
using Columns = std::vector<std::pair<std::string, bool>>;

// Reads the rows in the order of the last sort, not as they were added, and stands each row for
// its first cell. A row without cells would make at(0) throw.
std::vector<std::string> FirstCells(const CTableData& table)
{
    std::vector<std::string> texts;
    for (const Row& row : table.GetSortedRows())
        texts.push_back(row.at(0).GetText());
    return texts;
}

// Three rows added in the order of neither their keys nor their names, so an expected order cannot
// come about by insertion alone. Two of them hold equal Buildings, which lets the sort test look
// at ties.
CTableData Provinces()
{
    CTableData table(Columns{{"Name", false}, {"Buildings", true}, {"Income", false}});
    // The last argument decides whether the cells learn the key of their row: with true GetRowKey
    // returns it, with false it stays empty.
    table.AddRow("p3", {CTableCell::Text("Carthage"), CTableCell::Integer(2), CTableCell::Decimal(7.5)}, true);
    table.AddRow("p1", {CTableCell::Text("Athens"), CTableCell::Integer(4), CTableCell::Decimal(3.25)}, true);
    table.AddRow("p2", {CTableCell::Text("Byzantium"), CTableCell::Integer(2), CTableCell::Decimal(9.0)}, true);
    return table;
}

TEST(TableData, ARowAddedUnderAKeyHeldReplacesItAndTellsItsCellsTheKey)
{
    CTableData table = Provinces();
    table.AddRow("p1", {CTableCell::Text("Argos"), CTableCell::Integer(1), CTableCell::Decimal(1.0)}, false);
    EXPECT_EQ(table.GetRowCount(), 3u);
    EXPECT_EQ(table.GetRow("p1").at(0).GetText(), "Argos");
    EXPECT_EQ(table.GetRow("p1").at(0).GetRowKey(), "");
    EXPECT_EQ(table.GetRow("p2").at(2).GetRowKey(), "p2");
    // Asking for a key that is not held gives an empty row and adds none, which the count after it
    // confirms.
    EXPECT_TRUE(table.GetRow("unknown").empty());
    EXPECT_EQ(table.GetRowCount(), 3u);
}

// A key that matches no column falls back to the first one. "income" differs from "Income" in case
// and so sorts by name, as the empty key does.
TEST(TableData, SortsByTheColumnOfTheTextOrKeyAndByTheFirstForAnyOther)
{
    struct SCase
    {
        const char* key;
        bool ascending;
        std::vector<std::string> order;
    };
    // Equal cells (two buildings each) keep the order of the row keys.
    const std::vector<SCase> cases = {
        {"Name", true, {"Athens", "Byzantium", "Carthage"}},
        {"Name", false, {"Carthage", "Byzantium", "Athens"}},
        {"Buildings", true, {"Byzantium", "Carthage", "Athens"}},
        {"Buildings", false, {"Athens", "Byzantium", "Carthage"}},
        {"Income", false, {"Byzantium", "Carthage", "Athens"}},
        {"income", true, {"Athens", "Byzantium", "Carthage"}},
        {"", false, {"Carthage", "Byzantium", "Athens"}},
    };
    CTableData table = Provinces();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The same table goes through all the cases, so a sort must not build on the order left by
        // the one before. After Name descending, Carthage stands ahead of Byzantium, yet sorting
        // by Buildings puts p2 before p3 again. Descending order keeps ties in key order too and
        // is no plain reversal of ascending.
        table.SortByColumn(c.key, c.ascending);
        EXPECT_EQ(FirstCells(table), c.order);
        // The key is kept as it was asked for, even when the sort fell back to the first column.
        EXPECT_EQ(table.GetSortKey(), c.key);
        EXPECT_EQ(table.IsAscending(), c.ascending);
    }
}

TEST(TableData, RowsAddedAfterASortWaitForTheNextSort)
{
    CTableData table(std::vector<std::string>{"Name"});
    table.AddRow("b", {CTableCell::Text("beta")}, false);
    table.SortByColumn("Name", true);
    table.AddRow("a", {CTableCell::Text("alpha")}, false);
    // The sorted rows are a result kept from the last sort; adding a row does not touch them.
    EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"beta"}));
    table.SortByColumn("Name", true);
    EXPECT_EQ(FirstCells(table), (std::vector<std::string>{"alpha", "beta"}));
}

TEST(TableData, AColumnWithNeitherTextNorKeyMatchesOnlyTheEmptyKey)
{
    CTableData table(Columns{{"", false}, {"", true}});
    table.AddRow("x", {CTableCell::Integer(2), CTableCell::Integer(1)}, false);
    table.AddRow("y", {CTableCell::Integer(1), CTableCell::Integer(2)}, false);
    EXPECT_EQ(table.GetColumnKey(0), "");
    // An index past the last column or below zero gives an empty key instead of failing.
    EXPECT_EQ(table.GetColumnKey(2), "");
    EXPECT_EQ(table.GetColumnKey(-1), "");
    table.SortByColumn("", true);
    ASSERT_EQ(table.GetSortedRows().size(), 2u);
    // The first column decides: y holds 1 there and comes first. By the second column x would
    // lead, and this cell would be 2.
    EXPECT_EQ(table.GetSortedRows()[0][0].GetInteger(), 1);
}

CGraphSeries Series(std::vector<CGraphSeries::Point> points)
{
    CGraphSeries series;
    series.points = std::move(points);
    return series;
}

// The two axes round differently. For y, the bottom goes down and the top up to a multiple of 4,
// so -5 to 3 becomes -8 to 4. For x, the left end stays at the smallest value and only the width
// grows to a multiple of 4: 1 to 10 spans 9, which becomes 12 and ends at 13.
TEST(GraphData, RangesRoundToFourEqualIntegerSteps)
{
    struct SCase
    {
        const char* label;
        std::vector<CGraphSeries::Point> points;
        int32_t bottom, top, left, right;
    };
    const std::vector<SCase> cases = {
        {"values 1 to 9", {{0, 1}, {4, 9}}, 0, 12, 0, 4},
        {"values -5 to 3", {{0, -5}, {4, 3}}, -8, 4, 0, 4},
        {"x 1 to 10", {{1, 0}, {10, 4}}, 0, 4, 1, 13},
        {"x -3 to 2", {{-3, 0}, {2, 4}}, 0, 4, -3, 5},
        {"values on multiples of 4", {{0, -4}, {8, 8}}, -4, 8, 0, 8},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CGraphData graph;
        graph.AddSeries(Series(c.points));
        graph.Finish();
        EXPECT_EQ(graph.GetYBottom(), c.bottom);
        EXPECT_EQ(graph.GetYTop(), c.top);
        EXPECT_EQ(graph.GetXLeft(), c.left);
        EXPECT_EQ(graph.GetXRight(), c.right);
    }
}

TEST(GraphData, PointsLieInThePlotAreaWithTheLargestValuesAtTheTop)
{
    CGraphData graph;
    graph.AddSeries(Series({{1, 1}, {4, 5}, {10, 9}}));
    graph.SetSize(120, 100);
    graph.Finish();
    // x from 1 over 12, y from 0 over 12; y counted from the bottom, each
    // truncated toward zero.
    const std::vector<CGraphSeries::Point> expected = {{0, 91}, {30, 58}, {90, 25}};
    // The value 1 lies 100 / 12 = 8.33 above the bottom, at 91.67, which is cut to 91. Truncating
    // the 8.33 before the subtraction would give 92.
    EXPECT_EQ(graph.GetSeries().at(0).screenPoints, expected);
}

TEST(GraphData, TheFirstSeriesWithPointsStartsTheRangeAndLaterOnesWidenIt)
{
    CGraphData graph;
    graph.AddSeries(Series({}));
    graph.AddSeries(Series({{5, 50}}));
    graph.AddSeries(Series({{20, 60}, {30, 70}}));
    // Had the empty series started the range, a zero could have stayed as the minimum. The range
    // is already known here, before Finish.
    EXPECT_EQ(graph.GetXMin(), 5);
    EXPECT_EQ(graph.GetXMax(), 30);
    EXPECT_EQ(graph.GetYMin(), 50);
    EXPECT_EQ(graph.GetYMax(), 70);
    graph.Finish();
    EXPECT_TRUE(graph.GetSeries().at(0).screenPoints.empty());
}

TEST(GraphData, AnEmptyRangePlacesItsPointsInTheMiddleOfThatAxis)
{
    CGraphData graph;
    // The value 4 is a multiple of 4, so rounding leaves the y range empty as well. A value of 5
    // would be widened to 4 to 8. With no span to divide by, each axis uses half its size: 200 / 2
    // and 80 / 2.
    graph.AddSeries(Series({{7, 4}, {7, 4}}));
    graph.SetSize(200, 80);
    graph.Finish();
    const std::vector<CGraphSeries::Point> expected = {{100, 40}, {100, 40}};
    EXPECT_EQ(graph.GetSeries().at(0).screenPoints, expected);
}

} // namespace
