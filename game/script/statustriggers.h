// Conditions on the standing of the scope's country: its omen, whether it
// pays tribute, whether the computer plays it, how many of its provinces
// rebels hold and how many ports it has; and the game's difficulty.
//
//     trigger = { has_omen = no is_omen_failure = no tribute = no }
//     trigger = { omen = omen_of_war revolt_percentage = 0.25 num_of_ports = 2 }
//     trigger = { ai = yes difficulty = 3 }
//
// The country tested is always the country of the scope's own tag; the
// root scope and the from-country play no part, nor do the "this" and
// "from" marks of a number ("difficulty = this" reads 0). The yes/no kinds
// hold when their condition equals the value. The counts are those of the
// country's last refresh, and the lines of the counting kinds show the
// country's count, not the bound. The difficulty is the game's, the same on
// every machine (GetGameDifficulty), not this machine's settings. Only
// "tribute" tells the computer players what to aim at.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/statetriggers.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CAIStrategy;
class COmen;

// "has_omen": the country's omen still holds (twelve months from its
// start).
class CHasOmenTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "AN_OMEN_IS_ACTIVE" : "NO_OMEN_IS_ACTIVE"; }
};

// "is_omen_failure": the country's last omen was called with a power below
// 0, whether or not it still holds.
class CIsOmenFailureTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "A_BAD_OMEN_IS_ACTIVE" : "NO_BAD_OMEN_IS_ACTIVE";
    }
};

// "tribute": the country pays tribute. Walked by a computer player whose
// conditions ask the opposite of what holds ("tribute = no" while it pays),
// it names the overlord as an enemy at twice the weight.
class CTributeTrigger final : public CStateBoolTrigger
{
public:
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "PAYS_TRIBUTE" : "NOT_A_TRIBUTARY"; }
};

// "ai": no human plays the country.
class CAiTrigger final : public CStateBoolTrigger
{
protected:
    bool Holds(const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_AI_CONTROLLED" : "IS_PLAYER_CONTROLLED"; }
};

// "omen = <name>": the omen of that name is the country's current omen (its
// dates are not looked at: the country's day drops an omen that has run
// out). A name no omen bears never holds; its line names the omen "?".
class COmenTrigger final : public CTrigger
{
public:
    // Null while no omen of the value's name exists.
    const COmen* GetOmen() const { return m_omen; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    // The omen's name as the country's religion calls it.
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const COmen* m_omen = nullptr;
};

// "difficulty": the game's difficulty index (0 very easy to 4 very hard) is
// at least the value.
class CDifficultyTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "num_of_revolts": at least so many of the country's provinces are held by
// rebels.
class CNumOfRevoltsTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "revolt_percentage": the share of the country's cities held by rebels,
// in thousandths (0.25 holds from a quarter on). A country without cities
// has no share: the condition does not hold and its line is empty.
class CRevoltPercentageTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

    // The share of revolts in cities, in thousandths truncated toward zero;
    // -1 for no cities.
    static int32_t GetFraction(int32_t revolts, int32_t cities);
};

// "num_of_ports": at least so many of the country's ports lie in its
// capital's territory.
class CNumOfPortsTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateStatusTrigger(int32_t keyId);
