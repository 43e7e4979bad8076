// The build panels on the in-game screen of the sample world: the toolpane
// opens one at a time; the army panel's banner posts "buildunit", its queue
// row "cancel_unit"; the buildings panel asks before it posts
// "constructbuilding"; the panels step through the player's provinces.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/tests/guitest.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/tradegoods.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/panels/buildingbuildview.h"
#include "game/interface/panels/buildview.h"
#include "game/interface/panels/colonizedprovinceview.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

// Runs the screen's build panels on a loaded sample world and checks both what they display and
// what they order. A test enters the screen, opens a panel by toggle or SetProvince, then clicks
// widgets or calls their handlers. Orders are recorded in screen.posted, which Posted filters by
// type; screen.Update runs a frame, after which the panels show the changed game state. The record
// survives frames, so a test clears it before counting afresh. A frame may also remake list rows,
// so row pointers have to be fetched again after it.
class InGameBuildPanelsTest : public InGameScreenTest
{
protected:
    // A country other than the player's.
    CCountryTag Other() const
    {
        // Walks the provinces upward from id 1 and gives the owner of the first one held by
        // someone other than the player; missing and unowned provinces are passed over.
        for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id)
            if (const CProvince* province = GetGameState()->GetProvince(id);
                province != nullptr && province->HasOwner() && !(province->GetOwner() == PlayerTag()))
                return province->GetOwner();
        // When the player owns every owned province, the result is a default tag.
        return {};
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
    // Looks the button up from the HUD at each call and gives null if either the pane or the
    // button is absent; callers that are unsure assert on it before use.
    static CButton* Toolpane(CTestInGameIdler& screen, const char* name)
    {
        CFixedWindow* right = screen.GetHudWindow()->GetWindow("toolpane_right");
        return right != nullptr ? right->GetButton(name) : nullptr;
    }
    // The army panel on the capital, with money and men enough to raise.
    CArmyBuildView& OpenArmyPanel(CTestInGameIdler& screen)
    {
        // Amounts are in thousandths: 500000 is 500 units of money and 20000 is 20 of manpower.
        // Both are set before the panel opens, so it first fills with the means already there.
        Player().SetTreasury(CFixedPoint::FromThousandths(500000));
        Player().SetManpower(CFixedPoint::FromThousandths(20000));
        // The order matters: the toggle takes its province from the province panel that is open at
        // that moment.
        screen.ShowProvincePanel(*Player().GetCapitalProvince());
        // A toggle hides a panel that is already shown, so this helper expects the army panel to
        // be closed when it is called.
        screen.ToggleArmyBuildView();
        return *screen.GetArmyBuildView();
    }
    // What the interface does for a click on an enabled button.
    static void Click(CButton* button)
    {
        // A fatal assertion leaves only this function, not the test that called it; the test goes
        // on after the failure is recorded.
        ASSERT_NE(button, nullptr);
        // The listeners are told directly, without cursor or input events. A test that depends on
        // where the mouse is must queue events itself, as the one for the type picture does.
        button->GetListeners().NotifyClick();
    }
    // The commands of the kind among those posted.
    template <typename T>
    static std::vector<const T*> Posted(const CTestInGameIdler& screen)
    {
        // The pointers are borrowed from screen.posted and keep its order. They must be read
        // before that list is cleared.
        std::vector<const T*> found;
        for (const auto& command : screen.posted)
            if (const auto* wanted = dynamic_cast<const T*>(command.get()))
                found.push_back(wanted);
        return found;
    }
};

TEST_F(InGameBuildPanelsTest, TheToolpaneOpensOnePanelAtATimeOnTheCapital)
{
    CTestInGameIdler& screen = Enter();
    // The three panels are dereferenced throughout the test, so it stops here if one is missing.
    ASSERT_NE(screen.GetArmyBuildView(), nullptr);
    ASSERT_NE(screen.GetNavyBuildView(), nullptr);
    ASSERT_NE(screen.GetBuildingsView(), nullptr);
    // The common base type lets one loop check all three panels, both at the start and after the
    // last one is closed.
    CBuildView* panels[] = {screen.GetArmyBuildView(), screen.GetNavyBuildView(), screen.GetBuildingsView()};
    for (CBuildView* panel : panels)
        EXPECT_FALSE(panel->IsShown()) << panel->GetTemplateName() << " starts hidden";
    const char* buttons[] = {"icon_toolpane_recruitarmy", "icon_toolpane_recruitnavy", "icon_toolpane_build"};
    for (const char* name : buttons) {
        ASSERT_NE(Toolpane(screen, name), nullptr) << name;
        EXPECT_FALSE(Toolpane(screen, name)->IsDisabled()) << name << ": the player has a province for it";
    }
    CProvince& capital = *Player().GetCapitalProvince();
    // A shown province panel gives its province; the panel closes.
    screen.ShowProvincePanel(capital);
    screen.ToggleArmyBuildView();
    EXPECT_TRUE(screen.GetArmyBuildView()->IsShown());
    EXPECT_EQ(screen.GetArmyBuildView()->GetProvince(), &capital);
    EXPECT_EQ(TextOf(screen.GetArmyBuildView()->GetWindow(), "province_label"), capital.GetName());
    EXPECT_EQ(screen.GetActiveSidePanel(), nullptr);
    // Another button hides the first; its own button again hides it.
    screen.ToggleBuildingsView();
    // Only the buildings toggle was called, so hiding the army panel has to be part of opening
    // another one.
    EXPECT_FALSE(screen.GetArmyBuildView()->IsShown());
    EXPECT_TRUE(screen.GetBuildingsView()->IsShown());
    screen.ToggleBuildingsView();
    for (CBuildView* panel : panels)
        EXPECT_FALSE(panel->IsShown()) << panel->GetTemplateName();
    // The window fits between the top bar and the toolpane.
    screen.ToggleArmyBuildView();
    // The limits are on the window's edges, not its size. At 1024 by 768, for example, the bottom
    // edge may lie at 728 at most and the right edge at 512 at most.
    CFixedWindow* window = screen.GetArmyBuildView()->GetWindow();
    const auto [width, height] = screen.GetGui().GetResolution();
    EXPECT_GE(window->GetPosition().y, 48);
    EXPECT_LE(window->GetPosition().y + window->GetSize().y, height - 40);
    EXPECT_LE(window->GetPosition().x + window->GetSize().x, width / 2);
    // "cancel_button" closes it; a click on a province it accepts moves it.
    Click(window->GetButton("cancel_button"));
    EXPECT_FALSE(screen.GetArmyBuildView()->IsShown());
}

