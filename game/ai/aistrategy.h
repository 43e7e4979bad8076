// A country's long-term view of the world as its computer player keeps it:
// the provinces it wants to conquer, colonise or build in, and the countries
// it regards as threats, rivals, targets of hostility, friends, vassals to
// be and protégés, each with a weight. Every country holds two: the base
// strategy ("ai_hard_strategy") and the working one ("ai").
//
// This is the record with its save block; the additions, lookups and the
// recalculation come with the computer players. The country holds, resets,
// writes and reads it.
//
//     initialized=no
//     consolidate=yes
//     date="480.1.1"
//     static=no
//     conquer_prov={
//         id=12
//         value=40
//     }
//     rival={
//         id="EAS"
//         value=25
//     }
//
// Each list is kept by value, largest first; an entry goes after those of
// equal value, so a written block reads back in its own order.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/log.h"
#include "engine/script/date.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/country/countrytag.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/defines.h"
#include "game/map/map.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One weighted entry of a strategy list: a province (conquest,
// colonisation), a building in a province, or a country.
class CAIStrategyEntry final : public CPersistent
{
public:
    enum EKind
    {
        PROVINCE,
        BUILDING,
        COUNTRY,
    };

    explicit CAIStrategyEntry(EKind kind) : m_kind(kind) {}

    int32_t GetProvince() const { return m_province; }
    const std::string& GetBuilding() const { return m_building; }
    const CCountryTag& GetCountry() const { return m_country; }
    int32_t GetValue() const { return m_value; }

    // The province, building or country the entry names is one the game
    // holds.
    bool IsKnown() const;
    // What the entry names, for a log line.
    std::string Describe() const;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    EKind m_kind;
    int32_t m_province = 0;
    std::string m_building;
    CCountryTag m_country;
    std::string m_countryText;
    int32_t m_value = 0;
};

class CAIStrategy final : public CPersistent
{
public:
    // The lists in the order of the save block.
    enum EList
    {
        COLONISATION,
        CONQUEST,
        BUILDINGS,
        THREATS,
        HOSTILITY,
        FRIENDS,
        PROTEGES,
        RIVALS,
        VASSALS,
        LIST_COUNT,
    };

    // No entries, not initialised, consolidating, dated at the defines' start.
    CAIStrategy();

    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    // The day of the last recalculation.
    const CDate& GetDate() const { return m_date; }
    bool IsInitialized() const { return m_initialized; }
    bool IsStatic() const { return m_static; }
    bool IsConsolidating() const { return m_consolidate; }

    const std::vector<CAIStrategyEntry>& GetEntries(EList list) const { return m_lists[list]; }
    // Every entry of every list goes; the flags and the date stay.
    void Clear();

    void Write(CScriptWriter& writer) const override;
    // An entry naming no province or country of the game is logged and
    // dropped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    static constexpr std::array<int32_t, LIST_COUNT> LIST_KEYS = {
        KEYWORD_COLONIZE_PROV, KEYWORD_CONQUER_PROV, KEYWORD_BUILDING_PROV, KEYWORD_THREAT, KEYWORD_ANTAGONIZE,
        KEYWORD_BEFRIEND,      KEYWORD_PROTECT,      KEYWORD_RIVAL,         KEYWORD_VASSAL};

    static CAIStrategyEntry::EKind KindOf(size_t list);

    CCountryTag m_owner;
    CDate m_date;
    bool m_initialized = false;
    bool m_static = false;
    bool m_consolidate = true;
    std::array<std::vector<CAIStrategyEntry>, LIST_COUNT> m_lists;
};
