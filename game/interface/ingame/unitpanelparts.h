// What the unit panel's windows share (the army and fleet panels, the
// reorganisation window, the single unit, battle and siege panels): texts,
// showing and enabling elements, and the draws of their sound effects.
//
// Thread use: the main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CButton;
class CCharacter;
class CGuiManager;
class CPoint;
class CCombatSide;
class CFixedWindow;
class CRandom;
class CWidget;

namespace unitpanel
{
// The text box or instant text box of the name; nothing without either.
void SetText(CFixedWindow* window, const char* name, const std::string& text);
void ShowIf(CWidget* element, bool shown);
// Enables or disables the button when its state differs; nothing for none.
void SetEnabled(CButton* button, bool enabled);
// The text of the key in the player's language.
std::string Text(const char* key);
// The strength of the category over the side's units, in thousandths.
int64_t CategoryStrength(const CCombatSide& side, int32_t category);
// The position of the interface's position type of the name; (0, 0) for
// none.
CPoint PositionOf(CGuiManager& gui, const std::string& name);
// The generator's next draw as an absolute value.
int32_t Draw(CRandom& random);

// A commander's four figures, in the order manoeuvre, siege, fire, shock,
// each what his martial value m brings: m regiments more before attrition
// sets in (and a fleet's better position), m / 5 on the siege's daily roll,
// the fire of min(m, 4) he rolls against a side without a commander, and
// 5 % more damage of his regiments a point (shown as m).
std::array<int32_t, 4> LeaderStats(const CCharacter& commander);
// The window's "leader_maneuever", "leader_siege", "leader_fire" and
// "leader_shock" icons with their "_value" texts: the commander's figures,
// shown while he is a real character, hidden without one.
void ShowLeaderStats(CFixedWindow* window, const CCharacter* commander);
// The header key of a figure's icon of that element name ("MANEUEVER",
// "SIEGE", "FIRE", "SHOCK"); null for any other name.
const char* LeaderStatKey(const std::string& name);
} // namespace unitpanel
