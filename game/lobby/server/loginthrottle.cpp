#include "game/lobby/server/loginthrottle.h"

#include <algorithm>

bool CLoginThrottle::IsClosed(const std::string& name, uint32_t address, double now) const
{
    const auto byName = m_names.find(name);
    const auto byAddress = m_addresses.find(address);
    return IsClosed(byName != m_names.end() ? &byName->second : nullptr, now) ||
           IsClosed(byAddress != m_addresses.end() ? &byAddress->second : nullptr, now);
}

void CLoginThrottle::Fail(SRecord& record, double now)
{
    if (now - record.windowStart >= kWindow) {
        record.windowStart = now;
        record.failures = 0;
    }
    if (++record.failures < kFailures)
        return;
    // A closing that follows another within the window lasts twice as long.
    const bool repeated = record.lastClosing > 0.0 && now - record.closedUntil < kWindow;
    record.lastClosing = repeated ? std::min(record.lastClosing * 2.0, kLongestClosing) : kFirstClosing;
    record.closedUntil = now + record.lastClosing;
    record.failures = 0;
    record.windowStart = now;
}

void CLoginThrottle::RecordFailure(const std::string& name, uint32_t address, double now)
{
    // The table of names is bounded by the names that exist: unknown names
    // are counted under the address only.
    if (!name.empty())
        Fail(m_names[name], now);
    Fail(m_addresses[address], now);
}

void CLoginThrottle::RecordSuccess(const std::string& name)
{
    m_names.erase(name);
}
