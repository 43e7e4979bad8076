// Making peace on the in-game screen of the sample world, the player's
// country at war with a computer neighbour: the peace window judges the war
// in words, lists the provinces the player holds of the enemy, colours them
// on its map as they are ticked and sends one peace request with the terms;
// the amounts keep to their steps and the giver's purse. A peace the enemy
// offers waits in the message bar, opens into its dialog and, accepted,
// ends the war on both sides. The window as it is drawn.

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/gamesettings.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/interface/diplomacy/peaceview.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// The computer neighbour at war with the player, and its province the
// player's troops hold (not its capital).
constexpr const char* ENEMY = "EAS";
constexpr int32_t HELD = 6;

constexpr uint32_t RED = 0xFFCC0000u;
constexpr uint32_t BRIGHT_GREEN = 0xFF00FF00u;

std::string Rendered(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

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

class InGamePeaceTest : public InGameScreenTest
{
protected:
    static CCountryTag Enemy() { return GetCountryDatabase().FindTag(ENEMY); }

    // The player attacks the enemy and holds one of its provinces.
    void StartWar()
    {
        auto war = std::make_unique<CWar>();
        CWar& fought = *war;
        GetActiveWars().Add(std::move(war));
        fought.AddAttacker(PlayerTag());
        fought.AddDefender(Enemy());
        fought.SetStartDate(GetToday());
        CProvince* held = FindProvince(HELD);
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->GetOwner(), Enemy());
        held->SetController(PlayerTag(), GetToday(), false);
        ASSERT_NE(Player().GetRelation(Enemy()).GetWar(), nullptr);
    }

    // The game entered at war; the steps run before the frames after.
    CTestInGameIdler& AtWar(std::function<void(CTestInGameIdler& screen, int32_t frame)> step)
    {
        PrepareGame();
        StartWar();
        CTestInGameIdler& screen = InstallScreen();
        screen.beforeFrame = [&screen, step = std::move(step)](int32_t frame) {
            if (frame >= 1)
                step(screen, frame);
        };
        return screen;
    }

    static CButton* Button(CFixedWindow* window, const char* name)
    {
        EXPECT_NE(window, nullptr);
        CButton* button = window != nullptr ? window->GetButton(name) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    static void Click(CFixedWindow* window, const char* name)
    {
        if (CButton* button = Button(window, name))
            button->GetListeners().NotifyClick();
    }

    static std::vector<const CDiplomaticActionCommand*> PeaceCommands(const CTestInGameIdler& screen)
    {
        std::vector<const CDiplomaticActionCommand*> found;
        for (const std::unique_ptr<CCommand>& command : screen.posted)
            if (const auto* action = dynamic_cast<const CDiplomaticActionCommand*>(command.get()))
                if (action->GetAction().GetSaveKeyword() == KEYWORD_REQUESTPEACE)
                    found.push_back(action);
        return found;
    }
};

TEST_F(InGamePeaceTest, TheWarInWordsByItsScoreAndItsLeaders)
{
    PrepareGame();
    const CCountryTag enemy = GetCountryDatabase().FindTag(ENEMY);
    // The bands from the top: annexation only with the right to annex.
    struct SCase
    {
        int32_t score;
        bool canAnnex;
        const char* key;
    };
    const SCase cases[] = {
        {100, false, "PO_PD_70"},     {70, false, "PO_PD_70"},      {69, false, "PO_PD_40"},
        {40, false, "PO_PD_40"},      {39, false, "PO_PD_10"},      {10, false, "PO_PD_10"},
        {9, false, "PO_PD_NEG_5"},    {-5, false, "PO_PD_NEG_5"},   {-6, false, "PO_PD_NEG_25"},
        {-25, false, "PO_PD_NEG_25"}, {-26, false, "PO_PD_NEG_60"}, {-61, false, "PO_PD_NEG_99"},
        {-99, false, "PO_PD_NEG_99"}, {-100, false, "PO_PD_NEG_100"}, {99, true, "PO_PD_70"},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.score);
        EXPECT_EQ(CPeaceView::GetSituationText(row.score, row.canAnnex, enemy), Rendered(row.key));
    }
    const std::string annex = CPeaceView::GetSituationText(100, true, enemy);
    EXPECT_NE(annex, Rendered("PO_PD_70"));
    EXPECT_NE(annex.find(enemy.GetName()), std::string::npos) << annex;
    EXPECT_EQ(annex.find('$'), std::string::npos) << annex;

    // The tribute: two decimals below 10, one from 10 on.
    EXPECT_EQ(CPeaceView::FormatTribute(CFixedPoint::FromThousandths(1500)), "1.50");
    EXPECT_EQ(CPeaceView::FormatTribute(CFixedPoint::FromThousandths(9990)), "9.99");
    EXPECT_EQ(CPeaceView::FormatTribute(CFixedPoint::FromThousandths(10000)), "10.0");
}

