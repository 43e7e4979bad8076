// Holds off guessing at lobby passwords: five failed logins for one name or
// from one address within ten minutes close that name or address for 60
// seconds, and each further closing doubles the time, up to 15 minutes. A
// closed login is refused before its password is hashed. A success clears
// the name's record (not the address's).
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CLoginThrottle
{
public:
    static constexpr int32_t kFailures = 5;
    static constexpr double kWindow = 600.0;
    static constexpr double kFirstClosing = 60.0;
    static constexpr double kLongestClosing = 900.0;

    bool IsClosed(const std::string& name, uint32_t address, double now) const;
    void RecordFailure(const std::string& name, uint32_t address, double now);
    void RecordSuccess(const std::string& name);

private:
    struct SRecord
    {
        int32_t failures = 0;
        double windowStart = 0.0;
        double closedUntil = 0.0;
        double lastClosing = 0.0;
    };
    static void Fail(SRecord& record, double now);
    static bool IsClosed(const SRecord* record, double now) { return record != nullptr && now < record->closedUntil; }

    std::map<std::string, SRecord> m_names;
    std::map<uint32_t, SRecord> m_addresses;
};
