// Small rules the combat code shares between its files: the military
// defines, country modifiers by category, war tests and the local player.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"

#include <cstdint>

class CCharacter;
class CCombat;
class CProvince;
class CTextVariables;

namespace combatrules
{
// Military define N in thousandths.
int64_t Define(int32_t index);
// The thousandths held within the 32-bit range.
CFixedPoint ToFixed(int64_t thousandths);
// The category's modifier keyword: offset 0 morale, 1 discipline,
// 2 offensive, 3 defensive ("cavalry_morale" ... "trireme_defensive").
int32_t CategoryKeyword(int32_t category, int32_t offset);
// The country's modifier value in thousandths; 0 for no country.
int64_t CountryModifier(const CCountryTag& tag, int32_t keyword);
// The country of a is at war with b.
bool IsAtWar(const CCountryTag& a, const CCountryTag& b);
// The local player's country; "---" for none (headless, observer).
CCountryTag GetLocalPlayer();
bool IsLocalPlayerIn(const CCombat& combat);
// The on-action with a scope of a fresh synchronised seed, today and the
// commander.
void TriggerCommanderAction(const char* name, CCharacter& commander);
// The character as the game holds it (for changes); null for none.
CCharacter* FindCharacter(const CCharacter* character);
// The province's controller-or-besieger changed from the old holder: the
// territories follow.
void UpdateProvinceHolder(CProvince& province, const CCountryTag& oldHolder);
// A copy of the local player's country's text variables; empty for none.
CTextVariables GetPlayerVariables();
// Posts the message and plays the sound (when given).
void PostCombatMessage(const char* type, CTextVariables variables, const CCountryTag& first,
                       const CCountryTag& second, int32_t province, const char* sound);
} // namespace combatrules
