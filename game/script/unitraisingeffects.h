// Effects that put new forces on the map: one regiment of the scope's
// country, or a hostile force in the scope's province.
//
//     cavalry = 12              (a regiment placed in province 12)
//     merc_archers = this       (a mercenary regiment in the root's province)
//     create_revolt = 3         (three rebel regiments)
//     create_pirate = 1
//     spawn_horde = 2
//
// A regiment keyword raises a new army (a ship: a new navy) holding one
// regiment of the type the country uses for the keyword's category. Where
// it stands: with a real character in the scope, the scope's country
// becomes his (for the effects that follow too) and the regiment goes to
// the most civilised province he governs, the province of the unit he
// commands, or his country's capital; otherwise to the province of the id
// given, or the root's province ("this") or from-province ("from"). A
// country without the type, or a place the map does not hold (0 and negative
// ids included), raises nothing. Each regiment takes two numbers of the unit
// counter (regiment, then unit), and the new unit arrives in its province
// as any unit does, so it may fight there at once.
//
// "create_pirate" raises a pirate ship in the sea zone of the scope's
// province (a land province: the sea zone of its port; a land province
// without a port raises none); its amount only shows in its line.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CProvince;
class CSubunitType;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateUnitRaisingEffect(int32_t keyId);

// The regiment keywords.
class CUnitEffect : public CEffect
{
public:
    CUnitEffect(int32_t category, bool mercenary) : m_category(category), m_mercenary(mercenary) {}

    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // "ADD_SUB_UNIT_EFFECT" with WHERE and UNIT, then a line break; empty
    // when nothing would be raised.
    std::string GetOwnDescription(CScope& scope) const override;

    bool IsMercenary() const { return m_mercenary; }
    // The type the scope's own country raises for the category; null when
    // it has none.
    const CSubunitType* GetUnitType(const CScope& scope) const;
    // Where the regiment goes in the scope; null for nowhere.
    CProvince* FindLocation(const CScope& scope) const;

private:
    int32_t m_category;
    bool m_mercenary;
    int32_t m_amount = 0;
};

// "create_revolt": a rebel army of the size (at least 1) in the scope's
// province.
class CCreateRevoltEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};

// "create_pirate": a pirate ship off the scope's province.
class CCreatePirateEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
    // The sea zone the ship rises in; null for none.
    static CProvince* FindSeaZone(const CScope& scope);

private:
    int32_t m_amount = 0;
};

// "spawn_horde": a barbarian horde (with no horde free, a rebel army) in
// the scope's province; the amount scales its size.
class CSpawnHordeEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};
