// The registry of all countries, made on first use by whoever needs it and
// deleted at exit. So far it answers tag lookups only; the countries and
// their tags are loaded by the country subsystem.
#pragma once

#include "game/country/countrytag.h"

#include <string_view>

class CCountryDatabase
{
public:
    // The tag of the country with these three letters, compared without
    // regard to case; "---" with index 0 when no country has them.
    CCountryTag FindTag(std::string_view letters) const;
};

// The country database, made on first use.
CCountryDatabase& GetCountryDatabase();
