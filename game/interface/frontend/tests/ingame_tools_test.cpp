// The in-game screen's tools on the sample world: the go-to box, the map
// tooltips, the toolpane's places, the minimap's and the toolpane's tool
// buttons, the domestic view switches while the views are not there, the
// selecting commands' bounds and the stability blink.
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/graphics/graphicalobject.h"
#include "game/country/country.h"
#include "engine/platform/log.h"
#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/interface/domestic/dynasticview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/gotobox.h"
#include "game/interface/minimap.h"
#include "game/interface/ingame/stabilityblinker.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include <limits>

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// How many error lines hold the text.
size_t CountErrors(const platformtest::CLogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.GetTexts(LOG_ERROR))
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// The sample world's provinces the go-to cases name.
constexpr int32_t BRACKWOOD = 2;
constexpr int32_t LOWSAND = 12;
constexpr int32_t BRIGHTSHORE = 28;

TEST_F(InGameScreenTest, TheGoToBoxListsByPrefixAndGoesByNameOrNumber)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CGoToBox* box = screen.GetGoToBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetEdit(), nullptr);
    ASSERT_NE(box->GetGoButton(), nullptr);
    ASSERT_NE(box->GetList(), nullptr);
    EXPECT_FALSE(box->IsShown());

    // The text typed, the provinces listed, whether "goto" is enabled, and
    // where confirming goes (-1: nowhere).
    struct SCase
    {
        const char* text;
        std::vector<int32_t> listed;
        bool goEnabled;
        int32_t goesTo;
    };
    const SCase cases[] = {
        // Two letters in any case: every name they begin, in province order;
        // confirming takes the first.
        {"bR", {BRACKWOOD, BRIGHTSHORE}, false, BRACKWOOD},
        // One whole name enables "goto".
        {"BRIGHTSHORE", {BRIGHTSHORE}, true, BRIGHTSHORE},
        // A number goes by number, whatever the names.
        {"12", {}, false, LOWSAND},
        // Zero is a name, and no name is "0".
        {"0", {}, false, -1},
        // The empty text lists nothing, and every name begins with it.
        {"", {}, false, 1},
        // No name begins with it: the map stays.
        {"qqq", {}, false, -1},
        // Numbers of no province: the screen ignores them.
        {"999", {}, false, 999},
        {"-3", {}, false, -3},
    };
    for (const SCase& test : cases) {
        box->Open();
        EXPECT_TRUE(box->IsShown()) << test.text;
        box->GetEdit()->SetText(test.text);
        EXPECT_EQ(box->GetListedProvinces(), test.listed) << test.text;
        EXPECT_EQ(box->GetList()->GetRowCount(), static_cast<int32_t>(test.listed.size())) << test.text;
        EXPECT_EQ(!box->GetGoButton()->IsDisabled(), test.goEnabled) << test.text;
        screen.goneTo.clear();
        box->OnGo();
        const std::vector<int32_t> expected =
            test.goesTo == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{test.goesTo};
        EXPECT_EQ(screen.goneTo, expected) << test.text;
        // Afterwards the box is empty and closed.
        EXPECT_FALSE(box->IsShown()) << test.text;
        EXPECT_TRUE(box->GetEdit()->GetRawText().empty()) << test.text;
        EXPECT_TRUE(box->GetListedProvinces().empty()) << test.text;
        box->Update();
    }

    // A row goes to exactly its province, though an earlier one shares the
    // prefix; the rows are deleted on the next update, not in the click.
    box->Open();
    box->GetEdit()->SetText("br");
    CGoToEntry* row = nullptr;
    for (CListEntry* entry : box->GetList()->GetRows())
        if (auto* goTo = dynamic_cast<CGoToEntry*>(entry); goTo != nullptr && goTo->GetProvince() == BRIGHTSHORE)
            row = goTo;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetCheckbox(), nullptr);
    EXPECT_EQ(row->GetCheckbox()->GetText(), GetGameState()->GetProvince(BRIGHTSHORE)->GetName());
    screen.goneTo.clear();
    box->OnEntryChosen(row->GetCheckbox());
    EXPECT_EQ(screen.goneTo, std::vector<int32_t>{BRIGHTSHORE});
    EXPECT_FALSE(box->IsShown());
    // A click that matches no row does nothing.
    screen.goneTo.clear();
    box->OnEntryChosen(nullptr);
    EXPECT_TRUE(screen.goneTo.empty());
    box->Update();

    // The toolpane's search button opens and closes the box.
    screen.ToggleGoToBox();
    EXPECT_TRUE(box->IsShown());
    screen.ToggleGoToBox();
    EXPECT_FALSE(box->IsShown());
}

