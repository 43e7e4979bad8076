// The unit panel on the in-game screen of the sample world: the panel of
// each selected army or fleet, its commander rule and morale, the split-off
// button that opens the reorganisation window on the new unit, the disband
// dialog, the rename committed as the panel goes, the transfers of the
// reorganisation window, and units destroyed while their windows are open.

#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/tests/guitest.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/tooltipbuilders.h"
#include "game/interface/ingame/combatview.h"
#include "game/interface/ingame/reorgview.h"
#include "game/interface/ingame/selection.h"
#include "game/interface/ingame/siegeview.h"
#include "game/interface/ingame/singleunitview.h"
#include "game/interface/ingame/unitpanel.h"
#include "game/interface/ingame/unitpanelparts.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/military/combatmanager.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

// All tests of this fixture share one starting world that Enter() builds. A test calls Enter()
// before it touches the units or m_screen, then selects units, runs frames with Update() and reads
// back two things: the widgets on the screen and the commands recorded in m_screen->posted.
// Selecting changes the panel's rows at once, while button states and list contents follow on a
// frame.
class InGameUnitPanelTest : public InGameScreenTest
{
protected:
    // The screen entered on a new game with the player's units in his
    // capital: an army of three regiments, one of one, a navy of two ships.
    CTestInGameIdler& Enter()
    {
        // The application gets a session of local mode before the game is prepared and the screen
        // installed, so that the commands the panels post have a session to run in without a
        // second machine.
        m_application->SetSession(std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32,
                                                             0, 0, CGameVersion()));
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        // The capital can be read only once PrepareGame() has run. All three units are put there,
        // so they share one province, which the reorganisation tests need: its window closes when
        // the units stand apart.
        m_capital = PlayerTag().GetCountry()->GetCapital();
        // The subunit counts are part of what the tests expect: three regiments make a unit that
        // can be split, one regiment makes a unit that cannot, and 3 + 1 gives the four rows after
        // a transfer. Changing a count here means changing the numbers in the tests.
        m_army = &AddUnit(PLAYER, false, m_capital, "Big", 3);
        m_small = &AddUnit(PLAYER, false, m_capital, "Small", 1);
        m_navy = &AddUnit(PLAYER, true, m_capital, "Fleet", 2);
        RunFrames(1);
        return screen;
    }
    // The unit leaves the game as a battle would take it.
    static void Destroy(CUnit& unit) { CGameState::DeleteUnit(&unit); }
    // Makes the given units the whole selection, in the given order. That order decides the rows:
    // View(0) is the first unit named. The panel follows during the clicks, so a test may read the
    // rows without a frame in between.
    void Select(std::initializer_list<CUnit*> units)
    {
        // The first click goes without the flag to add and so replaces what was selected; the
        // later ones add to it. Select({a, b}) becomes Click(a, false) and Click(b, true). An
        // empty list makes no click and leaves the old selection standing.
        CMapSelectionControl& control = m_screen->GetSelectionControl();
        bool first = true;
        for (CUnit* unit : units) {
            control.Click(unit, !first);
            first = false;
        }
    }
    // The index counts rows in the order of selection. Because at() is used, an index past the
    // last row throws and fails the test instead of reading beyond the vector. The reference ends
    // with its row, so it must be fetched again after another Select().
    CUnitView& View(size_t index) const { return *m_screen->GetUnitPanel().GetEntries().at(index); }
    // Finds the row by the unit's id, whatever its place in the selection, and gives null when the
    // unit has no row. The unit itself must still exist, since its id is read here; after
    // Destroy() a test compares an id it copied earlier.
    CUnitView* RowOf(const CUnit& unit) const
    {
        for (const auto& entry : m_screen->GetUnitPanel().GetEntries())
            if (entry->GetUnitId() == unit.GetId())
                return entry.get();
        return nullptr;
    }
    // Looks only at the newest popup. The result is null when there is none or when the newest is
    // of another kind. A dialog that has been answered stays in the list until the next Update(),
    // so the pointer can still be used up to that frame.
    CDisbandConfirmDialog* LastDisbandDialog() const
    {
        const auto& popups = m_screen->GetPopups();
        return popups.empty() ? nullptr : dynamic_cast<CDisbandConfirmDialog*>(popups.back().get());
    }
    // The click goes straight to the listeners, without a pointer or a frame. The assertion on
    // null leaves only this function: the failure is recorded, but the calling test goes on with
    // its next line.
    static void Click(CButton* button)
    {
        ASSERT_NE(button, nullptr);
        button->GetListeners().NotifyClick();
    }
    // Picks the commands of one type from the record, in the order they were posted. The pointers
    // are borrowed from m_screen->posted, so they dangle once a test calls posted.clear(). Frames
    // do not empty the record: the split test still reads its command after two calls of Update().
    template <typename T>
    std::vector<const T*> Posted() const
    {
        std::vector<const T*> found;
        for (const auto& command : m_screen->posted)
            if (const auto* wanted = dynamic_cast<const T*>(command.get()))
                found.push_back(wanted);
        return found;
    }
    static std::string TextOf(CFixedWindow* window, const char* name)
    {
        if (window == nullptr)
            return "<none>";
        if (const CTextBox* box = window->GetTextBox(name))
            return box->GetText();
        if (const CInstantTextBox* box = window->GetInstantTextBox(name))
            return box->GetText();
        return "<none>";
    }
    // A character of the player's country who is not its ruler.
    CCharacter* Courtier() const
    {
        const CCountry& country = *PlayerTag().GetCountry();
        // The first character that fits is taken, so repeated calls give the same one as long as
        // the country's list and the conditions stay unchanged. A reference whose object is gone
        // is skipped by the null check. Callers assert the result, since a country may have nobody
        // but its ruler.
        for (const CIdRef& reference : country.GetCharacters())
            if (auto* character = FindObjectById<CCharacter>(reference.GetId());
                character != nullptr && character->IsValid() && reference.GetId() != country.GetMonarch().GetId() &&
                !character->IsDisloyal())
                return character;
        return nullptr;
    }

    // The id of the province where the three units start. Tests that move a unit away use it to
    // put the unit back.
    int32_t m_capital = 0;
    // The units belong to the game state and not to the fixture. After Destroy() the pointer still
    // holds the old address and must not be followed; a test that needs the unit's id later copies
    // it first.
    CUnit* m_army = nullptr;
    CUnit* m_small = nullptr;
    CUnit* m_navy = nullptr;
};

// A row deleted while the interface handles its events (the outliner's
// click deselects the unit) leaves its window until the manager's next pass;
// the window's buttons, which still update, call the row no more.
TEST_F(InGameUnitPanelTest, TheButtonsOfADeletedRowNoLongerCallIt)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army});
    screen.Update();
    ASSERT_EQ(screen.GetUnitPanel().GetCount(), 1u);
    // The buttons are kept as plain pointers because the row that leads to them is about to go.
    // They stay usable for as long as the window they belong to does, which outlives the row.
    std::vector<CButton*> buttons;
    for (const char* name : {"disbandbutton", "newunitbutton", "remove_unit_from_selection_button", "leader_button",
                             "unit_type", "unit_leader_portrait", "reinforcebutton"}) {
        CButton* button = View(0).GetWindow()->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        buttons.push_back(button);
    }
    // Choosing the other unit deletes the first row at once. No Update() may stand between this
    // line and the clicks below, because the manager's next pass takes the old window, and the
    // collected buttons with it.
    Select({m_small});
    ASSERT_EQ(screen.GetUnitPanel().GetCount(), 1u);
    // The new selection may itself have posted something, so the count is taken after it; only
    // what the old buttons add would make a difference.
    const size_t posted = screen.posted.size();
    for (CButton* button : buttons) {
        // Release and click are both sent because a listener can be bound to either of them. A
        // listener still tied to the row would reach a deleted object here, post a command or open
        // a popup.
        button->GetListeners().NotifyRelease();
        button->GetListeners().NotifyClick();
    }
    EXPECT_EQ(screen.posted.size(), posted);
    EXPECT_TRUE(screen.GetPopups().empty());
}

TEST_F(InGameUnitPanelTest, ThePanelShowsTheUnitAndSplitsOnlyAUnitOfSeveralSelectedAlone)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army});
    ASSERT_EQ(screen.GetUnitPanel().GetEntries().size(), 1u);
    CFixedWindow* window = View(0).GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetEditBox("unitname"), nullptr);
    EXPECT_EQ(window->GetEditBox("unitname")->GetRawText(), "Big");
    EXPECT_EQ(TextOf(window, "unitstrength"), m_army->GetSizeText());
    EXPECT_EQ(TextOf(window, "unitleader"), Text("NO_LEADER"));
    EXPECT_EQ(TextOf(window, "unitlocation"), GetGameState()->GetProvince(m_capital)->GetName());
    EXPECT_FALSE(window->GetWindow("embarked_unit")->IsShown());
    // The split: a unit of several subunits selected alone, not one of one,
    // not with a second unit selected.
    screen.Update();
    EXPECT_FALSE(window->GetButton("newunitbutton")->IsDisabled());
    Select({m_small});
    screen.Update();
    EXPECT_TRUE(View(0).GetWindow()->GetButton("newunitbutton")->IsDisabled());
    Select({m_army, m_small});
    screen.Update();
    EXPECT_TRUE(View(0).GetWindow()->GetButton("newunitbutton")->IsDisabled());

    // A fleet shows its ships and, once it carries an army, the army.
    Select({m_navy});
    screen.Update();
    CFixedWindow* fleet = View(0).GetWindow();
    // A fleet's strength is its number of ships, two as made in Enter().
    EXPECT_EQ(TextOf(fleet, "unitstrength"), "2");
    EXPECT_FALSE(fleet->GetWindow("embarked_unit")->IsShown());
    // The one-regiment army goes aboard directly, without a command, so the next frame shows one
    // unit and one regiment. The link is taken away again at the end, which leaves both units as
    // Enter() made them.
    m_navy->AsNavy()->AddCarriedArmy(*m_small->AsArmy());
    screen.Update();
    EXPECT_TRUE(fleet->GetWindow("embarked_unit")->IsShown());
    EXPECT_EQ(TextOf(fleet->GetWindow("embarked_unit"), "unit_count"), "1");
    EXPECT_EQ(TextOf(fleet->GetWindow("embarked_unit"), "regiment_count"), "1");
    EXPECT_TRUE(fleet->GetButton("newunitbutton")->IsDisabled()) << "a fleet that carries armies does not split";
    m_navy->AsNavy()->RemoveCarriedArmy(*m_small->AsArmy());
}

