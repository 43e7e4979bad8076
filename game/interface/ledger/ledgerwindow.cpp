/*
 * Runs the ledger window: it binds the buttons, builds one page at a time and turns clicks on
 * table cells into map moves, popups, views and commands, all passed to the screen. Page changes
 * go through ShowPage, which clears the old page's objects, sets the header and frame elements and
 * lets BuildPage choose the new content. The table and the graph refer to data held in this
 * object, so the widgets are closed before their data are freed. ShowPage does not itself show the
 * finished widgets, which is why the button handlers call ShowWidgets after it.
 */
#include "game/interface/ledger/ledgerwindow.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/interface/idler.h"
#include "game/interface/ledger/ledgertable.h"
#include "game/interface/ledger/ledgerworldpages.h"
#include "game/interface/ledger/ledgerchartpages.h"
#include "game/interface/ledger/ledgerwidgets.h"
#include "engine/gui/graphdata.h"
#include "game/state/gamestate.h"
#include "game/interface/panels/buildingbuildview.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"

#include <algorithm>

namespace
{

// The index is the page number, the same one that BuildPage switches on. GetCategory cuts the list
// into the groups 0 to 2, 3 to 11, 12 to 15, 16 to 19 and 20 onwards, so moving an entry means
// changing those methods as well.
constexpr const char* PAGE_TITLES[CLedgerWindow::PAGE_COUNT] = {
    "LEDGER_COUNTRIES",          "LEDGER_NATION_TECHNOLOGY",   "LEDGER_NATION_SIZE",
    "LEDGER_PROVINCE_OVERVIEW",  "LEDGER_BUILDINGS_OVERVIEW",  "LEDGER_CHARACTER_OVERVIEW",
    "LEDGER_FAMILIES",           "LEDGER_TECHNOLOGY_OVERVIEW", "LEDGER_PIE_CHARTS",
    "LEDGER_CHARACTERS_AWAY",    "LEDGER_FOREIGN_CHARACTERS",  "LEDGER_PREVIOUS_RULERS",
    "LEDGER_NATION_ARMIES",      "LEDGER_NATION_NAVIES",       "LEDGER_ARMY_REGIMENTS",
    "LEDGER_SHIPS",              "LEDGER_INCOME_OVERVIEW",     "LEDGER_COST_OVERVIEW",
    "LEDGER_TRADE_ROUTES",       "LEDGER_INCOME_GRAPH",        "LEDGER_FRIENDLY_RELATION",
    "LEDGER_HOSTILE_RELATION",   "LEDGER_CURRENT_WARS",
};

// Indexed by m_graphMode, which SetGraphMode keeps in range.
constexpr const char* GRAPH_MODE_KEYS[CLedgerWindow::GRAPH_MODES] = {"LEDGER_NEIGHBOUR", "LEDGER_LARGEST",
                                                                     "LEDGER_FRIENDS", "LEDGER_ENEMIES"};

// The buttons RaiseButtons brings up, in order.
constexpr const char* RAISED_BUTTONS[] = {
    "next_button",          "previous_button",  "close_button",
    "ledger_national_stastistics", "ledger_national_comparison", "ledger_economics",
    "ledger_military_statistics",  "ledger_relations",
};

constexpr const char* GRAPH_BACKGROUND = "graph_background";
constexpr const char* NO_GRAPH_DATA = "no_graph_data";
constexpr const char* OVERLAY = "ledger_overlay";

// A character's id type.
constexpr uint32_t CHARACTER_ID_TYPE = 44;

// A name that is missing, or belongs to another kind of type, gives a default point, so a page is
// still laid out.
CPoint PositionOf(const CGuiManager& gui, const char* name)
{
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    return type != nullptr ? type->GetPosition() : CPoint{};
}

// Null for a null province and for one without regions, so callers can pass on a failed lookup
// unchecked.
const CRegion* FirstRegion(const CProvince* province)
{
    return province != nullptr && !province->GetRegions().empty() ? province->GetRegions().front() : nullptr;
}

// A key that is a plain decimal number, or -1.
int64_t KeyNumber(const std::string& key)
{
    // Ten digits at most, so the value always fits into 64 bits and stoll cannot throw. A sign is
    // refused too, so -1 can only mean that the key is no number.
    if (key.empty() || key.size() > 10 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(key);
}

// The subwindow of the name, without the missing window's log line.
CFixedWindow* SubWindow(const CFixedWindow* window, const char* name)
{
    // A null window gives null, and so does an element of that name that is not a window.
    return window != nullptr ? dynamic_cast<CFixedWindow*>(window->FindElement(name)) : nullptr;
}
} // namespace

// The page is clamped, so -1 opens the first page and a number past the end the last. If the
// template is missing, the object still exists without a window, and the methods that use m_window
// test it first.
CLedgerWindow::CLedgerWindow(ILedgerScreen& screen, int32_t page)
    : m_screen(screen), m_gui(screen.GetLedgerIdler().GetGui()),
      m_page(std::clamp(page, 0, PAGE_COUNT - 1))
{
    // Shared by the graph pages and the pies. The list has to be filled before the ShowPage call
    // at the end, which may already build one of them.
    m_seriesColours = {CColor(1, 1, 1, 1),    CColor(1, 0, 0, 1),   CColor(1, 1, 0, 1),     CColor(0, 1, 1, 1),
                       CColor(1, 0.6f, 0, 1), CColor(1, 0, 1, 1),   CColor(1, 1, 0.5f, 1),  CColor(0, 1, 0.5f, 1),
                       CColor(0.5f, 0.5f, 1, 1), CColor(1, 0, 0.5f, 1)};
    m_window = m_gui.CreateWindow(TEMPLATE);
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "The ledger has no window \"" << TEMPLATE << "\".\n";
        return;
    }
    m_window->Hide();
    Bind(m_window, "next_button", &CLedgerWindow::OnNext);
    Bind(m_window, "previous_button", &CLedgerWindow::OnPrevious);
    Bind(m_window, "close_button", &CLedgerWindow::OnClose);
    // The two graph buttons sit in the background's subwindow, not in the main window. Bind
    // accepts a null window, so a template without that part still works.
    CFixedWindow* graphs = SubWindow(m_window, GRAPH_BACKGROUND);
    Bind(graphs, "prev_graph_button", &CLedgerWindow::OnGraphModeUp);
    Bind(graphs, "next_graph_button", &CLedgerWindow::OnGraphModeDown);
    Bind(m_window, "ledger_national_stastistics", &CLedgerWindow::OnNationalStatistics);
    Bind(m_window, "ledger_national_comparison", &CLedgerWindow::OnNationalComparison);
    Bind(m_window, "ledger_economics", &CLedgerWindow::OnEconomics);
    Bind(m_window, "ledger_military_statistics", &CLedgerWindow::OnMilitaryStatistics);
    Bind(m_window, "ledger_relations", &CLedgerWindow::OnRelations);
    ShowElement(GRAPH_BACKGROUND, false);
    ShowElement(NO_GRAPH_DATA, false);
    ShowPage(m_page);
}

