// The proposals other countries send the player, on the in-game screen of
// the sample world: a computer country's offer of an alliance waits as an
// icon of the message bar, with its sound; a click on the icon opens its
// dialog with the answers the offer allows, the player's press answers it
// and the alliance is made or not; the dialog as it is drawn.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/gamesettings.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/offeractions.h"
#include "game/diplomacy/intrigueactions.h"
#include "game/definitions/characterview.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/map/province.h"
#include "engine/platform/strings.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytexts.h"
#include "game/military/war.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/interface/domestic/dynasticview.h"
#include "game/interface/domestic/domesticview.h"
#include "engine/platform/audio/sound.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// The computer country that offers the alliance.
constexpr const char* OFFERING = "WES";

// The first of the country's characters who may go as its envoy.
CIdRef FirstEnvoy(const CCountry& country)
{
    for (const CIdRef& member : country.GetCharacters())
        if (const CCharacter* character = member.Get<CCharacter>();
            character != nullptr && CanActAsEnvoy(*character, country.GetTag()))
            return member;
    ADD_FAILURE() << country.GetTag().GetLetters() << " has no man who may go as envoy";
    return CIdRef();
}

// The sounds started, each playing from then on.
class CStartedSounds final : public CSilentSoundManager
{
public:
    void PlayWithVolume(int32_t id, int32_t, int32_t, int32_t) override { started.push_back(id); }
    bool IsPlaying(int32_t id) override { return std::find(started.begin(), started.end(), id) != started.end(); }

    std::vector<int32_t> started;
};

class InGameProposalsTest : public InGameScreenTest
{
protected:
    // The frame before which the offer is posted; that frame runs it and
    // shows it.
    static constexpr int32_t OFFER_FRAME = 1;

    static CCountry& Country(const char* letters) { return *GetCountryDatabase().FindTag(letters).GetCountry(); }

    // The game entered on the first frame; before the second the computer
    // country's offer of an alliance is posted; before each later frame the
    // step runs.
    CTestInGameIdler& OfferAlliance(std::function<void(int32_t frame)> step)
    {
        PrepareGame();
        CTestInGameIdler& screen = InstallScreen();
        screen.beforeFrame = [this, &screen, step = std::move(step)](int32_t frame) {
            if (frame == OFFER_FRAME) {
                auto sounds = std::make_unique<CStartedSounds>();
                m_sounds = sounds.get();
                SetSoundManager(std::move(sounds));
                CCountry& offering = Country(OFFERING);
                EXPECT_TRUE(GetGameState()->IsAIControlled(offering.GetTag()));
                EXPECT_FALSE(offering.GetRelation(PlayerTag()).HasAlliance());
                ASSERT_FALSE(offering.GetCharacters().empty());
                CAllianceAction offer(FirstEnvoy(offering), offering.GetTag(), PlayerTag(), GetToday());
                EXPECT_TRUE(offer.CanSend());
                screen.GetSession()->PostCommand(offer.CreateCommand());
            } else if (frame > OFFER_FRAME) {
                step(frame);
            }
        };
        return screen;
    }

    // The one proposal dialog open; null for none.
    static CDiplomaticOfferDialog* OpenDialog(const CTestInGameIdler& screen)
    {
        CDiplomaticOfferDialog* found = nullptr;
        for (CDialogInterface* popup : screen.GetTrackedPopups())
            if (auto* dialog = dynamic_cast<CDiplomaticOfferDialog*>(popup)) {
                EXPECT_EQ(found, nullptr) << "a second proposal dialog";
                found = dialog;
            }
        return found;
    }

    CStartedSounds* m_sounds = nullptr;

    // The one icon of the message bar; null for none.
    static CDiploMessageIcon* OnlyIcon(const CTestInGameIdler& screen)
    {
        const CDiploMessageHandler* bar = screen.GetDiploMessageHandler();
        if (bar == nullptr || bar->GetIcons().size() != 1)
            return nullptr;
        return bar->GetIcons().front().get();
    }