TEST_F(InGameScreenTest, MapTooltipsNameWhatLiesUnderTheMouse)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    CMinimap* minimap = screen.GetMinimap();
    ASSERT_NE(minimap, nullptr);
    // Beside the minimap: left of its buttons (the box's right edge 4 pixels
    // left of the leftmost), above the lower edge of their lowest row.
    CFixedWindow* minimapWindow = screen.GetHudWindow()->GetWindow("minimap");
    ASSERT_NE(minimapWindow, nullptr);
    int32_t buttonsLeft = std::numeric_limits<int32_t>::max();
    int32_t buttonsBottom = 0;
    for (const char* name : {"zoom_in", "mapmode_1"}) {
        const CButton* button = minimapWindow->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        buttonsLeft = std::min(buttonsLeft, button->GetScreenPosition().x);
        buttonsBottom = std::max(buttonsBottom, button->GetScreenPosition().y + button->GetVisual()->GetSize().height);
    }
    ASSERT_LE(buttonsBottom, minimap->GetScreenPosition().y);
    const auto [width, height] = m_application->GetGuiManager()->GetResolution();
    const std::string offMap = GetText(TARN_SOURCE_LOCATION, "TERRA_INCOGNITA").GetString(GetSettings().GetTextFormat());

    // The provinces' map texts (the name, the owner's in brackets, what the
    // map mode shows), for the map's own answer.
    std::vector<std::string> names;
    for (int32_t i = 1; i < GetGameState()->GetProvinceCount(); ++i)
        names.push_back(GetGameState()->GetProvince(i)->GetMapText().GetHeader());
    // The figures standing on the map answer for their units.
    std::vector<std::string> units;
    for (int32_t i = 1; i < GetGameState()->GetProvinceCount(); ++i)
        for (const CUnit* unit : GetGameState()->GetProvince(i)->GetUnits())
            units.push_back(" - " + unit->GetName());
    const auto namesUnit = [&units](const std::string& header) {
        return std::any_of(units.begin(), units.end(), [&](const std::string& unit) { return header.find(unit) != std::string::npos; });
    };
    int32_t ownersNamed = 0;

    // Across the screen: each point answers a province's name (a province
    // as a map item), "PTI" with its description (map without a province)
    // or "TERRA_INCOGNITA" without one (off the map), always beside the
    // minimap; the map shows provinces somewhere, and the screen's corner
    // lies off the map.
    const std::string pti = GetText(TARN_SOURCE_LOCATION, "PTI").GetString(GetSettings().GetTextFormat());
    const std::string ptiBody = GetText(TARN_SOURCE_LOCATION, "PTI_DESC").GetString(GetSettings().GetTextFormat());
    int32_t provincesSeen = 0;
    for (int32_t y = 1; y < height; y += height / 12)
        for (int32_t x = 1; x < width; x += width / 16) {
            const CTooltipText tooltip = screen.BuildMapTooltip({x, y}, nullptr);
            const std::string at = std::to_string(x) + "," + std::to_string(y) + ": " + tooltip.GetHeader();
            const bool province = std::find(names.begin(), names.end(), tooltip.GetHeader()) != names.end();
            provincesSeen += province ? 1 : 0;
            if (province)
                for (int32_t i = 1; i < GetGameState()->GetProvinceCount(); ++i) {
                    const CProvince& shown = *GetGameState()->GetProvince(i);
                    if (shown.HasOwner() && tooltip.GetHeader().starts_with(
                                                shown.GetName() + " (" + shown.GetOwnerCountry()->GetName() + ")"))
                        ++ownersNamed;
                }
            if (tooltip.GetHeader() == pti)
                EXPECT_EQ(tooltip.GetBody(), ptiBody) << at;
            else if (!namesUnit(tooltip.GetHeader()))
                EXPECT_TRUE(province || tooltip.GetHeader() == offMap) << at;
            if (tooltip.GetHeader() != pti && !namesUnit(tooltip.GetHeader()))
                EXPECT_TRUE(tooltip.GetBody().empty()) << at;
            const CPoint placed = CIdler::PlaceTooltip(tooltip, {100, 20}, {width, height});
            EXPECT_EQ(placed.x, buttonsLeft - 4 - 100) << at;
            EXPECT_EQ(placed.y, buttonsBottom - 20) << at;
        }
    EXPECT_GT(provincesSeen, 0);
    EXPECT_GT(ownersNamed, 0);
    EXPECT_EQ(screen.BuildMapTooltip({1, 1}, nullptr).GetHeader(), offMap);

    // While the camera moves there is no map tooltip; over a widget it is
    // the widget's (none without the views).
    screen.GetMapCamera().CenterOn(20.0f, 20.0f);
    EXPECT_TRUE(screen.BuildMapTooltip({width / 2, height / 2}, nullptr).GetHeader().empty());
    EXPECT_TRUE(screen.BuildMapTooltip({width / 2, height / 2}, minimap).GetHeader().empty());
}

