// The military, religion and technology views on the sample world: the
// military view's rows, sorts, support line and picture, its sliders'
// one change_maintenance on closing, a row's unit selection and its
// commander (also with the unit destroyed while the selection is open);
// the religion view's sacrifice, its omen rows and the omen panel's flip;
// the technology view's rows, their one step a refresh, the research leader
// appointed and the term that locks him.

#include "engine/graphics/tests/screenshot.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/omen.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/interface/domestic/economyview.h"
#include "game/interface/domestic/militaryview.h"
#include "game/character/title.h"
#include "game/interface/domestic/religionview.h"
#include "game/interface/domestic/technologyview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/panels/characterselectionview.h"
#include "game/interface/tooltipbuilders.h"
#include "game/map/mapitem.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

void Click(CButton* button)
{
    ASSERT_NE(button, nullptr);
    button->GetListeners().NotifyClick();
}

class InGameMilitaryViewsTest : public InGameScreenTest
{
protected:
    CTestInGameIdler& Enter()
    {
        m_application->SetSession(std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32,
                                                             0, 0, CGameVersion()));
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        RunFrames(1);
        return screen;
    }
    CUnit& AddUnit(bool navy, int32_t location, const std::string& name, int32_t subunits)
    {
        return InGameScreenTest::AddUnit(PLAYER, navy, location, name, subunits);
    }
    template <typename T>
    T& View(int32_t index) const
    {
        auto* view = dynamic_cast<T*>(m_screen->GetDomesticView(index));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    template <typename T>
    std::vector<const T*> Posted() const
    {
        std::vector<const T*> found;
        for (const auto& command : m_screen->posted)
            if (const auto* wanted = dynamic_cast<const T*>(command.get()))
                found.push_back(wanted);
        return found;
    }
    static std::vector<std::string> Names(const CMilitaryView& view)
    {
        std::vector<std::string> names;
        for (const auto& row : view.GetRows())
            names.push_back(row->FindUnit() != nullptr ? row->FindUnit()->GetName() : "(gone)");
        return names;
    }
    // The player's armies (or navies), newest first: the order of the rows.
    std::vector<std::string> UnitNames(bool navy) const
    {
        std::vector<std::string> names;
        for (const CUnit* unit : Player().GetUnits())
            if (unit->IsNavy() == navy)
                names.insert(names.begin(), unit->GetName());
        return names;
    }
    static std::string ElementText(const CFixedWindow* window, const char* name)
    {
        if (const CInstantTextBox* box = window->GetInstantTextBox(name))
            return box->GetText();
        const CTextBox* box = window->GetTextBox(name);
        return box != nullptr ? box->GetText() : std::string("(none)");
    }
};

