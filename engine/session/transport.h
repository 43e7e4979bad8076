// The network side of a session. A session never talks to the network
// itself: it owns one transport, hands it every command it posts, and takes
// from it the commands to execute. The class follows the session's mode:
//
//   0 CClientTransport       a machine that joins a hosted game, or a lobby client
//   1 CHostTransport         the machine that hosts a multiplayer game
//   2 CLocalTransport        a game on one machine (localtransport.h)
//   3 CMetaserverTransport   the lobby server
//
// Every transport holds three lists of owned commands that the session
// empties: the received list (executed in identity order), the immediate
// list (executed at once, without the order test) and the early list (the
// commands a joining machine received before the game state, run after its
// replay). The network transports add one ENet host (enethost.h), the
// outgoing list of serialised commands waiting to be broadcast, the table of
// admitted machines and, on the lobby server, the inbox of received lobby
// messages.
//
// Everything that arrives from the network is outside input: a control
// message shorter than its 8-byte header, a command packet from a peer that
// was never admitted and any size beyond the limits below are dropped with a
// log line; one update handles a bounded number of network events.
//
// Thread use: the main thread only, inside the session's update.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandlist.h"
#include "engine/session/gameinfo.h"
#include "engine/session/receivedmessage.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCommand;
class CEnetHost;
class CSession;

// A machine the host or the lobby server admitted.
struct SMachineRecord
{
    uint32_t address = 0; // as ENet holds it
    uint16_t port = 0;
    // The last identity taken from the machine's own numbering.
    uint32_t lastIdentity = 0;
    int32_t machineId = 0;
    // Kicked: nothing it sends is taken any more.
    bool kicked = false;
    // What is left of its allowance for chat lines and pauses.
    CChatterAllowance chatter;
};

class CTransport
{
public:
    // The wait of one network service call.
    static constexpr int32_t kDefaultServiceTimeoutMs = 15;
    // How long a banned or kicked peer may stay connected to read why.
    static constexpr int32_t kDefaultDisconnectGraceMs = 5000;
    // Network events one update handles at most; the rest wait for the next.
    static constexpr int32_t kMaxEventsPerUpdate = 1024;
    // The lobby inbox keeps at most so many messages, and bytes, of one
    // sender, and so many bytes in all, until the lobby takes them.
    static constexpr size_t kMaxLobbyMessagesPerPeer = 256;
    static constexpr size_t kMaxLobbyBytesPerPeer = 64u * 1024u * 1024u;
    static constexpr size_t kMaxLobbyBytes = 256u * 1024u * 1024u;

    // Starts the network for the process when it is not started yet.
    CTransport(CSession& session, int32_t port);
    // Marks the network as not started: the next transport starts it again.
    virtual ~CTransport();

    CTransport(const CTransport&) = delete;
    CTransport& operator=(const CTransport&) = delete;

