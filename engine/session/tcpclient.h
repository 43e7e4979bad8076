// The joining machine's end of a large-file connection: connects to the
// hosting machine's CTcpServer, sends its machine id once and then receives
// messages one after the other, each a 4-byte length and that many bytes
// (tcpsocket.h).
//
// A length from the server that is not above 0 or is above
// kMaxTcpMessageSize is refused: the connection is closed and the update
// throws, as the byte stream can no longer be followed. A failed read of a
// length starts over on a new socket; any other failure closes the
// connection and throws, and the closed client does nothing more.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/tcpsocket.h"

#include <array>
#include <cstdint>
#include <memory>

class CTcpClient final : public CTcpSocket
{
public:
    // `serverAddress` is IPv4 in network byte order.
    CTcpClient(uint32_t serverAddress, uint16_t port, int32_t clientId);
    // Closes the connection.
    ~CTcpClient() override;

    // Starts a non-blocking connect; throws CTcpException when it fails at once.
    bool Start() override;
    // The same as Stop, whatever the id.
    void CloseClient(int32_t) override { Stop(); }
    // Closes the connection (Close).
    void Stop() { Close(); }
    void Close() override;
    // Sends the id until all of it has gone, then receives: a new message's
    // length, then as much of its body as is waiting, 1500 bytes per read,
    // up to the end of the message.
    void Update() override;
    int32_t GetClientCount() const override { return IsConnected() ? 1 : 0; }
    const CByteBuffer* TakeMessage() override;
    int32_t GetBytesReceived() const override { return m_messageSize - m_bytesMissing; }

    bool IsConnected() const { return GetState() == 1; }
    bool IsIdSent() const { return m_idSent; }
    // The length of the message being received (or last received).
    int32_t GetMessageSize() const { return m_messageSize; }

private:
    static constexpr int32_t kIdMessageSize = 8;

    void SendId();
    // True once a whole, acceptable length has arrived.
    bool ReceiveSize();
    void ReceiveBody();
    // Gives up the failed connection and connects again on a new socket.
    void Reconnect(int error);
    // The server closed the connection: between messages that ends the
    // connection quietly, inside one it is a failure.
    void OnServerClosed();

    uint32_t m_serverAddress;
    int32_t m_messageSize = 0;
    bool m_messageComplete = false;
    std::unique_ptr<CByteBuffer> m_message;
    int32_t m_bytesMissing = 0;
    int32_t m_clientId;
    bool m_idSent = false;
    // A send or a read may move fewer bytes than asked: the id and the
    // length are each complete only once all their bytes have gone or come.
    int32_t m_idBytesSent = 0;
    std::array<uint8_t, 4> m_sizeBytes{};
    int32_t m_sizeBytesReceived = 0;
};
