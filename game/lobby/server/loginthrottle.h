// Holds off guessing at lobby passwords. Failures are counted per address
// and per name from one address, never per name alone, so that guesses from
// elsewhere never keep an account's owner out of his own: five failed logins
// of one name from one address, or twenty of any names from one address,
// within ten minutes close that name there, or that address, for 60
// seconds, and each further closing within the window doubles the time, up
// to 15 minutes. A closed login is refused before its password is hashed. A
// success clears the name's record at that address (not the address's).
//
// CFailureThrottle is the counting behind it, for any key: the join
// passwords of hosted games use it per address and game.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

template <typename Key>
class CFailureThrottle
{
public:
    static constexpr double kWindow = 600.0;
    static constexpr double kFirstClosing = 60.0;
    static constexpr double kLongestClosing = 900.0;
    // Records kept at most; past it the ones whose time is over are dropped.
    static constexpr size_t kMaxRecords = 65536;

    explicit CFailureThrottle(int32_t failures) : m_failures(failures) {}

    bool IsClosed(const Key& key, double now) const
    {
        const auto found = m_records.find(key);
        return found != m_records.end() && now < found->second.closedUntil;
    }
    // The failures counted in the key's current window.
    int32_t GetFailures(const Key& key, double now) const
    {
        const auto found = m_records.find(key);
        return found == m_records.end() || now - found->second.windowStart >= kWindow ? 0 : found->second.failures;
    }
    void RecordFailure(const Key& key, double now)
    {
        if (m_records.size() >= kMaxRecords)
            Prune(now);
        SRecord& record = m_records[key];
        if (now - record.windowStart >= kWindow) {
            record.windowStart = now;
            record.failures = 0;
        }
        if (++record.failures < m_failures)
            return;
        // A closing that follows another within the window lasts twice as long.
        const bool repeated = record.lastClosing > 0.0 && now - record.closedUntil < kWindow;
        record.lastClosing = repeated ? std::min(record.lastClosing * 2.0, kLongestClosing) : kFirstClosing;
        record.closedUntil = now + record.lastClosing;
        record.failures = 0;
        record.windowStart = now;
    }
    void Clear(const Key& key) { m_records.erase(key); }
    // Drops the records that no longer count: window over, not closed, and
    // no closing recent enough to be doubled.
    void Prune(double now)
    {
        std::erase_if(m_records, [now](const auto& entry) {
            const SRecord& record = entry.second;
            return now - record.windowStart >= kWindow && now - record.closedUntil >= kWindow;
        });
    }
    size_t GetRecordCount() const { return m_records.size(); }

private:
    struct SRecord
    {
        int32_t failures = 0;
        double windowStart = 0.0;
        double closedUntil = 0.0;
        double lastClosing = 0.0;
    };

    int32_t m_failures;
    std::map<Key, SRecord> m_records;
};

class CLoginThrottle
{
public:
    static constexpr int32_t kFailures = 5;
    static constexpr int32_t kAddressFailures = 20;
    static constexpr double kFirstClosing = CFailureThrottle<uint32_t>::kFirstClosing;

    bool IsClosed(const std::string& name, uint32_t address, double now) const
    {
        return m_addresses.IsClosed(address, now) || m_names.IsClosed({address, name}, now);
    }
    // An empty name (unknown, or not a name at all) counts for the address only.
    void RecordFailure(const std::string& name, uint32_t address, double now)
    {
        if (!name.empty())
            m_names.RecordFailure({address, name}, now);
        m_addresses.RecordFailure(address, now);
    }
    void RecordSuccess(const std::string& name, uint32_t address) { m_names.Clear({address, name}); }
    // The failures of the address in its current window.
    int32_t GetAddressFailures(uint32_t address, double now) const { return m_addresses.GetFailures(address, now); }
    void Prune(double now)
    {
        m_names.Prune(now);
        m_addresses.Prune(now);
    }

private:
    CFailureThrottle<std::pair<uint32_t, std::string>> m_names{kFailures};
    CFailureThrottle<uint32_t> m_addresses{kAddressFailures};
};