// Opened on the enemy: the situation with both leaders, the war score; the
// demand lists the held province, red on the map; ticked it turns bright
// green and "send" is enabled; the sent request carries it, and the window
// hides.
TEST_F(InGamePeaceTest, ADemandOfTheHeldProvinceIsSent)
{
    CPeaceView* view = nullptr;
    std::string situation;
    std::vector<std::string> rows;
    bool sendWhileEmpty = true;
    uint32_t before = 0;
    uint32_t ticked = 0;
    bool sendWhenTicked = false;
    CTestInGameIdler& screen = AtWar([&](CTestInGameIdler& screen, int32_t frame) {
        view = screen.GetPeaceView();
        ASSERT_NE(view, nullptr);
        if (frame == 1) {
            EXPECT_FALSE(view->IsShown());
            screen.HandleCommand("peace", "", "", 0);
            EXPECT_TRUE(view->IsShown());
            EXPECT_TRUE(view->GetPreWindow()->IsShown());
            EXPECT_FALSE(view->GetMainWindow()->IsShown());
            situation = view->GetPreWindow()->GetTextBox("desc")->GetText();
            // The held province weighs for the player.
            EXPECT_EQ(view->GetPreWindow()->GetInstantTextBox("warscore")->GetText(), "21%");
            Click(view->GetPreWindow(), "demand_button");
            EXPECT_TRUE(view->GetMainWindow()->IsShown());
            EXPECT_FALSE(view->GetPreWindow()->IsShown());
            EXPECT_TRUE(view->IsDemand());
            EXPECT_TRUE(view->IsMapReady());
        } else if (frame == 2) {
            sendWhileEmpty = !Button(view->GetMainWindow(), "send")->IsDisabled();
            CListBox* list = view->GetTermList();
            ASSERT_NE(list, nullptr);
            for (CListEntry* row : list->GetRows())
                rows.push_back(row->GetWindow()->GetTextBox("text")->GetText());
            before = view->GetProvinceColours().at(HELD);
            ASSERT_EQ(list->GetRowCount(), 1);
            list->GetRows().front()->GetWindow()->GetCheckbox("select")->CheckAndNotify();
            ticked = view->GetProvinceColours().at(HELD);
        } else if (frame == 3) {
            sendWhenTicked = !Button(view->GetMainWindow(), "send")->IsDisabled();
            Click(view->GetMainWindow(), "send");
            EXPECT_FALSE(view->IsShown());
            EXPECT_FALSE(view->GetMainWindow()->IsShown());
        }
    });
    RunFrames(5);
    EXPECT_EQ(situation, Rendered("PO_PD_10") + "\n\n" + Rendered("PO_WELEAD") + Rendered("PO_THEYLEAD"));
    EXPECT_FALSE(sendWhileEmpty);
    EXPECT_EQ(rows, std::vector<std::string>{FindProvince(HELD)->GetName()});
    EXPECT_EQ(before, RED);
    EXPECT_EQ(ticked, BRIGHT_GREEN);
    EXPECT_TRUE(sendWhenTicked);
    const std::vector<const CDiplomaticActionCommand*> sent = PeaceCommands(screen);
    ASSERT_EQ(sent.size(), 1u);
    const auto* peace = dynamic_cast<const CPeaceAction*>(&sent.front()->GetAction());
    ASSERT_NE(peace, nullptr);
    EXPECT_EQ(peace->GetActor(), PlayerTag());
    EXPECT_EQ(peace->GetRecipient(), Enemy());
    EXPECT_TRUE(peace->IsRequest());
    EXPECT_TRUE(peace->GetTerms().IsDemand());
    ASSERT_EQ(peace->GetTerms().GetProvinces().size(), 1u);
    EXPECT_EQ(peace->GetTerms().GetProvinces().front()->GetId(), HELD);
}