TEST_F(InGameMilitaryViewsTest, TheMilitaryViewListsSortsAndSwitchesItsUnits)
{
    CTestInGameIdler& screen = Enter();
    const int32_t capital = Player().GetCapital();
    AddUnit(false, capital, "Alpha", 3);
    AddUnit(false, capital, "Beta", 1);
    AddUnit(true, capital, "Fleet", 2);
    CButton* open = screen.GetHudWindow()->GetWindow("toolpane")->GetButton("icon_topbar_military");
    Click(open);
    CMilitaryView& view = View<CMilitaryView>(CDomesticView::MILITARY);
    ASSERT_TRUE(view.IsShown());
    EXPECT_EQ(Names(view), UnitNames(false)) << "the rows stand newest first";
    ASSERT_GE(view.GetRows().size(), 2u);
    EXPECT_EQ(Names(view).front(), "Beta");

    CFixedWindow* list = view.GetWindow()->GetWindow("unit_list");
    CButton* byName = list->GetButton("sortbutton_name");
    Click(byName);
    std::vector<std::string> sorted = Names(view);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    Click(byName);
    EXPECT_EQ(Names(view), std::vector<std::string>(sorted.rbegin(), sorted.rend())) << "the same sort reverses";
    // The army button in army mode changes nothing, not even the order.
    const std::vector<std::string> before = Names(view);
    Click(list->GetButton("button_army"));
    EXPECT_EQ(Names(view), before);
    // Navies, then armies again: the rows in list order, and the last sort
    // button reverses them instead of sorting.
    Click(list->GetButton("button_navy"));
    EXPECT_FALSE(view.IsArmyMode());
    EXPECT_EQ(Names(view), UnitNames(true));
    EXPECT_EQ(list->GetButton("button_navy")->GetSecondFrame(), 2);
    EXPECT_EQ(list->GetButton("button_army")->GetSecondFrame(), 1);
    Click(list->GetButton("button_army"));
    Click(byName);
    std::vector<std::string> reversed = UnitNames(false);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Names(view), reversed);

    // A row shows its unit; the status follows it; the support line counts
    // the regiments against the limit.
    const CMilitaryUnitEntry& row = *view.GetRows().front();
    const CUnit& unit = *row.FindUnit();
    EXPECT_EQ(ElementText(row.GetWindow(), "size"), unit.GetSizeText());
    EXPECT_EQ(ElementText(row.GetWindow(), "leader_name"), unit.HasCommander() ? unit.GetCommander()->GetName() : Text("NO_LEADER"));
    EXPECT_EQ(row.GetWindow()->GetIcon("status")->GetSecondFrame(), GetUnitStatus(unit));
    const CFixedPoint regiments = CFixedPoint::FromThousandths(CountRegimentsOfArmies(Player().GetUnits()) * 1000);
    EXPECT_EQ(ElementText(view.GetWindow(), "number_of_units"),
              FormatSupportLine(regiments, Player().GetLandForceLimit(), true));
    // Twelve ships against a limit of ten: the count in red.
    const std::string over = FormatSupportLine(CFixedPoint::FromThousandths(12000), CFixedPoint::FromThousandths(10000), false);
    EXPECT_NE(over.find("\xA7R" "12\xA7" "b"), std::string::npos) << over;
    EXPECT_EQ(over.find("\xA7R" "10"), std::string::npos) << over;
    // The tooltips: the support line's limit, the status, the army button.
    EXPECT_EQ(view.GetTooltip(*view.GetWindow()->GetInstantTextBox("number_of_units")).GetHeader(),
              Player().GetLandForceLimitText());
    EXPECT_EQ(view.GetTooltip(*row.GetWindow()->GetIcon("status")).GetHeader(), GetUnitStatusText(GetUnitStatus(unit)));
    EXPECT_EQ(view.GetTooltip(*list->GetButton("button_army")).GetHeader(), Text("ARMIES"));
    EXPECT_TRUE(view.GetTooltip(*row.GetWindow()->GetButton("army_name")).GetHeader().empty());

    // A new unit is listed from the next frame on.
    AddUnit(false, capital, "Gamma", 1);
    screen.Update();
    EXPECT_EQ(Names(view).front(), "Gamma");
    EXPECT_EQ(view.GetSortKey(), CMilitaryView::SORT_NAME);

    // The picture, and the window within the smaller screen.
    ExpectWindow(*view.GetWindow(), "ingame_military");
}

