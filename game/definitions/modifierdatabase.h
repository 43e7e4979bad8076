// The named modifiers of "static_modifiers.txt" and "event_modifiers.txt":
// one database, read at start-up (the static file first), that keeps every
// entry in load order and by name. Game rules apply the static entries by
// fixed rules (every province, a country at war, a difficulty level ...)
// through 75 named slots resolved after each file; scripts and game actions
// apply entries of either file by name. An entry of the event file with the
// name of a static entry takes over the name and the slot.
//
//     war = {
//         global_revolt_risk = 1
//         stability_cost_modifier = 0.25
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "game/definitions/namehash.h"
#include "game/definitions/staticmodifier.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CScriptReader;

// The named slots, in their fixed order; each holds the entry of the same
// name (the enumerator in lower case, "GIVE_FREE_HANDSTITLE" as written).
enum ENamedModifier : int32_t
{
    NAMED_SAME_CULTURE_GROUP = 0,
    NAMED_NON_ACCEPTED_CULTURE,
    NAMED_SAME_RELIGION_GROUP,
    NAMED_DIFFERENT_RELIGION,
    NAMED_OVERSEAS,
    NAMED_TROPICAL,
    NAMED_COASTAL,
    NAMED_NON_COASTAL,
    NAMED_COASTAL_SEA,
    NAMED_NO_ADJACENT_CONTROLLED,
    NAMED_LOOTED,
    NAMED_UNDER_SIEGE,
    NAMED_OCCUPIED,
    NAMED_MILD_WINTER,
    NAMED_NORMAL_WINTER,
    NAMED_SEVERE_WINTER,
    NAMED_OUT_OF_SUPPLY,
    NAMED_BLOCKADED,
    NAMED_LAND_PROVINCE,
    NAMED_SEA_ZONE,
    NAMED_MANPOWER,
    NAMED_NATIONALISM,
    NAMED_REVOLT_RISK,
    NAMED_CITY_POPULATION,
    NAMED_CORE,
    NAMED_CITY,
    NAMED_CIVILIZATION_VALUE,
    NAMED_NO_GOVERNOR,
    NAMED_CORRUPTION,
    NAMED_GIVE_FREE_HANDSTITLE,
    NAMED_REGIONAL_TROOPS,
    NAMED_WAR,
    NAMED_PEACE,
    NAMED_WAR_EXHAUSTION,
    NAMED_BADBOY,
    NAMED_TYRANNY,
    NAMED_STABILITY,
    NAMED_NEGATIVE_STABILITY,
    NAMED_POSITIVE_STABILITY,
    NAMED_LAND_MAINTENANCE,
    NAMED_NAVAL_MAINTENANCE,
    NAMED_BASE_VALUES,
    NAMED_PROVINCE_BASE_VALUES,
    NAMED_VERY_EASY_PLAYER,
    NAMED_EASY_PLAYER,
    NAMED_HARD_PLAYER,
    NAMED_VERY_HARD_PLAYER,
    NAMED_VERY_EASY_AI,
    NAMED_EASY_AI,
    NAMED_HARD_AI,
    NAMED_VERY_HARD_AI,
    NAMED_BARBARIAN_POWER,
    NAMED_RULER_PARTY_MILITARY,
    NAMED_RULER_PARTY_MERCANTILE,
    NAMED_RULER_PARTY_RELIGIOUS,
    NAMED_RULER_PARTY_CIVIC,
    NAMED_RULER_PARTY_POPULIST,
    NAMED_RULER_POPULARITY_MOD,
    NAMED_RULER_UNPOPULARITY_MOD,
    NAMED_LOYAL_COHORTS,
    NAMED_SAME_FAMILY_AS_RULER,
    NAMED_FRIEND_OF_RULER,
    NAMED_RIVAL_OF_RULER,
    NAMED_SAME_PARTY_AS_RULER,
    NAMED_NOT_FROM_RULER_PARTY,
    NAMED_HAS_HOLDINGS_MOD,
    NAMED_CHARACTER_WEALTH_MOD,
    NAMED_UNEMPLOYED_ADULT_MALE,
    NAMED_CORE_GOVERNOR,
    NAMED_BORDER_GOVERNOR,
    NAMED_IGNORED_COURTIER_OBJECTIVE,
    NAMED_PRETENDER_MODIFIER,
    NAMED_STATIC_CHARISMA_MOD,
    NAMED_STATIC_FINESSE_MOD,
    NAMED_STATIC_MARTIAL_MOD
};
constexpr int32_t NAMED_MODIFIER_COUNT = 75;

// The entry name of a named slot; the empty string for any other value.
std::string GetNamedModifierName(int32_t slot);

class CModifierDatabase
{
public:
    // Empty: no entries, every slot null, no technology levels.
    CModifierDatabase() = default;
    ~CModifierDatabase() = default;

    CModifierDatabase(const CModifierDatabase&) = delete;
    CModifierDatabase& operator=(const CModifierDatabase&) = delete;

    // Reads every entry "name = { ... }" of one file into the database, logs
    // every entry loaded so far on the setup channel, resolves the named
    // slots and appends to the technology levels the entry named after each
    // technology followed by "_level" (null where there is none), in
    // technology index order. A top-level statement without a block is
    // logged and skipped.
    void LoadStaticModifiers(CScriptReader& reader, std::span<const std::string> technologyNames);

    // The entry read last under exactly this name; null when there is none.
    CStaticModifier* GetModifier(const std::string& name) const;
    // The entry of a named slot; null when the files have no entry of its
    // name or for a slot outside the table.
    CStaticModifier* GetNamedModifier(int32_t slot) const;
    // The level entry of a technology; null for a technology without one
    // and for an index outside the list.
    CStaticModifier* GetTechnologyLevelModifier(int32_t technologyIndex) const;
    // Every entry in load order.
    const std::vector<CStaticModifier*>& GetModifiers() const { return m_loadOrder; }

private:
    CNameHash<CStaticModifier> m_names;
    std::vector<std::unique_ptr<CStaticModifier>> m_owned;
    std::vector<CStaticModifier*> m_loadOrder;
    std::array<CStaticModifier*, NAMED_MODIFIER_COUNT> m_namedSlots{};
    std::vector<CStaticModifier*> m_technologyLevels;
};

// The database, made empty on first use.
CModifierDatabase& GetModifierDatabase();
// Deletes the database and every entry (shut-down).
void DestroyModifierDatabase();
// The entry that the ruling party 0 to 4 (military, mercantile, religious,
// civic, populist) adds to its country; null for any other index.
CStaticModifier* GetPartyStaticModifier(int32_t party);
