#include "game/military/war.h"

#include "game/country/country.h"

#include <algorithm>

namespace
{
// Points the records of the pair at the war, or at none.
void Link(const CCountryTag& a, const CCountryTag& b, CWar* war)
{
    CCountry* first = a.GetCountry();
    CCountry* second = b.GetCountry();
    if (first == nullptr || second == nullptr)
        return;
    first->GetRelation(b).SetWar(war);
    second->GetRelation(a).SetWar(war);
}

void UpdateWarStatus(const CCountryTag& tag)
{
    if (CCountry* country = tag.GetCountry())
        country->UpdateWarStatus();
}
} // namespace

CWar::~CWar()
{
    for (const CCountryTag& attacker : m_attackers)
        for (const CCountryTag& defender : m_defenders)
            Link(attacker, defender, nullptr);
}

void CWar::AddAttacker(const CCountryTag& tag)
{
    Join(m_attackers, m_defenders, tag);
}

void CWar::AddDefender(const CCountryTag& tag)
{
    Join(m_defenders, m_attackers, tag);
}

void CWar::RemoveAttacker(const CCountryTag& tag, bool update)
{
    Leave(m_attackers, m_defenders, tag, update);
}

void CWar::RemoveDefender(const CCountryTag& tag, bool update)
{
    Leave(m_defenders, m_attackers, tag, update);
}

bool CWar::HasTakenPart(const CCountryTag& tag) const
{
    return std::find(m_attackers.begin(), m_attackers.end(), tag) != m_attackers.end() ||
           std::find(m_defenders.begin(), m_defenders.end(), tag) != m_defenders.end();
}

void CWar::Join(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag)
{
    if (HasTakenPart(tag))
        return;
    side.push_back(tag);
    for (const CCountryTag& enemy : enemies)
        Link(tag, enemy, this);
    UpdateWarStatus(tag);
    for (const CCountryTag& enemy : enemies)
        UpdateWarStatus(enemy);
}

void CWar::Leave(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
                 bool update)
{
    const auto held = std::find(side.begin(), side.end(), tag);
    if (held == side.end())
        return;
    side.erase(held);
    for (const CCountryTag& enemy : enemies)
        Link(tag, enemy, nullptr);
    if (!update)
        return;
    UpdateWarStatus(tag);
    for (const CCountryTag& enemy : enemies)
        UpdateWarStatus(enemy);
}