// Covers which province the panel settles on as provinces are occupied one after another. The
// steps build on each other: first none is occupied, then the first, then the last as well, and at
// the end all of them.
TEST_F(InGameBuildPanelsTest, StepsThroughTheProvincesAndWrapsOnlyToAnAcceptableFirst)
{
    CTestInGameIdler& screen = Enter();
    CArmyBuildView& panel = *screen.GetArmyBuildView();
    std::vector<CProvince*> owned;
    for (const int32_t id : Player().GetOwnedProvinces())
        owned.push_back(GetGameState()->GetProvince(id));
    // Three is the least that works: the first and last get occupied below, and owned[1] must
    // remain as a separate acceptable province.
    ASSERT_GE(owned.size(), 3u) << "the sample's player holds three provinces or more";
    // The panel's list must match in order too, since the indices of owned serve as the expected
    // steps from here on.
    ASSERT_EQ(panel.GetAcceptableProvinces(), owned);
    // Starting at the last province makes the very first step a wrap. SetProvince also opens the
    // panel, so no toggle is needed in this test.
    panel.SetProvince(owned.back());
    // Forward from the last: the first; back from the first: the last.
    panel.OnNextProvince();
    EXPECT_EQ(panel.GetProvince(), owned.front());
    panel.OnPreviousProvince();
    EXPECT_EQ(panel.GetProvince(), owned.back());
    // A plain step back without a wrap; with three provinces the expected index is 3 - 2 = 1.
    panel.OnPreviousProvince();
    EXPECT_EQ(panel.GetProvince(), owned[owned.size() - 2]);
    // A shown province panel follows the step.
    screen.ShowProvincePanel(*owned.front());
    panel.SetProvince(owned[1]);
    EXPECT_EQ(screen.GetColonizedPanel()->GetProvince(), owned[1]);

    // The first province occupied: the step past the end stays; a province
    // not accepted is replaced by the shown one.
    owned.front()->SetController(Other(), CDate(), false);
    // Occupation changes the controller and leaves the owner alone, so the province stays among
    // the player's own but is no longer acceptable.
    EXPECT_FALSE(panel.IsProvinceAcceptable(owned.front()));
    panel.SetProvince(owned.back());
    // The wrap considers the first province alone. It does not search on to owned[1], though that
    // one is still acceptable, and so the panel stays on the last.
    panel.OnNextProvince();
    EXPECT_EQ(panel.GetProvince(), owned.back());
    panel.SetProvince(owned.front());
    EXPECT_EQ(panel.GetProvince(), owned.back());
    // Null is handled like a province that is not accepted: the one shown is kept as long as it is
    // acceptable itself.
    panel.SetProvince(nullptr);
    EXPECT_EQ(panel.GetProvince(), owned.back());
    // The shown one occupied meanwhile: next gives it back, and setting it
    // takes the first acceptable one.
    owned.back()->SetController(Other(), CDate(), false);
    // With first and last both occupied, the wrap fails again and the step yields the shown
    // province, although that is not acceptable either.
    EXPECT_EQ(panel.GetNextProvince(), owned.back());
    // The step hands the occupied last province to the setter. Neither it nor the shown one will
    // do, so the setter falls back to the first acceptable province, which is owned[1] because
    // owned[0] is occupied.
    panel.OnNextProvince();
    EXPECT_EQ(panel.GetProvince(), owned[1]);

    // No province at all: nothing to step to, the panel opens empty.
    for (CProvince* province : owned)
        province->SetController(Other(), CDate(), false);
    EXPECT_FALSE(panel.HasAcceptableProvince());
    // With nothing acceptable both directions give null, unlike the case above where the shown
    // province came back.
    EXPECT_EQ(panel.GetNextProvince(), nullptr);
    EXPECT_EQ(panel.GetPreviousProvince(), nullptr);
    panel.SetProvince(nullptr);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.GetWindow()->GetListBox("unit_list")->GetRowCount(), 0);
    // The toolpane button is checked after a frame, so that it can follow the loss of the last
    // acceptable province.
    screen.Update();
    EXPECT_TRUE(Toolpane(screen, "icon_toolpane_recruitarmy")->IsDisabled());
}

