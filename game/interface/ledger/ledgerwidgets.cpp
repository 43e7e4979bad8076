/*
 * Builds the ledger's graph, pie and block widgets out of text boxes, legend windows and line
 * objects that the GUI manager and the graphics object create. Each constructor ends by handing
 * `this` to the GUI manager, so the widgets must be made with new and are not deleted by hand. The
 * graph keeps its data by reference and remakes its lines whenever a check box changes, while the
 * pie and the block list are laid out once, in the constructor. Close undoes what construction set
 * up, and the destructors cover whatever is left.
 */
#include "game/interface/ledger/ledgerwidgets.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/linestrip.h"
#include "engine/graphics/piechart.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/graphdata.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "game/interface/ledger/ledgerwindow.h"

#include <algorithm>

namespace
{
// The alpha lies in the top byte, then red, green and blue: 0xFFFF8000 gives red 1, green 128 /
// 255 or about 0.5, blue 0 and alpha 1.
CColor FromArgb(uint32_t argb)
{
    return CColor(static_cast<float>((argb >> 16) & 0xFFu) / 255.0f, static_cast<float>((argb >> 8) & 0xFFu) / 255.0f,
                  static_cast<float>(argb & 0xFFu) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
}

// The manager is asked first whether it still holds a box, so a pointer to one it has already
// dropped is not followed. The list is emptied at the end, which makes a second call, from a
// destructor after Close, do nothing.
void CloseTexts(CGuiManager& gui, std::vector<CInstantTextBox*>& texts)
{
    for (CInstantTextBox* text : texts)
        if (gui.Contains(text)) {
            text->Hide();
            text->Close();
        }
    texts.clear();
}

// The low half holds x and the high half y: (150, 100) gives 100 * 65536 + 150 = 6553750. The
// masks keep a negative x from spilling into y's half; values above 65535 lose their upper bits.
uint32_t Packed(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF);
}
} // namespace

// --- Graph ---------------------------------------------------------------------------

CLedgerGraph::CLedgerGraph(const CGraphData& data, CGuiManager& gui, CGraphics& graphics, CFixedWindow& window,
                           CFixedWindow& background, CPoint plot, CLedgerWindow* ledger)
    : CWidget(nullptr, &gui), m_data(data), m_gui(gui), m_graphics(graphics), m_window(window),
      m_background(background), m_plot(plot), m_ledger(ledger)
{
    static constexpr const char* HORIZONTAL[] = {"horizontal_2", "horizontal_3", "horizontal_4", "horizontal_5"};
    static constexpr const char* VERTICAL[] = {"vertical_1", "vertical_2", "vertical_3", "vertical_4"};
    for (size_t i = 0; i < 4; ++i) {
        // The background window outlives this widget and serves the next graph too, so a label the
        // data lack is blanked rather than left with its former text.
        if (CTextBox* text = m_background.GetTextBox(HORIZONTAL[i]))
            text->SetText(i < m_data.GetXLabels().size() ? m_data.GetXLabels()[i] : std::string());
        if (CTextBox* text = m_background.GetTextBox(VERTICAL[i]))
            text->SetText(i < m_data.GetYLabels().size() ? m_data.GetYLabels()[i] : std::string());
    }
    // The template's own entry is only measured: its place is where the legend starts and its size
    // is the step between entries. Without it both are default points.
    CFixedWindow* model = m_background.GetWindow("graph_entry");
    const CPoint at = model != nullptr ? model->GetPosition() : CPoint{};
    const CPoint size = model != nullptr ? model->GetSize() : CPoint{};
    if (model != nullptr)
        model->Hide();
    // Two coordinate systems meet here. The entries are placed inside the background window, but
    // the swatches are free lines on the screen and need the window's and the background's
    // positions added.
    const CPoint origin = ScreenOrigin();
    const CPoint frame = m_background.GetPosition();
    int32_t dx = 0;
    int32_t dy = 0;
    for (size_t i = 0; i < m_data.GetSeries().size(); ++i) {
        const CGraphSeries& series = m_data.GetSeries()[i];
        // The fifth entry starts the second line; the later ones follow it.
        if (i == 4) {
            dy += size.y;
            dx = 0;
        }
        const std::string name = "graph_entry_" + std::to_string(i);
        CFixedWindow* entry = m_background.AddGraphEntry(name);
        // Stopping, rather than skipping one, keeps entry i matched to series i, on which
        // OnCheckboxToggled relies. The series left over are not selected either, so they get no
        // line.
        if (entry == nullptr)
            break;
        entry->SetPosition({at.x + dx, at.y + dy});
        if (CTextBox* label = entry->GetTextBox("legend_label"))
            label->SetText(series.name);
        CLineStrip* swatch = MakeLine(FromArgb(series.colour), 4.0f);
        if (swatch != nullptr) {
            // The swatch is a flat mark 18 pixels long, from 22 to 40 pixels right of the entry's
            // left edge and halfway down its height.
            const int32_t y = origin.y + frame.y + at.y + dy + size.y / 2;
            swatch->AddPoint(origin.x + frame.x + at.x + dx + 22, y);
            swatch->AddPoint(origin.x + frame.x + at.x + dx + 40, y);
            m_swatches.push_back(swatch);
        }
        m_selected.push_back(series.name);
        dx += size.x;
        if (CCheckbox* box = entry->GetCheckbox("checkbox")) {
            // The box is ticked before the listener is added, so this tick cannot call
            // OnCheckboxToggled while the legend is half built. The tick agrees with the name just
            // put in m_selected.
            box->Check();
            box->AddListener(this);
        }
        entry->Show();
        m_entries.push_back(entry);
        m_entryNames.push_back(name);
    }
    if (model != nullptr)
        model->Hide();
    m_gui.AddObject(std::unique_ptr<CWidget>(this));
    // The lines are made hidden; nothing is seen of them until Show.
    RebuildLines();
}

