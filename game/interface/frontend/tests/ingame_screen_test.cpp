// The in-game screen on the sample world: what entering builds and asks
// for, the pause and the game's clock under the player's keys, the pause's
// rules for several players, the redraw requests, the map modes, the
// minimap's clicks, the game's state against a game run without a screen,
// and what leaving deletes.

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/maprenderingoptions.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/interface/ingame/selection.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/military/revolts.h"
#include "game/military/unit.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/worldorders.h"
#include "game/interface/minimap.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/render/mapobjects.h"
#include "game/state/worlddatabases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <functional>
#include <typeinfo>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// The lines where the two texts differ (at most ten), each after the lines
// before it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::vector<std::string> before;
    std::string x;
    std::string y;
    std::string found;
    int32_t differences = 0;
    for (int32_t line = 1; differences < 10; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!moreLeft && !moreRight)
            break;
        if (!moreLeft || !moreRight || x != y) {
            ++differences;
            found += "line " + std::to_string(line) + ":\n";
            for (const std::string& kept : before)
                found += "  " + kept + "\n";
            found += "screen:   " + x + "\nheadless: " + y + "\n";
        }
        before.push_back(x);
        if (before.size() > 4)
            before.erase(before.begin());
    }
    return found.empty() ? "no difference" : found;
}

// A dialog that counts its deletions.
class CCountedDialog final : public CDialogInterface
{
public:
    explicit CCountedDialog(int32_t& deletions) : m_deletions(deletions) {}
    ~CCountedDialog() override { ++m_deletions; }
    bool Update() override { return true; }

private:
    int32_t& m_deletions;
};

// Where the camera's target comes to rest for a wanted map x: kept off the
// map's left and right edges.
float ClampedX(float x)
{
    const float right = static_cast<float>(GetMap()->GetWidth()) - CMapCamera::EDGE_MARGIN;
    return std::max(CMapCamera::MIN_TARGET_X, std::min(x, right));
}

std::string TextOf(CFixedWindow* window, const std::string& name)
{
    CTextBox* box = window != nullptr ? window->GetTextBox(name) : nullptr;
    return box != nullptr ? box->GetText() : std::string("<none>");
}

TEST_F(InGameScreenTest, EnteringPreparesTheGameAndTheDisplayAndAsksForAWholeRedraw)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    const CCountry* player = PlayerTag().GetCountry();
    ASSERT_NE(player, nullptr);
    uint32_t pendingAtFirstFrame = 0;
    std::deque<int32_t> idsAtFirstFrame;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 0) {
            pendingAtFirstFrame = screen.GetPendingRefresh();
            idsAtFirstFrame = screen.GetQueuedIds();
        }
    };
    RunFrames(2);

    EXPECT_EQ(pendingAtFirstFrame, CInGameIdler::ENTER_REFRESH);
    EXPECT_EQ(idsAtFirstFrame, std::deque<int32_t>{CIdler::ALL_PROVINCES});
    EXPECT_EQ(screen.GetPendingRefresh(), 0u);
    EXPECT_TRUE(GetGameState()->IsInGame());
    // The game starts paused, the map over the player's capital.
    EXPECT_TRUE(screen.IsPaused());
    const CProvinceTemplate* capital = GetMap()->GetProvinceTemplate(player->GetCapital());
    ASSERT_NE(capital, nullptr);
    const CVector3& target = screen.GetMapCamera().GetTargetPoint();
    const CMapObjects* objects = screen.GetMapObjects();
    ASSERT_NE(objects, nullptr);
    EXPECT_FLOAT_EQ(target.x, ClampedX(static_cast<float>(capital->GetDefaultPosition().x)));
    // The computer plays every other country.
    EXPECT_FALSE(GetGameState()->GetCountryAIs().empty());

    // The display: the top bar with the player's figures, the toolpane
    // folded in, the first map mode selected, the menu hidden.
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(TextOf(main, "stability"), CInGameIdler::StabilityText(player->GetStability()));
    EXPECT_EQ(TextOf(main, "topbar_date"),
              GetGameState()->GetDate().Format("d w mw , w y w AVC", GetSettings().GetTextFormat()));
    EXPECT_EQ(TextOf(main->GetWindow("toolpane"), "nation"), PlayerTag().GetName());
    EXPECT_FALSE(screen.IsToolpaneExpanded());
    // Folded in, the toolpane stays on the screen without its message log.
    EXPECT_TRUE(main->GetWindow("toolpane")->IsShown());
    EXPECT_EQ(main->GetWindow("minimap")->GetButton("mapmode_1")->GetState(), CButton::STATE_DOWN);
    EXPECT_EQ(main->GetWindow("minimap")->GetButton("mapmode_2")->GetState(), CButton::STATE_UP);
    ASSERT_NE(screen.GetMenuWindow(), nullptr);
    EXPECT_FALSE(screen.GetMenuWindow()->IsShown());
    EXPECT_NE(screen.GetMinimap(), nullptr);
    // The host's speed buttons work.
    EXPECT_NE(main->GetButton("icon_topbar_speedup")->GetState(), CButton::STATE_DISABLED);

    // Every window of a later screen is passed over with one line; the
    // interface files lack nothing the screen binds.
    int32_t passedOver = 0;
    for (const std::string& text : m_log->GetTexts(LOG_GAME))
        if (text.rfind("In-game screen: no ", 0) == 0)
            ++passedOver;
    EXPECT_EQ(passedOver, 0);
    for (const std::string& text : m_log->GetTexts(LOG_ERROR))
        EXPECT_EQ(text.find("in-game screen's interface"), std::string::npos) << text;
}