// Follows one order through its whole life: banner click, command, queue row, cancel command,
// shorter queue. Commands are checked before the frame that shows their effect, the rows after it.
TEST_F(InGameBuildPanelsTest, TheBannerRaisesARegimentAndTheQueueRowCancelsIt)
{
    CTestInGameIdler& screen = Enter();
    CArmyBuildView& panel = OpenArmyPanel(screen);
    CProvince& capital = *Player().GetCapitalProvince();
    CListBox& units = *panel.GetWindow()->GetListBox("unit_list");
    CListBox& queue = *panel.GetWindow()->GetListBox("unit_queue_list");
    ASSERT_GT(units.GetRowCount(), 0);
    EXPECT_LE(units.GetRowCount(), CUnitBuildView::MAX_UNIT_ROWS);
    EXPECT_EQ(queue.GetRowCount(), 0);
    // The expected label is built from the same key and text format as the panel's own, so the
    // test does not depend on the wording or language.
    CInternationalizedText empty = GetText(TARN_SOURCE_LOCATION, "QUEUE_SIZE");
    empty.AddVariable("SIZE", 0);
    EXPECT_EQ(TextOf(panel.GetWindow(), "label_buildq"), empty.GetString(GetSettings().GetTextFormat()));
    // The frame comes before the row is fetched. No other frame runs until both clicks are done,
    // so the row pointer stays good for them.
    screen.Update();
    auto* row = dynamic_cast<CBuildUnitEntry*>(units.GetRows().front());
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->IsMercenary());
    ASSERT_FALSE(row->GetBanner()->IsDisabled());
    const CSubunitType& type = row->GetType();
    EXPECT_EQ(TextOf(row->GetWindow(), "unit_name"), GetUnitTypeName(type, &Player()));
    // The sound's name is derived from the type's name plus "_recruited", so a new unit type needs
    // a sound defined under that name. A negative result would mean that none was found.
    EXPECT_GE(GetSoundManager().FindSound(type.GetName() + "_recruited", false), 0) << "the recruit sound is defined";
    EXPECT_EQ(row->GetTooltip(*row->GetBanner()).GetHeader(), Text("RECRUIT_REGIMENT"));
    // The screen asks the panel, the panel its row.
    EXPECT_EQ(screen.GetTooltip(*row->GetBanner()).GetHeader(), Text("RECRUIT_REGIMENT"));

    // Two clicks: two commands, four ids, each valid for the player's
    // country only.
    Click(row->GetBanner());
    Click(row->GetBanner());
    const std::vector<const CBuildUnitCommand*> built = Posted<CBuildUnitCommand>(screen);
    ASSERT_EQ(built.size(), 2u);
    // The ids are already in the command before it runs, and each click draws new ones. Sharing an
    // id between two units, two regiments, or a unit and its regiment would fail here.
    EXPECT_NE(built[0]->GetUnitId(), built[1]->GetUnitId());
    EXPECT_NE(built[0]->GetRegimentId(), built[0]->GetUnitId());
    EXPECT_NE(built[0]->GetRegimentId(), built[1]->GetRegimentId());
    for (const CBuildUnitCommand* command : built) {
        EXPECT_EQ(command->GetActingCountry(), PLAYER);
        EXPECT_EQ(command->GetProvince(), capital.GetId());
        EXPECT_EQ(command->GetUnitType(), &type);
        EXPECT_FALSE(command->IsMercenary());
        EXPECT_TRUE(command->IsValid());
    }
    // The same order in another country's name is refused where it runs.
    const CBuildUnitCommand foreign(Other(), capital.GetId(), &type, CId::Generate(), CId::Generate(), false);
    EXPECT_FALSE(foreign.IsValid());
    // Clearing the record does not withdraw the orders: the next frame still shows both in the
    // queue. The pointers in built end here.
    screen.posted.clear();

    // The frame carries them out; it shows the queue: the first with its date, the second
    // waiting.
    screen.Update();
    // The list box is looked up again after the frame instead of relying on the reference taken
    // before it.
    CListBox& rebuilt = *panel.GetWindow()->GetListBox("unit_queue_list");
    ASSERT_EQ(rebuilt.GetRowCount(), 2);
    auto* first = dynamic_cast<CUnitQueueEntry*>(rebuilt.GetRows()[0]);
    auto* second = dynamic_cast<CUnitQueueEntry*>(rebuilt.GetRows()[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    // The waiting row shows a fixed text in place of a date. The first row is only required to
    // show something else, so the test does not depend on a particular date.
    EXPECT_EQ(TextOf(second->GetWindow(), "subunit_date"), Text("UNIT_QUEUED"));
    EXPECT_NE(TextOf(first->GetWindow(), "subunit_date"), Text("UNIT_QUEUED"));
    CInternationalizedText two = GetText(TARN_SOURCE_LOCATION, "QUEUE_SIZE");
    two.AddVariable("SIZE", 2);
    EXPECT_EQ(TextOf(panel.GetWindow(), "label_buildq"), two.GetString(GetSettings().GetTextFormat()));
    // The navy panel of the same province lists the regiments too.
    if (screen.GetNavyBuildView()->IsProvinceAcceptable(&capital)) {
        screen.GetNavyBuildView()->SetProvince(&capital);
        EXPECT_EQ(screen.GetNavyBuildView()->GetWindow()->GetListBox("unit_queue_list")->GetRowCount(), 2);
        screen.ToggleArmyBuildView();
        screen.ToggleArmyBuildView();
        // Opening the other panel and toggling this one can remake the rows, so the second row is
        // fetched again before it is clicked.
        second = dynamic_cast<CUnitQueueEntry*>(panel.GetWindow()->GetListBox("unit_queue_list")->GetRows()[1]);
    }

    // The second row is cancelled, not the first, so that a position of 0 sent by mistake would be
    // noticed.
    Click(second->GetWindow()->GetButton("qband_regiment"));
    const std::vector<const CCancelUnitCommand*> cancelled = Posted<CCancelUnitCommand>(screen);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0]->GetProvince(), capital.GetId());
    EXPECT_EQ(cancelled[0]->GetPosition(), 1) << "\"count\" is the queue index";
    ASSERT_TRUE(cancelled[0]->IsValid());
    screen.posted.clear();
    screen.Update();
    ASSERT_EQ(panel.GetWindow()->GetListBox("unit_queue_list")->GetRowCount(), 1);
    // A stale row (its index no longer holds its type) posts nothing.
    auto* only = dynamic_cast<CUnitQueueEntry*>(panel.GetWindow()->GetListBox("unit_queue_list")->GetRows()[0]);
    // The construction is removed directly and no frame follows, which leaves the row on display
    // with index 0 while the queue behind it is empty. A frame here would remake the rows and the
    // stale case would be lost.
    capital.RemoveConstruction(0);
    only->OnCancel();
    EXPECT_TRUE(screen.posted.empty());
}

