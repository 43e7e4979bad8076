// The player's selection on the in-game screen of the sample world: clicks,
// Shift and boxes over armies and navies, the unit panel that follows the
// selection, the right click's orders and the merge going out through the
// session as the player's machine sends them, the map cursor fed from the
// selection, the control groups, and the wheel over the map.

#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/selection.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/render/unitmapview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

class InGameSelectionTest : public InGameScreenTest
{
protected:
    // The screen entered on a new game with two armies and two navies of
    // the player in his capital (a port), and an army of another country.
    CTestInGameIdler& Enter()
    {
        // The orders go out through a session of this machine alone.
        m_application->SetSession(std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32,
                                                             0, 0, CGameVersion()));
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        const int32_t capital = PlayerTag().GetCountry()->GetCapital();
        m_armies = {&AddUnit(PLAYER, false, capital, "First"), &AddUnit(PLAYER, false, capital, "Second")};
        m_navies = {&AddUnit(PLAYER, true, capital, "Third"), &AddUnit(PLAYER, true, capital, "Fourth")};
        RunFrames(1);
        return screen;
    }
    CUnit& AddUnit(const char* owner, bool navy, int32_t location, const std::string& name)
    {
        CCountry& country = *GetCountryDatabase().FindTag(owner).GetCountry();
        std::unique_ptr<CUnit> unit;
        std::unique_ptr<CSubunit> subunit;
        if (navy) {
            unit = std::make_unique<CNavy>(CId());
            subunit = std::make_unique<CShip>(CId());
            subunit->SetType(CSubunitTypeDatabase::GetInstance().Find("triremes"));
        } else {
            unit = std::make_unique<CArmy>(CId());
            subunit = std::make_unique<CRegiment>(CId());
            subunit->SetType(CSubunitTypeDatabase::GetInstance().Find("hoplites"));
        }
        unit->SetName(name);
        unit->AddSubunit(std::move(subunit));
        CUnit& held = *unit;
        country.AddUnit(std::move(unit));
        held.SetLocation(location);
        return held;
    }
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> names;
        for (const CMapItem* item : m_screen->GetSelection().GetItems())
            names.push_back(item->GetItemName());
        return names;
    }
    // A land neighbour of the province that the army may enter.
    static int32_t Neighbour(const CUnit& unit)
    {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(unit.GetLocation());
        for (int32_t n = 0; n < place.GetAdjacencyCount(); ++n)
            if (CProvince* there = GetMap()->GetProvince(place.GetNeighbourId(n));
                there != nullptr && there->IsLand() && unit.CanMoveTo(*there))
                return there->GetId();
        return 0;
    }

    std::vector<CUnit*> m_armies;
    std::vector<CUnit*> m_navies;
};

TEST_F(InGameSelectionTest, ClicksAndShiftKeepOneKindAndThePanelFollows)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    CUnitPanel& panel = screen.GetUnitPanel();
    CUnit& first = *m_armies[0];
    CUnit& second = *m_armies[1];
    CUnit& fleet = *m_navies[0];
    struct Step
    {
        const char* what;
        CMapItem* picked;
        bool shift;
        std::vector<std::string> selected;
        bool multiShown;
        const char* single;
    };
    const std::vector<Step> steps = {
        {"a click on an army", &first, false, {"First"}, false, "First"},
        {"Shift adds an army", &second, true, {"First", "Second"}, true, nullptr},
        {"Shift on a navy while armies are selected", &fleet, true, {"First", "Second"}, true, nullptr},
        {"Shift on a selected army takes it out", &first, true, {"Second"}, false, "Second"},
        {"a click on a navy starts anew", &fleet, false, {"Third"}, false, "Third"},
        {"a click on nothing empties it", nullptr, false, {}, false, nullptr},
        {"a click selects again", &first, false, {"First"}, false, "First"},
        {"Shift on nothing empties it too", nullptr, true, {}, false, nullptr},
        {"Shift on a navy into an empty selection", &fleet, true, {"Third"}, false, "Third"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        control.Click(step.picked, step.shift);
        EXPECT_EQ(Selected(), step.selected);
        EXPECT_EQ(panel.GetCount(), step.selected.size());
        EXPECT_EQ(panel.IsMultiPanelShown(), step.multiShown);
        EXPECT_EQ(panel.GetSingleUnit() != nullptr ? panel.GetSingleUnit()->GetName() : std::string("<none>"),
                  step.single != nullptr ? step.single : "<none>");
        EXPECT_EQ(control.GetControlGroup(), -1);
    }
}

