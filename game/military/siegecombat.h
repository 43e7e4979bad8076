// A siege of a province. The combat manager owns it; the province holds a
// reference while it runs.
//
// Thread use: the main thread only.
#pragma once

#include "game/map/provincesiege.h"

#include <vector>

class CSiegeCombat final : public CProvinceSiege
{
public:
    // The besieging countries, the first leading them.
    const std::vector<CCountryTag>& GetBesiegers() const { return m_besiegers; }
    void AddBesieger(const CCountryTag& tag) { m_besiegers.push_back(tag); }

    CCountryTag GetBesieger() const override { return m_besiegers.empty() ? CCountryTag() : m_besiegers.front(); }

private:
    std::vector<CCountryTag> m_besiegers;
};