TEST_F(InGameMilitaryViewsTest, ClosingPostsOneMaintenanceChangeOnlyForAMovedSlider)
{
    CTestInGameIdler& screen = Enter();
    Player().SetMaintenance(CFixedPoint::FromThousandths(1000), CFixedPoint::FromThousandths(500));
    screen.ShowDomesticView(CDomesticView::MILITARY);
    CMilitaryView& view = View<CMilitaryView>(CDomesticView::MILITARY);
    CScrollbar* army = view.GetSlider(true);
    CScrollbar* navy = view.GetSlider(false);
    ASSERT_NE(army, nullptr);
    ASSERT_NE(navy, nullptr);
    EXPECT_FLOAT_EQ(army->GetValue(), 100.0f);
    EXPECT_FLOAT_EQ(navy->GetValue(), 50.0f);
    // Untouched: nothing.
    screen.posted.clear();
    view.Hide();
    EXPECT_TRUE(Posted<CChangeMaintenanceCommand>().empty());

    // 100 to 60: the cost follows at once, the close posts land 600 and the
    // naval level read back; a second Hide of the hidden view posts nothing.
    screen.ShowDomesticView(CDomesticView::MILITARY);
    army->SetValue(60000, true);
    screen.Update();
    const std::string cost = ElementText(view.GetWindow()->GetWindow("maintainance_army"), "cost");
    EXPECT_EQ(cost, FixedPointToStringFixed(Player().GetLandMaintenanceCost(CFixedPoint::FromThousandths(600)).GetThousandths(), 2) + "\xA4");
    EXPECT_EQ(Player().GetLandMaintenance().GetThousandths(), 1000) << "the level waits for the close";
    screen.posted.clear();
    screen.ToggleDomesticViews();
    view.OnClose();
    view.Hide();
    const std::vector<const CChangeMaintenanceCommand*> posted = Posted<CChangeMaintenanceCommand>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetLand().GetThousandths(), 600);
    EXPECT_EQ(posted[0]->GetNaval().GetThousandths(), 500);
    EXPECT_EQ(posted[0]->GetCountry(), PlayerTag());

    // A move of 0.4 is no change.
    screen.ShowDomesticView(CDomesticView::MILITARY);
    army->SetValue(99600, true);
    screen.posted.clear();
    view.Hide();
    EXPECT_TRUE(Posted<CChangeMaintenanceCommand>().empty());

    // The maintenance tooltip answers for the slider's parts and the cost.
    screen.ShowDomesticView(CDomesticView::MILITARY);
    const CTooltipText tip =
        view.GetTooltip(*view.GetWindow()->GetWindow("maintainance_navy")->GetInstantTextBox("cost"));
    EXPECT_EQ(tip.GetHeader(),
              MaintenanceTooltipHeader(Player(), false, CFixedPoint::FromThousandths(SliderToLevel(navy->GetValue()))));
    EXPECT_FALSE(tip.GetBody().empty());
}

TEST_F(InGameMilitaryViewsTest, ARowSelectsItsUnitAndAppointsItsCommander)
{
    CTestInGameIdler& screen = Enter();
    CUnit& unit = AddUnit(false, Player().GetCapital(), "Alpha", 2);
    screen.ShowDomesticView(CDomesticView::MILITARY);
    CMilitaryView& view = View<CMilitaryView>(CDomesticView::MILITARY);
    auto found = std::find_if(view.GetRows().begin(), view.GetRows().end(),
                              [&unit](const auto& row) { return row->GetUnitId() == unit.GetId(); });
    ASSERT_NE(found, view.GetRows().end());
    CMilitaryUnitEntry& row = **found;

    // The name selects the unit alone.
    Click(row.GetWindow()->GetButton("army_name"));
    const std::vector<CMapItem*> items = screen.GetSelection().GetItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front(), static_cast<CMapItem*>(&unit));

    // The portrait opens the commander selection; a pick posts
    // assign_leader for the unit, and nobody the null character.
    ASSERT_TRUE(CMilitaryUnitEntry::MayChangeCommander(unit, PlayerTag()));
    Click(row.GetWindow()->GetIcon("leader_portrait"));
    ASSERT_TRUE(row.IsSelectionOpen());
    screen.posted.clear();
    row.OnLeaderSelected(nullptr);
    ASSERT_EQ(Posted<CAssignLeaderCommand>().size(), 1u);
    EXPECT_TRUE(Posted<CAssignLeaderCommand>().front()->IsValid());
    // With the selection open the other elements ask it for their tooltips.
    EXPECT_FALSE(row.OwnsElement(*view.GetWindow()->GetInstantTextBox("number_of_units")));

    // Retreating: the portrait is disabled.
    unit.SetRetreating(true);
    screen.Update();
    EXPECT_TRUE(row.GetWindow()->GetIcon("leader_portrait")->IsDisabled());
    unit.SetRetreating(false);
    screen.Update();
    EXPECT_FALSE(row.GetWindow()->GetIcon("leader_portrait")->IsDisabled());

    // Destroyed while its selection is open: the next frame drops the row
    // and its selection window with it.
    Click(row.GetWindow()->GetIcon("leader_portrait"));
    const CId id = unit.GetId();
    CGameState::DeleteUnit(&unit);
    screen.posted.clear();
    screen.Update();
    for (const auto& left : view.GetRows())
        EXPECT_FALSE(left->GetUnitId() == id);
    EXPECT_TRUE(Posted<CAssignLeaderCommand>().empty());
    screen.Update();
}

