// The ledger on the in-game screen of the sample world: the "ledger" command
// and the toolpane's button open it (pausing a running game) and close it
// at the next update (the game runs on); the page comes back with the next
// ledger; the pages step within their chapters; a table's header sorts and
// its rows act: an army's row centres the map and closes the ledger, a
// governor's portrait opens the choice that posts one "governor", a
// buildable building opens the build confirmation.

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/graphics/font.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/textbox.h"
#include "engine/gui/tests/guitest.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "engine/graphics/linestrip.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/graphdata.h"
#include "game/country/countrydatabase.h"
#include "game/history/statistics.h"
#include "game/interface/ledger/ledgerchartpages.h"
#include "game/interface/ledger/ledgertable.h"
#include "game/interface/ledger/ledgerwidgets.h"
#include "game/state/gamestate.h"
#include "game/interface/ledger/ledgerwindow.h"
#include "game/interface/panels/buildingbuildview.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

// Drives the ledger through a live in-game screen: a test enters the screen, opens the ledger by
// command, button or ToggleLedger, and then reads back its window, table, graph or block list.
// RowOf and Middle turn a row's key into a point, and PressAt delivers a press there. The ledger
// closes during an update, not at the request, so a test calls Frame before it expects GetLedger
// to be null. Showing a page can replace the table and its areas, so rows are looked up again
// after ShowPage.
class InGameLedgerTest : public InGameScreenTest
{
protected:
    // A frame of the screen after the main loop's first (which ended it).
    static void Frame(CTestInGameIdler& screen) { screen.CInGameIdler::Update(); }

    static std::string TextOf(const CLedgerWindow& ledger, const char* name)
    {
        const CTextBox* box = ledger.GetWindow() != nullptr ? ledger.GetWindow()->GetTextBox(name) : nullptr;
        return box != nullptr ? box->GetText() : std::string("<none>");
    }
    static CButton* Button(const CLedgerWindow& ledger, const char* name)
    {
        // Gives null both when the ledger has no window and when the lookup finds no button; Click
        // turns that into a test failure.
        return ledger.GetWindow() != nullptr ? ledger.GetWindow()->GetButton(name) : nullptr;
    }
    static void Click(CButton* button)
    {
        // A fatal assertion returns from this helper alone: the test is marked as failed, but the
        // caller goes on with its next statement.
        ASSERT_NE(button, nullptr);
        // Tells the button's listeners directly, with no cursor and no hit test. It shows what the
        // button does, not that a player can reach it; the governor test near the end sends its
        // clicks through the screen's input for that.
        button->GetListeners().NotifyClick();
    }
    // A left press of a mouse at the point relative to the table's origin,
    // handed to the table as the interface would.
    static bool PressAt(CLedgerTable& table, const CPoint& point)
    {
        // The fake mouse works in screen coordinates while the point is relative to the table, so
        // the origin is added: with the origin at (100, 50), the point (10, 20) puts the cursor at
        // (110, 70).
        guitest::CFakeMouse mouse;
        const CPoint origin = table.GetScreenOrigin();
        mouse.cursor = {origin.x + point.x, origin.y + point.y};
        // Only a press is sent, with no release, so what the tests check right after this call
        // must have been done on the press.
        CGuiEvent event(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
        table.HandleInput(event, &mouse);
        // True means that the table took the event, not that something happened: a press on the
        // capital's portrait is consumed and still opens no choice.
        return event.IsConsumed();
    }
    static CPoint Middle(const CLedgerRect& area, const CLedgerTable& table)
    {
        // Row and header areas are kept relative to the table's origin.
        (void)table;
        // Whole-number division rounds halves toward zero, which still lands inside an area more
        // than a pixel wide: 0 to 100 gives 50, and 30 to 61 gives 45.
        return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    }
    // The first row area whose cell carries the key.
    static const CLedgerTable::SRowArea* RowOf(const CLedgerTable& table, const std::string& key)
    {
        // The first match matters, because a row may have several areas with one key and the
        // governor test expects the first to carry the portrait. The pointer refers into the
        // table's own list, so it holds only as long as that list is unchanged.
        for (const CLedgerTable::SRowArea& row : table.GetRowAreas())
            if (row.cell.GetRowKey() == key)
                return &row;
        return nullptr;
    }
    // The sample country holds only its capital's region: a province of
    // another region becomes its own before the screen is entered.
    CTestInGameIdler& EnterWithRedmarsh(CProvince*& redmarsh)
    {
        // The order counts: the game must exist before a province can be found, and the owner must
        // change before InstallScreen, so that the screen starts with the province already the
        // player's.
        PrepareGame();
        // When the province is not found, the out parameter stays null, no owner changes and the
        // screen is entered all the same. The caller therefore has to assert the pointer before
        // using it.
        redmarsh = FindProvince(18);
        if (redmarsh != nullptr)
            redmarsh->ChangeOwner(PlayerTag(), GetToday(), false, true);
        CTestInGameIdler& screen = InstallScreen();
        RunFrames(1);
        return screen;
    }
    // Reads the first cell of each row in the sorted order of the data, not from the drawn text
    // boxes. The shown page must have table data, as the pointer is used unchecked.
    std::vector<std::string> FirstColumn(const CLedgerWindow& ledger) const
    {
        std::vector<std::string> texts;
        // An empty row still adds an empty string, so the result has one entry per row and its
        // size can be compared with the row count.
        for (const CTableData::Row& row : ledger.GetTableData()->GetSortedRows())
            texts.push_back(row.empty() ? std::string() : row[0].GetText());
        return texts;
    }
};
} // namespace

