// A joining machine against a bare server that the test drives message by
// message: admission, the commands that arrive before the game state, the
// batches of the client's own commands, the host's tick, and what a client
// refuses.
#include "engine/session/tests/nettest.h"

#include "engine/session/commandlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nettest;

class CClientTest : public CNetworkTest
{
protected:
    // A client of a bare server. While the client waits, `serve` runs after
    // every turn of the server's network.
    CSession& MakeServedClient(std::function<void(CSession&)> serve, int32_t admissionWindowMs = 4000)
    {
        m_server = &AddRaw(CRawPeer::Listen());
        CSession& client = MakeClient("Client", CGameVersion("Tarn 1.0"), m_server->GetPort());
        SClientWaits waits;
        waits.connectWindowMs = 1000;
        waits.admissionWindowMs = admissionWindowMs;
        waits.connectServiceMs = 1;
        waits.connectPauseMs = 1;
        waits.admissionPauseMs = 1;
        waits.pause = [this, &client, serve = std::move(serve)](int32_t) {
            m_server->Service(1);
            serve(client);
        };
        ClientTransport(client).SetWaits(std::move(waits));
        return client;
    }
    // Answers the machine id request as a host does for machine 2 of a game
    // at tick 40 with an empty game state.
    CSession& MakeAdmittedClient()
    {
        CSession& client = MakeServedClient([this](CSession&) {
            if (!m_answered && m_server->CountControl(REQUEST_MACHINE_ID) == 1) {
                m_answered = true;
                m_server->SendControl(Peer(), ASSIGN_MACHINE_ID, 2);
                m_server->SendControl(Peer(), TICK_RESET, 40);
                m_server->SendControl(Peer(), GAME_STATE, 0);
            }
        });
        EXPECT_TRUE(client.Connect(0));
        return client;
    }
    int32_t Peer() const { return m_server->lastConnected; }

    // The commands the server received, decoded.
    std::vector<std::unique_ptr<CCommand>> ReceivedCommands() const
    {
        std::vector<std::unique_ptr<CCommand>> commands;
        for (const SRawPacket& packet : m_server->packets)
            if (packet.channel == CEnetHost::kCommandChannel)
                commands.push_back(DecodeCommand(packet.bytes.GetData(), packet.bytes.GetSize(), "Server"));
        return commands;
    }
    void SendCommandToClient(const CCommand& command)
    {
        m_server->SendBytes(Peer(), CEnetHost::kCommandChannel, EncodeCommand(command));
    }

    CRawPeer* m_server = nullptr;
    bool m_answered = false;
};

TEST_F(CClientTest, AnEmptyGameStateLeadsToRunning)
{
    CSession& client = MakeAdmittedClient();
    EXPECT_EQ(client.GetState(), SESSION_STATE_GAME_STATE_RECEIVED);
    EXPECT_EQ(client.GetLocalPlayer(), 2);
    EXPECT_EQ(client.GetSessionTick(), 40);
    EXPECT_TRUE(Logged("Tick reset to 40"));
    EXPECT_TRUE(Logged("Requesting machine id"));
    client.Synchronise();
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
    EXPECT_TRUE(Logged("Connected with previously empty gamestate"));
}

TEST_F(CClientTest, AJoinedMachineMakesItsIdsUnderTheIdItsHostGave)
{
    // Were they the host's, the host's computer players and this machine's
    // player would give two new armies one id.
    CSession& client = MakeServedClient([this](CSession&) {
        if (!m_answered && m_server->CountControl(REQUEST_MACHINE_ID) == 1) {
            m_answered = true;
            m_server->SendControl(Peer(), ASSIGN_MACHINE_ID, 2);
            // A second id is refused: the ids made so far would change type.
            m_server->SendControl(Peer(), ASSIGN_MACHINE_ID, 5);
            m_server->SendControl(Peer(), GAME_STATE, 0);
        }
    });
    client.MakeThisMachinesIds();
    ASSERT_TRUE(client.Connect(0));
    EXPECT_EQ(client.GetLocalPlayer(), 2);
    EXPECT_EQ(CId::Generate(), CId(kRunTimeIdTypeBase + 2, 1));
    EXPECT_TRUE(Logged("Machine id 5 refused"));
}

