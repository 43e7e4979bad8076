// Conditions on a culture, a culture group or a religion of the scope: the
// primary culture of its country (or its province's culture), the culture
// group of its country, the religion of its province, character or
// country, and the culture of its character. Each compares with a named
// culture, group or religion, or, for the value "this", with that of the
// root scope, and for "from" with the root scope's "from" side.
//
//     trigger = { primary_culture = roman culture_group = latin }
//     limit = { religion = this character_culture = from }
//
// Cultures, groups and religions are the shared objects of the game
// definitions and are compared by identity. A name that names nothing gives
// the null culture or the null group (which then matches only what has
// them), or no religion (which matches nothing and shows no line). A side
// of a scope that has no province, or whose character is the null
// character, is passed over for the next: a province's culture or religion
// first, then a real character's, then the country's.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/statetriggers.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCulture;
class CCultureGroup;
class CReligion;

// The two culture kinds compare with the operand: for "this" the culture of
// the root scope (its province's, else its real character's, else its
// country's primary culture), for "from" that of the root scope's
// from-province, else of the scope's own real from-character, else the
// primary culture of the root scope's from-country; else the value's
// culture. Their line names the operand.

// "primary_culture": the culture of the scope's province, or without one
// the primary culture of the scope's country, is the operand.
class CPrimaryCultureTrigger final : public CTriggerCulture
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "character_culture": the culture of the scope's character is the
// operand; false without a real character.
class CCharacterCultureTrigger final : public CTriggerCulture
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "culture_group". With a group's name: the group of the primary culture
// of the scope's country is that group (the null group for a name no group
// bears). With "this" or "from": the group of the root scope's culture (its
// province's, else its country's primary culture; for "from" its
// from-province's, else its from-country's) is the group of the scope's
// country's primary culture, or, in a scope without a real country, of its
// province's culture (province 0 for a scope without one). The line names
// the group of the root scope's country, or of its from-country, for the
// two flags.
class CCultureGroupTrigger final : public CTrigger
{
public:
    // Null while no name was read.
    const CCultureGroup* GetCultureGroup() const { return m_group; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CCultureGroup* m_group = nullptr;
};

// "religion" and "character_religion": the religion of the scope's
// province, else of its real character, else of its country, is the
// operand: for "this" the root scope's religion (its province's, else its
// real character's, else its country's), for "from" that of the root
// scope's from-province, else the scope's own real from-character, else the
// root scope's from-country; else the religion of the value's name (none
// for a name no religion bears: the condition then holds nowhere and shows
// no line).
class CReligionTrigger final : public CTrigger
{
public:
    // Null while no religion was named.
    const CReligion* GetReligion() const { return m_religion; }
    void HandleValue(CToken value) override;
    // The religion compared with; null for none.
    const CReligion* GetOperand(const CScope& scope) const;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CReligion* m_religion = nullptr;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateCultureTrigger(int32_t keyId);
