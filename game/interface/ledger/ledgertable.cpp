/*
 * Lays out a scrollable table inside the ledger window and turns mouse input on it into sorting,
 * scrolling and cell clicks. The constructor fits the column rectangles to the texts once, through
 * the header build, and the rows are then made from the sorted data, starting at the slider's row.
 * Drawing leaves behind lists of rectangles, and clicks are resolved against those lists, so they
 * must be cleared and refilled together with the drawables. A slider move clears the rows and sets
 * a flag that the next update serves, while a header click sorts and rebuilds at once. Closing
 * releases the elements and drops the table data, after which the entry points that use the data
 * return early.
 */
#include "game/interface/ledger/ledgertable.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/platform/input.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/interface/ledger/ledgerwindow.h"
#include "game/interface/portrait.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>
#include <cmath>

namespace
{
CPoint PositionOf(const CGuiManager& gui, const char* name)
{
    // An unknown name, or a type that is not a position, gives the point (0, 0).
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    return type != nullptr ? type->GetPosition() : CPoint{};
}

bool Inside(const CLedgerRect& area, const CPoint& point)
{
    // The comparisons are strict, so a point on an edge is outside. Two areas sharing a border
    // never both match, and an area of zero width or height matches nothing.
    return area.left < point.x && point.x < area.right && area.top < point.y && point.y < area.bottom;
}
} // namespace

template <typename T>
void CLedgerTable::CloseAll(std::vector<T*>& elements)
{
    // The lists hold plain pointers to elements that belong to the GUI manager. Asking the manager
    // first keeps a pointer to an element it has already let go from being followed.
    for (T* element : elements)
        if (m_gui.Contains(element)) {
            element->Hide();
            element->Close();
        }
    elements.clear();
}

// The table must be created with new and not deleted by the caller, because the constructor hands
// it to the GUI manager. The data must outlive the table's open time, and the window and parent
// may be null.
CLedgerTable::CLedgerTable(CTableData& data, CGuiManager& gui, CGraphics& graphics, CGraphicalObject* parent,
                           std::vector<CLedgerRect> headerRects, std::vector<CLedgerRect> cellRects,
                           int32_t widthLimit, int32_t heightLimit, CPoint origin, CLedgerWindow* window)
    : CWidget(nullptr, &gui), m_data(&data), m_gui(gui), m_graphics(graphics), m_parent(parent),
      m_headerRects(std::move(headerRects)), m_cellRects(std::move(cellRects)), m_widthLimit(widthLimit),
      m_heightLimit(heightLimit), m_origin(origin), m_window(window)
{
    // The code below reads the first and last rectangle of both lists without checking, so neither
    // list may be empty. The stand-by cell rectangle has no width but a height of 30 (60 - 30),
    // which gives usable rows.
    if (m_headerRects.empty())
        m_headerRects.push_back({});
    if (m_cellRects.empty())
        m_cellRects.push_back({0, 30, 0, 60});
    // At least 1, as the next step divides by it.
    const int32_t rowHeight = std::max(1, m_cellRects[0].bottom - m_cellRects[0].top);
    // With a height limit of 600, a header from 0 to 30 and rows of 30 this is (600 - 0 - 30) / 30
    // = 19 rows. The slider's range depends on it.
    m_visibleRows = std::max(0, (m_heightLimit - m_headerRects[0].top - m_headerRects[0].bottom) / rowHeight);

    // The input area: the table's whole rectangle, so that the mouse over
    // it reaches the table.
    const auto [width, height] = graphics.GetResolution();
    m_inputArea = std::make_unique<CTextElement>(PackPoint(width, height));
    if (m_parent != nullptr)
        m_inputArea->AttachTo(m_parent);
    else
        m_inputArea->AttachTo(&graphics.GetGuiTree());
    m_inputArea->SetOwnSize(static_cast<int16_t>(m_widthLimit), static_cast<int16_t>(m_heightLimit));
    // A screen object counts its place from the screen's middle, also under
    // a parent.
    m_inputArea->SetPosition({m_origin.x + width / 2, m_origin.y + height / 2});
    // Paired with the removal in Close and in the destructor; the area is owned here and must not
    // stay registered once it is gone.
    m_graphics.AddGuiListener(m_inputArea.get(), this);

    // The slider may be null. The table then stays at its first row and ignores the wheel.
    m_slider = m_gui.CreateScrollbar("standardlistbox_slider");
    if (m_slider != nullptr) {
        m_slider->SetDrawParent(m_parent);
        const CPoint size = PositionOf(m_gui, "ledger_slider_size");
        const CPoint at = PositionOf(m_gui, "ledger_slider_pos");
        m_slider->SetSize(size.x, size.y);
        m_slider->SetBarPosition(m_origin.x + m_widthLimit + at.x + 35, m_origin.y + at.y);
        m_slider->SetValue(0, true);
        // The number of rows that do not fit, which is also the highest first row: 50 rows with 19
        // visible give 31.
        int32_t n = static_cast<int32_t>(m_data->GetRowCount()) - m_visibleRows;
        m_slider->Show();
        // When all rows fit, the slider is hidden but still gets a range of one row, so that the
        // range is never empty or negative.
        if (n < 1) {
            m_slider->Hide();
            n = 1;
        }
        // The range counts in thousandths of a row: 31 hidden rows give 0 to 31000 in steps of
        // 1000.
        const CScrollRange range = CScrollRange::Make(0, n * 1000, 1000);
        m_slider->SetRange(range.minimum, range.maximum, range.step, range.count);
        // Added after the value and range are set, so that this setup does not reach
        // OnValueChanged.
        m_slider->AddListener(this);
    }
    BuildHeader();
    BuildCells();
    m_shown = true;
    // From here on the manager owns the table.
    m_gui.AddObject(std::unique_ptr<CWidget>(this));
    if (m_window != nullptr)
        m_window->RaiseButtons();
}

