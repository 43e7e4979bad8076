// A country's tag: its three letters and its index in the country database.
// Tags are compared by index; files and saves hold only the letters, which
// are looked up again (CCountryDatabase::FindTag) when read.
//
// Special tags: "---" (index 0) is the empty tag and the result of every
// failed lookup; "XXX" is the name the null country at index 0 is registered
// under; "REB", "PIR" and "BAR" are the rebels, pirates and barbarians; "B"
// followed by two digits is a country made during the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CCountry;

class CCountryTag
{
public:
    // The empty tag "---" with no country.
    CCountryTag() = default;
    // The first three characters of the letters (fewer when the text is
    // shorter) and the index, unchecked.
    CCountryTag(std::string_view letters, int32_t index) : m_letters(letters.substr(0, 3)), m_index(index) {}

    const std::string& GetLetters() const { return m_letters; }
    int32_t GetIndex() const { return m_index; }

    // "XXX", the null country.
    bool IsNull() const { return Letters() == "XXX"; }
    // A real country: a non-zero index and letters other than "XXX".
    bool IsValid() const { return m_index != 0 && !IsNull(); }
    bool IsRebel() const { return Letters() == "REB"; }
    bool IsPirate() const { return Letters() == "PIR"; }
    bool IsBarbarian() const { return Letters() == "BAR"; }
    // Valid and none of the rebels, pirates and barbarians.
    bool IsNormalCountry() const { return IsValid() && !IsRebel() && !IsPirate() && !IsBarbarian(); }
    // "B" followed by two digits: a country made during the game.
    bool IsGenerated() const
    {
        return m_letters.size() == 3 && m_letters[0] == 'B' && IsDigit(m_letters[1]) && IsDigit(m_letters[2]);
    }

    // The country at the tag's index in the country database (made on first
    // use); null when the index lies outside the database.
    CCountry* GetCountry() const;
    // The localised name and adjective cached when the database loaded
    // (generated tags: the names the game gave them); empty when the tag was
    // never registered.
    std::string GetBaseName() const;
    std::string GetAdjective() const;
    // The name the country shows: the base name, or for a generated tag the
    // game's name for it.
    std::string GetName() const;

    friend bool operator==(const CCountryTag& a, const CCountryTag& b) { return a.m_index == b.m_index; }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // The letters as a view, so that comparing them with a literal is done
    // in place.
    std::string_view Letters() const { return m_letters; }

    std::string m_letters = "---";
    int32_t m_index = 0;
};
