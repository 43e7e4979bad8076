// The overview, diplomacy and economy views on the sample world, opened
// from the top bar: the overview's idea slots, the choice of an idea through
// its confirmation (also when the views are rebuilt meanwhile), the bound
// on the slot of "changeidea" and the province list; the diplomacy view's
// nation list, its sorts, the chosen nation and the diplomatic actions; the
// economy view's budget and its trade routes, cancelled through the popup.
// Each view is also compared with its stored picture.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/tests/guitest.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/textbox.h"
#include "engine/script/date.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierkind.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/domestic/countryview.h"
#include "game/interface/domestic/diplomaticview.h"
#include "game/interface/domestic/economyview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/tooltipbuilders.h"
#include "game/country/ledger.h"
#include "game/interface/panels/traderoutedialog.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// Calls the button's two listener notifications directly, so no mouse position, overlap or
// disabled state is looked at here; tests that care about a disabled button check IsDisabled
// themselves. A null button records a fatal failure, but ASSERT_NE returns from this function
// alone, so the calling test goes on with its next line.
void Click(CButton* button)
{
    ASSERT_NE(button, nullptr);
    button->GetListeners().NotifyClick();
    button->GetListeners().NotifyClicked(button);
}

// Works on the sample world's player through Player() and reads what the screen would send from
// screen.posted. The helpers either put the idea slots in a known state or turn a view's contents
// into values that can be compared after the view has changed.
class InGameCountryViewsTest : public InGameScreenTest
{
protected:
    // Fetches a view by its CDomesticView index and checks that it has the type the test expects;
    // index and T must belong together. EXPECT_NE is used because the fatal gtest macros need a
    // function returning void. The reference is good until the views are built again, after which
    // it has to be fetched anew.
    template <typename T>
    static T& View(const CTestInGameIdler& screen, int32_t index)
    {
        auto* view = dynamic_cast<T*>(screen.GetDomesticView(index));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    void ExpectView(const CDomesticView& view, const char* picture) { ExpectWindow(*view.GetWindow(), picture); }
    // Null stands for two cases: nothing has been posted, or the last posted command is of another
    // kind. The pointer belongs to screen.posted, so it must not outlive that entry.
    const CChangeIdeaCommand* LastIdeaCommand(const CTestInGameIdler& screen) const
    {
        return screen.posted.empty() ? nullptr : dynamic_cast<const CChangeIdeaCommand*>(screen.posted.back().get());
    }
    // Copies the names in the order the view holds them at this moment, so a list taken before a
    // sort can be compared with one taken after it.
    static std::vector<std::string> ProvinceNames(const CCountryView& view)
    {
        std::vector<std::string> names;
        for (const CProvinceListItem& item : view.GetProvinceItems())
            names.push_back(item.name);
        return names;
    }
    // Every idea slot of the player emptied.
    void EmptyIdeas()
    {
        // A copy of the list, so that RemoveIdea can change the player's own ideas while the loop
        // runs. Entries may be null or invalid for a slot without an idea, and these are skipped.
        std::vector<const CIdea*> held = Player().GetIdeas();
        for (const CIdea* idea : held)
            if (idea != nullptr && idea->IsValid())
                Player().RemoveIdea(*idea);
    }
    // Looks the idea up by key and hands out the database's own object. The tests rely on that
    // identity: they compare addresses, as in slot.idea == &Idea("written_laws"), not names or
    // keys.
    static const CIdea& Idea(const char* key)
    {
        const CIdea* idea = GetIdeaDatabase().GetIdea(key);
        EXPECT_NE(idea, nullptr) << key;
        return *idea;
    }
};

TEST_F(InGameCountryViewsTest, TheOverviewShowsTheCountryItsIdeaSlotsAndProvinces)
{
    CTestInGameIdler& screen = Enter();
    EmptyIdeas();
    // With the slots emptied first, this single idea must land in slot 0, which leaves slot 1 and
    // those after it free for the checks below.
    Player().AddIdea(Idea("levy_discipline"), false);
    Click(screen.GetHudWindow()->GetWindow("toolpane")->GetButton("icon_topbar_nation"));
    CCountryView& view = View<CCountryView>(screen, CDomesticView::OVERVIEW);
    ASSERT_TRUE(view.IsShown());
    // One button a slot of the government, the held idea first.
    const int32_t slots = Player().GetGovernment().GetIdeaSlotTotal();
    // More than one slot is a precondition of the test: the range from begin() + 1 and the later
    // reads of slot 1 need a second slot to exist.
    ASSERT_GT(slots, 1);
    ASSERT_EQ(view.GetIdeaSlots().size(), static_cast<size_t>(slots));
    EXPECT_EQ(view.GetIdeaSlots().front().idea, &Idea("levy_discipline"));
    EXPECT_TRUE(std::all_of(view.GetIdeaSlots().begin() + 1, view.GetIdeaSlots().end(),
                            [](const CCountryView::SIdeaButton& slot) { return slot.idea == nullptr; }));
    // A free slot: the advice asks for an idea; the bonus is not met.
    const CTextBox* guide = view.GetWindow()->GetTextBox("guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->GetText(), ingametest::Text("HINT_OVERVIEW_FREE_IDEA"));
    EXPECT_EQ(view.GetWindow()->GetWindow("fog")->GetIcon("bonus_checkbox")->GetSecondFrame(), 1);
    // Every owned province, by name.
    EXPECT_EQ(view.GetProvinceItems().size(), static_cast<size_t>(Player().GetOwnedProvinces().GetCount()));
    // Nothing has been clicked yet, so this checks the order the list has when the overview opens:
    // ascending by name.
    std::vector<std::string> names = ProvinceNames(view);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The slot's tooltip names the idea; an empty one says so.
    EXPECT_EQ(view.GetTooltip(*view.GetIdeaSlots()[0].button).GetHeader(), Idea("levy_discipline").GetName());
    EXPECT_EQ(view.GetTooltip(*view.GetIdeaSlots()[1].button).GetHeader(), ingametest::Text("EMPTY_IDEA_SLOT"));
    EXPECT_TRUE(view.GetTooltip(*view.GetIdeaSlots()[1].button).GetBody().empty());
    screen.Update();
    ExpectView(view, "ingame_overview");
}

// Follows one idea through the whole path: a slot's click opens the selection, a choice opens the
// confirmation, Agree posts the command, and the test runs the posted command itself and sees the
// view take it up. Afterwards it checks the opposite case, where no idea may be chosen.
TEST_F(InGameCountryViewsTest, AnIdeaChosenForASlotPostsOneChangeIdeaAfterTheConfirmation)
{
    CTestInGameIdler& screen = Enter();
    EmptyIdeas();
    Player().AddIdea(Idea("levy_discipline"), false);
    screen.ShowDomesticView(CDomesticView::OVERVIEW);
    CCountryView& view = View<CCountryView>(screen, CDomesticView::OVERVIEW);
    // The first empty slot: the selection opens, the held idea disabled.
    CButton* empty = view.GetIdeaSlots()[1].button;
    Click(empty);
    ASSERT_TRUE(view.GetSelectionWindow()->IsShown());
    EXPECT_EQ(view.GetSelectedSlot(), 1);
    screen.Update();
    ExpectWindow(*view.GetSelectionWindow(), "ingame_overview_ideas");
    // The selection lists every idea of the database, including the one already held; that one is
    // shown disabled, not left out.
    ASSERT_EQ(view.GetSelectionIdeas().size(), static_cast<size_t>(GetIdeaDatabase().GetIdeaCount()));
    // Both pointers lead into the view's own list of choices. They are used while that selection
    // is still open, before the confirmation is agreed to.
    const CCountryView::SIdeaButton* held = nullptr;
    const CCountryView::SIdeaButton* written = nullptr;
    for (const CCountryView::SIdeaButton& choice : view.GetSelectionIdeas()) {
        if (choice.idea == &Idea("levy_discipline"))
            held = &choice;
        if (choice.idea == &Idea("written_laws"))
            written = &choice;
    }
    ASSERT_NE(held, nullptr);
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(held->button->IsDisabled());
    EXPECT_NE(view.GetTooltip(*held->button).GetHeader().find(ingametest::Text("IDEA_ALLREADY_SELECTED")),
              std::string::npos);
    ASSERT_FALSE(written->button->IsDisabled());
    // Filling an empty slot costs nothing.
    EXPECT_EQ(view.GetTooltip(*written->button).GetHeader().find("$HIT$"), std::string::npos);

    // The count is taken before the click because popups may already be open. Exactly one more
    // afterwards means that the last popup is the one this click made.
    const size_t popups = screen.GetPopupCount();
    Click(written->button);
    ASSERT_EQ(screen.GetPopupCount(), popups + 1);
    auto* confirm = dynamic_cast<CIdeaConfirmDialog*>(screen.GetPopups().back().get());
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(screen.posted.empty()) << "nothing before the player agrees";
    // Agreeing is the step that posts. One call must give one command and close the selection
    // window as well.
    confirm->Agree();
    ASSERT_EQ(screen.posted.size(), 1u);
    const CChangeIdeaCommand* command = LastIdeaCommand(screen);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetIdea(), &Idea("written_laws"));
    // The first slot that holds nothing.
    EXPECT_EQ(command->GetSlot(), 1);
    EXPECT_EQ(command->GetCountry(), PlayerTag());
    EXPECT_FALSE(view.GetSelectionWindow()->IsShown());
    // The command is still just an entry in screen.posted, so the test checks and executes it in
    // place of the game. The update after it lets the view pick up the changed ideas.
    ASSERT_TRUE(screen.posted.back()->IsValid());
    screen.posted.back()->Execute();
    screen.Update();
    // Filling a slot must not change how many there are: the number of buttons still follows the
    // government's total, with the new idea found in one of them.
    ASSERT_EQ(view.GetIdeaSlots().size(), static_cast<size_t>(Player().GetGovernment().GetIdeaSlotTotal()));
    EXPECT_TRUE(std::any_of(view.GetIdeaSlots().begin(), view.GetIdeaSlots().end(),
                            [](const CCountryView::SIdeaButton& slot) { return slot.idea == &Idea("written_laws"); }));

    // Replacing a held idea below zero stability: every idea is disabled.
    Player().SetStability(CFixedPoint::FromThousandths(-1000));
    screen.ShowDomesticView(CDomesticView::OVERVIEW);
    screen.ShowDomesticView(CDomesticView::OVERVIEW);
    // Stability stands at -1000 thousandths, that is -1.0. Slot 0 holds an idea, so choosing for
    // it would be a replacement, unlike the free slot 1 above where the same selection offered
    // written_laws.
    Click(view.GetIdeaSlots()[0].button);
    ASSERT_NE(view.GetIdeaSlots()[0].idea, nullptr);
    EXPECT_TRUE(std::all_of(view.GetSelectionIdeas().begin(), view.GetSelectionIdeas().end(),
                            [](const CCountryView::SIdeaButton& choice) { return choice.button->IsDisabled(); }));
}

TEST_F(InGameCountryViewsTest, AConfirmationOutlivingARebuildOfTheViewsPostsNothing)
{
    CTestInGameIdler& screen = Enter();
    EmptyIdeas();
    screen.ShowDomesticView(CDomesticView::OVERVIEW);
    // A pointer instead of a reference, because the views are built again below and the variable
    // must then be pointed at the new overview.
    CCountryView* view = &View<CCountryView>(screen, CDomesticView::OVERVIEW);
    Click(view->GetIdeaSlots()[0].button);
    // Which idea is chosen does not matter here, so the first enabled one is clicked and the loop
    // left at once, before anything the click changes in the list can matter.
    for (const CCountryView::SIdeaButton& choice : view->GetSelectionIdeas())
        if (!choice.button->IsDisabled()) {
            Click(choice.button);
            break;
        }
    auto* confirm = dynamic_cast<CIdeaConfirmDialog*>(screen.GetPopups().back().get());
    ASSERT_NE(confirm, nullptr);
    // The view the dialog came from is gone; the new one has chosen no slot.
    screen.BuildDomesticViews();
    // The dialog still exists although its view has been replaced. Agreeing must find that the
    // present overview has no slot waiting for an idea, and so post no command.
    confirm->Agree();
    EXPECT_TRUE(screen.posted.empty());
    // Two frames run with the leftover dialog and the new views together before the state is read.
    // The old pointer is no longer used; the new view reports -1, which means no slot is chosen.
    RunFrames(2);
    view = &View<CCountryView>(screen, CDomesticView::OVERVIEW);
    EXPECT_EQ(view->GetSelectedSlot(), -1);
}

// The advice weighs the ruler's gifts with his own modifier in whole
// points toward zero: -0.999 martial leaves 3, -1 makes it 2.
TEST_F(InGameCountryViewsTest, TheOverviewsAdviceCountsTheRulersModifierInWholePoints)
{
    CTestInGameIdler& screen = Enter();
    // Every slot filled, so that the ruler decides the advice.
    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups())
        for (const CIdea* idea : group->GetIdeas())
            if (Player().GetFreeIdeaSlots() > 0 &&
                std::find(Player().GetIdeas().begin(), Player().GetIdeas().end(), idea) == Player().GetIdeas().end())
                Player().AddIdea(*idea, false);
    // A free slot would make the guide show HINT_OVERVIEW_FREE_IDEA, as the overview's own test
    // does, and the ruler's hints would not be seen. The loop above stops adding once no slot is
    // free and passes over ideas already held.
    ASSERT_EQ(Player().GetFreeIdeaSlots(), 0);
    CCharacter* ruler = Player().GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    // Charisma and finesse are put at 4 so that martial alone decides the hint. Martial at 3 is
    // just enough for the good one, so losing a single whole point tips it.
    ruler->SetMartial(3);
    ruler->SetCharisma(4);
    ruler->SetFinesse(4);
    const int32_t martial = FindModifierKindIndex(KEYWORD_MARTIAL);
    // The cases stand on both sides of the change: -999 is cut to 0 and leaves 3, which rounding
    // down would have made 2; -1000 and -1999 are both cut to -1 and give 2.
    const struct
    {
        int32_t thousandths;
        const char* key;
    } cases[] = {{0, "HINT_OVERVIEW_GOOD"},
                 {-999, "HINT_OVERVIEW_GOOD"},
                 {-1000, "HINT_OVERVIEW_POOR_MARTIAL"},
                 {-1999, "HINT_OVERVIEW_POOR_MARTIAL"}};
    for (const auto& c : cases) {
        // The value is written straight into the ruler's total modifier at the index found for
        // KEYWORD_MARTIAL. Each round overwrites the last one, so the cases do not add up.
        ruler->GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(martial, CFixedPoint::FromThousandths(c.thousandths));
        // The overview is hidden and shown again in each round, so that the guide is read from a
        // view opened after the modifier changed.
        screen.HideDomesticViews();
        screen.ShowDomesticView(CDomesticView::OVERVIEW);
        const CTextBox* guide = View<CCountryView>(screen, CDomesticView::OVERVIEW).GetWindow()->GetTextBox("guide");
        ASSERT_NE(guide, nullptr);
        // The expected hint is built from the same text key with RULER filled in by the player's
        // ruler title, so the comparison holds whatever that title is.
        CInternationalizedText expected = GetText(TARN_SOURCE_LOCATION, c.key);
        expected.AddVariable("RULER", Player().GetRulerTitle());
        EXPECT_EQ(guide->GetText(), expected.GetString(GetSettings().GetTextFormat())) << c.thousandths;
    }
}