// Serves both a table that was closed and one that was not. After Close the lists are empty and
// the slider is null, so those steps find nothing left to do.
CLedgerTable::~CLedgerTable()
{
    CloseAll(m_itemTexts);
    CloseAll(m_cellIcons);
    CloseAll(m_portraits);
    CloseAll(m_headerIcons);
    CloseAll(m_headerTexts);
    if (m_slider != nullptr && m_gui.Contains(m_slider)) {
        m_slider->RemoveListener(this);
        m_slider->Close();
    }
    m_graphics.RemoveGuiListener(m_inputArea.get(), this);
    // A closed table has already detached its area, at a time when the parent was still there.
    if (!IsClosed())
        m_inputArea->Detach();
}

const std::string& CLedgerTable::GetTypeName() const
{
    // Static because the caller gets a reference, which must stay valid after the return.
    static const std::string name = TYPE_NAME;
    return name;
}

CIcon* CLedgerTable::MakeIcon(const std::string& type, int32_t x, int32_t y)
{
    CIcon* icon = m_gui.CreateIcon(type, m_parent);
    if (icon == nullptr)
        return nullptr;
    // The table finds the cell under the mouse from its own rectangles, so the icons take no
    // clicks themselves.
    icon->SetClickable(false);
    icon->SetPosition(PackPoint(x, y));
    icon->Show();
    return icon;
}

// Answers null when the manager makes no box, so callers must check. The position counts from the
// draw parent, which is why callers add the table's origin.
CInstantTextBox* CLedgerTable::MakeText(const std::string& type, const std::string& text, int32_t x, int32_t y,
                                        int32_t width, int32_t height)
{
    CInstantTextBox* box = m_gui.CreateInstantTextBox(type);
    if (box == nullptr)
        return nullptr;
    box->SetDrawParent(m_parent);
    box->SetWidth(width);
    box->SetHeight(height);
    box->SetPosition({x, y});
    box->SetText(text);
    box->Show();
    return box;
}

void CLedgerTable::WidenColumn(size_t column, int32_t extra)
{
    // Only as far as the table's width allows; the later columns move on.
    int32_t right = 0;
    // The table's right edge is the largest right of all headers, whatever their order.
    for (const CLedgerRect& rect : m_headerRects)
        right = std::max(right, rect.right);
    const int32_t room = m_widthLimit - right;
    // With a limit of 700, a right edge at 680 and a wish for 50 pixels, the column gets 20. A
    // zero or negative wish, as from a header that already fits, changes nothing.
    extra = std::min(extra, room);
    if (extra <= 0)
        return;
    // The column keeps its left edge and grows to the right; the later ones shift by both edges
    // and so keep their width.
    const auto widen = [column, extra](std::vector<CLedgerRect>& rects) {
        for (size_t j = column; j < rects.size(); ++j) {
            if (j > column)
                rects[j].left += extra;
            rects[j].right += extra;
        }
    };
    widen(m_headerRects);
    if (column < m_cellRects.size())
        widen(m_cellRects);
}

