/*
 * Copies the living characters' convictions at construction and writes them back at destruction.
 */
#include "game/state/heldconvictions.h"

#include "game/character/character.h"
#include "game/character/family.h"

CHeldConvictions::CHeldConvictions()
{
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        m_held.emplace(character, character->GetConvictions());
}

CHeldConvictions::~CHeldConvictions()
{
    // Walking the living, not the map, leaves pointers to characters no longer listed untouched.
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        if (const auto held = m_held.find(character); held != m_held.end())
            character->SetConvictions(held->second);
}
