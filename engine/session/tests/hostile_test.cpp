// A peer that sends the host whatever it likes: random bytes on both
// channels, cut-short and damaged command packets, short and unknown control
// messages, commands only the host may post. The host must survive all of it
// while a real client plays on, and every machine must go on executing the
// same commands in the same order.
#include "engine/session/tests/nettest.h"

#include "engine/session/dailytickcommand.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/sessiongame.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace nettest;

class CHostileTest : public CNetworkTest
{
protected:
    static CByteBuffer RandomBytes(std::mt19937& random, size_t maxSize)
    {
        CByteBuffer bytes;
        const size_t size = random() % (maxSize + 1);
        for (size_t i = 0; i < size; ++i)
            bytes.AppendByte(static_cast<char>(random() & 0xFF));
        return bytes;
    }
    static CByteBuffer Prefix(const CByteBuffer& bytes, size_t size)
    {
        return bytes.GetRange(0, static_cast<int>(size));
    }
};

TEST_F(CHostileTest, RandomAndTruncatedPacketsLeaveTheCommandStreamIntact)
{
    MakeHost();
    CSession& client = MakeClient("Client");
    Join(client);
    auto& hostile = AddRaw(CRawPeer::Connector());
    const int32_t peer = hostile.Connect(m_host->GetPort());
    ASSERT_TRUE(PumpUntil([&hostile] { return hostile.connects == 1; }));

    std::mt19937 random(1638);
    const CByteBuffer command = EncodeCommand(CTestCommand(99, 5));
    const CByteBuffer dailyTick = EncodeCommand(CDailyTickCommand(1, 1));
    constexpr int kLegitimateCommands = 20;
    int posted = 0;
    for (int round = 0; round < 600; ++round) {
        // Half way through the peer gets itself admitted: the rest of its
        // packets come from a machine of the game.
        if (round == 300)
            hostile.SendControl(peer, REQUEST_MACHINE_ID, 0);
        switch (random() % 8) {
        case 0:
            hostile.SendBytes(peer, CEnetHost::kCommandChannel, RandomBytes(random, 48));
            break;
        case 1:
            hostile.SendBytes(peer, CEnetHost::kControlChannel, RandomBytes(random, 24));
            break;
        case 2:
            hostile.SendBytes(peer, CEnetHost::kCommandChannel,
                              Prefix(command, random() % static_cast<size_t>(command.GetSize())));
            break;
        case 3:
            hostile.SendBytes(peer, CEnetHost::kControlChannel, RandomBytes(random, kControlMessageHeaderSize - 1));
            break;
        case 4: {
            const int32_t kind = static_cast<int32_t>(random() % 24);
            if (kind != REQUEST_MACHINE_ID)
                hostile.SendControl(peer, kind, static_cast<int32_t>(random()));
            break;
        }
        case 5:
            hostile.SendBytes(peer, CEnetHost::kCommandChannel, dailyTick);
            break;
        case 6: {
            CByteBuffer damaged = command;
            damaged.GetData()[random() % static_cast<size_t>(damaged.GetSize())] ^=
                static_cast<uint8_t>(1 + random() % 255);
            hostile.SendBytes(peer, CEnetHost::kCommandChannel, damaged);
            break;
        }
        default: {
            const CByteBuffer block = RandomBytes(random, 32);
            hostile.SendControl(peer, random() % 2 == 0 ? GAME_STATE : APPLICATION_MESSAGE, 0, &block);
            break;
        }
        }
        if (round % 25 == 0 && posted < kLegitimateCommands)
            client.PostCommand(std::make_unique<CTestCommand>(100 + posted++, 0));
        Pump();
    }
    while (posted < kLegitimateCommands)
        client.PostCommand(std::make_unique<CTestCommand>(100 + posted++, 0));
    ASSERT_TRUE(PumpUntil([this] {
        return CountExecutions("Host", 100 + kLegitimateCommands - 1) == 1 &&
               CountExecutions("Client", 100 + kLegitimateCommands - 1) == 1;
    }));
    Pump(10);

    // Both machines ran the same commands under the same identities, one
    // identity after the other, and every command of the client exactly once.
    const std::vector<SExecution> onHost = ExecutionsOn("Host");
    const std::vector<SExecution> onClient = ExecutionsOn("Client");
    ASSERT_EQ(onHost.size(), onClient.size());
    for (size_t i = 0; i < onHost.size(); ++i) {
        EXPECT_EQ(onHost[i].payload, onClient[i].payload) << i;
        EXPECT_EQ(onHost[i].identity, onClient[i].identity) << i;
        if (i > 0) {
            EXPECT_EQ(onHost[i].identity, onHost[i - 1].identity + 1) << i;
        }
    }
    int32_t expected = 100;
    for (const SExecution& execution : onHost) {
        if (execution.payload >= 100 && execution.payload < 100 + kLegitimateCommands) {
            EXPECT_EQ(execution.payload, expected++);
        }
    }
    EXPECT_EQ(expected, 100 + kLegitimateCommands);

    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
    EXPECT_TRUE(LoggedContaining("takes no part dropped"));
    EXPECT_TRUE(LoggedContaining("Refused command 643 from machine 3"));
    EXPECT_TRUE(LoggedContaining("bytes dropped"));
}

