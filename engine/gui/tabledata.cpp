/*
 * Holds table rows in a map and turns them into a sorted copy on demand. AddRow writes only to the
 * map; SortByColumn finds the column, copies the map's rows and orders them through the cells'
 * LessThan. A caller that adds rows therefore sorts again before reading the sorted rows.
 */
#include "engine/gui/tabledata.h"

#include <algorithm>

CTableCell CTableCell::Integer(int64_t value)
{
    CTableCell cell;
    cell.m_kind = KIND_INTEGER;
    cell.m_integer = value;
    return cell;
}

CTableCell CTableCell::Decimal(double value)
{
    CTableCell cell;
    cell.m_kind = KIND_DECIMAL;
    cell.m_decimal = value;
    return cell;
}

CTableCell CTableCell::Text(std::string text)
{
    CTableCell cell;
    cell.m_kind = KIND_TEXT;
    cell.m_text = std::move(text);
    return cell;
}

CTableCell CTableCell::Graphic(std::string graphic)
{
    CTableCell cell;
    cell.m_kind = KIND_GRAPHIC;
    cell.m_graphic = std::move(graphic);
    return cell;
}

bool CTableCell::LessThan(const CTableCell& other) const
{
    // Kinds order by their enum value, so the integer 900 comes before the text "1". The switch
    // below then compares only the field that both cells filled.
    if (m_kind != other.m_kind)
        return m_kind < other.m_kind;
    switch (m_kind) {
    case KIND_INTEGER: return m_integer < other.m_integer;
    case KIND_DECIMAL: return m_decimal < other.m_decimal;
    case KIND_TEXT: return m_text < other.m_text;
    case KIND_GRAPHIC: return m_graphic < other.m_graphic;
    }
    return false;
}

CTableData::CTableData(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        m_columns.push_back({text, std::string(), false});
}

CTableData::CTableData(const std::vector<std::pair<std::string, bool>>& columns)
{
    for (const auto& [name, keyFlag] : columns) {
        // The name goes into one of the two strings and the other stays empty; GetColumnKey and
        // SortByColumn tell the columns apart by that.
        if (keyFlag)
            m_columns.push_back({std::string(), name, true});
        else
            m_columns.push_back({name, std::string(), false});
    }
}

CTableData::~CTableData() = default;

void CTableData::AddRow(const std::string& key, const Row& cells, bool tellCells)
{
    // A copy, so that storing the key leaves the caller's cells untouched.
    Row row = cells;
    if (tellCells)
        for (CTableCell& cell : row)
            cell.SetRowKey(key);
    m_rows[key] = std::move(row);
}

CTableData::Row CTableData::GetRow(const std::string& key) const
{
    const auto it = m_rows.find(key);
    return it != m_rows.end() ? it->second : Row();
}

std::string CTableData::GetColumnKey(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size())
        return {};
    const CTableColumn& column = m_columns[static_cast<size_t>(index)];
    return !column.text.empty() ? column.text : column.key;
}

void CTableData::SortByColumn(const std::string& key, bool ascending)
{
    m_sortKey = key;
    m_ascending = ascending;
    size_t sortColumn = 0;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const CTableColumn& column = m_columns[i];
        if ((!column.text.empty() && column.text == key) || column.key == key) {
            sortColumn = i;
            break;
        }
    }
    m_sortedRows.clear();
    m_sortedRows.reserve(m_rows.size());
    for (const auto& [rowKey, row] : m_rows)
        m_sortedRows.push_back(row);
    // Stable, so that equal cells keep the order of the row keys on every
    // machine.
    std::stable_sort(m_sortedRows.begin(), m_sortedRows.end(), [sortColumn, ascending](const Row& a, const Row& b) {
        const bool aHas = sortColumn < a.size();
        const bool bHas = sortColumn < b.size();
        // Tested before the direction, so short rows lead in descending order too. Two short rows
        // compare as equal.
        if (!aHas || !bHas)
            return !aHas && bHas;
        // Descending swaps the operands instead of negating the result: equal cells give false
        // both ways, as the sort requires.
        return ascending ? a[sortColumn].LessThan(b[sortColumn]) : a[sortColumn].GreaterThan(b[sortColumn]);
    });
}
