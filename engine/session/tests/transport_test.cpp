// The network layer the transports share: creating the ENet host, finding
// peers, the host's own commands, and the ends of a connection.
#include "engine/session/tests/nettest.h"

#include "engine/session/lanfinder.h"

#include <gtest/gtest.h>

namespace {

using namespace nettest;

using CTransportTest = CNetworkTest;

TEST_F(CTransportTest, AHostOwnCommandRunsAtItsNextUpdateAsTheSecondIdentity)
{
    CSession& host = MakeHost();
    host.PostCommand(std::make_unique<CTestCommand>(1, 0));
    // PostCommand only queues the command: nothing is recorded until ExecuteCommands runs it.
    EXPECT_TRUE(m_executions.empty());
    host.ExecuteCommands();
    ASSERT_EQ(m_executions.size(), 1u);
    EXPECT_EQ(m_executions[0], (SExecution{"Host", 1, 2}));
    // Once it has run, the command must not be left behind in the transport's list of early
    // commands either.
    EXPECT_TRUE(host.GetTransport().GetEarlyCommands().empty());
}

TEST_F(CTransportTest, AnIdleHostSendsAndLogsNothing)
{
    CSession& host = MakeHost();
    const char bytes[8] = {};
    host.GetTransport().SendMessage(bytes, sizeof(bytes), -1, true);
    // No peer connects in this test, so the message has nobody to go to. Several updates run, so
    // that a send or a failure put off to a later one would show in the log too.
    for (int i = 0; i < 3; ++i)
        host.ExecuteCommands();
    EXPECT_FALSE(LoggedContaining("Sending"));
    EXPECT_FALSE(LoggedContaining("Failed"));
}

TEST_F(CTransportTest, AHostWhosePortIsTakenCannotBeReached)
{
    CSession& first = MakeHost();
    const int32_t port = first.GetPort();
    // Both sessions ask for the same port. The second still reports that port and the running
    // state, so these two getters don't tell which session holds it; only a real connection does.
    CSession second("Second", "127.0.0.1", SESSION_MODE_HOST, port, 4, 0, 0, CGameVersion("Tarn 1.0"));
    second.GetTransport().SetServiceTimeout(0);
    EXPECT_EQ(second.GetPort(), port);
    EXPECT_EQ(second.GetState(), SESSION_STATE_RUNNING);
    // Whoever connects to the port reaches the first host.
    auto& raw = AddRaw(CRawPeer::Connector());
    raw.Connect(static_cast<uint16_t>(port));
    ASSERT_TRUE(PumpUntil([this] { return Logged("CONNECTION DETECTED"); }));
    // The second session is updated as well before the lines are counted: had it also taken the
    // connection, the line would be in the log twice.
    for (int i = 0; i < 3; ++i) {
        Pump();
        second.ExecuteCommands();
    }
    const auto& lines = m_log->GetLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const platformtest::SLogLine& line) { return line.text == "CONNECTION DETECTED\n"; }),
              1);
}

TEST_F(CTransportTest, AHostOfAGameInfoTakesAsManySlotsAsENetAllows)
{
    // A session made from a game record asks for 10000 peer slots.
    const CGameInfo info("Hosted", "127.0.0.1", 0, "A game", 0, 3, SESSION_MODE_HOST, GAME_STATUS_NEW,
                         CGameVersion("Tarn 1.0"));
    // ENet refuses to create a host with more than 4095 peers, so the request has to be cut down
    // before it gets there. A port other than 0 and a client that joins show that the host exists.
    m_host = std::make_unique<CSession>(info);
    m_host->GetTransport().SetServiceTimeout(1);
    ASSERT_NE(m_host->GetPort(), 0);
    Join(MakeClient("Client"));
    EXPECT_EQ(m_clients[0]->GetLocalPlayer(), 2);
}

TEST_F(CTransportTest, FindPeerSeesEverySlotAndFindConnectedPeerOnlyConnectedOnes)
{
    // A port nobody answers on: the slot stays in its connecting state.
    auto closed = CRawPeer::Listen();
    // The port is read while the listener still holds it; the reset then gives it up.
    const uint16_t port = closed->GetPort();
    closed.reset();
    auto connector = CRawPeer::Connector();
    const int32_t slot = connector->Connect(port);
    ASSERT_GE(slot, 0);
    // The last argument limits the search to connected peers. The same slot is therefore found
    // with false and missed with true, and the neighbouring port shows that a matching address
    // alone is not enough.
    EXPECT_EQ(connector->Host().FindPeer(kLoopback, port, false), slot);
    EXPECT_EQ(connector->Host().FindPeer(kLoopback, port, true), -1);
    EXPECT_EQ(connector->Host().FindPeer(kLoopback, static_cast<uint16_t>(port + 1), false), -1);
}

TEST_F(CTransportTest, AClientDisconnectsAtOnceWhenNoServerAnswers)
{
    MakeHost();
    // Nothing here updates the host after this point, and ENet answers a peer only while its host
    // is serviced, so the client gets no reply to wait for.
    CSession& client = MakeClient("Client");
    // At once: the bound only tells a return from a wait for an answer.
    const auto start = std::chrono::steady_clock::now();
    client.Disconnect(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(client.GetState(), SESSION_STATE_NOT_CONNECTED);
}

TEST_F(CTransportTest, AClientsScanFindsTheHostedGame)
{
    // Only the loopback network is swept.
    SetLanScanPrefix("127.0.0.");
    // The prefix is set through a free function and would outlast the test. A destructor puts it
    // back on every way out, including the early return of a failed ASSERT.
    struct SPrefixReset
    {
        ~SPrefixReset() { SetLanScanPrefix(""); }
    } reset;
    MakeHost();
    CSession& client = MakeClient("Scanner");
    SClientWaits waits;
    waits.scan = SLanScanWaits{1, 20};
    ClientTransport(client).SetWaits(std::move(waits));

    client.StartScan(3);
    EXPECT_TRUE(client.IsScanning());
    ASSERT_TRUE(PumpUntil([&client] { return client.GetFoundGames().GetCount() == 1; }));
    // The list is held in a local because `game` below refers to an element of it.
    const CGameInfoList found = client.GetFoundGames();
    ASSERT_EQ(found.GetCount(), 1u);
    const CGameInfo& game = *found.begin();
    EXPECT_EQ(game.GetGameName(), "Default Game");
    EXPECT_EQ(game.GetHostText(), "127.0.0.1");
    EXPECT_EQ(game.GetPort(), m_host->GetPort());
    client.StopScan();
    EXPECT_FALSE(client.IsScanning());
}

TEST_F(CTransportTest, TheLocalMachinesNamesAreCached)
{
    const std::string name = CTransport::GetLocalHostName();
    EXPECT_EQ(CTransport::GetLocalHostName(), name);
    const std::string address = CTransport::GetLocalAddressText();
    EXPECT_EQ(CTransport::GetLocalAddressText(), address);
    // An empty address is accepted and skips the check. Any other text must parse as a dotted IPv4
    // address, for which inet_addr returns something other than INADDR_NONE.
    if (!address.empty()) {
        EXPECT_NE(inet_addr(address.c_str()), INADDR_NONE);
    }
}

} // namespace