TEST_F(InGameScreenTest, TheToolpaneTakesItsPlacesOncePerFrame)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    struct SState
    {
        bool shown = false;
        bool expanded = true;
        int32_t minimizeState = 0;
        CPoint left;
        CPoint right;
    };
    // Entered folded in: shown at its lower places. The button and the
    // command in one frame fold it out once; the places rise by the
    // difference of the position types (-160 against -48, -152 against
    // -40). The next frame may fold it in again, back to the same places;
    // "close_all" leaves a folded toolpane folded.
    SState entered;
    SState unfolded;
    SState folded;
    bool afterCloseAll = true;
    bool found = false;
    screen.beforeFrame = [&](int32_t frame) {
        CFixedWindow* main = screen.GetHudWindow();
        CFixedWindow* toolpane = main != nullptr ? main->GetWindow("toolpane") : nullptr;
        CFixedWindow* right = main != nullptr ? main->GetWindow("toolpane_right") : nullptr;
        CButton* minimize = right != nullptr ? right->GetButton("icon_toolpane_minimize") : nullptr;
        if (minimize == nullptr || toolpane == nullptr)
            return;
        found = true;
        const auto take = [&](SState& state) {
            state = {toolpane->IsShown(), screen.IsToolpaneExpanded(), minimize->GetState(), toolpane->GetPosition(),
                     right->GetPosition()};
        };
        if (frame == 1) {
            take(entered);
            screen.ToggleToolpane();
            screen.HandleCommand("message_log", "", "", 0);
            take(unfolded);
        } else if (frame == 2) {
            screen.HandleCommand("message_log", "", "", 0);
            take(folded);
        } else if (frame == 3) {
            screen.HandleCommand("close_all", "", "", 0);
            afterCloseAll = screen.IsToolpaneExpanded();
        }
    };
    RunFrames(4);
    ASSERT_TRUE(found);
    EXPECT_TRUE(entered.shown);
    EXPECT_FALSE(entered.expanded);
    EXPECT_EQ(entered.minimizeState, 2);
    EXPECT_TRUE(unfolded.expanded);
    EXPECT_EQ(unfolded.minimizeState, 1);
    EXPECT_EQ(unfolded.left, entered.left + CPoint(0, -112));
    EXPECT_EQ(unfolded.right, entered.right + CPoint(0, -112));
    EXPECT_FALSE(folded.expanded);
    EXPECT_EQ(folded.minimizeState, 2);
    EXPECT_EQ(folded.left, entered.left);
    EXPECT_EQ(folded.right, entered.right);
    EXPECT_FALSE(afterCloseAll);
}

