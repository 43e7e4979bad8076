/*
 * Reads script entries into owned static modifiers and hands out raw pointers to them by name, by
 * fixed slot or by technology index. One pass of LoadStaticModifiers first stores and indexes the
 * entries, then fills the slots and technology levels through the name lookup, so both see the
 * whole file. The lookups give null until a load has run, and DestroyModifierDatabase ends the
 * life of every pointer handed out.
 */
#include "game/definitions/modifierdatabase.h"

#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"

namespace
{
constinit CSingletonOwner<CModifierDatabase> g_modifierDatabase;

// Position is the slot number, so this order must match ENamedModifier; slot 52 is
// "ruler_party_military" in both.
constexpr std::array<const char*, NAMED_MODIFIER_COUNT> kNamedModifierNames = {
    "same_culture_group", "non_accepted_culture", "same_religion_group", "different_religion", "overseas",
    "tropical", "coastal", "non_coastal", "coastal_sea", "no_adjacent_controlled", "looted", "under_siege",
    "occupied", "mild_winter", "normal_winter", "severe_winter", "out_of_supply", "blockaded",
    "land_province", "sea_zone", "manpower", "nationalism", "revolt_risk", "city_population", "core", "city",
    "civilization_value", "no_governor", "corruption", "GIVE_FREE_HANDSTITLE", "regional_troops", "war",
    "peace", "war_exhaustion", "badboy", "tyranny", "stability", "negative_stability", "positive_stability",
    "land_maintenance", "naval_maintenance", "base_values", "province_base_values", "very_easy_player",
    "easy_player", "hard_player", "very_hard_player", "very_easy_ai", "easy_ai", "hard_ai", "very_hard_ai",
    "barbarian_power", "ruler_party_military", "ruler_party_mercantile", "ruler_party_religious",
    "ruler_party_civic", "ruler_party_populist", "ruler_popularity_mod", "ruler_unpopularity_mod",
    "loyal_cohorts", "same_family_as_ruler", "friend_of_ruler", "rival_of_ruler", "same_party_as_ruler",
    "not_from_ruler_party", "has_holdings_mod", "character_wealth_mod", "unemployed_adult_male",
    "core_governor", "border_governor", "ignored_courtier_objective", "pretender_modifier",
    "static_charisma_mod", "static_finesse_mod", "static_martial_mod",
};

// Null stands both for an index outside the list and for a null element, so callers can't tell the
// two apart.
template <typename T>
T* At(const std::vector<T*>& values, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= values.size())
        return nullptr;
    return values[static_cast<size_t>(index)];
}
} // namespace

std::string GetNamedModifierName(int32_t slot)
{
    if (slot < 0 || slot >= NAMED_MODIFIER_COUNT)
        return std::string();
    return kNamedModifierNames[static_cast<size_t>(slot)];
}

void CModifierDatabase::LoadStaticModifiers(CScriptReader& reader, std::span<const std::string> technologyNames)
{
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        // The loop ends only because a refused statement has already been read past.
        if (!ReadEntryStatement(reader))
            continue;
        auto modifier = std::make_unique<CStaticModifier>(reader.GetKey().GetText());
        // Taken before the move below, which leaves `modifier` null. The object itself stays put
        // when m_owned grows.
        CStaticModifier& entry = *modifier;
        m_owned.push_back(std::move(modifier));
        m_names.Add(entry.GetKey(), entry);
        m_loadOrder.push_back(&entry);
        entry.ReadBlock(reader);
    }

    // Starts at 0 on each call: after files of 80 and 20 entries, the second call logs 0 to 99.
    for (size_t i = 0; i < m_loadOrder.size(); ++i)
        LogDatabaseEntry("StaticModifier #", static_cast<int32_t>(i), m_loadOrder[i]->GetKey(),
                         m_loadOrder[i]->GetName());

    // Every slot is looked up again, so a later entry of the same name replaces the pointer from
    // an earlier call.
    for (size_t slot = 0; slot < m_namedSlots.size(); ++slot)
        m_namedSlots[slot] = GetModifier(kNamedModifierNames[slot]);

    // Appended, not looked up again: names passed in a second call get indexes after those of the
    // first.
    for (const std::string& technology : technologyNames)
        m_technologyLevels.push_back(GetModifier(technology + "_level"));
}

CStaticModifier* CModifierDatabase::GetModifier(const std::string& name) const
{
    return m_names.Find(name);
}

CStaticModifier* CModifierDatabase::GetNamedModifier(int32_t slot) const
{
    if (slot < 0 || slot >= NAMED_MODIFIER_COUNT)
        return nullptr;
    return m_namedSlots[static_cast<size_t>(slot)];
}

CStaticModifier* CModifierDatabase::GetTechnologyLevelModifier(int32_t technologyIndex) const
{
    return At(m_technologyLevels, technologyIndex);
}

CModifierDatabase& GetModifierDatabase()
{
    return g_modifierDatabase.Get();
}

void DestroyModifierDatabase()
{
    g_modifierDatabase.Destroy();
}

CStaticModifier* GetPartyStaticModifier(int32_t party)
{
    // Without this check party 5 would reach slot 57, "ruler_popularity_mod", and -1 would reach
    // slot 51, "barbarian_power".
    if (party < 0 || party > 4)
        return nullptr;
    return GetModifierDatabase().GetNamedModifier(NAMED_RULER_PARTY_MILITARY + party);
}