TEST_F(CHostileTest, APeerCannotTakeASecondMachineId)
{
    MakeHost();
    auto& hostile = AddRaw(CRawPeer::Connector());
    const int32_t peer = hostile.Connect(m_host->GetPort());
    ASSERT_TRUE(PumpUntil([&hostile] { return hostile.connects == 1; }));
    for (int i = 0; i < 5; ++i)
        hostile.SendControl(peer, REQUEST_MACHINE_ID, 0);
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("Machine id requested again"); }));
    Pump(5);
    EXPECT_EQ(hostile.CountControl(ASSIGN_MACHINE_ID), 1);
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 2}));
}

TEST_F(CHostileTest, AMachineCannotReplayItsOwnNumbering)
{
    MakeHost();
    auto& hostile = AddRaw(CRawPeer::Connector());
    const int32_t peer = hostile.Connect(m_host->GetPort());
    ASSERT_TRUE(PumpUntil([&hostile] { return hostile.connects == 1; }));
    hostile.SendControl(peer, REQUEST_MACHINE_ID, 0);
    ASSERT_TRUE(PumpUntil([&hostile] { return hostile.CountControl(ASSIGN_MACHINE_ID) == 1; }));
    hostile.SendBytes(peer, CEnetHost::kCommandChannel, EncodeCommand(CTestCommand(1, 7)));
    // The same identity again, and an asynchronous command: neither is taken.
    hostile.SendBytes(peer, CEnetHost::kCommandChannel, EncodeCommand(CTestCommand(2, 7)));
    hostile.SendBytes(peer, CEnetHost::kCommandChannel, EncodeCommand(CTestCommand(3, 0, true)));
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("Out of order message with id 7"); }));
    ASSERT_TRUE(PumpUntil([this] { return LoggedContaining("Asynchronous command"); }));
    Pump(3);
    ASSERT_EQ(ExecutionsOn("Host").size(), 1u);
    EXPECT_EQ(ExecutionsOn("Host")[0].payload, 1);
    EXPECT_EQ(ExecutionsOn("Host")[0].identity, 2u);
}

TEST_F(CHostileTest, HandshakesFromOneAddressCannotFillTheHost)
{
    MakeHost(CGameVersion("Tarn 1.0"), 4 * static_cast<int32_t>(CEnetHost::kPeersPerAddress));
    // Peers at 127.0.0.2 that ask to connect and never answer the host: each
    // holds a slot until ENet gives up on it, but only so many are taken.
    const uint32_t elsewhere = inet_addr("127.0.0.2");
    std::vector<std::unique_ptr<CRawPeer>> silent;
    for (size_t i = 0; i < CEnetHost::kPeersPerAddress / 8 + 1; ++i) {
        silent.push_back(CRawPeer::Connector(elsewhere));
        for (int c = 0; c < 8; ++c)
            silent.back()->Connect(m_host->GetPort());
        silent.back()->Host().Flush();
    }
    Pump(20);

    // One more from that address is refused even though it answers ...
    auto& late = AddRaw(CRawPeer::Connector(elsewhere));
    late.Connect(m_host->GetPort());
    EXPECT_FALSE(PumpUntil([&late] { return late.connects == 1; }, 500));
    // ... while a machine elsewhere joins.
    CSession& client = MakeClient("Client");
    Join(client);
}

// Handshakes from two addresses that never finish take every slot; the
// oldest gives way to a newcomer, who answers and joins long before ENet
// would give up on them.
TEST_F(CHostileTest, HandshakesThatNeverFinishCannotKeepAMachineOut)
{
    MakeHost(CGameVersion("Tarn 1.0"), 2 * static_cast<int32_t>(CEnetHost::kPeersPerAddress));
    std::vector<std::unique_ptr<CRawPeer>> silent;
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
        for (size_t i = 0; i < CEnetHost::kPeersPerAddress / 8; ++i) {
            silent.push_back(CRawPeer::Connector(inet_addr(from)));
            for (int c = 0; c < 8; ++c)
                silent.back()->Connect(m_host->GetPort());
            silent.back()->Host().Flush();
        }
    Pump(20);

    CSession& client = MakeClient("Client");
    Join(client);
}

