#include "game/character/characterworld.h"

namespace
{
const CCharacterWorld* g_world = nullptr;
} // namespace

void SetCharacterWorld(const CCharacterWorld* world)
{
    g_world = world;
}

const CCharacterWorld* GetCharacterWorld()
{
    return g_world;
}
