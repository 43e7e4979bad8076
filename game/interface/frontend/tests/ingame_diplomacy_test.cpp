// The diplomatic actions the player proposes, on the in-game screen of the
// sample world: the view toward a nation lists its actions with the envoy
// and the senate's vote, a row opens the action's dialog, the dialog's
// "AgreeButton" posts the action once and "DeclineButton" nothing; a view
// that goes while its dialog is open leaves the dialog finished; the
// dialogs that take a sum or a route.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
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
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/intrigueactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/province.h"
#include "game/interface/domestic/domesticview.h"
#include "game/interface/domestic/diplomaticview.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/military/hordes.h"
#include "game/interface/diplomacy/diplomaticactiondialog.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/domestic/diplomaticview.h"
#include "game/interface/ingame/selection.h"
#include "game/render/mapcamera.h"
#include "game/definitions/government.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "engine/platform/strings.h"
#include "game/map/gamelink.h"
#include "game/state/gamestate.h"
#include "game/render/portrait.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <functional>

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

    // The entered screen, the republic's men free to go as envoys.
    CTestInGameIdler& Enter()
    {
        CTestInGameIdler& screen = InGameScreenTest::Enter();
        FreePlayersMenOfTheirParties();
        return screen;
    }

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

    // The diplomacy view shown through the screen with the nation chosen,
    // as the player opens it; null when it is missing.
    static CDiplomaticView* ShowDiplomacyOn(CTestInGameIdler& screen, const CCountryTag& nation)
    {
        screen.ShowDomesticView(CDomesticView::DIPLOMACY);
        auto* diplomacy = dynamic_cast<CDiplomaticView*>(screen.GetDomesticView(CDomesticView::DIPLOMACY));
        if (diplomacy != nullptr)
            diplomacy->ShowNation(nation);
        return diplomacy;
    }

    // One frame of the screen (the main loop runs only once a test).
    static void Frame(CTestInGameIdler& screen) { screen.Update(); }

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
    // The sample republic's senate may stand against an alliance: the
    // button then stays disabled; the dialog is the factory's all the same.
    if (row->GetSenateFrame() == SENATE_FRAME_AGAINST) {
        EXPECT_FALSE(row->IsButtonEnabled());
    }

    // Decline: the dialog goes, nothing is posted.
    row->OnClick();
    CDiplomaticActionDialog* dialog = OpenDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(view->GetOpenDialog(), dialog);
    EXPECT_EQ(dialog->GetWindow()->GetTextBox("character_name")->GetText(), view->GetEnvoy().GetName());
    EXPECT_FALSE(dialog->GetChanceText().empty()) << "an alliance rates the chance it is accepted";
    Press(dialog, "DeclineButton");
    EXPECT_EQ(view->GetOpenDialog(), nullptr);
    Frame(screen);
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
    Frame(screen);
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
    Frame(screen);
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
    Frame(screen);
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

    // The player offers a tribute: a tenth of its averaged income (the
    // slider's start) is below the least tribute, 0.100, which it becomes.
    const int32_t income = Player().GetAveragedIncome().GetThousandths();
    ASSERT_GT(income, 0);
    ASSERT_LT(income, 1000);
    COfferTributeAction offer(ref, PlayerTag(), Tag(OTHER), GetToday(), CFixedPoint());
    auto tribute = std::make_unique<CTributeDialog>(screen, offer, envoy, view.get());
    CTributeDialog* shown = tribute.get();
    EXPECT_NE(shown->GetWindow()->GetTextBox("Description")->GetText().find("0.000"), std::string::npos);
    screen.AddOfferPopup(std::move(tribute));
    Frame(screen);
    EXPECT_EQ(shown->GetAmount().GetThousandths(), CTributeDialog::MINIMUM_TRIBUTE);
    EXPECT_NE(shown->GetWindow()->GetTextBox("Description")->GetText().find("0.100"), std::string::npos);
    EXPECT_FALSE(shown->GetAgreeButton()->IsDisabled());
    // The whole income.
    shown->GetWindow()->GetScrollbar("tribute_slider")->SetValue(100000, false);
    Frame(screen);
    EXPECT_EQ(shown->GetAmount().GetThousandths(), income);
    EXPECT_NE(shown->GetWindow()->GetTextBox("Description")->GetText().find(FixedPointToStringFixed(income, 3)),
              std::string::npos);
    Press(shown, "AgreeButton");
    ASSERT_EQ(CountActionCommands(screen), 1u);
    const auto& sent = dynamic_cast<const CTributeAction&>(
        dynamic_cast<const CDiplomaticActionCommand&>(*screen.posted.back()).GetAction());
    EXPECT_EQ(sent.GetTribute().GetThousandths(), income);

    // An empty treasury pays off nothing: the button stays disabled from
    // the first frame, whatever the slider says.
    Player().SetTreasury(CFixedPoint());
    CBarbarianPayoffAction payoff(ref, PlayerTag(), Tag("BAR"), GetToday(), CFixedPoint());
    auto dialog = std::make_unique<CBarbarianPayoffDialog>(screen, payoff, envoy, view.get());
    CBarbarianPayoffDialog* open = dialog.get();
    screen.AddOfferPopup(std::move(dialog));
    Frame(screen);
    EXPECT_EQ(open->GetAmount().GetThousandths(), 0);
    EXPECT_TRUE(open->GetAgreeButton()->IsDisabled());
    // Money in the treasury and the slider at half: half of it.
    Player().SetTreasury(CFixedPoint::FromThousandths(12000));
    open->GetWindow()->GetScrollbar("tribute_slider")->SetValue(50000, false);
    Frame(screen);
    EXPECT_EQ(open->GetAmount().GetThousandths(), 6000);
    EXPECT_FALSE(open->GetAgreeButton()->IsDisabled());
    // Spent again: disabled again.
    Player().SetTreasury(CFixedPoint::FromThousandths(-2000));
    Frame(screen);
    EXPECT_LT(open->GetAmount().GetThousandths(), 0);
    EXPECT_TRUE(open->GetAgreeButton()->IsDisabled());
}

