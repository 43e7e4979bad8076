// A country's long-term view of the world as its computer player keeps it:
// the provinces it wants to conquer, colonise or build in, and the countries
// it regards as threats, rivals, targets of hostility, friends, vassals to
// be and protégés, each with a weight. Every country holds two: the base
// strategy ("ai_hard_strategy") and the working one ("ai").
//
// This is the record with its save block; the additions, lookups and the
// recalculation come with the computer players. It is written out here in
// the header because the country (below this folder) holds, resets, writes
// and reads it.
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
    bool IsKnown() const
    {
        if (m_kind == COUNTRY)
            return m_country.GetIndex() != 0;
        const CMap* map = GetMap();
        return m_province > 0 && (map == nullptr || m_province < map->GetProvinceCount());
    }
    // What the entry names, for a log line.
    std::string Describe() const
    {
        return m_kind == COUNTRY ? "country " + m_countryText : "province " + std::to_string(m_province);
    }

    void Write(CScriptWriter& writer) const override
    {
        if (m_kind == BUILDING)
            writer.WriteString(KEYWORD_KEY, m_building);
        if (m_kind == COUNTRY)
            writer.WriteString(KEYWORD_ID, m_country.GetLetters());
        else
            writer.WriteInt(KEYWORD_ID, m_province);
        writer.WriteInt(KEYWORD_VALUE, m_value);
    }

    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        switch (keyId) {
        case KEYWORD_ID:
            if (m_kind != COUNTRY)
                reader.ReadInt(m_province);
            else if (reader.ReadString(m_countryText))
                m_country = FindCountryTag(m_countryText);
            break;
        case KEYWORD_KEY:
            if (m_kind == BUILDING)
                reader.ReadString(m_building);
            break;
        case KEYWORD_VALUE: reader.ReadInt(m_value); break;
        default: reader.SkipBlock(); break;
        }
    }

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
    CAIStrategy() : m_date(GetDefines().GetStartDate()) {}

    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    // The day of the last recalculation.
    const CDate& GetDate() const { return m_date; }
    bool IsInitialized() const { return m_initialized; }
    bool IsStatic() const { return m_static; }
    bool IsConsolidating() const { return m_consolidate; }

    const std::vector<CAIStrategyEntry>& GetEntries(EList list) const { return m_lists[list]; }
    // Every entry of every list goes; the flags and the date stay.
    void Clear()
    {
        for (auto& list : m_lists)
            list.clear();
    }

    void Write(CScriptWriter& writer) const override
    {
        writer.WriteBool(KEYWORD_INITIALIZED, m_initialized);
        writer.WriteBool(KEYWORD_CONSOLIDATE, m_consolidate);
        writer.WriteString(KEYWORD_DATE, m_date.ToString());
        writer.WriteBool(KEYWORD_STATIC, m_static);
        for (int32_t list = 0; list < LIST_COUNT; ++list)
            for (const CAIStrategyEntry& entry : m_lists[static_cast<size_t>(list)])
                writer.WriteObject(LIST_KEYS[static_cast<size_t>(list)], entry);
    }

    // An entry naming no province or country of the game is logged and
    // dropped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        switch (keyId) {
        case KEYWORD_INITIALIZED: reader.ReadBool(m_initialized); return;
        case KEYWORD_CONSOLIDATE: reader.ReadBool(m_consolidate); return;
        case KEYWORD_DATE: ReadDate(reader, m_date); return;
        case KEYWORD_STATIC: reader.ReadBool(m_static); return;
        default: break;
        }
        const auto key = std::find(LIST_KEYS.begin(), LIST_KEYS.end(), keyId);
        if (key == LIST_KEYS.end()) {
            reader.SkipBlock();
            return;
        }
        const auto list = static_cast<size_t>(key - LIST_KEYS.begin());
        CAIStrategyEntry entry(KindOf(list));
        if (!ReadObjectBlock(reader, entry))
            return;
        if (!entry.IsKnown()) {
            std::optional<CLogEntry> log;
            OpenLogEntry(log, "ai_strategy", __LINE__, LOG_ERROR)
                << "AI strategy of " << m_owner.GetLetters() << " names no " << entry.Describe() << std::endl;
            return;
        }
        std::vector<CAIStrategyEntry>& entries = m_lists[list];
        const auto after = std::upper_bound(entries.begin(), entries.end(), entry.GetValue(),
                                            [](int32_t value, const CAIStrategyEntry& held) {
                                                return value > held.GetValue();
                                            });
        entries.insert(after, entry);
    }

private:
    static constexpr std::array<int32_t, LIST_COUNT> LIST_KEYS = {
        KEYWORD_COLONIZE_PROV, KEYWORD_CONQUER_PROV, KEYWORD_BUILDING_PROV, KEYWORD_THREAT, KEYWORD_ANTAGONIZE,
        KEYWORD_BEFRIEND,      KEYWORD_PROTECT,      KEYWORD_RIVAL,         KEYWORD_VASSAL};

    static CAIStrategyEntry::EKind KindOf(size_t list)
    {
        if (list == BUILDINGS)
            return CAIStrategyEntry::BUILDING;
        return list == COLONISATION || list == CONQUEST ? CAIStrategyEntry::PROVINCE : CAIStrategyEntry::COUNTRY;
    }

    CCountryTag m_owner;
    CDate m_date;
    bool m_initialized = false;
    bool m_static = false;
    bool m_consolidate = true;
    std::array<std::vector<CAIStrategyEntry>, LIST_COUNT> m_lists;
};