namespace
{
// The width in which the text takes at most two lines: its own, or the
// longer part of its best break at a space.
int32_t TwoLineWidth(CFont& font, const std::string& text)
{
    int32_t best = font.GetTextWidth(text);
    // Tries a break at each space, which itself belongs to neither line. If the whole text takes
    // 60 pixels and its parts 20 and 35, the answer is 35; a text without a space keeps its full
    // width.
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1))
        best = std::min(best, std::max(font.GetTextWidth(text.substr(0, at)), font.GetTextWidth(text.substr(at + 1))));
    return best;
}

// What a column's cells need: whether any shows a picture, and the widest
// text on one line and on up to two (with the gap after it), 0 without
// cells.
struct SColumnCells
{
    bool pictures = false;
    int32_t oneLine = 0;
    int32_t twoLines = 0;
};

SColumnCells MeasureColumn(const CTableData& data, size_t column, CFont& font, int32_t gap)
{
    SColumnCells cells;
    // Measures all rows and not just the drawn ones, so that the widths still suit the cells after
    // scrolling.
    for (const CTableData::Row& row : data.GetSortedRows()) {
        // A row may have fewer cells than the table has columns.
        if (column >= row.size())
            continue;
        const CTableCell& cell = row[column];
        cells.pictures =
            cells.pictures || !cell.GetGraphic().empty() || cell.HasShields() || cell.GetFlagCountry() != -1;
        cells.oneLine = std::max(cells.oneLine, font.GetTextWidth(cell.GetText()) + gap);
        cells.twoLines = std::max(cells.twoLines, TwoLineWidth(font, cell.GetText()) + gap);
    }
    return cells;
}
} // namespace

// Runs before any header is drawn and moves rectangles only; the widening itself follows in
// BuildHeader, column by column.
void CLedgerTable::MakeRoomForHeaders(CFont& font)
{
    const std::vector<CTableColumn>& columns = m_data->GetColumns();
    const size_t count = std::min(columns.size(), m_headerRects.size());
    int32_t right = 0;
    for (const CLedgerRect& rect : m_headerRects)
        right = std::max(right, rect.right);
    // Negative while there is room. A right edge at 680 under a limit of 700 starts at -20, and
    // headers that lack 50 pixels in all bring it to 30, which the columns then have to give up.
    int32_t shortfall = right - m_widthLimit;
    // What each column can give up with its cells on one line, and with
    // them on up to two lines (a row is two lines high).
    std::vector<int32_t> oneLine(count, 0);
    std::vector<int32_t> twoLines(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const int32_t width = m_headerRects[i].right - m_headerRects[i].left;
        const int32_t header = columns[i].text.empty() ? 0 : font.GetTextWidth(columns[i].text) + HEADER_GAP;
        if (columns[i].keyFlag)
            continue;
        shortfall += std::max(0, header - width);
        // The 3 is what BuildCells takes off a cell's text box; the rest is the gap to the next
        // column.
        const SColumnCells cells = MeasureColumn(*m_data, i, font, 3 + HEADER_GAP);
        const int32_t wide = std::max(header, cells.oneLine);
        const int32_t wrapped = std::max(header, cells.twoLines);
        // A column that shows pictures keeps its width.
        if (cells.pictures || i >= m_cellRects.size() || m_cellRects[i].right - m_cellRects[i].left != width)
            continue;
        oneLine[i] = std::max(0, width - wide);
        twoLines[i] = std::max(0, width - wrapped);
    }
    // First what keeps every cell on its line, then what wraps some.
    for (const std::vector<int32_t>* slack : {&oneLine, &twoLines})
        for (size_t i = 0; i < count && shortfall > 0; ++i) {
            // The second round is reached with a shortfall only if the first took all the one-line
            // slack, so that part is subtracted. A column with slacks of 10 and 40 gives up to 10
            // at first and up to 30 later.
            const int32_t take = std::min((*slack)[i] - (slack == &twoLines ? oneLine[i] : 0), shortfall);
            if (take <= 0)
                continue;
            shortfall -= take;
            NarrowColumn(i, take);
        }
}

