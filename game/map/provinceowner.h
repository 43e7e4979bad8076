// What a province reads of the country that owns it: its tag and its
// capital. The country (CCountry, in the country library above) implements
// it.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>

class CProvinceOwner
{
public:
    CProvinceOwner() = default;
    virtual ~CProvinceOwner() = default;

    CProvinceOwner(const CProvinceOwner&) = delete;
    CProvinceOwner& operator=(const CProvinceOwner&) = delete;

    virtual const CCountryTag& GetTag() const = 0;
    // The id of the capital province; 0 when there is none.
    virtual int32_t GetCapital() const = 0;
};
