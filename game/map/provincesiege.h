// What a province reads of the siege running in it (CSiegeCombat, in the
// military library above, implements it): the country leading the
// besiegers.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

class CProvinceSiege
{
public:
    CProvinceSiege() = default;
    virtual ~CProvinceSiege() = default;

    CProvinceSiege(const CProvinceSiege&) = delete;
    CProvinceSiege& operator=(const CProvinceSiege&) = delete;

    // The leading country of the besieging side; "---" while the siege has
    // no besiegers.
    virtual CCountryTag GetBesieger() const = 0;
};