TEST_F(CClientTest, AMachineAddedUnderAnIdNoMachineHasIsRefused)
{
    CSession& client = MakeAdmittedClient();
    std::vector<int32_t> expected = client.GetMachines();
    // The next machine id after the largest would not be a number.
    const int32_t forgeries[] = {0, -4, std::numeric_limits<int32_t>::max()};
    for (const int32_t forged : forgeries)
        m_server->SendControl(Peer(), MACHINE_ADDED, forged);
    // The host's own id 1 is one: it tells a joining machine of itself with
    // the machines present.
    m_server->SendControl(Peer(), MACHINE_ADDED, 1);
    m_server->SendControl(Peer(), MACHINE_ADDED, 3);
    const auto added = [&client] {
        const std::vector<int32_t>& machines = client.GetMachines();
        return std::find(machines.begin(), machines.end(), 3) != machines.end();
    };
    ASSERT_TRUE(PumpUntil(added));
    expected.push_back(1);
    expected.push_back(3);
    EXPECT_EQ(client.GetMachines(), expected);
    for (const int32_t forged : forgeries)
        EXPECT_TRUE(Logged("Machine " + std::to_string(forged) + " refused")) << forged;
}

TEST_F(CClientTest, CommandsBeforeTheGameStateRunAfterItsReplay)
{
    // The game state holds one kept command of the set-up.
    CCommandList kept;
    kept.push_back(std::make_unique<CTestCommand>(1, 2, false, true, true));
    const CByteBuffer gameState = WriteCommandListBytes(kept);
    int step = 0;
    CSession& client = MakeServedClient([&](CSession& self) {
        if (step == 0 && m_server->CountControl(REQUEST_MACHINE_ID) == 1) {
            m_server->SendControl(Peer(), ASSIGN_MACHINE_ID, 2);
            step = 1;
        } else if (step == 1 && self.GetState() == SESSION_STATE_MACHINE_ID_ASSIGNED) {
            SendCommandToClient(CTestCommand(2, 3));
            step = 2;
        } else if (step == 2 && self.GetTransport().GetEarlyCommands().size() == 1) {
            m_server->SendControl(Peer(), GAME_STATE, 0, &gameState);
            step = 3;
        }
    });
    ASSERT_TRUE(client.Connect(0));
    ASSERT_EQ(client.GetState(), SESSION_STATE_GAME_STATE_RECEIVED);
    // Waiting for the replay: an ordinary command waits too, an
    // asynchronous one runs at once.
    SendCommandToClient(CTestCommand(3, 4));
    SendCommandToClient(CTestCommand(4, 0, true));
    ASSERT_TRUE(PumpUntil([this, &client] {
        return client.GetTransport().GetEarlyCommands().size() == 2 && !m_executions.empty();
    }));
    EXPECT_TRUE(Logged("EARLY COMMAND RECEIVED"));

    client.Synchronise();
    std::vector<int32_t> order;
    for (const SExecution& execution : m_executions)
        order.push_back(execution.payload);
    EXPECT_EQ(order, (std::vector<int32_t>{4, 1, 2, 3}));
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
}

TEST_F(CClientTest, OwnCommandsLeaveInOneBatchAtTheEndOfTheUpdate)
{
    CSession& client = MakeAdmittedClient();
    client.Synchronise();
    CTransport& transport = client.GetTransport();
    client.PostCommand(std::make_unique<CTestCommand>(10, 0));
    client.PostCommand(std::make_unique<CTestCommand>(11, 0));
    // Nothing has left yet.
    EXPECT_FALSE(transport.IsTickAcknowledged(0x7FFF));
    const int32_t tick = client.GetSessionTick();
    client.ExecuteCommands();
    ASSERT_TRUE(PumpUntil([this] { return ReceivedCommands().size() == 2; }));

    const std::vector<std::unique_ptr<CCommand>> sent = ReceivedCommands();
    ASSERT_NE(sent[0], nullptr);
    ASSERT_NE(sent[1], nullptr);
    EXPECT_EQ(static_cast<CTestCommand&>(*sent[0]).GetPayload(), 10);
    EXPECT_EQ(static_cast<CTestCommand&>(*sent[1]).GetPayload(), 11);
    EXPECT_EQ(sent[0]->GetIdentity(), 2u);
    EXPECT_EQ(sent[1]->GetIdentity(), 3u);
    EXPECT_EQ(sent[0]->GetTickstamp(), tick);
    EXPECT_EQ(sent[1]->GetTickstamp(), tick);
    // Sent on the tick; acknowledged only for later ticks.
    EXPECT_FALSE(transport.IsTickAcknowledged(tick));
    EXPECT_TRUE(transport.IsTickAcknowledged(tick + 1));
    // The client waits for its commands to come back from the host.
    EXPECT_TRUE(m_executions.empty());
}