// Follows the pause state through three rounds: opened by command and closed by button, opened
// from the toolpane and closed by command, then opened in a game that was paused already.
TEST_F(InGameLedgerTest, TheLedgerPausesARunningGameAndOpensAgainOnItsLastPage)
{
    CTestInGameIdler& screen = Enter();
    // The game has to run first, otherwise the pause the ledger brings could not be told from one
    // that was there before.
    if (screen.IsPaused())
        screen.RequestPauseToggle();
    ASSERT_FALSE(screen.IsPaused());
    screen.HandleCommand("ledger", "", "", 0);
    ASSERT_NE(screen.GetLedger(), nullptr);
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_EQ(screen.GetLedger()->GetPage(), 0);
    EXPECT_TRUE(screen.GetLedger()->GetWindow()->IsShown());
    EXPECT_EQ(TextOf(*screen.GetLedger(), "chapter_header"), Text("LEDGER_NATIONAL_COMPARISON"));

    // The close button asks; the next update closes and lets the game run.
    Click(Button(*screen.GetLedger(), "close_button"));
    // The click only records the wish to close, so the ledger still exists here and goes in the
    // following Frame.
    EXPECT_NE(screen.GetLedger(), nullptr);
    Frame(screen);
    EXPECT_EQ(screen.GetLedger(), nullptr);
    EXPECT_FALSE(screen.IsPaused());

    // The toolpane's button opens it; closed on page 17, it opens there.
    CFixedWindow* right = screen.GetHudWindow()->GetWindow("toolpane_right");
    ASSERT_NE(right, nullptr);
    Click(right->GetButton("icon_toolpane_ledger"));
    ASSERT_NE(screen.GetLedger(), nullptr);
    // The economics chapter starts at page 16, and one step forward gives page 17.
    Click(Button(*screen.GetLedger(), "ledger_economics"));
    Click(Button(*screen.GetLedger(), "next_button"));
    EXPECT_EQ(screen.GetLedger()->GetPage(), 17);
    // With the ledger open, the same command asks it to close, and as with the close button the
    // next update carries that out.
    screen.HandleCommand("ledger", "", "", 0);
    Frame(screen);
    EXPECT_EQ(screen.GetLedger(), nullptr);
    screen.HandleCommand("ledger", "", "", 0);
    ASSERT_NE(screen.GetLedger(), nullptr);
    EXPECT_EQ(screen.GetLedger()->GetPage(), 17);
    EXPECT_EQ(TextOf(*screen.GetLedger(), "chapter_header"), Text("LEDGER_ECONOMY_OVERVIEW"));
    // Pages are numbered within their chapter from 1: page 17 in the chapter starting at 16 shows
    // 17 - 16 + 1 = 2.
    EXPECT_EQ(TextOf(*screen.GetLedger(), "page_number"), "2");
    EXPECT_EQ(TextOf(*screen.GetLedger(), "header"), Text("LEDGER_COST_OVERVIEW"));
    ASSERT_NE(screen.GetLedger()->GetTableData(), nullptr);
    EXPECT_EQ(screen.GetLedger()->GetTableData()->GetRowCount(), 8u);

    // A game paused before the ledger opened stays paused.
    screen.HandleCommand("ledger", "", "", 0);
    Frame(screen);
    // The close just before let the game run on, so this toggle pauses it; the assertion below
    // makes sure that the toggle went that way.
    screen.RequestPauseToggle();
    ASSERT_TRUE(screen.IsPaused());
    screen.HandleCommand("ledger", "", "", 0);
    // The ledger is opened and asked to close within one frame. The close must restore the state
    // from before the opening, which was paused, rather than simply start the game.
    screen.HandleCommand("ledger", "", "", 0);
    Frame(screen);
    EXPECT_EQ(screen.GetLedger(), nullptr);
    EXPECT_TRUE(screen.IsPaused());
}

// Checks the page steps, the chapter buttons, the wrap of the graph mode, the graph frame, and
// that no page comes up without content.
TEST_F(InGameLedgerTest, ThePagesStepWithinTheirChapters)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    struct SCase
    {
        int32_t page;
        // Whether the button for the page before is enabled; it is disabled on a chapter's first
        // page, even where an earlier chapter has pages.
        bool previous;
        bool next;
        // The number shown to the player, counted from 1 within the chapter and not the page
        // index.
        const char* number;
    };
    // The chapters cover pages 0 to 2, 3 to 11, 12 to 15, 16 to 19 and 20 to 22. The first and
    // last page of each is listed, and page 7 stands for one in the middle. Page 11 is the ninth
    // of its chapter: 11 - 3 + 1 = 9. A page added to a chapter shifts the later entries.
    const SCase cases[] = {
        {0, false, true, "1"},  {2, true, false, "3"},  {3, false, true, "1"},  {7, true, true, "5"},
        {11, true, false, "9"}, {12, false, true, "1"}, {15, true, false, "4"}, {16, false, true, "1"},
        {19, true, false, "4"}, {20, false, true, "1"}, {22, true, false, "3"},
    };
    for (const SCase& entry : cases) {
        ledger.ShowPage(entry.page);
        // The table holds "enabled" and the button reports "disabled", hence the negation.
        EXPECT_EQ(!Button(ledger, "previous_button")->IsDisabled(), entry.previous) << entry.page;
        EXPECT_EQ(!Button(ledger, "next_button")->IsDisabled(), entry.next) << entry.page;
        EXPECT_EQ(TextOf(ledger, "page_number"), entry.number) << entry.page;
        EXPECT_EQ(TextOf(ledger, "header"), Text(CLedgerWindow::GetPageTitleKey(entry.page))) << entry.page;
    }
    // The chapter buttons, "ledger_national_stastistics" spelled so.
    const std::pair<const char*, int32_t> chapters[] = {
        {"ledger_national_stastistics", 3}, {"ledger_national_comparison", 0}, {"ledger_economics", 16},
        {"ledger_military_statistics", 12}, {"ledger_relations", 20}};
    // The loop above ends on page 22, and the buttons then lead to 3, 0, 16, 12 and 20. Each click
    // thus moves to another chapter, so a button that did nothing would be noticed.
    for (const auto& [button, page] : chapters) {
        Click(Button(ledger, button));
        EXPECT_EQ(ledger.GetPage(), page) << button;
    }
    // The graph mode steps round.
    EXPECT_EQ(ledger.GetGraphMode(), 0);
    // Four steps down from mode 0 end at 0 again, which fits four modes numbered 0 to 3. The
    // single step after that shows the wrap itself, from 0 to 3.
    for (int32_t press = 0; press < 4; ++press)
        ledger.OnGraphModeDown();
    EXPECT_EQ(ledger.GetGraphMode(), 0);
    ledger.OnGraphModeDown();
    EXPECT_EQ(ledger.GetGraphMode(), 3);
    // The graph frame shows on the graph pages alone.
    CFixedWindow* graphs = ledger.GetWindow()->GetWindow("graph_background");
    ASSERT_NE(graphs, nullptr);
    // Pages 2 and 19 are the graph pages. Each is followed by a page without a graph, so the frame
    // must also be hidden again after it was shown.
    for (const int32_t page : {0, 2, 3, 19, 20}) {
        ledger.ShowPage(page);
        EXPECT_EQ(graphs->IsShown(), page == 2 || page == 19) << page;
    }
    // Every page shows its table, graph, pies or blocks, or the note of a
    // graph without figures.
    CFixedWindow* noData = ledger.GetWindow()->GetWindow("no_graph_data");
    ASSERT_NE(noData, nullptr);
    // Takes every page by index up to PAGE_COUNT, so a page added there without any content fails
    // here with its number in the message.
    for (int32_t page = 0; page < CLedgerWindow::PAGE_COUNT; ++page) {
        ledger.ShowPage(page);
        const bool shown = ledger.GetTable() != nullptr || ledger.GetGraph() != nullptr || !ledger.GetPies().empty() ||
                           ledger.GetBlockList() != nullptr || noData->IsShown();
        EXPECT_TRUE(shown) << page;
    }
}