    // The offer waits in the bar: one icon of the alliance's kind and
    // picture, shown, its dialog hidden and not among the popups; the
    // screen's sound and the bar's started once each.
    void ExpectIconWaiting(const CTestInGameIdler& screen)
    {
        EXPECT_EQ(OpenDialog(screen), nullptr);
        CDiploMessageIcon* icon = OnlyIcon(screen);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetKind(), PROPOSAL_KIND_ALLIANCE);
        EXPECT_EQ(icon->GetSender(), Country(OFFERING).GetTag());
        ASSERT_NE(icon->GetWindow(), nullptr);
        EXPECT_TRUE(icon->GetWindow()->IsShown());
        EXPECT_TRUE(icon->IsPlaced());
        CButton* button = icon->GetWindow()->GetButton("diplomessageicon_button");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetSecondFrame(), PROPOSAL_KIND_ALLIANCE);
        ASSERT_NE(icon->GetDialog(), nullptr);
        EXPECT_FALSE(icon->GetDialog()->IsShown());
        ASSERT_NE(m_sounds, nullptr);
        const std::vector<int32_t> expected = {m_sounds->FindSound("diplomatic_message", true),
                                               m_sounds->FindSound(CDiploMessageHandler::SOUND, true)};
        EXPECT_GE(expected[0], 0);
        EXPECT_GE(expected[1], 0);
        EXPECT_EQ(m_sounds->started, expected);
    }

    static void OpenIcon(const CTestInGameIdler& screen)
    {
        CDiploMessageIcon* icon = OnlyIcon(screen);
        ASSERT_NE(icon, nullptr);
        icon->GetWindow()->GetButton("diplomessageicon_button")->GetListeners().NotifyClick();
    }

    static void Press(CDiplomaticOfferDialog* dialog, const char* button)
    {
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetWindow(), nullptr);
        dialog->GetWindow()->GetButton(button)->GetListeners().NotifyClick();
    }

    // The dialog as it opened: the offer's text, and the buttons of
    // acceptance and refusal only.
    void ExpectOfferShown(const CDiplomaticOfferDialog* dialog)
    {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetKind(), PROPOSAL_KIND_ALLIANCE);
        EXPECT_TRUE(dialog->GetAction().IsRequest());
        EXPECT_EQ(dialog->GetAction().GetActor(), Country(OFFERING).GetTag());
        CFixedWindow* window = dialog->GetWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->GetTextBox("Description")->GetText(),
                  Country(OFFERING).GetName() + " offers us an alliance.");
        // The offer is accepted or declined; the envoy is not seized over it.
        struct SButton
        {
            const char* name;
            bool shown;
            const char* text;
        };
        const SButton buttons[] = {
            {"OptionButtonA", true, "Accept"},
            {"OptionButtonB", true, "Decline"},
            {"OptionButtonC", false, ""},
            {"OptionButtonD", false, ""},
        };
        for (const SButton& expected : buttons) {
            SCOPED_TRACE(expected.name);
            CButton* button = window->GetButton(expected.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->IsShown(), expected.shown);
            if (expected.shown) {
                EXPECT_EQ(button->GetText(), expected.text);
            }
        }
    }

    // The offer shown once, in the frame that ran it (the inbox emptied,
    // one dialog open); two frames later still the one dialog, nothing
    // decided, and the button pressed; the answer's command runs on the
    // session's next pass and the dialog closes.
    void AnswerTheOffer(const char* button)
    {
        CDiplomaticOfferDialog* shown = nullptr;
        CTestInGameIdler* seen = nullptr;
        CTestInGameIdler& screen = OfferAlliance([&](int32_t frame) {
            if (frame == OFFER_FRAME + 1) {
                EXPECT_TRUE(Country(PLAYER).GetProposalInbox().empty());
                ExpectIconWaiting(*seen);
                OpenIcon(*seen);
            } else if (frame == OFFER_FRAME + 2) {
                // The opened icon leaves the bar; its dialog is a popup.
                EXPECT_EQ(OnlyIcon(*seen), nullptr);
                shown = OpenDialog(*seen);
                ExpectOfferShown(shown);
            } else if (frame == OFFER_FRAME + 4) {
                EXPECT_EQ(OpenDialog(*seen), shown);
                EXPECT_FALSE(Country(OFFERING).GetRelation(PlayerTag()).HasAlliance());
                Press(OpenDialog(*seen), button);
            }
        });
        seen = &screen;
        RunFrames(OFFER_FRAME + 7);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(OpenDialog(screen), nullptr);
        // The answer goes back to the offering country, not to the player.
        EXPECT_TRUE(Country(PLAYER).GetProposalInbox().empty());
    }
};

