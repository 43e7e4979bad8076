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
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CCountry;

namespace countrytag_detail
{
// The country database's countries by index, which GetCountry reads without
// a call: the database renews it whenever its list changes and empties it
// when it goes. Empty while no database exists.
extern constinit std::span<const std::unique_ptr<CCountry>> g_countries;
} // namespace countrytag_detail

class CCountryTag
{
public:
    // The empty tag "---" with no country.
    CCountryTag() = default;
    // The first three characters of the letters (fewer when the text is
    // shorter) and the index, unchecked.
    CCountryTag(std::string_view letters, int32_t index) : m_index(index)
    {
        letters = letters.substr(0, 3);
        letters.copy(m_letters, letters.size());
        m_size = static_cast<uint8_t>(letters.size());
        m_kind = KindOf(letters);
    }

    // The letters are held in place, so that a tag is copied as plain bytes.
    std::string GetLetters() const { return std::string(m_letters, m_size); }
    int32_t GetIndex() const { return m_index; }

    // "XXX", the null country.
    bool IsNull() const { return m_kind == KIND_NULL; }
    // A real country: a non-zero index and letters other than "XXX".
    bool IsValid() const { return m_index != 0 && !IsNull(); }
    bool IsRebel() const { return m_kind == KIND_REBEL; }
    bool IsPirate() const { return m_kind == KIND_PIRATE; }
    bool IsBarbarian() const { return m_kind == KIND_BARBARIAN; }
    // Valid and none of the rebels, pirates and barbarians.
    bool IsNormalCountry() const { return m_index != 0 && m_kind == KIND_OTHER; }
    // "B" followed by two digits: a country made during the game.
    bool IsGenerated() const
    {
        return m_size == 3 && m_letters[0] == 'B' && IsDigit(m_letters[1]) && IsDigit(m_letters[2]);
    }

    // The country at the tag's index in the country database (made on first
    // use); null when the index lies outside the database.
    CCountry* GetCountry() const
    {
        const std::span<const std::unique_ptr<CCountry>> countries = countrytag_detail::g_countries;
        if (static_cast<uint32_t>(m_index) < countries.size())
            return countries[static_cast<uint32_t>(m_index)].get();
        return FindCountry();
    }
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
    // The special tags, told apart once when the tag is made: they are asked
    // about far more often than tags are made.
    enum EKind : uint8_t
    {
        KIND_OTHER,
        KIND_NULL,
        KIND_REBEL,
        KIND_PIRATE,
        KIND_BARBARIAN,
    };
    static EKind KindOf(std::string_view letters)
    {
        if (letters == "XXX")
            return KIND_NULL;
        if (letters == "REB")
            return KIND_REBEL;
        if (letters == "PIR")
            return KIND_PIRATE;
        return letters == "BAR" ? KIND_BARBARIAN : KIND_OTHER;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // GetCountry through the database, which it makes when none exists.
    CCountry* FindCountry() const;

    char m_letters[3] = {'-', '-', '-'};
    uint8_t m_size = 3;
    EKind m_kind = KIND_OTHER;
    int32_t m_index = 0;
};
