// One title a character holds: the title's index in the title database and
// the date it was granted.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"

#include <cstdint>

class CHeldTitle final : public CPersistent
{
public:
    CHeldTitle() = default;
    CHeldTitle(int32_t index, const CDate& date) : m_index(index), m_date(date) {}
    CHeldTitle(const CHeldTitle& other) : CPersistent(other), m_index(other.m_index), m_date(other.m_date) {}
    CHeldTitle& operator=(const CHeldTitle& other)
    {
        m_index = other.m_index;
        m_date = other.m_date;
        return *this;
    }

    int32_t GetIndex() const { return m_index; }
    const CDate& GetDate() const { return m_date; }

    // "id", then "date".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    friend bool operator==(const CHeldTitle& a, const CHeldTitle& b)
    {
        return a.m_index == b.m_index && a.m_date == b.m_date;
    }

private:
    int32_t m_index = 0;
    CDate m_date;
};
