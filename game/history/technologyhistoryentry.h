// A dated entry of a country's history that sets the country's level in one
// technology when the history is applied. So far the entry records the
// country, the technology and the level; applying and reverting it come with
// the history subsystem.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>

class CTechnology;

class CTechnologyHistoryEntry
{
public:
    // Level 0.
    CTechnologyHistoryEntry(const CCountryTag& country, const CTechnology& technology)
        : m_country(country), m_technology(&technology)
    {
    }

    const CCountryTag& GetCountry() const { return m_country; }
    const CTechnology& GetTechnology() const { return *m_technology; }
    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }

private:
    CCountryTag m_country;
    const CTechnology* m_technology;
    int32_t m_level = 0;
};