// The barbarians' shield on the toolpane: it shows their flag, waits for a
// province of the player's that a horde holds, and then opens the
// diplomacy view toward them over that province, whose actions are the
// barbarians'.
TEST_F(InGameDiplomacyTest, TheBarbariansShieldOpensTheirDiplomacyOverAProvinceAHordeHolds)
{
    CTestInGameIdler& screen = Enter();
    CFixedWindow* right = screen.GetHudWindow()->GetWindow("toolpane_right");
    ASSERT_NE(right, nullptr);
    CIcon* shield = right->GetIcon(CInGameIdler::BARBARIAN_DIPLOMACY_BUTTON);
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->GetIndex(), Tag("BAR").GetIndex());
    CProvince& capital = *Player().GetCapitalProvince();
    auto horde = std::make_unique<CHorde>();
    scripttest::ReadText(*horde, "provinces = { " + std::to_string(capital.GetId()) + " }\n");
    GetHordes()->AddHorde(std::move(horde));
    // Each condition in turn: the province selected, held by the
    // barbarians, no envoy of the player's to them on his way back.
    struct SStep
    {
        const char* what;
        std::function<void()> change;
        bool enabled;
    };
    const SStep steps[] = {
        {"nothing selected", [] {}, false},
        {"the capital selected", [&] { screen.SelectProvince(capital); }, false},
        {"the barbarians hold it", [&] { capital.SetController(Tag("BAR"), GetToday(), false); }, true},
        {"an envoy to them is away", [&] { Player().StartDiplomatCooldown(Tag("BAR").GetIndex(), GetToday()); },
         false},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        screen.Update();
        EXPECT_EQ(shield->IsDisabled(), !step.enabled);
    }
    // A click opens the diplomacy view toward them; its action view meets
    // the barbarians over the capital.
    shield->GetListeners().NotifyClick();
    EXPECT_EQ(screen.GetCurrentViewIndex(), CDomesticView::DIPLOMACY);
    auto* view = dynamic_cast<CDiplomaticView*>(screen.GetDomesticView(CDomesticView::DIPLOMACY));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(view->GetSelectedNation(), Tag("BAR"));
    view->OnDiplomaticAction();
    ASSERT_NE(view->GetActionView(), nullptr);
    EXPECT_EQ(view->GetActionView()->GetTarget(), Tag("BAR"));
    // Without a selected province the shield does nothing.
    view->Hide();
    screen.ClearSelection();
    shield->GetListeners().NotifyClick();
    EXPECT_FALSE(view->IsShown());
}

TEST_F(InGameDiplomacyTest, ARouteGoneUnderTheCancelDialogIsDroppedAndCannotBeSent)
{
    CTestInGameIdler& screen = Enter();
    // A route from a province of the player to one of another country.
    CTradeRoute* route = nullptr;
    CGameState* game = GetGameState();
    for (int32_t a = 1; a < game->GetProvinceCount() && route == nullptr; ++a)
        for (int32_t b = 1; b < game->GetProvinceCount() && route == nullptr; ++b) {
            CProvince* from = game->GetProvince(a);
            CProvince* to = game->GetProvince(b);
            if (from == nullptr || to == nullptr || from->GetOwner() != PlayerTag() || to->GetOwner() == PlayerTag() ||
                to->GetOwner().GetIndex() == 0 || !GetTradeManager().CanCreateRoute(*from, *to))
                continue;
            GetTradeManager().CreateRoute(*from, *to, true);
            route = CCancelTradeRouteDialog::FindRoute(from->GetId(), to->GetId());
        }
    ASSERT_NE(route, nullptr) << "the sample player can open no trade route";
    ASSERT_TRUE(route->IsValid());
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const CCharacter& envoy = view->GetEnvoy();
    CTradeRouteAction cancel(CIdRef(envoy.GetId(), envoy.GetName()), PlayerTag(), route->GetDestination()->GetOwner(),
                             GetToday(), nullptr, nullptr);
    cancel.SetValue(false);
    auto made = std::make_unique<CCancelTradeRouteDialog>(screen, cancel, envoy, view.get());
    CCancelTradeRouteDialog* dialog = made.get();
    screen.AddOfferPopup(std::move(made));
    Frame(screen);
    ASSERT_EQ(dialog->GetRows().size(), 1u);
    EXPECT_TRUE(dialog->GetAgreeButton()->IsDisabled()) << "no route is chosen yet";
    CFixedWindow* row = dialog->GetRows().front().entry->GetWindow();
    EXPECT_EQ(row->GetButton("province_from")->GetText(), route->GetSource()->GetName());
    EXPECT_EQ(row->GetButton("province_to")->GetText(), route->GetDestination()->GetName());

    // Either end picks the route.
    dialog->OnRouteClicked(row->GetButton("province_to"));
    Frame(screen);
    const auto& chosen = dynamic_cast<const CTradeRouteAction&>(dialog->GetAction());
    EXPECT_EQ(chosen.GetFrom(), route->GetSource());
    EXPECT_EQ(chosen.GetTo(), route->GetDestination());
    // Sent unless the republic's senate stands against it.
    EXPECT_EQ(dialog->GetAgreeButton()->IsDisabled(), !chosen.CanSend());

    // The route goes while the dialog is open: a click on its row finds
    // nothing, the row is dropped and the button disabled.
    CWidget* stale = row->GetButton("province_from");
    GetTradeManager().RemoveRoute(*route);
    dialog->OnRouteClicked(stale);
    EXPECT_TRUE(dialog->GetRows().empty());
    Frame(screen);
    EXPECT_EQ(chosen.GetFrom(), nullptr);
    EXPECT_TRUE(dialog->GetAgreeButton()->IsDisabled());
    Press(dialog, "DeclineButton");
    Frame(screen);
    EXPECT_EQ(CountActionCommands(screen), 0u);
}

TEST_F(InGameDiplomacyTest, TheViewAndTheDialogOfAnAlliance)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    FindRow(*view, KEYWORD_ALLIANCEACTION)->OnClick();
    ASSERT_NE(OpenDialog(screen), nullptr);
    Frame(screen);
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {714, 110, 308, 448}, "ingame_diplomatic_actions", 8, 40);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {312, 220, 400, 250}, "ingame_alliance_proposal", 8, 40);
}

