// The lobby server's transport on the loopback address: admitting lobby
// clients, collecting what they send in the lobby inbox, and sending the
// lobby's own commands to one client or to all.
#include "engine/session/tests/nettest.h"

#include "engine/session/lobbyservertransport.h"

#include <gtest/gtest.h>

namespace {

using namespace nettest;

// Runs a lobby server session and its clients in one process and checks what crosses between them.
// A test calls MakeLobbyServer first, because both MakeClient and ConnectRaw take the server's
// port from m_host; full clients then Join, while raw peers send chosen messages by hand. Nothing
// moves on its own: the pump in PumpUntil and Pump gives the server, the clients and the raw
// endpoints their turns. What clients post ends up in the lobby inbox, which a test empties with
// TakeLobbyMessages; what the lobby posts is seen as executions on the clients.
class CLobbyServerTest : public CNetworkTest
{
protected:
    // The lobby server's session stands where a test's host stands.
    CSession& MakeLobbyServer()
    {
        // Port 0 lets the system choose, so tests must ask GetPort for the real one. Keeping the
        // session in m_host is what lets the pump service it and TearDown destroy it after the
        // clients.
        m_host = std::make_unique<CSession>("Lobby", "127.0.0.1", SESSION_MODE_LOBBY_SERVER, 0, 10000, 0, 0,
                                            CGameVersion("Tarn 1.0"));
        m_host->GetTransport().SetServiceTimeout(1);
        m_host->GetTransport().SetDisconnectGrace(200);
        return *m_host;
    }
    CTransport& Lobby() { return m_host->GetTransport(); }

    // A raw peer connected to the lobby server.
    std::pair<CRawPeer*, int32_t> ConnectRaw()
    {
        // AddRaw puts the endpoint in m_raw, which owns it, so the returned pointer stays good
        // until TearDown. The returned number is the peer's index on the raw side, the one
        // SendControl and SendBytes expect.
        CRawPeer& raw = AddRaw(CRawPeer::Connector());
        const int32_t peer = raw.Connect(m_host->GetPort());
        EXPECT_TRUE(PumpUntil([&raw] { return raw.connects == 1; }));
        return {&raw, peer};
    }
};

TEST_F(CLobbyServerTest, AClientGetsAMachineIdAndTheEmptyGameStateOnly)
{
    MakeLobbyServer();
    EXPECT_TRUE(Logged("META SERVER STARTED"));
    auto [raw, peer] = ConnectRaw();
    raw->SendControl(peer, REQUEST_MACHINE_ID, 0);
    ASSERT_TRUE(PumpUntil([raw = raw] { return raw->CountControl(GAME_STATE) == 1; }));
    // The extra turns give an unexpected third message time to arrive; without them the exact
    // count below could pass too early.
    Pump(3);
    const std::vector<SControlMessage> messages = raw->ControlMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, ASSIGN_MACHINE_ID);
    // The first client admitted gets id 2; the ban test relies on the same number.
    EXPECT_EQ(messages[0].value, 2);
    EXPECT_EQ(messages[1].kind, GAME_STATE);
    // Eight bytes hold just the two 32-bit values, kind and value, so the game state carries no
    // block.
    EXPECT_EQ(raw->packets.back().bytes.GetSize(), 8);
    EXPECT_TRUE(Logged("Assigning machine id 2"));
    EXPECT_EQ(static_cast<uint32_t>(m_host->GetMachineAddress(2)), kLoopback);
    EXPECT_EQ(m_host->GetMachinePort(2), 0xFFFF);
}

TEST_F(CLobbyServerTest, ClientCommandsReachTheInboxWithTheirSender)
{
    MakeLobbyServer();
    CSession& client = MakeClient("LobbyClient");
    Join(client);
    client.PostCommand(std::make_unique<CTestCommand>(5, 0));
    ASSERT_TRUE(PumpUntil([this] { return Lobby().GetLobbyMessageCount() == 1; }));

    // Taking the messages also empties the inbox, which the count of 0 further down confirms.
    std::vector<CReceivedMessage> messages = Lobby().TakeLobbyMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetSenderHost(), kLoopback);
    EXPECT_NE(messages[0].GetSenderPort(), 0);
    EXPECT_EQ(messages[0].GetSessionName(), "Lobby");
    const CByteBuffer& payload = messages[0].GetPayload();
    // The payload is still an encoded command, so the test decodes it itself. The null check must
    // come before the cast, which does not check the type.
    const std::unique_ptr<CCommand> command = DecodeCommand(payload.GetData(), payload.GetSize(), "Lobby");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(static_cast<CTestCommand&>(*command).GetPayload(), 5);
    EXPECT_EQ(Lobby().GetLobbyMessageCount(), 0u);
    // The lobby's application, not the session, handles what clients send.
    EXPECT_TRUE(ExecutionsOn("Lobby").empty());
}

