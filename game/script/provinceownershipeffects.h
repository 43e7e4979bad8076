// Effects that change who holds the scope's province and what stands in it:
// cores, controller, owner (with the civil war it can start or end), colony
// status and the founding of a colony, culture, trade goods, buildings and
// timed modifiers.
//
//     add_core = 12             remove_core = this       change_controller = EAS
//     secede_province = civil_war_faction                create_colony = 5
//     culture = latin           trade_goods = wine       add_building = temple
//     add_province_modifier = { name = "plague" duration = 365 }
//
// The province is the scope's; province 0, which stands in for every
// missing province, is never changed, and a province id from a value that
// the game does not hold (0 and negative ids included) changes nothing.
// Cores, owner, controller, culture, trade goods and buildings are filed
// in the province's history, dated today; the colony flag, the timed
// modifiers and the population are not. A name that found nothing (a
// culture, goods, building or modifier), or a country that resolves to no
// tag, makes an effect that does nothing and describes nothing.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"
#include "game/script/effectfactory.h"

#include <cstdint>
#include <memory>
#include <string>

class CTradeGoods;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateProvinceOwnershipEffect(int32_t keyId);

// The core of the scope's country on the province of the id (0: the scope's
// province), then the country refreshed. "this" takes the core of the root
// country, "from" the scope's from-province.
class CAddCoreEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrInt(value, m_province); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Resolve(const CScope& scope, CCountryTag& tag, CProvince*& province) const;
    int32_t m_province = 0;
};

// The core of the scope's country leaves the province of the id; "this"
// takes the root country's core off the scope's province, "from" the scope
// country's off the from-province. The country is not refreshed.
class CRemoveCoreEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_province); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    void Resolve(const CScope& scope, CCountryTag& tag, CProvince*& province) const;
    int32_t m_province = 0;
};

// A new controller: "this" the root country (else its province's owner),
// "from" its from-country (else its from-province's owner), or the tag.
class CChangeControllerEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    CCountryTag m_tag;
};

// A new owner and controller. A country that owns nothing yet and names an
// existing civil-war opponent starts its civil war with the first province;
// taking the opponent's last province wins it.
class CSecedeProvinceEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCountryValue(value, m_tag); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    CCountryTag m_tag;
};

// The colony flag of any province but province 0; described from province
// 2 on.
class CColonyEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrBool(value, m_colony); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    bool m_colony = false;
};

// The owner of the root scope's province founds a colony of the population
// in the scope's province: owner, controller, core and the colony flag.
class CCreateColonyEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};

// "this" is the primary culture of the scope's country.
class CCultureEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCultureValue(value, m_culture); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CCulture* Resolve(const CScope& scope) const;
    const CCulture* m_culture = nullptr;
};

class CTradeGoodsEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CTradeGoods* m_goods = nullptr;
};

// add_building puts the building into its slot, remove_building empties it.
class CBuildingEffect final : public CEffect
{
public:
    explicit CBuildingEffect(bool add) : m_add(add) {}
    void HandleValue(CToken value) override { m_building = ReadBuildingValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    bool m_add;
    const CBuilding* m_building = nullptr;
};

// Appended each time, also when the province holds the modifier already
// (its line is then empty).
class CAddProvinceModifierEffect final : public CModifierEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// Every entry of the modifier leaves the province.
class CRemoveProvinceModifierEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { m_modifier = ReadModifierValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CStaticModifier* m_modifier = nullptr;
};
