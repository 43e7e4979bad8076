// Conditions on the character of the scope: his finesse against a value,
// his posts (a governorship, a court post, any employment), whether he
// lives, his clan-chief and bastard status, his holdings, his country's
// religion, and whether he shares a family with another character. Each is
// false in a scope without a real character (the null character), whatever
// its value, so "no" does not pass either. His attributes (wealth, age ...)
// are tested by game/script/characterattributetriggers.h.
//
//     success = { is_governor = yes }
//     success = { finesse = 5 has_job = yes }
//     trigger = { is_alive = this holdings = this family = from }
//
// Finesse holds from the value on (at least the value). The conditions on
// his posts also tell what he must seek: walked over an objective's
// conditions (CollectCharacterAmbitions), they mark the pursuing character
// as seeking an office.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CScope;
class CScriptReader;

// The character a scope field names; the null character for none.
const CCharacter& CharacterOrNull(const CCharacter* character);

// An attribute of the scope's character (with his modifier of its kind,
// at least 0) against the value, or with "this" against the root scope's
// character's, with "from" against the from-character's. Its line names the
// other character, or the value.
class CCharacterAttributeCompareTrigger : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const final;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const final;
    // An attribute is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const final {}

protected:
    // `realOnly`: false without a real character, whatever the value; else
    // an empty slot counts its null character's values.
    explicit CCharacterAttributeCompareTrigger(bool realOnly) : m_realOnly(realOnly) {}
    virtual int32_t GetAttribute() const = 0;
    virtual const char* GetTextKey(bool negated) const = 0;

private:
    bool m_realOnly;
};

// "finesse": his finesse; false without a real character.
class CFinesseTrigger final : public CCharacterAttributeCompareTrigger
{
public:
    CFinesseTrigger() : CCharacterAttributeCompareTrigger(true) {}

protected:
    int32_t GetAttribute() const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_FINESSE_THAN" : "HAS_HIGHER_FINESSE_THAN";
    }
};

// "family": "this" asks whether he bears the family name of the root
// scope's character, "from" that of the scope's from-character; any other
// value never holds.
class CFamilyTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// A yes/no condition on the scope's real character: false without one,
// whatever the value, else whether the condition on him equals the value.
// Its line is the first text while the value differs from the negated flag,
// else the second.
class CCharacterBoolTrigger : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const final;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const final;

protected:
    // The condition on him, before it is compared with the value.
    virtual bool Holds(const CCharacter& character, const CScope& scope) const = 0;
    virtual const char* GetTextKey(bool first) const = 0;
};

// The yes/no conditions on him. Those that give "this" a meaning of its own
// ("is_governor", "is_alive", "holdings") answer for themselves; their line
// too is the first text while the value differs from the negated flag, else
// the second.

// "is_governor": whether his post is a governorship. With the value "this":
// whether he governs the scope's province (the root scope's when the scope
// has none); the line still reads as for "no".
class CIsGovernorTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Outside a "not", whatever the value: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated, int32_t weight) const override;
};

// "has_job": whether he holds a post, rules, or holds a courtier or
// senatorial title.
class CHasJobTrigger final : public CCharacterBoolTrigger
{
public:
    // When the condition, as placed, asks for a post: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated, int32_t weight) const override;

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_EMPLOYED" : "ISNT_EMPLOYED"; }
};

// "is_courtier": whether he holds a court post (the leader of one of his
// country's technologies) or a courtier or senatorial title.
class CIsCourtierTrigger final : public CCharacterBoolTrigger
{
public:
    // When the condition, as placed, asks for a post: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated, int32_t weight) const override;

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_COURTIER" : "ISNT_COURTIER"; }
};

// "is_alive": whether he has no recorded death date or lives today. "this"
// asks whether the root scope's character lives (the line still reads as
// for "no").
class CIsAliveTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "is_clan_chief": whether he heads a clan.
class CIsClanChiefTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_CLAN_CHIEF" : "ISNT_CLAN_CHIEF"; }
};

// "is_bastard": whether he was born out of wedlock.
class CIsBastardTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_BASTARD" : "ISNT_BASTARD"; }
};

// "holdings": whether he has holdings. With "this": whether his holdings
// lie in the root scope's province (the scope's own when the root scope
// has none); that line names the root scope's province, inside a "not"
// too.
class CHoldingsTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Holdings are nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// "is_state_religion": whether his religion is that of his own country.
class CIsStateReligionTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_STATE_RELIGION" : "ISNT_STATE_RELIGION"; }
};

// The node of a character condition keyword; null for any other key.
std::unique_ptr<CTrigger> CreateCharacterTrigger(int32_t keyId);