// Does not check for a width below zero; callers pass no more than the slack they measured for the
// column.
void CLedgerTable::NarrowColumn(size_t column, int32_t by)
{
    const auto narrow = [column, by](std::vector<CLedgerRect>& rects) {
        for (size_t j = column; j < rects.size(); ++j) {
            if (j > column)
                rects[j].left -= by;
            rects[j].right -= by;
        }
    };
    narrow(m_headerRects);
    narrow(m_cellRects);
}

// Must follow MakeRoomForHeaders, since it measures the widths that one leaves behind. Room that
// the headers are still to take is subtracted before the cells get any.
void CLedgerTable::MakeRoomForCells(CFont& headerFont, CFont& itemFont)
{
    const std::vector<CTableColumn>& columns = m_data->GetColumns();
    const size_t count = std::min({columns.size(), m_headerRects.size(), m_cellRects.size()});
    // Per text column: what its cells lack on one line beyond what its
    // header takes anyway, and what it could give up with its header and
    // every cell still on one line.
    std::vector<int32_t> lack(count, 0);
    std::vector<int32_t> spare(count, 0);
    int32_t right = 0;
    for (const CLedgerRect& rect : m_headerRects)
        right = std::max(right, rect.right);
    int32_t room = m_widthLimit - right;
    for (size_t i = 0; i < count; ++i) {
        const int32_t width = m_headerRects[i].right - m_headerRects[i].left;
        if (columns[i].keyFlag)
            continue;
        const int32_t header = columns[i].text.empty() ? 0 : headerFont.GetTextWidth(columns[i].text) + HEADER_GAP;
        room -= std::max(0, header - width);
        const SColumnCells cells = MeasureColumn(*m_data, i, itemFont, 3 + HEADER_GAP);
        const int32_t wide = cells.oneLine;
        // A column that shows pictures keeps its width.
        if (cells.pictures || m_cellRects[i].right - m_cellRects[i].left != width)
            continue;
        lack[i] = std::max(0, wide - std::max(width, header));
        // A column 120 wide whose cells need 70 and header 90 can spare 30. A column never has
        // both a lack and something to spare, as one needs cells wider than the column and the
        // other narrower.
        spare[i] = std::max(0, width - std::max(wide, header));
    }
    int32_t wanted = 0;
    for (const int32_t amount : lack)
        wanted += amount;
    if (wanted == 0)
        return;
    // The room right of the table first, then what the roomiest columns
    // give, the roomiest first (the leftmost of equals).
    int32_t available = std::max(0, room);
    // Each round either covers the wish or brings one column's spare to zero, so the loop ends.
    // With 45 wanted, no room and spares of 10 and 40, the second column gives 40 and then the
    // first gives 5.
    while (available < wanted) {
        const auto roomiest = std::max_element(spare.begin(), spare.end());
        if (roomiest == spare.end() || *roomiest <= 0)
            break;
        const int32_t take = std::min(*roomiest, wanted - available);
        NarrowColumn(static_cast<size_t>(roomiest - spare.begin()), take);
        *roomiest -= take;
        available += take;
    }
    // When the room does not cover all wishes, the columns further left are served first.
    for (size_t i = 0; i < count && available > 0; ++i) {
        const int32_t take = std::min(lack[i], available);
        if (take <= 0)
            continue;
        WidenColumn(i, take);
        available -= take;
    }
}

