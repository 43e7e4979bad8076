// The transport of the machine that hosts a multiplayer game (session mode
// 1). It is the one authority that orders the game: it gives every command
// one identity from one counter, its own commands and those the joined
// machines send it alike, executes them in that order itself and relays them
// to every admitted machine. The host's own machine is machine 1.
//
// It admits joining machines (each gets the next machine id, the machines
// already present, the backup host, the session tick, the game state and
// then the commands already numbered that the host has not run yet),
// keeps the session tick running and announces it every 11th update, and
// tells the others when a machine leaves or is kicked.
//
// Joined machines are not trusted: a command packet from a peer that was
// never admitted, or from a kicked machine, is dropped, and every command a
// machine sends must pass the rule of its type (commandauthority.h) before
// it is numbered. Chat lines and pauses, which change no game state, are
// taken from one machine only within its allowance (CChatterAllowance).
// Asynchronous commands go from the host to one machine only: one that a
// joined machine sends is dropped. A banned address gets BANNED and no
// machine id; banned and kicked peers are disconnected once they have had
// time to read why. A machine that asks to join a game whose kept history
// is too long to replay (CSession::IsKeptHistoryComplete, or a game state
// above kMaxGameStateSize) gets REJOIN_REFUSED and no machine id.
//
// Thread use: the main thread only, inside the session's update.
#pragma once

#include "engine/session/enethost.h"
#include "engine/session/transport.h"

#include <cstdint>
#include <memory>
#include <string>

class CHostTransport final : public CTransport
{
public:
    // The tick period: TICK goes out when the update counter reaches it,
    // that is every 11th update.
    static constexpr int32_t kTickPeriod = 10;

    // Bound to the address the text names ("localhost": every address of
    // this machine) and the port; peerCount slots, at most as many as ENet
    // allows.
    CHostTransport(CSession& session, const std::string& hostName, int32_t port, int32_t peerCount,
                   int32_t incomingBandwidth, int32_t outgoingBandwidth);
    CHostTransport(CSession& session, uint32_t address, int32_t port, int32_t peerCount, int32_t incomingBandwidth,
                   int32_t outgoingBandwidth);
    ~CHostTransport() override;

    bool Connect(int32_t) override { return true; }
    // Tells every peer and forgets it, without waiting for an answer.
    void Disconnect(int32_t timeoutMs) override;
    // Stamps the command. An asynchronous one goes to its target machine
    // only; an ordinary one is numbered, queued for every machine and
    // executed here at the next update.
    void SendCommand(std::unique_ptr<CCommand> command) override;
    void Update() override;
    // The received commands, named after the session.
    CCommandList& GetReceivedCommands() override;
    int32_t GetServerType() override { return 3; }
    // Tells every machine that the machine is kicked; its peer is dropped
    // after the grace.
    void RemoveMachine(int32_t machineId) override;
    uint16_t GetMachinePort(int32_t machineId) const override;
    // This machine's address (GetLocalAddressText).
    int32_t GetLocalAddress() const override;

    int32_t GetBackupHost() const { return m_backupHost; }
    uint32_t GetIdentityCounter() const { return m_identityCounter; }

private:
    void OnMachineDeparted(int32_t machineId) override;
    void OnControlMessage(int32_t peer, const uint8_t* data, size_t size) override;
    void OnCommandPacket(int32_t peer, const uint8_t* data, size_t size) override;
    // Logs "Unhandled network event".
    void OnUnknownEvent() override;
    void Admit(int32_t peer);
    void AnnounceBackupHost(int32_t machineId, uint32_t address);
    void SendServerType(int32_t peer);

    int16_t m_backupHost = 0;
    int32_t m_updateCounter = 0;
    // Clones of this machine's own ordinary commands, executed when they are sent.
    CCommandList m_pending;
    // The last identity given out.
    uint32_t m_identityCounter = 1;
    bool m_machineDeparted = false;
};
