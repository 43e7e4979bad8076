/*
 * Joining, probing, playing and scanning all run over one ENet host, and all but the scan go
 * through m_serverPeer, the slot that counts as the server. Connect opens that slot, then lets the
 * session run until its state shows an outcome. In play, Update takes a bounded number of events,
 * passes control messages to HandleControlMessage and command packets to RouteCommand, and sends
 * the pending commands last. The session's state ties these together: control messages change it,
 * and Connect, Update and RouteCommand choose their course by it. The blocking and the per-frame
 * probe both advance through StepProbe.
 */
#include "engine/session/clienttransport.h"

#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/versionblock.h"

#include <algorithm>
#include <limits>
#include <chrono>
#include <iostream>
#include <thread>

namespace {

// The peer slots of a client's host: the server, and the machines a scan of
// the local network reaches.
constexpr size_t kClientPeerSlots = 255;
constexpr int32_t kClientServiceTimeoutMs = 35;

using CSteadyClock = std::chrono::steady_clock;

// Windows are measured on the steady clock, so a change of the system time neither shortens nor
// stretches a wait.
CSteadyClock::time_point After(int32_t milliseconds)
{
    return CSteadyClock::now() + std::chrono::milliseconds(milliseconds);
}

// Services the host once, waiting at most `serviceMs` and never past `end`.
// Once `end` has passed it answers 0 (no event) without servicing, so that a
// stream of events (a host running fast, peers coming and going) cannot hold
// a wait beyond its window.
int ServiceBefore(CEnetHost& host, ENetEvent& event, CSteadyClock::time_point end, int32_t serviceMs)
{
    // The cast truncates toward zero, so a window that ended less than a millisecond ago still
    // gives 0 and gets one poll without waiting. A window of 0 ms can therefore still pick up an
    // event that is already there.
    const int64_t left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - CSteadyClock::now()).count();
    if (left < 0)
        return 0;
    // With serviceMs 35, 2000 ms left waits at most 35 and 10 ms left waits at most 10. The inner
    // max turns a negative serviceMs into 0, because clamp needs an upper bound that is not below
    // the lower one.
    return host.Service(event, static_cast<uint32_t>(std::clamp<int64_t>(left, 0, std::max(serviceMs, 0))));
}

// Gives the address in network byte order, as ENet holds it, or 0 when the name cannot be
// resolved. The lookup blocks the calling thread.
uint32_t ResolveServer(const std::string& hostName)
{
    ENetAddress address{};
    if (enet_address_set_host(&address, hostName.c_str()) != 0) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Could not resolve server address " << hostName << std::endl;
        return 0;
    }
    return address.host;
}

// The host's answer to a request for a machine id: the game state, a ban, a
// refusal (a game whose history is too long to replay) or another version.
bool IsAdmissionOver(int32_t state)
{
    // SESSION_STATE_RUNNING is not in this list, so Connect tests for it separately. A machine id
    // alone does not end the wait either.
    return state == SESSION_STATE_GAME_STATE_RECEIVED || state == SESSION_STATE_BANNED ||
           state == SESSION_STATE_REFUSED || state == SESSION_STATE_VERSION_MISMATCH;
}

} // namespace