// The window as the diplomacy view opens it on a nation: the screen's
// tooltips reach its envoy, its rows and their senate votes; with no man who
// may go, the envoy's place says so, every row is disabled, and the
// portrait and the rows say why. A stored picture of the window without an
// envoy (the one with an envoy is the alliance's above).
TEST_F(InGameDiplomacyTest, TheWindowSaysWhyNoActionCanBeSentWithoutAnEnvoy)
{
    CTestInGameIdler& screen = Enter();
    CDiplomaticView* diplomacy = ShowDiplomacyOn(screen, Tag(OTHER));
    ASSERT_NE(diplomacy, nullptr);
    const auto open = [&] {
        diplomacy->OnDiplomaticAction();
        CDiplomaticActionView* view = diplomacy->GetActionView();
        EXPECT_NE(view, nullptr);
        return view;
    };
    const auto portraitOf = [](const CDiplomaticActionView& view) -> CIcon& {
        return *view.GetWindow()->GetWindow("character_selection")->GetIcon("envoy_portrait");
    };
    const auto buttonOf = [](const CDiplomaticActionEntry& row) -> CWidget& {
        return *row.GetWindow()->GetButton("action_button");
    };

    CDiplomaticActionView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetEnvoy().IsValid());
    EXPECT_EQ(screen.GetTooltip(portraitOf(*view)).GetHeader(), view->GetEnvoy().GetInfoText().GetHeader());
    const CDiplomaticActionEntry* alliance = FindRow(*view, KEYWORD_ALLIANCEACTION);
    ASSERT_NE(alliance, nullptr);
    EXPECT_NE(screen.GetTooltip(*alliance->GetWindow()->GetIcon("senate_approval")).GetHeader().find(
                  Text("SENATORS_IN_FAVOR")),
              std::string::npos);
    EXPECT_EQ(screen.GetTooltip(buttonOf(*alliance)).GetHeader().find(Text("DIP_BLOCKED_NO_ENVOY")),
              std::string::npos);

    for (CCharacter* character : Envoys())
        character->SetDeathDate(GetToday());
    view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GetEnvoy().IsValid());
    EXPECT_EQ(view->GetWindow()->GetWindow("character_selection")->GetTextBox("name")->GetText(),
              Text("NO_CHAR_AVAIL"));
    EXPECT_TRUE(portraitOf(*view).IsDisabled());
    EXPECT_NE(screen.GetTooltip(portraitOf(*view)).GetHeader().find(Text("DIP_NO_ENVOY_WHY")), std::string::npos);
    ASSERT_FALSE(view->GetActionList()->GetRows().empty());
    for (CListEntry* row : view->GetActionList()->GetRows()) {
        const auto& entry = dynamic_cast<const CDiplomaticActionEntry&>(*row);
        EXPECT_FALSE(entry.IsButtonEnabled()) << entry.GetAction().GetTitle();
        const std::string header = screen.GetTooltip(buttonOf(entry)).GetHeader();
        EXPECT_TRUE(header.starts_with(entry.GetAction().GetDescription())) << header;
        EXPECT_NE(header.find(Text("DIP_BLOCKED_NO_ENVOY")), std::string::npos) << header;
    }

    // The window alone, as the alliance's picture shows it with an envoy.
    screen.HideDomesticViews();
    std::unique_ptr<CDiplomaticActionView> alone = OpenView(screen);
    Frame(screen);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, 1024);
    ExpectScreenshot(ReadInterfaceOverBlack(false), static_cast<uint32_t>(width), {714, 110, 308, 448},
                     "ingame_diplomatic_actions_no_envoy", 8, 40);
}

// When the envoy may no longer go (here he dies as a diplomat leaves for
// the nation), the window names the next man who may go at the next frame,
// and its rows take their state anew: they wait for the diplomat's return,
// each saying so.
TEST_F(InGameDiplomacyTest, TheNextEnvoyTakesTheWindowWhenTheLastOneMayNoLongerGo)
{
    CTestInGameIdler& screen = Enter();
    CDiplomaticView* diplomacy = ShowDiplomacyOn(screen, Tag(OTHER));
    ASSERT_NE(diplomacy, nullptr);
    diplomacy->OnDiplomaticAction();
    CDiplomaticActionView* view = diplomacy->GetActionView();
    ASSERT_NE(view, nullptr);
    ASSERT_GE(Envoys().size(), 2u);
    const CId first = view->GetEnvoy().GetId();
    // A row the senate lets the player send.
    int32_t sendable = 0;
    for (CListEntry* row : view->GetActionList()->GetRows())
        if (const auto& entry = dynamic_cast<const CDiplomaticActionEntry&>(*row); sendable == 0 && entry.IsButtonEnabled())
            sendable = entry.GetAction().GetSaveKeyword();
    ASSERT_NE(sendable, 0);
    FindObjectById<CCharacter>(first)->SetDeathDate(GetToday());
    Player().StartDiplomatCooldown(Tag(OTHER).GetIndex(), GetToday());
    Frame(screen);
    ASSERT_EQ(diplomacy->GetActionView(), view);
    ASSERT_TRUE(view->GetEnvoy().IsValid());
    EXPECT_NE(view->GetEnvoy().GetId(), first);
    EXPECT_EQ(view->GetWindow()->GetWindow("character_selection")->GetTextBox("name")->GetText(),
              view->GetEnvoy().GetName());
    const CDiplomaticActionEntry* row = FindRow(*view, sendable);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->IsButtonEnabled());
    const std::string blocked = Text("DIP_BLOCKED_COOLDOWN");
    EXPECT_NE(row->GetBlockedReason().find(blocked.substr(0, blocked.find('$'))), std::string::npos)
        << row->GetBlockedReason();
}

// An action's tooltip stands beside the window, level with its row, so that
// it hides none of the actions below: right of it, or left of it where the
// window reaches the screen's right edge (as at 1024 x 768).
TEST_F(InGameDiplomacyTest, AnActionsTooltipStandsBesideTheListLevelWithItsRow)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const CButton& close = *view->GetWindow()->GetButton("cancel_button");
    const int32_t left = close.GetScreenPosition().x - close.GetPosition().x;
    const int32_t right = left + view->GetWindow()->GetSize().x;
    const CPoint screenSize{static_cast<int32_t>(screen.GetGui().GetResolution().first),
                            static_cast<int32_t>(screen.GetGui().GetResolution().second)};
    for (int32_t keyword : {KEYWORD_ALLIANCEACTION, KEYWORD_DECLAREWAR}) {
        const CDiplomaticActionEntry* row = FindRow(*view, keyword);
        ASSERT_NE(row, nullptr);
        for (const CWidget* element : {static_cast<const CWidget*>(row->GetWindow()->GetButton("action_button")),
                                       static_cast<const CWidget*>(row->GetWindow()->GetIcon("senate_approval"))}) {
            CTooltipText tooltip = view->GetTooltip(*element);
            ASSERT_FALSE(tooltip.IsEmpty()) << keyword;
            screen.AnchorTooltip(tooltip, *element);
            const CPoint at = CIdler::PlaceTooltip(tooltip, {200, 40}, screenSize);
            if (right + 4 + 200 <= screenSize.x)
                EXPECT_GE(at.x, right) << keyword;
            else
                EXPECT_LE(at.x + 200, left) << keyword;
            EXPECT_EQ(at.y, element->GetScreenPosition().y) << keyword;
        }
    }
}