// Each tool button of the minimap and the toolpane says what it does and
// does what its key or its twin does: the zoom steps the camera's height,
// the capital goes where Home goes, the go-to box, the ledger and the menu
// open and close, the dynasty opens on the ruler as the top bar's button.
TEST_F(InGameScreenTest, TheMinimapsAndToolpanesToolsDoWhatTheyTell)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);
    CMapCamera& camera = screen.GetMapCamera();
    camera.SetEyeHeight(500.0f);
    float height = 0.0f;
    const int32_t capital = PlayerTag().GetCountry()->GetCapital();
    const CId ruler = PlayerTag().GetCountry()->GetMonarch().GetId();
    const auto dynastyShown = [&] {
        const CDomesticView* view = screen.GetDomesticView(CDomesticView::DYNASTIC);
        return view != nullptr && view->IsShown() && screen.GetCurrentViewIndex() == CDomesticView::DYNASTIC;
    };
    struct SCase
    {
        const char* window;
        const char* element;
        const char* header;
        // Whether the first click did it; the second undoes what stays
        // open.
        std::function<bool()> done;
    };
    const SCase cases[] = {
        // A fifth of the height, down and up.
        {"minimap", "zoom_in", "ZOOM_IN", [&] { return camera.GetEyeHeight() == height * 0.8f; }},
        {"minimap", "zoom_out", "ZOOM_OUT", [&] { return camera.GetEyeHeight() == height * 1.2f; }},
        {"minimap", "button_home", "M_HOME_BUTTON",
         [&] { return !screen.goneTo.empty() && screen.goneTo.back() == capital; }},
        {"minimap", "button_goto", "M_GOTO_BUTTON", [&] { return screen.GetGoToBox()->IsShown(); }},
        {"minimap", "ledger_button", "M_LEDGER_BUTTON", [&] { return screen.GetLedger() != nullptr; }},
        {"minimap", "menu_button", "M_MENU_BUTTON", [&] { return screen.GetMenuWindow()->IsShown(); }},
        {"toolpane_right", "icon_toolpane_dynastic", "DYNASTIC", dynastyShown},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.element);
        CFixedWindow* window = main->GetWindow(c.window);
        ASSERT_NE(window, nullptr);
        CButton* button = window->GetButton(c.element);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsShown());
        const CTooltipText tooltip = screen.GetTooltip(*button);
        EXPECT_EQ(tooltip.GetHeader(), GetText(TARN_SOURCE_LOCATION, c.header).GetString(GetSettings().GetTextFormat()));
        EXPECT_EQ(tooltip.GetHeader().find('_'), std::string::npos) << tooltip.GetHeader();
        screen.goneTo.clear();
        height = camera.GetEyeHeight();
        button->GetListeners().NotifyClick();
        EXPECT_TRUE(c.done()) << height << " " << camera.GetEyeHeight();
        button->GetListeners().NotifyClick();
        screen.CInGameIdler::Update();
    }
    // Closed again by the second click.
    EXPECT_FALSE(screen.GetGoToBox()->IsShown());
    EXPECT_EQ(screen.GetLedger(), nullptr);
    EXPECT_FALSE(screen.GetMenuWindow()->IsShown());
    EXPECT_FALSE(dynastyShown());
    // The home key's capital, the top bar's dynasty.
    main->GetWindow("minimap")->GetButton("button_home")->GetListeners().NotifyClick();
    screen.GoToCapital();
    ASSERT_EQ(screen.goneTo.size(), 2u);
    EXPECT_EQ(screen.goneTo[0], screen.goneTo[1]);
    main->GetWindow("toolpane_right")->GetButton("icon_toolpane_dynastic")->GetListeners().NotifyClick();
    const auto* dynasty = dynamic_cast<const CDynasticView*>(screen.GetDomesticView(CDomesticView::DYNASTIC));
    ASSERT_NE(dynasty, nullptr);
    EXPECT_TRUE(dynastyShown());
    EXPECT_EQ(dynasty->GetCharacter().GetId(), ruler);
}