// More regiments in training than the queue shows: the queue scrolls to
// its last row, whose click cancels the last regiment.
TEST_F(InGameBuildPanelsTest, ALongQueueScrollsToItsLastRowWhichCancelsTheLastRegiment)
{
    CTestInGameIdler& screen = Enter();
    Player().SetTreasury(CFixedPoint::FromThousandths(1000000));
    CArmyBuildView& panel = OpenArmyPanel(screen);
    screen.Update();
    // The banner is fetched after the frame and used for all nine clicks, with no frame in between
    // that could replace it.
    auto* banner = dynamic_cast<CBuildUnitEntry*>(panel.GetWindow()->GetListBox("unit_list")->GetRows().front());
    ASSERT_NE(banner, nullptr);
    // The number must be larger than the rows the queue can show at once; the check that the last
    // row is hidden fails if a taller list makes nine too few.
    constexpr int32_t kQueued = 9;
    for (int32_t i = 0; i < kQueued; ++i)
        Click(banner->GetBanner());
    screen.Update();
    // Drops the nine build orders, already carried out, from the record; what is posted from here
    // on comes from the cancel click.
    screen.posted.clear();
    CListBox& queue = *panel.GetWindow()->GetListBox("unit_queue_list");
    // The list holds a row for each queued regiment, including those out of view; scrolling
    // changes which are shown, not how many there are.
    ASSERT_EQ(queue.GetRowCount(), kQueued);
    EXPECT_TRUE(queue.GetRows().front()->IsShown());
    ASSERT_FALSE(queue.GetRows().back()->IsShown()) << "the queue shows every row";
    CScrollbar* bar = queue.GetScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShown());
    bar->SetValue(bar->GetMaximum());
    ASSERT_TRUE(queue.GetRows().back()->IsShown());
    EXPECT_FALSE(queue.GetRows().front()->IsShown());
    Click(queue.GetRows().back()->GetWindow()->GetButton("qband_regiment"));
    const std::vector<const CCancelUnitCommand*> cancelled = Posted<CCancelUnitCommand>(screen);
    ASSERT_EQ(cancelled.size(), 1u);
    // Positions count from zero in the whole queue, not in the visible part, so the last of nine
    // is 8.
    EXPECT_EQ(cancelled[0]->GetPosition(), kQueued - 1);
}

// The reasons have a fixed order: occupation, then manpower, then money. The row is updated with
// Refresh and no frame is run, so the same row pointer serves for all cases.
TEST_F(InGameBuildPanelsTest, ADisabledBannerNamesTheFirstReason)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    // No province panel is open, so the panel has to choose the capital by itself; the occupied
    // case below changes the capital alone and relies on that.
    screen.ToggleArmyBuildView();
    CArmyBuildView& panel = *screen.GetArmyBuildView();
    auto* row = dynamic_cast<CBuildUnitEntry*>(panel.GetWindow()->GetListBox("unit_list")->GetRows().front());
    ASSERT_NE(row, nullptr);
    const CFixedPoint cost = Player().GetRegimentCost(row->GetType().GetCategory(), false);
    // The amount is put in by integer division: a cost of 10500 thousandths would read 10.
    CInternationalizedText afford = GetText(TARN_SOURCE_LOCATION, "AFFORD_REGIMENT");
    // The cost in whole units, cut toward zero.
    afford.AddVariable("COST", cost.GetThousandths() / 1000);
    struct SCase
    {
        // Treasury and manpower are both in thousandths.
        int32_t treasury;
        int32_t manpower;
        bool occupied;
        std::string reason;
    };
    // Each case removes the reason before it while later ones still apply. The first lacks
    // everything and must name the occupation; the second and third lack money too but must name
    // manpower, with 999 just short of the 1000 needed; the last has men enough and is one
    // thousandth short of the cost.
    const SCase cases[] = {
        {0, 0, true, Text("PROVINCE_OCCUPIED")},
        {0, 0, false, Text("NOMANPOWER")},
        {0, 999, false, Text("NOMANPOWER")},
        {cost.GetThousandths() - 1, 5000, false, afford.GetString(GetSettings().GetTextFormat())},
    };
    for (const SCase& entry : cases) {
        Player().SetTreasury(CFixedPoint::FromThousandths(entry.treasury));
        Player().SetManpower(CFixedPoint::FromThousandths(entry.manpower));
        // Control goes back to the player in the cases that are not occupied, as the first case
        // would otherwise hide the reasons after it.
        capital.SetController(entry.occupied ? Other() : PlayerTag(), CDate(), false);
        row->Refresh();
        ASSERT_TRUE(row->GetBanner()->IsDisabled()) << entry.reason;
        EXPECT_EQ(row->GetTooltip(*row->GetBanner()).GetHeader(), entry.reason);
        EXPECT_TRUE(row->GetTooltip(*row->GetBanner()).GetBody().empty());
    }
    // Enough of both: enabled; a click on a disabled banner posts nothing.
    capital.SetController(PlayerTag(), CDate(), false);
    // Both amounts are exactly what is needed, so a comparison that asked for more than the cost
    // or more than 1000 would fail here.
    Player().SetTreasury(cost);
    Player().SetManpower(CFixedPoint::FromThousandths(1000));
    row->Refresh();
    EXPECT_FALSE(row->GetBanner()->IsDisabled());
    Player().SetTreasury(CFixedPoint());
    row->Refresh();
    // The handler is called directly, past the disabled button, so it has to refuse the order on
    // its own.
    row->OnRecruit();
    EXPECT_TRUE(Posted<CBuildUnitCommand>(screen).empty());
}

