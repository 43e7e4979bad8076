/*
 * Runs the lobby server's end of the ENet connections. Control messages admit clients and answer
 * type and version requests, while command packets from admitted clients are passed on undecoded
 * as lobby messages. Outgoing commands go either straight to one client or into a queue that
 * Update empties. Departures are only flagged while events are handled, and Update then tells the
 * session's listeners.
 */
#include "engine/session/lobbyservertransport.h"

#include "engine/platform/log.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/versionblock.h"

CMetaserverTransport::CMetaserverTransport(CSession& session, const std::string& hostName, int32_t port,
                                           int32_t peerCount)
    : CTransport(session, port)
{
    CreateHost(ResolveBindAddress(hostName), static_cast<uint16_t>(port), peerCount, 0, 0);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "META SERVER STARTED" << std::endl;
}

// True only when the host is bound to the very port that was asked for, so a transport created
// with port 0 never counts as listening.
bool CMetaserverTransport::IsListening() const
{
    const CEnetHost* host = GetEnetHost();
    return host != nullptr && host->GetBoundPort() != 0 && host->GetBoundPort() == GetPort();
}

// Built from the machine records, so a client that has connected but not yet been given a machine
// id does not appear.
std::vector<std::pair<uint32_t, uint16_t>> CMetaserverTransport::GetConnections() const
{
    std::vector<std::pair<uint32_t, uint16_t>> connections;
    for (const auto& [machineId, record] : GetMachineRecords())
        connections.emplace_back(record.address, record.port);
    return connections;
}

// Only starts the disconnect and leaves the machine record alone. An address with no connected
// peer is ignored.
void CMetaserverTransport::DropConnection(uint32_t address, uint16_t port)
{
    if (CEnetHost* host = GetEnetHost()) {
        const int32_t peer = FindConnectedPeer(address, port);
        if (peer >= 0)
            host->DisconnectPeer(peer);
    }
}

void CMetaserverTransport::SendCommand(std::unique_ptr<CCommand> command)
{
    if (command == nullptr)
        return;
    // The stamp has to be set before encoding, or the bytes sent would lack it.
    command->SetTickstamp(TickstampFromSessionTick(GetSession().GetSessionTick()));
    CByteBuffer bytes = EncodeCommand(*command);
    // A command for one client is sent at once and does not enter this machine's own received
    // list. If that client has no peer, the command is dropped.
    if (command->IsTargetAsynchronous()) {
        const int32_t peer = FindPeer(command->GetTargetAddress(), command->GetTargetPort());
        if (peer >= 0)
            SendPacket(peer, CEnetHost::kCommandChannel, bytes);
        return;
    }
    // Every other command is queued twice: the object for this machine and its bytes for the
    // clients. The bytes were made above because the pointer is empty after this move.
    GetReceivedCommands().push_back(std::move(command));
    GetOutgoing().push_back(std::move(bytes));
}

// Events come first, so commands queued while handling them leave in the same call. Queued
// commands go out before due peers are disconnected.
void CMetaserverTransport::Update()
{
    if (CEnetHost* host = GetEnetHost()) {
        if (!ServicePeerEvents())
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Error while updating" << std::endl;
        SendQueuedCommands();
        DisconnectDuePeers();
        host->Flush();
    }
    if (m_machineDeparted) {
        // Cleared before the listeners run, so a departure they cause is reported by the next
        // Update. Several departures in one update give a single notification.
        m_machineDeparted = false;
        GetSession().NotifyListeners(SESSION_NOTIFY_MACHINE_LEFT);
    }
}

void CMetaserverTransport::OnControlMessage(int32_t peer, const uint8_t* data, size_t size)
{
    const std::optional<SControlMessage> message = DecodeControlMessage(data, size);
    if (!message.has_value()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Control message of " << size << " bytes dropped" << std::endl;
        return;
    }
    CSession& session = GetSession();
    const CEnetHost& host = *GetEnetHost();
    switch (message->kind) {
    case REQUEST_MACHINE_ID:
        // A banned client is told so and disconnected only after a grace time, which gives the
        // answer time to reach it. A client that already has a machine id gets no second one when
        // it asks again.
        if (session.IsBanned(host.GetPeerAddress(peer))) {
            SendControl(peer, BANNED, 0);
            DisconnectAfterGrace(peer);
        } else if (!GetPeerMachine(peer).has_value()) {
            Admit(peer);
        }
        break;
    case TYPE_REQUEST:
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Type requested" << std::endl;
        SendControl(peer, SERVER_TYPE, session.GetAnnouncedServerType());
        break;
    case VERSION_REQUEST: {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Sending Version..." << std::endl;
        // The version goes out first and the type follows unasked, so one request brings two
        // answers. A failed send is only logged.
        const CByteBuffer block = WriteVersionBlock(session.GetOwnVersion());
        if (!SendPacket(peer, CEnetHost::kControlChannel, EncodeControlMessage(APPLICATION_MESSAGE, 0, &block)))
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Failed to send version" << std::endl;
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Sending Type..." << std::endl;
        if (!SendControl(peer, SERVER_TYPE, session.GetAnnouncedServerType()))
            LogPeer("Failed to send type to ", peer);
        break;
    }
    default:
        break;
    }
}

void CMetaserverTransport::OnCommandPacket(int32_t peer, const uint8_t* data, size_t size)
{
    // Admission is the condition for being heard: anything sent before a machine id was assigned
    // is dropped.
    if (!GetPeerMachine(peer).has_value()) {
        LogPeer("Command from a client without a machine id dropped: ", peer);
        return;
    }
    const CEnetHost& host = *GetEnetHost();
    TARN_LOG(LOG_MESSAGING_DEBUG) << "COMMAND RECEIVED" << std::endl;
    auto payload = std::make_unique<CByteBuffer>();
    payload->AppendData(data, static_cast<int>(size));
    CReceivedMessage message(std::move(payload), GetSession().GetName());
    // The sender is taken from the connection, not from the packet's content, so a client cannot
    // name another address as its own.
    message.SetSender(host.GetPeerAddress(peer), host.GetPeerPort(peer));
    AddLobbyMessage(std::move(message));
}

// Expects a peer without a machine id whose address is not banned, as its caller has checked. Each
// call takes a new id from the session.
void CMetaserverTransport::Admit(int32_t peer)
{
    CSession& session = GetSession();
    const CEnetHost& host = *GetEnetHost();
    const int32_t machineId = session.NextMachineId();
    SendControl(FindPeer(host.GetPeerAddress(peer), host.GetPeerPort(peer)), ASSIGN_MACHINE_ID, machineId);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Assigning machine id " << machineId << std::endl;
    // The record ties the id to the client's address and port, and it is what GetConnections
    // lists.
    AddMachineRecord({host.GetPeerAddress(peer), host.GetPeerPort(peer), 0, machineId, false, {}});
    session.AddMachine(machineId);
    CompleteAdmission(peer, machineId);
}

// Removes the machine from the session and then from the transport's own records. The listeners
// are told later, from Update, when both are up to date.
void CMetaserverTransport::OnMachineDeparted(int32_t machineId)
{
    GetSession().RemoveMachine(machineId);
    ForgetMachine(machineId);
    m_machineDeparted = true;
}
