// Conditions on a number of the scope's country: its treasury, stability,
// manpower and the like against a bound, its relation toward another
// country, and the count of provinces of a religion.
//
//     trigger = { treasury = 250 stability = 1 num_of_allies = 2 }
//     trigger = { relation = { who = from value = 50 } }
//     trigger = { num_of_religion = { religion = sun_cult value = 10 } }
//
// The country tested is always the scope's own country (the country of its
// tag, not the root's); a scope without a tag tests the null country. Each
// holds from the bound on: a number equal to the bound passes. The tooltip
// line shows the bound, never the country's number; the mark in front of
// the line tells how the country stands.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CAIStrategy;
class CReligion;
class CScope;
class CScriptReader;

// The kinds of one number of the country against a bound in thousandths
// ("treasury = 2.5" is 2500).

// "treasury": money; shown as the bound with one decimal and the money sign.
class CTreasuryTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "tyranny".
class CTyrannyTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "stability": shown as the bound's whole part (1.5 shows 1, -1.5 shows -1).
class CStabilityTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "war_exhaustion".
class CWarExhaustionTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "blockade": the share of the home ports under blockade.
class CBlockadeTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "manpower": the manpower pool.
class CManpowerTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "max_manpower": the maximum manpower; the bound is shown in men, a
// thousand to the unit (2.5 shows 2500.0).
class CMaxManpowerTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "land_maintenance" and "naval_maintenance": the maintenance settings.
class CLandMaintenanceTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};
class CNavalMaintenanceTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "badboy": the country's badboy as a share of its badboy limit, in
// thousandths (0.5 passes from half the limit on); a limit of 0 makes the
// share -0.001.
class CBadboyTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

    // The share of badboy in limit, as the rules compute it: 32-bit
    // arithmetic while badboy x 1000 fits, 64-bit (its low 32 bits kept)
    // beyond.
    static int32_t GetRatio(int32_t badboy, int32_t limit);
};

// The counts, against a whole number ("this" and "from" read as 0).

// "num_of_cities": owned provinces with people.
class CNumOfCitiesTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "num_of_allies".
class CNumOfAlliesTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "num_of_royal_marriages".
class CNumOfRoyalMarriagesTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "num_of_vassals": countries paying tribute to it.
class CNumOfVassalsTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "manpower_percentage": the manpower pool as a share of the maximum, in
// thousandths (0.5 is half). A country whose maximum is 0 has no share and
// never passes.
class CManpowerPercentageTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "num_of_religion = { religion = <name> value = <count> }": at least so
// many provinces of the world hold the religion, whatever the scope. Without
// a religion (none given, a name the religion database lacks, or the null
// religion "noreligion") it never holds. The religion is not named in the
// tooltip.
class CNumOfReligionTrigger final : public CTrigger
{
public:
    // Null for none.
    const CReligion* GetReligion() const { return m_religion; }
    int32_t GetValue() const { return m_value; }

    // The block's own keys; any other key is passed over with its value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CReligion* m_religion = nullptr;
    int32_t m_value = 0;
};

// "relation = { who = <tag, this or from> value = <whole number> }": the
// scope's country's relation value toward "who" is at least the value.
// "this" is the root scope's country (or, without one, the controller of
// the root scope's province), "from" the root scope's from-country (or the
// controller of its from-province). Walked by a computer player, it names
// the other side as a friend to make (an enemy under "not") when one of the
// two is the player's own country.
class CRelationTrigger final : public CTrigger
{
public:
    // The stored tag; "---" with the this or the from mark.
    const CCountryTag& GetWho() const { return m_who; }
    int32_t GetValue() const { return m_value; }
    // The other country in the scope.
    CCountryTag GetWho(const CScope& scope) const;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

private:
    CCountryTag m_who;
    int32_t m_value = 0;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateCountryTrigger(int32_t keyId);
