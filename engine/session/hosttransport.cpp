/*
 * Numbers, runs and relays the commands of a hosted game and keeps its membership up to date. The
 * host's own commands wait in two parallel queues, encoded bytes for the peers and clones for this
 * machine, until the next update releases both. Commands from peers are checked and numbered as
 * their packets are handled. Both kinds end in the base class's received list, and
 * m_identityCounter gives them one common order. Joining, leaving and kicking each change the
 * session's machine list, the machine records and what the peers are told, so these must be kept
 * in step.
 */
#include "engine/session/hosttransport.h"

#include "engine/platform/log.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "engine/session/session.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/versionblock.h"

#include <arpa/inet.h>

#include <chrono>
#include <iterator>

CHostTransport::CHostTransport(CSession& session, const std::string& hostName, int32_t port, int32_t peerCount,
                               int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CTransport(session, port)
{
    CreateHost(ResolveBindAddress(hostName), static_cast<uint16_t>(port), peerCount, incomingBandwidth,
               outgoingBandwidth);
}

CHostTransport::CHostTransport(CSession& session, uint32_t address, int32_t port, int32_t peerCount,
                               int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CTransport(session, port)
{
    CreateHost(address, static_cast<uint16_t>(port), peerCount, incomingBandwidth, outgoingBandwidth);
}

CHostTransport::~CHostTransport() = default;

void CHostTransport::Disconnect(int32_t)
{
    CEnetHost* host = GetEnetHost();
    if (host == nullptr)
        return;
    // The disconnections must leave before the slots are forgotten, or no
    // peer would hear of them and each would wait for its time-out.
    for (int32_t peer = 0; peer < host->GetPeerSlotCount(); ++peer)
        host->DisconnectPeer(peer);
    host->Flush();
    for (int32_t peer = 0; peer < host->GetPeerSlotCount(); ++peer) {
        host->ResetPeer(peer);
        // The number is cleared with the connection, or the next peer to use this slot would pass
        // for the machine that had it before.
        host->SetPeerNumber(peer, std::nullopt);
    }
}

// The tick stamp and the identity must be set before EncodeCommand, because the bytes are what the
// other machines get. The command itself is destroyed on return; only its bytes and its clone live
// on.
void CHostTransport::SendCommand(std::unique_ptr<CCommand> command)
{
    if (command == nullptr)
        return;
    CSession& session = GetSession();
    command->SetTickstamp(TickstampFromSessionTick(session.GetSessionTick()));
    if (command->IsTargetAsynchronous()) {
        // An asynchronous command takes no identity and is not run here. When no peer has the
        // target address and port, it is dropped without a message.
        const int32_t peer = FindPeer(command->GetTargetAddress(), command->GetTargetPort());
        if (peer >= 0)
            SendPacket(peer, CEnetHost::kCommandChannel, EncodeCommand(*command));
        return;
    }
    // The counter is raised before it is used: it starts at 1, so the first command numbered gets
    // 2.
    command->SetIdentity(++m_identityCounter);
    GetOutgoing().push_back(EncodeCommand(*command));
    std::unique_ptr<CCommand> clone = command->Clone(session.GetName());
    // The clone gets the same identity as the encoded bytes, so this machine and the others know
    // the command by one number.
    clone->SetIdentity(m_identityCounter);
    m_pending.push_back(std::move(clone));
}

CCommandList& CHostTransport::GetReceivedCommands()
{
    CCommandList& received = CTransport::GetReceivedCommands();
    // A command carries the session name of the moment it was cloned or decoded. If the session
    // has been renamed since, the name is brought up to date here, before the caller sees the
    // list.
    for (const std::unique_ptr<CCommand>& command : received)
        if (command->GetName() != GetSession().GetName())
            command->SetName(GetSession().GetName());
    return received;
}

void CHostTransport::Update()
{
    CSession& session = GetSession();
    // This machine's own commands run in the update in which they leave.
    if (!GetOutgoing().empty()) {
        // Own commands are released before the peers are serviced. They were numbered earlier than
        // anything that arrives below, so the received list stays in identity order; servicing
        // first would put higher numbers ahead of lower ones.
        CCommandList& received = CTransport::GetReceivedCommands();
        std::move(m_pending.begin(), m_pending.end(), std::back_inserter(received));
        m_pending.clear();
        SendQueuedCommands();
    }

    // Without an ENet host the network part is skipped, but own commands still run and the session
    // tick still advances.
    if (CEnetHost* host = GetEnetHost()) {
        if (!ServicePeerEvents())
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Network service call failed" << std::endl;
        DisconnectDuePeers();
        host->Flush();
    }

    // The counter runs from 0 to 10, so the first TICK leaves in the eleventh update, and the
    // counter then returns to 0. The tick sent is the one before this update's advance.
    if (m_updateCounter == kTickPeriod)
        SendControl(-1, TICK, session.GetSessionTick());
    session.AdvanceSessionTick();
    m_updateCounter = m_updateCounter == kTickPeriod ? 0 : m_updateCounter + 1;

    // The flag puts the notice off until the network events are done, so listeners are not called
    // in the middle of handling them, and several departures before this point give one notice.
    if (m_machineDeparted) {
        m_machineDeparted = false;
        session.NotifyListeners(SESSION_NOTIFY_MACHINE_LEFT);
    }
}

void CHostTransport::OnUnknownEvent()
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Unhandled network event" << std::endl;
}

void CHostTransport::OnControlMessage(int32_t peer, const uint8_t* data, size_t size)
{
    const std::optional<SControlMessage> message = DecodeControlMessage(data, size);
    if (!message.has_value()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Control message of " << size << " bytes dropped" << std::endl;
        return;
    }
    CSession& session = GetSession();
    switch (message->kind) {
    case REQUEST_MACHINE_ID:
        // The ban is tested first, so it also holds for a peer that already has a machine id. The
        // second test keeps a repeated request from giving one peer two ids and two records.
        if (session.IsBanned(GetEnetHost()->GetPeerAddress(peer))) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Banned client attempt" << std::endl;
            if (!SendControl(peer, BANNED, 0))
                LogPeer("Failed to send ban to ", peer);
            DisconnectAfterGrace(peer);
        } else if (GetPeerMachine(peer).has_value()) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Machine id requested again by machine " << *GetPeerMachine(peer)
                                          << "; ignored" << std::endl;
        } else {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Connection request received" << std::endl;
            Admit(peer);
        }
        break;
    case REJOIN:
        // Rejoining is refused whatever the message holds; the peer stays connected.
        SendControl(peer, REJOIN_REFUSED, 0);
        break;
    case TYPE_REQUEST:
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Type request received." << std::endl;
        SendServerType(peer);
        break;
    case VERSION_REQUEST: {
        const CByteBuffer block = WriteVersionBlock(session.GetOwnVersion());
        if (!SendPacket(peer, CEnetHost::kControlChannel, EncodeControlMessage(APPLICATION_MESSAGE, 0, &block)))
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Failed to send version" << std::endl;
        // A version request is answered by two messages, the version block and then the server
        // type.
        SendServerType(peer);
        break;
    }
    case GAME_INFO_REQUEST: {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Gameinfo request received." << std::endl;
        const CGameInfo info = session.GetGameInfo();
        if (!SendControl(peer, SERVER_TYPE, session.GetAnnouncedServerType()))
            LogPeer("Failed to send game info to ", peer);
        SendControl(peer, GAME_STATUS, info.GetStatus());
        CByteBuffer name;
        name.AppendData(info.GetGameName().data(), static_cast<int>(info.GetGameName().size()));
        // The third part of the answer, after type and status, is the bare bytes of the game name,
        // not wrapped by EncodeControlMessage like the other two.
        if (!SendPacket(peer, CEnetHost::kControlChannel, name))
            LogPeer("Failed to send game info to ", peer);
        break;
    }
    default:
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Unknown message received" << std::endl;
        break;
    }
}

