// The builders of the ledger's table pages, apart from the window: each
// reads the player's country as it is now and answers the page's table data
// (rows stored by key, first sorted), the rectangles of its header and of
// its first row, and what the page adds to the table's width. The window
// (ledgerwindow.h) makes the table widget from them.
//
//   3  provinces: governor portrait, name, tax, research, manpower, culture,
//      religion, goods, fort; keyed by province id (every cell).
//   4  buildings: name, fort, tax, then one icon column per building type
//      ("ledger_buildings_" + its name, tag "Buildings"): "ledger_building"
//      (key "Done") when built, "ledger_no_building" (key: the type's
//      index) when the country may build it and its cost lies below the
//      treasury, else empty (key "0").
//   5  characters at the court: alive (or without a death date), born,
//      free and not serving another country.
//   6  families of those characters, one row a family (names compared in
//      lower case), under its head.
//   12, 13  armies, navies; 14, 15  their regiments, ships (with the map of
//      each row's key to its unit's id number, for a click).
//   16, 17  income, costs by category: last year, this year, share (of last
//      year's total, or of this year's when last year's is 0).
//   18 trade routes of the country's provinces, each listed once; keyed by
//      the two province names joined with the byte 0x1F.
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/ledger/ledgercell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CCharacter;
class CCountry;

struct SLedgerTablePage
{
    std::unique_ptr<CTableData> data;
    std::vector<CLedgerRect> headerRects;
    std::vector<CLedgerRect> cellRects;
    // Added to the width of the table ("ledger_LR").
    int32_t extraWidth = 0;
    // Pages 14 and 15: the row's key (a subunit's id number) to the id
    // number of its unit.
    std::map<std::string, uint32_t> subunitUnits;
};

// The text of a key, in the user's language.
std::string LedgerText(const char* key);
// Header rectangles 30 pixels high from (left, right) spans.
std::vector<CLedgerRect> LedgerHeaderRects(std::initializer_list<std::pair<int32_t, int32_t>> spans);
// A first row of cells from 30 to 60 below the headers.
std::vector<CLedgerRect> LedgerRowBelow(const std::vector<CLedgerRect>& headers);

SLedgerTablePage BuildProvinceOverviewTable(const CCountry& country);
SLedgerTablePage BuildBuildingsOverviewTable(const CCountry& country);
SLedgerTablePage BuildCharacterOverviewTable(const CCountry& country);
SLedgerTablePage BuildFamiliesTable(const CCountry& country);
SLedgerTablePage BuildUnitsTable(const CCountry& country, bool navies);
SLedgerTablePage BuildSubunitsTable(const CCountry& country, bool ships);
SLedgerTablePage BuildBudgetTable(const CCountry& country, bool expenses);
SLedgerTablePage BuildTradeRoutesTable(const CCountry& country);

// A trade route's row key: the two names joined with the byte 0x1F, which
// no name holds, so that "AB" with "C" and "A" with "BC" stay two rows.
std::string TradeRouteRowKey(const std::string& ownProvince, const std::string& otherProvince);
// The character counts as dead: a death date at least two years after year
// 0, and not alive today.
bool CountsAsDead(const CCharacter& character);
// The family names of page 6: every character at the court that does not
// count as dead, is free and serves no other country, in lower case, each
// once, in order of first appearance.
std::vector<std::string> GatherFamilyNames(const CCountry& country);