// The capital's army panel offers the levy twice, raised and hired: the type
// picture on either banner takes a click as the banner does, the hired row
// says it is one, and the picture explains the type.
TEST_F(InGameBuildPanelsTest, TheTypePictureRaisesAndTheHiredRowSaysSo)
{
    CTestInGameIdler& screen = Enter();
    CArmyBuildView& panel = OpenArmyPanel(screen);
    screen.Update();
    CBuildUnitEntry* raised = nullptr;
    CBuildUnitEntry* hired = nullptr;
    // Sorts the rows by kind; the conditional picks which of the two pointers is assigned, and a
    // later row of the same kind would replace an earlier one.
    for (CListEntry* row : panel.GetWindow()->GetListBox("unit_list")->GetRows())
        if (auto* entry = dynamic_cast<CBuildUnitEntry*>(row))
            (entry->IsMercenary() ? hired : raised) = entry;
    ASSERT_NE(raised, nullptr);
    ASSERT_NE(hired, nullptr) << "the capital's neighbours offer mercenaries";
    EXPECT_EQ(TextOf(raised->GetWindow(), "unit_name"), TextOf(hired->GetWindow(), "unit_name"));
    EXPECT_EQ(TextOf(hired->GetWindow(), "unit_merc_label"), Text("PV_MERCENARIES"));
    EXPECT_EQ(TextOf(raised->GetWindow(), "unit_merc_label"), "");

    guitest::CFakeMouse mouse;
    // The panel is now driven through real input: the screen reads the cursor from this mouse to
    // find what lies under it.
    screen.SetContext(&mouse, m_application->GetKeyboard());
    screen.Update();
    // Counts the build orders over both rounds, because the record is not cleared between them.
    size_t posted = 0;
    // Each raise queues a regiment and the panel makes its rows anew.
    for (const bool mercenary : {false, true}) {
        CBuildUnitEntry* row = nullptr;
        for (CListEntry* entry : panel.GetWindow()->GetListBox("unit_list")->GetRows())
            if (auto* unit = dynamic_cast<CBuildUnitEntry*>(entry); unit != nullptr && unit->IsMercenary() == mercenary)
                row = unit;
        ASSERT_NE(row, nullptr);
        CIcon* picture = row->GetWindow()->GetIcon("icon_type");
        ASSERT_NE(picture, nullptr);
        const CTooltipText about = screen.GetTooltip(*picture);
        EXPECT_EQ(about.GetHeader(), GetUnitTypeName(row->GetType(), &Player()) + "\n" + row->GetType().GetTooltip());
        // Eight pixels in from the picture's top left corner, so the cursor is on the picture and
        // not on its edge.
        mouse.cursor = {picture->GetScreenPosition().x + 8, picture->GetScreenPosition().y + 8};
        // Press and release each get a frame of their own, and together they make one click.
        for (int32_t action : {MOUSE_ACTION_PRESS, MOUSE_ACTION_RELEASE}) {
            screen.GetInputEvents().PushBack(CGuiEvent(&mouse, action, MOUSE_BUTTON_LEFT));
            screen.Update();
        }
        const std::vector<const CBuildUnitCommand*> built = Posted<CBuildUnitCommand>(screen);
        // The counter is raised inside the assertion, which evaluates its arguments once: one
        // order is expected after the first round and two after the second.
        ASSERT_EQ(built.size(), ++posted) << (mercenary ? "hired" : "raised");
        EXPECT_EQ(built.back()->IsMercenary(), mercenary);
    }
    // The mouse is a local of this test while the screen belongs to the fixture, so the screen
    // must let go of it before the test returns.
    screen.SetContext(nullptr, nullptr);
}