// Presses the first header three times and compares the order of the data each time, once also
// with the drawn text.
TEST_F(InGameLedgerTest, TwoHeaderClicksReverseTheOrderAndARefreshKeepsIt)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(16);
    ASSERT_NE(ledger.GetTable(), nullptr);
    const std::vector<std::string> ascending = FirstColumn(ledger);
    // The rows are compared as strings, so the sorted check below means text order. A fixed count
    // keeps an empty table from passing as sorted.
    ASSERT_EQ(ascending.size(), 4u);
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    // Copied rather than referenced, because the presses redraw the table and the same point is
    // used for all of them.
    const CLedgerRect header = ledger.GetTable()->GetHeaderAreas().front();
    // Header areas lie at the origin plus the header's rectangle.
    const CPoint middle = {(header.left + header.right) / 2, (header.top + header.bottom) / 2};
    EXPECT_TRUE(PressAt(*ledger.GetTable(), middle));
    // The page opens in ascending order of this column, so the first press on its header already
    // turns the order round.
    const std::vector<std::string> descending = FirstColumn(ledger);
    EXPECT_EQ(descending, std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    // FirstColumn reads only the data; this compares a drawn text box, so an order that changed
    // without a redraw would fail.
    EXPECT_EQ(ledger.GetTable()->GetItemTexts().front()->GetText(), descending.front()) << "the rows drawn anew";
    EXPECT_TRUE(PressAt(*ledger.GetTable(), middle));
    EXPECT_EQ(FirstColumn(ledger), ascending);
    // Back to descending before the refresh: ascending is how the page opens, so a refresh that
    // fell back to the opening order would go unnoticed from there.
    EXPECT_TRUE(PressAt(*ledger.GetTable(), middle));
    ledger.Refresh();
    EXPECT_EQ(FirstColumn(ledger), descending) << "a refresh keeps the order";
    // The point lies left of and above the table's origin, and the table must leave such a press
    // unconsumed for others.
    EXPECT_FALSE(PressAt(*ledger.GetTable(), {-50, -50})) << "outside every header and row";
}

// Presses an army's row for the camera and the close, then hands cells straight to the ledger to
// check how regiment keys are resolved.
TEST_F(InGameLedgerTest, AnArmysRowCentresTheMapOnItAndClosesTheLedger)
{
    CTestInGameIdler& screen = Enter();
    const CUnit* army = nullptr;
    // Keeps the first army that stands in a province: once one is found, the null test stops later
    // units from replacing it.
    for (const CUnit* unit : Player().GetUnits())
        if (army == nullptr && unit->IsArmy() && unit->GetLocationProvince() != nullptr)
            army = unit;
    ASSERT_NE(army, nullptr) << "the sample country has an army";
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(12);
    ASSERT_NE(ledger.GetTable(), nullptr);
    // Rows on the army page are keyed by the unit's id number written in decimal, so the key is
    // built the same way here.
    const CLedgerTable::SRowArea* row = RowOf(*ledger.GetTable(), std::to_string(army->GetId().GetNumber()));
    ASSERT_NE(row, nullptr);
    // The camera first looks at another province.
    const CProvinceTemplate* here = GetMap()->GetProvinceTemplate(army->GetLocation());
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
        if (const CProvinceTemplate* other = GetMap()->GetProvinceTemplate(id);
            other != nullptr && other->GetDefaultPosition().x != here->GetDefaultPosition().x) {
            // The camera must start at another x than the army's province, or the comparison below
            // would hold even if the press moved nothing. One such province is enough.
            screen.CenterMapOn(*FindProvince(id));
            break;
        }
    EXPECT_TRUE(PressAt(*ledger.GetTable(), Middle(row->area, *ledger.GetTable())));
    // Read before the next statement, which moves the camera itself. Centring directly on the
    // army's province then yields the expected target, and the two are compared without the test
    // knowing any map coordinates.
    const CVector3 centred = screen.GetMapCamera().GetTargetPoint();
    screen.CenterMapOn(*army->GetLocationProvince());
    EXPECT_FLOAT_EQ(screen.GetMapCamera().GetTargetPoint().x, centred.x) << "on the army's province";
    EXPECT_FLOAT_EQ(screen.GetMapCamera().GetTargetPoint().z, centred.z);
    Frame(screen);
    EXPECT_EQ(screen.GetLedger(), nullptr);
    // The page is kept by the screen, so it can still be asked for once the ledger is gone.
    EXPECT_EQ(screen.GetLedgerPage(), 12);

    // A regiment's row reaches its own army; a key naming nothing does
    // nothing.
    screen.ToggleLedger();
    CLedgerWindow& again = *screen.GetLedger();
    again.ShowPage(14);
    // Needs an army with at least one subunit, since front() on an empty list is undefined.
    const std::string regiment = std::to_string(army->GetSubunits().front()->GetId().GetNumber());
    CTableCell stray = CTableCell::Text("x");
    // The key is a real number, but of an army and not of a regiment, so page 14 must not accept
    // it.
    stray.SetRowKey(std::to_string(army->GetId().GetNumber()));
    // Calls the handler with a made-up cell, past the table's hit test, because no drawn row
    // carries such a key.
    again.OnCellClicked(stray, {0, 0});
    Frame(screen);
    EXPECT_NE(screen.GetLedger(), nullptr) << "an army's number is no regiment's row";
    CTableCell own = CTableCell::Text("x");
    own.SetRowKey(regiment);
    screen.GetLedger()->OnCellClicked(own, {0, 0});
    Frame(screen);
    EXPECT_EQ(screen.GetLedger(), nullptr);
}

