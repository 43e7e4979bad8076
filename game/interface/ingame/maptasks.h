// The in-game screen's calendar tasks on the map: every day the player's
// fog of war. A province is visible to the player's country P when P owns
// or controls it or a neighbour of it; when its owner or controller fights
// at P's side, its owner is allied to P, in a union with P, or pays P
// tribute; or when a unit of P or of an ally of P stands in it or next to
// it. Every other province is hidden.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <vector>

class CGameState;
class CMap;

// One flag per province id of the game (index = id): visible or not.
std::vector<bool> ComputeVisibleProvinces(const CGameState& game, const CMap& map, const CCountryTag& player);

// Gives each province the hidden flag of the computed visibility where it
// differs; answers the ids that changed, in id order.
std::vector<int32_t> ApplyVisibility(const CGameState& game, const std::vector<bool>& visible);