// A republic changes an idea of its ruler's party for free: the
// confirmation and the idea's tooltip then name no stability cost. A
// populist ruler frees nothing.
TEST_F(InGameCountryViewsTest, ARepublicReplacesAnIdeaOfTheRulersPartyForFree)
{
    CTestInGameIdler& screen = Enter();
    // The rule under test belongs to republics, so the test first makes sure that the sample
    // world's player has such a government.
    ASSERT_EQ(Player().GetGovernment().GetKind(), GOVERNMENT_REPUBLIC);
    CCharacter* ruler = Player().GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    // 1000 thousandths is a stability of 1.0. Below zero every replacement is disabled, and the
    // choice could then not be clicked at all.
    Player().SetStability(CFixedPoint::FromThousandths(1000));
    // The opening words of the cost line. Finding them in a text means that a cost is named, and
    // their absence means that the change is free.
    const char* penalty = "Replacing an idea costs";
    // Every case holds the same idea and varies the ruler's party and the chosen idea. The second
    // and fourth rows show that it is the chosen idea's group that counts: a military ruler pays
    // for a civic idea and gets a military one free, though the idea replaced is the same.
    const struct
    {
        int32_t party;
        const char* held;
        const char* chosen;
        bool free;
    } cases[] = {
        {3, "written_laws", "public_works", true},     // civic ruler, civic idea
        {0, "written_laws", "public_works", false},    // military ruler, civic idea
        {3, "written_laws", "levy_discipline", false}, // civic ruler, military idea
        {0, "written_laws", "levy_discipline", true},  // military ruler, military idea
        {4, "written_laws", "public_works", false},    // a populist frees nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.party) + " " + c.chosen);
        EmptyIdeas();
        Player().AddIdea(Idea(c.held), false);
        ruler->SetParty(c.party);
        screen.HideDomesticViews();
        screen.ShowDomesticView(CDomesticView::OVERVIEW);
        CCountryView& view = View<CCountryView>(screen, CDomesticView::OVERVIEW);
        // The slot is found by the idea it holds and not by a fixed position, so the case does not
        // depend on where AddIdea put it.
        CButton* slot = nullptr;
        for (const CCountryView::SIdeaButton& held : view.GetIdeaSlots())
            if (held.idea == &Idea(c.held))
                slot = held.button;
        ASSERT_NE(slot, nullptr);
        Click(slot);
        const CCountryView::SIdeaButton* choice = nullptr;
        for (const CCountryView::SIdeaButton& idea : view.GetSelectionIdeas())
            if (idea.idea == &Idea(c.chosen))
                choice = &idea;
        ASSERT_NE(choice, nullptr);
        ASSERT_FALSE(choice->button->IsDisabled());
        // The left side is true when no cost is named, so it must equal the case's free flag. The
        // same comparison is made on the confirmation's description below, because both texts have
        // to agree.
        EXPECT_EQ(view.GetTooltip(*choice->button).GetHeader().find(penalty) == std::string::npos, c.free);
        Click(choice->button);
        auto* confirm = dynamic_cast<CIdeaConfirmDialog*>(screen.GetPopups().back().get());
        ASSERT_NE(confirm, nullptr);
        const std::string description = confirm->GetWindow()->GetTextBox("Description")->GetText();
        const size_t cost = description.find(penalty);
        EXPECT_EQ(cost == std::string::npos, c.free) << description;
        // The search for the figure 3 starts at the cost line, so a 3 standing earlier in the
        // description cannot satisfy it.
        if (cost != std::string::npos)
            EXPECT_NE(description.find('3', cost), std::string::npos) << description;
        // Declining leaves the held idea in place, and the frame runs before the next case, which
        // again takes the last popup for its own dialog.
        confirm->Decline();
        RunFrames(1);
    }
}

