// The two sides of a war as the country's rules read them: the attackers and
// the defenders, the first of each its leader. The war (CWar, in the
// military library above) is one; a country's record about another points
// at the war between them.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <vector>

class CWarSides
{
public:
    CWarSides() = default;
    virtual ~CWarSides() = default;

    CWarSides(const CWarSides&) = delete;
    CWarSides& operator=(const CWarSides&) = delete;

    virtual const std::vector<CCountryTag>& GetAttackers() const = 0;
    virtual const std::vector<CCountryTag>& GetDefenders() const = 0;
};