void CLedgerTable::BuildHeader()
{
    const std::vector<CTableColumn>& columns = m_data->GetColumns();
    // Two empty boxes far outside the view, made just to get at the header and item fonts. They
    // are closed again before the real texts are built; without a font the fitting is skipped.
    CInstantTextBox* probe = MakeText("TableHeaderText", std::string(), -10000, -10000, 1, 1);
    CInstantTextBox* itemProbe = MakeText("TableItemText", std::string(), -10000, -10000, 1, 1);
    CFont* headerFont = probe != nullptr ? probe->GetVisual()->GetFont() : nullptr;
    CFont* itemFont = itemProbe != nullptr ? itemProbe->GetVisual()->GetFont() : nullptr;
    if (headerFont != nullptr)
        MakeRoomForHeaders(*headerFont);
    // Second, because it builds on the widths the headers' step has set.
    if (headerFont != nullptr && itemFont != nullptr)
        MakeRoomForCells(*headerFont, *itemFont);
    for (CInstantTextBox* made : {probe, itemProbe}) {
        if (made != nullptr) {
            made->Hide();
            made->Close();
        }
    }
    const CCountry* player = (m_window != nullptr ? m_window->GetPlayerCountry() : nullptr);
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase().GetElements();
    int32_t iconColumns = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Read afresh for each column, since widening an earlier one has moved it. Columns beyond
        // the last rectangle share that one.
        const CLedgerRect rect = i < m_headerRects.size() ? m_headerRects[i] : m_headerRects.back();
        const int32_t x = m_origin.x + rect.left;
        const int32_t y = m_origin.y + rect.top;
        int32_t offset = 0;
        if (columns[i].keyFlag) {
            ++iconColumns;
            CIcon* icon = nullptr;
            if (m_data->GetKind() == "Buildings") {
                icon = MakeIcon("ledger_buildings", x, y);
                if (icon != nullptr) {
                    icon->SetSprite("GFX_smallbuilding_" + (player != nullptr ? player->GetGraphicalCulture() : ""));
                    // The counter was raised above, so the first icon column has 1: it shows frame
                    // 2 and takes its name from the element at index 1. The check below keeps
                    // extra columns from reading past the buildings.
                    icon->SetSecondFrame(static_cast<int16_t>(iconColumns + 1));
                    if (static_cast<size_t>(iconColumns) < buildings.size())
                        icon->SetName(buildings[static_cast<size_t>(iconColumns)]->GetKey());
                }
            } else {
                icon = MakeIcon(columns[i].key, x, y);
                if (icon != nullptr) {
                    std::string name = m_data->GetKind() + columns[i].key;
                    MakeUpper(name);
                    icon->SetName(name);
                }
            }
            if (icon != nullptr) {
                m_headerIcons.push_back(icon);
                offset = icon->GetVisualSize().x;
            }
        }
        const bool shown = !columns[i].text.empty();
        // A column without a text still gets a box, out of view, so that the header texts stay in
        // step with the columns.
        CInstantTextBox* text = MakeText("TableHeaderText", columns[i].text, shown ? x + offset : -10000,
                                         shown ? y : -10000, rect.right - rect.left, rect.bottom - rect.top);
        if (text != nullptr) {
            m_headerTexts.push_back(text);
            if (shown && i < m_headerRects.size() && text->GetVisual()->GetFont() != nullptr) {
                // An icon of 24, a text of 70 and the gap of 10 need 104 pixels, so a column of 90
                // asks for 14 more.
                const int32_t need = offset + text->GetVisual()->GetFont()->GetTextWidth(columns[i].text) + HEADER_GAP;
                WidenColumn(i, need - (rect.right - rect.left));
                // Read back from the rectangle, as the width limit may have granted less than was
                // asked.
                text->SetWidth(m_headerRects[i].right - m_headerRects[i].left);
            }
        }
        // The clickable area takes the widened right edge and starts at the icon, not at the text.
        // One area is added per column, even if its drawables failed, because ClickAt uses the
        // index as the column number.
        const CLedgerRect& placed = i < m_headerRects.size() ? m_headerRects[i] : rect;
        m_headerAreas.push_back({x, y, m_origin.x + placed.right, m_origin.y + placed.bottom});
    }
}

void CLedgerTable::MakeShields(const CTableCell& cell, const CLedgerRect& rect, int32_t y)
{
    const std::vector<int32_t>& countries = cell.GetShieldCountries();
    float x = 0.0f;
    float step = 0.0f;
    for (size_t j = 0; j < countries.size(); ++j) {
        CIcon* icon = MakeIcon("MarketShield", 0, 0);
        if (icon == nullptr)
            return;
        icon->SetIndex(countries[j]);
        icon->SetName("ledger_flags");
        // The first shield's size decides the spacing for all. Ten shields of 30 pixels in a room
        // of 200 would take 300, so the step becomes 200 / 11, about 18, and they overlap; the
        // last starts at 162 and ends at 192.
        if (j == 0) {
            const int32_t width = icon->GetVisualSize().x;
            const int32_t room = rect.right - rect.left - 10;
            step = static_cast<float>(width);
            if (width * static_cast<int32_t>(countries.size()) > room)
                step = static_cast<float>(room) / static_cast<float>(countries.size() + 1);
        }
        icon->SetPosition(PackPoint(m_origin.x + static_cast<int32_t>(x) + rect.left, m_origin.y + y - 8));
        m_cellIcons.push_back(icon);
        x = std::trunc(x + step);
    }
}