TEST_F(InGameSelectionTest, TheMultiPanelCountsTheUnitsByKind)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    CUnitPanel& panel = screen.GetUnitPanel();
    ASSERT_NE(panel.GetMultiPanel(), nullptr);
    const auto desc = [&] {
        CTextBox* box = panel.GetMultiPanel()->GetTextBox("desc");
        return box != nullptr ? box->GetText() : std::string("<none>");
    };
    control.Click(m_armies[0], false);
    control.Click(m_armies[1], true);
    EXPECT_EQ(desc(), "2 Armies");
    EXPECT_TRUE(panel.IsMultiPanelShown());
    control.Click(m_navies[0], false);
    control.Click(m_navies[1], true);
    EXPECT_EQ(desc(), "2 Navies");
    // Down to one: the multi-unit panel hides and the single unit view
    // takes the unit left.
    control.Click(m_navies[0], true);
    EXPECT_FALSE(panel.IsMultiPanelShown());
    ASSERT_NE(panel.GetSingleUnit(), nullptr);
    EXPECT_EQ(panel.GetSingleUnit()->GetName(), "Fourth");
    // The rows stand from "unitlist_start" on, one "unitlist_offset" apart.
    control.Click(m_armies[0], false);
    control.Click(m_armies[1], true);
    ASSERT_EQ(panel.GetEntries().size(), 2u);
    ASSERT_NE(panel.GetEntries()[0]->GetWindow(), nullptr);
    EXPECT_EQ(panel.GetEntries()[0]->GetWindow()->GetPosition(), CPoint(8, 600));
    EXPECT_EQ(panel.GetEntries()[1]->GetWindow()->GetPosition(), CPoint(8, 502));
}

TEST_F(InGameSelectionTest, ABoxTakesTheArmiesOverTheNaviesAndANarrowBoxCountsAsOnePixel)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    std::vector<CUnit*> all = {m_navies[0], m_armies[0], m_navies[1], m_armies[1]};
    const auto everything = [](const CUnit&) { return true; };
    control.BoxSelect(all, everything, false, true);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"First", "Second"}));
    control.BoxSelect({m_navies[0], m_navies[1]}, everything, false, false);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Third", "Fourth"}));
    // With Shift and units shown the box adds: the navies stay, the armies
    // cannot join them.
    control.BoxSelect(all, [&](const CUnit& unit) { return &unit == m_armies[0]; }, true, false);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Third", "Fourth"}));
    // An army aboard ships at sea is no land army: a box passes over it.
    control.BoxSelect({}, everything, false, false);
    EXPECT_TRUE(Selected().empty());

    const SSelectionBox narrow = CMapSelectionControl::SpanBox(100.0f, 50.0f, 100.00001f, 150.0f);
    EXPECT_EQ(narrow.width, 1.0f);
    EXPECT_EQ(narrow.height, 100.0f);
    EXPECT_EQ(narrow.centreY, 100.0f);
    const SSelectionBox flat = CMapSelectionControl::SpanBox(300.0f, 20.0f, 100.0f, 20.0f);
    EXPECT_EQ(flat.width, 200.0f);
    EXPECT_EQ(flat.height, 1.0f);

    // The screen's own box over the whole screen, with the camera on the
    // capital where the units stand: armies only.
    control.Press(1.0f, 1.0f);
    EXPECT_TRUE(control.MovedSincePress(2.0f, 1.0f));
    EXPECT_FALSE(control.MovedSincePress(1.5f, 1.5f));
    const auto [width, height] = screen.GetGraphics().GetResolution();
    screen.BoxSelect(static_cast<float>(width - 1), static_cast<float>(height - 1));
    EXPECT_FALSE(control.IsPressPending());
    // The country's own starting armies stand there too; the navies in port
    // are passed over.
    const std::vector<std::string> boxed = Selected();
    for (const char* name : {"First", "Second"})
        EXPECT_NE(std::find(boxed.begin(), boxed.end(), name), boxed.end()) << name;
    for (const CMapItem* item : screen.GetSelection().GetItems())
        EXPECT_EQ(item->GetItemKind(), MAP_ITEM_ARMY) << item->GetItemName();
}

// The orders the player's machine posts, recorded where they leave for the
// session.
class CRecordingOrders final : public IUnitOrders
{
public:
    bool IsMaster() const override { return true; }
    void PostMoveOrder(const CUnit&, const CProvince&) override {}
    void PostDisbandUnit(const CUnit&) override {}
    void PostDisbandRegiment(const CSubunit&) override {}
    void PostPlayerMoveOrder(const CUnit& unit, const CProvince& target, bool replacePath) override
    {
        posted.push_back(unit.GetName() + " to " + std::to_string(target.GetId()) + (replacePath ? "" : " queued"));
    }
    void PostCancelMovement(const CUnit& unit) override { posted.push_back(unit.GetName() + " stops"); }

