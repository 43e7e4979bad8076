// Finding hosted games on the local network without the lobby: the joining
// machine's client transport sweeps the addresses of a /24 network at the
// game port, asks every machine that answers for its game (GAME_INFO_REQUEST)
// and collects one game-info record per game from the three answers,
// SERVER_TYPE, GAME_STATUS and the game's name.
//
// Two forms: FindLocalGames sweeps addresses 1 to 254 at once and blocks
// its caller (at least one service wait per address); the incremental scan
// (StartScan, then UpdateScan once per frame) tries one address per call,
// keeps the games that answer with status 1 or 2 until their host
// disconnects, and after each pass of addresses 1 to 255 starts again once
// the retry delay has passed since the last attempt.
//
// Which network is swept is a setting (SetLanScanPrefix); test machines set
// "127.0.0." so that nothing leaves the loopback network. Answers come
// from any machine on the network and are bounded before use.
//
// Thread use: the main thread only.
#pragma once

#include "engine/session/enethost.h"
#include "engine/session/gameinfo.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The address prefix the scans sweep, such as "192.168.1.", to which the
// numbers 1 to 255 are appended. Empty (the default) means this machine's
// own /24 network.
void SetLanScanPrefix(std::string prefix);
const std::string& GetLanScanPrefix();
// The text up to and including its last "."; empty when it has none.
std::string GetSubnetPrefix(const std::string& addressText);
// The setting, or when it is empty the prefix of this machine's address
// (CTransport::GetLocalAddressText).
std::string ResolveLanScanPrefix();

// The waits of a scan, which tests shorten.
struct SLanScanWaits
{
    // One network service wait: once per address of the blocking sweep,
    // once per incremental step.
    int32_t serviceMs = 35;
    // The incremental scan starts a new pass once this long has passed
    // since its last connection attempt.
    int32_t retryDelayMs = 5000;
};

class CLanFinder
{
public:
    // The longest game name taken from an answer.
    static constexpr size_t kMaxGameNameLength = 255;

    // Sweeps `prefix` + 1 ... at `port` through the client's ENet host;
    // the records found take `sessionName` as their session name.
    CLanFinder(CEnetHost& host, std::string sessionName, uint16_t port, std::string prefix,
               SLanScanWaits waits = {});

    CLanFinder(const CLanFinder&) = delete;
    CLanFinder& operator=(const CLanFinder&) = delete;

    // The blocking sweep: one record per answer (a host that answers twice
    // is listed twice), any non-zero status. Every connection is closed
    // afterwards.
    CGameInfoList FindLocalGames();

    // Starts an incremental scan from the first address, with an empty list.
    void StartScan();
    // One step: tries the next address, then handles every answer waiting.
    // The games found so far; each is listed once.
    const CGameInfoList& UpdateScan();
    // Ends the scan and closes every connection of the host.
    void StopScan();
    bool IsScanning() const { return m_scanning; }

private:
    // One address of the incremental scan.
    struct SCandidate
    {
        uint32_t address; // network byte order
        std::string text;
        // kNotConnected, kWaiting, the status the host reported, or kListed.
        int32_t state;
        int32_t serverType = 0;
    };
    static constexpr int32_t kNotConnected = -1;
    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kListed = 3;

    // The candidate texts and addresses of numbers first to last; texts
    // that are no address are left out.
    std::vector<SCandidate> MakeCandidates(int first, int last) const;
    SCandidate* FindCandidate(uint32_t address);
    void HandleScanEvent(const ENetEvent& event);
    // The game of a name packet; none, after a log line, for a name beyond
    // kMaxGameNameLength.
    std::optional<CGameInfo> MakeGame(const ENetPacket& name, const std::string& hostText, uint32_t address,
                                      int32_t serverType, int32_t status) const;
    void RemoveGame(const std::string& hostText);
    void CloseAllConnections();

    CEnetHost& m_host;
    std::string m_sessionName;
    uint16_t m_port;
    std::string m_prefix;
    SLanScanWaits m_waits;

    bool m_scanning = false;
    std::vector<SCandidate> m_candidates;
    size_t m_next = 0;
    std::chrono::steady_clock::time_point m_lastAttempt;
    CGameInfoList m_found;
};
