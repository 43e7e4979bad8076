// The texts of the outliner's rows that follow from figures alone: the
// siege's percentage and its state's key, a battle's two sides, the days a
// work has left, a unit's group mark, and where the list's lower edge and
// its bottom icon lie. The rows (outlinerentries.h) write them.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>

// "§G50%§W" for a siege the player lays at progress 4, "§R…" for one he
// suffers: progress × 12 / 96 × 100 in single precision, written with no
// decimals in the C locale (a half, 12.5, goes to the even neighbour).
std::string SiegeProgressText(int32_t progress, bool enemy);
// "CRBSIEGE1" for progress 0 and below, "CRBSIEGE2" for 1 and 2, then one
// key a step up to "CRBSIEGE6" for 6 and above.
const char* SiegeStateKey(int32_t progress);
// A land battle's sides in thousandths, the player's side in green and the
// other in red: " §G12,345§W - §R2,000§W" when the player attacks.
std::string LandCombatText(float attacker, float defender, bool playerAttacks);
// A naval battle's ships: " §R5§W - §G3§W" when the player defends.
std::string NavalCombatText(float attacker, float defender, bool playerAttacks);
// An amount given as a float of full units, in thousandths rounded to a
// whole number: floor((value + 0.0005) × 1000) in single precision.
int32_t AmountToThousandths(float value);
// "12d".
std::string DaysText(int32_t days);
// "(§Y3§W) " after the name of a unit in the screen's group 3; nothing for
// a unit in no group (-1).
std::string UnitGroupMark(int32_t group);
// The height the list takes for rows of the total height: the total, up to
// the maximum.
int32_t OutlinerListHeight(int32_t total, int32_t maximum);
