// The table widget of the ledger's table pages ("GraphicalTableLedger"): a
// header row of texts and icons, below it the rows of a CTableData from the
// slider's position down as far as they fit into the height limit, with
// their texts, pictures, shields and portraits, and a slider when not every
// row fits. Every element lies in the ledger window, at the table's origin
// plus the page's rectangles: the header's, and the first row's cells, each
// later row one first-cell height lower.
//
// A left click on a header sorts by that column against the present
// direction; a click on a row hands the row's first cell to the window (its
// first area spans the whole row); the wheel moves the slider by rows, and
// a slider move rebuilds the rows at the next update.
//
// The GUI manager owns the widget (Close lets it go); the table data belong
// to the window and are read only while the widget is open.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/scrollbar.h"
#include "engine/gui/widget.h"
#include "game/interface/ledger/ledgercell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CGraphics;
class CFont;
class CGuiManager;
class CIcon;
class CInstantTextBox;
class CLedgerWindow;
class CTextElement;

class CLedgerTable final : public CWidget, public CValueListener
{
public:
    static constexpr const char* TYPE_NAME = "GraphicalTableLedger";

    struct SRowArea
    {
        CLedgerRect area;
        CTableCell cell;
    };

    // `origin` is relative to the window's visual (`parent`).
    CLedgerTable(CTableData& data, CGuiManager& gui, CGraphics& graphics, CGraphicalObject* parent,
                 std::vector<CLedgerRect> headerRects, std::vector<CLedgerRect> cellRects, int32_t widthLimit,
                 int32_t heightLimit, CPoint origin, CLedgerWindow* window);
    ~CLedgerTable() override;

    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    // Rebuilds the rows when the slider moved.
    void Update(CInputHandler* handler) override;
    void Show() override;
    void Hide() override;
    void Close() override;
    const std::string& GetTypeName() const override;

    // The drawables of the rows from the slider's position.
    void BuildCells();
    void ClearCells();
    // A left click at the point relative to the table's origin: the header
    // under it sorts, else the row under it goes to the window. Answers
    // whether something took the click.
    bool ClickAt(const CPoint& point);
    // The wheel by so many notches (up positive): the slider moves by rows.
    void Scroll(int32_t notches);

    // The index of the first drawn row.
    int32_t GetFirstRow() const;
    int32_t GetVisibleRows() const { return m_visibleRows; }
    CScrollbar* GetSlider() const { return m_slider; }
    void SetSliderValue(int32_t thousandths);
    const std::vector<CLedgerRect>& GetHeaderAreas() const { return m_headerAreas; }
    const std::vector<SRowArea>& GetRowAreas() const { return m_rowAreas; }
    // The drawn cells' text boxes and the header texts, in order.
    const std::vector<CInstantTextBox*>& GetItemTexts() const { return m_itemTexts; }
    const std::vector<CInstantTextBox*>& GetHeaderTexts() const { return m_headerTexts; }
    const std::vector<CIcon*>& GetPortraits() const { return m_portraits; }
    // The cells' shields and pictures, in the order they were made.
    const std::vector<CIcon*>& GetCellIcons() const { return m_cellIcons; }
    // Pixels between a cell's shield and its text: the text would touch
    // the shield's edge otherwise.
    static constexpr int32_t SHIELD_GAP = 4;
    // The screen point of the window's upper-left corner, from which the
    // table's areas count.
    CPoint GetScreenOrigin() const;

    void OnValueChanged(CValueControl& control, int32_t value) override;

private:
    // Pixels after a header's text before the next column.
    static constexpr int32_t HEADER_GAP = 10;

    void BuildHeader();
    // Widens a column by up to `extra` pixels, as far as the width limit
    // allows, and moves the later columns' headers and cells on.
    void WidenColumn(size_t column, int32_t extra);
    // When the headers that outgrow their columns need more than the width
    // limit leaves, narrows the text columns whose header and every cell
    // fit in less than their width, so that the widening finds room.
    void MakeRoomForHeaders(CFont& font);
    // Narrows a column by so many pixels and moves the later columns'
    // headers and cells back.
    void NarrowColumn(size_t column, int32_t by);
    // Widens the text columns whose cells would take a second line by what
    // keeps them on one: from the room the width limit leaves once the
    // headers have theirs, then from text columns with room to spare;
    // columns of pictures keep their width.
    void MakeRoomForCells(CFont& headerFont, CFont& itemFont);
    CIcon* MakeIcon(const std::string& type, int32_t x, int32_t y);
    CInstantTextBox* MakeText(const std::string& type, const std::string& text, int32_t x, int32_t y, int32_t width,
                              int32_t height);
    void MakePortrait(const CTableCell& cell, int32_t x, int32_t y);
    void MakeShields(const CTableCell& cell, const CLedgerRect& rect, int32_t y);
    // Hides and closes the elements the manager still holds; the list
    // empties.
    template <typename T>
    void CloseAll(std::vector<T*>& elements);

    CTableData* m_data;
    CGuiManager& m_gui;
    CGraphics& m_graphics;
    CGraphicalObject* m_parent;
    std::vector<CLedgerRect> m_headerRects;
    std::vector<CLedgerRect> m_cellRects;
    std::vector<CLedgerRect> m_headerAreas;
    std::vector<SRowArea> m_rowAreas;
    int32_t m_widthLimit;
    int32_t m_heightLimit;
    CPoint m_origin;
    CLedgerWindow* m_window;
    int32_t m_visibleRows = 0;
    bool m_rebuild = false;
    CScrollbar* m_slider = nullptr;
    std::unique_ptr<CTextElement> m_inputArea;
    std::vector<CInstantTextBox*> m_headerTexts;
    std::vector<CIcon*> m_headerIcons;
    std::vector<CInstantTextBox*> m_itemTexts;
    std::vector<CIcon*> m_cellIcons;
    std::vector<CIcon*> m_portraits;
};