// The rule is checked on a table. Each entry changes one thing about a unit that may otherwise
// change its commander, asks, and puts the thing back, so that the next entry starts from the same
// state. The two plain entries at the top prove that this starting state is allowed.
TEST_F(InGameUnitPanelTest, TheCommanderMayChangeOnlyUnderEveryRule)
{
    Enter();
    const CCountryTag player = PlayerTag();
    const CDate today = GetGameState()->GetDate();
    // A province of the sea, and a land province without an owner.
    int32_t sea = 0;
    // Unlike the sea province, this one may be missing from the world. It then stays 0, and the
    // last entry of the table expects true instead of false through its condition unowned == 0.
    int32_t unowned = 0;
    // Province ids start at 1 here, which leaves 0 free to mean that nothing was found. The tests
    // on sea == 0 and unowned == 0 keep the first match of each kind, though the loop runs on to
    // the end.
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id)
        if (const CProvince* province = GetGameState()->GetProvince(id)) {
            if (!province->IsLand() && sea == 0)
                sea = id;
            if (province->IsLand() && !province->HasOwner() && unowned == 0)
                unowned = id;
        }
    ASSERT_NE(sea, 0);
    CUnit& army = *m_army;
    CUnit& navy = *m_navy;
    struct Case
    {
        const char* what;
        CUnit* unit;
        // The two functions work as a pair: whatever make changes, undo must set back exactly, or
        // the entries after it would be tested with two conditions at once. They capture locals by
        // reference and so must not outlive the test.
        std::function<void()> make;
        std::function<void()> undo;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"an army at home", &army, [] {}, [] {}, true},
        {"a fleet in port", &navy, [] {}, [] {}, true},
        {"retreating", &army, [&] { army.SetRetreating(true); }, [&] { army.SetRetreating(false); }, false},
        {"in a battle", &army, [&] { army.SetInCombat(true); }, [&] { army.SetInCombat(false); }, false},
        {"a fleet at sea", &navy, [&] { navy.SetLocation(sea); }, [&] { navy.SetLocation(m_capital); }, false},
        {"embarked", &army, [&] { army.AsArmy()->SetTransport(navy.AsNavy()); },
         [&] { army.AsArmy()->SetTransport(nullptr); }, false},
        {"attached to a region", &army, [&] { army.SetRegion("somewhere"); }, [&] { army.SetRegion(""); }, false},
        {"in a province without owner", &army, [&] { army.SetLocation(unowned); },
         [&] { army.SetLocation(m_capital); }, unowned == 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        entry.make();
        // The entry's unit is judged for the player's country and today's date. Neither unit has a
        // leader yet, so the minimum term of a commander, tested further down, cannot be what
        // refuses.
        EXPECT_EQ(CanChangeCommander(*entry.unit, player, today), entry.allowed);
        entry.undo();
    }
    // Without a commander the button tells who may be made the general, for
    // a fleet the admiral.
    for (const auto& [unit, type] : {std::pair{&army, TITLE_GENERAL}, std::pair{&navy, TITLE_ADMIRAL}}) {
        Select({unit});
        m_screen->Update();
        const std::string header = View(0).GetTooltip(*View(0).GetWindow()->GetButton("leader_button")).GetHeader();
        const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(type);
        // rfind(text, 0) == 0 asks whether the header begins with the text, since a search from
        // position 0 can match nowhere else. What follows the colon, the list of conditions, is
        // left open.
        EXPECT_EQ(header.rfind("To be made " + title.GetNameForCountry(player) + " one must:", 0), 0U) << header;
    }
    // A commander serves his minimum term of months first: not before its
    // last day is over, from the first day after on.
    CCharacter* commander = Courtier();
    ASSERT_NE(commander, nullptr);
    army.SetLeader(commander);
    ASSERT_EQ(army.GetCommander(), commander);
    // The end of the term is the first day on which a change is allowed. The checks below go right
    // up to that border: today and the day before the end refuse, the end itself allows.
    const CDate end = GetCommanderTermEnd(*commander);
    EXPECT_LT(today, end);
    EXPECT_FALSE(CanChangeCommander(army, player, today));
    CDate dayBefore = end;
    dayBefore.SetDay(dayBefore.GetDay() - 1);
    EXPECT_FALSE(CanChangeCommander(army, player, dayBefore));
    EXPECT_TRUE(CanChangeCommander(army, player, end));
    // The panel says until when.
    Select({&army});
    m_screen->Update();
    CFixedWindow* window = View(0).GetWindow();
    EXPECT_TRUE(window->GetButton("leader_button")->IsDisabled());
    const std::string tooltip = View(0).GetTooltip(*window->GetButton("leader_button")).GetHeader();
    // The header is the localised sentence followed by the date, which stands between two marks
    // made of the byte A7 and a letter. The date uses the text format of the settings, so the
    // expected text holds under any format.
    EXPECT_EQ(tooltip, Text("CANNOT_DISMISS_UNTIL") + "\xA7Y" + end.ToLongText(false, GetSettings().GetTextFormat()) +
                           "\xA7W");
    EXPECT_EQ(TextOf(window, "unitleader"), commander->GetShortName(24));
}

TEST_F(InGameUnitPanelTest, MoraleAboveTheMaximumShowsAFullBarAndTheDisbandCostHasOneDecimal)
{
    Enter();
    // 50000 thousandths are a morale of 50.0, far above the maximum. The bar has to stop at frame
    // 100 and not run past its last picture; a morale of zero gives frame 0.
    for (const auto& subunit : m_army->GetSubunits())
        subunit->SetMorale(CFixedPoint::FromThousandths(50000));
    EXPECT_EQ(UnitMoraleFrame(*m_army), 100);
    for (const auto& subunit : m_army->GetSubunits())
        subunit->SetMorale(CFixedPoint());
    EXPECT_EQ(UnitMoraleFrame(*m_army), 0);
    // The cost is shown with one decimal, also when it is zero. 12750 thousandths are 12.75 and
    // show as 12.8, so the second decimal is rounded and not cut off.
    const std::pair<int32_t, const char*> costs[] = {{2500, "2.5"}, {0, "0.0"}, {12750, "12.8"}};
    for (const auto& [thousandths, text] : costs)
        EXPECT_EQ(CDisbandConfirmDialog::CostText(CFixedPoint::FromThousandths(thousandths)), text) << thousandths;
}

TEST_F(InGameUnitPanelTest, TheDisbandDialogPostsOnYesOnlyAndClosesWhenTheUnitIsGone)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army, m_small});
    // The number of popups is taken as the base and not assumed to be zero, so the test holds if
    // the screen has others open.
    const size_t before = screen.GetPopupCount();
    // Declined: nothing.
    Click(RowOf(*m_army)->GetWindow()->GetButton("disbandbutton"));
    ASSERT_EQ(screen.GetPopupCount(), before + 1);
    CDisbandConfirmDialog* first = LastDisbandDialog();
    ASSERT_NE(first, nullptr);
    // Declining only marks the dialog as finished. The screen takes it out of its popups on the
    // following Update(), which is why the count is compared after the frame.
    first->Decline();
    screen.Update();
    EXPECT_EQ(screen.GetPopupCount(), before);
    EXPECT_TRUE(Posted<CDisbandUnitCommand>().empty());
    // Agreed twice: one command for the unit.
    Click(RowOf(*m_army)->GetWindow()->GetButton("disbandbutton"));
    CDisbandConfirmDialog* second = LastDisbandDialog();
    ASSERT_NE(second, nullptr);
    second->Agree();
    // A second answer can arrive before the frame that removes the dialog, as with a quick double
    // click. The dialog must remember that it has answered, or the unit would be disbanded by two
    // commands.
    second->Agree();
    const std::vector<const CDisbandUnitCommand*> disbanded = Posted<CDisbandUnitCommand>();
    ASSERT_EQ(disbanded.size(), 1u);
    EXPECT_EQ(disbanded[0]->GetUnit().GetId(), m_army->GetId());
    // The record is emptied here so that the check at the end, which expects no disband command,
    // speaks only of the dialog for the second unit.
    screen.posted.clear();
    screen.Update();
    EXPECT_EQ(screen.GetPopupCount(), before);

    // The other unit destroyed while its dialog is open: the dialog goes on
    // the next frame and nothing is posted; its row goes too.
    ASSERT_NE(RowOf(*m_small), nullptr);
    Click(RowOf(*m_small)->GetWindow()->GetButton("disbandbutton"));
    CDisbandConfirmDialog* third = LastDisbandDialog();
    ASSERT_NE(third, nullptr);
    // The id is copied while the unit exists. After Destroy() the pointer m_small can no longer be
    // read, but the rows can still be compared with the id.
    const CId small = m_small->GetId();
    Destroy(*m_small);
    // The dialog notices the loss at once, when asked, and not only on the next frame. The
    // agreement that follows falls into this gap between destruction and frame, and must post
    // nothing.
    EXPECT_FALSE(third->IsOpen());
    third->Agree();
    screen.Update();
    EXPECT_EQ(screen.GetPopupCount(), before);
    EXPECT_TRUE(Posted<CDisbandUnitCommand>().empty());
    for (const auto& entry : screen.GetUnitPanel().GetEntries())
        EXPECT_NE(entry->GetUnitId(), small);
}

TEST_F(InGameUnitPanelTest, ANameIsCommittedAsThePanelGoesButNeverForAUnitThatIsGoneOrWithAQuote)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army});
    CEditField* name = View(0).GetWindow()->GetEditBox("unitname");
    ASSERT_NE(name, nullptr);
    // The box takes no double quote.
    name->SetText("");
    // InsertText stands for typing, which the box filters. The text is emptied first, so that an
    // empty result proves the quote was dropped and nothing else was kept.
    name->InsertText("\"");
    EXPECT_EQ(name->GetRawText(), "");
    // The spaces at both ends and the line break check the trimming: the command must carry "Guard
    // of the Coast" alone. The row is left by the next Select(), and its going is what commits the
    // name.
    name->SetText("  Guard of the Coast \n");
    Select({m_small});
    const std::vector<const CRenameUnitCommand*> renamed = Posted<CRenameUnitCommand>();
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0]->GetName(), "Guard of the Coast");
    EXPECT_TRUE(renamed[0]->IsValid());
    screen.posted.clear();
    // Only spaces, or the same name: nothing.
    View(0).GetWindow()->GetEditBox("unitname")->SetText("   ");
    // Leaving the row of the small unit would commit its three spaces. Trimmed, they are an empty
    // name, and no command is posted for that.
    Select({m_army});
    // No frame has run since the first rename was posted, so the army still bears the name "Big".
    // Typing it again is no change. With an Update() in between, the same text could count as a
    // new name.
    View(0).GetWindow()->GetEditBox("unitname")->SetText("Big");
    Select({m_small});
    EXPECT_TRUE(Posted<CRenameUnitCommand>().empty());
    // A name with a quote, however it came, is refused on every machine.
    const CRenameUnitCommand quoted(*m_small, "The \"Small\"");
    // The command checks the name itself, independently of the edit field. The field's filter
    // covers only what is typed on this machine, while a command can also come from another one.
    EXPECT_FALSE(quoted.IsValid());
    // The unit destroyed while its panel is open: the panel goes without a
    // command.
    View(0).GetWindow()->GetEditBox("unitname")->SetText("Lost");
    // The text "Lost" differs from the unit's name, so leaving the row would normally post a
    // rename. The unit goes first, and the row that closes on the next frame finds nothing to
    // name.
    Destroy(*m_small);
    screen.Update();
    EXPECT_TRUE(screen.GetUnitPanel().GetEntries().empty());
    EXPECT_TRUE(Posted<CRenameUnitCommand>().empty());
}