// Close only hides the lines and swatches, so this is where the swatches are given back to the
// graphics object. The lines are also given back at each rebuild.
CLedgerGraph::~CLedgerGraph()
{
    if (!IsClosed())
        Close();
    ReleaseLines(m_lines);
    ReleaseLines(m_swatches);
}

CPoint CLedgerGraph::ScreenOrigin() const
{
    return m_window.GetPosition();
}

// Returns null when the graphics object makes no line or one of another type. The caller must
// store the result in one of the two line lists, or it will not be released.
CLineStrip* CLedgerGraph::MakeLine(const CColor& colour, float width)
{
    auto* line = dynamic_cast<CLineStrip*>(m_graphics.CreateLineObject(&m_graphics.GetGuiTree()));
    if (line == nullptr)
        return nullptr;
    line->SetColor(colour);
    line->SetLineWidth(width);
    line->Hide();
    return line;
}

void CLedgerGraph::ReleaseLines(std::vector<CLineStrip*>& lines)
{
    for (CLineStrip* line : lines)
        m_graphics.ReleaseObject(line, false);
    lines.clear();
}

// Drops every line and makes new ones for the selected series, matched by name, so two series of
// one name are switched together. The new lines are hidden and the caller has to call Show. The
// window's position is read afresh here, so the lines fit the place it has now.
void CLedgerGraph::RebuildLines()
{
    ReleaseLines(m_lines);
    const CPoint origin = ScreenOrigin();
    for (const CGraphSeries& series : m_data.GetSeries()) {
        if (std::find(m_selected.begin(), m_selected.end(), series.name) == m_selected.end())
            continue;
        CLineStrip* line = MakeLine(FromArgb(series.colour), 2.0f);
        if (line == nullptr)
            continue;
        // The screen points count from the plot's corner: with the window at (100, 50), the plot
        // at (60, 80) and a point of (10, 20), the line goes through (170, 150).
        for (const auto& [x, y] : series.screenPoints)
            line->AddPoint(origin.x + m_plot.x + x, origin.y + m_plot.y + y);
        // A single point (the first year) shows as a short mark.
        if (series.screenPoints.size() == 1) {
            const auto [x, y] = series.screenPoints.front();
            // The lone point is already in the line, so it is cleared before the mark's two ends
            // are added. A point at x 10 becomes a mark from 6 to 14.
            line->ClearPoints();
            line->AddPoint(origin.x + m_plot.x + x - 4, origin.y + m_plot.y + y);
            line->AddPoint(origin.x + m_plot.x + x + 4, origin.y + m_plot.y + y);
        }
        m_lines.push_back(line);
    }
}