// Goes through the capital, a governable province, an occupied province and a ledger closed with
// the choice open, all on page 3.
TEST_F(InGameLedgerTest, AGovernorsPortraitOpensTheChoiceThatPostsOneGovernorCommand)
{
    CProvince* redmarsh = nullptr;
    CTestInGameIdler& screen = EnterWithRedmarsh(redmarsh);
    ASSERT_NE(redmarsh, nullptr);
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(3);
    ASSERT_NE(ledger.GetTable(), nullptr);
    const CLedgerTable::SRowArea* capitalRow =
        RowOf(*ledger.GetTable(), std::to_string(Player().GetCapital()));
    ASSERT_NE(capitalRow, nullptr);
    // The press is consumed although no choice opens, so the result to check is the pending choice
    // below and not the return value.
    EXPECT_TRUE(PressAt(*ledger.GetTable(), Middle(capitalRow->area, *ledger.GetTable())));
    EXPECT_EQ(ledger.GetPendingChoice(), nullptr) << "the capital's governor is the ruler";

    const CLedgerTable::SRowArea* row = RowOf(*ledger.GetTable(), "18");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->cell.IsPortrait()) << "a row's first area carries its portrait";
    EXPECT_TRUE(PressAt(*ledger.GetTable(), Middle(row->area, *ledger.GetTable())));
    ASSERT_NE(ledger.GetPendingChoice(), nullptr);
    EXPECT_EQ(ledger.GetPendingProvince(), redmarsh);
    const CCharacter* candidate = nullptr;
    // Takes the first member who is a character and may be appointed. Get gives null for a
    // reference that does not resolve to a character, which is tested before the character is
    // used.
    for (const CIdRef& member : Player().GetCharacters())
        if (const auto* character = member.Get<CCharacter>(); candidate == nullptr && character != nullptr &&
                                                             CanAppointGovernor(*character, PlayerTag(), ""))
            candidate = character;
    ASSERT_NE(candidate, nullptr);
    // Earlier actions may have posted commands too, so the test counts from here: exactly one more
    // must appear, and the last must be a governor command.
    const size_t before = screen.posted.size();
    ledger.GetPendingChoice()->Choose(candidate);
    ASSERT_EQ(screen.posted.size(), before + 1);
    EXPECT_NE(dynamic_cast<const CGovernorCommand*>(screen.posted.back().get()), nullptr);

    // An occupied province's portrait does nothing.
    redmarsh->SetController(GetCountryDatabase().FindTag("EAS"), GetToday(), false);
    // Shown again after the change of controller, so the table is built from the new state; the
    // row is also looked up anew because the old pointer belonged to the earlier table. Only the
    // controller changed, so the province still has its row.
    ledger.ShowPage(3);
    EXPECT_TRUE(PressAt(*ledger.GetTable(), Middle(RowOf(*ledger.GetTable(), "18")->area, *ledger.GetTable())));
    EXPECT_EQ(ledger.GetPendingChoice(), nullptr);
    // Control goes back to the player, as the last part needs a province whose portrait opens the
    // choice.
    redmarsh->SetController(PlayerTag(), GetToday(), false);

    // The ledger closes while the choice is open.
    ledger.ShowPage(3);
    EXPECT_TRUE(PressAt(*ledger.GetTable(), Middle(RowOf(*ledger.GetTable(), "18")->area, *ledger.GetTable())));
    ASSERT_NE(ledger.GetPendingChoice(), nullptr);
    screen.ToggleLedger();
    Frame(screen);
    // A second update runs the screen once more after the close, so anything left over from the
    // open choice would be reached here. The check below does not tell which of the two updates
    // removed the ledger.
    Frame(screen);
    EXPECT_EQ(screen.GetLedger(), nullptr);
}

// Searches the building page for a cell that can be built, then presses the same row in two
// columns: the name, which must do nothing, and the building.
TEST_F(InGameLedgerTest, ABuildableBuildingOpensTheBuildConfirmation)
{
    CTestInGameIdler& screen = Enter();
    // The amount is given in thousandths, so 900000000 is a treasury of 900000, enough that money
    // should not be what rules a building out.
    Player().SetTreasury(CFixedPoint::FromThousandths(900000000));
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(4);
    ASSERT_NE(ledger.GetTable(), nullptr);
    ASSERT_NE(ledger.GetTableData(), nullptr);
    // A row and column with a buildable mark.
    const std::vector<CLedgerRect>& headers = ledger.GetTable()->GetHeaderAreas();
    const CLedgerTable::SRowArea* hit = nullptr;
    size_t column = 0;
    for (const CLedgerTable::SRowArea& area : ledger.GetTable()->GetRowAreas()) {
        // A row area holds a single cell, so its key is used to fetch the full row from the data,
        // where every column can be searched.
        const CTableData::Row row = ledger.GetTableData()->GetRow(area.cell.GetRowKey());
        // The search starts at the fourth column, index 3; the test on hit keeps the first match,
        // so a later column cannot overwrite it.
        for (size_t i = 3; hit == nullptr && i < row.size(); ++i)
            if (row[i].GetGraphic() == "ledger_no_building") {
                hit = &area;
                // The index in the data row is also the index of the header, which gives the
                // horizontal place of the cell below.
                column = i;
            }
        if (hit != nullptr)
            break;
    }
    ASSERT_NE(hit, nullptr) << "the rich player may build something";
    const size_t popups = screen.GetPopupCount();
    // The province's name does nothing.
    const int32_t y = (hit->area.top + hit->area.bottom) / 2;
    // The point is where a header's column crosses the row: x from the middle of the header, y
    // from the middle of the row. With a header from 40 to 80 and a row from 60 to 90, that is
    // (60, 75).
    EXPECT_TRUE(PressAt(*ledger.GetTable(), {(headers[0].left + headers[0].right) / 2, y}));
    EXPECT_EQ(screen.GetPopupCount(), popups);
    EXPECT_TRUE(PressAt(*ledger.GetTable(), {(headers[column].left + headers[column].right) / 2, y}));
    ASSERT_EQ(screen.GetPopupCount(), popups + 1);
    // The count alone would accept any popup, so the newest one is also checked for its type.
    EXPECT_NE(dynamic_cast<const CBuildConfirmDialog*>(screen.GetPopups().back().get()), nullptr);
}

// Compares the drawn province page with a stored picture, after checking that the region to read
// lies within the screen.
TEST_F(InGameLedgerTest, TheProvincePageAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    Click(Button(ledger, "ledger_national_stastistics"));
    ASSERT_EQ(ledger.GetPage(), 3);
    ASSERT_NE(ledger.GetTable(), nullptr);
    // One update before the picture is read, so that it shows the page just opened.
    Frame(screen);
    const CPoint at = ledger.GetTable()->GetScreenOrigin();
    const CPoint size = ledger.GetWindow()->GetSize();
    const auto [width, height] = screen.GetGui().GetResolution();
    // These checks also guard the casts below: a negative coordinate cast to uint32_t would become
    // a huge offset.
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ASSERT_LE(at.x + size.x, width) << "the window fits the screen";
    ASSERT_LE(at.y + size.y, height);
    // The window's upper part: the map's tooltip may stand over its lower
    // right corner.
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x), 470u},
                     "ingame_ledger_provinces", 8, 60);
}

