// The ledger's page widgets beside the table: the line graph of the graph
// pages, the pie chart of the pie page and the block list of the
// technology page. Each lies in the ledger window: its texts are the
// window's children, its lines and pies are drawn over the window, and
// places are given relative to the window's upper-left corner.
//
// The graph draws one line per series of a finished CGraphData whose
// legend entry is checked, the four texts of each axis in the window's
// "graph_background", and one legend entry per series (a copy of
// "graph_entry": check box, swatch, name; entries 4 and on on the second
// line). A pie chart draws a heading, a legend of coloured swatches and
// labels above the ellipse, and the ellipse cut into its entries'
// percentages. A block list flows titled blocks of label-value lines down
// columns of a height limit.
//
// The GUI manager owns the widgets; the window closes them when the page
// changes. Thread use: the main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFixedWindow;
class CGraphData;
class CGraphicalObject;
class CGraphics;
class CGuiManager;
class CInstantTextBox;
class CLedgerWindow;
class CLineStrip;
class CPieChart;
class CTextElement;

class CLedgerGraph final : public CWidget, public CMultiCallbackBase
{
public:
    // `plot`: the plot's upper-left corner in the window, from which the
    // data's screen points count. The data are finished and outlive the
    // widget.
    CLedgerGraph(const CGraphData& data, CGuiManager& gui, CGraphics& graphics, CFixedWindow& window,
                 CFixedWindow& background, CPoint plot, CLedgerWindow* ledger);
    ~CLedgerGraph() override;

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override;
    void Hide() override {}
    void Close() override;

    // One line for each series whose name is selected.
    void RebuildLines();
    // Rereads the legend's check boxes.
    void OnCheckboxToggled();
    void OnChecked() override { OnCheckboxToggled(); }
    void OnUnchecked() override { OnCheckboxToggled(); }

    const std::vector<std::string>& GetSelected() const { return m_selected; }
    const std::vector<CFixedWindow*>& GetLegendEntries() const { return m_entries; }
    const std::vector<CLineStrip*>& GetLines() const { return m_lines; }
    const std::vector<CLineStrip*>& GetSwatches() const { return m_swatches; }

private:
    CLineStrip* MakeLine(const CColor& colour, float width);
    void ReleaseLines(std::vector<CLineStrip*>& lines);
    CPoint ScreenOrigin() const;

    const CGraphData& m_data;
    CGuiManager& m_gui;
    CGraphics& m_graphics;
    CFixedWindow& m_window;
    CFixedWindow& m_background;
    CPoint m_plot;
    CLedgerWindow* m_ledger;
    std::vector<std::string> m_selected;
    std::vector<CFixedWindow*> m_entries;
    std::vector<std::string> m_entryNames;
    std::vector<CLineStrip*> m_lines;
    std::vector<CLineStrip*> m_swatches;
};

struct CLedgerPieEntry
{
    CColor colour;
    std::string label;
    int32_t percent = 0;
};

class CLedgerPieChart final : public CWidget
{
public:
    // `x` the ellipse's horizontal centre and `y` its top, on the screen;
    // the heading and the legend are drawn in the window, above the pie.
    CLedgerPieChart(const std::vector<CLedgerPieEntry>& entries, CGuiManager& gui, CGraphics& graphics,
                    CFixedWindow& window, int32_t radiusX, int32_t radiusY, int32_t x, int32_t y,
                    CLedgerWindow* ledger);
    ~CLedgerPieChart() override;

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void SetHeading(const std::string& heading);
    void Show() override;
    void Hide() override;
    void Close() override;

    const std::string& GetHeading() const { return m_heading; }
    const std::vector<CInstantTextBox*>& GetLegendTexts() const { return m_texts; }
    CPieChart* GetPie() const { return m_pie; }

private:
    CInstantTextBox* MakeText(const char* type, const std::string& text, int32_t x, int32_t y);

    CGuiManager& m_gui;
    CGraphics& m_graphics;
    CFixedWindow& m_window;
    CLedgerWindow* m_ledger;
    std::unique_ptr<CTextElement> m_anchor;
    CPieChart* m_pie = nullptr;
    CInstantTextBox* m_headingText = nullptr;
    std::string m_heading;
    std::vector<CInstantTextBox*> m_texts;
    std::vector<CLineStrip*> m_swatches;
};

struct CLedgerBlock
{
    std::string headerType;
    std::string entryType;
    std::string title;
    // Label, value, label, value ...
    std::vector<std::string> texts;
    // One element name per text.
    std::vector<std::string> names;
};

class CLedgerBlockList final : public CWidget
{
public:
    static constexpr const char* TYPE_NAME = "GraphicalTableLedger";
    // Pixels between a line's label and its value.
    static constexpr int32_t LABEL_GAP = 4;

    // `origin`: the first column's upper-left corner in the window; a column
    // takes lines until the next would pass `heightLimit`. At least one
    // block.
    CLedgerBlockList(std::vector<CLedgerBlock> blocks, CGuiManager& gui, CFixedWindow& window, int32_t heightLimit,
                     CPoint origin);
    ~CLedgerBlockList() override;

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override;
    void Hide() override;
    void Close() override;
    const std::string& GetTypeName() const override;

    // Every text box made, in order: a block's header, then its label and
    // value of each line.
    const std::vector<CInstantTextBox*>& GetTexts() const { return m_texts; }

private:
    void Build();
    CInstantTextBox* MakeText(const std::string& type, const std::string& text, int32_t x, int32_t y);

    std::vector<CLedgerBlock> m_blocks;
    CGuiManager& m_gui;
    CFixedWindow& m_window;
    int32_t m_heightLimit;
    CPoint m_origin;
    std::vector<CInstantTextBox*> m_texts;
};