TEST_F(InGameUnitPanelTest, TheNewUnitButtonPostsOneCreateAndTheNewUnitOpensTheReorganisation)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army});
    screen.Update();
    CButton* split = View(0).GetWindow()->GetButton("newunitbutton");
    ASSERT_FALSE(split->IsDisabled());
    EXPECT_EQ(View(0).GetTooltip(*split).GetHeader(), Text("NEW_UNIT"));
    // Both clicks come before a frame can run the command. The view keeps the id of the unit it
    // has asked for, and while one is pending a further click must not ask for a second.
    Click(split);
    Click(split);
    const std::vector<const CCreateUnitCommand*> created = Posted<CCreateUnitCommand>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->GetProvince(), m_capital);
    EXPECT_FALSE(created[0]->IsNavy());
    // The id of the new unit is fixed when the command is posted, before the unit exists. The view
    // waits for exactly this id to appear and can then select the right unit, even if others are
    // created meanwhile.
    EXPECT_EQ(created[0]->GetUnitId(), View(0).GetPendingUnit());
    // The command runs; the next frame selects the new unit and opens the
    // window on the old (left) and the new (right).
    screen.Update();
    screen.Update();
    ASSERT_EQ(screen.GetUnitPanel().GetEntries().size(), 2u);
    // The new unit is added to the selection behind the old one, so it has the second row, and it
    // is the right side of the reorganisation window.
    EXPECT_EQ(View(1).GetUnitId(), created[0]->GetUnitId());
    CReorgView* reorg = screen.GetUnitPanel().GetReorgView();
    ASSERT_NE(reorg, nullptr);
    ASSERT_TRUE(reorg->IsShown());
    EXPECT_EQ(reorg->GetLeftUnit(), m_army->GetId());
    EXPECT_EQ(reorg->GetRightUnit(), created[0]->GetUnitId());
    EXPECT_EQ(TextOf(reorg->GetWindow(), "unitname_1"), "Big");
    // The new unit starts out empty: all three regiments are still on the left and none on the
    // right. Splitting only prepares the move; the player transfers the regiments himself.
    EXPECT_EQ(reorg->GetWindow()->GetListBox("left_list")->GetRowCount(), 3);
    EXPECT_EQ(reorg->GetWindow()->GetListBox("right_list")->GetRowCount(), 0);
}

TEST_F(InGameUnitPanelTest, ATransferPostsOneCommandOfThePlayersCountryAndAnEmptiedUnitIsDisbandedOnClose)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army, m_small});
    // The window takes its two units from the selection, the first on the left and the second on
    // the right. The army of three is therefore in left_list and the single regiment in
    // right_list.
    screen.GetUnitPanel().OpenReorgWindow();
    CReorgView& reorg = *screen.GetUnitPanel().GetReorgView();
    ASSERT_TRUE(reorg.IsShown());
    // The list box itself lives as long as the window, so this reference holds over the frames
    // below. Its rows are rebuilt when the units change, so the row fetched next is used only
    // before the first Update().
    CListBox& right = *reorg.GetWindow()->GetListBox("right_list");
    ASSERT_EQ(right.GetRowCount(), 1);
    auto* row = dynamic_cast<CReorgEntry*>(right.GetRows().front());
    ASSERT_NE(row, nullptr);
    // During a battle of its unit a transfer posts nothing.
    m_small->SetInCombat(true);
    // The battle is tested when the button is clicked: no frame has run since the flag was set, so
    // a state stored by the last frame would still let the transfer through.
    Click(row->GetWindow()->GetButton("transferbutton"));
    EXPECT_TRUE(Posted<CTransferSubunitCommand>().empty());
    m_small->SetInCombat(false);
    Click(row->GetWindow()->GetButton("transferbutton"));
    const std::vector<const CTransferSubunitCommand*> moved = Posted<CTransferSubunitCommand>();
    ASSERT_EQ(moved.size(), 1u);
    // Sent in the player's country's name and valid on every machine; the
    // same subunit handed to another country's unit is refused.
    EXPECT_EQ(moved[0]->GetActingCountry(), PLAYER);
    EXPECT_TRUE(moved[0]->IsValid());
    // Starts without a country, and the loop below ends as soon as a province with another owner
    // than the player has filled it in.
    CCountryTag other;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount() && !other.IsValid(); ++id)
        if (const CProvince* province = GetGameState()->GetProvince(id);
            province != nullptr && province->HasOwner() && !(province->GetOwner() == PlayerTag()))
            other = province->GetOwner();
    ASSERT_TRUE(other.IsValid());
    // The foreign unit stands in the same province as the small one. Distance can therefore not be
    // the reason why the command is invalid; what sets it apart from the valid transfer is the
    // country.
    CUnit& foreign = AddUnit(other.GetLetters().c_str(), false, m_capital, "Foreign", 1);
    const CTransferSubunitCommand stolen(foreign, *m_small->GetSubunits().front(), false);
    EXPECT_FALSE(stolen.IsValid());
    // This empties only the record of commands. The transfer itself is still carried out by the
    // frames below, and the disband command expected at the end will be alone in the list.
    screen.posted.clear();

    // Carried out, the lists follow on the next check.
    screen.Update();
    screen.Update();
    // A unit that has lost its last regiment goes on existing with zero subunits while the window
    // is open, so the player can still move one back. Only closing the window disbands it.
    EXPECT_EQ(m_small->GetSubunitCount(), 0);
    EXPECT_EQ(right.GetRowCount(), 0);
    EXPECT_EQ(reorg.GetWindow()->GetListBox("left_list")->GetRowCount(), 4);
    // Closing disbands the emptied unit, and only it.
    Click(reorg.GetWindow()->GetButton("closebutton"));
    EXPECT_FALSE(reorg.IsShown());
    const std::vector<const CDisbandUnitCommand*> disbanded = Posted<CDisbandUnitCommand>();
    ASSERT_EQ(disbanded.size(), 1u);
    EXPECT_EQ(disbanded[0]->GetUnit().GetId(), m_small->GetId());
}

TEST_F(InGameUnitPanelTest, AUnitDestroyedWhileTheReorganisationIsOpenClosesItWithoutACommand)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army, m_small});
    screen.GetUnitPanel().OpenReorgWindow();
    CReorgView& reorg = *screen.GetUnitPanel().GetReorgView();
    ASSERT_TRUE(reorg.IsShown());
    // The row is fetched before the unit is destroyed. The list is rebuilt on a frame, so the row
    // is still there for the click below, although its subunit is not.
    auto* row = dynamic_cast<CReorgEntry*>(reorg.GetWindow()->GetListBox("right_list")->GetRows().front());
    ASSERT_NE(row, nullptr);
    Destroy(*m_small);
    // The row of the gone subunit does nothing.
    Click(row->GetWindow()->GetButton("transferbutton"));
    // The click has to come before this frame, since the frame closes the window. After it both
    // records must be empty: a unit that no longer exists needs no disbanding, even though its
    // side holds no regiments.
    screen.Update();
    EXPECT_FALSE(reorg.IsShown());
    EXPECT_TRUE(Posted<CTransferSubunitCommand>().empty());
    EXPECT_TRUE(Posted<CDisbandUnitCommand>().empty());
}

TEST_F(InGameUnitPanelTest, TheReorganisationClosesWhenTheUnitsStandApart)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army, m_small});
    screen.GetUnitPanel().OpenReorgWindow();
    CReorgView& reorg = *screen.GetUnitPanel().GetReorgView();
    ASSERT_TRUE(reorg.IsShown());
    const CProvince& capital = *GetGameState()->GetProvince(m_capital);
    // Searches the capital's neighbours for the first one on land, so that the army can stand
    // there. The value 0 means none was found yet and also ends the loop as soon as it changes.
    int32_t next = 0;
    for (int32_t n = 0; n < GetMap()->GetProvinceTemplate(m_capital)->GetAdjacencyCount() && next == 0; ++n)
        if (const CProvince* there = GetGameState()->GetProvince(
                GetMap()->GetProvinceTemplate(m_capital)->GetNeighbourId(n));
            there != nullptr && there->IsLand())
            next = there->GetId();
    ASSERT_NE(next, 0) << capital.GetName();
    // The army is set down in the next province directly, without a movement. One frame later the
    // window must have noticed that the two units no longer share a province. Both still have
    // regiments, so closing disbands neither.
    m_small->SetLocation(next);
    screen.Update();
    EXPECT_FALSE(reorg.IsShown());
    EXPECT_TRUE(Posted<CDisbandUnitCommand>().empty());
}
} // namespace

namespace
{
// Adds sieges and battles to the starting world. The helpers need the game that Enter() prepares
// and put their units into a province of another country. They start the combat through the combat
// manager directly, without a war or a march.
class InGameSiegePanelTest : public InGameUnitPanelTest
{
protected:
    // A land province of another country with walls, and its owner.
    int32_t ForeignFort(CCountryTag& owner) const
    {
        // The search goes up from id 1 and stops at the first match, so repeated calls give the
        // same province while owners and walls stay as they are. Besiege() and StartBattle() in
        // one test therefore use the same province.
        for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id)
            if (const CProvince* province = GetGameState()->GetProvince(id);
                province != nullptr && province->IsLand() && province->HasOwner() &&
                !(province->GetOwner() == PlayerTag()) && province->GetFortLevel() >= 1) {
                // The owner is written only together with a match. When 0 is returned the caller's
                // tag is unchanged, so the return value has to be checked first.
                owner = province->GetOwner();
                return id;
            }
        return 0;
    }
    static void SetMorale(CUnit& unit, int32_t thousandths)
    {
        // Sets the same morale on each subunit, which makes the unit's overall morale equal to it.
        // The value is in thousandths: 1000 is 1.0 and 499 lies just below one half.
        for (const auto& subunit : unit.GetSubunits())
            subunit->SetMorale(CFixedPoint::FromThousandths(thousandths));
    }
    // An army of the player's of full morale laying siege to a foreign fort
    // (m_fort, owned by m_owner); null when the world has no such fort.
    CUnit* Besiege(int32_t regiments)
    {
        m_fort = ForeignFort(m_owner);
        if (m_fort == 0)
            return nullptr;
        // The besieger is placed in the fort's province and given full morale before the siege
        // starts. The null passed as the last argument of StartCombat stands for a siege without a
        // defending army.
        CUnit& besieger = AddUnit(PLAYER, false, m_fort, "Besieger", regiments);
        SetMorale(besieger, 1000);
        CCombatManager::GetInstance().StartCombat(*GetGameState()->GetProvince(m_fort), COMBAT_SIEGE, besieger,
                                                  nullptr);
        return &besieger;
    }