TEST_F(InGameScreenTest, SpaceUnpausesAndTheDateRunsOnInTheTopBar)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    const CDate start = GetDefines().GetStartDate();
    bool pausedBefore = false;
    bool pausedAfter = true;
    std::string shownAtStart;
    screen.beforeFrame = [&](int32_t frame) {
        m_now += 0.05;
        if (frame == 1) {
            GetGameState()->SetSpeed(4);
            pausedBefore = screen.IsPaused();
            shownAtStart = TextOf(screen.GetHudWindow(), "topbar_date");
            PostCharacter(' ');
        }
        if (frame == 3)
            pausedAfter = screen.IsPaused();
    };
    RunFrames(12);

    EXPECT_TRUE(pausedBefore);
    EXPECT_FALSE(pausedAfter);
    const CDate today = GetGameState()->GetDate();
    EXPECT_GT(today, start);
    EXPECT_EQ(shownAtStart, start.Format("d w mw , w y w AVC", GetSettings().GetTextFormat()));
    EXPECT_EQ(TextOf(screen.GetHudWindow(), "topbar_date"),
              today.Format("d w mw , w y w AVC", GetSettings().GetTextFormat()));
    // The speed strip shows the speed while the game runs.
    EXPECT_EQ(screen.GetHudWindow()->GetIcon("strip_gamespeed")->GetVisual()->GetFrame(),
              CInGameIdler::SpeedStripFrame(false, 4));
}

TEST_F(InGameScreenTest, ThePauseKeepsItsRulesForSeveralPlayers)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    struct SStep
    {
        const char* what;
        bool forced;
        const char* player;
        double now;
        bool paused;
        bool forcedPause;
        bool changed; // what the toggle answers
    };
    // One game's pauses, one after the other (the screen's clock started at
    // 0 when it was entered).
    const SStep steps[] = {
        {"Cato pauses", false, "Cato", 0.0, true, false, true},
        {"Scipio may not lift it in its first seconds", false, "Scipio", 10.0, true, false, false},
        {"Cato lifts his own pause", false, "Cato", 12.0, false, false, true},
        {"a message forces a pause", true, "", 13.0, true, true, true},
        {"no ordinary toggle lifts it", false, "", 50.0, true, true, false},
        {"the next forced toggle does", true, "", 51.0, false, false, true},
        {"a forced toggle of a running game pauses it", true, "", 52.0, true, true, true},
        {"and the next lifts it", true, "", 53.0, false, false, true},
    };
    screen.beforeFrame = [&](int32_t frame) {
        if (frame > 0) {
            m_now += 1.5;
            return;
        }
        // The game starts paused.
        ASSERT_TRUE(screen.IsPaused());
        screen.RequestPauseToggle();
        ASSERT_FALSE(screen.IsPaused());
        for (const SStep& step : steps) {
            m_now = step.now;
            EXPECT_EQ(screen.TogglePause(step.forced, step.player), step.changed) << step.what;
            EXPECT_EQ(screen.IsPaused(), step.paused) << step.what;
            EXPECT_EQ(screen.IsForcedPause(), step.forcedPause) << step.what;
        }
        // A pause in a game of several machines counts its protection down.
        m_now = 60.0;
        screen.TogglePause(false, "Cato");
        EXPECT_TRUE(screen.IsPaused());
        EXPECT_EQ(screen.GetPauseCountdown(), CInGameIdler::PAUSE_PROTECTION_SECONDS);
        screen.SetMultiplayer(true);
    };
    RunFrames(45);
    // Once it has run out, anybody may resume.
    EXPECT_EQ(screen.GetPauseCountdown(), 0);
    screen.TogglePause(false, "Scipio");
    EXPECT_FALSE(screen.IsPaused());
}

