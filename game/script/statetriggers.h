// Conditions on the state of the scope's country or of a province: war and
// civil war, ownership, control and cores, colonies and capitals, governors
// and culture.
//
//     trigger = { war = no owns = 12 is_core = this }
//     limit = { has_governor = yes culture = this }
//
// The scope's country is the country of the scope's own tag. The yes/no
// kinds compute their condition and hold when it equals the value, so "no"
// asks for the opposite. A province named by a value is looked up in the
// game's province table (FindProvince): an id the game does not hold names
// no province, and the condition does not hold. Only "owns" tells the
// computer players what to aim at.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CCulture;
class CProvince;

// A character's culture; the null culture when he has none.
const CCulture& GetCultureOf(const CCharacter& character);
// The primary culture of the tag's country; the null culture for a tag
// without a country.
const CCulture& GetPrimaryCultureOf(const CCountryTag& tag);
// The culture a side of a scope stands for: its province's, else its real
// character's, else its country's primary culture.
const CCulture& GetSideCulture(const CCountryTag& tag, const CProvince* province, const CCharacter* character);

// A node whose value names a culture: the culture of that name (the null
// culture for a name no culture bears); "this" and "from" mark the node and
// leave no culture.
class CTriggerCulture : public CTrigger
{
public:
    // Null while no name was read.
    const CCulture* GetCulture() const { return m_culture; }
    void HandleValue(CToken value) override;

protected:
    const CCulture* m_culture = nullptr;
};

// A yes/no condition on the scope's country or province. Its line is the
// first text while the value differs from the negated flag, else the second.
class CStateBoolTrigger : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const final { return Holds(scope) == m_value; }
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const final;

protected:
    // The condition, before it is compared with the value.
    virtual bool Holds(const CScope& scope) const = 0;
    virtual const char* GetTextKey(bool first) const = 0;
};

// "war": the scope's country is at war, or in a civil war whose other side
// still owns land.
class CWarTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "ATWAR" : "ATPEACE"; }
};

// "has_civil_war": the scope's country has a civil-war opponent that still
// owns land.
class CHasCivilWarTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IN_CIVIL_WAR" : "NO_CIVIL_WAR"; }
};

// "is_civil_war_faction": the scope's country is the rebel side of a civil
// war.
class CIsCivilWarFactionTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "IS_CIVIL_WAR_REVOLTER" : "IS_NOT_CIVIL_WAR_REVOLTER";
    }
};

// "colony": the scope's province is a colony.
class CColonyTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_COLONY" : "IS_NOT_COLONY"; }
};

// "is_capital": the scope's province is its owner's capital.
class CIsCapitalTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_CAPITAL" : "ISNT_CAPITAL"; }
};

// "is_capital_region": the scope's province lies in the first region of its
// owner's capital (a province without a region and a capital without one
// count as the same).
class CIsCapitalRegionTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_CAPITAL_REGION" : "ISNT_CAPITAL_REGION"; }
};

// "has_governor": the scope's province has a governor; in its owner's
// capital region the owner's ruler governs himself.
class CHasGovernorTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "HAS_GOVERNOR" : "HASNT_GOVERNOR"; }
};

// A condition on the province the value names. Its line is the first text
// outside a "not", else the second, then the province's name ("?" for an id
// the game does not hold).
class CNamedProvinceTrigger : public CTriggerInt
{
public:
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const final;

protected:
    // The province the condition is about; null for none.
    virtual const CProvince* GetSubject(const CScope& scope) const;
    virtual const char* GetTextKey(bool first) const = 0;
};

// "owns": the scope's country owns the province of the value's id ("this"
// and "from" leave the id 0).
class COwnsTrigger final : public CNamedProvinceTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;
    // Outside a "not", for the strategy of the scope's country while the
    // condition does not hold: an owned province to conquer, an unowned one
    // to colonise.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

protected:
    const char* GetTextKey(bool first) const override { return first ? "OWNS" : "DO_NOT_OWN"; }
};

// "controls": the scope's country controls the province of the value's id.
class CControlsTrigger final : public CNamedProvinceTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;

protected:
    const char* GetTextKey(bool first) const override { return first ? "CONTROLS" : "DO_NOT_CONTROL"; }
};

// "is_core": the province of the value's id (the scope's own for 0) is a
// core of a country: the root scope's country for "this", the scope's
// from-country for "from", else the scope's own.
class CIsCoreTrigger final : public CNamedProvinceTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;

protected:
    const CProvince* GetSubject(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "HAVE_CORE_IN" : "HAVENT_CORE"; }
};

// "culture": the culture of the scope (its province's, else its real
// character's, else its country's primary culture) is the value's culture.
// "this" and "from" compare with the culture of the root scope, or of the
// root scope's "from" side; their line is hidden.
class CCultureTrigger final : public CTriggerCulture
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateStateTrigger(int32_t keyId);
