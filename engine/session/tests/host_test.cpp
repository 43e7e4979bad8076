// A hosted game on the loopback address: a host and two joining machines,
// the admission of each, the one command stream they share, leaving,
// kicking, banning and a host of another version.
#include "engine/session/tests/nettest.h"

#include "engine/session/chatbuffer.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/decreasegamespeedcommand.h"
#include "engine/session/increasegamespeedcommand.h"

#include <gtest/gtest.h>

namespace {

using namespace nettest;

class CHostedGameTest : public CNetworkTest
{
protected:
    // Polls the client's probe, the other machines running between the
    // polls (the client's own session is not updated meanwhile, as a screen
    // leaves a probing session alone); none when no answer came within 5 s.
    std::optional<int32_t> PollProbe(CSession& client)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (const std::optional<int32_t> answer = client.PollServerTypeProbe())
                return answer;
            PumpAllBut(&client);
        }
        return std::nullopt;
    }

    // A host with one kept command of its set-up, joined by two clients.
    void StartGameWithTwoClients()
    {
        MakeHost().PostCommand(std::make_unique<CTestCommand>(1, 0, false, true, true));
        Pump();
        CSession& first = MakeClient("First");
        first.AddListener(&m_firstListener);
        Join(first);
        Join(MakeClient("Second"));
        ASSERT_TRUE(PumpUntil([this] { return Machines(*m_clients[0]).size() == 3; }));
    }
    static std::vector<int32_t> Machines(const CSession& session) { return session.GetMachines(); }
    CSession& First() { return *m_clients[0]; }
    CSession& Second() { return *m_clients[1]; }

    CRecordingListener m_firstListener;
};

TEST_F(CHostedGameTest, JoiningMachinesGetIdsTheMachineListAndTheBackupHost)
{
    StartGameWithTwoClients();
    EXPECT_EQ(First().GetLocalPlayer(), 2);
    EXPECT_EQ(Second().GetLocalPlayer(), 3);
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Machines(First()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Machines(Second()), (std::vector<int32_t>{1, 2, 3}));
    // The first machine to join is the backup host, and the second is told where it is.
    EXPECT_EQ(HostTransport().GetBackupHost(), 2);
    EXPECT_TRUE(First().IsBackupHost());
    EXPECT_FALSE(Second().IsBackupHost());
    EXPECT_EQ(Second().GetBackupHostAddress(), kLoopback);
    EXPECT_EQ(static_cast<uint32_t>(m_host->GetMachineAddress(2)), kLoopback);
    EXPECT_NE(m_host->GetMachinePort(2), 0xFFFF);
    EXPECT_EQ(m_host->GetMachineAddress(9), -1);
    EXPECT_EQ(m_host->GetMachinePort(9), 0xFFFF);
    // The first client went through "game state received" (8) to running (0).
    EXPECT_EQ(m_firstListener.codes, (std::vector<int32_t>{SESSION_NOTIFY_GAME_STATE_RECEIVED,
                                                            SESSION_NOTIFY_RUNNING}));
    EXPECT_TRUE(Logged("ASYNCHRONOUSLY_CONNECTED"));
    EXPECT_TRUE(Logged("New Client Connected"));
    EXPECT_TRUE(Logged("Connection Succeeded"));
}

TEST_F(CHostedGameTest, ANetworkGameIsStartedOnlyOnceItsHostStartsIt)
{
    StartGameWithTwoClients();
    // The game clock posts nothing before: not on the host, not on a client.
    EXPECT_FALSE(m_host->IsStarted());
    EXPECT_FALSE(First().IsStarted());
    EXPECT_TRUE(MakeLocalSession("OneMachine")->IsStarted());
    m_host->SetStarted(true);
    EXPECT_TRUE(m_host->IsStarted());
}

TEST_F(CHostedGameTest, AJoiningMachineReplaysTheHostsKeptCommands)
{
    StartGameWithTwoClients();
    // Posted before anyone joined: the host ran it as its first command (2)
    // and each client replayed it from the game state.
    EXPECT_EQ(CountExecutions("Host", 1), 1u);
    EXPECT_EQ(CountExecutions("First", 1), 1u);
    EXPECT_EQ(CountExecutions("Second", 1), 1u);
    EXPECT_EQ(ExecutionsOn("Host").front().identity, 2u);
}

