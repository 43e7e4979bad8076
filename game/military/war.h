// A war: the attackers against the defenders, the first of each side its
// leader. Each attacker's record about each defender, and the reverse,
// points at the war while both take part; every change of the sides
// rebuilds the war status of the countries it touches.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/country/warsides.h"

#include <vector>

class CWar final : public CWarSides
{
public:
    CWar() = default;
    // Takes the war out of the records of every pair it links.
    ~CWar() override;

    const std::vector<CCountryTag>& GetAttackers() const override { return m_attackers; }
    const std::vector<CCountryTag>& GetDefenders() const override { return m_defenders; }

    // A country already on either side is not added again.
    void AddAttacker(const CCountryTag& tag);
    void AddDefender(const CCountryTag& tag);
    // With update set, the war status of the countries touched is rebuilt.
    void RemoveAttacker(const CCountryTag& tag, bool update);
    void RemoveDefender(const CCountryTag& tag, bool update);

    // The country is on either side.
    bool HasTakenPart(const CCountryTag& tag) const;

private:
    void Join(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag);
    void Leave(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
               bool update);

    std::vector<CCountryTag> m_attackers;
    std::vector<CCountryTag> m_defenders;
};