// Applies the checks from the cheapest knowledge outwards: who sent it, whether it decodes,
// whether its type is allowed, whether it is valid now, and whether it is new. A command dropped
// on the way uses up no identity and leaves lastIdentity as it was.
void CHostTransport::OnCommandPacket(int32_t peer, const uint8_t* data, size_t size)
{
    const std::optional<int32_t> machine = GetPeerMachine(peer);
    SMachineRecord* record = machine.has_value() ? FindMachineRecord(*machine) : nullptr;
    if (record == nullptr || record->kicked) {
        LogPeer("Command from a machine that takes no part dropped: ", peer);
        return;
    }
    TARN_LOG(LOG_MESSAGING_DEBUG) << "COMMAND RECEIVED" << std::endl;
    CSession& session = GetSession();
    std::unique_ptr<CCommand> command = DecodeCommand(data, size, session.GetName());
    // The order of the tests matters: the allowance and the authority check dereference the
    // command, so a failed decoding must end the chain first.
    if (command == nullptr || !record->chatter.Allow(*command, *machine, std::chrono::steady_clock::now()) ||
        !AuthoriseCommand(command, *machine))
        return;
    // Every machine tests a command again where it runs in the common
    // order. Here it is tested only when nothing numbered before it is
    // still to run: else this machine's game stands before the command's
    // place, and a command valid there (the choice of an event that the
    // commands before it fire) would be dropped.
    if (CTransport::GetReceivedCommands().empty() && !command->IsValid()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "COMMAND LOST! " << command->GetType() << "; Sent: "
                                      << command->GetTickstamp() << "; Received: " << session.GetSessionTick()
                                      << std::endl;
        return;
    }
    // Asynchronous commands go from the host to one machine; joined machines
    // take part in the game through the common order only.
    if (command->IsTargetAsynchronous()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Asynchronous command " << command->GetType() << " from machine "
                                      << *machine << " dropped" << std::endl;
        return;
    }
    // Each machine numbers its own commands, and those numbers must rise. After 7, another 7 or a
    // 5 is dropped, while 9 is taken, since gaps are allowed.
    if (command->GetIdentity() <= record->lastIdentity) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Out of order message with id " << command->GetIdentity()
                                      << " Last id processed from client " << *machine << " was "
                                      << record->lastIdentity << std::endl;
        return;
    }
    // The sender's number is noted before SetIdentity replaces it with the host's; the other way
    // round, the next comparison would mix two counters.
    record->lastIdentity = command->GetIdentity();
    command->SetIdentity(++m_identityCounter);
    // The bytes are made after the renumbering, so that they carry the host's identity, and before
    // the move below, which leaves the pointer null. The sender gets its own command back too,
    // under the new number.
    const CByteBuffer bytes = EncodeCommand(*command);
    CTransport::GetReceivedCommands().push_back(std::move(command));
    TARN_LOG(LOG_MESSAGING_DEBUG) << "New Command to all" << std::endl;
    GetEnetHost()->SendToNumberedPeers(CEnetHost::kCommandChannel, bytes.GetData(),
                                       static_cast<size_t>(bytes.GetSize()));
}