TEST_F(InGameProposalsTest, TheAcceptedOfferMakesTheAlliance)
{
    AnswerTheOffer("OptionButtonA");
    EXPECT_TRUE(Country(OFFERING).GetRelation(PlayerTag()).HasAlliance());
    EXPECT_TRUE(Country(PLAYER).GetRelation(Country(OFFERING).GetTag()).HasAlliance());
}

TEST_F(InGameProposalsTest, TheDeclinedOfferMakesNone)
{
    AnswerTheOffer("OptionButtonB");
    EXPECT_FALSE(Country(OFFERING).GetRelation(PlayerTag()).HasAlliance());
    EXPECT_FALSE(Country(PLAYER).GetRelation(Country(OFFERING).GetTag()).HasAlliance());
}

TEST_F(InGameProposalsTest, TheDialogOfAnOfferOfAlliance)
{
    CTestInGameIdler* seen = nullptr;
    CTestInGameIdler& screen = OfferAlliance([&](int32_t frame) {
        if (frame == OFFER_FRAME + 1)
            OpenIcon(*seen);
    });
    seen = &screen;
    RunFrames(OFFER_FRAME + 3);
    ASSERT_NE(OpenDialog(*seen), nullptr);
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {312, 220, 400, 320}, "ingame_alliance_offer", 8, 40);
}
} // namespace

namespace
{
// An icon's life by the day: it blinks after its 24th day, stays to its
// 31st, and the day after its dialog's decline runs and it goes; an icon
// never placed (the bar full) does not blink but lapses the same. The
// tooltip is the same over the flag and the button; a declaration of war
// has none.
TEST_F(InGameProposalsTest, AnIconBlinksAfterItsTwentyFourthDayAndLapsesAfterItsThirtyFirst)
{
    constexpr int32_t DAY = 24;
    struct SCase
    {
        const char* name;
        int32_t hours;
        bool placed;
        bool kept;
        bool dimmed;
    };
    const SCase cases[] = {
        {"day 24", 24 * DAY, true, true, false},
        {"day 24 and an hour", 24 * DAY + 1, true, true, true},
        {"day 31", 31 * DAY, true, true, false},
        {"day 32", 32 * DAY, true, false, false},
        {"unplaced, day 25", 25 * DAY, false, true, false},
        {"unplaced, day 32", 32 * DAY, false, false, false},
    };
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame != 1)
            return;
        CGameState* game = GetGameState();
        const CDate arrival = game->GetDate();
        const CCountryTag sender = Country(OFFERING).GetTag();
        const CAllianceAction offer(FirstEnvoy(Country(OFFERING)), sender, PlayerTag(), arrival);
        for (const SCase& row : cases) {
            SCOPED_TRACE(row.name);
            game->SetDate(arrival);
            CDiploMessageHandler bar(screen, nullptr, 0.0);
            bar.AddIcon(MakeProposalDialog(screen, PROPOSAL_KIND_ALLIANCE, offer), PROPOSAL_KIND_ALLIANCE, sender);
            CDiploMessageIcon& icon = *bar.GetIcons().front();
            EXPECT_TRUE(icon.IsPlaced());
            icon.SetPlaced(row.placed);
            game->SetDate(CDate::FromHours(arrival.GetHours() + row.hours));
            // At 0 s the dim phase of a blink.
            EXPECT_EQ(icon.Update(0.0), row.kept);
            EXPECT_EQ(icon.IsDimmed(), row.dimmed);
            if (row.dimmed) {
                EXPECT_TRUE(icon.Update(0.1));
                EXPECT_FALSE(icon.IsDimmed());
            }
        }
        game->SetDate(arrival);