// A click or a turn of the wheel over the window of the actions never
// reaches the map below it, also where what the mouse is over does nothing
// with it (a row that cannot be sent, the senate's vote): no press on the
// map starts and the camera stays. Over the map the same starts a press and
// zooms.
TEST_F(InGameDiplomacyTest, AClickOrTheWheelOverTheWindowNeverReachesTheMap)
{
    CTestInGameIdler& screen = Enter();
    for (CCharacter* character : Envoys())
        character->SetDeathDate(GetToday());
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const CDiplomaticActionEntry* alliance = FindRow(*view, KEYWORD_ALLIANCEACTION);
    ASSERT_NE(alliance, nullptr);
    ASSERT_FALSE(alliance->IsButtonEnabled());
    guitest::CFakeMouse mouse;
    screen.SetContext(&mouse, m_application->GetKeyboard());
    Frame(screen);
    // A few pixels into the element from its corner.
    const auto inside = [](const CWidget& widget) {
        return CPoint{widget.GetScreenPosition().x + 8, widget.GetScreenPosition().y + 8};
    };
    // Between the nation's name and the envoy: the window's background.
    const CWidget& name = *view->GetWindow()->GetTextBox("label_nation_name");
    const CPoint overWindow{name.GetScreenPosition().x + 120, name.GetScreenPosition().y + 22};
    struct SCase
    {
        const char* what;
        CPoint at;
        bool reachesMap;
    };
    const SCase cases[] = {
        {"a row that cannot be sent", inside(*alliance->GetWindow()->GetButton("action_button")), false},
        {"the senate's vote", inside(*alliance->GetWindow()->GetIcon("senate_approval")), false},
        {"the window's background", overWindow, false},
        {"the map", {300, 400}, true},
    };
    for (const SCase& c : cases) {
        mouse.cursor = c.at;
        (void)screen.GetSelectionControl().Release();
        screen.GetInputEvents().PushBack(CGuiEvent(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT));
        Frame(screen);
        EXPECT_EQ(screen.GetSelectionControl().IsPressPending(), c.reachesMap) << c.what;
        (void)screen.GetSelectionControl().Release();

        const CMapCamera& camera = screen.GetMapCamera();
        const float before = Length(camera.GetEyePoint() - camera.GetTargetPoint());
        mouse.wheel = 1;
        screen.GetInputEvents().PushBack(CGuiEvent(&mouse, MOUSE_ACTION_WHEEL, MOUSE_BUTTON_WHEEL));
        Frame(screen);
        mouse.wheel = 0;
        const float after = Length(camera.GetEyePoint() - camera.GetTargetPoint());
        EXPECT_EQ(after < before, c.reachesMap) << c.what << ": " << before << " to " << after;
    }
    screen.SetContext(nullptr, nullptr);
}

// The wheel over the list of actions scrolls it, over a row's button as
// over the list between the rows, and never zooms the map.
TEST_F(InGameDiplomacyTest, TheWheelOverTheActionsScrollsTheirList)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    CListBox* list = view->GetActionList();
    ASSERT_NE(list, nullptr);
    CScrollbar* bar = list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(list->GetRowCount(), list->GetVisibleRows()) << "a list that scrolls";
    ASSERT_GT(bar->GetMaximum(), bar->GetMinimum());
    guitest::CFakeMouse mouse;
    screen.SetContext(&mouse, m_application->GetKeyboard());
    Frame(screen);
    const CListEntry* first = list->GetRows().front();
    ASSERT_TRUE(first->IsShown());
    const CButton* button = first->GetWindow()->GetButton("action_button");
    ASSERT_NE(button, nullptr);
    mouse.cursor = {button->GetScreenPosition().x + 8, button->GetScreenPosition().y + 8};
    Frame(screen);
    const CMapCamera& camera = screen.GetMapCamera();
    const float height = Length(camera.GetEyePoint() - camera.GetTargetPoint());
    const auto turn = [&](int32_t notches) {
        mouse.wheel = notches;
        screen.GetInputEvents().PushBack(CGuiEvent(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL));
        Frame(screen);
        mouse.wheel = 0;
    };
    const float top = bar->GetValue();
    turn(-1);
    EXPECT_GT(bar->GetValue(), top) << "toward the user: further down the list";
    turn(1);
    EXPECT_EQ(bar->GetValue(), top);
    EXPECT_EQ(Length(camera.GetEyePoint() - camera.GetTargetPoint()), height);
    screen.SetContext(nullptr, nullptr);
}

