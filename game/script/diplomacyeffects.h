// Effects between countries and on armed forces: casus belli either way,
// relations, declarations of war, inheritance and release, a barbarian
// horde settling as a client country, and the disbanding of fleets and
// mercenaries.
//
//     casus_belli = EAS        add_casus_belli = from     war = EAS
//     relation = { who = from value = 50 }               inherit = EAS
//     release = NRT            remove_fleet = yes         barbarian_create_client = yes
//     disband_non_loyal_mercenaries = 0.5
//
// The scope's country is the one of its own tag. The target of casus_belli,
// add_casus_belli, inherit and release resolves "this", "from" and
// "civil_war_faction" in the scope; that of relation and war in the root
// scope (falling back on the owner of its province). A target that names no
// country, or the scope's country itself, changes nothing.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateDiplomacyEffect(int32_t keyId);

// The base of the effects whose value names a country.
class CCountryTargetEffect : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCountryValue(value, m_tag); }

protected:
    // The resolved target, when it names a country other than the scope's.
    CCountry* Target(const CScope& scope, CCountryTag& tag) const;

    CCountryTag m_tag;
};

// The scope's country gains a casus belli against the target.
class CCasusBelliEffect final : public CCountryTargetEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// The target gains a casus belli against the scope's country.
class CAddCasusBelliEffect final : public CCountryTargetEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// The scope's country takes every province of the target (an inherited
// civil-war opponent ends the civil war).
class CInheritEffect final : public CCountryTargetEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// The target rises again with its cores that the scope's country owns;
// nothing when it owns none of them.
class CReleaseEffect final : public CCountryTargetEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// Both sides' relation values become the target's value towards the scope's
// country plus the value, within -200 and 200.
class CCountryRelationEffect final : public CEffect
{
public:
    // "who" = "this", "from" or a tag; "value" = an amount.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

    int32_t GetValue() const { return m_value; }

private:
    CCountryTag m_tag;
    // Thousandths.
    int32_t m_value = 0;
};

// The scope's country declares war on the target at once, as a script does
// (no command is posted).
class CWarEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    CCountryTag m_tag;
};

// The root country's fleets in the scope's province are deleted at the end
// of the day; armies stay.
class CRemoveFleetEffect final : public CEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// The horde holding the scope's province settles the provinces it overran
// of that province's owner as its own client country.
class CBarbarianCreateClientEffect final : public CEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// The fraction (at least one) of the mercenary regiments standing in the
// scope's province is disbanded, those of the scope's country only; a unit
// the walk leaves (or finds) without regiments is deleted at the end of the
// day.
class CDisbandNonLoyalMercenariesEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_fraction); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

    // The number of regiments the effect disbands in the province.
    int32_t CountToDisband(const CProvince& province) const;

private:
    // Thousandths.
    int32_t m_fraction = 0;
};
