// Helpers of the network session tests: sessions on the loopback address
// with short waits, a pump that services every machine of a test in turn,
// and a bare ENet endpoint that plays a server or a hostile peer. Every
// socket is on 127.0.0.1 with a port the system picks; every wait is bounded.
#pragma once

#include "engine/session/tests/sessiontest.h"

#include "engine/session/clienttransport.h"
#include "engine/session/commandauthority.h"
#include "engine/session/enethost.h"
#include "engine/session/hosttransport.h"
#include "engine/session/sessionmessages.h"

#include <arpa/inet.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nettest
{
using namespace sessiontest;

inline const uint32_t kLoopback = inet_addr("127.0.0.1");

// What a test command did when it ran: on which session, which command,
// under which identity.
struct SExecution
{
    std::string session;
    int32_t payload;
    uint32_t identity;
    bool operator==(const SExecution&) const = default;
};

// One packet a raw endpoint received.
struct SRawPacket
{
    int32_t peer;
    uint8_t channel;
    CByteBuffer bytes;
};

// A bare ENet endpoint: a listening "server" or a connecting peer that the
// test drives byte by byte.
class CRawPeer
{
public:
    // Listening on 127.0.0.1 with a port the system picks.
    static std::unique_ptr<CRawPeer> Listen()
    {
        const ENetAddress address{kLoopback, 0};
        return std::unique_ptr<CRawPeer>(new CRawPeer(CEnetHost::Create(&address, 8, 0, 0)));
    }
    // Connecting from any address, or from the given loopback address.
    static std::unique_ptr<CRawPeer> Connector(std::optional<uint32_t> from = std::nullopt)
    {
        const ENetAddress address{from.value_or(0), 0};
        return std::unique_ptr<CRawPeer>(
            new CRawPeer(CEnetHost::Create(from.has_value() ? &address : nullptr, 8, 0, 0)));
    }

    CEnetHost& Host() { return *m_host; }
    uint16_t GetPort() const { return m_host->GetBoundPort(); }
    int32_t Connect(uint16_t port) { return m_host->Connect(kLoopback, port); }

    // Takes what has arrived, waiting at most `milliseconds` for the first event.
    void Service(uint32_t milliseconds = 0)
    {
        ENetEvent event{};
        while (m_host->Service(event, milliseconds) > 0) {
            milliseconds = 0;
            const int32_t peer = m_host->GetPeerIndex(event.peer);
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                ++connects;
                lastConnected = peer;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++disconnects;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const CEnetPacketPtr packet(event.packet);
                CByteBuffer bytes;
                bytes.AppendData(packet->data, static_cast<int>(packet->dataLength));
                packets.push_back({peer, event.channelID, std::move(bytes)});
            }
        }
        m_host->Flush();
    }

    void SendBytes(int32_t peer, uint8_t channel, const CByteBuffer& bytes)
    {
        m_host->Send(peer, channel, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
        m_host->Flush();
    }
    void SendControl(int32_t peer, int32_t kind, int32_t value, const CByteBuffer* block = nullptr)
    {
        SendBytes(peer, CEnetHost::kControlChannel, EncodeControlMessage(kind, value, block));
    }

    // The control messages received so far, in order.
    std::vector<SControlMessage> ControlMessages() const
    {
        std::vector<SControlMessage> messages;
        for (const SRawPacket& packet : packets)
            if (packet.channel == CEnetHost::kControlChannel)
                if (auto message = DecodeControlMessage(packet.bytes.GetData(), packet.bytes.GetSize()))
                    messages.push_back(*message);
        return messages;
    }
    int CountControl(int32_t kind) const
    {
        int count = 0;
        for (const SControlMessage& message : ControlMessages())
            count += message.kind == kind ? 1 : 0;
        return count;
    }

    std::vector<SRawPacket> packets;
    int connects = 0;
    int disconnects = 0;
    int32_t lastConnected = -1;

private:
    explicit CRawPeer(std::unique_ptr<CEnetHost> host) : m_host(std::move(host)) { EXPECT_NE(m_host, nullptr); }

    std::unique_ptr<CEnetHost> m_host;
};

// Remembers the players of a game, as the running game would tell the host.
class CTestPlayers final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override
    {
        const auto found = names.find(machineId);
        return found != names.end() ? found->second : std::string();
    }
    bool PlaysCountry(int32_t machineId, const std::string& countryTag) const override
    {
        const auto found = countries.find(machineId);
        return found != countries.end() && found->second == countryTag;
    }

    std::map<int32_t, std::string> names;
    std::map<int32_t, std::string> countries;
};