CLedgerWindow::~CLedgerWindow()
{
    // The governor view goes first, because it was given a pointer to m_chosenCallback, a member
    // of this object.
    m_pendingChoice.reset();
    m_pendingProvince = 0;
    const bool alive = m_window != nullptr && m_gui.Contains(m_window);
    // The buttons hold plain pointers to the callbacks, so the listeners are removed before
    // m_bindings frees them. If the manager no longer has the window, its buttons are gone too and
    // are not looked up.
    if (alive)
        for (SBinding& binding : m_bindings)
            if (CButton* button = binding.window != nullptr ? binding.window->GetButton(binding.button) : nullptr)
                button->RemoveListener(binding.callback.get());
    m_bindings.clear();
    // The table refers to m_tableData, so it is closed before the data are freed.
    DeletePageObjects();
    m_tableData.reset();
    if (alive) {
        m_window->Hide();
        m_window->Close();
    }
}

// The button's name is stored with its window, and the destructor looks the button up again
// instead of keeping a pointer to it. A missing button is passed over and gets no binding.
void CLedgerWindow::Bind(CFixedWindow* window, const char* name, void (CLedgerWindow::*handler)())
{
    CButton* button = window != nullptr ? window->GetButton(name) : nullptr;
    if (button == nullptr)
        return;
    // The callback lives on the heap, so the address given to the button stays good when
    // m_bindings grows.
    auto callback = std::make_unique<CMemberCallback>();
    callback->onClick = [this, handler] { (this->*handler)(); };
    button->AddListener(callback.get());
    m_bindings.push_back({window, name, std::move(callback)});
}

// --- Categories and pages --------------------------------------------------------------

