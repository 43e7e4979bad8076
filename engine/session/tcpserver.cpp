/*
 * Streams length-prefixed messages to several clients through a fixed table of slots, one
 * connection in each. A slot starts out unidentified, gains its machine id once the 8-byte id
 * message passes the check, sends whenever Send has given it a message, and waits again when that
 * has gone. Start comes before Update, which makes one pass without waiting: it frees stale slots,
 * polls, accepts at most one connection and moves the ready slots on. The slots hold all progress,
 * so a slow connection does not hold up the others.
 */
#include "engine/session/tcpserver.h"

#include "engine/platform/log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Connections beyond the one accepted per update wait in the system's queue, for which this is the
// requested length.
constexpr int kListenBacklog = 5;
constexpr int32_t kSizeMessageSize = 4;

} // namespace

CTcpServer::CTcpServer(uint16_t port, TIdCheck idCheck, uint32_t bindAddress, STcpServerLimits limits)
    : CTcpSocket(port), m_slots(kSlotCount), m_idCheck(std::move(idCheck)), m_bindAddress(bindAddress),
      m_limits(limits)
{
}

CTcpServer::~CTcpServer()
{
    Close();
}

bool CTcpServer::Start()
{
    const int socket = GetSocket().Get();
    const int reuse = 1;
    // Lets the port be bound again while connections of an earlier server on it are still in
    // TIME_WAIT; it has to be set before bind.
    if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0)
        TCP_THROW_ERROR(errno, " setting server option.");

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(GetPort());
    address.sin_addr.s_addr = m_bindAddress;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        TCP_THROW_ERROR(errno, "");
    if (::listen(socket, kListenBacklog) != 0)
        TCP_THROW_ERROR(errno, " calling server listen.");
    if (!SetNonBlocking(socket))
        TCP_THROW_ERROR(errno, " setting server option.");

    // With port 0 the system picks a free one, so the real port is read back. If that fails, the
    // port given to the constructor stays.
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        SetPort(ntohs(address.sin_port));
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Server listening socket setup." << std::endl;
    SetState(1);
    return true;
}

void CTcpServer::CloseClient(int32_t clientId)
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Atempting to close socket id " << clientId << std::endl;
    // Goes through all slots instead of stopping at the first match, because two connections may
    // have identified with the same id.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].socket.IsOpen() && m_slots[i].clientId == clientId) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Succeded in closing socket " << clientId << std::endl;
            FreeSlot(i);
        }
    }
}

void CTcpServer::Close()
{
    GetSocket().Close();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].socket.IsOpen())
            TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Closing socket" << i << std::endl;
        // Messages not yet fully sent are dropped with their slots.
        FreeSlot(i);
    }
    SetState(0);
}

void CTcpServer::Update()
{
    if (!GetSocket().IsOpen())
        return;
    // Runs before the poll list is built, so a socket freed here is not polled.
    FreeIdleSlots();

    // The listening socket first, then the slots in index order: every slot
    // for reading (an id to come, or a hang-up), those with a message also
    // for writing.
    std::vector<pollfd> entries;
    // Maps poll entries back to slots. With slots 0 and 3 open, entries 1 and 2 belong to them and
    // this holds {0, 3}; entry 0 is the listening socket, hence the e - 1 below.
    std::vector<size_t> slotOfEntry;
    entries.push_back({GetSocket().Get(), POLLIN, 0});
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SClientSlot& slot = m_slots[i];
        if (!slot.socket.IsOpen())
            continue;
        // An idle connection is nearly always writable, so asking for POLLOUT without a message
        // would report it at almost every update and hide what is wanted there, a hang-up.
        const bool sending = slot.clientId != -1 && slot.message != nullptr;
        entries.push_back({slot.socket.Get(), static_cast<short>(sending ? POLLOUT : POLLIN), 0});
        slotOfEntry.push_back(i);
    }
    if (::poll(entries.data(), entries.size(), 0) < 0)
        TCP_THROW_ERROR(errno, " calling server select.");

    if ((entries[0].revents & POLLIN) != 0)
        Accept();
    for (size_t e = 1; e < entries.size(); ++e) {
        // Any event counts, not just the one asked for: poll also reports POLLERR and POLLHUP, and
        // the send or read that follows then finds the reason.
        if (entries[e].revents == 0)
            continue;
        const size_t index = slotOfEntry[e - 1];
        // Accept may just have put a new connection into a slot whose event belonged to the old
        // one. Its id is -1, so it is read here, and if nothing has arrived the non-blocking read
        // simply returns.
        if (m_slots[index].clientId == -1)
            ReceiveId(index);
        else if (m_slots[index].message != nullptr)
            SendToSlot(index);
        else
            CheckHangUp(index);
    }
}

