// The registry of all countries, made on first use by whoever needs it and
// deleted at exit. So far it answers tag lookups only; the countries and
// their tags are loaded by the country subsystem. While it exists, the
// definitions find country tags through it.
#pragma once

#include "game/country/countrytag.h"
#include "game/definitions/countrytagfinder.h"

#include <string_view>

class CCountryDatabase final : public CCountryTagFinder
{
public:
    CCountryDatabase();
    ~CCountryDatabase() override;

    CCountryDatabase(const CCountryDatabase&) = delete;
    CCountryDatabase& operator=(const CCountryDatabase&) = delete;

    // The tag of the country with these three letters, compared without
    // regard to case; "---" with index 0 when no country has them.
    CCountryTag FindTag(std::string_view letters) const override;
};

// The country database, made on first use.
CCountryDatabase& GetCountryDatabase();