int32_t CLedgerWindow::GetCategory(int32_t page)
{
    // The result is the number of the category's first page, not a running index: page 14 gives
    // 12. ShowPage needs this to work out the page's number within its category.
    if (page < 3)
        return 0;
    if (page < 12)
        return 3;
    if (page < 16)
        return 12;
    if (page < 20)
        return 16;
    return 20;
}

// Takes the first page number that GetCategory returns; 20 is handled by the default.
std::string CLedgerWindow::GetCategoryTitle(int32_t category)
{
    switch (category) {
    case 0: return LedgerText("LEDGER_NATIONAL_COMPARISON");
    case 3: return LedgerText("LEDGER_COUNTRY_OVERVIEW");
    case 12: return LedgerText("LEDGER_MILITARY_OVERVIEW");
    case 16: return LedgerText("LEDGER_ECONOMY_OVERVIEW");
    default: return LedgerText("LEDGER_DIPLOMACY_OVERVIEW");
    }
}

const char* CLedgerWindow::GetPageTitleKey(int32_t page)
{
    // An index out of range gives an empty string rather than null, so the result can go straight
    // into a string.
    return page >= 0 && page < PAGE_COUNT ? PAGE_TITLES[page] : "";
}

CCountry* CLedgerWindow::GetPlayerCountry() const
{
    return m_screen.GetLedgerIdler().GetPlayerTag().GetCountry();
}

void CLedgerWindow::Open()
{
    if (m_window == nullptr)
        return;
    m_window->Show();
    // The page is built again at opening, so it shows the data of this moment and not those of the
    // construction.
    ShowPage(m_page);
    if (m_table != nullptr)
        ShowElement(GRAPH_BACKGROUND, false);
    if (m_page == 7 || m_page == 8)
        ShowElement(OVERLAY, false);
    ShowElement(NO_GRAPH_DATA, false);
}

void CLedgerWindow::ShowPage(int32_t page)
{
    // A page out of range is ignored and the present one stays as it is.
    if (page < 0 || page >= PAGE_COUNT)
        return;
    // A governor choice still open belongs to the page being left.
    CancelCharacterChoice();
    if (m_window != nullptr)
        m_window->BringToFront();
    m_page = page;
    const int32_t category = GetCategory(page);
    if (m_window != nullptr) {
        if (CButton* next = m_window->GetButton("next_button")) {
            // The button works only inside a category: on page 2 the next page is 3, which belongs
            // to category 3 and not 0, so the button is disabled. The end of the list is tested
            // first, so GetCategory is asked only about real pages.
            if (page != PAGE_COUNT - 1 && GetCategory(page + 1) == category)
                next->Enable();
            else
                next->Disable();
        }
        if (CButton* previous = m_window->GetButton("previous_button")) {
            if (page != 0 && GetCategory(page - 1) == category)
                previous->Enable();
            else
                previous->Disable();
        }
    }
    SetText("chapter_header", GetCategoryTitle(category));
    // Counted within the category from 1: page 14 gives 14 - 12 + 1 = 3.
    SetText("page_number", IntToString(page - category + 1));
    // The order matters: the table reads m_tableData by reference and must be closed before the
    // data go.
    DeletePageObjects();
    m_tableData.reset();
    m_subunitUnits.clear();
    // Each page starts from the same state, with the overlay on and both graph elements off. The
    // branches below, and the methods that BuildPage calls, change only what their page needs.
    ShowElement(OVERLAY, true);
    // The graph frame belongs to the graph pages alone.
    ShowElement(GRAPH_BACKGROUND, false);
    ShowElement(NO_GRAPH_DATA, false);
    if (page == 2 || page == 19) {
        ShowGraphLabel();
        ShowElement(OVERLAY, false);
        // The background is shown before the page is built; ShowGraphPage hides it again when
        // there is nothing to draw.
        ShowElement(GRAPH_BACKGROUND, true);
    } else if (page == 7) {
        ShowElement(OVERLAY, false);
    }
    BuildPage();
    if (page == 19)
        ShowElement(OVERLAY, false);
}

