// What the definitions read of a province: the ratings of modifiers, trade
// goods and buildings for it, and the name a country's modifier breakdown
// gives its contribution. The province (CProvince, in the world above)
// implements it.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <string>

class CRatedProvince
{
public:
    CRatedProvince() = default;
    virtual ~CRatedProvince() = default;

    CRatedProvince(const CRatedProvince&) = delete;
    CRatedProvince& operator=(const CRatedProvince&) = delete;

    // The display name.
    virtual const std::string& GetName() const = 0;
    // The owner's tag; the empty tag "---" without an owner.
    virtual CCountryTag GetOwner() const = 0;
    // An owner whose tag names a real country (not "XXX").
    virtual bool HasOwner() const = 0;
    // True when the province is its owner's capital.
    virtual bool IsOwnerCapital() const = 0;
    virtual bool IsCore(const CCountryTag& tag) const = 0;
    // A port of an owner.
    virtual bool HasOwnedPort() const = 0;
};
