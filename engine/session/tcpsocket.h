// Plain TCP connections beside the session's datagram transport. Large
// files (the saved game every joining machine needs) travel over them: the
// hosting machine runs a CTcpServer (tcpserver.h), each joining machine a
// CTcpClient (tcpclient.h) that connects, announces its machine id and
// receives length-prefixed messages.
//
// Wire format, integers 32-bit little-endian:
//
//     client -> server, once, first:   0, client id              (8 bytes)
//     server -> client, per message:   length, then the bytes    (4 + length)
//
// Both classes are polled once per update of their owner and never block:
// every socket is non-blocking and every wait has a zero time-out. Socket
// failures are thrown as CTcpException.
//
// The peer is another machine: every size it sends is bounded before use,
// and a server accepts a claimed id only where its owner says that machine
// is.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/exception.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

class CByteBuffer;

// The TCP port of the large-file transfer on the hosting machine.
constexpr uint16_t kTransferPort = 1634;
// The largest message either side handles; a size above it (or not above 0)
// from the network is refused.
constexpr int32_t kMaxTcpMessageSize = 50'000'000;
// The most bytes a server hands one send call.
constexpr int32_t kTcpChunkSize = 1500;

// Owns one socket descriptor and closes it.
class CSocketHandle
{
public:
    CSocketHandle() = default;
    explicit CSocketHandle(int descriptor) : m_descriptor(descriptor) {}
    ~CSocketHandle() { Close(); }

    CSocketHandle(CSocketHandle&& other) noexcept : m_descriptor(other.m_descriptor) { other.m_descriptor = -1; }
    CSocketHandle& operator=(CSocketHandle&& other) noexcept;
    CSocketHandle(const CSocketHandle&) = delete;
    CSocketHandle& operator=(const CSocketHandle&) = delete;

    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    void Close();

private:
    int m_descriptor = -1;
};

class CTcpSocket
{
public:
    virtual ~CTcpSocket() = default;

    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // The client connects, the server binds and listens. True on success;
    // throws CTcpException on failure.
    virtual bool Start() = 0;
    // The server closes every connection of that client; a client closes
    // its own connection, whatever the id (CTcpClient::Stop).
    virtual void CloseClient(int32_t clientId) = 0;
    // Closes every socket of the object.
    virtual void Close() = 0;
    // One non-blocking pass of work; throws CTcpException on a socket failure.
    virtual void Update() = 0;
    // A client counts 1 while connected; a server its connected clients.
    virtual int32_t GetClientCount() const = 0;
    // Server: makes `buffer` the one message in flight to the client with
    // that id and takes it over (`buffer` is left null); false, leaving the
    // buffer with the caller, when no identified client has the id. Never
    // throws. The base refuses.
    virtual bool Send(std::unique_ptr<CByteBuffer>& buffer, int32_t clientId);
    // Client: the message just completed, once; null otherwise. The buffer
    // stays the socket's and valid until the next message begins. The base
    // answers null.
    virtual const CByteBuffer* TakeMessage() { return nullptr; }
    // Client: the bytes received of the current message. The base answers 0.
    virtual int32_t GetBytesReceived() const { return 0; }

    // The port; a server started on port 0 answers the one the system chose.
    uint16_t GetPort() const { return m_port; }
    // 0 after construction; 1 once a client's connection is usable or a
    // server listens.
    int32_t GetState() const { return m_state; }

protected:
    explicit CTcpSocket(uint16_t port);

    // A new IPv4 stream socket; an invalid handle when the system refuses
    // one, which the first call on it reports.
    static CSocketHandle CreateStreamSocket();
    // Makes the socket non-blocking; false with errno set on failure.
    static bool SetNonBlocking(int descriptor);
    // True for the errors that mean "try again later".
    static bool WouldBlock(int error);
    // Throws CTcpException with "TCP Error: ", the code and the suffix.
    // TCP_THROW_ERROR passes the caller's line and file.
    [[noreturn]] static void ThrowError(int error, std::string_view suffix, int32_t line, const char* sourceFile);

    CSocketHandle& GetSocket() { return m_socket; }
    void SetSocket(CSocketHandle socket) { m_socket = std::move(socket); }
    void SetPort(uint16_t port) { m_port = port; }
    void SetState(int32_t state) { m_state = state; }

private:
    uint16_t m_port;
    int32_t m_state = 0;
    CSocketHandle m_socket;
};

// Little-endian 32-bit values of the wire format.
void StoreLittleEndian32(uint8_t* target, uint32_t value);
uint32_t LoadLittleEndian32(const uint8_t* source);

// Throws the socket error `error` from the calling line (see CTcpSocket::ThrowError).
#define TCP_THROW_ERROR(error, suffix) ThrowError((error), (suffix), __LINE__, SourceBaseName(__FILE__))