    // The argument is not used by any transport.
    virtual bool Connect(int32_t) { return false; }
    virtual void Disconnect(int32_t /*timeoutMs*/) {}
    // A control message: the bytes on channel 1 to the peer slot, or to
    // every connected peer for -1. Not flushed.
    void SendMessage(const void* data, size_t size, int32_t peer, bool reliable);
    // Takes the command over and sends it on its way.
    virtual void SendCommand(std::unique_ptr<CCommand> command) = 0;
    // Once per session update: services the network and fills the lists.
    virtual void Update() = 0;
    // Commands to execute in identity order; the session moves them out.
    virtual CCommandList& GetReceivedCommands() { return m_received; }
    virtual int32_t GetServerType() = 0;
    // The same question without waiting: StartServerTypeProbe asks, and each
    // PollServerTypeProbe takes what has arrived so far and gives the answer
    // once the probe is over (none while it runs). A transport that answers
    // for itself answers at the first poll.
    virtual void StartServerTypeProbe() {}
    virtual std::optional<int32_t> PollServerTypeProbe() { return GetServerType(); }
    virtual CGameInfoList FindLocalGames() { return {}; }
    virtual void StartScan() {}
    virtual void StopScan() {}
    virtual const CGameInfoList& UpdateScan() { return m_gameList; }
    virtual bool IsScanning() const { return false; }
    // Destroys every command still in the received list.
    virtual void ClearReceivedCommands();
    virtual void RemoveMachine(int32_t /*machineId*/) {}
    // The address in the machine table (kept by the host and the lobby
    // server); -1 for a machine the table does not hold.
    int32_t GetMachineAddress(int32_t machineId) const;
    // 0xFFFF for a machine the transport does not know.
    virtual uint16_t GetMachinePort(int32_t /*machineId*/) const { return 0xFFFF; }
    // The commands that arrived between the machine id and the game state.
    CCommandList& GetEarlyCommands() { return m_early; }
    // The immediate list.
    CCommandList& GetCommandList() { return m_immediate; }
    virtual bool IsTickAcknowledged(int32_t /*tickstamp*/) const { return true; }
    virtual int32_t GetLocalAddress() const { return 0; }
    uint16_t GetPort() const { return m_port; }
    // The session's kept commands as a GAME_STATE message to the peer slot.
    void SendGameState(int32_t peer);
    // The same with the commandlist block already written (empty: no kept
    // commands).
    void SendGameState(int32_t peer, const CByteBuffer& block);
    // Broadcasts every serialised command of the outgoing list on channel 0
    // to the admitted machines, then empties the list. Not flushed.
    virtual void SendQueuedCommands();

    // The first peer slot, in index order, whose remote address and port are
    // these, in any state; -1 when none.
    int32_t FindPeer(uint32_t address, uint16_t port) const;
    // The same among the connected slots only.
    int32_t FindConnectedPeer(uint32_t address, uint16_t port) const;

    // The lobby messages received since the last call, in order of arrival.
    std::vector<CReceivedMessage> TakeLobbyMessages();
    size_t GetLobbyMessageCount() const { return m_lobbyInbox.size(); }

    // The waits, shortened by tests.
    void SetServiceTimeout(int32_t milliseconds) { m_serviceTimeoutMs = milliseconds; }
    void SetDisconnectGrace(int32_t milliseconds) { m_disconnectGraceMs = milliseconds; }
    // The time-outs of the connections open now (CEnetHost::SetOpenPeerTimeouts).
    void SetOpenPeerTimeouts(uint32_t minimumMs, uint32_t maximumMs);

    // This machine's host name, cached once known; empty when the system
    // gives none.
    static std::string GetLocalHostName();
    // The dotted address the host name resolves to, cached once known;
    // empty when it does not resolve.
    static std::string GetLocalAddressText();

protected:
    CSession& GetSession() { return m_session; }
    const CSession& GetSession() const { return m_session; }

    // The ENet host on {address, port}, with at most the peer slots ENet
    // allows; without an address, or when that host cannot be created, one
    // bound to nothing with 255 slots, which can connect out but cannot be
    // reached. Keeps the port (the one the system chose for port 0).
    void CreateHost(std::optional<uint32_t> address, uint16_t port, int32_t peerCount, int32_t incomingBandwidth,
                    int32_t outgoingBandwidth);
    // The address a listening host binds to for a host text: "localhost"
    // stands for every address of this machine; none, after a log line,
    // when the text does not resolve.
    static std::optional<uint32_t> ResolveBindAddress(const std::string& hostName);
    void SetEnetHost(std::unique_ptr<CEnetHost> host);
    // Null for the local transport, and when ENet could not create a host.
    CEnetHost* GetEnetHost() const { return m_host.get(); }
    int32_t GetServiceTimeout() const { return m_serviceTimeoutMs; }
    // The wait of an update's service call: the timeout for its first call,
    // none for the calls after an event.
    uint32_t ServiceWait(int32_t events) const
    {
        return events == 0 ? static_cast<uint32_t>(std::max(m_serviceTimeoutMs, 0)) : 0u;
    }

    // A new connection carries no machine id yet.
    void OnConnectionDetected(int32_t peer);

