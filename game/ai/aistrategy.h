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
#include "game/map/economystamp.h"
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

class CCountry;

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

    // Additions; an amount of 0 does nothing, and an entry whose value
    // falls below 1 goes. A list over its cap loses its smallest entries.
    // The goals the conditions of missions and decisions point at are
    // walked over them by CTrigger::CollectAIGoals.
    // A province to conquer: never one of the owner's own; 20 entries.
    void AddConquestProvince(int32_t provinceId, int32_t amount);
    // An unowned province (or one of "XXX") to colonise.
    void AddColonisationProvince(int32_t provinceId, int32_t amount);
    // A building wanted in a province, or in any province for 0.
    void AddBuildingProvince(const std::string& building, int32_t provinceId, int32_t amount);
    // Countries, never the owner: threats without cap, rivals 4, hostility
    // targets (save key antagonize) 7, friends (befriend) 4, vassals to be
    // 10, protégés (protect) 4.
    void AddThreat(const CCountryTag& country, int32_t amount);
    void AddRival(const CCountryTag& country, int32_t amount);
    void AddHostilityTarget(const CCountryTag& country, int32_t amount);
    void AddFriend(const CCountryTag& country, int32_t amount);
    void AddVassalTarget(const CCountryTag& country, int32_t amount);
    void AddProtege(const CCountryTag& country, int32_t amount);

    // Lookups: the value of the entry, 0 for none.
    int32_t GetThreat(const CCountryTag& country) const { return CountryValue(THREATS, country); }
    int32_t GetRival(const CCountryTag& country) const { return CountryValue(RIVALS, country); }
    int32_t GetHostilityTarget(const CCountryTag& country) const { return CountryValue(HOSTILITY, country); }
    int32_t GetFriend(const CCountryTag& country) const { return CountryValue(FRIENDS, country); }
    int32_t GetVassalTarget(const CCountryTag& country) const { return CountryValue(VASSALS, country); }
    int32_t GetProtege(const CCountryTag& country) const { return CountryValue(PROTEGES, country); }
    int32_t GetConquestValue(int32_t provinceId) const;
    int32_t GetBuildingValue(const std::string& building, int32_t provinceId) const;
    // The conquest entries of provinces the target owns and the target or
    // the owner controls; the target's capital only with the flag; with
    // coresOnly, a province the owner does not control must be its core.
    // Appended to `out` by value.
    void CollectConquestProvinces(const CCountryTag& target, std::vector<CAIStrategyEntry>& out, bool coresOnly,
                                  bool withCapital) const;
    // The sum of those values; without the flag the capital counts when
    // the target is the owner's offspring, small (diplomacy define 4) or at
    // war with the owner.
    int32_t GetConquestValueAgainst(const CCountryTag& target, bool coresOnly, bool withCapital) const;

    // Every entry of the other strategy through the additions.
    void AddStrategy(const CAIStrategy& other);
    // Rebuilds the working strategy from the base strategy, the mission, the
    // decisions within reach and the world; draws no random number. Only a
    // normal existing country with a home territory is recalculated.
    void Recalculate();
    // The monthly judgement whether the country should set its house in
    // order before it wars.
    void UpdateConsolidate();
    void SetStatic(bool value) { m_static = value; }
    // Scales a country list whose first value passes the cap: the first
    // becomes the cap, every other is divided by the same ratio and
    // rounded; entries stay, even at 0, in their order.
    void Normalize(EList list, int32_t cap);

    // What the army-building plan and the economy agent ask.
    int32_t GetWantedRegiments() const;
    int32_t GetWantedShips() const;
    bool IsStabilityBoostDue() const;
    bool IsUpkeepLow() const;
    bool HoldsBackArmy() const;
    bool HoldsBackFleet() const;
    bool HoldsBackBuilding() const;

    // Sums over the provinces that the country of this strategy owns, which
    // the recalculations of every strategy weigh: the manpower of those it
    // also controls, in thousandths, and their whole people. Kept while the
    // country's economy revision (CProvince::GetCountryEconomyRevision)
    // stays below the revision they were summed at.
    int64_t GetHeldManpower(const CCountry& country) const { return KeepOwnedSums(country, HELD_MANPOWER); }
    int64_t GetWholePeople(const CCountry& country) const { return KeepOwnedSums(country, WHOLE_PEOPLE); }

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

    static constexpr size_t CONQUEST_CAP = 20;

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
    void AddCountryEntry(EList list, const CCountryTag& country, int32_t amount, size_t cap);
    // Without mayBeListed the caller knows the list holds no entry of the
    // province, and it is not looked for.
    void AddProvinceEntry(EList list, int32_t provinceId, int32_t amount, size_t cap, bool mayBeListed = true);
    // The value of the country list's first entry of the country, 0 for
    // none: from the index kept beside the list.
    int32_t CountryValue(EList list, const CCountryTag& country) const
    {
        const std::vector<int32_t>& values = m_countryIndex[list].values;
        const auto index = static_cast<size_t>(country.GetIndex());
        if (index < values.size())
            return values[index];
        return country.GetIndex() < 0 ? SearchCountryValue(list, country) : 0;
    }
    // The same by a walk of the list.
    int32_t SearchCountryValue(EList list, const CCountryTag& country) const;
    // Sets the country list's values by tag index anew from its entries;
    // called after every change of a country list.
    void IndexCountries(EList list);
    // The strategy's country; null for none.
    CCountry* GetOwnerCountry() const;

    // The recalculation's steps.
    void Rebuild();
    void ComputeConquestProvinces();
    void ComputeThreats(const std::vector<CCountry*>& candidates);
    void ComputeHostilityAndRivals(const std::vector<CCountry*>& candidates);
    void ComputeFriends(const std::vector<CCountry*>& candidates);
    void ComputeProteges(const std::vector<CCountry*>& candidates);
    // Whether the conquest entry's province passes CollectConquestProvinces'
    // tests but the capital's.
    bool IsConquestAgainst(const CAIStrategyEntry& entry, const CCountryTag& target, bool coresOnly) const;

    // Each sum is kept apart: a pass that ranks every country by its people
    // asks no province for its manpower.
    enum EOwnedSum
    {
        HELD_MANPOWER,
        WHOLE_PEOPLE,
        OWNED_SUM_COUNT,
    };
    struct SOwnedSum
    {
        const CCountry* country = nullptr;
        CCountryEconomyStamp stamp;
        int64_t value = 0;
    };
    int64_t KeepOwnedSums(const CCountry& country, EOwnedSum which) const;

    CCountryTag m_owner;
    CDate m_date;
    bool m_initialized = false;
    bool m_static = false;
    bool m_consolidate = true;
    std::array<std::vector<CAIStrategyEntry>, LIST_COUNT> m_lists;
    // For each country list, by tag index, the value of the first entry of
    // that country (0 for none), and the tag indices set.
    struct SCountryIndex
    {
        std::vector<int32_t> values;
        std::vector<int32_t> set;
    };
    std::array<SCountryIndex, LIST_COUNT> m_countryIndex;
    // The age the next entry gets.
    uint64_t m_nextAge = 0;
    mutable std::array<SOwnedSum, OWNED_SUM_COUNT> m_ownedSums;
};
