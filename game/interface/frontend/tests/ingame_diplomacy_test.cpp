// The diplomatic actions the player proposes, on the in-game screen of the
// sample world: the view toward a nation lists its actions with the envoy
// and the senate's vote, a row opens the action's dialog, the dialog's
// "AgreeButton" posts the action once and "DeclineButton" nothing; a view
// that goes while its dialog is open leaves the dialog finished; the
// dialogs that take a sum or a route.

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/barbarianactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/interface/diplomacy/diplomaticactiondialog.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/map/gamelink.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;
using ingametest::Text;

// The computer country the player addresses.
constexpr const char* OTHER = "WES";

class InGameDiplomacyTest : public InGameScreenTest
{
protected:
    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }

    // The view toward the other country, on the entered screen.
    std::unique_ptr<CDiplomaticActionView> OpenView(CTestInGameIdler& screen)
    {
        return std::make_unique<CDiplomaticActionView>(screen, PlayerTag(), Tag(OTHER), nullptr);
    }

    static CDiplomaticActionEntry* FindRow(const CDiplomaticActionView& view, int32_t keyword)
    {
        CListBox* list = view.GetActionList();
        if (list == nullptr)
            return nullptr;
        for (CListEntry* row : list->GetRows())
            if (auto* entry = dynamic_cast<CDiplomaticActionEntry*>(row);
                entry != nullptr && entry->GetAction().GetSaveKeyword() == keyword)
                return entry;
        return nullptr;
    }

    // The one action dialog among the screen's popups; null for none.
    static CDiplomaticActionDialog* OpenDialog(const CTestInGameIdler& screen)
    {
        CDiplomaticActionDialog* found = nullptr;
        for (CDialogInterface* popup : screen.GetTrackedPopups())
            if (auto* dialog = dynamic_cast<CDiplomaticActionDialog*>(popup)) {
                EXPECT_EQ(found, nullptr) << "a second action dialog";
                found = dialog;
            }
        return found;
    }

    static void Press(CPopupDialog* dialog, const char* button)
    {
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetWindow(), nullptr);
        CButton* found = dialog->GetWindow()->GetButton(button);
        ASSERT_NE(found, nullptr) << button;
        found->GetListeners().NotifyClick();
    }

    static size_t CountActionCommands(const CTestInGameIdler& screen)
    {
        size_t count = 0;
        for (const std::unique_ptr<CCommand>& command : screen.posted)
            if (dynamic_cast<const CDiplomaticActionCommand*>(command.get()) != nullptr)
                ++count;
        return count;
    }

    // The player's men who may go as envoy, in list order.
    std::vector<CCharacter*> Envoys() const
    {
        std::vector<CCharacter*> envoys;
        for (const CIdRef& member : Player().GetCharacters())
            if (auto* character = member.Get<CCharacter>(); character != nullptr && CanActAsEnvoy(*character, PlayerTag()))
                envoys.push_back(character);
        return envoys;
    }
};

TEST_F(InGameDiplomacyTest, TheViewListsTheActionsTowardTheNation)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    CFixedWindow* window = view->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTextBox("label_nation_name")->GetText(), Tag(OTHER).GetCountry()->GetName());
    EXPECT_EQ(view->GetTarget(), Tag(OTHER));
    // Every action the country offers toward the nation, in its order.
    std::vector<std::unique_ptr<CDiplomaticAction>> expected;
    Player().GetDiplomaticActions(expected, Tag(OTHER), view->GetProvince());
    ASSERT_FALSE(expected.empty());
    const std::vector<CListEntry*>& rows = view->GetActionList()->GetRows();
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t index = 0; index < rows.size(); ++index) {
        auto* row = dynamic_cast<CDiplomaticActionEntry*>(rows[index]);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->Matches(*expected[index])) << index;
        EXPECT_EQ(row->GetWindow()->GetButton("action_button")->GetText(), expected[index]->GetTitle());
    }
    // The sample player is a republic: each row shows the senate's vote.
    const CDiplomaticActionEntry* alliance = FindRow(*view, KEYWORD_ALLIANCEACTION);
    ASSERT_NE(alliance, nullptr);
    EXPECT_NE(alliance->GetSenateFrame(), SENATE_FRAME_NONE);
    // The envoy is named under the portrait.
    ASSERT_TRUE(view->GetEnvoy().IsValid());
    EXPECT_EQ(window->GetWindow("character_selection")->GetTextBox("name")->GetText(), view->GetEnvoy().GetName());
}