TEST_F(InGameMilitaryViewsTest, TheReligionViewSacrificesCallsOmensAndFlipsItsPanel)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    player.SetTreasury(CFixedPoint::FromThousandths(1000000));
    player.SetStability(CFixedPoint::FromThousandths(0));
    player.SetLastStabilityBoost(CDate());
    CButton* open = screen.GetHudWindow()->GetWindow("toolpane")->GetButton("icon_topbar_religion");
    Click(open);
    CReligionView& view = View<CReligionView>(CDomesticView::RELIGION);
    ASSERT_TRUE(view.IsShown());
    CButton* sacrifice = view.GetWindow()->GetButton("sacrifice_button");
    ASSERT_NE(sacrifice, nullptr);
    EXPECT_FALSE(sacrifice->IsDisabled());
    screen.posted.clear();
    Click(sacrifice);
    ASSERT_EQ(Posted<CBoostStabilityCommand>().size(), 1u);

    // The button's rules: stability 3 whatever the treasury; six months
    // (the define) after the last boost on the exact day, and the day after.
    const CDate today = GetGameState()->GetDate();
    player.SetStability(CFixedPoint::FromThousandths(3000));
    EXPECT_FALSE(MaySacrifice(player, today));
    player.SetStability(CFixedPoint::FromThousandths(2999));
    EXPECT_TRUE(MaySacrifice(player, today));
    CDate boosted = today;
    boosted.SetMonth(boosted.GetMonth() - 6);
    player.SetLastStabilityBoost(boosted);
    EXPECT_FALSE(MaySacrifice(player, today));
    CDate before = boosted;
    before.SetDay(before.GetDay() - 1);
    player.SetLastStabilityBoost(before);
    EXPECT_TRUE(MaySacrifice(player, today));
    player.SetLastStabilityBoost(today);
    screen.Update();
    EXPECT_TRUE(sacrifice->IsDisabled());

    // Every real religion has a row, those nobody follows too; the power
    // sort twice gives one order.
    CListBox* religions = view.GetReligionList();
    ASSERT_NE(religions, nullptr);
    int32_t real = 0;
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        real += religion != nullptr && religion->IsValid() ? 1 : 0;
    EXPECT_EQ(religions->GetRowCount(), real);
    CButton* byPower = view.GetWindow()->GetWindow("religions")->GetButton("sortbutton_power");
    const auto keys = [&view] {
        std::vector<std::string> order;
        for (const CListEntry* row : view.GetReligionList()->GetRows())
            order.push_back(dynamic_cast<const CReligionEntry*>(row)->GetKey());
        return order;
    };
    // The power is the religion's share of the world: the later a religion
    // stands in the database here, the more of the world it holds.
    std::vector<std::string> byShare;
    int32_t share = 0;
    for (CReligion* religion : GetReligionDatabase().GetReligions()) {
        if (religion == nullptr || !religion->IsValid())
            continue;
        share += 37;
        religion->SetShare(CFixedPoint::FromThousandths(share));
        byShare.insert(byShare.begin(), religion->GetName());
    }
    Click(byPower);
    const std::vector<std::string> once = keys();
    EXPECT_EQ(once, byShare);
    const auto* strongest = dynamic_cast<const CReligionEntry*>(view.GetReligionList()->GetRows().front());
    ASSERT_NE(strongest->GetWindow()->GetInstantTextBox("rel_power"), nullptr);
    EXPECT_EQ(strongest->GetWindow()->GetInstantTextBox("rel_power")->GetText(),
              FormatReligionPower(CFixedPoint::FromThousandths(share)));
    Click(byPower);
    EXPECT_EQ(keys(), once);
    Click(view.GetWindow()->GetWindow("religions")->GetButton("sortbutton_name"));
    const std::vector<std::string> byName = keys();
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end()));

    // One omen row per real omen, in database order; a row posts its own omen.
    CListBox* omens = view.GetOmenList();
    ASSERT_NE(omens, nullptr);
    std::vector<std::string> expected;
    for (const COmen* omen : GetOmenDatabase().GetElements())
        if (omen != nullptr && omen->IsValid())
            expected.push_back(omen->GetOmenName());
    ASSERT_EQ(omens->GetRowCount(), static_cast<int32_t>(expected.size()));
    ASSERT_FALSE(expected.empty());
    auto* row = dynamic_cast<COmenEntry*>(omens->GetRows().back());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetOmen(), expected.back());
    screen.posted.clear();
    Click(row->GetWindow()->GetButton("omen_invoke"));
    const std::vector<const CCallOmenCommand*> called = Posted<CCallOmenCommand>();
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0]->GetOmen(), expected.back());
    // The rows' tooltips are the screen's builders' texts (the omen's values
    // at the player's omen power, none at a power of 0), and the screen
    // finds the same by the row's source name, the omen's name.
    CWidget* omenName = row->GetWindow()->GetInstantTextBox("omen_name");
    ASSERT_NE(omenName, nullptr);
    EXPECT_EQ(omenName->GetName(), expected.back());
    EXPECT_EQ(view.GetTooltip(*omenName).GetHeader(), tooltips::InvokableOmen(player, expected.back()).GetHeader());
    EXPECT_EQ(screen.GetTooltip(*omenName).GetHeader(), view.GetTooltip(*omenName).GetHeader());
    const auto* religionRow = dynamic_cast<const CReligionEntry*>(view.GetReligionList()->GetRows().front());
    CWidget* religionName = religionRow->GetWindow()->GetInstantTextBox("rel_name");
    ASSERT_NE(religionName, nullptr);
    const CTooltipText religionTip = view.GetTooltip(*religionName);
    EXPECT_EQ(religionTip.GetHeader(), tooltips::ReligionTooltip(religionRow->GetKey()).GetHeader());
    EXPECT_FALSE(religionTip.GetHeader().empty());

    // An omen of power 0 starts: the first frame shows it with the bad icon,
    // the advice is the good one, the list is hidden.
    const COmen& omen = *GetOmenDatabase().GetOmen(expected.front());
    player.SetOmen(omen, CFixedPoint(), today);
    ASSERT_TRUE(player.HasOmen());
    screen.Update();
    EXPECT_TRUE(view.IsOmenShown());
    CFixedWindow* panel = view.GetWindow()->GetWindow("omens");
    EXPECT_TRUE(panel->GetIcon("active_bad_omen")->IsShown());
    EXPECT_FALSE(panel->GetIcon("active_good_omen")->IsShown());
    EXPECT_FALSE(omens->IsShown());
    EXPECT_EQ(ElementText(view.GetWindow(), "guide"), Text("HINT_RELIGION_GOOD"));
    CDate end = today;
    end.SetMonth(end.GetMonth() + 12);
    EXPECT_NE(ElementText(panel, "active_omen_duration").find(end.ToLongText(false, GetSettings().GetTextFormat())),
              std::string::npos);
    // At full power the good icon, and the omen's effects.
    player.SetOmen(omen, CFixedPoint::FromThousandths(1000), today);
    view.Show();
    panel = view.GetWindow()->GetWindow("omens");
    EXPECT_TRUE(panel->GetIcon("active_good_omen")->IsShown());
    EXPECT_FALSE(ElementText(panel, "active_omen_effect").empty());
}