    std::vector<std::string> posted;
};

TEST_F(InGameSelectionTest, ARightClickPostsOneMoveOrderPerSelectedUnitWithThePathFlag)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    CUnit& first = *m_armies[0];
    CUnit& second = *m_armies[1];
    const int32_t next = Neighbour(first);
    ASSERT_NE(next, 0);
    ASSERT_NE(first.GetMapView(), nullptr) << "the map shows the army";
    IUnitOrders* installed = GetUnitOrders();
    CRecordingOrders orders;
    SetUnitOrders(&orders);
    control.Click(&first, false);
    control.Click(&second, true);
    const std::string target = std::to_string(next);
    control.Order(GetMap()->GetProvince(next), false);
    control.Order(GetMap()->GetProvince(next), true);
    // The own province stops the march; over no province nothing goes out.
    control.Order(GetMap()->GetProvince(first.GetLocation()), false);
    control.Order(nullptr, false);
    SetUnitOrders(installed);
    EXPECT_EQ(orders.posted, (std::vector<std::string>{"First to " + target, "Second to " + target,
                                                       "First to " + target + " queued",
                                                       "Second to " + target + " queued", "First stops",
                                                       "Second stops"}));
    // The target is marked for the selected army.
    const auto* view = dynamic_cast<const CUnitMapView*>(first.GetMapView());
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetSelectionMarker(), nullptr);
}

TEST_F(InGameSelectionTest, ALeavingUnitLeavesTheSelectionAndThePanel)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    control.Click(m_navies[0], false);
    control.Click(m_navies[1], true);
    screen.OnUnitLeavesOwner(*m_navies[0]);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Fourth"}));
    EXPECT_EQ(screen.GetUnitPanel().GetCount(), 1u);
    EXPECT_FALSE(m_navies[0]->IsSelected());
    // Merging posts the selection whole; nothing breaks with one unit left.
    screen.MergeSelectedUnits();
    // Reinforcing a navy sounds the navy's call, which the sound list holds.
    screen.ReinforceSelectedUnits();
    EXPECT_FALSE(m_log->Contains(LOG_KESTROWIND_ERROR, "Sound reinforce_navy not found."));
    EXPECT_FALSE(m_log->Contains(LOG_KESTROWIND_ERROR, "Sound mergearmynavy not found."));
    GetSoundManager().PlaySound("no_such_sound");
    EXPECT_TRUE(m_log->Contains(LOG_KESTROWIND_ERROR, "Sound no_such_sound not found."));
}

TEST_F(InGameSelectionTest, TheMapCursorIsChosenFromTheRealSelection)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    const CPoint corner(0, 0);
    bool highlight = false;
    // Nothing selected: the normal cursor.
    EXPECT_EQ(CInGameIdler::ChooseMapCursor(screen.DescribeMapCursor(corner), highlight), 0);
    control.Click(m_armies[0], false);
    const SMapCursorSituation selected = screen.DescribeMapCursor(corner);
    EXPECT_EQ(selected.selectionCount, 1);
    EXPECT_EQ(selected.selectedKind, MAP_ITEM_ARMY);
    EXPECT_TRUE(selected.selectedFlag);
    // A press pending: normal; dragged a pixel: the box's cursor.
    control.Press(10.0f, 10.0f);
    EXPECT_EQ(CInGameIdler::ChooseMapCursor(screen.DescribeMapCursor(CPoint(10, 10)), highlight), 0);
    EXPECT_EQ(CInGameIdler::ChooseMapCursor(screen.DescribeMapCursor(CPoint(12, 10)), highlight), 3);
    control.Release();
    control.Click(m_navies[0], false);
    EXPECT_EQ(screen.DescribeMapCursor(CPoint(12, 10)).selectedKind, MAP_ITEM_NAVY);
    screen.ClearSelection();
    EXPECT_EQ(screen.GetSelectionCount(), 0);
    EXPECT_EQ(screen.GetUnitPanel().GetCount(), 0u);
}