// The name is kept beside its resolved address: Connect uses the address found here, while each
// probe resolves the name again.
CClientTransport::CClientTransport(CSession& session, const std::string& hostName, int32_t port,
                                   int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CTransport(session, port), m_hostName(hostName), m_serverAddress(ResolveServer(hostName))
{
    CreateClientHost(incomingBandwidth, outgoingBandwidth);
}

// m_hostName stays empty here, which is how StartServerTypeProbe knows to take the address from
// the session. That is why the address is also stored there as the backup host's.
CClientTransport::CClientTransport(CSession& session, uint32_t address, int32_t port, int32_t incomingBandwidth,
                                   int32_t outgoingBandwidth)
    : CTransport(session, port), m_serverAddress(address)
{
    session.SetBackupHostAddress(address);
    CreateClientHost(incomingBandwidth, outgoingBandwidth);
}

CClientTransport::~CClientTransport() = default;

// A failed creation leaves the transport without a host instead of throwing. Connect then returns
// false, a probe answers 0 and Update does nothing.
void CClientTransport::CreateClientHost(int32_t incomingBandwidth, int32_t outgoingBandwidth,
                                        const ENetAddress* local)
{
    // Both limits are remembered so that SetLocalAddress can build its replacement host with the
    // same ones.
    m_incomingBandwidth = incomingBandwidth;
    m_outgoingBandwidth = outgoingBandwidth;
    SetServiceTimeout(kClientServiceTimeoutMs);
    SetEnetHost(CEnetHost::Create(local, kClientPeerSlots, static_cast<uint32_t>(incomingBandwidth),
                                  static_cast<uint32_t>(outgoingBandwidth)));
    if (GetEnetHost() == nullptr)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Could not create the network host" << std::endl;
}

bool CClientTransport::SetLocalAddress(uint32_t address)
{
    // Port 0 lets the system choose the local port.
    const ENetAddress local{address, 0};
    auto host = CEnetHost::Create(&local, kClientPeerSlots, static_cast<uint32_t>(m_incomingBandwidth),
                                  static_cast<uint32_t>(m_outgoingBandwidth));
    // The new host is created before the old one is given up, so a failed bind leaves the
    // transport with the host it had. Peer slots belong to a host, so a connection made on the old
    // one does not carry over.
    if (host == nullptr)
        return false;
    SetEnetHost(std::move(host));
    return true;
}

// A window that is already running keeps its end, since ends are computed when a window opens. New
// lengths count from the next window.
void CClientTransport::SetWaits(SClientWaits waits)
{
    m_waits = std::move(waits);
}

void CClientTransport::Pause(int32_t milliseconds) const
{
    if (m_waits.pause)
        m_waits.pause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Not a pure test: a stranger's connection is reset here, so the loops call it even for events
// they would otherwise ignore. It needs an existing host.
bool CClientTransport::IsFromServer(const ENetEvent& event)
{
    CEnetHost& host = *GetEnetHost();
    const int32_t peer = host.GetPeerIndex(event.peer);
    // m_serverPeer is -1 until a connection is attempted. The check for a non-negative index keeps
    // an event without a known slot from matching that -1 and passing for the server's.
    if (peer >= 0 && peer == m_serverPeer)
        return true;
    // A stranger's packet stays the caller's to destroy: every caller
    // destroys what it received, from the server or not.
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Refused connection from " << host.GetPeerAddress(peer) << " "
                                      << host.GetPeerPort(peer) << std::endl;
        host.ResetPeer(peer);
    }
    return false;
}

// --- Joining -----------------------------------------------------------------

bool CClientTransport::Connect(int32_t)
{
    // Returns true once the session's state shows an outcome, even an unfavourable one, and false
    // when a window runs out. With the default waits it can block for about 3 s to connect and 30
    // s more for admission.
    CSession& session = GetSession();
    if (m_updateClock == nullptr) {
        m_updateClock = GetSystem()->CreateClock();
        if (m_updateClock != nullptr)
            m_updateClock->Start();
    }
    CEnetHost* host = GetEnetHost();
    if (host == nullptr)
        return false;
    // From here on this slot is what IsFromServer compares events with, so it must be set before
    // the first event is serviced.
    m_serverPeer = host->Connect(m_serverAddress, GetPort());
    host->Flush();

    bool connected = false;
    int result = 0;
    const auto windowEnd = After(m_waits.connectWindowMs);
    while (CSteadyClock::now() < windowEnd) {
        ENetEvent event{};
        // The inner loop takes events one after another until the server's connection shows up,
        // the host has nothing more within the service wait, or the window closes. A service error
        // also leaves it, but the outer loop tries again while the window lasts.
        while ((result = ServiceBefore(*host, event, windowEnd, m_waits.connectServiceMs)) > 0) {
            Pause(m_waits.connectPauseMs);
            // No packet is read at this stage, so each one is destroyed whoever sent it. The
            // checks below use only the event's type and peer, which stay valid without the
            // packet.
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (!IsFromServer(event))
                continue;
            if (!connected && event.type == ENET_EVENT_TYPE_CONNECT) {
                TARN_LOG(LOG_MESSAGING_DEBUG) << "Found server..." << std::endl;
                connected = true;
            }
            // Once connected the machine id is asked for at once: the
            // server's steady ticks would keep this wait going to its end.
            if (connected)
                break;
        }
        host->Flush();
        Pause(m_waits.connectPauseMs);
        if (!connected)
            continue;

        // The answer is not read here. It reaches HandleControlMessage, which moves the session's
        // state, and the loop below watches that state.
        SendControl(m_serverPeer, REQUEST_MACHINE_ID, 0);
        host->Flush();
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Requesting machine id" << std::endl;
        const auto admissionEnd = After(m_waits.admissionWindowMs);
        // RUNNING ends the wait too, because the session may already have replayed the game state
        // by the time the condition is tested again.
        while (session.GetState() != SESSION_STATE_RUNNING && !IsAdmissionOver(session.GetState()) &&
               CSteadyClock::now() < admissionEnd) {
            session.ExecuteCommands();
            Pause(m_waits.admissionPauseMs);
        }
        // An open connection is no longer enough: if the admission window passed without an
        // outcome, this turns false and the connection is given up below.
        connected = session.GetState() == SESSION_STATE_RUNNING || IsAdmissionOver(session.GetState());
        break;
    }
    if (result < 0)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Network service call failed" << std::endl;
    if (connected) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Connection Succeeded" << std::endl;
        return true;
    }
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Connection Failed" << std::endl;
    host->Flush();
    host->DisconnectPeer(m_serverPeer);
    host->ResetPeer(m_serverPeer);
    return false;
}