    // A land battle in a foreign province: the player's attacker of so many
    // regiments against a defender of its owner's, all of full morale; a
    // province of none when the world has no foreign fort.
    struct SBattle
    {
        // Null means that no battle could be started; the tests check this field before they use
        // the units. The pointers refer to objects of the game state, and the struct owns none of
        // them.
        CProvince* province = nullptr;
        CUnit* attacker = nullptr;
        CUnit* defender = nullptr;
        CCountryTag owner;
    };
    SBattle StartBattle(int32_t attackers, int32_t defenders) const
    {
        SBattle battle;
        const int32_t field = ForeignFort(battle.owner);
        if (field == 0)
            return battle;
        battle.province = GetGameState()->GetProvince(field);
        battle.attacker = &AddUnit(PLAYER, false, field, "Attacker", attackers);
        // The defender belongs to the owner of the province, which StartBattle() hands back in the
        // struct. It does not touch m_owner and m_fort, which belong to Besiege().
        battle.defender = &AddUnit(battle.owner.GetLetters().c_str(), false, field, "Defender", defenders);
        SetMorale(*battle.attacker, 1000);
        SetMorale(*battle.defender, 1000);
        CCombatManager::GetInstance().StartCombat(*battle.province, COMBAT_LAND, *battle.attacker, battle.defender);
        return battle;
    }

    // Both are filled by Besiege() alone. A test that goes on to use the province or its owner
    // must have called it first and found its result not null.
    CCountryTag m_owner;
    int32_t m_fort = 0;
};

TEST_F(InGameSiegePanelTest, ABesiegingUnitOpensTheSiegePanelWhoseAssaultFollowsItsRules)
{
    CTestInGameIdler& screen = Enter();
    CUnit* besieging = Besiege(2);
    ASSERT_NE(besieging, nullptr);
    CUnit& besieger = *besieging;
    const CCountryTag owner = m_owner;
    CProvince& province = *GetGameState()->GetProvince(m_fort);
    ASSERT_NE(province.GetSiege(), nullptr);
    CSiegeCombat& siege = *province.GetSiege();
    // The siege is held in two places, by the province and by the besieging unit. Both must name
    // the same object, and both have to be cleared when the siege is lifted at the end of the
    // test.
    ASSERT_EQ(besieger.GetSiege(), &siege);

    Select({&besieger});
    screen.Update();
    CSiegeView* view = screen.GetUnitPanel().GetSiegeView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWindow(), nullptr);
    EXPECT_TRUE(view->GetWindow()->IsShown());
    EXPECT_EQ(TextOf(view->GetWindow(), "label_siegename"), siege.GetName());
    EXPECT_EQ(TextOf(view->GetWindow(), "wall_size"), std::to_string(province.GetFortLevel()));
    EXPECT_EQ(TextOf(view->GetWindow(), "attacker_morale_text"), Text("MORALE"));

    // The rules of the assault.
    const CCountryTag player = PlayerTag();
    // The untouched siege allows an assault. Without this starting point the refusals below would
    // prove nothing about the single condition each of them changes.
    EXPECT_TRUE(CanOrderAssault(siege, player));
    struct Case
    {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    };
    // Each entry spoils one condition and repairs it afterwards. The last one changes nothing in
    // the world: it is told apart by its place in the list, so a new entry has to go before it.
    const std::vector<Case> refused = {
        {"morale 0.499", [&] { SetMorale(besieger, 499); }, [&] { SetMorale(besieger, 1000); }},
        {"an assault under way", [&] { siege.SetAssault(true); }, [&] { siege.SetAssault(false); }},
        {"the player controls the province", [&] { province.SetController(player, GetGameState()->GetDate(), false); },
         [&] { province.SetController(owner, GetGameState()->GetDate(), false); }},
        {"a country other than the player's", [] {}, [] {}},
    };
    for (size_t k = 0; k < refused.size(); ++k) {
        SCOPED_TRACE(refused[k].what);
        refused[k].make();
        // For the last entry, where k + 1 equals the size, the question is put for the fort's
        // owner instead of the player. The earlier entries ask for the player's own country.
        EXPECT_FALSE(CanOrderAssault(siege, k + 1 == refused.size() ? owner : player));
        refused[k].undo();
    }
    // Exactly one half is enough, while 0.499 was refused above: the limit is included. The morale
    // stays at 500 from here on, so the button below is tested at the limit too.
    SetMorale(besieger, 500);
    EXPECT_TRUE(CanOrderAssault(siege, player)) << "morale 0.5";
    // Horsemen alone cannot storm walls.
    for (const auto& subunit : besieger.GetSubunits())
        subunit->SetType(CSubunitTypeDatabase::GetInstance().Find("companion_cavalry"));
    EXPECT_FALSE(CanOrderAssault(siege, player));
    // The regiments become foot again, since the button tested next follows the same rule and
    // would otherwise stay disabled.
    for (const auto& subunit : besieger.GetSubunits())
        subunit->SetType(CSubunitTypeDatabase::GetInstance().Find("hoplites"));

    // The button follows the rules; its click posts one assault with the
    // besieging army.
    screen.Update();
    CButton* assault = view->GetWindow()->GetButton("assault_button");
    ASSERT_NE(assault, nullptr);
    EXPECT_FALSE(assault->IsDisabled());
    Click(assault);
    const std::vector<const CAssaultCommand*> ordered = Posted<CAssaultCommand>();
    ASSERT_EQ(ordered.size(), 1u);
    EXPECT_EQ(ordered[0]->GetUnit().GetId(), besieger.GetId());
    EXPECT_EQ(ordered[0]->GetActingCountry(), PLAYER);

    // The siege lifted: the panel goes on the next frame; a new siege of the
    // province is not taken for the old one.
    CCombatManager::GetInstance().RemoveCombat(province.GetSiege());
    // RemoveCombat above reads the siege from the province, so the province's pointer can be
    // cleared only afterwards. Then the unit's own pointer goes. Leaving either would keep an
    // address of a siege that the manager has dropped.
    province.SetSiege(nullptr);
    besieger.ClearSiege();
    screen.Update();
    EXPECT_EQ(screen.GetUnitPanel().GetSiegeView(), nullptr);
}

TEST_F(InGameSiegePanelTest, TheTownShowsTheSiegesProgressAndTheCloseButtonClearsTheSelection)
{
    // The frame is the siege's result plus one, held at 8: a result of 0 gives 1, 6 gives 7 and 7
    // gives 8, while 9 and 14 also give 8 because the pictures end there.
    const std::pair<int32_t, int32_t> frames[] = {{0, 1}, {3, 4}, {6, 7}, {7, 8}, {9, 8}, {14, 8}};
    for (const auto& [result, frame] : frames)
        EXPECT_EQ(SiegeTownFrame(result), frame) << result;

    CTestInGameIdler& screen = Enter();
    CUnit* besieger = Besiege(1);
    ASSERT_NE(besieger, nullptr);
    CProvince& province = *GetGameState()->GetProvince(m_fort);
    ASSERT_NE(province.GetSiege(), nullptr);
    Select({besieger});
    screen.Update();
    CSiegeView* view = screen.GetUnitPanel().GetSiegeView();
    ASSERT_NE(view, nullptr);
    CIcon* town = view->GetWindow()->GetIcon("siege_town");
    ASSERT_NE(town, nullptr);
    // The icon must agree with the function whatever result the new siege has at this moment, so
    // the expected frame is worked out from the siege and not written as a number.
    EXPECT_EQ(town->GetSecondFrame(), SiegeTownFrame(province.GetSiege()->GetResult()));
    Click(view->GetWindow()->GetButton("closebutton"));
    screen.Update();
    screen.Update();
    EXPECT_EQ(screen.GetUnitPanel().GetSiegeView(), nullptr);
    EXPECT_EQ(screen.GetSelectionCount(), 0);
}
} // namespace

namespace
{
TEST_F(InGameSiegePanelTest, AScriptedBattleOpensTheBattlePanelUntilOneSideIsGone)
{
    // The effect's number runs through three groups of sounds: 1 to 3 are archery, 4 to 11 swords
    // and from 12 on splashes. The number in the name restarts in each: 4 is sword 1, 11 is sword
    // 8 (11 - 3), and 14 is splash 3 (14 - 11). The entries stand at the borders.
    const std::pair<int32_t, const char*> sounds[] = {{1, "land_battle_archery_1"}, {3, "land_battle_archery_3"},
                                                      {4, "land_battle_sword_1"},   {11, "land_battle_sword_8"},
                                                      {12, "naval_battle_splash_1"}, {14, "naval_battle_splash_3"}};
    for (const auto& [effect, name] : sounds)
        EXPECT_EQ(CombatEffectSound(effect), name) << effect;

    CTestInGameIdler& screen = Enter();
    const SBattle fought = StartBattle(2, 1);
    ASSERT_NE(fought.province, nullptr);
    CProvince& province = *fought.province;
    CUnit& attacker = *fought.attacker;
    CUnit& defender = *fought.defender;
    ASSERT_NE(province.GetBattle(), nullptr);
    // The name is copied into a string, so the comparison does not depend on the battle object
    // living on.
    const std::string name = province.GetBattle()->GetName();

    Select({&attacker});
    screen.Update();
    CCombatView* view = screen.GetUnitPanel().GetCombatView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWindow(), nullptr);
    EXPECT_TRUE(view->GetWindow()->IsShown());
    EXPECT_EQ(TextOf(view->GetWindow(), "label_battlename"), name);
    // A land battle: no fleets, the categories shown.
    EXPECT_FALSE(view->GetWindow()->GetWindow("naval")->IsShown());
    EXPECT_FALSE(view->GetWindow()->GetIcon("combat_naval_bg")->IsShown());
    EXPECT_TRUE(view->GetWindow()->GetIcon("combat_terrain1")->IsShown());
    EXPECT_EQ(TextOf(view->GetWindow()->GetWindow("defender"), "leader_name"), Text("NO_COMMANDER"));
    EXPECT_EQ(TextOf(view->GetWindow()->GetWindow("attacker"), "morale_label"), Text("MORALE"));
    // A battle leaves no room for the siege panel.
    EXPECT_EQ(screen.GetUnitPanel().GetSiegeView(), nullptr);