TEST_F(InGameDiplomacyTest, AnUnchangedListKeepsItsRowsAndAChangedOneIsRebuilt)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const std::vector<CListEntry*> before = view->GetActionList()->GetRows();
    view->Refresh();
    EXPECT_EQ(view->GetActionList()->GetRows(), before) << "the same actions keep their rows";
    // Another nation's actions: the list is made anew.
    CProvince* elsewhere = Tag("EAS").GetCountry()->GetCapitalProvince();
    ASSERT_NE(elsewhere, nullptr);
    view->SetTarget(elsewhere);
    EXPECT_EQ(view->GetTarget(), Tag("EAS"));
    std::vector<std::unique_ptr<CDiplomaticAction>> expected;
    Player().GetDiplomaticActions(expected, Tag("EAS"), elsewhere);
    EXPECT_EQ(view->GetActionList()->GetRows().size(), expected.size());
    EXPECT_NE(view->GetActionList()->GetRows(), before);
}

TEST_F(InGameDiplomacyTest, TheEnvoyIsTheMostCharismaticAndTheFirstOfEqualOnes)
{
    CTestInGameIdler& screen = Enter();
    const std::vector<CCharacter*> envoys = Envoys();
    ASSERT_GE(envoys.size(), 2u) << "the sample player needs two men who may go as envoy";
    for (CCharacter* character : envoys)
        character->SetCharisma(1);
    envoys[0]->SetCharisma(5);
    envoys[1]->SetCharisma(5);
    EXPECT_EQ(OpenView(screen)->GetEnvoy().GetId(), envoys[0]->GetId()) << "a tie keeps the first";
    envoys[1]->SetCharisma(6);
    EXPECT_EQ(OpenView(screen)->GetEnvoy().GetId(), envoys[1]->GetId());
}

TEST_F(InGameDiplomacyTest, AgreeSendsTheAllianceOnceAndDeclineNothing)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    CDiplomaticActionEntry* row = FindRow(*view, KEYWORD_ALLIANCEACTION);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->IsButtonEnabled());

    // Decline: the dialog goes, nothing is posted.
    row->OnClick();
    CDiplomaticActionDialog* dialog = OpenDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(view->GetOpenDialog(), dialog);
    EXPECT_EQ(dialog->GetWindow()->GetTextBox("character_name")->GetText(), view->GetEnvoy().GetName());
    EXPECT_FALSE(dialog->GetChanceText().empty()) << "an alliance rates the chance it is accepted";
    Press(dialog, "DeclineButton");
    EXPECT_EQ(view->GetOpenDialog(), nullptr);
    RunFrames(1);
    EXPECT_EQ(OpenDialog(screen), nullptr);
    EXPECT_EQ(CountActionCommands(screen), 0u);

    // Agree: one command with a copy of the request, dated today.
    row->OnClick();
    dialog = OpenDialog(screen);
    ASSERT_NE(dialog, nullptr);
    const CDiplomaticAction* own = &dialog->GetAction();
    Press(dialog, "AgreeButton");
    Press(dialog, "AgreeButton");
    ASSERT_EQ(CountActionCommands(screen), 1u) << "a second press sends nothing more";
    const auto& command = dynamic_cast<const CDiplomaticActionCommand&>(*screen.posted.back());
    EXPECT_NE(&command.GetAction(), own);
    EXPECT_EQ(command.GetAction().GetSaveKeyword(), KEYWORD_ALLIANCEACTION);
    EXPECT_EQ(command.GetAction().GetType(), ACTION_REQUEST);
    EXPECT_EQ(command.GetAction().GetDate(), GetToday());
    EXPECT_EQ(command.GetAction().GetRecipient(), Tag(OTHER));
    EXPECT_EQ(command.GetAction().GetCharacterRef().GetId(), view->GetEnvoy().GetId());
    EXPECT_TRUE(screen.IsDiplomacyRefreshPending());
    RunFrames(1);
    EXPECT_EQ(OpenDialog(screen), nullptr);
    EXPECT_FALSE(screen.IsDiplomacyRefreshPending());
}