// Connectors at the address that open `count` connections to the host and
// never answer it.
std::vector<std::unique_ptr<CRawPeer>> SilentHandshakes(const char* from, int count, uint16_t port)
{
    std::vector<std::unique_ptr<CRawPeer>> silent;
    for (int opened = 0; opened < count; opened += 8) {
        silent.push_back(CRawPeer::Connector(inet_addr(from)));
        for (int c = opened; c < std::min(count, opened + 8); ++c)
            silent.back()->Connect(port);
        silent.back()->Host().Flush();
    }
    return silent;
}

// 24 handshakes from 127.0.0.3 that are never finished, on a host of 32
// slots: a machine at 127.0.0.1 is admitted well within 8 s, whether it asks
// while the handshakes still hold their slots or once they have been given
// up. Five times over, each with a fresh host.
TEST_F(CHostileTest, SilentHandshakesFromAnotherAddressDoNotHoldAJoinBack)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        MakeHost(CGameVersion("Tarn 1.0"), 32);
        m_host->GetTransport().SetServiceTimeout(CTransport::kDefaultServiceTimeoutMs);
        const auto silent = SilentHandshakes("127.0.0.3", 24, m_host->GetPort());
        const auto asking = std::chrono::steady_clock::now() +
                            (attempt % 2 == 0 ? std::chrono::milliseconds(50)
                                              : CEnetHost::kHandshakeTimeout + std::chrono::milliseconds(500));
        while (std::chrono::steady_clock::now() < asking)
            Pump();

        CSession& client = MakeClient("Client");
        SClientWaits waits;
        waits.connectWindowMs = 8000;
        waits.admissionWindowMs = 8000;
        waits.pause = [this, &client](int32_t) { PumpAllBut(&client); };
        ClientTransport(client).SetWaits(std::move(waits));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(client.Connect(0));
        EXPECT_EQ(client.GetState(), SESSION_STATE_GAME_STATE_RECEIVED);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 2}));
        m_clients.clear();
        m_host.reset();
    }
}

// A machine at 127.0.0.1 has asked to connect and not yet answered the
// host's reply when handshakes from 127.0.0.2 and 127.0.0.3 take every other
// slot. The host makes room by dropping one of theirs, never the machine's:
// once it answers, it is connected and admitted.
TEST_F(CHostileTest, AFloodFromOtherAddressesCannotPushOutAJoiningMachine)
{
    constexpr int kSlots = 32;
    MakeHost(CGameVersion("Tarn 1.0"), kSlots);
    std::unique_ptr<CRawPeer> joiner = CRawPeer::Connector();
    joiner->Connect(m_host->GetPort());
    joiner->Host().Flush();
    Pump(5);

    auto flood = SilentHandshakes("127.0.0.2", kSlots / 2, m_host->GetPort());
    auto more = SilentHandshakes("127.0.0.3", kSlots / 2, m_host->GetPort());
    Pump(20);

    CRawPeer& machine = AddRaw(std::move(joiner));
    ASSERT_TRUE(PumpUntil([&machine] { return machine.connects == 1; }));
    machine.SendControl(machine.lastConnected, REQUEST_MACHINE_ID, 0);
    EXPECT_TRUE(PumpUntil([&machine] { return machine.CountControl(ASSIGN_MACHINE_ID) == 1; }));
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1, 2}));
}

// A screen whose pause every toggle flips. The machines of a test share it.
class CTogglingScreen final : public CSessionScreen
{
public:
    bool TogglePause(bool, const std::string&) override
    {
        paused = !paused;
        return true;
    }
    bool IsHardPaused() const override { return paused; }
    bool IsPaused() const override { return paused; }
    void SetAutosaveRequest(bool) override {}

    bool paused = false;
};

// The kept pauses of a session: identity and player name, in order.
std::vector<std::pair<uint32_t, std::string>> KeptPauses(const CSession& session)
{
    std::vector<std::pair<uint32_t, std::string>> pauses;
    for (const std::unique_ptr<CCommand>& kept : session.GetKeptCommands())
        if (const auto* pause = dynamic_cast<const CPauseGameCommand*>(kept.get()))
            pauses.emplace_back(pause->GetIdentity(), pause->GetPlayerName());
    return pauses;
}