// Valid slots run from 0 to the government's total minus one. With a total of 3, for example, -1,
// 3 and 103 are refused and 2 is accepted. The command is built by hand here because a command
// coming from another machine has not passed through the view's own choice of slot.
TEST_F(InGameCountryViewsTest, ChangeIdeaFromAClientKeepsToTheGovernmentsSlots)
{
    Enter();
    // With no idea held, written_laws is free to be taken and every slot is empty, so the slot
    // number is what separates the refused commands from the accepted one.
    EmptyIdeas();
    const int32_t slots = Player().GetGovernment().GetIdeaSlotTotal();
    const CIdea& idea = Idea("written_laws");
    for (const int32_t slot : {-1, slots, slots + 100})
        EXPECT_FALSE(CChangeIdeaCommand(PlayerTag(), &idea, slot).IsValid()) << slot;
    EXPECT_TRUE(CChangeIdeaCommand(PlayerTag(), &idea, slots - 1).IsValid());
}

TEST_F(InGameCountryViewsTest, TheProvinceListSortsAndItsNamesMoveTheMap)
{
    CTestInGameIdler& screen = Enter();
    screen.ShowDomesticView(CDomesticView::OVERVIEW);
    CCountryView& view = View<CCountryView>(screen, CDomesticView::OVERVIEW);
    // At least two provinces are needed, or every order would count as sorted and the checks would
    // say nothing.
    ASSERT_GE(view.GetProvinceItems().size(), 2u);
    CFixedWindow* listing = view.GetWindow()->GetWindow("province_listing");
    std::vector<std::string> names = ProvinceNames(view);
    // The list opens sorted by name, so the first click on that column already turns it round, and
    // the second one brings back exactly the opening order saved in names.
    Click(listing->GetButton("sortbutton_name"));
    const std::vector<std::string> reversed = ProvinceNames(view);
    EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
    Click(listing->GetButton("sortbutton_name"));
    EXPECT_EQ(ProvinceNames(view), names);
    // Both checks read the view's items anew each time they are called. Provinces with equal
    // numbers may stand in either order, since is_sorted objects only to a neighbour that strictly
    // belongs before.
    const auto largestFirst = [&view] {
        return std::is_sorted(view.GetProvinceItems().begin(), view.GetProvinceItems().end(),
                              [](const CProvinceListItem& a, const CProvinceListItem& b) { return a.citizens > b.citizens; });
    };
    const auto smallestFirst = [&view] {
        return std::is_sorted(view.GetProvinceItems().begin(), view.GetProvinceItems().end(),
                              [](const CProvinceListItem& a, const CProvinceListItem& b) { return a.citizens < b.citizens; });
    };
    // A number column starts with the largest value, unlike the name column, and a second click
    // turns it round.
    Click(listing->GetButton("sortbutton_citizens"));
    EXPECT_TRUE(largestFirst());
    Click(listing->GetButton("sortbutton_citizens"));
    EXPECT_TRUE(smallestFirst());
    // Leaving the column forgets its direction. After largest and then smallest first, a visit to
    // the slaves column makes the next citizens click start from the largest again.
    Click(listing->GetButton("sortbutton_slaves"));
    Click(listing->GetButton("sortbutton_citizens"));
    EXPECT_TRUE(largestFirst()) << "largest first again, not reversed";
    // The sorts' tooltips.
    EXPECT_EQ(view.GetTooltip(*listing->GetButton("sortbutton_citizens")).GetHeader(), ingametest::Text("CITIZENS"));
    EXPECT_TRUE(view.GetTooltip(*listing->GetButton("sortbutton_name")).GetHeader().empty());

    // A row's name goes to its province, whatever the letter case.
    CListEntry* row = listing->GetListBox("list_provinces")->GetRows().front();
    CButton* name = row->GetWindow()->GetButton("province_name");
    // Ties the list box to the view's items: the first row shows the first item, so the province
    // the click leads to can be checked against that item.
    ASSERT_EQ(name->GetText(), view.GetProvinceItems().front().name);
    // The test screen records each map move here. Clearing it first lets the size of 1 prove that
    // this click made one move and no more.
    screen.goneTo.clear();
    Click(name);
    ASSERT_EQ(screen.goneTo.size(), 1u);
    EXPECT_EQ(screen.goneTo.front(), view.GetProvinceItems().front().province);
    screen.goneTo.clear();
    std::string upper = view.GetProvinceItems().front().name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    // The lookup is called directly with the name in capitals, since a click could only give the
    // name as the row shows it. It must find the same province.
    screen.GoToProvinceByName(upper);
    EXPECT_EQ(screen.goneTo, std::vector<int32_t>{view.GetProvinceItems().front().province});
}

