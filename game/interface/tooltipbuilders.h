// The tooltips that explain a value of the game: the player country's
// figures, units and regiments, sieges, the ledger's rows, modifiers,
// buildings, omens and the religion. Each builds a fresh CTooltipText from
// the state it is given and changes nothing; the in-game screen's dispatch
// (CInGameIdler::GetTooltip) picks the builder by the element's names, and
// the views may call them for their own elements.
//
// Numbers and script names bound as texts render through their own
// localisation when a table has one, else as themselves; a hovered value is
// never entered in the text table nor reported as a missing key.
//
// Main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"
#include "engine/platform/fixedpoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CCountry;
class CDate;
class CInternationalizedText;
class CSubunit;
class CTimedModifier;
class CUnit;

namespace tooltips
{
// The rendered text of a key.
std::string Text(const char* key);
// Binds the value to the variable as a text: its own localisation when a
// table has the value as a key, else the value as it is.
void BindValue(CInternationalizedText& text, const char* variable, const std::string& value);
// The lines that explain the country's value of the kind of the keyword,
// scaled by 1; empty when no kind has the keyword.
std::string Breakdown(const CCountry& country, int32_t keywordId);
// A number in a C format ("%+d", "%.1f", "%.2f"), whatever the locale.
std::string FormatInt(const char* format, int32_t value);
std::string FormatFloat(const char* format, float value);
// A float as thousandths: floor((x + 0.0005) x 1000) in single precision.
CFixedPoint ToFixed(float value);

// --- The country's figures ---
// "STAB_IRO" with the whole stability signed, "STAB_DRO".
CTooltipText StabilityValue(const CCountry& country);
// The pool, its maximum, its gain, what reinforcing takes from it and what
// the regiments lack ("MANPOWER_IRO"), the base and its breakdowns.
CTooltipText ManpowerValue(const CCountry& country);
// What the reinforcements of the country's armies (not those aboard a
// navy) would take from the pool after its next gain, bounded by that pool,
// and what all the units lack of full strength.
struct SManpowerUse
{
    CFixedPoint pool;
    CFixedPoint gain;
    float used = 0.0f;
    float need = 0.0f;
};
SManpowerUse GetManpowerUse(const CCountry& country);
// Binds the pool's figures: "CURRENT", "MAX", "YEARLY", "USED", "NEED" and
// "BASE", so that one text of "MANPOWER_DRO" serves every tooltip.
void BindManpower(CInternationalizedText& text, const CCountry& country, const SManpowerUse& use);
// The base manpower: the maximum over the military define 5, over one plus
// the manpower modifier.
CFixedPoint GetManpowerBase(const CCountry& country);
// "CASH_IRO" with the treasury and last month's balance, "CASH_DRO".
CTooltipText TreasuryValue(const CCountry& country);
// The tax category's name and last month's tax, in one line.
CTooltipText TaxLine(const CCountry& country);
// The state religion's name and the values of its country and province
// blocks.
CTooltipText StateReligion(const CCountry& country);
// "LANDMORALE_IRO"/"LANDMORALE_DRO" (or the naval keys) with the breakdown.
CTooltipText MoraleValue(const CCountry& country, bool naval);
// The badboy against its limit; with the breakdowns of both when asked.
CTooltipText Reputation(const CCountry& country, bool breakdown);
// "PRIMARYCULTURE" with the culture and its group.
CTooltipText PrimaryCulture(const CCountry& country);

// --- Units and regiments ---
// A navy's ships and the regiments it carries; an army's strength by
// category.
CTooltipText UnitStrength(const CUnit& unit);
// The unit's morale against its owner's; the player's morale explained.
CTooltipText UnitMorale(const CUnit& unit, const CCountry& player);
// The category of the regiment's type and the type's tooltip.
CTooltipText RegimentType(const CSubunit& regiment);
// "PERSONAL_LOYALTY" with the character; empty for a regiment loyal to none.
CTooltipText PersonalLoyalty(const CSubunit& regiment);
// The regiment's tooltip and its monthly maintenance.
CTooltipText RegimentMaintenance(const CSubunit& regiment);

// --- Sieges ---
// "CRBSIEGE1" to "CRBSIEGE6" by the siege's progress.
CTooltipText SiegeProgress(int32_t result);
// The category that the digit after "unit_type_" names (one more than the
// category) and its assault strength.
CTooltipText AssaultStrength(const std::string& typeName);

// --- The ledger ---
// The heading of the ledger's name; false for a name that is no heading.
bool LedgerHeading(const std::string& name, CTooltipText& tooltip);
// The kind's name and the country's breakdown of it (with the general
// discipline's for a category's discipline); empty for no kind.
CTooltipText ModifierRow(const CCountry& country, int32_t kindIndex);

// --- Modifiers and buildings ---
// The triggered modifier of the name: its name, the trigger line and its
// values; false when no triggered modifier has the name.
bool TriggeredModifierTooltip(const std::string& name, CTooltipText& tooltip);
// The last timed modifier of the name in the list: its name, "(date)" and
// its values; empty without one.
CTooltipText TimedModifierTooltip(const std::vector<CTimedModifier>& modifiers, const std::string& name);
// The building type of the name; false when the name is no real building.
bool BuildingTooltip(const std::string& name, CTooltipText& tooltip);

// --- The religion view and the settings' difficulty ---
// The omen's values scaled by the factor; empty for no omen or the null one.
CTooltipText OmenEffects(const std::string& omen, CFixedPoint factor);
// The active omen at the country's stored omen power.
CTooltipText ActiveOmen(const CCountry& country, const std::string& omen);
// The omen at the country's omen_power value.
CTooltipText InvokableOmen(const CCountry& country, const std::string& omen);
// The breakdown of the omen chance, for a real omen.
CTooltipText OmenChance(const CCountry& country, const std::string& omen);
// "SACRIFICE_BUTTON" and whether, why not, or when the country may raise
// its stability on the day.
CTooltipText SacrificeVerdict(const CCountry& country, const CDate& today);
// The religion's name, values and description; empty for none.
CTooltipText ReligionTooltip(const std::string& religion);
// What the difficulty (0 very easy to 4 very hard) does to the player and
// to the computer; "NO_EFFECT" for normal, empty for any other value.
CTooltipText DifficultyTooltip(int32_t difficulty);
} // namespace tooltips