// The fixture of the network tests. Test commands (sessiontest.h) may be
// posted by any machine and record where and under which identity they ran.
class CNetworkTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        SetCommandAuthority(kTestCommandType, ECommandAuthority::ANY_MACHINE);
        CTestCommand::s_onExecute = [this](CTestCommand& command) {
            m_executions.push_back({command.GetName(), command.GetPayload(), command.GetIdentity()});
        };
    }
    void TearDown() override
    {
        m_clients.clear();
        m_host.reset();
        m_raw.clear();
        SetPlayerDirectory(nullptr);
        ResetCommandAuthorities();
        CSessionTest::TearDown();
    }

    CSession& MakeHost(const CGameVersion& version = CGameVersion("Tarn 1.0"), int32_t peerSlots = 16)
    {
        m_host = std::make_unique<CSession>("Host", "127.0.0.1", SESSION_MODE_HOST, 0, peerSlots, 0, 0, version);
        m_host->GetTransport().SetServiceTimeout(1);
        m_host->GetTransport().SetDisconnectGrace(200);
        return *m_host;
    }
    CHostTransport& HostTransport() { return static_cast<CHostTransport&>(m_host->GetTransport()); }

    // A client of the host (or of the given port) with short waits, whose
    // blocking waits pump every other machine of the test.
    CSession& MakeClient(const std::string& name, const CGameVersion& version = CGameVersion("Tarn 1.0"),
                         int32_t port = 0)
    {
        const int32_t serverPort = port != 0 ? port : m_host->GetPort();
        auto client =
            std::make_unique<CSession>(name, "127.0.0.1", SESSION_MODE_CLIENT, serverPort, 1, 0, 0, version);
        client->GetTransport().SetServiceTimeout(1);
        CSession* self = client.get();
        SClientWaits waits;
        waits.connectWindowMs = 2000;
        waits.admissionWindowMs = 4000;
        waits.probeWindowMs = 2000;
        waits.probeDisconnectMs = 200;
        waits.connectServiceMs = 1;
        waits.probeServiceMs = 1;
        waits.connectPauseMs = 1;
        waits.admissionPauseMs = 1;
        waits.pause = [this, self](int32_t) { PumpAllBut(self); };
        ClientTransport(*client).SetWaits(std::move(waits));
        m_clients.push_back(std::move(client));
        return *m_clients.back();
    }
    static CClientTransport& ClientTransport(CSession& session)
    {
        return static_cast<CClientTransport&>(session.GetTransport());
    }

    // Connects and replays the game state: the client then runs.
    void Join(CSession& client)
    {
        ASSERT_TRUE(client.Connect(0));
        ASSERT_EQ(client.GetState(), SESSION_STATE_GAME_STATE_RECEIVED);
        client.Synchronise();
        ASSERT_EQ(client.GetState(), SESSION_STATE_RUNNING);
    }

    // One turn of every machine except `skipped`, and of the raw endpoints.
    void PumpAllBut(const CSession* skipped)
    {
        if (m_host != nullptr && m_host.get() != skipped)
            m_host->ExecuteCommands();
        for (const std::unique_ptr<CSession>& client : m_clients)
            if (client.get() != skipped)
                client->ExecuteCommands();
        for (const auto& raw : m_raw)
            raw->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Pump(int turns = 1)
    {
        for (int i = 0; i < turns; ++i)
            PumpAllBut(nullptr);
    }
    // Pumps until the condition holds; false when it did not within the time.
    bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            Pump();
        }
        return true;
    }

    // A raw endpoint serviced by the pump.
    CRawPeer& AddRaw(std::unique_ptr<CRawPeer> raw)
    {
        m_raw.push_back(std::move(raw));
        return *m_raw.back();
    }

    std::vector<SExecution> ExecutionsOn(const std::string& session) const
    {
        std::vector<SExecution> executions;
        for (const SExecution& execution : m_executions)
            if (execution.session == session)
                executions.push_back(execution);
        return executions;
    }
    size_t CountExecutions(const std::string& session, int32_t payload) const
    {
        size_t count = 0;
        for (const SExecution& execution : m_executions)
            count += execution.session == session && execution.payload == payload ? 1 : 0;
        return count;
    }
    bool LoggedContaining(const std::string& text) const
    {
        for (const platformtest::SLogLine& line : m_log->GetLines())
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<CSession> m_host;
    std::vector<std::unique_ptr<CSession>> m_clients;
    std::vector<std::unique_ptr<CRawPeer>> m_raw;
    std::vector<SExecution> m_executions;
};
} // namespace nettest
