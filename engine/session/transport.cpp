/*
 * Moves a session's traffic over one ENet host, which may be absent. Data comes in through
 * ServicePeerEvents, which sorts events to handlers that derived classes override, and goes out to
 * one peer slot, to every connected peer, or to admitted machines only. The number a slot carries
 * marks it as admitted: it is cleared on connect and disconnect and set in CompleteAdmission.
 * Sending and lookups test for a host first; event handling, admission and delayed disconnection
 * take it as given, so a host must exist before they run.
 */
#include "engine/session/transport.h"

#include "engine/platform/log.h"
#include "engine/session/command.h"
#include "engine/session/enethost.h"
#include "engine/session/session.h"
#include "engine/session/sessionmessages.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The peer slots of a host that is bound to nothing.
constexpr int32_t kUnboundPeerSlots = 255;

// Shared by all transports of the process. The two texts below stay empty until a lookup succeeds,
// so a failed lookup is tried again at the next call.
bool g_networkStarted = false;
std::string g_localHostName;
std::string g_localAddressText;

} // namespace

CTransport::CTransport(CSession& session, int32_t port) : m_port(static_cast<uint16_t>(port)), m_session(session)
{
    StartNetwork();
}

CTransport::~CTransport()
{
    // Only the flag changes here. ENet stays initialised, which matters because m_host is released
    // after this body has run.
    g_networkStarted = false;
}

void CTransport::StartNetwork()
{
    if (g_networkStarted)
        return;
    g_networkStarted = true;
    enet_initialize();
    // ENet is shut down once, at exit; on this system it holds nothing
    // between initialisations.
    static const bool registered = std::atexit(enet_deinitialize) == 0;
    (void)registered;
}

void CTransport::ClearReceivedCommands()
{
    m_received.clear();
}

// --- ENet host ---------------------------------------------------------------

void CTransport::CreateHost(std::optional<uint32_t> address, uint16_t port, int32_t peerCount,
                            int32_t incomingBandwidth, int32_t outgoingBandwidth)
{
    // This port stands unless the system is asked to choose one, and also when the fallback host
    // below is used.
    m_port = port;
    const auto incoming = static_cast<uint32_t>(incomingBandwidth);
    const auto outgoing = static_cast<uint32_t>(outgoingBandwidth);
    if (address.has_value()) {
        const ENetAddress bound{*address, port};
        // A count of zero or less becomes 1; cast unchanged, a negative count would turn into a
        // huge size_t.
        m_host = CEnetHost::Create(&bound, static_cast<size_t>(std::max(peerCount, 1)), incoming, outgoing);
        // The system chose the port: the one to announce is the bound one.
        if (m_host != nullptr && port == 0)
            m_port = m_host->GetBoundPort();
    }
    // Reached with no host both when no address was given and when binding to it failed, so one
    // fallback serves the two cases.
    if (m_host == nullptr)
        m_host = CEnetHost::Create(nullptr, kUnboundPeerSlots, incoming, outgoing);
    if (m_host == nullptr)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Could not create the network host" << std::endl;
}

std::optional<uint32_t> CTransport::ResolveBindAddress(const std::string& hostName)
{
    // Answered before any lookup: resolving the name would normally give the loopback address,
    // which other machines cannot reach.
    if (hostName == "localhost")
        return ENET_HOST_ANY;
    ENetAddress address{};
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Could not resolve host address " << hostName << std::endl;
        return std::nullopt;
    }
    return address.host;
}

void CTransport::SetEnetHost(std::unique_ptr<CEnetHost> host)
{
    m_host = std::move(host);
}

void CTransport::SetOpenPeerTimeouts(uint32_t minimumMs, uint32_t maximumMs)
{
    if (m_host != nullptr)
        m_host->SetOpenPeerTimeouts(minimumMs, maximumMs);
}

int32_t CTransport::FindPeer(uint32_t address, uint16_t port) const
{
    // The last argument chooses between slots in any state (false) and connected slots only (true,
    // as in FindConnectedPeer).
    return m_host != nullptr ? m_host->FindPeer(address, port, false) : -1;
}

int32_t CTransport::FindConnectedPeer(uint32_t address, uint16_t port) const
{
    return m_host != nullptr ? m_host->FindPeer(address, port, true) : -1;
}

std::optional<int32_t> CTransport::GetPeerMachine(int32_t peer) const
{
    // No host and a slot without a number give the same answer, so callers treat both as not
    // admitted.
    return m_host != nullptr ? m_host->GetPeerNumber(peer) : std::nullopt;
}

void CTransport::OnConnectionDetected(int32_t peer)
{
    // ENet reuses peer slots. A number left from an earlier connection would make the newcomer
    // count as an admitted machine.
    m_host->SetPeerNumber(peer, std::nullopt);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "CONNECTION DETECTED" << std::endl;
}

