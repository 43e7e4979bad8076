// The logins waiting for their password check, and the order in which they
// get it. The server's thread hands each check to the password checker; this
// decides which login goes next and when:
//
// - one login of an address at a time: a second one while the first waits
//   or is checked is refused before anything is hashed;
// - the checks started per second of the server's clock are bounded (a
//   bucket holding one second's worth), and so are those under way at once;
// - the next login checked is the one whose address asked for logins least
//   often in the last minute, the oldest among equals, so that an address
//   that keeps asking waits behind one that asks once;
// - a login that has waited kMaxWait is refused ("busy"), so every login is
//   answered in bounded time, however many others ask.
//
// Thread use: the lobby server's one thread.
#pragma once

#include "engine/script/id.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SLoginRequest
{
    std::string name;
    std::string digest;
    uint32_t address = 0;
    uint16_t port = 0;
    // A lobby login is answered; an in-game login is not.
    bool answer = true;
    CId loginClient;
    // The stored Argon2id string the digest is checked against.
    std::string hash;
    double since = 0.0;
};

class CLoginQueue
{
public:
    static constexpr double kDefaultRate = 8.0;
    static constexpr size_t kMaxUnderWay = 2;
    static constexpr double kMaxWait = 1.5;
    static constexpr size_t kMaxWaiting = 256;
    static constexpr double kRequestWindow = 60.0;
    static constexpr size_t kMaxAddresses = 65536;

    // Counts a login request of the address, refused ones too.
    void CountRequest(uint32_t address, double now);
    // True when a login of the address waits or is being checked.
    bool HasLoginOf(uint32_t address) const;
    bool IsFull() const { return m_waiting.size() >= kMaxWaiting; }
    void Add(SLoginRequest request, double now);
    // The waiting logins that have waited too long, taken out.
    std::vector<SLoginRequest> TakeExpired(double now);
    // The next login to check, when the bounds let one start; the caller
    // hands it to the checker and gives it back to Started.
    std::optional<SLoginRequest> TakeNext(double now);
    void Started(uint64_t ticket, SLoginRequest request);
    // The login whose check has the ticket; none when its connection went
    // while it was checked.
    std::optional<SLoginRequest> Finished(uint64_t ticket);
    // Forgets the logins of a connection that has gone.
    void DropConnection(uint32_t address, uint16_t port);

    // Checks started per second at most; 0 or less: no bound.
    void SetRate(double perSecond);
    size_t GetWaitingCount() const { return m_waiting.size(); }
    size_t GetUnderWayCount() const { return m_underWay.size(); }

private:
    struct SRequests
    {
        int32_t count = 0;
        double windowStart = 0.0;
    };
    int32_t RequestsOf(uint32_t address, double now) const;

    std::deque<SLoginRequest> m_waiting;
    std::map<uint64_t, std::optional<SLoginRequest>> m_underWay;
    std::map<uint32_t, SRequests> m_requests;
    double m_rate = kDefaultRate;
    double m_tokens = kDefaultRate;
    double m_lastFill = 0.0;
};
