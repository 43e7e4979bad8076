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

void CMetaserverTransport::SendCommand(std::unique_ptr<CCommand> command)
{
    if (command == nullptr)
        return;
    command->SetTickstamp(TickstampFromSessionTick(GetSession().GetSessionTick()));
    CByteBuffer bytes = EncodeCommand(*command);
    if (command->IsTargetAsynchronous()) {
        const int32_t peer = FindPeer(command->GetTargetAddress(), command->GetTargetPort());
        if (peer >= 0)
            SendPacket(peer, CEnetHost::kCommandChannel, bytes);
        return;
    }
    GetReceivedCommands().push_back(std::move(command));
    GetOutgoing().push_back(std::move(bytes));
}

void CMetaserverTransport::Update()
{
    if (CEnetHost* host = GetEnetHost()) {
        ENetEvent event{};
        int result = 0;
        for (int32_t events = 0; events < kMaxEventsPerUpdate; ++events) {
            result = host->Service(event, static_cast<uint32_t>(GetServiceTimeout()));
            if (result <= 0)
                break;
            HandleEvent(event);
        }
        if (result < 0)
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Error while updating" << std::endl;
        SendQueuedCommands();
        DisconnectDuePeers();
        host->Flush();
    }
    if (m_machineDeparted) {
        m_machineDeparted = false;
        GetSession().NotifyListeners(SESSION_NOTIFY_MACHINE_LEFT);
    }
}

void CMetaserverTransport::HandleEvent(const ENetEvent& event)
{
    CEnetHost& host = *GetEnetHost();
    const int32_t peer = host.GetPeerIndex(event.peer);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        OnConnectionDetected(peer);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (const std::optional<int32_t> machine = GetPeerMachine(peer))
            Depart(peer, *machine);
        host.SetPeerNumber(peer, std::nullopt);
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        const CEnetPacketPtr packet(event.packet);
        if (event.channelID == CEnetHost::kControlChannel)
            HandleControlMessage(peer, packet->data, packet->dataLength);
        else if (event.channelID == CEnetHost::kCommandChannel)
            HandleCommandPacket(peer, packet->data, packet->dataLength);
        break;
    }
    default:
        break;
    }
}

void CMetaserverTransport::HandleControlMessage(int32_t peer, const uint8_t* data, size_t size)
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
        const CByteBuffer block = WriteVersionBlock(session.GetOwnVersion());
        if (!SendPacket(peer, CEnetHost::kControlChannel, EncodeControlMessage(APPLICATION_MESSAGE, 0, &block)))
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Failed to send version" << std::endl;
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Sending Type..." << std::endl;
        if (!SendControl(peer, SERVER_TYPE, session.GetAnnouncedServerType()))
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Failed to send type to " << host.GetPeerAddress(peer) << " "
                                          << host.GetPeerPort(peer) << std::endl;
        break;
    }
    default:
        break;
    }
}

void CMetaserverTransport::HandleCommandPacket(int32_t peer, const uint8_t* data, size_t size)
{
    const CEnetHost& host = *GetEnetHost();
    if (!GetPeerMachine(peer).has_value()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Command from a client without a machine id dropped: "
                                      << host.GetPeerAddress(peer) << " " << host.GetPeerPort(peer) << std::endl;
        return;
    }
    TARN_LOG(LOG_MESSAGING_DEBUG) << "COMMAND RECEIVED" << std::endl;
    auto payload = std::make_unique<CByteBuffer>();
    payload->AppendData(data, static_cast<int>(size));
    CReceivedMessage message(std::move(payload), GetSession().GetName());
    message.SetSender(host.GetPeerAddress(peer), host.GetPeerPort(peer));
    AddLobbyMessage(std::move(message));
}

void CMetaserverTransport::Admit(int32_t peer)
{
    CSession& session = GetSession();
    CEnetHost& host = *GetEnetHost();
    const int32_t machineId = session.NextMachineId();
    SendControl(FindPeer(host.GetPeerAddress(peer), host.GetPeerPort(peer)), ASSIGN_MACHINE_ID, machineId);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Assigning machine id " << machineId << std::endl;
    AddMachineRecord({host.GetPeerAddress(peer), host.GetPeerPort(peer), 0, machineId});
    session.AddMachine(machineId);
    host.SetPeerNumber(peer, machineId);
    host.Flush();
    SendGameState(peer);
    session.SetGameStateReceiver(peer);
    session.NotifyListeners(SESSION_NOTIFY_MACHINE_SYNCHRONISED);
    host.Flush();
    TARN_LOG(LOG_MESSAGING_DEBUG) << "New Client Connected" << std::endl;
}

void CMetaserverTransport::Depart(int32_t peer, int32_t machineId)
{
    CSession& session = GetSession();
    const SMachineRecord* record = FindMachineRecord(machineId);
    session.RemoveMachine(machineId);
    session.AddDepartedAddress(machineId, record != nullptr ? record->address : 0,
                               record != nullptr ? record->port : 0);
    RemoveMachineRecord(machineId);
    GetEnetHost()->SetPeerNumber(peer, std::nullopt);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Client Dissconnneced" << std::endl;
    m_machineDeparted = true;
}

int32_t CMetaserverTransport::GetMachineAddress(int32_t machineId) const
{
    const SMachineRecord* record = FindMachineRecord(machineId);
    return record != nullptr ? static_cast<int32_t>(record->address) : -1;
}
