// The statistics ledger: one window ("ledger") with 23 pages in five
// categories, each category a run of pages:
//
//   category  pages   title                        button
//   0         0-2     "LEDGER_NATIONAL_COMPARISON" "ledger_national_comparison"
//   3         3-11    "LEDGER_COUNTRY_OVERVIEW"    "ledger_national_stastistics"
//   12        12-15   "LEDGER_MILITARY_OVERVIEW"   "ledger_military_statistics"
//   16        16-19   "LEDGER_ECONOMY_OVERVIEW"    "ledger_economics"
//   20        20-22   "LEDGER_DIPLOMACY_OVERVIEW"  "ledger_relations"
//
// A category's button shows its first page; "next_button" and
// "previous_button" step within the category ("page_number" counts from 1
// in it); "close_button" asks the screen to close the window at its next
// update. Showing a page deletes the last page's widgets and data first and
// builds the page anew from the game as it is; Refresh builds it again and
// keeps the table's slider and sort. The graph pages (2 and 19) keep a graph
// mode (0 neighbours, 1 largest, 2 friends, 3 enemies) for the window's
// life.
//
// The table pages are built by ledgerpages.h and ledgerworldpages.h, the
// graph (2, 19), block (7) and pie (8) pages by ledgerchartpages.h. A click on a table row reaches
// OnCellClicked: page 0 selects the country's capital, page 3 chooses a
// governor (portrait) or opens the province, page 4 a building to build,
// pages 12-15 centre the map on the unit (the regiment's or ship's own unit
// on 14 and 15), a character's portrait opens his family view. Every key
// read from a cell is checked against the game before it is used: a key
// that names nothing does nothing.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/color.h"
#include "engine/gui/callback.h"
#include "engine/platform/point.h"
#include "game/interface/ledger/ledgerpages.h"
#include "game/interface/ledger/ledgerscreen.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCharacter;
class CCharacterSelectionView;
class CCountry;
class CFixedWindow;
class CGuiManager;
class CGraphData;
class CLedgerBlockList;
class CLedgerGraph;
class CLedgerPieChart;
class CLedgerTable;
class CStatisticsSet;
struct CLedgerBlock;
class CProvince;
class CTableCell;
class CTableData;

class CLedgerWindow
{
public:
    static constexpr const char* TEMPLATE = "ledger";
    static constexpr int32_t PAGE_COUNT = 23;
    static constexpr int32_t GRAPH_MODES = 4;
    // The graph's plot: its size, and its upper-left corner in
    // "graph_background".
    static constexpr int32_t GRAPH_WIDTH = 640;
    static constexpr int32_t GRAPH_HEIGHT = 400;
    static constexpr int32_t GRAPH_LEFT = 60;
    static constexpr int32_t GRAPH_TOP = 8;

    // Builds the window (hidden) on the page.
    CLedgerWindow(ILedgerScreen& screen, int32_t page);
    virtual ~CLedgerWindow();

    CLedgerWindow(const CLedgerWindow&) = delete;
    CLedgerWindow& operator=(const CLedgerWindow&) = delete;

    // Shows the window and builds its page again.
    void Open();
    // Replaces the page by another, 0 to 22 (others are ignored).
    void ShowPage(int32_t page);
    void Refresh();
    void SetGraphMode(int32_t mode);

    // The first page of the page's category.
    static int32_t GetCategory(int32_t page);
    static std::string GetCategoryTitle(int32_t category);
    static const char* GetPageTitleKey(int32_t page);

    void DeletePageObjects();
    void CancelCharacterChoice();
    void CloseOpenPopups();
    // The window's buttons above the page's elements.
    void RaiseButtons();

    // The governor chosen for the pending province (null: none).
    void OnCharacterChosen(const CCharacter* character);
    // A click on a table row: its first cell and the mouse point relative
    // to the table's origin.
    void OnCellClicked(const CTableCell& cell, const CPoint& point);

