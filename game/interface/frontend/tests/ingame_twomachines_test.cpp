// The in-game screen hosting a game of two machines on the loopback
// address. The host is the whole screen in this process; the joined machine
// is a session of its own in a forked child, which shares the world as it
// stood at the fork and the screen's chat buffer (without the screen's
// windows: a child never draws). A line to all from each side shows on
// both; the host drops the joined machine's speed command; the child then
// ends without saying goodbye, as a killed program does, and once the host's
// network layer gives the peer up, the host's window of lost machines names
// its player and the computer takes his country.

#include "engine/platform/tests/childprocess.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/instanttextbox.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/gameversion.h"
#include "engine/session/increasegamespeedcommand.h"
#include "engine/session/session.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/transport.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/ingame/playerlostwindow.h"
#include "engine/gui/guibutton.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/interface/diplomacy/diplomessagehandler.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

class TwoMachinesTest : public InGameScreenTest
{
protected:
    bool Logged(const std::string& text) const
    {
        for (const platformtest::SLogLine& line : m_log->GetLines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// The joined machine's session admitted to the host's game and in step
// with it.
bool Joined(CSession& client)
{
    client.GetTransport().SetServiceTimeout(1);
    jointest::SetJoinWaits(client);
    if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
        return false;
    client.Synchronise();
    return true;
}

// The buffer's lines, one per row.
std::string Lines(const CChatBuffer& buffer)
{
    std::string text;
    for (const auto& message : buffer.GetMessages())
        text += message->GetLine() + "\n";
    return text;
}

TEST_F(TwoMachinesTest, ChatSpeedAndAKilledClientOnTheHostsScreen)
{
    const CCountryTag eastfold = GetCountryDatabase().FindTag("EAS");
    GetGameState()->AddPlayer({"Livia", 2, eastfold});
    GetGameState()->SetController(eastfold, CGameState::CONTROLLER_REMOTE_HUMAN);
    PrepareGame();

    const CGameVersion version("Tarn 1.0");
    int32_t port = 0;
    CTestInGameIdler& screen = HostGame(version, port);
    ASSERT_NE(port, 0);
    ASSERT_NE(screen.GetSession(), nullptr);
    CSession& host = *screen.GetSession();
    ASSERT_NE(screen.GetChat(), nullptr);
    screen.OpenPlayerLostDialog();
    ASSERT_NE(screen.GetPlayerLostWindow(), nullptr);
    const int32_t speed = GetGameState()->GetSpeed();

    // The joined machine: it sends a line and a speed command, waits for
    // the host's line and reports what its buffer holds and its speed.
    const auto joinedMachine = [&]() -> std::string {
        CChatBuffer& buffer = screen.GetChat()->GetBuffer();
        buffer.RemoveObserver(screen.GetChat());
        GetGameState()->SetIdler(nullptr);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        if (!Joined(client))
            return "not admitted";
        if (client.GetLocalPlayer() != 2)
            return "machine " + std::to_string(client.GetLocalPlayer());
        client.PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
        client.PostCommand(std::make_unique<CChatMessageCommand>(
            CHAT_BUFFER_ID, CCountryChatMessage("Ave", "Livia", true, {}, eastfold.GetIndex(), eastfold.GetName())));
        const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
        while (buffer.GetMessages().size() < 2 && std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Ends at once, without leaving the session.
        return Lines(buffer) + "speed " + std::to_string(GetGameState()->GetSpeed());
    };

    // The host: its screen's frames; once the machine is in, it says hello.
    bool greeted = false;
    const auto hostTurn = [&] {
        screen.CInGameIdler::Update();
        if (!greeted && host.GetMachines().size() >= 2) {
            screen.GetChat()->SendChatLine("Salve");
            greeted = true;
        }
    };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    const auto shownBy = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
    while (screen.GetChat()->GetShownLines().size() < 2 && std::chrono::steady_clock::now() < shownBy)
        hostTurn();

    // Both lines on both machines, in the host's order; the speed stayed.
    const std::vector<std::string> shown = screen.GetChat()->GetShownLines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Tester(Aldmoor): Salve"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Livia(Eastfold): Ave"), shown.end());
    EXPECT_EQ(run.report, shown[0] + "\n" + shown[1] + "\nspeed " + std::to_string(speed));
    EXPECT_EQ(GetGameState()->GetSpeed(), speed);
    EXPECT_TRUE(Logged("only the host may post it"));

    // The host gives the silent peer up after its time-out (shortened: the
    // peer is gone); then the window names the player and the computer
    // takes his country.
    CPlayerLostWindow& lost = *screen.GetPlayerLostWindow();
    host.GetTransport().SetOpenPeerTimeouts(100, 500);
    const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
    while (!lost.IsShown() && std::chrono::steady_clock::now() < end) {
        screen.CInGameIdler::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(lost.IsShown());
    EXPECT_EQ(lost.GetWindow()->GetInstantTextBox("Description")->GetText(),
              "The connection to Livia was lost. The computer takes over the country.");
    for (int32_t frame = 0; frame < 3; ++frame)
        screen.CInGameIdler::Update();
    EXPECT_TRUE(GetGameState()->IsAIControlled(eastfold));
    EXPECT_EQ(GetGameState()->GetPlayers().size(), 1u);
    std::string chat;
    for (const std::string& row : screen.GetChat()->GetShownLines())
        chat += row + " ";
    EXPECT_NE(chat.find("Tester(Aldmoor): The connection to Livia was lost. The computer takes over the country."),
              std::string::npos)
        << chat;
}

// What each machine's world says of the two countries: whether they fight,
// the wars left and their relation.
std::string PeaceState(const CCountryTag& a, const CCountryTag& b)
{
    const CCountry& country = *a.GetCountry();
    return std::string(country.IsAtWarWith(b) ? "at war" : "at peace") + ", wars " +
           std::to_string(GetActiveWars().GetCount()) + ", relation " +
           std::to_string(country.GetRelation(b).GetValue().GetThousandths()) + ", " +
           std::to_string(b.GetCountry()->GetRelation(a).GetValue().GetThousandths());
}

// The joined machine's player offers a white peace; it waits in the host's
// message bar, opens into its dialog and the host's player accepts it; the
// war ends on both machines, which then agree on the two countries.
TEST_F(TwoMachinesTest, APeaceOfferedOnOneMachineIsAcceptedOnTheOther)
{
    const CCountryTag eastfold = GetCountryDatabase().FindTag("EAS");
    GetGameState()->AddPlayer({"Livia", 2, eastfold});
    GetGameState()->SetController(eastfold, CGameState::CONTROLLER_REMOTE_HUMAN);
    PrepareGame();
    auto fought = std::make_unique<CWar>();
    CWar& war = *fought;
    GetActiveWars().Add(std::move(fought));
    war.AddAttacker(PlayerTag());
    war.AddDefender(eastfold);
    war.SetStartDate(GetToday());
    ASSERT_TRUE(Player().IsAtWarWith(eastfold));
    CIdRef envoy;
    for (const CIdRef& member : eastfold.GetCountry()->GetCharacters())
        if (const CCharacter* character = member.Get<CCharacter>();
            !envoy.GetId().GetNumber() && character != nullptr && CanActAsEnvoy(*character, eastfold))
            envoy = member;
    ASSERT_NE(envoy.GetId().GetNumber(), 0u);

    const CGameVersion version("Tarn 1.0");
    int32_t port = 0;
    CTestInGameIdler& screen = HostGame(version, port);
    ASSERT_NE(port, 0);
    CSession& host = *screen.GetSession();

    // The joined machine: it offers the peace and waits until its world
    // has ended the war; it reports what its world then says.
    const auto joinedMachine = [&]() -> std::string {
        GetGameState()->SetIdler(nullptr);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        if (!Joined(client))
            return "not admitted";
        CPeaceAction offer(envoy, eastfold, PlayerTag(), GetToday(), CPeaceOffer());
        if (!offer.CanSend())
            return "may not offer";
        client.PostCommand(offer.CreateCommand());
        const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
        while (eastfold.GetCountry()->IsAtWarWith(PlayerTag()) && std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few more rounds, so that the host sees the machine go after it
        // has seen the answer's effect.
        for (int32_t round = 0; round < 50; ++round) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return PeaceState(eastfold, PlayerTag());
    };

    // The host: its frames; the offer's icon opened once it is there, its
    // dialog accepted once it is open.
    bool opened = false;
    bool accepted = false;
    const auto hostTurn = [&] {
        screen.CInGameIdler::Update();
        if (!opened && screen.GetDiploMessageHandler() != nullptr &&
            screen.GetDiploMessageHandler()->GetIcons().size() == 1) {
            CDiploMessageIcon& icon = *screen.GetDiploMessageHandler()->GetIcons().front();
            EXPECT_EQ(icon.GetKind(), PROPOSAL_KIND_PEACE);
            icon.OnOpen();
            opened = true;
        } else if (opened && !accepted) {
            for (CDialogInterface* popup : screen.GetTrackedPopups())
                if (auto* dialog = dynamic_cast<CPeaceOfferDialog*>(popup); dialog != nullptr && !accepted) {
                    CButton* accept = dialog->GetWindow()->GetButton("OptionButtonA");
                    ASSERT_NE(accept, nullptr);
                    accept->GetListeners().NotifyClick();
                    accepted = true;
                }
        }
    };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_TRUE(opened) << "no peace icon on the host";
    EXPECT_TRUE(accepted) << "no peace dialog on the host";
    EXPECT_FALSE(host.GetMachines().empty());
    EXPECT_FALSE(Player().IsAtWarWith(eastfold));
    EXPECT_EQ(run.report, PeaceState(eastfold, PlayerTag()));
    EXPECT_EQ(run.report.rfind("at peace", 0), 0u) << run.report;
}
} // namespace