TEST_F(InGameDiplomacyTest, ATradeRouteIsProposedFromTheirProvinceToOurs)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const CCharacter& envoy = view->GetEnvoy();
    CTradeRouteAction offer(CIdRef(envoy.GetId(), envoy.GetName()), PlayerTag(), Tag(OTHER), GetToday(), nullptr,
                            nullptr);
    auto made = std::make_unique<CTradeRouteOfferDialog>(screen, offer, envoy, view.get());
    CTradeRouteOfferDialog* dialog = made.get();
    screen.AddOfferPopup(std::move(made));
    CFixedWindow* window = dialog->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetButton("AgreeButton"), nullptr) << "only the last page sends";
    CButton* next = window->GetButton("NextButton");
    CButton* back = window->GetButton("BackButton");
    Frame(screen);
    EXPECT_EQ(dialog->GetPage(), CTradeRouteOfferDialog::PAGE_PARTNER);
    EXPECT_TRUE(next->IsDisabled());
    EXPECT_TRUE(back->IsDisabled());
    ASSERT_GE(dialog->GetItems().size(), 2u) << "the partner needs two provinces with a free route";

    // The sort buttons: by goods, then by name up and down.
    CFixedWindow* list = window->GetWindow("province_list");
    list->GetButton("sortbutton_tradegoods")->GetListeners().NotifyClick();
    for (size_t i = 1; i < dialog->GetItems().size(); ++i)
        EXPECT_LE(dialog->GetItems()[i - 1].goods, dialog->GetItems()[i].goods);
    list->GetButton("sortbutton_name")->GetListeners().NotifyClick();
    for (size_t i = 1; i < dialog->GetItems().size(); ++i)
        EXPECT_LE(dialog->GetItems()[i - 1].name, dialog->GetItems()[i].name);
    list->GetButton("sortbutton_name")->GetListeners().NotifyClick();
    for (size_t i = 1; i < dialog->GetItems().size(); ++i)
        EXPECT_GE(dialog->GetItems()[i - 1].name, dialog->GetItems()[i].name);

    // Page 0: their province; page 1: one of ours the route can reach.
    const auto pick = [&]() -> CProvince* {
        const std::vector<CListEntry*>& rows = dialog->GetProvinceList()->GetRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (CButton* name = rows[i]->GetWindow()->GetButton("province_name"); !name->IsDisabled()) {
                dialog->OnProvinceClicked(name);
                return GetGameState()->GetProvince(dialog->GetItems()[i].provinceId);
            }
        return nullptr;
    };
    // The first of their provinces that one of ours can trade with; Back
    // returns to their list for the next.
    CProvince* theirs = nullptr;
    CProvince* ours = nullptr;
    const size_t partners = dialog->GetItems().size();
    for (size_t tried = 0; tried < partners && ours == nullptr; ++tried) {
        CButton* name = dialog->GetProvinceList()->GetRows()[tried]->GetWindow()->GetButton("province_name");
        dialog->OnProvinceClicked(name);
        theirs = GetGameState()->GetProvince(dialog->GetItems()[tried].provinceId);
        Frame(screen);
        EXPECT_FALSE(next->IsDisabled());
        next->GetListeners().NotifyClick();
        EXPECT_EQ(dialog->GetPage(), CTradeRouteOfferDialog::PAGE_OWN);
        for (const CProvinceListItem& item : dialog->GetItems()) {
            const CProvince* own = GetGameState()->GetProvince(item.provinceId);
            EXPECT_EQ(own->GetOwner(), PlayerTag());
            EXPECT_NE(&own->GetTradeGoods(), &theirs->GetTradeGoods()) << "goods the partner has give no route";
        }
        ours = pick();
        if (ours == nullptr) {
            back->GetListeners().NotifyClick();
            EXPECT_EQ(dialog->GetPartnerProvince(), nullptr) << "back on their page, nothing is chosen";
        }
    }
    ASSERT_NE(ours, nullptr) << "no province of the player can trade with the partner";
    EXPECT_EQ(theirs->GetOwner(), Tag(OTHER));
    Frame(screen);
    EXPECT_FALSE(back->IsDisabled());
    next->GetListeners().NotifyClick();
    EXPECT_EQ(dialog->GetPage(), CTradeRouteOfferDialog::PAGE_CONFIRM);
    EXPECT_TRUE(window->GetWindow("confirm_window")->IsShown());
    EXPECT_EQ(next->GetText(), Text("DIP_SEND_OFFER"));
    EXPECT_EQ(CountActionCommands(screen), 0u);

    // Sent: the route from their province to ours, the dialog's own copy.
    next->GetListeners().NotifyClick();
    ASSERT_EQ(CountActionCommands(screen), 1u);
    const auto& sent = dynamic_cast<const CTradeRouteAction&>(
        dynamic_cast<const CDiplomaticActionCommand&>(*screen.posted.back()).GetAction());
    EXPECT_EQ(sent.GetFrom(), theirs);
    EXPECT_EQ(sent.GetTo(), ours);
    EXPECT_TRUE(sent.GetValue());
    EXPECT_EQ(dynamic_cast<const CTradeRouteAction&>(dialog->GetAction()).GetFrom(), nullptr)
        << "the base's copy is never sent";
    Frame(screen);
    EXPECT_EQ(OpenDialog(screen), nullptr);
}

TEST_F(InGameDiplomacyTest, AnIntrigueWaitsForALivingTargetAndATriumphForItsVictor)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const CCharacter& envoy = view->GetEnvoy();
    const CIdRef ref(envoy.GetId(), envoy.GetName());

    CAssassinateAction plot(ref, PlayerTag(), Tag(OTHER), GetToday(), CIdRef());
    auto made = std::make_unique<CAssassinateDialog>(screen, plot, envoy, view.get());
    CAssassinateDialog* dialog = made.get();
    screen.AddOfferPopup(std::move(made));
    Frame(screen);
    EXPECT_TRUE(dialog->GetAgreeButton()->IsDisabled()) << "no target yet";
    // The select button opens the window over the recipient's characters.
    dialog->GetWindow()->GetButton("SelectCharacter")->GetListeners().NotifyClick();
    EXPECT_TRUE(dialog->HasSelectionWindow());
    CCharacter* target = nullptr;
    for (const CIdRef& member : Tag(OTHER).GetCountry()->GetCharacters())
        if (auto* character = member.Get<CCharacter>(); character != nullptr && character->IsLiving(GetToday()))
            target = character;
    ASSERT_NE(target, nullptr);
    dialog->OnCharacterSelected(nullptr);
    EXPECT_EQ(dialog->GetChosenCharacter(), nullptr) << "no choice changes nothing";
    dialog->OnCharacterSelected(target);
    EXPECT_EQ(dialog->GetChosenCharacter(), target);
    EXPECT_FALSE(dialog->GetChanceText().empty()) << "the chance of success of the chosen target";
    Frame(screen);
    EXPECT_FALSE(dialog->GetAgreeButton()->IsDisabled());
    target->SetDeathDate(GetToday());
    Frame(screen);
    EXPECT_TRUE(dialog->GetAgreeButton()->IsDisabled()) << "a dead target cannot be plotted against";
    EXPECT_NE(OpenDialog(screen), nullptr) << "the dialog stays open";

    CHoldTriumphAction triumph(CIdRef(), PlayerTag(), PlayerTag(), GetToday());
    auto held = std::make_unique<CHoldTriumphDialog>(screen, triumph, envoy, view.get());
    CHoldTriumphDialog* honour = held.get();
    screen.AddOfferPopup(std::move(held));
    Frame(screen);
    EXPECT_EQ(honour->GetWindow()->GetTextBox("character_name")->GetText(), Text("NO_CHAR"));
    EXPECT_EQ(honour->GetWindow()->GetTextBox("Description")->GetText(), Text("HOLD_TRIUMPH_CONFIG_NONE"));
    EXPECT_EQ(honour->GetWindow()->GetButton("SelectCharacter")->GetText(), Text("SELECT_VICTOR"));
    EXPECT_TRUE(honour->GetAgreeButton()->IsDisabled());
}