namespace
{
// Measures the text as one unbroken run in its own font, whatever the width of the box, so a
// result above the box's width means that the text would wrap. A box without a font measures 0.
int32_t TextWidth(const CInstantTextBox& box)
{
    CFont* font = box.GetVisual()->GetFont();
    return font != nullptr ? font->GetTextWidth(box.GetVisual()->GetText()) : 0;
}
} // namespace

// Every text of the province page keeps to one line of its cell: a column
// whose texts would wrap ("Roman pantheon") widens, from the room right of
// the table and what the roomy columns give up, and no column overlaps the
// next.
TEST_F(InGameLedgerTest, TheProvincePagesTextsKeepToOneLine)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(3);
    ASSERT_NE(ledger.GetTable(), nullptr);
    Frame(screen);
    // Records that the long text is really on the page; without it the width checks could pass
    // simply because nothing long was drawn.
    bool religion = false;
    for (const CInstantTextBox* text : ledger.GetTable()->GetItemTexts()) {
        EXPECT_LE(TextWidth(*text), text->GetWidth()) << text->GetText();
        religion = religion || text->GetText() == "Roman pantheon";
    }
    EXPECT_TRUE(religion);
    const std::vector<CLedgerRect>& headers = ledger.GetTable()->GetHeaderAreas();
    // Starts at 1 because each header is compared with the one to its left; lists of none or one
    // are skipped. Columns may touch, with right equal to left, but not overlap.
    for (size_t i = 1; i < headers.size(); ++i)
        EXPECT_LE(headers[i - 1].right, headers[i].left) << i;
}

// The comparison's headers and the technology blocks as the player sees
// them: no header runs into its neighbour ("Manpower" fills its column and
// widens it), no block line under its value or over the next.
TEST_F(InGameLedgerTest, TheComparisonAndTechnologyPagesAsThePlayerSeesThem)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    const auto [width, height] = screen.GetGui().GetResolution();

    ledger.ShowPage(0);
    ASSERT_NE(ledger.GetTable(), nullptr);
    const std::vector<CInstantTextBox*>& headers = ledger.GetTable()->GetHeaderTexts();
    const std::vector<CLedgerRect>& areas = ledger.GetTable()->GetHeaderAreas();
    // Both counts are asserted first because the checks below use fixed indices into these lists.
    ASSERT_EQ(headers.size(), 6u);
    ASSERT_EQ(areas.size(), 6u);
    EXPECT_EQ(headers[3]->GetText(), Text("LEDGER_MANPOWER"));
    // Makes sure that the case under test exists: a text of 70 passes, as 70 + 6 is more than 75,
    // and one of 69 does not. With a narrower font the column would have no cause to widen and the
    // checks after it would show nothing.
    EXPECT_GT(TextWidth(*headers[3]) + 6, 75) << "the font leaves the header no gap in its column of 75";
    // Written as i + 1 < size, since size() - 1 would wrap round to a huge value for an empty
    // list.
    for (size_t i = 0; i + 1 < headers.size(); ++i) {
        EXPECT_LT(headers[i]->GetPosition().x + TextWidth(*headers[i]), headers[i + 1]->GetPosition().x) << i;
        EXPECT_LE(areas[i].right, areas[i + 1].left) << i;
    }
    // The columns before the wide one keep their places; the table keeps
    // its width.
    EXPECT_EQ(areas[3].left - areas[0].left, 325);
    // The allowed width comes from the interface definitions rather than from a number here. The
    // cast gives null both for an unknown name and for a type of another kind.
    const auto* limit = dynamic_cast<const CPositionType*>(screen.GetGui().FindType("ledger_LR"));
    ASSERT_NE(limit, nullptr);
    EXPECT_LE(areas.back().right - areas[0].left, limit->GetPosition().x);
    // A cell stands under its header.
    ASSERT_FALSE(ledger.GetTable()->GetItemTexts().empty());
    // Index 4 means the same column in both lists: the first row's fifth text and the fifth
    // header. If the column widened for the header alone, the two would no longer line up.
    EXPECT_EQ(ledger.GetTable()->GetItemTexts()[4]->GetPosition().x, headers[4]->GetPosition().x);

    ledger.ShowPage(7);
    ASSERT_NE(ledger.GetBlockList(), nullptr);
    const std::vector<CInstantTextBox*>& texts = ledger.GetBlockList()->GetTexts();
    // After a header come pairs of label and value; a label ends before its
    // value, on one line.
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        const CInstantTextBox& label = *texts[i];
        const CInstantTextBox& value = *texts[i + 1];
        // A label and its value share both height and font. A header differs from the text after
        // it in one of them, so it is passed over and the search moves on by one.
        if (label.GetPosition().y != value.GetPosition().y || label.GetFontName() != value.GetFontName())
            continue;
        EXPECT_LT(label.GetPosition().x + TextWidth(label), value.GetPosition().x) << label.GetText();
        ++pairs;
        // Steps past the value too, so it is not taken for the next label. For a header, L1, V1,
        // L2, V2 the loop skips index 0, pairs 1 with 2, and then pairs 3 with 4.
        ++i;
    }
    // Keeps the loop from passing without having compared anything: the technology page has 26 + 6
    // + 7 + 2 = 41 such pairs.
    EXPECT_GE(pairs, 40u);

    for (const auto& [page, picture] : {std::pair{0, "ingame_ledger_comparison"}, std::pair{7, "ingame_ledger_technology"}}) {
        ledger.ShowPage(page);
        // Each page is updated once before its picture is read, and the position is taken from the
        // window afterwards.
        Frame(screen);
        const CPoint at = ledger.GetWindow()->GetPosition();
        ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                         {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), 600u, 540u}, picture, 8, 60);
    }
}

