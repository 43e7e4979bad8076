// The lookup of a country's tag by its three letters, for the definitions
// that name a country (a party's country), of a country's technology by its
// tag, for the conditions that test it, and of the keeper of its laws, for
// the decisions it enacts. The country database, in the world above
// this library, implements it and installs itself while it exists.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <string_view>

class CLawHolder;
class CTechnologyOwner;

class CCountryTagFinder
{
public:
    virtual ~CCountryTagFinder() = default;

    // The tag of the country with these letters; "---" with index 0 when no
    // country has them.
    virtual CCountryTag FindTag(std::string_view letters) const = 0;
    // The country of the tag as the technology rules see it; null for none.
    virtual const CTechnologyOwner* FindTechnologyOwner(const CCountryTag& /*tag*/) const { return nullptr; }
    // The country of the tag as the laws see it; null for none.
    virtual CLawHolder* FindLawHolder(const CCountryTag& /*tag*/) const { return nullptr; }
};

// Installs the finder, or none; the finder stays alive while installed.
void SetCountryTagFinder(const CCountryTagFinder* finder);
// The tag through the installed finder; the empty tag "---" while none is
// installed.
CCountryTag FindCountryTag(std::string_view letters);
// The country of the tag through the installed finder; null while none is
// installed.
const CTechnologyOwner* FindTechnologyOwner(const CCountryTag& tag);
// The keeper of the laws of the tag's country through the installed finder;
// null while none is installed.
CLawHolder* FindLawHolder(const CCountryTag& tag);