void CLedgerWindow::BuildPage()
{
    CCountry* player = GetPlayerCountry();
    // The title is set before the player is checked, so without a player's country the page has
    // its title but no content.
    SetTitle(LedgerText(GetPageTitleKey(m_page)));
    if (player == nullptr)
        return;
    // A new page needs a case here, a title in PAGE_TITLES and a place in GetCategory, and also a
    // case in OnCellClicked if its cells react to clicks. The pairs 12 and 13, 14 and 15, and 16
    // and 17 each share one builder and differ only in its flag.
    switch (m_page) {
    case 0: ShowTablePage(BuildComparisonTable()); break;
    case 1: ShowTablePage(BuildNationalTechnologyTable()); break;
    case 2: ShowGraphPage(GetGameState()->GetNationSizeStatistics(), *player); break;
    case 7: ShowBlockPage(BuildTechnologyBlocks(*player)); break;
    case 8: ShowPiePage(*player); break;
    case 3: ShowTablePage(BuildProvinceOverviewTable(*player)); break;
    case 4: ShowTablePage(BuildBuildingsOverviewTable(*player)); break;
    case 5: ShowTablePage(BuildCharacterOverviewTable(*player)); break;
    case 6: ShowTablePage(BuildFamiliesTable(*player)); break;
    case 12: ShowTablePage(BuildUnitsTable(*player, false)); break;
    case 13: ShowTablePage(BuildUnitsTable(*player, true)); break;
    case 14: ShowTablePage(BuildSubunitsTable(*player, false)); break;
    case 15: ShowTablePage(BuildSubunitsTable(*player, true)); break;
    case 16: ShowTablePage(BuildBudgetTable(*player, false)); break;
    case 17: ShowTablePage(BuildBudgetTable(*player, true)); break;
    case 9: ShowTablePage(BuildCharactersAwayTable(*player)); break;
    case 10: ShowTablePage(BuildForeignCharactersTable(*player)); break;
    case 11: ShowTablePage(BuildPreviousRulersTable(*player)); break;
    case 18: ShowTablePage(BuildTradeRoutesTable(*player)); break;
    case 19: ShowGraphPage(GetGameState()->GetIncomeStatistics(), *player); break;
    case 20: ShowTablePage(BuildFriendlyRelationsTable(*player)); break;
    case 21: ShowTablePage(BuildHostileRelationsTable(*player)); break;
    case 22: ShowTablePage(BuildCurrentWarsTable()); break;
    default: break;
    }
}

void CLedgerWindow::ShowTablePage(SLedgerTablePage page)
{
    // The data are moved into members because the table only refers to them and because later
    // clicks look rows up in them. `page` itself ends with this call.
    m_tableData = std::move(page.data);
    m_subunitUnits = std::move(page.subunitUnits);
    if (m_tableData == nullptr || m_window == nullptr)
        return;
    // "ledger_UL" is the table's corner, but "ledger_LR" is used as a width and height and not as
    // a second corner.
    const CPoint origin = PositionOf(m_gui, "ledger_UL");
    const CPoint size = PositionOf(m_gui, "ledger_LR");
    CGraphics* graphics = m_gui.GetGraphics();
    // A page without columns to show (no technologies) has no table.
    if (graphics != nullptr && !page.headerRects.empty())
        m_table = new CLedgerTable(*m_tableData, m_gui, *graphics, m_window->GetVisual(), std::move(page.headerRects),
                                   std::move(page.cellRects), size.x + page.extraWidth, size.y, origin, this);
    ShowElement(GRAPH_BACKGROUND, false);
    ShowElement(NO_GRAPH_DATA, false);
}

void CLedgerWindow::ShowGraphPage(const CStatisticsSet& statistics, const CCountry& player)
{
    CFixedWindow* background = SubWindow(m_window, GRAPH_BACKGROUND);
    CGraphics* graphics = m_gui.GetGraphics();
    // The result is kept in a member, as CLedgerGraph holds a reference to it. Null means there is
    // nothing to draw, and the page then shows the no-data element in place of the frame.
    m_graphData = BuildStatisticsGraph(statistics, GetGraphCountries(player, m_graphMode), m_seriesColours,
                                       GRAPH_WIDTH, GRAPH_HEIGHT);
    if (m_graphData == nullptr || background == nullptr || graphics == nullptr) {
        ShowElement(GRAPH_BACKGROUND, false);
        ShowElement(NO_GRAPH_DATA, true);
        return;
    }
    // The background's position counts from the window, so the plot's corner does too;
    // CLedgerGraph adds the window's own place on the screen.
    const CPoint frame = background->GetPosition();
    m_graph = new CLedgerGraph(*m_graphData, m_gui, *graphics, *m_window, *background,
                               {frame.x + GRAPH_LEFT, frame.y + GRAPH_TOP}, this);
}