// Measures real pixels instead of box positions, since an icon or a text may leave part of its box
// empty. Each is drawn alone and compared with a picture that has neither.
TEST_F(InGameLedgerTest, AComparisonRowsNameStandsClearOfItsShield)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(0);
    ASSERT_NE(ledger.GetTable(), nullptr);
    const std::vector<CIcon*>& icons = ledger.GetTable()->GetCellIcons();
    // Finds the first shield in the list, which belongs with the first text taken below; that text
    // must be the player's name.
    const auto shieldAt = std::find_if(icons.begin(), icons.end(),
                                       [](const CIcon* icon) { return icon->GetName() == "ledger_flags"; });
    ASSERT_NE(shieldAt, icons.end());
    CIcon& shield = **shieldAt;
    ASSERT_FALSE(ledger.GetTable()->GetItemTexts().empty());
    CInstantTextBox& name = *ledger.GetTable()->GetItemTexts()[0];
    ASSERT_EQ(name.GetText(), Player().GetName());
    const int32_t width = screen.GetGui().GetResolution().first;

    // The screen's columns where a picture differs from the one without
    // either: the shield's ink, then the name's.
    const auto frame = [&](bool withShield, bool withName) {
        withShield ? shield.Show() : shield.Hide();
        withName ? name.Show() : name.Hide();
        return ReadInterfaceOverBlack(false);
    };
    // The picture with both hidden is the baseline. Whatever else the screen draws is the same in
    // each picture and drops out of the difference.
    const std::vector<uint32_t> neither = frame(false, false);
    const auto inkColumns = [&](const std::vector<uint32_t>& picture) {
        // Starts as an empty range, with the left end past the right one. If no pixel differs it
        // stays that way, and the ASSERT_GE checks below report that nothing was drawn.
        std::pair<int32_t, int32_t> columns{width, -1};
        for (size_t i = 0; i < picture.size() && i < neither.size(); ++i) {
            // The largest difference among the three colour bytes at shifts 0, 8 and 16; the top
            // byte is left out.
            int32_t most = 0;
            for (int32_t shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int32_t>((picture[i] >> shift) & 0xFF) -
                                               static_cast<int32_t>((neither[i] >> shift) & 0xFF)));
            // Faint differences, such as the soft edge of a letter, do not count as ink: a
            // difference of 48 is ignored and 49 counts.
            if (most > 48) {
                // The picture is one run of rows, so the remainder by the width is the column:
                // with a width of 1024, index 2058 is column 10 of the third row.
                const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(width));
                columns = {std::min(columns.first, x), std::max(columns.second, x)};
            }
        }
        return columns;
    };
    const auto [shieldLeft, shieldRight] = inkColumns(frame(true, false));
    const auto [nameLeft, nameRight] = inkColumns(frame(false, true));
    // Called for its effect only: it shows both again, so the page is left as it was found.
    frame(true, true);
    ASSERT_GE(shieldRight, shieldLeft) << "the shield draws";
    ASSERT_GE(nameRight, nameLeft) << "the name draws";
    // Together with the next check this allows a small range: with the shield's last column at 40,
    // the name may start from 43 to 48.
    EXPECT_GT(nameLeft, shieldRight + 2) << "a clear gap between the shield and the name";
    EXPECT_LE(nameLeft, shieldRight + 8) << "the name stays beside its shield";
}

// Builds tables of its own with made-up rows, so the count and the heights are known exactly, and
// uses the ledger only for its window's visual.
TEST_F(InGameLedgerTest, ATableDrawsTheRowsThatFitFromItsSliderOn)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    // Twenty rows, ten of which fit under the header.
    CTableData data(std::vector<std::string>{"number"});
    for (int32_t i = 0; i < 20; ++i) {
        // The keys run from "a" to "t", one letter for each row, so no two rows share a key.
        const std::string key = std::string(1, static_cast<char>('a' + i));
        data.AddRow(key, {CLedgerCell(i, "")}, true);
    }
    // The order is by number and not by text: as text, "10" would come before "2", and the rows
    // expected below would differ.
    data.SortByColumn("number", true);
    auto* table = new CLedgerTable(data, screen.GetGui(), screen.GetGraphics(), ledger.GetWindow()->GetVisual(),
                                   {{0, 0, 100, 30}}, {{0, 30, 100, 60}}, 200, 330, {30, 92}, nullptr);
    // With a header 30 high, rows of 30 and a height of 330, there is room for (330 - 30) / 30 =
    // 10 rows.
    EXPECT_EQ(table->GetVisibleRows(), 10);
    ASSERT_NE(table->GetSlider(), nullptr);
    EXPECT_TRUE(table->GetSlider()->IsShown());
    EXPECT_EQ(table->GetSlider()->GetRange().maximum, 10000);
    EXPECT_EQ(table->GetItemTexts().size(), 10u) << "the rows that fit";
    EXPECT_EQ(table->GetItemTexts().front()->GetText(), "0");
    // Three notches down: three rows on, drawn at the next update.
    table->Scroll(-3);
    // Scroll drops the drawn texts at once and Update builds the new ones, so the list is empty in
    // between. Code that reads the texts must run after the update.
    EXPECT_TRUE(table->GetItemTexts().empty());
    table->Update(nullptr);
    EXPECT_EQ(table->GetFirstRow(), 3);
    ASSERT_FALSE(table->GetItemTexts().empty());
    EXPECT_EQ(table->GetItemTexts().front()->GetText(), "3");
    // The wheel stops at the last position.
    table->Scroll(-50);
    table->Update(nullptr);
    // Fifty notches from row 3 would go far past the end. The first row stops at 20 - 10 = 10, so
    // rows 10 to 19 fill the table and no empty space is left below.
    EXPECT_EQ(table->GetFirstRow(), 10);
    EXPECT_EQ(table->GetItemTexts().back()->GetText(), "19");
    // The table was made with new and is ended by Close, not by delete.
    table->Close();

    // Ten rows fit without a slider.
    CTableData ten(std::vector<std::string>{"number"});
    for (int32_t i = 0; i < 10; ++i)
        ten.AddRow(std::string(1, static_cast<char>('a' + i)), {CLedgerCell(i, "")}, true);
    ten.SortByColumn("number", true);
    auto* small = new CLedgerTable(ten, screen.GetGui(), screen.GetGraphics(), ledger.GetWindow()->GetVisual(),
                                   {{0, 0, 100, 30}}, {{0, 30, 100, 60}}, 200, 330, {30, 92}, nullptr);
    // The slider exists even when all rows fit, and is then only hidden; code that asks whether it
    // is needed must test IsShown and not the pointer.
    ASSERT_NE(small->GetSlider(), nullptr);
    EXPECT_FALSE(small->GetSlider()->IsShown());
    EXPECT_EQ(small->GetItemTexts().size(), 10u);
    small->Close();
    // Runs an update after both tables were closed, so that whatever they left behind in the
    // ledger's window would show here.
    Frame(screen);
}

