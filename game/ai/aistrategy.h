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
#include <utility>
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
    static CAIStrategyEntry ForProvince(int32_t province, int32_t value);
    static CAIStrategyEntry ForBuilding(const std::string& building, int32_t province, int32_t value);
    static CAIStrategyEntry ForCountry(const CCountryTag& country, int32_t value);

    int32_t GetProvince() const { return m_province; }
    const std::string& GetBuilding() const { return m_building; }
    const CCountryTag& GetCountry() const { return m_country; }
    int32_t GetValue() const { return m_value; }
    void AddValue(int32_t value) { m_value += value; }
    // When the entry joined its list, counted up per strategy; not saved,
    // entries read from a block count in the order of the block.
    uint64_t GetAge() const { return m_age; }
    void SetAge(uint64_t age) { m_age = age; }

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
    uint64_t m_age = 0;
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

    // The goals the conditions of missions and decisions point at (walked
    // over them by CTrigger::CollectAIGoals). A province to gain: its entry
    // of the wanted provinces grows by the weight; nothing for a province
    // of the strategy's own country; the newest 20 entries stay.
    void AddProvinceGoal(int32_t provinceId, int32_t weight);
    // An unowned province (or one of "XXX") to colonise.
    void AddColonyGoal(int32_t provinceId, int32_t weight);
    // A country to oppose (save key antagonize): nothing for its own country
    // or a weight of 0; a new entry only for a positive weight; an entry
    // that falls to 0 or below goes; the list keeps its 7 heaviest.
    void AddHostileGoal(const CCountryTag& country, int32_t weight);
    // The same for a country to befriend (save key befriend), 4 entries.
    void AddFriendGoal(const CCountryTag& country, int32_t weight);
    // A building wanted in a province, or in any province for 0.
    void AddBuildingGoal(const std::string& building, int32_t provinceId, int32_t weight);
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
    // Puts the entry after those of a larger or equal value.
    void Place(EList list, CAIStrategyEntry entry);
    // The entry of the list that `matches`; null for none.
    template <typename TMatch>
    CAIStrategyEntry* Find(EList list, TMatch matches);
    // The entry of the list that `matches`, taken out of the list with the
    // weight added (true), or the fresh entry (false); either is placed
    // again by its caller.
    template <typename TMatch>
    std::pair<CAIStrategyEntry, bool> TakeOrMake(EList list, TMatch matches, const CAIStrategyEntry& fresh,
                                                 int32_t weight);
    void AddCountryGoal(EList list, const CCountryTag& country, int32_t weight, size_t limit);

    CCountryTag m_owner;
    CDate m_date;
    bool m_initialized = false;
    bool m_static = false;
    bool m_consolidate = true;
    std::array<std::vector<CAIStrategyEntry>, LIST_COUNT> m_lists;
    // The age the next entry gets.
    uint64_t m_nextAge = 0;
};