void CLedgerWindow::ShowPiePage(const CCountry& player)
{
    ShowElement(OVERLAY, false);
    CGraphics* graphics = m_gui.GetGraphics();
    const std::vector<std::vector<CLedgerPieEntry>> pies = BuildPieEntries(player, m_seriesColours);
    if (pies.empty() || graphics == nullptr || m_window == nullptr) {
        ShowElement(NO_GRAPH_DATA, true);
        return;
    }
    // The first pie stands "pie_UL" left of and above the screen's middle;
    // the radii are what "pie_LR" lies short of it.
    const CPoint at = PositionOf(m_gui, "pie_UL");
    const CPoint low = PositionOf(m_gui, "pie_LR");
    // "pie_LR" has to be smaller than "pie_UL" in both directions for the radii to be positive.
    // For (200, 150) and (120, 80) they are 80 and 70, and on a screen of 1024 by 768 the first
    // pie stands at (312, 234).
    const int32_t radiusX = at.x - low.x;
    const int32_t radiusY = at.y - low.y;
    const auto [width, height] = graphics->GetResolution();
    const CPoint first{width / 2 - at.x, height / 2 - at.y};
    static constexpr const char* HEADINGS[] = {"LEDGER_PIE_RELIGON", "LEDGER_PIE_PRODUCTION", "LEDGER_PIE_CULTURES",
                                               "LEDGER_PIE_PROVINCES"};
    // Up to four pies form two rows of two: pie 1 lies 330 to the right of the first, pie 2 lies
    // 230 below it and pie 3 both. The headings are taken by index, so BuildPieEntries has to
    // return its lists in the order of HEADINGS.
    for (size_t i = 0; i < pies.size() && i < 4; ++i) {
        const int32_t x = first.x + (i % 2 == 1 ? 330 : 0);
        const int32_t y = first.y + (i >= 2 ? 230 : 0);
        auto* pie = new CLedgerPieChart(pies[i], m_gui, *graphics, *m_window, radiusX, radiusY, x, y, this);
        pie->SetHeading(LedgerText(HEADINGS[i]));
        pie->Show();
        m_pies.push_back(pie);
    }
}

void CLedgerWindow::ShowBlockPage(std::vector<CLedgerBlock> blocks)
{
    // CLedgerBlockList wants at least one block, so with none no widget is made.
    if (m_window == nullptr || blocks.empty())
        return;
    const CPoint origin = PositionOf(m_gui, "ledger_UL");
    const CPoint size = PositionOf(m_gui, "ledger_LR");
    // Only the height of "ledger_LR" is used; the list adds columns to the right as it needs them.
    // The constructor shows the list, so no call to Show follows.
    m_blockList = new CLedgerBlockList(std::move(blocks), m_gui, *m_window, size.y, origin);
}

void CLedgerWindow::DeletePageObjects()
{
    // The pointer is taken by reference so that the member itself becomes null. The manager owns
    // the widgets and may have dropped one already, so it is asked before the pointer is followed.
    const auto close = [this](auto*& widget) {
        if (widget != nullptr && m_gui.Contains(widget))
            widget->Close();
        widget = nullptr;
    };
    close(m_table);
    close(m_graph);
    close(m_blockList);
    for (CLedgerPieChart*& pie : m_pies)
        close(pie);
    m_pies.clear();
    // This may happen while the manager still holds the closed graph: Close has removed the check
    // box listeners, and neither Close nor the destructor of CLedgerGraph reads the data.
    m_graphData.reset();
}

void CLedgerWindow::Refresh()
{
    // ShowPage makes a new table, so the slider and the sorting are read from the old one first.
    // The slider's value is turned into rounded thousandths, the form SetSliderValue takes: 0.25
    // becomes 250.
    const int32_t slider = m_table != nullptr && m_table->GetSlider() != nullptr
                               ? static_cast<int32_t>(m_table->GetSlider()->GetValue() * 1000.0f + 0.5f)
                               : 0;
    const std::string column = m_tableData != nullptr ? m_tableData->GetSortKey() : std::string();
    const bool ascending = m_tableData != nullptr ? m_tableData->IsAscending() : false;
    // Remembered apart because after ShowPage m_tableData is the new page's data, or null if none
    // were built.
    const bool sorted = m_tableData != nullptr;
    ShowPage(m_page);
    ShowWidgets();
    if (sorted && m_tableData != nullptr)
        m_tableData->SortByColumn(column, ascending);
    if (m_table != nullptr) {
        // The rows follow at the table's next update.
        m_table->SetSliderValue(slider);
    }
}

