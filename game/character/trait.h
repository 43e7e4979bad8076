// Traits: the qualities characters carry, read from "traits.txt". A trait is
// a modifier in three layers: its own values apply to the character, the
// "country" layer to his country while he rules it and the "province" layer
// to the province he governs. It may unlock a combat event for him as a
// commander, exclude opposite traits and carry opinions of other traits.
//
//     brave = {
//         martial = 1
//         country = { land_morale = 0.05 }
//         combat = rally
//         opposites = { coward }
//         opinions = { coward = -10 }
//         congenital = yes
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/platform/list.h"
#include "game/character/charactermodifier.h"
#include "game/character/charactermodifierdatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScriptReader;

// The combat events a trait or title can unlock; COMBAT_NONE for none.
enum ECombatEvent : int32_t
{
    COMBAT_RALLY = 0,
    COMBAT_ENVELOPE = 1,
    COMBAT_WEDGE = 2,
    COMBAT_HOLD_GROUND = 3,
    COMBAT_FORCE_ATTACK = 4,
    COMBAT_NONE = 5,
};
constexpr int32_t COMBAT_EVENT_COUNT = 5;

// The combat event of a keyword ("rally" ... "force_attack"); COMBAT_NONE
// for any other.
int32_t GetCombatEventFromKeyword(int32_t keywordId);
// The line that tells which combat event a trait or title unlocks; empty
// for COMBAT_NONE.
std::string GetCombatEventLine(int32_t event);

struct STraitOpinion
{
    std::string name;
    int32_t index = 0; // resolved after loading
    int32_t value = 0;
};

class CTrait : public CCharacterModifier
{
public:
    CTrait(std::string key, int32_t index);

    int32_t GetIndex() const { return m_index; }
    const CNamedModifier& GetRulerModifier() const { return m_rulerModifier; }
    const CNamedModifier& GetGovernorModifier() const { return m_governorModifier; }
    int32_t GetCombatEvent() const { return m_combatEvent; }
    bool HasCombatEvent() const { return m_combatEvent != COMBAT_NONE; }
    bool IsCongenital() const { return m_congenital; }
    const std::vector<STraitOpinion>& GetOpinions() const { return m_opinions; }

    void AddOpposite(int32_t index) { m_opposites.PushBack(index); }
    // True when the other trait's index is among this trait's opposites
    // (one direction only).
    bool IsOpposite(const CTrait& other) const { return m_opposites.Contains(other.GetIndex()); }
    const CList<int32_t>& GetOpposites() const { return m_opposites; }

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The combat event, then the governor, ruler and personal layers, each
    // under its heading.
    std::string GetDescription() const override;
    // The value texts of one kind: governor layer, ruler layer, own values,
    // each only where not 0.
    std::string GetValueText(int32_t kindIndex, CFixedPoint factor) const override;

private:
    friend class CTraitDatabase;

    int32_t m_index;
    CNamedModifier m_rulerModifier;
    CNamedModifier m_governorModifier;
    int32_t m_combatEvent = COMBAT_NONE;
    std::vector<std::string> m_oppositeNames;
    std::vector<STraitOpinion> m_opinions;
    CList<int32_t> m_opposites;
    bool m_congenital = false;
};

class CNullTrait final : public CTrait
{
public:
    CNullTrait() : CTrait(std::string(), 0) {}
    bool IsValid() const override { return false; }
};

// The null trait, made on first use: entry 0 of the database and the answer
// of every failed lookup.
CTrait& GetNullTrait();

class CTraitDatabase final : public CCharacterModifierDatabase<CTrait>
{
public:
    CTraitDatabase() : CCharacterModifierDatabase(&GetNullTrait) {}

    static CTraitDatabase& GetInstance();
    // Drops the singleton (tests and shut-down).
    static void Destroy();

    // Reads the whole of "traits.txt": the null trait at index 0, one trait
    // per entry in file order, then for each trait in index order the
    // linking of its opposites and opinions and its "Trait #" setup line.
    void Load(CScriptReader& reader);

    // The trait read last under exactly this name, or the null trait.
    CTrait& GetTrait(const std::string& name) const { return GetByName(name); }
    // Indices come from saves: one outside the database gives the null trait.
    CTrait& GetTraitByIndex(int32_t index) const { return GetByIndex(index); }

private:
    void LinkOpposites(CTrait& trait);
};
