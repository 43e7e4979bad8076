// Object ids. An id is a pair of a type and a number; objects that others
// refer to by identity carry one (CIdHolder) and can be found again by it
// (FindObjectById). Ids made while a game runs take the type
// kRunTimeIdTypeBase + the machine id, so ids made on different machines of a
// network game never collide.
#pragma once

#include <cstdint>

// Types up to and including this one are fixed types; above it, run-time
// types (4712 + machine id; machine id 0 therefore still gives a fixed type).
inline constexpr uint32_t kRunTimeIdTypeBase = 4712;

class CId
{
public:
    constexpr CId() = default;
    constexpr CId(uint32_t type, uint32_t number) : m_type(type), m_number(number) {}

    constexpr uint32_t GetType() const { return m_type; }
    constexpr uint32_t GetNumber() const { return m_number; }
    constexpr void SetType(uint32_t type) { m_type = type; }
    constexpr void SetNumber(uint32_t number) { m_number = number; }

    constexpr bool IsNull() const { return m_type == 0 && m_number == 0; }
    constexpr bool IsRunTime() const { return m_type > kRunTimeIdTypeBase; }

    // (type << 16) + number with 32-bit wrap-around; every table keyed by id
    // uses this key.
    constexpr uint32_t GetHashKey() const { return (m_type << 16) + m_number; }

    // A new run-time id of this machine: the id counter is incremented and
    // {4712 + machine id, counter} returned. Nothing is registered.
    static CId Generate();

    friend constexpr bool operator==(const CId&, const CId&) = default;

private:
    uint32_t m_type = 0;
    uint32_t m_number = 0;
};
