// Conditions on the standing of the scope's character: whether he is of his
// ruler's family, married, held prisoner, a former ruler or a pretender, how
// many traits he has, a flag of his, his martial and charisma values, and
// the province he is in.
//
//     trigger = { is_married = yes num_of_traits = 2 has_character_flag = oath_sworn }
//     success = { martial = this is_pretender = no at_location = 14 }
//
// Each kind but "martial" and "charisma" is false in a scope without a real
// character (the null character of an empty slot), whatever its value, so
// "no" does not pass either. The yes/no lines are the first text while the
// value differs from the negated flag; the other lines are the first text
// outside a "not".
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

// "from_ruler_family": whether he bears the family name of the ruler of
// his own country; false, whatever the value, in a country without a ruler.
class CFromRulerFamilyTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "is_married": whether he has a spouse who lives (or has no death date).
class CIsMarriedTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_MARRIED" : "IS_NOT_MARRIED"; }
};

// "prisoner": whether he is held prisoner.
class CPrisonerTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_PRISONER" : "IS_NOT_PRISONER"; }
};

// "is_previous_ruler": whether he is among the former rulers of his own
// country. "this" asks it of the root scope's character (and, its value
// being false, holds when that one is no former ruler).
class CIsPreviousRulerTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_FORMER_RULER" : "ISNT_FORMER_RULER"; }
};

// "is_pretender": whether he stands second or third in the line of the
// monarchy he acts for (the first heir is no pretender; nobody after the
// third is looked at). "this" as for "is_previous_ruler".
class CIsPretenderTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_PRETENDER" : "ISNT_PRETENDER"; }
};

// "num_of_traits": he has at least as many traits as the value's whole
// part: 1.9 asks for one.
class CNumOfTraitsTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_character_flag": whether his flag of that name is set. Testing a
// name never set leaves his flags as they are.
class CHasCharacterFlagTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "martial", "military": his martial value.
class CMartialTrigger final : public CCharacterAttributeCompareTrigger
{
public:
    // An empty slot counts its null character's values.
    CMartialTrigger() : CCharacterAttributeCompareTrigger(false) {}

protected:
    int32_t GetAttribute() const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_MARTIAL_THAN" : "HAS_HIGHER_MARTIAL_THAN";
    }
};

// "charisma": his charisma value.
class CCharismaTrigger final : public CCharacterAttributeCompareTrigger
{
public:
    // An empty slot counts its null character's values.
    CCharismaTrigger() : CCharacterAttributeCompareTrigger(false) {}

protected:
    int32_t GetAttribute() const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_CHARISMA_THAN" : "HAS_HIGHER_CHARISMA_THAN";
    }
};

// "at_location": whether he is in the province of the value's id (read as
// a decimal: at_location = 14 is province 14). A governor is in the most
// civilised province of his region that the country he serves owns (else
// in its capital), a commander where his unit stands, anyone else in his
// own country's capital. An id outside the map is reported once, when
// read, and never holds.
class CAtLocationTrigger final : public CTriggerFixed
{
public:
    // The province id the value names.
    int32_t GetProvinceId() const { return m_value.GetThousandths() / 1000; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    // Empty in a scope without a real character.
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The province a character is in for "at_location"; 0 for none.
int32_t GetCharacterLocationId(const CCharacter& character);

// The node of a character standing keyword; null for any other key.
std::unique_ptr<CTrigger> CreateCharacterStandingTrigger(int32_t keyId);