// A machine whose request for an id the host takes in the very update in
// which the host's own command leaves (numbered and sent to the others, not
// yet run at the host, so in no game state) runs that command too, after its
// game state, under the host's identity: as a player's seat that the host
// takes for itself while another machine joins.
TEST_F(CHostedGameTest, AMachineAdmittedWhileTheHostsCommandLeavesRunsItToo)
{
    MakeHost().PostCommand(std::make_unique<CTestCommand>(1, 0, false, true, true));
    Pump();
    Join(MakeClient("First"));
    CSession& second = MakeClient("Second");
    // Once the second machine has asked for its id, the host posts its
    // command before it next runs.
    const auto requests = [this] {
        return std::count_if(m_log->GetLines().begin(), m_log->GetLines().end(),
                             [](const platformtest::SLogLine& line) {
                                 return line.text.find("Requesting machine id") != std::string::npos;
                             });
    };
    bool posted = false;
    SClientWaits waits;
    waits.connectServiceMs = 1;
    waits.connectPauseMs = 1;
    waits.admissionPauseMs = 1;
    waits.pause = [&](int32_t) {
        if (!posted && requests() == 2) {
            m_host->PostCommand(std::make_unique<CTestCommand>(2, 0, false, true, true));
            posted = true;
        }
        PumpAllBut(&second);
    };
    ClientTransport(second).SetWaits(std::move(waits));
    Join(second);
    ASSERT_TRUE(posted);
    ASSERT_TRUE(PumpUntil([this] { return CountExecutions("First", 2) == 1; }));
    ASSERT_TRUE(PumpUntil([this] { return CountExecutions("Second", 2) == 1; }));
    Pump(5);
    for (const char* machine : {"Host", "First", "Second"}) {
        std::vector<int32_t> payloads;
        for (const SExecution& execution : ExecutionsOn(machine))
            payloads.push_back(execution.payload);
        EXPECT_EQ(payloads, (std::vector<int32_t>{1, 2})) << machine;
    }
    EXPECT_EQ(ExecutionsOn("Second").back().identity, ExecutionsOn("Host").back().identity);
}

TEST_F(CHostedGameTest, CommandsOfEveryMachineRunEverywhereUnderOneIdentity)
{
    StartGameWithTwoClients();
    m_executions.clear();
    First().PostCommand(std::make_unique<CTestCommand>(7, 0));
    ASSERT_TRUE(PumpUntil([this] { return CountExecutions("Second", 7) == 1; }));
    m_host->PostCommand(std::make_unique<CTestCommand>(8, 0));
    Second().PostCommand(std::make_unique<CTestCommand>(9, 0));
    ASSERT_TRUE(PumpUntil([this] {
        return ExecutionsOn("Host").size() == 3 && ExecutionsOn("First").size() == 3 &&
               ExecutionsOn("Second").size() == 3;
    }));
    Pump(5);

    const std::vector<SExecution> onHost = ExecutionsOn("Host");
    for (const char* machine : {"First", "Second"}) {
        const std::vector<SExecution> onMachine = ExecutionsOn(machine);
        ASSERT_EQ(onMachine.size(), onHost.size()) << machine;
        for (size_t i = 0; i < onHost.size(); ++i) {
            EXPECT_EQ(onMachine[i].payload, onHost[i].payload) << machine;
            EXPECT_EQ(onMachine[i].identity, onHost[i].identity) << machine;
        }
    }
    // One counter: consecutive identities after the set-up command.
    ASSERT_EQ(onHost.size(), 3u);
    EXPECT_EQ(onHost[0].payload, 7);
    EXPECT_EQ(onHost[0].identity, 3u);
    EXPECT_EQ(onHost[1].identity, 4u);
    EXPECT_EQ(onHost[2].identity, 5u);
    EXPECT_EQ(First().GetLastIdentity(), 5u);
}

TEST_F(CHostedGameTest, TheHostRefusesControlCommandsFromAClient)
{
    StartGameWithTwoClients();
    m_executions.clear();
    SetCommandAuthority(kTestCommandType, ECommandAuthority::HOST);
    const uint32_t counter = HostTransport().GetIdentityCounter();
    First().PostCommand(std::make_unique<CDailyTickCommand>(5, 5));
    First().PostCommand(std::make_unique<CTestCommand>(11, 0));
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("Refused command " + std::to_string(kTestCommandType)); }));
    Pump(10);
    EXPECT_TRUE(LoggedContaining("Refused command 643 from machine 2"));
    EXPECT_TRUE(m_executions.empty());
    EXPECT_EQ(HostTransport().GetIdentityCounter(), counter);

    // The same command from the host itself goes through.
    m_host->PostCommand(std::make_unique<CTestCommand>(12, 0));
    EXPECT_TRUE(PumpUntil([this] { return CountExecutions("First", 12) == 1; }));
}