    // The update of a transport that admits peers (the host and the lobby
    // server): services the ENet host until it reports no event, at most
    // kMaxEventsPerUpdate events, and dispatches each. Only the first call
    // waits (the service timeout); the others take what has arrived, so that
    // a peer sending steadily cannot hold the update. A connection goes to
    // OnConnectionDetected; a disconnection to OnMachineDeparted when the
    // peer carries a machine id, after which the peer carries none; a packet
    // to OnControlMessage or OnCommandPacket by its channel (dropped on any
    // other channel); any other event to OnUnknownEvent. False when the last
    // service call failed. Needs the ENet host.
    bool ServicePeerEvents();
    virtual void OnMachineDeparted(int32_t /*machineId*/) {}
    virtual void OnControlMessage(int32_t /*peer*/, const uint8_t* /*data*/, size_t /*size*/) {}
    virtual void OnCommandPacket(int32_t /*peer*/, const uint8_t* /*data*/, size_t /*size*/) {}
    virtual void OnUnknownEvent() {}
    // The end of an admission: the peer takes the machine id, receives the
    // game state and becomes the session's game-state receiver, and the
    // session's listeners hear that the machine is synchronised.
    void CompleteAdmission(int32_t peer, int32_t machineId, const CByteBuffer* gameState = nullptr);
    // The end of a departure: the machine's address and port join the
    // session's departed addresses and its record leaves the machine table.
    void ForgetMachine(int32_t machineId);
    // Logs the text followed by the peer's address and port.
    void LogPeer(const char* text, int32_t peer) const;
    // The bytes on the channel to the peer slot, reliable; false when they
    // could not be sent.
    bool SendPacket(int32_t peer, uint8_t channel, const CByteBuffer& bytes);
    // A control message without a block to one peer slot, or to every
    // connected peer for -1; false when it could not be sent.
    bool SendControl(int32_t peer, int32_t kind, int32_t value);

    std::vector<CByteBuffer>& GetOutgoing() { return m_outgoing; }

    // The machine table.
    SMachineRecord* FindMachineRecord(int32_t machineId);
    const SMachineRecord* FindMachineRecord(int32_t machineId) const;
    void AddMachineRecord(const SMachineRecord& record) { m_machines[record.machineId] = record; }
    void RemoveMachineRecord(int32_t machineId) { m_machines.erase(machineId); }
    const std::map<int32_t, SMachineRecord>& GetMachineRecords() const { return m_machines; }
    // The machine id the peer slot carries: none before its admission.
    std::optional<int32_t> GetPeerMachine(int32_t peer) const;

    // Keeps a lobby message unless its sender has used up its share of the
    // inbox; false, after a log line, when it is dropped.
    bool AddLobbyMessage(CReceivedMessage message);

    // The peer is disconnected once the grace has passed, unless it left
    // before (or its slot holds a new connection by then).
    void DisconnectAfterGrace(int32_t peer);
    // Disconnects the peers whose grace has passed.
    void DisconnectDuePeers();

private:
    struct SLeavingPeer
    {
        int32_t peer;
        uint32_t connectId;
        std::chrono::steady_clock::time_point deadline;
    };
    struct SInboxShare
    {
        size_t messages = 0;
        size_t bytes = 0;
    };

    static void StartNetwork();

    CGameInfoList m_gameList;
    uint16_t m_port;
    std::unique_ptr<CEnetHost> m_host;
    CSession& m_session;
    int32_t m_serviceTimeoutMs = kDefaultServiceTimeoutMs;
    int32_t m_disconnectGraceMs = kDefaultDisconnectGraceMs;
    CCommandList m_early;
    CCommandList m_immediate;
    std::vector<CReceivedMessage> m_lobbyInbox;
    std::map<std::pair<uint32_t, uint16_t>, SInboxShare> m_lobbyShares;
    size_t m_lobbyBytes = 0;
    std::vector<CByteBuffer> m_outgoing;
    CCommandList m_received;
    std::map<int32_t, SMachineRecord> m_machines;
    std::vector<SLeavingPeer> m_leavingPeers;
};
