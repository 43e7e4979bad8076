// Conditions on one attribute of the scope's character: his health,
// fertility, wealth, loyalty, popularity, corruption, prominence and age
// against a value, his sex, whether he lives banished, the prestige of his
// family, a trait, and whether he is wealthier or more popular than the
// ruler of his country.
//
//     trigger = { health = 2.5 age = 16 is_female = no }
//     success = { corruption = 1 traits = brave has_more_wealth_than_ruler = yes }
//
// Each kind but "traits" is false in a scope without a real character (the
// null character of an empty slot), whatever its value, so "no" does not
// pass either; dead characters are real. The numeric kinds hold from the
// value on (at least the value); their line is the first text under a
// "not". None of them tells a character what to seek.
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
class CTrait;

// A decimal condition on a value of the scope's real character, in
// thousandths. The line shows the value with one decimal.
class CCharacterValueTrigger : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const final;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const final;

protected:
    // His value, in thousandths.
    virtual int32_t GetQuantity(const CCharacter& character) const = 0;
    // The bound he must reach; the value as read unless the kind cuts it.
    virtual int32_t GetBound() const { return m_value.GetThousandths(); }
    // The value as the line shows it.
    virtual std::string GetValueText() const;
    virtual const char* GetTextKey(bool negated) const = 0;
};

// A decimal condition whose value is cut to whole units toward zero: 10.9
// asks for 10.000, and the line shows 10.
class CCharacterWholeValueTrigger : public CCharacterValueTrigger
{
protected:
    int32_t GetBound() const final { return m_value.GetThousandths() / 1000 * 1000; }
    std::string GetValueText() const final;
};

// "health": his health with his modifier, at least 0.
class CHealthTrigger final : public CCharacterValueTrigger
{
public:
    // Health is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}

protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_HEALTH_THAN" : "HAS_HIGHER_HEALTH_THAN";
    }
};

// "fertility": his fertility with his modifier, at least 0.
class CFertilityTrigger final : public CCharacterValueTrigger
{
public:
    // Fertility is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}

protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_FERTILITY_THAN" : "HAS_HIGHER_FERTILITY_THAN";
    }
};

// "wealth": his wealth.
class CWealthTrigger final : public CCharacterValueTrigger
{
public:
    // Wealth is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}

protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_WEALTH_THAN" : "HAS_HIGHER_WEALTH_THAN";
    }
};

// "loyalty": his effective loyalty (his loyalty less his country's tyranny;
// full for a ruler).
class CLoyaltyTrigger final : public CCharacterValueTrigger
{
public:
    // Loyalty is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}

protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_LOYALTY_THAN" : "HAS_HIGHER_LOYALTY_THAN";
    }
};

// "popularity": his popularity.
class CPopularityTrigger final : public CCharacterValueTrigger
{
protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "HAS_LOWER_POPULARITY_THAN" : "HAS_HIGHER_POPULARITY_THAN";
    }
};

// "corruption": his corruption with his modifier (0 to 1.000), against the
// value cut to whole units: 0.5 asks for nothing, 1 for full corruption.
class CCorruptionTrigger final : public CCharacterWholeValueTrigger
{
protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "IS_LESS_CORRUPTED_THAN" : "IS_MORE_CORRUPTED_THAN";
    }
};

// "prominence": his prominence with his modifier, against the value cut to
// whole units.
class CProminenceTrigger final : public CCharacterWholeValueTrigger
{
protected:
    int32_t GetQuantity(const CCharacter& character) const override;
    const char* GetTextKey(bool negated) const override
    {
        return negated ? "IS_LESS_PROMINENT_THAN" : "IS_MORE_PROMINENT_THAN";
    }
};

// "family_prestige": the prestige of his family, a whole number, against
// the value cut to whole units: 10.9 asks for 10.
class CFamilyPrestigeTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "age": his age in whole years, as his daily update keeps it (a dead
// man keeps the age he died at).
class CAgeTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The yes/no conditions on him (CCharacterBoolTrigger). The two that
// measure him against his ruler answer for themselves, being false without
// a ruler whatever the value; their line is the first text while the value
// differs from the negated flag, else the second.

// "is_female": whether he is a woman.
class CIsFemaleTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_FEMALE" : "IS_MALE"; }
};

// "is_banished": whether his country is another than his home country,
// whatever took him there.
class CIsBanishedTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_BANISHED" : "IS_NOT_BANISHED"; }
};

// "has_more_wealth_than_ruler": whether he is strictly wealthier than the
// ruler of his own country (so never the ruler himself); false, whatever
// the value, in a country without a ruler.
class CHasMoreWealthThanRulerTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// "has_more_prestige_than_ruler": the same with his popularity.
class CHasMorePrestigeThanRulerTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// "traits": whether the scope's character carries the trait of that name.
// A name no trait bears is reported once, when read; the node then keeps
// the null trait, which nobody carries. The null character carries no
// trait.
class CTraitsTrigger final : public CTrigger
{
public:
    // Null until a value was read.
    const CTrait* GetTrait() const { return m_trait; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CTrait* m_trait = nullptr;
};

// The node of a character attribute keyword; null for any other key.
std::unique_ptr<CTrigger> CreateCharacterAttributeTrigger(int32_t keyId);