void CHostTransport::Admit(int32_t peer)
{
    CSession& session = GetSession();
    CEnetHost& host = *GetEnetHost();
    // A machine that could not replay the whole game would play another
    // one: it is refused rather than sent a game state it cannot read whole.
    const CCommandList& kept = session.GetKeptCommands();
    CByteBuffer gameState;
    // With no kept commands the game state stays empty, size 0, and passes the size test below.
    if (session.IsKeptHistoryComplete() && !kept.empty())
        gameState = WriteCommandListBytes(kept);
    if (!session.IsKeptHistoryComplete() || static_cast<size_t>(gameState.GetSize()) > kMaxGameStateSize) {
        LogPeer("Game history too long to replay; joining machine refused: ", peer);
        SendControl(peer, REJOIN_REFUSED, 0);
        DisconnectAfterGrace(peer);
        return;
    }
    // The id is drawn only after the refusals above, so a refused machine uses none up.
    const int32_t machineId = session.NextMachineId();
    const uint32_t address = host.GetPeerAddress(peer);
    SendControl(peer, ASSIGN_MACHINE_ID, machineId);
    // The list is read before AddMachine below, so it names only the machines that were there
    // before the newcomer.
    for (const int32_t present : session.GetMachines())
        SendControl(peer, MACHINE_ADDED, present);
    AddMachineRecord({address, host.GetPeerPort(peer), 0, machineId, false, {}});
    session.AddMachine(machineId);
    SendControl(-1, MACHINE_ADDED, machineId);
    // The first machine to join becomes the backup host.
    if (m_backupHost == 0)
        AnnounceBackupHost(machineId, address);
    else
        AnnounceBackupHost(m_backupHost, session.GetBackupHostAddress());
    // Gives the newcomer the host's current tick, as it does not know how many updates have
    // passed.
    SendControl(peer, TICK_RESET, session.GetSessionTick());
    CompleteAdmission(peer, machineId, &gameState);
    // The commands numbered and sent to the others but not yet run here are
    // in no game state, and their broadcast left before this machine took
    // part: this update's own commands of the host, and those the others
    // sent in it. The newcomer gets them after its game state, in their
    // order, as the others did.
    for (const std::unique_ptr<CCommand>& command : CTransport::GetReceivedCommands())
        SendPacket(peer, CEnetHost::kCommandChannel, EncodeCommand(*command));
}

