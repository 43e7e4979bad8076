// Small helpers the domestic views and their rows share to fill and find
// their elements and to name their characters.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/id.h"

#include <string>

class CButton;
class CCharacter;
class CCountry;
class CFixedWindow;

// The text of an instant text, else of a text box, of that name; nothing
// without either.
void SetElementText(CFixedWindow* window, const std::string& name, const std::string& text);
// A clickable element: a button, else an icon (portraits are icons); null
// for none.
CButton* FindClickable(CFixedWindow* window, const std::string& name);
// The text without leading and trailing blanks, tabs and line breaks.
std::string TrimmedText(const std::string& text);
// The localised text of the key in the player's text format.
std::string ViewText(const std::string& key);
// The character of the id now; the null character for none.
CCharacter& ResolveCharacter(const CId& id);
// A party of the country (0 to 4): "PARTY_IN_POWER" with the ruler title
// and the party's coloured name, then what the party's modifier gives.
std::string PartyTooltipText(const CCountry* country, int32_t party);
