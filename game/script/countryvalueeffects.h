// Effects that move one number of the scope's country by an amount:
//
//     treasury = -50          tyranny = 0.5         stability = 1
//     war_exhaustion = 1.5    manpower = 2          badboy = -3
//
// The country is the one of the scope's own tag, with no fallback to the
// province's owner or the character's country: a scope that names no
// country changes the null country ("---"). Each effect describes its
// change on one line.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CCountry;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateCountryValueEffect(int32_t keyId);

// One amount (thousandths) for the scope's country. "this", "from" and
// "civil_war_faction" leave it at 0.
class CCountryValueEffect : public CEffect
{
public:
    int32_t GetAmount() const { return m_amount; }

    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;

protected:
    virtual void Change(CCountry& country) const = 0;

    int32_t m_amount = 0;
};

// A gain is booked as event income, anything else (0 too) as an event
// expense.
class CTreasuryEffect final : public CCountryValueEffect
{
public:
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Change(CCountry& country) const override;
};

class CTyrannyEffect final : public CCountryValueEffect
{
public:
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Change(CCountry& country) const override;
};

// Whole points only: "2.7" is 2.
class CStabilityEffect final : public CCountryValueEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Change(CCountry& country) const override;
};

class CWarExhaustionEffect final : public CCountryValueEffect
{
public:
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Change(CCountry& country) const override;
};

class CManpowerEffect final : public CCountryValueEffect
{
public:
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Change(CCountry& country) const override;
};

class CBadboyEffect final : public CCountryValueEffect
{
public:
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Change(CCountry& country) const override;
};
