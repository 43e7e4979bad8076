// When a figure read from one country's provinces was read, against that
// country's economy revision (CProvince::GetCountryEconomyRevision): the
// figure holds while the revision is no later and the country keeps its
// tag's index. A read that met a listed province another country owns, which
// tells its changes to that owner alone, is never kept.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>

class CCountryEconomyStamp
{
public:
    bool Holds(const CCountryTag& country) const;
    // Whether the figure holds but for the country's provinces' summed
    // modifiers, rebuilt since (CProvince::GetCountryHoldingsRevision).
    bool HoldsBeyondSums(const CCountryTag& country) const;
    // Stamps a figure read now; `stray` when the read met a province that
    // the country lists but another owns.
    void Take(const CCountryTag& country, bool stray);
    // The economy revision the figure was read at; 0 for none kept.
    uint64_t GetRevision() const { return m_revision; }

private:
    // 0 for a figure never read or never kept: every country's revision is
    // later.
    uint64_t m_revision = 0;
    int32_t m_tagIndex = -1;
};