// A country larger than the overview's list shows, trading along more
// routes than the economy's list shows: a scroll bar stands beside each
// list, and at its end the last row shows in place of the first.
TEST_F(InGameCountryViewsTest, TheProvincesAndTradeRoutesOfALargeCountryScrollToTheirLastRow)
{
    // The world is enlarged between PrepareGame and InstallScreen, so the screen is set up on the
    // finished country and not changed under way.
    PrepareGame();
    for (int32_t id = 1; id <= 30; ++id)
        if (CProvince* province = FindProvince(id); province != nullptr && !(province->GetOwner() == PlayerTag()))
            province->ChangeOwner(PlayerTag(), GetToday(), false, true);
    // A loop of its own, so that the targets are looked up when all provinces have changed hands.
    // Provinces without a target get no route; the row count checked below tells whether enough of
    // them were made.
    for (int32_t id = 1; id <= 30; ++id) {
        CProvince* province = FindProvince(id);
        if (province == nullptr || !(province->GetOwner() == PlayerTag()))
            continue;
        const std::vector<CProvince*> targets = CTradeRouteDialog::FindTargets(*province, PlayerTag());
        if (!targets.empty())
            GetTradeManager().CreateRoute(*province, *targets.front(), true);
    }
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    // Takes one list from its first row to its last. The fatal checks leave this function alone,
    // so a failure with the provinces does not keep the trade routes from being tried.
    const auto expectScrollsToTheEnd = [](CListBox* list, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->GetRowCount(), 12);
        EXPECT_TRUE(list->GetRows().front()->IsShown());
        // The last row must be hidden before scrolling; otherwise the list shows everything, and
        // seeing that row afterwards would prove nothing about the scroll bar.
        ASSERT_FALSE(list->GetRows().back()->IsShown()) << "the list shows every row";
        CScrollbar* bar = list->GetScrollbar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->IsShown());
        bar->SetValue(bar->GetMaximum());
        EXPECT_TRUE(list->GetRows().back()->IsShown());
        EXPECT_FALSE(list->GetRows().front()->IsShown());
    };
    screen.ShowDomesticView(CDomesticView::OVERVIEW);
    expectScrollsToTheEnd(
        View<CCountryView>(screen, CDomesticView::OVERVIEW).GetWindow()->GetWindow("province_listing")->GetListBox(
            "list_provinces"),
        "the overview's provinces");
    screen.ShowDomesticView(CDomesticView::ECONOMY);
    expectScrollsToTheEnd(
        View<CEconomyView>(screen, CDomesticView::ECONOMY).GetWindow()->GetWindow("trade")->GetListBox(
            "list_traderoutes"),
        "the economy's trade routes");
}

TEST_F(InGameCountryViewsTest, TheDiplomacyViewListsEveryNationAndActsOnTheChosenOne)
{
    CTestInGameIdler& screen = Enter();
    Click(screen.GetHudWindow()->GetButton("icon_topbar_diplomacy"));
    CDiplomaticView& view = View<CDiplomaticView>(screen, CDomesticView::DIPLOMACY);
    ASSERT_TRUE(view.IsShown());
    // On opening, the view has the player's own nation chosen, before any row has been clicked.
    EXPECT_EQ(view.GetSelectedNation().GetIndex(), PlayerTag().GetIndex());
    // Counts by adding the truth of each condition as 0 or 1. The database may hold empty places
    // and countries that do not exist at present; the null check comes first, and neither kind may
    // have a row in the list.
    int32_t existing = 0;
    for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i)
        existing += GetCountryDatabase().GetCountry(i) != nullptr && GetCountryDatabase().GetCountry(i)->Exists();
    CListBox* list = view.GetNationList();
    ASSERT_EQ(list->GetRowCount(), existing);
    ASSERT_GE(existing, 2);
    // The player's own row shows no relation and no ties.
    CNationEntry* own = nullptr;
    // Takes the first row that is not the player's. The rows' order is left open, so both rows are
    // found by nation and not by position.
    CNationEntry* other = nullptr;
    for (CListEntry* row : list->GetRows()) {
        auto* entry = dynamic_cast<CNationEntry*>(row);
        ASSERT_NE(entry, nullptr);
        if (entry->GetNation().GetIndex() == PlayerTag().GetIndex())
            own = entry;
        else if (other == nullptr)
            other = entry;
    }
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // The literal is split because a hexadecimal escape takes every hex digit after it: written in
    // one piece, the letter b would become part of the escape.
    EXPECT_EQ(own->GetWindow()->GetInstantTextBox("relation")->GetText(), "\xA7" "b-");
    EXPECT_TRUE(own->GetTies().empty());
    screen.Update();
    ExpectView(view, "ingame_diplomacy");

    // A row's click chooses its nation; the action button opens the actions
    // toward it.
    const CCountryTag chosen = other->GetNation();
    Click(other->GetWindow()->GetButton("name"));
    EXPECT_EQ(view.GetSelectedNation().GetIndex(), chosen.GetIndex());
    EXPECT_EQ(view.GetWindow()->GetWindow("nation_info")->GetTextBox("label_nation_name")->GetText(),
              chosen.GetName());
    Click(view.GetWindow()->GetButton("button_diplomaticaction"));
    ASSERT_NE(view.GetActionView(), nullptr);
    // The player's side is the acting one, and the nation chosen by the row's click is the one
    // acted on.
    EXPECT_EQ(view.GetActionView()->GetActor(), PlayerTag());
    // The player's civil-war faction may not be acted on.
    Player().SetCivilWarOpponent(chosen);
    screen.Update();
    EXPECT_EQ(view.GetActionView(), nullptr);
    EXPECT_TRUE(view.GetWindow()->GetButton("button_diplomaticaction")->IsDisabled());
    // An empty tag takes the opponent away again, and the button must come back to life without
    // the nation being chosen anew.
    Player().SetCivilWarOpponent(CCountryTag());
    screen.Update();
    EXPECT_FALSE(view.GetWindow()->GetButton("button_diplomaticaction")->IsDisabled());

    // The relation sort: ascending, descending, ascending from the start.
    CButton* relation = view.GetWindow()->GetWindow("nation_list")->GetButton("sortbutton_relation");
    const auto relations = [this, &view] {
        std::vector<int32_t> values;
        for (CListEntry* row : view.GetNationList()->GetRows())
            values.push_back(PlayerTag().GetCountry()->GetRelation(
                dynamic_cast<CNationEntry*>(row)->GetNation()).GetValue().GetThousandths());
        return values;
    };
    // Three clicks in a row on one column: the third must return to ascending. The values are read
    // again after each click, from the player's relation to each row's nation in the order shown.
    for (const bool ascending : {true, false, true}) {
        Click(relation);
        const std::vector<int32_t> values = relations();
        // Descending is tested by running the ascending check backwards over the values. Nations
        // with equal relations pass in both directions.
        EXPECT_EQ(ascending ? std::is_sorted(values.begin(), values.end())
                            : std::is_sorted(values.rbegin(), values.rend()),
                  true);
    }
    // The sort buttons' tooltips; "sortbutton_nation" has only a header.
    CButton* nation = view.GetWindow()->GetWindow("nation_list")->GetButton("sortbutton_nation");
    EXPECT_EQ(view.GetTooltip(*nation).GetHeader(), ingametest::Text("NATION_IRO"));
    EXPECT_TRUE(view.GetTooltip(*nation).GetBody().empty());
    // The list's arrows scroll nations, not messages: tooltips of their own,
    // and none from the screen over them.
    CScrollbar* scrollbar = view.GetNationList()->GetScrollbar();
    ASSERT_NE(scrollbar, nullptr);
    const std::pair<CGuiButton*, const char*> arrows[] = {{scrollbar->GetLeftButton(), "TIP_NATION_LIST_DOWN"},
                                                          {scrollbar->GetRightButton(), "TIP_NATION_LIST_UP"}};
    for (const auto& [arrow, key] : arrows) {
        ASSERT_NE(arrow, nullptr);
        SCOPED_TRACE(arrow->GetName());
        const auto* type = dynamic_cast<const CGuiButtonType*>(arrow->GetType());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetTooltipTextKey(), key);
        EXPECT_NE(arrow->GetTooltip().GetBox(), nullptr);
        EXPECT_TRUE(screen.GetTooltip(*arrow).GetHeader().empty());
    }
}