        CDiploMessageHandler bar(screen, nullptr, 0.0);
        bar.AddIcon(MakeProposalDialog(screen, PROPOSAL_KIND_ALLIANCE, offer), PROPOSAL_KIND_ALLIANCE, sender);
        bar.AddIcon(MakeProposalDialog(screen, PROPOSAL_KIND_ALLIANCE, offer), CDiploMessageHandler::KIND_WAR, sender);
        const CDiploMessageIcon& first = *bar.GetIcons().front();
        const CDiploMessageIcon& war = *bar.GetIcons().back();
        // The bar without width places the first icon only.
        EXPECT_TRUE(first.IsPlaced());
        EXPECT_FALSE(war.IsPlaced());
        const CTooltipText overButton = bar.GetTooltip(*first.GetWindow()->GetButton("diplomessageicon_button"));
        const CTooltipText overFlag = bar.GetTooltip(*first.GetWindow()->GetInstantTextBox("flag"));
        EXPECT_EQ(overButton.GetHeader(), overFlag.GetHeader());
        EXPECT_NE(overButton.GetHeader().find(sender.GetName()), std::string::npos) << overButton.GetHeader();
        EXPECT_NE(overButton.GetHeader().find(first.GetExpiry().ToLongText(false, GetSettings().GetTextFormat())),
                  std::string::npos)
            << overButton.GetHeader();
        EXPECT_TRUE(bar.GetTooltip(*war.GetWindow()->GetButton("diplomessageicon_button")).GetHeader().empty());
    };
    RunFrames(3);
}
} // namespace

