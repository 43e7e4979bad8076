// The outliner on the in-game screen of the sample world: what the settings
// list opens, the rows that follow the game frame by frame, the groups the
// configuration adds and takes away, the clicks on rows, the list's height
// and the settings file the configuration writes.

#include "engine/gui/checkbox.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/selection.h"
#include "game/interface/outliner/outliner.h"
#include "game/map/construction.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/military/combat.h"
#include "game/military/combatmanager.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

class OutlinerScreenTest : public InGameScreenTest
{
protected:
    // The screen entered with the settings list, the player holding two
    // armies and a navy in his capital.
    CTestInGameIdler& Enter(const std::vector<int32_t>& outliner, int32_t frames = 1)
    {
        SetOutlinerList(outliner);
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        const int32_t capital = PlayerTag().GetCountry()->GetCapital();
        m_armies = {&AddUnit(PLAYER, false, capital, "First"), &AddUnit(PLAYER, false, capital, "Second")};
        m_navy = &AddUnit(PLAYER, true, capital, "Third");
        RunFrames(frames);
        return screen;
    }
    // The outliner's step of the next frame (the main loop runs once a
    // test).
    void Frame() { m_screen->GetOutliner()->Refresh(); }
    // The player's armies' rows, in the order of his units.
    std::vector<std::string> ArmyRows(int32_t group = 9) const
    {
        std::vector<std::string> rows;
        for (const CUnit* unit : PlayerTag().GetCountry()->GetUnits())
            if (unit->IsArmy() == (group == 9))
                rows.push_back(std::to_string(group) + ":" + unit->GetName());
        return rows;
    }
    static void SetOutlinerList(const std::vector<int32_t>& values)
    {
        CList<int32_t>& list = GetSettings().GetOutliner();
        list.Clear();
        for (const int32_t value : values)
            list.PushBack(value);
    }
    static std::vector<int32_t> OutlinerList()
    {
        std::vector<int32_t> values;
        for (const CListNode<int32_t>* node = GetSettings().GetOutliner().GetHead(); node != nullptr;
             node = node->GetNext())
            values.push_back(node->GetValue());
        return values;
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
    // The listed rows from the top: "#n" for the header of group n, else
    // the group and the label.
    static std::vector<std::string> Listed(const COutliner& outliner)
    {
        std::vector<std::string> rows;
        for (COutlinerEntry* row : outliner.GetListedRows()) {
            if (auto* header = dynamic_cast<COutlinerHeaderEntry*>(row)) {
                rows.push_back("#" + std::to_string(header->GetHeadedGroup()));
                continue;
            }
            const CInstantTextBox* text = row->GetInstantText("entry_text");
            rows.push_back(std::to_string(row->GetGroup()) + ":" + (text != nullptr ? text->GetText() : "?"));
        }
        return rows;
    }
    // The rows a group would list now, in the outliner's order.
    std::vector<std::string> ProvinceRows() const
    {
        std::vector<std::string> rows;
        CCountry& country = *PlayerTag().GetCountry();
        for (const CListNode<int32_t>* node = country.GetOwnedProvinces().GetHead(); node != nullptr;
             node = node->GetNext())
            rows.push_back("1:" + GetMap()->GetProvince(node->GetValue())->GetName());
        return rows;
    }
    static std::vector<bool> Boxes(const COutliner& outliner)
    {
        std::vector<bool> checked;
        for (const auto& row : outliner.GetConfigurationRows())
            checked.push_back(row->GetCheckbox() != nullptr && row->GetCheckbox()->IsChecked());
        return checked;
    }
    static COutlinerConfigurationEntry& Box(const COutliner& outliner, int32_t group)
    {
        return *outliner.GetConfigurationRows()[static_cast<size_t>(group - 1)];
    }
    COutlinerUnitEntry* RowOf(const COutliner& outliner, const CUnit& unit) const
    {
        for (COutlinerEntry* row : outliner.GetListedRows())
            if (auto* entry = dynamic_cast<COutlinerUnitEntry*>(row); entry != nullptr && entry->GetKey() == &unit)
                return entry;
        return nullptr;
    }

    std::vector<CUnit*> m_armies;
    CUnit* m_navy = nullptr;
};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(OutlinerScreenTest, TheSettingsListSaysWhatOpensAndWhichBoxesAreChecked)
{
    CTestInGameIdler& screen = Enter({11, 1, 9});
    COutliner& outliner = *screen.GetOutliner();
    ASSERT_TRUE(outliner.IsOpen());
    // Provinces, then armies, in the groups' order; the navy's group is
    // not wanted.
    EXPECT_EQ(Listed(outliner),
              Joined(Joined({"#1"}, ProvinceRows()), Joined({"#9"}, ArmyRows())));
    EXPECT_EQ(Boxes(outliner),
              (std::vector<bool>{true, false, false, false, false, false, false, false, true, false}));

    struct SCase
    {
        const char* what;
        std::vector<int32_t> list;
        bool open;
        std::vector<bool> boxes;
    };
    const SCase cases[] = {
        {"a fresh file", {}, false, std::vector<bool>(10, false)},
        // Values no group has are passed over.
        {"odd values", {12, -1, 3}, false, {false, false, true, false, false, false, false, false, false, false}},
        {"the naval battles alone", {8}, false, {false, false, false, false, false, false, false, true, false, false}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetOutlinerList(c.list);
        COutliner other(screen);
        EXPECT_EQ(other.IsOpen(), c.open);
        EXPECT_EQ(Boxes(other), c.boxes);
        EXPECT_TRUE(other.GetListedRows().empty());
        // Opening lists only the groups the boxes ask for.
        other.Open();
        for (COutlinerEntry* row : other.GetListedRows()) {
            const int32_t group =
                row->GetGroup() == 0 ? static_cast<COutlinerHeaderEntry*>(row)->GetHeadedGroup() : row->GetGroup();
            EXPECT_TRUE(c.boxes[static_cast<size_t>(group - 1)]) << group;
        }
        other.Close();
    }
}

TEST_F(OutlinerScreenTest, RowsFollowTheGameFrameByFrame)
{
    CTestInGameIdler& screen = Enter({11, 1, 9});
    COutliner& outliner = *screen.GetOutliner();
    CCountry& player = *PlayerTag().GetCountry();
    CCountryTag other;
    for (int32_t i = 0; i < GetCountryDatabase().GetCount() && !other.IsValid(); ++i)
        if (const CCountry* country = GetCountryDatabase().GetCountry(i);
            country != nullptr && country->GetTag().GetIndex() != PlayerTag().GetIndex() &&
            !country->GetOwnedProvinces().IsEmpty() && !country->GetTag().IsRebel())
            other = country->GetTag();
    ASSERT_TRUE(other.IsValid());

    // A province lost leaves its group at the next frame.
    CProvince* lost = nullptr;
    for (const CListNode<int32_t>* node = player.GetOwnedProvinces().GetHead(); node != nullptr;
         node = node->GetNext())
        if (node->GetValue() != player.GetCapital())
            lost = GetMap()->GetProvince(node->GetValue());
    ASSERT_NE(lost, nullptr);
    lost->ChangeOwner(other, GetGameState()->GetDate(), false, true);
    Frame();
    const std::vector<std::string> afterLoss = Listed(outliner);
    EXPECT_EQ(std::count(afterLoss.begin(), afterLoss.end(), "1:" + lost->GetName()), 0);
    EXPECT_EQ(afterLoss, Joined(Joined({"#1"}, ProvinceRows()), Joined({"#9"}, ArmyRows())));

    // One gained comes at the end of its group, before the armies.
    CProvince* gained = GetMap()->GetProvince(other.GetCountry()->GetOwnedProvinces().GetHead()->GetValue());
    gained->ChangeOwner(PlayerTag(), GetGameState()->GetDate(), false, true);
    Frame();
    EXPECT_EQ(Listed(outliner), Joined(Joined({"#1"}, ProvinceRows()), Joined({"#9"}, ArmyRows())));
    const std::vector<std::string> afterGain = Listed(outliner);
    const auto armies = std::find(afterGain.begin(), afterGain.end(), "#9");
    ASSERT_NE(armies, afterGain.begin());
    EXPECT_EQ(*(armies - 1), "1:" + gained->GetName());

    // A renamed army rewrites its label; a new one is appended.
    m_armies[0]->SetName("Renamed");
    AddUnit(PLAYER, false, player.GetCapital(), "Fourth");
    Frame();
    const std::vector<std::string> renamed = Listed(outliner);
    EXPECT_EQ(std::vector<std::string>(renamed.end() - 3, renamed.end()),
              (std::vector<std::string>{"9:Renamed", "9:Second", "9:Fourth"}));

    // An army handed to another country, and one destroyed, leave.
    CUnit& handed = *m_armies[1];
    other.GetCountry()->AddUnit(player.RemoveUnit(handed));
    CUnit* fourth = nullptr;
    for (CUnit* unit : player.GetUnits())
        if (unit->GetName() == "Fourth")
            fourth = unit;
    ASSERT_NE(fourth, nullptr);
    fourth->SetLocation(0);
    player.RemoveUnit(*fourth).reset();
    Frame();
    const std::vector<std::string> left = Listed(outliner);
    EXPECT_EQ(std::count(left.begin(), left.end(), "9:Second"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "9:Fourth"), 0);
    EXPECT_EQ(std::vector<std::string>(left.end() - static_cast<std::ptrdiff_t>(ArmyRows().size() + 1), left.end()),
              Joined({"#9"}, ArmyRows()));
}

TEST_F(OutlinerScreenTest, CheckedGroupsComeAtTheEndAndReopeningRestoresTheOrder)
{
    CTestInGameIdler& screen = Enter({11, 9});
    COutliner& outliner = *screen.GetOutliner();
    EXPECT_EQ(Listed(outliner), (Joined({"#9"}, ArmyRows())));

    // The navies, then the provinces, each appended at the end.
    Box(outliner, 10).GetCheckbox()->CheckAndNotify();
    EXPECT_EQ(OutlinerList(), (std::vector<int32_t>{11, 9, 10}));
    Frame();
    EXPECT_EQ(Listed(outliner), (Joined(Joined({"#9"}, ArmyRows()), Joined({"#10"}, ArmyRows(10)))));
    Box(outliner, 1).GetCheckbox()->CheckAndNotify();
    Frame();
    EXPECT_EQ(Listed(outliner), Joined(Joined(Joined({"#9"}, ArmyRows()), Joined({"#10"}, ArmyRows(10))), Joined({"#1"}, ProvinceRows())));

    // Unchecking takes the group and its header away.
    Box(outliner, 10).GetCheckbox()->UncheckAndNotify();
    EXPECT_EQ(OutlinerList(), (std::vector<int32_t>{11, 9, 1}));
    Frame();
    EXPECT_EQ(Listed(outliner), Joined(Joined({"#9"}, ArmyRows()), Joined({"#1"}, ProvinceRows())));

    // Closing keeps the groups; opening again lists them in their order.
    screen.HandleCommand("close_all", "", "", 0);
    EXPECT_FALSE(outliner.IsOpen());
    EXPECT_TRUE(outliner.GetListedRows().empty());
    EXPECT_EQ(OutlinerList(), (std::vector<int32_t>{9, 1}));
    // A box checked while closed changes only the list and the group.
    Box(outliner, 10).GetCheckbox()->CheckAndNotify();
    Frame();
    EXPECT_TRUE(outliner.GetListedRows().empty());
    screen.HandleCommand("outliner", "", "", 0);
    screen.HandleCommand("outliner", "", "", 0);
    EXPECT_EQ(Listed(outliner), Joined(Joined({"#1"}, ProvinceRows()), Joined({"#9"}, ArmyRows())));
    Frame();
    EXPECT_EQ(Listed(outliner),
              Joined(Joined({"#1"}, ProvinceRows()), Joined(Joined({"#9"}, ArmyRows()), Joined({"#10"}, ArmyRows(10)))));
    EXPECT_EQ(OutlinerList(), (std::vector<int32_t>{9, 1, 10, 11}));
}

// The siege, battle and training rows on the sample world, frame by frame:
// each comes the frame after its cause and goes the frame after its end; a
// second army joining a siege keeps its one row.
TEST_F(OutlinerScreenTest, SiegeBattleAndTrainingRowsComeAndGoFrameByFrame)
{
    CTestInGameIdler& screen = Enter({11, 2, 4, 5});
    COutliner& outliner = *screen.GetOutliner();
    const auto keys = [&outliner](int32_t group) {
        std::vector<const void*> found;
        for (COutlinerEntry* row : outliner.GetListedRows())
            if (row->GetGroup() == group)
                found.push_back(row->GetKey());
        return found;
    };
    // A foreign fort to besiege and another foreign province to fight in.
    std::vector<CProvince*> foreign;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount() && foreign.size() < 2; ++id)
        if (CProvince* province = GetGameState()->GetProvince(id);
            province != nullptr && province->IsLand() && province->HasOwner() &&
            !(province->GetOwner() == PlayerTag()) && (!foreign.empty() || province->GetFortLevel() >= 1))
            foreign.push_back(province);
    ASSERT_EQ(foreign.size(), 2u);
    CProvince& fort = *foreign[0];
    CProvince& field = *foreign[1];
    for (const int32_t group : {2, 4, 5})
        EXPECT_TRUE(keys(group).empty()) << group;

    CCombatManager& combats = CCombatManager::GetInstance();
    CUnit& first = AddUnit(PLAYER, false, fort.GetId(), "Besieger");
    combats.StartCombat(fort, COMBAT_SIEGE, first, nullptr);
    ASSERT_NE(fort.GetSiege(), nullptr);
    Frame();
    EXPECT_EQ(keys(2), (std::vector<const void*>{&fort}));
    CUnit& second = AddUnit(PLAYER, false, fort.GetId(), "Second besieger");
    // Joins the besiegers as the siege's own joining does (which asks for
    // a war the sample world's start has not).
    fort.GetSiege()->GetAttacker().AddUnit(second);
    second.SetSiege(fort.GetSiege());
    ASSERT_TRUE(second.IsInSiege());
    Frame();
    EXPECT_EQ(keys(2), (std::vector<const void*>{&fort})) << "one row for one siege";
    combats.RemoveCombat(fort.GetSiege());
    fort.SetSiege(nullptr);
    first.ClearSiege();
    second.ClearSiege();
    Frame();
    EXPECT_TRUE(keys(2).empty());

    CUnit& attacker = AddUnit(PLAYER, false, field.GetId(), "Attacker");
    CUnit& defender = AddUnit(field.GetOwner().GetLetters().c_str(), false, field.GetId(), "Defender");
    combats.StartCombat(field, COMBAT_LAND, attacker, &defender);
    ASSERT_NE(field.GetBattle(), nullptr);
    Frame();
    EXPECT_EQ(keys(4), (std::vector<const void*>{&field}));
    // The player's army gone from the battle: its row goes.
    CGameState::DeleteUnit(&attacker);
    Frame();
    EXPECT_TRUE(keys(4).empty());

    CProvince& capital = *GetMap()->GetProvince(PlayerTag().GetCountry()->GetCapital());
    const CDate today = GetGameState()->GetDate();
    auto item = std::make_unique<CMilitaryConstruction>(*CSubunitTypeDatabase::GetInstance().Find("hoplites"), CId(),
                                                        CId(), false);
    item->Start(today, CDate::FromHours(today.GetHours() + 12 * CDate::kHoursPerDay));
    capital.AddConstruction(std::move(item));
    Frame();
    EXPECT_EQ(keys(5), (std::vector<const void*>{&capital}));
    ASSERT_TRUE(capital.RemoveConstruction(0));
    Frame();
    EXPECT_TRUE(keys(5).empty());
}

// The screen's frames refresh the outliner: a box checked before a frame
// lists its group after it; the top bar's button closes and opens it.
TEST_F(OutlinerScreenTest, TheScreensFramesRefreshTheOutliner)
{
    SetOutlinerList({11, 9});
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    std::vector<std::string> seen;
    screen.beforeFrame = [&](int32_t frame) {
        COutliner* outliner = screen.GetOutliner();
        if (frame == 1)
            Box(*outliner, 10).GetCheckbox()->CheckAndNotify();
        if (frame == 2)
            seen = Listed(*outliner);
        if (frame == 3)
            screen.ToggleOutliner();
    };
    RunFrames(4);
    EXPECT_EQ(seen, Joined(Joined({"#9"}, ArmyRows()), Joined({"#10"}, ArmyRows(10))));
    EXPECT_FALSE(screen.GetOutliner()->IsOpen());
    EXPECT_EQ(OutlinerList(), (std::vector<int32_t>{9, 10}));
    screen.ToggleOutliner();
    EXPECT_TRUE(screen.GetOutliner()->IsOpen());
}

TEST_F(OutlinerScreenTest, AnArmyRowSelectsItsArmyAloneAndAGoneOneDoesNothing)
{
    CTestInGameIdler& screen = Enter({11, 9, 10});
    COutliner& outliner = *screen.GetOutliner();
    CUnit& first = *m_armies[0];
    CUnit& second = *m_armies[1];
    screen.Select(second);
    screen.goneTo.clear();
    RowOf(outliner, first)->OnClick();
    ASSERT_EQ(screen.GetSelection().GetItems().size(), 1U);
    EXPECT_EQ(screen.GetSelection().GetItems().front(), &first);
    EXPECT_EQ(screen.goneTo, (std::vector<int32_t>{first.GetLocation()}));
    // The navy's row selects the navy.
    RowOf(outliner, *m_navy)->OnClick();
    ASSERT_EQ(screen.GetSelection().GetItems().size(), 1U);
    EXPECT_EQ(screen.GetSelection().GetItems().front(), m_navy);

    // The second army is handed away after the frame: its row, still
    // listed, changes neither the selection nor the camera.
    COutlinerUnitEntry* row = RowOf(outliner, second);
    ASSERT_NE(row, nullptr);
    CCountry& player = *PlayerTag().GetCountry();
    GetCountryDatabase().FindTag("REB").GetCountry()->AddUnit(player.RemoveUnit(second));
    screen.goneTo.clear();
    EXPECT_EQ(row->GetKey(), nullptr);
    row->OnClick();
    ASSERT_EQ(screen.GetSelection().GetItems().size(), 1U);
    EXPECT_EQ(screen.GetSelection().GetItems().front(), m_navy);
    EXPECT_TRUE(screen.goneTo.empty());
    // An army in the screen's group 0 shows the group's number.
    screen.ClearSelection();
    screen.Select(first);
    screen.UseControlGroup(0, true);
    Frame();
    EXPECT_EQ(RowOf(outliner, first)->GetInstantText("entry_text")->GetText(), "First(\xA7Y" "0\xA7W) ");
    EXPECT_EQ(RowOf(outliner, second), nullptr);
}

TEST_F(OutlinerScreenTest, TheListGrowsToItsLimitWithTheBottomIconAtItsEdge)
{
    CTestInGameIdler& screen = Enter({11, 9});
    COutliner& outliner = *screen.GetOutliner();
    CListBox& list = *outliner.GetList();
    // The header and the armies, 18 pixels each.
    const int32_t rows = 1 + static_cast<int32_t>(ArmyRows().size());
    EXPECT_EQ(list.GetSize().y, 18 * rows);
    EXPECT_EQ(list.GetContentSize(), (CPoint{180, 18 * rows}));
    const std::pair<int32_t, int32_t> cases[] = {{341, 341}, {342, 342}, {400, 342}};
    for (const auto& [height, shown] : cases) {
        outliner.SizeList(height);
        EXPECT_EQ(list.GetSize().y, shown) << height;
        EXPECT_EQ(outliner.GetBottomIcon()->GetPosition().y, list.GetPosition().y + shown) << height;
    }
    // An element no row owns has no tooltip.
    EXPECT_TRUE(outliner.GetTooltip(list).GetHeader().empty());
    EXPECT_FALSE(outliner.OwnsElement(list));
    // A row's button answers for its army.
    COutlinerUnitEntry* row = RowOf(outliner, *m_armies[0]);
    CButton* button = row->GetButton("outliner_standard");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(outliner.OwnsElement(*button));
    EXPECT_FALSE(outliner.GetTooltip(*button).GetHeader().empty());
}

TEST_F(OutlinerScreenTest, ClosingTheConfigurationWritesTheSettingsFile)
{
    CTestInGameIdler& screen = Enter({9});
    COutliner& outliner = *screen.GetOutliner();
    EXPECT_FALSE(outliner.IsOpen());
    screen.ToggleOutliner();
    EXPECT_TRUE(outliner.IsOpen());
    outliner.ShowConfiguration();
    EXPECT_TRUE(outliner.GetConfigurationWindow()->IsShown());
    // Checking alone writes nothing.
    std::filesystem::remove("settings.txt");
    Box(outliner, 3).GetCheckbox()->CheckAndNotify();
    EXPECT_FALSE(std::filesystem::exists("settings.txt"));
    outliner.OnConfigurationClose();
    EXPECT_FALSE(outliner.GetConfigurationWindow()->IsShown());
    std::ifstream in("settings.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("outliner={\n9 11 3 }"), std::string::npos) << text;

    // A file that cannot be written is logged; the game goes on.
    std::filesystem::remove("settings.txt");
    std::filesystem::create_directory("settings.txt");
    std::filesystem::create_directory("settings.txt/inside");
    outliner.ShowConfiguration();
    EXPECT_NO_THROW(outliner.OnConfigurationClose());
    EXPECT_FALSE(outliner.GetConfigurationWindow()->IsShown());
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "The outliner's groups could not be saved"));
    std::filesystem::remove_all("settings.txt");
}
} // namespace
