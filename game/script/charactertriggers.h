// Conditions on the character of the scope: his wealth, popularity,
// prominence, loyalty and age against a value, and whether he governs or
// holds any post. Each is false in a scope without a real character (the
// null character), whatever its value, so "no" does not pass either.
//
//     success = { is_governor = yes }
//     success = { wealth = 50 prominence = 10 }
//
// The numeric kinds hold from the value on (at least the value). The
// conditions on his posts also tell what he must seek: walked over an
// objective's conditions (CollectCharacterAmbitions), they mark the pursuing character
// as seeking an office.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

class CCharacter;
class CScope;
class CScriptReader;

// "wealth": his wealth, in thousandths.
class CWealthTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    // Wealth is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// "popularity": his popularity, in thousandths.
class CPopularityTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
};

// "prominence": his prominence (with his modifier), against the value cut
// to whole units toward zero: 10.9 asks for 10.000.
class CProminenceTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
};

// "loyalty": his effective loyalty (his loyalty less his country's tyranny;
// full for a ruler), in thousandths.
class CLoyaltyTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    // Loyalty is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// "age": his age in whole years, as his daily update keeps it.
class CAgeTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
};

// "is_governor": whether his post is a governorship. With the value "this":
// whether he governs the scope's province (the root scope's when the scope
// has none).
class CIsGovernorTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    // Outside a "not", whatever the value: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated, int32_t weight) const override;
};

// "has_job": whether he holds a post, rules, or holds a courtier or
// senatorial title.
class CHasJobTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    // When the condition, as placed, asks for a post: he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated, int32_t weight) const override;
};

// The node of a character condition keyword; null for any other key.
std::unique_ptr<CTrigger> CreateCharacterTrigger(int32_t keyId);
