// One ENet host of a network transport: the socket, its peer slots and the
// service loop. Every connection has two channels, commands on channel 0 and
// control messages on channel 1, and every packet this program sends is
// reliable.
//
// A peer slot is named by its index. Each slot may carry one number of the
// transport's own (the machine id of an admitted machine); the host keeps it
// here rather than in ENet's user pointer, so nothing has to be freed.
//
// A peer is declared lost when its oldest unacknowledged reliable packet has
// waited 60 s, or 30 s once its retransmissions have reached their limit
// (the time-out factor 1); the time-outs are set on every new connection.
//
// A machine that asks to connect must finish the handshake within
// kHandshakeTimeout, or its slot is freed; and while every slot is taken,
// the oldest unfinished handshake of the address that holds the most gives
// way, so that a machine that answers always finds a slot (a flood of
// handshakes then only slows it down by making it try again) and a flood
// from other addresses never pushes out its own handshake.
//
// Thread use: the main thread only.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Destroys an ENet packet that no peer took over.
struct SEnetPacketDeleter
{
    void operator()(ENetPacket* packet) const;
};
using CEnetPacketPtr = std::unique_ptr<ENetPacket, SEnetPacketDeleter>;

class CEnetHost
{
public:
    static constexpr size_t kChannelCount = 2;
    static constexpr uint8_t kCommandChannel = 0;
    static constexpr uint8_t kControlChannel = 1;
    // ENet refuses a host with more peer slots than its protocol can name.
    static constexpr size_t kMaxPeerSlots = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    // Slots that connections from one address may hold at once, connected or
    // still shaking hands; ENet refuses further connection requests from it.
    // Handshakes that are never finished thus cannot fill the host.
    static constexpr size_t kPeersPerAddress = 16;
    // The time a connection from outside has to finish its handshake.
    static constexpr std::chrono::milliseconds kHandshakeTimeout{3000};

    // A host bound to `address` (null: not bound, so it can connect out but
    // cannot be reached) with the peer slots, at most kMaxPeerSlots; null
    // when ENet cannot create it.
    static std::unique_ptr<CEnetHost> Create(const ENetAddress* address, size_t peerSlots, uint32_t incomingBandwidth,
                                             uint32_t outgoingBandwidth);
    ~CEnetHost();

    CEnetHost(const CEnetHost&) = delete;
    CEnetHost& operator=(const CEnetHost&) = delete;

    // The port the socket is bound to; 0 for a host that is not bound.
    uint16_t GetBoundPort() const;
    int32_t GetPeerSlotCount() const { return static_cast<int32_t>(m_host->peerCount); }

    // 1 with an event, 0 after waiting `timeoutMs` without one, -1 on a
    // failure. A received packet in the event belongs to the caller. A new
    // connection gets its time-outs here, and unfinished handshakes are
    // dropped first (see above).
    int Service(ENetEvent& event, uint32_t timeoutMs);
    void Flush();
    // Opens a connection with two channels; the slot index, or -1 when no
    // slot is free.
    int32_t Connect(uint32_t address, uint16_t port);

    // Sends a copy of the bytes to the slot; false when the slot is not
    // connected or the packet is refused.
    bool Send(int32_t peer, uint8_t channel, const void* data, size_t size, bool reliable = true);
    // Sends a copy of the bytes to every connected slot.
    void Broadcast(uint8_t channel, const void* data, size_t size, bool reliable = true);
    // Sends a copy of the bytes to every connected slot that carries a number.
    void SendToNumberedPeers(uint8_t channel, const void* data, size_t size);

    // The first slot, in index order, whose remote address and port are
    // these: any state, or connected slots only; -1 when none.
    int32_t FindPeer(uint32_t address, uint16_t port, bool connectedOnly) const;
    int32_t GetPeerIndex(const ENetPeer* peer) const;
    bool IsConnected(int32_t peer) const;
    // The remote address as ENet holds it (network byte order) and port.
    uint32_t GetPeerAddress(int32_t peer) const;
    uint16_t GetPeerPort(int32_t peer) const;
    // ENet's number for the current connection of the slot; a slot that is
    // reused gets a new one.
    uint32_t GetConnectId(int32_t peer) const;
    int32_t GetConnectedPeerCount() const;

    // The time-outs of the connections open now (ENet's minimum and maximum,
    // in milliseconds); new connections still get the ones above. A test
    // that knows its peer is gone gives it up without waiting half a minute.
    void SetOpenPeerTimeouts(uint32_t minimumMs, uint32_t maximumMs);

    // Queues a disconnection; the peer is told.
    void DisconnectPeer(int32_t peer);
    // Forgets the slot's connection at once, without telling the peer.
    void ResetPeer(int32_t peer);

    // The number the slot carries, if any.
    std::optional<int32_t> GetPeerNumber(int32_t peer) const;
    void SetPeerNumber(int32_t peer, std::optional<int32_t> number);

private:
    explicit CEnetHost(ENetHost* host);
    ENetPeer* PeerAt(int32_t peer) const;
    // Frees the slots whose handshakes took too long and, when no slot is
    // free, the slot of the oldest handshake of the most crowded address.
    void DropStalledHandshakes();

    // An incoming connection that has not finished its handshake: ENet's
    // number for it, and when it was first seen.
    struct SHandshake
    {
        uint32_t connectId;
        std::chrono::steady_clock::time_point since;
    };

    ENetHost* m_host;
    std::vector<std::optional<int32_t>> m_peerNumbers;
    // Each slot's incoming handshake; unset for a slot that is not shaking
    // hands.
    std::vector<std::optional<SHandshake>> m_handshakes;
};
