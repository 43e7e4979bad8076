// New characters made at random, and characters moving between countries.
// Every random number comes from the synchronised generator in a fixed
// order, so every machine makes the same characters.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

class CCharacter;
class CCulture;
class CProvince;
class CReligion;

// A new living character of the country, registered under a new id, a
// member of its court and of a family of his culture's group: attributes 0
// to 9, fertility and health 0.200 to 1.000, a woman 15 to 23 years old and
// a man 24 to 39, up to three traits, names, portrait genes and, for one man
// in a hundred, holdings. Without a province he is born in one of the
// country's provinces drawn at random (its capital while it owns none); a
// culture or religion that is absent or not real is the province's.
CCharacter& CreateRandomCharacter(const CCountryTag& tag, const CCulture* culture, const CReligion* religion,
                                  bool female, const CProvince* province);

// Moves the character into the country of the tag. With `takeCommand` the
// provinces of the region he governs, where his country owns and holds
// them, go with him; with `mayRule` he rules a country that has no living
// ruler or no land; `arrivesFree` tells the receiving player whether he
// comes as a guest or a prisoner. His post and court titles stay behind.
void MoveCharacterToCountry(CCharacter& character, const CCountryTag& tag, bool takeCommand, bool mayRule,
                            bool arrivesFree);