TEST_F(InGameDiplomacyTest, TheEnvoyChosenInTheWindowCarriesTheActions)
{
    CTestInGameIdler& screen = Enter();
    std::unique_ptr<CDiplomaticActionView> view = OpenView(screen);
    const std::vector<CCharacter*> envoys = Envoys();
    ASSERT_GE(envoys.size(), 2u);
    CCharacter* other = envoys[0]->GetId() == view->GetEnvoy().GetId() ? envoys[1] : envoys[0];
    view->GetWindow()->GetWindow("character_selection")->GetButton("select_button")->GetListeners().NotifyClick();
    EXPECT_TRUE(view->HasEnvoySelection());
    view->OnEnvoySelected(nullptr);
    EXPECT_NE(view->GetEnvoy().GetId(), other->GetId());
    view->OnEnvoySelected(other);
    EXPECT_EQ(view->GetEnvoy().GetId(), other->GetId());
    EXPECT_EQ(view->GetWindow()->GetWindow("character_selection")->GetTextBox("name")->GetText(), other->GetName());
    FindRow(*view, KEYWORD_ALLIANCEACTION)->OnClick();
    ASSERT_NE(OpenDialog(screen), nullptr);
    EXPECT_EQ(OpenDialog(screen)->GetAction().GetCharacterRef().GetId(), other->GetId());
}

TEST_F(InGameDiplomacyTest, ARepublicsSenateVotesOnAcceptingAProposal)
{
    CTestInGameIdler& screen = Enter();
    ASSERT_EQ(Player().GetGovernment().GetKind(), GOVERNMENT_REPUBLIC);
    const CCountry& offering = *Tag(OTHER).GetCountry();
    ASSERT_NE(offering.GetGovernment().GetKind(), GOVERNMENT_REPUBLIC);
    const auto firstMan = [](const CCountry& country) {
        for (const CIdRef& member : country.GetCharacters())
            if (const CCharacter* character = member.Get<CCharacter>();
                character != nullptr && CanActAsEnvoy(*character, country.GetTag()))
                return member;
        return CIdRef();
    };

    // To the player's republic: the vote beside the accept button.
    CAllianceAction toUs(firstMan(offering), Tag(OTHER), PlayerTag(), GetToday());
    CDiplomaticOfferDialog ours(screen, toUs, PROPOSAL_KIND_ALLIANCE);
    const SSenateVote vote = SSenateVote::Count(toUs, PlayerTag(), Tag(OTHER));
    ASSERT_TRUE(vote.taken);
    EXPECT_EQ(ours.GetSenateFrame(), vote.frame);
    CFixedWindow* window = ours.GetWindow();
    EXPECT_EQ(window->GetButton("OptionButtonA")->IsDisabled(), vote.frame == SENATE_FRAME_AGAINST);
    const std::string header = ours.GetTooltip(window->GetIcon("senate_approval_A")).GetHeader();
    EXPECT_EQ(header.rfind(Text("SENATORS_IN_FAVOR") + ": ", 0), 0u) << header;
    EXPECT_NE(header.find("/99\n"), std::string::npos) << header;

    // To a monarchy: no vote, no tooltips.
    CAllianceAction toThem(firstMan(Player()), PlayerTag(), Tag(OTHER), GetToday());
    CDiplomaticOfferDialog theirs(screen, toThem, PROPOSAL_KIND_ALLIANCE);
    EXPECT_EQ(theirs.GetSenateFrame(), SENATE_FRAME_NONE);
    EXPECT_FALSE(theirs.GetWindow()->GetButton("OptionButtonA")->IsDisabled());
    EXPECT_TRUE(theirs.GetTooltip(theirs.GetWindow()->GetIcon("senate_approval_A")).GetHeader().empty());
    EXPECT_TRUE(theirs.GetTooltip(theirs.GetWindow()->GetButton("OptionButtonA")).GetHeader().empty());
}

TEST_F(InGameDiplomacyTest, AProposalExpiresTwoMonthsAfterItsDate)
{
    CTestInGameIdler& screen = Enter();
    const CCountry& offering = *Tag(OTHER).GetCountry();
    CIdRef envoy;
    for (const CIdRef& member : offering.GetCharacters())
        if (const CCharacter* character = member.Get<CCharacter>();
            character != nullptr && CanActAsEnvoy(*character, offering.GetTag()))
            envoy = member;
    ASSERT_TRUE(envoy.IsValid());
    const CDate today = GetToday();
    const auto monthsBefore = [&](int32_t days) {
        CDate date = today;
        date.SetMonth(date.GetMonth() - 2);
        return CDate::FromHours(date.GetHours() + days * CDate::kHoursPerDay);
    };
    const struct
    {
        const char* when;
        CDate date;
        bool expired;
    } cases[] = {
        {"two months less a day ago", monthsBefore(1), false},
        {"two months ago to the day", monthsBefore(0), false},
        {"two months and a day ago", monthsBefore(-1), true},
    };
    for (const auto& probe : cases) {
        SCOPED_TRACE(probe.when);
        EXPECT_EQ(CDiplomaticOfferDialog::IsExpired(CAllianceAction(envoy, Tag(OTHER), PlayerTag(), probe.date), today),
                  probe.expired);
        // The usual rule declines an expired proposal; the offer of an
        // alliance lapses without an answer.
        CTradeAccessAction access(envoy, Tag(OTHER), PlayerTag(), probe.date);
        CDiplomaticOfferDialog usual(screen, access, 4);
        EXPECT_EQ(usual.Update(), !probe.expired);
        EXPECT_EQ(usual.GetAction().GetType(), probe.expired ? ACTION_DECLINED : ACTION_REQUEST);
        CAllianceAction alliance(envoy, Tag(OTHER), PlayerTag(), probe.date);
        CAllianceProposalDialog offer(screen, alliance, PROPOSAL_KIND_ALLIANCE);
        EXPECT_EQ(offer.Update(), !probe.expired);
        EXPECT_EQ(offer.GetAction().GetType(), ACTION_REQUEST);
    }
    // A copy that is no request opens nothing and goes at once.
    CAllianceAction answered(envoy, Tag(OTHER), PlayerTag(), today);
    answered.SetType(ACTION_ACCEPTED);
    CDiplomaticOfferDialog stale(screen, answered, PROPOSAL_KIND_ALLIANCE);
    EXPECT_FALSE(stale.Update());
}
} // namespace