TEST_F(InGameMilitaryViewsTest, TheTechnologyViewRefreshesOneStepAndAppointsALeader)
{
    CTestInGameIdler& screen = Enter();
    CButton* open = screen.GetHudWindow()->GetWindow("toolpane")->GetButton("icon_topbar_technology");
    Click(open);
    CTechnologyView& view = View<CTechnologyView>(CDomesticView::TECHNOLOGY);
    ASSERT_TRUE(view.IsShown());
    const std::vector<CTechEntry*> rows = view.GetRows();
    ASSERT_EQ(static_cast<int32_t>(rows.size()), GetTechnologyDatabase().GetTechnologyCount());
    screen.Update();
    EXPECT_FALSE(ElementText(view.GetWindow(), "guide").empty()) << "the first frame writes the advice";

    // Progress and level both change: the next refresh shows the progress,
    // the one after the level.
    CTechEntry& row = *rows.front();
    const CTechnology& technology = row.GetTechnology();
    CCountryTechnology& state = Player().GetTechnology();
    const int32_t level = state.GetLevel(technology);
    if (level < technology.GetLastLevel()) {
        state.SetLevel(technology, level + 1, false);
        state.SetProgress(technology, CFixedPoint::FromThousandths(row.GetShownProgress().GetThousandths() + 1));
        row.Refresh();
        EXPECT_EQ(row.GetShownProgress(), state.GetProgress(technology));
        EXPECT_EQ(row.GetShownLevel(), level);
        row.Refresh();
        EXPECT_EQ(row.GetShownLevel(), level + 1);
        EXPECT_EQ(ElementText(row.GetWindow(), "techname"), Text("LEVEL") + ": " + std::to_string(level + 1));
    }

    // The leader's portrait tells who may lead this research.
    const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(technology.GetIndex() + 1);
    ASSERT_TRUE(title.IsValid());
    if (!row.IsLocked()) {
        const std::string allow = row.GetTooltip(*row.GetWindow()->GetIcon("tech_leader")).GetHeader();
        EXPECT_EQ(allow.rfind("To be made " + title.GetNameForCountry(PlayerTag()), 0), 0u) << allow;
    }

    // A pick in the leader's selection posts appoint_to_office for the
    // technology; nobody appoints the null character.
    Click(row.GetWindow()->GetIcon("tech_leader"));
    ASSERT_TRUE(row.IsSelectionOpen());
    screen.posted.clear();
    row.OnCharacterSelected(nullptr);
    const std::vector<const CAppointToOfficeCommand*> posted = Posted<CAppointToOfficeCommand>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetTag(), technology.GetName());
    EXPECT_EQ(posted[0]->GetCountry(), PlayerTag());

    // Closing the view closes the selection without a choice.
    screen.posted.clear();
    view.Hide();
    EXPECT_FALSE(row.IsSelectionOpen());
    EXPECT_TRUE(screen.posted.empty());
}
} // namespace

