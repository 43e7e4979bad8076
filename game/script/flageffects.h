// Effects that let scripts remember facts and take chances: the flag effects
// set and clear named flags on the scope's country, province or character;
// set_variable and change_variable keep named numbers; random runs its
// statements with a chance and random_list runs one of several weighted
// blocks.
//
//     set_country_flag = reformed
//     change_variable = { which = grain value = 2.5 }
//     random = { chance = 30 treasury = 10 }
//     random_list = { 1 = { stability = 1 } 3 = { } }
//
// The flags and variables are those the conditions test and the saves keep
// with their owners. The draws of random and random_list come from the
// scope's own generator, so every machine makes the same choice in the same
// scope.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFlags;
class CVariables;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateFlagVariableOrRandomEffect(int32_t keyId);

// A flag set or cleared on one owner of the scope. The flag effects have no
// line of their own.
class CFlagEffect : public CEffect
{
public:
    enum EOwner
    {
        COUNTRY,
        PROVINCE,
        CHARACTER,
    };

    const std::string& GetName() const { return m_name; }
    EOwner GetOwner() const { return m_owner; }
    bool IsSet() const { return m_set; }

    void HandleValue(CToken value) override { m_name = ReadNameValue(value); }
    void Execute(CScope& scope) const override;

protected:
    CFlagEffect(EOwner owner, bool set) : m_owner(owner), m_set(set) {}

private:
    // The flags the effect writes in the scope: those of the country of the
    // scope's own tag (the null country for none), of its province (province
    // 0 for none) or of its real character; null when there is no such
    // owner.
    CFlags* FindFlags(const CScope& scope) const;

    std::string m_name;
    EOwner m_owner;
    bool m_set;
};

// "set_country_flag", "clr_country_flag".
class CSetCountryFlagEffect final : public CFlagEffect
{
public:
    CSetCountryFlagEffect() : CFlagEffect(COUNTRY, true) {}
};
class CClrCountryFlagEffect final : public CFlagEffect
{
public:
    CClrCountryFlagEffect() : CFlagEffect(COUNTRY, false) {}
};
// "set_province_flag", "clr_province_flag".
class CSetProvinceFlagEffect final : public CFlagEffect
{
public:
    CSetProvinceFlagEffect() : CFlagEffect(PROVINCE, true) {}
};
class CClrProvinceFlagEffect final : public CFlagEffect
{
public:
    CClrProvinceFlagEffect() : CFlagEffect(PROVINCE, false) {}
};
// "set_character_flag", "clr_character_flag".
class CSetCharacterFlagEffect final : public CFlagEffect
{
public:
    CSetCharacterFlagEffect() : CFlagEffect(CHARACTER, true) {}
};
class CClrCharacterFlagEffect final : public CFlagEffect
{
public:
    CClrCharacterFlagEffect() : CFlagEffect(CHARACTER, false) {}
};

// A named number of the scope's province, else of its country, else of its
// real character; nothing happens in a scope with none of these. The block
// holds "which" (the name) and "value" (a decimal number, kept in
// thousandths); other keys are passed over.
class CVariableEffect : public CEffect
{
public:
    const std::string& GetName() const { return m_name; }
    // Thousandths.
    int32_t GetValue() const { return m_value; }

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The scope's character when the variable is his.
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

protected:
    CVariableEffect() = default;
    // The variables the effect writes in the scope; null for none.
    static CVariables* FindVariables(const CScope& scope);

    std::string m_name;
    int32_t m_value = 0;
};

// "set_variable": the variable becomes the value.
class CSetVariableEffect final : public CVariableEffect
{
public:
    void Execute(CScope& scope) const override;
};

// "change_variable": the value is added to the variable (0 for a name never
// set).
class CChangeVariableEffect final : public CVariableEffect
{
public:
    void Execute(CScope& scope) const override;
};

// "random": the statements of the block, its children, run when a draw of
// the scope's generator, modulo 100, is below the chance (a whole percent):
// 100 always runs them, 0 never does. "chance" is read apart; a plain value
// after the keyword is the chance.
class CRandomEffect final : public CEffect
{
public:
    // Thousandths of a percent.
    int32_t GetChance() const { return m_chance; }

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_chance); }
    void Execute(CScope& scope) const override;
    // The chance line, then the children's lines (between " (" and ")" when
    // there are several), then a line break.
    std::string GetDescription(CScope& scope) const override;

private:
    int32_t m_chance = 0;
};

// "random_list": each numbered block is an entry whose number is its weight;
// one entry runs, chosen with the probability of its weight in the total.
// Keys that are not numbers are passed over.
class CRandomListEffect final : public CEffect
{
public:
    int32_t GetTotalWeight() const { return m_totalWeight; }
    const std::vector<int32_t>& GetWeights() const { return m_weights; }

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Nothing, and no draw, while the weights add up to 0 or less.
    void Execute(CScope& scope) const override;
    // The number of entries, then for each its chance in percent and its
    // lines (or the text of "NO_EFFECT"), a line break after each.
    std::string GetDescription(CScope& scope) const override;
    // The entries' characters only.
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

    // The entry a draw of the generator chooses: the first whose weight,
    // taken from the draw modulo the total in turn, leaves less than 0; -1
    // while the total is 0 or less.
    int32_t ChooseEntry(int32_t draw) const;

private:
    int32_t m_totalWeight = 0;
    // One per entry, in the order read; the entries are the children.
    std::vector<int32_t> m_weights;
};