// The player's clicks through the screen's input: the nation's row, then the
// action button; the actions window opens over the view, and what lies
// under the mouse on it is the window's own.
TEST_F(InGameCountryViewsTest, TheActionsWindowOpensOverTheDiplomacyView)
{
    CTestInGameIdler& screen = Enter();
    // Other tests here notify the listeners directly. This one sends presses through a mouse, so a
    // button that lies under another window would not get its click.
    guitest::CFakeMouse mouse;
    screen.SetContext(&mouse, m_application->GetKeyboard());
    // The qualified name calls CInGameIdler's own Update, whatever the test class does in an
    // override of it.
    const auto frame = [&screen] { screen.CInGameIdler::Update(); };
    // Plays a full click: the cursor moves four pixels inside the widget's corner and a frame
    // runs, so that the widget is known to be under the mouse; then press and release each get a
    // frame. Both the button state and the event are given in each step, so code that reads either
    // one sees the same click.
    const auto press = [&](CWidget* widget) {
        ASSERT_NE(widget, nullptr);
        const CPoint at = widget->GetScreenPosition();
        mouse.cursor = {at.x + 4, at.y + 4};
        frame();
        mouse.left = true;
        CGuiEvent down(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
        screen.HandleInput(down);
        frame();
        mouse.left = false;
        CGuiEvent up(&mouse, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
        screen.HandleInput(up);
        frame();
    };
    press(screen.GetHudWindow()->GetButton("icon_topbar_diplomacy"));
    CDiplomaticView& view = View<CDiplomaticView>(screen, CDomesticView::DIPLOMACY);
    ASSERT_TRUE(view.IsShown());
    CNationEntry* other = nullptr;
    // The test for null comes first in the condition, so the first foreign nation is kept and
    // later rows are passed over.
    for (CListEntry* row : view.GetNationList()->GetRows())
        if (auto* entry = dynamic_cast<CNationEntry*>(row);
            other == nullptr && entry != nullptr && entry->GetNation().GetIndex() != PlayerTag().GetIndex())
            other = entry;
    ASSERT_NE(other, nullptr);
    press(other->GetWindow()->GetButton("name"));
    ASSERT_EQ(view.GetSelectedNation().GetIndex(), other->GetNation().GetIndex());
    // Kept as a number so that a third nation, neither the player's nor this one, can be picked
    // later on.
    const int32_t first = other->GetNation().GetIndex();
    press(view.GetWindow()->GetButton("button_diplomaticaction"));
    ASSERT_NE(view.GetActionView(), nullptr);
    ASSERT_NE(view.GetActionView()->GetWindow(), nullptr);
    ASSERT_TRUE(view.GetActionView()->GetWindow()->IsShown());
    // The window's cancel button lies over the view and is the window's own
    // under the mouse.
    CButton* cancel = view.GetActionView()->GetWindow()->GetButton("cancel_button");
    ASSERT_NE(cancel, nullptr);
    // Four pixels in from the corner puts the cursor on the button itself. Nothing is pressed yet:
    // this step asks only which widget the interface finds on top.
    const CPoint corner = cancel->GetScreenPosition();
    mouse.cursor = {corner.x + 4, corner.y + 4};
    frame();
    EXPECT_EQ(screen.GetGui().GetTopmostUnderMouse(), cancel);
    // The view shown again keeps the window over it.
    view.Show();
    frame();
    ASSERT_NE(view.GetActionView(), nullptr);
    ASSERT_TRUE(view.GetActionView()->GetWindow()->IsShown());
    // The button is fetched again because showing the view may have made the actions anew, and the
    // earlier pointer need not belong to the present window.
    cancel = view.GetActionView()->GetWindow()->GetButton("cancel_button");
    mouse.cursor = {cancel->GetScreenPosition().x + 4, cancel->GetScreenPosition().y + 4};
    frame();
    EXPECT_EQ(screen.GetGui().GetTopmostUnderMouse(), cancel);
    press(cancel);
    // Both outcomes are accepted: the action view may be gone altogether, or still be there with
    // its window hidden. The null check comes first, so the window is asked for only when there is
    // one.
    EXPECT_FALSE(view.GetActionView() != nullptr && view.GetActionView()->GetWindow()->IsShown())
        << "the window's cancel button took the click";

    // Open again, then another nation chosen: the actions are made anew for
    // it within the click, and the old rows' buttons, which run the rest of
    // that frame before the interface deletes them, call no handler of the
    // rows gone with them.
    press(view.GetWindow()->GetButton("button_diplomaticaction"));
    ASSERT_NE(view.GetActionView(), nullptr);
    CNationEntry* third = nullptr;
    for (CListEntry* row : view.GetNationList()->GetRows())
        if (auto* entry = dynamic_cast<CNationEntry*>(row); third == nullptr && entry != nullptr &&
                                                             entry->GetNation().GetIndex() != PlayerTag().GetIndex() &&
                                                             entry->GetNation().GetIndex() != first)
            third = entry;
    ASSERT_NE(third, nullptr);
    // The tag is copied before the click, so the checks after it do not have to go back to a row
    // of the list.
    const CCountryTag chosen = third->GetNation();
    press(third->GetWindow()->GetButton("name"));
    EXPECT_EQ(view.GetSelectedNation().GetIndex(), chosen.GetIndex());
    ASSERT_NE(view.GetActionView(), nullptr);
    EXPECT_EQ(view.GetActionView()->GetTarget().GetIndex(), chosen.GetIndex());
    // One more frame after the change of nation gives anything left over from the old actions a
    // chance to run.
    frame();
}

TEST_F(InGameCountryViewsTest, TheEconomyViewShowsTheBudgetAndCancelsATradeRoute)
{
    CTestInGameIdler& screen = Enter();
    CProvince& capital = *Player().GetCapitalProvince();
    // Without a province to trade with there is no route to show or cancel, so the test needs the
    // sample world's capital to have at least one target.
    const std::vector<CProvince*> targets = CTradeRouteDialog::FindTargets(capital, PlayerTag());
    ASSERT_FALSE(targets.empty());
    GetTradeManager().CreateRoute(capital, *targets.front(), true);
    Click(screen.GetHudWindow()->GetButton("icon_topbar_economy"));
    CEconomyView& view = View<CEconomyView>(screen, CDomesticView::ECONOMY);
    ASSERT_TRUE(view.IsShown());
    CFixedWindow* window = view.GetWindow();
    EXPECT_EQ(window->GetWindow("income_section")->GetListBox("income_list")->GetRowCount(), 3);
    EXPECT_EQ(window->GetWindow("expenses_section")->GetListBox("expenses_list")->GetRowCount(), 3);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with the label, whatever the figure after it.
    EXPECT_EQ(window->GetInstantTextBox("balance")->GetText().rfind(ingametest::Text("BALANCE") + " ", 0), 0u);
    CListBox* routes = window->GetWindow("trade")->GetListBox("list_traderoutes");
    // Each trading route once, although a route between two of the
    // player's provinces stands twice in the country's list.
    const auto countTrading = [this] {
        // Routes are told apart by address: one met a second time is already in seen and is not
        // counted again. Invalid routes are left out, as the list is expected to leave them out
        // too.
        std::vector<const CTradeRoute*> seen;
        for (const CTradeRoute* route : Player().GetTradeRoutes())
            if (route->IsValid() && std::find(seen.begin(), seen.end(), route) == seen.end())
                seen.push_back(route);
        return static_cast<int32_t>(seen.size());
    };
    const int32_t trading = countTrading();
    ASSERT_GT(trading, 0);
    ASSERT_EQ(routes->GetRowCount(), trading);
    // Unchanged routes rebuild nothing frame after frame.
    const int32_t rebuilds = view.GetRebuildCount();
    screen.Update();
    screen.Update();
    EXPECT_EQ(view.GetRebuildCount(), rebuilds);
    // Every header button names its own column: the goods of the route's
    // start apart from those of its end.
    std::vector<std::string> labels;
    for (const char* name :
         {"sortbutton_from", "sortbutton_to", "sortbutton_resource1", "sortbutton_resource2", "sortbutton_income"}) {
        ASSERT_NE(window->GetWindow("trade")->GetButton(name), nullptr) << name;
        labels.push_back(window->GetWindow("trade")->GetButton(name)->GetText());
    }
    // Sorting brings equal labels side by side, which is where adjacent_find looks. The labels'
    // order across the header is lost by this and is not being tested.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end()) << "two header buttons read alike";
    ExpectView(view, "ingame_economy");

    // The income sort starts from the highest on a second click; the
    // source sort keeps its own direction meanwhile.
    CButton* income = window->GetWindow("trade")->GetButton("sortbutton_income");
    // The key's number matches the place of the button in the header list above: 0 for the source
    // and 4 for the income. A first click sorts from the lowest, a second one reverses.
    Click(income);
    EXPECT_EQ(view.GetSortKey().GetId(), 4);
    EXPECT_FALSE(view.GetSortKey().IsReversed());
    Click(income);
    EXPECT_TRUE(view.GetSortKey().IsReversed());
    Click(window->GetWindow("trade")->GetButton("sortbutton_from"));
    EXPECT_EQ(view.GetSortKey().GetId(), 0);
    // Coming back to the income neither starts over nor turns the order round: it is still
    // reversed as it was left. The overview's province list behaves differently and starts its
    // number columns afresh.
    Click(income);
    EXPECT_TRUE(view.GetSortKey().IsReversed());

    // The route's cancel asks first; the agreed popup posts the removal and
    // the row leaves once it ran.
    auto* row = dynamic_cast<CTradeRouteEntry*>(routes->GetRows().front());
    ASSERT_NE(row, nullptr);
    // The row finds its route when asked. The pointer is read before the removal runs and not
    // after it, because executing the command takes the route away.
    const CTradeRoute* route = row->FindRoute();
    ASSERT_NE(route, nullptr);
    const size_t popups = screen.GetPopupCount();
    Click(row->GetWindow()->GetButton("cancel"));
    ASSERT_EQ(screen.GetPopupCount(), popups + 1);
    auto* popup = dynamic_cast<CCancelTradeRoutePopup*>(screen.GetPopups().back().get());
    ASSERT_NE(popup, nullptr);
    popup->Agree();
    ASSERT_EQ(screen.posted.size(), 1u);
    // The removal names the route by its source province, and that is compared with the route of
    // the row that was clicked, so cancelling the wrong row would show here.
    const auto* remove = dynamic_cast<const CRemoveTradeRouteCommand*>(screen.posted.back().get());
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetSource(), route->GetSource()->GetId());
    ASSERT_TRUE(screen.posted.back()->IsValid());
    screen.posted.back()->Execute();
    // The row goes with this update and not with the click. The country's routes and the list's
    // rows must then both be one fewer.
    screen.Update();
    EXPECT_EQ(countTrading(), trading - 1);
    EXPECT_EQ(routes->GetRowCount(), trading - 1);
}
TEST_F(InGameCountryViewsTest, ANationsRowShowsItsRelationAndItsTiesInOrder)
{
    CTestInGameIdler& screen = Enter();
    // Another existing nation: fighting at the player's side, paying him
    // 2.5 a month, trading with him and open to his trade.
    CCountryTag other;
    // Index 0 serves as "none found yet", so the loop ends with the first existing nation that is
    // not the player's. Its tag comes from the database, so that it can be used as any other
    // country's.
    for (int32_t i = 0; i < GetCountryDatabase().GetCount() && other.GetIndex() == 0; ++i)
        if (i != PlayerTag().GetIndex() && GetCountryDatabase().GetCountry(i) != nullptr &&
            GetCountryDatabase().GetCountry(i)->Exists())
            other = GetCountryDatabase().GetTagAt(i);
    ASSERT_NE(other.GetIndex(), 0);
    CCountryRelation& relation = Player().GetRelation(other);
    relation.SetValue(CFixedPoint::FromThousandths(-900));
    relation.SetWarAlly(true);
    relation.SetTrading(true);
    relation.SetTradeAccess(true);
    relation.SetMilitaryAccess(false);
    // The sample world's alliance and its union or tribute are set aside and put back at the end.
    // With no alliance, the ties come from the values set here.
    CDiplomaticRelation* alliance = relation.GetAlliance();
    relation.SetAlliance(nullptr);
    // The tribute is a local object and the relation is given its address, so it has to be taken
    // out of the relation before this test returns. 2500 thousandths is the 2.5 a month seen in
    // the tooltip below.
    CTributeRelation tribute;
    tribute.SetParties(PlayerTag(), other, GetGameState()->GetDate());
    tribute.SetValue(CFixedPoint::FromThousandths(2500));
    CDiplomaticRelation* previous = relation.GetUnionOrTribute();
    relation.SetUnionOrTribute(&tribute);
    // The four ties add up to 71. The bits do not simply follow the kind numbers 3, 5, 7 and 8
    // that the row shows further down.
    EXPECT_EQ(GetTieMask(relation), 64 + 4 + 2 + 1);

    screen.ShowDomesticView(CDomesticView::DIPLOMACY);
    CDiplomaticView& view = View<CDiplomaticView>(screen, CDomesticView::DIPLOMACY);
    CNationEntry* row = nullptr;
    for (CListEntry* entry : view.GetNationList()->GetRows())
        if (auto* nation = dynamic_cast<CNationEntry*>(entry); nation->GetNation().GetIndex() == other.GetIndex())
            row = nation;
    ASSERT_NE(row, nullptr);
    // -0.9 shows as 0 (toward zero).
    EXPECT_EQ(row->GetWindow()->GetInstantTextBox("relation")->GetText(), "0");
    std::vector<int32_t> kinds;
    for (const CNationTieEntry* tie : row->GetTies())
        kinds.push_back(tie->GetKind());
    EXPECT_EQ(kinds, (std::vector<int32_t>{3, 5, 7, 8}));
    // The second tie in the order 3, 5, 7, 8 is kind 5, the tribute, and the tooltip's header
    // confirms that.
    const CNationTieEntry* paying = row->GetTies()[1];
    const CTooltipText tip = paying->GetTooltip();
    EXPECT_EQ(tip.GetHeader(), ingametest::Text("TIE_PAYING_TRIBUTE"));
    // Split for the same reason as the relation's text: the digit 2 right after the escape would
    // otherwise be read as part of it.
    EXPECT_EQ(tip.GetBody(), "\xA4" "2.5");
    // Asked through the view, the icon's row answers.
    const CWidget* icon = paying->GetWindow()->GetIcon("tie_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(view.GetTooltip(*icon).GetHeader(), tip.GetHeader());

    // The ties order puts the most tied first once descending.
    Click(view.GetWindow()->GetWindow("nation_list")->GetButton("sortbutton_ties"));
    ASSERT_FALSE(view.GetNationList()->GetRows().empty());
    EXPECT_EQ(dynamic_cast<CNationEntry*>(view.GetNationList()->GetRows().front())->GetNation().GetIndex(),
              other.GetIndex());
    // The views are hidden first, so that none is showing the local tribute when it is taken out
    // of the relation.
    screen.HideDomesticViews();
    relation.SetUnionOrTribute(previous);
    relation.SetAlliance(alliance);
}

// The tax row tells how many of the country's people are slaves; a route
// of some years tells its stable-trade bonus in whole per cent.
TEST_F(InGameCountryViewsTest, TheTaxAndStableTradeTooltipsShowTheirFigures)
{
    CTestInGameIdler& screen = Enter();
    const std::vector<int32_t> owned(Player().GetOwnedProvinces().begin(), Player().GetOwnedProvinces().end());
    ASSERT_FALSE(owned.empty());
    // The numbers are thousandths, and the text counts the slaves against everyone: 10.0 of 30.0 +
    // 10.0 gives 25.0%, and 1.0 of 3.0 gives 33.3%. The last case has no slaves at all and still
    // shows a full line.
    const struct
    {
        int32_t citizens, slaves;
        const char* text;
    } taxes[] = {
        {30000, 10000, "10.0 of 40.0 people are slaves (25.0%)"},
        {2000, 1000, "1.0 of 3.0 people are slaves (33.3%)"},
        {5000, 0, "0.0 of 5.0 people are slaves (0.0%)"},
    };
    // All three kinds of population are emptied in every owned province before the case's people
    // are added, so nothing of the sample world or of the previous case is counted. Kind 0 takes
    // the citizens and kind 2 the slaves.
    for (const auto& c : taxes) {
        // The whole population in the first province.
        for (const int32_t index : owned)
            for (int32_t kind = 0; kind < 3; ++kind)
                GetGameState()->GetProvince(index)->SetPopulation(kind, CFixedPoint());
        CProvince& first = *GetGameState()->GetProvince(owned.front());
        first.SetPopulation(0, CFixedPoint::FromThousandths(c.citizens));
        first.SetPopulation(2, CFixedPoint::FromThousandths(c.slaves));
        screen.HideDomesticViews();
        screen.ShowDomesticView(CDomesticView::ECONOMY);
        CEconomyView& view = View<CEconomyView>(screen, CDomesticView::ECONOMY);
        const CBudgetEntry* tax = nullptr;
        // The tax row is found by its category, 0, and not by its place in the income list.
        for (CListEntry* row : view.GetWindow()->GetWindow("income_section")->GetListBox("income_list")->GetRows())
            if (auto* entry = dynamic_cast<CBudgetEntry*>(row); entry != nullptr && entry->GetCategory() == 0)
                tax = entry;
        ASSERT_NE(tax, nullptr);
        // Only the beginning of the header is compared; further lines may follow the slaves'
        // share.
        EXPECT_EQ(tax->GetTooltip().GetHeader().rfind(c.text, 0), 0u) << tax->GetTooltip().GetHeader();
    }

    CProvince& capital = *Player().GetCapitalProvince();
    const std::vector<CProvince*> targets = CTradeRouteDialog::FindTargets(capital, PlayerTag());
    ASSERT_FALSE(targets.empty());
    GetTradeManager().CreateRoute(capital, *targets.front(), true);
    screen.HideDomesticViews();
    screen.ShowDomesticView(CDomesticView::ECONOMY);
    CEconomyView& view = View<CEconomyView>(screen, CDomesticView::ECONOMY);
    CListBox* routes = view.GetWindow()->GetWindow("trade")->GetListBox("list_traderoutes");
    ASSERT_GT(routes->GetRowCount(), 0);
    auto* row = dynamic_cast<CTradeRouteEntry*>(routes->GetRows().front());
    ASSERT_NE(row, nullptr);
    const CTradeRoute* route = row->FindRoute();
    ASSERT_NE(route, nullptr);
    CWidget* income = row->GetWindow()->GetInstantTextBox("income");
    ASSERT_NE(income, nullptr);
    // The game's date is moved in the loop below and set back to this one at the end.
    const CDate today = GetGameState()->GetDate();
    // A year's trade adds 0.010.
    const struct
    {
        int32_t years;
        const char* shown;
    } bonuses[] = {{0, nullptr}, {1, "1"}, {5, "5"}, {12, "12"}};
    // Each case counts from the day the route was set up, so the years do not add up from one case
    // to the next. At 0.010 a year, 5 years make 0.050, shown as 5%; 12 years still give 12%, and
    // a route of no full year has no header at all.
    for (const auto& c : bonuses) {
        CDate later = route->GetSetUpDate();
        later.SetYear(later.GetYear() + c.years);
        GetGameState()->SetDate(later);
        const std::string header = row->GetTooltip(*income).GetHeader();
        if (c.shown == nullptr)
            EXPECT_TRUE(header.empty()) << header;
        else
            EXPECT_EQ(header, ingametest::Text("STABLE_TRADE") + ": \xA7G+" + c.shown + "%\xA7W") << c.years;
    }
    GetGameState()->SetDate(today);
}

// The ties of a row in their order, and the mask the ties sort weighs.
TEST_F(InGameCountryViewsTest, ANationsTiesShowInOrderAndWeighTheirBits)
{
    CTestInGameIdler& screen = Enter();
    CCountryTag other;
    for (int32_t i = 0; i < GetCountryDatabase().GetCount() && other.GetIndex() == 0; ++i)
        if (i != PlayerTag().GetIndex() && GetCountryDatabase().GetCountry(i) != nullptr &&
            GetCountryDatabase().GetCountry(i)->Exists())
            other = GetCountryDatabase().GetTagAt(i);
    ASSERT_NE(other.GetIndex(), 0);
    CCountryRelation& relation = Player().GetRelation(other);
    CDiplomaticRelation* alliance = relation.GetAlliance();
    relation.SetAlliance(nullptr);
    CDiplomaticRelation* union_ = relation.GetUnionOrTribute();
    relation.SetUnionOrTribute(nullptr);
    // Only the address of this war goes into the relation. It is a local object, so the relation
    // must be cleared of it before the test ends.
    CWar war;
    // War weighs 128, trading 2 and access to the player's trade 1. War with trading gives 130,
    // trading with access gives 3. The kinds are the row's view of the same ties, in rising order.
    const struct
    {
        bool atWar, trading, access;
        std::vector<int32_t> kinds;
        int32_t mask;
    } cases[] = {
        {true, true, false, {1, 7}, 130},
        {true, false, false, {1}, 128},
        {false, true, true, {7, 8}, 3},
        {false, false, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Every tie that could add to the mask is written in each round, the unused ones as false,
        // so nothing is left from the case before.
        relation.SetWar(c.atWar ? &war : nullptr);
        relation.SetWarAlly(false);
        relation.SetMilitaryAccess(false);
        relation.SetTrading(c.trading);
        relation.SetTradeAccess(c.access);
        // The mask is checked on the relation itself before the view is opened, which tells a
        // wrong weight apart from a wrong row.
        EXPECT_EQ(GetTieMask(relation), c.mask);
        screen.HideDomesticViews();
        screen.ShowDomesticView(CDomesticView::DIPLOMACY);
        CDiplomaticView& view = View<CDiplomaticView>(screen, CDomesticView::DIPLOMACY);
        const CNationEntry* row = nullptr;
        for (CListEntry* entry : view.GetNationList()->GetRows())
            if (auto* nation = dynamic_cast<CNationEntry*>(entry); nation->GetNation().GetIndex() == other.GetIndex())
                row = nation;
        ASSERT_NE(row, nullptr);
        std::vector<int32_t> kinds;
        for (const CNationTieEntry* tie : row->GetTies())
            kinds.push_back(tie->GetKind());
        EXPECT_EQ(kinds, c.kinds);
    }
    screen.HideDomesticViews();
    // The local war leaves the relation before it is destroyed, and the sample world's own
    // alliance and union or tribute go back in.
    relation.SetWar(nullptr);
    relation.SetAlliance(alliance);
    relation.SetUnionOrTribute(union_);
}

} // namespace

// The country's values as a player reaches them: the overview shows the
// state religion, the reputation and the culture, the military view both
// moralities and the economy view the tax line; resting on each gives its
// explanation through the screen's tooltip dispatch.
TEST_F(InGameCountryViewsTest, TheCountrysValuesExplainThemselvesWhereThePlayerSeesThem)
{
    CTestInGameIdler& screen = Enter();
    Player().GetLedger().Reset();
    // Says how to reach one value: the top bar button, the view it opens, the element to rest on
    // and the tooltip to expect. The expected texts are built with the table, before any view is
    // opened, so nothing in the loop may change the country's values.
    struct SCase
    {
        const char* openButton;
        int32_t view;
        const char* element;
        CTooltipText expected;
    };
    const SCase cases[] = {
        {"icon_topbar_nation", CDomesticView::OVERVIEW, "overview_religion_icon", tooltips::StateReligion(Player())},
        {"icon_topbar_nation", CDomesticView::OVERVIEW, "domestictext_reputation", tooltips::Reputation(Player(), true)},
        {"icon_topbar_nation", CDomesticView::OVERVIEW, "label_reputation", tooltips::Reputation(Player(), false)},
        {"icon_topbar_nation", CDomesticView::OVERVIEW, "domestictext_culture", tooltips::PrimaryCulture(Player())},
        {"icon_topbar_military", CDomesticView::MILITARY, "domestic_military_morale_value",
         tooltips::MoraleValue(Player(), false)},
        {"icon_topbar_military", CDomesticView::MILITARY, "domestic_military_morale_value_naval",
         tooltips::MoraleValue(Player(), true)},
        {"icon_topbar_economy", CDomesticView::ECONOMY, "domestictext_taxes_modifier", tooltips::TaxLine(Player())},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.element);
        CDomesticView* view = screen.GetDomesticView(test.view);
        ASSERT_NE(view, nullptr);
        // The button toggles its view.
        if (!view->IsShown()) {
            CButton* open = screen.GetHudWindow()->GetButton(test.openButton);
            // Some of the top bar's buttons stand directly in the window and others, such as the
            // nation's, inside its toolpane, so the second place is tried when the first has none.
            Click(open != nullptr ? open : screen.GetHudWindow()->GetWindow("toolpane")->GetButton(test.openButton));
        }
        ASSERT_TRUE(view->IsShown());
        // The elements are of different kinds, so three lookups are tried in turn: the general
        // one, then the icons, then the instant text boxes. The first that finds the name is used.
        CWidget* element = view->GetWindow()->FindElement(test.element);
        if (element == nullptr)
            element = view->GetWindow()->GetIcon(test.element);
        if (element == nullptr)
            element = view->GetWindow()->GetInstantTextBox(test.element);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->IsShown());
        const CTooltipText tooltip = screen.GetTooltip(*element);
        // Checked apart from the comparison below, which two empty headers would also pass.
        EXPECT_FALSE(tooltip.GetHeader().empty());
        EXPECT_EQ(tooltip.GetHeader(), test.expected.GetHeader());
        EXPECT_EQ(tooltip.GetBody(), test.expected.GetBody());
    }
    // The figures stand beside their names.
    const CFixedWindow* overview = screen.GetDomesticView(CDomesticView::OVERVIEW)->GetWindow();
    // The figure on the view is the header of the tooltip built with false, the one expected over
    // label_reputation; the explanation over the figure itself is built with true.
    EXPECT_EQ(overview->GetInstantTextBox("domestictext_reputation")->GetText(),
              tooltips::Reputation(Player(), false).GetHeader());
    EXPECT_EQ(overview->GetInstantTextBox("domestictext_culture")->GetText(),
              Player().GetPrimaryCulture().GetLocalisedName());
    const CFixedWindow* military = screen.GetDomesticView(CDomesticView::MILITARY)->GetWindow();
    EXPECT_EQ(military->GetInstantTextBox("domestic_military_morale_value")->GetText(),
              tooltips::MoraleValue(Player(), false).GetHeader());
    const CFixedWindow* economy = screen.GetDomesticView(CDomesticView::ECONOMY)->GetWindow();
    // The tooltip's header ends its tax line with a line break that the text box does not have, so
    // it is added before comparing.
    EXPECT_EQ(economy->GetInstantTextBox("domestictext_taxes_modifier")->GetText() + "\n",
              tooltips::TaxLine(Player()).GetHeader());
}
