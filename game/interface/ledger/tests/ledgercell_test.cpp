// The ledger's cells: their number formats, and the order a table sorts
// them in.

#include "game/interface/ledger/ledgercell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// The texts of the first column, in the table's order.
std::vector<std::string> Keys(const CTableData& table)
{
    std::vector<std::string> keys;
    for (const CTableData::Row& row : table.GetSortedRows())
        keys.push_back(row.empty() ? std::string("?") : row[0].GetRowKey());
    return keys;
}
} // namespace

TEST(LedgerCell, NumberFormats)
{
    struct SCase
    {
        CLedgerCell cell;
        const char* text;
    };
    // Percent truncates a float and rounds a fixed point (halves to even);
    // gold shows the sign with one decimal of a float and none of a fixed
    // point; percent wins over gold.
    const SCase cases[] = {
        {CLedgerCell(0.256f, true, false, ""), "25%"},
        {CLedgerCell(Fixed(256), true, false, ""), "26%"},
        {CLedgerCell(12.34f, false, true, ""), "\xA4" "12.3"},
        {CLedgerCell(Fixed(12340), false, true, ""), "\xA4" "12"},
        {CLedgerCell(Fixed(12340), false, false, ""), "12.3"},
        {CLedgerCell(12.34f, false, false, ""), "12.3"},
        {CLedgerCell(0.5f, true, true, ""), "50%"},
        {CLedgerCell(-0.007f, true, false, ""), "0%"},
        {CLedgerCell(Fixed(5), true, false, ""), "0%"},
        {CLedgerCell(Fixed(15), true, false, ""), "2%"},
        {CLedgerCell(Fixed(999), true, false, ""), "100%"},
        {CLedgerCell(-3, ""), "-3"},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(entry.cell.GetText(), entry.text) << entry.text;
}

TEST(LedgerCell, CellsSortByTheValueTheyWereMadeFrom)
{
    // A number's text never decides: 9.5 before 10.0.
    CTableData table(std::vector<std::string>{"value"});
    table.AddRow("a", {CLedgerCell(10.0f, false, true, "")}, true);
    table.AddRow("b", {CLedgerCell(9.5f, false, true, "")}, true);
    table.SortByColumn("value", true);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"b", "a"}));

    // A shields cell sorts by its count as text: twelve before three.
    CTableData shields(std::vector<std::string>{"shields"});
    shields.AddRow("three", {CLedgerCell(std::vector<int32_t>{1, 2, 3})}, true);
    shields.AddRow("twelve", {CLedgerCell(std::vector<int32_t>(12, 1))}, true);
    shields.SortByColumn("shields", true);
    EXPECT_EQ(Keys(shields), (std::vector<std::string>{"twelve", "three"}));
    EXPECT_EQ(shields.GetRow("three")[0].GetShieldCountries().size(), 3u);

    // A country cell without text sorts by the country's index.
    CTableData countries(std::vector<std::string>{"country"});
    countries.AddRow("x", {CLedgerCell(std::string(), 7)}, true);
    countries.AddRow("y", {CLedgerCell(std::string(), 2)}, true);
    countries.SortByColumn("country", false);
    EXPECT_EQ(Keys(countries), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(countries.GetRow("y")[0].GetFlagCountry(), 2);
}

TEST(LedgerCell, EqualPortraitsKeepTheKeysOrderAndTheLastRowOfAKeyStays)
{
    // Portraits without text compare by their graphic, all equal: the rows
    // stay in byte order of their keys, in both directions.
    CTableData table(std::vector<std::string>{"", "age"});
    for (const char* key : {"2", "11", "100", "10", "1"})
        table.AddRow(key, {CLedgerCell("", "ledger_portrait", true, ""), CLedgerCell(1, "")}, true);
    table.AddRow("10", {CLedgerCell("", "ledger_portrait", true, ""), CLedgerCell(2, "")}, true);
    for (const bool ascending : {true, false}) {
        table.SortByColumn("", ascending);
        EXPECT_EQ(Keys(table), (std::vector<std::string>{"1", "10", "100", "11", "2"})) << ascending;
    }
    ASSERT_EQ(table.GetRow("10").size(), 2u);
    EXPECT_EQ(table.GetRow("10")[1].GetInteger(), 2) << "the second row under a key replaces the first";
    EXPECT_TRUE(table.GetRow("10")[0].IsPortrait());
}

TEST(LedgerCell, IconColumnsSortByTheirIconName)
{
    std::unique_ptr<CTableData> table = MakeLedgerTableData({{"Name", 0}, {"ledger_martial", 1}});
    table->AddRow("a", {CLedgerCell("Brutus", "", false, ""), CLedgerCell(3, "")}, true);
    table->AddRow("b", {CLedgerCell("Aulus", "", false, ""), CLedgerCell(5, "")}, true);
    EXPECT_EQ(table->GetColumnKey(1), "ledger_martial");
    table->SortByColumn("ledger_martial", false);
    EXPECT_EQ(Keys(*table), (std::vector<std::string>{"b", "a"}));
    table->SortByColumn("Name", true);
    EXPECT_EQ(Keys(*table), (std::vector<std::string>{"b", "a"}));
}
