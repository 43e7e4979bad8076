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
