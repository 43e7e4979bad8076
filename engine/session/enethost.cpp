/*
 * Wraps one ENet host and addresses its peers by slot index instead of by pointer. Two vectors run
 * parallel to ENet's peer array: the number a caller gave each slot, and the handshake being timed
 * there. Service drives everything: it first clears stalled handshakes, then lets ENet send and
 * receive, and gives each new connection its time-outs. Sends only queue packets, which leave at
 * the next Service or Flush.
 */
#include "engine/session/enethost.h"

#include <algorithm>
#include <map>

namespace {

// The peer time-outs with the time-out factor 1.
constexpr uint32_t kPeerTimeoutMinimumMs = 30000;
constexpr uint32_t kPeerTimeoutMaximumMs = 60000;

// ENet copies the data into the packet, so the caller's buffer may be reused at once. Null when
// the packet cannot be allocated.
ENetPacket* MakePacket(const void* data, size_t size, bool reliable)
{
    return enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

// A packet that no peer took is still ours.
void ReleaseIfUnsent(ENetPacket* packet)
{
    // Each queue that takes a packet raises its reference count, so zero means that no peer will
    // ever free it.
    if (packet != nullptr && packet->referenceCount == 0)
        enet_packet_destroy(packet);
}

} // namespace

void SEnetPacketDeleter::operator()(ENetPacket* packet) const
{
    enet_packet_destroy(packet);
}

std::unique_ptr<CEnetHost> CEnetHost::Create(const ENetAddress* address, size_t peerSlots, uint32_t incomingBandwidth,
                                             uint32_t outgoingBandwidth)
{
    // A request for 0 slots becomes 1, and one above kMaxPeerSlots is cut to that limit.
    ENetHost* host = enet_host_create(address, std::clamp<size_t>(peerSlots, 1, kMaxPeerSlots), kChannelCount,
                                      incomingBandwidth, outgoingBandwidth);
    if (host == nullptr)
        return nullptr;
    return std::unique_ptr<CEnetHost>(new CEnetHost(host));
}

CEnetHost::CEnetHost(ENetHost* host)
    : m_host(host), m_peerNumbers(host->peerCount), m_handshakes(host->peerCount)
{
    // ENet turns away further connections from an address that already holds this many slots.
    m_host->duplicatePeers = kPeersPerAddress;
}

CEnetHost::~CEnetHost()
{
    enet_host_destroy(m_host);
}

uint16_t CEnetHost::GetBoundPort() const
{
    // The socket is asked because a host created with port 0 gets its port from the system.
    ENetAddress bound{};
    if (enet_socket_get_address(m_host->socket, &bound) < 0)
        return 0;
    return bound.port;
}

int CEnetHost::Service(ENetEvent& event, uint32_t timeoutMs)
{
    // This runs before ENet reads the socket, so that a slot freed here can take a connection
    // request arriving in the same call.
    DropStalledHandshakes();
    const int result = enet_host_service(m_host, &event, timeoutMs);
    // ENet puts its default time-outs back when a slot is reset, so every new connection needs
    // them set again. The limit 0 keeps ENet's own default.
    if (result > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
        enet_peer_timeout(event.peer, 0, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
    return result;
}

void CEnetHost::DropStalledHandshakes()
{
    const auto now = std::chrono::steady_clock::now();
    bool anyFree = false;
    // The handshakes still within their time, by the address they come from.
    std::map<uint32_t, std::vector<size_t>> byAddress;
    for (size_t i = 0; i < m_handshakes.size(); ++i) {
        ENetPeer& peer = m_host->peers[i];
        std::optional<SHandshake>& handshake = m_handshakes[i];
        // A connection from outside waits in this state for the answer to
        // the host's reply; our own connections never do.
        if (peer.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
            handshake.reset();
            anyFree = anyFree || peer.state == ENET_PEER_STATE_DISCONNECTED;
            continue;
        }
        // A slot that ENet freed and gave to a new connection between two
        // looks holds a new handshake, with its own time.
        if (!handshake.has_value() || handshake->connectId != peer.connectID)
            handshake = SHandshake{peer.connectID, now};
        if (now - handshake->since >= kHandshakeTimeout) {
            enet_peer_reset(&peer);
            handshake.reset();
            anyFree = true;
            continue;
        }
        // The key leaves out the port, so handshakes from several ports of one address count
        // together.
        byAddress[peer.address.host].push_back(i);
    }
    // While a slot is free a newcomer can get in anyway, and without handshakes there is nothing
    // to give up.
    if (anyFree || byAddress.empty())
        return;
    // Every slot is taken. The address with the most handshakes gives up its
    // oldest, so that a flood from one address pushes out its own and never
    // the one machine that is joining from elsewhere.
    const std::vector<size_t>* crowded = nullptr;
    size_t handshakes = 0;
    for (const auto& [address, slots] : byAddress) {
        handshakes += slots.size();
        // With three handshakes from one address and one from another, the first address is
        // chosen; on a tie the earlier one in map order stays.
        if (crowded == nullptr || slots.size() > crowded->size())
            crowded = &slots;
    }
    // One newcomer in the last slot of a full game is let be.
    if (handshakes < 2)
        return;
    // Each slot listed in byAddress had its handshake set in the loop above, so the optionals
    // compared here hold values. At most one handshake is pushed out per call.
    const size_t oldest = *std::min_element(crowded->begin(), crowded->end(), [this](size_t a, size_t b) {
        return m_handshakes[a]->since < m_handshakes[b]->since;
    });
    enet_peer_reset(&m_host->peers[oldest]);
    m_handshakes[oldest].reset();
}

void CEnetHost::Flush()
{
    enet_host_flush(m_host);
}

// Answers the slot index at once, while the connection is still being made; it is up when Service
// reports the connect event. ENet expects the address in network byte order and the port in host
// order. -1 when ENet has no slot to give.
int32_t CEnetHost::Connect(uint32_t address, uint16_t port)
{
    const ENetAddress remote{address, port};
    ENetPeer* peer = enet_host_connect(m_host, &remote, kChannelCount, 0);
    if (peer == nullptr)
        return -1;
    enet_peer_timeout(peer, 0, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
    return GetPeerIndex(peer);
}

bool CEnetHost::Send(int32_t peer, uint8_t channel, const void* data, size_t size, bool reliable)
{
    ENetPeer* target = PeerAt(peer);
    if (target == nullptr)
        return false;
    ENetPacket* packet = MakePacket(data, size, reliable);
    if (packet == nullptr)
        return false;
    // True means queued, not delivered. ENet refuses a peer that is not connected, and the packet
    // is then released below.
    const bool sent = enet_peer_send(target, channel, packet) == 0;
    ReleaseIfUnsent(packet);
    return sent;
}

void CEnetHost::Broadcast(uint8_t channel, const void* data, size_t size, bool reliable)
{
    ENetPacket* packet = MakePacket(data, size, reliable);
    // Unlike enet_peer_send, this call itself destroys a packet that no peer took, so releasing it
    // here would free it twice.
    if (packet != nullptr)
        enet_host_broadcast(m_host, channel, packet);
}

void CEnetHost::SendToNumberedPeers(uint8_t channel, const void* data, size_t size)
{
    ENetPacket* packet = MakePacket(data, size, true);
    if (packet == nullptr)
        return;
    for (int32_t peer = 0; peer < GetPeerSlotCount(); ++peer)
        if (m_peerNumbers[static_cast<size_t>(peer)].has_value() && IsConnected(peer))
            enet_peer_send(&m_host->peers[peer], channel, packet);
    // All receivers share the one packet, so it is checked only after the loop; a release after
    // one refused send could free it before the next peer's turn.
    ReleaseIfUnsent(packet);
}

// The lowest matching slot wins. Without connectedOnly a slot matches whatever its state.
int32_t CEnetHost::FindPeer(uint32_t address, uint16_t port, bool connectedOnly) const
{
    for (int32_t peer = 0; peer < GetPeerSlotCount(); ++peer) {
        const ENetPeer& slot = m_host->peers[peer];
        if (slot.address.host == address && slot.address.port == port &&
            (!connectedOnly || slot.state == ENET_PEER_STATE_CONNECTED))
            return peer;
    }
    return -1;
}

int32_t CEnetHost::GetPeerIndex(const ENetPeer* peer) const
{
    if (peer == nullptr || peer < m_host->peers || peer >= m_host->peers + m_host->peerCount)
        return -1;
    return static_cast<int32_t>(peer - m_host->peers);
}

bool CEnetHost::IsConnected(int32_t peer) const
{
    const ENetPeer* slot = PeerAt(peer);
    return slot != nullptr && slot->state == ENET_PEER_STATE_CONNECTED;
}

uint32_t CEnetHost::GetPeerAddress(int32_t peer) const
{
    const ENetPeer* slot = PeerAt(peer);
    return slot != nullptr ? slot->address.host : 0;
}

uint16_t CEnetHost::GetPeerPort(int32_t peer) const
{
    const ENetPeer* slot = PeerAt(peer);
    return slot != nullptr ? slot->address.port : 0;
}

uint32_t CEnetHost::GetConnectId(int32_t peer) const
{
    const ENetPeer* slot = PeerAt(peer);
    return slot != nullptr ? slot->connectID : 0;
}

int32_t CEnetHost::GetConnectedPeerCount() const
{
    int32_t count = 0;
    for (int32_t peer = 0; peer < GetPeerSlotCount(); ++peer)
        count += IsConnected(peer) ? 1 : 0;
    return count;
}

// Changes only the slots in use now; a connection that Service reports later starts with the
// constants above again.
void CEnetHost::SetOpenPeerTimeouts(uint32_t minimumMs, uint32_t maximumMs)
{
    for (int32_t peer = 0; peer < GetPeerSlotCount(); ++peer)
        if (m_host->peers[peer].state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_timeout(&m_host->peers[peer], 0, minimumMs, maximumMs);
}

// Tells the other side and lets the disconnect event arrive through Service, whereas ResetPeer
// frees the slot at once, with neither notice nor event.
void CEnetHost::DisconnectPeer(int32_t peer)
{
    if (ENetPeer* slot = PeerAt(peer))
        enet_peer_disconnect(slot, 0);
}

void CEnetHost::ResetPeer(int32_t peer)
{
    if (ENetPeer* slot = PeerAt(peer))
        enet_peer_reset(slot);
}

std::optional<int32_t> CEnetHost::GetPeerNumber(int32_t peer) const
{
    if (peer < 0 || peer >= GetPeerSlotCount())
        return std::nullopt;
    return m_peerNumbers[static_cast<size_t>(peer)];
}

// The number belongs to the slot and stays until the next call for it; nullopt takes the slot out
// of SendToNumberedPeers.
void CEnetHost::SetPeerNumber(int32_t peer, std::optional<int32_t> number)
{
    if (peer >= 0 && peer < GetPeerSlotCount())
        m_peerNumbers[static_cast<size_t>(peer)] = number;
}

// The shared range check for slot indexes; a non-null answer does not mean that the peer is
// connected.
ENetPeer* CEnetHost::PeerAt(int32_t peer) const
{
    if (peer < 0 || peer >= GetPeerSlotCount())
        return nullptr;
    return &m_host->peers[peer];
}