void CLedgerTable::MakePortrait(const CTableCell& cell, int32_t x, int32_t y)
{
    const std::string& graphic = cell.GetGraphic();
    const CCountry* player = (m_window != nullptr ? m_window->GetPlayerCountry() : nullptr);
    CPoint offset{};
    const CCharacter* shown = nullptr;
    bool enabled = true;
    bool named = false;
    if (graphic == "ledger_gov_portrait") {
        offset = {-10, -10};
        named = true;
        // For this picture the row key is the number of a province; one that is not found leaves
        // the portrait without a character.
        const int32_t id = StringToInt(cell.GetRowKey());
        if (const CProvince* province = FindProvince(id)) {
            // In the capital region the player's monarch is shown and the icon is disabled.
            // Elsewhere the governor is shown, if there is one, and MayChooseGovernor decides
            // whether the icon is enabled.
            if (CLedgerWindow::IsCapitalRegion(*province, player)) {
                shown = player != nullptr ? player->GetMonarch().Get<CCharacter>() : nullptr;
                enabled = false;
            } else {
                const CCharacterView* governor = province->GetGovernor();
                // The province hands out a view of the governor, so the full character is looked
                // up by its id.
                shown = governor != nullptr ? FindObjectById<CCharacter>(governor->GetId()) : nullptr;
                enabled = CLedgerWindow::MayChooseGovernor(*province, player);
            }
        }
    } else if (graphic == "ledger_portrait") {
        offset = {-5, -10};
        shown = CLedgerWindow::FindCharacter(cell.GetRowKey());
        named = shown != nullptr;
    }
    CIcon* icon = MakeIcon(graphic, x + offset.x, y + offset.y);
    if (icon == nullptr)
        return;
    if (graphic == "ledger_gov_portrait" || graphic == "ledger_portrait")
        SetCharacterPortrait(icon, shown);
    if (!enabled)
        icon->Disable();
    if (named)
        icon->SetName(cell.GetRowKey());
    m_portraits.push_back(icon);
}