namespace
{
// The growth of a proposal's window by its text (title and description):
// the offers to join and to sell a province and the calls to arms beyond
// 266 pixels, a peace offer beyond 133; each by the excess over 133 and 30
// more.
TEST(ProposalDialogGrowth, TheTextsHeightAgainstTheDialogsThreshold)
{
    struct SCase
    {
        int32_t height;
        int32_t threshold;
        int32_t growth;
    };
    const int32_t plain = CDiplomaticOfferDialog::PLAIN_GROWTH_THRESHOLD;
    const int32_t peace = CDiplomaticOfferDialog::PEACE_GROWTH_THRESHOLD;
    for (const SCase& row : {SCase{260, plain, 0}, SCase{266, plain, 0}, SCase{270, plain, 167}, SCase{133, peace, 0},
                             SCase{134, peace, 31}, SCase{260, peace, 157}}) {
        SCOPED_TRACE(std::to_string(row.height) + " against " + std::to_string(row.threshold));
        EXPECT_EQ(CDiplomaticOfferDialog::GetGrowth(row.height, row.threshold), row.growth);
    }
}

// A dialog that lets the test grow it.
class CGrowingDialog final : public CDiplomaticOfferDialog
{
public:
    using CDiplomaticOfferDialog::CDiplomaticOfferDialog;
    using CDiplomaticOfferDialog::GrowToText;
};

// The envoy's face, or the prisoner's for a ransom; the tooltip context of
// the elements, a declaration of war's own with the sender on its imprison
// and kill buttons; and a long text that grows the window and moves the
// answers down by as much.
TEST_F(InGameDiplomacyTest, AProposalShowsItsEnvoyOrPrisonerAndGrowsWithItsText)
{
    CTestInGameIdler& screen = Enter();
    const CCountry& offering = *Tag(OTHER).GetCountry();
    // The envoy, and another man of the sender's as the prisoner.
    CIdRef envoy;
    std::vector<CIdRef> others;
    for (const CIdRef& member : offering.GetCharacters())
        if (const CCharacter* character = member.Get<CCharacter>(); character != nullptr) {
            if (envoy.GetId().GetNumber() == 0 && CanActAsEnvoy(*character, Tag(OTHER)))
                envoy = member;
            else
                others.push_back(member);
        }
    ASSERT_NE(envoy.GetId().GetNumber(), 0u);
    ASSERT_FALSE(others.empty());
    CCharacter& prisoner = *others.front().Get<CCharacter>();
    const auto faceOf = [](const CDiplomaticOfferDialog& dialog) {
        CIcon* face = dialog.GetWindow()->GetIcon("CharacterFace");
        EXPECT_NE(face, nullptr);
        const auto* portrait = face != nullptr ? dynamic_cast<const CPortrait*>(face->GetVisual()) : nullptr;
        return portrait != nullptr ? portrait->GetCharacterId() : CId();
    };

    CAllianceAction alliance(envoy, Tag(OTHER), PlayerTag(), GetToday());
    CDiplomaticOfferDialog allied(screen, alliance, PROPOSAL_KIND_ALLIANCE);
    EXPECT_EQ(faceOf(allied), envoy.GetId());
    EXPECT_EQ(allied.GetWindow()->GetButton("OptionButtonA")->GetName(), "diplo_offer_dialog");

    CRansomAction ransom(envoy, Tag(OTHER), PlayerTag(), GetToday(), CFixedPoint::FromThousandths(5000),
                         CIdRef(prisoner.GetId(), prisoner.GetName()));
    CDiplomaticOfferDialog ransomed(screen, ransom, 15);
    EXPECT_EQ(faceOf(ransomed), prisoner.GetId());

    CWarAction declaration(envoy, Tag(OTHER), PlayerTag(), false, GetToday());
    CDiplomaticOfferDialog war(screen, declaration, PROPOSAL_KIND_WAR_OR_INTRIGUE);
    for (const char* seizure : {"OptionButtonC", "OptionButtonD"}) {
        SCOPED_TRACE(seizure);
        CButton* button = war.GetWindow()->GetButton(seizure);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), "declare_war_dialog");
        EXPECT_EQ(button->GetIndex(), Tag(OTHER).GetIndex());
        EXPECT_NE(screen.GetTooltip(*button).GetHeader().find(offering.GetName()), std::string::npos)
            << screen.GetTooltip(*button).GetHeader();
    }

    // A short text leaves the window; a long one grows it by the excess.
    CGrowingDialog growing(screen, alliance, PROPOSAL_KIND_ALLIANCE);
    CFixedWindow& window = *growing.GetWindow();
    const CPoint size = window.GetSize();
    CButton* accept = window.GetButton("OptionButtonA");
    CButton* decline = window.GetButton("OptionButtonB");
    const CPoint acceptAt = accept->GetPosition();
    const CPoint declineAt = decline->GetPosition();
    EXPECT_EQ(growing.GrowToText(CDiplomaticOfferDialog::PEACE_GROWTH_THRESHOLD, {"OptionButtonA"}), 0);
    EXPECT_EQ(window.GetSize(), size);
    std::string longText;
    for (int32_t line = 0; line < 12; ++line)
        longText += "A line of the terms.\n";
    growing.SetDescription(longText);
    const int32_t height = window.GetTextBox("Title")->GetSize().y + window.GetTextBox("Description")->GetSize().y;
    ASSERT_GT(height, CDiplomaticOfferDialog::PEACE_GROWTH_THRESHOLD);
    const int32_t growth = growing.GrowToText(CDiplomaticOfferDialog::PEACE_GROWTH_THRESHOLD, {"OptionButtonA"});
    EXPECT_EQ(growth, height - 103);
    EXPECT_EQ(window.GetSize(), (CPoint{size.x, size.y + growth}));
    EXPECT_EQ(accept->GetPosition(), (CPoint{acceptAt.x, acceptAt.y + growth}));
    EXPECT_EQ(decline->GetPosition(), declineAt);
}