// Also called with an unchanged backup host when a machine joins, so that the newcomer learns of
// it; the others then hear the same values again. The id goes out first and the address second, as
// two messages.
void CHostTransport::AnnounceBackupHost(int32_t machineId, uint32_t address)
{
    SendControl(-1, BACKUP_HOST, static_cast<int16_t>(machineId));
    m_backupHost = static_cast<int16_t>(machineId);
    GetSession().SetBackupHostAddress(address);
    SendControl(-1, BACKUP_HOST_ADDRESS, static_cast<int32_t>(address));
}

void CHostTransport::OnMachineDeparted(int32_t machineId)
{
    // RemoveMachine answers the machine that can take over as backup host, 0 for none. A successor
    // is announced before MACHINE_REMOVED goes out, so the others know the new backup host before
    // the old one is reported gone.
    const int32_t next = GetSession().RemoveMachine(machineId);
    ForgetMachine(machineId);
    m_machineDeparted = true;
    if (machineId == m_backupHost && next != 0)
        if (const SMachineRecord* successor = FindMachineRecord(next))
            AnnounceBackupHost(next, successor->address);
    SendControl(-1, MACHINE_REMOVED, machineId);
}

void CHostTransport::RemoveMachine(int32_t machineId)
{
    SendControl(-1, MACHINE_KICKED, machineId);
    if (CEnetHost* host = GetEnetHost()) {
        // Sends the notice out now instead of leaving it for the flush of the next update.
        host->Flush();
        // A kicked machine that does not leave by itself is sent away.
        for (int32_t peer = 0; peer < host->GetPeerSlotCount(); ++peer)
            if (GetPeerMachine(peer) == machineId)
                DisconnectAfterGrace(peer);
    }
    // The record is marked, not removed: during the grace the peer is still connected, and
    // OnCommandPacket drops its commands by this flag.
    if (SMachineRecord* record = FindMachineRecord(machineId))
        record->kicked = true;
    GetSession().RemoveMachine(machineId);
}

uint16_t CHostTransport::GetMachinePort(int32_t machineId) const
{
    const SMachineRecord* record = FindMachineRecord(machineId);
    // 0xFFFF stands for a machine without a record.
    return record != nullptr ? record->port : 0xFFFF;
}

int32_t CHostTransport::GetLocalAddress() const
{
    // inet_addr answers in network byte order, as ENet holds addresses, and gives INADDR_NONE,
    // here -1, for text that is not a dotted address.
    return static_cast<int32_t>(inet_addr(GetLocalAddressText().c_str()));
}

void CHostTransport::SendServerType(int32_t peer)
{
    // A failed send is only logged; the peer is neither dropped nor sent the type again.
    if (!SendControl(peer, SERVER_TYPE, GetSession().GetAnnouncedServerType()))
        LogPeer("Failed to send type to ", peer);
}