bool CTransport::ServicePeerEvents()
{
    ENetEvent event{};
    int result = 0;
    for (int32_t events = 0; events < kMaxEventsPerUpdate; ++events) {
        // With three events waiting there are four calls: the first may wait 15 ms by default, the
        // others wait 0, and the fourth returns 0 and ends the loop. Stopping at the event limit
        // leaves a positive result, which counts as success.
        result = m_host->Service(event, ServiceWait(events));
        if (result <= 0)
            break;
        const int32_t peer = m_host->GetPeerIndex(event.peer);
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnectionDetected(peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // The number is read before it is cleared below, and OnMachineDeparted runs while the
            // slot still carries it. A peer that leaves before admission causes no departure.
            if (const std::optional<int32_t> machine = GetPeerMachine(peer))
                OnMachineDeparted(*machine);
            m_host->SetPeerNumber(peer, std::nullopt);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // Owns the packet for this case only, so a handler must copy any bytes it wants to
            // keep after it returns.
            const CEnetPacketPtr packet(event.packet);
            if (event.channelID == CEnetHost::kControlChannel)
                OnControlMessage(peer, packet->data, packet->dataLength);
            else if (event.channelID == CEnetHost::kCommandChannel)
                OnCommandPacket(peer, packet->data, packet->dataLength);
            break;
        }
        default:
            OnUnknownEvent();
            break;
        }
    }
    return result >= 0;
}

void CTransport::CompleteAdmission(int32_t peer, int32_t machineId, const CByteBuffer* gameState)
{
    // The number comes first: from here on SendQueuedCommands includes this peer, even though its
    // game state is still to be sent.
    m_host->SetPeerNumber(peer, machineId);
    // Pushes out what is already queued before the possibly large game state is written; the
    // second flush below then sends the state itself.
    m_host->Flush();
    if (gameState != nullptr)
        SendGameState(peer, *gameState);
    else
        SendGameState(peer);
    m_session.SetGameStateReceiver(peer);
    m_session.NotifyListeners(SESSION_NOTIFY_MACHINE_SYNCHRONISED);
    m_host->Flush();
    TARN_LOG(LOG_MESSAGING_DEBUG) << "New Client Connected" << std::endl;
}

void CTransport::ForgetMachine(int32_t machineId)
{
    // The record must be read before it is removed, as it supplies the address and port. A machine
    // without a record is noted with 0 for both.
    const SMachineRecord* record = FindMachineRecord(machineId);
    m_session.AddDepartedAddress(machineId, record != nullptr ? record->address : 0,
                                 record != nullptr ? record->port : 0);
    RemoveMachineRecord(machineId);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Client Dissconnneced" << std::endl;
}

void CTransport::LogPeer(const char* text, int32_t peer) const
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << text << m_host->GetPeerAddress(peer) << " " << m_host->GetPeerPort(peer)
                                  << std::endl;
}

// --- Sending -----------------------------------------------------------------

void CTransport::SendMessage(const void* data, size_t size, int32_t peer, bool reliable)
{
    if (m_host == nullptr)
        return;
    if (peer == -1) {
        m_host->Broadcast(CEnetHost::kControlChannel, data, size, reliable);
        return;
    }
    if (!m_host->Send(peer, CEnetHost::kControlChannel, data, size, reliable))
        LogPeer("Failed to send message to ", peer);
}

