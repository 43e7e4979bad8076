// A country's tag: its three letters and its index in the country database.
// Tags are compared by index; files and saves hold only the letters, which
// are looked up again (CCountryDatabase::FindTag) when read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class CCountryTag
{
public:
    // The empty tag "---" with no country.
    CCountryTag() = default;
    CCountryTag(std::string letters, int32_t index) : m_letters(std::move(letters)), m_index(index) {}

    const std::string& GetLetters() const { return m_letters; }
    int32_t GetIndex() const { return m_index; }

    // "XXX", the null country.
    bool IsNull() const { return m_letters == "XXX"; }
    // A real country: a non-zero index and letters other than "XXX".
    bool IsValid() const { return m_index != 0 && !IsNull(); }

    friend bool operator==(const CCountryTag& a, const CCountryTag& b) { return a.m_index == b.m_index; }

private:
    std::string m_letters = "---";
    int32_t m_index = 0;
};