TEST_F(InGameSelectionTest, ControlGroupsStoreWithControlSelectAndThenCentreOnTheirFirstUnit)
{
    CTestInGameIdler& screen = Enter();
    CMapSelectionControl& control = screen.GetSelectionControl();
    CUnit& first = *m_armies[0];
    CUnit& second = *m_armies[1];
    const int32_t capital = PlayerTag().GetCountry()->GetCapital();
    // The eye where the map centres on the capital, and a place far from
    // it (the target is held inside the camera's margins; the eye is not).
    screen.CenterMapOn(*GetMap()->GetProvince(capital));
    const CVector3 capitalEye = screen.GetMapCamera().GetEyePoint();
    const auto atCapital = [&] {
        const CVector3& eye = screen.GetMapCamera().GetEyePoint();
        return std::fabs(eye.x - capitalEye.x) < 1.0f && std::fabs(eye.z - capitalEye.z) < 1.0f;
    };
    const CPoint away(static_cast<int32_t>(capitalEye.x) + 150, static_cast<int32_t>(capitalEye.z) + 150);
    control.Click(&first, false);
    control.Click(&second, true);

    // `away`: the camera is moved off the capital first.
    struct Step
    {
        const char* what;
        std::function<void()> before;
        bool away;
        int32_t key;
        bool ctrl;
        std::vector<std::string> selected;
        int32_t group;
        bool centred;
    };
    const std::vector<Step> steps = {
        {"Control stores the selection", nullptr, false, 1, true, {"First", "Second"}, -1, false},
        {"a click on a navy", [&] { control.Click(m_navies[0], false); }, false, 2, true, {"Third"}, -1, false},
        {"the key selects the group", nullptr, true, 1, false, {"First", "Second"}, 1, false},
        {"the same key again centres on its first unit", nullptr, true, 1, false, {"First", "Second"}, 1, true},
        {"another group replaces the selection", nullptr, true, 2, false, {"Third"}, 2, false},
        {"Control with nothing selected stores nothing", [&] { screen.ClearSelection(); }, false, 2, true, {}, 2, false},
        {"the group kept its navy", nullptr, false, 2, false, {"Third"}, 2, false},
        {"a group never stored empties the selection", nullptr, false, 7, false, {}, 7, false},
        {"a click resets the group", [&] { control.Click(&first, false); }, false, 7, false, {}, 7, false},
        {"a key outside the groups", nullptr, false, 10, false, {}, 7, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before)
            step.before();
        if (step.away) {
            screen.GetMapCamera().CenterOn(static_cast<float>(away.x), static_cast<float>(away.y));
            ASSERT_FALSE(atCapital());
        }
        screen.UseControlGroup(step.key, step.ctrl);
        EXPECT_EQ(Selected(), step.selected);
        EXPECT_EQ(control.GetControlGroup(), step.group);
        if (step.away)
            EXPECT_EQ(atCapital(), step.centred);
    }
    EXPECT_EQ(screen.GetUnitPanel().GetCount(), 0u);

    // A unit gone since: the group selects the survivors.
    control.Click(&first, false);
    control.Click(&second, true);
    screen.UseControlGroup(3, true);
    control.Click(nullptr, false);
    // A unit answers the first group that holds it.
    control.Click(&second, false);
    screen.UseControlGroup(5, true);
    control.Click(nullptr, false);
    EXPECT_EQ(screen.GetControlGroup(static_cast<const CUnit&>(second)), 1);
    EXPECT_EQ(screen.GetControlGroup(static_cast<const CUnit&>(*m_navies[0])), 2);
    EXPECT_EQ(screen.GetControlGroup(static_cast<const CUnit&>(*m_navies[1])), -1);
    CGameState::DeleteUnit(&first);
    EXPECT_EQ(screen.GetControlGroup(3).size(), 2u);
    screen.UseControlGroup(3, false);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(screen.GetUnitPanel().GetCount(), 1u);
}

TEST_F(InGameSelectionTest, TheKeysCallUpTheGroupsAndTheWheelOverTheMapZooms)
{
    // The sample world's player with one army selected and stored as group
    // 4 through the screen; then the key "4" in the main loop selects it,
    // and a wheel notch brings the camera nearer.
    m_application->SetSession(std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0,
                                                         0, CGameVersion()));
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    const int32_t capital = PlayerTag().GetCountry()->GetCapital();
    CUnit& army = AddUnit(PLAYER, false, capital, "Fifth");
    float before = 0.0f;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 1) {
            screen.GetSelectionControl().Click(&army, false);
            screen.UseControlGroup(4, true);
            screen.ClearSelection();
            PostCharacter('4');
            before = Length(screen.GetMapCamera().GetEyePoint() - screen.GetMapCamera().GetTargetPoint());
            m_application->GetMessageQueue().PostMessage({WM_MOUSEWHEEL, 120u << 16, 0});
        }
    };
    RunFrames(4);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Fifth"}));
    EXPECT_EQ(screen.GetSelectionControl().GetControlGroup(), 4);
    const float after = Length(screen.GetMapCamera().GetEyePoint() - screen.GetMapCamera().GetTargetPoint());
    EXPECT_LT(after, before);
}
} // namespace