// Blocks until the probe is through, at most about 8 s with the default windows: 5 s for the
// answer and 3 s for the closing. Without a host the first step answers 0 at once.
int32_t CClientTransport::GetServerType()
{
    StartServerTypeProbe();
    std::optional<int32_t> serverType;
    // The pause of 0 ms asks for no delay, but still gives a pause function set through SetWaits
    // its turn between steps.
    while (!(serverType = StepProbe(m_waits.probeServiceMs)).has_value())
        Pause(0);
    return *serverType;
}

// Takes over m_serverPeer, so it must not be started while a joined connection is still in use.
void CClientTransport::StartServerTypeProbe()
{
    CEnetHost* host = GetEnetHost();
    // A probe that has not finished still holds its slot; resetting it frees the slot for the new
    // connection.
    if (m_probe.phase != EProbePhase::NONE && host != nullptr && m_serverPeer >= 0)
        host->ResetPeer(m_serverPeer);
    m_probe = SProbe{};
    if (host == nullptr)
        return;
    // The session's address is read anew for each probe, as a BACKUP_HOST_ADDRESS message may have
    // replaced the one given at construction.
    const uint32_t address = m_hostName.empty() ? GetSession().GetBackupHostAddress() : ResolveServer(m_hostName);
    m_serverPeer = host->Connect(address, GetPort());
    host->Flush();
    m_probe.phase = EProbePhase::ASKING;
    m_probe.end = After(m_waits.probeWindowMs);
}

std::optional<int32_t> CClientTransport::PollServerTypeProbe()
{
    return StepProbe(0);
}

// Moves the probe from asking to leaving. The end is set afresh, so closing gets its full window
// even when the question used up its own.
void CClientTransport::EndProbeConnection()
{
    CEnetHost& host = *GetEnetHost();
    host.Flush();
    host.DisconnectPeer(m_serverPeer);
    host.Flush();
    m_probe.phase = EProbePhase::LEAVING;
    m_probe.end = After(m_waits.probeDisconnectMs);
}