TEST_F(InGameScreenTest, RedrawRequestsGatherFlagsAndBoundedIds)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    struct SCase
    {
        const char* what;
        std::vector<std::pair<uint32_t, int32_t>> requests;
        uint32_t mask;
        size_t ids;
    };
    const SCase cases[] = {
        {"id 0 sets the flags only", {{0x1, 0}}, 0x1, 0},
        {"a recolour alone", {{0x100, 0}}, 0x100, 0},
        {"flags gather, ids repeat", {{0x1, 5}, {0x8, 5}, {0x10, 7}}, 0x19, 3},
        {"every province", {{0x1F, -1}}, 0x1F, 1},
    };
    for (const SCase& test : cases) {
        screen.ClearRefreshRequests();
        for (const auto& [flags, id] : test.requests)
            screen.RequestUpdate(flags, id);
        EXPECT_EQ(screen.GetPendingRefresh(), test.mask) << test.what;
        EXPECT_EQ(screen.GetQueuedIds().size(), test.ids) << test.what;
    }
    // The 111th id of a frame is dropped; its flags still count.
    screen.ClearRefreshRequests();
    for (int32_t id = 1; id <= 110; ++id)
        screen.RequestUpdate(0x1, id);
    screen.RequestUpdate(0x2, 111);
    EXPECT_EQ(screen.GetQueuedIds().size(), CIdler::MAX_QUEUED_IDS);
    EXPECT_EQ(screen.GetQueuedIds().back(), 110);
    EXPECT_EQ(screen.GetPendingRefresh(), 0x3u);
    // The world's requests reach the screen once it is up, and its next
    // frame serves them.
    uint32_t pending = 0;
    std::deque<int32_t> ids;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 1) {
            RequestInGameUpdate(UPDATE_MAP_COLORS, 3);
            pending = screen.GetPendingRefresh();
            ids = screen.GetQueuedIds();
        }
    };
    RunFrames(2);
    EXPECT_EQ(pending, static_cast<uint32_t>(UPDATE_MAP_COLORS));
    EXPECT_EQ(ids, std::deque<int32_t>{3});
    EXPECT_EQ(screen.GetPendingRefresh(), 0u);
    EXPECT_TRUE(screen.GetQueuedIds().empty());
}

TEST_F(InGameScreenTest, AFramesPollAddsTheMovedAndWheelRecords)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    screen.SetContext(&mouse, nullptr);
    struct SCase
    {
        const char* what;
        bool moved;
        int32_t wheel;
        std::vector<int32_t> actions;
    };
    const SCase cases[] = {
        {"a still mouse", false, 0, {}},
        {"the cursor moved", true, 0, {MOUSE_ACTION_MOVE}},
        {"the wheel turned", false, -1, {MOUSE_ACTION_WHEEL}},
        {"both", true, 2, {MOUSE_ACTION_MOVE, MOUSE_ACTION_WHEEL}},
    };
    for (const SCase& c : cases) {
        CFixedRecordList& records = screen.GetInputEvents();
        records.Clear();
        // A record the window gave stays first.
        records.PushBack(CGuiEvent(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT));
        mouse.moved = c.moved;
        mouse.wheel = c.wheel;
        screen.AddPolledMouseRecords();
        std::vector<int32_t> actions;
        for (const CGuiEvent& record : records) {
            EXPECT_FALSE(record.IsKeyEvent()) << c.what;
            EXPECT_EQ(record.GetInputHandler(), &mouse) << c.what;
            EXPECT_EQ(record.GetButton(), MOUSE_BUTTON_LEFT) << c.what;
            actions.push_back(record.GetAction());
        }
        ASSERT_FALSE(actions.empty()) << c.what;
        EXPECT_EQ(actions.front(), MOUSE_ACTION_PRESS) << c.what;
        actions.erase(actions.begin());
        EXPECT_EQ(actions, c.actions) << c.what;
    }
    screen.GetInputEvents().Clear();
    // A screen without a mouse adds nothing.
    screen.SetContext(nullptr, nullptr);
    screen.AddPolledMouseRecords();
    EXPECT_TRUE(screen.GetInputEvents().IsEmpty());
}

