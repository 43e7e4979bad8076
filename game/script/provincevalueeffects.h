// Effects that change a number of the scope's province: its civilization
// value and barbarian power, its population (the total, one class by an
// amount, or one class by a share of the whole population) and the result
// of the siege that runs there.
//
//     civilization_value = 5
//     slaves_fraction = -0.1
//     population = 2
//     change_siege = 3
//
// The province keeps its own ranges (0 to 100 civilization, 0 to 99999 people
// per class, a siege result of 0 to 14); a change past them is clamped, not
// refused. A scope without a province changes nothing: province 0 is the
// placeholder every empty slot points to and must keep its values. The
// values "this", "from" and "civil_war_faction" leave the amount 0, so such a
// line changes nothing. None of these effects has children or draws a
// random number.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateProvinceValueEffect(int32_t keyId);

// The shared part: an amount in thousandths, read as a decimal number (or
// a whole one for "population" and "change_siege").
class CProvinceValueEffect : public CEffect
{
public:
    // Thousandths.
    int32_t GetAmount() const { return m_amount; }

protected:
    int32_t m_amount = 0;
};

// "civilization_value": civilization value + amount (0 to 100).
class CCivilizationValueEffect final : public CProvinceValueEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // "CIV_VALUE" with the amount as a factor.
    std::string GetOwnDescription(CScope& scope) const override;
};

// "barbarian_power": barbarian power + amount (0 and above).
class CBarbarianPowerEffect final : public CProvinceValueEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // "BARBARIAN_POWER_EFFECT" with the amount as a factor.
    std::string GetDescription(CScope& scope) const override;
};

// "population": the total population + a whole number of people, spread
// over the classes by the shares the province remembers.
class CPopulationEffect final : public CProvinceValueEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // "CITYSIZE" with the whole number.
    std::string GetOwnDescription(CScope& scope) const override;
};

// "citizens", "freedmen", "slaves": one class + amount.
class CPopulationClassEffect : public CProvinceValueEffect
{
public:
    // 0 citizens, 1 freedmen, 2 slaves.
    int32_t GetClass() const { return m_class; }

    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // The class's key with the amount as a factor.
    std::string GetDescription(CScope& scope) const override;

protected:
    CPopulationClassEffect(int32_t populationClass, const char* key) : m_class(populationClass), m_key(key) {}

private:
    int32_t m_class;
    const char* m_key;
};

class CCitizensEffect final : public CPopulationClassEffect
{
public:
    CCitizensEffect() : CPopulationClassEffect(0, "CITIZENS_EFFECT") {}
};
class CFreedmenEffect final : public CPopulationClassEffect
{
public:
    CFreedmenEffect() : CPopulationClassEffect(1, "FREEMEN_EFFECT") {}
};
class CSlavesEffect final : public CPopulationClassEffect
{
public:
    CSlavesEffect() : CPopulationClassEffect(2, "SLAVES_EFFECT") {}
};

// "citizens_fraction", "freedmen_fraction", "slaves_fraction": one class +
// amount x the province's whole population (not the class's): 0.1 of a
// province of 20 people adds 2.
class CPopulationFractionEffect : public CProvinceValueEffect
{
public:
    // 0 citizens, 1 freedmen, 2 slaves.
    int32_t GetClass() const { return m_class; }
    // The people the effect moves in the province, in thousandths: amount x
    // total / 1000, truncated toward zero; 0 without a province.
    int32_t GetChange(const CScope& scope) const;

    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // The class's key with VALUE (the people moved, two decimals, green for
    // a gain, red for a loss, yellow for none), DIRECTION and
    // WHERE; the country's name first when it is not the player's.
    std::string GetDescription(CScope& scope) const override;

protected:
    CPopulationFractionEffect(int32_t populationClass, const char* key) : m_class(populationClass), m_key(key) {}

private:
    int32_t m_class;
    const char* m_key;
};

class CCitizensFractionEffect final : public CPopulationFractionEffect
{
public:
    CCitizensFractionEffect() : CPopulationFractionEffect(0, "CITIZENS_FRACTION_EFFECT") {}
};
class CFreedmenFractionEffect final : public CPopulationFractionEffect
{
public:
    CFreedmenFractionEffect() : CPopulationFractionEffect(1, "FREEDMEN_FRACTION_EFFECT") {}
};
class CSlavesFractionEffect final : public CPopulationFractionEffect
{
public:
    CSlavesFractionEffect() : CPopulationFractionEffect(2, "SLAVES_FRACTION_EFFECT") {}
};

// "change_siege": the result of the province's siege + a whole number
// (0 to 14); nothing without a siege.
class CChangeSiegeEffect final : public CProvinceValueEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    // "CHANGE_SIEGE" with WHERE and SIZE (the text of "SIEGE_MINOR" below 2,
    // "SIEGE_AVERAGE" for 2, "SIEGE_MAJOR" for 3, nothing from 4 on); empty
    // without a siege.
    std::string GetOwnDescription(CScope& scope) const override;
};