// Empty means the probe needs another step; a value means it is over and m_probe is back in its
// initial state. A single step can go from asking to leaving and even finish, and both loops draw
// on the same event budget.
std::optional<int32_t> CClientTransport::StepProbe(int32_t serviceMs)
{
    CEnetHost* host = GetEnetHost();
    if (host == nullptr || m_probe.phase == EProbePhase::NONE) {
        m_probe = SProbe{};
        return 0;
    }
    // A step handles a bounded number of events: a peer that floods the
    // port cannot hold the frame.
    int32_t events = 0;
    ENetEvent event{};
    if (m_probe.phase == EProbePhase::ASKING) {
        // A type of 0 stands for no answer yet, so a server that reports 0 is waited on until the
        // window ends. The loop stops at the first other type; a version block that comes after it
        // is destroyed unread by the leaving loop.
        while (m_probe.serverType == 0 && events < kMaxEventsPerUpdate &&
               ServiceBefore(*host, event, m_probe.end, serviceMs) > 0) {
            ++events;
            if (!IsFromServer(event)) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                // The question has to wait for the connection event. Sending it again is not
                // needed, as the answers arrive as separate control messages.
                SendControl(m_serverPeer, VERSION_REQUEST, 0);
                host->Flush();
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // Takes ownership of the packet, which is released at the end of this branch. The
                // version block must therefore be read before then.
                const CEnetPacketPtr packet(event.packet);
                const std::optional<SControlMessage> message =
                    event.channelID == CEnetHost::kControlChannel
                        ? DecodeControlMessage(packet->data, packet->dataLength)
                        : std::nullopt;
                if (message.has_value() && message->kind == APPLICATION_MESSAGE) {
                    TARN_LOG(LOG_MESSAGING_DEBUG) << "Version message received" << std::endl;
                    const std::optional<CGameVersion> version =
                        ReadVersionBlock(GetControlMessageBlock(packet->data, packet->dataLength));
                    if (version.has_value())
                        CheckVersion(*version);
                    else
                        TARN_LOG(LOG_MESSAGING_DEBUG) << "Unreadable version block" << std::endl;
                } else if (message.has_value() && message->kind == SERVER_TYPE) {
                    m_probe.serverType = message->value;
                }
            }
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Type received " << m_probe.serverType << std::endl;
        }
        // Empty only while time remains: once the window has passed without a type, the probe
        // still closes its connection and later reports 0.
        if (m_probe.serverType == 0 && CSteadyClock::now() < m_probe.end)
            return std::nullopt;
        EndProbeConnection();
    }

    bool disconnected = false;
    while (!disconnected && events < kMaxEventsPerUpdate &&
           ServiceBefore(*host, event, m_probe.end, serviceMs) > 0) {
        ++events;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        // IsFromServer comes first in the condition so that it runs for each event and can refuse
        // strangers that connect while the probe is leaving.
        disconnected = IsFromServer(event) && event.type == ENET_EVENT_TYPE_DISCONNECT;
    }
    if (!disconnected && CSteadyClock::now() < m_probe.end)
        return std::nullopt;
    // Without a confirmed disconnection the slot would stay taken, so it is reset by force.
    if (!disconnected)
        host->ResetPeer(m_serverPeer);
    // Copied out before the reset below clears it.
    const int32_t serverType = m_probe.serverType;
    m_probe = SProbe{};
    return serverType;
}

// Equal versions leave the session untouched; a different one sets the mismatch state and keeps
// the host's version for the session's users.
void CClientTransport::CheckVersion(const CGameVersion& version)
{
    CSession& session = GetSession();
    const CGameVersion& own = session.GetOwnVersion();
    if (version.IsEqual(own))
        return;
    session.SetState(SESSION_STATE_VERSION_MISMATCH);
    session.SetHostVersion(version);
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Bad bad version" << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Other Version " << version.GetDisplayName() << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "exe: " << version.GetExecutableChecksum() << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "file: " << version.GetDataChecksum() << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "My Version " << own.GetDisplayName() << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "exe: " << own.GetExecutableChecksum() << std::endl;
    TARN_LOG(LOG_MESSAGING_DEBUG) << "file: " << own.GetDataChecksum() << std::endl;
}