// The cash keeps to steps of 10 and never below 0; the increase waits for
// the giver's treasury. White peace sends an empty offer at once.
TEST_F(InGamePeaceTest, TheCashStepsAndTheWhitePeace)
{
    std::vector<std::string> cash;
    bool increaseAt20 = true;
    CTestInGameIdler& screen = AtWar([&](CTestInGameIdler& screen, int32_t frame) {
        CPeaceView* view = screen.GetPeaceView();
        ASSERT_NE(view, nullptr);
        CFixedWindow* main = view->GetMainWindow();
        if (frame == 1) {
            Enemy().GetCountry()->SetTreasury(CFixedPoint::FromThousandths(29999));
            screen.OpenPeaceView(nullptr, Enemy());
            Click(view->GetPreWindow(), "demand_button");
            Click(main, "dec_instant_cash");
            view->Update();
            cash.push_back(main->GetInstantTextBox("instant_cash")->GetText());
            Click(main, "inc_instant_cash");
            Click(main, "inc_instant_cash");
            view->Update();
            cash.push_back(main->GetInstantTextBox("instant_cash")->GetText());
            increaseAt20 = !Button(main, "inc_instant_cash")->IsDisabled();
            EXPECT_FALSE(Button(main, "send")->IsDisabled());
            Click(main, "reset_button");
            view->Update();
            cash.push_back(main->GetInstantTextBox("instant_cash")->GetText());
            EXPECT_TRUE(view->IsDemand());
            EXPECT_TRUE(main->IsShown());
            Click(main, "cancel");
            EXPECT_FALSE(view->IsShown());
        } else if (frame == 2) {
            screen.OpenPeaceView(nullptr, Enemy());
            Click(view->GetPreWindow(), "whitepeace_button");
            EXPECT_FALSE(view->IsShown());
        }
    });
    RunFrames(4);
    EXPECT_EQ(cash, (std::vector<std::string>{"0", "20", "0"}));
    EXPECT_FALSE(increaseAt20);
    const std::vector<const CDiplomaticActionCommand*> sent = PeaceCommands(screen);
    ASSERT_EQ(sent.size(), 1u);
    const auto* peace = dynamic_cast<const CPeaceAction*>(&sent.front()->GetAction());
    ASSERT_NE(peace, nullptr);
    EXPECT_TRUE(peace->GetTerms().IsWhitePeace());
    EXPECT_FALSE(peace->GetTerms().IsDemand());
}

// The enemy's offer of a white peace waits in the bar as a peace icon; its
// dialog names who offers and who leads; "OptionButtonA" accepts and the
// war ends on both sides.
TEST_F(InGamePeaceTest, TheEnemysOfferIsAcceptedAndTheWarEnds)
{
    std::string description;
    CTestInGameIdler& screen = AtWar([&](CTestInGameIdler& screen, int32_t frame) {
        if (frame == 1) {
            CPeaceAction offer(FirstEnvoy(*Enemy().GetCountry()), Enemy(), PlayerTag(), GetToday(), CPeaceOffer());
            EXPECT_TRUE(offer.CanSend());
            screen.GetSession()->PostCommand(offer.CreateCommand());
        } else if (frame == 2) {
            const CDiploMessageHandler* bar = screen.GetDiploMessageHandler();
            ASSERT_NE(bar, nullptr);
            ASSERT_EQ(bar->GetIcons().size(), 1u);
            CDiploMessageIcon& icon = *bar->GetIcons().front();
            EXPECT_EQ(icon.GetKind(), PROPOSAL_KIND_PEACE);
            ASSERT_NE(dynamic_cast<CPeaceOfferDialog*>(icon.GetDialog()), nullptr);
            icon.OnOpen();
        } else if (frame == 3) {
            CPeaceOfferDialog* dialog = nullptr;
            for (CDialogInterface* popup : screen.GetTrackedPopups())
                if (auto* found = dynamic_cast<CPeaceOfferDialog*>(popup))
                    dialog = found;
            ASSERT_NE(dialog, nullptr);
            description = dialog->GetWindow()->GetTextBox("Description")->GetText();
            Click(dialog->GetWindow(), "OptionButtonA");
        }
    });
    RunFrames(6);
    EXPECT_EQ(description.rfind(Rendered("PO_WELEAD") + Rendered("PO_THEYLEAD")), description.find('\n') + 1)
        << description;
    EXPECT_EQ(Player().GetRelation(Enemy()).GetWar(), nullptr);
    EXPECT_FALSE(Player().IsAtWarWith(Enemy()));
    EXPECT_FALSE(Enemy().GetCountry()->IsAtWarWith(PlayerTag()));
    EXPECT_EQ(screen.GetDiploMessageHandler()->GetIcons().size(), 0u);
}

TEST_F(InGamePeaceTest, ThePeaceWindowAsDrawn)
{
    CTestInGameIdler& screen = AtWar([&](CTestInGameIdler& screen, int32_t frame) {
        if (frame == 1) {
            screen.OpenPeaceView(nullptr, Enemy());
            Click(screen.GetPeaceView()->GetPreWindow(), "demand_button");
        }
    });
    RunFrames(3);
    ASSERT_TRUE(screen.GetPeaceView()->IsShown());
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // The interface, then the province map over it, as the screen draws
    // them; below the terms' text the minimap's tooltip would show.
    graphics.BeginScene(false);
    graphics.Clear();
    graphics.DrawGui(false);
    screen.GetPeaceView()->DrawMap();
    graphics.EndScene();
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {137, 84, 750, 480}, "ingame_peace_window", 8, 40);
}
} // namespace
