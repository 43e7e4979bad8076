// Character portraits on icons: the sprite type "PORTRAIT_" followed by the
// character's graphical culture and sex ("PORTRAIT_greekgfx_female"), or by
// "child_female" / "child_male" below the age of adulthood; a culture
// without portraits falls back to "PORTRAIT_romangfx_female" / "_male"; no
// character at all shows "GFX_unknown_character". The icon keeps its width
// and whether it was shown.
//
// An adult's portrait (a portrait object, game/render/portrait.h) also keeps
// the character's id, shows his face code when he has one and, while a game
// runs and his country is a republic, his party's icon.
#pragma once

#include "engine/script/id.h"

#include <cstdint>
#include <functional>
#include <string>

class CCharacter;
class CIcon;

// What the portrait's choice reads of a character.
struct SPortraitSubject
{
    bool valid = false;
    bool female = false;
    bool child = false;
    // The name of the graphical culture of the character's culture.
    std::string graphicalCulture;
    CId id;
    // The face code ("dna"), nine characters.
    std::string faceCode;
    // The frame of the party icon: the party index plus 1 while a game runs
    // and the character's country is a republic; 0 for no party icon.
    int16_t partyFrame = 0;
};

SPortraitSubject DescribePortraitSubject(const CCharacter* character);

// The sprite type of the subject, given which sprite types exist.
std::string ChoosePortraitSprite(const SPortraitSubject& subject,
                                 const std::function<bool(const std::string&)>& spriteExists);

// Puts the character's portrait on the icon; 0 for a null icon, else 1.
int32_t SetCharacterPortrait(CIcon* icon, const CCharacter* character);
// The same for what is read of a character.
int32_t SetSubjectPortrait(CIcon* icon, const SPortraitSubject& subject);
