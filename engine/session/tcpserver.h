// The hosting machine's end of the large-file connections: listens, accepts
// up to 32 clients, learns each client's machine id from its first 8 bytes
// and streams one message at a time to a client named by id (tcpsocket.h).
//
// Anyone can connect, so a claimed id is taken only when the owner's id
// check accepts it for the address the connection comes from; any other
// claim closes the connection. One client's failure frees its slot and
// never holds up the others. Slots are not held for nothing: a connection
// that gives no id within its time is closed, one address holds only a few
// slots at once, a connection that finds every slot taken closes the oldest
// one that has given no id yet (so that a client that answers at once gets
// in), a client that hangs up is noticed at the next update, and an
// identified client whose id the check no longer accepts (its machine left
// the game) loses its slot.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/tcpsocket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the server lets connections hold.
struct STcpServerLimits
{
    // A connection must give its id within this time of being accepted.
    std::chrono::milliseconds identifyTimeout{3000};
    // Slots one address may hold at once; further connections from it are
    // closed when accepted.
    int32_t connectionsPerAddress = 4;
};

class CTcpServer final : public CTcpSocket
{
public:
    static constexpr int32_t kSlotCount = 32;
    // Chunks sent to one client per update, at most.
    static constexpr int32_t kChunksPerUpdate = 100;

    // Whether a client may have `clientId`, given the IPv4 address (network
    // byte order) its connection comes from. Asked when the id arrives and
    // again at every update while the client is connected.
    using TIdCheck = std::function<bool(int32_t clientId, uint32_t peerAddress)>;

    // `bindAddress` is IPv4 in network byte order; 0 listens on every local
    // address. Port 0 lets the system choose (GetPort answers it once started).
    CTcpServer(uint16_t port, TIdCheck idCheck, uint32_t bindAddress = 0, STcpServerLimits limits = {});
    // Closes every connection.
    ~CTcpServer() override;

    // Binds, listens and turns non-blocking; throws CTcpException on failure.
    bool Start() override;
    void CloseClient(int32_t clientId) override;
    // Closes the listening socket and every connection, dropping what was
    // still to be sent.
    void Close() override;
    // Frees the slots that are held for nothing (see above), accepts one
    // waiting connection, then, slot by slot, sends to each identified
    // client the next part of its message, reads the id of each client that
    // has not given one and notices the clients that hung up. A send that
    // fails frees that client's slot before the update throws.
    void Update() override;
    int32_t GetClientCount() const override;
    // A buffer of no bytes or above kMaxTcpMessageSize is refused too. A
    // message still partly unsent is dropped for the new one, which starts
    // with its own length.
    bool Send(std::unique_ptr<CByteBuffer>& buffer, int32_t clientId) override;

    // The first free slot, or -1 when all are in use.
    int32_t FindFreeConnection() const;
    // The slot that has waited longest for its id, or -1 when every slot is
    // free or identified.
    int32_t FindOldestUnidentified() const;

private:
    struct SClientSlot
    {
        CSocketHandle socket; // closed while the slot is free
        uint32_t peerAddress = 0;
        std::chrono::steady_clock::time_point acceptedAt;
        std::unique_ptr<CByteBuffer> message; // null when nothing is to be sent
        int32_t sizeBytesSent = 0;
        int32_t bytesSent = 0;
        int32_t clientId = -1; // until the whole id message has arrived and been accepted
        std::array<uint8_t, 8> idBytes{};
        int32_t idBytesReceived = 0;
    };

    // Frees the slots of connections that gave no id in time and of clients
    // whose id is no longer accepted.
    void FreeIdleSlots();
    void Accept();
    int32_t CountSlotsOf(uint32_t peerAddress) const;
    void SendToSlot(size_t index);
    void ReceiveId(size_t index);
    // An identified client sends nothing after its id: readable means it
    // hung up (or sent what is ignored).
    void CheckHangUp(size_t index);
    // Closes the slot's connection and drops its message.
    void FreeSlot(size_t index);

    std::vector<SClientSlot> m_slots;
    TIdCheck m_idCheck;
    uint32_t m_bindAddress;
    STcpServerLimits m_limits;
};
