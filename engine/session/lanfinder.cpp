/*
 * Turns ENet events from probed addresses into game records, either in one blocking loop or in
 * small steps. Both forms build a candidate table, connect to its addresses, request the game info
 * on connect and then read type, status and name in that order, since the name packet is what
 * completes a record. The blocking form keeps its progress in local variables, while the
 * incremental one keeps it per candidate in m_candidates and its results in m_found. StartScan
 * must come before UpdateScan does any work, and StopScan closes the connections.
 */
#include "engine/session/lanfinder.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/log.h"
#include "engine/session/gameversion.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/transport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <utility>

namespace {

// Network events one call handles at most; a flood waits for the next call.
constexpr int32_t kMaxEventsPerCall = 1024;

// The static is built on first use, so the setting can be read or written at any point of program
// start-up. Setter and getter share this one string.
std::string& LanScanPrefixSetting()
{
    static std::string prefix;
    return prefix;
}

// The name packet has no kind of its own: callers take whatever decodes to neither SERVER_TYPE nor
// GAME_STATUS as the name, so an empty result here is a normal case.
std::optional<SControlMessage> DecodeAnswer(const ENetPacket& packet)
{
    return DecodeControlMessage(packet.data, packet.dataLength);
}

} // namespace

void SetLanScanPrefix(std::string prefix)
{
    LanScanPrefixSetting() = std::move(prefix);
}

// The reference is to the live setting, so a caller that holds on to it sees later changes.
const std::string& GetLanScanPrefix()
{
    return LanScanPrefixSetting();
}

std::string GetSubnetPrefix(const std::string& addressText)
{
    // For "a.b.c.d" the last dot is at index 5, so the first 6 characters, "a.b.c.", are kept and
    // a host number can be appended directly.
    const size_t lastDot = addressText.rfind('.');
    return lastDot == std::string::npos ? std::string() : addressText.substr(0, lastDot + 1);
}

std::string ResolveLanScanPrefix()
{
    const std::string& setting = GetLanScanPrefix();
    return setting.empty() ? GetSubnetPrefix(CTransport::GetLocalAddressText()) : setting;
}

CLanFinder::CLanFinder(CEnetHost& host, std::string sessionName, uint16_t port, std::string prefix,
                       SLanScanWaits waits)
    : m_host(host), m_sessionName(std::move(sessionName)), m_port(port), m_prefix(std::move(prefix)), m_waits(waits)
{
}

// --- The blocking sweep --------------------------------------------------------

CGameInfoList CLanFinder::FindLocalGames()
{
    CGameInfoList found;
    // The list stays unchanged for the whole sweep, so the text pointers that findText returns
    // remain valid. With the default wait of 35 ms and nobody answering, 254 addresses take about
    // 8.9 seconds.
    const std::vector<SCandidate> candidates = MakeCandidates(1, 254);
    const auto findText = [&candidates](uint32_t address) -> const std::string* {
        const auto candidate = std::find_if(candidates.begin(), candidates.end(),
                                            [address](const SCandidate& c) { return c.address == address; });
        return candidate == candidates.end() ? nullptr : &candidate->text;
    };

    // The answers of one host follow each other; the type and status kept
    // are those of the host that answered last.
    int32_t serverType = 0;
    // 0 means that no status has arrived since the last name, and a name packet is ignored in that
    // state.
    int32_t status = 0;
    for (const SCandidate& candidate : candidates) {
        m_host.Connect(candidate.address, m_port);
        ENetEvent event;
        // The loop ends at the first wait that brings no event, or an error. An answer that comes
        // later is picked up while a following address is being tried, which is why the sender is
        // looked up by address instead of being taken as the current candidate.
        for (int32_t handled = 0; handled < kMaxEventsPerCall && m_host.Service(event, m_waits.serviceMs) > 0;
             ++handled) {
            const int32_t peer = m_host.GetPeerIndex(event.peer);
            const uint32_t address = m_host.GetPeerAddress(peer);
            const std::string* text = findText(address);
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                if (text == nullptr) {
                    m_host.DisconnectPeer(peer); // nobody this sweep asked
                    continue;
                }
                TARN_LOG(LOG_MESSAGING_DEBUG) << "Found server..." << std::endl;
                const CByteBuffer request = EncodeControlMessage(GAME_INFO_REQUEST, 0);
                m_host.Send(peer, CEnetHost::kControlChannel, request.GetData(),
                            static_cast<size_t>(request.GetSize()));
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // The receiver owns an ENet packet. Taking it over before the checks below
                // releases it on every path, including the skipped ones.
                const CEnetPacketPtr packet(event.packet);
                if (text == nullptr || event.channelID != CEnetHost::kControlChannel)
                    continue;
                const std::optional<SControlMessage> answer = DecodeAnswer(*packet);
                if (answer.has_value() && answer->kind == SERVER_TYPE) {
                    TARN_LOG(LOG_MESSAGING_DEBUG) << "Got gametype..." << std::endl;
                    serverType = answer->value;
                } else if (answer.has_value() && answer->kind == GAME_STATUS) {
                    TARN_LOG(LOG_MESSAGING_DEBUG) << "Got gamestatus..." << std::endl;
                    status = answer->value;
                } else if (status != 0) {
                    if (std::optional<CGameInfo> game = MakeGame(*packet, *text, address, serverType, status)) {
                        TARN_LOG(LOG_MESSAGING_DEBUG) << "Added game..." << std::endl;
                        found.Add(*game);
                    }
                    // Cleared even when the name was refused, so each name needs a fresh status
                    // before it.
                    status = 0;
                }
            }
        }
    }
    CloseAllConnections();
    return found;
}

