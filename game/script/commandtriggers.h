// Conditions on the character of the scope as a holder of power: whether he
// commands a unit, an army or a navy, whether he rules or stands first in
// his country's line of heirs, and how many cohorts (the mercenaries among
// them) follow him personally.
//
//     success = { is_general = yes }
//     trigger = { is_ruler = no is_primary_heir = yes }
//     trigger = { num_of_loyal_cohorts = 3 }
//
// Each is false in a scope without a real character (the null character),
// whatever its value, so "no" does not pass either; only the count of loyal
// mercenaries falls back to the scope's province, counting the loyal
// mercenaries of every unit standing there. The counts hold from the value
// on (at least the value).
//
// Walked over an objective's conditions (CollectCharacterAmbitions), the
// conditions on a command mark the pursuing character as seeking an office,
// and the condition on rule as seeking rule and an office, wherever the
// condition, as placed under its "not" blocks, asks for it.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/charactertriggers.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CScope;

// The yes/no conditions (CCharacterBoolTrigger).

// "in_command": whether his post is the command of a unit.
class CInCommandTrigger final : public CCharacterBoolTrigger
{
public:
    // When the condition, as placed, asks for a command: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_COMMANDER" : "IS_NOT_COMMANDER"; }
};

// "is_general": whether he commands an army that still exists.
class CIsGeneralTrigger final : public CCharacterBoolTrigger
{
public:
    // When the condition, as placed, asks for a command: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_GENERAL" : "IS_NOT_GENERAL"; }
};

// "is_admiral": whether he commands a navy that still exists.
class CIsAdmiralTrigger final : public CCharacterBoolTrigger
{
public:
    // When the condition, as placed, asks for a command: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_ADMIRAL" : "IS_NOT_ADMIRAL"; }
};

// "is_ruler": whether he rules a country.
class CIsRulerTrigger final : public CCharacterBoolTrigger
{
public:
    // When the condition, as placed, asks for rule: he seeks rule and an
    // office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_RULER" : "IS_NOT_RULER"; }
};

// "is_primary_heir": whether he heads the list of heirs of the country he
// acts for: the one holding him while he is a prisoner, else his post's,
// else his own. A prisoner held abroad is thus measured against his
// captor's heirs, not those of his prisoner home.
class CIsPrimaryHeirTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_CURRENT_HEIR" : "IS_NOT_CURRENT_HEIR"; }
};

// "num_of_loyal_cohorts": the regiments and ships whose soldiers follow him.
class CNumOfLoyalCohortsTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Loyal cohorts are nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// "num_of_loyal_merc_cohorts": the mercenaries among the cohorts that follow
// him. Without a real character: the mercenaries following anyone in the
// units of the scope's province, whoever owns them; 0 without a province.
class CNumOfLoyalMercCohortsTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // The loyal mercenaries counted in the scope.
    static int32_t CountLoyalMercenaries(const CScope& scope);
};

// The node of a command, rule or cohort condition keyword; null for any
// other key.
std::unique_ptr<CTrigger> CreateCommandTrigger(int32_t keyId);