    void OnNext();
    void OnPrevious();
    void OnClose();
    void OnGraphModeUp();
    void OnGraphModeDown();
    void OnNationalStatistics() { ShowCategory(3); }
    void OnNationalComparison() { ShowCategory(0); }
    void OnEconomics() { ShowCategory(16); }
    void OnMilitaryStatistics() { ShowCategory(12); }
    void OnRelations() { ShowCategory(20); }

    int32_t GetPage() const { return m_page; }
    int32_t GetGraphMode() const { return m_graphMode; }
    CFixedWindow* GetWindow() const { return m_window; }
    CLedgerTable* GetTable() const { return m_table; }
    CLedgerGraph* GetGraph() const { return m_graph; }
    const CGraphData* GetGraphData() const { return m_graphData.get(); }
    const std::vector<CLedgerPieChart*>& GetPies() const { return m_pies; }
    CLedgerBlockList* GetBlockList() const { return m_blockList; }
    CTableData* GetTableData() const { return m_tableData.get(); }
    CCharacterSelectionView* GetPendingChoice() const { return m_pendingChoice.get(); }
    const CProvince* GetPendingProvince() const;
    const std::vector<CColor>& GetSeriesColours() const { return m_seriesColours; }
    ILedgerScreen& GetScreen() const { return m_screen; }
    CCountry* GetPlayerCountry() const;

    // The province lies in the first region of the player's capital (its
    // governor is the ruler).
    static bool IsCapitalRegion(const CProvince& province, const CCountry* player);
    // A new governor may be chosen: the player's province, held by him, not
    // besieged, outside the capital's region.
    static bool MayChooseGovernor(const CProvince& province, const CCountry* player);
    // The character of the id number the key holds; null when it names
    // none.
    static const CCharacter* FindCharacter(const std::string& key);

protected:
    // The table of a page becomes the page's widget, between the positions
    // "ledger_UL" (its origin in the window) and "ledger_LR" (its width and
    // height).
    void ShowTablePage(SLedgerTablePage page);
    // The graph of the statistics for the player and the countries of the
    // graph mode; "no_graph_data" while the statistics hold nothing.
    void ShowGraphPage(const CStatisticsSet& statistics, const CCountry& player);
    // The four pies of the player's provinces; "no_graph_data" without
    // provinces or people.
    void ShowPiePage(const CCountry& player);
    void ShowBlockPage(std::vector<CLedgerBlock> blocks);

private:
    void BuildPage();
    void ShowCategory(int32_t page);
    void ShowWidgets();
    void SetTitle(const std::string& title);
    void SetText(const std::string& name, const std::string& text);
    void ShowElement(const std::string& name, bool shown);
    void ShowGraphLabel();
    void Bind(CFixedWindow* window, const char* button, void (CLedgerWindow::*handler)());
    void OnGovernorCellClicked(CProvince& province);
    void OnBuildingCellClicked(const CTableCell& cell, const CPoint& point);
    void OnUnitCellClicked(const std::string& key);
    void OnCountryCellClicked(const std::string& key);

    ILedgerScreen& m_screen;
    CGuiManager& m_gui;
    int32_t m_page;
    int32_t m_graphMode = 0;
    CFixedWindow* m_window = nullptr;
    CLedgerTable* m_table = nullptr;
    std::unique_ptr<CTableData> m_tableData;
    // Pages 14 and 15: each row's key to its unit's id number.
    std::map<std::string, uint32_t> m_subunitUnits;
    std::vector<CColor> m_seriesColours;
    // Told the choice of the selection window; it outlives the window.
    CSelectCallback<CCharacter> m_chosenCallback;
    std::unique_ptr<CCharacterSelectionView> m_pendingChoice;
    int32_t m_pendingProvince = 0;
    struct SBinding
    {
        CFixedWindow* window;
        std::string button;
        std::unique_ptr<CMemberCallback> callback;
    };
    std::vector<SBinding> m_bindings;
    std::unique_ptr<CGraphData> m_graphData;
    CLedgerGraph* m_graph = nullptr;
    std::vector<CLedgerPieChart*> m_pies;
    CLedgerBlockList* m_blockList = nullptr;
};