TEST_F(InGameScreenTest, ViewSwitchesAndSelectingCommandsStayInBounds)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);

    // A switch makes the view current and shows it; the same switch again
    // closes it. Every slot has its view: nothing is logged as missing.
    m_log->Clear();
    screen.HandleCommand("technology", "", "", 0);
    EXPECT_TRUE(screen.IsDomesticViewShown());
    screen.HandleCommand("technology", "", "", 0);
    EXPECT_EQ(screen.GetCurrentViewIndex(), 5);
    EXPECT_FALSE(screen.IsDomesticViewShown());
    screen.HandleCommand("religion", "", "", 0);
    EXPECT_EQ(screen.GetCurrentViewIndex(), 3);
    EXPECT_TRUE(screen.IsDomesticViewShown());
    screen.HandleCommand("diplomacy", "", "", 0);
    EXPECT_EQ(screen.GetCurrentViewIndex(), 4);
    screen.HandleCommand("dynasty", "", "", 0);
    EXPECT_EQ(screen.GetCurrentViewIndex(), 6);
    screen.ToggleDomesticViews();
    EXPECT_EQ(screen.GetCurrentViewIndex(), 6);
    EXPECT_EQ((CountErrors(*m_log, "domestic view technology")), 0u);
    EXPECT_EQ((CountErrors(*m_log, "domestic view religion")), 0u);

    // "units": the player's units standing in the province, in its order;
    // "province" "open": the province itself. Indices of no province
    // select nothing and keep the selection.
    const CCountryTag player = PlayerTag();
    const int32_t capital = player.GetCountry()->GetCapital();
    std::vector<CMapItem*> own;
    for (CUnit* unit : GetGameState()->GetProvince(capital)->GetUnits())
        if (unit->GetOwner() == player)
            own.push_back(unit);
    screen.HandleCommand("units", "", "", capital);
    EXPECT_EQ(screen.selected, own);
    for (int32_t index : {0, -1, GetGameState()->GetProvinceCount(), 1 << 30}) {
        screen.HandleCommand("units", "", "", index);
        EXPECT_EQ(screen.selected, own) << index;
        screen.HandleCommand("province", "open", "", index);
        EXPECT_EQ(screen.selected, own) << index;
    }
    screen.HandleCommand("province", "open", "", capital);
    ASSERT_EQ(screen.selected.size(), 1u);
    EXPECT_EQ(screen.selected.front()->GetItemKind(), MAP_ITEM_PROVINCE);
    EXPECT_EQ(screen.selected.front()->GetItemName(), GetGameState()->GetProvince(capital)->GetName());

    // "peace" without an enemy has nobody to make peace with.
    ASSERT_EQ(player.GetCountry()->GetEnemies().GetCount(), 0);
    screen.HandleCommand("peace", "", "", 0);
    EXPECT_EQ((CountErrors(*m_log, "peace view")), 0u);
}

