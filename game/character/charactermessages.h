// What the character rules tell the player: localised texts, named sounds
// and messages about one character. Only the machine whose player the news
// concerns makes these calls, and none of them draws a random number or
// changes the game.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/state/messagehandler.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <string_view>

class CCharacter;

// The key's text with its variables, in the settings' text format.
std::string RenderText(std::string_view key, std::initializer_list<std::pair<const char*, std::string>> variables);
// "EV_HERS" or "EV_HIS" for the character, rendered.
std::string PossessivePronoun(const CCharacter& character);
// Plays the named sound unless it sounds already.
void PlayNamedSound(const std::string& name);
// Posts a message about the character: his id (type, then number) are its
// two values, and its answer is the character messages' handler (a click on
// it opens his dynastic view).
void PostCharacterMessage(std::string type, CTextVariables variables, const CCountryTag& first,
                          const CCountryTag& second, int32_t province, const CCharacter& subject);
// The message PostCharacterMessage posts.
CMessage MakeCharacterMessage(std::string type, CTextVariables variables, const CCountryTag& first,
                              const CCountryTag& second, int32_t province, const CCharacter& subject);
