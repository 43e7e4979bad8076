// The transport of a game on one machine (session mode 2): single-player
// games and the session the application makes at start-up. There is no
// network, but a posted command still travels in its binary form: it is
// written, read back as a new command and executed at the session's next
// update, exactly like a command that crossed the network.
//
// Every local transport of the process is in one list, in the order they were
// made, and a command posted to any of them reaches all of them.
//
// Thread use: the main thread only; the process-wide list is not locked.
#pragma once

#include "engine/session/transport.h"

#include <cstdint>
#include <deque>
#include <memory>

class CLocalTransport final : public CTransport
{
public:
    CLocalTransport(CSession& session, int32_t port);
    ~CLocalTransport() override;

    // Sets the session's state to running.
    bool Connect(int32_t) override;
    // Sets the session's state to not connected.
    void Disconnect(int32_t timeoutMs) override;
    // A valid command is stamped with the session tick, numbered unless it
    // is asynchronous (1, 2, 3 ...), written once and read back into the
    // incoming queue of every local transport; an invalid one is destroyed.
    void SendCommand(std::unique_ptr<CCommand> command) override;
    // Moves the incoming commands to the received list, then advances the
    // session tick by one.
    void Update() override;
    int32_t GetServerType() override { return 3; }

private:
    std::deque<std::unique_ptr<CCommand>> m_incoming;
    uint32_t m_identityCounter = 1;
};
