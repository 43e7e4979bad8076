/*
 * Holds logins from arrival to completion and decides which starts next. Add puts a login in the
 * waiting deque, TakeNext picks one when a slot and the rate allow it, and the caller then hands
 * it to Started under a ticket that Finished later clears. The request counts per address rank the
 * waiting logins.
 */
#include "game/lobby/server/loginqueue.h"

#include <algorithm>

void CLoginQueue::CountRequest(uint32_t address, double now)
{
    // Lapsed windows are swept out when the table has reached its limit, not on every call.
    if (m_requests.size() >= kMaxAddresses)
        std::erase_if(m_requests,
                      [now](const auto& entry) { return now - entry.second.windowStart >= kRequestWindow; });
    SRequests& requests = m_requests[address];
    if (now - requests.windowStart >= kRequestWindow) {
        requests.windowStart = now;
        requests.count = 0;
    }
    ++requests.count;
}

int32_t CLoginQueue::RequestsOf(uint32_t address, double now) const
{
    const auto found = m_requests.find(address);
    // A lapsed window counts as zero here without being reset, which keeps this method const.
    return found == m_requests.end() || now - found->second.windowStart >= kRequestWindow ? 0
                                                                                           : found->second.count;
}

bool CLoginQueue::HasLoginOf(uint32_t address) const
{
    const auto of = [address](const SLoginRequest& request) { return request.address == address; };
    return std::any_of(m_waiting.begin(), m_waiting.end(), of) ||
           std::any_of(m_underWay.begin(), m_underWay.end(),
                       [&of](const auto& entry) { return entry.second.has_value() && of(*entry.second); });
}

void CLoginQueue::Add(SLoginRequest request, double now)
{
    request.since = now;
    m_waiting.push_back(std::move(request));
}

std::vector<SLoginRequest> CLoginQueue::TakeExpired(double now)
{
    std::vector<SLoginRequest> expired;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (now - it->since >= kMaxWait) {
            expired.push_back(std::move(*it));
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    return expired;
}

std::optional<SLoginRequest> CLoginQueue::TakeNext(double now)
{
    if (m_waiting.empty() || m_underWay.size() >= kMaxUnderWay)
        return std::nullopt;
    if (m_rate > 0.0) {
        // A rate below 1 still needs room for one whole token: at 0.5 per second the bucket holds
        // 1 and a login may start every two seconds.
        const double burst = std::max(m_rate, 1.0);
        // At rate 5 with 0.2 tokens, 0.2 seconds later there are 1.2; one is spent and 0.2 stays.
        // A clock that steps back adds nothing.
        m_tokens = std::min(burst, m_tokens + std::max(now - m_lastFill, 0.0) * m_rate);
        m_lastFill = now;
        if (m_tokens < 1.0)
            return std::nullopt;
        m_tokens -= 1.0;
    }
    // The first of the fewest requests: the deque holds the logins in order of arrival.
    auto next = m_waiting.begin();
    int32_t fewest = RequestsOf(next->address, now);
    for (auto it = std::next(m_waiting.begin()); it != m_waiting.end(); ++it) {
        const int32_t requests = RequestsOf(it->address, now);
        // The strict comparison keeps the earlier login on a tie: counts 3, 1, 1 pick the second.
        if (requests < fewest) {
            fewest = requests;
            next = it;
        }
    }
    SLoginRequest request = std::move(*next);
    m_waiting.erase(next);
    return request;
}

void CLoginQueue::Started(uint64_t ticket, SLoginRequest request)
{
    m_underWay[ticket] = std::move(request);
}

std::optional<SLoginRequest> CLoginQueue::Finished(uint64_t ticket)
{
    const auto found = m_underWay.find(ticket);
    if (found == m_underWay.end())
        return std::nullopt;
    // Empty for a login whose connection was dropped, so the caller gets the same answer as for an
    // unknown ticket.
    std::optional<SLoginRequest> request = std::move(found->second);
    m_underWay.erase(found);
    return request;
}

void CLoginQueue::DropConnection(uint32_t address, uint16_t port)
{
    const auto of = [address, port](const SLoginRequest& request) {
        return request.address == address && request.port == port;
    };
    std::erase_if(m_waiting, of);
    // The entry stays with its request emptied, so the login keeps its slot in kMaxUnderWay until
    // Finished is called.
    for (auto& [ticket, request] : m_underWay)
        if (request.has_value() && of(*request))
            request.reset();
}

void CLoginQueue::SetRate(double perSecond)
{
    m_rate = perSecond;
    // Starts with a full bucket, so the first logins need not wait for a refill.
    m_tokens = std::max(perSecond, 1.0);
}