TEST_F(InGameDiplomacyTest, AViewThatGoesFirstLeavesItsDialogFinished)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    CDiplomaticActionEntry* row = FindRow(*view, KEYWORD_ALLIANCEACTION);
    ASSERT_NE(row, nullptr);
    row->OnClick();
    CDiplomaticActionDialog* dialog = OpenDialog(screen);
    ASSERT_NE(dialog, nullptr);
    view.reset();
    EXPECT_EQ(dialog->GetActionOwner(), nullptr);
    EXPECT_TRUE(screen.IsDiplomacyRefreshPending()) << "the refresh waits for the next frame";
    // The dialog is deleted at the next frame without a word to its owner.
    RunFrames(1);
    EXPECT_EQ(OpenDialog(screen), nullptr);
    EXPECT_EQ(CountActionCommands(screen), 0u);
}

TEST_F(InGameDiplomacyTest, TheDefaultDialogClosesOnceItsEnvoyIsGone)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    FindRow(*view, KEYWORD_ALLIANCEACTION)->OnClick();
    CDiplomaticActionDialog* dialog = OpenDialog(screen);
    ASSERT_NE(dialog, nullptr);
    auto* envoy = FindObjectById<CCharacter>(dialog->GetAction().GetCharacterRef().GetId());
    ASSERT_NE(envoy, nullptr);
    envoy->SetDeathDate(GetToday());
    RunFrames(1);
    EXPECT_EQ(OpenDialog(screen), nullptr);
    EXPECT_EQ(view->GetOpenDialog(), nullptr);
    EXPECT_EQ(CountActionCommands(screen), 0u);
}

TEST_F(InGameDiplomacyTest, ATributeIsAtLeastATenthAndAPayoffOfNothingCannotBeSent)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const CCharacter& envoy = view->GetEnvoy();
    const CIdRef ref(envoy.GetId(), envoy.GetName());

    // The player's averaged income is still nothing at the start: the
    // tribute offered is the least one, 0.100.
    ASSERT_EQ(Player().GetAveragedIncome().GetThousandths(), 0);
    COfferTributeAction offer(ref, PlayerTag(), Tag(OTHER), GetToday(), CFixedPoint());
    auto tribute = std::make_unique<CTributeDialog>(screen, offer, envoy, view.get());
    CTributeDialog* shown = tribute.get();
    EXPECT_NE(shown->GetWindow()->GetTextBox("Description")->GetText().find("0.000"), std::string::npos);
    screen.AddOfferPopup(std::move(tribute));
    RunFrames(1);
    EXPECT_EQ(shown->GetAmount().GetThousandths(), CTributeDialog::MINIMUM_TRIBUTE);
    EXPECT_NE(shown->GetWindow()->GetTextBox("Description")->GetText().find("0.100"), std::string::npos);
    EXPECT_FALSE(shown->GetAgreeButton()->IsDisabled());
    Press(shown, "AgreeButton");
    ASSERT_EQ(CountActionCommands(screen), 1u);
    const auto& sent = dynamic_cast<const CTributeAction&>(
        dynamic_cast<const CDiplomaticActionCommand&>(*screen.posted.back()).GetAction());
    EXPECT_EQ(sent.GetTribute().GetThousandths(), CTributeDialog::MINIMUM_TRIBUTE);

    // An empty treasury pays off nothing: the button stays disabled from
    // the first frame, whatever the slider says.
    Player().SetTreasury(CFixedPoint());
    CBarbarianPayoffAction payoff(ref, PlayerTag(), Tag("BAR"), GetToday(), CFixedPoint());
    auto dialog = std::make_unique<CBarbarianPayoffDialog>(screen, payoff, envoy, view.get());
    CBarbarianPayoffDialog* open = dialog.get();
    screen.AddOfferPopup(std::move(dialog));
    RunFrames(1);
    EXPECT_EQ(open->GetAmount().GetThousandths(), 0);
    EXPECT_TRUE(open->GetAgreeButton()->IsDisabled());
    // Money in the treasury and the slider at half: half of it.
    Player().SetTreasury(CFixedPoint::FromThousandths(12000));
    open->GetWindow()->GetScrollbar("tribute_slider")->SetValue(50000, false);
    RunFrames(1);
    EXPECT_EQ(open->GetAmount().GetThousandths(), 6000);
    EXPECT_FALSE(open->GetAgreeButton()->IsDisabled());
    // Spent again: disabled again.
    Player().SetTreasury(CFixedPoint::FromThousandths(-2000));
    RunFrames(1);
    EXPECT_LT(open->GetAmount().GetThousandths(), 0);
    EXPECT_TRUE(open->GetAgreeButton()->IsDisabled());
}
} // namespace
