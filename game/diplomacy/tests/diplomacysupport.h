// Test helpers of the diplomacy tests: wars between the sample countries,
// made as the game makes them and ended when the holder goes (before the
// countries do).
#pragma once

#include "game/country/countrydatabase.h"
#include "game/military/war.h"

#include <memory>
#include <vector>

namespace diplomacytest
{
class CTestWars
{
public:
    // A war of the attackers against the defenders, the first of each side
    // its leader.
    CWar& Start(const std::vector<const char*>& attackers, const std::vector<const char*>& defenders)
    {
        m_wars.push_back(std::make_unique<CWar>());
        for (const char* tag : attackers)
            m_wars.back()->AddAttacker(GetCountryDatabase().FindTag(tag));
        for (const char* tag : defenders)
            m_wars.back()->AddDefender(GetCountryDatabase().FindTag(tag));
        return *m_wars.back();
    }
    // The war started last.
    CWar& Last() { return *m_wars.back(); }
    // Every war ends.
    void Clear() { m_wars.clear(); }

private:
    std::vector<std::unique_ptr<CWar>> m_wars;
};
} // namespace diplomacytest