// The selection is read again from all boxes instead of changing one name, so it does not matter
// which box called. Show must follow the rebuild because the new lines start hidden.
void CLedgerGraph::OnCheckboxToggled()
{
    m_selected.clear();
    for (size_t i = 0; i < m_entries.size() && i < m_data.GetSeries().size(); ++i)
        if (const CCheckbox* box = m_entries[i]->GetCheckbox("checkbox"); box != nullptr && box->IsChecked())
            m_selected.push_back(m_data.GetSeries()[i].name);
    RebuildLines();
    Show();
}

void CLedgerGraph::Show()
{
    m_shown = true;
    for (std::vector<CLineStrip*>* lines : {&m_lines, &m_swatches})
        for (CLineStrip* line : *lines) {
            line->Show();
            m_graphics.MoveObjectToGuiTree(line);
        }
    // Moving the lines to the GUI tree can put them over the window's buttons, so the buttons are
    // raised last.
    if (m_ledger != nullptr)
        m_ledger->RaiseButtons();
}

void CLedgerGraph::Close()
{
    CWidget::Close();
    m_shown = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The listener is removed while the entry still exists; after CloseWindow its pointer must
        // not be used. The two lists are emptied below, so a second Close finds no entries.
        if (CCheckbox* box = m_entries[i]->GetCheckbox("checkbox"))
            box->RemoveListener(this);
        m_background.CloseWindow(m_entryNames[i]);
    }
    m_entries.clear();
    m_entryNames.clear();
    for (std::vector<CLineStrip*>* lines : {&m_lines, &m_swatches})
        for (CLineStrip* line : *lines)
            line->Hide();
}

// --- Pie chart -----------------------------------------------------------------------

CLedgerPieChart::CLedgerPieChart(const std::vector<CLedgerPieEntry>& entries, CGuiManager& gui, CGraphics& graphics,
                                 CFixedWindow& window, int32_t radiusX, int32_t radiusY, int32_t x, int32_t y,
                                 CLedgerWindow* ledger)
    : CWidget(nullptr, &gui), m_gui(gui), m_graphics(graphics), m_window(window), m_ledger(ledger)
{
    const auto [width, height] = graphics.GetResolution();
    // The pie lies around its parent's place: the ellipse's centre.
    m_anchor = std::make_unique<CTextElement>(Packed(width, height));
    m_anchor->AttachTo(&graphics.GetGuiTree());
    // `y` is the ellipse's top, so the centre lies one radius lower: a top of 300 and a radius of
    // 80 give 380.
    m_anchor->SetPosition({x, y + radiusY});
    m_anchor->Show();
    m_pie = dynamic_cast<CPieChart*>(graphics.CreateChartObject(m_anchor.get()));
    if (m_pie != nullptr)
        m_pie->SetSize(Packed(radiusX, radiusY));
    // The texts stand in the window, counted from its corner.
    const CPoint corner = window.GetPosition();
    // The same place is kept in two forms: `left` and `top` for the texts, which count from the
    // window, and `x` and `y` for the swatches, which count from the screen. With x at 500 and the
    // window at 100, `left` is 400.
    const int32_t left = x - corner.x;
    const int32_t top = y - corner.y;
    // The text stands only until SetHeading replaces it; GetHeading returns an empty string until
    // then.
    m_headingText = MakeText("pie_heading", "Test", left - 70, top - 170);
    std::vector<CPieSlice> slices;
    int32_t offset = 0;
    for (const CLedgerPieEntry& entry : entries) {
        slices.push_back({entry.percent, entry.colour});
        CInstantTextBox* text = MakeText("pie_text", entry.label, left - radiusX + 30, top + offset - 140);
        if (text != nullptr)
            m_texts.push_back(text);
        if (auto* swatch = dynamic_cast<CLineStrip*>(graphics.CreateLineObject(&graphics.GetGuiTree()))) {
            // The swatch ends 15 pixels left of its label and lies 8 pixels below the label's top
            // (132 against 140).
            swatch->AddPoint(x - radiusX + 10, y + offset - 132);
            swatch->AddPoint(x - radiusX + 15, y + offset - 132);
            swatch->SetColor(entry.colour);
            swatch->SetLineWidth(10.0f);
            swatch->Hide();
            m_swatches.push_back(swatch);
        }
        // The next row starts below the real height of this label, so a taller label pushes the
        // rest down. If no box was made the offset stays, and the next entry takes the same row.
        offset += text != nullptr ? text->GetHeight() : 0;
    }
    if (m_pie != nullptr)
        m_pie->SetSlices(std::move(slices));
    m_gui.AddObject(std::unique_ptr<CWidget>(this));
}