    // The defenders gone: the panel asks for the selection to go, and goes.
    Destroy(defender);
    for (int32_t frame = 0; frame < 3; ++frame)
        screen.Update();
    EXPECT_EQ(screen.GetUnitPanel().GetCombatView(), nullptr);
    // The attacker still exists and was the selected unit. That the count is zero shows that the
    // end of the battle cleared the selection, and not the loss of the unit.
    EXPECT_EQ(screen.GetSelectionCount(), 0);
}
} // namespace

namespace
{
// Adds what is needed to look into the battle line: finding a counter, reading its colour, its
// tooltip and the anchors from the interface definitions, and opening a battle whose lines already
// stand.
class InGameBattlePanelTest : public InGameSiegePanelTest
{
protected:
    static CIcon* Counter(CFixedWindow* side, bool back, int32_t place)
    {
        // The counters are found by name, made of the row and the place: front_0 is the first of
        // the front row, back_0 the first behind it. A place that has no counter gives null; the
        // side's window itself must exist.
        return dynamic_cast<CIcon*>(side->FindElement((back ? "back_" : "front_") + std::to_string(place)));
    }
    static std::array<float, 4> ColourOf(const CIcon& icon)
    {
        // An icon without a visual gives four zeros. This equals neither the white of an empty
        // place nor the colour of a regiment, whose alpha is at least 0.2, so the comparison fails
        // instead of crashing.
        return icon.GetVisual() != nullptr ? icon.GetVisual()->GetColor().GetRGBA() : std::array<float, 4>{};
    }
    CPoint Anchor(const char* name) const
    {
        // The anchors are position types from the interface definitions, so the tests follow the
        // layout and carry no pixel numbers of their own. A missing name gives (-1, -1), and the
        // position checks then fail.
        const auto* type = dynamic_cast<const CPositionType*>(m_application->GetGuiManager()->FindType(name));
        return type != nullptr ? type->GetPosition() : CPoint{-1, -1};
    }
    std::string TooltipOf(const CWidget* element) const
    {
        return element != nullptr ? m_screen->GetUnitPanel().GetTooltip(*element).GetHeader() : "<none>";
    }
    // A battle of two regiments against one, its lines deployed, the
    // attacker selected: its panel, after the attacker's modifiers of the
    // day came, as in a running game, once the panel had opened.
    CCombatView* OpenDeployedBattle(CTestInGameIdler& screen, CCharacter* leader)
    {
        const SBattle fought = StartBattle(2, 1);
        if (fought.province == nullptr)
            return nullptr;
        if (leader != nullptr)
            fought.attacker->SetLeader(leader);
        // Casting to a reference throws when the side is not one of a land battle, so a wrong kind
        // of combat stops the test here. Only land sides have lines to deploy.
        auto& ours = dynamic_cast<CLandCombatSide&>(fought.province->GetBattle()->GetAttacker());
        auto& theirs = dynamic_cast<CLandCombatSide&>(fought.province->GetBattle()->GetDefender());
        // Each side is deployed only if the start of the battle has not done so already. Deploying
        // needs the other side as well, so both must exist before either call.
        if (!ours.IsDeployed())
            ours.Deploy(theirs);
        if (!theirs.IsDeployed())
            theirs.Deploy(ours);
        // The order matters: the first frame opens the panel, the modifiers are built after it,
        // and the second frame lets the open panel take them in. Only the attacker's modifiers are
        // built, so the tests that use this battle look for them on the attacker's side.
        Select({fought.attacker});
        screen.Update();
        ours.BuildModifiers(theirs);
        screen.Update();
        return screen.GetUnitPanel().GetCombatView();
    }
};

TEST_F(InGameBattlePanelTest, TheBattleLineShowsThirtyCountersASideInTheirOwnersColourAndTheDaysModifiers)
{
    const std::pair<int32_t, float> alphas[] = {{1000, 1.0f}, {500, 0.6f}, {0, 0.2f}};
    for (const auto& [strength, alpha] : alphas)
        EXPECT_FLOAT_EQ(CounterAlpha(strength), alpha) << strength;

    CTestInGameIdler& screen = Enter();
    const SBattle fought = StartBattle(2, 1);
    ASSERT_NE(fought.province, nullptr);
    CProvince& province = *fought.province;
    CUnit& attacker = *fought.attacker;
    const CCountryTag owner = fought.owner;
    CCharacter* general = Courtier();
    ASSERT_NE(general, nullptr);
    attacker.SetLeader(general);
    // One of the two attacking regiments is at half strength. Its counter must then show an alpha
    // of 0.2 + 0.8 x 0.5 = 0.6, while the full one shows 1.0, so a fixed alpha could not pass.
    attacker.GetSubunits()[0]->SetStrength(CFixedPoint::FromThousandths(500));
    CCombat& battle = *province.GetBattle();
    auto& ours = dynamic_cast<CLandCombatSide&>(battle.GetAttacker());
    auto& theirs = dynamic_cast<CLandCombatSide&>(battle.GetDefender());
    if (!ours.IsDeployed())
        ours.Deploy(theirs);
    if (!theirs.IsDeployed())
        theirs.Deploy(ours);
    // Here both sides get their modifiers before the panel opens, so a single frame is enough to
    // show them.
    ours.BuildModifiers(theirs);
    theirs.BuildModifiers(ours);

    Select({&attacker});
    screen.Update();
    CCombatView* view = screen.GetUnitPanel().GetCombatView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWindow(), nullptr);

    // Every place of both rows has its counter, lined up from the start; a
    // regiment's counter takes its owner's colour at 0.2 + 0.8 x its
    // strength and its category's frame; an empty place is white at 0.2.
    for (const bool isAttacker : {true, false}) {
        SCOPED_TRACE(isAttacker ? "attacker" : "defender");
        CFixedWindow* side = view->GetWindow()->GetWindow(isAttacker ? "attacker" : "defender");
        ASSERT_NE(side, nullptr);
        const CPoint start = Anchor(isAttacker ? "counter_start" : "counter_start2");
        const CPoint step = Anchor(isAttacker ? "counter_offset" : "counter_offset2");
        const CCountry& army = *(isAttacker ? PlayerTag() : owner).GetCountry();
        // The places run from 0 to COUNTERS - 1. That nothing is found at COUNTERS shows the row
        // ends there and has no counter too many.
        EXPECT_EQ(Counter(side, false, CCombatView::COUNTERS), nullptr);
        int32_t regiments = 0;
        for (const bool back : {false, true})
            for (int32_t place = 0; place < CCombatView::COUNTERS; ++place) {
                SCOPED_TRACE((back ? "back " : "front ") + std::to_string(place));
                CIcon* counter = Counter(side, back, place);
                ASSERT_NE(counter, nullptr);
                // The places go along x by the step from the start, so place 3 stands at start.x +
                // 3 x step.x. The step's y is used once, to set the back row off from the front
                // row.
                EXPECT_EQ(counter->GetPosition(), CPoint(start.x + place * step.x, start.y + (back ? step.y : 0)));
                const CId& id = view->GetCounterRegiment(isAttacker, back, place);
                // An empty place has a null id and is not looked up. A regiment that is gone would
                // also come out as null here and be expected to look like an empty place.
                const CSubunit* regiment = id.IsNull() ? nullptr : FindObjectById<CSubunit>(id);
                const std::array<float, 4> colour = ColourOf(*counter);
                if (regiment == nullptr) {
                    EXPECT_EQ(colour, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.2f}));
                    EXPECT_EQ(TooltipOf(counter), "");
                    continue;
                }
                ++regiments;
                const std::array<float, 4> own = army.GetColor().GetRGBA();
                EXPECT_EQ(colour, (std::array<float, 4>{own[0], own[1], own[2],
                                                        CounterAlpha(regiment->GetStrength().GetThousandths())}));
                // The frames of the icon count from 1 and the categories from 0, hence the one
                // added.
                EXPECT_EQ(counter->GetSecondFrame(), regiment->GetCategory() + 1);
                EXPECT_EQ(TooltipOf(counter).rfind(regiment->GetName() + "\n", 0), 0u) << TooltipOf(counter);
            }
        // All places of both rows have been counted, so this shows that each regiment of the
        // battle, two against one, has its counter and none is drawn twice.
        EXPECT_EQ(regiments, isAttacker ? 2 : 1);

        // Only the modifiers of the day, packed in their order from the
        // side's start, each with its value; the others give no tooltip.
        const auto& active = (isAttacker ? battle.GetAttacker() : battle.GetDefender()).GetModifiers();
        ASSERT_FALSE(active.empty());
        const CPoint first = Anchor(isAttacker ? "attacker_modifier_start" : "defender_modifier_start");
        const CPoint apart = Anchor("modifier_offset");
        // For each modifier its window, the frame of its icon and the key of its tooltip. Shock
        // and fire share a frame, so there the tooltip is what tells them apart.
        const std::tuple<std::string, int32_t, const char*> frames[] = {{"dice", 1, "COMBAT_DICE"},
                                                                        {"shock", 2, "COMBAT_SHOCK"},
                                                                        {"fire", 2, "COMBAT_FIRE"},
                                                                        {"terrain", 3, "COMBAT_TERRAIN"},
                                                                        {"crossing", 4, "COMBAT_CROSSING"}};
        for (const auto& entry : frames) {
            const std::string& name = std::get<0>(entry);
            const int32_t frame = std::get<1>(entry);
            const char* key = std::get<2>(entry);
            SCOPED_TRACE(name);
            CFixedWindow* modifier = side->GetWindow(name);
            ASSERT_NE(modifier, nullptr);
            EXPECT_EQ(modifier->GetIcon("modifier_icon")->GetSecondFrame(), frame);
            const auto at = std::find_if(active.begin(), active.end(), [&](const auto& held) { return held.first == name; });
            // Each of the five windows exists at all times; it is shown exactly when the side's
            // list of the day holds its name.
            EXPECT_EQ(modifier->IsShown(), at != active.end());
            if (at == active.end()) {
                EXPECT_EQ(TooltipOf(modifier->GetIcon("modifier_icon")), "");
                continue;
            }
            // The slot comes from the place in the side's own list and not from the table above.
            // If a day held only dice and terrain, in that order, terrain would have k = 1 and
            // stand one step from the start, with no gap left for the missing ones.
            const int32_t k = static_cast<int32_t>(at - active.begin());
            EXPECT_EQ(modifier->GetPosition(), CPoint(first.x + k * apart.x, first.y));
            EXPECT_EQ(TextOf(modifier, "modifier_value"), std::to_string(at->second));
            EXPECT_EQ(TooltipOf(modifier->GetIcon("modifier_icon")), Text(key));
        }
    }

    // The tooltips of the panel's own elements.
    CFixedWindow* left = view->GetWindow()->GetWindow("attacker");
    // The number beside a category's icon answers with the same tooltip as the icon, so the player
    // may point at either.
    EXPECT_EQ(TooltipOf(left->FindElement("unit_type_3_value")), TooltipOf(left->GetIcon("unit_type_3")));
    EXPECT_EQ(TooltipOf(left->GetIcon("unit_type_3")).rfind(Text("CAVALRY") + "\n", 0), 0u);
    EXPECT_EQ(TooltipOf(view->GetWindow()->GetIcon("icon_noretreat")), Text("MAY_NOT_RETREAT"));
    EXPECT_EQ(TooltipOf(left->GetIcon("attacker_portrait")), general->GetInfoText().GetHeader());

    // The attacker's portrait shows his general; the defender has none.
    Click(left->GetIcon("attacker_portrait"));
    Click(view->GetWindow()->GetWindow("defender")->GetIcon("defender_portrait"));
    // Two portraits were clicked but only one view was asked for: the defender has no leader, and
    // his portrait opens nothing.
    ASSERT_EQ(screen.dynasticViews.size(), 1u);
    EXPECT_EQ(screen.dynasticViews[0], general->GetId());
}

