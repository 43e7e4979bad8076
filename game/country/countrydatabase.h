// The registry of all countries, made on first use by whoever needs it and
// deleted at exit. So far it holds the tags of the countries (index 0 is the
// null country); the countries themselves are loaded by the country
// subsystem. While it exists, the definitions find country tags through it.
#pragma once

#include "game/country/countrytag.h"
#include "game/definitions/countrytagfinder.h"

#include <string>
#include <string_view>
#include <vector>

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

    // Registers three letters under the next index (1, 2, ...) and answers
    // their tag; letters already registered keep their tag.
    CCountryTag AddTag(const std::string& letters);
    // Forgets every tag.
    void Clear() { m_letters.clear(); }

private:
    // The letters of index i + 1.
    std::vector<std::string> m_letters;
};

// The country database, made on first use.
CCountryDatabase& GetCountryDatabase();
