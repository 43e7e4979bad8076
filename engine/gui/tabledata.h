// The contents of a sortable table of the ledger: its columns, its rows of
// cells keyed by a string (kept in byte order of the keys), and the sorted
// view of the rows that the table widget draws. A row added under a key
// already held replaces that row. The sorted view is rebuilt by
// SortByColumn only; rows whose cells compare equal keep the order of their
// keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One cell: an integer, a decimal, a text or a picture name, compared with
// the cells of its column by its own kind (cells of different kinds order by
// kind), and the key of its row once told. Besides its sort value a cell
// carries what a table draws: its text, a picture and a second picture over
// it (GUI type names, empty for none), the shield of a country before the
// text (-1 for none), a row of shields, and whether the picture is a
// portrait button.
class CTableCell
{
public:
    enum EKind : int32_t
    {
        KIND_INTEGER,
        KIND_DECIMAL,
        KIND_TEXT,
        // Sorts by its picture's name.
        KIND_GRAPHIC,
    };

    CTableCell() = default;
    static CTableCell Integer(int64_t value);
    static CTableCell Decimal(double value);
    static CTableCell Text(std::string text);
    static CTableCell Graphic(std::string graphic);

    bool LessThan(const CTableCell& other) const;
    bool GreaterThan(const CTableCell& other) const { return other.LessThan(*this); }
    void SetRowKey(const std::string& key) { m_rowKey = key; }
    // The shown text; the sort value stays as it is.
    void SetText(std::string text) { m_text = std::move(text); }
    void SetGraphic(std::string graphic) { m_graphic = std::move(graphic); }
    void SetOverlay(std::string overlay) { m_overlay = std::move(overlay); }
    void SetFlagCountry(int32_t country) { m_flagCountry = country; }
    void SetShieldCountries(std::vector<int32_t> countries)
    {
        m_shieldCountries = std::move(countries);
        m_shields = true;
    }
    void SetPortrait(bool portrait) { m_portrait = portrait; }

    EKind GetKind() const { return m_kind; }
    int64_t GetInteger() const { return m_integer; }
    double GetDecimal() const { return m_decimal; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetRowKey() const { return m_rowKey; }
    const std::string& GetGraphic() const { return m_graphic; }
    const std::string& GetOverlay() const { return m_overlay; }
    int32_t GetFlagCountry() const { return m_flagCountry; }
    const std::vector<int32_t>& GetShieldCountries() const { return m_shieldCountries; }
    bool HasShields() const { return m_shields; }
    bool IsPortrait() const { return m_portrait; }

private:
    EKind m_kind = KIND_TEXT;
    int64_t m_integer = 0;
    double m_decimal = 0.0;
    std::string m_text;
    std::string m_rowKey;
    std::string m_graphic;
    std::string m_overlay;
    int32_t m_flagCountry = -1;
    std::vector<int32_t> m_shieldCountries;
    bool m_shields = false;
    bool m_portrait = false;
};

// A column: a text column shows its (localised) text as header; a key
// column's header is built by the widget from its key. Its identity, for
// sorting and for the widget, is the text when there is one, else the key.
struct CTableColumn
{
    std::string text;
    std::string key;
    bool keyFlag = false;
};

class CTableData
{
public:
    using Row = std::vector<CTableCell>;

    // One text column per text.
    explicit CTableData(const std::vector<std::string>& texts);
    // A pair (string, true) gives a key column, (string, false) a text
    // column.
    explicit CTableData(const std::vector<std::pair<std::string, bool>>& columns);
    virtual ~CTableData();

    // Sets the row of the key to the cells (one per column); with
    // `tellCells` every cell first stores the key. The sorted view is left
    // as it is.
    void AddRow(const std::string& key, const Row& cells, bool tellCells);
    // A copy of the row; empty for an unknown key.
    Row GetRow(const std::string& key) const;
    size_t GetRowCount() const { return m_rows.size(); }

    // Sorts a copy of every row by its cell in the column whose text (when
    // not empty) or key equals the key given, exactly; column 0 when none
    // does. A row without that cell sorts first.
    void SortByColumn(const std::string& key, bool ascending);
    // The column's text, else its key; empty for an index out of range.
    std::string GetColumnKey(int32_t index) const;

    void SetKind(const std::string& kind) { m_kind = kind; }
    std::string GetKind() const { return m_kind; }
    std::string GetSortKey() const { return m_sortKey; }
    bool IsAscending() const { return m_ascending; }
    const std::vector<CTableColumn>& GetColumns() const { return m_columns; }
    const std::vector<Row>& GetSortedRows() const { return m_sortedRows; }

private:
    std::vector<CTableColumn> m_columns;
    std::map<std::string, Row> m_rows;
    std::vector<Row> m_sortedRows;
    bool m_ascending = true;
    std::string m_sortKey;
    std::string m_kind;
};
