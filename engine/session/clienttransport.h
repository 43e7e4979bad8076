// The transport of a machine that joins a hosted game (session mode 0); the
// lobby client reaches the lobby server with the same class.
//
// Joining: Connect opens the connection (the server is always the first peer
// slot), asks for a machine id and pumps the session until the host has sent
// the game state, or has refused the machine. The machine's progress is the
// session's connection state: 5 with a machine id, 6 with the game state, 4
// once the session has replayed it, 7 refused, 8 kicked, 9 banned, 10 when
// the host runs another version. GetServerType asks a server for its type
// and version without joining.
//
// Playing: the client never numbers commands for the game. Its own ordinary
// commands wait in the pending list and leave in one batch at the end of the
// update, stamped with the session tick; the host numbers them and sends them
// back to every machine, and the client executes them only then. The client
// follows the host's session tick through TICK messages.
//
// Only the server may talk to a client: connections that other machines
// open to it are refused and their packets dropped.
//
// Scanning: the same ENet host looks for hosted games on the local network
// (lanfinder.h); while an incremental scan runs, the update does nothing.
//
// The probe has a second form that never waits (StartServerTypeProbe, then
// PollServerTypeProbe once a frame): it sends and reads the same messages
// within the same windows, and the blocking GetServerType is its loop.
//
// The blocking waits (3 s to connect, 30 s to be admitted, 5 s and 3 s for
// the probe) and their pauses are in SClientWaits, which tests shorten.
//
// Thread use: the main thread only.
#pragma once

#include "engine/session/enethost.h"
#include "engine/session/lanfinder.h"
#include "engine/session/transport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CClock;

struct SClientWaits
{
    // The server must answer the connection within this window.
    int32_t connectWindowMs = 3000;
    // After the machine id is asked for: the game state, a ban or a version
    // mismatch must come within this window.
    int32_t admissionWindowMs = 30000;
    // The type and version probe, and the wait for its disconnection.
    int32_t probeWindowMs = 5000;
    int32_t probeDisconnectMs = 3000;
    // The network service waits inside Connect and the probe.
    int32_t connectServiceMs = 35;
    int32_t probeServiceMs = 20;
    // The pauses between the turns of the connection and admission waits.
    int32_t connectPauseMs = 35;
    int32_t admissionPauseMs = 30;
    // Pauses the calling thread; every turn of a blocking wait pauses
    // through it (the probe with 0 ms). Tests service the other end here.
    std::function<void(int32_t milliseconds)> pause;
    // The waits of the local network scans.
    SLanScanWaits scan;
};

class CClientTransport final : public CTransport
{
public:
    // The server named by a host name or dotted address.
    CClientTransport(CSession& session, const std::string& hostName, int32_t port, int32_t incomingBandwidth,
                     int32_t outgoingBandwidth);
    // The server at a numeric address, which is also the session's backup
    // host's address.
    CClientTransport(CSession& session, uint32_t address, int32_t port, int32_t incomingBandwidth,
                     int32_t outgoingBandwidth);
    ~CClientTransport() override;

    // Joins the server. True when the machine was admitted (state 6 or 4),
    // but also when it was refused (7), banned (9) or runs another version
    // (10): the caller reads the session's state.
    bool Connect(int32_t) override;
    // Asks the server to close the connection and waits up to the time-out
    // for it to do so; the connection is forgotten either way. Without an
    // open connection it returns at once.
    void Disconnect(int32_t timeoutMs) override;
    // An asynchronous command leaves at once; an ordinary one is numbered
    // from the client's own counter and waits for the end of the update.
    void SendCommand(std::unique_ptr<CCommand> command) override;
    // Handles what the server has sent (waiting the service timeout for the
    // first event only, so that the server's steady ticks cannot hold it),
    // then sends the waiting commands.
    void Update() override;
    // The server's type (0 when it does not answer within the probe window);
    // a server of another version puts the session in state 10.
    int32_t GetServerType() override;
    // A probe already running is given up for the new one.
    void StartServerTypeProbe() override;
    // One step without waiting; the type once the probe's connection is
    // closed (or its window for that has passed).
    std::optional<int32_t> PollServerTypeProbe() override;
    bool IsProbing() const { return m_probe.phase != EProbePhase::NONE; }
    // The blocking sweep of the local network.
    CGameInfoList FindLocalGames() override;
    void StartScan() override;
    // One step of the incremental sweep; the games found so far.
    const CGameInfoList& UpdateScan() override;
    // Ends the scan and closes every connection of the transport.
    void StopScan() override;
    bool IsScanning() const override { return m_finder != nullptr && m_finder->IsScanning(); }
    // Sends the pending commands, each stamped with the session tick.
    void SendQueuedCommands() override;
    // True once every posted command has left, in a batch before the tick.
    bool IsTickAcknowledged(int32_t tickstamp) const override;
    // The server's address.
    int32_t GetLocalAddress() const override { return static_cast<int32_t>(m_serverAddress); }

    void SetWaits(SClientWaits waits);
    int32_t GetLastServerTick() const { return m_lastServerTick; }
    // Sends from this local address (as ENet holds it) rather than the one
    // the system picks; before Connect. False when it cannot be bound. The
    // lobby server's tests speak from several loopback addresses with it.
    bool SetLocalAddress(uint32_t address);

private:
    void CreateClientHost(int32_t incomingBandwidth, int32_t outgoingBandwidth, const ENetAddress* local = nullptr);
    // Whether the event comes from the server; a stranger's connection is
    // refused. A received packet is left to the caller, whoever sent it.
    bool IsFromServer(const ENetEvent& event);
    void HandleControlMessage(const uint8_t* data, size_t size);
    void RouteCommand(const uint8_t* data, size_t size);
    void CheckVersion(const CGameVersion& version);
    void Pause(int32_t milliseconds) const;
    // One step of the probe, each service call waiting at most `serviceMs`.
    std::optional<int32_t> StepProbe(int32_t serviceMs);
    void EndProbeConnection();

    enum class EProbePhase
    {
        NONE,
        // Waiting for the server's type and version.
        ASKING,
        // Waiting for the probe's connection to close.
        LEAVING,
    };
    struct SProbe
    {
        EProbePhase phase = EProbePhase::NONE;
        std::chrono::steady_clock::time_point end;
        int32_t serverType = 0;
    };

    std::unique_ptr<CLanFinder> m_finder;
    int32_t m_lastServerTick = 0;
    std::string m_hostName;
    int32_t m_serverPeer = -1;
    CCommandList m_pending;
    int32_t m_lastSentTick = 0;
    bool m_allSent = true;
    uint32_t m_serverAddress = 0;
    int32_t m_incomingBandwidth = 0;
    int32_t m_outgoingBandwidth = 0;
    std::unique_ptr<CClock> m_updateClock;
    uint32_t m_identityCounter = 1;
    // A MACHINE_KICKED named this machine: it leaves at the end of the update.
    bool m_kicked = false;
    SClientWaits m_waits;
    SProbe m_probe;
};