namespace
{
// Each kind says what it proposes, with the sender's name and its figures:
// a tribute of 1500 thousandths reads 1.50.
// An offer to join the realm and one to sell a province answer on the
// agree and decline buttons, labelled so, with no option buttons and no
// senate; a call to arms answers on both; an offer of alliance only on its
// options. Each press answers the dialog's own copy and finishes it.
TEST_F(InGameProposalsTest, TheAgreeAndDeclineButtonsAnswerWhereTheDialogSaysSo)
{
    CTestInGameIdler& screen = Enter();
    const CCountryTag sender = Country(OFFERING).GetTag();
    const CIdRef envoy = FirstEnvoy(Country(OFFERING));
    const CDate today = GetToday();
    CProvince* theirs = Country(OFFERING).GetCapitalProvince();
    ASSERT_NE(theirs, nullptr);
    const auto asked = [](std::unique_ptr<CDiplomaticAction> action) {
        action->SetValue(true);
        return action;
    };
    struct SCase
    {
        const char* what;
        int32_t kind;
        std::unique_ptr<CDiplomaticAction> action;
        bool agreeButtons;
        bool options;
        const char* pressed;
        int32_t answer;
    };
    SCase cases[] = {
        {"annexation, agreed", PROPOSAL_KIND_ANNEXATION,
         asked(std::make_unique<CAnnexAction>(envoy, sender, PlayerTag(), today)), true, false, "AgreeButton",
         ACTION_ACCEPTED},
        {"annexation, declined", PROPOSAL_KIND_ANNEXATION,
         asked(std::make_unique<CAnnexAction>(envoy, sender, PlayerTag(), today)), true, false, "DeclineButton",
         ACTION_DECLINED},
        {"province sale", PROPOSAL_KIND_PROVINCE_SALE,
         std::make_unique<CSellProvinceAction>(envoy, sender, PlayerTag(), today, 250, theirs->GetId()), true, false,
         "AgreeButton", ACTION_ACCEPTED},
        {"call to arms", PROPOSAL_KIND_CALL_TO_ARMS,
         asked(std::make_unique<CCallAction>(envoy, sender, PlayerTag(), std::vector<CCountryTag>{}, today)), true,
         true, "DeclineButton", ACTION_DECLINED},
        {"alliance", PROPOSAL_KIND_ALLIANCE, std::make_unique<CAllianceAction>(envoy, sender, PlayerTag(), today),
         false, true, "OptionButtonA", ACTION_ACCEPTED},
    };
    for (SCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::unique_ptr<CPopupDialog> dialog = MakeProposalDialog(screen, test.kind, *test.action);
        CFixedWindow* window = dialog->GetWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(dialog->IsOpen());
        EXPECT_FALSE(window->GetTextBox("Description")->GetText().empty());
        for (const char* name : {"AgreeButton", "DeclineButton"})
            EXPECT_EQ(window->GetButton(name)->IsShown(), test.agreeButtons) << name;
        if (test.agreeButtons) {
            EXPECT_EQ(window->GetButton("AgreeButton")->GetText(), "Accept");
            EXPECT_EQ(window->GetButton("DeclineButton")->GetText(), "Decline");
        }
        for (const char* name : {"OptionButtonA", "OptionButtonB"})
            EXPECT_EQ(window->GetButton(name)->IsShown(), test.options) << name;
        if (!test.options)
            EXPECT_FALSE(window->GetIcon("senate_approval_A")->IsShown());
        window->GetButton(test.pressed)->GetListeners().NotifyClick();
        EXPECT_FALSE(dialog->IsOpen());
        const auto* plain = dynamic_cast<const CAnnexProposalDialog*>(dialog.get());
        const auto* envoyDialog = dynamic_cast<const CDiplomaticOfferDialog*>(dialog.get());
        ASSERT_TRUE(plain != nullptr || envoyDialog != nullptr);
        EXPECT_EQ((plain != nullptr ? plain->GetAction() : envoyDialog->GetAction()).GetType(), test.answer);
    }
}

// The offer to join the realm as the player sees it: the envoy's face, the
// sender's flag, what is asked, and the two answers.
TEST_F(InGameProposalsTest, TheDialogOfAnOfferToJoinTheRealm)
{
    CTestInGameIdler& screen = Enter();
    CAnnexAction offer(FirstEnvoy(Country(OFFERING)), Country(OFFERING).GetTag(), PlayerTag(), GetToday());
    offer.SetValue(true);
    screen.AddOfferPopup(MakeProposalDialog(screen, PROPOSAL_KIND_ANNEXATION, offer));
    RunFrames(1);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {312, 220, 400, 320}, "ingame_annexation_offer", 8, 40);
}

// A click on the envoy's face opens the dynastic view on him.
TEST_F(InGameProposalsTest, TheEnvoysFaceOpensHisDynasticView)
{
    CTestInGameIdler& screen = Enter();
    const CIdRef envoy = FirstEnvoy(Country(OFFERING));
    CAllianceAction offer(envoy, Country(OFFERING).GetTag(), PlayerTag(), GetToday());
    std::unique_ptr<CPopupDialog> dialog = MakeProposalDialog(screen, PROPOSAL_KIND_ALLIANCE, offer);
    ASSERT_NE(dialog->GetWindow(), nullptr);
    dialog->GetWindow()->GetIcon("CharacterFace")->GetListeners().NotifyClick();
    EXPECT_EQ(screen.dynasticViews, std::vector<CId>{envoy.GetId()});
    // An envoy gone since opens nothing.
    screen.dynasticViews.clear();
    CAllianceAction vanished(CIdRef(CId(envoy.GetId().GetType(), 1u << 28), "Gone"), Country(OFFERING).GetTag(),
                             PlayerTag(), GetToday());
    std::unique_ptr<CPopupDialog> other = MakeProposalDialog(screen, PROPOSAL_KIND_ALLIANCE, vanished);
    other->GetWindow()->GetIcon("CharacterFace")->GetListeners().NotifyClick();
    EXPECT_TRUE(screen.dynasticViews.empty());
}