CLedgerPieChart::~CLedgerPieChart()
{
    if (!IsClosed())
        Close();
}

// Unlike the block list's method of this name, this one shows the box at once and stores it
// nowhere. The caller keeps the heading apart from the legend's texts.
CInstantTextBox* CLedgerPieChart::MakeText(const char* type, const std::string& text, int32_t x, int32_t y)
{
    CInstantTextBox* box = m_gui.CreateInstantTextBox(type);
    if (box == nullptr)
        return nullptr;
    box->SetDrawParent(m_window.GetVisual());
    box->SetPosition({x, y});
    box->SetText(text);
    box->Show();
    return box;
}

// The string is stored even when there is no box to show it, so GetHeading answers either way.
void CLedgerPieChart::SetHeading(const std::string& heading)
{
    m_heading = heading;
    if (m_headingText != nullptr && m_gui.Contains(m_headingText))
        m_headingText->SetText(heading);
}

void CLedgerPieChart::Show()
{
    m_shown = true;
    if (m_pie != nullptr)
        m_pie->Show();
    // Drawn over the window.
    m_graphics.MoveObjectToGuiTree(m_anchor.get());
    for (CInstantTextBox* text : m_texts)
        text->Show();
    for (CLineStrip* swatch : m_swatches) {
        swatch->Show();
        m_graphics.MoveObjectToGuiTree(swatch);
    }
    if (m_ledger != nullptr)
        m_ledger->RaiseButtons();
}

void CLedgerPieChart::Hide()
{
    m_shown = false;
    if (m_pie != nullptr)
        m_pie->Hide();
    for (CLineStrip* swatch : m_swatches)
        swatch->Hide();
    for (CInstantTextBox* text : m_texts)
        text->Hide();
}

void CLedgerPieChart::Close()
{
    CWidget::Close();
    m_shown = false;
    // The pie is released before the anchor it was created under is detached. The pointer is
    // cleared so that Show, Hide or a second Close passes over it.
    if (m_pie != nullptr) {
        m_graphics.ReleaseObject(m_pie, false);
        m_pie = nullptr;
    }
    if (m_anchor != nullptr)
        m_anchor->Detach();
    CloseTexts(m_gui, m_texts);
    for (CLineStrip* swatch : m_swatches)
        m_graphics.ReleaseObject(swatch, false);
    m_swatches.clear();
    // A list of one lets the heading go through the same check as the legend's texts.
    std::vector<CInstantTextBox*> heading = {m_headingText};
    m_headingText = nullptr;
    CloseTexts(m_gui, heading);
}

// --- Block list ----------------------------------------------------------------------