TEST_F(InGameScreenTest, MapModesMinimapClicksAndNavigation)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);

    // The map modes by the command's names: their index, settings number
    // and mask; another name changes nothing.
    struct SMode
    {
        const char* argument;
        int32_t index;
        int32_t settingsMode;
        int32_t mask;
    };
    const SMode modes[] = {
        {"political", 1, 2, 0xFFBE}, {"religion", 2, 3, 0xFFBA}, {"trade", 4, 4, 0xFFBA},
        {"diplomacy", 5, 6, 0xFFBA}, {"region", 6, 8, 0xFFBA},   {"nonsense", 6, 8, 0xFFBA},
        {"terrain", 0, 0, 0xFFFF},
    };
    const CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    for (const SMode& mode : modes) {
        screen.HandleCommand("mapmode", mode.argument, "", 0);
        EXPECT_EQ(screen.GetMapMode(), mode.index) << mode.argument;
        EXPECT_EQ(options.GetMapMode(), mode.settingsMode) << mode.argument;
        EXPECT_EQ(options.GetMask(), mode.mask) << mode.argument;
    }

    // The minimap: border pixels do not count; one pixel inside the upper
    // left corner is the map's left and far edge.
    CMinimap* minimap = screen.GetMinimap();
    ASSERT_NE(minimap, nullptr);
    const CPoint size = minimap->GetSize();
    ASSERT_EQ(size, (CPoint{200, 150}));
    const float width = static_cast<float>(GetMap()->GetWidth());
    const float height = static_cast<float>(GetMap()->GetHeight());
    std::pair<float, float> point;
    for (const CPoint& outside : {CPoint{0, 5}, CPoint{5, 0}, CPoint{size.x, 5}, CPoint{5, size.y}})
        EXPECT_FALSE(minimap->ToMapPoint(outside.x, outside.y, point)) << outside.x << "," << outside.y;
    ASSERT_TRUE(minimap->ToMapPoint(1, 1, point));
    EXPECT_FLOAT_EQ(point.first, 0.0f);
    EXPECT_FLOAT_EQ(point.second, height);
    ASSERT_TRUE(minimap->ToMapPoint(size.x - 1, size.y - 1, point));
    EXPECT_FLOAT_EQ(point.first, (size.x - 2) * width / size.x);

    // A left press there, with the mouse over the minimap, moves the camera
    // as far to that corner as it goes, and the map below does not get it.
    guitest::CFakeMouse mouse;
    const CPoint corner = minimap->GetScreenPosition();
    mouse.cursor = {corner.x + 1, corner.y + 1};
    minimap->SetHovered();
    CGuiEvent press(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
    minimap->HandleInput(press, &mouse);
    EXPECT_TRUE(press.IsConsumed());
    const CVector3& target = screen.GetMapCamera().GetTargetPoint();
    EXPECT_FLOAT_EQ(target.x, ClampedX(0.0f));
    EXPECT_FLOAT_EQ(target.z, std::max(0.0f, height - CMapCamera::EDGE_MARGIN));
    mouse.cursor = corner;
    CGuiEvent onBorder(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
    minimap->HandleInput(onBorder, &mouse);
    EXPECT_FALSE(onBorder.IsConsumed());

    // Going to a province by its name, whatever the letter case, only by the
    // whole name; a number that names no province is ignored.
    const CProvince* first = GetGameState()->GetProvince(1);
    ASSERT_NE(first, nullptr);
    std::string shouted = first->GetName();
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    screen.GetMapCamera().CenterOn(500.0f, 500.0f);
    const CVector3 before = screen.GetMapCamera().GetTargetPoint();
    screen.GoToProvinceByName(first->GetName().substr(0, 2));
    EXPECT_EQ(screen.GetMapCamera().GetTargetPoint().x, before.x);
    for (int32_t index : {0, -1, GetGameState()->GetProvinceCount()})
        screen.GoToProvinceByIndex(index);
    EXPECT_EQ(screen.GetMapCamera().GetTargetPoint().x, before.x);
    screen.GoToProvinceByName(shouted);
    const CProvinceTemplate* place = GetMap()->GetProvinceTemplate(1);
    EXPECT_FLOAT_EQ(screen.GetMapCamera().GetTargetPoint().x,
                    ClampedX(static_cast<float>(place->GetDefaultPosition().x)));
}

// What the screen built once entered goes with it: the next screen, or the
// next game's, finds the interface as the screen found it.
TEST_F(InGameScreenTest, LeavingTakesTheScreensWidgetsOutOfTheInterface)
{
    CGuiManager& gui = *m_application->GetGuiManager();
    const std::vector<CWidget*> before = gui.GetObjects();
    CTestInGameIdler& screen = Enter();
    screen.OpenMenu();
    screen.OpenSettingsMenu();
    screen.OpenMessageSettingsMenu();
    screen.OpenSaveDialog();
    for (int32_t view = 0; view < 9; ++view)
        screen.OpenDomesticView(view);
    screen.OpenRulerView();
    screen.OpenDiplomacyViewOn(GetCountryDatabase().FindTag("RED"));
    RunFrames(1);
    ASSERT_GT(gui.GetObjects().size(), before.size());
    screen.holdLeave = false;
    screen.Leave();
    // Closed widgets go at the next frame's dispatch.
    std::vector<CGuiEvent> none;
    gui.DispatchEvents(nullptr, nullptr, none);
    const std::vector<CWidget*> after = gui.GetObjects();
    std::vector<std::string> left;
    for (CWidget* widget : after)
        if (std::find(before.begin(), before.end(), widget) == before.end())
            left.push_back(typeid(*widget).name() + std::string(" ") + widget->GetName());
    EXPECT_EQ(left, std::vector<std::string>());
    EXPECT_EQ(after, before);
}

// A widget made in one slot of memory, always the same: the one made after
// another's deletion takes its address.
class CSlotWidget final : public CWidget
{
public:
    explicit CSlotWidget(CGuiManager* manager) : CWidget(nullptr, manager) { m_shown = true; }

    static void* operator new(size_t size)
    {
        EXPECT_LE(size, sizeof(s_slot));
        EXPECT_FALSE(s_taken);
        s_taken = true;
        return s_slot;
    }
    static void operator delete(void*) { s_taken = false; }

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }

private:
    alignas(std::max_align_t) static inline unsigned char s_slot[1024];
    static inline bool s_taken = false;
};

