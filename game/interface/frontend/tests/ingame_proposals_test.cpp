// The proposals other countries send the player, on the in-game screen of
// the sample world: a computer country's offer of an alliance opens its
// dialog with the answers the offer allows, the player's press answers it
// and the alliance is made or not; the dialog as it is drawn.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/textbox.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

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
                shown = OpenDialog(*seen);
                ExpectOfferShown(shown);
            } else if (frame == OFFER_FRAME + 3) {
                EXPECT_EQ(OpenDialog(*seen), shown);
                EXPECT_FALSE(Country(OFFERING).GetRelation(PlayerTag()).HasAlliance());
                Press(OpenDialog(*seen), button);
            }
        });
        seen = &screen;
        RunFrames(OFFER_FRAME + 6);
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
    CTestInGameIdler& screen = OfferAlliance([&](int32_t) {});
    seen = &screen;
    RunFrames(OFFER_FRAME + 2);
    ASSERT_NE(OpenDialog(*seen), nullptr);
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {312, 220, 400, 290}, "ingame_alliance_offer", 8, 40);
}
} // namespace