TEST_F(CHostedGameTest, OnlyTheHostChangesTheGameSpeed)
{
    CTestPlayers players;
    players.names = {{1, "Scipio"}, {2, "Hannibal"}};
    players.countries = {{2, "CAR"}};
    SetPlayerDirectory(&players);
    StartGameWithTwoClients();
    const uint32_t counter = HostTransport().GetIdentityCounter();
    // A machine with a player and one without.
    First().PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
    Second().PostCommand(std::make_unique<CDecreaseGameSpeedCommand>());
    ASSERT_TRUE(PumpUntil([this] {
        return LoggedContaining("Refused command 646 from machine 2") &&
               LoggedContaining("Refused command 647 from machine 3");
    }));
    Pump(10);
    EXPECT_EQ(HostTransport().GetIdentityCounter(), counter);

    m_host->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
    EXPECT_TRUE(PumpUntil([this, counter] { return HostTransport().GetIdentityCounter() == counter + 1; }));
}

TEST_F(CHostedGameTest, ChatLinesCarryTheSendersNameAsTheHostKnowsIt)
{
    CTestPlayers players;
    players.names = {{1, "Scipio"}, {2, "Hannibal"}};
    SetPlayerDirectory(&players);
    StartGameWithTwoClients();
    const CChatBuffer buffer(CId(7, 70), "ingame", nullptr);

    // The first machine claims to be Scipio.
    First().PostCommand(std::make_unique<CChatMessageCommand>(buffer.GetId(),
                                                              CStandardChatMessage("Carthage awaits", "Scipio")));
    ASSERT_TRUE(PumpUntil([&buffer] { return buffer.GetMessages().size() == 3; }));
    for (const auto& message : buffer.GetMessages())
        EXPECT_EQ(message->GetLine(), "\xA7YHannibal\xA7W: Carthage awaits");

    // The second machine has no player: the host takes no line from it.
    Second().PostCommand(std::make_unique<CChatMessageCommand>(buffer.GetId(), CStandardChatMessage("hi", "X")));
    EXPECT_TRUE(PumpUntil([this] { return LoggedContaining("no player plays at that machine"); }));
    Pump(5);
    EXPECT_EQ(buffer.GetMessages().size(), 3u);
}

TEST_F(CHostedGameTest, ALeavingMachineIsRemovedEverywhere)
{
    StartGameWithTwoClients();
    CRecordingListener hostListener;
    m_host->AddListener(&hostListener);
    Second().Disconnect(50);
    ASSERT_TRUE(PumpUntil([this] { return Machines(First()).size() == 2; }));
    EXPECT_EQ(Machines(First()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(hostListener.codes, (std::vector<int32_t>{SESSION_NOTIFY_MACHINE_LEFT}));
    ASSERT_EQ(m_host->GetDepartedAddresses().size(), 1u);
    EXPECT_EQ(m_host->GetDepartedAddresses()[0].machineId, 3);
    EXPECT_EQ(m_host->GetDepartedAddresses()[0].address, kLoopback);
    EXPECT_TRUE(Logged("Client Dissconnneced"));
    EXPECT_EQ(m_host->GetMachineAddress(3), -1);
}

TEST_F(CHostedGameTest, WhenTheBackupHostLeavesTheHostItselfIsNoSuccessor)
{
    StartGameWithTwoClients();
    First().Disconnect(50);
    ASSERT_TRUE(PumpUntil([this] { return Machines(Second()).size() == 2; }));
    // The first machine left in the host's list is the host, which has no record.
    EXPECT_EQ(HostTransport().GetBackupHost(), 2);
    EXPECT_FALSE(Second().IsBackupHost());
}

TEST_F(CHostedGameTest, AKickedMachineLeavesAndItsCommandsAreNoLongerTaken)
{
    StartGameWithTwoClients();
    m_host->KickMachine(2);
    ASSERT_TRUE(PumpUntil([this] { return First().GetState() == SESSION_STATE_KICKED; }));
    EXPECT_EQ(m_firstListener.codes.back(), SESSION_NOTIFY_KICKED);
    ASSERT_TRUE(PumpUntil([this] { return Machines(Second()).size() == 2; }));
    EXPECT_EQ(Machines(Second()), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 3}));
}

