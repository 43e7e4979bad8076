// What the ratings of the definitions read of a country: the worth of a
// modifier (the computer players rate ideas with it) and of a religion. The
// country (CCountry, in the world above) implements it.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"

#include <cstdint>

class CRatedCountry
{
public:
    CRatedCountry() = default;
    virtual ~CRatedCountry() = default;

    CRatedCountry(const CRatedCountry&) = delete;
    CRatedCountry& operator=(const CRatedCountry&) = delete;

    // The ids of the provinces the country owns.
    virtual const CList<int32_t>& GetOwnedProvinces() const = 0;
    // The state religion, by its index in the religion database.
    virtual int32_t GetReligionIndex() const = 0;
    // Owned provinces with population; owned provinces of a religion index
    // (0 for one not counted).
    virtual int32_t GetNumOfCities() const = 0;
    virtual int32_t GetProvinceCountOfReligion(int32_t religionIndex) const = 0;
    // Aggressive expansion and its limit.
    virtual CFixedPoint GetBadboy() const = 0;
    virtual CFixedPoint GetBadboyLimit() const = 0;
    // The weights the country gives to its land and naval forces, to its
    // tax income and to its overseas provinces.
    virtual CFixedPoint GetMilitaryWeight() const = 0;
    virtual CFixedPoint GetNavalWeight() const = 0;
    virtual CFixedPoint GetTaxWeight() const = 0;
    virtual CFixedPoint GetOverseasWeight() const = 0;
    // Whether the country's technology lets its fleets blockade.
    virtual bool CanBlockade() const = 0;
};