CLedgerBlockList::CLedgerBlockList(std::vector<CLedgerBlock> blocks, CGuiManager& gui, CFixedWindow& window,
                                   int32_t heightLimit, CPoint origin)
    : CWidget(nullptr, &gui), m_blocks(std::move(blocks)), m_gui(gui), m_window(window), m_heightLimit(heightLimit),
      m_origin(origin)
{
    SetName(TYPE_NAME);
    // Build only makes and places the boxes; Show then makes them visible, so this widget needs no
    // further call after construction.
    Build();
    Show();
    m_gui.AddObject(std::unique_ptr<CWidget>(this));
}

CLedgerBlockList::~CLedgerBlockList()
{
    CloseTexts(m_gui, m_texts);
}

const std::string& CLedgerBlockList::GetTypeName() const
{
    // The method returns a reference, so the string has to be static to outlive the call.
    static const std::string name = TYPE_NAME;
    return name;
}

// The box is added to m_texts, the one list that Show, Hide and Close work on. The order of calls
// to this method is therefore the order GetTexts gives.
CInstantTextBox* CLedgerBlockList::MakeText(const std::string& type, const std::string& text, int32_t x, int32_t y)
{
    CInstantTextBox* box = m_gui.CreateInstantTextBox(type);
    if (box == nullptr)
        return nullptr;
    box->SetDrawParent(m_window.GetVisual());
    box->SetText(text);
    box->SetPosition({x, y});
    m_texts.push_back(box);
    return box;
}

void CLedgerBlockList::Build()
{
    if (m_blocks.empty())
        return;
    // The first header's box measures the columns and the lines.
    int32_t column = 275;
    int32_t line = 20;
    if (CInstantTextBox* measure = m_gui.CreateInstantTextBox(m_blocks.front().headerType)) {
        column = measure->GetWidth() + 75;
        // A height of at least 1 keeps the rows apart and lets the height limit below be reached.
        line = std::max(1, measure->GetHeight());
        measure->Close();
    }
    // `k` counts columns and `r` the rows used in the current one. `x` moves together with `k`, so
    // it equals the origin plus k * column.
    int32_t k = 0;
    int32_t r = 0;
    int32_t x = m_origin.x;
    for (const CLedgerBlock& block : m_blocks) {
        MakeText(block.headerType, block.title, k * column + m_origin.x, r * line + m_origin.y);
        ++r;
        // Texts are taken in pairs; a last label without a value is left out, and an empty list
        // leaves just the header.
        for (size_t i = 0; i + 1 < block.texts.size(); i += 2) {
            const int32_t y = r * line + m_origin.y;
            if (CInstantTextBox* label = MakeText(block.entryType, block.texts[i], x, y)) {
                // The label ends before its value begins: a long one is cut
                // to its line, never drawn under the value or wrapped over
                // the next line.
                label->SetWidth(std::max(1, label->GetWidth() - 30 - LABEL_GAP));
                label->SetText(block.texts[i]);
                if (i < block.names.size())
                    label->SetName(block.names[i]);
            }
            if (CInstantTextBox* value = MakeText(block.entryType, block.texts[i + 1], x, y)) {
                value->SetPosition({x + value->GetWidth() - 30, y});
                if (i + 1 < block.names.size())
                    value->SetName(block.names[i + 1]);
            }
            // The bottom of the row just placed is tested. With rows of 20 and a limit of 110, row
            // 4 ends at 100 and the column goes on; row 5 ends at 120 and the next line starts a
            // new column at row 0. The header is not repeated there, and the header's own row is
            // not tested.
            if (m_heightLimit < (r + 1) * line) {
                ++k;
                r = 0;
                x += column;
            } else {
                ++r;
            }
        }
    }
}

void CLedgerBlockList::Show()
{
    m_shown = true;
    for (CInstantTextBox* text : m_texts)
        text->Show();
}

void CLedgerBlockList::Hide()
{
    m_shown = false;
    for (CInstantTextBox* text : m_texts)
        text->Hide();
}

// Once the list of texts is empty, later calls to Show or Hide, and the destructor, have nothing
// left to touch.
void CLedgerBlockList::Close()
{
    CWidget::Close();
    m_shown = false;
    CloseTexts(m_gui, m_texts);
}