TEST_F(CHostedGameTest, AKickedMachineThatStaysIsIgnoredAndSentAway)
{
    MakeHost();
    auto& raw = AddRaw(CRawPeer::Connector());
    const int32_t peer = raw.Connect(m_host->GetPort());
    ASSERT_TRUE(PumpUntil([&raw] { return raw.connects == 1; }));
    raw.SendControl(peer, REQUEST_MACHINE_ID, 0);
    ASSERT_TRUE(PumpUntil([&raw] { return raw.CountControl(ASSIGN_MACHINE_ID) == 1; }));

    m_host->KickMachine(2);
    ASSERT_TRUE(PumpUntil([&raw] { return raw.CountControl(MACHINE_KICKED) == 1; }));
    // The peer ignores the kick and goes on posting.
    CTestCommand command(5, 1);
    raw.SendBytes(peer, CEnetHost::kCommandChannel, EncodeCommand(command));
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("takes no part dropped"); }));
    EXPECT_TRUE(m_executions.empty());
    // After the grace the host closes the connection.
    EXPECT_TRUE(PumpUntil([&raw] { return raw.disconnects == 1; }));
}

TEST_F(CHostedGameTest, ABannedAddressGetsBannedAndIsSentAway)
{
    StartGameWithTwoClients();
    m_host->BanMachine(2);
    // Every machine of the test shares the loopback address.
    CSession& late = MakeClient("Late");
    EXPECT_TRUE(late.Connect(0));
    EXPECT_EQ(late.GetState(), SESSION_STATE_BANNED);
    EXPECT_TRUE(Logged("Banned client attempt"));
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 2, 3}));

    auto& raw = AddRaw(CRawPeer::Connector());
    const int32_t peer = raw.Connect(m_host->GetPort());
    ASSERT_TRUE(PumpUntil([&raw] { return raw.connects == 1; }));
    raw.SendControl(peer, REQUEST_MACHINE_ID, 0);
    ASSERT_TRUE(PumpUntil([&raw] { return raw.CountControl(BANNED) == 1; }));
    EXPECT_EQ(raw.CountControl(ASSIGN_MACHINE_ID), 0);
    EXPECT_TRUE(PumpUntil([&raw] { return raw.disconnects == 1; }));
}

TEST_F(CHostedGameTest, AHostOfAnotherVersionIsFoundByTheProbe)
{
    MakeHost(CGameVersion("Tarn 1.1"));
    CSession& client = MakeClient("Client", CGameVersion("Tarn 1.0"));
    EXPECT_EQ(client.GetServerType(), 3);
    EXPECT_EQ(client.GetState(), SESSION_STATE_VERSION_MISMATCH);
    EXPECT_EQ(client.GetHostVersion().GetName(), "Tarn 1.1");
    EXPECT_TRUE(Logged("Bad bad version"));
    EXPECT_TRUE(Logged("Other Version Tarn 1.1 (AAAA)"));
    EXPECT_TRUE(Logged("My Version Tarn 1.0 (AAAA)"));
}

TEST_F(CHostedGameTest, AHostOfTheSameVersionAnswersTheProbe)
{
    MakeHost();
    CSession& client = MakeClient("Client");
    EXPECT_EQ(client.GetServerType(), 3);
    EXPECT_EQ(client.GetState(), SESSION_STATE_NOT_CONNECTED);
    // The probe's connection is closed; joining afterwards works.
    Join(client);
    EXPECT_EQ(client.GetLocalPlayer(), 2);
}

// The probe in steps, as a screen polls it once a frame: no step waits, so
// the host is only heard between the steps; the answer and the version check
// are the blocking probe's, and the probe's connection is closed after it.
TEST_F(CHostedGameTest, TheProbeInStepsAnswersBetweenFramesAsTheBlockingOne)
{
    struct SCase
    {
        const char* hostVersion;
        int32_t state;
    };
    const SCase cases[] = {
        {"Tarn 1.0", SESSION_STATE_NOT_CONNECTED},
        {"Tarn 1.1", SESSION_STATE_VERSION_MISMATCH},
    };
    for (const SCase& probe : cases) {
        m_clients.clear();
        MakeHost(CGameVersion(probe.hostVersion));
        CSession& client = MakeClient("Client");
        client.StartServerTypeProbe();
        // The host has not run since: nothing can have come.
        EXPECT_FALSE(client.PollServerTypeProbe().has_value()) << probe.hostVersion;
        const std::optional<int32_t> answer = PollProbe(client);
        EXPECT_EQ(answer, 3) << probe.hostVersion;
        EXPECT_EQ(client.GetState(), probe.state) << probe.hostVersion;
        EXPECT_FALSE(ClientTransport(client).IsProbing());
    }
    // After a probe of this version's host, joining works.
    CSession& client = MakeClient("Joiner", CGameVersion("Tarn 1.1"));
    client.StartServerTypeProbe();
    ASSERT_EQ(PollProbe(client), 3);
    Join(client);
    EXPECT_EQ(client.GetLocalPlayer(), 2);
}