// --- The incremental scan ------------------------------------------------------

void CLanFinder::StartScan()
{
    // Fresh candidates all start as kNotConnected, which forgets everything learned in an earlier
    // scan.
    m_candidates = MakeCandidates(1, 255);
    m_found = CGameInfoList();
    m_next = 0;
    m_scanning = true;
}

// After StopScan this does no network work and goes on returning the last list. The returned
// reference is to m_found itself, so its content changes with later steps.
const CGameInfoList& CLanFinder::UpdateScan()
{
    if (!m_scanning)
        return m_found;
    const auto now = std::chrono::steady_clock::now();
    // The pass is over. Nothing new is tried until the delay has run out, but events are still
    // handled below, so slow hosts can answer during the pause.
    if (m_next >= m_candidates.size()) {
        if (now - m_lastAttempt > std::chrono::milliseconds(m_waits.retryDelayMs)) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Local games: Retry..." << std::endl;
            for (int32_t peer = 0; peer < m_host.GetPeerSlotCount(); ++peer) {
                // Slots of attempts that never connected are freed for the next pass, while
                // connected hosts keep theirs and stay listed.
                if (!m_host.IsConnected(peer)) {
                    m_host.DisconnectPeer(peer);
                    m_host.ResetPeer(peer);
                }
            }
            m_next = 0;
        }
    } else {
        const SCandidate& candidate = m_candidates[m_next++];
        // Only kNotConnected is negative. A host that is waiting, has reported a status or is
        // listed uses up this step without a second connection.
        if (candidate.state < 0) {
            m_host.Connect(candidate.address, m_port);
            // Moves only on a real attempt, so the retry delay counts from the last address
            // actually tried.
            m_lastAttempt = now;
        }
    }

    ENetEvent event;
    for (int32_t handled = 0; handled < kMaxEventsPerCall && m_host.Service(event, m_waits.serviceMs) > 0; ++handled)
        HandleScanEvent(event);
    return m_found;
}