void CTcpServer::FreeIdleSlots()
{
    // The steady clock keeps the waiting time right when the system time is changed.
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SClientSlot& slot = m_slots[i];
        if (!slot.socket.IsOpen())
            continue;
        // The time limit applies only until the id is accepted. After that a connection lasts as
        // long as the id check still passes, which is asked again at each update.
        if (slot.clientId == -1 && now - slot.acceptedAt >= m_limits.identifyTimeout) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Socket " << i << " gave no id in time. Disconnecting." << std::endl;
            FreeSlot(i);
        } else if (slot.clientId != -1 && !m_idCheck(slot.clientId, slot.peerAddress)) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Machine " << slot.clientId << " of socket " << i
                                          << " has left. Disconnecting." << std::endl;
            // The slot reference points into the table, so the log line has to read the id before
            // this resets it.
            FreeSlot(i);
        }
    }
}

void CTcpServer::Accept()
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // The handle owns the new socket from the start, so each early return or throw below closes
    // it.
    CSocketHandle accepted(::accept(GetSocket().Get(), reinterpret_cast<sockaddr*>(&peer), &length));
    if (!accepted.IsOpen()) {
        // A connection that went away before it was taken is no failure of the server.
        if (WouldBlock(errno) || errno == ECONNABORTED)
            return;
        TCP_THROW_ERROR(errno, " when accepting a client.");
    }
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Accepting connection." << std::endl;
    if (!SetNonBlocking(accepted.Get()))
        TCP_THROW_ERROR(errno, " setting new server option.");

    // One address cannot take every slot, and refused connections close at
    // once.
    if (CountSlotsOf(peer.sin_addr.s_addr) >= m_limits.connectionsPerAddress) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Refusing another connection from " << ntohl(peer.sin_addr.s_addr)
                                      << std::endl;
        return;
    }
    int32_t index = FindFreeConnection();
    if (index < 0) {
        // Every slot is taken: the connection that has waited longest for
        // its id gives way.
        index = FindOldestUnidentified();
        // Every slot belongs to an identified machine, and none of those is given up for a
        // newcomer.
        if (index < 0)
            return;
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Socket " << index << " gives way to a new connection." << std::endl;
        FreeSlot(static_cast<size_t>(index));
    }
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Saving socket " << index << std::endl;
    SClientSlot& slot = m_slots[static_cast<size_t>(index)];
    // Starts from an empty slot, so no id bytes or send counts of an earlier connection carry
    // over.
    slot = SClientSlot{};
    slot.socket = std::move(accepted);
    slot.peerAddress = peer.sin_addr.s_addr;
    slot.acceptedAt = std::chrono::steady_clock::now();
}

// Returns the index of the open slot without an id that was accepted first, the lower index on
// equal times, or -1 when there is none.
int32_t CTcpServer::FindOldestUnidentified() const
{
    int32_t oldest = -1;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SClientSlot& slot = m_slots[i];
        if (slot.socket.IsOpen() && slot.clientId == -1 &&
            (oldest < 0 || slot.acceptedAt < m_slots[static_cast<size_t>(oldest)].acceptedAt))
            oldest = static_cast<int32_t>(i);
    }
    return oldest;
}

int32_t CTcpServer::CountSlotsOf(uint32_t peerAddress) const
{
    // Identified and unidentified connections both count towards the limit of an address.
    return static_cast<int32_t>(std::count_if(m_slots.begin(), m_slots.end(), [peerAddress](const SClientSlot& slot) {
        return slot.socket.IsOpen() && slot.peerAddress == peerAddress;
    }));
}

void CTcpServer::SendToSlot(size_t index)
{
    SClientSlot& slot = m_slots[index];
    const int32_t size = slot.message->GetSize();
    const int socket = slot.socket.Get();

    // The length may go out in pieces too: after a send of 3 bytes the next update sends the
    // fourth, and no body byte leaves before all four have gone.
    if (slot.sizeBytesSent < kSizeMessageSize) {
        if (slot.sizeBytesSent == 0)
            TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Sending datasize " << size << std::endl;
        std::array<uint8_t, kSizeMessageSize> sizeMessage{};
        StoreLittleEndian32(sizeMessage.data(), static_cast<uint32_t>(size));
        const ssize_t sent = ::send(socket, sizeMessage.data() + slot.sizeBytesSent,
                                    static_cast<size_t>(kSizeMessageSize - slot.sizeBytesSent), MSG_NOSIGNAL);
        if (sent < 0) {
            const int error = errno;
            if (WouldBlock(error))
                return;
            // Freed before the throw, so the next update does not meet the same broken connection.
            // The exception also ends the current pass, and slots later in the order wait for the
            // next update.
            FreeSlot(index);
            TCP_THROW_ERROR(error, " when sending filesize.");
        }
        slot.sizeBytesSent += static_cast<int32_t>(sent);
        if (slot.sizeBytesSent < kSizeMessageSize)
            return;
    }

    // The chunk limit bounds what one client gets per update, so a large message shares the time
    // with the others. Counts advance by what send really took, which may be less than asked.
    for (int32_t chunk = 0; chunk < kChunksPerUpdate && slot.bytesSent < size; ++chunk) {
        const int32_t count = std::min(kTcpChunkSize, size - slot.bytesSent);
        const ssize_t sent =
            ::send(socket, slot.message->GetData() + slot.bytesSent, static_cast<size_t>(count), MSG_NOSIGNAL);
        if (sent < 0) {
            const int error = errno;
            // A full connection waits for the next update; the other
            // clients are served meanwhile.
            if (WouldBlock(error))
                return;
            FreeSlot(index);
            TCP_THROW_ERROR(error, " when sending data.");
        }
        slot.bytesSent += static_cast<int32_t>(sent);
    }
    if (slot.bytesSent == size) {
        // Without a message the slot is polled for reading again, which is how a later hang-up is
        // noticed.
        slot.message.reset();
        slot.sizeBytesSent = 0;
        slot.bytesSent = 0;
    }
}