// The session becomes NOT_CONNECTED only when the server confirms the end. On the other paths the
// slot is reset and the state stays as it was.
void CClientTransport::Disconnect(int32_t timeoutMs)
{
    CEnetHost* host = GetEnetHost();
    if (host == nullptr)
        return;
    host->Flush();
    // Before any connection attempt m_serverPeer is -1, which is no slot, so slot 0 stands in.
    const int32_t server = m_serverPeer >= 0 ? m_serverPeer : 0;
    // A connection that is not open (never made, or given up) closes at
    // once: no word of its end will come to wait for.
    const bool open = host->IsConnected(server);
    host->DisconnectPeer(server);
    if (!open) {
        host->ResetPeer(server);
        return;
    }
    ENetEvent event{};
    const auto end = After(std::max(timeoutMs, 0));
    // One service call may wait for the whole time-out, so a result of 0 means the time is used
    // up. Other events only shorten what is left, since the end is fixed.
    while (ServiceBefore(*host, event, end, timeoutMs) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT && host->GetPeerIndex(event.peer) == server) {
            std::cout << "Disconnection succeeded." << std::endl;
            GetSession().SetState(SESSION_STATE_NOT_CONNECTED);
            return;
        }
    }
    host->ResetPeer(server);
}

CGameInfoList CClientTransport::FindLocalGames()
{
    CEnetHost* host = GetEnetHost();
    if (host == nullptr)
        return {};
    // A finder of its own, separate from m_finder, so this sweep does not make IsScanning true.
    CLanFinder finder(*host, GetSession().GetName(), GetPort(), ResolveLanScanPrefix(), m_waits.scan);
    return finder.FindLocalGames();
}

void CClientTransport::StartScan()
{
    CEnetHost* host = GetEnetHost();
    if (host == nullptr)
        return;
    m_finder = std::make_unique<CLanFinder>(*host, GetSession().GetName(), GetPort(), ResolveLanScanPrefix(),
                                            m_waits.scan);
    m_finder->StartScan();
}

const CGameInfoList& CClientTransport::UpdateScan()
{
    return m_finder != nullptr ? m_finder->UpdateScan() : CTransport::UpdateScan();
}

void CClientTransport::StopScan()
{
    if (m_finder != nullptr) {
        m_finder->StopScan();
        return;
    }
    // With no finder there is no scan to end, but the connections are closed all the same, the
    // server's slot included.
    if (CEnetHost* host = GetEnetHost()) {
        for (int32_t peer = 0; peer < host->GetPeerSlotCount(); ++peer) {
            host->DisconnectPeer(peer);
            host->ResetPeer(peer);
        }
        host->Flush();
    }
}

// --- Playing -----------------------------------------------------------------

void CClientTransport::SendCommand(std::unique_ptr<CCommand> command)
{
    if (command == nullptr)
        return;
    if (command->IsTargetAsynchronous()) {
        if (!SendPacket(m_serverPeer, CEnetHost::kCommandChannel, EncodeCommand(*command)))
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Failed to post order!" << std::endl;
    } else {
        // The counter starts at 1 and is raised before use, so the first ordinary command gets
        // identity 2 and the next 3.
        command->SetIdentity(++m_identityCounter);
        m_pending.push_back(std::move(command));
    }
    m_allSent = false;
}

// Needs a host as soon as something is pending; Update has checked for one before it calls this.
void CClientTransport::SendQueuedCommands()
{
    CSession& session = GetSession();
    if (!m_pending.empty())
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Sending " << m_pending.size() << " commands" << " on tick "
                                      << session.GetSessionTick() << std::endl;
    for (const std::unique_ptr<CCommand>& command : m_pending) {
        command->SetTickstamp(TickstampFromSessionTick(session.GetSessionTick()));
        m_lastSentTick = session.GetSessionTick();
        m_allSent = true;
        const CByteBuffer bytes = EncodeCommand(*command);
        TARN_LOG(LOG_MESSAGING_DEBUG) << session.GetName() << " Sending packet size " << bytes.GetSize()
                                      << std::endl;
        if (!SendPacket(m_serverPeer, CEnetHost::kCommandChannel, bytes))
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Error while sending orders." << std::endl;
        GetEnetHost()->Flush();
    }
    // The list is emptied whether or not each send succeeded: a failed one is logged and not tried
    // again.
    m_pending.clear();
    GetOutgoing().clear();
}

// After a batch sent at session tick 40 this is true for 41 and false for 40. Posting another
// ordinary command makes it false until the next batch has gone out.
bool CClientTransport::IsTickAcknowledged(int32_t tickstamp) const
{
    return m_allSent && m_lastSentTick < tickstamp;
}