// Adds to the lists without emptying them, so ClearCells must come first whenever rows are already
// drawn.
void CLedgerTable::BuildCells()
{
    if (m_data == nullptr)
        return;
    const std::vector<CTableData::Row>& rows = m_data->GetSortedRows();
    // Keeps the start between 0 and the number of rows, so a slider beyond the data draws nothing.
    const size_t first = std::min(rows.size(), static_cast<size_t>(std::max(0, GetFirstRow())));
    const int32_t rowHeight = std::max(1, m_cellRects[0].bottom - m_cellRects[0].top);
    const CLedgerRect& last = m_cellRects.back();
    int32_t y = m_cellRects[0].top;
    for (size_t r = first; r < rows.size(); ++r) {
        const CTableData::Row& row = rows[r];
        size_t c = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const CTableCell& cell = row[i];
            // The rectangle index stops at the last one, so a row with more cells than rectangles
            // puts the surplus cells into the last.
            const CLedgerRect& rect = m_cellRects[c];
            const int32_t x = m_origin.x + rect.left;
            if (cell.HasShields()) {
                MakeShields(cell, rect, y);
            } else {
                int32_t offset = 0;
                if (cell.GetFlagCountry() != -1) {
                    if (CIcon* shield = MakeIcon("MarketShield", x, m_origin.y + y - 8)) {
                        shield->SetIndex(cell.GetFlagCountry());
                        shield->SetName("ledger_flags");
                        offset = shield->GetVisualSize().x + SHIELD_GAP;
                        m_cellIcons.push_back(shield);
                    }
                }
                if (!cell.GetGraphic().empty() && cell.IsPortrait()) {
                    MakePortrait(cell, x, m_origin.y + y);
                } else if (!cell.GetGraphic().empty()) {
                    if (CIcon* icon = MakeIcon(cell.GetGraphic(), x, m_origin.y + y)) {
                        // For this picture the row key is a number that picks the frame.
                        if (cell.GetGraphic() == "ledger_trade_goods")
                            icon->SetSecondFrame(static_cast<int16_t>(StringToInt(cell.GetRowKey())));
                        offset = icon->GetVisualSize().x;
                        m_cellIcons.push_back(icon);
                    }
                    if (!cell.GetOverlay().empty())
                        if (CIcon* overlay = MakeIcon(cell.GetOverlay(), x, m_origin.y + y))
                            m_cellIcons.push_back(overlay);
                }
                // The first cell's area reaches across the row, to 36 pixels past the last
                // rectangle's left edge. It is added before the row's end area, so ClickAt finds
                // it first and reports the first cell.
                if (i == 0)
                    m_rowAreas.push_back({{x, m_origin.y + y, m_origin.x + last.left + 36,
                                           m_origin.y + y + rect.bottom - rect.top},
                                          cell});
                // The text starts after the shield or picture, if there is one.
                if (CInstantTextBox* text = MakeText("TableItemText", cell.GetText(), x + offset, m_origin.y + y,
                                                     rect.right - rect.left - 3, rect.bottom - rect.top)) {
                    text->SetName(cell.GetRowKey());
                    m_itemTexts.push_back(text);
                }
            }
            if (c + 1 < m_cellRects.size())
                ++c;
        }
        // The end of the row, from its last cell to the last rectangle.
        if (!row.empty()) {
            // With 3 cells and 5 rectangles the index is 3 here, so the area starts just after the
            // last cell. For a full row it is the last rectangle, which gives an area of zero
            // width that no click can hit.
            const CLedgerRect& rect = m_cellRects[c];
            m_rowAreas.push_back({{m_origin.x + rect.left, m_origin.y + y, m_origin.x + last.left,
                                   m_origin.y + y + rect.bottom - rect.top},
                                  row.back()});
        }
        y += rowHeight;
        // Tested after drawing, so the starting row appears even under a very small limit. With
        // rows of 30 from 30 and a limit of 600, the last one drawn lies at 570.
        if (y + rowHeight > m_heightLimit)
            break;
    }
}

// The header stays. The areas go along with the drawables, so that a click cannot reach a row that
// is no longer shown.
void CLedgerTable::ClearCells()
{
    CloseAll(m_itemTexts);
    CloseAll(m_cellIcons);
    CloseAll(m_portraits);
    m_rowAreas.clear();
}

int32_t CLedgerTable::GetFirstRow() const
{
    // Rounds to the nearest row: 2.4 gives row 2 and 2.5 gives row 3.
    return m_slider != nullptr ? static_cast<int32_t>(std::trunc(m_slider->GetValue() + 0.5f)) : 0;
}

void CLedgerTable::SetSliderValue(int32_t thousandths)
{
    if (m_slider != nullptr)
        m_slider->SetValue(thousandths, true);
}

// Leaves the building to Update, so that several moves between two updates cost one rebuild. Until
// then there are no row areas and a click on the rows finds nothing.
void CLedgerTable::OnValueChanged(CValueControl&, int32_t)
{
    ClearCells();
    m_rebuild = true;
}

void CLedgerTable::Update(CInputHandler*)
{
    if (!m_rebuild)
        return;
    BuildCells();
    // Show also cancels a pending character choice and closes open popups, which belong to the
    // rows just replaced.
    Show();
    m_rebuild = false;
}

// The areas include the table's origin, so the point must count from the window's corner, as
// HandleInput passes it. Headers are tried before rows.
bool CLedgerTable::ClickAt(const CPoint& point)
{
    if (m_data == nullptr)
        return false;
    for (size_t i = 0; i < m_headerAreas.size(); ++i) {
        if (!Inside(m_headerAreas[i], point))
            continue;
        // The direction flips on every header click, also when another column was sorted before:
        // after an ascending sort, any header sorts descending. The slider keeps its position.
        m_data->SortByColumn(m_data->GetColumnKey(static_cast<int32_t>(i)), !m_data->IsAscending());
        ClearCells();
        BuildCells();
        Show();
        return true;
    }
    for (const SRowArea& row : m_rowAreas) {
        if (!Inside(row.area, point))
            continue;
        // A copy: the window may rebuild the page.
        const CTableCell cell = row.cell;
        const CPoint where = point;
        if (m_window != nullptr)
            m_window->OnCellClicked(cell, where);
        // Leaves at once, because the window's handler may have emptied the list this loop runs
        // over.
        return true;
    }
    return false;
}

