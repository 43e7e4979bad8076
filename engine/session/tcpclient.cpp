/*
 * Connects without blocking, identifies this machine with one 8-byte message and then assembles
 * length-prefixed messages from whatever bytes each update finds waiting. Update drives all of it:
 * m_idSent separates sending the id from receiving, and m_bytesMissing separates reading a length
 * from reading a body. Progress is kept in members, so a partial send or read goes on at the next
 * update. Start has to come before Update, and a finished message is collected with TakeMessage.
 */
#include "engine/session/tcpclient.h"

#include "engine/platform/log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>

CTcpClient::CTcpClient(uint32_t serverAddress, uint16_t port, int32_t clientId)
    : CTcpSocket(port), m_serverAddress(serverAddress), m_clientId(clientId)
{
}

CTcpClient::~CTcpClient()
{
    Close();
}

bool CTcpClient::Start()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is kept in host order and converted here; the address is in network order already
    // and is copied unchanged.
    address.sin_port = htons(GetPort());
    address.sin_addr.s_addr = m_serverAddress;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Connecting to Adress: " << m_serverAddress << " Port: " << GetPort()
                                  << std::endl;

    const int socket = GetSocket().Get();
    if (!SetNonBlocking(socket))
        TCP_THROW_ERROR(errno, " when setting socket option.");
    // On a non-blocking socket EINPROGRESS is the usual answer. The state stays as it is here, and
    // Update sets it to 1 once poll finds the socket ready without an error.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Client connect called." << std::endl;
    else if (errno == EINPROGRESS)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Client connect called. Would block." << std::endl;
    else
        TCP_THROW_ERROR(errno, " when calling connect.");
    return true;
}

void CTcpClient::Close()
{
    if (GetSocket().IsOpen()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Closing client socket." << std::endl;
        GetSocket().Close();
    }
    SetState(0);
}

void CTcpClient::Update()
{
    if (!GetSocket().IsOpen())
        return;
    // Until the id has gone, writability is what matters, and it also signals that the connect has
    // finished. Afterwards only incoming data does; the timeout of 0 keeps the call from waiting.
    pollfd entry{GetSocket().Get(), static_cast<short>(m_idSent ? POLLIN : POLLOUT), 0};
    const int ready = ::poll(&entry, 1, 0);
    if (ready < 0)
        TCP_THROW_ERROR(errno, " calling client select.");
    if (ready == 0)
        return;
    // A connect that failed reports an error rather than a usable socket;
    // the send below then throws with the reason.
    if ((entry.revents & POLLERR) == 0)
        SetState(1);

    if (!m_idSent) {
        SendId();
        return;
    }
    // No missing bytes means the client stands between two messages, so a length comes next. With
    // a body half read, that step is skipped and the body goes on.
    if (m_bytesMissing == 0 && !ReceiveSize())
        return;
    ReceiveBody();
}

void CTcpClient::SendId()
{
    std::array<uint8_t, kIdMessageSize> message{};
    // Four zero bytes lead and the id follows; the server refuses an id message whose first four
    // bytes are not zero.
    StoreLittleEndian32(message.data(), 0);
    StoreLittleEndian32(message.data() + 4, static_cast<uint32_t>(m_clientId));

    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Client sending id." << std::endl;
    const ssize_t sent = ::send(GetSocket().Get(), message.data() + m_idBytesSent,
                                static_cast<size_t>(kIdMessageSize - m_idBytesSent), MSG_NOSIGNAL);
    if (sent < 0) {
        // The id must arrive before the server sends anything: it is sent
        // again at the next update.
        const int error = errno;
        if (WouldBlock(error)) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Client sending id would block" << std::endl;
            return;
        }
        Close();
        TCP_THROW_ERROR(error, "");
    }
    // If send takes only 5 of the 8 bytes, the next update sends the remaining 3 from offset 5,
    // and m_idSent stays false until then.
    m_idBytesSent += static_cast<int32_t>(sent);
    m_idSent = m_idBytesSent == kIdMessageSize;
}

bool CTcpClient::ReceiveSize()
{
    const ssize_t received =
        ::recv(GetSocket().Get(), m_sizeBytes.data() + m_sizeBytesReceived,
               m_sizeBytes.size() - static_cast<size_t>(m_sizeBytesReceived), 0);
    if (received < 0) {
        if (!WouldBlock(errno))
            Reconnect(errno);
        return false;
    }
    if (received == 0) {
        OnServerClosed();
        return false;
    }
    m_sizeBytesReceived += static_cast<int32_t>(received);
    if (m_sizeBytesReceived < static_cast<int32_t>(m_sizeBytes.size()))
        return false;
    // Cleared as soon as the length is whole, so that the next length starts at byte 0 and
    // OnServerClosed does not take a finished length for a partial one.
    m_sizeBytesReceived = 0;

    const int32_t size = static_cast<int32_t>(LoadLittleEndian32(m_sizeBytes.data()));
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Received datasize " << size << std::endl;
    if (size <= 0 || size > kMaxTcpMessageSize) {
        Close();
        TCP_THROW_ERROR(EMSGSIZE, " refusing message size " + std::to_string(size) + ".");
    }
    // The previous message stays readable until here.
    m_message = std::make_unique<CByteBuffer>();
    m_message->Resize(size);
    // Cleared together with the buffer swap, so TakeMessage cannot hand out a body that is still
    // being filled.
    m_messageComplete = false;
    m_messageSize = size;
    m_bytesMissing = size;
    return true;
}

void CTcpClient::ReceiveBody()
{
    while (m_bytesMissing > 0) {
        // For a message of 4000 bytes and full reads of 1500, the offsets are 0, 1500 and 3000,
        // and the last read asks for 1000. A shorter read only moves the next offset less far.
        const int32_t offset = m_messageSize - m_bytesMissing;
        const int32_t wanted = std::min(kTcpChunkSize, m_bytesMissing);
        const ssize_t received =
            ::recv(GetSocket().Get(), m_message->GetData() + offset, static_cast<size_t>(wanted), 0);
        if (received < 0) {
            const int error = errno;
            if (WouldBlock(error))
                return;
            // The error was copied beforehand because closing and logging may change errno.
            Close();
            TCP_THROW_ERROR(error, " calling client receiving data.");
        }
        if (received == 0) {
            OnServerClosed();
            return;
        }
        m_bytesMissing -= static_cast<int32_t>(received);
    }
    m_messageComplete = true;
}

void CTcpClient::Reconnect(int error)
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Error " << error << " Reconnecting" << std::endl;
    // A socket whose connection failed cannot connect again.
    SetSocket(CreateStreamSocket());
    SetState(0);
    // The server knows nothing of the new connection, so the id goes out again from its first
    // byte, and counts left from the old stream would misplace the next length.
    m_idSent = false;
    m_idBytesSent = 0;
    m_sizeBytesReceived = 0;
    m_messageSize = 0;
    m_bytesMissing = 0;
    Start();
}

void CTcpClient::OnServerClosed()
{
    const bool insideMessage = m_bytesMissing > 0 || m_sizeBytesReceived > 0;
    if (!insideMessage)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Received no message." << std::endl;
    Close();
    if (insideMessage)
        TCP_THROW_ERROR(ECONNRESET, " connection closed during a message.");
}

// Hands out each finished message once and null otherwise. The client keeps ownership, and the
// buffer is replaced when the next length arrives, so a caller that needs the bytes longer has to
// copy them.
const CByteBuffer* CTcpClient::TakeMessage()
{
    if (!m_messageComplete)
        return nullptr;
    m_messageComplete = false;
    return m_message.get();
}
