// The transport of the lobby server's session (session mode 3, server type
// 4). Lobby clients connect with an ordinary CClientTransport. The lobby
// server keeps no command order: it gives each client a machine id and the
// server's kept commands, answers type and version requests, and collects
// the command packets its clients send, undecoded and with the sender's
// address and port, in the lobby inbox for the lobby's application
// (CTransport::TakeLobbyMessages). Its own commands go to one client or to
// all of them.
//
// Clients are not trusted: only admitted clients' packets reach the inbox,
// each client's share of the inbox is bounded, and a banned client is
// disconnected once it has had time to read BANNED.
//
// Thread use: the main thread of the lobby server.
#pragma once

#include "engine/session/enethost.h"
#include "engine/session/transport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMetaserverTransport final : public CTransport
{
public:
    // Bound to the address the text names ("localhost": every address of
    // this machine) and the port, with the peer slots (at most as many as
    // ENet allows).
    CMetaserverTransport(CSession& session, const std::string& hostName, int32_t port, int32_t peerCount);

    bool Connect(int32_t) override { return true; }
    // Stamps the command. An asynchronous one goes to its target client
    // only; an ordinary one runs here and goes to every client at the end of
    // the next update.
    void SendCommand(std::unique_ptr<CCommand> command) override;
    void Update() override;
    int32_t GetServerType() override { return 4; }

    // True when the socket holds the address and port it was given (false
    // when another program holds them).
    bool IsListening() const;
    // The admitted clients' addresses and ports.
    std::vector<std::pair<uint32_t, uint16_t>> GetConnections() const;
    // Disconnects the client at the address and port; nothing when none is.
    void DropConnection(uint32_t address, uint16_t port);

private:
    void OnMachineDeparted(int32_t machineId) override;
    void OnControlMessage(int32_t peer, const uint8_t* data, size_t size) override;
    void OnCommandPacket(int32_t peer, const uint8_t* data, size_t size) override;
    void Admit(int32_t peer);

    bool m_machineDeparted = false;
};
