// Effects that move a character or an army between commands and countries:
//
//     move_character = CAR       (or this, from, civil_war_faction)
//     remove_from_unit = yes
//     assign_to_unit = 12        (or this, from)
//     change_unit_allegiance = from
//
// Commands are given and taken through the unit (CUnit::SetLeader): a new
// leader gets the unit's post, a leader removed loses it with his post's
// title. Nothing happens to the shared null character, and a country tag
// that names no country ("---", "XXX") receives nobody and no unit.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CUnit;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateCharacterUnitEffect(int32_t keyId);

// The unit the character commands; null when his post is no command or its
// unit is gone.
CUnit* GetCommandedUnit(const CCharacter& character);

// "move_character": the scope's character goes to the country's court,
// unless he has once ruled his own.
class CMoveCharacterEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCountryValue(value, m_target); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    CCountryTag m_target;
};

// "remove_from_unit": the unit he commands loses its leader.
class CRemoveFromUnitEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};

// "assign_to_unit": a character takes the command of a leaderless unit:
// the one with the most subunits in the province of the id, else among the
// units "this" or "from" name.
class CAssignToUnitEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
    // The unit handed out; null for none.
    CUnit* FindTargetUnit(const CScope& scope) const;

private:
    // Who takes the command.
    CCharacter* ChooseLeader(const CScope& scope) const;
    int32_t m_amount = 0;
};

// "change_unit_allegiance": the scope's unit goes to the country, its
// commander with it.
class CChangeUnitAllegianceEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCountryValue(value, m_target); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
    // The commanded unit of the scope's character; else the first unit in
    // the scope's province of the province's owner; else one of the scope's
    // country drawn from the scope's generator; null for none.
    CUnit* FindScopeUnit(CScope& scope) const;

private:
    CCountryTag m_target;
};
