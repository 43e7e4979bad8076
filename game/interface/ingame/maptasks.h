// The in-game screen's calendar tasks on the map: every day the player's
// fog of war. A province is visible to the player's country P when P owns
// or controls it or a neighbour of it; when its owner or controller fights
// at P's side, its owner is allied to P, in a union with P, or pays P
// tribute; or when a unit of P or of an ally of P stands in it or next to
// it. Every other province is hidden.
//
// Every month each of P's provinces that P holds and sees floats what it
// brought in: a twelfth of its yearly tax, its trade routes' income for P,
// and at the capital last month's tribute, as "+" and the sum in whole
// gold with one decimal ("+2.5").
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CCountry;
class CGameState;
class CMap;

// One flag per province id of the game (index = id): visible or not.
std::vector<bool> ComputeVisibleProvinces(const CGameState& game, const CMap& map, const CCountryTag& player);

// Gives each province the hidden flag of the computed visibility where it
// differs; answers the ids that changed, in id order.
std::vector<int32_t> ApplyVisibility(const CGameState& game, const std::vector<bool>& visible);

// The month's income text of one province.
struct SIncomeText
{
    int32_t provinceId = 0;
    std::string text;
};

// The texts of the player's owned provinces, in the country's order; a
// province in the fog or held by another controller has none.
std::vector<SIncomeText> ComputeIncomeTexts(const CGameState& game, const CCountry& player);