TEST_F(InGameBattlePanelTest, ANavalBattleListsEveryShipAndASunkShipLeavesItsList)
{
    CTestInGameIdler& screen = Enter();
    CCountryTag owner;
    // Only the owner that the search writes is needed here, as a country to fight against; the
    // fort plays no part. The result is still checked, because without a match the tag would be
    // unset.
    ASSERT_NE(ForeignFort(owner), 0);
    int32_t sea = 0;
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount() && sea == 0; ++id)
        if (const CProvince* province = GetGameState()->GetProvince(id); province != nullptr && !province->IsLand())
            sea = id;
    ASSERT_NE(sea, 0);
    CProvince& province = *GetGameState()->GetProvince(sea);
    CUnit& attacker = AddUnit(PLAYER, true, sea, "Ours", 3);
    CUnit& defender = AddUnit(owner.GetLetters().c_str(), true, sea, "Theirs", 3);
    CCombatManager::GetInstance().StartCombat(province, COMBAT_NAVAL, attacker, &defender);
    ASSERT_NE(province.GetBattle(), nullptr);

    Select({&attacker});
    screen.Update();
    CCombatView* view = screen.GetUnitPanel().GetCombatView();
    ASSERT_NE(view, nullptr);
    CFixedWindow* naval = view->GetWindow()->GetWindow("naval");
    ASSERT_NE(naval, nullptr);
    EXPECT_TRUE(naval->IsShown());
    EXPECT_FALSE(view->GetWindow()->GetIcon("combat_bg")->IsShown());
    // No battle line at sea.
    EXPECT_EQ(Counter(view->GetWindow()->GetWindow("attacker"), false, 0), nullptr);
    CListBox* ourShips = naval->GetListBox("left_side");
    CListBox* theirShips = naval->GetListBox("right_side");
    ASSERT_NE(ourShips, nullptr);
    ASSERT_NE(theirShips, nullptr);
    ASSERT_EQ(ourShips->GetRowCount(), 3);
    ASSERT_EQ(theirShips->GetRowCount(), 3);
    for (int32_t k = 0; k < 3; ++k) {
        // The rows stand in the order of the fleet's subunits, which is why the same index serves
        // for both. The cast to a reference throws if a row is of another kind.
        const auto& row = dynamic_cast<const CShipEntry&>(*theirShips->GetRows()[static_cast<size_t>(k)]);
        const CSubunit& ship = *defender.GetSubunits()[static_cast<size_t>(k)];
        EXPECT_EQ(row.GetShipId(), ship.GetId());
        EXPECT_EQ(TextOf(row.GetWindow(), "ship_name"), ship.GetName());
        // Both the name and the icon answer with the ship's tooltip.
        const std::string tooltip = TooltipOf(row.GetWindow()->GetIcon("navy_icon"));
        EXPECT_EQ(tooltip, GetCombatSubunitTooltip(ship).GetHeader());
        EXPECT_EQ(TooltipOf(row.GetWindow()->GetInstantTextBox("ship_name")), tooltip);
        // The screen's own tooltip of the row is the panel's.
        EXPECT_EQ(screen.GetTooltip(*row.GetWindow()->GetIcon("navy_icon")).GetHeader(), tooltip);
        EXPECT_NE(tooltip.find(ship.GetStrengthText()), std::string::npos) << tooltip;
    }

    // A ship sinks: its row has nothing more to say, and the next frame
    // lists the fleet anew.
    const auto& sunkRow = dynamic_cast<const CShipEntry&>(*theirShips->GetRows()[1]);
    // RemoveSubunit hands the ship over to the caller, so it goes on living until the reset on the
    // next line destroys it. From then on its id leads to nothing.
    std::unique_ptr<CSubunit> sunk = defender.RemoveSubunit(*defender.GetSubunits()[1]);
    sunk.reset();
    // The row still exists here because no frame has run. It has to look its ship up by id and
    // accept that it is gone. After the next Update() the list is rebuilt, and this reference must
    // not be used again.
    EXPECT_EQ(sunkRow.GetTooltip().GetHeader(), "");
    screen.Update();
    EXPECT_EQ(theirShips->GetRowCount(), 2);
    EXPECT_EQ(ourShips->GetRowCount(), 3);
    EXPECT_EQ(TextOf(naval, "value_defender"), "2");
}

// A commander's four figures stand wherever he is shown (the unit's panel,
// the siege's, a battle's side), each from his martial value, and tell the
// player what they are; without a commander they are gone.
TEST_F(InGameBattlePanelTest, ACommandersFiguresShowOnTheUnitSiegeAndBattlePanelsAndSayWhatTheyAre)
{
    CTestInGameIdler& screen = Enter();
    CCharacter* general = Courtier();
    ASSERT_NE(general, nullptr);
    // Martial value -> manoeuvre, siege (a fifth), fire (at most 4), shock.
    const std::pair<int32_t, std::array<int32_t, 4>> figures[] = {
        {0, {0, 0, 0, 0}}, {4, {4, 0, 4, 4}}, {7, {7, 1, 4, 7}}, {12, {12, 2, 4, 12}}};
    const auto setMartial = [&](int32_t value) {
        // GetMartialValue may add something to the plain martial value. The difference is taken
        // off first, so that the sum comes out as wanted: with a plain 3 that counts as 5, a wish
        // for 7 sets 7 - (5 - 3) = 5.
        general->SetMartial(value - (GetMartialValue(*general) - general->GetMartial()));
    };
    for (const auto& [martial, expected] : figures) {
        setMartial(martial);
        // A martial value of 7 gives manoeuvre 7, siege 7 / 5 = 1 in whole numbers, fire held at
        // 4, and shock 7. With 4 the fifth is 0, and with 12 it is 2.
        EXPECT_EQ(unitpanel::LeaderStats(*general), expected) << martial;
    }
    setMartial(7);
    const char* const icons[] = {"leader_maneuever", "leader_siege", "leader_fire", "leader_shock"};
    const char* const keys[] = {"MANEUEVER", "SIEGE", "FIRE", "SHOCK"};
    // These are the figures for the martial value of 7 set above, in the order of the icons. A
    // different value there needs different texts here.
    const std::string values[] = {"7", "1", "4", "7"};
    const auto tooltipOf = [&](CWidget* element) {
        return element != nullptr ? screen.GetTooltip(*element).GetHeader() : std::string("<none>");
    };
    // Shown and filled with a commander, tooltips through the screen's own
    // dispatch; hidden without one.
    const auto expectFigures = [&](CFixedWindow* window, bool commanded) {
        // An assertion inside a lambda leaves only the lambda. The test then goes on with the next
        // panel, with the failure already recorded.
        ASSERT_NE(window, nullptr);
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(icons[k]);
            CWidget* icon = window->GetIcon(icons[k]);
            // Each figure is a pair of elements, the icon and a text whose name is the icon's with
            // _value added. Both have to be shown or hidden together.
            CWidget* value = window->FindElement(std::string(icons[k]) + "_value");
            ASSERT_NE(icon, nullptr);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(icon->IsShown(), commanded);
            EXPECT_EQ(value->IsShown(), commanded);
            if (!commanded)
                continue;
            EXPECT_EQ(TextOf(window, (std::string(icons[k]) + "_value").c_str()), values[k]);
            EXPECT_EQ(tooltipOf(icon), Text(keys[k]));
        }
    };

    Select({m_army});
    screen.Update();
    // The army is looked at without a commander first and then with one, in the same open row, so
    // the figures must appear on a frame and not only when the row is made.
    expectFigures(View(0).GetWindow(), false);
    m_army->SetLeader(general);
    screen.Update();
    expectFigures(View(0).GetWindow(), true);

    // The siege: the besiegers' commander; the attrition's mark and value
    // both explain the first besieging army's supply.
    CUnit* besieger = Besiege(2);
    ASSERT_NE(besieger, nullptr);
    besieger->SetLeader(general);
    Select({besieger});
    screen.Update();
    CSiegeView* siege = screen.GetUnitPanel().GetSiegeView();
    ASSERT_NE(siege, nullptr);
    expectFigures(siege->GetWindow(), true);
    ASSERT_NE(besieger->AsArmy(), nullptr);
    // The supply text is taken from the army itself, so the mark and the value are compared with
    // what the game says now. It must not be empty, or two elements without a tooltip would pass
    // as well.
    const std::string supply = besieger->AsArmy()->GetSupplyText();
    EXPECT_FALSE(supply.empty());
    EXPECT_EQ(tooltipOf(siege->GetWindow()->GetIcon("attacker_attrition_icon")), supply);
    EXPECT_EQ(tooltipOf(siege->GetWindow()->FindElement("attacker_attrition_value")), supply);
    ASSERT_NE(siege->GetWindow()->GetIcon("attacker_attrition_icon"), nullptr);
    EXPECT_TRUE(siege->GetWindow()->GetIcon("attacker_attrition_icon")->IsShown());

    // A battle: the attacker's commander on his side, the defender has none.
    const SBattle fought = StartBattle(2, 1);
    ASSERT_NE(fought.province, nullptr);
    fought.attacker->SetLeader(general);
    Select({fought.attacker});
    screen.Update();
    CCombatView* battle = screen.GetUnitPanel().GetCombatView();
    ASSERT_NE(battle, nullptr);
    expectFigures(battle->GetWindow()->GetWindow("attacker"), true);
    expectFigures(battle->GetWindow()->GetWindow("defender"), false);
}