void CLedgerTable::Scroll(int32_t notches)
{
    if (m_slider == nullptr)
        return;
    // Notches upwards lower the value: two of them at row 5 with a step of 1 lead to row 3, and at
    // row 1 the clamp stops at the minimum.
    float v = m_slider->GetValue() - static_cast<float>(notches) * m_slider->GetStep();
    v = std::clamp(v, m_slider->GetMinimum(), m_slider->GetMaximum());
    m_slider->SetValue(v);
}

// Without a window the areas count from the screen's corner.
CPoint CLedgerTable::GetScreenOrigin() const
{
    const CFixedWindow* window = m_window != nullptr ? m_window->GetWindow() : nullptr;
    return window != nullptr ? window->GetPosition() : CPoint{};
}

void CLedgerTable::HandleInput(CGuiEvent& event, CInputHandler* handler)
{
    if (event.IsKeyEvent() || event.IsConsumed() || !m_shown || IsClosed())
        return;
    // The event's own input handler goes first; the one passed in is the fallback.
    CInputHandler* input = event.GetInputHandler() != nullptr ? event.GetInputHandler() : handler;
    if (event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_LEFT && input != nullptr) {
        const CPoint mouse = input->GetCursorPosInWindow();
        const CPoint origin = GetScreenOrigin();
        // A click that hits neither a header nor a row stays unconsumed, so others can still take
        // it.
        if (ClickAt({mouse.x - origin.x, mouse.y - origin.y}))
            event.Consume();
    } else if (event.GetButton() == MOUSE_BUTTON_WHEEL && m_slider != nullptr && input != nullptr) {
        Scroll(input->GetWheelDelta());
        // The wheel is consumed even when the slider is already at its end.
        event.Consume();
    }
}

void CLedgerTable::Show()
{
    m_shown = true;
    if (m_window != nullptr) {
        m_window->CancelCharacterChoice();
        m_window->CloseOpenPopups();
    }
    for (CInstantTextBox* text : m_headerTexts)
        text->Show();
    for (CInstantTextBox* text : m_itemTexts)
        text->Show();
    for (CIcon* icon : m_cellIcons)
        icon->Show();
    for (CIcon* icon : m_portraits)
        icon->Show();
    for (CIcon* icon : m_headerIcons)
        icon->Show();
    // The area follows the drawables, so that the mouse reaches the table just while it is shown.
    m_inputArea->Show();
    if (m_window != nullptr)
        m_window->RaiseButtons();
}

void CLedgerTable::Hide()
{
    m_shown = false;
    for (CInstantTextBox* text : m_headerTexts)
        text->Hide();
    for (CInstantTextBox* text : m_itemTexts)
        text->Hide();
    for (CIcon* icon : m_cellIcons)
        icon->Hide();
    for (CIcon* icon : m_portraits)
        icon->Hide();
    for (CIcon* icon : m_headerIcons)
        icon->Hide();
    m_inputArea->Hide();
}

void CLedgerTable::Close()
{
    // The base goes first, so that IsClosed already holds while the elements are let go.
    CWidget::Close();
    m_shown = false;
    ClearCells();
    CloseAll(m_headerIcons);
    CloseAll(m_headerTexts);
    if (m_slider != nullptr && m_gui.Contains(m_slider)) {
        m_slider->RemoveListener(this);
        m_slider->Close();
    }
    // Keeps the destructor and later calls from touching a slider that has been closed.
    m_slider = nullptr;
    m_inputArea->Hide();
    m_graphics.RemoveGuiListener(m_inputArea.get(), this);
    // Off the window, which may go before the manager deletes the table.
    m_inputArea->Detach();
    // The window may free the data before the manager deletes the table. BuildCells and ClickAt
    // test this pointer and do nothing once it is null.
    m_data = nullptr;
}