namespace
{
TEST_F(InGameMilitaryViewsTest, TheClosedTechnologyViewDrawsNoneOfItsRowsMarks)
{
    // The view is built closed when the screen is entered; its rows' marks
    // (a leader's dynastic button, the term's icon) stood on the screen over
    // the map while it stayed closed.
    CTestInGameIdler& screen = Enter();
    CTechnologyView& view = View<CTechnologyView>(CDomesticView::TECHNOLOGY);
    ASSERT_FALSE(view.IsShown());
    const auto drawn = [](const CFixedWindow* window, const char* name) {
        const CIcon* icon = window != nullptr ? window->GetIcon(name) : nullptr;
        return icon != nullptr && icon->GetVisual() != nullptr && icon->GetVisual()->IsShown();
    };
    const auto expectNoneDrawn = [&](const char* when) {
        ASSERT_FALSE(view.GetRows().empty());
        for (const CTechEntry* row : view.GetRows())
            for (const char* name : {"portrait_dynastic_button", "timeleft_icon"})
                EXPECT_FALSE(drawn(row->GetWindow(), name)) << row->GetTechnology().GetName() << " " << name << " " << when;
    };
    expectNoneDrawn("on entering");
    for (CTechEntry* row : view.GetRows())
        row->Refresh();
    screen.Update();
    expectNoneDrawn("after a refresh");

    // Opened, the rows with a leader show his dynastic button.
    Click(screen.GetHudWindow()->GetWindow("toolpane")->GetButton("icon_topbar_technology"));
    ASSERT_TRUE(view.IsShown());
    bool anyDrawn = false;
    for (const CTechEntry* row : view.GetRows())
        anyDrawn = anyDrawn || (row->IsShown() && drawn(row->GetWindow(), "portrait_dynastic_button"));
    EXPECT_TRUE(anyDrawn);
}
} // namespace

// The religion view as the player opens it from the toolpane: the state
// religion, the religions of the world with their power, the omens.
TEST_F(InGameMilitaryViewsTest, TheReligionViewAsThePlayerSeesIt)
{
    CTestInGameIdler& screen = Enter();
    Click(screen.GetHudWindow()->GetWindow("toolpane")->GetButton("icon_topbar_religion"));
    CReligionView& view = View<CReligionView>(CDomesticView::RELIGION);
    ASSERT_TRUE(view.IsShown());
    screen.Update();
    ExpectWindow(*view.GetWindow(), "ingame_religion_view");
}