// Nothing answers on the port: the steps go on answering nothing until the
// probe's window has passed, then 0, as the blocking probe does.
TEST_F(CHostedGameTest, TheProbeInStepsOfAnAbsentHostEndsWithNoType)
{
    uint16_t port = 0;
    {
        const std::unique_ptr<CRawPeer> gone = CRawPeer::Listen();
        port = gone->GetPort();
    }
    CSession& client = MakeClient("Client", CGameVersion("Tarn 1.0"), port);
    SClientWaits waits;
    waits.probeWindowMs = 300;
    waits.probeDisconnectMs = 100;
    ClientTransport(client).SetWaits(std::move(waits));
    client.StartServerTypeProbe();
    int32_t steps = 0;
    std::optional<int32_t> answer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(answer = client.PollServerTypeProbe()).has_value() && std::chrono::steady_clock::now() < end) {
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answer, 0);
    // The window was waited out in many steps, not inside one.
    EXPECT_GT(steps, 10);
    EXPECT_EQ(client.GetState(), SESSION_STATE_NOT_CONNECTED);
    // A fresh probe after it starts again.
    client.StartServerTypeProbe();
    EXPECT_FALSE(client.PollServerTypeProbe().has_value());
    EXPECT_TRUE(ClientTransport(client).IsProbing());
}

TEST_F(CHostedGameTest, LosingTheServerNotifiesTheClients)
{
    StartGameWithTwoClients();
    CRecordingListener secondListener;
    Second().AddListener(&secondListener);
    m_host->Disconnect(0);
    ASSERT_TRUE(PumpUntil([&secondListener] { return secondListener.codes.size() == 2; }));
    EXPECT_EQ(secondListener.codes,
              (std::vector<int32_t>{SESSION_NOTIFY_SERVER_LOST, SESSION_NOTIFY_NO_NEW_HOST}));
    EXPECT_TRUE(PumpUntil([this] { return m_firstListener.codes.back() == SESSION_NOTIFY_NO_NEW_HOST; }));
    EXPECT_TRUE(Logged("Server lost!"));
}

TEST_F(CHostedGameTest, TheTickIsAnnouncedEveryEleventhUpdate)
{
    MakeHost();
    auto& raw = AddRaw(CRawPeer::Connector());
    raw.Connect(m_host->GetPort());
    ASSERT_TRUE(PumpUntil([&raw] { return raw.CountControl(TICK) >= 3; }));
    // Each announcement carries the tick of the 11th update before its
    // increment: 10, 21, 32 ...
    std::vector<int32_t> ticks;
    for (const SControlMessage& message : raw.ControlMessages())
        if (message.kind == TICK)
            ticks.push_back(message.value);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ((ticks[i] + 1) % 11, 0) << ticks[i];
        if (i > 0) {
            EXPECT_EQ(ticks[i] - ticks[i - 1], 11);
        }
    }
    // Every update advances the tick by one.
    const int32_t tick = m_host->GetSessionTick();
    for (int i = 0; i < 11; ++i)
        m_host->ExecuteCommands();
    EXPECT_EQ(m_host->GetSessionTick(), tick + 11);
}

TEST_F(CHostedGameTest, TheHostAnswersRequestsOfUnadmittedPeers)
{
    CSession& host = MakeHost();
    auto& raw = AddRaw(CRawPeer::Connector());
    const int32_t peer = raw.Connect(host.GetPort());
    ASSERT_TRUE(PumpUntil([&raw] { return raw.connects == 1; }));
    raw.SendControl(peer, TYPE_REQUEST, 0);
    raw.SendControl(peer, GAME_INFO_REQUEST, 0);
    raw.SendControl(peer, REJOIN, 2);
    raw.SendControl(peer, TICK, 0);
    ASSERT_TRUE(PumpUntil([&raw] { return raw.CountControl(REJOIN_REFUSED) == 1; }));
    EXPECT_EQ(raw.CountControl(SERVER_TYPE), 2);
    EXPECT_EQ(raw.CountControl(GAME_STATUS), 1);
    // The name packet: the game's name, bare.
    bool named = false;
    for (const SRawPacket& packet : raw.packets)
        named = named || ToText(packet.bytes) == "Default Game";
    EXPECT_TRUE(named);
    EXPECT_TRUE(Logged("Unknown message received"));
}

} // namespace
