/*
 * Moves whole buffers between machines through one process-wide TCP socket that the transfers
 * count themselves in and out of. Init creates or joins the socket, Send gives it a copy of the
 * buffer or queues that copy, and Update drives the socket, retries the queue and, on a joining
 * machine, turns the byte count into progress and finally into received data. The destructor
 * counts the transfer out again.
 */
#include "engine/session/tcplargefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/session/session.h"
#include "engine/session/tcpclient.h"

#include <algorithm>
#include <utility>

namespace {

// The socket all TCP transfers of the process share.
struct STransferSocket
{
    std::unique_ptr<CTcpSocket> socket;
    // The transfers initialised on it and not yet destroyed.
    int32_t useCount = 0;
    bool keep = false;
    TTransferSocketMaker maker;
};

STransferSocket& SharedSocket()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static STransferSocket shared;
    return shared;
}

std::unique_ptr<CTcpSocket> MakeDefaultSocket(CSession& session)
{
    if (session.IsHost())
        return std::make_unique<CTcpServer>(kTransferPort, MakeSessionIdCheck(session.GetName()));
    const int32_t clientId = session.GetLocalPlayer();
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Large file: Creating client with id " << clientId << std::endl;
    return std::make_unique<CTcpClient>(static_cast<uint32_t>(session.GetLocalAddress()), kTransferPort, clientId);
}

// A joining machine receives; the hosting machine serves.
bool IsJoining(const CTcpSocket& socket)
{
    return dynamic_cast<const CTcpClient*>(&socket) != nullptr;
}

void DestroyUnusedSocket()
{
    STransferSocket& shared = SharedSocket();
    if (shared.useCount <= 0 && !shared.keep)
        shared.socket.reset();
}

} // namespace

CTcpLargeFile::CTcpLargeFile(const CId& id, int32_t targetMachineId) : CLargeFile(id, targetMachineId)
{
}

CTcpLargeFile::~CTcpLargeFile()
{
    STransferSocket& shared = SharedSocket();
    if (!m_usesSocket || shared.socket == nullptr)
        return;
    // Only a transfer that Init counted gets this far, so each one lowers the count once at most.
    shared.useCount = std::max(shared.useCount - 1, 0);
    // A joining machine's one connection carries every transfer to it: it
    // closes with the last of them. The host closes this target's own.
    if (!IsJoining(*shared.socket) || shared.useCount == 0)
        shared.socket->CloseClient(GetTargetMachineId());
    DestroyUnusedSocket();
}

void CTcpLargeFile::Init(CSession& session)
{
    CLargeFile::Init(session);
    // A second Init on the same transfer must not count it twice, or the socket would outlive its
    // last user.
    if (m_usesSocket)
        return;
    STransferSocket& shared = SharedSocket();
    if (shared.socket == nullptr) {
        try {
            // Held locally until Start succeeds: when it throws, the socket is destroyed, the
            // shared one stays null and the next transfer's Init tries again.
            std::unique_ptr<CTcpSocket> socket = shared.maker ? shared.maker(session) : MakeDefaultSocket(session);
            socket->Start();
            shared.socket = std::move(socket);
        } catch (const CTcpException& exception) {
            Fail(exception, "Large file: Server connection error.");
            return;
        }
    }
    ++shared.useCount;
    m_usesSocket = true;
}

void CTcpLargeFile::Send(const CByteBuffer& buffer)
{
    CSession* session = GetSession();
    STransferSocket& shared = SharedSocket();
    if (session == nullptr || !m_usesSocket || shared.socket == nullptr)
        return; // Init failed, and said so
    const int32_t bytes = buffer.GetSize();
    if (bytes <= 0 || bytes > kMaxTcpMessageSize) {
        Fail("Large file: " + std::to_string(bytes) + " bytes cannot be sent");
        return;
    }
    auto copy = std::make_unique<CByteBuffer>(buffer);
    // The server moves the buffer out only when it returns true. On false, for instance while the
    // target has not connected, the copy is still here and waits in m_pending.
    if (!shared.socket->Send(copy, GetTargetMachineId()))
        m_pending.push_back(std::move(copy));
    SetSize(bytes);
    session->ExecuteCommands();
    PostStart(FORM_TCP);
}

void CTcpLargeFile::Update()
{
    STransferSocket& shared = SharedSocket();
    if (!m_usesSocket || shared.socket == nullptr)
        return;
    CTcpSocket& socket = *shared.socket;
    try {
        socket.Update();
    } catch (const CTcpException& exception) {
        Fail(exception, "Large file: Tcp error error.");
    }

    std::erase_if(m_pending, [&](std::unique_ptr<CByteBuffer>& buffer) {
        // True means the socket has taken the buffer, which leaves a null pointer in the queue for
        // erase_if to remove.
        return socket.Send(buffer, GetTargetMachineId());
    });

    if (!IsJoining(socket))
        return;
    const int32_t received = socket.GetBytesReceived();
    if (received == GetDone())
        return;
    SetDone(received);
    const bool complete = IsComplete();
    if (GetSize() > 0) {
        const double size = GetSize();
        // With 1,000,000 bytes in total, 15,000 new bytes make 0.015 and are reported, while 5,000
        // are not and add up until the next report. Completion is reported however small the last
        // step was.
        if ((received - m_lastReported) / size > 0.01 || complete) {
            PostProgress(static_cast<float>(received / size), complete);
            m_lastReported = received;
        }
    }
    const CByteBuffer* message = complete ? socket.TakeMessage() : nullptr;
    // Copied, since the client's buffer lasts only until its next message begins.
    if (message != nullptr)
        m_received = *message;
}

void KeepTransferSocket()
{
    SharedSocket().keep = true;
}

void ReleaseTransferSocket()
{
    SharedSocket().keep = false;
    DestroyUnusedSocket();
}

void SetTransferSocketMaker(TTransferSocketMaker maker)
{
    // Affects the next socket to be made; one that is already shared stays in use.
    SharedSocket().maker = std::move(maker);
}

CTcpServer::TIdCheck MakeSessionIdCheck(std::string sessionName)
{
    return [name = std::move(sessionName)](int32_t clientId, uint32_t peerAddress) {
        // Looked up by name at each call instead of holding a pointer, so a session that has gone
        // gives a refusal rather than a dangling access.
        const CSession* session = dynamic_cast<const CSession*>(FindNamedObject(name));
        if (session == nullptr)
            return false;
        const int32_t address = session->GetMachineAddress(clientId);
        return address != -1 && static_cast<uint32_t>(address) == peerAddress;
    };
}