// Moves one candidate through its states: kNotConnected to kWaiting on connect, then to the
// reported status, then to kListed once the name arrives. A disconnect leads back to kNotConnected
// from any of them.
void CLanFinder::HandleScanEvent(const ENetEvent& event)
{
    const int32_t peer = m_host.GetPeerIndex(event.peer);
    SCandidate* candidate = FindCandidate(m_host.GetPeerAddress(peer));
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        if (candidate == nullptr) {
            m_host.DisconnectPeer(peer); // nobody this scan asked
            return;
        }
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Local games: Found server..." << std::endl;
        const CByteBuffer request = EncodeControlMessage(GAME_INFO_REQUEST, 0);
        m_host.Send(peer, CEnetHost::kControlChannel, request.GetData(), static_cast<size_t>(request.GetSize()));
        candidate->state = kWaiting;
        // A type left from an earlier connection must not end up in the new record.
        candidate->serverType = 0;
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        const CEnetPacketPtr packet(event.packet);
        if (candidate == nullptr || event.channelID != CEnetHost::kControlChannel)
            return;
        const std::optional<SControlMessage> answer = DecodeAnswer(*packet);
        if (answer.has_value() && answer->kind == SERVER_TYPE) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Got gametype..." << std::endl;
            candidate->serverType = answer->value;
        } else if (answer.has_value() && answer->kind == GAME_STATUS) {
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Got gamestatus..." << std::endl;
            // The reported status shares the field with the scan's own states, so it also serves
            // as the mark that a name may now follow.
            candidate->state = answer->value;
        } else if (candidate->state == GAME_STATUS_RUNNING || candidate->state == GAME_STATUS_FINISHED) {
            // A name counts only after a running or finished status. In any other state, kListed
            // included, the packet is ignored, so a repeated name adds nothing.
            std::optional<CGameInfo> game =
                MakeGame(*packet, candidate->text, candidate->address, candidate->serverType, candidate->state);
            // The state stays as it was, so an acceptable name sent later can still be listed.
            if (!game.has_value())
                return;
            TARN_LOG(LOG_MESSAGING_DEBUG) << "Added game..." << std::endl;
            if (!m_found.Contains(*game))
                m_found.Add(*game);
            candidate->state = kListed;
        }
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        // The host is gone: its game leaves the list, and its address is
        // tried again in the next pass.
        if (candidate != nullptr) {
            if (candidate->state == kListed)
                RemoveGame(candidate->text);
            candidate->state = kNotConnected;
        }
        break;
    default:
        break;
    }
}

void CLanFinder::StopScan()
{
    // m_found is left alone, so the games found remain readable until the next StartScan.
    m_scanning = false;
    CloseAllConnections();
}

// --- Helpers -------------------------------------------------------------------

std::vector<CLanFinder::SCandidate> CLanFinder::MakeCandidates(int first, int last) const
{
    std::vector<SCandidate> candidates;
    for (int number = first; number <= last; ++number) {
        std::string text = m_prefix + std::to_string(number);
        // A text that is no address would become 255.255.255.255, the
        // broadcast address: never send there.
        const in_addr_t address = inet_addr(text.c_str());
        if (address == INADDR_NONE)
            continue;
        candidates.push_back({address, std::move(text), kNotConnected});
    }
    return candidates;
}

// The pointer is into m_candidates and is valid only until StartScan replaces that list. Null
// means an address the scan does not cover.
CLanFinder::SCandidate* CLanFinder::FindCandidate(uint32_t address)
{
    const auto candidate = std::find_if(m_candidates.begin(), m_candidates.end(),
                                        [address](const SCandidate& c) { return c.address == address; });
    return candidate == m_candidates.end() ? nullptr : &*candidate;
}

std::optional<CGameInfo> CLanFinder::MakeGame(const ENetPacket& name, const std::string& hostText, uint32_t address,
                                              int32_t serverType, int32_t status) const
{
    // The limit itself is allowed: 255 bytes pass, 256 are dropped.
    if (name.dataLength > kMaxGameNameLength) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << "Local games: game name of " << name.dataLength << " bytes from "
                                      << hostText << " dropped" << std::endl;
        return std::nullopt;
    }
    std::string gameName;
    // The name is taken by length, as packet data has no terminating zero. An empty packet gives a
    // game with an empty name.
    if (name.dataLength > 0)
        gameName.assign(reinterpret_cast<const char*>(name.data), name.dataLength);
    // The answers carry no version, so the record gets a default one.
    return CGameInfo(m_sessionName, hostText, m_port, std::move(gameName), address, serverType, SESSION_MODE_CLIENT,
                     status, CGameVersion());
}

// Rebuilds the list without the games of this host. Matching is by host text, so all of its
// entries go, whatever their names.
void CLanFinder::RemoveGame(const std::string& hostText)
{
    CGameInfoList kept;
    for (const CGameInfo& game : m_found)
        if (game.GetHostText() != hostText)
            kept.Add(game);
    m_found = std::move(kept);
}

// Walks every peer slot of the host, not just those the scan opened, so the host must not carry a
// connection that has to outlive the scan.
void CLanFinder::CloseAllConnections()
{
    for (int32_t peer = 0; peer < m_host.GetPeerSlotCount(); ++peer) {
        m_host.DisconnectPeer(peer);
        m_host.ResetPeer(peer);
    }
    m_host.Flush();
}