TEST_F(InGameProposalsTest, EachKindOfProposalSaysWhatItIsWithItsFigures)
{
    PrepareGame();
    const CCountryTag sender = Country(OFFERING).GetTag();
    const CIdRef envoy = FirstEnvoy(Country(OFFERING));
    const CDate today = GetToday();
    const std::string name = sender.GetName();
    const std::string title = Player().GetRulerTitle();
    const CFixedPoint tribute = CFixedPoint::FromThousandths(1500);
    const auto withValue = [](std::unique_ptr<CDiplomaticAction> action, bool value) {
        action->SetValue(value);
        return action;
    };
    struct SCase
    {
        std::unique_ptr<CDiplomaticAction> action;
        std::string text;
    };
    SCase cases[] = {
        {withValue(std::make_unique<CMilitaryAccessAction>(envoy, sender, PlayerTag(), today), true),
         name + " asks for military access through our lands."},
        {withValue(std::make_unique<CMilitaryAccessAction>(envoy, sender, PlayerTag(), today), false),
         name + " no longer asks for military access through our lands."},
        {withValue(std::make_unique<COfferMilitaryAccessAction>(envoy, sender, PlayerTag(), today), true),
         name + " offers us military access through its lands."},
        {withValue(std::make_unique<COfferMilitaryAccessAction>(envoy, sender, PlayerTag(), today), false),
         name + " withdraws our military access through its lands."},
        {std::make_unique<CWarAction>(envoy, sender, PlayerTag(), false, today),
         name + " has declared war on us, " + title + "!"},
        {withValue(std::make_unique<CVassalAction>(envoy, sender, PlayerTag(), today, tribute), true),
         name + " demands a tribute of 1.50 gold a month from us."},
        {withValue(std::make_unique<CVassalAction>(envoy, sender, PlayerTag(), today, tribute), false),
         name + " no longer demands tribute of us, " + title + "."},
        {withValue(std::make_unique<COfferTributeAction>(envoy, sender, PlayerTag(), today, tribute), true),
         name + " offers us a tribute of 1.50 gold a month."},
        {withValue(std::make_unique<COfferTributeAction>(envoy, sender, PlayerTag(), today, tribute), false),
         name + " no longer pays us tribute, " + title + "."},
        {std::make_unique<CTradeAccessAction>(envoy, sender, PlayerTag(), today),
         name + " asks for access to our markets."},
        {std::make_unique<CAnnexAction>(envoy, sender, PlayerTag(), today),
         Country(OFFERING).GetName() + " asks to join our realm."},
        {std::make_unique<CAllianceAction>(envoy, sender, PlayerTag(), today), ""},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DescribeProposal(*row.action), row.text);
    }

    // The trade route, the discovered plots and the sale of a province: a
    // route's end gains the goods of the other end; a plot tells whether it
    // succeeded, names the target it aimed at (the null character once he
    // is gone) and the agent; a price reads as a whole number.
    CProvince* theirs = Country(OFFERING).GetCapitalProvince();
    CProvince* ours = Player().GetCapitalProvince();
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(&theirs->GetTradeGoods(), &ours->GetTradeGoods()) << "the fixture's two ends trade the same goods";
    const CCharacter* agent = envoy.Get<CCharacter>();
    ASSERT_FALSE(Player().GetCharacters().empty());
    const CIdRef aimed = Player().GetCharacters().front();
    const CCharacter* ruler = aimed.Get<CCharacter>();
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(ruler, nullptr);
    const std::string display = Country(OFFERING).GetName();
    const std::string nobody = CCharacter::GetNullCharacter().GetName();
    const auto plot = [&](std::unique_ptr<CCharacterIntrigueAction> action, bool succeeded) {
        action->SetOutcome(succeeded, true);
        return action;
    };
    const CIdRef gone(CId(aimed.GetId().GetType(), 1u << 28), "Gone");
    const CCharacterView* governor = ours->GetGovernor();
    const std::string governorName = governor != nullptr ? governor->GetName() : nobody;
    const std::string income = FixedPointToStringFixed(GetTradeManager().EstimateRouteIncome(*theirs, *ours).GetThousandths(), 2);
    SCase more[] = {
        {std::make_unique<CTradeRouteAction>(envoy, sender, PlayerTag(), today, theirs, ours),
         name + " proposes a trade route from " + theirs->GetName() + " (" + theirs->GetTradeGoods().GetName() + ") to " +
             ours->GetName() + " (" + ours->GetTradeGoods().GetName() + "), worth " + income + " gold a month.\n" +
             theirs->GetName() + " would gain: " + ours->GetTradeGoods().GetDescription() + "\n" + ours->GetName() +
             " would gain: " + theirs->GetTradeGoods().GetDescription()},
        {plot(std::make_unique<CAssassinateAction>(envoy, sender, PlayerTag(), today, aimed), true),
         "Agents of " + name + " were caught: their attempt on the life of " + ruler->GetName() + " succeeded."},
        {plot(std::make_unique<CAssassinateAction>(envoy, sender, PlayerTag(), today, gone), false),
         "Agents of " + name + " were caught: their attempt on the life of " + nobody + " failed."},
        {plot(std::make_unique<CReducePopularityAction>(envoy, sender, PlayerTag(), today, aimed), false),
         "Agents of " + name + " were caught: their attempt to blacken the name of " + ruler->GetName() + " failed."},
        {plot(std::make_unique<CReduceLoyaltyAction>(envoy, sender, PlayerTag(), today, aimed), true),
         "Agents of " + name + " were caught: their attempt to turn " + ruler->GetName() + " against us succeeded."},
        {std::make_unique<CSupportRebelsAction>(envoy, sender, PlayerTag(), today, ours),
         agent->GetName() + " was caught stirring up rebels in " + ours->GetName() + "."},
        {std::make_unique<CDesecrateAction>(envoy, sender, PlayerTag(), today, ours),
         agent->GetName() + " was caught defiling the holy places of " + ours->GetName() + "."},
        {std::make_unique<CSeduceAction>(envoy, sender, PlayerTag(), today, ours),
         agent->GetName() + ", sent by " + name + ", was caught trying to buy " + governorName + ", governor of " +
             ours->GetName() + "."},
        {std::make_unique<CSellProvinceAction>(envoy, sender, PlayerTag(), today, 250, theirs->GetId()),
         display + " offers to sell us " + theirs->GetName() + " for 250 gold."},
    };
    for (const SCase& row : more) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DescribeProposal(*row.action), row.text);
    }

    // A call to arms names the enemies of the sender's wars against those
    // it names, each once, and says whether the sender attacks.
    const auto tag = [](const char* letters) { return GetCountryDatabase().FindTag(letters); };
    const auto war = [](const std::vector<CCountryTag>& attackers, const std::vector<CCountryTag>& defenders) {
        auto fought = std::make_unique<CWar>();
        CWar& added = GetActiveWars().Add(std::move(fought));
        for (const CCountryTag& attacker : attackers)
            added.AddAttacker(attacker);
        for (const CCountryTag& defender : defenders)
            added.AddDefender(defender);
    };
    war({sender}, {tag("EAS"), tag("RED")});
    war({tag("NOR")}, {sender});
    const std::string calls = Country(OFFERING).GetName() + " calls on us to honour our alliance against ";
    const CCallAction attacking(envoy, sender, PlayerTag(), {tag("EAS"), tag("RED")}, today);
    EXPECT_EQ(DescribeProposal(attacking),
              calls + FormatCountryList({tag("EAS"), tag("RED")}, {}) + ". They started the war.");
    const CCallAction defending(envoy, sender, PlayerTag(), {tag("NOR")}, today);
    EXPECT_EQ(DescribeProposal(defending), calls + FormatCountryList({tag("NOR")}, {}) + ". They are defending themselves.");
    const CCallAction both(envoy, sender, PlayerTag(), {tag("NOR"), tag("RED"), tag("EAS")}, today);
    EXPECT_EQ(DescribeProposal(both), calls + FormatCountryList({tag("NOR"), tag("EAS"), tag("RED")}, {}) +
                                          ". They started the war.");
}
} // namespace

