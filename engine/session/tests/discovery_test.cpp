// Local game discovery over loopback only: the sweeps ask 127.0.0.1 to
// 127.0.0.255, where one test host answers on 127.0.0.1 as a hosting
// machine does.
#include "engine/session/enethost.h"
#include "engine/session/lanfinder.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/transport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kGameName = "Test game";

uint32_t Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

// The hosting machine's answer to GAME_INFO_REQUEST: its server type, its
// status, then the game's name as bare bytes.
class CTestHost
{
public:
    explicit CTestHost(int32_t status, int32_t serverType = 6) : m_status(status), m_serverType(serverType)
    {
        // Port 0 lets the system choose a free one, which GetPort reads back for the finder.
        const ENetAddress address{Loopback(), 0};
        m_host = CEnetHost::Create(&address, 8, 0, 0);
    }

    uint16_t GetPort() const { return m_host->GetBoundPort(); }

    void Service()
    {
        ENetEvent event;
        // A wait of 0 returns at once when nothing has come, so a test can call this in turn with
        // the finder on one thread.
        while (m_host->Service(event, 0) > 0) {
            if (event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            // Received packets belong to the caller; the wrapper frees this one on each way out of
            // the pass, the continue below included.
            const CEnetPacketPtr packet(event.packet);
            const std::optional<SControlMessage> message = DecodeControlMessage(packet->data, packet->dataLength);
            if (!message.has_value() || message->kind != GAME_INFO_REQUEST)
                continue;
            ++requests;
            const int32_t peer = m_host->GetPeerIndex(event.peer);
            for (const auto& [kind, value] : {std::pair{SERVER_TYPE, m_serverType}, std::pair{GAME_STATUS, m_status}}) {
                const CByteBuffer answer = EncodeControlMessage(kind, value);
                m_host->Send(peer, CEnetHost::kControlChannel, answer.GetData(), static_cast<size_t>(answer.GetSize()));
            }
            // The name goes without its terminator and without a control message header, unlike
            // the two answers before it.
            m_host->Send(peer, CEnetHost::kControlChannel, kGameName, std::char_traits<char>::length(kGameName));
        }
        m_host->Flush();
    }

    // Closes every connection, as a host that ends its game.
    void DisconnectAll()
    {
        for (int32_t peer = 0; peer < m_host->GetPeerSlotCount(); ++peer)
            m_host->DisconnectPeer(peer);
        m_host->Flush();
    }

    int requests = 0;

private:
    int32_t m_status;
    int32_t m_serverType;
    std::unique_ptr<CEnetHost> m_host;
};

class CDiscoveryTest : public ::testing::Test
{
protected:
    // ENet must be initialised before a host is created, and its hosts destroyed before it is shut
    // down; the scanner goes with the fixture object of each test, ahead of that.
    static void SetUpTestSuite() { ASSERT_EQ(enet_initialize(), 0); }
    static void TearDownTestSuite() { enet_deinitialize(); }

    void SetUp() override
    {
        // The prefix is a shared setting, read when MakeFinder builds a finder, so it is set first
        // here and cleared in TearDown.
        SetLanScanPrefix("127.0.0.");
        m_scanner = CEnetHost::Create(nullptr, 255, 0, 0);
        ASSERT_NE(m_scanner, nullptr);
    }
    void TearDown() override { SetLanScanPrefix(""); }

    CLanFinder MakeFinder(uint16_t port)
    {
        return CLanFinder(*m_scanner, "LobbySession", port, ResolveLanScanPrefix(), SLanScanWaits{1, 20});
    }