bool CTransport::SendPacket(int32_t peer, uint8_t channel, const CByteBuffer& bytes)
{
    // A missing host counts as a failed send, so callers such as SendGameState need no test of
    // their own.
    return m_host != nullptr &&
           m_host->Send(peer, channel, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
}

bool CTransport::SendControl(int32_t peer, int32_t kind, int32_t value)
{
    const CByteBuffer message = EncodeControlMessage(kind, value);
    if (peer == -1) {
        if (m_host != nullptr)
            m_host->Broadcast(CEnetHost::kControlChannel, message.GetData(), static_cast<size_t>(message.GetSize()));
        // For a broadcast, true means only that there was a host to send through, not that any
        // peer was reached.
        return m_host != nullptr;
    }
    return SendPacket(peer, CEnetHost::kControlChannel, message);
}

void CTransport::SendGameState(int32_t peer)
{
    const CCommandList& kept = m_session.GetKeptCommands();
    SendGameState(peer, kept.empty() ? CByteBuffer() : WriteCommandListBytes(kept));
}

void CTransport::SendGameState(int32_t peer, const CByteBuffer& block)
{
    // An empty block is passed as null, so the message then carries its header alone. The peer
    // still gets a GAME_STATE message when no commands were kept.
    const CByteBuffer message = EncodeControlMessage(GAME_STATE, 0, block.GetSize() == 0 ? nullptr : &block);
    if (!SendPacket(peer, CEnetHost::kControlChannel, message))
        LogPeer("Failed to send gamestate to ", peer);
}

void CTransport::SendQueuedCommands()
{
    if (!m_outgoing.empty())
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Sending " << m_outgoing.size() << " commands" << std::endl;
    // Only admitted machines take part in the command stream.
    if (m_host != nullptr)
        for (const CByteBuffer& bytes : m_outgoing)
            m_host->SendToNumberedPeers(CEnetHost::kCommandChannel, bytes.GetData(),
                                        static_cast<size_t>(bytes.GetSize()));
    // Cleared even without a host, so commands never pile up for a later one.
    m_outgoing.clear();
}

// --- Machines and peers ------------------------------------------------------

SMachineRecord* CTransport::FindMachineRecord(int32_t machineId)
{
    const auto found = m_machines.find(machineId);
    // The pointer leads into the map: adding other machines leaves it valid, removing this one
    // does not.
    return found != m_machines.end() ? &found->second : nullptr;
}

const SMachineRecord* CTransport::FindMachineRecord(int32_t machineId) const
{
    const auto found = m_machines.find(machineId);
    return found != m_machines.end() ? &found->second : nullptr;
}

int32_t CTransport::GetMachineAddress(int32_t machineId) const
{
    const SMachineRecord* record = FindMachineRecord(machineId);
    // An address with its top bit set comes out negative, so compare the result with -1 instead of
    // testing for below zero.
    return record != nullptr ? static_cast<int32_t>(record->address) : -1;
}

void CTransport::DisconnectAfterGrace(int32_t peer)
{
    // The connect id tells this connection from a later one in the same slot. Asking again for the
    // same connection keeps the first deadline, so repeated calls cannot prolong the grace.
    const uint32_t connectId = m_host->GetConnectId(peer);
    for (const SLeavingPeer& leaving : m_leavingPeers)
        if (leaving.peer == peer && leaving.connectId == connectId)
            return;
    m_leavingPeers.push_back(
        {peer, connectId, std::chrono::steady_clock::now() + std::chrono::milliseconds(m_disconnectGraceMs)});
}

void CTransport::DisconnectDuePeers()
{
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_leavingPeers, [this, now](const SLeavingPeer& leaving) {
        if (now < leaving.deadline)
            return false;
        if (m_host->IsConnected(leaving.peer) && m_host->GetConnectId(leaving.peer) == leaving.connectId) {
            LogPeer("Disconnecting ", leaving.peer);
            m_host->DisconnectPeer(leaving.peer);
        }
        // The entry goes once it is due, whether the peer was disconnected here, had already left,
        // or its slot now serves another connection.
        return true;
    });
}

// --- Lobby inbox -------------------------------------------------------------

bool CTransport::AddLobbyMessage(CReceivedMessage message)
{
    const size_t size = static_cast<size_t>(message.GetPayload().GetSize());
    SInboxShare& share = m_lobbyShares[{message.GetSenderHost(), message.GetSenderPort()}];
    // Both limits are tested before any counter changes, so a refused message uses up nothing.
    // Four senders holding 64 MiB each fill the 256 MiB total, and a fifth is then refused even
    // one byte. Empty messages still count towards the 256 per sender.
    if (share.messages >= kMaxLobbyMessagesPerPeer || share.bytes + size > kMaxLobbyBytesPerPeer ||
        m_lobbyBytes + size > kMaxLobbyBytes) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Lobby inbox full for " << message.GetSenderHost() << " "
                                      << message.GetSenderPort() << "; message of " << size << " bytes dropped"
                                      << std::endl;
        return false;
    }
    ++share.messages;
    share.bytes += size;
    m_lobbyBytes += size;
    m_lobbyInbox.push_back(std::move(message));
    return true;
}

std::vector<CReceivedMessage> CTransport::TakeLobbyMessages()
{
    // Shares, total and inbox must be reset together, or senders would stay charged for messages
    // already taken.
    m_lobbyShares.clear();
    m_lobbyBytes = 0;
    return std::exchange(m_lobbyInbox, {});
}

// --- Local machine -----------------------------------------------------------

std::string CTransport::GetLocalHostName()
{
    if (g_localHostName.empty()) {
        std::array<char, 256> name{};
        // One byte is held back and stays zero, so the name is terminated even if the system cuts
        // it short.
        if (gethostname(name.data(), name.size() - 1) == 0)
            g_localHostName = name.data();
    }
    return g_localHostName;
}

std::string CTransport::GetLocalAddressText()
{
    const std::string hostName = GetLocalHostName();
    if (g_localAddressText.empty() && !hostName.empty()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
            std::array<char, INET_ADDRSTRLEN> text{};
            // The cast holds because the hints ask for AF_INET results only. Just the first result
            // is used.
            const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr)
                g_localAddressText = text.data();
        }
        if (found != nullptr)
            freeaddrinfo(found);
    }
    return g_localAddressText;
}
