// Effects that replace a defining property of the scope's country (or of
// its province): capital, religion, government, technology group, primary
// culture, ideas, tag, timed modifiers and omen.
//
//     capital = 12            religion = state          government = republic
//     add_idea = bureaucracy  change_tag = EAS          omen_good = omen_of_war
//     add_country_modifier = { name = "good_harvest" duration = 365 }
//
// The country is the one of the scope's own tag (no fallback). Each change
// goes through the country's (or province's) setter that files it in the
// history, dated today. A name that found nothing when read (an unknown
// religion, government, group, idea, omen or modifier; "primary_culture =
// this") makes an effect that does nothing and describes nothing.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"
#include "game/script/effectfactory.h"

#include <cstdint>
#include <memory>
#include <string>

class CGovernment;
class CIdea;
class COmen;
class CTechnologyGroup;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateCountryStateEffect(int32_t keyId);

// The line of an added timed modifier: "MODIFIER_ADDED" with WHERE, WHAT,
// DATE (the long form of today plus the days, or of the game's end date for
// no days) and EFFECT (the modifier's effects).
std::string DescribeModifierAdded(const std::string& where, const CStaticModifier& modifier, int32_t duration);

// The capital moves to the province of the whole number; an id the map does
// not hold (0 and negative ids included) changes nothing.
class CCapitalEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};

// The religion of the scope's province when it has one (the country is then
// left alone), else of the country. "random" draws from the scope's
// generator, in the description as in execution.
class CReligionEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadReligionValue(value, m_religion); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    SReligionValue m_religion;
};

// The religion's enabled flag (the religion's own, not a country's).
class CEnableReligionEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CReligion* m_religion = nullptr;
};

class CGovernmentEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CGovernment* m_government = nullptr;
};

class CTechnologyGroupEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CTechnologyGroup* m_group = nullptr;
};

// "this" names no culture here: the effect then does nothing.
class CPrimaryCultureEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCultureValue(value, m_culture); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CCulture* m_culture = nullptr;
};

// The idea goes into the first empty slot (nothing with every slot taken or
// the idea held); remove_idea empties the slot holding it.
class CIdeaEffect final : public CEffect
{
public:
    explicit CIdeaEffect(bool add) : m_add(add) {}
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    bool m_add;
    const CIdea* m_idea = nullptr;
};

// The scope's country takes the new tag (the game state exchanges the two
// countries). An unknown tag, the scope's own one or a scope without a
// country changes nothing.
class CChangeTagEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

    const CCountryTag& GetNewTag() const { return m_tag; }

private:
    CCountryTag m_tag;
};

// Added once: a country that holds the modifier is left as it is and the
// line is empty.
class CAddCountryModifierEffect final : public CModifierEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

class CRemoveCountryModifierEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { m_modifier = ReadModifierValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CStaticModifier* m_modifier = nullptr;
};

// A new omen for a year: a good one of the country's omen power (and 10
// more religion power for the state religion), a bad one of minus that
// power raised by the omen failure penalty. Nothing for a scope whose tag
// is empty or "XXX". The country's leader of religious technology is the
// character concerned.
class COmenEffect final : public CEffect
{
public:
    explicit COmenEffect(bool good) : m_good(good) {}
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

    // The strength the omen gets in the country (thousandths).
    int32_t GetStrength(const CCountry& country) const;

private:
    bool m_good;
    const COmen* m_omen = nullptr;
};