TEST_F(InGameBuildPanelsTest, TheGoodsAJointListsAndTheFortRule)
{
    CTestInGameIdler& screen = Enter();
    // The letters after the escapes are not hexadecimal digits, so each escape ends where it
    // should. A marker followed by a letter from A to F would need the literal split in two.
    const std::string joint = " \xA7W" + Text("OR") + "\xA7Y ";
    struct SCase
    {
        std::vector<std::string> names;
        std::string text;
    };
    // Only the last two names are linked by the joint; those before are set apart by commas. Three
    // names thus give one comma and one joint, two give the joint alone, and one or none need
    // neither.
    const SCase cases[] = {
        {{}, ""},
        {{"Wine"}, "Wine"},
        {{"Wine", "Iron"}, "Wine" + joint + "Iron"},
        {{"Wine", "Iron", "Salt"}, "Wine, Iron" + joint + "Salt"},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(CBuildingBuildView::JoinGoodsNames(entry.names), entry.text) << entry.names.size();

    CBuildingBuildView& panel = *screen.GetBuildingsView();
    CProvince& capital = *Player().GetCapitalProvince();
    panel.SetProvince(&capital);
    // These types are made here and not taken from the database, so the rule can only recognise
    // them by what they carry themselves, such as their key.
    const CBuilding fort2("fort2", 90);
    const CBuilding fort3("fort3", 91);
    const CBuilding fort4("fort4", 92);
    // An owned province without forts stands at level 1: "fort2" may be
    // built, "fort3" not yet; other types know no such rule.
    ASSERT_EQ(capital.GetFortLevel(), 1);
    EXPECT_FALSE(panel.IsFortLevelMissing(fort2));
    EXPECT_TRUE(panel.IsFortLevelMissing(fort3));
    EXPECT_FALSE(panel.IsFortLevelMissing(fort4));
    EXPECT_FALSE(panel.CanBuildHere(fort3));
    // The missing fort level is named for either value of the second argument.
    EXPECT_EQ(panel.GetAvailabilityTooltip(fort3, true).GetHeader(), Text("HIGH_FORT_LEVEL"));
    EXPECT_EQ(panel.GetAvailabilityTooltip(fort3, false).GetHeader(), Text("HIGH_FORT_LEVEL"));
    // Level 0 (no owner): "fort2" as well.
    capital.SetOwner(CCountryTag(), CDate(), false, false);
    ASSERT_EQ(capital.GetFortLevel(), 0);
    // Each fort type needs the level just below its own: "fort2" passed at level 1 and fails at 0,
    // as "fort3" failed at 1.
    EXPECT_TRUE(panel.IsFortLevelMissing(fort2));
}

// A type that waits for another building, or that another building keeps
// out, names that building where it would otherwise show only its cost.
TEST_F(InGameBuildPanelsTest, ALockedBuildingNamesTheBuildingsItWaitsForOrIsKeptOutBy)
{
    CTestInGameIdler& screen = Enter();
    CBuildingBuildView& panel = *screen.GetBuildingsView();
    CProvince& capital = *Player().GetCapitalProvince();
    panel.SetProvince(&capital);
    // Ample money, 5000 units, keeps the cost from being the reason for a refusal below.
    Player().SetTreasury(CFixedPoint::FromThousandths(5000000));
    const CBuilding* forum = GetBuildingDatabase().GetBuilding("forum");
    const CBuilding* temple = GetBuildingDatabase().GetBuilding("temple");
    const CBuilding* palace = GetBuildingDatabase().GetBuilding("palace");
    const CBuilding* barracks = GetBuildingDatabase().GetBuilding("barracks");
    const CBuilding* academy = GetBuildingDatabase().GetBuilding("academy");
    ASSERT_TRUE(forum && temple && palace && barracks && academy);
    // The capital may start with some of these buildings; taking them away gives the steps below a
    // known start.
    for (const CBuilding* type : {forum, temple, palace, barracks, academy})
        if (capital.HasBuilding(*type))
            capital.RemoveBuilding(*type, false);
    // Land technology 2 allows the palace.
    Player().GetTechnology().SetLevel(*GetTechnologyDatabase().GetTechnology("land_tech"), 2, false);
    // The allowed types are worked out again after the level has changed, and before CanBuild is
    // asked.
    Player().GetTechnology().RebuildAllowed();
    // With technology settled for both types, a refusal further down must come from the other
    // buildings.
    for (const CBuilding* type : {palace, barracks})
        ASSERT_TRUE(Player().GetTechnology().CanBuild(*type)) << type->GetKey();
    // Builds the expected text for a key with the building names filled in, in the same format as
    // the panel's.
    const auto reason = [](const char* key, const std::string& names) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        text.AddVariable("BUILDINGS", names);
        return text.GetString(GetSettings().GetTextFormat());
    };
    EXPECT_FALSE(panel.CanBuildHere(*palace));
    EXPECT_EQ(panel.GetAvailabilityTooltip(*palace, true).GetHeader(),
              reason("BUILDING_NEEDS_FIRST", forum->GetName() + ", " + temple->GetName()));
    // Only what is still missing is named: with the forum in place the list shrinks from two names
    // to the temple.
    capital.SetBuilding(*forum, false);
    EXPECT_EQ(panel.GetAvailabilityTooltip(*palace, true).GetHeader(),
              reason("BUILDING_NEEDS_FIRST", temple->GetName()));
    // With what it needs, the type shows what it costs.
    capital.SetBuilding(*temple, false);
    EXPECT_TRUE(panel.CanBuildHere(*palace));
    EXPECT_EQ(panel.GetAvailabilityTooltip(*palace, true).GetHeader(),
              Player().GetBuildingCostText(*palace) + "\n" + Player().GetBuildingTimeText(*palace));
    EXPECT_TRUE(panel.CanBuildHere(*barracks));
    // The barracks could be built one line earlier, so the academy is the only thing that has
    // changed.
    capital.SetBuilding(*academy, false);
    EXPECT_FALSE(panel.CanBuildHere(*barracks));
    EXPECT_EQ(panel.GetAvailabilityTooltip(*barracks, true).GetHeader(),
              reason("BUILDING_EXCLUDED_BY", academy->GetName()));

    // The lock on the row says it, as the banner does.
    screen.ShowProvincePanel(capital);
    screen.ToggleBuildingsView();
    screen.Update();
    // Without this flag the test would pass if the list held no row for the barracks and the loop
    // checked nothing.
    bool seen = false;
    for (CListEntry* entry : panel.GetWindow()->GetListBox("building_list")->GetRows())
        if (auto* row = dynamic_cast<CBuildBuildingEntry*>(entry); row != nullptr && &row->GetType() == barracks) {
            ASSERT_EQ(row->GetStatus(), CBuildBuildingEntry::STATUS_UNAVAILABLE);
            const CIcon* lock = row->GetWindow()->GetIcon("icon_building_status");
            ASSERT_NE(lock, nullptr);
            EXPECT_EQ(screen.GetTooltip(*const_cast<CIcon*>(lock)).GetHeader(),
                      reason("BUILDING_EXCLUDED_BY", academy->GetName()));
            seen = true;
        }
    EXPECT_TRUE(seen) << "the capital's goods allow barracks";
}

