// The game's tunable constants, read once at start-up from "defines.txt" of
// the common folder: the start and end dates of a game and six lists of
// fixed-point values (character, economy, military, diplomacy, country and
// trade). The values carry no names: each is known by its section and its
// position, and the rules that read one say what it means. The lists have
// fixed lengths; a file may set fewer values (the rest keep their defaults)
// but never more.
//
//     start_date = 474.1.1
//     military = { 1000 0.1 0.01 4 1 ... }
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class CDefines final : public CPersistent
{
public:
    static constexpr int32_t CHARACTER_COUNT = 30;
    static constexpr int32_t ECONOMY_COUNT = 3;
    static constexpr int32_t MILITARY_COUNT = 53;
    static constexpr int32_t DIPLOMACY_COUNT = 5;
    static constexpr int32_t COUNTRY_COUNT = 53;
    static constexpr int32_t TRADE_COUNT = 7;

    // Every default; both dates 1.1.1.
    CDefines();

    // Reads the file at the path over the defaults. Throws CFileException
    // when the file cannot be opened.
    void Load(const std::string& path);

    // The value at a position of a section. A position outside the section
    // gives 0 and an error line: callers only ask for positions the rules
    // name. Inline: the rules read defines in their inner loops.
    CFixedPoint GetCharacter(int32_t index) const { return ValueAt(m_character, index, "character"); }
    CFixedPoint GetEconomy(int32_t index) const { return ValueAt(m_economy, index, "economy"); }
    CFixedPoint GetMilitary(int32_t index) const { return ValueAt(m_military, index, "military"); }
    CFixedPoint GetDiplomacy(int32_t index) const { return ValueAt(m_diplomacy, index, "diplomacy"); }
    CFixedPoint GetCountry(int32_t index) const { return ValueAt(m_country, index, "country"); }
    CFixedPoint GetTrade(int32_t index) const { return ValueAt(m_trade, index, "trade"); }

    const CDate& GetStartDate() const { return m_startDate; }
    const CDate& GetEndDate() const { return m_endDate; }

    // "start_date" and "end_date" parse their date (an unreadable one keeps
    // the date); the six sections read their lists of numbers. Other keys
    // are skipped without an error.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    // The value at the position, or ReportMissing's for one outside the list.
    static CFixedPoint ValueAt(const std::vector<CFixedPoint>& values, int32_t index, const char* section)
    {
        if (index >= 0 && static_cast<size_t>(index) < values.size()) [[likely]]
            return values[static_cast<size_t>(index)];
        return ReportMissing(index, section);
    }
    // The error line of a position outside its section; 0.
    [[gnu::noinline]] static CFixedPoint ReportMissing(int32_t index, const char* section);

    CDate m_startDate;
    CDate m_endDate;
    std::vector<CFixedPoint> m_character;
    std::vector<CFixedPoint> m_economy;
    std::vector<CFixedPoint> m_military;
    std::vector<CFixedPoint> m_diplomacy;
    std::vector<CFixedPoint> m_country;
    std::vector<CFixedPoint> m_trade;
};

// The defines, made with their defaults on first use.
CDefines& GetDefines();
// Deletes the defines at shut-down; the next GetDefines makes new ones.
void DestroyDefines();

// Reads the block of bare numbers that is the reader's current value into
// positions 0, 1, 2 ... of `values`, up to and including the closing "}" (or
// the end of input). A token that is not a number stores 0; numbers beyond
// the list's length are read and dropped, so the list never changes its
// length. A value that is not a block is malformed and reads nothing.
void ReadNumberList(CScriptReader& reader, std::vector<CFixedPoint>& values);