TEST_F(InGameScreenTest, TheStabilityIconBlinksTwoSecondsAndEndsOnItsFirstFrame)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CIcon* icon = screen.GetHudWindow()->GetIcon("icon_topbar_stability");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->GetVisual(), nullptr);
    double now = 10.0;
    CStabilityBlinker blinker(icon, [&now] { return now; });
    // The seconds since the start of each ask, whether the blinker is still
    // open after it, and the icon's frame.
    struct SAsk
    {
        double seconds;
        bool open;
        int32_t frame;
    };
    const SAsk asks[] = {
        {0.05, true, 0}, {0.12, true, 2}, {0.17, true, 2}, {0.25, true, 0}, {1.0, true, 2}, {2.0, false, 0},
    };
    for (const SAsk& ask : asks) {
        now = 10.0 + ask.seconds;
        EXPECT_EQ(blinker.Update(), ask.open) << ask.seconds;
        EXPECT_EQ(icon->GetVisual()->GetFrame(), ask.frame) << ask.seconds;
    }
}
TEST(MinimapOutlineTest, TheFootprintIsClippedToThePictureAndKeepsItsOrder)
{
    using TPolygon = CMinimap::TPolygon;
    struct SCase
    {
        const char* what;
        TPolygon polygon;
        TPolygon clipped;
    };
    const SCase cases[] = {
        {"inside: unchanged", {{10, 10}, {50, 10}, {50, 40}, {10, 40}}, {{10, 10}, {50, 10}, {50, 40}, {10, 40}}},
        // A view over the map's lower left corner: cut at the left edge and
        // at the bottom, closed along them.
        {"over the lower left corner",
         {{-20, 100}, {40, 100}, {40, 180}, {-20, 180}},
         {{0, 100}, {40, 100}, {40, 150}, {0, 150}}},
        // A view wider than the picture: cut at both sides.
        {"wider than the picture", {{-50, 20}, {250, 20}, {250, 60}, {-50, 60}},
         {{0, 20}, {200, 20}, {200, 60}, {0, 60}}},
        {"beyond the far edge: nothing", {{10, -40}, {50, -40}, {50, -10}, {10, -10}}, {}},
        {"no points", {}, {}},
    };
    for (const SCase& test : cases) {
        const TPolygon clipped = CMinimap::ClipToRect(test.polygon, 200.0f, 150.0f);
        // The same ring of points, from whichever point it starts.
        ASSERT_EQ(clipped.size(), test.clipped.size()) << test.what;
        if (clipped.empty())
            continue;
        const auto start = std::find(clipped.begin(), clipped.end(), test.clipped.front());
        ASSERT_NE(start, clipped.end()) << test.what;
        TPolygon ring(start, clipped.end());
        ring.insert(ring.end(), clipped.begin(), start);
        EXPECT_EQ(ring, test.clipped) << test.what;
    }
}

TEST_F(InGameScreenTest, TheMinimapOutlinesWhatTheCameraSees)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    // The outline, the camera's eye and the widget's place before each
    // frame.
    struct SFrame
    {
        std::vector<CPoint> outline;
        CVector3 eye;
        CPoint at;
    };
    std::vector<SFrame> frames;
    CPoint corner;
    screen.beforeFrame = [&](int32_t) {
        if (CMinimap* minimap = screen.GetMinimap()) {
            corner = minimap->GetScreenPosition();
            frames.push_back({minimap->GetOutline(), screen.GetMapCamera().GetEyePoint(), corner});
        }
    };
    RunFrames(8);
    CMinimap* minimap = screen.GetMinimap();
    ASSERT_NE(minimap, nullptr);
    ASSERT_GE(frames.size(), 3u);
    // A closed ring inside the picture (the sample world is small: the
    // camera sees all of it, and the ring is the picture's edge), kept while
    // the camera stays.
    const std::vector<CPoint>& outline = frames.back().outline;
    ASSERT_GE(outline.size(), 4u);
    EXPECT_EQ(outline.front(), outline.back());
    for (const CPoint& point : outline) {
        EXPECT_GE(point.x, corner.x) << point.x << "," << point.y << " at " << corner.x << "," << corner.y;
        EXPECT_LE(point.x, corner.x + minimap->GetSize().x);
        EXPECT_GE(point.y, corner.y) << point.x << "," << point.y << " at " << corner.x << "," << corner.y;
        EXPECT_LE(point.y, corner.y + minimap->GetSize().y);
    }
    for (size_t i = 2; i < frames.size(); ++i)
        if (frames[i].eye == frames[i - 1].eye && frames[i].at == frames[i - 1].at && frames[i - 1].at == frames[i - 2].at)
            EXPECT_EQ(frames[i].outline, frames[i - 1].outline) << i;
}
} // namespace