TEST_F(CClientTest, AnAsynchronousCommandLeavesAloneWithItsOwnStamp)
{
    CSession& client = MakeAdmittedClient();
    client.Synchronise();
    client.PostCommand(std::make_unique<CTestCommand>(20, 0, true));
    client.ExecuteCommands();
    ASSERT_TRUE(PumpUntil([this] { return ReceivedCommands().size() == 1; }));
    const std::vector<std::unique_ptr<CCommand>> sent = ReceivedCommands();
    ASSERT_NE(sent[0], nullptr);
    EXPECT_EQ(sent[0]->GetTickstamp(), CCommand::kNoTickstamp);
    EXPECT_EQ(sent[0]->GetIdentity(), 0u);
    EXPECT_FALSE(client.GetTransport().IsTickAcknowledged(0x7FFF));
}

TEST_F(CClientTest, TheClientFollowsTheHostsTick)
{
    CSession& client = MakeAdmittedClient();
    client.Synchronise();
    EXPECT_EQ(ClientTransport(client).GetLastServerTick(), 40);
    m_server->SendControl(Peer(), TICK, 55);
    ASSERT_TRUE(PumpUntil([&client] { return ClientTransport(client).GetLastServerTick() != 40; }));
    EXPECT_EQ(ClientTransport(client).GetLastServerTick(), 55);
    EXPECT_EQ(client.GetSessionTick(), 55);
    // The same value again: the host's tick has moved on by one.
    m_server->SendControl(Peer(), TICK, 55);
    ASSERT_TRUE(PumpUntil([&client] { return ClientTransport(client).GetLastServerTick() != 55; }));
    EXPECT_EQ(ClientTransport(client).GetLastServerTick(), 56);
    EXPECT_EQ(client.GetSessionTick(), 56);
}

TEST_F(CClientTest, AKickedClientLeavesAtTheEndOfTheUpdate)
{
    CSession& client = MakeAdmittedClient();
    client.Synchronise();
    CRecordingListener listener;
    client.AddListener(&listener);
    m_server->SendControl(Peer(), MACHINE_KICKED, 3);
    m_server->SendControl(Peer(), MACHINE_KICKED, 2);
    ASSERT_TRUE(PumpUntil([&client] { return client.GetState() == SESSION_STATE_KICKED; }));
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{SESSION_NOTIFY_KICKED}));
    EXPECT_TRUE(PumpUntil([this] { return m_server->disconnects == 1; }));
}

TEST_F(CClientTest, AServerThatNeverAdmitsTheClientFailsTheConnection)
{
    CSession& client = MakeServedClient([](CSession&) {}, 300);
    EXPECT_FALSE(client.Connect(0));
    EXPECT_EQ(client.GetState(), SESSION_STATE_NOT_CONNECTED);
    EXPECT_TRUE(Logged("Connection Failed"));
}

