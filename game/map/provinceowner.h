// What a province reads of the country that owns it, its tag and its
// capital, what its mercenaries ask of it, and what it tells a country: that
// it became or stopped being one of its cores. The country (CCountry, in the country library above) implements
// it; the country database finds the country of a tag and installs itself
// as the finder while it exists.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>

class CSubunitType;

class CProvinceOwner
{
public:
    CProvinceOwner() = default;
    virtual ~CProvinceOwner() = default;

    CProvinceOwner(const CProvinceOwner&) = delete;
    CProvinceOwner& operator=(const CProvinceOwner&) = delete;

    virtual const CCountryTag& GetTag() const = 0;
    // The name the country shows.
    virtual std::string GetName() const = 0;
    // The id of the capital province; 0 when there is none.
    virtual int32_t GetCapital() const = 0;
    // The province id joins (once) or leaves the country's core provinces.
    virtual void AddCoreProvince(int32_t provinceId) = 0;
    virtual void RemoveCoreProvince(int32_t provinceId) = 0;
    // The other side of its civil war; "---" for none.
    virtual const CCountryTag& GetCivilWarOpponent() const = 0;
    // How many mercenaries each of its provinces keeps for its neighbours.
    virtual CFixedPoint GetManpowerShareFactor() const = 0;
    // The regiment or ship type it raises for the category; null for none.
    virtual const CSubunitType* GetSubunitType(int32_t category) const = 0;
};

class CProvinceOwnerFinder
{
public:
    virtual ~CProvinceOwnerFinder() = default;

    // The country of the tag; null for none.
    virtual CProvinceOwner* FindOwner(const CCountryTag& tag) const = 0;
};

// Installs the finder, or none; it stays alive while installed.
void SetProvinceOwnerFinder(const CProvinceOwnerFinder* finder);
// The country of the tag through the installed finder; null while none is
// installed.
CProvinceOwner* FindProvinceOwner(const CCountryTag& tag);
