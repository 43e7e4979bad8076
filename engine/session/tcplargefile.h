// The large-file transfer over TCP, the form the program uses: the hosting
// machine hands the buffer to its TCP server, which streams it to the
// joining machine's TCP client once that client has connected and given
// its machine id; the joining machine reports its progress with
// "chunkreceived" whenever it has grown by more than 1%, and at the end.
//
// All TCP transfers of the process share one socket: the hosting machine's
// CTcpServer on port 1634, or the joining machine's CTcpClient to the host.
// It is made by the first transfer initialised and lives until the last
// transfer that uses it is destroyed, or longer while KeepTransferSocket
// holds it.
//
// Thread use: the main thread only; the shared socket is not locked.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/largefile.h"
#include "engine/session/tcpserver.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class CTcpSocket;

class CTcpLargeFile final : public CLargeFile
{
public:
    CTcpLargeFile(const CId& id, int32_t targetMachineId);
    // Closes the target's connection on the hosting machine, and the shared
    // socket with the last transfer that uses it.
    ~CTcpLargeFile() override;

    // Takes the session and the shared socket, making the socket when there
    // is none yet: a server on the hosting machine, a client on a joining
    // machine. A failure to start it is recorded ("Large file: Server
    // connection error.") and the socket is not kept.
    void Init(CSession& session) override;
    // Hands a copy of the buffer to the server for the target machine, or
    // keeps it until the target has connected; runs the session's commands
    // once and posts "starttransfer". A buffer of no bytes, or above
    // kMaxTcpMessageSize, is refused as an error.
    void Send(const CByteBuffer& buffer) override;
    void SendNextChunk() override {}
    // The received message, once complete; empty before.
    const CByteBuffer& GetData() const override { return m_received; }
    // Updates the shared socket, offers the buffers kept back again and, on
    // a joining machine, follows the bytes received.
    void Update() override;

private:
    std::deque<std::unique_ptr<CByteBuffer>> m_pending;
    int32_t m_lastReported = 0;
    CByteBuffer m_received;
    // Set once Init has taken the shared socket.
    bool m_usesSocket = false;
};

// Keeps the shared socket when no transfer uses it (the hosting machine
// between transfers).
void KeepTransferSocket();
// Lets go of the shared socket, destroying it when no transfer uses it.
void ReleaseTransferSocket();

// Makes the shared socket for a session's machine; it is started by the
// transfer. The default makes a CTcpServer on kTransferPort, listening on
// every address, when the session is the host's (its id check is
// MakeSessionIdCheck), and otherwise a CTcpClient to the session's server
// on kTransferPort.
using TTransferSocketMaker = std::function<std::unique_ptr<CTcpSocket>(CSession& session)>;
// Puts another maker in place (tests: other ports, loopback only); an empty
// one brings the default back.
void SetTransferSocketMaker(TTransferSocketMaker maker);

// The hosting machine's id check: a client may have a machine id only when
// the session named `sessionName` still exists and its transport has that
// machine at the client's address.
CTcpServer::TIdCheck MakeSessionIdCheck(std::string sessionName);
