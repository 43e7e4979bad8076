// The values the ledger's table pages describe their tables with: the
// rectangles of the header and of the first row (pixels, relative to the
// table's origin), the columns, and the cells of a row. A ledger cell is a
// table cell (CTableCell) made by one of the constructors below, which fix
// the ledger's number formats: the currency sign is the byte 0xA4.
//
//   cell          percent                      gold                 plain
//   float         trunc(value x 100) "%"       "\xA4" one decimal   one decimal
//   fixed point   round(value x 100) "%"       "\xA4" no decimals   one decimal
//   integer       -                            -                    decimal
//
// Percent wins over gold. Rounding takes halves to even. Cells sort by the
// value they were made from, never by their text.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tabledata.h"
#include "engine/platform/fixedpoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CLedgerRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A header text (icon 0) or the GUI type of a header icon (icon 1).
struct CLedgerColumn
{
    std::string header;
    int32_t icon = 0;
};

using CLedgerRow = CTableData::Row;

// The table data of a list of columns.
std::unique_ptr<CTableData> MakeLedgerTableData(const std::vector<CLedgerColumn>& columns);

class CLedgerCell : public CTableCell
{
public:
    // An empty text cell.
    CLedgerCell();
    // A text cell; an empty text sorts by the graphic instead.
    CLedgerCell(const std::string& text, const std::string& graphic, bool portrait, const std::string& overlay);
    CLedgerCell(float value, bool percent, bool gold, const std::string& graphic);
    CLedgerCell(CFixedPoint value, bool percent, bool gold, const std::string& graphic);
    CLedgerCell(int32_t value, const std::string& graphic);
    // The country's shield before the text; an empty text sorts by the
    // country's index.
    CLedgerCell(const std::string& text, int32_t country);
    // A row of shields; its text, never shown, is their count, and it sorts
    // by that text.
    explicit CLedgerCell(const std::vector<int32_t>& countries);

    static std::string FloatText(float value, bool percent, bool gold);
    static std::string FixedText(CFixedPoint value, bool percent, bool gold);
};