TEST_F(InGameBuildPanelsTest, TheBuildingsPanelAsksOnceAndItsAgreementPostsOneConstruction)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    Player().SetTreasury(CFixedPoint::FromThousandths(900000));
    screen.ShowProvincePanel(capital);
    screen.ToggleBuildingsView();
    CBuildingBuildView& panel = *screen.GetBuildingsView();
    screen.Update();
    CListBox& list = *panel.GetWindow()->GetListBox("building_list");
    ASSERT_GT(list.GetRowCount(), 0);
    // With nothing under way a space joins the two texts; once a building is under way a colon and
    // its name follow instead.
    EXPECT_EQ(TextOf(panel.GetWindow(), "current_construction"),
              Text("CURRENTLY_BUILDING") + " " + Text("NOTHING"));
    // Every row's status agrees with the rules, and the goods gave it a row.
    CBuildBuildingEntry* buildable = nullptr;
    for (CListEntry* entry : list.GetRows()) {
        auto* row = dynamic_cast<CBuildBuildingEntry*>(entry);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->GetType().AllowsTradeGoods(capital.GetTradeGoods()));
        // The tests are made in order: what can be built comes first, then what already stands,
        // and the rest is unavailable. Only the first of these leaves the banner enabled.
        const int32_t expected = panel.CanBuildHere(row->GetType())      ? CBuildBuildingEntry::STATUS_CAN_BUILD
                                 : capital.HasBuilding(row->GetType()) ? CBuildBuildingEntry::STATUS_BUILT
                                                                       : CBuildBuildingEntry::STATUS_UNAVAILABLE;
        EXPECT_EQ(row->GetStatus(), expected) << row->GetType().GetKey();
        EXPECT_EQ(row->GetBanner()->IsDisabled(), expected != CBuildBuildingEntry::STATUS_CAN_BUILD);
        if (expected == CBuildBuildingEntry::STATUS_BUILT)
            EXPECT_EQ(screen.GetTooltip(*row->GetBanner()).GetHeader(), Text("ALREADY_BUILT"));
        if (buildable == nullptr && expected == CBuildBuildingEntry::STATUS_CAN_BUILD)
            buildable = row;
    }
    ASSERT_NE(buildable, nullptr) << "the capital can build something";
    // The type is kept by reference because it is still compared by address after later frames
    // have remade the rows.
    const CBuilding& type = buildable->GetType();
    // A click selects; the details show the type.
    Click(buildable->GetBanner());
    EXPECT_EQ(panel.GetSelectedBuilding(), &type);
    EXPECT_EQ(TextOf(panel.GetWindow(), "building_label"), type.GetName());
    // The build button is read after a frame, so that it can follow the new selection.
    screen.Update();
    EXPECT_FALSE(panel.GetWindow()->GetButton("build_button")->IsDisabled());

    // A double click asks; a second one while it is open asks nothing.
    const size_t popups = screen.GetPopupCount();
    // The popups are compared with the count taken just before, so others that are already open do
    // not disturb the test.
    buildable->OnDoubleClick();
    buildable->OnDoubleClick();
    ASSERT_EQ(screen.GetPopupCount(), popups + 1);
    EXPECT_TRUE(panel.IsDialogOpen());
    // A new popup goes to the back of the list.
    auto* dialog = dynamic_cast<CBuildConfirmDialog*>(screen.GetPopups().back().get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog->GetWindow(), "Title"), Text("CONFIRMBUILDTITLE"));
    // Declined: nothing posted, the next one asks again.
    Click(dialog->GetWindow()->GetButton("DeclineButton"));
    EXPECT_FALSE(panel.IsDialogOpen());
    // Declining closes the dialog at once, but it leaves the popup list with the next frame. The
    // old pointer is not used after that; the second dialog is fetched anew.
    screen.Update();
    EXPECT_EQ(screen.GetPopupCount(), popups);
    EXPECT_TRUE(Posted<CConstructBuildingCommand>(screen).empty());
    // The second question comes from the build button, so both ways of asking are covered.
    Click(panel.GetWindow()->GetButton("build_button"));
    ASSERT_EQ(screen.GetPopupCount(), popups + 1);
    dialog = dynamic_cast<CBuildConfirmDialog*>(screen.GetPopups().back().get());
    ASSERT_NE(dialog, nullptr);
    dialog->Agree();
    // No frame runs between the two calls, so the dialog still exists, closed. Agreeing again must
    // not post a second construction.
    dialog->Agree();
    const std::vector<const CConstructBuildingCommand*> constructed = Posted<CConstructBuildingCommand>(screen);
    ASSERT_EQ(constructed.size(), 1u);
    EXPECT_EQ(constructed[0]->GetBuilding(), &type);
    EXPECT_EQ(constructed[0]->GetProvince(), capital.GetId());
    EXPECT_EQ(constructed[0]->GetActingCountry(), PLAYER);
    // Validity is checked before the frame that starts the building, because the panel allows no
    // second one while the first is under way.
    ASSERT_TRUE(constructed[0]->IsValid());
    screen.posted.clear();

    // The next frame: the row being built, every banner and the button off,
    // the construction named.
    screen.Update();
    EXPECT_EQ(TextOf(panel.GetWindow(), "current_construction"), Text("CURRENTLY_BUILDING") + ": " + type.GetName());
    EXPECT_TRUE(panel.GetWindow()->GetButton("build_button")->IsDisabled());
    EXPECT_EQ(panel.GetTooltip(*panel.GetWindow()->GetButton("build_button")).GetHeader(), Text("ONGOINGBUILD"));
    for (CListEntry* entry : panel.GetWindow()->GetListBox("building_list")->GetRows()) {
        auto* row = dynamic_cast<CBuildBuildingEntry*>(entry);
        EXPECT_TRUE(row->GetBanner()->IsDisabled()) << row->GetType().GetKey();
        if (&row->GetType() == &type) {
            EXPECT_EQ(row->GetStatus(), CBuildBuildingEntry::STATUS_BEING_BUILT);
            EXPECT_EQ(TextOf(row->GetWindow(), "cost"), Text("BEING_BUILT"));
            EXPECT_EQ(row->GetTooltip(*row->GetBanner()).GetHeader(), Text("BEING_BUILT"));
        }
    }
    // Calls the handler past the disabled button, which shows that the handler checks for a
    // running construction itself.
    panel.OnBuild();
    EXPECT_EQ(screen.GetPopupCount(), popups) << "nothing is asked while a building is under way";

    // The construction ends: the next frame rebuilds.
    capital.RemoveConstruction(0);
    screen.Update();
    EXPECT_EQ(TextOf(panel.GetWindow(), "current_construction"), Text("CURRENTLY_BUILDING") + " " + Text("NOTHING"));
}