void CLedgerWindow::SetGraphMode(int32_t mode)
{
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second division. With four modes, -1 becomes 3 and 4 becomes 0, which lets the buttons run
    // round in both directions.
    m_graphMode = ((mode % GRAPH_MODES) + GRAPH_MODES) % GRAPH_MODES;
    ShowPage(m_page);
    ShowGraphLabel();
}

void CLedgerWindow::ShowGraphLabel()
{
    CFixedWindow* graphs = SubWindow(m_window, GRAPH_BACKGROUND);
    if (CTextBox* label = graphs != nullptr ? graphs->GetTextBox("graph_label") : nullptr)
        label->SetText(LedgerText(GRAPH_MODE_KEYS[m_graphMode]));
}

// --- Navigation ---------------------------------------------------------------------------

void CLedgerWindow::ShowWidgets()
{
    // DeletePageObjects leaves the pointers null and the list of pies empty, so only what the
    // present page built is shown here and the page number need not be asked.
    if (m_table != nullptr)
        m_table->Show();
    if (m_graph != nullptr)
        m_graph->Show();
    for (CLedgerPieChart* pie : m_pies)
        pie->Show();
    if (m_blockList != nullptr)
        m_blockList->Show();
}

void CLedgerWindow::OnNext()
{
    CancelCharacterChoice();
    if (m_table != nullptr)
        m_table->Hide();
    // ShowPage would ignore a number past the end, so the last page leads to the first here.
    // OnPrevious does the same the other way round.
    ShowPage(m_page == PAGE_COUNT - 1 ? 0 : m_page + 1);
    ShowWidgets();
}

void CLedgerWindow::OnPrevious()
{
    CancelCharacterChoice();
    ShowPage(m_page == 0 ? PAGE_COUNT - 1 : m_page - 1);
    ShowWidgets();
}

void CLedgerWindow::ShowCategory(int32_t page)
{
    ShowPage(page);
    ShowWidgets();
}

void CLedgerWindow::OnGraphModeUp()
{
    SetGraphMode(m_graphMode + 1);
    ShowWidgets();
}

void CLedgerWindow::OnGraphModeDown()
{
    SetGraphMode(m_graphMode - 1);
    ShowWidgets();
}

void CLedgerWindow::OnClose()
{
    // The window does not close itself: it asks the screen and passes the present page along.
    m_screen.RequestLedgerClose(m_page);
}

void CLedgerWindow::CancelCharacterChoice()
{
    // The view and the province are cleared together. With the province at 0, OnCharacterChosen
    // finds none and posts nothing.
    m_pendingChoice.reset();
    m_pendingProvince = 0;
}

void CLedgerWindow::CloseOpenPopups()
{
    m_screen.CloseLedgerPopups();
}

// The graph and the pies call this at the end of their Show, after moving their drawings to the
// GUI tree.
void CLedgerWindow::RaiseButtons()
{
    if (m_window == nullptr)
        return;
    CGraphics* graphics = m_gui.GetGraphics();
    for (const char* name : RAISED_BUTTONS) {
        CButton* button = m_window->GetButton(name);
        if (button == nullptr)
            continue;
        // Two things change: the button's visual is attached to the window's anew, and the button
        // itself is moved up in the manager. A button without a visual gets only the second.
        if (graphics != nullptr && button->GetVisual() != nullptr)
            ReattachVisual(*graphics, button->GetVisual(), m_window->GetVisual());
        m_gui.BringToFront(button);
    }
}

void CLedgerWindow::SetTitle(const std::string& title)
{
    SetText("header", title);
}

void CLedgerWindow::SetText(const std::string& name, const std::string& text)
{
    // A missing window or text box is passed over, so page code can set texts without checking the
    // template.
    if (CTextBox* box = m_window != nullptr ? m_window->GetTextBox(name) : nullptr)
        box->SetText(text);
}