// A widget of the interface deleted while the screen is up, and one the
// screen makes in its place at the same address: the new one is the
// screen's, and goes when it leaves.
TEST_F(InGameScreenTest, LeavingTakesAWidgetMadeAtADeletedOnesAddress)
{
    CGuiManager& gui = *m_application->GetGuiManager();
    CWidget* older = gui.Adopt(std::make_unique<CSlotWidget>(&gui));
    CTestInGameIdler& screen = Enter();
    older->Close();
    std::vector<CGuiEvent> none;
    gui.DispatchEvents(nullptr, nullptr, none);
    ASSERT_FALSE(gui.Contains(older));
    CWidget* newer = gui.Adopt(std::make_unique<CSlotWidget>(&gui));
    ASSERT_EQ(newer, older);
    screen.holdLeave = false;
    screen.Leave();
    gui.DispatchEvents(nullptr, nullptr, none);
    EXPECT_FALSE(gui.Contains(newer));
}

TEST_F(InGameScreenTest, LeavingDeletesTheMenuAndEachPopupOnce)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    int32_t deletions = 0;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame != 0)
            return;
        screen.OpenMenu();
        screen.AddPopup(std::make_unique<CCountedDialog>(deletions));
        screen.AddTrackedPopup(std::make_unique<CCountedDialog>(deletions));
    };
    screen.holdLeave = false;
    RunFrames(2);
    // The main loop's end has left the screen: each dialog went once, the
    // tracked one too.
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(screen.GetPopupCount(), 0u);
    EXPECT_TRUE(screen.GetTrackedPopups().empty());
    EXPECT_EQ(screen.GetMenuWindow(), nullptr);
    EXPECT_FALSE(GetGameState()->IsInGame());
    screen.Leave();
    EXPECT_EQ(deletions, 2);
}

// The state a game without a screen reaches, in a process of its own on a
// freshly loaded world: the same preparation, the same entry
// (CGameState::EnterGame), the computer players on a session of one
// machine, and the days as the clock's daily ticks run them, each followed
// by the computer players' jobs and the commands they post.
class CHeadlessScreen final : public IGameIdler
{
public:
    explicit CHeadlessScreen(CSession* session) : m_session(session) {}
    CSession* GetSession() override { return m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    // As the screen's event windows: an event shown stays open, unanswered.
    bool IsEventOpen(const CEvent& event) const override { return m_open.contains(&event); }
    void ShowEvent(const CEvent& event, const CScope&) override { m_open.insert(&event); }

private:
    CSession* m_session;
    std::set<const CEvent*> m_open;
};

// Entering a game gives the rebels and the pirates the screen's session to
// post their orders on, which the screen's frame carries out; a tutorial gets
// no such poster, so neither rebels nor pirates act in it.
class InGameWorldOrdersTest : public InGameScreenTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(InGameWorldOrdersTest, ThePiratesShipIsRaisedThroughTheScreensSessionOutsideATutorial)
{
    const bool tutorial = GetParam();
    PrepareGame();
    GetGameState()->SetTutorial(tutorial);
    CTestInGameIdler& screen = InstallScreen();
    CCountry& pirates = *GetCountryDatabase().FindTag("PIR").GetCountry();
    const CSubunitType* ship = pirates.GetSubunitType(6);
    ASSERT_NE(ship, nullptr);
    CProvince& sea = *GetMap()->GetProvince(GetMap()->GetSeaStart());
    const int32_t before = pirates.GetUnits().GetCount();
    bool installed = false;
    int32_t postedAt = -1;
    int32_t afterPost = -1;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 0)
            return;
        CWorldOrderPoster* poster = GetGameState()->GetWorldOrderPoster();
        installed = poster != nullptr;
        // The session's commands wait for the computer players' jobs of the
        // entry; the game stays paused, so no new day brings more.
        if (postedAt < 0 && poster != nullptr && GetGameState()->GetAIJobCount() == 0) {
            poster->PostBuildUnit(pirates.GetTag(), *ship, sea, true);
            postedAt = frame;
            // Posted, not yet carried out: this frame's session runs it.
            afterPost = pirates.GetUnits().GetCount();
        }
        if ((postedAt >= 0 && frame > postedAt) || (tutorial && frame > 2))
            m_application->GetMessageQueue().PostQuitMessage(0);
    };
    RunFrames(500);
    EXPECT_EQ(installed, !tutorial);
    if (tutorial) {
        EXPECT_EQ(pirates.GetUnits().GetCount(), before);
        return;
    }
    ASSERT_GE(postedAt, 0);
    EXPECT_EQ(afterPost, before);
    ASSERT_EQ(pirates.GetUnits().GetCount(), before + 1);
    EXPECT_EQ(pirates.GetUnits().GetTail()->GetValue()->GetLocation(), sea.GetId());
}

