/*
 * Holds the one view of the game that characters consult, as a borrowed pointer it never frees.
 */
#include "game/character/characterworld.h"

namespace
{
CCharacterWorld* g_world = nullptr;
} // namespace

void SetCharacterWorld(CCharacterWorld* world)
{
    g_world = world;
}

CCharacterWorld* GetCharacterWorld()
{
    return g_world;
}

CCountry* CountryOf(const CCountryTag& tag)
{
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}
