// The province object the map makes for every province id once it has read
// its files; the game state takes its provinces from the map.
#pragma once

#include "game/map/province.h"

#include <cstdint>
#include <string>

class CMapProvince final : public CProvince
{
public:
    CMapProvince(int32_t id, std::string name) : CProvince(id, std::move(name)) {}
};