// The pointer resting on each of the figures, the attrition's mark, a
// modifier of the day and the reinforce button brings up its tooltip on the
// screen, as the player reads it.
TEST_F(InGameBattlePanelTest, ThePointerOnTheFiguresTheAttritionAndTheReinforceButtonShowsTheirTooltips)
{
    CTestInGameIdler& screen = Enter();
    // The mouse is declared before the hook that hands it to the screen and must outlive it. This
    // is why the hook is removed and the real input put back at the end of the test.
    guitest::CFakeMouse mouse;
    // Each pass of the main loop hands the screen the window's input first.
    // (no keyboard: the camera stands still).
    screen.beforeFrame = [&screen, &mouse](int32_t) {
        screen.SetContext(&mouse, nullptr);
    };
    CCharacter* general = Courtier();
    ASSERT_NE(general, nullptr);
    // The element within its windows, the outermost first: where it lies
    // on the screen.
    const auto shownOver = [&](std::initializer_list<const CWidget*> windows, const CWidget* element) {
        if (element == nullptr || !element->IsShown())
            return std::string("<not shown>");
        // Positions are relative to the window around the element, so those of all windows named
        // by the caller are added up. An icon at x 10 in a side at 20 in a panel at 300 lies at
        // 330. A window left out of the list would put the pointer in the wrong place.
        CPoint at = element->GetPosition();
        for (const CWidget* window : windows) {
            at.x = static_cast<int16_t>(at.x + window->GetPosition().x);
            at.y = static_cast<int16_t>(at.y + window->GetPosition().y);
        }
        // Six pixels in from the corner, so that the pointer lies on the element and not on its
        // edge.
        mouse.cursor = CPoint(static_cast<int16_t>(at.x + 6), static_cast<int16_t>(at.y + 6));
        // The first frame sees the pointer arrive and the second sees it at rest on the element.
        // The tooltip's text is read only after both.
        mouse.moved = true;
        screen.Update();
        mouse.moved = false;
        screen.Update();

        return screen.GetTooltipText();
    };
    const std::pair<const char*, const char*> figures[] = {
        {"leader_maneuever", "MANEUEVER"}, {"leader_siege", "SIEGE"}, {"leader_fire", "FIRE"}, {"leader_shock", "SHOCK"}};

    m_army->SetLeader(general);
    Select({m_army});
    RunFrames(2);
    CFixedWindow* panel = View(0).GetWindow();
    for (const auto& [icon, key] : figures)
        EXPECT_EQ(shownOver({panel}, panel->GetIcon(icon)), Text(key)) << icon;
    EXPECT_EQ(shownOver({panel}, panel->GetButton("reinforcebutton")).rfind(Text("REINFORCE_UNITS"), 0), 0u);

    CUnit* besieger = Besiege(2);
    ASSERT_NE(besieger, nullptr);
    besieger->SetLeader(general);
    Select({besieger});
    RunFrames(2);
    CSiegeView* siege = screen.GetUnitPanel().GetSiegeView();
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(shownOver({siege->GetWindow()}, siege->GetWindow()->GetIcon("attacker_attrition_icon")), besieger->AsArmy()->GetSupplyText());
    EXPECT_EQ(shownOver({siege->GetWindow()}, siege->GetWindow()->GetIcon("leader_siege")), Text("SIEGE"));

    CCombatView* battle = OpenDeployedBattle(screen, general);
    ASSERT_NE(battle, nullptr);
    CFixedWindow* side = battle->GetWindow()->GetWindow("attacker");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(shownOver({battle->GetWindow(), side}, side->GetIcon("leader_fire")), Text("FIRE"));
    // The icon lies three windows deep here: the panel, the attacker's side and the modifier's own
    // window all shift it.
    EXPECT_EQ(shownOver({battle->GetWindow(), side, side->GetWindow("dice")}, side->GetWindow("dice")->GetIcon("modifier_icon")), Text("COMBAT_DICE"));
    EXPECT_EQ(shownOver({battle->GetWindow(), side, side->GetWindow("fire")}, side->GetWindow("fire")->GetIcon("modifier_icon")), Text("COMBAT_FIRE"));
    // The hook refers to the mouse and the screen of this test. It is taken out before the mouse
    // goes out of scope, and the application's own input takes its place again.
    screen.beforeFrame = nullptr;
    screen.SetContext(m_application->GetInputHandler(), m_application->GetKeyboard());
}

// As in a running game: every frame is drawn, the pointer rests on a
// counter of the battle line and on a modifier of the day where the frame
// drew them, and their tooltips come up there.
TEST_F(InGameBattlePanelTest, ThePointerRestingOnTheDrawnBattleLineFindsItsTooltips)
{
    CTestInGameIdler& screen = Enter();
    guitest::CFakeMouse mouse;
    screen.beforeFrame = [&screen, &mouse](int32_t) { screen.SetContext(&mouse, nullptr); };
    CCombatView* battle = OpenDeployedBattle(screen, nullptr);
    ASSERT_NE(battle, nullptr);
    CFixedWindow* side = battle->GetWindow()->GetWindow("attacker");
    ASSERT_NE(side, nullptr);
    const auto restOn = [&](const CWidget* element) {
        if (element == nullptr || !element->IsShown())
            return std::string("<not shown>");
        // The middle of the element.
        const CPoint at = element->GetScreenPosition();
        // An icon tells the size of its picture; for any other element 8 by 8 is assumed, which
        // puts the pointer 4 pixels in from the corner.
        const CPoint size = dynamic_cast<const CIcon*>(element) != nullptr
                                ? dynamic_cast<const CIcon*>(element)->GetVisualSize()
                                : CPoint{8, 8};
        mouse.cursor = CPoint(static_cast<int16_t>(at.x + size.x / 2), static_cast<int16_t>(at.y + size.y / 2));
        mouse.moved = true;
        // The movement is reported in the first of the three frames only; in the other two the
        // pointer rests. Each frame is updated and then drawn, so later frames meet the elements
        // where the drawing left them.
        for (int32_t frame = 0; frame < 3; ++frame) {
            screen.Update();
            ReadInterfaceOverBlack(true);
            mouse.moved = false;
        }
        return screen.GetTooltipText();
    };
    int32_t place = 0;
    // Looks for the first occupied place in the front row, since the line need not begin at place
    // 0. Stopping at COUNTERS keeps the index within the row, and the assertion after it catches a
    // row without a regiment.
    while (place < CCombatView::COUNTERS && battle->GetCounterRegiment(true, false, place).IsNull())
        ++place;
    ASSERT_LT(place, CCombatView::COUNTERS) << "a regiment stands in the front row";
    CIcon* counter = Counter(side, false, place);
    ASSERT_NE(counter, nullptr);
    const CSubunit* regiment = FindObjectById<CSubunit>(battle->GetCounterRegiment(true, false, place));
    ASSERT_NE(regiment, nullptr);
    const std::string onCounter = restOn(counter);
    EXPECT_EQ(onCounter.rfind(regiment->GetName(), 0), 0u) << onCounter;
    CFixedWindow* dice = side->GetWindow("dice");
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(restOn(dice->GetIcon("modifier_icon")), Text("COMBAT_DICE"));
    screen.beforeFrame = nullptr;
    screen.SetContext(m_application->GetInputHandler(), m_application->GetKeyboard());
}

// The battle panel deleted while the interface handles its events (the
// unit deselected) leaves its window until the manager's next pass; the
// portraits, which still update, call the panel no more.
TEST_F(InGameBattlePanelTest, ThePortraitsOfADeletedBattlePanelNoLongerCallIt)
{
    CTestInGameIdler& screen = Enter();
    const SBattle fought = StartBattle(2, 1);
    ASSERT_NE(fought.province, nullptr);
    Select({fought.attacker});
    screen.Update();
    CCombatView* battle = screen.GetUnitPanel().GetCombatView();
    ASSERT_NE(battle, nullptr);
    std::vector<CIcon*> portraits;
    for (const char* side : {"attacker", "defender"}) {
        CIcon* portrait = battle->GetWindow()->GetWindow(side)->GetIcon(std::string(side) + "_portrait");
        ASSERT_NE(portrait, nullptr) << side;
        portraits.push_back(portrait);
    }
    // Selecting another unit deletes the battle panel during the clicks, without a frame. The
    // portraits collected above belong to its window, which stays until the manager's next pass,
    // so no Update() may come before the notifications.
    Select({m_army});
    ASSERT_EQ(screen.GetUnitPanel().GetCombatView(), nullptr);
    for (CIcon* portrait : portraits) {
        portrait->GetListeners().NotifyRelease();
        // Nothing is compared afterwards. The test is passed when the notifications come back
        // without reaching the deleted panel.
        portrait->GetListeners().NotifyClick();
    }
}

// The reinforce button fills up the selected units, and takes no part in a
// battle.
TEST_F(InGameBattlePanelTest, TheReinforceButtonPostsReinforceForTheSelectionOutsideABattle)
{
    CTestInGameIdler& screen = Enter();
    Select({m_army, m_small});
    screen.Update();
    // The button of the second row is used on purpose: the command must name both selected units
    // and not only the one whose row was clicked.
    CButton* reinforce = View(1).GetWindow()->GetButton("reinforcebutton");
    ASSERT_NE(reinforce, nullptr);
    EXPECT_FALSE(reinforce->IsDisabled());
    EXPECT_EQ(screen.GetTooltip(*reinforce).GetHeader(), Text("REINFORCE_UNITS"));
    EXPECT_EQ(screen.GetTooltip(*reinforce).GetBody(), Text("REINFORCE_UNITS_DRO"));
    Click(reinforce);
    const std::vector<const CReinforceCommand*> posted = Posted<CReinforceCommand>();
    ASSERT_EQ(posted.size(), 1u);
    std::vector<CId> units;
    for (const CIdRef& unit : posted.front()->GetUnits())
        units.push_back(unit.GetId());
    // The units come in the order of selection, so the comparison would also notice a changed
    // order or a unit named twice.
    EXPECT_EQ(units, (std::vector<CId>{m_army->GetId(), m_small->GetId()}));

    const SBattle fought = StartBattle(2, 1);
    ASSERT_NE(fought.province, nullptr);
    Select({fought.attacker});
    screen.Update();
    // Makes sure that the start of the combat has set the unit's flag. Otherwise the disabled
    // button below could have another cause.
    ASSERT_TRUE(fought.attacker->IsInCombat());
    EXPECT_TRUE(View(0).GetWindow()->GetButton("reinforcebutton")->IsDisabled());
}