TEST_F(InGameBuildPanelsTest, AConfirmationWithoutAPanelPostsOnlyOnAgreement)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    const CBuilding& type = GetBuildingDatabase().GetByIndex(1);
    // Receives the commands in place of the screen's record. The lambda holds it by reference, so
    // it has to outlive both dialogs.
    std::vector<std::unique_ptr<CCommand>> sent;
    const auto post = [&sent](std::unique_ptr<CCommand> command) { sent.push_back(std::move(command)); };
    {
        // The last argument is the panel to report back to; null must be accepted both when
        // agreeing and when declining.
        CBuildConfirmDialog dialog(screen, post, type, capital, nullptr);
        EXPECT_TRUE(dialog.IsOpen());
        dialog.Agree();
        EXPECT_FALSE(dialog.IsOpen());
    }
    ASSERT_EQ(sent.size(), 1u);
    {
        CBuildConfirmDialog dialog(screen, post, type, capital, nullptr);
        dialog.Decline();
    }
    // Still the one command from the first dialog: neither declining nor destroying the second
    // dialog has sent another.
    EXPECT_EQ(sent.size(), 1u);
    // The description names the building, the province, cost and time.
    const std::string description = CBuildConfirmDialog::DescriptionText(type, capital, &Player());
    EXPECT_NE(description.find(type.GetName()), std::string::npos);
    EXPECT_NE(description.find(capital.GetName()), std::string::npos);
    // A search backwards from position 0 can only match at the very start, so this tests for a
    // prefix without scanning the text.
    EXPECT_EQ(description.rfind("\xA7W", 0), 0u);
}

// Compares each panel's part of the screen with a stored picture, the army panel with one regiment
// in its queue.
TEST_F(InGameBuildPanelsTest, TheArmyAndBuildingsPanelsAsThePlayerSeesThem)
{
    CTestInGameIdler& screen = Enter();
    CArmyBuildView& army = OpenArmyPanel(screen);
    auto* row = dynamic_cast<CBuildUnitEntry*>(army.GetWindow()->GetListBox("unit_list")->GetRows().front());
    ASSERT_NE(row, nullptr);
    screen.Update();
    row->OnRecruit();
    // Frames run after the order so that the picture contains the regiment in the queue.
    screen.Update();
    screen.Update();
    const CPoint at = army.GetWindow()->GetPosition();
    const CPoint size = army.GetWindow()->GetSize();
    // The corner is cast to unsigned for the picture's rectangle; a negative coordinate would turn
    // into a huge one, so it is ruled out first.
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ExpectScreenshot(ReadInterfaceOverBlack(false), 1024,
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_build_army", 8, 60);
    // Opening the buildings panel hides the army panel, so the two do not overlap in the second
    // picture.
    screen.ToggleBuildingsView();
    screen.Update();
    CBuildingBuildView& buildings = *screen.GetBuildingsView();
    ExpectScreenshot(ReadInterfaceOverBlack(false), 1024,
                     {static_cast<uint32_t>(buildings.GetWindow()->GetPosition().x),
                      static_cast<uint32_t>(buildings.GetWindow()->GetPosition().y), static_cast<uint32_t>(size.x),
                      static_cast<uint32_t>(size.y)},
                     "ingame_build_buildings", 8, 60);
}
} // namespace