TEST_F(CLobbyServerTest, PacketsOfPeersWithoutAMachineIdAreDropped)
{
    MakeLobbyServer();
    auto [raw, peer] = ConnectRaw();
    // This peer is connected but has not sent REQUEST_MACHINE_ID, so the server has no id for it.
    // A dropped packet leaves no other trace to wait for than the log line.
    raw->SendBytes(peer, CEnetHost::kCommandChannel, EncodeCommand(CTestCommand(5, 0)));
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("without a machine id dropped"); }));
    EXPECT_EQ(Lobby().GetLobbyMessageCount(), 0u);
}

TEST_F(CLobbyServerTest, EachClientsShareOfTheInboxIsBounded)
{
    MakeLobbyServer();
    CSession& client = MakeClient("LobbyClient");
    Join(client);
    // Twenty more than the share, so the limit is certain to be passed whatever its value.
    const size_t sent = CTransport::kMaxLobbyMessagesPerPeer + 20;
    for (size_t i = 0; i < sent; ++i)
        client.PostCommand(std::make_unique<CTestCommand>(static_cast<int32_t>(i), 0));
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("Lobby inbox full"); }));
    // The log line appears at the first refusal; these turns let the rest of the commands arrive
    // before the inbox is counted.
    Pump(5);
    EXPECT_EQ(Lobby().TakeLobbyMessages().size(), CTransport::kMaxLobbyMessagesPerPeer);
    // Once the lobby has taken them, the client's share is free again.
    client.PostCommand(std::make_unique<CTestCommand>(1, 0));
    EXPECT_TRUE(PumpUntil([this] { return Lobby().GetLobbyMessageCount() == 1; }));
}

TEST_F(CLobbyServerTest, TheLobbysCommandsGoToAllClientsOrToOne)
{
    MakeLobbyServer();
    CSession& first = MakeClient("First");
    Join(first);
    Join(MakeClient("Second"));
    // No target is set, so the command goes to both clients.
    m_host->PostCommand(std::make_unique<CTestCommand>(7, 0));
    ASSERT_TRUE(PumpUntil([this] { return CountExecutions("First", 7) == 1 && CountExecutions("Second", 7) == 1; }));

    // The first client's address and port, as its packets show them.
    first.PostCommand(std::make_unique<CTestCommand>(0, 0));
    ASSERT_TRUE(PumpUntil([this] { return Lobby().GetLobbyMessageCount() == 1; }));
    const std::vector<CReceivedMessage> messages = Lobby().TakeLobbyMessages();
    auto direct = std::make_unique<CTestCommand>(8, 0, true);
    // Address and port together pick out the client: both clients are on the loopback address, so
    // only the port tells them apart.
    direct->SetTargetAddress(messages[0].GetSenderHost());
    direct->SetTargetPort(messages[0].GetSenderPort());
    m_host->PostCommand(std::move(direct));
    ASSERT_TRUE(PumpUntil([this] { return CountExecutions("First", 8) == 1; }));
    // Shows an absence: a copy sent to the second client by mistake would have these turns to
    // arrive and run.
    Pump(10);
    EXPECT_EQ(CountExecutions("Second", 8), 0u);
}

TEST_F(CLobbyServerTest, TheLobbyAnswersTypeAndVersionAndIgnoresOtherKinds)
{
    MakeLobbyServer();
    CSession& client = MakeClient("LobbyClient");
    // The client has not joined; asking for the type gets an answer and leaves it unconnected.
    EXPECT_EQ(client.GetServerType(), 4);
    EXPECT_EQ(client.GetState(), SESSION_STATE_NOT_CONNECTED);
    EXPECT_TRUE(Logged("Sending Version..."));

    auto [raw, peer] = ConnectRaw();
    raw->SendControl(peer, TYPE_REQUEST, 0);
    // Sent after the type request, so any reply to it would follow SERVER_TYPE and be the last
    // message checked below.
    raw->SendControl(peer, TICK, 3);
    ASSERT_TRUE(PumpUntil([raw = raw] { return raw->CountControl(SERVER_TYPE) == 1; }));
    Pump(3);
    EXPECT_EQ(raw->ControlMessages().back().value, 4);
    EXPECT_FALSE(Logged("Unknown message received"));
}

TEST_F(CLobbyServerTest, ABannedClientIsBannedAndSentAway)
{
    MakeLobbyServer();
    Join(MakeClient("First"));
    // Machine 2 is the client that just joined. The raw peer has no id yet and shares just the
    // loopback address with it, and is still refused when it asks for one.
    m_host->BanMachine(2);
    auto [raw, peer] = ConnectRaw();
    raw->SendControl(peer, REQUEST_MACHINE_ID, 0);
    ASSERT_TRUE(PumpUntil([raw = raw] { return raw->CountControl(BANNED) == 1; }));
    EXPECT_EQ(raw->CountControl(ASSIGN_MACHINE_ID), 0);
    EXPECT_TRUE(PumpUntil([raw = raw] { return raw->disconnects == 1; }));
}

} // namespace