// A joined machine that posts pauses as fast as it can is refused beyond
// its allowance, one line naming it per refusal, and what passes keeps the
// host's history short; another machine's few pauses all pass; a machine
// joining afterwards replays exactly the host's kept commands.
TEST_F(CHostileTest, AFloodOfPausesIsRefusedAndAJoiningMachineReplaysTheHostsHistory)
{
    CTogglingScreen screen;
    SetSessionScreen(&screen);
    CTestPlayers players;
    players.names = {{2, "Livia"}, {3, "Marcus"}, {4, "Cato"}};
    SetPlayerDirectory(&players);
    MakeHost();
    CSession& flooder = MakeClient("Flooder");
    Join(flooder);
    CSession& player = MakeClient("Player");
    Join(player);
    const auto logged = [this](const std::string& text) {
        return static_cast<int>(
            std::count_if(m_log->GetLines().begin(), m_log->GetLines().end(),
                          [&text](const platformtest::SLogLine& line) { return line.text.find(text) == 0; }));
    };
    const auto refusals = [&logged](const std::string& machine) {
        return logged("Refused command 873 from machine " + machine + ": too many");
    };
    // Every command the host takes from a machine goes out to all.
    const auto taken = [&logged] { return logged("New Command to all"); };

    const auto start = std::chrono::steady_clock::now();
    constexpr int kFlood = 2000;
    for (int i = 0; i < kFlood; ++i) {
        flooder.PostCommand(std::make_unique<CPauseGameCommand>("Livia", false, false));
        if (i % 50 == 0)
            Pump();
    }
    ASSERT_TRUE(PumpUntil([&] { return refusals("2") + taken() == kFlood; }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto accepted = static_cast<double>(kFlood - refusals("2"));
    EXPECT_GE(accepted, CChatterAllowance::kBurst);
    EXPECT_LE(accepted, CChatterAllowance::kBurst + CChatterAllowance::kPerSecond * seconds + 1.0);
    // One player's pauses and resumptions fold away.
    EXPECT_LE(KeptPauses(*m_host).size(), 1u);

    // Normal play from another machine: every pause passes.
    const int before = taken();
    for (int i = 0; i < 5; ++i) {
        player.PostCommand(std::make_unique<CPauseGameCommand>("Marcus", false, false));
        Pump(3);
    }
    ASSERT_TRUE(PumpUntil([&] { return taken() == before + 5; }));
    EXPECT_EQ(refusals("3"), 0);

    CSession& late = MakeClient("Late");
    Join(late);
    EXPECT_EQ(KeptPauses(late), KeptPauses(*m_host));
    EXPECT_EQ(late.GetKeptCommands().size(), m_host->GetKeptCommands().size());
    SetSessionScreen(nullptr);
}

// A history longer than a joining machine reads is never kept in part and
// sent as the game: the host keeps no more, and refuses the machine.
TEST_F(CHostileTest, AHistoryTooLongToReplayIsBoundedAndRefusesNewMachines)
{
    MakeHost();
    constexpr size_t kPosted = CSession::kMaxKeptCommands + 3;
    for (size_t posted = 0; posted < kPosted;) {
        for (size_t batch = 0; batch < 4096 && posted < kPosted; ++batch, ++posted)
            m_host->PostCommand(std::make_unique<CTestCommand>(static_cast<int32_t>(posted), 0, false, true, true));
        m_host->ExecuteCommands();
    }
    m_host->ExecuteCommands();
    EXPECT_EQ(CountExecutions("Host", static_cast<int32_t>(kPosted - 1)), 1u);
    EXPECT_EQ(m_host->GetKeptCommands().size(), CSession::kMaxKeptCommands);
    EXPECT_FALSE(m_host->IsKeptHistoryComplete());
    EXPECT_TRUE(LoggedContaining("Kept commands full"));

    CSession& client = MakeClient("Client");
    EXPECT_TRUE(client.Connect(0));
    EXPECT_EQ(client.GetState(), SESSION_STATE_REFUSED);
    EXPECT_EQ(m_host->GetMachines(), (std::vector<int32_t>{1}));
}

TEST_F(CHostileTest, MachinesJoiningAndLeavingInALoopLeaveABoundedTrace)
{
    MakeHost();
    for (int32_t i = 0; i < 3 * static_cast<int32_t>(CSession::kMaxDepartedAddresses); ++i)
        m_host->AddDepartedAddress(i, kLoopback, static_cast<uint16_t>(i));
    const std::vector<SDepartedAddress>& departed = m_host->GetDepartedAddresses();
    ASSERT_EQ(departed.size(), CSession::kMaxDepartedAddresses);
    EXPECT_EQ(departed.back().machineId, 3 * static_cast<int32_t>(CSession::kMaxDepartedAddresses) - 1);
}

} // namespace
