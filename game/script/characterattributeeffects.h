// Effects that change one number of the scope's character: his three
// attributes, his wealth, loyalty, popularity, prominence, corruption and
// health, the prestige of his family, and the province of his holdings.
//
//     change_martial = 1
//     loyalty = -10
//     family_prestige = 5
//     holdings = this
//
// The character's own setters keep the ranges (loyalty, popularity and
// prominence 0 to 100, corruption 0 to 1, health 0 to 10; wealth, the
// attributes and prestige unbounded). The attributes and family prestige
// take the whole part of the amount (1.9 adds 1, -0.5 nothing); the others
// take the amount in thousandths.
//
// A scope without a real character changes nothing: the null character (and
// the null family) stand in every empty slot, so a change of theirs would
// show everywhere. The values "this", "from" and "civil_war_faction" leave
// the amount 0.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateCharacterAttributeEffect(int32_t keyId);

// The ten effects of an amount. Each describes itself, for a real character
// only, with its key and the amount as a factor.
class CCharacterAmountEffect : public CEffect
{
public:
    // Thousandths.
    int32_t GetAmount() const { return m_amount; }

    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    // Changes the scope's real character; nothing for none.
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;

protected:
    explicit CCharacterAmountEffect(const char* key) : m_key(key) {}

    // The whole number of the amount, truncated toward zero.
    int32_t GetWholeAmount() const { return m_amount / 1000; }
    virtual void Change(CCharacter& character) const = 0;

    int32_t m_amount = 0;

private:
    const char* m_key;
};

// "change_martial", "change_charisma", "change_finesse": the attribute +
// the whole amount, without a history entry.
class CChangeMartialEffect final : public CCharacterAmountEffect
{
public:
    CChangeMartialEffect() : CCharacterAmountEffect("MARTIALEFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};
class CChangeCharismaEffect final : public CCharacterAmountEffect
{
public:
    CChangeCharismaEffect() : CCharacterAmountEffect("CHARISMAEFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};
class CChangeFinesseEffect final : public CCharacterAmountEffect
{
public:
    CChangeFinesseEffect() : CCharacterAmountEffect("FINESSEEFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};

// "wealth": wealth + amount, also below 0.
class CWealthEffect final : public CCharacterAmountEffect
{
public:
    CWealthEffect() : CCharacterAmountEffect("WEALTH_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};

// "loyalty", "popularity", "prominence": + amount, within 0 to 100.
class CLoyaltyEffect final : public CCharacterAmountEffect
{
public:
    CLoyaltyEffect() : CCharacterAmountEffect("LOYALTY_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};
class CPopularityEffect final : public CCharacterAmountEffect
{
public:
    CPopularityEffect() : CCharacterAmountEffect("POPULARITY_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};
class CProminenceEffect final : public CCharacterAmountEffect
{
public:
    CProminenceEffect() : CCharacterAmountEffect("PROMINENCE_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};

// "corruption": + amount, within 0 to 1.
class CCorruptionEffect final : public CCharacterAmountEffect
{
public:
    CCorruptionEffect() : CCharacterAmountEffect("CORRUPTION_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};

// "health": his health with his modifier's share (GetHealth) + amount,
// stored within 0 to 10; the modifier's share thereby becomes his own.
class CHealthEffect final : public CCharacterAmountEffect
{
public:
    CHealthEffect() : CCharacterAmountEffect("HEALTH_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};

// "family_prestige": the prestige of his family + the whole amount; nothing
// for a character whose family is not known.
class CFamilyPrestigeEffect final : public CCharacterAmountEffect
{
public:
    CFamilyPrestigeEffect() : CCharacterAmountEffect("FAM_PRESTIGE_EFFECT") {}

protected:
    void Change(CCharacter& character) const override;
};

// "holdings": his holdings move to a province: the id given, the scope's
// province for 0 (and for "from"), the root scope's province for "this".
class CHoldingsEffect final : public CEffect
{
public:
    // 0 for the scope's province.
    int32_t GetProvinceId() const { return m_province; }

    void HandleValue(CToken value) override { ReadTargetOrInt(value, m_province); }
    // Changes the scope's real character only, and only to a province the
    // game has; another id is logged and refused.
    void Execute(CScope& scope) const override;
    // The text of "GET_HOLDINGS_IN" followed straight by the province's
    // name.
    std::string GetOwnDescription(CScope& scope) const override;

private:
    // The province the holdings go to in the scope.
    int32_t ChosenProvince(const CScope& scope) const;

    int32_t m_province = 0;
};