void CClientTransport::Update()
{
    if (IsScanning())
        return;
    if (m_updateClock != nullptr) {
        // The clock is started at the end of one update and read at the beginning of the next, so
        // this is the time spent between updates, not inside them.
        const double seconds = m_updateClock->GetTime();
        if (seconds > 1.0)
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Long update! " << seconds << " since last update. " << std::endl;
        m_updateClock->Stop();
    }
    CSession& session = GetSession();
    CEnetHost* host = GetEnetHost();
    if (host == nullptr)
        return;

    ENetEvent event{};
    int result = 0;
    for (int32_t events = 0; events < kMaxEventsPerUpdate; ++events) {
        result = host->Service(event, ServiceWait(events));
        if (result <= 0)
            break;
        // A banned machine takes one event per update and leaves it alone.
        if (session.GetState() == SESSION_STATE_BANNED) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            break;
        }
        if (!IsFromServer(event)) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            // Returning here skips the sending below, so commands still pending stay in their
            // list.
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Server lost!" << std::endl;
            session.SetServerLost();
            host->SetPeerNumber(m_serverPeer, std::nullopt);
            return;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE)
            continue;
        // Owns the packet for the rest of this turn, so a packet on a channel other than the two
        // below is released without being read.
        const CEnetPacketPtr packet(event.packet);
        if (event.channelID == CEnetHost::kControlChannel)
            HandleControlMessage(packet->data, packet->dataLength);
        else if (event.channelID == CEnetHost::kCommandChannel)
            RouteCommand(packet->data, packet->dataLength);
    }
    if (result < 0)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Error while updating" << std::endl;
    SendQueuedCommands();
    // Acted on only after the event loop and the sending, so the remaining events are handled and
    // pending commands leave before the connection closes.
    if (m_kicked) {
        m_kicked = false;
        session.SetState(SESSION_STATE_KICKED);
        host->DisconnectPeer(m_serverPeer);
        host->Flush();
    }
    if (m_updateClock != nullptr)
        m_updateClock->Start();
}

// The session's state decides where a command goes. RUNNING queues it as received; with the game
// state in but not yet replayed, an asynchronous one goes straight to the command list; the rest
// wait in the early list. While only a machine id is assigned, asynchronous commands wait there
// too.
void CClientTransport::RouteCommand(const uint8_t* data, size_t size)
{
    CSession& session = GetSession();
    const int32_t state = session.GetState();
    // Tested before decoding, so nothing is decoded for a machine that has no place in the game
    // yet.
    if (state != SESSION_STATE_RUNNING && state != SESSION_STATE_MACHINE_ID_ASSIGNED &&
        state != SESSION_STATE_GAME_STATE_RECEIVED)
        return;
    if (state == SESSION_STATE_GAME_STATE_RECEIVED)
        TARN_LOG(LOG_MESSAGING_DEBUG) << "EARLY COMMAND RECEIVED" << std::endl;
    std::unique_ptr<CCommand> command = DecodeCommand(data, size, session.GetName());
    if (command == nullptr)
        return;
    if (state == SESSION_STATE_RUNNING) {
        GetReceivedCommands().push_back(std::move(command));
        return;
    }
    if (state == SESSION_STATE_GAME_STATE_RECEIVED && command->IsTargetAsynchronous()) {
        GetCommandList().push_back(std::move(command));
        return;
    }
    // Ordinary commands that come before the session has replayed the game
    // state run right after the replay, in the order they came.
    CCommandList& early = GetEarlyCommands();
    // Bounds what can pile up before the replay; once the list is full, later commands are dropped
    // and the earlier ones keep their order.
    if (early.size() >= kMaxCommandListCount) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Too many commands before the game state; command dropped" << std::endl;
        return;
    }
    early.push_back(std::move(command));
}