void CLedgerWindow::ShowElement(const std::string& name, bool shown)
{
    CWidget* element = m_window != nullptr ? m_window->FindElement(name) : nullptr;
    if (element == nullptr)
        return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

// --- Clicks ---------------------------------------------------------------------------

bool CLedgerWindow::IsCapitalRegion(const CProvince& province, const CCountry* player)
{
    // The first regions are compared, not the provinces, so every province that shares the
    // capital's first region counts. Without a player or a capital the answer is false.
    const CProvince* capital = player != nullptr ? player->GetCapitalProvince() : nullptr;
    return capital != nullptr && FirstRegion(capital) == FirstRegion(&province);
}

bool CLedgerWindow::MayChooseGovernor(const CProvince& province, const CCountry* player)
{
    // The region is required because the governor command names a region. Beyond that, the player
    // must both own and control the province, it must not be under siege, and it must lie outside
    // the capital's region.
    if (player == nullptr || IsCapitalRegion(province, player) || FirstRegion(&province) == nullptr)
        return false;
    const int32_t index = player->GetTag().GetIndex();
    return province.GetOwner().GetIndex() == index && province.GetController().GetIndex() == index &&
           !province.HasSiege();
}

const CCharacter* CLedgerWindow::FindCharacter(const std::string& key)
{
    const int64_t number = KeyNumber(key);
    // The upper bound keeps the cast below from cutting the number: 4294967296 would otherwise
    // turn into 0.
    if (number <= 0 || number > UINT32_MAX)
        return nullptr;
    const CCharacter* character =
        FindObjectById<CCharacter>(CId(CHARACTER_ID_TYPE, static_cast<uint32_t>(number)));
    return character != nullptr && character->IsValid() ? character : nullptr;
}

const CProvince* CLedgerWindow::GetPendingProvince() const
{
    // An id of 0 means that no choice is open. The province is kept as an id and looked up at each
    // use, so no pointer to it is held between calls.
    return m_pendingProvince != 0 ? FindProvince(m_pendingProvince) : nullptr;
}

void CLedgerWindow::OnCellClicked(const CTableCell& cell, const CPoint& point)
{
    // What a row's key means depends on the page: a country's name on page 0, a province's number
    // on pages 3 and 4, a unit's number on 12 and 13, and a regiment's or ship's key on 14 and 15.
    const std::string& key = cell.GetRowKey();
    switch (m_page) {
    case 0: OnCountryCellClicked(key); break;
    case 3: {
        // Only a province the table lists.
        const int64_t id = KeyNumber(key);
        CProvince* province = id > 0 && m_tableData != nullptr && !m_tableData->GetRow(key).empty()
                                  ? FindProvince(static_cast<int32_t>(id))
                                  : nullptr;
        if (province == nullptr)
            break;
        // A portrait on this page opens the governor choice and leaves the ledger open; another
        // cell leads to the province and closes the ledger.
        if (cell.IsPortrait()) {
            OnGovernorCellClicked(*province);
        } else {
            m_screen.OpenLedgerProvince(*province);
            OnClose();
        }
        break;
    }
    case 4: OnBuildingCellClicked(cell, point); break;
    case 12:
    case 13:
    case 14:
    case 15: OnUnitCellClicked(key); break;
    default: break;
    }
    // This follows the switch for whichever page is open and takes the row's key as a character's
    // number. A key that leads to no valid character does nothing.
    if (cell.IsPortrait() && cell.GetGraphic() == "ledger_portrait" && m_tableData != nullptr)
        if (const CCharacter* character = FindCharacter(key))
            m_screen.OpenDynasticView(*character);
}

void CLedgerWindow::OnCountryCellClicked(const std::string& key)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountry* found = nullptr;
    // The cell carries only the name, so the whole database is searched. The loop does not stop at
    // a match, so of two countries with the same name the later one is taken. The ledger closes
    // whether or not a country or a capital is found.
    for (int32_t i = 0; i < countries.GetCount(); ++i)
        if (const CCountry* country = countries.GetCountry(i); country != nullptr && country->GetName() == key)
            found = country;
    if (found != nullptr)
        if (CProvince* capital = found->GetCapitalProvince())
            m_screen.OpenLedgerProvince(*capital);
    OnClose();
}