// A trade route offered by another country says what each end gains, and
// the goods with most to give make the text run long: the answers stand
// below its last line, the window taller by as much. Once clear, nothing
// moves again; a short text keeps the template's places.
TEST_F(InGameDiplomacyTest, AnOffersAnswersStandBelowItsLongText)
{
    CTestInGameIdler& screen = Enter();
    const CCountry& offering = *Tag(OTHER).GetCountry();
    CIdRef envoy;
    for (const CIdRef& member : offering.GetCharacters())
        if (const CCharacter* character = member.Get<CCharacter>();
            character != nullptr && envoy.GetId().GetNumber() == 0 && CanActAsEnvoy(*character, Tag(OTHER)))
            envoy = member;
    ASSERT_NE(envoy.GetId().GetNumber(), 0u);
    // Their province and ours whose route takes the most lines to tell.
    std::unique_ptr<CTradeRouteAction> longest;
    size_t mostLines = 0;
    for (const int32_t theirs : offering.GetOwnedProvinces())
        for (const int32_t ours : Player().GetOwnedProvinces()) {
            auto route = std::make_unique<CTradeRouteAction>(envoy, Tag(OTHER), PlayerTag(), GetToday(),
                                                             GetGameState()->GetProvince(theirs),
                                                             GetGameState()->GetProvince(ours));
            const std::string text = DescribeProposal(*route);
            const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
            if (lines > mostLines) {
                mostLines = lines;
                longest = std::move(route);
            }
        }
    ASSERT_NE(longest, nullptr);
    const auto footOf = [](const CFixedWindow& window) {
        const CTextBox* description = window.GetTextBox("Description");
        return description->GetPosition().y + description->GetSize().y;
    };
    CDiplomaticOfferDialog offer(screen, *longest, 1);
    CFixedWindow& window = *offer.GetWindow();
    for (const char* answer : {"OptionButtonA", "OptionButtonB", "OptionButtonC", "OptionButtonD"}) {
        SCOPED_TRACE(answer);
        EXPECT_GE(window.GetButton(answer)->GetPosition().y, footOf(window) + CDiplomaticOfferDialog::ANSWER_GAP)
            << mostLines << " lines";
    }
    EXPECT_EQ(KeepAnswersBelowText(&window, {"OptionButtonA"}), 0);

    // A short text, then a long one grown clear by the answers' own rule.
    CAllianceAction alliance(envoy, Tag(OTHER), PlayerTag(), GetToday());
    CGrowingDialog growing(screen, alliance, PROPOSAL_KIND_ALLIANCE);
    CFixedWindow& grown = *growing.GetWindow();
    EXPECT_EQ(window.GetSize().y - window.GetButton("OptionButtonC")->GetPosition().y,
              grown.GetSize().y - grown.GetButton("OptionButtonC")->GetPosition().y)
        << "the window grows as far as its answers move";
    const CPoint size = grown.GetSize();
    CButton* accept = grown.GetButton("OptionButtonA");
    const CPoint acceptAt = accept->GetPosition();
    EXPECT_EQ(KeepAnswersBelowText(&grown, {"OptionButtonA", "senate_approval_A"}), 0);
    EXPECT_EQ(grown.GetSize(), size);
    std::string longText;
    for (int32_t line = 0; line < 9; ++line)
        longText += "A line of the terms.\n";
    growing.SetDescription(longText);
    const int32_t growth = KeepAnswersBelowText(&grown, {"OptionButtonA", "senate_approval_A"});
    EXPECT_EQ(growth, footOf(grown) + CDiplomaticOfferDialog::ANSWER_GAP - acceptAt.y);
    EXPECT_GT(growth, 0);
    EXPECT_EQ(grown.GetSize(), (CPoint{size.x, size.y + growth}));
    EXPECT_EQ(accept->GetPosition(), (CPoint{acceptAt.x, acceptAt.y + growth}));
    EXPECT_EQ(KeepAnswersBelowText(&grown, {"OptionButtonA", "senate_approval_A"}), 0);
}
} // namespace

// The payoff to the barbarians as a player reaches it: the toolpane's
// barbarian shield over the capital a horde holds, the payoff's row of
// their actions, and its dialog with half the treasury on the slider.
TEST_F(InGameDiplomacyTest, TheBarbarianPayoffAsThePlayerReachesIt)
{
    CTestInGameIdler& screen = Enter();
    CIcon* shield = screen.GetHudWindow()->GetWindow("toolpane_right")->GetIcon(CInGameIdler::BARBARIAN_DIPLOMACY_BUTTON);
    ASSERT_NE(shield, nullptr);
    CProvince& capital = *Player().GetCapitalProvince();
    // A horde rises in the capital, and its army stands there.
    const CCountryTag barbarians = GetHordes()->GetFreeBarbarianTag();
    ASSERT_TRUE(barbarians.IsValid());
    GetGameState()->SpawnHorde(&capital, barbarians, CFixedPoint());
    ASSERT_NE(GetHordes()->FindHordeArmy(capital), nullptr);
    screen.SelectProvince(capital);
    capital.SetController(Tag("BAR"), GetToday(), false);
    Player().SetTreasury(CFixedPoint::FromThousandths(40000));
    screen.Update();
    ASSERT_FALSE(shield->IsDisabled());
    shield->GetListeners().NotifyClick();
    auto* view = dynamic_cast<CDiplomaticView*>(screen.GetDomesticView(CDomesticView::DIPLOMACY));
    ASSERT_NE(view, nullptr);
    view->OnDiplomaticAction();
    CDiplomaticActionView* actions = view->GetActionView();
    ASSERT_NE(actions, nullptr);
    CDiplomaticActionEntry* payoff = nullptr;
    for (CListEntry* row : actions->GetActionList()->GetRows())
        if (auto* entry = dynamic_cast<CDiplomaticActionEntry*>(row);
            entry != nullptr && dynamic_cast<const CBarbarianPayoffAction*>(&entry->GetAction()) != nullptr)
            payoff = entry;
    ASSERT_NE(payoff, nullptr) << "the barbarians' actions hold the payoff";
    payoff->OnClick();
    auto* dialog = dynamic_cast<CBarbarianPayoffDialog*>(actions->GetOpenDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->GetWindow()->GetScrollbar("tribute_slider")->SetValue(50000, false);
    Frame(screen);
    Frame(screen);
    EXPECT_EQ(dialog->GetAmount().GetThousandths(), 20000);
    EXPECT_FALSE(dialog->GetAgreeButton()->IsDisabled());
    ExpectWindow(*dialog->GetWindow(), "ingame_barbarian_payoff", 8, 40);
}