void CTcpServer::ReceiveId(size_t index)
{
    SClientSlot& slot = m_slots[index];
    const ssize_t received =
        ::recv(slot.socket.Get(), slot.idBytes.data() + slot.idBytesReceived,
               slot.idBytes.size() - static_cast<size_t>(slot.idBytesReceived), 0);
    if (received < 0 && WouldBlock(errno))
        return;
    // A connection that has not identified itself belongs to no transfer:
    // its end, or its failure, only frees the slot.
    if (received <= 0) {
        FreeSlot(index);
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Socket " << index << " lost during read. Disconnecting." << std::endl;
        return;
    }
    slot.idBytesReceived += static_cast<int32_t>(received);
    // The id may arrive in pieces; the slot stays unidentified, with its time limit running, until
    // all bytes are there.
    if (slot.idBytesReceived < static_cast<int32_t>(slot.idBytes.size()))
        return;

    const uint32_t leading = LoadLittleEndian32(slot.idBytes.data());
    const int32_t clientId = static_cast<int32_t>(LoadLittleEndian32(slot.idBytes.data() + 4));
    TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Receiving id " << clientId << " for socket " << index << std::endl;
    // A negative id is refused because -1 marks a slot without one. An empty check refuses
    // everyone, so no slot gets an id without a check, and FreeIdleSlots can call it without
    // testing for that.
    if (leading != 0 || clientId < 0 || !m_idCheck || !m_idCheck(clientId, slot.peerAddress)) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "TCP: Refusing id " << clientId << " for socket " << index << " from "
                                      << ntohl(slot.peerAddress) << std::endl;
        FreeSlot(index);
        return;
    }
    slot.clientId = clientId;
}

void CTcpServer::CheckHangUp(size_t index)
{
    // What a client sends after its id means nothing; a little is read and
    // dropped per update, so that its end shows.
    std::array<uint8_t, 64> ignored{};
    const ssize_t received = ::recv(m_slots[index].socket.Get(), ignored.data(), ignored.size(), 0);
    // A read of 0 bytes is the client's orderly close and an error other than would-block is a
    // broken connection; both free the slot.
    if (received > 0 || (received < 0 && WouldBlock(errno)))
        return;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Socket " << index << " lost during read. Disconnecting." << std::endl;
    FreeSlot(index);
}

void CTcpServer::FreeSlot(size_t index)
{
    // Replacing the whole slot drops socket, id, message and counts together, so the slot is found
    // free and nothing half-sent is left in it.
    m_slots[index] = SClientSlot{};
}

int32_t CTcpServer::GetClientCount() const
{
    // Includes connections that have not yet given their id.
    return static_cast<int32_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const SClientSlot& slot) { return slot.socket.IsOpen(); }));
}

// Only places the message in the client's slot; the bytes go out in later updates. On true the
// buffer has been taken and the caller's pointer is null, on false it is untouched and can be
// offered again.
bool CTcpServer::Send(std::unique_ptr<CByteBuffer>& buffer, int32_t clientId)
{
    if (buffer == nullptr || buffer->GetSize() <= 0 || buffer->GetSize() > kMaxTcpMessageSize || clientId < 0)
        return false;
    const auto slot = std::find_if(m_slots.begin(), m_slots.end(), [clientId](const SClientSlot& candidate) {
        return candidate.socket.IsOpen() && candidate.clientId == clientId;
    });
    // The usual case while the target has not connected or its id has not been accepted yet.
    if (slot == m_slots.end())
        return false;
    slot->message = std::move(buffer);
    // The new message goes out whole, starting with its own length.
    slot->sizeBytesSent = 0;
    slot->bytesSent = 0;
    return true;
}

int32_t CTcpServer::FindFreeConnection() const
{
    const auto free =
        std::find_if(m_slots.begin(), m_slots.end(), [](const SClientSlot& slot) { return !slot.socket.IsOpen(); });
    return free == m_slots.end() ? -1 : static_cast<int32_t>(free - m_slots.begin());
}