INSTANTIATE_TEST_SUITE_P(Games, InGameWorldOrdersTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Tutorial" : "OnePlayer";
                         });

class InGameDigestTest : public InGameScreenTest
{
protected:
    InGameDigestTest() { m_delayStart = true; }

    static constexpr int32_t DAYS = 30;

    // In the child: the game as the program enters it without a screen, the
    // player's country human and the computer players on a session of one
    // machine; `play` runs it.
    static void RunEnteredGame(const std::function<void(CGameState*, CSession&)>& play)
    {
        // The commands the computer players post, as the program has them.
        InstallGameCommandTypes();
        LoadWorldDatabases(nullptr);
        CGameState* game = GetGameState();
        game->Setup();
        const CCountryTag tag = GetCountryDatabase().FindTag(PLAYER);
        game->AddPlayer({"Tester", 1, tag});
        game->SetController(tag, CGameState::CONTROLLER_LOCAL_HUMAN);
        PrepareHeadlessGame(GetDefines().GetStartDate(), SEED);
        CSession session("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
        CHeadlessScreen screen(&session);
        game->SetIdler(&screen);
        // The rebels and the pirates order through the started session, as
        // the screen has them.
        session.SetStarted(true);
        CScreenWorldOrders orders([&session] { return &session; });
        game->SetWorldOrderPoster(&orders);
        game->StartAI();
        game->EnterGame();
        play(game, session);
        game->SetWorldOrderPoster(nullptr);
    }

    // Runs in the child: writes the digest to the file.
    static void RunHeadless(const std::string& file)
    {
        RunEnteredGame([&file](CGameState* game, CSession& session) {
            // What the computer players post runs before the next day, as the
            // screen's next frame runs it.
            const auto executeCommands = [&session] {
                SetInSyncSection(false);
                session.ExecuteCommands();
            };
            // The clock holds the first day until the computer players' jobs of
            // the entry are done, as it holds every day after.
            while (game->GetAIJobCount() > 0)
                game->RunAIJobs();
            executeCommands();
            for (int32_t day = 0; day < DAYS; ++day) {
                game->StoreRandomState();
                game->AdvanceDay();
                while (game->GetAIJobCount() > 0)
                    game->RunAIJobs();
                executeCommands();
            }
            game->SaveGameFile(file);
        });
    }
};

// The screen's game and one without a screen (nor a graphical map) reach
// the same state: the graphical world and the screen's chat change nothing
// of the game's, and neither does the machine's speed. The computer
// players' clock makes every job look slow, so that each frame runs one of
// them and a day's jobs take several frames, as on a slow machine. The
// failure lists the lines.
TEST_F(InGameDigestTest, ThirtyDaysAtTopSpeedReachTheStateOfAGameWithoutAScreen)
{
    const std::string headlessFile = (m_root / "headless.tarn").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunHeadless(headlessFile);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(headlessFile, std::ios::binary);
    const std::string headless((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(headless.empty());

    StartApplication();
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    const CDate end = CDate::FromHours(GetDefines().GetStartDate().GetHours() + DAYS * CDate::kHoursPerDay);
    // Each reading 30 ms on: every job outlasts the frame's time slice.
    GetGameState()->SetAIClock([now = 0.0]() mutable { return now += 0.03; });
    int32_t settledFrames = 0;
    size_t opened = 0;
    screen.beforeFrame = [&](int32_t frame) {
        m_now += 0.01;
        if (frame == 1) {
            GetGameState()->SetSpeed(4);
            PostCharacter(' ');
            // The unit panels stand open the whole time: the player's first
            // two units, reorganised when they stand together.
            std::vector<CUnit*> units(PlayerTag().GetCountry()->GetUnits().begin(),
                                      PlayerTag().GetCountry()->GetUnits().end());
            ASSERT_FALSE(units.empty());
            screen.GetSelectionControl().Click(units.front(), false);
            if (units.size() > 1 && units[1]->IsArmy() == units[0]->IsArmy())
                screen.GetSelectionControl().Click(units[1], true);
            screen.GetUnitPanel().OpenReorgWindow();
            opened = screen.GetUnitPanel().GetCount();
        }
        // Paused again on the last day, so that the screen runs no further;
        // its computer-player jobs run on, as the game without a screen runs
        // them after its last day, and what they post is carried out in the
        // frame after the last job.
        if (GetGameState()->GetDate() == end) {
            if (!screen.IsPaused())
                screen.RequestPauseToggle();
            if (GetGameState()->GetAIJobCount() == 0 && ++settledFrames == 2)
                m_application->GetMessageQueue().PostQuitMessage(0);
        }
    };
    RunFrames(12 * DAYS);
    ASSERT_EQ(GetGameState()->GetDate(), end);
    EXPECT_GT(opened, 0u);
    const std::string shown = GameDigest((m_root / "screen.tarn").string());
    EXPECT_TRUE(shown == headless) << FirstDifference(shown, headless);
}

// The rebels and the pirates act in the program's game: over a few years of
// the sample world, with the screen's orders on the started session of the
// host, a rebel army marches and a pirate ship is raised at sea.
TEST_F(InGameDigestTest, InAFewYearsARebelArmyMarchesAndPiratesPutToSea)
{
    const std::string file = (m_root / "world_orders.txt").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunEnteredGame([&file](CGameState* game, CSession& session) {
            const CCountryTag rebels = GetCountryDatabase().FindTag("REB");
            const CCountryTag pirates = GetCountryDatabase().FindTag("PIR");
            // The sample's provinces hold no unrest: a large revolt breaks out
            // in a computer country's province that is not its capital.
            const CCountryTag player = GetCountryDatabase().FindTag(PLAYER);
            for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
                CProvince& province = *GetMap()->GetProvince(id);
                const CCountry* owner = province.GetOwner().GetCountry();
                if (province.IsLand() && owner != nullptr && !(province.GetOwner() == player) &&
                    owner->GetCapital() != id) {
                    GetRevolts().SpawnRebels(province, 20);
                    break;
                }
            }
            // Each rebel army's place on the day before, by its id's key.
            std::map<uint32_t, int32_t> places;
            int32_t marches = 0;
            int32_t shipsAtSea = 0;
            int32_t day = 0;
            for (; day < 8 * 365 && (marches == 0 || shipsAtSea == 0); ++day) {
                while (game->GetAIJobCount() > 0)
                    game->RunAIJobs();
                SetInSyncSection(false);
                session.ExecuteCommands();
                game->AdvanceDay();
                std::map<uint32_t, int32_t> now;
                for (const CUnit* unit : rebels.GetCountry()->GetUnits())
                    if (unit->IsArmy()) {
                        const uint32_t key = unit->GetId().GetHashKey();
                        now[key] = unit->GetLocation();
                        if (const auto before = places.find(key); before != places.end() && before->second != now[key])
                            ++marches;
                    }
                places = std::move(now);
                for (const CUnit* unit : pirates.GetCountry()->GetUnits())
                    if (unit->IsNavy() && !GetMap()->GetProvince(unit->GetLocation())->IsLand())
                        ++shipsAtSea;
            }
            std::ofstream(file) << marches << " " << shipsAtSea << " " << day << "\n";
        });
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(file);
    int32_t marches = 0;
    int32_t shipsAtSea = 0;
    int32_t days = 0;
    ASSERT_TRUE(in >> marches >> shipsAtSea >> days);
    EXPECT_GT(marches, 0);
    EXPECT_GT(shipsAtSea, 0);
    EXPECT_LT(days, 3 * 365);
    std::cout << "rebel army marches " << marches << ", pirate navies at sea " << shipsAtSea << " by day " << days
              << "\n";
}
} // namespace

namespace
{
// The map cursor's choice, case by case: a base situation (an army of the
// player selected, nothing under the mouse) changed by each case.
TEST(MapCursorTest, TheCursorFollowsTheSelectionAndWhatLiesUnderTheMouse)
{
    struct SCase
    {
        const char* what;
        std::function<void(SMapCursorSituation&)> change;
        int32_t cursor;
    };
    const SCase cases[] = {
        {"a box is dragged, even with nothing selected", [](auto& s) { s.dragging = true; s.selectionCount = 0; }, 3},
        {"nothing selected", [](auto& s) { s.selectionCount = 0; }, 0},
        {"a press is pending", [](auto& s) { s.pressPending = true; }, 0},
        {"a province selected", [](auto& s) { s.selectedKind = 2; }, 0},
        {"another map item selected", [](auto& s) { s.selectedKind = 4; }, 0},
        {"over a widget, whatever lies below", [](auto& s) { s.widgetUnderMouse = true; s.pickedKind = 0; }, 4},
        {"over nothing", [](auto&) {}, 4},
        {"over an own army", [](auto& s) { s.pickedKind = 0; s.pickedUnitIsPlayers = true; }, 4},
        {"over an enemy army", [](auto& s) { s.pickedKind = 0; s.atWarWithPickedOwner = true; }, 7},
        {"over an enemy fleet", [](auto& s) { s.pickedKind = 1; s.atWarWithPickedOwner = true; }, 5},
        {"over a neutral army", [](auto& s) { s.pickedKind = 0; }, 5},
        {"over an own province", [](auto& s) { s.pickedKind = 2; s.playerOwnsProvince = true; }, 6},
        {"over an enemy's province", [](auto& s) { s.pickedKind = 2; s.atWarWithProvinceOwner = true; }, 7},
        {"over an ally's province", [](auto& s) { s.pickedKind = 2; s.friendlyWithOwner = true;
                                                  s.provinceOwnerValid = true; }, 6},
        {"over a neutral province", [](auto& s) { s.pickedKind = 2; s.provinceOwnerValid = true; }, 5},
        {"over an unowned province", [](auto& s) { s.pickedKind = 2; }, 9},
        {"an army over a sea its ships carry it to",
         [](auto& s) { s.pickedKind = 2; s.provinceIsLand = false; s.ownNavyCanCarry = true; }, 8},
        {"an army over a sea without ships", [](auto& s) { s.pickedKind = 2; s.provinceIsLand = false; }, 5},
        {"an army aboard over an own port",
         [](auto& s) { s.pickedKind = 2; s.armyAtSea = true; s.provinceHasOwnedPort = true;
                       s.playerMayEnter = true; }, 8},
        {"an army aboard over a coast without a port", [](auto& s) { s.pickedKind = 2; s.armyAtSea = true; }, 5},
        {"a navy over an open sea", [](auto& s) { s.selectedKind = 1; s.pickedKind = 2; s.provinceIsLand = false; }, 6},
        {"a navy over a sea with an enemy fleet",
         [](auto& s) { s.selectedKind = 1; s.pickedKind = 2; s.provinceIsLand = false;
                       s.enemyNavyInProvince = true; }, 7},
        {"a navy over land without a port", [](auto& s) { s.selectedKind = 1; s.pickedKind = 2; }, 5},
        {"a navy over a port it may enter",
         [](auto& s) { s.selectedKind = 1; s.pickedKind = 2; s.provinceHasOwnedPort = true;
                       s.selectionMayEnter = true; }, 6},
        {"a navy over a port it may not enter",
         [](auto& s) { s.selectedKind = 1; s.pickedKind = 2; s.provinceHasOwnedPort = true; }, 5},
    };
    for (const SCase& test : cases) {
        SMapCursorSituation situation;
        situation.selectionCount = 1;
        situation.selectedKind = 0;
        test.change(situation);
        bool highlight = true;
        EXPECT_EQ(CInGameIdler::ChooseMapCursor(situation, highlight), test.cursor) << test.what;
    }
    // The only selected province, marked, is highlighted.
    SMapCursorSituation province;
    province.selectionCount = 1;
    province.selectedKind = 2;
    province.selectedFlag = true;
    bool highlight = false;
    EXPECT_EQ(CInGameIdler::ChooseMapCursor(province, highlight), 0);
    EXPECT_TRUE(highlight);
    province.selectionCount = 2;
    CInGameIdler::ChooseMapCursor(province, highlight);
    EXPECT_FALSE(highlight);
}

// The figures of the top bar and the winter a new game starts in.
TEST(TopBarTest, StabilityTextsSpeedStripAndStartWinter)
{
    struct SStability
    {
        int32_t thousandths;
        const char* text;
    };
    for (const SStability& test : {SStability{0, "+0"}, SStability{-1500, "-1"}, SStability{2999, "+2"},
                                   SStability{-500, "+0"}, SStability{3000, "+3"}})
        EXPECT_EQ(CInGameIdler::StabilityText(CFixedPoint::FromThousandths(test.thousandths)), test.text)
            << test.thousandths;
    for (int32_t speed = 0; speed <= 4; ++speed) {
        EXPECT_EQ(CInGameIdler::SpeedStripFrame(true, speed), 1);
        EXPECT_EQ(CInGameIdler::SpeedStripFrame(false, speed), speed + 2);
    }
    // Steps by severity (none, mild, normal, severe) for each month.
    struct SMonth
    {
        int32_t month;
        std::array<int32_t, 4> steps;
    };
    const SMonth months[] = {
        {0, {0, 1, 2, 3}}, {1, {0, 0, 1, 2}}, {2, {0, 0, 0, 1}},  {3, {0, 0, 0, 0}},
        {9, {0, 0, 0, 0}}, {10, {0, 0, 0, 1}}, {11, {0, 0, 1, 2}},
    };
    for (const SMonth& test : months)
        for (int32_t severity = 0; severity < 4; ++severity)
            EXPECT_EQ(CGameState::StartWinterSteps(severity, test.month), test.steps[static_cast<size_t>(severity)])
                << "month " << test.month << ", severity " << severity;
}
} // namespace