    std::unique_ptr<CEnetHost> m_scanner;
};

TEST_F(CDiscoveryTest, ThePrefixComesFromTheSettingOrTheLocalAddress)
{
    EXPECT_EQ(ResolveLanScanPrefix(), "127.0.0.");
    EXPECT_EQ(GetSubnetPrefix("192.168.1.20"), "192.168.1.");
    EXPECT_EQ(GetSubnetPrefix("localhost"), "");
    SetLanScanPrefix("");
    // With no prefix set, the machine's own address decides. It differs between machines, so the
    // test compares the two calls instead of a fixed text.
    EXPECT_EQ(ResolveLanScanPrefix(), GetSubnetPrefix(CTransport::GetLocalAddressText()));
}

// Several passes over 127.0.0.1 to 127.0.0.255 list the one host once; it
// leaves the list when it closes its connections.
TEST_F(CDiscoveryTest, TheIncrementalScanFindsTheHostOnce)
{
    CTestHost host(GAME_STATUS_RUNNING);
    CLanFinder finder = MakeFinder(host.GetPort());
    EXPECT_FALSE(finder.IsScanning());
    finder.StartScan();
    EXPECT_TRUE(finder.IsScanning());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int calls = 0;
    // At least 768 calls are made even when the host is found at once, so that later passes could
    // list or ask it a second time. After that the loop ends with the first non-empty list, or at
    // the deadline.
    while (std::chrono::steady_clock::now() < deadline && (calls < 3 * 256 || finder.UpdateScan().IsEmpty())) {
        finder.UpdateScan();
        host.Service();
        ++calls;
    }
    const CGameInfoList& found = finder.UpdateScan();
    ASSERT_EQ(found.GetCount(), 1u);
    const CGameInfo& game = *found.begin();
    EXPECT_EQ(game.GetGameName(), kGameName);
    EXPECT_EQ(game.GetHostText(), "127.0.0.1");
    EXPECT_EQ(game.GetAddress(), Loopback());
    EXPECT_EQ(game.GetPort(), host.GetPort());
    EXPECT_EQ(game.GetServerType(), 6);
    EXPECT_EQ(game.GetStatus(), GAME_STATUS_RUNNING);
    EXPECT_EQ(game.GetMode(), SESSION_MODE_CLIENT);
    EXPECT_EQ(game.GetSessionName(), "LobbySession");
    EXPECT_EQ(host.requests, 1) << "a listed host is not asked again";

    host.DisconnectAll();
    const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < gone && !finder.UpdateScan().IsEmpty())
        host.Service();
    EXPECT_TRUE(finder.UpdateScan().IsEmpty());

    finder.StopScan();
    EXPECT_FALSE(finder.IsScanning());
    EXPECT_EQ(m_scanner->GetConnectedPeerCount(), 0);
}

// Only games that run or have finished are listed by the incremental scan.
TEST_F(CDiscoveryTest, TheIncrementalScanSkipsGamesOfOtherStatus)
{
    for (const int32_t status : {GAME_STATUS_NEW, GAME_STATUS_SAVED}) {
        CTestHost host(status);
        CLanFinder finder = MakeFinder(host.GetPort());
        finder.StartScan();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // An empty list proves something only once the host has been asked, so the test first
        // waits for its request.
        while (std::chrono::steady_clock::now() < deadline && host.requests == 0) {
            finder.UpdateScan();
            host.Service();
        }
        // Further rounds give the answers time to arrive; without them the list could be empty
        // just because the status was still on its way.
        for (int i = 0; i < 20; ++i) {
            finder.UpdateScan();
            host.Service();
        }
        EXPECT_EQ(host.requests, 1) << status;
        EXPECT_TRUE(finder.UpdateScan().IsEmpty()) << status;
        // The next status uses the same scanner, so this finder's connections are closed first.
        finder.StopScan();
    }
}

// The blocking sweep holds the caller, so the host answers from a thread of
// its own; any status but 0 is listed.
TEST_F(CDiscoveryTest, TheBlockingSweepListsTheHost)
{
    // A saved game is left out by the incremental scan but listed here. Server type 3 differs from
    // the host's default of 6, so the value found must come from the answer.
    CTestHost host(GAME_STATUS_SAVED, 3);
    std::atomic<bool> stop = false;
    std::thread answering([&] {
        while (!stop) {
            host.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    CLanFinder finder = MakeFinder(host.GetPort());
    const CGameInfoList found = finder.FindLocalGames();
    // The thread is joined before the assertions: a failed ASSERT returns from the test, and
    // destroying a joinable thread would end the program.
    stop = true;
    answering.join();

    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found.begin()->GetHostText(), "127.0.0.1");
    EXPECT_EQ(found.begin()->GetGameName(), kGameName);
    EXPECT_EQ(found.begin()->GetServerType(), 3);
    EXPECT_EQ(found.begin()->GetStatus(), GAME_STATUS_SAVED);
    EXPECT_EQ(m_scanner->GetConnectedPeerCount(), 0) << "every connection closed";
}

TEST_F(CDiscoveryTest, TextsThatAreNoAddressAreNeverSwept)
{
    CTestHost host(GAME_STATUS_RUNNING);
    CLanFinder finder(*m_scanner, "LobbySession", host.GetPort(), "no.such.", SLanScanWaits{0, 20});
    finder.StartScan();
    // 300 calls are more than the 255 addresses of one pass.
    for (int i = 0; i < 300; ++i)
        finder.UpdateScan();
    EXPECT_TRUE(finder.FindLocalGames().IsEmpty());
    // A slot that no connection has used reads as address 0, so this looks at every slot the
    // scanner has.
    for (int32_t peer = 0; peer < m_scanner->GetPeerSlotCount(); ++peer)
        EXPECT_EQ(m_scanner->GetPeerAddress(peer), 0u) << "no connection was tried";
}

} // namespace