namespace
{
// Three yearly points for every country, as a game three years on keeps
// them (a stored fixture): the later a country in the table, the larger it
// grows.
void ThreeYearsOfStatistics()
{
    std::ifstream file(std::string(TARN_TEST_FIXTURES) + "/ledger_three_years.txt", std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses round the first argument are needed: without them this would declare a
    // function instead of building a string from the file.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CStatisticsSet& sizes = GetGameState()->GetNationSizeStatistics();
    // Cleared first, so that points the running game has already recorded do not mix with the
    // stored ones and change the count per country.
    sizes.Clear();
    scripttest::ReadText(sizes, text);
    ASSERT_EQ(sizes.GetSeries().size(), 8u);
    // Ties the stored points to the sample's date: if the sample started in another year, the
    // graph would cover other years than the tests expect.
    ASSERT_EQ(GetToday().GetYear(), 474) << "the fixture's last year is the sample's first";
}

// Collects the counts in line order so that a test can compare all of them in one check, including
// how many lines there are.
std::vector<uint32_t> PointCounts(const CLedgerGraph& graph)
{
    std::vector<uint32_t> counts;
    for (const CLineStrip* line : graph.GetLines())
        counts.push_back(line->GetPointCount());
    return counts;
}
} // namespace

TEST_F(InGameLedgerTest, TheNationSizeGraphDrawsALinePerCountryAndItsLegendHidesOne)
{
    CTestInGameIdler& screen = Enter();
    // Runs after Enter, which provides the game state it writes to, and before the ledger opens,
    // so the graph is built from the stored points.
    ThreeYearsOfStatistics();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    Click(Button(ledger, "ledger_national_comparison"));
    // The chapter button leads to its first page, 0, and two steps forward reach the graph on page
    // 2.
    Click(Button(ledger, "next_button"));
    Click(Button(ledger, "next_button"));
    ASSERT_EQ(ledger.GetPage(), 2);
    ASSERT_NE(ledger.GetGraph(), nullptr);
    const CLedgerGraph& graph = *ledger.GetGraph();
    // The number of lines is taken from the same country list the graph uses for mode 0, so the
    // test does not depend on how many neighbours the sample has.
    const size_t countries = GetGraphCountries(Player(), 0).size();
    ASSERT_GE(countries, 2u) << "the sample's player has neighbours";
    ASSERT_EQ(graph.GetLines().size(), countries);
    ASSERT_EQ(graph.GetLegendEntries().size(), countries);
    for (const CLineStrip* line : graph.GetLines())
        EXPECT_EQ(line->GetPointCount(), 3u);

    // The second entry's box hides its line alone; checking it draws it
    // again.
    CCheckbox* box = graph.GetLegendEntries()[1]->GetCheckbox("checkbox");
    ASSERT_NE(box, nullptr);
    // Changes the box and tells its listeners, and the graph must have dropped the line by the
    // time the call returns; no update runs in between.
    box->UncheckAndNotify();
    ASSERT_EQ(ledger.GetGraph()->GetLines().size(), countries - 1);
    // The second country must have left the selection while the first is still at its front, so it
    // is the right line that went and not merely one line fewer.
    EXPECT_EQ(std::find(graph.GetSelected().begin(), graph.GetSelected().end(), GetGraphCountries(Player(), 0)[1].second),
              graph.GetSelected().end());
    EXPECT_EQ(graph.GetSelected().front(), GetGraphCountries(Player(), 0)[0].second);
    box->CheckAndNotify();
    EXPECT_EQ(graph.GetLines().size(), countries);
    // Three points on each line again: the line that came back must be complete, and the others
    // must not have gained or lost points.
    EXPECT_EQ(PointCounts(graph), std::vector<uint32_t>(countries, 3u));

    Frame(screen);
    const CPoint at = ledger.GetWindow()->GetPosition();
    const auto [width, height] = screen.GetGui().GetResolution();
    // The map's tooltip may stand over the window's right edge.
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), 600u, 540u}, "ingame_ledger_nation_size",
                     8, 60);

    // From the neighbours the next mode is the enemies'.
    CFixedWindow* graphs = ledger.GetWindow()->GetWindow("graph_background");
    ASSERT_NE(graphs, nullptr);
    Click(graphs->GetButton("next_graph_button"));
    EXPECT_EQ(ledger.GetGraphMode(), 3);
    ASSERT_NE(graphs->GetTextBox("graph_label"), nullptr);
    EXPECT_EQ(graphs->GetTextBox("graph_label")->GetText(), Text("LEDGER_ENEMIES"));
    ASSERT_NE(ledger.GetGraph(), nullptr);
    // The lines are read through GetGraph again, not through the reference taken above, which was
    // bound before the mode changed.
    EXPECT_EQ(ledger.GetGraph()->GetLines().size(), GetGraphCountries(Player(), 3).size());

    // The largest countries: the fifth legend entry starts the second line
    // under the first.
    ledger.SetGraphMode(1);
    ASSERT_NE(ledger.GetGraph(), nullptr);
    const std::vector<CFixedWindow*>& entries = ledger.GetGraph()->GetLegendEntries();
    ASSERT_GE(entries.size(), 5u) << "the sample has five countries with land";
    EXPECT_EQ(entries[1]->GetPosition().y, entries[0]->GetPosition().y);
    EXPECT_GT(entries[1]->GetPosition().x, entries[0]->GetPosition().x);
    // Index 4 is at the x of the first entry and one entry height lower, so the legend holds four
    // entries to a line.
    EXPECT_EQ(entries[4]->GetPosition(),
              (CPoint{entries[0]->GetPosition().x, entries[0]->GetPosition().y + entries[0]->GetSize().y}));
}

// The opposite case to the stored three years: with a single year recorded, the axis has no span
// of its own and must still get distinct years and points within the plot.
TEST_F(InGameLedgerTest, AFirstYearGameOpensBothGraphsWithTheirPointsInThePlot)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    for (const int32_t page : {2, 19}) {
        ledger.ShowPage(page);
        ASSERT_NE(ledger.GetGraphData(), nullptr) << page;
        // One year's points in the middle: the axis reads the years around
        // that year, in the middle of four that differ.
        const std::vector<std::string>& years = ledger.GetGraphData()->GetXLabels();
        const std::string today = std::to_string(GetToday().GetYear());
        // With the sample's year 474 the labels are 473, 474, 475 and 476: one year before the
        // recorded one and two after it.
        EXPECT_EQ(years, (std::vector<std::string>{std::to_string(GetToday().GetYear() - 1), today,
                                                   std::to_string(GetToday().GetYear() + 1),
                                                   std::to_string(GetToday().GetYear() + 2)}))
            << page;
        // The years stand above the legend.
        CFixedWindow* graphs = ledger.GetWindow()->GetWindow("graph_background");
        ASSERT_NE(graphs, nullptr);
        ASSERT_NE(graphs->GetTextBox("horizontal_2"), nullptr);
        ASSERT_NE(ledger.GetGraph(), nullptr);
        ASSERT_FALSE(ledger.GetGraph()->GetLegendEntries().empty());
        const CTextBox& year = *graphs->GetTextBox("horizontal_2");
        // The bottom edge of the year plus a gap of 2 may reach the top of the first legend entry
        // but not pass it.
        EXPECT_LE(year.GetPosition().y + year.GetSize().y + 2,
                  ledger.GetGraph()->GetLegendEntries().front()->GetPosition().y)
            << page;
        for (const CGraphSeries& series : ledger.GetGraphData()->GetSeries())
            for (const auto& [x, y] : series.screenPoints) {
                // Both edges count as inside, so a point may lie exactly on the border of the
                // plot.
                EXPECT_TRUE(x >= 0 && x <= CLedgerWindow::GRAPH_WIDTH) << page << " " << x;
                EXPECT_TRUE(y >= 0 && y <= CLedgerWindow::GRAPH_HEIGHT) << page << " " << y;
            }
    }
    Frame(screen);
}

