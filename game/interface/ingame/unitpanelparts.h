// What the unit panel's windows share (the army and fleet panels, the
// reorganisation window, the single unit, battle and siege panels): texts,
// showing and enabling elements, and the draws of their sound effects.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>

class CButton;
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
} // namespace unitpanel