TEST_F(CClientTest, AClientJoinsWhileEventsKeepArriving)
{
    // On a thread of its own, a host running fast sends a tick every
    // millisecond, and a stranger connects to the client and leaves again,
    // over and over; the host admits the client only once the stranger has
    // been and gone, so that the client always waits through the visits,
    // however the threads are scheduled. The flood stops by itself after
    // kFlood, so that a client that waits for a quiet moment fails the test
    // instead of hanging it; a client that keeps its windows joins within a
    // few seconds, with room to spare on a loaded machine.
    constexpr auto kFlood = std::chrono::seconds(30);
    const std::unique_ptr<CRawPeer> server = CRawPeer::Listen();
    const std::unique_ptr<CRawPeer> stranger = CRawPeer::Connector();
    CSession& client = MakeClient("Client", CGameVersion("Tarn 1.0"), server->GetPort());

    std::atomic<bool> joined = false;
    std::atomic<bool> flooding = true;
    std::atomic<int> visits = 0;
    std::thread host([&] {
        const auto start = std::chrono::steady_clock::now();
        bool answered = false;
        int32_t strangerPeer = -1;
        int32_t tick = 0;
        while (!joined && std::chrono::steady_clock::now() < start + 3 * kFlood) {
            server->Service(1);
            const int32_t peer = server->lastConnected;
            if (peer < 0)
                continue;
            flooding = std::chrono::steady_clock::now() < start + kFlood;
            if (flooding) {
                server->SendControl(peer, TICK, ++tick);
                if (strangerPeer < 0) {
                    strangerPeer = stranger->Connect(server->Host().GetPeerPort(peer));
                } else if (stranger->connects > visits) {
                    ++visits;
                    stranger->Host().DisconnectPeer(strangerPeer);
                    strangerPeer = -1;
                }
                stranger->Service();
            }
            if (!answered && visits > 0 && server->CountControl(REQUEST_MACHINE_ID) == 1) {
                answered = true;
                server->SendControl(peer, ASSIGN_MACHINE_ID, 2);
                server->SendControl(peer, TICK_RESET, 40);
                server->SendControl(peer, GAME_STATE, 0);
            }
        }
    });
    const bool connected = client.Connect(0);
    const bool joinedDuringTheFlood = flooding;
    joined = true;
    host.join();

    EXPECT_TRUE(connected);
    EXPECT_TRUE(joinedDuringTheFlood);
    EXPECT_EQ(client.GetState(), SESSION_STATE_GAME_STATE_RECEIVED);
    EXPECT_GT(visits, 0);
}

TEST_F(CClientTest, NoServerFailsTheConnection)
{
    // A port nobody listens on: the bare server is closed before connecting.
    CSession& client = MakeServedClient([](CSession&) {});
    m_raw.clear();
    m_server = nullptr;
    SClientWaits waits;
    waits.connectWindowMs = 200;
    waits.connectServiceMs = 1;
    waits.connectPauseMs = 1;
    ClientTransport(client).SetWaits(std::move(waits));
    EXPECT_FALSE(client.Connect(0));
    EXPECT_TRUE(Logged("Connection Failed"));
}

TEST_F(CClientTest, MalformedAndRepeatedMessagesFromTheServerChangeNothing)
{
    CSession& client = MakeAdmittedClient();
    client.Synchronise();
    CByteBuffer shortMessage;
    shortMessage.AppendData("\x02\x00\x00", 3);
    m_server->SendBytes(Peer(), CEnetHost::kControlChannel, shortMessage);
    m_server->SendControl(Peer(), MACHINE_ADDED, 3);
    m_server->SendControl(Peer(), MACHINE_ADDED, 3);
    m_server->SendControl(Peer(), 6, 1);
    ASSERT_TRUE(PumpUntil([&client] { return !client.GetMachines().empty(); }));
    Pump(5);
    EXPECT_EQ(client.GetMachines(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(Logged("Control message of 3 bytes dropped"));
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
}

TEST_F(CClientTest, OnlyTheServerMayTalkToAClient)
{
    CSession& client = MakeAdmittedClient();
    client.Synchronise();
    // The client's own port, as the server sees it.
    const uint16_t clientPort = m_server->Host().GetPeerPort(Peer());
    auto& stranger = AddRaw(CRawPeer::Connector());
    const int32_t peer = stranger.Connect(clientPort);
    ASSERT_TRUE(PumpUntil([&stranger] { return stranger.connects == 1; }));
    stranger.SendControl(peer, BANNED, 0);
    stranger.SendControl(peer, ASSIGN_MACHINE_ID, 9);
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("Refused connection from"); }));
    Pump(10);
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(client.GetLocalPlayer(), 2);
}

} // namespace