void CClientTransport::HandleControlMessage(const uint8_t* data, size_t size)
{
    const std::optional<SControlMessage> message = DecodeControlMessage(data, size);
    if (!message.has_value()) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Control message of " << size << " bytes dropped" << std::endl;
        return;
    }
    CSession& session = GetSession();
    const int32_t value = message->value;
    switch (message->kind) {
    case ASSIGN_MACHINE_ID:
        // If the session does not accept the id, neither its state nor its next id changes. An
        // accepted id of 3 makes the next one 4.
        if (!session.AssignMachineId(value))
            break;
        session.SetNextMachineId(value + 1);
        session.SetState(SESSION_STATE_MACHINE_ID_ASSIGNED);
        TARN_LOG(LOG_MESSAGING_DEBUG) << "ASYNCHRONOUSLY_CONNECTED" << std::endl;
        break;
    case BACKUP_HOST_ADDRESS:
        // Control messages carry a signed value; the cast gives back the 32 bits of the address,
        // even when it arrives as a negative number.
        session.SetBackupHostAddress(static_cast<uint32_t>(value));
        break;
    case MACHINE_ADDED: {
        // Machine ids count up from the host's 1; the next one must follow.
        if (value < 1 || value == std::numeric_limits<int32_t>::max()) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Machine " << value << " refused" << std::endl;
            break;
        }
        // A machine takes part once; the list is no longer than a host has slots.
        const std::vector<int32_t>& machines = session.GetMachines();
        if (std::find(machines.begin(), machines.end(), value) == machines.end() &&
            machines.size() < CEnetHost::kMaxPeerSlots) {
            session.AddMachine(value);
            session.SetNextMachineId(value + 1);
        }
        break;
    }
    case MACHINE_REMOVED:
        session.RemoveMachine(value);
        break;
    case TICK_RESET:
        // Both ticks are set together, so that a following TICK with the same value counts as the
        // next step.
        session.SetSessionTick(value);
        m_lastServerTick = value;
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Tick reset to " << value << std::endl;
        break;
    case TICK:
        // After TICK_RESET 100, a TICK of 100 matches and advances the session, and the tick it
        // reaches is stored for the next comparison. A TICK of 250 would not match then, and would
        // set the session straight to 250.
        if (value == m_lastServerTick)
            session.AdvanceSessionTick();
        else
            session.SetSessionTick(value);
        m_lastServerTick = session.GetSessionTick();
        break;
    case BACKUP_HOST:
        if (value == session.GetLocalPlayer())
            session.SetBackupHost(true);
        break;
    case REJOIN_REFUSED:
        session.SetState(SESSION_STATE_REFUSED);
        break;
    case GAME_STATE:
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Reading Game State" << std::endl;
        // A message of only a header stores no game state, yet the state below still changes, so
        // the wait in Connect ends.
        if (size > kControlMessageHeaderSize)
            session.SetReceivedGameState(std::make_unique<CByteBuffer>(GetControlMessageBlock(data, size)));
        // A mismatch found earlier is kept, so the caller of Connect still learns of it. Both
        // states end the admission wait.
        if (session.GetState() != SESSION_STATE_VERSION_MISMATCH)
            session.SetState(SESSION_STATE_GAME_STATE_RECEIVED);
        TARN_LOG(LOG_MESSAGING_DEBUG) << "WAITING FOR SYNCHCOMPLETE" << std::endl;
        break;
    case MACHINE_KICKED:
        // Only noted for this machine, because Update is still in its event loop; another machine
        // is removed at once.
        if (value == session.GetLocalPlayer())
            m_kicked = true;
        else
            session.RemoveMachine(value);
        break;
    case BANNED:
        session.SetState(SESSION_STATE_BANNED);
        break;
    case APPLICATION_MESSAGE:
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Application Message received" << std::endl;
        session.AddApplicationMessage(GetControlMessageBlock(data, size));
        break;
    case VERSION_CHECK:
        // Compares against the first application message stored, so the host's version block has
        // to arrive as that message before this check. With none stored, or with an unreadable
        // block, the state stays as it is.
        if (!session.GetApplicationMessages().empty()) {
            const std::optional<CGameVersion> version = ReadVersionBlock(session.GetApplicationMessages().front());
            if (version.has_value() && !version->IsEqual(session.GetOwnVersion())) {
                session.SetState(SESSION_STATE_VERSION_MISMATCH);
                session.SetHostVersion(*version);
            }
        }
        break;
    // Unknown kinds are ignored and the connection stays open.
    default:
        break;
    }
}