namespace
{
// The toolpane's menu button takes a click given through the screen's input
// records, as the window gives them, with the press and the release in one
// frame or in two: the menu opens, and over the offer's dialog when that is
// open (the dialog covers the screen's middle, where the menu stands).
class InGameMenuClickTest : public InGameProposalsTest
{
protected:
    void ClickTheMenuButton(bool dialogOpen, bool oneFrame)
    {
        guitest::CFakeMouse mouse;
        CTestInGameIdler* seen = nullptr;
        const auto record = [&](int32_t action) {
            CGuiEvent event(&mouse, action, MOUSE_BUTTON_LEFT);
            seen->HandleInput(event);
        };
        constexpr int32_t CLICK = OFFER_FRAME + 3;
        CPoint inMenu;
        CTestInGameIdler& screen = OfferAlliance([&](int32_t frame) {
            if (frame == OFFER_FRAME + 1 && dialogOpen)
                OpenIcon(*seen);
            if (frame == OFFER_FRAME + 2) {
                CFixedWindow* right = seen->GetHudWindow()->GetWindow("toolpane_right");
                ASSERT_NE(right, nullptr);
                const CPoint corner = right->GetButton("icon_toolpane_menu")->GetScreenPosition();
                seen->SetContext(&mouse, nullptr);
                mouse.cursor = {corner.x + 10, corner.y + 10};
                mouse.moved = true;
            } else if (frame == CLICK) {
                mouse.moved = false;
                record(MOUSE_ACTION_PRESS);
                mouse.left = !oneFrame;
                if (oneFrame)
                    record(MOUSE_ACTION_RELEASE);
            } else if (frame == CLICK + 1 && !oneFrame) {
                mouse.left = false;
                record(MOUSE_ACTION_RELEASE);
            } else if (frame == CLICK + 2) {
                // Just inside the menu's upper left corner, on its
                // background.
                const CPoint corner = seen->GetMenuWindow()->GetBackground()->GetScreenPosition();
                inMenu = {corner.x + 6, corner.y + 30};
                mouse.cursor = inMenu;
                mouse.moved = true;
            }
        });
        seen = &screen;
        RunFrames(CLICK + 4);
        screen.SetContext(nullptr, nullptr);
        EXPECT_EQ(OpenDialog(screen) != nullptr, dialogOpen);
        CFixedWindow* menu = screen.GetMenuWindow();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->IsShown());
        // What the player sees and clicks there is the menu.
        EXPECT_EQ(screen.GetGui().GetTopmostUnderMouse(), menu->GetBackground())
            << "at " << inMenu.x << "," << inMenu.y;
    }
};

TEST_F(InGameMenuClickTest, WithoutAProposalAClickInOneFrameOpensTheMenu)
{
    ClickTheMenuButton(false, true);
}

TEST_F(InGameMenuClickTest, OverAnOpenProposalAClickOverTwoFramesOpensTheMenuInFront)
{
    ClickTheMenuButton(true, false);
}
} // namespace
