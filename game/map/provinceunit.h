// What a province reads of the armies and fleets standing in it (the unit
// class of the military library above implements it): whose they are,
// their kind and size, whether a fleet blockades a coast.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"

#include <cstdint>

class CProvince;

class CProvinceUnit
{
public:
    CProvinceUnit() = default;
    virtual ~CProvinceUnit() = default;

    CProvinceUnit(const CProvinceUnit&) = delete;
    CProvinceUnit& operator=(const CProvinceUnit&) = delete;

    virtual const CCountryTag& GetCountryTag() const = 0;
    virtual bool IsNavy() const = 0;
    // Its regiments or ships.
    virtual int32_t GetSubunitCount() const = 0;
    // A fleet that holds the province's port closed: not in battle, not on
    // its way out, its country at war with the province's controller and
    // able to blockade.
    virtual bool IsBlockading(const CProvince& province) const = 0;
    // The strength summed over its regiments.
    virtual CFixedPoint GetStrength() const = 0;
    // An army raised for a region.
    virtual bool HasRegion() const = 0;
    // The unit may no longer stand where it is and must leave.
    virtual void FlagTrespassing() = 0;
};

// What the capture of a province does to the units standing in it, carried
// out above the map (by the combat manager, which installs itself while it
// exists); with none installed a capture touches no unit.
class CCaptureUnitRules
{
public:
    CCaptureUnitRules() = default;
    virtual ~CCaptureUnitRules() = default;

    CCaptureUnitRules(const CCaptureUnitRules&) = delete;
    CCaptureUnitRules& operator=(const CCaptureUnitRules&) = delete;

    // Every unit of the country standing in the province is deleted after
    // the current step.
    virtual void DeleteUnitsLater(const CProvince& province, const CCountryTag& country) = 0;
    // The valid leader of every army of the country standing in the
    // province takes the conquest: the province joins his conquered
    // provinces (once), his wealth grows by ten times its base tax and his
    // prominence by 1.000.
    virtual void RewardConquerors(const CProvince& province, const CCountryTag& country) = 0;
};

// Installs the rules, or none; they stay alive while installed.
void SetCaptureUnitRules(CCaptureUnitRules* rules);
CCaptureUnitRules* GetCaptureUnitRules();