void CLedgerWindow::OnGovernorCellClicked(CProvince& province)
{
    if (!MayChooseGovernor(province, GetPlayerCountry()))
        return;
    CancelCharacterChoice();
    // Set after CancelCharacterChoice, which would put it back to 0.
    m_pendingProvince = province.GetId();
    const CCharacterView* governor = province.GetGovernor();
    const CCharacter* present = governor != nullptr ? FindObjectById<CCharacter>(governor->GetId()) : nullptr;
    // The view gets a pointer to this callback, so the callback is a member and is filled before
    // the view is made.
    m_chosenCallback.onSelect = [this](const CCharacter* character) { OnCharacterChosen(character); };
    m_pendingChoice = std::make_unique<CGovernorSelectionView>(m_screen.GetLedgerIdler(), &m_chosenCallback, present,
                                                               province.GetId());
    m_pendingChoice->UpdateFilterButtons();
}

void CLedgerWindow::OnCharacterChosen(const CCharacter* character)
{
    // The province, region and player are looked up again, since time may have passed between
    // opening the view and choosing.
    const CProvince* province = GetPendingProvince();
    const CRegion* region = FirstRegion(province);
    CCountry* player = GetPlayerCountry();
    if (province == nullptr || region == nullptr || player == nullptr)
        return;
    // An invalid character is treated like none, and the command is still posted, then with a null
    // character. The command names the province's region and not the province.
    if (character != nullptr && !character->IsValid())
        character = nullptr;
    m_screen.PostLedgerCommand(std::make_unique<CGovernorCommand>(region->GetName(), player->GetTag(), character));
}

void CLedgerWindow::OnBuildingCellClicked(const CTableCell& cell, const CPoint& point)
{
    if (m_tableData == nullptr || m_table == nullptr)
        return;
    const std::vector<CLedgerRect>& areas = m_table->GetHeaderAreas();
    // The cell tells the row, and the column comes from comparing the click's x with the header
    // areas; the list's size stands for no column. Both edges are excluded: with areas from 0 to
    // 100 and from 100 to 160, x 120 gives column 1 and x 100 gives none.
    size_t column = areas.size();
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].left < point.x && point.x < areas[i].right) {
            column = i;
            break;
        }
    // Column 0 is refused as well as a click that matched none.
    if (column < 1 || column >= areas.size())
        return;
    const CTableData::Row row = m_tableData->GetRow(cell.GetRowKey());
    // The row may be shorter than the header. The clicked column's own key holds the building's
    // number, and an empty key ends the click here.
    if (row.size() <= column || row[column].GetRowKey().empty())
        return;
    const int64_t building = KeyNumber(row[column].GetRowKey());
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase().GetElements();
    const int64_t id = KeyNumber(cell.GetRowKey());
    const CProvince* province = id > 0 ? FindProvince(static_cast<int32_t>(id)) : nullptr;
    // The number is used as an index into the building list below, so it has to lie under the
    // list's size; 0 is refused along with the -1 of a bad key.
    if (building <= 0 || building >= static_cast<int64_t>(buildings.size()) || province == nullptr)
        return;
    // The lambda captures the screen and not this object, so the dialog can still post its command
    // after the ledger window is gone.
    ILedgerScreen& screen = m_screen;
    screen.GetLedgerIdler().AddPopup(std::make_unique<CBuildConfirmDialog>(
        screen.GetLedgerPopupOwner(),
        [&screen](std::unique_ptr<CCommand> command) { screen.PostLedgerCommand(std::move(command)); },
        *buildings[static_cast<size_t>(building)], *province, nullptr));
}

void CLedgerWindow::OnUnitCellClicked(const std::string& key)
{
    const CCountry* player = GetPlayerCountry();
    if (player == nullptr)
        return;
    int64_t number = KeyNumber(key);
    // On these pages the key stands for a part of a unit, so the unit's number comes from the map
    // stored with the table. A key missing there becomes -1 and ends the click.
    if (m_page == 14 || m_page == 15) {
        // A regiment's or ship's row: its own unit, as the page found it.
        const auto found = m_subunitUnits.find(key);
        number = found != m_subunitUnits.end() ? static_cast<int64_t>(found->second) : -1;
    }
    if (number < 0)
        return;
    for (const CUnit* unit : player->GetUnits()) {
        // Negative numbers were refused above, so the cast to an unsigned type keeps the value.
        // Only the player's own units are searched; if none matches, the ledger stays open.
        if (unit == nullptr || unit->GetId().GetNumber() != static_cast<uint64_t>(number))
            continue;
        // A unit without a location moves no map, but the ledger closes all the same.
        if (const CProvince* location = unit->GetLocationProvince())
            m_screen.CentreLedgerOn(*location);
        OnClose();
        return;
    }
}