TEST_F(InGameLedgerTest, ThePiePageAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    Click(Button(ledger, "ledger_national_stastistics"));
    // The statistics chapter starts at page 3, and five steps forward reach 3 + 5 = 8.
    for (int i = 0; i < 5; ++i)
        Click(Button(ledger, "next_button"));
    ASSERT_EQ(ledger.GetPage(), 8);
    ASSERT_EQ(ledger.GetPies().size(), 4u);
    EXPECT_EQ(ledger.GetPies()[0]->GetHeading(), Text("LEDGER_PIE_RELIGON"));
    Frame(screen);
    const CPoint at = ledger.GetWindow()->GetPosition();
    const auto [width, height] = screen.GetGui().GetResolution();
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), 600u, 550u}, "ingame_ledger_pies", 8,
                     60);
}

// Derives the expected places from the first header's box, so a change of font moves the
// expectation along with the page.
TEST_F(InGameLedgerTest, TheTechnologyBlocksFlowDownColumns)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(7);
    ASSERT_NE(ledger.GetBlockList(), nullptr);
    // The texts come in drawing order: four headers and 26 + 6 + 7 + 2 = 41 lines of two texts
    // each, 4 + 82 = 86 in all.
    const std::vector<CInstantTextBox*>& texts = ledger.GetBlockList()->GetTexts();
    // Four headers and a label and a value per line.
    ASSERT_EQ(texts.size(), 4u + 2u * (26 + 6 + 7 + 2));
    const CPoint origin = texts[0]->GetPosition();
    EXPECT_EQ(texts[0]->GetText(), Text("land_tech"));
    // The first header's box measures the columns: its width and 75 more.
    const int32_t column = texts[0]->GetWidth() + 75;
    const int32_t line = texts[0]->GetHeight();
    EXPECT_EQ(texts[1]->GetPosition(), (CPoint{origin.x, origin.y + line}));
    bool secondColumn = false;
    for (const CInstantTextBox* text : texts) {
        // Bounds how far down a column may run, by the top of each text: 440 below the first
        // header and at most one line more before the flow turns to the next column.
        EXPECT_LE(text->GetPosition().y, origin.y + 440 + line);
        secondColumn = secondColumn || text->GetPosition().x == origin.x + column;
    }
    EXPECT_TRUE(secondColumn);
    // Page 7 shows the value of the kind each line names.
    EXPECT_EQ(texts[1]->GetName(), "12");
    // Label and value carry the same name, so either of them tells which line it belongs to.
    EXPECT_EQ(texts[2]->GetName(), "12");
}

// The click as the player makes it, through the screen's input: the
// governor's choice opens over the ledger, and its cancel button takes the
// next click.
TEST_F(InGameLedgerTest, AGovernorClickThroughTheScreenOpensTheChoiceAboveTheLedger)
{
    CProvince* redmarsh = nullptr;
    CTestInGameIdler& screen = EnterWithRedmarsh(redmarsh);
    ASSERT_NE(redmarsh, nullptr);
    guitest::CFakeMouse mouse;
    // From here the screen reads this mouse, so changing its cursor and button in the helper below
    // is what moves and clicks it.
    screen.SetContext(&mouse, m_application->GetKeyboard());
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    Click(Button(ledger, "ledger_national_stastistics"));
    Frame(screen);
    ASSERT_NE(ledger.GetTable(), nullptr);
    const CLedgerTable::SRowArea* row = RowOf(*ledger.GetTable(), "18");
    ASSERT_NE(row, nullptr);
    const CPoint origin = ledger.GetTable()->GetScreenOrigin();
    const CPoint middle = Middle(row->area, *ledger.GetTable());
    // A whole click: press, update, release, update. The button's state is set on the mouse as
    // well as sent as an event, and the release lets controls act that wait for it.
    const auto press = [&](CPoint at) {
        mouse.cursor = at;
        mouse.left = true;
        CGuiEvent down(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
        // Goes to the screen and not to a table or button, so the order of the windows decides who
        // gets the click. That order is what this test is about.
        screen.HandleInput(down);
        Frame(screen);
        mouse.left = false;
        CGuiEvent up(&mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
        screen.HandleInput(up);
        Frame(screen);
    };
    press({origin.x + middle.x, origin.y + middle.y});
    ASSERT_NE(ledger.GetPendingChoice(), nullptr);
    CFixedWindow* choice = ledger.GetPendingChoice()->GetWindow();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->IsShown());
    CButton* cancel = choice->GetButton("cancel_button");
    ASSERT_NE(cancel, nullptr);
    const CPoint at = cancel->GetScreenPosition();
    // Four pixels in from the button's corner, so the click lands inside the button and not on its
    // edge.
    press({at.x + 4, at.y + 4});
    // A choice that is gone and one that is only hidden both count as closed. The pointer is
    // tested first, so IsShown is not called on null.
    EXPECT_FALSE(ledger.GetPendingChoice() != nullptr && ledger.GetPendingChoice()->IsShown())
        << "the choice's button took the click";
}

// The regiments page as the player sees it: each header of the narrow
// number columns stands apart from the next.
TEST_F(InGameLedgerTest, TheRegimentsPageAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    screen.ToggleLedger();
    CLedgerWindow& ledger = *screen.GetLedger();
    ledger.ShowPage(14);
    ASSERT_NE(ledger.GetTable(), nullptr);
    const std::vector<CInstantTextBox*>& headers = ledger.GetTable()->GetHeaderTexts();
    ASSERT_EQ(headers.size(), 8u);
    // Stricter than not overlapping: a header text at x 100 and 40 wide needs the next one at 148
    // or further right.
    for (size_t i = 0; i + 1 < headers.size(); ++i)
        EXPECT_LE(headers[i]->GetPosition().x + TextWidth(*headers[i]) + 8, headers[i + 1]->GetPosition().x)
            << headers[i]->GetText() << " runs into " << headers[i + 1]->GetText();
    Frame(screen);
    // The window's upper part, right to the last header: the map's tooltip
    // may stand over its lower right corner.
    const CPoint at = ledger.GetWindow()->GetPosition();
    const auto [width, height] = screen.GetGui().GetResolution();
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), 680u, 470u}, "ingame_ledger_regiments",
                     8, 60);
}