// The panels as the player sees them: two army panels with the
// reorganisation window, a siege, and a battle.
TEST_F(InGameSiegePanelTest, ThePanelsPictures)
{
    CTestInGameIdler& screen = Enter();
    // A commander of martial 7 shows his figures.
    CCharacter* general = Courtier();
    ASSERT_NE(general, nullptr);
    general->SetMartial(7 - (GetMartialValue(*general) - general->GetMartial()));
    m_army->SetLeader(general);
    Select({m_army, m_small});
    screen.GetUnitPanel().OpenReorgWindow();
    screen.Update();
    // The frame is read once, and both pictures are cut from it, so the unit panels and the
    // reorganisation window show the same moment.
    const std::vector<uint32_t> reorg = ReadInterfaceOverBlack(false);
    ExpectScreenshot(reorg, 1024, {0, 496, 340, 204}, "ingame_unit_panels", 8, 40);
    ExpectScreenshot(reorg, 1024, {340, 120, 560, 420}, "ingame_reorg_window", 8, 40);

    CUnit* besieger = Besiege(2);
    ASSERT_NE(besieger, nullptr);
    const int32_t fort = m_fort;
    const CCountryTag owner = m_owner;
    CProvince& province = *GetGameState()->GetProvince(fort);
    besieger->SetLeader(general);
    Select({besieger});
    screen.Update();
    ASSERT_NE(screen.GetUnitPanel().GetSiegeView(), nullptr);
    ExpectScreenshot(ReadInterfaceOverBlack(false), 1024, {340, 64, 360, 300}, "ingame_siege", 8, 40);

    CUnit& defender = AddUnit(owner.GetLetters().c_str(), false, fort, "Defender", 1);
    CUnit& attacker = AddUnit(PLAYER, false, fort, "Attacker", 2);
    SetMorale(defender, 1000);
    SetMorale(attacker, 1000);
    // The regiment at 0.4 of its strength has a counter with an alpha of 0.2 + 0.8 x 0.4 = 0.52,
    // so the picture holds a faded counter next to a full one. Strength and leader are set before
    // the combat starts.
    attacker.GetSubunits()[0]->SetStrength(CFixedPoint::FromThousandths(400));
    attacker.SetLeader(general);
    CCombatManager::GetInstance().StartCombat(province, COMBAT_LAND, attacker, &defender);
    // The battle line drawn and the day's modifiers rolled.
    auto& ours = dynamic_cast<CLandCombatSide&>(province.GetBattle()->GetAttacker());
    auto& theirs = dynamic_cast<CLandCombatSide&>(province.GetBattle()->GetDefender());
    ours.Deploy(theirs);
    theirs.Deploy(ours);
    ours.BuildModifiers(theirs);
    theirs.BuildModifiers(ours);
    Select({&attacker});
    screen.Update();
    ASSERT_NE(screen.GetUnitPanel().GetCombatView(), nullptr);
    ExpectScreenshot(ReadInterfaceOverBlack(false), 1024, {340, 64, 440, 330}, "ingame_combat", 8, 40);
}
} // namespace

namespace
{
TEST_F(InGameUnitPanelTest, TheSingleUnitPanelListsTheSubunitsAndStepsThroughTheCountrysUnits)
{
    // Up to 24 letters a name is shown whole. With 25 it is cut to its first 20 and three dots
    // follow, so the shortened text has 23 letters.
    const std::pair<std::string, std::string> names[] = {
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst..."},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        {"", ""},
    };
    for (const auto& [name, shown] : names)
        EXPECT_EQ(SubunitRowName(name), shown) << name;

    CTestInGameIdler& screen = Enter();
    // The view exists even when nothing is selected and is merely hidden. The pointer can
    // therefore be kept through the whole test, over each change of selection.
    CSingleUnitView* single = screen.GetUnitPanel().GetSingleUnitView();
    ASSERT_NE(single, nullptr);
    ASSERT_NE(single->GetWindow(), nullptr);
    EXPECT_FALSE(single->IsShown());
    Select({m_army});
    screen.Update();
    ASSERT_TRUE(single->IsShown());
    // The list box outlives its rows, so this reference also serves after the regiment has joined
    // and the rows have been made anew.
    CListBox& rows = *single->GetWindow()->GetListBox("subunitlist");
    EXPECT_EQ(rows.GetRowCount(), 3);
    EXPECT_FALSE(single->GetWindow()->FindElement("load_capacity")->IsShown());
    EXPECT_TRUE(single->GetWindow()->GetButton("consolidate_button")->IsShown());
    // A regiment joining rebuilds the rows on the next frame.
    auto regiment = std::make_unique<CRegiment>(CId());
    // The new regiment gets its type before it joins, since the rows show the type. The army then
    // takes it over, and the three regiments of Enter() become four.
    regiment->SetType(CSubunitTypeDatabase::GetInstance().Find("hoplites"));
    m_army->AddSubunit(std::move(regiment));
    screen.Update();
    EXPECT_EQ(rows.GetRowCount(), 4);
    // The consolidation goes out for the unit.
    Click(single->GetWindow()->GetButton("consolidate_button"));
    EXPECT_EQ(Posted<CConsolidateCommand>().size(), 1u);
    // Two selected: the panel hides.
    Select({m_army, m_small});
    // Hiding needs no frame: it happens with the second click of the selection.
    EXPECT_FALSE(single->IsShown());

    // A fleet: its load, no army buttons.
    Select({m_navy});
    screen.Update();
    ASSERT_TRUE(single->IsShown());
    CInternationalizedText load = GetText(TARN_SOURCE_LOCATION, "LOAD_CAPACITY_LABEL");
    // The expected text is built from the same localised label with the number 2 filled in, for
    // the fleet of two ships, so it holds in whatever wording the label has.
    load.AddVariable("NUM", 2);
    EXPECT_EQ(TextOf(single->GetWindow(), "load_capacity"), load.GetString(GetSettings().GetTextFormat()));
    for (const char* name : {"consolidate_button", "attach_to_region_button", "detach_from_region_button"})
        EXPECT_FALSE(single->GetWindow()->GetButton(name)->IsShown()) << name;

    // The last unit of the country steps on to the first, the first back to
    // the last.
    const std::vector<CUnit*> units(PlayerTag().GetCountry()->GetUnits().begin(),
                                    PlayerTag().GetCountry()->GetUnits().end());
    // The list was copied above, so its first and last unit stay fixed while the view steps on.
    // Enter() has made three units, and the check makes sure that first and last are not the same
    // one, which would hide a step that did nothing.
    ASSERT_GE(units.size(), 3u);
    Select({units.back()});
    screen.Update();
    // Called from the last unit, so the step has to go round to the first. The selection must then
    // hold one unit again and not both.
    single->OnNextUnit();
    screen.Update();
    ASSERT_EQ(screen.GetUnitPanel().GetEntries().size(), 1u);
    EXPECT_EQ(View(0).GetUnitId(), units.front()->GetId());
    screen.Update();
    single->OnPreviousUnit();
    screen.Update();
    ASSERT_EQ(screen.GetUnitPanel().GetEntries().size(), 1u);
    EXPECT_EQ(View(0).GetUnitId(), units.back()->GetId());
}

// Each row of the single unit panel explains its own regiment: the type
// picture the category and the type, the row and a hired regiment's band
// the regiment and its upkeep.
TEST_F(InGameUnitPanelTest, TheSingleUnitPanelsRowsExplainTheirRegiments)
{
    CTestInGameIdler& screen = Enter();
    CSingleUnitView& single = *screen.GetUnitPanel().GetSingleUnitView();
    // One of three regiments is made a hired one before the selection builds the rows, so the loop
    // below meets both kinds of band.
    m_army->GetSubunits()[1]->SetMercenary(true);
    Select({m_army});
    screen.Update();
    ASSERT_TRUE(single.IsShown());
    CListBox& rows = *single.GetWindow()->GetListBox("subunitlist");
    ASSERT_EQ(rows.GetRowCount(), 3);
    for (CListEntry* row : rows.GetRows()) {
        const auto& entry = dynamic_cast<const CSubunitEntry&>(*row);
        const CSubunit* regiment = FindObjectById<CSubunit>(entry.GetSubunitId());
        ASSERT_NE(regiment, nullptr);
        CFixedWindow& window = *entry.GetWindow();
        CIcon& type = *window.GetIcon("icon_type");
        EXPECT_EQ(screen.GetTooltip(type).GetHeader(), tooltips::RegimentType(*regiment).GetHeader());
        EXPECT_EQ(screen.GetTooltip(type).GetBody(), regiment->GetType()->GetTooltip());
        const std::string upkeep = tooltips::RegimentMaintenance(*regiment).GetHeader();
        // The upkeep text begins with the regiment's own tooltip and adds to it, so the row tells
        // what the regiment is before what it costs.
        EXPECT_EQ(upkeep.rfind(regiment->GetTooltip(), 0), 0u) << upkeep;
        // A raised and a hired regiment lie on bands of their own.
        CIcon& band = *window.GetIcon(regiment->IsMercenary() ? "band_mercenary_regiment" : "band_regiment");
        EXPECT_TRUE(band.IsShown());
        // The other band must be hidden, or the two would lie over each other in the row.
        EXPECT_FALSE(window.GetIcon(regiment->IsMercenary() ? "band_regiment" : "band_mercenary_regiment")->IsShown());
        EXPECT_EQ(screen.GetTooltip(band).GetHeader(), upkeep);
    }
}

TEST_F(InGameUnitPanelTest, AnArmyMayNotBeAttachedInTheCapitalsRegionNorWithAGeneralOfItsOwn)
{
    CTestInGameIdler& screen = Enter();
    const CProvince& capital = *GetGameState()->GetProvince(m_capital);
    // The refusal for the capital depends on the capital belonging to a region. If the sample
    // world changed in this, the expected tooltip would no longer apply, and the test says so
    // here.
    ASSERT_NE(capital.GetFirstRegion(), nullptr) << "the sample capital lies in a region";
    Select({m_army});
    screen.Update();
    CSingleUnitView& single = *screen.GetUnitPanel().GetSingleUnitView();
    CButton* attach = single.GetWindow()->GetButton("attach_to_region_button");
    // The rule and the button are checked separately: the function is asked directly, the button
    // has its state from the last frame.
    EXPECT_FALSE(CanAttachToRegion(*m_army, PlayerTag()));
    EXPECT_TRUE(attach->IsDisabled());
    EXPECT_EQ(single.GetTooltip(*attach).GetHeader(), Text("CANT_ASSIGN_TO_CAPITAL"));
    CCharacter* general = Courtier();
    ASSERT_NE(general, nullptr);
    m_army->SetLeader(general);
    // Now two reasons stand against it, the capital's region and the general. The general is named
    // first. The tooltip is worked out when it is asked for, so no frame is needed after
    // SetLeader.
    EXPECT_EQ(single.GetTooltip(*attach).GetHeader(), Text("MUST_DETACH_LEADER"));
    EXPECT_EQ(single.GetTooltip(*attach).GetBody(), Text("MUST_DETACH_LEADER_DESC"));
    // Not attached: nothing to detach.
    screen.Update();
    EXPECT_TRUE(single.GetWindow()->GetButton("detach_from_region_button")->IsDisabled());
    EXPECT_TRUE(single.GetTooltip(*single.GetWindow()->GetButton("detach_from_region_button")).GetHeader().empty());
}
} // namespace
